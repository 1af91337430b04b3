// Articulation, radiation request, radiative heating and diurnal heating datasets.
#include <gtest/gtest.h>

#include "UnvTestSupport.h"

using namespace Brenn;
using UnvTest::Dataset;
using UnvTest::ReadText;

// The last two records have the same flags except for the last one. With 2 an extra line follows
// and its 9 becomes reference 2; with 1 there is no such line and the reference stays 0. If the
// reader missed this difference, it would take the 9 for the id of the next record.
TEST(RadiationHeatingReadersTest, Articulations) {
  UnvModel model;
  const std::string text = Dataset(2706, {"1",
                                          "joint",
                                          "1 2 1 2 -99 0 0",
                                          "1 7",
                                          "5 0",
                                          "0 0 0",
                                          "0 0 1",
                                          "0 0 0",
                                          "0 0 0",
                                          "panels",
                                          "21",
                                          "2",
                                          "tracker",
                                          "0 1 1 3 0 1 2",
                                          "0 0",
                                          "0 0",
                                          "0 0 0",
                                          "0 0 1",
                                          "0 0 0",
                                          "1 0 0",
                                          "9",
                                          "3",
                                          "tracker without orbit",
                                          "0 1 1 3 0 1 1",
                                          "0 0",
                                          "0 0",
                                          "0 0 0",
                                          "0 0 1",
                                          "0 0 0",
                                          "1 0 0"});
  ASSERT_EQ(ReadText(text, model), 0);
  auto it = model.articulations.begin();
  // For the first record the lines after the vectors hold the selection name and then 21, which
  // becomes reference 0. Reference 1 comes from much earlier, the 7 in "1 7".
  EXPECT_EQ(it->GetSelection(0).GetName(), "panels");
  EXPECT_EQ(it->GetReference(0), 21);
  EXPECT_EQ(it->GetReference(1), 7);
  EXPECT_EQ(it->GetDouble(7), 1.0);
  ++it;
  EXPECT_EQ(it->GetSelection(0).GetKind(), 1);
  EXPECT_EQ(it->GetReference(2), 9);
  ++it;
  EXPECT_EQ(it->GetReference(2), 0);
}

// The type code at the start of the flag line decides which selection blocks follow. Type 1 has
// none, type 2 has blocks for several selections, and type 4 fills selection 1. The records follow
// each other without a separator, so a block read too many or too few would shift all that comes
// after it.
TEST(RadiationHeatingReadersTest, RadiationRequestsReadBlocksByType) {
  UnvModel model;
  const std::string text = Dataset(3085, {"1",
                                          "all",
                                          "1 1 1 1 1 0 0 0",
                                          "1 2 3 4 5 6 7",
                                          "0.1 0 0",
                                          "2",
                                          "group to group",
                                          "2 1 2 1 3 0 1 0",
                                          "0 0 0 0 0 0 0",
                                          "0 0 0",
                                          "1 1",
                                          "5 1",
                                          "g1",
                                          "1",
                                          "7",
                                          "3",
                                          "odd code",
                                          "4 5 1 0 0 0 0 0",
                                          "0 0 0 0 0 0 0",
                                          "0 0 0",
                                          "1",
                                          "8"});
  ASSERT_EQ(ReadText(text, model), 0);
  auto it = model.radiationRequests.begin();
  // The second integer line is stored from slot 1 onwards, so its seventh number is in slot 7.
  EXPECT_EQ(it->GetInteger(7), 7);
  EXPECT_EQ(it->GetSelection(0).GetKind(), 0);
  ++it;
  // The blocks are consumed in order: "1 1" and "5 1" give selection 0, "g1" names selection 1,
  // and "1" with "7" is a count and an id for selection 2. Selection 3 gets its kind without using
  // a line.
  EXPECT_EQ(it->GetSelection(0).GetKind(), 11);
  EXPECT_EQ(it->GetSelection(1).GetName(), "g1");
  EXPECT_EQ(it->GetSelection(2).GetIds(3), std::vector<int>{7});
  EXPECT_EQ(it->GetSelection(3).GetKind(), 1);
  ++it;
  // The odd code leaves selection 0 at kind 0 and takes no lines for it, so the count 1 and the id
  // 8 belong to selection 1.
  EXPECT_EQ(it->GetSelection(0).GetKind(), 0);
  EXPECT_EQ(it->GetSelection(1).GetIds(3), std::vector<int>{8});
}

// Four selection blocks come first, the second of them a count and an id instead of a name, and
// the table line closes the record. The 44 arrives in reference 0 only if each block takes exactly
// its own lines.
TEST(RadiationHeatingReadersTest, RadiativeHeatingAlwaysEndsWithTheTableLine) {
  UnvModel model;
  const std::string text =
      Dataset(2709, {"1", "heat", "0 1 0 0 2 0 0 0", "2 1 3 4 5 6 7 8", "9 10 11", "1 2 3 6 7",
                     "0 0 1", "name0", "1", "5", "name2", "name3", "44"});
  ASSERT_EQ(ReadText(text, model), 0);
  const CJEXRadiativeHeating& r = *model.radiativeHeatings.begin();
  EXPECT_EQ(r.GetSelection(0).GetName(), "name0");
  EXPECT_EQ(r.GetSelection(1).GetIds(3), std::vector<int>{5});
  EXPECT_EQ(r.GetSelection(3).GetName(), "name3");
  EXPECT_EQ(r.GetReference(0), 44);
  EXPECT_EQ(r.GetInteger(11), 11);
  // The number line "1 2 3 6 7" leaves a gap that the next line fills: its last value goes to slot
  // 7, and the 1 that ends "0 0 1" goes to slot 5.
  EXPECT_EQ(r.GetDouble(7), 7.0);
  EXPECT_EQ(r.GetDouble(5), 1.0);
}

TEST(RadiationHeatingReadersTest, DiurnalHeating) {
  UnvModel model;
  const std::string text = Dataset(3087, {"1",
                                          "day",
                                          "2 1 2 3 2 3 4 5",
                                          "6 7 8 27 28 0 0 1",
                                          "9 10 11 12 13 14 15 16",
                                          "17 18",
                                          "19 20 21 2 23 24",
                                          "25 26",
                                          "0 1 2 23 24",
                                          "3 4 5",
                                          "6 7 8 9 10",
                                          "11 12 13 14 15",
                                          "16",
                                          "17 18 19 20 21",
                                          "22",
                                          "1 1",
                                          "4 5",
                                          "66",
                                          "2",
                                          "all",
                                          "1 1 1 3 2 3 4 5",
                                          "6 7 8 27 28 0 0 0",
                                          "9 10 11 12 13 14 15 16",
                                          "17 18",
                                          "19 20 21 3 23 24",
                                          "25 26",
                                          "0 1 2 23 24",
                                          "3 4 5",
                                          "6 7 8 9 10",
                                          "11 12 13 14 15",
                                          "16",
                                          "17 18 19 20 21",
                                          "22"});
  ASSERT_EQ(ReadText(text, model), 0);
  auto it = model.diurnalHeatings.begin();
  EXPECT_EQ(it->GetSelection(0).GetKind(), 11);
  EXPECT_EQ(it->GetSelection(1).GetKind(), 6);
  EXPECT_EQ(it->GetReference(0), 66);
  // Slots 27 and 28 are stored ahead of their turn: both stand on the second integer line, right
  // after 6 7 8. The real numbers do the same, with 23 and 24 on their first line and 22 alone on
  // their last.
  EXPECT_EQ(it->GetInteger(28), 28);
  EXPECT_EQ(it->GetInteger(16), 16);
  EXPECT_EQ(it->GetDouble(24), 24.0);
  EXPECT_EQ(it->GetDouble(22), 22.0);
  ++it;
  EXPECT_EQ(it->GetSelection(0).GetKind(), 1);
  EXPECT_EQ(it->GetReference(0), 0);
}
