// Solve: the kit directory, the monitor's arguments (one argv entry each), the
// foreground choice and the failures.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "brenn_api/model/femodel/FeModel.h"
#include "entry/drivers/SolverEnvironment.h"
#include "entry/plugin/ExportedFunctions.h"
#include "tests/entry/EntryFixture.h"

namespace BrennVorn {
namespace {

using Lines = std::vector<std::string>;

// SetUp publishes this as ZOPH_JEX_DIR, and the expected program paths are built from it.
const std::string kKit = std::string(BRENN_BINARY_DIR) + "/testkit";

// The name scxjex.xml is the one Solve falls back on when it is given a null input. A test that
// uses a new input name must add it here, or Solve will not start the monitor.
const char* const kInputs[] = {"scxjex.xml", "my model.xml", "plain", "a.xml", "map.xml"};

class SolveTest : public entry_test::EntryTest {
 protected:
  void SetUp() override {
    ::setenv("ZOPH_JEX_DIR", kKit.c_str(), 1);
    callLog_ = ::testing::TempDir() + "entry_solve_calls_" + std::to_string(::getpid()) + ".log";
    // CallLog is compared as a whole text, so lines from an earlier run must not be left in the
    // file.
    std::remove(callLog_.c_str());
    ::setenv("KIT_STANDIN_LOG", callLog_.c_str(), 1);
    // Solve starts nothing on an input file that is not there: the inputs of
    // these runs stand in the current directory, one of the test's own, since
    // tests run side by side and each removes its inputs when it ends.
    previous_ = std::filesystem::current_path();
    std::string pattern = ::testing::TempDir() + "entry_solve_XXXXXX";
    // mkdtemp writes the unique name into the buffer it is given, so it needs the writable string
    // itself. If it fails, the assertion leaves SetUp while directory_ is still empty, and
    // TearDown then removes no directory.
    ASSERT_NE(nullptr, ::mkdtemp(&pattern[0]));
    directory_ = pattern;
    std::filesystem::current_path(directory_);
    // Each unnamed stream closes within its own pass of the loop, so the inputs are complete
    // before Solve looks for them.
    for (const char* input : kInputs) std::ofstream(input) << "<SolutionFile/>\n";
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    // The overload with an error code does not report a failed removal by throwing, so the steps
    // after it still run, the base fixture's clean-up among them.
    if (!directory_.empty()) std::filesystem::remove_all(directory_, ignored);
    std::remove(callLog_.c_str());
    EntryTest::TearDown();
  }

  std::filesystem::path previous_;
  std::string directory_;

  // The solution is made the active one because the calls to Solve in these tests do not name one.
  standin::SolutionBuilder Solution(const std::string& analysis = "Thermal",
                                    const std::string& name = "Solution 1") {
    auto fem = host_.Build().Fem("/w/plate.fem");
    auto sim = host_.Build().Sim("/w/plate.sim", fem);
    return sim.Solution(name, "VORN THERMAL / FLOW", analysis, "neutral").Active();
  }
  // The one program run; its recorded arguments.
  standin::CommandRun Run() {
    const auto commands = host_.Recorder().Commands();
    EXPECT_EQ(1u, commands.size());
    // EXPECT_EQ records a failure but goes on, so the empty list has to be caught here before the
    // first entry is read.
    return commands.empty() ? standin::CommandRun() : commands[0];
  }
  std::string CallLog() {
    std::ifstream in(callLog_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string callLog_;
};

TEST_F(SolveTest, ThermalSolutionRunsTheMonitorInTheForegroundWithOneArgvEntryPerArgument) {
  Solution()
      .Int("Run Directory Options", 2)
      .Text("Run Directory Location", "")
      .Bool("Foreground", true);
  EXPECT_EQ(0, Solve(Master(), nullptr, nullptr));
  const standin::CommandRun run = Run();
  EXPECT_EQ(kKit + "/exe/jexmonitor", run.program);
  EXPECT_TRUE(run.started) << run.failure;
  EXPECT_FALSE(run.background);
  // A null input becomes scxjex.xml, and option 2 with an empty location becomes "./". The first
  // entry is the resolved program path, as usual for argv.
  EXPECT_EQ((Lines{run.resolved, "-if", "scxjex.xml", "-rd", "./"}), run.argv);
  // This line was written by the started program itself, with tabs between the arguments, so it
  // confirms that what the host recorded is what arrived.
  EXPECT_EQ("jexmonitor\t-if\tscxjex.xml\t-rd\t./\n", CallLog());
  EXPECT_EQ("Run directory:./\n", host_.Recorder().LogText());
  ASSERT_EQ(1u, host_.Recorder().Of(standin::Channel::Status).size());
  EXPECT_EQ("Solving scxjex.xml\n", host_.Recorder().Of(standin::Channel::Status)[0].text);
  // The kit paths reach the programs through the process environment.
  EXPECT_EQ(kKit, std::getenv("QARN_JEX"));
  EXPECT_EQ(kKit + "/exe", std::getenv("CFD_FLOW"));
}

TEST_F(SolveTest, RunDirectoryByOption) {
  struct Case {
    int option;
    const char* input;
    const char* solutionName;
    const char* location;
    std::string directory;  // empty: no "-rd"
  };
  // Option 0 names the directory after the input without its ending, so "my model.xml" gives "./my
  // model/" with the blank kept. Option 1 uses the solution name with underscores for blanks.
  // Option 3 takes the location as it stands, adding no slash. The unknown option 7 leaves out -rd
  // altogether.
  const Case cases[] = {
      {0, "my model.xml", "S", "", "./my model/"},
      {0, "plain", "S", "", "./plain/"},
      {1, "a.xml", "My Solution 1", "", "./My_Solution_1/"},
      {3, "a.xml", "S", "/runs/My Runs", "/runs/My Runs"},
      {7, "a.xml", "S", "", ""},
  };
  for (const Case& c : cases) {
    // A host for each case keeps the recorder down to a single command and leaves only this case's
    // solution to be active.
    standin::Host host;
    auto fem = host.Build().Fem("/w/plate.fem");
    auto solution = host.Build()
                        .Sim("/w/plate.sim", fem)
                        .Solution(c.solutionName, "VORN THERMAL / FLOW", "Thermal", "neutral")
                        .Active();
    solution.Int("Run Directory Options", c.option).Text("Run Directory Location", c.location);
    host.Inject().UseScriptedRunner();
    Solve(host.Master(), nullptr, c.input);
    const auto commands = host.Recorder().Commands();
    ASSERT_EQ(1u, commands.size());
    Lines expected = {"-if", c.input};
    if (!c.directory.empty()) expected.insert(expected.end(), {"-rd", c.directory});
    EXPECT_EQ(expected, commands[0].arguments) << c.option << " " << c.input;
    EXPECT_NO_THROW(host.Recorder().ExpectNoMisuse());
  }
}

TEST_F(SolveTest, MappingRunsTheMappingMonitorWithoutRunDirectory) {
  // The same two settings give "-rd ./" for a thermal solution, so their absence from the
  // arguments below is due to the mapping analysis.
  Solution("Mapping").Int("Run Directory Options", 2).Text("Run Directory Location", "");
  host_.Build().Services().Env("ZOPH_CAE_AUTOTEST_RUN_ENV_SKARN_THERMAL", "yes");
  host_.Inject().UseScriptedRunner();
  const int result = Solve(Master(), nullptr, "map.xml");
  const standin::CommandRun run = Run();
  // In the background the result is the host's handle of the run.
  EXPECT_EQ(run.handle, result);
  EXPECT_EQ(kKit + "/exe/jexmapmonitor", run.program);
  EXPECT_EQ((Lines{"-nox", "-if", "map.xml"}), run.arguments);
  EXPECT_TRUE(run.background);
}

TEST_F(SolveTest, RequestedStructuralSolutionForcesTheForegroundAndIsReported) {
  // Nothing here asks for the foreground directly. The load solution is made from the mapping
  // results, which are complete only once the monitor has ended, so Solve has to wait for it.
  Solution("Mapping")
      .Bool("Nastran", true)
      .Bool("Create Nastran Solution", true)
      .Text("Nastran Solution Name", "Loads")
      .Int("Source Model Analysis Type", 0);
  host_.Inject().UseScriptedRunner();
  Solve(Master(), nullptr, nullptr);
  EXPECT_FALSE(Run().background);
  // The scripted monitor leaves no results file: the mapping says so.
  EXPECT_NE(std::string::npos,
            host_.Recorder().LogText().find(
                "creating the Nastran load solution from the mapping results failed"))
      << host_.Recorder().LogText();
}

TEST_F(SolveTest, OnlyTheExactTextOneForcesTheForeground) {
  struct Case {
    const char* value;  // nullptr: unset
    bool background;
  };
  // The text is compared whole and not read as a number: "1 " would also read as 1, yet it leaves
  // the run in the background, as an empty or unset variable does.
  for (const Case& c : {Case{"1", false}, Case{"1 ", true}, Case{"", true}, Case{nullptr, true}}) {
    standin::Host host;
    auto fem = host.Build().Fem("/w/plate.fem");
    host.Build()
        .Sim("/w/plate.sim", fem)
        .Solution("S", "VORN THERMAL / FLOW", "Thermal", "n")
        .Active();
    if (c.value != nullptr) host.Build().Services().Env("ZOPH_FEA_FOREGROUND", c.value);
    host.Inject().UseScriptedRunner();
    Solve(host.Master(), nullptr, nullptr);
    const auto commands = host.Recorder().Commands();
    ASSERT_EQ(1u, commands.size());
    EXPECT_EQ(c.background, commands[0].background) << (c.value ? c.value : "unset");
  }
}

TEST_F(SolveTest, ExitStatusOfAForegroundRunIsTheResult) {
  Solution().Bool("Foreground", true);
  host_.Inject().UseScriptedRunner().Program("jexmonitor").ExitCode(3);
  // A non-zero status is used because Solve also returns 0 when it starts nothing, as the tests
  // below show; 0 would not prove that the status was passed on.
  EXPECT_EQ(3, Solve(Master(), nullptr, nullptr));
}

TEST_F(SolveTest, WithoutKitDirectoryNothingIsBuiltOrRun) {
  ::unsetenv("ZOPH_JEX_DIR");
  Solution();
  // Tracing is on before the call, so the empty call lists below mean that the kit directory is
  // looked for before the work parts are asked for.
  host_.Recorder().TraceCalls(true);
  EXPECT_EQ(0, Solve(Master(), nullptr, nullptr));
  EXPECT_EQ("Vorn Thermal/Flow Exporter: error getting ZOPH_JEX_DIR\n", host_.Recorder().LogText());
  EXPECT_TRUE(host_.Recorder().Commands().empty());
  EXPECT_TRUE(host_.Recorder().Calls("IMaster::WorkFem").empty());
  EXPECT_TRUE(host_.Recorder().Calls("IMaster::WorkSim").empty());
}

TEST_F(SolveTest, KitDerivedFromTheHostsBaseDirectoryMustHoldTheMonitor) {
  ::unsetenv("ZOPH_JEX_DIR");
  Solution();
  // The base directory is set in the host's environment only. Solve appends /vorncae_extras/jex to
  // it, so "/nowhere" becomes "/nowhere/vorncae_extras/jex".
  host_.Build().Services().Env("ZOPH_BASE_DIR", "/nowhere");
  EXPECT_EQ(0, Solve(Master(), nullptr, nullptr));
  // The derived paths are in the process environment although no monitor was found there, so a set
  // ZOPH_JEX_DIR does not mean that a kit is installed.
  EXPECT_STREQ("/nowhere/vorncae_extras/jex", std::getenv("ZOPH_JEX_DIR"));
  EXPECT_STREQ("/nowhere/vorncae_extras/jex/exe", std::getenv("CFD_FLOW"));
  EXPECT_EQ(
      "Vorn Thermal/Flow Solve: Vorn Thermal/Flow solver files not available.  Please install "
      "the vorncae_extras kit.\n",
      host_.Recorder().LogText());
  ASSERT_EQ(1u, host_.Recorder().Messages().size());
  EXPECT_EQ("Vorn Thermal/Flow Solve", host_.Recorder().Messages()[0].title);
  EXPECT_TRUE(host_.Recorder().Commands().empty());
}

TEST_F(SolveTest, RefusedStartIsLogged) {
  Solution();
  host_.Inject().StartRefused("jexmonitor");
  // A refused start also returns 0, so a caller can learn of it only from the log line.
  EXPECT_EQ(0, Solve(Master(), nullptr, "a.xml"));
  EXPECT_EQ("Error running command: " + kKit + "/exe/jexmonitor\n", host_.Recorder().LogText());
}

TEST_F(SolveTest, LaterBaseDirectoryIsPublishedAfterAFirstCallWithoutKit) {
  ::unsetenv("ZOPH_JEX_DIR");
  ::unsetenv("QARN_JEX");
  // Without a master there is no host to ask for a base directory, so this first call finds no kit
  // and publishes nothing.
  EntryServices none(nullptr);
  SetupSolverEnvironment(none);
  EXPECT_EQ(nullptr, std::getenv("QARN_JEX"));
  host_.Build().Services().Env("ZOPH_BASE_DIR", "/later");
  EntryServices services(Master());
  // The second call has to look again. If the first result were kept for the life of the process,
  // a base directory that appears later would not reach the programs.
  SetupSolverEnvironment(services);
  EXPECT_STREQ("/later/vorncae_extras/jex", std::getenv("ZOPH_JEX_DIR"));
  EXPECT_STREQ("/later/vorncae_extras/jex", std::getenv("QARN_JEX"));
}

}  // namespace
}  // namespace BrennVorn
