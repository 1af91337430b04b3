// Radiation models exchanged with TSS, ESARAD and Thermica through the built
// vornhost, as a user does it: a model with a primitive of every kind, placed
// by turned and moved coordinate systems, with a material and optical objects,
// is exported to each format (in a millimetre and in an inch host) and
// imported into a fresh vornhost; what comes back is compared with what left.
// Besides: the bundled sample exports to every format, a failing export leaves
// no file and says why, ESARAD names stay unique within the characters ESARAD
// compares, a file imported and exported again gives the same primitives,
// and malformed files are refused by name and line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/standin/Host.h"
#include "host/standin/StateFile.h"
#include "tests/host/driver/CaseNames.h"
#include "tests/host/driver/RadiationFixture.h"
#include "tests/host/driver/RadiationState.h"
#include "tests/host/driver/SavedStateText.h"
#include "tests/host/driver/VornhostRunner.h"

namespace {

namespace dims = standin::dims;
using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::CleanEnvironment;
using vornhost_test::ModelOf;
using vornhost_test::Outcome;
using vornhost_test::Attribute;
using vornhost_test::Numbers;
using vornhost_test::Parse;
using vornhost_test::Primitive;
using vornhost_test::Property;
using vornhost_test::State;
using vornhost_test::ReadFile;
using vornhost_test::Saved;
using vornhost_test::ScratchDirectory;

const std::string kData = std::string(BRENN_TEST_DATA) + "/host/";
const double pi = std::acos(-1.0);

// ---- the fixture ----

// Every primitive kind; the ones given by dimensions stand in one of two
// coordinate systems, one turned a quarter about z and moved, one turned a
// quarter about x and moved. Lengths are in the host's unit (millimetres or
// inches): values that a file's six significant digits carry exactly.
void BuildEveryPrimitive(standin::Host& host) {
  auto& b = host.Build();
  auto fem = b.Fem("/jobs/kinds/kinds.fem").Solver("VORN THERMAL / FLOW").Analysis("Thermal");
  const standin::Dims length = dims::Length();
  fem.Nodes().Node(1, 0, 0, 0);
  const vornhost_test::RadiationSurface surface = vornhost_test::AddRadiationSurface(fem, true);
  auto turnedZ = fem.Csys(5, standin::CsysType::Rectangular, {100, 50, 25}, {0, 1, 0}, {-1, 0, 0});
  auto turnedX = fem.Csys(6, standin::CsysType::Rectangular, {-40, 0, 200}, {1, 0, 0}, {0, 0, 1});

  int id = 10;
  const auto primitive = [&](const std::string& name, const std::string& type) {
    return vornhost_test::AddPrimitive(fem, surface, id, name, type);
  };
  const auto placed = [&](const std::string& name, const std::string& type, bool aboutZ) {
    auto collector = primitive(name, type).Int("input by", 1);
    collector.CsysRef("CSYS", aboutZ ? turnedZ : turnedX);
    return collector;
  };
  const auto byPoints = [&](const std::string& name, const std::string& type,
                            const std::vector<standin::V3>& points) {
    auto collector = primitive(name, type).Int("input by", 0);
    for (std::size_t i = 0; i < points.size(); ++i)
      collector.Point("Point " + std::to_string(i + 1), points[i]);
    return collector;
  };
  placed("Panel", "Rectangle Primitive", true)
      .Double("Min X", 10, length)
      .Double("Max X", 200, length)
      .Double("Min Y", 20, length)
      .Double("Max Y", 100, length)
      .Double("Height", 5, length);
  placed("Crate", "Box Primitive", false)
      .Double("Min X", 0, length)
      .Double("Max X", 40, length)
      .Double("Min Y", 0, length)
      .Double("Max Y", 25, length)
      .Double("Height", 15, length);
  placed("Pipe", "Cylinder Primitive", true)
      .Double("Min Height", 0, length)
      .Double("Max Height", 300, length)
      .Double("Radius", 50, length)
      .Double("Min Angle", 0)
      .Double("Max Angle", pi);
  placed("Nose", "Cone Primitive", false)
      .Double("Min Height", 100, length)
      .Double("Max Height", 400, length)
      .Double("Semi Angle", pi / 4)
      .Double("Min Angle", 0)
      .Double("Max Angle", 2 * pi);
  placed("Globe", "Sphere Primitive", true)
      .Double("Radius", 250, length)
      .Double("Min Latitude", -pi / 4)
      .Double("Max Latitude", pi / 2)
      .Double("Min Longitude", 0)
      .Double("Max Longitude", 2 * pi);
  placed("Ring", "Disc Primitive", false)
      .Double("Min Radius", 50, length)
      .Double("Max Radius", 200, length)
      .Double("Height", 10, length)
      .Double("Min Angle", 0)
      .Double("Max Angle", 2 * pi);
  placed("Dish", "Paraboloid Primitive", true)
      .Double("Min Height", 0, length)
      .Double("Max Height", 100, length)
      .Double("Focal Length", 50, length)
      .Double("Min Angle", 0)
      .Double("Max Angle", 2 * pi);
  placed("Wedge", "Prism Primitive", false)
      .Double("Y", 100, length)
      .Double("Min Height", 0, length)
      .Double("Max Height", 200, length)
      .Double("Min Angle", pi / 4)
      .Double("Max Angle", 3 * pi / 4);
  placed("Slab", "Trapezoid Primitive", true)
      .Double("Height", 0, length)
      .Double("Min Y", 100, length)
      .Double("Max Y", 200, length)
      .Double("Min Angle", pi / 4)
      .Double("Max Angle", 3 * pi / 4);
  byPoints("Gusset", "Triangle Primitive", {{0, 0, 10}, {100, 0, 10}, {0, 100, 10}});
  // A prism whose top lies against the normal its base's corners wind about.
  byPoints("Shim", "Prism Primitive", {{0, 0, 0}, {0, 100, 0}, {100, 0, 0}, {0, 0, 50}});
  byPoints("Flap", "Quadrilateral Primitive", {{0, 0, 0}, {200, 0, 0}, {200, 100, 0}, {0, 150, 0}});
  byPoints("Fan", "Polygon Primitive", {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}})
      .Int("nTriangles", 1);
  // A torus is its ring's radius and its tube's.
  placed("Donut", "Torus Primitive", true)
      .Double("Max Radius", 300, length)
      .Double("Min Radius", 50, length)
      .Double("Alpha Min", 0)
      .Double("Alpha Max", 2 * pi)
      .Double("Beta Min", 0)
      .Double("Beta Max", 2 * pi);
  placed("Egg", "Ellipsoid Primitive", false)
      .Double("A", 100, length)
      .Double("B", 50, length)
      .Double("C", 25, length);
  placed("Horn", "Hyperboloid Primitive", true)
      .Double("A", 100, length)
      .Double("B", 50, length)
      .Double("Min Height", 0, length)
      .Double("Max Height", 100, length);
  placed("Block", "Solid Brick Primitive", false)
      .Double("Min X", 0, length)
      .Double("Max X", 40, length)
      .Double("Min Y", 0, length)
      .Double("Max Y", 25, length)
      .Double("Height", 15, length);
  placed("Rod", "Solid Cylinder Primitive", true)
      .Double("Min Height", 0, length)
      .Double("Max Height", 300, length)
      .Double("Radius", 50, length);
  placed("Ball", "Solid Sphere Primitive", false).Double("Radius", 250, length);
}


// The properties that give a primitive's shape and place.
bool IsGeometry(const std::string& name, const Property& p) {
  if (p.kind == "csys") return true;
  if (p.kind == "point" || name == "input by") return true;
  static const std::set<std::string> kNames = {
      "Min X",        "Max X",        "Min Y",         "Max Y",         "Height",
      "Min Height",   "Max Height",   "Radius",        "Min Radius",    "Max Radius",
      "Min Angle",    "Max Angle",    "Semi Angle",    "Focal Length",  "Y",
      "Min Latitude", "Max Latitude", "Min Longitude", "Max Longitude", "Alpha Min",
      "Alpha Max",    "Beta Min",     "Beta Max"};
  return kNames.count(name) != 0;
}

// Differences between a primitive that left and the one that came back, in
// host units: shape values, points and the placement of its coordinate system.
std::vector<std::string> Differences(const State& left, const Primitive& sent, const State& back,
                                     const Primitive& received, double tolerance) {
  std::vector<std::string> differences;
  if (sent.kind != received.kind) differences.push_back("kind " + received.kind);
  for (const auto& [name, p] : sent.properties) {
    if (!IsGeometry(name, p)) continue;
    const auto found = received.properties.find(name);
    // A kind given in one form only comes back without saying which.
    if (name == "input by" && (found == received.properties.end() || !found->second.specified))
      continue;
    if (found == received.properties.end() || !found->second.specified) {
      differences.push_back(name + " missing");
      continue;
    }
    std::vector<double> a = p.numbers;
    std::vector<double> b = found->second.numbers;
    if (p.kind == "csys") {
      a = left.csys.count(static_cast<int>(a.at(0))) ? left.csys.at(static_cast<int>(a.at(0)))
                                                     : std::vector<double>();
      b = back.csys.count(static_cast<int>(b.at(0))) ? back.csys.at(static_cast<int>(b.at(0)))
                                                     : std::vector<double>();
    }
    // The components of a point or a placement compare at the scale of the
    // whole: a coordinate near 0 beside others of hundreds carries the
    // rounding of those.
    double scale = 1.0;
    for (double v : a) scale = std::max(scale, std::fabs(v));
    bool same = a.size() == b.size();
    for (std::size_t i = 0; same && i < a.size(); ++i)
      same = std::fabs(a[i] - b[i]) <= tolerance * std::max(scale, std::fabs(b[i]));
    if (same) continue;
    std::ostringstream text;
    text << name << " differs:";
    for (double v : a) text << " " << v;
    text << " /";
    for (double v : b) text << " " << v;
    differences.push_back(text.str());
  }
  return differences;
}

// A saved state without the attributes of the command that ran in it.
std::string WithoutCommand(std::string state) {
  const std::size_t begin = state.find("  <command>\n");
  const std::size_t end = state.find("  </command>\n", begin);
  if (begin != std::string::npos && end != std::string::npos)
    state.erase(begin, end + std::string("  </command>\n").size() - begin);
  return state;
}

// ---- a primitive given back by points ----

// A primitive as a format that gives shapes by points brings it back: the
// points the fixture's dimensions put it at, each in the primitive's own
// coordinate system (or, for one given by points, where it was given), and
// the cuts the points stand for.
struct ShapeByPoints {
  std::map<std::string, standin::V3> points;
  std::set<std::string> cuts = {};
  // Points that give a direction from "Point 1" only (a disc's normal).
  std::set<std::string> directions = {};
};

// What the Thermica import brings back of each fixture primitive it reads,
// in the fixture's coordinate systems; a polygon comes back as its fan of
// triangles (from ESARAD too).
const std::map<std::string, std::vector<ShapeByPoints>>& ShapesByPoints() {
  const double tube = 250 * std::sqrt(0.5);      // the sphere's cut at latitude -45 degrees
  const double rim = std::sqrt(4.0 * 50 * 100);  // the paraboloid's rim radius
  static const std::map<std::string, std::vector<ShapeByPoints>> shapes = {
      {"Panel",
       {{{{"Point 1", {10, 20, 5}}, {"Point 2", {200, 20, 5}}, {"Point 3", {10, 100, 5}}}}}},
      {"Crate",
       {{{{"Point 1", {0, 0, 0}},
          {"Point 2", {40, 0, 0}},
          {"Point 3", {0, 25, 0}},
          {"Point 4", {0, 0, 15}}}}}},
      {"Pipe",
       {{{{"Point 1", {0, 0, 0}},
          {"Point 2", {0, 0, 300}},
          {"Point 3", {50, 0, 0}},
          {"Point 4", {-50, 0, 0}}},
         {"enable g cut"}}}},
      {"Nose",
       {{{{"Point 1", {0, 0, 0}},
          {"Point 2", {0, 0, 400}},
          {"Point 3", {400, 0, 400}},
          {"Point 5", {0, 0, 100}}},
         {"enable h cut"}}}},
      {"Globe",
       {{{{"Point 1", {0, 0, 0}},
          {"Point 2", {0, 0, 250}},
          {"Point 3", {250, 0, 0}},
          {"Point 5", {-tube, 0, -tube}}},
         {"enable hmin cut"}}}},
      {"Ring",
       {{{{"Point 1", {0, 0, 10}},
          {"Point 2", {0, 0, 20}},
          {"Point 3", {200, 0, 10}},
          {"Point 5", {50, 0, 10}}},
         {"enable r cut"},
         {"Point 2"}}}},
      {"Dish", {{{{"Point 1", {0, 0, 0}}, {"Point 2", {0, 0, 100}}, {"Point 3", {rim, 0, 100}}}}}},
      {"Wedge",
       {{{{"Point 1", {0, 0, 0}},
          {"Point 2", {100, 100, 0}},
          {"Point 3", {-100, 100, 0}},
          {"Point 4", {0, 0, 200}}}}}},
      {"Slab",
       {{{{"Point 1", {-100, 100, 0}},
          {"Point 2", {100, 100, 0}},
          {"Point 3", {200, 200, 0}},
          {"Point 4", {-200, 200, 0}}}}}},
      // Its base comes back wound about the normal towards its top.
      {"Shim",
       {{{{"Point 1", {0, 0, 0}},
          {"Point 2", {100, 0, 0}},
          {"Point 3", {0, 100, 0}},
          {"Point 4", {0, 0, 50}}}}}},
      {"Gusset",
       {{{{"Point 1", {0, 0, 10}}, {"Point 2", {100, 0, 10}}, {"Point 3", {0, 100, 10}}}}}},
      {"Flap",
       {{{{"Point 1", {0, 0, 0}},
          {"Point 2", {200, 0, 0}},
          {"Point 3", {200, 100, 0}},
          {"Point 4", {0, 150, 0}}}}}},
      {"Fan",
       {{{{"Point 1", {0, 0, 0}}, {"Point 2", {100, 0, 0}}, {"Point 3", {100, 100, 0}}}},
        {{{"Point 1", {0, 0, 0}}, {"Point 2", {100, 100, 0}}, {"Point 3", {0, 100, 0}}}}}},
  };
  return shapes;
}

// Differences between the points a primitive came back with and where the
// fixture put them, in host units. A primitive placed by a coordinate system
// has its expected points moved there; the values compare at the scale of
// the largest coordinate, as the file's digits carry them.
std::vector<std::string> PointDifferences(const State& left, const Primitive& sent,
                                          const ShapeByPoints& expected, const Primitive& received,
                                          double tolerance) {
  std::vector<double> frame = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const auto csys = sent.properties.find("CSYS");
  if (csys != sent.properties.end() && !csys->second.numbers.empty() &&
      left.csys.count(static_cast<int>(csys->second.numbers[0])) != 0)
    frame = left.csys.at(static_cast<int>(csys->second.numbers[0]));
  const standin::V3 x = {frame[3], frame[4], frame[5]};
  const standin::V3 y = {frame[6], frame[7], frame[8]};
  const standin::V3 z = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2],
                         x[0] * y[1] - x[1] * y[0]};
  const auto place = [&](const standin::V3& local) {
    standin::V3 global;
    for (int i = 0; i < 3; ++i)
      global[i] = frame[i] + local[0] * x[i] + local[1] * y[i] + local[2] * z[i];
    return global;
  };
  const auto point = [&](const std::string& name) -> std::vector<double> {
    const auto found = received.properties.find(name);
    if (found == received.properties.end() || !found->second.specified) return {};
    return found->second.numbers;
  };
  std::vector<std::string> differences;
  double scale = 1.0;
  for (const auto& [name, local] : expected.points)
    for (double v : place(local)) scale = std::max(scale, std::fabs(v));
  const std::vector<double> origin = point("Point 1");
  for (const auto& [name, local] : expected.points) {
    standin::V3 want = place(local);
    std::vector<double> got = point(name);
    if (got.size() != 3 || origin.size() != 3) {
      differences.push_back(name + " missing");
      continue;
    }
    double limit = tolerance * scale;
    if (expected.directions.count(name) != 0) {
      // Compare unit directions from the first point.
      const standin::V3 from = place(expected.points.at("Point 1"));
      double lengthWant = 0;
      double lengthGot = 0;
      for (int i = 0; i < 3; ++i) {
        want[i] -= from[i];
        got[i] -= origin[i];
        lengthWant += want[i] * want[i];
        lengthGot += got[i] * got[i];
      }
      for (int i = 0; i < 3; ++i) {
        want[i] /= std::sqrt(lengthWant);
        got[i] /= std::sqrt(lengthGot);
      }
      limit = tolerance;
    }
    bool same = true;
    for (int i = 0; i < 3; ++i) same = same && std::fabs(want[i] - got[i]) <= limit;
    if (same) continue;
    std::ostringstream text;
    text << name << " differs: " << want[0] << " " << want[1] << " " << want[2] << " / " << got[0]
         << " " << got[1] << " " << got[2];
    differences.push_back(text.str());
  }
  for (const std::string& cut : expected.cuts) {
    const auto found = received.properties.find(cut);
    if (found == received.properties.end() || found->second.numbers != std::vector<double>{1})
      differences.push_back(cut + " not set");
  }
  return differences;
}

// ---- running vornhost ----

class ExchangeRoundTripTest : public ::testing::Test {
 protected:
  Outcome Run(std::vector<std::string> arguments, bool inches = false) {
    return dir_.Run(inches ? vornhost_test::InEnglishHost(arguments, dir_.Path()) : arguments,
                    CleanEnvironment({}));
  }
  Outcome Export(const std::string& state, const std::string& format, const std::string& target,
                 bool inches = false, const std::vector<std::string>& more = {}) {
    std::vector<std::string> words = {"--state",    state,  "export",   "--type", "Radiation Model",
                                      "--rad-type", format, "--target", target};
    words.insert(words.end(), more.begin(), more.end());
    return Run(words, inches);
  }
  Outcome Import(const std::string& format, const std::string& file, const std::string& saved,
                 bool inches = false, const std::vector<std::string>& more = {}) {
    std::vector<std::string> words = {"--save",     saved,  "import", "--type", "6",
                                      "--rad-type", format, "--file", file};
    words.insert(words.end(), more.begin(), more.end());
    return Run(words, inches);
  }
  std::string File(const std::string& name) const { return dir_.File(name); }

  ScratchDirectory dir_;
};

struct Format {
  const char* name;
  const char* extension;
  // The kinds the format has no record for; they are named in the export log.
  std::set<std::string> notCarried;
  // Kinds written as an assembly of faces named after the primitive
  // ("Crate.1", ...): the number of faces.
  std::map<std::string, int> faces;
  // Kinds the format carries in another form: the kind that comes back,
  // compared by points (a polygon as its fan of triangles, named after it
  // with their numbers by a format whose names come back as they left).
  std::map<std::string, std::string> becomes;
  // Whether names come back as they left; otherwise they come back as the
  // name followed by "-" and the object's numbers and shape.
  bool plainNames;
  // Whether a primitive comes back in the form it left (by points or by
  // dimensions), so that its values compare one by one; otherwise it comes
  // back by points, compared with where the fixture put them.
  bool sameForm;
  // The relative difference allowed for geometry. ESARAD writes shapes
  // with eight significant digits, and the fixture's values come back
  // within 1e-9. TSS and Thermica write every number with six significant
  // digits (the formats' fixed number form, which other readers of these
  // files expect), so a value they derive (a sphere's cut height, a
  // paraboloid's rim) comes back within that: 1e-5.
  double tolerance;
  // Whether the format carries materials.
  bool materials;
  // Whether an inch host's model comes back in its units.
  bool inches;
};

const std::vector<Format>& Formats() {
  static const std::vector<Format> formats = {
      {"ESARAD",
       "esa",
       {"Torus Primitive", "Ellipsoid Primitive", "Hyperboloid Primitive", "Solid Brick Primitive",
        "Solid Cylinder Primitive", "Solid Sphere Primitive"},
       {},
       {{"Polygon Primitive", "Triangle Primitive"}},
       true,
       true,
       1e-9,
       true,
       true},
      {"TSS",
       "tss",
       {"Ellipsoid Primitive", "Hyperboloid Primitive", "Solid Brick Primitive",
        "Solid Cylinder Primitive", "Solid Sphere Primitive"},
       {{"Prism Primitive", 5}},
       {},
       true,
       true,
       1e-5,
       true,
       true},
      {"Thermica",
       "thm",
       {"Torus Primitive", "Ellipsoid Primitive", "Hyperboloid Primitive", "Solid Brick Primitive",
        "Solid Cylinder Primitive", "Solid Sphere Primitive"},
       {},
       {{"Trapezoid Primitive", "Quadrilateral Primitive"},
        {"Polygon Primitive", "Triangle Primitive"}},
       false,
       false,
       1e-5,
       false,
       true},
  };
  return formats;
}

// The primitives that came back for a primitive: the one of its name, or
// for a format that adds to names every one whose name starts with it and
// "-"; a primitive carried in pieces comes back as its name followed by "_"
// and each piece's number.
std::vector<const Primitive*> CameBack(const Format& format, const State& back,
                                       const std::string& name, bool pieces = false) {
  std::vector<const Primitive*> found;
  for (const auto& [backName, primitive] : back.primitives) {
    bool same = false;
    if (!format.plainNames) {
      same = backName.rfind(name + "-", 0) == 0;
    } else if (!pieces) {
      same = backName == name;
    } else {
      same = backName.size() > name.size() + 1 && backName.rfind(name + "_", 0) == 0 &&
             backName.find_first_not_of("0123456789", name.size() + 1) == std::string::npos;
    }
    if (same) found.push_back(&primitive);
  }
  return found;
}

// Exported and imported back into a fresh host, every primitive the format
// carries comes back with its name, kind, dimensions and placement; each one
// it cannot carry is named in the export log, which counts them.
TEST_F(ExchangeRoundTripTest, EveryPrimitiveComesBackAsItLeft) {
  for (const bool inches : {false, true}) {
    standin::Host host;
    BuildEveryPrimitive(host);
    const std::string state = File("kinds.xml");
    std::ofstream(state, std::ios::binary) << Saved(host);
    const State left = Parse(Saved(host));
    ASSERT_EQ(19u, left.primitives.size());
    for (const Format& format : Formats()) {
      if (inches && !format.inches) continue;
      SCOPED_TRACE(std::string(format.name) + (inches ? " in inches" : " in millimetres"));
      const std::string file = File(std::string("kinds.") + format.extension);
      // TSS writes its materials and optical objects to files of their own.
      std::vector<std::string> companions;
      if (std::string(format.name) == "TSS")
        companions = {"--mat", File("kinds.mat"), "--opt", File("kinds.opt")};
      const Outcome exported = Export(state, format.name, file, inches, companions);
      ASSERT_EQ(0, exported.status) << exported.err;
      EXPECT_THAT(exported.out, HasSubstr("File successfully exported\n")) << exported.out;
      for (const std::string& kind : format.notCarried)
        EXPECT_THAT(exported.out, HasSubstr("is not written: ")) << kind;
      EXPECT_THAT(exported.out, HasSubstr("Warning: " + std::to_string(format.notCarried.size()) +
                                          " of 19 "
                                          "primitives were not written\n"));

      const std::string saved = File("back.xml");
      const Outcome imported = Import(format.name, file, saved, inches, companions);
      ASSERT_EQ(0, imported.status) << imported.err << imported.out;
      // The host's own templates hold every property the import writes.
      EXPECT_THAT(imported.err, Not(HasSubstr("[no property]"))) << imported.err;
      EXPECT_THAT(imported.err, Not(HasSubstr("[refused]"))) << imported.err;
      EXPECT_THAT(imported.out, HasSubstr("No errors found")) << imported.out;
      const State back = Parse(ReadFile(saved));
      for (const auto& [name, sent] : left.primitives) {
        SCOPED_TRACE(name);
        if (format.notCarried.count(sent.kind) != 0) {
          EXPECT_THAT(exported.out, HasSubstr("primitive " + name + " is not written: "));
          EXPECT_TRUE(CameBack(format, back, name).empty());
          continue;
        }
        const auto faces = format.faces.find(sent.kind);
        if (faces != format.faces.end()) {
          // The change of kind is said, with the faces it is written as.
          EXPECT_THAT(exported.out, HasSubstr("Warning: primitive " + name + ": " + format.name +
                                              " has no "));
          for (int k = 1; k <= faces->second; ++k)
            EXPECT_EQ(1u, back.primitives.count(name + "." + std::to_string(k))) << k;
          continue;
        }
        const auto becomes = format.becomes.find(sent.kind);
        const std::vector<const Primitive*> found =
            CameBack(format, back, name, becomes != format.becomes.end());
        ASSERT_FALSE(found.empty()) << "not imported";
        const std::vector<ShapeByPoints>* byPoints = nullptr;
        if (!format.sameForm || becomes != format.becomes.end()) {
          byPoints = &ShapesByPoints().at(name);
          EXPECT_EQ(byPoints->size(), found.size());
        }
        for (std::size_t k = 0; k < found.size(); ++k) {
          const Primitive* received = found[k];
          EXPECT_EQ(becomes == format.becomes.end() ? sent.kind : becomes->second, received->kind);
          if (byPoints == nullptr) {
            EXPECT_THAT(Differences(left, sent, back, *received, format.tolerance),
                        testing::IsEmpty());
          } else if (k < byPoints->size()) {
            EXPECT_THAT(PointDifferences(left, sent, (*byPoints)[k], *received, format.tolerance),
                        testing::IsEmpty())
                << k;
          }
        }
      }
      // The material and the optical values arrive with the primitives.
      // All three formats write them with six significant digits, so they
      // come back within 1e-5 (an inch host's material values go through
      // SI units on the way). Of a plain optical object ESARAD and TSS
      // carry the emissivity only.
      const auto near = [](double want, double got) {
        return std::fabs(got - want) <= 1e-5 * std::max(1.0, std::fabs(want));
      };
      std::map<std::string, double> paint;
      std::map<std::string, double> black;
      std::map<std::string, double> aluminium;
      for (const auto& entry : left.objects) {
        const std::map<std::string, double> values = entry.second.FirstNumbers();
        if (values.count("Index of Refraction")) black = values;
        if (values.count("General Infrared Emissivity")) paint = values;
        if (values.count("MassDensity")) aluminium = values;
      }
      std::size_t paints = 0;
      std::size_t blacks = 0;
      std::size_t aluminiums = 0;
      for (const auto& entry : back.objects) {
        const std::map<std::string, double> values = entry.second.FirstNumbers();
        SCOPED_TRACE(entry.first.first + " " + std::to_string(entry.first.second));
        if (values.count("MassDensity") &&
            near(aluminium.at("MassDensity"), values.at("MassDensity"))) {
          ++aluminiums;
          for (const char* name : {"SpecificHeat", "ThermalConductivity"})
            EXPECT_TRUE(values.count(name) && near(aluminium.at(name), values.at(name))) << name;
        }
        if (!values.count("Infrared Emissivity")) continue;
        const double emissivity = values.at("Infrared Emissivity");
        if (near(black.at("Infrared Emissivity"), emissivity)) {
          ++blacks;
          for (const auto& [name, value] : values) {
            if (black.count(name) == 0) continue;
            // No format has a place for the diffuse reflectances, and
            // only TSS one for the index of refraction.
            if (name.find("Bi-Directional") != std::string::npos) continue;
            if (std::string(format.name) != "TSS" && name == "Index of Refraction") continue;
            EXPECT_TRUE(near(black.at(name), value)) << name << " " << value;
          }
        } else if (near(paint.at("General Infrared Emissivity"), emissivity)) {
          ++paints;
          if (std::string(format.name) != "Thermica") continue;
          for (const char* name : {"Solar Absorptivity", "Solar Specular Reflectivity",
                                   "Infrared Specular Reflectivity"}) {
            EXPECT_TRUE(values.count(name) &&
                        near(paint.at(std::string("General ") + name), values.at(name)))
                << name;
          }
        }
      }
      EXPECT_EQ(format.materials ? 1u : 0u, aluminiums);
      EXPECT_EQ(1u, blacks);
      EXPECT_EQ(1u, paints);
    }
  }
}

// The bundled sample is the first model a user exports: it exports to every
// format, and says what it did not write.
TEST_F(ExchangeRoundTripTest, TheSampleExportsToEveryFormat) {
  for (const Format& format : Formats()) {
    SCOPED_TRACE(format.name);
    const std::string file = File(std::string("sample.") + format.extension);
    std::vector<std::string> companions;
    if (std::string(format.name) == "TSS")
      companions = {"--mat", File("sample.mat"), "--opt", File("sample.opt")};
    const Outcome outcome = Export(kData + "sample.xml", format.name, file, false, companions);
    ASSERT_EQ(0, outcome.status) << outcome.err;
    EXPECT_THAT(outcome.out, testing::EndsWith("File successfully exported\nresult: -1\n"))
        << outcome.out;
    EXPECT_FALSE(ReadFile(file).empty());
  }
}

// A polygon whose triangle count asks for more points than a primitive holds
// has no shape: every format names it and counts it as not written, and
// writes no part of it.
TEST_F(ExchangeRoundTripTest, APolygonOfMorePointsThanItHoldsIsNotWritten) {
  standin::Host host;
  {
    auto& b = host.Build();
    auto fem = b.Fem("/jobs/fan/fan.fem").Solver("VORN THERMAL / FLOW").Analysis("Thermal");
    fem.Nodes().Node(1, 0, 0, 0);
    const vornhost_test::RadiationSurface surface = vornhost_test::AddRadiationSurface(fem, true);
    int id = 10;
    auto fan = vornhost_test::AddPrimitive(fem, surface, id, "Fan", "Polygon Primitive")
                   .Int("input by", 0)
                   .Int("nTriangles", 18);
    for (int k = 1; k <= 20; ++k)
      fan.Point("Point " + std::to_string(k), {k * 1.0, k * k * 1.0, 0});
    // Beside it a shape that is written: a model with nothing to write gives no file.
    vornhost_test::AddPrimitive(fem, surface, id, "Panel", "Rectangle Primitive")
        .Int("input by", 0)
        .Point("Point 1", {0, 0, 0})
        .Point("Point 2", {1, 0, 0})
        .Point("Point 3", {0, 1, 0});
  }
  const std::string state = File("fan.xml");
  std::ofstream(state, std::ios::binary) << Saved(host);
  for (const Format& format : Formats()) {
    SCOPED_TRACE(format.name);
    const std::string file = File(std::string("fan.") + format.extension);
    std::vector<std::string> companions;
    if (std::string(format.name) == "TSS")
      companions = {"--mat", File("fan.mat"), "--opt", File("fan.opt")};
    const Outcome outcome = Export(state, format.name, file, false, companions);
    ASSERT_EQ(0, outcome.status) << outcome.err;
    EXPECT_THAT(outcome.out, HasSubstr("Warning: primitive Fan is not written: the polygon has 21 "
                                       "points, more than the 20 a primitive holds\n"));
    EXPECT_THAT(outcome.out, HasSubstr("Warning: 1 of 2 primitives were not written\n"));
    const std::string text = ReadFile(file);
    for (const char* shape : {"polygon", "TRIANGLE", "Fan_1"})
      EXPECT_THAT(text, Not(HasSubstr(shape))) << shape;
  }
}

// An export that the model access ends leaves no target file, and names the
// export, the object and the missing property in the export log and in the
// host log, with a message box and the answer 1; one whose file cannot be
// written ends its log with a line that says so.
TEST_F(ExchangeRoundTripTest, AFailedExportLeavesNoFileAndSaysWhy) {
  standin::Host host;
  {
    auto& b = host.Build();
    auto fem = b.Fem("/jobs/bad/bad.fem").Solver("VORN THERMAL / FLOW").Analysis("Thermal");
    fem.Nodes().Node(1, 0, 0, 0);
    // An advanced optical object without its index of refraction, and a
    // rectangle without its optical properties.
    fem.Ssmo(1, "black", "Advanced Optical Properties").Double("Infrared Emissivity", 0.9);
    fem.MeshCollector("Panel mesh", "Mesh")
        .ElementCollector("Panel", "QUAD4 Thin Shell")
        .Element(11, {1})
        .Reference("Rectangle Primitive")
        .Int("input by", 1)
        .Int("radiation type", 0);
  }
  const std::string state = File("bad.xml");
  std::ofstream(state, std::ios::binary) << Saved(host);
  for (const Format& format : Formats()) {
    SCOPED_TRACE(format.name);
    const std::string target = File(std::string("bad.") + format.extension);
    std::vector<std::string> companions;
    if (std::string(format.name) == "TSS")
      companions = {"--mat", File("bad.mat"), "--opt", File("bad.opt")};
    const Outcome outcome = Export(state, format.name, target, false, companions);
    ASSERT_EQ(1, outcome.status) << outcome.err;
    // The export log's line, and the same words in the host log.
    const std::string start = std::string("Error: the ") + format.name + " export failed while writing ";
    const std::size_t at = outcome.out.find(start);
    ASSERT_NE(std::string::npos, at) << outcome.out;
    const std::string named = outcome.out.substr(at + 7, outcome.out.find('\n', at) - at - 7);
    EXPECT_THAT(named, HasSubstr(": Unknown Property ( "));
    EXPECT_THAT(outcome.err, HasSubstr("[box] Vorn Thermal/Flow File Export Simulation: Error "
                                       "exporting Vorn Thermal/Flow solution file\n"));
    EXPECT_THAT(outcome.err,
                HasSubstr("[log] Exception during export of Vorn Thermal/Flow solution: " + named));
    EXPECT_THAT(outcome.out, testing::EndsWith("result: 1\n"));
    EXPECT_THAT(outcome.out, Not(HasSubstr("Export failed")));
    // Neither the target nor any file beside it is left.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("bad.", 0) == 0 && name != "bad.xml") left.push_back(name);
    }
    EXPECT_THAT(left, testing::IsEmpty());
  }
  // A target that cannot be written: the log says so and ends the same way.
  for (const Format& format : Formats()) {
    const std::string target = File("no/such/folder/model.") + format.extension;
    const Outcome outcome = Export(kData + "sample.xml", format.name, target);
    EXPECT_EQ(1, outcome.status) << outcome.err;
    EXPECT_THAT(outcome.out, HasSubstr("Error: cannot ")) << outcome.out;
    EXPECT_THAT(outcome.out, testing::EndsWith("Export failed\nresult: -1\n")) << outcome.out;
  }
}

// Names that share their first 31 characters, which is all ESARAD compares,
// are written apart within those characters, for materials, shell
// properties and primitives alike.
TEST_F(ExchangeRoundTripTest, EsaradNamesStayApartWithinTheCharactersEsaradCompares) {
  const std::string start = "Radiator_panel_of_the_east_wall";  // 31 characters
  const std::vector<std::string> names = {start, start + "_one", start + "_two_three",
                                          start + "_four_five_six_seven", start + "XY"};
  standin::Host host;
  {
    auto& b = host.Build();
    auto fem = b.Fem("/jobs/names/names.fem").Solver("VORN THERMAL / FLOW").Analysis("Thermal");
    fem.Nodes().Node(1, 0, 0, 0);
    int id = 10;
    int label = 0;
    for (const std::string& name : names) {
      ++label;
      auto material = fem.Material(label, name, "IsotropicMaterial")
                          .Double("MassDensity", 1.0, dims::Density());
      auto shell = fem.Physical(label, name, "Shell Property")
                       .Double("element thickness", 1, dims::Length());
      fem.MeshCollector(name + " mesh", "Mesh")
          .ElementCollector(name, "QUAD4 Thin Shell")
          .Element(++id, {1})
          .Reference("Triangle Primitive")
          .Int("radiation type", 0)
          .Int("N1", 1)
          .Int("N2", 1)
          .Int("top optical properties", 0)
          .Int("bottom optical properties", 0)
          .MaterialRef("material", material)
          .PhysicalRef("Shell Property", shell)
          .Point("Point 1", {0, 0, 0})
          .Point("Point 2", {1, 0, 0})
          .Point("Point 3", {0, 1, 0});
    }
  }
  const std::string state = File("names.xml");
  std::ofstream(state, std::ios::binary) << Saved(host);
  const std::string file = File("names.esa");
  const Outcome outcome = Export(state, "ESARAD", file);
  ASSERT_EQ(0, outcome.status) << outcome.err;
  EXPECT_THAT(outcome.out, HasSubstr("File successfully exported\n"));
  std::set<std::string> keys;
  std::size_t written = 0;
  std::istringstream in(ReadFile(file));
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string keyword;
    std::string name;
    words >> keyword >> name;
    if (keyword != "BULK" && keyword != "REAL" && keyword != "SHELL") continue;
    if (!name.empty() && name.back() == ';') name.pop_back();
    ++written;
    EXPECT_LE(name.size(), 40u);
    keys.insert(name.substr(0, 31));
  }
  EXPECT_EQ(3 * names.size(), written);
  EXPECT_EQ(written, keys.size()) << ReadFile(file);
}

// A file the library wrote, imported into a fresh host and exported again to
// the same format, gives the same primitives.
TEST_F(ExchangeRoundTripTest, AnImportedFileExportsAgainToTheSamePrimitives) {
  standin::Host host;
  BuildEveryPrimitive(host);
  const std::string state = File("kinds.xml");
  std::ofstream(state, std::ios::binary) << Saved(host);
  // The lines that give primitives: what names, materials and optical
  // objects (named anew by an import) leave alone.
  const auto shapes = [](const Format& format, const std::string& text) {
    std::multiset<std::string> kept;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      const std::size_t first = line.find_first_not_of(" \t");
      if (first == std::string::npos) continue;
      line = line.substr(first);
      while (!line.empty() &&
             (line.back() == ' ' || line.back() == ',' || line.back() == ';' || line.back() == ')'))
        line.pop_back();
      static const char* const kSkipped[] = {
          "opt1",        "opt2",     "bulk",   "thick",          "BULK",   "REAL",  "OPTICAL",
          "BEGIN_MODEL", "material", "optics", "ALPHA",          "SPEC",   "THICK", "TAUA",
          "TAUE",        "$THERMAL", "<",      "assembly kinds", "EPSILON",
          "assembly first", "assembly again"};
      bool skip = false;
      for (const char* prefix : kSkipped) skip = skip || line.rfind(prefix, 0) == 0;
      // The model's own assembly line (named after the file) and Thermica's
      // shape names hold names and numbers an import gives anew.
      for (const char* model : {"kinds = ", "first = ", "again = "})
        skip = skip || line.rfind(model, 0) == 0;
      if (std::string(format.name) == "Thermica" && line.find('/') != std::string::npos)
        skip = true;
      // A prism's base names its facet by the object's number.
      if (line.rfind("PRISM BASE= ", 0) == 0 && line.find(" DZ=") != std::string::npos)
        line = line.substr(line.find(" DZ="));
      if (!skip) kept.insert(line);
    }
    return kept;
  };
  for (const Format& format : Formats()) {
    SCOPED_TRACE(format.name);
    std::vector<std::string> companions;
    if (std::string(format.name) == "TSS")
      companions = {"--mat", File("kinds.mat"), "--opt", File("kinds.opt")};
    // The file: the fixture's export; for TSS and Thermica, whose imports
    // give some kinds in another form (faces, points, finer sweeps), that
    // file imported and exported once more.
    std::string file = File(std::string("kinds.") + format.extension);
    ASSERT_EQ(0, Export(state, format.name, file, false, companions).status);
    if (std::string(format.name) != "ESARAD") {
      ASSERT_EQ(0, Import(format.name, file, File("first.xml"), false, companions).status);
      file = File(std::string("first.") + format.extension);
      ASSERT_EQ(0, Export(File("first.xml"), format.name, file, false, companions).status);
    }
    const std::string again = File(std::string("again.") + format.extension);
    const std::string saved = File("again.xml");
    std::vector<std::string> againCompanions;
    if (!companions.empty())
      againCompanions = {"--mat", File("again.mat"), "--opt", File("again.opt")};
    const Outcome imported = Import(format.name, file, saved, false, companions);
    ASSERT_EQ(0, imported.status) << imported.err;
    const Outcome exported = Export(saved, format.name, again, false, againCompanions);
    ASSERT_EQ(0, exported.status) << exported.err;
    EXPECT_THAT(exported.out, HasSubstr("File successfully exported\n")) << exported.out;
    const std::multiset<std::string> before = shapes(format, ReadFile(file));
    const std::multiset<std::string> after = shapes(format, ReadFile(again));
    EXPECT_GT(before.size(), 50u);
    std::vector<std::string> lost;
    std::vector<std::string> gained;
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(),
                        std::back_inserter(lost));
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                        std::back_inserter(gained));
    EXPECT_THAT(lost, testing::IsEmpty());
    EXPECT_THAT(gained, testing::IsEmpty());
  }
}

struct MalformedCase {
  const char* format;
  const char* name;
  std::string content;
  std::string companion;  // a TSS material file, when the case needs one
  std::string message;    // after the path of the file at fault
};

std::vector<MalformedCase> MalformedCases() {
  const std::string good = "$DATA\nUNITS = meter\nSPACE = 1\n";
  std::string doubling =
      "BEGIN_MODEL m\nSHELL A0 = SHELL_SCS_BOX(xmax = 1, xmin = 0, ymax = 1, "
      "ymin = 0, height = 1);\n";
  for (int i = 1; i <= 17; ++i)
    doubling += "SHELL A" + std::to_string(i) + " = A" + std::to_string(i - 1) + " + A" +
                std::to_string(i - 1) + ";\n";
  doubling += "m = A17;\nEND_MODEL\n";
  const std::string box = "box b\nparam=6,1,2,3\n";
  return {
      {"TSS", "empty.tss", "", "", ":1: Error: the file is empty\n"},
      {"TSS", "binary.tss", box + std::string("\0\x01\x02", 3), "",
       ":3: Error: the file holds binary data"},
      {"TSS", "utf16.tss",
       std::string("\xff\xfe"
                   "b\0o\0x\0",
                   8),
       "", ":1: Error: the file is UTF-16 text"},
      {"TSS", "text.tss", "hello world\nthis is no model\n", "",
       ": Error: no primitives were read\n"},
      {"TSS", "counts.tss", "rectangle r\nparam=0,0,1,0,1\nnbeta=2000000000\n", "",
       ":3: Error : nbeta for primitive \"r\" > 10000.\n"},
      {"TSS", "heavy.tss", box, "material Alu\n density = \"heavy\"\n",
       ":2: Error: density is not imported: its value \"heavy\" does not evaluate\n"},
      {"TSS", "twice.tss", box,
       "material Alu\n density = \"2700\"\nmaterial Alu\n density = \"1\"\n",
       ":3: Error: material Alu is defined twice; the second definition is dropped\n"},
      {"Thermica", "empty.thm", "", "", ":1: Error: the file is empty\n"},
      {"Thermica", "utf16.thm", std::string("\xff\xfe$\0D\0", 6), "",
       ":1: Error: the file is UTF-16 text"},
      {"Thermica", "nosuch.thm",
       good + "$D_PROPERTY\nD_NAME = nosuchfile\n<1> Good\n"
              "$TSHAPE RECTANGLE / r P1=(0,0,0) P2=(1,0,0) P3=(0,1,0)\n$END\n",
       "", ":5: Error, materials file nosuchfile does not exists\n"},
      {"Thermica", "counts.thm",
       good + "<1> Good\n$TSHAPE RECTANGLE / r P1=(0,0,0) P2=(1,0,0) P3=(0,1,0)\n"
              "  TMESH NODE=(2000000000,2)\n$END\n",
       "",
       ":4: Error: Primitive Good-1-RECT-r has a mesh count of 2000000000, outside 1 to "
       "10000\n"},
      {"Thermica", "syntax.thm", good + "<1> Broken $TSHAPE ((\n$END\n", "",
       ":4: Error: syntax error at \"(\", continuing ...\n"},
      {"Thermica", "nobase.thm", good + "<1> P\n$TSHAPE PRISM BASE= F9 DZ= 1\n$END\n", "",
       ":5: error: prism base facet \"F9\" not found\n"},
      {"Thermica", "squarebase.thm",
       good + "<1> P\n$TSHAPE FACET/F1 (0,0,0) (1,0,0) (1,1,0) (0,1,0)\n"
              "  PRISM BASE= F1 DZ= 1\n$END\n",
       "", ":6: error: prism base facet \"F1\" is not a triangle; a prism base has three corners\n"},
      {"ESARAD", "empty.esa", "", "", ":1: Error: the file is empty\n"},
      {"ESARAD", "binary.esa", std::string("BEGIN_MODEL m\n\0", 15), "",
       ":2: Error: the file holds binary data"},
      {"ESARAD", "counts.esa",
       "BEGIN_MODEL m\nSHELL B;\nB = SHELL_SCS_BOX(xmax = 1, xmin = 0, ymax = 1, ymin = 0, "
       "height = 1, nodes1 = 2000000000, nodes2 = -1);\nEND_MODEL\n",
       "", ":3: Error: Primitive B has a mesh count of 2000000000, outside 1 to 10000\n"},
      {"ESARAD", "doubling.esa", doubling, "", ": Error: too many primitives: copying assembly A"},
  };
}

void PrintTo(const MalformedCase& c, std::ostream* out) {
  *out << vornhost_test::CaseName(c.name);
}

class ExchangeMalformedFileTest : public ExchangeRoundTripTest,
                                  public ::testing::WithParamInterface<MalformedCase> {};

// Malformed radiation-model files are refused: the message names the file and
// the line at fault, the import does not say "No errors found", and nothing
// of the file reaches the host.
TEST_P(ExchangeMalformedFileTest, MalformedFilesAreRefusedByFileAndLine) {
  const MalformedCase& c = GetParam();
  const std::string state = kData + "import/mapping.xml";
  const std::string before = File("before.xml");
  ASSERT_EQ(0, Run({"--state", state, "--save", before, "version"}).status);
  const std::string kept = ReadFile(before);
  ASSERT_FALSE(kept.empty());
  const std::string file = File(c.name);
  std::ofstream(file, std::ios::binary) << c.content;
  std::vector<std::string> words = {"--state", state,    "--save", File("after.xml"),
                                    "import",  "--type", "6",      "--rad-type",
                                    c.format,  "--file", file};
  std::string atFault = file;
  if (!c.companion.empty()) {
    atFault = File("companion.mat");
    std::ofstream(atFault, std::ios::binary) << c.companion;
    words.push_back("--mat");
    words.push_back(atFault);
  }
  const Outcome outcome = Run(words);
  EXPECT_EQ(1, outcome.status) << outcome.err;
  if (c.message.rfind(": Error: too many", 0) == 0) {
    EXPECT_THAT(outcome.out, testing::ContainsRegex(file + ":[0-9]+" + c.message)) << outcome.out;
  } else {
    EXPECT_THAT(outcome.out, HasSubstr(atFault + c.message)) << outcome.out;
  }
  EXPECT_THAT(outcome.out, Not(HasSubstr("No errors found")));
  // A geometry file at fault gave no primitive: the import fails and the host
  // is left exactly as it was. A file whose materials are at fault still
  // gives its primitives: they arrive, and the import ends partial.
  if (!c.companion.empty() || c.message.find("materials file") != std::string::npos) {
    EXPECT_THAT(outcome.out, HasSubstr("Import complete.  Some records read were not imported"));
    return;
  }
  EXPECT_THAT(outcome.out, HasSubstr("Error importing JEX model to Vorn\n"));
  EXPECT_EQ(kept, WithoutCommand(ReadFile(File("after.xml"))));
}

INSTANTIATE_TEST_SUITE_P(Each, ExchangeMalformedFileTest, ::testing::ValuesIn(MalformedCases()));

}  // namespace
