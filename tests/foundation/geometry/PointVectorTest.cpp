/*
 * Pins down the arithmetic, printing, comparison and angle rules of points and vectors. Many
 * results are compared as printed text, which checks three components and the stream format at
 * once, while exact or tolerant numeric checks cover the rest. The two types differ on equality:
 * points use an absolute tolerance and vectors a relative one, so the same large coordinates can
 * be unequal as points and equal as vectors.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "foundation/geometry/GeometryMath.h"
#include "foundation/geometry/Point.h"
#include "foundation/geometry/Vector.h"

namespace Brenn {
namespace {

template <typename T>
std::string Text(const T& value) {
  // A new stream for each call keeps formatting state from passing between checks.
  std::ostringstream os;
  os << value;
  return os.str();
}

TEST(CPointTest, ArithmeticAndPrinting) {
  const CPoint p(1, 2, 3);
  EXPECT_EQ(Text(CPoint()), "0,0,0");
  EXPECT_EQ(Text(CPoint(1, 2.5, -3)), "1,2.5,-3");
  EXPECT_EQ(Text(p + CPoint(4, 5, 6)), "5,7,9");
  EXPECT_EQ(Text(p - CPoint(4, 5, 6)), "-3,-3,-3");
  EXPECT_EQ(Text(p + CVector(1, 0, -1)), "2,2,2");
  EXPECT_EQ(Text(10.0 + p), "11,12,13");
  EXPECT_EQ(Text(p + 10.0), "11,12,13");
  EXPECT_EQ(Text(10.0 - p), "9,8,7");
  EXPECT_EQ(Text(p - 1.0), "0,1,2");
  EXPECT_EQ(Text(2.0 * p), "2,4,6");
  EXPECT_EQ(Text(p * 2.0), "2,4,6");
  // Negate works in place, so it needs a copy of the const point.
  CPoint n(p);
  n.Negate();
  EXPECT_EQ(Text(n), "-1,-2,-3");
  EXPECT_EQ(CPoint(0, 0, 0).Distance(CPoint(3, 4, 0)), 5.0);
}

TEST(CPointTest, EqualityIsAbsoluteAndOrderingNeedsStrictZ) {
  EXPECT_TRUE(CPoint(1, 2, 3) == CPoint(1.000009, 2, 3));
  EXPECT_FALSE(CPoint(1, 2, 3) == CPoint(1.00002, 2, 3));
  // Absolute, so large coordinates differing relatively little still differ.
  EXPECT_FALSE(CPoint(1e9, 0, 0) == CPoint(1e9 + 1, 0, 0));
  EXPECT_TRUE(CPoint(1, 1, 1) < CPoint(1, 1, 2));
  EXPECT_FALSE(CPoint(1, 1, 1) < CPoint(1, 1, 1));
  // A smaller z is not enough: x is larger on the left, so the result is false.
  EXPECT_FALSE(CPoint(2, 0, 0) < CPoint(1, 0, 1));
}

TEST(CVectorTest, ConstructionProductsAndPrinting) {
  EXPECT_EQ(Text(CVector()), "0,0,0");
  // The vector runs from the first point to the second: (2,3,4) - (1,1,1) = (1,2,3).
  EXPECT_EQ(Text(CVector(CPoint(1, 1, 1), CPoint(2, 3, 4))), "1,2,3");
  CVector cross;
  // The result goes to the second argument: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6, 1*5 - 2*4 = -3.
  CVector(1, 2, 3).Cross(CVector(4, 5, 6), cross);
  EXPECT_EQ(Text(cross), "-3,6,-3");
  EXPECT_EQ(CVector(1, 2, 3).Dot(CVector(4, 5, 6)), 32.0);
  EXPECT_EQ(CVector(2, 3, 6).Length(), 7.0);
  EXPECT_EQ(Text(CVector(1, 2, 3) * 2.0), "2,4,6");
  CVector n(1, -2, 3);
  n.Negate();
  EXPECT_EQ(Text(n), "-1,2,-3");
}

TEST(CVectorTest, NormalizeLeavesZeroAndNearUnitAlone) {
  CVector v(3, 4, 0);
  v.Normalize();
  EXPECT_EQ(Text(v), "0.6,0.8,0");
  // A short vector is a direction as a long one is: the edge of a shape a
  // few micrometres across, in metres.
  CVector tiny(3e-9, 0, -4e-9);
  // The length is 5e-9, so 3e-9 becomes 0.6. A zero test with a fixed tolerance would leave this
  // vector unscaled.
  tiny.Normalize();
  EXPECT_EQ(Text(tiny), "0.6,0,-0.8");
  CVector zero(0, 0, 0);
  zero.Normalize();
  EXPECT_EQ(Text(zero), "0,0,0");
  CVector nearUnit(1 + 1e-8, 0, 0);
  nearUnit.Normalize();
  // Dividing by the length would give exactly 1, so this shows that a vector already close to unit
  // length is not rescaled.
  EXPECT_EQ(nearUnit.X(), 1 + 1e-8);
}

TEST(CVectorTest, ZeroEqualityAndOrderingAreRelative) {
  EXPECT_TRUE(CVector(1e-6, 0, -1e-6).IsZero());
  EXPECT_FALSE(CVector(2e-5, 0, 0).IsZero());
  EXPECT_TRUE(CVector(1, 2, 3) == CVector(1.000001, 2, 3));
  EXPECT_FALSE(CVector(1, 2, 3) == CVector(1.0001, 2, 3));
  // The difference is 1e-9 of the size, so these are equal, unlike the CPoint pair with the same
  // coordinates.
  EXPECT_TRUE(CVector(1e9, 0, 0) == CVector(1e9 + 1, 0, 0));
  EXPECT_TRUE(CVector(0, 0, 0) < CVector(0, 0, 1));
  EXPECT_FALSE(CVector(0, 1, 0) < CVector(0, 0, 1));
}

TEST(CVectorTest, Angles) {
  const double pi = std::acos(-1.0);
  EXPECT_DOUBLE_EQ(CVector(1, 0, 0).Angle(CVector(0, 1, 0)), pi / 2);
  EXPECT_DOUBLE_EQ(CVector(1, 0, 0).Angle(CVector(0, -5, 0)), pi / 2);  // unsigned
  EXPECT_EQ(CVector(1, 0, 0).Angle(CVector(2, 0, 0)), 0.0);
  EXPECT_DOUBLE_EQ(CVector(1, 0, 0).Angle(CVector(-2, 0, 0)), pi);
  EXPECT_DOUBLE_EQ(CVector(1, 0, 0).SignedAngle(CVector(0, 1, 0), CVector(0, 0, 3)), pi / 2);
  // Only the direction of the reference axis matters, not its length. Turning from x to y is
  // positive about +z and negative about -z.
  EXPECT_DOUBLE_EQ(CVector(1, 0, 0).SignedAngle(CVector(0, 1, 0), CVector(0, 0, -3)), -pi / 2);
  EXPECT_DOUBLE_EQ(CVector(1, 0, 0).SignedAngle(CVector(1, 1, 0), CVector(0, 0, 1)), pi / 4);
  // Vectors a few micrometres long, in metres, make the angles they make at
  // any size.
  EXPECT_DOUBLE_EQ(CVector(2e-6, 0, 0).Angle(CVector(1e-6, 1e-6, 0)), pi / 4);
  EXPECT_DOUBLE_EQ(CVector(2e-6, 0, 0).SignedAngle(CVector(0, 1e-6, 0), CVector(0, 0, -1e-9)),
                   -pi / 2);
}

TEST(CVectorTest, PerpendicularOnlyInTheXyPlane) {
  // GetCapturedStdout ends the capture, so each CaptureStdout must be matched by one before the
  // next begins.
  testing::internal::CaptureStdout();
  const CVector inPlane = CVector(1, 0, 0).Perpendicular();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(inPlane.X(), 0.0);
  EXPECT_EQ(inPlane.Y(), 1.0);
  EXPECT_EQ(inPlane.Z(), 0.0);
  // In the plane, (x, y, 0) maps to (-y, x, 0), a quarter turn anticlockwise.
  EXPECT_EQ(Text(CVector(1, 2, 0).Perpendicular()), "-2,1,0");

  testing::internal::CaptureStdout();
  const CVector outOfPlane = CVector(0, 0, 1).Perpendicular();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "*** Error: Evaluating vector's perpendicular\n");
  // Failure is reported only by the printed line and a zero vector; nothing is thrown.
  EXPECT_EQ(Text(outOfPlane), "0,0,0");
}

}  // namespace
}  // namespace Brenn
