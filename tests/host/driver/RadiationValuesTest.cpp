// The values around the radiation primitives of Thermica and ESARAD files,
// as a user imports and exports them through vornhost in a millimetre and an
// inch host: a Thermica materials file holds SI values whatever the
// geometry's unit, primitives keep their own optics beside the materials'
// plain ones, a shell without a bulk gets no made-up material, and what a
// format cannot carry is named in the export log once per object while the
// rest comes back as it left.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/standin/Host.h"
#include "host/standin/StateFile.h"
#include "tests/host/driver/RadiationFixture.h"
#include "tests/host/driver/SavedStateText.h"
#include "tests/host/driver/VornhostRunner.h"

namespace {

namespace dims = standin::dims;
using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::Attribute;
using vornhost_test::CleanEnvironment;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

const std::string kData = BRENN_TEST_DATA;

// ---- a saved host ----

// A material or modeling object: its name and its numeric values.
struct Object {
  std::string name;
  std::map<std::string, double> values;
};

// An object's kind (its tag, or the kind of a reference to it) and its key:
// a material and a modeling object may share a key.
using Key = std::pair<std::string, int>;

struct Saved {
  std::map<Key, Object> objects;  // materials and modeling objects
  // The references of each primitive by name: property name to the object.
  std::map<std::string, std::map<std::string, Key>> primitives;

  const Object* ObjectNamed(const std::string& name) const {
    for (const auto& entry : objects)
      if (entry.second.name == name) return &entry.second;
    return nullptr;
  }
  // The object a primitive's reference names; null when it names none.
  const Object* Referred(const std::string& primitive, const std::string& reference) const {
    const auto found = primitives.find(primitive);
    if (found == primitives.end()) return nullptr;
    const auto ref = found->second.find(reference);
    if (ref == found->second.end() || objects.count(ref->second) == 0) return nullptr;
    return &objects.at(ref->second);
  }
};

Saved Parse(const std::string& text) {
  Saved saved;
  std::istringstream in(text);
  Object* object = nullptr;
  // An import's primitive carries its surface on the mesh collector that
  // holds it; one built in the host on its element collector.
  std::map<std::string, Key> meshRefs;
  std::map<std::string, Key>* refs = nullptr;
  std::map<std::string, Key>* primitive = nullptr;
  for (std::string line; std::getline(in, line);) {
    const std::size_t open = line.find('<');
    if (open == std::string::npos) continue;
    const std::string tag = line.substr(open);
    if (tag.rfind("<ssmo ", 0) == 0 || tag.rfind("<material ", 0) == 0) {
      object = &saved.objects[{tag.substr(1, tag.find(' ') - 1), std::stoi(Attribute(tag, "key"))}];
      object->name = Attribute(tag, "name");
    } else if (tag.rfind("</ssmo>", 0) == 0 || tag.rfind("</material>", 0) == 0) {
      object = nullptr;
    } else if (tag.rfind("<mesh-collector ", 0) == 0) {
      meshRefs.clear();
      refs = &meshRefs;
    } else if (tag.rfind("<element-collector ", 0) == 0) {
      primitive = nullptr;
      refs = nullptr;
      if (Attribute(tag, "reference-name").empty()) continue;
      primitive = &saved.primitives[Attribute(tag, "name")];
      *primitive = meshRefs;
      refs = primitive;
    } else if (tag.rfind("</element-collector>", 0) == 0) {
      primitive = nullptr;
      refs = nullptr;
    } else if (tag.rfind("<property ", 0) == 0) {
      const std::string name = Attribute(tag, "name");
      const std::string value = Attribute(tag, "value");
      const std::string ref = Attribute(tag, "ref");
      if (object != nullptr && !value.empty()) object->values[name] = std::stod(value);
      if (refs != nullptr && !ref.empty() && ref != "0")
        (*refs)[name] = {Attribute(tag, "kind"), std::stoi(ref)};
    }
  }
  return saved;
}

bool Near(double want, double got) {
  return std::fabs(got - want) <= 1e-5 * std::max(std::fabs(want), 1e-12);
}

class RadiationValuesTest : public ::testing::Test {
 protected:
  Outcome Run(std::vector<std::string> words, bool inches) {
    if (inches) words = vornhost_test::InEnglishHost(words, dir_.Path());
    return dir_.Run(words, CleanEnvironment({}));
  }
  Outcome Import(const std::string& format, const std::string& file, const std::string& saved,
                 bool inches) {
    return Run({"--save", saved, "import", "--type", "6", "--rad-type", format, "--file", file},
               inches);
  }
  Outcome Export(const std::string& state, const std::string& format, const std::string& target,
                 bool inches) {
    return Run({"--state", state, "export", "--type", "Radiation Model", "--rad-type", format,
                "--target", target},
               inches);
  }

  ScratchDirectory dir_;
};

// ---- reading ----

// Two objects with optics of their own and a material each from a materials
// file of SI values beside them; names hold the format's keywords.
std::string ThermicaGeometry(const std::string& units) {
  return "$DATA\nUNITS = " + units +
         "\nSPACE = 1.0\n$D_PROPERTY\nD_NAME = sat_mats\n"
         "<1> Panel_SIDE_1\n"
         "$TSHAPE RECTANGLE / r P1=(0,0,0) P2=(100,0,0) P3=(0,50,0)\n"
         "  TMESH NODE=(2,2) SIDE=BOTH\n"
         "$THERMAL ALPHA=(0.3,0.6) EPSILON=(0.85,0.75) THICK=2\n"
         "$C_PROPERTY C_MATERIAL = ALU_THICK\n"
         "<2> TMESH_Rack\n"
         "$TSHAPE TRIANGLE / t P1=(0,0,0) P2=(10,0,0) P3=(0,10,0)\n"
         "$THERMAL ALPHA=(0.5,0.5) EPSILON=(0.65,0.65)\n"
         "$C_PROPERTY C_MATERIAL = KAPTON\n"
         "$END\n";
}

TEST_F(RadiationValuesTest, ThermicaMaterialsKeepTheirSiValuesAndPrimitivesTheirOwnOptics) {
  std::ofstream(dir_.File("sat_mats.sysmat"), std::ios::binary)
      << ReadFile(kData + "/thermica/values/sat_mats.sysmat");
  for (const bool inches : {false, true}) {
    std::map<std::string, double> first;  // the aluminium of the metre file
    for (const std::string units : {"METER", "CM", "MM"}) {
      SCOPED_TRACE(units + (inches ? " in an inch host" : " in a millimetre host"));
      const std::string file = dir_.File("space.thm");
      std::ofstream(file, std::ios::binary) << ThermicaGeometry(units);
      const std::string saved = dir_.File("saved.xml");
      const Outcome outcome = Import("Thermica", file, saved, inches);
      ASSERT_EQ(0, outcome.status) << outcome.err;
      EXPECT_THAT(outcome.out, HasSubstr("No errors found")) << outcome.out;
      EXPECT_THAT(outcome.out, Not(HasSubstr("is sent with id")));
      const Saved host = Parse(ReadFile(saved));

      // The same materials file gives the same material whatever the
      // geometry's unit; in the millimetre host (mm, kg, s) 2700 kg/m3 is
      // 2.7e-6 kg/mm3, 896 J/kg/K 8.96e8 mm2/s2/K, 167 W/m/K 1.67e5.
      const Object* alu = host.ObjectNamed("ALU_THICK");
      const Object* kapton = host.ObjectNamed("KAPTON");
      ASSERT_TRUE(alu != nullptr && kapton != nullptr);
      const Object* aluMaterial = host.Referred("Panel_SIDE_1-1-RECT-r", "material");
      ASSERT_NE(aluMaterial, nullptr);
      EXPECT_EQ("ALU_THICK", aluMaterial->name);
      if (first.empty()) first = aluMaterial->values;
      for (const char* name : {"MassDensity", "SpecificHeat", "ThermalConductivity"}) {
        ASSERT_TRUE(aluMaterial->values.count(name)) << name;
        EXPECT_TRUE(Near(first.at(name), aluMaterial->values.at(name)))
            << name << " " << aluMaterial->values.at(name) << " / " << first.at(name);
      }
      if (!inches) {
        EXPECT_TRUE(Near(2.7e-6, aluMaterial->values.at("MassDensity")));
        EXPECT_TRUE(Near(8.96e8, aluMaterial->values.at("SpecificHeat")));
        EXPECT_TRUE(Near(1.67e5, aluMaterial->values.at("ThermalConductivity")));
      }

      // Each side refers to the optics of its own $THERMAL, not to a
      // material's plain optical property.
      struct Side {
        const char* primitive;
        const char* reference;
        double absorptivity;
        double emissivity;
      };
      const Side sides[] = {
          {"Panel_SIDE_1-1-RECT-r", "top optical properties", 0.3, 0.85},
          {"Panel_SIDE_1-1-RECT-r", "bottom optical properties", 0.6, 0.75},
          {"TMESH_Rack-2-TRI-t", "top optical properties", 0.5, 0.65},
          {"TMESH_Rack-2-TRI-t", "bottom optical properties", 0.5, 0.65},
      };
      for (const Side& side : sides) {
        SCOPED_TRACE(std::string(side.primitive) + " " + side.reference);
        const Object* optics = host.Referred(side.primitive, side.reference);
        ASSERT_NE(optics, nullptr);
        EXPECT_EQ(0u, optics->values.count("General Infrared Diffuse Reflectivity"));
        EXPECT_DOUBLE_EQ(side.absorptivity, optics->values.at("Solar Absorptivity"));
        EXPECT_DOUBLE_EQ(side.emissivity, optics->values.at("Infrared Emissivity"));
      }
    }
  }
}

// A Thermica object whose id was read before is named, counted, and the
// import does not end as a whole one.
TEST_F(RadiationValuesTest, AThermicaObjectIdGivenTwiceIsCountedAndTheImportIsPartial) {
  const std::string file = dir_.File("twice.thm");
  std::ofstream(file) << "$DATA\nUNITS = meter\nSPACE = 1\n"
                         "<1> Good $TSHAPE RECTANGLE / r P1=(0,0,0) P2=(1,0,0) P3=(0,1,0)\n"
                         "<1> Again\n$TSHAPE DISC / d DIAM=3\n$END\n";
  const Outcome outcome = Import("Thermica", file, dir_.File("saved.xml"), false);
  EXPECT_THAT(outcome.out,
              HasSubstr(file + ":5: Warning, object 1- read twice, the second one is dropped\n"));
  EXPECT_THAT(outcome.out, HasSubstr("Error: 1 objects of " + file +
                                     " were not imported: an object of the same id was read "
                                     "before each\n"))
      << outcome.out;
  EXPECT_THAT(outcome.out, Not(HasSubstr("No errors found")));
}

// ESARAD shells without a bulk are imported without a material, and the log
// counts them; no made-up values reach the host.
TEST_F(RadiationValuesTest, EsaradShellsWithoutABulkGetNoMaterial) {
  for (const bool inches : {false, true}) {
    SCOPED_TRACE(inches ? "inch host" : "millimetre host");
    const std::string file = kData + "/esarad/values/bulks.esa";
    const std::string saved = dir_.File("saved.xml");
    const Outcome outcome = Import("ESARAD", file, saved, inches);
    ASSERT_EQ(0, outcome.status) << outcome.err;
    EXPECT_THAT(outcome.out, HasSubstr("Warning: 2 primitives of " + file +
                                       " (the first Bare) have no bulk and are imported "
                                       "without a material\n"))
        << outcome.out;
    EXPECT_THAT(outcome.out, Not(HasSubstr("default density")));
    const Saved host = Parse(ReadFile(saved));
    int materials = 0;
    for (const auto& entry : host.objects) {
      if (!entry.second.values.count("MassDensity")) continue;
      ++materials;
      for (const auto& value : entry.second.values)
        EXPECT_GE(value.second, 0) << entry.second.name << " " << value.first;
    }
    EXPECT_EQ(1, materials);
    EXPECT_NE(nullptr, host.Referred("Panel_bulk", "material"));
    EXPECT_EQ(nullptr, host.Referred("Bare", "material"));
    EXPECT_EQ(nullptr, host.Referred("Also_bare", "material"));
    // The optical set comes back whole.
    const Object* white = host.Referred("Panel_bulk", "top optical properties");
    ASSERT_NE(nullptr, white);
    EXPECT_DOUBLE_EQ(0.1, white->values.at("Infrared Diffuse Reflectivity"));
    EXPECT_DOUBLE_EQ(0.7, white->values.at("Solar Diffuse Reflectivity"));
  }
}

// ---- writing ----

// Primitives whose values the formats carry only in part: an orthotropic
// material, one without a material, optics with another transmissivity
// below than on top and an index of refraction, a solid, and a name longer
// than ESARAD keeps.
void BuildPartlyCarried(standin::Host& host) {
  auto fem =
      host.Build().Fem("/jobs/carry/carry.fem").Solver("VORN THERMAL / FLOW").Analysis("Thermal");
  fem.Nodes().Node(1, 0, 0, 0);
  const vornhost_test::RadiationSurface surface = vornhost_test::AddRadiationSurface(fem, true);
  auto glass = fem.Ssmo(7, "glass", "Advanced Optical Properties")
                   .Double("Solar Absorptivity", 0.1)
                   .Double("Infrared Emissivity", 0.8)
                   .Double("Solar Transparency", 0.6)
                   .Double("Infrared Transparency", 0.1)
                   .Double("Solar Specular Reflectivity", 0.2)
                   .Double("Infrared Specular Reflectivity", 0.05)
                   .Double("Infrared Diffuse Reflectivity", 0.05)
                   .Double("Solar Diffuse Reflectivity", 0.1)
                   .Double("Index of Refraction", 1.5);
  auto foil = fem.Ssmo(8, "foil", "Advanced Optical Properties")
                  .Double("Solar Absorptivity", 0.2)
                  .Double("Infrared Emissivity", 0.3)
                  .Double("Solar Transparency", 0.3)
                  .Double("Infrared Transparency", 0.2)
                  .Double("Solar Specular Reflectivity", 0.1)
                  .Double("Infrared Specular Reflectivity", 0.1)
                  .Double("Infrared Diffuse Reflectivity", 0.4)
                  .Double("Solar Diffuse Reflectivity", 0.4);
  auto layered = fem.Material(2, "Layered", "OrthotropicMaterial")
                     .Double("MassDensity", 1600.0, dims::Density())
                     .Double("SpecificHeat", 1100.0, dims::SpecificHeat())
                     .Double("ThermalConductivity", 50.0, dims::Conductivity())
                     .Double("ThermalConductivity2", 50.0, dims::Conductivity())
                     .Double("ThermalConductivity3", 2.0, dims::Conductivity());
  int id = 10;
  const auto triangle = [&](const std::string& name, double z, standin::EntityRef top,
                            standin::EntityRef bottom, standin::EntityRef material) {
    fem.MeshCollector(name + " mesh", "Mesh")
        .ElementCollector(name, "QUAD4 Thin Shell")
        .Element(++id, {1})
        .Reference("Triangle Primitive")
        .Int("input by", 0)
        .Int("radiation type", 0)
        .Int("N1", 1)
        .Int("N2", 1)
        .MaterialRef("material", material)
        .SsmoRef("top optical properties", top)
        .SsmoRef("bottom optical properties", bottom)
        .PhysicalRef("Shell Property", surface.skin)
        .Point("Point 1", {0, 0, z})
        .Point("Point 2", {100, 0, z})
        .Point("Point 3", {0, 100, z});
  };
  triangle("Window", 0, glass, foil, layered);
  triangle("Bare", 10, glass, glass, standin::EntityRef{});
  triangle("A_name_longer_than_the_reader_keeps", 20, surface.black, surface.black,
           surface.aluminium);
  // A solid collector carries optics and a material, and no shell property.
  fem.MeshCollector("Block mesh", "Mesh")
      .ElementCollector("Block", "Hex8")
      .Element(++id, {1})
      .Reference("Solid Brick Primitive")
      .Int("input by", 1)
      .Int("radiation type", 0)
      .MaterialRef("material", surface.aluminium)
      .SsmoRef("top optical properties", surface.black)
      .SsmoRef("bottom optical properties", surface.black)
      .Double("Min X", 0, dims::Length())
      .Double("Max X", 40, dims::Length())
      .Double("Min Y", 0, dims::Length())
      .Double("Max Y", 25, dims::Length())
      .Double("Height", 15, dims::Length());
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

// Each export writes every primitive it has a shape for, names once what it
// cannot carry, and what comes back equals what left within the file's
// digits.
TEST_F(RadiationValuesTest, WhatAFormatCannotCarryIsNamedAndTheRestComesBack) {
  standin::Host host;
  BuildPartlyCarried(host);
  std::ostringstream text;
  standin::SaveState(*host.StorePtr(), text);
  const std::string state = dir_.File("carry.xml");
  std::ofstream(state, std::ios::binary) << text.str();
  const Saved left = Parse(text.str());
  const Object& glass = *left.ObjectNamed("glass");
  const Object& foil = *left.ObjectNamed("foil");

  for (const bool inches : {false, true}) {
    for (const std::string format : {"ESARAD", "Thermica"}) {
      SCOPED_TRACE(format + (inches ? " in an inch host" : " in a millimetre host"));
      const bool esarad = format == "ESARAD";
      const std::string file = dir_.File(esarad ? "carry.esa" : "carry.thm");
      const Outcome exported = Export(state, format, file, inches);
      ASSERT_EQ(0, exported.status) << exported.out;
      const std::string& log = exported.out;
      EXPECT_THAT(log, HasSubstr("File successfully exported\n"));
      EXPECT_THAT(log, HasSubstr("Warning: primitive Block is not written: "));
      EXPECT_THAT(log, HasSubstr("Warning: 1 of 4 primitives were not written\n"));
      // The index of refraction, once though two primitives use the object.
      EXPECT_EQ(1u, Count(log, "Warning: optical property glass: " + format +
                                   " does not carry an index of refraction: its "))
          << log;
      EXPECT_EQ(1u, Count(log, "Warning: optical property black: " + format +
                                   " does not carry an index of refraction: its "));
      if (esarad) {
        EXPECT_EQ(1u, Count(log, "Warning: material Layered: ESARAD does not carry "
                                 "conductivities that differ by direction: its bulk holds the "
                                 "first\n"))
            << log;
        EXPECT_EQ(1u, Count(log, "Warning: primitive A_name_longer_than_the_reader_keeps: ESARAD "
                                 "does not carry names of more than 31 characters: it is "
                                 "written as A_name_longer_than_the_reader_k\n"));
      } else {
        EXPECT_EQ(1u, Count(log, "Warning: primitive Window: Thermica does not carry a bottom "
                                 "transmissivity apart from the top's: the bottom takes the "
                                 "top's\n"))
            << log;
        for (const char* material : {"Layered", "Aluminium"})
          EXPECT_EQ(1u, Count(log, std::string("Warning: material ") + material +
                                       ": Thermica does not carry materials"))
              << material;
      }

      const std::string saved = dir_.File("back.xml");
      const Outcome imported = Import(format, file, saved, inches);
      ASSERT_EQ(0, imported.status) << imported.err;
      const Saved back = Parse(ReadFile(saved));
      const std::string window = esarad ? "Window" : "Window-";
      std::string windowName;
      for (const auto& entry : back.primitives)
        if (entry.first.rfind(window, 0) == 0) windowName = entry.first;
      ASSERT_FALSE(windowName.empty());
      // The top optics come back whole; ESARAD also the bottom's, Thermica
      // the bottom's with the top's transmissivities.
      const Object* top = back.Referred(windowName, "top optical properties");
      const Object* bottom = back.Referred(windowName, "bottom optical properties");
      ASSERT_TRUE(top != nullptr && bottom != nullptr);
      for (const char* name : {"Solar Absorptivity", "Infrared Emissivity", "Solar Transparency",
                               "Infrared Transparency", "Solar Specular Reflectivity",
                               "Infrared Specular Reflectivity"}) {
        EXPECT_TRUE(Near(glass.values.at(name), top->values.at(name))) << name;
        const bool transparency = std::string(name).find("Transparency") != std::string::npos;
        const double want = !esarad && transparency ? glass.values.at(name) : foil.values.at(name);
        EXPECT_TRUE(Near(want, bottom->values.at(name))) << name << " " << bottom->values.at(name);
      }
      if (esarad) {
        for (const char* name : {"Infrared Diffuse Reflectivity", "Solar Diffuse Reflectivity"})
          EXPECT_TRUE(Near(foil.values.at(name), bottom->values.at(name))) << name;
        // The orthotropic material comes back with its bulk values.
        const Object* material = back.Referred(windowName, "material");
        ASSERT_NE(nullptr, material);
        const Object& layered = *left.ObjectNamed("Layered");
        for (const char* name : {"MassDensity", "SpecificHeat", "ThermalConductivity"})
          EXPECT_TRUE(Near(layered.values.at(name), material->values.at(name))) << name;
        EXPECT_EQ(nullptr, back.Referred("Bare", "material"));
      }
    }
  }
}

}  // namespace
