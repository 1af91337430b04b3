/*
 * Feeds small XML documents to the reader and checks what solution and solver parameter groups
 * leave in the solution record. Groups inside SolutionParameters land in the record's first
 * property bag, those inside SolverParameters in the second. The fixture wraps a group in a whole
 * document, reads it into the shared model and hands back a reference into that model. A test that
 * reads twice therefore clears the solutions in between. The parameterized suites cover the
 * conversion of older property names and values.
 */
#include "foundation/units/UnitSelector.h"
#include "xml_import/reader/ConvertFixture.h"

using namespace BrennVorn;

namespace {

// References returned by the helpers point into model.solutions, so they end with the next
// model.solutions.clear(). Take what is needed from a bag before clearing.
class XmlParameterTest : public XmlConvertTest {
 protected:
  // Reads one group of a block into a solution of a document of the given version.
  const SolutionRecord& ReadGroup(const std::string& block, const std::string& group,
                                  const std::string& properties, const std::string& version = "6",
                                  const std::string& header = "class=\"Thermal\"") {
    Read(
        Document("<Units><System>Meters</System><AbsoluteTemperatureShift>0"
                 "</AbsoluteTemperatureShift></Units><" +
                     block + "><" + group + ">" + properties + "</" + group + "></" + block + ">",
                 "version=\"" + version + "\" " + header));
    // More than one solution here usually means that a test read twice without clearing. EXPECT is
    // used because gtest's ASSERT macros cannot stand in a function that returns a value.
    EXPECT_EQ(model.solutions.size(), 1u);
    return *model.solutions.begin();
  }
  // Shortcut for the first bag. The solver groups need ReadGroup and Properties2() instead.
  const PropertyBag& Solution(const std::string& group, const std::string& properties,
                              const std::string& version = "6") {
    return ReadGroup("SolutionParameters", group, properties, version).Properties();
  }
};

TEST_F(XmlParameterTest, SolverGroupsFillTheSecondBagWithTheirOwnNamesOnly) {
  const SolutionRecord& solution =
      ReadGroup("SolverParameters", "Thermal",
                Prop("Thermal Steady State - Iteration Limit", "200") +
                    Prop("Relaxation Factor", "0.5") + Prop("Time Step", "3"));
  // The property's name decides its type: the limit is held as an integer, the factor as a double.
  EXPECT_EQ(solution.Properties2().Ints().at("Thermal Steady State - Iteration Limit"), 200);
  EXPECT_EQ(solution.Properties2().Doubles().at("Relaxation Factor"), 0.5);
  // "Time Step" is a name of the Flow3D solver group, as the last test shows, so the Thermal group
  // must not take it.
  EXPECT_EQ(solution.Properties2().Doubles().count("Time Step"), 0u);
  EXPECT_EQ(solution.Properties().Ints().size(), 2u);  // the unit settings only
}

TEST_F(XmlParameterTest, AbsoluteIsDividedByItsUnitKind) {
  // At selector 2 the reader divides "Absolute" by 9331.79, so 0.5 becomes about 5.358e-5. "Global
  // Fraction" has no such unit and stays 0.5.
  Brenn::UnitSelector::Get().Set(2);
  const SolutionRecord& solution = ReadGroup(
      "SolverParameters", "Thermal", Prop("Absolute", "0.5") + Prop("Global Fraction", "0.5"));
  // The selector is shared beyond this test, so it goes back to 1 before the checks. A missing
  // name makes at() throw, which would otherwise leave 2 behind for the tests that follow.
  Brenn::UnitSelector::Get().Set(1);
  EXPECT_DOUBLE_EQ(solution.Properties2().Doubles().at("Absolute"), 0.5 / 9331.79);
  EXPECT_EQ(solution.Properties2().Doubles().at("Global Fraction"), 0.5);
}

TEST_F(XmlParameterTest, ParametersBeforeUnitsBelongToTheSolutionAndDoNotLeak) {
  // Sibling blocks stand in any order: parameters before Units are the
  // solution's all the same, and do not reach the material that follows.
  Read(Document("<SolverParameters><Thermal>" + Prop("Relaxation Factor", "0.5") +
                    "</Thermal></SolverParameters>"
                    "<MaterialList><Material uid=\"1\" uname=\"M\" type=\"ISO\"/></MaterialList>"
                    "<Units><System>Meters</System></Units>",
                "class=\"Thermal\""));
  // ASSERT stops the test here, because the next line dereferences begin().
  ASSERT_EQ(model.solutions.size(), 1u);
  EXPECT_EQ(model.solutions.begin()->Properties2().Doubles().at("Relaxation Factor"), 0.5);
  // The factor was read before the material, so a value still waiting for its owner would show up
  // in this bag.
  EXPECT_TRUE(model.materials.begin()->Properties().Doubles().empty());
}

TEST_F(XmlParameterTest, WithoutSolutionNothingIsStoredAndNothingLeaks) {
  // A root without a class names no solution: the parameters are left out.
  Read(Document("<SolverParameters><Thermal>" + Prop("Relaxation Factor", "0.5") +
                "</Thermal></SolverParameters>"
                "<MaterialList><Material uid=\"1\" uname=\"M\" type=\"ISO\"/></MaterialList>"));
  EXPECT_TRUE(model.solutions.empty());
  EXPECT_TRUE(model.materials.begin()->Properties().Doubles().empty());
  // Leaving the parameters out must be told in the log, not only be visible as an empty model.
  EXPECT_NE(log.find("names no solution to hold the parameters"), std::string::npos) << log;
}

TEST_F(XmlParameterTest, RunDirectoryWinsOverRunDirectoryOptions) {
  const PropertyBag& bag =
      Solution("Details", Prop("Run Directory Options", "0") + Prop("Run Directory", "1"));
  // "Run Directory" 1 is converted to option 3 and replaces the 0 written beside it, although that
  // 0 comes first. The old name itself is not stored.
  EXPECT_EQ(bag.Ints().at("Run Directory Options"), 3);
  EXPECT_EQ(bag.Ints().count("Run Directory"), 0u);
  // This ends the life of bag; the second read needs an empty set to pass the check for one
  // solution.
  model.solutions.clear();
  EXPECT_EQ(
      Solution("Details", Prop("Run Directory Options", "1")).Ints().at("Run Directory Options"),
      1);
}

// One row of the wall friction table: the document version and properties going in, and the two
// values expected in the bag.
struct WallFrictionCase {
  const char* version;
  const char* properties;
  int friction;
  int slipWalls;  // -1: none stored
};

class XmlWallFrictionTest : public XmlParameterTest,
                            public ::testing::WithParamInterface<WallFrictionCase> {};

TEST_P(XmlWallFrictionTest, LegacyConversionOnlyForVersionFive) {
  const WallFrictionCase& c = GetParam();
  const PropertyBag& bag = Solution("Flow3D", c.properties, c.version);
  EXPECT_EQ(bag.Ints().at("Default Wall Friction"), c.friction);
  // A negative value asks that the flag be absent, which differs from a flag stored as false.
  if (c.slipWalls < 0)
    EXPECT_EQ(bag.Bools().count("Slip Walls"), 0u);
  else
    EXPECT_EQ(bag.Bools().at("Slip Walls"), c.slipWalls == 1);
}

// In version 5, friction 3 becomes 0 with slip walls on, 2 becomes 0 with them off, and 1 stays 1
// with them off. A written "Slip Walls" of 0 wins over the on that friction 3 would give. In
// version 6 the 3 is kept and no flag is added.
INSTANTIATE_TEST_SUITE_P(
    Versions, XmlWallFrictionTest,
    ::testing::Values(
        WallFrictionCase{
            "5", "<Property name=\"Default Wall Friction\"><Value>3</Value></Property>", 0, 1},
        WallFrictionCase{"5",
                         "<Property name=\"Default Wall Friction\"><Value>3</Value></Property>"
                         "<Property name=\"Slip Walls\"><Value>0</Value></Property>",
                         0, 0},
        WallFrictionCase{
            "5", "<Property name=\"Default Wall Friction\"><Value>2</Value></Property>", 0, 0},
        WallFrictionCase{
            "5", "<Property name=\"Default Wall Friction\"><Value>1</Value></Property>", 1, 0},
        WallFrictionCase{
            "6", "<Property name=\"Default Wall Friction\"><Value>3</Value></Property>", 3, -1}));

// The properties going in, then the name and integer value that must come out, which is often a
// different name from the one written.
struct TransientCase {
  const char* properties;
  const char* name;
  int value;
};

class XmlTransientLegacyTest : public XmlParameterTest,
                               public ::testing::WithParamInterface<TransientCase> {};

TEST_P(XmlTransientLegacyTest, LegacyResultsChoicesAreConverted) {
  const TransientCase& c = GetParam();
  // The version is left at its default of 6, so these conversions, unlike the wall friction one,
  // are not tied to version 5.
  const PropertyBag& bag = Solution("TransientSetup", c.properties);
  // Checking the count first reports the XML of the failing row; at() alone would only throw.
  ASSERT_EQ(bag.Ints().count(c.name), 1u) << c.properties;
  EXPECT_EQ(bag.Ints().at(c.name), c.value);
}

// Joins adjacent string literals, so both arguments must be literals themselves. The result can
// fill the const char* fields of the case tables without a std::string that has to outlive them.
#define P(name, value) "<Property name=\"" name "\"><Value>" value "</Value></Property>"

// The shift depends on the name: "Thermal Results" 3 gives type 4, while "Cyclic Thermal Results"
// 3 gives option 2. A type written explicitly wins, as the 2 in the second row does. Text that is
// no number still stores an entry, with the value 0.
INSTANTIATE_TEST_SUITE_P(
    Names, XmlTransientLegacyTest,
    ::testing::Values(
        TransientCase{P("Thermal Results", "3"), "Thermal Results Type", 4},
        TransientCase{P("Thermal Results", "3") P("Thermal Results Type", "2"),
                      "Thermal Results Type", 2},
        TransientCase{P("Cyclic Thermal Results", "3"), "Cyclic Thermal Results Options", 2},
        TransientCase{P("Cyclic Thermal Results", "4"), "Cyclic Thermal Results Options", 3},
        TransientCase{P("Cyclic Thermal Results Options", "3"), "Cyclic Thermal Results Type", 4},
        TransientCase{P("Run to Steady State Thermal Results", "4"),
                      "Run to Steady State Thermal Results Type", 5},
        TransientCase{P("Orbit Results", "2"), "Orbit Results Options", 0},
        TransientCase{P("Orbit Results Options", "1"), "Orbit Results Type", 1},
        TransientCase{P("Flow Results", "3"), "Flow Results Type", 4},
        TransientCase{P("Flow Results", "word"), "Flow Results Type", 0}));

TEST_F(XmlParameterTest, CyclicResultsSetTheLastCycleFlag) {
  const PropertyBag& bag =
      Solution("TransientSetup", P("Cyclic Thermal Results", "2") P("Orbit Results", "7"));
  // The old value 2 carries two facts: it becomes option 0 and also turns on the last cycle flag.
  EXPECT_EQ(bag.Ints().at("Cyclic Thermal Results Options"), 0);
  EXPECT_TRUE(bag.Bools().at("Results for Last Cycle Only"));
  // A 7 passes through unchanged, and the orbit flag is then stored as false rather than left out.
  EXPECT_EQ(bag.Ints().at("Orbit Results Options"), 7);
  EXPECT_FALSE(bag.Bools().at("Results for Last Orbit only"));
  EXPECT_EQ(bag.Ints().count("Cyclic Thermal Results"), 0u);
}

TEST_F(XmlParameterTest, DescriptionsAreKeptAndEmptyGroupsStoreNothing) {
  const PropertyBag& bag =
      ReadGroup("SolutionParameters", "MappingSetup", P("Description", "text") P("Nastran", "1"),
                "6", "class=\"Mapping\" solution=\"Thermal\"")
          .Properties();
  EXPECT_EQ("text", bag.Strings().at("Description"));
  EXPECT_TRUE(bag.Bools().at("Nastran"));
  // Checked before the second read, so it speaks for the mapping document alone: neither property
  // drew a message.
  EXPECT_EQ(log, "");
  model.solutions.clear();
  EXPECT_EQ(Solution("Restart", "").Ints().size(), 2u);  // the unit settings only
}

// Reads one property from each group named here and looks it up in the container of its expected
// type. The solutions are cleared between reads because ReadGroup expects exactly one.
TEST_F(XmlParameterTest, EveryGroupStoresItsTypes) {
  EXPECT_EQ(Solution("InitialConditions", P("Initial Scalar", "2")).Ints().at("Initial Scalar"), 2);
  model.solutions.clear();
  EXPECT_EQ(Solution("Thermal", P("Select File", "a.dat")).Strings().at("Select File"), "a.dat");
  model.solutions.clear();
  EXPECT_TRUE(Solution("ResultsOptions", P("Y+", "1")).Bools().at("Y+"));
  model.solutions.clear();
  EXPECT_EQ(Solution("Flow3D", P("Tolerance", "4")).Ints().at("Tolerance"), 4);
  model.solutions.clear();
  EXPECT_EQ(ReadGroup("SolverParameters", "Coupled", P("Communication Frequency", "5"))
                .Properties2()
                .Ints()
                .at("Communication Frequency"),
            5);
  model.solutions.clear();
  EXPECT_EQ(
      ReadGroup("SolverParameters", "Radiation", P("Bands", "5")).Properties2().Ints().at("Bands"),
      5);
  model.solutions.clear();
  EXPECT_EQ(ReadGroup("SolverParameters", "Flow3D", P("Time Step", "0.25"))
                .Properties2()
                .Doubles()
                .at("Time Step"),
            0.25);
}

#undef P

}  // namespace
