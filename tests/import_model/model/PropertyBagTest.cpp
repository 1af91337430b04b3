/*
 * Checks that a property bag keeps a separate map for each kind of value, compares by content and
 * copies deeply. Equal bags must also hash equal, whatever order they were filled in. The last
 * tests cover HostEntity, which carries a bag, selections and a keyword, and is ordered by id in a
 * set.
 */
#include <gtest/gtest.h>

#include <set>

#include "import_model/model/HostEntity.h"
#include "import_model/model/PropertyBag.h"
#include "import_model/model/TypedEntities.h"

namespace BrennVorn {
namespace {

TEST(PropertyBagTest, SetterReplacesWithinItsMapOnly) {
  PropertyBag bag;
  bag.SetInt("a", 1);
  bag.SetInt("a", 2);
  // Same name, other type: the int stays 2 and the double is stored beside it.
  bag.SetDouble("a", 1.5);
  EXPECT_EQ(bag.Ints().size(), 1u);
  int i = 0;
  double d = 0;
  EXPECT_TRUE(bag.GetInt("a", i));
  EXPECT_EQ(i, 2);
  EXPECT_TRUE(bag.GetDouble("a", d));
  EXPECT_EQ(d, 1.5);

  bag.SetDouble("only", 3.0);
  // A failed look-up must leave the caller's value alone, even though the name exists among the
  // doubles.
  int untouched = 42;
  EXPECT_FALSE(bag.GetInt("only", untouched));
  EXPECT_EQ(untouched, 42);
  EXPECT_EQ(bag.Ints().count("only"), 0u);  // a look-up creates nothing
}

TEST(PropertyBagTest, TableReferenceAndFactorsShareOneName) {
  PropertyBag bag;
  // The reference and its factors live in different maps, so setting one does not replace the
  // other.
  bag.SetReference("Heat Load", 7, PropertyBag::kTableRef);
  bag.SetTableFactors("Heat Load", {2.0});
  EXPECT_TRUE(bag.HasReference("Heat Load"));
  EXPECT_EQ(bag.References().at("Heat Load").id, 7);
  EXPECT_EQ(bag.TableFactors().at("Heat Load"), std::vector<double>{2.0});
}

// Fills a bag with one value in every map, in the order given by the flag.
PropertyBag Filled(bool reversed) {
  PropertyBag bag;
  auto first = [&] {
    bag.SetInt("i", 1);
    bag.SetDouble("d", 1.0);
    bag.SetString("s", "x");
    bag.SetBool("b", true);
    bag.SetDoubleArray("v", {1, 2, 3}, PropertyBag::kVector);
  };
  auto second = [&] {
    bag.SetIntArray("ia", {1, 2}, 0);
    bag.SetDateTime("t", {2020, 1, 2, 3, 4});
    bag.SetReference("r", 3, PropertyBag::kMaterialRef);
    bag.SetTableFactors("r", {0.5});
    bag.SetXYTable("xy", {{0, 1}, {2, 3}});
  };
  // Swaps the two groups; the order inside a group stays the same.
  if (reversed) {
    second();
    first();
  } else {
    first();
    second();
  }
  return bag;
}

TEST(PropertyBagTest, EqualityIgnoresOrderOfSettingButNotValues) {
  EXPECT_EQ(Filled(false), Filled(true));
  EXPECT_EQ(Filled(false).Hash(), Filled(true).Hash());  // equal bags hash equal

  struct Case {
    const char* what;
    void (*change)(PropertyBag&);
  };
  // Each change touches one entry of a filled bag and must make it unequal. Most keep the key and
  // alter a detail: a kind, a flag, a length or the tenth decimal.
  const Case cases[] = {
      {"double off by 1e-10", [](PropertyBag& b) { b.SetDouble("d", 1.0000000001); }},
      {"array kind 2 not 0",
       [](PropertyBag& b) {
         b.SetDoubleArray("v", {1, 2, 3}, PropertyBag::kPoint);
       }},
      {"int array flag",
       [](PropertyBag& b) {
         b.SetIntArray("ia", {1, 2}, 1);
       }},
      {"reference kind", [](PropertyBag& b) { b.SetReference("r", 3, PropertyBag::kTableRef); }},
      {"xy point",
       [](PropertyBag& b) {
         b.SetXYTable("xy", {{0, 1}, {2, 4}});
       }},
      {"date-time length",
       [](PropertyBag& b) {
         b.SetDateTime("t", {2020, 1, 2});
       }},
      {"extra entry", [](PropertyBag& b) { b.SetBool("b2", false); }},
      {"string", [](PropertyBag& b) { b.SetString("s", "X"); }},
  };
  for (const Case& c : cases) {
    PropertyBag changed = Filled(false);
    c.change(changed);
    EXPECT_NE(changed, Filled(false)) << c.what;
    // A copy must hash the same. The hash is not compared with that of the unchanged bag, since
    // values the hash leaves out may change without moving it.
    EXPECT_EQ(changed.Hash(), PropertyBag(changed).Hash()) << c.what;
  }
  PropertyBag other = Filled(false);
  other.SetReference("r", 4, PropertyBag::kMaterialRef);
  EXPECT_NE(other.Hash(), Filled(false).Hash());  // reference ids tell bags apart
}

TEST(PropertyBagTest, CopiesAreDeepAndClearEmptiesAll) {
  PropertyBag original = Filled(false);
  PropertyBag copy = original;
  copy.SetInt("i", 99);
  int i = 0;
  original.GetInt("i", i);
  EXPECT_EQ(i, 1);
  copy.Clear();
  EXPECT_EQ(copy, PropertyBag());
  // The copy is empty by now, so the swap hands it the original's content and leaves the original
  // empty.
  copy.Swap(original);
  EXPECT_EQ(copy, Filled(false));
  EXPECT_EQ(original, PropertyBag());
}

TEST(HostEntityTest, CopyKeepsBagAndSelectionsIndependent) {
  HeatFlux flux(4, "flux");
  flux.GetProperties().SetDouble("Heat Flux", 10.0);
  flux.AddSelection(Brenn::CJEXSelection(3, 0));
  HostEntity copy = flux;  // a typed object held as a plain one keeps its keyword
  EXPECT_EQ(copy.GetNeutralName(), "Heat Flux");
  EXPECT_EQ(copy.GetName(), "flux");
  EXPECT_EQ(copy.GetId(), 4);
  // Both bags have this name; a shared bag would turn the flux's 10 into 20.
  copy.GetProperties().SetDouble("Heat Flux", 20.0);
  copy.AddSelection(Brenn::CJEXSelection(2, 0));
  double d = 0;
  flux.Properties().GetDouble("Heat Flux", d);
  EXPECT_EQ(d, 10.0);
  EXPECT_EQ(flux.Selections().size(), 1u);
  EXPECT_EQ(copy.Selections().size(), 2u);
  EXPECT_TRUE(flux.GetCardName().empty());
  EXPECT_TRUE(flux.GetSubtype().empty());
}

// The set compares by id alone: the second 3 is refused although its name differs, and the order
// is 1, 3.
TEST(HostEntityTest, OrderedCollectionKeepsFirstOfAnId) {
  std::set<HostEntity> set;
  set.insert(HostEntity(3, "first"));
  set.insert(HostEntity(1, "one"));
  set.insert(HostEntity(3, "second"));
  ASSERT_EQ(set.size(), 2u);
  EXPECT_EQ(set.begin()->GetId(), 1);
  EXPECT_EQ(set.rbegin()->GetName(), "first");
}

}  // namespace
}  // namespace BrennVorn
