/*
 * Computes products, lengths, angles and tolerant comparisons of three-component vectors. Both
 * angle methods build the cross product first and pass it with the dot product to atan2, so their
 * input need not have unit length. A zero length is caught before it can become a divisor.
 */
#include "foundation/geometry/Vector.h"

#include <cmath>
#include <iostream>

#include "foundation/geometry/GeometryMath.h"

namespace Brenn {

CVector::CVector(const CPoint& a, const CPoint& b)
    : z_(b.Z() - a.Z()), y_(b.Y() - a.Y()), x_(b.X() - a.X()) {}

double CVector::Length() const { return std::sqrt(x_ * x_ + y_ * y_ + z_ * z_); }

double CVector::Dot(const CVector& o) const { return x_ * o.x_ + y_ * o.y_ + z_ * o.z_; }

// Set takes its arguments by value, so all three components are computed before any is stored, and
// out may be this vector or o.
void CVector::Cross(const CVector& o, CVector& out) const {
  out.Set(y_ * o.z_ - z_ * o.y_, z_ * o.x_ - x_ * o.z_, x_ * o.y_ - y_ * o.x_);
}

bool CVector::IsZero() const { return ComponentsNearlyEqual(*this, CVector(0.0, 0.0, 0.0), true); }

void CVector::Negate() { Set(-x_, -y_, -z_); }

void CVector::Normalize() {
  // Only a vector of no length (or of no finite length) has no direction: a
  // short one is as good a direction as a long one, whatever the size of
  // the shape it comes from.
  const double length = Length();
  // The negated test also stops a NaN length, for which a plain length <= 0.0 would be false.
  if (!(length > 0.0) || !std::isfinite(length) || std::fabs(length - 1.0) < kGeomEps) return;
  Set(x_ / length, y_ / length, z_ / length);
}

double CVector::SignedAngle(const CVector& o, const CVector& axis) const {
  CVector cross;
  Cross(o, cross);
  const double length = axis.Length();
  // From (1,0,0) to (0,1,0) about (0,0,2) the cross product is (0,0,1), giving 2 / 2 = 1 and
  // atan2(1, 0) = pi/2.
  return std::atan2(length > 0.0 ? cross.Dot(axis) / length : 0.0, Dot(o));
}

double CVector::Angle(const CVector& o) const {
  CVector cross;
  Cross(o, cross);
  return std::atan2(cross.Length(), Dot(o));
}

CVector CVector::Perpendicular() const {
  if (NearlyEqual(z_, 0.0, true)) return CVector(-y_, x_, 0.0);
  std::cout << "*** Error: Evaluating vector's perpendicular\n";
  return CVector(0.0, 0.0, 0.0);
}

bool CVector::operator==(const CVector& o) const { return ComponentsNearlyEqual(*this, o, true); }

bool CVector::operator<(const CVector& o) const { return ComponentsOrdered(*this, o); }

CVector CVector::operator*(double s) const { return CVector(x_ * s, y_ * s, z_ * s); }

CPoint operator+(const CPoint& p, const CVector& v) {
  return CPoint(p.X() + v.X(), p.Y() + v.Y(), p.Z() + v.Z());
}

std::ostream& operator<<(std::ostream& os, const CVector& v) {
  return os << v.X() << "," << v.Y() << "," << v.Z();
}

}  // namespace Brenn
