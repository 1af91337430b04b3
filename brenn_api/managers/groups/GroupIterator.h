// Walks the group records of a group manager in their stored order, for the
// writers and checks: each group's id, name, node ids and element ids. The
// iterator reads only; the manager must outlive it and gain no groups meanwhile.
#pragma once

#include <string>
#include <vector>

#include "brenn_api/managers/groups/GroupData.h"
#include "brenn_api/managers/groups/GroupManager.h"

namespace BrennVorn {

class GroupIterator {
 public:
  // On the manager's first group (done at once without groups).
  explicit GroupIterator(const GroupManager& manager) : manager_(&manager) {}

  void Reset() { position_ = 0; }
  bool Done() const { return position_ >= manager_->Groups().size(); }
  // The next group; a done iterator stays done.
  GroupIterator& operator++() {
    if (!Done()) ++position_;
    return *this;
  }
  // The position before the move.
  GroupIterator operator++(int) {
    GroupIterator before(*this);
    ++*this;
    return before;
  }

  // The current group; throws Brenn::Invariant on a done iterator.
  const GroupData& Current() const;
  int Id() const { return Current().Id(); }
  const std::string& Name() const { return Current().Name(); }
  const std::vector<int>& NodeIds() const { return Current().NodeIds(); }
  const std::vector<int>& ElementIds() const { return Current().ElementIds(); }

 private:
  const GroupManager* manager_;
  std::size_t position_ = 0;
};

}  // namespace BrennVorn
