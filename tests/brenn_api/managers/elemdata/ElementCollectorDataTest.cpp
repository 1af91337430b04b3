/*
 * Exercises ElementCollectorData, which keeps element ids and, in stored mode, all node ids in one
 * flat array of equally wide rows padded with zeros. A fetched collector keeps no node ids of its
 * own. Since an element's row is found from its index and the common width, the tests mostly check
 * that rows stay aligned when elements are wider, narrower or without nodes. The collectors are
 * built with a null first argument, so no host takes part.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "brenn_api/managers/elemdata/ElementCollectorData.h"

namespace BrennVorn {
namespace {

// Copies the full row, so expected lists include the padding zeros. The optional count receives
// the number of slots in use.
std::vector<int> NodesOf(ElementCollectorData& collector, int index, int* count = nullptr) {
  const int* nodes = collector.Nodes(index, count);
  return std::vector<int>(nodes, nodes + collector.NumNodesPerElement());
}

// Passes the nodes as a begin and end pointer and returns the index of the new element.
int Add(ElementCollectorData& collector, int id, const std::vector<int>& nodes) {
  return collector.AddElement(id, nodes.data(), nodes.data() + nodes.size());
}

// A run added at once lands as AddElement puts each element: in a collector of
// the run's width, a narrower or wider one, a fetched one, and without node ids.
TEST(ElementCollectorDataTest, RunsLandAsSingleElementsDo) {
  struct Case {
    const char* name;
    bool stored;
    int width;                // the collector's width before the run
    std::vector<int> before;  // one element of these nodes first (none when empty)
    // Nodes per element in the run; 0 together with empty nodes means a run of ids alone.
    int each;
    std::vector<int> nodes;
  };
  const Case cases[] = {
      {"fresh", true, 0, {}, 4, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"same width", true, 4, {9, 9, 9, 9}, 4, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"narrower", true, 2, {9, 9}, 3, {1, 2, 3, 4, 5, 6}},
      {"wider", true, 5, {9, 9, 9, 9, 9}, 3, {1, 2, 3, 4, 5, 6}},
      {"fetched", false, 0, {}, 2, {1, 2, 3, 4}},
      {"fetched, element first", false, 0, {9, 9}, 2, {1, 2, 3, 4}},
      {"no node ids", true, 3, {9, 9, 9}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeshContainerData container("Mesh", nullptr);
    ElementCollectorData run(nullptr, 0, &container, c.stored, true);
    ElementCollectorData single(nullptr, 0, &container, c.stored, true);
    // Both collectors start from the same state, so any later difference comes from the way the
    // run was added.
    for (ElementCollectorData* collector : {&run, &single}) {
      collector->SetNumNodesPerElement(c.width);
      if (!c.before.empty()) Add(*collector, 100, c.before);
    }
    // A run without node ids has no length to divide, so it is given two elements; otherwise 8 ids
    // at 4 each also make 2.
    const int count = c.each > 0 ? static_cast<int>(c.nodes.size()) / c.each : 2;
    const int* nodes = c.nodes.empty() ? nullptr : c.nodes.data();
    // The run returns the index of its first element. That equals the count in the other
    // collector, which has not received the run yet.
    EXPECT_EQ(run.AddElements(101, nodes, c.each, count), single.NumElements());
    for (int i = 0; i < count; ++i) {
      const int* begin = nodes != nullptr ? nodes + i * c.each : nullptr;
      single.AddElement(101 + i, begin, begin != nullptr ? begin + c.each : nullptr);
    }
    EXPECT_EQ(run.ElementIds(), single.ElementIds());
    EXPECT_EQ(run.StoredNodeIds(), single.StoredNodeIds());
    EXPECT_EQ(run.NumNodesPerElement(), single.NumNodesPerElement());
    // Node ids may switch a fetched collector to stored, so the final mode has to agree too.
    EXPECT_EQ(run.NodeListsStored(), single.NodeListsStored());
  }
}

TEST(ElementCollectorDataTest, StoredCollectorWidensInPlaceAndNeverShrinks) {
  MeshContainerData container("Mesh", nullptr);
  ElementCollectorData collector(nullptr, 0, &container, true, true);
  collector.SetNumNodesPerElement(4);
  collector.SetNumElements(3);
  EXPECT_EQ(Add(collector, 11, {1, 2, 3, 4}), 0);
  EXPECT_EQ(Add(collector, 12, {5, 6, 7}), 1);
  // Eight nodes exceed the width of 4, so the earlier rows must move to the new stride: the second
  // one goes from offset 4 to offset 8.
  EXPECT_EQ(Add(collector, 13, {1, 2, 3, 4, 5, 6, 7, 8}), 2);

  EXPECT_EQ(collector.NumNodesPerElement(), 8);
  EXPECT_EQ(NodesOf(collector, 0), (std::vector<int>{1, 2, 3, 4, 0, 0, 0, 0}));
  int count = -1;
  EXPECT_EQ(NodesOf(collector, 1, &count), (std::vector<int>{5, 6, 7, 0, 0, 0, 0, 0}));
  EXPECT_EQ(count, 3);
  EXPECT_EQ(NodesOf(collector, 2), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));

  // Narrowing would cut the eight-node row, so the request is ignored and 3 rows of 8 remain, 24
  // slots.
  collector.SetNumNodesPerElement(4);
  EXPECT_EQ(collector.NumNodesPerElement(), 8);
  EXPECT_EQ(collector.StoredNodeIds().size(), 24u);
  EXPECT_THAT(collector.ElementIds(), testing::ElementsAre(11, 12, 13));
}

TEST(ElementCollectorDataTest, NodeCountStopsAtTheLastNonZeroSlot) {
  ElementCollectorData collector(nullptr, 0, nullptr, true, true);
  collector.SetNumNodesPerElement(4);
  // The row becomes {7, 0, 8, 0}; its last non-zero slot has index 2, which gives a count of 3.
  Add(collector, 1, {7, 0, 8});
  Add(collector, 2, {0, 0, 0, 0});
  int count = -1;
  collector.Nodes(0, &count);
  EXPECT_EQ(count, 3);  // the zero in the middle does not shorten it
  collector.Nodes(1, &count);
  EXPECT_EQ(count, 0);
}

TEST(ElementCollectorDataTest, StoredElementWithoutNodeListKeepsLaterRowsInPlace) {
  ElementCollectorData collector(nullptr, 0, nullptr, true, true);
  collector.SetNumNodesPerElement(3);
  Add(collector, 1, {1, 2, 3});
  // The missing list still takes up a row of zeros. Without it, the third element would look for
  // its nodes one row too far.
  collector.AddElement(2, nullptr, nullptr);
  Add(collector, 3, {4, 5, 6});
  EXPECT_EQ(NodesOf(collector, 1), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(NodesOf(collector, 2), (std::vector<int>{4, 5, 6}));
}

TEST(ElementCollectorDataTest, FetchedCollectorWidthMayShrinkAndReleaseFreesElements) {
  ElementCollectorData collector(nullptr, 0, nullptr, false, false);
  collector.SetNumNodesPerElement(8);
  // With no rows stored there is nothing to cut, so a fetched collector takes the smaller width.
  collector.SetNumNodesPerElement(4);
  EXPECT_EQ(collector.NumNodesPerElement(), 4);
  collector.AddElement(5, nullptr, nullptr);
  EXPECT_TRUE(collector.StoredNodeIds().empty());
  EXPECT_FALSE(collector.IsMarkedForExport());
  EXPECT_TRUE(collector.ActiveInNavigator());
  collector.ReleaseElements();
  EXPECT_EQ(collector.NumElements(), 0);
}

TEST(ElementCollectorDataTest, RoomReservedAheadChangesNeitherModeNorRows) {
  ElementCollectorData stored(nullptr, 0, nullptr, true, true);
  stored.SetNumNodesPerElement(3);
  Add(stored, 1, {1, 2, 3});
  // Room is reserved while the width is 3; the four-node element that follows must still widen all
  // rows to 4.
  stored.ReserveMore(2);
  Add(stored, 2, {4, 5, 6, 7});
  Add(stored, 3, {8});
  EXPECT_THAT(stored.StoredNodeIds(), testing::ElementsAre(1, 2, 3, 0, 4, 5, 6, 7, 8, 0, 0, 0));
  EXPECT_THAT(stored.ElementIds(), testing::ElementsAre(1, 2, 3));

  // A fetched collector stays fetched: nothing is stored for its elements.
  ElementCollectorData fetched(nullptr, 0, nullptr, false, false);
  fetched.SetNumNodesPerElement(4);
  // Reserving must not be mistaken for the arrival of node lists, which would switch the collector
  // to stored.
  fetched.ReserveMore(5);
  fetched.AddElement(9, nullptr, nullptr);
  EXPECT_TRUE(fetched.StoredNodeIds().empty());
  EXPECT_EQ(fetched.NumElements(), 1);
}

TEST(ElementCollectorDataTest, ContainerListsCollectorsWithoutOwningThem) {
  Attributes attributes;
  attributes.SetI("Mesh size", 3);
  MeshContainerData container("Mesh", &attributes);
  ElementCollectorData a(nullptr, 0, &container, true, true);
  ElementCollectorData b(nullptr, 1, &container, true, true);
  // The container keeps only pointers; the collectors live on the stack here. The index returned
  // is the one Collector takes, and an index outside the list gives null.
  EXPECT_EQ(container.AddCollector(&a), 0);
  EXPECT_EQ(container.AddCollector(&b), 1);
  EXPECT_EQ(container.Collector(1), &b);
  EXPECT_EQ(container.Collector(-1), nullptr);
  EXPECT_EQ(container.Collector(2), nullptr);
  EXPECT_EQ(container.Attribs().GetI("Mesh size"), 3);

  // The copy has its own list of pointers, so clearing the original leaves both entries in it.
  MeshContainerData copy(container);
  container.ClearCollectors();
  EXPECT_EQ(copy.NumCollectors(), 2);
  EXPECT_EQ(container.NumCollectors(), 0);
}

TEST(ElementCollectorDataTest, NoThicknessMapWithoutManager) {
  ElementCollectorData collector(nullptr, 0, nullptr, true, true);
  collector.SetNumNodesPerElement(3);
  Add(collector, 1, {1, 2, 3});
  std::vector<int> nodes;
  std::vector<double> values;
  // Without a manager there is no map to read: the thickness counts as uniform, its value is -1.0,
  // and the output vectors stay empty.
  EXPECT_EQ(collector.GetThicknessMap(0), nullptr);
  EXPECT_TRUE(collector.IsThicknessUniform(0));
  EXPECT_EQ(collector.ElementThickness(0, 0), -1.0);
  EXPECT_EQ(collector.GetElementValues(2, 0, nodes, values), 0);
  EXPECT_TRUE(nodes.empty());
}

}  // namespace
}  // namespace BrennVorn
