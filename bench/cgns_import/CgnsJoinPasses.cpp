// The joining of a CGNS grid's zones, one process per case, for callgrind's
// instruction counts and the time and peak memory of one import (see
// join_instructions.sh, which runs them):
//
//   bench_cgns_join_passes wake <file>                 writes the wake grid
//   bench_cgns_join_passes blocks <file> <cells> <zones> writes cells x 100 x 10
//                                                      hexahedra in that many zones
//   bench_cgns_join_passes slab <file> <cells> <zones> <under>
//                                                      the same on a slab of cells x
//                                                      100 x under hexahedra, one zone
//                                                      that meets every other
//   bench_cgns_join_passes sections <file> <elements> <sections>
//                                                      writes hexahedra in one
//                                                      unstructured zone, in that many
//                                                      sections
//   bench_cgns_join_passes read <file>                 reads the grid alone
//   bench_cgns_join_passes import <file>               imports into a fresh host
//
// read and import run their pass twice: the first run warms up, the second is
// counted alone, between a reset of callgrind's counts and a dump named after the
// pass. They print "nodes <n>", the counted run's processor and wall time
// ("cpu_ms", "wall_ms") and the process's peak resident size ("peak_rss_kb"), and
// exit 0 when the read succeeded. Outside callgrind the requests do nothing.
#include <valgrind/callgrind.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "bench/cgns_import/CgnsHexBlock.h"
#include "bench/cgns_import/CgnsWakeGrid.h"
#include "bench/support/BenchSupport.h"
#include "cgns/reader/CgnsGrid.h"

namespace {

// The wake grid of the shape of a real file of 58,576 vertices in four zones.
constexpr int kWakeZones = 4, kWakeRows = 20, kWakeAlong = 366;

// Counts what the reader hands over and keeps nothing.
class CountingSink : public BrennVorn::CgnsGridSink {
 public:
  void AddNode(int, double, double, double) override { ++nodes; }
  void AddElement(const std::string&, int, int, const std::vector<int>&) override { ++elements; }
  void AddNodes(int, const double*, const double*, const double*, std::size_t count) override {
    nodes += static_cast<long>(count);
  }
  void AddElements(const std::string&, int, int, int, const int*, std::size_t count) override {
    elements += static_cast<long>(count);
  }
  long nodes = 0, elements = 0;
};

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Runs pass once uncounted, then once counted under name; prints its figures.
template <class Pass>
bool CountedPass(const char* name, Pass pass) {
  if (!pass()) return false;
  CALLGRIND_ZERO_STATS;
  const double cpu = CpuMs();
  const auto wall = std::chrono::steady_clock::now();
  const bool ok = pass();
  const double wallMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count();
  const double cpuMs = CpuMs() - cpu;
  CALLGRIND_DUMP_STATS_AT(name);
  std::printf("cpu_ms %.1f\nwall_ms %.1f\npeak_rss_kb %ld\n", cpuMs, wallMs,
              bench_support::PeakRssKb());
  return ok;
}

int Usage() {
  std::fprintf(stderr,
               "usage: bench_cgns_join_passes wake FILE | blocks FILE CELLS ZONES | "
               "slab FILE CELLS ZONES UNDER | sections FILE ELEMENTS SECTIONS | read FILE | "
               "import FILE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string kind = argv[1], path = argv[2];
  if (kind == "wake") {
    if (!cgns_bench::WriteWakeGrid(path, kWakeZones, kWakeRows, kWakeAlong)) return 1;
    std::printf("nodes %ld\n", cgns_bench::WakeGridNodes(kWakeZones, kWakeRows, kWakeAlong));
    return 0;
  }
  if (kind == "blocks" && argc == 5)
    return cgns_bench::WriteStructuredBlocks(path, std::atoi(argv[3]), std::atoi(argv[4]), false)
               ? 0
               : 1;
  if (kind == "slab" && argc == 6)
    return cgns_bench::WriteStructuredBlocks(path, std::atoi(argv[3]), std::atoi(argv[4]), false,
                                             std::atoi(argv[5]))
               ? 0
               : 1;
  if (kind == "sections" && argc == 5)
    return cgns_bench::WriteHexBlock(path, std::atoi(argv[3]), std::atoi(argv[4])) ? 0 : 1;
  if (kind == "read") {
    long nodes = 0;
    const bool ok = CountedPass("read", [&] {
      CountingSink sink;
      int unitSystem = 4;
      const bool read = BrennVorn::ReadCgnsGrid(path, sink, unitSystem) == 0;
      nodes = sink.nodes;
      return read;
    });
    std::printf("nodes %ld\n", nodes);
    return ok ? 0 : 1;
  }
  if (kind == "import")
    return CountedPass("import", [&] { return cgns_bench::ImportWhole(path); }) ? 0 : 1;
  return Usage();
}
