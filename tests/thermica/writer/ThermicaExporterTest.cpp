// The Thermica geometry file as the writer makes it from a host model: the file
// frame, placements, mesh and optical lines, the shape blocks of the primitive
// kinds, the element collectors, object names and the file's own failures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/LogCapture.h"
#include "tests/thermica/writer/ThermicaWriterFixture.h"

namespace thermica_writer_test {
namespace {

// Builds small host models through the fixture's builders, has the exporter write them and
// compares the text with literal Thermica records. Most tests add primitives or elements first,
// take the whole file once with Text(), and then cut the section of interest out with Between.
// Tests that look at warnings start a LogCapture before the write, because the lines are raised
// while the file is made. The round-shape test builds a host of its own for each row, and the last
// test goes through Export to a real path, so that return codes and the file on disk are checked
// too.
const double kPi = std::acos(-1.0);

// The text between the first line that starts with `from` and the line that
// starts with `to` (exclusive); the rest of the text when `to` is empty.
std::string Between(const std::string& text, const std::string& from, const std::string& to) {
  // This is a plain substring search, so the leading blanks in `from` do the work of tying it to a
  // line: "      BOX6" finds the indented shape line. A missing `from` gives a marker text, which
  // fails the comparison with a readable message instead of throwing from substr.
  const std::size_t start = text.find(from);
  if (start == std::string::npos) return "<" + from + " not found>";
  // The search for `to` starts behind `from`, so an end mark that also occurs inside `from` cannot
  // cut the section to nothing. An end mark that is not found gives the rest of the text, the same
  // as an empty one.
  const std::size_t end = to.empty() ? std::string::npos : text.find(to, start + from.size());
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The header and "$END" are written even when there is nothing to put between them.
TEST_F(ThermicaWriterTest, AModelWithoutCollectorsIsTheFrameAlone) {
  EXPECT_EQ("$DATA UNITS=METER SPACE=10\n$END\n", Text());
}

// The corners come from the limits: P1 is (Min X, Min Y), P2 goes to Max X and P3 to Max Y, all at
// z = Height. The whole file is compared, so this test also pins the blank line before an object
// and the order of the blocks.
TEST_F(ThermicaWriterTest, RectangleByDimensionsWithMeshOpticsAndThickness) {
  // The file's specular value is a share of what is reflected, not the property itself: 0.35 / (1
  // - 0.3 - 0) = 0.5 is the SPECA expected below. Writing 0.35 unchanged would fail here.
  auto top = fem_.Ssmo(3, "paint", "Optical Properties")
                 .Double("General Solar Absorptivity", 0.3)
                 .Double("General Infrared Emissivity", 0.8)
                 .Double("General Solar Transmissivity", 0)
                 .Double("General Infrared Transmissivity", 0)
                 .Double("General Solar Specular Reflectivity", 0.35)
                 .Double("General Infrared Specular Reflectivity", 0);
  auto shell = fem_.Physical(4, "skin", "Shell Property").Double("element thickness", 0.002);
  // The bottom reference 99 matches no property made in this test, and the expected second value
  // of each optical pair is 0. N1, N2 and N3 go into TMESH NODE in that order, and radiation type
  // 5 gives SIDE=BOTH.
  Primitive("Plate", "Rectangle Primitive", 7)
      .Int("input by", 1)
      .Double("Min X", 0)
      .Double("Max X", 2)
      .Double("Min Y", 0)
      .Double("Max Y", 1)
      .Double("Height", 0.5)
      .Int("N1", 3)
      .Int("N2", 2)
      .Int("N3", 4)
      .Int("radiation type", 5)
      .SsmoRef("top optical properties", top)
      .Int("bottom optical properties", 99)
      .PhysicalRef("Shell Property", shell);
  EXPECT_EQ(
      "$DATA UNITS=METER SPACE=10\n"
      "\n<7> Plate\n"
      "   $TSHAPE\n"
      "      RECTANGLE/RE7\n"
      "         P1= (0, 0, 0.5)\n"
      "         P2= (2, 0, 0.5)\n"
      "         P3= (0, 1, 0.5)\n"
      "      TMESH NODE=(3,2,4)\n"
      "            SIDE=BOTH\n"
      "   $THERMAL\n"
      "      ALPHA=(0.3,0)   EPSILON=(0.8,0)\n"
      "      SPECA=(0.5,0)   SPECE=(0,0)\n"
      "      THICK=0.002\n"
      "$END\n",
      Text());
}

// The three triangles differ in radiation type, optical references and thickness, so that each
// side word and each ending of the thermal block appears once in the same file.
TEST_F(ThermicaWriterTest, TransmissivitiesAndSideWords) {
  // Advanced objects read their own names; a transmissivity outside [0, 1]
  // counts as 0; the top side's transmissivities end the block without a line
  // end, so THICK or "$END" follows on the same line.
  auto clear = fem_.Ssmo(3, "glass", "Advanced Optical Properties")
                   .Double("Solar Absorptivity", 0.1)
                   .Double("Infrared Emissivity", 0.6)
                   .Double("Solar Transparency", 0.2)
                   .Double("Infrared Transparency", 0.1)
                   .Double("Solar Specular Reflectivity", 0.35)
                   .Double("Infrared Specular Reflectivity", 0.15);
  // The solar transparency of 1.5 is out of range on purpose. Triangle B shows the effect: its
  // solar specular value is 0.25 / (1 - 0.5 - 0) = 0.5.
  auto murky = fem_.Ssmo(5, "murk", "Advanced Optical Properties")
                   .Double("Solar Absorptivity", 0.5)
                   .Double("Infrared Emissivity", 0.5)
                   .Double("Solar Transparency", 1.5)
                   .Double("Infrared Transparency", 0)
                   .Double("Solar Specular Reflectivity", 0.25)
                   .Double("Infrared Specular Reflectivity", 0);
  auto shell = fem_.Physical(4, "skin", "Shell Property").Double("element thickness", 0.001);
  const std::vector<standin::V3> triangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  ByPoints("A", "Triangle Primitive", 1, triangle)
      .Int("radiation type", 1)
      .SsmoRef("top optical properties", clear)
      .SsmoRef("bottom optical properties", murky)
      .PhysicalRef("Shell Property", shell);
  ByPoints("B", "Triangle Primitive", 2, triangle)
      .Int("radiation type", 2)
      .SsmoRef("top optical properties", murky);
  ByPoints("C", "Triangle Primitive", 3, triangle)
      .Int("radiation type", 3)
      .SsmoRef("top optical properties", clear);
  // The text is taken after all three primitives have been added; the sections below are cut from
  // this one file.
  const std::string text = Text();
  // The file holds the top's transmissivities only, which the reader takes
  // for both sides: the bottom's specular fractions are of what they leave.
  EXPECT_EQ(
      "            SIDE=POS\n"
      "   $THERMAL\n"
      "      ALPHA=(0.1,0.5)   EPSILON=(0.6,0.5)\n"
      "      SPECA=(0.5,0.833333)   SPECE=(0.5,0)\n"
      "      TAUA=0.2   TAUE=0.1      THICK=0.001\n",
      Between(text, "            SIDE=POS", "\n<2>"));
  // With both transmissivities at 0 no TAUA line is expected, and the missing bottom reference
  // leaves the second values at 0. Type 2 gives SIDE=NEG.
  EXPECT_EQ(
      "            SIDE=NEG\n"
      "   $THERMAL\n"
      "      ALPHA=(0.5,0)   EPSILON=(0.5,0)\n"
      "      SPECA=(0.5,0)   SPECE=(0,0)\n",
      Between(text, "            SIDE=NEG", "\n<3>"));
  EXPECT_NE(std::string::npos, text.find("            SIDE=NONE\n"));
  // Triangle A has a TAUA line with the same numbers, but THICK follows it. Including "$END" in
  // the search text therefore picks triangle C, and the empty end mark also shows that nothing
  // comes after "$END".
  EXPECT_EQ("      TAUA=0.2   TAUE=0.1$END\n", Between(text, "      TAUA=0.2   TAUE=0.1$END", ""));
}

// Two placements are kept apart: the coordinate system goes on the object itself, while the corner
// (Min X, Min Y) goes on its one sub-object, numbered 1. Merging them would put the corner in the
// wrong frame once the system is turned.
TEST_F(ThermicaWriterTest, BoxByDimensionsIsASubObjectAtItsCorner) {
  // The coordinate system turns x into y: its placement is a turn of 90
  // degrees about z.
  auto turned = fem_.Csys(8, standin::CsysType::Rectangular, {5, 6, 7}, {0, 1, 0}, {-1, 0, 0});
  // Only the corner varies. The extents stay 3 by 2 by 1.5, so for Crate DX is 4 - 1 = 3 and DY is
  // 4 - 2 = 2 although its limits do not start at 0.
  auto box = [&](const std::string& name, int id, double minX, double minY) {
    Primitive(name, "Box Primitive", id)
        .Int("input by", 1)
        .CsysRef("CSYS", turned)
        .Double("Min X", minX)
        .Double("Max X", minX + 3)
        .Double("Min Y", minY)
        .Double("Max Y", minY + 2)
        .Double("Height", 1.5);
  };
  box("Crate", 11, 1, 2);
  box("Flat", 12, 0, 0);
  const std::string text = Text();
  // Both boxes refer to the same coordinate system, so the same placement text is expected under
  // each object line.
  const std::string axis =
      "   $AXIS TRAX= 5 TRAY=6 TRAZ=7\n"
      "         ROTX=0 ROTY=0 ROTZ=90\n";
  // The sub-object carries the primitive's name.
  EXPECT_EQ("<11> Crate\n" + axis +
                "  <11,1> Crate\n"
                "   $TSHAPE\n"
                "      BOX6/BO11\n"
                "         DX= 3\n"
                "         DY= 2\n"
                "         DZ= 1.5\n"
                "      TMESH NODE=(1,1)\n"
                "            SIDE=BOTH\n"
                "   $AXIS TRAX= 1 TRAY=2 TRAZ=0\n"
                "         ROTX=0 ROTY=0 ROTZ=0\n"
                "   $THERMAL\n",
            Between(text, "<11> Crate", "      ALPHA"));
  // At the origin the sub-object needs no placement of its own.
  EXPECT_EQ("<12> Flat\n" + axis + "  <12,1> Flat\n   $TSHAPE\n",
            Between(text, "<12> Flat", "      BOX6"));
  // The section runs up to $THERMAL and so covers the place behind TMESH where Crate has its own
  // $AXIS. The object's placement reads "TRAX= 5", which this search does not match.
  EXPECT_EQ(std::string::npos, Between(text, "<12> Flat", "   $THERMAL").find("TRAX= 0"));
}

// The edges run from the first point to the other three: (0, 2, 0), (-2, 0, 0) and (0, 0, 3),
// which gives DX 2, DY 2 and DZ 3. The first edge points along y, hence ROTZ=90; the second then
// falls on -x as a quarter turn demands.
TEST_F(ThermicaWriterTest, BoxByPointsIsPlacedAtItsFirstCorner) {
  ByPoints("Crate", "Box Primitive", 4, {{1, 1, 1}, {1, 3, 1}, {-1, 1, 1}, {1, 1, 4}});
  EXPECT_EQ(
      "      BOX6/BO4\n"
      "         DX= 2\n"
      "         DY= 2\n"
      "         DZ= 3\n"
      "      TMESH NODE=(1,1)\n"
      "            SIDE=BOTH\n"
      "   $AXIS TRAX= 1 TRAY=1 TRAZ=1\n"
      "         ROTX=0 ROTY=0 ROTZ=90\n",
      Between(Text(), "      BOX6", "   $THERMAL"));
}

// A full turn of 2 pi leaves out P3 and the two angles. A smaller sweep adds them, with P3 lying
// 10 along x from P1 to mark where angle 0 is.
TEST_F(ThermicaWriterTest, RoundShapesByDimensionsWriteTheirArcOnlyWhenPartial) {
  // One row holds the primitive type, the end of its sweep in radians and the shape block expected
  // up to the mesh line.
  struct Case {
    const char* type;
    double maxAngle;
    const char* expected;
  };
  // The diameters follow from the dimensions set in the loop. The cone has 2 * 2 * tan(45 degrees)
  // = 4 at height 2 and 2 at height 1. The paraboloid has r * r = 4 * 0.5 * 2 = 4 at height 2, so
  // its diameter is 4. The disc's P2 only gives the axis, 10 above its centre. The mesh counts are
  // N2 before N1, the reverse of the rectangle.
  const Case cases[] = {
      {"Cone Primitive", 2 * kPi,
       "      CONE/CO1\n"
       "         P1= (0, 0, 2)\n"
       "         P2= (0, 0, 1)\n"
       "         DIAM1= 4\n"
       "         DIAM2= 2\n"
       "      TMESH NODE=(5,3)\n"},
      {"Cone Primitive", kPi,
       "      CONE/CO1\n"
       "         P1= (0, 0, 2)\n"
       "         P2= (0, 0, 1)\n"
       "         DIAM1= 4\n"
       "         DIAM2= 2\n"
       "         P3= (10, 0, 2)\n"
       "         ANGLE1= 0\n"
       "         ANGLE2= 180\n"
       "      TMESH NODE=(5,3)\n"},
      {"Cylinder Primitive", kPi / 2,
       "      CYLINDER/CY1\n"
       "         P1= (0, 0, 1)\n"
       "         P2= (0, 0, 2)\n"
       "         DIAM= 1.5\n"
       "         P3= (10, 0, 1)\n"
       "         ANGLE1= 0\n"
       "         ANGLE2= 90\n"
       "      TMESH NODE=(5,3)\n"},
      {"Disc Primitive", 2 * kPi,
       "      DISC/DI1\n"
       "         P1= (0, 0, 0.5)\n"
       "         P2= (0, 0, 10.5)\n"
       "         DIAM1= 3\n"
       "         DIAM2= 1\n"
       "      TMESH NODE=(5,3)\n"},
      {"Paraboloid Primitive", 2 * kPi,
       "      PARAB/PA1\n"
       "         P1= (0, 0, 0)\n"
       "         P2= (0, 0, 2)\n"
       "         DIAM= 4\n"
       "         H1= 1\n"
       "         H2= 2\n"
       "      TMESH NODE=(5,3)\n"},
  };
  for (const Case& c : cases) {
    // The angle is part of the trace because two rows share the cone type and the type alone would
    // not tell which one failed.
    SCOPED_TRACE(std::string(c.type) + " to " + std::to_string(c.maxAngle));
    // A fresh host per row lets every row use node, element and collector 1 again, and keeps the
    // file down to one object.
    standin::Host host;
    // The collector gets the dimension keys of all the shapes in the table at once, so a row needs
    // to change only the type and the maximum angle. A new shape that reads another key needs that
    // key added here.
    standin::FemBuilder fem = host.Build().Fem("/w/round.fem");
    fem.Nodes().Node(1, 0, 0, 0);
    fem.MeshCollector("m", "Mesh")
        .ElementCollector("Round", "QUAD4 Thin Shell")
        .Element(1, {1})
        .Reference(c.type)
        .Int("input by", 1)
        .Int("N1", 3)
        .Int("N2", 5)
        .Int("radiation type", 0)
        .Int("top optical properties", 0)
        .Int("bottom optical properties", 0)
        .Int("Shell Property", 0)
        .Double("Max Height", 2)
        .Double("Min Height", 1)
        .Double("Semi Angle", std::atan(1.0))
        .Double("Radius", 0.75)
        .Double("Max Radius", 1.5)
        .Double("Min Radius", 0.5)
        .Double("Height", 0.5)
        .Double("Focal Length", 0.5)
        .Double("Min Angle", 0)
        .Double("Max Angle", c.maxAngle);
    BrennVorn::FeModel model(host.Master(), nullptr, BrennVorn::FeModel::kModeRead, "", "", "", "",
                             "", "", nullptr, -1, true, 0);
    // The model is filled from the host before it is written; the exporter works on the model and
    // not on the builders.
    model.GetFromVorn(true, nullptr);
    std::ostringstream out;
    BrennVorn::CThermicaExporter().Write(model, out);
    // The first run of six blanks in the file is the indent of the shape line, as "$TSHAPE" above
    // it has three. Ending at SIDE keeps the mesh counts inside the comparison.
    EXPECT_EQ(c.expected, Between(out.str(), "      ", "            SIDE"));
  }
}

// The points come in a fixed order: the axis points first, then the start and end of the sweep,
// then the cuts. The enable flags decide which of them count, so the cone's unused sweep end is
// just filled with zeros to keep its cut in fifth place.
TEST_F(ThermicaWriterTest, SphereAndConeByPointsWithTheirCuts) {
  // A sphere of radius 2 cut at -30 degrees of latitude below and at 60
  // above, with a quarter sweep: written in its own frame (pole on z, the
  // sweep's start on x), here the model's.
  ByPoints(
      "Globe", "Sphere Primitive", 1,
      {{0, 0, 0}, {0, 0, 5}, {2, 0, 0}, {0, 2, 0}, {std::sqrt(3.0), 0, -1}, {1, 0, std::sqrt(3.0)}})
      .Bool("enable g cut", true)
      .Bool("enable hmin cut", true)
      .Bool("enable hmax cut", true);
  // A cone with its apex at 4 over a base of radius 2, cut at height 2.
  ByPoints("Nose", "Cone Primitive", 2, {{0, 0, 4}, {0, 0, 0}, {2, 0, 0}, {0, 0, 0}, {0, 0, 2}})
      .Bool("enable g cut", false)
      .Bool("enable h cut", true);
  // A sweep of three quarters about the axis from Point 1 to Point 2 keeps
  // its side: 270 degrees, not the 90 between its ends.
  ByPoints("Duct", "Cylinder Primitive", 3, {{0, 0, 0}, {0, 0, 3}, {1, 0, 0}, {0, -1, 0}})
      .Bool("enable g cut", true);
  const std::string text = Text();
  // Seen about +z the sweep starts on +x and ends on -y, which is three quarters of a turn. Taking
  // the angle between the two directions alone would give 90.
  EXPECT_EQ(
      "      CYLINDER/CY3\n"
      "         P1= (0, 0, 0)\n"
      "         P2= (0, 0, 3)\n"
      "         DIAM= 2\n"
      "         P3= (1, 0, 0)\n"
      "         ANGLE1= 0\n"
      "         ANGLE2= 270\n",
      Between(text, "      CYLINDER", "      TMESH"));
  // P2 lies one radius along the pole, at z = 2, although the given pole point is 5 away. The cuts
  // are heights along the pole: 2 * sin(-30 degrees) = -1 and 2 * sin(60 degrees) = 1.73205.
  EXPECT_EQ(
      "      SPHERE/SP1\n"
      "         P1= (0, 0, 0)\n"
      "         P2= (0, 0, 2)\n"
      "         DIAM= 4\n"
      "         H1= -1\n"
      "         H2= 1.73205\n"
      "         P3= (2, 0, 0)\n"
      "         ANGLE1= 0\n"
      "         ANGLE2= 90\n",
      Between(text, "      SPHERE", "      TMESH"));
  // The cone is written from its base to the cut. Halfway up to the apex at 4 the radius is 2 * (4
  // - 2) / 4 = 1, so DIAM2 is 2. The sweep is not enabled, so no P3 or angles follow.
  EXPECT_EQ(
      "      CONE/CO2\n"
      "         P1= (0, 0, 0)\n"
      "         P2= (0, 0, 2)\n"
      "         DIAM1= 4\n"
      "         DIAM2= 2\n",
      Between(text, "      CONE", "      TMESH"));
}

// Every triangle of the fan carries the polygon's name and its optical values.
TEST_F(ThermicaWriterTest, PolygonIsAFanOfTriangleSubObjects) {
  // The polygon has nTriangles + 3 points, so a value of 2 goes with the five points given here
  // and yields three triangles, not two.
  ByPoints("Fan", "Polygon Primitive", 9, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 1, 0}})
      .Int("nTriangles", 2);
  const std::string text = Text();
  // These are the points after the shared first one. Triangle k joins the first point with entries
  // k and k + 1, so the last triangle, k = 2, ends at the last entry.
  const std::string points[] = {"(1, 0, 0)", "(1, 1, 0)", "(0, 1, 0)", "(-1, 1, 0)"};
  for (int k = 0; k < 3; ++k) {
    // Sub-objects of a fan count from 0, unlike the box's single one. The last has no successor,
    // so its section ends at "$END".
    const std::string next = k < 2 ? "  <9," + std::to_string(k + 1) + ">" : "$END";
    EXPECT_EQ("  <9," + std::to_string(k) +
                  "> Fan\n"
                  "   $TSHAPE\n"
                  "      TRIANGLE/TR9\n"
                  "         P1= (0, 0, 0)\n"
                  "         P2= " +
                  points[k] + "\n         P3= " + points[k + 1] +
                  "\n"
                  "      TMESH NODE=(1,1)\n"
                  "            SIDE=BOTH\n"
                  "   $THERMAL\n"
                  "      ALPHA=(0,0)   EPSILON=(0,0)\n"
                  "      SPECA=(0,0)   SPECE=(0,0)\n",
              Between(text, "  <9," + std::to_string(k) + ">", next));
  }
}

TEST_F(ThermicaWriterTest, PolygonBeyondItsTwentyPointsIsRefusedWithALogLine) {
  LogCapture log;
  // Only three points are supplied; the count of 21 in the warning is 18 + 3 and comes from
  // nTriangles.
  ByPoints("Fan", "Polygon Primitive", 9, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}).Int("nTriangles", 18);
  const std::string text = Text();
  EXPECT_EQ(std::string::npos, text.find("TRIANGLE"));
  // A refused shape loses its $TSHAPE block only: the object line and its thermal block are still
  // written.
  EXPECT_NE(std::string::npos, text.find("<9> Fan\n   $THERMAL\n"));
  EXPECT_NE(std::string::npos,
            log.Text().find("Warning: primitive Fan is not written: the polygon has 21 points, "
                            "more than the 20 a primitive holds\n"));
}

// A corner at height y on a side of angle a has x = y / tan(a), for the trapezoid as for the
// prism's base. The cases cover a trapezoid whose lower edge shrinks to a point, an ordinary one,
// a prism, and sides that run level.
TEST_F(ThermicaWriterTest, TrapezoidAndPrismByDimensions) {
  const double quarter = kPi / 4;
  Primitive("Wedge", "Trapezoid Primitive", 1)
      .Double("Height", 0.5)
      .Double("Min Y", 0)
      .Double("Max Y", 2)
      .Double("Min Angle", quarter)
      .Double("Max Angle", kPi / 2);
  Primitive("Slab", "Trapezoid Primitive", 2)
      .Double("Height", 0)
      .Double("Min Y", 1)
      .Double("Max Y", 2)
      .Double("Min Angle", quarter)
      .Double("Max Angle", 3 * quarter);
  Primitive("Bar", "Prism Primitive", 3)
      .Int("input by", 1)
      .Double("Y", 1)
      .Double("Min Height", 1)
      .Double("Max Height", 3)
      .Double("Min Angle", quarter)
      .Double("Max Angle", 3 * quarter);
  // A side at angle 0 never reaches the height Y: its corner is the first
  // (no infinite coordinate the reader would stop at).
  Primitive("Flat", "Prism Primitive", 4)
      .Int("input by", 1)
      .Double("Y", 1)
      .Double("Min Height", 0)
      .Double("Max Height", 1)
      .Double("Min Angle", 0)
      .Double("Max Angle", 3 * quarter);
  // So do a trapezoid's sides at 0 and at pi.
  Primitive("Level", "Trapezoid Primitive", 5)
      .Double("Height", 0)
      .Double("Min Y", 1)
      .Double("Max Y", 2)
      .Double("Min Angle", 0)
      .Double("Max Angle", kPi);
  const std::string text = Text();
  // The whole file is searched, and it is printed on failure to show which shape holds the bad
  // coordinate.
  EXPECT_EQ(std::string::npos, text.find("inf")) << text;
  // This comparison is needed beside the search for "inf". The tangent of the double nearest to pi
  // is tiny but not 0, so dividing by it gives a huge finite number that the search would miss.
  EXPECT_EQ(
      "      QUADRANGLE/QU5\n"
      "         P1= (0, 0, 0)\n"
      "         P2= (0, 0, 0)\n"
      "         P3= (0, 0, 0)\n"
      "         P4= (0, 0, 0)\n",
      Between(text, "      QUADRANGLE/QU5", "      TMESH"));
  // Min Y is 0, so both lower corners meet at the origin and a TRIANGLE is written in place of a
  // QUADRANGLE. P2 is 2 / tan(45 degrees) = 2. P3 keeps the rounding residue of 2 / tan(pi / 2),
  // since coordinates this small are not snapped to 0.
  EXPECT_EQ(
      "      TRIANGLE/TR1\n"
      "         P1= (0, 0, 0.5)\n"
      "         P2= (2, 2, 0.5)\n"
      "         P3= (1.22465e-16, 2, 0.5)\n",
      Between(text, "      TRIANGLE/TR1", "      TMESH"));
  // The corners go round the outline: lower edge from the maximum angle to the minimum, then the
  // upper edge back. At 45 and 135 degrees x equals y or -y, which gives 1 and 2 on either side.
  EXPECT_EQ(
      "      QUADRANGLE/QU2\n"
      "         P1= (-1, 1, 0)\n"
      "         P2= (1, 1, 0)\n"
      "         P3= (2, 2, 0)\n"
      "         P4= (-2, 2, 0)\n",
      Between(text, "      QUADRANGLE/QU2", "      TMESH"));
  // The base facet lies at Min Height and DZ is the difference of the heights, 3 - 1 = 2. The
  // PRISM line names the facet by its label, so the facet has to come first.
  EXPECT_EQ(
      "   $TSHAPE\n"
      "      FACET/F3\n"
      "         (0, 0, 1)\n"
      "         (1, 1, 1)\n"
      "         (-1, 1, 1)\n"
      "      PRISM/PR3 BASE= F3 DZ= 2\n"
      "      TMESH NODE=(1,1)\n"
      "            SIDE=BOTH\n"
      "   $THERMAL\n",
      Between(text, "   $TSHAPE\n      FACET", "      ALPHA"));
  // The side at angle 0 puts the second corner on the first; the side at 135 degrees still gets
  // its regular corner (-1, 1).
  EXPECT_EQ(
      "      FACET/F4\n"
      "         (0, 0, 0)\n"
      "         (0, 0, 0)\n"
      "         (-1, 1, 0)\n",
      Between(text, "      FACET/F4", "      PRISM"));
}

// The two failures leave different traces. A known type without a Thermica shape keeps its thermal
// block, while an unknown type leaves the bare object line, directly followed here by "$END".
TEST_F(ThermicaWriterTest, PrimitivesWithoutAThermicaShapeAreLogged) {
  LogCapture log;
  Primitive("Ring", "Torus Primitive", 5);
  Primitive("Odd", "Pretzel Primitive", 6);
  const std::string text = Text();
  EXPECT_NE(std::string::npos, text.find("\n<5> Ring\n   $THERMAL\n      ALPHA"));
  EXPECT_NE(std::string::npos, text.find("\n<6> Odd\n$END"));
  const std::string lines = log.Text();
  EXPECT_NE(std::string::npos,
            lines.find("Warning: primitive Ring is not written: Thermica has no shape for a Torus "
                       "Primitive (its object 5 carries its optical values only)\n"));
  EXPECT_NE(std::string::npos,
            lines.find("Warning: primitive Odd is not written: unknown type Pretzel Primitive\n"));
}

// Element ids become object numbers and "E" labels, and these objects carry no name.
TEST_F(ThermicaWriterTest, ShellAndBeamElementsAreObjectsOfTheirOwn) {
  // The points are numbered on from 11, so 14 to 16 are the middle nodes of the triangle and 17 is
  // the quadrangle's far corner.
  Nodes(11, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.5, 0, 0}, {0.5, 0.5, 0}, {0, 0.5, 0}, {1, 1, 0}});
  // Radiation type 1 gives SIDE=POS, and the zero references lead to the zero optical values
  // expected below.
  auto common = [](standin::ElementCollectorBuilder collector) {
    return collector.Int("radiation type", 1)
        .Int("top optical properties", 0)
        .Int("bottom optical properties", 0)
        .Int("Shell Property", 0);
  };
  common(Elements("Tris", "TRI6 Thin Shell").Element(21, {11, 12, 13, 14, 15, 16}));
  common(Elements("Quads", "QUAD4 Thin Shell").Element(22, {11, 12, 17, 13}));
  Elements("Bricks", "HEXA8").Element(23, {11, 12, 17, 13, 11, 12, 17, 13});
  // The id serves as element, beam property and optical property number alike. It also switches
  // radiation: on for 31, which gives SIDE=POS, and off for 32, which gives SIDE=NONE.
  const auto beams = [&](const std::string& name, const std::string& type, int id) {
    auto section = fem_.Section(type, name).Double("Radius", 0.02);
    auto property = fem_.Physical(id, name, "Beam Property").Section("section", section);
    auto emissive =
        fem_.Ssmo(id, name, "Optical Properties").Double("General Infrared Emissivity", 0.7);
    Elements(name, "BEAM")
        .Element(id, {11, 12})
        .PhysicalRef("Beam Property", property)
        .SectionOrientation("section_orientation", false, {0, 1, 0}, 0)
        .SectionOffset("section_offset", false, false, {0, 0, 0}, {0, 0, 0})
        .Beam(false)
        .BeamSection(false, standin::SectionEnd{section})
        .Bool("radiation", id == 31)
        .SsmoRef("optical properties", emissive);
  };
  beams("Rods", "Rod", 31);
  beams("Bars", "Bar", 32);
  // The capture starts ahead of Text() because the log is compared as a whole at the end, so the
  // order of the warnings counts as well.
  LogCapture log;
  const std::string text = Text();
  EXPECT_EQ(
      "  <21>\n"
      "   $TSHAPE\n"
      "      TRIANGLE/E21\n"
      "         P1= (0, 0, 0)\n"
      "         P2= (1, 0, 0)\n"
      "         P3= (0, 1, 0)\n"
      "      TMESH NODE=(1,1)\n"
      "            SIDE=POS\n"
      "   $THERMAL\n"
      "      ALPHA=(0,0)   EPSILON=(0,0)\n"
      "      SPECA=(0,0)   SPECE=(0,0)\n"
      "\n",
      Between(text, "  <21>", "  <22>"));
  EXPECT_EQ(
      "      QUADRANGLE/E22\n"
      "         P1= (0, 0, 0)\n"
      "         P2= (1, 0, 0)\n"
      "         P3= (1, 1, 0)\n"
      "         P4= (0, 1, 0)\n",
      Between(text, "      QUADRANGLE/E22", "      TMESH"));
  EXPECT_EQ(std::string::npos, text.find("<23>"));
  // The Rod's diameter is twice its radius, 2 * 0.02 = 0.04. A beam has a single optical
  // reference, and its emissivity is written for both sides.
  EXPECT_EQ(
      "  <31>\n"
      "   $TSHAPE\n"
      "      CYLINDER/E31\n"
      "         P1= (0, 0, 0)\n"
      "         P2= (1, 0, 0)\n"
      "         DIAM= 0.04\n"
      "      TMESH NODE=(1,1)\n"
      "            SIDE=POS\n"
      "   $THERMAL\n"
      "      ALPHA=(0,0)   EPSILON=(0.7,0.7)\n"
      "      SPECA=(0,0)   SPECE=(0,0)\n"
      "\n",
      Between(text, "  <31>", "  <32>"));
  // The Bar section has the same Radius entry of 0.02, yet its diameter is 0.002: the entry does
  // not set the size for this section type.
  EXPECT_NE(std::string::npos,
            text.find("      CYLINDER/E32\n         P1= (0, 0, 0)\n         P2= (1, 0, 0)\n"
                      "         DIAM= 0.002\n      TMESH NODE=(1,1)\n            SIDE=NONE\n"));
  // The solid element is the one thing left out, and the log names it; the
  // elements written as objects, which read back as primitives, are said.
  EXPECT_EQ(
      "Warning: collector Tris: its 1 TRI6 Thin Shell elements are written as Thermica TRIANGLE "
      "objects through their first three nodes, numbered by their element ids (the first <21>); "
      "they read back as primitives, not elements\n"
      "Warning: collector Quads: its 1 QUAD4 Thin Shell elements are written as Thermica "
      "QUADRANGLE objects through their first four nodes, numbered by their element ids (the "
      "first <22>); they read back as primitives, not elements\n"
      "Warning: 1 HEXA8 element of collector Bricks is not written: Thermica has no record for "
      "this element type (thin-shell and beam elements are written): 23\n"
      "Warning: collector Rods: its 1 BEAM elements are written as Thermica CYLINDER objects of "
      "diameter 0.04 between their first two nodes, numbered by their element ids (the first "
      "<31>); they read back as primitives, not elements\n"
      "Warning: collector Bars: its 1 BEAM elements are written as Thermica CYLINDER objects of "
      "diameter 0.002 between their first two nodes, numbered by their element ids (the first "
      "<32>); they read back as primitives, not elements\n",
      log.Text());
}

TEST_F(ThermicaWriterTest, ObjectNamesAreCleanedAndNeverRepeated) {
  LogCapture log;
  // Each row pairs a name in the model with the name expected on the object line.
  struct Case {
    const char* name;
    const char* written;
  };
  // The order of the rows matters, because a name gets its "_2" only if an earlier row already
  // took the cleaned form: "Panel  A" becomes "Panel A" first, so the later "Panel A" has to give
  // way. "-1-RECT-r" keeps all its parts, as nothing would be left in front of the import's
  // ending.
  const Case cases[] = {
      {"Panel  A", "Panel A"},
      {"Box Primitive(1)", "Box Primitive_1_"},
      {"2nd wall", "_2nd wall"},
      {"TMESH", "_TMESH"},
      {"a/b", "a_b"},
      {"Panel A", "Panel A_2"},
      {"Panel-A", "Panel_A"},
      {"Panel_A", "Panel_A_2"},
      // A name as an import gives it loses what the import added, so that
      // names do not grow on a round trip; an object name ending in a
      // number keeps it.
      {"Spacecraft Bus-1-BOX6-BUS", "Spacecraft Bus"},
      {"Rack 3-1-12-TRI-t", "Rack _3"},
      {"Sun Shade-3--1-QUAD-right", "Sun Shade"},
      {"Mast-4-2--12-COPY-m", "Mast"},
      {"-1-RECT-r", "_1_RECT_r"},
      {"Wall-1-RECT", "Wall_1_RECT"},
      // Only the types the import gives mark what it added.
      {"Panel-2-A-B", "Panel_2_A_B"},
      {"RW-1-ARM-L", "RW_1_ARM_L"},
      {"Strut-1-TRIA-t", "Strut_1_TRIA_t"},
  };
  int id = 1;
  for (const Case& c : cases)
    ByPoints(c.name, "Triangle Primitive", id++, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  const std::string text = Text();
  // The ids start over so that the second loop looks each name up under the number it was given in
  // the first.
  id = 1;
  for (const Case& c : cases) {
    // The line end and "$TSHAPE" are part of the search, otherwise "Panel A" would also be found
    // in "Panel A_2".
    EXPECT_NE(std::string::npos,
              text.find("\n<" + std::to_string(id++) + "> " + c.written + "\n   $TSHAPE"))
        << c.name;
  }
  const std::string lines = log.Text();
  EXPECT_NE(
      std::string::npos,
      lines.find("Warning: the object name Panel A is already in use; written as Panel A_2\n"));
  EXPECT_NE(std::string::npos, lines.find("written as Panel_A_2\n"));
  EXPECT_EQ("_", BrennVorn::ThermicaNames::Clean(""));
}

TEST_F(ThermicaWriterTest, ExportReportsWhetherTheFileWasWritten) {
  ByPoints("A", "Triangle Primitive", 1, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  // Export and the later Write get the same model, so the file and the expected text can differ
  // only through the way they are written.
  BrennVorn::FeModel& model = Model();
  // The process id keeps test runs that go on at the same time from sharing one file.
  const std::string path = ::testing::TempDir() + "thermica_" + std::to_string(::getpid()) + ".thm";
  {
    // The inner block ends this capture before the second one below begins, so each log is
    // compared on its own.
    LogCapture log;
    EXPECT_EQ(0, BrennVorn::CThermicaExporter().Export(model, path));
    EXPECT_EQ("Exporting Thermica file " + path + "\nWarning: Thermica file " + path +
                  " numbers its 1 objects by their first element ids (a primitive without "
                  "elements after them): it has no place for the primitives' own numbers, and an "
                  "import numbers the primitives it makes anew, in the order of the objects' "
                  "numbers as text\nFile successfully exported\n",
              log.Text());
  }
  std::ifstream in(path);
  std::stringstream written;
  written << in.rdbuf();
  std::ostringstream expected;
  BrennVorn::CThermicaExporter().Write(model, expected);
  // Export adds nothing to what Write gives: the file on disk has to match the stream exactly.
  EXPECT_EQ(expected.str(), written.str());
  std::remove(path.c_str());

  LogCapture log;
  // The directory does not exist, so the file cannot be opened. The failure shows as return value
  // 1 and an error line with the system's reason, without the numbering warning or the success
  // line.
  EXPECT_EQ(1, BrennVorn::CThermicaExporter().Export(model, "/nonexistent-dir/x.thm"));
  EXPECT_EQ(
      "Exporting Thermica file /nonexistent-dir/x.thm\n"
      "Error: cannot create Thermica file /nonexistent-dir/x.thm: No such file or directory\n",
      log.Text());
}

}  // namespace
}  // namespace thermica_writer_test
