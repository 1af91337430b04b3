// The records of radiation-primitive collectors: the TSS parameters of each
// primitive from its dimensions or from its defining points, the mesh counts
// and the placement line.
#include <algorithm>
#include <cmath>
#include <vector>

#include "brenn_api/managers/elements/ElementIteratorColl.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/core/StringTable.h"
#include "foundation/geometry/GeometryMath.h"
#include "foundation/geometry/Vector.h"
#include "foundation/services/MessageList.h"
#include "radiation/writer/WriterText.h"
#include "tss/writer/TssExporter.h"

namespace BrennVorn {

namespace {

using Brenn::CVector;
using Brenn::Transform3x4;

constexpr int kInputBy = 2165;
constexpr int kFirstPoint = 2166;  // "Point 1" to "Point 20"
constexpr int kMaxX = 2189, kMinX = 2190, kHeight = 2191, kMaxHeight = 2192, kMinHeight = 2193,
              kMaxY = 2194, kMinY = 2195, kN1 = 2196, kN2 = 2197, kN3 = 2198, kN4 = 2199;
constexpr int kGCut = 2202, kHCut = 2203, kHmaxCut = 2204, kHminCut = 2205, kRCut = 2206;
constexpr int kSemiAngle = 2207, kMaxAngle = 2208, kMinAngle = 2209, kRadius = 2210,
              kMaxRadius = 2211, kMinRadius = 2212, kY = 2215, kMaxLatitude = 2216,
              kMinLatitude = 2217, kMaxLongitude = 2218, kMinLongitude = 2219, kFocalLength = 2223,
              kAlphaMax = 2225, kAlphaMin = 2226, kBetaMax = 2227, kBetaMin = 2228;

const char* Text(int id) { return stSF::Get(id).c_str(); }

// The attribute reads of one primitive collector.
struct PrimitiveReads {
  ElementIteratorColl& it;
  double D(int id) const { return PrimitiveDimension(it, Text(id), "TSS"); }
  double Deg(int id) const { return Brenn::RadToDeg(D(id)); }
  int I(int id) const { return it.GetI(Text(id)); }
  bool B(int id) const { return it.GetB(Text(id)); }
  CVector P(int number) const {
    std::vector<double> point;
    it.GetP(point, Text(kFirstPoint + number - 1));
    point.resize(3, 0.0);
    return CVector(point[0], point[1], point[2]);
  }
  bool ByPoints() const { return I(kInputBy) == 0; }
};

CVector Minus(const CVector& a, const CVector& b) {
  return CVector(a.X() - b.X(), a.Y() - b.Y(), a.Z() - b.Z());
}
CVector Plus(const CVector& a, const CVector& b) {
  return CVector(a.X() + b.X(), a.Y() + b.Y(), a.Z() + b.Z());
}
double Distance(const CVector& a, const CVector& b) { return Minus(b, a).Length(); }
double AngleDeg(const CVector& u, const CVector& v) { return Brenn::RadToDeg(u.Angle(v)); }
CVector Unit(CVector v) {
  const double length = v.Length();
  return length > 0 ? CVector(v.X() / length, v.Y() / length, v.Z() / length) : v;
}
CVector Cross(const CVector& a, const CVector& b) {
  return CVector(a.Y() * b.Z() - a.Z() * b.Y(), a.Z() * b.X() - a.X() * b.Z(),
                 a.X() * b.Y() - a.Y() * b.X());
}

// The frame of the box and the rectangle: rotation F*R0 with F from the
// edges P1P2 and P1P3, origin P1.
void EdgeFrame(Transform3x4& placement, const CVector& p1, const CVector& p2, const CVector& p3) {
  CVector x = Minus(p2, p1);
  CVector v = Minus(p3, p1);
  const Transform3x4 frame = Transform3x4::FromAxes(x, v);
  placement = frame.MultiplyRotation(placement);
  placement.SetTranslation(p1.X(), p1.Y(), p1.Z());
}

// The edges of a box and its frame: by points, the edges from Point 1 to
// Points 2, 3 and 4 with Point 1 as origin; by dimensions, the extents with
// the corner (Min X, Min Y, 0) of the box's coordinate system as origin.
template <class Reads>
void BoxFrame(const Reads& a, Transform3x4& placement, double& dx, double& dy, double& dz) {
  if (a.ByPoints()) {
    const CVector p1 = a.P(1), p2 = a.P(2), p3 = a.P(3), p4 = a.P(4);
    dx = Distance(p1, p2);
    dy = Distance(p1, p3);
    dz = Distance(p1, p4);
    EdgeFrame(placement, p1, p2, p3);
  } else {
    dx = a.D(kMaxX) - a.D(kMinX);
    dy = a.D(kMaxY) - a.D(kMinY);
    dz = a.D(kHeight);
    // The corner (Min X, Min Y) lies in the box's own coordinate system.
    const CVector corner = placement.RotateVector(CVector(a.D(kMinX), a.D(kMinY), 0));
    placement.Translate(corner.X(), corner.Y(), corner.Z());
  }
}

// The frame of the bodies of revolution: origin o, axis u, radial v.
void AxisFrame(Transform3x4& placement, const CVector& o, const CVector& u, const CVector& v) {
  placement.Translate(o.X(), o.Y(), o.Z());
  const CVector z = Unit(u);
  const CVector x = Unit(v);
  const CVector y = Unit(Cross(z, x));
  placement.SetColumn(0, x.X(), x.Y(), x.Z());
  placement.SetColumn(1, y.X(), y.Y(), y.Z());
  placement.SetColumn(2, z.X(), z.Y(), z.Z());
}

// Moves the placement by d along its own z axis.
void AlongAxis(Transform3x4& placement, double d) {
  const CVector step = placement.RotateVector(CVector(0, 0, d));
  placement.Translate(step.X(), step.Y(), step.Z());
}

void Params(TextSink& out, std::initializer_list<double> values) {
  out << "param=";
  bool first = true;
  for (double v : values) {
    out << (first ? "\"" : ", \"") << v << "\"";
    first = false;
  }
  out << "\n";
}

// The mesh-count lines; tight: no blank after the equals sign.
void Counts(TextSink& out, int beta, int gamma, bool tight) {
  out << (tight ? "nbeta=\"" : "nbeta= \"") << beta << "\"\n"
      << (tight ? "ngamma=\"" : "ngamma= \"") << gamma << "\"\n";
}

void PointLine(TextSink& out, int k, const CVector& p) {
  out << "p" << k << "=\"" << p.X() << "\", \"" << p.Y() << "\", \"" << p.Z() << "\"\n";
}

}  // namespace

bool tssExporter::WritePrimitive(TextSink& out, FeModel& fe, ElementIteratorColl& it, int typeId,
                                 const std::string& name, Transform3x4 placement) {
  const PrimitiveReads a{it};
  NameShapeWithoutArea(it, "TSS");
  auto header = [&](const char* keyword) { out << "\n" << keyword << " " << name << "\n"; };
  switch (typeId) {
    case 2147: {  // rectangle
      double height = 0, xmin = 0, xmax = 0, ymin = 0, ymax = 0;
      if (a.ByPoints()) {
        const CVector p1 = a.P(1), p2 = a.P(2), p3 = a.P(3);
        xmax = Distance(p1, p2);
        ymax = Distance(p1, p3);
        EdgeFrame(placement, p1, p2, p3);
        // TSS's rectangle has right angles: a model's rectangle whose sides
        // are not square is written squared, and said.
        const double angle = AngleDeg(Minus(p2, p1), Minus(p3, p1));
        if (xmax > 0 && ymax > 0 && std::fabs(angle - 90.0) > 1e-6)
          Brenn::LogWarning(FormatHostMessage(
              "Warning: primitive %s: its sides are at %.10g degrees, not at right angles; TSS's "
              "rectangle has right angles, so it is written with its second side, of the same "
              "length, square to its first\n",
              name.c_str(), angle));
      } else {
        height = a.D(kHeight);
        xmin = a.D(kMinX);
        xmax = a.D(kMaxX);
        ymin = a.D(kMinY);
        ymax = a.D(kMaxY);
      }
      header("rectangle");
      Params(out, {height, xmin, xmax, ymin, ymax});
      Counts(out, a.I(kN1), a.I(kN2), true);
      WriteTransform(out, placement);
      break;
    }
    case 2148: {  // box
      double dx = 0, dy = 0, dz = 0;
      BoxFrame(a, placement, dx, dy, dz);
      header("box");
      out << "param=\"6\", \"" << dx << "\", \"" << dy << "\", \"" << dz << "\"\n";
      // A box meshed in more than one division carries its counts along x,
      // y and z, as the reader takes them, so that it comes back a box of
      // the same mesh.
      const int n1 = a.I(kN1), n2 = a.I(kN2), n3 = a.I(kN3);
      if (n1 > 1 || n2 > 1 || n3 > 1) {
        Counts(out, n1, n2, false);
        out << "ntheta= \"" << n3 << "\"\n";
      }
      WriteTransform(out, placement);
      break;
    }
    case 2149: {  // cone
      double hmin = 0, hmax = 0, s = 0, gmin = 0, gmax = 360;
      if (a.ByPoints()) {
        const CVector p1 = a.P(1), p2 = a.P(2), p3 = a.P(3);
        hmax = Distance(p1, p2);
        s = AngleDeg(Minus(p2, p1), Minus(p3, p1));
        if (a.B(kGCut)) gmax = SweepDegrees(Minus(p3, p2), Minus(a.P(4), p2), Minus(p2, p1));
        if (a.B(kHCut)) hmin = Distance(p1, a.P(5));
        AxisFrame(placement, p1, Minus(p2, p1), Minus(p3, p2));
      } else {
        hmax = a.D(kMaxHeight);
        hmin = a.D(kMinHeight);
        s = a.Deg(kSemiAngle);
        gmax = a.Deg(kMaxAngle);
        gmin = a.Deg(kMinAngle);
      }
      // The record's origin is where its smaller circle lies: the apex moved
      // by hmin along the axis.
      AlongAxis(placement, hmin);
      const double t = std::tan(Brenn::DegToRad(s));
      header("cone");
      Params(out, {t * hmin, t * hmax, hmax - hmin, gmin, gmax});
      Counts(out, a.I(kN2), a.I(kN1), true);
      WriteTransform(out, placement);
      break;
    }
    case 2150: {  // cylinder
      double radius = 0, hmin = 0, hmax = 0, gmin = 0, gmax = 360;
      if (a.ByPoints()) {
        const CVector p1 = a.P(1), p2 = a.P(2), p3 = a.P(3);
        hmax = Distance(p1, p2);
        radius = Distance(p1, p3);
        if (a.B(kGCut)) gmax = SweepDegrees(Minus(p3, p1), Minus(a.P(4), p1), Minus(p2, p1));
        AxisFrame(placement, p1, Minus(p2, p1), Minus(p3, p1));
      } else {
        radius = a.D(kRadius);
        hmin = a.D(kMinHeight);
        hmax = a.D(kMaxHeight);
        gmin = a.Deg(kMinAngle);
        gmax = a.Deg(kMaxAngle);
      }
      header("cylinder");
      Params(out, {radius, hmin, hmax, gmin, gmax});
      Counts(out, a.I(kN2), a.I(kN1), true);
      WriteTransform(out, placement);
      break;
    }
    case 2151:  // prism
      WritePrismAssembly(out, fe, it, name, placement);
      return true;
    case 2152: {  // sphere
      double radius = 0, latMin = -90, latMax = 90, gmin = 0, gmax = 360;
      if (a.ByPoints()) {
        const CVector p1 = a.P(1), p2 = a.P(2), p3 = a.P(3);
        radius = Distance(p1, p3);
        const CVector axis = Minus(p2, p1);
        if (a.B(kHminCut)) latMin = 90 - AngleDeg(axis, Minus(a.P(5), p1));
        if (a.B(kHmaxCut)) latMax = 90 - AngleDeg(axis, Minus(a.P(6), p1));
        if (a.B(kGCut)) gmax = SweepDegrees(Minus(p3, p1), Minus(a.P(4), p1), axis);
        AxisFrame(placement, p1, axis, Minus(p3, p1));
      } else {
        radius = a.D(kRadius);
        latMin = a.Deg(kMinLatitude);
        latMax = a.Deg(kMaxLatitude);
        gmin = a.Deg(kMinLongitude);
        gmax = a.Deg(kMaxLongitude);
      }
      header("sphere");
      Params(out, {radius, radius * std::sin(Brenn::DegToRad(latMin)),
                   radius * std::sin(Brenn::DegToRad(latMax)), gmin, gmax});
      Counts(out, a.I(kN2), a.I(kN1), false);
      WriteTransform(out, placement);
      break;
    }
    case 2154: {  // disc
      double rmin = 0, rmax = 0, height = 0, gmin = 0, gmax = 360;
      if (a.ByPoints()) {
        const CVector p1 = a.P(1), p2 = a.P(2), p3 = a.P(3);
        rmax = Distance(p1, p3);
        if (a.B(kRCut)) rmin = Distance(p1, a.P(5));
        if (a.B(kGCut)) gmax = SweepDegrees(Minus(p3, p1), Minus(a.P(4), p1), Minus(p2, p1));
        AxisFrame(placement, p1, Minus(p2, p1), Minus(p3, p1));
      } else {
        rmin = a.D(kMinRadius);
        rmax = a.D(kMaxRadius);
        height = a.D(kHeight);
        gmin = a.Deg(kMinAngle);
        gmax = a.Deg(kMaxAngle);
      }
      header("disc");
      Params(out, {rmin, rmax, height, gmin, gmax});
      Counts(out, a.I(kN2), a.I(kN1), false);
      WriteTransform(out, placement);
      break;
    }
    case 2155:    // quadrilateral
    case 2157: {  // triangle
      const bool quad = typeId == 2155;
      header(quad ? "quadrilateral" : "triangle");
      for (int k = 1; k <= (quad ? 4 : 3); ++k) PointLine(out, k, a.P(k));
      if (quad)
        Counts(out, a.I(kN1), a.I(kN2), false);
      else
        Counts(out, a.I(kN2), a.I(kN1), false);
      break;
    }
    case 2156: {  // paraboloid
      double hmin = 0, hmax = 0, f = 0, gmin = 0, gmax = 360;
      if (a.ByPoints()) {
        const CVector p1 = a.P(1), p2 = a.P(2), p3 = a.P(3);
        hmax = Distance(p1, p2);
        const double r = Distance(p2, p3);
        f = r * r / (4 * hmax);
        if (a.B(kHCut)) hmin = Distance(p1, a.P(5));
        if (a.B(kGCut)) gmax = SweepDegrees(Minus(p3, p2), Minus(a.P(4), p2), Minus(p2, p1));
        AxisFrame(placement, p1, Minus(p2, p1), Minus(p3, p2));
      } else {
        hmax = a.D(kMaxHeight);
        hmin = a.D(kMinHeight);
        f = a.D(kFocalLength);
        gmin = a.Deg(kMinAngle);
        gmax = a.Deg(kMaxAngle);
      }
      header("paraboloid");
      Params(out, {std::sqrt(4 * f * hmin), std::sqrt(4 * f * hmax), hmin, hmax, gmin, gmax});
      Counts(out, a.I(kN2), a.I(kN1), false);
      WriteTransform(out, placement);
      break;
    }
    case 2158: {                                // polygon
      const int count = PolygonPointCount(it);  // at least 3: the caller passes no other
      header("polygon");
      out << "n= " << count << "\n";
      for (int k = 1; k <= count; ++k) PointLine(out, k, a.P(k));
      break;
    }
    case 2159: {  // torus
      header("torus");
      Params(out, {a.D(kMaxRadius), a.D(kMinRadius), a.Deg(kBetaMin), a.Deg(kBetaMax),
                   a.Deg(kAlphaMin), a.Deg(kAlphaMax)});
      Counts(out, a.I(kN2), a.I(kN1), false);
      WriteTransform(out, placement);
      break;
    }
    case 2161: {  // trapezoid
      const double height = a.D(kHeight);
      if (height != 0) AlongAxis(placement, height);
      header("trapezoid");
      Params(out, {a.D(kMinY), a.D(kMaxY), a.Deg(kMinAngle), a.Deg(kMaxAngle)});
      Counts(out, a.I(kN1), a.I(kN2), false);
      WriteTransform(out, placement);
      break;
    }
    default:  // ellipsoid, hyperboloid and the solids have no record
      return false;
  }
  WriteAttributeLines(out, fe, it);
  return true;
}

void tssExporter::WriteFace(TextSink& out, FeModel& fe, ElementIteratorColl& it,
                            const std::string& name, const std::vector<CVector>& corners, int beta,
                            int gamma) {
  out << "\n" << (corners.size() == 4 ? "quadrilateral " : "triangle ") << name << "\n";
  for (std::size_t k = 0; k < corners.size(); ++k)
    PointLine(out, static_cast<int>(k) + 1, corners[k]);
  Counts(out, beta, gamma, false);
  WriteAttributeLines(out, fe, it);
}

// A prism is the assembly of its closed surface, named after the prism: the
// three sides, quadrilaterals from the base edges up the height, and the
// base and top triangles.
void tssExporter::WritePrismAssembly(TextSink& out, FeModel& fe, ElementIteratorColl& it,
                                     const std::string& name, const Transform3x4& placement) {
  const PrimitiveReads a{it};
  CVector e, d, c, b;
  if (a.ByPoints()) {
    e = a.P(1);
    d = a.P(2);
    c = a.P(3);
    b = a.P(4);
  } else {
    const double minH = a.D(kMinHeight), y = a.D(kY);
    const double minAngle = a.D(kMinAngle), maxAngle = a.D(kMaxAngle);
    e = CVector(0, 0, minH);
    d = PrismBaseCorner(y, minAngle, minH);
    c = PrismBaseCorner(y, maxAngle, minH);
    b = CVector(0, 0, a.D(kMaxHeight));
  }
  const CVector h = Minus(b, e);
  const CVector eh = Plus(e, h), dh = Plus(d, h), ch = Plus(c, h);
  const int n4 = a.I(kN4);
  // TSS has no prism: what is written, and what comes back, is five faces.
  Brenn::LogWarning(FormatHostMessage(
      "Warning: primitive %s: TSS has no prism; it is written as the assembly %s of five faces "
      "(three quadrilaterals %s.1 to %s.3 and two triangles %s.4, %s.5), which an import "
      "brings back as five primitives\n",
      it.CollectorName().c_str(), name.c_str(), name.c_str(), name.c_str(), name.c_str(),
      name.c_str()));
  out << "\nassembly " << name << "\n";
  WriteTransform(out, placement);
  WriteFace(out, fe, it, name + ".1", {e, d, dh, eh}, a.I(kN1), n4);
  WriteFace(out, fe, it, name + ".2", {d, c, ch, dh}, a.I(kN2), n4);
  WriteFace(out, fe, it, name + ".3", {c, e, eh, ch}, a.I(kN3), n4);
  WriteFace(out, fe, it, name + ".4", {e, c, d}, 1, 1);
  WriteFace(out, fe, it, name + ".5", {eh, dh, ch}, 1, 1);
  out << "end\n";
}

}  // namespace BrennVorn
