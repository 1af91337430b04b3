/*
 * Builds small host models in memory, exports them and compares the text of the geometry, material
 * and optical files. A test puts its records into fem_ and then calls Export, which loads the
 * model if the test has not done so, writes to temporary paths and hands back what was written.
 * Lengths go in as millimetres and are expected in metres. Messages are read through a LogCapture
 * that must exist before the export runs.
 */
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>

#include "esarad/writer/WriterFixture.h"
#include "tss/writer/TssExporter.h"

namespace writer_test {
namespace {

// The unit of the lengths given below: a Double with mm is expected in the file divided by 1000.
const standin::Dims mm = standin::dims::Length();

class TssExporterTest : public WriterTest {
 protected:
  struct Files {
    std::string geometry, materials, opticals;
  };
  // Writes the model and returns the text of the files. Without companions the two other paths are
  // passed empty and their texts come back empty. A return other than 0 fails the test, so a
  // refused export has to call the exporter directly.
  Files Export(bool companions = true) {
    // A model the test has loaded itself is kept. Otherwise it is loaded here, so the records must
    // be in fem_ before this call.
    BrennVorn::FeModel& model = model_ ? *model_ : Load(0);
    const std::string g = TempPath("t.tss"), m = TempPath("t.mat"), o = TempPath("t.opt");
    BrennVorn::tssExporter exporter;
    EXPECT_EQ(exporter.Export(&model, g.c_str(), companions ? m.c_str() : "",
                              companions ? o.c_str() : ""),
              0);
    return {Read(g), companions ? Read(m) : "", companions ? Read(o) : ""};
  }
  // A triangle given by its points: a record for the geometry file, without
  // which no file is written.
  void Triangle() {
    Primitive("T", "Triangle Primitive", 11)
        .Point("Point 1", {0, 0, 0})
        .Point("Point 2", {1000, 0, 0})
        .Point("Point 3", {0, 1000, 0})
        .Int("N1", 1)
        .Int("N2", 1);
  }
};

TEST_F(TssExporterTest, PlacedBoxWithMaterialAndOptics) {
  const auto plate = fem_.Material(1, "plate", "IsotropicMaterial")
                         .MaterialProperty("MassDensity", 2700)
                         .MaterialProperty("SpecificHeat", 900)
                         .MaterialProperty("ThermalConductivity", 200);
  fem_.Ssmo(1, "white", "Optical Properties").Double("emissivity", 0.8);
  // The x axis points along y and the y axis along -x, which is a quarter turn about z. With the
  // origin at 100 mm this gives rot3=z,"90" and tx="0.1" below.
  const auto turned =
      fem_.Csys(5, standin::CsysType::Rectangular, {100, 0, 0}, {0, 1, 0}, {-1, 0, 0});
  Primitive("Box1", "Box Primitive", 11)
      .Int("input by", 1)
      .Double("Max X", 6000, mm)
      .Double("Min X", 0, mm)
      .Double("Max Y", 1000, mm)
      .Double("Min Y", 0, mm)
      .Double("Height", 2000, mm)
      .Int("N1", 1)
      .Int("N2", 1)
      .Int("N3", 1)
      .Int("top optical properties", 1)
      .MaterialRef("material", plate)
      .CsysRef("CSYS", turned);
  const Files files = Export();
  // The sides of 6000, 1000 and 2000 mm come out as 6, 1 and 2, with the 6 standing twice. The
  // whole text is compared, so a change of order or spacing fails too.
  EXPECT_EQ(files.geometry,
            "assembly bracket_fem1.fem\nunits= meters\n\n"
            "box Box1\n"
            "param=\"6\", \"6\", \"1\", \"2\"\n"
            "rot1=x,\"0\" rot2=y,\"0\" rot3=z,\"90\" tx=\"0.1\" ty=\"0\" tz=\"0\"\n"
            "material=\"plate\"\n"
            "optics=\"white\", \"white\"\n"
            "active= BOTH sides= SINGLE\n"
            "end\n");
  EXPECT_EQ(files.materials,
            "material plate\n"
            "   units = density, \"kg/m^3\"\n"
            "   units = spec-heat, \"j/(kg-c)\"\n"
            "   units = cond, \"w-m/(m^2-c)\"\n"
            "   variable_conductivity = uniform\n"
            "   density = \"2700\"\n"
            "   spec_heat = \"900\"\n"
            "   beta_cond = \"200\"\n\n");
  // Emissivity is the one value the object has; it becomes ir_eps, and the values it lacks are
  // written as 0.
  EXPECT_EQ(files.opticals,
            "property white\n   ir_eps = \"0.8\"\n   ir_trans = \"0\"\n   ir_spec = \"0\"\n"
            "   sol_eps = \"0\"\n   sol_trans = \"0\"\n   sol_refract = \"0\"\n"
            "   sol_spec = \"0\"\n\n");
}

TEST_F(TssExporterTest, CompanionFilesAndNames) {
  // The second conductivity differs from the other two, which makes the material directional
  // instead of uniform.
  fem_.Material(1, "Alu", "OrthotropicMaterial")
      .MaterialProperty("ThermalConductivity", 1)
      .MaterialProperty("ThermalConductivity2", 2)
      .MaterialProperty("ThermalConductivity3", 1);
  fem_.Material(2, "ALU", "IsotropicMaterial");  // the reader does not tell case apart
  fem_.Ssmo(1, "paint", "Advanced Optical Properties")
      .Double("Infrared Emissivity", 0.8)
      .Double("Infrared Transparency", 0)
      .Double("Infrared Specular Reflectivity", 0.1)
      .Double("Solar Absorptivity", 1)
      .Double("Solar Transparency", 0)
      .Double("Solar Specular Reflectivity", 0.3)
      .Double("Index of Refraction", 1.5);
  Triangle();
  LogCapture log;
  const Files files = Export();
  EXPECT_NE(files.materials.find("material Alu\n"), std::string::npos) << files.materials;
  EXPECT_NE(files.materials.find("variable_conductivity = directional\n"), std::string::npos);
  EXPECT_NE(files.materials.find("material ALU_2\n"), std::string::npos) << files.materials;
  // The specular part is written as a share of what is reflected. In the infrared 1 - 0.8 - 0 =
  // 0.2 is reflected, so 0.1 / 0.2 gives 0.5. In the solar band 1 - 1 - 0 leaves nothing to divide
  // by, and 0 is expected in place of 0.3 / 0.
  EXPECT_NE(files.opticals.find("ir_spec = \"0.5\"\n   sol_eps = \"1\"\n   sol_trans = \"0\"\n"
                                "   sol_refract = \"1.5\"\n"
                                "   sol_spec = \"0\"\n"),
            std::string::npos)
      << files.opticals;
  EXPECT_NE(log.Text().find("Warning: the material name ALU is already in use; written as ALU_2"),
            std::string::npos);
}

TEST_F(TssExporterTest, NoOpticalObjectsGiveTheDefaultProperty) {
  Triangle();
  Load(0);
  // The triangle has no optics and the model no optical object, but the file still holds one
  // property.
  EXPECT_EQ(Export().opticals,
            "property default_prop\n   ir_spec = \"0.0\"\n   sol_spec = \"0.0\"\n");
}

// A model with no record for the geometry file (here a material and a shell
// property only) gives no file: a geometry file of no primitive is no model
// the reader takes, and the companion files go with it.
TEST_F(TssExporterTest, NothingToWriteGivesNoFile) {
  fem_.Material(1, "plate", "IsotropicMaterial");
  fem_.Physical(1, "t", "Shell Property").Double("element thickness", 0.001);
  Load(0);
  LogCapture log;
  // Called without the Export helper, which expects a result of 0; this model must give 1.
  BrennVorn::tssExporter exporter;
  // Names of their own: a t.tss left by the helper could otherwise pass for a file written here.
  const std::string g = TempPath("none.tss"), m = TempPath("none.mat"), o = TempPath("none.opt");
  EXPECT_EQ(exporter.Export(model_.get(), g.c_str(), m.c_str(), o.c_str()), 1);
  // A stream that opens would mean a file was left behind, even an empty one.
  for (const std::string& path : {g, m, o}) EXPECT_FALSE(std::ifstream(path).good()) << path;
  EXPECT_NE(log.Text().find("Error: the model holds nothing TSS can write"), std::string::npos)
      << log.Text();
  EXPECT_EQ(log.Text().find("successfully"), std::string::npos) << log.Text();
}

// A beam is a cylinder along its axis, placed at its first node.
TEST_F(TssExporterTest, BeamCylinders) {
  // The second nodes of the two beams. Both start at node 1 in the origin, so one runs 2000 mm
  // along x and the other 3000 mm along z.
  const std::array<std::array<double, 3>, 2> ends = {{{2000, 0, 0}, {0, 0, 3000}}};
  auto nodes = fem_.Nodes();
  nodes.Node(1, 0, 0, 0)
      .Node(2, ends[0][0], ends[0][1], ends[0][2])
      .Node(3, ends[1][0], ends[1][1], ends[1][2]);
  auto section = fem_.Section("Rod", "s1").Double("Radius", 10, mm);
  const auto beam = fem_.Physical(4, "beam", "Beam Property").Section("section", section);
  fem_.MeshCollector("beams", "1D")
      .ElementCollector("beams", "BEAM")
      .Element(7, {1, 2})
      .Element(8, {1, 3})
      .BeamSection(false, standin::SectionEnd{section, {}, {}, {}})
      .PhysicalRef("Beam Property", beam)
      .SectionOrientation("section_orientation", false, {0, 1, 0}, 0)
      .SectionOffset("section_offset", false, false, {0, 0, 0}, {0, 0, 0})
      .Int("optical properties", 0)
      .Bool("radiation", true);
  // The radius of 10 mm is 0.01, and the lengths are 2 and 3. A quarter turn about y brings the z
  // axis onto x for element 7. Element 8 lies along z already; its 45 degrees about z spin a full
  // 0 to 360 cylinder about its own axis and do not move it.
  EXPECT_EQ(Export(false).geometry,
            "assembly bracket_fem1.fem\nunits= meters\n"
            "\ncylinder Elem_7\nparam=\"0.01\", \"0\", \"2\", \"0\", \"360\"\n"
            "rot1=x,\"0\" rot2=y,\"90\" rot3=z,\"-90\" tx=\"0\" ty=\"0\" tz=\"0\"\n"
            "active= OUT sides= SINGLE\n"
            "\ncylinder Elem_8\nparam=\"0.01\", \"0\", \"3\", \"0\", \"360\"\n"
            "rot1=x,\"0\" rot2=y,\"0\" rot3=z,\"45\" tx=\"0\" ty=\"0\" tz=\"0\"\n"
            "active= OUT sides= SINGLE\n"
            "end\n");
}

}  // namespace
}  // namespace writer_test
