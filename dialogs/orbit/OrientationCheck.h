// The orientation test shared by the solar heating and orbit dialogs: the aim
// and align directions of a spacecraft or site must not be parallel.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "brenn_api/access/getters/PropertyAccess.h"

namespace BrennVorn {

// Tests the vectors "<prefix> Aim Vector" and "<prefix> Align Vector" (|dot
// product| above the cosine of 0.1 degree, the vectors not normalised), then the
// options "<prefix> Aim at" and "<prefix> Align with" (equal, or one of the
// given parallel pairs). Shows the first failure's message and returns false.
bool CheckAimAndAlign(const PropertyAccess& dialog, const std::string& prefix,
                      const std::vector<std::pair<int, int>>& parallelOptions);

}  // namespace BrennVorn
