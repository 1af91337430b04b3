/*
 * Keeps a DOF set's entries as pairs of node id and DOF mask, taken from a host set in one bulk
 * read or appended one at a time by AddNode. The sorted_ flag links AddNode and Sort: an append
 * clears it, so a repeated Sort with no append in between returns at once.
 */
#include "brenn_api/managers/dofsets/DofSet.h"

#include <algorithm>

#include "brenn_api/managers/regions/UidCounter.h"
#include "foundation/core/Exception.h"

namespace BrennVorn {

namespace {

// Only the six low bits of a mask stand for DOFs.
constexpr int kDofBits = (1 << DofSet::kNumDofs) - 1;

}  // namespace

DofSet::DofSet(int id, const std::string& name)
    : valid_(true), uid_(NewUid()), id_(id), name_(name) {}

DofSet::DofSet(const VornHandle& vornDofSet) : vornDofSet_(vornDofSet) {
  if (!vornDofSet_) return;
  const auto& host = *vornDofSet_;
  uid_ = Uid(0, host.Label());
  name_ = host.Name() != nullptr ? host.Name() : "";
  id_ = host.Id();
  const int count = host.NumNodes();
  // The uid, name and id are already taken here, so a set that fails this check or the one on
  // GetNodes still identifies its host set but has no entries and stays invalid.
  if (count < 0) return;
  std::vector<int> ids(static_cast<std::size_t>(count));
  std::vector<int> masks(static_cast<std::size_t>(count));
  if (host.GetNodes(count, ids.data(), masks.data()) != count) return;
  entries_.reserve(ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) entries_.emplace_back(ids[i], masks[i]);
  Sort();
  valid_ = true;
}

DofSet::DofSet(const DofSet& other)
    : valid_(other.valid_),
      uid_(other.uid_),
      id_(other.id_),
      name_(other.name_),
      entries_(other.entries_),
      vornDofSet_(other.vornDofSet_) {}

const std::pair<int, int>& DofSet::Entry(int index) const {
  Brenn::CheckInvariant(index >= 0 && index < NumNodes());
  return entries_[static_cast<std::size_t>(index)];
}

std::vector<int> DofSet::NodeDofs(int index) const {
  const int mask = NodeDofMask(index);
  std::vector<int> dofs(kNumDofs);
  // The reverse of AddNode: mask 5 gives {1, 0, 1, 0, 0, 0}.
  for (int i = 0; i < kNumDofs; ++i) dofs[static_cast<std::size_t>(i)] = (mask >> i) & 1;
  return dofs;
}

void DofSet::AddNode(int nodeId, const std::vector<int>& nodeDofs) {
  Brenn::CheckInvariant(nodeDofs.size() <= kNumDofs);
  int mask = 0;
  for (std::size_t i = 0; i < nodeDofs.size(); ++i) {
    // Flag i sets bit i, so the flags {1, 0, 1} give mask 5; DOFs without a flag stay unselected.
    if (nodeDofs[i] != 0) mask |= 1 << i;
  }
  entries_.emplace_back(nodeId, mask & kDofBits);
  // A node added after sorting may break the order: the next Sort orders again.
  sorted_ = false;
}

void DofSet::Sort() {
  if (sorted_) return;
  // Entries of one node are not merged: (5, 1), (3, 2), (5, 4) become (3, 2), (5, 1), (5, 4).
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  sorted_ = true;
}

void DofSet::Split(std::vector<int>& nodeIds, std::vector<int>& masks) const {
  nodeIds.clear();
  masks.clear();
  for (const auto& entry : entries_) {
    nodeIds.push_back(entry.first);
    masks.push_back(entry.second);
  }
}

}  // namespace BrennVorn
