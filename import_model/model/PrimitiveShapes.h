// The shapes of radiation primitives, shared by the importers of
// radiation-primitive models: each shape's type code and host name, and the
// geometry a record of the shape carries. An importer reads its own format's
// parameters and maps them onto these shapes; the keys of the geometry bag
// are written here only.
#pragma once

#include <string>
#include <vector>

#include "foundation/geometry/Point.h"
#include "import_model/model/ModelRecords.h"

namespace BrennVorn {

// The shapes by the type code a PrimitiveRecord stores.
namespace PrimitiveShape {

// Shells.
constexpr int kBox = 1, kCone = 2, kCylinder = 3, kDisc = 4, kParaboloid = 5, kQuadrilateral = 6,
              kTrapezoid = 7, kRectangle = 8, kSphere = 9, kTriangle = 10, kPrism = 11,
              kPolygon = 12, kTorus = 13;
// Solids.
constexpr int kSolidCylinder = 14, kSolidBrick = 15;

// The host's name of the shape ("Box Primitive"); empty for a code that names
// no shape.
const std::string& TypeName(int shape);

// Solids are placed by their origin, shells by a coordinate system.
bool IsSolid(int shape);

// The flat shapes whose geometry can enclose no area: a triangle,
// rectangle, quadrilateral or polygon given by points, a rectangle given by
// its extent. Their English name ("triangle"); nullptr for the others.
const char* FlatShapeName(int shape);

}  // namespace PrimitiveShape

// False for a flat shape whose geometry in the record encloses no area: two
// of its corners are one point, or all lie on one line (its area, against the
// square of its longest side, below 1e-12), or a rectangle's extent in x or y
// is none. True for every other record.
bool EnclosesArea(const PrimitiveRecord& record);

// The optional points of a shape given by points: each is written with the
// flag that enables it.
enum class ShapeCut { kG, kH, kR, kHmin, kHmax };

// The number of the point a cut is written as: 4 for the g cut, 6 for the
// hmax cut, 5 for the others.
int CutPointNumber(ShapeCut cut);

// The least and greatest value of a dimension.
struct ShapeRange {
  double min = 0.0;
  double max = 0.0;
};

// The range of two angles given in degrees, in radians.
ShapeRange RadianRange(double minDegrees, double maxDegrees);

// The dimensions of the shapes given in their own coordinate system: lengths
// in model units, angles in radians. Each has three members.

// A box, rectangle or solid brick: its extent in x and y, and its height.
struct BoxDimensions {
  ShapeRange x;
  ShapeRange y;
  double height = 0.0;
};
// Heights from the apex.
struct ConeDimensions {
  ShapeRange height;
  double semiAngle = 0.0;
  ShapeRange angle;
};
struct CylinderDimensions {
  ShapeRange height;
  ShapeRange angle;
  double radius = 0.0;
};
struct DiscDimensions {
  ShapeRange radius;
  ShapeRange angle;
  double height = 0.0;
};
// Heights from the vertex.
struct ParaboloidDimensions {
  ShapeRange height;
  ShapeRange angle;
  double focalLength = 0.0;
};
struct TrapezoidDimensions {
  ShapeRange y;
  ShapeRange angle;
  double height = 0.0;
};
struct SphereDimensions {
  double radius = 0.0;
  ShapeRange latitude;
  ShapeRange longitude;
};
struct PrismDimensions {
  double y = 0.0;
  ShapeRange angle;
  ShapeRange height;
};
// Its lesser and greater radius and its two sweeps.
struct TorusDimensions {
  ShapeRange radius;
  ShapeRange alpha;
  ShapeRange beta;
};
// radius: the inner and outer radius.
struct SolidCylinderDimensions {
  ShapeRange radius;
  ShapeRange height;
  ShapeRange angle;
};
// A polygon of n points is meshed as n - 3 triangles beyond the first.
struct PolygonDimensions {
  int triangles = 0;
};

// Writes a shape's geometry into the record's first property bag; the record
// must outlive the writer.
class PrimitiveGeometry {
 public:
  explicit PrimitiveGeometry(PrimitiveRecord& record);

  // The mesh divisions N1, N2, ... in that order.
  void Counts(const std::vector<int>& counts);
  // How the shape is given: 0 by points, 1 by dimensions in its own
  // coordinate system.
  void InputBy(int by);
  // Point 1 to 21, in model coordinates.
  void Point(int number, const Brenn::CPoint& point);
  // An optional point: the point of the cut's number and its enabling flag.
  void Cut(ShapeCut cut, const Brenn::CPoint& point);

  // The dimensions of a shape given in its own coordinate system: one of the
  // three-member dimension structs above.
  template <typename ShapeDimensions>
  void Dimensions(const ShapeDimensions& dimensions);
  void Dimensions(const PolygonDimensions& polygon);

 private:
  void Put(int key, double value);
  void Put(int key, const ShapeRange& range);

  PropertyBag& bag_;
};

}  // namespace BrennVorn
