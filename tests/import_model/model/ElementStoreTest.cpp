/*
 * Checks how elements are gathered into collectors and found by id. An added element joins the
 * collector with the same key, such as type, name and property bags, or opens a new one at the end
 * of the list. Within a collector, ids may arrive unordered and repeated; they read back sorted,
 * with the first element of an id kept. ContainsElement asks the collectors, while HasElement asks
 * an index that IndexElementIds must build first and that outlives RemoveCollectors. The last
 * tests cover type code names and the printed model summary.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "import_model/LogCapture.h"
#include "import_model/model/ElementStore.h"
#include "import_model/model/HostModel.h"
#include "import_model/model/TypedEntities.h"
#include "tests/support/MappedBytes.h"

namespace BrennVorn {
namespace {

// Two calls with the same id give equal bags; different ids give bags that belong to different
// collectors.
PropertyBag MaterialBag(int id) {
  PropertyBag bag;
  bag.SetReference("material", id, PropertyBag::kMaterialRef);
  return bag;
}

// Varies one part of the key at a time: an extra property, a name, then the first of the two
// trailing numbers. Each variation opens its own collector beside the first, which makes 4.
TEST(ElementStoreTest, AddElementGroupsByTypeAndProperties) {
  ElementStore store;
  for (int id = 1; id <= 3; ++id) store.AddElement(kHexa8, id, MaterialBag(1), {1, 2}, 0, 0);
  PropertyBag more = MaterialBag(1);
  more.SetInt("extra", 1);
  store.AddElement(kHexa8, 4, more, {1}, 0, 0);
  store.AddElement(kHexa8, 2, MaterialBag(1), {9, 9}, 0, 0);  // same id: first kept
  store.AddElement(kHexa8, "named", 5, MaterialBag(1), {1}, 0, 0);
  store.AddElement(kHexa8, 6, MaterialBag(1), {1}, 3, 0);

  ASSERT_EQ(store.Collectors().size(), 4u);
  const ElementCollector& first = store.Collectors().front();
  EXPECT_EQ(first.Elements().size(), 3u);
  // The second element is id 2, still with {1, 2} and not the {9, 9} of the later add.
  EXPECT_EQ(std::next(first.Elements().begin())->nodeIds, (std::vector<int>{1, 2}));
  EXPECT_EQ(store.NumElements(), 6);
  EXPECT_EQ(first.TypeKeyword(), "HEXA8");
  EXPECT_EQ(first.FamilyName(), "Solid");
}

TEST(ElementStoreTest, AddCollectorMergesIntoEqualCollector) {
  ElementStore store;
  store.AddElement(kTri3, 1, MaterialBag(1), {1, 2, 3}, 0, 0);
  ElementCollector same(kTri3, MaterialBag(1), "", 0, 0);
  // Id 1 is already in the store, so this one loses and the merge gains id 2 alone.
  same.AddElement(ElementEntry(1, {7, 7, 7}));
  same.AddElement(ElementEntry(2, {4, 5, 6}));
  store.AddCollector(same);
  ASSERT_EQ(store.Collectors().size(), 1u);
  EXPECT_EQ(store.NumElements(), 2);
  EXPECT_EQ(store.Collectors().front().Elements().begin()->nodeIds, (std::vector<int>{1, 2, 3}));

  // The second bag is part of the key, so this collector stays apart although its type and first
  // bag match. It has no elements and is listed all the same.
  ElementCollector other(kTri3, MaterialBag(1), MaterialBag(2), "", 0, 0);
  store.AddCollector(other);
  EXPECT_EQ(store.Collectors().size(), 2u);

  // Collectors dropped are not found again.
  store.RemoveCollectors();
  // Same key as a collector just removed: it must open a fresh one, not lead back to the old.
  store.AddElement(kTri3, 3, MaterialBag(1), {1, 2, 3}, 0, 0);
  ASSERT_EQ(store.Collectors().size(), 1u);
  EXPECT_EQ(store.NumElements(), 1);
}

// Many collectors, bags that differ only in values the hash leaves out (doubles,
// arrays), bags built in another order, and elements alternating between
// collectors: each element still joins the one equal collector, in first-added
// order.
TEST(ElementStoreTest, ManyCollectorsAreFoundByKey) {
  ElementStore store;
  // Bags from here share their keys and material and differ in a double or an array entry, so
  // finding the right collector takes a full comparison after the hash.
  const auto doubleBag = [](double value, const std::vector<double>& array) {
    PropertyBag bag = MaterialBag(1);
    bag.SetDouble("t", value);
    bag.SetDoubleArray("v", array, PropertyBag::kVector);
    return bag;
  };
  // Set n holds the single element n + 1, so position 4 holds id 5 and position 299 holds id 300.
  for (int set = 0; set < 300; ++set)
    store.AddElement(kHexa8, set + 1, MaterialBag(set), {set}, 0, 0);
  store.AddElement(kHexa8, 1001, doubleBag(1.0, {1, 2}), {1}, 0, 0);
  store.AddElement(kHexa8, 1002, doubleBag(2.0, {1, 2}), {2}, 0, 0);
  store.AddElement(kHexa8, 1003, doubleBag(1.0, {1, 3}), {3}, 0, 0);
  const int flat[] = {7, 8};
  // Odd ids refer to material 1 and even ids to material 0, so consecutive adds switch collectors.
  // 2001 and 2002 open positions 303 and 304 with the reordered bag; 2003 and 2004 must find them
  // again with the plain one.
  for (int id = 2001; id <= 2004; ++id) {
    PropertyBag reordered;  // the same bag as MaterialBag(id % 2), built the other way round
    reordered.SetInt("x", 1);
    reordered.SetReference("material", id % 2, PropertyBag::kMaterialRef);
    PropertyBag plain = MaterialBag(id % 2);
    plain.SetInt("x", 1);
    store.AddElement(kHexa8, std::string(), id, id <= 2002 ? reordered : plain, flat, 2, 0, 0);
  }
  store.AddElement(kHexa8, 1004, doubleBag(2.0, {1, 2}), {4}, 0, 0);
  store.AddElement(kHexa8, 5, MaterialBag(4), {5}, 0, 0);  // id 5 is taken: kept once
  store.AddElement(kHexa8, 9999, MaterialBag(299), {9}, 0, 0);

  // 300 sets, 3 double bags and 2 bags with "x".
  ASSERT_EQ(store.Collectors().size(), 305u);
  std::vector<std::vector<int>> ids;
  for (const ElementCollector& collector : store.Collectors()) {
    ids.emplace_back();
    for (const ElementView entry : collector.Elements()) ids.back().push_back(entry.id);
  }
  EXPECT_EQ(ids[4], (std::vector<int>{5}));
  EXPECT_EQ(ids[299], (std::vector<int>{300, 9999}));
  EXPECT_EQ(ids[300], (std::vector<int>{1001}));
  EXPECT_EQ(ids[301], (std::vector<int>{1002, 1004}));
  EXPECT_EQ(ids[302], (std::vector<int>{1003}));
  EXPECT_EQ(ids[303], (std::vector<int>{2001, 2003}));
  EXPECT_EQ(ids[304], (std::vector<int>{2002, 2004}));
  EXPECT_EQ(std::prev(store.Collectors().end())->Elements().begin()->nodeIds,
            (std::vector<int>{7, 8}));
  // 300 from the sets, 1001 to 1004, 2001 to 2004, and 9999; the repeated id 5 adds nothing.
  EXPECT_EQ(store.NumElements(), 309);

  store.Clear();
  // Clear must drop the look-up together with the collectors, or this known key would lead to one
  // that is gone.
  store.AddElement(kHexa8, 1, MaterialBag(1), {1}, 0, 0);
  EXPECT_EQ(store.Collectors().size(), 1u);
}

// Elements out of id order, repeated ids (in order and among those waiting to be
// sorted in) and node lists of different lengths: read back in id order, the
// first element of each id kept with its own nodes.
TEST(ElementStoreTest, CollectorKeepsFirstOfEachIdInIdOrder) {
  ElementCollector collector(kTri3, PropertyBag(), "", 0, 0);
  // The second 5 repeats an id already in order; the second 2 and 7 repeat ids that came after a
  // larger one. Repeats carry zero nodes, so a wrong winner shows in the comparison.
  const struct {
    int id;
    std::vector<int> nodes;
  } adds[] = {{5, {50, 51, 52}},     {9, {90, 91, 92}}, {5, {0}}, {2, {20, 21}},
              {7, {70, 71, 72, 73}}, {2, {0, 0}},       {7, {0}}, {1, {10, 11, 12}},
              {12, {120}},           {9, {0}}};
  for (const auto& add : adds)
    collector.AddElement(add.id, add.nodes.data(), static_cast<int>(add.nodes.size()));
  const std::vector<std::pair<int, std::vector<int>>> expected = {
      {1, {10, 11, 12}},     {2, {20, 21}},     {5, {50, 51, 52}},
      {7, {70, 71, 72, 73}}, {9, {90, 91, 92}}, {12, {120}}};
  std::vector<std::pair<int, std::vector<int>>> read;
  for (const ElementView element : collector.Elements())
    read.emplace_back(element.id, element.nodeIds.ToVector());
  EXPECT_EQ(read, expected);
  EXPECT_EQ(collector.Elements().size(), expected.size());
  EXPECT_EQ(collector.Elements().back().id, 12);

  // Added after the sort, out of order again; a copy reads the same.
  collector.AddElement(ElementEntry(3, {30, 31, 32}));
  collector.AddElement(ElementEntry(1, {0, 0, 0}));
  const ElementCollector copy = collector;
  std::vector<int> ids;
  for (const ElementView element : copy.Elements()) ids.push_back(element.id);
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 5, 7, 9, 12}));
  EXPECT_EQ(std::next(copy.Elements().begin())->nodeIds, (std::vector<int>{20, 21}));
  EXPECT_EQ(copy.Elements().front().nodeIds, (std::vector<int>{10, 11, 12}));

  // Merged into a store: out-of-order ids are found, the store's first element stays.
  ElementStore store;
  // Same key as the copy, so AddCollector merges into this collector. Id 3 is in both, and the
  // store's nodes must win.
  store.AddElement(kTri3, 3, PropertyBag(), {1, 1, 1}, 0, 0);
  store.AddCollector(copy);
  ASSERT_EQ(store.Collectors().size(), 1u);
  EXPECT_EQ(store.NumElements(), 7);
  // Position 2 of the merged order 1, 2, 3, 5, 7, 9, 12 is id 3.
  EXPECT_EQ(std::next(store.Collectors().front().Elements().begin(), 2)->nodeIds,
            (std::vector<int>{1, 1, 1}));
  EXPECT_TRUE(store.ContainsElement(7));
  EXPECT_FALSE(store.ContainsElement(4));
  EXPECT_EQ(store.MaxElementId(), 12);
}

// A collector of mixed node counts large enough for its arrays to be mapped apart
// from the heap, filled out of order with repeated ids: it reads in id order with
// the first element of each id, and the store's index finds every id.
TEST(ElementStoreTest, LargeCollectorsSortAndIndexLikeSmallOnes) {
  constexpr int kElements = 600000;  // offsets, order and node ids of 4.8 MB and more
  MappedBytes mapped;
  ElementStore store;
  // The reference is still used after the kTri3 collector is added, so opening a collector must
  // leave earlier ones in place.
  ElementCollector& tets = store.CollectorFor(kTet4, "", PropertyBag(), 0, 0);
  tets.ReserveMore(kElements, 4 * kElements);
  int nodes[4];
  for (int id = kElements; id >= 1; --id) {
    // Odd ids get 4 nodes and even ids 3, so an offset that went wrong in sorting shows as a wrong
    // length or last node. Id 1 ends in 13, id 2 in 22.
    const int count = 3 + id % 2;
    for (int k = 0; k < count; ++k) nodes[k] = id * 10 + k;
    tets.AddElement(id, nodes, count);
    if (id % 1000 == 0) tets.AddElement(id, nodes, 1);
  }
  store.AddElement(kTri3, kElements + 1, PropertyBag(), {1, 2, 3}, 0, 0);
  // Id 7 is also among the tets. NumElements counts per collector, so it counts twice and the
  // total is kElements + 2.
  store.AddElement(kTri3, 7, PropertyBag(), {1, 2, 3}, 0, 0);
  ASSERT_EQ(tets.Elements().size(), static_cast<std::size_t>(kElements));
  EXPECT_GT(mapped.Now(), 0);
  int expected = 1;
  for (const ElementView element : tets.Elements()) {
    ASSERT_EQ(element.id, expected);
    ASSERT_EQ(element.nodeIds.size(), static_cast<std::size_t>(3 + expected % 2));
    ASSERT_EQ(element.nodeIds.back(), expected * 10 + 2 + expected % 2);
    ++expected;
  }
  EXPECT_EQ(store.NumElements(), kElements + 2);

  // The index must be built while the collectors still exist; afterwards HasElement answers
  // without them.
  store.IndexElementIds();
  store.RemoveCollectors();
  for (const int id : {1, 7, kElements / 2, kElements, kElements + 1})
    EXPECT_TRUE(store.HasElement(id)) << id;
  EXPECT_FALSE(store.HasElement(0));
  EXPECT_FALSE(store.HasElement(kElements + 2));
}

// An empty collector of an axisymmetric type does not count; its first element does.
TEST(ElementStoreTest, AxisymmetricNeedsAnElement) {
  ElementStore store;
  store.AddCollector(ElementCollector(kQuad4Axi, PropertyBag(), "", 0, 0));
  EXPECT_FALSE(store.HasAxisymmetric());
  store.AddElement(kQuad4Axi, 1, PropertyBag(), {1, 2, 3, 4}, 0, 0);
  EXPECT_TRUE(store.HasAxisymmetric());
}

TEST(ElementStoreTest, IdSetsIndexAndMaxId) {
  ElementStore store;
  EXPECT_EQ(store.MaxElementId(), 0);
  store.AddElement(kTet4, 5, PropertyBag(), {1}, 0, 0);
  store.AddElement(kTet4, 9, PropertyBag(), {1}, 0, 0);
  // A skipped id takes part in the maximum, so 12 beats the largest element id, 9.
  store.MarkSkipped(12);
  EXPECT_EQ(store.MaxElementId(), 12);
  EXPECT_TRUE(store.ContainsElement(9));
  EXPECT_FALSE(store.HasElement(9));  // not indexed yet

  store.IndexElementIds();
  store.RemoveCollectors();
  store.IndexElementIds();  // no collectors: the index stays
  EXPECT_TRUE(store.HasElement(9));
  EXPECT_TRUE(store.IsSkipped(12));
  EXPECT_FALSE(store.ContainsElement(9));
  // Unlike RemoveCollectors, this also empties the index and the skipped ids.
  store.Clear();
  EXPECT_FALSE(store.HasElement(9));
  EXPECT_FALSE(store.IsSkipped(12));
}

TEST(ElementStoreTest, TypeCodeNames) {
  // Codes 0 and 22 lie just outside the known 1 to 21 and give empty strings.
  const struct {
    int code;
    const char* keyword;
    const char* family;
  } cases[] = {{1, "LUMP", "Concentrated Mass"},
               {2, "BEAM", "Beam"},
               {3, "DUCT", "Duct"},
               {4, "QUAD4 Thin Shell", "Shell"},
               {5, "QUAD8 Thin Shell", "Shell"},
               {6, "TRI3 Thin Shell", "Shell"},
               {7, "TRI6 Thin Shell", "Shell"},
               {8, "TET4", "Solid"},
               {9, "TET10", "Solid"},
               {10, "WEDGE6", "Solid"},
               {11, "WEDGE15", "Solid"},
               {12, "HEXA8", "Solid"},
               {13, "HEXA20", "Solid"},
               {14, "PYRA5", "Solid"},
               {15, "PYRA13", "Solid"},
               {16, "TRI3 AXISYM ZX", "Axi Shell"},
               {17, "QUAD4 AXISYM ZX", "Axi Shell"},
               {18, "TRI6 AXISYM ZX", "Axi Shell"},
               {19, "QUAD8 AXISYM ZX", "Axi Shell"},
               {20, "PYR5", "Solid"},
               {21, "PYR13", "Solid"},
               {0, "", ""},
               {22, "", ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(ElementTypeKeyword(c.code), c.keyword) << c.code;
    EXPECT_EQ(ElementFamilyName(c.code), c.family) << c.code;
  }
}

// Node and element counts and the section headings are printed even with nothing to report, as the
// bare last heading shows. Orbit and heat flux get a line because their counts are 1.
TEST(HostModelTest, SummaryPrintsOnlyNonZeroCountsBesideTheFixedLines) {
  HostModel model;
  model.heatFluxes.insert(HeatFlux(1, "f"));
  model.orbits.insert(Orbit(1, "o"));
  model.mixingPlanes.insert(MixingPlane(1, "m"));  // no summary line
  LogCapture log;
  PrintModelSummary(model);
  EXPECT_EQ(log.Text(),
            "Summary of data sent to Vorn\n--------------------------\nFem:\nNb nodes: 0\n"
            "Nb elements: 0\n\nModeling Objects:\nNb of orbit: 1\n\nLoad and Constraints:\n"
            "Nb heat flux: 1\n\nSimulation Objects:\n");
}

}  // namespace
}  // namespace BrennVorn
