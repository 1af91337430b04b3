// One DOF set: a named list of nodes, each with the degrees of freedom (1 to 6)
// the set selects as a mask (bit i selects DOF i + 1).
//
// A set read from the host keeps the host set and holds its entries in ascending
// node order; it is valid only when the host delivered every entry. A set built
// with a name is valid and has a new program-local uid. Only valid sets are sent.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Trel/Caeapi/Groups.h"
#include "Trel/Caeapi/Ptr.h"
#include "foundation/core/Uid.h"

namespace BrennVorn {

class DofSet {
 public:
  using VornHandle = Trel::Caeapi::CPtr<Trel::Caeapi::IDOFSet>;
  static constexpr int kNumDofs = 6;

  // Not valid, cleared uid, id 0, no entries.
  DofSet() = default;
  // Valid, a new uid, no entries.
  DofSet(int id, const std::string& name);
  // Read from the host set (see above); a null handle gives the empty set.
  explicit DofSet(const VornHandle& vornDofSet);
  // A copy is not marked sorted.
  DofSet(const DofSet& other);
  DofSet& operator=(const DofSet& other) = default;

  bool IsValid() const { return valid_; }
  const Uid& GetUid() const { return uid_; }
  int Id() const { return id_; }
  void SetId(int id) { id_ = id; }
  const std::string& Name() const { return name_; }
  const VornHandle& VornDofSet() const { return vornDofSet_; }

  int NumNodes() const { return static_cast<int>(entries_.size()); }
  // Entry queries; the index must satisfy index>=0 && index<NumNodes()
  // (Brenn::Invariant otherwise).
  int NodeId(int index) const { return Entry(index).first; }
  int NodeDofMask(int index) const { return Entry(index).second; }
  // Six flags: 1 where the mask selects the DOF.
  std::vector<int> NodeDofs(int index) const;
  // Appends the node with a mask of the non-zero flags; at most six flags
  // (Brenn::Invariant otherwise).
  void AddNode(int nodeId, const std::vector<int>& nodeDofs);
  // Orders the entries by node id once (entries of one node keep their order).
  void Sort();

  // The node ids and masks in entry order.
  void Split(std::vector<int>& nodeIds, std::vector<int>& masks) const;

 private:
  const std::pair<int, int>& Entry(int index) const;

  bool valid_ = false;
  bool sorted_ = false;
  Uid uid_;
  int id_ = 0;
  std::string name_;
  std::vector<std::pair<int, int>> entries_;
  VornHandle vornDofSet_;
};

}  // namespace BrennVorn
