// The mesh of the stand-in host: buffer protocols, bulk creation, cursors and
// a copy of a mesh from one host to another through the interfaces.
#include <cmath>
#include <cstdint>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "Trel/Caeapi/Caeapi.h"
#include "foundation/core/LargeBlock.h"
#include "host/HostFixture.h"
#include "host/standin/GrowingArray.h"

namespace {

using namespace Trel::Caeapi;
namespace ead = standin::ead;

class MeshTest : public HostTest {
 protected:
  void SetUp() override {
    auto fem = host_.Build().Fem("/w/mesh.fem");
    fem_ = fem.Key();
    auto cs = fem.Csys(3, standin::CsysType::Cylindrical, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    auto nodes = fem.Nodes();
    for (int id = 1; id <= 12; ++id) nodes.Node(id, id, 0, 0);
    fem.Nodes().Node(20, 0, 0, 1, cs, cs).Node(21, 0, 0, 2);
    auto solid = fem.MeshCollector("Solid(1)", "Solid").Int("mesh prop", 1);
    solid.ElementCollector("TET10_1", "TET10")
        .Element(1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10})
        .Ead(1, ead::MaterialCsys(3).Mass(2.5));
    solid.ElementCollector("", "TET4").Element(2, {1, 2, 3, 11}).Element(3, {1, 3, 4, 12});
    fem.MeshCollector("Shell(1)", "Shell")
        .ElementCollector("", "QUAD4 Thin Shell")
        .Element(4, {1, 2, 11, 12})
        .Thickness(0, {{4, 1, 1.0}, {4, 2, 1.5}})
        .OrientationAngle(1, 4, 30.0)
        .OrientationCsys(1, 4, cs)
        .Subset({});
    fem.MeshMating("Glue").Constraints(1, 2, 3).Constraint(7, 0.5, {{1, 1.0}, {2, -1.0}});
  }
  CPtr<IMeshManager> Mesh() { return Master()->WorkFem()->MeshManager(0); }
  CPtr<IElementCollector> Collector(int mesh, int j) {
    return Mesh()->MeshCollector(mesh)->ElementCollector(j);
  }

  int fem_ = 0;
};

TEST_F(MeshTest, GetElementAsksForAWiderBufferAndHonoursInjectedStatuses) {
  CPtr<IElementCollector> tet10 = Collector(0, 0);
  EXPECT_STREQ(tet10->RecipeName(), "Tetra10");
  EXPECT_STREQ(tet10->ElementTypeName(), "SOL_10");
  EXPECT_EQ(tet10->MaxNodeCount(), 10);
  std::vector<int> nodes(4, -1);
  ElementRecord record{0, nodes.data(), 4};
  EADRecord data;
  EXPECT_EQ(tet10->GetElement(0, record, data), kStatusBufferTooSmall);
  nodes.assign(12, -1);
  record = ElementRecord{0, nodes.data(), 12};
  ASSERT_EQ(tet10->GetElement(0, record, data), kStatusDone);
  EXPECT_EQ(record.id, 1);
  EXPECT_EQ(nodes, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0}));
  EXPECT_EQ(data.flags, EADRecord::kMaterialOrientationCsys | EADRecord::kMass);
  EXPECT_EQ(data.materialOrientationCsys, 3);

  // An element without associated data answers a flag word of 0.
  CPtr<IElementCollector> tet4 = Collector(0, 1);
  EXPECT_STREQ(tet4->Name(), "TET4_1");
  ASSERT_EQ(tet4->GetElement(1, record, data), kStatusDone);
  EXPECT_EQ(record.id, 3);
  EXPECT_EQ(data.flags, 0u);

  host_.Inject().Statuses("IElementCollector::GetElement", {3, 7});
  EXPECT_EQ(tet4->GetElement(0, record, data), kStatusBufferTooSmall);
  EXPECT_EQ(tet4->GetElement(0, record, data), 7);
  EXPECT_EQ(tet4->GetElement(0, record, data), kStatusDone);

  EXPECT_EQ(tet4->GetElement(2, record, data), 0);
  EXPECT_NE(host_.Recorder().MisuseReport().find("out of range"), std::string::npos);
  host_.Recorder().Clear();
}

TEST_F(MeshTest, NodesOfElementAndElementsOfNodeFollowTheBufferProtocol) {
  CPtr<IMeshManager> mesh = Mesh();
  std::vector<int> nodes(3);
  ElementRecord record{2, nodes.data(), 3};
  EXPECT_EQ(mesh->GetNodesOfElement(record), kStatusBufferTooSmall);
  nodes.assign(5, -1);
  record = ElementRecord{2, nodes.data(), 5};
  ASSERT_EQ(mesh->GetNodesOfElement(record), kStatusDone);
  EXPECT_EQ(nodes, (std::vector<int>{1, 2, 3, 11, 0}));
  record.id = 99;
  EXPECT_NE(mesh->GetNodesOfElement(record), kStatusDone);

  // Node 1 is in four elements: the list and its closing 0 need five entries.
  std::vector<int> elements(4, -1);
  EXPECT_EQ(mesh->GetElementsOfNode(1, elements.data(), 4), kStatusBufferTooSmall);
  elements.assign(5, -1);
  ASSERT_EQ(mesh->GetElementsOfNode(1, elements.data(), 5), kStatusDone);
  EXPECT_EQ(elements, (std::vector<int>{1, 2, 3, 4, 0}));
  EXPECT_EQ(mesh->GetElementsOfNode(21, elements.data(), 5), kStatusDone);  // in no element
  EXPECT_EQ(elements[0], 0);
  EXPECT_NE(mesh->GetElementsOfNode(77, elements.data(), 5), kStatusDone);

  // An element created through the interface is found at once.
  Ptr<IMeshManager> writable = Master()->WorkFemForWrite()->MeshManagerForWrite();
  Ptr<IElementCollector> added =
      writable->CreateMeshCollector("Solid(2)", "Solid")->CreateElementCollector("", "TET4");
  int newNodes[5] = {1, 5, 6, 7, 0};
  ASSERT_EQ(added->CreateElement(ElementRecord{50, newNodes, 5}), kStatusDone);
  elements.assign(6, -1);
  ASSERT_EQ(mesh->GetElementsOfNode(1, elements.data(), 6), kStatusDone);
  EXPECT_EQ(elements, (std::vector<int>{1, 2, 3, 4, 50, 0}));
  EXPECT_STREQ(added->Name(), "TET4_2");  // TET4_1 is taken in another mesh collector
}

TEST_F(MeshTest, BulkCreationRefusesMoreThanOneHundredThousandElements) {
  Ptr<IMeshManager> mesh = Master()->WorkFemForWrite()->MeshManagerForWrite();
  Ptr<IElementCollector> hexa =
      mesh->CreateMeshCollector("Solid(2)", "Solid")->CreateElementCollector("Block", "HEXA8");
  EXPECT_STREQ(hexa->FamilyName(), "HEXA8");
  EXPECT_STREQ(hexa->RecipeName(), "Hex8");
  const auto created = host_.Query().Created("ElementCollector");
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0].typeKeyword, "HEXA8");
  EXPECT_EQ(created[0].name, "Block");
  const int limit = 100000;
  std::vector<int> ids(limit + 1);
  std::vector<int> nodes(static_cast<std::size_t>(limit + 1) * 8);
  for (int i = 0; i <= limit; ++i) {
    ids[static_cast<std::size_t>(i)] = 1000 + i;
    for (int s = 0; s < 8; ++s) nodes[static_cast<std::size_t>(i) * 8 + s] = s + 1;
  }
  EXPECT_EQ(hexa->CreateElements(limit + 1, ids.data(), 8, nodes.data()), 0);
  EXPECT_EQ(hexa->NumElements(), 0);
  EXPECT_NE(host_.Recorder().MisuseReport().find("element count 100001"), std::string::npos);
  host_.Recorder().Clear();
  EXPECT_EQ(hexa->CreateElements(limit, ids.data(), 8, nodes.data()), kStatusDone);
  EXPECT_EQ(hexa->NumElements(), limit);

  host_.Inject().Refuse("IElementCollector::CreateElements");
  EXPECT_EQ(hexa->CreateElements(1, ids.data(), 8, nodes.data()), 0);
  EXPECT_EQ(hexa->NumElements(), limit);
}

TEST_F(MeshTest, CursorsLiveInTheirViews) {
  CPtr<IMeshManager> mesh = Mesh();
  CPtr<INodeCollector> a = mesh->NodeCollector(1);
  CPtr<INodeCollector> b = mesh->NodeCollector(1);
  NodeRecord node;
  CPtr<ICsys> displacement;
  CPtr<ICsys> reference;
  ASSERT_TRUE(a->GetFirstNode(node, displacement, reference));
  EXPECT_EQ(node.id, 20);
  ASSERT_TRUE(reference);
  EXPECT_EQ(reference->Label(), 3);
  ASSERT_TRUE(b->GetFirstNode(node, displacement, reference));
  ASSERT_TRUE(a->GetNextNode(node, displacement, reference));
  EXPECT_EQ(node.id, 21);
  EXPECT_FALSE(reference);
  EXPECT_FALSE(a->GetNextNode(node, displacement, reference));
  ASSERT_TRUE(b->GetNextNode(node, displacement, reference));
  EXPECT_EQ(node.id, 21);

  CPtr<IElementCollector> shell = Collector(1, 0);
  CPtr<IThicknessMap> thickness = shell->ThicknessMap(0);
  int first = 0;
  int second = 0;
  double value = 0;
  ASSERT_EQ(thickness->GetFirstEntry(first, second, value), 1);
  ASSERT_EQ(thickness->GetNextEntry(first, second, value), 1);
  EXPECT_EQ(value, 1.5);
  EXPECT_EQ(thickness->GetNextEntry(first, second, value), 0);
  EXPECT_EQ(shell->ThicknessMap(4)->NumEntries(), 0);

  // Two entries of element 4: an angle, then a csys.
  CPtr<IMaterialOrientationMap> orientation = shell->MaterialOrientationMap(1);
  orientation->First();
  int element = 0;
  double angle = 0;
  CPtr<ICsys> csys;
  EXPECT_EQ(orientation->GetCurrentAngle(element, angle), 1);
  EXPECT_EQ(orientation->GetCurrentCsys(element, csys), 0);
  EXPECT_EQ(orientation->Next(), 1);
  EXPECT_EQ(orientation->GetCurrentCsys(element, csys), 1);
  EXPECT_EQ(orientation->Next(), 0);
  EXPECT_FALSE(shell->IsInSubset(0));

  double xyz[3] = {0, 0, 0};
  EXPECT_EQ(mesh->GetNodeCoordinates(20, 0, xyz), 1);
  EXPECT_EQ(xyz[2], 1.0);
  EXPECT_NE(mesh->GetNodeCoordinates(99, 0, xyz), 1);
}

// Reads the whole mesh of `from` through the interfaces and creates it in
// `to`, the way a load followed by a send does.
void CopyMesh(const IMeshManager& from, IMeshManager& to) {
  for (int c = 0; c < from.NumNodeCollectors(); ++c) {
    CPtr<INodeCollector> source = from.NodeCollector(c);
    Ptr<INodeCollector> target = to.CreateNodeCollector();
    NodeRecord node;
    CPtr<ICsys> displacement;
    CPtr<ICsys> reference;
    for (bool more = source->GetFirstNode(node, displacement, reference); more;
         more = source->GetNextNode(node, displacement, reference)) {
      ASSERT_EQ(target->AddNode(node, nullptr, nullptr), 1);
    }
  }
  for (int m = 0; m < from.NumMeshCollectors(); ++m) {
    CPtr<IMeshCollector> mesh = from.MeshCollector(m);
    Ptr<IMeshCollector> targetMesh = to.CreateMeshCollector(mesh->Name(), "Solid");
    for (int j = 0; j < mesh->NumElementCollectors(); ++j) {
      CPtr<IElementCollector> source = mesh->ElementCollector(j);
      Ptr<IElementCollector> target =
          targetMesh->CreateElementCollector(source->Name(), source->FamilyName());
      std::vector<int> nodes(static_cast<std::size_t>(source->MaxNodeCount()) + 1);
      for (int e = 0; e < source->NumElements(); ++e) {
        ElementRecord record{0, nodes.data(), static_cast<int>(nodes.size())};
        EADRecord data;
        ASSERT_EQ(source->GetElement(e, record, data), kStatusDone);
        ASSERT_EQ(
            data.flags ? target->CreateElementWithEad(record, data) : target->CreateElement(record),
            kStatusDone);
      }
    }
  }
}

TEST_F(MeshTest, MeshTextsCompareAfterACopyThroughTheInterfaces) {
  standin::Host copy;
  copy.Build().Fem("/w/copy.fem");
  // The source without its csys, maps and properties, which the copy does not carry.
  standin::Host source;
  auto fem = source.Build().Fem("/w/source.fem");
  fem.Nodes().Node(1, 0, 0, 0).Node(2, 1, 0, 0).Node(3, 1, 1, 0).Node(4, 0, 1, 0);
  fem.MeshCollector("Shell(1)", "Shell")
      .ElementCollector("", "QUAD4 Thin Shell")
      .Element(1, {1, 2, 3, 4})
      .Ead(1, ead::Thicknesses({1, 1, 1.2, 1.2}))
      .Element(2, {1, 2, 3});
  fem.HexBlock(2, 1, 1);
  CopyMesh(*source.Master()->WorkFem()->MeshManager(0),
           *copy.Master()->WorkFemForWrite()->MeshManagerForWrite());
  const int from = source.Query().WorkFem()->key;
  const int to = copy.Query().WorkFem()->key;
  EXPECT_EQ(copy.Query().NodesText(to), source.Query().NodesText(from));
  // The copy makes every mesh collector "Solid"; the texts differ only there.
  std::string expected = source.Query().MeshText(from);
  expected.replace(expected.find(" Shell\n"), 7, " Solid\n");
  EXPECT_EQ(copy.Query().MeshText(to), expected);
  EXPECT_NE(expected.find("element 1: 1 2 3 4 ead flags 64 thicknesses (1, 1, 1.2, 1.2)"),
            std::string::npos);
  EXPECT_NE(expected.find("\"HEXA8_1\""), std::string::npos);
  EXPECT_NO_THROW(source.Recorder().ExpectNoMisuse());
  EXPECT_NO_THROW(copy.Recorder().ExpectNoMisuse());
}

}  // namespace

namespace {

// The id lookups behind GetNodesOfElement and GetNodeCoordinates answer the
// same whether the ids are dense (a table by id) or sparse (a hash map).
TEST(IdIndexTest, DenseAndSparseIdsAnswerAlike) {
  struct Case {
    const char* name;
    std::vector<int> ids;
  };
  const Case cases[] = {
      {"dense", {5, 3, 4, 3, 7}},
      {"sparse", {5, 3, 4000000, 3, -7000000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::IdIndex<int> index;
    for (std::size_t i = 0; i < c.ids.size(); ++i) index.Add(c.ids[i], static_cast<int>(i));
    index.Seal();
    ASSERT_NE(index.Find(c.ids[0]), nullptr);
    EXPECT_EQ(*index.Find(c.ids[0]), 0);
    EXPECT_EQ(*index.Find(3), 1) << "the first of two equal ids wins";
    EXPECT_EQ(*index.Find(c.ids[4]), 4);
    EXPECT_EQ(index.Find(6), nullptr);
    EXPECT_EQ(index.Find(-2147483647 - 1), nullptr);
    EXPECT_EQ(index.Find(2147483647), nullptr);
  }
  standin::IdIndex<int> empty;
  empty.Seal();
  EXPECT_EQ(empty.Find(1), nullptr);
}

// A run of elements lands as one Append per element would put it: rows that
// fill the collector's width as they lie, a first row that widens it, rows with
// an empty slot, rows narrower than the collector, and the subset flags.
TEST(ElementCollectorDataTest, RunsLandAsSingleAppendsDo) {
  struct Case {
    const char* name;
    std::vector<int> before;  // one element of these nodes first (none when empty)
    bool subset;
    int each;
    std::vector<int> nodes;  // the run's rows
  };
  const Case cases[] = {
      {"fresh", {}, false, 4, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"same width", {9, 9, 9, 9}, true, 4, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"widens", {9, 9}, true, 3, {1, 2, 3, 4, 5, 6}},
      {"narrower rows", {9, 9, 9, 9, 9}, false, 3, {1, 2, 3, 4, 5, 6}},
      {"empty slot", {9, 9, 9}, false, 3, {1, 0, 3, 4, 5, 6}},
      {"no slots", {9}, true, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::ElementCollectorData run, single;
    for (standin::ElementCollectorData* data : {&run, &single}) {
      if (!c.before.empty()) data->Append(100, c.before.data(), static_cast<int>(c.before.size()));
      if (c.subset) data->subset = {0};
    }
    const int count = c.each > 0 ? static_cast<int>(c.nodes.size()) / c.each : 2;
    const std::vector<int> ids = {101, 102};
    run.AppendRun(count, ids.data(), c.each, c.nodes.data());
    for (int i = 0; i < count; ++i)
      single.Append(ids[static_cast<std::size_t>(i)],
                    c.nodes.data() + static_cast<std::size_t>(i) * c.each, c.each);
    EXPECT_EQ(run.slots, single.slots);
    EXPECT_TRUE(run.ids == single.ids);
    EXPECT_TRUE(run.nodes == single.nodes);
    EXPECT_EQ(run.subset, single.subset);
    EXPECT_EQ(run.NumElements(), (c.before.empty() ? 0 : 1) + count);
  }
}

// The host's growing arrays copy, move and compare as values.
TEST(GrowingArrayTest, CopiesMovesAndGrows) {
  standin::GrowingArray<int> a;
  for (int i = 0; i < 1000; ++i) a.push_back(i);
  const int tail[] = {7, 8};
  a.insert(a.end(), tail, tail + 2);
  a.insert(a.end(), 3, 5);
  ASSERT_EQ(a.size(), 1005u);
  EXPECT_EQ(a[999], 999);
  EXPECT_EQ(a[1001], 8);
  EXPECT_EQ(a.back(), 5);
  standin::GrowingArray<int> b = a;
  EXPECT_TRUE(a == b);
  b[0] = -1;
  EXPECT_TRUE(a != b);
  standin::GrowingArray<int> c = std::move(b);
  EXPECT_TRUE(b.empty());
  EXPECT_EQ(c[0], -1);
  c = a;
  EXPECT_TRUE(c == a);
  c.resize(2);
  c.shrink_to_fit();
  EXPECT_EQ(c.capacity(), 2u);
  c.assign(3, 4);
  EXPECT_TRUE(c == (standin::GrowingArray<int>{4, 4, 4}));
  c.clear();
  c.shrink_to_fit();
  EXPECT_EQ(c.data(), nullptr);
}

// A growing array keeps its values as it passes from the heap to a block mapped
// apart, grows there, is copied and moved, and shrinks back onto the heap.
TEST(GrowingArrayTest, KeepsValuesAcrossLargeBlocks) {
  const std::size_t large = Brenn::kLargeBlockBytes / sizeof(int);
  standin::GrowingArray<int> a;
  for (std::size_t i = 0; i < 3 * large + 5; ++i) a.push_back(static_cast<int>(i));
  ASSERT_EQ(a.size(), 3 * large + 5);
  EXPECT_GE(a.capacity() * sizeof(int), Brenn::kLargeBlockBytes);
  bool same = true;
  for (std::size_t i = 0; i < a.size(); ++i) same = same && a[i] == static_cast<int>(i);
  EXPECT_TRUE(same);
  standin::GrowingArray<int> copy = a;
  EXPECT_TRUE(copy == a);
  standin::GrowingArray<int> moved = std::move(copy);
  EXPECT_TRUE(moved == a);
  moved.resize(10);
  moved.shrink_to_fit();
  EXPECT_EQ(moved.capacity(), 10u);
  EXPECT_EQ(moved.back(), 9);
  moved.reserve(large + 1);
  EXPECT_EQ(moved[3], 3);
  // Room beyond what can be mapped fails as an allocation, the values kept.
  for (const std::size_t wanted : {SIZE_MAX / sizeof(int), SIZE_MAX / sizeof(int) - 1})
    EXPECT_THROW(moved.reserve(wanted), std::bad_alloc);
  EXPECT_THROW(a.reserve(SIZE_MAX / sizeof(int) - 1), std::bad_alloc);
  EXPECT_EQ(a[3 * large + 4], static_cast<int>(3 * large + 4));
  moved.clear();
  moved.shrink_to_fit();
  EXPECT_EQ(moved.data(), nullptr);
}

// Room reserved ahead of a bulk creation changes neither the rows (which still
// widen for a longer element) nor the subset flags.
TEST(ElementCollectorDataTest, ReservedRoomKeepsRowsAndSubset) {
  standin::ElementCollectorData data;
  data.Reserve(3, 4);
  const int first[] = {1, 2};
  data.Append(1, first, 2);
  data.subset = {0};
  data.Reserve(2, 2);
  const int second[] = {3, 4, 5};
  data.Append(2, second, 3);
  EXPECT_EQ(data.ids, (std::vector<int>{1, 2}));
  EXPECT_EQ(data.nodes, (std::vector<int>{1, 2, 0, 3, 4, 5}));
  EXPECT_EQ(data.subset, (std::vector<char>{0, 1}));
  data.Reserve(0, 8);
  data.Reserve(-1, 8);
  EXPECT_EQ(data.slots, 3);
}

}  // namespace

namespace {

// A node is kept in its reference csys: mode 1 answers it there, mode 0 in the
// global frame, whatever the csys's kind and placement.
TEST_F(HostTest, NodeCoordinatesAnswerTheModeAsked) {
  constexpr double kPi = 3.14159265358979323846;
  auto fem = host_.Build().Fem("/w/frames.fem");
  // Turned a quarter about z and moved to (1, 2, 3).
  auto cylinder = fem.Csys(1, standin::CsysType::Cylindrical, {1, 2, 3}, {0, 1, 0}, {-1, 0, 0});
  auto sphere = fem.Csys(2, standin::CsysType::Spherical, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // Axes as given, not of unit length: the host keeps them normalised.
  auto moved = fem.Csys(3, standin::CsysType::Rectangular, {10, 0, 0}, {2, 0, 0}, {0, 3, 0});
  // A y axis leaning towards x: the host keeps only its part square to x.
  auto leaning = fem.Csys(5, standin::CsysType::Rectangular, {0, 0, 0}, {0, 0, 4}, {1, 1, 1});
  fem.Nodes()
      .Node(1, 2, kPi / 2, 5, cylinder, cylinder)
      .Node(2, 2, kPi / 2, kPi / 2, sphere, sphere)
      .Node(3, 1, 1, 1, moved, moved)
      .Node(4, 7, 8, 9)
      .Node(5, 1, 2, 3, leaning, leaning);
  CPtr<IMeshManager> mesh = Master()->WorkFem()->MeshManager(0);
  struct Case {
    int node;
    std::vector<double> local;
    std::vector<double> global;
  };
  const Case cases[] = {
      {1, {2, kPi / 2, 5}, {-1, 2, 8}},
      {2, {2, kPi / 2, kPi / 2}, {0, 2, 0}},
      {3, {1, 1, 1}, {11, 1, 1}},
      {4, {7, 8, 9}, {7, 8, 9}},  // no reference csys: global either way
      // x along global z, y along (1, 1, 0) / sqrt(2), z = x cross y.
      {5,
       {1, 2, 3},
       {2 / std::sqrt(2.0) - 3 / std::sqrt(2.0), 2 / std::sqrt(2.0) + 3 / std::sqrt(2.0), 1}},
  };
  for (const Case& c : cases) {
    double xyz[3] = {0, 0, 0};
    ASSERT_EQ(mesh->GetNodeCoordinates(c.node, 1, xyz), kStatusDone) << c.node;
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(xyz[k], c.local[k]) << c.node;
    ASSERT_EQ(mesh->GetNodeCoordinates(c.node, 0, xyz), kStatusDone) << c.node;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(xyz[k], c.global[k], 1e-12) << c.node << " " << k;
  }
  // No other mode exists.
  double xyz[3] = {0, 0, 0};
  EXPECT_EQ(mesh->GetNodeCoordinates(1, 2, xyz), 0);
  ASSERT_EQ(host_.Recorder().Of(standin::Channel::Misuse).size(), 1u);
  host_.Recorder().Clear();
}

}  // namespace
