// The import as a user reaches it: vornhost import on fixture files, the
// import log it prints and the state it saves; the mapping files and the
// result mapping through export and solve.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dialogs/mapping/MappingFile.h"
#include "host/driver/CaseNames.h"
#include "host/driver/VornhostRunner.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::AsanOptionsForPreload;
using vornhost_test::AttemptImport;
using vornhost_test::CleanEnvironment;
using vornhost_test::Count;
using vornhost_test::ImportAttempt;
using vornhost_test::ModelOf;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

const std::string kImport = std::string(BRENN_TEST_DATA) + "/host/import/";

// The number after "Number of nodes read: " in the import log; -1 when the
// file was not read.
int NodesRead(const std::string& log) {
  const std::string label = "Number of nodes read: ";
  const std::size_t at = log.find(label);
  if (at != std::string::npos) return std::atoi(log.c_str() + at + label.size());
  // The reader's summary leaves out the counts that are zero.
  return log.find("Input file successfully read.") != std::string::npos ? 0 : -1;
}

// The value of the attribute in the start tag that begins at `at`.
std::string AttributeAt(const std::string& text, std::size_t at, const std::string& name) {
  const std::size_t end = text.find('>', at);
  const std::size_t found = text.find(" " + name + "=\"", at);
  if (found == std::string::npos || found > end) return std::string();
  const std::size_t begin = found + name.size() + 3;
  return text.substr(begin, text.find('"', begin) - begin);
}

// Element counts of a saved state by element-collector family.
std::map<std::string, int> ElementsByFamily(const std::string& state) {
  std::map<std::string, int> counts;
  for (std::size_t at = state.find("<element-collector "); at != std::string::npos;
       at = state.find("<element-collector ", at + 1)) {
    const std::string body = state.substr(at, state.find("</element-collector>", at) - at);
    int elements = 0;
    for (std::size_t e = body.find("<element id="); e != std::string::npos;
         e = body.find("<element id=", e + 1)) {
      ++elements;
    }
    counts[AttributeAt(state, at, "family")] += elements;
  }
  return counts;
}

TEST(ImportTest, UnknownFileTypeShowsTheMessageBoxWithoutTimeSummary) {
  ScratchDirectory dir;
  const Outcome outcome =
      dir.Run({"import", "--type", "7", "--file", kImport + "block.unv"}, CleanEnvironment({}));
  EXPECT_EQ(1, outcome.status) << outcome.err;
  EXPECT_THAT(outcome.err, HasSubstr("vornhost: import: the import was refused (result 1)"));
  EXPECT_THAT(outcome.err,
              HasSubstr("[box] Import: Error importing JEX model.  Unknown file type"));
  EXPECT_THAT(outcome.out, Not(HasSubstr("Time summary")));
  EXPECT_THAT(outcome.out, HasSubstr("result: 1\n"));
}

// positions.unv holds one node before byte 123 and three from there on.
TEST(ImportTest, PositionTextsAreReadByTheirLeadingDigits) {
  struct Case {
    std::vector<std::string> options;
    int nodes;
  };
  const Case cases[] = {
      {{"--start-pos", "123abc"}, 3},  // 123, to the end (end absent: 2)
      {{"--start-pos", ""}, 4},        // 0: the whole file
      {{}, 4},                         // absent: 0 and 2, the whole file
      // An empty end is 0: a window that ends before it starts reads nothing and is
      // refused (-1: no count of nodes read).
      {{"--start-pos", "123abc", "--end-pos", ""}, -1},
      {{"--start-pos", "  +123", "--end-pos", "x"}, -1},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    std::vector<std::string> arguments = {"import", "--type", "0", "--file",
                                          kImport + "positions.unv"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const Outcome outcome = dir.Run(arguments, CleanEnvironment({}));
    EXPECT_EQ(c.nodes, NodesRead(outcome.out)) << ::testing::PrintToString(c.options) << "\n"
                                               << outcome.out << outcome.err;
    EXPECT_THAT(outcome.out, HasSubstr("result: -1\n"));
    if (c.nodes < 0) {
      EXPECT_THAT(outcome.out, HasSubstr("positions.unv: the read window (first FEM position 0, "
                                         "start 123, end 0) lies outside the file of 495 bytes\n"));
    }
  }
}

TEST(ImportTest, UniversalFileIntoAnEmptyHostSavesItsNodesElementsAndGroups) {
  ScratchDirectory dir;
  const std::string saved = dir.File("saved.xml");
  const Outcome outcome =
      dir.Run({"--save", saved, "import", "--type", "0", "--file", kImport + "block.unv"},
              CleanEnvironment({}));
  EXPECT_EQ(0, outcome.status) << outcome.err;
  EXPECT_THAT(outcome.out,
              HasSubstr("Import complete.  No errors found.  1 warning (see above).\n"));
  EXPECT_THAT(outcome.out, HasSubstr("Total import time: "));
  EXPECT_THAT(outcome.out, HasSubstr("result: -1\n"));
  const std::string state = ReadFile(saved);
  EXPECT_EQ(8, Count(state, "<node id="));
  const std::map<std::string, int> elements = ElementsByFamily(state);
  int total = 0;
  for (const auto& [family, count] : elements) total += count;
  EXPECT_EQ(3, total) << state;
  EXPECT_EQ(1, elements.count("HEXA8") ? elements.at("HEXA8") : 0) << state;
  EXPECT_EQ(2, elements.count("TRI3 Thin Shell") ? elements.at("TRI3 Thin Shell") : 0) << state;
  EXPECT_THAT(state, HasSubstr("name=\"Top\""));
  // The imported solution is finished by the host; an import carries no steps.
  const std::size_t solution = state.find("<solution ");
  ASSERT_NE(std::string::npos, solution) << state;
  EXPECT_THAT(state.substr(solution, state.find('>', solution) - solution),
              HasSubstr(" finished=\"1\""));
}

TEST(ImportTest, TimeSummaryGivesTheImportsDurationInMinutesAndSeconds) {
  ScratchDirectory dir;
  // The clock stands still but for one jump of 65 seconds after the import's
  // first reading of it.
  const Outcome outcome =
      dir.Run({"import", "--type", "0", "--file", kImport + "block.unv"},
              CleanEnvironment({"LD_PRELOAD=" FAKE_CLOCK_PATH, "FAKE_CLOCK_START=1000000",
                                "FAKE_CLOCK_LATER=65", AsanOptionsForPreload()}));
  EXPECT_EQ(0, outcome.status) << outcome.err;
  EXPECT_THAT(outcome.out, HasSubstr("\nTime summary\n=============\n"));
  EXPECT_THAT(outcome.out, HasSubstr("Total import time: 1min 5sec\n")) << outcome.out;
}

// The converters work in a private folder: a user's file of the converted
// file's name beside the input stays as it was, and no file of an earlier run
// is read.
TEST(ImportTest, Plot3dFileIsConvertedInAPrivateFolderAndImported) {
  ScratchDirectory dir;
  const std::string input = dir.File("wing.x.p3d");
  std::ofstream(input) << ReadFile(kImport + "wing.x.p3d");
  std::ofstream(dir.File("wing.x.unv")) << "the user's own\n";
  const std::string callLog = dir.File("calls.log");
  // A kit named relative to the working folder, as a user gives it.
  const std::string kit = std::filesystem::relative(KIT_STANDIN_DIR, dir.Path()).string();
  const Outcome outcome =
      dir.Run({"--kit", kit, "import", "--type", "5", "--file", "wing.x.p3d"},
              CleanEnvironment({"KIT_STANDIN_LOG=" + callLog}));
  EXPECT_EQ(0, outcome.status) << outcome.err;
  const std::string absolute = std::filesystem::absolute(input).string();
  EXPECT_EQ("plot3d2unv\t-i\t" + absolute + "\t-o\twing.x.unv\t-from_plot3d\n",
            ReadFile(callLog));
  EXPECT_EQ("the user's own\n", ReadFile(dir.File("wing.x.unv")));
  EXPECT_THAT(outcome.err, Not(HasSubstr("[wrote] wing.x.unv")));
  EXPECT_THAT(outcome.out, HasSubstr("Sucessfully imported Plot3d file.\n"));
  EXPECT_THAT(outcome.out,
              HasSubstr("Import complete.  No errors found.  1 warning (see above).\n"));
}

TEST(ImportTest, InpfImportLeavesTheUsersOutputUnvAndReadsOnlyItsOwn) {
  ScratchDirectory dir;
  const std::string input = dir.File("model.inpf");
  std::ofstream(input) << "INPF\n";
  const std::string users = ReadFile(kImport + "block.unv");
  std::ofstream(dir.File("output.unv")) << users;
  // The converter fails before writing: the user's output.unv is neither read
  // nor removed.
  Outcome outcome =
      dir.Run({"--kit", KIT_STANDIN_DIR, "import", "--type", "2", "--file", input},
              CleanEnvironment({"KIT_STANDIN_UNV=" + dir.File("missing.unv")}));
  EXPECT_THAT(outcome.out, HasSubstr("Error importing JEX model to Vorn\n"));
  EXPECT_THAT(outcome.out, Not(HasSubstr("Number of nodes read")));
  EXPECT_EQ(users, ReadFile(dir.File("output.unv")));
  // A converter that works imports its own file and leaves the user's alone.
  outcome = dir.Run({"--kit", KIT_STANDIN_DIR, "import", "--type", "2", "--file", input},
                    CleanEnvironment({}));
  EXPECT_EQ(0, outcome.status) << outcome.err << outcome.out;
  EXPECT_THAT(outcome.out, HasSubstr("Sucessfully imported INPF\n"));
  EXPECT_EQ(users, ReadFile(dir.File("output.unv")));
  EXPECT_THAT(outcome.err, Not(HasSubstr("[wrote] " + dir.File("output.unv"))));
}

TEST(ImportTest, MappingDataFileRoundTripsThroughItsReader) {
  ScratchDirectory dir;
  const std::string target = dir.File("plate.map");
  const Outcome outcome = dir.Run({"--state", kImport + "mapping.xml", "export", "--type",
                                   "Mapping Constraint File", "--target", target},
                                  CleanEnvironment({}));
  EXPECT_EQ(0, outcome.status) << outcome.err;
  EXPECT_THAT(outcome.out, HasSubstr("result: -1\n")) << outcome.err;
  BrennVorn::CMappingFile reader;
  ASSERT_EQ(0, reader.Read(target)) << ReadFile(target);
  // The host's metric system is the millimetre system; its temperatures are
  // relative (a shift of -273.15), so the name carries no " - Absolute".
  EXPECT_EQ("mm (milli newton)", reader.GetUnitsName());
  EXPECT_EQ("Mapping", reader.GetAnalysisClass());
  EXPECT_THAT(ReadFile(target), HasSubstr("*        INPUT FILE: mapdata.xml\n"));
}

TEST(ImportTest, SolverInputExportOfAMappingSolutionWritesTheMappingFiles) {
  ScratchDirectory dir;
  const Outcome outcome =
      dir.Run({"--state", kImport + "mapping.xml", "export", "--file", "run.old.xml"},
              CleanEnvironment({}));
  EXPECT_EQ(0, outcome.status) << outcome.err;
  EXPECT_TRUE(std::filesystem::exists(dir.File("run.old.map"))) << outcome.out << outcome.err;
  // A results file name with a blank is quoted.
  EXPECT_EQ(
      "FM_SRC_RES_FILE\n\"C:\\results\\run 1.xml\"\nFM_TGT_INP_FILE\nrun.old.xml\n"
      "FM_RES_DS_NUM\n0\n",
      ReadFile(dir.File("fldmap.dat")));
  BrennVorn::CMappingFile reader;
  EXPECT_EQ(0, reader.Read(dir.File("run.old.map")));
  EXPECT_EQ("mm (milli newton)", reader.GetUnitsName());
}

// Runs a mapping solve on the state with the results file as the mapping
// monitor's output and returns the saved state.
std::string SolveMapping(const ScratchDirectory& dir, const std::string& state,
                         const std::string& results, Outcome& outcome) {
  const std::string saved = dir.File("saved.xml");
  // The export that went before left the input file.
  std::ofstream(dir.File("plate.xml")) << "<SolutionFile/>\n";
  outcome = dir.Run(
      {"--state", kImport + state, "--save", saved, "--kit", KIT_STANDIN_DIR, "solve", "--input",
       "plate.xml"},
      CleanEnvironment({"KIT_STANDIN_TFM=" + results, "KIT_STANDIN_LOG=" + dir.File("calls.log")}));
  return ReadFile(saved);
}

TEST(ImportTest, TemperatureBlocksBecomeLoadsAndStepsOfTheTargetSolution) {
  ScratchDirectory dir;
  Outcome outcome;
  const std::string state = SolveMapping(dir, "mapping.xml", kImport + "two_blocks.tfm", outcome);
  EXPECT_EQ(0, outcome.status) << outcome.err;
  EXPECT_THAT(state, HasSubstr("name=\"Temperature 1 t=10.000\" neutral=\"NodeIDTableTempLoad\""))
      << outcome.err;
  EXPECT_THAT(state, HasSubstr("name=\"Temperature 2 t=20.000\""));
  EXPECT_THAT(state, HasSubstr("name=\"Mapped Loads\" solver=\"ANSYS\""));
  EXPECT_THAT(state, HasSubstr("<step key=\""));
  EXPECT_THAT(state, HasSubstr("name=\"Step 1 t=10.000\""));
  EXPECT_THAT(state, HasSubstr("name=\"Step 2 t=20.000\""));
}

TEST(ImportTest, BlocksWithoutTimeOrRecordsAreNamedOrLeftOut) {
  struct Case {
    const char* results;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      // One block: no time in the names.
      {"-99999 10.0\n1 300.0\n", {"name=\"Temperature 1\"", "name=\"Step 1\""}, {"t=10.000"}},
      // Node lines before the first header form a block of time 0.
      {"1 290.0\n-99999 10.0\n1 300.0\n",
       {"name=\"Temperature 1 t=0.000\"", "name=\"Temperature 2 t=10.000\""},
       {}},
      // Blank lines are skipped; an empty file makes no load and no step.
      {"\n\n", {"name=\"Mapped Loads\""}, {"Temperature 1", "<step "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.results);
    ScratchDirectory dir;
    const std::string results = dir.File("results.tfm");
    std::ofstream(results) << c.results;
    Outcome outcome;
    const std::string state = SolveMapping(dir, "mapping.xml", results, outcome);
    EXPECT_EQ(0, outcome.status) << outcome.err;
    for (const std::string& text : c.present) EXPECT_THAT(state, HasSubstr(text));
    for (const std::string& text : c.absent) EXPECT_THAT(state, Not(HasSubstr(text)));
  }
}

TEST(ImportTest, ForceLineScalesItsComponentsAndAZeroScaleIsPassedOver) {
  ScratchDirectory dir;
  Outcome outcome;
  const std::string state =
      SolveMapping(dir, "mapping_forces.xml", kImport + "forces.tfm", outcome);
  EXPECT_EQ(0, outcome.status) << outcome.err;
  EXPECT_THAT(state, HasSubstr("name=\"Force 1\" neutral=\"NodeIDTableForce\"")) << outcome.err;
  EXPECT_THAT(state, HasSubstr("name=\"Step 1\""));
  // Node 7's row of the force table: (2, 0, -1); node 8 (scale 0) has none.
  const std::size_t table = state.find("name=\"force node id table 1 \"");
  ASSERT_NE(std::string::npos, table) << state;
  const std::string body = state.substr(table, state.find("</field-table>", table) - table);
  EXPECT_THAT(body, HasSubstr("7 2 0 -1")) << body;
  EXPECT_THAT(body, Not(HasSubstr("<row>8 ")));
}

// block.unv with one line replaced (or, with an empty text, the file cut
// after the line before).
std::string Altered(int line, const std::string& text) {
  std::istringstream in(ReadFile(kImport + "block.unv"));
  std::string out;
  std::string current;
  for (int number = 1; std::getline(in, current); ++number) {
    if (number == line) {
      if (text.empty()) return out;
      current = text;
    }
    out += current + "\n";
  }
  return out;
}

struct MalformedCase {
  int line;
  const char* text;
  const char* warning;  // file, line, record and fault
  int nodes;            // what arrives
  int elements;
  bool group;
};

std::vector<MalformedCase> MalformedCases() {
  return {
      // Node 5 is left out, and with it every element, which all use it; the
      // group of them arrives empty.
      {12, "   0.0000000000000000E+00   0.0000000000000000E+00   1.00000000000x0000E+00",
       "bad.unv:12: node 5: bad coordinate; the record is left out\n", 7, 0, true},
      {11, "         5         1         1        1l",
       "bad.unv:11: node 5: bad label line; the record is left out\n", 7, 0, true},
      {12, "",
       "bad.unv:11: node 5: the file ends inside the record; the file ends inside dataset "
       "2411\n",
       4, 0, false},
      {26, "         3        91         2         1         7        x3",
       "bad.unv:26: element 3: bad element header; the record is left out with its lines up to "
       "line 27\n",
       8, 2, true},
      {27, "         5         7      ",
       "bad.unv:27: element 3: bad node list; the record is left out\n", 8, 2, true},
      {27, "",
       "bad.unv:26: element 3: the file ends inside the record; the file ends inside "
       "dataset 2412\n",
       8, 2, false},
      {27, "         5         7        99",
       "bad.unv: 1 elements name a node the file does not define and are left out: element 3 "
       "(line 26) names node 99\n",
       8, 2, true},
      {34, "",
       "bad.unv:33: group 1: the file ends inside the record; the file ends inside "
       "dataset 2477\n",
       8, 3, false},
  };
}

// The case by its warning after "bad.unv", up to its first ';'.
void PrintTo(const MalformedCase& c, std::ostream* out) {
  const std::string warning = c.warning;
  *out << vornhost_test::CaseName(warning.substr(7, warning.find(';') - 7));
}

class ImportMalformedRecordTest : public ::testing::TestWithParam<MalformedCase> {};

// A record that cannot be read, or that names a node the file does not define, is
// left out with a warning naming the file, the line and the record; what else the
// file holds arrives and the import ends partial.
TEST_P(ImportMalformedRecordTest, MalformedUniversalRecordIsLeftOutAndTheRestArrives) {
  const MalformedCase& c = GetParam();
  SCOPED_TRACE(std::to_string(c.line) + " '" + c.text + "'");
  ScratchDirectory dir;
  const std::string file = dir.File("bad.unv");
  std::ofstream(file) << Altered(c.line, c.text);
  const ImportAttempt attempt = AttemptImport(dir, kImport + "mapping.xml", "0", file);
  EXPECT_THAT(attempt.outcome.out, HasSubstr(std::string("Warning: ") + c.warning))
      << attempt.outcome.out;
  EXPECT_THAT(attempt.outcome.out, HasSubstr(vornhost_test::kPartialLine));
  EXPECT_THAT(attempt.outcome.out, Not(HasSubstr("No errors found")));
  EXPECT_EQ(c.nodes, Count(attempt.after, "<node id=") - Count(attempt.before, "<node id="));
  EXPECT_EQ(c.elements,
            Count(attempt.after, "<element id=") - Count(attempt.before, "<element id="));
  EXPECT_EQ(c.group, attempt.after.find("name=\"Top\"") != std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Each, ImportMalformedRecordTest, ::testing::ValuesIn(MalformedCases()));

TEST(ImportTest, GroupMemberTheFileDoesNotDefineIsDroppedWithOneWarning) {
  ScratchDirectory dir;
  const std::string file = dir.File("bad.unv");
  std::ofstream(file) << Altered(33,
                                 "         8         2         0         0         8        12"
                                 "         0         0");
  const std::string saved = dir.File("saved.xml");
  const Outcome outcome =
      dir.Run({"--save", saved, "import", "--type", "0", "--file", file}, CleanEnvironment({}));
  EXPECT_THAT(outcome.out, HasSubstr("Warning: group 1 \"Top\": dropped members the file does not "
                                     "define: elements 12"));
  // The import goes on, and says that something was left out.
  EXPECT_THAT(outcome.out, HasSubstr("Import complete.  Some records read were not imported (see "
                                     "the warnings above).\n"));
  EXPECT_THAT(outcome.out, Not(HasSubstr("No errors found")));
  EXPECT_THAT(ReadFile(saved), HasSubstr("name=\"Top\""));
}

}  // namespace

// The radiation primitives of a solution file reach a fresh host, each as a
// collector of its type carrying its shape, in radians for angles and in the
// host's millimetres for lengths; the box is placed by its transform, given as
// a coordinate system; the panel's surface names the file's material, shell
// property and optical property.
TEST(ImportTest, SolutionFilePrimitivesBecomePrimitiveCollectors) {
  ScratchDirectory dir;
  const Outcome outcome = dir.Run(
      {"--save", "after.xml", "import", "--type", "3", "--file", kImport + "primitives.xml"},
      CleanEnvironment({}));
  EXPECT_THAT(outcome.out, HasSubstr("Import complete.  No errors found.")) << outcome.out;
  const std::string state = ReadFile(dir.File("after.xml"));
  // The named collector's start tag and body, its mesh collector's start tag
  // and body before it.
  const auto collector = [&state](const std::string& name) {
    const std::size_t at = state.find("<element-collector key=\"");
    for (std::size_t c = at; c != std::string::npos;
         c = state.find("<element-collector key=\"", c + 1)) {
      if (AttributeAt(state, c, "name") != name) continue;
      const std::size_t mesh = state.rfind("<mesh-collector ", c);
      if (mesh == std::string::npos) return std::string();
      return state.substr(mesh, state.find("</element-collector>", c) - mesh);
    }
    return std::string();
  };
  // The value (or values, or reference) of the named property in the text.
  const auto value = [](const std::string& text, const std::string& name) {
    const std::size_t at = text.find("<property name=\"" + name + "\"");
    if (at == std::string::npos) return std::string("<none>");
    for (const char* attribute : {"value", "values", "ref"}) {
      const std::string found = AttributeAt(text, at, attribute);
      if (!found.empty()) return found;
    }
    return std::string();
  };
  struct Case {
    const char* name;
    const char* type;
    const char* property;
    const char* expected;
  };
  const Case cases[] = {
      {"Panel", "Rectangle Primitive", "Max X", "2000"},
      {"Crate", "Box Primitive", "Point 1", "10000 1000 0"},
      {"Nose", "Cone Primitive", "Semi Angle", "0.52359877559829882"},
      {"Pipe", "Cylinder Primitive", "Max Angle", "1.5707963267948966"},
      {"Wedge", "Prism Primitive", "Point 2", "1000 0 0"},
      {"Globe", "Sphere Primitive", "Min Latitude", "-0.78539816339744828"},
      {"Ring", "Disc Primitive", "Min Radius", "1000"},
      {"Flap", "Quadrilateral Primitive", "Point 4", "0 1500 0"},
      {"Dish", "Paraboloid Primitive", "Focal Length", "750"},
      {"Gusset", "Triangle Primitive", "Point 3", "0 1000 0"},
      {"Slab", "Polygon Primitive", "Point 3", "1000 1000 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = collector(c.name);
    ASSERT_FALSE(text.empty());
    EXPECT_THAT(text, HasSubstr("reference-name=\"" + std::string(c.type) + "\""));
    EXPECT_EQ(c.expected, value(text, c.property));
  }
  // The box's coordinate system: the transform's rotation columns and its move.
  const std::string crate = collector("Crate");
  const std::string csys = value(crate, "CSYS");
  ASSERT_NE("0", csys);
  const std::size_t system = state.find("<csys key=\"" + csys + "\"");
  ASSERT_NE(std::string::npos, system);
  EXPECT_EQ("10000 0 0", AttributeAt(state, system, "origin"));
  EXPECT_EQ("0 1 0", AttributeAt(state, system, "x"));
  // The surface lies on the panel's mesh collector and names what the file's
  // lists made.
  const std::string panel = collector("Panel");
  EXPECT_EQ("1", value(panel, "radiation type"));
  for (const char* reference :
       {"material", "Shell Property", "top optical properties", "bottom optical properties"}) {
    EXPECT_NE("0", value(panel, reference)) << reference;
  }
  EXPECT_THAT(state, HasSubstr("name=\"Aluminium\""));
  EXPECT_THAT(state, HasSubstr("name=\"paint\""));
}
