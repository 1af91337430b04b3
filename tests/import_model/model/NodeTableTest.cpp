#include <gtest/gtest.h>

#include <vector>

#include "import_model/model/HostModel.h"
#include "import_model/model/NodeTable.h"
#include "tests/support/MappedBytes.h"

namespace BrennVorn {
namespace {

std::vector<int> Ids(const NodeTable& table) {
  std::vector<int> ids;
  for (const NodeRecord& node : table) ids.push_back(node.GetId());
  return ids;
}

TEST(NodeTableTest, AscendingAppendsKeepTheFirstOfAnId) {
  NodeTable table;
  EXPECT_TRUE(table.empty());
  EXPECT_TRUE(table.emplace(1, 1.0, 0.0, 0.0).second);
  EXPECT_TRUE(table.insert(NodeRecord(3, 3.0, 0.0, 0.0)).second);
  const auto again = table.insert(NodeRecord(3, 9.0, 0.0, 0.0));
  EXPECT_FALSE(again.second);
  EXPECT_EQ(again.first->GetX(), 3.0);
  EXPECT_EQ(Ids(table), (std::vector<int>{1, 3}));
  EXPECT_EQ(table.rbegin()->GetId(), 3);
  EXPECT_EQ(NextRecordId(table), 4);
}

// Out-of-order and duplicate ids: id order on reading, the first node of an id wins,
// whether the duplicate meets a node already in order or one still to be sorted in.
TEST(NodeTableTest, OutOfOrderNodesAreSortedAndTheFirstOfAnIdWins) {
  NodeTable table;
  const int ids[] = {5, 2, 8, 2, 5, 1, 8, 3};
  for (std::size_t i = 0; i < sizeof ids / sizeof ids[0]; ++i)
    table.emplace_hint(table.end(), ids[i], static_cast<double>(i), 0.0, 0.0);
  EXPECT_EQ(table.size(), 5u);
  EXPECT_EQ(Ids(table), (std::vector<int>{1, 2, 3, 5, 8}));
  EXPECT_EQ(table.find(2)->GetX(), 1.0);
  EXPECT_EQ(table.find(5)->GetX(), 0.0);
  EXPECT_EQ(table.find(8)->GetX(), 2.0);
  EXPECT_EQ(table.find(4), table.end());
  EXPECT_EQ(table.count(NodeRecord(3, 0, 0, 0).GetId()), 1u);
  // Once sorted, a duplicate is refused at once.
  EXPECT_FALSE(table.insert(NodeRecord(2, 7.0, 0.0, 0.0)).second);
  EXPECT_EQ(table.erase(3), 1u);
  EXPECT_EQ(table.erase(3), 0u);
  EXPECT_EQ(Ids(table), (std::vector<int>{1, 2, 5, 8}));
  table.clear();
  EXPECT_TRUE(table.empty());
  EXPECT_EQ(table.begin(), table.end());
}

// A table of nodes large enough to be mapped apart from the heap, filled in
// descending order with repeated ids: read in id order with the first of each id,
// moved in place, and freed by clear.
TEST(NodeTableTest, LargeTablesSortMoveAndClearLikeSmallOnes) {
  constexpr int kNodes = 300000;  // 9.6 MB
  MappedBytes mapped;
  NodeTable table;
  for (int id = kNodes; id >= 1; --id) {
    table.emplace(id, id * 1.0, 0.0, 0.0);
    if (id % 1000 == 0) table.emplace(id, -1.0, 0.0, 0.0);
  }
  table.MoveAll([](double& x, double& y, double&) { y = 2 * x; });
  ASSERT_EQ(table.size(), static_cast<std::size_t>(kNodes));
  EXPECT_GT(mapped.Now(), 0);
  int expected = 1;
  for (const NodeRecord& node : table) {
    ASSERT_EQ(node.GetId(), expected);
    ASSERT_EQ(node.GetX(), expected * 1.0);
    ASSERT_EQ(node.GetY(), expected * 2.0);
    ++expected;
  }
  EXPECT_EQ(table.erase(kNodes / 2), 1u);
  EXPECT_EQ(table.find(kNodes / 2), table.end());
  EXPECT_EQ(NextRecordId(table), kNodes + 1);
  table.clear();
  EXPECT_TRUE(table.empty());
  EXPECT_EQ(mapped.Now(), 0);
}

}  // namespace
}  // namespace BrennVorn
