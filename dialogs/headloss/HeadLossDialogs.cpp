/*
 * Computes loss coefficients from the geometry held in a dialog and writes them back into the same
 * dialog. The update handlers choose the action by callback name, read the properties, check them
 * and pass plain numbers to the formula functions, which do not check their arguments. A
 * coefficient is written only after the checks on its path have passed, so a failed computation
 * leaves the previous value in place while the handler still returns 0. One flag decides whether a
 * failed check shows its message or stays silent. The apply handler computes nothing and only
 * compares the two diameters.
 */
#include "dialogs/headloss/HeadLossDialogs.h"

#include <cmath>

namespace BrennVorn {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;

double Squared(double x) { return x * x; }

// ((sqrt(k (1 - a)) + 1 - a) / a)^2, the orifice loss with the factor k.
double OrificeLoss(double a, double k) { return Squared((std::sqrt(k * (1 - a)) + 1 - a) / a); }

// (pi d1^2 / 4) / (pi d2^2 / 4).
double AreaRatio(double d1, double d2) { return (kPi * d1 * d1 / 4.0) / (kPi * d2 * d2 / 4.0); }

// Stops a computation: shows the message when messages are on.
bool Stop(bool showMessages, const char* message) {
  // The result is false with or without a message, so a caller can leave with "return Stop(...)"
  // in one statement.
  if (showMessages) ShowDialogError(message);
  return false;
}

// Orifice type 1: the coefficient of the geometry into coefficient, or false.
bool OrificeCoefficient(const PropertyAccess& dialog, double a, bool messages,
                        double& coefficient) {
  const int geometry = ReadInt(dialog, "Orifice Geometry");
  if (geometry == 0) {
    coefficient = SharpOrificeLossCoefficient(a);
    return true;
  }
  // Another geometry, the not-set mark included, ends the computation without a message even when
  // messages are on.
  if (geometry != 1 && geometry != 2) return false;
  const bool rounded = geometry == 1;
  const char* size = rounded ? "Edge Radius" : "Plate Thickness";
  // Tested before the value is read: an unset size would read as -777777 and be reported as
  // negative instead of as not defined.
  if (!dialog.GetB(size)) {
    return Stop(messages,
                rounded ? "Edge radius is not defined." : "Plate thickness is not defined.");
  }
  if (!dialog.GetB("Orifice Hydraulic Diameter")) {
    return Stop(messages, "Hydraulic diameter is not defined.");
  }
  const double s = ReadDouble(dialog, size);
  const double d = ReadDouble(dialog, "Orifice Hydraulic Diameter");
  if (s < 0) {
    return Stop(messages, rounded ? "Edge radius must be greater than or equal to 0."
                                  : "Plate thickness must be greater than or equal to 0.");
  }
  // The size may be 0 but the hydraulic diameter may not, because both formulas divide by it.
  if (d <= 0) return Stop(messages, "Hydraulic diameter must be greater than 0.");
  coefficient =
      rounded ? RoundedOrificeLossCoefficient(a, s, d) : ThickOrificeLossCoefficient(a, s, d);
  return true;
}

// The contraction or expansion coefficient of type 5 or 6 from the dialog.
double ConeCoefficient(const PropertyAccess& dialog, int type) {
  // The values are used unchecked, so CheckDuctHeadLossInputs has to succeed first.
  const double d1 = ReadDouble(dialog, "Smaller Diameter");
  const double d2 = ReadDouble(dialog, "Larger Diameter");
  const double theta = ReadDouble(dialog, "Cone Angle");
  // Each type other than 5 is treated as an expansion, so callers let only 5 and 6 through.
  return type == 5 ? ContractionLossCoefficient(d1, d2, theta)
                   : ExpansionLossCoefficient(d1, d2, theta);
}

}  // namespace

double SharpOrificeLossCoefficient(double a) {
  // A fully open area, a = 1, gives 0; a = 0.5 gives about 4.0.
  return Squared((0.707 * std::sqrt(1 - a) + 1 - a) / a);
}

double RoundedOrificeLossCoefficient(double a, double r, double d) {
  // lambda is 1 for r = 0, which makes the factor 0.5, close to the sharp edge since sqrt(0.5) is
  // about 0.707. It falls as the radius grows: r / d = 0.1 gives lambda 0.17 and a factor of about
  // 0.11.
  const double lambda = std::pow(10.0, -7.7 * r / d);
  return OrificeLoss(a, 0.47 * lambda + 0.03);
}

double ThickOrificeLossCoefficient(double a, double t, double d) {
  // t must not be negative, since a negative base with the exponent 2.3 gives NaN. The factor
  // falls from 0.47 at t = 0 towards 0.13; t / d = 0.1 gives about 0.19.
  const double lambda = std::pow(10.0, -3.4 * t / d - 88.4 * std::pow(t / d, 2.3));
  return OrificeLoss(a, 0.34 * lambda + 0.13);
}

// For a = 0.5 this is 0.65 + 1 = 1.65.
double ScreenLossCoefficient(double a) { return 1.3 * (1 - a) + Squared(1 / a - 1); }

double HeadLossType3Coefficient(double a) { return 1.62 * ScreenLossCoefficient(a); }

double DuctFittingCoefficient(int type) {
  switch (type) {
    case 1:
      return 0.45;
    case 2:
      return 0.05;
    case 3:
      return 0.9;
    case 4:
      return 1.0;
    default:
      return 0.0;
  }
}

double ContractionLossCoefficient(double d1, double d2, double theta) {
  // Needs d1 <= d2, otherwise the base is negative and pow gives NaN. Diameters 1 and 2 have the
  // area ratio 0.25, so k is about 0.40, which is also the result for theta = pi.
  const double k = 0.5 * std::pow(1 - AreaRatio(d1, d2), 0.75);
  if (theta >= 0 && theta <= kHalfPi) return 1.6 * k * std::sin(theta / 2);
  if (theta > kHalfPi && theta <= kPi) return k * std::sqrt(std::sin(theta / 2));
  return 0.0;
}

double ExpansionLossCoefficient(double d1, double d2, double theta) {
  // Diameters 1 and 2 give (1 - 0.25)^2 = 0.5625.
  const double loss = Squared(1 - AreaRatio(d1, d2));
  if (theta >= 0 && theta <= kHalfPi) return 2.6 * std::sin(theta / 2) * loss;
  if (theta > kHalfPi && theta <= kPi) return loss;
  return 0.0;
}

bool ComputeHeadLoss(Trel::Caeapi::IPropertyTable* dialog, bool showMessages) {
  PropertyAccessRW access(dialog);
  if (!access.GetB("Free Area Ratio")) return Stop(showMessages, "Free area ratio is not defined.");
  const double a = ReadDouble(access, "Free Area Ratio");
  // The formulas divide by a and the orifice ones take the square root of 1 - a, so 0 and values
  // above 1 must stop here.
  if (a <= 0 || a > 1) {
    return Stop(showMessages, "Free area ratio must be between 0 and 1 or equal to 1.");
  }
  double coefficient = 0;
  switch (ReadInt(access, "Type")) {
    case 1:
      if (!OrificeCoefficient(access, a, showMessages, coefficient)) return false;
      break;
    case 2:
      coefficient = ScreenLossCoefficient(a);
      break;
    case 3:
      coefficient = HeadLossType3Coefficient(a);
      break;
    default:
      // An unknown or unset type leaves before the write below, so the dialog keeps its old
      // coefficient.
      return false;
  }
  access.SetD("Computed Head Loss Coefficient", coefficient);
  return true;
}

bool CheckDuctHeadLossInputs(const PropertyAccess& dialog, bool showMessages) {
  const char* const names[] = {"Smaller Diameter", "Larger Diameter", "Cone Angle"};
  const char* const undefined[] = {"Smaller diameter is not defined.",
                                   "Larger diameter is not defined.", "Cone angle is not defined."};
  // The two arrays run in parallel, and the first undefined input is the only one reported.
  for (int i = 0; i < 3; ++i) {
    if (!dialog.GetB(names[i])) return Stop(showMessages, undefined[i]);
  }
  const double d1 = ReadDouble(dialog, "Smaller Diameter");
  const double d2 = ReadDouble(dialog, "Larger Diameter");
  // The dialog holds the angle in radians, while the limits below are in degrees.
  double degrees = ReadDouble(dialog, "Cone Angle") * 180.0 / kPi;
  // The conversion can miss a limit by a rounding error; 0.9999999999 is taken as 1 here and so
  // passes the inclusive test below.
  if (std::fabs(1 - degrees) < 1e-8) degrees = 1;
  if (std::fabs(180 - degrees) < 1e-8) degrees = 180;
  if (d1 <= 0) return Stop(showMessages, "Smaller diameter must be greater than 0.");
  if (d2 <= 0) return Stop(showMessages, "Larger diameter must be greater than 0.");
  if (d1 >= d2) return Stop(showMessages, "Larger diameter must be greater than smaller.");
  if (degrees < 1 || degrees > 180) {
    return Stop(showMessages, "Cone angle must be equal or between 1 and 180 degrees.");
  }
  return true;
}

int UpdateHeadLossDialog(Trel::Caeapi::IMaster* /*master*/, const char* /*instanceName*/,
                         Trel::Caeapi::IPropertyTable* dialog, int /*option*/,
                         const char* callbackName) {
  if (IsCallback(callbackName, "ModelingHeadLossCompute")) {
    ComputeHeadLoss(dialog, true);
  } else if (IsCallback(callbackName, "ModelingHeadLossTypeChanged")) {
    ComputeHeadLoss(dialog, false);
  }
  return 0;
}

int UpdateDuctHeadLossDialog(Trel::Caeapi::IMaster* /*master*/, const char* /*instanceName*/,
                             Trel::Caeapi::IPropertyTable* dialog, int /*option*/,
                             const char* callbackName) {
  const bool compute = IsCallback(callbackName, "ModelingDuctHeadLossCompute");
  if (!compute && !IsCallback(callbackName, "ModelingDuctHeadLossTypeChanged")) return 0;
  PropertyAccessRW access(dialog);
  const int type = ReadInt(access, "Type");
  double coefficient = 0;
  if (compute) {
    if (!CheckDuctHeadLossInputs(access, true)) return 0;
    // Types 1 to 4 get their fixed coefficient on the type change, so the compute event writes
    // nothing for them.
    if (type != 5 && type != 6) return 0;
    coefficient = ConeCoefficient(access, type);
  } else if (type >= 1 && type <= 4) {
    coefficient = DuctFittingCoefficient(type);
  } else if (type == 5 || type == 6) {
    // Silent, because the type has only just changed; unusable inputs leave the coefficient as it
    // was.
    if (!CheckDuctHeadLossInputs(access, false)) return 0;
    coefficient = ConeCoefficient(access, type);
  } else {
    return 0;
  }
  access.SetD("Head Loss Coefficient", coefficient);
  return 0;
}

int ApplyDuctHeadLoss(Trel::Caeapi::IMaster* /*master*/, const char* /*instanceName*/,
                      Trel::Caeapi::IPropertyTable* dialog, int /*option*/) {
  const PropertyAccess access(dialog);
  const int type = ReadInt(access, "Type");
  if (type != 5 && type != 6) return 0;
  // Equal diameters are refused too, and so are two unset ones, which both read -777777.
  if (ReadDouble(access, "Larger Diameter") > ReadDouble(access, "Smaller Diameter")) return 0;
  ShowDialogError("Larger diameter must be greater than smaller.");
  return 1;
}

}  // namespace BrennVorn
