#include "import_model/model/PrimitiveShapes.h"

#include <array>

#include "foundation/core/StringTable.h"
#include "foundation/geometry/GeometryMath.h"

namespace BrennVorn {

namespace {

// String-table ids of the names of the shapes 1 to 15 (not in keyword order).
constexpr int kTypeNameIds[] = {2148, 2149, 2150, 2154, 2156, 2155, 2161, 2147,
                                2152, 2157, 2151, 2158, 2159, 2163, 2162};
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
  int point;
} kCuts[] = {{2202, 4}, {2203, 5}, {2206, 5}, {2205, 5}, {2204, 6}};

// The keys of each shape's dimensions, in the order of the struct's members.
using Keys = std::array<int, 3>;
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

const std::string& PrimitiveShape::TypeName(int shape) {
  static const std::string kNone;
  return shape >= 1 && shape <= kNumShapes ? stSF::Get(kTypeNameIds[shape - 1]) : kNone;
}

bool PrimitiveShape::IsSolid(int shape) { return shape == kSolidCylinder || shape == kSolidBrick; }

int CutPointNumber(ShapeCut cut) { return kCuts[static_cast<int>(cut)].point; }

ShapeRange RadianRange(double minDegrees, double maxDegrees) {
  return {Brenn::DegToRad(minDegrees), Brenn::DegToRad(maxDegrees)};
}

PrimitiveGeometry::PrimitiveGeometry(PrimitiveRecord& record) : bag_(record.GetProperties()) {}

void PrimitiveGeometry::Counts(const std::vector<int>& counts) {
  for (std::size_t i = 0; i < counts.size(); ++i)
    bag_.SetInt(stSF::Get(kN1 + static_cast<int>(i)), counts[i]);
}

void PrimitiveGeometry::InputBy(int by) { bag_.SetInt(stSF::Get(kInputBy), by); }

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
  const auto& [first, second, third] = dimensions;
  Put(keys[0], first);
  Put(keys[1], second);
  Put(keys[2], third);
}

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
  Put(key, range.max);
  Put(key + 1, range.min);
}

}  // namespace BrennVorn
