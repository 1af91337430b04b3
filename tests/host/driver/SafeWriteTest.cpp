// The files vornhost writes, from outside: its saved state and the plug-in's
// exports (the solver input file, TSS, ESARAD, Thermica). Each appears whole
// or not at all, whatever stands at the target or beside it, and a write that
// did not happen is never reported as done.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/host/driver/VornhostRunner.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using vornhost_test::AsanOptionsForPreload;
using vornhost_test::CleanEnvironment;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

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

// The text of a written file from which two runs' files must be equal: the
// solver input file's banner, which holds the time, is left out.
std::string Comparable(const std::string& text) {
  const std::size_t banner = text.find("-->\n");
  return banner == std::string::npos ? text : text.substr(banner);
}

// Two processes that write one file at the same time, each from a state of
// its own: the file is the whole file of one of them, which said it succeeded,
// and nothing is left beside it.
TEST(SafeWriteTest, TwoProcessesWritingOneFileLeaveOneWholeFile) {
  const std::string sample = ReadFile(kData + "sample.xml");
  for (const Writer& writer : {kWriters[0], kWriters[1]}) {
    SCOPED_TRACE(writer.name);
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
    for (int round = 0; round < 5; ++round) {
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
}

// A full folder, for the runs of one test: a small tmpfs that the earlier
// file fills, where one can be mounted; otherwise a file-size limit makes
// writes past two kilobytes fail the same way.
class SmallFolder {
 public:
  explicit SmallFolder(const ScratchDirectory& dir) : path_(dir.File("disk")) {
    fs::create_directory(path_);
    mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=24k") == 0;
  }
  ~SmallFolder() {
    if (mounted_) ::umount(path_.c_str());
  }
  SmallFolder(const SmallFolder&) = delete;
  SmallFolder& operator=(const SmallFolder&) = delete;

  const std::string& Path() const { return path_; }
  // The earlier file, which fills the folder's last page.
  static std::string Earlier() { return std::string(22000, 'x'); }

  Outcome Run(const ScratchDirectory& dir, const std::vector<std::string>& arguments) const {
    if (mounted_) return dir.Run(arguments, CleanEnvironment({}));
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);  // a write past it fails: EFBIG
    rlimit limited = saved;
    limited.rlim_cur = 2 * 1024;
    ::setrlimit(RLIMIT_FSIZE, &limited);
    const Outcome outcome = dir.Run(arguments, CleanEnvironment({}));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    return outcome;
  }

 private:
  std::string path_;
  bool mounted_ = false;
};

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

}  // namespace
