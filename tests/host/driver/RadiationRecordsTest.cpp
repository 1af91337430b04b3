// What a radiation record gives beyond what its primitive can hold, through
// vornhost in a millimetre and an inch host: a TSS record whose header a tab
// breaks changes no other record and is named at its line; optical names past
// a primitive's sides are named; a name cut to the host's collector names is
// said in the import log and counted; a rectangle squared by the TSS export is
// said in the export log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/host/driver/RadiationImportFixture.h"
#include "tests/host/driver/RadiationState.h"
#include "tests/host/driver/VornhostRunner.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::kPartialLine;
using vornhost_test::Number;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::State;

class RadiationRecordsTest : public vornhost_test::RadiationImportTest {
 protected:
  std::string Log() const { return ReadFile(File("jeximport.log")); }
};

// The origin of the coordinate system a primitive names; none without one.
std::vector<double> Origin(const State& state, const vornhost_test::Primitive& p) {
  const auto csys = state.csys.find(static_cast<int>(Number(p, "CSYS")));
  if (csys == state.csys.end() || csys->second.size() < 3) return {};
  return {csys->second[0], csys->second[1], csys->second[2]};
}

const char* const kPlate =
    "param= 0.5, 0, 2, 0, 1\n"
    "active= out\n"
    "thickness= 0.002\n"
    "material= \"alu\"\n";

// A header whose keyword a tab parts from its name is not the format's: the
// record's lines (a move among them) stay its own, the record above stays
// where it is, the record below arrives, and the broken one is named at its
// line and counted. The same holds in the material and optical files.
TEST_F(RadiationRecordsTest, TssRecordBrokenByATabChangesNoOtherRecord) {
  const std::string geometry =
      Write("tab.tss", std::string("rectangle above\n") + kPlate + "optics= \"white\"\n" +
                           "rectangle\tbroken\n" + kPlate + "tz= 5\nrot1= x, 90\n" +
                           "rectangle below\n" + kPlate + "optics= \"white\"\ntz= 1\n");
  const std::string materials = Write("tab.mat",
                                      "material alu\n"
                                      "density = \"2700\"\n"
                                      "material\tsteel\n"
                                      "density = \"7800\"\n");
  const std::string opticals = Write("tab.opt",
                                     "property white\n"
                                     "ir_eps = 0.8\n"
                                     "property\tblack\n"
                                     "ir_eps = 0.1\n");
  for (const bool inches : {false, true}) {
    SCOPED_TRACE(inches ? "inch host" : "millimetre host");
    const Outcome outcome =
        Import("TSS", geometry, inches, {"--mat", materials, "--opt", opticals});
    const std::string log = Log();
    EXPECT_THAT(log, HasSubstr(geometry +
                               ":7: Error: record \"rectangle broken\" is not read: a tab, not a "
                               "blank, follows its keyword; its lines up to the next record are "
                               "skipped\n"))
        << log;
    EXPECT_THAT(log, HasSubstr(materials + ":3: Error: record \"material steel\" is not read"));
    EXPECT_THAT(log, HasSubstr(opticals + ":3: Error: record \"property black\" is not read"));
    EXPECT_THAT(log, HasSubstr("Error: 1 of 3 primitives of " + geometry + " were not imported"));
    EXPECT_THAT(log, HasSubstr(kPartialLine));
    const State back = Back();
    ASSERT_EQ(1u, back.primitives.count("above")) << log;
    ASSERT_EQ(1u, back.primitives.count("below")) << log;
    EXPECT_EQ(0u, back.primitives.count("broken"));
    // The broken record's move is not the record above's.
    EXPECT_TRUE(Origin(back, back.primitives.at("above")).empty());
    const std::vector<double> below = Origin(back, back.primitives.at("below"));
    ASSERT_EQ(3u, below.size());
    EXPECT_NEAR(vornhost_test::HostLength(1, inches), below[2], 1e-9);
    // Of the files' records, those whose headers are whole arrive.
    EXPECT_NE(-1e300, Number(back.primitives.at("above"), "material"));
    EXPECT_NE(0, Number(back.primitives.at("above"), "top optical properties"));
  }
}

// A shell's two sides take two optical names and a solid's one: every name
// past them is named at the record's line, and the import does not say that
// nothing was lost.
TEST_F(RadiationRecordsTest, TssOpticalNamesPastTheSidesAreNamed) {
  const std::string geometry =
      Write("optics.tss", std::string("rectangle three\n") + kPlate +
                              "optics= \"white\", \"black\", \"grey\"\n" + "rectangle again\n" +
                              kPlate + "optics= \"white\", \"black\"\noptics= \"grey\"\n" +
                              "rectangle one\n" + kPlate + "optics= \"white\"\n" +
                              "brick solid\nparam= 1, 1, 1\nmaterial= \"alu\"\n"
                              "optics= \"white\", \"black\"\n");
  const std::string materials = Write("optics.mat", "material alu\ndensity = \"2700\"\n");
  const std::string opticals = Write("optics.opt",
                                     "property white\nir_eps = 0.8\n"
                                     "property black\nir_eps = 0.1\n"
                                     "property grey\nir_eps = 0.5\n");
  for (const bool inches : {false, true}) {
    SCOPED_TRACE(inches ? "inch host" : "millimetre host");
    Import("TSS", geometry, inches, {"--mat", materials, "--opt", opticals});
    const std::string log = Log();
    for (const std::string& line :
         {geometry + ":6: Error: primitive \"three\" names more optical properties in its "
                     "optics lines than its two sides take (top white, bottom black): grey not imported\n",
          geometry + ":13: Error: primitive \"again\" names more optical properties in its "
                     "optics lines than its two sides take (top white, bottom black): grey not imported\n",
          geometry + ":20: Error: primitive \"solid\" is a solid, which has one optical "
                     "property (white): its second, black, is not imported\n"})
      EXPECT_THAT(log, HasSubstr(line)) << log;
    // One name serves both sides, and says nothing (its mesh counts, left
    // out, are named).
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
      if (line.find("\"one\"") != std::string::npos)
        EXPECT_THAT(line, HasSubstr("it is meshed in 1 division there (the default)"));
    EXPECT_THAT(log, Not(HasSubstr("No errors found")));
    const State back = Back();
    ASSERT_EQ(1u, back.primitives.count("three")) << log;
    const vornhost_test::Primitive& three = back.primitives.at("three");
    EXPECT_NE(Number(three, "top optical properties"), Number(three, "bottom optical properties"));
  }
}

// A name longer than the host's collector names arrives cut: the cut is said
// in the import log, where the closing line counts it, for every radiation
// reader (ESARAD's reader cuts its names shorter itself, and says so).
TEST_F(RadiationRecordsTest, NamesCutToTheHostsAreSaidInTheImportLog) {
  const std::string name(140, 'a');
  struct Row {
    const char* format;
    std::string file;
    std::string given;  // the name the host was given
    std::size_t kept;   // characters it keeps
  };
  const std::vector<Row> rows = {
      {"TSS", Write("long.tss", "rectangle " + name + "\n" + kPlate + "optics= \"white\"\n"),
       name, 127},
      {"Thermica",
       Write("long.thm", "$DATA UNITS=METER SPACE=10\n\n<7> " + name +
                             "\n   $TSHAPE\n      TRIANGLE/TR7\n         P1= (0, 0, 0)\n"
                             "         P2= (0.1, 0, 0)\n         P3= (0, 0.1, 0)\n"
                             "   $THERMAL ALPHA= 0.3 EPSILON= 0.8 THICK= 0.001\n$END\n"),
       name + "-7-TRI-TR7", 127},
      {"ESARAD",
       Write("long.esa", "BEGIN_MODEL sat\n\nBULK alu = [2700, 900, 150];\nSHELL " + name +
                             ";\n" + name +
                             " = SHELL_RECTANGLE(point1 = [0, 0, 0], point2 = [1, 0, 0],\n"
                             "  point4 = [0, 2, 0], nodes1 = 1, nodes2 = 1, bulk = alu);\n"
                             "END_MODEL\n"),
       name, 31},
  };
  const std::string materials = Write("long.mat", "material alu\ndensity = \"2700\"\n");
  const std::string opticals = Write("long.opt", "property white\nir_eps = 0.8\n");
  for (const Row& row : rows) {
    for (const bool inches : {false, true}) {
      SCOPED_TRACE(std::string(row.format) + (inches ? " inch host" : " millimetre host"));
      std::vector<std::string> companions;
      if (std::string(row.format) == "TSS")
        companions = {"--mat", materials, "--opt", opticals};
      const Outcome outcome = Import(row.format, row.file, inches, companions);
      const std::string log = Log();
      const std::string cut(row.kept, 'a');
      if (row.kept == 127)
        EXPECT_THAT(log, HasSubstr("Warning: the name \"" + row.given +
                                   "\" is longer than the 127 characters of a collector's name; "
                                   "it is cut to \"" +
                                   cut + "\"\n"))
            << log;
      else
        EXPECT_THAT(log, HasSubstr("Warning, name " + name + " cut to " + cut + "\n")) << log;
      EXPECT_THAT(log, HasSubstr("Import complete.  No errors found.  ")) << log;
      EXPECT_THAT(log, Not(HasSubstr("Import complete.  No errors found.\n")));
      EXPECT_EQ(1u, Back().primitives.count(cut)) << log;
    }
  }
}

// A rectangle whose sides are not square cannot be a TSS rectangle: the
// export writes it squared and says so in its log; a square one says nothing.
TEST_F(RadiationRecordsTest, SkewedRectangleSquaredByTheTssExportIsSaid) {
  const std::string file = Write("skew.thm",
                                 "$DATA UNITS=METER SPACE=10\n\n"
                                 "<1> skew\n"
                                 "   $TSHAPE\n"
                                 "      RECTANGLE/R1 P1= (0, 0, 0) P2= (1, 0, 0) P3= (0.5, 1, 0)\n"
                                 "   $THERMAL ALPHA= 0.3 EPSILON= 0.8 THICK= 0.001\n"
                                 "<2> square\n"
                                 "   $TSHAPE\n"
                                 "      RECTANGLE/R2 P1= (0, 0, 0) P2= (1, 0, 0) P3= (0, 1, 0)\n"
                                 "   $THERMAL ALPHA= 0.3 EPSILON= 0.8 THICK= 0.001\n"
                                 "$END\n");
  for (const bool inches : {false, true}) {
    SCOPED_TRACE(inches ? "inch host" : "millimetre host");
    Import("Thermica", file, inches);
    const Outcome outcome = Export(Saved(), "TSS", File("skew.tss"), inches);
    const std::string log = ReadFile(File("jexexport.log"));
    EXPECT_THAT(log, HasSubstr("Warning: primitive skew1RECTR1: its sides are at 63.43494882 "
                               "degrees, not at right angles; TSS's rectangle has right angles, "
                               "so it is written with its second side, of the same length, "
                               "square to its first\n"))
        << log;
    EXPECT_THAT(log, Not(HasSubstr("square2RECTR2: its sides")));
    // What is written: the second side's length, square to the first (an
    // English host writes feet).
    EXPECT_THAT(ReadFile(File("skew.tss")),
                HasSubstr(std::string("rectangle skew1RECTR1\nparam=\"0\", \"0\", ") +
                          (inches ? "\"3.28084\", \"0\", \"3.66809\"\n"
                                  : "\"1\", \"0\", \"1.11803\"\n")));
  }
}

}  // namespace
