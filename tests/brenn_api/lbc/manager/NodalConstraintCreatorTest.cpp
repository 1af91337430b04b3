// Constraints given node by node, grouped into constraint LBCs by recipe.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brenn_api/lbc/manager/LbcManager.h"
#include "brenn_api/lbc/manager/NodalConstraintCreator.h"
#include "support/ExpectException.h"

namespace BrennVorn {
namespace {

using brenn_test::ExpectException;

const DofPropertyNames kDofNames{"T1", "T2", "T3", "R1", "R2", "R3"};

class NodalConstraintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Entry names end in an id from the shared registry, so records of an earlier test must be
    // gone before the manager adds its own.
    LbcRegistry::Release();
    creator_ = manager_.GetNodalConstraintCreator();
  }
  void TearDown() override { LbcRegistry::Release(); }

  // The bare card name is the key that AddDof uses later, while the entries carry the longer "SPC
  // Card" form. The position in uses is the DOF: the first value belongs to T1, the last to R3.
  void Register(const std::string& card, const DofUses& uses,
                const std::string& neutralName = "Fixed") {
    Attributes fixed;
    fixed.SetI("kind", 1);
    creator_->RegisterRecipe(card, card + " Card", "Constraint", neutralName, uses, kDofNames,
                             fixed);
  }
  // Reads the first target set without a check, so the entry must have at least one.
  std::vector<int> NodesOf(int index) { return manager_.Entry(index).targetSets[0].OwnNodeIds(); }
  double Dof(int index, const char* name) {
    return manager_.Entry(index).attributes.GetDouble(name);
  }

  LbcManager manager_;
  std::shared_ptr<NodalConstraintCreator> creator_;
};

TEST_F(NodalConstraintTest, CreatorIsMadeOnceAndSetsThePolicy) {
  EXPECT_EQ(manager_.GetNodalConstraintCreator(), creator_);
  Register("SPC", {eFIXED, eFIXED, eFIXED, eUNUSED, eUNUSED, eUNUSED});
  const ImportPolicy policy = manager_.GetImportPolicy("SPC Card");
  EXPECT_EQ(policy.matchRule, eSAME_ATTRIBUTES);
  EXPECT_EQ(policy.duplicateRule, eIGNORE_DUPLICATES);
  // The uses differ from the first registration, yet the card is refused: another list of uses
  // does not make a second recipe for the same card and neutral name.
  ExpectException([&] { Register("SPC", {}); }, "Non-unique nodal constraint recipe!\n", nullptr);
}

TEST_F(NodalConstraintTest, DofStringErrors) {
  // Each digit names one DOF, so "123" records three values for node 5.
  creator_->AddDof("SPC", 1, "123", 5, 0.0);
  EXPECT_EQ(creator_->NumRecordedDofs(), 3);
  // Digits are handled from left to right, and 4, 5 and 6 are already recorded when 7 fails. The
  // message counts from zero: digit 7 is DOF 6, at char 3.
  ExpectException([&] { creator_->AddDof("SPC", 1, "4567", 6, 0.0); },
                  "Invalid DOF 6 (char 3 of 4567) in AddDof, node=6", nullptr);
  // Three from "123" plus three from the failed call; an exception does not take back the digits
  // before it.
  EXPECT_EQ(creator_->NumRecordedDofs(), 6);
  // The first 1 is recorded and the second collides with it, so a duplicate within one string
  // counts like one from a separate call.
  ExpectException([&] { creator_->AddDof("SPC", 2, "11", 7, 0.0); },
                  "Duplicate constraint on node 7, DOF 1, set 2", nullptr);
  // Another set is independent.
  creator_->AddDof("SPC", 3, "1", 5, 0.0);
}

TEST_F(NodalConstraintTest, AllowedDuplicatesSkipOrCollide) {
  creator_->AllowDuplicates();
  // With duplicates allowed, the second 1 has an equal value and is skipped, where the same string
  // throws by default.
  creator_->AddDof("SPC", 1, "11", 5, 1.0);
  // A difference of 0.000005 is still taken as equal, so the count stays at one.
  creator_->AddDof("SPC", 1, "1", 5, 1.000005);
  EXPECT_EQ(creator_->NumRecordedDofs(), 1);
  try {
    // A difference of 0.1 is too large. The text puts the new value first and the recorded one
    // second.
    creator_->AddDof("SPC", 1, "1", 5, 1.1);
    ADD_FAILURE() << "no collision";
  } catch (const ConstraintCollision& e) {
    EXPECT_EQ(e.Message(), "Constraint Collision");
    EXPECT_EQ(e.ValueText(),
              "Incompatible duplicate constraint on node 5, DOF 1, set 1\n"
              "1.100000-SPC and 1.000000-SPC");
  }
  // The value equals the recorded one, so it is the other card name alone that causes the
  // collision.
  EXPECT_THROW(creator_->AddDof("OTHER", 1, "1", 5, 1.0), ConstraintCollision);
}

TEST_F(NodalConstraintTest, NodesWithEqualValuesShareAnLbc) {
  Register("SPC", {eENFORCED, eUNUSED, eUNUSED, eUNUSED, eUNUSED, eUNUSED});
  creator_->AddDof("SPC", 4, "1", 10, 2.0);
  creator_->AddDof("SPC", 4, "1", 12, 2.0);
  // Node 11 comes last but has its own value, so it must not join the group of nodes 10 and 12.
  creator_->AddDof("SPC", 4, "1", 11, 3.0);
  creator_->BuildConstraintsUsingRecipes();
  ASSERT_EQ(manager_.Size(), 2);
  EXPECT_EQ(NodesOf(0), (std::vector<int>{10, 12}));
  EXPECT_DOUBLE_EQ(Dof(0, "T1"), 2.0);
  EXPECT_EQ(NodesOf(1), (std::vector<int>{11}));
  EXPECT_DOUBLE_EQ(Dof(1, "T1"), 3.0);
  const LbcEntry& entry = manager_.Entry(0);
  EXPECT_EQ(entry.kind, 1);
  EXPECT_EQ(entry.sid, 4);
  EXPECT_EQ(entry.cardName, "SPC Card");
  EXPECT_EQ(entry.typeName, "Constraint");
  EXPECT_EQ(entry.neutralName, "Fixed");
  EXPECT_EQ(entry.name, "Fixed_" + std::to_string(entry.id));
  // Building uses up the recorded DOFs, which is why a second build adds no entries.
  EXPECT_EQ(creator_->NumRecordedDofs(), 0);
  // Nothing recorded: nothing added.
  creator_->BuildConstraintsUsingRecipes();
  EXPECT_EQ(manager_.Size(), 2);
}

TEST_F(NodalConstraintTest, TwoCardsOnOneNodeMakeTwoLbcs) {
  Register("SPC", {eFIXED, eUNUSED, eUNUSED, eUNUSED, eUNUSED, eUNUSED});
  Register("TEMP", {eUNUSED, eENFORCED, eUNUSED, eUNUSED, eUNUSED, eUNUSED});
  creator_->AddDof("SPC", 1, "1", 3, 0.0);
  // Both cards constrain node 3 in set 1 but on different DOFs, so neither is a duplicate. Each
  // card is matched with its own recipe and gives its own entry.
  creator_->AddDof("TEMP", 1, "2", 3, 300.0);
  creator_->BuildConstraintsUsingRecipes();
  ASSERT_EQ(manager_.Size(), 2);
  EXPECT_EQ(manager_.Entry(0).cardName, "SPC Card");
  EXPECT_EQ(manager_.Entry(1).cardName, "TEMP Card");
  EXPECT_DOUBLE_EQ(Dof(1, "T2"), 300.0);
}

TEST_F(NodalConstraintTest, RecipePassesFillEnforcedDofs) {
  // Enforced on every DOF; the node fixes only DOF 1 (pass E).
  Register("ALL", {eENFORCED, eENFORCED, eENFORCED, eENFORCED, eENFORCED, eENFORCED});
  creator_->AddDof("ALL", 1, "1", 1, 0.0);
  // Free where unused is accepted (pass B); -777777 frees the DOF.
  Register("FREE", {eFREE, eFREE, eUNUSED, eUNUSED, eUNUSED, eUNUSED});
  creator_->AddDof("FREE", 2, "1", 1, -777777.0);
  creator_->BuildConstraintsUsingRecipes();
  ASSERT_EQ(manager_.Size(), 2);
  EXPECT_DOUBLE_EQ(Dof(0, "T1"), 0.0);
  // The enforced DOFs that the node did not give are filled with -777777, the same value that
  // frees a DOF in the second recipe.
  for (const char* name : {"T2", "T3", "R1", "R2", "R3"}) EXPECT_DOUBLE_EQ(Dof(0, name), -777777.0);
  EXPECT_DOUBLE_EQ(Dof(1, "T1"), -777777.0);
  // T2 is eFREE in the recipe but the node gave no value for it, so the entry gets no such
  // attribute.
  EXPECT_FALSE(manager_.Entry(1).attributes.Has("T2"));
}

TEST_F(NodalConstraintTest, UnknownRecipeListsTheUses) {
  Register("SPC", {eFIXED, eUNUSED, eUNUSED, eUNUSED, eUNUSED, eUNUSED});
  // The value 5.0 on DOF 2 makes that use Enforced, while the only recipe wants DOF 1 fixed. The
  // message lists the uses found on the node, not those of the recipe.
  creator_->AddDof("SPC", 1, "2", 1, 5.0);
  ExpectException([&] { creator_->BuildConstraintsUsingRecipes(); },
                  "unknown Constraint recipe, card=SPC, DofUse=(Unused,Enforced,Unused,Unused,"
                  "Unused,Unused,)",
                  nullptr);
  // AddDof takes a card without a recipe; recipes are looked up only when the constraints are
  // built.
  creator_->AddDof("NONE", 2, "1", 1, 0.0);
}

TEST_F(NodalConstraintTest, SetNamesGiveTheNeutralName) {
  Register("SPC", {eFIXED, eUNUSED, eUNUSED, eUNUSED, eUNUSED, eUNUSED});
  // A trailing plus is replaced by the recipe's neutral name: "Clamp+" with "Fixed" gives
  // "ClampFixed". Without the plus, as in set 3, the set name stands alone.
  creator_->SetSetName(1, "Clamp+");
  // The first name given to a set stays; this call changes nothing.
  creator_->SetSetName(1, "Ignored");
  // An empty name counts as no name, so set 2 keeps the recipe's "Fixed".
  creator_->SetSetName(2, "");
  creator_->SetSetName(3, "Clamp");
  for (int set : {1, 2, 3}) creator_->AddDof("SPC", set, "1", 1, 0.0);
  creator_->BuildConstraintsUsingRecipes();
  ASSERT_EQ(manager_.Size(), 3);
  EXPECT_EQ(manager_.Entry(0).neutralName, "ClampFixed");
  // A result of 0 from rfind at position 0 means that the name starts with this text; the id after
  // it is left open.
  EXPECT_EQ(manager_.Entry(0).name.rfind("ClampFixed_", 0), 0u);
  EXPECT_EQ(manager_.Entry(1).neutralName, "Fixed");
  EXPECT_EQ(manager_.Entry(2).neutralName, "Clamp");
}

}  // namespace
}  // namespace BrennVorn
