// CGNS files that link to other files, as a user imports them through vornhost:
// a file linked by a relative name is read from beside the file that links to it,
// whatever lies in the working folder, and the log names where each was read from;
// the library reads the linked file the check read, whatever is renamed over it
// once the import opened it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/driver/CgnsHosts.h"
#include "host/driver/CgnsLinkFiles.h"
#include "host/driver/VornhostRunner.h"
#include "cgns/CgnsDamage.h"
#include "cgns/CgnsFixtures.h"

namespace {

using cgnshosts::Host;
using cgnshosts::ImportIn;
using cgnshosts::kHosts;
using cgnshosts::NodeAt;
using cgnslinks::WaitAtMost;
using cgnslinks::WriteLinkingFile;
using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::CleanEnvironment;
using vornhost_test::Count;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

// Writes at path a file whose base "Base" holds the structured zone "block" over the
// grid of the axes' values.
void WriteBlock(const std::string& path, int fileType, const std::vector<double>& xs) {
  cgnsfixture::Writer file("block.cgns", fileType);
  const int b = file.Base(3);
  file.Units(b, CGNS_ENUMV(Meter));
  file.Grid(b, "block", xs, {0, 1}, {0, 1});
  file.Close();
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::filesystem::copy_file(file.Path(), path, std::filesystem::copy_options::overwrite_existing);
}

// A file linked by a relative name is read from beside the file that links to it
// (as opening that file by its path finds it), not from the working folder, which
// holds an unrelated file of that name: every node arrives where the linked file
// puts it, in a metric and an English host, from HDF5 and ADF files, and the log
// names the file each link was read from.
TEST(CgnsLinkImportTest, ARelativeLinkIsReadBesideTheLinkingFile) {
  struct Case {
    const char* name;
    const char* linking;   // below the scratch folder
    const char* linkFile;  // as the link names it
    const char* beside;    // the file it names, below the scratch folder
    const char* namesake;  // what the link names read from the working folder
  };
  const Case cases[] = {
      {"beside", "model/A.cgns", "B.cgns", "model/B.cgns", "work/B.cgns"},
      {"a folder up", "case/run/A.cgns", "../grid/B.cgns", "case/grid/B.cgns", "grid/B.cgns"},
  };
  const std::vector<double> xs = {10, 11};  // the linked block: x 10 to 11, y and z 0 to 1
  for (const int fileType : {CG_FILE_HDF5, CG_FILE_ADF})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (fileType == CG_FILE_ADF ? ", ADF" : ", HDF5"));
      ScratchDirectory dir;
      const std::string linking = dir.File(c.linking), beside = dir.File(c.beside);
      WriteLinkingFile(linking, fileType, c.linkFile, "/Base/block");
      WriteBlock(beside, fileType, xs);
      WriteBlock(dir.File(c.namesake), fileType, {0, 1, 2});
      const std::string work = dir.File("work");
      std::filesystem::create_directories(work);
      const std::string readFrom = std::filesystem::canonical(beside).string();
      for (const Host& host : kHosts) {
        SCOPED_TRACE(host.name);
        Outcome outcome;
        const std::string state = ImportIn(dir, host, linking, outcome, work);
        EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
        EXPECT_THAT(outcome.out, HasSubstr("CGNS file " + linking + " links to the file " +
                                           c.linkFile + ": it is read from " + readFrom + "\n"));
        EXPECT_THAT(outcome.out, HasSubstr("Number of nodes read: 8\nNumber of elements read: 1\n"));
        EXPECT_THAT(outcome.out, HasSubstr("Import complete.  No errors found.\n"));
        ASSERT_EQ(Count(state, "<node "), 8) << state;
        for (int id = 1; id <= 8; ++id) {
          const int i = (id - 1) % 2, j = (id - 1) / 2 % 2, k = (id - 1) / 4;
          const std::vector<double> expected = {xs[static_cast<std::size_t>(i)], 1.0 * j, 1.0 * k};
          const std::vector<double> at = NodeAt(state, id);
          ASSERT_EQ(at.size(), 3u) << state;
          for (std::size_t a = 0; a < 3; ++a)
            EXPECT_NEAR(at[a], expected[a] * host.perMetre, 1e-9 * host.perMetre)
                << "node " << id << " axis " << a;
        }
      }
    }
}

// A file linked by its absolute name is opened by the CGNS library by that name, and
// the files it links to by a relative name are looked for beside it (and, from an
// ADF file, along CGNS_LINK_PATH), never in the working folder: the reader works in a
// folder of its own. One found only in the working folder is refused, naming where
// it lies and where it is looked for, and the log names no read of it; one found
// along CGNS_LINK_PATH is read from there by ADF, whatever lies in the working folder.
TEST(CgnsLinkImportTest, AFileLinkedFromAnAbsolutelyLinkedFileIsNotReadFromTheWorkingFolder) {
  for (const int fileType : {CG_FILE_HDF5, CG_FILE_ADF})
    for (const bool alongPath : {false, true}) {
      const bool adf = fileType == CG_FILE_ADF;
      SCOPED_TRACE(std::string(alongPath ? "along CGNS_LINK_PATH" : "working folder only") +
                   (adf ? ", ADF" : ", HDF5"));
      ScratchDirectory dir;
      const std::string linking = dir.File("model/A.cgns"), middle = dir.File("abs/B.cgns");
      const std::string work = dir.File("work"), inWork = dir.File("work/C.cgns");
      const std::string onPath = dir.File("path/C.cgns");
      WriteLinkingFile(linking, fileType, middle, "/Base/block");
      WriteLinkingFile(middle, fileType, "C.cgns", "/Base/block");
      WriteBlock(inWork, fileType, {0, 1, 2});
      if (alongPath) WriteBlock(onPath, fileType, {10, 11});
      std::vector<std::string> environment;
      if (alongPath) environment.push_back("CGNS_LINK_PATH=" + dir.File("path"));
      const Outcome outcome =
          dir.Run({"--save", dir.File("saved.xml"), "import", "--type", "4", "--file", linking},
                  CleanEnvironment(environment), work);
      const std::string state = ReadFile(dir.File("saved.xml"));
      EXPECT_THAT(outcome.out, Not(HasSubstr("it is read from " + inWork)));
      if (!alongPath || !adf) {
        EXPECT_EQ(outcome.status, 1) << outcome.out << outcome.err;
        EXPECT_THAT(
            outcome.out,
            HasSubstr("Error reading CGNS file " + linking + ": linked file " + middle +
                      ": a node links to the file C.cgns, which lies at " + inWork +
                      ", in the working folder: the files that " +
                      (adf ? "a file linked by its absolute name links to are read only from "
                             "beside it and along CGNS_LINK_PATH\n"
                           : "an HDF5 file linked by its absolute name links to are read only "
                             "from beside it\n")));
        EXPECT_EQ(Count(state, "<node "), 0) << state;
        continue;
      }
      EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
      EXPECT_THAT(outcome.out, HasSubstr("CGNS file " + linking + ", through " + middle +
                                         ", links to the file C.cgns: it is read from " +
                                         std::filesystem::canonical(onPath).string() + "\n"));
      EXPECT_THAT(outcome.out, HasSubstr("Import complete.  No errors found.\n"));
      ASSERT_EQ(Count(state, "<node "), 8) << state;
      const std::vector<double> first = NodeAt(state, 1);
      ASSERT_EQ(first.size(), 3u) << state;
      EXPECT_EQ(first[0], 10000);  // millimetres
    }
}

// A link to a loop of links is refused as such, naming where the loop lies, by a
// relative and by an absolute name, and nothing arrives.
TEST(CgnsLinkImportTest, ALinkToALoopOfLinksIsRefusedAsOne) {
  for (const bool absolute : {false, true}) {
    SCOPED_TRACE(absolute ? "absolute" : "relative");
    ScratchDirectory dir;
    const std::string linking = dir.File("model/A.cgns"), loop = dir.File("model/B.cgns");
    const std::string linkFile = absolute ? loop : "B.cgns";
    WriteLinkingFile(linking, CG_FILE_HDF5, linkFile, "/Base/block");
    std::filesystem::create_symlink("C.cgns", loop);
    std::filesystem::create_symlink("B.cgns", dir.File("model/C.cgns"));
    const Outcome outcome =
        dir.Run({"--save", dir.File("saved.xml"), "import", "--type", "4", "--file", linking},
                CleanEnvironment({}));
    EXPECT_EQ(outcome.status, 1) << outcome.out << outcome.err;
    EXPECT_THAT(outcome.out, HasSubstr("Error reading CGNS file " + linking +
                                       ": a node links to the file " + linkFile + " (" + loop +
                                       "): a loop of links (Too many levels of symbolic links)\n"));
    EXPECT_THAT(outcome.out, Not(HasSubstr("file descriptor")));
    EXPECT_EQ(Count(ReadFile(dir.File("saved.xml")), "<node "), 0);
  }
}

// Once the import has opened a linked file, a damaged file or a FIFO renamed over it
// never reaches the CGNS library: the library is given the file the check opened and
// read. From an ADF file it reads as it was checked, but what it read is not sent, the
// file's name now leading to another; the HDF5 library, which opens a file only by a
// name, cannot open a file whose name went. Either way the import is refused naming
// the linked file. The host never dies and the import never hangs.
TEST(CgnsLinkImportTest, AFileRenamedOverALinkedFileIsNotRead) {
  for (const int fileType : {CG_FILE_ADF, CG_FILE_HDF5})
    for (const bool fifo : {false, true}) {
      SCOPED_TRACE(std::string(fifo ? "a FIFO" : "a damaged file") +
                   (fileType == CG_FILE_ADF ? " over ADF" : " over HDF5"));
      ScratchDirectory dir;
      const std::string linking = dir.File("model/A.cgns"), linked = dir.File("model/B.cgns");
      const std::string from = dir.File("other");
      WriteLinkingFile(linking, fileType, "B.cgns", "/Base/Zone 1");
      ASSERT_TRUE(cgnsdamage::WriteRichFile(linked, fileType));
      if (fifo) {
        ASSERT_EQ(::mkfifo(from.c_str(), 0600), 0);
      } else {
        ASSERT_TRUE(cgnsdamage::WriteRichFile(from, CG_FILE_HDF5));
        ASSERT_TRUE(cgnsdamage::LengthenAttribute(from, "/Base/Zone 1/FlowSolution/Pressure",
                                                  "label", 200));
      }
      // The first open of the linked file by any name: the other takes its name.
      const ScratchDirectory::Running running =
          dir.Start({"--save", dir.File("saved.xml"), "import", "--type", "4", "--file", linking},
                    CleanEnvironment({"LD_PRELOAD=" SWAP_AFTER_OPEN_PATH, "SWAP_PATH=" + linked,
                                      "SWAP_FROM=" + from, "SWAP_AFTER_OPENS=1", "SWAP_ANY_OPEN=1",
                                      vornhost_test::AsanOptionsForPreload()}));
      bool hung = false;
      const Outcome outcome = WaitAtMost(running, 60, hung);
      EXPECT_FALSE(hung) << outcome.out;
      EXPECT_FALSE(std::filesystem::exists(from));  // it was renamed over the name
      EXPECT_EQ(outcome.status, 1) << outcome.out << outcome.err;
      EXPECT_THAT(outcome.out,
                  HasSubstr("Error reading CGNS file " + linking + ": the linked file " + linked +
                            " was removed, or another was put in its place, while it was "
                            "being read\n"));
      EXPECT_THAT(outcome.out, HasSubstr("Error importing JEX model to Vorn\n"));
      EXPECT_EQ(Count(ReadFile(dir.File("saved.xml")), "<node "), 0);
    }
}

// A linked file that is not a regular file is refused as such, naming it, and
// nothing of the file arrives: the import does not wait on a FIFO.
TEST(CgnsLinkImportTest, ALinkedFifoIsRefused) {
  ScratchDirectory dir;
  const std::string linking = dir.File("model/A.cgns");
  WriteLinkingFile(linking, CG_FILE_HDF5, "B.cgns", "/Base/block");
  ASSERT_EQ(::mkfifo(dir.File("model/B.cgns").c_str(), 0600), 0);
  bool hung = false;
  const Outcome outcome = WaitAtMost(
      dir.Start({"--save", dir.File("saved.xml"), "import", "--type", "4", "--file", linking},
                CleanEnvironment({})),
      60, hung);
  EXPECT_FALSE(hung);
  EXPECT_EQ(outcome.status, 1) << outcome.out << outcome.err;
  EXPECT_THAT(outcome.out, HasSubstr("Error reading CGNS file " + linking +
                                     ": a node links to the file B.cgns (" +
                                     dir.File("model/B.cgns") + "): a FIFO, not a regular file\n"));
  EXPECT_EQ(Count(ReadFile(dir.File("saved.xml")), "<node "), 0);
}

}  // namespace
