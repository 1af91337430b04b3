// The exported functions called in-process through the stand-in host: version,
// start and stop, the model-based frame with its clauses, the log display and
// the context event.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "brenn_api/access/getters/PropertyAccess.h"
#include "entry/plugin/ExportedFunctions.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/services/MessageList.h"
#include "tests/check/props/PropsFixture.h"
#include "tests/check/setup/CheckFixture.h"
#include "tests/entry/EntryFixture.h"

namespace BrennVorn {
namespace {

using Lines = std::vector<std::string>;

// The version is reported whatever number the host passes, while compatibility needs the exact
// 75007: the number just below it, 75006, gives 0 just as 0 itself does.
TEST(ModuleVersionTest, ReportsItsVersionAndWhetherTheHostsMatches) {
  struct Case {
    int host;
    int compatible;
  };
  for (const Case& c : {Case{75006, 0}, Case{75007, 1}, Case{0, 0}}) {
    // Both outputs start at -1, which no case expects, so an output that is left unwritten fails
    // the checks.
    int version = -1;
    int compatible = -1;
    ModuleVersion(c.host, &version, &compatible);
    EXPECT_EQ(75007, version);
    EXPECT_EQ(c.compatible, compatible) << c.host;
  }
  ModuleVersion(75007, nullptr, nullptr);  // nowhere to write: nothing happens
}

// The log is opened after Initialize and asserted open, so finding it closed afterwards can be put
// down to Shutdown.
TEST(StartStopTest, ShutdownClosesTheLogFile) {
  const std::string path = ::testing::TempDir() + "entry_shutdown.log";
  EXPECT_EQ(0, Initialize());
  ASSERT_TRUE(Brenn::OpenLogFile(path));
  EXPECT_EQ(0, Shutdown());
  EXPECT_FALSE(Brenn::LogFile().IsOpen());
  std::remove(path.c_str());
}

// --- ModelCheck: the result from the counts ---

class ModelCheckTest : public check_test::CheckTest {
 protected:
  // A mesh with a conducting material, so that only what a test adds is found.
  void MeshedThermal() {
    Thermal();
    auto material = Material(1, "Steel");
    material.MaterialProperty("ThermalConductivity", 45.0);
    SolidMesh(material);
  }
  // Sets the counters to the caller's starting values and leaves the final counts in warnings_ and
  // errors_, so a test reads them only after the call. The result is 0 when both counts are zero,
  // 1 with warnings alone and 2 as soon as there is an error.
  int Check(int startWarnings = 0, int startErrors = 0) {
    warnings_ = startWarnings;
    errors_ = startErrors;
    return ModelCheck(Master(), 2, 0, &warnings_, &errors_);
  }
};

TEST_F(ModelCheckTest, ResultFollowsTheCounts) {
  // No load: one warning.
  MeshedThermal();
  EXPECT_EQ(1, Check());
  EXPECT_EQ(1, warnings_);
  EXPECT_EQ(0, errors_);
  // Counts go on from the caller's values.
  EXPECT_EQ(2, Check(0, 4));
  // The 4 errors passed in stay 4, since this model adds none, yet they alone raise the result
  // from 1 to 2.
  EXPECT_EQ(4, errors_);
  EXPECT_EQ(1, warnings_);
}

TEST_F(ModelCheckTest, CleanModelGivesZeroAndErrorsWinOverWarnings) {
  MeshedThermal();
  // The temperature load removes the one warning that the same mesh gives in the test above, which
  // leaves nothing to count.
  Solution()
      .Lbc(Trel::Caeapi::kLoads, "Hot", "Temperature")
      .TypeName("Temperature")
      .Int("Option", 1)
      .Text("Temperature File", "hot.dat")
      .Distribution({})
      .At(0, 1, 0, {});
  // The result is kept and compared last, so that a failure first shows the counts together with
  // the listing that explains them.
  const int clean = Check();
  EXPECT_EQ(0, warnings_) << ::testing::PrintToString(Listing());
  EXPECT_EQ(0, errors_) << ::testing::PrintToString(Listing());
  EXPECT_EQ(0, clean);
  // The model adds nothing, but the 2 warnings handed in still give 1: the result comes from the
  // running totals, not from what this call found.
  EXPECT_EQ(1, Check(2, 0));
}

TEST_F(ModelCheckTest, AMissingPropertyIsAnErrorNamingThePropertyAndTheObject) {
  // A heat load without its "Control Heater" setting is a fault of the model,
  // reported as an error; the check goes on.
  MeshedThermal();
  Solution().Lbc(Trel::Caeapi::kLoads, "Flux", "Heat Load").TypeName("Heat Load");
  EXPECT_EQ(2, Check()) << ::testing::PrintToString(Listing());
  // Two errors are counted although only one text is looked for below; a change that adds or drops
  // an error for this load shows up here.
  EXPECT_EQ(2, errors_) << ::testing::PrintToString(Listing());
  EXPECT_TRUE(Listed("Unknown Property \"Control Heater\" of Heat Load \"Flux\""))
      << ::testing::PrintToString(Listing());
  EXPECT_FALSE(Listed("Could not complete load and constraint model setup check operation"));
}

TEST_F(ModelCheckTest, EmptyModelHasAnErrorAndNullCountersAreAllowed) {
  // Thermal() is called without the mesh and material that MeshedThermal adds, which costs one
  // error on top of the one warning.
  Thermal();
  EXPECT_EQ(2, Check());
  EXPECT_EQ(1, warnings_);
  EXPECT_EQ(1, errors_);
  // The result is still 2 with no counters to write to, so it does not depend on the caller
  // wanting the counts.
  EXPECT_EQ(2, ModelCheck(Master(), 2, 0, nullptr, nullptr));
}

// --- The model-based frame ---

class FrameTest : public entry_test::EntryTest {
 protected:
  // Two unit cubes side by side, elements 1 and 2, of a material with density 1.
  void TwoCubes() {
    auto fem = host_.Build().Fem("/w/cubes.fem");
    auto nodes = fem.Nodes();
    int id = 1;
    // The innermost loop is z, then y, then x, so ids rise by 1 along z, by 2 along y and by 4
    // along x. The point (1, 1, 0) is the seventh node made: 1 + 4 + 2 = 7. The element lists
    // below depend on this nesting.
    for (double x : {0.0, 1.0, 2.0})
      for (double y : {0.0, 1.0})
        for (double z : {0.0, 1.0}) nodes.Node(id++, x, y, z);
    auto material = fem.Material(1, "Steel", "IsotropicMaterial")
                        .Double("MassDensity", 1.0)
                        .Double("SpecificHeat", 1.0);
    // Each element lists the four corners at z = 0 in a ring, then the same four at z = 1. Element
    // 1 starts 1, 5, 7, 3, which is (0,0), (1,0), (1,1), (0,1) in x and y. Nodes 5 to 8, the face
    // at x = 1, belong to both cubes.
    auto mesh = fem.MeshCollector("Solid(1)", "Solid").ElementCollector("cubes", "HEXA8");
    // Node n of (x, y, z) is 1 + 4 x + 2 y + z.
    mesh.Element(1, {1, 5, 7, 3, 2, 6, 8, 4}).Element(2, {5, 9, 11, 7, 6, 10, 12, 8});
    mesh.MaterialRef("material", material);
    fem.Solver("VORN THERMAL / FLOW").Analysis("Thermal");
  }
  standin::TableBuilder ResultTable() { return props_test::ResultObject(host_); }
  double Volume(standin::TableBuilder& result) {
    // The -1.0 is a fallback that no test expects as a volume, so a table without the entry does
    // not pass for a computed one.
    return PropertyAccess(host_.Table(result.Key())).GetD("Volume", -1.0);
  }
};

TEST_F(FrameTest, CalculatePropsRestrictsTheModelToTheSubsetItAsksFor) {
  TwoCubes();
  struct Case {
    int subset;
    std::vector<int> list;
    double volume;
  };
  // Each cube has volume 1. Subset 2 follows its list, so {2} gives 1.0 and {2, 1} gives 2.0,
  // while subset 3 gives 2.0 although its list names one element: the list has no effect there.
  for (const Case& c : {Case{2, {2}, 1.0}, Case{2, {2, 1}, 2.0}, Case{3, {2}, 2.0}}) {
    auto result = ResultTable();
    result.Int("Subset", c.subset).IntArray("Subset Element List", c.list);
    EXPECT_EQ(0, CalculateProps(Master(), host_.Table(result.Key())));
    EXPECT_DOUBLE_EQ(c.volume, Volume(result)) << c.subset << " " << c.list.size();
  }
  // A table without the subset entries means the whole model. It is asked last, so it also shows
  // that the restrictions of the earlier calls have not stuck to the model.
  auto whole = ResultTable();
  EXPECT_EQ(0, CalculateProps(Master(), host_.Table(whole.Key())));
  EXPECT_DOUBLE_EQ(2.0, Volume(whole));
}

TEST_F(FrameTest, LibraryExceptionBecomesBoxLogLinesAndTheFailureResult) {
  TwoCubes();
  // A null table under a valid master raises the exception inside the frame. The box gets only the
  // general sentence, and the text of the exception itself goes to the log.
  EXPECT_EQ(1, CalculateProps(Master(), nullptr));
  const auto messages = host_.Recorder().Messages();
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ("Vorn Thermal/Flow property calculations", messages[0].title);
  EXPECT_EQ("Error during Vorn Thermal/Flow property calculations", messages[0].text);
  EXPECT_EQ("Exception during Vorn Thermal/Flow property calculations: Null property table\n",
            host_.Recorder().LogText());
}

TEST_F(FrameTest, WithoutMasterTheFunctionsFailQuietly) {
  int warnings = 0;
  int errors = 0;
  const int labels[] = {1};
  double values[6] = {};
  // The results differ by function: -1 here, 1 for the property and element queries, and 0 for
  // Solve and ChangeContext. A 0 from those two is therefore no proof that anything was done.
  EXPECT_EQ(-1, ModelCheck(nullptr, 2, 0, &warnings, &errors));
  EXPECT_EQ(1, CalculateProps(nullptr, nullptr));
  EXPECT_EQ(1, QueryElements(nullptr, 2, 1, labels, values));
  EXPECT_EQ(0, Solve(nullptr, nullptr, nullptr));
  EXPECT_EQ(0, ChangeContext(nullptr, "event"));
}

TEST_F(FrameTest, QueryElementsRejectsInvalidInputWithoutTouchingTheModel) {
  TwoCubes();
  const int labels[] = {1};
  double values[6] = {};
  struct Case {
    int count;
    const int* labels;
    double* values;
  };
  // Each case spoils one argument and keeps the other two valid, so every check is seen on its
  // own; zero and negative counts are both refused.
  for (const Case& c : {Case{0, labels, values}, Case{1, nullptr, values}, Case{1, labels, nullptr},
                        Case{-3, labels, values}}) {
    // The log is compared whole and the messages are counted, so what the case before left must go
    // first.
    host_.Recorder().Clear();
    host_.Recorder().TraceCalls(true);
    EXPECT_EQ(-1, QueryElements(Master(), 2, c.count, c.labels, c.values));
    EXPECT_EQ("Invalid input during Vorn Thermal/Flow model information\n",
              host_.Recorder().LogText());
    ASSERT_EQ(1u, host_.Recorder().Messages().size());
    EXPECT_EQ("Vorn Thermal/Flow model information", host_.Recorder().Messages()[0].title);
    // Tracing was switched on before the call, so an empty list means that the arguments are
    // refused before the work part is asked for.
    EXPECT_TRUE(host_.Recorder().Calls("WorkFem").empty());
    host_.Recorder().TraceCalls(false);
  }
}

TEST_F(FrameTest, QueryElementsAnswersForTheLabelsAndFailsForAnUnknownOne) {
  TwoCubes();
  const int labels[] = {2, 1};
  // With 2 as the second argument each label takes one value, so two labels need two places. With
  // 0, further down, each label takes six, hence the array of 12.
  double values[2] = {-1, -1};
  EXPECT_EQ(0, QueryElements(Master(), 2, 2, labels, values));
  EXPECT_EQ(0.0, values[0]);
  EXPECT_EQ(0.0, values[1]);

  // The values of the label before the unknown one stay; the log names the
  // element that failed.
  const int unknown[] = {1, 99};
  double more[12];
  std::fill(std::begin(more), std::end(more), -1.0);
  EXPECT_EQ(1, QueryElements(Master(), 0, 2, unknown, more));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(0.0, more[i]) << i;  // a solid: six zeros
  // Label 1 filled places 0 to 5; the values of label 99 would have started at 6, which still
  // holds its -1.
  EXPECT_EQ(-1.0, more[6]);
  // Comparing with position 0 demands that the log starts with this text, not just that it holds
  // it somewhere.
  EXPECT_EQ(0u, host_.Recorder().LogText().find(
                    "Exception during Vorn Thermal/Flow model information: "));
  EXPECT_NE(std::string::npos, host_.Recorder().LogText().find("of element 99"));
  EXPECT_EQ('\n', host_.Recorder().LogText().back());
  ASSERT_EQ(1u, host_.Recorder().Messages().size());
  EXPECT_EQ("Error during Vorn Thermal/Flow model information",
            host_.Recorder().Messages()[0].text);
}

// --- ShowLog and ChangeContext ---

class ShowLogTest : public entry_test::EntryTest {
 protected:
  void SetUp() override {
    // One directory per test: ctest runs the tests of this fixture side by side.
    directory_ = ::testing::TempDir() + "entry_showlog_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // A log left by a run that was broken off is removed first. A directory left behind does not
    // matter, since mkdir then fails and its result is ignored.
    std::remove((directory_ + "/scxjex.log").c_str());
    ::mkdir(directory_.c_str(), 0755);
    // The unnamed stream closes at the end of this statement, so the file is complete before a
    // test has ShowLog read it.
    std::ofstream(directory_ + "/scxjex.log") << "first\nsecond\n";
  }
  void TearDown() override {
    std::remove((directory_ + "/scxjex.log").c_str());
    ::rmdir(directory_.c_str());
    // The message list is shared through Get(), so lines added by one test would otherwise be
    // listed in the next one of the same process.
    MessageList::Get().Clear();
    EntryTest::TearDown();
  }
  std::string directory_;
};

TEST_F(ShowLogTest, KindOneListsTheSolverLogOfTheDirectory) {
  // A null name selects scxjex.log in the directory. A given name gets the ending added, so
  // "other" is looked for as other.log.
  EXPECT_EQ(0, ShowLog(Master(), directory_.c_str(), nullptr, 1));
  EXPECT_EQ((Lines{"\n", "first", "second"}), host_.Recorder().Listing());
  host_.Recorder().Clear();
  EXPECT_EQ(-1, ShowLog(Master(), directory_.c_str(), "other", 1));
  EXPECT_EQ(Lines{"Error opening file " + directory_ + "/other.log"}, host_.Recorder().Listing());
}

TEST_F(ShowLogTest, KindTwoListsTheInputFileMessagesOnlyWhenThereAreAny) {
  // The heading is looked up in the host's translations, so the listing below begins with
  // "Eingabe". With an empty message list not even the heading is written.
  host_.Build().Services().Translate("Vorn Thermal/Flow Writing Solver Input File", "Eingabe");
  EXPECT_EQ(0, ShowLog(Master(), nullptr, nullptr, 2));
  EXPECT_TRUE(host_.Recorder().Listing().empty());
  MessageList::Get().Add("skipped one");
  MessageList::Get().Add("skipped two");
  EXPECT_EQ(0, ShowLog(Master(), nullptr, nullptr, 2));
  EXPECT_EQ((Lines{"Eingabe", "", "skipped one", "skipped two"}), host_.Recorder().Listing());
}

TEST_F(ShowLogTest, KindsThreeAndFourListTheCommandsLogFile) {
  // No "logfile" attribute is set yet, so the path is empty and the error text ends right after
  // "file ".
  EXPECT_EQ(-1, ShowLog(Master(), nullptr, nullptr, 3));
  EXPECT_EQ(Lines{"Error opening file "}, host_.Recorder().Listing());
  host_.Recorder().Clear();
  host_.Inject().Attr("logfile", directory_ + "/scxjex.log");
  EXPECT_EQ(0, ShowLog(Master(), nullptr, nullptr, 4));
  EXPECT_EQ((Lines{"\n", "first", "second"}), host_.Recorder().Listing());
  host_.Recorder().Clear();
  // An unknown kind returns 0 and records nothing, even though the directory holds a log that kind
  // 1 would list.
  EXPECT_EQ(0, ShowLog(Master(), directory_.c_str(), nullptr, 5));
  EXPECT_TRUE(host_.Recorder().Events().empty());
}

TEST_F(ShowLogTest, ChangeContextLogsTheEvent) {
  EXPECT_EQ(0, ChangeContext(Master(), "solution activated"));
  // A null event is still logged, with "(null)" in its place, and gives 0 like any other.
  EXPECT_EQ(0, ChangeContext(Master(), nullptr));
  EXPECT_EQ("JEX: ChangeContext: solution activated\nJEX: ChangeContext: (null)\n",
            host_.Recorder().LogText());
}

}  // namespace
}  // namespace BrennVorn
