#pragma once

#include <cmath>

namespace Brenn {

// The constant pi, computed at load as 4 * atan(1).
inline const double Pi = 4.0 * std::atan(1.0);

}  // namespace Brenn
