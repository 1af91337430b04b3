// Every reader reads the file the import checked, whatever is renamed over its
// name meanwhile: a library preloaded into vornhost renames a FIFO or a damaged
// file over the input right after an open of it that does not wait. The import
// opens the input twice so: once to check what it is, once in the reader, which
// reads that descriptor. A FIFO put there between the two is refused, named, and
// never waited on; anything put there after the reader's open is never read, and
// the import that read the file whose name now leads elsewhere is refused.
// Every file any import reads, written over in place while it is read, has the
// import refused, naming the file: nothing of it reaches the host.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "host/driver/CaseNames.h"
#include "host/driver/VornhostRunner.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::CleanEnvironment;
using vornhost_test::ModelOf;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

// A small sound input of each reader, and the import command's words for it.
struct Reader {
  const char* name;
  std::vector<std::string> type;
  const char* file;
  std::string content;
};

const std::vector<Reader>& Readers() {
  static const std::vector<Reader> readers = {
      {"universal file",
       {"--type", "0"},
       "model.unv",
       "    -1\n   164\n         1SI: Meter (newton)           2\n"
       "  1.0000000000000000D+00  1.0000000000000000D+00  1.0000000000000000D+00\n"
       "  2.7314999999999998D+02\n    -1\n"
       "    -1\n  2411\n"
       "         1         1         1        11\n"
       "   0.0000000000000000E+00   0.0000000000000000E+00   0.0000000000000000E+00\n"
       "         2         1         1        11\n"
       "   1.0000000000000000E+00   0.0000000000000000E+00   0.0000000000000000E+00\n"
       "         3         1         1        11\n"
       "   0.0000000000000000E+00   1.0000000000000000E+00   0.0000000000000000E+00\n"
       "    -1\n    -1\n  2412\n"
       "         1        91         1         1         7         3\n"
       "         1         2         3\n    -1\n"},
      {"solver XML",
       {"--type", "3"},
       "model.xml",
       "<?xml version=\"1.0\"?>\n<SolutionFile version=\"6\" class=\"Thermal\">\n"
       "<Units><System>Meters</System><AbsoluteTemperatureShift>0</AbsoluteTemperatureShift></"
       "Units>\n"
       "<MaterialList><Material uid=\"1\" uname=\"Steel\" type=\"ISO\">\n"
       "<Property name=\"Mass Density\"><Value>7800</Value></Property>\n"
       "</Material></MaterialList>"
       "<PhysicalPropertyTableList><PhysicalPropertyTable uid=\"9\" uname=\"Sheet\" "
       "type=\"Thin Shell\"><Property name=\"Thickness\"><Value>0.002</Value></Property>"
       "</PhysicalPropertyTable></PhysicalPropertyTableList>\n"
       "<ElementList><Set elementType=\"TRI3 Thin Shell\" material=\"1\" physicalProperty=\"9\">\n"
       "<E>5 1 2 3</E>\n</Set></ElementList>\n"
       "<NodeList><N>1 0 0 0</N><N>2 1 0 0</N><N>3 0 1 0</N></NodeList>\n"
       "</SolutionFile>\n"},
      {"TSS",
       {"--type", "6", "--rad-type", "TSS"},
       "model.tss",
       "assembly all\nunits= meters\nrectangle plain\nparam= 0.5, 0, 2, 0, 1\n"
       "thickness= 0.002\n"},
      {"Thermica",
       {"--type", "6", "--rad-type", "Thermica"},
       "model.thm",
       "$DATA\nUNITS = meter\nSPACE = 1\n"
       "<1> Good $TSHAPE RECTANGLE / r P1=(0,0,0) P2=(1,0,0) P3=(0,1,0)\n$END\n"},
      {"ESARAD",
       {"--type", "6", "--rad-type", "ESARAD"},
       "model.esa",
       "BEGIN_MODEL m\nSHELL Good;\n"
       "Good = SHELL_SCS_BOX(xmax = 1, xmin = 0, ymax = 1, ymin = 0, height = 1);\nEND_MODEL\n"},
  };
  return readers;
}

// Runs vornhost, and stops it when it has not ended long after any import of
// these files would have: an import waiting on a FIFO never ends by itself.
Outcome RunOrStop(const ScratchDirectory& dir, const std::vector<std::string>& words,
                  const std::vector<std::string>& environment, bool& stopped) {
  const ScratchDirectory::Running running = dir.Start(words, environment);
  stopped = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int status = 0;
  while (running.pid > 0 && ::waitpid(running.pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(running.pid, SIGKILL);
      stopped = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (stopped) return ScratchDirectory::Wait(running);
  Outcome outcome;
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  outcome.out = ReadFile(running.outFile);
  outcome.err = ReadFile(running.errFile);
  return outcome;
}

void PrintTo(const Reader& c, std::ostream* out) {
  *out << vornhost_test::CaseName(c.name);
}

class ReaderRaceTest : public ::testing::TestWithParam<Reader> {};

TEST_P(ReaderRaceTest, EachReaderReadsTheFileItChecked) {
  const Reader& reader = GetParam();
  enum class Put { kFifo, kDamaged };
  struct Race {
    const char* what;
    Put put;
    int afterOpens;  // the open of the input after which it is put there
  };
  const Race races[] = {
      {"a FIFO put there once the import checked the input", Put::kFifo, 1},
      {"a FIFO put there once the reader opened the input", Put::kFifo, 2},
      {"a damaged file put there once the reader opened the input", Put::kDamaged, 2},
  };
  ScratchDirectory dir;
  const std::string path = dir.File(reader.file);
  const std::string saved = dir.File("saved.xml");
  const auto import = [&](const std::vector<std::string>& environment, bool& stopped) {
    std::remove(saved.c_str());
    std::ofstream(path, std::ios::binary) << reader.content;
    std::vector<std::string> words = {"--save", saved, "import"};
    words.insert(words.end(), reader.type.begin(), reader.type.end());
    words.insert(words.end(), {"--file", path});
    return RunOrStop(dir, words, environment, stopped);
  };
  // The import undisturbed: what every race that comes too late must give.
  bool stopped = false;
  const Outcome alone = import(CleanEnvironment({}), stopped);
  ASSERT_FALSE(stopped);
  const std::string model = ModelOf(ReadFile(saved));
  ASSERT_EQ(alone.status, 0) << alone.out << alone.err;
  EXPECT_FALSE(model.empty());
  // The host before any import, saved by a command that changes nothing.
  const std::string empty = dir.File("empty.xml");
  dir.Run({"--save", empty, "version"}, CleanEnvironment({}));
  const std::string before = ModelOf(ReadFile(empty));
  for (const Race& race : races) {
    SCOPED_TRACE(race.what);
    const std::string from = dir.File("newcomer");
    std::remove(from.c_str());
    if (race.put == Put::kFifo) {
      ASSERT_EQ(::mkfifo(from.c_str(), 0600), 0);
    } else {
      std::ofstream(from, std::ios::binary) << "damaged: not a model of any kind\n";
    }
    const Outcome outcome = import(
        CleanEnvironment({"LD_PRELOAD=" SWAP_AFTER_OPEN_PATH, "SWAP_PATH=" + path,
                          "SWAP_FROM=" + from,
                          "SWAP_AFTER_OPENS=" + std::to_string(race.afterOpens),
                          vornhost_test::AsanOptionsForPreload()}),
        stopped);
    EXPECT_FALSE(stopped) << "the import waited on the FIFO";
    EXPECT_FALSE(std::filesystem::exists(from));  // it was renamed over the input
    if (race.afterOpens == 1) {
      EXPECT_EQ(outcome.status, 1) << outcome.out << outcome.err;
      // Each reader names the file in its own words, then why.
      EXPECT_THAT(outcome.out, HasSubstr(path + ": ")) << outcome.out;
      EXPECT_THAT(outcome.out, HasSubstr(": a FIFO, not a regular file\n")) << outcome.out;
      EXPECT_THAT(outcome.out, HasSubstr("Error importing JEX model to Vorn\n"));
      EXPECT_TRUE(ModelOf(ReadFile(saved)) == before) << ReadFile(saved);
    } else {
      // What the reader read is the file it opened, but another has its name now.
      EXPECT_EQ(outcome.status, 1) << outcome.out << outcome.err;
      EXPECT_THAT(outcome.out, HasSubstr("Error: the file " + path +
                                         " was removed, or another was put in its place, "
                                         "while it was being read; nothing was sent to Vorn\n"))
          << outcome.out;
      EXPECT_TRUE(ModelOf(ReadFile(saved)) == before) << ReadFile(saved);
    }
    std::remove(path.c_str());
  }
}

INSTANTIATE_TEST_SUITE_P(Each, ReaderRaceTest, ::testing::ValuesIn(Readers()));

// A file that one import reads, of each kind of file any import reads, written over
// in place as its reader starts to read it (the universal file, the solver XML,
// TSS and its two side files, Thermica and its materials file, ESARAD, the
// universal file a converter made): the import is refused, naming the file, and the
// host keeps nothing of it. Undisturbed, each imports (the test's own check).
TEST(ReaderChangeTest, AFileWrittenOverWhileItIsReadIsRefusedByName) {
  const std::string data = BRENN_TEST_DATA;
  struct Case {
    std::string name;
    std::vector<std::string> words;  // after "import"
    std::vector<std::pair<std::string, std::string>> files;
    std::string watched;  // of files, or the converter's output
    int afterOpens;       // the watched file's open in vornhost after which it changes
  };
  std::vector<Case> cases;
  for (const Reader& reader : Readers()) {
    std::vector<std::string> words = reader.type;
    words.insert(words.end(), {"--file", reader.file});
    // The import checks the input first, then its reader opens it.
    cases.push_back({reader.name, words, {{reader.file, reader.content}}, reader.file, 2});
  }
  const std::vector<std::pair<std::string, std::string>> tss = {
      {"plates.tss", ReadFile(data + "/tss/tables/plates.tss")},
      {"plates.mat", ReadFile(data + "/tss/tables/plates.mat")},
      {"plates.opt", ReadFile(data + "/tss/tables/plates.opt")}};
  const std::vector<std::string> tssWords = {"--type", "6", "--rad-type", "TSS", "--file",
                                             "plates.tss", "--mat", "plates.mat", "--opt",
                                             "plates.opt"};
  cases.push_back({"TSS materials", tssWords, tss, "plates.mat", 2});
  cases.push_back({"TSS optics", tssWords, tss, "plates.opt", 2});
  cases.push_back({"Thermica materials",
                   {"--type", "6", "--rad-type", "Thermica", "--file", "model.thm"},
                   {{"model.thm", ReadFile(data + "/thermica/import/model.thm")},
                    {"mats.sysmat", ReadFile(data + "/thermica/import/mats.sysmat")}},
                   "mats.sysmat",
                   1});
  cases.push_back({"the Plot3d converter's universal file",
                   {"--type", "5", "--file", "wing.x.p3d"},
                   {{"wing.x.p3d", ReadFile(data + "/host/import/wing.x.p3d")}},
                   "wing.x.unv",
                   1});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory dir;
    const std::string empty = dir.File("empty.xml");
    dir.Run({"--save", empty, "version"}, CleanEnvironment({}));
    const std::string before = ModelOf(ReadFile(empty));
    const std::string saved = dir.File("saved.xml");
    const std::string watched = dir.File(c.watched);
    std::string content;
    for (const auto& [name, text] : c.files) {
      std::ofstream(dir.File(name), std::ios::binary) << text;
      if (name == c.watched) content = text;
    }
    std::vector<std::string> words = {"--kit", KIT_STANDIN_DIR, "--state", empty, "--save",
                                      saved,   "import"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    for (std::string& word : words)
      for (const auto& file : c.files)
        if (word == file.first) word = dir.File(file.first);
    const Outcome alone = dir.Run(words, CleanEnvironment({}));
    EXPECT_THAT(alone.out, HasSubstr("Import complete.")) << alone.out;
    EXPECT_FALSE(ModelOf(ReadFile(saved)) == before);
    std::remove(saved.c_str());
    // The same text with a line more at its end (a converter's output: a sound
    // universal file of its own).
    const std::string from = dir.File("newcomer");
    std::ofstream(from, std::ios::binary)
        << (content.empty() ? ReadFile(data + "/host/import/block.unv") : content + "\n");
    const Outcome outcome = dir.Run(
        words, CleanEnvironment({"LD_PRELOAD=" SWAP_AFTER_OPEN_PATH, "SWAP_PATH=" + watched,
                                 "SWAP_FROM=" + from, "SWAP_IN_PLACE=1", "SWAP_ANY_OPEN=1",
                                 "SWAP_IN=vornhost",
                                 "SWAP_AFTER_OPENS=" + std::to_string(c.afterOpens),
                                 vornhost_test::AsanOptionsForPreload()}));
    EXPECT_FALSE(std::filesystem::exists(from)) << "never written over";
    EXPECT_EQ(outcome.status, 1) << outcome.out << outcome.err;
    EXPECT_THAT(outcome.out, HasSubstr("Error: the file "));
    EXPECT_THAT(outcome.out, HasSubstr(c.watched + " was changed while it was being read; "
                                                    "nothing was sent to Vorn\n"))
        << outcome.out;
    EXPECT_THAT(outcome.out, Not(HasSubstr("No errors found")));
    EXPECT_TRUE(ModelOf(ReadFile(saved)) == before) << ReadFile(saved);
  }
}

}  // namespace
