// Reading generated ESARAD model files of 1,500 and 15,000 shells (1x and
// 10x; see EsaradBenchModel.h) beside two references over the same file, in
// the same run:
//   ref    a plain std::getline loop over the file;
//   floor  that loop plus a first write to as much fresh memory as the reader
//          keeps (its heap peak): what any reader that keeps that much pays for
//          the memory alone;
//   ours   the reader, as the importer calls it.
// The ten-fold step is 1,500 to 15,000: the unions copy every shell once per
// level and the model assignment once more, so a file of n shells creates
// about 5 n primitives, and the reader refuses a file past the 100,000
// primitives an import may create.
//
// ReadModel times the three passes one after the other in each iteration.
// Iteration 1 is the cold pass (first touch of the pages each uses); the later
// ones are the warm repeats. Counters, for ref_, floor_ and ours_:
//   *_cold_ms, *_warm_ms      CPU time of the thread (user and system)
//   *_cold_sys_ms             the system part of it, mostly first touches
//   *_cold_faults, *_warm_faults   minor page faults of the pass
//   *_heap_MiB                heap peak of a pass above what was live before it
//   ratio_cold, ratio_warm    ours over ref
//   floor_ratio_cold, floor_ratio_warm   floor over ref: the least ratio of a
//                             reader that keeps as much as ours
//   allocs_per_object         operator new calls of a warm reader pass per shell
//   x_vs_tenth                warm reader time over the size ten times smaller
//   rss_MiB                   peak resident size of the process so far
// ReadModelMemoryKept repeats the comparison in a child whose allocator keeps
// freed memory, so that warm passes touch no fresh pages: what the work costs.
// Instructions counts the instructions of one warm pass of each under
// callgrind (bench_esarad_passes, EsaradPasses.cpp): the figure that stays put
// on a loaded machine. instr_ratio is ours over ref, floor_instr_ratio floor
// over ref.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/esarad/EsaradBenchModel.h"
#include "bench/support/ReaderVsReference.h"

extern char** environ;

namespace {

bench_support::BenchFiles& Files() {
  static bench_support::BenchFiles files("esarad");
  return files;
}

// One pass's figures.
struct Pass {
  double ms = 0.0;
  double systemMs = 0.0;
  double faults = 0.0;
  std::size_t heapPeak = 0;
  std::size_t allocations = 0;
};

template <class Run>
Pass Measure(Run run) {
  Pass pass;
  const bench_support::ThreadUsage before = bench_support::UsageNow();
  const bench_support::PassFigures figures = bench_support::MeasurePass(run);
  const bench_support::ThreadUsage used = bench_support::UsageSince(before);
  pass.ms = figures.ms;
  pass.systemMs = used.systemMs;
  pass.faults = used.faults;
  pass.heapPeak = figures.heapPeak;
  pass.allocations = figures.allocations;
  return pass;
}

// The reader's heap peak over the file, measured in a child so that this
// process's pages stay cold for the measured passes.
struct HeapPeak {
  std::size_t bytes = 0;
  bool whole = false;
};

HeapPeak ReaderHeapPeak(const std::string& path, int shells) {
  return bench_support::InChild<HeapPeak>([&] {
    HeapPeak peak;
    const bench_support::PassFigures figures = bench_support::MeasurePass(
        [&] { peak.whole = esarad_bench::ReadEsaradBenchModel(path, shells); });
    peak.bytes = figures.heapPeak;
    return peak;
  });
}

std::map<int, double>& WarmOursMs() {
  static std::map<int, double> times;
  return times;
}

void ReadModel(benchmark::State& state) {
  const int shells = static_cast<int>(state.range(0));
  const std::string path = Files().Path("model_" + std::to_string(shells) + ".esa");
  esarad_bench::WriteEsaradBenchModel(path, shells);
  const HeapPeak kept = ReaderHeapPeak(path, shells);
  if (!kept.whole) {
    state.SkipWithError("the generated file did not read back whole");
    return;
  }

  enum { kRef, kFloor, kOurs, kPasses };
  Pass cold[kPasses], warm[kPasses];
  std::size_t heap[kPasses] = {0, 0, 0};
  long iteration = 0;
  for (auto _ : state) {
    bool whole = true;
    const Pass passes[kPasses] = {
        Measure([&] { benchmark::DoNotOptimize(bench_support::GetlineBytes(path)); }),
        Measure([&] { benchmark::DoNotOptimize(esarad_bench::FloorPass(path, kept.bytes)); }),
        Measure([&] { whole = esarad_bench::ReadEsaradBenchModel(path, shells); })};
    if (!whole) {
      state.SkipWithError("the generated file did not read back whole");
      return;
    }
    for (int p = 0; p < kPasses; ++p) {
      heap[p] = std::max(heap[p], passes[p].heapPeak);
      if (iteration == 0) {
        cold[p] = passes[p];
      } else {
        warm[p].ms += passes[p].ms;
        warm[p].systemMs += passes[p].systemMs;
        warm[p].faults += passes[p].faults;
        warm[p].allocations = passes[p].allocations;
      }
    }
    ++iteration;
    state.SetIterationTime(passes[kOurs].ms / 1000.0);
  }
  const double warmRuns = static_cast<double>(std::max(1L, iteration - 1));
  for (Pass& pass : warm) {
    pass.ms /= warmRuns;
    pass.systemMs /= warmRuns;
    pass.faults /= warmRuns;
  }
  if (iteration == 1) std::copy(cold, cold + kPasses, warm);

  const double mib = 1024.0 * 1024.0;
  const char* const names[kPasses] = {"ref", "floor", "ours"};
  state.counters["objects"] = shells;
  for (int p = 0; p < kPasses; ++p) {
    const std::string name = names[p];
    state.counters[name + "_cold_ms"] = cold[p].ms;
    state.counters[name + "_cold_sys_ms"] = cold[p].systemMs;
    state.counters[name + "_warm_ms"] = warm[p].ms;
    state.counters[name + "_cold_faults"] = cold[p].faults;
    state.counters[name + "_warm_faults"] = warm[p].faults;
    state.counters[name + "_heap_MiB"] = static_cast<double>(heap[p]) / mib;
  }
  state.counters["ratio_cold"] = cold[kOurs].ms / cold[kRef].ms;
  state.counters["ratio_warm"] = warm[kOurs].ms / warm[kRef].ms;
  state.counters["floor_ratio_cold"] = cold[kFloor].ms / cold[kRef].ms;
  state.counters["floor_ratio_warm"] = warm[kFloor].ms / warm[kRef].ms;
  state.counters["allocs_per_object"] =
      static_cast<double>(warm[kOurs].allocations) / static_cast<double>(shells);
  state.counters["rss_MiB"] = static_cast<double>(bench_support::PeakRssKb()) / 1024.0;
  WarmOursMs()[shells] = warm[kOurs].ms;
  const auto tenth = WarmOursMs().find(shells / 10);
  if (shells % 10 == 0 && tenth != WarmOursMs().end())
    state.counters["x_vs_tenth"] = warm[kOurs].ms / tenth->second;
  std::remove(path.c_str());
}

BENCHMARK(ReadModel)->Arg(1500)->Arg(15000)->Iterations(4)->UseManualTime()->Unit(
    benchmark::kMillisecond);

// The same comparison with freed memory kept by the allocator, in a child
// process, for every side alike: the warm runs then touch no fresh pages, so
// what they cost is the work itself. Mean CPU times of the warm runs.
struct KeptTimes {
  double referenceMs = 0.0;
  double floorMs = 0.0;
  double oursMs = 0.0;
  bool whole = false;
};

std::map<int, double>& KeptOursMs() {
  static std::map<int, double> times;
  return times;
}

void ReadModelMemoryKept(benchmark::State& state) {
  const int shells = static_cast<int>(state.range(0));
  const std::string path = Files().Path("kept_" + std::to_string(shells) + ".esa");
  esarad_bench::WriteEsaradBenchModel(path, shells);
  const HeapPeak peak = ReaderHeapPeak(path, shells);
  constexpr int kRuns = 5;  // the first of them warms up
  KeptTimes kept;
  for (auto _ : state) {
    kept = bench_support::InChild<KeptTimes>([&] {
      bench_support::KeepFreedMemory();
      KeptTimes times;
      times.whole = true;
      for (int run = 0; run < kRuns; ++run) {
        const bench_support::PassFigures r = bench_support::MeasurePass(
            [&] { benchmark::DoNotOptimize(bench_support::GetlineBytes(path)); });
        const bench_support::PassFigures f = bench_support::MeasurePass(
            [&] { benchmark::DoNotOptimize(esarad_bench::FloorPass(path, peak.bytes)); });
        bool whole = true;
        const bench_support::PassFigures o = bench_support::MeasurePass(
            [&] { whole = esarad_bench::ReadEsaradBenchModel(path, shells); });
        times.whole = times.whole && whole;
        if (run == 0) continue;
        times.referenceMs += r.ms / (kRuns - 1);
        times.floorMs += f.ms / (kRuns - 1);
        times.oursMs += o.ms / (kRuns - 1);
      }
      return times;
    });
    state.SetIterationTime(kept.oursMs / 1000.0);
  }
  std::remove(path.c_str());
  if (!kept.whole || !peak.whole) {
    state.SkipWithError("the generated file did not read back whole");
    return;
  }
  state.counters["objects"] = shells;
  state.counters["ref_kept_ms"] = kept.referenceMs;
  state.counters["floor_kept_ms"] = kept.floorMs;
  state.counters["ours_kept_ms"] = kept.oursMs;
  state.counters["ratio_kept"] = kept.oursMs / kept.referenceMs;
  state.counters["floor_ratio_kept"] = kept.floorMs / kept.referenceMs;
  KeptOursMs()[shells] = kept.oursMs;
  const auto tenth = KeptOursMs().find(shells / 10);
  if (shells % 10 == 0 && tenth != KeptOursMs().end())
    state.counters["x_vs_tenth_kept"] = kept.oursMs / tenth->second;
}

BENCHMARK(ReadModelMemoryKept)
    ->Arg(1500)
    ->Arg(15000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Runs args (the program found on the path) with its output thrown away;
// true when it exited with 0.
bool Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The instruction counts of callgrind's dumps at out.1, out.2, ... by the name
// of the request that made them.
std::map<std::string, double> DumpedCounts(const std::string& out) {
  std::map<std::string, double> counts;
  for (int part = 1; part <= 3; ++part) {
    std::ifstream in(out + "." + std::to_string(part));
    std::string line, name;
    double count = -1.0;
    const std::string trigger = "desc: Trigger: Client Request: ";
    while (std::getline(in, line)) {
      if (line.compare(0, trigger.size(), trigger) == 0) name = line.substr(trigger.size());
      if (line.compare(0, 9, "summary: ") == 0) count = std::stod(line.substr(9));
    }
    if (!name.empty() && count >= 0.0) counts[name] = count;
  }
  return counts;
}

void Instructions(benchmark::State& state) {
  const int shells = static_cast<int>(state.range(0));
  const std::string tag = std::to_string(shells);
  const std::string path = Files().Path("counted_" + tag + ".esa");
  const std::string out = Files().Path("callgrind_" + tag);
  for (int part = 1; part <= 3; ++part)
    Files().Path("callgrind_" + tag + "." + std::to_string(part));
  std::map<std::string, double> counts;
  for (auto _ : state) {
    if (!Run({"valgrind", "--tool=callgrind", "--callgrind-out-file=" + out, BRENN_ESARAD_PASSES,
              tag, path})) {
      state.SkipWithError("valgrind --tool=callgrind did not run the passes whole");
      return;
    }
    counts = DumpedCounts(out);
  }
  if (counts.count("getline") == 0 || counts.count("floor") == 0 || counts.count("reader") == 0) {
    state.SkipWithError("callgrind gave no count for a pass");
    return;
  }
  state.counters["objects"] = shells;
  state.counters["ref_instr"] = counts["getline"];
  state.counters["floor_instr"] = counts["floor"];
  state.counters["ours_instr"] = counts["reader"];
  state.counters["instr_ratio"] = counts["reader"] / counts["getline"];
  state.counters["floor_instr_ratio"] = counts["floor"] / counts["getline"];
  state.counters["ours_instr_per_object"] = counts["reader"] / shells;
}

BENCHMARK(Instructions)->Arg(1500)->Arg(15000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
