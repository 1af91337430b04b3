// The bundled sample state, tests/data/host/sample.xml, is made here from the
// stand-in's builders, so it always is a state the host can hold. When the
// builder or the state file changes, regenerate it with
//   VORNHOST_WRITE_SAMPLE=1 ctest -R SampleModel
// and review the difference.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "host/standin/Host.h"
#include "host/standin/StateFile.h"

namespace {

namespace dims = standin::dims;
using Trel::Caeapi::kConstraints;
using Trel::Caeapi::kLoads;

const std::string kSample = std::string(BRENN_TEST_DATA) + "/host/sample.xml";

// The thermal material properties a job leaves unset.
void UnsetOptionalProperties(standin::MaterialBuilder& material) {
  for (const char* name :
       {"LatentHeat", "PhaseTempRange", "PhaseSpecificHeat", "IrScatterCoeff", "IrExtinctCoeff",
        "SolarScatterCoeff", "SolarExtinctCoeff", "ElecResist"}) {
    material.MaterialProperty(name, 0.0).Unset();
  }
}

// A bracket: an aluminium base plate of two thin-shell quads carrying a steel
// block, heated by an electronics box on the block and cooled by a film on the
// plate's underside; a one-hour transient from room temperature.
void BuildBracket(standin::Host& host) {
  auto& b = host.Build();
  auto fem =
      b.Fem("/jobs/bracket/bracket_fem1.fem").Solver("VORN THERMAL / FLOW").Analysis("Thermal");
  auto aluminium = fem.Material(1, "Aluminum_6061", "IsotropicMaterial")
                       .MaterialPropertyCurve("ThermalConductivity",
                                              {{223.15, 150.0}, {293.15, 167.0}, {373.15, 175.0}},
                                              dims::Conductivity())
                       .Double("MassDensity", 2700.0, dims::Density())
                       .Double("SpecificHeat", 896.0, dims::SpecificHeat());
  auto steel = fem.Material(2, "Steel", "IsotropicMaterial")
                   .MaterialProperty("ThermalConductivity", 45.0, dims::Conductivity())
                   .Double("MassDensity", 7850.0, dims::Density())
                   .Double("SpecificHeat", 460.0, dims::SpecificHeat());
  UnsetOptionalProperties(aluminium);
  UnsetOptionalProperties(steel);
  // The thermal physical properties belong to the simulation.
  auto sim = b.Sim("/jobs/bracket/bracket_sim1.sim", fem);
  auto plate = sim.Physical(1, "Plate_3mm", "Shell Property")
                   .Double("element thickness", 0.003, dims::Length())
                   .Bool("nonstructural mass control", false);

  // Plate nodes 1-6 in the z = 0 plane; the block stands on nodes 2, 3, 6, 5.
  auto nodes = fem.Nodes();
  nodes.Node(1, 0.0, 0.0, 0.0).Node(2, 0.1, 0.0, 0.0).Node(3, 0.2, 0.0, 0.0);
  nodes.Node(4, 0.0, 0.1, 0.0).Node(5, 0.1, 0.1, 0.0).Node(6, 0.2, 0.1, 0.0);
  nodes.Node(7, 0.1, 0.0, 0.05).Node(8, 0.2, 0.0, 0.05).Node(9, 0.2, 0.1, 0.05);
  nodes.Node(10, 0.1, 0.1, 0.05);
  fem.MeshCollector("ThinShell(1)", "ThinShell")
      .ElementCollector("plate", "QUAD4 Thin Shell")
      .Int("type", 0)
      .Int("thickness definition", 0)
      .Bool("element associated data override", false)
      .MaterialRef("material", aluminium)
      .PhysicalRef("Shell Property", plate)
      .Element(1, {1, 2, 5, 4})
      .Element(2, {2, 3, 6, 5});
  fem.MeshCollector("Solid(1)", "Solid")
      .ElementCollector("block", "HEXA8")
      .MaterialRef("material", steel)
      .Element(3, {2, 3, 6, 5, 7, 8, 9, 10});

  auto solution =
      sim.Solution("Cooldown", "VORN THERMAL / FLOW", "Thermal", "advanced_thermal_neutral")
          .TypeName("Advanced Thermal")
          .Active();
  solution.Int("Run Directory Options", 2)
      .Int("Solution Type", 1)  // transient
      .Double("Start Time", 0.0, dims::Time())
      .Double("End Time", 3600.0, dims::Time())
      .Int("End", 0)  // at the end time
      .Int("Maximum Number of Cycles", 1)
      .Int("Maximum Number of Intervals", 360)
      .Double("Specify Cycle Period", 3600.0, dims::Time())
      .Double("Specify Time Interval", 10.0, dims::Time())
      .Int("Thermal Time Step Method", 1)  // a fixed step
      .Double("Thermal Time Step", 10.0, dims::Time())
      .Double("Minimum Time Step", 1.0, dims::Time())
      .Double("Maximum Time Step", 60.0, dims::Time())
      .Int("Thermal Results Type", 0)  // at a fixed interval
      .Double("Thermal Time Interval", 60.0, dims::Time())
      .Int("Cyclic Thermal Results Type", 0)
      .Double("Cyclic Time Interval", 60.0, dims::Time())
      .Int("Run to Steady State Thermal Results Type", 0)
      .Double("Run to Steady State Time Interval", 60.0, dims::Time())
      .Int("Thermal Initial Temperature", 0)  // a constant temperature
      .Double("Initial Temperature", 293.15, dims::Temperature())
      .Bool("Perform Restart", false)
      .Int("Restart Files Location", 0)
      .Bool("Include File", false);
  solution.SolverParameters().Int("Bands", 0);
  solution.Lbc(kLoads, "Electronics Box", "Heat Load")
      .Double("Heat Load", 25.0, dims::Power())
      .Int("Control Heater", 0)
      .Distribution({"Heat Load"})
      .At(1, 3, 0, {25.0});
  solution.Lbc(kConstraints, "Underside Film", "Convection")
      .Double("Convection Coefficient", 12.0, dims::FilmCoefficient())
      .Double("Ambient Temperature", 293.15, dims::Temperature())
      .Distribution({"Convection Coefficient"})
      .At(1, 1, 0, {12.0})
      .At(1, 2, 0, {12.0});
}

std::string Saved(const standin::Host& host) {
  std::ostringstream out;
  standin::SaveState(*host.StorePtr(), out);
  return out.str();
}

TEST(SampleModelTest, BundledSampleIsTheBuiltBracket) {
  standin::Host host;
  BuildBracket(host);
  const std::string built = Saved(host);
  const char* write = std::getenv("VORNHOST_WRITE_SAMPLE");
  if (write != nullptr && std::string(write) == "1") {
    std::ofstream(kSample, std::ios::binary) << built;
  }
  std::ifstream in(kSample, std::ios::binary);
  ASSERT_TRUE(in) << kSample;
  std::ostringstream bundled;
  bundled << in.rdbuf();
  EXPECT_EQ(built, bundled.str());

  // It also reads back into a host that saves it unchanged.
  standin::Host loaded;
  std::istringstream again(built);
  standin::LoadState(again, *loaded.StorePtr(), kSample);
  EXPECT_EQ(built, Saved(loaded));
}

}  // namespace
