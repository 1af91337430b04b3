// Radiation files the other ways their formats allow, as a user meets them
// through vornhost in a millimetre and an inch host: a TSS assembly that is
// mirrored and a TSS record that includes another file are named with their
// lines and the import ends partial, what stands beside them arriving where
// the file puts it; ESARAD shells whose sweeps and limits no shape has are
// refused, each named with its line; and what the writers hold comes back
// from their files (a Thermica prism's sides and name, a polygon's mesh,
// names longer than a reader keeps).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/standin/Host.h"
#include "host/standin/StateFile.h"
#include "tests/host/driver/RadiationFixture.h"
#include "tests/host/driver/RadiationImportFixture.h"
#include "tests/host/driver/RadiationState.h"
#include "tests/host/driver/VornhostRunner.h"

namespace {

namespace dims = standin::dims;
using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::kPartialLine;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::State;

const double kPi = std::acos(-1.0);

using vornhost_test::HostLength;
using vornhost_test::Number;

class RadiationPlacementsTest : public vornhost_test::RadiationImportTest {};

// The origin of the coordinate system a primitive names.
std::vector<double> Origin(const State& state, const vornhost_test::Primitive& p) {
  const auto csys = state.csys.find(static_cast<int>(Number(p, "CSYS")));
  if (csys == state.csys.end() || csys->second.size() < 3) return {};
  return {csys->second[0], csys->second[1], csys->second[2]};
}

// ---- TSS placements the reader does not apply ----

// A mirrored assembly would put its primitives on the other side of its
// plane, and an include brings in the records of another file: neither is
// done, so each is named with its line, the mirrored assembly's primitives
// are left out rather than put where the file does not put them, and the
// import ends partial. What stands beside them arrives where the file puts
// it, in the host's units.
TEST_F(RadiationPlacementsTest, TssMirrorsAndIncludesAreNamedWithTheirLines) {
  const std::string file = Write("wing.tss",
                                 "# a wing, its mirrored twin and a spar\n"
                                 "assembly wing\n"
                                 "tx=0.1\n"
                                 "box panel\n"
                                 "param=\"6\", \"0.2\", \"0.1\", \"0.05\"\n"
                                 "end\n"
                                 "assembly twin\n"
                                 "tx=0.1\n"
                                 "mirror=xz\n"
                                 "box mirrored_panel\n"
                                 "param=\"6\", \"0.2\", \"0.1\", \"0.05\"\n"
                                 "end\n"
                                 "box spar\n"
                                 "include=\"fittings.tss\"\n"
                                 "param=\"6\", \"0.3\", \"0.02\", \"0.04\"\n"
                                 "tz=0.5\n"
                                 "end\n");
  for (const bool inches : {false, true}) {
    SCOPED_TRACE(inches ? "inch host" : "millimetre host");
    const Outcome outcome = Import("TSS", file, inches);
    EXPECT_EQ(1, outcome.status) << outcome.err;
    const std::string& log = outcome.out;
    EXPECT_THAT(log, HasSubstr(file + ":9: Error: assembly \"twin\" is mirrored (mirror=xz); "
                                      "mirrored assemblies are not imported with the primitives "
                                      "they hold\n"))
        << log;
    EXPECT_THAT(log, HasSubstr(file + ":10: Error: primitive \"mirrored_panel\" is not imported: "
                                      "its assembly \"twin\" is mirrored\n"))
        << log;
    EXPECT_THAT(log, HasSubstr(file + ":14: Error: primitive \"spar\" includes another file "
                                      "(include=\"fittings.tss\"); included files are not read, "
                                      "so what it holds is not imported\n"))
        << log;
    EXPECT_THAT(log, HasSubstr(kPartialLine)) << log;
    EXPECT_THAT(log, Not(HasSubstr("No errors found")));
    const State back = Back();
    ASSERT_EQ(1u, back.primitives.count("panel"));
    ASSERT_EQ(1u, back.primitives.count("spar"));
    EXPECT_EQ(0u, back.primitives.count("mirrored_panel"));
    const vornhost_test::Primitive& panel = back.primitives.at("panel");
    EXPECT_NEAR(HostLength(0.2, inches), Number(panel, "Max X"), 1e-9);
    EXPECT_NEAR(HostLength(0.05, inches), Number(panel, "Height"), 1e-9);
    EXPECT_THAT(Origin(back, panel),
                testing::Pointwise(testing::DoubleNear(1e-9),
                                   std::vector<double>{HostLength(0.1, inches), 0, 0}));
    const vornhost_test::Primitive& spar = back.primitives.at("spar");
    EXPECT_NEAR(HostLength(0.3, inches), Number(spar, "Max X"), 1e-9);
    EXPECT_THAT(Origin(back, spar),
                testing::Pointwise(testing::DoubleNear(1e-9),
                                   std::vector<double>{0, 0, HostLength(0.5, inches)}));
  }
}

// ---- ESARAD sweeps and limits ----

// One shell per row, each on a line of its own after a good one: a shell
// whose sweep does not turn forward or turns more than once, whose
// latitudes are crossed or beyond the poles, whose minimum lies above its
// maximum or whose cone opens past a right angle is refused, named with its
// line and what is wrong, and the rest arrives; the rows that hold are
// limits a shape may reach.
TEST_F(RadiationPlacementsTest, EsaradSweepsAndLimitsNoShapeHasAreRefused) {
  struct Row {
    const char* shell;    // the constructor and its parameters
    const char* refusal;  // empty when the shell is imported
  };
  const Row rows[] = {
      {"SHELL_SCS_CYLINDER(hmax = 1, hmin = 0, radius = 0.5, angmin = 0, angmax = 400)",
       "its sweep turns more than once (angmax = 400, angmin = 0)"},
      {"SHELL_SCS_CYLINDER(hmax = 1, hmin = 0, radius = 0.5, angmin = 343, angmax = 17)",
       "its sweep does not turn forward (angmax = 17, angmin = 343)"},
      {"SHELL_SCS_DISC(rmax = 1, rmin = 0, height = 0, angmin = 90, angmax = 90)",
       "its sweep does not turn forward (angmax = 90, angmin = 90)"},
      {"SHELL_SCS_SPHERE(radius = 1, long_min = -10, long_max = 355)",
       "its sweep turns more than once (long_max = 355, long_min = -10)"},
      {"SHELL_SCS_CONE(hmax = 2, hmin = 1, semi_ang = 100)",
       "its semi_ang is not between 0 and 90 degrees (semi_ang = 100)"},
      {"SHELL_SCS_CONE(hmax = 2, hmin = 1, semi_ang = 0)",
       "its semi_ang is not between 0 and 90 degrees (semi_ang = 0)"},
      {"SHELL_SCS_SPHERE(radius = 1, lat_min = 40, lat_max = -30)",
       "its lat_min is not below its lat_max (lat_max = -30, lat_min = 40)"},
      {"SHELL_SCS_SPHERE(radius = 1, lat_min = -95, lat_max = 30)",
       "its latitudes lie beyond the poles (lat_max = 30, lat_min = -95)"},
      {"SHELL_SCS_RECTANGLE(xmin = 2, xmax = 1, ymin = 0, ymax = 1, height = 0)",
       "its xmin is above its xmax (xmax = 1, xmin = 2)"},
      {"SHELL_SCS_BOX(xmin = 0, xmax = 1, ymin = 3, ymax = 1, height = 1)",
       "its ymin is above its ymax (ymax = 1, ymin = 3)"},
      {"SHELL_SCS_DISC(rmin = 2, rmax = 1, height = 0)",
       "its rmin is above its rmax (rmax = 1, rmin = 2)"},
      {"SHELL_SCS_DISC(rmin = -1, rmax = 1, height = 0)", "its rmin is below 0 (rmin = -1)"},
      // Limits a shape may reach.
      {"SHELL_SCS_CYLINDER(hmax = 1, hmin = 0, radius = 0.5, angmin = -180, angmax = 180)", ""},
      {"SHELL_SCS_CYLINDER(hmax = 1, hmin = 0, radius = 0.5, angmin = 343, angmax = 377)", ""},
      {"SHELL_SCS_SPHERE(radius = 1, lat_min = -90, lat_max = 90, long_min = 0, long_max = 360)",
       ""},
      {"SHELL_SCS_CONE(hmax = 2, hmin = 0, semi_ang = 89)", ""},
      {"SHELL_SCS_DISC(rmin = 0.5, rmax = 1, height = 0, angmin = 0, angmax = 1)", ""},
  };
  std::string text = "BEGIN_MODEL m\n";
  for (std::size_t i = 0; i < std::size(rows); ++i) text += "SHELL s" + std::to_string(i) + ";\n";
  const int first = 2 + static_cast<int>(std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i)
    text += "s" + std::to_string(i) + " = " + rows[i].shell + ";\n";
  text += "END_MODEL\n";
  const std::string file = Write("limits.esa", text);
  for (const bool inches : {false, true}) {
    SCOPED_TRACE(inches ? "inch host" : "millimetre host");
    const Outcome outcome = Import("ESARAD", file, inches);
    EXPECT_EQ(1, outcome.status) << outcome.err;
    EXPECT_THAT(outcome.out, HasSubstr(kPartialLine)) << outcome.out;
    const State back = Back();
    for (std::size_t i = 0; i < std::size(rows); ++i) {
      const std::string name = "s" + std::to_string(i);
      SCOPED_TRACE(rows[i].shell);
      const std::string line = ":" + std::to_string(first + static_cast<int>(i)) + ": ";
      if (*rows[i].refusal == '\0') {
        EXPECT_EQ(1u, back.primitives.count(name));
        EXPECT_THAT(outcome.out, Not(HasSubstr("Primitive " + name + " is not imported")));
        continue;
      }
      EXPECT_EQ(0u, back.primitives.count(name));
      EXPECT_THAT(outcome.out, HasSubstr(file + line + "Error: Primitive " + name +
                                         " is not imported: " + rows[i].refusal + "\n"))
          << outcome.out;
    }
    // A sweep that passes 360 keeps where it starts and how far it turns.
    const vornhost_test::Primitive& passing = back.primitives.at("s13");
    EXPECT_NEAR(343 * kPi / 180, Number(passing, "Min Angle"), 1e-9);
    EXPECT_NEAR(377 * kPi / 180, Number(passing, "Max Angle"), 1e-9);
    EXPECT_NEAR(HostLength(0.5, inches), Number(passing, "Radius"), 1e-9);
  }
}

// ---- what the writers hold ----

// A prism and a polygon written to Thermica come back whole: the prism with
// its active side and a name of its own, the polygon's triangles with mesh
// counts the reader takes, and the import ends without an error.
TEST_F(RadiationPlacementsTest, ThermicaPrismsAndPolygonsComeBackWhole) {
  standin::Host host;
  {
    auto fem =
        host.Build().Fem("/jobs/parts/parts.fem").Solver("VORN THERMAL / FLOW").Analysis("Thermal");
    fem.Nodes().Node(1, 0, 0, 0);
    const auto surface = vornhost_test::AddRadiationSurface(fem, false);
    const standin::Dims length = dims::Length();
    int id = 10;
    vornhost_test::AddPrimitive(fem, surface, id, "Wedge", "Prism Primitive")
        .Int("input by", 1)
        .Int("radiation type", 1)
        .Double("Y", 100, length)
        .Double("Min Height", 0, length)
        .Double("Max Height", 200, length)
        .Double("Min Angle", kPi / 4)
        .Double("Max Angle", 3 * kPi / 4);
    // A polygon carries no mesh counts of its own.
    vornhost_test::AddPrimitive(fem, surface, id, "Fan", "Polygon Primitive")
        .Int("N1", 0)
        .Int("N2", 0)
        .Int("nTriangles", 1)
        .Point("Point 1", {0, 0, 0})
        .Point("Point 2", {100, 0, 0})
        .Point("Point 3", {100, 100, 0})
        .Point("Point 4", {0, 100, 0});
  }
  std::ostringstream saved;
  standin::SaveState(*host.StorePtr(), saved);
  const std::string state = Write("parts.xml", saved.str());
  for (const bool inches : {false, true}) {
    SCOPED_TRACE(inches ? "inch host" : "millimetre host");
    const std::string file = File("parts.thm");
    const Outcome exported = Export(state, "Thermica", file, inches);
    ASSERT_EQ(0, exported.status) << exported.out;
    const std::string text = ReadFile(file);
    EXPECT_THAT(
        text, HasSubstr(std::string("      PRISM/PR11 BASE= F11 DZ= ") + (inches ? "5.08" : "0.2") +
                        "\n"
                        "      TMESH NODE=(2,3,1)\n"
                        "            SIDE=POS\n"))
        << text;
    EXPECT_THAT(text, Not(HasSubstr("NODE=(0")));
    EXPECT_EQ(2, vornhost_test::Count(text, "      TMESH NODE=(1,1,1)\n")) << text;

    const Outcome imported = Import("Thermica", file, inches);
    EXPECT_EQ(0, imported.status) << imported.out;
    EXPECT_THAT(imported.out, HasSubstr("No errors found")) << imported.out;
    const State back = Back();
    const vornhost_test::Primitive* prism = nullptr;
    int triangles = 0;
    for (const auto& [name, primitive] : back.primitives) {
      if (name.rfind("Wedge-", 0) == 0) prism = &primitive;
      if (name.rfind("Fan-", 0) == 0) ++triangles;
      EXPECT_THAT(name, Not(HasSubstr("None")));
    }
    ASSERT_NE(nullptr, prism);
    EXPECT_EQ("Prism Primitive", prism->kind);
    // The prism alone has one active side (the fan's triangles have both):
    // its mesh collector holds it.
    EXPECT_EQ(1, vornhost_test::Count(ReadFile(Saved()),
                                      "<property name=\"radiation type\" "
                                      "kind=\"int\" specified=\"1\" "
                                      "value=\"1\"/>"));
    EXPECT_EQ(2, triangles);
  }
}

// A name longer than the host keeps for a collector is cut on the way in,
// and the host's log says so with the name as the import made it and as it
// arrives.
TEST_F(RadiationPlacementsTest, NamesLongerThanTheHostKeepsAreSaid) {
  const std::string name = std::string(150, 'a') + "_tail";
  const std::string file = Write("long.thm",
                                 "$DATA UNITS=METER SPACE=10\n\n"
                                 "<7> " +
                                     name +
                                     "\n"
                                     "   $TSHAPE\n"
                                     "      TRIANGLE/TR7\n"
                                     "         P1= (0, 0, 0)\n"
                                     "         P2= (0.1, 0, 0)\n"
                                     "         P3= (0, 0.1, 0)\n"
                                     "$END\n");
  for (const bool inches : {false, true}) {
    SCOPED_TRACE(inches ? "inch host" : "millimetre host");
    const Outcome outcome = Import("Thermica", file, inches);
    const std::string cut(127, 'a');
    // The host's log says it.
    EXPECT_THAT(outcome.err, HasSubstr("Warning: the name \"" + name +
                                       "-7-TRI-TR7\" is longer "
                                       "than the 127 characters of a collector's name; it is cut "
                                       "to \"" +
                                       cut + "\"\n"))
        << outcome.err;
    EXPECT_EQ(1u, Back().primitives.count(cut));
  }
}

}  // namespace
