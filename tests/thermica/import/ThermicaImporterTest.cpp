/*
 * Feeds Thermica geometry, from files or from text in the tests, through the reader and the
 * importer, then checks the records in the host model and the lines in the log. Tests on text go
 * through the fixture's Import, which resets the importer but keeps what model_ already holds, so
 * a test that imports in a loop clears the list it is about to count. Tests on files call the
 * importer itself and also check its result code. The model the reader fills is process-wide and
 * is cleared in TearDown, while importer_ and model_ are new for each test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "ThermicaImportFixture.h"
#include "import_model/send/SendModel.h"

namespace BrennVorn {
namespace {

const std::string kData = std::string(BRENN_TEST_DATA) + "/thermica/import/";

using Ref = PropertyBag::Reference;

TEST_F(ThermicaImportTest, FileGivesPrimitivesMaterialsOpticsAndShells) {
  // Declared outside the block so that the text outlives the capture, which ends before the checks
  // begin.
  std::string log;
  {
    LogCapture capture;
    EXPECT_EQ(importer_.Import(kData + "model.thm", model_), 0);
    log = capture.Text();
  }
  EXPECT_NE(log.find("Number of primitives read= 3\n"), std::string::npos);
  EXPECT_NE(log.find("Warning, unable to find material STEEL\n"), std::string::npos);
  EXPECT_NE(log.find("Warning, can't find material STEEL\n"), std::string::npos);
  // The file's lengths are millimetres.
  EXPECT_EQ(model_.unitSystem, 4);

  // Refers into the process-wide Thermica model, which stays filled after the import until
  // TearDown clears it. The expected values below are derived from what the reader stored there.
  const Brenn::ThermicaMaterial& alu = Brenn::CThermicaModel::Instance().GetMaterials().at(0);
  ASSERT_EQ(model_.materials.size(), 1u);
  const MaterialRecord& material = *model_.materials.begin();
  EXPECT_EQ(material.GetName(), "ALU");
  EXPECT_EQ(material.GetType(), MaterialRecord::kIsotropic);
  // The materials file's SI values in the model's millimetre system.
  const PropertyBag::Map<double>& values = material.Properties().Doubles();
  // Mass stays in kilograms and only the length changes. A cubic metre is 1e9 cubic millimetres,
  // so 2700 becomes 2.7e-6. Specific heat holds length squared, hence 1e6, and conductivity holds
  // length once, hence 1e3.
  EXPECT_DOUBLE_EQ(values.at("MassDensity"), alu.d[8] * 1e-9);
  EXPECT_DOUBLE_EQ(values.at("SpecificHeat"), alu.d[7] * 1e6);
  EXPECT_DOUBLE_EQ(values.at("ThermalConductivity"), alu.d[6] * 1e3);
  // Pins the density to a known number. The checks above compare two values from the same import
  // and would also pass if both were zero.
  EXPECT_EQ(alu.d[8], 2700.0);
  ASSERT_EQ(model_.opticals.size(), 1u);
  const HostEntity& surface = *model_.opticals.begin();
  EXPECT_EQ(surface.GetName(), "ALU");
  EXPECT_EQ(surface.GetNeutralName(), "Optical Properties");
  EXPECT_EQ(surface.Properties().Ints().at("Surface Properties"), 1);
  EXPECT_TRUE(surface.Properties().Bools().at("General Define Solar Properties"));
  // Absorptivity and transmissivity are ratios without a unit, so they must arrive unscaled and
  // can be compared exactly.
  EXPECT_EQ(surface.Properties().Doubles().at("General Solar Absorptivity"), alu.d[0]);
  EXPECT_EQ(surface.Properties().Doubles().at("General Solar Transmissivity"), alu.d[5]);

  // One pair of optics serves both shells with the same values.
  ASSERT_EQ(model_.advancedOpticals.size(), 2u);
  // With the size of two asserted above, the first and the last record are the whole set.
  const HostEntity& top = *model_.advancedOpticals.begin();
  const HostEntity& bottom = *model_.advancedOpticals.rbegin();
  // Numbered after the material's plain optical property, a modeling
  // object too.
  EXPECT_EQ(top.GetName(), "Optical_2");
  EXPECT_EQ(bottom.GetName(), "Optical_3");
  EXPECT_EQ(top.GetSubtype(), "Advanced Optical Properties");
  EXPECT_DOUBLE_EQ(top.Properties().Doubles().at("Solar Absorptivity"), 0.3);
  EXPECT_DOUBLE_EQ(bottom.Properties().Doubles().at("Solar Absorptivity"), 0.4);
  EXPECT_DOUBLE_EQ(bottom.Properties().Doubles().at("Infrared Emissivity"), 0.85);

  ASSERT_EQ(model_.primitives.size(), 3u);
  const PrimitiveRecord& panel = Primitive(1);
  EXPECT_EQ(panel.GetNeutralName(), "Rectangle Primitive");
  // Translated by 10 along x, then turned by 90 degrees about z.
  ExpectPoint(Point(panel, 2), {10, 100, 0}, "panel P2");
  EXPECT_EQ(panel.Properties().Ints().at("N1"), 4);
  EXPECT_EQ(panel.Properties().Ints().at("N2"), 2);
  const PropertyBag& panelSurface = panel.Properties2();
  // The second number of a reference goes with the kind of record it names: 0 here for the
  // material, 1 below for the optical records.
  EXPECT_EQ(panelSurface.References().at("material"), (Ref{material.GetId(), 0}));
  EXPECT_EQ(panelSurface.Ints().at("radiation type"), 1);
  EXPECT_EQ(panelSurface.References().at("top optical properties"), (Ref{2, 1}));
  EXPECT_EQ(panelSurface.References().at("bottom optical properties"), (Ref{3, 1}));
  EXPECT_EQ(panelSurface.Ints().at("Shell Property"), 1);

  // The plate has no material reference and radiation type 0, yet it keeps its optics and points
  // to the same shell as the panel. That is why a single physical record is expected further down.
  const PropertyBag& plate = Primitive(2).Properties2();
  EXPECT_FALSE(Has(plate, "material"));
  EXPECT_EQ(plate.Ints().at("radiation type"), 0);
  EXPECT_EQ(plate.References().at("top optical properties"), (Ref{2, 1}));
  EXPECT_EQ(plate.Ints().at("Shell Property"), 1);

  // Without thermal data: no references at all.
  EXPECT_TRUE(Primitive(3).Properties2() == PropertyBag());
  ASSERT_EQ(model_.physicals.size(), 1u);
  EXPECT_EQ(model_.physicals.begin()->GetName(), "ThinShell_1");
  EXPECT_EQ(model_.physicals.begin()->Properties().Doubles().at("element thickness"), 2.0);
}

TEST_F(ThermicaImportTest, IdsFollowTheModelsPrimitivesWithoutGaps) {
  // New ids start after the highest one present, 7, and do not fill the gap between 3 and 7.
  // Objects that yield no primitive use up no id, so Good becomes 8 and Also becomes 9.
  for (int id : {3, 7}) model_.primitives.insert(PrimitiveRecord(id, "old"));
  const std::string log = Import(
      "<1> Bad $TSHAPE RECTANGLE / r P1=(0,0,0) P2=(1,0,0)\n"
      "<2> Empty\n"
      "<3> Good $TSHAPE RECTANGLE / r P1=(0,0,0) P2=(1,0,0) P3=(0,1,0)\n"
      "<4> Prism $TSHAPE PRISM / p P1=(0,0,0)\n"
      "<5> Also $TSHAPE TRIANGLE / t P1=(0,0,0) P2=(1,0,0) P3=(0,1,0)\n");
  // Comparing the whole log also shows that Empty is skipped without a word, and that a refused
  // primitive gets its error but not the warnings about missing NODE, SIDE or $THERMAL. The names
  // in it join object name, id, shape and the name after the slash.
  EXPECT_EQ(log,
            "Error: Primitive Bad-1-RECT-r does not have a valid geometry\n"
            "Warning: Primitive Good-3-RECT-r gives no NODE (it is meshed as one element each way), no "
            "SIDE (both its sides are taken as active, as SIDE=BOTH)\n"
            "Warning: Primitive Good-3-RECT-r gives no $THERMAL: it is imported without optical "
            "properties and without a thickness\n"
            "Error: Primitive Prism-4-PRISM-p does not have a valid geometry\n"
            "Warning: Primitive Also-5-TRI-t gives no NODE (it is meshed as one element each way), no "
            "SIDE (both its sides are taken as active, as SIDE=BOTH)\n"
            "Warning: Primitive Also-5-TRI-t gives no $THERMAL: it is imported without optical "
            "properties and without a thickness\n");
  // The two old primitives plus Good and Also.
  ASSERT_EQ(model_.primitives.size(), 4u);
  EXPECT_EQ(Primitive(8).GetName(), "Good-3-RECT-r");
  EXPECT_EQ(Primitive(9).GetType(), 10);
}

// A prism stands on the triangular facet its base names and rises DZ along
// the facet's normal; a base that names no such facet, or a facet of no
// area, gives no geometry.
TEST_F(ThermicaImportTest, PrismsStandOnTheFacetTheirBaseNames) {
  struct Case {
    const char* name;
    std::string shape;
    // The first three points are the facet's corners in the order read, and the fourth is the
    // first corner moved by DZ along the unit normal. For "upright" the edges (2,0,0) and (0,1,0)
    // have the cross product (0,0,2); scaled to length one and multiplied by 3, it puts the fourth
    // point at (0,0,3).
    std::vector<std::vector<double>> points;  // empty: refused
  };
  const Case cases[] = {
      {"upright",
       "FACET/F1 (0,0,0) (2,0,0) (0,1,0)\n PRISM BASE= F1 DZ= 3",
       {{0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, 0, 3}}},
      // Wound the other way, the base faces down, and so does the prism.
      {"downward",
       "FACET/F1 (0,0,0) (0,1,0) (2,0,0)\n PRISM BASE= F1 DZ= 3",
       {{0, 0, 0}, {0, 1, 0}, {2, 0, 0}, {0, 0, -3}}},
      // The facet named, not the last one read.
      {"named",
       "FACET/A (0,0,5) (1,0,5) (0,1,5) FACET/B (9,9,9) (9,8,9) (8,9,9)\n"
       " PRISM BASE= A DZ= 1",
       {{0, 0, 5}, {1, 0, 5}, {0, 1, 5}, {0, 0, 6}}},
      {"unknown base", "FACET/F1 (0,0,0) (2,0,0) (0,1,0)\n PRISM BASE= F2 DZ= 3", {}},
      {"four corners", "FACET/F1 (0,0,0) (2,0,0) (2,1,0) (0,1,0)\n PRISM BASE= F1 DZ= 3", {}},
      {"flat base", "FACET/F1 (0,0,0) (1,0,0) (2,0,0)\n PRISM BASE= F1 DZ= 3", {}},
      {"no height", "FACET/F1 (0,0,0) (2,0,0) (0,1,0)\n PRISM BASE= F1", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Import adds to model_, so a prism left from the case before would break both the check for
    // none and the check for exactly one.
    model_.primitives.clear();
    const std::string log = Import("<7> Wedge\n $TSHAPE\n " + c.shape + "\n");
    if (c.points.empty()) {
      EXPECT_TRUE(model_.primitives.empty());
      EXPECT_NE(log.find("does not have a valid geometry"), std::string::npos) << log;
      continue;
    }
    // The name ends in None because the PRISM has no name after a slash.
    EXPECT_EQ(log,
              "Warning: Primitive Wedge-7-PRISM-None gives no NODE (it is meshed as one element each way), no "
              "SIDE (both its sides are taken as active, as SIDE=BOTH)\n"
              "Warning: Primitive Wedge-7-PRISM-None gives no $THERMAL: it is imported without "
              "optical properties and without a thickness\n");
    const PrimitiveRecord& prism = Only();
    EXPECT_EQ(prism.GetType(), 11);
    EXPECT_EQ(prism.Properties().Ints().at("input by"), 0);
    // The list counts from 0, the stored points from "Point 1".
    for (std::size_t k = 0; k < c.points.size(); ++k)
      ExpectPoint(Point(prism, static_cast<int>(k) + 1), c.points[k],
                  "point " + std::to_string(k + 1));
  }
}

TEST_F(ThermicaImportTest, OpticsAreSharedByValue) {
  // A makes records 1 and 2, B makes none, and C makes 3 and 4 because its values are new.
  Import(
      "<1> A $TSHAPE RECTANGLE P1=(0,0,0) P2=(1,0,0) P3=(0,1,0) $THERMAL ALPHA=(0.5,0.5) "
      "EPSILON=(0.5,0.5)\n"
      "<2> B $TSHAPE RECTANGLE P1=(0,0,0) P2=(1,0,0) P3=(0,1,0) $THERMAL ALPHA=(0.5,0.5) "
      "EPSILON=(0.5,0.5)\n"
      "<3> C $TSHAPE RECTANGLE P1=(0,0,0) P2=(1,0,0) P3=(0,1,0) $THERMAL ALPHA=(0.2,0.4) "
      "TAUA=0.1 SPECA=(0.5,0)\n");
  // The first object with equal sides still makes two records.
  EXPECT_EQ(Primitive(1).Properties2().References().at("bottom optical properties").id, 2);
  // Both sides of B match record 1, the first with these values, so record 2 serves only the
  // bottom of A.
  EXPECT_EQ(Primitive(2).Properties2().References().at("top optical properties").id, 1);
  EXPECT_EQ(Primitive(2).Properties2().References().at("bottom optical properties").id, 1);
  ASSERT_EQ(model_.advancedOpticals.size(), 4u);
  // The third record in order is the top of C and the last one its bottom.
  const PropertyBag& top = std::next(model_.advancedOpticals.begin(), 2)->Properties();
  const PropertyBag& bottom = model_.advancedOpticals.rbegin()->Properties();
  EXPECT_DOUBLE_EQ(top.Doubles().at("Solar Absorptivity"), 0.2);
  EXPECT_DOUBLE_EQ(bottom.Doubles().at("Solar Absorptivity"), 0.4);
  // C gives no EPSILON, and the emissivity is then 1.
  EXPECT_DOUBLE_EQ(top.Doubles().at("Infrared Emissivity"), 1.0);
  EXPECT_DOUBLE_EQ(top.Doubles().at("Solar Transparency"), 0.1);
  // SPECA is a share of what is neither absorbed nor transmitted: (1 - 0.2 - 0.1) * 0.5 = 0.35.
  EXPECT_DOUBLE_EQ(top.Doubles().at("Solar Specular Reflectivity"), 0.35);
  // Infrared values that C does not give are left out of the record, not written as zero.
  EXPECT_FALSE(Has(top, "Infrared Transparency"));
  EXPECT_FALSE(Has(top, "Infrared Specular Reflectivity"));
}

TEST_F(ThermicaImportTest, UnitsSetTheSystemAndTheDefaultThickness) {
  const struct {
    const char* units;
    int system;
    double thickness;
  } cases[] = {{"meter", 0, 0.001}, {"cm", 5, 0.1}, {"mm", 4, 1.0}};
  for (const auto& c : cases) {
    // model_ outlives each pass, so the shell of the previous unit has to go before exactly one is
    // expected.
    model_.physicals.clear();
    Import("<1> A $TSHAPE RECTANGLE P1=(0,0,0) P2=(1,0,0) P3=(0,1,0) $THERMAL ALPHA=0.5\n",
           c.units);
    EXPECT_EQ(model_.unitSystem, c.system) << c.units;
    ASSERT_EQ(model_.physicals.size(), 1u);
    EXPECT_EQ(model_.physicals.begin()->Properties().Doubles().at("element thickness"), c.thickness)
        << c.units;
  }
}

TEST_F(ThermicaImportTest, NestedObjectsArePlacedByTheirParents) {
  Import(
      "<1> Frame $AXIS TRAX=10 ROTZ=90\n"
      "<1,1> Part $AXIS TRAX=1 TRAX=2 $TSHAPE RECTANGLE P1=(0,0,0) P2=(1,0,0) P3=(0,1,0)\n");
  // The last translation of an axis wins; it runs along the turned x axis.
  const PrimitiveRecord& part = Only();
  // TRAX=2 replaces TRAX=1 and is not added to it, so P1 is (2,0,0) in the frame. The quarter turn
  // makes that (0,2,0) and the frame's own shift gives (10,2,0). P2 goes the same way from
  // (3,0,0). The frame has no shape and so gives no primitive of its own.
  ExpectPoint(Point(part, 1), {10, 2, 0}, "P1");
  ExpectPoint(Point(part, 2), {10, 3, 0}, "P2");
}

// Malformed files read through Import: the good primitives stay, every problem
// reaches the log naming the file and the line, an import that lost anything
// ends partial (failed when nothing is left), and a failed $COPY is no
// successful read. An object read twice keeps its first reading, warned of at
// the second one's header and counted.
TEST_F(ThermicaImportTest, ProblemsNameFileAndLineAndLossesMakeTheImportPartial) {
  Brenn::SetThermicaMessages(nullptr);  // to the log, as in use
  // The process id keeps test processes that run side by side from writing to the same file.
  const std::string path = ::testing::TempDir() + std::to_string(getpid()) + "_bad.thm";
  const std::string good = "<1> Good $TSHAPE RECTANGLE / r P1=(0,0,0) P2=(1,0,0) P3=(0,1,0)\n";
  struct Case {
    std::string body;
    // 0 when everything came through, kImportPartial when something was lost but a primitive
    // remains, 1 when none is left.
    int result;
    std::size_t primitives;
    std::vector<std::string> logParts;  // a part starting with ":" follows the path
  };
  const Case cases[] = {
      {good, 0, 1, {"Model read successfuly", "Number of primitives read= 1\n"}},
      {good + "<2> Late $COPY OBJECT = <5>\n",
       kImportPartial,
       1,
       {":5: Unable to copy, object 5- not found\n", "Model read unsuccessfuly (1) warnings"}},
      {good + "<2> Bad $TSHAPE RECTANGLE / r P1=(0,0,0) P2=(1,0,0)\n",
       kImportPartial,
       1,
       {":5: Error: Primitive Bad-2-RECT-r does not have a valid geometry\n",
        "Number of primitives read= 1\n", "Error: 1 primitives of " + path}},
      // A placement by reference axes is not read: its object is left out.
      {good + "<2> Odd $TSHAPE RECTANGLE / r P1=(0,0,0) P2=(1,0,0) P3=(0,1,0) $AXIS ORIGIN=Q\n",
       kImportPartial,
       1,
       {":5: error: points \"Q\" not found\n", "Model read unsuccessfuly (2) warnings",
        ":5: Error: Primitive Odd-2-RECT-r is not imported: it is placed by reference axes "
        "(ORIGIN), which the import does not read\n"}},
      {good + "<2> Broken $TSHAPE ((\n", kImportPartial, 1, {":5: Error: syntax error at \"(\""}},
      {good + "<1> Again\n$TSHAPE DISC DIAM=3\n",
       kImportPartial,
       1,
       {":5: Warning, object 1- read twice, the second one is dropped\n",
        "Number of primitives read= 1\n",
        "Error: 1 objects of " + path +
            " were not imported: an object of the same id was read before each\n"}},
      // Nothing read is no import.
      {"<2> Bad $TSHAPE RECTANGLE / r P1=(0,0,0) P2=(1,0,0)\n", 1, 0,
       {"Error: 1 primitives of " + path}},
  };
  for (const Case& c : cases) {
    // The stream is a temporary that is destroyed at the end of this statement, so the file is
    // flushed and closed before Import opens it.
    std::ofstream(path) << "$DATA\nUNITS = meter\nSPACE = 1\n" << c.body << "$END\n";
    // A fresh model for each case instead of model_, so that the count below covers this import
    // alone.
    HostModel model;
    LogCapture log;
    EXPECT_EQ(importer_.Import(path, model), c.result) << c.body;
    const std::string text = log.Text();
    for (const std::string& part : c.logParts) {
      // The path is known only at run time, so the cases hold just the part from the line number
      // on.
      const std::string expected = part[0] == ':' ? path + part : part;
      EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
    EXPECT_EQ(model.primitives.size(), c.primitives) << text;
  }
  // The loop uses only EXPECT checks, which carry on after a failure, so a failed case does not
  // leave the file behind.
  std::remove(path.c_str());
}

}  // namespace
}  // namespace BrennVorn
