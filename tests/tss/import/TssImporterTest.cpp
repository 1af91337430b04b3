#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "TssImportFixture.h"
#include "import_model/send/SendModel.h"

namespace BrennVorn {
namespace {

const std::string kData = std::string(BRENN_TEST_DATA) + "/tss/import/";

const MaterialRecord& Material(const HostModel& model, const std::string& name) {
  for (const MaterialRecord& m : model.materials)
    if (m.GetName() == name) return m;
  throw std::out_of_range("no material " + name);
}

const HostEntity& Optical(const HostModel& model, const std::string& name) {
  for (const HostEntity& e : model.advancedOpticals)
    if (e.GetName() == name) return e;
  throw std::out_of_range("no optical " + name);
}

TEST(TssImporterTest, FilesGiveMaterialsOpticalsShellsAndReferences) {
  HostModel model;
  LogCapture log;
  tssImporter importer;
  // The plate names a material and an optical property that the files do
  // not hold: it arrives without them, each name is reported, and the import
  // is partial.
  EXPECT_EQ(importer.Import((kData + "model.tss").c_str(), (kData + "model.mat").c_str(),
                            (kData + "model.opt").c_str(), model),
            kImportPartial);
  const std::string text = log.Text();
  EXPECT_NE(text.find("Number of primitives read: 3\n"), std::string::npos);
  EXPECT_NE(text.find("model.tss:11: Error: material \"missing\", named by 1 primitives (the "
                      "first plate), is not in the material file; they have no material\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("model.tss:11: Error: optical property \"nosuch\", named by 1 primitives"),
            std::string::npos)
      << text;
  EXPECT_EQ(model.unitSystem, 0);

  // Materials: the file's, each with its own id; the reader's default one,
  // which no primitive names, is not imported.
  ASSERT_EQ(model.materials.size(), 3u);
  const MaterialRecord& alu = Material(model, "Alu");
  EXPECT_EQ(alu.GetType(), MaterialRecord::kIsotropic);
  EXPECT_NEAR(Double(alu.Properties(), "MassDensity"), 2700.0, 1e-9);
  EXPECT_NEAR(Double(alu.Properties(), "ThermalConductivity"), 200.0, 1e-12);
  const MaterialRecord& ortho = Material(model, "ortho");
  EXPECT_EQ(ortho.GetType(), MaterialRecord::kOrthotropic);
  // The host's names of an orthotropic material, those of an isotropic one
  // and the two further conductivities.
  EXPECT_NEAR(Double(ortho.Properties(), "SpecificHeat"), 900.0, 1e-9);
  // Without a text of their own the conductivities are SI: the kj of the
  // specific heat is not borrowed.
  EXPECT_NEAR(Double(ortho.Properties(), "ThermalConductivity"), 5.0, 1e-12);
  EXPECT_NEAR(Double(ortho.Properties(), "ThermalConductivity2"), 4.0, 1e-12);
  EXPECT_NEAR(Double(ortho.Properties(), "ThermalConductivity3"), 5.0, 1e-12);
  for (const char* other : {"Specific Heat", "Mass Density", "Thermal Conductivity1"})
    EXPECT_FALSE(Has(ortho.Properties(), other)) << other;
  const MaterialRecord& same = Material(model, "same");
  EXPECT_EQ(same.GetType(), MaterialRecord::kIsotropic);
  EXPECT_DOUBLE_EQ(Double(same.Properties(), "ThermalConductivity"), 5.0);

  // Optical properties.
  ASSERT_EQ(model.advancedOpticals.size(), 2u);
  const HostEntity& white = Optical(model, "White");
  EXPECT_EQ(white.GetNeutralName(), "Advanced Optical Properties");
  EXPECT_EQ(white.GetSubtype(), "Advanced Optical Properties");
  EXPECT_DOUBLE_EQ(Double(white.Properties(), "Infrared Emissivity"), 0.8);
  EXPECT_NEAR(Double(white.Properties(), "Infrared Specular Reflectivity"), 0.05, 1e-12);
  EXPECT_DOUBLE_EQ(Double(white.Properties(), "Infrared Transparency"), 0.1);
  EXPECT_FALSE(Has(white.Properties(), "Define Solar Properties"));
  const HostEntity& black = Optical(model, "black");
  EXPECT_TRUE(black.Properties().Bools().at("Define Solar Properties"));
  EXPECT_DOUBLE_EQ(Double(black.Properties(), "Solar Absorptivity"), 0.3);
  EXPECT_DOUBLE_EQ(Double(black.Properties(), "Index of Refraction"), 1.5);
  EXPECT_FALSE(Has(black.Properties(), "Solar Specular Reflectivity"));

  ASSERT_EQ(model.primitives.size(), 3u);
  // The box: material names are compared without case.
  const PrimitiveRecord& lid = Primitive(model, 1);
  EXPECT_EQ(lid.GetName(), "lid");
  EXPECT_EQ(lid.GetNeutralName(), "Box Primitive");
  const PropertyBag& lidSurface = lid.Properties2();
  EXPECT_EQ(Ref(lidSurface, "material"), (PropertyBag::Reference{alu.GetId(), 0}));
  EXPECT_EQ(Ref(lidSurface, "top optical properties"), (PropertyBag::Reference{white.GetId(), 1}));
  EXPECT_EQ(Ref(lidSurface, "bottom optical properties"),
            (PropertyBag::Reference{black.GetId(), 1}));
  EXPECT_EQ(Int(lidSurface, "radiation type"), 1);
  EXPECT_EQ(Int(lidSurface, "Shell Property"), 1);
  EXPECT_EQ(Ref(lid.Properties(), "CSYS"), (PropertyBag::Reference{1, 2}));

  // The rectangle: an unknown material gives no reference, an unknown optical
  // name the id 0; the same thickness shares the thin shell.
  const PropertyBag& plate = Primitive(model, 2).Properties2();
  EXPECT_FALSE(Has(plate, "material"));
  EXPECT_EQ(Ref(plate, "top optical properties"), (PropertyBag::Reference{white.GetId(), 1}));
  EXPECT_EQ(Ref(plate, "bottom optical properties"), (PropertyBag::Reference{0, 1}));
  EXPECT_EQ(Int(plate, "radiation type"), 3);
  EXPECT_EQ(Int(plate, "Shell Property"), 1);
  EXPECT_FALSE(Has(Primitive(model, 2).Properties(), "CSYS"));

  // The solid: material and optical reference, no thin shell, no placement.
  const PrimitiveRecord& block = Primitive(model, 3);
  EXPECT_EQ(block.GetType(), 15);
  const PropertyBag& blockSurface = block.Properties2();
  EXPECT_EQ(Ref(blockSurface, "material"), (PropertyBag::Reference{alu.GetId(), 0}));
  EXPECT_TRUE(blockSurface.Bools().at("radiation"));
  EXPECT_EQ(Ref(blockSurface, "optical properties"), (PropertyBag::Reference{white.GetId(), 1}));
  EXPECT_FALSE(Has(blockSurface, "Shell Property"));
  EXPECT_FALSE(Has(block.Properties(), "Origin"));

  ASSERT_EQ(model.physicals.size(), 1u);
  const PhysicalRecord& shell = *model.physicals.begin();
  EXPECT_EQ(shell.GetName(), "ThinShell_1");
  EXPECT_EQ(shell.GetKind(), 3);
  EXPECT_DOUBLE_EQ(Double(shell.Properties(), "element thickness"), 0.002);
  ASSERT_EQ(model.coordSystems.size(), 1u);
}

TEST(TssImporterTest, MissingFilesLeaveTheOthersTransferred) {
  {
    // No material file: not even the default material, and no references.
    HostModel model;
    LogCapture log;
    tssImporter().Import((kData + "model.tss").c_str(), "", (kData + "model.opt").c_str(), model);
    EXPECT_TRUE(model.materials.empty());
    EXPECT_EQ(model.primitives.size(), 3u);
    for (const PrimitiveRecord& p : model.primitives)
      EXPECT_FALSE(Has(p.Properties2(), "material"));
  }
  {
    HostModel model;
    LogCapture log;
    tssImporter().Import((kData + "absent.tss").c_str(), (kData + "model.mat").c_str(), "", model);
    EXPECT_TRUE(model.primitives.empty());
    EXPECT_EQ(model.materials.size(), 3u);
    EXPECT_NE(log.Text().find("Number of primitives read: 0\n"), std::string::npos);
  }
}

// Malformed geometry files: the import keeps the good primitives, reports every
// problem in the log with the file and the record's line, says how many
// primitives it dropped and does not report success.
TEST(TssImporterTest, ProblemsNameFileAndLineAndDroppedPrimitivesFailTheImport) {
  const std::string path = ::testing::TempDir() + std::to_string(getpid()) + "_bad.tss";
  struct Case {
    const char* geometry;
    int result;
    std::vector<std::string> logParts;
  };
  const Case cases[] = {
      {"box good\nparam=6,1,2,3\n", 0, {}},
      {"box good\nparam=6,1,2,3\n\ncone c\nparam=-1,2,1,0,360\n",
       kImportPartial,
       {":4: Error, primitive c: r_min < 0.\n", "Error: 1 of 2 primitives of " + path}},
      {"# comment\nwedge w\np1=1,2\nbox good\nparam=6,1,2,3\n",
       kImportPartial,
       {":2: Warning: primitive w is currently not supported\n",
        "Error: 1 of 2 primitives of " + path}},
      {"box good\nparam=6,1,2,3\nrot1=w,3\n",
       0,
       {":3: Warning: wrong coordinate system specification.\n", "0 errors and 5 warnings"}},
      // A count below 1 is reported and the primitive kept with the count 1.
      {"box good\nparam=6,1,2,3\ncylinder c\nnbeta=0\nparam=1,0,1,0,360\n",
       kImportPartial,
       {":4: Error : nbeta for primitive \"c\" <= 0.\n", "1 errors and 7 warnings"}},
  };
  for (const Case& c : cases) {
    std::ofstream(path) << c.geometry;
    HostModel model;
    LogCapture log;
    EXPECT_EQ(tssImporter().Import(path.c_str(), "", "", model), c.result) << c.geometry;
    const std::string text = log.Text();
    // Parts starting with ":" follow the file's path.
    for (const std::string& part : c.logParts) {
      const std::string expected = part[0] == ':' ? path + part : part;
      EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
    if (c.logParts.empty()) {
      EXPECT_EQ(text.find("Error"), std::string::npos) << text;
    }
    EXPECT_FALSE(model.primitives.empty()) << c.geometry;
  }
  std::remove(path.c_str());
  HostModel model;
  LogCapture log;
  EXPECT_EQ(tssImporter().Import((kData + "absent.tss").c_str(), "", "", model), 1);
}

TEST(TssImporterTest, EqualThicknessesShareOneThinShell) {
  HostModel model;
  ImportTss(model,
            "rectangle a\nparam=0,0,1,0,1\nthickness=0.002\n"
            "rectangle b\nparam=0,0,1,0,1\nthickness=0.002\n"
            "rectangle c\nparam=0,0,1,0,1\nthickness=0.003\n"
            "rectangle d\nparam=0,0,1,0,1\nthickness=1e-30\n"
            "rectangle e\nparam=0,0,1,0,1\n");
  const int expected[] = {1, 1, 2, 3, 3};
  for (int id = 1; id <= 5; ++id)
    EXPECT_EQ(Int(Primitive(model, id).Properties2(), "Shell Property"), expected[id - 1]) << id;
  ASSERT_EQ(model.physicals.size(), 3u);
  auto it = model.physicals.begin();
  EXPECT_EQ(it->GetName(), "ThinShell_1");
  EXPECT_EQ((++it)->GetName(), "ThinShell_2");
  EXPECT_DOUBLE_EQ(Double(it->Properties(), "element thickness"), 0.003);
  EXPECT_EQ(Double((++it)->Properties(), "element thickness"), 0.0);
}

TEST(TssImporterTest, PlacementBuildsCoordinateSystems) {
  struct Case {
    const char* text;
    std::vector<double> origin, x, y, z;
  };
  const char* plate = "rectangle r\nparam=0,0,1,0,1\n";
  const Case cases[] = {
      {"rectangle r\nparam=0,0,1,0,1\ntx=1\nrot1=z,90\n",
       {1, 0, 0},
       {0, 1, 0},
       {-1, 0, 0},
       {0, 0, 1}},
      // The assembly translates, then the primitive in the same frame.
      {"assembly a\ntx=10\nrectangle r\nparam=0,0,1,0,1\nrot3=z,90\ntx=1\nend\n",
       {11, 0, 0},
       {0, 1, 0},
       {-1, 0, 0},
       {0, 0, 1}},
      // The primitive's translation runs along the assembly's turned x axis.
      {"assembly a\ntx=10\nrot1=z,90\nrectangle r\nparam=0,0,1,0,1\ntx=1\nend\n",
       {10, 1, 0},
       {0, 1, 0},
       {-1, 0, 0},
       {0, 0, 1}},
  };
  for (std::size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    HostModel model;
    model.firstCoordSystemId = 7;
    ImportTss(model, cases[i].text);
    ASSERT_EQ(model.coordSystems.size(), 1u) << i;
    const CoordSysRecord& csys = *model.coordSystems.begin();
    EXPECT_EQ(csys.GetId(), 7);
    EXPECT_EQ(Ref(Primitive(model, 1).Properties(), "CSYS"), (PropertyBag::Reference{7, 2}));
    ExpectNear3(csys.Origin(), cases[i].origin, "origin " + std::to_string(i));
    ExpectNear3(csys.XDir(), cases[i].x, "x " + std::to_string(i));
    ExpectNear3(csys.YDir(), cases[i].y, "y " + std::to_string(i));
    ExpectNear3(csys.ZDir(), cases[i].z, "z " + std::to_string(i));
  }
  HostModel unplaced;
  ImportTss(unplaced, plate);
  EXPECT_TRUE(unplaced.coordSystems.empty());
  EXPECT_FALSE(Has(Primitive(unplaced, 1).Properties(), "CSYS"));
}

TEST(TssImporterTest, RotationsTurnAboutTheFramesOwnAxes) {
  // rot1 about x by 90 takes y to z; rot2 about the turned y (now z) by 90
  // takes the x axis to y.
  HostModel model;
  ImportTss(model, "rectangle r\nparam=0,0,1,0,1\nrot1=x,90\nrot2=y,90\n");
  ASSERT_EQ(model.coordSystems.size(), 1u);
  const CoordSysRecord& csys = *model.coordSystems.begin();
  ExpectNear3(csys.XDir(), {0, 1, 0}, "x");
  ExpectNear3(csys.YDir(), {0, 0, 1}, "y");
  ExpectNear3(csys.ZDir(), {1, 0, 0}, "z");
}

}  // namespace
}  // namespace BrennVorn
