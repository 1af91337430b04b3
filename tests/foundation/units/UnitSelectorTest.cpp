/*
 * Checks the single shared selector that turns a metric or English choice into a factor per unit
 * kind. The choice lives in one object reached through Get, so a value set in one test would leak
 * into the next unless the fixture restores it; StartsMetric depends on finding 1.
 */
#include <gtest/gtest.h>

#include "foundation/units/UnitSelector.h"
#include "foundation/units/UnitsTestSupport.h"

namespace Brenn {
namespace {

using UnitSelectorTest = UnitStateTest;

TEST_F(UnitSelectorTest, StartsMetric) {
  UnitSelector& selector = UnitSelector::Get();
  EXPECT_EQ(&selector, &UnitSelector::Get());
  EXPECT_EQ(selector.Value(), 1);
  EXPECT_EQ(selector.Factor(19), 1.0);
  EXPECT_EQ(selector.Factor(7), 57.29577951308232);
}

TEST_F(UnitSelectorTest, FactorByUnitKind) {
  // Kinds 7, 24 and 25 ignore the choice. Kinds 22 and 26 stay at 1 although their neighbours
  // change, and so do unknown kinds.
  const struct {
    int kind;
    double metric;
    double english;
  } cases[] = {
      {7, 57.29577951308232, 57.29577951308232},
      {24, 57.29577951308232, 57.29577951308232},
      {25, 57.29577951308232, 57.29577951308232},
      {19, 1, 9331.79},
      {20, 1, 9331.79},
      {21, 1, 9331.79},
      {23, 1, 9331.79},
      {27, 1, 9331.79},
      {31, 1, 9331.79},
      {32, 1, 9331.79},
      {33, 1, 9331.79},
      {34, 1, 0.00010716057690968183},
      {22, 1, 1},
      {26, 1, 1},
      {0, 1, 1},
      {-1, 1, 1},
      {100, 1, 1},
  };
  UnitSelector& selector = UnitSelector::Get();
  for (const auto& c : cases) {
    selector.Set(1);
    EXPECT_EQ(selector.Factor(c.kind), c.metric) << "kind " << c.kind;
    selector.Set(2);
    EXPECT_EQ(selector.Factor(c.kind), c.english) << "kind " << c.kind;
    // Any value other than 1 counts as English.
    selector.Set(0);
    EXPECT_EQ(selector.Factor(c.kind), c.english) << "kind " << c.kind;
  }
}

TEST_F(UnitSelectorTest, EnglishFactorsAreInverse) {
  UnitSelector::Get().Set(2);
  EXPECT_EQ(UnitSelector::Get().Value(), 2);
  // Kind 34 converts in the opposite direction to kind 19, so their product is 1 up to rounding.
  EXPECT_DOUBLE_EQ(UnitSelector::Get().Factor(19) * UnitSelector::Get().Factor(34), 1.0);
}

}  // namespace
}  // namespace Brenn
