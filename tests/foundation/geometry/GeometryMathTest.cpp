/*
 * Checks the scalar geometry helpers for tolerant comparison, arc sines, degree and radian
 * conversion, angle reduction and spherical coordinates. Most tests run small tables or single
 * values and compare with exact equality, so a change in rounding fails as surely as a wrong
 * formula. The angle helpers change their arguments in place, which is why each case works on a
 * copy. For large angles the reference is a plain loop kept in the test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/geometry/GeometryMath.h"

namespace Brenn {
namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

struct NearlyEqualCase {
  double a;
  double b;
  bool relative;
  bool expected;
};

// The relative rows bracket a tolerance near 1e-5: 1e6 against 1e6 + 20 is off by 2e-5 and must
// differ. NaN equals nothing in either mode, itself included.
TEST(NearlyEqualTest, Table) {
  const NearlyEqualCase cases[] = {
      {1e-8, 1e-6, true, true},   // a near zero: b compared with REL
      {1e-6, 1e-8, true, true},   // b near zero: a compared with REL
      {1e-8, 2e-5, true, false},  // a near zero, b not within REL
      {1e-6, 2e-6, true, false},  // both small but not near zero: ratio 0.5
      {1e6, 1e6 * (1 + 1e-6), true, true},
      {1e6, 1e6 + 20.0, true, false},  // ratio off by 2e-5
      {-3.0, -3.0, true, true},
      {3.0, -3.0, true, false},
      {1e38, 0.1, true, false},  // quotient guard
      {1.0, 1.000001, false, true},
      {1.0, 1.00002, false, false},
      {1e6, 1e6 + 2e-6, false, true},
      {kNaN, kNaN, true, false},
      {kNaN, 0.0, true, false},
      {0.0, kNaN, true, false},
      {kNaN, kNaN, false, false},
  };
  for (const NearlyEqualCase& c : cases) {
    EXPECT_EQ(NearlyEqual(c.a, c.b, c.relative), c.expected)
        << c.a << " vs " << c.b << (c.relative ? " relative" : " absolute");
  }
}

TEST(SafeAsinTest, ClampsAndSnapsToQuarterTurn) {
  const double halfPi = GeomPi() / 2.0;
  EXPECT_EQ(SafeAsin(1.0000001), halfPi);
  EXPECT_EQ(SafeAsin(1.0), halfPi);
  EXPECT_EQ(SafeAsin(1.0 - 1e-7), halfPi);  // within 2^-23 of 1
  EXPECT_EQ(SafeAsin(-0.99999995), -halfPi);
  EXPECT_EQ(SafeAsin(-2.0), -halfPi);
  // The snap to a quarter turn ends at 2^-23, about 1.19e-7. An input 1e-7 short of 1 snaps, while
  // this one, 1e-6 short, must give the plain arc sine.
  EXPECT_EQ(SafeAsin(1.0 - 1e-6), std::asin(1.0 - 1e-6));
  EXPECT_EQ(SafeAsin(0.5), std::asin(0.5));
  EXPECT_EQ(SafeAsin(0.0), 0.0);
  EXPECT_TRUE(std::isnan(SafeAsin(kNaN)));
}

TEST(ClampedAsinTest, ClampsWithoutSnapping) {
  const double halfPi = std::asin(1.0);
  EXPECT_EQ(ClampedAsin(1.5), halfPi);
  EXPECT_EQ(ClampedAsin(-2.0), -halfPi);
  EXPECT_EQ(ClampedAsin(1.0 - 1e-9), std::asin(1.0 - 1e-9));
  // asin(1 - 1e-9) lies about 4.5e-5 radians below a quarter turn, so a snap like SafeAsin's would
  // show here.
  EXPECT_LT(ClampedAsin(1.0 - 1e-9), halfPi);
  EXPECT_TRUE(std::isnan(ClampedAsin(kNaN)));
}

TEST(AngleConversionTest, DegreesAndRadians) {
  EXPECT_EQ(DegToRad(180.0), std::acos(-1.0));
  EXPECT_EQ(RadToDeg(std::acos(-1.0)), 180.0);
  EXPECT_DOUBLE_EQ(RadToDeg(DegToRad(33.3)), 33.3);
  // Exactly zero (either sign) gives exactly +0.
  EXPECT_FALSE(std::signbit(DegToRad(-0.0)));
  // Zero and negative zero compare equal, so only the sign bit can tell them apart.
  EXPECT_FALSE(std::signbit(RadToDeg(-0.0)));
}

// The plain whole-turn loop, for comparing the shortcut taken for huge
// angles.
double StepByTurns(double a, double lo) {
  // With lo = 0, 720.5 steps to 360.5 and then 0.5. An overshoot under 0.001 becomes exactly 360
  // instead of a tiny remainder, so 360.0005 gives 360.
  while (a < lo || a > 360.0) {
    if (a < lo) {
      a += 360.0;
    } else if (a - 360.0 < 0.001) {
      a = 360.0;
    } else {
      a -= 360.0;
    }
  }
  return a;
}

struct AngleCase {
  double in;
  // When true, a result of a full turn, 360 or -360, becomes 0.
  bool wrapFull;
  double expected;
};

TEST(NormalizeAngleTest, Normalize360) {
  const AngleCase cases[] = {
      {-30.0, false, 330.0},     {720.5, false, 0.5},    {360.0005, false, 360.0},
      {360.0005, true, 0.0},     {360.0, false, 360.0},  {360.0, true, 0.0},
      {720.0, false, 360.0},     {-360.0, false, 0.0},   {0.0, false, 0.0},
      {359.999, false, 359.999}, {-725.0, false, 355.0}, {1080.25, false, 0.25},
  };
  for (const AngleCase& c : cases) {
    double a = c.in;
    NormalizeAngle360(a, c.wrapFull);
    EXPECT_EQ(a, c.expected) << c.in << (c.wrapFull ? " wrapFull" : "");
  }
}

// Negative angles down to -360 are kept: -30 stays -30 here, where NormalizeAngle360 gives 330.
TEST(NormalizeAngleTest, Symmetric) {
  const AngleCase cases[] = {
      {-400.0, false, -40.0},   {-30.0, false, -30.0},   {400.0, false, 40.0},
      {-720.0, false, -360.0},  {-720.0, true, 0.0},     {360.0005, true, 0.0},
      {360.0005, false, 360.0}, {-360.0, false, -360.0},
  };
  for (const AngleCase& c : cases) {
    double a = c.in;
    NormalizeAngleSymmetric(a, c.wrapFull);
    EXPECT_EQ(a, c.expected) << c.in << (c.wrapFull ? " wrapFull" : "");
  }
}

TEST(NormalizeAngleTest, HugeAnglesMatchTheTurnLoopWithoutSpinning) {
  const double turns = 360.0 * 5000.0;  // beyond the loop's shortcut limit
  const double inputs[] = {turns + 12.25, turns + 0.0005,   turns, -turns + 0.5, -turns - 0.0005,
                           -turns,        turns * 3 + 359.5};
  for (double in : inputs) {
    double a = in;
    NormalizeAngle360(a, false);
    // Equality is exact, so the shortcut must end on the same double as the stepping, including
    // the pin to 360 for turns + 0.0005.
    EXPECT_EQ(a, StepByTurns(in, 0.0)) << in;
    double s = in;
    NormalizeAngleSymmetric(s, false);
    EXPECT_EQ(s, StepByTurns(in, -360.0)) << in;
  }
  // Values the loop would never finish.
  for (double in : {1e300, -1e300, 1e20, -1e20}) {
    // Doubles near 1e20 are 16384 apart, so adding or subtracting 360 changes nothing. No loop
    // result exists to compare with, and only the range is checked.
    double a = in;
    NormalizeAngle360(a, false);
    EXPECT_GE(a, 0.0) << in;
    EXPECT_LE(a, 360.0) << in;
  }
  double inf = kInf;
  NormalizeAngle360(inf, true);
  EXPECT_EQ(inf, kInf);
  double nan = kNaN;
  NormalizeAngleSymmetric(nan, true);
  EXPECT_TRUE(std::isnan(nan));
}

TEST(NormalizeAngleTest, PairMovesTogether) {
  struct PairCase {
    double a, b, expectedA, expectedB;
  };
  const PairCase cases[] = {
      {-400.0, -390.0, -40.0, -30.0},
      {370.0, 380.0, 10.0, 20.0},
      {-720.0, -700.0, -360.0, -340.0},
      {10.0, 20.0, 10.0, 20.0},
      {-370.0, 400.0, -730.0, 40.0},  // upper bound wins: both shift by whole turns
      {-360.0 * 5000 - 30.0, -360.0 * 5000 + 10.0, -390.0 + 360.0, -350.0 + 360.0},
  };
  // Both angles move by the same number of turns, which keeps their difference: -400 and -390 each
  // gain 360. In the -370, 400 row, bringing 400 down to 40 takes -370 to -730.
  for (const PairCase& c : cases) {
    double a = c.a;
    double b = c.b;
    NormalizeAngle(a, b);
    EXPECT_EQ(a, c.expectedA) << c.a << "," << c.b;
    EXPECT_EQ(b, c.expectedB) << c.a << "," << c.b;
  }
  // Huge and infinite values end.
  double a = 1e300;
  double b = -1e300;
  // Returning at all is the check here; the resulting values are not compared.
  NormalizeAngle(a, b);
  double c = kInf;
  double d = 5.0;
  NormalizeAngle(c, d);
  EXPECT_EQ(d, 5.0);
}

TEST(SphericalTest, ConversionsBothWays) {
  // The outputs start at -1 so that one left unwritten shows up.
  double r = -1, theta = -1, phi = -1;
  EXPECT_EQ(CartesianToSpherical(0, 0, 2, r, theta, phi), 0);
  EXPECT_EQ(r, 2.0);
  EXPECT_EQ(theta, 0.0);
  EXPECT_EQ(phi, 0.0);

  CartesianToSpherical(1, 1, 0, r, theta, phi);
  EXPECT_DOUBLE_EQ(r, std::sqrt(2.0));
  EXPECT_DOUBLE_EQ(theta, 90.0);
  EXPECT_DOUBLE_EQ(phi, 45.0);

  // A length of 1e-8 counts as zero, so all three outputs are 0; plain trigonometry would give
  // theta = 90.
  CartesianToSpherical(1e-8, 0, 0, r, theta, phi);
  EXPECT_EQ(r, 0.0);
  EXPECT_EQ(theta, 0.0);
  EXPECT_EQ(phi, 0.0);

  double x = -1, y = -1, z = -1;
  EXPECT_EQ(SphericalToCartesian(2, 90, 0, x, y, z), 0);
  EXPECT_DOUBLE_EQ(x, 2.0);
  EXPECT_EQ(y, 0.0);
  EXPECT_EQ(z, 0.0);  // 2*cos(90 deg) is 1.2e-16, snapped to 0

  CartesianToSpherical(-1, 2, -3, r, theta, phi);
  SphericalToCartesian(r, theta, phi, x, y, z);
  EXPECT_NEAR(x, -1, 1e-12);
  EXPECT_NEAR(y, 2, 1e-12);
  EXPECT_NEAR(z, -3, 1e-12);
}

}  // namespace
}  // namespace Brenn
