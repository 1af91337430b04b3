// The solar heating, orbit and orbital heating dialogs as the host reaches
// them: `vornhost dialog` on the tables of a fixture state, the orbit viewer
// being the kit's stand-in program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/host/driver/VornhostRunner.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::CleanEnvironment;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

const std::string kState = std::string(BRENN_TEST_DATA) + "/host/orbit_dialogs.xml";
const char* const kOrbitalHeating =
    "dialog update --type \"All Elements Orbital Heating\" --instance \"Orbital Heating 1\" "
    "--callback ";

class OrbitDialogsCommandTest : public ::testing::Test {
 protected:
  // The fixture's simulation file lies in "./orbit run/" of the current directory.
  void SetUp() override { std::filesystem::create_directories(simDir_); }

  Outcome Run(const std::vector<std::string>& arguments, const std::vector<std::string>& env = {}) {
    std::vector<std::string> words{"--state", kState, "--kit", KIT_STANDIN_DIR};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return dir_.Run(words, CleanEnvironment(env));
  }
  // Runs the lines in one vornhost process (the viewer's process id and the
  // installed host services carry over from line to line).
  Outcome RunLines(const std::string& lines, const std::vector<std::string>& env = {}) {
    std::ofstream(dir_.File("commands.txt")) << lines;
    return Run({"run", dir_.File("commands.txt")}, env);
  }
  bool Exists(const std::string& name) { return std::filesystem::exists(simDir_ + name); }

  ScratchDirectory dir_;
  std::string simDir_ = dir_.Path() + "/orbit run/";
};

TEST_F(OrbitDialogsCommandTest, SolarHeatingApplyIsRefusedWithItsMessage) {
  const Outcome refused = RunLines(
      "dialog create --type \"All Elements Solar Heating\"\n"
      "dialog apply --type \"All Elements Solar Heating\" --set \"Earth Aim at=int:2\" "
      "--set \"Earth Align with=int:3\"\n");
  EXPECT_EQ(1, refused.status) << refused.err;
  EXPECT_THAT(refused.err, HasSubstr("[box] Error: Aim and align vector options are parallel."));
  EXPECT_THAT(refused.err, HasSubstr("Leaving DLL DialogApply (problem)"));
  EXPECT_THAT(refused.out, HasSubstr("\"Earth Aim at\" int = 2"));  // the values as they were
  EXPECT_THAT(refused.out, HasSubstr("result: 1"));

  const Outcome accepted = Run({"dialog", "apply", "--type", "All Elements Solar Heating"});
  EXPECT_THAT(accepted.err, HasSubstr("Leaving DLL DialogApply (success)"));
  EXPECT_THAT(accepted.out, HasSubstr("result: 0"));
}

TEST_F(OrbitDialogsCommandTest, SolarHeatingComputeWritesTheFluxOfTheEquinox) {
  const Outcome outcome = Run({"dialog", "update", "--type", "All Elements Solar Heating",
                               "--callback", "SolarHeatingCompute"});
  // Time of year 2, the March equinox (day 81): 1367.6 * (1 + 0.033 cos(2 pi 78 / 365)).
  EXPECT_THAT(outcome.out, HasSubstr("\"Earth Flux Value\" double [0 0 0 0 0 0 0] = 1377.80478"));
  EXPECT_THAT(outcome.out, HasSubstr("result: 0"));
}

TEST_F(OrbitDialogsCommandTest, OrbitPlanetChangeAndApply) {
  const Outcome planet = Run({"dialog", "update", "--type", "Orbit", "--callback",
                              "ModelingOrbitPlanet", "--set", "Planet=int:4"});
  EXPECT_THAT(planet.out, HasSubstr("\"Planet Period\" double [0 0 0 0 0 0 0] = 88775"));
  EXPECT_THAT(planet.out, HasSubstr("\"Other Solar Flux\" double [0 0 0 0 0 0 0] = 589.2"));
  // Away from the Earth the Other orbit (a beta orbit at 400 km) is completed
  // around the new planet; lengths in millimetres.
  EXPECT_THAT(planet.out, HasSubstr("\"Other Beta Radius\" double [0 0 0 0 0 0 0] = 3790000000\n"));
  EXPECT_THAT(
      planet.out,
      HasSubstr("\"Earth Classical Minimum Radius Menu1\" double [0 0 0 0 0 0 0] = 500000000\n"));

  const Outcome refused = RunLines(
      "dialog create --type Orbit\n"
      "dialog apply --type Orbit --set \"Earth Classical Specify Menu2=int:1\"\n");
  EXPECT_THAT(refused.err, HasSubstr("[box] Error: Invalid orbit parameter selections."));
  EXPECT_THAT(refused.err, HasSubstr("(problem)"));
}

TEST_F(OrbitDialogsCommandTest, ViewerStartsOnceAndIsNotifiedWhileItRuns) {
  const Outcome outcome =
      RunLines(std::string(kOrbitalHeating) + "OrbitDisplay\n" + kOrbitalHeating +
                   "OrbitDisplay\n" + "dialog close --type \"All Elements Orbital Heating\"\n",
               {"KIT_STANDIN_STAY=5"});
  EXPECT_EQ(0, outcome.status) << outcome.err;
  // One start, with the blank of the sim directory written as "*".
  EXPECT_THAT(outcome.err, HasSubstr("exe/orbitviewer -wd ./orbit*run/ -cad=VORN"));
  EXPECT_EQ(outcome.err.find("[run]"), outcome.err.rfind("[run]")) << outcome.err;
  EXPECT_TRUE(Exists("orbitviewer_model.dtx"));
  EXPECT_TRUE(Exists("orbitviewer.update"));
  const std::string model = ReadFile(simDir_ + "orbitviewer_model.dtx");
  EXPECT_THAT(model, HasSubstr("\n  2412\n"));
  EXPECT_THAT(model, HasSubstr("\nOrbit 1\n"));  // the orbit object's name
  // Closing left only the control dataset of mode 1.
  EXPECT_EQ(
      "    -1\n  0000\n     11000\n         1         0         0         0         0         0"
      "         0         0\nno file specified\n    -1\n",
      ReadFile(simDir_ + "orbitviewer_orbit.dtx"));
}

// Without the simulation file's directory the viewer's files cannot be
// written: a message names the file, the event is refused, and no viewer
// starts on a file of an earlier display.
TEST_F(OrbitDialogsCommandTest, AViewerFileThatCannotBeWrittenIsNamed) {
  std::filesystem::remove_all(simDir_);
  const Outcome outcome = RunLines(std::string(kOrbitalHeating) + "OrbitDisplay\n");
  EXPECT_THAT(outcome.err, HasSubstr("[box] Orbit Display: The orbit viewer file ./orbit "
                                     "run/orbitviewer_orbit.dtx cannot be written."));
  EXPECT_NE(0, outcome.status);
  EXPECT_THAT(outcome.err, Not(HasSubstr("exe/orbitviewer")));
}

TEST_F(OrbitDialogsCommandTest, InformationIsListedFromTheViewer) {
  const Outcome outcome = RunLines(std::string(kOrbitalHeating) + "OrbitInformation\n");
  EXPECT_THAT(outcome.err,
              HasSubstr("exe/orbitviewer -nointerface -wd \"./orbit run/\" -info orbitviewer.inf"));
  EXPECT_THAT(outcome.out, HasSubstr("Orbit viewer information"));
  EXPECT_FALSE(Exists("orbitviewer.inf"));
  EXPECT_TRUE(Exists("orbitviewer_orbit.dtx"));

  // Without a kit there is no viewer: -1 and no information.
  const Outcome missing =
      dir_.Run({"--state", kState, "run", dir_.File("commands.txt")}, CleanEnvironment({}));
  EXPECT_THAT(missing.out, HasSubstr("No information"));
  EXPECT_THAT(missing.out, HasSubstr("result: -1"));
}

TEST_F(OrbitDialogsCommandTest, OrbitChangedBeforeAnyDisplayDoesNothing) {
  const Outcome outcome = RunLines(std::string(kOrbitalHeating) + "OrbitChanged\n");
  EXPECT_THAT(outcome.out, HasSubstr("result: 0"));
  EXPECT_THAT(outcome.err, Not(HasSubstr("[run]")));
  EXPECT_FALSE(Exists("orbitviewer_orbit.dtx"));
}

}  // namespace
