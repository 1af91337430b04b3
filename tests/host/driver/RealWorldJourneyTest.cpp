// Files shaped as other tools write them, through vornhost as a user takes them:
// import, then check, then export. What an import reads and cannot put in the host
// is counted in its log, a file with nothing the host can hold is refused, and a
// refused or malformed file leaves the host as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/driver/RealFiles.h"
#include "host/driver/VornhostRunner.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::CleanEnvironment;
using vornhost_test::Count;
using vornhost_test::kPartialLine;
using vornhost_test::ModelOf;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

const std::string kData = BRENN_TEST_DATA;
const std::string kTemplates = kData + "/host/every_kind_host.xml";


// The sum of the counts of the log's lines "Warning: N elements of ... were not
// imported".
int ElementsLeftOut(const std::string& log) {
  int sum = 0;
  std::istringstream lines(log);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("Warning: ", 0) != 0) continue;
    // "<count> elements ... were not imported", or "<file>: <count> elements name a
    // node the file does not define and are left out".
    std::size_t from = 9;
    if (line.find(" elements name a node the file does not define") != std::string::npos)
      from = line.find(": ", from) + 2;
    else if (line.find(" were not imported") == std::string::npos)
      continue;
    std::istringstream words(line.substr(from));
    int count = 0;
    std::string word;
    if (words >> count >> word && word == "elements") sum += count;
  }
  return sum;
}

// The sum of the numbers after each ": " of the text.
int SumAfterColons(const std::string& text) {
  int sum = 0;
  for (std::size_t at = text.find(": "); at != std::string::npos; at = text.find(": ", at + 1))
    sum += std::atoi(text.c_str() + at + 2);
  return sum;
}

// One fresh vornhost that imports the file, checks the model and exports it.
struct Journey {
  Outcome outcome;
  std::string state;   // the host after the three commands
  std::string before;  // a fresh host's state, for comparison
  bool exported = false;
};

Journey Travel(const ScratchDirectory& dir, const std::string& type, const std::string& file,
               const std::vector<std::string>& importOptions = {}) {
  Journey journey;
  std::string import = "import --type " + type + " --file " + file;
  for (const std::string& option : importOptions) import += " " + option;
  std::ofstream(dir.File("job.txt")) << import << "\ncheck\nexport --file out.xml\n";
  const std::vector<std::string> environment = CleanEnvironment({});
  dir.Run({"--templates", kTemplates, "--save", dir.File("before.xml"), "version"}, environment);
  journey.outcome = dir.Run(
      {"--templates", kTemplates, "--save", dir.File("after.xml"), "run", "job.txt"}, environment);
  journey.before = ReadFile(dir.File("before.xml"));
  journey.state = ReadFile(dir.File("after.xml"));
  journey.exported = std::filesystem::exists(dir.File("out.xml"));
  return journey;
}

// The import's log: what the run printed up to the import's result line.
std::string ImportLog(const Outcome& outcome) {
  return outcome.out.substr(0, outcome.out.find("result: "));
}

// Real-world shapes: boundary faces and edges beside solids, a file of nothing but
// such elements, CGNS grids with and without units, and files that are refused.
TEST(RealWorldJourneyTest, ShapesOfOtherToolsTravelOrAreRefusedByName) {
  struct Case {
    const char* name;
    const char* type;
    std::string file;
    std::vector<std::string> lines;  // in the import log
    int elements;                    // in the host afterwards; -1: the host as it was
    // Whether the export writes its file: a CGNS import makes a finite-element part
    // without a simulation, which the export of a solver input file needs.
    bool exports;
  };
  const std::string unv = kData + "/unv/journey/";
  const std::string cgns = kData + "/cgns/";
  const Case cases[] = {
      {"solids with boundary faces and edges",
       "0",
       unv + "solids_and_faces.unv",
       {"Warning: 2 elements of descriptor 11 (rod) were not imported\n",
        "Warning: 3 elements of descriptor 44 (plane stress linear quadrilateral) were not "
        "imported\n",
        "Warning: 1 elements of descriptor 300 (unknown descriptor) were not imported\n",
        "Warning: Group Mixed lost 2 of its 3 elements, which were not imported\n",
        "Warning: Group Bottom was not imported: none of its 2 elements was imported\n",
        kPartialLine},
       2,
       true},
      // Its nodes arrive without the elements.
      {"only descriptors the host cannot hold",
       "0",
       unv + "faces_only.unv",
       {"Warning: 1 elements of descriptor 11 (rod) were not imported\n",
        "Warning: 2 elements of descriptor 44 (plane stress linear quadrilateral) were not "
        "imported\n",
        kPartialLine},
       0,
       true},
      {"a CGNS base without units",
       "4",
       cgns + "no_units_hexa.cgns",
       {"CGNS file " + cgns +
            "no_units_hexa.cgns declares no units: its lengths are read in "
            "millimetres\n",
        "Warning: 1 elements of type QUAD_9 in CGNS file " + cgns +
            "no_units_hexa.cgns were not imported\n",
        kPartialLine},
       1,
       false},
      {"a CGNS base in metres",
       "4",
       cgns + "metre_hexa.cgns",
       {"CGNS file " + cgns +
            "metre_hexa.cgns declares its units: its lengths are read in "
            "metres\n",
        "Import complete.  No errors found.\n"},
       1,
       false},
      {"a CGNS grid of two physical dimensions",
       "4",
       cgns + "two_dimensional.cgns",
       {"Error reading CGNS file " + cgns +
            "two_dimensional.cgns: base Base is of physical dimension 2; only grids of physical "
            "dimension 3 can be imported\n",
        "Error importing JEX model to Vorn\n"},
       -1,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory dir;
    const Journey journey = Travel(dir, c.type, c.file);
    const std::string log = ImportLog(journey.outcome);
    for (const std::string& line : c.lines) EXPECT_THAT(log, HasSubstr(line)) << log;
    // Success is plain only when nothing was left out.
    const bool plain = Count(log, " not imported") == 0 && c.elements >= 0;
    EXPECT_EQ(Count(log, "No errors found"), plain ? 1 : 0) << log;
    if (c.elements < 0) {
      ASSERT_FALSE(journey.before.empty());
      EXPECT_TRUE(ModelOf(journey.state) == journey.before) << journey.state;
    } else {
      EXPECT_EQ(Count(journey.state, "<element "), c.elements) << journey.state;
    }
    EXPECT_EQ(journey.exported, c.exports) << journey.outcome.out;
  }
}

// The metre grid lands in a millimetre host a thousand times larger; the grid
// without units is taken as millimetres.
TEST(RealWorldJourneyTest, CgnsLengthsAreReadInTheUnitsTheFileDeclares) {
  for (const auto& c : std::map<std::string, std::string>{{"metre_hexa.cgns", "1000 1000 1000"},
                                                          {"no_units_hexa.cgns", "1 1 1"}}) {
    SCOPED_TRACE(c.first);
    ScratchDirectory dir;
    const Journey journey = Travel(dir, "4", kData + "/cgns/" + c.first);
    EXPECT_THAT(journey.state, HasSubstr("<node id=\"7\" xyz=\"" + c.second + "\""))
        << journey.state;
  }
}

TEST(RealWorldJourneyTest, MalformedUniversalFilesAreRefusedNamingFileAndLine) {
  const std::string model = ReadFile(kData + "/unv/small_model.unv");
  std::string utf16 = "\xff\xfe";
  for (const char c : model) utf16 += std::string(1, c) + '\0';
  // Nodes in a dataset the reader does not read (15): the skipped dataset is
  // named, every element is left out for naming undefined nodes, and with no node
  // and no element left the file is refused.
  std::string nodesIn15 = model;
  nodesIn15.replace(nodesIn15.find("\n  2411\n"), 8, "\n    15\n");
  struct Case {
    const char* name;
    std::string content;
    std::vector<std::string> options;
    std::string message;  // after the file's name
  };
  const Case cases[] = {
      {"empty.unv", "", {}, ":1: the file holds no dataset of a universal-file model"},
      {"garbage.unv",
       std::string("\x7f"
                   "ELF\x02\x01\x01\0\0\0\0\x03\0>\0\x01\0\0\0",
                   20) +
           "\n\x90\x91 -1\n",
       {},
       ":2: the file holds no dataset of a universal-file model"},
      {"utf16.unv", utf16, {}, ":43: the file holds no dataset of a universal-file model"},
      {"nodes_in_15.unv",
       nodesIn15,
       {},
       ": nothing of the file can be imported: no node and no "
       "element of it is left\n"},
      {"start_negative.unv",
       model,
       {"--start-pos", "-5"},
       ": the read window (first FEM position 0, start -5, end 2) lies outside the file"},
      {"start_past_end.unv",
       model,
       {"--start-pos", "1000000"},
       ": the read window (first FEM position 0, start 1000000, end 2) lies outside the file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory dir;
    const std::string file = dir.File(c.name);
    std::ofstream(file, std::ios::binary) << c.content;
    const Journey journey = Travel(dir, "0", file, c.options);
    const std::string log = ImportLog(journey.outcome);
    EXPECT_THAT(log, HasSubstr(c.name + c.message)) << log;
    if (c.content == nodesIn15) {
      EXPECT_THAT(log, HasSubstr("Datasets skipped, which this import does not read: 15 (1)\n"));
      EXPECT_THAT(log, HasSubstr("nodes_in_15.unv: 2 elements name a node the file does not "
                                 "define and are left out: element 1 (line 24) names node 1"));
    }
    EXPECT_THAT(log, HasSubstr("Error importing JEX model to Vorn\n"));
    EXPECT_THAT(log, Not(HasSubstr("No errors found")));
    ASSERT_FALSE(journey.before.empty());
    EXPECT_TRUE(ModelOf(journey.state) == journey.before) << journey.state;
  }
}

// A group record whose member count is negative is left out with its lines, named
// by them, and the mesh arrives.
TEST(RealWorldJourneyTest, ANegativeGroupMemberCountLeavesOutItsGroup) {
  std::string model = ReadFile(kData + "/unv/small_model.unv");
  model.replace(model.find("         1         0         0         0         0         0         0"
                           "         3\n"),
                80,
                "         1         0         0         0         0         0         0        -3");
  ScratchDirectory dir;
  const std::string file = dir.File("negative_group.unv");
  std::ofstream(file, std::ios::binary) << model;
  const Journey journey = Travel(dir, "0", file);
  const std::string log = ImportLog(journey.outcome);
  EXPECT_THAT(log, HasSubstr("Warning: negative_group.unv:31: group 1: negative member count; the "
                             "record is left out with its lines up to line 34\n"))
      << log;
  EXPECT_THAT(log, HasSubstr(kPartialLine));
  EXPECT_EQ(Count(journey.state, "<node id=") - Count(journey.before, "<node id="), 4)
      << journey.state;
}

// An enclosure radiation request whose second group has no block in the file (codes
// 3 and 5) imports with the group it has, as do those whose second group is an
// element list (1) or a named group (2).
TEST(RealWorldJourneyTest, EnclosureRequestsImportWhateverTheirSecondGroup) {
  const std::string model = ReadFile(kData + "/unv/small_model.unv");
  const std::map<int, std::string> blocks = {{1, "1\n2\n"}, {2, "Wall\n"}, {3, ""}, {5, ""}};
  for (const auto& block : blocks) {
    SCOPED_TRACE(block.first);
    ScratchDirectory dir;
    const std::string file = dir.File("enclosure.unv");
    std::ofstream(file) << model << "    -1\n  3085\n1\nenclosure\n3 1 " << block.first
                        << " 0 0 0 0 0\n0 0 0 2 0 1 0\n0 0 0\n1\n1\n"
                        << block.second << "    -1\n";
    const Journey journey = Travel(dir, "0", file);
    const std::string log = ImportLog(journey.outcome);
    EXPECT_THAT(log, HasSubstr("Import complete.")) << log;
    EXPECT_THAT(log, Not(HasSubstr("Invalid target set")));
    EXPECT_THAT(journey.state, HasSubstr("name=\"enclosure\"")) << journey.state;
  }
}

// Every file of the shared collection of real files, when it is there: each one is
// imported whole, or what it loses is counted, or it is refused leaving the host as
// it was; the elements imported and the elements counted as left out make the
// file's own count.
class RealWorldJourneyRealFileTest : public ::testing::TestWithParam<vornhost_test::RealFile> {};

TEST_P(RealWorldJourneyRealFileTest, RealFilesOfOtherToolsAreImportedOrRefusedWithCounts) {
  const std::string& name = GetParam().name;
  VORNHOST_TEST_SKIP_WITHOUT_REAL_FILE(name);
  const std::filesystem::path real =
      std::filesystem::path(vornhost_test::RealFilesFolder()).lexically_normal();
  const std::string expected = ReadFile((real / "EXPECTED.txt").string());
  if (expected.empty()) GTEST_SKIP() << "no real files at " << real;
  const std::filesystem::path path = real / name;
  // The file's entry in the reference: its text up to the next file's.
  const std::size_t at = expected.find("\n" + name + ":");
  ASSERT_NE(at, std::string::npos);
  const std::string entry = expected.substr(at, expected.find("\n\n", at + 1) - at);
  const bool universal = path.extension() == ".unv";
  ScratchDirectory dir;
  const Journey journey = Travel(dir, universal ? "0" : "4", path.string());
  // Whatever the exit status says of the outcome, the host never goes down.
  EXPECT_LT(journey.outcome.status, 128) << journey.outcome.err;
  const std::string log = ImportLog(journey.outcome);
  if (log.find("Error importing JEX model to Vorn\n") != std::string::npos) {
    EXPECT_TRUE(ModelOf(journey.state) == journey.before);
    return;
  }
  // The reference's total of elements, by descriptor or by type.
  int total = 0;
  if (universal) {
    const std::size_t from = entry.find("elements by descriptor={");
    ASSERT_NE(from, std::string::npos);
    total = SumAfterColons(entry.substr(from, entry.find('}', from) - from));
  } else {
    // A file the reference's own reader could not open gives the elements it is to
    // be read with, by type, after "is to be read".
    const std::size_t from = entry.find("TOTAL vertices=");
    const std::size_t toBeRead = entry.find("is to be read");
    ASSERT_TRUE(from != std::string::npos || toBeRead != std::string::npos) << entry;
    if (from != std::string::npos) {
      total = std::atoi(entry.c_str() + entry.find(" elements=", from) + 10);
    } else {
      const std::string types = entry.substr(toBeRead);
      for (std::size_t at = types.find('='); at != std::string::npos; at = types.find('=', at + 1))
        total += std::atoi(types.c_str() + at + 1);
    }
  }
  const int imported = Count(journey.state, "<element ");
  const int leftOut = ElementsLeftOut(log);
  EXPECT_EQ(imported + leftOut, total) << log;
  if (leftOut > 0) {
    EXPECT_THAT(log, Not(HasSubstr("No errors found")));
  }
  EXPECT_THAT(log, HasSubstr("Import complete.")) << log;
}

INSTANTIATE_TEST_SUITE_P(Each, RealWorldJourneyRealFileTest,
                         ::testing::ValuesIn(vornhost_test::RealFiles()));

}  // namespace
