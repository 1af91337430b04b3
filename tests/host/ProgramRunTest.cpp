/*
 * Starts programs through the host's services and checks their arguments, results, output and end.
 * Arguments are queued one at a time and consumed by the next start, which answers 1 or 0 and
 * fills an integer: the exit status of a foreground run, or the handle of a background run to poll
 * with IsRunning. The kit's programs write their command lines to the log named in the
 * environment, and the tests compare it with the host's own record of commands. The last test
 * replaces real processes with a scripted runner.
 */
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/HostFixture.h"

namespace {

const std::string kKit = BRENN_BINARY_DIR "/testkit";

// A file that does not exist reads as empty text. The tests lean on this when they wait for a pid
// file to appear and when they check that nothing was logged.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A fresh folder per test, and the kit's call log inside it.
class ProgramRunTest : public HostTest {
 protected:
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    dir_ = testing::TempDir() + "/host_program_run_" + info->name();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    log_ = dir_ + "/calls.log";
    // Child processes inherit the environment, so the log path must be set before the first start.
    // The exit variable is cleared so that a value left in the outer environment cannot change the
    // programs' exit status.
    setenv("KIT_STANDIN_LOG", log_.c_str(), 1);
    unsetenv("KIT_STANDIN_EXIT");
    services_ = Master()->Services();
  }
  void TearDown() override {
    unsetenv("KIT_STANDIN_LOG");
    unsetenv("KIT_STANDIN_EXIT");
    HostTest::TearDown();
    std::error_code ignored;
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // fail the test.
    std::filesystem::remove_all(dir_, ignored);
  }

  // Starts `program` with `arguments`; answers StartCommand's answer and
  // leaves the out integer in result_.
  int Start(const std::string& program, const std::vector<std::string>& arguments, int background) {
    for (const std::string& argument : arguments) services_->AddCommandArgument(argument.c_str());
    return services_->StartCommand(program.c_str(), &result_, background, 0);
  }

  // Polls until the program of `handle` ends; false when it outlives the limit.
  bool WaitForEnd(int handle) {
    // 1000 polls of 10 ms give a limit of about ten seconds.
    for (int i = 0; i < 1000; ++i) {
      if (!services_->IsRunning(handle)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  std::string dir_;
  std::string log_;
  Trel::Caeapi::Ptr<Trel::Caeapi::IServices> services_;
  int result_ = -1;
};

}  // namespace

TEST_F(ProgramRunTest, EachAddedArgumentIsOneArgvEntry) {
  const std::vector<std::string> arguments = {
      "-if", "/w/my model/scxjex.xml", "say \"hi\"", "it's", "a\tb", "", "two\nlines", "*;$(x)"};
  // Backslash separators are the host's to turn into "/".
  const std::string program = kKit + "\\exe\\jexmonitor";
  ASSERT_EQ(Start(program, arguments, 0), 1);
  EXPECT_EQ(result_, 0);

  // The log holds one line for each run with tabs between arguments, so a tab or newline inside an
  // argument is written escaped, and the empty argument shows as two tabs in a row. "*;$(x)"
  // arrives unchanged, which it would not if a shell read the line.
  EXPECT_EQ(
      ReadFile(log_),
      "jexmonitor\t-if\t/w/my model/scxjex.xml\tsay \"hi\"\tit's\ta\\tb\t\ttwo\\nlines\t*;$(x)\n");

  const std::vector<standin::CommandRun> runs = host_.Recorder().Commands();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].program, program);
  EXPECT_EQ(runs[0].resolved, kKit + "/exe/jexmonitor");
  EXPECT_EQ(runs[0].arguments, arguments);
  ASSERT_EQ(runs[0].argv.size(), arguments.size() + 1);
  EXPECT_EQ(runs[0].argv[0], runs[0].resolved);
  EXPECT_TRUE(runs[0].started);
  EXPECT_FALSE(runs[0].background);

  // The queue was consumed by the first start.
  ASSERT_EQ(Start(kKit + "/if/inpf2unv", {}, 0), 1);
  // Drops the first run's line. The newline inside that run's argument was logged escaped, so the
  // first real newline is the end of its line.
  EXPECT_EQ(ReadFile(log_).substr(ReadFile(log_).find('\n') + 1), "inpf2unv\n");
}

TEST_F(ProgramRunTest, ForegroundRunAnswersTheExitStatus) {
  setenv("KIT_STANDIN_EXIT", "3", 1);
  ASSERT_EQ(Start(kKit + "/exe/jexmapmonitor", {"-if", "x.xml"}, 0), 1);
  EXPECT_EQ(result_, 3);
  EXPECT_EQ(host_.Recorder().Commands().at(0).exitStatus, 3);

  // Killed by a signal: 128 + the signal.
  ASSERT_EQ(Start("/bin/sh", {"-c", "kill -TERM $$"}, 0), 1);
  // SIGTERM is 15, so the status is 143.
  EXPECT_EQ(result_, 128 + SIGTERM);
}

TEST_F(ProgramRunTest, BackgroundRunsAnswerHandlesAndEnd) {
  ASSERT_EQ(Start(kKit + "/exe/jexresults", {"-o", "r.unv"}, 1), 1);
  const int quick = result_;
  // Sleeps for half a second so that it is still running when first asked about, while the other
  // program ends by itself.
  ASSERT_EQ(Start("/bin/sleep", {"0.5"}, 1), 1);
  const int slow = result_;
  EXPECT_GT(quick, 0);
  EXPECT_GT(slow, 0);
  EXPECT_NE(quick, slow);

  EXPECT_TRUE(services_->IsRunning(slow));
  EXPECT_TRUE(WaitForEnd(quick));
  EXPECT_EQ(ReadFile(log_), "jexresults\t-o\tr.unv\n");
  EXPECT_TRUE(WaitForEnd(slow));
  EXPECT_FALSE(services_->IsRunning(slow)) << "a reaped handle stays ended";
  // A handle that was never given out reads as not running.
  EXPECT_FALSE(services_->IsRunning(12345));

  const std::vector<standin::CommandRun> runs = host_.Recorder().Commands();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_TRUE(runs[1].background);
  EXPECT_EQ(runs[1].handle, slow);
}

TEST_F(ProgramRunTest, ChildrenStillRunningAreStoppedWithTheHost) {
  const std::string pidFile = dir_ + "/pid";
  {
    // A host of its own in an inner scope: its destruction at the closing brace is what has to
    // stop the child.
    standin::Host host;
    auto services = host.Master()->Services();
    services->AddCommandArgument("-c");
    // exec replaces the shell with sleep under the same process id, so the id in the file is that
    // of the process still running. Without it the file could name a shell with sleep as a child
    // of its own.
    services->AddCommandArgument(("echo $$ > '" + pidFile + "'; exec sleep 60").c_str());
    int handle = 0;
    ASSERT_EQ(services->StartCommand("/bin/sh", &handle, 1, 0), 1);
    for (int i = 0; i < 500 && ReadFile(pidFile).empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(services->IsRunning(handle));
  }
  const std::string pidText = ReadFile(pidFile);
  ASSERT_FALSE(pidText.empty());
  const pid_t pid = static_cast<pid_t>(std::stol(pidText));
  errno = 0;
  // Signal 0 only asks whether the process exists. An ended child that nobody has waited for still
  // exists to this call, so ESRCH shows it was reaped as well as stopped.
  EXPECT_EQ(kill(pid, 0), -1) << "the child must be gone and reaped";
  EXPECT_EQ(errno, ESRCH);
}

TEST_F(ProgramRunTest, ProgramsThatCannotStartAnswerZero) {
  host_.Inject().StartRefused("jexmachines");
  EXPECT_EQ(Start(dir_ + "/missing", {"-x"}, 0), 0);
  EXPECT_EQ(Start(log_, {}, 0), 0) << "not executable";
  EXPECT_EQ(Start(kKit + "/exe/jexmachines", {}, 0), 0);

  const std::vector<standin::CommandRun> runs = host_.Recorder().Commands();
  ASSERT_EQ(runs.size(), 3u);
  for (const standin::CommandRun& run : runs) {
    EXPECT_FALSE(run.started);
    EXPECT_FALSE(run.failure.empty());
  }
  EXPECT_EQ(runs[0].arguments, std::vector<std::string>{"-x"});
  EXPECT_EQ(ReadFile(log_), "");
}

TEST_F(ProgramRunTest, OutputGoesToTheProgramOutputFile) {
  const std::string output = dir_ + "/out.txt";
  host_.Inject().ProgramOutput(output);
  // The read meets the end of input at once and fails, so "no-input" is printed and the program
  // does not hang waiting. Standard output and standard error share the one file, in the order
  // written.
  ASSERT_EQ(Start("/bin/sh", {"-c", "echo out; echo err >&2; read x || echo no-input"}, 0), 1);
  EXPECT_EQ(ReadFile(output), "out\nerr\nno-input\n");
}

TEST_F(ProgramRunTest, ScriptedRunnerLifeCycle) {
  // Scripts are matched by the program's file name, so the "/kit/exe" folder used below need not
  // exist.
  standin::ScriptedRunner& runner = host_.Inject().UseScriptedRunner();
  const std::string info = dir_ + "/orbit.info";
  runner.Program("orbitviewer").KeepRunning().Writes(info, "period 90\n");
  runner.Program("jexmonitor").ExitCode(4);
  runner.Program("jexmachines").Refuse();

  ASSERT_EQ(Start("/kit/exe/orbitviewer", {"-info", "orbit.info"}, 1), 1);
  const int viewer = result_;
  EXPECT_TRUE(services_->IsRunning(viewer));
  EXPECT_EQ(runner.RunningHandles(), std::vector<int>{viewer});
  EXPECT_EQ(ReadFile(info), "") << "written when the program ends";

  ASSERT_EQ(Start("/kit/exe/jexmonitor", {}, 0), 1);
  EXPECT_EQ(result_, 4);
  EXPECT_EQ(Start("/kit/exe/jexmachines", {}, 0), 0);

  EXPECT_TRUE(runner.EndProgram(viewer));
  EXPECT_FALSE(services_->IsRunning(viewer));
  EXPECT_EQ(ReadFile(info), "period 90\n");
  // A program can be ended once; for a handle that has already ended the answer is false.
  EXPECT_FALSE(runner.EndProgram(viewer));

  // A restart after the end gets a new handle.
  ASSERT_EQ(Start("/kit/exe/orbitviewer", {}, 1), 1);
  EXPECT_NE(result_, viewer);
  EXPECT_TRUE(services_->IsRunning(result_));
  EXPECT_EQ(&host_.Inject().UseScriptedRunner(), &runner);
  EXPECT_EQ(ReadFile(log_), "") << "nothing was spawned";
}
