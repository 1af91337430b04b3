// The modeling-object lists: selection by solution, items, and the kinds whose
// content follows rules, read back from the XML.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/core/Exception.h"
#include "solver_input/ssmo/ScxModelingObjectWriter.h"
#include "tests/solver_input/ssmo/SsmoFixture.h"

namespace BrennVorn {
namespace {

using namespace ssmo_test;

// Lists writes all lists of a solution pair; List picks one by name and reads it back;
// ItemProperties goes on to the names in its only item. The model loads on the first call, so a
// test adds its objects before it, and later calls with other codes write from the same model.
class ScxModelingObjectWriterTest : public SsmoTest {
 protected:
  // The vector keeps the order in which the lists are written; it is empty for a pair that takes
  // none.
  std::vector<Brenn::XmlElement> Lists(int solverCode, int solutionCode) {
    if (!model_) Load();
    return ScxModelingObjectWriter(*model_).Write(solverCode, solutionCode);
  }
  // The list element listName of the pair, read back; fails when it is not written.
  std::unique_ptr<XmlNode> List(const std::string& listName, int solverCode, int solutionCode) {
    // All lists of the pair are written even though one is wanted, so a value that cannot be read
    // in another listed kind ends this call too.
    for (const Brenn::XmlElement& list : Lists(solverCode, solutionCode))
      if (list.Name() == listName) return Parse(list);
    ADD_FAILURE() << listName << " not written for " << solverCode << "/" << solutionCode;
    // A function with a return value cannot use ASSERT, so the failure is recorded and an empty
    // node, not null, lets the caller go on to its own checks.
    return std::make_unique<XmlNode>();
  }
  // The names of the properties of the only item of listName.
  std::vector<std::string> ItemProperties(const std::string& listName, int solverCode,
                                          int solutionCode) {
    auto list = List(listName, solverCode, solutionCode);
    if (list->children.size() != 1) {
      ADD_FAILURE() << listName << " holds " << list->children.size() << " items";
      return {};
    }
    return list->children[0]->PropertyNames();
  }
};

std::vector<std::string> Names(const std::vector<Brenn::XmlElement>& lists) {
  std::vector<std::string> names;
  for (const Brenn::XmlElement& list : lists) names.push_back(list.Name());
  return names;
}

TEST_F(ScxModelingObjectWriterTest, SteadyThermalWithoutObjectsWritesFourEmptyLists) {
  std::string text;
  // Joining the texts checks in one comparison which lists are written, their order and that an
  // empty list still has both tags.
  for (const Brenn::XmlElement& list : Lists(1, 1)) text += Text(list);
  EXPECT_EQ(
      "<AdvancedParameterList>\n</AdvancedParameterList>\n"
      "<GenericEntityList>\n</GenericEntityList>\n"
      "<LayerList>\n</LayerList>\n"
      "<ThermostatList>\n</ThermostatList>\n",
      text);
}

TEST_F(ScxModelingObjectWriterTest, PairsOutsideTheTableWriteNoList) {
  // A thermostat is present, so the lack of a ThermostatList comes from the codes; with 1/1 it
  // would be written.
  sim_.Ssmo(1, "T", "Thermostat");
  for (auto pair : {std::pair{1, 10}, {1, 11}, {2, 10}, {3, 10}, {0, 0}, {1, 0}, {3, 1}})
    EXPECT_TRUE(Lists(pair.first, pair.second).empty()) << pair.first << "/" << pair.second;
}

TEST_F(ScxModelingObjectWriterTest, CompleteSolutionWritesEveryListInOrder) {
  // With no objects, the lists depend on the codes alone: 20 for 1/7. They run alphabetically but
  // for FanSpeedControllerList, which stands second.
  EXPECT_EQ((std::vector<std::string>{"AblationList",
                                      "FanSpeedControllerList",
                                      "ActiveHeaterControllerList",
                                      "AdvancedParameterList",
                                      "ArticulationJointList",
                                      "ConvectionPropertyList",
                                      "DuctHeadLossList",
                                      "ExternalConditionsList",
                                      "GenericEntityList",
                                      "HeadLossList",
                                      "HeterogeneousGasLiquidMixtureList",
                                      "HomogeneousGasMixtureList",
                                      "LayerList",
                                      "MonteCarloSettingsList",
                                      "NonNewtonianFluidList",
                                      "OrbitList",
                                      "OrbitalTrackerList",
                                      "ScalarList",
                                      "ThermostatList",
                                      "TracerFluidList"}),
            Names(Lists(1, 7)));
  // The pair 2/1 takes 11 of those 20, in the same relative order.
  EXPECT_EQ((std::vector<std::string>{
                "AblationList", "ActiveHeaterControllerList", "AdvancedParameterList",
                "ArticulationJointList", "DuctHeadLossList", "GenericEntityList", "LayerList",
                "MonteCarloSettingsList", "OrbitList", "OrbitalTrackerList", "ThermostatList"}),
            Names(Lists(2, 1)));
}

TEST_F(ScxModelingObjectWriterTest, ItemsFollowTheManagerWithIdNameAndDescription) {
  auto sensor = fem_.Group(3, "sensor");
  // Label 2 is added before label 1, while the items come out by label.
  sim_.Ssmo(2, "Hot & Cold", "Thermostat")
      .MultiText("description", {"main"})
      .GroupRef("Sensor", sensor)
      .Double("Cut-in Temperature", 280.0)
      .Double("Cut-off Temperature", 300.0);
  sim_.Ssmo(1, "Spare", "Thermostat").GroupRef("Sensor", sensor);
  // The lower-case type name does not match "Thermostat", so this object gives no item and no
  // warnings, though it lacks all the properties.
  sim_.Ssmo(4, "Lower case", "thermostat");
  Load();
  std::string thermostats;
  for (const Brenn::XmlElement& list : Lists(1, 1))
    if (list.Name() == "ThermostatList") thermostats = Text(list);
  // The sensor is written as the label of its group, 3. A positive double has a blank in the place
  // of the sign; an integer has none.
  EXPECT_EQ(
      "<ThermostatList>\n"
      "  <Thermostat uid=\"1\" uname=\"Spare\">\n"
      "    <Property name=\"Sensor\">\n"
      "      <Value>3</Value>\n"
      "    </Property>\n"
      "  </Thermostat>\n"
      "  <Thermostat uid=\"2\" uname=\"Hot &amp; Cold\">\n"
      "    <Description>main</Description>\n"
      "    <Property name=\"Sensor\">\n"
      "      <Value>3</Value>\n"
      "    </Property>\n"
      "    <Property name=\"Cut-in Temperature\">\n"
      "      <Value> 2.8000000E+002</Value>\n"
      "    </Property>\n"
      "    <Property name=\"Cut-off Temperature\">\n"
      "      <Value> 3.0000000E+002</Value>\n"
      "    </Property>\n"
      "  </Thermostat>\n"
      "</ThermostatList>\n",
      thermostats);
  // The spare lacks its description and temperatures: each is reported once.
  EXPECT_EQ(
      "Vorn Thermal/Flow exporter: Warning, property description not found\n"
      "Vorn Thermal/Flow exporter: Warning, property Cut-in Temperature not found\n"
      "Vorn Thermal/Flow exporter: Warning, property Cut-off Temperature not found\n",
      Log());
}

TEST_F(ScxModelingObjectWriterTest, GetterFailureEndsTheWriting) {
  // A missing property is logged and passed over, but a value of the wrong kind, here a text where
  // a group is expected, throws, and no lists are returned.
  sim_.Ssmo(1, "T", "Thermostat").Text("Sensor", "left wall");
  EXPECT_THROW(Lists(1, 1), Exception);
}

TEST_F(ScxModelingObjectWriterTest, CondensationParameterKeepsItsCardOnlyInTheAdvancedForm) {
  // The upper-case name loses its card with 1/3 and keeps it with 1/4; the lower-case one keeps it
  // in both, so the name is matched with its case.
  sim_.Ssmo(1, "Condense", "Advanced Parameters")
      .Text("Parameter Name", "TURN_ON_CONDENSATION")
      .Text("Parameter Card", "COND 1");
  sim_.Ssmo(2, "Lower", "Advanced Parameters")
      .Text("Parameter Name", "turn_on_condensation")
      .Text("Parameter Card", "COND 2");
  struct Case {
    int solution;
    bool firstHasCard;
  };
  for (const Case& c : {Case{3, false}, Case{4, true}}) {
    auto list = List("AdvancedParameterList", 1, c.solution);
    ASSERT_EQ(2u, list->children.size());
    EXPECT_EQ(c.firstHasCard, list->children[0]->Property("Parameter Card") != nullptr);
    EXPECT_NE(nullptr, list->children[1]->Property("Parameter Card"));
  }
}

TEST_F(ScxModelingObjectWriterTest, BasicJointLeavesOutAJointDrivenByAnOrbitalTracker) {
  // The tracker goes to another list, so the joint list holds Base, Arm and Wrist at index 0, 1
  // and 2. Arm names the tracker, Wrist names a joint.
  auto tracker = sim_.Ssmo(1, "Tracker", "Orbital Tracker");
  auto other = sim_.Ssmo(2, "Base", "Articulation Joint");
  sim_.Ssmo(3, "Arm", "Articulation Joint").SsmoRef("Select Joint", tracker);
  sim_.Ssmo(4, "Wrist", "Articulation Joint").SsmoRef("Select Joint", other);
  auto basic = List("ArticulationJointList", 1, 6);
  ASSERT_EQ(3u, basic->children.size());
  // The joint itself stays in the list and loses just the reference. Wrist keeps its own, so the
  // type of the named object decides.
  EXPECT_EQ(nullptr, basic->children[1]->Property("Select Joint"));
  ASSERT_NE(nullptr, basic->children[2]->Property("Select Joint"));
  EXPECT_EQ("Articulation Joint", basic->children[2]->Property("Select Joint")->Attr("type"));
  // With 1/7 the reference is written, with the type of the named object as an attribute and its
  // label, 1, as the value.
  auto advanced = List("ArticulationJointList", 1, 7);
  const XmlNode* joint = advanced->children[1]->Property("Select Joint");
  ASSERT_NE(nullptr, joint);
  EXPECT_EQ("Orbital Tracker", joint->Attr("type"));
  EXPECT_EQ("1", Trimmed(joint->First("Value")->text));
}

TEST_F(ScxModelingObjectWriterTest, HumidityOfExternalConditionsOnlyInTheAdvancedForm) {
  sim_.Ssmo(1, "Outside", "External Conditions")
      .Int("Temperature Option", 0)
      .Double("Temperature Value", 293.0)
      .Int("Humidity", 1)
      .Double("Relative Humidity", 0.5)
      .Double("Water Vapor to Dry Air Mass Ratio", 0.01)
      .Int("Turbulence Characteristics Options", 0);
  // The humidity option and both of its numbers are dropped together under 1/3, while the
  // properties around them stay.
  const std::vector<std::string> basic = {"Temperature Option", "Temperature Value",
                                          "Turbulence Characteristics Options"};
  EXPECT_EQ(basic, ItemProperties("ExternalConditionsList", 1, 3));
  const std::vector<std::string> advanced = {"Temperature Option",
                                             "Temperature Value",
                                             "Humidity",
                                             "Relative Humidity",
                                             "Water Vapor to Dry Air Mass Ratio",
                                             "Turbulence Characteristics Options"};
  // The same object, written again with 1/6, gives all six properties, so the difference comes
  // from the solution code alone.
  EXPECT_EQ(advanced, ItemProperties("ExternalConditionsList", 1, 6));
}

TEST_F(ScxModelingObjectWriterTest, LayerOfOrthotropicMaterialGetsItsOrientation) {
  // The axes are turned, x along (0, 0, 1) and y along (1, 0, 0), so the six numbers expected
  // below, x first, show that the directions come from this csys.
  auto cs = fem_.Csys(7, standin::CsysType::Rectangular, {0, 0, 0}, {0, 0, 1}, {1, 0, 0});
  auto ortho = fem_.Material(1, "Carbon", "OrthotropicMaterial");
  auto iso = fem_.Material(2, "Steel", "IsotropicMaterial");
  sim_.Ssmo(1, "Skin", "Layer")
      .MaterialRef("Material", ortho)
      .CsysRef("material orientation", cs)
      .Double("Thickness", 0.002);
  // This layer names the same csys; its isotropic material is what keeps the orientation out, and
  // no warning or error takes its place in the item.
  sim_.Ssmo(2, "Core", "Layer")
      .MaterialRef("Material", iso)
      .CsysRef("material orientation", cs)
      .Double("Thickness", 0.01);
  auto list = List("LayerList", 1, 1);
  ASSERT_EQ(2u, list->children.size());
  EXPECT_EQ((std::vector<std::string>{"Material", "Material Orientation", "Thickness"}),
            list->children[0]->PropertyNames());
  EXPECT_EQ(
      "0.0000000E+000    0.0000000E+000    1.0000000E+000    1.0000000E+000    "
      "0.0000000E+000    0.0000000E+000",
      Trimmed(list->children[0]->Property("Material Orientation")->First("Value")->text));
  EXPECT_EQ((std::vector<std::string>{"Material", "Thickness"}),
            list->children[1]->PropertyNames());
}

TEST_F(ScxModelingObjectWriterTest, ViscositiesAreScaledToTheSolverPressureUnit) {
  // 2.0 is written as 0.002, a factor of 1/1000. The unset 5.0 becomes 0, not 0.005, so the unset
  // state is respected in the scaling as well.
  sim_.Ssmo(1, "Paste", "Non-Newtonian Fluid")
      .Double("Consistency Index", 2.0)
      .Double("Plastic Viscosity", 5.0)
      .Unset();
  auto list = List("NonNewtonianFluidList", 1, 4);
  ASSERT_EQ(1u, list->children.size());
  const XmlNode& fluid = *list->children[0];
  ASSERT_NE(nullptr, fluid.Property("Consistency Index"));
  EXPECT_EQ("2.0000000E-003", Trimmed(fluid.Property("Consistency Index")->First("Value")->text));
  ASSERT_NE(nullptr, fluid.Property("Plastic Viscosity"));
  EXPECT_EQ("0.0000000E+000", Trimmed(fluid.Property("Plastic Viscosity")->First("Value")->text));
}

TEST_F(ScxModelingObjectWriterTest, OrbitWritesDatesTimesAndAngleLists) {
  // Both dates are built with year, month and day, but the local time is written with its four
  // time parts, while the GMT date gets all seven.
  sim_.Ssmo(1, "LEO", "Orbit")
      .Int("Planet", 1)
      .DateTime("Earth Beta GMT Date", 2024, 3, 21, 12, 30, 15, 250)
      .DateTime("Earth Classical Local Time", 2024, 3, 21, 6, 0, 0, 0)
      .DoubleArray("Earth Angular Positions from Start Angle List", {0.0, 0.5});
  auto list = List("OrbitList", 2, 1);
  ASSERT_EQ(1u, list->children.size());
  const XmlNode& orbit = *list->children[0];
  EXPECT_EQ((std::vector<std::string>{"Planet", "Earth Beta GMT Date", "Earth Classical Local Time",
                                      "Earth Angular Positions from Start Angle List"}),
            orbit.PropertyNames());
  EXPECT_EQ(
      (std::vector<std::string>{"Year", "Month", "Day", "Hour", "Minute", "Second", "MilliSecond"}),
      orbit.Property("Earth Beta GMT Date")->ChildNames());
  EXPECT_EQ((std::vector<std::string>{"Hour", "Minute", "Second", "MilliSecond"}),
            orbit.Property("Earth Classical Local Time")->ChildNames());
  const XmlNode* angles = orbit.Property("Earth Angular Positions from Start Angle List");
  EXPECT_EQ("arrayFloat", angles->Attr("type"));
  ASSERT_EQ(2u, angles->children.size());
  // The angle is held in radians: 0.5 x 180 / pi = 28.64789. The first entry, 0, would look the
  // same in either unit.
  EXPECT_EQ("2.8647890E+001", Trimmed(angles->children[1]->text));
  // The other 166 properties and the description are missing, each reported once.
  EXPECT_EQ(167, solver_input_test::Warnings(Log()));
}

}  // namespace
}  // namespace BrennVorn
