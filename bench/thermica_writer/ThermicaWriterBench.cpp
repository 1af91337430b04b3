// Writing a loaded mesh of quadrilateral thin shells as a Thermica geometry
// file, against a bare writer that writes the same bytes from plain arrays
// (element ids and corner coordinates) with one buffered write per element.
//
// Each row is one size, with the counters of bench/support/WriterVsBare.h
// (x_bare, warm, has a target of at most 2). Before the timing, each size
// checks that both writers give the same bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "bench/support/WriterVsBare.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/services/HostServices.h"
#include "foundation/units/UnitsConverter.h"
#include "host/standin/Host.h"
#include "thermica/writer/ThermicaExporter.h"

namespace {

constexpr int kRow = 1000;  // quadrilaterals per row of the mesh

// A host and a loaded model of n unit quadrilaterals in rows of kRow, in one
// thin-shell collector with its optical and side attributes.
struct LoadedMesh {
  explicit LoadedMesh(int n) {
    auto fem = host.Build().Fem("/w/mesh.fem").Solver("VORN THERMAL / FLOW").Analysis("Thermal");
    const int rows = n / kRow;
    auto nodes = fem.Nodes();
    for (int j = 0; j <= rows; ++j)
      for (int i = 0; i <= kRow; ++i) nodes.Node(Node(i, j), i * 0.01, j * 0.01, 0.0);
    auto collector =
        fem.MeshCollector("Panels", "Shell").ElementCollector("Quads", "QUAD4 Thin Shell");
    int id = 0;
    for (int j = 0; j < rows; ++j)
      for (int i = 0; i < kRow; ++i)
        collector.Element(++id, {Node(i, j), Node(i + 1, j), Node(i + 1, j + 1), Node(i, j + 1)});
    collector.Int("radiation type", 1)
        .Int("top optical properties", 0)
        .Int("bottom optical properties", 0)
        .Int("Shell Property", 0);
    model =
        std::make_unique<BrennVorn::FeModel>(host.Master(), nullptr, BrennVorn::FeModel::kModeRead,
                                             "", "", "", "", "", "", nullptr, -1, true, 0);
    Brenn::UnitsConverter::Get().SetSystems(0, 0);
    model->GetFromVorn(true, nullptr);
  }
  ~LoadedMesh() {
    model.reset();
    HostServices::Release();
    Brenn::UnitsConverter::Release();
  }
  static int Node(int i, int j) { return j * (kRow + 1) + i + 1; }

  standin::Host host;
  std::unique_ptr<BrennVorn::FeModel> model;
};

// Keeps the first bytes written to it, drops the rest.
class Head : public std::streambuf {
 public:
  Head(std::string& text, std::size_t limit) : text_(text), limit_(limit) {}

 protected:
  int overflow(int c) override {
    if (c != traits_type::eof() && text_.size() < limit_) text_ += static_cast<char>(c);
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    const std::size_t room = limit_ > text_.size() ? limit_ - text_.size() : 0;
    text_.append(s, std::min(room, static_cast<std::size_t>(n)));
    return n;
  }

 private:
  std::string& text_;
  std::size_t limit_;
};

// The same file as plain arrays: element ids, four corners each, and the text
// that follows the corners of every element.
struct BareMesh {
  std::vector<int> ids;
  std::vector<double> corners;  // 12 per element
  std::string tail;
};

BareMesh BareOf(int n, const std::string& text) {
  BareMesh bare;
  bare.ids.reserve(static_cast<std::size_t>(n));
  bare.corners.reserve(static_cast<std::size_t>(n) * 12);
  for (int id = 1; id <= n; ++id) {
    bare.ids.push_back(id);
    const int j = (id - 1) / kRow;
    const int i = (id - 1) % kRow;
    const int corner[4][2] = {{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}};
    for (const auto& c : corner) {
      bare.corners.push_back(c[0] * 0.01);
      bare.corners.push_back(c[1] * 0.01);
      bare.corners.push_back(0.0);
    }
  }
  // The text after the first element's last corner up to the next element.
  const std::size_t p4 = text.find("         P4= (");
  const std::size_t start = text.find('\n', p4) + 1;
  bare.tail = text.substr(start, text.find("  <", start) - start);
  return bare;
}

char* PutDouble(char* p, double value) {
  return std::to_chars(p, p + 32, value, std::chars_format::general, 6).ptr;
}

// The bare writer: each element formatted in a char buffer, one write each.
void WriteBare(const BareMesh& bare, std::ostream& out) {
  static const char* const kPoints[] = {"         P1= (", "         P2= (", "         P3= (",
                                        "         P4= ("};
  char line[1024];
  out.write("$DATA UNITS=METER SPACE=10\n", 27);
  const double* c = bare.corners.data();
  for (int id : bare.ids) {
    char* p = line;
    std::memcpy(p, "  <", 3);
    p = std::to_chars(p + 3, line + sizeof line, id).ptr;
    std::memcpy(p, ">\n   $TSHAPE\n      QUADRANGLE/E", 31);
    p = std::to_chars(p + 31, line + sizeof line, id).ptr;
    *p++ = '\n';
    for (const char* prefix : kPoints) {
      std::memcpy(p, prefix, 14);
      p = PutDouble(p + 14, *c++);
      std::memcpy(p, ", ", 2);
      p = PutDouble(p + 2, *c++);
      std::memcpy(p, ", ", 2);
      p = PutDouble(p + 2, *c++);
      std::memcpy(p, ")\n", 2);
      p += 2;
    }
    std::memcpy(p, bare.tail.data(), bare.tail.size());
    p += bare.tail.size();
    out.write(line, p - line);
  }
  out.write("$END\n", 5);
}

void BM_ThermicaMesh(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  LoadedMesh mesh(n);
  BrennVorn::FeModel& model = *mesh.model;
  auto library = [&](std::ostream& out) { BrennVorn::CThermicaExporter().Write(model, out); };
  bench_support::Sink sink(false);
  std::ostream out(&sink);
  const bench_support::FirstWrite first =
      bench_support::MeasureFirstWrite([&] { library(out); }, n);

  // The first elements' text gives the bare writer its constant tail.
  std::string head;
  {
    Head text(head, 4096);
    std::ostream stream(&text);
    library(stream);
  }
  const BareMesh bare = BareOf(n, head);
  std::uint64_t libraryBytes = 0;
  auto sameBytes = [&] {
    std::uint64_t bareBytes = 0;
    return bench_support::HashOf(library, libraryBytes) ==
               bench_support::HashOf([&](std::ostream& o) { WriteBare(bare, o); }, bareBytes) &&
           libraryBytes == bareBytes;
  };
  if (bench_support::TimeAgainstBare(
          state, n, first, [&] { library(out); }, [&] { WriteBare(bare, out); }, sameBytes))
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(libraryBytes));
}

BENCHMARK(BM_ThermicaMesh)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
