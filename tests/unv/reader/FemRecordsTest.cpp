/*
 * Builds material, physical, node, element and section records directly, with no UNV text or
 * reader involved, and checks their lookups, sums, defaults and limits. The tests share no state,
 * so each can run alone and in whatever order.
 */
#include <gtest/gtest.h>

#include <set>

#include "unv/reader/FemRecords.h"

using namespace Brenn;

TEST(FemRecordsTest, FindPropertySlotTrimsAndComparesExactly) {
  // Trailing blanks, tabs and line ends are ignored but case is not: the lower-case name on the
  // next line finds no slot.
  EXPECT_EQ(FemMaterial::FindPropertySlot("SPECIFIC HEAT  \t\n"), 1);
  EXPECT_EQ(FemMaterial::FindPropertySlot("specific heat"), -1);
  EXPECT_EQ(FemMaterial::FindPropertySlot("THERMAL CONDUCTIVITY X"), 3);
  EXPECT_EQ(FemMaterial::FindPropertySlot("PHASE CHANGE END TEMPERATURE"), 29);
  EXPECT_EQ(FemMaterial::FindPropertySlot(std::string(180, 'A')), -1);
  EXPECT_EQ(FemMaterial::FindPropertySlot(""), -1);
}

TEST(FemRecordsTest, ThicknessCountsOnlyValuesAboveEpsilon) {
  // Only 0.002 and 0.004 count: they add up to 0.006, and the mean divides by 2, not by the ten
  // layers given.
  FemPhysical physical(1, "p", 90, 0, {0.002, 0.0, 1e-9, 0.004, 0, 0, 0, 0, 0, 0});
  EXPECT_DOUBLE_EQ(physical.TotalThickness(), 0.006);
  EXPECT_DOUBLE_EQ(physical.MeanThickness(), 0.003);
  FemPhysical empty;
  EXPECT_EQ(empty.TotalThickness(), 0.0);
  EXPECT_EQ(empty.MeanThickness(), 0.0);
}

TEST(FemRecordsTest, DefaultsAndFirstInsertWins) {
  EXPECT_EQ(FemElement().GetColour(), 7);
  EXPECT_TRUE(FemElement().GetNodes().empty());
  FemBeamSection section;
  EXPECT_EQ(section.GetIyy(), 1.0);
  EXPECT_EQ(section.GetIzz(), 1.0);
  EXPECT_EQ(section.GetIzy(), 1.0);

  std::set<FemNode> nodes;
  nodes.insert(FemNode(5, 1, 2, 3));
  // Nodes are ordered by id alone, so std::set sees a duplicate and keeps the stored coordinates.
  nodes.insert(FemNode(5, 9, 9, 9));
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(nodes.begin()->GetX(), 1.0);
}

TEST(FemRecordsTest, MaterialSlotSettersIgnoreOutOfRangeSlots) {
  FemMaterial material;
  // Valid slots run from 0 to 29, so 30 is the first one past the end.
  material.SetTable(30, true);
  material.SetTableId(45, 3);
  for (int slot = 0; slot < FemMaterial::MAX_MATERIAL_PROPERTIES; ++slot) {
    EXPECT_FALSE(material.IsTable(slot));
    EXPECT_EQ(material.GetTableId(slot), 0);
  }
  std::vector<MaterialPropertyInfo> rows;
  FemMaterial::PropertyInfoTable(rows);
  ASSERT_EQ(rows.size(), 30u);
  EXPECT_STREQ(rows[25].property, "VISCOSITY (DYNAMIC)");
  EXPECT_STREQ(rows[25].unit, "KG/M/SEC");
}
