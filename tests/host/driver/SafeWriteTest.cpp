// The files vornhost writes, from outside: its saved state and the plug-in's
// exports (the solver input file, TSS, ESARAD, Thermica). Each appears whole
// or not at all, whatever stands at the target or beside it, and a write that
// did not happen is never reported as done.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "tests/host/driver/CaseNames.h"
#include "tests/host/driver/TroubledFolders.h"
#include "tests/host/driver/VornhostRunner.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using vornhost_test::AsanOptionsForPreload;
using vornhost_test::CleanEnvironment;
using vornhost_test::kOtherUser;
using vornhost_test::Outcome;
using vornhost_test::PlantLink;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;
using vornhost_test::SmallFolder;

const std::string kData = std::string(BRENN_TEST_DATA) + "/host/";

// One way of writing a file through vornhost: the state it starts from and
// the arguments that write the target.
struct Writer {
  const char* name;
  const char* state;
  std::vector<std::string> (*arguments)(const std::string& state, const std::string& target);
};

std::vector<std::string> Radiation(const std::string& state, const std::string& target,
                                   const char* format) {
  return {"--state", state,  "export",   "--type", "Radiation Model",
          "--rad-type", format, "--target", target};
}

const Writer kWriters[] = {
    {"save", "sample.xml",
     [](const std::string& state, const std::string& target) {
       return std::vector<std::string>{"--state", state, "--save", target, "version"};
     }},
    {"solver input", "sample.xml",
     [](const std::string& state, const std::string& target) {
       return std::vector<std::string>{"--state", state, "export", "--file", target};
     }},
    {"TSS", "radiation.xml",
     [](const std::string& state, const std::string& target) {
       return Radiation(state, target, "TSS");
     }},
    {"ESARAD", "radiation.xml",
     [](const std::string& state, const std::string& target) {
       return Radiation(state, target, "ESARAD");
     }},
    {"Thermica", "radiation.xml",
     [](const std::string& state, const std::string& target) {
       return Radiation(state, target, "Thermica");
     }},
};

Outcome Write(const ScratchDirectory& dir, const Writer& writer, const std::string& target,
              const std::vector<std::string>& environment = {}) {
  return dir.Run(writer.arguments(kData + writer.state, target), CleanEnvironment(environment));
}

mode_t ModeOf(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 ? status.st_mode : 0;
}

// Names in the directory other than those given: what a write left beside its
// target.
std::vector<std::string> Others(const std::string& directory,
                                const std::vector<std::string>& expected) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(".out", 0) == 0 || name.rfind(".err", 0) == 0 || name == "jexexport.log")
      continue;
    if (std::find(expected.begin(), expected.end(), name) == expected.end())
      names.push_back(name);
  }
  return names;
}

TEST(SafeWriteTest, TheReplacedFileKeepsItsModeAndALinkStays) {
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.name);
    ScratchDirectory dir;
    // A private file stays private.
    const std::string target = dir.File("model.out");
    std::ofstream(target) << "earlier";
    ::chmod(target.c_str(), 0600);
    const Outcome outcome = Write(dir, writer, target);
    EXPECT_EQ(0, outcome.status) << outcome.out << outcome.err;
    EXPECT_NE("earlier", ReadFile(target));
    EXPECT_EQ(S_IFREG | 0600, ModeOf(target));

    // A link at the target stays; the file it names is replaced, in its own
    // directory, and keeps its mode.
    fs::create_directory(dir.File("real"));
    const std::string named = dir.File("real/model.out");
    std::ofstream(named) << "earlier";
    ::chmod(named.c_str(), 0640);
    const std::string link = dir.File("link.out");
    fs::create_symlink("real/model.out", link);
    const Outcome linked = Write(dir, writer, link);
    EXPECT_EQ(0, linked.status) << linked.out << linked.err;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_NE("earlier", ReadFile(named));
    EXPECT_NE("", ReadFile(named));
    EXPECT_EQ(S_IFREG | 0640, ModeOf(named));
    EXPECT_THAT(Others(dir.File("real"), {"model.out"}), testing::IsEmpty());
  }
}

TEST(SafeWriteTest, ATargetThatIsNoRegularFileIsRefusedByName) {
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.name);
    ScratchDirectory dir;
    const std::string fifo = dir.File("pipe.out");
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0644));
    const Outcome outcome = Write(dir, writer, fifo);
    EXPECT_EQ(1, outcome.status) << outcome.out << outcome.err;
    EXPECT_THAT(outcome.out + outcome.err, HasSubstr(fifo));
    EXPECT_TRUE(S_ISFIFO(ModeOf(fifo)));
    EXPECT_THAT(Others(dir.Path(), {"pipe.out"}), testing::IsEmpty());
  }
}

TEST(SafeWriteTest, ALinkPlantedAtTheTemporaryNameIsNotFollowed) {
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.name);
    ScratchDirectory dir;
    const std::string victim = dir.File("victim");
    std::ofstream(victim) << "victim";
    const Outcome outcome = Write(dir, writer, dir.File("model.out"),
                                  {"LD_PRELOAD=" PLANT_LINK_PATH, "PLANT_LINK_NAMES_WITH=model.out",
                                   "PLANT_LINK_TO=" + victim, AsanOptionsForPreload()});
    EXPECT_EQ(0, outcome.status) << outcome.out << outcome.err;
    EXPECT_EQ("victim", ReadFile(victim));
    EXPECT_NE("", ReadFile(dir.File("model.out")));
    // Only the planted links are left beside the file.
    const auto left = Others(dir.Path(), {"model.out", "model.map", "victim"});
    EXPECT_FALSE(left.empty()) << "no link was planted";
    for (const std::string& name : left) EXPECT_TRUE(fs::is_symlink(dir.File(name))) << name;
  }
}

TEST(SafeWriteTest, ATargetNameOfTheLongestLengthIsWritten) {
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.name);
    ScratchDirectory dir;
    const std::string name = std::string(251, 'm') + ".out";  // 255 bytes
    const Outcome outcome = Write(dir, writer, dir.File(name));
    EXPECT_EQ(0, outcome.status) << outcome.out << outcome.err;
    EXPECT_NE("", ReadFile(dir.File(name)));
  }
}

// Another user's link in a folder that others can write, sticky or not,
// naming a private file or a name in a private folder: no writer follows it.
TEST(SafeWriteTest, ALinkThatAnotherUserPlantedInASharedFolderIsRefusedByName) {
  for (const Writer& writer : kWriters) {
    for (const bool dangling : {false, true}) {
      SCOPED_TRACE(std::string(writer.name) + (dangling ? ", dangling" : ""));
      ScratchDirectory dir;
      const std::string hidden = dir.File("private");
      fs::create_directory(hidden);
      ::chmod(hidden.c_str(), 0700);
      const std::string secret = hidden + "/secret";
      if (!dangling) std::ofstream(secret) << "secret";
      const std::string shared = dir.File("shared");
      fs::create_directory(shared);
      ::chmod(shared.c_str(), 01777);
      const std::string link = shared + "/model.out";
      if (!PlantLink(secret, link, kOtherUser)) GTEST_SKIP() << "links cannot be given away here";
      const Outcome outcome = Write(dir, writer, link);
      EXPECT_EQ(1, outcome.status) << outcome.out << outcome.err;
      EXPECT_THAT(outcome.out + outcome.err, HasSubstr("the link " + link + " belongs to another"));
      EXPECT_TRUE(fs::is_symlink(link));
      if (dangling) {
        EXPECT_THAT(Others(hidden, {}), testing::IsEmpty());
      } else {
        EXPECT_EQ("secret", ReadFile(secret));
        EXPECT_THAT(Others(hidden, {"secret"}), testing::IsEmpty());
      }
      EXPECT_THAT(Others(shared, {"model.out"}), testing::IsEmpty());
    }
  }
}

// Where a link is followed: the rule by the link's owner and its folder, and
// the export log under the same rule.
TEST(SafeWriteTest, ALinkIsFollowedWhereNoOtherUserCouldHavePlantedIt) {
  struct Case {
    const char* folder;
    mode_t mode;
    bool others;    // the link is another user's
    bool followed;
  };
  const Case kCases[] = {
      {"sticky, everyone writes", 01777, true, false},
      {"the group writes", 0775, true, false},
      {"only its owner writes", 0755, true, true},
      {"sticky, the user's own link", 01777, false, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.folder);
    ScratchDirectory dir;
    const std::string secret = dir.File("secret");
    std::ofstream(secret) << "secret";
    const std::string folder = dir.File("folder");
    fs::create_directory(folder);
    ::chmod(folder.c_str(), c.mode);
    const std::string link = folder + "/model.out";
    if (!PlantLink(secret, link, c.others ? kOtherUser : ::geteuid())) {
      GTEST_SKIP() << "links cannot be given away here";
    }
    const Outcome outcome = Write(dir, kWriters[0], link);
    EXPECT_EQ(c.followed ? 0 : 1, outcome.status) << outcome.out << outcome.err;
    EXPECT_EQ(c.followed, ReadFile(secret) != "secret");
    EXPECT_TRUE(fs::is_symlink(link));
  }

  // The export log in a shared working folder: another user's link at its
  // name refuses the export before anything is written.
  ScratchDirectory dir;
  const std::string secret = dir.File("secret");
  std::ofstream(secret) << "secret";
  const std::string shared = dir.File("shared");
  fs::create_directory(shared);
  ::chmod(shared.c_str(), 01777);
  const std::string log = shared + "/jexexport.log";
  if (!PlantLink(secret, log, kOtherUser)) GTEST_SKIP() << "links cannot be given away here";
  const Outcome outcome = dir.Run(Radiation(kData + "radiation.xml", dir.File("model.out"), "TSS"),
                                  CleanEnvironment({}), shared);
  EXPECT_EQ(1, outcome.status) << outcome.out << outcome.err;
  EXPECT_THAT(outcome.out + outcome.err, HasSubstr("the link " + log + " belongs to another"));
  EXPECT_EQ("secret", ReadFile(secret));
  EXPECT_FALSE(fs::exists(dir.File("model.out")));
}

// The outputs of the programs the host starts, in a shared sticky folder where
// another user planted links: --program-output refuses the link by name and
// the program is not started; the Plot3d converter writes into a private
// folder and never reaches the link at its output's name beside the input.
TEST(SafeWriteTest, ProgramOutputsNeverFollowAnotherUsersLink) {
  ScratchDirectory dir;
  const std::string secret = dir.File("secret");
  std::ofstream(secret) << "secret";
  const std::string shared = dir.File("shared");
  fs::create_directory(shared);
  ::chmod(shared.c_str(), 01777);
  const std::string output = shared + "/programs.out";
  const std::string unv = shared + "/wing.unv";
  if (!PlantLink(secret, output, kOtherUser) || !PlantLink(secret, unv, kOtherUser))
    GTEST_SKIP() << "links cannot be given away here";
  std::ofstream(dir.File("a.xml")) << "<SolutionFile/>\n";
  Outcome outcome = dir.Run({"--state", kData + "sample.xml", "--kit", KIT_STANDIN_DIR,
                             "--program-output", output, "--env", "ZOPH_FEA_FOREGROUND=1",
                             "solve", "--input", "a.xml"},
                            CleanEnvironment({}));
  EXPECT_EQ(1, outcome.status) << outcome.out << outcome.err;
  EXPECT_THAT(outcome.err, HasSubstr("the link " + output + " belongs to another"));
  EXPECT_EQ("secret", ReadFile(secret));

  std::ofstream(shared + "/wing.p3d") << ReadFile(kData + "import/wing.x.p3d");
  outcome = dir.Run({"--kit", KIT_STANDIN_DIR, "import", "--type", "5", "--file",
                     shared + "/wing.p3d"},
                    CleanEnvironment({}));
  EXPECT_EQ(0, outcome.status) << outcome.out << outcome.err;
  EXPECT_EQ("secret", ReadFile(secret));
  EXPECT_TRUE(fs::is_symlink(unv));
}

// The solver kit finds the mapping-data file by the input file's name with
// ".map" for its extension: an input name of the longest length without an
// extension, whose mapping-data name could not exist, is refused up front.
TEST(SafeWriteTest, AnInputNameWhoseMappingDataNameWouldBeTooLongIsRefused) {
  ScratchDirectory dir;
  const std::string name(255, 'm');
  const Outcome outcome = Write(dir, kWriters[1], dir.File(name));
  EXPECT_EQ(1, outcome.status) << outcome.out << outcome.err;
  EXPECT_THAT(outcome.out + outcome.err, HasSubstr("a file name may have at most 255"));
  EXPECT_THAT(Others(dir.Path(), {}), testing::IsEmpty());
}

// The text of a written file from which two runs' files must be equal: the
// solver input file's banner, which holds the time, is left out.
std::string Comparable(const std::string& text) {
  const std::size_t banner = text.find("-->\n");
  return banner == std::string::npos ? text : text.substr(banner);
}

// Rounds first to last of two processes writing one file with one writer.
struct Race {
  const Writer* writer;
  int first;
  int last;
};

void PrintTo(const Race& race, std::ostream* out) {
  *out << vornhost_test::CaseName(race.writer->name) << "_rounds_" << race.first << "_to_"
       << race.last;
}

class SafeWriteRaceTest : public ::testing::TestWithParam<Race> {};

// Two processes that write one file at the same time, each from a state of
// its own: the file is the whole file of one of them, which said it succeeded,
// and nothing is left beside it.
TEST_P(SafeWriteRaceTest, TwoProcessesWritingOneFileLeaveOneWholeFile) {
  const Writer& writer = *GetParam().writer;
  const std::string sample = ReadFile(kData + "sample.xml");
  ScratchDirectory dir;
  std::string other = sample;
  other.replace(other.find("Aluminum_6061"), 13, "Aluminum_7075");
  std::ofstream(dir.File("a.xml")) << sample;
  std::ofstream(dir.File("b.xml")) << other;
  // Each state's file, written alone: what a whole file holds.
  const std::string states[] = {dir.File("a.xml"), dir.File("b.xml")};
  std::string whole[2];
  for (int k = 0; k < 2; ++k) {
    ASSERT_EQ(0, dir.Run(writer.arguments(states[k], "alone.out"), CleanEnvironment({})).status);
    whole[k] = Comparable(ReadFile(dir.File("alone.out")));
  }
  fs::remove(dir.File("alone.out"));
  fs::remove(dir.File("alone.map"));
  ASSERT_NE(whole[0], whole[1]);
  for (int round = GetParam().first; round <= GetParam().last; ++round) {
    const auto first = dir.Start(writer.arguments(states[0], "one.out"), CleanEnvironment({}), "a");
    const auto second =
        dir.Start(writer.arguments(states[1], "one.out"), CleanEnvironment({}), "b");
    const Outcome outcomes[] = {ScratchDirectory::Wait(first), ScratchDirectory::Wait(second)};
    const std::string written = Comparable(ReadFile(dir.File("one.out")));
    const int whose = written == whole[0] ? 0 : written == whole[1] ? 1 : -1;
    ASSERT_NE(-1, whose) << "round " << round << ": a file of neither process";
    EXPECT_EQ(0, outcomes[whose].status) << outcomes[whose].err;
    EXPECT_THAT(Others(dir.Path(), {"a.xml", "b.xml", "one.out", "one.map"}), testing::IsEmpty());
  }
}

// Five rounds for each of the two writers, in tests that CTest can run apart.
INSTANTIATE_TEST_SUITE_P(Each, SafeWriteRaceTest,
                         ::testing::Values(Race{&kWriters[0], 1, 2}, Race{&kWriters[0], 3, 4},
                                           Race{&kWriters[0], 5, 5}, Race{&kWriters[1], 1, 2},
                                           Race{&kWriters[1], 3, 4}, Race{&kWriters[1], 5, 5}));

TEST(SafeWriteTest, AFullFolderFailsTheWriteAndKeepsTheEarlierFile) {
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.name);
    ScratchDirectory dir;
    const SmallFolder disk(dir);
    const std::string target = disk.Path() + "/model.out";
    std::ofstream(target) << SmallFolder::Earlier();
    const Outcome outcome = disk.Run(dir, writer.arguments(kData + writer.state, target));
    EXPECT_EQ(1, outcome.status) << outcome.out << outcome.err;
    EXPECT_THAT(outcome.out + outcome.err, HasSubstr(target));
    EXPECT_EQ(SmallFolder::Earlier(), ReadFile(target));
    EXPECT_THAT(Others(disk.Path(), {"model.out", "model.map"}), testing::IsEmpty());
  }
}

// A file-size limit (as batch systems set) that the target outgrows: the write
// fails by the target's name, nothing partial is left, and the earlier file
// stays; vornhost is not ended mid-write by the limit's signal.
TEST(SafeWriteTest, AFileSizeLimitFailsTheWriteByName) {
  struct Case {
    std::string name;
    std::function<Outcome(const ScratchDirectory&, const std::string&)> write;
    // The file written for the target "model.inp".
    std::string written;
  };
  std::vector<Case> cases;
  for (const Writer& writer : kWriters)
    cases.push_back({writer.name,
                     [&writer](const ScratchDirectory& dir, const std::string& target) {
                       return Write(dir, writer, target);
                     },
                     "model.inp"});
  // The Mapping Constraint File goes beside its target as ".map".
  cases.push_back({"Mapping Constraint File",
                   [](const ScratchDirectory& dir, const std::string& target) {
                     return dir.Run({"--state", kData + "sample.xml", "export", "--type",
                                     "Mapping Constraint File", "--target", target},
                                    CleanEnvironment({}));
                   },
                   "model.map"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory dir;
    ASSERT_EQ(0, c.write(dir, dir.File("whole.inp")).status);
    const auto size = std::filesystem::file_size(
        dir.File("whole" + c.written.substr(c.written.rfind('.'))));
    const std::string written = dir.File(c.written);
    std::ofstream(written) << "earlier\n";
    rlimit before {};
    ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &before));
    rlimit limited = before;
    limited.rlim_cur = static_cast<rlim_t>(size - 1);
    ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &limited));
    const Outcome outcome = c.write(dir, dir.File("model.inp"));
    ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &before));
    EXPECT_EQ(1, outcome.status) << outcome.out << outcome.err;
    EXPECT_THAT(outcome.out + outcome.err, HasSubstr(written));
    EXPECT_THAT(outcome.out + outcome.err, HasSubstr(std::strerror(EFBIG)));
    EXPECT_EQ("earlier\n", ReadFile(written));
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
      EXPECT_THAT(entry.path().filename().string(), testing::Not(HasSubstr(".part")));
  }
}

// The three files of a TSS export travel together: a limit that the geometry
// file outgrows, and its material and optical files do not, leaves all three
// earlier files as they were.
TEST(SafeWriteTest, ATssExportWhoseGeometryFileFailsKeepsItsCompanionFiles) {
  ScratchDirectory dir;
  const auto arguments = [&](const std::string& stem) {
    std::vector<std::string> words = Radiation(kData + "radiation.xml", dir.File(stem + ".tss"), "TSS");
    for (const char* kind : {"mat", "opt"})
      words.insert(words.end(), {std::string("--") + kind, dir.File(stem + "." + kind)});
    return words;
  };
  ASSERT_EQ(0, dir.Run(arguments("whole"), CleanEnvironment({})).status);
  const auto size = [&](const char* kind) {
    return std::filesystem::file_size(dir.File(std::string("whole.") + kind));
  };
  ASSERT_LT(std::max(size("mat"), size("opt")) + 1, size("tss"));
  for (const char* kind : {"tss", "mat", "opt"})
    std::ofstream(dir.File(std::string("model.") + kind)) << "earlier\n";
  rlimit before {};
  ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &before));
  rlimit limited = before;
  limited.rlim_cur = static_cast<rlim_t>(size("tss") - 1);
  ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &limited));
  const Outcome outcome = dir.Run(arguments("model"), CleanEnvironment({}));
  ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &before));
  EXPECT_EQ(1, outcome.status) << outcome.out << outcome.err;
  EXPECT_THAT(outcome.out + outcome.err, HasSubstr(dir.File("model.tss")));
  for (const char* kind : {"tss", "mat", "opt"})
    EXPECT_EQ("earlier\n", ReadFile(dir.File(std::string("model.") + kind))) << kind;
}

// A full working folder, where the export log goes: with the target there too
// the export fails by name and keeps the earlier file; with the target
// elsewhere the file is written, but the lost log still fails the export.
TEST(SafeWriteTest, AFullWorkingFolderFailsTheExportByName) {
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.name);
    ScratchDirectory dir;
    const SmallFolder disk(dir);
    const std::string target = disk.Path() + "/model.out";
    std::ofstream(target) << SmallFolder::Earlier();
    const Outcome outcome =
        disk.Run(dir, writer.arguments(kData + writer.state, target), disk.Path());
    EXPECT_EQ(1, outcome.status) << outcome.out << outcome.err;
    EXPECT_THAT(outcome.out + outcome.err, HasSubstr(disk.Path()));
    EXPECT_EQ(SmallFolder::Earlier(), ReadFile(target));
    EXPECT_THAT(Others(disk.Path(), {"model.out", "model.map"}), testing::IsEmpty());
  }
  for (const Writer& writer : {kWriters[2], kWriters[3], kWriters[4]}) {
    SCOPED_TRACE(std::string(writer.name) + ", the log alone");
    ScratchDirectory dir;
    const SmallFolder disk(dir);
    // A file-size limit cannot fill one folder and not another.
    if (!disk.Mounted()) GTEST_SKIP() << "no small file system can be mounted here";
    std::ofstream(disk.Path() + "/filler") << SmallFolder::Earlier();
    const std::string target = dir.File("model.out");
    const Outcome outcome =
        disk.Run(dir, writer.arguments(kData + writer.state, target), disk.Path());
    EXPECT_EQ(1, outcome.status) << outcome.out << outcome.err;
    EXPECT_THAT(outcome.out + outcome.err,
                HasSubstr("the export log " + disk.Path() + "/jexexport.log could not be written"));
  }
}

}  // namespace
