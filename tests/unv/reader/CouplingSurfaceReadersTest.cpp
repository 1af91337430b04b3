// Thermal coupling, surface, flow-region, fan curve and generic flow datasets.
#include <gtest/gtest.h>

#include "UnvTestSupport.h"
#include "unv/reader/UnvEntityReaders.h"

using namespace Brenn;
using UnvTest::Body;
using UnvTest::Dataset;
using UnvTest::ReadText;

// Checks the readers of couplings, surfaces, vents, blockages, fan curves and generic flows on
// hand-written datasets. Most texts go through ReadText into a UnvModel, while the 3186 test calls
// its reader directly with a stream that starts at the first record. A record begins with an id
// line and a name line, and the numbers after them decide which lines follow, so one line too many
// or too few would shift the records behind it. Records are kept in sets, and the tests step
// through them in the order of their ids.
TEST(CouplingSurfaceReadersTest, ThermalCouplingGenerations) {
  UnvTest::LogCapture log;
  UnvModel model;
  const std::string text =
      Dataset(3000, {"1", "pairs", "3 1 1 0 9 2 3 1", "0 8 0 0 0 0 1 0", "2.5", "2 1", "1 2 3 4",
                     "1", "7", "2", "interface", "4 1 0 1 0 0 0 0", "0 0 0 0 0 0 0 0", "2.5", "1",
                     "5", "33"}) +
      Dataset(3156, {"3", "old", "5 2 0 0 0 0 0 0", "4", "1", "1", "1", "2", "4", "geometry",
                     "7 0 0 0 0 0 0 1", "4"});
  ASSERT_EQ(ReadText(text, model), 0);
  auto it = model.thermalCouplings.begin();
  // The line "2 1" announces the four numbers "1 2 3 4", which become the pair selection of kind
  // 11; the lines "1" and "7" then give the second selection its single id.
  EXPECT_EQ(it->GetSelection(0).GetKind(), 11);
  EXPECT_EQ(it->GetSelection(1).GetIds(3), std::vector<int>{7});
  EXPECT_EQ(it->GetInteger(8), 8);
  EXPECT_EQ(it->GetDouble(0), 2.5);
  EXPECT_EQ(it->GetDouble(1), 1.0);
  ++it;
  // The same 2.5 goes to slot 1 here but to slot 0 in the first record: the slot depends on the
  // kind of coupling.
  EXPECT_EQ(it->GetDouble(0), 0.0);
  EXPECT_EQ(it->GetDouble(1), 2.5);
  // The 33 stands after the selection, so it is found only if exactly one selection block was read
  // before it.
  EXPECT_EQ(it->GetReference(0), 33);
  EXPECT_EQ(it->GetSelection(1).GetKind(), 0);  // interface resistance: one block only
  ++it;
  // The record's lines contain no 7, so this is a code the reader has mapped, as is the 11 of the
  // next record.
  EXPECT_EQ(it->GetInteger(0), 7);
  EXPECT_EQ(it->GetInteger(3), 3);
  EXPECT_EQ(it->GetSelection(1).GetIds(3), std::vector<int>{2});
  ++it;
  EXPECT_EQ(it->GetInteger(0), 11);
  // This record ends after its value, with no selection lines. The reader leaves the selection
  // empty and warns instead of taking the next line for ids.
  EXPECT_EQ(it->GetSelection(0).GetKind(), 0);
  EXPECT_NE(log.Text().find("Warning: thermal coupling geometry's selection is geometry based."),
            std::string::npos);
}

TEST(CouplingSurfaceReadersTest, CouplingOfDataset3186WithAndWithoutNativeFlag) {
  for (bool native : {true, false}) {
    std::set<CJEXThermalCoupling> records;
    std::vector<std::string> lines = {"1", "c", "3 0 0 0 0 0", "0 0 0 1 0 0 0 1", "5"};
    // The selection lines are present only when the flag is set. Without it the record ends at the
    // 5, and a reader that still looked for selections would run into the delimiter.
    if (native) lines.insert(lines.end(), {"1 1", "1", "1 2", "1", "3 4", "1", "9"});
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    std::istringstream in(text + "    -1\n");
    ASSERT_EQ(ReadUnvThermalCoupling(in, records, 3186, native), 0);
    EXPECT_EQ(records.begin()->GetSelection(0).GetKind(), native ? 11 : 0);
    EXPECT_EQ(records.begin()->GetSelection(1).GetKind(), native ? 3 : 0);
  }
}

TEST(CouplingSurfaceReadersTest, SurfacesVentsAndBlockages) {
  UnvTest::LogCapture log;
  UnvModel model;
  const std::string text =
      Dataset(3150, {"1", "wall", "2 11 0 1 3 4 0 0", "0.001 1.5 20", "x"}) +
      Dataset(3165, {"1", "surface", "5 6 0 1 1 12 10", "0 0 0 0 0 0 0 0", "1 2 3 4 5",
                     "6 7 8 9 10", "11", "x", "1", "4"}) +
      Dataset(3173, {"1", "vent", "2 2 0 0 0 0 1 1", "2 2 2 0 0 0 0 0", "1 2 3 4 5", "6 7 8 9 10",
                     "0.01 0.2", "1", "8", "41", "42"}) +
      Dataset(3154, {"1", "block", "1 0 1 0 1 5 0 2", "1 2 3", "2", "block2", "1 0 1 0 1 5 0 1",
                     "1 2 3"});
  ASSERT_EQ(ReadText(text, model), 0);
  EXPECT_EQ(model.surfaceProperties.begin()->GetDouble(2), 20.0);
  const CJEXFlowSurface& surface = *model.flowSurfaces.begin();
  EXPECT_EQ(surface.GetReference(1), 6);
  EXPECT_EQ(surface.GetInteger(3), 2);
  EXPECT_EQ(surface.GetInteger(4), 10);
  // The reals are numbered on across their lines: five, five and one make slots 0 to 10, so the 11
  // is in slot 10.
  EXPECT_EQ(surface.GetDouble(10), 11.0);
  EXPECT_EQ(surface.GetSelection(1).GetKind(), 3);
  // The second selection has a kind but no ids: the one id in the text, 4, is not repeated here.
  EXPECT_TRUE(surface.GetSelection(1).GetIds(3).empty());
  const CJEXVent& vent = *model.vents.begin();
  // Unlike the flow surface above, the vent's third line of reals starts at slot 11 and leaves
  // slot 10 at 0.
  EXPECT_EQ(vent.GetDouble(11), 0.01);
  EXPECT_EQ(vent.GetDouble(10), 0.0);
  // The references 41 and 42 follow the selection's count and id, so they also show that the
  // selection took just two lines.
  EXPECT_EQ(vent.GetReference(0), 41);
  EXPECT_EQ(vent.GetReference(1), 42);
  EXPECT_EQ(model.flowBlockages.size(), 2u);
  EXPECT_EQ(model.flowBlockages.begin()->GetSelection(0).GetKind(), 1);
  const std::string text2 = log.Text();
  // The two blockages differ in the last integer of their first line: 2 for "block" and 1 for
  // "block2", and only the 1 brings the geometry warning.
  EXPECT_EQ(text2.find("flow blockage block's"), std::string::npos);  // g = 2: no warning
  EXPECT_NE(text2.find("flow blockage block2's"), std::string::npos);
}

TEST(CouplingSurfaceReadersTest, FanCurvesAndGenericFlow) {
  UnvTest::LogCapture log;
  UnvModel model;
  const std::string text = Dataset(3161, {"1", "curve", "0 18 8 0 0", "0", "0 0", "text", "10 2",
                                          "3 1", "1 5", "1 5", "2 4", "0 9"}) +
                           Dataset(3168, {"1",
                                          "fluid",
                                          "NON_NEWTONIAN_FLUID  ",
                                          "POWER_LAW_MODEL",
                                          "1 2 3 4 5 6 7 8",
                                          "0 0 0 1 1 0 0 0",
                                          "1 2 3 4 5",
                                          "6 7 8",
                                          "skip",
                                          "1",
                                          "4",
                                          "1",
                                          "5",
                                          "2",
                                          "geo",
                                          "T",
                                          "S",
                                          "1 2 3 4 5 6 7 8",
                                          "0 0 0 1 1 0 0 1",
                                          "1 2 3 4 5",
                                          "6 7 8",
                                          "skip"});
  ASSERT_EQ(ReadText(text, model), 0);
  const CJEXFanCurve& curve = *model.fanCurves.begin();
  EXPECT_EQ(curve.GetInteger(0), 18);
  // "10 2" means ten numbers, two to a point, so five lines follow. The set sorts the points by
  // their first number and drops the repeated "1 5", which leaves four.
  EXPECT_EQ(curve.GetPoints(), (std::set<CJEXFanCurve::Point>{{0, 9}, {1, 5}, {2, 4}, {3, 1}}));
  const CJEXGenericFlow& flow = *model.genericFlows.begin();
  EXPECT_EQ(flow.GetTypeKeyword(), "NON_NEWTONIAN_FLUID");
  // The eighth integer lands in slot 9, not 7, whereas the eighth real below keeps its plain
  // place, slot 7.
  EXPECT_EQ(flow.GetInteger(9), 8);
  EXPECT_EQ(flow.GetDouble(7), 8.0);
  EXPECT_EQ(flow.GetSelection(1).GetIds(3), std::vector<int>{5});
  // The second record ends its flag line with 1 and has no selection lines, so its selection stays
  // empty and the warning names it.
  EXPECT_EQ(std::next(model.genericFlows.begin())->GetSelection(0).GetKind(), 0);
  EXPECT_NE(log.Text().find("Warning: generic flow geo's selection"), std::string::npos);

  // With "1 0" the size of a point is zero, so no number of points can be worked out; the curve is
  // refused and no record is stored.
  UnvModel zero;
  EXPECT_EQ(
      UnvTest::FirstLeftOut(Dataset(3161, {"1", "c", "0 18 8 0 0", "0", "0 0", "t", "1 0"}), zero),
      "Error reading fan curve");
  EXPECT_TRUE(zero.fanCurves.empty());
}
