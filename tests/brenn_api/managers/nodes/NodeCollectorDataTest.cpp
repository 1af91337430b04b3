/*
 * Checks one group of nodes apart from the manager's node list: the pair of coordinate systems
 * kept per node, the id range that bounds a search, and the coordinates held beside the entries.
 * The groups built by hand have a null manager. The last test copies a group out of a loaded
 * manager instead, because a group without held coordinates has to ask its manager for them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "brenn_api/managers/nodes/NodeCollectorData.h"
#include "brenn_api/managers/nodes/NodeManager.h"
#include "brenn_api/managers/nodes/NodeTestSupport.h"

namespace {

using BrennVorn::Attributes;
using BrennVorn::NodeCollectorData;
using BrennVorn::NodeManager;

TEST(NodeCollectorDataTest, MinusOneStandsForTheDefaultPair) {
  NodeCollectorData group(nullptr, 1, 5, Attributes(), false);
  group.AddNode(7, -1, 5);
  // Each half of the pair falls back by itself. With defaults 1 and 5, (-1, 5) reads as (1, 5) and
  // counts as the default pair, while (2, -1) reads as (2, 5) and does not.
  group.AddNode(8, 2, -1);
  int first = 0;
  int second = 0;
  EXPECT_TRUE(group.GetCS(0, first, second));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 5);
  EXPECT_FALSE(group.GetCS(1, first, second));
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 5);
  group.SetCS(1, -1, -1);
  EXPECT_EQ(group.Nodes()[1].first, -1);
  EXPECT_TRUE(group.GetCS(1, first, second));
  // Two nodes make 0 and 1 the valid indices, so 2 and -1 are refused rather than read.
  EXPECT_THROW(group.GetCS(2, first, second), Brenn::Invariant);
  EXPECT_THROW(group.SetCS(-1, 0, 0), Brenn::Invariant);
  EXPECT_THROW(group.NodeId(2), Brenn::Invariant);
}

TEST(NodeCollectorDataTest, SearchEndsOutsideTheIdRangeAndClearEmptiesIt) {
  NodeCollectorData group(nullptr, 0, 0, Attributes(), true);
  for (int id : {20, 10, 30}) group.AddNode(id, 0, 0, 0, -1, -1);
  EXPECT_FALSE(group.HasNode(5));
  EXPECT_FALSE(group.HasNode(31));
  // 15 lies between the lowest id 10 and the highest 30, so the range alone cannot rule it out.
  EXPECT_FALSE(group.HasNode(15));
  EXPECT_TRUE(group.HasNode(10));
  EXPECT_TRUE(group.HasNode(30));
  group.Clear();
  EXPECT_EQ(group.NumNodes(), 0);
  EXPECT_FALSE(group.HasNode(20));
  // A node id of -1 is a node like any other, not the mark of an empty range.
  group.AddNode(-1, 0, 0, 0, -1, -1);
  group.AddNode(4, 0, 0, 0, -1, -1);
  EXPECT_TRUE(group.HasNode(-1));
  EXPECT_TRUE(group.HasNode(4));
}

TEST(NodeCollectorDataTest, ANodeWithoutCoordinatesIsRefusedOnceCoordinatesAreHeld) {
  NodeCollectorData group(nullptr, 0, 0, Attributes(), false);
  EXPECT_EQ(group.AddNode(1, 1.0, 2.0, 3.0, -1, -1), 0);
  EXPECT_TRUE(group.HoldsCoords());
  try {
    // Held coordinates are found by node index, so an entry without them would put the two lists
    // out of step. The refusal is thrown as a C string, hence the catch type, and leaves the entry
    // count at 1.
    group.AddNode(2, -1, -1);
    ADD_FAILURE() << "no exception";
  } catch (const char* text) {
    EXPECT_STREQ(text, "Exception: invalid call to AddNode, coords required");
  }
  EXPECT_EQ(group.NumNodes(), 1);
  const double* xyz = group.Coords(0, 0);
  EXPECT_EQ(xyz[2], 3.0);
}

// A run of nodes lands as the same nodes added one at a time: entries, held
// coordinates, returned index and the id range a search stops at.
TEST(NodeCollectorDataTest, ARunLandsAsSingleNodesDo) {
  struct Case {
    const char* name;
    std::vector<int> before;  // ids added one at a time first
    int firstId;
    int count;
  };
  const Case cases[] = {
      {"empty", {}, 10, 4},
      {"above the range", {3, 1}, 10, 3},
      {"below the range", {50}, 10, 3},
      {"inside the range", {5, 40}, 10, 3},
      {"one node", {7}, 10, 1},
      {"nothing", {7}, 10, 0},
  };
  const double x[] = {1, 2, 3, 4}, y[] = {5, 6, 7, 8}, z[] = {9, 10, 11, 12};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NodeCollectorData run(nullptr, 0, 0, Attributes(), true);
    NodeCollectorData single(nullptr, 0, 0, Attributes(), true);
    for (NodeCollectorData* group : {&run, &single})
      for (int id : c.before) group->AddNode(id, id, 0, 0, -1, 2);
    // This runs before the single additions, so single.NumNodes() is still the count before the
    // run: with {3, 1} held, the run must return index 2.
    EXPECT_EQ(run.AddNodes(c.firstId, x, y, z, c.count, 3, -1), single.NumNodes());
    for (int i = 0; i < c.count; ++i) single.AddNode(c.firstId + i, x[i], y[i], z[i], 3, -1);
    ASSERT_EQ(run.NumNodes(), single.NumNodes());
    for (int i = 0; i < run.NumNodes(); ++i) {
      EXPECT_EQ(run.Nodes()[i].id, single.Nodes()[i].id);
      EXPECT_EQ(run.Nodes()[i].first, single.Nodes()[i].first);
      EXPECT_EQ(run.Nodes()[i].second, single.Nodes()[i].second);
    }
    EXPECT_EQ(run.HeldCoords(), single.HeldCoords());
    for (int id = 0; id <= 60; ++id) EXPECT_EQ(run.HasNode(id), single.HasNode(id)) << id;
  }
}

class NodeCollectorDataHostTest : public MeshHostTest {};

TEST_F(NodeCollectorDataHostTest, FirstNodeWithCoordinatesFetchesTheOthersByIdFirst) {
  Fem().Nodes().Node(4, 25.4, 0, 0).Node(5, 0, 50.8, 0).Node(6, 0, 0, 76.2);
  Brenn::UnitsConverter::Get().SetSystems(9, 10);
  NodeManager manager;
  manager.SetCsysManager(&csys_);
  ASSERT_EQ(manager.InitializeFromVorn(Mesh(), nullptr, false, nullptr), 0);
  NodeCollectorData group = manager.Groups().at(0);
  ASSERT_FALSE(group.HoldsCoords());
  // Without held coordinates the node manager answers (converted to inches).
  EXPECT_NEAR(group.Coords(1, 0)[1], 2.0, 1e-12);

  EXPECT_EQ(group.AddNode(99, 7, 8, 9, -1, -1), 3);
  EXPECT_TRUE(group.HoldsCoords());
  // The held values lie three to a node, so the new node at index 3 has its x at 9 and its z at
  // 11. Its values are kept as passed, whereas the fetched 25.4 has become 1.0.
  const double* xyz = group.Coords(0, 0);
  EXPECT_NEAR(xyz[0], 1.0, 1e-12);
  EXPECT_NEAR(xyz[4], 2.0, 1e-12);
  EXPECT_NEAR(xyz[8], 3.0, 1e-12);
  EXPECT_EQ(xyz[9], 7);
  EXPECT_EQ(xyz[11], 9);
}

}  // namespace
