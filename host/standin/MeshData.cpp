#include "host/standin/MeshData.h"

#include <algorithm>

namespace standin {

const std::vector<ElementTypeInfo>& ElementTypes() {
  static const std::vector<ElementTypeInfo> types = {
      {"LUMP", "Concentrated Mass", "MAS_1", 1, "Concentrated Mass"},
      {"BEAM", "Beam", "BEM_2", 2, "Beam"},
      {"DUCT", "Duct", "DCT_2", 2, "Duct"},
      {"QUAD4 Thin Shell", "Quad4 Thin Shell", "TNS_4", 4, "Shell"},
      {"QUAD8 Thin Shell", "Quad8 Thin Shell", "TNS_8", 8, "Shell"},
      {"TRI3 Thin Shell", "Tri3 Thin Shell", "TNS_3", 3, "Shell"},
      {"TRI6 Thin Shell", "Tri6 Thin Shell", "TNS_6", 6, "Shell"},
      {"TET4", "Tetra4", "SOL_4", 4, "Solid"},
      {"TET10", "Tetra10", "SOL_10", 10, "Solid"},
      {"WEDGE6", "Wedge6", "SOL_6", 6, "Solid"},
      {"WEDGE15", "Wedge15", "SOL_15", 15, "Solid"},
      {"HEXA8", "Hex8", "SOL_8", 8, "Solid"},
      {"HEXA20", "Hex20", "SOL_20", 20, "Solid"},
      {"PYRA5", "Pyra5", "SOL_5", 5, "Solid"},
      {"PYRA13", "Pyra13", "SOL_13", 13, "Solid"},
      {"TRI3 AXISYM ZX", "Tri3 Axisymmetric ZX", "ASO_3", 3, "Axi Shell"},
      {"QUAD4 AXISYM ZX", "Quad4 Axisymmetric ZX", "ASO_4", 4, "Axi Shell"},
      {"TRI6 AXISYM ZX", "Tri6 Axisymmetric ZX", "ASO_6", 6, "Axi Shell"},
      {"QUAD8 AXISYM ZX", "Quad8 Axisymmetric ZX", "ASO_8", 8, "Axi Shell"},
      {"PYR5", "Pyr5", "PYR_5", 5, "Solid"},
      {"PYR13", "Pyr13", "PYR_13", 13, "Solid"},
  };
  return types;
}

const ElementTypeInfo* FindElementType(const std::string& keyword) {
  for (const ElementTypeInfo& type : ElementTypes()) {
    if (keyword == type.keyword) return &type;
  }
  return nullptr;
}

int ElementCollectorData::NodeCount(int index) const {
  const int* first = nodes.data() + static_cast<std::size_t>(index) * slots;
  return static_cast<int>(std::find(first, first + slots, 0) - first);
}

namespace {

// Reserves room for wanted items, growing the capacity by at least half when it
// grows: geometric, so that a run of batches copies each element a bounded
// number of times, with less room left over at the end than doubling leaves.
template <class Vector>
void ReserveGeometric(Vector& items, std::size_t wanted) {
  if (wanted > items.capacity())
    items.reserve(std::max(wanted, items.capacity() + items.capacity() / 2));
}

}  // namespace

void ElementCollectorData::Reserve(int count, int nodesEach) {
  if (count < 1) return;
  const std::size_t total = ids.size() + static_cast<std::size_t>(count);
  ReserveGeometric(ids, total);
  ReserveGeometric(nodes, total * static_cast<std::size_t>(std::max(slots, nodesEach)));
  if (!subset.empty()) ReserveGeometric(subset, total);
}

void ElementCollectorData::Append(int id, const int* nodeIds, int count) {
  const int given =
      nodeIds ? static_cast<int>(std::find(nodeIds, nodeIds + count, 0) - nodeIds) : 0;
  if (given > slots) {
    // Re-lay the earlier elements for the wider stride, from the back.
    const std::size_t n = ids.size();
    nodes.resize(n * given, 0);
    for (std::size_t i = n; i-- > 0;) {
      std::copy_backward(nodes.begin() + i * slots, nodes.begin() + i * slots + slots,
                         nodes.begin() + i * given + slots);
      std::fill(nodes.begin() + i * given + slots, nodes.begin() + (i + 1) * given, 0);
    }
    slots = given;
  }
  ids.push_back(id);
  nodes.insert(nodes.end(), nodeIds, nodeIds + given);
  nodes.insert(nodes.end(), static_cast<std::size_t>(slots - given), 0);
  if (!subset.empty()) subset.push_back(1);
}

void ElementCollectorData::AppendRun(int count, const int* elementIds, int each,
                                     const int* nodeIds) {
  int i = 0;
  const std::size_t width = static_cast<std::size_t>(each);
  if (count > 0 && each > 0 && nodeIds != nullptr) {
    const int* end = nodeIds + static_cast<std::size_t>(count) * width;
    // Elements that fill every slot of a row as wide as the collector's are
    // appended as they lie; the first one widens a narrower collector.
    if (std::find(nodeIds, end, 0) == end) {
      if (slots < each) Append(elementIds[i++], nodeIds, each);
      if (slots == each) {
        ids.insert(ids.end(), elementIds + i, elementIds + count);
        nodes.insert(nodes.end(), nodeIds + static_cast<std::size_t>(i) * width, end);
        if (!subset.empty()) subset.insert(subset.end(), static_cast<std::size_t>(count - i), 1);
        return;
      }
    }
  }
  for (; i < count; ++i) Append(elementIds[i], nodeIds + static_cast<std::size_t>(i) * width, each);
}

}  // namespace standin
