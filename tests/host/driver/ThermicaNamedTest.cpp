// What a Thermica import takes that its files do not say, and what a Thermica
// export cannot write as the model holds it, as a user meets them through
// vornhost in a metric and an English host: every such value is named in
// the log with its object (and its line), and nothing outside what the
// format holds is written.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/driver/RadiationImportFixture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::Number;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::State;

const char* const kClean = "No errors found";

// A materials file: a title, no comment line, one block of 20 lines whose
// value lines are given.
std::string Materials(const std::string& name, const std::vector<std::string>& lines) {
  std::string text = "Materials\n0\n" + name + "\n";
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The 19 lines after a material's name, with the value lines given by their
// line in the block (5 absorptivity, 18 conductivity, 19 specific heat, 20
// density).
std::vector<std::string> Block(const std::string& alpha, const std::string& conductivity,
                               const std::string& density) {
  std::vector<std::string> lines(19, "0");
  lines[5 - 2] = alpha;
  lines[18 - 2] = conductivity;
  lines[19 - 2] = "900";
  lines[20 - 2] = density;
  return lines;
}

// A geometry file in metres: the header on line 1, the materials file (when
// named) on line 2, then the objects.
std::string Geometry(const std::string& objects, const std::string& materials = "") {
  return "$DATA UNITS = METER SPACE = 1\n" +
         (materials.empty() ? std::string() : "$D_PROPERTY D_NAME = " + materials + "\n") +
         objects + "$END\n";
}

class ThermicaNamedTest : public vornhost_test::RadiationImportTest,
                          public ::testing::WithParamInterface<bool> {
 protected:
  bool Inches() const { return GetParam(); }
  Outcome ImportText(const std::string& text) {
    return Import("Thermica", Write("model.thm", text), Inches());
  }
  // The values of the host's material or optical object of the name; empty
  // when there is none.
  std::map<std::string, double> ObjectNamed(const std::string& name) {
    for (const auto& entry : Back().objects)
      if (entry.first.first != "physical" && entry.second.name == name)
        return entry.second.FirstNumbers();
    return {};
  }
};

// A value of the materials file in a form the format does not read is named
// with the file and its line, and left unset: never the digits before what
// the format does not read. A number followed by words keeps the number,
// and the words are named.
TEST_P(ThermicaNamedTest, MaterialsValuesFollowTheGeometryNumberRules) {
  Write("mats.sysmat", Materials("ALU", Block("0,25", "1.5D2", "2.7D3 kg/m3")) +
                           "STEEL\n" +
                           [] {
                             std::string rest;
                             for (const std::string& line : Block("+.3E0", "16.", "7.9e+3   kg/m3"))
                               rest += line + "\n";
                             return rest;
                           }());
  const Outcome in = ImportText(Geometry(
      "<1> Plate\n$TSHAPE RECTANGLE P1=(0,0,0) P2=(1,0,0) P3=(0,1,0)\n"
      "$THERMAL ALPHA=(0.3,0.3) EPSILON=(0.8,0.8) THICK=0.001\n$C_PROPERTY C_MATERIAL = ALU\n",
      "mats"));
  EXPECT_THAT(in.out, HasSubstr("mats.sysmat, line 20: the conductivity of the material ALU, "
                                "\"1.5D2\", is written with a Fortran exponent (D2)"));
  EXPECT_THAT(in.out, HasSubstr("mats.sysmat, line 7: the solar absorptivity of the material ALU, "
                                "\"0,25\", is written with a decimal comma"));
  EXPECT_THAT(in.out, HasSubstr("mats.sysmat, line 22: the density of the material ALU, \"2.7D3 "
                                "kg/m3\""));
  EXPECT_THAT(in.out, HasSubstr("the density of the material STEEL is read as 7900; the text "
                                "after it, \"kg/m3\", is not read"));
  EXPECT_THAT(in.out, Not(HasSubstr(kClean)));
  const std::map<std::string, double> alu = ObjectNamed("ALU");
  ASSERT_FALSE(alu.empty()) << in.out;
  for (const auto& [name, value] : alu) {
    EXPECT_NE(1.5, value) << name;
    EXPECT_NE(2.7, value) << name;
  }
  // STEEL's values in their signed, exponent and trailing-point forms are
  // read as meant.
  EXPECT_THAT(in.out, Not(HasSubstr("of the material STEEL, \"")));
  EXPECT_FALSE(ObjectNamed("STEEL").empty());
}

// A keyword given twice where one value is kept is named at its line with
// the value kept, the one written last; a point defined twice too.
TEST_P(ThermicaNamedTest, AKeywordGivenTwiceIsNamed) {
  const Outcome in = ImportText(Geometry(
      "<1> Plate\n$TSHAPE POINT/A(0,0,0) POINT/A(5,5,5)\n"
      "  RECTANGLE P1=A P2=(1,0,0) P2=(2,0,0) P3=(0,1,0)\n"
      "  TMESH NODE=(2,2) NODE=(3,3)\n"
      "$THERMAL ALPHA=(0.1,0.1) ALPHA=(0.2,0.2) EPSILON=(0.8,0.8) THICK=0.001 THICK=0.003\n"
      "$THERMAL EPSILON=(0.7,0.7)\n"
      "<2> Disc\n$TSHAPE DISC P1=(0,0,1) P2=(0,0,2) DIAM1=1 DIAM1=2\n"
      "$THERMAL ALPHA=(0.2,0.2) EPSILON=(0.7,0.7) THICK=0.003\n"));
  for (const char* said :
       {"model.thm:3: error: POINT/A is defined twice in the object <1> Plate; the first "
        "definition, (0,0,0), is used",
        "model.thm:4: error: P2 is given twice in the shape of the object <1> Plate (again as "
        "P2=(2,0,0)); the value written last is kept",
        "model.thm:5: error: NODE is given twice in the TMESH of the object <1> Plate (again as "
        "NODE=(3,3)); the value written last is kept",
        "model.thm:6: error: ALPHA is given twice in the $THERMAL of the object <1> Plate (again "
        "as ALPHA=(0.2,0.2)); the value written last is kept",
        "model.thm:6: error: THICK is given twice in the $THERMAL of the object <1> Plate (again "
        "as THICK=0.003)",
        "model.thm:7: Warning: $THERMAL is given twice in the object <1> Plate",
        "model.thm:7: error: EPSILON is given twice in the $THERMAL of the object <1> Plate",
        "model.thm:9: error: DIAM1 is given twice in the shape of the object <2> Disc (again as "
        "DIAM1=2)"})
    EXPECT_THAT(in.out, HasSubstr(said));
  EXPECT_THAT(in.out, Not(HasSubstr(kClean)));
  // The values written last arrive: both objects share one thickness and
  // one pair of optics.
  const State state = Back();
  ASSERT_EQ(2u, state.primitives.size()) << in.out;
  // Both objects' values written last are equal: they share one pair of
  // optics and one thickness.
  const std::string saved = ReadFile(Saved());
  EXPECT_EQ(std::string::npos, saved.find("Optical_3")) << saved;
  EXPECT_EQ(std::string::npos, saved.find("ThinShell_2")) << saved;
}

// Values the file does not give, and the import takes in their place, are
// named with the object; the import is otherwise clean and ends 0.
TEST_P(ThermicaNamedTest, DefaultsTakenAreNamed) {
  const Outcome in = ImportText(Geometry(
      "<1> Bare\n$TSHAPE RECTANGLE P1=(0,0,0) P2=(1,0,0) P3=(0,1,0)\n"
      "<2> Half\n$TSHAPE TRIANGLE P1=(0,0,0) P2=(1,0,0) P3=(0,1,0)\n$THERMAL ALPHA=()\n"
      "<3,1> Orphan\n$TSHAPE RECTANGLE P1=(0,0,2) P2=(1,0,2) P3=(0,1,2)\n"
      "$THERMAL ALPHA=(0.3,0.3) EPSILON=(0.8,0.8) THICK=0.002\n"
));
  for (const char* said :
       {"model.thm:2: Warning: Primitive Bare-1-RECT-None gives no $THERMAL: it is imported "
        "without optical properties and without a thickness",
        "model.thm:6: Warning: ALPHA=() in the object <2> Half gives no value; it is read as 0",
        "model.thm:4: Warning: Primitive Half-2-TRI-None gives no EPSILON (its infrared "
        "emissivity is taken as 1 on both sides), no THICK (its thickness is taken as 1 mm, "
        "0.001 in the file's units)",
        "model.thm:7: Warning: Primitive Orphan-3-1-RECT-None: the file has no object <3>, which "
        "its id path places it in; it is placed without it",
        "model.thm:2: Warning: Primitive Bare-1-RECT-None gives no NODE (it is meshed as one "
        "element each way), no SIDE (both its sides are taken as active, as SIDE=BOTH)"})
    EXPECT_THAT(in.out, HasSubstr(said));
  // Defaults named are warnings: the import ends clean.
  EXPECT_THAT(in.out, HasSubstr(kClean));
  EXPECT_EQ(0, in.status);
  EXPECT_EQ(3u, Back().primitives.size()) << in.out;
}

// A negative thickness and a mesh count that is no whole number are named;
// the primitive comes without a shell property, the count is cut.
TEST_P(ThermicaNamedTest, ANegativeThicknessAndAFractionalCountAreNamed) {
  const Outcome in = ImportText(Geometry(
      "<1> Plate\n$TSHAPE RECTANGLE P1=(0,0,0) P2=(1,0,0) P3=(0,1,0)\n"
      "  TMESH NODE=(2.9,2)\n"
      "$THERMAL ALPHA=(0.3,0.3) EPSILON=(0.8,0.8) THICK=-0.002\n"));
  EXPECT_THAT(in.out, HasSubstr("Error: Primitive Plate-1-RECT-None: THICK=-0.002 is a negative "
                                "thickness; the primitive is imported without a shell property"));
  EXPECT_THAT(in.out, HasSubstr("model.thm:4: error: NODE=(2.9,2) in the object <1> Plate gives "
                                "a count that is no whole number; it is read as (2,2)"));
  const State state = Back();
  ASSERT_EQ(1u, state.primitives.size()) << in.out;
  EXPECT_EQ(std::string::npos, ReadFile(Saved()).find("ThinShell_")) << in.out;
}

// An object that a syntax error ends is said to be kept with what it gives
// before the error; one the error falls inside is said to be left out.
TEST_P(ThermicaNamedTest, ASyntaxErrorSaysWhatBecomesOfItsObject) {
  const Outcome in = ImportText(Geometry(
      "<1> Cut\n$TSHAPE RECTANGLE P1=(0,0,0) P2=(1,0,0) P3=(0,1,0)\n"
      "$THERMAL ALPHA=0,25 EPSILON=(0.8,0.8)\n"
      "<2> Lost\n$TSHAPE RECTANGLE P1=(0,0,0) P2=(1,0,x) P3=(0,1,0)\n"
      "<3> Whole\n$TSHAPE RECTANGLE P1=(0,0,1) P2=(1,0,1) P3=(0,1,1)\n"
      "$THERMAL ALPHA=(0.3,0.3) EPSILON=(0.8,0.8) THICK=0.002\n"));
  EXPECT_THAT(in.out, HasSubstr("model.thm:4: Warning: the object <1> Cut ends at this syntax "
                                "error: it is imported with what it gives before it"));
  EXPECT_THAT(in.out, HasSubstr("model.thm:6: Warning: the object <2> Lost is not imported: this "
                                "syntax error falls inside it"));
  const State state = Back();
  EXPECT_EQ(1u, state.primitives.count("Cut-1-RECT-None")) << in.out;
  EXPECT_EQ(0u, state.primitives.count("Lost-2-RECT-None")) << in.out;
  EXPECT_EQ(1u, state.primitives.count("Whole-3-RECT-None")) << in.out;
}

// An optical set whose absorptivity and transmissivity leave no reflectance
// (named at import) is exported with specular fractions the file holds: its
// specular reflectivity, what rounding left of the file's fraction of
// nothing, is written as none, without a word; the renumbering of the
// objects is said.
TEST_P(ThermicaNamedTest, AnExportWritesOnlyWhatTheFormatHolds) {
  const std::string model = Write("used.tss",
                                  "rectangle plate\nparam= 1, 0, 1, 0, 1\noptics= \"used\", "
                                  "\"used\"\nthickness= 0.002\n");
  const std::string optics =
      Write("used.opt", "property used\nsol_eps = 0.9\nsol_trans = 0.1\nsol_spec = 0.1\n"
                        "ir_eps = 0.8\n");
  const Outcome in = Import("TSS", model, Inches(), {"--opt", optics});
  ASSERT_NE(std::string::npos, ReadFile(Saved()).find("reference-name=")) << in.out;
  const Outcome out = Export(Saved(), "Thermica", File("out.thm"), Inches());
  ASSERT_EQ(0, out.status) << out.out << out.err;
  EXPECT_THAT(out.out, Not(HasSubstr("specular reflectivity")));
  EXPECT_THAT(out.out, HasSubstr("numbers its 1 objects by their first element ids"));
  const std::string written = ReadFile(File("out.thm"));
  for (const char* keyword : {"SPECA=(", "SPECE=("}) {
    const std::size_t at = written.find(keyword);
    ASSERT_NE(std::string::npos, at) << written;
    const std::string pair = written.substr(at + 7, written.find(')', at) - at - 7);
    const double first = std::stod(pair);
    const double second = std::stod(pair.substr(pair.find(',') + 1));
    for (const double fraction : {first, second}) {
      EXPECT_GE(fraction, 0.0) << written;
      EXPECT_LE(fraction, 1.0) << written;
    }
  }
}

// The text with its one occurrence of what replaced by by.
std::string Replaced(std::string text, const std::string& what, const std::string& by) {
  const std::size_t at = text.find(what);
  EXPECT_NE(std::string::npos, at) << what;
  if (at != std::string::npos) text.replace(at, what.size(), by);
  return text;
}

// Absorptivities, emissivities and transmissivities the file cannot hold
// (outside 0 to 1, or not set) and specular fractions outside 0 to 1 are
// written as the nearest the file holds and named with their optical
// property, a beam's as a surface's; mesh elements, which read back as
// primitives, are named with their collector, and so are shapes that read
// back as others.
TEST_P(ThermicaNamedTest, AnExportNamesWhatItWritesOtherwise) {
  std::string state = ReadFile(std::string(BRENN_TEST_DATA) + "/host/radiation.xml");
  state = Replaced(state, "next-key=\"53\"", "next-key=\"100\"");
  state = Replaced(state,
                   "<property name=\"General Solar Absorptivity\" kind=\"double\" "
                   "value=\"0.29999999999999999\"/>",
                   "<property name=\"General Solar Absorptivity\" kind=\"double\" value=\"1.4\"/>");
  state = Replaced(state, "    <ssmo key=\"4\" ",
                   "    <ssmo key=\"99\" label=\"3\" name=\"strut_coat\" type=\"Advanced Optical "
                   "Properties\">\n"
                   "      <property name=\"Solar Absorptivity\" kind=\"double\" value=\"0.5\"/>\n"
                   "      <property name=\"Infrared Emissivity\" kind=\"double\" "
                   "value=\"-777777\"/>\n"
                   "      <property name=\"Solar Transparency\" kind=\"double\" value=\"1.5\"/>\n"
                   "      <property name=\"Infrared Transparency\" kind=\"double\" value=\"0\"/>\n"
                   "      <property name=\"Solar Specular Reflectivity\" kind=\"double\" "
                   "value=\"0.8\"/>\n"
                   "      <property name=\"Infrared Specular Reflectivity\" kind=\"double\" "
                   "value=\"0.5\"/>\n"
                   "    </ssmo>\n"
                   "    <ssmo key=\"4\" ");
  state = Replaced(state, "<property name=\"optical properties\" kind=\"ssmo\" ref=\"3\"/>",
                   "<property name=\"optical properties\" kind=\"ssmo\" ref=\"99\"/>");
  const Outcome out = Export(Write("state.xml", state), "Thermica", File("out.thm"), Inches());
  ASSERT_EQ(0, out.status) << out.out << out.err;
  for (const char* line :
       {"Warning: optical property paint: its solar absorptivity 1.4 is outside 0 to 1, which "
        "the Thermica file holds; ALPHA is written with 1\n",
        "Warning: optical property strut_coat: its infrared emissivity is not set, and the "
        "Thermica file holds no value that is not set; EPSILON is written with 0\n",
        "Warning: optical property strut_coat: its solar transmissivity 1.5 is outside 0 to 1, "
        "which the Thermica file holds; no TAUA is written (none)\n",
        // What absorption leaves without the transmissivity written: 0.5.
        "Warning: optical property strut_coat: its solar specular reflectivity 0.8 is outside 0 "
        "to 1 as a fraction of the reflectance 0.5 its absorptivity and transmissivity leave; the "
        "Thermica file holds a fraction from 0 to 1, and SPECA is written as 1\n",
        // An absorptivity of 1 written leaves no reflectance.
        "Warning: optical property paint: its solar specular reflectivity 0.35 is no fraction of "
        "the reflectance 0 its absorptivity and transmissivity leave; the Thermica file holds a "
        "fraction from 0 to 1, and SPECA is written as 0\n",
        "Warning: collector Strut beams: its 1 BEAM elements are written as Thermica CYLINDER "
        "objects of diameter",
        // Shapes Thermica has not come back as others.
        "Warning: primitive Slab: Thermica has no trapezoid; it is written as a QUADRANGLE shape "
        "of the object <",
        "which an import brings back as a quadrilateral primitive\n",
        "Warning: primitive Fan: Thermica has no polygon; it is written as "})
    EXPECT_THAT(out.out, HasSubstr(line));
  // Once for each optical property and value.
  EXPECT_EQ(out.out.find("solar absorptivity 1.4"), out.out.rfind("solar absorptivity 1.4"));
  // Every optical value written is one the file holds.
  const std::string written = ReadFile(File("out.thm"));
  for (const std::string keyword : {"ALPHA=(", "EPSILON=(", "SPECA=(", "SPECE=("}) {
    for (std::size_t at = written.find(keyword); at != std::string::npos;
         at = written.find(keyword, at + 1)) {
      const std::string pair = written.substr(at + keyword.size());
      for (const double value : {std::stod(pair), std::stod(pair.substr(pair.find(',') + 1))}) {
        EXPECT_GE(value, 0.0) << keyword << written;
        EXPECT_LE(value, 1.0) << keyword << written;
      }
    }
  }
  EXPECT_EQ(std::string::npos, written.find("TAUA=1.5")) << written;
}

INSTANTIATE_TEST_SUITE_P(Hosts, ThermicaNamedTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "English" : "Metric";
                         });

}  // namespace
