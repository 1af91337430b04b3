// The send step of an import: a model of N hexahedra in S element sets (each set
// its own collector, with its own orientation system, as the solver-XML reader
// makes them) sent into a fresh stand-in host. The reference creates the same
// host objects in the same run through the stand-in's own builder: the nodes, one
// mesh collector and one element collector per set, and every element.
//
// Arguments: elements, sets. The send with 10,000 sets should cost at most twice
// the send with 100; 1,000,000 elements at most 11 times 100,000. The first
// iteration (cold) is reported apart from the mean of the others (warm), with the
// page faults and system time of each side (first touches of fresh pages).
#include <benchmark/benchmark.h>
#include <time.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/import_send/SendSupport.h"
#include "bench/support/BenchSupport.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/services/HostServices.h"
#include "foundation/units/UnitsConverter.h"
#include "host/standin/Host.h"
#include "import_model/model/HostModel.h"
#include "import_model/send/SendModel.h"

namespace {

using namespace BrennVorn;
using send_bench::NewModel;
using send_bench::Release;

// A block of 100 x 100 x (n / 10000) cells.
struct Block {
  explicit Block(int elements) : nz(elements / (nx * ny)) {}
  int NodeId(int i, int j, int k) const { return 1 + i + (nx + 1) * (j + (ny + 1) * k); }
  int NumNodes() const { return (nx + 1) * (ny + 1) * (nz + 1); }
  int NumElements() const { return nx * ny * nz; }
  // The corners of cell e (0-based), in the host's hexahedron order.
  void Corners(int e, int* out) const {
    const int i = e % nx, j = (e / nx) % ny, k = e / (nx * ny);
    const int c[8] = {NodeId(i, j, k),
                      NodeId(i + 1, j, k),
                      NodeId(i + 1, j + 1, k),
                      NodeId(i, j + 1, k),
                      NodeId(i, j, k + 1),
                      NodeId(i + 1, j, k + 1),
                      NodeId(i + 1, j + 1, k + 1),
                      NodeId(i, j + 1, k + 1)};
    std::copy(c, c + 8, out);
  }
  // Cell e's set: the cells are cut into `sets` runs of equal length.
  static int SetOf(int e, int elements, int sets) {
    return static_cast<int>(static_cast<long long>(e) * sets / elements);
  }

  const int nx = 100, ny = 100;
  const int nz;
};

void BuildModel(HostModel& model, const Block& block, int sets) {
  for (int k = 0; k <= block.nz; ++k)
    for (int j = 0; j <= block.ny; ++j)
      for (int i = 0; i <= block.nx; ++i)
        model.nodes.insert(NodeRecord(block.NodeId(i, j, k), i, j, k));
  MaterialRecord material(1, "steel");
  material.SetType(MaterialRecord::kIsotropic);
  material.GetProperties().SetDouble("Mass Density", 7800);
  model.materials.insert(material);
  std::vector<PropertyBag> bags(static_cast<std::size_t>(sets));
  for (int s = 0; s < sets; ++s) {
    model.coordSystems.insert(CoordSysRecord(s + 1));
    bags[s].SetReference("material", 1, PropertyBag::kMaterialRef);
    bags[s].SetReference("material orientation", s + 1, PropertyBag::kCoordSysRef);
  }
  const int n = block.NumElements();
  std::vector<int> nodes(8);
  for (int e = 0; e < n; ++e) {
    block.Corners(e, nodes.data());
    model.elements.AddElement(kHexa8, e + 1, bags[Block::SetOf(e, n, sets)], nodes, 0, 0);
  }
}

// The same host objects through the stand-in's builder.
void BuildReference(standin::Host& host, const Block& block, int sets) {
  auto fem = host.Build().Fem("/w/ref.fem");
  auto nodes = fem.Nodes();
  for (int k = 0; k <= block.nz; ++k)
    for (int j = 0; j <= block.ny; ++j)
      for (int i = 0; i <= block.nx; ++i) nodes.Node(block.NodeId(i, j, k), i, j, k);
  const int n = block.NumElements();
  std::vector<int> corners(8);
  int e = 0;
  for (int s = 0; s < sets; ++s) {
    const std::string name = "HEXA8_" + std::to_string(s + 1);
    auto collector = fem.MeshCollector(name, "Solid").ElementCollector(name, "HEXA8");
    for (; e < n && Block::SetOf(e, n, sets) == s; ++e) {
      block.Corners(e, corners.data());
      collector.Element(e + 1, corners);
    }
  }
}

// The process's CPU time in milliseconds: on a loaded machine the wall time
// includes waiting for a core, the CPU time does not.
double CpuMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The page faults and CPU time of the (single) benchmark thread.
using Usage = bench_support::ThreadUsage;
using bench_support::UsageNow;
using bench_support::UsageSince;

double Mb(std::size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

void BM_Send(benchmark::State& state) {
  const Block block(static_cast<int>(state.range(0)));
  const int sets = static_cast<int>(state.range(1));
  double cold = 0, warm = 0, coldRef = 0, warmRef = 0, build = 0;
  double sendPeak = 0, refPeak = 0;
  double coldCpu = 0, warmCpu = 0, coldRefCpu = 0, warmRefCpu = 0;
  Usage coldSend, warmSend, coldRefUsage, warmRefUsage;
  int iteration = 0;
  for (auto _ : state) {
    double sendMs = 0, refMs = 0, sendCpu = 0, refCpu = 0;
    Usage sendUsage, refUsage;
    {
      standin::Host host;
      HostModel model;
      build = bench_support::Milliseconds([&] { BuildModel(model, block, sets); });
      auto fe = NewModel(host);
      const std::size_t before = bench_support::HeapLive();
      bench_support::ResetHeapPeak();
      int result = 0;
      const double cpu = CpuMs();
      const Usage usage = UsageNow();
      sendMs = bench_support::Milliseconds([&] { result = SendModel(*fe, model); });
      sendCpu = CpuMs() - cpu;
      sendUsage = UsageSince(usage);
      sendPeak = Mb(bench_support::HeapPeak() - before);
      if (result != 0) state.SkipWithError("send failed");
      fe.reset();
      Release();
    }
    {
      standin::Host host;
      const std::size_t before = bench_support::HeapLive();
      bench_support::ResetHeapPeak();
      const double cpu = CpuMs();
      const Usage usage = UsageNow();
      refMs = bench_support::Milliseconds([&] { BuildReference(host, block, sets); });
      refCpu = CpuMs() - cpu;
      refUsage = UsageSince(usage);
      refPeak = Mb(bench_support::HeapPeak() - before);
    }
    state.SetIterationTime(sendMs / 1000.0);
    if (iteration++ == 0) {
      cold = sendMs;
      coldRef = refMs;
      coldCpu = sendCpu;
      coldRefCpu = refCpu;
      coldSend = sendUsage;
      coldRefUsage = refUsage;
    } else {
      warm += sendMs;
      warmRef += refMs;
      warmCpu += sendCpu;
      warmRefCpu += refCpu;
      warmSend += sendUsage;
      warmRefUsage += refUsage;
    }
  }
  const int warmRuns = iteration - 1;
  if (warmRuns > 0) {
    warm /= warmRuns;
    warmRef /= warmRuns;
    warmCpu /= warmRuns;
    warmRefCpu /= warmRuns;
    warmSend /= warmRuns;
    warmRefUsage /= warmRuns;
  } else {
    warm = cold;
    warmRef = coldRef;
    warmCpu = coldCpu;
    warmRefCpu = coldRefCpu;
    warmSend = coldSend;
    warmRefUsage = coldRefUsage;
  }
  state.SetItemsProcessed(state.iterations() * block.NumElements());
  state.counters["model_build_ms"] = build;
  state.counters["cold_send_ms"] = cold;
  state.counters["cold_ref_ms"] = coldRef;
  state.counters["warm_send_ms"] = warm;
  state.counters["warm_ref_ms"] = warmRef;
  state.counters["ratio_to_ref"] = warm / warmRef;
  state.counters["cold_send_cpu_ms"] = coldCpu;
  state.counters["warm_send_cpu_ms"] = warmCpu;
  state.counters["cold_ref_cpu_ms"] = coldRefCpu;
  state.counters["warm_ref_cpu_ms"] = warmRefCpu;
  state.counters["cpu_ratio_to_ref"] = warmCpu / warmRefCpu;
  state.counters["cold_send_faults"] = coldSend.faults;
  state.counters["warm_send_faults"] = warmSend.faults;
  state.counters["cold_ref_faults"] = coldRefUsage.faults;
  state.counters["warm_ref_faults"] = warmRefUsage.faults;
  state.counters["cold_send_sys_ms"] = coldSend.systemMs;
  state.counters["warm_send_sys_ms"] = warmSend.systemMs;
  state.counters["cold_ref_sys_ms"] = coldRefUsage.systemMs;
  state.counters["warm_ref_sys_ms"] = warmRefUsage.systemMs;
  state.counters["send_heap_MB"] = sendPeak;
  state.counters["ref_heap_MB"] = refPeak;
  state.counters["peak_rss_MB"] = bench_support::PeakRssKb() / 1024.0;
}

// 1x and 10x side by side, each with 100 and 10,000 sets.
BENCHMARK(BM_Send)
    ->Args({100000, 100})
    ->Args({100000, 10000})
    ->Args({1000000, 100})
    ->Args({1000000, 10000})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
