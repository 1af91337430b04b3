/*
 * Turns an optical set's values into ones a file can hold, and logs those that had to change.
 * SpecularFraction returns its change flag with the value, while the log functions for the other
 * values rerun UnitValue or Transmissivity and compare, so a change to either rule reaches its
 * message too.
 */
#include "radiation/writer/SpecularFraction.h"

#include <cmath>

#include "brenn_api/access/attributes/AttributeRecord.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/services/MessageList.h"

namespace BrennVorn {

WrittenFraction SpecularFraction(double specular, double rest) {
  WrittenFraction written;
  // Guards the division below, and negated it catches a nan rest too. With no reflectance left the
  // value stays 0.
  if (!(rest > kNoReflectance)) {
    written.changed = !(std::fabs(specular) <= kNoReflectance);
    return written;
  }
  // With rest 0.6, a specular of 0.3 gives 0.5 unchanged, and one of 0.9 gives 1.5, written as 1
  // and changed. A nan fails both comparisons, becomes 0 and counts as changed.
  const double fraction = specular / rest;
  written.value = fraction > 1 ? 1.0 : fraction >= 0 ? fraction : 0.0;
  written.changed = !(std::fabs(written.value - fraction) <= kNoReflectance);
  return written;
}

double UnitValue(double value) {
  if (IsUnsetDouble(value)) return 0;
  return value > 1 ? 1.0 : value >= 0 ? value : 0.0;
}

// Unlike UnitValue, nothing is drawn to the nearer end: 1.2 gives 0 here and 1 there.
double Transmissivity(double value) { return value >= 0 && value <= 1 ? value : 0.0; }

void LogUnitValueChanged(const char* format, const std::string& optical, const char* what,
                         double given, const char* keyword) {
  // A nan equals nothing, itself included, so it is always logged.
  if (given == UnitValue(given)) return;
  if (IsUnsetDouble(given)) {
    Brenn::LogWarning(::FormatHostMessage(
        "Warning: optical property %s: its %s is not set, and the %s file holds no value that is "
        "not set; %s is written with 0\n",
        optical.c_str(), what, format, keyword));
  } else {
    Brenn::LogWarning(::FormatHostMessage(
        "Warning: optical property %s: its %s %g is outside 0 to 1, which the %s file holds; %s "
        "is written with %g\n",
        optical.c_str(), what, given, format, keyword, UnitValue(given)));
  }
}

void LogTransmissivityChanged(const char* format, const std::string& optical, const char* what,
                              double given, const char* written) {
  if (IsUnsetDouble(given) || given == Transmissivity(given)) return;
  Brenn::LogWarning(::FormatHostMessage(
      "Warning: optical property %s: its %s %g is outside 0 to 1, which the %s file holds; %s\n",
      optical.c_str(), what, given, format, written));
}

void LogSpecularFractionChanged(const char* format, const std::string& optical,
                                const char* band, const char* keyword, double specular,
                                double rest, double written) {
  Brenn::LogWarning(::FormatHostMessage(
      "Warning: optical property %s: its %s specular reflectivity %g is %s of the reflectance "
      "%g its absorptivity and transmissivity leave; the %s file holds a fraction from 0 to 1, "
      "and %s is written as %g\n",
      optical.c_str(), band, specular,
      rest > kNoReflectance ? "outside 0 to 1 as a fraction" : "no fraction", rest, format,
      keyword, written));
}

}  // namespace BrennVorn
