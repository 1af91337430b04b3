// The rules of the TSS geometry file hold in its material and optical files
// too, as a user meets them through vornhost in a millimetre and an inch host:
// a value is one number (a decimal comma is named, not cut), keywords are
// whole words (a longer word is named, never read as the keyword), a keyword
// given twice in one record is named, points are taken by their numbers, mesh
// counts arrive as the file gives them, a value that does not evaluate leaves
// its primitive out (counted by the closing line), and an import without a
// material or optical file says what it did not read. The TSS export writes
// only what the format holds and names what it leaves out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/host/driver/RadiationImportFixture.h"
#include "tests/host/driver/RadiationState.h"
#include "tests/host/driver/VornhostRunner.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::HostLength;
using vornhost_test::Number;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::State;

const std::string kData = BRENN_TEST_DATA;

const char* const kGeometry =
    "rectangle plate\n"
    "param=\"0\", \"0\", \"1\", \"0\", \"0.5\"\n"
    "material=\"alu\"\n"
    "optics=\"paint\"\n"
    "thickness=\"0.002\"\n"
    "active= BOTH\n";

const char* const kMaterials =
    "material alu\n"
    "   units = density, \"kg/m^3\"\n"
    "   units = spec_heat, \"j/(kg-c)\"\n"
    "   units = cond, \"w-m/(m^2-c)\"\n"
    "   density = \"2700\"\n"
    "   spec_heat = \"900\"\n"
    "   beta_cond = \"167.5\"\n";

const char* const kOpticals =
    "property paint\n"
    "   ir_eps = \"0.85\"\n"
    "   ir_trans = \"0\"\n"
    "   ir_spec = \"0\"\n"
    "   sol_eps = \"0.3\"\n"
    "   sol_trans = \"0\"\n"
    "   sol_spec = \"0\"\n";

// Replaces the first occurrence of from in text.
std::string With(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

class TssFileRulesTest : public vornhost_test::RadiationImportTest,
                         public ::testing::WithParamInterface<bool> {
 protected:
  bool Inches() const { return GetParam(); }
  // Imports the three texts; the state is read back into state.
  Outcome ImportTexts(const std::string& geometry, const std::string& materials,
                      const std::string& opticals, State& state) {
    const std::string g = Write("plates.tss", geometry);
    const std::string m = Write("plates.mat", materials);
    const std::string o = Write("plates.opt", opticals);
    std::remove(Saved().c_str());
    const Outcome out = Import("TSS", g, Inches(), {"--mat", m, "--opt", o});
    state = Back();
    return out;
  }
  std::string ModelText() const { return vornhost_test::ModelOf(ReadFile(Saved())); }
};

// Every value of the material and optical files is one number: a decimal
// comma is named at its line with its keyword. A longer word that begins with
// a keyword is no keyword: it is named and changes nothing. A keyword given a
// second time in one record is named in every file.
TEST_P(TssFileRulesTest, CompanionFilesFollowTheGeometryRules) {
  State state;
  ImportTexts(kGeometry, kMaterials, kOpticals, state);
  const std::string base = ModelText();
  ASSERT_FALSE(base.empty());
  const std::string mat = File("plates.mat");
  const std::string opt = File("plates.opt");
  const std::string geo = File("plates.tss");

  struct Named {
    const char* what;
    std::string geometry, materials, opticals;
    std::string message;  // a line of the log
    bool same;            // the model is the one of the plain files
  };
  const std::vector<Named> cases = {
      {"decimal comma in the material file", kGeometry,
       With(kMaterials, "\"167.5\"", "\"167,5\""), kOpticals,
       mat + ":7: Error: \"beta_cond=\"167,5\"\" gives 2 values where its keyword takes 1; 5 "
             "not read (a comma parts values: the decimal point is a full stop)",
       false},
      {"decimal comma in the optical file", kGeometry, kMaterials,
       With(kOpticals, "\"0.85\"", "\"0,85\""),
       opt + ":2: Error: \"ir_eps=\"0,85\"\" gives 2 values where its keyword takes 1; 85 not "
             "read",
       false},
      {"decimal comma in the density line", kGeometry, With(kMaterials, "\"2700\"", "\"2700,5\""),
       kOpticals, mat + ":5: Error: \"density=2700,5\" gives 2 values", false},
      {"a longer word in the material file", kGeometry,
       std::string(kMaterials) + "   beta_conductivity = 99\n", kOpticals,
       mat + ":8: Error: \"   beta_conductivity = 99\" matches no keyword and is not read", true},
      {"a longer density word", kGeometry, std::string(kMaterials) + "   density_at_20c = 1000\n",
       kOpticals, mat + ":8: Error: \"   density_at_20c = 1000\" matches no keyword", true},
      {"a longer word in the optical file", kGeometry, kMaterials,
       std::string(kOpticals) + "   ir_epsilon = 0.1\n",
       opt + ":8: Error: \"ir_epsilon=0.1\" matches no keyword and is not read", true},
      {"beta_cond twice", kGeometry, std::string(kMaterials) + "   beta_cond = \"100\"\n", kOpticals,
       mat + ":8: Error: material \"alu\" gives beta_cond a second time (first at line 7); the "
             "value given last is read",
       false},
      {"ir_eps twice", kGeometry, kMaterials, std::string(kOpticals) + "   ir_eps = \"0.5\"\n",
       opt + ":8: Error: optical property \"paint\" gives ir_eps a second time (first at line 2)",
       false},
  };
  for (const Named& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome out = ImportTexts(c.geometry, c.materials, c.opticals, state);
    EXPECT_THAT(out.out, HasSubstr(c.message)) << out.out;
    EXPECT_THAT(out.out, Not(HasSubstr("No errors found")));
    if (c.same) EXPECT_EQ(base, ModelText()) << out.out;
  }
  // Each keyword of a primitive given twice is named at its second line.
  for (const char* line : {"tx=\"1\"", "material=\"alu\"", "thickness=\"0.002\"",
                           "rot1=x,\"10\"", "active= OUT"}) {
    SCOPED_TRACE(line);
    const std::string keyword = std::string(line).substr(0, std::string(line).find('='));
    const Outcome out =
        ImportTexts(std::string(kGeometry) + line + "\n" + line + "\n", kMaterials, kOpticals, state);
    EXPECT_THAT(out.out, HasSubstr(geo + ":8: Error: primitive \"plate\" gives " + keyword +
                                   " a second time"))
        << out.out;
  }
}

// Points are taken by their numbers, wherever their lines stand; a number
// left out is named.
TEST_P(TssFileRulesTest, PointsByTheirNumbers) {
  State state;
  const std::string quad =
      "quadrilateral q\np1=0,0,0\np2=1,0,0\np3=1,1,0\np4=0,1,0\nthickness=0.001\n"
      "triangle t\np1=0,0,1\np2=1,0,1\np3=0,1,1\nthickness=0.001\n";
  ImportTexts(quad, kMaterials, kOpticals, state);
  const std::string ordered = ModelText();
  const Outcome shuffled = ImportTexts(
      "quadrilateral q\np1=0,0,0\np2=1,0,0\np4=0,1,0\np3=1,1,0\nthickness=0.001\n"
      "triangle t\np2=1,0,1\np1=0,0,1\np3=0,1,1\nthickness=0.001\n",
      kMaterials, kOpticals, state);
  EXPECT_EQ(ordered, ModelText()) << shuffled.out;
  EXPECT_NEAR(HostLength(1, Inches()), Number(state.primitives.at("q"), "Point 3", 0), 1e-9);
  EXPECT_NEAR(HostLength(1, Inches()), Number(state.primitives.at("q"), "Point 3", 1), 1e-9);
  const Outcome gap = ImportTexts(
      "quadrilateral q\np1=0,0,0\np2=1,0,0\np5=0,1,0\np3=1,1,0\nthickness=0.001\n", kMaterials,
      kOpticals, state);
  EXPECT_THAT(gap.out, HasSubstr("Error: primitive \"q\" gives no p4 (its points are p1, p2, p3, "
                                 "p5); its points are taken in the order of their numbers"));
}

// The counts a file gives arrive as given, in any kind; a count the file
// leaves out is raised and named; a fraction is cut and named.
TEST_P(TssFileRulesTest, MeshCountsAsTheFileGivesThem) {
  State state;
  const std::string counts = "nbeta=2\nngamma=4\nthickness=0.001\n";
  const Outcome out = ImportTexts(
      "disc d\nparam=0,1,0,0,360\n" + counts + "sphere s\nparam=1,-1,1,0,360\n" + counts +
          "paraboloid p\nparam=0,1,0,1,0,360\n" + counts + "cylinder c\nparam=1,0,1,0,360\n" +
          counts + "cone k\nparam=0.5,1,1,0,360\n" + counts,
      kMaterials, kOpticals, state);
  for (const char* name : {"d", "s", "p", "c", "k"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(1u, state.primitives.count(name)) << out.out;
    EXPECT_EQ(4, Number(state.primitives.at(name), "N1"));
    EXPECT_EQ(2, Number(state.primitives.at(name), "N2"));
  }
  EXPECT_THAT(out.out, Not(HasSubstr("gives no n")));
  const Outcome raised =
      ImportTexts("cylinder c\nparam=1,0,1,0,360\nnbeta=2.9\nthickness=0.001\n", kMaterials,
                  kOpticals, state);
  EXPECT_EQ(24, Number(state.primitives.at("c"), "N1"));
  EXPECT_EQ(2, Number(state.primitives.at("c"), "N2"));
  EXPECT_THAT(raised.out, HasSubstr("Warning: primitive \"c\" gives no ngamma; it is meshed in 24 "
                                    "divisions there (one per 15 degrees of its sweep)"));
  EXPECT_THAT(raised.out, HasSubstr(":3: Error: primitive \"c\": nbeta=2.9 is not a whole number "
                                    "of divisions; it is read as 2"));
}

// A header after a tab is a header; a value that does not evaluate leaves its
// primitive out, and the closing line counts it; a thickness below 0 is named.
TEST_P(TssFileRulesTest, HeadersValuesAndTheClosingLine) {
  State state;
  const std::string plate = "param=0,0,1,0,0.5\nthickness=0.001\n";
  const Outcome tab = ImportTexts("rectangle a\n" + plate + "\trectangle b\n" + plate +
                                      "rectangle c\n" + plate,
                                  kMaterials, kOpticals, state);
  EXPECT_EQ(1u, state.primitives.count("a")) << tab.out;
  EXPECT_EQ(1u, state.primitives.count("b")) << tab.out;
  EXPECT_EQ(1u, state.primitives.count("c")) << tab.out;
  for (const char* bad : {"tx=\"5D0\"", "thickness="}) {
    SCOPED_TRACE(bad);
    const Outcome out = ImportTexts("rectangle a\n" + plate + "rectangle b\n" + plate + bad +
                                        "\nrectangle c\n" + plate,
                                    kMaterials, kOpticals, state);
    EXPECT_EQ(0u, state.primitives.count("b")) << out.out;
    EXPECT_EQ(2u, state.primitives.size()) << out.out;
    EXPECT_THAT(out.out, HasSubstr("Error: primitive \"b\" is not imported: a value of it does not "
                                   "evaluate"));
    EXPECT_THAT(out.out, HasSubstr("Error: 1 of 3 primitives of " + File("plates.tss") +
                                   " were not imported"));
  }
  const Outcome negative = ImportTexts("rectangle a\nparam=0,0,1,0,0.5\nthickness=-0.001\n",
                                       kMaterials, kOpticals, state);
  EXPECT_THAT(negative.out, HasSubstr(":3: Warning: primitive \"a\": thickness=-0.001 is below 0"));
}

// Without a material or optical file the import says which names it did not
// read, and the file beside the geometry that it was not given.
TEST_P(TssFileRulesTest, NoCompanionFilesIsSaid) {
  const std::string g = Write("plates.tss", kGeometry);
  Write("plates.mat", kMaterials);
  Write("plates.opt", kOpticals);
  const Outcome out = Import("TSS", g, Inches());
  EXPECT_THAT(out.out, HasSubstr("Warning: material \"alu\", named by 1 primitives (the first "
                                 "plate), is not read: no material file was given (" +
                                 File("plates.mat") + " lies beside the geometry file)"));
  EXPECT_THAT(out.out, HasSubstr("Warning: optical property \"paint\", named by "));
  EXPECT_THAT(out.out, HasSubstr("is not read: no optical file was given (" + File("plates.opt") +
                                 " lies beside the geometry file)"));
}

// The export writes specular fractions TSS holds (0 to 1), naming a set whose
// reflectance is used up, and names the material values it has no line for.
TEST_P(TssFileRulesTest, ExportWritesWhatTheFormatHolds) {
  std::string state = ReadFile(kData + "/host/sample.xml");
  // The values of a change of phase and an extinction, which TSS has no
  // line for.
  for (const char* value :
       {"LatentHeat", "PhaseTemp", "PhaseTempRange", "PhaseSpecificHeat", "IrExtinctCoeff"})
    state = With(state,
                 std::string("<property name=\"") + value +
                     "\" kind=\"material-property\" unset=\"1\" value=\"0\"/>",
                 std::string("<property name=\"") + value + "\" kind=\"double\" value=\"2\"/>");
  state = With(state,
               "<property name=\"General Infrared Transmissivity\" kind=\"double\" value=\"0\"/>",
               "<property name=\"General Infrared Transmissivity\" kind=\"double\" "
               "value=\"0.14999999999999999\"/>");
  state = With(state,
               "<property name=\"General Infrared Specular Reflectivity\" kind=\"double\" "
               "value=\"0\"/>",
               "<property name=\"General Infrared Specular Reflectivity\" kind=\"double\" "
               "value=\"0.1\"/>");
  const std::string file = Write("used_up.xml", state);
  const Outcome out = Export(file, "TSS", File("out.tss"), Inches());
  ASSERT_EQ(0, out.status) << out.out << out.err;
  const std::string optical = ReadFile(File("out.opt"));
  const std::size_t at = optical.find("ir_spec = \"");
  ASSERT_NE(std::string::npos, at) << optical;
  const double spec = std::stod(optical.substr(at + 11));
  EXPECT_GE(spec, 0.0);
  EXPECT_LE(spec, 1.0);
  EXPECT_THAT(out.out, HasSubstr("Warning: optical property white_paint: its infrared specular "
                                 "reflectivity 0.1 is no fraction of the reflectance"));
  EXPECT_THAT(out.out, HasSubstr("Warning: material Aluminum_6061: TSS has no place for "
                                 "\"LatentHeat\", \"PhaseTemp\", \"PhaseTempRange\", "
                                 "\"PhaseSpecificHeat\""));
  EXPECT_THAT(out.out, HasSubstr("\"IrExtinctCoeff\""));
}

// Shell and beam elements, which TSS holds only as primitives, are named with
// their collector: a quadratic shell's midside nodes are left out.
TEST_P(TssFileRulesTest, ExportNamesElementsWrittenAsPrimitives) {
  std::string state = ReadFile(kData + "/host/radiation.xml");
  state = With(state, "      <node id=\"4\" xyz=\"0 1000 0\"/>\n",
               "      <node id=\"4\" xyz=\"0 1000 0\"/>\n"
               "      <node id=\"905\" xyz=\"500 0 0\"/>\n"
               "      <node id=\"906\" xyz=\"1000 500 100\"/>\n"
               "      <node id=\"907\" xyz=\"500 1000 0\"/>\n"
               "      <node id=\"908\" xyz=\"0 500 0\"/>\n");
  state = With(state,
               "name=\"Panel quads\" family=\"QUAD4 Thin Shell\" recipe=\"Quad4 Thin Shell\" "
               "type=\"TNS_4\" max-nodes=\"4\"",
               "name=\"Panel quads\" family=\"QUAD8 Thin Shell\" recipe=\"Quad8 Thin Shell\" "
               "type=\"TNS_8\" max-nodes=\"8\"");
  state = With(state, "<element id=\"101\" nodes=\"1 2 3 4\"/>",
               "<element id=\"101\" nodes=\"1 2 3 4 905 906 907 908\"/>");
  const Outcome out = Export(Write("quadratic.xml", state), "TSS", File("out.tss"), Inches());
  ASSERT_EQ(0, out.status) << out.out << out.err;
  EXPECT_THAT(out.out, HasSubstr("Warning: collector Panel quads: its 1 QUAD8 Thin Shell elements "
                                 "are written as quadrilateral primitives through their first "
                                 "four nodes, named Elem_ and the element's id (the first "
                                 "Elem_101); they read back as primitives, not elements\n"));
  EXPECT_THAT(out.out, HasSubstr("Warning: collector Strut beams: its 1 BEAM elements are written "
                                 "as cylinder primitives of radius "));
  EXPECT_THAT(ReadFile(File("out.tss")), HasSubstr("quadrilateral Elem_101\n"));
}

INSTANTIATE_TEST_SUITE_P(Hosts, TssFileRulesTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Inch" : "Millimetre");
                         });

}  // namespace
