// Solver and solution codes and the root tags of the solver input file.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "solver_input/core/ScxSolutionWriter.h"
#include "tests/solver_input/core/WriterFixture.h"

namespace BrennVorn {
namespace {

using namespace solver_input_test;

// A table of solver, analysis and type names is run through the solution writer to check the
// numeric codes and the start tag derived from them. Those cases use a solution passed straight to
// the writer, with neither host nor model, so the version attribute is empty. The last test loads
// a model over the fixture's host instead and checks that the writer picks up the active solution
// and the host's version. Names that are not recognised give code 0 and a question mark in the
// tag.
const char* const kFlow = "VORN THERMAL / FLOW";
const char* const kSkarn = "VORN SKARN THERMAL";
const char* const kTolvar = "VORN TOLVAR COOLING";

// One row: the three names put in, the two codes expected and the class and solution texts of the
// start tag. The solver text needs no field, because a known solver's name is written unchanged
// even when the solution code is 0.
struct CodeCase {
  const char* solver;
  const char* analysis;
  const char* type;
  int solverCode;
  int solutionCode;
  const char* classText;
  const char* solutionText;
};

// Names must match in case: "thermal" gives 0. Mapping ignores the type, so "Whatever" still gives
// 10, and the text for 10 depends on the solver: "Thermal" for the second solver, "Thermal-Flow"
// for the other two.
const CodeCase kCodeCases[] = {
    {kFlow, "Thermal", "Thermal", 1, 1, "Thermal", "Thermal"},
    {kFlow, "Thermal", "Advanced Thermal", 1, 2, "Thermal", "Advanced Thermal"},
    {kFlow, "Thermal", "Flow", 1, 0, "?", "?"},
    {kFlow, "Flow", "Advanced Flow", 1, 4, "Flow", "Advanced Flow"},
    {kFlow, "Coupled Thermal-Flow", "Complete", 1, 7, "Coupled Thermal-Flow", "Complete"},
    {kFlow, "Axisymmetric Thermal", "Advanced Axisymmetric Thermal", 1, 9, "Axisymmetric Thermal",
     "Advanced Axisymmetric Thermal"},
    {kFlow, "Mapping", "Whatever", 1, 10, "Mapping", "Thermal-Flow"},
    {kFlow, "Axisymmetric Mapping", "", 1, 11, "Axisymmetric Mapping", "Thermal"},
    {kFlow, "thermal", "Thermal", 1, 0, "?", "?"},
    {kSkarn, "Thermal", "Anything", 2, 1, "Thermal", "Skarn Thermal"},
    {kSkarn, "Mapping", "", 2, 10, "Mapping", "Thermal"},
    {kSkarn, "Flow", "Flow", 2, 0, "?", "?"},
    {kTolvar, "Coupled Thermal-Flow", "Tolvar Cooling", 3, 5, "Coupled Thermal-Flow",
     "Tolvar Cooling"},
    {kTolvar, "Coupled Thermal-Flow", "Vorn Advanced Thermal/Flow with KWB", 3, 6,
     "Coupled Thermal-Flow", "Vorn Advanced Thermal/Flow with KWB"},
    {kTolvar, "Thermal", "Thermal", 3, 0, "?", "?"},
    {kTolvar, "Mapping", "", 3, 10, "Mapping", "Thermal-Flow"},
};

// A solution that is not bound to any host.
std::unique_ptr<Solution> Unbound(const CodeCase& c) {
  // The caller owns the solution and gives the writer a bare pointer, so it has to be declared
  // before the writer and outlive it.
  auto solution = std::make_unique<Solution>();
  solution->SetSolverName(c.solver);
  solution->SetAnalysisName(c.analysis);
  solution->SetTypeName(c.type);
  return solution;
}

TEST(ScxSolutionWriterCodesTest, CodesAndStartTagFollowTheNames) {
  // Drops host services that an earlier test in the same process may have left, since the empty
  // version expected below depends on there being none.
  HostServices::Release();
  for (const CodeCase& c : kCodeCases) {
    SCOPED_TRACE(std::string(c.solver) + " / " + c.analysis + " / " + c.type);
    auto solution = Unbound(c);
    ScxSolutionWriter writer(nullptr, solution.get());
    EXPECT_EQ(c.solverCode, writer.GetSolverCode());
    EXPECT_EQ(c.solutionCode, writer.GetSolutionCode());
    EXPECT_EQ(solution.get(), writer.GetSolution());
    std::ostringstream os;
    writer.WriteHeader(os);
    // Without a host the version is empty.
    EXPECT_EQ(std::string("<SolutionFile version=\"\"\n  solver=\"") + c.solver + "\"\n  class=\"" +
                  c.classText + "\"\n  solution=\"" + c.solutionText + "\">\n",
              os.str());
    // Without a model the block reads the writer's own solution.
    Brenn::XmlElement out;
    // Holds for the rows with solution code 0 too: the block keeps its name whatever the codes
    // are.
    EXPECT_EQ("SolutionParameters", writer.WriteSolutionParameters(out).Name());
  }
}

TEST(ScxSolutionWriterCodesTest, UnknownSolverStillClosesTheStartTag) {
  HostServices::Release();
  // Only the three names are read here; the other fields just fill up the row.
  auto solution = Unbound({"OTHER SOLVER", "Thermal", "Thermal", 0, 0, "", ""});
  ScxSolutionWriter writer(nullptr, solution.get());
  EXPECT_EQ(0, writer.GetSolverCode());
  EXPECT_EQ(0, writer.GetSolutionCode());
  std::ostringstream os;
  writer.WriteHeader(os);
  writer.WriteFooter(os);
  // With solver code 0 the solver attribute is a question mark as well, and the footer still gives
  // a matching end tag, so the file stays well formed.
  EXPECT_EQ(
      "<SolutionFile version=\"\"\n  solver=\"?\"\n  class=\"?\"\n  solution=\"?\">\n"
      "</SolutionFile>\n",
      os.str());
}

class ScxSolutionWriterTest : public WriterTest {};

TEST_F(ScxSolutionWriterTest, UsesTheActiveSolutionAndTheHostVersion) {
  // The version is set on the host before the model is loaded and the header written.
  host_.Build().Services().Version("Vorn 75007");
  Solution("VORN THERMAL / FLOW", "Thermal", "Advanced Thermal");
  ScxSolutionWriter writer(&Model());
  // Given only a model, the writer must use the very solution object the model returns, not a
  // copy.
  EXPECT_EQ(Model().GetSolution(), writer.GetSolution());
  EXPECT_EQ(1, writer.GetSolverCode());
  EXPECT_EQ(2, writer.GetSolutionCode());
  std::ostringstream os;
  writer.WriteHeader(os);
  writer.WriteFooter(os);
  EXPECT_EQ(
      "<SolutionFile version=\"Vorn 75007\"\n  solver=\"VORN THERMAL / FLOW\"\n"
      "  class=\"Thermal\"\n  solution=\"Advanced Thermal\">\n</SolutionFile>\n",
      os.str());
}

}  // namespace
}  // namespace BrennVorn
