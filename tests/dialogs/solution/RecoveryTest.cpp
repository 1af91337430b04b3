/*
 * Drives the dialog events that recover results, recover reports and validate machines, and checks
 * what they leave behind. A test saves a simulation in the scratch directory, builds a dialog
 * table, sends a callback and then compares the request file, the arguments of the recorded
 * program and the messages shown. Programs are recorded and not run, and a test can make one
 * refuse to start. Commands and messages pile up in the host's recorder, so a test that sends a
 * second round of events clears it in between.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dialogs/solution/Recovery.h"
#include "dialogs/solution/SolutionDialogs.h"
#include "dialogs/solution/SolutionFixture.h"
#include "dialogs/solution/SolutionTypes.h"

namespace {

using standin::TableBuilder;

// The dialogs are built from the solution type's own option groups, so the expected texts below
// depend on the order and flags of those groups.
class RecoveryTest : public SolutionDialogTest {
 protected:
  // A "thermal_neutral" dialog with its results options (every other one set,
  // locations 2 but the one named unset) and the run directory option (unset
  // when negative).
  TableBuilder ThermalDialog(int runDirectoryOption, const std::string& unsetLocation = "") {
    TableBuilder dialog = Dialog("thermal_neutral");
    for (const BrennVorn::GroupUse& use : BrennVorn::FindSolutionType("thermal_neutral")->groups) {
      // A use may have no group, and its count and options could not be read then.
      if (use.group == nullptr) continue;
      for (std::size_t i = 0; i < use.group->count; ++i) {
        const BrennVorn::ResultsOption& option = use.group->options[i];
        if (!BrennVorn::IsIncluded(option, use.flags)) continue;
        // The index counts the options that were left out too, so the value follows the place in
        // the group and not in the dialog. Place 0 is set and place 1 is not, and each group
        // starts again at 0.
        dialog.Bool(option.name, i % 2 == 0);
        if (option.location == nullptr) continue;
        dialog.Int(option.location, 2);
        // Unset acts on the property added last, so it has to follow the location directly. The
        // comparison is by text, as one side is a std::string, and the empty default matches no
        // named location.
        if (option.location == unsetLocation) dialog.Unset();
      }
    }
    // This directory is not created, which makes it the missing location that option 3 points to.
    dialog.Text("Run Directory Location", directory_ + "/nowhere/");
    dialog.Int("Run Directory Options", runDirectoryOption);
    if (runDirectoryOption < 0) dialog.Unset();
    return dialog;
  }
  // The number of commands is checked with EXPECT because ASSERT cannot be used in a function that
  // returns a value. The empty result then keeps a test without a command from indexing into
  // nothing.
  std::vector<std::string> Arguments() {
    const auto commands = host_.Recorder().Commands();
    EXPECT_EQ(1u, commands.size());
    return commands.empty() ? std::vector<std::string>() : commands[0].arguments;
  }
};

TEST_F(RecoveryTest, ResultsRequestHoldsTheTypesOptionsWithTheirLocations) {
  Sim("my model.sim");
  // Option 2 stands for the directory of the simulation, so that is what -rd must carry. The
  // location left unset here still gets an entry in the request, with -777777 as its value.
  TableBuilder dialog = ThermalDialog(2, "Conductive Fluxes Results Location");
  EXPECT_EQ(0, Update(dialog, "SolutionResultsOptionsRefreshResults"));
  const std::string request = FileText(simDirectory_ + "ResultsRecoveryFile.xml");
  const std::string expectedStart =
      "<ResultsRecoveryFile version=\"6\" class=\"Thermal\">\n"
      "<ResultsOptions>\n"
      "   <Property name=\"Temperatures\">\n"
      "      <Value>1</Value>\n"
      "   </Property>\n"
      "   <Property name=\"Temperature Results Location\">\n"
      "      <Value>2</Value>\n"
      "   </Property>\n"
      "   <Property name=\"Min/Max Temperatures and Occurrence Times\">\n"
      "      <Value>0</Value>\n"
      "   </Property>\n"
      "   <Property name=\"Conductive Fluxes\">\n"
      "      <Value>1</Value>\n"
      "   </Property>\n"
      "   <Property name=\"Conductive Fluxes Results Location\">\n"
      "      <Value>-777777</Value>\n"
      "   </Property>\n";
  // Only the two ends of the request are compared in full; the options between them are left to
  // the searches further down.
  EXPECT_EQ(expectedStart, request.substr(0, expectedStart.size()));
  const std::string expectedEnd =
      "   <Property name=\"View factors Sums\">\n"
      "      <Value>1</Value>\n"
      "   </Property>\n"
      "</ResultsOptions>\n"
      "</ResultsRecoveryFile>\n";
  // The sizes are unsigned, so with a request shorter than the expected end the subtraction below
  // would wrap around to a huge offset.
  ASSERT_GE(request.size(), expectedEnd.size());
  EXPECT_EQ(expectedEnd, request.substr(request.size() - expectedEnd.size()));
  // No "Joule Data" (advanced only) nor any option of the advanced radiation set.
  EXPECT_EQ(std::string::npos, request.find("Joule Data"));
  EXPECT_EQ(std::string::npos, request.find("Radiances"));

  // Paths with blanks are single argv entries, never quoted.
  EXPECT_EQ(
      (std::vector<std::string>{"-rr", simDirectory_ + "ResultsRecoveryFile.xml", "-if",
                                simDirectory_ + "my_model-Solution_1.xml", "-rd", simDirectory_}),
      Arguments());
  EXPECT_TRUE(host_.Recorder().Commands()[0].background);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(RecoveryTest, RunDirectoryByOption) {
  Sim("plate.sim", "my work");
  // Options 0 and 1 look for these directories beside the simulation. Both exist here, so the loop
  // below is expected to end without a message.
  std::filesystem::create_directories(simDirectory_ + "plate-Solution_1");
  std::filesystem::create_directories(simDirectory_ + "Solution_1");
  struct Case {
    int option;
    std::string directory;
  };
  // Option 0 joins the names of simulation and solution, and option 1 takes the solution name
  // alone. The blank in "Solution 1" becomes an underscore in both, while the one in the folder
  // "my work" stays.
  for (const Case& c : {Case{0, simDirectory_ + "plate-Solution_1/"},
                        Case{1, simDirectory_ + "Solution_1/"}, Case{2, simDirectory_}}) {
    EXPECT_EQ(c.directory, BrennVorn::CheckRunDirectory(Master(), Table(ThermalDialog(c.option)),
                                                        "Solution 1", true))
        << c.option;
  }
  EXPECT_TRUE(Messages().empty());

  // A missing location: one warning, then the sim directory; without the
  // warning the location is passed as it is.
  EXPECT_EQ(simDirectory_,
            BrennVorn::CheckRunDirectory(Master(), Table(ThermalDialog(3)), "Solution 1", true));
  EXPECT_EQ(std::vector<std::string>{"Warning: Specified run directory not found will be ignored"},
            Messages());
  EXPECT_EQ(directory_ + "/nowhere/",
            BrennVorn::CheckRunDirectory(Master(), Table(ThermalDialog(3)), "Solution 1", false));
  // An unset option gives an empty directory and not the simulation's own, even though a location
  // is filled in.
  EXPECT_EQ("",
            BrennVorn::CheckRunDirectory(Master(), Table(ThermalDialog(-1)), "Solution 1", false));
}

TEST_F(RecoveryTest, ValidationPassesTheRunDirectoryUnchecked) {
  Sim("plate.sim");
  TableBuilder dialog = Dialog("advanced_thermal_neutral");
  // With the option unset the directory is empty, yet -rd and its empty value are both still
  // passed, so the program gets two arguments.
  dialog.Int("Run Directory Options", 0).Unset();
  EXPECT_EQ(0, Update(dialog, "SolutionDetailsValidateMachines"));
  EXPECT_EQ((std::vector<std::string>{"-rd", ""}), Arguments());
  // Only the file name is compared, because the path before it depends on where the kit lies.
  EXPECT_EQ("jexmachines",
            std::filesystem::path(host_.Recorder().Commands()[0].program).filename());
  EXPECT_TRUE(Messages().empty());

  host_.Recorder().Clear();
  // A program that does not start costs a warning only: the event still returns 0.
  runner_->Program("jexmachines").Refuse();
  EXPECT_EQ(0, Update(dialog, "SolutionDetailsValidateMachines"));
  EXPECT_EQ(std::vector<std::string>{"Warning: Machines could not be validated successfully"},
            Messages());
}

TEST_F(RecoveryTest, RefusalsShowTheirMessageAndStartNothing) {
  Sim("plate.sim");
  TableBuilder dialog = ThermalDialog(2);
  { std::ofstream bundle(simDirectory_ + "plate-Solution_1.bun"); }
  // The bundle of an earlier run blocks the recovery, so the event returns 1 and no program is
  // started.
  EXPECT_EQ(1, Update(dialog, "SolutionResultsOptionsRefreshResults"));
  EXPECT_EQ(
      std::vector<std::string>{
          "Error: Existing results must be deleted before new results can be recovered"},
      Messages());
  EXPECT_TRUE(host_.Recorder().Commands().empty());

  ::setenv("ZOPH_JEX_DIR", (directory_ + "/nokit").c_str(), 1);
  // With the bundle gone, the kit directory that does not exist is the only reason left to refuse.
  std::filesystem::remove(simDirectory_ + "plate-Solution_1.bun");
  host_.Recorder().Clear();
  EXPECT_EQ(1, Update(dialog, "SolutionResultsOptionsRefreshResults"));
  EXPECT_EQ(1, Update(dialog, "SolutionResultsOptionsRefreshReports"));
  // A missing program is shown as an error here as well, but validation returns 0 where the two
  // recoveries return 1.
  EXPECT_EQ(0, Update(Dialog("space_thermal_neutral"), "SolutionDetailsValidateMachines"));
  EXPECT_EQ((std::vector<std::string>{"Error: Unable to find executable to recover results",
                                      "Error: Unable to find executable to recover reports",
                                      "Error: Unable to find executable to validate machines"}),
            Messages());
  EXPECT_TRUE(host_.Recorder().Commands().empty());
}

TEST_F(RecoveryTest, UnsavedSimulationCannotRecover) {
  // The extension in capitals is the only difference from the simulations of the other tests, and
  // it is enough for both recoveries to be refused before a results request is written.
  Sim("plate.SIM");
  EXPECT_EQ(1, Update(ThermalDialog(2), "SolutionResultsOptionsRefreshResults"));
  EXPECT_EQ(1, Update(ThermalDialog(2), "SolutionResultsOptionsRefreshReports"));
  EXPECT_EQ((std::vector<std::string>{"Error: Unable to create file to recover results",
                                      "Error: Unable to create file to recover results"}),
            Messages());
  EXPECT_FALSE(std::filesystem::exists(simDirectory_ + "ResultsRecoveryFile.xml"));
}

TEST_F(RecoveryTest, ReportsRequestCarriesTheReportListOfTheActiveSolution) {
  Sim("plate.sim");
  {
    std::ofstream bundle(simDirectory_ + "plate-Solution_1.bun");  // does not block reports
  }
  TableBuilder dialog = ThermalDialog(2);
  EXPECT_EQ(0, Update(dialog, "SolutionResultsOptionsRefreshReports"));
  const std::string request = FileText(simDirectory_ + "ReportsRecoveryFile.xml");
  // Position 0 makes the search a test of how the request begins. The text stops inside the
  // ReportList tag, so whatever follows in that tag is left open.
  EXPECT_EQ(0u, request.find("<ReportsRecoveryFile version=\"6\" class=\"Thermal\">\n"
                             "<SimulationObjects>\n"
                             "  <ReportList"))
      << request;
  EXPECT_NE(std::string::npos, request.find("</SimulationObjects>\n</ReportsRecoveryFile>\n"));
  EXPECT_EQ(
      (std::vector<std::string>{"-re", simDirectory_ + "ReportsRecoveryFile.xml", "-if",
                                simDirectory_ + "plate-Solution_1.xml", "-rd", simDirectory_}),
      Arguments());
  // The host services stay installed for the dialog's later events.
  host_.Recorder().Clear();
  // The second event uses the same dialog and simulation, so the refused program is the only
  // change. It gives a warning and a result of 0, as with validation.
  runner_->Program("jexmonitor").Refuse();
  EXPECT_EQ(0, Update(dialog, "SolutionResultsOptionsRefreshReports"));
  EXPECT_EQ(std::vector<std::string>{"Warning: Reports could not be recovered successfully"},
            Messages());
}

// The rows show how the flags combine. The third alone gives "Flow", and together with the first
// the coupled class. The fourth turns the first two from "Thermal" into the axisymmetric class.
// With no flag set the result must be an empty string, because a null pointer would fail the
// comparison.
TEST(ReportsClass, FromTheReportFlags) {
  struct Case {
    BrennVorn::ReportFlags flags;
    const char* analysisClass;
  };
  for (const Case& c :
       {Case{{true, true, false, true}, "Axisymmetric Thermal"},
        Case{{true, false, true, false}, "Coupled Thermal-Flow"},
        Case{{true, true, false, false}, "Thermal"}, Case{{false, false, true, false}, "Flow"},
        Case{{false, false, false, false}, ""}}) {
    EXPECT_STREQ(c.analysisClass, BrennVorn::ReportsClass(c.flags));
  }
}

}  // namespace
