// The simulation-object entries of the SimulationObjects block: what each kind
// does beyond writing its properties in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Trel/Caeapi/Lbc.h"
#include "brenn_api/lbc/manager/LbcRegistry.h"
#include "foundation/services/MessageList.h"
#include "solver_input/bc/ScxBoundaryConditionsWriter.h"
#include "tests/solver_input/core/WriterFixture.h"

namespace {

using BrennVorn::ScxBoundaryConditionsWriter;
using Trel::Caeapi::kSimulationObjects;

// Fixture shared by the tests of this file. A test describes its objects with Object(), calls
// Objects() once to run the writer, and then checks the returned text together with skipped_ and
// the property names that NotFound() reads from the log. Objects() has to come before either of
// those checks, since it is the call that fills them.
class ObjectEntriesTest : public solver_input_test::WriterTest {
 protected:
  void SetUp() override {
    // The registry and the message list are reached through static calls, so their state is not
    // tied to one fixture. They are reset here and again in TearDown, so that entries of one test
    // cannot reach the next.
    BrennVorn::LbcRegistry::Release();
    MessageList::Get().Clear();
    auto nodes = fem_.Nodes();
    // Eight nodes cover the corners of both elements below: shell element 12 uses 1 to 4 and solid
    // element 40 uses 1 to 8. The tests refer to these ids and not to the shape of the mesh.
    for (int id = 1; id <= 8; ++id) nodes.Node(id, id, 0.0, 0.0);
    fem_.MeshCollector("Shell", "Shell")
        .ElementCollector("plates", "Shell")
        .Type("CQUAD4TNS")
        .Element(12, {1, 2, 3, 4});
    fem_.MeshCollector("Solid", "Solid")
        .ElementCollector("bricks", "Solid")
        .Type("CHEXA8SOL")
        .Element(40, {1, 2, 3, 4, 5, 6, 7, 8});
    solution_ = std::make_unique<standin::SolutionBuilder>(Solution());
  }
  void TearDown() override {
    BrennVorn::LbcRegistry::Release();
    MessageList::Get().Clear();
    // An override replaces the base version, so the base cleanup runs only because it is called
    // here, after the local resets.
    WriterTest::TearDown();
  }

  // A simulation object with a description and nothing else.
  standin::LbcBuilder Object(const std::string& card, const std::string& name = "Object") {
    // The card selects the kind of entry and the name appears as uname in the output. Note that
    // Lbc() takes the name before the card, the reverse of this helper's own parameters. The empty
    // description is what gives the empty Description element that the fluid domain test expects.
    return solution_->Lbc(kSimulationObjects, name, card).MultiText("description", {});
  }

  // The SimulationObjects block at indent 2; skipped_ receives the count.
  std::string Objects(int solverCode, int solutionCode) {
    ScxBoundaryConditionsWriter writer(Model());
    std::ostringstream os;
    skipped_ = writer.Write(os, 2, 3, solverCode, solutionCode, *Model().GetSolution());
    return os.str();
  }

  // The properties asked for in vain, in order, from the host log.
  std::vector<std::string> NotFound() {
    // A line such as "Vorn Thermal/Flow exporter: Warning, property Planet not found" yields
    // "Planet". Only the prefix is compared; the suffix is cut off by its length, so a line with
    // this prefix must also end with the suffix.
    std::vector<std::string> names;
    std::istringstream lines(Log());
    const std::string prefix = "Vorn Thermal/Flow exporter: Warning, property ";
    const std::string suffix = " not found";
    for (std::string line; std::getline(lines, line);) {
      // Other messages in the log are passed over, so the result holds missing properties alone,
      // with repeats kept and in the order they were logged.
      if (line.compare(0, prefix.size(), prefix) != 0) continue;
      names.push_back(line.substr(prefix.size(), line.size() - prefix.size() - suffix.size()));
    }
    return names;
  }

  std::unique_ptr<standin::SolutionBuilder> solution_;
  // Starts at -1, a value no test expects, so a check for 0 cannot pass unless Objects() has run.
  int skipped_ = -1;
};

// A test of one row of a table of cases, each on a fresh host.
template <class Case>
class CaseTest : public ObjectEntriesTest, public ::testing::WithParamInterface<Case> {};

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Builds the text of an untyped integer property for a search in the output. The first line has no
// indent, while the later ones carry the 10 and 8 spaces of a property directly inside an entry,
// so a property at another depth does not match. Neither does one whose tag has a type attribute.
std::string IntProperty(const std::string& name, int value) {
  return "<Property name=\"" + name + "\">\n          <Value>" + std::to_string(value) +
         "</Value>\n        </Property>\n";
}

// The plain solver has no Monte Carlo radiation: a request for it is written
// as method 0 without settings; advanced and kwb solutions keep the values.
struct FallbackCase {
  int solverCode;
  int solutionCode;
  // The Calculation Method expected in the output; the object itself always asks for 2.
  int method;
  // The expected Monte Carlo Settings: 5 when the object's value is kept, -1 when the fallback
  // replaces it.
  int settings;
};
using RadiationFallbackTest = CaseTest<FallbackCase>;

TEST_P(RadiationFallbackTest, EnclosureRadiationMethodFallsBackOnlyForThePlainSolver) {
  const FallbackCase& c = GetParam();
  // Method 2 and settings 5 differ from the fallback's 0 and -1, so the output shows which path
  // was taken. The target is element 12, expected as an el entry in the selection of step 1.
  Object("Enclosure Radiation")
      .Int("Calculation Method", 2)
      .Int("Monte Carlo Settings", 5)
      .Distribution({})
      .At(1, 12, 0, {});
  const std::string text = Objects(c.solverCode, c.solutionCode);
  EXPECT_TRUE(Has(text, IntProperty("Calculation Method", c.method))) << text;
  EXPECT_TRUE(Has(text, IntProperty("Monte Carlo Settings", c.settings))) << text;
  EXPECT_TRUE(Has(text, "<Selection step=\"1\">\n          <el>12</el>")) << text;
  EXPECT_EQ(skipped_, 0);
}

// Solver code 1 appears with both outcomes: solutions 1 and 8 fall back, solution 2 keeps the
// values. The choice therefore depends on the pair of codes and not on the solver code alone.
INSTANTIATE_TEST_SUITE_P(Cases, RadiationFallbackTest,
                         ::testing::Values(FallbackCase{1, 1, 0, -1}, FallbackCase{1, 8, 0, -1},
                                           FallbackCase{1, 2, 2, 5}, FallbackCase{3, 5, 2, 5}));

TEST_F(ObjectEntriesTest, AllRadiationIsWrittenWithoutMeshAndWithoutSelection) {
  // The object has neither mesh nor targets, yet it must be written, not counted as skipped, and
  // must leave no message. Its element is named Radiation, while the type attribute keeps the full
  // card name.
  Object("All Radiation", "Everything").Int("Calculation Method", 1).Meshed(false, false);
  const std::string text = Objects(1, 2);
  EXPECT_TRUE(Has(text, "<Radiation uid=\"")) << text;
  EXPECT_TRUE(Has(text, "uname=\"Everything\" type=\"All Radiation\">")) << text;
  EXPECT_FALSE(Has(text, "Selection")) << text;
  EXPECT_EQ(skipped_, 0);
  EXPECT_TRUE(MessageList::Get().Texts().empty());
}

// The rows a solar heating writes show in the properties it asks for.
struct SolarCase {
  const char* card;
  int solutionCode;
  // Number of properties the entry asks for, counted through the warnings that they are missing.
  std::size_t rows;
  const char* type;
  // Selects the expected first and last property: the Planet group, or the Earth group.
  bool space;
  // True for the cards that cover all elements, which write no selection and ask for one more
  // property.
  bool all;
};
using SolarHeatingTest = CaseTest<SolarCase>;

TEST_P(SolarHeatingTest, RowsFollowTheCard) {
  const SolarCase& c = GetParam();
  // No property is set apart from the description, so the requests for the entry's own rows end up
  // in the log, and NotFound() gives those rows in order.
  Object(c.card).Distribution({}).At(1, 12, 0, {});
  const std::string text = Objects(1, c.solutionCode);
  const std::vector<std::string> rows = NotFound();
  // This must be an ASSERT: front() and back() below are undefined on an empty vector, and a fatal
  // failure leaves the test before they run.
  ASSERT_EQ(rows.size(), c.rows);
  EXPECT_EQ(rows.front(), c.space ? "Planet" : "Earth Orientation Method");
  EXPECT_EQ(rows.back(),
            c.space ? "Other Ground Surface Reflectance" : "Earth Ground Surface Reflectance");
  // This one property explains the difference of one row between the paired cards: 60 against 59
  // for the Space cards, 35 against 34 for the others.
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "Include Faces of Solid Elements"), c.all ? 1 : 0);
  EXPECT_TRUE(Has(text, std::string("type=\"") + c.type + "\">")) << text;
  // The object has a target in all cases, so a missing selection comes from the card and not from
  // a lack of entities.
  EXPECT_EQ(Has(text, "<Selection step=\"1\">"), !c.all) << text;
  EXPECT_EQ(skipped_, 0);
}

// The Space cards are expected to lose that word in the type attribute, so both variants of a card
// share one type and differ in their rows.
INSTANTIATE_TEST_SUITE_P(
    Cases, SolarHeatingTest,
    ::testing::Values(SolarCase{"All Elements Solar Heating Space", 7, 60,
                                "All Elements Solar Heating", true, true},
                      SolarCase{"Selected Elements Solar Heating Space", 7, 59,
                                "Selected Elements Solar Heating", true, false},
                      SolarCase{"All Elements Solar Heating", 2, 35, "All Elements Solar Heating",
                                false, true},
                      SolarCase{"Selected Elements Solar Heating", 2, 34,
                                "Selected Elements Solar Heating", false, false}));

TEST_F(ObjectEntriesTest, RadiativeHeatingSelectionsAndFluxDistribution) {
  // The last argument of At() is the number of the target set. Four sets are filled, so four
  // selections are expected and a fifth must not appear.
  Object("Selected Elements Radiative Heating", "Lamp")
      .Int("distributionType", 18)
      .Int("Heat Load Type", 2)
      .Double("Flux Value", 2.0)
      .Distribution({"Flux Value"})
      .At(1, 12, 0, {6.0}, 1)
      .At(0, 3, 0, {6.0}, 2)
      .At(0, 4, 0, {6.0}, 3)
      .At(0, 5, 0, {6.0}, 4);
  const std::string text = Objects(1, 2);
  for (const char* step : {"1", "2", "3", "4"}) {
    EXPECT_TRUE(Has(text, std::string("<Selection step=\"") + step + "\">")) << step;
  }
  EXPECT_FALSE(Has(text, "<Selection step=\"5\">"));
  // The distributed value is divided by the property's own value: 6.0 / 2.0 gives 3.0. Node 3
  // belongs to set 2 but is listed in the data of step 1, because the distribution is gathered
  // over the sets. The expected text stops after node 3 and leaves open what follows.
  EXPECT_TRUE(Has(text,
                  "<SelectionData step=\"1\">\n          <el>12    3.0000000E+000</el>\n"
                  "          <no>3    3.0000000E+000</no>\n"))
      << text;
}

// The plain solver is not told of a joint that is an orbital tracker; solutions
// that articulate in orbit always are.
struct JointCase {
  int solverCode;
  int solutionCode;
  const char* jointType;  // null: no modeling object
  // Serves both as the id of the modeling object, if one is made, and as the value of the Joint
  // property.
  int joint;
  const char* written;  // null: no joint
};
using ArticulationTest = CaseTest<JointCase>;

TEST_P(ArticulationTest, JointFollowsTheSolutionAndTheJointsType) {
  const JointCase& c = GetParam();
  // Without this object the id in the Joint property refers to nothing, and the plain number is
  // expected instead of a typed property.
  if (c.jointType != nullptr) sim_.Ssmo(c.joint, "Joint 1", c.jointType);
  Object("Articulation").Int("Joint", c.joint).Distribution({}).At(1, 12, 0, {});
  const std::string text = Objects(c.solverCode, c.solutionCode);
  // The articulation itself is written in all cases, including the one that leaves out its joint.
  EXPECT_TRUE(Has(text, "<Articulation uid=\"")) << text;
  if (c.written == nullptr) {
    // The quotes on both sides matter: they match the property name alone, and not the longer
    // strings "Joint 1" or "Articulation Joint".
    EXPECT_FALSE(Has(text, "\"Joint\"")) << text;
  } else {
    EXPECT_TRUE(Has(text, c.written)) << text;
  }
}

// The first three rows use the same tracker and differ only in the codes. The fourth repeats the
// codes of the first with another joint type, which shows that both the codes and the type decide.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArticulationTest,
    ::testing::Values(
        JointCase{1, 2, "Orbital Tracker", 7, nullptr},
        JointCase{1, 7, "Orbital Tracker", 7, "<Property name=\"Joint\" type=\"Orbital Tracker\">"},
        JointCase{2, 1, "Orbital Tracker", 7, "<Property name=\"Joint\" type=\"Orbital Tracker\">"},
        JointCase{1, 2, "Articulation Joint", 7,
                  "<Property name=\"Joint\" type=\"Articulation Joint\">"},
        // No object of that id: the joint is written as it stands.
        JointCase{1, 2, nullptr, 9, "<Property name=\"Joint\">\n          <Value>9</Value>"},
        JointCase{1, 2, nullptr, 0, "<Property name=\"Joint\">\n          <Value>0</Value>"}));

// Without the controller flag a fan run by a fan speed controller has no
// controller properties; advanced flow and kwb solutions always have all four.
struct ControllerCase {
  int solverCode;
  int solutionCode;
  // Whether the controller properties are expected in the output.
  bool controller;
  // Whether the Scalar property is expected; the last row below shows that it does not go along
  // with the controller group.
  bool scalars;
};
using InletTest = CaseTest<ControllerCase>;

TEST_P(InletTest, ControllerGroupAndScalars) {
  const ControllerCase& c = GetParam();
  // Id 4 is the one the Fan Speed Controller property refers to, and the type given here is what
  // makes the inlet one that is run by a fan speed controller.
  sim_.Ssmo(4, "Fan control", "Fan Speed Controller");
  Object("Inlet")
      .Int("Mode", 0)
      .Int("Scalar", 1)
      .Int("Controller Type", 2)
      .Int("Thermostat", 0)
      .Int("Fan Speed Controller", 4)
      .Double("Nominal Fan Speed", 0.0)
      .Distribution({})
      .At(2, 40, 0, {});
  const std::string text = Objects(c.solverCode, c.solutionCode);
  EXPECT_EQ(Has(text, IntProperty("Controller Type", 2)), c.controller) << text;
  EXPECT_EQ(Has(text, IntProperty("Fan Speed Controller", 4)), c.controller) << text;
  // Searched by its quoted name only, since this is a real number and IntProperty() builds integer
  // text. Its value is checked in the next test.
  EXPECT_EQ(Has(text, "\"Nominal Fan Speed\""), c.controller) << text;
  EXPECT_EQ(Has(text, IntProperty("Scalar", 1)), c.scalars) << text;
}

INSTANTIATE_TEST_SUITE_P(Cases, InletTest,
                         ::testing::Values(ControllerCase{1, 3, false, false},
                                           ControllerCase{1, 4, true, true},
                                           ControllerCase{3, 5, true, false}));

TEST_F(ObjectEntriesTest, ControllerGroupWithAnotherControllerIsWritten) {
  // The codes 1 and 3 are those of the inlet case that loses its controller group. Here object 4
  // is a Thermostat and the group stays, so the type of the referenced object makes the
  // difference.
  sim_.Ssmo(4, "Stat", "Thermostat");
  Object("Outlet")
      .Int("Controller Type", 2)
      .Int("Thermostat", 4)
      .Int("Fan Speed Controller", 4)
      .Double("Nominal Fan Speed", 1.0)
      .Distribution({})
      .At(2, 40, 0, {});
  const std::string text = Objects(1, 3);
  EXPECT_TRUE(Has(text, IntProperty("Thermostat", 4))) << text;
  // The speed is converted from radians to degrees: 1.0 * 180 / pi = 57.29578. The blank before
  // the number is part of the expected format.
  EXPECT_TRUE(Has(text,
                  "<Property name=\"Nominal Fan Speed\">\n          <Value> "
                  "5.7295780E+001</Value>"))
      << text;
}

// The distributed property that an option names, and none for other values.
struct OptionCase {
  const char* card;
  const char* option;
  int value;
  const char* property;  // the property with the distribution
  // False where the option's value names no distributed property, although the object still has
  // both the property and its distribution.
  bool written;
  int solutionCode;
};
using OptionDistributionTest = CaseTest<OptionCase>;

// Rows for one card with two values, such as Internal Fan with Mode 3 and 4, show that the option
// alone turns the data on or off.
const OptionCase kOptionCases[] = {
    {"Contact Thermal Coupling", "Type", 3, "Conductance per Length", true, 1},
    {"Contact Thermal Coupling", "Type", 5, "Conductance per Length", false, 1},
    {"1 Way", "Type", 1, "Heat Transfer Coefficient", true, 2},
    {"Edge Interface", "Type", 2, "Conductance per Length", true, 1},
    {"Internal Fan", "Mode", 3, "Fan Curve", true, 3},
    {"Internal Fan", "Mode", 4, "Fan Curve", false, 3},
    {"Inlet", "Mode", 3, "Pressure Rise", true, 3},
    {"Recirculation Loop", "Mode", 2, "Return Volume Flow", true, 3},
    {"Opening", "Pressure", 1, "Pressure Value", true, 3},
    {"Opening", "Pressure", 0, "Pressure Value", false, 3},
};

TEST_P(OptionDistributionTest, SelectionDataOfTheNamedProperty) {
  const OptionCase& c = GetParam();
  // The distribution is attached whatever the option says, so its absence from the output can only
  // come from the option's value. The targets are an element in set 1 and a node in set 2, with
  // different values to tell them apart: 6.0 / 2.0 = 3.0 and 8.0 / 2.0 = 4.0.
  Object(c.card)
      .Int("distributionType", 18)
      .Int(c.option, c.value)
      .Double(c.property, 2.0)
      .Distribution({c.property})
      .At(1, 12, 0, {6.0}, 1)
      .At(0, 3, 0, {8.0}, 2);
  const std::string text = Objects(1, c.solutionCode);
  EXPECT_EQ(skipped_, 0) << text;
  if (c.written) {
    // Every target set's entities, each value divided by the property's.
    EXPECT_TRUE(Has(text,
                    "        <SelectionData step=\"1\">\n"
                    "          <el>12    3.0000000E+000</el>\n"
                    "          <no>3    4.0000000E+000</no>\n"
                    "        </SelectionData>\n"))
        << text;
  } else {
    EXPECT_FALSE(Has(text, "SelectionData")) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, OptionDistributionTest, ::testing::ValuesIn(kOptionCases));

struct ResultsCase {
  int solverCode;
  int solutionCode;
  // Number of result items asked for, again counted through the missing-property warnings.
  std::size_t items;
  bool vorticity;
};
using SelectiveResultsTest = CaseTest<ResultsCase>;

TEST_P(SelectiveResultsTest, ItemsFollowTheSolver) {
  const ResultsCase& c = GetParam();
  Object("3D Flow Selective Results").Distribution({}).At(1, 12, 0, {});
  // The returned text is not needed; the call is made for the warnings it puts in the log.
  Objects(c.solverCode, c.solutionCode);
  const std::vector<std::string> items = NotFound();
  EXPECT_EQ(items.size(), c.items);
  EXPECT_EQ(std::count(items.begin(), items.end(), "Vorticity"), c.vorticity ? 1 : 0);
  // Mach Numbers is expected exactly in the cases with 18 items, so this check is derived from the
  // count and needs no field of its own. A new row with another total that includes this item
  // would need the condition changed.
  EXPECT_EQ(std::count(items.begin(), items.end(), "Mach Numbers"), c.items == 18 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SelectiveResultsTest,
                         ::testing::Values(ResultsCase{3, 5, 15, false},
                                           ResultsCase{1, 3, 16, true}, ResultsCase{1, 4, 18, true},
                                           ResultsCase{3, 6, 18, true}));

TEST_F(ObjectEntriesTest, FramesOfReferenceShareTheirTypeButNotTheirElement) {
  // The two cards differ, but both entries carry the type "Rotating Frame of Reference". Only the
  // element name, RotatingFrameVorn75 or RotatingFrame, tells them apart.
  Object("Vorn75 Rotating Frame of Reference", "Rotor")
      .Axis("Rotation Axis", {0, 0, 0}, {0, 0, 1})
      .Double("Rotation Rate", 1.0)
      .Distribution({})
      .At(1, 40, 0, {});
  Object("Rotating Frame of Reference", "Stator").Distribution({}).At(1, 40, 0, {});
  const std::string text = Objects(1, 4);
  EXPECT_TRUE(Has(text, "uname=\"Rotor\" type=\"Rotating Frame of Reference\">\n")) << text;
  EXPECT_TRUE(Has(text, "<RotatingFrameVorn75 uid=\"")) << text;
  // The closing tag directly followed by the next opening tag shows that both entries are siblings
  // in one RotatingFrameList, in the order in which they were created.
  EXPECT_TRUE(Has(text, "      </RotatingFrameVorn75>\n      <RotatingFrame uid=\"")) << text;
  EXPECT_TRUE(Has(text, "uname=\"Stator\" type=\"Rotating Frame of Reference\">\n")) << text;
  EXPECT_TRUE(Has(text, "      </RotatingFrame>\n    </RotatingFrameList>\n")) << text;
}

TEST_F(ObjectEntriesTest, FluidDomainsAreWrittenWithoutMeshOrSelection) {
  Object("Fluid Mesh", "Air").Int("Fluid Material", 0).Meshed(false, false);
  const std::string text = Objects(1, 3);
  EXPECT_TRUE(Has(text,
                  "    <FluidDomainList>\n"
                  "      <FluidDomain uid=\""))
      << text;
  // The material property must follow the description directly, and its value 0 is written like
  // any other number. The 8 spaces before it are added here because IntProperty() leaves out the
  // indent of its first line.
  EXPECT_TRUE(Has(text,
                  "uname=\"Air\" type=\"Fluid Mesh\">\n"
                  "        <Description></Description>\n"
                  "        " +
                      IntProperty("Fluid Material", 0)))
      << text;
  EXPECT_FALSE(Has(text, "Selection")) << text;
  EXPECT_EQ(skipped_, 0);
}

// The porosity (-1: the blockage has none) and whether the csys is written.
using PorousBlockageTest = CaseTest<std::pair<int, bool>>;

TEST_P(PorousBlockageTest, OrientationFollowsThePorosity) {
  // The arguments after the type are the origin and the first two axes. The axes are turned by 90
  // degrees from the global ones, so a csys written with default axes would not match.
  const auto cs = fem_.Csys(5, standin::CsysType::Rectangular, {1, 2, 3}, {0, 1, 0}, {-1, 0, 0});
  // Gives names to the two halves of the pair.
  const struct {
    int porosity;
    bool csys;
  } c{GetParam().first, GetParam().second};
  auto blockage = Object("Porous Blockage").CsysRef("Orientation CSYS", cs);
  // For -1 the property is left off altogether, which differs from setting it to 0: the output has
  // no csys in either case, but only the absent property causes a warning.
  if (c.porosity >= 0) blockage.Int("Type of Fluid Porosity", c.porosity);
  blockage.Distribution({}).At(1, 40, 0, {});
  const std::string text = Objects(1, 3);
  // The match starts at the end of the preceding property, so the csys has to come straight after
  // another property. The three numbers are its first axis.
  EXPECT_EQ(Has(text,
                "</Property>\n        <Property name=\"Orientation CSYS\">\n"
                "          <Value> 0.0000000E+000    1.0000000E+000    0.0000000E+000"),
            c.csys)
      << text;
  const std::vector<std::string> missing = NotFound();
  // The csys is set on the object in all three cases, so it must not be reported as missing even
  // where it is not written.
  EXPECT_EQ(std::count(missing.begin(), missing.end(), "Orientation CSYS"), 0);
  EXPECT_EQ(std::count(missing.begin(), missing.end(), "Type of Fluid Porosity"),
            c.porosity < 0 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, PorousBlockageTest,
                         ::testing::Values(std::make_pair(1, true), std::make_pair(0, false),
                                           std::make_pair(-1, false)));

// The csys is expected as two properties: Local Csys with the six numbers of the first two axes,
// and Local Csys Origin with the point 1, 2, 3. The selection must follow them directly.
TEST_F(ObjectEntriesTest, RotationalPeriodicityWritesItsCsysBothWays) {
  const auto cs = fem_.Csys(5, standin::CsysType::Rectangular, {1, 2, 3}, {0, 1, 0}, {-1, 0, 0});
  Object("Rotational Periodicity", "Sector")
      .CsysRef("Local Csys", cs)
      .Distribution({})
      .At(1, 12, 0, {}, 1)
      .At(1, 12, 0, {}, 2);
  // This object has no csys, and a single warning for both objects is expected at the end: Local
  // Csys is reported once and its origin is not reported separately.
  Object("Translational Periodicity", "Slab")
      .Distribution({})
      .At(1, 12, 0, {}, 1)
      .At(1, 12, 0, {}, 2);
  const std::string text = Objects(1, 4);
  EXPECT_TRUE(Has(text,
                  "        <Property name=\"Local Csys\">\n"
                  "          <Value> 0.0000000E+000    1.0000000E+000    0.0000000E+000   "
                  "-1.0000000E+000    0.0000000E+000    0.0000000E+000</Value>\n"
                  "        </Property>\n"
                  "        <Property name=\"Local Csys Origin\">\n"
                  "          <Value> 1.0000000E+000    2.0000000E+000    3.0000000E+000</Value>\n"
                  "        </Property>\n"
                  "        <Selection step=\"1\">\n"))
      << text;
  // A missing csys is left out of the translational one with its warning.
  EXPECT_EQ(NotFound(), std::vector<std::string>{"Local Csys"});
}

}  // namespace
