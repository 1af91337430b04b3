// Points and directions of the radiation-model tests, as three doubles, with
// the few operations their geometry needs. A test takes them with
// `using namespace vornhost_test::vectors;`.
#pragma once

#include <array>
#include <cmath>

namespace vornhost_test {
namespace vectors {

using V = std::array<double, 3>;

inline V operator+(const V& a, const V& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline V operator-(const V& a, const V& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline V operator*(double s, const V& a) { return {s * a[0], s * a[1], s * a[2]}; }
inline double Dot(const V& a, const V& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline V Cross(const V& a, const V& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double Length(const V& a) { return std::sqrt(Dot(a, a)); }
inline V Unit(const V& a) { return (1.0 / Length(a)) * a; }
inline double Degrees(double radians) { return radians * 180.0 / std::acos(-1.0); }
inline double Radians(double degrees) { return degrees * std::acos(-1.0) / 180.0; }
// The part of v across the unit axis u.
inline V Across(const V& v, const V& u) { return v - Dot(v, u) * u; }
// The sweep in degrees from a to b turning about the axis by the right-hand
// rule, in (0, 360].
inline double SweepAbout(const V& a, const V& b, const V& axis) {
  const V u = Unit(axis);
  const V from = Across(a, u);
  const V to = Across(b, u);
  double degrees = Degrees(std::atan2(Dot(Cross(from, to), u), Dot(from, to)));
  if (degrees <= 1e-9) degrees += 360.0;
  return degrees;
}

}  // namespace vectors
}  // namespace vornhost_test
