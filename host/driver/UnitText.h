// The unit in which the host shows a value of given dimensions: millimetre,
// kilogram, second and degree Celsius in a metric host, inch, lbf-s^2/in,
// second and degree Fahrenheit in an English one. A thermal value (one with a
// temperature in its denominator, or a heat rate, flux or energy) is held in
// the host's energy unit: the microjoule (kg-mm^2/s^2) in a metric host, the
// Btu (9331.79 lbf-in, the English factor of the solver's files) in an
// English one.
#pragma once

#include <string>

#include "Trel/Caeapi/Records.h"

namespace vornhost {

// The unit text ("mm^2", "Btu/F", "uW/(mm-C)"); empty for a unitless value.
std::string UnitText(const Trel::Caeapi::UnitDimensions& dims, bool english);

}  // namespace vornhost
