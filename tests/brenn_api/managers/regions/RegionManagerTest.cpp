// Uids and the region manager over imported regions, without a host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brenn_api/managers/regions/RegionManager.h"
#include "brenn_api/managers/regions/UidCounter.h"
#include "support/ExpectException.h"
#include "foundation/core/Exception.h"

namespace BrennVorn {
namespace {

using brenn_test::ExpectException;

// Checks how uids compare and how the region manager stores and finds regions, with no host
// attached. The fixture adds two regions that share id 7, so the uids returned by Add tell them
// apart where the id cannot. Lookups by uid or index throw when nothing matches, while lookups by
// id or name fill a vector and return the count.
TEST(Uid, EqualityOfLocalAndHostNumbers) {
  // A shared local or host number makes these pairs equal, but 0 stands for no number, so two
  // empty uids differ.
  EXPECT_EQ(Uid(3, 0), Uid(3, 7));
  EXPECT_EQ(Uid(0, 7), Uid(5, 7));
  EXPECT_NE(Uid(0, 0), Uid(0, 0));
  EXPECT_NE(Uid(1, 2), Uid(2, 1));
  const Uid first = NewUid();
  const Uid second = NewUid();
  EXPECT_EQ(second.Local(), first.Local() + 1);
  EXPECT_EQ(second.Host(), 0);
}

class RegionManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Attributes attributes;
    attributes.SetD("Gap", 0.5);
    const std::vector<TargetSet> sets = {TargetSet(1, std::vector<int>{4, 2}),
                                         TargetSet(2, std::vector<int>{8})};
    first_ = manager_.Add(7, "contact", "Region", attributes, sets);
    second_ = manager_.Add(7, "other", "Region", Attributes(), {});
  }

  RegionManager manager_;
  Uid first_;
  Uid second_;
};

TEST_F(RegionManagerTest, AddedRegionsAreFoundByUidIdAndName) {
  EXPECT_EQ(second_.Local(), first_.Local() + 1);
  EXPECT_EQ(manager_.Size(), 2);
  const Region& region = manager_.Find(first_);
  EXPECT_EQ(region.Name(), "contact");
  EXPECT_EQ(region.TypeName(), "Region");
  EXPECT_FALSE(region.HostRegion());
  EXPECT_EQ(manager_.FindConst(second_).Name(), "other");
  EXPECT_FALSE(manager_.VornRegionOf(first_));

  // The vector starts with three entries to show that a lookup replaces its contents; a search
  // without a match leaves it empty.
  std::vector<Region> found(3);
  EXPECT_EQ(manager_.FindById(7, found), 2);
  EXPECT_EQ(found[1].Name(), "other");
  EXPECT_EQ(manager_.FindByName("contact", found), 1);
  EXPECT_EQ(manager_.FindByName("none", found), 0);
  EXPECT_TRUE(found.empty());
}

TEST_F(RegionManagerTest, BadIndexUidAndCacheFail) {
  ExpectException([&] { manager_.GetRegion(-1); }, "RegionManager::GetRegion index out of range.",
                  "-1");
  ExpectException([&] { manager_.GetRegion(2); }, "RegionManager::GetRegion index out of range.",
                  "2");
  EXPECT_THROW(manager_.Find(Uid(0, 0)), Exception);
  EXPECT_THROW(manager_.VornRegionOf(Uid(0, 12)), Exception);
  ExpectException([&] { manager_.GetRegion(0).cache(1); }, "Invalid num in Region::cache", "1");
}

TEST_F(RegionManagerTest, OwnTargetSetsAndCacheByIndex) {
  const Region& region = manager_.GetRegion(0);
  EXPECT_EQ(region.NumTargetSets(), 2);
  TargetSet nodes = region.GetTargetSet(0);
  nodes.Rewind();
  // The nodes were given as 4, 2 and are walked in ascending order, so 2 comes first. A bad set
  // index gives an undefined set, where GetRegion throws.
  EXPECT_EQ(nodes.NextNode(), 2);
  EXPECT_FALSE(region.GetTargetSet(5).IsDefined());
  EXPECT_FALSE(region.GetTargetSet(-1).IsDefined());
  EXPECT_DOUBLE_EQ(manager_.cache(0, 0).GetD("Gap"), 0.5);
  EXPECT_FALSE(manager_.vornpt("Gap", 0));

  // A copy answers for itself.
  Region copy(region);
  // The copy has its own attributes but keeps the uid, so both still compare equal.
  copy.Attribs().SetD("Gap", 2.0);
  EXPECT_DOUBLE_EQ(region.Attribs().GetD("Gap"), 0.5);
  EXPECT_EQ(copy.Uid(), region.Uid());
}

}  // namespace
}  // namespace BrennVorn
