// The thicknesses of shell elements from one host thickness map, read once and
// answered per element and per node.
//
// Kinds 0, 1 and 2 are element-based: the host entries are (element id, node id,
// value) and are kept under the element id. Kinds 3 and 4 are node-based: the
// entries are kept under the node id. The host map is read at the first question
// that needs its entries (HostSize alone asks the host without reading them), and
// the entries stay in memory until the map is destroyed.
//
// Absent values read as -1 (node values, the mean of a node-based map) or 0 (the
// mean of an element without entries); nothing here throws.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "Trel/Caeapi/Mesh.h"
#include "Trel/Caeapi/Ptr.h"

namespace BrennVorn {

class ThicknessMap {
 public:
  ThicknessMap() = default;
  explicit ThicknessMap(int kind) : kind_(kind) {}
  // The host map of the collector for the kind; none when the collector is null or
  // has no map of that kind.
  ThicknessMap(const Trel::Caeapi::CPtr<Trel::Caeapi::IElementCollector>& hostCollector, int kind);
  // A host map already fetched.
  ThicknessMap(const Trel::Caeapi::CPtr<Trel::Caeapi::IThicknessMap>& hostMap, int kind)
      : kind_(kind), hostMap_(hostMap) {}

  // The host's kind for a kind: 0 to 4 as they are, any other value 5.
  static int HostKind(int kind) { return kind >= 0 && kind <= 4 ? kind : 5; }
  static bool IsNodeBased(int kind) { return kind == 3 || kind == 4; }
  static bool IsElementBased(int kind) { return kind >= 0 && kind <= 2; }

  int Kind() const { return kind_; }
  bool HasHostMap() const { return hostMap_ != nullptr; }
  // The host map's entry count, asked of the host; 0 without host map.
  int HostSize() const;
  // False once two entries differ by 2^-23 or more.
  bool IsUniform();
  // The value of a node in a node-based map; -1 when it has none or the map is
  // element-based.
  double NodeValue(int nodeId);
  // The element's (node id, value) entries in host order, in place of what the
  // outputs held; element-based kinds only (else 0 with empty outputs).
  int ElementNodeValues(int elementId, std::vector<int>& nodeIds, std::vector<double>& values);
  // The mean of the element's values, 0 when it has none; -1 for node-based maps.
  double ElementMean(int elementId);
  // Every host entry as (node id, value), read from the host directly in host order.
  std::vector<std::pair<int, double>> AllValues() const;

 private:
  void Load();

  bool loaded_ = false;
  bool uniform_ = true;
  int kind_ = 0;
  Trel::Caeapi::CPtr<Trel::Caeapi::IThicknessMap> hostMap_;
  // Element-based: element id -> (node id, value); node-based: node id -> (-1, value).
  std::multimap<int, std::pair<int, double>> values_;
};

}  // namespace BrennVorn
