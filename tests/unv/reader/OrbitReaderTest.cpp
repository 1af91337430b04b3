// The orbit dataset.
#include <gtest/gtest.h>

#include "UnvTestSupport.h"
#include "unv/reader/UnvEntityReaders.h"

using namespace Brenn;
using UnvTest::Dataset;
using UnvTest::ReadText;

namespace {

// The fixed lines 3 to 21 of an orbit record: heating mode, planet, form, integer 29,
// integer 35/36 and integer 42 are parameters; the other values count up so that
// each slot can be checked.
std::vector<std::string> OrbitLines(int heated, int planet, int form, int vectorForm, int rotation,
                                    int rateForm, int angleMethod, int s0 = 1, int f0 = 0) {
  auto s = [](int v) { return std::to_string(v); };
  return {s(heated) + " " + s(s0) + " 1 " + s(planet) + " " + s(form) + " 6 45 4",
          "5 6 7 8 9 10 11 12",
          "13 14 15 16 17 18 19 46",
          "20 21 22 23 24 25 26 27",
          "28 " + s(vectorForm) + " 30 31 44 32 48 49",
          "33 34 " + s(rotation) + " " + s(rateForm) + " 37 38 99 99",
          "39 40 0 41 " + s(angleMethod) + " 43 47 " + s(f0),
          "49.5 2.9 -2.9 50.5 51.5",
          "0 1 2 3 4",
          "5 6 7 8 999",
          "9 10 11 12 13",
          "14 15 16 42 43",
          "44 45 46 47 48",
          "17 18 19 20 21",
          "22 23 24 25 26",
          "27 28 29 30 31",
          "32 33 34 35 36",
          "37 999 999 999 999",
          "38 39 40 41 999"};
}

// The variable part of the record goes in rest, because which lines follow the fixed ones depends
// on the flags inside them.
std::string OrbitDataset(const std::vector<std::string>& fixed,
                         const std::vector<std::string>& rest) {
  std::string text = "    -1\n3054\n1\norbit\n";
  for (const auto& l : fixed) text += l + "\n";
  for (const auto& l : rest) text += l + "\n";
  return text + "    -1\n";
}

}  // namespace

TEST(OrbitReaderTest, SlotsFollowTheLayout) {
  UnvModel model;
  ASSERT_EQ(ReadText(OrbitDataset(OrbitLines(1, 3, 1, 1, 0, 0, 1), {}), model), 0);
  const CJEXOrbit& o = *model.orbits.begin();
  EXPECT_EQ(o.GetType(), 86);
  // These slots include numbers that stand out of order in the lines. On the first line, for
  // example, 45 is the seventh number and 4 the eighth.
  for (int slot : {4,  5,  12, 13, 19, 20, 27, 28, 30, 31, 32, 33,
                   37, 38, 39, 40, 41, 43, 44, 45, 46, 47, 48, 49})
    EXPECT_EQ(o.GetInteger(slot), slot) << slot;
  // Slots 51 and 52 are integers taken from a line of real numbers. The fraction is cut off
  // towards zero, so 2.9 gives 2 and -2.9 gives -2.
  EXPECT_EQ(o.GetInteger(51), 2);
  EXPECT_EQ(o.GetInteger(52), -2);
  EXPECT_EQ(o.GetInteger(50), 0);
  for (int slot = 0; slot <= 48; ++slot) EXPECT_EQ(o.GetDouble(slot), slot) << slot;
  EXPECT_EQ(o.GetDouble(49), 49.5);
  EXPECT_EQ(o.GetDouble(51), 51.5);
  // The record has no values for these slots, so they must keep zero.
  for (int slot = 52; slot < 58; ++slot) EXPECT_EQ(o.GetDouble(slot), 0.0);
  EXPECT_EQ(o.GetSelection(0).GetKind(), 0);  // not heated by selection: no block
}

// Covers the optional lines after the fixed part. The 16 in "16 0" counts numbers, which makes two
// rows of eight, each split over lines of five and three. Both rows start with 1, so the second is
// a duplicate and the first is kept.
TEST(OrbitReaderTest, VectorRowsAnglesSelectionsAndRateTable) {
  UnvModel model;
  ASSERT_EQ(ReadText(OrbitDataset(OrbitLines(2, 3, 7, 2, 1, 2, 2, 1, 1),
                                  {"16 0", "1 2 3 4 5", "6 7 8", "1 9 9 9 9", "9 9 9", "1 1", "3 2",
                                   "1", "4"}),
                     model),
            0);
  const CJEXOrbit& vectors = *model.orbits.begin();
  ASSERT_EQ(vectors.GetVectorRows().size(), 1u);
  EXPECT_EQ(vectors.GetVectorRows().begin()->values[7], 8.0);
  EXPECT_TRUE(vectors.GetAngles().empty());
  EXPECT_EQ(vectors.GetSelection(0).GetKind(), 11);
  EXPECT_EQ(vectors.GetReference(0), 0);  // form 7 reads no rate table

  UnvModel angles;
  ASSERT_EQ(ReadText(OrbitDataset(OrbitLines(1, 3, 1, 1, 1, 2, 2), {"3 0", "30", "10", "30", "5"}),
                     angles),
            0);
  // The count 3 includes the repeated 30. All three lines must be consumed even though the set
  // keeps two angles, or the 5 behind them would not be read as the rate table.
  EXPECT_EQ(angles.orbits.begin()->GetAngles(), (std::set<double>{10, 30}));
  EXPECT_EQ(angles.orbits.begin()->GetReference(0), 5);

  UnvModel otherPlanet;
  // Form 7 and vector form 2 are the same as in the first case, but with planet 4 the list is read
  // as angles instead of vector rows.
  ASSERT_EQ(ReadText(OrbitDataset(OrbitLines(1, 4, 7, 2, 0, 0, 2), {"1 0", "7"}), otherPlanet), 0);
  EXPECT_EQ(otherPlanet.orbits.begin()->GetAngles(), (std::set<double>{7}));
}

TEST(OrbitReaderTest, ShortLineLeavesTheOrbitOut) {
  auto lines = OrbitLines(1, 3, 1, 1, 0, 0, 1);
  // Index 9 is the line "5 6 7 8 999", cut here from five numbers to three. One short line is
  // enough to drop the whole orbit, so no partly filled entry reaches the model.
  lines[9] = "5 6 7";
  UnvModel model;
  EXPECT_EQ(UnvTest::FirstLeftOut(OrbitDataset(lines, {}), model), "Error reading orbit");
  EXPECT_TRUE(model.orbits.empty());
}
