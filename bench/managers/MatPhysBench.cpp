// Loading materials and physical properties from the in-memory host, then looking
// every one up by id. A tenth of the physical properties are laminates with two
// plies, so the load also resolves ply materials against the loaded materials.
// The cost should grow linearly with the model: 100,000 of each cost at most 12
// times what 10,000 cost. BM_HostWalkOnly measures the in-memory host's own share
// (fetching each object by index), which the loads cannot avoid.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Trel/Caeapi/Caeapi.h"
#include "host/standin/Host.h"
#include "tests/brenn_api/managers/materials/ManagersSetup.h"

namespace {

namespace dims = standin::dims;

// One host per model size, built once: n materials and n physical properties.
standin::Host& HostOf(int n) {
  static std::map<int, std::unique_ptr<standin::Host>> hosts;
  std::unique_ptr<standin::Host>& host = hosts[n];
  if (host) return *host;
  host = std::make_unique<standin::Host>();
  auto fem = host->Build().Fem("/w/bench.fem");
  std::vector<standin::EntityRef> materials;
  materials.reserve(static_cast<size_t>(n));
  for (int label = 1; label <= n; ++label) {
    materials.push_back(fem.Material(label, "m" + std::to_string(label), "IsotropicMaterial")
                            .Double("Density", 7.8, dims::Density()));
  }
  for (int label = 1; label <= n; ++label) {
    const std::string name = "p" + std::to_string(label);
    if (label % 10 == 0) {
      fem.Laminate(label, name, "Laminate Property")
          .Ply(materials[static_cast<size_t>(label - 1)], 45, 0.5, 1)
          .Ply(materials[static_cast<size_t>(label - 2)], -45, 0.5, 2);
    } else {
      fem.Physical(label, name, "Shell Property").Double("thickness", 1.0, dims::Length());
    }
  }
  return *host;
}

// Loads both managers from the host and looks every id up in each.
void LoadAndFind(const Trel::Caeapi::CPtr<Trel::Caeapi::IFem>& fem, int n,
                 benchmark::State& state) {
  matphys_test::Managers model;
  model.materials.InitializeFromVorn(fem->MaterialManager());
  model.physprops.InitializeFromVorn(fem->PhysicalManager());
  for (int id = 1; id <= n; ++id) {
    benchmark::DoNotOptimize(model.materials.Get(id).Index());
    benchmark::DoNotOptimize(model.physprops.Find(id).Index());
  }
  if (model.materials.Size() != n || model.physprops.Size() != n) {
    state.SkipWithError("the model did not load whole");
  }
}

// Repeated loads of one model: after the first, a model small enough for the
// processor caches is read from them, a larger one from memory.
void BM_LoadAndFindEveryId(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto fem = HostOf(n).Master()->WorkFem();
  for (auto _ : state) LoadAndFind(fem, n, state);
  state.SetItemsProcessed(state.iterations() * 2 * static_cast<int64_t>(n));
}
BENCHMARK(BM_LoadAndFindEveryId)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same with the caches emptied before each load (outside the timing), as
// when an export starts on a model that was last touched by the user: both
// sizes read the host model from memory, so the ratio shows how the load
// itself scales.
void BM_LoadAndFindEveryIdCold(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto fem = HostOf(n).Master()->WorkFem();
  // Larger than any processor cache; rewritten before each load.
  static std::vector<char> evict(size_t{256} << 20);
  char round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::fill(evict.begin(), evict.end(), ++round);
    benchmark::ClobberMemory();
    state.ResumeTiming();
    LoadAndFind(fem, n, state);
  }
  state.SetItemsProcessed(state.iterations() * 2 * static_cast<int64_t>(n));
}
BENCHMARK(BM_LoadAndFindEveryIdCold)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The host's share of a load: fetching every material and physical property by
// index once, as the loads do, and nothing else.
void BM_HostWalkOnly(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto fem = HostOf(n).Master()->WorkFem();
  for (auto _ : state) {
    auto materials = fem->MaterialManager();
    auto physicals = fem->PhysicalManager();
    for (int i = 0; i < materials->NumMaterials(); ++i) {
      benchmark::DoNotOptimize(materials->Material(i)->Label());
    }
    for (int i = 0; i < physicals->NumPhysicals(); ++i) {
      benchmark::DoNotOptimize(physicals->Physical(i)->Label());
    }
  }
  state.SetItemsProcessed(state.iterations() * 2 * static_cast<int64_t>(n));
}
BENCHMARK(BM_HostWalkOnly)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
