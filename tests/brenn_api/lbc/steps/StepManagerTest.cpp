// Loading, adding and sending the steps of a solution.
#include <gtest/gtest.h>

#include "brenn_api/access/agent/AttVornAgent.h"
#include "brenn_api/lbc/steps/StepManager.h"
#include "host/HostFixture.h"
#include "host/standin/Builder.h"
#include "support/ExpectException.h"

namespace BrennVorn {
namespace {

using brenn_test::ExpectException;

// Builds a solution with three steps: "Heat" with an end time of 60, then two called "Cool", of
// which the first is active and owns a load.
class StepManagerTest : public HostTest {
 protected:
  void SetUp() override {
    LbcRegistry::Release();
    auto& b = host_.Build();
    // The template's keyword "transient" is what a step reports as its neutral name, while "t_end"
    // is the neutral name of the property "end time". The tests use both.
    b.Template("step", "transient").Double("end time", 0.0).NeutralName("t_end");
    auto sim = b.Sim("/w/a.sim", b.Fem("/w/a.fem"));
    auto solution = sim.Solution("Solution 1", "VORN THERMAL / FLOW", "Thermal", "thermal");
    solution.Active();
    solution.Step("Heat", "transient").Double("end time", 60.0).NeutralName("t_end");
    // Two steps named like the active one: both count as active.
    solution.Step("Cool", "transient").Active().Lbc(Trel::Caeapi::kLoads, "Sink", "Heat Load");
    solution.Step("Cool", "transient");
    solutionKey_ = solution.Key();
  }
  void TearDown() override {
    LbcRegistry::Release();
    HostTest::TearDown();
  }
  Trel::Caeapi::Ptr<Trel::Caeapi::ISolution> Solution() {
    return Master()->WorkSim()->ActiveSolution();
  }

  int solutionKey_ = 0;
  AttVornAgentPtr agent_ = std::make_shared<AttVornAgent>();
};

TEST_F(StepManagerTest, LoadsStepsWithTheirLbcsAndActiveFlags) {
  StepManager steps(agent_);
  // Without a solution the result is -1 and no exception is thrown.
  EXPECT_EQ(steps.InitializeFromVorn(nullptr, 7), -1);
  EXPECT_EQ(steps.InitializeFromVorn(Solution(), 7), 0);
  ASSERT_EQ(steps.Size(), 3);
  StepIterator it(&steps);
  EXPECT_EQ(it.Name(), "Heat");
  // Step ids count from 0, unlike LBC ids, which start at 1.
  EXPECT_EQ(steps.At(0).Id(), 0);
  EXPECT_FALSE(it.IsActive());
  EXPECT_EQ(it.NeutralName(), "transient");
  EXPECT_DOUBLE_EQ(it.GetD("end time", 0.0), 60.0);
  EXPECT_EQ(it.NameFromNeutralName("t_end"), "end time");
  ++it;
  EXPECT_TRUE(it.IsActive());
  EXPECT_EQ(it.GetLbcManager()->Size(), 1);
  // This step was never made active; it counts as active because it shares its name with the
  // active one.
  EXPECT_TRUE(StepIterator(&steps, 2).IsActive());
  ExpectException([&] { steps.NameFromNeutralName("none", 0); }, "Null step property", "none");
}

TEST_F(StepManagerTest, IndexErrors) {
  StepManager steps;
  steps.Add("Own", "transient");
  // One step was added, so 0 is the only valid index and 1 is just past the end.
  ExpectException([&] { steps.cache(1, 0); }, "StepManager::cache index out of range", nullptr);
  // The index is valid here, so it is the cache number 2 that is refused, and the message carries
  // it.
  ExpectException([&] { steps.cache(0, 2); }, "Invalid cacheNum for StepManager::cache", "2");
  ExpectException([&] { steps.vornpt("x", -1); }, "StepManager::vornpt index out of range",
                  nullptr);
  // Without a host solution the stored neutral name answers.
  EXPECT_FALSE(steps.vornpt("x", 0));
  EXPECT_EQ(steps.GetNeutralName(0), "transient");
}

TEST_F(StepManagerTest, AddedStepsCountOnAndAreInactive) {
  StepManager steps(agent_);
  steps.InitializeFromVorn(Solution(), 7);
  Attributes attributes;
  attributes.SetD("end time", 5.0);
  steps.Add("Extra", "transient", attributes, 0);
  // The three loaded steps have the ids 0 to 2, and the added one goes on from there.
  EXPECT_EQ(steps.At(3).Id(), 3);
  EXPECT_FALSE(steps.At(3).IsActive());
  EXPECT_TRUE(steps.At(3).Attribs().Has("end time"));
  // The manager passes its agent on to the LBC manager of a step it adds, so the caller need not
  // set it.
  EXPECT_EQ(steps.At(3).GetLbcManager()->Agent(), agent_);
}

TEST_F(StepManagerTest, SendFindsMatchingStepsAndCreatesTheOthers) {
  StepManager steps(agent_);
  // The manager is still empty, and that alone gives -1: the solution exists, and a null model is
  // accepted in the last test.
  EXPECT_EQ(steps.SendToVorn(Solution(), nullptr), -1);
  EXPECT_TRUE(host_.Query().Created("Step").empty());

  Attributes attributes;
  attributes.SetD("end time", 90.0);
  // Name and neutral name both match the host's first step, so that step is used and no new one is
  // made.
  steps.Add("Heat", "transient", attributes);
  // Same name, other neutral name: a new host step.
  steps.Add("Heat", "steady");
  LbcManager model;
  ASSERT_EQ(steps.SendToVorn(Solution(), &model), 0);
  // By now the "steady" step exists in the host and is found like the other, so sending again adds
  // nothing.
  ASSERT_EQ(steps.SendToVorn(Solution(), &model), 0);
  const auto created = host_.Query().Created("Step");
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0].typeKeyword, "steady");
  const auto hostSteps = host_.Query().Steps(solutionKey_);
  // A matched step still receives the attributes: its end time goes from 60 to 90.
  EXPECT_DOUBLE_EQ(host_.Query().Prop(hostSteps[0]->propertiesKey, "end time")->number, 90.0);
}

TEST_F(StepManagerTest, RefusedStepIsPassedOver) {
  // Only "New" needs a new host step, since "Heat" matches an existing one. The refusal does not
  // throw, unlike a refused LBC, and the result is still 0.
  host_.Inject().Refuse("ISolution::CreateStep");
  StepManager steps(agent_);
  steps.Add("New", "steady");
  steps.Add("Heat", "transient");
  EXPECT_EQ(steps.SendToVorn(Solution(), nullptr), 0);
  EXPECT_TRUE(host_.Query().Created("Step").empty());
}

}  // namespace
}  // namespace BrennVorn
