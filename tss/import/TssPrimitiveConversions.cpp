// The conversion of each TSS primitive kind into a radiation primitive of the
// import model. Every conversion checks the record's values in a fixed order,
// logs the first failing check with the record's name and then creates
// nothing; an accepted record gets its geometry in property bag 1, its
// placement, and its thin shell and references in bag 2.
#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/core/StringFunctions.h"
#include "foundation/geometry/GeometryMath.h"
#include "foundation/services/MessageList.h"
#include "foundation/services/ReaderDiagnostics.h"
#include "import_model/model/PrimitiveShapes.h"
#include "import_model/model/PrimitiveSupport.h"
#include "tss/import/TssImporter.h"

namespace BrennVorn {

using Brenn::Transform3x4;
using Brenn::tssPrimitive;

namespace {

// Reports the message, formatted with the record's name, at the record's line:
// a warning when it says so, else an error.
void LogFor(const tssPrimitive& p, const char* format) {
  // The line is set before the report, so that the message is filed under this record and not
  // under whichever line the reader reached last.
  Brenn::SetReaderLine(p.GetLine());
  const std::string text = ::FormatHostMessage(format, p.GetName());
  // The wording of the format alone decides the severity. Its first seven characters are compared,
  // so "Warning, primitive %s" and "Warning: scarf angle" are both warnings, while "Error, ..."
  // and the box's plain "Primitive %s: ..." are errors. Rewording the start of a message can
  // therefore change how it is counted.
  if (std::string(format).compare(0, 7, "Warning") == 0)
    Brenn::ReportReaderWarning(text);
  else
    Brenn::ReportReaderError(text);
}

// Logs the message and returns true when the check failed; chained with ||
// so that the first failing check alone is reported.
bool Fails(bool failed, const tssPrimitive& p, const char* format) {
  if (failed) LogFor(p, format);
  return failed;
}

// The number of mesh divisions that keeps each division of a sweep within
// 15 degrees. The ratio is rounded first, so that a span that is a whole
// number of divisions but for the last bits of an arc sine (asin(0.5) in
// degrees is 30.000000000000004) does not get one more.
int SweepDivisions(double span) {
  // A span of 360 gives 24 and one of 100 gives 6.67, which becomes 7. The arc sine case gives
  // 2.0000000000000002, which rounding to nine decimals brings back to 2 before ceil could make it
  // 3.
  const double ratio = span / 15.0;
  const double rounded = std::round(ratio * 1e9) / 1e9;
  return static_cast<int>(std::ceil(rounded));
}

// The count of divisions in one direction (0 beta, 1 gamma): the count the
// file gives is kept as given. A count the file does not give is raised to
// least (divisions of at most 15 degrees along a sweep, six along a
// paraboloid from its vertex), and that default is named.
int32_t MeshCount(const tssPrimitive& p, std::size_t direction, int32_t least, const char* why) {
  static const char* const kCounts[] = {"nbeta", "ngamma", "ntheta"};
  // The order here must match both the names above and the direction index, since the same index
  // picks the name, the value and the line that gave it.
  const int32_t counts[] = {p.GetNbeta(), p.GetNgamma(), p.GetNtheta()};
  const int32_t given = counts[direction];
  // A line number other than zero means that the file gave this count. It is then returned
  // untouched even when it is coarser than least: an explicit 1 on a full turn stays 1 and draws
  // no warning.
  if (p.GetCountLine(direction) != 0) return given;
  // Without a line the value is only the reader's default, so least is a floor for it. With 1 from
  // the reader and 24 for a full turn the result is 24.
  const int32_t taken = std::max(given, least);
  // An absent count has no line of its own, so the warning points at the primitive's header.
  const Brenn::ScopedReaderLine atHeader(p.GetLine());
  Brenn::ReportReaderWarning("Warning: primitive \"" + std::string(p.GetName()) + "\" gives no " +
                             kCounts[direction] + "; it is meshed in " + std::to_string(taken) +
                             (taken == 1 ? " division" : " divisions") + " there (" + why + ")");
  return taken;
}

// The count of a direction whose default is one division.
int32_t GivenCount(const tssPrimitive& p, std::size_t direction) {
  return MeshCount(p, direction, 1, "the default");
}

// Takes the gamma direction, index 1, with the span in degrees. Callers pass gMax - gMin after
// their range checks, so the span is above 0 and at most 360, which keeps the default between 1
// and 24 divisions.
int32_t SweepCount(const tssPrimitive& p, double span) {
  return MeshCount(p, 1, SweepDivisions(span), "one per 15 degrees of its sweep");
}

// A mesh count in a direction the kind does not mesh (a third direction of a
// shell, any direction of a polygon) is named at the line that gave it.
void NameUnusedCounts(const tssPrimitive& p, std::size_t directions) {
  static const char* const kCounts[] = {"nbeta", "ngamma", "ntheta"};
  const int32_t counts[] = {p.GetNbeta(), p.GetNgamma(), p.GetNtheta()};
  // Directions below the given number are the meshed ones, so a box (3) is never examined, other
  // shells have only ntheta looked at, and a polygon (0) has all three.
  for (std::size_t i = directions; i < 3; ++i) {
    // A count of 1 or less asks for no subdivision, so nothing is lost by dropping it.
    if (counts[i] <= 1) continue;
    // The message goes to the line that gave the count, or to the header when the count has no
    // line. It is reported as an error, yet the primitive is still imported.
    Brenn::SetReaderLine(p.GetCountLine(i) != 0 ? p.GetCountLine(i) : p.GetLine());
    Brenn::ReportReaderError("Error: primitive \"" + std::string(p.GetName()) + "\": " +
                             kCounts[i] + " = " + std::to_string(counts[i]) +
                             " is not imported: the primitive is meshed in " +
                             std::to_string(directions) + " directions only");
  }
}

// Whether the primitive's placement, its own and its assemblies' together, is
// within the range of numbers; named at its header when it is not.
bool PlacedWithinRange(const tssPrimitive& p, const Transform3x4& transform) {
  const Brenn::ScopedReaderLine atHeader(p.GetLine());
  return PlacementFinite(p.GetName(), transform);
}

}  // namespace

// Last stage of every shell described by parameters. The caller has already checked the values and
// stored type, counts and dimensions in the record; the transform comes in from outside because a
// cone shifts it first.
void tssImporter::FinishPlacedShell(const tssPrimitive& p, PrimitiveRecord& record,
                                    HostModel& model, const Transform3x4& transform) {
  // This test comes before anything touches the model, so a primitive placed out of range leaves
  // neither a placement nor a thin shell behind.
  if (!PlacedWithinRange(p, transform)) return;
  NameUnusedCounts(p, p.GetType() == Brenn::kTssBox ? 3 : 2);
  PlacePrimitive(model, transform, record);
  NameMissingLines(p, true);
  CreateThinShell(p, record, model);
  SetMaterialRef(p, record);
  SetOpticalRefs(p, record);
  // Insertion comes last, when placement, thin shell and references have all been written to the
  // record.
  model.primitives.insert(record);
}

// Last stage of the polygon, quadrilateral and triangle. The placement is worked into the points
// themselves, so PlacePrimitive is not called here; calling it as well would apply the placement
// twice.
void tssImporter::FinishPointShell(const tssPrimitive& p, PrimitiveRecord& record,
                                   HostModel& model) {
  NameUnusedCounts(p, p.GetType() == Brenn::kTssPolygon ? 0 : 2);
  Transform3x4 transform;
  BuildTssTransform(p, transform);
  if (!PlacedWithinRange(p, transform)) return;
  const double f = p.GetUnitsFactor();
  PrimitiveGeometry g(record);
  int number = 0;
  for (const Brenn::CPoint& given : p.GetPoints()) {
    // The units factor is applied to the raw coordinates first and the placement to the scaled
    // point afterwards. Swapping the two would scale the translation of the placement as well.
    Brenn::CPoint point(given.X() * f, given.Y() * f, given.Z() * f);
    transform.Apply(point, 0.0, 0.0, 0.0);
    // Points are numbered from 1 in the order of the file, which also fixes the order of the
    // corners around the outline.
    g.Point(++number, point);
  }
  // The area can only be judged once all points are in the record. Leaving here keeps a collapsed
  // shape from creating a thin shell that no primitive would use.
  if (!ShapeHasArea(record)) return;
  NameMissingLines(p, true);
  CreateThinShell(p, record, model);
  SetMaterialRef(p, record);
  SetOpticalRefs(p, record);
  model.primitives.insert(record);
}

// Last stage of the solid cylinder and the brick. A solid has no shell thickness, so no thin shell
// is created and its references come from SetSolidRefs; it is meshed in three directions, so there
// are no unused counts to name either.
void tssImporter::FinishSolid(const tssPrimitive& p, PrimitiveRecord& record, HostModel& model) {
  Transform3x4 transform;
  BuildTssTransform(p, transform);
  if (!PlacedWithinRange(p, transform)) return;
  PlacePrimitive(model, transform, record);
  SetSolidRefs(p, record);
  model.primitives.insert(record);
}

void tssImporter::ImportBox(const tssPrimitive& p, HostModel& model) {
  const std::vector<double> v = p.GetParams();
  // The size check has to stay first: || stops at the first failure, so v[0] to v[3] are read only
  // when they exist. The side count is a double; 5.4 passes the range check and is then refused as
  // five sides, while 5.5 rounds to 6 and is accepted.
  if (Fails(v.size() != 4, p, "Primitive %s: Number of parameters must be 4.") ||
      Fails(v[0] < 5 || v[0] > 6, p, "Primitive %s: Number of sides must be 5 or 6.") ||
      Fails(v[1] == 0 || v[2] == 0 || v[3] == 0, p,
            "Primitive %s: X, Y and Z params cannot be 0.") ||
      // The host's box is closed: a box open on one side (five sides, the
      // count rounded) has no primitive.
      Fails(std::lround(v[0]) == 5, p,
            "Error, primitive %s: a box of five sides has no radiation primitive (a box "
            "primitive has six); it is not imported.")) {
    return;
  }
  const double f = p.GetUnitsFactor();
  PrimitiveRecord record(p.GetId(), p.GetName());
  record.SetType(PrimitiveShape::kBox);
  Transform3x4 transform;
  BuildTssTransform(p, transform);
  PrimitiveGeometry g(record);
  // The box's x, y and z directions, as the rectangle's x and y take nbeta
  // and ngamma.
  g.Counts({GivenCount(p, 0), GivenCount(p, 1), GivenCount(p, 2)});
  g.InputBy(1);
  // The box starts at its local origin and extends by its three sizes. Sizes 2, 3 and 4 with a
  // factor of 0.01 give x from 0 to 0.02, y from 0 to 0.03 and 0.04 in z.
  g.Dimensions(BoxDimensions{{0.0, v[1] * f}, {0.0, v[2] * f}, v[3] * f});
  FinishPlacedShell(p, record, model, transform);
}

void tssImporter::ImportCone(const tssPrimitive& p, HostModel& model) {
  std::vector<double> v = p.GetParams();
  if (Fails(v.size() < 5, p, "Error, primitive %s: Number of parameters is less than 5.")) return;
  // The two angles are adjusted in place, which is why v is not const here. The call needs the
  // size check before it, and the named copies must be taken after it, or the checks and the sweep
  // would use the unadjusted angles.
  Brenn::NormalizeAngle(v[3], v[4]);
  const double rMin = v[0], rMax = v[1], height = v[2], gMin = v[3], gMax = v[4];
  if (Fails(rMin < 0, p, "Error, primitive %s: r_min < 0.") ||
      Fails(rMax < 0 || rMin > rMax, p, "Error, primitive %s: rmax < 0 or r_max < r_min.") ||
      Fails(height <= 0, p, "Error, primitive %s: height <= 0.") ||
      Fails(gMax <= gMin, p, "Error, primitive %s: g_max <= g_min.") ||
      Fails(gMax - gMin > 360, p, "Error, primitive %s: g_max - g_min > 360.") ||
      // Equal radii make a cone without an apex: its heights from the apex
      // would be infinite.
      Fails(rMin == rMax, p, "Error, primitive %s: r_min = r_max.")) {
    return;
  }
  // Values past the fifth are only warned about and the cone is still imported. The warning waits
  // until all checks have passed, so a refused cone logs its one error alone.
  if (v.size() > 5) LogFor(p, "Warning, primitive %s: scarf angle not supported");
  const double f = p.GetUnitsFactor();
  PrimitiveRecord record(p.GetId(), p.GetName());
  record.SetType(PrimitiveShape::kCone);
  // The host measures a cone from its apex.
  const double semi = std::atan((rMax - rMin) / height);
  // Dividing a radius by the tangent of the half angle gives its distance from the apex. Radii 1
  // and 3 over a height of 4 give a tangent of 0.5, so hMin is 2 and hMax is 6, and their
  // difference is the height again. The check on equal radii keeps the tangent from being zero.
  const double hMax = rMax / std::tan(semi) * f;
  const double hMin = rMin / std::tan(semi) * f;
  PrimitiveGeometry g(record);
  // The sweep count comes first and the count along the axis second. A braced list is evaluated
  // from left to right, so warnings about defaulted counts appear in that order too.
  g.Counts({SweepCount(p, gMax - gMin), GivenCount(p, 0)});
  g.InputBy(1);
  g.Dimensions(ConeDimensions{{hMin, hMax}, semi, RadianRange(gMin, gMax)});
  Transform3x4 transform;
  BuildTssTransform(p, transform);
  // A cone with r_min = 0 already has its apex at the TSS origin and needs no shift. With hMin = 2
  // and hMax = 6 the apex moves to z = -2, which puts the small end back at z = 0 and the large
  // one at z = 4.
  if (hMin != 0.0) {
    // The apex lies hMin below the TSS base plane along the cone's axis.
    const Brenn::CVector down = transform.RotateVector(Brenn::CVector(0.0, 0.0, -hMin));
    // The shift was turned into the placed axes above, so a tilted cone moves along its own axis
    // and not along the model's z.
    transform.Translate(down.X(), down.Y(), down.Z());
  }
  FinishPlacedShell(p, record, model, transform);
}

// The heights are passed on as given, since a cylinder needs no apex shift like the cone's; they
// may be negative as long as hMin lies below hMax.
void tssImporter::ImportCylinder(const tssPrimitive& p, HostModel& model) {
  std::vector<double> v = p.GetParams();
  if (Fails(v.size() < 5, p, "Error, primitive %s: Number of parameters is less than 5.")) return;
  Brenn::NormalizeAngle(v[3], v[4]);
  const double radius = v[0], hMin = v[1], hMax = v[2], gMin = v[3], gMax = v[4];
  if (Fails(radius < 0, p, "Error, primitive %s: Radius less than 0.") ||
      Fails(hMin >= hMax, p, "Error, primitive %s: hmax <= hmin") ||
      Fails(gMin >= gMax, p, "Error, primitive %s: gmax <= gmin") ||
      Fails(gMax - gMin > 360, p, "Error, primitive %s: gmax - gmin > 360.")) {
    return;
  }
  // Unlike the cone, a cylinder with extra values of zero draws no warning, and two positive ones
  // draw only one. The cylinder is imported without the scarf either way.
  if ((v.size() > 5 && v[5] > 0) || (v.size() > 6 && v[6] > 0)) {
    LogFor(p, "Warning: scarf angle not yet supported for cylinders");
  }
  const double f = p.GetUnitsFactor();
  PrimitiveRecord record(p.GetId(), p.GetName());
  record.SetType(PrimitiveShape::kCylinder);
  PrimitiveGeometry g(record);
  g.Counts({SweepCount(p, gMax - gMin), GivenCount(p, 0)});
  g.InputBy(1);
  g.Dimensions(CylinderDimensions{{hMin * f, hMax * f}, RadianRange(gMin, gMax), radius * f});
  Transform3x4 transform;
  BuildTssTransform(p, transform);
  FinishPlacedShell(p, record, model, transform);
}

// The height is the position of the disc's plane on its axis and not an extent, so it has no check
// and may be zero or negative.
void tssImporter::ImportDisc(const tssPrimitive& p, HostModel& model) {
  std::vector<double> v = p.GetParams();
  if (Fails(v.size() != 5, p, "Error, primitive %s: Number of parameters must be 5.")) return;
  Brenn::NormalizeAngle(v[3], v[4]);
  const double rMin = v[0], rMax = v[1], height = v[2], gMin = v[3], gMax = v[4];
  if (Fails(rMin < 0, p, "Error, primitive %s: rmin < 0.") ||
      Fails(rMax < 0 || rMin > rMax, p, "Error, primitive %s: rmax < 0 or rmax < rmin.") ||
      Fails(gMin >= gMax, p, "Error, primitive %s: gmax <= gmin") ||
      Fails(gMax - gMin > 360, p, "Error, primitive %s: gmax - gmin > 360.")) {
    return;
  }
  const double f = p.GetUnitsFactor();
  PrimitiveRecord record(p.GetId(), p.GetName());
  record.SetType(PrimitiveShape::kDisc);
  PrimitiveGeometry g(record);
  g.Counts({SweepCount(p, gMax - gMin), GivenCount(p, 0)});
  g.InputBy(1);
  g.Dimensions(DiscDimensions{{rMin * f, rMax * f}, RadianRange(gMin, gMax), height * f});
  Transform3x4 transform;
  BuildTssTransform(p, transform);
  FinishPlacedShell(p, record, model, transform);
}

void tssImporter::ImportParaboloid(const tssPrimitive& p, HostModel& model) {
  std::vector<double> v = p.GetParams();
  if (Fails(v.size() != 6, p, "Error, primitive %s: Number of parameters must be 6.")) return;
  Brenn::NormalizeAngle(v[4], v[5]);
  const double rMin = v[0], rMax = v[1], hMin = v[2], hMax = v[3], gMin = v[4], gMax = v[5];
  // The order matters for the last check: hMin = hMax = 0 passes the ones before it, and hMax = 0
  // is caught only at the end. After that hMax is positive, so the focal length below divides by a
  // value above zero.
  if (Fails(rMin < 0, p, "Error, primitive %s: rmin < 0.") ||
      Fails(rMax < 0 || rMin > rMax, p, "Error, primitive %s: rmax < 0 or rmax < rmin.") ||
      Fails(hMin < 0, p, "Error, primitive %s: hmin < 0.") ||
      Fails(hMax < 0 || hMin > hMax, p, "Error, primitive %s: hmax < 0 or hmax < hmin.") ||
      Fails(gMin >= gMax, p, "Error, primitive %s: gmax <= gmin.") ||
      Fails(gMax - gMin > 360, p, "Error, primitive %s: gmax - gmin > 360.") ||
      // A paraboloid of no height has no focal length.
      Fails(hMax == 0, p, "Error, primitive %s: hmax = 0.")) {
    return;
  }
  const double f = p.GetUnitsFactor();
  PrimitiveRecord record(p.GetId(), p.GetName());
  record.SetType(PrimitiveShape::kParaboloid);
  // A paraboloid that starts at its vertex curves most there, so a missing nbeta becomes at least
  // six divisions; one that starts higher up defaults to one. A count given in the file is kept in
  // both cases.
  const int32_t n2 =
      hMin * f == 0.0 ? MeshCount(p, 0, 6, "six from its vertex") : GivenCount(p, 0);
  PrimitiveGeometry g(record);
  g.Counts({SweepCount(p, gMax - gMin), n2});
  g.InputBy(1);
  // The focal length is r² / (4h), taken at the outer rim. A radius of 2 at height 4 gives 4 / 16
  // = 0.25. Radius and height are both scaled first, so the result scales once with the units
  // factor, as a length should.
  g.Dimensions(ParaboloidDimensions{
      {hMin * f, hMax * f}, RadianRange(gMin, gMax), (rMax * f) * (rMax * f) / (4.0 * hMax * f)});
  Transform3x4 transform;
  BuildTssTransform(p, transform);
  FinishPlacedShell(p, record, model, transform);
}

void tssImporter::ImportPolygon(const tssPrimitive& p, HostModel& model) {
  const std::size_t n = p.GetPoints().size();
  if (Fails(n < 3 || n > 20, p,
            "Error, primitive %s: Number of points must be between 3 and 20.")) {
    return;
  }
  PrimitiveRecord record(p.GetId(), p.GetName());
  record.SetType(PrimitiveShape::kPolygon);
  // The polygon's variant is its number of points less three, so 3 points give 0 and 20 points
  // give 17. The limits checked above keep it in that range. No counts are set, as a polygon is
  // not meshed.
  PrimitiveGeometry(record).Dimensions(PolygonDimensions{static_cast<int>(n) - 3});
  FinishPointShell(p, record, model);
}

void tssImporter::ImportQuadrilateral(const tssPrimitive& p, HostModel& model) {
  if (Fails(p.GetPoints().size() != 4, p, "Error, primitive %s: Number of points must be 4.")) {
    return;
  }
  PrimitiveRecord record(p.GetId(), p.GetName());
  record.SetType(PrimitiveShape::kQuadrilateral);
  PrimitiveGeometry(record).Counts({GivenCount(p, 0), GivenCount(p, 1)});
  FinishPointShell(p, record, model);
}

void tssImporter::ImportTriangle(const tssPrimitive& p, HostModel& model) {
  if (Fails(p.GetPoints().size() != 3, p, "Error, primitive %s: Number of points must be 3")) {
    return;
  }
  PrimitiveRecord record(p.GetId(), p.GetName());
  record.SetType(PrimitiveShape::kTriangle);
  // The triangle takes ngamma first and nbeta second, the reverse of the quadrilateral.
  PrimitiveGeometry(record).Counts({GivenCount(p, 1), GivenCount(p, 0)});
  FinishPointShell(p, record, model);
}

void tssImporter::ImportRectangle(const tssPrimitive& p, HostModel& model) {
  const std::vector<double> v = p.GetParams();
  if (Fails(v.size() != 5, p, "Error, primitive %s: Number of parameters must be 5.") ||
      Fails(v[1] >= v[2], p, "Error, primitive %s: xmax <= xmin.") ||
      Fails(v[3] >= v[4], p, "Error, primitive %s: ymax <= ymin.")) {
    return;
  }
  const double f = p.GetUnitsFactor();
  PrimitiveRecord record(p.GetId(), p.GetName());
  record.SetType(PrimitiveShape::kRectangle);
  PrimitiveGeometry g(record);
  g.Counts({GivenCount(p, 0), GivenCount(p, 1)});
  g.InputBy(1);
  // The first parameter is the height of the rectangle's plane and goes last here; the x and y
  // limits follow it in the TSS record. For 1, 0, 2, 0, 3 the rectangle spans x 0 to 2 and y 0 to
  // 3 at height 1, before scaling.
  g.Dimensions(BoxDimensions{{v[1] * f, v[2] * f}, {v[3] * f, v[4] * f}, v[0] * f});
  Transform3x4 transform;
  BuildTssTransform(p, transform);
  FinishPlacedShell(p, record, model, transform);
}

void tssImporter::ImportSphere(const tssPrimitive& p, HostModel& model) {
  std::vector<double> v = p.GetParams();
  if (Fails(v.size() != 5, p, "Error, primitive %s: Number of parameters must be 5.")) return;
  Brenn::NormalizeAngle(v[3], v[4]);
  const double radius = v[0], hMin = v[1], hMax = v[2], gMin = v[3], gMax = v[4];
  // A positive radius is required first because both heights are divided by it. The limits on
  // |hmin| and |hmax| then keep the ratios between -1 and 1, where the arc sine is defined.
  if (Fails(radius <= 0, p, "Error, primitive %s: Radius <= 0.") ||
      Fails(std::fabs(hMin) > radius || hMin >= hMax, p,
            "Error, primitive %s: |hmin| > radius or hmax <= hmin.") ||
      Fails(std::fabs(hMax) > radius, p, "Error, primitive %s: |hmax| > radius.") ||
      Fails(gMin >= gMax, p, "Error, primitive %s: gmax <= gmin") ||
      Fails(gMax - gMin > 360, p, "Error, primitive %s: gmax - gmin > 360.")) {
    return;
  }
  const double f = p.GetUnitsFactor();
  // TSS cuts a sphere at heights, the import model at latitudes. With radius 2 and heights -1 and
  // 2 the latitudes are -30 and 90 degrees, a span of 120 and so eight divisions by default. The
  // ratio has no unit, so the units factor is left out; degrees are kept because SweepDivisions
  // expects them.
  const double latMin = Brenn::RadToDeg(Brenn::SafeAsin(hMin / radius));
  const double latMax = Brenn::RadToDeg(Brenn::SafeAsin(hMax / radius));
  PrimitiveRecord record(p.GetId(), p.GetName());
  record.SetType(PrimitiveShape::kSphere);
  PrimitiveGeometry g(record);
  g.Counts({SweepCount(p, gMax - gMin),
            MeshCount(p, 0, SweepDivisions(latMax - latMin), "one per 15 degrees of latitude")});
  g.InputBy(1);
  g.Dimensions(SphereDimensions{radius * f, RadianRange(latMin, latMax), RadianRange(gMin, gMax)});
  Transform3x4 transform;
  BuildTssTransform(p, transform);
  FinishPlacedShell(p, record, model, transform);
}

void tssImporter::ImportTrapezoid(const tssPrimitive& p, HostModel& model) {
  const std::vector<double> v = p.GetParams();
  if (Fails(v.size() != 4, p, "Error, primitive %s: Number of parameters must be 4.")) return;
  const double yMin = v[0], yMax = v[1], gMin = v[2], gMax = v[3];
  // The angles are not normalized as for the round shells: each must lie between 0 and 180 as
  // written, and a value such as -10 or 190 is refused rather than wrapped.
  if (Fails(yMin < 0, p, "Error, primitive %s: ymin < 0.") ||
      Fails(yMax < 0 || yMin >= yMax, p, "Error, primitive %s: ymax < 0 or ymax <= ymin") ||
      Fails(gMin < 0 || gMin > 180 || gMax < gMin, p,
            "Error, primitive %s: gmin not between 0-180 or gmin > gmax.") ||
      Fails(gMax < 0 || gMax > 180, p,
            "Error, primitive %s: gmax not between 0-180 or gmin > gmax.")) {
    return;
  }
  const double f = p.GetUnitsFactor();
  PrimitiveRecord record(p.GetId(), p.GetName());
  record.SetType(PrimitiveShape::kTrapezoid);
  PrimitiveGeometry g(record);
  g.Counts({GivenCount(p, 0), GivenCount(p, 1)});
  g.Dimensions(TrapezoidDimensions{{yMin * f, yMax * f}, RadianRange(gMin, gMax), 0.0});
  Transform3x4 transform;
  BuildTssTransform(p, transform);
  FinishPlacedShell(p, record, model, transform);
}

void tssImporter::ImportTorus(const tssPrimitive& p, HostModel& model) {
  const std::vector<double> v = p.GetParams();
  if (Fails(v.size() != 6, p, "Error, primitive %s: Number of parameters must be 6.")) return;
  const double r1 = v[0], r2 = v[1], bMin = v[2], bMax = v[3], gMin = v[4], gMax = v[5];
  auto outside = [](double a) { return a < -360 || a > 360; };
  // r1 must exceed r2, so the tube never reaches the torus axis. The angles are used as written,
  // without NormalizeAngle, and each limit must lie within -360 and 360.
  if (Fails(r1 < 0, p, "Error, primitive %s: r1 < 0.") ||
      Fails(r2 < 0 || r2 >= r1, p, "Error, primitive %s: r2 < 0 or r1 <= r2") ||
      Fails(outside(bMin) || outside(bMax), p,
            "Error, primitive %s: bmin and bmax must be betweeen -360 and 360.") ||
      Fails(bMax <= bMin, p, "Error, primitive %s: bmax must be greater than bmin.") ||
      Fails(outside(gMin) || outside(gMax), p,
            "Error, primitive %s: gmin and gmax must be between -360 and 360.") ||
      Fails(gMax <= gMin, p, "Error, primitive %s: gmax must be greater than gmin.")) {
    return;
  }
  const double f = p.GetUnitsFactor();
  PrimitiveRecord record(p.GetId(), p.GetName());
  record.SetType(PrimitiveShape::kTorus);
  PrimitiveGeometry g(record);
  g.Counts({GivenCount(p, 1), GivenCount(p, 0)});
  // The radii change places, r2 before r1, and the gamma range goes before the beta range,
  // although the TSS record lists beta first.
  g.Dimensions(TorusDimensions{{r2 * f, r1 * f}, RadianRange(gMin, gMax), RadianRange(bMin, bMax)});
  Transform3x4 transform;
  BuildTssTransform(p, transform);
  FinishPlacedShell(p, record, model, transform);
}

void tssImporter::ImportSolidCylinder(const tssPrimitive& p, HostModel& model) {
  const std::vector<double> v = p.GetParams();
  if (Fails(v.size() != 6, p, "Error, primitive %s: Number of parameters must be 6.")) return;
  const double rMin = v[0], rMax = v[1], hMin = v[2], hMax = v[3], gMin = v[4], gMax = v[5];
  auto outside = [](double a) { return a < -360 || a > 360; };
  // Each pair of limits must differ, since a solid with equal radii, heights or angles has no
  // volume. An r_min of 0 is accepted and gives a cylinder without a bore.
  if (Fails(rMin < 0, p, "Error, primitive %s: rmin < 0.") ||
      Fails(rMin >= rMax, p, "Error, primitive %s: rmax <= rmin") ||
      Fails(hMax <= hMin, p, "Error, primitive %s: hmin >= hmax") ||
      Fails(outside(gMin) || outside(gMax), p,
            "Error, primitive %s: gmin and gmax must be betweeen -360 and 360.") ||
      Fails(gMax <= gMin, p, "Error, primitive %s: gmax must be greater than gmin.")) {
    return;
  }
  const double f = p.GetUnitsFactor();
  PrimitiveRecord record(p.GetId(), p.GetName());
  record.SetType(PrimitiveShape::kSolidCylinder);
  PrimitiveGeometry g(record);
  g.Counts({GivenCount(p, 1), GivenCount(p, 0), GivenCount(p, 2)});
  g.InputBy(1);
  g.Dimensions(
      SolidCylinderDimensions{{rMin * f, rMax * f}, {hMin * f, hMax * f}, RadianRange(gMin, gMax)});
  // FinishSolid builds the transform itself, so none is prepared here, unlike in the conversions
  // of placed shells.
  FinishSolid(p, record, model);
}

void tssImporter::ImportBrick(const tssPrimitive& p, HostModel& model) {
  const std::vector<double> v = p.GetParams();
  if (Fails(v.size() != 3, p, "Error, primitive %s: Number of parameters must be 3.") ||
      Fails(v[0] == 0, p, "Error, primitive %s: x == 0") ||
      Fails(v[1] == 0, p, "Error, primitive %s: y == 0") ||
      Fails(v[2] == 0, p, "Error, primitive %s: z == 0")) {
    return;
  }
  const double f = p.GetUnitsFactor();
  PrimitiveRecord record(p.GetId(), p.GetName());
  record.SetType(PrimitiveShape::kSolidBrick);
  PrimitiveGeometry g(record);
  g.Counts({GivenCount(p, 1), GivenCount(p, 0), GivenCount(p, 2)});
  g.InputBy(1);
  // The brick takes its three sizes from the first parameter on, while ImportBox has the number of
  // sides in front of them. Both start at the local origin.
  g.Dimensions(BoxDimensions{{0.0, v[0] * f}, {0.0, v[1] * f}, v[2] * f});
  FinishSolid(p, record, model);
}

}  // namespace BrennVorn
