/*
 * Checks how ESARAD shells become primitives with their coordinate systems, materials, optical and
 * physical records. Two routes lead there: the fixture's Import parses statements from memory and
 * hands the primitives to Translate, while the importer's own Import reads a file and also covers
 * the log and the result code. Both fill a host model, which the tests then read in the order of
 * the statements. The fixture's model keeps its content between calls, so a test that imports
 * repeatedly has to clear the collections it checks.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "esarad/import/EsaradImporter.h"
#include "import_model/LogCapture.h"
#include "import_model/send/SendModel.h"

namespace BrennVorn {
namespace {

using Ref = PropertyBag::Reference;

const std::string kData = std::string(BRENN_TEST_DATA) + "/esarad/import/";
const double kPi = std::acos(-1.0);

class EsaradImportTest : public ::testing::Test {
 protected:
  // Reads the statements of a model into a model of the test's own and
  // translates its primitives into model_.
  void Import(const std::string& statements) {
    Brenn::EsaradMessages& messages = Brenn::EsaradMessages::Standard();
    Brenn::CSymbolTable table(messages);
    Brenn::CEsaradModel esarad(messages);
    // The statements are wrapped into a complete model, as the reader expects one.
    std::istringstream in("BEGIN_MODEL m\n" + statements + "\nEND_MODEL\n");
    // A failed assertion leaves only this helper, not the test that called it.
    ASSERT_EQ(Brenn::ReadEsaradStream(in, esarad, table, messages), 0);
    // The importer is cleared so that nothing from an earlier call in the same test is reused.
    // model_ is left as it is.
    importer_.Clear();
    importer_.Translate(esarad.GetPrimitives(), model_);
  }

  // The result refers into model_, so it must not be used after the primitives are cleared.
  const PrimitiveRecord& Only() const {
    EXPECT_EQ(model_.primitives.size(), 1u);
    return *model_.primitives.begin();
  }
  // A point that was not written makes the lookup throw, which fails the test.
  static std::vector<double> Point(const PrimitiveRecord& p, int number) {
    return p.Properties().DoubleArrays().at("Point " + std::to_string(number)).values;
  }
  static void ExpectNear3(const std::vector<double>& actual, const std::vector<double>& expected,
                          const std::string& what) {
    // The size is asserted first because three values are indexed below. The tolerance in the loop
    // absorbs the rounding of sines and cosines.
    ASSERT_EQ(actual.size(), 3u) << what;
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(actual[i], expected[i], 1e-12) << what << " [" << i << "]";
  }

  CEsaradImporter importer_;
  HostModel model_;
};

TEST_F(EsaradImportTest, FileGivesPrimitivesWithSharedRecords) {
  LogCapture log;
  // A value other than 0, so that the check below proves that the import sets the unit system
  // itself.
  model_.unitSystem = 4;
  EXPECT_EQ(importer_.Import(kData + "model.esa", model_), 0);
  // The plate has no bulk: it gets no material, and the log says so.
  // What the lists do not give is named with the defaults taken, and so is
  // the plate's mesh count of 4.9.
  const std::string file = kData + "model.esa:";
  EXPECT_EQ(log.Text(), "Reading file " + kData + "model.esa\n\n" + file +
                            "8: Warning, shell Panel: not given, taken by default: opt2 = all "
                            "zero\n" +
                            file +
                            "20: Warning, shell Plate: nodes1 4.9 is not a whole number; the mesh "
                            "count is 4\n" +
                            file +
                            "18: Warning, shell Plate: not given, taken by default: opt1 = all "
                            "zero, opt2 = all zero, thick = 0, side1 = \"ACTIVE\", side2 = "
                            "\"ACTIVE\"\n" +
                            "Nb of primitives read= 2\n\nFinished reading input file\n\n" +
                            "Warning: 1 primitives of " + kData +
                            "model.esa (the first Plate) have no bulk and are imported without "
                            "a material\n");
  EXPECT_EQ(model_.unitSystem, 0);
  ASSERT_EQ(model_.primitives.size(), 2u);

  // The SCS box: dimensions unchanged, placed by its own coordinate system.
  const PrimitiveRecord& panel = *model_.primitives.begin();
  // The collections are ordered, so the first record is the first shell of the file and the last
  // one the second.
  EXPECT_EQ(panel.GetName(), "Panel");
  EXPECT_EQ(panel.GetNeutralName(), "Box Primitive");
  const PropertyBag& box = panel.Properties();
  // "input by" is 1 on this box, which is given by dimensions, and 0 on the plate, which is given
  // by points. Whole maps are compared, so an unexpected extra entry fails as well.
  EXPECT_EQ(box.Ints(), (PropertyBag::Map<int>{{"N1", 2}, {"N2", 3}, {"N3", 1}, {"input by", 1}}));
  EXPECT_EQ(box.Doubles(),
            (PropertyBag::Map<double>{
                {"Max X", 1}, {"Min X", 0}, {"Max Y", 0.5}, {"Min Y", 0}, {"Height", 0.2}}));
  // The first number of a reference selects the record and the second its kind: in this test 0
  // goes with a material, 1 with optical properties and 2 with a coordinate system.
  EXPECT_EQ(box.References().at("CSYS"), (Ref{1, 2}));
  ASSERT_EQ(model_.coordSystems.size(), 1u);
  const CoordSysRecord& csys = *model_.coordSystems.begin();
  ExpectNear3(csys.Origin(), {1.5, 0, 0.25}, "origin");
  // The axes show a quarter turn about z: x points along the model's y, and y along its negative
  // x.
  ExpectNear3(csys.XDir(), {0, 1, 0}, "x");
  ExpectNear3(csys.YDir(), {-1, 0, 0}, "y");
  const PropertyBag& panelSurface = panel.Properties2();
  EXPECT_EQ(panelSurface.References().at("material"), (Ref{1, 0}));
  EXPECT_EQ(panelSurface.References().at("top optical properties"), (Ref{1, 1}));
  EXPECT_EQ(panelSurface.References().at("bottom optical properties"), (Ref{2, 1}));
  EXPECT_EQ(panelSurface.Ints().at("radiation type"), 1);
  // A plain number, not a reference: 1 is the first physical record, with the panel's thickness,
  // and 2 on the plate is ThinShell_2.
  EXPECT_EQ(panelSurface.Ints().at("Shell Property"), 1);

  // The plain rectangle: point4 is stored as Point 3; no coordinate system.
  const PrimitiveRecord& plate = *model_.primitives.rbegin();
  EXPECT_EQ(plate.Properties().Ints(),
            (PropertyBag::Map<int>{{"N1", 4}, {"N2", 1}, {"input by", 0}}));
  ExpectNear3(Point(plate, 3), {0, 2, 0}, "Point 3");
  EXPECT_FALSE(plate.Properties().References().count("CSYS"));
  const PropertyBag& plateSurface = plate.Properties2();
  // Without a bulk the entry is absent altogether; it is not written as a reference to nothing.
  EXPECT_EQ(plateSurface.References().count("material"), 0u);
  // The panel's second side and both sides of the plate were given no optical values and take the
  // all-zero default. They share record 2, which is why four sides need just two optical records.
  EXPECT_EQ(plateSurface.References().at("top optical properties"), (Ref{2, 1}));
  EXPECT_EQ(plateSurface.References().at("bottom optical properties"), (Ref{2, 1}));
  EXPECT_EQ(plateSurface.Ints().at("radiation type"), 0);
  EXPECT_EQ(plateSurface.Ints().at("Shell Property"), 2);

  ASSERT_EQ(model_.materials.size(), 1u);
  const MaterialRecord& alu = *model_.materials.begin();
  EXPECT_EQ(alu.GetName(), "Material_1");
  EXPECT_EQ(alu.Properties().Doubles(),
            (PropertyBag::Map<double>{
                {"MassDensity", 2700}, {"SpecificHeat", 900}, {"ThermalConductivity", 150}}));

  ASSERT_EQ(model_.advancedOpticals.size(), 2u);
  const HostEntity& white = *model_.advancedOpticals.begin();
  EXPECT_EQ(white.GetName(), "Optical_1");
  EXPECT_EQ(white.GetSubtype(), "Advanced Optical Properties");
  EXPECT_EQ(white.Properties().Doubles(),
            (PropertyBag::Map<double>{{"Infrared Emissivity", 0.85},
                                      {"Infrared Diffuse Reflectivity", 0.1},
                                      {"Infrared Transparency", 0},
                                      {"Solar Absorptivity", 0.2},
                                      {"Solar Diffuse Reflectivity", 0},
                                      {"Solar Transparency", 0},
                                      {"Infrared Specular Reflectivity", 0.05},
                                      {"Solar Specular Reflectivity", 0}}));
  EXPECT_TRUE(white.Properties().Bools().at("Define Solar Properties"));

  ASSERT_EQ(model_.physicals.size(), 2u);
  EXPECT_EQ(model_.physicals.begin()->Properties().Doubles().at("element thickness"), 0.001);
  EXPECT_EQ(model_.physicals.rbegin()->GetName(), "ThinShell_2");
}

// Translations run along the model's axes, not the turned axes of the shape. Turning first leaves
// the origin at 0 and the move then puts it at (1, 0, 0). Moving first puts it there too, and the
// turn then swings it to (0, 1, 0). The x direction ends the same in both cases.
TEST_F(EsaradImportTest, StepsActInModelCoordinates) {
  const std::pair<const char*, std::vector<double>> cases[] = {
      {"s = ROTATE(object_name = s, z_ang = 90);\ns = TRANSLATE(object_name = s, x_dist = 1);",
       {1, 0, 0}},
      {"s = TRANSLATE(object_name = s, x_dist = 1);\ns = ROTATE(object_name = s, z_ang = 90);",
       {0, 1, 0}},
  };
  for (const auto& c : cases) {
    // Import adds to model_, so the records of the previous case have to go before the next one is
    // counted.
    model_.coordSystems.clear();
    model_.primitives.clear();
    Import(std::string("SHELL s = SHELL_SCS_RECTANGLE(xmax = 1, ymax = 1);\n") + c.first);
    ASSERT_EQ(model_.coordSystems.size(), 1u) << c.first;
    ExpectNear3(model_.coordSystems.begin()->Origin(), c.second, c.first);
    ExpectNear3(model_.coordSystems.begin()->XDir(), {0, 1, 0}, c.first);
  }
}

TEST_F(EsaradImportTest, ConeForms) {
  Import("SHELL c = SHELL_CONE(point1 = [0,0,0], point2 = [0,0,1], point3 = [1,0,0]);");
  const PropertyBag& plain = Only().Properties();
  // The three points are all that is stored: a cone without cut points gets neither further points
  // nor cut flags.
  EXPECT_EQ(plain.DoubleArrays().size(), 3u);
  EXPECT_TRUE(plain.Bools().empty());
  model_.primitives.clear();

  // A minimum height moves the cone's coordinate system down its axis.
  Import("SHELL c = SHELL_SCS_CONE(hmax = 5, hmin = 2, semi_ang = 30);");
  const PrimitiveRecord& scs = Only();
  // Angles are given in degrees and stored in radians, 30 becoming pi / 6. The angle range was not
  // given and defaults to a full turn.
  EXPECT_NEAR(scs.Properties().Doubles().at("Semi Angle"), kPi / 6, 1e-12);
  EXPECT_NEAR(scs.Properties().Doubles().at("Max Angle"), 2 * kPi, 1e-12);
  EXPECT_EQ(scs.Properties().Doubles().at("Min Height"), 2.0);
  ASSERT_EQ(model_.coordSystems.size(), 1u);
  // The minimum height of 2 puts the origin at z = -2, while the same 2 is still stored as "Min
  // Height". The axis keeps its direction.
  ExpectNear3(model_.coordSystems.begin()->Origin(), {0, 0, -2}, "origin");
  ExpectNear3(model_.coordSystems.begin()->ZDir(), {0, 0, 1}, "z");
}

TEST_F(EsaradImportTest, ShapesWriteTheirGeometry) {
  Import(
      "SHELL a = SHELL_BOX(point1 = [0,0,0], point2 = [1,0,0], point3 = [0,1,0], point4 = "
      "[0,0,1]);\n"
      "a = TRANSLATE(object_name = a, x_dist = 1, y_dist = 2, z_dist = 3);\n"
      "SHELL b = SHELL_SCS_SPHERE(radius = 2);\n"
      "SHELL c = SHELL_SCS_TRIANGLE(beta = 1, gamma_min = 45, gamma_max = 90, height = 2);\n"
      "SHELL d = SHELL_SCS_TRAPEZOID(beta_max = 2, beta_min = 1, gamma_max = 60, height = 3);\n"
      "SHELL e = SHELL_SCS_TRIANGULAR_PRISM(beta = 1, hmax = 2, nodes4 = 3);\n"
      "SHELL f = SHELL_DISC(point1 = [0,0,0], point2 = [0,0,1], point3 = [1,0,0], point5 = "
      "[0.5,0,0]);\n");
  // The shapes are read below through one iterator in the order of the statements, so a shape
  // added in between needs its own step there.
  ASSERT_EQ(model_.primitives.size(), 6u);
  auto it = model_.primitives.begin();
  const PrimitiveRecord& box = *it++;
  // The translation goes into the points themselves: (0, 0, 0) becomes (1, 2, 3) and (0, 0, 1)
  // becomes (1, 2, 4).
  ExpectNear3(Point(box, 1), {1, 2, 3}, "box 1");
  ExpectNear3(Point(box, 4), {1, 2, 4}, "box 4");
  EXPECT_FALSE(box.Properties().References().count("CSYS"));  // a plain form is never placed

  const PropertyBag& sphere = (it++)->Properties();
  // With only a radius given the result is a whole sphere: latitudes from -90 to 90 degrees and
  // longitudes from 0 to 360, in radians.
  EXPECT_NEAR(sphere.Doubles().at("Max Latitude"), kPi / 2, 1e-12);
  EXPECT_NEAR(sphere.Doubles().at("Min Latitude"), -kPi / 2, 1e-12);
  EXPECT_NEAR(sphere.Doubles().at("Max Longitude"), 2 * kPi, 1e-12);
  EXPECT_EQ(sphere.Doubles().at("Min Longitude"), 0.0);
  EXPECT_EQ(sphere.Doubles().at("Radius"), 2.0);

  const PrimitiveRecord& triangle = *it++;
  EXPECT_FALSE(triangle.Properties().Ints().count("input by"));
  // The dimensions are turned into three corners at height 2. The first lies on the axis; the
  // others have y = beta = 1 and x = beta / tan(gamma), which is 1 for 45 degrees and 0 for 90.
  ExpectNear3(Point(triangle, 1), {0, 0, 2}, "triangle 1");
  ExpectNear3(Point(triangle, 2), {1, 1, 2}, "triangle 2");
  ExpectNear3(Point(triangle, 3), {0, 1, 2}, "triangle 3");

  const PropertyBag& trapezoid = (it++)->Properties();
  // beta_max becomes "Max Y" and gamma_max becomes "Max Angle", 60 degrees being pi / 3. The
  // minimum angle was not given and is 0.
  EXPECT_EQ(trapezoid.Doubles().at("Max Y"), 2.0);
  EXPECT_NEAR(trapezoid.Doubles().at("Max Angle"), kPi / 3, 1e-12);
  EXPECT_EQ(trapezoid.Doubles().at("Min Angle"), 0.0);
  EXPECT_EQ(trapezoid.Doubles().at("Height"), 3.0);

  const PropertyBag& prism = (it++)->Properties();
  // Only nodes4 was given, so the other three mesh counts take the default of 1.
  EXPECT_EQ(prism.Ints(),
            (PropertyBag::Map<int>{{"N1", 1}, {"N2", 1}, {"N3", 1}, {"N4", 3}, {"input by", 1}}));
  EXPECT_EQ(prism.Doubles().at("Y"), 1.0);
  EXPECT_EQ(prism.Doubles().at("Max Height"), 2.0);

  const PropertyBag& disc = it->Properties();
  // Giving point5 is what switches this cut on. No point4 was given, so neither that point nor
  // another flag is written.
  EXPECT_EQ(disc.Bools(), (PropertyBag::Map<bool>{{"enable r cut", true}}));
  ExpectNear3(disc.DoubleArrays().at("Point 5").values, {0.5, 0, 0}, "disc 5");
  EXPECT_FALSE(disc.DoubleArrays().count("Point 4"));
}

TEST_F(EsaradImportTest, DegenerateGeometryIsSkipped) {
  LogCapture log;
  // gamma_max defaults to 0: the third corner would lie at infinity.
  Import("SHELL t = SHELL_SCS_TRIANGLE(beta = 1, gamma_min = 45, height = 2);");
  // The statements come from memory, so the warning names the shell without a file or line. It is
  // logged before the geometry is refused, and its list includes the gamma_max = 0 that causes the
  // refusal.
  EXPECT_EQ(log.Text(),
            "Warning, shell t: not given, taken by default: gamma_max = 0, nodes1 = 1, nodes2 = 1, "
            "opt1 = all zero, opt2 = all zero, thick = 0, side1 = \"ACTIVE\", side2 = "
            "\"ACTIVE\"\n"
            "Error: Primitive t does not have a valid geometry\n");
  EXPECT_TRUE(model_.primitives.empty());
  EXPECT_TRUE(model_.materials.empty());
}

TEST_F(EsaradImportTest, SidesGiveTheRadiationType) {
  // Together with the plate of the first test, active on both sides and stored as 0, these cover
  // all four combinations: 1 if just side1 is active, 2 if just side2 is, and 3 if neither is.
  const std::pair<const char*, int> cases[] = {
      {"side1 = \"INACTIVE\", side2 = \"ACTIVE\"", 2},
      {"side1 = \"INACTIVE\", side2 = \"INACTIVE\"", 3},
      {"side1 = \"ACTIVE\", side2 = \"INACTIVE\"", 1},
  };
  for (const auto& c : cases) {
    model_.primitives.clear();
    Import(std::string("SHELL s = SHELL_SCS_RECTANGLE(xmax = 1, ymax = 1, ") + c.first + ");");
    EXPECT_EQ(Only().Properties2().Ints().at("radiation type"), c.second) << c.first;
  }
}

// Malformed files read through Import: the good primitives stay, every problem
// reaches the log naming the file and the line, and an import that lost
// anything says so and ends partial.
TEST_F(EsaradImportTest, ProblemsNameFileAndLineAndLossesMakeTheImportPartial) {
  const std::string path = ::testing::TempDir() + std::to_string(getpid()) + "_bad.esa";
  const std::string good =
      "SHELL Good;\nGood = SHELL_SCS_BOX(xmax = 1, xmin = 0, ymax = 1, ymin = 0, height = 1);\n";
  struct Case {
    std::string body;
    int result;
    std::vector<std::string> logParts;  // a part starting with ":" follows the path
  };
  const Case cases[] = {
      {good, 0, {"Nb of primitives read= 1\n"}},
      {good + "SHELL Two;\nTwo = SHELL_SCS_BOX(xmax = 1, opt1 = Nosuch);\n",
       kImportPartial,
       {":5: Error, entry Nosuch not found"}},
      {good + "Three = SHELL_SCS_BOX(xmax = 1 xmin = 0);\n",
       kImportPartial,
       {":4: Error: syntax error at \"xmin\""}},
  };
  for (const Case& c : cases) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before Import reads it.
    std::ofstream(path) << "BEGIN_MODEL m\n" << c.body << "END_MODEL\n";
    // The model and the log are new for each case, while importer_ is used again.
    HostModel model;
    LogCapture log;
    EXPECT_EQ(importer_.Import(path, model), c.result) << c.body;
    const std::string text = log.Text();
    for (const std::string& part : c.logParts) {
      const std::string expected = part[0] == ':' ? path + part : part;
      EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
    // The good shell has to survive in the partial cases as well: a bad statement costs its own
    // shell, not the model.
    EXPECT_FALSE(model.primitives.empty()) << text;
  }
  std::remove(path.c_str());
}

}  // namespace
}  // namespace BrennVorn
