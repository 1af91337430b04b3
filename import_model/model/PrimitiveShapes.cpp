/*
 * Writes the geometry of radiation primitives into a record's property bag and reads it back to
 * tell whether a flat shape has any area. Names in the bag come from the string table by id, and
 * neighbouring ids carry meaning: points, mesh counts and the two ends of a range are reached by
 * adding to a first id. An importer builds a PrimitiveGeometry on a record and fills it;
 * EnclosesArea then looks up the same ids, so it is of use only once the geometry is written. The
 * id constants are shared by both sides and must change together.
 */
#include "import_model/model/PrimitiveShapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "foundation/core/StringTable.h"
#include "foundation/geometry/GeometryMath.h"

namespace BrennVorn {

namespace {

// String-table ids of the names of the shapes 1 to 15 (not in keyword order).
constexpr int kTypeNameIds[] = {2148, 2149, 2150, 2154, 2156, 2155, 2161, 2147,
                                2152, 2157, 2151, 2158, 2159, 2163, 2162};
// Taken from the table, so the bound in TypeName follows when a name is added.
constexpr int kNumShapes = sizeof(kTypeNameIds) / sizeof(kTypeNameIds[0]);

// String-table ids of the geometry keys.
constexpr int kInputBy = 2165, kPoint1 = 2166, kN1 = 2196, kNTriangles = 2224;
constexpr int kHeight = 2191, kSemiAngle = 2207, kRadius = 2210, kY = 2215, kFocalLength = 2223;
// A range is written under the key of its greatest value and, next to it,
// the key of its least value ("Max X", "Min X").
constexpr int kXs = 2189, kHeights = 2192, kYs = 2194, kAngles = 2208, kRadii = 2211,
              kOuterInner = 2213, kLatitudes = 2216, kLongitudes = 2218, kAlphas = 2225,
              kBetas = 2227;

// The flag key and point number of each cut, in ShapeCut order.
constexpr struct {
  int flag;
  // The h, r and hmin cuts share point 5, so a shape can carry one of them at a time: a second
  // would overwrite the first one's point while both flags stay set.
  int point;
} kCuts[] = {{2202, 4}, {2203, 5}, {2206, 5}, {2205, 5}, {2204, 6}};

// The keys of each shape's dimensions, in the order of the struct's members.
using Keys = std::array<int, 3>;
// Dimensions pairs these keys with the struct's members by position, and the compiler cannot
// notice a swapped pair. A member that is a ShapeRange needs a key whose next id names its least
// value; a plain double needs a single key.
Keys KeysOf(const BoxDimensions&) { return {kXs, kYs, kHeight}; }
Keys KeysOf(const ConeDimensions&) { return {kHeights, kSemiAngle, kAngles}; }
Keys KeysOf(const CylinderDimensions&) { return {kHeights, kAngles, kRadius}; }
Keys KeysOf(const DiscDimensions&) { return {kRadii, kAngles, kHeight}; }
Keys KeysOf(const ParaboloidDimensions&) { return {kHeights, kAngles, kFocalLength}; }
Keys KeysOf(const TrapezoidDimensions&) { return {kYs, kAngles, kHeight}; }
Keys KeysOf(const SphereDimensions&) { return {kRadius, kLatitudes, kLongitudes}; }
Keys KeysOf(const PrismDimensions&) { return {kY, kAngles, kHeights}; }
Keys KeysOf(const TorusDimensions&) { return {kRadii, kAlphas, kBetas}; }
Keys KeysOf(const SolidCylinderDimensions&) { return {kOuterInner, kHeights, kAngles}; }

}  // namespace

// Codes start at 1, so code 1 reads element 0. The static empty string gives the returned
// reference something that outlives the call when the code names no shape.
const std::string& PrimitiveShape::TypeName(int shape) {
  static const std::string kNone;
  return shape >= 1 && shape <= kNumShapes ? stSF::Get(kTypeNameIds[shape - 1]) : kNone;
}

bool PrimitiveShape::IsSolid(int shape) { return shape == kSolidCylinder || shape == kSolidBrick; }

// EnclosesArea takes nullptr to mean "not flat", so a case added here also puts that shape under
// the area test.
const char* PrimitiveShape::FlatShapeName(int shape) {
  switch (shape) {
    case kTriangle:
      return "triangle";
    case kRectangle:
      return "rectangle";
    case kQuadrilateral:
      return "quadrilateral";
    case kPolygon:
      return "polygon";
    default:
      return nullptr;
  }
}

bool EnclosesArea(const PrimitiveRecord& record) {
  const int shape = record.GetType();
  if (PrimitiveShape::FlatShapeName(shape) == nullptr) return true;
  const PropertyBag& bag = record.Properties();
  // GetInt leaves this 0 when the key is absent, so such a record is judged by its points.
  int by = 0;
  bag.GetInt(stSF::Get(kInputBy), by);
  if (shape == PrimitiveShape::kRectangle && by == 1) {
    const auto extent = [&](int key) {
      double high = 0.0;
      double low = 0.0;
      // A missing bound counts as an extent of 1, so that incomplete data does not condemn the
      // record. With x from 2 to 5, key 2189 holds 5 and 2190 holds 2, giving 3.
      return bag.GetDouble(stSF::Get(key), high) && bag.GetDouble(stSF::Get(key + 1), low)
                 ? high - low
                 : 1.0;
    };
    return extent(kXs) != 0.0 && extent(kYs) != 0.0;
  }
  // The corners in order: a rectangle's third is the far end of its second
  // side from the first, the others go round.
  int count = shape == PrimitiveShape::kTriangle || shape == PrimitiveShape::kRectangle ? 3 : 4;
  if (shape == PrimitiveShape::kPolygon) {
    int triangles = 0;
    bag.GetInt(stSF::Get(kNTriangles), triangles);
    // Undoes the n - 3 of PolygonDimensions: a polygon of 5 points stores 2, and 2 + 3 gives 5
    // corners again. Without the key, the first three points decide.
    count = triangles + 3;
  }
  using Corner = std::array<double, 3>;
  std::vector<Corner> corners;
  for (int i = 0; i < count; ++i) {
    const auto found = bag.DoubleArrays().find(stSF::Get(kPoint1 + i));
    // With a corner absent or not made of three numbers the area cannot be judged, and the record
    // passes.
    if (found == bag.DoubleArrays().end() || found->second.values.size() != 3) return true;
    const std::vector<double>& v = found->second.values;
    corners.push_back({v[0], v[1], v[2]});
  }
  // Twice the vector area of the polygon through the corners, and its
  // longest side.
  Corner area = {0.0, 0.0, 0.0};
  double longest = 0.0;
  // Measuring from the first corner keeps the products small for a shape far from the model's
  // origin, where large coordinates would swamp the area.
  const Corner& o = corners[0];
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const Corner& a = corners[i];
    const Corner& b = corners[(i + 1) % corners.size()];
    const Corner u = {a[0] - o[0], a[1] - o[1], a[2] - o[2]};
    const Corner w = {b[0] - o[0], b[1] - o[1], b[2] - o[2]};
    // Adds the cross product of the triangle o, a, b. For corners (0,0,0), (2,0,0), (0,1,0) only
    // the second step adds anything, 2 * 1 = 2 in z, twice the area of 1. The first and last steps
    // add nothing here but still supply their sides to longest.
    area[0] += u[1] * w[2] - u[2] * w[1];
    area[1] += u[2] * w[0] - u[0] * w[2];
    area[2] += u[0] * w[1] - u[1] * w[0];
    longest = std::max(longest, std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]));
  }
  // Both sides grow with the square of the size, so the verdict does not depend on the model's
  // units. The comparison is strict because corners that all coincide give 0 against 0 and must
  // fail.
  return std::hypot(area[0], area[1], area[2]) > 1e-12 * longest * longest;
}

// The enum value is the index, so ShapeCut and kCuts must keep the same order.
int CutPointNumber(ShapeCut cut) { return kCuts[static_cast<int>(cut)].point; }

ShapeRange RadianRange(double minDegrees, double maxDegrees) {
  return {Brenn::DegToRad(minDegrees), Brenn::DegToRad(maxDegrees)};
}

// Holds a reference to the record's own bag, so what is written shows in the record at once.
PrimitiveGeometry::PrimitiveGeometry(PrimitiveRecord& record) : bag_(record.GetProperties()) {}

// Count i goes under id 2196 + i. Six counts end at 2201; a seventh would take the name of the g
// cut's flag, 2202.
void PrimitiveGeometry::Counts(const std::vector<int>& counts) {
  for (std::size_t i = 0; i < counts.size(); ++i)
    bag_.SetInt(stSF::Get(kN1 + static_cast<int>(i)), counts[i]);
}

void PrimitiveGeometry::InputBy(int by) { bag_.SetInt(stSF::Get(kInputBy), by); }

// Numbers start at 1: point 3 goes under 2166 + 3 - 1 = 2168. The three values are the form
// EnclosesArea expects.
void PrimitiveGeometry::Point(int number, const Brenn::CPoint& point) {
  bag_.SetDoubleArray(stSF::Get(kPoint1 + number - 1), {point.X(), point.Y(), point.Z()},
                      PropertyBag::kPoint);
}

void PrimitiveGeometry::Cut(ShapeCut cut, const Brenn::CPoint& point) {
  bag_.SetBool(stSF::Get(kCuts[static_cast<int>(cut)].flag), true);
  Point(CutPointNumber(cut), point);
}

template <typename ShapeDimensions>
void PrimitiveGeometry::Dimensions(const ShapeDimensions& dimensions) {
  const Keys keys = KeysOf(dimensions);
  // Unpacking needs exactly three members, which is why PolygonDimensions has an overload of its
  // own. Each member's type then picks the Put for a number or for a range.
  const auto& [first, second, third] = dimensions;
  Put(keys[0], first);
  Put(keys[1], second);
  Put(keys[2], third);
}

// The template's body is visible only here, so a new dimension struct needs both a KeysOf and a
// line in this list, or its callers fail to link.
template void PrimitiveGeometry::Dimensions(const BoxDimensions&);
template void PrimitiveGeometry::Dimensions(const ConeDimensions&);
template void PrimitiveGeometry::Dimensions(const CylinderDimensions&);
template void PrimitiveGeometry::Dimensions(const DiscDimensions&);
template void PrimitiveGeometry::Dimensions(const ParaboloidDimensions&);
template void PrimitiveGeometry::Dimensions(const TrapezoidDimensions&);
template void PrimitiveGeometry::Dimensions(const SphereDimensions&);
template void PrimitiveGeometry::Dimensions(const PrismDimensions&);
template void PrimitiveGeometry::Dimensions(const TorusDimensions&);
template void PrimitiveGeometry::Dimensions(const SolidCylinderDimensions&);

void PrimitiveGeometry::Dimensions(const PolygonDimensions& polygon) {
  bag_.SetInt(stSF::Get(kNTriangles), polygon.triangles);
}

void PrimitiveGeometry::Put(int key, double value) { bag_.SetDouble(stSF::Get(key), value); }

void PrimitiveGeometry::Put(int key, const ShapeRange& range) {
  // The greatest value comes first, as the ids are laid out: a box's x from 0 to 2 puts 2 under
  // 2189 and 0 under 2190.
  Put(key, range.max);
  Put(key + 1, range.min);
}

}  // namespace BrennVorn
