/*
 * Exercises a rotation matrix with a translation through its setters, rotations, angle readings,
 * products, inversion and repair. Points are treated as columns, and each Rotate call multiplies
 * from the left, so later calls act after earlier ones; most expected matrices and angle orders
 * follow from that. Results that pass through trigonometry are compared within a tolerance, while
 * values that must stay untouched are compared exactly or as text. The failure cases also check
 * that the matrix is left as it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <stdexcept>

#include "foundation/geometry/Transform3x4.h"

namespace Brenn {
namespace {

// A tolerance of 0.0 demands exactly equal elements, which the pure translation test uses.
void ExpectRotationNear(const Transform3x4& actual, const Transform3x4& expected,
                        double tolerance = 1e-12) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      EXPECT_NEAR(actual.Rotation(i, j), expected.Rotation(i, j), tolerance) << i << "," << j;
    }
  }
}

void ExpectPointNear(const CPoint& p, double x, double y, double z) {
  EXPECT_NEAR(p.X(), x, 1e-12);
  EXPECT_NEAR(p.Y(), y, 1e-12);
  EXPECT_NEAR(p.Z(), z, 1e-12);
}

Transform3x4 FromRows(const double (&rows)[3][3]) {
  // The matrix starts as the identity, so the translation stays zero. The rows need not form a
  // rotation, which lets tests build singular and skewed matrices.
  Transform3x4 t;
  for (int i = 0; i < 3; ++i) t.SetRow(i, rows[i][0], rows[i][1], rows[i][2]);
  return t;
}

std::string Text(const Transform3x4& t) {
  std::ostringstream os;
  os << t;
  return os.str();
}

TEST(Transform3x4Test, IdentityIsExact) {
  Transform3x4 t;
  EXPECT_TRUE(t.IsIdentity());
  t.RotateZ(360.0);  // identity only up to rounding
  EXPECT_FALSE(t.IsIdentity());
  t.SetIdentity();
  EXPECT_TRUE(t.IsIdentity());
  // Even 1e-300 counts, because the identity test has no tolerance and includes the translation.
  t.Translate(0, 0, 1e-300);
  EXPECT_FALSE(t.IsIdentity());
}

TEST(Transform3x4Test, TranslationAndPrinting) {
  Transform3x4 t;
  t.SetTranslation(1, 2, 3);
  // Translate adds to the current translation, whereas SetTranslation replaces it: 1 + 0.5 = 1.5
  // and 3 - 1 = 2.
  t.Translate(0.5, 0, -1);
  EXPECT_EQ(t.TranslationX(), 1.5);
  EXPECT_EQ(t.TranslationY(), 2.0);
  EXPECT_EQ(t.TranslationZ(), 2.0);
  EXPECT_EQ(Text(t), "1\t0\t0\t\n0\t1\t0\t\n0\t0\t1\t\n1.5\t2\t2\t\n");
}

TEST(Transform3x4Test, RowsColumnsAndIndexChecks) {
  Transform3x4 t;
  t.SetRow(1, 4, 5, 6);
  // The column is written after row 1 and overwrites its last element, so 6 becomes 8.
  t.SetColumn(2, 7, 8, 9);
  t.SetRow(3, 10, 11, 12);  // row 3 is the translation
  EXPECT_EQ(Text(t), "1\t0\t7\t\n4\t5\t8\t\n0\t0\t9\t\n10\t11\t12\t\n");
  EXPECT_THROW(t.SetRow(4, 0, 0, 0), std::out_of_range);
  EXPECT_THROW(t.SetRow(-1, 0, 0, 0), std::out_of_range);
  // Columns stop at 2, although rows go up to 3, since the translation is addressed only as a row.
  EXPECT_THROW(t.SetColumn(3, 0, 0, 0), std::out_of_range);
  EXPECT_THROW(t.Rotation(0, 3), std::out_of_range);
  // The rejected calls must not have written anything.
  EXPECT_EQ(Text(t), "1\t0\t7\t\n4\t5\t8\t\n0\t0\t9\t\n10\t11\t12\t\n");
}

TEST(Transform3x4Test, AxisRotationsArePreMultiplied) {
  Transform3x4 x;
  x.RotateX(90);
  ExpectRotationNear(x, FromRows({{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}));
  Transform3x4 y;
  y.RotateY(90);
  ExpectRotationNear(y, FromRows({{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}));
  Transform3x4 z;
  z.RotateZ(90);
  // Each column is the image of an axis: column 0 is (0, 1, 0), so x turns to y.
  ExpectRotationNear(z, FromRows({{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}));

  // RotateZ after RotateX gives Rz*Rx: x maps to y, y to z, z to x.
  Transform3x4 xz;
  xz.RotateX(90);
  xz.RotateZ(90);
  ExpectRotationNear(xz, FromRows({{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}));
}

TEST(Transform3x4Test, ZyxAnglesReadBackTheRotationsApplied) {
  Transform3x4 t;
  t.SetTranslation(5, 6, 7);
  t.RotateX(10);
  t.RotateY(20);
  t.RotateZ(30);
  EXPECT_NEAR(t.ZyxAngleX(), 10.0, 1e-12);
  EXPECT_NEAR(t.ZyxAngleY(), 20.0, 1e-12);
  EXPECT_NEAR(t.ZyxAngleZ(), 30.0, 1e-12);
  EXPECT_EQ(t.TranslationX(), 5.0);  // rotations leave T alone

  // Gimbal lock: R20 = -1 gives 90 about Y, 0 about X and the rest about Z.
  const Transform3x4 locked = FromRows({{0, -0.6, 0}, {0, 0.8, 0}, {-1, 0, 0}});
  EXPECT_EQ(locked.ZyxAngleY(), 90.0);
  EXPECT_EQ(locked.ZyxAngleX(), 0.0);
  // With X taken as 0, the angle about Z comes from the second column, (-0.6, 0.8), and is about
  // 36.87 degrees.
  EXPECT_DOUBLE_EQ(locked.ZyxAngleZ(), std::atan2(0.6, 0.8) * 180.0 / std::acos(-1.0));
}

TEST(Transform3x4Test, FixedAnglesReadZyxWithoutSnappingNearTheLock) {
  Transform3x4 t;
  t.RotateX(-40);
  t.RotateY(12);
  t.RotateZ(170);
  EXPECT_NEAR(t.FixedAngleX(), -40.0, 1e-12);
  EXPECT_NEAR(t.FixedAngleY(), 12.0, 1e-12);
  EXPECT_NEAR(t.FixedAngleZ(), 170.0, 1e-12);

  Transform3x4 quarter;  // 90 about Y: the turns about X and Z fold into Z
  quarter.RotateY(90);
  quarter.RotateZ(25);
  EXPECT_DOUBLE_EQ(quarter.FixedAngleY(), 90.0);
  EXPECT_EQ(quarter.FixedAngleX(), 0.0);
  EXPECT_NEAR(quarter.FixedAngleZ(), 25.0, 1e-12);

  // Just short of the lock the clamped arc sine is not rounded up to 90
  // degrees, unlike the Zyx reading.
  const double s = 1.0 - 1e-9;
  const Transform3x4 near = FromRows({{0, 0, s}, {0, 1, 0}, {-s, 0, 0}});
  EXPECT_EQ(near.ZyxAngleY(), 90.0);
  EXPECT_LT(near.FixedAngleY(), 90.0);
  // asin(1 - 1e-9) is about 0.0026 degrees short of 90, so the reading falls between these two
  // bounds.
  EXPECT_GT(near.FixedAngleY(), 89.99);
}

TEST(Transform3x4Test, XyzAnglesAndGimbalLock) {
  Transform3x4 t;  // R = Rx(15)*Ry(-25)*Rz(35)
  // The calls run in reverse of the written product because each one multiplies from the left.
  t.RotateZ(35);
  t.RotateY(-25);
  t.RotateX(15);
  EXPECT_NEAR(t.AngleX(), 15.0, 1e-12);
  EXPECT_NEAR(t.AngleY(), -25.0, 1e-12);
  EXPECT_NEAR(t.AngleZ(), 35.0, 1e-12);

  const Transform3x4 locked = FromRows({{0, 0, 1}, {0.6, 0.8, 0}, {-0.8, 0.6, 0}});
  EXPECT_EQ(locked.AngleY(), 90.0);
  EXPECT_EQ(locked.AngleX(), 0.0);
  // For X = 0 and Y = 90 the middle row is (sin Z, cos Z, 0), here (0.6, 0.8, 0).
  EXPECT_DOUBLE_EQ(locked.AngleZ(), std::atan2(0.6, 0.8) * 180.0 / std::acos(-1.0));
}

TEST(Transform3x4Test, RotateAboutAxisMatchesAxisRotations) {
  Transform3x4 aboutZ;
  // The axis has length 2, so this also checks that its length does not affect the rotation.
  aboutZ.RotateAboutAxis(CVector(0, 0, 2), 30);
  Transform3x4 z;
  z.RotateZ(30);
  ExpectRotationNear(aboutZ, z);

  Transform3x4 aboutX;
  aboutX.RotateX(5);
  aboutX.RotateAboutAxis(CVector(-3, 0, 0), 40);  // against the axis: -40 about X
  Transform3x4 x;
  // Turns about one axis add up: 5 - 40 = -35.
  x.RotateX(-35);
  ExpectRotationNear(aboutX, x);

  // A diagonal axis: a third of a turn permutes the axes.
  Transform3x4 diagonal;
  diagonal.RotateAboutAxis(CVector(1, 1, 1), 120);
  ExpectRotationNear(diagonal, FromRows({{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}));
}

TEST(Transform3x4Test, FromAxesNormalisesTheCallersVectors) {
  CVector x(2, 0, 0);
  CVector v(1, 1, 0);
  const Transform3x4 t = Transform3x4::FromAxes(x, v);
  EXPECT_TRUE(t.IsIdentity());
  // FromAxes writes the unit vectors back into its arguments, so a caller that still needs the
  // lengths must copy them first.
  EXPECT_EQ(x.X(), 1.0);
  EXPECT_DOUBLE_EQ(v.X(), 1 / std::sqrt(2.0));
  EXPECT_DOUBLE_EQ(v.Y(), 1 / std::sqrt(2.0));

  CVector x2(0, 3, 0);
  CVector v2(0, 1, 1);
  const Transform3x4 t2 = Transform3x4::FromAxes(x2, v2);
  // The columns are the axes. x is (0,1,0), y is the part of v2 at right angles to it, (0,0,1),
  // and z is their cross product, (1,0,0).
  ExpectRotationNear(t2, FromRows({{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}));
}

TEST(Transform3x4Test, Composition) {
  Transform3x4 a;
  a.RotateX(90);
  a.SetTranslation(1, 2, 3);
  Transform3x4 b;
  b.RotateZ(90);
  b.SetTranslation(-4, 0, 5);

  // MultiplyRotation: R = Ra*Rb, no translation.
  const Transform3x4 product = a.MultiplyRotation(b);
  Transform3x4 expected;
  // Rx*Rz is built by turning about Z first, since the later RotateX lands on the left.
  expected.RotateZ(90);
  expected.RotateX(90);
  ExpectRotationNear(product, expected);
  EXPECT_EQ(product.TranslationX(), 0.0);
  EXPECT_EQ(product.TranslationZ(), 0.0);

  // combined must move a point as `first` then `second` do.
  const auto expectSameAsSteps = [](const Transform3x4& combined, const Transform3x4& first,
                                    const Transform3x4& second) {
    // Three different nonzero coordinates make a swapped axis or a wrong sign visible.
    const CPoint p(0.5, -1.5, 2.5);
    CPoint direct(p);
    combined.Apply(direct, 0, 0, 0);
    CPoint stepwise(p);
    first.Apply(stepwise, 0, 0, 0);
    second.Apply(stepwise, 0, 0, 0);
    ExpectPointNear(direct, stepwise.X(), stepwise.Y(), stepwise.Z());
  };
  Transform3x4 pre(a);
  // PreMultiply makes b act after a, and PostMultiply below makes it act before a. Swapping the
  // two moves the point elsewhere, because these rotations do not commute.
  pre.PreMultiply(b);
  expectSameAsSteps(pre, a, b);
  Transform3x4 post(a);
  post.PostMultiply(b);
  expectSameAsSteps(post, b, a);
}

TEST(Transform3x4Test, PureTranslationOnEitherSide) {
  Transform3x4 t;
  t.RotateZ(90);
  t.SetTranslation(1, 2, 3);
  Transform3x4 shift;
  shift.SetTranslation(1, 0, 0);

  Transform3x4 post(t);
  // The shift is turned by the rotation first: (1,0,0) becomes (0,1,0), so the translation goes
  // from (1,2,3) to (1,3,3).
  post.PostMultiply(shift);  // adds R*To
  EXPECT_NEAR(post.TranslationX(), 1.0, 1e-15);
  EXPECT_NEAR(post.TranslationY(), 3.0, 1e-15);
  EXPECT_EQ(post.TranslationZ(), 3.0);
  ExpectRotationNear(post, t, 0.0);

  Transform3x4 pre(t);
  // On this side the shift is added unturned, giving (2,2,3).
  pre.PreMultiply(shift);  // adds To
  EXPECT_EQ(pre.TranslationX(), 2.0);
  EXPECT_EQ(pre.TranslationY(), 2.0);
  EXPECT_EQ(pre.TranslationZ(), 3.0);
  ExpectRotationNear(pre, t, 0.0);
}

TEST(Transform3x4Test, ApplyAboutACentreAndRotateVector) {
  Transform3x4 t;
  t.RotateZ(90);
  t.SetTranslation(0, 0, 5);
  CPoint p(2, 1, 0);
  // Relative to the centre the point is (1,0,0), which turns to (0,1,0). Adding back the centre
  // and then the translation gives (1,2,5).
  t.Apply(p, 1, 1, 0);
  ExpectPointNear(p, 1, 2, 5);

  // A vector is only turned; the translation of 5 along z must not reach it.
  const CVector v = t.RotateVector(CVector(1, 0, 0));
  EXPECT_NEAR(v.X(), 0.0, 1e-15);
  EXPECT_NEAR(v.Y(), 1.0, 1e-15);
  EXPECT_EQ(v.Z(), 0.0);
}

TEST(Transform3x4Test, InvertRotation) {
  Transform3x4 t = FromRows({{2, 0, 0}, {0, 4, 0}, {0, 0, 8}});
  t.SetTranslation(1, 2, 3);
  EXPECT_EQ(t.Determinant(), 64.0);
  // False means success here, and true means that the matrix could not be inverted. The
  // translation is not inverted along with the rotation.
  EXPECT_FALSE(t.InvertRotation());
  EXPECT_EQ(Text(t), "0.5\t0\t0\t\n0\t0.25\t0\t\n0\t0\t0.125\t\n1\t2\t3\t\n");

  Transform3x4 r;
  r.RotateX(20);
  r.RotateY(-70);
  Transform3x4 inverse(r);
  EXPECT_FALSE(inverse.InvertRotation());
  ExpectRotationNear(r.MultiplyRotation(inverse), Transform3x4());

  for (const Transform3x4& singular : {FromRows({{1, 2, 3}, {2, 4, 6}, {0, 0, 1}}),
                                       FromRows({{1e-2, 0, 0}, {0, 1e-2, 0}, {0, 0, 1e-2}})}) {
    Transform3x4 copy(singular);
    // The second matrix has a determinant of 1e-6, so it is refused for its small scale even
    // though its rows are independent.
    EXPECT_TRUE(copy.InvertRotation());  // |det| below 1.19e-5
    EXPECT_EQ(Text(copy), Text(singular));
  }
}

TEST(Transform3x4Test, Orthonormalize) {
  Transform3x4 rotation;
  rotation.RotateAboutAxis(CVector(1, 2, 3), 37);
  Transform3x4 unchanged(rotation);
  EXPECT_FALSE(unchanged.Orthonormalize());  // nothing moves by more than 1e-6

  Transform3x4 skewed = FromRows({{2, 0.2, 0}, {0.3, 1, 0}, {0, 0, 5}});
  EXPECT_TRUE(skewed.Orthonormalize());
  // Rows are now orthonormal: R*R^T = I, and R keeps its handedness.
  Transform3x4 transposed;
  for (int i = 0; i < 3; ++i) {
    // Row i is written as column i, which builds the transpose.
    transposed.SetColumn(i, skewed.Rotation(i, 0), skewed.Rotation(i, 1), skewed.Rotation(i, 2));
  }
  ExpectRotationNear(skewed.MultiplyRotation(transposed), Transform3x4());
  EXPECT_NEAR(skewed.Determinant(), 1.0, 1e-12);
  // The first row keeps its direction and is only scaled: its length is sqrt(2*2 + 0.2*0.2) =
  // sqrt(4.04).
  EXPECT_NEAR(skewed.Rotation(0, 0), 2 / std::sqrt(4.04), 1e-15);

  for (const Transform3x4& bad :
       {FromRows({{1, 2, 3}, {2, 4, 6}, {1, 1, 1}}), FromRows({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}})}) {
    Transform3x4 copy(bad);
    // Dependent or zero rows also give false, so false covers both a matrix that needed no change
    // and one that cannot be repaired. In either case a caller sees no failure signal, only that
    // nothing was changed.
    EXPECT_FALSE(copy.Orthonormalize());
    EXPECT_EQ(Text(copy), Text(bad));
  }
}

}  // namespace
}  // namespace Brenn
