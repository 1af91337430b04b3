// Thermica files written by hand in the forms the format allows, imported
// through vornhost into a millimetre and an inch host: spheres whose pole P2
// points anywhere, dishes given by their rim with a hole, boxes about their
// centre, and shifts written before their shapes land where the file puts
// them, in every orientation of the shape's axis and of its placement; a
// placement by reference axes, a sweep or hole the shape cannot take, and a
// P3 on the axis are refused naming the record and its line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/driver/RadiationState.h"
#include "tests/host/driver/RadiationVectors.h"
#include "tests/host/driver/VornhostRunner.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::CleanEnvironment;
using vornhost_test::Outcome;
using vornhost_test::Primitive;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;
using vornhost_test::State;

using namespace vornhost_test::vectors;
using M = std::array<V, 3>;  // rows

V Apply(const M& m, const V& v) { return {Dot(m[0], v), Dot(m[1], v), Dot(m[2], v)}; }
M Multiply(const M& a, const M& b) {
  M out{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      out[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
  return out;
}
// The right-handed turn by degrees about the axis.
M Turn(const V& axis, double degrees) {
  const V u = Unit(axis);
  const double c = std::cos(Radians(degrees));
  const double s = std::sin(Radians(degrees));
  const double k = 1 - c;
  return {{{c + k * u[0] * u[0], k * u[0] * u[1] - u[2] * s, k * u[0] * u[2] + u[1] * s},
           {k * u[0] * u[1] + u[2] * s, c + k * u[1] * u[1], k * u[1] * u[2] - u[0] * s},
           {k * u[0] * u[2] - u[1] * s, k * u[1] * u[2] + u[0] * s, c + k * u[2] * u[2]}}};
}
// "%g" is what the reader keeps of a number: the values here are short.
std::string Num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}
std::string Tuple(const V& v) { return "(" + Num(v[0]) + "," + Num(v[1]) + "," + Num(v[2]) + ")"; }

// An object's placement: "$AXIS TRAX= .. ROTX= .. ROTY= .. ROTZ= ..", the
// turns about the object's own axes in the order written.
struct Placement {
  const char* name;
  V move;
  V turns;  // degrees about x, then y, then z
  std::string Axis() const {
    if (Length(move) == 0 && Length(turns) == 0) return "";
    return "$AXIS TRAX=" + Num(move[0]) + " TRAY=" + Num(move[1]) + " TRAZ=" + Num(move[2]) +
           " ROTX=" + Num(turns[0]) + " ROTY=" + Num(turns[1]) + " ROTZ=" + Num(turns[2]) + "\n";
  }
  M Rotation() const {
    return Multiply(Multiply(Turn({1, 0, 0}, turns[0]), Turn({0, 1, 0}, turns[1])),
                    Turn({0, 0, 1}, turns[2]));
  }
  V Point(const V& p) const { return Apply(Rotation(), p) + move; }
  V Direction(const V& v) const { return Apply(Rotation(), v); }
};

const Placement kPlacements[] = {
    {"plain", {0, 0, 0}, {0, 0, 0}},
    {"turned", {100, -50, 25}, {30, -40, 75}},
};

// The shape's own axis in its object's frame: along z, x, -y and an oblique
// line, each 3 long.
struct Direction {
  const char* name;
  V v;
};
const Direction kDirections[] = {
    {"z", {0, 0, 3}}, {"x", {3, 0, 0}}, {"-y", {0, -3, 0}}, {"o", {1, 2, 2}}};

// A point of the frame off every axis above, for P3.
const V kOff = {2, -1, 0};
const V kCentre = {10, 20, 30};

// ---- what the host received ----

struct Feature {
  bool direction;  // else a point, a length or an angle (one value)
  std::vector<double> value;
};
using Description = std::map<std::string, Feature>;

void AddPoint(Description& d, const std::string& name, const V& p, double unit) {
  d[name] = {false, {p[0] * unit, p[1] * unit, p[2] * unit}};
}
void AddDirection(Description& d, const std::string& name, const V& v) {
  const V u = Unit(v);
  d[name] = {true, {u[0], u[1], u[2]}};
}
void AddValue(Description& d, const std::string& name, double v) { d[name] = {false, {v}}; }

V PointOf(const Primitive& p, int number) {
  const auto found = p.properties.find("Point " + std::to_string(number));
  if (found == p.properties.end() || found->second.numbers.size() != 3) return {NAN, NAN, NAN};
  return {found->second.numbers[0], found->second.numbers[1], found->second.numbers[2]};
}
bool Flag(const Primitive& p, const std::string& name) {
  const auto found = p.properties.find(name);
  return found != p.properties.end() && !found->second.numbers.empty() &&
         found->second.numbers[0] != 0;
}

// The differences between what was meant and what arrived: a point or
// length within 1e-6 of the shape's size, a direction within 1e-6, an angle
// within 1e-5 degrees.
std::vector<std::string> Compare(const Description& want, const Description& got, double size) {
  std::vector<std::string> differences;
  for (const auto& [name, feature] : want) {
    const auto found = got.find(name);
    if (found == got.end() || found->second.value.size() != feature.value.size()) {
      differences.push_back(name + " missing");
      continue;
    }
    const double limit = feature.direction                                 ? 1e-6
                         : (name.find("latitude") == 0 || name == "sweep") ? 1e-5
                                                                           : 1e-6 * size;
    std::ostringstream text;
    bool same = true;
    text << name << ":";
    for (std::size_t i = 0; i < feature.value.size(); ++i) {
      same = same && std::fabs(feature.value[i] - found->second.value[i]) <= limit;
      text << " " << feature.value[i] << "/" << found->second.value[i];
    }
    if (!same) differences.push_back(text.str());
  }
  for (const auto& entry : got)
    if (want.count(entry.first) == 0) differences.push_back(entry.first + " not expected");
  return differences;
}

// A sphere as the host holds it by points: centre, pole, radius, the
// latitudes of its cuts about the pole, its sweep and where it starts.
Description DescribeSphere(const Primitive& p) {
  Description d;
  const V centre = PointOf(p, 1);
  const V pole = Unit(PointOf(p, 2) - centre);
  const auto latitude = [&](int number) {
    return 90.0 - Degrees(std::acos(Dot(pole, Unit(PointOf(p, number) - centre))));
  };
  AddPoint(d, "centre", centre, 1);
  AddDirection(d, "pole", pole);
  AddValue(d, "radius", Length(PointOf(p, 3) - centre));
  AddValue(d, "latitude min", Flag(p, "enable hmin cut") ? latitude(5) : -90);
  AddValue(d, "latitude max", Flag(p, "enable hmax cut") ? latitude(6) : 90);
  if (Flag(p, "enable g cut")) {
    AddValue(d, "sweep", SweepAbout(PointOf(p, 3) - centre, PointOf(p, 4) - centre, pole));
    AddDirection(d, "start", Across(PointOf(p, 3) - centre, pole));
  }
  return d;
}

// A paraboloid by points: vertex, rim centre, rim radius, the height of its
// lower cut above the vertex and whether that lies on the axis.
Description DescribeParaboloid(const Primitive& p) {
  Description d;
  const V vertex = PointOf(p, 1);
  const V axis = Unit(PointOf(p, 2) - vertex);
  AddPoint(d, "vertex", vertex, 1);
  AddPoint(d, "rim centre", PointOf(p, 2), 1);
  AddValue(d, "rim radius", Length(Across(PointOf(p, 3) - PointOf(p, 2), axis)));
  if (Flag(p, "enable h cut")) {
    AddValue(d, "cut height", Dot(PointOf(p, 5) - vertex, axis));
    AddValue(d, "cut off axis", Length(Across(PointOf(p, 5) - vertex, axis)));
  }
  return d;
}

Description DescribeCorners(const Primitive& p, int count) {
  Description d;
  for (int k = 1; k <= count; ++k) AddPoint(d, "corner " + std::to_string(k), PointOf(p, k), 1);
  return d;
}

// ---- the runs ----

struct Host {
  bool inches;
  double unit;  // host lengths per millimetre
};
const Host kHosts[] = {{false, 1.0}, {true, 1.0 / 25.4}};

class ThermicaShapesImportTest : public ::testing::Test {
 protected:
  // Writes the objects into a millimetre file and imports it into the host.
  Outcome Import(const std::string& objects, const Host& host) {
    file_ = dir_.File("model.thm");
    std::ofstream(file_, std::ios::binary) << "$DATA\nUNITS = MM\nSPACE = 1.0\n"
                                           << objects << "$END\n";
    std::vector<std::string> words = {"--save", dir_.File("saved.xml"), "import",   "--type",
                                      "6",      "--rad-type",           "Thermica", "--file",
                                      file_};
    if (host.inches) words.insert(words.begin(), "--english-units");
    return dir_.Run(words, CleanEnvironment({}));
  }
  State Saved() const { return vornhost_test::Parse(ReadFile(dir_.File("saved.xml"))); }
  // The primitive whose name starts with the object's name and id.
  static const Primitive* Find(const State& state, const std::string& stem) {
    for (const auto& [name, primitive] : state.primitives)
      if (name.rfind(stem, 0) == 0) return &primitive;
    return nullptr;
  }
  // The line of the file that holds the text.
  int LineOf(const std::string& text) const {
    std::istringstream in(ReadFile(file_));
    int number = 0;
    for (std::string line; std::getline(in, line);) {
      ++number;
      if (line.find(text) != std::string::npos) return number;
    }
    return 0;
  }
  std::string At(const std::string& text) const {
    return file_ + ":" + std::to_string(LineOf(text)) + ": ";
  }

  ScratchDirectory dir_;
  std::string file_;
};

// One shape of the table: the object it is written as and what the host
// should hold, in millimetres.
struct ShapeCase {
  std::string stem;  // object name and id as the primitive's name starts
  std::string text;
  Description want;
  enum Kind { kSphere, kParaboloid, kBox } kind;
  double size;
};

std::vector<ShapeCase> ShapeCases(double unit) {
  std::vector<ShapeCase> cases;
  int id = 0;
  for (const Placement& placement : kPlacements) {
    for (const Direction& direction : kDirections) {
      const V u = Unit(direction.v);
      const V centre = placement.Point(kCentre);
      const V pole = placement.Direction(u);
      // Spheres: radius from P2 alone (3), and from DIAM with P2 only
      // pointing the pole (4), that one also with a sweep from P3.
      struct Sphere {
        const char* tag;
        bool diam;
        bool sweep;
      };
      for (const Sphere s :
           {Sphere{"r", false, false}, Sphere{"d", true, false}, Sphere{"w", true, true}}) {
        const double radius = s.diam ? 4 : 3;
        const double h1 = s.diam ? -1.5 : -1;
        const double h2 = s.diam ? 2.5 : 2;
        std::string text = "<" + std::to_string(++id) + "> Ball\n" + placement.Axis() +
                           "$TSHAPE SPHERE / " + s.tag + " P1=" + Tuple(kCentre) +
                           " P2=" + Tuple(kCentre + direction.v) + (s.diam ? " DIAM=8" : "") +
                           " H1=" + Num(h1) + " H2=" + Num(h2);
        Description want;
        AddPoint(want, "centre", centre, unit);
        AddDirection(want, "pole", pole);
        AddValue(want, "radius", radius * unit);
        AddValue(want, "latitude min", Degrees(std::asin(h1 / radius)));
        AddValue(want, "latitude max", Degrees(std::asin(h2 / radius)));
        if (s.sweep) {
          text += " P3=" + Tuple(kCentre + kOff) + " ANGLE1=30 ANGLE2=150";
          AddValue(want, "sweep", 120);
          AddDirection(want, "start",
                       placement.Direction(Apply(Turn(u, 30), Unit(Across(kOff, u)))));
        }
        cases.push_back({"Ball-" + std::to_string(id) + "-SPH-" + s.tag, text + "\n", want,
                         ShapeCase::kSphere, 10 * unit});
      }
      // A dish 6 deep and 8 across by DIAM, its hole 4 across: the hole is
      // a quarter of the depth up, on the dish's own parabola.
      {
        const V rim = kCentre + 2 * direction.v;
        const std::string text = "<" + std::to_string(++id) + "> Dish\n" + placement.Axis() +
                                 "$TSHAPE PARABOLE / p P1=" + Tuple(kCentre) + " P2=" + Tuple(rim) +
                                 " DIAM=8 DIAM1=4\n";
        Description want;
        AddPoint(want, "vertex", centre, unit);
        AddPoint(want, "rim centre", placement.Point(rim), unit);
        AddValue(want, "rim radius", 4 * unit);
        AddValue(want, "cut height", 1.5 * unit);
        AddValue(want, "cut off axis", 0);
        cases.push_back({"Dish-" + std::to_string(id) + "-PARAB-p", text, want,
                         ShapeCase::kParaboloid, 10 * unit});
      }
    }
    // A box about its centre: a negative extent is as long.
    const std::string text = "<" + std::to_string(++id) + "> Crate\n" + placement.Axis() +
                             "$TSHAPE BOXCG6 / b DX=-4 DY=6 DZ=2\n";
    Description want;
    AddPoint(want, "corner 1", placement.Point({-2, -3, -1}), unit);
    AddPoint(want, "corner 2", placement.Point({2, -3, -1}), unit);
    AddPoint(want, "corner 3", placement.Point({-2, 3, -1}), unit);
    AddPoint(want, "corner 4", placement.Point({-2, -3, 1}), unit);
    cases.push_back(
        {"Crate-" + std::to_string(id) + "-BOXCG6-b", text, want, ShapeCase::kBox, 100 * unit});
  }
  return cases;
}

TEST_F(ThermicaShapesImportTest, ShapesGivenByPointsLieWhereTheFilePutsThem) {
  for (const Host& host : kHosts) {
    SCOPED_TRACE(host.inches ? "inch host" : "millimetre host");
    const std::vector<ShapeCase> cases = ShapeCases(host.unit);
    std::string objects;
    for (const ShapeCase& c : cases) objects += c.text;
    const Outcome outcome = Import(objects, host);
    ASSERT_EQ(0, outcome.status) << outcome.out << outcome.err;
    EXPECT_THAT(outcome.out, HasSubstr("No errors found")) << outcome.out;
    const State state = Saved();
    for (const ShapeCase& c : cases) {
      SCOPED_TRACE(c.stem + "\n" + c.text);
      const Primitive* p = Find(state, c.stem);
      ASSERT_NE(nullptr, p);
      const Description got = c.kind == ShapeCase::kSphere       ? DescribeSphere(*p)
                              : c.kind == ShapeCase::kParaboloid ? DescribeParaboloid(*p)
                                                                 : DescribeCorners(*p, 4);
      EXPECT_THAT(Compare(c.want, got, c.size), testing::IsEmpty());
    }
  }
}

// A SHIFT written before its shape places the shape as one written after it
// does: by axis items and by point pairs, and in an object of two shapes
// the first, which the SHIFT stands before.
TEST_F(ThermicaShapesImportTest, AShiftBeforeItsShapePlacesIt) {
  const std::string rect = "RECTANGLE / r P1=(1,2,3) P2=(5,2,3) P3=(1,4,3)";
  const std::string byAxes = "SHIFT TRAX=10 TRAY=20 TRAZ=30 ROTZ=90";
  // P along the frame's axes onto T turned 90 degrees about z at (10, 20, 30).
  const std::string byPoints =
      "SHIFT P1=(0,0,0) P2=(1,0,0) P3=(0,1,0) T1=(10,20,30) T2=(10,21,30) T3=(9,20,30)";
  const std::string objects = "<1> AxesBefore\n$TSHAPE " + byAxes + "\n  " + rect + "\n" +
                              "<2> AxesAfter\n$TSHAPE " + rect + "\n  " + byAxes + "\n" +
                              "<3> PointsBefore\n$TSHAPE " + byPoints + "\n  " + rect + "\n" +
                              "<4> Pair\n$TSHAPE " + byAxes + "\n  " + rect +
                              "\n  RECTANGLE / s P1=(1,2,3) P2=(5,2,3) P3=(1,4,3)\n";
  const Placement shifted{"shifted", {10, 20, 30}, {0, 0, 90}};
  const Placement none{"none", {0, 0, 0}, {0, 0, 0}};
  const V corners[3] = {{1, 2, 3}, {5, 2, 3}, {1, 4, 3}};
  const std::pair<const char*, const Placement*> rows[] = {{"AxesBefore-1-RECT-r", &shifted},
                                                           {"AxesAfter-2-RECT-r", &shifted},
                                                           {"PointsBefore-3-RECT-r", &shifted},
                                                           {"Pair-4--2-RECT-r", &shifted},
                                                           {"Pair-4--1-RECT-s", &none}};
  for (const Host& host : kHosts) {
    SCOPED_TRACE(host.inches ? "inch host" : "millimetre host");
    const Outcome outcome = Import(objects, host);
    ASSERT_EQ(0, outcome.status) << outcome.out << outcome.err;
    EXPECT_THAT(outcome.out, HasSubstr("No errors found")) << outcome.out;
    const State state = Saved();
    for (const auto& [name, placement] : rows) {
      SCOPED_TRACE(name);
      const Primitive* p = Find(state, name);
      ASSERT_NE(nullptr, p);
      Description want;
      for (int k = 0; k < 3; ++k)
        AddPoint(want, "corner " + std::to_string(k + 1), placement->Point(corners[k]), host.unit);
      EXPECT_THAT(Compare(want, DescribeCorners(*p, 3), 100 * host.unit), testing::IsEmpty());
    }
  }
}

// A placement by reference axes is not read: the object it places, and the
// objects it holds, are named with the item's line and left out; the others
// arrive and the import ends partial.
TEST_F(ThermicaShapesImportTest, PlacementsByReferenceAxesAreNamed) {
  const std::string objects =
      "<1> Frame\n"
      "$AXIS TRAX=5\n"
      "  ORIGIN=(1,2,3) DIRX=(0,1,0)\n"
      "$TSHAPE RECTANGLE / r P1=(0,0,0) P2=(1,0,0) P3=(0,1,0)\n"
      "<1,1> Inner\n"
      "$TSHAPE RECTANGLE / i P1=(0,0,0) P2=(1,0,0) P3=(0,1,0)\n"
      "<2> Shifted\n"
      "$TSHAPE RECTANGLE / s P1=(0,0,0) P2=(1,0,0) P3=(0,1,0)\n"
      "  SHIFT PZ=(0,0,1)\n"
      "<3> Plain\n"
      "$TSHAPE RECTANGLE / p P1=(0,0,0) P2=(1,0,0) P3=(0,1,0)\n";
  for (const Host& host : kHosts) {
    SCOPED_TRACE(host.inches ? "inch host" : "millimetre host");
    const Outcome outcome = Import(objects, host);
    const std::string& log = outcome.out;
    EXPECT_THAT(log, HasSubstr(At("ORIGIN=") +
                               "Error: Primitive Frame-1-RECT-r is not imported: it is placed by "
                               "reference axes (ORIGIN, DIRX), which the import does not read\n"))
        << log;
    EXPECT_THAT(log, HasSubstr(At("ORIGIN=") +
                               "Error: Primitive Inner-1-1-RECT-i is not imported: the object "
                               "Frame-1-RECT-r that holds it is placed by reference axes "
                               "(ORIGIN, DIRX), which the import does not read\n"));
    EXPECT_THAT(log, HasSubstr(At("SHIFT PZ") +
                               "Error: Primitive Shifted-2-RECT-s is not imported: it is placed "
                               "by reference axes (PZ), which the import does not read\n"));
    EXPECT_THAT(log, HasSubstr("were not imported: Frame-1-RECT-r, Inner-1-1-RECT-i, "
                               "Shifted-2-RECT-s\n"));
    EXPECT_THAT(log, HasSubstr(vornhost_test::kPartialLine));
    EXPECT_THAT(log, Not(HasSubstr("No errors found")));
    const State state = Saved();
    EXPECT_NE(nullptr, Find(state, "Plain-3-RECT-p"));
    EXPECT_EQ(nullptr, Find(state, "Frame-1-"));
    EXPECT_EQ(nullptr, Find(state, "Inner-1-1-"));
  }
}

// Sweeps, holes and points a shape cannot take, one record each beside one
// the import takes: each is refused naming the primitive at its line, and
// the import ends partial.
TEST_F(ThermicaShapesImportTest, SweepsAndLimitsTheShapeCannotTakeAreRefused) {
  struct Row {
    std::string shape;  // after "$TSHAPE "
    std::string message;
  };
  const std::string cylinder = "CYLINDER / c P1=(0,0,0) P2=(0,0,5) DIAM=2";
  const std::string cone = "CONE / k P1=(0,0,0) P2=(0,0,5) DIAM1=4 DIAM2=2";
  const std::string disc = "DISC / d P1=(0,0,0) P2=(0,0,1) DIAM1=4";
  const std::string sphere = "SPHERE / s P1=(0,0,0) DIAM=4";
  const std::string dish = "PARABOLE / p P1=(0,0,0) P2=(0,0,6) DIAM=8";
  const Row rows[] = {
      // More than a turn, and from the larger angle to the smaller.
      {cylinder + " ANGLE1=0 ANGLE2=400", "CYL-c: ANGLE2 - ANGLE1 > 360."},
      {cylinder + " ANGLE1=343 ANGLE2=17", "CYL-c: ANGLE2 <= ANGLE1."},
      {cone + " ANGLE1=0 ANGLE2=400", "CONE-k: ANGLE2 - ANGLE1 > 360."},
      {cone + " ANGLE1=343 ANGLE2=17", "CONE-k: ANGLE2 <= ANGLE1."},
      {disc + " ANGLE1=-30 ANGLE2=340", "DISC-d: ANGLE2 - ANGLE1 > 360."},
      {disc + " ANGLE1=90 ANGLE2=90", "DISC-d: ANGLE2 <= ANGLE1."},
      {sphere + " ANGLE1=0 ANGLE2=400", "SPH-s: ANGLE2 - ANGLE1 > 360."},
      {sphere + " ANGLE1=343 ANGLE2=17", "SPH-s: ANGLE2 <= ANGLE1."},
      {dish + " ANGLE1=0 ANGLE2=400", "PARAB-p: ANGLE2 - ANGLE1 > 360."},
      {dish + " ANGLE1=400", "PARAB-p: ANGLE2 <= ANGLE1."},
      // A hole wider than the disc, a dish's cut beyond its rim or below
      // its vertex.
      {disc + " DIAM2=5", "DISC-d: DIAM1 < DIAM2."},
      {dish + " DIAM1=9", "PARAB-p: DIAM1 = 9 lies outside the dish (its rim is 8 across)."},
      {dish + " H1=7", "PARAB-p: H1 = 7 lies outside the dish (its rim is 6 above its vertex)."},
      {dish + " H1=-1", "PARAB-p: H1 = -1 lies outside the dish (its rim is 6 above its vertex)."},
  };
  // A P3 on the axis gives the circle no direction: as coincident points.
  const Row onAxis[] = {{cylinder + " P3=(0,0,7)", "CYL-c"},
                        {cone + " P3=(0,0,-1)", "CONE-k"},
                        {disc + " P3=(0,0,0)", "DISC-d"},
                        {"CYLINDER / e P1=(1,1,1) P2=(1,1,1) DIAM=2", "CYL-e"}};
  // Object n is "<n> Rn".
  const auto Header = [](int n) { return "<" + std::to_string(n) + "> R" + std::to_string(n); };
  std::string objects = "<1> Good\n$TSHAPE " + cylinder + " ANGLE1=343 ANGLE2=377\n";
  int id = 1;
  for (const Row& row : rows) objects += Header(++id) + "\n$TSHAPE " + row.shape + "\n";
  for (const Row& row : onAxis) objects += Header(++id) + "\n$TSHAPE " + row.shape + "\n";
  for (const Host& host : kHosts) {
    SCOPED_TRACE(host.inches ? "inch host" : "millimetre host");
    const Outcome outcome = Import(objects, host);
    const std::string& log = outcome.out;
    id = 1;
    for (const Row& row : rows) {
      ++id;
      const std::string name = "R" + std::to_string(id) + "-" + std::to_string(id) + "-";
      SCOPED_TRACE(row.shape);
      EXPECT_THAT(log, HasSubstr(At(Header(id)) + "Error, primitive " + name + row.message + "\n"))
          << log;
    }
    for (const Row& row : onAxis) {
      ++id;
      SCOPED_TRACE(row.shape);
      const std::string name = "R" + std::to_string(id) + "-" + std::to_string(id) + "-";
      EXPECT_THAT(log, HasSubstr(At(Header(id)) + "Error: Primitive " + name + row.message +
                                 " does not have a valid geometry\n"))
          << log;
    }
    EXPECT_THAT(log, HasSubstr("Error: " + std::to_string(id - 1) + " primitives of " + file_));
    EXPECT_THAT(log, HasSubstr(vornhost_test::kPartialLine));
    EXPECT_THAT(log, Not(HasSubstr("No errors found")));
    const State state = Saved();
    EXPECT_EQ(1u, state.primitives.size());
    // The sweep across 0 degrees is kept as written: 34 degrees from 343.
    const Primitive* good = Find(state, "Good-1-CYL-c");
    ASSERT_NE(nullptr, good);
    EXPECT_NEAR(34,
                SweepAbout(PointOf(*good, 3) - PointOf(*good, 1),
                           PointOf(*good, 4) - PointOf(*good, 1), {0, 0, 1}),
                1e-6);
    EXPECT_NEAR(-17, Degrees(std::atan2(PointOf(*good, 3)[1], PointOf(*good, 3)[0])), 1e-6);
  }
}

}  // namespace

namespace {

// Tuples of another length than their keyword's, NODE and ELEM that differ,
// a SHIFT without one of its points and the file's default material: what is
// read is kept, and each is named at its line.
TEST_F(ThermicaShapesImportTest, TuplesPastTheirLengthAndMissingPointsAreNamed) {
  const std::string objects =
      "$D_PROPERTY\n"
      "D_MATERIAL = ALU\n"
      "D_COATING = WHITE\n"
      "<1> Flat\n"
      "$TSHAPE RECTANGLE / r P1=(0,0) P2=(10,0,0) P3=(0,10,0)\n"
      "  TMESH NODE=(3,2,4) ELEM=(2,3)\n"
      "$THERMAL ALPHA=(0.3,0.4,0.5) EPSILON=(0.8,0.7)\n"
      "<2> Moved\n"
      "$TSHAPE SHIFT P2=(1,0,0) P3=(0,1,0) T1=(5,0,0) T2=(6,0,0) T3=(5,1,0)\n"
      "  RECTANGLE / m P1=(0,0,0) P2=(10,0,0) P3=(0,10,0)\n";
  for (const Host& host : kHosts) {
    SCOPED_TRACE(host.inches ? "inch host" : "millimetre host");
    const Outcome outcome = Import(objects, host);
    const std::string& log = outcome.out;
    for (const std::string& message :
         {At("D_MATERIAL") +
              "error: D_MATERIAL = ALU is not imported: an object takes only its own "
              "C_MATERIAL\n",
          At("D_COATING") +
              "error: D_COATING = WHITE is not imported: an object takes only its own "
              "C_MATERIAL\n",
          At("P1=(0,0)") +
              "Warning: P1=(0,0) gives 2 of a point's 3 coordinates; the missing ones are read "
              "as 0\n",
          At("ALPHA=") +
              "error: ALPHA=(0.3,0.4,0.5) gives 3 values, and a surface has two sides (top, "
              "bottom): the third, 0.5, is not read\n",
          At("<1> Flat") +
              "Warning: Primitive Flat-1-RECT-r: TMESH NODE=(3,2,4) and ELEM=(2,3) are both "
              "given: each direction takes the larger count, (3,3)\n",
          At("<1> Flat") +
              "Error: Primitive Flat-1-RECT-r: TMESH NODE=(3,2,4) gives a third count, which a "
              "RECT primitive does not take (it is meshed in two directions); it is not read\n",
          At("SHIFT") +
              "Warning: the SHIFT of the object Moved gives no P1; each point it leaves out is "
              "taken as (0,0,0)\n"})
      EXPECT_THAT(log, HasSubstr(message)) << log;
    EXPECT_THAT(log, Not(HasSubstr("No errors found")));
    const State state = Saved();
    const Primitive* flat = Find(state, "Flat-1-RECT-r");
    const Primitive* moved = Find(state, "Moved-2-RECT-m");
    ASSERT_NE(nullptr, flat) << log;
    ASSERT_NE(nullptr, moved) << log;
    EXPECT_NEAR(0, Length(PointOf(*flat, 1)), 1e-9);
    EXPECT_NEAR(0, Length(PointOf(*moved, 1) - V{5 * host.unit, 0, 0}), 1e-9);
  }
}

}  // namespace
