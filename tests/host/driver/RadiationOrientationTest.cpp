// Radiation primitives in every orientation through TSS, Thermica and ESARAD,
// as a user exchanges them with vornhost: shapes of every kind a format
// holds, with their axis along x, -y, z and an oblique line, sweeps that are
// full, under and over half a turn and ending at 360 degrees, with and
// without their cuts, given by dimensions in a coordinate system and by
// points, are exported from a millimetre and an inch host and imported into
// a fresh one. What comes back is compared with what left by where the
// shape lies: its centres, axes, radii, sweeps and cuts in model
// coordinates, computed here from either form, and the optical objects on
// each side.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/standin/Host.h"
#include "tests/host/driver/CaseNames.h"
#include "tests/host/driver/RadiationFixture.h"
#include "tests/host/driver/RadiationState.h"
#include "tests/host/driver/RadiationVectors.h"
#include "tests/host/driver/SavedStateText.h"
#include "tests/host/driver/VornhostRunner.h"

namespace {

namespace dims = standin::dims;
using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::CleanEnvironment;
using vornhost_test::Outcome;
using vornhost_test::Primitive;
using vornhost_test::ReadFile;
using vornhost_test::Saved;
using vornhost_test::ScratchDirectory;
using vornhost_test::State;

using namespace vornhost_test::vectors;

// A coordinate system: origin and axes in model coordinates.
struct Frame {
  V o;
  V x;
  V y;
  V z;
  // Lengths given to At are multiplied by it.
  double scale = 1.0;
  V At(double a, double b, double c) const { return o + scale * (a * x + b * y + c * z); }
  V Direction(double a, double b, double c) const { return a * x + b * y + c * z; }
};

Frame MakeFrame(const V& o, const V& x, const V& y) { return {o, x, y, Cross(x, y)}; }

// ---- what a shape is ----

// A shape as its points, directions, lengths and angles in model
// coordinates, by name.
struct Feature {
  enum Type { kPoint, kDirection, kLength, kAngle } type;
  V value;  // a length or an angle (degrees) in value[0]
};
using Description = std::map<std::string, Feature>;

void AddPoint(Description& d, const std::string& name, const V& p) {
  d[name] = {Feature::kPoint, p};
}
void AddDirection(Description& d, const std::string& name, const V& v) {
  d[name] = {Feature::kDirection, Unit(v)};
}
void AddLength(Description& d, const std::string& name, double v) {
  d[name] = {Feature::kLength, {v, 0, 0}};
}
void AddAngle(Description& d, const std::string& name, double v) {
  d[name] = {Feature::kAngle, {v, 0, 0}};
}

// The sweep of a shape of revolution, and where it starts unless it is whole.
void AddSweep(Description& d, double sweep, const V& start) {
  AddAngle(d, "sweep", sweep);
  if (std::fabs(sweep - 360.0) > 1e-6) AddDirection(d, "start", start);
}

// The kinds compared; a case's kind names its primitive type.
enum class Kind {
  kCylinder,
  kCone,
  kSphere,
  kDisc,
  kParaboloid,
  kRectangle,
  kBox,
  kTriangle,
  kQuadrilateral,
  kPrism,
  kTrapezoid
};

struct KindInfo {
  Kind kind;
  const char* type;  // the primitive type name
  const char* tag;   // the start of the case names
  bool revolution;
  bool hasCut;
  bool byDimensions;
  bool byPoints;
};

const KindInfo kKinds[] = {
    {Kind::kCylinder, "Cylinder Primitive", "cyl", true, false, true, true},
    {Kind::kCone, "Cone Primitive", "cone", true, true, true, true},
    {Kind::kSphere, "Sphere Primitive", "sph", true, true, true, true},
    {Kind::kDisc, "Disc Primitive", "disc", true, true, true, true},
    {Kind::kParaboloid, "Paraboloid Primitive", "par", true, true, true, true},
    {Kind::kRectangle, "Rectangle Primitive", "rect", false, false, true, true},
    {Kind::kBox, "Box Primitive", "box", false, false, true, true},
    {Kind::kTriangle, "Triangle Primitive", "tri", false, false, false, true},
    {Kind::kQuadrilateral, "Quadrilateral Primitive", "quad", false, false, false, true},
    {Kind::kPrism, "Prism Primitive", "prism", false, false, true, true},
    {Kind::kTrapezoid, "Trapezoid Primitive", "trap", false, false, true, false},
};

const KindInfo& InfoOf(const std::string& type) {
  for (const KindInfo& info : kKinds)
    if (type == info.type) return info;
  throw std::runtime_error("no kind " + type);
}

struct Orientation {
  const char* name;
  Frame frame;
};

// Axis (the frame's z) along z, x, -y and an oblique line (1, 2, 2) / 3.
const std::vector<Orientation>& Orientations() {
  static const std::vector<Orientation> orientations = {
      {"z", MakeFrame({100, 50, 25}, {1, 0, 0}, {0, 1, 0})},
      {"x", MakeFrame({-40, 0, 200}, {0, 1, 0}, {0, 0, 1})},
      {"y", MakeFrame({30, -60, 10}, {1, 0, 0}, {0, 0, 1})},
      {"o", MakeFrame({20, 40, -80}, {2 / 3.0, 1 / 3.0, -2 / 3.0}, {-2 / 3.0, 2 / 3.0, -1 / 3.0})},
  };
  return orientations;
}

struct Span {
  const char* name;
  double from;  // degrees
  double to;
};

const Span kSpans[] = {{"full", 0, 360}, {"narrow", 30, 150}, {"wide", 45, 315}, {"end", 90, 360}};

// One primitive of the table.
struct Case {
  const KindInfo* kind;
  const Orientation* orientation;
  Span span;
  bool cut;
  bool byPoints;
  std::string name;
  // Every length of the shape, and the origin of its frame, multiplied by it.
  double scale = 1.0;
};

// The sizes of the shapes, in the host's length unit.
constexpr double kCylinderMin = 20, kCylinderMax = 300, kCylinderRadius = 50;
constexpr double kConeMin = 100, kConeMax = 400, kConeTan = 0.5;  // semi-angle atan(0.5)
constexpr double kSphereRadius = 250, kLatitudeMin = -20, kLatitudeMax = 50;
constexpr double kDiscOuter = 200, kDiscInner = 50, kDiscHeight = 10;
constexpr double kFocal = 50, kParaboloidMax = 100, kParaboloidMin = 25;
constexpr double kMinX = 10, kMaxX = 200, kMinY = 20, kMaxY = 100, kRectHeight = 5;
constexpr double kBoxMinX = 10, kBoxMaxX = 50, kBoxMinY = 5, kBoxMaxY = 30, kBoxHeight = 15;
constexpr double kPrismY = 100, kPrismMin = 10, kPrismMax = 200, kPrismMinAngle = 45,
                 kPrismMaxAngle = 135;
constexpr double kTrapMinY = 100, kTrapMaxY = 200, kTrapHeight = 7;

// Where a side of a prism's base or a trapezoid from the frame's z axis at
// angle (degrees) reaches y.
double SideX(double y, double angle) { return y / std::tan(Radians(angle)); }

// ---- describing a primitive of the host ----

// The frame of a primitive given by dimensions: its coordinate system, or
// the model's own when it names none.
Frame FrameOf(const State& state, const Primitive& p) {
  const auto csys = p.properties.find("CSYS");
  if (csys != p.properties.end() && !csys->second.numbers.empty()) {
    const auto found = state.csys.find(static_cast<int>(csys->second.numbers[0]));
    if (found != state.csys.end() && found->second.size() == 9) {
      const std::vector<double>& c = found->second;
      return MakeFrame({c[0], c[1], c[2]}, {c[3], c[4], c[5]}, {c[6], c[7], c[8]});
    }
  }
  return MakeFrame({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
}

// Reads a primitive's values; a value it lacks is recorded as missing.
// A value counts when the state says it was given: a host's own model
// (built, not imported) gives every value it holds.
class Reader {
 public:
  Reader(const State& state, const Primitive& p, bool built)
      : p_(p), frame_(FrameOf(state, p)), built_(built) {}

  bool ByPoints() const {
    const auto inputBy = p_.properties.find("input by");
    if (inputBy != p_.properties.end() && Given(inputBy->second) &&
        !inputBy->second.numbers.empty())
      return inputBy->second.numbers[0] == 0;
    return Has("Point 1");
  }
  bool Has(const std::string& name) const {
    const auto found = p_.properties.find(name);
    return found != p_.properties.end() && Given(found->second);
  }
  bool Flag(const std::string& name) const { return Has(name) && D(name) != 0; }
  double D(const std::string& name) const {
    const auto found = p_.properties.find(name);
    if (found == p_.properties.end() || !Given(found->second) || found->second.numbers.empty()) {
      missing_.push_back(name);
      return 0;
    }
    return found->second.numbers[0];
  }
  double Deg(const std::string& name) const { return Degrees(D(name)); }
  V P(int number) const {
    const std::string name = "Point " + std::to_string(number);
    const auto found = p_.properties.find(name);
    if (found == p_.properties.end() || !Given(found->second) ||
        found->second.numbers.size() != 3) {
      missing_.push_back(name);
      return {0, 0, 0};
    }
    return {found->second.numbers[0], found->second.numbers[1], found->second.numbers[2]};
  }
  const Frame& F() const { return frame_; }
  const std::vector<std::string>& Missing() const { return missing_; }

 private:
  bool Given(const vornhost_test::Property& property) const {
    return built_ || property.specified;
  }
  const Primitive& p_;
  Frame frame_;
  bool built_;
  mutable std::vector<std::string> missing_;
};

// A direction at angle (radians) from the frame's x axis about its z.
V Radial(const Frame& f, double angle) { return f.Direction(std::cos(angle), std::sin(angle), 0); }

// The sweep given by points about the axis from the centre: from Point 3
// to Point 4 when the g cut is set, else a full turn.
double PointSweep(const Reader& r, const V& centre, const V& axis) {
  return r.Flag("enable g cut") ? SweepAbout(r.P(3) - centre, r.P(4) - centre, axis) : 360.0;
}

// What a primitive is, by its kind and form; built tells a host's own model
// from an imported one. The values it lacks are named in missing.
Description Describe(const State& state, const Primitive& p, bool built,
                     std::vector<std::string>& missing) {
  const Reader r(state, p, built);
  const Frame& f = r.F();
  const bool points = r.ByPoints();
  Description d;
  switch (InfoOf(p.kind).kind) {
    case Kind::kCylinder:
      if (points) {
        const V axis = r.P(2) - r.P(1);
        AddPoint(d, "base", r.P(1));
        AddPoint(d, "top", r.P(2));
        AddLength(d, "radius", Length(Across(r.P(3) - r.P(1), Unit(axis))));
        AddSweep(d, PointSweep(r, r.P(1), axis), Across(r.P(3) - r.P(1), Unit(axis)));
      } else {
        AddPoint(d, "base", f.At(0, 0, r.D("Min Height")));
        AddPoint(d, "top", f.At(0, 0, r.D("Max Height")));
        AddLength(d, "radius", r.D("Radius"));
        AddSweep(d, r.Deg("Max Angle") - r.Deg("Min Angle"), Radial(f, r.D("Min Angle")));
      }
      break;
    case Kind::kCone:
      if (points) {
        const V axis = r.P(2) - r.P(1);
        AddPoint(d, "apex", r.P(1));
        AddPoint(d, "base", r.P(2));
        AddLength(d, "radius", Length(Across(r.P(3) - r.P(2), Unit(axis))));
        if (r.Flag("enable h cut")) AddPoint(d, "cut", r.P(5));
        AddSweep(d, PointSweep(r, r.P(2), axis), Across(r.P(3) - r.P(2), Unit(axis)));
      } else {
        const double maxHeight = r.D("Max Height");
        const double minHeight = r.D("Min Height");
        AddPoint(d, "apex", f.o);
        AddPoint(d, "base", f.At(0, 0, maxHeight));
        AddLength(d, "radius", std::tan(r.D("Semi Angle")) * maxHeight);
        if (minHeight > 1e-9 * maxHeight) AddPoint(d, "cut", f.At(0, 0, minHeight));
        AddSweep(d, r.Deg("Max Angle") - r.Deg("Min Angle"), Radial(f, r.D("Min Angle")));
      }
      break;
    case Kind::kSphere:
      if (points) {
        const V centre = r.P(1);
        const V pole = Unit(r.P(2) - centre);
        const auto latitude = [&](int number) {
          return 90.0 - Degrees(std::acos(Dot(pole, Unit(r.P(number) - centre))));
        };
        AddPoint(d, "centre", centre);
        AddDirection(d, "pole", pole);
        AddLength(d, "radius", Length(r.P(3) - centre));
        AddAngle(d, "latitude min", r.Flag("enable hmin cut") ? latitude(5) : -90.0);
        AddAngle(d, "latitude max", r.Flag("enable hmax cut") ? latitude(6) : 90.0);
        AddSweep(d, PointSweep(r, centre, pole), Across(r.P(3) - centre, pole));
      } else {
        AddPoint(d, "centre", f.o);
        AddDirection(d, "pole", f.z);
        AddLength(d, "radius", r.D("Radius"));
        AddAngle(d, "latitude min", r.Deg("Min Latitude"));
        AddAngle(d, "latitude max", r.Deg("Max Latitude"));
        AddSweep(d, r.Deg("Max Longitude") - r.Deg("Min Longitude"),
                 Radial(f, r.D("Min Longitude")));
      }
      break;
    case Kind::kDisc:
      if (points) {
        const V normal = Unit(r.P(2) - r.P(1));
        AddPoint(d, "centre", r.P(1));
        AddDirection(d, "normal", normal);
        AddLength(d, "outer radius", Length(r.P(3) - r.P(1)));
        AddLength(d, "inner radius", r.Flag("enable r cut") ? Length(r.P(5) - r.P(1)) : 0.0);
        AddSweep(d, PointSweep(r, r.P(1), normal), r.P(3) - r.P(1));
      } else {
        AddPoint(d, "centre", f.At(0, 0, r.D("Height")));
        AddDirection(d, "normal", f.z);
        AddLength(d, "outer radius", r.D("Max Radius"));
        AddLength(d, "inner radius", r.D("Min Radius"));
        AddSweep(d, r.Deg("Max Angle") - r.Deg("Min Angle"), Radial(f, r.D("Min Angle")));
      }
      break;
    case Kind::kParaboloid:
      if (points) {
        const V axis = r.P(2) - r.P(1);
        AddPoint(d, "vertex", r.P(1));
        AddPoint(d, "rim centre", r.P(2));
        AddLength(d, "rim radius", Length(Across(r.P(3) - r.P(2), Unit(axis))));
        AddLength(d, "lower cut", r.Flag("enable h cut") ? Length(r.P(5) - r.P(1)) : 0.0);
        AddSweep(d, PointSweep(r, r.P(2), axis), Across(r.P(3) - r.P(2), Unit(axis)));
      } else {
        const double maxHeight = r.D("Max Height");
        AddPoint(d, "vertex", f.o);
        AddPoint(d, "rim centre", f.At(0, 0, maxHeight));
        AddLength(d, "rim radius", std::sqrt(4 * r.D("Focal Length") * maxHeight));
        AddLength(d, "lower cut", r.D("Min Height"));
        AddSweep(d, r.Deg("Max Angle") - r.Deg("Min Angle"), Radial(f, r.D("Min Angle")));
      }
      break;
    case Kind::kRectangle:
      if (points) {
        for (int k = 1; k <= 3; ++k) AddPoint(d, "corner " + std::to_string(k), r.P(k));
      } else {
        const double h = r.D("Height");
        AddPoint(d, "corner 1", f.At(r.D("Min X"), r.D("Min Y"), h));
        AddPoint(d, "corner 2", f.At(r.D("Max X"), r.D("Min Y"), h));
        AddPoint(d, "corner 3", f.At(r.D("Min X"), r.D("Max Y"), h));
      }
      break;
    case Kind::kBox:
      if (points) {
        for (int k = 1; k <= 4; ++k) AddPoint(d, "corner " + std::to_string(k), r.P(k));
      } else {
        AddPoint(d, "corner 1", f.At(r.D("Min X"), r.D("Min Y"), 0));
        AddPoint(d, "corner 2", f.At(r.D("Max X"), r.D("Min Y"), 0));
        AddPoint(d, "corner 3", f.At(r.D("Min X"), r.D("Max Y"), 0));
        AddPoint(d, "corner 4", f.At(r.D("Min X"), r.D("Min Y"), r.D("Height")));
      }
      break;
    case Kind::kTriangle:
      for (int k = 1; k <= 3; ++k) AddPoint(d, "corner " + std::to_string(k), r.P(k));
      break;
    case Kind::kQuadrilateral:
      for (int k = 1; k <= 4; ++k) AddPoint(d, "corner " + std::to_string(k), r.P(k));
      break;
    case Kind::kTrapezoid: {
      const double h = r.D("Height");
      const double y0 = r.D("Min Y");
      const double y1 = r.D("Max Y");
      const double a0 = r.Deg("Min Angle");
      const double a1 = r.Deg("Max Angle");
      AddPoint(d, "corner 1", f.At(SideX(y0, a1), y0, h));
      AddPoint(d, "corner 2", f.At(SideX(y0, a0), y0, h));
      AddPoint(d, "corner 3", f.At(SideX(y1, a0), y1, h));
      AddPoint(d, "corner 4", f.At(SideX(y1, a1), y1, h));
      break;
    }
    case Kind::kPrism: {
      // The base may come back wound the other way about its first corner.
      V corners[4];
      if (points) {
        for (int k = 0; k < 4; ++k) corners[k] = r.P(k + 1);
      } else {
        const double y = r.D("Y");
        const double h0 = r.D("Min Height");
        corners[0] = f.At(0, 0, h0);
        corners[1] = f.At(SideX(y, r.Deg("Min Angle")), y, h0);
        corners[2] = f.At(SideX(y, r.Deg("Max Angle")), y, h0);
        corners[3] = f.At(0, 0, r.D("Max Height"));
      }
      AddPoint(d, "corner 1", corners[0]);
      AddPoint(d, "corners 2 and 3", corners[1] + corners[2]);
      AddLength(d, "base across", Length(corners[1] - corners[2]));
      AddPoint(d, "top", corners[3]);
      break;
    }
  }
  missing = r.Missing();
  return d;
}

// The differences between two descriptions: a point within a part in 1e5
// of the shape's own size, however small (the six significant digits of TSS
// and Thermica), a direction within 1e-4, an angle within 2e-3 degrees.
std::vector<std::string> Compare(const Description& want, const Description& got) {
  double scale = 0.0;
  for (const auto& [name, feature] : want) {
    if (feature.type == Feature::kPoint)
      for (double v : feature.value) scale = std::max(scale, std::fabs(v));
    if (feature.type == Feature::kLength) scale = std::max(scale, std::fabs(feature.value[0]));
  }
  std::vector<std::string> differences;
  for (const auto& [name, feature] : want) {
    const auto found = got.find(name);
    if (found == got.end()) {
      differences.push_back(name + " missing");
      continue;
    }
    double limit = 2e-5 * scale;
    if (feature.type == Feature::kDirection) limit = 1e-4;
    if (feature.type == Feature::kAngle) limit = 2e-3;
    const int n = feature.type == Feature::kPoint || feature.type == Feature::kDirection ? 3 : 1;
    bool same = true;
    for (int i = 0; i < n; ++i)
      same = same && std::fabs(feature.value[i] - found->second.value[i]) <= limit;
    if (same) continue;
    std::ostringstream text;
    text << name << ":";
    for (int i = 0; i < n; ++i) text << " " << feature.value[i];
    text << " /";
    for (int i = 0; i < n; ++i) text << " " << found->second.value[i];
    differences.push_back(text.str());
  }
  for (const auto& entry : got)
    if (want.count(entry.first) == 0) differences.push_back(entry.first + " not expected");
  return differences;
}

// ---- the table ----

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (const KindInfo& kind : kKinds) {
    for (const Orientation& orientation : Orientations()) {
      for (const bool byPoints : {false, true}) {
        if (byPoints ? !kind.byPoints : !kind.byDimensions) continue;
        const std::string stem = std::string(kind.tag) + (byPoints ? "_p_" : "_d_") +
                                 orientation.name;
        if (!kind.revolution) {
          cases.push_back({&kind, &orientation, kSpans[0], false, byPoints, stem});
          continue;
        }
        // Cuts on every other span, turning with the orientation, so that
        // each span and each orientation meets a shape with and without.
        const std::size_t turn = static_cast<std::size_t>(&orientation - &Orientations()[0]);
        for (std::size_t k = 0; k < std::size(kSpans); ++k) {
          const bool cut = kind.hasCut && (k + turn) % 2 == 1;
          cases.push_back({&kind, &orientation, kSpans[k], cut, byPoints,
                           stem + "_" + kSpans[k].name + (cut ? "_c" : "")});
        }
      }
    }
  }
  return cases;
}

// Adds the case's primitive to the model.
void AddCase(standin::FemBuilder& fem, const vornhost_test::RadiationSurface& surface, int& id,
             int csysLabel, const Case& c) {
  const standin::Dims length = dims::Length();
  const double s = c.scale;
  Frame f = c.orientation->frame;
  f.o = s * f.o;
  f.scale = s;
  auto p = vornhost_test::AddPrimitive(fem, surface, id, c.name, c.kind->type);
  // One mesh division each way keeps a box one TSS record.
  p.Int("N1", 1).Int("N2", 1).Int("N3", 1);
  if (!c.byPoints) {
    p.Int("input by", 1);
    p.CsysRef("CSYS", fem.Csys(csysLabel, standin::CsysType::Rectangular, f.o, f.x, f.y));
  } else {
    p.Int("input by", 0);
  }
  const double a0 = Radians(c.span.from);
  const double a1 = Radians(c.span.to);
  const bool arc = c.span.to - c.span.from < 360.0;
  int number = 0;
  const auto point = [&](const V& v) { p.Point("Point " + std::to_string(++number), v); };
  const auto onCircle = [&](double radius, double angle, double height) {
    return f.At(radius * std::cos(angle), radius * std::sin(angle), height);
  };
  // The end of the sweep (its g cut), and a cut's point at number 5 or 6.
  const auto end = [&](double radius, double height) {
    if (!arc) return;
    p.Bool("enable g cut", true);
    p.Point("Point 4", onCircle(radius, a1, height));
  };
  switch (c.kind->kind) {
    case Kind::kCylinder:
      if (c.byPoints) {
        point(f.At(0, 0, kCylinderMin));
        point(f.At(0, 0, kCylinderMax));
        point(onCircle(kCylinderRadius, a0, kCylinderMin));
        end(kCylinderRadius, kCylinderMin);
      } else {
        p.Double("Min Height", kCylinderMin * s, length)
            .Double("Max Height", kCylinderMax * s, length)
            .Double("Radius", kCylinderRadius * s, length)
            .Double("Min Angle", a0)
            .Double("Max Angle", a1);
      }
      break;
    case Kind::kCone: {
      const double minHeight = c.cut ? kConeMin : 0;
      if (c.byPoints) {
        const double radius = kConeTan * kConeMax;
        point(f.o);
        point(f.At(0, 0, kConeMax));
        point(onCircle(radius, a0, kConeMax));
        end(radius, kConeMax);
        if (c.cut) p.Bool("enable h cut", true).Point("Point 5", f.At(0, 0, minHeight));
      } else {
        p.Double("Min Height", minHeight * s, length)
            .Double("Max Height", kConeMax * s, length)
            .Double("Semi Angle", std::atan(kConeTan))
            .Double("Min Angle", a0)
            .Double("Max Angle", a1);
      }
      break;
    }
    case Kind::kSphere: {
      const double lat0 = c.cut ? kLatitudeMin : -90;
      const double lat1 = c.cut ? kLatitudeMax : 90;
      if (c.byPoints) {
        const double middle = (a0 + a1) / 2;
        const auto atLatitude = [&](double latitude) {
          const double l = Radians(latitude);
          return f.At(kSphereRadius * std::cos(l) * std::cos(middle),
                      kSphereRadius * std::cos(l) * std::sin(middle), kSphereRadius * std::sin(l));
        };
        point(f.o);
        point(f.At(0, 0, kSphereRadius));
        point(onCircle(kSphereRadius, a0, 0));
        end(kSphereRadius, 0);
        if (c.cut) {
          p.Bool("enable hmin cut", true).Point("Point 5", atLatitude(lat0));
          p.Bool("enable hmax cut", true).Point("Point 6", atLatitude(lat1));
        }
      } else {
        p.Double("Radius", kSphereRadius * s, length)
            .Double("Min Latitude", Radians(lat0))
            .Double("Max Latitude", Radians(lat1))
            .Double("Min Longitude", a0)
            .Double("Max Longitude", a1);
      }
      break;
    }
    case Kind::kDisc: {
      const double inner = c.cut ? kDiscInner : 0;
      if (c.byPoints) {
        point(f.At(0, 0, kDiscHeight));
        point(f.At(0, 0, kDiscHeight + 50));
        point(onCircle(kDiscOuter, a0, kDiscHeight));
        end(kDiscOuter, kDiscHeight);
        if (c.cut) p.Bool("enable r cut", true).Point("Point 5", onCircle(inner, a0, kDiscHeight));
      } else {
        p.Double("Min Radius", inner * s, length)
            .Double("Max Radius", kDiscOuter * s, length)
            .Double("Height", kDiscHeight * s, length)
            .Double("Min Angle", a0)
            .Double("Max Angle", a1);
      }
      break;
    }
    case Kind::kParaboloid: {
      const double minHeight = c.cut ? kParaboloidMin : 0;
      if (c.byPoints) {
        const double rim = std::sqrt(4 * kFocal * kParaboloidMax);
        point(f.o);
        point(f.At(0, 0, kParaboloidMax));
        point(onCircle(rim, a0, kParaboloidMax));
        end(rim, kParaboloidMax);
        if (c.cut) p.Bool("enable h cut", true).Point("Point 5", f.At(0, 0, minHeight));
      } else {
        p.Double("Min Height", minHeight * s, length)
            .Double("Max Height", kParaboloidMax * s, length)
            .Double("Focal Length", kFocal * s, length)
            .Double("Min Angle", a0)
            .Double("Max Angle", a1);
      }
      break;
    }
    case Kind::kRectangle:
      if (c.byPoints) {
        point(f.At(kMinX, kMinY, kRectHeight));
        point(f.At(kMaxX, kMinY, kRectHeight));
        point(f.At(kMinX, kMaxY, kRectHeight));
      } else {
        p.Double("Min X", kMinX * s, length)
            .Double("Max X", kMaxX * s, length)
            .Double("Min Y", kMinY * s, length)
            .Double("Max Y", kMaxY * s, length)
            .Double("Height", kRectHeight * s, length);
      }
      break;
    case Kind::kBox:
      if (c.byPoints) {
        point(f.At(kBoxMinX, kBoxMinY, 0));
        point(f.At(kBoxMaxX, kBoxMinY, 0));
        point(f.At(kBoxMinX, kBoxMaxY, 0));
        point(f.At(kBoxMinX, kBoxMinY, kBoxHeight));
      } else {
        p.Double("Min X", kBoxMinX * s, length)
            .Double("Max X", kBoxMaxX * s, length)
            .Double("Min Y", kBoxMinY * s, length)
            .Double("Max Y", kBoxMaxY * s, length)
            .Double("Height", kBoxHeight * s, length);
      }
      break;
    case Kind::kTriangle:
      point(f.At(0, 0, 10));
      point(f.At(100, 0, 10));
      point(f.At(0, 100, 10));
      break;
    case Kind::kQuadrilateral:
      point(f.At(0, 0, 0));
      point(f.At(200, 0, 0));
      point(f.At(200, 100, 0));
      point(f.At(0, 150, 0));
      break;
    case Kind::kPrism:
      if (c.byPoints) {
        point(f.At(0, 0, kPrismMin));
        point(f.At(SideX(kPrismY, kPrismMinAngle), kPrismY, kPrismMin));
        point(f.At(SideX(kPrismY, kPrismMaxAngle), kPrismY, kPrismMin));
        point(f.At(0, 0, kPrismMax));
      } else {
        p.Double("Y", kPrismY * s, length)
            .Double("Min Height", kPrismMin * s, length)
            .Double("Max Height", kPrismMax * s, length)
            .Double("Min Angle", Radians(kPrismMinAngle))
            .Double("Max Angle", Radians(kPrismMaxAngle));
      }
      break;
    case Kind::kTrapezoid:
      p.Double("Height", kTrapHeight * s, length)
          .Double("Min Y", kTrapMinY * s, length)
          .Double("Max Y", kTrapMaxY * s, length)
          .Double("Min Angle", Radians(kPrismMinAngle))
          .Double("Max Angle", Radians(kPrismMaxAngle));
      break;
  }
}

void BuildTable(standin::Host& host, const std::vector<Case>& cases) {
  auto fem = host.Build()
                 .Fem("/jobs/turned/turned.fem")
                 .Solver("VORN THERMAL / FLOW")
                 .Analysis("Thermal");
  fem.Nodes().Node(1, 0, 0, 0);
  const vornhost_test::RadiationSurface surface = vornhost_test::AddRadiationSurface(fem, true);
  int id = 10;
  int csysLabel = 10;
  for (const Case& c : cases) AddCase(fem, surface, id, ++csysLabel, c);
}

// The emissivity of the optical object a primitive's reference names; -1
// when it names none.
double Emissivity(const State& state, const Primitive& p, const std::string& reference) {
  const auto ref = p.properties.find(reference);
  const vornhost_test::Object* object =
      ref == p.properties.end() ? nullptr : state.Referenced(ref->second);
  if (object == nullptr) return -1;
  for (const char* name : {"Infrared Emissivity", "General Infrared Emissivity"}) {
    const double value = object->Value(name);
    if (value != -1e300) return value;
  }
  return -1;
}

struct Format {
  const char* name;
  const char* extension;
  // Kinds the format holds in another form: the kind that comes back.
  std::map<std::string, std::string> becomes;
  std::vector<Kind> notHeld;
  // Whether names come back as they left; otherwise as the name followed by
  // "-" and what the import adds.
  bool plainNames;
  // How many primitives one file holds, 0 for any number: an ESARAD file
  // of more shells than one union takes groups them into unions of their
  // own, whose copies the reader names after the union.
  std::size_t batch;
};

const Format kFormats[] = {
    {"ESARAD", "esa", {}, {}, true, 50},
    // A TSS prism is an assembly of its faces.
    {"TSS", "tss", {}, {Kind::kPrism}, true, 0},
    {"Thermica", "thm", {{"Trapezoid Primitive", "Quadrilateral Primitive"}}, {}, false, 0},
};

// The primitives that came back for a name.
std::vector<const Primitive*> CameBack(const Format& format, const State& back,
                                       const std::string& name) {
  std::vector<const Primitive*> found;
  for (const auto& [backName, primitive] : back.primitives) {
    if (format.plainNames ? backName == name : backName.rfind(name + "-", 0) == 0)
      found.push_back(&primitive);
  }
  return found;
}

class RadiationOrientationTest : public ::testing::Test {
 protected:
  Outcome Run(std::vector<std::string> words, bool inches) {
    if (inches) words = vornhost_test::InEnglishHost(words, dir_.Path());
    return dir_.Run(words, CleanEnvironment({}));
  }
  std::string File(const std::string& name) const { return dir_.File(name); }
  ScratchDirectory dir_;
};

// The test's own geometry first: a shape given by points describes as its
// twin given by dimensions does.
TEST_F(RadiationOrientationTest, TheTableDescribesBothFormsAlike) {
  const std::vector<Case> cases = Cases();
  standin::Host host;
  BuildTable(host, cases);
  const State left = vornhost_test::Parse(Saved(host));
  int twins = 0;
  for (const Case& c : cases) {
    if (!c.byPoints || !c.kind->byDimensions) continue;
    std::string dimensions = c.name;
    dimensions.replace(dimensions.find("_p_"), 3, "_d_");
    SCOPED_TRACE(c.name);
    std::vector<std::string> missing;
    const Description byPoints = Describe(left, left.primitives.at(c.name), true, missing);
    EXPECT_THAT(missing, testing::IsEmpty());
    const Description byDimensions = Describe(left, left.primitives.at(dimensions), true, missing);
    EXPECT_THAT(missing, testing::IsEmpty());
    EXPECT_THAT(Compare(byDimensions, byPoints), testing::IsEmpty());
    ++twins;
  }
  EXPECT_GT(twins, 80);
}

// One pass of the table: through one format, from a host of one length unit,
// with every length multiplied by scale; for a format that takes the table in
// files of a batch each, one such file: the cases from first on.
struct Journey {
  const Format* format;
  double scale;
  bool inches;
  std::size_t first;
  std::string name;
};

std::vector<Journey> Journeys() {
  const std::size_t cases = Cases().size();
  std::vector<Journey> journeys;
  for (const Format& format : kFormats)
    for (const auto& [scale, named] : {std::pair<double, const char*>{1.0, "1"},
                                       {1e-3, "1e-3"},
                                       {1e-4, "1e-4"}})
      for (const bool inches : {false, true}) {
        const std::string name = std::string(format.name) +
                                 (inches ? " inches" : " millimetres") + " scaled " + named;
        if (format.batch == 0) {
          journeys.push_back({&format, scale, inches, 0, name});
          continue;
        }
        for (std::size_t first = 0; first < cases; first += format.batch)
          journeys.push_back({&format, scale, inches, first,
                              name + " file " + std::to_string(first / format.batch + 1)});
      }
  return journeys;
}

void PrintTo(const Journey& c, std::ostream* out) {
  *out << vornhost_test::CaseName(c.name);
}

class RadiationOrientationJourneyTest : public RadiationOrientationTest,
                                        public ::testing::WithParamInterface<Journey> {};

// Every shape of the table, exported to each format and imported into a
// fresh host, lies where it lay: same centres, axes, radii, sweeps and cuts,
// and the same optical object on each side. So does the table shrunk a
// thousand and ten thousand times, down to shapes of a few micrometres: what
// the writers and readers round or take for zero is measured against the
// shape's own size.
TEST_P(RadiationOrientationJourneyTest, EveryOrientationComesBackWhereItLay) {
  const Journey& journey = GetParam();
  const Format& format = *journey.format;
  const bool inches = journey.inches;
  std::vector<Case> all = Cases();
  for (Case& c : all) c.scale = journey.scale;
  const std::size_t batch = format.batch == 0 ? all.size() : format.batch;
  const std::size_t first = journey.first;
  std::vector<Case> cases;
  for (std::size_t k = first; k < std::min(all.size(), first + batch); ++k)
    if (std::count(format.notHeld.begin(), format.notHeld.end(), all[k].kind->kind) == 0)
      cases.push_back(all[k]);
  standin::Host host;
  BuildTable(host, cases);
  const std::string state = File("turned.xml");
  std::ofstream(state, std::ios::binary) << Saved(host);
  const State left = vornhost_test::Parse(Saved(host));
  const std::string file = File(std::string("turned.") + format.extension);
  std::vector<std::string> companions;
  if (std::string(format.name) == "TSS")
    companions = {"--mat", File("turned.mat"), "--opt", File("turned.opt")};
  std::vector<std::string> words = {"--state",    state,       "export",   "--type",
                                    "Radiation Model", "--rad-type", format.name,
                                    "--target", file};
  words.insert(words.end(), companions.begin(), companions.end());
  const Outcome exported = Run(words, inches);
  ASSERT_EQ(0, exported.status) << exported.err;
  EXPECT_THAT(exported.out, HasSubstr("File successfully exported\n"));
  EXPECT_THAT(exported.out, Not(HasSubstr("were not written")));

  const std::string saved = File("back.xml");
  words = {"--save", saved, "import", "--type", "6", "--rad-type", format.name, "--file",
           file};
  words.insert(words.end(), companions.begin(), companions.end());
  const Outcome imported = Run(words, inches);
  ASSERT_EQ(0, imported.status) << imported.err;
  EXPECT_THAT(imported.out, HasSubstr("No errors found")) << imported.out;
  const State back = vornhost_test::Parse(ReadFile(saved));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<const Primitive*> found = CameBack(format, back, c.name);
    ASSERT_EQ(1u, found.size());
    const Primitive& received = *found[0];
    const auto becomes = format.becomes.find(c.kind->type);
    EXPECT_EQ(becomes == format.becomes.end() ? c.kind->type : becomes->second,
              received.kind);
    std::vector<std::string> missing;
    const Description want = Describe(left, left.primitives.at(c.name), true, missing);
    const Description got = Describe(back, received, false, missing);
    EXPECT_THAT(missing, testing::IsEmpty());
    EXPECT_THAT(Compare(want, got), testing::IsEmpty());
    EXPECT_NEAR(0.8, Emissivity(back, received, "top optical properties"), 1e-6);
    EXPECT_NEAR(0.9, Emissivity(back, received, "bottom optical properties"), 1e-6);
  }
}

INSTANTIATE_TEST_SUITE_P(Each, RadiationOrientationJourneyTest, ::testing::ValuesIn(Journeys()));

// A model with nothing to draw (here a material and an optical object only)
// gives no TSS, ESARAD or Thermica file: a file of no object is no model their
// readers take. Each says so and the export fails.
TEST_F(RadiationOrientationTest, AModelWithNothingToWriteGivesNoFile) {
  standin::Host host;
  {
    auto fem = host.Build()
                   .Fem("/jobs/empty/empty.fem")
                   .Solver("VORN THERMAL / FLOW")
                   .Analysis("Thermal");
    vornhost_test::AddRadiationSurface(fem, true);
  }
  const std::string state = File("empty.xml");
  std::ofstream(state, std::ios::binary) << Saved(host);
  for (const Format& format : kFormats) {
    SCOPED_TRACE(format.name);
    const std::string file = File(std::string("empty.") + format.extension);
    std::vector<std::string> words = {"--state",  state, "export", "--type", "Radiation Model",
                                      "--rad-type", format.name, "--target", file};
    const Outcome outcome = Run(words, false);
    EXPECT_EQ(1, outcome.status) << outcome.err;
    EXPECT_THAT(outcome.out, HasSubstr(std::string("Error: the model holds nothing ") +
                                       format.name + " can write"))
        << outcome.out;
    EXPECT_THAT(outcome.out, Not(HasSubstr("File successfully exported")));
    EXPECT_FALSE(std::ifstream(file).good());
  }
}

}  // namespace
