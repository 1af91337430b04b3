// A job through vornhost as a user runs it: the solver is waited for and its
// call recorded where it ran, one state is worked on by one run at a time,
// the host keeps its units from command to command, and the dialogs and
// solutions it gives are usable. Every case shows its exit status, its message
// and the checksum of every file of its folder before and after.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/driver/FolderChanges.h"
#include "host/driver/VornhostRunner.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::Changed;
using vornhost_test::CleanEnvironment;
using vornhost_test::Count;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

const std::string kData = std::string(BRENN_TEST_DATA) + "/";
const std::string kSample = kData + "host/sample.xml";
const std::string kKit = KIT_STANDIN_DIR;

// Every file of the folder by its relative name with the checksum of its
// contents; vornhost's own output files are left out.
std::map<std::string, std::uint64_t> Checksums(const std::string& root) {
  std::map<std::string, std::uint64_t> sums;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(entry.path(), root).string();
    if (name.rfind(".out", 0) == 0 || name.rfind(".err", 0) == 0) continue;
    std::uint64_t sum = 14695981039346656037ull;
    for (unsigned char c : entry.is_regular_file() ? ReadFile(entry.path().string()) : "<>") {
      sum = (sum ^ c) * 1099511628211ull;
    }
    sums[name] = sum;
  }
  return sums;
}

std::vector<std::string> Join(std::vector<std::string> first,
                              const std::vector<std::string>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

// The folder of this user's locks, as every vornhost of the user finds it
// whatever its environment: in the home the password database gives.
std::string LockFolder() {
  const struct passwd* entry = ::getpwuid(::geteuid());
  return entry == nullptr ? std::string() : std::string(entry->pw_dir) + "/.cache/vornhost/locks";
}

struct Case {
  const char* named;
  std::vector<std::string> command;
  std::vector<std::string> environment;
  int status;
  // What stderr says (the empty text: no failure named by vornhost).
  std::string says;
  // The files the command changes; every other file keeps its checksum.
  std::set<std::string> changes;
};

// Runs the case in the folder and checks its status, message and files.
Outcome Check(const ScratchDirectory& dir, const Case& c) {
  SCOPED_TRACE(c.named);
  const auto before = Checksums(dir.Path());
  const Outcome outcome = dir.Run(c.command, CleanEnvironment(c.environment));
  EXPECT_EQ(c.status, outcome.status) << outcome.out << outcome.err;
  if (c.says.empty()) {
    EXPECT_THAT(outcome.err, Not(HasSubstr("vornhost: ")));
  } else {
    EXPECT_THAT(outcome.err, HasSubstr(c.says));
  }
  EXPECT_EQ(c.changes, Changed(before, Checksums(dir.Path())));
  return outcome;
}

// solve as --help shows it runs the solver to its end, whether the host
// starts it in the background (the sample's solution says nothing) or in the
// foreground; the exit status follows the solver's, and the stand-in records
// its call in the folder it ran in.
TEST(HostJobsTest, SolveWaitsForTheSolverAndItsStatusDecides) {
  const std::string monitor = kKit + "/exe/jexmonitor";
  const std::vector<std::string> solve = {"--state", kSample, "--kit", kKit,
                                          "solve",   "--input", "a.xml"};
  const Case cases[] = {
      {"in the background", solve, {}, 0, "", {"calls.log"}},
      {"in the background, failing", solve, {"KIT_STANDIN_EXIT=3"}, 1,
       "vornhost: solve: the solver ended with exit status 3", {"calls.log"}},
      {"in the foreground",
       Join({"--env", "ZOPH_FEA_FOREGROUND=1"}, solve), {}, 0, "", {"calls.log"}},
      {"in the foreground, failing",
       Join({"--env", "ZOPH_FEA_FOREGROUND=1"}, solve), {"KIT_STANDIN_EXIT=4"}, 1,
       "vornhost: solve: the solver ended with exit status 4", {"calls.log"}},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    ASSERT_EQ(0, dir.Run({"--state", kSample, "export", "--file", "a.xml"}, CleanEnvironment({}))
                     .status);
    const Outcome outcome = Check(dir, c);
    EXPECT_EQ("jexmonitor\t-if\ta.xml\t-rd\t./\n", ReadFile(dir.File("calls.log"))) << c.named;
    const bool background = std::string(c.named).find("background") != std::string::npos;
    // In the background the host answers the run's handle, and its end is shown.
    const int answer = background ? 1 : c.status == 0 ? 0 : 4;
    EXPECT_EQ("result: " + std::to_string(answer) + "\n", outcome.out)
        << c.named;
    EXPECT_EQ(background ? 1 : 0, Count(outcome.err, "[ended] " + monitor + ": exit status "))
        << c.named << outcome.err;
  }
}

// Two runs that import into one state and save it: each waits for the other,
// so the state holds both imports, round after round (20 rounds in ten tests
// that CTest can run apart).
void ImportTwiceAtOnce(int rounds) {
  ScratchDirectory dir;
  fs::copy_file(kData + "host/import/block.unv", dir.File("a.unv"));
  fs::copy_file(kData + "host/import/block.unv", dir.File("b.unv"));
  ASSERT_EQ(0, dir.Run({"--save", "empty.xml", "version"}, CleanEnvironment({})).status);
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    fs::copy_file(dir.File("empty.xml"), dir.File("s.xml"), fs::copy_options::overwrite_existing);
    auto import = [&](const std::string& name) {
      return dir.Start({"--state", "s.xml", "--save", "s.xml", "import", "--type", "0", "--file",
                        name + ".unv", "--fem", name + ".fem", "--sim", name + ".sim"},
                       CleanEnvironment({}), name);
    };
    const auto first = import("a");
    const auto second = import("b");
    const Outcome a = ScratchDirectory::Wait(first);
    const Outcome b = ScratchDirectory::Wait(second);
    EXPECT_EQ(0, a.status) << a.err;
    EXPECT_EQ(0, b.status) << b.err;
    const std::string state = ReadFile(dir.File("s.xml"));
    EXPECT_THAT(state, HasSubstr("file=\"a.fem\""));
    EXPECT_THAT(state, HasSubstr("file=\"b.fem\""));
  }
}

class HostJobsRoundsTest : public ::testing::TestWithParam<int> {};

TEST_P(HostJobsRoundsTest, TwoRunsOnOneStateKeepBothImports) { ImportTwiceAtOnce(2); }

INSTANTIATE_TEST_SUITE_P(Each, HostJobsRoundsTest, ::testing::Range(0, 10));

// A run that cannot have the state within its time is refused by name and
// leaves every file as it was; one that only reads never waits.
TEST(HostJobsTest, ARunThatCannotHaveTheStateIsRefusedByName) {
  ScratchDirectory dir;
  ASSERT_EQ(0, dir.Run({"--save", "s.xml", "version"}, CleanEnvironment({})).status);
  // Held as another vornhost of this user holds it.
  struct stat state {};
  ASSERT_EQ(0, ::stat(dir.File("s.xml").c_str(), &state));
  const std::string lockFile = LockFolder() + "/state-" + std::to_string(state.st_dev) + "-" +
                               std::to_string(state.st_ino);
  const fs::path locks = fs::path(lockFile).parent_path();
  fs::create_directories(locks);
  fs::permissions(locks, fs::perms::owner_all);
  const int held = ::open(lockFile.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(held, 0);
  ASSERT_EQ(0, ::flock(held, LOCK_EX));
  const Case cases[] = {
      {"a save", {"--lock-wait", "1", "--state", "s.xml", "--save", "s.xml", "version"}, {}, 1,
       "vornhost: s.xml: another vornhost is still working on this state file; gave up after 1 s",
       {}},
      {"a save elsewhere", {"--lock-wait", "0", "--state", "s.xml", "--save", "t.xml", "version"},
       {}, 1, "vornhost: s.xml: another vornhost is still working on this state file", {}},
      // A session of the same user with a home and a runtime folder of its own.
      {"a save from another session",
       {"--lock-wait", "0", "--state", "s.xml", "--save", "s.xml", "version"},
       {"HOME=" + dir.Path(), "XDG_RUNTIME_DIR=" + dir.Path()}, 1,
       "vornhost: s.xml: another vornhost is still working on this state file", {}},
      {"a read", {"--state", "s.xml", "check"}, {}, 1, "check: the model has no active solution",
       {}},
  };
  for (const Case& c : cases) Check(dir, c);
  ::close(held);
}

// The lock files of a run go with it: one is made for each state file a save
// replaces, and they would pile up run after run.
TEST(HostJobsTest, ARunLeavesNoLockFileBehind) {
  ScratchDirectory dir;
  ASSERT_EQ(0, dir.Run({"--save", "s.xml", "version"}, CleanEnvironment({})).status);
  const auto lockOf = [](const char* kind, const std::string& path) {
    struct stat info {};
    EXPECT_EQ(0, ::stat(path.c_str(), &info)) << path;
    return LockFolder() + "/" + kind + "-" + std::to_string(info.st_dev) + "-" +
           std::to_string(info.st_ino);
  };
  const std::string state = lockOf("state", dir.File("s.xml"));
  const std::string folder = lockOf("folder", dir.Path());
  const Outcome outcome =
      dir.Run({"--state", "s.xml", "--save", "s.xml", "import", "--type", "0", "--file",
               kData + "host/import/block.unv"},
              CleanEnvironment({}));
  ASSERT_EQ(0, outcome.status) << outcome.err;
  EXPECT_FALSE(fs::exists(state)) << state;
  EXPECT_FALSE(fs::exists(folder)) << folder;
}

// Another user who may read the state file and the working folder takes
// shared locks on them: the owner's save and import go on at once.
TEST(HostJobsTest, AnotherUsersLocksHoldNoRun) {
  if (::geteuid() != 0) GTEST_SKIP() << "no other user can be played here";
  ScratchDirectory dir;
  ASSERT_EQ(0, dir.Run({"--save", "s.xml", "version"}, CleanEnvironment({})).status);
  fs::permissions(dir.Path(), fs::perms::owner_all | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read |
                                  fs::perms::others_exec);
  fs::permissions(dir.File("s.xml"), fs::perms::owner_read | fs::perms::owner_write |
                                         fs::perms::group_read | fs::perms::others_read);
  int ready[2];
  ASSERT_EQ(0, ::pipe(ready));
  const pid_t other = ::fork();
  if (other == 0) {
    // The other user: shared locks on everything it may read, held until killed.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(1);
    for (const std::string& path : {dir.File("s.xml"), dir.Path()}) {
      const int fd = ::open(path.c_str(), O_RDONLY);
      if (fd < 0 || ::flock(fd, LOCK_SH) != 0) ::_exit(1);
    }
    if (::write(ready[1], "x", 1) != 1) ::_exit(1);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char got = 0;
  const bool locked = ::read(ready[0], &got, 1) == 1;
  ::close(ready[0]);
  if (locked) {
    const Case cases[] = {
        {"a save", {"--lock-wait", "0", "--state", "s.xml", "--save", "s.xml", "version"}, {}, 0,
         "", {}},
        {"an import", {"--lock-wait", "0", "import", "--type", "0", "--file",
                       kData + "host/import/block.unv"}, {}, 0, "", {"jeximport.log"}},
    };
    for (const Case& c : cases) Check(dir, c);
  }
  ::kill(other, SIGKILL);
  ::waitpid(other, nullptr, 0);
  ASSERT_TRUE(locked) << "the other user could not take its locks";
}

// The folder of the locks is the user's own: one that is missing is made for
// the user alone; one that other users may enter, that is not a folder, or that
// another user made first is named, and the run holds nothing.
TEST(HostJobsTest, TheLockFolderIsTheUsersOwnOrNamed) {
  ScratchDirectory dir;
  ASSERT_EQ(0, dir.Run({"--save", "s.xml", "version"}, CleanEnvironment({})).status);
  const std::vector<std::string> save = {"--lock-wait", "0", "--state", "s.xml",
                                         "--save",      "s.xml", "version"};
  const std::string locks = dir.Path() + "/locks";
  struct Folder {
    const char* named;
    std::function<void()> make;
    std::vector<std::string> command;
    int status;
    std::string says;
    std::set<std::string> changes;
  };
  const std::string unfit = "vornhost: s.xml: cannot lock the state file: " + locks +
                            ", where vornhost keeps its locks, ";
  std::vector<Folder> folders = {
      {"open to others",
       [&] {
         fs::create_directory(locks);
         fs::permissions(locks, fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
       },
       save, 1, unfit + "may be entered by other users: other users could hold them", {}},
      {"a link to a folder",
       [&] {
         fs::create_directory(dir.File("elsewhere"));
         fs::permissions(dir.File("elsewhere"), fs::perms::owner_all);
         fs::create_directory_symlink("elsewhere", locks);
       },
       save, 1, unfit + "is not a folder", {}},
      {"open to others, for an import",
       [&] {
         fs::create_directory(locks);
         fs::permissions(locks, fs::perms::all);
       },
       {"--lock-wait", "0", "import", "--type", "0", "--file", kData + "host/import/block.unv"},
       1, "cannot lock the working folder: " + locks + ", where vornhost keeps its locks, may be "
          "entered by other users", {}},
  };
  if (::geteuid() == 0) {
    folders.push_back({"made by another user first",
                       [&] {
                         fs::create_directory(locks);
                         fs::permissions(locks, fs::perms::owner_all);
                         ASSERT_EQ(0, ::chown(locks.c_str(), 65534, 65534));
                       },
                       save, 1, unfit + "belongs to another user", {}});
  }
  for (const Folder& folder : folders) {
    fs::remove_all(locks);
    fs::remove_all(dir.File("elsewhere"));
    folder.make();
    Check(dir, {folder.named, folder.command, {"VORNHOST_LOCKS=" + locks}, folder.status,
                folder.says, folder.changes});
  }
  // What the missing folder became: the user's alone, and empty once the run ended.
  fs::remove_all(locks);
  Check(dir, {"made", save, {"VORNHOST_LOCKS=" + locks}, 0, "", {"locks"}});
  struct stat made {};
  ASSERT_EQ(0, ::lstat(locks.c_str(), &made));
  EXPECT_TRUE(S_ISDIR(made.st_mode));
  EXPECT_EQ(0700u, made.st_mode & 07777);
  EXPECT_EQ(::geteuid(), made.st_uid);
  EXPECT_TRUE(fs::is_empty(locks));
  Check(dir, {"not from the root", save, {"VORNHOST_LOCKS=locks"}, 1,
              "VORNHOST_LOCKS (locks) does not name a folder from the root", {}});
}

// --english-units over a state that declares metric units is refused rather
// than read with every millimetre taken for an inch; over a state saved by an
// English host it is that host's own.
TEST(HostJobsTest, EnglishUnitsOverAMetricStateAreRefused) {
  ScratchDirectory dir;
  fs::copy_file(kData + "host/import/block.unv", dir.File("block.unv"));
  const Case cases[] = {
      {"over the metric sample",
       {"--english-units", "--state", kSample, "--save", "s.xml", "check"}, {}, 2,
       "vornhost: --english-units: " + kSample + " declares metric units (english-units=\"0\")",
       {}},
      {"an English host saved",
       {"--english-units", "--save", "e.xml", "import", "--type", "0", "--file", "block.unv"},
       {},
       0,
       "",
       {"e.xml", "jeximport.log"}},
      {"over the English state", {"--english-units", "--state", "e.xml", "query", "--type", "2",
                                   "--elements", "1"}, {}, 0, "", {}},
      {"the English state alone", {"--state", "e.xml", "query", "--type", "2", "--elements", "1"},
       {}, 0, "", {}},
  };
  for (const Case& c : cases) Check(dir, c);
}

// The planet's radius as a dialog update alone writes it: the update asks
// the host for its units, with no create before it in the process.
double MeanRadius(const std::vector<std::string>& global) {
  ScratchDirectory dir;
  const Outcome outcome = Check(
      dir, {"planet update", Join(global, {"dialog", "update", "--type", "Orbit", "--callback",
                                           "ModelingOrbitPlanet", "--set", "Planet=int:4"}),
            {}, 0, "", {}});
  const std::string line = "\"Mean Radius\" double [0 1 0 0 0 0 0] = ";
  const std::size_t at = outcome.out.find(line);
  return at == std::string::npos ? 0 : std::stod(outcome.out.substr(at + line.size()));
}

TEST(HostJobsTest, ADialogUpdateAloneWritesInTheHostsUnits) {
  // Mars: 3390 km.
  EXPECT_DOUBLE_EQ(3.39e9, MeanRadius({}));
  EXPECT_NEAR(3.39e9 / 25.4, MeanRadius({"--english-units"}), 1e-3);
}

// Each dialog type created and applied on the sample, as a host gives it: a
// table of its type's properties. Every create and apply reaches its handler
// with every property it asks for; an apply the values of a new object do
// not satisfy is refused with its own message. One run file per host.
TEST(HostJobsTest, EveryDialogTypeIsCreatedAndAppliedOnTheSample) {
  struct Dialog {
    const char* type;
    const char* refusal;  // the apply's message box, "" when it accepts
  };
  const char* const kParallel = "Aim and align vectors are parallel.";
  const Dialog dialogs[] = {
      {"Orbit", kParallel},
      {"Advanced Parameters", "No advanced parameter selected."},
      {"Head Loss", ""},
      {"Duct Head Loss", ""},
      {"Heterogeneous Gas-Liquid Mixture", "Gas and liquid materials should be different."},
      {"Homogeneous Gas Mixture", ""},
      {"Advanced Optical Properties", ""},
      {"Optical Properties", ""},
      {"Non-Newtonian Fluid", ""},
      {"Temperature", ""},
      {"Initial Water Content", "Both top and bottom water contents are undefined."},
      {"Initial 3D Flow Conditions", ""},
      {"Association to Thermal Zone", "Thermal zone not selected"},
      {"Association to Flow Zone", "Flow zone not selected"},
      {"Inlet", ""},
      {"Outlet", ""},
      {"Internal Fan", ""},
      {"Recirculation Loop", ""},
      {"Opening", ""},
      {"Porous Blockage", "Head loss or permeability must be defined."},
      {"Porous Blockage - Isotropic", "Head loss or permeability must be defined."},
      {"Porous Blockage - Orthotropic", "Head loss or permeability must be defined."},
      {"Fluid Surface Mesh", ""},
      {"Across Gap Convection Coupling", ""},
      {"All Elements Orbital Heating", ""},
      {"Selected Elements Orbital Heating", ""},
      {"All Elements Solar Heating", kParallel},
      {"Selected Elements Solar Heating", kParallel},
      {"All Elements Solar Heating Space", kParallel},
      {"Selected Elements Solar Heating Space", kParallel},
      {"3D Flow Selective Results", ""},
      {"Report per Region", ""},
      {"Report Lift and Drag", "Lift and drag axes are parallel."},
      {"thermal_neutral", ""},
      {"flow_neutral", ""},
      {"coupled_neutral", ""},
      {"advanced_thermal_neutral", ""},
      {"advanced_flow_neutral", ""},
      {"advanced_coupled_neutral", ""},
      {"complete_coupled_neutral", ""},
      {"axisymmetric_thermal_neutral", ""},
      {"axisymmetric_advanced_thermal_neutral", ""},
      {"space_thermal_neutral", ""},
      {"KWB_coupled_neutral", ""},
      {"KWB_advanced_coupled_neutral", ""},
      {"mapping_thermal_neutral", ""},
      {"axisymmetric_mapping_thermal_neutral", ""},
      {"mapping_coupled_neutral", ""},
  };
  ScratchDirectory dir;
  // An English host's model: a mesh imported there.
  fs::copy_file(kData + "host/import/block.unv", dir.File("block.unv"));
  ASSERT_EQ(0, dir.Run({"--english-units", "--save", "e.xml", "import", "--type", "0", "--file",
                        "block.unv"},
                       CleanEnvironment({}))
                   .status);
  std::ofstream job(dir.File("job.txt"));
  for (const Dialog& dialog : dialogs) {
    job << "dialog create --type \"" << dialog.type << "\" --instance New\n"
        << "dialog apply --type \"" << dialog.type << "\" --instance New\n";
  }
  job.close();
  for (const std::string& state : {kSample, std::string("e.xml")}) {
    SCOPED_TRACE(state);
    const Outcome outcome = Check(dir, {"every dialog", {"--state", state, "run", "job.txt"}, {},
                                        1, "vornhost: job.txt:", {}});
    EXPECT_THAT(outcome.err, Not(HasSubstr("[no property]")));
    EXPECT_THAT(outcome.err, Not(HasSubstr("Exception")));
    // Each refusal follows its own message box; nothing else fails. (What each
    // refusal says to give is compared by the dialog refusal tests.)
    std::string expected;
    int line = 0;
    for (const Dialog& dialog : dialogs) {
      line += 2;
      if (*dialog.refusal == '\0') continue;
      expected += std::string("[box] Error: ") + dialog.refusal + "\n";
      expected += "vornhost: job.txt:" + std::to_string(line) +
                  ": dialog: the plug-in refused the dialog's values (result 1)\n";
    }
    std::string seen;
    std::size_t start = 0;
    for (std::size_t end; (end = outcome.err.find('\n', start)) != std::string::npos;
         start = end + 1) {
      std::string text = outcome.err.substr(start, end + 1 - start);
      const std::size_t hint = text.find("(result 1): ");
      if (hint != std::string::npos) text = text.substr(0, hint) + "(result 1)\n";
      if (text.rfind("[box]", 0) == 0 || text.rfind("vornhost:", 0) == 0) seen += text;
    }
    EXPECT_EQ(expected, seen);
  }
}

// The value of the named property of the solver input file.
std::string Written(const std::string& file, const std::string& name) {
  const std::string open = "<Property name=\"" + name + "\">";
  const std::size_t at = file.find(open);
  if (at == std::string::npos) return "(none)";
  const std::size_t value = file.find("<Value>", at) + 7;
  return file.substr(value, file.find("</Value>", value) - value);
}

// A solution the solution command makes holds the host's defaults in the
// host's units, which the export writes; a name the simulation holds already
// is refused; the simulation of a mesh without a file of its own is named
// after the file the mesh came from.
TEST(HostJobsTest, ASolutionOfTheSolutionCommandHoldsTheHostsDefaults) {
  struct Host {
    const char* name;
    std::vector<std::string> options;
    std::map<std::string, std::string> written;
  };
  const Host hosts[] = {
      {"metric",
       {},
       {{"Relaxation Factor", " 1.0000000E+000"},
        {"Thermal Steady State - Iteration Limit", "100"},
        {"Thermal Transient - Iteration Limit", "20"},
        {"End Time", " 3.6000000E+003"},
        {"Thermal Time Step", " 1.0000000E+001"},
        {"Ambient Conditions Pressure", " 1.0132500E+002"},
        {"Gravitational Acceleration", " 9.8100000E+003"},
        {"Fluid Temperature", " 2.0000000E+001"}}},
      {"English",
       {"--english-units"},
       {{"Relaxation Factor", " 1.0000000E+000"},
        {"Thermal Steady State - Iteration Limit", "100"},
        {"Thermal Transient - Iteration Limit", "20"},
        {"End Time", " 3.6000000E+003"},
        {"Thermal Time Step", " 1.0000000E+001"},
        {"Ambient Conditions Pressure", " 1.4695949E+001"},
        {"Gravitational Acceleration", " 3.8622047E+002"},
        {"Fluid Temperature", " 6.8000000E+001"}}},
  };
  for (const Host& host : hosts) {
    SCOPED_TRACE(host.name);
    ScratchDirectory dir;
    fs::copy_file(kData + "cgns/metre_hexa.cgns", dir.File("mesh.cgns"));
    const Case made = {"a solution for a CGNS mesh",
                       Join(host.options, {"--save", "s.xml", "run", "job.txt"}),
                       {},
                       0,
                       "",
                       {"s.xml", "out.xml", "out.map", "jeximport.log"}};
    std::ofstream(dir.File("job.txt")) << "import --type 4 --file mesh.cgns\n"
                                          "solution --type thermal_neutral --name Cool\n"
                                          "export --file out.xml\n";
    const auto before = Checksums(dir.Path());
    const Outcome outcome = dir.Run(made.command, CleanEnvironment({}));
    EXPECT_EQ(0, outcome.status) << outcome.err;
    EXPECT_THAT(outcome.out, HasSubstr("solution: \"Cool\" of type \"Thermal\" in mesh.sim\n"));
    EXPECT_EQ(made.changes, Changed(before, Checksums(dir.Path())));
    const std::string file = ReadFile(dir.File("out.xml"));
    for (const auto& [name, value] : host.written) EXPECT_EQ(value, Written(file, name)) << name;

    const Case repeated = {"a name the simulation holds",
                           Join(host.options, {"--state", "s.xml", "--save", "s.xml", "solution",
                                               "--type", "flow_neutral", "--name", "Cool"}),
                           {}, 1,
                           "vornhost: solution: the simulation mesh.sim already has a solution "
                           "named \"Cool\"",
                           {}};
    Check(dir, repeated);
  }
}

// The sample holds its values with the dimensions of their templates, so that
// its sun is 5800 K in every unit system; a state value without them is named.
TEST(HostJobsTest, StateValuesWithoutTheirTemplatesDimensionsAreNamed) {
  ScratchDirectory dir;
  const Outcome job =
      Check(dir, {"the main job", {"--state", kSample, "run", kData + "host/main.txt"}, {}, 0, "",
                  {"scxjex.xml", "scxjex.map"}});
  EXPECT_THAT(job.err, Not(HasSubstr("[no dimensions]")));
  const std::string file = ReadFile(dir.File("scxjex.xml"));
  EXPECT_EQ(" 5.5268500E+003", Written(file, "Black Body Temperature"));
  EXPECT_EQ(" 9.8100000E+003", Written(file, "Gravitational Acceleration"));

  std::string state = ReadFile(kSample);
  const std::string gravity = "name=\"Gravitational Acceleration\" kind=\"double\" ";
  const std::size_t at = state.find(gravity);
  ASSERT_NE(std::string::npos, at);
  state.erase(at + gravity.size(), state.find("value=", at) - at - gravity.size());
  std::ofstream(dir.File("s.xml")) << state;
  const Outcome named = Check(dir, {"a gravity without dimensions", {"--state", "s.xml", "version"},
                                    {}, 0, "", {}});
  EXPECT_THAT(named.err, HasSubstr("[no dimensions] s.xml: solution \"Cooldown\" "
                                   "\"Gravitational Acceleration\" has no dimensions, although "
                                   "its template gives it -2 1 0 0 0 0 0: its number is read as "
                                   "it stands\n"));
}

}  // namespace
