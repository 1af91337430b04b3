// Findings that the modeling-object and the load-and-constraint categories share.
// Their arguments: the type name, then the object's name.
#pragma once

#include "check/setup/Findings.h"

namespace BrennVorn {
namespace check {

extern const Finding kUnsupportedOrbitalTracker;
extern const Finding kUnsupportedHumidity;

}  // namespace check
}  // namespace BrennVorn
