// The thickness of a thin-shell element by its collector's shell kind.
#include "brenn_api/managers/elements/ElementIteratorColl.h"
#include "check/props/ShellData.h"
#include "check/props/SolidPropertiesCalculator.h"

namespace BrennVorn {

// Kinds 0 and 2 are worked out afresh for each element, because maps and overrides vary from node
// to node. Kinds 1 and 3 are worked out on the collector's first element and kept in
// shellThickness_. Any other kind returns 0, undefined and without a note.
double SolidPropertiesCalculator::GetShellThickness(const ElementIteratorColl& element,
                                                    const int* cornerIds, int corners,
                                                    bool& defined, bool first) {
  const int kind = element.GetI("type");
  bool physicalMissing = false;
  bool thicknessMissing = false;
  bool noLayer = false;
  bool midsurfaceMissing = false;
  bool fieldMissing = false;
  bool layerThicknessUndefined = false;
  bool layerMaterialUndefined = false;
  std::string physicalName;
  double thickness = 0.0;
  defined = false;
  if (kind == 0 || kind == 2) {
    const ShellNodeThicknesses nodes =
        ReadShellNodeThicknesses(model_, element, kind, cornerIds, corners);
    defined = nodes.defined;
    if (defined) {
      for (double value : nodes.values) thickness += value;
      // The element gets the plain mean of its corners: 1, 1, 2 and 4 give 2.
      thickness /= corners;
    }
    physicalMissing = nodes.physicalMissing;
    thicknessMissing = nodes.thicknessMissing;
    midsurfaceMissing = nodes.midsurfaceMissing;
    fieldMissing = nodes.fieldMissing;
    physicalName = nodes.physicalName;
  } else if (kind == 1 || kind == 3) {
    // Later elements leave here with the kept value, so the first element of each collector must
    // pass first as true or the previous collector's thickness would be returned. The notes below
    // were already made on that first element.
    if (!first) {
      defined = shellThickness_.defined;
      return shellThickness_.value;
    }
    // This kind has no thickness to read: it counts as defined with thickness 0, so no note
    // appears.
    if (kind == 1) {
      defined = true;
    } else {
      const ShellLayers layers = ReadShellLayers(model_, element);
      physicalMissing = layers.physicalMissing;
      physicalName = layers.physicalName;
      // A missing property also comes back with no layers; the extra test keeps the two causes
      // apart.
      noLayer = !physicalMissing && layers.layers.empty();
      for (const ShellLayer& layer : layers.layers) {
        // A layer counts only when it has both a thickness and a material. Layers of 1 with a
        // material and 2 without one give a thickness of 1, defined, plus the note about undefined
        // material.
        if (layer.thicknessAvailable && layer.materialId != -1) {
          thickness += layer.thickness;
          defined = true;
        }
        if (!layer.thicknessAvailable) layerThicknessUndefined = true;
        if (layer.materialId == -1) layerMaterialUndefined = true;
      }
    }
    shellThickness_.value = thickness;
    shellThickness_.defined = defined;
  }
  // At most one cause is noted, the first that applies. A cause flag may be set although overrides
  // supplied the thickness; defined is then true and the flag is ignored.
  if (!defined) {
    if (physicalMissing) {
      AddMessage("No physical property defined for element collector = %s",
                 element.CollectorName());
    } else if (thicknessMissing) {
      AddMessage("No thickness defined for physical property = %s", physicalName);
    } else if (noLayer) {
      AddMessage("No layer defined for physical property = %s", physicalName);
    } else if (midsurfaceMissing) {
      AddMessage("No midsurface thickness defined for mesh = %s", element.CollectorName());
    } else if (fieldMissing) {
      AddMessage("No field thickness defined for mesh = %s", element.CollectorName());
    }
  }
  // The layer notes do not depend on defined, since a partly usable layer list still yields a
  // thickness.
  if (layerThicknessUndefined) {
    AddMessage("Some layer thickness undefined for physical property = %s", physicalName);
  }
  if (layerMaterialUndefined) {
    AddMessage("Some layer material undefined for physical property = %s", physicalName);
  }
  return thickness;
}

}  // namespace BrennVorn
