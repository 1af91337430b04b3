#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/services/HostServices.h"
#include "foundation/services/SolverPaths.h"
#include "host/HostFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Every variable that a test here sets must be listed, since only these are saved and restored.
const char* const kSolverVariables[] = {"ZOPH_JEX_DIR", "QARN_JEX", "CFD_FLOW", "KIT_STANDIN_LOG",
                                        "KIT_STANDIN_EXIT"};

const char* const kPathVariables[] = {"ZOPH_JEX_DIR", "QARN_JEX", "CFD_FLOW"};

// Copies the value, as a later setenv may invalidate the pointer from getenv. An unset variable
// gives nullopt, which stays distinct from an empty one.
std::optional<std::string> ProcessValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

// The order is that of kPathVariables, and the expected lists below depend on it.
std::vector<std::optional<std::string>> PathValues() {
  std::vector<std::optional<std::string>> values;
  for (const char* name : kPathVariables) values.push_back(ProcessValue(name));
  return values;
}

// Runs each test with the solver variables unset in the process environment and
// the host services installed; puts both back afterwards.
class SolverPathsTest : public HostTest {
 protected:
  void SetUp() override {
    // Each value is saved before it is unset; a variable that was absent is saved as nullopt and
    // unset again at the end.
    for (const char* name : kSolverVariables) {
      saved_[name] = ProcessValue(name);
      ::unsetenv(name);
    }
    HostServices::Set(Master()->Services());
  }
  void TearDown() override {
    HostServices::Release();
    for (const auto& [name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
    HostTest::TearDown();
  }

  std::vector<std::string> LoggedLines() {
    std::vector<std::string> lines;
    for (const auto& event : host_.Recorder().Of(standin::Channel::Log))
      lines.push_back(event.text);
    return lines;
  }

  std::map<std::string, std::optional<std::string>> saved_;
};

// A value already in the process wins. Otherwise the root is the host's ZOPH_BASE_DIR plus
// "/vorncae_extras/jex", QARN_JEX equals the root and CFD_FLOW is the root plus "/exe". With no
// root known, nothing is set.
TEST_F(SolverPathsTest, DerivesTheKitPathsThatTheProcessLacks) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> process;
    const char* hostBase;
    std::vector<std::optional<std::string>> expected;  // ZOPH_JEX_DIR, QARN_JEX, CFD_FLOW
  };
  const std::string derived = "/opt/vorn/vorncae_extras/jex";
  const Case cases[] = {
      {"root from the process",
       {{"ZOPH_JEX_DIR", "/kit/jex"}},
       "/opt/vorn",
       {"/kit/jex", "/kit/jex", "/kit/jex/exe"}},
      {"root from the host",
       {{"CFD_FLOW", "/own/exe"}},
       "/opt/vorn",
       {derived, derived, "/own/exe"}},
      {"nothing known", {}, nullptr, {std::nullopt, std::nullopt, std::nullopt}},
  };
  for (const Case& c : cases) {
    // InitSolverPaths writes to the process environment, so the results of the previous case would
    // otherwise count as given values.
    for (const char* name : kPathVariables) ::unsetenv(name);
    for (const auto& [name, value] : c.process) ::setenv(name, value, 1);
    if (c.hostBase)
      host_.Inject().Env("ZOPH_BASE_DIR", c.hostBase);
    else
      host_.Inject().Unset("ZOPH_BASE_DIR");
    InitSolverPaths();
    EXPECT_EQ(PathValues(), c.expected) << c.name;
  }
}

TEST_F(SolverPathsTest, PublishedValuesFollowTheCurrentInstallation) {
  host_.Inject().Env("ZOPH_BASE_DIR", "/first");
  InitSolverPaths();
  // Without this the values published from "/first" would win as values of the process, and the
  // new base would have no effect.
  for (const char* name : kPathVariables) ::unsetenv(name);
  host_.Inject().Env("ZOPH_BASE_DIR", "/second");
  InitSolverPaths();
  const std::string root = "/second/vorncae_extras/jex";
  EXPECT_EQ(PathValues(), (std::vector<std::optional<std::string>>{root, root, root + "/exe"}));
}

// With no root the path argument is not written, and the failure goes to the log only, without a
// message box.
TEST_F(SolverPathsTest, WithoutKitRootNoProgramIsFound) {
  std::string path = "untouched";
  EXPECT_FALSE(SolverExecutablePath("exe/jexmonitor", path));
  EXPECT_EQ(path, "untouched");
  EXPECT_THAT(LoggedLines(), ElementsAre("Error getting ZOPH_JEX_DIR\n"));
  EXPECT_TRUE(host_.Recorder().Messages().empty());
}

// Here the root is known but the file is not there, so the path is filled in although the answer
// is false. The log gets the English message, the message box the translated title and text.
TEST_F(SolverPathsTest, MissingProgramTellsTheUserToInstallTheKit) {
  const std::string message =
      "Error: Vorn Thermal/Flow solver files not available.  Please install the vorncae_extras "
      "kit.";
  // The translated message is shown as it is, never used as a format.
  host_.Inject()
      .Env("ZOPH_BASE_DIR", "/nowhere")
      .Translate("Vorn Thermal/Flow", "Vorn Wärme/Strömung")
      .Translate(message, "%s%s%n fehlt");
  std::string path;
  EXPECT_FALSE(SolverExecutablePath("exe/jexmonitor", path));
  EXPECT_EQ(path, "/nowhere/vorncae_extras/jex/exe/jexmonitor");
  EXPECT_THAT(LoggedLines(), ElementsAre(message));
  const auto messages = host_.Recorder().Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, "Vorn Wärme/Strömung");
  EXPECT_EQ(messages[0].text, "%s%s%n fehlt");
}

// An empty file is enough, as only its existence is checked. The blank in the directory name must
// come through unchanged, and success leaves no trace at the host.
TEST_F(SolverPathsTest, ExistingProgramIsFound) {
  const std::filesystem::path root = std::filesystem::path(testing::TempDir()) / "kit with blank";
  std::filesystem::create_directories(root / "exe");
  std::ofstream(root / "exe" / "jexmonitor") << "";
  ::setenv("ZOPH_JEX_DIR", root.c_str(), 1);
  std::string path;
  EXPECT_TRUE(SolverExecutablePath("exe/jexmonitor", path));
  EXPECT_EQ(path, (root / "exe" / "jexmonitor").string());
  EXPECT_TRUE(host_.Recorder().Events().empty());
  std::filesystem::remove_all(root);
}

// Arguments with blanks stay single entries, and the program is not among them.
TEST_F(SolverPathsTest, ArgumentsReachTheHostInOrderBeforeTheStart) {
  host_.Inject().UseScriptedRunner();
  const std::vector<std::string> arguments = {"-if", "plate model.xml", "-rd", "/w/run 1"};
  EXPECT_TRUE(RunHostCommand("/kit/exe/jexmonitor", arguments, 1));
  const auto commands = host_.Recorder().Commands();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].program, "/kit/exe/jexmonitor");
  EXPECT_THAT(commands[0].arguments, ElementsAreArray(arguments));
  EXPECT_TRUE(commands[0].background);
}

// The callback runs once after each poll that finds the program still running. Polls one and two
// find it running, the second wait ends it, and the third poll sees that: two waits, three calls
// of IsRunning.
TEST_F(SolverPathsTest, BackgroundProgramIsPolledUntilItEnds) {
  standin::ScriptedRunner& runner = host_.Inject().UseScriptedRunner();
  runner.Program("jexmapmonitor").KeepRunning();
  host_.Recorder().TraceCalls(true);
  int waits = 0;
  const bool started = RunHostCommand("/kit/exe/jexmapmonitor", {"-if", "a.xml"}, 1, [&] {
    ++waits;
    if (waits == 2) runner.EndProgram(runner.RunningHandles().at(0));
  });
  EXPECT_TRUE(started);
  EXPECT_EQ(waits, 2);
  EXPECT_EQ(host_.Recorder().Calls("IServices::IsRunning").size(), 3u);
}

// The scripted program is not told to keep running, so the first poll already finds it ended and
// the callback never runs.
TEST_F(SolverPathsTest, ProgramThatEndedBeforeTheFirstPollIsNotWaitedFor) {
  host_.Inject().UseScriptedRunner();
  int waits = 0;
  EXPECT_TRUE(RunHostCommand("/kit/exe/jexresults", {}, 1, [&] { ++waits; }));
  EXPECT_EQ(waits, 0);
}

// A start the host refuses answers false and names the program in the log.
TEST_F(SolverPathsTest, RefusedStartIsLogged) {
  host_.Inject().UseScriptedRunner();
  host_.Inject().StartRefused("jexmonitor");
  EXPECT_FALSE(RunHostCommand("/kit/exe/jexmonitor", {"-if", "a.xml"}, 1));
  EXPECT_EQ(host_.Recorder().LogText(), "Error running command: /kit/exe/jexmonitor\n");

  // With no host installed the start fails as well, since there is nobody to run the command.
  HostServices::Release();
  EXPECT_FALSE(RunHostCommand("/kit/exe/jexmonitor", {}, 1));
}

// The answer only tells whether the program was started: exit status 3 is logged, yet the result
// is true.
TEST_F(SolverPathsTest, ForegroundExitStatusIsLoggedWhenNotZero) {
  standin::ScriptedRunner& runner = host_.Inject().UseScriptedRunner();
  runner.Program("jexmonitor").ExitCode(3);
  EXPECT_TRUE(RunHostCommand("/kit/exe/jexmonitor", {}, 0));
  EXPECT_EQ(host_.Recorder().LogText(), "Command exited with status 3: /kit/exe/jexmonitor\n");

  // Drops the line about status 3, so that the empty log below speaks for the second run alone.
  host_.Recorder().Clear();
  EXPECT_TRUE(RunHostCommand("/kit/exe/jexresults", {}, 0));
  EXPECT_EQ(host_.Recorder().LogText(), "");
}

// The kit stand-in records its arguments, one per tab, in $KIT_STANDIN_LOG.
class SpawnedProgramTest : public SolverPathsTest {
 protected:
  // The base comes first because it saves and unsets the variables; values set before it would be
  // lost and then restored as if they had been there from the start.
  void SetUp() override {
    SolverPathsTest::SetUp();
    // One log per test, so that tests running side by side do not mix their calls.
    log_ = std::filesystem::path(testing::TempDir()) /
           (std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + ".log");
    std::filesystem::remove(log_);
    ::setenv("KIT_STANDIN_LOG", log_.c_str(), 1);
    ::setenv("ZOPH_JEX_DIR", BRENN_BINARY_DIR "/testkit", 1);
  }

  // The error code overload keeps a file that cannot be removed from throwing, so the base still
  // restores the environment. The ".xml" file is the one the exit status test writes.
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove(log_, ignored);
    std::filesystem::remove(log_.string() + ".xml", ignored);
    SolverPathsTest::TearDown();
  }

  // Gives one entry per program call, in the order of the calls, and an empty list if no program
  // wrote the log.
  std::vector<std::string> CallLog() const {
    std::ifstream in(log_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  std::filesystem::path log_;
};

// Blanks, quotes and shell characters must arrive unchanged: "$HOME" is not expanded and ";" does
// not start a second command.
TEST_F(SpawnedProgramTest, EachArgumentIsOneArgvEntry) {
  std::string program;
  ASSERT_TRUE(SolverExecutablePath("exe/jexmonitor", program));
  const std::vector<std::string> arguments = {"-if", "my model.xml", "say \"hi\"", "it's",
                                              "a;b|c $HOME"};
  EXPECT_TRUE(RunHostCommand(program, arguments, 0));
  // A background run without a callback. The log is read right afterwards, so this relies on the
  // program having ended when RunHostCommand returns.
  EXPECT_TRUE(RunHostCommand(program, {"-rd", "run dir"}, 1));
  EXPECT_THAT(CallLog(), ElementsAre("jexmonitor\t-if\tmy model.xml\tsay \"hi\"\tit's\ta;b|c $HOME",
                                     "jexmonitor\t-rd\trun dir"));
  const auto commands = host_.Recorder().Commands();
  ASSERT_EQ(commands.size(), 2u);
  // The argument vector also holds the program itself, hence one more than the arguments.
  EXPECT_EQ(commands[0].argv.size(), arguments.size() + 1);
  EXPECT_EQ(host_.Recorder().LogText(), "");
}

TEST_F(SpawnedProgramTest, ExitStatusOfAForegroundRunIsLogged) {
  ::setenv("KIT_STANDIN_EXIT", "4", 1);
  std::string program;
  ASSERT_TRUE(SolverExecutablePath("exe/jexresults", program));
  // The results generator reads its input before it ends.
  const std::string input = std::string(log_) + ".xml";
  std::ofstream(input) << "<SolutionFile/>\n";
  EXPECT_TRUE(RunHostCommand(program, {"-if", input, "-o", "out.xml"}, 0));
  EXPECT_THAT(host_.Recorder().LogText(), HasSubstr("exited with status 4: " + program));
}

}  // namespace
