// Elements added by importers and their creation in a host mesh, up to a
// load-send-load round trip.
#include <gtest/gtest.h>

#include <cstdlib>

#include "brenn_api/managers/elements/ElementIterator.h"
#include "brenn_api/managers/elements/ElementManager.h"
#include "brenn_api/managers/elements/FakeMesh.h"
#include "brenn_api/managers/physprops/PhysPropManager.h"

namespace BrennVorn {
namespace {

using elemtest::FakeElementCollector;
using elemtest::FakeMeshManager;
using Trel::Caeapi::Ptr;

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

class ElementSendTest : public ::testing::Test {
 protected:
  void Add(const std::string& name, const std::string& family, const std::string& container, int id,
           const std::vector<int>& nodes, const Attributes& containerAttributes = {}) {
    manager_.AddElement(name, family, container, id, nodes, Attributes(), containerAttributes,
                        nullptr, 7);
  }
  int Send() { return manager_.SendToVorn(host_); }
  FakeElementCollector& HostCollector(int mesh, int collector) {
    return *host_->meshes[static_cast<std::size_t>(mesh)]
                ->collectors[static_cast<std::size_t>(collector)];
  }

  ElementManager manager_;
  Ptr<FakeMeshManager> host_ = Ptr<FakeMeshManager>(new FakeMeshManager);
};

TEST_F(ElementSendTest, NothingToSendLeavesHostAlone) {
  host_->refuseMeshes = true;  // any host call would be refused
  EXPECT_EQ(0, Send());
  EXPECT_TRUE(host_->meshes.empty());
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

TEST_F(ElementSendTest, NamelessCollectorsAreNumberedAcrossContainers) {
  BulkEnv env(nullptr);
  Add("", "TET4", "Solid", 1, {1, 2, 3, 4});
  Add("", "TET4", "Solid", 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  Add("", "TET4", "Solid", 3, {1, 2, 3, 4}, WithPhysProp(0));
  ASSERT_EQ(0, Send());
  ASSERT_EQ(2u, host_->meshes.size());
  EXPECT_EQ("Solid_1", host_->meshes[0]->name);
  EXPECT_EQ("Solid", host_->meshes[0]->kind);
  EXPECT_EQ("TET4_1", HostCollector(0, 0).name);
  EXPECT_EQ("TET4_2", HostCollector(0, 1).name);
  EXPECT_EQ("TET4_3", HostCollector(1, 0).name);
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
  ASSERT_EQ(3u, host_->meshes.size());
  EXPECT_EQ("steel", host_->meshes[0]->name);
  EXPECT_EQ("steel_2", host_->meshes[1]->name);
  EXPECT_EQ("Shell_3", host_->meshes[2]->name);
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
    EXPECT_EQ(std::vector<int>({100000, 100000, 50000}), HostCollector(0, 0).bulkSizes);
    EXPECT_EQ(0, HostCollector(0, 0).singleCalls);
  }
  for (const char* value : {"00", "no"}) {
    BulkEnv env(value);
    host_.reset(new FakeMeshManager);
    ASSERT_EQ(0, Send());
    EXPECT_EQ(3u, HostCollector(0, 0).bulkSizes.size()) << value;
  }
  BulkEnv env("0");
  host_.reset(new FakeMeshManager);
  ASSERT_EQ(0, Send());
  EXPECT_TRUE(HostCollector(0, 0).bulkSizes.empty());
  EXPECT_EQ(250000, HostCollector(0, 0).singleCalls);
}

TEST_F(ElementSendTest, ElementWithAssociatedDataGoesAloneFirst) {
  BulkEnv env(nullptr);
  Attributes ead;
  ead.SetD("mass EAD", 2.5);
  Add("", "QUAD4", "Shell", 1, {1, 2, 3, 4});
  manager_.AddElement("", "QUAD4", "Shell", 2, {2, 3, 4, 5}, Attributes(), Attributes(), &ead, 7);
  Add("", "QUAD4", "Shell", 3, {3, 4, 5, 6});
  ASSERT_EQ(0, Send());
  FakeElementCollector& sent = HostCollector(0, 0);
  EXPECT_EQ(std::vector<int>({2, 1, 3}), sent.creationOrder);
  EXPECT_EQ(1, sent.singleCalls);
  EXPECT_EQ(std::vector<int>({2}), sent.bulkSizes);
  EXPECT_NE(0u, sent.elements[0].ead.flags);
}

TEST_F(ElementSendTest, RefusedObjectsAreNotPlainSuccess) {
  BulkEnv env(nullptr);
  Add("", "QUAD4", "Shell", 1, {1, 2, 3, 4});
  Add("", "TRI3", "Shell", 2, {1, 2, 3});
  host_->refuseMeshes = true;
  EXPECT_EQ(3, Send());  // one mesh collector and its two element collectors

  host_.reset(new FakeMeshManager);
  host_->refuseElementCollectors = true;
  EXPECT_EQ(2, Send());

  host_.reset(new FakeMeshManager);
  EXPECT_EQ(0, Send());
}

TEST_F(ElementSendTest, FailedElementCreationThrowsWithIndexReached) {
  for (const char* bulk : {"0", "1"}) {
    BulkEnv env(bulk);
    ElementManager manager;
    for (int id = 1; id <= 3; ++id)
      manager.AddElement("", "TRI3", "Shell", id, {1, 2, id + 2}, Attributes(), Attributes(),
                         nullptr, 7);
    Ptr<FakeMeshManager> host(new FakeMeshManager);
    host->elementLimit = 1;
    try {
      manager.SendToVorn(host);
      FAIL() << bulk;
    } catch (const Exception& e) {
      EXPECT_STREQ("Error sending elements to Vorn.", e.Message().c_str());
      EXPECT_EQ(bulk[0] == '0' ? "2" : "3", e.ValueText());
    }
  }
}

// What a loaded manager holds, collector by collector: names, families and each
// element's id, node ids (without trailing empty slots) and associated data.
std::vector<std::string> Describe(ElementManager& manager) {
  std::vector<std::string> lines;
  for (ElementIterator it(manager); !it.Done(); ++it) {
    std::string line =
        it.CollectorName() + "/" + it.FamilyName() + "/" + std::to_string(it.ElementId()) + ":";
    std::vector<int> nodes = it.NodeIds();
    while (!nodes.empty() && nodes.back() == 0) nodes.pop_back();
    for (int node : nodes) line += " " + std::to_string(node);
    Trel::Caeapi::EADRecord ead;
    if (manager.GetEADManager().GetRecord(it.ElementId(), ead))
      line += " ead " + std::to_string(ead.flags) + " " + std::to_string(ead.mass);
    lines.push_back(line);
  }
  return lines;
}

TEST_F(ElementSendTest, LoadSendLoadGivesAnEqualMesh) {
  BulkEnv env(nullptr);
  using elemtest::FakeElement;
  auto element = [](int id, std::vector<int> nodes, double mass = 0) {
    FakeElement e;
    e.id = id;
    e.nodes = std::move(nodes);
    if (mass > 0) {
      e.ead.flags = Trel::Caeapi::EADRecord::kMass;
      e.ead.mass = mass;
    }
    return e;
  };
  Ptr<FakeMeshManager> source(new FakeMeshManager);
  source->Add("Shell", "plates", "QUAD4", "TNS_4").elements = {element(1, {1, 2, 3, 4}),
                                                               element(2, {2, 5, 6, 3})};
  source->Add("Shell", "tris", "TRI3", "TNS_3").elements = {element(3, {4, 3, 6})};
  source->Add("Solid", "bricks", "HEX8", "SOL_8").elements = {
      element(10, {1, 2, 3, 4, 11, 12, 13, 14})};
  auto& beams = source->Add("Beam", "bars", "BAR2", "BEM_2");
  beams.maxNodes = 2;
  beams.elements = {element(20, {1, 11}), element(21, {2, 12})};
  auto& masses = source->Add("Concentrated Mass", "lumps", "CONM", "MAS_1");
  masses.maxNodes = 1;
  masses.elements = {element(30, {5}, 1.5), element(31, {6}, 2.5)};

  ElementManager first;
  ASSERT_EQ(0, first.InitializeFromVorn(source, nullptr, true, false, nullptr, true));
  ASSERT_EQ(0, first.SendToVorn(host_));
  ElementManager second;
  ASSERT_EQ(0, second.InitializeFromVorn(host_, nullptr, true, false, nullptr, true));
  first.SortElements();
  second.SortElements();
  EXPECT_EQ(Describe(first), Describe(second));
  EXPECT_EQ(8u, Describe(second).size());
}

}  // namespace
}  // namespace BrennVorn
