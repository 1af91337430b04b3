// Generic thermal, rotating frame, periodicity and Peltier cooler datasets.
#include <gtest/gtest.h>

#include "UnvTestSupport.h"
#include "unv/reader/UnvEntityReaders.h"

using namespace Brenn;
using UnvTest::Body;
using UnvTest::Dataset;
using UnvTest::ReadText;

// The last two numbers of the fourth line tell which keyword lines follow. With "0 1" the first
// record has only a subtype keyword, so the line after it is already the group name; with "1 0"
// the second record has only a type keyword.
TEST(FrameCoolerReadersTest, GenericThermalKeywordsAndSelections) {
  UnvModel model;
  const std::string text =
      Dataset(3034, {"1", "g", "4 9 1 1 2 3 4 5", "6 7 0 1", "1 2 3", "SUBTYPE  ", "group name",
                     "2", "h", "1 1 0 0 0 0 0 0", "0 0 1 0", "0 0 0", "TYPE"});
  ASSERT_EQ(ReadText(text, model), 0);
  const CJEXGenericThermal& g = *model.genericThermals.begin();
  EXPECT_EQ(g.GetType(), 202);
  EXPECT_EQ(g.GetTypeKeyword(), "");
  // The blanks after the keyword in the input are dropped.
  EXPECT_EQ(g.GetSubtypeKeyword(), "SUBTYPE");
  EXPECT_EQ(g.GetSelection(0).GetName(), "group name");
  EXPECT_EQ(g.GetSelection(1).GetKind(), 0);  // code 9: nothing read
  EXPECT_EQ(g.GetInteger(5), 5);
  EXPECT_EQ(std::next(model.genericThermals.begin())->GetTypeKeyword(), "TYPE");
}

TEST(FrameCoolerReadersTest, RotatingFramesAndPeriodicity) {
  // One record is read in both forms; the native one adds a selection of one id, 8. Without it the
  // selection stays at kind 0 and, unlike for a screen, nothing is logged.
  for (bool native : {false, true}) {
    UnvTest::LogCapture log;
    std::set<CJEXRotatingFrame> frames;
    std::vector<std::string> lines = {"1",         "frame", "0", "0 0 0 0 0 0 0 1",
                                      "1 2 3 4 5", "6 7",   "x", "y"};
    if (native) lines.insert(lines.end(), {"1", "8"});
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    std::istringstream in(text + "    -1\n");
    ASSERT_EQ(ReadUnvRotatingFrame(in, frames, 3189, native), 0);
    EXPECT_EQ(frames.begin()->GetDouble(6), 7.0);
    EXPECT_EQ(frames.begin()->GetSelection(0).GetKind(), native ? 3 : 0);
    EXPECT_EQ(log.Text(), "");
  }

  std::set<CJEXPeriodicity> periodic;
  // Both periodicity records are read with the native flag off, yet this one yields two selections
  // and the later one only a warning. The difference comes from the record's own fourth line, not
  // from the flag.
  auto in = Body({"1", "p", "2 1 7", "0 0 0 1 5 0 0 0", "1 2 3 4 5", "6", "x", "y", "1 1", "1 2",
                  "1 2", "3 4"});
  ASSERT_EQ(ReadUnvPeriodicity(in, periodic, 3190, false), 0);
  const CJEXPeriodicity& p = *periodic.begin();
  EXPECT_EQ(p.GetSelection(0).GetKind(), 11);
  EXPECT_EQ(p.GetSelection(1).GetKind(), 12);
  // The six values are not stored in file order: 4, 5, 6 fill slots 0 to 2 and 1, 2, 3 start at
  // slot 3.
  EXPECT_EQ(p.GetDouble(3), 1.0);
  EXPECT_EQ(p.GetDouble(0), 4.0);
  EXPECT_EQ(p.GetDouble(2), 6.0);
  EXPECT_EQ(p.GetReference(0), 7);

  UnvTest::LogCapture log;
  std::set<CJEXPeriodicity> geometric;
  auto geo = Body({"1", "geo", "2 1 7", "0 0 0 1 1 0 0 1", "1 2 3 4 5", "6", "x", "y"});
  ASSERT_EQ(ReadUnvPeriodicity(geo, geometric, 3190, false), 0);
  EXPECT_NE(log.Text().find("Warning: periodicity geo's selection is geometry based."),
            std::string::npos);
}

// In dataset 3191 the first, third and fifth numbers of the third line tell which of the three
// closing reference lines are present. Each reference has a fixed slot, so the second cooler, with
// only the fifth set, stores 13 in slot 2 and leaves slot 0 at zero instead of moving 13 forward.
TEST(FrameCoolerReadersTest, PeltierCoolersOfBothForms) {
  UnvModel model;
  const std::string text = Dataset(3191, {"1",
                                          "new",
                                          "1 0 1 0 1 0",
                                          "4 0 2 0 0 0 0 0",
                                          "1 2 3",
                                          "4 5 6",
                                          "1",
                                          "5",
                                          "1",
                                          "6",
                                          "11",
                                          "12",
                                          "13",
                                          "2",
                                          "only conductivity",
                                          "0 0 0 0 1 0",
                                          "4 0 2 0 0 0 0 1",
                                          "1 2 3",
                                          "4 5 6",
                                          "13"}) +
                           Dataset(2705, {"3", "old", "1 2 0 0 0 0 0 0", "1 0 1 0 0 0 0 0", "1 2 3",
                                          "4 5 6", "2", "5 6", "9"});
  ASSERT_EQ(ReadText(text, model), 0);
  auto it = model.peltierCoolers.begin();
  EXPECT_EQ(it->GetReference(2), 13);
  EXPECT_EQ(it->GetReference(0), 11);
  EXPECT_EQ(it->GetInteger(4), 2);
  EXPECT_EQ(it->GetSelection(1).GetIds(3), std::vector<int>{6});
  ++it;
  EXPECT_EQ(it->GetReference(0), 0);
  EXPECT_EQ(it->GetReference(2), 13);
  // This record's fourth line ends in 1 and no selection lines follow it, so the reader must go
  // straight from the numbers to the reference line.
  EXPECT_EQ(it->GetSelection(0).GetKind(), 0);
  ++it;
  // The older dataset mixes two forms: a count of 2 with the ids 5 and 6, then a bare id 9 with no
  // count before it.
  EXPECT_EQ(it->GetSelection(0).GetIds(3), (std::vector<int>{5, 6}));
  EXPECT_EQ(it->GetSelection(1).GetId(), 9);
}
