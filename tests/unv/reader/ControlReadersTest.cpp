// Solution-control and advanced options datasets.
#include <gtest/gtest.h>

#include "UnvTestSupport.h"

using namespace Brenn;
using UnvTest::Dataset;
using UnvTest::ReadText;

namespace {

// Builds small universal files in memory, reads them with ReadText into a UnvModel and checks the
// control records that come out. The records sit in maps keyed by study number: Study makes a
// dataset 3130, which opens the next study, and the controls after it go to that study, while
// controls with no study before them go to number 1. Several dataset numbers can feed one record,
// some updating it and some replacing it, so the order within a text matters. ReadText returns 0
// even when a dataset was left out, so the failure tests check leftOut and the log.
std::string Study(const std::string& name) {
  return Dataset(3130, {name, "1 0 0", "", "", "", "", "", ""});
}

}  // namespace

TEST(ControlReadersTest, VariantsUpdateOneRecordPerStudy) {
  UnvModel model;
  // The first two datasets come before any study and share record 1, which the study "first" then
  // also has as its number. The last two both follow "second", so the values starting at 21
  // overwrite those starting at 11 in record 2.
  const std::string text = Dataset(3111, {"x", "1 2 3 4 5", "s", "0.1 0.2 0.3 0.4 0.5", "s"}) +
                           Dataset(3177, {"x", "5 6 7 8 9 10", "s", "5 6 7 8 9", "s"}) +
                           Study("first") + Study("second") +
                           Dataset(3111, {"x", "11 12 13 14 15", "s", "1 2 3 4 5", "s"}) +
                           Dataset(3111, {"x", "21 22 23 24 25", "s", "1 2 3 4 5", "s"});
  ASSERT_EQ(ReadText(text, model), 0);
  ASSERT_EQ(model.steadyStates.size(), 2u);
  const CJEXSteadyState& first = model.steadyStates.at(1);
  EXPECT_EQ(first.GetInteger(3), 4);
  // The 10 is the last integer of dataset 3177, while the 4 above comes from 3111: the second
  // dataset adds to the record without clearing it.
  EXPECT_EQ(first.GetInteger(10), 10);
  EXPECT_EQ(first.GetDouble(4), 0.5);
  EXPECT_EQ(first.GetDouble(9), 9.0);
  EXPECT_EQ(model.steadyStates.at(2).GetInteger(0), 21);
}

TEST(ControlReadersTest, SolverAndRestartControls) {
  UnvModel model;
  const std::string text =
      Dataset(2702, {"x", "2 3", "1 1 1 1 1 1 1", "0 0 0 0 0 0 0", "0 0 0", "/restart  "}) +
      Dataset(2701, {"x", "3 7 0 8 9", "s"}) + Dataset(3174, {"x", "1 0 1 2", "s", "0 100"});
  ASSERT_EQ(ReadText(text, model), 0);
  const CJEXSolverControl& solver = model.solverControls.at(1);
  EXPECT_EQ(solver.GetInteger(0), 2);
  EXPECT_EQ(solver.GetInteger(6), 1);  // from the 2701 kind 3
  // One record gathers several datasets: the 8 is the fourth integer of 2701, and the 100 below is
  // the last number of 3174.
  EXPECT_EQ(solver.GetInteger(1), 8);
  EXPECT_EQ(solver.GetInteger(3), 0);
  EXPECT_EQ(solver.GetInteger(7), 1);
  EXPECT_EQ(solver.GetDouble(1), 100.0);
  const CJEXRestartControl& restart = model.restartControls.at(1);
  EXPECT_EQ(restart.GetInteger(18), 0);
  // The text does hold "/restart", but with these settings the reader does not keep it.
  EXPECT_EQ(restart.GetRestartDirectory(), "");
  EXPECT_EQ(restart.GetInteger(7), 1);
}

TEST(ControlReadersTest, InitialConditionsKeepOnlyTheChosenTexts) {
  UnvModel model;
  const std::string text = Dataset(3185, {"x", "2 0 2 0 0 0 1", "300 1 2 3 1e5", "290 0.5 0.01 0",
                                          "results", "tempf", "flow results  ", "x"});
  ASSERT_EQ(ReadText(text, model), 0);
  const CJEXInitialConditions& ic = model.initialConditions.at(1);
  EXPECT_EQ(ic.GetResultsDirectory(), "");
  EXPECT_EQ(ic.GetTempfFile(), "");
  // Of the three texts only this one is kept, and its trailing blanks are cut off.
  EXPECT_EQ(ic.GetFlowResultsDirectory(), "flow results");
  EXPECT_EQ(ic.GetDouble(5), 290.0);

  // Reads into the same model again, now with a 2703 after the 3185. The 2703 replaces the record
  // instead of updating it: the 290 in slot 5 goes back to 0 and the flow directory becomes empty.
  ASSERT_EQ(ReadText(text + Dataset(2703, {"x", "3 0 1 0 0 0 0", "1 2 3 4 5", "res", "t"}), model),
            0);
  const CJEXInitialConditions& later = model.initialConditions.at(1);
  EXPECT_EQ(later.GetDouble(5), 0.0);
  EXPECT_EQ(later.GetResultsDirectory(), "res");
  EXPECT_EQ(later.GetFlowResultsDirectory(), "");
}

TEST(ControlReadersTest, AmbientGravityAndHumidity) {
  struct Case {
    const char* vector;
    double fromZ, inPlane;
  } cases[] = {{"0 0", 180.0, 0.0}, {"1 1", 90.0, 45.0}};
  for (const Case& c : cases) {
    UnvModel model;
    // The third component of the gravity vector starts the next line of the dataset, so it is
    // chosen here to go with the first two. (0, 0, -9.81) points down the Z axis, 180 degrees from
    // +Z with no in-plane angle; (1, 1, 0) lies in the XY plane, 90 degrees from +Z and 45 degrees
    // from X.
    const std::string gz = std::string(c.vector) == "0 0" ? "-9.81" : "0";
    ASSERT_EQ(
        ReadText(Dataset(3157, {"x", "1 15 0 0 0 2 1 2", std::string("1e5 300 9.81 ") + c.vector,
                                gz + " 10 290 0.007 0.1"}),
                 model),
        0);
    const CJEXAmbientConditions& a = model.ambientConditions.at(1);
    // The angles are computed from the vector, hence the tolerance; the values below are copied
    // from the text and must match exactly.
    EXPECT_NEAR(a.GetDouble(4), c.fromZ, 1e-9);
    EXPECT_NEAR(a.GetDouble(5), c.inPlane, 1e-9);
    EXPECT_EQ(a.GetInteger(9), 5);
    // The 0.007 belongs in slot 9 alone; slot 8 must stay 0.
    EXPECT_EQ(a.GetDouble(9), 0.007);
    EXPECT_EQ(a.GetDouble(8), 0.0);
  }
}

TEST(ControlReadersTest, TransientStateModesAndTimeLists) {
  UnvModel model;
  const std::string text =
      Dataset(3121, {"x", "1 4 10 0 0 0 0", "1 0 0 2 0 0", "0 10 1 0 0.01", "1 0 0 0 1", "5 0 0",
                     "17", "3", "10", "5", "10"}) +
      Dataset(3178, {"x", "1 0 2 50 0 0 2 0", "s", "1 0 0 0 2", "s", "23", "1", "4"});
  ASSERT_EQ(ReadText(text, model), 0);
  const CJEXTransientState& t = model.transientStates.at(1);
  EXPECT_EQ(t.GetInteger(8), 2);
  EXPECT_EQ(t.GetDouble(9), 1.0);
  EXPECT_EQ(t.GetInteger(7), 3);
  EXPECT_EQ(t.GetInteger(9), 10);
  EXPECT_EQ(t.GetInteger(11), 1);
  EXPECT_EQ(t.GetInteger(13), 17);
  // After the 17 comes the count 3 and then the times 10, 5 and 10. The set sorts them and drops
  // the repeat, which leaves 5 and 10. The flow list of dataset 3178 works alike: 23, the count 1,
  // then the time 4.
  EXPECT_EQ(t.GetThermalOutputTimes(), (std::set<double>{5, 10}));
  EXPECT_EQ(t.GetInteger(21), 10);
  EXPECT_EQ(t.GetInteger(22), 23);
  EXPECT_EQ(t.GetFlowOutputTimes(), (std::set<double>{4}));
  EXPECT_EQ(t.GetDouble(5), 0.0);  // 3121 sets it from line 5
}

TEST(ControlReadersTest, ResultsRecoveryAndAdvancedOptions) {
  UnvModel model;
  const std::string text =
      Dataset(3131, {"x", "1 0 0 0 0 0 0 9", "1 0 0 0 0 0 0 0", "0 0 0 0 0"}) +
      Dataset(3133, {"x", "2", "ABCD", "7 2 3", "1.5", "first", "X", "1 5 0", "0.0", ""}) +
      Dataset(3171, {"x", "1", "NEW", "1 1 1", "1", std::string(100, 't')});
  ASSERT_EQ(ReadText(text, model), 0);
  EXPECT_EQ(model.resultsRecoveries.at(1).GetInteger(12), 1);
  const auto& parameters = model.advancedOptions.at(1).GetParameters();
  ASSERT_EQ(parameters.size(), 1u);  // the second dataset replaced the list
  // The text was written with 100 characters; the reader cuts it to 80.
  EXPECT_EQ(parameters[0].GetText().size(), 80u);

  // Reads the 3133 dataset alone, because in the model above its two parameters were replaced by
  // those of 3171.
  UnvModel first;
  ASSERT_EQ(
      ReadText(Dataset(3133, {"x", "2", "ABCD", "7 2 3", "1.5", "first", "X", "1 5 0", "0.0", ""}),
               first),
      0);
  const auto& p = first.advancedOptions.at(1).GetParameters();
  ASSERT_EQ(p.size(), 2u);
  // A parameter takes four lines: name, three integers, a real and a text. The name is cut to
  // three characters, so "ABCD" becomes "ABC".
  EXPECT_EQ(p[0].GetName(), "ABC");
  // The kind is the second integer less one: 2 gives 1 here, and 5 gives 4 for the parameter "X".
  EXPECT_EQ(p[0].GetKind(), 1);
  EXPECT_EQ(p[0].GetIntValue(), 3);
  EXPECT_EQ(p[0].GetText(), "first");
  EXPECT_EQ(p[1].GetName(), "X");
  EXPECT_EQ(p[1].GetKind(), 4);
}

// A control dataset that cannot be read is left out, named by its line; the
// study's record from an earlier dataset stays as it was.
TEST(ControlReadersTest, FailureLeavesOutTheDatasetAndKeepsTheStudysEarlierRecord) {
  UnvTest::LogCapture log;
  UnvModel model;
  const std::string text = Dataset(3179, {"x", "1 2 3", "0.1 0.2"}) +
                           "    -1\n3179\nx\n3 2 1\n0.1 0.2\nnot the delimiter\n";
  EXPECT_EQ(ReadText(text, model), 0);
  EXPECT_TRUE(model.leftOut);
  ASSERT_EQ(model.coupledOptions.size(), 1u);
  // The first dataset starts with 1 and the broken one with 3, so a 1 shows that the broken one
  // wrote nothing into the record.
  EXPECT_EQ(model.coupledOptions.at(1).GetInteger(0), 1);
  EXPECT_NE(log.Text().find("Warning: input:12: dataset 3179: Error reading coupled options; the "
                            "rest of dataset 3179, to the end of the file, is left out\n"),
            std::string::npos)
      << log.Text();
}

TEST(ControlReadersTest, AControlThatCannotBeReadIsLeftOut) {
  UnvTest::LogCapture log;
  UnvModel bad;
  // The second integer, 6, is the kind code that is refused here; the same place holds 5 in a
  // parameter that is accepted above.
  EXPECT_EQ(ReadText(Dataset(3133, {"x", "1", "ABC", "1 6 0", "0", "t"}), bad), 0);
  EXPECT_TRUE(bad.leftOut);
  EXPECT_TRUE(bad.advancedOptions.empty());
  EXPECT_NE(log.Text().find("dataset 3133: Error reading advanced options"), std::string::npos)
      << log.Text();
}

// A study dataset left out takes the control datasets after it with it, up to the
// next study, so that they never land in the study before it.
TEST(ControlReadersTest, ControlsOfAStudyLeftOutAreLeftOutWithIt) {
  UnvTest::LogCapture log;
  UnvModel model;
  const std::string steady = Dataset(3111, {"x", "1 2 3 4 5", "s", "0.1 0.2 0.3 0.4 0.5", "s"});
  const std::string text = Study("first") + steady +
                           Dataset(3130, {"broken", "1 x 0", "", "", "", "", "", ""}) + steady +
                           Study("third") + steady;
  ASSERT_EQ(ReadText(text, model), 0);
  EXPECT_TRUE(model.leftOut);
  ASSERT_EQ(model.studies.size(), 2u);
  // The three steady datasets hold the same values, so only the number of records, their keys and
  // the log tell which were read. The broken study uses up no number: "third" becomes study 2.
  EXPECT_EQ(model.steadyStates.size(), 2u);
  EXPECT_EQ(model.steadyStates.count(1), 1u);
  EXPECT_EQ(model.steadyStates.count(2), 1u);
  EXPECT_NE(log.Text().find("dataset 3111: the study it belongs to was left out; the rest of "
                            "dataset 3111"),
            std::string::npos)
      << log.Text();
}
