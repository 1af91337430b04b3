// The solution wrapper, unbound and bound to a stand-in host's solution.
#include <gtest/gtest.h>

#include <memory>

#include "brenn_api/access/agent/AttVornAgent.h"
#include "brenn_api/model/solution/Solution.h"
#include "foundation/core/Exception.h"
#include "host/HostFixture.h"
#include "tests/support/ExpectException.h"

namespace BrennVorn {
namespace {

using brenn_test::ExpectException;

// With no host solution bound, a neutral name is plain stored text, the name lookups hand their
// argument back, and the AtDefault calls answer false even for a name that was never set.
TEST(UnboundSolutionTest, AnswersFromItsOwnTextsAndCaches) {
  Solution solution;
  solution.SetAgent(std::make_shared<AttVornAgent>());
  EXPECT_EQ("", solution.NeutralName());
  solution.SetNeutralName("thermal_neutral");
  EXPECT_EQ("thermal_neutral", solution.NeutralName());
  EXPECT_EQ("x", solution.NameFromNeutralName("x"));
  EXPECT_EQ("y", solution.SolverParamNameFromNeutralName("y"));
  EXPECT_FALSE(solution.AtDefaultI("anything"));
  EXPECT_FALSE(solution.AtDefaultD("anything"));

  // Values put in through SolverParameters() come back through the GetSolverParam calls. Names
  // match by case, so "Maximum iterations" is not found.
  solution.SolverParameters().SetI("Maximum Iterations", 40);
  EXPECT_TRUE(solution.GetSolverParamExists("Maximum Iterations"));
  EXPECT_FALSE(solution.GetSolverParamExists("Maximum iterations"));
  EXPECT_EQ(40, solution.GetSolverParamI("Maximum Iterations"));
  solution.Attribs().SetD("Ambient", 20.5);
  EXPECT_DOUBLE_EQ(20.5, solution.GetD("Ambient", 0));
  EXPECT_THROW(solution.GetI("nowhere"), UnknownProperty);

  // A null host solution is handled differently by the two directions: sending returns 0, while
  // binding returns -1 and leaves the name empty.
  EXPECT_EQ(0, solution.SendToVorn(nullptr, nullptr));
  EXPECT_EQ(-1, solution.InitializeFromVorn(nullptr, 7));
  EXPECT_EQ("", solution.Name());
}

TEST(UnboundSolutionTest, CacheNumbersOtherThanZeroThrow) {
  Solution solution;
  // Caught by hand because both texts matter: Message() is the bare sentence, while what() adds
  // the number in parentheses and a trailing blank. ADD_FAILURE covers the case where nothing is
  // thrown.
  try {
    solution.cache(1);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ("Invalid num in Solution::cache", e.Message());
    EXPECT_EQ("Invalid num in Solution::cache ( 1 ) ", std::string(e.what()));
  }
  brenn_test::ExpectThrowsWith([&] { solution.GetSolverParams().cache(-1); },
                               "Invalid num in SolverParams::cache", -1);
}

// AddStep leaves a step inactive, with or without attributes. Two steps are counted, yet
// ActiveStep throws instead of falling back to one of them.
TEST(UnboundSolutionTest, ActiveStepNeedsAnActiveStep) {
  Solution solution;
  solution.SetAgent(std::make_shared<AttVornAgent>());
  solution.AddStep("Step 1", "step_neutral");
  Attributes attributes;
  attributes.SetI("Increments", 3);
  solution.AddStep("Step 2", "step_neutral", attributes);
  EXPECT_EQ(2, solution.NumSteps());
  EXPECT_THROW(solution.ActiveStep(), NoActiveStep);
}

// The fixture gives solution_ an agent but does not bind it. Each test calls InitializeFromVorn
// itself, so a test can also fill the wrapper first or send without binding.
class BoundSolutionTest : public HostTest {
 protected:
  BoundSolutionTest() {
    auto fem = host_.Build().Fem("/w/plate.fem");
    auto sim = host_.Build().Sim("/w/plate.sim", fem);
    auto solution = sim.Solution("Solution 1", "VORN THERMAL / FLOW", "Thermal", "thermal_neutral")
                        .Active()
                        .TypeName("Steady State");
    // NeutralName and AtDefault apply to the property added just before them, so of these four
    // only "Run Directory Options" is at its default.
    solution.Int("Run Directory Options", 2)
        .NeutralName("run_dir_opt")
        .AtDefault()
        .Double("Ambient", 293.15)
        .Int("Count", 3)
        .Bool("Solve Flow", true);
    solution.SolverParameters().Int("Maximum Iterations", 100).NeutralName("max_iter");
    solution.Step("Step 1", "step_neutral");
    solution.Step("Step 2", "step_neutral");
    // Only the last step is active, so an answer of the first step by mistake would show.
    solution.Step("Step 3", "step_neutral").Active();
    solutionKey_ = solution.Key();
    solution_.SetAgent(std::make_shared<AttVornAgent>());
  }

  // Goes through the work SIM's active solution, which is why the fixture marks its solution
  // Active().
  Trel::Caeapi::Ptr<Trel::Caeapi::ISolution> HostSolution() {
    return Master()->WorkSim()->ActiveSolution();
  }

  int solutionKey_ = 0;
  Solution solution_;
};

TEST_F(BoundSolutionTest, BindingReadsTheNamesAndKeepsTheStoredNeutralName) {
  // Differs from the host's name, so the check after binding can tell which source answered.
  solution_.SetNeutralName("kept");
  ASSERT_EQ(0, solution_.InitializeFromVorn(HostSolution(), 7));
  EXPECT_EQ("Solution 1", solution_.Name());
  EXPECT_EQ("VORN THERMAL / FLOW", solution_.SolverName());
  EXPECT_EQ("Thermal", solution_.AnalysisName());
  EXPECT_EQ("Steady State", solution_.TypeName());
  // Bound, the neutral name is the host's.
  EXPECT_EQ("thermal_neutral", solution_.NeutralName());
  // Must accept null even after binding; an exception here would fail the test.
  solution_.FinalizeToVorn(nullptr);
}

TEST_F(BoundSolutionTest, TypedReadsGoToTheHostTables) {
  ASSERT_EQ(0, solution_.InitializeFromVorn(HostSolution(), 7));
  EXPECT_EQ(3, solution_.GetI("Count"));
  EXPECT_TRUE(solution_.GetB("Solve Flow"));
  EXPECT_TRUE(solution_.PropExists("Ambient"));
  EXPECT_EQ(100, solution_.GetSolverParamI("Maximum Iterations"));
  EXPECT_TRUE(solution_.GetSolverParamExists("Maximum Iterations"));
  // "Count" exists on the solution but not among its solver parameters: the two tables are looked
  // up separately.
  EXPECT_FALSE(solution_.GetSolverParamExists("Count"));
  EXPECT_EQ("Run Directory Options", solution_.NameFromNeutralName("run_dir_opt"));
  EXPECT_EQ("Maximum Iterations", solution_.SolverParamNameFromNeutralName("max_iter"));
  // Once bound, an unknown neutral name throws, where the unbound wrapper echoes it.
  ExpectException([&] { solution_.NameFromNeutralName("nothing"); }, "Null solution property",
                  "nothing");
  ExpectException([&] { solution_.SolverParamNameFromNeutralName("nothing"); },
                  "Null solution property", "nothing");
}

TEST_F(BoundSolutionTest, AtDefaultAnswersAndItsErrors) {
  ASSERT_EQ(0, solution_.InitializeFromVorn(HostSolution(), 7));
  EXPECT_TRUE(solution_.AtDefaultI("Run Directory Options"));
  EXPECT_FALSE(solution_.AtDefaultI("Count"));
  EXPECT_FALSE(solution_.AtDefaultD("Ambient"));
  // Asking with the wrong type is an error, not a false answer, and a missing property gives a
  // different message.
  ExpectException([&] { solution_.AtDefaultI("Ambient"); }, "Property is not an integer",
                  "Ambient");
  ExpectException([&] { solution_.AtDefaultD("Count"); }, "Property is not a double", "Count");
  ExpectException([&] { solution_.AtDefaultI("None"); }, "Null solution property", "None");
}

TEST_F(BoundSolutionTest, ActiveStepIsTheFirstActiveOne) {
  ASSERT_EQ(0, solution_.InitializeFromVorn(HostSolution(), 7));
  ASSERT_EQ(3, solution_.NumSteps());
  // Indices count from zero, so "Step 3" is at 2.
  EXPECT_EQ(2, solution_.ActiveStep().Index());
  EXPECT_EQ("Step 3", solution_.ActiveStep().Name());
}

TEST_F(BoundSolutionTest, SendWritesAttributesAndSolverParametersAndFinishes) {
  // Filled without binding first; sending then replaces the host's 3 and 100 with 9 and 250.
  solution_.Attribs().SetI("Count", 9);
  solution_.SolverParameters().SetI("Maximum Iterations", 250);
  const auto host = HostSolution();
  EXPECT_EQ(0, solution_.SendToVorn(host, nullptr));
  EXPECT_EQ(9, host_.Query().Prop(solutionKey_, "Count")->integer);
  // The solver parameters are a host object with its own key, so solutionKey_ would not find them.
  const int parameters = host_.Query().Solution("Solution 1")->solverParametersKey;
  EXPECT_EQ(250, host_.Query().Prop(parameters, "Maximum Iterations")->integer);
  solution_.FinalizeToVorn(host);
  EXPECT_TRUE(host_.Query().Solution("Solution 1")->finished);
}

}  // namespace
}  // namespace BrennVorn
