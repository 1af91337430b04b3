// The dialogs as the host reaches them: vornhost dialog create, update, apply
// and close on fixture states and on tables built with --set, one process per
// run file so that the services a create installs serve the later events.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "host/driver/VornhostRunner.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::CleanEnvironment;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

// BRENN_TEST_DATA has to come from the build as a string. The solution and zone tests pass this
// path with --state; the other tests give no state and work from --set values alone.
const std::string kSolutionState = std::string(BRENN_TEST_DATA) + "/host/dialogs/solution.xml";

// Each test gets its own fixture object and so its own scratch_, which keeps the files one test
// writes out of reach of the next. Within a test, successive runs share that directory. A test
// takes Run for a single command and RunLines when a later dialog event depends on an earlier one
// in the same process.
class DialogCommandTest : public ::testing::Test {
 protected:
  Outcome Run(std::vector<std::string> arguments) {
    return scratch_.Run(arguments, CleanEnvironment({}));
  }
  // Runs the lines as one run file.
  Outcome RunLines(const std::vector<std::string>& lines, std::vector<std::string> global = {}) {
    // Opening the file truncates it, so a second RunLines in the same test replaces the first
    // script instead of adding to it.
    std::ofstream file(scratch_.File("dialog.txt"));
    for (const std::string& line : lines) file << line << "\n";
    // The child process reads this file, so the buffered lines must reach the disk before Run
    // starts it.
    file.close();
    // Options in global go ahead of the run command word, as in "--state X run dialog.txt". The
    // vector is taken by value, so appending here leaves the caller's list alone.
    global.insert(global.end(), {"run", scratch_.File("dialog.txt")});
    return Run(global);
  }

  ScratchDirectory scratch_;
};

// The near misses matter here: "Inlet " with a trailing space and "inlet" in lower case are
// expected to count as unknown, so type names are matched exactly, without trimming or case
// folding.
TEST_F(DialogCommandTest, UnknownTypesAnswerZeroForEveryEvent) {
  const Outcome outcome = RunLines(
      {"dialog create --type \"Inlet \"", "dialog update --type inlet --callback X",
       "dialog apply --type Nothing --instance \"Object 1\"", "dialog close --type Nothing"});
  EXPECT_EQ(0, outcome.status) << outcome.err;
  EXPECT_EQ(4u, [&] {
    std::size_t count = 0;
    // Resuming one character past the last match finds the next one, and npos ends the loop. Four
    // commands must give four matches, so a command that answered anything else lowers the count.
    for (std::size_t at = outcome.out.find("result: 0"); at != std::string::npos;
         at = outcome.out.find("result: 0", at + 1)) {
      ++count;
    }
    return count;
  }());
  EXPECT_THAT(outcome.err, HasSubstr("[log] DialogApply for iname=Object 1\n"
                                     "[log] Leaving DLL DialogApply (success)\n"));
  EXPECT_THAT(outcome.err, Not(HasSubstr("[box]")));
}

// Both diameters start unset with a stored 0, and 0 is not greater than 0, so the plug-in refuses
// the apply and the job ends with status 1.
TEST_F(DialogCommandTest, RefusedApplyShowsTheMessageAndKeepsTheValues) {
  const Outcome outcome =
      RunLines({"dialog create --type \"Duct Head Loss\" --set Type=int:5 --set \"Smaller "
                "Diameter=double:unset\" "
                "--set \"Larger Diameter=double:unset\" --set \"Head Loss Coefficient=double:3\"",
                "dialog apply --type \"Duct Head Loss\" --instance \"Duct 1\""});
  EXPECT_EQ(1, outcome.status) << outcome.err;
  EXPECT_THAT(outcome.err, HasSubstr("[log] DialogApply for iname=Duct 1\n"
                                     "[box] Error: Larger diameter must be greater than smaller.\n"
                                     "[log] Leaving DLL DialogApply (problem)\n"));
  // The two diameters must still read "unset" after the refusal, not turn into a plain 0. Cone
  // Angle is not among the --set options, so its row shows a property the dialog brings itself.
  const std::string table =
      "\"Type\" int = 5\n"
      "\"Smaller Diameter\" double unset [0 0 0 0 0 0 0] = 0\n"
      "\"Larger Diameter\" double unset [0 0 0 0 0 0 0] = 0\n"
      "\"Cone Angle\" double [0 0 0 0 0 1 0] = 0\n"
      "\"Head Loss Coefficient\" double [0 0 0 0 0 0 0] = 3\n"
      "result: 1\n";
  // Comparing the tail, not searching for the text, requires this table and its result to be the
  // last thing printed, with no row added or missing.
  EXPECT_EQ(table, outcome.out.substr(outcome.out.size() - table.size()));
}

// Axes 1 and 4 are different numbers yet count as parallel, while 1 and 2 do not, so the check is
// more than a test for equality. Each half runs in its own process with its own create, so the
// refused values cannot carry over into the accepted run.
TEST_F(DialogCommandTest, CheckedApplyOfAFlowReport) {
  const Outcome refused =
      RunLines({"dialog create --type \"Report Lift and Drag\" --set \"Lift Axis=int:1\" --set "
                "\"Drag Axis=int:4\"",
                "dialog apply --type \"Report Lift and Drag\""});
  EXPECT_THAT(refused.err, HasSubstr("[box] Error: Lift and drag axes are parallel.\n"
                                     "[log] Leaving DLL DialogApply (problem)\n"));
  EXPECT_THAT(refused.out, HasSubstr("result: 1\n"));
  const Outcome accepted =
      RunLines({"dialog create --type \"Report Lift and Drag\" --set \"Lift Axis=int:1\" --set "
                "\"Drag Axis=int:2\"",
                "dialog apply --type \"Report Lift and Drag\""});
  EXPECT_THAT(accepted.err, HasSubstr("[log] Leaving DLL DialogApply (success)\n"));
  EXPECT_THAT(accepted.err, Not(HasSubstr("[box]")));
}

// The coefficient goes in as 0, so the value in the table can only come from the callback. The
// expected text is 1.65 printed with 17 significant digits: the nearest double lies just below it,
// which gives 1.6499999999999999.
TEST_F(DialogCommandTest, UpdateWritesTheComputedCoefficient) {
  const Outcome outcome =
      Run({"dialog", "update", "--type", "Head Loss", "--callback", "ModelingHeadLossCompute",
           "--set", "Type=int:2", "--set", "Orifice Geometry=int:0", "--set",
           "Free Area Ratio=double:0.5", "--set", "Computed Head Loss Coefficient=double:0"});
  EXPECT_EQ(0, outcome.status) << outcome.err;
  EXPECT_THAT(
      outcome.out,
      HasSubstr(
          "\"Computed Head Loss Coefficient\" double [0 0 0 0 0 0 0] = 1.6499999999999999\n"));
}

TEST_F(DialogCommandTest, SolutionDialogWritesUnitsAndRecoversResults) {
  // The temporary stream creates the file and closes it at the end of this statement, before the
  // host starts.
  std::ofstream(scratch_.File("source.xml")) << "";
  const Outcome outcome =
      RunLines({"dialog create --type thermal_neutral --instance \"Solution 1\"",
                "dialog update --type thermal_neutral --instance \"Solution 1\" "
                "--callback SolutionResultsOptionsRefreshResults"},
               {"--state", kSolutionState, "--kit", std::string(KIT_STANDIN_DIR)});
  EXPECT_EQ(0, outcome.status) << outcome.err;
  EXPECT_THAT(outcome.out, HasSubstr("\"Length\" text = \"mm\"\n"));
  EXPECT_THAT(outcome.out, HasSubstr("\"Force\" text = \"mN\"\n"));
  // Option 1 names "./Solution_1/", which does not exist.
  EXPECT_THAT(outcome.err,
              HasSubstr("[box] Warning: Specified run directory not found will be ignored\n"));
  // The run directory given to the monitor is "./": the missing directory from the warning above
  // has given way to the current one. The match starts at /testkit, so the path in front of it may
  // differ between machines.
  EXPECT_THAT(outcome.err, HasSubstr("/testkit/exe/jexmonitor -rr ./ResultsRecoveryFile.xml "
                                     "-if ./plate-Solution_1.xml -rd ./\n"));
  // The command line names this file relative to "./" and it is read here from the scratch
  // directory, so the host must have run there.
  const std::string request = ReadFile(scratch_.File("ResultsRecoveryFile.xml"));
  // Position 0 means that nothing may precede the root element; a file without that element gives
  // npos and fails too.
  EXPECT_EQ(0u, request.find("<ResultsRecoveryFile version=\"6\" class=\"Thermal\">\n"));
  EXPECT_THAT(request, HasSubstr("   <Property name=\"Conductive Fluxes Results Location\">\n"
                                 "      <Value>-777777</Value>\n"));
  EXPECT_THAT(outcome.out, HasSubstr("result: 0\n"));
}

// Setting Run Directory Options to 0 replaces the fixture's choice of a named directory, and the
// path becomes ./plate-Solution_1/. No create comes first: a single update has to be enough to
// start the validator.
TEST_F(DialogCommandTest, MachineValidationStartsTheValidatorOnTheRunDirectory) {
  const Outcome outcome =
      Run({"--state", kSolutionState, "--kit", std::string(KIT_STANDIN_DIR), "dialog", "update",
           "--type", "advanced_thermal_neutral", "--instance", "Solution 1", "--callback",
           "SolutionDetailsValidateMachines", "--set", "Run Directory Options=int:0"});
  EXPECT_EQ(0, outcome.status) << outcome.err;
  EXPECT_THAT(outcome.err, HasSubstr("/testkit/exe/jexmachines -rd ./plate-Solution_1/\n"));
  EXPECT_THAT(outcome.out, HasSubstr("result: 0\n"));
}

// This is the recovery sequence without --kit. The callback must then report the missing
// executable in a box and answer 1.
TEST_F(DialogCommandTest, RecoveryWithoutKitIsRefused) {
  const Outcome outcome =
      RunLines({"dialog create --type thermal_neutral --instance \"Solution 1\"",
                "dialog update --type thermal_neutral --instance \"Solution 1\" "
                "--callback SolutionResultsOptionsRefreshReports"},
               {"--state", kSolutionState});
  EXPECT_THAT(outcome.err,
              HasSubstr("[box] Error: Unable to find executable to recover reports\n"));
  EXPECT_THAT(outcome.out, HasSubstr("result: 1\n"));
}

// The order of the four commands is the point: the first apply fails because no zone is chosen
// yet, the update fills the menu from the two mappings in source.xml, and the second apply then
// succeeds with the same dialog in the same process.
TEST_F(DialogCommandTest, ZoneChoicesFromTheActiveSolutionsResults) {
  std::ofstream(scratch_.File("source.xml"))
      << "<SolutionFile class=\"Thermal\"><SolutionParameters/><Constraints><MappingList>"
         "<Mapping type=\"Thermal Zone\" uname=\"Zone A\"/><Mapping type=\"Thermal Zone\" "
         "uname=\"Zone B\"/></MappingList></Constraints></SolutionFile>\n";
  const Outcome outcome =
      RunLines({"dialog create --type \"Association to Thermal Zone\"",
                "dialog apply --type \"Association to Thermal Zone\"",
                "dialog update --type \"Association to Thermal Zone\" --callback UpdateThermalZone",
                "dialog apply --type \"Association to Thermal Zone\""},
               {"--state", kSolutionState});
  // The refused first apply makes the job fail; the commands after it still run.
  EXPECT_EQ(1, outcome.status) << outcome.err;
  // The 2 is the line of the run file that holds the refused apply, counted from 1.
  EXPECT_THAT(outcome.err, HasSubstr(":2: dialog: the plug-in refused the dialog's values (result 1)"));
  EXPECT_THAT(outcome.err, HasSubstr("[box] Error: Thermal zone not selected\n"
                                     "[log] Leaving DLL DialogApply (problem)\n"));
  // The update offers both zones and selects the first, which is what lets the next apply pass
  // without any --set.
  EXPECT_THAT(outcome.out,
              HasSubstr("\"Thermal Zone\" menu-text = \"Zone A\" of [\"Zone A\", \"Zone B\"]\n"
                        "result: 0\n"));
  EXPECT_THAT(outcome.err, HasSubstr("[log] Leaving DLL DialogApply (success)\n"));
}

}  // namespace
