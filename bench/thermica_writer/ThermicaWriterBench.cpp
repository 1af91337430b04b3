// Writing a loaded mesh of quadrilateral thin shells as a Thermica geometry
// file, against a bare writer that writes the same bytes from plain arrays
// (element ids and corner coordinates) with one buffered write per element.
//
// Each row is one size. Its time is the mean of the warm repeats of the
// library; the counters give
//   bare_ms        the bare writer's warm mean, measured in the same loop
//   x_bare         library / bare writer, warm (the target is at most 2)
//   cold_ms        the library's first write after the model was loaded
//   bare_cold_ms   the bare writer's first write
//   x_bare_cold    their ratio
//   heap_B/elem    the peak of live heap bytes during the first write beyond
//                  what was live before it, per element
//   heap_warm_B/elem  the same during a later write: what the writer holds
//   rss_grow_MB    the growth of the process's peak resident size during the
//                  first write
// Before the timing, each size checks that both writers give the same bytes.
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

  // The first write: time and memory.
  const std::size_t liveBefore = bench_support::HeapLive();
  bench_support::ResetHeapPeak();
  const long rssBefore = bench_support::PeakRssKb();
  const double cold = bench_support::Milliseconds([&] { library(out); });
  const double heapPerElement = static_cast<double>(bench_support::HeapPeak() - liveBefore) / n;
  const double rssGrowth = static_cast<double>(bench_support::PeakRssKb() - rssBefore) / 1024.0;

  // The first elements' text gives the bare writer its constant tail.
  std::string head;
  {
    Head text(head, 4096);
    std::ostream stream(&text);
    library(stream);
  }
  const BareMesh bare = BareOf(n, head);
  std::uint64_t libraryBytes = 0;
  std::uint64_t bareBytes = 0;
  if (bench_support::HashOf(library, libraryBytes) !=
          bench_support::HashOf([&](std::ostream& o) { WriteBare(bare, o); }, bareBytes) ||
      libraryBytes != bareBytes) {
    state.SkipWithError("the bare writer's bytes differ from the library's");
    return;
  }
  const double bareCold = bench_support::Milliseconds([&] { WriteBare(bare, out); });
  const std::size_t liveWarm = bench_support::HeapLive();
  bench_support::ResetHeapPeak();
  library(out);
  const double warmHeapPerElement = static_cast<double>(bench_support::HeapPeak() - liveWarm) / n;

  double libraryTotal = 0;
  double bareTotal = 0;
  for (auto _ : state) {
    const double ms = bench_support::Milliseconds([&] { library(out); });
    state.SetIterationTime(ms / 1000.0);
    libraryTotal += ms;
    bareTotal += bench_support::Milliseconds([&] { WriteBare(bare, out); });
  }
  const double repeats = static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * n);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(libraryBytes));
  state.counters["bare_ms"] = bareTotal / repeats;
  state.counters["x_bare"] = libraryTotal / bareTotal;
  state.counters["cold_ms"] = cold;
  state.counters["bare_cold_ms"] = bareCold;
  state.counters["x_bare_cold"] = cold / bareCold;
  state.counters["heap_B/elem"] = heapPerElement;
  state.counters["heap_warm_B/elem"] = warmHeapPerElement;
  state.counters["rss_grow_MB"] = rssGrowth;
}

BENCHMARK(BM_ThermicaMesh)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
