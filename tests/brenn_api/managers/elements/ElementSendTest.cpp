// Elements added by importers and their creation in a host mesh.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <numeric>
#include <utility>
#include <vector>

#include "brenn_api/managers/elements/ElementIterator.h"
#include "brenn_api/managers/elements/ElementManager.h"
#include "brenn_api/managers/physprops/PhysPropManager.h"
#include "tests/brenn_api/managers/elements/ElementHostFixture.h"
#include "tests/support/MappedBytes.h"

namespace BrennVorn {
namespace {

// Sets or clears ZOPH_XLATOR_BULK_ELEMS for one test.
class BulkEnv {
 public:
  explicit BulkEnv(const char* value) {
    if (value != nullptr) {
      setenv("ZOPH_XLATOR_BULK_ELEMS", value, 1);
    } else {
      unsetenv("ZOPH_XLATOR_BULK_ELEMS");
    }
  }
  ~BulkEnv() { unsetenv("ZOPH_XLATOR_BULK_ELEMS"); }
};

Attributes WithPhysProp(int id) {
  Attributes attributes;
  attributes.SetPhysPropId("physical", id, false);
  return attributes;
}

class ElementSendTest : public ElementHostTest {
 protected:
  void Add(const std::string& name, const std::string& family, const std::string& container, int id,
           const std::vector<int>& nodes, const Attributes& containerAttributes = {}) {
    manager_.AddElement(name, family, container, id, nodes, Attributes(), containerAttributes,
                        nullptr, 7);
  }
  int Send() { return manager_.SendToVorn(WritableMesh()); }
  // A fresh host FEM to send to again.
  void NewHost() {
    host_.Recorder().Clear();
    fem_ = host_.Build().Fem("/w/again" + std::to_string(++hosts_) + ".fem").Work();
  }

  int hosts_ = 0;
  ElementManager manager_;
};

// The lists that grow with the model (pairs, element ids, stored node ids) lie
// in blocks mapped apart from the heap once they are large, keep what was added,
// and go back to the system with the manager.
TEST(ElementManagerStorageTest, LargeListsAreMappedApartAndReturned) {
  MappedBytes mapped;
  // Every list a whole number of 2 MiB pages: ids 4 MiB, pairs 8 MiB, nodes 4 MiB.
  const int count = 1 << 20;
  std::vector<int> nodes(static_cast<std::size_t>(count));
  std::iota(nodes.begin(), nodes.end(), 1);
  {
    ElementManager manager;
    manager.AddElement("", "BAR", "Line", 1, {nodes[0]}, Attributes(), Attributes(), nullptr, 7);
    manager.Reserve(count - 1, 0);
    manager.AppendElements(0, 2, nodes.data() + 1, 1, count - 1);
    const ElementCollectorData& collector = manager.Collector(0);
    ASSERT_EQ(count, manager.NumElements());
    EXPECT_GE(mapped.Now(), CapacityBytes(manager.ElementPairs()) +
                                CapacityBytes(collector.ElementIds()) +
                                CapacityBytes(collector.StoredNodeIds()));
    EXPECT_EQ(collector.ElementIds()[count - 1], count);
    EXPECT_EQ(collector.StoredNodeIds()[count - 1], count);
    EXPECT_EQ(manager.ElementIdOf(manager.ElementPairs()[count - 1]), count);
  }
  EXPECT_EQ(mapped.Now(), 0);
}

TEST_F(ElementSendTest, NothingToSendLeavesHostAlone) {
  host_.Recorder().TraceCalls(true);
  EXPECT_EQ(0, Send());
  EXPECT_TRUE(host_.Recorder().Calls("IMeshManager::Create").empty());
  EXPECT_TRUE(HostMeshes().empty());
  EXPECT_EQ(-1, manager_.SendToVorn(nullptr));
}

TEST_F(ElementSendTest, AddElementJoinsOrOpensCollectors) {
  Add("", "TET4", "Solid", 1, {1, 2, 3, 4});
  Add("", "TET4", "Solid", 2, {2, 3, 4, 5});   // joins the first collector
  Add("b", "TET4", "Solid", 3, {2, 3, 4, 6});  // no collector named b: a new one
  Add("", "TET4", "Solid", 4, {2, 3, 4, 7, 8, 9, 10, 11, 12, 13});  // other node count
  ASSERT_EQ(3, manager_.NumCollectors());
  EXPECT_EQ(1u, manager_.Containers().size());
  EXPECT_EQ(2u, manager_.Collector(0).ElementIds().size());
  EXPECT_EQ(10, manager_.Collector(2).NumNodesPerElement());
  manager_.AddFamilyAlias("TET4", "TETRA");
  Add("", "TETRA", "Solid", 5, {9, 9, 9});  // the alias match drops the node test
  EXPECT_EQ(3u, manager_.Collector(0).ElementIds().size());
  EXPECT_FALSE(manager_.IsSorted());
  EXPECT_THROW(manager_.AddElementToCollector(0, 6, {1, 2}, Attributes(), Attributes()),
               Brenn::Invariant);
  EXPECT_THROW(manager_.AddElementToCollector(9, 6, {1, 2, 3, 4}, Attributes(), Attributes()),
               Brenn::Invariant);
}

// Containers are found by name and attributes among many, the first equal one
// winning, also after a container's attributes changed through the typed access;
// AppendElement adds to a known collector as AddElement would.
TEST_F(ElementSendTest, ManyContainersFirstEqualWins) {
  const std::vector<int> nodes = {1, 2, 3, 4};
  for (int id = 1; id <= 200; ++id) Add("", "TET4", "Solid", id, nodes, WithPhysProp(id));
  Add("", "TET4", "Shell", 201, nodes, WithPhysProp(150));  // another name: a new container
  ASSERT_EQ(201u, manager_.Containers().size());
  Add("", "TET4", "Solid", 202, nodes, WithPhysProp(150));
  EXPECT_EQ(149, manager_.ElementPairs().back().collector);

  manager_.cache(0, 1).SetPhysPropId("physical", 150, false);  // now equal to container 150's
  Add("", "TET4", "Solid", 203, nodes, WithPhysProp(150));
  EXPECT_EQ(0, manager_.ElementPairs().back().collector);
  Add("", "TET4", "Solid", 204, nodes, WithPhysProp(1));  // no container has 1 any more
  EXPECT_EQ(202u, manager_.Containers().size());

  manager_.SortElements();
  manager_.Reserve(3, 7);  // room ahead changes no element and no order
  EXPECT_TRUE(manager_.IsSorted());
  EXPECT_THROW(manager_.Reserve(1, 999), Brenn::Invariant);
  manager_.AppendElement(7, 205, nodes.data(), 4);
  EXPECT_EQ(7, manager_.ElementPairs().back().collector);
  EXPECT_THAT(manager_.Collector(7).ElementIds(), testing::ElementsAre(8, 205));
  EXPECT_FALSE(manager_.IsSorted());
  EXPECT_THROW(manager_.AppendElement(999, 206, nodes.data(), 4), Brenn::Invariant);
  manager_.Clear();
  Add("", "TET4", "Solid", 1, nodes, WithPhysProp(150));
  EXPECT_EQ(1u, manager_.Containers().size());
}

// Collectors added for radiation primitives share attribute sets that are
// identical, never ones only equal within the comparison's tolerance, and a write
// through one holder leaves the others as they were.
TEST_F(ElementSendTest, AddCollectorSharesOnlyIdenticalSets) {
  Attributes surface;
  surface.SetI("radiation type", 1);
  surface.SetD("emissivity", 0.5);
  Attributes geometry;
  geometry.SetD("length", 2.0);
  geometry.SetVector("origin", {1, 2, 3}, AttributeType::kPoint);
  Attributes near = geometry;
  near.SetVector("origin", {1, 2, 3 + 1e-8}, AttributeType::kPoint);
  ASSERT_TRUE(near == geometry);  // equal within the tolerance
  manager_.AddCollector("Shell", "p1", "Quad", "Polygon", {}, surface, geometry);
  manager_.AddCollector("Shell", "p2", "Quad", "Polygon", {}, surface, geometry);
  manager_.AddCollector("Shell", "p3", "Quad", "Polygon", {}, surface, near);
  // Reads through const access only: a write access takes a copy of its own.
  const auto meshSet = [&](int i) { return &std::as_const(manager_.Collector(i)).MeshAttribs(); };
  const auto containerSet = [&](int i) {
    return &std::as_const(*manager_.Collector(i).Container()).Attribs();
  };
  EXPECT_EQ(meshSet(0), meshSet(1));
  EXPECT_NE(meshSet(0), meshSet(2));
  EXPECT_EQ(3 + 1e-8, meshSet(2)->GetVector("origin")[2]);
  EXPECT_EQ(containerSet(0), containerSet(2));
  EXPECT_EQ(3u, manager_.Containers().size());

  manager_.cache(1, 1).SetD("emissivity", 0.9);
  manager_.Collector(0).MeshAttribs().SetD("length", 3.0);
  EXPECT_EQ(0.5, containerSet(0)->GetD("emissivity"));
  EXPECT_EQ(0.9, containerSet(1)->GetD("emissivity"));
  EXPECT_EQ(0.5, containerSet(2)->GetD("emissivity"));
  EXPECT_EQ(3.0, meshSet(0)->GetD("length"));
  EXPECT_EQ(2.0, meshSet(1)->GetD("length"));

  // Sets as they were before those writes are shared with the holders that kept them.
  manager_.AddCollector("Shell", "p4", "Quad", "Polygon", {}, surface, geometry);
  EXPECT_EQ(meshSet(1), meshSet(3));
  EXPECT_EQ(containerSet(0), containerSet(3));
  EXPECT_EQ(2.0, meshSet(3)->GetD("length"));
  EXPECT_EQ(0.5, containerSet(3)->GetD("emissivity"));
}

TEST_F(ElementSendTest, NamelessCollectorsAreNumberedAcrossContainers) {
  BulkEnv env(nullptr);
  Add("", "TET4", "Solid", 1, {1, 2, 3, 4});
  Add("", "TET4", "Solid", 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  Add("", "TET4", "Solid", 3, {1, 2, 3, 4}, WithPhysProp(0));
  ASSERT_EQ(0, Send());
  ASSERT_EQ(2u, HostMeshes().size());
  EXPECT_EQ("Solid_1", HostMeshes()[0]->name);
  EXPECT_EQ("Solid", HostMeshes()[0]->kind);
  EXPECT_EQ("TET4_1", HostCollector(0, 0).name);
  EXPECT_EQ("TET4_2", HostCollector(0, 1).name);
  EXPECT_EQ("TET4_3", HostCollector(1, 0).name);
  EXPECT_EQ(3u, host_.Recorder().Created("ElementCollector").size());
}

// A nameless collector takes the first free number from its position on; numbers
// taken by named collectors and earlier containers are skipped.
TEST_F(ElementSendTest, NamelessCollectorsSkipTakenNumbers) {
  BulkEnv env(nullptr);
  const std::vector<int> four = {1, 2, 3, 4};
  const std::vector<int> ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  Add("", "TET4", "Solid", 1, four);
  Add("TET4_3", "TET4", "Solid", 2, four);
  Add("", "TET4", "Solid", 3, ten);
  Add("", "TET4", "Solid", 4, four, WithPhysProp(1));
  Add("", "TET4", "Solid", 5, four, WithPhysProp(2));
  Add("", "TET4", "Solid", 6, ten, WithPhysProp(2));
  ASSERT_EQ(0, Send());
  ASSERT_EQ(3u, HostMeshes().size());
  const std::vector<std::pair<std::size_t, std::size_t>> positions = {{0, 0}, {0, 1}, {0, 2},
                                                                      {1, 0}, {2, 0}, {2, 1}};
  std::vector<std::string> names;
  for (const auto& p : positions) names.push_back(HostCollector(p.first, p.second).name);
  EXPECT_EQ((std::vector<std::string>{"TET4_1", "TET4_3", "TET4_4", "TET4_2", "TET4_5", "TET4_6"}),
            names);
}

TEST_F(ElementSendTest, MeshCollectorsTakePhysicalPropertyNames) {
  BulkEnv env(nullptr);
  PhysPropManager physProps;
  physProps.Add(3, "steel", "Solid", Attributes(), false);
  manager_.SetPhysPropManager(&physProps);
  Add("", "HEX8", "Solid", 1, {1, 2, 3, 4, 5, 6, 7, 8}, WithPhysProp(3));
  Add("", "HEX8", "Solid", 2, {1, 2, 3, 4, 5, 6, 7, 8}, [] {
    Attributes a = WithPhysProp(3);
    a.SetI("other", 1);  // another container with the same property
    return a;
  }());
  Add("", "HEX8", "Shell", 3, {1, 2, 3, 4, 5, 6, 7, 8});
  ASSERT_EQ(0, Send());
  ASSERT_EQ(3u, HostMeshes().size());
  EXPECT_EQ("steel", HostMeshes()[0]->name);
  EXPECT_EQ("steel_2", HostMeshes()[1]->name);
  EXPECT_EQ("Shell_3", HostMeshes()[2]->name);
}

TEST_F(ElementSendTest, LargeCollectorGoesInBulkBatches) {
  std::vector<int> nodes = {1, 2, 3, 4};
  for (int id = 1; id <= 250000; ++id) {
    nodes[0] = id;
    Add("big", "QUAD4", "Shell", id, nodes);
  }
  {
    BulkEnv env(nullptr);
    ASSERT_EQ(0, Send());
    EXPECT_EQ(std::vector<int>({100000, 100000, 50000}), BulkSizes());
    EXPECT_EQ(250000, HostCollector(0, 0).NumElements());  // none one by one
    EXPECT_EQ(250000, HostCollector(0, 0).ids.back());
  }
  for (const char* value : {"00", "no"}) {
    BulkEnv env(value);
    NewHost();
    ASSERT_EQ(0, Send());
    EXPECT_EQ(3u, BulkSizes().size()) << value;
  }
  BulkEnv env("0");
  NewHost();
  ASSERT_EQ(0, Send());
  EXPECT_TRUE(BulkSizes().empty());
  EXPECT_EQ(250000, HostCollector(0, 0).NumElements());
}

TEST_F(ElementSendTest, ElementWithAssociatedDataGoesAloneFirst) {
  BulkEnv env(nullptr);
  Attributes ead;
  ead.SetD("mass EAD", 2.5);
  Add("", "QUAD4", "Shell", 1, {1, 2, 3, 4});
  manager_.AddElement("", "QUAD4", "Shell", 2, {2, 3, 4, 5}, Attributes(), Attributes(), &ead, 7);
  Add("", "QUAD4", "Shell", 3, {3, 4, 5, 6});
  ASSERT_EQ(0, Send());
  const standin::ElementCollectorData& sent = HostCollector(0, 0);
  EXPECT_EQ(std::vector<int>({2, 1, 3}), sent.ids);
  EXPECT_EQ(std::vector<int>({2}), BulkSizes());
  ASSERT_EQ(1u, sent.ead.count(0));
  EXPECT_DOUBLE_EQ(2.5, sent.ead.at(0).mass);
}

TEST_F(ElementSendTest, RefusedObjectsAreNotPlainSuccess) {
  BulkEnv env(nullptr);
  Add("", "QUAD4", "Shell", 1, {1, 2, 3, 4});
  Add("", "TRI3", "Shell", 2, {1, 2, 3});
  host_.Inject().Refuse("IMeshManager::CreateMeshCollector").Nth(1);
  EXPECT_EQ(3, Send());  // one mesh collector and its two element collectors

  host_.Inject().Refuse("IMeshCollector::CreateElementCollector").Nth(1);
  host_.Inject().Refuse("IMeshCollector::CreateElementCollector").Nth(2);
  EXPECT_EQ(2, Send());
  ASSERT_EQ(1u, HostMeshes().size());
  EXPECT_EQ(0u, host_.Query().ElementCollectors(HostMeshes()[0]->key).size());

  NewHost();
  EXPECT_EQ(0, Send());
  EXPECT_EQ(2u, host_.Query().ElementCollectors(HostMeshes()[0]->key).size());
}

TEST_F(ElementSendTest, FailedElementCreationThrowsWithIndexReached) {
  for (const char* bulk : {"0", "1"}) {
    BulkEnv env(bulk);
    NewHost();
    ElementManager manager;
    for (int id = 1; id <= 3; ++id)
      manager.AddElement("", "TRI3", "Shell", id, {1, 2, id + 2}, Attributes(), Attributes(),
                         nullptr, 7);
    if (bulk[0] == '0') {
      host_.Inject().Refuse("IElementCollector::CreateElement").Nth(2);
    } else {
      host_.Inject().Refuse("IElementCollector::CreateElements").Nth(1);
    }
    try {
      manager.SendToVorn(WritableMesh());
      FAIL() << bulk;
    } catch (const Exception& e) {
      EXPECT_STREQ("Error sending elements to Vorn.", e.Message().c_str());
      EXPECT_EQ(bulk[0] == '0' ? "2" : "3", e.ValueText());
    }
  }
}

}  // namespace
}  // namespace BrennVorn
