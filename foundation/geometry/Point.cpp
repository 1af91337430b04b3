/*
 * Implements distance, in-place negation, tolerant comparison, arithmetic and text output for
 * points. The arithmetic operators return new points and leave their operands alone, and both
 * comparisons go through the component templates shared with other geometry types.
 */
#include "foundation/geometry/Point.h"

#include <cmath>

#include "foundation/geometry/GeometryMath.h"

namespace Brenn {

double CPoint::Distance(const CPoint& o) const {
  const double dx = x_ - o.x_;
  const double dy = y_ - o.y_;
  const double dz = z_ - o.z_;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void CPoint::Negate() { Set(-x_, -y_, -z_); }

// Tolerant equality does not chain: x values 0, 0.000008 and 0.000016 are equal pairwise in
// sequence, yet the first and last differ by more than 1e-5.
bool CPoint::operator==(const CPoint& o) const { return ComponentsNearlyEqual(*this, o, false); }

// Points such as (0,0,1) and (1,1,0) are unordered either way, so sorted containers cannot rely on
// this.
bool CPoint::operator<(const CPoint& o) const { return ComponentsOrdered(*this, o); }

CPoint operator+(const CPoint& a, const CPoint& b) {
  return CPoint(a.X() + b.X(), a.Y() + b.Y(), a.Z() + b.Z());
}

CPoint operator-(const CPoint& a, const CPoint& b) {
  return CPoint(a.X() - b.X(), a.Y() - b.Y(), a.Z() - b.Z());
}

CPoint operator+(double s, const CPoint& p) { return CPoint(s + p.X(), s + p.Y(), s + p.Z()); }
CPoint operator+(const CPoint& p, double s) { return CPoint(p.X() + s, p.Y() + s, p.Z() + s); }
CPoint operator-(double s, const CPoint& p) { return CPoint(s - p.X(), s - p.Y(), s - p.Z()); }
CPoint operator-(const CPoint& p, double s) { return CPoint(p.X() - s, p.Y() - s, p.Z() - s); }
CPoint operator*(double s, const CPoint& p) { return CPoint(s * p.X(), s * p.Y(), s * p.Z()); }
CPoint operator*(const CPoint& p, double s) { return CPoint(p.X() * s, p.Y() * s, p.Z() * s); }

std::ostream& operator<<(std::ostream& os, const CPoint& p) {
  return os << p.X() << "," << p.Y() << "," << p.Z();
}

}  // namespace Brenn
