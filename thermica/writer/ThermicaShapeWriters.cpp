// The shape blocks of the Thermica writer: the "$TSHAPE" section of each
// primitive kind, from the primitive's points (model coordinates) or from its
// dimensions (in its coordinate system, placed by "$AXIS"), and the objects
// of the thin-shell and beam element collectors.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <utility>
#include <vector>

#include "brenn_api/managers/elements/ElementIteratorColl.h"
#include "brenn_api/managers/nodes/NodeManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/geometry/GeometryMath.h"
#include "foundation/geometry/Point.h"
#include "foundation/geometry/Vector.h"
#include "foundation/services/MessageList.h"
#include "radiation/writer/WriterText.h"
#include "thermica/writer/ThermicaAttributes.h"
#include "thermica/writer/ThermicaExporter.h"

namespace BrennVorn {

using Brenn::CPoint;
using Brenn::CVector;
using Brenn::Transform3x4;
using namespace thermica_names;

namespace {

// Element objects are handed to the stream in pieces of about this size.
constexpr std::size_t kFlushSize = 1 << 16;

CPoint PointOf(const ElementIteratorColl& element, int number) {
  std::vector<double> xyz;
  element.GetP(xyz, Name(kPoint1 + number - 1));
  return CPoint(xyz[0], xyz[1], xyz[2]);
}

double Dim(const ElementIteratorColl& element, int id) {
  return PrimitiveDimension(element, Name(id), "Thermica");
}
bool Cut(const ElementIteratorColl& element, int id) { return element.GetB(Name(id)); }
bool ByPoints(const ElementIteratorColl& element) { return element.GetI(Name(kInputBy)) == 0; }

double Distance(const CPoint& a, const CPoint& b) { return CVector(a, b).Length(); }
// The sweep in degrees from b to c about the axis through centre from
// Point 1 towards Point 2 of the primitive, turning as the reader turns its
// end point: 0 to 360, so that a sweep of more than half a turn keeps its side.
// A primitive without an axis turns the short way.
double Degrees(const ElementIteratorColl& element, const CPoint& centre, const CPoint& b,
               const CPoint& c) {
  const CVector u(centre, b);
  const CVector v(centre, c);
  CVector axis(PointOf(element, 1), PointOf(element, 2));
  if (axis.Length() == 0) u.Cross(v, axis);
  return SweepDegrees(u, v, axis);
}

// The frame of a shape of revolution given by points: origin at origin, z
// along the axis and x towards the part of toward across the axis (any
// direction across it when toward lies on the axis). The reader cuts a
// sphere's latitudes about the frame's z and starts a sweep from P3 as the
// frame sees it, so a shape written in its own frame comes back whatever
// way its axis points.
Transform3x4 RevolutionFrame(const CPoint& origin, CVector axis, const CVector& toward) {
  axis.Normalize();
  const double along = toward.Dot(axis);
  CVector across(toward.X() - along * axis.X(), toward.Y() - along * axis.Y(),
                 toward.Z() - along * axis.Z());
  if (across.Length() <= 1e-12 * std::max(1.0, toward.Length())) {
    // Across the axis: its cross product with the world axis it leans on least.
    const CVector least = std::fabs(axis.X()) <= std::fabs(axis.Y()) &&
                                  std::fabs(axis.X()) <= std::fabs(axis.Z())
                              ? CVector(1, 0, 0)
                              : (std::fabs(axis.Y()) <= std::fabs(axis.Z()) ? CVector(0, 1, 0)
                                                                            : CVector(0, 0, 1));
    axis.Cross(least, across);
  }
  across = CVector(across.X() / across.Length(), across.Y() / across.Length(),
                   across.Z() / across.Length());
  CVector y;
  axis.Cross(across, y);
  Transform3x4 frame;
  frame.SetColumn(0, across.X(), across.Y(), across.Z());
  frame.SetColumn(1, y.X(), y.Y(), y.Z());
  frame.SetColumn(2, axis.X(), axis.Y(), axis.Z());
  frame.SetTranslation(origin.X(), origin.Y(), origin.Z());
  return frame;
}

// One shape block: the section and shape name lines, then the shape's lines.
class Shape {
 public:
  Shape(const char* shapeName, int id) { text_ << "   $TSHAPE\n" << shapeName << id << "\n"; }

  Shape& Point(int number, const CPoint& p) {
    static const char* const kPrefixes[] = {"         P1= (", "         P2= (", "         P3= (",
                                            "         P4= ("};
    text_.Point(kPrefixes[number - 1], p.X(), p.Y(), p.Z());
    return *this;
  }
  Shape& Scalar(const char* keyword, double value) {
    text_ << "         " << keyword << "= " << value << "\n";
    return *this;
  }
  // P3, ANGLE1 and ANGLE2 of a partial sweep.
  Shape& Arc(bool on, const CPoint& p3, double angle1, double angle2) {
    if (on) Point(3, p3).Scalar("ANGLE1", angle1).Scalar("ANGLE2", angle2);
    return *this;
  }
  // Writes the block, its mesh lines and its placement.
  void End(std::ostream& out, const ElementIteratorColl& element, bool swap,
           const Transform3x4& transform) {
    text_.FlushTo(out);
    CThermicaExporter::WriteMesh(out, element, swap);
    CThermicaExporter::WriteAxis(out, transform);
  }

 private:
  ThermicaText text_;
};

// A sweep given by dimensions is partial unless it runs from exactly 0 to 360.
bool IsArc(double angle1, double angle2) { return angle1 != 0.0 || angle2 != 360.0; }

}  // namespace

void CThermicaExporter::NodeCoordinates(NodeManager& nodes, int nodeId, double xyz[3]) const {
  NodeIterator node = nodes.Get(nodeId);
  node.Coords(xyz);
  // Coordinates the manager holds were converted when it was loaded; the others
  // are converted as they are asked for, into metres.
  if (nodes.Group(node.GroupIndex()).HoldsCoords()) {
    for (int i = 0; i < 3; ++i) xyz[i] *= loadedLengthFactor_;
  }
}

void CThermicaExporter::WriteRectangle(std::ostream& out, const ElementIteratorColl& element,
                                       const Transform3x4& transform) {
  Shape shape("      RECTANGLE/RE", objectId_);
  if (ByPoints(element)) {
    shape.Point(1, PointOf(element, 1)).Point(2, PointOf(element, 2)).Point(3, PointOf(element, 3));
  } else {
    const double minX = Dim(element, kMinX);
    const double maxX = Dim(element, kMaxX);
    const double minY = Dim(element, kMinY);
    const double maxY = Dim(element, kMaxY);
    const double height = Dim(element, kHeight);
    shape.Point(1, CPoint(minX, minY, height))
        .Point(2, CPoint(maxX, minY, height))
        .Point(3, CPoint(minX, maxY, height));
  }
  shape.End(out, element, false, transform);
}

void CThermicaExporter::WriteBox(std::ostream& out, const ElementIteratorColl& element,
                                 Transform3x4 transform) {
  double dx = 0;
  double dy = 0;
  double dz = 0;
  if (ByPoints(element)) {
    const CPoint p1 = PointOf(element, 1);
    const CPoint p2 = PointOf(element, 2);
    const CPoint p3 = PointOf(element, 3);
    const CPoint p4 = PointOf(element, 4);
    dx = Distance(p1, p2);
    dy = Distance(p1, p3);
    dz = Distance(p1, p4);
    // The box's own frame: its edges from Point 1 as axes.
    CVector x(p1, p2);
    CVector v(p1, p3);
    x.Normalize();
    v.Normalize();
    Transform3x4 frame = Transform3x4::FromAxes(x, v).MultiplyRotation(transform);
    frame.SetTranslation(p1.X(), p1.Y(), p1.Z());
    transform = frame;
  } else {
    dx = Dim(element, kMaxX) - Dim(element, kMinX);
    dy = Dim(element, kMaxY) - Dim(element, kMinY);
    dz = Dim(element, kHeight);
    // The primitive's object takes the coordinate system; the box itself is a
    // sub-object moved to its corner.
    WriteAxis(out, transform);
    ThermicaText sub;
    sub << "  <" << objectId_ << ",1> " << objectName_ << "\n";
    sub.FlushTo(out);
    transform.SetIdentity();
    transform.SetTranslation(Dim(element, kMinX), Dim(element, kMinY), 0.0);
  }
  Shape("      BOX6/BO", objectId_)
      .Scalar("DX", dx)
      .Scalar("DY", dy)
      .Scalar("DZ", dz)
      .End(out, element, false, transform);
}

void CThermicaExporter::WriteCone(std::ostream& out, const ElementIteratorColl& element,
                                  const Transform3x4& transform) {
  CPoint p1, p2, p3;
  double diam1 = 0, diam2 = 0, angle1 = 0, angle2 = 360;
  bool arc = false;
  if (ByPoints(element)) {
    // The host's cone: Point 1 the apex, Point 2 the base centre, Point 3 on
    // the base circle.
    p1 = PointOf(element, 2);
    p2 = PointOf(element, 1);
    p3 = PointOf(element, 3);
    diam1 = 2 * Distance(p1, p3);
    if (Cut(element, kGCut)) {
      angle2 = Degrees(element, p1, p3, PointOf(element, 4));
      arc = true;
    }
    if (Cut(element, kHCut)) {
      const CPoint p5 = PointOf(element, 5);
      diam2 = 2 * Distance(p2, p5) * Distance(p1, p3) / Distance(p1, p2);
      p2 = p5;
    }
  } else {
    const double maxHeight = Dim(element, kMaxHeight);
    const double minHeight = Dim(element, kMinHeight);
    p1 = CPoint(0, 0, maxHeight);
    p2 = CPoint(0, 0, minHeight);
    diam1 = 2 * std::tan(Dim(element, kSemiAngle)) * maxHeight;
    diam2 = diam1 * minHeight / maxHeight;
    angle1 = Brenn::RadToDeg(Dim(element, kMinAngle));
    angle2 = Brenn::RadToDeg(Dim(element, kMaxAngle));
    arc = IsArc(angle1, angle2);
    p3 = CPoint(10, 0, maxHeight);
  }
  Shape("      CONE/CO", objectId_)
      .Point(1, p1)
      .Point(2, p2)
      .Scalar("DIAM1", diam1)
      .Scalar("DIAM2", diam2)
      .Arc(arc, p3, angle1, angle2)
      .End(out, element, true, transform);
}

void CThermicaExporter::WriteCylinder(std::ostream& out, const ElementIteratorColl& element,
                                      const Transform3x4& transform) {
  CPoint p1, p2, p3;
  double diam = 0, angle1 = 0, angle2 = 360;
  bool arc = false;
  if (ByPoints(element)) {
    p1 = PointOf(element, 1);
    p2 = PointOf(element, 2);
    p3 = PointOf(element, 3);
    diam = 2 * Distance(p1, p3);
    if (Cut(element, kGCut)) {
      angle2 = Degrees(element, p1, p3, PointOf(element, 4));
      arc = true;
    }
  } else {
    const double minHeight = Dim(element, kMinHeight);
    p1 = CPoint(0, 0, minHeight);
    p2 = CPoint(0, 0, Dim(element, kMaxHeight));
    diam = 2 * Dim(element, kRadius);
    angle1 = Brenn::RadToDeg(Dim(element, kMinAngle));
    angle2 = Brenn::RadToDeg(Dim(element, kMaxAngle));
    arc = IsArc(angle1, angle2);
    p3 = CPoint(10, 0, minHeight);
  }
  Shape("      CYLINDER/CY", objectId_)
      .Point(1, p1)
      .Point(2, p2)
      .Scalar("DIAM", diam)
      .Arc(arc, p3, angle1, angle2)
      .End(out, element, true, transform);
}

void CThermicaExporter::WritePrism(std::ostream& out, const ElementIteratorColl& element,
                                   const Transform3x4& transform) {
  CPoint corners[3];
  double dz = 0;
  // The file's prism rises by DZ along the normal its base's corners wind
  // about, and DZ has no sign: the base is written in the order whose normal
  // points towards the prism's top.
  CVector rise(0, 0, 1);
  if (ByPoints(element)) {
    for (int k = 0; k < 3; ++k) corners[k] = PointOf(element, k + 1);
    dz = Distance(corners[0], PointOf(element, 4));
    rise = CVector(corners[0], PointOf(element, 4));
  } else {
    const double y = Dim(element, kY);
    const double minHeight = Dim(element, kMinHeight);
    corners[0] = CPoint(0, 0, minHeight);
    for (int k = 1; k < 3; ++k) {
      const Brenn::CVector corner =
          PrismBaseCorner(y, Dim(element, k == 1 ? kMinAngle : kMaxAngle), minHeight);
      corners[k] = CPoint(corner.X(), corner.Y(), corner.Z());
    }
    dz = Dim(element, kMaxHeight) - minHeight;
    if (dz < 0) rise = CVector(0, 0, -1);
    dz = std::fabs(dz);
  }
  CVector normal;
  CVector(corners[0], corners[1]).Cross(CVector(corners[0], corners[2]), normal);
  if (normal.Dot(rise) < 0) std::swap(corners[1], corners[2]);
  ThermicaText text;
  text << "   $TSHAPE\n"
       << "      FACET/F" << objectId_ << "\n";
  for (const CPoint& p : corners) text.Point("         (", p.X(), p.Y(), p.Z());
  // The prism carries a shape name and its mesh and sides as every other
  // shape does, so that they come back.
  text << "      PRISM/PR" << objectId_ << " BASE= F" << objectId_ << " DZ= " << dz << "\n";
  text.FlushTo(out);
  WriteMesh(out, element, false);
  WriteAxis(out, transform);
}

void CThermicaExporter::WriteSphere(std::ostream& out, const ElementIteratorColl& element,
                                    const Transform3x4& transform) {
  CPoint p1, p2, p3;
  double radius = 0, h1 = 0, h2 = 0, angle1 = 0, angle2 = 360;
  bool arc = false;
  Transform3x4 placement = transform;
  if (ByPoints(element)) {
    // Point 1 the centre, Point 2 towards the pole, Point 3 on the sphere.
    const CPoint centre = PointOf(element, 1);
    const CPoint start = PointOf(element, 3);
    const CVector pole(centre, PointOf(element, 2));
    radius = Distance(centre, start);
    h1 = -radius;
    h2 = radius;
    if (Cut(element, kGCut)) {
      angle2 = Degrees(element, centre, start, PointOf(element, 4));
      arc = true;
    }
    if (Cut(element, kHminCut))
      h1 = radius * std::cos(pole.Angle(CVector(centre, PointOf(element, 5))));
    if (Cut(element, kHmaxCut))
      h2 = radius * std::cos(pole.Angle(CVector(centre, PointOf(element, 6))));
    // Written in the sphere's own frame: pole on z, the sweep's start on x.
    placement = RevolutionFrame(centre, pole, CVector(centre, start));
    p1 = CPoint(0, 0, 0);
    p2 = CPoint(0, 0, radius);
    p3 = CPoint(radius, 0, 0);
  } else {
    radius = Dim(element, kRadius);
    p1 = CPoint(0, 0, 0);
    p2 = CPoint(0, 0, radius);
    h1 = radius * std::sin(Dim(element, kMinLatitude));
    h2 = radius * std::sin(Dim(element, kMaxLatitude));
    angle1 = Brenn::RadToDeg(Dim(element, kMinLongitude));
    angle2 = Brenn::RadToDeg(Dim(element, kMaxLongitude));
    arc = IsArc(angle1, angle2);
    p3 = CPoint(10, 0, 0);
  }
  Shape("      SPHERE/SP", objectId_)
      .Point(1, p1)
      .Point(2, p2)
      .Scalar("DIAM", 2 * radius)
      .Scalar("H1", h1)
      .Scalar("H2", h2)
      .Arc(arc, p3, angle1, angle2)
      .End(out, element, true, placement);
}

void CThermicaExporter::WriteDisc(std::ostream& out, const ElementIteratorColl& element,
                                  const Transform3x4& transform) {
  CPoint p1, p2, p3;
  double diam1 = 0, diam2 = 0, angle1 = 0, angle2 = 360;
  bool arc = false;
  if (ByPoints(element)) {
    // Point 1 the centre, Point 2 on the normal, Point 3 on the outer circle.
    p1 = PointOf(element, 1);
    p2 = PointOf(element, 2);
    p3 = PointOf(element, 3);
    diam1 = 2 * Distance(p1, p3);
    if (Cut(element, kGCut)) {
      angle2 = Degrees(element, p1, p3, PointOf(element, 4));
      arc = true;
    }
    if (Cut(element, kRCut)) diam2 = 2 * Distance(p1, PointOf(element, 5));
  } else {
    const double height = Dim(element, kHeight);
    p1 = CPoint(0, 0, height);
    // The normal point lies above the disc's plane whatever its height, so
    // that the normal keeps pointing along +z.
    p2 = CPoint(0, 0, height + 10);
    diam1 = 2 * Dim(element, kMaxRadius);
    diam2 = 2 * Dim(element, kMinRadius);
    angle1 = Brenn::RadToDeg(Dim(element, kMinAngle));
    angle2 = Brenn::RadToDeg(Dim(element, kMaxAngle));
    arc = IsArc(angle1, angle2);
    p3 = CPoint(10, 0, height);
  }
  Shape("      DISC/DI", objectId_)
      .Point(1, p1)
      .Point(2, p2)
      .Scalar("DIAM1", diam1)
      .Scalar("DIAM2", diam2)
      .Arc(arc, p3, angle1, angle2)
      .End(out, element, true, transform);
}

void CThermicaExporter::WriteQuadrilateral(std::ostream& out, const ElementIteratorColl& element,
                                           const Transform3x4& transform) {
  Shape shape("      QUADRANGLE/QU", objectId_);
  for (int k = 1; k <= 4; ++k) shape.Point(k, PointOf(element, k));
  shape.End(out, element, false, transform);
}

void CThermicaExporter::WriteParaboloid(std::ostream& out, const ElementIteratorColl& element,
                                        const Transform3x4& transform) {
  CPoint p1, p2, p3;
  double diam = 0, h1 = 0, h2 = 0, angle1 = 0, angle2 = 360;
  bool arc = false;
  Transform3x4 placement = transform;
  if (ByPoints(element)) {
    // Point 1 the vertex, Point 2 the centre of the aperture, Point 3 on its rim.
    const CPoint vertex = PointOf(element, 1);
    const CPoint centre = PointOf(element, 2);
    const CPoint rim = PointOf(element, 3);
    diam = 2 * Distance(centre, rim);
    h2 = Distance(vertex, centre);
    if (Cut(element, kGCut)) {
      angle2 = Degrees(element, centre, rim, PointOf(element, 4));
      arc = true;
    }
    if (Cut(element, kHCut)) h1 = Distance(vertex, PointOf(element, 5));
    // Written in the paraboloid's own frame: vertex at the origin, axis on z,
    // the sweep's start on x, so that P3 lies in the vertex's plane.
    placement = RevolutionFrame(vertex, CVector(vertex, centre), CVector(centre, rim));
    p1 = CPoint(0, 0, 0);
    p2 = CPoint(0, 0, h2);
    p3 = CPoint(diam / 2, 0, 0);
  } else {
    const double maxHeight = Dim(element, kMaxHeight);
    p1 = CPoint(0, 0, 0);
    p2 = CPoint(0, 0, maxHeight);
    diam = 2 * std::sqrt(4 * Dim(element, kFocalLength) * maxHeight);
    h1 = Dim(element, kMinHeight);
    h2 = maxHeight;
    angle1 = Brenn::RadToDeg(Dim(element, kMinAngle));
    angle2 = Brenn::RadToDeg(Dim(element, kMaxAngle));
    arc = IsArc(angle1, angle2);
    p3 = CPoint(10, 0, 0);
  }
  Shape("      PARAB/PA", objectId_)
      .Point(1, p1)
      .Point(2, p2)
      .Scalar("DIAM", diam)
      .Scalar("H1", h1)
      .Scalar("H2", h2)
      .Arc(arc, p3, angle1, angle2)
      .End(out, element, true, placement);
}

void CThermicaExporter::WriteTriangle(std::ostream& out, const ElementIteratorColl& element,
                                      const Transform3x4& transform) {
  Shape shape("      TRIANGLE/TR", objectId_);
  for (int k = 1; k <= 3; ++k) shape.Point(k, PointOf(element, k));
  shape.End(out, element, false, transform);
}

void CThermicaExporter::WritePolygon(std::ostream& out, const ElementIteratorColl& element,
                                     const Transform3x4& transform) {
  const int points = PolygonPointCount(element);
  if (points == 0) {
    ++notWritten_;
    // The object keeps its optical values, as a shape that cannot be written.
    if (model_ != nullptr) WriteThermal(out, *model_, element);
    return;
  }
  // Thermica has no polygon: what is written, and what comes back, is a fan
  // of triangles.
  Brenn::LogWarning(::FormatHostMessage(
      "Warning: primitive %s: Thermica has no polygon; it is written as %d TRIANGLE sub-objects "
      "of the object <%d> %s, which an import brings back as %d triangle primitives\n",
      element.CollectorName().c_str(), points - 2, objectId_, objectName_.c_str(), points - 2));
  // A fan about Point 1: triangle k uses the points k + 2 and k + 3.
  const CPoint centre = PointOf(element, 1);
  for (int k = 0; k + 3 <= points; ++k) {
    ThermicaText sub;
    sub << "  <" << objectId_ << "," << k << "> " << objectName_ << "\n";
    sub.FlushTo(out);
    Shape("      TRIANGLE/TR", objectId_)
        .Point(1, centre)
        .Point(2, PointOf(element, k + 2))
        .Point(3, PointOf(element, k + 3))
        .End(out, element, false, transform);
    if (model_ != nullptr) WriteThermal(out, *model_, element);
  }
}

void CThermicaExporter::WriteTrapezoid(std::ostream& out, const ElementIteratorColl& element,
                                       const Transform3x4& transform) {
  const double height = Dim(element, kHeight);
  const double minY = Dim(element, kMinY);
  const double maxY = Dim(element, kMaxY);
  const double minAngle = Dim(element, kMinAngle);
  const double maxAngle = Dim(element, kMaxAngle);
  // Where each side from the origin reaches a height in y; a side parallel
  // to the x axis never does, and meets the origin, as a prism's does.
  const auto corner = [height](double y, double angle) {
    const CVector c = PrismBaseCorner(y, angle, height);
    return CPoint(c.X(), c.Y(), c.Z());
  };
  // Thermica has no trapezoid: a quadrangle (a triangle, when its near side
  // has no length) is written, and comes back.
  Brenn::LogWarning(::FormatHostMessage(
      "Warning: primitive %s: Thermica has no trapezoid; it is written as a %s shape of the "
      "object <%d> %s, which an import brings back as a %s primitive\n",
      element.CollectorName().c_str(), minY == 0.0 ? "TRIANGLE" : "QUADRANGLE", objectId_,
      objectName_.c_str(), minY == 0.0 ? "triangle" : "quadrilateral"));
  if (minY == 0.0) {
    Shape("      TRIANGLE/TR", objectId_)
        .Point(1, CPoint(0, 0, height))
        .Point(2, corner(maxY, minAngle))
        .Point(3, corner(maxY, maxAngle))
        .End(out, element, false, transform);
    return;
  }
  Shape("      QUADRANGLE/QU", objectId_)
      .Point(1, corner(minY, maxAngle))
      .Point(2, corner(minY, minAngle))
      .Point(3, corner(maxY, minAngle))
      .Point(4, corner(maxY, maxAngle))
      .End(out, element, false, transform);
}

void CThermicaExporter::WriteElementCollector(std::ostream& out, FeModel& model,
                                              ElementIteratorColl& element) {
  const std::string& family = element.FamilyName();
  const bool shells = family == Name(kTri3Family) || family == Name(kTri6Family) ||
                      family == Name(kQuad4Family) || family == Name(kQuad8Family);
  const bool beams = family == Name(kBeamFamily) || family == Name(kDuctFamily);
  if (!shells && !beams) {
    elementsNotWritten_ += NameElementsLeftOut(element, "Thermica");
    return;
  }
  // Only the objects written refer to the collector's material.
  NoteMaterial(element);
  if (family == Name(kTri3Family) || family == Name(kTri6Family)) {
    WriteTriangleElements(out, model, element);
  } else if (family == Name(kQuad4Family) || family == Name(kQuad8Family)) {
    WriteQuadElements(out, model, element);
  } else {
    WriteBeamElements(out, model, element);
  }
}

void CThermicaExporter::WriteTriangleElements(std::ostream& out, FeModel& model,
                                              ElementIteratorColl& element) {
  WriteShellElements(out, model, element, 3);
}

void CThermicaExporter::WriteQuadElements(std::ostream& out, FeModel& model,
                                          ElementIteratorColl& element) {
  WriteShellElements(out, model, element, 4);
}

void CThermicaExporter::WriteShellElements(std::ostream& out, FeModel& model,
                                           ElementIteratorColl& element, int corners) {
  static const char* const kPrefixes[] = {"         P1= (", "         P2= (", "         P3= (",
                                          "         P4= ("};
  // The mesh and optical lines come from the collector's attributes: the same
  // text for every element.
  NoteOptics(model, element, "collector");
  std::ostringstream tailStream;
  WriteMesh(tailStream, element, false);
  WriteThermal(tailStream, model, element);
  const std::string tail = tailStream.str() + "\n";
  const char* shapeName = corners == 3 ? "      TRIANGLE/E" : "      QUADRANGLE/E";

  NodeManager& nodes = *model.GetNodeManager();
  nodes.SortById();  // one search per node id instead of a scan
  std::vector<int> nodeIds;
  ThermicaText text;
  double xyz[3];
  const std::string collector = element.CollectorName();
  const std::string family = element.FamilyName();
  long long written = 0;
  int first = 0;
  for (; !element.Done(); ++element) {
    element.NodeIds(nodeIds);
    ++objects_;
    if (written++ == 0) first = element.Id();
    text << "  <" << element.Id() << ">\n   $TSHAPE\n" << shapeName << element.Id() << "\n";
    for (int k = 0; k < corners; ++k) {
      NodeCoordinates(nodes, k < static_cast<int>(nodeIds.size()) ? nodeIds[k] : 0, xyz);
      text.Point(kPrefixes[k], xyz[0], xyz[1], xyz[2]);
    }
    text << tail;
    if (text.Size() >= kFlushSize) text.FlushTo(out);
  }
  text.FlushTo(out);
  NameElementsAsPrimitives(collector, family, written,
                           std::string("Thermica ") + (corners == 3 ? "TRIANGLE" : "QUADRANGLE") +
                               " objects through their first " + (corners == 3 ? "three" : "four") +
                               " nodes, numbered by their element ids",
                           "<" + std::to_string(first) + ">");
}

void CThermicaExporter::WriteBeamElements(std::ostream& out, FeModel& model,
                                          ElementIteratorColl& element) {
  const double radius = BeamCylinderRadius(model, element, "Thermica");

  std::ostringstream tailStream;
  opticalsWritten_.insert(element.GetI(Name(kBeamOptical)));
  WriteBeamThermal(tailStream, model, element);
  const std::string tail = tailStream.str() + "\n";
  NodeManager& nodes = *model.GetNodeManager();
  nodes.SortById();  // one search per node id instead of a scan
  std::vector<int> nodeIds;
  ThermicaText text;
  double xyz[3];
  const std::string collector = element.CollectorName();
  const std::string family = element.FamilyName();
  long long written = 0;
  int first = 0;
  for (; !element.Done(); ++element) {
    element.NodeIds(nodeIds);
    ++objects_;
    if (written++ == 0) first = element.Id();
    text << "  <" << element.Id() << ">\n   $TSHAPE\n      CYLINDER/E" << element.Id() << "\n";
    for (int k = 0; k < 2; ++k) {
      NodeCoordinates(nodes, k < static_cast<int>(nodeIds.size()) ? nodeIds[k] : 0, xyz);
      text.Point(k == 0 ? "         P1= (" : "         P2= (", xyz[0], xyz[1], xyz[2]);
    }
    text << "         DIAM= " << 2 * radius << "\n" << tail;
    if (text.Size() >= kFlushSize) text.FlushTo(out);
  }
  text.FlushTo(out);
  ThermicaText diameter;
  diameter << 2 * radius;
  NameElementsAsPrimitives(collector, family, written,
                           "Thermica CYLINDER objects of diameter " + diameter.Str() +
                               " between their first two nodes, numbered by their element ids",
                           "<" + std::to_string(first) + ">");
}

}  // namespace BrennVorn
