// Scalar helpers shared by the geometry types and by every format that prints
// or reads angles: tolerant comparison, clamped arc sine, degree/radian
// conversion, angle normalisation and spherical coordinates. Angles at this
// interface are in degrees unless a name says radians.
#pragma once

namespace Brenn {

// Single-precision epsilon (2^-23) used as the "near zero" threshold.
constexpr double kGeomEps = 1.1920928955078125e-7;
// Relative tolerance, 100 times kGeomEps.
constexpr double kGeomRel = 1.1920928955078125e-5;
// Tolerance of the absolute comparison.
constexpr double kGeomAbs = 1e-5;

// pi computed once as 4*atan(1); used by the spherical conversions and by
// the clamped arc sine. A function so that static initialisers elsewhere
// never see it unset.
double GeomPi();

// Tolerant comparison. Absolute mode: |a - b| < 1e-5. Relative mode: values
// near zero are compared against kGeomRel, others by |1 - a/b| < kGeomRel,
// guarding the quotient against overflow and underflow. Any NaN gives false.
bool NearlyEqual(double a, double b, bool relative);

// Plain comparisons, used by the ordering tests of points and vectors.
bool Less(double a, double b);
bool Greater(double a, double b);
bool LessOrEqual(double a, double b);
bool GreaterOrEqual(double a, double b);
bool Less(int a, int b);

// The ordering test of points and vectors: a.x <= b.x, a.y <= b.y and
// a.z < b.z (not a strict weak order).
template <typename T>
bool ComponentsOrdered(const T& a, const T& b) {
  return LessOrEqual(a.X(), b.X()) && LessOrEqual(a.Y(), b.Y()) && Less(a.Z(), b.Z());
}

// Componentwise NearlyEqual of points and vectors.
template <typename T>
bool ComponentsNearlyEqual(const T& a, const T& b, bool relative) {
  return NearlyEqual(a.X(), b.X(), relative) && NearlyEqual(a.Y(), b.Y(), relative) &&
         NearlyEqual(a.Z(), b.Z(), relative);
}

// Arc sine in radians; arguments beyond [-1, 1] are clamped, and arguments
// within kGeomEps of -1 or 1 give exactly -pi/2 or pi/2.
double SafeAsin(double x);

// Arc sine in radians of x clamped to [-1, 1]; no snapping near the ends.
double ClampedAsin(double x);

// x*acos(-1)/180 and x*180/acos(-1); exactly 0 gives exactly 0.
double DegToRad(double x);
double RadToDeg(double x);

// Brings a pair of angles (e.g. a sweep's start and end) together into
// [-360, 360] by shifting both by the same whole turns.
void NormalizeAngle(double& a, double& b);

// Brings an angle into [0, 360]; a value above a whole turn by less than
// 0.001 becomes 360. With wrapFull, 360 becomes 0.
void NormalizeAngle360(double& a, bool wrapFull);

// As NormalizeAngle360 with -360 as the lower bound; with wrapFull, 360 and
// -360 become 0.
void NormalizeAngleSymmetric(double& a, bool wrapFull);

// Cartesian (x, y, z) to spherical (r, theta from +z, phi from +x in the xy
// plane), angles in degrees. Both conversions return 0.
int CartesianToSpherical(double x, double y, double z, double& r, double& theta, double& phi);
// Spherical to Cartesian; coordinates of magnitude at most kGeomEps become 0.
int SphericalToCartesian(double r, double theta, double phi, double& x, double& y, double& z);

}  // namespace Brenn
