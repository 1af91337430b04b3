// vornhost stopped by a signal at several moments of its work, and a state
// that another program changes while vornhost works on it: a stopped save
// leaves no part file, the part file of a killed one goes at the next save,
// the solver is stopped with vornhost and waited for, and a state written by
// another program is never saved over. Two vornhost importing in one folder
// each show their own import's log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/host/driver/StopSignals.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using vornhost_test::AsanOptionsForPreload;
using vornhost_test::CleanEnvironment;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::NamesStarting;
using vornhost_test::ScratchDirectory;
using vornhost_test::ScriptKit;
using vornhost_test::WaitForFile;
using vornhost_test::WaitForText;

const std::string kSample = std::string(BRENN_TEST_DATA) + "/host/sample.xml";

// A run that saves state.xml over itself, held with its part file written
// whole, just before it would replace the state.
ScratchDirectory::Running StartHeldSave(const ScratchDirectory& dir) {
  return dir.Start({"--state", "state.xml", "--save", "state.xml", "version"},
                   CleanEnvironment({"LD_PRELOAD=" HOLD_BEFORE_RENAME_PATH,
                                     "HOLD_BEFORE_RENAME_MARK=" + dir.File("held"),
                                     AsanOptionsForPreload()}));
}

TEST(StopSignalTest, ASaveStoppedByInterruptOrTerminationLeavesNoPartFile) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    ScratchDirectory dir;
    fs::copy_file(kSample, dir.File("state.xml"));
    const auto running = StartHeldSave(dir);
    ASSERT_TRUE(WaitForFile(dir.File("held")));
    EXPECT_EQ(1u, NamesStarting(dir.Path(), ".state.xml.part").size());
    ASSERT_EQ(0, ::kill(running.pid, signal));
    const Outcome outcome = ScratchDirectory::Wait(running);
    EXPECT_EQ(128 + signal, outcome.status) << outcome.err;
    EXPECT_THAT(NamesStarting(dir.Path(), ".state.xml.part"), testing::IsEmpty());
    EXPECT_EQ(ReadFile(kSample), ReadFile(dir.File("state.xml")));
  }
}

// Part files beside the state: the one a killed save left goes at the next
// save; one that a running process holds, and names of other files, stay.
TEST(StopSignalTest, APartFileOfAKilledSaveGoesAtTheNextSave) {
  ScratchDirectory dir;
  fs::copy_file(kSample, dir.File("state.xml"));
  const auto running = StartHeldSave(dir);
  ASSERT_TRUE(WaitForFile(dir.File("held")));
  const std::vector<std::string> killed = NamesStarting(dir.Path(), ".state.xml.part");
  ASSERT_EQ(1u, killed.size());
  ASSERT_EQ(0, ::kill(running.pid, SIGKILL));
  EXPECT_EQ(128 + SIGKILL, ScratchDirectory::Wait(running).status);
  ASSERT_TRUE(fs::exists(dir.File(killed[0])));

  const std::string held = dir.File(".state.xml.partHeld0001");
  std::ofstream(held) << "being written";
  const int fd = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(0, ::flock(fd, LOCK_EX));
  const std::string other = dir.File(".other.xml.partLeft0001");
  std::ofstream(other) << "another file's";

  const Outcome outcome =
      dir.Run({"--state", "state.xml", "--save", "state.xml", "version"}, CleanEnvironment({}));
  ::close(fd);
  EXPECT_EQ(0, outcome.status) << outcome.err;
  EXPECT_FALSE(fs::exists(dir.File(killed[0])));
  EXPECT_TRUE(fs::exists(held));
  EXPECT_TRUE(fs::exists(other));
}

// SIGINT, SIGTERM or SIGHUP to vornhost alone, while the solver runs in the
// foreground or in the background: the solver gets the signal, and vornhost
// ends only after it.
TEST(StopSignalTest, ASignalToVornhostDuringSolveReachesTheSolverWhichItWaitsFor) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    for (const char* foreground : {"1", "0"}) {
      SCOPED_TRACE(std::to_string(signal) + (foreground[0] == '1' ? " foreground" : " background"));
      ScratchDirectory dir;
      const std::string kit = ScriptKit(
          dir, "trap 'sleep 0.2; echo ended > \"$STOP_DIR/ended\"; exit 0' INT TERM HUP\n"
               "echo started > \"$STOP_DIR/started\"\n"
               "while :; do sleep 0.05; done\n");
      const auto running =
          dir.Start({"--state", kSample, "--kit", kit, "--env",
                     std::string("ZOPH_FEA_FOREGROUND=") + foreground, "solve", "--input", "a.xml"},
                    CleanEnvironment({"STOP_DIR=" + dir.Path()}));
      ASSERT_TRUE(WaitForFile(dir.File("started")));
      ASSERT_EQ(0, ::kill(running.pid, signal));
      const Outcome outcome = ScratchDirectory::Wait(running);
      EXPECT_EQ(128 + signal, outcome.status) << outcome.err;
      EXPECT_TRUE(fs::exists(dir.File("ended"))) << outcome.err;
    }
  }
}

// Another program writes the state while the solver runs: vornhost does not
// save over it, names it, and fails.
TEST(StopSignalTest, AStateChangedByAnotherProgramDuringTheCommandIsNotSavedOver) {
  ScratchDirectory dir;
  fs::copy_file(kSample, dir.File("state.xml"));
  const std::string kit = ScriptKit(dir, "echo '<!-- edited -->' >> \"$STOP_DIR/state.xml\"\n");
  const Outcome outcome =
      dir.Run({"--state", "state.xml", "--save", "state.xml", "--kit", kit, "--env",
               "ZOPH_FEA_FOREGROUND=1", "solve", "--input", "a.xml"},
              CleanEnvironment({"STOP_DIR=" + dir.Path()}));
  EXPECT_EQ(1, outcome.status) << outcome.err;
  EXPECT_THAT(outcome.err,
              HasSubstr("state.xml: changed by another program since vornhost read it"));
  EXPECT_EQ(ReadFile(kSample) + "<!-- edited -->\n", ReadFile(dir.File("state.xml")));
  EXPECT_THAT(NamesStarting(dir.Path(), ".state.xml.part"), testing::IsEmpty());
}

// A Plot3d import held in its converter while a second vornhost imports a
// universal file in the same folder: the second waits for the first, and each
// prints the log of its own import, never the other's.
TEST(StopSignalTest, TwoImportsInOneFolderEachShowTheirOwnLog) {
  ScratchDirectory dir;
  const std::string block = std::string(BRENN_TEST_DATA) + "/host/import/block.unv";
  const std::string kit = dir.File("kit");
  fs::create_directories(kit + "/exe");
  const std::string converter = kit + "/exe/plot3d2unv";
  std::ofstream(converter) << "#!/bin/sh\necho started > \"$STOP_DIR/started\"\n"
                              "while [ ! -f \"$STOP_DIR/go\" ]; do sleep 0.05; done\n"
                              "cp \"$STOP_DIR/../converted.unv\" \"$4\"\n";
  fs::permissions(converter, fs::perms::owner_all);
  fs::create_directories(dir.File("work"));
  fs::copy_file(block, dir.File("converted.unv"));
  std::ofstream(dir.File("work/wing.p3d")) << "plot3d\n";
  const auto plot3d = dir.Start({"--kit", kit, "import", "--type", "5", "--file", "wing.p3d"},
                                CleanEnvironment({"STOP_DIR=" + dir.File("work")}), "a",
                                dir.File("work"));
  ASSERT_TRUE(WaitForFile(dir.File("work/started")));
  const auto unv = dir.Start({"import", "--type", "0", "--file", block}, CleanEnvironment({}), "b",
                             dir.File("work"));
  ASSERT_TRUE(WaitForText(unv.errFile, "waiting for another vornhost"));
  std::ofstream(dir.File("work/go")) << "go\n";
  const Outcome first = ScratchDirectory::Wait(plot3d);
  const Outcome second = ScratchDirectory::Wait(unv);
  EXPECT_EQ(0, first.status) << first.err;
  EXPECT_EQ(0, second.status) << second.err;
  EXPECT_THAT(first.out, HasSubstr("Sucessfully imported Plot3d file.\n"));
  EXPECT_THAT(first.out, testing::Not(HasSubstr(block)));
  EXPECT_THAT(second.out, HasSubstr("Reading file " + block));
  EXPECT_THAT(second.out, testing::Not(HasSubstr("Plot3d")));
}

}  // namespace
