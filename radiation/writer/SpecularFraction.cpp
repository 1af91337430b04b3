#include "radiation/writer/SpecularFraction.h"

#include <cmath>

#include "foundation/core/StringFunctions.h"
#include "foundation/services/MessageList.h"

namespace BrennVorn {

WrittenFraction SpecularFraction(double specular, double rest) {
  WrittenFraction written;
  if (!(rest > kNoReflectance)) {
    written.changed = !(std::fabs(specular) <= kNoReflectance);
    return written;
  }
  const double fraction = specular / rest;
  written.value = fraction > 1 ? 1.0 : fraction >= 0 ? fraction : 0.0;
  written.changed = !(std::fabs(written.value - fraction) <= kNoReflectance);
  return written;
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
