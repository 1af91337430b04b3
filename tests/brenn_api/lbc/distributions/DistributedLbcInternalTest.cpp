// The distribution handle and the walk over an imported LBC's own target sets.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brenn_api/lbc/distributions/DistributedLbc.h"
#include "brenn_api/lbc/distributions/DistributedLbcInternal.h"
#include "brenn_api/managers/csys/CsysManager.h"
#include "brenn_api/managers/regions/RegionManager.h"
#include "support/ExpectException.h"

namespace BrennVorn {
namespace {

using brenn_test::ExpectException;

// Plain queries on an empty handle give zero, false or blank results, while the calls that belong
// to a walk throw, each naming itself in the message.
TEST(DistributedLbcHandle, EmptyHandleAnswersNothingAndRefusesToWalk) {
  DistributedLbc empty;
  EXPECT_EQ(empty.NumProperties(), 0);
  EXPECT_EQ(empty.NumLocations(), 0);
  EXPECT_FALSE(empty.IsValid());
  EXPECT_FALSE(empty.HasTableValues());
  EXPECT_EQ(empty.PropertyName(0), "");
  EXPECT_EQ(empty.PropertyDimensions(0), DimensionRecord{});
  ExpectException([&] { empty.Rewind(); }, "invalid DistributedLbc, cannot Rewind", nullptr);
  ExpectException([&] { empty.Done(); }, "invalid DistributedLbc, cannot check Done", nullptr);
  ExpectException([&] { empty.GetNextLocation(); },
                  "invalid DistributedLbc, cannot GetNextLocation", nullptr);
  ExpectException([&] { empty.GetLocation(0); }, "invalid DistributedLbc, cannot GetLocation",
                  nullptr);
}

TEST(DistributedLbcHandle, PropertyNamesAndBlanks) {
  DistributedLbcPropNames names({"H", "G", "H"});
  EXPECT_EQ(names.PropertyName(-1), "");
  EXPECT_EQ(names.PropertyName(3), "");
  EXPECT_EQ(names.PropertyDimensions(3), DimensionRecord{});
  // With a repeated name the first position is found, so the second "H" at index 2 is reachable by
  // index but not by name.
  EXPECT_EQ(names.IndexOf("H"), 0);
  EXPECT_EQ(names.IndexOf("X"), -1);
  // The blank test has a tolerance: a difference of 0.0000001 from -777777 still counts as blank,
  // one of 0.1 does not. Twice the marker, -1555554, is blank as well.
  EXPECT_TRUE(IsBlankValue(-777777.0000001));
  EXPECT_TRUE(IsBlankValue(-1555554.0));
  EXPECT_FALSE(IsBlankValue(-777776.9));
}

class InternalTest : public ::testing::Test {
 protected:
  // Lives as long as the distributions that read it.
  LbcEntry& Entry(std::vector<TargetSet> sets) {
    // Fills the one shared entry but leaves its attributes alone, so a test can set them before or
    // after Make. A second Make replaces the target sets of the same entry.
    entry_.id = 3;
    entry_.name = "Flux";
    entry_.typeName = "Heat Load";
    entry_.targetSets = std::move(sets);
    return entry_;
  }
  // The distribution gets the addresses of the fixture's managers, and later changes to the
  // entry's attributes or to csys_ show through locations already handed out.
  DistributedLbc Make(std::vector<TargetSet> sets) {
    return DistributedLbc(
        std::make_shared<DistributedLbcInternal>(Entry(std::move(sets)), &csys_, &regions_));
  }

  LbcEntry entry_;
  CsysManager csys_;
  RegionManager regions_;
};

TEST_F(InternalTest, WalksNodeSetWithValues) {
  entry_.attributes.SetD("H", 5.0);
  entry_.attributes.SetS("label", "x");
  // The ids are given as 9, 4 but walked in ascending order, so node 4 comes first.
  DistributedLbc d = Make({TargetSet(TargetSet::kNodes, std::vector<int>{9, 4})});
  EXPECT_TRUE(d.IsValid());
  // The string "label" is not counted as a property, and PropExists denies it too.
  EXPECT_EQ(d.NumProperties(), 1);
  EXPECT_EQ(d.PropertyName(0), "H");
  ASSERT_EQ(d.NumLocations(), 2);
  d.Rewind();
  LbcLocation first = d.GetNextLocation();
  LbcLocation second = d.GetNextLocation();
  EXPECT_TRUE(d.Done());
  // Stepping past the end does not throw. It gives a location of type -1 and id 0 whose target set
  // index is 2, one beyond the single set, since these indices start at 1.
  LbcLocation third = d.GetNextLocation();
  EXPECT_EQ(first.Type(), 0);
  EXPECT_EQ(first.Id(), 4);
  EXPECT_EQ(first.TargetSetIndex(), 1);
  EXPECT_EQ(first.AuxIndex(), 0);
  EXPECT_EQ(second.Id(), 9);
  EXPECT_DOUBLE_EQ(second.GetValue("H", -777777.0), 5.0);
  EXPECT_DOUBLE_EQ(second.GetValue(0, -777777.0), 5.0);
  EXPECT_TRUE(first.PropExists("H"));
  EXPECT_FALSE(first.PropExists("label"));
  EXPECT_EQ(third.Type(), -1);
  EXPECT_EQ(third.Id(), 0);
  EXPECT_EQ(third.TargetSetIndex(), 2);
  EXPECT_EQ(first.Coords(), (std::vector<double>{0, 0, 0}));
  // Values are read live: a blank value gives the default.
  entry_.attributes.SetD("H", -777777.0);
  EXPECT_DOUBLE_EQ(first.GetValue("H", 1.5), 1.5);
  // The default stands in for a blank value, not for an unknown name, which throws.
  ExpectException([&] { first.GetValue("none", 0.0); },
                  "Invalid attribute name for vector field double", nullptr);
}

TEST_F(InternalTest, PartSetYieldsOneLocationThenFaces) {
  DistributedLbc d =
      Make({TargetSet(TargetSet::kPart, std::vector<int>{}),
            TargetSet(TargetSet::kElementFaces, std::vector<TargetSet::Member>{{10, 2}})});
  // The part set has no members but still counts as one location, and the face set adds one more.
  ASSERT_EQ(d.NumLocations(), 2);
  d.Rewind();
  LbcLocation part = d.GetNextLocation();
  EXPECT_EQ(part.Type(), -1);
  EXPECT_EQ(part.Id(), 0);
  EXPECT_EQ(part.TargetSetIndex(), 1);
  EXPECT_TRUE(part.IsDefined());
  // The type is not looked at.
  LbcLocation face = d.GetLocation(3);
  EXPECT_EQ(face.Type(), 2);
  EXPECT_EQ(face.Id(), 10);
  EXPECT_EQ(face.SubId(), 2);
  EXPECT_EQ(face.TargetSetIndex(), 2);
  EXPECT_TRUE(d.Done());
}

TEST_F(InternalTest, NoTargetSetsAndUnsupportedKinds) {
  DistributedLbc none = Make({});
  EXPECT_TRUE(none.IsValid());
  EXPECT_EQ(none.NumLocations(), 0);
  // With nothing to visit the walk is done from the start, without a Rewind.
  EXPECT_TRUE(none.Done());
  EXPECT_FALSE(none.HasTableValues());

  DistributedLbc geometric = Make({TargetSet(8, std::vector<int>{1})});
  EXPECT_FALSE(geometric.IsValid());
  // An unsupported kind makes the distribution invalid, yet neither building nor rewinding it
  // throws. The error comes at the first step and names the LBC by id, name and type.
  geometric.Rewind();
  ExpectException([&] { geometric.GetNextLocation(); },
                  "Unsupported Distribution type for imported LBC 3-Flux (Heat Load)", nullptr);
}

TEST_F(InternalTest, DirectionCsysAndTables) {
  entry_.attributes.SetVector("axis", {1, 0, 0}, 9);
  entry_.attributes.SetVectorField("flow", {0, 3, 4}, {"fx", "fy", "fz"});
  // This csys attribute carries no usable id and must be passed over, so that "frame" with id 7 is
  // the one found.
  entry_.attributes.SetCsysId("unset", -1, false);
  entry_.attributes.SetCsysId("frame", 7, true);
  Table table;
  entry_.attributes.SetTable("F", &table, {2.5});
  DistributedLbc d = Make({TargetSet(TargetSet::kNodes, std::vector<int>{1})});
  d.Rewind();
  LbcLocation at = d.GetNextLocation();
  EXPECT_EQ(at.Direction(), (std::vector<double>{1, 0, 0}));
  EXPECT_DOUBLE_EQ(at.GetValue("fz", 0.0), 4.0);
  // Csys 7 is not in the manager yet, so the answer is undefined. Once it is added, the same
  // location finds it, because the lookup happens at each call.
  EXPECT_FALSE(at.Csys().IsDefined());
  csys_.Add(7, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  EXPECT_EQ(at.Csys().Id(), 7);
  EXPECT_TRUE(at.IsTable("F"));
  EXPECT_FALSE(at.IsTable("axis"));
  EXPECT_DOUBLE_EQ(at.ScaleFactor("F"), 2.5);
  // A property without a table has scale factor 1, so multiplying by the factor leaves it
  // unchanged.
  EXPECT_DOUBLE_EQ(at.ScaleFactor("axis"), 1.0);
  EXPECT_TRUE(at.HasTable());
  EXPECT_TRUE(d.HasTableValues());

  entry_.attributes.Erase(entry_.attributes.IndexOf("axis"));
  // While "axis" exists it supplies the direction. With it gone the vector field takes over,
  // scaled to unit length: (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8).
  EXPECT_EQ(at.Direction(), (std::vector<double>{0, 0.6, 0.8}));
}

TEST_F(InternalTest, RegionTargetSetsComeFirst) {
  const Uid uid = regions_.Add(5, "rim", "Region", Attributes(),
                               {TargetSet(TargetSet::kElements, std::vector<int>{20})});
  entry_.attributes.SetUid("region", uid);
  DistributedLbc d = Make({TargetSet(TargetSet::kNodes, std::vector<int>{1})});
  // One element from the region and one node from the entry make two locations. The region's set
  // takes index 1 and pushes the entry's own set to index 2.
  ASSERT_EQ(d.NumLocations(), 2);
  d.Rewind();
  LbcLocation element = d.GetNextLocation();
  EXPECT_EQ(element.Type(), 1);
  EXPECT_EQ(element.Id(), 20);
  EXPECT_EQ(element.TargetSetIndex(), 1);
  EXPECT_EQ(d.GetNextLocation().TargetSetIndex(), 2);

  entry_.attributes.SetUid("region", Uid(999, 0));
  // A region uid that the manager does not know already fails while the distribution is built, not
  // at the first step of the walk.
  EXPECT_THROW(Make({}), Exception);
}

TEST_F(InternalTest, CopiesShareTheWalkLocationsKeepTheirValues) {
  entry_.attributes.SetD("H", 1.0);
  DistributedLbc d = Make({TargetSet(TargetSet::kNodes, std::vector<int>{1, 2})});
  // Copying the handle does not copy the position. After d takes node 1, the copy continues with
  // node 2. A location already taken is independent of the walk and still answers node 1.
  DistributedLbc copy = d;
  d.Rewind();
  LbcLocation first = d.GetNextLocation();
  EXPECT_EQ(copy.GetNextLocation().Id(), 2);
  EXPECT_EQ(first.Id(), 1);
}

}  // namespace
}  // namespace BrennVorn
