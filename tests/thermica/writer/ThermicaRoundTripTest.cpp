// Models written by the Thermica writer and read back by the project's own
// Thermica importer: each primitive kind and mesh element keeps its kind and
// its geometry (within the six significant digits the file prints), and the
// surfaces keep their optical values, sides and shell thickness.
//
// What the format does not carry: the ellipsoid, torus, hyperboloid and solid primitives (no
// Thermica shape), a polygon (it comes back as its fan of triangles), a trapezoid (a triangle or a
// quadrilateral), the seam of a full sweep, the name of a box given by
// dimensions (its shape is a nameless sub-object), the materials of the
// surfaces, and the bottom side's transmissivities.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/core/StringTable.h"
#include "foundation/geometry/Transform3x4.h"
#include "import_model/model/HostModel.h"
#include "import_model/model/PrimitiveShapes.h"
#include "tests/support/LogCapture.h"
#include "tests/thermica/writer/ThermicaWriterFixture.h"
#include "thermica/import/ThermicaImporter.h"
#include "thermica/reader/ThermicaModel.h"
#include "thermica/reader/ThermicaObject.h"

namespace thermica_writer_test {
namespace {

using BrennVorn::PrimitiveRecord;
namespace Shape = BrennVorn::PrimitiveShape;

class ThermicaRoundTripTest : public ThermicaWriterTest {
 protected:
  void TearDown() override {
    Brenn::CThermicaModel::Instance().Clear();
    Brenn::ClearNamedPoints();
    ThermicaWriterTest::TearDown();
  }

  // Writes the model to a file, imports it into imported_ and returns the log.
  std::string RoundTrip() {
    BrennVorn::FeModel& model = Model();
    const std::string path =
        ::testing::TempDir() + "thermica_round_" + std::to_string(::getpid()) + ".thm";
    LogCapture log;
    EXPECT_EQ(0, BrennVorn::CThermicaExporter().Export(model, path));
    BrennVorn::CThermicaImporter().Import(path, imported_);
    std::remove(path.c_str());
    return log.Text();
  }

  // The importer names a record "<object name>-<id>-<shape>-<shape name>".
  const PrimitiveRecord& Named(const std::string& name) const {
    for (const PrimitiveRecord& p : imported_.primitives)
      if (p.GetName().rfind(name + "-", 0) == 0) return p;
    throw std::out_of_range("no primitive " + name);
  }
  std::vector<const PrimitiveRecord*> Nameless() const {
    std::vector<const PrimitiveRecord*> found;
    for (const PrimitiveRecord& p : imported_.primitives)
      if (p.GetName().rfind("None-", 0) == 0) found.push_back(&p);
    return found;
  }
  static std::vector<double> Point(const PrimitiveRecord& p, int number) {
    return p.Properties().DoubleArrays().at("Point " + std::to_string(number)).values;
  }
  // The record's points 1..n (or the cut points named) equal the expected
  // ones within the file's printed precision.
  static void ExpectPoints(const PrimitiveRecord& p, const std::vector<int>& numbers,
                           const std::vector<standin::V3>& expected) {
    ASSERT_EQ(numbers.size(), expected.size());
    for (std::size_t k = 0; k < numbers.size(); ++k) {
      const std::vector<double> actual = Point(p, numbers[k]);
      ASSERT_EQ(3u, actual.size());
      for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(expected[k][i], actual[i], 1e-5)
            << p.GetName() << " point " << numbers[k] << " [" << i << "]";
    }
  }
  static double Distance(const std::vector<double>& a, const std::vector<double>& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
  }

  BrennVorn::HostModel imported_;
};

TEST_F(ThermicaRoundTripTest, PrimitivesGivenByPointsComeBackAsTheSameShapes) {
  ByPoints("Panel", "Rectangle Primitive", 1, {{0, 0, 0}, {2, 0, 0}, {0, 1, 0}});
  ByPoints("Tri", "Triangle Primitive", 2, {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}});
  ByPoints("Quad", "Quadrilateral Primitive", 3, {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1.5, 0}});
  ByPoints("Crate", "Box Primitive", 4, {{1, 1, 1}, {1, 3, 1}, {-1, 1, 1}, {1, 1, 4}})
      .Int("N1", 2)
      .Int("N2", 3)
      .Int("N3", 4);
  ByPoints("Pipe", "Cylinder Primitive", 5, {{0, 0, 0}, {0, 0, 3}, {1, 0, 0}, {0, 1, 0}})
      .Bool("enable g cut", true)
      .Int("N1", 6)
      .Int("N2", 2);
  ByPoints("Nose", "Cone Primitive", 6, {{0, 0, 4}, {0, 0, 0}, {2, 0, 0}, {0, 0, 0}, {0, 0, 2}})
      .Bool("enable g cut", false)
      .Bool("enable h cut", true);
  ByPoints(
      "Globe", "Sphere Primitive", 7,
      {{0, 0, 0}, {0, 0, 5}, {2, 0, 0}, {0, 2, 0}, {std::sqrt(3.0), 0, -1}, {1, 0, std::sqrt(3.0)}})
      .Bool("enable g cut", true)
      .Bool("enable hmin cut", true)
      .Bool("enable hmax cut", true);
  ByPoints("Ring", "Disc Primitive", 8, {{0, 0, 0}, {0, 0, 1}, {2, 0, 0}, {0, 2, 0}, {1, 0, 0}})
      .Bool("enable g cut", true)
      .Bool("enable r cut", true);
  ByPoints("Dish", "Paraboloid Primitive", 9,
           {{0, 0, 0}, {0, 0, 1}, {2, 0, 1}, {0, 0, 0}, {0, 0, 0.25}})
      .Bool("enable g cut", false)
      .Bool("enable h cut", true);
  ByPoints("Fan", "Polygon Primitive", 10, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}})
      .Int("nTriangles", 1);
  ByPoints("Wedge", "Prism Primitive", 11, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 2}});
  const std::string log = RoundTrip();

  struct Case {
    const char* name;
    int type;
    std::vector<int> numbers;
    std::vector<standin::V3> points;
  };
  const Case cases[] = {
      {"Panel", Shape::kRectangle, {1, 2, 3}, {{0, 0, 0}, {2, 0, 0}, {0, 1, 0}}},
      {"Tri", Shape::kTriangle, {1, 2, 3}, {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}},
      {"Quad", Shape::kQuadrilateral, {1, 2, 3, 4}, {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1.5, 0}}},
      {"Crate", Shape::kBox, {1, 2, 3, 4}, {{1, 1, 1}, {1, 3, 1}, {-1, 1, 1}, {1, 1, 4}}},
      // The g cut's end point is point 4.
      {"Pipe", Shape::kCylinder, {1, 2, 3, 4}, {{0, 0, 0}, {0, 0, 3}, {1, 0, 0}, {0, 1, 0}}},
      // Apex, base centre, base circle and the h cut.
      {"Nose", Shape::kCone, {1, 2, 3, 5}, {{0, 0, 4}, {0, 0, 0}, {2, 0, 0}, {0, 0, 2}}},
      {"Ring",
       Shape::kDisc,
       {1, 2, 3, 4, 5},
       {{0, 0, 0}, {0, 0, 1}, {2, 0, 0}, {0, 2, 0}, {1, 0, 0}}},
      {"Dish", Shape::kParaboloid, {1, 2, 3, 5}, {{0, 0, 0}, {0, 0, 1}, {2, 0, 1}, {0, 0, 0.25}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PrimitiveRecord& p = Named(c.name);
    EXPECT_EQ(c.type, p.GetType());
    ExpectPoints(p, c.numbers, c.points);
  }
  int counts[3] = {0, 0, 0};
  Named("Crate").Properties().GetInt("N1", counts[0]);
  Named("Crate").Properties().GetInt("N2", counts[1]);
  Named("Crate").Properties().GetInt("N3", counts[2]);
  EXPECT_EQ((std::vector<int>{2, 3, 4}), std::vector<int>(counts, counts + 3));
  // Round shapes count their two directions the other way round in the file.
  Named("Pipe").Properties().GetInt("N1", counts[0]);
  Named("Pipe").Properties().GetInt("N2", counts[1]);
  EXPECT_EQ(6, counts[0]);
  EXPECT_EQ(2, counts[1]);

  // The sphere: centre, pole direction, sweep, and the latitudes of its cuts.
  const PrimitiveRecord& globe = Named("Globe");
  EXPECT_EQ(Shape::kSphere, globe.GetType());
  ExpectPoints(globe, {1, 2, 3, 4}, {{0, 0, 0}, {0, 0, 2}, {2, 0, 0}, {0, 2, 0}});
  EXPECT_NEAR(-1.0, Point(globe, 5)[2], 1e-5);  // hmin: 30 degrees below the equator
  EXPECT_NEAR(std::sqrt(3.0), Point(globe, 6)[2], 1e-5);

  // The polygon comes back as its two triangles, each with the polygon's
  // name; the prism by its base and the point above its first corner.
  std::vector<const PrimitiveRecord*> fan;
  for (const PrimitiveRecord& p : imported_.primitives)
    if (p.GetName().rfind("Fan-", 0) == 0) fan.push_back(&p);
  ASSERT_EQ(2u, fan.size());
  ExpectPoints(*fan[0], {1, 2, 3}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  ExpectPoints(*fan[1], {1, 2, 3}, {{0, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  const PrimitiveRecord& wedge = Named("Wedge");
  EXPECT_EQ(Shape::kPrism, wedge.GetType());
  ExpectPoints(wedge, {1, 2, 3, 4}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 2}});
  EXPECT_EQ(std::string::npos, log.find("Prism")) << log;
}

TEST_F(ThermicaRoundTripTest, PrimitivesByDimensionsKeepTheirPlacement) {
  // A coordinate system turned 45 degrees about x, then 30 about z, at (5, 6, 7).
  Brenn::Transform3x4 turn;
  turn.RotateX(45);
  turn.RotateZ(30);
  const auto column = [&](int c) {
    return standin::V3{turn.Rotation(0, c), turn.Rotation(1, c), turn.Rotation(2, c)};
  };
  const standin::V3 origin = {5, 6, 7};
  auto csys = fem_.Csys(8, standin::CsysType::Rectangular, origin, column(0), column(1));
  const auto placed = [&](standin::V3 p) {
    Brenn::CPoint point(p[0], p[1], p[2]);
    turn.Apply(point, 0, 0, 0);
    return standin::V3{point.X() + origin[0], point.Y() + origin[1], point.Z() + origin[2]};
  };
  const double pi = std::acos(-1.0);
  Primitive("Crate", "Box Primitive", 1)
      .Int("input by", 1)
      .CsysRef("CSYS", csys)
      .Double("Min X", 1)
      .Double("Max X", 4)
      .Double("Min Y", 2)
      .Double("Max Y", 4)
      .Double("Height", 1.5);
  Primitive("Pipe", "Cylinder Primitive", 2)
      .Int("input by", 1)
      .CsysRef("CSYS", csys)
      .Double("Min Height", 1)
      .Double("Max Height", 3)
      .Double("Radius", 0.5)
      .Double("Min Angle", 0)
      .Double("Max Angle", pi / 2);
  Primitive("Plate", "Rectangle Primitive", 3)
      .Int("input by", 1)
      .CsysRef("CSYS", csys)
      .Double("Min X", 0)
      .Double("Max X", 2)
      .Double("Min Y", -1)
      .Double("Max Y", 1)
      .Double("Height", 0.5);
  Primitive("Slab", "Trapezoid Primitive", 4)
      .CsysRef("CSYS", csys)
      .Double("Height", 0)
      .Double("Min Y", 1)
      .Double("Max Y", 2)
      .Double("Min Angle", pi / 4)
      .Double("Max Angle", 3 * pi / 4);
  RoundTrip();

  // A box by dimensions is the sub-object of its named object, and comes
  // back with the name.
  EXPECT_TRUE(Nameless().empty());
  EXPECT_EQ(Shape::kBox, Named("Crate").GetType());
  ExpectPoints(Named("Crate"), {1, 2, 3, 4},
               {placed({1, 2, 0}), placed({4, 2, 0}), placed({1, 4, 0}), placed({1, 2, 1.5})});
  ExpectPoints(Named("Pipe"), {1, 2, 3, 4},
               {placed({0, 0, 1}), placed({0, 0, 3}), placed({0.5, 0, 1}), placed({0, 0.5, 1})});
  ExpectPoints(Named("Plate"), {1, 2, 3},
               {placed({0, -1, 0.5}), placed({2, -1, 0.5}), placed({0, 1, 0.5})});
  EXPECT_EQ(Shape::kQuadrilateral, Named("Slab").GetType());
  ExpectPoints(Named("Slab"), {1, 2, 3, 4},
               {placed({-1, 1, 0}), placed({1, 1, 0}), placed({2, 2, 0}), placed({-2, 2, 0})});
}

TEST_F(ThermicaRoundTripTest, MeshElementsAndSurfaceValuesComeBack) {
  Nodes(11, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  auto top = fem_.Ssmo(3, "paint", "Optical Properties")
                 .Double("General Solar Absorptivity", 0.3)
                 .Double("General Infrared Emissivity", 0.8)
                 .Double("General Solar Transmissivity", 0.1)
                 .Double("General Infrared Transmissivity", 0)
                 .Double("General Solar Specular Reflectivity", 0.3)
                 .Double("General Infrared Specular Reflectivity", 0.1);
  auto bottom = fem_.Ssmo(5, "black", "Advanced Optical Properties")
                    .Double("Solar Absorptivity", 0.9)
                    .Double("Infrared Emissivity", 0.85)
                    .Double("Solar Transparency", 0)
                    .Double("Infrared Transparency", 0)
                    .Double("Solar Specular Reflectivity", 0)
                    .Double("Infrared Specular Reflectivity", 0);
  auto shell = fem_.Physical(4, "skin", "Shell Property").Double("element thickness", 0.002);
  Elements("Quads", "QUAD4 Thin Shell")
      .Element(21, {11, 12, 13, 14})
      .Int("radiation type", 1)
      .SsmoRef("top optical properties", top)
      .SsmoRef("bottom optical properties", bottom)
      .PhysicalRef("Shell Property", shell);
  Elements("Tris", "TRI3 Thin Shell")
      .Element(22, {11, 12, 13})
      .Int("radiation type", 0)
      .Int("top optical properties", 0)
      .Int("bottom optical properties", 0)
      .Int("Shell Property", 0);
  RoundTrip();

  const std::vector<const PrimitiveRecord*> elements = Nameless();
  ASSERT_EQ(2u, elements.size());
  const PrimitiveRecord& quad = *elements[0];
  EXPECT_EQ(Shape::kQuadrilateral, quad.GetType());
  ExpectPoints(quad, {1, 2, 3, 4}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  EXPECT_EQ(Shape::kTriangle, elements[1]->GetType());

  // The quadrilateral's sides: top and bottom advanced optical records with the
  // values written, its radiation type and its shell thickness.
  const BrennVorn::PropertyBag& surface = quad.Properties2();
  int radiationType = -1;
  surface.GetInt(stSF::Get(1736), radiationType);
  EXPECT_EQ(1, radiationType);
  const auto optical = [&](const char* side) -> const BrennVorn::PropertyBag& {
    const int id = surface.References().at(side).id;
    for (const auto& record : imported_.advancedOpticals)
      if (record.GetId() == id) return record.Properties();
    throw std::out_of_range(side);
  };
  struct Value {
    const char* side;
    const char* name;
    double expected;
  };
  const Value values[] = {
      {"top optical properties", "Solar Absorptivity", 0.3},
      {"top optical properties", "Infrared Emissivity", 0.8},
      {"top optical properties", "Solar Transparency", 0.1},
      {"top optical properties", "Solar Specular Reflectivity", 0.3},
      {"top optical properties", "Infrared Specular Reflectivity", 0.1},
      {"bottom optical properties", "Solar Absorptivity", 0.9},
      {"bottom optical properties", "Infrared Emissivity", 0.85},
      {"bottom optical properties", "Solar Specular Reflectivity", 0},
  };
  for (const Value& v : values) {
    double actual = -1;
    EXPECT_TRUE(optical(v.side).GetDouble(v.name, actual)) << v.side << " " << v.name;
    EXPECT_NEAR(v.expected, actual, 1e-6) << v.side << " " << v.name;
  }
  int shellId = 0;
  surface.GetInt(stSF::Get(1808), shellId);
  double thickness = 0;
  for (const auto& record : imported_.physicals)
    if (record.GetId() == shellId) record.Properties().GetDouble(stSF::Get(1782), thickness);
  EXPECT_DOUBLE_EQ(0.002, thickness);
}

TEST_F(ThermicaRoundTripTest, AModelInMillimetresComesBackInMetresThroughout) {
  // Nodes and coordinate systems are converted when the model is loaded, the
  // primitives' values when they are read: all reach the file in metres.
  hostInMillimetres_ = true;
  const standin::Dims length = standin::dims::Length();
  Nodes(11, {{0, 0, 0}, {1000, 0, 0}, {0, 2000, 0}});
  Elements("Tris", "TRI3 Thin Shell")
      .Element(21, {11, 12, 13})
      .Int("radiation type", 0)
      .Int("top optical properties", 0)
      .Int("bottom optical properties", 0)
      .Int("Shell Property", 0);
  auto csys = fem_.Csys(8, standin::CsysType::Rectangular, {0, 0, 500}, {1, 0, 0}, {0, 1, 0});
  Primitive("Plate", "Rectangle Primitive", 3)
      .Int("input by", 1)
      .CsysRef("CSYS", csys)
      .Double("Min X", 0, length)
      .Double("Max X", 2000, length)
      .Double("Min Y", 0, length)
      .Double("Max Y", 1000, length)
      .Double("Height", 0, length);
  ByPoints("Tri", "Triangle Primitive", 4, {{0, 0, 0}, {3000, 0, 0}, {0, 3000, 0}});
  RoundTrip();
  EXPECT_EQ(0, imported_.unitSystem);
  ExpectPoints(*Nameless()[0], {1, 2, 3}, {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}});
  ExpectPoints(Named("Plate"), {1, 2, 3}, {{0, 0, 0.5}, {2, 0, 0.5}, {0, 1, 0.5}});
  ExpectPoints(Named("Tri"), {1, 2, 3}, {{0, 0, 0}, {3, 0, 0}, {0, 3, 0}});
}

}  // namespace
}  // namespace thermica_writer_test
