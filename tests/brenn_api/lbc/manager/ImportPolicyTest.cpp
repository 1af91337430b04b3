// Adding imported LBCs under the import policies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brenn_api/lbc/manager/LbcManager.h"
#include "support/ExpectException.h"

namespace BrennVorn {
namespace {

using brenn_test::ExpectException;

TargetSet Nodes(std::vector<int> ids) { return TargetSet(TargetSet::kNodes, ids); }
TargetSet Elements(std::vector<int> ids) { return TargetSet(TargetSet::kElements, ids); }

Attributes WithH(double value) {
  Attributes attributes;
  attributes.SetD("H", value);
  return attributes;
}

// Each test adds loads to one manager and then reads its entries by index, so the expected order
// of entries is part of what is checked.
class ImportPolicyTest : public ::testing::Test {
 protected:
  // The registry is shared by the whole process. Releasing it before and after each test keeps
  // entries of one test from affecting the next.
  void SetUp() override { LbcRegistry::Release(); }
  void TearDown() override { LbcRegistry::Release(); }

  // A heat load of set id sid.
  int AddLoad(const std::string& name, TargetSet set, double h, int sid = 1) {
    return manager_.Add(name, "Heat Load", "Heat Load", "Heat Flux", sid, 0, WithH(h), set);
  }
  std::vector<int> NodesOf(int index) { return manager_.Entry(index).targetSets[0].OwnNodeIds(); }
  double HOf(int index) { return manager_.Entry(index).attributes.GetDouble("H"); }

  LbcManager manager_;
};

TEST_F(ImportPolicyTest, DefaultPolicyRejectsOverlapsNamingTheFirstCommonMember) {
  AddLoad("A", Nodes({5, 7, 9}), 1.0);
  ExpectException(
      [&] {
        // Nodes 7 and 9 are both shared. The message names 7, although the new set lists 9 first.
        AddLoad("B", Nodes({9, 7, 20}), 2.0);
      },
      "Duplicate Heat Load on node: ", "7");
  // Elements are compared with elements: E goes in beside the node set of A, and F then fails on
  // element 4.
  TargetSet first = Elements({3, 4});
  manager_.Add("E", "Heat Load", "Heat Load", "Heat Flux", 1, 0, WithH(1.0), first);
  TargetSet elements = Elements({4});
  ExpectException(
      [&] { manager_.Add("F", "Heat Load", "Heat Load", "Heat Flux", 1, 0, WithH(1.0), elements); },
      "Duplicate Heat Load on element: ", "4");
  // The rejected B and F leave nothing behind, so A and E are the two entries.
  EXPECT_EQ(manager_.Size(), 2);
}

TEST_F(ImportPolicyTest, DefaultPolicyMergesEqualLbcsAndKeepsSetsApart) {
  const int a = AddLoad("A", Nodes({1, 2}), 1.0);
  // Another sid is never a duplicate: a new entry.
  const int other = AddLoad("B", Nodes({1, 2}), 1.0, 2);
  EXPECT_NE(other, a);
  // Equal in every compared field, disjoint: merged into A.
  EXPECT_EQ(AddLoad("C", Nodes({3}), 1.0), a);
  EXPECT_EQ(manager_.Size(), 2);
  // C brought node 3 into A and was answered with A's id, so its own name is not found on a new
  // entry.
  EXPECT_EQ(NodesOf(0), (std::vector<int>{1, 2, 3}));
}

TEST_F(ImportPolicyTest, SameAttributesIgnoringDuplicatesAddsAnOverlappingOtherLbc) {
  manager_.SetImportPolicy("Heat Load", eSAME_ATTRIBUTES, eIGNORE_DUPLICATES);
  const int a = AddLoad("A", Nodes({1, 2}), 1.0);
  // The values 1 and 5 differ, so B cannot merge into A. Node 2 is a duplicate, but under this
  // policy it is neither rejected nor removed and stays in both entries.
  const int b = AddLoad("B", Nodes({2, 3}), 5.0);
  EXPECT_NE(a, b);
  EXPECT_EQ(NodesOf(0), (std::vector<int>{1, 2}));
  EXPECT_EQ(NodesOf(1), (std::vector<int>{2, 3}));
}

TEST_F(ImportPolicyTest, KeepDuplicatesMakesTheOverlapAnLbcOfItsOwn) {
  manager_.SetImportPolicy("Heat Load", eSAME_ATTRIBUTES, eKEEP_DUPLICATES);
  const int a = AddLoad("A", Nodes({1, 2, 3, 4}), 1.0);
  // The attributes are equal, so B is split: the new node 5 joins A, while the shared nodes 3 and
  // 4 form a second entry. The returned id is A's, not that of the entry holding the overlap.
  EXPECT_EQ(AddLoad("B", Nodes({3, 4, 5}), 1.0), a);
  ASSERT_EQ(manager_.Size(), 2);
  EXPECT_EQ(NodesOf(0), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(NodesOf(1), (std::vector<int>{3, 4}));
  // Nothing outside the overlap: the new entry's id.
  const int c = AddLoad("C", Nodes({1}), 1.0);
  EXPECT_NE(c, a);
  EXPECT_EQ(manager_.Entry(2).id, c);
}

TEST_F(ImportPolicyTest, AdditiveSumsTheOverlap) {
  // The property list names what is summed where sets overlap. Despite eREJECT_DUPLICATES the
  // overlap is accepted, because its values can be added.
  manager_.SetImportPolicy("Heat Load", ADDITIVE, eREJECT_DUPLICATES, {"H"});
  const int a = AddLoad("A", Nodes({1, 2, 3, 4}), 10.0);
  const int b = AddLoad("B", Nodes({3, 4, 5, 6}), 5.0);
  // Two loads become three entries: nodes 1 and 2 keep 10, the shared 3 and 4 get 10 + 5 = 15, and
  // 5 and 6 get 5. The entry for the overlap comes before the rest of B and has a name made from
  // the neutral name and its id; B's returned id belongs to the rest.
  ASSERT_EQ(manager_.Size(), 3);
  EXPECT_EQ(manager_.Entry(0).id, a);
  EXPECT_EQ(NodesOf(0), (std::vector<int>{1, 2}));
  EXPECT_DOUBLE_EQ(HOf(0), 10.0);
  EXPECT_EQ(manager_.Entry(1).name, "Heat Flux_" + std::to_string(manager_.Entry(1).id));
  EXPECT_EQ(NodesOf(1), (std::vector<int>{3, 4}));
  EXPECT_DOUBLE_EQ(HOf(1), 15.0);
  EXPECT_EQ(manager_.Entry(2).id, b);
  EXPECT_EQ(NodesOf(2), (std::vector<int>{5, 6}));
  EXPECT_DOUBLE_EQ(HOf(2), 5.0);
}

TEST_F(ImportPolicyTest, AdditiveCoveringAnEntryReusesIt) {
  manager_.SetImportPolicy("Heat Load", ADDITIVE, eIGNORE_DUPLICATES, {"H"});
  const int a = AddLoad("A", Nodes({3, 4}), 10.0);
  AddLoad("B", Nodes({3, 4, 5}), 5.0);
  // B covers all of A, so no separate overlap entry is needed. A's entry keeps its id and nodes
  // but takes the name B and the sum of 15, and the remaining node 5 becomes the second entry.
  EXPECT_EQ(manager_.Entry(0).id, a);
  EXPECT_EQ(manager_.Entry(0).name, "B");
  EXPECT_EQ(NodesOf(0), (std::vector<int>{3, 4}));
  EXPECT_DOUBLE_EQ(HOf(0), 15.0);
  EXPECT_EQ(NodesOf(1), (std::vector<int>{5}));
}

TEST_F(ImportPolicyTest, AdditiveRejectsAnOverlapWithOtherAttributes) {
  manager_.SetImportPolicy("Heat Load", ADDITIVE, eREJECT_DUPLICATES, {"H"});
  AddLoad("A", Nodes({1, 2}), 1.0);
  Attributes other = WithH(1.0);
  // H may differ because it is summed, but G is not in the list and A lacks it, so the shared node
  // 2 cannot be combined.
  other.SetD("G", 3.0);
  TargetSet set = Nodes({2, 3});
  ExpectException(
      [&] { manager_.Add("B", "Heat Load", "Heat Load", "Heat Flux", 1, 0, other, set); },
      "Invalid additive Heat Load on node: ", "2");
}

TEST_F(ImportPolicyTest, PolicyAndAddNewErrors) {
  ExpectException([&] { manager_.SetImportPolicy("X", ADDITIVE, eKEEP_DUPLICATES, {"H"}); },
                  "Policy with eKEEP_DUPLICATES should also use eSAME_ATTRIBUTES", nullptr);
  ExpectException([&] { manager_.SetImportPolicy("X", ADDITIVE, eIGNORE_DUPLICATES); },
                  "ADDITIVE ImportPolicy specified without property names", nullptr);
  manager_.SetImportPolicy("Heat Load", eSAME_ATTRIBUTES, eKEEP_DUPLICATES);
  std::vector<TargetSet> two{Nodes({1}), Nodes({2})};
  // The manager is empty and the two sets are disjoint, so the number of sets alone causes the
  // error.
  ExpectException([&] { manager_.Add("A", "Heat Load", "t", "n", 1, 0, Attributes(), two); },
                  "LbcManager::Add, eKEEP_DUPLICATES should only be used with a single target set",
                  nullptr);

  manager_.AddNew("Named", "Heat Load", "t", "n", 1, 1, Attributes(), std::vector<TargetSet>{});
  ExpectException(
      [&] {
        // Names must be unique across the manager: type and sid differ here and the name is still
        // refused.
        manager_.AddNew("Named", "Other", "t", "n", 2, 0, Attributes(), std::vector<TargetSet>{});
      },
      "Adding Lbc with existing name", nullptr);
  manager_.AddNew("", "Heat Load", "t", "n", 1, 1, Attributes(), std::vector<TargetSet>{});
  // An empty name is replaced by the neutral name, an underscore and the id. The location defaults
  // to the origin.
  EXPECT_EQ(manager_.Entry(1).name, "n_2");
  EXPECT_EQ(manager_.Entry(1).location, (std::vector<double>{0, 0, 0}));
}

}  // namespace
}  // namespace BrennVorn
