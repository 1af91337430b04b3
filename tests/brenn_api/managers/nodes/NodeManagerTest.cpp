/*
 * Takes the node manager through adding, finding, loading and sending nodes. Nodes reach it
 * singly, in runs, as whole groups or from the host's node collectors; they land in groups, and
 * one node list over all groups gives the order that iterators, NodeAt and lookups by id follow.
 * Coordinates are either held in a group or asked of the host when needed. The host tests set the
 * coordinate system manager before loading, and set the direction of unit conversion through the
 * shared UnitsConverter before the load or send it is meant for.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include "brenn_api/managers/nodes/NodeManager.h"
#include "brenn_api/managers/nodes/NodeTestSupport.h"
#include "tests/support/MappedBytes.h"

namespace {

using BrennVorn::Attributes;
using BrennVorn::NodeIterator;
using BrennVorn::NodeManager;

// Nodes are grouped by equal attributes, so two calls with the same text lead to the same group
// and different texts to different groups.
Attributes Named(const char* text) {
  Attributes attributes;
  attributes.SetS("name", text);
  return attributes;
}

// A filter of -1 visits all groups, any other value only the group of that index. The ids come in
// node-list order, which is the order of adding until SortById is called.
std::vector<int> IdsInOrder(NodeManager& manager, int filter = -1) {
  std::vector<int> ids;
  for (NodeIterator it(&manager, filter, 0); !it.Done(); ++it) ids.push_back(it.Id());
  return ids;
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  // A null value removes the variable instead of setting it to an empty string, because
  // CacheNodeAndElementData tells the two apart.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() { unsetenv(name_); }

 private:
  // Only the pointer is kept, and the destructor reads it again, so the name must outlive the
  // object. The string literals passed here do.
  const char* name_;
};

// ---- nodes added by importers ----

TEST(NodeManagerTest, ImportedNodesGroupByAttributesAndKeepTheirCoordinates) {
  NodeManager manager;
  // Nodes 3 and 2 share the attributes "a" and node 1 has "b", so the groups hold {3, 2} and {1}
  // while the node list keeps 3, 1, 2. The false at the end leaves out the check for an id that is
  // already present.
  manager.AddNode(3, {1, 2, 3}, Named("a"), false);
  manager.AddNode(1, {4, 5, 6}, Named("b"), false);
  manager.Add(2, {7, 8, 9}, Named("a"), 4, 6, false);
  ASSERT_EQ(manager.NumGroups(), 2);
  EXPECT_EQ(manager.NumNodes(), 3);
  EXPECT_EQ(manager.Groups()[0].NumNodes(), 2);
  EXPECT_EQ(manager.Groups()[1].GetAttributes(), Named("b"));
  // The start value -9 is neither a default nor a mark for one, so reading 0 afterwards shows that
  // DefaultCS wrote both values.
  int first = -9;
  int second = -9;
  manager.Groups()[1].DefaultCS(first, second);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(manager.MaxNodeId(), 3);

  NodeIterator node = manager.Get(2);
  double xyz[3] = {0, 0, 0};
  node.Coords(xyz);
  EXPECT_EQ(xyz[0], 7);
  EXPECT_EQ(xyz[2], 9);
  EXPECT_EQ(node.ReferenceCsys(), 4);
  EXPECT_EQ(node.DisplacementCsys(), 6);
  // Only the displacement half of the node's pair changes, from 6 to 8; the reference system 4
  // must survive.
  manager.ModifyDisplacementCS(2, 8);
  EXPECT_EQ(manager.Get(2).DisplacementCsys(), 8);
  EXPECT_EQ(manager.Get(2).ReferenceCsys(), 4);
  manager.GetCoords(1, xyz);
  EXPECT_EQ(xyz[1], 5);

  // A filtered iterator visits its group's entries only, in node-list order.
  EXPECT_EQ(IdsInOrder(manager, 0), (std::vector<int>{3, 2}));
  EXPECT_EQ(IdsInOrder(manager, 1), (std::vector<int>{1}));
  EXPECT_EQ(IdsInOrder(manager, 5), (std::vector<int>{}));
  EXPECT_EQ(IdsInOrder(manager), (std::vector<int>{3, 1, 2}));
}

TEST(NodeManagerTest, NodesAddedToAFoundGroupGoWhereAddPutsThem) {
  NodeManager manager;
  manager.Reserve(3);
  manager.AddNode(4, {1, 1, 1}, Named("a"), false);
  // This empty group has the same attributes as group 0 and takes index 1. AppendGroup does not
  // merge equal groups, so GroupFor has two candidates for "a" and must choose the first, and "b"
  // becomes group 2.
  manager.AppendGroup(BrennVorn::NodeCollectorData(&manager, 0, 0, Named("a"), true));
  // The first group of equal attributes, as Add chooses it; a new one at the end.
  EXPECT_EQ(manager.GroupFor(Named("a")), 0);
  const int b = manager.GroupFor(Named("b"));
  EXPECT_EQ(b, 2);
  EXPECT_EQ(manager.GroupFor(Named("b")), b);
  // The two -1 values leave the node on its group's default systems, which is why node 2 later
  // reports reference system 0 while node 9 reports the 3 it was given.
  manager.AddToGroup(0, 2, 7, 8, 9, -1, -1);
  manager.AddToGroup(b, 9, 4, 5, 6, 3, 5);
  manager.Add(1, 1, 2, 3, Named("a"), -1, -1, false);
  EXPECT_EQ(manager.NumGroups(), 3);
  EXPECT_EQ(IdsInOrder(manager), (std::vector<int>{4, 2, 9, 1}));
  EXPECT_EQ(IdsInOrder(manager, 0), (std::vector<int>{4, 2, 1}));
  // The highest id is kept apart from the order of the list: it stays 9 although node 1 was added
  // last.
  EXPECT_EQ(manager.MaxNodeId(), 9);
  EXPECT_FALSE(manager.IsSorted());
  double xyz[3] = {0, 0, 0};
  manager.GetCoords(2, xyz);
  EXPECT_EQ(std::vector<double>(xyz, xyz + 3), (std::vector<double>{7, 8, 9}));
  manager.GetCoords(9, xyz);
  EXPECT_EQ(std::vector<double>(xyz, xyz + 3), (std::vector<double>{4, 5, 6}));
  EXPECT_EQ(manager.Get(9).ReferenceCsys(), 3);
  EXPECT_EQ(manager.Get(9).DisplacementCsys(), 5);
  EXPECT_EQ(manager.Get(2).ReferenceCsys(), 0);
  // Groups 0 to 2 exist, so index 3 is one past the end. The refusal comes before anything is
  // stored, and the node count stays 4.
  EXPECT_THROW(manager.AddToGroup(3, 5, 0, 0, 0, -1, -1), Brenn::Invariant);
  EXPECT_EQ(manager.NumNodes(), 4);
}

// A run added to a group lands as AddToGroup puts each node: the node list, the
// coordinates, the highest id and whether the ids stay in order.
TEST(NodeManagerTest, RunsLandAsSingleNodesDo) {
  struct Case {
    const char* name;
    std::vector<int> before;  // ids added one at a time first
    int firstId;
    int count;
  };
  // The cases differ in how the run meets the ids already there. {9} followed by 3, 4 breaks the
  // order and leaves the highest id at 9; {4} followed by 3, 4, 5 repeats an id and raises the
  // highest to 5; a count of 0 must change nothing.
  const Case cases[] = {
      {"empty", {}, 1, 3},
      {"after lower ids", {1, 2}, 3, 2},
      {"below the highest", {9}, 3, 2},
      {"reaching past the highest", {4}, 3, 3},
      {"one node", {5}, 5, 1},
      {"nothing", {2}, 1, 0},
  };
  const double x[] = {1, 2, 3}, y[] = {4, 5, 6}, z[] = {7, 8, 9};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NodeManager run, single;
    for (NodeManager* manager : {&run, &single}) {
      // Sorting the still empty list marks both managers as sorted, so that the mark afterwards
      // depends only on the ids added from here on.
      manager->SortById();
      const int group = manager->GroupFor(Named("a"));
      for (int id : c.before) manager->AddToGroup(group, id, id, 0, 0, -1, -1);
    }
    run.AddRunToGroup(0, c.firstId, x, y, z, c.count);
    for (int i = 0; i < c.count; ++i) single.AddToGroup(0, c.firstId + i, x[i], y[i], z[i], -1, -1);
    EXPECT_EQ(IdsInOrder(run), IdsInOrder(single));
    EXPECT_EQ(run.MaxNodeId(), single.MaxNodeId());
    EXPECT_EQ(run.IsSorted(), single.IsSorted());
    EXPECT_EQ(run.Group(0).Nodes().size(), single.Group(0).Nodes().size());
    for (int i = 0; i < run.Group(0).NumNodes(); ++i) {
      const double* a = run.Group(0).Coords(i, 1);
      const double* b = single.Group(0).Coords(i, 1);
      EXPECT_EQ(std::vector<double>(a, a + 3), std::vector<double>(b, b + 3));
      EXPECT_TRUE(run.Group(0).Contains(run.Group(0).NodeId(i)));
    }
    // This is the first id beyond the run. A range stretched one too far, or not far enough, would
    // show here or in the Contains check on the ids that were added.
    const int after = c.firstId + c.count;
    EXPECT_EQ(run.Group(0).Contains(after), single.Group(0).Contains(after));
  }
}

TEST(NodeManagerTest, DuplicatesUnknownAndNegativeIds) {
  NodeManager manager;
  manager.AddNode(5, {0, 0, 0}, Attributes(), true);
  // With the last argument true a repeated id throws and the first node stays the only one. With
  // false, further down, the same id gets a second entry.
  ExpectThrowsWith(
      [&] {
        manager.AddNode(5, {1, 1, 1}, Attributes(), true);
      },
      "Duplicate node id", 5);
  EXPECT_EQ(manager.NumNodes(), 1);
  manager.AddNode(5, {1, 1, 1}, Attributes(), false);
  EXPECT_EQ(manager.NumNodes(), 2);
  ExpectThrowsWith([&] { manager.Get(6); }, "Invalid node id", 6);
  ExpectThrowsWith(
      [&] {
        double xyz[3];
        manager.GetCoords(6, xyz, 0);
      },
      "Invalid node id", 6);
  // A negative id breaks a precondition and throws Brenn::Invariant, unlike the absent id 6, which
  // is reported with its number in the message.
  EXPECT_THROW(manager.Get(-1), Brenn::Invariant);
  EXPECT_THROW(manager.AddNode(7, {1, 2}, Attributes(), false), Brenn::Invariant);
  // The list has two entries, so two steps reach the end. A further step must stay there instead
  // of running on, and reading an id at the end throws.
  NodeIterator end(&manager, -1, 0);
  ++end;
  ++end;
  EXPECT_TRUE(end.Done());
  ++end;
  EXPECT_TRUE(end.Done());
  EXPECT_THROW(end.Id(), Brenn::Invariant);
}

TEST(NodeManagerTest, SortedMarkFollowsTheOrderOfAddedIds) {
  NodeManager manager;
  for (int id : {40, 10, 30}) manager.AddNode(id, {0, 0, 0}, Attributes(), false);
  EXPECT_FALSE(manager.IsSorted());
  manager.SortById();
  EXPECT_TRUE(manager.IsSorted());
  // 50 is above the last id 40, so the sorted mark survives the addition. The 20 added later comes
  // after 50 and clears it, yet Get must still find that node, so lookup cannot rely on bisection
  // alone.
  manager.AddNode(50, {0, 0, 0}, Attributes(), false);
  EXPECT_TRUE(manager.IsSorted());
  // Bisection finds the ids at both ends and misses the absent ones.
  EXPECT_EQ(manager.Get(10).Id(), 10);
  EXPECT_EQ(manager.Get(50).Id(), 50);
  EXPECT_TRUE(manager.Contains(30));
  EXPECT_FALSE(manager.Contains(20));
  ExpectThrowsWith([&] { manager.Get(60); }, "Invalid node id", 60);

  manager.AddNode(20, {0, 0, 0}, Attributes(), false);
  EXPECT_FALSE(manager.IsSorted());
  EXPECT_EQ(manager.Get(20).Id(), 20);
  manager.SortById();
  EXPECT_EQ(IdsInOrder(manager), (std::vector<int>{10, 20, 30, 40, 50}));
  EXPECT_EQ(manager.MaxNodeId(), 50);
  // An offset moves over all groups; one past the end is not applied.
  EXPECT_EQ(NodeIterator(&manager, -1, 3).Id(), 40);
  EXPECT_EQ(NodeIterator(&manager, -1, 5).Id(), 10);
}

// Sorted ids without gaps are found at their offset from the first; a repeated
// id is still found at its first entry, as bisection finds it.
TEST(NodeManagerTest, SortedIdsAreFoundAtTheirFirstEntry) {
  struct Case {
    std::vector<int> ids;
    int wanted;
    int position;  // -1: absent
  };
  // The first and last id can suggest a list without gaps where there is none. {1, 3, 3, 4} has
  // four entries and spans four ids, but the offset 3 - 1 = 2 lands on the second 3, while
  // position 1 is wanted. In {1, 2, 2, 3} the same offset for id 3 lands on a 2, and the right
  // position is 3.
  const Case cases[] = {
      {{5, 6, 7, 8}, 7, 2}, {{5, 6, 7, 8}, 9, -1}, {{5, 6, 7, 8}, 4, -1}, {{1, 3, 3, 4}, 3, 1},
      {{1, 2, 2, 3}, 2, 1}, {{1, 2, 2, 3}, 3, 3},  {{1, 4, 9}, 9, 2},
  };
  for (const Case& c : cases) {
    NodeManager manager;
    for (int id : c.ids) manager.AddNode(id, {0, 0, 0}, Attributes(), false);
    manager.SortById();
    if (c.position < 0) {
      EXPECT_FALSE(manager.Contains(c.wanted)) << c.wanted;
      continue;
    }
    // Both entries of a repeated id give the same Id(), so the record index is compared to tell
    // which of them was found.
    EXPECT_EQ(manager.Get(c.wanted).RecordIndex(),
              NodeIterator(&manager, -1, c.position).RecordIndex())
        << c.wanted;
  }
}

TEST(NodeManagerTest, AppendedGroupJoinsTheNodeList) {
  NodeManager manager;
  manager.AddNode(1, {0, 0, 0}, Attributes(), false);
  // The group is filled before it is handed over, so AppendGroup has to enter its nodes in the
  // list and raise the highest id itself. It stays a group of its own although its attributes
  // equal those of group 0.
  BrennVorn::NodeCollectorData fluid(&manager, 0, 0, Attributes(), true);
  fluid.SetName("Fluid Nodes");
  fluid.AddNode(8, 1, 2, 3, -1, -1);
  fluid.AddNode(9, 4, 5, 6, -1, -1);
  manager.AppendGroup(fluid);
  EXPECT_EQ(manager.NumNodes(), 3);
  EXPECT_EQ(manager.MaxNodeId(), 9);
  EXPECT_EQ(manager.Groups()[1].Name(), "Fluid Nodes");
  EXPECT_EQ(IdsInOrder(manager, 1), (std::vector<int>{8, 9}));
}

TEST(NodeManagerTest, CachingFollowsTheUseCacheVariableOnly) {
  struct Case {
    const char* useCache;
    const char* noCache;
    bool expected;
  };
  // Being set is what counts, not the value: an empty string and "0" both turn caching on. The
  // second variable changes nothing, neither alone nor beside the first.
  for (const Case& c :
       {Case{nullptr, nullptr, false}, Case{"", nullptr, true}, Case{"0", nullptr, true},
        Case{nullptr, "1", false}, Case{"1", "1", true}}) {
    ScopedEnv use("ZOPH_TRANSLATOR_USECACHE", c.useCache);
    ScopedEnv no("ZOPH_TRANSLATOR_NOCACHE", c.noCache);
    EXPECT_EQ(BrennVorn::CacheNodeAndElementData(), c.expected)
        << (c.useCache ? c.useCache : "unset") << " / " << (c.noCache ? c.noCache : "unset");
  }
}

// ---- loading from the host ----

class NodeManagerHostTest : public MeshHostTest {
 protected:
  // Collectors of 2, 0 and 3 nodes without coordinate systems.
  void BuildThreeCollectors() {
    // Each call of Nodes() starts another collector, so the bare call below makes the empty one.
    // It gets no group, and the host's collector 2 becomes the manager's group 1.
    Fem().Nodes().Node(5, 1, 2, 3).Node(2, 4, 5, 6);
    Fem().Nodes();
    Fem().Nodes().Node(9, 7, 8, 9).Node(1, 10, 11, 12).Node(7, 13, 14, 15);
  }
  // The mode given to the constructor is the one used when coordinates are asked for without a
  // mode. All managers loaded in one test share csys_, so the system numbers they report can be
  // compared.
  std::unique_ptr<NodeManager> Load(bool cache, const std::vector<int>* filter = nullptr,
                                    int mode = 0, Logger* logger = nullptr) {
    auto manager = std::make_unique<NodeManager>(mode);
    manager->SetCsysManager(&csys_);
    EXPECT_EQ(manager->InitializeFromVorn(Mesh(), logger, cache, filter), 0);
    return manager;
  }
};

TEST_F(NodeManagerHostTest, CollectorsOfTwoNoneAndThreeNodesGiveTwoGroupsAndFiveEntries) {
  BuildThreeCollectors();
  Brenn::UnitsConverter::Get().SetSystems(9, 10);
  for (bool cache : {false, true}) {
    SCOPED_TRACE(cache);
    auto manager = Load(cache);
    EXPECT_EQ(manager->NumGroups(), 2);
    EXPECT_EQ(manager->NumNodes(), 5);
    EXPECT_FALSE(manager->IsSorted());
    EXPECT_FALSE(manager->IsFiltered());
    EXPECT_EQ(manager->MaxNodeId(), 9);
    // Only a load with caching leaves coordinates in the groups. Without it they come from the
    // host on request, and both ways must give the same converted values, such as 13 / 25.4.
    EXPECT_EQ(manager->Groups()[1].HoldsCoords(), cache);
    EXPECT_EQ(IdsInOrder(*manager), (std::vector<int>{5, 2, 9, 1, 7}));
    double xyz[3];
    manager->Get(7).Coords(xyz);
    EXPECT_NEAR(xyz[0], 13 / 25.4, 1e-12);
    EXPECT_NEAR(xyz[2], 15 / 25.4, 1e-12);
    EXPECT_EQ(manager->Get(7).ReferenceCsys(), 0);
  }
}

TEST_F(NodeManagerHostTest, NodeAtGivesWhatTheIteratorGivesAtEachPosition) {
  auto cylinder = Fem().Csys(3, standin::CsysType::Cylindrical, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  Fem().Nodes().Node(5, 1, 2, 3).Node(2, 4, 0.5, 6, standin::EntityRef(), cylinder);
  Fem().Nodes().Node(9, 7, 8, 9);
  Brenn::UnitsConverter::Get().SetSystems(9, 10);
  for (bool cache : {false, true}) {
    for (int mode : {0, 2}) {
      SCOPED_TRACE(std::to_string(cache) + " mode " + std::to_string(mode));
      auto manager = Load(cache, nullptr, mode);
      // After sorting, the list runs 2, 5, 9 while the first group still holds 5 before 2, so a
      // position in the list is not a position in a group.
      manager->SortById();
      std::size_t position = 0;
      for (NodeIterator it(manager.get(), -1, 0); !it.Done(); ++it, ++position) {
        double expected[3];
        it.Coords(expected);
        double xyz[3];
        EXPECT_EQ(manager->NodeAt(position, xyz), it.Id());
        EXPECT_EQ(std::vector<double>(xyz, xyz + 3), std::vector<double>(expected, expected + 3));
      }
      EXPECT_EQ(position, 3u);
      double xyz[3];
      // The loop leaves position at 3, one past the last entry.
      EXPECT_ANY_THROW(manager->NodeAt(position, xyz));
    }
  }
}

TEST_F(NodeManagerHostTest, AFilterKeepsTheListedNodesSorted) {
  BuildThreeCollectors();
  // The filter names one node from each of the two filled collectors, so both groups remain, with
  // one node each.
  const std::vector<int> filter{5, 9};
  auto manager = Load(true, &filter);
  EXPECT_TRUE(manager->IsFiltered());
  EXPECT_TRUE(manager->IsSorted());
  EXPECT_EQ(manager->NumGroups(), 2);
  EXPECT_EQ(IdsInOrder(*manager), (std::vector<int>{5, 9}));
  EXPECT_FALSE(manager->Contains(2));
}

TEST_F(NodeManagerHostTest, ANodeWithSystemsStartsAGroupThatTheFollowingNodesJoin) {
  auto cylinder = Fem().Csys(3, standin::CsysType::Cylindrical, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  auto shifted = Fem().Csys(4, standin::CsysType::Rectangular, {1, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // Node 1 opens a group without systems. Node 2 names a system and opens the next, and node 3
  // names none and joins it, which makes its coordinates cylindrical. Node 4 names only a
  // displacement system, opens a third group and keeps reference system 1 from the one before.
  Fem()
      .Nodes()
      .Node(1, 1, 0, 0)
      .Node(2, 10, 0.5, 3, standin::EntityRef(), cylinder)
      .Node(3, 20, 0.25, 4)
      .Node(4, 0, 0, 0, shifted);
  auto manager = Load(true, nullptr, 2);
  ASSERT_EQ(manager->NumGroups(), 3);
  int first = 0;
  int second = 0;
  manager->Groups()[1].DefaultCS(first, second);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(manager->Groups()[1].NumNodes(), 2);
  EXPECT_EQ(manager->Get(3).ReferenceCsys(), 1);
  EXPECT_EQ(manager->Get(4).ReferenceCsys(), 1);
  EXPECT_EQ(manager->Get(4).DisplacementCsys(), 2);
  // The systems are numbered by csys_ and not by their host ids 3 and 4: the cylinder is 1 and the
  // shifted system 2. With 0, which stands for no system of its own, that makes three.
  EXPECT_EQ(csys_.Size(), 3);

  // Mode 2: the angles of the nodes given in the cylindrical system in degrees,
  // also for the node that joined the group without systems of its own.
  double xyz[3];
  manager->Get(2).Coords(xyz);
  EXPECT_EQ(xyz[0], 10);
  EXPECT_NEAR(xyz[1], 0.5 * NodeManager::kDegreesPerRadian, 1e-9);
  manager->Get(3).Coords(xyz);
  EXPECT_NEAR(xyz[1], 0.25 * NodeManager::kDegreesPerRadian, 1e-9);
  manager->Get(1).Coords(xyz);
  EXPECT_EQ(xyz[0], 1);
}

TEST_F(NodeManagerHostTest, CoordinatesAskedOfTheHostFollowTheModeAndTheReferenceSystem) {
  auto cylinder = Fem().Csys(3, standin::CsysType::Cylindrical, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  Fem().Nodes().Node(1, 25.4, 0.5, 50.8).Node(2, 25.4, 0.5, 50.8, standin::EntityRef(), cylinder);
  Brenn::UnitsConverter::Get().SetSystems(9, 10);
  auto manager = Load(false);
  // Mode 0 asks the host for global coordinates: the cylindrical node comes back
  // as (r cos t, r sin t, z); the other modes keep the node's own system.
  struct Case {
    int id;
    int mode;
    double x;
    double y;
  };
  // Lengths are converted and angles are not. The 0.5 of node 1 is a length and becomes 0.5 /
  // 25.4, while the 0.5 of node 2 is an angle in radians: mode 1 returns it as it is, mode 2 in
  // degrees, and mode 0 uses it with r = 25.4 / 25.4 = 1.
  for (const Case& c : {Case{1, 2, 1.0, 0.5 / 25.4}, Case{2, 0, std::cos(0.5), std::sin(0.5)},
                        Case{2, 1, 1.0, 0.5},
                        Case{2, 2, 1.0, 0.5 * NodeManager::kDegreesPerRadian}}) {
    double xyz[3];
    manager->GetCoords(c.id, xyz, c.mode);
    EXPECT_NEAR(xyz[0], c.x, 1e-12) << c.id << " mode " << c.mode;
    EXPECT_NEAR(xyz[1], c.y, 1e-9) << c.id << " mode " << c.mode;
    EXPECT_NEAR(xyz[2], 2.0, 1e-12) << c.id << " mode " << c.mode;
  }
  // The array starts at 5 so that the zeros read after the throw can only come from the failed
  // call, which clears its output first.
  double xyz[3] = {5, 5, 5};
  ExpectThrowsWith([&] { manager->GetCoords(77, xyz, 0); },
                   "Invalid node id top retrieve coordinates", 77);
  EXPECT_EQ(xyz[0], 0);
  EXPECT_EQ(xyz[2], 0);
}

TEST_F(NodeManagerHostTest, LoadTracesAndDetailLines) {
  BuildThreeCollectors();
  for (const char* debug : {static_cast<const char*>(nullptr), "ON", "xDETAILx"}) {
    ScopedEnv env("ZOPH_TRANSLATOR_DEBUG", debug);
    CapturedLog log;
    Load(false, nullptr, 0, log.Get());
    const std::string& text = log.Text();
    EXPECT_NE(text.find("\nNodeManager getting nodes from Vorn\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" NodeManager: allocated space for 5 nodes\n"), std::string::npos);
    // The detail lines need the word DETAIL somewhere in the variable; "ON" gives only the general
    // lines. They count the host's collectors, so the one with 3 nodes is number 2 although its
    // group has index 1.
    const bool detail = debug != nullptr && std::string(debug) == "xDETAILx";
    EXPECT_EQ(text.find(": Loading node collector 0 with 2 nodes\n") != std::string::npos, detail)
        << text;
    EXPECT_EQ(text.find(": Loading node collector 2 with 3 nodes\n") != std::string::npos, detail);
  }
}

TEST_F(NodeManagerHostTest, NullHostManagersAreRefused) {
  NodeManager manager;
  // A null host manager gives -1 for loading and for sending. An empty manager is no failure: it
  // returns 0 and creates no collector.
  EXPECT_EQ(manager.InitializeFromVorn(nullptr, nullptr, true, nullptr), -1);
  EXPECT_EQ(manager.SendToVorn(nullptr), -1);
  EXPECT_EQ(manager.SendToVorn(WritableMesh()), 0);
  EXPECT_TRUE(host_.Query().NodeCollectors(Fem().Key()).empty());
}

TEST_F(NodeManagerHostTest, DestructionIsLogged) {
  CapturedLog log;
  {
    // The inner block ends the manager's life before the log is read, because the lines expected
    // below are written by its destructor. The log is declared outside and outlives it.
    NodeManager manager;
    manager.SetLogger(log.Get());
  }
  EXPECT_EQ(log.Text(),
            "NodeManager::destructor begins\nNodeManager::destructor, NodeCollectors emptied\n"
            "NodeManager::destructor, sorting sequence emptied\nNodeManager::destructor ends\n");
}

// ---- sending to the host ----

TEST_F(NodeManagerHostTest, LoadAndSendRoundTripGivesEqualNodes) {
  auto cylinder = Fem().Csys(3, standin::CsysType::Cylindrical, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  auto shifted = Fem().Csys(4, standin::CsysType::Rectangular, {25.4, 0, 0}, {1, 0, 0}, {0, 1, 0});
  Fem().Nodes().Node(5, 25.4, 50.8, 76.2).Node(2, -12.7, 0, 1);
  Fem().Nodes();
  // Nodes 9 and 7 each name a system and so each open a group; node 1 joins that of node 9.
  // Together with the group of nodes 5 and 2 that makes the three collectors counted at the end,
  // with node 9 first in the second of them.
  Fem()
      .Nodes()
      .Node(9, 254, 0.5, 0, shifted, cylinder)
      .Node(1, 2.54, 0.25, 5)
      .Node(7, 0, 0, 0, shifted, standin::EntityRef());
  const std::size_t originals = host_.Query().NodeCollectors(Fem().Key()).size();

  Brenn::UnitsConverter::Get().SetSystems(9, 10);
  auto first = Load(true);
  // Swapping the two systems turns the conversion round for sending: the 254 of node 9 was loaded
  // as 10 and goes back as 254. Without the swap it would be divided a second time.
  Brenn::UnitsConverter::Get().SetSystems(10, 9);
  EXPECT_EQ(first->SendToVorn(WritableMesh()), 0);

  // Loading the host again gives the original nodes, then the sent ones.
  Brenn::UnitsConverter::Get().SetSystems(9, 10);
  auto again = Load(true);
  ASSERT_EQ(again->NumNodes(), 2 * first->NumNodes());
  // The offset skips the five original nodes, so this iterator starts at the first sent one and
  // can move in step with the iterator over the first manager.
  NodeIterator sent(again.get(), -1, first->NumNodes());
  for (NodeIterator node(first.get(), -1, 0); !node.Done(); ++node, ++sent) {
    ASSERT_FALSE(sent.Done());
    EXPECT_EQ(sent.Id(), node.Id());
    double a[3];
    double b[3];
    node.Coords(a);
    sent.Coords(b);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(b[i], a[i], 1e-12) << node.Id();
    EXPECT_EQ(sent.ReferenceCsys(), node.ReferenceCsys()) << node.Id();
    EXPECT_EQ(sent.DisplacementCsys(), node.DisplacementCsys()) << node.Id();
  }
  // The host holds the values it was given first, back in its own units.
  const auto collectors = host_.Query().NodeCollectors(Fem().Key());
  ASSERT_EQ(collectors.size(), originals + 3);
  EXPECT_NEAR(collectors[originals]->nodes[0].x, 25.4, 1e-9);
  EXPECT_NEAR(collectors[originals + 1]->nodes[0].x, 254, 1e-9);
  EXPECT_EQ(csys_.Size(), 3);
}

// Nodes loaded without their coordinates are sent with the host's own values:
// converted once between unit systems, never twice.
TEST_F(NodeManagerHostTest, UncachedNodesAreSentWithTheHostsOwnCoordinates) {
  Fem().Nodes().Node(5, 25.4, 50.8, 76.2);
  const std::size_t originals = host_.Query().NodeCollectors(Fem().Key()).size();
  Brenn::UnitsConverter::Get().SetSystems(9, 10);
  auto loaded = Load(false);
  // The check is needed for the test to mean anything, since held coordinates would take the
  // converting path. If the host's 25.4 were converted on sending as well, it would arrive as 25.4
  // * 25.4 = 645.16.
  ASSERT_FALSE(loaded->Group(0).HoldsCoords());
  Brenn::UnitsConverter::Get().SetSystems(10, 9);
  EXPECT_EQ(loaded->SendToVorn(WritableMesh()), 0);
  const auto collectors = host_.Query().NodeCollectors(Fem().Key());
  ASSERT_EQ(collectors.size(), originals + 1);
  EXPECT_NEAR(collectors[originals]->nodes[0].x, 25.4, 1e-9);
  EXPECT_NEAR(collectors[originals]->nodes[0].z, 76.2, 1e-9);
}

// Each node ends up with its own pair of systems where it differs from its
// group's defaults, and with the collector's defaults otherwise.
TEST_F(NodeManagerHostTest, NodesOffTheDefaultPairAreSentWithTheirOwnSystems) {
  auto cylinder = Fem().Csys(3, standin::CsysType::Cylindrical, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  auto shifted = Fem().Csys(4, standin::CsysType::Rectangular, {25.4, 0, 0}, {1, 0, 0}, {0, 1, 0});
  Fem().Nodes().Node(1, 1, 0, 0, shifted, cylinder).Node(2, 2, 0, 0).Node(3, 3, 0, 0);
  const std::size_t originals = host_.Query().NodeCollectors(Fem().Key()).size();
  auto manager = Load(true);
  ASSERT_EQ(manager->NumGroups(), 1);
  // This is the number the manager uses for the system, not the host's id 3 or its key, and
  // ModifyDisplacementCS expects that number.
  const int cylinderId = manager->Get(1).ReferenceCsys();
  manager->ModifyDisplacementCS(2, cylinderId);
  EXPECT_EQ(manager->SendToVorn(WritableMesh()), 0);
  const auto collectors = host_.Query().NodeCollectors(Fem().Key());
  ASSERT_EQ(collectors.size(), originals + 1);
  const standin::NodeCollectorData& sent = *collectors[originals];
  EXPECT_EQ(sent.defaultDisplacement, shifted.Key());
  EXPECT_EQ(sent.defaultReference, cylinder.Key());
  ASSERT_EQ(sent.nodes.size(), 3u);
  // Node 1 opened the group, so its pair became the defaults, and node 3 keeps them. Only node 2
  // was moved to the cylinder, and only in its displacement system.
  const int displacements[] = {shifted.Key(), cylinder.Key(), shifted.Key()};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(sent.nodes[i].id, static_cast<int>(i) + 1);
    EXPECT_EQ(sent.displacement[i], displacements[i]) << i;
    EXPECT_EQ(sent.reference[i], cylinder.Key()) << i;
  }
}

// Held coordinates are converted to the host's units for every node of a large
// group, a node of id -1 (skipped) among them.
TEST_F(NodeManagerHostTest, ManyHeldNodesAreSentConvertedInOrder) {
  NodeManager manager;
  manager.SetCsysManager(&csys_);
  const int count = 2500;
  for (int i = 0; i < count; ++i) {
    const double v = i;
    // The three coordinates differ by fixed factors, so a mixed-up axis or a shifted node shows in
    // the values: node i has i, 2i and 0.5i, which must arrive as 25.4i, 50.8i and 12.7i.
    manager.AddNode(i == 1024 ? -1 : i + 1, {v, 2 * v, 0.5 * v}, Attributes(), false);
  }
  const std::size_t originals = host_.Query().NodeCollectors(Fem().Key()).size();
  Brenn::UnitsConverter::Get().SetSystems(10, 9);
  EXPECT_EQ(manager.SendToVorn(WritableMesh()), 0);
  const auto collectors = host_.Query().NodeCollectors(Fem().Key());
  ASSERT_EQ(collectors.size(), originals + 1);
  const auto& nodes = collectors[originals]->nodes;
  ASSERT_EQ(nodes.size(), static_cast<std::size_t>(count - 1));
  for (std::size_t k = 0; k < nodes.size(); ++k) {
    // The node skipped at i = 1024 moves all later ones down by one place in the host's list.
    // Position 1023 still holds i = 1023 with id 1024, and position 1024 holds i = 1025 with id
    // 1026.
    const int i = static_cast<int>(k < 1024 ? k : k + 1);
    ASSERT_EQ(nodes[k].id, i + 1);
    EXPECT_DOUBLE_EQ(nodes[k].x, 25.4 * i) << i;
    EXPECT_DOUBLE_EQ(nodes[k].y, 50.8 * i) << i;
    EXPECT_DOUBLE_EQ(nodes[k].z, 12.7 * i) << i;
  }
}

TEST_F(NodeManagerHostTest, SendSkipsMinusOneAndStopsAtTheFirstRefusedNode) {
  NodeManager manager;
  manager.SetCsysManager(&csys_);
  for (int id : {4, -1, 6, 8}) manager.AddNode(id, {1, 2, 3}, Attributes(), false);
  // The id -1 is never offered to the host, so the second call to be refused is the one for node
  // 6. Sending ends there with -1: node 8 is not tried, and node 4 stays in the collector already
  // created.
  host_.Inject().Refuse("INodeCollector::AddNode").Nth(2);
  EXPECT_EQ(manager.SendToVorn(WritableMesh()), -1);
  const auto collectors = host_.Query().NodeCollectors(Fem().Key());
  ASSERT_EQ(collectors.size(), 1u);
  ASSERT_EQ(collectors[0]->nodes.size(), 1u);
  EXPECT_EQ(collectors[0]->nodes[0].id, 4);
}

TEST_F(NodeManagerHostTest, RefusedCollectorsAreCountedAndLoggedAndTheOthersStillSent) {
  CapturedLog log;
  NodeManager manager;
  manager.SetLogger(log.Get());
  manager.AddNode(1, {1, 2, 3}, Named("a"), false);
  manager.AddNode(2, {1, 2, 3}, Named("b"), false);
  manager.AddNode(3, {1, 2, 3}, Named("c"), false);
  // This name is separate from the "name" attribute. The warning quotes the group's own name, so
  // group 2 appears with an empty one although its attributes say "c".
  manager.Group(0).SetName("Fluid Nodes");
  host_.Inject().Refuse("IMeshManager::CreateNodeCollector").Nth(1);
  host_.Inject().Refuse("IMeshManager::CreateNodeCollector").Nth(3);
  // A refused collector does not end the sending as a refused node does. The result counts the
  // groups left out, here 0 and 2, and group 1 still arrives.
  EXPECT_EQ(manager.SendToVorn(WritableMesh()), 2);
  const auto collectors = host_.Query().NodeCollectors(Fem().Key());
  ASSERT_EQ(collectors.size(), 1u);
  EXPECT_EQ(collectors[0]->nodes[0].id, 2);
  EXPECT_NE(log.Text().find("Warning, Vorn did not create node collector 0 \"Fluid Nodes\"; its 1 "
                            "nodes were not sent\n"),
            std::string::npos)
      << log.Text();
  EXPECT_NE(log.Text().find("node collector 2 \"\""), std::string::npos);
}

// The lists that grow with the model (node list, node entries, held coordinates)
// lie in blocks mapped apart from the heap once they are large, keep what was
// added, and go back to the system with the manager.
TEST(NodeManagerStorageTest, LargeListsAreMappedApartAndReturned) {
  MappedBytes mapped;
  // Every list a whole number of 2 MiB pages: 4, 6 and 12 MiB.
  const int count = 1 << 19;
  std::vector<double> x(static_cast<std::size_t>(count)), y(x.size(), 2.0), z(x.size(), 3.0);
  for (int i = 0; i < count; ++i) x[static_cast<std::size_t>(i)] = i;
  {
    NodeManager manager;
    manager.Reserve(count);
    const int group = manager.GroupFor(Attributes());
    manager.AddRunToGroup(group, 1, x.data(), y.data(), z.data(), count);
    const BrennVorn::NodeCollectorData& nodes = manager.Group(group);
    ASSERT_EQ(count, manager.NumNodes());
    EXPECT_GE(mapped.Now(), CapacityBytes(manager.NodeList()) + CapacityBytes(nodes.Nodes()) +
                                CapacityBytes(nodes.HeldCoords()));
    double xyz[3];
    // The ids start at 1 and the x values at 0, so the last position, count - 1, holds id count
    // with x = count - 1.
    EXPECT_EQ(count, manager.NodeAt(static_cast<std::size_t>(count - 1), xyz));
    EXPECT_EQ(std::vector<double>(xyz, xyz + 3), (std::vector<double>{count - 1.0, 2, 3}));
  }
  // The manager is gone by now but x, y and z are still alive, so the zero also requires that
  // these ordinary vectors are not counted.
  EXPECT_EQ(mapped.Now(), 0);
}

}  // namespace
