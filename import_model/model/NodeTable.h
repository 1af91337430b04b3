// The import model's nodes: one flat array of records kept in id order, without a
// heap object per node. It behaves like an ordered set keyed by id: iteration runs
// in id order and an id already present is not added again (the first one stays).
//
// Nodes appended in increasing id order cost O(1) each. A node that arrives out of
// order is appended as well and the table is sorted (stably, keeping the first
// node of each id) on the next read, so a file in any order costs O(n log n); the
// ids of the later nodes dropped then are kept (DroppedDuplicates) to be named.
//
// The array is a LargeVector: a table of many nodes is mapped apart from the heap.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "foundation/core/LargeBlockAllocator.h"
#include "import_model/model/ModelRecords.h"

namespace BrennVorn {

class NodeTable {
 public:
  using value_type = NodeRecord;
  using size_type = std::size_t;
  using const_iterator = Brenn::LargeVector<NodeRecord>::const_iterator;
  using iterator = const_iterator;
  using const_reverse_iterator = Brenn::LargeVector<NodeRecord>::const_reverse_iterator;
  using reverse_iterator = const_reverse_iterator;

  // Adds the node unless its id is present. `second` is false when the id is found
  // among the nodes already in order; a duplicate of a node that is itself still
  // waiting to be sorted in is only dropped when the table is next read.
  std::pair<iterator, bool> insert(const NodeRecord& node) { return Add(NodeRecord(node)); }
  std::pair<iterator, bool> insert(NodeRecord&& node) { return Add(std::move(node)); }
  template <typename... Args>
  std::pair<iterator, bool> emplace(Args&&... args) {
    return Add(NodeRecord(std::forward<Args>(args)...));
  }
  template <typename... Args>
  iterator emplace_hint(const_iterator, Args&&... args) {
    return Add(NodeRecord(std::forward<Args>(args)...)).first;
  }

  void reserve(size_type count) { nodes_.reserve(count); }

  bool empty() const { return nodes_.empty(); }
  size_type size() const { return Sorted().size(); }
  // Frees the storage as well, as clearing a set does.
  void clear() {
    Brenn::LargeVector<NodeRecord>().swap(nodes_);
    sortedCount_ = 0;
    std::vector<int>().swap(dropped_);
  }

  const_iterator begin() const { return Sorted().begin(); }
  const_iterator end() const { return Sorted().end(); }
  const_reverse_iterator rbegin() const { return Sorted().rbegin(); }
  const_reverse_iterator rend() const { return Sorted().rend(); }

  const_iterator find(int id) const {
    const Brenn::LargeVector<NodeRecord>& nodes = Sorted();
    const auto it = LowerBound(nodes.begin(), nodes.end(), id);
    return it != nodes.end() && it->GetId() == id ? it : nodes.end();
  }
  const_iterator find(const NodeRecord& node) const { return find(node.GetId()); }
  size_type count(int id) const { return find(id) == end() ? 0 : 1; }

  // Moves every node, in place, to where place(x, y, z) puts its coordinates:
  // ids stay, and with them the order.
  template <class Place>
  void MoveAll(Place place) {
    Sorted();
    for (NodeRecord& node : nodes_) {
      double x = node.GetX(), y = node.GetY(), z = node.GetZ();
      place(x, y, z);
      node = NodeRecord(node.GetId(), x, y, z);
    }
  }

  // The ids of the nodes dropped because a node of the id came before them out
  // of order (a duplicate that arrives in order is refused by insert), in the
  // order they were found; each id once per dropped node.
  const std::vector<int>& DroppedDuplicates() const {
    Sorted();
    return dropped_;
  }
  void ClearDroppedDuplicates() { std::vector<int>().swap(dropped_); }

  // Removes the node of the id; returns how many were removed (0 or 1).
  size_type erase(int id) {
    Sorted();
    const auto it = LowerBound(nodes_.cbegin(), nodes_.cend(), id);
    if (it == nodes_.cend() || it->GetId() != id) return 0;
    nodes_.erase(it);
    sortedCount_ = nodes_.size();
    return 1;
  }

 private:
  static const_iterator LowerBound(const_iterator first, const_iterator last, int id) {
    return std::lower_bound(first, last, id,
                            [](const NodeRecord& node, int key) { return node.GetId() < key; });
  }

  std::pair<iterator, bool> Add(NodeRecord&& node) {
    const int id = node.GetId();
    const bool inOrder = sortedCount_ == nodes_.size();
    if (inOrder && (nodes_.empty() || nodes_.back().GetId() < id)) {
      nodes_.push_back(std::move(node));
      sortedCount_ = nodes_.size();
      return {nodes_.cend() - 1, true};
    }
    // Out of order: a node of the id among those in order wins.
    const const_iterator sortedEnd = nodes_.cbegin() + static_cast<std::ptrdiff_t>(sortedCount_);
    const auto it = LowerBound(nodes_.cbegin(), sortedEnd, id);
    if (it != sortedEnd && it->GetId() == id) return {it, false};
    nodes_.push_back(std::move(node));
    return {nodes_.cend() - 1, true};
  }

  // The nodes in id order, each id once: sorts the nodes added out of order in.
  const Brenn::LargeVector<NodeRecord>& Sorted() const {
    if (sortedCount_ != nodes_.size()) {
      std::stable_sort(nodes_.begin(), nodes_.end());
      // The first node of an id stays; the ids of the later ones are kept for
      // the importer to name.
      auto kept = nodes_.begin();
      for (auto it = nodes_.begin(); it != nodes_.end(); ++it) {
        if (kept != nodes_.begin() && (kept - 1)->GetId() == it->GetId()) {
          dropped_.push_back(it->GetId());
          continue;
        }
        if (kept != it) *kept = std::move(*it);
        ++kept;
      }
      nodes_.erase(kept, nodes_.end());
      sortedCount_ = nodes_.size();
    }
    return nodes_;
  }

  // Sorted lazily by the const readers.
  mutable Brenn::LargeVector<NodeRecord> nodes_;
  mutable size_type sortedCount_ = 0;
  // Ids of nodes that came out of order after a node of the same id.
  mutable std::vector<int> dropped_;
};

}  // namespace BrennVorn
