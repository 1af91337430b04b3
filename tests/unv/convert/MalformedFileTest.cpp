// Importing damaged universal files: every damage is named with the file, the line
// and the record; a record that cannot be read is left out and the rest of the file
// arrives, ending partial, except a damaged units dataset, which every value
// depends on: that file is refused and leaves the host exactly as it was. Members
// of a group that the file does not define are dropped with one warning.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/services/HostServices.h"
#include "foundation/units/UnitsConverter.h"
#include "host/HostFixture.h"
#include "host/standin/StateFile.h"
#include "import_model/send/SendModel.h"
#include "tests/unv/reader/UnvTestSupport.h"
#include "unv/convert/UnvConverter.h"

using namespace BrennVorn;

namespace {

// Units, four nodes, a triangle and a beam (whose header is followed by its beam
// line), and a group of two nodes and an element. One line per entry.
const std::vector<std::string> kBase = {
    "    -1",
    "   164",
    "         1SI: Meter (newton)           2",
    "  1.0000000000000000D+00  1.0000000000000000D+00  1.0000000000000000D+00",
    "  2.7314999999999998D+02",
    "    -1",
    "    -1",
    "  2411",
    "         1         0         0        11",
    "   0.0000000000000000E+00   0.0000000000000000E+00   0.0000000000000000E+00",
    "         2         0         0        11",
    "   1.0000000000000000E+00   0.0000000000000000E+00   0.0000000000000000E+00",
    "         3         0         0        11",
    "   1.0000000000000000E+00   1.0000000000000000E+00   0.0000000000000000E+00",
    "         4         0         0        11",
    "   0.0000000000000000E+00   1.0000000000000000E+00   2.5000000000000000E+00",
    "    -1",
    "    -1",
    "  2412",
    "         1        91         1         1         7         3",
    "         1         2         3",
    "         2        21         1         1         7         2",
    "         0         0         0",
    "         3         4",
    "    -1",
    "    -1",
    "  2467",
    "         5         0         0         0         0         0         0         3",
    "Top",
    "         7         1         0         0         7         2         0         0",
    "         8         1         0         0",
    "    -1",
};

// Lines of kBase by the first line (from 1) that equals text.
int LineOf(const std::string& text, int from = 1) {
  for (std::size_t i = static_cast<std::size_t>(from - 1); i < kBase.size(); ++i)
    if (kBase[i] == text) return static_cast<int>(i) + 1;
  ADD_FAILURE() << "no line " << text;
  return 0;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

class UnvMalformedFile : public HostTest {
 protected:
  void SetUp() override {
    std::ifstream state(std::string(BRENN_TEST_DATA) + "/host/sample.xml");
    standin::LoadState(state, *host_.StorePtr());
    // A folder of this process's own: tests of this suite run in parallel,
    // and the file must be called "block.unv" for the messages.
    directory_ = ::testing::TempDir() + "unv_malformed_" + std::to_string(::getpid());
    std::filesystem::create_directories(directory_);
    path_ = directory_ + "/block.unv";
  }
  void TearDown() override {
    std::filesystem::remove_all(directory_);
    HostTest::TearDown();
    Brenn::UnitsConverter::Release();
    ::HostServices::Release();
  }

  std::string Saved() {
    std::ostringstream out;
    standin::SaveState(*host_.StorePtr(), out);
    return out.str();
  }

  // Imports the text as "block.unv" into a new FEM and SIM; log gets the log.
  int Import(const std::string& text, std::string& log) {
    {
      std::ofstream out(path_, std::ios::binary);
      out << text;
    }
    UnvTest::LogCapture capture;
    FeModel fe(Master(), nullptr, FeModel::kModeCreate, "VORN", "Thermal", "", "", "/w/new.fem",
               "/w/new.sim", nullptr, 9, false, 0);
    fe.SetCreateFlag(false);  // as the import entry: an import sends no steps
    UnvConverter converter;
    const int result = converter.ImportFile(fe, path_);
    log = capture.Text();
    return result;
  }

  std::string directory_;
  std::string path_;
};

TEST_F(UnvMalformedFile, TheIntactFileImports) {
  std::string log;
  EXPECT_EQ(Import(Join(kBase), log), 0) << log;
  // The stand-in host here has no templates: the send names the values that had
  // no property to go to. Nothing else warns.
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("was not imported") != std::string::npos ||
        line.find("values were not imported") != std::string::npos)
      continue;
    EXPECT_EQ(line.find("Warning"), std::string::npos) << line;
  }
}

// A letter put into the middle of every number of the nodes, elements, groups and
// units: each is named at its line; the record is left out and the rest arrives,
// but for the units, whose damage refuses the file.
TEST_F(UnvMalformedFile, ALetterInsideAnyNumberIsNamedAtItsLineAndLeavesOutItsRecord) {
  struct Line {
    int line;
    std::string record;      // the expected "<record>: <what>"
    bool firstLine = false;  // the line that holds the record's label
  };
  const std::vector<Line> lines = {
      {3, "dataset 164: Error reading units"},
      {4, "dataset 164: Error reading units"},
      {5, "dataset 164: Error reading units"},
      {LineOf("         3         0         0        11"), "node 3: bad label line", true},
      {LineOf("         3         0         0        11") + 1, "node 3: bad coordinate"},
      {LineOf("         4         0         0        11") + 1, "node 4: bad coordinate"},
      {LineOf("         2        21         1         1         7         2"),
       "element 2: bad element header", true},
      {LineOf("         1         2         3"), "element 1: bad node list"},
      {LineOf("         0         0         0"), "element 2: bad beam line"},
      {LineOf("         3         4"), "element 2: bad node list"},
      {LineOf("Top") - 1, "group 5: bad group header", true},
      {LineOf("Top") + 1, "group 5: bad member list"},
      {LineOf("Top") + 2, "group 5: bad member list"},
  };
  const std::string before = Saved();
  for (const Line& l : lines) {
    const std::string& original = kBase[static_cast<std::size_t>(l.line - 1)];
    // Every field of the line in turn: its middle character becomes a letter.
    for (std::size_t start = original.find_first_not_of(' '); start != std::string::npos;) {
      std::size_t end = original.find(' ', start);
      if (end == std::string::npos) end = original.size();
      std::vector<std::string> lines = kBase;
      std::string& damaged = lines[static_cast<std::size_t>(l.line - 1)];
      const std::size_t middle = start + (end - start) / 2;
      damaged[middle] = damaged[middle] == 'x' ? 'y' : 'x';
      start = original.find_first_not_of(' ', end);
      if (l.line == 3 && middle >= 10 && middle < 30) continue;  // the units' description
      // A damaged label on a record's first line: the record is named by its kind.
      std::string record = l.record;
      if (l.firstLine && middle < 10)
        record = l.record.substr(0, l.record.find(' ')) + l.record.substr(l.record.find(':'));
      std::string log;
      SCOPED_TRACE(damaged);
      const bool units = l.line <= 5;
      EXPECT_EQ(Import(Join(lines), log), units ? 1 : kImportPartial);
      EXPECT_NE(
          log.find("block.unv:" + std::to_string(l.line) + ": " + record + (units ? "\n" : ";")),
          std::string::npos)
          << log;
      if (units) {
        EXPECT_NE(log.find("\nError reading file\n"), std::string::npos);
        EXPECT_EQ(log.find("successfully sent"), std::string::npos);
        EXPECT_EQ(Saved(), before);
      } else {
        EXPECT_NE(log.find("successfully sent"), std::string::npos) << log;
        EXPECT_NE(Saved(), before);
      }
    }
  }
}

// The file cut off inside each kind of dataset: named at the file's last line; what
// came before arrives, unless the cut falls in the units.
TEST_F(UnvMalformedFile, ATruncatedFileIsNamedAtItsLastLineAndKeepsWhatCameBefore) {
  struct Cut {
    int lines;  // lines kept
    std::string record;
  };
  const Cut cuts[] = {
      {4, "dataset 164: Error reading units; the file ends inside the dataset"},
      {LineOf("         2         0         0        11"),
       "node 2: the file ends inside the record"},
      {LineOf("         2        21         1         1         7         2"),
       "element 2: the file ends inside the record"},
      {LineOf("         0         0         0"), "element 2: the file ends inside the record"},
      {LineOf("Top"), "group 5: the file ends inside the record"},
      {LineOf("Top") + 1, "group 5: the file ends inside the record"},
  };
  const std::string before = Saved();
  for (const Cut& cut : cuts) {
    const std::vector<std::string> kept(kBase.begin(), kBase.begin() + cut.lines);
    std::string log;
    SCOPED_TRACE(cut.lines);
    const bool units = cut.lines <= 5;
    EXPECT_EQ(Import(Join(kept), log), units ? 1 : kImportPartial);
    EXPECT_NE(log.find("block.unv:" + std::to_string(cut.lines) + ": " + cut.record +
                       (units ? "\n" : "; the file ends inside dataset")),
              std::string::npos)
        << log;
    EXPECT_EQ(Saved() == before, units);
  }
}

TEST_F(UnvMalformedFile, AnElementNamingAnUndefinedNodeIsLeftOut) {
  std::vector<std::string> lines = kBase;
  const int header = LineOf("         2        21         1         1         7         2");
  lines[static_cast<std::size_t>(header + 1)] = "         3         9";
  std::string log;
  EXPECT_EQ(Import(Join(lines), log), kImportPartial) << log;
  EXPECT_NE(log.find("Warning: block.unv: 1 elements name a node the file does not define and are "
                     "left out: element 2 (line " +
                     std::to_string(header) + ") names node 9\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("successfully sent"), std::string::npos) << log;
}

TEST_F(UnvMalformedFile, GroupMembersTheFileDoesNotDefineAreDroppedWithOneWarning) {
  std::vector<std::string> lines = kBase;
  const int members = LineOf("Top") + 1;
  lines[static_cast<std::size_t>(members - 1)] =
      "         7         9         0         0         8         6         0         0";
  lines[static_cast<std::size_t>(members)] =
      "         7        12         0         0         7         2         0         0";
  lines[static_cast<std::size_t>(members - 3)] =
      "         5         0         0         0         0         0         0         4";
  std::string log;
  // Sent, with what was left out counted.
  ASSERT_EQ(Import(Join(lines), log), kImportPartial) << log;
  EXPECT_NE(log.find("Warning: group 5 \"Top\": dropped members the file does not define: nodes 9 "
                     "12, elements 6\n"),
            std::string::npos)
      << log;
  const standin::FemData* fem = host_.Query().WorkFem();
  ASSERT_NE(fem, nullptr);
}

TEST_F(UnvMalformedFile, AFileWithoutUnitsIsReadInMetresAndTheLogSaysSo) {
  const std::vector<std::string> lines(kBase.begin() + 6, kBase.end());
  std::string log;
  ASSERT_EQ(Import(Join(lines), log), 0) << log;
  EXPECT_NE(log.find("Warning: block.unv has no units dataset; values are read in metres (SI "
                     "units)\n"),
            std::string::npos)
      << log;
}

// A host that refuses a call part-way through the commit: the import fails and
// never says it succeeded.
TEST_F(UnvMalformedFile, ARefusedHostCallFailsTheImport) {
  for (const char* operation : {"IElementCollector::CreateElements",
                                "IElementCollector::CreateElement", "IGroupManager::CreateGroup"})
    host_.Inject().Refuse(operation);
  std::string log;
  EXPECT_EQ(Import(Join(kBase), log), 1);
  EXPECT_NE(log.find("Error sending elements to Vorn."), std::string::npos) << log;
  EXPECT_EQ(log.find("successfully sent"), std::string::npos) << log;
}

}  // namespace
