/*
 * Checks how primitive shapes are written into the property bag of a PrimitiveRecord. A
 * PrimitiveGeometry is built around a record, and its calls store dimensions, counts, points and
 * cuts there under fixed keys, so the tests read the results from the record. The other tests
 * cover type names, the conversion of angle ranges to radians, and PlacePrimitive, which adds a
 * coordinate system to the model and a reference to it in the record.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "import_model/model/HostModel.h"
#include "import_model/model/PrimitiveShapes.h"
#include "import_model/model/PrimitiveSupport.h"

namespace BrennVorn {
namespace {

using Writer = std::function<void(PrimitiveGeometry&)>;

// Hides the dimension type behind one function type, so that shapes with different structs fit in
// one table. The struct is captured by value because the argument is a temporary that is gone by
// the time the function runs.
template <typename ShapeDimensions>
Writer Write(const ShapeDimensions& dimensions) {
  return [dimensions](PrimitiveGeometry& g) { g.Dimensions(dimensions); };
}

// Each shape's dimensions, numbered 1, 2, ... in member order (a range's
// least value first), land under the keys of their shape in that order.
TEST(PrimitiveShapesTest, DimensionsWriteTheKeysOfTheirShape) {
  const std::pair<Writer, std::vector<std::string>> cases[] = {
      {Write(BoxDimensions{{1, 2}, {3, 4}, 5}), {"Min X", "Max X", "Min Y", "Max Y", "Height"}},
      {Write(ConeDimensions{{1, 2}, 3, {4, 5}}),
       {"Min Height", "Max Height", "Semi Angle", "Min Angle", "Max Angle"}},
      {Write(CylinderDimensions{{1, 2}, {3, 4}, 5}),
       {"Min Height", "Max Height", "Min Angle", "Max Angle", "Radius"}},
      {Write(DiscDimensions{{1, 2}, {3, 4}, 5}),
       {"Min Radius", "Max Radius", "Min Angle", "Max Angle", "Height"}},
      {Write(ParaboloidDimensions{{1, 2}, {3, 4}, 5}),
       {"Min Height", "Max Height", "Min Angle", "Max Angle", "Focal Length"}},
      {Write(TrapezoidDimensions{{1, 2}, {3, 4}, 5}),
       {"Min Y", "Max Y", "Min Angle", "Max Angle", "Height"}},
      {Write(SphereDimensions{1, {2, 3}, {4, 5}}),
       {"Radius", "Min Latitude", "Max Latitude", "Min Longitude", "Max Longitude"}},
      {Write(PrismDimensions{1, {2, 3}, {4, 5}}),
       {"Y", "Min Angle", "Max Angle", "Min Height", "Max Height"}},
      {Write(TorusDimensions{{1, 2}, {3, 4}, {5, 6}}),
       {"Min Radius", "Max Radius", "Alpha Min", "Alpha Max", "Beta Min", "Beta Max"}},
      {Write(SolidCylinderDimensions{{1, 2}, {3, 4}, {5, 6}}),
       {"Inner Radius", "Outer Radius", "Min Height", "Max Height", "Min Angle", "Max Angle"}},
  };
  for (const auto& c : cases) {
    PrimitiveRecord record(1, "p");
    PrimitiveGeometry g(record);
    c.first(g);
    PropertyBag::Map<double> expected;
    // The key at index i must hold i + 1: for the box, "Height" is at index 4 and holds 5.
    for (std::size_t i = 0; i < c.second.size(); ++i) expected[c.second[i]] = i + 1.0;
    EXPECT_EQ(record.Properties().Doubles(), expected) << c.second.front();
    EXPECT_TRUE(record.Properties().Ints().empty());
  }
}

TEST(PrimitiveShapesTest, CountsPointsAndCuts) {
  PrimitiveRecord record(1, "p");
  PrimitiveGeometry g(record);
  // N1 to N3 take the counts in order. An "input by" of 0 is stored too, not left out as a
  // default.
  g.Counts({4, 5, 6});
  g.InputBy(0);
  g.Dimensions(PolygonDimensions{2});
  g.Point(1, Brenn::CPoint(1, 2, 3));
  g.Point(21, Brenn::CPoint(4, 5, 6));
  const PropertyBag& bag = record.Properties();
  EXPECT_EQ(bag.Ints(), (PropertyBag::Map<int>{
                            {"N1", 4}, {"N2", 5}, {"N3", 6}, {"input by", 0}, {"nTriangles", 2}}));
  EXPECT_EQ(bag.DoubleArrays().at("Point 1"),
            (PropertyBag::DoubleArray{PropertyBag::kPoint, {1, 2, 3}}));
  EXPECT_EQ(bag.DoubleArrays().at("Point 21"),
            (PropertyBag::DoubleArray{PropertyBag::kPoint, {4, 5, 6}}));

  // The expected flag and point number of each cut. kH, kR and kHmin share point 5, so each cut
  // needs a fresh record to be seen apart from the others.
  const std::pair<ShapeCut, std::pair<const char*, int>> cuts[] = {
      {ShapeCut::kG, {"enable g cut", 4}},       {ShapeCut::kH, {"enable h cut", 5}},
      {ShapeCut::kR, {"enable r cut", 5}},       {ShapeCut::kHmin, {"enable hmin cut", 5}},
      {ShapeCut::kHmax, {"enable hmax cut", 6}},
  };
  for (const auto& cut : cuts) {
    PrimitiveRecord shape(1, "p");
    // A temporary is enough, since the cut is written to the record and not kept in the geometry
    // object.
    PrimitiveGeometry(shape).Cut(cut.first, Brenn::CPoint(7, 8, 9));
    const std::string point = "Point " + std::to_string(cut.second.second);
    EXPECT_EQ(CutPointNumber(cut.first), cut.second.second) << point;
    EXPECT_EQ(shape.Properties().Bools(), (PropertyBag::Map<bool>{{cut.second.first, true}}));
    ASSERT_EQ(shape.Properties().DoubleArrays().size(), 1u) << cut.second.first;
    EXPECT_EQ(shape.Properties().DoubleArrays().at(point).values, (std::vector<double>{7, 8, 9}));
  }
}

TEST(PrimitiveShapesTest, TypeNamesAndRadians) {
  EXPECT_EQ(PrimitiveShape::TypeName(PrimitiveShape::kSolidBrick), "Solid Brick Primitive");
  // 0 and 16 lie just outside types 1 to 15 and have no name.
  EXPECT_EQ(PrimitiveShape::TypeName(0), "");
  EXPECT_EQ(PrimitiveShape::TypeName(16), "");
  for (int shape = 1; shape <= 15; ++shape)
    EXPECT_EQ(PrimitiveShape::IsSolid(shape), shape >= 14) << shape;
  const ShapeRange range = RadianRange(-90, 180);
  // acos(0) is pi/2, so -90 degrees must give -pi/2 and 180 degrees pi.
  EXPECT_DOUBLE_EQ(range.min, -std::acos(0.0));
  EXPECT_DOUBLE_EQ(range.max, 2 * std::acos(0.0));
}

// A placement other than the identity gives the primitive a coordinate system
// by its CSYS, a solid as a shell: a solid's "Origin" is a point.
TEST(PrimitiveShapesTest, PlacementRefersToItsCoordinateSystem) {
  HostModel model;
  Brenn::Transform3x4 moved;
  moved.Translate(1, 2, 3);
  const std::pair<int, const char*> cases[] = {{PrimitiveShape::kSolidCylinder, "CSYS"},
                                               {PrimitiveShape::kDisc, "CSYS"}};
  int id = 0;
  for (const auto& c : cases) {
    PrimitiveRecord record(1, "p");
    record.SetType(c.first);
    // A default transform is the identity: no reference is set and, as the size check below shows,
    // no coordinate system is added.
    PlacePrimitive(model, Brenn::Transform3x4(), record);
    EXPECT_TRUE(record.Properties().References().empty()) << c.second;
    PlacePrimitive(model, moved, record);
    // One more system per shape, with ids 1 and 2: the second shape does not reuse the first
    // one's, although the placement is the same.
    ASSERT_EQ(model.coordSystems.size(), static_cast<std::size_t>(++id));
    EXPECT_EQ(
        record.Properties().References(),
        (PropertyBag::Map<PropertyBag::Reference>{{c.second, {id, PropertyBag::kCoordSysRef}}}));
  }
  EXPECT_EQ(model.coordSystems.rbegin()->Origin(), (std::vector<double>{1, 2, 3}));
}

}  // namespace
}  // namespace BrennVorn
