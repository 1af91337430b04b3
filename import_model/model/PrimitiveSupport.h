// Shared by the importers of radiation-primitive models: one thin-shell physical
// property per shell thickness, and the coordinate system of a primitive's
// placement.
#pragma once

#include <map>

#include "foundation/geometry/Transform3x4.h"
#include "import_model/model/HostModel.h"

namespace BrennVorn {

// Points the primitive's thin-shell property at the physical property of that
// thickness, made as "ThinShell_<id>" on first use; byThickness remembers the
// ones made by this import.
void AssignThinShell(HostModel& model, std::map<double, int>& byThickness, double thickness,
                     PrimitiveRecord& record);

// Adds a coordinate system with the transform's axes (its rotation columns) and
// origin; returns its id.
int AddPlacementCoordSystem(HostModel& model, const Brenn::Transform3x4& transform);

}  // namespace BrennVorn
