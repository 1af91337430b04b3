// Shared by the importers of radiation-primitive models: one thin-shell physical
// property per shell thickness, the coordinate system of a primitive's
// placement, and the references of a primitive's surface.
#pragma once

#include <map>
#include <string>
#include <vector>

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

// Refers the primitive ("CSYS") to the coordinate system of a placement other
// than the identity, shells and solids alike.
void PlacePrimitive(HostModel& model, const Brenn::Transform3x4& transform,
                    PrimitiveRecord& record);

// Refers the primitive to its material.
void ReferMaterial(PrimitiveRecord& record, int materialId);

// The radiation type of the primitive's sides (0 both, 1 top, 2 bottom, 3
// none) and its top and bottom advanced optical properties.
void ReferOpticals(PrimitiveRecord& record, int radiationType, int topId, int bottomId);

// The most divisions a primitive's mesh may ask for in one direction.
constexpr int kMaxPrimitiveMeshCount = 10000;

// True when each of the n mesh counts lies within 1 to kMaxPrimitiveMeshCount;
// otherwise reports the first that does not as a reader error naming the
// primitive, and gives false.
bool MeshCountsValid(const std::string& primitive, const int* counts, int n);

// The area rule of every importer: true for a record whose shape encloses an
// area (EnclosesArea); otherwise a reader error names the primitive and its
// shape, and the importer leaves the primitive out.
bool ShapeHasArea(const PrimitiveRecord& record);

// True when the placement is of numbers only; otherwise (a translation or an
// angle beyond the range of numbers) a reader error names the primitive, and
// the importer leaves it out rather than place it nowhere.
bool PlacementFinite(const std::string& primitive, const Brenn::Transform3x4& transform);

// One optical value as its file names it, for the words that name values a
// surface cannot have.
struct OpticalValue {
  std::string name;
  double value;
};

// Names in a reader warning each of the values that lies outside 0 to 1 or,
// when they all lie within and are more than one, their sum above 1: the values given are what
// one side of a surface absorbs, reflects and lets through of one band, which
// together cannot exceed what falls on it. `what` says whose values they are;
// they are imported as they are. Returns the number of warnings.
int NameOpticalLimits(const std::string& what, const std::vector<OpticalValue>& values);

// The names of the primitives an import left out, for the line that counts
// them: "A, B, C", the first 20 and then "and N more".
std::string NotImportedNames(const std::vector<std::string>& names);

}  // namespace BrennVorn
