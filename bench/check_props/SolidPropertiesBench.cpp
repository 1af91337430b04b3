// Solid properties (volume, mass, capacitance, free faces) of a generated block
// of unit hexahedra, 100,000 and 1,000,000 elements. The host model is built
// and loaded once per size; each iteration computes on a fresh result object.
#include <benchmark/benchmark.h>

#include <memory>

#include "brenn_api/model/femodel/FeModel.h"
#include "check/props/SolidPropertiesCalculator.h"
#include "foundation/services/HostServices.h"
#include "foundation/units/UnitsConverter.h"
#include "host/standin/Host.h"

namespace {

void BM_SolidProperties(benchmark::State& state) {
  const int nz = static_cast<int>(state.range(0));
  standin::Host host;
  auto fem = host.Build().Fem("/w/block.fem").Solver("VORN THERMAL / FLOW").Analysis("Thermal");
  auto steel = fem.Material(1, "steel", "IsotropicMaterial")
                   .Double("MassDensity", 7.8)
                   .Double("SpecificHeat", 0.5);
  fem.HexBlock(100, 100, nz).MaterialRef("material", steel);
  {
    BrennVorn::FeModel model(host.Master(), nullptr, BrennVorn::FeModel::kModeRead, "", "", "", "",
                             "", "", nullptr, -1, false, 0);
    model.GetFromVorn(true, nullptr);
    for (auto _ : state) {
      auto result = host.Build().Dialog("Solid Properties");
      result.Double("Volume", 0).Double("Total Mass", 0).Double("Surface Area", 0);
      Trel::Caeapi::IPropertyTable* table = host.Table(result.Key());
      BrennVorn::SolidPropertiesCalculator calculator(model, table);
      calculator.Run();
      benchmark::DoNotOptimize(calculator.Sums());
    }
  }
  Brenn::UnitsConverter::Release();
  HostServices::Release();
  state.SetItemsProcessed(state.iterations() * 100 * 100 * nz);
}

}  // namespace

// 100 x 100 x 10 and 100 x 100 x 100 elements.
BENCHMARK(BM_SolidProperties)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);
