// Loading and walking every element in id order on generated host meshes of
// hexahedra, with the memory the element manager holds per element.
#include <benchmark/benchmark.h>

#include "brenn_api/managers/elements/ElementIterator.h"
#include "brenn_api/managers/elements/ElementManager.h"
#include "tests/brenn_api/managers/elements/FakeMesh.h"

namespace {

namespace api = Trel::Caeapi;

// A host collector of n hexahedra made on request: ids descend with the index,
// so that the walk in id order has to sort.
class GeneratedHexes : public elemtest::FakeElementCollector {
 public:
  explicit GeneratedHexes(int n) : n_(n) {
    name = "hexes";
    family = "HEX8";
    type = "SOL_8";
    maxNodes = 8;
  }
  int NumElements() const override { return n_; }
  int GetElement(int index, api::ElementRecord& element, api::EADRecord&) const override {
    if (element.slots < 8) return api::kStatusBufferTooSmall;
    element.id = n_ - index;
    for (int s = 0; s < 8; ++s) element.nodes[s] = index * 4 + s + 1;
    return api::kStatusDone;
  }

 private:
  int n_;
};

api::Ptr<elemtest::FakeMeshManager> HexHost(int n) {
  api::Ptr<elemtest::FakeMeshManager> host(new elemtest::FakeMeshManager);
  host->meshes.emplace_back(new elemtest::FakeMeshCollector);
  host->meshes.back()->name = "Solid";
  host->meshes.back()->collectors.emplace_back(new GeneratedHexes(n));
  return host;
}

// Bytes the manager holds for its pair list, element ids and node ids.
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

void BM_LoadAndWalkInIdOrder(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto host = HexHost(n);
  double perElement = 0;
  for (auto _ : state) {
    BrennVorn::ElementManager manager;
    manager.InitializeFromVorn(host, nullptr, true, false, nullptr, true);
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
BENCHMARK(BM_LoadAndWalkInIdOrder)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
