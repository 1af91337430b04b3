// The passes of the ESARAD reader benchmark, one process per model size, for
// their instruction counts under callgrind:
//
//   bench_esarad_passes <shells> <file>
//
// writes the model file of that many shells, then runs the reader, the getline
// pass and the floor pass (see EsaradBenchModel.h) twice each: the first run of
// each warms up (and the reader's tells the bytes it keeps, which the floor
// then writes), the second is counted alone, between a reset of callgrind's
// counts and a dump named after the pass ("getline", "floor", "reader"). It
// prints "heap_peak <bytes>" and exits 0 when the file read back whole. Outside
// callgrind the requests do nothing.
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/esarad/EsaradBenchModel.h"
#include "bench/support/BenchSupport.h"

namespace {

// Runs pass once uncounted, then once counted under name.
template <class Pass>
void CountedPass(const char* name, Pass pass) {
  pass();
  CALLGRIND_ZERO_STATS;
  pass();
  CALLGRIND_DUMP_STATS_AT(name);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <shells> <file>\n", argv[0]);
    return 2;
  }
  const int shells = std::atoi(argv[1]);
  const std::string path = argv[2];
  if (shells <= 0) return 2;
  esarad_bench::WriteEsaradBenchModel(path, shells);

  const std::size_t live = bench_support::HeapLive();
  bench_support::ResetHeapPeak();
  bool whole = esarad_bench::ReadEsaradBenchModel(path, shells);
  const std::size_t heapPeak = bench_support::HeapPeak() - live;

  volatile std::size_t bytes = 0;
  CountedPass("getline", [&] { bytes = bench_support::GetlineBytes(path); });
  CountedPass("floor", [&] { bytes = esarad_bench::FloorPass(path, heapPeak); });
  CountedPass("reader", [&] { whole = whole && esarad_bench::ReadEsaradBenchModel(path, shells); });
  std::printf("heap_peak %zu\n", heapPeak);
  return whole ? 0 : 1;
}
