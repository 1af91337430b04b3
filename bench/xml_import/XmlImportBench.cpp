// Importing a solution file of N hexahedra, written as the solver input writer
// writes it (a block of 100 x 100 x N/10,000 cells, its nodes, element sets of
// one type and one of ten materials), into a fresh stand-in host: the reader
// fills the import model and the model is sent and committed.
//
// BM_Import: the whole import against a bare Expat parse of the same file (the
// reader's 1 MiB chunks, element and text events delivered to callbacks that do
// nothing), in the same iteration, in CPU time (the machine is shared).
// Iteration 1 is reported apart (cold) from the mean of the others (warm); heap
// peaks of both (operator new only: Expat's own buffers, alike on both sides, are
// not counted); the reader's and the send's own CPU time and page faults in the
// last pass; the 10x size against the 1x size (x_vs_tenth). The page faults of a
// warm pass of each side (ref_faults, ours_faults) show the part of the time
// spent on fresh memory: on a virtual machine a first touch of a page can cost
// several microseconds, so the memory an import touches weighs on its time as
// much as the work done in it.
//
// BM_SendBySets: the send alone (the model read beforehand, untimed) of the same
// N elements cut into S sets; with ten materials the sets fall into ten
// collectors whatever S is, so the send with 10,000 sets should cost about what
// it costs with 100 (x_vs_100_sets).
//
// Arguments: elements (a multiple of 10,000), and sets.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "bench/support/BenchSupport.h"
#include "bench/support/ReaderVsReference.h"
#include "bench/xml_import/XmlHexBlock.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/core/LargeBlock.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/services/HostServices.h"
#include "foundation/units/UnitsConverter.h"
#include "host/standin/Host.h"
#include "import_model/model/HostModel.h"
#include "import_model/send/SendModel.h"
#include "xml_import/reader/XMLConverter.h"

namespace {

using namespace BrennVorn;

bench_support::BenchFiles& Files() {
  static bench_support::BenchFiles files("xml_import");
  return files;
}

// The file of `elements` hexahedra in `sets` sets, written once per size.
const std::string& SolutionFile(int elements, int sets) {
  static std::map<std::pair<int, int>, std::string> paths;
  std::string& path = paths[{elements, sets}];
  if (!path.empty()) return path;
  path = Files().Path("hexa_" + std::to_string(elements) + "_" + std::to_string(sets) + ".xml");
  xml_bench::WriteHexBlock(path, elements, sets);
  return path;
}

using xml_bench::NumNodes;
using xml_bench::ParseBareExpat;

// A fresh stand-in host and a model over it that creates a new FEM and SIM, as
// the import entry point makes them; the process-wide services go with it.
struct FreshHost {
  FreshHost()
      : fe(std::make_unique<FeModel>(host.Master(), nullptr, FeModel::kModeCreate,
                                     "VORN THERMAL / FLOW", "Thermal", "", "", "/w/new.fem",
                                     "/w/new.sim", nullptr, 9, true, 0)) {
    // As the send benchmark does: the stand-in's fresh parts are created whole by
    // the commit's last stage, which this host leaves to the entry point.
    fe->SetCreateFlag(false);
  }
  ~FreshHost() {
    fe.reset();
    Brenn::UnitsConverter::Release();
    ::HostServices::Release();
  }
  standin::Host host;
  std::unique_ptr<FeModel> fe;
};

// The minor page faults of the calling thread so far.
long PageFaults() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt;
}

// The page faults of the passes of one side: the last pass's count, which is a
// warm one whenever there are several.
struct FaultCount {
  template <class Work>
  auto operator()(Work work) {
    const long start = PageFaults();
    auto result = work();
    last = PageFaults() - start;
    return result;
  }
  long last = 0;
};

double CpuMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// CPU time of the passes of one side, iteration 1 apart from the rest: on a
// machine shared with other work it holds up better than the wall clock.
struct CpuClock {
  template <class Work>
  auto operator()(Work work) {
    const double start = CpuMs();
    auto result = work();
    (runs++ == 0 ? cold : warm) += CpuMs() - start;
    return result;
  }
  double Warm() const { return runs > 1 ? warm / (runs - 1) : cold; }
  int runs = 0;
  double cold = 0, warm = 0;
};

// What the import driver does: read, summary, send. The CPU time of each is kept.
struct ImportShares {
  double readMs = 0;
  double sendMs = 0;
  long readFaults = 0;
  long sendFaults = 0;
  std::size_t collectors = 0;
  std::size_t coordSystems = 0;
};

bool ReadModel(const std::string& path, HostModel& model, int elements, ImportShares& shares) {
  int status = 1;
  const double start = CpuMs();
  const long faults = PageFaults();
  {
    XMLConverter reader;
    status = reader.Convert(path, model);
  }
  shares.readMs = CpuMs() - start;
  shares.readFaults = PageFaults() - faults;
  shares.collectors = model.elements.Collectors().size();
  shares.coordSystems = model.coordSystems.size();
  return status == 0 && model.elements.NumElements() == elements &&
         model.nodes.size() == static_cast<std::size_t>(NumNodes(elements));
}

bool Import(const std::string& path, int elements, ImportShares& shares) {
  // As the import entry does: one phase's freed blocks serve the next.
  Brenn::LargeBlockReuse reuse;
  FreshHost fresh;
  HostModel model;
  if (!ReadModel(path, model, elements, shares)) return false;
  PrintModelSummary(model);
  int sent = 1;
  const double start = CpuMs();
  const long faults = PageFaults();
  sent = SendModel(*fresh.fe, model);
  shares.sendMs = CpuMs() - start;
  shares.sendFaults = PageFaults() - faults;
  return sent == 0;
}

void Quiet() {
  static const bool opened = (Brenn::OpenLogFile("/dev/null"), true);
  static_cast<void>(opened);
}

void BM_Import(benchmark::State& state) {
  Quiet();
  const int elements = static_cast<int>(state.range(0));
  const int sets = static_cast<int>(state.range(1));
  const std::string& path = SolutionFile(elements, sets);
  ImportShares shares;
  FaultCount refFaults, ourFaults;
  bench_support::CompareWithReference(
      state, "xml_import", elements,
      [&] { benchmark::DoNotOptimize(refFaults([&] { return ParseBareExpat(path); })); },
      [&] { return ourFaults([&] { return Import(path, elements, shares); }); });
  state.counters["ref_faults"] = static_cast<double>(refFaults.last);
  state.counters["ours_faults"] = static_cast<double>(ourFaults.last);
  // The reference's own growth from the size ten times smaller: what the machine
  // does with a ten times larger file, for comparison with x_vs_tenth.
  static std::map<int, double> referenceWarm;
  referenceWarm[elements] = state.counters["ref_warm_ms"];
  const auto tenth = referenceWarm.find(elements / 10);
  if (elements % 10 == 0 && tenth != referenceWarm.end())
    state.counters["ref_x_vs_tenth"] = referenceWarm[elements] / tenth->second;
  state.counters["read_cpu_ms"] = shares.readMs;
  state.counters["send_cpu_ms"] = shares.sendMs;
  state.counters["read_faults"] = static_cast<double>(shares.readFaults);
  state.counters["send_faults"] = static_cast<double>(shares.sendFaults);
  state.counters["collectors"] = static_cast<double>(shares.collectors);
}

void BM_SendBySets(benchmark::State& state) {
  Quiet();
  const int elements = static_cast<int>(state.range(0));
  const int sets = static_cast<int>(state.range(1));
  const std::string& path = SolutionFile(elements, sets);
  ImportShares shares;
  CpuClock cpu;
  double cold = 0, warm = 0;
  std::size_t peak = 0;
  int iteration = 0;
  for (auto _ : state) {
    state.PauseTiming();
    FreshHost fresh;
    HostModel model;
    if (!ReadModel(path, model, elements, shares)) {
      state.SkipWithError("the generated file did not read back whole");
      return;
    }
    const std::size_t live = bench_support::HeapLive();
    bench_support::ResetHeapPeak();
    int sent = 1;
    const double ms = bench_support::Milliseconds(
        [&] { sent = cpu([&] { return SendModel(*fresh.fe, model); }); });
    peak = std::max(peak, bench_support::HeapPeak() - live);
    if (sent != 0) state.SkipWithError("send failed");
    state.SetIterationTime(ms / 1000.0);
    (iteration++ == 0 ? cold : warm) += ms;
    state.ResumeTiming();
  }
  warm = iteration > 1 ? warm / (iteration - 1) : cold;
  static std::map<int, std::pair<double, double>> hundredSets;
  if (sets == 100) hundredSets[elements] = {warm, cpu.Warm()};
  const auto base = hundredSets.find(elements);
  if (sets != 100 && base != hundredSets.end()) {
    state.counters["x_vs_100_sets"] = warm / base->second.first;
    state.counters["x_vs_100_sets_cpu"] = cpu.Warm() / base->second.second;
  }
  state.counters["cold_send_ms"] = cold;
  state.counters["warm_send_ms"] = warm;
  state.counters["cold_send_cpu_ms"] = cpu.cold;
  state.counters["warm_send_cpu_ms"] = cpu.Warm();
  state.counters["send_heap_MiB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
  state.counters["collectors"] = static_cast<double>(shares.collectors);
  state.counters["coord_systems"] = static_cast<double>(shares.coordSystems);
}

// 1x and 10x side by side; the size is 1,000,000.
BENCHMARK(BM_Import)
    ->ArgNames({"elements", "sets"})
    ->Args({100000, 100})
    ->Args({1000000, 100})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_SendBySets)
    ->ArgNames({"elements", "sets"})
    ->Args({100000, 100})
    ->Args({100000, 10000})
    ->Args({1000000, 100})
    ->Args({1000000, 10000})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
