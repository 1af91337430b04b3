// The record frame of the solver's entity datasets and its first kinds.
#include <gtest/gtest.h>

#include "UnvTestSupport.h"
#include "unv/reader/UnvEntityReaders.h"

using namespace Brenn;
using UnvTest::Body;
using UnvTest::Dataset;
using UnvTest::ReadText;

// Checks how the entity readers split a dataset into records and how the first kinds fill their
// slots. Some tests call a reader directly with a Body, the dataset number and a set to fill;
// others go through ReadText, which picks the reader from the number in the text. Called directly,
// a reader returns 0 at the closing delimiter and 1 for a number that is not its own. The records
// are kept in sets keyed by id, so a repeated id leaves the first record in place.
TEST(EntityReadersTest, FrameEndsAtDelimiterKeepsFirstIdAndRejectsForeignNumbers) {
  std::set<CJEXInitialTemperature> records;
  auto empty = Body({});
  EXPECT_EQ(ReadUnvInitialTemperature(empty, records, 3006), 0);
  auto body = Body({"4", "  first  ", "1 7", "300", "2", "10 11", "4", "second", "0", "20"});
  EXPECT_EQ(ReadUnvInitialTemperature(body, records, 3006), 0);
  // Both records have the id 4. The second is still read to its end, so that the delimiter is
  // reached, but it is not stored.
  ASSERT_EQ(records.size(), 1u);
  const CJEXInitialTemperature& r = *records.begin();
  // Only trailing blanks are cut from a name; the leading ones stay.
  EXPECT_EQ(r.GetName(), "  first");
  EXPECT_EQ(r.GetType(), 6);
  EXPECT_EQ(r.GetInteger(0), 7);
  EXPECT_EQ(r.GetDouble(0), 300.0);
  EXPECT_EQ(r.GetSelection(0).GetKind(), 3);
  EXPECT_EQ(r.GetSelection(0).GetIds(3), (std::vector<int>{10, 11}));
  auto foreign = Body({"1", "x"});
  EXPECT_EQ(ReadUnvInitialTemperature(foreign, records, 3007), 1);

  // A record cut off by the end of the file is left out and named; earlier
  // records stay.
  UnvTest::LogCapture log;
  UnvModel model;
  // Record 1 is complete with "0" and "1". Record 2 stops after its "0", with its value missing,
  // and there is no closing delimiter either.
  EXPECT_EQ(ReadText("    -1\n3006\n1\nn\n0\n1\n2\nm\n0\n", model), 0);
  EXPECT_NE(log.Text().find("dataset 3006: Error reading initial temperature; the file ends "
                            "inside dataset 3006\n"),
            std::string::npos)
      << log.Text();
  EXPECT_TRUE(model.leftOut);
  EXPECT_EQ(model.initialTemperatures.size(), 1u);
}

TEST(EntityReadersTest, TabularDataSortsPointsAndMapsCodes) {
  UnvModel model;
  const std::string text = Dataset(3183, {"1", "table", "0 3 18 5 2 0 0", "0 10", "f(t)  ", "6 2",
                                          "3 30", "1 10", "3 30"}) +
                           Dataset(3048, {"2", "t2", "0 3 18 5 2 0 0", "0 10", "", "0 1"});
  ASSERT_EQ(ReadText(text, model), 0);
  const CJEXTabularData& t = *model.tabularData.begin();
  EXPECT_EQ(t.GetInteger(0), 1);
  EXPECT_EQ(t.GetInteger(3), 3);
  // The same 18 in the third place becomes 8 in dataset 3183 but stays 18 in 3048, as checked
  // below: the mapping depends on the dataset number.
  EXPECT_EQ(t.GetInteger(4), 8);
  EXPECT_EQ(t.GetInteger(1), 5);
  EXPECT_EQ(t.GetInteger(2), 2);
  EXPECT_EQ(t.GetFunction(), "f(t)");
  // "6 2" means six numbers, two to a point, so three points follow; sorting and dropping the
  // repeated "3 30" leaves two.
  EXPECT_EQ(t.GetPoints(), (std::set<CJEXTabularData::Point>{{1, 10}, {3, 30}}));
  EXPECT_EQ(std::next(model.tabularData.begin())->GetInteger(4), 18);

  UnvModel zero;
  // "4 0" gives points of zero size and the table is refused, while the "0 1" of the second table
  // above is a valid table without points.
  EXPECT_EQ(ReadText(Dataset(3048, {"1", "t", "0 3 18 5 2 0 0", "0 1", "", "4 0"}), zero), 0);
  EXPECT_TRUE(zero.leftOut);
  EXPECT_TRUE(zero.tabularData.empty());
}

TEST(EntityReadersTest, ThermalBoundaryConditionGenerations) {
  // Each case gives the lines after id and name, then the expected kind, selection kind and first
  // three reals. In dataset 3155 the two reals "5 6" go to slots 0 and 2, so d1 is 0. Dataset 3184
  // appears with and without the native flag: only with it are there selection lines to read.
  struct Case {
    int dataset;
    bool native;
    std::vector<std::string> lines;
    int kind;
    int selectionKind;
    double d0, d1, d2;
  } cases[] = {
      {2704, false, {"1 3 0 1 5 6 1 0", "0", "1.5 0.5 300", "1", "7"}, 3, 3, 1.5, 0.5, 300},
      {2704, false, {"1 3 0 1 5 6 1 0", "1", "1 0 0", "3 2", "1 2 3 4 5 6"}, 3, 12, 1, 0, 0},
      {3056, false, {"4 9 0 1 0 0 1 0", "1 2 3", "grp"}, 10, 6, 1, 2, 3},
      {3155, false, {"2 4 0 0 0 0 0 0", "5 6", "1", "8"}, 1, 3, 5, 0, 6},
      {3155, false, {"9 4 0 0 0 1 0 1", "5 6"}, 2, 0, 5, 0, 6},
      {3184,
       true,
       {"5 1 1 0 0 0 0 0", "0 0 0 1 0 0 0 1", "1 2 3", "1 1", "1", "1 2", "1", "3 4"},
       5,
       11,
       1,
       2,
       3},
      {3184, false, {"5 1 1 0 0 0 0 0", "0 0 0 1 0 0 0 1", "1 2 3"}, 5, 0, 1, 2, 3},
      {3192,
       false,
       {"5 1 1 0 0 0 0 0", "0 0 0 1 0 0 0 0", "1 2 3", "1 2", "9 1 9 2"},
       5,
       12,
       1,
       2,
       3},
  };
  for (const Case& c : cases) {
    std::string text = "    -1\n" + std::to_string(c.dataset) + "\n1\nbc\n";
    for (const auto& line : c.lines) text += line + "\n";
    text += "    -1\n";
    std::istringstream in(text);
    std::set<CJEXThermalBc> records;
    std::string skip;
    // The reader expects the stream at the first record, so the delimiter and the dataset number
    // are skipped here.
    std::getline(in, skip);
    std::getline(in, skip);
    ASSERT_EQ(ReadUnvThermalBcs(in, records, c.dataset, c.native), 0) << c.dataset << c.lines[0];
    const CJEXThermalBc& r = *records.begin();
    EXPECT_EQ(r.GetInteger(0), c.kind) << c.dataset << " " << c.lines[0];
    EXPECT_EQ(r.GetSelection(0).GetKind(), c.selectionKind) << c.dataset << " " << c.lines[0];
    EXPECT_EQ(r.GetDouble(0), c.d0);
    EXPECT_EQ(r.GetDouble(1), c.d1);
    EXPECT_EQ(r.GetDouble(2), c.d2);
  }
}

TEST(EntityReadersTest, ThermalBoundaryConditionReferences) {
  std::set<CJEXThermalBc> records;
  auto in = Body({"3", "t", "1 1 0 2 0 0 2 0", "0", "1 1 1", "1", "5", "11", "12"});
  ASSERT_EQ(ReadUnvThermalBcs(in, records, 2704, false), 0);
  EXPECT_EQ(records.begin()->GetReference(0), 11);
  EXPECT_EQ(records.begin()->GetReference(1), 12);
}

TEST(EntityReadersTest, FreeConvectionForms) {
  UnvModel model;
  const std::string text =
      Dataset(3051, {"1", "plate", "4 1 1 0 0 9", "2.5 1.5 0.5", "1", "3"}) +
      Dataset(2710, {"2", "gap", "8 1 1 1 2 0 0 0", "x", "y", "12 3 5", "1 2 3 4 5", "6 7 8 9",
                     "10 11 12 13", "14 15 16", "0 0 1", "1", "3", "1", "4"}) +
      Dataset(2710, {"3", "form13", "13 1 2 3 2 0 0 0", "x", "y", "7 4 0", "1 2 3 4 5", "6 7 8 9",
                     "10 11 12 13", "14 15 16", "0 0 1", "5", "6"});
  ASSERT_EQ(ReadText(text, model), 0);
  ASSERT_EQ(model.freeConvections.size(), 3u);
  auto it = model.freeConvections.begin();
  EXPECT_EQ(it->GetInteger(0), 13);
  EXPECT_EQ(it->GetInteger(4), 3);
  EXPECT_EQ(it->GetInteger(3), 1);
  EXPECT_EQ(it->GetDouble(3), 2.5);
  // The 2.5 occurs once in the text but is expected in both slot 3 and slot 0.
  EXPECT_EQ(it->GetDouble(0), 2.5);
  EXPECT_EQ(it->GetReference(0), 9);
  EXPECT_EQ(it->GetSelection(1).GetKind(), 0);
  ++it;
  EXPECT_EQ(it->GetDouble(3), 0.0);
  // In the 2710 form the first real of "12 3 5" goes to slot 4 and the second to slot 2; slots 0
  // and 3 stay 0.
  EXPECT_EQ(it->GetDouble(4), 12.0);
  EXPECT_EQ(it->GetDouble(0), 0.0);  // integer 4 is 12
  EXPECT_EQ(it->GetDouble(2), 3.0);
  EXPECT_EQ(it->GetInteger(3), 2);
  EXPECT_EQ(it->GetSelection(1).GetIds(3), std::vector<int>{4});
  ++it;
  // For this option the value comes from the line "14 15 16", not from "7 4 0": 15 goes to slot 2
  // and 16 to slot 0.
  EXPECT_EQ(it->GetDouble(2), 15.0);  // u2 for option 4
  EXPECT_EQ(it->GetDouble(0), 16.0);
  EXPECT_EQ(it->GetSelection(0).GetKind(), 5);
  EXPECT_EQ(it->GetSelection(1).GetKind(), 6);
  // Slot 5 + 2 is the third number of "0 0 1", a line whose numbers start at slot 5.
  EXPECT_EQ(it->GetDouble(5 + 2), 1.0);
}

TEST(EntityReadersTest, ForcedConvectionCorrelationThirteenDropsTheReference) {
  UnvModel model;
  const std::string text =
      Dataset(3138, {"1", "f", "1 1 0 1 13", "0 1", "25", "x", "1", "5", "1 1", "4 2", "77",
                     "2", "g", "1 1 1 0 14", "0 0", "25", "x", "1", "5", "1",   "6"});
  ASSERT_EQ(ReadText(text, model), 0);
  auto it = model.forcedConvections.begin();
  EXPECT_EQ(it->GetInteger(2), 1);
  EXPECT_EQ(it->GetInteger(1), 0);
  // The text does hold a 77 for the reference. The reader drops the value but must still consume
  // its line, or the 77 would be taken for the id of the next record.
  EXPECT_EQ(it->GetReference(0), 0);
  EXPECT_EQ(it->GetSelection(1).GetKind(), 11);  // a1 = 1: code 5, pairs of the first form
  EXPECT_EQ(it->GetSelection(1).GetList(11), (IdPairList{{4, 2}}));
  ++it;
  // The text of this record has no 13, so this is a mapped code and not a copied field.
  EXPECT_EQ(it->GetInteger(2), 13);
  EXPECT_EQ(it->GetSelection(1).GetIds(3), std::vector<int>{6});
}
