// A vector in space, shared by the exchange formats.
#pragma once

#include <ostream>

#include "foundation/geometry/Point.h"

namespace Brenn {

class CVector {
 public:
  // The default vector is the zero vector.
  CVector() = default;
  CVector(double x, double y, double z) : z_(z), y_(y), x_(x) {}
  // The vector from point a to point b: b - a.
  CVector(const CPoint& a, const CPoint& b);
  CVector(const CVector&) = default;
  CVector& operator=(const CVector&) = default;
  virtual ~CVector() = default;

  double X() const { return x_; }
  double Y() const { return y_; }
  double Z() const { return z_; }
  void Set(double x, double y, double z) {
    x_ = x;
    y_ = y;
    z_ = z;
  }

  double Length() const;
  double Dot(const CVector& o) const;
  // out = this x o.
  void Cross(const CVector& o, CVector& out) const;
  // Each component within the relative tolerance of zero (|c| < 1.19e-5).
  bool IsZero() const;
  void Negate();
  // Divides by the length, except for a vector of no length or an already
  // unit one (length within 2^-23 of 1), which stays as it is. A short vector
  // is normalised however short: the size of the shape it comes from does not
  // decide whether it has a direction.
  void Normalize();
  // Angle in radians from this to o, signed by the sense about the axis:
  // atan2((this x o) . n, this . o) with n the normalised axis.
  double SignedAngle(const CVector& o, const CVector& axis) const;
  // Unsigned angle in radians, in [0, pi].
  double Angle(const CVector& o) const;
  // (-y, x, 0) for a vector in the xy plane. Otherwise writes an error line
  // to the standard output and gives the zero vector.
  CVector Perpendicular() const;

  // Components equal within the relative tolerance.
  bool operator==(const CVector& o) const;
  bool operator!=(const CVector& o) const { return !(*this == o); }
  // Holds when x <= o.x, y <= o.y and z < o.z (not a strict weak order).
  bool operator<(const CVector& o) const;
  // A scaled copy.
  CVector operator*(double s) const;

 private:
  // Stored z, y, x; every constructor, accessor and printer uses x, y, z.
  double z_ = 0.0;
  double y_ = 0.0;
  double x_ = 0.0;
};

CPoint operator+(const CPoint& p, const CVector& v);

// Writes x,y,z in the stream's current number format.
std::ostream& operator<<(std::ostream& os, const CVector& v);

}  // namespace Brenn
