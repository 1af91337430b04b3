// One group of the model: a named set of nodes and elements.
//
// A group read from the host has the uid (0, host label) and its node and element
// ids ascending without duplicates; an imported group has a new uid and its ids
// in the import's order. Only the empty record that a failed lookup returns is not
// valid.
#pragma once

#include <string>
#include <vector>

#include "Trel/Caeapi/Groups.h"
#include "Trel/Caeapi/Ptr.h"
#include "foundation/core/Uid.h"

namespace BrennVorn {

class GroupData {
 public:
  using VornHandle = Trel::Caeapi::CPtr<Trel::Caeapi::IGroup>;

  // The empty record: not valid, cleared uid, id 0.
  GroupData() = default;
  // An imported group: valid, a new uid, no host group.
  GroupData(int id, const std::string& name, const std::vector<int>& nodeIds,
            const std::vector<int>& elementIds);
  // A group read from the host: each of the two node lists (and element lists) of
  // the host group joined, sorted and stripped of duplicates. A null handle gives
  // the empty record.
  explicit GroupData(const VornHandle& vornGroup);

  bool IsValid() const { return valid_; }
  const BrennVorn::Uid& Uid() const { return uid_; }
  int Id() const { return id_; }
  void SetId(int id) { id_ = id; }
  // 1 when the host group's type code is 3, else 0.
  int HostTypeFlag() const { return hostTypeFlag_; }
  const std::string& Name() const { return name_; }
  const std::vector<int>& NodeIds() const { return nodeIds_; }
  const std::vector<int>& ElementIds() const { return elementIds_; }
  bool HasNodes() const { return !nodeIds_.empty(); }
  bool HasElements() const { return !elementIds_.empty(); }
  const VornHandle& HostGroup() const { return vornGroup_; }
  void SetHostGroup(const VornHandle& vornGroup) { vornGroup_ = vornGroup; }

 private:
  bool valid_ = false;
  BrennVorn::Uid uid_;
  int id_ = 0;
  int hostTypeFlag_ = 0;
  std::string name_;
  std::vector<int> nodeIds_;
  std::vector<int> elementIds_;
  VornHandle vornGroup_;
};

}  // namespace BrennVorn
