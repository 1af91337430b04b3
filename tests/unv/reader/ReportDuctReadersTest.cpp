// Report, duct and remaining entity datasets.
#include <gtest/gtest.h>

#include "UnvTestSupport.h"
#include "unv/reader/UnvEntityReaders.h"

using namespace Brenn;
using UnvTest::Body;
using UnvTest::Dataset;
using UnvTest::ReadText;

// Feeds small datasets built as text to the universal-file readers and checks which input value
// lands in which slot of the resulting entities. Two tests go through ReadText into a UnvModel.
// The duct test calls the entity readers directly on a stream that starts after the dataset
// number, so it can pass the native flag itself.
TEST(ReportDuctReadersTest, ReportsElementsTextsAndPrintouts) {
  UnvModel model;
  const std::string text =
      Dataset(2708,
              {"1", "one group", "0 1 1 0 0", "1 2 3 4 5 6 7", "8 9 10", "x", "y", "1", "3", "2",
               "two groups", "2 1 5 0 0", "0 0 0 0 0 0 0", "1 1 0", "x", "y", "1", "4"}) +
      Dataset(3136, {"1", "lump", "2 77 5 1 0 0 0 0", "anything", "1 2 3 4 5", "anything"}) +
      Dataset(3035, {"1", "card", "12", "  text with blanks  "}) +
      Dataset(3055, {"1", "all", "3 1 1 1", "x", "2", "heat flow", "11 2 1 4", "x", "1", "5",
                     "group", "3", "mode 4", "11 4 1 1", "x", "1", "6"});
  std::string error;
  ASSERT_EQ(ReadText(text, model, &error), 0) << error;
  auto report = model.groupReports.begin();
  // The integers run on over two lines, seven and then three, so slot 10 holds the last number of
  // "8 9 10".
  EXPECT_EQ(report->GetInteger(10), 10);
  EXPECT_EQ(report->GetSelection(1).GetKind(), 0);
  ++report;
  EXPECT_EQ(report->GetSelection(1).GetKind(), 0);  // c1 = 5: no block
  const CJEXNonGeometricElement& lump = *model.nonGeometricElements.begin();
  EXPECT_EQ(lump.GetReference(0), 77);
  EXPECT_EQ(lump.GetInteger(2), 1);
  EXPECT_EQ(lump.GetInteger(3), 0);
  // Doubles count from zero here: slot 4 is the fifth number of "1 2 3 4 5".
  EXPECT_EQ(lump.GetDouble(4), 5.0);
  EXPECT_EQ(model.textEntities.begin()->GetText(), "  text with blanks  ");
  auto printout = model.printouts.begin();
  EXPECT_EQ(printout->GetSelection(0).GetKind(), 0);
  ++printout;
  EXPECT_EQ(printout->GetSelection(1).GetName(), "group");
  ++printout;
  EXPECT_EQ(printout->GetSelection(0).GetIds(3), std::vector<int>{6});
  EXPECT_EQ(printout->GetSelection(1).GetKind(), 0);
}

TEST(ReportDuctReadersTest, DuctSelectionsDependOnTheNativeFlag) {
  for (bool native : {false, true}) {
    std::set<CJEXDuctInletOutlet> ends;
    std::string text = "1\nend\n2 1 0 2 0 2 0 0\n1.5 300\n";
    // The native form of the selection takes two lines, the other a single group name, and 31 and
    // 32 follow in both cases. They reach the references only if the selection consumed exactly
    // its own lines.
    text += native ? "1\n9\n" : "group\n";
    std::istringstream in(text + "31\n32\n    -1\n");
    ASSERT_EQ(ReadUnvDuctInletOutlet(in, ends, 3059, native), 0);
    EXPECT_EQ(ends.begin()->GetSelection(0).GetKind(), native ? 2 : 6);
    EXPECT_EQ(ends.begin()->GetReference(0), 31);
    EXPECT_EQ(ends.begin()->GetReference(1), 32);

    std::set<CJEXDuctProperty> properties;
    std::string p = "1\nprop\n5 2 2 0 0 0 0\n0.5 0\n";
    p += native ? "1\n9\n" : "group\n";
    std::istringstream pin(p + "44\n    -1\n");
    ASSERT_EQ(ReadUnvDuctProperty(pin, properties, 3084, native), 0);
    EXPECT_EQ(properties.begin()->GetSelection(0).GetKind(), native ? 3 : 6);
    EXPECT_EQ(properties.begin()->GetReference(0), 44);
  }
}

TEST(ReportDuctReadersTest, SelectedResultsAndRadiationSwitches) {
  // The capture must exist before the read, or the warning checked below would not be in it.
  UnvTest::LogCapture log;
  UnvModel model;
  const std::string text =
      Dataset(3195, {"1", "results", "0 19 7", "1 2 3 4 5 14 16 8", "15 6 7 11 12 13 10 9",
                     "17 18 20", "0 0 0 0 0 0 0 1", "0.5", "free text"}) +
      Dataset(3089, {"1", "switch", "1 2 3 0 0 0 0 1", "1 1", "4 0", "group"});
  ASSERT_EQ(ReadText(text, model), 0);
  const CJEXSelectedResults& results = *model.selectedResults.begin();
  // Each number in the input equals the slot it belongs in, though the lines list them out of
  // order: the sixth value of "1 2 3 4 5 14 16 8" must arrive in slot 14, not 6. Slot 19 is filled
  // from the earlier line "0 19 7", whose last value goes to slot 0.
  for (int slot = 1; slot <= 20; ++slot) EXPECT_EQ(results.GetInteger(slot), slot) << slot;
  EXPECT_EQ(results.GetInteger(0), 7);
  EXPECT_EQ(results.GetText(), "free text");
  EXPECT_EQ(results.GetSelection(0).GetKind(), 0);
  EXPECT_NE(log.Text().find("Warning: selected result's selection is geometry based."),
            std::string::npos);
  const CJEXElementRadiationSwitch& sw = *model.elementRadiationSwitches.begin();
  EXPECT_EQ(sw.GetInteger(0), 3);
  EXPECT_EQ(sw.GetSelection(0).GetKind(), 11);
  EXPECT_EQ(sw.GetSelection(1).GetName(), "group");
}
