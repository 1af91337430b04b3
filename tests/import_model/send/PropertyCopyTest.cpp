/*
 * Checks the steps that turn imported records into host-side data. A property bag is copied into
 * an attribute set under the same names, with table and region references resolved through maps
 * the caller passes in, while its curves go to a separate set of material tables. Selections are
 * resolved against a host model into a target set, either directly or by way of a named group.
 * Values that cannot be carried over are left out, and for selections the captured log shows which
 * of those cases warn.
 */
#include <gtest/gtest.h>

#include "brenn_api/access/values/DateTime.h"
#include "import_model/LogCapture.h"
#include "import_model/send/PropertyCopy.h"

namespace BrennVorn {
namespace {

TEST(CopyAttributesTest, CopiesEachValueTypeWithItsRecordType) {
  PropertyBag bag;
  bag.SetInt("i", 3);
  bag.SetDouble("d", 2.5);
  bag.SetString("s", "text");
  bag.SetBool("b", true);
  // The meaning of an array travels in its type code, not in its length: "vector", "point" and
  // "field" hold the same three numbers and must come out as three different record types.
  bag.SetDoubleArray("vector", {1, 2, 3}, PropertyBag::kVector);
  bag.SetDoubleArray("axis", {1, 2, 3, 4, 5, 6}, PropertyBag::kAxis);
  bag.SetDoubleArray("point", {1, 2, 3}, PropertyBag::kPoint);
  bag.SetDoubleArray("array", {1, 2}, PropertyBag::kPlainArray);
  bag.SetDoubleArray("field", {1, 2, 3}, PropertyBag::kVectorField);
  // Type 9 matches none of the array kinds above, so the entry is dropped. "flagged", an integer
  // array of type 1 instead of 0, goes the same way.
  bag.SetDoubleArray("odd", {1}, 9);
  bag.SetIntArray("ia", {1, 2}, 0);
  bag.SetIntArray("flagged", {1, 2}, 1);
  // The count of numbers decides the reading: three are a date, four a time of day, seven both
  // together. Five fit no form, so "five" is dropped.
  bag.SetDateTime("date", {2020, 5, 6});
  bag.SetDateTime("time", {8, 30, 0, 0});
  bag.SetDateTime("both", {2020, 5, 6, 7, 8, 9, 10});
  bag.SetDateTime("five", {1, 2, 3, 4, 5});
  bag.SetReference("mat", 4, PropertyBag::kMaterialRef);
  bag.SetReference("ssmo", 5, PropertyBag::kModelingObjectRef);
  bag.SetReference("csys", 6, PropertyBag::kCoordSysRef);
  bag.SetReference("none", 7, PropertyBag::kNoRef);
  bag.SetReference("set5", 8, PropertyBag::kElementSetRef);
  bag.SetReference("set8", 9, PropertyBag::kElementSetRef2);
  bag.SetReference("phys", 10, PropertyBag::kPhysicalRef);
  bag.SetXYTable("xy", {{0, 1}});

  Attributes out;
  CopyAttributes(bag, out, nullptr, nullptr);
  const std::pair<const char*, int> types[] = {
      {"i", AttributeType::kInteger},         {"d", AttributeType::kDouble},
      {"s", AttributeType::kString},          {"b", AttributeType::kBoolean},
      {"vector", AttributeType::kVector},     {"axis", AttributeType::kAxis},
      {"point", AttributeType::kPoint},       {"array", AttributeType::kDoubleArray},
      {"field", AttributeType::kVectorField}, {"ia", AttributeType::kIntegerArray},
      {"date", AttributeType::kDateTime},     {"mat", AttributeType::kMatId},
      {"ssmo", AttributeType::kSsmoId},       {"csys", AttributeType::kCsysId},
      {"set5", AttributeType::kGroupId},      {"set8", AttributeType::kGroupId},
      {"phys", AttributeType::kPhysPropId}};
  for (const auto& t : types) EXPECT_EQ(out.TypeOf(t.first), t.second) << t.first;
  for (const char* absent : {"odd", "flagged", "five", "none", "xy"})
    EXPECT_FALSE(out.Has(absent)) << absent;
  // 24 entries go in and five are dropped, which leaves 19: the 17 of the type table plus "time"
  // and "both", whose values are compared below.
  EXPECT_EQ(out.Size(), 19);

  DateTime time;
  time.SetTime(8, 30, 0, 0);
  EXPECT_EQ(out.GetDateTime("time"), time);  // on 1900-01-01
  DateTime both;
  both.Set(2020, 5, 6, 7, 8, 9, 10);
  EXPECT_EQ(out.GetDateTime("both"), both);
  EXPECT_EQ(out.GetI("mat"), 4);
}

TEST(CopyAttributesTest, TablesAndRegionsNeedTheirMaps) {
  PropertyBag bag;
  // "Heat Load" and "plain" point at the same table 7, but factors are set for the first alone.
  // Table 8 of "missing" is not in the map passed below.
  bag.SetReference("Heat Load", 7, PropertyBag::kTableRef);
  bag.SetTableFactors("Heat Load", {2.0});
  bag.SetReference("plain", 7, PropertyBag::kTableRef);
  bag.SetReference("missing", 8, PropertyBag::kTableRef);
  bag.SetReference("region", 3, PropertyBag::kRegionRef);

  Attributes without;
  // With null maps none of these references can be resolved, so no record is made, not even one
  // with the bare id.
  CopyAttributes(bag, without, nullptr, nullptr);
  EXPECT_EQ(without.Size(), 0);

  const Table table;
  const TableMap tables = {{7, &table}};
  const RegionMap regions = {{3, Uid(11, 0)}};
  Attributes out;
  CopyAttributes(bag, out, &tables, &regions);
  std::vector<double> factors;
  EXPECT_EQ(out.GetTable("Heat Load", factors), &table);
  EXPECT_EQ(factors, std::vector<double>{2.0});
  // factors still holds {2.0} from the lookup above, so the empty result also shows that GetTable
  // clears the caller's vector.
  EXPECT_EQ(out.GetTable("plain", factors), &table);
  EXPECT_TRUE(factors.empty());
  EXPECT_FALSE(out.Has("missing"));
  EXPECT_EQ(out.TypeOf("region"), AttributeType::kRegionUid);
}

TEST(CopyAttributesTest, OverwritesRecordsOfTheSameName) {
  Attributes out;
  // "x" starts as a double and comes in as an integer: the new record replaces the old one
  // together with its type. "keep" is not in the bag and survives, hence two records.
  out.SetD("x", 1.0);
  out.SetI("keep", 1);
  PropertyBag bag;
  bag.SetInt("x", 5);
  CopyAttributes(bag, out, nullptr, nullptr);
  EXPECT_EQ(out.Size(), 2);
  EXPECT_EQ(out.TypeOf("x"), AttributeType::kInteger);
}

TEST(CopyXYTablesTest, OneTablePerCurveInNameOrder) {
  PropertyBag bag;
  // "b" is added before "a", so the order checked below comes from the names and not from the
  // insertion.
  bag.SetXYTable("b", {{0, 1}, {2, 3}});
  bag.SetXYTable("a", {{5, 6}});
  MaterialTableAttributes out;
  CopyXYTables(bag, out);
  ASSERT_EQ(out.Size(), 2);
  EXPECT_EQ(out.At(0).name, "a");
  ASSERT_EQ(out.At(1).table.size(), 2u);
  EXPECT_EQ(out.At(1).table[1].y, 3.0);
}

// A model whose store knows elements 5 and 9, with 9 skipped.
class ResolveSelectionTest : public ::testing::Test {
 protected:
  ResolveSelectionTest() {
    model_.elements.AddElement(kTri3, 5, PropertyBag(), {1, 2, 3}, 0, 0);
    model_.elements.AddElement(kTri3, 9, PropertyBag(), {1, 2, 3}, 0, 0);
    model_.elements.IndexElementIds();
    model_.elements.MarkSkipped(9);
  }

  // The keys under which the lists are stored are given apart from the group's own kind, so a test
  // can let them differ. An empty list is not added at all.
  void AddGroup(int id, int kind, const std::string& name, const std::vector<int>& ids, int idKey,
                const Brenn::IdPairList& pairs = {}, int pairKey = 0) {
    Brenn::CJEXSelection group(id, kind, name);
    if (!ids.empty()) group.AddIds(idKey, ids);
    if (!pairs.empty()) group.AddList(pairKey, pairs);
    model_.namedGroups.insert(group);
  }

  // The ids are stored under the selection's own kind. Without ids the selection has no list.
  static Brenn::CJEXSelection Selection(int kind, const std::vector<int>& ids) {
    Brenn::CJEXSelection selection(kind, 0);
    if (!ids.empty()) selection.AddIds(kind, ids);
    return selection;
  }

  HostModel model_;
};

TEST_F(ResolveSelectionTest, ElementIdsAreFilteredAgainstTheStore) {
  LogCapture log;
  // 7 is unknown and 9 is skipped, so one id of three remains, without a warning. A whole element
  // has -1 in the member's second place, where a face selection has its face.
  TargetSet set = ResolveSelection(Selection(3, {5, 7, 9}), model_, "Flux");
  EXPECT_EQ(set.Kind(), TargetSet::kElements);
  EXPECT_EQ(set.Members(), (std::vector<TargetSet::Member>{{5, -1}}));
  EXPECT_EQ(log.Text(), "");
}

TEST_F(ResolveSelectionTest, EmptyResultsAreReported) {
  LogCapture log;
  // The "%d" has to reach the log as it stands, so the name must never act as a format string.
  // Here ids were given and none survived; the node selection below had none to begin with, and
  // the two cases warn differently.
  TargetSet filtered = ResolveSelection(Selection(3, {7, 9}), model_, "Flux%d");
  EXPECT_EQ(filtered.Kind(), TargetSet::kElements);
  EXPECT_TRUE(filtered.Members().empty());
  TargetSet nodes = ResolveSelection(Selection(2, {}), model_, "Temp");
  EXPECT_EQ(nodes.Kind(), TargetSet::kNodes);
  EXPECT_EQ(log.Text(),
            "Warning: Empty selection due to unsupported or non-existant elements for Flux%d\n"
            "Warning: Temp has an empty selection\n");
}

TEST_F(ResolveSelectionTest, KindsWithoutListsAndNodeSelections) {
  LogCapture log;
  // Node ids are not checked: the fixture's model holds no nodes, yet both ids stay.
  EXPECT_EQ(ResolveSelection(Selection(2, {7, 1}), model_, "n").Members().size(), 2u);
  EXPECT_EQ(ResolveSelection(Selection(14, {}), model_, "p").Kind(), TargetSet::kPart);
  for (int kind : {4, 5, 10, 13}) {
    TargetSet set = ResolveSelection(Brenn::CJEXSelection(kind, 1), model_, "x");
    EXPECT_FALSE(set.IsDefined()) << kind;
  }
  Brenn::CJEXSelection faces(11, 0);
  // Pairs are filtered by their first number, the element id: 7 is unknown, so {7, 1} goes and {5,
  // 2} stays.
  faces.AddList(11, {{5, 2}, {7, 1}});
  TargetSet faceSet = ResolveSelection(faces, model_, "f");
  EXPECT_EQ(faceSet.Kind(), TargetSet::kElementFaces);
  EXPECT_EQ(faceSet.Members(), (std::vector<TargetSet::Member>{{5, 2}}));
  EXPECT_EQ(log.Text(), "");
}

TEST_F(ResolveSelectionTest, NamedGroupsResolveByTheFirstGroupOfTheName) {
  AddGroup(1, 5, "mixed", {}, 2, {{5, 3}}, 3);
  AddGroup(2, 2, "mixed", {5}, 2);  // same name, later: ignored
  AddGroup(3, 0, "blank", {}, 0);
  AddGroup(4, 1, "nodes", {4, 6}, 1);
  AddGroup(5, 5, "edges", {}, 2, {{9, 1}}, 4);

  LogCapture log;
  Brenn::CJEXSelection byName(1, 6, "mixed");
  byName.SetKind(6);
  EXPECT_EQ(ResolveSelection(byName, model_, "obj").Kind(), TargetSet::kElementFaces);
  byName.SetName("nodes");
  EXPECT_EQ(ResolveSelection(byName, model_, "obj").Members().size(), 2u);
  byName.SetName("unknown");
  EXPECT_FALSE(ResolveSelection(byName, model_, "obj").IsDefined());
  byName.SetName("edges");  // the only edge is skipped: no set at all
  EXPECT_FALSE(ResolveSelection(byName, model_, "obj").IsDefined());
  byName.SetName("blank");
  EXPECT_FALSE(ResolveSelection(byName, model_, "obj").IsDefined());
  // Two lines for three undefined results: "edges" lost its one member to the filter and "blank"
  // has no lists, while "unknown" adds nothing to the log.
  EXPECT_EQ(log.Text(),
            "Warning: Empty selection due to unsupported or non-existant elements for obj\n"
            "Warning: obj refers to empty or unknown group blank\n");
}

}  // namespace
}  // namespace BrennVorn
