// Times a library writer against a bare writer that writes the same bytes from
// plain arrays: the library's first write apart (time, heap, resident growth),
// then both writers in turn in every benchmark iteration, so that the ratio
// holds up on a loaded machine. The row's time is the library's warm mean; the
// counters are
//   bare_ms        the bare writer's warm mean, measured in the same loop
//   x_bare         library / bare writer, warm
//   cold_ms        the library's first write
//   bare_cold_ms   the bare writer's first write
//   x_bare_cold    their ratio
//   x_bare_cpu, x_bare_cold_cpu  the same ratios of the thread's processor
//                  time: steadier than wall time when the machine is loaded
//   heap_B/elem    the peak of live heap bytes during the library's first write
//                  beyond what was live before it, per element
//   kept_B/elem    of which still live after it (caches the first write fills)
//   heap_warm_B/elem  the same peak during a later write: what the writer holds
//   rss_grow_MB    the growth of the process's peak resident size during the
//                  library's first write
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

#include <cstddef>

#include "bench/support/BenchSupport.h"

namespace bench_support {

// The calling thread's processor time in milliseconds.
inline double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// What the library's first write cost.
struct FirstWrite {
  double ms = 0.0;
  double cpuMs = 0.0;
  double heapPerElement = 0.0;
  double keptPerElement = 0.0;
  double rssGrowthMb = 0.0;
};

// Runs write() once and measures it, per element of n.
template <class Write>
FirstWrite MeasureFirstWrite(Write write, int n) {
  FirstWrite first;
  const std::size_t liveBefore = HeapLive();
  ResetHeapPeak();
  const long rssBefore = PeakRssKb();
  const double cpuBefore = ThreadCpuMs();
  first.ms = Milliseconds(write);
  first.cpuMs = ThreadCpuMs() - cpuBefore;
  first.heapPerElement = static_cast<double>(HeapPeak() - liveBefore) / n;
  first.keptPerElement = static_cast<double>(HeapLive() - liveBefore) / n;
  first.rssGrowthMb = static_cast<double>(PeakRssKb() - rssBefore) / 1024.0;
  return first;
}

// After the library's first write: the bare writer's first write, then
// sameBytes() (true when both writers gave the same bytes; the row fails
// otherwise), a warm write's heap, and the timed loop. Returns whether the
// row was timed.
template <class Library, class Bare, class SameBytes>
bool TimeAgainstBare(benchmark::State& state, int n, const FirstWrite& first, Library library,
                     Bare bare, SameBytes sameBytes) {
  double cpu = ThreadCpuMs();
  const double bareCold = Milliseconds(bare);
  const double bareColdCpu = ThreadCpuMs() - cpu;
  if (!sameBytes()) {
    state.SkipWithError("the bare writer's bytes differ from the library's");
    return false;
  }
  const std::size_t liveWarm = HeapLive();
  ResetHeapPeak();
  library();
  const double warmHeapPerElement = static_cast<double>(HeapPeak() - liveWarm) / n;

  double libraryTotal = 0, libraryCpu = 0;
  double bareTotal = 0, bareCpu = 0;
  for (auto _ : state) {
    cpu = ThreadCpuMs();
    const double ms = Milliseconds(library);
    libraryCpu += ThreadCpuMs() - cpu;
    state.SetIterationTime(ms / 1000.0);
    libraryTotal += ms;
    cpu = ThreadCpuMs();
    bareTotal += Milliseconds(bare);
    bareCpu += ThreadCpuMs() - cpu;
  }
  const double repeats = static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["bare_ms"] = bareTotal / repeats;
  state.counters["x_bare"] = libraryTotal / bareTotal;
  state.counters["cold_ms"] = first.ms;
  state.counters["bare_cold_ms"] = bareCold;
  state.counters["x_bare_cold"] = first.ms / bareCold;
  state.counters["x_bare_cpu"] = libraryCpu / bareCpu;
  state.counters["x_bare_cold_cpu"] = first.cpuMs / bareColdCpu;
  state.counters["heap_B/elem"] = first.heapPerElement;
  state.counters["kept_B/elem"] = first.keptPerElement;
  state.counters["heap_warm_B/elem"] = warmHeapPerElement;
  state.counters["rss_grow_MB"] = first.rssGrowthMb;
  return true;
}

}  // namespace bench_support
