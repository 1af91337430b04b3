// Loading elements from a host mesh, lookups, caches, node queries and the
// global element walk.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "brenn_api/managers/elements/ElementIterator.h"
#include "brenn_api/managers/elements/ElementIteratorColl.h"
#include "brenn_api/managers/elements/ElementManager.h"
#include "foundation/services/Logger.h"
#include "tests/brenn_api/managers/elements/ElementHostFixture.h"

namespace BrennVorn {
namespace {

namespace api = Trel::Caeapi;

// Keeps every line a logger writes.
struct LineCapture : Brenn::SimpleLogDest {
  // Not owned: the vector must live for as long as the logger writes to this destination.
  std::vector<std::string>* lines;
  explicit LineCapture(std::vector<std::string>* l) : lines(l) {}
  int Output(const char* line) override {
    lines->push_back(line);
    return 1;
  }
};

// Mesh "Shells" with a TNS_3 collector (3 nodes in 4 slots) and a BEM_2
// collector (not in the slot table); mesh "Solids" with a SOL_10 collector
// whose first element needs the host's maximum of 20 slots.
class ElementLoadTest : public ElementHostTest {
 protected:
  // Loading gives collectors 0 (tri), 1 (beam) and 2 (tet), five elements in all. The ids 30, 10,
  // 20, 40 and 5 are out of order on purpose for the sorting checks.
  ElementLoadTest() {
    auto shells = fem_.MeshCollector("Shells", "Shell");
    shells.ElementCollector("tri", "TRI3")
        .Type("TNS_3")
        .Element(30, {1, 2, 3})
        .Element(10, {2, 3, 4});
    beam_ =
        shells.ElementCollector("beam", "BAR2").Type("BEM_2").Element(20, {4, 5}).MaxNodes(3).Key();
    // Twelve nodes, numbered 100 to 111, are more than the ten of the collector's second element,
    // so the slot count cannot come from ten-node elements.
    std::vector<int> wide(12);
    for (int i = 0; i < 12; ++i) wide[static_cast<std::size_t>(i)] = 100 + i;
    tet_ = fem_.MeshCollector("Solids", "Solid")
               .ElementCollector("tet", "TET10")
               .Type("SOL_10")
               .Element(40, wide)
               .Element(5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10})
               .MaxNodes(20)
               .Key();
  }
  void Load(bool cache = true, const std::vector<int>* ids = nullptr) {
    ASSERT_EQ(0, manager_.InitializeFromVorn(Mesh(), nullptr, cache, false, ids, true));
  }
  int HostCalls(const std::string& operation) {
    return static_cast<int>(host_.Recorder().Calls(operation).size());
  }

  int beam_ = 0;
  int tet_ = 0;
  ElementManager manager_;
};

TEST_F(ElementLoadTest, NullMeshManagerLeavesManagerEmpty) {
  EXPECT_EQ(-1, manager_.InitializeFromVorn(nullptr, nullptr, true, false, nullptr, true));
  EXPECT_EQ(0, manager_.NumElements());
  EXPECT_EQ(0, manager_.MaxElementId());
  // An empty manager does not report itself as sorted.
  EXPECT_FALSE(manager_.IsSorted());
  EXPECT_TRUE(ElementIterator(manager_).Done());
}

TEST_F(ElementLoadTest, SlotsFollowTypeTableHostMaximumAndRetry) {
  // Both cache settings must lead to the same slots and node lists.
  for (bool cache : {true, false}) {
    ElementManager manager;
    ASSERT_EQ(0, manager.InitializeFromVorn(Mesh(), nullptr, cache, false, nullptr, true));
    ASSERT_EQ(3, manager.NumCollectors());
    EXPECT_EQ(5, manager.NumElements());
    EXPECT_EQ(4, manager.Collector(0).NumNodesPerElement());
    EXPECT_EQ(3, manager.Collector(1).NumNodesPerElement());
    EXPECT_EQ(20, manager.Collector(2).NumNodesPerElement());
    // Three nodes in four slots: the unused slot is filled with 0.
    EXPECT_EQ(std::vector<int>({1, 2, 3, 0}), manager.GetGlobalIter(30).NodeIds());
    std::vector<int> tet = manager.GetGlobalIter(5).NodeIds();
    ASSERT_EQ(20u, tet.size());
    EXPECT_EQ(10, tet[9]);
    EXPECT_EQ(0, tet[10]);
    // Slot 11 holds 100 + 11, so the twelve nodes of the wide element arrive uncut.
    EXPECT_EQ(111, manager.GetGlobalIter(40).NodeIds()[11]);
    EXPECT_FALSE(manager.IsPartial());
    // The lookups by id above have not sorted the elements.
    EXPECT_FALSE(manager.IsSorted());
  }
}

TEST_F(ElementLoadTest, AnswerTooSmallForFirstSol10ElementSwitchesToHostMaximum) {
  // A host of its own with a single element, so the injected answer meets the first GetElement
  // call of this collector.
  standin::Host host;
  host.Build()
      .Fem("/w/tet.fem")
      .MeshCollector("Solids", "Solid")
      .ElementCollector("tet", "TET10")
      .Type("SOL_10")
      .Element(5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10})
      .MaxNodes(20);
  host.Inject().Statuses("IElementCollector::GetElement", {api::kStatusBufferTooSmall});
  host.Recorder().TraceCalls(true);
  ElementManager manager;
  ASSERT_EQ(0, manager.InitializeFromVorn(host.Master()->WorkFem()->MeshManager(0), nullptr, true,
                                          false, nullptr, true));
  // One call answered as too small and one repeated with more room.
  EXPECT_EQ(2u, host.Recorder().Calls("IElementCollector::GetElement").size());
  // The retry takes the host's maximum of 20, not the ten nodes the element has; the remaining
  // slots read as 0.
  EXPECT_EQ(20, manager.Collector(0).NumNodesPerElement());
  const std::vector<int> nodes = manager.GetGlobalIter(5).NodeIds();
  ASSERT_EQ(20u, nodes.size());
  EXPECT_EQ(10, nodes[9]);
  EXPECT_EQ(0, nodes[10]);
}

TEST_F(ElementLoadTest, HostThatKeepsAskingForMoreSlotsThrows) {
  // Three such answers in a row, for the tet collector only, outlast the retry, and the load ends
  // in an exception instead of asking forever.
  host_.Inject().Statuses("IElementCollector::GetElement", {3, 3, 3}).On(tet_);
  EXPECT_THROW(Load(), Exception);
}

TEST_F(ElementLoadTest, UndeliveredElementsAreCountedAndWarned) {
  host_.Inject().Statuses("IElementCollector::GetElement", {0}).Nth(2);  // tri's second
  ::Logger logger("elements");
  std::vector<std::string> lines;
  logger.AddDestination(std::make_unique<LineCapture>(&lines));
  ASSERT_EQ(0, manager_.InitializeFromVorn(Mesh(), &logger, true, false, nullptr, true));
  EXPECT_EQ(1, manager_.NumUndeliveredElements());
  EXPECT_EQ(4, manager_.NumElements());
  EXPECT_FALSE(manager_.Contains(10));
  // Joined into one text, so a message is found even if it was written in several pieces.
  std::string text;
  for (const std::string& line : lines) text += line;
  // The table is sized from the five elements the host announces, though only four arrive.
  EXPECT_NE(std::string::npos, text.find("allocated lookup-table for 5 elements"));
  EXPECT_NE(std::string::npos, text.find("collector tri"));
}

TEST_F(ElementLoadTest, UnexportedCollectorIsSkippedAndItsIdsGiveEnd) {
  standin::ElementCollectorBuilder(host_.StorePtr().get(), beam_).NotExported();
  Load();
  EXPECT_TRUE(manager_.CollectorsSkipped());
  EXPECT_EQ(2, manager_.NumCollectors());
  // Id 20 belongs to the skipped collector. Once collectors were skipped, an id that is not found
  // ends the walk instead of throwing.
  EXPECT_TRUE(manager_.GetGlobalIter(20).Done());
  // The tet collector moves up from place 2 to place 1, and its index follows.
  EXPECT_EQ(1, manager_.Collector(1).Index());
}

TEST_F(ElementLoadTest, ElementIdListKeepsListedElementsAndUsedNodesOnce) {
  const std::vector<int> ids = {5, 10, 30};
  Load(false, &ids);
  EXPECT_TRUE(manager_.IsPartial());
  // Unlike a full load, a load by id list leaves the elements sorted at once.
  EXPECT_TRUE(manager_.IsSorted());
  EXPECT_EQ(2, manager_.NumCollectors());  // the beam collector has no listed element
  std::vector<int> walked;
  for (ElementIterator it(manager_); !it.Done(); ++it) walked.push_back(it.ElementId());
  EXPECT_EQ(ids, walked);
  // Elements 5, 10 and 30 share nodes 1 to 4, yet each node is listed once. The 0 comes from the
  // unused slots.
  EXPECT_THAT(manager_.UsedNodeIds(), testing::ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10));
  EXPECT_TRUE(manager_.GetGlobalIter(20).Done());
}

TEST_F(ElementLoadTest, AssociatedDataIsStoredWithoutLabelLookupForZero) {
  standin::ElementCollectorBuilder(host_.StorePtr().get(), HostCollector(0, 0).key)
      .Ead(30, standin::ead::MaterialCsys(0));
  Load();
  // Coordinate system 0 still counts as associated data for element 30.
  EXPECT_TRUE(manager_.HasEAD(30));
  EXPECT_FALSE(manager_.HasEAD(10));
}

TEST_F(ElementLoadTest, LookupsCachesAndSorting) {
  Load();
  EXPECT_EQ(30, manager_.ElementIdOf(*manager_.Find(30)));
  // An unknown id gives the end of the pairs, while a negative one breaks a precondition and
  // throws.
  EXPECT_EQ(manager_.ElementPairs().end(), manager_.Find(99));
  EXPECT_THROW(manager_.Find(-1), Brenn::Invariant);
  try {
    manager_.GetGlobalIter(99);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ("Invalid element id for global element iterator", e.Message().c_str());
  }
  try {
    // The second argument picks one of two attribute sets, 0 or 1; the exception carries the
    // refused 2.
    manager_.cache(0, 2);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ("2", e.ValueText());
  }
  // Compared by address: set 1 is the container's own set and not a copy, so writing to it changes
  // the container.
  EXPECT_EQ(&manager_.Collector(2).Container()->Attribs(), &manager_.cache(2, 1));
  EXPECT_THROW(manager_.cache(3, 0), Brenn::Invariant);

  EXPECT_EQ(40, manager_.MaxElementId());
  // SortElements was not called here, yet the elements are in order by now, and the walk below
  // runs through ascending ids.
  EXPECT_TRUE(manager_.IsSorted());
  std::vector<int> walked;
  for (ElementIterator it(manager_); !it.Done(); it++) walked.push_back(it.ElementId());
  EXPECT_EQ(std::vector<int>({5, 10, 20, 30, 40}), walked);
  ElementIterator it = manager_.GetGlobalIter(20);
  EXPECT_EQ("beam", it.CollectorName());
  EXPECT_EQ(21, it.ElementTypeId());
  EXPECT_EQ(118, manager_.GetGlobalIter(40).ElementTypeId());
}

// A writer's pass gives back the values it cached of a collector read from the
// host; a collector made here keeps its set, its only copy.
TEST_F(ElementLoadTest, PassGivesBackHostValuesAndKeepsSetsMadeHere) {
  Load();
  manager_.cache(0, 0).SetD("thickness", 2.0);
  { CollectorPassRange pass(manager_, 0); }
  // The set is emptied when the pass range is destroyed at its closing brace.
  EXPECT_EQ(0, manager_.cache(0, 0).Size());
  Attributes own;
  own.SetD("thickness", 3.0);
  manager_.AddCollector("made", "made", "Shell", "", own, Attributes(), Attributes());
  const int made = manager_.NumCollectors() - 1;
  { CollectorPassRange pass(manager_, made); }
  EXPECT_TRUE(manager_.cache(made, 0) == own);
}

// The host lists the elements of a node followed by a 0: 64 elements fit the
// first buffer of 65 slots, 129 need a second ask (with 130).
TEST_F(ElementLoadTest, NodeElementsGrowTheBufferBy65) {
  auto many = fem_.MeshCollector("Many", "Shell").ElementCollector("many", "QUAD4");
  for (int i = 0; i < 129; ++i) many.Element(1000 + i, {777, 2000 + i, 3000, 4000});
  for (int i = 0; i < 64; ++i) many.Element(5000 + i, {666, 6000 + i, 7000, 8000});
  Load();
  host_.Recorder().TraceCalls(true);
  const std::vector<int> elements = manager_.GetNodeElements(777);
  ASSERT_EQ(129u, elements.size());
  // Ids run from 1000 to 1000 + 128, so the last one shows that the second, larger answer was
  // taken whole.
  EXPECT_EQ(1128, elements.back());
  EXPECT_EQ(2, HostCalls("IMeshManager::GetElementsOfNode"));
  // Drops the two calls counted above, so the next count is for node 666 alone.
  host_.Recorder().Clear();
  // 64 elements and the closing 0 fill the 65 slots exactly, so no second ask is needed.
  EXPECT_EQ(64u, manager_.GetNodeElements(666).size());
  EXPECT_EQ(1, HostCalls("IMeshManager::GetElementsOfNode"));
  try {
    // A node the host does not know throws; it does not give an empty list.
    manager_.GetNodeElements(555555);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ("Invalid node id", e.Message().c_str());
    EXPECT_EQ("555555", e.ValueText());
  }
}

TEST_F(ElementLoadTest, ConnectedElementsHoldEveryNode) {
  Load();
  EXPECT_EQ(std::vector<int>({30, 10, 5}), manager_.GetElementsConnectedToNodes({2}));
  // Element 30 holds nodes 1, 2 and 3 but not 4, so it drops out. The rest keep their order, which
  // is not by id.
  EXPECT_EQ(std::vector<int>({10, 5}), manager_.GetElementsConnectedToNodes({2, 4}));
  // No nodes gives no elements, although every element would trivially hold all of none.
  EXPECT_TRUE(manager_.GetElementsConnectedToNodes({}).empty());
}

TEST_F(ElementLoadTest, BackReferencesServeWithoutHost) {
  ElementManager manager;
  manager.AddElement("TRI3", "Shell", 7, {1, 2, 3}, Attributes(), Attributes(), nullptr, 7);
  manager.AddElement("TRI3", "Shell", 8, {3, 4, 5}, Attributes(), Attributes(), nullptr, 7);
  // There is no host mesh here, so the answer comes from the nodes given to AddElement: both
  // triangles hold 3, and only element 8 also holds 5.
  EXPECT_EQ(std::vector<int>({7, 8}), manager.GetNodeElements(3));
  EXPECT_EQ(std::vector<int>({8}), manager.GetElementsConnectedToNodes({3, 5}));
}

int IntOf(const ElementManager::VornValue& value) {
  // The cast gives null for an empty value as well as for another type, so both read as -1, which
  // no property in the test uses.
  auto integer = dynamic_cast<const api::IIntegerValue*>(value.get());
  return integer == nullptr ? -1 : integer->Value();
}

TEST_F(ElementLoadTest, MeshCollectorPropertyWinsOverElementCollector) {
  auto shells = fem_.MeshCollector("Plates", "Shell").Int("color", 1);
  shells.ElementCollector("plates", "QUAD4")
      .Int("color", 2)
      .Int("only", 3)
      .Element(50, {1, 2, 3, 4});
  Load();
  // This mesh collector was added after those of the fixture, so its element collector is loaded
  // last.
  const int plates = manager_.NumCollectors() - 1;
  // Both levels define "color", and the mesh collector's 1 hides the element collector's 2. "only"
  // is missing on the mesh collector and falls through to 3.
  EXPECT_EQ(1, IntOf(manager_.GetProperty(plates, "color")));
  EXPECT_EQ(3, IntOf(manager_.GetProperty(plates, "only")));
  EXPECT_FALSE(manager_.GetProperty(plates, "none"));
}

TEST_F(ElementLoadTest, DestructionWritesItsLinesAfterTimes) {
  std::vector<std::string> lines;
  ::Logger logger("elements");
  logger.AddDestination(std::make_unique<LineCapture>(&lines));
  {
    // The inner block ends the manager's life before the checks, while the logger and the captured
    // lines still exist.
    ElementManager manager;
    manager.SetLogger(&logger);
  }
  ASSERT_EQ(22u, lines.size());  // eleven steps with a line, each after its time
  // Even positions hold times and odd ones the messages: 1 is the first step, 19 the tenth and 21
  // the eleventh.
  EXPECT_EQ("ElemManager::destructor begins\n", lines[1]);
  EXPECT_EQ("ElemManager::destructor, agent released\n", lines[19]);
  EXPECT_EQ("ElemManager::destructor ends\n", lines[21]);
  EXPECT_EQ(8u, lines[0].size());  // HH:MM:SS
}

}  // namespace
}  // namespace BrennVorn
