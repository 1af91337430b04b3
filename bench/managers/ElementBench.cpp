// Loading and walking every element in id order on the stand-in host's blocks
// of hexahedra, with the memory the element manager holds per element (node ids
// fetched from the host, or cached in the manager).
#include <benchmark/benchmark.h>

#include <memory>

#include "brenn_api/managers/elements/ElementIterator.h"
#include "brenn_api/managers/elements/ElementManager.h"
#include "host/standin/Host.h"

namespace {

// A host holding a block of n hexahedra: 100 x 100 cells per layer.
std::unique_ptr<standin::Host> HexHost(int n) {
  auto host = std::make_unique<standin::Host>();
  host->Build().Fem("/w/block.fem").HexBlock(100, 100, n / 10000);
  return host;
}

// Bytes the manager holds for its pair list, element ids and node ids, counted
// from the capacity of its vectors.
double HeldBytes(const BrennVorn::ElementManager& manager) {
  double bytes =
      static_cast<double>(manager.ElementPairs().capacity() * sizeof(BrennVorn::ElementPair));
  for (int c = 0; c < manager.NumCollectors(); ++c) {
    const BrennVorn::ElementCollectorData& collector = manager.Collector(c);
    bytes += static_cast<double>(collector.ElementIds().capacity() * sizeof(int));
    bytes += static_cast<double>(collector.StoredNodeIds().capacity() * sizeof(int));
  }
  return bytes;
}

void LoadAndWalk(benchmark::State& state, bool cacheNodes) {
  const int n = static_cast<int>(state.range(0));
  const auto host = HexHost(n);
  const auto mesh = host->Master()->WorkFem()->MeshManager(0);
  // The host builds its element index on the first lookup by id: a one-time host
  // cost kept out of the timing.
  int warm[8] = {};
  Trel::Caeapi::ElementRecord record{1, warm, 8};
  mesh->GetNodesOfElement(record);
  double perElement = 0;
  for (auto _ : state) {
    BrennVorn::ElementManager manager;
    manager.InitializeFromVorn(mesh, nullptr, cacheNodes, false, nullptr, true);
    manager.SortElements();
    long long sum = 0;
    std::vector<int> nodes;
    for (BrennVorn::ElementIterator it(manager); !it.Done(); ++it) {
      it.NodeIds(nodes);
      sum += it.ElementId() + nodes[7];
    }
    benchmark::DoNotOptimize(sum);
    perElement = HeldBytes(manager) / n;
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["bytes_per_element"] = perElement;
}

void BM_LoadAndWalkFetched(benchmark::State& state) { LoadAndWalk(state, false); }
void BM_LoadAndWalkCached(benchmark::State& state) { LoadAndWalk(state, true); }
BENCHMARK(BM_LoadAndWalkFetched)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndWalkCached)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
