/*
 * Holds a placement as a rotation r_ and a translation t_, and composes, inverts, repairs and
 * decomposes it. Matrix products go through PreMultiplyRotation, which puts the new factor on the
 * left and leaves t_ alone, so PreMultiply and PostMultiply update t_ themselves, before r_
 * changes. The angle readers pick matrix elements for their reading order and hand them to
 * Decompose, which treats gimbal lock separately. Those readings presume that r_ is a pure
 * rotation.
 */
#include "foundation/geometry/Transform3x4.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "foundation/geometry/GeometryMath.h"

namespace Brenn {

namespace {

// The limit is inclusive: SetRow passes 3 because row 3 means the translation, the others pass 2.
void CheckIndex(int i, int limit, const char* operation) {
  if (i < 0 || i > limit) {
    throw std::out_of_range(std::string("Transform3x4::") + operation + ": index " +
                            std::to_string(i) + " out of range 0.." + std::to_string(limit));
  }
}

// Euler angles in degrees. beta = asin(sinBeta); alpha = atan2(alphaNum,
// alphaDen) and gamma = atan2(gammaNum, gammaDen), both numerator and
// denominator divided by cos(beta); at gimbal lock (cos(beta) near 0) alpha
// is 0 and gamma = atan2(lockNum, lockDen).
struct EulerInput {
  double sinBeta;
  double alphaNum;
  double alphaDen;
  double gammaNum;
  double gammaDen;
  double lockNum;
  double lockDen;
};

// The choice of arcSine also decides how early gimbal lock sets in. SafeAsin snaps to 90 degrees
// once the sine is within 1.19e-7 of 1, about 0.028 degrees away, which forces the lock branch;
// ClampedAsin gets there only when the cosine itself falls below 1.19e-7.
void Decompose(const EulerInput& in, double& alpha, double& beta, double& gamma,
               double (*arcSine)(double) = SafeAsin) {
  const double betaRad = arcSine(in.sinBeta);
  const double cosBeta = std::cos(betaRad);
  beta = RadToDeg(betaRad);
  if (std::fabs(cosBeta) >= kGeomEps) {
    // The arc sine lies in -90..90 degrees, so cosBeta is positive here and the division keeps the
    // signs that atan2 needs to find the quadrant.
    alpha = RadToDeg(std::atan2(in.alphaNum / cosBeta, in.alphaDen / cosBeta));
    gamma = RadToDeg(std::atan2(in.gammaNum / cosBeta, in.gammaDen / cosBeta));
  } else {
    // At lock the outer two rotations turn about the same line and only their combination is
    // determined, so all of it is given to gamma.
    alpha = 0.0;
    gamma = RadToDeg(std::atan2(in.lockNum, in.lockDen));
  }
}

}  // namespace

// The members have no initialisers of their own; this call gives them their first values.
Transform3x4::Transform3x4() { SetIdentity(); }

void Transform3x4::SetIdentity() {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) r_[i][j] = (i == j) ? 1.0 : 0.0;
    t_[i] = 0.0;
  }
}

// With exact comparison, a full turn built by RotateX(360) can fail this test through rounding in
// the sine.
bool Transform3x4::IsIdentity() const {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (r_[i][j] != ((i == j) ? 1.0 : 0.0)) return false;
    }
    if (t_[i] != 0.0) return false;
  }
  return true;
}

void Transform3x4::SetTranslation(double x, double y, double z) { t_ = {x, y, z}; }

void Transform3x4::Translate(double dx, double dy, double dz) {
  t_[0] += dx;
  t_[1] += dy;
  t_[2] += dz;
}

void Transform3x4::SetRow(int i, double x, double y, double z) {
  CheckIndex(i, 3, "SetRow");
  if (i == 3) {
    SetTranslation(x, y, z);
  } else {
    r_[i] = {x, y, z};
  }
}

void Transform3x4::SetColumn(int i, double x, double y, double z) {
  CheckIndex(i, 2, "SetColumn");
  r_[0][i] = x;
  r_[1][i] = y;
  r_[2][i] = z;
}

double Transform3x4::Rotation(int row, int column) const {
  CheckIndex(row, 2, "Rotation");
  CheckIndex(column, 2, "Rotation");
  return r_[row][column];
}

void Transform3x4::PreMultiplyRotation(const Matrix& m) {
  // Each product row reads all three rows of r_, so the result is collected apart. This also
  // allows m to be r_ itself, as when a transform is pre-multiplied by itself.
  Matrix product{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      product[i][j] = m[i][0] * r_[0][j] + m[i][1] * r_[1][j] + m[i][2] * r_[2][j];
    }
  }
  r_ = product;
}

void Transform3x4::RotateX(double angle) {
  const double c = std::cos(DegToRad(angle));
  const double s = std::sin(DegToRad(angle));
  PreMultiplyRotation({{{1.0, 0.0, 0.0}, {0.0, c, -s}, {0.0, s, c}}});
}

void Transform3x4::RotateY(double angle) {
  const double c = std::cos(DegToRad(angle));
  const double s = std::sin(DegToRad(angle));
  PreMultiplyRotation({{{c, 0.0, s}, {0.0, 1.0, 0.0}, {-s, 0.0, c}}});
}

void Transform3x4::RotateZ(double angle) {
  const double c = std::cos(DegToRad(angle));
  const double s = std::sin(DegToRad(angle));
  PreMultiplyRotation({{{c, -s, 0.0}, {s, c, 0.0}, {0.0, 0.0, 1.0}}});
}

// Builds c*I + k*(a*aT) + s*[a]x for the unit axis a = (u, v, w), which is a rotation only if a
// has length 1. For the axis (0,0,1) it reduces to the matrix of RotateZ.
void Transform3x4::RotateAboutAxis(const CVector& axis, double angle) {
  CVector unit(axis);
  unit.Normalize();
  const double u = unit.X();
  const double v = unit.Y();
  const double w = unit.Z();
  const double c = std::cos(DegToRad(angle));
  const double s = std::sin(DegToRad(angle));
  const double k = 1.0 - c;
  PreMultiplyRotation({{{c + k * u * u, k * u * v - w * s, k * u * w + v * s},
                        {k * u * v + w * s, c + k * v * v, k * v * w - u * s},
                        {k * u * w - v * s, k * v * w + u * s, c + k * w * w}}});
}

// The argument v only fixes the XY plane and need not be perpendicular to x: x = (1,0,0) and v =
// (1,1,0) give Z = (0,0,1) and Y = (0,1,0). The two must not be parallel, since their cross
// product would then be zero and define no Z.
Transform3x4 Transform3x4::FromAxes(CVector& x, CVector& v) {
  x.Normalize();
  v.Normalize();
  CVector z;
  x.Cross(v, z);
  z.Normalize();
  CVector y;
  z.Cross(x, y);
  y.Normalize();
  Transform3x4 result;
  result.SetColumn(0, x.X(), x.Y(), x.Z());
  result.SetColumn(1, y.X(), y.Y(), y.Z());
  result.SetColumn(2, z.X(), z.Y(), z.Z());
  return result;
}

Transform3x4 Transform3x4::MultiplyRotation(const Transform3x4& o) const {
  Transform3x4 result(o);
  result.PreMultiplyRotation(r_);
  // The copy brought o's translation along, which must not reach the result.
  result.t_ = {0.0, 0.0, 0.0};
  return result;
}

void Transform3x4::PreMultiply(const Transform3x4& o) {
  // The translation comes first: if o is this same object, changing r_ earlier would turn t_ by
  // the squared rotation. With t_ = (1,0,0) and o a 90 degree Z rotation with translation (0,0,5),
  // t_ becomes (0,1,5).
  const CVector moved = o.RotateVector(CVector(t_[0], t_[1], t_[2]));
  t_ = {o.t_[0] + moved.X(), o.t_[1] + moved.Y(), o.t_[2] + moved.Z()};
  PreMultiplyRotation(o.r_);
}

void Transform3x4::PostMultiply(const Transform3x4& o) {
  // Must use the old r_, since o's translation is expressed in the axes before o's rotation is
  // added.
  const CVector moved = RotateVector(CVector(o.t_[0], o.t_[1], o.t_[2]));
  Translate(moved.X(), moved.Y(), moved.Z());
  // PreMultiplyRotation can only add a factor on the left, so R*Ro is formed on a copy of o, of
  // which just the rotation is kept.
  Transform3x4 rotated(o);
  rotated.PreMultiplyRotation(r_);
  r_ = rotated.r_;
}

void Transform3x4::Apply(CPoint& p, double cx, double cy, double cz) const {
  // With centre (1,0,0), zero translation and a 90 degree Z rotation, the point (2,0,0) has offset
  // (1,0,0), which turns to (0,1,0), and ends at (1,1,0).
  const CVector moved = RotateVector(CVector(p.X() - cx, p.Y() - cy, p.Z() - cz));
  p.Set(cx + t_[0] + moved.X(), cy + t_[1] + moved.Y(), cz + t_[2] + moved.Z());
}

CVector Transform3x4::RotateVector(const CVector& v) const {
  const double in[3] = {v.X(), v.Y(), v.Z()};
  double out[3];
  for (int i = 0; i < 3; ++i) out[i] = r_[i][0] * in[0] + r_[i][1] * in[1] + r_[i][2] * in[2];
  return CVector(out[0], out[1], out[2]);
}

double Transform3x4::Determinant() const {
  return r_[0][0] * (r_[1][1] * r_[2][2] - r_[1][2] * r_[2][1]) -
         r_[0][1] * (r_[1][0] * r_[2][2] - r_[1][2] * r_[2][0]) +
         r_[0][2] * (r_[1][0] * r_[2][1] - r_[1][1] * r_[2][0]);
}

// Divides the transposed cofactors by the determinant. True means failure here, the reverse of the
// usual sense. The limit on the determinant is absolute, so a uniform scale of 0.02, with
// determinant 8e-6, is refused as singular.
bool Transform3x4::InvertRotation() {
  const double d = Determinant();
  if (NearlyEqual(d, 0.0, true)) return true;
  const Matrix& m = r_;
  Matrix inverse{};
  inverse[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / d;
  inverse[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / d;
  inverse[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / d;
  inverse[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / d;
  inverse[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / d;
  inverse[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / d;
  inverse[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / d;
  inverse[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / d;
  inverse[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / d;
  r_ = inverse;
  return false;
}

bool Transform3x4::Orthonormalize() {
  double largest = 0.0;
  for (const auto& row : r_) {
    for (double value : row) largest = std::max(largest, std::fabs(value));
  }
  // The determinant grows with the cube of the element size, so the limit is scaled likewise and a
  // uniformly small matrix still passes. The zero matrix needs its own test because 0 < 0 is
  // false.
  if (largest == 0.0 || std::fabs(Determinant()) < 1e-6 * largest * largest * largest) {
    return false;
  }
  const auto unit = [](const CVector& v) {
    const double length = v.Length();
    return CVector(v.X() / length, v.Y() / length, v.Z() / length);
  };
  const CVector r0 = unit(CVector(r_[0][0], r_[0][1], r_[0][2]));
  const CVector row1(r_[1][0], r_[1][1], r_[1][2]);
  // Removing the part of row 1 along r0 leaves a perpendicular rest, which the determinant test
  // above keeps from vanishing.
  const double along = r0.Dot(row1);
  const CVector r1 = unit(
      CVector(row1.X() - along * r0.X(), row1.Y() - along * r0.Y(), row1.Z() - along * r0.Z()));
  CVector r2;
  // The third row is rebuilt, not corrected, so a mirrored matrix becomes a proper rotation:
  // diag(1,1,-1) turns into the identity and the method returns true.
  r0.Cross(r1, r2);

  const Matrix updated{
      {{r0.X(), r0.Y(), r0.Z()}, {r1.X(), r1.Y(), r1.Z()}, {r2.X(), r2.Y(), r2.Z()}}};
  bool moved = false;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (std::fabs(updated[i][j] - r_[i][j]) > 1e-6) moved = true;
    }
  }
  // Stored even when no element moved by more than 1e-6, so a false result covers both a refused
  // matrix and one that was already good.
  r_ = updated;
  return moved;
}

// In Rx*Ry*Rz element (0,2) is sin(y), and the rest of row 0 and column 2 carry z and x scaled by
// cos(y). With x taken as 0 at lock, elements (1,0) and (1,1) are sin(z) and cos(z).
Transform3x4::EulerAngles Transform3x4::XyzAngles() const {
  EulerAngles a{};
  Decompose({r_[0][2], -r_[1][2], r_[2][2], -r_[0][1], r_[0][0], r_[1][0], r_[1][1]}, a.x, a.y,
            a.z);
  return a;
}

// In Rz*Ry*Rx element (2,0) is -sin(y), hence the sign change. At lock, with x as 0, elements
// (0,1) and (1,1) are -sin(z) and cos(z).
Transform3x4::EulerAngles Transform3x4::ZyxAngles() const {
  EulerAngles a{};
  Decompose({-r_[2][0], r_[2][1], r_[2][2], r_[1][0], r_[0][0], -r_[0][1], r_[1][1]}, a.x, a.y,
            a.z);
  return a;
}

// Differs from ZyxAngles only near lock: for a middle angle of 89.99 degrees ZyxAngles reports 90
// with x as 0, while this keeps 89.99 and separate x and z.
Transform3x4::EulerAngles Transform3x4::FixedAngles() const {
  EulerAngles a{};
  Decompose({-r_[2][0], r_[2][1], r_[2][2], r_[1][0], r_[0][0], -r_[0][1], r_[1][1]}, a.x, a.y, a.z,
            ClampedAsin);
  return a;
}

// Each accessor repeats the whole decomposition, so three angles form one set only if the rotation
// stays unchanged between the calls.
double Transform3x4::AngleX() const { return XyzAngles().x; }
double Transform3x4::AngleY() const { return XyzAngles().y; }
double Transform3x4::AngleZ() const { return XyzAngles().z; }
double Transform3x4::ZyxAngleX() const { return ZyxAngles().x; }
double Transform3x4::ZyxAngleY() const { return ZyxAngles().y; }
double Transform3x4::ZyxAngleZ() const { return ZyxAngles().z; }
double Transform3x4::FixedAngleX() const { return FixedAngles().x; }
double Transform3x4::FixedAngleY() const { return FixedAngles().y; }
double Transform3x4::FixedAngleZ() const { return FixedAngles().z; }

std::ostream& operator<<(std::ostream& os, const Transform3x4& t) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) os << t.Rotation(i, j) << "\t";
    os << "\n";
  }
  return os << t.TranslationX() << "\t" << t.TranslationY() << "\t" << t.TranslationZ() << "\t\n";
}

}  // namespace Brenn
