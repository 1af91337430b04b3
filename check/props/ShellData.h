// What a shell element's collector, physical property and element data say
// about its thickness and its layers; shared by the property calculation and
// the element queries.
#pragma once

#include <string>
#include <vector>

namespace BrennVorn {

class ElementIteratorColl;
class FeModel;

// The physical-property id of an element attribute; -1 when the collector has
// no such attribute or it names none.
int ElementPhysPropId(const ElementIteratorColl& element, const char* attribute);
// The material id of an element attribute (an inherited one resolved); -1 when
// the collector has no such attribute or it names none.
int ElementMaterialId(const ElementIteratorColl& element, const char* attribute);

// Corner thicknesses of a single-layer (kind 0) or uniform multi-layer (kind 2)
// shell: the physical property's thickness, or a thickness map, overridden per
// node by the element's associated data.
struct ShellNodeThicknesses {
  std::vector<double> values;  // one per corner, in node order
  bool defined = false;
  bool physicalMissing = false;
  bool thicknessMissing = false;
  bool midsurfaceMissing = false;
  bool fieldMissing = false;
  std::string physicalName;
};
ShellNodeThicknesses ReadShellNodeThicknesses(FeModel& model, const ElementIteratorColl& element,
                                              int kind, const int* cornerIds, int corners);

// The layers of an element's non-uniform multi-layer physical property.
struct ShellLayer {
  bool thicknessAvailable = false;
  double thickness = 0.0;
  int materialId = -1;
};
struct ShellLayers {
  bool physicalMissing = false;
  std::string physicalName;
  std::vector<ShellLayer> layers;
};
ShellLayers ReadShellLayers(FeModel& model, const ElementIteratorColl& element);

}  // namespace BrennVorn
