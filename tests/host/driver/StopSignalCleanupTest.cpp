// vornhost stopped by SIGINT, SIGTERM, SIGHUP or SIGQUIT at every moment of its
// work: just as it starts the solver, while a program does not stop, or has
// left its process group, while a save
// or any writer has its part files written, and while a converter works in a
// private folder. Nothing it started runs on, and no part file or private
// folder is left; those of a killed vornhost go at the next write there. A
// reader that goes away early does not stop vornhost before its save.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/host/driver/StopSignals.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using vornhost_test::AsanOptionsForPreload;
using vornhost_test::CleanEnvironment;
using vornhost_test::EntriesOf;
using vornhost_test::Outcome;
using vornhost_test::PartFilesUnder;
using vornhost_test::ProcessesLeftNaming;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;
using vornhost_test::ScriptKit;
using vornhost_test::WaitForFile;
using vornhost_test::WaitForText;

const std::string kSample = std::string(BRENN_TEST_DATA) + "/host/sample.xml";
const int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// A monitor that starts a child of its own (as a wrapper script does) and
// waits for it; both name the scratch directory on their command lines. The
// child ends on its own after half a minute at the earliest.
const char kWrapperMonitor[] =
    "echo started > \"$STOP_DIR/started\"\n"
    "sh -c 'i=0; while [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done' \"$STOP_DIR/child\"\n";

// The signal reaches vornhost the moment the solver monitor is started, before
// vornhost has its process id: the monitor and its child are stopped all the
// same, and vornhost ends by the signal.
TEST(StopSignalCleanupTest, ASignalAsTheSolverStartsStopsItAndWhatItStarted) {
  vornhost_test::DefaultStopSignals();
  for (const int signal : kStopSignals) {
    SCOPED_TRACE(signal);
    ScratchDirectory dir;
    const std::string kit = ScriptKit(dir, kWrapperMonitor);
    const Outcome outcome = dir.Run(
        {"--state", kSample, "--kit", kit, "--env", "ZOPH_FEA_FOREGROUND=1", "solve", "--input",
         "a.xml"},
        CleanEnvironment({"STOP_DIR=" + dir.Path(), "LD_PRELOAD=" SIGNAL_AFTER_SPAWN_PATH,
                          "SIGNAL_AFTER_SPAWN_OF=/jexmonitor",
                          "SIGNAL_AFTER_SPAWN=" + std::to_string(signal),
                          AsanOptionsForPreload()}));
    EXPECT_EQ(128 + signal, outcome.status) << outcome.err;
    EXPECT_THAT(ProcessesLeftNaming(dir.Path()), IsEmpty());
  }
}

// The solver's programs as wrappers start them: a child the monitor waits for,
// one in a session of its own (setsid), and one in a process group of its own
// (a bash wrapper with job control). Each child names the scratch directory
// and ends on its own after half a minute at the earliest.
struct Wrapper {
  const char* name;
  const char* monitor;
};
const Wrapper kWrappers[] = {
    {"plain", kWrapperMonitor},
    {"setsid",
     "echo started > \"$STOP_DIR/started\"\n"
     "setsid sh -c 'i=0; while [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done' "
     "\"$STOP_DIR/child\"\n"},
    {"job control",
     "exec bash -c 'set -m; sh -c \"i=0; while [ \\$i -lt 600 ]; do sleep 0.05; "
     "i=\\$((i+1)); done\" \"$STOP_DIR/child\" & echo started > \"$STOP_DIR/started\"; "
     "wait'\n"},
};

// A solve of a monitor that starts a child as the wrapper does, stopped by the
// signal once the child runs: vornhost ends by the signal at once, and nothing
// it started runs on. `environment` goes to vornhost beside STOP_DIR.
void StopSolveOfWrapper(const Wrapper& wrapper, int signal,
                        std::vector<std::string> environment) {
  ScratchDirectory dir;
  const std::string kit = ScriptKit(dir, wrapper.monitor);
  environment.push_back("STOP_DIR=" + dir.Path());
  const auto running =
      dir.Start({"--state", kSample, "--kit", kit, "--env", "ZOPH_FEA_FOREGROUND=0", "solve",
                 "--input", "a.xml"},
                CleanEnvironment(environment));
  ASSERT_TRUE(WaitForFile(dir.File("started")));
  // The child has started (and moved) once its name shows.
  while (vornhost_test::ProcessesNaming(dir.File("child")).empty())
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const auto sent = std::chrono::steady_clock::now();
  ASSERT_EQ(0, ::kill(running.pid, signal));
  const Outcome outcome = ScratchDirectory::Wait(running);
  EXPECT_EQ(128 + signal, outcome.status) << outcome.err;
  EXPECT_THAT(ProcessesLeftNaming(dir.Path()), IsEmpty());
  // Stopped by the signal, not ended on its own.
  EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(20));
}

// A solve of a monitor that ends leaving a program of its own running in a
// session of its own: the program ends with vornhost, named, and the solve's
// status is the monitor's. `environment` goes to vornhost beside STOP_DIR.
void SolveLeavingAProgramRunning(std::vector<std::string> environment) {
  ScratchDirectory dir;
  const std::string kit = ScriptKit(
      dir, "setsid sh -c 'i=0; while [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done' "
           "\"$STOP_DIR/left\" &\n"
           "while [ -z \"$(ps -eo args | grep \"$STOP_DIR/lef[t]\")\" ]; do sleep 0.01; done\n");
  environment.push_back("STOP_DIR=" + dir.Path());
  const auto started = std::chrono::steady_clock::now();
  const Outcome outcome =
      dir.Run({"--state", kSample, "--kit", kit, "--env", "ZOPH_FEA_FOREGROUND=1", "solve",
               "--input", "a.xml"},
              CleanEnvironment(environment));
  EXPECT_EQ(0, outcome.status) << outcome.err;
  EXPECT_THAT(outcome.err, testing::ContainsRegex("vornhost: ending sh \\(process [0-9]+\\), "
                                                  "which a program it started left running"));
  EXPECT_THAT(ProcessesLeftNaming(dir.Path()), IsEmpty());
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
}

// A signal while the monitor runs reaches the programs it started too,
// whichever group they moved to, which the monitor does not pass it on to.
TEST(StopSignalCleanupTest, ASignalDuringSolveReachesTheProgramsThatTheMonitorStarted) {
  vornhost_test::DefaultStopSignals();
  for (const Wrapper& wrapper : kWrappers) {
    for (const int signal : kStopSignals) {
      SCOPED_TRACE(std::string(wrapper.name) + ", signal " + std::to_string(signal));
      StopSolveOfWrapper(wrapper, signal, {});
    }
  }
}

// A monitor that ends leaving a program of its own running in a session of its
// own: the program ends with vornhost, named, and the solve's status is the
// monitor's.
TEST(StopSignalCleanupTest, WhatAProgramLeavesRunningEndsWithVornhost) {
  SolveLeavingAProgramRunning({});
}

// On a system that does not list each process's children, a stop finds the
// programs below vornhost among every process: those that left the monitor's
// group are stopped by a signal, and one left running when the monitor ended
// is named and ended.
TEST(StopSignalCleanupTest, WithoutListsOfChildrenEveryProcessBelowVornhostIsFound) {
  vornhost_test::DefaultStopSignals();
  // The programs vornhost starts run without the libraries (SignalAfterSpawn,
  // given no signal, only keeps them from the programs).
  const std::vector<std::string> hidden = {
      "LD_PRELOAD=" SIGNAL_AFTER_SPAWN_PATH ":" NO_CHILDREN_LISTS_PATH, AsanOptionsForPreload()};
  for (const Wrapper& wrapper : kWrappers) {
    SCOPED_TRACE(wrapper.name);
    StopSolveOfWrapper(wrapper, SIGTERM, hidden);
  }
  SolveLeavingAProgramRunning(hidden);
}

// A solve in a terminal that stops a program outside its foreground at its
// first write (stty tostop), vornhost leading the terminal's session: the
// monitor, in a process group of its own, writes all the same, and the solve
// runs to its end.
TEST(StopSignalCleanupTest, ASolveInATerminalThatStopsBackgroundWritersRunsToItsEnd) {
  ScratchDirectory dir;
  const std::string kit = ScriptKit(dir, "echo monitor wrote\n");
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(0, ::grantpt(master));
  ASSERT_EQ(0, ::unlockpt(master));
  const std::string terminal = ::ptsname(master);
  {
    const int slave = ::open(terminal.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    termios settings {};
    ASSERT_EQ(0, ::tcgetattr(slave, &settings));
    settings.c_lflag |= TOSTOP;
    ASSERT_EQ(0, ::tcsetattr(slave, TCSANOW, &settings));
    ::close(slave);
  }
  std::vector<std::string> words = {VORNHOST_PATH, "--state", kSample, "--kit", kit, "--env",
                                    "ZOPH_FEA_FOREGROUND=1", "solve", "--input", "a.xml"};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(&word[0]);
  argv.push_back(nullptr);
  std::vector<std::string> environment = CleanEnvironment({"STOP_DIR=" + dir.Path()});
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(&entry[0]);
  envp.push_back(nullptr);
  // A session of its own, whose controlling terminal is the one opened first.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, terminal.c_str(), O_RDWR, 0);
  posix_spawn_file_actions_adddup2(&actions, 0, 1);
  posix_spawn_file_actions_adddup2(&actions, 0, 2);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  const fs::path previous = fs::current_path();
  fs::current_path(dir.Path());
  pid_t pid = -1;
  const int spawned =
      ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
  fs::current_path(previous);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ASSERT_EQ(0, spawned);
  std::string shown;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  bool ended = false;
  while (!ended && std::chrono::steady_clock::now() < deadline) {
    pollfd output{master, POLLIN, 0};
    if (::poll(&output, 1, 20) == 1 && (output.revents & POLLIN) != 0) {
      char buffer[4096];
      const ssize_t got = ::read(master, buffer, sizeof buffer);
      if (got > 0) shown.append(buffer, static_cast<std::size_t>(got));
    }
    ended = ::waitpid(pid, &status, WNOHANG) == pid;
  }
  if (!ended) {
    for (const std::string& left : vornhost_test::ProcessesNaming(dir.Path()))
      ::kill(std::atoi(left.c_str()), SIGKILL);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  ::close(master);
  EXPECT_TRUE(ended) << shown;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;
  EXPECT_THAT(shown, HasSubstr("monitor wrote"));
  EXPECT_THAT(ProcessesLeftNaming(dir.Path()), IsEmpty());
}

// A monitor that ignores the signal: vornhost says what it waits for, and a
// second signal ends the wait, the monitor and its child killed (said).
TEST(StopSignalCleanupTest, ASecondSignalKillsAProgramThatDoesNotStop) {
  vornhost_test::DefaultStopSignals();
  ScratchDirectory dir;
  const std::string kit =
      ScriptKit(dir, std::string("trap '' INT TERM HUP\n") + kWrapperMonitor);
  const auto running = dir.Start({"--state", kSample, "--kit", kit, "--env",
                                  "ZOPH_FEA_FOREGROUND=1", "solve", "--input", "a.xml"},
                                 CleanEnvironment({"STOP_DIR=" + dir.Path()}));
  ASSERT_TRUE(WaitForFile(dir.File("started")));
  ASSERT_EQ(0, ::kill(running.pid, SIGTERM));
  ASSERT_TRUE(WaitForText(running.errFile, "to stop; a second signal kills it"));
  EXPECT_THAT(ReadFile(running.errFile),
              testing::ContainsRegex("vornhost: waiting for jexmonitor \\(process [0-9]+\\)"));
  ASSERT_EQ(0, ::kill(running.pid, SIGINT));
  const Outcome outcome = ScratchDirectory::Wait(running);
  EXPECT_EQ(128 + SIGTERM, outcome.status) << outcome.err;
  EXPECT_THAT(outcome.err, testing::ContainsRegex("vornhost: killed jexmonitor \\(process [0-9]+\\), "
                                                  "which did not stop on the signal"));
  EXPECT_THAT(ProcessesLeftNaming(dir.Path()), IsEmpty());
}

// A command held with its first part file written whole, just before it
// takes its target's place (the other files of the job are written by then).
struct HeldWrite {
  const char* name;
  std::vector<std::string> arguments;
};

std::vector<HeldWrite> HeldWrites() {
  return {
      {"save", {"--save", "state.xml", "version"}},
      {"solver input", {"export", "--file", "out.xml"}},
      {"TSS", {"export", "--type", "Radiation Model", "--rad-type", "TSS", "--target", "m.tss",
               "--mat", "m.mat", "--opt", "m.opt"}},
      {"ESARAD", {"export", "--type", "Radiation Model", "--rad-type", "ESARAD", "--target",
                  "m.esa"}},
      {"Thermica", {"export", "--type", "Radiation Model", "--rad-type", "Thermica", "--target",
                    "m.thm"}},
      {"mapping file", {"export", "--type", "Mapping Constraint File", "--target", "m.map"}},
      // The solver input file they convert is written in a private folder.
      {"INPF", {"export", "--type", "INPF", "--target", "m.inp"}},
      {"CGNS", {"export", "--type", "CGNS", "--target", "m.cgns"}},
  };
}

// Whether the run left anything: a process, a part file in the scratch
// directory, an entry in its temporary folder.
void ExpectNothingLeft(const ScratchDirectory& dir) {
  EXPECT_THAT(ProcessesLeftNaming(dir.Path()), IsEmpty());
  EXPECT_THAT(PartFilesUnder(dir.Path()), IsEmpty());
  EXPECT_THAT(EntriesOf(dir.File("tmp")), IsEmpty());
}

TEST(StopSignalCleanupTest, ASignalDuringAnyWriteLeavesNoPartFileAndNoPrivateFolder) {
  vornhost_test::DefaultStopSignals();
  for (const HeldWrite& write : HeldWrites()) {
    for (const int signal : kStopSignals) {
      SCOPED_TRACE(std::string(write.name) + " " + std::to_string(signal));
      ScratchDirectory dir;
      fs::create_directories(dir.File("tmp"));
      fs::copy_file(kSample, dir.File("state.xml"));
      std::vector<std::string> arguments{"--state", "state.xml", "--kit", KIT_STANDIN_DIR};
      arguments.insert(arguments.end(), write.arguments.begin(), write.arguments.end());
      const auto running = dir.Start(
          arguments, CleanEnvironment({"LD_PRELOAD=" HOLD_BEFORE_RENAME_PATH,
                                       "HOLD_BEFORE_RENAME_MARK=" + dir.File("held"),
                                       "TMPDIR=" + dir.File("tmp"), AsanOptionsForPreload()}));
      ASSERT_TRUE(WaitForFile(dir.File("held")));
      EXPECT_THAT(PartFilesUnder(dir.Path()), testing::Not(IsEmpty()));
      ASSERT_EQ(0, ::kill(running.pid, signal));
      const Outcome outcome = ScratchDirectory::Wait(running);
      EXPECT_EQ(128 + signal, outcome.status) << outcome.err;
      ExpectNothingLeft(dir);
      EXPECT_EQ(ReadFile(kSample), ReadFile(dir.File("state.xml")));
    }
  }
}

// A Plot3d import stopped while its converter works in the import's private
// folder: the converter is stopped and the folder goes.
TEST(StopSignalCleanupTest, ASignalDuringAConversionLeavesNoPrivateFolder) {
  vornhost_test::DefaultStopSignals();
  for (const int signal : kStopSignals) {
    SCOPED_TRACE(signal);
    ScratchDirectory dir;
    fs::create_directories(dir.File("tmp"));
    const std::string kit = dir.File("kit");
    fs::create_directories(kit + "/exe");
    const std::string converter = kit + "/exe/plot3d2unv";
    std::ofstream(converter) << "#!/bin/sh\necho started > \"$STOP_DIR/started\"\n"
                                "while :; do sleep 0.05; done\n";
    fs::permissions(converter, fs::perms::owner_all);
    std::ofstream(dir.File("wing.p3d")) << "plot3d\n";
    const auto running =
        dir.Start({"--kit", kit, "import", "--type", "5", "--file", "wing.p3d"},
                  CleanEnvironment({"STOP_DIR=" + dir.Path(), "TMPDIR=" + dir.File("tmp")}));
    ASSERT_TRUE(WaitForFile(dir.File("started")));
    EXPECT_THAT(EntriesOf(dir.File("tmp")), testing::Not(IsEmpty()));
    ASSERT_EQ(0, ::kill(running.pid, signal));
    const Outcome outcome = ScratchDirectory::Wait(running);
    EXPECT_EQ(128 + signal, outcome.status) << outcome.err;
    ExpectNothingLeft(dir);
  }
}

// What a killed INPF export left (its part file beside the target, its private
// folder) goes at the next INPF export there; a private folder of a process
// that runs, a link of the same shape and a part file of another target stay.
TEST(StopSignalCleanupTest, WhatAKilledExportLeftGoesAtTheNextExport) {
  ScratchDirectory dir;
  fs::create_directories(dir.File("tmp"));
  const std::vector<std::string> export_{"--state", kSample, "--kit", KIT_STANDIN_DIR, "export",
                                         "--type", "INPF", "--target", "m.inp"};
  const auto killed = dir.Start(
      export_, CleanEnvironment({"LD_PRELOAD=" HOLD_BEFORE_RENAME_PATH,
                                 "HOLD_BEFORE_RENAME_MARK=" + dir.File("held"),
                                 "TMPDIR=" + dir.File("tmp"), AsanOptionsForPreload()}));
  ASSERT_TRUE(WaitForFile(dir.File("held")));
  ASSERT_EQ(0, ::kill(killed.pid, SIGKILL));
  ScratchDirectory::Wait(killed);
  const std::vector<std::string> left = EntriesOf(dir.File("tmp"));
  ASSERT_EQ(1u, left.size());
  // A part file beside the target, as a killed copy into it leaves.
  std::ofstream(dir.File(".m.inp.partLeft0001")) << "a piece";
  const std::string running = "brenn-export-" + std::to_string(::getpid()) + "-abcdef";
  fs::create_directories(dir.File("tmp/" + running));
  fs::create_directory_symlink(dir.File("tmp/" + running), dir.File("tmp/brenn-export-1-linked"));
  std::ofstream(dir.File(".other.inp.partLeft0001")) << "another file's";

  const Outcome outcome = dir.Run(export_, CleanEnvironment({"TMPDIR=" + dir.File("tmp")}));
  EXPECT_EQ(0, outcome.status) << outcome.err;
  EXPECT_FALSE(fs::exists(dir.File("tmp/" + left[0])));
  EXPECT_FALSE(fs::exists(dir.File(".m.inp.partLeft0001")));
  EXPECT_TRUE(fs::exists(dir.File("tmp/" + running)));
  EXPECT_TRUE(fs::is_symlink(dir.File("tmp/brenn-export-1-linked")));
  EXPECT_TRUE(fs::exists(dir.File(".other.inp.partLeft0001")));
}

// vornhost with its output to a pipe nobody reads: the save is done, and the
// lost output is said on stderr with status 1.
TEST(StopSignalCleanupTest, AReaderThatGoesAwayDoesNotStopTheSave) {
  ScratchDirectory dir;
  int ends[2];
  ASSERT_EQ(0, ::pipe(ends));
  ::close(ends[0]);
  const std::string err = dir.File("err");
  const int status = vornhost_test::RunProgram(
      {VORNHOST_PATH, "--state", kSample, "--save", dir.File("saved.xml"), "version"},
      CleanEnvironment({}), ends[1], err);
  ::close(ends[1]);
  EXPECT_EQ(1, status) << ReadFile(err);
  EXPECT_THAT(ReadFile(err), HasSubstr("vornhost: standard output: Broken pipe"));
  EXPECT_TRUE(fs::exists(dir.File("saved.xml")));
}

}  // namespace
