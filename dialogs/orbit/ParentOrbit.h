// Orbit segments and the Apply check of the "Orbit" dialog.
//
// A partial segment may start where another segment, its parent orbit, ends:
// the parent's end time follows from Kepler's equation and is copied, with the
// parent's end angle, into this segment's start. Apply refuses parallel aim and
// align directions, partial segments that end before they start, angular output
// positions outside the segment and parameter menus that do not define an
// orbit; it warns when a sun-synchronous orbit's inclination is off.
#pragma once

#include "Trel/Caeapi/Entities.h"
#include "Trel/Caeapi/Master.h"
#include "Trel/Caeapi/Properties.h"
#include "Trel/Caeapi/Ptr.h"

namespace BrennVorn {

// Apply of the "Orbit" dialog: 1 (refuse) when ValidateOrbit or the reporting
// CheckOrbitParameters fails, else 0.
int ApplyOrbit(Trel::Caeapi::IMaster* master, const char* instanceName,
               Trel::Caeapi::IPropertyTable* dialog, int option);
// True when every test passes; on false exactly one error has been shown.
bool ValidateOrbit(Trel::Caeapi::IMaster* master, Trel::Caeapi::IPropertyTable* dialog);
// True when the segment asks for no parent or its parent can be matched; on
// false one message has been shown. A property of the wrong kind raises the
// PropertyAccess validation exception.
bool CheckParentOrbit(Trel::Caeapi::IMaster* master, Trel::Caeapi::IPropertyTable* dialog);
// Copies the parent's end time, end angle and start reference into this
// segment's start.
void ApplyParentOrbit(Trel::Caeapi::IMaster* master, Trel::Caeapi::IPropertyTable* dialog);
// The end of a parent orbit's segment: end time (s), end angle (degrees) and the
// start reference it uses. False when the parent's segment is a full orbit; a
// parent that is not classical gives true with all three 0.
bool ComputeParentOrbitEnd(const Trel::Caeapi::CPtr<Trel::Caeapi::ISsmo>& parent, double& endTime,
                           double& endAngleDegrees, int& startReference);

}  // namespace BrennVorn
