// The primitive creator of the ESARAD import: for each shape, it reads the
// parameter records the shape accepts and writes the record's type code and
// geometry. The plain form gives the shape by points (mapped into the model),
// the SCS form by dimensions in the shape's own coordinate system. The shapes
// differ only in the data of their table and in the step of their SCS form.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "esarad/import/EsaradImporter.h"
#include "foundation/geometry/GeometryMath.h"
#include "foundation/services/MessageList.h"
#include "foundation/services/ReaderDiagnostics.h"
#include "import_model/model/PrimitiveShapes.h"
#include "import_model/model/PrimitiveSupport.h"

namespace BrennVorn {

using Brenn::CEsaradPrimitive;
using Brenn::CPoint;
using Brenn::Transform3x4;

namespace {

// Parameter codes.
enum : int {
  kAngmax = 4,
  kAngmin = 5,
  kBeta = 6,
  kBetaMax = 7,
  kBetaMin = 8,
  kFlength = 9,
  kGammaMax = 10,
  kGammaMin = 11,
  kHeight = 12,
  kHmax = 13,
  kHmin = 14,
  kLatMax = 15,
  kLatMin = 16,
  kLongMax = 17,
  kLongMin = 18,
  kRadius = 19,
  kRmax = 20,
  kRmin = 21,
  kSemiAng = 22,
  kXmax = 24,
  kXmin = 25,
  kYmax = 26,
  kYmin = 27,
  kPoint1Code = 28,
  kCodes = 34,
};

// A first value truncated toward zero, held within the range of int.
int Truncated(double value) {
  if (!(value == value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (value <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

// The values of a primitive's parameter records that its creator reads; a
// later record of a code overwrites an earlier one.
struct Values {
  int n[4] = {1, 1, 1, 1};
  double v[kCodes] = {};
  CPoint point[6];
  bool given[6] = {false, false, false, false, false, false};

  Values(const CEsaradPrimitive& primitive, const Transform3x4& transform,
         const std::vector<int>& reads, const char* unknown) {
    v[kAngmax] = 360.0;
    v[kLongMax] = 360.0;
    v[kLatMax] = 90.0;
    v[kLatMin] = -90.0;
    for (const Brenn::EsaParameter& parameter : primitive.GetParameters()) {
      const int code = parameter.code;
      bool read = false;
      for (int r : reads) read = read || r == code;
      if (!read) {
        if (unknown) Brenn::ReportReaderWarning(unknown);
        continue;
      }
      if (code >= 0 && code <= 3) {
        n[code] = Truncated(parameter.values[0]);
      } else if (code >= kPoint1Code && code < kPoint1Code + 6) {
        CPoint p(parameter.values[0], parameter.values[1], parameter.values[2]);
        transform.Apply(p, 0.0, 0.0, 0.0);
        point[code - kPoint1Code] = p;
        given[code - kPoint1Code] = true;
      } else if (code >= 0 && code < kCodes) {
        v[code] = parameter.values[0];
      }
    }
  }

  double operator[](int code) const { return v[code]; }
  ShapeRange Lengths(int minCode, int maxCode) const { return {v[minCode], v[maxCode]}; }
  // Angles are given in degrees.
  ShapeRange Angles(int minCode, int maxCode) const { return RadianRange(v[minCode], v[maxCode]); }
};

// How a shape may be given.
enum class Forms {
  kEither,      // by points, or by dimensions in its own coordinate system
  kPoints,      // by points; the SCS triangle computes them
  kDimensions,  // by dimensions, whatever the form
};

using Codes = std::vector<int>;
using Points = std::vector<int>;
using Cuts = std::vector<ShapeCut>;

// What the creator does differently for each shape, besides writing its SCS
// form. A shape reads its mesh counts, the parameters of its SCS form and the
// points it writes.
struct Shape {
  int esaradType;
  int type;
  Forms forms;
  int counts;           // the mesh counts written, from N1 on
  Codes scsCodes;       // the parameter codes of the SCS form
  const char* unknown;  // printed for every other code; nothing when null
  // By points: the given points written as points 1, 2, ..., then the
  // optional points that are given.
  Points points;
  Cuts cuts;
};

// One row per ESARAD shape; the plain rectangle's third point is given as
// point4.
const Shape kShapes[] = {
    {Brenn::kEsaBox, PrimitiveShape::kBox, Forms::kEither, 3,
     Codes{kHeight, kXmax, kXmin, kYmax, kYmin}, nullptr, Points{1, 2, 3, 4}, Cuts{}},
    {Brenn::kEsaCone, PrimitiveShape::kCone, Forms::kEither, 2,
     Codes{kAngmax, kAngmin, kHmax, kHmin, kSemiAng}, nullptr, Points{1, 2, 3},
     Cuts{ShapeCut::kG, ShapeCut::kH}},
    {Brenn::kEsaCylinder, PrimitiveShape::kCylinder, Forms::kEither, 2,
     Codes{kAngmax, kAngmin, kHmax, kHmin, kRadius}, nullptr, Points{1, 2, 3}, Cuts{ShapeCut::kG}},
    {Brenn::kEsaDisc, PrimitiveShape::kDisc, Forms::kEither, 2,
     Codes{kAngmax, kAngmin, kHeight, kRmax, kRmin}, nullptr, Points{1, 2, 3},
     Cuts{ShapeCut::kG, ShapeCut::kR}},
    {Brenn::kEsaParaboloid, PrimitiveShape::kParaboloid, Forms::kEither, 2,
     Codes{kAngmax, kAngmin, kFlength, kHmax, kHmin}, nullptr, Points{1, 2, 3},
     Cuts{ShapeCut::kG, ShapeCut::kH}},
    {Brenn::kEsaQuadrilateral, PrimitiveShape::kQuadrilateral, Forms::kPoints, 2, Codes{},
     "Unknown parameter in CreateQuad\n", Points{1, 2, 3, 4}, Cuts{}},
    {Brenn::kEsaTrapezoid, PrimitiveShape::kTrapezoid, Forms::kDimensions, 2,
     Codes{kBetaMax, kBetaMin, kGammaMax, kGammaMin, kHeight},
     "Unknown parameter in CreateTrapezoid\n", Points{}, Cuts{}},
    {Brenn::kEsaRectangle, PrimitiveShape::kRectangle, Forms::kEither, 2,
     Codes{kHeight, kXmax, kXmin, kYmax, kYmin}, "Unknown parameter in CreateRectangle\n",
     Points{1, 2, 4}, Cuts{}},
    {Brenn::kEsaSphere, PrimitiveShape::kSphere, Forms::kEither, 2,
     Codes{kLatMax, kLatMin, kLongMax, kLongMin, kRadius}, "Unknown parameter in CreateSphere\n",
     Points{1, 2, 3}, Cuts{ShapeCut::kG, ShapeCut::kHmin, ShapeCut::kHmax}},
    {Brenn::kEsaTriangle, PrimitiveShape::kTriangle, Forms::kPoints, 2,
     Codes{kBeta, kGammaMax, kGammaMin, kHeight}, "Unknown parameter in CreateTriangle\n",
     Points{1, 2, 3}, Cuts{}},
    {Brenn::kEsaTriangularPrism, PrimitiveShape::kPrism, Forms::kEither, 4,
     Codes{kBeta, kGammaMax, kGammaMin, kHmax, kHmin}, "Unknown parameter in CreatePrism\n",
     Points{1, 2, 3, 4}, Cuts{}},
};

// The parameter codes the shape reads: its mesh counts, the parameters of its
// SCS form, and its points.
Codes Reads(const Shape& shape) {
  Codes reads = shape.scsCodes;
  for (int i = 0; i < shape.counts; ++i) reads.push_back(i);
  for (int number : shape.points) reads.push_back(kPoint1Code + number - 1);
  for (ShapeCut cut : shape.cuts) reads.push_back(kPoint1Code + CutPointNumber(cut) - 1);
  return reads;
}

// The SCS triangle's corners in its own coordinate system, mapped into the
// model.
void ScsTriangle(Values& v, const Transform3x4& t) {
  const double beta = v[kBeta];
  const double height = v[kHeight];
  v.point[0] = CPoint(0.0, 0.0, height);
  v.point[1] = CPoint(beta / std::tan(Brenn::DegToRad(v[kGammaMin])), beta, height);
  v.point[2] = CPoint(beta / std::tan(Brenn::DegToRad(v[kGammaMax])), beta, height);
  for (int i = 0; i < 3; ++i) t.Apply(v.point[i], 0.0, 0.0, 0.0);
}

// The SCS form of the shape: its dimensions, or for the triangle its points;
// the quadrilateral has none. The cone's coordinate system lies hmin lower
// along its own axis.
void ScsForm(int type, const CEsaradPrimitive& p, Values& v, PrimitiveGeometry& g,
             Transform3x4& t) {
  switch (type) {
    case PrimitiveShape::kBox:
    case PrimitiveShape::kRectangle:
      return g.Dimensions(
          BoxDimensions{v.Lengths(kXmin, kXmax), v.Lengths(kYmin, kYmax), v[kHeight]});
    case PrimitiveShape::kCone:
      if (v[kHmin] != 0.0) {
        t.SetIdentity();
        t.Translate(0.0, 0.0, -v[kHmin]);
        CEsaradImporter::BuildTransform(p, t);
      }
      return g.Dimensions(ConeDimensions{v.Lengths(kHmin, kHmax), Brenn::DegToRad(v[kSemiAng]),
                                         v.Angles(kAngmin, kAngmax)});
    case PrimitiveShape::kCylinder:
      return g.Dimensions(
          CylinderDimensions{v.Lengths(kHmin, kHmax), v.Angles(kAngmin, kAngmax), v[kRadius]});
    case PrimitiveShape::kDisc:
      return g.Dimensions(
          DiscDimensions{v.Lengths(kRmin, kRmax), v.Angles(kAngmin, kAngmax), v[kHeight]});
    case PrimitiveShape::kParaboloid:
      return g.Dimensions(
          ParaboloidDimensions{v.Lengths(kHmin, kHmax), v.Angles(kAngmin, kAngmax), v[kFlength]});
    case PrimitiveShape::kTrapezoid:
      return g.Dimensions(TrapezoidDimensions{v.Lengths(kBetaMin, kBetaMax),
                                              v.Angles(kGammaMin, kGammaMax), v[kHeight]});
    case PrimitiveShape::kSphere:
      return g.Dimensions(
          SphereDimensions{v[kRadius], v.Angles(kLatMin, kLatMax), v.Angles(kLongMin, kLongMax)});
    case PrimitiveShape::kTriangle:
      return ScsTriangle(v, t);
    case PrimitiveShape::kPrism:
      return g.Dimensions(
          PrismDimensions{v[kBeta], v.Angles(kGammaMin, kGammaMax), v.Lengths(kHmin, kHmax)});
    default:
      return;
  }
}

bool Scs(const CEsaradPrimitive& p) { return p.GetForm() == Brenn::kEsaScsForm; }

// The names of the parameter codes the limits below name.
const char* ParameterName(int code) {
  static const struct {
    int code;
    const char* name;
  } kNames[] = {{kAngmax, "angmax"},   {kAngmin, "angmin"},    {kLatMax, "lat_max"},
                {kLatMin, "lat_min"},  {kLongMax, "long_max"}, {kLongMin, "long_min"},
                {kRmax, "rmax"},       {kRmin, "rmin"},        {kXmax, "xmax"},
                {kXmin, "xmin"},       {kYmax, "ymax"},        {kYmin, "ymin"},
                {kSemiAng, "semi_ang"}};
  for (const auto& entry : kNames)
    if (entry.code == code) return entry.name;
  return "?";
}

bool Reads(const Shape& shape, int code) {
  for (int c : shape.scsCodes)
    if (c == code) return true;
  return false;
}

// Refuses, naming the primitive and the parameters, a shape given by
// dimensions whose values no shape has: a sweep that does not turn forward or
// turns more than once, latitudes outside the poles or crossed, a minimum
// above its maximum, a cone's semi-angle outside 0 to 90 degrees.
bool WithinLimits(const Shape& shape, const std::string& name, const Values& v) {
  const auto refuse = [&name](const std::string& what) {
    Brenn::ReportReaderError(::FormatHostMessage("Error: Primitive %s is not imported: %s\n",
                                                 name.c_str(), what.c_str()));
    return false;
  };
  const auto number = [](double value) { return ::FormatHostMessage("%g", value); };
  const auto pair = [&](int minCode, int maxCode) {
    return std::string(ParameterName(maxCode)) + " = " + number(v[maxCode]) + ", " +
           ParameterName(minCode) + " = " + number(v[minCode]);
  };
  static const int kSweeps[][2] = {{kAngmin, kAngmax}, {kLongMin, kLongMax}};
  for (const auto& sweep : kSweeps) {
    if (!Reads(shape, sweep[0])) continue;
    const double span = v[sweep[1]] - v[sweep[0]];
    if (!(span > 0.0))
      return refuse("its sweep does not turn forward (" + pair(sweep[0], sweep[1]) + ")");
    if (span > 360.0 + 1e-9)
      return refuse("its sweep turns more than once (" + pair(sweep[0], sweep[1]) + ")");
  }
  if (Reads(shape, kLatMin)) {
    if (v[kLatMin] < -90.0 || v[kLatMax] > 90.0)
      return refuse("its latitudes lie beyond the poles (" + pair(kLatMin, kLatMax) + ")");
    if (!(v[kLatMin] < v[kLatMax]))
      return refuse("its lat_min is not below its lat_max (" + pair(kLatMin, kLatMax) + ")");
  }
  static const int kRanges[][2] = {{kXmin, kXmax}, {kYmin, kYmax}, {kRmin, kRmax}};
  for (const auto& range : kRanges) {
    if (!Reads(shape, range[0]) || v[range[0]] <= v[range[1]]) continue;
    return refuse(std::string("its ") + ParameterName(range[0]) + " is above its " +
                  ParameterName(range[1]) + " (" + pair(range[0], range[1]) + ")");
  }
  if (Reads(shape, kRmin) && v[kRmin] < 0.0)
    return refuse("its rmin is below 0 (rmin = " + number(v[kRmin]) + ")");
  if (Reads(shape, kSemiAng) && !(v[kSemiAng] > 0.0 && v[kSemiAng] < 90.0))
    return refuse(
        "its semi_ang is not between 0 and 90 degrees (semi_ang = " + number(v[kSemiAng]) + ")");
  return true;
}

// True when the point lies on the line through a and b: its distance from
// the line is nothing beside the lengths involved.
bool OnAxis(const CPoint& a, const CPoint& b, const CPoint& p) {
  const double u[3] = {b.X() - a.X(), b.Y() - a.Y(), b.Z() - a.Z()};
  const double w[3] = {p.X() - a.X(), p.Y() - a.Y(), p.Z() - a.Z()};
  const double cross[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2],
                           u[0] * w[1] - u[1] * w[0]};
  const double uu = u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
  const double ww = w[0] * w[0] + w[1] * w[1] + w[2] * w[2];
  const double cc = cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2];
  if (!(uu > 0.0)) return false;  // no axis: the geometry check names it
  // |u x w| / |u| is the distance; compared with |w| and |u|.
  return cc <= 1e-24 * uu * std::max(uu, ww);
}

// Refuses, naming the primitive and the point, a shape of revolution given
// by points whose cut point stands on its axis (through point1 and point2):
// a g cut there gives no angle to end the sweep at, and a sphere's cuts
// there no circle to cut at, so that the shape would arrive whole.
bool CutsOffTheAxis(const Shape& shape, const std::string& name, const Values& v) {
  for (ShapeCut cut : shape.cuts) {
    const int number = CutPointNumber(cut);
    if (!v.given[number - 1]) continue;
    if (cut != ShapeCut::kG && shape.type != PrimitiveShape::kSphere) continue;
    if (!OnAxis(v.point[0], v.point[1], v.point[number - 1])) continue;
    Brenn::ReportReaderError(::FormatHostMessage(
        "Error: Primitive %s is not imported: its point%d lies on its axis (through point1 and "
        "point2), where it marks no cut\n",
        name.c_str(), number));
    return false;
  }
  return true;
}

}  // namespace

bool CEsaradImporter::CreateShape(const CEsaradPrimitive& p, PrimitiveRecord& r, Transform3x4& t) {
  const Shape* shape = nullptr;
  for (const Shape& candidate : kShapes)
    if (candidate.esaradType == p.GetType()) shape = &candidate;
  if (!shape) {
    Brenn::ReportReaderError(::FormatHostMessage("Error: Primitive %s, unrecognized type %d\n",
                                                 p.GetName().c_str(), p.GetType()));
    return false;
  }
  Values v(p, t, Reads(*shape), shape->unknown);
  if (!MeshCountsValid(p.GetName(), v.n, shape->counts)) return false;
  r.SetType(shape->type);
  PrimitiveGeometry g(r);
  g.Counts(std::vector<int>(v.n, v.n + shape->counts));
  const bool scs = shape->forms == Forms::kDimensions || Scs(p);
  if (shape->forms == Forms::kEither) g.InputBy(scs ? 1 : 0);
  if (scs && !WithinLimits(*shape, p.GetName(), v)) return false;
  if (scs) {
    ScsForm(shape->type, p, v, g, t);
    if (shape->forms != Forms::kPoints) return true;
  }
  if (!CutsOffTheAxis(*shape, p.GetName(), v)) return false;
  for (std::size_t i = 0; i < shape->points.size(); ++i)
    g.Point(static_cast<int>(i) + 1, v.point[shape->points[i] - 1]);
  for (ShapeCut cut : shape->cuts) {
    const int number = CutPointNumber(cut);
    if (v.given[number - 1]) g.Cut(cut, v.point[number - 1]);
  }
  return true;
}

}  // namespace BrennVorn
