// The shape converters of the Thermica import. Each reads the object's shape
// parameters, computes in the object's frame the points that define the
// host's primitive of that shape, maps them into the model and writes them
// with the mesh counts into the primitive's geometry bag.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "foundation/core/StringFunctions.h"
#include "foundation/geometry/GeometryMath.h"
#include "foundation/services/MessageList.h"
#include "foundation/services/ReaderDiagnostics.h"
#include "import_model/model/PrimitiveShapes.h"
#include "thermica/import/ThermicaImporter.h"

namespace BrennVorn {

using Brenn::CPoint;
using Brenn::CThermicaObject;
using Brenn::CVector;
using Brenn::Transform3x4;

namespace {

constexpr double kEps = 1.1920928955078125e-7;

// The keywords the last converter asked for, for the import to name the
// parameters of a converted shape that its primitive does not carry.
std::set<std::string>& LastAsked() {
  static std::set<std::string> asked;
  return asked;
}

// The shape parameters of an object: a keyword is given when the table
// holds it, whatever its text. The keywords asked for are kept.
class Params {
 public:
  explicit Params(const CThermicaObject& object)
      : object_(object), table_(object.GetShapeParameters()) {
    LastAsked().clear();
  }
  Params(const Params&) = delete;
  Params& operator=(const Params&) = delete;
  ~Params() { LastAsked().insert(asked_.begin(), asked_.end()); }
  bool Given(const char* keyword) const {
    asked_.insert(keyword);
    return table_.count(keyword) != 0;
  }
  double Scalar(const char* keyword, double fallback = 0.0) const {
    asked_.insert(keyword);
    const auto found = table_.find(keyword);
    return found == table_.end() ? fallback : Brenn::ToDouble(std::string(found->second), 0.0);
  }
  CPoint Point(const char* keyword) const {
    asked_.insert(keyword);
    const auto found = table_.find(keyword);
    if (found == table_.end()) return CPoint();
    bool given = false;
    const std::vector<double> v =
        object_.GetPoint(Brenn::ThermicaParameter::kNumber, found->second, given);
    return v.size() >= 3 ? CPoint(v[0], v[1], v[2]) : CPoint();
  }

 private:
  const CThermicaObject& object_;
  const CThermicaObject::Table table_;
  mutable std::set<std::string> asked_;
};

CVector Unit(CVector v) {
  v.Normalize();
  return v;
}

CVector Cross(const CVector& a, const CVector& b) {
  CVector out;
  a.Cross(b, out);
  return out;
}

// The ends of a shape of revolution's sweep: the start point E on the circle
// and, unless the sweep is a full turn or runs between 0 and 360 degrees,
// the end point F.
struct Sweep {
  double angle1 = 0.0;
  double angle2 = 360.0;
  bool given1 = false;
  bool given2 = false;
  // The reference point, where the angles are counted from.
  CPoint reference;
  CPoint start;
  CPoint end;
  bool hasEnd = false;
};

Sweep ReadSweep(const Params& params) {
  Sweep sweep;
  sweep.given1 = params.Given("ANGLE1");
  sweep.given2 = params.Given("ANGLE2");
  sweep.angle1 = params.Scalar("ANGLE1", 0.0);
  sweep.angle2 = params.Scalar("ANGLE2", 360.0);
  return sweep;
}

// The point of the circle about centre at radius, turned by angle degrees
// about the axis from the reference point.
CPoint OnCircle(const CPoint& centre, const CVector& axis, double radius, const CPoint& reference,
                double angle) {
  Transform3x4 turn;
  turn.RotateAboutAxis(axis, angle);
  return centre + Unit(turn.RotateVector(Unit(CVector(centre, reference)))) * radius;
}

// Fills the sweep's start and end points on the circle of radius about
// centre, perpendicular to the unit axis; onAxis is a point of the axis.
// False when P3 lies on the axis: it gives no direction across it, and the
// circle would have no radius.
bool BuildCircle(const Params& params, const CPoint& centre, const CVector& axis, double radius,
                 const CPoint& onAxis, Sweep& sweep) {
  CPoint reference;
  if (params.Given("P3")) {
    // The part of P3 - onAxis perpendicular to the axis.
    const CVector toP3(onAxis, params.Point("P3"));
    const CVector rawAcross = Cross(Cross(axis, toP3), axis);
    if (!(rawAcross.Length() > kEps * toP3.Length())) return false;
    reference = centre + Unit(rawAcross) * radius;
  } else if (std::fabs(axis.X()) > kEps || std::fabs(axis.Y()) > kEps) {
    reference = centre + Unit(CVector(axis.Y(), -axis.X(), 0.0)) * radius;
  } else {
    reference = centre + CVector(radius, 0.0, 0.0);
  }
  const bool fullTurn = std::fabs(std::fabs(sweep.angle2 - sweep.angle1) - 360.0) < kEps;
  sweep.start = reference;
  if (sweep.given1 && std::fabs(sweep.angle1) >= kEps && !fullTurn)
    sweep.start = OnCircle(centre, axis, radius, reference, sweep.angle1);
  // An end at 0 or 360 degrees is the reference point itself: the sweep has
  // no end point of its own only when it also starts there (a full turn
  // given as 0 to 360, or nothing given). A sweep from 90 to 360 is three
  // quarters of a turn, not a whole one.
  const auto atReference = [](double angle) {
    return std::fabs(angle) < kEps || std::fabs(angle - 360.0) < kEps;
  };
  sweep.hasEnd = !fullTurn && (sweep.given2 || sweep.given1) &&
                 !(atReference(sweep.angle2) && atReference(sweep.angle1));
  if (sweep.hasEnd) sweep.end = OnCircle(centre, axis, radius, reference, sweep.angle2);
  sweep.reference = reference;
  return true;
}

// An optional point to write with its cut.
struct CutPoint {
  ShapeCut cut;
  CPoint point;
};

bool Finite(const CPoint& p) {
  return std::isfinite(p.X()) && std::isfinite(p.Y()) && std::isfinite(p.Z());
}

// Maps and writes the points (numbered from 1) and the cuts with the type,
// mesh counts and "input by". A shape whose points are not finite (a
// degenerate cone, paraboloid or sphere) is rejected as having no valid
// geometry.
int32_t Emit(const CThermicaObject& object, PrimitiveRecord& record, const Transform3x4& transform,
             int type, const std::vector<int>& counts, bool inputBy, std::vector<CPoint> points,
             std::vector<CutPoint> cuts = {}) {
  for (const CPoint& point : points)
    if (!Finite(point)) return CThermicaImporter::CheckGeometry(object);
  for (const CutPoint& out : cuts)
    if (!Finite(out.point)) return CThermicaImporter::CheckGeometry(object);
  record.SetType(type);
  PrimitiveGeometry g(record);
  g.Counts(counts);
  if (inputBy) g.InputBy(0);
  for (std::size_t i = 0; i < points.size(); ++i) {
    CThermicaImporter::TransformPoint(points[i], transform);
    g.Point(static_cast<int>(i) + 1, points[i]);
  }
  for (CutPoint& out : cuts) {
    CThermicaImporter::TransformPoint(out.point, transform);
    g.Cut(out.cut, out.point);
  }
  return 0;
}

struct MeshCounts {
  int n[3] = {1, 1, 1};
  explicit MeshCounts(const CThermicaObject& object) {
    int colour = 0;
    int label = 0;
    CThermicaImporter::GetMeshSettings(object, colour, n[0], n[1], n[2], label);
  }
  // Shapes of revolution count crosswise.
  std::vector<int> Crosswise() const { return {n[1], n[0]}; }
  std::vector<int> Straight() const { return {n[0], n[1]}; }
};

// A shape of revolution: its two axis points, the start of its sweep and,
// when the sweep has one, its end as the g cut, besides the shape's own cuts.
int32_t EmitRevolution(const CThermicaObject& object, PrimitiveRecord& record,
                       const Transform3x4& transform, int type, const CPoint& first,
                       const CPoint& second, const Sweep& sweep, std::vector<CutPoint> cuts = {}) {
  if (sweep.hasEnd) cuts.insert(cuts.begin(), {ShapeCut::kG, sweep.end});
  return Emit(object, record, transform, type, MeshCounts(object).Crosswise(), true,
              {first, second, sweep.start}, cuts);
}

// Refuses a record whose values the shape cannot take: the message names the
// primitive and what is wrong with it, at the object's line.
int32_t Refuse(const CThermicaObject& object, const std::string& what) {
  Brenn::ReportReaderError(::FormatHostMessage(
      "Error, primitive %s: %s\n", std::string(object.GetName()).c_str(), what.c_str()));
  return 1;
}

// A sweep runs from ANGLE1 up to ANGLE2, at most one turn: one given from
// the larger angle to the smaller, or over more than a turn, is refused
// (true). Both angles at 0 is the whole turn that files write as no sweep.
bool SweepRefused(const CThermicaObject& object, const Sweep& sweep) {
  if (!sweep.given1 && !sweep.given2) return false;
  if (std::fabs(sweep.angle1) < kEps && std::fabs(sweep.angle2) < kEps) return false;
  if (sweep.angle2 - sweep.angle1 > 360.0 + kEps) {
    Refuse(object, "ANGLE2 - ANGLE1 > 360.");
    return true;
  }
  if (!(sweep.angle2 > sweep.angle1)) {
    Refuse(object, "ANGLE2 <= ANGLE1.");
    return true;
  }
  return false;
}

bool Lacks(const CThermicaObject& object, const Params& params,
           std::initializer_list<const char*> required) {
  if (!object.HasShape()) return true;
  for (const char* keyword : required)
    if (!params.Given(keyword)) return true;
  return false;
}

// A shape of revolution needs an axis of some length.
bool NoAxis(const CVector& axis) { return !(axis.Length() >= kEps); }

// Reported at the object's line (set by the importer): a warning when it says so.
void LogLine(const char* text) {
  const std::string message = ::FormatHostMessage("%s", text);
  if (message.compare(0, 7, "Warning") == 0)
    Brenn::ReportReaderWarning(message);
  else
    Brenn::ReportReaderError(message);
}

// Rectangle and triangle: three corner points.
int32_t ConvertThreePoints(const CThermicaObject& object, PrimitiveRecord& record,
                           const Transform3x4& transform, int type) {
  const Params params(object);
  if (Lacks(object, params, {"P1", "P2", "P3"})) return CThermicaImporter::CheckGeometry(object);
  return Emit(object, record, transform, type, MeshCounts(object).Straight(), true,
              {params.Point("P1"), params.Point("P2"), params.Point("P3")});
}

}  // namespace

int32_t CThermicaImporter::ConvertBox(const CThermicaObject& object, PrimitiveRecord& record,
                                      Transform3x4 transform) {
  const Params params(object);
  if (Lacks(object, params, {"DX", "DY", "DZ"})) return CheckGeometry(object);
  double low[3];
  double high[3];
  const char* keys[3] = {"DX", "DY", "DZ"};
  // BOXCG6 stands about the frame's origin, BOX6 on it from its corner.
  const bool centred = object.GetShapeRecord() && object.GetShapeRecord()->Type() == "BOXCG6";
  for (int i = 0; i < 3; ++i) {
    const double v = params.Scalar(keys[i]);
    if (centred) {
      low[i] = -0.5 * std::fabs(v);
      high[i] = 0.5 * std::fabs(v);
    } else {
      low[i] = v < 0.0 ? v : 0.0;
      high[i] = v >= 0.0 ? v : 0.0;
    }
  }
  const MeshCounts counts(object);
  return Emit(object, record, transform, PrimitiveShape::kBox,
              {counts.n[0], counts.n[1], counts.n[2]}, true,
              {CPoint(low[0], low[1], low[2]), CPoint(high[0], low[1], low[2]),
               CPoint(low[0], high[1], low[2]), CPoint(low[0], low[1], high[2])});
}

int32_t CThermicaImporter::ConvertRectangle(const CThermicaObject& object, PrimitiveRecord& record,
                                            Transform3x4 transform) {
  return ConvertThreePoints(object, record, transform, PrimitiveShape::kRectangle);
}

int32_t CThermicaImporter::ConvertTriangle(const CThermicaObject& object, PrimitiveRecord& record,
                                           Transform3x4 transform) {
  return ConvertThreePoints(object, record, transform, PrimitiveShape::kTriangle);
}

int32_t CThermicaImporter::ConvertQuadrangle(const CThermicaObject& object, PrimitiveRecord& record,
                                             Transform3x4 transform) {
  const Params params(object);
  if (Lacks(object, params, {"P1", "P2", "P3", "P4"})) return CheckGeometry(object);
  return Emit(object, record, transform, PrimitiveShape::kQuadrilateral,
              MeshCounts(object).Straight(), false,
              {params.Point("P1"), params.Point("P2"), params.Point("P3"), params.Point("P4")});
}

int32_t CThermicaImporter::ConvertCone(const CThermicaObject& object, PrimitiveRecord& record,
                                       Transform3x4 transform) {
  const Params params(object);
  if (Lacks(object, params, {"P1", "P2", "DIAM1"})) return CheckGeometry(object);
  const CPoint p1 = params.Point("P1");
  const CPoint p2 = params.Point("P2");
  const double diam1 = params.Scalar("DIAM1");
  const double diam2 = params.Scalar("DIAM2");
  // S is the small end, B the base.
  CPoint small = p1;
  CPoint base = p2;
  double rs = diam1 * 0.5;
  double radius = diam2 * 0.5;
  if (diam2 < diam1) {
    small = p2;
    base = p1;
    rs = diam2 * 0.5;
    radius = diam1 * 0.5;
  }
  const double h = CVector(base, small).Length();
  const CVector along = Unit(CVector(base, small));
  CPoint cut;
  const bool truncated = h > kEps && rs > kEps;
  if (truncated) {
    // Move S beyond the small end to the apex.
    cut = small;
    small = small + along * (rs / std::tan(std::atan2(radius - rs, h)));
  }
  const CVector rawAxis(small, base);
  if (NoAxis(rawAxis)) return CheckGeometry(object);
  const CVector axis = Unit(rawAxis);
  Sweep sweep = ReadSweep(params);
  if (SweepRefused(object, sweep)) return 1;
  if (!BuildCircle(params, base, axis, radius, base, sweep)) return CheckGeometry(object);
  std::vector<CutPoint> cuts;
  if (truncated) cuts.push_back({ShapeCut::kH, cut});
  return EmitRevolution(object, record, transform, PrimitiveShape::kCone, small, base, sweep, cuts);
}

int32_t CThermicaImporter::ConvertCylinder(const CThermicaObject& object, PrimitiveRecord& record,
                                           Transform3x4 transform) {
  const Params params(object);
  if (Lacks(object, params, {"P1", "P2", "DIAM"})) return CheckGeometry(object);
  const CPoint p1 = params.Point("P1");
  const CPoint p2 = params.Point("P2");
  const CVector rawAxis(p1, p2);
  if (NoAxis(rawAxis)) return CheckGeometry(object);
  Sweep sweep = ReadSweep(params);
  if (SweepRefused(object, sweep)) return 1;
  if (!BuildCircle(params, p1, Unit(rawAxis), params.Scalar("DIAM") * 0.5, p1, sweep))
    return CheckGeometry(object);
  return EmitRevolution(object, record, transform, PrimitiveShape::kCylinder, p1, p2, sweep);
}

int32_t CThermicaImporter::ConvertDisc(const CThermicaObject& object, PrimitiveRecord& record,
                                       Transform3x4 transform) {
  const Params params(object);
  if (Lacks(object, params, {"P1", "P2", "DIAM1"})) return CheckGeometry(object);
  const CPoint p1 = params.Point("P1");
  const CPoint p2 = params.Point("P2");
  const CVector rawAxis(p1, p2);
  if (NoAxis(rawAxis)) return CheckGeometry(object);
  const double diam1 = params.Scalar("DIAM1");
  const double diam2 = params.Scalar("DIAM2");
  // A hole wider than the disc leaves nothing of it.
  if (params.Given("DIAM2") && diam2 > diam1) return Refuse(object, "DIAM1 < DIAM2.");
  Sweep sweep = ReadSweep(params);
  if (SweepRefused(object, sweep)) return 1;
  if (!BuildCircle(params, p1, Unit(rawAxis), diam1 * 0.5, p1, sweep)) return CheckGeometry(object);
  // The inner point lies towards the start point.
  const bool inner = params.Given("DIAM2") && diam2 > 0.0;
  const CPoint innerPoint = p1 + Unit(CVector(p1, sweep.start)) * (diam2 * 0.5);
  std::vector<CutPoint> cuts;
  if (inner) cuts.push_back({ShapeCut::kR, innerPoint});
  return EmitRevolution(object, record, transform, PrimitiveShape::kDisc, p1, p2, sweep, cuts);
}

int32_t CThermicaImporter::ConvertParaboloid(const CThermicaObject& object, PrimitiveRecord& record,
                                             Transform3x4 transform) {
  const Params params(object);
  if (Lacks(object, params, {"P1", "P2"})) return CheckGeometry(object);
  if (!params.Given("DIAM") && !params.Given("DIAM2") && !params.Given("H2")) {
    CheckGeometry(object);
    LogLine("One of DIAM, DIAM2 or H2 must be defined\n");
    return 1;
  }
  const CPoint vertex = params.Point("P1");
  const CPoint p2 = params.Point("P2");
  const CVector rawAxis(vertex, p2);
  if (NoAxis(rawAxis)) return CheckGeometry(object);
  const CVector axis = Unit(rawAxis);
  // The dish: its rim's radius and height above the vertex, and its focal
  // length f of R^2 = 4 f h. Given by DIAM, the rim lies at P2; otherwise
  // the focal length comes from the coordinates of P2, and P2 in the xy
  // plane or on the axis gives none.
  double radius = 0.0;
  double height = 0.0;
  double focal = 0.0;
  CPoint rim = p2;
  if (params.Given("DIAM")) {
    radius = params.Scalar("DIAM") * 0.5;
    height = rawAxis.Length();
    focal = radius * radius / (4.0 * height);
    // With DIAM the rim lies at P2: a rim height H2 beside it says the same
    // or is named.
    if (params.Given("H2") &&
        std::fabs(params.Scalar("H2") - height) > 1e-6 * std::max(1.0, std::fabs(height)))
      Brenn::ReportReaderError(::FormatHostMessage(
          "Error: Primitive %s: H2=%g is not imported: with DIAM the rim lies at P2, %g above "
          "the vertex\n",
          std::string(object.GetName()).c_str(), params.Scalar("H2"), height));
  } else {
    focal = p2.X() * p2.X() / (4.0 * p2.Z());
    if (!(std::isfinite(focal) && focal != 0.0)) return CheckGeometry(object);
    if (params.Given("DIAM2")) {
      radius = params.Scalar("DIAM2") * 0.5;
      height = radius * radius / (4.0 * focal);
    } else {
      height = params.Scalar("H2");
      radius = std::sqrt(4.0 * focal * height);
    }
    rim = vertex + axis * height;
  }
  Sweep sweep = ReadSweep(params);
  if (SweepRefused(object, sweep)) return 1;
  if (!BuildCircle(params, rim, axis, radius, vertex, sweep)) return CheckGeometry(object);
  // The lower cut, on the dish's own parabola: it must lie between the
  // vertex and the rim.
  CPoint lower;
  bool hasLower = false;
  const double h1 = params.Scalar("H1");
  const double diam1 = params.Scalar("DIAM1");
  char what[160];
  if (params.Given("H1") && std::fabs(h1) > kEps) {
    if (!(h1 > 0.0 && h1 < height)) {
      std::snprintf(what, sizeof what,
                    "H1 = %g lies outside the dish (its rim is %g above its vertex).", h1, height);
      return Refuse(object, what);
    }
    lower = vertex + axis * h1;
    hasLower = true;
  } else if (params.Given("DIAM1") && std::fabs(diam1) > kEps) {
    if (!(std::fabs(diam1) * 0.5 < radius)) {
      std::snprintf(what, sizeof what, "DIAM1 = %g lies outside the dish (its rim is %g across).",
                    diam1, 2.0 * radius);
      return Refuse(object, what);
    }
    lower = vertex + axis * ((diam1 * 0.5) * (diam1 * 0.5) / (4.0 * focal));
    hasLower = true;
  }
  std::vector<CutPoint> cuts;
  if (hasLower) cuts.push_back({ShapeCut::kH, lower});
  return EmitRevolution(object, record, transform, PrimitiveShape::kParaboloid, vertex, rim, sweep,
                        cuts);
}

int32_t CThermicaImporter::ConvertSphere(const CThermicaObject& object, PrimitiveRecord& record,
                                         Transform3x4 transform) {
  const Params params(object);
  if (Lacks(object, params, {"P1"}) || (!params.Given("P2") && !params.Given("DIAM")))
    return CheckGeometry(object);
  const CPoint centre = params.Point("P1");
  double radius = 0.0;
  CPoint pole;
  if (params.Given("DIAM")) {
    radius = params.Scalar("DIAM") * 0.5;
    pole = params.Given("P2") ? centre + Unit(CVector(centre, params.Point("P2"))) * radius
                              : centre + CVector(0.0, 0.0, radius);
  } else {
    pole = params.Point("P2");
    radius = CVector(centre, pole).Length();
  }
  const bool given1 = params.Given("H1");
  const bool given2 = params.Given("H2");
  double h1 = params.Scalar("H1");
  double h2 = params.Scalar("H2");
  if (given1 && std::fabs(h1) > radius) {
    LogLine("Warning, absolute value of H1 is greater than shpere's radius\n");
    h1 = -radius;
  }
  if (given2 && std::fabs(h2) > radius) {
    LogLine("Warning, absolute value of H2 is greater than shpere's radius\n");
    h2 = radius;
  }
  if (given1 && given2 && h2 < h1) {
    CheckGeometry(object);
    LogLine("Absolute value of H1 is greater than H2\n");
    return 1;
  }
  const CVector rawAxis(centre, pole);
  if (NoAxis(rawAxis)) return CheckGeometry(object);
  const CVector axis = Unit(rawAxis);
  const double latMin = given1 ? Brenn::RadToDeg(std::asin(h1 / radius)) : -90.0;
  const double latMax = given2 ? Brenn::RadToDeg(std::asin(h2 / radius)) : 90.0;
  Sweep sweep = ReadSweep(params);
  if (SweepRefused(object, sweep)) return 1;
  if (!BuildCircle(params, centre, axis, radius, centre, sweep)) return CheckGeometry(object);
  // Latitude cut points: H1 and H2 are heights along the pole's axis, so the
  // latitudes are measured from the equator about it, at the middle
  // longitude of the sweep counted from the reference point.
  const CVector x = Unit(CVector(centre, sweep.reference));
  const CVector y = Cross(axis, x);
  const double phi = Brenn::DegToRad((sweep.angle1 + sweep.angle2) * 0.5);
  auto atLatitude = [&](double latitude) {
    const double theta = Brenn::DegToRad(90.0 - latitude);
    return centre + x * (radius * std::sin(theta) * std::cos(phi)) +
           y * (radius * std::sin(theta) * std::sin(phi)) + axis * (radius * std::cos(theta));
  };
  std::vector<CutPoint> cuts;
  if (given1 && std::fabs(latMin + 90.0) >= kEps)
    cuts.push_back({ShapeCut::kHmin, atLatitude(latMin)});
  if (given2 && std::fabs(latMax - 90.0) >= kEps)
    cuts.push_back({ShapeCut::kHmax, atLatitude(latMax)});
  return EmitRevolution(object, record, transform, PrimitiveShape::kSphere, centre, pole, sweep,
                        cuts);
}

// A prism stands on its base triangle P1, P2, P3 and rises DZ along the
// triangle's normal (P2 - P1) x (P3 - P1): the host's prism by its three base
// corners and the point above the first.
int32_t CThermicaImporter::ConvertPrism(const CThermicaObject& object, PrimitiveRecord& record,
                                        Transform3x4 transform) {
  const Params params(object);
  if (Lacks(object, params, {"P1", "P2", "P3", "DZ"})) return CheckGeometry(object);
  const CPoint a = params.Point("P1");
  const CPoint b = params.Point("P2");
  const CPoint c = params.Point("P3");
  const CVector normal = Cross(CVector(a, b), CVector(a, c));
  // A base of no area (or of no finite size) has no normal to rise along.
  if (!(normal.Length() > kEps * CVector(a, b).Length() * CVector(a, c).Length()))
    return CheckGeometry(object);
  const CPoint top = a + Unit(normal) * params.Scalar("DZ");
  const MeshCounts counts(object);
  return Emit(object, record, transform, PrimitiveShape::kPrism,
              {counts.n[0], counts.n[1], counts.n[2], 1}, true, {a, b, c, top});
}

void CThermicaImporter::NameUnreadShapeParameters(const CThermicaObject& object) {
  const Brenn::ThermicaShapeRecord* shape = object.GetShapeRecord().get();
  const std::string type = shape != nullptr ? std::string(shape->Type()) : std::string("shape");
  for (const auto& entry : object.GetShapeParameters()) {
    if (LastAsked().count(std::string(entry.first)) != 0) continue;
    Brenn::ReportReaderError(::FormatHostMessage(
        "Error: Primitive %s: the shape parameter %s=%s is not imported: a %s primitive has no "
        "place for it\n",
        std::string(object.GetName()).c_str(), std::string(entry.first).c_str(),
        std::string(entry.second).c_str(), type.c_str()));
  }
}

}  // namespace BrennVorn
