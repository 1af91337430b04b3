// Malformed files of the solver-XML, CGNS, TSS, Thermica and ESARAD imports as a
// user reaches them through vornhost import: the error names the file (and the
// line where the format has lines), the import never says "No errors found", and
// an import that refuses its file leaves the host as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "host/driver/VornhostRunner.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::AttemptImport;
using vornhost_test::CleanEnvironment;
using vornhost_test::ImportAttempt;
using vornhost_test::ModelOf;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

const std::string kData = BRENN_TEST_DATA;

// Files the import refuses whole: nothing reaches the host.
TEST(ImportFormatsTest, RefusedFilesLeaveTheHostAsItWas) {
  struct Case {
    const char* type;
    std::string name;  // written into the scratch folder, unless source is set
    std::string content;
    std::string source;   // a fixture file imported as it is
    std::string message;  // after the file's name
  };
  const Case cases[] = {
      {"4", "", "", kData + "/cgns/1-truncated-adf.cgns",
       ": the file is shorter than its ADF header declares"},
      {"4", "", "", kData + "/cgns/oom-2GB-zone-node.cgns",
       ": the file is shorter than its ADF header declares"},
      // A child table longer than its node declares, which the library overran
      // when it followed a link by name.
      {"4", "", "", kData + "/cgns/child-table-longer-than-declared.cgns",
       ": the ADF child table of the node named ADF MotherNode holds 35 entries, more than the 8 "
       "the node declares"},
      // A child table whose end pointer names an offset past its block, which the
      // library adds to the block all the same and so counts a table of millions
      // of entries into room for eight.
      {"4", "", "", kData + "/cgns/child-table-end-past-its-block.cgns",
       ": the ADF child table of the node named ADF MotherNode ends at no place in the file"},
      // A child table whose tag is damaged, which the library reads all the same,
      // on into nodes below it that hold a table past the end of the file.
      {"4", "", "", kData + "/cgns/child-table-without-its-tag.cgns",
       ": the ADF child table of the node named Base is damaged"},
      // An HDF5 file whose version text fills the room the library reads it into
      // without an end, which the library then copied on past that room.
      // Its base's header also names a continuation longer than the file: refused
      // for that before anything of the base is read.
      {"4", "", "", kData + "/cgns/hdf5-version-text-without-end.cgns",
       ": the HDF5 link /Base leads to an HDF5 object whose header declares 4503599627370656 "
       "bytes, more than the 6864 the file holds there"},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    const std::string file = c.source.empty() ? dir.File(c.name) : c.source;
    if (c.source.empty()) std::ofstream(file) << c.content;
    SCOPED_TRACE(file);
    const ImportAttempt attempt =
        AttemptImport(dir, kData + "/host/import/mapping.xml", c.type, file);
    EXPECT_THAT(attempt.outcome.out, HasSubstr(c.message)) << attempt.outcome.out;
    EXPECT_THAT(attempt.outcome.out, HasSubstr("Error importing JEX model to Vorn\n"));
    EXPECT_THAT(attempt.outcome.out, Not(HasSubstr("No errors found")));
    ASSERT_FALSE(attempt.before.empty());
    EXPECT_TRUE(ModelOf(attempt.after) == attempt.before) << attempt.after;
  }
}

// Radiation-primitive files are read past a bad primitive: the good ones are
// imported, every problem names the file and the line, and the import ends
// partial instead of reporting success; a type no reader knows is refused.
TEST(ImportFormatsTest, DroppedPrimitivesAreCountedAndEndThePartialImport) {
  struct Case {
    const char* radType;
    const char* name;
    std::string content;
    std::vector<std::string> lines;  // a line starting with ":" follows the file's path
  };
  const Case cases[] = {
      {"TSS",
       "bad.tss",
       "box good\nparam=6,1,2,3\n\ncone c\nparam=-1,2,1,0,360\n",
       {":4: Error, primitive c: r_min < 0.\n", "Error: 1 of 2 primitives of "}},
      {"Thermica",
       "bad.thm",
       "$DATA\nUNITS = meter\nSPACE = 1\n"
       "<1> Good $TSHAPE RECTANGLE / r P1=(0,0,0) P2=(1,0,0) P3=(0,1,0)\n"
       "<2> Bad $TSHAPE RECTANGLE / r P1=(0,0,0) P2=(1,0,0)\n$END\n",
       {":5: Error: Primitive Bad-2-RECT-r does not have a valid geometry\n",
        "Error: 1 primitives of "}},
      {"ESARAD",
       "bad.esa",
       "BEGIN_MODEL m\nSHELL Good;\n"
       "Good = SHELL_SCS_BOX(xmax = 1, xmin = 0, ymax = 1, ymin = 0, height = 1);\n"
       "SHELL Two;\nTwo = SHELL_SCS_BOX(xmax = 1, opt1 = Nosuch);\nEND_MODEL\n",
       {":5: Error, entry Nosuch not found"}},
      // A type no reader knows reads nothing, and that is no success either.
      {"THERMICA",
       "good.thm",
       "$DATA\nUNITS = meter\nSPACE = 1\n"
       "<1> Good $TSHAPE RECTANGLE / r P1=(0,0,0) P2=(1,0,0) P3=(0,1,0)\n$END\n",
       {"Error: unknown radiation primitive type \"THERMICA\"; "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory dir;
    const std::string file = dir.File(c.name);
    std::ofstream(file) << c.content;
    const std::string saved = dir.File("saved.xml");
    const Outcome outcome =
        dir.Run({"--save", saved, "import", "--type", "6", "--rad-type", c.radType, "--file", file},
                CleanEnvironment({}));
    for (const std::string& line : c.lines)
      EXPECT_THAT(outcome.out, HasSubstr(line[0] == ':' ? file + line : line)) << outcome.out;
    const bool read = std::string(c.radType) != "THERMICA";
    EXPECT_THAT(outcome.out,
                HasSubstr(read ? "Import complete.  Some records read were not imported"
                               : "Error importing JEX model to Vorn\n"));
    EXPECT_THAT(outcome.out, Not(HasSubstr("No errors found")));
  }
}

// A Thermica object whose id path was read before is dropped: the first one is
// imported, and the log names the file, the second one's header line and the id
// path.
TEST(ImportFormatsTest, ThermicaObjectReadTwiceKeepsTheFirstWithAWarning) {
  ScratchDirectory dir;
  const std::string file = dir.File("twice.thm");
  std::ofstream(file) << "$DATA\nUNITS = meter\nSPACE = 1\n"
                         "<1> Good $TSHAPE RECTANGLE / r P1=(0,0,0) P2=(1,0,0) P3=(0,1,0)\n"
                         "<1> Again\n$TSHAPE DISC / d DIAM=3\n$END\n";
  const std::string saved = dir.File("saved.xml");
  const Outcome outcome =
      dir.Run({"--save", saved, "import", "--type", "6", "--rad-type", "Thermica", "--file", file},
              CleanEnvironment({}));
  EXPECT_THAT(outcome.out,
              HasSubstr(file + ":5: Warning, object 1- read twice, the second one is dropped\n"))
      << outcome.out;
  EXPECT_THAT(outcome.out, HasSubstr("Number of primitives read= 1\n"));
  const std::string model = ReadFile(saved);
  EXPECT_THAT(model, HasSubstr("name=\"Good-1-RECT-r\"")) << model;
  EXPECT_THAT(model, Not(HasSubstr("Again")));
}

}  // namespace
