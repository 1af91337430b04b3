// Writing the element and node lists of a block of hexahedra from a loaded
// model. The cost should grow linearly with the mesh: a million elements cost
// at most 12 times what 100,000 cost.
#include <benchmark/benchmark.h>

#include <fstream>
#include <ios>
#include <memory>

#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/services/HostServices.h"
#include "foundation/units/UnitsConverter.h"
#include "host/standin/Host.h"
#include "solver_input/mesh/ScxElementWriter.h"
#include "solver_input/mesh/ScxNodeWriter.h"

namespace {

// A host and a loaded model of n hexahedra (100 x 100 cells per layer) of one
// assigned material.
struct LoadedBlock {
  explicit LoadedBlock(int n) {
    auto fem = host.Build().Fem("/w/block.fem").Solver("VORN THERMAL / FLOW").Analysis("Thermal");
    const auto steel = fem.Material(1, "Steel", "IsotropicMaterial");
    fem.HexBlock(100, 100, n / 10000).MaterialRef("material", steel).Bool("radiation", false);
    model =
        std::make_unique<BrennVorn::FeModel>(host.Master(), nullptr, BrennVorn::FeModel::kModeRead,
                                             "", "", "", "", "", "", nullptr, -1, false, 0);
    model->GetFromVorn(true, nullptr);
  }
  ~LoadedBlock() {
    model.reset();
    HostServices::Release();
    Brenn::UnitsConverter::Release();
  }

  standin::Host host;
  std::unique_ptr<BrennVorn::FeModel> model;
};

std::ofstream& Discard() {
  static std::ofstream out("/dev/null");
  out << std::scientific << std::uppercase;
  return out;
}

// Times write(model) on a loaded block of state.range(0) hexahedra.
template <class Write>
void WriteBlock(benchmark::State& state, Write write) {
  const int n = static_cast<int>(state.range(0));
  LoadedBlock block(n);
  for (auto _ : state) write(*block.model);
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_WriteElementList(benchmark::State& state) {
  WriteBlock(state, [](BrennVorn::FeModel& model) {
    BrennVorn::ScxElementWriter(model).WriteElementList(Discard(), 1, 1);
  });
}

void BM_WriteNodeList(benchmark::State& state) {
  WriteBlock(state, [](BrennVorn::FeModel& model) {
    BrennVorn::ScxNodeWriter(model).WriteNodeList().Write(Discard(), 2);
  });
}

void BM_StreamNodeList(benchmark::State& state) {
  WriteBlock(state, [](BrennVorn::FeModel& model) {
    BrennVorn::ScxNodeWriter(model).WriteNodeList(Discard(), 2);
  });
}

BENCHMARK(BM_WriteElementList)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteNodeList)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamNodeList)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
