// A rigid placement: a 3x3 rotation R and a translation T, mapping a point p
// (a column vector) to R*p + T. Angles at this interface are in degrees.
// Importers build placements with it and exporters print its translation and
// rotation angles, so the angle decompositions below are part of those
// files' meaning.
#pragma once

#include <array>
#include <ostream>

#include "foundation/geometry/Point.h"
#include "foundation/geometry/Vector.h"

namespace Brenn {

class Transform3x4 {
 public:
  // The identity rotation with zero translation.
  Transform3x4();
  Transform3x4(const Transform3x4&) = default;
  Transform3x4& operator=(const Transform3x4&) = default;

  void SetIdentity();
  // True only when R is exactly the identity and T exactly zero.
  bool IsIdentity() const;

  void SetTranslation(double x, double y, double z);
  void Translate(double dx, double dy, double dz);
  double TranslationX() const { return t_[0]; }
  double TranslationY() const { return t_[1]; }
  double TranslationZ() const { return t_[2]; }

  // Sets row i (0..2) of R; row 3 is the translation. Throws
  // std::out_of_range for any other i.
  void SetRow(int i, double x, double y, double z);
  // Sets column i (0..2) of R. Throws std::out_of_range for any other i.
  void SetColumn(int i, double x, double y, double z);
  // Element (row, column) of R. Throws std::out_of_range outside 0..2.
  double Rotation(int row, int column) const;

  // Pre-multiply R by the rotation about the X, Y or Z axis (R := Ra*R);
  // T is unchanged.
  void RotateX(double angle);
  void RotateY(double angle);
  void RotateZ(double angle);
  // Pre-multiply R by the right-handed rotation about the (normalised) axis.
  void RotateAboutAxis(const CVector& axis, double angle);

  // A transform with zero translation whose rotation columns are X = x,
  // Z = norm(x cross v), Y = norm(Z cross X). Both arguments are normalised
  // in place.
  static Transform3x4 FromAxes(CVector& x, CVector& v);

  // A transform with R*Ro as rotation and zero translation.
  Transform3x4 MultiplyRotation(const Transform3x4& o) const;
  // this := o applied after this: R = Ro*R, T = To + Ro*T.
  void PreMultiply(const Transform3x4& o);
  // this := this applied after o: R = R*Ro, T = T + R*To.
  void PostMultiply(const Transform3x4& o);

  // Moves p in place about the centre c: p := c + T + R*(p - c).
  void Apply(CPoint& p, double cx, double cy, double cz) const;
  // R*v; the translation is ignored.
  CVector RotateVector(const CVector& v) const;

  double Determinant() const;
  // Replaces R by its inverse. Returns true, leaving R unchanged, when R is
  // singular (|det R| < 1.19e-5). T is never touched.
  bool InvertRotation();
  // Gram-Schmidt on the rows of R. Returns false, changing nothing, for a
  // (nearly) singular or zero R; otherwise true when some element moved by
  // more than 1e-6.
  bool Orthonormalize();

  // Angles of R read as Rx(AngleX)*Ry(AngleY)*Rz(AngleZ).
  double AngleX() const;
  double AngleY() const;
  double AngleZ() const;
  // Angles of R read as Rz(ZyxAngleZ)*Ry(ZyxAngleY)*Rx(ZyxAngleX): what
  // RotateX, then RotateY, then RotateZ build from the identity.
  double ZyxAngleX() const;
  double ZyxAngleY() const;
  double ZyxAngleZ() const;
  // The same reading (fixed global axes, X then Y then Z) with the middle
  // angle taken by ClampedAsin instead of SafeAsin: the angles that the
  // exporters print for a placement.
  double FixedAngleX() const;
  double FixedAngleY() const;
  double FixedAngleZ() const;

 private:
  using Matrix = std::array<std::array<double, 3>, 3>;

  struct EulerAngles {
    double x;
    double y;
    double z;
  };

  void PreMultiplyRotation(const Matrix& m);
  EulerAngles XyzAngles() const;
  EulerAngles ZyxAngles() const;
  EulerAngles FixedAngles() const;

  Matrix r_;
  std::array<double, 3> t_;
};

// Four lines: the three rows of R, then T; every value followed by a tab.
std::ostream& operator<<(std::ostream& os, const Transform3x4& t);

}  // namespace Brenn
