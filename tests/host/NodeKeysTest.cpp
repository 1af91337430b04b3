// The per-node csys keys of a node collector: each node reads back the key it was
// given, whether every key so far was the same or one differed; and nodes added
// through the interface after a lookup are found by the next one.
#include <gtest/gtest.h>

#include <vector>

#include "Trel/Caeapi/Caeapi.h"
#include "host/HostFixture.h"
#include "host/standin/MeshData.h"

namespace {

using namespace Trel::Caeapi;

TEST(NodeKeysTest, EachNodeReadsBackItsOwnKey) {
  const std::vector<std::vector<int>> cases = {
      {},
      {0, 0, 0},
      {7, 7},
      {3, 0, 0},        // the first key differs from the rest
      {0, 0, 5, 0, 0},  // one in the middle
      {0, 0, 0, 9},     // the last
      {4, 4, 2, 4, 2},
  };
  for (const std::vector<int>& keys : cases) {
    standin::KeyColumn column;
    for (int key : keys) column.push_back(key);
    ASSERT_EQ(column.size(), keys.size());
    EXPECT_EQ(column.empty(), keys.empty());
    for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(column[i], keys[i]) << i;
  }
}

TEST(NodeKeysTest, AssignedKeysGoOnAsPushedOnes) {
  standin::KeyColumn column;
  column.push_back(1);
  column.push_back(2);
  column.assign(3, 0);
  column.push_back(0);
  column.push_back(6);
  const std::vector<int> expected = {0, 0, 0, 0, 6};
  ASSERT_EQ(column.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(column[i], expected[i]) << i;
}

// A node collector whose nodes take the default systems, then one node with
// its own, then the default again; the lookups built before each addition are
// dropped by it.
TEST_F(HostTest, NodesAddedAfterALookupKeepTheirSystemsAndAreFound) {
  auto fem = host_.Build().Fem("/w/keys.fem");
  auto cs = fem.Csys(3, standin::CsysType::Cylindrical, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  fem.Nodes().Node(1, 1, 0, 0, cs, cs);
  Ptr<IMeshManager> mesh = Master()->WorkFemForWrite()->MeshManagerForWrite();
  // The system of node 1, as the host hands it out.
  CPtr<ICsys> own;
  NodeRecord first;
  CPtr<ICsys> ignored;
  ASSERT_TRUE(mesh->NodeCollector(0)->GetFirstNode(first, own, ignored));
  ASSERT_TRUE(own);
  double xyz[3] = {0, 0, 0};
  ASSERT_EQ(mesh->GetNodeCoordinates(1, 0, xyz), kStatusDone);  // builds the lookup

  Ptr<INodeCollector> added = mesh->CreateNodeCollector();
  ASSERT_EQ(added->AddNode(NodeRecord{2, 2, 0, 0}, nullptr, nullptr), 1);
  ASSERT_EQ(added->AddNode(NodeRecord{3, 3, 0, 0}, own, nullptr), 1);
  ASSERT_EQ(added->AddNode(NodeRecord{4, 4, 0, 0}, nullptr, nullptr), 1);
  for (int id = 2; id <= 4; ++id) {
    ASSERT_EQ(mesh->GetNodeCoordinates(id, 0, xyz), kStatusDone) << id;
    EXPECT_EQ(xyz[0], id);
  }
  std::vector<bool> withSystem;
  NodeRecord node;
  CPtr<ICsys> displacement;
  CPtr<ICsys> reference;
  for (bool more = added->GetFirstNode(node, displacement, reference); more;
       more = added->GetNextNode(node, displacement, reference)) {
    withSystem.push_back(static_cast<bool>(displacement));
    EXPECT_FALSE(reference);
  }
  EXPECT_EQ(withSystem, (std::vector<bool>{false, true, false}));
}

}  // namespace
