// One group of nodes of the node manager: the nodes of one host node collector
// that share a default pair of coordinate systems, or the imported nodes that
// share one attribute set.
//
// A group keeps its nodes' ids and, per node, two coordinate-system ids (ids of the
// coordinate-system manager): the first is the node's displacement system, the
// second its reference system, in which its coordinates are given. A stored -1
// stands for the group's default. The group either holds the coordinates itself
// (three per node) or asks the node manager for them when they are wanted. It also
// keeps the range of its node ids, so that a search for an id outside it ends at
// once.
//
// A group that does not hold coordinates turns into one that does at its first
// node added with coordinates: the coordinates of the nodes it already has are then
// fetched from the node manager first.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "brenn_api/access/attributes/Attributes.h"
#include "foundation/core/LargeBlockAllocator.h"

namespace BrennVorn {

class NodeManager;

class NodeCollectorData {
 public:
  // One node: its id and its own coordinate systems (-1 = the group's default).
  struct NodeEntry {
    int id = 0;
    int second = -1;
    int first = -1;
  };
  // The per-node lists grow with the model: large ones are mapped apart from the
  // heap (see LargeBlockAllocator.h).
  using NodeEntries = Brenn::LargeVector<NodeEntry>;
  using CoordList = Brenn::LargeVector<double>;

  // The text thrown (as a C text) when a node without coordinates is added to a
  // group that holds coordinates.
  static constexpr const char* kCoordsRequired =
      "Exception: invalid call to AddNode, coords required";

  // manager may be null for a group that always holds its coordinates.
  NodeCollectorData(NodeManager* manager, int defaultFirst, int defaultSecond,
                    const Attributes& attributes, bool holdsCoords);

  const std::string& Name() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }

  const Attributes& Attribs() const { return attributes_; }
  const Attributes& GetAttributes() const { return attributes_; }
  void SetAttribs(const Attributes& attributes) { attributes_ = attributes; }

  // The default pair: displacement (first) and reference (second) system.
  void DefaultCS(int& first, int& second) const {
    first = defaultFirst_;
    second = defaultSecond_;
  }
  void DefaultCsys(int& displacement, int& reference) const { DefaultCS(displacement, reference); }

  // Records the expected node count; a count of at least 1 reserves room for that
  // many nodes and, when coordinates are held, for their coordinates.
  void SetNumNodes(int count);
  // The same reservation without recording a count below 1.
  void Reserve(int count) {
    if (count >= 1) SetNumNodes(count);
  }

  // Appends a node without coordinates; returns its index. Throws kCoordsRequired
  // (a C text) when the group holds coordinates.
  int AddNode(int id, int first, int second);
  // Appends a node with its coordinates; returns its index.
  int AddNode(int id, double x, double y, double z, int first, int second);
  // AddNode with coordinates for count nodes numbered from firstId (the numbers
  // fit an int), coordinate i of each axis at x[i], y[i], z[i]. Returns the first
  // one's index.
  int AddNodes(int firstId, const double* x, const double* y, const double* z, int count, int first,
               int second);
  int AddNodeWithCoords(int id, double x, double y, double z, int first, int second) {
    return AddNode(id, x, y, z, first, second);
  }

  int NumNodes() const { return static_cast<int>(nodes_.size()); }
  const NodeEntries& Nodes() const { return nodes_; }
  // The id of the node at index (checked).
  int NodeId(int index) const;
  bool HoldsCoords() const { return holdsCoords_; }
  // The held coordinates, three per node in node order (empty when not held).
  const CoordList& HeldCoords() const { return coords_; }

  // The three coordinates of the node at index: the held ones (mode ignored), or
  // the node manager's answer for the node's id in that mode, written into a
  // scratch that stays valid until the next such call on this group.
  const double* Coords(int index, int mode);

  // The node's pair with -1 replaced by the defaults; true when both equal the
  // defaults. The index is checked.
  bool GetCS(int index, int& first, int& second) const;
  // The same for one of the group's entries.
  bool PairOf(const NodeEntry& node, int& first, int& second) const;
  bool NodeCsys(int index, int& displacement, int& reference) const {
    return GetCS(index, displacement, reference);
  }
  // Stores both ids as given (-1 stays -1). The index is checked.
  void SetCS(int index, int first, int second);

  // False at once for an id outside the group's id range, else a search.
  bool HasNode(int id) const;
  bool Contains(int id) const { return HasNode(id); }

  // Removes every node and coordinate and gives their storage back; the id range
  // becomes empty.
  void Clear();

 private:
  void Widen(int id);
  void CheckIndex(int index) const;

  std::string name_;
  Attributes attributes_;
  NodeEntries nodes_;
  CoordList coords_;
  int expectedCount_ = 0;
  bool holdsCoords_ = false;
  std::array<double, 3> scratch_{0, 0, 0};
  NodeManager* manager_ = nullptr;
  int defaultFirst_ = 0;
  int defaultSecond_ = 0;
  int lowestId_ = -1;
  int highestId_ = -1;
};

}  // namespace BrennVorn
