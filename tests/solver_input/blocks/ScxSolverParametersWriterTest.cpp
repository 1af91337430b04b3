// The `SolverParameters` block: sub-blocks and switches by the codes, the solver
// parameter value forms and the solver-property warning.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "solver_input/blocks/ScxSolverParametersWriter.h"
#include "tests/solver_input/core/WriterFixture.h"

namespace BrennVorn {
namespace {

using namespace solver_input_test;

// Checks which sub-blocks and parameters the writer chooses for a solver and solution code, and
// how it writes the values it finds. The choice is observed through the log: in an empty solution
// each parameter asked for is missing and leaves a warning with its key, which Write() collects
// and Has() searches. The other tests fill the solution's parameters and compare the element text,
// calling the thermal, radiation and single-property methods directly.
bool Has(const std::vector<std::string>& keys, const std::string& key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Runs the writer for one pair of codes and hands back both the block and the keys that it looked
// up.
class ScxSolverParametersWriterTest : public WriterTest {
 protected:
  // The block for a pair of codes and the solver-parameter keys it asked for (all
  // missing in an empty solution).
  Brenn::XmlElement Write(int solverCode, int solutionCode, std::vector<std::string>& tried) {
    // The log keeps growing through a test that calls Write() many times. Remembering its length
    // first lets only the warnings of this call be read, so keys from an earlier pair of codes are
    // not counted again.
    const std::size_t seen = Log().size();
    Brenn::XmlElement out;
    ScxSolverParametersWriter().WriteSolverParameters(out, solverCode, solutionCode,
                                                      *Model().GetSolution());
    tried = WarnedKeys(Log().substr(seen), "solver ");
    return out;
  }
};

TEST_F(ScxSolverParametersWriterTest, SubBlocksAndSwitchesFollowTheCodes) {
  // An active solution must exist for GetSolution(), and it is left without parameters so that
  // each lookup shows up as a warning.
  Solution();
  // One pair of codes with the sub-blocks expected in order and whether the keys tied to each
  // switch are looked up.
  struct Case {
    int solver;
    int solution;
    std::vector<std::string> blocks;
    bool injection;
    // One flag stands for two keys, the segregated solver and the solar intensity table, as they
    // appear together in each case of the table.
    bool segregatedAndBands;
    bool axisymmetric;
  };
  const std::vector<std::string> all = {"Thermal", "Flow3D", "Coupled", "Radiation"};
  // Solver 3 with solution 6 has the four sub-blocks, injection and the segregated and band keys,
  // but no axisymmetric segments, which here come only with solver 1. The last five pairs have a
  // code for which no sub-block is written, among them 0 for either code and solutions 10 and 11.
  const Case cases[] = {
      {1, 1, all, false, false, true},  {1, 2, all, false, true, true},
      {1, 4, all, true, false, true},   {1, 7, all, true, true, true},
      {1, 9, all, false, true, true},   {2, 1, {"Thermal", "Radiation"}, false, true, false},
      {3, 5, all, false, false, false}, {3, 6, all, true, true, false},
      {1, 10, {}, false, false, false}, {1, 11, {}, false, false, false},
      {2, 10, {}, false, false, false}, {1, 0, {}, false, false, false},
      {0, 1, {}, false, false, false},
  };
  for (const Case& c : cases) {
    // Names the pair of codes in a failure message, since the checks are the same lines for each
    // case.
    SCOPED_TRACE(std::to_string(c.solver) + ", " + std::to_string(c.solution));
    std::vector<std::string> tried;
    const Brenn::XmlElement block = Write(c.solver, c.solution, tried);
    EXPECT_EQ(c.blocks, ChildNames(block));
    EXPECT_EQ(c.injection, Has(tried, "Injection Duration"));
    EXPECT_EQ(c.segregatedAndBands, Has(tried, "Use Segregated Radiation Solver"));
    EXPECT_EQ(c.segregatedAndBands, Has(tried, "Solar Intensity Table"));
    EXPECT_EQ(c.axisymmetric, Has(tried, "Number of Axisymmetric Segments"));
    // Missing parameters leave the sub-blocks empty but present.
    for (const Brenn::XmlElement& child : block.Children()) EXPECT_TRUE(child.Children().empty());
  }
  // Even without sub-blocks the outer element is written, so the file keeps an empty
  // SolverParameters block.
  std::vector<std::string> tried;
  EXPECT_EQ("<SolverParameters>\n</SolverParameters>\n", Text(Write(1, 10, tried)));
}

TEST_F(ScxSolverParametersWriterTest, WritesValuesAsReadInTheListedOrder) {
  auto table = sim_.FieldTable("Intensity", {{"Length", dims::Length()}}, {{"I", dims::Unitless()}},
                               {{1, 10}, {2, 20}});
  // The parameters are set in a different order from the one expected below, which shows that the
  // writer's list decides the order. They include thermal and radiation parameters alike; each
  // method picks out its own.
  Solution()
      .SolverParameters()
      .Double("Relaxation Factor", 0.5)
      .Double("Absolute", 2.0)
      .Int("Steady State - Convergence Criteria", 3)
      .Double("Steady State - Maximum Temperature Change", -777777.0)
      .Bool("Convergence Trace", false)
      .DoubleArray("Black Body Temperature Table", {1, 2})
      .Double("Solar Intensity Table", 0)
      .AsTable(table)
      .Double("Maximum Wavelength", 4);
  // An English host: unit code 27 scales "Absolute" alone.
  Brenn::UnitSelector::Get().Set(2);
  Brenn::XmlElement out;
  ScxSolverParametersWriter writer;
  // WriteThermal and WriteRadiation are given the same parent. The thermal element is last used
  // before the radiation call, so it need not stay valid once the parent gains another child.
  const Brenn::XmlElement& thermal = writer.WriteThermal(out, *Model().GetSolution());
  EXPECT_EQ((std::vector<std::string>{"Steady State - Convergence Criteria",
                                      "Steady State - Maximum Temperature Change", "Absolute",
                                      "Relaxation Factor", "Convergence Trace"}),
            PropertyNames(thermal));
  const std::string text = Text(thermal);
  EXPECT_NE(std::string::npos, text.find("<Value>3</Value>"));
  // An unset parameter is written as the mark, named.
  EXPECT_NE(std::string::npos, text.find("<Value>-7.7777700E+005</Value>"));
  EXPECT_NE(std::string::npos,
            Log().find(": property Steady State - Maximum Temperature Change holds no value; "
                       "written as the not-set mark -777777\n"));
  // 2.0 times the factor 9331.79 is 18663.58. The relaxation factor next to it stays at 0.5, as it
  // has no unit to convert.
  EXPECT_NE(std::string::npos, text.find("<Value> 1.8663580E+004</Value>"));
  EXPECT_NE(std::string::npos, text.find("<Value> 5.0000000E-001</Value>"));
  EXPECT_NE(std::string::npos, text.find("<Value>0</Value>"));
  // One of the ten warnings is for the unset temperature change; the others are for thermal
  // parameters missing from the solution.
  EXPECT_EQ(10, Warnings(Log()));
  EXPECT_NE(std::string::npos,
            Log().find("Vorn Thermal/Flow exporter: Warning, solver property Global Fraction "
                       "not found\n"));

  const std::string radiation =
      Text(writer.WriteRadiation(out, *Model().GetSolution(), false, false, true));
  // An array parameter has one Value element per entry, in the order of the array.
  EXPECT_NE(std::string::npos,
            radiation.find("<Property name=\"Black Body Temperature Table\" type=\"arrayFloat\">\n"
                           "    <Value> 1.0000000E+000</Value>\n"
                           "    <Value> 2.0000000E+000</Value>\n"));
  // The parameter was added as a double and then made a table, so it is written as rows of length
  // and intensity and not as the 0 it was created with.
  EXPECT_NE(std::string::npos,
            radiation.find("<Property name=\"Solar Intensity Table\" type=\"XYTable\" "
                           "x=\"Length\">\n    <_> 1.0000000E+000    1.0000000E+001</_>\n"
                           "    <_> 2.0000000E+000    2.0000000E+001</_>\n"));
  EXPECT_NE(std::string::npos, radiation.find("<Property name=\"Maximum Wavelength\">\n"
                                              "    <Value> 4.0000000E+000</Value>\n"));
}

TEST_F(ScxSolverParametersWriterTest, TextAndLineKinds) {
  // Calls WriteProperty directly to reach value kinds by number: 7 for text, 11 for several lines
  // and 8 for a vector. The last argument, -1, asks for no unit conversion.
  Solution()
      .SolverParameters()
      .Text("Name", "a<b")
      .MultiText("Notes", {"x", "y"})
      .Vector("Dir", {1, 0, 0});
  Brenn::XmlElement parent("P");
  ScxSolverParametersWriter writer;
  // The type needs its namespace here, because plain Solution is the helper function called above.
  BrennVorn::Solution& solution = *Model().GetSolution();
  writer.WriteProperty(parent, "Name", solution, 7, -1);
  writer.WriteProperty(parent, "Notes", solution, 11, -1);
  writer.WriteProperty(parent, "Dir", solution, 8, -1);
  // Kind 99 is not known to the writer. The property exists, so its element is added with the name
  // but no value, and Name appears twice under the parent.
  writer.WriteProperty(parent, "Name", solution, 99, -1);
  EXPECT_EQ(
      "<P>\n  <Property name=\"Name\">\n    <Value>a&lt;b</Value>\n  </Property>\n"
      "  <Property name=\"Notes\">\n    <Value>x\ny\n</Value>\n  </Property>\n"
      "  <Property name=\"Dir\">\n"
      "    <Value> 1.0000000E+000    0.0000000E+000    0.0000000E+000</Value>\n"
      "  </Property>\n  <Property name=\"Name\">\n  </Property>\n</P>\n",
      Text(parent));
}

}  // namespace
}  // namespace BrennVorn
