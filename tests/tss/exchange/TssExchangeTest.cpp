// TSS files as a user meets them, through the built vornhost: files written
// after the format's description imported into a fresh millimetre or inch
// host, and models built in such a host exported to TSS and imported again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/standin/Host.h"
#include "host/standin/StateFile.h"
#include "tests/host/driver/SavedStateText.h"
#include "tests/host/driver/VornhostRunner.h"

namespace {

namespace dims = standin::dims;
using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::Attribute;
using vornhost_test::CleanEnvironment;
using vornhost_test::Numbers;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::Saved;
using vornhost_test::ScratchDirectory;

const double pi = std::acos(-1.0);

// ---- a saved state, as far as these tests read it ----

struct Object {
  std::string name;
  std::string type;  // a primitive's type name, an optical object's type
  std::map<std::string, std::vector<double>> values;  // a value, a point or a reference
};

struct State {
  std::map<std::string, Object> primitives;       // by name
  std::map<int, Object> objects;                  // materials, physicals, ssmo by key
  std::map<int, std::vector<double>> csys;        // origin, x axis, y axis by key
  std::multimap<std::string, Object> byTypeName;  // every primitive by its type name

  const Object& Primitive(const std::string& name) const {
    static const Object none;
    const auto found = primitives.find(name);
    return found == primitives.end() ? none : found->second;
  }
  // The object a primitive's reference names (an empty one when none).
  const Object& Referred(const Object& primitive, const std::string& reference) const {
    static const Object none;
    const auto ref = primitive.values.find(reference);
    if (ref == primitive.values.end() || ref->second.empty()) return none;
    const auto found = objects.find(static_cast<int>(ref->second[0]));
    return found == objects.end() ? none : found->second;
  }
  // The origin and axes of a primitive's coordinate system; empty when none.
  std::vector<double> Placement(const Object& primitive) const {
    const auto ref = primitive.values.find("CSYS");
    if (ref == primitive.values.end() || ref->second.empty()) return {};
    const auto found = csys.find(static_cast<int>(ref->second[0]));
    return found == csys.end() ? std::vector<double>() : found->second;
  }
};

// A primitive's values are its collector's and, where the collector does not
// give them, those of the mesh collector around it (where an import puts
// the material and the shell property).
State Parse(const std::string& text) {
  State state;
  std::istringstream in(text);
  Object* current = nullptr;
  Object mesh;
  bool inMesh = false;
  for (std::string line; std::getline(in, line);) {
    const std::size_t open = line.find('<');
    if (open == std::string::npos) continue;
    const std::string tag = line.substr(open);
    if (tag.rfind("<mesh-collector ", 0) == 0) {
      mesh = Object();
      inMesh = true;
    } else if (tag.rfind("</mesh-collector>", 0) == 0) {
      inMesh = false;
    } else if (tag.rfind("<element-collector ", 0) == 0 &&
               !Attribute(tag, "reference-name").empty()) {
      current = &state.primitives[Attribute(tag, "name")];
      current->values = mesh.values;
      current->name = Attribute(tag, "name");
      current->type = Attribute(tag, "reference-name");
    } else if (tag.rfind("<property ", 0) == 0 && current == nullptr && inMesh) {
      mesh.values[Attribute(tag, "name")] = Numbers(Attribute(tag, "ref"));
    } else if (tag.rfind("<property ", 0) == 0 && current != nullptr && inMesh &&
               Attribute(tag, "specified") != "1" &&
               current->values.count(Attribute(tag, "name"))) {
      continue;
    } else if (tag.rfind("<ssmo ", 0) == 0 || tag.rfind("<material ", 0) == 0 ||
               tag.rfind("<physical ", 0) == 0) {
      current = &state.objects[std::stoi(Attribute(tag, "key"))];
      current->name = Attribute(tag, "name");
      current->type = Attribute(tag, "type");
    } else if (tag.rfind("<csys ", 0) == 0) {
      std::vector<double> axes = Numbers(Attribute(tag, "origin"));
      for (const char* axis : {"x", "y"})
        for (double v : Numbers(Attribute(tag, axis))) axes.push_back(v);
      state.csys[std::stoi(Attribute(tag, "key"))] = axes;
    } else if (tag.rfind("</element-collector>", 0) == 0 || tag.rfind("</ssmo>", 0) == 0 ||
               tag.rfind("</material>", 0) == 0 || tag.rfind("</physical>", 0) == 0) {
      current = nullptr;
    } else if (tag.rfind("<property ", 0) == 0 && current != nullptr) {
      std::string values = Attribute(tag, "value");
      if (values.empty()) values = Attribute(tag, "values");
      if (values.empty()) values = Attribute(tag, "ref");
      current->values[Attribute(tag, "name")] = Numbers(values);
    }
  }
  for (const auto& [name, primitive] : state.primitives)
    state.byTypeName.emplace(primitive.type, primitive);
  return state;
}

double Value(const Object& object, const std::string& name, std::size_t i = 0) {
  const auto found = object.values.find(name);
  return found == object.values.end() || found->second.size() <= i ? NAN : found->second[i];
}

// ---- running vornhost ----

class TssExchangeTest : public ::testing::Test {
 protected:
  Outcome Run(std::vector<std::string> words, bool inches) {
    if (inches) words = vornhost_test::InEnglishHost(words, dir_.Path());
    return dir_.Run(words, CleanEnvironment({}));
  }
  // Imports the geometry file (with the material and optical files when not
  // empty) into a fresh host, saved as back.xml.
  Outcome Import(const std::string& geometry, const std::string& materials,
                 const std::string& opticals, bool inches) {
    std::vector<std::string> words = {"--save", File("back.xml"), "import", "--type",
                                      "6",      "--rad-type",     "TSS",    "--file",
                                      geometry};
    if (!materials.empty()) words.insert(words.end(), {"--mat", materials});
    if (!opticals.empty()) words.insert(words.end(), {"--opt", opticals});
    return Run(words, inches);
  }
  // Writes the three texts and imports them.
  Outcome ImportTexts(const std::string& geometry, const std::string& materials,
                      const std::string& opticals, bool inches) {
    std::ofstream(File("in.tss"), std::ios::binary) << geometry;
    std::ofstream(File("in.mat"), std::ios::binary) << materials;
    std::ofstream(File("in.opt"), std::ios::binary) << opticals;
    return Import(File("in.tss"), materials.empty() ? "" : File("in.mat"),
                  opticals.empty() ? "" : File("in.opt"), inches);
  }
  Outcome Export(const standin::Host& host, bool inches) {
    std::ofstream(File("model.xml"), std::ios::binary) << Saved(host);
    return Run(
        {"--state", File("model.xml"), "export", "--type", "Radiation Model", "--rad-type", "TSS",
         "--target", File("out.tss"), "--mat", File("out.mat"), "--opt", File("out.opt")},
        inches);
  }
  // Exports the host's model and imports the files into a fresh host.
  State RoundTrip(const standin::Host& host, bool inches, Outcome* exported = nullptr,
                  Outcome* imported = nullptr) {
    const Outcome out = Export(host, inches);
    EXPECT_EQ(0, out.status) << out.out << out.err;
    EXPECT_THAT(out.out, HasSubstr("File successfully exported\n"));
    const Outcome in = Import(File("out.tss"), File("out.mat"), File("out.opt"), inches);
    EXPECT_EQ(0, in.status) << in.out << in.err;
    EXPECT_THAT(in.out, HasSubstr("No errors found")) << in.out << ReadFile(File("out.tss"));
    if (exported != nullptr) *exported = out;
    if (imported != nullptr) *imported = in;
    return Parse(ReadFile(File("back.xml")));
  }
  State Back() const { return Parse(ReadFile(File("back.xml"))); }
  std::string File(const std::string& name) const { return dir_.File(name); }

  ScratchDirectory dir_;
};

// ---- reading files written after the format's description ----

// Lengths are in the units of the record, else of the nearest assembly
// around it that gives units, however deep: parameters, points, moves and
// thicknesses alike.
TEST_F(TssExchangeTest, LengthsTakeTheUnitsOfTheRecordOrOfTheAssembliesAroundIt) {
  // A box moved along x and a triangle, each 0.04 thick, with the record's
  // own units line when there is one.
  const auto records = [](const std::string& units) {
    return "box b\n" + units + "param=6,10,20,30\ntx=2\nthickness=\"0.04\"\n" + "triangle t\n" +
           units + "p1=1,0,0\np2=2,0,0\np3=1,1,0\nthickness= 0.04\n";
  };
  const std::string inches = "units= inches\n";
  struct Case {
    const char* where;
    std::string text;
    double inchesPerUnit;  // of the records' lengths
    double shift;          // along x by the assemblies, in those units
  };
  const Case cases[] = {
      {"none: metres", "assembly m\n" + records("") + "end\n", 1 / 0.0254, 0},
      {"at the top", "assembly m\n" + inches + records("") + "end\n", 1, 0},
      {"on the assembly", "assembly m\nassembly a\n" + inches + records("") + "end\nend\n", 1, 0},
      {"two assemblies up",
       "assembly m\n" + inches + "assembly a\ntx=1\nassembly c\n" + records("") + "end\nend\nend\n",
       1, 1},
      {"on the record", "assembly m\n" + records(inches) + "end\n", 1, 0},
  };
  for (const bool inchHost : {false, true}) {
    const double perInch = inchHost ? 1 : 25.4;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.where) + (inchHost ? ", inch host" : ", millimetre host"));
      const Outcome outcome = ImportTexts(c.text, "", "", inchHost);
      ASSERT_EQ(0, outcome.status) << outcome.out << outcome.err;
      EXPECT_THAT(outcome.out, HasSubstr("No errors found")) << outcome.out;
      const State back = Back();
      const double unit = c.inchesPerUnit * perInch;
      const Object& box = back.Primitive("b");
      const Object& triangle = back.Primitive("t");
      EXPECT_NEAR(10 * unit, Value(box, "Max X"), 1e-9 * unit);
      EXPECT_NEAR(30 * unit, Value(box, "Height"), 1e-9 * unit);
      const std::vector<double> placement = back.Placement(box);
      ASSERT_EQ(9u, placement.size());
      EXPECT_NEAR((c.shift + 2) * unit, placement[0], 1e-9 * unit);
      EXPECT_NEAR((c.shift + 1) * unit, Value(triangle, "Point 1", 0), 1e-9 * unit);
      EXPECT_NEAR(unit, Value(triangle, "Point 2", 0) - Value(triangle, "Point 1", 0), 1e-9 * unit);
      for (const Object* shell : {&box, &triangle}) {
        EXPECT_NEAR(0.04 * unit,
                    Value(back.Referred(*shell, "Shell Property"), "element thickness"),
                    1e-9 * unit);
      }
    }
  }
}

// Names are read as written: a name that holds a keyword is no keyword, and a
// quoted name keeps its blanks, in the geometry and in the material file.
TEST_F(TssExchangeTest, NamesHoldingKeywordsOrBlanksAreReadAsWritten) {
  const std::string geometry =
      "assembly m\nunits= meters\n"
      "box \"boom tube\"\nparam=6,1,1,1\nmaterial=\"boom tube\"\nty=0.003\n"
      "box q\nparam=6,1,1,1\nmaterial=\"quartz_osr\" tz=0.005\noptics=\"cavity\", \"safety tx\"\n"
      "ty=0.002\n"
      "box w\nparam=6,1,1,1\nmaterial=safety_wire\ntz=0.004\n"
      "end\n";
  const std::string materials =
      "material \"boom tube\"\n density = \"500\"\n"
      "material quartz_osr\n density = \"2200\"\n"
      "material safety_wire\n density = \"7800\"\n";
  const std::string opticals =
      "property cavity\n ir_eps = \"0.5\"\nproperty \"safety tx\"\n ir_eps = \"0.25\"\n";
  for (const bool inchHost : {false, true}) {
    SCOPED_TRACE(inchHost ? "inch host" : "millimetre host");
    const double mm = inchHost ? 1 / 25.4 : 1;
    const Outcome outcome = ImportTexts(geometry, materials, opticals, inchHost);
    ASSERT_EQ(0, outcome.status) << outcome.out << outcome.err;
    EXPECT_THAT(outcome.out, HasSubstr("No errors found")) << outcome.out;
    const State back = Back();
    struct Expected {
      const char* primitive;
      const char* material;
      double y, z;  // the move, in millimetres
    };
    for (const Expected& e :
         {Expected{"boom tube", "boom tube", 3, 0}, Expected{"q", "quartz_osr", 2, 5},
          Expected{"w", "safety_wire", 0, 4}}) {
      SCOPED_TRACE(e.primitive);
      const Object& box = back.Primitive(e.primitive);
      EXPECT_EQ(e.material, back.Referred(box, "material").name);
      const std::vector<double> placement = back.Placement(box);
      ASSERT_EQ(9u, placement.size());
      EXPECT_NEAR(0, placement[0], 1e-9);
      EXPECT_NEAR(e.y * mm, placement[1], 1e-9);
      EXPECT_NEAR(e.z * mm, placement[2], 1e-9);
    }
    const Object& q = back.Primitive("q");
    EXPECT_EQ("cavity", back.Referred(q, "top optical properties").name);
    EXPECT_EQ("safety tx", back.Referred(q, "bottom optical properties").name);
  }
}

// A record the import reads only in part still reaches the host: a mesh count
// below 1 is named and the count stays 1; a material no file holds, and text
// that matches no keyword (a file cut inside one), are named with their line.
// The import does not say that no errors were found.
TEST_F(TssExchangeTest, WhatIsReadInPartIsNamedAndTheRestArrives) {
  struct Case {
    const char* what;
    std::string geometry;
    std::string materials;
    std::string message;  // after the file's path
  };
  const std::string box = "box b\nparam=6,1,2,3\n";
  const Case cases[] = {
      {"a mesh count of 0", "rectangle b\nparam=0,0,1,0,1\nngamma=0\n", "",
       ":3: Error : ngamma for primitive \"b\" <= 0.\n"},
      {"an unknown material", box + "material=\"lead\"\n", "material steel\n density = \"1\"\n",
       ":1: Error: material \"lead\", named by 1 primitives (the first b), is not in the material "
       "file; they have no material\n"},
      {"a file cut inside a keyword", box + "thickn", "",
       ":3: Error: \"thickn\" matches no keyword and is not read\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome outcome = ImportTexts(c.geometry, c.materials, "", false);
    EXPECT_THAT(outcome.out, HasSubstr(File("in.tss") + c.message)) << outcome.out;
    EXPECT_THAT(outcome.out, Not(HasSubstr("No errors found"))) << outcome.out;
    const State back = Back();
    ASSERT_EQ(1u, back.primitives.count("b")) << outcome.out;
    EXPECT_EQ(1, Value(back.Primitive("b"), "N1"));
  }
}

// A solid brick and a solid cylinder arrive where their records put them.
TEST_F(TssExchangeTest, SolidsArriveWhereTheyArePlaced) {
  const Outcome outcome = ImportTexts(
      "assembly m\nunits= meters\nbrick s\nparam=1,2,3\ntx=0.1\nrot3=z,90\n"
      "solid_cylinder c\nparam=0.1,0.2,0,1,0,360\nty=0.2\nrot1=x,90\nend\n",
      "", "", false);
  ASSERT_EQ(0, outcome.status) << outcome.out << outcome.err;
  EXPECT_THAT(outcome.out, HasSubstr("No errors found")) << outcome.out;
  const State back = Back();
  const std::vector<double> brick = back.Placement(back.Primitive("s"));
  const std::vector<double> cylinder = back.Placement(back.Primitive("c"));
  const std::vector<double> brickWant = {100, 0, 0, 0, 1, 0, -1, 0, 0};
  const std::vector<double> cylinderWant = {0, 200, 0, 1, 0, 0, 0, 0, 1};
  ASSERT_EQ(9u, brick.size());
  ASSERT_EQ(9u, cylinder.size());
  for (std::size_t i = 0; i < 9; ++i) {
    EXPECT_NEAR(brickWant[i], brick[i], 1e-9) << i;
    EXPECT_NEAR(cylinderWant[i], cylinder[i], 1e-9) << i;
  }
  EXPECT_EQ(1, Value(back.Primitive("s"), "input by"));
  EXPECT_NEAR(1000, Value(back.Primitive("s"), "Max X"), 1e-9);
}

// ---- models written by the exporter and read back ----

// A primitive of the type in a mesh collector of its own, without material or
// optics.
standin::ElementCollectorBuilder AddPrimitive(standin::FemBuilder& fem, int& id,
                                              const std::string& name, const std::string& type) {
  auto collector = fem.MeshCollector(name + " mesh", "Mesh")
                       .ElementCollector(name, "QUAD4 Thin Shell")
                       .Element(++id, {1})
                       .Reference(type);
  collector.Int("radiation type", 0)
      .Int("N1", 1)
      .Int("N2", 1)
      .Int("N3", 1)
      .Int("N4", 1)
      .Int("top optical properties", 0)
      .Int("bottom optical properties", 0)
      .Int("Shell Property", 0)
      .Bool("enable g cut", false)
      .Bool("enable h cut", false)
      .Bool("enable hmax cut", false)
      .Bool("enable hmin cut", false)
      .Bool("enable r cut", false);
  return collector;
}

standin::FemBuilder NewFem(standin::Host& host) {
  auto fem = host.Build().Fem("/jobs/t/t.fem").Solver("VORN THERMAL / FLOW").Analysis("Thermal");
  fem.Nodes().Node(1, 0, 0, 0);
  return fem;
}

// Sectors given by points come back with their sweep, beyond a half turn too.
TEST_F(TssExchangeTest, SectorsByPointsKeepTheirSweep) {
  const double sweeps[] = {60, 180, 270, 300};
  struct Shape {
    const char* type;
    const char* maxAngle;  // the name of the sweep's end coming back
    const char* minAngle;
  };
  const Shape shapes[] = {{"Disc Primitive", "Max Angle", "Min Angle"},
                          {"Cylinder Primitive", "Max Angle", "Min Angle"},
                          {"Cone Primitive", "Max Angle", "Min Angle"},
                          {"Sphere Primitive", "Max Longitude", "Min Longitude"},
                          {"Paraboloid Primitive", "Max Angle", "Min Angle"}};
  for (const bool inches : {false, true}) {
    SCOPED_TRACE(inches ? "inch host" : "millimetre host");
    standin::Host host;
    auto fem = NewFem(host);
    int id = 10;
    for (const Shape& shape : shapes) {
      for (const double sweep : sweeps) {
        const double a = sweep * pi / 180;
        // The axis along y from (5, 0, 0), the start along x; the cone and
        // the paraboloid sweep about the axis's far end.
        const bool far = std::string(shape.type) == "Cone Primitive" ||
                         std::string(shape.type) == "Paraboloid Primitive";
        const standin::V3 centre = far ? standin::V3{5, 40, 0} : standin::V3{5, 0, 0};
        AddPrimitive(fem, id, std::string(shape.type).substr(0, 4) + std::to_string(int(sweep)),
                     shape.type)
            .Int("input by", 0)
            .Bool("enable g cut", true)
            .Point("Point 1", {5, 0, 0})
            .Point("Point 2", {5, 40, 0})
            .Point("Point 3", {centre[0] + 20, centre[1], 0})
            .Point("Point 4", {centre[0] + 20 * std::cos(a), centre[1], -20 * std::sin(a)});
      }
    }
    const State back = RoundTrip(host, inches);
    for (const Shape& shape : shapes) {
      for (const double sweep : sweeps) {
        const std::string name = std::string(shape.type).substr(0, 4) + std::to_string(int(sweep));
        SCOPED_TRACE(name);
        const Object& p = back.Primitive(name);
        EXPECT_NEAR(sweep * pi / 180, Value(p, shape.maxAngle) - Value(p, shape.minAngle), 1e-5);
      }
    }
  }
}

// A box whose corner is not at its system's origin, simple or meshed, stands
// where it stood, in a turned system, a box of its mesh; so does a torus.
TEST_F(TssExchangeTest, BoxesAndTorusComeBackWhereTheyStood) {
  for (const bool inches : {false, true}) {
    SCOPED_TRACE(inches ? "inch host" : "millimetre host");
    standin::Host host;
    auto fem = NewFem(host);
    const standin::Dims length = dims::Length();
    // Turned a quarter about z, then moved.
    auto turned = fem.Csys(5, standin::CsysType::Rectangular, {100, 50, 25}, {0, 1, 0}, {-1, 0, 0});
    int id = 10;
    for (const char* name : {"Simple", "Meshed"}) {
      AddPrimitive(fem, id, name, "Box Primitive")
          .Int("input by", 1)
          .Int("N1", std::string(name) == "Meshed" ? 2 : 1)
          .CsysRef("CSYS", turned)
          .Double("Min X", 10, length)
          .Double("Max X", 50, length)
          .Double("Min Y", 20, length)
          .Double("Max Y", 45, length)
          .Double("Height", 15, length);
    }
    // The host leaves "input by" at 0 for a torus, which has dimensions only.
    AddPrimitive(fem, id, "Donut", "Torus Primitive")
        .Int("input by", 0)
        .CsysRef("CSYS", turned)
        .Double("Max Radius", 300, length)
        .Double("Min Radius", 50, length)
        .Double("Alpha Min", 0)
        .Double("Alpha Max", 2 * pi)
        .Double("Beta Min", 0)
        .Double("Beta Max", 2 * pi);
    const State back = RoundTrip(host, inches);
    // The box's corners: origin + (y, -x, z) for the system's axes.
    const auto corner = [](double x, double y, double z) {
      return std::vector<double>{100 - y, 50 + x, 25 + z};
    };
    // Both come back boxes where they stood, the meshed one with its counts.
    for (const char* name : {"Simple", "Meshed"}) {
      SCOPED_TRACE(name);
      const Object& box = back.Primitive(name);
      const std::vector<double> placement = back.Placement(box);
      ASSERT_EQ(9u, placement.size());
      const std::vector<double> origin = corner(10, 20, 0);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(origin[i], placement[i], 1e-3) << i;
      EXPECT_NEAR(40, Value(box, "Max X") - Value(box, "Min X"), 1e-3);
      EXPECT_NEAR(25, Value(box, "Max Y") - Value(box, "Min Y"), 1e-3);
      EXPECT_NEAR(15, Value(box, "Height"), 1e-3);
      EXPECT_EQ(std::string(name) == "Meshed" ? 2 : 1, Value(box, "N1"));
    }
    const std::vector<double> torus = back.Placement(back.Primitive("Donut"));
    const std::vector<double> want = {100, 50, 25, 0, 1, 0, -1, 0, 0};
    ASSERT_EQ(9u, torus.size());
    for (std::size_t i = 0; i < 9; ++i) EXPECT_NEAR(want[i], torus[i], 1e-3) << i;
  }
}

// Materials and optical objects come back with their values: an orthotropic
// material with its three conductivities, a transmissive optic with its
// transmissivity and specular reflectivity. What TSS has no place for is
// named in the export's log. A model without materials gives a material file
// that imports.
TEST_F(TssExchangeTest, MaterialsAndOpticsComeBackOrAreNamed) {
  for (const bool inches : {false, true}) {
    SCOPED_TRACE(inches ? "inch host" : "millimetre host");
    standin::Host host;
    auto fem = NewFem(host);
    auto ortho = fem.Material(1, "Laminate", "OrthotropicMaterial")
                     .Double("MassDensity", 1600.0, dims::Density())
                     .Double("SpecificHeat", 900.0, dims::SpecificHeat())
                     .Double("ThermalConductivity", 10.0, dims::Conductivity())
                     .Double("ThermalConductivity2", 20.0, dims::Conductivity())
                     .Double("ThermalConductivity3", 0.5, dims::Conductivity());
    auto glass = fem.Ssmo(1, "glass", "Advanced Optical Properties")
                     .Double("Solar Absorptivity", 0.3)
                     .Double("Infrared Emissivity", 0.8)
                     .Double("Solar Transparency", 0.2)
                     .Double("Infrared Transparency", 0.1)
                     .Double("Solar Specular Reflectivity", 0.2)
                     .Double("Infrared Specular Reflectivity", 0.05)
                     .Double("Solar Diffuse Bi-Directional Reflectance", 0.1)
                     .Double("Index of Refraction", 1.5);
    int id = 10;
    AddPrimitive(fem, id, "Window", "Triangle Primitive")
        .Int("input by", 0)
        .Point("Point 1", {0, 0, 0})
        .Point("Point 2", {1, 0, 0})
        .Point("Point 3", {0, 1, 0})
        .MaterialRef("material", ortho)
        .SsmoRef("top optical properties", glass)
        .SsmoRef("bottom optical properties", glass);
    const std::string sent = Saved(host);
    Outcome exported;
    const State back = RoundTrip(host, inches, &exported);
    EXPECT_THAT(exported.out, HasSubstr("Warning: optical property glass: TSS has no place for "
                                        "\"Solar Diffuse Bi-Directional Reflectance\"; the "
                                        "record is written without it\n"));
    const State left = Parse(sent);
    const Object& window = back.Primitive("Window");
    const Object& material = back.Referred(window, "material");
    const Object& optic = back.Referred(window, "top optical properties");
    const Object& leftMaterial = left.Referred(left.Primitive("Window"), "material");
    const Object& leftOptic = left.Referred(left.Primitive("Window"), "top optical properties");
    for (const char* name :
         {"ThermalConductivity", "ThermalConductivity2", "ThermalConductivity3"}) {
      EXPECT_NEAR(Value(leftMaterial, name), Value(material, name),
                  1e-5 * Value(leftMaterial, name))
          << name;
    }
    for (const char* name : {"Solar Absorptivity", "Infrared Emissivity", "Solar Transparency",
                             "Infrared Transparency", "Solar Specular Reflectivity",
                             "Infrared Specular Reflectivity", "Index of Refraction"}) {
      EXPECT_NEAR(Value(leftOptic, name), Value(optic, name), 1e-6) << name;
    }
  }
  // No material at all.
  standin::Host host;
  auto fem = NewFem(host);
  int id = 10;
  AddPrimitive(fem, id, "Plain", "Triangle Primitive")
      .Int("input by", 0)
      .Point("Point 1", {0, 0, 0})
      .Point("Point 2", {1, 0, 0})
      .Point("Point 3", {0, 1, 0});
  const State back = RoundTrip(host, false);
  EXPECT_EQ(1u, back.primitives.count("Plain"));
}

// The fixture states a user exports from export to TSS.
TEST_F(TssExchangeTest, TheFixtureStatesExport) {
  for (const char* state : {"radiation.xml", "every_kind.xml"}) {
    SCOPED_TRACE(state);
    const Outcome outcome =
        Run({"--state", std::string(BRENN_TEST_DATA) + "/host/" + state, "export", "--type",
             "Radiation Model", "--rad-type", "TSS", "--target", File("f.tss"), "--mat",
             File("f.mat"), "--opt", File("f.opt")},
            false);
    EXPECT_EQ(0, outcome.status) << outcome.out << outcome.err;
    EXPECT_THAT(outcome.out, HasSubstr("File successfully exported\n")) << outcome.out;
  }
}

}  // namespace
