/*
 * Turns a shell element's raw attributes into thickness and layer records that carry flags instead
 * of messages, so the caller decides what to report. Attribute ids are first reduced to a positive
 * id or -1, and a positive id is looked up in the model's property manager. Corner thicknesses
 * build up in order: a common base value or a node map, then the element's own overrides on top.
 * Non-uniform layers are read separately, one record per listed layer id.
 */
#include "check/props/ShellData.h"

#include <cstddef>

#include "brenn_api/managers/elements/ElementIteratorColl.h"
#include "brenn_api/managers/physprops/PhysPropManager.h"
#include "brenn_api/managers/ssmo/SsmoIterator.h"
#include "brenn_api/managers/ssmo/SsmoManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/core/UnsetValue.h"

namespace BrennVorn {
namespace {

using Brenn::kUnsetDouble;

// The physical property's thickness for a shell kind: 0 single layer, 2 uniform
// multi-layer.
const char* PhysicalAttribute(int kind) {
  return kind == 0 ? "Shell Property" : "multi-layer shell uniform ppt";
}
const char* ThicknessProperty(int kind) {
  return kind == 0 ? "element thickness" : "total thickness";
}

}  // namespace

// Ids below 1 collapse to -1, so an absent attribute and one that names nothing look alike to
// callers.
int ElementPhysPropId(const ElementIteratorColl& element, const char* attribute) {
  if (!element.PropExists(attribute)) return -1;
  const int id = element.GetPhysPropId(attribute);
  return id < 1 ? -1 : id;
}

int ElementMaterialId(const ElementIteratorColl& element, const char* attribute) {
  if (!element.PropExists(attribute)) return -1;
  const int id = element.GetMaterialId(attribute);
  return id < 1 ? -1 : id;
}

ShellNodeThicknesses ReadShellNodeThicknesses(FeModel& model, const ElementIteratorColl& element,
                                              int kind, const int* cornerIds, int corners) {
  ShellNodeThicknesses result;
  double thickness = 0.0;
  std::vector<int> mapNodes;
  std::vector<double> mapValues;
  bool mapRead = false;
  const int definition = element.GetI("thickness definition");
  if (definition == 0) {
    const int id = ElementPhysPropId(element, PhysicalAttribute(kind));
    // The iterator has to be built even without a usable id, so 0 is looked up then; the id test
    // that follows settles that case before the iterator is asked.
    PhysPropIterator physical = model.GetPhysPropManager()->Find(id < 1 ? 0 : id);
    if (id < 1 || physical.Done()) {
      result.physicalMissing = true;
    } else {
      result.physicalName = physical.Name();
      if (physical.GetB(ThicknessProperty(kind))) {
        thickness = physical.GetD(ThicknessProperty(kind), kUnsetDouble);
        result.defined = true;
      } else {
        result.thicknessMissing = true;
      }
    }
  } else if (definition == 1 || definition == 2) {
    // Definition 1 reads element map 0 and definition 2 reads element map 4. A definition other
    // than 0, 1 or 2 leaves the base at 0 and sets no missing flag.
    const int mapKind = definition == 1 ? 0 : 4;
    if (element.HasElementMap(mapKind)) {
      element.GetElementValues(mapKind, mapNodes, mapValues);
      mapRead = true;
    } else if (definition == 1) {
      result.midsurfaceMissing = true;
    } else {
      result.fieldMissing = true;
    }
  }
  // Sized here in every case, so values has one entry per corner even when no thickness was found.
  result.values.assign(static_cast<std::size_t>(corners), thickness);
  if (mapRead) {
    for (int i = 0; i < corners; ++i) {
      for (std::size_t k = 0; k < mapNodes.size() && k < mapValues.size(); ++k) {
        // The scan runs on after a match, so the last entry of a repeated node wins, and a corner
        // the map lacks keeps 0. Corners 7 and 9 with the single entry 9 = 2.5 give 0 and 2.5.
        if (mapNodes[k] == cornerIds[i]) result.values[static_cast<std::size_t>(i)] = mapValues[k];
      }
    }
    result.defined = true;
  }
  if (element.GetB("element associated data override") && element.HasEAD()) {
    Attributes ead;
    if (element.GetEAD(ead) && ead.Has("thicknesses EAD")) {
      const std::vector<double> overrides = ead.GetV("thicknesses EAD");
      bool negative = false;
      // A shorter list overrides only the corners it reaches.
      for (std::size_t i = 0; i < overrides.size() && i < result.values.size(); ++i) {
        // A negative entry keeps the corner's earlier value: base 2 on three corners with
        // overrides 3, -1 gives 3, 2, 2.
        if (overrides[i] >= 0) {
          result.values[i] = overrides[i];
        } else {
          negative = true;
        }
      }
      // A negative entry only withholds this flag; it does not undo a definition already made by
      // the property or the map.
      if (!negative) result.defined = true;
    }
  }
  return result;
}

ShellLayers ReadShellLayers(FeModel& model, const ElementIteratorColl& element) {
  ShellLayers result;
  const int id = ElementPhysPropId(element, "multi-layer shell non-uniform ppt");
  PhysPropIterator physical = model.GetPhysPropManager()->Find(id < 1 ? 0 : id);
  if (id < 1 || physical.Done()) {
    result.physicalMissing = true;
    return result;
  }
  result.physicalName = physical.Name();
  SsmoManager& ssmos = *model.GetSsmoManager();
  // Each listed id yields a record, found or not, so layers stays empty only when the property is
  // missing or lists none.
  for (int layerId : physical.GetIA("layers")) {
    ShellLayer layer;
    SsmoIterator object = ssmos.Find(layerId);
    // A layer whose object the model lacks counts as a layer without thickness.
    if (object.Index() < ssmos.Size()) {
      layer.thicknessAvailable = object.GetB("Thickness");
      layer.thickness = layer.thicknessAvailable ? object.GetD("Thickness", kUnsetDouble) : 0.0;
      layer.materialId = object.GetMaterialId("Material", -1);
    }
    result.layers.push_back(layer);
  }
  return result;
}

}  // namespace BrennVorn
