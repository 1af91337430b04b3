// A linked file replaced, just before each open of it in turn, by a damaged file, a
// good file of another grid or a FIFO, as a user imports the file that links to it
// through vornhost: links by a relative and an absolute name, HDF5 and ADF files. The
// host never dies and never hangs; each import is refused, naming the file, or reads
// the grid of one file whole (the one the storage check read: never the damaged one).
// An import killed while it reads leaves its private folder to the next import.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/driver/CgnsHosts.h"
#include "host/driver/CgnsLinkFiles.h"
#include "host/driver/DriverTest.h"
#include "host/driver/VornhostRunner.h"
#include "cgns/CgnsDamage.h"
#include "cgns/CgnsFixtures.h"

namespace {

using cgnsfixture::PrivateCgnsFolders;
using cgnshosts::NodeAt;
using cgnslinks::WaitAtMost;
using cgnslinks::WriteLinkingFile;
using namespace driver_test;

enum class Put { kDamaged, kGood, kFifo };

struct SwapCase {
  int fileType;
  bool absolute;  // the link names the file by its absolute path
  Put put;
  int beforeOpen;  // the open of the linked file's name it is put there before
  bool afterLast;  // no open comes that late: nothing is put there
};

// The opens of the linked file's name (other than through the import's private
// folder) an import makes, for each kind of file and link: every one is disturbed in
// turn, and then none (the open after the last). The HDF5 library opens a file linked
// by an absolute name again for each node it reads through the link: the first twelve
// of those opens are disturbed one by one, the others in steps.
struct Opens {
  int fileType;
  bool absolute;
  Put put;
  std::vector<int> disturbed;
  int afterLast;
};

std::vector<int> OneToN(int n) {
  std::vector<int> opens;
  for (int open = 1; open <= n; ++open) opens.push_back(open);
  return opens;
}

// A test for each kind of file and link and each thing put in the file's place,
// its opens disturbed one after another.
std::vector<Opens> Kinds() {
  std::vector<int> hdf5Absolute = OneToN(12);
  hdf5Absolute.insert(hdf5Absolute.end(), {16, 24, 32, 48, 64, 80, 92});
  const Opens kinds[] = {{CG_FILE_HDF5, false, Put::kDamaged, OneToN(1), 2},
                         {CG_FILE_HDF5, true, Put::kDamaged, hdf5Absolute, 93},
                         {CG_FILE_ADF, false, Put::kDamaged, OneToN(1), 2},
                         {CG_FILE_ADF, true, Put::kDamaged, OneToN(8), 9}};
  std::vector<Opens> all;
  for (const Opens& kind : kinds)
    for (const Put put : {Put::kDamaged, Put::kGood, Put::kFifo}) {
      all.push_back(kind);
      all.back().put = put;
    }
  return all;
}

std::vector<SwapCase> Cases(const Opens& kind) {
  std::vector<SwapCase> cases;
  for (const int open : kind.disturbed)
    cases.push_back({kind.fileType, kind.absolute, kind.put, open, false});
  cases.push_back({kind.fileType, kind.absolute, kind.put, kind.afterLast, true});
  return cases;
}

const char* PutName(Put put) {
  return put == Put::kDamaged ? "Damaged" : put == Put::kGood ? "Good" : "Fifo";
}

std::string KindName(int fileType, bool absolute, Put put) {
  return std::string(fileType == CG_FILE_ADF ? "Adf" : "Hdf5") +
         (absolute ? "Absolute" : "Relative") + PutName(put);
}

std::string Named(const SwapCase& c) {
  return KindName(c.fileType, c.absolute, c.put) + "BeforeOpen" + std::to_string(c.beforeOpen);
}

std::string CaseName(const ::testing::TestParamInfo<Opens>& info) {
  return KindName(info.param.fileType, info.param.absolute, info.param.put);
}

void PrintTo(const Opens& kind, std::ostream* out) {
  *out << KindName(kind.fileType, kind.absolute, kind.put);
}

// One case's import under way: its folder, the files it links, and its vornhost.
struct Swap {
  SwapCase c;
  std::unique_ptr<ScratchDirectory> dir;
  std::string linking, linked, from, trace, saved;
  ScratchDirectory::Running running;
};

// Holds an import of a linking file whose linked file was replaced before the
// case's open.
void Check(const Swap& swap, const Outcome& outcome, bool hung) {
  const SwapCase& c = swap.c;
  const std::string opens = ReadFile(swap.trace);
  ASSERT_FALSE(hung) << outcome.out << "opens:\n" << opens;
  ASSERT_TRUE(outcome.status == 0 || outcome.status == 1)
      << outcome.status << "\n" << outcome.out << outcome.err << "opens:\n" << opens;
  const bool swapped = !std::filesystem::exists(swap.from);
  // An open more than foreseen leaves opens above untried.
  EXPECT_EQ(swapped, !c.afterLast) << "opens:\n" << opens;
  const std::string state = ReadFile(swap.saved);
  if (outcome.status == 1) {
    EXPECT_THAT(outcome.out, HasSubstr("Error reading CGNS file " + swap.linking + ": "));
    // Once the check has found and opened the file, a refusal names the file put in
    // its place, however the reader ended (killed by what it read, stopped while it
    // waited on a FIFO): the first open is the check's own.
    if (c.beforeOpen > 1)
      EXPECT_THAT(outcome.out, HasSubstr("Error reading CGNS file " + swap.linking +
                                         ": the linked file " + swap.linked +
                                         " was removed, or another was put in its "
                                         "place, while it was being read"))
          << "opens:\n" << opens;
    EXPECT_THAT(outcome.out, HasSubstr("Error importing JEX model to Vorn\n"));
    EXPECT_EQ(Count(state, "<node "), 0) << state;
    EXPECT_TRUE(swapped) << "refused though nothing was put there\n" << outcome.out;
    return;
  }
  EXPECT_THAT(outcome.out, HasSubstr("Import complete.  No errors found.\n"));
  ASSERT_EQ(Count(state, "<node "), 8) << state;
  const std::vector<double> first = NodeAt(state, 1);
  ASSERT_EQ(first.size(), 3u) << state;
  // The damaged file is never read; the good one only where the check read it.
  if (c.put == Put::kGood && swapped)
    EXPECT_TRUE(first[0] == 0 || first[0] == 100000) << first[0];
  else
    EXPECT_EQ(first[0], 0) << outcome.out << "opens:\n" << opens;
}

class CgnsLinkSwapTest : public ::testing::TestWithParam<Opens> {};

// Each open of the kind in turn, in a folder and a vornhost of its own, several
// vornhosts at once (most of a case's time is the reader's wait on a FIFO, or
// starting sanitized programs). The linked file and the file put in its place
// are written once and copied for each case.
TEST_P(CgnsLinkSwapTest, TheHostLivesAndReadsOnlyACheckedFile) {
  const Opens& kind = GetParam();
  constexpr std::size_t kAtOnce = 6;
  ScratchDirectory made;
  // The linked zone's first vertex lies at x 0 m; in the good and the damaged file
  // at 100 m.
  ASSERT_TRUE(cgnsdamage::WriteRichFile(made.File("B.cgns"), kind.fileType));
  if (kind.put != Put::kFifo) {
    ASSERT_TRUE(cgnsdamage::WriteRichFile(
        made.File("other"), kind.put == Put::kGood ? kind.fileType : CG_FILE_HDF5, 100));
    if (kind.put == Put::kDamaged) {
      ASSERT_TRUE(cgnsdamage::LengthenAttribute(
          made.File("other"), "/Base/Zone 1/FlowSolution/Pressure", "label", 200));
    }
  }
  const std::vector<SwapCase> cases = Cases(kind);
  for (std::size_t first = 0; first < cases.size(); first += kAtOnce) {
    std::vector<Swap> swaps;
    for (std::size_t i = first; i < std::min(cases.size(), first + kAtOnce); ++i) {
      Swap swap;
      swap.c = cases[i];
      swap.dir = std::make_unique<ScratchDirectory>();
      const ScratchDirectory& dir = *swap.dir;
      swap.linking = dir.File("model/A.cgns");
      swap.linked = dir.File("model/B.cgns");
      swap.from = dir.File("other");
      swap.trace = dir.File("opens.txt");
      swap.saved = dir.File("saved.xml");
      WriteLinkingFile(swap.linking, kind.fileType, kind.absolute ? swap.linked : "B.cgns",
                       "/Base/Zone 1");
      std::filesystem::copy_file(made.File("B.cgns"), swap.linked);
      if (kind.put == Put::kFifo)
        ASSERT_EQ(::mkfifo(swap.from.c_str(), 0600), 0);
      else
        std::filesystem::copy_file(made.File("other"), swap.from);
      swap.running = dir.Start(
          {"--save", swap.saved, "import", "--type", "4", "--file", swap.linking},
          CleanEnvironment({"LD_PRELOAD=" SWAP_BEFORE_OPEN_PATH, "SWAP_PATH=" + swap.linked,
                            "SWAP_FROM=" + swap.from,
                            "SWAP_BEFORE_OPEN=" + std::to_string(swap.c.beforeOpen),
                            "SWAP_TRACE=" + swap.trace, "SWAP_SKIP_NAMES_WITH=/brenn-cgns-",
                            vornhost_test::AsanOptionsForPreload()}),
          "", dir.File("model"));
      swaps.push_back(std::move(swap));
    }
    for (const Swap& swap : swaps) {
      SCOPED_TRACE(Named(swap.c));
      bool hung = false;
      const Outcome outcome = WaitAtMost(swap.running, 60, hung);
      Check(swap, outcome, hung);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryOpen, CgnsLinkSwapTest, ::testing::ValuesIn(Kinds()), CaseName);

// A reader killed by what it read where a linked file was (the file put in its place
// just before the library opens it by its name again) is reported as that
// replacement, naming the file, for HDF5 and ADF files; one killed while the name
// still leads to the file the check read, by how it ended. Nothing arrives.
TEST(CgnsLinkSwapKillTest, AReaderKilledAfterASwapIsReportedAsTheSwap) {
  for (const int fileType : {CG_FILE_HDF5, CG_FILE_ADF})
    for (const bool swap : {true, false}) {
      SCOPED_TRACE(std::string(swap ? "swapped" : "not swapped") +
                   (fileType == CG_FILE_ADF ? ", ADF" : ", HDF5"));
      ScratchDirectory dir;
      const std::string linking = dir.File("model/A.cgns"), linked = dir.File("model/B.cgns");
      const std::string from = dir.File("other");
      WriteLinkingFile(linking, fileType, linked, "/Base/Zone 1");
      ASSERT_TRUE(cgnsdamage::WriteRichFile(linked, fileType));
      if (swap) ASSERT_TRUE(cgnsdamage::WriteRichFile(from, fileType, 100));
      const std::string saved = dir.File("saved.xml");
      bool hung = false;
      // The first open finds the file; the second opens it by its name again.
      const Outcome outcome = WaitAtMost(
          dir.Start({"--save", saved, "import", "--type", "4", "--file", linking},
                    CleanEnvironment({"LD_PRELOAD=" SWAP_BEFORE_OPEN_PATH, "SWAP_PATH=" + linked,
                                      "SWAP_FROM=" + from, "SWAP_BEFORE_OPEN=2",
                                      "SWAP_THEN_SIGNAL=" + std::to_string(SIGABRT),
                                      "SWAP_SKIP_NAMES_WITH=/brenn-cgns-",
                                      vornhost_test::AsanOptionsForPreload()})),
          60, hung);
      ASSERT_FALSE(hung) << outcome.out;
      EXPECT_EQ(outcome.status, 1) << outcome.out << outcome.err;
      const std::string killed = "the CGNS reader ended with signal " + std::to_string(SIGABRT) +
                                 " (" + ::strsignal(SIGABRT) + ")\n";
      EXPECT_THAT(outcome.out,
                  HasSubstr("Error reading CGNS file " + linking + ": " +
                            (swap ? "the linked file " + linked +
                                        " was removed, or another was put in its place, while "
                                        "it was being read, and " + killed
                                  : killed)));
      EXPECT_EQ(Count(ReadFile(saved), "<node "), 0);
    }
}

// The imported file, or the file it links to, written over in place with a sound
// file of another grid once the reader has opened it (the import checked the
// imported file before, the reader found the linked one; the library opens it again
// by its name): the import is refused, naming the file, and nothing arrives, for
// HDF5 and ADF files, links by a relative and an absolute name.
TEST(CgnsLinkSwapKillTest, AFileWrittenOverWhileItIsReadIsRefused) {
  for (const int fileType : {CG_FILE_HDF5, CG_FILE_ADF})
    for (const bool absolute : {false, true})
      for (const bool linkedChanges : {false, true}) {
        if (!linkedChanges && absolute) continue;
        SCOPED_TRACE(std::string(fileType == CG_FILE_ADF ? "ADF" : "HDF5") +
                     (absolute ? ", absolute link" : ", relative link") +
                     (linkedChanges ? ", the linked file changes" : ", the imported file changes"));
        ScratchDirectory dir;
        const std::string linking = dir.File("model/A.cgns"), linked = dir.File("model/B.cgns");
        const std::string from = dir.File("other");
        WriteLinkingFile(linking, fileType, absolute ? linked : "B.cgns", "/Base/Zone 1");
        ASSERT_TRUE(cgnsdamage::WriteRichFile(linked, fileType));
        if (linkedChanges) {
          ASSERT_TRUE(cgnsdamage::WriteRichFile(from, fileType, 100));
        } else {
          const std::string other = dir.File("other linking.cgns");
          WriteLinkingFile(other, fileType, "B.cgns", "/Base/Zone 1");
          std::filesystem::rename(other, from);
        }
        const std::string saved = dir.File("saved.xml");
        const std::string watched = linkedChanges ? linked : linking;
        // In the reader: the imported file's first open, or the linked file's second
        // (the first found it).
        const Outcome outcome = dir.Run(
            {"--save", saved, "import", "--type", "4", "--file", linking},
            CleanEnvironment({"LD_PRELOAD=" SWAP_AFTER_OPEN_PATH, "SWAP_PATH=" + watched,
                              "SWAP_FROM=" + from, "SWAP_IN_PLACE=open", "SWAP_ANY_OPEN=1",
                              "SWAP_IN=brenn_cgns_reader",
                              std::string("SWAP_AFTER_OPENS=") + (linkedChanges ? "2" : "1"),
                              vornhost_test::AsanOptionsForPreload()}));
        EXPECT_FALSE(std::filesystem::exists(from)) << "never written over";
        EXPECT_EQ(outcome.status, 1) << outcome.out << outcome.err;
        EXPECT_THAT(outcome.out,
                    HasSubstr(linkedChanges
                                  ? "Error reading CGNS file " + linking + ": the linked file " +
                                        linked + " was changed while it was being read\n"
                                  : "Error: the file " + linking +
                                        " was changed while it was being read; nothing was sent "
                                        "to Vorn\n"))
            << outcome.out;
        EXPECT_EQ(Count(ReadFile(saved), "<node "), 0);
      }
}

// A file put in place of a linked one that the CGNS library fails on (a CGNS file
// without the node the link names), just before the library opens it by its name
// again, is reported as the replacement, after the library's own word; nothing
// arrives.
TEST(CgnsLinkSwapKillTest, ALibraryFailureAfterASwapIsReportedAsTheSwap) {
  for (const int fileType : {CG_FILE_HDF5, CG_FILE_ADF}) {
    SCOPED_TRACE(fileType == CG_FILE_ADF ? "ADF" : "HDF5");
    ScratchDirectory dir;
    const std::string linking = dir.File("model/A.cgns"), linked = dir.File("model/B.cgns");
    const std::string from = dir.File("other");
    WriteLinkingFile(linking, fileType, linked, "/Base/Zone 1");
    ASSERT_TRUE(cgnsdamage::WriteRichFile(linked, fileType));
    ASSERT_EQ(cg_set_file_type(fileType), CG_OK);
    int fn = 0, b = 0;
    ASSERT_EQ(cg_open(from.c_str(), CG_MODE_WRITE, &fn), CG_OK) << cg_get_error();
    ASSERT_EQ(cg_base_write(fn, "Elsewhere", 3, 3, &b), CG_OK) << cg_get_error();
    ASSERT_EQ(cg_close(fn), CG_OK);
    const std::string saved = dir.File("saved.xml");
    bool hung = false;
    const Outcome outcome = WaitAtMost(
        dir.Start({"--save", saved, "import", "--type", "4", "--file", linking},
                  CleanEnvironment({"LD_PRELOAD=" SWAP_BEFORE_OPEN_PATH, "SWAP_PATH=" + linked,
                                    "SWAP_FROM=" + from, "SWAP_BEFORE_OPEN=2",
                                    "SWAP_SKIP_NAMES_WITH=/brenn-cgns-",
                                    vornhost_test::AsanOptionsForPreload()})),
        60, hung);
    ASSERT_FALSE(hung) << outcome.out;
    EXPECT_EQ(outcome.status, 1) << outcome.out << outcome.err;
    EXPECT_FALSE(std::filesystem::exists(from)) << "nothing was put in place\n" << outcome.out;
    EXPECT_THAT(outcome.out,
                HasSubstr("Error reading CGNS file " + linking + ": the linked file " + linked +
                          " was removed, or another was put in its place, while it was being "
                          "read, and the CGNS library failed on what it found there\n"))
        << outcome.out;
    EXPECT_EQ(Count(ReadFile(saved), "<node "), 0);
  }
}

// An import killed while its reader works leaves its private folder; the next import
// removes it, with every other folder of that pattern whose process is gone, and
// leaves alone what only looks like one (a link, a name of another shape) and the
// folder of a process that still runs.
TEST(CgnsPrivateFolderTest, AKilledImportsFolderGoesAtTheNextImport) {
  ScratchDirectory dir;
  char made[] = "/tmp/cgns-stale-XXXXXX";  // short: the library's texts need it
  ASSERT_NE(::mkdtemp(made), nullptr);
  const std::string tmp = made;
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  const std::string dead = "brenn-cgns-" + std::to_string(gone) + "-abcdef";
  const std::string alive = "brenn-cgns-" + std::to_string(::getpid()) + "-ghijkl";
  const std::string link = "brenn-cgns-" + std::to_string(gone) + "-mnopqr";
  const std::string shape = "brenn-cgns-" + std::to_string(gone) + "-abc";
  for (const std::string& folder : {dead, alive, shape})
    std::filesystem::create_directories(tmp + "/" + folder + "/a");
  std::filesystem::create_directories(dir.File("kept"));
  std::ofstream(dir.File("kept/file")) << "kept\n";
  std::filesystem::create_directory_symlink(dir.File("kept"), tmp + "/" + link);

  // An import that hangs in its reader (a FIFO in place of a file linked by its
  // absolute name), killed while it waits.
  const std::string linking = dir.File("model/A.cgns"), linked = dir.File("model/B.cgns");
  const std::string fifo = dir.File("other");
  WriteLinkingFile(linking, CG_FILE_ADF, linked, "/Base/Zone 1");
  ASSERT_TRUE(cgnsdamage::WriteRichFile(linked, CG_FILE_ADF));
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::vector<std::string> before = PrivateCgnsFolders(tmp);
  const ScratchDirectory::Running running = dir.Start(
      {"import", "--type", "4", "--file", linking},
      CleanEnvironment({"TMPDIR=" + tmp, "LD_PRELOAD=" SWAP_BEFORE_OPEN_PATH, "SWAP_PATH=" + linked,
                        "SWAP_FROM=" + fifo, "SWAP_BEFORE_OPEN=2",
                        "SWAP_SKIP_NAMES_WITH=/brenn-cgns-", vornhost_test::AsanOptionsForPreload()}));
  std::string killed;
  for (int tenth = 0; tenth < 300 && killed.empty(); ++tenth) {
    ::usleep(100000);
    for (const std::string& name : PrivateCgnsFolders(tmp))
      if (std::find(before.begin(), before.end(), name) == before.end()) killed = name;
  }
  ASSERT_FALSE(killed.empty()) << "no private folder was made";
  ::usleep(500000);  // the reader waits on the FIFO
  ::kill(running.pid, SIGKILL);
  ScratchDirectory::Wait(running);
  EXPECT_TRUE(std::filesystem::exists(tmp + "/" + killed));

  const std::string plain = dir.File("plain.cgns");
  ASSERT_TRUE(cgnsdamage::WriteRichFile(plain, CG_FILE_HDF5));
  Outcome outcome;
  for (int attempt = 0; attempt < 50; ++attempt) {
    // The killed import's reader ends as soon as it sees its parent gone.
    outcome = dir.Run({"import", "--type", "4", "--file", plain},
                      CleanEnvironment({"TMPDIR=" + tmp}));
    if (!std::filesystem::exists(tmp + "/" + killed)) break;
    ::usleep(100000);
  }
  EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
  std::vector<std::string> left = PrivateCgnsFolders(tmp);
  std::sort(left.begin(), left.end());
  std::vector<std::string> kept = {alive, link, shape};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(left, kept);
  EXPECT_EQ(ReadFile(dir.File("kept/file")), "kept\n");
  std::filesystem::remove_all(tmp);
}

// Imports in turn in one vornhost: an ADF file whose linked file lies in a folder
// beside it (its import makes a folder and a link for it in the private folder), a
// plain file, and the first again. Each arrives whole, read as the first was, and
// once vornhost ended no private folder is left.
TEST(CgnsPrivateFolderTest, ImportsInTurnLeaveNoFolderBehind) {
  ScratchDirectory dir;
  char made[] = "/tmp/cgns-turns-XXXXXX";  // short: the library's texts need it
  ASSERT_NE(::mkdtemp(made), nullptr);
  const std::string tmp = made;
  const std::string linking = dir.File("model/A.cgns"), linked = dir.File("model/parts/B.cgns");
  WriteLinkingFile(linking, CG_FILE_ADF, "parts/B.cgns", "/Base/Zone 1");
  std::filesystem::create_directories(dir.File("model/parts"));
  ASSERT_TRUE(cgnsdamage::WriteRichFile(linked, CG_FILE_ADF));
  const std::string plain = dir.File("plain.cgns");
  ASSERT_TRUE(cgnsdamage::WriteRichFile(plain, CG_FILE_HDF5));
  std::ofstream(dir.File("imports.txt")) << "import --type 4 --file " << linking
                                         << "\nimport --type 4 --file " << plain
                                         << "\nimport --type 4 --file " << linking << "\n";
  const Outcome outcome =
      dir.Run({"run", dir.File("imports.txt")}, CleanEnvironment({"TMPDIR=" + tmp}));
  EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
  EXPECT_EQ(Count(outcome.out, "Import complete.  No errors found.\n"), 3) << outcome.out;
  EXPECT_EQ(Count(outcome.out, "links to the file parts/B.cgns: it is read from " + linked), 2)
      << outcome.out;
  EXPECT_TRUE(PrivateCgnsFolders(tmp).empty());
  std::filesystem::remove_all(tmp);
}

// The reader's server (the child of vornhost that is the reader program, whose name
// the system keeps to 15 characters), -1 when
// there is none.
pid_t ReaderServerOf(pid_t host) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string text;
    std::getline(stat, text);
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos || text.find("(brenn_cgns_read)") == std::string::npos)
      continue;
    std::istringstream fields(text.substr(close + 2));
    std::string state;
    pid_t parent = 0;
    if (fields >> state >> parent && parent == host)
      return static_cast<pid_t>(std::stol(entry.path().filename().string()));
  }
  return -1;
}

// The reader's server killed while its child reads (waiting on a FIFO put in place of
// a linked file): that import is refused, naming what happened, and the next import
// of the same vornhost starts another server and arrives whole; no private folder
// is left.
TEST(CgnsReaderServerTest, AnImportAfterTheServerWasKilledStartsAnother) {
  ScratchDirectory dir;
  char made[] = "/tmp/cgns-server-XXXXXX";  // short: the library's texts need it
  ASSERT_NE(::mkdtemp(made), nullptr);
  const std::string tmp = made;
  const std::string linking = dir.File("model/A.cgns"), linked = dir.File("model/B.cgns");
  const std::string fifo = dir.File("other"), plain = dir.File("plain.cgns");
  WriteLinkingFile(linking, CG_FILE_ADF, linked, "/Base/Zone 1");
  ASSERT_TRUE(cgnsdamage::WriteRichFile(linked, CG_FILE_ADF));
  ASSERT_TRUE(cgnsdamage::WriteRichFile(plain, CG_FILE_HDF5));
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::ofstream(dir.File("imports.txt")) << "import --type 4 --file " << linking
                                         << "\nimport --type 4 --file " << plain << "\n";
  const ScratchDirectory::Running running = dir.Start(
      {"run", dir.File("imports.txt")},
      CleanEnvironment({"TMPDIR=" + tmp, "LD_PRELOAD=" SWAP_BEFORE_OPEN_PATH, "SWAP_PATH=" + linked,
                        "SWAP_FROM=" + fifo, "SWAP_BEFORE_OPEN=2",
                        "SWAP_SKIP_NAMES_WITH=/brenn-cgns-", vornhost_test::AsanOptionsForPreload()}));
  // The first import's reader waits on the FIFO in its private folder.
  for (int tenth = 0; tenth < 300 && PrivateCgnsFolders(tmp).empty(); ++tenth) ::usleep(100000);
  ASSERT_FALSE(PrivateCgnsFolders(tmp).empty()) << "no private folder was made";
  ::usleep(500000);
  const pid_t server = ReaderServerOf(running.pid);
  ASSERT_GT(server, 0);
  ASSERT_EQ(::kill(server, SIGKILL), 0);
  const Outcome outcome = ScratchDirectory::Wait(running);
  EXPECT_THAT(outcome.out, HasSubstr("Error reading CGNS file " + linking + ": "));
  EXPECT_THAT(outcome.out, HasSubstr("the CGNS reader ended before it finished (its server "
                                     "ended)"));
  EXPECT_THAT(outcome.out, HasSubstr("Import complete.  No errors found."));
  EXPECT_EQ(Count(outcome.out, "Import complete.  No errors found."), 1) << outcome.out;
  EXPECT_TRUE(PrivateCgnsFolders(tmp).empty());
  std::filesystem::remove_all(tmp);
}

// A host whose other thread holds a lock and allocates without end while the file
// is imported: the reader, a program of its own, never waits on what that thread
// holds (a copy of the host's process would wait for ever on the lock the CGNS open
// takes here, and be stopped as stuck). Imported again and again, every import
// arrives whole.
TEST(CgnsBusyHostTest, ImportsArriveWholeWhileAnotherThreadHoldsLocks) {
  ScratchDirectory dir;
  cgnsfixture::Writer file("busy.cgns");
  file.Structured(file.Base(3), 3, {3, 3, 3}, "z");
  file.Close();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    const Outcome outcome =
        dir.Run({"--save", dir.File("saved.xml"), "import", "--type", "4", "--file", file.Path()},
                CleanEnvironment({"LD_PRELOAD=" BUSY_HOST_PATH,
                                  vornhost_test::AsanOptionsForPreload()}));
    EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    EXPECT_THAT(outcome.out, HasSubstr("Number of nodes read: 27\nNumber of elements read: 8\n"));
    EXPECT_THAT(outcome.out, HasSubstr("Import complete.  No errors found."));
    EXPECT_EQ(Count(ReadFile(dir.File("saved.xml")), "<node "), 27);
  }
}

}  // namespace
