// Loading elements from a host mesh, lookups, caches, node queries and the
// global element walk.
#include <gtest/gtest.h>

#include <memory>

#include "brenn_api/managers/elements/ElementIterator.h"
#include "brenn_api/managers/elements/ElementManager.h"
#include "brenn_api/managers/elements/FakeMesh.h"
#include "foundation/services/Logger.h"

namespace BrennVorn {
namespace {

using elemtest::FakeElement;
using elemtest::FakeMeshManager;

// Keeps every line a logger writes.
struct LineCapture : Brenn::SimpleLogDest {
  std::vector<std::string>* lines;
  explicit LineCapture(std::vector<std::string>* l) : lines(l) {}
  int Output(const char* line) override {
    lines->push_back(line);
    return 1;
  }
};

FakeElement Elem(int id, std::vector<int> nodes) {
  FakeElement e;
  e.id = id;
  e.nodes = std::move(nodes);
  return e;
}

// Mesh "Shells" with a TNS_3 collector (3 nodes in 4 slots) and a BEM_2
// collector (not in the slot table); mesh "Solids" with a SOL_10 collector
// whose first element needs the host's maximum of 20 slots.
Trel::Caeapi::Ptr<FakeMeshManager> MixedHost() {
  Trel::Caeapi::Ptr<FakeMeshManager> host(new FakeMeshManager);
  auto& tri = host->Add("Shells", "tri", "TRI3", "TNS_3");
  tri.elements = {Elem(30, {1, 2, 3}), Elem(10, {2, 3, 4})};
  auto& beam = host->Add("Shells", "beam", "BAR2", "BEM_2");
  beam.maxNodes = 3;
  beam.elements = {Elem(20, {4, 5})};
  auto& tet = host->Add("Solids", "tet", "TET10", "SOL_10");
  tet.maxNodes = 20;
  std::vector<int> wide(12);
  for (int i = 0; i < 12; ++i) wide[static_cast<std::size_t>(i)] = 100 + i;
  tet.elements = {Elem(40, wide), Elem(5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10})};
  return host;
}

class ElementLoadTest : public ::testing::Test {
 protected:
  void Load(bool cache = true, const std::vector<int>* ids = nullptr, bool exportedOnly = true) {
    ASSERT_EQ(0, manager_.InitializeFromVorn(host_, nullptr, cache, false, ids, exportedOnly));
  }
  Trel::Caeapi::Ptr<FakeMeshManager> host_ = MixedHost();
  ElementManager manager_;
};

TEST_F(ElementLoadTest, NullMeshManagerLeavesManagerEmpty) {
  EXPECT_EQ(-1, manager_.InitializeFromVorn(nullptr, nullptr, true, false, nullptr, true));
  EXPECT_EQ(0, manager_.NumElements());
  EXPECT_EQ(0, manager_.MaxElementId());
  EXPECT_FALSE(manager_.IsSorted());
  EXPECT_TRUE(ElementIterator(manager_).Done());
}

TEST_F(ElementLoadTest, SlotsFollowTypeTableHostMaximumAndRetry) {
  for (bool cache : {true, false}) {
    ElementManager manager;
    ASSERT_EQ(0, manager.InitializeFromVorn(host_, nullptr, cache, false, nullptr, true));
    ASSERT_EQ(3, manager.NumCollectors());
    EXPECT_EQ(5, manager.NumElements());
    EXPECT_EQ(4, manager.Collector(0).NumNodesPerElement());
    EXPECT_EQ(3, manager.Collector(1).NumNodesPerElement());
    EXPECT_EQ(20, manager.Collector(2).NumNodesPerElement());
    EXPECT_EQ(std::vector<int>({1, 2, 3, 0}), manager.GetGlobalIter(30).NodeIds());
    std::vector<int> tet = manager.GetGlobalIter(5).NodeIds();
    ASSERT_EQ(20u, tet.size());
    EXPECT_EQ(10, tet[9]);
    EXPECT_EQ(0, tet[10]);
    EXPECT_EQ(111, manager.GetGlobalIter(40).NodeIds()[11]);
    EXPECT_FALSE(manager.IsPartial());
    EXPECT_FALSE(manager.IsSorted());
  }
}

TEST_F(ElementLoadTest, HostThatKeepsAskingForMoreSlotsThrows) {
  host_->meshes[1]->collectors[0]->maxNodes = 10;
  EXPECT_THROW(Load(), Exception);
}

TEST_F(ElementLoadTest, UndeliveredElementsAreCountedAndWarned) {
  host_->meshes[0]->collectors[0]->elements[1].status = 0;
  ::Logger logger("elements");
  std::vector<std::string> lines;
  logger.AddDestination(std::make_unique<LineCapture>(&lines));
  ASSERT_EQ(0, manager_.InitializeFromVorn(host_, &logger, true, false, nullptr, true));
  EXPECT_EQ(1, manager_.NumUndeliveredElements());
  EXPECT_EQ(4, manager_.NumElements());
  std::string text;
  for (const std::string& line : lines) text += line;
  EXPECT_NE(std::string::npos, text.find("allocated lookup-table for 5 elements"));
  EXPECT_NE(std::string::npos, text.find("collector tri"));
}

TEST_F(ElementLoadTest, UnexportedCollectorIsSkippedAndItsIdsGiveEnd) {
  host_->meshes[0]->collectors[1]->exported = false;
  Load();
  EXPECT_TRUE(manager_.CollectorsSkipped());
  EXPECT_EQ(2, manager_.NumCollectors());
  EXPECT_TRUE(manager_.GetGlobalIter(20).Done());
  EXPECT_EQ(1, manager_.Collector(1).Index());
}

TEST_F(ElementLoadTest, ElementIdListKeepsListedElementsAndUsedNodesOnce) {
  const std::vector<int> ids = {5, 10, 30};
  Load(false, &ids);
  EXPECT_TRUE(manager_.IsPartial());
  EXPECT_TRUE(manager_.IsSorted());
  EXPECT_EQ(2, manager_.NumCollectors());  // the beam collector has no listed element
  std::vector<int> walked;
  for (ElementIterator it(manager_); !it.Done(); ++it) walked.push_back(it.ElementId());
  EXPECT_EQ(ids, walked);
  EXPECT_EQ(std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), manager_.UsedNodeIds());
  EXPECT_TRUE(manager_.GetGlobalIter(20).Done());
}

TEST_F(ElementLoadTest, AssociatedDataIsStoredWithoutLabelLookupForZero) {
  auto& e = host_->meshes[0]->collectors[0]->elements[0];
  e.ead.flags = Trel::Caeapi::EADRecord::kMaterialOrientationCsys;
  e.ead.materialOrientationCsys = 0;
  Load();
  EXPECT_TRUE(manager_.HasEAD(30));
  EXPECT_FALSE(manager_.HasEAD(10));
}

TEST_F(ElementLoadTest, LookupsCachesAndSorting) {
  Load();
  EXPECT_EQ(30, manager_.ElementIdOf(*manager_.Find(30)));
  EXPECT_EQ(manager_.ElementPairs().end(), manager_.Find(99));
  EXPECT_THROW(manager_.Find(-1), Brenn::Invariant);
  try {
    manager_.GetGlobalIter(99);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ("Invalid element id for global element iterator", e.Message().c_str());
  }
  try {
    manager_.cache(0, 2);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ("2", e.ValueText());
  }
  EXPECT_EQ(&manager_.Collector(2).Container()->Attribs(), &manager_.cache(2, 1));
  EXPECT_THROW(manager_.cache(3, 0), Brenn::Invariant);

  EXPECT_EQ(40, manager_.MaxElementId());
  EXPECT_TRUE(manager_.IsSorted());
  std::vector<int> walked;
  for (ElementIterator it(manager_); !it.Done(); it++) walked.push_back(it.ElementId());
  EXPECT_EQ(std::vector<int>({5, 10, 20, 30, 40}), walked);
  ElementIterator it = manager_.GetGlobalIter(20);
  EXPECT_EQ("beam", it.CollectorName());
  EXPECT_EQ(21, it.ElementTypeId());
  EXPECT_EQ(118, manager_.GetGlobalIter(40).ElementTypeId());
}

TEST_F(ElementLoadTest, NodeElementsGrowTheBufferBy65) {
  auto& many = host_->Add("Shells", "many", "QUAD4", "TNS_4");
  for (int i = 0; i < 129; ++i)
    many.elements.push_back(Elem(1000 + i, {777, 2000 + i, 3000, 4000}));
  Load();
  const std::vector<int> elements = manager_.GetNodeElements(777);
  EXPECT_EQ(129u, elements.size());
  EXPECT_EQ(std::vector<int>({65, 130}), host_->nodeQueryLengths);
  EXPECT_THROW(manager_.GetNodeElements(555555), Exception);
}

TEST_F(ElementLoadTest, ConnectedElementsHoldEveryNode) {
  Load();
  EXPECT_EQ(std::vector<int>({30, 10, 5}), manager_.GetElementsConnectedToNodes({2}));
  EXPECT_EQ(std::vector<int>({10, 5}), manager_.GetElementsConnectedToNodes({2, 4}));
  EXPECT_TRUE(manager_.GetElementsConnectedToNodes({}).empty());
}

TEST_F(ElementLoadTest, BackReferencesServeWithoutHost) {
  ElementManager manager;
  manager.AddElement("TRI3", "Shell", 7, {1, 2, 3}, Attributes(), Attributes(), nullptr, 7);
  manager.AddElement("TRI3", "Shell", 8, {3, 4, 5}, Attributes(), Attributes(), nullptr, 7);
  EXPECT_EQ(std::vector<int>({7, 8}), manager.GetNodeElements(3));
  EXPECT_EQ(std::vector<int>({8}), manager.GetElementsConnectedToNodes({3, 5}));
}

TEST_F(ElementLoadTest, MeshCollectorPropertyWinsOverElementCollector) {
  host_->meshes[0]->table->names["color"] = "mesh color";
  host_->meshes[0]->collectors[0]->table->names["color"] = "collector color";
  host_->meshes[0]->collectors[0]->table->names["only"] = "collector only";
  Load();
  EXPECT_STREQ("mesh color", manager_.GetProperty(0, "color")->Name());
  EXPECT_STREQ("collector only", manager_.GetProperty(0, "only")->Name());
  EXPECT_FALSE(manager_.GetProperty(0, "none"));
}

TEST_F(ElementLoadTest, DestructionWritesItsLinesAfterTimes) {
  std::vector<std::string> lines;
  ::Logger logger("elements");
  logger.AddDestination(std::make_unique<LineCapture>(&lines));
  {
    ElementManager manager;
    manager.SetLogger(&logger);
  }
  ASSERT_EQ(22u, lines.size());  // eleven steps with a line, each after its time
  EXPECT_EQ("ElemManager::destructor begins\n", lines[1]);
  EXPECT_EQ("ElemManager::destructor, agent released\n", lines[19]);
  EXPECT_EQ("ElemManager::destructor ends\n", lines[21]);
  EXPECT_EQ(8u, lines[0].size());  // HH:MM:SS
}

}  // namespace
}  // namespace BrennVorn
