// A universal file of N hexahedra (a block of 100 x 100 x N/10,000 cells) read by
// the universal-file reader, and imported whole (reader, conversion into the import
// model, send into a fresh stand-in host), each against a bare reader measured in
// the same run: a careful parser that reads the file in large blocks and parses the
// same node and element records in place with std::from_chars into flat arrays.
// Every iteration times (thread CPU time and its system part; the ratio of wall
// times is reported too) the bare reader and then ours; the first
// iteration (cold) is reported apart from the mean of the others (warm). Heap peaks
// are those of one run each. The 10x size reports its cost over the 1x size's. The
// warm runs are repeated with an allocator that keeps freed memory (kept_*, with their
// system time and page faults, for how much of the difference is the kernel's): with
// its defaults, large blocks are mapped afresh for every run, and first touches of
// fresh pages grow faster than the size on this kind of machine.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchFiles.h"
#include "bench/support/BenchSupport.h"
#include "bench/unv/UnvHexBlock.h"
#include "brenn_api/managers/csys/CsysManager.h"
#include "brenn_api/model/beamdata/BeamDataBuilder.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/services/HostServices.h"
#include "foundation/services/MessageList.h"
#include "foundation/units/UnitsConverter.h"
#include "host/standin/Host.h"
#include "import_model/send/SendModel.h"
#include "unv/convert/UnvConverter.h"
#include "unv/reader/UnvReader.h"

namespace {

bench_support::BenchFiles& Files() {
  static bench_support::BenchFiles files("unv_import");
  return files;
}

// Nodes (2411) and eight-node solids (2412, descriptor 115) of a block of
// 100 x 100 x layers cells.
const std::string& HexFile(int hexahedra) {
  static std::map<int, std::string> files;
  std::string& path = files[hexahedra];
  if (!path.empty()) return path;
  path = Files().Path("hex_" + std::to_string(hexahedra) + ".unv");
  if (!unv_bench::WriteHexBlock(path, hexahedra)) std::abort();
  return path;
}

using unv_bench::BareMesh;
using unv_bench::BareRead;

// The CPU time of the calling thread in milliseconds: the machine the benchmarks
// run on is shared, and wall time there counts the waits for a core.
double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

using bench_support::ThreadUsage;
using bench_support::UsageNow;
double ThreadFaults() { return UsageNow().faults; }

// CPU time (and its system part), wall time, page faults and heap peak (above what
// was live before) of one run.
struct Run {
  double ms = 0.0;
  double systemMs = 0.0;
  double wallMs = 0.0;
  double faults = 0.0;
  double heapMb = 0.0;
};

template <class Work>
Run Measure(Work work) {
  const std::size_t before = bench_support::HeapLive();
  bench_support::ResetHeapPeak();
  Run run;
  const double start = ThreadCpuMs();
  const ThreadUsage usageBefore = UsageNow();
  run.wallMs = bench_support::Milliseconds(work);
  run.ms = ThreadCpuMs() - start;
  const ThreadUsage used = bench_support::UsageSince(usageBefore);
  run.systemMs = used.systemMs;
  run.faults = used.faults;
  run.heapMb = static_cast<double>(bench_support::HeapPeak() - before) / (1024.0 * 1024.0);
  return run;
}

// Warm mean time per size and benchmark, for the 10x-over-1x figure.
std::map<std::string, std::map<int, double>>& WarmTimes() {
  static std::map<std::string, std::map<int, double>> times;
  return times;
}

// Warm CPU times of bare and ours repeated in a child whose allocator keeps what is
// freed for the next run (no block mapped for itself, no trimming), as a long-running
// host's grown heap does: no warm run touches fresh pages, so what is left is the
// work. Zeros when the child fails.
struct KeptTimes {
  double bareMs = 0.0;
  double mineMs = 0.0;
  double bareSystemMs = 0.0;
  double mineSystemMs = 0.0;
  double bareFaults = 0.0;
  double mineFaults = 0.0;
};

template <class Ours>
KeptTimes KeptWarm(int runs, const std::string& path, int hexahedra, Ours ours) {
  return bench_support::InChild<KeptTimes>([&] {
    bench_support::KeepFreedMemory();
    KeptTimes sum;
    bool ok = true;
    for (int run = 0; run <= runs; ++run) {
      const Run bare = Measure([&] {
        BareMesh mesh;
        ok = BareRead(path, mesh) && ok;
      });
      const Run mine = Measure([&] { ok = ours(path, hexahedra) && ok; });
      if (run == 0) continue;  // the first run grows the heap
      sum.bareMs += bare.ms / runs;
      sum.mineMs += mine.ms / runs;
      sum.bareSystemMs += bare.systemMs / runs;
      sum.mineSystemMs += mine.systemMs / runs;
      sum.bareFaults += bare.faults / runs;
      sum.mineFaults += mine.faults / runs;
    }
    return ok ? sum : KeptTimes{};
  });
}

// Runs bare and ours once per iteration and reports cold, warm, ratios and peaks,
// then the warm runs again with freed memory kept (kept_*).
template <class Ours>
void Compare(benchmark::State& state, const std::string& name, Ours ours) {
  const int hexahedra = static_cast<int>(state.range(0));
  const std::string& path = HexFile(hexahedra);
  std::vector<Run> bare, mine;
  for (auto _ : state) {
    bare.push_back(Measure([&] {
      BareMesh mesh;
      if (!BareRead(path, mesh) || mesh.elementIds.size() != static_cast<std::size_t>(hexahedra))
        state.SkipWithError("bare read failed");
    }));
    mine.push_back(Measure([&] {
      if (!ours(path, hexahedra)) state.SkipWithError("read failed");
    }));
    state.SetIterationTime(mine.back().ms / 1000.0);
  }
  if (mine.empty()) return;
  const KeptTimes kept =
      KeptWarm(std::max(1, static_cast<int>(mine.size()) - 1), path, hexahedra, ours);
  if (kept.bareMs > 0.0) {
    state.counters["kept_bare_warm_ms"] = kept.bareMs;
    state.counters["kept_warm_ms"] = kept.mineMs;
    state.counters["kept_ratio_warm"] = kept.mineMs / kept.bareMs;
    state.counters["kept_bare_sys_warm_ms"] = kept.bareSystemMs;
    state.counters["kept_sys_warm_ms"] = kept.mineSystemMs;
    state.counters["kept_bare_faults_warm"] = kept.bareFaults;
    state.counters["kept_faults_warm"] = kept.mineFaults;
    std::map<int, double>& keptTimes = WarmTimes()["kept " + name];
    keptTimes[hexahedra] = kept.mineMs;
    const auto keptTenth = keptTimes.find(hexahedra / 10);
    if (keptTenth != keptTimes.end())
      state.counters["kept_cost_10x_over_1x"] = kept.mineMs / keptTenth->second;
  } else {
    state.SkipWithError("kept runs failed");
  }
  auto warmOf = [](const std::vector<Run>& runs, double Run::*field) {
    if (runs.size() < 2) return runs.front().*field;
    double sum = 0.0;
    for (std::size_t i = 1; i < runs.size(); ++i) sum += runs[i].*field;
    return sum / static_cast<double>(runs.size() - 1);
  };
  auto warm = [&](const std::vector<Run>& runs) { return warmOf(runs, &Run::ms); };
  const double bareWarm = warm(bare), mineWarm = warm(mine);
  state.counters["bare_faults_warm"] = warmOf(bare, &Run::faults);
  state.counters["faults_warm"] = warmOf(mine, &Run::faults);
  state.counters["bare_sys_warm_ms"] = warmOf(bare, &Run::systemMs);
  state.counters["sys_warm_ms"] = warmOf(mine, &Run::systemMs);
  double bareWall = 0.0, mineWall = 0.0;
  for (std::size_t i = 1; i < mine.size(); ++i) {
    bareWall += bare[i].wallMs;
    mineWall += mine[i].wallMs;
  }
  if (mine.size() > 1) state.counters["ratio_warm_wall"] = mineWall / bareWall;
  state.counters["bare_cold_ms"] = bare.front().ms;
  state.counters["bare_warm_ms"] = bareWarm;
  state.counters["cold_ms"] = mine.front().ms;
  state.counters["warm_ms"] = mineWarm;
  state.counters["ratio_cold"] = mine.front().ms / bare.front().ms;
  state.counters["ratio_warm"] = mineWarm / bareWarm;
  state.counters["bare_heap_MB"] = bare.back().heapMb;
  state.counters["heap_MB"] = mine.back().heapMb;
  state.counters["heap_ratio"] = mine.back().heapMb / bare.back().heapMb;
  state.counters["rss_MB"] = static_cast<double>(bench_support::PeakRssKb()) / 1024.0;
  std::map<int, double>& times = WarmTimes()[name];
  times[hexahedra] = mineWarm;
  const auto tenth = times.find(hexahedra / 10);
  if (tenth != times.end()) state.counters["cost_10x_over_1x"] = mineWarm / tenth->second;
  state.SetItemsProcessed(state.iterations() * hexahedra);
}

bool ReadOnly(const std::string& path, int hexahedra) {
  Brenn::UnvModel model;
  Brenn::UnvReader reader;
  return reader.Read(path, model) == 0 &&
         model.elements.size() == static_cast<std::size_t>(hexahedra);
}

bool ImportWhole(const std::string& path, int) { return unv_bench::ImportWhole(path); }

// The log goes to /dev/null (or UNV_BENCH_LOG), opened once the first benchmark
// runs: the logger's own statics are not yet made while this file's are.
void LogToNull() {
  static const bool opened = [] {
    Brenn::OpenLogFile(std::getenv("UNV_BENCH_LOG") ? std::getenv("UNV_BENCH_LOG") : "/dev/null");
    return true;
  }();
  static_cast<void>(opened);
}

// The steps of ImportFile one by one, for where the time of the whole import goes.
void BM_UnvImportSteps(benchmark::State& state) {
  LogToNull();
  const int hexahedra = static_cast<int>(state.range(0));
  const std::string& path = HexFile(hexahedra);
  double read = 0.0, convert = 0.0, send = 0.0;
  double readHeap = 0.0, convertHeap = 0.0, sendHeap = 0.0;
  double readFaults = 0.0, convertFaults = 0.0, sendFaults = 0.0;
  for (auto _ : state) {
    standin::Host host;
    BrennVorn::JexBeamDataBuilder builder;
    auto fe = std::make_unique<BrennVorn::FeModel>(host.Master(), &builder,
                                                   BrennVorn::FeModel::kModeCreate, "", "", "", "",
                                                   "/w/new.fem", "/w/new.sim", nullptr, 9, true, 0);
    fe->SetSolverName("VORN THERMAL / FLOW");
    fe->SetAnalysisName("Coupled Thermal-Flow");
    fe->SetCreateFlag(false);
    const std::size_t before = bench_support::HeapLive();
    auto mb = [before] {
      return static_cast<double>(bench_support::HeapPeak() - before) / (1024.0 * 1024.0);
    };
    Brenn::UnvModel unv;
    BrennVorn::HostModel model;
    BrennVorn::ModelNodeSink sink(model.nodes);
    bench_support::ResetHeapPeak();
    double faults = ThreadFaults();
    read += bench_support::Milliseconds([&] {
      Brenn::UnvReader reader;
      reader.SetNodeSink(&sink);
      reader.Read(path, unv);
    });
    readFaults += ThreadFaults() - faults;
    readHeap = mb();
    const BrennVorn::CsysManager* csys = fe->GetCsysManager();
    model.firstCoordSystemId = (csys ? csys->MaxId() : 0) + 1;
    BrennVorn::UnvConverter converter;
    bench_support::ResetHeapPeak();
    faults = ThreadFaults();
    convert += bench_support::Milliseconds([&] {
      BrennVorn::UnvConverter::TransformNodes(unv, model.nodes);
      converter.Convert(unv, model);
    });
    convertFaults += ThreadFaults() - faults;
    convertHeap = mb();
    unv.elements.Release();
    bench_support::ResetHeapPeak();
    faults = ThreadFaults();
    send += bench_support::Milliseconds([&] {
      if (BrennVorn::SendModel(*fe, model) != 0) state.SkipWithError("send failed");
    });
    sendFaults += ThreadFaults() - faults;
    sendHeap = mb();
    fe.reset();
  }
  Brenn::UnitsConverter::Release();
  ::HostServices::Release();
  const double n = static_cast<double>(state.iterations());
  state.counters["read_ms"] = read / n;
  state.counters["convert_ms"] = convert / n;
  state.counters["send_ms"] = send / n;
  state.counters["read_heap_MB"] = readHeap;
  state.counters["convert_heap_MB"] = convertHeap;
  state.counters["send_heap_MB"] = sendHeap;
  state.counters["read_faults"] = readFaults / n;
  state.counters["convert_faults"] = convertFaults / n;
  state.counters["send_faults"] = sendFaults / n;
}

void BM_UnvReader(benchmark::State& state) {
  LogToNull();
  Compare(state, "reader", ReadOnly);
}
void BM_UnvImport(benchmark::State& state) {
  LogToNull();
  Compare(state, "import", ImportWhole);
}


BENCHMARK(BM_UnvReader)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnvImport)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnvImportSteps)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace
