// A point in space, shared by the exchange formats.
#pragma once

#include <ostream>

namespace Brenn {

class CPoint {
 public:
  // The default point is the origin.
  CPoint() = default;
  CPoint(double x, double y, double z) : x_(x), y_(y), z_(z) {}
  CPoint(const CPoint&) = default;
  CPoint& operator=(const CPoint&) = default;
  virtual ~CPoint() = default;

  double X() const { return x_; }
  double Y() const { return y_; }
  double Z() const { return z_; }
  void Set(double x, double y, double z) {
    x_ = x;
    y_ = y;
    z_ = z;
  }

  double Distance(const CPoint& o) const;
  void Negate();

  // Equal within the absolute tolerance (1e-5) on each coordinate.
  bool operator==(const CPoint& o) const;
  bool operator!=(const CPoint& o) const { return !(*this == o); }
  // Holds when x <= o.x, y <= o.y and z < o.z (not a strict weak order).
  bool operator<(const CPoint& o) const;

 private:
  double x_ = 0.0;
  double y_ = 0.0;
  double z_ = 0.0;
};

CPoint operator+(const CPoint& a, const CPoint& b);
CPoint operator-(const CPoint& a, const CPoint& b);
// The scalar forms apply the scalar to every coordinate.
CPoint operator+(double s, const CPoint& p);
CPoint operator+(const CPoint& p, double s);
CPoint operator-(double s, const CPoint& p);
CPoint operator-(const CPoint& p, double s);
CPoint operator*(double s, const CPoint& p);
CPoint operator*(const CPoint& p, double s);

// Writes x,y,z in the stream's current number format.
std::ostream& operator<<(std::ostream& os, const CPoint& p);

}  // namespace Brenn
