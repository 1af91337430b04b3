#include "foundation/geometry/GeometryMath.h"

#include <cmath>
#include <initializer_list>

namespace Brenn {

double GeomPi() {
  static const double pi = 4.0 * std::atan(1.0);
  return pi;
}

namespace {

// Largest float and smallest normal float: the relative comparison refuses
// quotients a/b that would leave the float range.
constexpr double kFloatMax = 3.4028234663852886e38;
constexpr double kFloatMinNormal = 1.1754943508222875e-38;

// The normalisation loops step one turn at a time. Beyond this magnitude the
// whole turns are first removed with fmod, which is exact and leaves the loop
// the same final steps, so huge angles neither spin for ever nor take long.
constexpr double kTurnLoopLimit = 360.0 * 4096.0;

// Steps `a` into [lo, 360] by whole turns; just above a whole turn (by less
// than 0.001) snaps to 360.
void NormalizeOne(double& a, double lo) {
  if (std::isinf(a)) return;  // no number of turns changes an infinite angle
  if (a > kTurnLoopLimit) {
    a = std::fmod(a, 360.0) + 360.0;
  } else if (a < -kTurnLoopLimit) {
    a = std::fmod(a, 360.0) + lo;
  }
  while (a < lo || a > 360.0) {
    if (a < lo) {
      a += 360.0;
    } else if (a - 360.0 < 0.001) {
      a = 360.0;
    } else {
      a -= 360.0;
    }
  }
}

// Moves `far` to `target` (a whole number of turns away) and `other` by the
// same amount.
void ShiftPair(double& far, double& other, double target) {
  const double shift = target - far;
  far = target;
  other += shift;
}

}  // namespace

bool NearlyEqual(double a, double b, bool relative) {
  if (!relative) return std::fabs(a - b) < kGeomAbs;
  const double absA = std::fabs(a);
  const double absB = std::fabs(b);
  if (absA < kGeomEps) return absB < kGeomRel;
  if (absB < kGeomEps) return absA < kGeomRel;
  if (absB < 1.0 && absA > absB * kFloatMax) return false;
  if (absB > 1.0 && absA < absB * kFloatMinNormal) return false;
  return std::fabs(1.0 - a / b) < kGeomRel;
}

bool Less(double a, double b) { return a < b; }
bool Greater(double a, double b) { return a > b; }
bool LessOrEqual(double a, double b) { return a <= b; }
bool GreaterOrEqual(double a, double b) { return a >= b; }
bool Less(int a, int b) { return a < b; }

double ClampedAsin(double x) {
  if (x > 1.0) x = 1.0;
  if (x < -1.0) x = -1.0;
  return std::asin(x);  // NaN passes through
}

double SafeAsin(double x) {
  if (x < 0.0) {
    if (x < -1.0) x = -1.0;
    if (x + 1.0 <= kGeomEps) return -GeomPi() / 2.0;
  } else if (x > 0.0) {
    if (x > 1.0) x = 1.0;
    if (1.0 - x <= kGeomEps) return GeomPi() / 2.0;
  }
  return std::asin(x);
}

double DegToRad(double x) {
  if (x == 0.0) return 0.0;
  return x * std::acos(-1.0) / 180.0;
}

double RadToDeg(double x) {
  if (x == 0.0) return 0.0;
  return x * 180.0 / std::acos(-1.0);
}

void NormalizeAngle(double& a, double& b) {
  if (std::isinf(a) || std::isinf(b)) return;

  double& low = (std::isnan(a) || b < a) ? b : a;
  double& lowOther = (&low == &a) ? b : a;
  if (low < -kTurnLoopLimit) ShiftPair(low, lowOther, std::fmod(low, 360.0) - 360.0);
  while (a < -360.0 || b < -360.0) {
    a += 360.0;
    b += 360.0;
  }

  double& high = (std::isnan(a) || b > a) ? b : a;
  double& highOther = (&high == &a) ? b : a;
  if (high > kTurnLoopLimit) ShiftPair(high, highOther, std::fmod(high, 360.0) + 360.0);
  while (a > 360.0 || b > 360.0) {
    a -= 360.0;
    b -= 360.0;
  }
}

void NormalizeAngle360(double& a, bool wrapFull) {
  NormalizeOne(a, 0.0);
  if (wrapFull && a == 360.0) a = 0.0;
}

void NormalizeAngleSymmetric(double& a, bool wrapFull) {
  NormalizeOne(a, -360.0);
  if (wrapFull && (a == 360.0 || a == -360.0)) a = 0.0;
}

int CartesianToSpherical(double x, double y, double z, double& r, double& theta, double& phi) {
  r = std::sqrt(x * x + y * y + z * z);
  if (std::fabs(r) <= kGeomEps) {
    r = 0.0;
    theta = 0.0;
    phi = 0.0;
    return 0;
  }
  theta = std::acos(z / r) * 180.0 / GeomPi();
  if (std::fabs(x) <= kGeomEps && std::fabs(y) <= kGeomEps) {
    phi = 0.0;
  } else {
    phi = std::atan2(y, x) * 180.0 / GeomPi();
  }
  return 0;
}

int SphericalToCartesian(double r, double theta, double phi, double& x, double& y, double& z) {
  const double degPerRad = 180.0 / GeomPi();
  const double t = theta / degPerRad;
  const double p = phi / degPerRad;
  x = r * std::sin(t) * std::cos(p);
  y = r * std::sin(t) * std::sin(p);
  z = r * std::cos(t);
  for (double* c : {&x, &y, &z}) {
    if (std::fabs(*c) <= kGeomEps) *c = 0.0;
  }
  return 0;
}

}  // namespace Brenn
