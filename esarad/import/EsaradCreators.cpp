// The primitive creators of the ESARAD import: each reads the parameter
// records its shape accepts and writes the record's type code and geometry.
// The plain form gives the shape by points (mapped into the model), the SCS
// form by dimensions in the shape's own coordinate system.
#include <cmath>
#include <iostream>
#include <limits>
#include <vector>

#include "esarad/import/EsaradImporter.h"
#include "foundation/core/StringTable.h"
#include "foundation/geometry/GeometryMath.h"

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

// String-table ids of the geometry keys.
enum : int {
  kN1Key = 2196,
  kInputByKey = 2165,
  kPoint1Key = 2166,
  kHeightKey = 2191,
  kMaxHeightKey = 2192,
  kMinHeightKey = 2193,
  kMaxXKey = 2189,
  kMinXKey = 2190,
  kMaxYKey = 2194,
  kMinYKey = 2195,
  kYKey = 2215,
  kRadiusKey = 2210,
  kMaxRadiusKey = 2211,
  kMinRadiusKey = 2212,
  kSemiAngleKey = 2207,
  kMaxAngleKey = 2208,
  kMinAngleKey = 2209,
  kMaxLatitudeKey = 2216,
  kMinLatitudeKey = 2217,
  kMaxLongitudeKey = 2218,
  kMinLongitudeKey = 2219,
  kFocalLengthKey = 2223,
  kGCut = 2202,
  kHCut = 2203,
  kHmaxCut = 2204,
  kHminCut = 2205,
  kRCut = 2206,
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
         std::initializer_list<int> reads, const char* unknown) {
    v[kAngmax] = 360.0;
    v[kLongMax] = 360.0;
    v[kLatMax] = 90.0;
    v[kLatMin] = -90.0;
    for (const Brenn::EsaParameter& parameter : primitive.GetParameters()) {
      const int code = parameter.code;
      bool read = false;
      for (int r : reads) read = read || r == code;
      if (!read) {
        if (unknown) std::cout << unknown;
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
};

class Geometry {
 public:
  explicit Geometry(PrimitiveRecord& record) : bag_(record.GetProperties()) {}
  void Counts(const Values& values, int count) {
    for (int i = 0; i < count; ++i) bag_.SetInt(stSF::Get(kN1Key + i), values.n[i]);
  }
  void InputBy(int by) { bag_.SetInt(stSF::Get(kInputByKey), by); }
  void Double(int key, double value) { bag_.SetDouble(stSF::Get(key), value); }
  void Angle(int key, double degrees) { Double(key, Brenn::DegToRad(degrees)); }
  void Point(int number, const CPoint& p) {
    bag_.SetDoubleArray(stSF::Get(kPoint1Key + number - 1), {p.X(), p.Y(), p.Z()},
                        PropertyBag::kPoint);
  }
  // Points 1 to count, as given.
  void Points(const Values& values, int count) {
    for (int i = 0; i < count; ++i) Point(i + 1, values.point[i]);
  }
  // An optional point, written with its enabling flag only when given.
  void Cut(const Values& values, int number, int flag) {
    if (!values.given[number - 1]) return;
    bag_.SetBool(stSF::Get(flag), true);
    Point(number, values.point[number - 1]);
  }

 private:
  PropertyBag& bag_;
};

bool Scs(const CEsaradPrimitive& p) { return p.GetForm() == Brenn::kEsaScsForm; }

}  // namespace

void CEsaradImporter::CreateBox(const CEsaradPrimitive& p, PrimitiveRecord& r, Transform3x4& t) {
  const Values v(p, t, {0, 1, 2, kHeight, kXmax, kXmin, kYmax, kYmin, 28, 29, 30, 31}, nullptr);
  r.SetType(1);
  Geometry g(r);
  g.Counts(v, 3);
  if (!Scs(p)) {
    g.InputBy(0);
    g.Points(v, 4);
    return;
  }
  g.InputBy(1);
  g.Double(kMaxXKey, v.v[kXmax]);
  g.Double(kMinXKey, v.v[kXmin]);
  g.Double(kMaxYKey, v.v[kYmax]);
  g.Double(kMinYKey, v.v[kYmin]);
  g.Double(kHeightKey, v.v[kHeight]);
}

void CEsaradImporter::CreateCone(const CEsaradPrimitive& p, PrimitiveRecord& r, Transform3x4& t) {
  const Values v(p, t, {0, 1, kAngmax, kAngmin, kHmax, kHmin, kSemiAng, 28, 29, 30, 31, 32},
                 nullptr);
  r.SetType(2);
  Geometry g(r);
  g.Counts(v, 2);
  if (!Scs(p)) {
    g.InputBy(0);
    g.Points(v, 3);
    g.Cut(v, 4, kGCut);
    g.Cut(v, 5, kHCut);
    return;
  }
  if (v.v[kHmin] != 0.0) {
    // The cone's coordinate system lies hmin lower along its own axis.
    t.SetIdentity();
    t.Translate(0.0, 0.0, -v.v[kHmin]);
    BuildTransform(p, t);
  }
  g.InputBy(1);
  g.Double(kMaxHeightKey, v.v[kHmax]);
  g.Double(kMinHeightKey, v.v[kHmin]);
  g.Angle(kSemiAngleKey, v.v[kSemiAng]);
  g.Angle(kMaxAngleKey, v.v[kAngmax]);
  g.Angle(kMinAngleKey, v.v[kAngmin]);
}

void CEsaradImporter::CreateCylinder(const CEsaradPrimitive& p, PrimitiveRecord& r,
                                     Transform3x4& t) {
  const Values v(p, t, {0, 1, kAngmax, kAngmin, kHmax, kHmin, kRadius, 28, 29, 30, 31}, nullptr);
  r.SetType(3);
  Geometry g(r);
  g.Counts(v, 2);
  if (!Scs(p)) {
    g.InputBy(0);
    g.Points(v, 3);
    g.Cut(v, 4, kGCut);
    return;
  }
  g.InputBy(1);
  g.Double(kMaxHeightKey, v.v[kHmax]);
  g.Double(kMinHeightKey, v.v[kHmin]);
  g.Angle(kMaxAngleKey, v.v[kAngmax]);
  g.Angle(kMinAngleKey, v.v[kAngmin]);
  g.Double(kRadiusKey, v.v[kRadius]);
}

void CEsaradImporter::CreateDisc(const CEsaradPrimitive& p, PrimitiveRecord& r, Transform3x4& t) {
  const Values v(p, t, {0, 1, kAngmax, kAngmin, kHeight, kRmax, kRmin, 28, 29, 30, 31, 32},
                 nullptr);
  r.SetType(4);
  Geometry g(r);
  g.Counts(v, 2);
  if (!Scs(p)) {
    g.InputBy(0);
    g.Points(v, 3);
    g.Cut(v, 4, kGCut);
    g.Cut(v, 5, kRCut);
    return;
  }
  g.InputBy(1);
  g.Double(kMaxRadiusKey, v.v[kRmax]);
  g.Double(kMinRadiusKey, v.v[kRmin]);
  g.Angle(kMaxAngleKey, v.v[kAngmax]);
  g.Angle(kMinAngleKey, v.v[kAngmin]);
  g.Double(kHeightKey, v.v[kHeight]);
}

void CEsaradImporter::CreateParaboloid(const CEsaradPrimitive& p, PrimitiveRecord& r,
                                       Transform3x4& t) {
  const Values v(p, t, {0, 1, kAngmax, kAngmin, kFlength, kHmax, kHmin, 28, 29, 30, 31, 32},
                 nullptr);
  r.SetType(5);
  Geometry g(r);
  g.Counts(v, 2);
  if (!Scs(p)) {
    g.InputBy(0);
    g.Points(v, 3);
    g.Cut(v, 4, kGCut);
    g.Cut(v, 5, kHCut);
    return;
  }
  g.InputBy(1);
  g.Double(kMaxHeightKey, v.v[kHmax]);
  g.Double(kMinHeightKey, v.v[kHmin]);
  g.Angle(kMaxAngleKey, v.v[kAngmax]);
  g.Angle(kMinAngleKey, v.v[kAngmin]);
  g.Double(kFocalLengthKey, v.v[kFlength]);
}

void CEsaradImporter::CreateQuad(const CEsaradPrimitive& p, PrimitiveRecord& r, Transform3x4& t) {
  const Values v(p, t, {0, 1, 28, 29, 30, 31}, "Unknown parameter in CreateQuad\n");
  r.SetType(6);
  Geometry g(r);
  g.Counts(v, 2);
  g.Points(v, 4);
}

void CEsaradImporter::CreateTrapezoid(const CEsaradPrimitive& p, PrimitiveRecord& r) {
  const Values v(p, Transform3x4(), {0, 1, kBetaMax, kBetaMin, kGammaMax, kGammaMin, kHeight},
                 "Unknown parameter in CreateTrapezoid\n");
  r.SetType(7);
  Geometry g(r);
  g.Counts(v, 2);
  g.Double(kMaxYKey, v.v[kBetaMax]);
  g.Double(kMinYKey, v.v[kBetaMin]);
  g.Angle(kMaxAngleKey, v.v[kGammaMax]);
  g.Angle(kMinAngleKey, v.v[kGammaMin]);
  g.Double(kHeightKey, v.v[kHeight]);
}

void CEsaradImporter::CreateRectangle(const CEsaradPrimitive& p, PrimitiveRecord& r,
                                      Transform3x4& t) {
  const Values v(p, t, {0, 1, kHeight, kXmax, kXmin, kYmax, kYmin, 28, 29, 31},
                 "Unknown parameter in CreateRectangle\n");
  r.SetType(8);
  Geometry g(r);
  g.Counts(v, 2);
  if (!Scs(p)) {
    g.InputBy(0);
    g.Point(1, v.point[0]);
    g.Point(2, v.point[1]);
    g.Point(3, v.point[3]);
    return;
  }
  g.InputBy(1);
  g.Double(kMaxXKey, v.v[kXmax]);
  g.Double(kMinXKey, v.v[kXmin]);
  g.Double(kMaxYKey, v.v[kYmax]);
  g.Double(kMinYKey, v.v[kYmin]);
  g.Double(kHeightKey, v.v[kHeight]);
}

void CEsaradImporter::CreateSphere(const CEsaradPrimitive& p, PrimitiveRecord& r, Transform3x4& t) {
  const Values v(p, t,
                 {0, 1, kLatMax, kLatMin, kLongMax, kLongMin, kRadius, 28, 29, 30, 31, 32, 33},
                 "Unknown parameter in CreateSphere\n");
  r.SetType(9);
  Geometry g(r);
  g.Counts(v, 2);
  if (!Scs(p)) {
    g.InputBy(0);
    g.Points(v, 3);
    g.Cut(v, 4, kGCut);
    g.Cut(v, 5, kHminCut);
    g.Cut(v, 6, kHmaxCut);
    return;
  }
  g.InputBy(1);
  g.Double(kRadiusKey, v.v[kRadius]);
  g.Angle(kMaxLatitudeKey, v.v[kLatMax]);
  g.Angle(kMinLatitudeKey, v.v[kLatMin]);
  g.Angle(kMaxLongitudeKey, v.v[kLongMax]);
  g.Angle(kMinLongitudeKey, v.v[kLongMin]);
}

void CEsaradImporter::CreateTriangle(const CEsaradPrimitive& p, PrimitiveRecord& r,
                                     Transform3x4& t) {
  Values v(p, t, {0, 1, kBeta, kGammaMax, kGammaMin, kHeight, 28, 29, 30},
           "Unknown parameter in CreateTriangle\n");
  r.SetType(10);
  Geometry g(r);
  g.Counts(v, 2);
  if (Scs(p)) {
    const double beta = v.v[kBeta];
    const double height = v.v[kHeight];
    v.point[0] = CPoint(0.0, 0.0, height);
    v.point[1] = CPoint(beta / std::tan(Brenn::DegToRad(v.v[kGammaMin])), beta, height);
    v.point[2] = CPoint(beta / std::tan(Brenn::DegToRad(v.v[kGammaMax])), beta, height);
    for (int i = 0; i < 3; ++i) t.Apply(v.point[i], 0.0, 0.0, 0.0);
  }
  g.Points(v, 3);
}

void CEsaradImporter::CreatePrism(const CEsaradPrimitive& p, PrimitiveRecord& r, Transform3x4& t) {
  const Values v(p, t, {0, 1, 2, 3, kBeta, kGammaMax, kGammaMin, kHmax, kHmin, 28, 29, 30, 31},
                 "Unknown parameter in CreatePrism\n");
  r.SetType(11);
  Geometry g(r);
  g.Counts(v, 4);
  if (!Scs(p)) {
    g.InputBy(0);
    g.Points(v, 4);
    return;
  }
  g.InputBy(1);
  g.Double(kYKey, v.v[kBeta]);
  g.Angle(kMinAngleKey, v.v[kGammaMin]);
  g.Angle(kMaxAngleKey, v.v[kGammaMax]);
  g.Double(kMinHeightKey, v.v[kHmin]);
  g.Double(kMaxHeightKey, v.v[kHmax]);
}

}  // namespace BrennVorn
