// The groups of the model.
//
// The model loads the host's groups once, in the host's order (a group whose id
// another group already has is renumbered past the host group manager's start
// number); an import adds its groups (a second group with an id already held is
// ignored) and the model's send creates them in the host. The manager is the
// attribute agent's link between group ids and host groups, and the group
// iterator walks its records in order.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Trel/Caeapi/Groups.h"
#include "Trel/Caeapi/Parts.h"
#include "Trel/Caeapi/Ptr.h"
#include "brenn_api/access/agent/EntityLinks.h"
#include "brenn_api/managers/groups/GroupData.h"
#include "brenn_api/managers/materials/RecordIds.h"
#include "foundation/core/Uid.h"

namespace BrennVorn {

class GroupManager : public GroupLink {
 public:
  using VornManager = Trel::Caeapi::IGroupManager;

  GroupManager() = default;
  ~GroupManager() override;
  GroupManager(const GroupManager&) = delete;
  GroupManager& operator=(const GroupManager&) = delete;

  // Loads the FEM part's groups the first time (0 at once afterwards); -1 for a
  // null part. Throws BrennVorn::Exception "Null IGroupManager" when the part has
  // no group manager.
  int InitializeFromVorn(const Trel::Caeapi::CPtr<Trel::Caeapi::IFem>& fem);
  // Creates every valid group in the host in order; -1 for a null part or at the
  // first group the host refuses (groups created before stay), else 0. Throws
  // "Null IGroupManager" as the load does.
  int SendToVorn(const Trel::Caeapi::Ptr<Trel::Caeapi::IFem>& fem);
  // The host group manager that GetHostGroup asks (replacing the one held).
  void SetHostGroupManager(const Trel::Caeapi::CPtr<VornManager>& vornManager) {
    vornGroupManager_ = vornManager;
  }
  void SetVornGroupManager(const Trel::Caeapi::CPtr<VornManager>& vornManager) {
    SetHostGroupManager(vornManager);
  }

  // Appends an imported group (or a copy of a record) unless a group with its id
  // is held already.
  void Add(int id, const std::string& name, const std::vector<int>& nodeIds,
           const std::vector<int>& elementIds);
  void Add(const GroupData& group);

  int NumGroups() const { return static_cast<int>(groups_.size()); }
  // The records in load or insertion order.
  const std::vector<GroupData>& Groups() const { return groups_; }
  // Throws BrennVorn::Exception "Invalid group id" carrying the id, or "Invalid
  // group uid" carrying the uid, when no group has it.
  const GroupData& Get(int id) const;
  const GroupData& Get(const BrennVorn::Uid& uid) const;
  GroupData GetByUid(const BrennVorn::Uid& uid) const { return Get(uid); }
  // A copy of the group with the id; the empty record (not valid) when none.
  GroupData GetCopy(int id) const;
  bool Has(int id) const { return PositionOf(id) >= 0; }
  // The highest group id; 0 without groups.
  int MaxId() const;
  // The node and element ids of the groups of the uids, each list ascending
  // without duplicates (both cleared first). Throws "Invalid group uid" for a uid
  // that no group has.
  void CollectMembers(const std::vector<BrennVorn::Uid>& uids, std::vector<int>& nodeIds,
                      std::vector<int>& elementIds) const;

  // The id of the first group whose host group is the same host object; -1 when
  // none (also for a null handle).
  int IdOfHostGroup(const GroupData::VornHandle& vornGroup) const;
  // The host group recorded for the id, or the group that the host group manager
  // gives for it when one is set and gives one; null when the id has none.
  GroupData::VornHandle GetHostGroup(int id) const;

  // The agent's link.
  int IdOfVornGroup(const GroupData::VornHandle& vornGroup) override {
    return IdOfHostGroup(vornGroup);
  }
  GroupData::VornHandle GetVornGroup(int id) override { return GetHostGroup(id); }

 private:
  int PositionOf(int id) const;
  // Appends a record and files its id.
  void Append(GroupData group);

  bool loaded_ = false;
  std::vector<GroupData> groups_;
  // The position of each id's record, so that adding and finding cost the same
  // however many groups there are. A record's id never changes once held.
  std::map<int, int> positionOfId_;
  // The groups by their host groups' labels, for IdOfHostGroup.
  mutable RecordIds::HostLabels hostLabels_;
  std::map<int, GroupData::VornHandle> vornGroups_;
  Trel::Caeapi::CPtr<VornManager> vornGroupManager_;
};

}  // namespace BrennVorn
