/*
 * Holds the element ids of a collector and, depending on its mode, their node lists, and answers
 * thickness queries for them. Without stored lists, Nodes fetches a row from the manager on
 * demand; the first element added with a node list switches the collector to stored rows through
 * StoreNodeLists. Stored rows lie end to end in nodeIds_, each nodesPerElement_ slots wide and
 * padded with zeros, so row i starts at i times the width. Thickness queries go through
 * GetThicknessMap, which keeps the map last built.
 */
#include "brenn_api/managers/elemdata/ElementCollectorData.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "foundation/core/GrowingReserve.h"

namespace BrennVorn {

namespace {
// Casts both factors before multiplying, so that a large product does not overflow int.
std::size_t Slots(int count, int width) {
  return static_cast<std::size_t>(count) * static_cast<std::size_t>(width);
}
}  // namespace

SharedAttributes::SharedAttributes() {
  // The static pointer keeps a reference of its own, so the use count is at least 2 for every user
  // and Edit copies the shared empty set instead of changing it.
  static const std::shared_ptr<const Attributes> empty = std::make_shared<Attributes>();
  attributes_ = empty;
}

SharedAttributes::SharedAttributes(std::shared_ptr<const Attributes> attributes)
    : attributes_(std::move(attributes)) {
  if (!attributes_) *this = SharedAttributes();
}

Attributes& SharedAttributes::Edit() {
  // Copy on write: a set that others hold too is duplicated first, so the edit stays with this
  // holder.
  if (attributes_.use_count() != 1) attributes_ = std::make_shared<Attributes>(*attributes_);
  // Every set held here was made non-const (see attributes_).
  return const_cast<Attributes&>(*attributes_);
}

MeshContainerData::MeshContainerData(const std::string& name, const Attributes* attributes)
    : name_(name) {
  if (attributes != nullptr)
    attributes_ = SharedAttributes(std::make_shared<Attributes>(*attributes));
}

MeshContainerData::MeshContainerData(const std::string& name,
                                     std::shared_ptr<const Attributes> attributes)
    : name_(name), attributes_(std::move(attributes)) {}

int MeshContainerData::AddCollector(ElementCollectorData* collector) {
  collectors_.push_back(collector);
  return NumCollectors() - 1;
}

ElementCollectorData* MeshContainerData::Collector(int i) const {
  if (i < 0 || i >= NumCollectors()) return nullptr;
  return collectors_[static_cast<std::size_t>(i)];
}

ElementCollectorData::ElementCollectorData(const ElementCollectorOwner* manager, int index,
                                           MeshContainerData* container, bool nodeListsStored,
                                           bool markedForExport)
    : index_(index),
      markedForExport_(markedForExport),
      nodeListsStored_(nodeListsStored),
      manager_(manager),
      container_(container) {}

void ElementCollectorData::SetNumElements(int count) {
  // Kept beyond the reservation below: Widen and StoreNodeLists use it later to size the node
  // list.
  expectedCount_ = count;
  if (count < 1) return;
  elementIds_.reserve(static_cast<std::size_t>(count));
  if (nodeListsStored_) nodeIds_.reserve(Slots(count, nodesPerElement_));
}

void ElementCollectorData::ReserveMore(int count) {
  if (count < 1) return;
  const int total = NumElements() + count;
  Brenn::ReserveGrowing(elementIds_, static_cast<std::size_t>(total));
  if (nodeListsStored_) Brenn::ReserveGrowing(nodeIds_, Slots(total, nodesPerElement_));
}

void ElementCollectorData::SetNumNodesPerElement(int n) {
  if (n < 0) n = 0;
  if (nodeListsStored_) {
    // Stored rows never get narrower, since that would cut off nodes; without stored rows the
    // width may shrink.
    if (n < nodesPerElement_) return;
    if (n > nodesPerElement_) Widen(n);
  }
  nodesPerElement_ = n;
}

void ElementCollectorData::Widen(int n) {
  const int w = nodesPerElement_;
  const int count = NumElements();
  // Room for the expected count at the new width, so that later elements do not
  // grow the list geometrically past it.
  nodeIds_.reserve(Slots(std::max(count, expectedCount_), n));
  nodeIds_.resize(Slots(count, n), 0);
  // The last row moves first, because moving row 0 first and clearing its new slots would
  // overwrite row 1. From width 2 to 3, {1, 2, 3, 4} is resized to {1, 2, 3, 4, 0, 0}; row 1 moves
  // to give {1, 2, 3, 3, 4, 0}, then row 0 is padded to give {1, 2, 0, 3, 4, 0}.
  for (int i = count - 1; i >= 0; --i) {
    const auto from = nodeIds_.begin() + static_cast<std::ptrdiff_t>(Slots(i, w));
    const auto to = nodeIds_.begin() + static_cast<std::ptrdiff_t>(Slots(i, n));
    // Target slots lie at or after the source slots, so a backward copy is safe.
    std::copy_backward(from, from + w, to + w);
    std::fill(to + w, to + n, 0);
  }
  nodesPerElement_ = n;
}

void ElementCollectorData::FetchNodes(int elementId, int* nodes) {
  // Slots the manager leaves unwritten, and the whole row when there is no manager, read as 0,
  // which Nodes treats as padding at the end of a row.
  std::fill(nodes, nodes + nodesPerElement_, 0);
  if (manager_ != nullptr) manager_->GetNodesOfElement(elementId, nodes, nodesPerElement_);
}

void ElementCollectorData::StoreNodeLists() {
  if (!elementIds_.empty()) {
    if (expectedCount_ > 0) nodeIds_.reserve(Slots(expectedCount_, nodesPerElement_));
    // Each element already present gets its row, so that row and element indices agree once the
    // mode changes.
    nodeIds_.assign(Slots(NumElements(), nodesPerElement_), 0);
    for (int i = 0; i < NumElements(); ++i)
      FetchNodes(elementIds_[static_cast<std::size_t>(i)],
                 nodeIds_.data() + Slots(i, nodesPerElement_));
  } else if (expectedCount_ > 0) {
    nodeIds_.reserve(Slots(expectedCount_, nodesPerElement_));
  }
  nodeListsStored_ = true;
}

int ElementCollectorData::AddElement(int elementId, const int* begin, const int* end) {
  const std::ptrdiff_t given = begin != nullptr && end != nullptr && end > begin ? end - begin : 0;
  if (given > 0) {
    // The width is settled before the rows are stored, so that StoreNodeLists fetches the earlier
    // elements at the final width and the rows need no second move.
    if (given > nodesPerElement_) SetNumNodesPerElement(static_cast<int>(given));
    if (!nodeListsStored_) StoreNodeLists();
    nodeIds_.insert(nodeIds_.end(), begin, end);
    // Pads a short list: the third element of a collector of width 4, given three nodes, brings
    // the list to 11 slots, and this makes it 12. NumElements() + 1 counts the new element, whose
    // id is pushed last.
    nodeIds_.resize(Slots(NumElements() + 1, nodesPerElement_), 0);
  } else if (nodeListsStored_) {
    // A stored collector keeps one slot row per element; an element without node
    // list gets an empty row, so later rows stay where their index says.
    nodeIds_.resize(Slots(NumElements() + 1, nodesPerElement_), 0);
  }
  elementIds_.push_back(elementId);
  return NumElements() - 1;
}

// The returned pointer refers to internal storage: a stored row holds until the node list changes,
// a fetched one until the next call. The index must lie in 0 to NumElements() - 1.
const int* ElementCollectorData::Nodes(int elementIndex, int* nodeCount) {
  const int* nodes = nullptr;
  if (nodeListsStored_) {
    nodes = nodeIds_.data() + Slots(elementIndex, nodesPerElement_);
  } else {
    // FetchNodes clears what it fills.
    nodeScratch_.resize(static_cast<std::size_t>(nodesPerElement_));
    FetchNodes(elementIds_[static_cast<std::size_t>(elementIndex)], nodeScratch_.data());
    nodes = nodeScratch_.data();
  }
  if (nodeCount != nullptr) {
    // Only trailing zeros are taken off: {5, 6, 7, 0} counts 3, and so does {5, 0, 7, 0}.
    int count = nodesPerElement_;
    while (count > 0 && nodes[count - 1] == 0) --count;
    *nodeCount = count;
  }
  return nodes;
}

int ElementCollectorData::AddElements(int firstId, const int* nodeIds, int nodesPerElement,
                                      int count) {
  const int first = NumElements();
  int e = 0;
  // Rows as wide as the collector's, in a stored collector, go in as they lie;
  // the first element settles the width and the mode as AddElement does.
  if (count > 0 && nodesPerElement > 0 && nodeIds != nullptr &&
      (nodesPerElement != nodesPerElement_ || !nodeListsStored_)) {
    // Rows of 8 for a stored collector of width 4 widen it here, and the remaining rows then go in
    // as one block. Rows of 3 leave the width at 4, so the loop at the end pads them one by one.
    AddElement(firstId, nodeIds, nodeIds + nodesPerElement);
    e = 1;
  }
  const std::size_t width = static_cast<std::size_t>(nodesPerElement);
  if (e < count && nodesPerElement > 0 && nodeIds != nullptr && nodeListsStored_ &&
      nodesPerElement == nodesPerElement_) {
    ReserveMore(count - e);
    for (int i = e; i < count; ++i) elementIds_.push_back(firstId + i);
    nodeIds_.insert(nodeIds_.end(), nodeIds + static_cast<std::size_t>(e) * width,
                    nodeIds + static_cast<std::size_t>(count) * width);
    return first;
  }
  for (int i = e; i < count; ++i) {
    const int* begin = nodeIds != nullptr ? nodeIds + static_cast<std::size_t>(i) * width : nullptr;
    AddElement(firstId + i, begin, begin != nullptr ? begin + width : nullptr);
  }
  return first;
}

void ElementCollectorData::ReleaseElements() {
  // Swapping with an empty temporary gives the memory back, which clear would keep reserved.
  IdList().swap(elementIds_);
  IdList().swap(nodeIds_);
}

std::shared_ptr<ThicknessMap> ElementCollectorData::GetThicknessMap(int kind) {
  // One map is kept, for the kind last built; a query for another kind replaces it, and callers
  // that still hold the old one keep it alive.
  if (thicknessMap_ != nullptr && thicknessMap_->Kind() == kind) return thicknessMap_;
  if (manager_ == nullptr) return nullptr;
  const auto host = manager_->GetElementCollector(index_);
  if (host == nullptr) return nullptr;
  thicknessMap_ = std::make_shared<ThicknessMap>(host, kind);
  return thicknessMap_;
}

bool ElementCollectorData::IsThicknessUniform(int kind) {
  const auto map = GetThicknessMap(kind);
  // A collector without a map counts as uniform.
  return map == nullptr || map->IsUniform();
}

double ElementCollectorData::ElementThickness(int kind, int elementIndex) {
  const auto map = GetThicknessMap(kind);
  if (map == nullptr) return -1.0;
  return map->ElementMean(elementIds_[static_cast<std::size_t>(elementIndex)]);
}

void ElementCollectorData::NodeThicknesses(int kind, const std::vector<int>& nodeIds,
                                           std::vector<double>& values) {
  values.clear();
  // values is already cleared, so it stays empty for a kind that is not node based or when there
  // is no map; otherwise it gets one value per node id, in the same order.
  if (!ThicknessMap::IsNodeBased(kind)) return;
  const auto map = GetThicknessMap(kind);
  if (map == nullptr) return;
  values.reserve(nodeIds.size());
  for (int nodeId : nodeIds) values.push_back(map->NodeValue(nodeId));
}

int ElementCollectorData::GetElementValues(int kind, int elementIndex, std::vector<int>& nodeIds,
                                           std::vector<double>& values) {
  const auto map = GetThicknessMap(kind);
  if (map == nullptr) return 0;
  const int elementId = elementIds_[static_cast<std::size_t>(elementIndex)];
  if (kind == 0 || kind == 1) return map->ElementNodeValues(elementId, nodeIds, values);
  int count = 0;
  // The count leaves out the zero padding, so empty slots at the end of a row produce no entries.
  const int* nodes = Nodes(elementIndex, &count);
  if (kind == 2) {
    // One mean serves the whole element and is repeated for each node: three nodes and a mean of
    // 2.5 append 2.5 three times.
    const double mean = map->ElementMean(elementId);
    nodeIds.insert(nodeIds.end(), nodes, nodes + count);
    values.insert(values.end(), static_cast<std::size_t>(count), mean);
  } else if (ThicknessMap::IsNodeBased(kind)) {
    for (const int* node = nodes; node != nodes + count; ++node) {
      nodeIds.push_back(*node);
      values.push_back(map->NodeValue(*node));
    }
  }
  return count;
}

}  // namespace BrennVorn
