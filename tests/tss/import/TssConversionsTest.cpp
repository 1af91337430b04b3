/*
 * Feeds short geometry records to ImportTss and checks both results: the log text it returns and
 * the host model it fills. Angles given in degrees are expected in radians, and lengths in metres
 * once the record's units are applied. A converted record must leave one primitive with the listed
 * properties, while a rejected one must leave its message and an empty model. Each case uses a
 * fresh HostModel, so no state passes between them. Logs are compared whole, apart from the
 * warnings about missing mesh counts that WithoutCountDefaults strips where a test is not about
 * them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "TssImportFixture.h"

namespace BrennVorn {
namespace {

// Records state angles in degrees and the properties hold radians, so expected values are
// fractions of this: 30 degrees is kPi / 6.
const double kPi = std::acos(-1.0);

// Closes the log of every one-record import compared here, after any message. A rejected record is
// still counted as read, so failed cases expect this line too.
const std::string kCountLine = "Number of primitives read: 1\n";


// The log without the lines that name a mesh count the record does not give
// (raised to divisions of at most 15 degrees).
std::string WithoutCountDefaults(const std::string& log) {
  // Lines are copied with their newline, so what is left can be compared with an exact log.
  std::string kept;
  std::size_t start = 0;
  while (start < log.size()) {
    std::size_t end = log.find('\n', start);
    // The end of the text is handled before one is added. Adding 1 to npos would wrap to 0, and
    // the loop would start over from the beginning without ending.
    end = end == std::string::npos ? log.size() : end + 1;
    const std::string line = log.substr(start, end - start);
    // A line is dropped only when it starts with this prefix and also holds the second text, whose
    // quote closes the primitive's name. Scarf angle warnings begin differently and stay in the
    // log.
    if (line.find("Warning: primitive") != 0 || line.find("\" gives no n") == std::string::npos)
      kept += line;
    start = end;
  }
  return kept;
}

TEST(TssConversionsTest, ShapesWriteTheirGeometry) {
  // Only the properties listed in a case are compared; others that the import writes pass
  // unnoticed.
  struct Case {
    const char* text;
    // The number GetType() must return. The two solids have 14 and 15, which the shell check at
    // the end of the loop relies on.
    int type;
    std::map<std::string, double> doubles;
    std::map<std::string, int> ints;
  };
  // The first cone widens from radius 1 to 2 over a height of 1, so its half angle is atan(1 / 1),
  // or kPi / 4. Heights count from the apex, 1 below the base, and so run from 1 to 2. The
  // paraboloid's focal length is radius squared over four times the height, 1 / 4. Without a given
  // count, 360 degrees make 24 divisions of 15, and the cylinder's 20 degrees round up to 2. Given
  // counts land by shape: ngamma is N1 on a disc but N2 on a trapezoid.
  const Case cases[] = {
      {"cone c\nparam=1,2,1,0,360\n",
       2,
       {{"Max Height", 2},
        {"Min Height", 1},
        {"Semi Angle", kPi / 4},
        {"Max Angle", 2 * kPi},
        {"Min Angle", 0}},
       {{"N1", 24}, {"N2", 1}, {"input by", 1}}},
      // Both angles are brought into range together.
      {"cylinder c\nparam=2,0,3,350,370\n",
       3,
       {{"Radius", 2},
        {"Min Height", 0},
        {"Max Height", 3},
        {"Min Angle", -kPi / 18},
        {"Max Angle", kPi / 18}},
       {{"N1", 2}, {"N2", 1}, {"input by", 1}}},
      {"disc d\nparam=1,2,0.5,0,90\nunits=cm\nngamma=9\nnbeta=2\n",
       4,
       {{"Min Radius", 0.01}, {"Max Radius", 0.02}, {"Height", 0.005}, {"Max Angle", kPi / 2}},
       {{"N1", 9}, {"N2", 2}, {"input by", 1}}},
      // A paraboloid from its vertex gets at least six divisions along it.
      {"paraboloid p\nparam=0,1,0,1,0,360\n",
       5,
       {{"Min Height", 0}, {"Max Height", 1}, {"Focal Length", 0.25}},
       {{"N1", 24}, {"N2", 6}, {"input by", 1}}},
      {"sphere s\nparam=1,-1,1,0,360\n",
       9,
       {{"Radius", 1},
        {"Min Latitude", -kPi / 2},
        {"Max Latitude", kPi / 2},
        {"Min Longitude", 0},
        {"Max Longitude", 2 * kPi}},
       {{"N1", 24}, {"N2", 12}, {"input by", 1}}},
      // A band from -30 to 30 degrees is four rings of 15, though asin(0.5)
      // in degrees is a trifle above 30.
      {"sphere s\nparam=2,-1,1,0,360\n",
       9,
       {{"Radius", 2}, {"Min Latitude", -kPi / 6}, {"Max Latitude", kPi / 6}},
       {{"N1", 24}, {"N2", 4}, {"input by", 1}}},
      // Equal angles are accepted for a trapezoid.
      {"trapezoid t\nparam=1,2,30,30\nnbeta=3\nngamma=4\n",
       7,
       {{"Min Y", 1}, {"Max Y", 2}, {"Min Angle", kPi / 6}, {"Max Angle", kPi / 6}, {"Height", 0}},
       {{"N1", 3}, {"N2", 4}}},
      {"torus t\nparam=3,1,-90,90,0,180\nnbeta=2\n",
       13,
       {{"Max Radius", 3},
        {"Min Radius", 1},
        {"Alpha Min", 0},
        {"Alpha Max", kPi},
        {"Beta Min", -kPi / 2},
        {"Beta Max", kPi / 2}},
       {{"N1", 1}, {"N2", 2}}},
      {"solid_cylinder s\nparam=1,2,0,3,0,180\nntheta=2\n",
       14,
       {{"Inner Radius", 1},
        {"Outer Radius", 2},
        {"Min Height", 0},
        {"Max Height", 3},
        {"Min Angle", 0},
        {"Max Angle", kPi}},
       {{"N1", 1}, {"N2", 1}, {"N3", 2}}},
      // Negative sizes are accepted for a brick.
      {"brick b\nparam=-2,1,1\n",
       15,
       {{"Min X", 0}, {"Max X", -2}, {"Min Y", 0}, {"Max Y", 1}, {"Height", 1}},
       {{"N1", 1}, {"N2", 1}, {"N3", 1}}},
      // A fractional number of sides within 5 to 6 passes.
      {"box b\nparam=5.5,1,2,3\nunits=inches\n",
       1,
       {{"Min X", 0}, {"Max X", 0.0254}, {"Max Y", 0.0508}, {"Height", 0.0762}},
       {{"N1", 1}, {"N2", 1}, {"N3", 1}, {"input by", 1}}},
      {"rectangle r\nparam=0.5,-1,2,0,1\n",
       8,
       {{"Height", 0.5}, {"Min X", -1}, {"Max X", 2}, {"Min Y", 0}, {"Max Y", 1}},
       {{"N1", 1}, {"N2", 1}, {"input by", 1}}},
      {"polygon p\np1=0,0,0\np2=1,0,0\np3=1,1,0\n", 12, {}, {{"nTriangles", 0}}},
      {"polygon p\np1=0,0,0\np2=1,0,0\np3=1,1,0\np4=0,1,0\np5=0,2,0\n",
       12,
       {},
       {{"nTriangles", 2}}},
  };
  for (const Case& c : cases) {
    HostModel model;
    // Nothing but the count line may remain, so an unexpected warning or error fails the case even
    // when the geometry is right.
    EXPECT_EQ(WithoutCountDefaults(ImportTss(model, c.text)), kCountLine) << c.text;
    // Must stop the test on failure, because the next line dereferences begin().
    ASSERT_EQ(model.primitives.size(), 1u) << c.text;
    const PrimitiveRecord& p = *model.primitives.begin();
    EXPECT_EQ(p.GetType(), c.type) << c.text;
    for (const auto& d : c.doubles)
      EXPECT_NEAR(Double(p.Properties(), d.first), d.second, 1e-12) << c.text << d.first;
    for (const auto& i : c.ints)
      EXPECT_EQ(Int(p.Properties(), i.first), i.second) << c.text << i.first;
    // Solids carry no thin shell, shells one.
    EXPECT_EQ(model.physicals.size(), c.type >= 14 ? 0u : 1u) << c.text;
  }
}

// A cone's coordinate system sits at its apex, not at its base, so the origin combines the
// record's move with the apex offset. Here the offset is 1 down the axis, which the rotation turns
// into +1 along y, beside the 5 along x from tx.
TEST(TssConversionsTest, ConeApexLiesBelowTheBasePlane) {
  HostModel model;
  ImportTss(model, "cone c\nparam=1,2,1,0,360\ntx=5\nrot1=x,90\n");
  ASSERT_EQ(model.coordSystems.size(), 1u);
  // The axis (z) is turned onto -y, so the apex moves by +1 along y.
  ExpectNear3(model.coordSystems.begin()->Origin(), {5, 1, 0}, "origin");
}

// Points are scaled first, then rotated, then moved, and the move is scaled too. The first point,
// 100 cm along x, becomes (1, 0, 0), turns to (0, 1, 0) about z, and tx=1 cm brings it to (0.01,
// 1, 0).
TEST(TssConversionsTest, PointsAreScaledAndMappedWithoutCoordinateSystem) {
  HostModel model;
  ImportTss(model,
            "triangle t\nunits=cm\np1=100,0,0\np2=0,100,0\np3=0,0,100\ntx=1\nrot1=z,90\n"
            "nbeta=2\nngamma=3\n");
  ASSERT_EQ(model.primitives.size(), 1u);
  const PrimitiveRecord& p = *model.primitives.begin();
  const PropertyBag& bag = p.Properties();
  const std::vector<double> expected[] = {{0.01, 1, 0}, {-0.99, 0, 0}, {0.01, 0, 1}};
  for (int i = 0; i < 3; ++i) {
    const std::string name = "Point " + std::to_string(i + 1);
    // at() throws when the property is missing, which fails the test instead of comparing an empty
    // point.
    const PropertyBag::DoubleArray& point = bag.DoubleArrays().at(name);
    EXPECT_EQ(point.kind, PropertyBag::kPoint);
    ExpectNear3(point.values, expected[i], name);
  }
  // The counts differ on purpose, so swapping ngamma (N1) and nbeta (N2) would show.
  EXPECT_EQ(Int(bag, "N1"), 3);
  EXPECT_EQ(Int(bag, "N2"), 2);
  // The points already contain the rotation and the move, so no coordinate system may be left to
  // carry them.
  EXPECT_TRUE(model.coordSystems.empty());
  EXPECT_FALSE(Has(bag, "CSYS"));
}

// A solid's "Origin" is a point of the host's: a placed solid refers to its
// coordinate system as a shell does.
TEST(TssConversionsTest, PlacedSolidsReferToTheirCoordinateSystem) {
  HostModel model;
  ImportTss(model, "brick b\nparam=1,1,1\ntx=2\n");
  EXPECT_EQ(Ref(model.primitives.begin()->Properties(), "CSYS"), (PropertyBag::Reference{1, 2}));
  EXPECT_FALSE(Has(model.primitives.begin()->Properties(), "Origin"));
}

// A failed check gives one message and nothing else, even if a later check would fail as well. The
// sphere with radius 0 also has hmin equal to hmax, yet only the radius is reported.
TEST(TssConversionsTest, FailedChecksRejectTheRecordWithItsMessage) {
  // Messages are matched character by character, and their prefixes and final full stops vary
  // between shapes, so any change of wording in the import must be made here too.
  const std::pair<const char*, const char*> cases[] = {
      {"cone c\nparam=1,2\n", "Error, primitive c: Number of parameters is less than 5."},
      {"cone c\nparam=-1,2,1,0,360\n", "Error, primitive c: r_min < 0."},
      {"cone c\nparam=3,2,1,0,360\n", "Error, primitive c: rmax < 0 or r_max < r_min."},
      {"cone c\nparam=1,2,0,0,360\n", "Error, primitive c: height <= 0."},
      {"cone c\nparam=1,2,1,0,0\n", "Error, primitive c: g_max <= g_min."},
      {"cone c\nparam=2,2,1,0,360\n", "Error, primitive c: r_min = r_max."},
      {"box b\nparam=6,1,1\n", "Primitive b: Number of parameters must be 4."},
      {"box b\nparam=4,1,1,1\n", "Primitive b: Number of sides must be 5 or 6."},
      {"box b\nparam=6,1,1,0\n", "Primitive b: X, Y and Z params cannot be 0."},
      {"cylinder c\nparam=-1,0,1,0,90\n", "Error, primitive c: Radius less than 0."},
      {"cylinder c\nparam=1,1,1,0,90\n", "Error, primitive c: hmax <= hmin"},
      {"cylinder c\nparam=1,0,1,90,90\n", "Error, primitive c: gmax <= gmin"},
      {"cylinder c\nparam=1,0,1,-360,360\n", "Error, primitive c: gmax - gmin > 360."},
      {"disc d\nparam=2,1,0,0,90\n", "Error, primitive d: rmax < 0 or rmax < rmin."},
      {"disc d\nparam=1,2,0,0\n", "Error, primitive d: Number of parameters must be 5."},
      {"paraboloid p\nparam=0,1,2,1,0,360\n", "Error, primitive p: hmax < 0 or hmax < hmin."},
      {"paraboloid p\nparam=0,1,0,1,90,0\n", "Error, primitive p: gmax <= gmin."},
      {"paraboloid p\nparam=0,1,0,0,0,360\n", "Error, primitive p: hmax = 0."},
      {"polygon p\np1=0,0,0\np2=1,0,0\n",
       "Error, primitive p: Number of points must be between 3 and 20."},
      {"quadrilateral q\np1=0,0,0\np2=1,0,0\np3=1,1,0\n",
       "Error, primitive q: Number of points must be 4."},
      {"triangle t\np1=0,0,0\np2=1,0,0\n", "Error, primitive t: Number of points must be 3"},
      {"rectangle r\nparam=0,1,1,0,1\n", "Error, primitive r: xmax <= xmin."},
      {"rectangle r\nparam=0,0,1,1,1\n", "Error, primitive r: ymax <= ymin."},
      {"sphere s\nparam=0,0,0,0,360\n", "Error, primitive s: Radius <= 0."},
      {"sphere s\nparam=1,-2,1,0,360\n", "Error, primitive s: |hmin| > radius or hmax <= hmin."},
      {"sphere s\nparam=1,0,2,0,360\n", "Error, primitive s: |hmax| > radius."},
      {"trapezoid t\nparam=2,1,0,90\n", "Error, primitive t: ymax < 0 or ymax <= ymin"},
      {"trapezoid t\nparam=1,2,60,30\n",
       "Error, primitive t: gmin not between 0-180 or gmin > gmax."},
      {"trapezoid t\nparam=1,2,30,190\n",
       "Error, primitive t: gmax not between 0-180 or gmin > gmax."},
      {"torus t\nparam=1,1,0,90,0,90\n", "Error, primitive t: r2 < 0 or r1 <= r2"},
      {"torus t\nparam=2,1,-400,90,0,90\n",
       "Error, primitive t: bmin and bmax must be betweeen -360 and 360."},
      {"torus t\nparam=2,1,0,90,90,0\n", "Error, primitive t: gmax must be greater than gmin."},
      {"solid_cylinder s\nparam=1,1,0,1,0,90\n", "Error, primitive s: rmax <= rmin"},
      {"solid_cylinder s\nparam=0,1,1,1,0,90\n", "Error, primitive s: hmin >= hmax"},
      {"solid_cylinder s\nparam=0,1,0,1,0,400\n",
       "Error, primitive s: gmin and gmax must be betweeen -360 and 360."},
      {"brick b\nparam=1,0,1\n", "Error, primitive b: y == 0"},
      {"brick b\nparam=1,1\n", "Error, primitive b: Number of parameters must be 3."},
  };
  for (const auto& c : cases) {
    HostModel model;
    // The added thickness and move would normally yield a shell property and a coordinate system,
    // which gives the emptiness checks below something to catch. The log is not filtered here, so
    // a rejected record must not warn about missing mesh counts either. Each record text has to
    // end in a newline for the added lines to be read separately.
    EXPECT_EQ(ImportTss(model, std::string(c.first) + "thickness=0.1\ntx=1\n"),
              std::string(c.second) + "\n" + kCountLine)
        << c.first;
    EXPECT_TRUE(model.primitives.empty()) << c.first;
    EXPECT_TRUE(model.physicals.empty()) << c.first;
    EXPECT_TRUE(model.coordSystems.empty()) << c.first;
  }
}

TEST(TssConversionsTest, ScarfAnglesWarnAndConvert) {
  // The scarf angle is the sixth parameter of a cone and the seventh of a cylinder. For the
  // cylinder 5 brings a warning and -5 brings none.
  const std::pair<const char*, const char*> cases[] = {
      {"cone c\nparam=1,2,1,0,360,10\n", "Warning, primitive c: scarf angle not supported\n"},
      {"cylinder c\nparam=1,0,1,0,90,0,5\n",
       "Warning: scarf angle not yet supported for cylinders\n"},
      {"cylinder c\nparam=1,0,1,0,90,0,-5\n", ""},
  };
  for (const auto& c : cases) {
    HostModel model;
    EXPECT_EQ(WithoutCountDefaults(ImportTss(model, c.first)), c.second + kCountLine) << c.first;
    // The warning does not reject the record: the shape is still converted.
    EXPECT_EQ(model.primitives.size(), 1u) << c.first;
  }
}

}  // namespace
}  // namespace BrennVorn
