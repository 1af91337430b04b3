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
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/services/HostServices.h"
#include "foundation/units/UnitsConverter.h"
#include "host/standin/Host.h"
#include "thermica/writer/ThermicaExporter.h"

// Live and peak heap bytes of the process (single-threaded benchmark).
namespace {
std::size_t g_live = 0;
std::size_t g_peak = 0;
}  // namespace

void* operator new(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  g_live += malloc_usable_size(p);
  g_peak = std::max(g_peak, g_live);
  return p;
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  g_live -= malloc_usable_size(p);
  std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace {

using Clock = std::chrono::steady_clock;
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

// A stream buffer of 64 KiB, as a file's, whose full buffer is dropped: the
// bytes are counted and, when asked, hashed (FNV-1a) instead of stored.
class Sink : public std::streambuf {
 public:
  explicit Sink(bool hash) : hash_(hash), buffer_(1 << 16) { Reset(); }
  std::uint64_t Bytes() { return bytes_ + Pending(); }
  std::uint64_t Hash() {
    Drain();
    return hashValue_;
  }

 protected:
  int overflow(int c) override {
    Drain();
    if (c != traits_type::eof()) {
      *pptr() = static_cast<char>(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    std::streamsize done = 0;
    while (done < n) {
      if (pptr() == epptr()) Drain();
      const std::streamsize room = epptr() - pptr();
      const std::streamsize part = std::min(room, n - done);
      std::memcpy(pptr(), s + done, static_cast<std::size_t>(part));
      pbump(static_cast<int>(part));
      done += part;
    }
    return n;
  }

 private:
  std::size_t Pending() const { return static_cast<std::size_t>(pptr() - pbase()); }
  void Reset() { setp(buffer_.data(), buffer_.data() + buffer_.size()); }
  void Drain() {
    if (hash_)
      for (const char* p = pbase(); p != pptr(); ++p)
        hashValue_ = (hashValue_ ^ static_cast<unsigned char>(*p)) * 1099511628211ULL;
    bytes_ += Pending();
    Reset();
  }

  bool hash_;
  std::vector<char> buffer_;
  std::uint64_t bytes_ = 0;
  std::uint64_t hashValue_ = 14695981039346656037ULL;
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

template <class Write>
std::uint64_t HashOf(Write write, std::uint64_t& bytes) {
  Sink sink(true);
  std::ostream out(&sink);
  write(out);
  bytes = sink.Bytes();
  return sink.Hash();
}

template <class Write>
double Milliseconds(Write write) {
  const auto start = Clock::now();
  write();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_ThermicaMesh(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  LoadedMesh mesh(n);
  BrennVorn::FeModel& model = *mesh.model;
  auto library = [&](std::ostream& out) { BrennVorn::CThermicaExporter().Write(model, out); };
  Sink sink(false);
  std::ostream out(&sink);

  // The first write: time and memory.
  const std::size_t liveBefore = g_live;
  g_peak = g_live;
  const long rssBefore = PeakRssKb();
  const double cold = Milliseconds([&] { library(out); });
  const double heapPerElement = static_cast<double>(g_peak - liveBefore) / n;
  const double rssGrowth = static_cast<double>(PeakRssKb() - rssBefore) / 1024.0;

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
  if (HashOf(library, libraryBytes) !=
          HashOf([&](std::ostream& o) { WriteBare(bare, o); }, bareBytes) ||
      libraryBytes != bareBytes) {
    state.SkipWithError("the bare writer's bytes differ from the library's");
    return;
  }
  const double bareCold = Milliseconds([&] { WriteBare(bare, out); });
  const std::size_t liveWarm = g_live;
  g_peak = g_live;
  library(out);
  const double warmHeapPerElement = static_cast<double>(g_peak - liveWarm) / n;

  double libraryTotal = 0;
  double bareTotal = 0;
  for (auto _ : state) {
    const double ms = Milliseconds([&] { library(out); });
    state.SetIterationTime(ms / 1000.0);
    libraryTotal += ms;
    bareTotal += Milliseconds([&] { WriteBare(bare, out); });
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
