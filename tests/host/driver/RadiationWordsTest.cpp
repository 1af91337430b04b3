// Radiation files in the words other writers use, through vornhost in a
// millimetre and an inch host: what a file says arrives as it says it, and
// what the import fills in, leaves out or takes as it is although no surface
// can have it is named with the file and the line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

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

using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::kPartialLine;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::State;

using vornhost_test::HostLength;
using vornhost_test::Number;

class RadiationWordsTest : public vornhost_test::RadiationImportTest {};

// The values of the optical object a primitive's side refers to.
std::map<std::string, double> Side(const State& state, const vornhost_test::Primitive& p,
                                   const char* side) {
  const auto found = p.properties.find(side);
  const vornhost_test::Object* object =
      found == p.properties.end() ? nullptr : state.Referenced(found->second);
  return object == nullptr ? std::map<std::string, double>() : object->FirstNumbers();
}

// ---- Thermica ----

// One value of a two-sided property holds for both sides; names that spell
// keywords ("Shift", "Mesh", a shape named T2) are read as names; a TMESH
// written before the first shape belongs to none and is named.
TEST_F(RadiationWordsTest, ThermicaOneValueBothSidesAndNamesAsWritten) {
  const std::string file =
      Write("words.thm",
            "$DATA UNITS=METER SPACE=10\n\n"
            "<1> Shift panel\n"
            "   $TSHAPE\n"
            "      RECTANGLE/R1 P1= (0, 0, 0) P2= (0.5, 0, 0) P3= (0, 0.2, 0)\n"
            "   $THERMAL ALPHA= 0.3 EPSILON= (0.8) SPECA= 0.5 THICK= 0.001\n"
            "<2> Mesh 2\n"
            "   $TSHAPE\n"
            "      TMESH NODE=(3,3,1)\n"
            "      TRIANGLE/T2 P1= (0, 0, 0) P2= (0.5, 0, 0) P3= (0, 0.2, 0)\n"
            "   $THERMAL ALPHA= (0.3, 0.4) EPSILON= 0.8 THICK= 0.001\n"
            "$END\n");
  for (const bool inches : {false, true}) {
    SCOPED_TRACE(inches ? "inch host" : "millimetre host");
    const Outcome outcome = Import("Thermica", file, inches);
    EXPECT_THAT(outcome.out, HasSubstr(file + ":7: error: the TMESH written before the first "
                                              "shape of the object Mesh 2 belongs to no shape; "
                                              "it is not read\n"))
        << outcome.out;
    EXPECT_THAT(outcome.out, Not(HasSubstr("syntax error")));
    EXPECT_THAT(outcome.out, HasSubstr(kPartialLine));
    const State back = Back();
    ASSERT_EQ(1u, back.primitives.count("Shift panel-1-RECT-R1")) << outcome.out;
    ASSERT_EQ(1u, back.primitives.count("Mesh 2-2-TRI-T2")) << outcome.out;
    const vornhost_test::Primitive& panel = back.primitives.at("Shift panel-1-RECT-R1");
    EXPECT_NEAR(HostLength(0.5, inches), Number(panel, "Point 2"), 1e-9);
    for (const char* side : {"top optical properties", "bottom optical properties"}) {
      SCOPED_TRACE(side);
      const auto values = Side(back, panel, side);
      EXPECT_DOUBLE_EQ(0.3, values.at("Solar Absorptivity"));
      EXPECT_DOUBLE_EQ(0.8, values.at("Infrared Emissivity"));
      EXPECT_DOUBLE_EQ((1 - 0.3) * 0.5, values.at("Solar Specular Reflectivity"));
    }
    const vornhost_test::Primitive& triangle = back.primitives.at("Mesh 2-2-TRI-T2");
    EXPECT_DOUBLE_EQ(0.3, Side(back, triangle, "top optical properties").at("Solar Absorptivity"));
    EXPECT_DOUBLE_EQ(0.4,
                     Side(back, triangle, "bottom optical properties").at("Solar Absorptivity"));
    EXPECT_DOUBLE_EQ(0.8,
                     Side(back, triangle, "bottom optical properties").at("Infrared Emissivity"));
  }
}

// Names keep the characters the file means and the words as written: UTF-8
// bytes are the characters they encode, held as the host's texts hold them
// (one byte each), a file of another one-byte code page keeps its bytes,
// keywords and numbers in a name keep their spelling; a character the host's
// texts cannot hold is read as "?" and named, and the import is not clean.
TEST_F(RadiationWordsTest, ThermicaNamesKeepTheirCharactersAndWords) {
  const std::string rectangle = " P1= (0, 0, 0) P2= (0.5, 0, 0) P3= (0, 0.2, 0)\n";
  const std::string file = Write("names.thm",
                                 "$DATA UNITS=METER SPACE=10\n\n"
                                 "<1> C\xC3\xB4t\xC3\xA9 Soleil\n"
                                 "   $TSHAPE RECTANGLE/d\xC3\xA9j\xC3\xA0" + rectangle +
                                 "<2> Pi\xE8" "ce\n"
                                 "   $TSHAPE RECTANGLE/R2" + rectangle +
                                 "<3> Cut Cone 007\n"
                                 "   $TSHAPE RECTANGLE/Disc" + rectangle +
                                 "<4> R\xC3\xA9" "flecteur \xCE\xB1\n"
                                 "   $TSHAPE RECTANGLE/R4" + rectangle + "$END\n");
  // The saved state writes the host's one-byte characters as UTF-8.
  const std::string sun = "C\xC3\xB4t\xC3\xA9 Soleil-1-RECT-d\xC3\xA9j\xC3\xA0";
  const std::string piece = "Pi\xC3\xA8" "ce-2-RECT-R2";
  for (const bool inches : {false, true}) {
    SCOPED_TRACE(inches ? "inch host" : "millimetre host");
    const Outcome outcome = Import("Thermica", file, inches);
    EXPECT_THAT(outcome.out, HasSubstr("warning: the name \"R\xC3\xA9" "flecteur \xCE\xB1\" holds "
                                       "the character U+03B1, which the host's texts cannot "
                                       "hold; it is read as \"R\xE9" "flecteur ?\"\n"))
        << outcome.out;
    EXPECT_THAT(outcome.out, Not(HasSubstr("No errors found")));
    const State back = Back();
    EXPECT_EQ(1u, back.primitives.count(sun)) << outcome.out;
    EXPECT_EQ(1u, back.primitives.count(piece)) << outcome.out;
    EXPECT_EQ(1u, back.primitives.count("Cut Cone 007-3-RECT-Disc")) << outcome.out;
    EXPECT_EQ(1u, back.primitives.count("R\xC3\xA9" "flecteur ?-4-RECT-R4")) << outcome.out;
  }
}

// A keyword where the grammar expects a name is that name ("none", the
// ordinary coating name): its object is read. A file whose objects end
// without "$END" keeps them and says what it lacks.
TEST_F(RadiationWordsTest, ThermicaKeywordsAsNamesAndAMissingEnd) {
  const std::string file = Write("nocoat.thm",
                                 "$DATA UNITS=METER SPACE=10\n"
                                 "$D_PROPERTY D_COATING = none\n"
                                 "<1> Coated\n"
                                 "   $TSHAPE RECTANGLE/R1 P1= (0, 0, 0) P2= (0.5, 0, 0) P3= (0, 0.2, 0)\n"
                                 "   $C_PROPERTY C_COATING = none C_BCOATING = Side\n"
                                 "<2> Last\n"
                                 "   $TSHAPE RECTANGLE/R2 P1= (0, 0, 0) P2= (0.5, 0, 0) P3= (0, 0.2, 0)\n");
  for (const bool inches : {false, true}) {
    SCOPED_TRACE(inches ? "inch host" : "millimetre host");
    const Outcome outcome = Import("Thermica", file, inches);
    EXPECT_THAT(outcome.out, Not(HasSubstr("syntax error"))) << outcome.out;
    EXPECT_THAT(outcome.out, HasSubstr(file + ":8: error: the file ends without \"$END\" after "
                                              "its last object; it may have been cut short\n"))
        << outcome.out;
    EXPECT_THAT(outcome.out, Not(HasSubstr("No errors found")));
    const State back = Back();
    EXPECT_EQ(1u, back.primitives.count("Coated-1-RECT-R1")) << outcome.out;
    EXPECT_EQ(1u, back.primitives.count("Last-2-RECT-R2")) << outcome.out;
  }
}

// ---- TSS ----

// A quoted value is a value; "active= TOP" is the top side; what a primitive
// does not give (thickness, active, material, optics) is named with the
// default it takes; a submodel is named; a value that does not evaluate says
// what and where.
TEST_F(RadiationWordsTest, TssQuotedValuesSidesAndMissingLines) {
  const std::string geometry = Write("words.tss",
                                     "rectangle plate\n"
                                     "param= 0.5, 0, 2, 0, 1\n"
                                     "material= \"alu\"\n"
                                     "optics= \"paint\"\n"
                                     "active= TOP\n"
                                     "thickness= 0.002\n"
                                     "submodel= \"bus\"\n"
                                     "rectangle bare\n"
                                     "param= 0.5, 0, 2, 0, 1\n"
                                     "tx= 1+\n"
                                     "end\n");
  const std::string materials = Write("words.mat",
                                      "material alu\n"
                                      "units = density, \"kg/m^3\"\n"
                                      "units = cond, \"w-m/(m^2-c)\"\n"
                                      "variable_conductivity = \"directional\"\n"
                                      "density = \"2700\"\n"
                                      "beta_cond = \"200\"\n"
                                      "gamma_cond = \"150\"\n"
                                      "theta_cond = \"100\"\n\n");
  const std::string optics = Write("words.opt",
                                   "property paint\n"
                                   "ir_eps = \"0.8\"\n"
                                   "sol_eps = \"0.3\"\n\n");
  for (const bool inches : {false, true}) {
    SCOPED_TRACE(inches ? "inch host" : "millimetre host");
    const Outcome outcome = Import("TSS", geometry, inches, {"--mat", materials, "--opt", optics});
    const std::string& log = outcome.out;
    EXPECT_THAT(log, HasSubstr(geometry + ":7: Error: primitive \"plate\" names a submodel "
                                          "(submodel=\"bus\"); the host's primitives have no "
                                          "place for it, so the primitive is imported without "
                                          "it\n"))
        << log;
    EXPECT_THAT(log, HasSubstr(geometry + ":10: Error: Syntax error in the value \"1+\" at its "
                                          "end\n"));
    // A value that does not evaluate leaves its primitive out, counted by
    // the closing line.
    EXPECT_THAT(log, HasSubstr(geometry + ":8: Error: primitive \"bare\" is not imported: a value "
                                          "of it does not evaluate (named above)\n"));
    EXPECT_THAT(log, HasSubstr("Error: 1 of 2 primitives of " + geometry + " were not imported"));
    EXPECT_THAT(log, Not(HasSubstr("primitive \"plate\" has no")));
    EXPECT_THAT(log, HasSubstr(kPartialLine));
    const State back = Back();
    ASSERT_EQ(1u, back.primitives.count("plate")) << log;
    // The plate's mesh collector holds its one active side, the top.
    EXPECT_EQ(1, vornhost_test::Count(ReadFile(Saved()),
                                      "<property name=\"radiation type\" kind=\"int\" "
                                      "specified=\"1\" value=\"1\"/>"));
    // The material is orthotropic, its three conductivities as given.
    int orthotropic = 0;
    for (const auto& entry : back.objects) {
      const std::map<std::string, double> values = entry.second.FirstNumbers();
      if (values.count("ThermalConductivity3") == 0) continue;
      ++orthotropic;
      EXPECT_DOUBLE_EQ(200.0 / 150.0,
                       values.at("ThermalConductivity") / values.at("ThermalConductivity2"));
      EXPECT_DOUBLE_EQ(2.0, values.at("ThermalConductivity") / values.at("ThermalConductivity3"));
    }
    EXPECT_EQ(1, orthotropic);
  }
}

// A side word TSS does not know is named, and both sides stay active.
TEST_F(RadiationWordsTest, TssUnknownSideWordIsNamed) {
  const std::string geometry = Write("side.tss",
                                     "rectangle plate\n"
                                     "param= 0.5, 0, 2, 0, 1\n"
                                     "active= sideways\n"
                                     "thickness= 0.002\n"
                                     "end\n");
  const Outcome outcome = Import("TSS", geometry, false);
  EXPECT_THAT(outcome.out, HasSubstr(geometry + ":3: Error: primitive \"plate\": active= sideways "
                                                "names no side (none, out, up, top, in, down, "
                                                "bottom or both); both sides stay active\n"))
      << outcome.out;
  EXPECT_EQ(0, vornhost_test::Count(ReadFile(Saved()),
                                    "<property name=\"radiation type\" kind=\"int\" "
                                    "specified=\"1\" value=\"1\"/>"));
}

// ---- ESARAD ----

// A union less one of its members keeps the others, and the import ends
// without a word.
TEST_F(RadiationWordsTest, EsaradSubtractionTakesTheShellAway) {
  const std::string file =
      Write("sub.esa",
            "BEGIN_MODEL sat\n"
            "SHELL a;\n"
            "a = SHELL_RECTANGLE(point1 = [0, 0, 0], point2 = [1, 0, 0], point4 = [0, 2, 0]);\n"
            "SHELL b;\n"
            "b = SHELL_RECTANGLE(point1 = [5, 0, 0], point2 = [6, 0, 0], point4 = [5, 2, 0]);\n"
            "SHELL c;\n"
            "c = SHELL_RECTANGLE(point1 = [9, 0, 0], point2 = [9, 1, 0], point4 = [9, 0, 2]);\n"
            "SHELL abc;\n"
            "abc = a + b + c;\n"
            "SHELL only_ac;\n"
            "only_ac = abc - b;\n"
            "SHELL stray;\n"
            "stray = a - c;\n"
            "sat = only_ac;\n"
            "END_MODEL\n");
  for (const bool inches : {false, true}) {
    SCOPED_TRACE(inches ? "inch host" : "millimetre host");
    const Outcome outcome = Import("ESARAD", file, inches);
    // Taking away a shell that is not a member is named.
    EXPECT_THAT(outcome.out, HasSubstr(file + ":13: Error in Substract, the shell c is not a "
                                              "member of the union it is taken from; shells are "
                                              "not cut by others, so it takes nothing away\n"))
        << outcome.out;
    const State back = Back();
    EXPECT_EQ(2u, back.primitives.size()) << outcome.out;
    ASSERT_EQ(1u, back.primitives.count("only_ac_1"));
    ASSERT_EQ(1u, back.primitives.count("only_ac_2"));
    EXPECT_NEAR(HostLength(0, inches), Number(back.primitives.at("only_ac_1"), "Point 1"), 1e-9);
    EXPECT_NEAR(HostLength(9, inches), Number(back.primitives.at("only_ac_2"), "Point 1"), 1e-9);
  }
  // Alone, the subtraction ends the import without a word.
  const std::string clean =
      Write("clean.esa",
            "BEGIN_MODEL sat\n"
            "SHELL a;\n"
            "a = SHELL_RECTANGLE(point1 = [0, 0, 0], point2 = [1, 0, 0], point4 = [0, 2, 0]);\n"
            "SHELL b;\n"
            "b = SHELL_RECTANGLE(point1 = [5, 0, 0], point2 = [6, 0, 0], point4 = [5, 2, 0]);\n"
            "SHELL ab;\n"
            "ab = a + b;\n"
            "SHELL only_a;\n"
            "only_a = ab - b;\n"
            "sat = only_a;\n"
            "END_MODEL\n");
  const Outcome outcome = Import("ESARAD", clean, false);
  EXPECT_THAT(outcome.out, Not(HasSubstr("substraction"))) << outcome.out;
  EXPECT_THAT(outcome.out, Not(HasSubstr("Error"))) << outcome.out;
  const State back = Back();
  EXPECT_EQ(1u, back.primitives.size());
  EXPECT_EQ(1u, back.primitives.count("only_a_1"));
}

// A model of 60 shells comes back with every name; two names the reader
// would cut to the same 31 characters are both kept, the loss of their
// spelling named at export.
TEST_F(RadiationWordsTest, EsaradSixtyShellsComeBackWithTheirNames) {
  const std::string longA = "radiator_panel_on_the_north_face_upper";
  const std::string longB = "radiator_panel_on_the_north_face_lower";
  std::vector<std::string> names;
  for (int k = 0; k < 58; ++k) names.push_back("Panel_" + std::to_string(k));
  names.push_back(longA);
  names.push_back(longB);
  standin::Host host;
  {
    auto fem =
        host.Build().Fem("/jobs/big/big.fem").Solver("VORN THERMAL / FLOW").Analysis("Thermal");
    fem.Nodes().Node(1, 0, 0, 0);
    const auto surface = vornhost_test::AddRadiationSurface(fem, false);
    int id = 10;
    double x = 0;
    for (const std::string& name : names) {
      vornhost_test::AddPrimitive(fem, surface, id, name, "Rectangle Primitive")
          .Int("input by", 0)
          .Point("Point 1", {x, 0, 0})
          .Point("Point 2", {x + 10, 0, 0})
          .Point("Point 3", {x, 20, 0});
      x += 50;
    }
  }
  std::ostringstream saved;
  standin::SaveState(*host.StorePtr(), saved);
  const std::string state = Write("big.xml", saved.str());
  for (const bool inches : {false, true}) {
    SCOPED_TRACE(inches ? "inch host" : "millimetre host");
    const std::string file = File("big.esa");
    const Outcome exported = Run({"--state", state, "export", "--type", "Radiation Model",
                                  "--rad-type", "ESARAD", "--target", file},
                                 inches);
    ASSERT_EQ(0, exported.status) << exported.out;
    EXPECT_THAT(exported.out, HasSubstr(longA));
    EXPECT_THAT(exported.out, HasSubstr(longB));
    const Outcome imported = Import("ESARAD", file, inches);
    const State back = Back();
    EXPECT_EQ(names.size(), back.primitives.size()) << imported.out;
    for (int k = 0; k < 58; ++k) EXPECT_EQ(1u, back.primitives.count(names[k])) << names[k];
    int cut = 0;
    for (const auto& [name, primitive] : back.primitives)
      if (name.rfind(longA.substr(0, 25), 0) == 0) ++cut;
    EXPECT_EQ(2, cut);
    EXPECT_THAT(imported.out, Not(HasSubstr("Model_")));
  }
}

// ---- every format ----

// Optical values no surface can have are imported as they are and named:
// a value outside 0 to 1, and values of one band and side that add up to
// more than 1.
TEST_F(RadiationWordsTest, OpticalValuesOutsideTheirLimitsAreNamed) {
  const std::string thermica =
      Write("hot.thm",
            "$DATA UNITS=METER SPACE=10\n\n"
            "<1> hot\n"
            "   $TSHAPE\n"
            "      RECTANGLE/R1 P1= (0, 0, 0) P2= (0.5, 0, 0) P3= (0, 0.2, 0)\n"
            "   $THERMAL ALPHA= (1.5, -0.2) EPSILON= 0.8 TAUE= 0.3 THICK= 0.001\n"
            "$END\n");
  const std::string tss = Write("hot.tss",
                                "rectangle hot\n"
                                "param= 0.5, 0, 2, 0, 1\n"
                                "optics= \"hot\"\n"
                                "active= both\n"
                                "thickness= 0.001\n"
                                "end\n");
  const std::string tssOptics = Write("hot.opt",
                                      "property hot\n"
                                      "ir_eps = \"1.5\"\n"
                                      "sol_eps = \"-0.2\"\n"
                                      "property warm\n"
                                      "ir_eps = \"0.8\", ir_trans = \"0.3\"\n\n");
  const std::string esarad =
      Write("hot.esa",
            "BEGIN_MODEL sat\n"
            "OPTICAL hot = [1.5, 0, 0, -0.2, 0, 0, 0, 0];\n"
            "OPTICAL warm = [0.8, 0.1, 0.3, 0.5, 0, 0, 0, 0];\n"
            "SHELL a;\n"
            "a = SHELL_RECTANGLE(point1 = [0, 0, 0], point2 = [1, 0, 0], point4 = [0, 2, 0],\n"
            "                    opt1 = hot, opt2 = warm);\n"
            "sat = a;\n"
            "END_MODEL\n");
  struct Row {
    const char* format;
    std::string file;
    std::vector<std::string> companions;
    std::vector<std::string> named;
    const char* primitive;
    double absorptivity;  // of the top side, as the file gives it
  };
  const std::vector<Row> rows = {
      {"Thermica",
       thermica,
       {},
       {thermica + ":3: Warning: Primitive hot-1-RECT-R1, top side: ALPHA = 1.5 lies outside 0 "
                   "to 1; it is imported as it is\n",
        thermica + ":3: Warning: Primitive hot-1-RECT-R1, bottom side: ALPHA = -0.2 lies outside "
                   "0 to 1; it is imported as it is\n",
        thermica + ":3: Warning: Primitive hot-1-RECT-R1, top side: EPSILON + TAUE = 1.1 is "
                   "above 1; the values are imported as they are\n"},
       "hot-1-RECT-R1",
       1.5},
      {"TSS",
       tss,
       {"--opt", tssOptics},
       {tssOptics + ":1: Warning: optical property hot: ir_eps = 1.5 lies outside 0 to 1; it is "
                    "imported as it is\n",
        tssOptics + ":1: Warning: optical property hot: sol_eps = -0.2 lies outside 0 to 1; it is "
                    "imported as it is\n",
        tssOptics + ":4: Warning: optical property warm: ir_eps + ir_trans = 1.1 is above 1; the "
                    "values are imported as they are\n"},
       "hot",
       -0.2},
      {"ESARAD",
       esarad,
       {},
       {esarad + ":6: Warning: Primitive a, side 1 (Optical_1): ir_emiss = 1.5 lies outside 0 to "
                 "1; it is imported as it is\n",
        esarad + ":6: Warning: Primitive a, side 1 (Optical_1): solar_absorb = -0.2 lies outside "
                 "0 to 1; it is imported as it is\n",
        esarad + ":6: Warning: Primitive a, side 2 (Optical_2): ir_emiss + ir_refl + ir_transm + "
                 "ir_spec_refl = 1.2 is above 1; the values are imported as they are\n"},
       "a",
       -0.2},
  };
  for (const Row& row : rows) {
    for (const bool inches : {false, true}) {
      SCOPED_TRACE(std::string(row.format) + (inches ? ", inch host" : ", millimetre host"));
      const Outcome outcome = Import(row.format, row.file, inches, row.companions);
      for (const std::string& named : row.named)
        EXPECT_THAT(outcome.out, HasSubstr(named)) << outcome.out;
      const State back = Back();
      ASSERT_EQ(1u, back.primitives.count(row.primitive)) << outcome.out;
      const auto top = Side(back, back.primitives.at(row.primitive), "top optical properties");
      ASSERT_EQ(1u, top.count("Solar Absorptivity"));
      EXPECT_DOUBLE_EQ(row.absorptivity, top.at("Solar Absorptivity"));
    }
  }
}

}  // namespace
