// Thermica placements as other writers give them, through vornhost in a
// millimetre and an inch host: a SHIFT is the rigid motion that takes its
// points P1, P2, P3 onto T1, T2, T3, applied after the SHIFTs written before
// it and inside the object's $AXIS placement; the corners the host receives
// are computed here from that motion. A placement that cannot be read as
// written is named.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/host/driver/RadiationImportFixture.h"
#include "tests/host/driver/RadiationState.h"
#include "tests/host/driver/RadiationVectors.h"
#include "tests/host/driver/VornhostRunner.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::kPartialLine;
using vornhost_test::Outcome;
using vornhost_test::State;
using namespace vornhost_test::vectors;

using vornhost_test::HostLength;

// The six points of a SHIFT.
struct Shift {
  V p1, p2, p3, t1, t2, t3;
};

// The right-handed frame of three points: x from a to b, z across the plane
// of the three.
struct Frame {
  V x, y, z;
};
Frame FrameOf(const V& a, const V& b, const V& c) {
  const V x = Unit(b - a);
  const V z = Unit(Cross(b - a, c - a));
  return {x, Cross(z, x), z};
}

// The rigid motion of a SHIFT applied to p: p's coordinates in the frame of
// P1, P2, P3 taken into the frame of T1, T2, T3.
V Move(const Shift& s, const V& p) {
  const Frame from = FrameOf(s.p1, s.p2, s.p3);
  const Frame onto = FrameOf(s.t1, s.t2, s.t3);
  const V d = p - s.p1;
  return s.t1 + Dot(d, from.x) * onto.x + Dot(d, from.y) * onto.y + Dot(d, from.z) * onto.z;
}

// A turn about z by degrees.
V TurnZ(const V& p, double degrees) {
  const double a = Radians(degrees);
  return {std::cos(a) * p[0] - std::sin(a) * p[1], std::sin(a) * p[0] + std::cos(a) * p[1], p[2]};
}
// A turn about x by degrees.
V TurnX(const V& p, double degrees) {
  const double a = Radians(degrees);
  return {p[0], std::cos(a) * p[1] - std::sin(a) * p[2], std::sin(a) * p[1] + std::cos(a) * p[2]};
}

std::string Tuple(const V& v) {
  char text[96];
  std::snprintf(text, sizeof text, "(%g, %g, %g)", v[0], v[1], v[2]);
  return text;
}

std::string ShiftLine(const Shift& s) {
  return "      SHIFT P1= " + Tuple(s.p1) + " P2= " + Tuple(s.p2) + " P3= " + Tuple(s.p3) +
         "\n            T1= " + Tuple(s.t1) + " T2= " + Tuple(s.t2) + " T3= " + Tuple(s.t3) + "\n";
}

// The rectangle every case places: its three corners in the object's frame.
const V kCorners[3] = {{0.1, 0.2, 0.3}, {0.5, 0.2, 0.3}, {0.1, 0.4, 0.3}};

std::string Rectangle(int id) {
  return "      RECTANGLE/R" + std::to_string(id) + "\n         P1= " + Tuple(kCorners[0]) +
         "\n         P2= " + Tuple(kCorners[1]) + "\n         P3= " + Tuple(kCorners[2]) + "\n";
}

// A turn about z by 90 degrees about the pivot (1, 1, 0), then up by 1.
const Shift kPivot = {{1, 1, 0}, {2, 1, 0}, {1, 2, 0}, {3, 0, 1}, {3, 1, 1}, {2, 0, 1}};
// A turn that needs two axes: x onto y and y onto z, and a move.
const Shift kTwoAxes = {{0, 0, 0},       {1, 0, 0},       {0, 1, 0},
                        {0.5, 0.5, 0.5}, {0.5, 1.5, 0.5}, {0.5, 0.5, 1.5}};

struct Case {
  const char* name;
  std::string object;               // the object's sections
  std::vector<V (*)(const V&)> go;  // the motions of a corner, first to last
};

V ByPivot(const V& p) { return Move(kPivot, p); }

V ByTwoAxes(const V& p) { return Move(kTwoAxes, p); }
// $AXIS TRAX=5 TRAY=1 ROTZ=90: the turn inside the translation.
V ByAxis(const V& p) { return V{5, 1, 0} + TurnZ(p, 90); }
// SHIFT TRAX=0.5 ROTX=90.
V ByAxisItems(const V& p) { return V{0.5, 0, 0} + TurnX(p, 90); }

std::vector<Case> Cases() {
  return {
      {"pivot", "   $TSHAPE\n" + Rectangle(1) + ShiftLine(kPivot), {ByPivot}},
      {"twoaxes", "   $TSHAPE\n" + Rectangle(2) + ShiftLine(kTwoAxes), {ByTwoAxes}},
      {"twoshifts",
       "   $TSHAPE\n" + Rectangle(3) + ShiftLine(kPivot) + ShiftLine(kTwoAxes),
       {ByPivot, ByTwoAxes}},
      {"inaxis",
       "   $AXIS TRAX= 5 TRAY= 1 ROTZ= 90\n   $TSHAPE\n" + Rectangle(4) + ShiftLine(kTwoAxes),
       {ByTwoAxes, ByAxis}},
      {"leading", "   $TSHAPE\n" + ShiftLine(kPivot) + Rectangle(5), {ByPivot}},
      {"axisitems",
       "   $TSHAPE\n" + Rectangle(6) + "      SHIFT TRAX= 0.5 ROTX= 90\n",
       {ByAxisItems}},
      {"axisthenpivot",
       "   $AXIS TRAX= 5 TRAY= 1 ROTZ= 90\n   $TSHAPE\n" + Rectangle(7) + ShiftLine(kPivot) +
           ShiftLine(kTwoAxes),
       {ByPivot, ByTwoAxes, ByAxis}},
      // The pivot's points given as point definitions: each names its point
      // and is the shift's point as well.
      {"pointdefs",
       "   $TSHAPE\n" + Rectangle(8) +
           "      SHIFT P1= POINT/Q1 (1, 1, 0) P2= POINT/Q2 (2, 1) P3= (1, 2, 0)\n"
           "            T1= POINT/Q (3, 0, 1) T2= (3, 1, 1) T3= POINT/R (2, 0, 1)\n",
       {ByPivot}},
  };
}

class RadiationShiftTest : public vornhost_test::RadiationImportTest {};

TEST_F(RadiationShiftTest, ShiftsAreRigidMotionsInsideThePlacement) {
  const std::vector<Case> cases = Cases();
  std::string text = "$DATA UNITS=METER SPACE=10\n\n";
  for (std::size_t i = 0; i < cases.size(); ++i)
    text += "<" + std::to_string(i + 1) + "> " + cases[i].name + "\n" + cases[i].object;
  text += "$END\n";
  const std::string file = Write("shifts.thm", text);
  for (const bool inches : {false, true}) {
    SCOPED_TRACE(inches ? "inch host" : "millimetre host");
    const Outcome outcome = Import("Thermica", file, inches);
    EXPECT_EQ(0, outcome.status) << outcome.out;
    EXPECT_THAT(outcome.out, HasSubstr("No errors found")) << outcome.out;
    const State back = Back();
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const Case& c = cases[i];
      SCOPED_TRACE(c.name);
      const std::string name =
          std::string(c.name) + "-" + std::to_string(i + 1) + "-RECT-R" + std::to_string(i + 1);
      ASSERT_EQ(1u, back.primitives.count(name)) << outcome.out;
      const vornhost_test::Primitive& rectangle = back.primitives.at(name);
      for (int k = 0; k < 3; ++k) {
        V expected = kCorners[k];
        for (const auto& go : c.go) expected = go(expected);
        const auto found = rectangle.properties.find("Point " + std::to_string(k + 1));
        ASSERT_NE(found, rectangle.properties.end());
        ASSERT_EQ(3u, found->second.numbers.size());
        for (int a = 0; a < 3; ++a)
          EXPECT_NEAR(HostLength(expected[a], inches), found->second.numbers[a],
                      HostLength(1e-9, inches))
              << "corner " << k + 1 << " axis " << a;
      }
    }
  }
}

// A translation given twice in a placement keeps the last and says so; a
// SHIFT whose points lie on a line makes no motion, so its object is named and
// left out; the import ends partial.
TEST_F(RadiationShiftTest, PlacementsThatCannotBeReadAsWrittenAreNamed) {
  const std::string file = Write("named.thm",
                                 "$DATA UNITS=METER SPACE=10\n\n"
                                 "<1> twice\n"
                                 "   $AXIS TRAX= 1\n"
                                 "         TRAX= 2\n"
                                 "   $TSHAPE\n" +
                                     Rectangle(1) +
                                     "<2> flat\n"
                                     "   $TSHAPE\n" +
                                     Rectangle(2) +
                                     "      SHIFT P1= (0, 0, 0) P2= (1, 0, 0) P3= (2, 0, 0)\n"
                                     "            T1= (0, 0, 0) T2= (1, 0, 0) T3= (0, 1, 0)\n"
                                     "<3> kept\n"
                                     "   $TSHAPE\n" +
                                     Rectangle(3) + "$END\n");
  for (const bool inches : {false, true}) {
    SCOPED_TRACE(inches ? "inch host" : "millimetre host");
    const Outcome outcome = Import("Thermica", file, inches);
    EXPECT_EQ(1, outcome.status) << outcome.out;
    EXPECT_THAT(outcome.out, HasSubstr(file + ":5: Error: Primitive twice-1-RECT-R1: TRAX is given "
                                              "twice (TRAX=1, then TRAX=2); the last is kept\n"))
        << outcome.out;
    EXPECT_THAT(outcome.out,
                HasSubstr(file + ":17: Error: Primitive flat-2-RECT-R2 is not imported: its SHIFT "
                                 "points P1, P2, P3 lie on one line, so they make no motion\n"))
        << outcome.out;
    EXPECT_THAT(outcome.out, HasSubstr(kPartialLine)) << outcome.out;
    const State back = Back();
    EXPECT_EQ(0u, back.primitives.count("flat-2-RECT-R2"));
    ASSERT_EQ(1u, back.primitives.count("kept-3-RECT-R3"));
    ASSERT_EQ(1u, back.primitives.count("twice-1-RECT-R1"));
    const auto& point = back.primitives.at("twice-1-RECT-R1").properties.at("Point 1").numbers;
    ASSERT_EQ(3u, point.size());
    EXPECT_NEAR(HostLength(2 + kCorners[0][0], inches), point[0], 1e-9);
  }
}

}  // namespace
