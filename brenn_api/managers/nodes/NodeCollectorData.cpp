/*
 * Stores one group's nodes as entries and, when it holds coordinates, a parallel list with three
 * numbers per node. Node i has its coordinates at 3i to 3i + 2, and the methods that add nodes
 * grow both lists together to keep this true. A group without coordinates goes to its NodeManager
 * for them, both when they are read and when the first node with coordinates arrives.
 */
#include "brenn_api/managers/nodes/NodeCollectorData.h"

#include <algorithm>

#include "brenn_api/managers/nodes/NodeManager.h"
#include "foundation/core/Exception.h"
#include "foundation/core/GrowingReserve.h"

namespace BrennVorn {

NodeCollectorData::NodeCollectorData(NodeManager* manager, int defaultFirst, int defaultSecond,
                                     const Attributes& attributes, bool holdsCoords)
    : attributes_(attributes),
      holdsCoords_(holdsCoords),
      manager_(manager),
      defaultFirst_(defaultFirst),
      defaultSecond_(defaultSecond) {}

void NodeCollectorData::SetNumNodes(int count) {
  // Recorded even when below 1; AddNode uses it later to size the coordinate list of a group that
  // starts to hold coordinates.
  expectedCount_ = count;
  if (count < 1) return;
  nodes_.reserve(static_cast<std::size_t>(count));
  if (holdsCoords_) coords_.reserve(3 * static_cast<std::size_t>(count));
}

// Has to run before the node is appended: an empty nodes_ is the sign that there is no range yet
// and that id becomes both ends.
void NodeCollectorData::Widen(int id) {
  if (nodes_.empty()) {
    lowestId_ = highestId_ = id;
    return;
  }
  if (id < lowestId_) lowestId_ = id;
  if (id > highestId_) highestId_ = id;
}

int NodeCollectorData::AddNode(int id, int first, int second) {
  if (holdsCoords_) throw kCoordsRequired;
  Widen(id);
  nodes_.push_back(NodeEntry{id, second, first});
  return NumNodes() - 1;
}

int NodeCollectorData::AddNode(int id, double x, double y, double z, int first, int second) {
  if (!holdsCoords_) {
    const std::size_t wanted =
        3 * static_cast<std::size_t>(expectedCount_ > 0 ? expectedCount_ : 0);
    // The nodes added so far have no coordinates here: fetch them first, in index
    // order, so that node i keeps positions 3i to 3i + 2. A failed fetch leaves
    // the group as it was.
    CoordList fetched;
    // With 100 nodes expected and 2 present this reserves max(300, 9) = 300 numbers; with no
    // expectation it reserves 9, enough for the new node too.
    fetched.reserve(std::max(wanted, 3 * (nodes_.size() + 1)));
    fetched.resize(3 * nodes_.size());
    // An empty group has nothing to fetch and can start to hold coordinates without a manager.
    if (!nodes_.empty()) Brenn::CheckInvariant(manager_ != nullptr);
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
      manager_->GetCoords(nodes_[i].id, &fetched[3 * i]);
    }
    coords_.swap(fetched);
  }
  Widen(id);
  nodes_.push_back(NodeEntry{id, second, first});
  coords_.push_back(x);
  coords_.push_back(y);
  coords_.push_back(z);
  holdsCoords_ = true;
  return NumNodes() - 1;
}

int NodeCollectorData::AddNodes(int firstId, const double* x, const double* y, const double* z,
                                int count, int first, int second) {
  const int start = NumNodes();
  if (count < 1) return start;
  // The first node turns a group without coordinates into one with them.
  AddNode(firstId, x[0], y[0], z[0], first, second);
  if (count == 1) return start;
  // The others go in as AddNode would put them, with each list grown once. Their
  // ids ascend, so the last one widens the id range as far as any.
  const std::size_t total = nodes_.size() + static_cast<std::size_t>(count - 1);
  Brenn::ReserveGrowing(nodes_, total);
  Brenn::ReserveGrowing(coords_, 3 * total);
  Widen(firstId + count - 1);
  for (int i = 1; i < count; ++i) nodes_.push_back(NodeEntry{firstId + i, second, first});
  for (int i = 1; i < count; ++i) {
    coords_.push_back(x[i]);
    coords_.push_back(y[i]);
    coords_.push_back(z[i]);
  }
  return start;
}

void NodeCollectorData::CheckIndex(int index) const {
  Brenn::CheckInvariant(index >= 0 && index < NumNodes());
}

int NodeCollectorData::NodeId(int index) const {
  CheckIndex(index);
  return nodes_[static_cast<std::size_t>(index)].id;
}

const double* NodeCollectorData::Coords(int index, int mode) {
  CheckIndex(index);
  if (holdsCoords_) return &coords_[3 * static_cast<std::size_t>(index)];
  Brenn::CheckInvariant(manager_ != nullptr);
  const NodeEntry& node = nodes_[static_cast<std::size_t>(index)];
  // Without a host the manager searches its own nodes by id, so no reference system has to be
  // passed.
  if (!manager_->HasHost()) {
    manager_->GetCoords(node.id, scratch_.data(), mode);
    return scratch_.data();
  }
  int displacement = 0;
  int reference = 0;
  // The entry already tells the reference system; passing it on spares FetchCoords a search for
  // the id.
  GetCS(index, displacement, reference);
  manager_->FetchCoords(node.id, scratch_.data(), mode, &reference);
  return scratch_.data();
}

bool NodeCollectorData::GetCS(int index, int& first, int& second) const {
  CheckIndex(index);
  return PairOf(nodes_[static_cast<std::size_t>(index)], first, second);
}

// Compares the resolved ids, not the stored ones: with defaults (0, 3), both (-1, -1) and (0, 3)
// give (0, 3) and true, while (2, -1) gives (2, 3) and false.
bool NodeCollectorData::PairOf(const NodeEntry& node, int& first, int& second) const {
  first = node.first == -1 ? defaultFirst_ : node.first;
  second = node.second == -1 ? defaultSecond_ : node.second;
  return first == defaultFirst_ && second == defaultSecond_;
}

void NodeCollectorData::SetCS(int index, int first, int second) {
  CheckIndex(index);
  NodeEntry& node = nodes_[static_cast<std::size_t>(index)];
  node.first = first;
  node.second = second;
}

bool NodeCollectorData::HasNode(int id) const {
  if (nodes_.empty() || id < lowestId_ || id > highestId_) return false;
  for (const NodeEntry& node : nodes_) {
    if (node.id == id) return true;
  }
  return false;
}

void NodeCollectorData::Clear() {
  // Swapping with empty lists releases the storage, which clear() would keep as capacity.
  // holdsCoords_ and the expected count stay as they were.
  NodeEntries().swap(nodes_);
  CoordList().swap(coords_);
  lowestId_ = highestId_ = -1;
}

}  // namespace BrennVorn
