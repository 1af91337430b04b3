// The loads, constraints and simulation-object blocks written from a stand-in
// host's active solution.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Trel/Caeapi/Lbc.h"
#include "brenn_api/lbc/manager/LbcManager.h"
#include "brenn_api/lbc/manager/LbcRegistry.h"
#include "brenn_api/model/solution/Solution.h"
#include "foundation/services/MessageList.h"
#include "foundation/units/UnitSelector.h"
#include "solver_input/bc/ScxBoundaryConditionsWriter.h"
#include "tests/solver_input/core/WriterFixture.h"

namespace {

using BrennVorn::ScxBoundaryConditionsWriter;
using Trel::Caeapi::kConstraints;
using Trel::Caeapi::kLoads;
using Trel::Caeapi::kSimulationObjects;

// Sets up a small mesh and writes single blocks of the solver input from it. A test first creates
// the solution, usually through Thermal(), adds LBCs to it with locations on the mesh, and then
// calls Block(), which reads the model's active solution. Results are checked in three places: the
// returned text, skipped_, and the messages in MessageList and the host log.
class BoundaryConditionsTest : public solver_input_test::WriterTest {
 protected:
  void SetUp() override {
    // Registry and message list are process-wide. LBCs or messages of an earlier test would
    // otherwise turn up in lists that are compared as a whole.
    BrennVorn::LbcRegistry::Release();
    MessageList::Get().Clear();
    auto nodes = fem_.Nodes();
    for (int id = 1; id <= 8; ++id) nodes.Node(id, id, 0.0, 0.0);
    // One shell (12) and one solid (40) are enough for the tests, since the writer treats them
    // differently: a face of the shell is written as the element, a face of the solid as element
    // and face number.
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

  // Sets just the names the host solution carries. The codes that choose the lists are passed to
  // Block() separately, so a test that depends on both has to keep them in step.
  standin::SolutionBuilder Thermal(const std::string& analysis = "Thermal",
                                   const std::string& type = "Thermal") {
    return Solution("VORN THERMAL / FLOW", analysis, type);
  }

  // The block of the mode, written at indent 2; skipped_ receives the count.
  std::string Block(int mode, int solverCode, int solutionCode) {
    // By the blocks the tests get back, mode 0 is the loads, 1 the constraints, 2 the mapping data
    // file and 3 the simulation objects. Each call uses a new writer on the same model.
    ScxBoundaryConditionsWriter writer(Model());
    std::ostringstream os;
    // Replaced by each call, not added up, so it must be checked before the next block is written.
    skipped_ = writer.Write(os, 2, mode, solverCode, solutionCode, *Model().GetSolution());
    return os.str();
  }

  // The id the model gave the LBC of that name.
  int IdOf(const std::string& name) {
    BrennVorn::LbcManager& lbcs = *Model().GetSolution()->GetLbcManager();
    // The first LBC of the name wins, so names looked up here should be unique within a test. The
    // ids are given by the model, which is why expected texts are put together with the id found
    // here.
    for (BrennVorn::LbcIterator it(&lbcs); it.Index() < lbcs.Size(); ++it) {
      if (it.Name() == name) return it.Id();
    }
    ADD_FAILURE() << "no LBC " << name;
    return 0;
  }

  // -1 until a block has been written, so it cannot be mistaken for a count of 0.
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
  // The first argument of At is the sort of location: 0 a node, 1 an element, 2 a face of an
  // element. The third is the face number from zero, which is written from one, so At(2, 40, 2,
  // {}) becomes "40   3".
  return lbc.Distribution({}).At(1, element, 0, {});
}

TEST_F(BoundaryConditionsTest, ThermalSolutionWritesEveryListEvenWhenEmpty) {
  Thermal();
  // The solution has no LBCs at all, so the text shows the frame alone: the block and its lists
  // are opened and closed even when nothing goes into them.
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

TEST_F(BoundaryConditionsTest, FlowSolutionPassesThermalLoadsOverUncountedAndNamed) {
  auto solution = Thermal("Flow", "Flow");
  // The load has a valid location, so it is passed over because of the solution and not for want
  // of a mesh.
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
  // Not counted as a failure, but named: the file of a flow solution has no
  // place for a heat load.
  EXPECT_EQ(skipped_, 0);
  // A message takes five entries: the heading, a blank, the text, the closing sentence and a
  // blank. Three blocks have been written by now, yet the load is named once, by the loads block.
  EXPECT_EQ(MessageList::Get().Texts(),
            (std::vector<std::string>{"WARNING", "",
                                      "Heat Load Heater is not written: the solver input file of "
                                      "this solution has no place for it",
                                      "This load or boundary condition is skipped for the solution.",
                                      ""}));
  // An export that skips nothing does not list its messages: the host log
  // names it too.
  EXPECT_NE(Log().find("Vorn Thermal/Flow exporter: Warning, Heat Load Heater is not written: "
                       "the solver input file of this solution has no place for it\n"),
            std::string::npos)
      << Log();
}

TEST_F(BoundaryConditionsTest, ListOrderFollowsTheModeAndTheHostOrderWithinAList) {
  auto solution = Thermal("Advanced Thermal", "Advanced Thermal");
  // The reports are added around the deactivation set. "Off" must still come before them, since
  // its list precedes the report list, while B stays ahead of C because the host has them in that
  // order.
  OnElement(solution.Lbc(kSimulationObjects, "Report A", "Report Track During Solve"), 12);
  OnElement(solution.Lbc(kSimulationObjects, "Off", "Deactivation Set Advanced"), 12);
  OnElement(solution.Lbc(kSimulationObjects, "Never", "Surface-to-Surface Thermal Contact"), 12);
  OnElement(solution.Lbc(kSimulationObjects, "Report B", "Report Heat Maps"), 12);
  OnElement(solution.Lbc(kSimulationObjects, "Report C", "Report per Element"), 12);
  const std::string text = Block(3, 1, 2);
  // Flow-only reports are not enabled in a thermal solution.
  EXPECT_EQ(text.find("Report A"), std::string::npos);
  // A type without a place in this block leaves no trace in the text.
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
  // Each list must start after the one before it. Starting at 0 works for the first list too,
  // because the opening line of the block stands ahead of it.
  std::size_t at = 0;
  for (const std::string& list : lists) {
    const std::size_t next = text.find(list);
    ASSERT_NE(next, std::string::npos) << list;
    EXPECT_GT(next, at) << list;
    at = next;
  }
  // The orbital heating list belongs to solver code 2, as the "Skarn" case below shows; here the
  // solver code is 1.
  EXPECT_EQ(text.find("<OrbitalHeatingList>"), std::string::npos);
}

// The element names of the lines that open a list ("...List>").
std::vector<std::string> ListsIn(const std::string& text) {
  std::vector<std::string> lists;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const auto open = line.find('<');
    // Closing tags are passed over so that a list is counted once, by its opening line.
    if (open == std::string::npos || line[open + 1] == '/') continue;
    // Cuts off the leading '<' and the final '>'. For "    <TemperatureList>", 21 characters with
    // '<' at 4, this takes 15 characters from position 5. A line with attributes or a value gives
    // a longer text that does not end in "List" and falls out in the next step.
    const std::string name = line.substr(open + 1, line.size() - open - 2);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, "List") == 0) lists.push_back(name);
  }
  return lists;
}

// One block by its mode, solver code and solution code, with the exact lists it must hold, in
// order. The name becomes part of the test name, so it has to be unique and made of letters,
// digits or underscores.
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
  // The same empty thermal solution serves all cases, so differences between the lists come from
  // the codes alone.
  Thermal();
  const ListCase& c = GetParam();
  EXPECT_EQ(ListsIn(Block(c.mode, c.solver, c.solution)), c.lists);
}

// The cases show what the codes decide. Solution code 10 leaves just the mapping list among the
// constraints and nothing among the simulation objects; unknown codes of 0 still give the load
// list; and with solution code 1, solver code 2 adds lists, such as the orbital and solar heating
// ones, that solver code 1 does not have.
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
  // Not even the opening and closing lines of a block appear.
  EXPECT_EQ(Block(4, 1, 1), "");
  EXPECT_EQ(skipped_, 0);
}

TEST_F(BoundaryConditionsTest, DeactivationSetEntry) {
  auto solution = Thermal();
  // "Eliminate from 3D Flow Solution" is set here, yet the thermal solution's entry below goes
  // straight from the first property to "Deactivate Radiation".
  OnElement(solution.Lbc(kSimulationObjects, "Deactivation Set", "Deactivation Set")
                .MultiText("description", {})
                .Bool("Eliminate from Solution", true)
                .Bool("Eliminate from 3D Flow Solution", true)
                .Bool("Deactivate Radiation", false)
                .Int("Radiation Option", 0),
            12);
  const std::string text = Block(3, 1, 1);
  const std::string id = std::to_string(IdOf("Deactivation Set"));
  // The expected text runs without a gap from the opening of the list to its end, so an extra
  // property or a second entry would break the match. Booleans are written as 1 and 0, and an
  // empty description as an empty element.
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
  // The two arguments drive the thermostat rule: whether the heater is controlled, and the id of
  // the thermostat's modeling object, with 0 for none. The rest of the load is the same in all
  // tests that use it.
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
    // A face of the shell and a face of the solid. The first is written as plain element 12, the
    // second as face 3 of element 40.
    load.Distribution({}).At(2, 12, 1, {}).At(2, 40, 2, {});
    return load;
  }
};

TEST_F(HeatLoadTest, EntryWithThermostatOfAnotherType) {
  // The modeling object must be in the simulation part under the id the load names, since its type
  // decides whether the thermostat is written and appears in the property's type attribute.
  sim_.Ssmo(3, "Stat", "Thermostat");
  auto solution = Thermal();
  HeatLoad(solution, true, 3);
  const std::string text = Block(0, 1, 1);
  const std::string id = std::to_string(IdOf("Heater"));
  // A description of several lines puts a line break after each of them, so the closing tag starts
  // a line of its own. Ampersands are escaped, and doubles take eight significant digits, a
  // three-digit exponent and a blank where a minus sign would stand.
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

// One combination of the things the heater rule looks at. The analysis text names the host
// solution, while solutionCode is what the writer is given.
struct HeaterCase {
  const char* name;
  const char* thermostatType;
  bool controlHeater;
  int thermostat;
  const char* analysis;
  int solutionCode;
  // Whether "Control Heater" and "Thermostat" are written; the two stand or fall together.
  bool pairWritten;
};

class ActiveHeaterTest : public HeatLoadTest, public ::testing::WithParamInterface<HeaterCase> {};

TEST_P(ActiveHeaterTest, PairIsWrittenByTheRule) {
  const HeaterCase& c = GetParam();
  // The object has id 3 in each case, so a thermostat of 0 or 7 refers to nothing.
  sim_.Ssmo(3, "Stat", c.thermostatType);
  auto solution = Thermal(c.analysis, c.analysis);
  HeatLoad(solution, c.controlHeater, c.thermostat);
  const std::string text = Block(0, 1, c.solutionCode);
  EXPECT_EQ(text.find("\"Control Heater\"") != std::string::npos, c.pairWritten) << text;
  EXPECT_EQ(text.find("\"Thermostat\"") != std::string::npos, c.pairWritten);
  // The layer properties depend on the solution code alone: code 8, the axisymmetric one, goes
  // without them.
  EXPECT_EQ(text.find("\"Layer Number\"") != std::string::npos, c.solutionCode != 8);
}

// The pair is left out when the heater is controlled, its thermostat exists and is an "Active
// Heater Controller", and the solution is the plain thermal (1) or axisymmetric (8) one. Each of
// the other cases changes one of these conditions, and the pair is written again. In the advanced
// solution (2) it is written even with an active controller.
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
  // The own value of 300 is the scale for the values per location: 150 at node 3 is written as 0.5
  // and 600 at element 12 as 2.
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
  // The distribution settings do not appear among the properties; the values follow the selection
  // as a SelectionData element with the same step and the same locations. In texts '<' is escaped
  // while '>' stays as it is.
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

// Values per location are written over the own value; an own value of 0 scales
// nothing, and they are written as they are, in the file's units, which carry
// the English factor of the heat flux's unit kind (9331.79) in an English model.
// A location without a value is written as the mark itself, never over a scale.
TEST_F(BoundaryConditionsTest, LocationValuesAreWrittenOverTheirScaleAndTheMarkAsItself) {
  // Each case a load of its own.
  const struct {
    // The value of the load itself, by which the values per location are divided unless it is 0.
    double own;
    // The unit system the case is checked in: 1 leaves the numbers alone, 2 is the English one
    // with its factor.
    int selector;
    // The value at the location is 4.0 in each case: 4 / 2 = 2 over the scale, 4 unscaled, and 4 *
    // 9331.79 = 37327.16 unscaled in English units.
    const char* written;
  } kCases[] = {{2.0, 1, "<fa>40   1    2.0000000E+000</fa>"},
                {0.0, 1, "<fa>40   1    4.0000000E+000</fa>"},
                {0.0, 2, "<fa>40   1    3.7327160E+004</fa>"}};
  auto solution = Thermal();
  for (int i = 0; i < 3; ++i) {
    // Two faces of the solid per load: the first has a value, the second the unset mark, which
    // must come out undivided even where the own value is 2.
    solution.Lbc(kLoads, "Flux" + std::to_string(i), "Heat Flux")
        .Double("Heat Flux", kCases[i].own)
        .Int("distributionType", 18)
        .Distribution({"Heat Flux"})
        .At(2, 40, 0, {4.0})
        .At(2, 40, 1, {-777777.0});
  }
  for (const int selector : {1, 2}) {
    Brenn::UnitSelector::Get().Set(selector);
    const std::string text = Block(0, 1, 1);
    // The selector is process-wide, so it is put back right after the writing and ahead of the
    // assertions, which may leave the test early.
    Brenn::UnitSelector::Get().Set(1);
    for (int i = 0; i < 3; ++i) {
      // All three loads are written in both passes, but each is checked in its own unit system
      // only.
      if (kCases[i].selector != selector) continue;
      SCOPED_TRACE(kCases[i].written);
      const std::size_t load = text.find("uname=\"Flux" + std::to_string(i) + "\"");
      ASSERT_NE(load, std::string::npos) << text;
      // Both searches start at the load's name. Equal positions mean that the first SelectionData
      // after it is the expected one, and not that a like text of a later load was found.
      EXPECT_EQ(text.find(std::string("<SelectionData step=\"1\">\n          ") +
                              kCases[i].written +
                              "\n          <fa>40   2   -7.7777700E+005</fa>\n"
                              "        </SelectionData>\n",
                          load),
                text.find("<SelectionData", load))
          << text;
      // One warning per load, with the number of its locations that hold no value.
      EXPECT_NE(Log().find("Warning, Heat Flux Flux" + std::to_string(i) +
                           ": 1 locations have no Heat Flux value; written as the unset value "
                           "-777777\n"),
                std::string::npos)
          << Log();
    }
  }
}

TEST_F(BoundaryConditionsTest, SkippedLbcsAreCountedWithTheirWarnings) {
  auto solution = Thermal();
  // A load without mesh, and a coupling with nothing in its second region.
  solution.Lbc(kConstraints, "Unmeshed", "Temperature").Int("Option", 1).Meshed(false, false);
  // A contact coupling needs locations in two target sets, and OnElement fills just the first.
  OnElement(solution.Lbc(kSimulationObjects, "Glue", "Contact Thermal Coupling"), 12);
  const std::string constraints = Block(1, 1, 1);
  // The count is per block: 1 for the constraint here and 1 for the coupling next, not 2 in the
  // end.
  EXPECT_EQ(skipped_, 1);
  const std::string objects = Block(3, 1, 1);
  EXPECT_EQ(skipped_, 1);
  EXPECT_EQ(constraints.find("Unmeshed"), std::string::npos);
  EXPECT_EQ(objects.find("Glue"), std::string::npos);
  // The message list, unlike the count, gathers over both blocks, so the two messages follow each
  // other in the order the blocks were written.
  EXPECT_EQ(MessageList::Get().Texts(),
            (std::vector<std::string>{
                "WARNING", "",
                "There is no mesh on some of the underlying geometry for "
                "Temperature = Unmeshed",
                "This load or boundary condition is skipped for the solution.", "", "WARNING", "",
                "There are no valid elements on the underlying geometry for Contact Thermal "
                "Coupling = Glue",
                "This load or boundary condition is skipped for the solution.", ""}));
}

TEST_F(BoundaryConditionsTest, ElementsOfSolidsDoNotCountForRadiationTypes) {
  auto solution = Thermal();
  // Element 40 is a solid. Named as an element it gives this radiation type nothing to work on;
  // the second LBC names the same element and one of its faces as well.
  OnElement(solution.Lbc(kConstraints, "Sky", "Simple Environment Radiation"), 40);
  solution.Lbc(kConstraints, "Faces", "Simple Environment Radiation")
      .Distribution({})
      .At(1, 40, 0, {})
      .At(2, 40, 0, {});
  // The writer is called directly here, to look at the check and the writing of a selection apart
  // from each other.
  ScxBoundaryConditionsWriter writer(Model());
  BrennVorn::LbcManager& lbcs = *Model().GetSolution()->GetLbcManager();
  // The index is the position in the host's order, so these two lines depend on the order in which
  // the LBCs were created above.
  BrennVorn::LbcIterator sky(&lbcs, 0);
  BrennVorn::LbcIterator faces(&lbcs, 1);
  EXPECT_FALSE(writer.IsSelectionExportable(sky, {1, false, false}));
  // Entry 2 is the text of the first message, after the heading and the blank.
  EXPECT_EQ(MessageList::Get().Texts().at(2),
            "There are no valid elements on the underlying geometry for Simple Environment "
            "Radiation = Sky");
  EXPECT_TRUE(writer.IsSelectionExportable(faces, {1, false, false}));
  Brenn::XmlElement entry("Entry");
  // The selection number counts from zero while the step written counts from one. The solid itself
  // is left out and its face is kept, so nothing is reported as failed.
  EXPECT_EQ(writer.WriteSelection(entry, "Selection", 0, faces), 0);
  EXPECT_EQ(solver_input_test::Text(entry),
            "<Entry>\n  <Selection step=\"1\">\n    <fa>40   1</fa>\n  </Selection>\n</Entry>\n");
}

TEST_F(BoundaryConditionsTest, OverrideScalesItsDistributionByTheVectorLength) {
  auto solution = Thermal();
  // A vector has no single own value to divide by, so its length serves as the scale: the root of
  // 9 + 16 + 0 is 5, and 10 / 5 gives the 2 written for element 12.
  solution.Lbc(kSimulationObjects, "Ortho", "Override Thermal Orthotropic Conductivity")
      .VectorField("Thermal Conductivity", {3.0, 4.0, 0.0})
      .Int("distributionType", 18)
      .Distribution({"Thermal Conductivity"})
      .At(1, 12, 0, {10.0});
  const std::string text = Block(3, 1, 8);
  // The components themselves are written unscaled, all three in one Value.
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
  // With a table in place of a number, the first of the table's factors is the scale: 0.8 / 2.0
  // gives 0.4 at element 12. The own value of 0 plays no part.
  solution.Lbc(kSimulationObjects, "Paint", "Override Thermal Emissivity")
      .ScalarField("Emissivity", 0.0)
      .AsTable(curve, {2.0, 1.0, 1.0})
      .Int("distributionType", 18)
      .Int("Apply Override Set to", 2)
      .Distribution({"Emissivity"})
      .At(1, 12, 0, {0.8});
  const std::string text = Block(3, 1, 1);
  // The rows are written as they stand in the table, not multiplied by the factor, and the x
  // attribute names the independent variable.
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
  // "Temperature" is switched on in the report, but the caller's flags decide whether the property
  // is written at all.
  OnElement(solution.Lbc(kSimulationObjects, "Per", "Report per Element")
                .Bool("Temperature", true)
                .Bool("Velocity", true),
            12);
  // The two regions of this report are two target sets, an element in the first and a node in the
  // second; the second must come out under step 2.
  solution.Lbc(kSimulationObjects, "Between", "Report Between Regions")
      .Distribution({})
      .At(1, 12, 0, {}, 1)
      .At(0, 2, 0, {}, 2);
  // The load has a valid location, so its absence below shows that the list takes reports and
  // passes over other types, without counting them as failures.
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
  // The 15 characters are two blanks of indent, the 12 of the opening tag and the line break: the
  // list is written without a block around it.
  EXPECT_EQ(text.substr(0, 15), "  <ReportList>\n");
}

}  // namespace

namespace {

TEST_F(BoundaryConditionsTest, ReportPerRegionWritesItsPlaneBothWays) {
  // The axes differ from the global ones and the origin is not zero, so a mixed-up axis or a
  // default in their place would show in the numbers.
  auto plane = fem_.Csys(5, standin::CsysType::Rectangular, {1, 2, 3}, {0, 1, 0}, {-1, 0, 0});
  auto solution = Thermal("Flow", "Flow");
  OnElement(solution.Lbc(kSimulationObjects, "Plane", "Report per Region")
                .Bool("Report Data on Specified X-Y Plane", true)
                .CsysRef("CSYS Defining X-Y Plane", plane)
                .Bool("Convection to Fluid", false),
            12);
  // The model has no coordinate system 99. The property is dropped and named in the log, while the
  // writing goes on.
  OnElement(solution.Lbc(kSimulationObjects, "Lost", "Report Lift and Drag")
                .Int("Lift and Drag CSYS", 99),
            12);
  const std::string text = Block(3, 1, 3);
  // One reference in the host becomes two properties: six numbers for the directions of the X and
  // Y axes, then the origin under a name of its own. "Convection to Fluid" has to follow directly
  // after them.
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

namespace {

// The `name` of every `Property` line of a text, in order.
std::vector<std::string> PropertyNamesIn(const std::string& text) {
  std::vector<std::string> names;
  const std::string begin = "<Property name=\"";
  // Each round steps past the opening text before it reads the name, so the next search starts
  // behind the match and the loop moves on.
  for (auto at = text.find(begin); at != std::string::npos; at = text.find(begin, at)) {
    at += begin.size();
    names.push_back(text.substr(at, text.find('"', at) - at));
  }
  return names;
}

// The text with every "@" replaced by id.
std::string WithId(std::string text, int id) {
  // The search goes on from the replaced position; the digits put in contain no "@", so the loop
  // ends. The text must not hold an "@" that is meant to stay.
  for (auto at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
    text.replace(at, 1, std::to_string(id));
  }
  return text;
}

// An element location in each of the first `sets` target sets.
standin::LbcBuilder OnSets(standin::LbcBuilder lbc, int sets) {
  // The builder's methods change the LBC in place, so their results can be ignored here and the
  // builder returned at the end. For 2 sets this puts element 12 into both of them.
  lbc.Distribution({});
  for (int set = 1; set <= sets; ++set) lbc.At(1, 12, 0, {}, set);
  return lbc;
}

// A constraint card, the name of the XML element its entry is written as, and how many target sets
// need a location before the entry is written. Several cards share one element, as the convections
// and the mapping types do.
struct WrittenCase {
  const char* card;
  const char* element;
  int sets;
};

TEST_F(BoundaryConditionsTest, ConstraintTypesAreWrittenAndNotSkipped) {
  const std::vector<WrittenCase> complete = {{"Initial Temperature", "InitialTemperature", 1},
                                             {"Initial Fluid Pressure", "InitialPressure", 1},
                                             {"Initial Fluid Velocity", "InitialVelocity", 1},
                                             {"Initial Fluid Turbulence", "InitialTurbulence", 1},
                                             {"Initial Humidity", "InitialHumidity", 1},
                                             {"Initial Scalar", "InitialScalar", 1},
                                             {"Initial Water Content", "InitialWaterContent", 1},
                                             {"Initial 3D Flow Conditions", "Initial3DFlow", 1},
                                             {"Simple Environment Radiation", "SERadiation", 1},
                                             {"Convection", "Convection", 1},
                                             {"Free Convection", "Convection", 1},
                                             {"Forced Convection", "Convection", 1},
                                             {"Thermal Zone", "Mapping", 1},
                                             {"Transverse Gradient Pair", "Mapping", 2},
                                             {"Exclude Elements", "Mapping", 1},
                                             {"Flow Zone", "Mapping", 1}};
  const std::vector<WrittenCase> mapping = {{"Association to Thermal Zone", "Mapping", 2},
                                            {"Association to Flow Zone", "Mapping", 2},
                                            {"Transverse Gradient Target Set", "Mapping", 2},
                                            {"Flow Mapping Target Set", "Mapping", 2}};
  auto solution = Thermal();
  for (const auto* cases : {&complete, &mapping}) {
    // The cards of both groups go into one solution, and the card also serves as the LBC's name,
    // so that IdOf can find each of them later.
    for (const WrittenCase& c : *cases) OnSets(solution.Lbc(kConstraints, c.card, c.card), c.sets);
  }
  // Holds a reference and no copy, so the lists above must outlive it.
  struct Run {
    int solutionCode;
    const std::vector<WrittenCase>& cases;
  };
  // Solution code 7 takes the first group and code 10 the second. With code 10 the constraints
  // block has just the mapping list, so the initial conditions and convections have no place in
  // it; they are not counted as skipped.
  for (const Run& run : {Run{7, complete}, Run{10, mapping}}) {
    const std::string text = Block(1, 1, run.solutionCode);
    EXPECT_EQ(skipped_, 0) << run.solutionCode;
    for (const WrittenCase& c : run.cases) {
      EXPECT_NE(text.find("<" + std::string(c.element) + " uid=\"" + std::to_string(IdOf(c.card)) +
                          "\" uname=\"" + c.card + "\""),
                std::string::npos)
          << c.card;
    }
  }
  // Checked after both runs, as the list gathers: neither of them may have left a message.
  EXPECT_TRUE(MessageList::Get().Empty());
}

// Unset values, double or integer, are written as 0.
TEST_F(BoundaryConditionsTest, InitialConditionEntry) {
  auto solution = Thermal();
  // Two sorts of unset value in one entry: an integer that holds the mark -777777 itself, and a
  // double marked by Unset(), which acts on the property added just before it. The 3.0 of the last
  // property therefore never reaches the file.
  OnElement(solution.Lbc(kConstraints, "Start", "Initial Fluid Turbulence")
                .MultiText("description", {"warm"})
                .Int("Turbulence Characteristics", -777777)
                .Double("Turbulent Intensity", 0.05)
                .Double("Eddy Length", 0.01)
                .Double("Turbulent Kinetic Energy", 1.5)
                .Double("Dissipation Rate", 2.0)
                .Double("Turbulence Dissipation Rate", 3.0)
                .Unset(),
            12);
  const std::string text = Block(1, 1, 3);
  EXPECT_NE(text.find(WithId("    <InitialConditionsList>\n"
                             "      <InitialTurbulence uid=\"@\" uname=\"Start\" "
                             "type=\"Initial Fluid Turbulence\">\n"
                             "        <Description>warm</Description>\n"
                             "        <Property name=\"Turbulence Characteristics\">\n"
                             "          <Value>0</Value>\n"
                             "        </Property>\n"
                             "        <Property name=\"Turbulent Intensity\">\n"
                             "          <Value> 5.0000000E-002</Value>\n"
                             "        </Property>\n"
                             "        <Property name=\"Eddy Length\">\n"
                             "          <Value> 1.0000000E-002</Value>\n"
                             "        </Property>\n"
                             "        <Property name=\"Turbulent Kinetic Energy\">\n"
                             "          <Value> 1.5000000E+000</Value>\n"
                             "        </Property>\n"
                             "        <Property name=\"Dissipation Rate\">\n"
                             "          <Value> 2.0000000E+000</Value>\n"
                             "        </Property>\n"
                             "        <Property name=\"Turbulence Dissipation Rate\">\n"
                             "          <Value> 0.0000000E+000</Value>\n"
                             "        </Property>\n"
                             "        <Selection step=\"1\">\n"
                             "          <el>12</el>\n"
                             "        </Selection>\n"
                             "      </InitialTurbulence>\n"
                             "    </InitialConditionsList>\n",
                             IdOf("Start"))),
            std::string::npos)
      << text;
  // The mark must not show up anywhere in the block, not even next to the zeros.
  EXPECT_EQ(text.find("777777"), std::string::npos);
  EXPECT_NE(Log().find("Warning, Initial Fluid Turbulence Start: property Turbulence "
                       "Characteristics holds no value; written as 0"),
            std::string::npos)
      << Log();
}

TEST_F(BoundaryConditionsTest, Initial3DFlowAddsHumidityAndScalarsInAdvancedFlow) {
  sim_.Ssmo(4, "Smoke", "Scalar");
  sim_.Ssmo(5, "Dust", "Scalar");
  auto solution = Thermal();
  // All properties of the card are set, also those a plain flow solution leaves out. That way it
  // is the solution code that decides what is written, and not what the LBC holds. The scalar list
  // names the two modeling objects by their ids.
  OnElement(solution.Lbc(kConstraints, "Flow Start", "Initial 3D Flow Conditions")
                .MultiText("description", {})
                .Int("Initial Temperature and Pressure", 1)
                .Double("Initial Temperature", 290.0)
                .Double("Initial Absolute Pressure", 101325.0)
                .Int("Initial Velocity", 0)
                .Double("X Component", 1.0)
                .Double("Y Component", 0.0)
                .Double("Z Component", 0.0)
                .Int("Initial Humidity", 1)
                .Int("Humidity", 0)
                .Double("Relative Humidity", 0.5)
                .Double("Water Vapor to Dry Air Mass Ratio", 0.01)
                .Int("Initial Scalar", 1)
                .IntArray("Scalar List", {4, 5})
                .DoubleArray("Scalar to Mixture Mass Fractions", {0.25, 0.75}),
            12);
  const std::vector<std::string> always = {"Initial Temperature and Pressure",
                                           "Initial Temperature",
                                           "Initial Absolute Pressure",
                                           "Initial Velocity",
                                           "X Component",
                                           "Y Component",
                                           "Z Component"};
  // Solution code 3 stops after the velocity components although humidity and scalars are switched
  // on above.
  EXPECT_EQ(PropertyNamesIn(Block(1, 1, 3)), always);

  // Code 4 writes the same seven properties and adds seven more behind them, so the first part of
  // the entry must not change.
  const std::string text = Block(1, 1, 4);
  std::vector<std::string> advanced = always;
  advanced.insert(advanced.end(), {"Initial Humidity", "Humidity", "Relative Humidity",
                                   "Water Vapor to Dry Air Mass Ratio", "Initial Scalar",
                                   "Scalar List", "Scalar to Mixture Mass Fractions"});
  EXPECT_EQ(PropertyNamesIn(text), advanced);
  EXPECT_NE(text.find(WithId("      <Initial3DFlow uid=\"@\" uname=\"Flow Start\" "
                             "type=\"Initial 3D Flow Conditions\">\n",
                             IdOf("Flow Start"))),
            std::string::npos)
      << text;
  // Arrays take one Value line per member, in the order of the host, with the sort of array in the
  // type attribute. The ids and the mass fractions belong together by position: 4 with 0.25 and 5
  // with 0.75.
  EXPECT_NE(text.find("        <Property name=\"Scalar List\" type=\"arraySSMO\">\n"
                      "          <Value>4</Value>\n"
                      "          <Value>5</Value>\n"
                      "        </Property>\n"
                      "        <Property name=\"Scalar to Mixture Mass Fractions\" "
                      "type=\"arrayFloat\">\n"
                      "          <Value> 2.5000000E-001</Value>\n"
                      "          <Value> 7.5000000E-001</Value>\n"
                      "        </Property>\n"
                      "        <Selection step=\"1\">\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(skipped_, 0);
}

TEST_F(BoundaryConditionsTest, EnvironmentRadiationEntry) {
  auto solution = Thermal();
  // Of the two locations, the solid itself is dropped for this radiation type and its face, number
  // 4 from zero, is written as 5.
  solution.Lbc(kConstraints, "Sky", "Simple Environment Radiation")
      .MultiText("description", {})
      .Int("Emissivity", 1)
      .Double("Emissivity Value", 0.8)
      .Double("View Factor", 1.0)
      .Int("Temperature Type", 0)
      .Double("Temperature", 3.0)
      .Distribution({})
      .At(1, 40, 0, {})
      .At(2, 40, 4, {});
  const std::string text = Block(1, 1, 1);
  EXPECT_NE(text.find(WithId("    <SERadiationList>\n"
                             "      <SERadiation uid=\"@\" uname=\"Sky\" "
                             "type=\"Simple Environment Radiation\">\n"
                             "        <Description></Description>\n"
                             "        <Property name=\"Emissivity\">\n"
                             "          <Value>1</Value>\n"
                             "        </Property>\n"
                             "        <Property name=\"Emissivity Value\">\n"
                             "          <Value> 8.0000000E-001</Value>\n"
                             "        </Property>\n"
                             "        <Property name=\"View Factor\">\n"
                             "          <Value> 1.0000000E+000</Value>\n"
                             "        </Property>\n"
                             "        <Property name=\"Temperature Type\">\n"
                             "          <Value>0</Value>\n"
                             "        </Property>\n"
                             "        <Property name=\"Temperature\">\n"
                             "          <Value> 3.0000000E+000</Value>\n"
                             "        </Property>\n"
                             "        <Selection step=\"1\">\n"
                             "          <fa>40   5</fa>\n"
                             "        </Selection>\n"
                             "      </SERadiation>\n"
                             "    </SERadiationList>\n",
                             IdOf("Sky"))),
            std::string::npos)
      << text;
}

TEST_F(BoundaryConditionsTest, FreeAndForcedConvectionWriteTheirPropertiesInOrder) {
  auto solution = Thermal();
  // Three special values in one entry: a full vector, a vector whose second component holds the
  // unset mark, and a material reference that points to nothing.
  OnElement(solution.Lbc(kConstraints, "Free", "Free Convection")
                .Vector("Normal Vector", {0.0, 0.0, 1.0})
                .Vector("Axis Orientation", {1.0, -777777.0, 0.0})
                .MaterialRef("Select Fluid", standin::EntityRef()),
            12);
  // Has a location but not one property, so the entry is written while each property it should
  // have is warned about.
  OnElement(solution.Lbc(kConstraints, "Forced", "Forced Convection"), 12);
  const std::string text = Block(1, 1, 1);
  EXPECT_EQ(skipped_, 0);
  EXPECT_NE(text.find("        <Property name=\"Normal Vector\">\n"
                      "          <Value> 0.0000000E+000    0.0000000E+000    1.0000000E+000"
                      "</Value>\n"
                      "        </Property>\n"
                      "        <Property name=\"Axis Orientation\">\n"
                      "          <Value> 1.0000000E+000   -7.7777700E+005    0.0000000E+000"
                      "</Value>\n"),
            std::string::npos)
      << text;
  // The vector component above that holds the not-set mark is written as the
  // mark, as every position of a value is, and named.
  EXPECT_NE(Log().find("Warning, Free Convection Free: property Axis Orientation holds no value "
                       "in number 2; written as the not-set mark -777777"),
            std::string::npos)
      << Log();
  // An empty material reference is written as -1, not left out and not turned into 0.
  EXPECT_NE(text.find("        <Property name=\"Select Fluid\">\n"
                      "          <Value>-1</Value>\n"
                      "        </Property>\n"),
            std::string::npos);
  // Every property the two lack is warned of, in the order of their entries.
  std::vector<std::string> missing = {"description",
                                      "Correlation",
                                      "Convect from",
                                      "Inclined Plate Characteristic Information",
                                      "Horizontal Plate Characteristic Information",
                                      "Multiplier",
                                      "Characteristic Length",
                                      "Horizontal Plate Width",
                                      "Horizontal Plate Length",
                                      "Horizontal Plate Diameter",
                                      "Horizontal Plate Area",
                                      "Horizontal Plate Perimeter",
                                      "Sphere Diameter",
                                      "Cylinder Diameter",
                                      "Cylinder Length",
                                      "Parallel Plate Channel Length",
                                      "Parallel Plate Channel Space Between Plates",
                                      "Parallel Plate Channel Normal Vector",
                                      "Fluid Material",
                                      "Fluid Temperature Type",
                                      "Fluid Temperature",
                                      "description",
                                      "Correlation",
                                      "Convect from",
                                      "Multiplier",
                                      "Characteristic Length",
                                      "Sphere Diameter",
                                      "Cylinder Diameter",
                                      "Fluid Material",
                                      "Select Fluid",
                                      "Fluid Velocity",
                                      "Fluid Temperature Type",
                                      "Fluid Temperature"};
  // The second "description" is where the forced convection's part begins. The properties set on
  // the free one, its two vectors and "Select Fluid", are not in its part, whereas "Select Fluid"
  // does appear in that of the forced one.
  EXPECT_EQ(solver_input_test::WarnedKeys(Log()), missing);
}

}  // namespace

namespace {

// A convection on element 12 whose two distribution fields have the scales 10
// and 200 and, at the element, the values 20 and 400.
standin::LbcBuilder Convection(standin::SolutionBuilder& solution, int specify,
                               int temperatureType) {
  // The two arguments decide which of the distribution fields take effect. Both fields have values
  // at the element in each test, so a missing SelectionData comes from the choice and not from
  // absent data.
  return solution.Lbc(kConstraints, "Film", "Convection")
      .MultiText("description", {})
      .Int("Specify", specify)
      .Double("Convection Coefficient", 5.0)
      .Double("Convection Parameter", 1.5)
      .Double("Exponent", 0.25)
      .Int("Environment Temperature Type", temperatureType)
      .Double("Environment Temperature", 300.0)
      .Double("Convection Distribution Field", 10.0)
      .Double("Temperature Distribution Field", 200.0)
      .Distribution({"Convection Distribution Field", "Temperature Distribution Field"})
      .At(1, 12, 0, {20.0, 400.0});
}

TEST_F(BoundaryConditionsTest, ConvectionWithBothDistributions) {
  auto solution = Thermal();
  // Specify 1 and temperature type 3 are the choices that switch on the coefficient and the
  // temperature distribution. The file has no such choices: it gets 0 and 2, and the distributions
  // follow as data.
  Convection(solution, 1, 3);
  const std::string text = Block(1, 1, 1);
  // The values over their scales are 20 / 10 and 400 / 200, both 2, so the step number alone tells
  // them apart here: 1 for the coefficient, 2 for the temperature.
  EXPECT_NE(text.find(WithId("    <ConvectionList>\n"
                             "      <Convection uid=\"@\" uname=\"Film\" type=\"Convection\">\n"
                             "        <Description></Description>\n"
                             "        <Property name=\"Specify\">\n"
                             "          <Value>0</Value>\n"
                             "        </Property>\n"
                             "        <Property name=\"Convection Coefficient\">\n"
                             "          <Value> 5.0000000E+000</Value>\n"
                             "        </Property>\n"
                             "        <Property name=\"Convection Parameter\">\n"
                             "          <Value> 1.5000000E+000</Value>\n"
                             "        </Property>\n"
                             "        <Property name=\"Exponent\">\n"
                             "          <Value> 2.5000000E-001</Value>\n"
                             "        </Property>\n"
                             "        <Property name=\"Environment Temperature Type\">\n"
                             "          <Value>2</Value>\n"
                             "        </Property>\n"
                             "        <Property name=\"Environment Temperature\">\n"
                             "          <Value> 3.0000000E+002</Value>\n"
                             "        </Property>\n"
                             // The fields' own values, which the values per
                             // element below are written over.
                             "        <Property name=\"Convection Distribution Field\">\n"
                             "          <Value> 1.0000000E+001</Value>\n"
                             "        </Property>\n"
                             "        <Property name=\"Temperature Distribution Field\">\n"
                             "          <Value> 2.0000000E+002</Value>\n"
                             "        </Property>\n"
                             "        <Selection step=\"1\">\n"
                             "          <el>12</el>\n"
                             "        </Selection>\n"
                             "        <SelectionData step=\"1\">\n"
                             "          <el>12    2.0000000E+000</el>\n"
                             "        </SelectionData>\n"
                             "        <SelectionData step=\"2\">\n"
                             "          <el>12    2.0000000E+000</el>\n"
                             "        </SelectionData>\n"
                             "      </Convection>\n"
                             "    </ConvectionList>\n",
                             IdOf("Film"))),
            std::string::npos)
      << text;
  EXPECT_EQ(skipped_, 0);
}

// The pair of choices set in the host, the pair expected in the file, and the steps of the
// distributions that go with them.
struct ConvectionCase {
  const char* name;
  int specify;
  int temperatureType;
  int specifyWritten;
  int temperatureTypeWritten;
  std::vector<std::string> steps;  // of the SelectionData elements, in order
};

class ConvectionMappingTest : public BoundaryConditionsTest,
                              public ::testing::WithParamInterface<ConvectionCase> {};

// The integer of the one-line Value after the Property line of name.
int ValueOf(const std::string& text, const std::string& name) {
  const auto at = text.find("<Property name=\"" + name + "\">\n");
  // -999 stands for a property that was not written; it lies outside the values the tests expect.
  if (at == std::string::npos) return -999;
  // 7 is the length of "<Value>". The number must follow directly, as std::stoi throws on a text
  // without one. A property with a type attribute is not found by this search.
  const auto value = text.find("<Value>", at) + 7;
  return std::stoi(text.substr(value, text.find('<', value) - value));
}

TEST_P(ConvectionMappingTest, WrittenValuesAndDistributions) {
  const ConvectionCase& c = GetParam();
  auto solution = Thermal();
  Convection(solution, c.specify, c.temperatureType);
  const std::string text = Block(1, 1, 1);
  EXPECT_EQ(ValueOf(text, "Specify"), c.specifyWritten) << text;
  EXPECT_EQ(ValueOf(text, "Environment Temperature Type"), c.temperatureTypeWritten);
  std::vector<std::string> steps;
  const std::string begin = "<SelectionData step=\"";
  // Collects the step of each SelectionData in the order of the text; an empty result means that
  // no distribution was written.
  for (auto at = text.find(begin); at != std::string::npos; at = text.find(begin, at)) {
    at += begin.size();
    steps.push_back(text.substr(at, text.find('"', at) - at));
  }
  EXPECT_EQ(steps, c.steps);
}

// Specify 0 and 1 are both written as 0, and 1 also brings the distribution of step 1; 2 becomes
// 1. The temperature types 0 to 2 are written unchanged, while 3 becomes 2 and brings the
// distribution of step 2. The last case has step 2 without step 1, so the numbers are fixed and do
// not count what is written.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConvectionMappingTest,
    ::testing::Values(ConvectionCase{"Constant", 0, 0, 0, 0, {}},
                      ConvectionCase{"DistributedCoefficient", 1, 1, 0, 1, {"1"}},
                      ConvectionCase{"ParameterAndExponent", 2, 2, 1, 2, {}},
                      ConvectionCase{"DistributedTemperature", 2, 3, 1, 2, {"2"}}),
    [](const ::testing::TestParamInfo<ConvectionCase>& info) { return info.param.name; });

TEST_F(BoundaryConditionsTest, ConvectionUnknownSpecifyIsWrittenAsZeroWithAWarning) {
  auto solution = Thermal();
  // 7 is outside the choices 0 to 2 the cases above use. The entry is still written, with a 0 that
  // can be told from a real one by the log alone.
  Convection(solution, 7, 0);
  EXPECT_EQ(ValueOf(Block(1, 1, 1), "Specify"), 0);
  EXPECT_NE(Log().find("Warning, Convection Film: Specify 7 is not known; written as 0"),
            std::string::npos)
      << Log();
}

TEST_F(BoundaryConditionsTest, ConvectionWithoutSpecifyWarnsTwice) {
  auto solution = Thermal();
  OnElement(solution.Lbc(kConstraints, "Bare", "Convection")
                .MultiText("description", {})
                .Int("Environment Temperature Type", 0),
            12);
  const std::string text = Block(1, 1, 1);
  // A property that is absent in the host is left out of the entry, unlike one with an unknown or
  // unset value, which is written as 0.
  EXPECT_EQ(text.find("\"Specify\""), std::string::npos);
  const std::vector<std::string> warned = solver_input_test::WarnedKeys(Log());
  // Two warnings name the same key, so a change that drops one of them shows up here. The LBC
  // still does not count as skipped.
  EXPECT_EQ(std::count(warned.begin(), warned.end(), "Specify"), 2);
  EXPECT_EQ(skipped_, 0);
}

}  // namespace

namespace {

// One mapping card with the file it goes to and the entry it must give. Mode 1 is the solver input
// file and mode 2 the mapping data file.
struct MappingCase {
  const char* name;
  const char* card;
  int mode;
  int solutionCode;
  // Adds the card's own properties and locations to an LBC that already has its name and
  // description.
  std::function<void(standin::LbcBuilder&)> build;
  const char* body;  // the entry's lines after its Description
};

class MappingEntryTest : public BoundaryConditionsTest,
                         public ::testing::WithParamInterface<MappingCase> {};

TEST_P(MappingEntryTest, EntryInTheMappingList) {
  const MappingCase& c = GetParam();
  auto solution = Thermal();
  auto lbc = solution.Lbc(kConstraints, "Zone", c.card).MultiText("description", {"z"});
  // The builder is passed by reference and changes the LBC in the host, so there is nothing to
  // take back.
  c.build(lbc);
  const std::string text = Block(c.mode, 1, c.solutionCode);
  // The match runs from the opening of the list to its end, so the body has to be complete: an
  // extra property, an extra selection or a second entry makes it fail.
  EXPECT_NE(text.find(WithId("    <MappingList>\n"
                             "      <Mapping uid=\"@\" uname=\"Zone\" type=\"" +
                                 std::string(c.card) +
                                 "\">\n"
                                 "        <Description>z</Description>\n" +
                                 c.body +
                                 "      </Mapping>\n"
                                 "    </MappingList>\n",
                             IdOf("Zone"))),
            std::string::npos)
      << text;
  EXPECT_EQ(skipped_, 0);
}

// Locations on element 12 in target set 1 and on node 3 in target set 2.
void TwoSets(standin::LbcBuilder& lbc) {
  // The two sets hold different sorts of location, so a swap of the sets would show in the text
  // and not just in the step numbers.
  lbc.Distribution({}).At(1, 12, 0, {}, 1).At(0, 3, 0, {}, 2);
}

const char* const kTwoSelections =
    "        <Selection step=\"1\">\n"
    "          <el>12</el>\n"
    "        </Selection>\n"
    "        <Selection step=\"2\">\n"
    "          <no>3</no>\n"
    "        </Selection>\n";

// Also expected for a card built with two sets: "Exclude Elements" writes the first and ignores
// the second.
const char* const kOneSelection =
    "        <Selection step=\"1\">\n"
    "          <el>12</el>\n"
    "        </Selection>\n";

// A layered zone as written wherever layers apply. In an axisymmetric solution the same LBC gives
// the selection alone.
const char* const kLayeredZone =
    "        <Property name=\"Specify Layer\">\n"
    "          <Value>1</Value>\n"
    "        </Property>\n"
    "        <Property name=\"Layer Number\">\n"
    "          <Value>3</Value>\n"
    "        </Property>\n"
    "        <Selection step=\"1\">\n"
    "          <el>12</el>\n"
    "        </Selection>\n";

// The same association is written alike into both files.
void Association(standin::LbcBuilder& lbc) {
  // The zone is named by its text and not by an id, and the name carries characters that need
  // escaping.
  lbc.Text("Thermal Zone", "Zone <A> & B");
  TwoSets(lbc);
}

// '<' and '&' are escaped and '>' is kept, as in other texts of the file. Both target sets follow
// the name, each under its own step.
const char* const kAssociation =
    "        <Property name=\"Thermal Zone\">\n"
    "          <Value>Zone &lt;A> &amp; B</Value>\n"
    "        </Property>\n"
    "        <Selection step=\"1\">\n"
    "          <el>12</el>\n"
    "        </Selection>\n"
    "        <Selection step=\"2\">\n"
    "          <no>3</no>\n"
    "        </Selection>\n";

void LayeredZone(standin::LbcBuilder& lbc) {
  // Layer 3 is set in the host in each case that uses this, so an entry without it is the work of
  // the solution code.
  lbc.Int("Specify Layer", 1).Int("Layer Number", 3).Distribution({}).At(1, 12, 0, {});
}

// The same build function is used with several modes and solution codes to show what each of them
// changes. The layered zone is alike in both files and loses its layer with code 8; the
// association is alike in both files as well. The gtest name of a case comes from its first field,
// so that field must be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, MappingEntryTest,
    ::testing::Values(
        MappingCase{"ThermalZoneLayered", "Thermal Zone", 1, 1, LayeredZone, kLayeredZone},
        MappingCase{"ThermalZoneAxisymmetric", "Thermal Zone", 1, 8, LayeredZone, kOneSelection},
        MappingCase{"ThermalZoneInTheMappingFile", "Thermal Zone", 2, 1, LayeredZone, kLayeredZone},
        MappingCase{"TransverseGradientPair", "Transverse Gradient Pair", 1, 1,
                    [](standin::LbcBuilder& lbc) {
                      // The thickness properties stand ahead of the two selections, which follow
                      // as they do for the cards without properties.
                      lbc.Int("Thickness Option", 1).Double("Thickness Value", 0.002);
                      TwoSets(lbc);
                    },
                    "        <Property name=\"Thickness Option\">\n"
                    "          <Value>1</Value>\n"
                    "        </Property>\n"
                    "        <Property name=\"Thickness Value\">\n"
                    "          <Value> 2.0000000E-003</Value>\n"
                    "        </Property>\n"
                    "        <Selection step=\"1\">\n"
                    "          <el>12</el>\n"
                    "        </Selection>\n"
                    "        <Selection step=\"2\">\n"
                    "          <no>3</no>\n"
                    "        </Selection>\n"},
        MappingCase{"ExcludeElements", "Exclude Elements", 1, 1,
                    [](standin::LbcBuilder& lbc) { TwoSets(lbc); }, kOneSelection},
        MappingCase{"FlowZone", "Flow Zone", 1, 3,
                    [](standin::LbcBuilder& lbc) { lbc.Distribution({}).At(1, 12, 0, {}); },
                    kOneSelection},
        MappingCase{"FlowMappingTargetSet", "Flow Mapping Target Set", 1, 10,
                    [](standin::LbcBuilder& lbc) { TwoSets(lbc); }, kTwoSelections},
        MappingCase{"TransverseGradientTargetSet", "Transverse Gradient Target Set", 2, 10,
                    [](standin::LbcBuilder& lbc) { TwoSets(lbc); }, kTwoSelections},
        MappingCase{"AssociationInTheInputFile", "Association to Thermal Zone", 1, 10, Association,
                    kAssociation},
        MappingCase{"AssociationInTheMappingFile", "Association to Thermal Zone", 2, 10,
                    Association, kAssociation},
        MappingCase{"AssociationToFlowZone", "Association to Flow Zone", 1, 10,
                    [](standin::LbcBuilder& lbc) {
                      lbc.Text("Flow Zone", "Duct");
                      TwoSets(lbc);
                    },
                    "        <Property name=\"Flow Zone\">\n"
                    "          <Value>Duct</Value>\n"
                    "        </Property>\n"
                    "        <Selection step=\"1\">\n"
                    "          <el>12</el>\n"
                    "        </Selection>\n"
                    "        <Selection step=\"2\">\n"
                    "          <no>3</no>\n"
                    "        </Selection>\n"}),
    [](const ::testing::TestParamInfo<MappingCase>& info) { return info.param.name; });

}  // namespace

// The numbers each card's entry writes, by value type, as the model check reads
// them: every number property of the entry table, and nothing written by code
// of its own or as an integer.
TEST(WrittenLbcValuesTest, ListsTheNumbersOfTheCardsEntry) {
  using BrennVorn::WrittenLbcValues;
  // Gives the value type listed for a property of the card, or 0 if the card's list does not have
  // the name. The name is a std::string, so the comparison goes by the characters and not by the
  // address.
  auto typeOf = [](const char* card, const std::string& name) -> int {
    for (const auto& value : WrittenLbcValues(card)) {
      if (name == value.name) return value.type;
    }
    return 0;
  };
  // A card, one of its properties, and the type expected in the list.
  struct Case {
    const char* card;
    const char* name;
    int type;  // 0: not listed
  };
  // "Type Option" and "Per Element" are not listed because they are choices and not measured
  // numbers. The same property name can have different types on different cards: "Thermal
  // Conductivity" is a vector or table on the orthotropic override and a double or table on the
  // plain one.
  const Case cases[] = {
      {"Across Gap Convection Coupling", "Outer Sphere Diameter", BrennVorn::kLbcDouble},
      {"Across Gap Convection Coupling", "Length Horizontal", BrennVorn::kLbcDouble},
      {"Across Gap Convection Coupling", "Convecting Plate Normal Vector", BrennVorn::kLbcVector},
      {"Across Gap Convection Coupling", "Type Option", 0},
      {"Override Thermal Orthotropic Conductivity", "Thermal Conductivity",
       BrennVorn::kLbcVectorOrTable},
      {"Override Thermal Conductivity", "Thermal Conductivity", BrennVorn::kLbcDoubleOrTable},
      {"Override Thermal Emissivity", "Emissivity", BrennVorn::kLbcDoubleOrTable},
      {"Heat Load", "Heat Load", BrennVorn::kLbcDoubleOrTable},
      {"Heat Load", "Per Element", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.type, typeOf(c.card, c.name)) << c.card << ": " << c.name;
  // An unknown card gives an empty list, so a caller can loop over the result without asking first
  // whether the card is known.
  EXPECT_TRUE(WrittenLbcValues("No Such Card").empty());
}
