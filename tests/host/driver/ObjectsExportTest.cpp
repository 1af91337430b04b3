// Loads, constraints and simulation objects of every kind exported by the built
// vornhost into a solver input file.
//
// every_kind.xml holds one LBC of every kind the solver input file takes: its
// active "Complete" solution holds every kind a complete solution writes; the
// kinds that only other solution kinds write (plain solar heating, the plain
// deactivation set, the mapping associations and target sets) are in two more
// solutions of the same SIM. Its FEM holds a beam section of every shape the
// file writes, and its SIM a modeling object of every kind with every property
// of its kind. It is built here; regenerate it with
//   VORNHOST_WRITE_SAMPLE=1 ./tests/host/driver/vornhost_test --gtest_filter=ObjectsExport*
// and its golden export with VORNHOST_WRITE_GOLDEN=1, and review the difference.
#include <expat.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Trel/Caeapi/Lbc.h"
#include "host/standin/Host.h"
#include "host/standin/StateFile.h"

// POSIX leaves it to the program to declare this variable. Export hands it to posix_spawn, so
// vornhost runs with the same environment as the test itself.
extern char** environ;

namespace {

namespace dims = standin::dims;
using ::testing::HasSubstr;
using ::testing::Not;
using Trel::Caeapi::kConstraints;
using Trel::Caeapi::kLoads;
using Trel::Caeapi::kSimulationObjects;

// Ends in a slash because the tests append bare file names to it. With one of the two write
// switches set, the tests also write their samples to this directory.
const std::string kData = std::string(BRENN_TEST_DATA) + "/host/";
// The modeling objects that integer properties of the loads name: the parent
// orbit, the orifice (a head loss) and the rays (Monte Carlo settings).
constexpr int kParentOrbitId = 29;
// A load stores this number as a plain integer property, so nothing ties it to the modeling object
// but an equal id. BuildEveryKind must create its objects under these same constants.
constexpr int kOrificeId = 22;
constexpr int kRaysId = 23;

// Reads in binary, so the bytes compare exactly with what was written. A file that cannot be
// opened gives an empty string and no error: a missing golden file or an export that wrote nothing
// shows up as a failed comparison.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Only the exact value 1 turns a switch on; an unset variable, 0 or yes leave it off. The null
// check must come first, as a std::string cannot be built from a null pointer.
bool Switch(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && std::string(value) == "1";
}

// ---- the states ----

// A plate of two thin-shell quads (elements 1 and 2) under a hexahedron
// (element 40), in one FEM and its SIM.
// A shell whose physical property and optical properties the FEM part holds, as
// an import creates them: the export finds them there. Answers its material.
standin::EntityRef AddFemHeldShell(standin::FemBuilder& fem) {
  // BuildPart has already used material number 1 for its aluminium, so the copper takes 2.
  // BuildEveryKind later finds this material again by the name Copper, so renaming it here breaks
  // the lookup there.
  auto copper = fem.Material(2, "Copper", "IsotropicMaterial")
                    .MaterialProperty("ThermalConductivity", 390.0, dims::Conductivity())
                    .Double("MassDensity", 8900.0, dims::Density())
                    .Double("SpecificHeat", 385.0, dims::SpecificHeat());
  // Held by the FEM, while BuildPart puts the Plate property of its first shell on the SIM.
  // Between them the two shells cover both places where a mesh collector's physical property can
  // live.
  auto foil = fem.Physical(2, "Foil", "Shell Property")
                  .Double("element thickness", 0.001, dims::Length())
                  .Bool("nonstructural mass control", false)
                  .Double("nonstructural mass", 0.0)
                  .MaterialRef("nonstructural mass material", standin::EntityRef());
  // A plain optical object holds its general values besides its emissivity.
  auto paint = fem.Ssmo(11, "Paint", "Optical Properties")
                   .Double("emissivity", 0.85)
                   .Double("General Solar Absorptivity", 0)
                   .Double("General Infrared Emissivity", 0.85)
                   .Double("General Solar Transmissivity", 0)
                   .Double("General Infrared Transmissivity", 0)
                   .Double("General Solar Specular Reflectivity", 0)
                   .Double("General Infrared Specular Reflectivity", 0);
  // The advanced counterpart of the paint: the collector below names the paint for its top side
  // and this object for its bottom side, so one shell brings both kinds of optical object into the
  // export.
  auto coating = fem.Ssmo(12, "Coating", "Advanced Optical Properties")
                     .Int("Type", 0)
                     .Int("Infrared Specify Method", 0)
                     .Double("Infrared Emissivity", 0.8)
                     .Double("Infrared Diffuse Bi-Directional Reflectance", 0.1)
                     .Double("Infrared Specular Reflectivity", 0.05)
                     .Double("Infrared Transparency", 0.0)
                     .Bool("Define Solar Properties", true)
                     .Int("Solar Specify Method", 0)
                     .Double("Solar Absorptivity", 0.3)
                     .Double("Solar Diffuse Bi-Directional Reflectance", 0.2)
                     .Double("Solar Specular Reflectivity", 0.1)
                     .Double("Solar Transparency", 0.0)
                     .Double("Non Gray Emissivity", 0.9)
                     .Double("Non Gray Specular Reflectivity", 0.0)
                     .Double("Non Gray Transparency", 0.0)
                     .Double("Index of Refraction", 1.5);
  // The triangle uses nodes 7, 8 and 9, three corners of the hexahedron's upper face at z = 0.05.
  // They must exist by now, which holds because BuildPart creates its nodes before it calls
  // moreShells.
  fem.MeshCollector("ThinShell(2)", "ThinShell")
      .ElementCollector("foil", "TRI3 Thin Shell")
      .Int("type", 0)
      .Int("thickness definition", 0)
      .Bool("element associated data override", false)
      .Int("radiation type", 3)
      .MaterialRef("material", copper)
      .PhysicalRef("Shell Property", foil)
      .SsmoRef("top optical properties", paint)
      .SsmoRef("bottom optical properties", coating)
      .Element(50, {7, 8, 9});
  // The beams take their material from this answer, which lets BuildEveryKind chain the two calls:
  // the shell is built first and its copper goes straight into AddBeams.
  return copper;
}

// The host's own property templates, read from beside vornhost.
const standin::Store& HostTemplates() {
  // Loaded on the first call and kept until the program ends, so the templates are parsed once and
  // the reference handed out stays valid for later callers. Since callers share this one store,
  // they get it const and must copy what they want to change.
  static const std::unique_ptr<standin::Store> store = [] {
    auto loaded = std::make_unique<standin::Store>();
    const std::string path =
        std::filesystem::path(VORNHOST_PATH).parent_path().string() + "/templates.xml";
    std::ifstream in(path);
    standin::LoadState(in, *loaded, path);
    return loaded;
  }();
  return *store;
}

// Gives the modeling object every property of its kind's host template, each
// with a value of its own that is not the template's default; a reference names
// what `refer` gives for it (none keeps the template's).
void FillFromTemplate(
    standin::Host& host, const standin::EntityRef& object, const std::string& type,
    const std::function<standin::EntityRef(const standin::PropertyData&)>& refer) {
  // Templates are found by the pair of family and kind, here "ssmo" and the kind's name. The
  // assertions below end only this function, not the caller: a kind without a template records a
  // failure and leaves the object as it was, and building goes on.
  const standin::Store& templates = HostTemplates();
  const auto found = templates.templates.find({"ssmo", type});
  ASSERT_NE(found, templates.templates.end()) << type;
  // The set belongs to the host being built, while the loop below walks a set of the separate
  // template store. Appending to the one therefore does not disturb the iteration over the other.
  standin::PropertySetData* target = host.StorePtr()->FindPropertySet(object.key);
  ASSERT_NE(nullptr, target) << type;
  // Grows by 0.25 for each property of the template, whatever its kind, so a number tells the
  // property's position: the first would get 0.75, the second 1.00, the third 1.25. A property
  // inserted into a template shifts the numbers after it, and the bundled state has to be
  // regenerated.
  double number = 0.5;
  int integer = 1;
  for (const auto& property : templates.FindPropertySet(found->second)->properties) {
    // The template store is shared by all calls, so the property is copied before it is changed.
    // "Orbit" is filled twice, for the parent orbit and for One Orbit; a change made in place
    // would give the second call altered defaults, and a flipped boolean would flip back.
    auto copy = std::make_shared<standin::PropertyData>(*property);
    copy->unset = false;
    number += 0.25;
    switch (copy->kind) {
      case standin::ValueKind::Bool:
        // Inverting is what guarantees a value other than the default for a boolean; a fixed true
        // would be lost among templates that already say true.
        copy->flag = !copy->flag;
        break;
      case standin::ValueKind::Int:
        // A tracker's orbit is the parent orbit; other integers count 1 to 3.
        copy->integer = copy->name == "Select Orbit" ? kParentOrbitId : integer;
        // Runs 1, 2, 3 and then 1 again. The step is also taken after "Select Orbit", whose own
        // value is the parent orbit's id, so that property uses up one number of the sequence.
        integer = integer % 3 + 1;
        break;
      case standin::ValueKind::Double:
      case standin::ValueKind::DoubleField:
      case standin::ValueKind::ScalarField:
        copy->number = number;
        break;
      case standin::ValueKind::Text:
        // The text carries the property's name, so a text written under the wrong property can be
        // told from the exported file alone.
        copy->MutableText() = "Text of " + copy->name;
        break;
      case standin::ValueKind::MultiText:
        copy->MutableStrings() = {"One " + type};
        break;
      case standin::ValueKind::Vector:
        copy->numbers = {0, 0, 0, 0, 1, 0};
        break;
      case standin::ValueKind::Axis:
        copy->numbers = {0.5, 0, 0, 1, 0, 0};
        break;
      case standin::ValueKind::DoubleArray:
        // Two entries 0.5 apart, made from the running number: at 1.25 the array becomes 1.25 and
        // 1.75. Having two different entries makes both the length and the order of the array
        // visible in the export.
        copy->numbers = {number, number + 0.5};
        break;
      case standin::ValueKind::DateTime:
        // The six parts of date and time after the year, from month 6 to 250 milliseconds, all
        // differ from one another, so two of them exchanged on the way to the file would change
        // its text.
        copy->MutableDate()[0] = 2026;
        copy->MutableDate()[1] = 6;
        copy->MutableDate()[2] = 21;
        copy->MutableTime()[0] = 12;
        copy->MutableTime()[1] = 30;
        copy->MutableTime()[2] = 15;
        copy->MutableTime()[3] = 250;
        break;
      default:
        // Reached by the kinds not listed above, the references among them. Only the first
        // reference is replaced, and only when there is one and refer answers something; otherwise
        // the copy goes on with what the template had.
        if (!copy->refs.empty()) {
          const standin::EntityRef ref = refer(*copy);
          if (!ref.IsNone()) copy->refs[0] = ref;
        }
        break;
    }
    // Appended for every property, changed or not, and in the template's order, so the object ends
    // up with the complete set of its kind.
    target->properties.push_back(copy);
  }
}

// A section of every shape the solver input file writes, each dimension its
// own value, and a beam of the first of them (element 60).
void AddBeams(standin::FemBuilder& fem, standin::EntityRef material) {
  // Dimensions are listed by the names the section's properties bear, and the loop below sets them
  // in this order. Changing the order also changes the values, as they come from one running
  // number.
  struct Shape {
    const char* type;
    std::vector<const char*> dimensions;
  };
  // The first row matters beyond its own section: the strut and the beam collector refer to it.
  // Putting another shape in front of the rod would give the beam a different section.
  const Shape shapes[] = {
      {"Rod", {"r"}},
      {"Tube", {"ro", "ri"}},
      {"Thermal-Tube1", {"ri", "t"}},
      {"Bar", {"w", "h"}},
      {"Box", {"w", "h", "ttb", "tss"}},
      {"Box1", {"w", "h", "tt", "tb", "tl", "tr"}},
      {"Thermal-Box1", {"wi", "hi", "tw"}},
      {"I", {"h", "wbf", "wtf", "tw", "tbf", "ttf"}},
      {"T", {"w", "h", "tw", "tf"}},
      {"Chan", {"w", "h", "tw", "tf"}},
      {"Ansys-Hat", {"wlb", "wrb", "wh", "h", "tlb", "trb", "th", "tls", "trs"}},
      {"H", {"w", "h", "tf", "tw"}},
      {"L", {"lh", "lv", "th", "tv"}},
      {"Ansys-Z", {"wbf", "wtf", "h", "tbf", "ttf", "tw"}},
      {"Hexa", {"h", "w", "ws"}},
      {"Cross", {"wb", "h", "tv", "th"}},
      {"Trapezoidal", {"wb", "wt", "h"}},
      {"Polygon", {"n", "l", "t"}},
      {"Key In", {"Solid Area", "Fluid Area", "External Perimeter", "Wetted Perimeter"}},
  };
  standin::EntityRef first;
  // Never reset between shapes, so the lengths differ across the whole table. The rod gets area
  // 0.01 * 0.01 and r = 0.011; the tube then gets area 0.011 * 0.011, ro = 0.012 and ri = 0.013.
  // The areas are taken from this number and not computed from the dimensions.
  double value = 0.01;
  for (const Shape& shape : shapes) {
    auto section = fem.Section(shape.type, std::string("One ") + shape.type);
    section.Double("Area", value * value, dims::Area());
    for (const char* dimension : shape.dimensions) {
      // Advanced for the polygon's "n" as well, although that one is a plain number fixed at 6.0
      // without a length's dimensions. The dimension after it is therefore 0.002 above the one
      // before the polygon, not 0.001.
      value += 0.001;
      if (std::string(dimension) == "n")
        section.Double(dimension, 6.0, standin::Dims());
      else
        section.Double(dimension, value, dims::Length());
    }
    // Holds from the first pass on, because a section that exists is not none; later shapes leave
    // it alone.
    if (first.IsNone()) first = section;
  }
  auto strut = fem.Physical(3, "Strut", "Beam Property").Section("section", first);
  // The host holds a beam's section, property and material on its mesh collector.
  auto beams = fem.MeshCollector("Beam(1)", "Beam")
                   .Section("section", first)
                   .PhysicalRef("Beam Property", strut)
                   .Bool("radiation", false)
                   .MaterialRef("material", material);
  // With what a host gives every beam collector: its section's orientation
  // and offset, and its optical properties.
  beams.ElementCollector("strut", "BEAM")
      .SectionOrientation("section_orientation", false, {0, 0, 1}, 0)
      .SectionOffset("section_offset", false, false, {0, 0, 0}, {0, 0, 0})
      .SsmoRef("optical properties", standin::EntityRef{standin::Family::Ssmo, 0})
      .Element(60, {1, 3});
}

// Both builders go on adding to the host that BuildPart was given. The tests use them to add
// solutions, modeling objects and groups, or to change the solver, after the common mesh is in
// place.
struct Part {
  standin::FemBuilder fem;
  standin::SimBuilder sim;
};

// moreShells adds collectors after the first shell's (their sets are written in
// that order).
Part BuildPart(standin::Host& host, const std::string& analysis,
               const std::function<void(standin::FemBuilder&)>& moreShells = nullptr) {
  auto& b = host.Build();
  auto fem = b.Fem("/jobs/kinds/kinds_fem1.fem").Solver("VORN THERMAL / FLOW").Analysis(analysis);
  auto aluminium = fem.Material(1, "Aluminum", "IsotropicMaterial")
                       .MaterialProperty("ThermalConductivity", 167.0, dims::Conductivity())
                       .Double("MassDensity", 2700.0, dims::Density())
                       .Double("SpecificHeat", 896.0, dims::SpecificHeat());
  // Created before the mesh, because the first shell collector refers to the Plate property that
  // this SIM holds.
  auto sim = b.Sim("/jobs/kinds/kinds_sim1.sim", fem);
  auto plate = sim.Physical(1, "Plate", "Shell Property")
                   .Double("element thickness", 0.003, dims::Length())
                   .Bool("nonstructural mass control", false)
                   .Double("nonstructural mass", 0.0)
                   .MaterialRef("nonstructural mass material", standin::EntityRef());
  // Nodes 1 to 6 form a grid of three by two at z = 0, spaced 0.1 apart. Nodes 7 to 10 lie 0.05
  // above nodes 2, 3, 6 and 5 and give the hexahedron its upper face.
  auto nodes = fem.Nodes();
  nodes.Node(1, 0.0, 0.0, 0.0).Node(2, 0.1, 0.0, 0.0).Node(3, 0.2, 0.0, 0.0);
  nodes.Node(4, 0.0, 0.1, 0.0).Node(5, 0.1, 0.1, 0.0).Node(6, 0.2, 0.1, 0.0);
  nodes.Node(7, 0.1, 0.0, 0.05).Node(8, 0.2, 0.0, 0.05).Node(9, 0.2, 0.1, 0.05);
  nodes.Node(10, 0.1, 0.1, 0.05);
  fem.MeshCollector("ThinShell(1)", "ThinShell")
      .ElementCollector("plate", "QUAD4 Thin Shell")
      .Int("type", 0)
      .Int("thickness definition", 0)
      .Bool("element associated data override", false)
      .Int("radiation type", 3)
      .MaterialRef("material", aluminium)
      .PhysicalRef("Shell Property", plate)
      .SsmoRef("top optical properties", standin::EntityRef{standin::Family::Ssmo, 0})
      .SsmoRef("bottom optical properties", standin::EntityRef{standin::Family::Ssmo, 0})
      .Element(1, {1, 2, 5, 4})
      .Element(2, {2, 3, 6, 5});
  // The nodes exist at this point and the solid does not yet. Whatever the callback adds may use
  // nodes 1 to 10 and comes before the solid's collector. An empty function, the default, adds
  // nothing.
  if (moreShells) moreShells(fem);
  // The block stands on shell element 2: its first four nodes, 2, 3, 6 and 5, are that quad's own.
  // Flow objects act on faces of this element, since a shell has no fluid side to offer in this
  // part.
  fem.MeshCollector("Solid(1)", "Solid")
      .ElementCollector("block", "HEXA8")
      .Int("type", 0)  // a solid, not a fluid
      .Bool("radiation", false)
      .MaterialRef("material", aluminium)
      .Element(40, {2, 3, 6, 5, 7, 8, 9, 10});
  return {fem, sim};
}

// Where an LBC acts: target set 1 on shell element 1 (a flow object: face 2 of
// the hexahedron), target set 2 on shell element 2 (face 3), target sets 3
// and 4 on nodes.
enum class On { kShell, kFaces, kNothing };

// An object that acts on nothing returns before Distribution is called, so it carries no target
// sets at all, not an empty one. The solar heating test relies on this when it expects an entry
// without a selection.
standin::LbcBuilder Place(standin::LbcBuilder lbc, On on, int sets) {
  if (on == On::kNothing) return lbc;
  lbc.Distribution({});
  // The set number also picks the target: on shells, set 1 is element 1 and set 2 is element 2.
  for (int set = 1; set <= sets; ++set) {
    // Tested before the kind of place, so sets 3 and 4 land on nodes even for an object on shells:
    // 5 + 3 is node 8 and 5 + 4 is node 9, both corners of the hexahedron's upper face.
    if (set > 2) {
      lbc.At(0, 5 + set, 0, {}, set);
    } else if (on == On::kFaces) {
      // The face index counts from 0 while the file counts from 1, so set 1 at index 1 is face 2
      // of the hexahedron and set 2 is face 3.
      lbc.At(2, 40, set, {}, set);
    } else {
      lbc.At(1, set, 0, {}, set);
    }
  }
  return lbc;
}

// Every property a solar heating of any card can have, by kind: i integer,
// d double, b boolean, v vector, t time, a date, x table.
void FillSolarHeating(standin::LbcBuilder& lbc) {
  // Holds sixty properties, 24 of them with names that begin with "Other". The row counts in the
  // solar heating tests rest on these numbers, so adding or removing an entry here means checking
  // those counts, the bundled state and the golden file.
  const std::pair<char, const char*> properties[] = {
      {'i', "Planet"},
      {'i', "Earth Orientation Method"},
      {'d', "Earth Latitude"},
      {'i', "Other Orientation Method"},
      {'d', "Other Latitude"},
      {'i', "Calculation Method"},
      {'i', "Monte Carlo Settings"},
      {'i', "Element Subdivision"},
      {'b', "Include Faces of Solid Elements"},
      {'v', "Earth Aim Vector"},
      {'i', "Earth Aim at"},
      {'v', "Earth Align Vector"},
      {'i', "Earth Align with"},
      {'v', "Other Aim Vector"},
      {'i', "Other Aim at"},
      {'v', "Other Align Vector"},
      {'i', "Other Align with"},
      {'i', "Earth Day Segment"},
      {'i', "Earth Start Position"},
      {'t', "Earth Start Position Time"},
      {'d', "Earth Start Position Angle"},
      {'i', "Earth Final Position"},
      {'t', "Earth Final Position Time"},
      {'d', "Earth Final Position Angle"},
      {'d', "Earth Analysis Time at Start Position"},
      {'i', "Earth Number of Equal Angular Intervals"},
      {'t', "Earth Local Solar Time"},
      {'i', "Other Day Segment"},
      {'d', "Other Start Angle from Midnight"},
      {'d', "Other Final Angle from Midnight"},
      {'d', "Other Analysis Time at Start Position"},
      {'i', "Other Number of Equal Angular Intervals"},
      {'d', "Other Angle from Midnight"},
      {'i', "Earth Solar Planet Vectors Coordinates"},
      {'x', "Earth Solar Planet Vectors Cartesian Field"},
      {'x', "Earth Solar Planet Vectors Spherical Field"},
      {'i', "Other Solar Planet Vectors Coordinates"},
      {'x', "Other Solar Planet Vectors Cartesian Field"},
      {'x', "Other Solar Planet Vectors Spherical Field"},
      {'i', "Earth Time of Year"},
      {'a', "Earth Date"},
      {'d', "Earth Solar Declination"},
      {'d', "Earth Day Number"},
      {'d', "Earth Sun Right Ascension"},
      {'b', "Earth Account for Atmospheric Attenuation"},
      {'f', "Earth Flux Value"},
      {'f', "Earth Apparent Solar Radiation"},
      {'d', "Earth Atmospheric Extinction Coefficient"},
      {'d', "Earth Clearness Factor"},
      {'d', "Earth Diffuse Sky Radiation Factor"},
      {'d', "Earth Ground Surface Reflectance"},
      {'d', "Other Solar Declination"},
      {'d', "Other Sun Right Ascension"},
      {'b', "Other Account for Atmospheric Attenuation"},
      {'f', "Other Flux Value"},
      {'f', "Other Apparent Solar Radiation"},
      {'d', "Other Atmospheric Extinction Coefficient"},
      {'d', "Other Clearness Factor"},
      {'d', "Other Diffuse Sky Radiation Factor"},
      {'d', "Other Ground Surface Reflectance"}};
  for (const auto& [kind, name] : properties) {
    switch (kind) {
      case 'i':
        // Only this integer names a modeling object, the Monte Carlo settings that BuildEveryKind
        // creates under the same id. The remaining integers are simply 1.
        lbc.Int(name, std::string(name) == "Monte Carlo Settings" ? kRaysId : 1);
        break;
      case 'd':
        lbc.Double(name, 0.5);
        break;
      case 'f':  // a heat flux
        // Set apart from the plain doubles because the property has to carry the dimensions of a
        // heat flux; the number is the same 0.5.
        lbc.Double(name, 0.5, dims::HeatFlux());
        break;
      case 'b':
        lbc.Bool(name, true);
        break;
      case 'v':
        lbc.Vector(name, {0, 0, 1});
        break;
      case 't':
        // The space card's test looks for these four time values, 12, 30, 15 and 250, in the
        // exported entry. Change them together.
        lbc.DateTime(name, 2026, 6, 21, 12, 30, 15, 250);
        break;
      case 'a':
        lbc.DateTime(name, 2026, 6, 21);
        break;
      default:
        // Taken by 'x', and by any letter without a case of its own, so a mistyped letter in the
        // table above would silently turn its property into a table. The time dimension of the
        // first column is what the test later finds as x="Time".
        lbc.Table(name, {{0.0, 1.0}, {3600.0, 2.0}}, dims::Time(), standin::Dims());
        break;
    }
  }
}

// One LBC named after its card, with a description and the given filler.
struct Kind {
  // One of kLoads, kConstraints and kSimulationObjects; it goes to the solution's Lbc call
  // together with the card.
  int group;
  const char* card;
  On on;
  int sets;
  // Add calls this without a check, and calling an empty std::function throws. A kind with nothing
  // to set therefore names NoValues instead of leaving the field out.
  std::function<void(standin::LbcBuilder&)> fill;
};

// Stands for a kind that is written without any property of its own: the object still gets its
// name, its description and its targets from Add.
void NoValues(standin::LbcBuilder&) {}

// The card serves as both the object's name and its kind, which is how the tests can search the
// exported file for uname="..." with nothing but the card. Properties are filled in before the
// targets are placed.
standin::LbcBuilder Add(standin::SolutionBuilder& solution, const Kind& kind) {
  auto lbc = solution.Lbc(kind.group, kind.card, kind.card)
                 .MultiText("description", {std::string("One ") + kind.card});
  kind.fill(lbc);
  return Place(lbc, kind.on, kind.sets);
}

// The modeling objects the LBCs refer to, by id.
constexpr int kJointId = 6;
// Used twice on purpose: the internal fan stores it as an integer, and BuildEveryKind gives it to
// the Fan Control object. The hinge's id above works the same way for the articulation.
constexpr int kFanControlId = 7;

// Some of the fillers keep a reference to csys, not a copy. They may only be called while the
// caller's handle is alive; BuildEveryKind satisfies this by holding the handle in a local
// variable until its objects are added.
std::vector<Kind> CompleteKinds(const standin::CsysHandle& csys) {
  const On shell = On::kShell;
  const On faces = On::kFaces;
  return {
      {kLoads, "Heat Load", shell, 1,
       [](auto& l) { l.Int("distributionType", 0).Double("Heat Load", 25.0, dims::Power()); }},
      {kLoads, "Heat Flux", shell, 1, [](auto& l) { l.Double("Heat Flux", 100.0, dims::HeatFlux()); }},
      {kLoads, "Heat Generation", shell, 1, [](auto& l) { l.Double("Heat Generation", 5.0, dims::HeatGeneration()); }},
      {kConstraints, "Temperature", shell, 1,
       [](auto& l) { l.Int("Option", 1).Double("Temperature", 300.0, dims::Temperature()); }},
      {kConstraints, "Initial Temperature", shell, 1,
       [](auto& l) { l.Double("Temperature", 293.15, dims::Temperature()); }},
      {kConstraints, "Initial Fluid Pressure", faces, 1, NoValues},
      {kConstraints, "Initial Fluid Velocity", faces, 1, NoValues},
      {kConstraints, "Initial Fluid Turbulence", faces, 1, NoValues},
      {kConstraints, "Initial Humidity", faces, 1, NoValues},
      {kConstraints, "Initial Scalar", faces, 1, NoValues},
      {kConstraints, "Initial Water Content", faces, 1, NoValues},
      {kConstraints, "Initial 3D Flow Conditions", faces, 1, NoValues},
      {kConstraints, "Simple Environment Radiation", shell, 1,
       [](auto& l) { l.Int("Emissivity", 0).Double("View Factor", 1.0); }},
      {kConstraints, "Convection", shell, 1,
       [](auto& l) { l.Int("Specify", 0).Double("Convection Coefficient", 10.0, dims::FilmCoefficient()); }},
      {kConstraints, "Free Convection", shell, 1, NoValues},
      {kConstraints, "Forced Convection", shell, 1, NoValues},
      {kConstraints, "Thermal Zone", shell, 1, NoValues},
      {kConstraints, "Transverse Gradient Pair", shell, 2, NoValues},
      {kConstraints, "Exclude Elements", shell, 1, NoValues},
      {kConstraints, "Flow Zone", shell, 1, NoValues},
      {kSimulationObjects, "Inlet", faces, 1,
       [](auto& l) {
         // The two arrays at the end are present but empty, which is a different case for the
         // export from properties that the object does not have.
         l.Int("Mode", 1)
             .Double("Mass Flow", 0.02)
             .Axis("Rotation Axis", {0, 0, 0}, {0, 0, 1})
             .IntArray("Scalar List", {})
             .DoubleArray("Scalar to Mixture Mass Fractions", {});
       }},
      {kSimulationObjects, "Outlet", faces, 1,
       [](auto& l) { l.Int("Mode", 0).Double("Velocity", 2.5); }},
      {kSimulationObjects, "Opening", faces, 1,
       [](auto& l) { l.Int("Pressure", 1).Double("Pressure Value", 0.0); }},
      {kSimulationObjects, "Internal Fan", faces, 1,
       [](auto& l) {
         // The fan combines a table over a dimensionless column with a reference to its speed
         // controller by id, while the 0 for the thermostat matches no modeling object built here.
         l.Int("Mode", 3)
             .Table("Fan Curve", {{0.0, 50.0}, {0.1, 0.0}}, standin::Dims(), dims::Pressure())
             .Int("Controller Type", 2)
             .Int("Thermostat", 0)
             .Int("Fan Speed Controller", kFanControlId)
             .Double("Nominal Fan Speed", 100.0);
       }},
      {kSimulationObjects, "Recirculation Loop", faces, 2, NoValues},
      {kSimulationObjects, "Supersonic Inlet", faces, 1,
       [](auto& l) { l.Double("Mach Number", 2.0); }},
      {kSimulationObjects, "Embedded Flow Surface", shell, 1, NoValues},
      {kSimulationObjects, "Embedded Flow Surface with Obstructions", shell, 2, NoValues},
      {kSimulationObjects, "Boundary Flow Surface", faces, 1,
       [](auto& l) { l.Bool("Slip Wall", false).Int("Roughness", 0); }},
      {kSimulationObjects, "Boundary Flow Surface with Obstructions", faces, 2, NoValues},
      {kSimulationObjects, "Solid Blockage", shell, 1, NoValues},
      {kSimulationObjects, "Porous Blockage", shell, 1,
       [&csys](auto& l) { l.Int("Type of Fluid Porosity", 1).CsysRef("Orientation CSYS", csys); }},
      {kSimulationObjects, "Porous Blockage - Isotropic", shell, 1, NoValues},
      {kSimulationObjects, "Porous Blockage - Orthotropic", shell, 1,
       [&csys](auto& l) { l.CsysRef("Orientation CSYS", csys); }},
      {kSimulationObjects, "Screen", faces, 1, [](auto& l) { l.Int("Head Loss", kOrificeId); }},
      {kSimulationObjects, "Fluid Mesh", On::kNothing, 0,
       [](auto& l) { l.Int("Fluid Material", 0).Int("Element Size Type", 1); }},
      {kSimulationObjects, "Fluid Surface Mesh", On::kNothing, 0, NoValues},
      {kSimulationObjects, "3D Flow Symmetry Plane", faces, 1, NoValues},
      {kSimulationObjects, "3D Flow Mixing Plane Joint", faces, 1, NoValues},
      {kSimulationObjects, "3D Flow Mixing Plane Disjoint", faces, 2, NoValues},
      {kSimulationObjects, "Vorn75 Rotating Frame of Reference", faces, 1,
       [](auto& l) {
         l.Axis("Rotation Axis", {0, 0, 0}, {0, 0, 1}).Double("Rotation Rate", 10.0);
       }},
      {kSimulationObjects, "Rotating Frame of Reference", faces, 1, NoValues},
      {kSimulationObjects, "Translating Frame of Reference", faces, 1, NoValues},
      {kSimulationObjects, "Rotational Periodicity Element", faces, 2, NoValues},
      {kSimulationObjects, "Translational Periodicity Element", faces, 2, NoValues},
      {kSimulationObjects, "Rotational Periodicity", faces, 2,
       [&csys](auto& l) { l.CsysRef("Local Csys", csys); }},
      {kSimulationObjects, "Translational Periodicity", faces, 2,
       [&csys](auto& l) { l.CsysRef("Local Csys", csys); }},
      {kSimulationObjects, "Particle Injection - On Surfaces", faces, 1, NoValues},
      {kSimulationObjects, "3D Flow Selective Results", faces, 1,
       [](auto& l) { l.Bool("Flow Temperatures", true).Bool("Velocities", true); }},
      {kSimulationObjects, "Contact Thermal Coupling", shell, 2,
       [](auto& l) { l.Int("Type", 2).Double("Heat Transfer Coefficient", 500.0, dims::FilmCoefficient()); }},
      {kSimulationObjects, "Radiation Thermal Coupling", shell, 2, NoValues},
      {kSimulationObjects, "Object Radiation Thermal Coupling", shell, 2, NoValues},
      {kSimulationObjects, "Perfect Contact", shell, 2, NoValues},
      {kSimulationObjects, "1 Way", shell, 2, NoValues},
      {kSimulationObjects, "User Function", shell, 2, NoValues},
      {kSimulationObjects, "Forced Convection Coupling", shell, 2, NoValues},
      {kSimulationObjects, "Free Convection Coupling", shell, 2,
       [](auto& l) {
         l.Vector("Normal Vector", {0, 0, 1});
       }},
      {kSimulationObjects, "Across Gap Convection Coupling", shell, 2, NoValues},
      {kSimulationObjects, "Surface Interface", shell, 1, NoValues},
      {kSimulationObjects, "Edge Interface", shell, 1, NoValues},
      {kSimulationObjects, "Interface Between 2 Sets", shell, 2,
       [](auto& l) { l.Int("Type", 0).Double("Total Conductance", 3.0, dims::Conductance()); }},
      {kSimulationObjects, "Manual Surface-to-Surface Thermal Contact", shell, 2, NoValues},
      {kSimulationObjects, "Enclosure Radiation", shell, 2,
       [](auto& l) { l.Int("Calculation Method", 2).Int("Monte Carlo Settings", kRaysId); }},
      {kSimulationObjects, "All Radiation", On::kNothing, 0, NoValues},
      {kSimulationObjects, "Radiative Element Subdivision", shell, 1, NoValues},
      {kSimulationObjects, "All Elements Orbital Heating", On::kNothing, 0, NoValues},
      {kSimulationObjects, "Selected Elements Orbital Heating", shell, 2, NoValues},
      {kSimulationObjects, "All Elements Solar Heating Space", On::kNothing, 0, FillSolarHeating},
      {kSimulationObjects, "Selected Elements Solar Heating Space", shell, 2, FillSolarHeating},
      {kSimulationObjects, "All Elements Radiative Heating", shell, 2, NoValues},
      {kSimulationObjects, "Selected Elements Radiative Heating", shell, 4, NoValues},
      {kSimulationObjects, "Articulation", shell, 1, [](auto& l) { l.Int("Joint", kJointId); }},
      {kSimulationObjects, "Peltier Cooler", shell, 2, NoValues},
      {kSimulationObjects, "Current", shell, 1, NoValues},
      {kSimulationObjects, "Voltage", shell, 1, NoValues},
      {kSimulationObjects, "Electrical Coupling", shell, 2, NoValues},
      {kSimulationObjects, "Duct Fan/Pump", shell, 1,
       [](auto& l) {
         // Gives the velocity as a table, 1.0 at time 0 rising to 2.0 at 60, where the outlet
         // above holds a single number under the same property name. Both forms of the value thus
         // pass through the export.
         l.Int("Mode", 0).Table("Velocity", {{0.0, 1.0}, {60.0, 2.0}}, dims::Time(),
                                standin::Dims());
       }},
      {kSimulationObjects, "Duct Opening", shell, 1, NoValues},
      {kSimulationObjects, "Duct Pressure", shell, 1, NoValues},
      {kSimulationObjects, "Duct Flow Properties", shell, 1, NoValues},
      {kSimulationObjects, "Duct to 3D Flow Connection", shell, 1,
       [](auto& l) { l.Double("Head Loss", 0.5); }},
      {kSimulationObjects, "Override Thermal Conductivity", shell, 1, NoValues},
      {kSimulationObjects, "Override Thermal Orthotropic Conductivity", shell, 1, NoValues},
      {kSimulationObjects, "Override Thermal Specific Heat", shell, 1, NoValues},
      {kSimulationObjects, "Override Thermal Electrical Resistivity", shell, 1, NoValues},
      {kSimulationObjects, "Override Thermal Emissivity", shell, 1, NoValues},
      {kSimulationObjects, "Override Thermal Solar Absorptivity", shell, 1, NoValues},
      {kSimulationObjects, "Deactivation Set Advanced", shell, 1, NoValues},
      {kSimulationObjects, "Report per Element", shell, 1, NoValues},
      {kSimulationObjects, "Report per Region", shell, 1, NoValues},
      {kSimulationObjects, "Report Between Regions", shell, 2, NoValues},
      {kSimulationObjects, "Report Track During Solve", shell, 1, NoValues},
      {kSimulationObjects, "Report Lift and Drag", faces, 1,
       [&csys](auto& l) { l.CsysRef("Lift and Drag CSYS", csys); }},
      {kSimulationObjects, "Report Heat Maps", shell, 1, NoValues},
  };
}

// The kinds only other solutions write: an advanced thermal solution on
// earth, and a mapping solution.
std::vector<Kind> EarthKinds() {
  // The last of the three is not written by an advanced thermal solution. In the bundled state
  // this does no harm because Earth is not the active solution; the test that makes it active
  // expects the export to fail over exactly this object.
  return {{kSimulationObjects, "All Elements Solar Heating", On::kNothing, 0, FillSolarHeating},
          {kSimulationObjects, "Selected Elements Solar Heating", On::kShell, 2, FillSolarHeating},
          {kSimulationObjects, "Deactivation Set", On::kShell, 1, NoValues}};
}
std::vector<Kind> MappingKinds() {
  // The two associations name their zones by text, not by id, so no object has to exist under
  // these names for the state to be built.
  return {{kConstraints, "Association to Thermal Zone", On::kShell, 2,
           [](auto& l) { l.Text("Thermal Zone", "Plate"); }},
          {kConstraints, "Association to Flow Zone", On::kShell, 2,
           [](auto& l) { l.Text("Flow Zone", "Duct"); }},
          {kConstraints, "Transverse Gradient Target Set", On::kShell, 2, NoValues},
          {kConstraints, "Flow Mapping Target Set", On::kShell, 2, NoValues}};
}

void BuildEveryKind(standin::Host& host) {
  // The inner call runs first: it creates the copper, paint and coating and answers the copper,
  // which the beams then use. The modeling objects further down look up Copper and Paint by name,
  // so this has to happen before them.
  Part part = BuildPart(host, "Coupled Thermal-Flow",
                        [](standin::FemBuilder& fem) { AddBeams(fem, AddFemHeldShell(fem)); });
  // Moved off the origin and turned, so that an export which fell back to the global system would
  // give different numbers from this one.
  const auto csys =
      part.fem.Csys(5, standin::CsysType::Rectangular, {0.1, 0.0, 0.0}, {0, 1, 0}, {-1, 0, 0});
  // Must exist before the loop that fills the modeling objects, since refer looks up "Hinge" by
  // name and uses the answer without a check. The same holds for the parent orbit, which is
  // created just before that loop.
  part.sim.Ssmo(kJointId, "Hinge", "Articulation Joint");
  part.sim.Ssmo(kFanControlId, "Fan Control", "Fan Speed Controller");
  // Modeling objects of every value their kind has; they refer to the copper,
  // the coordinate system, a group of the plate's elements, the FEM's paint, the
  // hinge and a parent orbit.
  // The host numbers the groups an import creates from 1: the group is the first.
  const auto sensors = part.fem.Group(1, "Sensors").Elements({1, 2});
  // Chooses by the kind of the property and, for modeling objects, by words in its name. It looks
  // objects up when asked, so it sees what has been created by then. None as an answer tells
  // FillFromTemplate to keep the template's reference.
  const auto refer = [&](const standin::PropertyData& property) {
    const auto& query = host.Query();
    switch (property.kind) {
      case standin::ValueKind::Material:
        return standin::EntityRef{standin::Family::Material, query.Material("Copper")->key};
      case standin::ValueKind::Csys:
        return csys.Ref();
      case standin::ValueKind::Group:
        return sensors.Ref();
      case standin::ValueKind::Ssmo:
        // The tests run in order and the first match decides. A property whose name holds none of
        // the three texts keeps its template's reference, so a new kind that refers to another
        // modeling object needs its own branch here to be tried with a real one.
        if (property.name.find("Optical") != std::string::npos)
          return standin::EntityRef{standin::Family::Ssmo, query.Ssmo("Paint")->key};
        if (property.name.find("Joint") != std::string::npos)
          return standin::EntityRef{standin::Family::Ssmo, query.Ssmo("Hinge")->key};
        if (property.name.find("Parent Orbit") != std::string::npos)
          return standin::EntityRef{standin::Family::Ssmo, query.Ssmo("Parent Orbit")->key};
        return standin::EntityRef();
      default:
        return standin::EntityRef();
    }
  };
  // An orbit the other one continues.
  FillFromTemplate(host, part.sim.Ssmo(kParentOrbitId, "Parent Orbit", "Orbit"), "Orbit",
                   [](const standin::PropertyData&) { return standin::EntityRef(); });
  // The eleven kinds take the ids 30 to 40 in the order of the list, next to 29 for the parent
  // orbit. A kind inserted in the middle renumbers those after it; one added at the end leaves the
  // others as they are.
  int label = 30;
  for (const char* kind : {"Ablation-Charring", "Active Heater Controller", "Generic Entity",
                           "Non-Newtonian Fluid", "Scalar", "Thermostat", "Orbital Tracker",
                           "Orbit", "Layer", "External Conditions", "Advanced Parameters"}) {
    // One Orbit gets the parent orbit as its reference here. The parent itself was filled with a
    // function that answers none, so it does not end up referring to itself.
    FillFromTemplate(host, part.sim.Ssmo(label, std::string("One ") + kind, kind), kind, refer);
    ++label;
  }
  // Modeling objects of plain values, one of each kind.
  part.sim.Ssmo(20, "Convection Set", "Convection Properties")
      .Int("Heat Transfer Coefficient", 1)
      .Double("Bulk Heat Transfer Coefficient", 0.50, dims::FilmCoefficient())
      .Int("Thermal Turbulence Wall Function", 1)
      .Bool("Use Heat Transfer Coefficient Multiplier", false)
      .Double("Multiplier", 1.25);
  part.sim.Ssmo(21, "Duct Loss", "Duct Head Loss")
      .Int("Type", 1)
      .Double("Smaller Diameter", 0.50)
      .Double("Larger Diameter", 0.75)
      .Double("Cone Angle", 1.00)
      .Double("Head Loss Coefficient", 1.25);
  // The Screen object refers to this one through its integer property "Head Loss". Its numbers
  // rise in steps of 0.25, apart from the small integers, so neighbouring values stay
  // distinguishable in the file.
  part.sim.Ssmo(kOrificeId, "Orifice", "Head Loss")
      .Int("Type", 1)
      .Int("Proportional to", 0)
      .Double("Head Loss Coefficient", 0.75)
      .Double("Pressure Drop to Velocity Ratio", 1.00)
      .Int("Orifice Geometry", 1)
      .Double("Edge Radius", 1.50)
      .Double("Plate Thickness", 1.75)
      .Double("Orifice Hydraulic Diameter", 2.00)
      .Double("Free Area Ratio", 2.25)
      .Double("Computed Head Loss Coefficient", 2.50);
  // Named by the enclosure radiation and by each solar heating filled by FillSolarHeating, all
  // through the same id.
  part.sim.Ssmo(kRaysId, "Rays", "Monte Carlo Settings")
      .Bool("Calculate View Factors only", true)
      .Int("Ray Density Control", 0)
      .Int("Number of Rays", 1)
      .Double("Error Criterion", 1.00)
      .Double("Confidence Level", 1.25)
      .Int("Random Number Generator", 0)
      .Int("Seed Value", 1);
  // The export writes the active solution, which is why this one carries Active and the two below
  // do not. The test for every kind checks both sides: these cards are in the file and the others
  // are not.
  auto complete = part.sim
                      .Solution("Everything", "VORN THERMAL / FLOW", "Coupled Thermal-Flow",
                                "complete_coupled_neutral")
                      .TypeName("Complete")
                      .Active();
  complete.Int("Run Directory Options", 2)
      .Text("Run Directory Location", "")
      .Bool("Solve Flow", false);
  // The fillers run inside this loop, while csys is still in scope, as the references they hold
  // require.
  for (const Kind& kind : CompleteKinds(csys)) Add(complete, kind);
  auto earth =
      part.sim.Solution("Earth", "VORN THERMAL / FLOW", "Thermal", "advanced_thermal_neutral")
          .TypeName("Advanced Thermal");
  for (const Kind& kind : EarthKinds()) Add(earth, kind);
  auto mapping =
      part.sim.Solution("Mapping", "VORN THERMAL / FLOW", "Mapping", "mapping_coupled_neutral")
          .TypeName("Coupled Mapping");
  mapping.Int("Solve-Time Units", 9)
      .Bool("Ansys", true)
      .Bool("Create Ansys Solution", true)
      .Text("Ansys Solution Name", "Mapped Loads")
      .Text("Model Results File", "results.xml")
      .Int("Source Model Analysis Type", 0);
  for (const Kind& kind : MappingKinds()) Add(mapping, kind);
}

// The same text serves as the bundled sample, as the expected value in its comparison and as the
// input that vornhost reads, so building a state twice must give the same bytes.
std::string Saved(const standin::Host& host) {
  std::ostringstream out;
  standin::SaveState(*host.StorePtr(), out);
  return out.str();
}

// ---- running vornhost ----

struct Outcome {
  // Keeps -1 when vornhost could not be started. Otherwise it is the exit code, or 128 plus the
  // signal's number when a signal ended the process, for example 137 for signal 9.
  int status = -1;
  std::string out;
  std::string err;
  std::string file;  // the solver input file written
};

// Each test gets its own fresh directory, so tests running at the same time do not overwrite each
// other's state, job or output files.
class ObjectsExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vornhost_objects.XXXXXX";
    // mkdtemp writes the chosen name over the X characters, so the pattern has to be a writable
    // array and is only copied to dir_ after the call.
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    dir_ = pattern;
  }
  void TearDown() override {
    // rmdir removes only an empty directory, so a file that a test or vornhost newly leaves there
    // has to be added to this list. Names that were not created are passed over, as the result of
    // remove is not looked at.
    for (const char* name : {"state.xml", "job.txt", "scxjex.xml", "scxjex.map", "out", "err"}) {
      std::remove((dir_ + "/" + name).c_str());
    }
    ::rmdir(dir_.c_str());
  }

  // Exports the state into a solver input file, then lists the message list.
  Outcome Export(const std::string& statePath) {
    const std::string input = dir_ + "/scxjex.xml";
    const std::string job = dir_ + "/job.txt";
    // The stream is a temporary and closes at the end of the statement, so the job is complete on
    // disk before vornhost starts. It holds two commands, which is why a successful run prints
    // "result: 0" twice.
    std::ofstream(job) << "export --file " << input << "\nshowlog --kind 2\n";
    std::vector<std::string> words{VORNHOST_PATH, "--state", statePath, "run", job};
    std::vector<char*> argv;
    // The pointers lead into the strings of words, which must not be changed or go out of scope
    // until the process has been spawned. posix_spawn takes non-const pointers, so the address of
    // the first character is used here.
    for (std::string& word : words) argv.push_back(&word[0]);
    // The argument list has no length of its own; the null pointer marks its end.
    argv.push_back(nullptr);
    const std::string outFile = dir_ + "/out";
    const std::string errFile = dir_ + "/err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Input comes from /dev/null, so vornhost meets the end of its input at once instead of
    // waiting on the terminal the tests run in.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Output goes to files and not to pipes, so the test need not read while vornhost runs and a
    // long log cannot fill a pipe and stall it. Truncating matters when one test exports several
    // times in the same directory.
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    // Answers an error number directly instead of setting errno, and 0 means the process was
    // started. The program is taken as a path; PATH is not searched.
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Outcome outcome;
    if (spawned != 0) {
      ADD_FAILURE() << "cannot start " << argv[0];
      return outcome;
    }
    int status = 0;
    // A signal can interrupt the wait before the child has ended; the loop then waits again. The
    // files below are read only after this, when vornhost has finished writing them.
    while (::waitpid(pid, &status, 0) < 0) {
    }
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    outcome.out = ReadFile(outFile);
    outcome.err = ReadFile(errFile);
    outcome.file = ReadFile(input);
    return outcome;
  }

  // Exports a state built by build.
  Outcome ExportBuilt(const std::function<void(standin::Host&)>& build) {
    // The state goes through its saved form, so a state built in a test reaches vornhost the same
    // way as the bundled one. The build function is called here, before this method returns, so it
    // may hold references to the caller's variables.
    standin::Host host;
    build(host);
    const std::string state = dir_ + "/state.xml";
    std::ofstream(state, std::ios::binary) << Saved(host);
    return Export(state);
  }

  std::string dir_;
};

// The whole text is passed as the last piece, so an element left open counts as an error, and so
// does an empty file. The message and line number have to be taken before the parser is freed.
bool ParsesWithExpat(const std::string& text, std::string& error) {
  XML_Parser parser = XML_ParserCreate("UTF-8");
  const bool parsed = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) != 0;
  if (!parsed) {
    error = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " +
            std::to_string(XML_GetCurrentLineNumber(parser));
  }
  XML_ParserFree(parser);
  return parsed;
}

// The text after the banner, which names the file and the time of the export.
std::string AfterBanner(const std::string& file) {
  // Cuts at the first comment end followed by a line break and keeps the "-->" itself. A text
  // without one is returned whole, so an empty golden file still differs from a real export.
  const std::size_t end = file.find("-->\n");
  return end == std::string::npos ? file : file.substr(end);
}

// Compares byte by byte, so any change to the builders, to the host's templates or to the saved
// form shows up here first. The other tests read the bundled file and would otherwise go on
// testing an outdated state.
TEST_F(ObjectsExportTest, BundledStateIsTheBuiltOne) {
  standin::Host host;
  BuildEveryKind(host);
  const std::string built = Saved(host);
  const std::string path = kData + "every_kind.xml";
  // The write comes before the comparison, and the temporary stream is closed by then, so a run
  // with the switch compares the file it has just written.
  if (Switch("VORNHOST_WRITE_SAMPLE")) std::ofstream(path, std::ios::binary) << built;
  EXPECT_EQ(built, ReadFile(path));
}

// Every kind of the active solution is written, none is skipped, and the file
// is well-formed XML; its text is the golden file's.
TEST_F(ObjectsExportTest, EveryKindIsWrittenAndNoneIsSkipped) {
  // Exports the bundled file and not a freshly built state; that the two agree is the matter of
  // the test above.
  const Outcome outcome = Export(kData + "every_kind.xml");
  ASSERT_EQ(0, outcome.status) << outcome.err;
  // No skip warning in the message list, and no failure.
  EXPECT_EQ("result: 0\nresult: 0\n", outcome.out);
  EXPECT_THAT(outcome.err, Not(HasSubstr("skipped")));
  EXPECT_THAT(outcome.err, Not(HasSubstr("[misuse]")));
  std::string error;
  EXPECT_TRUE(ParsesWithExpat(outcome.file, error)) << error;

  // Only the cards are read here, so a handle that refers to nothing is enough. The fillers must
  // not be called in this loop: some hold a reference to that temporary handle.
  for (const Kind& kind : CompleteKinds(standin::CsysHandle(nullptr, 0))) {
    EXPECT_THAT(outcome.file, HasSubstr(std::string("uname=\"") + kind.card + "\"")) << kind.card;
  }
  for (const std::vector<Kind>& others : {EarthKinds(), MappingKinds()}) {
    for (const Kind& kind : others) {
      // The closing quote is part of the search. Without it, "All Elements Solar Heating" would be
      // found in the name of the space card, which the active solution does write.
      EXPECT_THAT(outcome.file, Not(HasSubstr(std::string("uname=\"") + kind.card + "\"")));
    }
  }

  const std::string golden = kData + "every_kind_export.xml";
  if (Switch("VORNHOST_WRITE_GOLDEN")) std::ofstream(golden, std::ios::binary) << outcome.file;
  EXPECT_EQ(AfterBanner(ReadFile(golden)), AfterBanner(outcome.file));
}

// A flow solution of five simulation objects; the last, the outlet "Exit", has
// the id 5 and acts on face 2 (0-based) of the hexahedron.
void BuildOutlet(standin::Host& host) {
  // Unlike the bundled state, this part gets no additional shells or beams, so the mesh consists
  // of the two quads and the hexahedron.
  Part part = BuildPart(host, "Flow");
  auto flow = part.sim.Solution("Airflow", "VORN THERMAL / FLOW", "Flow", "flow_neutral")
                  .TypeName("Flow")
                  .Active();
  flow.Int("Run Directory Options", 2).Text("Run Directory Location", "").Bool("Solve Flow", false);
  for (const char* card :
       {"3D Flow Symmetry Plane", "Screen", "Boundary Flow Surface", "3D Flow Selective Results"}) {
    Place(flow.Lbc(kSimulationObjects, card, card), On::kFaces, 1);
  }
  // Built without Add, so that its name differs from its kind and its description is empty. The
  // expected text can then tell uname from type and shows an empty Description element.
  flow.Lbc(kSimulationObjects, "Exit", "Outlet")
      .MultiText("description", {})
      .Int("Mode", 0)
      .Double("Velocity", 2.5)
      .Double("Mass Flow", 0.0)
      .Distribution({})
      .At(2, 40, 2, {});
}

TEST_F(ObjectsExportTest, OutletOfAFlowSolution) {
  const Outcome outcome = ExportBuilt(BuildOutlet);
  ASSERT_EQ(0, outcome.status) << outcome.err;
  EXPECT_EQ("result: 0\nresult: 0\n", outcome.out);
  // Runs from the opening to the closing tag of the list, so it also proves that the outlet is the
  // only entry in it; the other four objects are written elsewhere. Face index 2 of the state
  // appears as 3, since the file counts faces from 1.
  EXPECT_THAT(outcome.file, HasSubstr("    <FlowBcList>\n"
                                      "      <FlowBc uid=\"5\" uname=\"Exit\" type=\"Outlet\">\n"
                                      "        <Description></Description>\n"
                                      "        <Property name=\"Mode\">\n"
                                      "          <Value>0</Value>\n"
                                      "        </Property>\n"
                                      "        <Property name=\"Velocity\">\n"
                                      "          <Value> 2.5000000E+000</Value>\n"
                                      "        </Property>\n"
                                      "        <Property name=\"Mass Flow\">\n"
                                      "          <Value> 0.0000000E+000</Value>\n"
                                      "        </Property>\n"
                                      "        <Selection step=\"1\">\n"
                                      "          <fa>40   3</fa>\n"
                                      "        </Selection>\n"
                                      "      </FlowBc>\n"
                                      "    </FlowBcList>\n"));
  // A flow solution that is not advanced: selective results with vorticity
  // but without humidity and Mach numbers.
  EXPECT_THAT(outcome.err, HasSubstr("property Vorticity not found"));
  // The selective results object was created without properties, so the log complains about each
  // one the export asks for. A missing complaint about Mach numbers therefore means that the
  // export did not ask for them.
  EXPECT_THAT(outcome.err, Not(HasSubstr("property Mach Numbers not found")));
}

// The entry of the LBC of that name in the file: from its opening tag to its
// closing tag.
std::string EntryOf(const std::string& file, const std::string& name) {
  // Both quotes belong to the search, so a name that is only part of a longer one does not match.
  // An unknown name gives an empty string, in which a count of 0 holds trivially; the tests pair
  // such counts with checks that need text.
  const std::size_t name_at = file.find("uname=\"" + name + "\"");
  if (name_at == std::string::npos) return "";
  // Steps back from the name to the start of its tag, then reads the element's name up to the
  // first space. For <FlowBc uid="5" uname="Exit"> this gives FlowBc, and the entry ends with the
  // first </FlowBc> after the name.
  const std::size_t start = file.rfind('<', name_at);
  const std::size_t element_end = file.find(' ', start);
  const std::string closing = "</" + file.substr(start + 1, element_end - start - 1) + ">";
  const std::size_t end = file.find(closing, name_at);
  return end == std::string::npos ? "" : file.substr(start, end + closing.size() - start);
}

// Moves on by one character after a match, so overlapping matches count too: "aa" is found twice
// in "aaa". An element's name is counted in its opening and its closing tag, which is why rows are
// counted by "<Property name=".
std::size_t CountOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// The space card of a complete solution writes all sixty rows, under the type
// of the plain card and without a selection.
TEST_F(ObjectsExportTest, SolarHeatingSpaceWritesEveryRow) {
  const Outcome outcome = Export(kData + "every_kind.xml");
  ASSERT_EQ(0, outcome.status) << outcome.err;
  const std::string entry = EntryOf(outcome.file, "All Elements Solar Heating Space");
  EXPECT_THAT(entry, ::testing::StartsWith("<SolarHeating uid=\""));
  EXPECT_THAT(entry, HasSubstr("type=\"All Elements Solar Heating\">"));
  // As many as FillSolarHeating sets, so none is dropped here, neither the Earth nor the Other
  // ones.
  EXPECT_EQ(60u, CountOf(entry, "<Property name="));
  EXPECT_EQ(0u, CountOf(entry, "Selection"));
  EXPECT_THAT(entry, HasSubstr("          <Hour>12</Hour>\n          <Minute>30</Minute>\n"
                               "          <Second>15</Second>\n"
                               "          <MilliSecond>250</MilliSecond>\n"));
  EXPECT_THAT(entry, HasSubstr("<Property name=\"Earth Solar Planet Vectors Cartesian Field\" "
                               "type=\"XYTable\" x=\"Time\">"));
}

// An advanced thermal solution on earth writes the plain cards: no space rows.
TEST_F(ObjectsExportTest, SelectedSolarHeatingOnEarthWritesItsThirtyFourRows) {
  const Outcome outcome = ExportBuilt([](standin::Host& host) {
    Part part = BuildPart(host, "Thermal");
    auto earth =
        part.sim.Solution("Earth", "VORN THERMAL / FLOW", "Thermal", "advanced_thermal_neutral")
            .TypeName("Advanced Thermal")
            .Active();
    earth.Int("Run Directory Options", 2)
        .Text("Run Directory Location", "")
        .Bool("Solve Flow", false);
    for (const Kind& kind : EarthKinds()) Add(earth, kind);
  });
  // The plain deactivation set has no place in an advanced solution's file:
  // the export names it and fails for it.
  EXPECT_EQ(1, outcome.status) << outcome.err;
  // The export lists what it left out before its result.
  EXPECT_THAT(outcome.out, HasSubstr("This load or boundary condition is skipped for the "
                                     "solution.\n\n1 load, constraint or simulation object is not "
                                     "written (named above)\nresult: -1\n"))
      << outcome.out;
  // The name appears twice because Add uses the card as both the object's kind and its name.
  EXPECT_THAT(outcome.out, HasSubstr("Deactivation Set Deactivation Set is not written"));
  const std::string selected = EntryOf(outcome.file, "Selected Elements Solar Heating");
  EXPECT_THAT(selected, HasSubstr("type=\"Selected Elements Solar Heating\">"));
  // Of the sixty properties set, 24 begin with "Other", which leaves 36. This card writes 34 of
  // them; the choice to include faces of solid elements is one of the two left out, as checked
  // below.
  EXPECT_EQ(34u, CountOf(selected, "<Property name="));
  EXPECT_EQ(0u, CountOf(selected, "name=\"Other "));
  EXPECT_EQ(0u, CountOf(selected, "Include Faces of Solid Elements"));
  // The two target sets that Place made, shell element 1 in the first and element 2 in the second,
  // come out as two selection steps.
  EXPECT_THAT(selected, HasSubstr("<Selection step=\"1\">\n          <el>1</el>"));
  EXPECT_THAT(selected, HasSubstr("<Selection step=\"2\">\n          <el>2</el>"));
  const std::string all = EntryOf(outcome.file, "All Elements Solar Heating");
  // One row more than the card for selected elements, and no selection, because Place gives no
  // targets to an object that acts on nothing.
  EXPECT_EQ(35u, CountOf(all, "<Property name="));
  EXPECT_EQ(0u, CountOf(all, "Selection"));
  // The plain deactivation set of a solution that is not advanced is not this one's.
  EXPECT_THAT(outcome.file, Not(HasSubstr("uname=\"Deactivation Set\"")));
}

// Selective results name vorticity unless the solution is a kwb one without
// advanced flow, humidity and Mach numbers only in advanced flow.
TEST_F(ObjectsExportTest, SelectiveResultsFollowTheSolverAndSolution) {
  // The expected number of items also identifies the case in the checks at the end, so the three
  // numbers have to stay different from one another.
  struct Case {
    const char* solver;
    const char* analysis;
    const char* type;
    std::size_t items;
  };
  // The object below holds 18 items. The first case loses vorticity, humidity and Mach numbers and
  // keeps 15; the second loses only the last two and keeps 16; the third keeps all 18.
  for (const Case& c : {Case{"VORN TOLVAR COOLING", "Coupled Thermal-Flow", "Tolvar Cooling", 15},
                        Case{"VORN THERMAL / FLOW", "Flow", "Flow", 16},
                        Case{"VORN THERMAL / FLOW", "Flow", "Advanced Flow", 18}}) {
    SCOPED_TRACE(c.type);
    const Outcome outcome = ExportBuilt([&c](standin::Host& host) {
      Part part = BuildPart(host, c.analysis);
      // Replaces the solver that BuildPart has set, so that the FEM and the solution below name
      // the same one.
      part.fem.Solver(c.solver);
      auto solution =
          part.sim.Solution("Results", c.solver, c.analysis, "neutral").TypeName(c.type).Active();
      solution.Int("Run Directory Options", 2)
          .Text("Run Directory Location", "")
          .Bool("Solve Flow", false);
      auto results = solution.Lbc(kSimulationObjects, "Results", "3D Flow Selective Results");
      for (const char* item :
           {"Flow Temperatures", "Velocities", "Velocities Adjusted", "Vorticity",
            "Static and Total Pressures", "Local and Bulk Convection Coefficients",
            "Turbulence Model Quantities", "Fluid Densities", "Shear Stresses", "Roughness", "Y+",
            "Surface Pressures", "Mass Fluxes", "Convective Fluxes", "Humidity and Scalars", "PPD",
            "PMV", "Mach Numbers"}) {
        // All items are switched on in every case, so a row that is absent from the file was left
        // out because of the solver or solution, not because of its value.
        results.Bool(item, true);
      }
      Place(results, On::kFaces, 1);
    });
    ASSERT_EQ(0, outcome.status) << outcome.err;
    const std::string entry = EntryOf(outcome.file, "Results");
    EXPECT_EQ(c.items, CountOf(entry, "<Property name=")) << entry;
    // The counts alone would not show which items are missing; these two lines tie the differences
    // to vorticity, absent only at 15, and to Mach numbers, present only at 18.
    EXPECT_EQ(c.items != 15, entry.find("\"Vorticity\"") != std::string::npos);
    EXPECT_EQ(c.items == 18, entry.find("\"Mach Numbers\"") != std::string::npos);
  }
}

}  // namespace
