// The `SolutionParameters` block: the sub-blocks of each pair of codes, the
// switched items of the variants, and values written from the active solution.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "solver_input/core/ScxSolutionWriter.h"
#include "tests/solver_input/core/WriterFixture.h"

namespace BrennVorn {
namespace {

using namespace solver_input_test;

// The tests run the solution writer over a solution that holds no properties, so the warning
// logged for each property not found shows which keys a builder asked for. WriteFor sets the
// solver, analysis and type names on the model's active solution and returns the block, and Tried
// then hands out the keys logged since its last call. That mark in the log is shared state, so the
// order of the calls decides which write a key is credited to. The last test fills the solution
// instead and compares the exact XML.
bool Has(const std::vector<std::string>& keys, const std::string& key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Puts a comma before each name but the first, so a whole list of children compares as one string;
// no names give an empty string.
std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ",") + name;
  return text;
}

class ScxSolutionParametersTest : public WriterTest {
 protected:
  // The keys of the not-found warnings logged since the last call, in order: with
  // an empty solution, every property a builder asks for.
  std::vector<std::string> Tried() {
    // Cuts off what earlier calls have read, so each warning is reported once. The host log must
    // not be cleared within a test, since the mark would then lie beyond its end.
    const std::string log = Log().substr(logSeen_);
    logSeen_ = Log().size();
    return WarnedKeys(log);
  }

  // The block for a solution of these names, over the host's (empty) solution.
  Brenn::XmlElement WriteFor(const std::string& solver, const std::string& analysis,
                             const std::string& type) {
    // The test must have called Solution() before the first Model(), which loads the host just
    // once; later cases rename this same solution instead of loading again.
    BrennVorn::Solution* solution = Model().GetSolution();
    solution->SetSolverName(solver);
    solution->SetAnalysisName(analysis);
    solution->SetTypeName(type);
    // Discards the warnings logged so far, so that the next Tried() holds the keys of this write
    // alone.
    Tried();
    ScxSolutionWriter writer(&Model());
    Brenn::XmlElement out;
    // The result is returned by value, so the block outlives the local element it was written
    // into.
    return writer.WriteSolutionParameters(out);
  }

  // Length of the host log at the last Tried(), and so the offset where the unread part starts.
  std::size_t logSeen_ = 0;
};

// Each row sets three names and checks the child blocks in order, then a sample of keys that must
// or must not have been asked for. The lists are samples, not the full set of keys.
TEST_F(ScxSolutionParametersTest, SubBlocksAndVariantsFollowTheCodes) {
  Solution();
  const char* const kFlow = "VORN THERMAL / FLOW";
  // Ends in a comma because each row that uses it appends further blocks; the mapping rows have a
  // single block and leave it out.
  const std::string base = "Details,AmbientConditions,InitialConditions,Restart,";
  struct Case {
    const char* solver;
    const char* analysis;
    const char* type;
    // Child names in file order, joined by commas. Empty means that the block has no children, as
    // for the Thermal analysis with the type Flow.
    std::string blocks;
    std::vector<std::string> present;
    // Keys that must cause no warning. This proves that they were not asked for only because the
    // solution is empty: a property that was found would log nothing either.
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      {kFlow,
       "Thermal",
       "Thermal",
       base + "TransientSetup,ResultsOptions",
       {"Thermal Initial Temperature", "Temperatures", "View factors Sums"},
       {"Run Solution in Parallel", "Restart Options", "Joule Data", "Integration Method",
        "Apparent Temperatures"}},
      {kFlow,
       "Thermal",
       "Advanced Thermal",
       base + "Thermal,TransientSetup,ResultsOptions",
       {"Run Solution in Parallel", "Restart Options", "Integration Method", "Articulation Times",
        "Joule Data", "Fluences", "Velocities Duct", "Radiative Absorbed Fluxes"},
       {"Orbital Absorbed Fluxes", "Flow Temperatures"}},
      // The advanced axisymmetric solution keeps the plain thermal transient set-up.
      {kFlow,
       "Axisymmetric Thermal",
       "Advanced Axisymmetric Thermal",
       base + "Thermal,TransientSetup,ResultsOptions",
       {"Restart Options", "Include File", "Radiative Absorbed Fluxes", "Fluences"},
       {"Integration Method", "Articulation Times", "Joule Data", "Velocities Duct"}},
      {kFlow,
       "Flow",
       "Flow",
       base + "Flow3D,TransientSetup,ResultsOptions",
       {"3D Flow Initial Conditions", "Vorticity", "Tecplot", "Flow Time Step"},
       {"Condensation Evaporation", "Ambient Humidity", "High Speed Flow", "PPD",
        "Humidity and Scalars", "Temperatures", "Thermal Time Step"}},
      {kFlow,
       "Flow",
       "Advanced Flow",
       base + "Flow3D,TransientSetup,ResultsOptions",
       {"Condensation Evaporation", "Ambient Humidity", "Ambient Scalar", "Water Content Top",
        "High Speed Flow", "PPD", "Mach Numbers", "Acoustic Power Density", "Velocities Duct"},
       {"Temperatures", "Restart Options"}},
      {kFlow,
       "Coupled Thermal-Flow",
       "Advanced Thermal-Flow",
       base + "Thermal,Flow3D,TransientSetup,ResultsOptions",
       {"Radiative Environment Temperature", "Radiative Absorbed Fluxes", "Articulation Times"},
       {"Orbital Absorbed Fluxes"}},
      {kFlow,
       "Coupled Thermal-Flow",
       "Complete",
       base + "Thermal,Flow3D,TransientSetup,ResultsOptions",
       {"Orbital Absorbed Fluxes"},
       {"Radiative Absorbed Fluxes"}},
      {"VORN SKARN THERMAL",
       "Thermal",
       "",
       base + "Thermal,TransientSetup,ResultsOptions",
       {"End Jex Space", "Orbital Absorbed Fluxes", "Joule Data", "Velocities Duct"},
       {"Radiative Absorbed Fluxes", "Flow Temperatures"}},
      // Flags 1-6, 13, 14: vorticity is off although flow results are on.
      {"VORN TOLVAR COOLING",
       "Coupled Thermal-Flow",
       "Tolvar Cooling",
       base + "Flow3D,TransientSetup,ResultsOptions",
       {"Joule Data", "PPD", "Radiative Absorbed Fluxes", "Tecplot"},
       {"Vorticity", "Velocities Duct", "Mach Numbers", "Ambient Humidity"}},
      {kFlow,
       "Mapping",
       "Thermal",
       "MappingSetup",
       {"Flow Pressure", "Heat Fluxes"},
       {"Solution Type"}},
      {kFlow, "Axisymmetric Mapping", "", "MappingSetup", {"JEX"}, {"Flow Pressure"}},
      {"VORN SKARN THERMAL", "Mapping", "", "MappingSetup", {"JEX"}, {"Flow Pressure"}},
      {"VORN TOLVAR COOLING", "Mapping", "", "MappingSetup", {"Flow Pressure"}, {}},
      {kFlow, "Thermal", "Flow", "", {}, {"Description"}},
      {"OTHER", "Thermal", "Thermal", "", {}, {"Description"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.analysis) + " / " + c.type);
    const Brenn::XmlElement block = WriteFor(c.solver, c.analysis, c.type);
    // The block carries its name even for the rows with unknown names, where it stays empty.
    EXPECT_EQ("SolutionParameters", block.Name());
    EXPECT_EQ(c.blocks, Joined(ChildNames(block)));
    // Read once into a variable, because a second Tried() would return nothing and let every
    // absent key pass.
    const std::vector<std::string> tried = Tried();
    for (const std::string& key : c.present) EXPECT_TRUE(Has(tried, key)) << key;
    for (const std::string& key : c.absent) EXPECT_FALSE(Has(tried, key)) << key;
  }
}

// Compares the asked keys as well as the text: with an empty solution two builders could write the
// same text while looking for different properties.
TEST_F(ScxSolutionParametersTest, SteadyThermalAndAxisymmetricThermalAreAlike) {
  Solution();
  const std::string thermal = Text(WriteFor("VORN THERMAL / FLOW", "Thermal", "Thermal"));
  // Must be read before the next WriteFor, which starts by discarding the unread warnings.
  const std::vector<std::string> thermalTried = Tried();
  EXPECT_EQ(thermal,
            Text(WriteFor("VORN THERMAL / FLOW", "Axisymmetric Thermal", "Axisymmetric Thermal")));
  EXPECT_EQ(thermalTried, Tried());
}

// Calls two builders directly and compares the order of the keys asked for, which shows where a
// switched item is placed among the fixed ones.
TEST_F(ScxSolutionParametersTest, SwitchedItemsStandInTheirPlaces) {
  Solution();
  ScxSolutionWriter writer(&Model());
  Brenn::XmlElement out;
  // Drops the warnings from loading the model, which would otherwise be counted in the first list.
  Tried();
  writer.WriteCoupledDetails(out, false);
  const std::vector<std::string> off = Tried();
  EXPECT_FALSE(Has(off, "Condensation Evaporation"));
  EXPECT_FALSE(Has(off, "Run Solution in Parallel"));
  writer.WriteCoupledDetails(out, true);
  const std::vector<std::string> on = Tried();
  // The switch adds exactly two keys. The check is fatal because the code below uses the list's
  // last element, which needs a list that is not empty.
  ASSERT_EQ(off.size() + 2, on.size());
  const auto buoyancy = std::find(on.begin(), on.end(), "Buoyancy");
  ASSERT_NE(on.end(), buoyancy);
  // The first switched item belongs directly behind the buoyancy setting; the second one closes
  // the list.
  EXPECT_EQ("Condensation Evaporation", *(buoyancy + 1));
  EXPECT_EQ("Run Solution in Parallel", on.back());

  // Flag 2 alone brings the whole thermal group with the Joule data; flag 7
  // without flags 5 and 6 brings nothing.
  writer.WriteResultsOptions(out, 1u << 1);
  const std::vector<std::string> advancedThermal = Tried();
  EXPECT_EQ(13u, advancedThermal.size());
  EXPECT_EQ("Temperatures", advancedThermal.front());
  EXPECT_TRUE(Has(advancedThermal, "Joule Data"));
  writer.WriteResultsOptions(out, 1u << 6);
  EXPECT_TRUE(Tried().empty());
  // The same element has been through three earlier calls, so this exact text also requires the
  // builder to start it afresh rather than append to it.
  EXPECT_EQ("<ResultsOptions>\n</ResultsOptions>\n", Text(out));
}

// Covers a vector, a text, a table and a plain number. Only properties present in the solution
// appear in the output; the missing ones leave no empty entry.
TEST_F(ScxSolutionParametersTest, WritesTheActiveSolutionsValues) {
  // Two rows, step 1 at time 0 and step 5 at time 100, which come back below as the two rows of
  // the XYTable property.
  auto table = sim_.FieldTable("Steps", {{"Time", dims::Time()}}, {{"Step", dims::Time()}},
                               {{0, 1}, {100, 5}});
  // The solution is filled before Model() loads it. AsTable applies to the property named just
  // before it, whose 0 does not show up in the output.
  Solution()
      .Vector("Gravity Direction", {0, 0, -1})
      .Text("TEMPF File", "/w/t<1>.tempf")
      .Double("Thermal Time Step vs. Time Table", 0)
      .AsTable(table)
      .Double("Flow Time Step vs. Time Table", 2.0);
  ScxSolutionWriter writer(&Model());
  Brenn::XmlElement out;
  // Numbers have seven decimals, a three-digit exponent and a column for the sign, which is blank
  // unless the number is negative; hence four spaces before the second value and three before the
  // third.
  EXPECT_EQ(
      "<AmbientConditions>\n  <Property name=\"Gravity Direction\">\n"
      "    <Value> 0.0000000E+000    0.0000000E+000   -1.0000000E+000</Value>\n"
      "  </Property>\n</AmbientConditions>\n",
      Text(writer.WriteThermalAmbientConditions(out)));
  // The opening angle bracket in the file name must be escaped, while the closing one is written
  // as it is.
  EXPECT_EQ(
      "<InitialConditions>\n  <Property name=\"TEMPF File\">\n"
      "    <Value>/w/t&lt;1>.tempf</Value>\n  </Property>\n</InitialConditions>\n",
      Text(writer.WriteThermalInitialConditions(out)));
  // The two time steps show both forms: the one with a table gets a type, the name of its x axis
  // and one entry per row, and the one with the plain number 2.0 gets a single Value.
  EXPECT_EQ(
      "<TransientSetup>\n  <Property name=\"Thermal Time Step vs. Time Table\" type=\"XYTable\" "
      "x=\"Time\">\n    <_> 0.0000000E+000    1.0000000E+000</_>\n"
      "    <_> 1.0000000E+002    5.0000000E+000</_>\n  </Property>\n"
      "  <Property name=\"Flow Time Step vs. Time Table\">\n"
      "    <Value> 2.0000000E+000</Value>\n  </Property>\n</TransientSetup>\n",
      Text(writer.WriteCoupledTransientSetup(out)));
}

}  // namespace
}  // namespace BrennVorn
