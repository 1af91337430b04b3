// What an ESARAD import takes that the file does not plainly say, named at
// its line through vornhost in a metric and an English host: an item given
// twice in one record (the last is taken), a DEFINE_OPTICAL that names no
// set (it changes none), the defaults a shell takes for what its list does
// not give, a negative thickness, a mesh count that is not a whole number, a
// point whose value fails, a BULK declared again, a file that ends before
// END_MODEL, and names that share their first 31 characters (both kept).
// Then what the export leaves out of a material, an unset thickness and the
// element shells, each said in the log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/standin/Host.h"
#include "tests/host/driver/RadiationFixture.h"
#include "tests/host/driver/RadiationImportFixture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::State;

const std::string kRectangle = "point1 = [0, 0, 0], point2 = [1, 0, 0], point4 = [0, 1, 0]";
// The items that take no default.
const std::string kFull =
    "nodes1 = 1, nodes2 = 1, opt1 = [0.8, 0, 0, 0.2, 0, 0, 0, 0], "
    "opt2 = [0.8, 0, 0, 0.2, 0, 0, 0, 0], thick = 0.001, side1 = \"ACTIVE\", side2 = \"ACTIVE\"";

// The text with its first occurrence of what replaced by by.
std::string With(std::string text, const std::string& what, const std::string& by) {
  text.replace(text.find(what), what.size(), by);
  return text;
}

class EsaradNamedTest : public vornhost_test::RadiationImportTest,
                        public ::testing::WithParamInterface<bool> {
 protected:
  bool Inches() const { return GetParam(); }
  Outcome ImportText(const std::string& name, const std::string& text) {
    path_ = Write(name, text);
    return Import("ESARAD", path_, Inches());
  }
  // The lines the import gave for a line of the file.
  std::vector<std::string> At(const Outcome& outcome, int line) const {
    const std::string head = path_ + ":" + std::to_string(line) + ": ";
    std::vector<std::string> lines;
    std::istringstream in(outcome.out);
    for (std::string text; std::getline(in, text);)
      if (text.rfind(head, 0) == 0) lines.push_back(text.substr(head.size()));
    return lines;
  }
  // True when one line the import gave for the file's line holds every text.
  bool Says(const Outcome& outcome, int line, const std::vector<std::string>& texts) const {
    for (const std::string& said : At(outcome, line)) {
      bool all = true;
      for (const std::string& text : texts) all = all && said.find(text) != std::string::npos;
      if (all) return true;
    }
    return false;
  }

  std::string path_;
};

TEST_P(EsaradNamedTest, AnItemGivenTwiceInOneRecordIsNamedAndTheLastTaken) {
  const Outcome in = ImportText(
      "twice.esa",
      "BEGIN_MODEL m\n"
      "REAL t = 0.001;\n"
      "BULK al = [2700, 900, 167];\n"
      "OPTICAL white = [0.85, 0, 0, 0.2, 0, 0, 0, 0];\n"
      "SHELL a = SHELL_RECTANGLE(" + kRectangle + ",\n"
      "  point2 = [2, 0, 0], nodes1 = 2, nodes1 = 3, nodes2 = 1, bulk = al, bulk = [1, 2, 3],\n"
      "  thick = t, thick = 0.002, opt1 = white, opt1 = [0.5], opt2 = white,\n"
      "  side1 = \"ACTIVE\", side2 = \"ACTIVE\");\n"
      "a = TRANSLATE(object_name = a, x_dist = 1, x_dist = 2);\n"
      "DEFINE_OPTICAL(optical = white, ir_emiss = 0.5, ir_emiss = 0.6);\n"
      "m = a;\n"
      "END_MODEL\n");
  ASSERT_EQ(0, in.status) << in.out << in.err;
  const struct {
    int line;
    const char* where;
    const char* keyword;
  } kTwice[] = {{6, "shell a", "point2"}, {6, "shell a", "nodes1"}, {6, "shell a", "bulk"},
                {7, "shell a", "thick"},  {7, "shell a", "opt1"},   {9, "TRANSLATE", "x_dist"},
                {10, "DEFINE_OPTICAL", "ir_emiss"}};
  for (const auto& twice : kTwice)
    EXPECT_TRUE(Says(in, twice.line,
                     {"Warning", twice.where, std::string(twice.keyword) + " is given more than once"}))
        << twice.keyword << "\n"
        << in.out;
  const State back = Back();
  ASSERT_EQ(1u, back.primitives.count("a"));
  const vornhost_test::Primitive& a = back.primitives.at("a");
  EXPECT_EQ(3, vornhost_test::Number(a, "N1"));
  EXPECT_DOUBLE_EQ(vornhost_test::HostLength(2 + 2, Inches()),
                   vornhost_test::Number(a, "Point 2", 0));
  EXPECT_DOUBLE_EQ(vornhost_test::HostLength(2, Inches()), vornhost_test::Number(a, "Point 1", 0));
}

// A DEFINE_OPTICAL without optical = names no set: it is named, and the set
// declared above it keeps its values.
TEST_P(EsaradNamedTest, DefineOpticalWithoutASetChangesNone) {
  const Outcome in = ImportText("optical.esa",
                                "BEGIN_MODEL m\n"
                                "OPTICAL white = [0.85, 0, 0, 0.2, 0, 0, 0, 0];\n"
                                "DEFINE_OPTICAL(ir_emiss = 0.1);\n"
                                "SHELL a = SHELL_RECTANGLE(" + kRectangle +
                                    ", nodes1 = 1, nodes2 = 1, opt1 = white, opt2 = white,\n"
                                    "  thick = 0.001, side1 = \"ACTIVE\", side2 = \"ACTIVE\");\n"
                                    "m = a;\n"
                                    "END_MODEL\n");
  EXPECT_TRUE(Says(in, 3, {"Error", "DEFINE_OPTICAL names no optical set", "changes nothing"}))
      << in.out;
  EXPECT_THAT(in.out, Not(HasSubstr("No errors found")));
  const std::string saved = ReadFile(Saved());
  EXPECT_EQ(std::vector<double>{0.85},
            vornhost_test::ObjectProperty(saved, "Optical_1", "Infrared Emissivity"));
  EXPECT_EQ(std::vector<double>{0.2},
            vornhost_test::ObjectProperty(saved, "Optical_1", "Solar Absorptivity"));
}

// Each value a shell's list does not give is named with the default taken,
// at the shell's line; a negative thickness and a mesh count that is not a
// whole number are named where they stand.
TEST_P(EsaradNamedTest, DefaultsNegativeThicknessAndFractionalCountsAreNamed) {
  const Outcome in = ImportText("defaults.esa",
                                "BEGIN_MODEL m\n"
                                "SHELL a = SHELL_RECTANGLE(" + kRectangle + ", nodes1 = 2.9);\n"
                                "SHELL b = SHELL_SCS_CYLINDER(radius = 1, hmax = 2,\n"
                                "  thick = -0.001);\n"
                                "SHELL c = SHELL_RECTANGLE(" + kRectangle + ", " + kFull + ");\n"
                                "m = a + b + c;\n"
                                "END_MODEL\n");
  ASSERT_EQ(0, in.status) << in.out << in.err;
  EXPECT_TRUE(Says(in, 2, {"Warning, shell a", "nodes1 2.9 is not a whole number", "is 2"}))
      << in.out;
  EXPECT_TRUE(Says(in, 2, {"Warning, shell a", "taken by default", "nodes2 = 1", "opt1 = all zero",
                           "opt2 = all zero", "thick = 0", "side1", "side2"}))
      << in.out;
  EXPECT_TRUE(Says(in, 3, {"Warning, shell b", "taken by default", "hmin = 0", "angmax = 360",
                           "angmin = 0", "nodes1 = 1", "nodes2 = 1", "opt1", "opt2"}))
      << in.out;
  EXPECT_FALSE(Says(in, 3, {"thick ="})) << in.out;
  EXPECT_TRUE(Says(in, 4, {"Warning, shell b", "thick -0.001 is below 0"})) << in.out;
  EXPECT_TRUE(At(in, 5).empty()) << in.out;
  const State back = Back();
  EXPECT_EQ(2, vornhost_test::Number(back.primitives.at("a"), "N1"));
}

// A negative thickness is named at each step of its trip: the import that
// takes it, the export that leaves it out (the file cannot hold it), and the
// import of the written file, which takes its default.
TEST_P(EsaradNamedTest, ANegativeThicknessIsNamedOutAndBack) {
  const Outcome in = ImportText("negative.esa", "BEGIN_MODEL m\n"
                                                "SHELL a = SHELL_RECTANGLE(" + kRectangle + ", " +
                                                    With(kFull, "thick = 0.001", "thick = -0.001") +
                                                    ");\n"
                                                    "m = a;\n"
                                                    "END_MODEL\n");
  EXPECT_TRUE(Says(in, 2, {"Warning, shell a", "thick -0.001 is below 0"})) << in.out;
  const std::string state = Write("negative.xml", ReadFile(Saved()));
  const Outcome out = Export(state, "ESARAD", File("back.esa"), Inches());
  ASSERT_EQ(0, out.status) << out.out << out.err;
  EXPECT_THAT(out.out, HasSubstr("Warning: shell property ThinShell_1 has the element thickness "
                                 "-0.001, below 0, which the ESARAD file cannot hold; it is not "
                                 "written"));
  path_ = File("back.esa");
  const Outcome back = Import("ESARAD", path_, Inches());
  EXPECT_THAT(back.out, HasSubstr("shell a: not given, taken by default: thick = 0")) << back.out;
}

// A point whose value fails (an unknown name, an expression that does not
// evaluate) is named with what the shell keeps in its place.
TEST_P(EsaradNamedTest, APointWithoutValueIsSaidToStandAtTheOrigin) {
  const Outcome in = ImportText("unknown.esa",
                                "BEGIN_MODEL m\n"
                                "SHELL a = SHELL_RECTANGLE(point1 = q, point2 = [1, 0, 0],\n"
                                "  point4 = [0, 1, 0], " + kFull + ");\n"
                                "SHELL b = SHELL_RECTANGLE(point1 = [SQRT(-1), 0, 0],\n"
                                "  point2 = [1, 0, 0], point4 = [0, 1, 0], " + kFull + ");\n"
                                "m = a + b;\n"
                                "END_MODEL\n");
  EXPECT_TRUE(Says(in, 2, {"Error, entry q not found"})) << in.out;
  EXPECT_TRUE(Says(in, 2, {"point1 of shell a has no value and is taken as [0, 0, 0]"})) << in.out;
  EXPECT_TRUE(Says(in, 4, {"Error in SquareRoot, negative number"})) << in.out;
  EXPECT_TRUE(Says(in, 4, {"point1 of shell b has no value and is taken as [0, 0, 0]"})) << in.out;
  EXPECT_THAT(in.out, Not(HasSubstr("No errors found")));
}

// A BULK declared again keeps its first entry and takes the new value: both
// are said.
TEST_P(EsaradNamedTest, ABulkDeclaredAgainSaysItsValueIsReplaced) {
  const Outcome in = ImportText("bulk.esa",
                                "BEGIN_MODEL m\n"
                                "BULK al = [1, 2, 3];\n"
                                "BULK al = [4, 5, 6];\n"
                                "SHELL a = SHELL_RECTANGLE(" + kRectangle + ", " + kFull +
                                    ", bulk = al);\n"
                                    "m = a;\n"
                                    "END_MODEL\n");
  EXPECT_TRUE(Says(in, 3, {"Error, entry al already exists"})) << in.out;
  EXPECT_TRUE(Says(in, 3, {"al declared again", "([4, 5, 6]) replaces the one it held ([1, 2, 3])"}))
      << in.out;
  const std::string saved = ReadFile(Saved());
  // A density of 4 kg/m^3 in the millimetre host's kg/mm^3.
  const std::vector<double> density =
      vornhost_test::ObjectProperty(saved, "Material_1", "MassDensity");
  ASSERT_EQ(1u, density.size());
  if (!Inches()) EXPECT_DOUBLE_EQ(4e-9, density[0]);
}

// A file without END_MODEL, or cut inside a statement, says it ended early.
TEST_P(EsaradNamedTest, AFileThatEndsEarlySaysSo) {
  const std::string head = "BEGIN_MODEL m\nSHELL a = SHELL_RECTANGLE(" + kRectangle + ", " + kFull +
                           ");\nm = a;\n";
  const Outcome noEnd = ImportText("noend.esa", head);
  EXPECT_TRUE(Says(noEnd, 4, {"Error: the file ends after its last statement, without END_MODEL"}))
      << noEnd.out;
  EXPECT_THAT(noEnd.out, Not(HasSubstr("No errors found")));
  EXPECT_EQ(1u, Back().primitives.size());
  const Outcome cut = ImportText("cut.esa", head + "SHELL b = SHELL_RECTANGLE(point1 = [0, 0,");
  EXPECT_TRUE(Says(cut, 4, {"Error: the file ends in the middle of a statement"})) << cut.out;
  EXPECT_THAT(cut.out, Not(HasSubstr("No errors found")));
}

// A name of 31 characters and a longer one that begins with it are two
// shells, in either order.
TEST_P(EsaradNamedTest, NamesSharingTheirFirst31CharactersAreBothKept) {
  const std::string shortName = "panel_of_the_north_face_radiato";
  ASSERT_EQ(31u, shortName.size());
  const std::string longName = shortName + "r_upper";
  for (const bool longFirst : {false, true}) {
    SCOPED_TRACE(longFirst ? "long name first" : "short name first");
    const std::string first = longFirst ? longName : shortName;
    const std::string second = longFirst ? shortName : longName;
    const Outcome in = ImportText(
        "names.esa", "BEGIN_MODEL m\n"
                     "SHELL " + first + " = SHELL_RECTANGLE(" + kRectangle + ", " + kFull + ");\n"
                     "SHELL " + second + " = SHELL_RECTANGLE(point1 = [0, 0, 5], point2 = [1, 0, 5],\n"
                     "  point4 = [0, 1, 5], " + kFull + ");\n"
                     "m = " + shortName + " + " + longName + ";\n"
                     "END_MODEL\n");
    ASSERT_EQ(0, in.status) << in.out << in.err;
    const State back = Back();
    ASSERT_EQ(2u, back.primitives.size()) << in.out;
    double z = 0;
    for (const auto& primitive : back.primitives) z += vornhost_test::Number(primitive.second, "Point 1", 2);
    EXPECT_DOUBLE_EQ(vornhost_test::HostLength(5, Inches()), z);
    EXPECT_EQ(1u, back.primitives.count(shortName));
    EXPECT_EQ(1u, back.primitives.count(shortName.substr(0, 29) + "_2"));
  }
}

// What the export does not carry of a material, a thickness that is not set
// and the element shells it writes for mesh elements, said in the log.
TEST_P(EsaradNamedTest, TheExportNamesWhatItDropsAndChanges) {
  namespace dims = standin::dims;
  standin::Host host;
  {
    auto fem =
        host.Build().Fem("/jobs/wax/wax.fem").Solver("VORN THERMAL / FLOW").Analysis("Thermal");
    fem.Nodes().Node(1, 0, 0, 0).Node(2, 1, 0, 0).Node(3, 0, 1, 0);
    const auto surface = vornhost_test::AddRadiationSurface(fem, false);
    fem.Material(2, "Wax", "IsotropicMaterial")
        .MaterialProperty("ThermalConductivity", 0.2, dims::Conductivity())
        .MaterialProperty("MassDensity", 900.0, dims::Density())
        .MaterialProperty("SpecificHeat", 2100.0, dims::SpecificHeat())
        .MaterialProperty("LatentHeat", 2e5, dims::Unitless())
        .MaterialProperty("PhaseTemp", 300.0, dims::Temperature())
        .MaterialProperty("PhaseTempRange", 2.0, dims::TemperatureDifference())
        .MaterialProperty("PhaseSpecificHeat", 2500.0, dims::SpecificHeat())
        .MaterialProperty("IrExtinctCoeff", 4.0, dims::Unitless());
    fem.Physical(2, "bare", "Shell Property");
    int id = 10;
    vornhost_test::AddPrimitive(fem, surface, id, "plate", "Rectangle Primitive")
        .Int("input by", 0)
        .Point("Point 1", {0, 0, 0})
        .Point("Point 2", {10, 0, 0})
        .Point("Point 3", {0, 10, 0});
    fem.MeshCollector("facets", "Mesh")
        .ElementCollector("facets", "TRI3 Thin Shell")
        .Element(20, {1, 2, 3})
        .Int("radiation type", 0)
        .MaterialRef("material", surface.aluminium)
        .SsmoRef("top optical properties", surface.paint)
        .SsmoRef("bottom optical properties", surface.black)
        .PhysicalRef("Shell Property", surface.skin);
  }
  std::ostringstream saved;
  standin::SaveState(*host.StorePtr(), saved);
  const std::string state = Write("wax.xml", saved.str());
  const Outcome out = Export(state, "ESARAD", File("wax.esa"), Inches());
  ASSERT_EQ(0, out.status) << out.out << out.err;
  const std::string log = out.out + ReadFile(File("jexexport.log"));
  EXPECT_THAT(log, HasSubstr("Warning: material Wax: ESARAD does not carry values beyond a density, "
                             "a specific heat and a conductivity: its Latent Heat (200000), Phase "
                             "Temperature ("));
  EXPECT_THAT(log, HasSubstr("Phase Temperature Range ("));
  EXPECT_THAT(log, HasSubstr("Phase Specific Heat ("));
  EXPECT_THAT(log, HasSubstr("IR Extinction (4) are not written"));
  EXPECT_THAT(log, Not(HasSubstr("material Aluminium: ESARAD does not carry values")));
  EXPECT_THAT(log, HasSubstr("shell property bare has no element thickness"));
  EXPECT_THAT(ReadFile(File("wax.esa")), Not(HasSubstr("-777777")));
  EXPECT_THAT(log, HasSubstr("Warning: collector facets: its 1 TRI3 Thin Shell elements are written "
                             "as SHELL_TRIANGLE primitives"));
}

INSTANTIATE_TEST_SUITE_P(Hosts, EsaradNamedTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "English" : "Metric");
                         });

}  // namespace
