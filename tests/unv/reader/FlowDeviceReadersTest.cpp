// Flow device datasets.
#include <gtest/gtest.h>

#include "UnvTestSupport.h"
#include "unv/reader/UnvEntityReaders.h"

using namespace Brenn;
using UnvTest::Body;
using UnvTest::Dataset;
using UnvTest::ReadText;

// The same screen record is read with and without the native flag. Only the native form has
// selection lines at the end; without the flag the selection stays at kind 0 and a warning names
// the screen. The fifth number of the third line, taken from t, changes how the native selection
// is laid out: 0 goes with a count and its ids, 1 with the longer form that gives kind 11.
TEST(FlowDeviceReadersTest, ScreenSelectionDependsOnTheNativeFlag) {
  struct Case {
    bool native;
    int t;
    std::vector<std::string> selection;
    int kind;
    bool warns;
  } cases[] = {{true, 0, {"1", "5"}, 3, false},
               {false, 0, {}, 0, true},
               {true, 1, {"1 1", "1", "4 1", "1", "5 1"}, 11, false}};
  for (const Case& c : cases) {
    UnvTest::LogCapture log;
    std::set<CJEXScreen> records;
    std::vector<std::string> lines = {
        "1", "mesh screen", "0 1 0 0 " + std::to_string(c.t) + " 0 0 1", "0.5 0.7", "x", "y"};
    // The selection has to follow the two text lines "x" and "y" directly, and the -1 delimiter
    // added below has to come after it, because the reader takes the lines in sequence.
    lines.insert(lines.end(), c.selection.begin(), c.selection.end());
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    std::istringstream in(text + "    -1\n");
    ASSERT_EQ(ReadUnvScreen(in, records, 3163, c.native), 0) << c.native << c.t;
    EXPECT_EQ(records.begin()->GetSelection(0).GetKind(), c.kind);
    EXPECT_EQ(records.begin()->GetDouble(1), 0.7);
    EXPECT_EQ(log.Text().find("Warning: screen mesh screen's selection is geometry based.") !=
                  std::string::npos,
              c.warns);
  }
}

// Two fans in one dataset, the second without the lines "41" and "42". Reading it correctly shows
// that the first record took exactly its own lines, since one line too many or too few would shift
// everything after it.
TEST(FlowDeviceReadersTest, FanSlotsAndTableLines) {
  std::set<CJEXFan> records;
  auto in = Body({"1",
                  "fan",
                  "12 5 1 2 33 4 5 6",
                  "7 8 9 10 3 0 0 0",
                  "2 0 2 2",
                  "1 2 3 4 5",
                  "6 7 8 9 10",
                  "11 12 13 14 15",
                  "0.5 0.25",
                  "1",
                  "9",
                  "41",
                  "42",
                  "2",
                  "fan2",
                  "12 5 1 2 33 4 5 6",
                  "7 8 9 10 2 0 0 0",
                  "1 0 1 1",
                  "1 2 3 4 5",
                  "6 7 8 9 10",
                  "11 12 13 14 15",
                  "0.5 0.25",
                  "1",
                  "9"});
  ASSERT_EQ(ReadUnvFan(in, records, 3187, false), 0);
  const CJEXFan& fan = *records.begin();
  // The fifth number, 33, goes to a reference slot and is left out of the integers. The other
  // seven fill slots 0 to 6, so the closing 6 is in slot 6, and the 10 from the next line lands in
  // slot 10.
  EXPECT_EQ(fan.GetReference(0), 33);
  EXPECT_EQ(fan.GetInteger(6), 6);
  EXPECT_EQ(fan.GetInteger(10), 10);
  EXPECT_EQ(fan.GetInteger(11), 1);
  EXPECT_EQ(fan.GetInteger(12), 2);
  EXPECT_EQ(fan.GetDouble(14), 15.0);
  // The line "0.5 0.25" fills slots 16 and 17 here and leaves 15 at zero, while in the second fan
  // the same line starts at slot 15.
  EXPECT_EQ(fan.GetDouble(15), 0.0);
  EXPECT_EQ(fan.GetDouble(16), 0.5);
  EXPECT_EQ(fan.GetDouble(17), 0.25);
  EXPECT_EQ(fan.GetReference(1), 41);
  EXPECT_EQ(fan.GetReference(2), 42);
  const CJEXFan& second = *std::next(records.begin());
  EXPECT_EQ(second.GetInteger(11), 0);
  EXPECT_EQ(second.GetInteger(12), 0);
  EXPECT_EQ(second.GetDouble(15), 0.5);
  EXPECT_EQ(second.GetReference(1), 0);
}

// Dataset 3162 ends with the numbers and has no selection lines, so its selection is reported as
// geometry based. Dataset 3193 adds text lines and two selections, the second being the count 1
// and the id 7.
TEST(FlowDeviceReadersTest, RecirculationFansOfBothForms) {
  UnvTest::LogCapture log;
  std::set<CJEXRecirculationFan> old;
  auto in3162 =
      Body({"1", "loop", "1 2 3 4 5 6 0 0", "0 0 0 0 0 0 0 1", "1 2 3 4 5", "6 7 8 9 10", "11 12"});
  ASSERT_EQ(ReadUnvRecirculationFan(in3162, old, 3162, false), 0);
  EXPECT_EQ(old.begin()->GetSelection(0).GetKind(), 1);
  // The three number lines hold 5 + 5 + 2 values, which puts the last one, 12, in slot 11.
  EXPECT_EQ(old.begin()->GetDouble(11), 12.0);
  EXPECT_EQ(old.begin()->GetReference(0), 6);
  EXPECT_NE(log.Text().find("Warning: recirculation fan loop's selection is geometry based."),
            std::string::npos);

  std::set<CJEXRecirculationFan> current;
  auto in3193 = Body({"1", "loop", "1 2 3 4 5 6 0 0", "0 0 0 0 0 0 0 1", "1 0", "x", "1 2 3 4 5",
                      "6 7 8 9 10", "11 12", "y", "1 1", "1", "3 4", "1", "5 6", "1", "7"});
  ASSERT_EQ(ReadUnvRecirculationFan(in3193, current, 3193, true), 0);
  EXPECT_EQ(current.begin()->GetSelection(0).GetKind(), 11);
  EXPECT_EQ(current.begin()->GetSelection(1).GetIds(3), std::vector<int>{7});
}

TEST(FlowDeviceReadersTest, FanPumpsAndSymmetryPlanesThroughTheDispatch) {
  UnvModel model;
  const std::string text = Dataset(3058, {"2", "pump", "2 1 2 2 0 0 0", "3.5 2", "duct group", "17",
                                          "2", "pump again", "1 1 2 1 0 0 0", "1 0", "2", "4 5"}) +
                           Dataset(3164, {"4", "sym", "0 0 0 0 0 0 0 0", "a", "b", "c", "1", "9"});
  ASSERT_EQ(ReadText(text, model), 0);
  EXPECT_EQ(model.fanPumps.size(), 1u);  // the second record repeats id 2
  const CJEXFanPump& pump = *model.fanPumps.begin();
  EXPECT_EQ(pump.GetSelection(0).GetName(), "duct group");
  EXPECT_EQ(pump.GetReference(0), 17);
  EXPECT_EQ(pump.GetInteger(0), 1);
  EXPECT_EQ(model.symmetryPlanes.begin()->GetSelection(0).GetIds(3), std::vector<int>{9});

  // The third line has seven numbers where the good record above has eight. The whole dataset is
  // left out, and no half-read plane reaches the model.
  UnvModel bad;
  EXPECT_EQ(UnvTest::FirstLeftOut(Dataset(3164, {"4", "sym", "0 0 0 0 0 0 0"}), bad),
            "Error reading symmetry plane");
  EXPECT_TRUE(bad.symmetryPlanes.empty());
}
