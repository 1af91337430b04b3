// The loads, constraints and simulation-object blocks written from a stand-in
// host's active solution.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Trel/Caeapi/Lbc.h"
#include "brenn_api/lbc/manager/LbcManager.h"
#include "brenn_api/lbc/manager/LbcRegistry.h"
#include "brenn_api/model/solution/Solution.h"
#include "foundation/services/MessageList.h"
#include "solver_input/bc/ScxBoundaryConditionsWriter.h"
#include "tests/solver_input/core/WriterFixture.h"

namespace {

using BrennVorn::ScxBoundaryConditionsWriter;
using Trel::Caeapi::kConstraints;
using Trel::Caeapi::kLoads;
using Trel::Caeapi::kSimulationObjects;

class BoundaryConditionsTest : public solver_input_test::WriterTest {
 protected:
  void SetUp() override {
    BrennVorn::LbcRegistry::Release();
    MessageList::Get().Clear();
    auto nodes = fem_.Nodes();
    for (int id = 1; id <= 8; ++id) nodes.Node(id, id, 0.0, 0.0);
    fem_.MeshCollector("Shell", "Shell")
        .ElementCollector("plates", "Shell")
        .Type("CQUAD4TNS")
        .Element(12, {1, 2, 3, 4});
    fem_.MeshCollector("Solid", "Solid")
        .ElementCollector("bricks", "Solid")
        .Type("CHEXA8SOL")
        .Element(40, {1, 2, 3, 4, 5, 6, 7, 8});
  }
  void TearDown() override {
    BrennVorn::LbcRegistry::Release();
    MessageList::Get().Clear();
    WriterTest::TearDown();
  }

  standin::SolutionBuilder Thermal(const std::string& analysis = "Thermal",
                                   const std::string& type = "Thermal") {
    return Solution("VORN THERMAL / FLOW", analysis, type);
  }

  // The block of the mode, written at indent 2; skipped_ receives the count.
  std::string Block(int mode, int solverCode, int solutionCode) {
    ScxBoundaryConditionsWriter writer(Model());
    std::ostringstream os;
    skipped_ = writer.Write(os, 2, mode, solverCode, solutionCode, *Model().GetSolution());
    return os.str();
  }

  // The id the model gave the LBC of that name.
  int IdOf(const std::string& name) {
    BrennVorn::LbcManager& lbcs = *Model().GetSolution()->GetLbcManager();
    for (BrennVorn::LbcIterator it(&lbcs); it.Index() < lbcs.Size(); ++it) {
      if (it.Name() == name) return it.Id();
    }
    ADD_FAILURE() << "no LBC " << name;
    return 0;
  }

  int skipped_ = -1;
};

// The three layer properties of layered solutions as the fixtures set them.
const char* const kLayerLines =
    "        <Property name=\"Specify Layer to Apply to\">\n"
    "          <Value>0</Value>\n"
    "        </Property>\n"
    "        <Property name=\"Apply to\">\n"
    "          <Value>0</Value>\n"
    "        </Property>\n"
    "        <Property name=\"Layer Number\">\n"
    "          <Value>1</Value>\n"
    "        </Property>\n";

// An element location of target set 1 in the distribution with no properties.
standin::LbcBuilder OnElement(standin::LbcBuilder lbc, int element) {
  return lbc.Distribution({}).At(1, element, 0, {});
}

TEST_F(BoundaryConditionsTest, ThermalSolutionWritesEveryListEvenWhenEmpty) {
  Thermal();
  EXPECT_EQ(Block(0, 1, 1),
            "  <Loads>\n"
            "    <ThermalLoadList>\n"
            "    </ThermalLoadList>\n"
            "  </Loads>\n");
  EXPECT_EQ(Block(1, 1, 1),
            "  <Constraints>\n"
            "    <TemperatureList>\n    </TemperatureList>\n"
            "    <InitialConditionsList>\n    </InitialConditionsList>\n"
            "    <SERadiationList>\n    </SERadiationList>\n"
            "    <ConvectionList>\n    </ConvectionList>\n"
            "    <MappingList>\n    </MappingList>\n"
            "  </Constraints>\n");
  EXPECT_EQ(Block(3, 1, 1),
            "  <SimulationObjects>\n"
            "    <ThermalCouplingList>\n    </ThermalCouplingList>\n"
            "    <InterfaceResistanceList>\n    </InterfaceResistanceList>\n"
            "    <ThermalCouplingContactList>\n    </ThermalCouplingContactList>\n"
            "    <RadiationList>\n    </RadiationList>\n"
            "    <OverrideSetThermalList>\n    </OverrideSetThermalList>\n"
            "    <DeactivationSetList>\n    </DeactivationSetList>\n"
            "    <ReportList>\n    </ReportList>\n"
            "  </SimulationObjects>\n");
  EXPECT_EQ(skipped_, 0);
}

TEST_F(BoundaryConditionsTest, FlowSolutionPassesThermalLoadsOverUncounted) {
  auto solution = Thermal("Flow", "Flow");
  auto load = solution.Lbc(kLoads, "Heater", "Heat Load").Double("Heat Load", 5.0);
  OnElement(load, 12);
  EXPECT_EQ(Block(0, 1, 3),
            "  <Loads>\n    <ThermalLoadList>\n    </ThermalLoadList>\n  </Loads>\n");
  EXPECT_EQ(skipped_, 0);
  EXPECT_EQ(Block(1, 1, 3),
            "  <Constraints>\n"
            "    <TemperatureList>\n    </TemperatureList>\n"
            "    <InitialConditionsList>\n    </InitialConditionsList>\n"
            "    <Initial3DFlowList>\n    </Initial3DFlowList>\n"
            "    <MappingList>\n    </MappingList>\n"
            "  </Constraints>\n");
  EXPECT_EQ(Block(3, 1, 3),
            "  <SimulationObjects>\n"
            "    <FlowBcList>\n    </FlowBcList>\n"
            "    <FlowSurfaceList>\n    </FlowSurfaceList>\n"
            "    <FlowBlockageList>\n    </FlowBlockageList>\n"
            "    <ScreenList>\n    </ScreenList>\n"
            "    <FluidDomainList>\n    </FluidDomainList>\n"
            "    <SymmetryPlaneList>\n    </SymmetryPlaneList>\n"
            "    <SelectiveResultsList>\n    </SelectiveResultsList>\n"
            "    <DeactivationSetList>\n    </DeactivationSetList>\n"
            "    <ReportList>\n    </ReportList>\n"
            "  </SimulationObjects>\n");
  EXPECT_TRUE(MessageList::Get().Empty());
}

TEST_F(BoundaryConditionsTest, ListOrderFollowsTheModeAndTheHostOrderWithinAList) {
  auto solution = Thermal("Advanced Thermal", "Advanced Thermal");
  OnElement(solution.Lbc(kSimulationObjects, "Report A", "Report Track During Solve"), 12);
  OnElement(solution.Lbc(kSimulationObjects, "Off", "Deactivation Set Advanced"), 12);
  OnElement(solution.Lbc(kSimulationObjects, "Never", "Surface-to-Surface Thermal Contact"), 12);
  OnElement(solution.Lbc(kSimulationObjects, "Report B", "Report Heat Maps"), 12);
  OnElement(solution.Lbc(kSimulationObjects, "Report C", "Report per Element"), 12);
  const std::string text = Block(3, 1, 2);
  // Flow-only reports are not enabled in a thermal solution.
  EXPECT_EQ(text.find("Report A"), std::string::npos);
  EXPECT_EQ(text.find("Never"), std::string::npos);
  const auto off = text.find("uname=\"Off\"");
  const auto b = text.find("uname=\"Report B\"");
  const auto c = text.find("uname=\"Report C\"");
  ASSERT_NE(off, std::string::npos);
  EXPECT_LT(off, b);
  EXPECT_LT(b, c);
  const std::vector<std::string> lists = {"<ThermalCouplingList>",
                                          "<AdvancedThermalCouplingList>",
                                          "<ConvectionCouplingList>",
                                          "<InterfaceResistanceList>",
                                          "<ThermalCouplingContactList>",
                                          "<RadiationList>",
                                          "<RadiativeElementSubdivisionList>",
                                          "<SolarHeatingList>",
                                          "<RadiativeHeatingList>",
                                          "<ArticulationList>",
                                          "<PeltierCoolerList>",
                                          "<JouleHeatingList>",
                                          "<OverrideSetThermalList>",
                                          "<DeactivationSetList>",
                                          "<ReportList>",
                                          "<DuctBCList>"};
  std::size_t at = 0;
  for (const std::string& list : lists) {
    const std::size_t next = text.find(list);
    ASSERT_NE(next, std::string::npos) << list;
    EXPECT_GT(next, at) << list;
    at = next;
  }
  EXPECT_EQ(text.find("<OrbitalHeatingList>"), std::string::npos);
}

// The element names of the lines that open a list ("...List>").
std::vector<std::string> ListsIn(const std::string& text) {
  std::vector<std::string> lists;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const auto open = line.find('<');
    if (open == std::string::npos || line[open + 1] == '/') continue;
    const std::string name = line.substr(open + 1, line.size() - open - 2);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, "List") == 0) lists.push_back(name);
  }
  return lists;
}

struct ListCase {
  const char* name;
  int mode;
  int solver;
  int solution;
  std::vector<std::string> lists;
};

class ListOrderTest : public BoundaryConditionsTest,
                      public ::testing::WithParamInterface<ListCase> {};

TEST_P(ListOrderTest, ListsOfTheBlock) {
  Thermal();
  const ListCase& c = GetParam();
  EXPECT_EQ(ListsIn(Block(c.mode, c.solver, c.solution)), c.lists);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ListOrderTest,
    ::testing::Values(
        ListCase{"MappingConstraints", 1, 1, 10, {"MappingList"}},
        ListCase{"MappingObjects", 3, 1, 10, {}},
        ListCase{"MappingDataFile", 2, 1, 1, {"MappingList"}},
        ListCase{"UnknownCodesLoads", 0, 0, 0, {"ThermalLoadList"}},
        ListCase{"AdvancedFlow",
                 3,
                 1,
                 4,
                 {"FlowBcList", "SupersonicInletList", "FlowSurfaceList", "FlowBlockageList",
                  "ScreenList", "FluidDomainList", "SymmetryPlaneList", "MixingPlaneList",
                  "RotatingFrameList", "TranslatingFrameList", "PeriodicityList",
                  "ParticleInjectionList", "SelectiveResultsList", "ConvectionCouplingList",
                  "DeactivationSetList", "ReportList", "DuctBCList"}},
        ListCase{
            "Skarn",
            3,
            2,
            1,
            {"ThermalCouplingList", "AdvancedThermalCouplingList", "ConvectionCouplingList",
             "InterfaceResistanceList", "ThermalCouplingContactList", "RadiationList",
             "RadiativeElementSubdivisionList", "OrbitalHeatingList", "SolarHeatingList",
             "RadiativeHeatingList", "ArticulationList", "PeltierCoolerList", "JouleHeatingList",
             "OverrideSetThermalList", "DeactivationSetList", "ReportList", "DuctBCList"}},
        ListCase{"AxisymmetricAdvanced",
                 3,
                 1,
                 9,
                 {"ThermalCouplingList", "AdvancedThermalCouplingList", "InterfaceResistanceList",
                  "RadiationList", "RadiativeHeatingList", "OverrideSetThermalList",
                  "DeactivationSetList", "ReportList"}}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return info.param.name; });

TEST_F(BoundaryConditionsTest, ModeOutsideTheBlocksWritesNothing) {
  Thermal();
  EXPECT_EQ(Block(4, 1, 1), "");
  EXPECT_EQ(skipped_, 0);
}

TEST_F(BoundaryConditionsTest, DeactivationSetEntry) {
  auto solution = Thermal();
  OnElement(solution.Lbc(kSimulationObjects, "Deactivation Set", "Deactivation Set")
                .MultiText("description", {})
                .Bool("Eliminate from Solution", true)
                .Bool("Eliminate from 3D Flow Solution", true)
                .Bool("Deactivate Radiation", false)
                .Int("Radiation Option", 0),
            12);
  const std::string text = Block(3, 1, 1);
  const std::string id = std::to_string(IdOf("Deactivation Set"));
  EXPECT_NE(text.find("    <DeactivationSetList>\n"
                      "      <DeactivationSet uid=\"" +
                      id +
                      "\" uname=\"Deactivation Set\" type=\"Deactivation Set\">\n"
                      "        <Description></Description>\n"
                      "        <Property name=\"Eliminate from Solution\">\n"
                      "          <Value>1</Value>\n"
                      "        </Property>\n"
                      "        <Property name=\"Deactivate Radiation\">\n"
                      "          <Value>0</Value>\n"
                      "        </Property>\n"
                      "        <Property name=\"Radiation Option\">\n"
                      "          <Value>0</Value>\n"
                      "        </Property>\n"
                      "        <Selection step=\"1\">\n"
                      "          <el>12</el>\n"
                      "        </Selection>\n"
                      "      </DeactivationSet>\n"
                      "    </DeactivationSetList>\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(skipped_, 0);
}

// A heat load in a plain thermal solution, with its thermostat.
class HeatLoadTest : public BoundaryConditionsTest {
 protected:
  standin::LbcBuilder HeatLoad(standin::SolutionBuilder& solution, bool controlHeater,
                               int thermostat) {
    auto load = solution.Lbc(kLoads, "Heater", "Heat Load")
                    .MultiText("description", {"Board", "A & B"})
                    .Double("Heat Load", 10.0)
                    .Int("distributionType", 5)
                    .Bool("Per Element", true)
                    .Bool("Control Heater", controlHeater)
                    .Int("Thermostat", thermostat)
                    .Bool("Specify Layer to Apply to", false)
                    .Int("Apply to", 0)
                    .Int("Layer Number", 1);
    load.Distribution({}).At(2, 12, 1, {}).At(2, 40, 2, {});
    return load;
  }
};

TEST_F(HeatLoadTest, EntryWithThermostatOfAnotherType) {
  sim_.Ssmo(3, "Stat", "Thermostat");
  auto solution = Thermal();
  HeatLoad(solution, true, 3);
  const std::string text = Block(0, 1, 1);
  const std::string id = std::to_string(IdOf("Heater"));
  EXPECT_EQ(text,
            "  <Loads>\n"
            "    <ThermalLoadList>\n"
            "      <ThermalLoad uid=\"" +
                id +
                "\" uname=\"Heater\" type=\"Heat Load\">\n"
                "        <Description>Board\n"
                "A &amp; B\n"
                "</Description>\n"
                "        <Property name=\"Heat Load\">\n"
                "          <Value> 1.0000000E+001</Value>\n"
                "        </Property>\n"
                "        <Property name=\"Per Element\">\n"
                "          <Value>1</Value>\n"
                "        </Property>\n"
                "        <Property name=\"Control Heater\">\n"
                "          <Value>1</Value>\n"
                "        </Property>\n"
                "        <Property name=\"Thermostat\" type=\"Thermostat\">\n"
                "          <Value>3</Value>\n"
                "        </Property>\n" +
                std::string(kLayerLines) +
                "        <Selection step=\"1\">\n"
                "          <el>12</el>\n"
                "          <fa>40   3</fa>\n"
                "        </Selection>\n"
                "      </ThermalLoad>\n"
                "    </ThermalLoadList>\n"
                "  </Loads>\n");
  EXPECT_EQ(skipped_, 0);
}

struct HeaterCase {
  const char* name;
  const char* thermostatType;
  bool controlHeater;
  int thermostat;
  const char* analysis;
  int solutionCode;
  bool pairWritten;
};

class ActiveHeaterTest : public HeatLoadTest, public ::testing::WithParamInterface<HeaterCase> {};

TEST_P(ActiveHeaterTest, PairIsWrittenByTheRule) {
  const HeaterCase& c = GetParam();
  sim_.Ssmo(3, "Stat", c.thermostatType);
  auto solution = Thermal(c.analysis, c.analysis);
  HeatLoad(solution, c.controlHeater, c.thermostat);
  const std::string text = Block(0, 1, c.solutionCode);
  EXPECT_EQ(text.find("\"Control Heater\"") != std::string::npos, c.pairWritten) << text;
  EXPECT_EQ(text.find("\"Thermostat\"") != std::string::npos, c.pairWritten);
  EXPECT_EQ(text.find("\"Layer Number\"") != std::string::npos, c.solutionCode != 8);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ActiveHeaterTest,
    ::testing::Values(
        HeaterCase{"ActiveController", "Active Heater Controller", true, 3, "Thermal", 1, false},
        HeaterCase{"HeaterOff", "Active Heater Controller", false, 3, "Thermal", 1, true},
        HeaterCase{"NoThermostat", "Active Heater Controller", true, 0, "Thermal", 1, true},
        HeaterCase{"OtherType", "Thermostat", true, 3, "Thermal", 1, true},
        // A thermostat id without modeling object is no active heater controller.
        HeaterCase{"MissingObject", "Active Heater Controller", true, 7, "Thermal", 1, true},
        HeaterCase{"Advanced", "Active Heater Controller", true, 3, "Advanced Thermal", 2, true},
        HeaterCase{"Axisymmetric", "Active Heater Controller", true, 3, "Axisymmetric Thermal", 8,
                   false}),
    [](const ::testing::TestParamInfo<HeaterCase>& info) { return info.param.name; });

TEST_F(BoundaryConditionsTest, TemperatureWithSpatialDistribution) {
  auto solution = Thermal();
  solution.Lbc(kConstraints, "Hot", "Temperature")
      .MultiText("description", {"one line"})
      .Int("Option", 0)
      .Double("Temperature", 300.0)
      .Text("Temperature File", "t<1>.dat")
      .Text("Results Directory", "")
      .Int("Distribution Field", 0)
      .Int("distributionType", 18)
      .Bool("Specify Layer to Apply to", false)
      .Int("Apply to", 0)
      .Int("Layer Number", 1)
      .Distribution({"Temperature"})
      .At(0, 3, 0, {150.0})
      .At(1, 12, 0, {600.0});
  const std::string text = Block(1, 1, 1);
  const std::string id = std::to_string(IdOf("Hot"));
  EXPECT_NE(text.find("    <TemperatureList>\n"
                      "      <Temperature uid=\"" +
                      id +
                      "\" uname=\"Hot\" type=\"Temperature\">\n"
                      "        <Description>one line</Description>\n"
                      "        <Property name=\"Option\">\n"
                      "          <Value>0</Value>\n"
                      "        </Property>\n"
                      "        <Property name=\"Temperature\">\n"
                      "          <Value> 3.0000000E+002</Value>\n"
                      "        </Property>\n"
                      "        <Property name=\"Temperature File\">\n"
                      "          <Value>t&lt;1>.dat</Value>\n"
                      "        </Property>\n"
                      "        <Property name=\"Results Directory\">\n"
                      "          <Value></Value>\n"
                      "        </Property>\n" +
                      std::string(kLayerLines) +
                      "        <Selection step=\"1\">\n"
                      "          <no>3</no>\n"
                      "          <el>12</el>\n"
                      "        </Selection>\n"
                      "        <SelectionData step=\"1\">\n"
                      "          <no>3    5.0000000E-001</no>\n"
                      "          <el>12    2.0000000E+000</el>\n"
                      "        </SelectionData>\n"
                      "      </Temperature>\n"
                      "    </TemperatureList>\n"),
            std::string::npos)
      << text;
}

TEST_F(BoundaryConditionsTest, UnsetLocationValueIsWrittenAsZeroWithAWarning) {
  auto solution = Thermal();
  solution.Lbc(kLoads, "Flux", "Heat Flux")
      .Double("Heat Flux", 2.0)
      .Int("distributionType", 18)
      .Distribution({"Heat Flux"})
      .At(2, 40, 0, {4.0})
      .At(2, 40, 1, {-777777.0});
  const std::string text = Block(0, 1, 1);
  EXPECT_NE(text.find("        <SelectionData step=\"1\">\n"
                      "          <fa>40   1    2.0000000E+000</fa>\n"
                      "          <fa>40   2    0.0000000E+000</fa>\n"
                      "        </SelectionData>\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("777777"), std::string::npos);
  EXPECT_NE(Log().find("Warning, Heat Flux Flux: 1 locations have no Heat Flux value"),
            std::string::npos)
      << Log();
}

TEST_F(BoundaryConditionsTest, SkippedLbcsAreCountedWithTheirWarnings) {
  auto solution = Thermal();
  // A type without entry writer in this build, and a load without mesh.
  OnElement(solution.Lbc(kConstraints, "Film", "Convection"), 12);
  solution.Lbc(kConstraints, "Unmeshed", "Temperature").Int("Option", 1).Meshed(false, false);
  const std::string text = Block(1, 1, 1);
  EXPECT_EQ(skipped_, 2);
  EXPECT_EQ(text.find("Film"), std::string::npos);
  EXPECT_EQ(text.find("Unmeshed"), std::string::npos);
  EXPECT_EQ(MessageList::Get().Texts(),
            (std::vector<std::string>{
                "WARNING", "",
                "There is no mesh on some of the underlying geometry for "
                "Temperature = Unmeshed",
                "This load or boundary condition is skipped for the solution.", "", "WARNING", "",
                "The solver input writer cannot write Convection = Film",
                "This load or boundary condition is skipped for the solution.", ""}));
}

TEST_F(BoundaryConditionsTest, ElementsOfSolidsDoNotCountForRadiationTypes) {
  auto solution = Thermal();
  OnElement(solution.Lbc(kConstraints, "Sky", "Simple Environment Radiation"), 40);
  solution.Lbc(kConstraints, "Faces", "Simple Environment Radiation")
      .Distribution({})
      .At(1, 40, 0, {})
      .At(2, 40, 0, {});
  ScxBoundaryConditionsWriter writer(Model());
  BrennVorn::LbcManager& lbcs = *Model().GetSolution()->GetLbcManager();
  BrennVorn::LbcIterator sky(&lbcs, 0);
  BrennVorn::LbcIterator faces(&lbcs, 1);
  EXPECT_FALSE(writer.IsSelectionExportable(sky, {1, false, false}));
  EXPECT_EQ(MessageList::Get().Texts().at(2),
            "There are no valid elements on the underlying geometry for Simple Environment "
            "Radiation = Sky");
  EXPECT_TRUE(writer.IsSelectionExportable(faces, {1, false, false}));
  Brenn::XmlElement entry("Entry");
  EXPECT_EQ(writer.WriteSelection(entry, "Selection", 0, faces), 0);
  EXPECT_EQ(solver_input_test::Text(entry),
            "<Entry>\n  <Selection step=\"1\">\n    <fa>40   1</fa>\n  </Selection>\n</Entry>\n");
}

TEST_F(BoundaryConditionsTest, OverrideScalesItsDistributionByTheVectorLength) {
  auto solution = Thermal();
  solution.Lbc(kSimulationObjects, "Ortho", "Override Thermal Orthotropic Conductivity")
      .VectorField("Thermal Conductivity", {3.0, 4.0, 0.0})
      .Int("distributionType", 18)
      .Distribution({"Thermal Conductivity"})
      .At(1, 12, 0, {10.0});
  const std::string text = Block(3, 1, 8);
  EXPECT_NE(text.find("        <Property name=\"Thermal Conductivity\">\n"
                      "          <Value> 3.0000000E+000    4.0000000E+000    0.0000000E+000"
                      "</Value>\n"
                      "        </Property>\n"
                      "        <Selection step=\"1\">\n"
                      "          <el>12</el>\n"
                      "        </Selection>\n"
                      "        <SelectionData step=\"1\">\n"
                      "          <el>12    2.0000000E+000</el>\n"),
            std::string::npos)
      << text;
  // Axisymmetric: no layer properties.
  EXPECT_EQ(text.find("Layer Number"), std::string::npos);
}

TEST_F(BoundaryConditionsTest, TabularOverrideScalesByTheTableFactor) {
  auto curve = sim_.FieldTable("eps", {{"Temperature", standin::dims::Temperature()}},
                               {{"eps", standin::Dims()}}, {{100.0, 0.2}, {200.0, 0.4}});
  auto solution = Thermal();
  solution.Lbc(kSimulationObjects, "Paint", "Override Thermal Emissivity")
      .ScalarField("Emissivity", 0.0)
      .AsTable(curve, {2.0, 1.0, 1.0})
      .Int("distributionType", 18)
      .Int("Apply Override Set to", 2)
      .Distribution({"Emissivity"})
      .At(1, 12, 0, {0.8});
  const std::string text = Block(3, 1, 1);
  EXPECT_NE(text.find("        <Property name=\"Emissivity\" type=\"XYTable\" x=\"Temperature\">\n"
                      "          <_> 1.0000000E+002    2.0000000E-001</_>\n"
                      "          <_> 2.0000000E+002    4.0000000E-001</_>\n"
                      "        </Property>\n"
                      "        <Property name=\"Apply Override Set to\">\n"
                      "          <Value>2</Value>\n"
                      "        </Property>\n"
                      "        <Selection step=\"1\">\n"
                      "          <el>12</el>\n"
                      "        </Selection>\n"
                      "        <SelectionData step=\"1\">\n"
                      "          <el>12    4.0000000E-001</el>\n"),
            std::string::npos)
      << text;
}

TEST_F(BoundaryConditionsTest, ReportListTakesItsFlagsFromTheCaller) {
  auto solution = Thermal("Flow", "Flow");
  OnElement(solution.Lbc(kSimulationObjects, "Per", "Report per Element")
                .Bool("Temperature", true)
                .Bool("Velocity", true),
            12);
  solution.Lbc(kSimulationObjects, "Between", "Report Between Regions")
      .Distribution({})
      .At(1, 12, 0, {}, 1)
      .At(0, 2, 0, {}, 2);
  OnElement(solution.Lbc(kLoads, "Heater", "Heat Load"), 12);
  ScxBoundaryConditionsWriter writer(Model());
  std::ostringstream os;
  EXPECT_EQ(writer.WriteReportList(os, 2, *Model().GetSolution(), false, false, false, false), 0);
  const std::string text = os.str();
  EXPECT_EQ(text.find("Heater"), std::string::npos);
  EXPECT_EQ(text.find("\"Temperature\""), std::string::npos);
  EXPECT_NE(text.find("      <Selection step=\"2\">\n        <no>2</no>\n      </Selection>\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.substr(0, 15), "  <ReportList>\n");
}

}  // namespace

namespace {

TEST_F(BoundaryConditionsTest, ReportPerRegionWritesItsPlaneBothWays) {
  auto plane = fem_.Csys(5, standin::CsysType::Rectangular, {1, 2, 3}, {0, 1, 0}, {-1, 0, 0});
  auto solution = Thermal("Flow", "Flow");
  OnElement(solution.Lbc(kSimulationObjects, "Plane", "Report per Region")
                .Bool("Report Data on Specified X-Y Plane", true)
                .CsysRef("CSYS Defining X-Y Plane", plane)
                .Bool("Convection to Fluid", false),
            12);
  OnElement(solution.Lbc(kSimulationObjects, "Lost", "Report Lift and Drag")
                .Int("Lift and Drag CSYS", 99),
            12);
  const std::string text = Block(3, 1, 3);
  EXPECT_NE(
      text.find("        <Property name=\"CSYS Defining X-Y Plane\">\n"
                "          <Value> 0.0000000E+000    1.0000000E+000    0.0000000E+000   "
                "-1.0000000E+000    0.0000000E+000    0.0000000E+000</Value>\n"
                "        </Property>\n"
                "        <Property name=\"CSYS Defining X-Y Origin\">\n"
                "          <Value> 1.0000000E+000    2.0000000E+000    3.0000000E+000</Value>\n"
                "        </Property>\n"
                "        <Property name=\"Convection to Fluid\">\n"),
      std::string::npos)
      << text;
  // A coordinate system the model lacks is left out, with a word in the log.
  EXPECT_EQ(text.find("Lift and Drag CSYS"), std::string::npos);
  EXPECT_NE(Log().find("Report Lift and Drag Lost: coordinate system Lift and Drag CSYS left out"),
            std::string::npos)
      << Log();
}

}  // namespace
