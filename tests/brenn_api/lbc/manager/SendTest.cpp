// Creating imported LBCs in the host and referencing them from solutions and
// steps.
#include <gtest/gtest.h>

#include "LbcFixture.h"
#include "foundation/services/HostServices.h"
#include "support/ExpectException.h"

namespace BrennVorn {
namespace {

using brenn_test::ExpectException;
using Trel::Caeapi::kConstraints;
using Trel::Caeapi::kLoads;
using Trel::Caeapi::kSimulationObjects;

// Holds one entry of each kind: 0 for the load, 2 for the simulation object and 1 for the
// constraint. They differ in target sets as well: nodes, a part without members, and none.
class SendTest : public LbcHostTest {
 protected:
  void SetUp() override {
    // The base class goes first because the host used on the following lines belongs to it;
    // TearDown runs the other way round.
    LbcHostTest::SetUp();
    HostServices::Set(Master()->Services());
    host_.Build().Template("lbc", "Heat Load").Double("heat load", 0.0);
    model_->SetAgent(agent_);
    Attributes heat;
    heat.SetD("heat load", 3.5);
    // The values before the attributes are the set id and the kind. The returned id, not the
    // position, is what VornLbcOf takes later.
    load_ = model_->AddNew("Imported", "Heat Load", "HeatLoadCard", "Heat Flux", 1, 0, heat,
                           {TargetSet(TargetSet::kNodes, std::vector<int>{2, 3})});
    object_ = model_->AddNew("Radiator", "Contact", "Contact", "Contact", 2, 2, Attributes(),
                             {TargetSet(TargetSet::kPart, std::vector<int>{})});
    constraint_ = model_->AddNew("Pin", "Fixed", "Fixed", "Fixed", 3, 1, Attributes(),
                                 std::vector<TargetSet>{});
  }
  void TearDown() override {
    HostServices::Set(nullptr);
    LbcHostTest::TearDown();
  }

  // Names in the solution's group of that host kind.
  std::vector<std::string> GroupNames(int kind) {
    std::vector<std::string> names;
    auto group = Solution()->LbcGroup(kind);
    for (int i = 0; i < group->NumLbcs(); ++i) names.push_back(group->Lbc(i)->Name());
    return names;
  }

  std::shared_ptr<LbcManager> model_ = LbcManager::Create();
  int load_ = 0;
  int object_ = 0;
  int constraint_ = 0;
};

TEST_F(SendTest, CreatesEachUnboundEntryOnceWithAttributesAndTargetSets) {
  // Loads read from the host are bound to their LBC already, so sending creates only the three
  // entries of SetUp, and the second send creates none.
  model_->InitializeFromVorn(Solution(), LbcManager::kLoadLoads);
  EXPECT_EQ(model_->SendToVorn(Master()->WorkSim()), 0);
  EXPECT_EQ(model_->SendToVorn(Master()->WorkSim()), 0);
  const auto created = host_.Query().Created("Lbc");
  ASSERT_EQ(created.size(), 3u);
  EXPECT_EQ(created[0].name, "Imported");
  EXPECT_EQ(created[0].typeKeyword, "Heat Load");
  const standin::LbcData* imported = host_.Query().Lbc("Imported");
  ASSERT_NE(imported, nullptr);
  EXPECT_DOUBLE_EQ(host_.Query().Prop(imported->key, "heat load")->number, 3.5);
  EXPECT_EQ(standin::StoreQuery::TargetSetText(imported->targetSets[0]), "kind 1: 2 3");
  // A part set has no member ids, so only its kind is written.
  EXPECT_EQ(standin::StoreQuery::TargetSetText(host_.Query().Lbc("Radiator")->targetSets[0]),
            "kind 8:");
  EXPECT_TRUE(model_->Entry(0).hasVornLbc);
  EXPECT_TRUE(model_->VornLbcOf(load_));
  // A sent entry is distributed by the host from what was written.
  DistributedLbc distribution = LbcIterator(model_.get(), 0).GetDistributedLbc();
  // The set has nodes 2 and 3, which gives one location for each, and the load's value 3.5 is
  // found at the first.
  ASSERT_EQ(distribution.NumLocations(), 2);
  distribution.Rewind();
  const LbcLocation first = distribution.GetNextLocation();
  EXPECT_EQ(first.Type(), 0);
  EXPECT_EQ(first.Id(), 2);
  EXPECT_DOUBLE_EQ(first.GetValue("heat load", 0.0), 3.5);
}

TEST_F(SendTest, ReferencesLandInTheGroupOfTheirKind) {
  // The model is sent first because references are made only to LBCs that it has created.
  model_->SendToVorn(Master()->WorkSim());
  LbcManager solution;
  for (int i = 0; i < model_->Size(); ++i) solution.Adopt(LbcIterator(model_.get(), i));
  // An entry the model manager never created is left out.
  solution.AddNew("Stray", "Heat Load", "t", "n", 9, 0, Attributes(), std::vector<TargetSet>{});
  EXPECT_EQ(solution.AddReferencesToVorn(Solution(), model_.get()), 0);
  // The group already held two LBCs named Flux; the new reference follows them, and "Stray" does
  // not appear.
  EXPECT_EQ(GroupNames(kLoads), (std::vector<std::string>{"Flux", "Flux", "Imported"}));
  EXPECT_EQ(GroupNames(kConstraints), (std::vector<std::string>{"Clamp", "Pin"}));
  EXPECT_EQ(GroupNames(kSimulationObjects), (std::vector<std::string>{"Gap", "Radiator"}));
}

TEST_F(SendTest, CustomerDefaultOffSendsAndReferencesNothing) {
  host_.Inject().CustomerDefault("CAE_DefaultLBCImport", false);
  // Switched off counts as success: the result is 0, as after a real send, so a caller cannot tell
  // from it whether LBCs were created.
  EXPECT_EQ(model_->SendToVorn(Master()->WorkSim()), 0);
  EXPECT_EQ(model_->AddReferencesToVorn(Solution(), model_.get()), 0);
  EXPECT_EQ(model_->AddReferencesToVorn(Solution()->Step(0), model_.get()), 0);
  EXPECT_TRUE(host_.Query().Created("Lbc").empty());
  EXPECT_FALSE(model_->Entry(0).hasVornLbc);
  // Still the two Flux references the solution had from the start.
  EXPECT_EQ(GroupNames(kLoads).size(), 2u);
}

TEST_F(SendTest, RefusedCreationStopsWithTheEntrysTexts) {
  // The second creation is the one for Radiator, so one entry is done before the failure and one
  // is still waiting after it.
  host_.Inject().Refuse("ISim::CreateLbc").Nth(2);
  ExpectException([&] { model_->SendToVorn(Master()->WorkSim()); },
                  "Cannot create LBC with neutral name Contact named Radiator", nullptr);
  // The entry created before the failure stays bound, and the exception ends the loop before the
  // third is tried.
  EXPECT_TRUE(model_->Entry(0).hasVornLbc);
  EXPECT_FALSE(model_->Entry(1).hasVornLbc);
  EXPECT_FALSE(model_->Entry(2).hasVornLbc);
}

}  // namespace
}  // namespace BrennVorn
