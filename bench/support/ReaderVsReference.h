// Times a file reader against a plain reference that does the same reading
// work, both in the same benchmark iteration and one after the other, so that
// the ratio holds up on a loaded machine. Times are the thread's CPU time. Iteration 1 is the cold
// run (first touch of the heap pages the reader uses); the later iterations are the warm repeats.
// Every benchmark of a family registers one size after another; a size that is ten times a size
// already measured reports its warm cost against that one (linearity).
#pragma once

#include <benchmark/benchmark.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/BenchFiles.h"
#include "bench/support/BenchSupport.h"

namespace bench_support {

struct PassFigures {
  double ms = 0.0;
  std::size_t heapPeak = 0;     // bytes above what was live before the pass
  std::size_t allocations = 0;  // calls of operator new during the pass
};

// The CPU time of the calling thread (user and system, page faults included)
// in milliseconds: on a machine shared with other jobs the wall time mostly
// measures how long the thread waited for a core.
inline double ThreadCpuMilliseconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
}

// The CPU time of a first write to every page of bytes of fresh memory on
// ordinary pages: what a pass that keeps that many bytes pays for its pages
// alone, whatever its work.
inline double FreshPagesMs(std::size_t bytes) {
  if (bytes == 0) return 0.0;
  void* const block =
      ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) return 0.0;
  ::madvise(block, bytes, MADV_NOHUGEPAGE);
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  volatile char* const bytesOf = static_cast<volatile char*>(block);
  const double start = ThreadCpuMilliseconds();
  for (std::size_t i = 0; i < bytes; i += page) bytesOf[i] = 1;
  const double ms = ThreadCpuMilliseconds() - start;
  ::munmap(block, bytes);
  return ms;
}

template <class Run>
PassFigures MeasurePass(Run run) {
  PassFigures f;
  const std::size_t live = HeapLive();
  ResetHeapPeak();
  const std::size_t allocations = HeapAllocations();
  const double start = ThreadCpuMilliseconds();
  run();
  f.ms = ThreadCpuMilliseconds() - start;
  f.heapPeak = HeapPeak() - live;
  f.allocations = HeapAllocations() - allocations;
  return f;
}

// Warm reader time per family and size, for the linearity figure.
inline std::map<std::pair<std::string, long>, double>& WarmTimes() {
  static std::map<std::pair<std::string, long>, double> times;
  return times;
}

// Runs reference() and read() once per iteration (read() returns false when
// the file did not read back whole) and sets the counters:
//   ref_ms/ours_ms/ratio        cold (iteration 1) and warm (mean of the rest)
//   ref_heap_MiB/ours_heap_MiB  heap peak of a pass above what was live before it
//   allocs_per_object           operator new calls of a warm pass per object
//   rss_MiB                     peak resident size of the process so far
//   x_vs_tenth                  warm reader cost against the size ten times smaller
//   pages_ms                    first writes to as many fresh bytes as ours_heap (FreshPagesMs)
//   ratio_cold_floor            (ref_cold_ms + pages_ms) / ref_cold_ms: the least cold ratio
//                               of any reader that keeps that much, its pages alone
//   ratio_cold_less_pages       (ours_cold_ms - pages_ms) / ref_cold_ms: the cold ratio
//                               of the work beside the pages
template <class Reference, class Read>
void CompareWithReference(benchmark::State& state, const std::string& family, long objects,
                          Reference reference, Read read) {
  PassFigures refCold, oursCold, refWarm, oursWarm;
  std::size_t refHeap = 0, oursHeap = 0, warmAllocations = 0;
  long iteration = 0;
  for (auto _ : state) {
    const PassFigures r = MeasurePass(reference);
    bool whole = true;
    const PassFigures o = MeasurePass([&] { whole = read(); });
    if (!whole) {
      state.SkipWithError("the generated file did not read back whole");
      return;
    }
    refHeap = std::max(refHeap, r.heapPeak);
    oursHeap = std::max(oursHeap, o.heapPeak);
    if (iteration++ == 0) {
      refCold = r;
      oursCold = o;
    } else {
      refWarm.ms += r.ms;
      oursWarm.ms += o.ms;
      warmAllocations = o.allocations;
    }
    state.SetIterationTime(o.ms / 1000.0);
  }
  const double warmRuns = static_cast<double>(std::max(1L, iteration - 1));
  refWarm.ms /= warmRuns;
  oursWarm.ms /= warmRuns;
  if (iteration == 1) {
    refWarm = refCold;
    oursWarm = oursCold;
    warmAllocations = oursCold.allocations;
  }
  const double mib = 1024.0 * 1024.0;
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["ref_cold_ms"] = refCold.ms;
  state.counters["ours_cold_ms"] = oursCold.ms;
  state.counters["ratio_cold"] = oursCold.ms / refCold.ms;
  state.counters["ref_warm_ms"] = refWarm.ms;
  state.counters["ours_warm_ms"] = oursWarm.ms;
  state.counters["ratio_warm"] = oursWarm.ms / refWarm.ms;
  state.counters["ref_heap_MiB"] = static_cast<double>(refHeap) / mib;
  state.counters["ours_heap_MiB"] = static_cast<double>(oursHeap) / mib;
  state.counters["allocs_per_object"] =
      static_cast<double>(warmAllocations) / static_cast<double>(objects);
  state.counters["rss_MiB"] = static_cast<double>(PeakRssKb()) / 1024.0;
  const double pagesMs = FreshPagesMs(oursHeap);
  state.counters["pages_ms"] = pagesMs;
  state.counters["ratio_cold_floor"] = (refCold.ms + pagesMs) / refCold.ms;
  state.counters["ratio_cold_less_pages"] = (oursCold.ms - pagesMs) / refCold.ms;
  WarmTimes()[{family, objects}] = oursWarm.ms;
  const auto tenth = WarmTimes().find({family, objects / 10});
  if (objects % 10 == 0 && tenth != WarmTimes().end())
    state.counters["x_vs_tenth"] = oursWarm.ms / tenth->second;
}

}  // namespace bench_support
