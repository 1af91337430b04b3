// Supersonic inlet and set datasets.
#include <gtest/gtest.h>

#include "UnvTestSupport.h"
#include "unv/reader/UnvEntityReaders.h"

using namespace Brenn;
using UnvTest::Body;
using UnvTest::Dataset;
using UnvTest::ReadText;

// The reader is called directly on the lines, without the dataset framing that ReadText works on.
// The two records differ in the fifth and last numbers of the eight-number line, and the first one
// alone carries the extra line "12 34". That line has to be consumed, or the second record would
// start in the wrong place.
TEST(InletSetReadersTest, SupersonicInletSelectionAndSlots) {
  UnvTest::LogCapture log;
  std::set<CJEXSupersonicInlet> inlets;
  auto in = Body({"1", "inlet", "2 0 0 1 2 0", "0 0 0 0 1 0 0 1", "2.0 300 1e5 0.05 0.1", "1 0 0",
                  "12 34", "2", "mesh", "2 0 0 1 2 0", "0 0 0 0 2 0 0 0", "2.0 300 1e5 0.05 0.1",
                  "1 0 0", ""});
  ASSERT_EQ(ReadUnvSupersonicInlet(in, inlets, 3196, false), 0);
  const CJEXSupersonicInlet& inlet = *inlets.begin();
  EXPECT_EQ(inlet.GetSelection(0).GetKind(), 0);
  // The five-number line does not fill neighbouring slots: its last two values go to slots 6 and
  // 7, while slot 3 holds the first number of the following line "1 0 0".
  EXPECT_EQ(inlet.GetDouble(6), 0.05);
  EXPECT_EQ(inlet.GetDouble(7), 0.1);
  EXPECT_EQ(inlet.GetDouble(3), 1.0);
  EXPECT_EQ(inlet.GetInteger(2), 2);
  EXPECT_EQ(std::next(inlets.begin())->GetSelection(0).GetKind(), 0);
  const std::string text = log.Text();
  EXPECT_NE(text.find("Warning: supersonic inlet inlet's selection is geometry based."),
            std::string::npos);
  EXPECT_EQ(text.find("inlet mesh's"), std::string::npos);
}

// Datasets 3010 and 2711 lay out the same entity differently but fill one set, so equal slots must
// mean the same in both. In the first form the fourth number, 9, is dropped: slot 3 stays 0.0 and
// the fifth number, 0.2, goes to slot 4.
TEST(InletSetReadersTest, ReverseSidesOfBothForms) {
  UnvModel model;
  const std::string text =
      Dataset(3010, {"1", "new", "2 1 2 4 1", "0.8 0.3 0.1 9 0.2", "group"}) +
      Dataset(2711, {"2", "old", "1 1 2 1 3 4", "1 1 0", "0.8 0.2 0.3 0.1", "5 0.9", "1", "7"});
  ASSERT_EQ(ReadText(text, model), 0);
  auto it = model.reverseSides.begin();
  EXPECT_EQ(it->GetInteger(4), 2);
  EXPECT_EQ(it->GetInteger(3), 4);
  EXPECT_EQ(it->GetInteger(2), 1);
  EXPECT_EQ(it->GetDouble(4), 0.2);
  EXPECT_EQ(it->GetDouble(3), 0.0);
  EXPECT_EQ(it->GetSelection(0).GetName(), "group");
  ++it;
  // In the second form 0.2 is the second number and 0.3 the third, yet they land in slots 4 and 1.
  // The closing integers "3 4" are likewise stored crosswise, 3 in slot 4 and 4 in slot 3.
  EXPECT_EQ(it->GetDouble(4), 0.2);
  EXPECT_EQ(it->GetDouble(1), 0.3);
  EXPECT_EQ(it->GetDouble(6), 0.9);
  EXPECT_EQ(it->GetInteger(3), 4);
  EXPECT_EQ(it->GetInteger(4), 3);
  EXPECT_EQ(it->GetInteger(6), 1);
}

TEST(InletSetReadersTest, MergeEliminationAndDeactivationSets) {
  UnvModel model;
  const std::string text = Dataset(3016, {"1", "merge", "6 3 9"}) +
                           Dataset(3017, {"1", "by conductance", "2 1", "5.0", "2", "explicit",
                                          "4 1", "1.0", "1", "8", "3", "odd", "7 1", "2.0"}) +
                           Dataset(3019, {"1", "deactivate", "3", "12"});
  ASSERT_EQ(ReadText(text, model), 0);
  EXPECT_EQ(model.mergeSets.begin()->GetReference(0), 9);
  EXPECT_EQ(model.mergeSets.begin()->GetSelection(0).GetKind(), 0);
  auto it = model.eliminationSets.begin();
  // The leading integer decides what happens to the value line. Type 2 stores 5.0 in slot 1, type
  // 4 goes on to read a count and ids, and the unlisted type 7 is kept as an integer while its 2.0
  // does not reach slot 2.
  EXPECT_EQ(it->GetDouble(1), 5.0);
  EXPECT_EQ(it->GetDouble(0), 0.0);
  ++it;
  EXPECT_EQ(it->GetSelection(0).GetIds(3), std::vector<int>{8});
  EXPECT_EQ(it->GetDouble(0), 0.0);
  ++it;
  EXPECT_EQ(it->GetInteger(0), 7);
  EXPECT_EQ(it->GetDouble(2), 0.0);
  EXPECT_EQ(model.deactivationSets.begin()->GetSelection(0).GetKind(), 5);
  EXPECT_EQ(model.deactivationSets.begin()->GetSelection(0).GetId(), 12);
}
