// Collector records, maps and the collector walk over meshes loaded from the
// stand-in host by the element manager.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brenn_api/access/agent/AttVornAgent.h"
#include "brenn_api/managers/elemdata/ElementCollectorData.h"
#include "brenn_api/managers/elemdata/MaterialOrientationMap.h"
#include "brenn_api/managers/elements/ElementIteratorColl.h"
#include "brenn_api/managers/elements/ElementManager.h"
#include "foundation/core/Exception.h"
#include "host/HostFixture.h"

namespace BrennVorn {
namespace {

using standin::ElementCollectorBuilder;
using standin::ThicknessEntry;

class ElementDataHostTest : public HostTest {
 protected:
  ElementDataHostTest() : fem_(host_.Build().Fem("/w/plate.fem")) {}

  // Wraps each element collector in a mesh collector of its own, named after it, and returns the
  // builder for chaining elements and maps.
  ElementCollectorBuilder Collector(const std::string& name, const std::string& family) {
    return fem_.MeshCollector("Mesh(" + name + ")", "Solid").ElementCollector(name, family);
  }
  // Loads every element; node lists stored or fetched from the host.
  ElementManager& Load(bool cacheNodes = true) {
    manager_.SetAgent(std::make_shared<AttVornAgent>());
    const auto meshManager = Master()->WorkFem()->MeshManager(0);
    EXPECT_EQ(manager_.InitializeFromVorn(meshManager, nullptr, cacheNodes, false, nullptr, true),
              0);
    return manager_;
  }
  // Copies the row, since a fetched collector hands out the same scratch list for each element.
  std::vector<int> NodesOf(int collector, int element) {
    ElementCollectorData& data = manager_.Collector(collector);
    const int* nodes = data.Nodes(element);
    return std::vector<int>(nodes, nodes + data.NumNodesPerElement());
  }
  // Rewinds first, so the whole range is walked wherever the iterator stood.
  std::vector<int> Walk(ElementIteratorColl& walk) {
    std::vector<int> ids;
    for (walk.Rewind(); !walk.Done(); ++walk) ids.push_back(walk.Id());
    return ids;
  }
  // Counts the recorded calls of one host operation; the tests switch tracing on before they rely
  // on it.
  int HostCalls(const std::string& operation) {
    return static_cast<int>(host_.Recorder().Calls(operation).size());
  }

  standin::FemBuilder fem_;
  ElementManager manager_;
};

TEST_F(ElementDataHostTest, NodeSlotsFollowTheTypeOrTheHostMaximum) {
  Collector("Tri", "TRI3 Thin Shell").Element(1, {1, 2, 3}).Element(2, {2, 3, 4});
  Collector("Beam", "BEAM").Element(3, {1, 2}).MaxNodes(3);
  Collector("Tet", "TET10").Element(4, std::vector<int>(20, 7)).MaxNodes(20);
  // A mixed-order collector: a 13-node pyramid among 10-node tetrahedra.
  Collector("Mixed", "TET10")
      .Type("TET_MIXED_ORDER")
      .Element(5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10})
      .Element(6, {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23})
      .MaxNodes(13);
  Load();

  ASSERT_EQ(manager_.NumCollectors(), 4);
  // Three-node triangles get four slots, so the second row ends in a zero.
  EXPECT_EQ(manager_.Collector(0).NumNodesPerElement(), 4);
  EXPECT_EQ(NodesOf(0, 1), (std::vector<int>{2, 3, 4, 0}));
  // The maximum reported by the host, 3, prevails over the two nodes this beam has.
  EXPECT_EQ(manager_.Collector(1).NumNodesPerElement(), 3);
  // The type name suggests ten nodes, but the host maximum of 20 sets the width, so no node is
  // lost.
  EXPECT_EQ(manager_.Collector(2).NumNodesPerElement(), 20);
  EXPECT_EQ(NodesOf(2, 0), std::vector<int>(20, 7));
  ElementCollectorData& mixed = manager_.Collector(3);
  EXPECT_EQ(mixed.NumNodesPerElement(), 13);
  // The ten-node element is padded to the 13 slots that the pyramid in the same collector needs.
  EXPECT_EQ(NodesOf(3, 0), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0, 0}));
  int count = 0;
  mixed.Nodes(1, &count);
  EXPECT_EQ(count, 13);
}

TEST_F(ElementDataHostTest, FetchedCollectorAsksTheHostAndTurnsStoredOnFirstNodeList) {
  Collector("Quads", "QUAD4 Thin Shell").Element(8, {1, 2, 3, 4}).Element(3, {5, 6, 7, 8});
  // Node lists are not cached, so each Nodes call below is answered by the host.
  Load(false);
  ElementCollectorData& quads = manager_.Collector(0);
  EXPECT_TRUE(quads.StoredNodeIds().empty());
  const int* first = quads.Nodes(0);
  EXPECT_EQ(first[0], 1);
  const int* second = quads.Nodes(1);
  EXPECT_EQ(first, second);  // one scratch list, overwritten
  EXPECT_EQ(first[0], 5);

  const std::vector<int> nodes = {9, 10, 11, 12, 13};
  // The first node list handed to a fetched collector turns it stored. The lists of the two
  // earlier elements must then be brought in from the host, and all rows widened from 4 to 5 for
  // the new element.
  EXPECT_EQ(quads.AddElement(20, nodes.data(), nodes.data() + nodes.size()), 2);
  EXPECT_TRUE(quads.NodeListsStored());
  EXPECT_THAT(quads.StoredNodeIds(),
              testing::ElementsAre(1, 2, 3, 4, 0, 5, 6, 7, 8, 0, 9, 10, 11, 12, 13));
}

TEST_F(ElementDataHostTest, ThicknessMapsAreReadOncePerMapAndAnswerByKind) {
  // Thickness entries read element, node, value. Kinds 0 and 2 get the same entries for element 1,
  // while kind 4 names element 0 and gives values by node alone.
  Collector("Quads", "QUAD4 Thin Shell")
      .Element(1, {1, 2, 3, 4})
      .Element(2, {2, 5, 6, 3})
      .Thickness(0, {{1, 1, 1.0}, {1, 2, 2.0}, {1, 3, 3.0}, {1, 4, 6.0}})
      .Thickness(2, {{1, 1, 1.0}, {1, 2, 2.0}, {1, 3, 3.0}, {1, 4, 6.0}})
      .Thickness(4, {{0, 1, 1.0}, {0, 2, 1.0000001}, {0, 3, 1.0}, {0, 4, 1.0}});
  Load();
  // Tracing starts after the load, so the counts cover only what the questions below cause.
  host_.Recorder().TraceCalls(true);
  ElementCollectorData& quads = manager_.Collector(0);

  std::vector<int> nodes;
  std::vector<double> values;
  EXPECT_EQ(quads.GetElementValues(0, 0, nodes, values), 4);
  EXPECT_EQ(values, (std::vector<double>{1.0, 2.0, 3.0, 6.0}));
  EXPECT_FALSE(quads.IsThicknessUniform(0));
  // The element's thickness is the mean of its entries: (1 + 2 + 3 + 6) / 4 = 3.0.
  EXPECT_EQ(quads.ElementThickness(0, 0), 3.0);
  EXPECT_EQ(quads.ElementThickness(0, 1), 0.0);  // no entries
  // Values of kind 0 belong to an element and a node together, so asking by node alone finds
  // nothing and gives -1.0.
  EXPECT_EQ(quads.GetThicknessMap(0)->NodeValue(1), -1.0);
  // The values differ by 1e-7, just below the tolerance of 2 to the minus 23, about 1.19e-7.
  EXPECT_TRUE(quads.IsThicknessUniform(4));
  // A map by node has no thickness for an element, hence -1.0.
  EXPECT_EQ(quads.ElementThickness(4, 0), -1.0);
  quads.NodeThicknesses(4, {4, 9, 1}, values);
  EXPECT_EQ(values, (std::vector<double>{1.0, -1.0, 1.0}));
  nodes.clear();
  values.clear();
  EXPECT_EQ(quads.GetElementValues(4, 1, nodes, values), 4);
  EXPECT_EQ(nodes, (std::vector<int>{2, 5, 6, 3}));
  // Node 5 has no entry in the map by node; it still takes its place in the result, with -1.0.
  EXPECT_EQ(values[1], -1.0);
  EXPECT_EQ(quads.GetElementValues(0, 0, nodes, values), 4);
  // Repeated questions about one kind share a single read, but turning to another kind drops the
  // map, so coming back to kind 0 reads it again.
  EXPECT_EQ(HostCalls("IThicknessMap::GetFirstEntry"), 3);  // kind 0, 4, then 0 anew

  nodes.clear();
  values.clear();
  EXPECT_EQ(quads.GetElementValues(2, 0, nodes, values), 4);
  EXPECT_EQ(nodes, (std::vector<int>{1, 2, 3, 4}));
  // From the same entries as kind 0, kind 2 gives each node the element's mean of 3.0.
  EXPECT_EQ(values, std::vector<double>(4, 3.0));

  ElementIteratorColl walk(manager_, 0);
  EXPECT_TRUE(walk.HasElementMap(0));
  EXPECT_FALSE(walk.HasElementMap(1));
  EXPECT_EQ(quads.GetThicknessMap(4)->AllValues().size(), 4u);
}

TEST_F(ElementDataHostTest, UniformToleranceIsTwoToTheMinus23) {
  Collector("A", "QUAD4 Thin Shell")
      .Element(1, {1, 2, 3, 4})
      .Thickness(0, {{1, 1, 1.0}, {1, 2, 1.001}});
  Load();
  // A difference of 0.001 is far above the tolerance; a map without entries has nothing that
  // differs and counts as uniform.
  EXPECT_FALSE(manager_.Collector(0).IsThicknessUniform(0));
  EXPECT_TRUE(manager_.Collector(0).IsThicknessUniform(3));  // an empty map
}

TEST_F(ElementDataHostTest, MaterialOrientationMapLoadsEachHalfAtItsFirstQuestion) {
  auto csys = fem_.Csys(5, standin::CsysType::Rectangular, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  Collector("Quads", "QUAD4 Thin Shell")
      .Element(1, {1, 2, 3, 4})
      .Element(2, {2, 5, 6, 3})
      .OrientationAngle(1, 1, 30.0)
      .OrientationCsys(1, 2, csys)
      .OrientationAngle(0, 2, 45.0);
  Load();
  host_.Recorder().TraceCalls(true);
  const auto hostCollector = manager_.GetElementCollector(0);

  // Kind 0 here reads what was built under host kind 1: an angle for element 1 and a Csys for
  // element 2.
  MaterialOrientationMap map(0, hostCollector, 0);
  EXPECT_EQ(map.CollectorIndex(), 0);
  EXPECT_EQ(map.Angle(1), 30.0);
  // -777777 is the answer for an element without an angle.
  EXPECT_EQ(map.Angle(2), -777777.0);
  // The two angle questions must not have touched the Csys half; HasCsys below is what loads it.
  EXPECT_EQ(HostCalls("IMaterialOrientationMap::GetCurrentCsys"), 0);
  EXPECT_TRUE(map.HasCsys(2));
  EXPECT_FALSE(map.HasCsys(1));
  EXPECT_NE(map.Csys(2), nullptr);
  EXPECT_GT(HostCalls("IMaterialOrientationMap::GetCurrentCsys"), 0);

  MaterialOrientationMap other(0, hostCollector, 7);  // host kind 0
  EXPECT_EQ(other.Angle(2), 45.0);
  MaterialOrientationMap empty(0, hostCollector, 3);
  EXPECT_FALSE(empty.HasAngle(1));
  EXPECT_EQ(empty.Angle(1), -777777.0);
  // A null host collector makes an empty map that answers every question asked of it here without
  // throwing.
  MaterialOrientationMap none(0, nullptr, 0);
  EXPECT_FALSE(none.HasCsys(1));
}

TEST_F(ElementDataHostTest, WalksInStoredOrAscendingOrder) {
  Collector("Quads", "QUAD4 Thin Shell")
      .Element(30, {1, 2, 3, 4})
      .Element(10, {2, 5, 6, 3})
      .Element(20, {5, 6, 7, 8});
  Load();
  // The unsorted state is a precondition: in a sorted model the plain range below would already
  // give ascending ids.
  ASSERT_FALSE(manager_.IsSorted());
  CollectorElementRange stored(manager_, 0);
  EXPECT_EQ(Walk(stored.Iterator()), (std::vector<int>{30, 10, 20}));
  CollectorElementRange ascending(manager_, 0, true);
  EXPECT_EQ(Walk(ascending.Iterator()), (std::vector<int>{10, 20, 30}));

  // The valid start indices are 0 to 2; both 3 and -1 fall back to the first element.
  ElementIteratorColl offset(manager_, 0, 3);
  EXPECT_EQ(offset.Id(), 30);
  ElementIteratorColl negative(manager_, 0, -1);
  EXPECT_EQ(negative.Id(), 30);
  ElementIteratorColl second(manager_, 0, 2);
  EXPECT_EQ(second.Id(), 20);
  EXPECT_EQ(second.ElementIndex(), 2);
  EXPECT_EQ(second.NodeIds(), (std::vector<int>{5, 6, 7, 8}));
  ++second;
  // The first step already passes the last element; a further step must leave the walk done.
  ++second;
  EXPECT_TRUE(second.Done());

  // After sorting, the plain range ascends without the extra argument.
  manager_.SortElements();
  CollectorElementRange sorted(manager_, 0);
  EXPECT_EQ(Walk(sorted.Iterator()), (std::vector<int>{10, 20, 30}));
}

TEST_F(ElementDataHostTest, LargeCollectorsOfASortedModelTakeTheGlobalOrder) {
  // Small totals share a threshold of 30, and the 61 elements built below fall in that range. The
  // collectors of 31 and 30 elements lie just above it and exactly on it.
  EXPECT_EQ(ElementCollectorSorter::Threshold(2000), 30);
  EXPECT_EQ(ElementCollectorSorter::Threshold(10), 30);
  EXPECT_EQ(ElementCollectorSorter::Threshold(500000), 1000);
  auto big = Collector("Big", "QUAD4 Thin Shell");
  // Ids go in descending, so an order left unsorted would fail the check at the end.
  for (int i = 31; i >= 1; --i) big.Element(100 + i, {1, 2, 3, 4});
  auto small = Collector("Small", "QUAD4 Thin Shell");
  for (int i = 30; i >= 1; --i) small.Element(200 + i, {1, 2, 3, 4});
  Load();
  manager_.SortElements();
  for (int collector : {0, 1}) {
    CollectorElementRange range(manager_, collector);
    const std::vector<int> ids = Walk(range.Iterator());
    ASSERT_EQ(ids.size(), collector == 0 ? 31u : 30u);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
  }
}

TEST_F(ElementDataHostTest, EmptyWalksAreDoneAtOnce) {
  Attributes none;
  // The collector is added directly and without a load, so it exists but has no elements.
  manager_.AddCollector("Mesh", "Empty", "TET4", "", none, none, none);
  CollectorElementRange stored(manager_, 0, false);
  EXPECT_TRUE(stored.Iterator().Done());
  CollectorElementRange ascending(manager_, 0, true);
  EXPECT_TRUE(ascending.Iterator().Done());
  // This iterator belongs to no collector, so its name is empty as well.
  ElementIteratorColl empty = ElementIteratorColl::Empty(manager_);
  EXPECT_TRUE(empty.Done());
  EXPECT_EQ(empty.CollectorName(), "");
}

TEST(ElementTypeIdTest, TypeNamesMapToUniversalFileTypes) {
  // Names outside the table give -1, and the match depends on case: SOL_4 is 111 but sol_4 is not
  // found.
  const std::vector<std::pair<std::string, int>> cases = {
      {"MAS_1", 161},  {"BEM_2", 21},   {"TNS_3", 41},  {"TNS_6", 42},  {"TNS_4", 44},
      {"TNS_8", 45},   {"SOL_4", 111},  {"SOL_6", 112}, {"SOL_8", 115}, {"SOL_10", 118},
      {"SOL_15", 113}, {"SOL_20", 116}, {"PYR_13", -1}, {"ASO_4", -1},  {"sol_4", -1}};
  for (const auto& entry : cases)
    EXPECT_EQ(ElementIteratorColl::ElementTypeIdOf(entry.first), entry.second) << entry.first;
}

TEST_F(ElementDataHostTest, AssociatedDataNamesNeverFallBackToTheCollector) {
  Trel::Caeapi::EADRecord offset;
  offset.flags = Trel::Caeapi::EADRecord::kShellOffset;
  offset.shellOffset = 0.5;
  Collector("Quads", "QUAD4 Thin Shell")
      .Element(1, {1, 2, 3, 4})
      .Element(2, {2, 5, 6, 3})
      .Ead(2, offset)
      .Point("Origin", {1, 2, 3});
  Load();
  // Puts an associated-data name among the collector's own attributes, to show that the getters do
  // not pick it up from there.
  manager_.Collector(0).Attribs().SetD("mass EAD", 4.0);
  manager_.Collector(0).Attribs().SetD("Offset", 9.0);

  ElementIteratorColl walk(manager_, 0);
  ASSERT_EQ(walk.Id(), 1);
  // Element 1 has no associated data, so this name throws, while the ordinary name Offset is
  // answered by the collector with 9.0.
  EXPECT_THROW(walk.GetD("shell offset EAD", 1.0), Exception);
  EXPECT_EQ(walk.GetD("Offset", 1.0), 9.0);
  EXPECT_FALSE(walk.HasEAD());
  ++walk;
  EXPECT_EQ(walk.GetD("shell offset EAD", 1.0), 0.5);
  EXPECT_TRUE(walk.PropExists("mass EAD"));  // the collector's answer
  // Element 2 has a record but no mass in it. The getter throws although PropExists has just said
  // yes, so that answer does not promise a readable value.
  EXPECT_THROW(walk.GetD("mass EAD", 0.0), Exception);
  Attributes data;
  EXPECT_TRUE(walk.GetEAD(data));
  EXPECT_EQ(data.Size(), 1);

  std::vector<double> point;
  walk.GetP(point, "Origin");
  EXPECT_EQ(point, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(walk.Attribs().TypeOf("Origin"), AttributeType::kPoint);
  // Reads again now that the point is present among the attributes as kPoint; both reads must
  // agree.
  walk.GetP(point, "Origin");
  EXPECT_EQ(point, (std::vector<double>{1, 2, 3}));
  // Offset exists but is a number and not a point, which is a different error from a name that is
  // not known at all.
  EXPECT_THROW(walk.GetP(point, "Offset"), Exception);
  EXPECT_THROW(walk.GetP(point, "Nowhere"), UnknownProperty);
}

}  // namespace
}  // namespace BrennVorn
