#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "WriterFixture.h"
#include "esarad/writer/EsaradExporter.h"

namespace writer_test {
namespace {

using BrennVorn::CEsaradExporter;
namespace dims = standin::dims;

// Adds the export round trip to the shared fixture; the tests build on fem_ first and call Export
// last.
class EsaradExporterTest : public WriterTest {
 protected:
  // Exports the loaded model to a file of that name and returns its text.
  std::string Export(const std::string& fileName, int loadSystem = 0) {
    // A model the test has already loaded is used again, and loadSystem then has no effect.
    // Otherwise the model is loaded here, so everything added to fem_ must be in place before this
    // call.
    BrennVorn::FeModel& model = model_ ? *model_ : Load(loadSystem);
    const std::string path = TempPath(fileName);
    CEsaradExporter exporter;
    // A failure is recorded but does not stop the helper, so the caller's text checks run as well.
    EXPECT_EQ(exporter.Export(&model, path), 0);
    return Read(path);
  }
};

TEST_F(EsaradExporterTest, RecordsHeaderAndAssembly) {
  // The curve runs from 100 at 0 degrees to 120 at 100 degrees, so at 20 degrees it gives 100 + 20
  // * 0.2 = 104, the third number of the BULK record.
  fem_.Material(1, "Al 6061-T6", "IsotropicMaterial")
      .MaterialProperty("MassDensity", 2700)
      .MaterialProperty("SpecificHeat", 900)
      .MaterialPropertyCurve("ThermalConductivity", {{0, 100}, {100, 120}});
  // A fluid gets no BULK record: the expected header goes straight from Al6061T6 to the thickness.
  fem_.Material(2, "fluid", "FluidMaterial");
  fem_.Physical(1, "t 1mm", "Shell Property").Double("element thickness", 0.001);
  // Only the emissivity is given, so the other seven numbers of the OPTICAL record are written as
  // 0.
  fem_.Ssmo(1, "White", "Optical Properties").Double("emissivity", 0.85);
  fem_.Ssmo(2, "Black paint", "Advanced Optical Properties")
      .Double("Infrared Emissivity", 0.9)
      .Double("Infrared Diffuse Reflectivity", -1)  // written as it stands
      .Double("Infrared Transparency", 0)
      .Double("Solar Absorptivity", 0.123456789)
      .Double("Solar Diffuse Reflectivity", 0)
      .Double("Solar Transparency", 0)
      .Double("Infrared Specular Reflectivity", 0.05)
      .Double("Solar Specular Reflectivity", 0.1);
  Primitive("T", "Triangle Primitive", 11)
      .Point("Point 1", {0, 0, 0})
      .Point("Point 2", {1000, 0, 0})
      .Point("Point 3", {0, 1000, 0})
      .Int("N1", 1)
      .Int("N2", 1);
  // The model takes its name from the file name up to the first dot, here "sat".
  const std::string text = Export("sat.final.esa");
  // Comparing everything before the first shell also proves that no further record stands in the
  // header. The absorptivity 0.123456789 comes out with six significant digits, 0.123457.
  EXPECT_EQ(text.substr(0, text.find("\nSHELL T;")),
            "BEGIN_MODEL sat ESARAD_NODE_NUMBERING ESARAD_GENERATED\n\n"
            // The conductivity table's value at the reference temperature
            // of 20 degrees Celsius.
            "BULK Al6061T6 = [2700, 900, 104];\n"
            "REAL t1mm = 0.001;\n"
            "OPTICAL White = [0.85, 0, 0, 0, 0, 0, 0, 0];\n"
            "OPTICAL Blackpaint = [0.9, -1, 0, 0.123457, 0, 0, 0.05, 0.1];\n");
  EXPECT_NE(text.find("\n\nsat = T;\n\n\nEND_MODEL\n"), std::string::npos) << text;
}

// A model whose shells are all left out gives no file: "m = ;" is no model
// the reader takes.
TEST_F(EsaradExporterTest, NothingToWriteGivesNoFile) {
  // A thickness alone does not make a model; without a shell the export must return 1.
  fem_.Physical(1, "t", "Shell Property").Double("element thickness", 0.001);
  Load();
  LogCapture log;
  CEsaradExporter exporter;
  const std::string path = TempPath("none.esa");
  EXPECT_EQ(exporter.Export(model_.get(), path), 1);
  EXPECT_FALSE(std::ifstream(path).good());
  EXPECT_NE(log.Text().find("Error: the model holds nothing ESARAD can write"), std::string::npos)
      << log.Text();
  // The log must not report success next to the error.
  EXPECT_EQ(log.Text().find("successfully"), std::string::npos) << log.Text();
}

// The host model is in millimetres; the file in metres.
const standin::Dims mm = standin::dims::Length();

// A box in its own coordinate system (the global one turned a quarter about Z
// and moved).
TEST_F(EsaradExporterTest, PrimitiveShellWithAttributesAndPlacement) {
  fem_.Physical(1, "t1mm", "Shell Property").Double("element thickness", 0.001);
  fem_.Ssmo(1, "White", "Optical Properties").Double("emissivity", 0.85);
  // The origin is in millimetres. The X axis points along global Y and the Y axis along negative
  // global X, which is a turn of 90 degrees about Z.
  const auto turned =
      fem_.Csys(7, standin::CsysType::Rectangular, {1500, 0, 250}, {0, 1, 0}, {-1, 0, 0});
  const auto al = fem_.Material(1, "Al 6061-T6", "IsotropicMaterial");
  auto panel = Primitive("Panel", "Box Primitive", 11);
  // With "input by" 1 the box is given by its extents and is written as SHELL_SCS_BOX with xmax,
  // xmin and so on.
  panel.Int("input by", 1)
      .Double("Max X", 1000, mm)
      .Double("Min X", 0, mm)
      .Double("Max Y", 500, mm)
      .Double("Min Y", 0, mm)
      .Double("Height", 200, mm)
      .Int("N1", 2)
      .Int("N2", 2)
      .Int("N3", 1)
      .Int("top optical properties", 1)
      .Int("radiation type", 1)
      .Int("Shell Property", 1)
      .MaterialRef("material", al)
      .CsysRef("CSYS", turned);
  const std::string text = Export("box.esa");
  // Radiation type 1 makes side 1 active and side 2 inactive. ROTATE has to come before TRANSLATE:
  // moving first and then turning about the global Z would carry the origin from (1.5, 0, 0.25) to
  // (0, 1.5, 0.25).
  EXPECT_NE(text.find("\nSHELL Panel; \n"
                      "Panel = SHELL_SCS_BOX(\n"
                      "\txmax = 1,\n\txmin = 0,\n\tymax = 0.5,\n\tymin = 0,\n\theight = 0.2,\n"
                      "\tnodes1 = 2,\n\tnodes2 = 2,\n\tnodes3 = 1,\n"
                      "\topt1 = White,\n"
                      "\tside1 = \"ACTIVE\",\n\tside2 = \"INACTIVE\",\n"
                      "\tbulk = Al6061T6,\n\tthick = t1mm ); \n"
                      "\nPanel = ROTATE(\n\tobject_name = Panel,\n"
                      "\tx_ang = 0,\n\ty_ang = 0,\n\tz_ang = 90);\n"
                      "\nPanel = TRANSLATE(\n\tobject_name = Panel,\n"
                      "\tx_dist = 1.5,\n\ty_dist = 0,\n\tz_dist = 0.25);\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\n\nbox = Panel;\n"), std::string::npos) << text;
}

// A shell whose CSYS attribute names no coordinate system lies in the
// global one: no ROTATE or TRANSLATE.
TEST_F(EsaradExporterTest, ShellWithoutCoordinateSystemIsNotPlaced) {
  Primitive("Plate", "Rectangle Primitive", 11)
      .Int("input by", 1)
      .Double("Max X", 1000, mm)
      .Double("Min X", 0, mm)
      .Double("Max Y", 500, mm)
      .Double("Min Y", 0, mm)
      .Double("Height", 0, mm)
      .Int("N1", 1)
      .Int("N2", 1)
      .Int("radiation type", 0)
      .CsysRef("CSYS", standin::EntityRef{});
  const std::string text = Export("plate.esa");
  EXPECT_NE(text.find("Plate = SHELL_SCS_RECTANGLE("), std::string::npos) << text;
  // Looking for the bare words covers the whole file, so a placement under some other shell name
  // would fail too.
  EXPECT_EQ(text.find("ROTATE"), std::string::npos) << text;
  EXPECT_EQ(text.find("TRANSLATE"), std::string::npos) << text;
}

// The text between the first and the second occurrence of "\nSHELL " after
// the header: the first shell's record.
std::string FirstShell(const std::string& text) {
  // The text must hold at least one shell record; without one, start is npos and substr throws.
  const std::size_t start = text.find("\nSHELL ");
  const std::size_t end = text.find("\nSHELL ", start + 1);
  const std::size_t assembly = text.find("\n\n\n", start);
  // With a single shell the second search gives npos, the largest size_t, so min picks the blank
  // lines before the assembly statement as the end.
  return text.substr(start, std::min(end, assembly) - start);
}

TEST_F(EsaradExporterTest, ThinShellElements) {
  // Nodes 4 and 5 belong to no element and must leave no trace in the record.
  fem_.Nodes()
      .Node(1, 0, 0, 0)
      .Node(2, 1000, 0, 0)
      .Node(3, 0, 1000, 0)
      .Node(4, 123.456789, 0, 0)
      .Node(5, 0, 0, 1000);
  const auto fluid = fem_.Material(1, "air", "FluidMaterial");
  auto tris = fem_.MeshCollector("tris", "2D").ElementCollector("tris", "TRI3 Thin Shell");
  // Zero for the optical and shell properties means none is assigned, and the material is a fluid,
  // so the record has no opt, thick or bulk line. Radiation type 0 makes both sides active.
  tris.Element(101, {1, 2, 3})
      .MaterialRef("material", fluid)
      .Int("top optical properties", 0)
      .Int("bottom optical properties", 0)
      .Int("radiation type", 0)
      .Int("Shell Property", 0);
  const std::string text = Export("mesh.esa");
  EXPECT_EQ(FirstShell(text),
            "\nSHELL Elem_101;\n"
            "Elem_101 = SHELL_TRIANGLE (\n"
            "\tpoint1 = [0, 0, 0],\n"
            "\tpoint2 = [1, 0, 0],\n"
            "\tpoint3 = [0, 1, 0],\n"
            "\tside1 = \"ACTIVE\",\n"
            "\tside2 = \"ACTIVE\" ); ");
  EXPECT_NE(text.find("\n\nmesh = Elem_101;\n"), std::string::npos) << text;
}

TEST_F(EsaradExporterTest, QuadraticFacetsUseTheirCornersAndOtherFamiliesNothing) {
  auto nodes = fem_.Nodes();
  // Node n lies at x = n metres, so the coordinates in the file tell which nodes were used: points
  // 1 to 4 are the corners, and the other four nodes are left out.
  for (int id = 1; id <= 8; ++id) nodes.Node(id, 1000.0 * id, 0, 0);
  fem_.MeshCollector("q8", "2D")
      .ElementCollector("q8", "QUAD8 Thin Shell")
      .Element(5, {1, 2, 3, 4, 5, 6, 7, 8})
      .MaterialRef("material", fem_.Material(1, "air", "FluidMaterial"))
      .Int("top optical properties", 0)
      .Int("bottom optical properties", 0)
      .Int("radiation type", 3)
      .Int("Shell Property", 0);
  // The solid element shares the nodes of the facet but must produce no shell, which the search
  // for Elem_9 confirms.
  fem_.MeshCollector("solid", "3D")
      .ElementCollector("solid", "HEX8")
      .Element(9, {1, 2, 3, 4, 5, 6, 7, 8});
  const std::string text = Export("q.esa");
  EXPECT_EQ(FirstShell(text),
            "\nSHELL Elem_5;\nElem_5 = SHELL_QUADRILATERAL (\n"
            "\tpoint1 = [1, 0, 0],\n\tpoint2 = [2, 0, 0],\n\tpoint3 = [3, 0, 0],\n"
            "\tpoint4 = [4, 0, 0],\n"
            "\tside1 = \"INACTIVE\",\n\tside2 = \"INACTIVE\" ); ");
  EXPECT_EQ(text.find("Elem_9"), std::string::npos) << text;
}

// Beams become cylinders around their axis with the section's radius.
struct BeamCase {
  // Section type as the host names it; the dimensions below are given under the names that belong
  // to this type.
  const char* section;
  std::vector<std::pair<const char*, double>> dimensions;  // in mm
  std::array<double, 3> end;                               // in mm
  // Expected coordinates of the third point, as text. It lies one radius away from the first
  // point, at right angles to the axis, and so carries the radius into the file.
  const char* point3;
  const char* warning;  // in the log, or null
};

// Joins the export helper with the parameter, so that the one test body runs once for each
// BeamCase.
class EsaradBeamTest : public EsaradExporterTest, public ::testing::WithParamInterface<BeamCase> {};

TEST_P(EsaradBeamTest, CylinderAroundTheAxis) {
  const BeamCase& c = GetParam();
  fem_.Nodes().Node(1, 0, 0, 0).Node(2, c.end[0], c.end[1], c.end[2]);
  auto section = fem_.Section(c.section, "s1");
  for (const auto& d : c.dimensions) section.Double(d.first, d.second, mm);
  const auto beamProperty = fem_.Physical(4, "beam", "Beam Property").Section("section", section);
  // The element below refers to this entry by its number, 3, and the file must name it as opt1 =
  // white.
  const auto white = fem_.Ssmo(3, "white", "Optical Properties").Double("emissivity", 0.1);
  const auto steel = fem_.Material(2, "steel", "IsotropicMaterial")
                         .MaterialProperty("MassDensity", 7800)
                         .MaterialProperty("SpecificHeat", 500)
                         .MaterialProperty("ThermalConductivity", 50);
  fem_.MeshCollector("beams", "1D")
      .ElementCollector("beams", "BEAM")
      .Element(7, {1, 2})
      .BeamSection(false, standin::SectionEnd{section, {}, {}, {}})
      .PhysicalRef("Beam Property", beamProperty)
      .SectionOrientation("section_orientation", false, {0, 1, 0}, 0)
      .SectionOffset("section_offset", false, false, {0, 0, 0}, {0, 0, 0})
      .Int("optical properties", 3)
      .Bool("radiation", true)
      .MaterialRef("material", steel);
  (void)white;
  LogCapture log;
  const std::string text = Export("beam.esa");
  // The second point is the axis end in metres: 1000 mm is expected as 1.
  std::ostringstream end;
  end << c.end[0] / 1000 << ", " << c.end[1] / 1000 << ", " << c.end[2] / 1000;
  EXPECT_EQ(FirstShell(text),
            "\nSHELL Elem_7;\nElem_7 = SHELL_CYLINDER (\n"
            "\tpoint1 = [0, 0, 0],\n\tpoint2 = [" +
                end.str() +
                "],\n"
                "\tpoint3 = [" +
                std::string(c.point3) +
                "],\n"
                "\topt1 = white,\n\tside1 = \"ACTIVE\",\n\tbulk = steel );");
  std::string logText = log.Text();
  // The log says the beams are written as cylinders, which read back as
  // primitives; no other warning but the case's.
  const std::size_t shells = logText.find(
      "Warning: collector beams: its 1 BEAM elements are written as SHELL_CYLINDER primitives of "
      "radius");
  // The erase below needs a valid position, so the test stops here if the message is absent.
  ASSERT_NE(shells, std::string::npos) << logText;
  // Cuts the expected message out up to its line end. What is left can then be searched for the
  // bare word "Warning" in the cases that allow none.
  logText.erase(shells, logText.find('\n', shells) - shells);
  if (c.warning != nullptr)
    EXPECT_NE(logText.find(c.warning), std::string::npos) << logText;
  else
    EXPECT_EQ(logText.find("Warning"), std::string::npos) << logText;
}

// A rod of radius 10 mm puts the third point at 0.01. The tube runs along Z, so its 0.05 is split
// evenly over x and y: 0.05 / sqrt(2) = 0.035355339. The box has radius (100 + 20) / 2 = 60 mm.
// Bar and Zed have no dimensions and both fall back to 0.001, but only Zed gives a warning.
INSTANTIATE_TEST_SUITE_P(
    Sections, EsaradBeamTest,
    ::testing::Values(
        BeamCase{"Rod", {{"Radius", 10}}, {1000, 0, 0}, "0, -0.01, 0", nullptr},
        BeamCase{"Tube", {{"Radius", 50}}, {0, 0, 2000}, "0.035355339, 0.035355339, 0", nullptr},
        BeamCase{
            "Box", {{"Breadth", 100}, {"Thickness", 20}}, {1000, 0, 0}, "0, -0.06, 0", nullptr},
        BeamCase{"Bar", {}, {1000, 0, 0}, "0, -0.001, 0", nullptr},
        BeamCase{"Zed",
                 {},
                 {1000, 0, 0},
                 "0, -0.001, 0",
                 "Warning: Unable to get BS radius for elem collector BEAM.  Using default "
                 "radius of 0.001\n"}));

// Letters, digits and underscores stay, digits at the front go, and the result is cut to 40
// characters: 26 small letters and the 14 capitals A to N. Bytes outside ASCII are dropped, and a
// name can end up empty.
TEST(CleanNameTest, KeepsIdentifierCharacters) {
  const std::pair<const char*, const char*> cases[] = {
      {"Panel", "Panel"},
      {"2nd panel", "ndpanel"},
      {"Al 6061-T6", "Al6061T6"},
      {"_x\xc3\xa9y9", "_xy9"},
      {"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ",
       "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN"},
      {"123 -", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BrennVorn::CleanName(c.first, ""), c.second) << c.first;
    // Cleaning must be stable, so that a name cleaned once is not changed by a second pass.
    EXPECT_EQ(BrennVorn::CleanName(c.second, ""), c.second) << "cleaning twice: " << c.first;
  }
  // The second argument is appended to the name and cleaned with it.
  EXPECT_EQ(BrennVorn::CleanName("a b", " c"), "abc");
}

// Names that would meet in the file: the second of two equal names, a name
// the language keeps for itself, a name of the element shells and names that
// clean to nothing.
TEST_F(EsaradExporterTest, EveryNameInTheFileIsUnique) {
  fem_.Material(1, "Al", "IsotropicMaterial");
  fem_.Material(2, "A l", "IsotropicMaterial");
  // Nothing of this name survives cleaning, so the record is named after the material's number,
  // Bulk_3.
  fem_.Material(3, "##", "IsotropicMaterial");
  fem_.Physical(1, "REAL", "Shell Property").Double("element thickness", 1, mm);
  // The numbers run from 11, so the primitive called "-" has number 14 and is written as
  // Primitive_14.
  int id = 11;
  for (const char* name : {"Panel", "Pan el", "Elem_12", "-", "names"}) {
    Primitive(name, "Triangle Primitive", id++)
        .Int("N1", 1)
        .Int("N2", 1)
        .Point("Point 1", {0, 0, 0})
        .Point("Point 2", {1, 0, 0})
        .Point("Point 3", {0, 1, 0});
  }
  LogCapture log;
  // The file name makes the model "names", so the primitive of that name has to give way and
  // becomes names_2.
  const std::string text = Export("names.esa");
  // The last line also fixes the order of the terms: they are sorted by the names as written, in
  // byte order, which puts capitals before the small n.
  for (const char* line :
       {"BULK Al = ", "BULK Al_2 = ", "BULK Bulk_3 = ", "REAL REAL_2 = ", "\nSHELL Panel; \n",
        "\nSHELL Panel_2; \n", "\nSHELL Elem_12_2; \n", "\nSHELL Primitive_14; \n",
        "\nSHELL names_2; \n", "names = Elem_12_2 + Panel + Panel_2 + Primitive_14 + names_2;"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  }
  const std::string logText = log.Text();
  EXPECT_NE(logText.find("Warning: the material name Al is already in use; written as Al_2\n"),
            std::string::npos)
      << logText;
  EXPECT_NE(
      logText.find("Warning: the primitive name Panel is already in use; written as Panel_2\n"),
      std::string::npos)
      << logText;
}

// Up to 50 top-level shells the model lists them in one statement; more are
// added to the model in further statements of at most 50 terms, so that no
// union copies them under another name.
TEST_F(EsaradExporterTest, AssemblyAddsToTheModelFiftyTermsAtATime) {
  const auto mat = fem_.Material(1, "air", "FluidMaterial");
  auto nodes = fem_.Nodes();
  for (int id = 1; id <= 3; ++id) nodes.Node(id, 1000.0 * id, 0, 0);
  auto tris = fem_.MeshCollector("tris", "2D").ElementCollector("tris", "TRI3 Thin Shell");
  // All elements share the same three nodes, since only their names matter here.
  for (int id = 1; id <= 100; ++id) tris.Element(id, {1, 2, 3});
  tris.MaterialRef("material", mat)
      .Int("top optical properties", 0)
      .Int("bottom optical properties", 0)
      .Int("radiation type", 0)
      .Int("Shell Property", 0);
  const std::string text = Export("Model.esa");
  // Byte order of the names: Elem_1, Elem_10, Elem_100, Elem_11, ...
  std::vector<std::string> names;
  for (int id = 1; id <= 100; ++id) names.push_back("Elem_" + std::to_string(id));
  // Sorting as text puts Elem_10 and Elem_100 before Elem_2, as in the file.
  std::sort(names.begin(), names.end());
  std::string expected = "\n\nModel = ";
  for (std::size_t k = 0; k < 50; ++k) expected += (k == 0 ? "" : " + ") + names[k];
  expected += ";\nModel = Model";
  // The model's own name counts as one of the 50 terms, so a further statement takes only 49
  // shells. The 100 shells split into 50, 49 and 1.
  for (std::size_t k = 50; k < 99; ++k) expected += " + " + names[k];
  expected += ";\nModel = Model + " + names[99] + ";\n\n\nEND_MODEL\n";
  EXPECT_NE(text.find(expected), std::string::npos) << text;
  // The model name must never be declared as a shell itself.
  EXPECT_EQ(text.find("SHELL Model"), std::string::npos) << text;
}

// A primitive ESARAD has no shell for is not declared (a shell without a
// definition reads back as nothing): the log names it with the reason and
// counts what was not written.
TEST_F(EsaradExporterTest, PrimitivesWithoutAShellAreNamedAndCounted) {
  // 123.456789 mm is 0.123456789 m, written with six significant digits as 0.123457.
  fem_.Physical(1, "t", "Shell Property").Double("element thickness", 123.456789, mm);
  Primitive("first", "Ellipsoid Primitive", 11).Int("input by", 0);
  Primitive("odd", "Banana Primitive", 12);
  // A shell that is written, so that the file is a model.
  Primitive("T", "Triangle Primitive", 13)
      .Point("Point 1", {0, 0, 0})
      .Point("Point 2", {1000, 0, 0})
      .Point("Point 3", {0, 1000, 0})
      .Int("N1", 1)
      .Int("N2", 1);
  LogCapture log;
  const std::string text = Export("walk.esa");
  EXPECT_NE(text.find("REAL t = 0.123457;\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("SHELL first"), std::string::npos) << text;
  EXPECT_EQ(text.find("SHELL odd"), std::string::npos) << text;
  // A type that is known but has no ESARAD shell gets another message than an unknown type, and
  // both count among the 2 of 3 not written.
  for (const char* line :
       {"Warning: primitive first is not written: ESARAD has no shell for a Ellipsoid Primitive\n",
        "Warning: primitive odd is not written: unknown type Banana Primitive\n",
        "Warning: 2 of 3 primitives were not written\n"})
    EXPECT_NE(log.Text().find(line), std::string::npos) << line << log.Text();
}

TEST_F(EsaradExporterTest, NodeCoordinatesFollowTheLoadedUnits) {
  fem_.Nodes().Node(1, 123.456789, 0, 0).Node(2, 1000, 0, 0).Node(3, 0, 1000, 0);
  fem_.MeshCollector("tris", "2D")
      .ElementCollector("tris", "TRI3 Thin Shell")
      .Element(1, {1, 2, 3})
      .MaterialRef("material", fem_.Material(1, "air", "FluidMaterial"))
      .Int("top optical properties", 0)
      .Int("bottom optical properties", 0)
      .Int("radiation type", 0)
      .Int("Shell Property", 0);
  const std::string text = Export("units.esa", 4);  // loaded in millimetres
  // The file stays in metres although the model was loaded in millimetres. Coordinates keep eight
  // significant digits, two more than the thickness in the test above.
  EXPECT_NE(text.find("\tpoint1 = [0.12345679, 0, 0],\n"), std::string::npos) << text;
}

TEST_F(EsaradExporterTest, UnopenableFileIsReportedNotSucceeded) {
  Load();
  LogCapture log;
  CEsaradExporter exporter;
  // The directory does not exist, so the file cannot be opened. The export must return 1 and must
  // not log success.
  EXPECT_EQ(exporter.Export(model_.get(), TempPath("no/such/dir/x.esa")), 1);
  EXPECT_EQ(log.Text().find("successfully"), std::string::npos) << log.Text();
}

}  // namespace
}  // namespace writer_test
