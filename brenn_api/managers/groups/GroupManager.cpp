/*
 * Keeps the group records in one vector, with one map from id to position and another from id to
 * host group. Loads and both Add methods store records through Append, which keeps the position
 * map in step with the vector. A load and a send fill the host group map that GetHostGroup reads,
 * while IdOfHostGroup searches by the handles in the records themselves.
 */
#include "brenn_api/managers/groups/GroupManager.h"

#include <algorithm>
#include <utility>

#include "foundation/core/Exception.h"

namespace BrennVorn {

namespace {

// A template, so that it takes the CPtr of a load as well as the Ptr of a send. The part is
// dereferenced at once, so callers rule out null first.
template <class Fem>
auto RequireGroupManager(const Fem& fem) {
  auto vornManager = fem->GroupManager();
  if (!vornManager) throw Exception("Null IGroupManager");
  return vornManager;
}

void SortUnique(std::vector<int>& ids) {
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

}  // namespace

GroupManager::~GroupManager() = default;

int GroupManager::InitializeFromVorn(const Trel::Caeapi::CPtr<Trel::Caeapi::IFem>& fem) {
  if (loaded_) return 0;
  if (!fem) return -1;
  const auto vornManager = RequireGroupManager(fem);
  const int count = vornManager->NumGroups();
  // Shared by the whole loop, so numbers handed out keep rising. With start number 10 and host ids
  // 5, 5, 11 the records get 5, 11 and 12: the second 5 takes 11, and the host's own 11 then
  // counts as the duplicate.
  int next = vornManager->StartNumber();
  for (int i = 0; i < count; ++i) {
    const auto vornGroup = vornManager->Group(i);
    if (!vornGroup) continue;
    GroupData group(vornGroup);
    // A duplicate id moves past the start number, and on past any id taken, so
    // that loaded ids stay unique.
    if (vornGroups_.count(group.Id()) != 0) {
      do {
        ++next;
      } while (vornGroups_.count(next) != 0);
      // Must come before the two lines below, which file the group under its final id.
      group.SetId(next);
    }
    vornGroups_[group.Id()] = vornGroup;
    Append(group);
  }
  loaded_ = true;
  return 0;
}

int GroupManager::SendToVorn(const Trel::Caeapi::Ptr<Trel::Caeapi::IFem>& fem) {
  if (!fem) return -1;
  const auto vornManager = RequireGroupManager(fem);
  for (const GroupData& group : groups_) {
    if (!group.IsValid()) continue;
    const auto& nodes = group.NodeIds();
    const auto& elements = group.ElementIds();
    const auto created =
        vornManager->CreateGroup(group.Name().c_str(), static_cast<int>(nodes.size()), nodes.data(),
                                 static_cast<int>(elements.size()), elements.data());
    if (!created) return -1;
    // Replaces any handle that a load recorded for this id.
    vornGroups_[group.Id()] = created;
  }
  return 0;
}

void GroupManager::Add(int id, const std::string& name, const std::vector<int>& nodeIds,
                       const std::vector<int>& elementIds) {
  // The record is built only for a free id, so an ignored call uses up no new uid.
  if (!Has(id)) Append(GroupData(id, name, nodeIds, elementIds));
}

void GroupManager::Add(const GroupData& group) {
  if (!Has(group.Id())) Append(group);
}

void GroupManager::Append(GroupData group) {
  // The size before the push is the new record's index. Reading the id here also keeps it ahead of
  // the move.
  positionOfId_.emplace(group.Id(), static_cast<int>(groups_.size()));
  groups_.push_back(std::move(group));
}

int GroupManager::PositionOf(int id) const {
  const auto found = positionOfId_.find(id);
  return found == positionOfId_.end() ? -1 : found->second;
}

const GroupData& GroupManager::Get(int id) const {
  const int position = PositionOf(id);
  if (position < 0) throw Exception("Invalid group id", id);
  return groups_[static_cast<std::size_t>(position)];
}

const GroupData& GroupManager::Get(const BrennVorn::Uid& uid) const {
  for (const GroupData& group : groups_) {
    if (group.Uid() == uid) return group;
  }
  throw Exception("Invalid group uid", uid);
}

GroupData GroupManager::GetCopy(int id) const {
  const int position = PositionOf(id);
  return position < 0 ? GroupData() : groups_[static_cast<std::size_t>(position)];
}

int GroupManager::MaxId() const {
  int maxId = 0;
  // Starting from the first id rather than 0 gives the right answer for negative ids: -5 and -2
  // yield -2.
  for (std::size_t i = 0; i < groups_.size(); ++i)
    maxId = i == 0 ? groups_[i].Id() : std::max(maxId, groups_[i].Id());
  return maxId;
}

void GroupManager::CollectMembers(const std::vector<BrennVorn::Uid>& uids,
                                  std::vector<int>& nodeIds, std::vector<int>& elementIds) const {
  nodeIds.clear();
  elementIds.clear();
  for (const BrennVorn::Uid& uid : uids) {
    // An unknown uid throws here, before the sorting, and the output lists then hold the unsorted
    // ids of the groups before it.
    const GroupData& group = Get(uid);
    nodeIds.insert(nodeIds.end(), group.NodeIds().begin(), group.NodeIds().end());
    elementIds.insert(elementIds.end(), group.ElementIds().begin(), group.ElementIds().end());
  }
  SortUnique(nodeIds);
  SortUnique(elementIds);
}

int GroupManager::IdOfHostGroup(const GroupData::VornHandle& vornGroup) const {
  if (!vornGroup) return -1;
  // The label index answers with a position in groups_, which is turned into the record's id
  // below.
  const int position = hostLabels_.IndexOfEntity(
      groups_, *vornGroup, [](const GroupData& group) -> const auto& { return group.HostGroup(); });
  return position < 0 ? -1 : groups_[static_cast<std::size_t>(position)].Id();
}

GroupData::VornHandle GroupManager::GetHostGroup(int id) const {
  const auto found = vornGroups_.find(id);
  if (found == vornGroups_.end() || !found->second) return GroupData::VornHandle();
  if (vornGroupManager_) {
    if (auto other = vornGroupManager_->GroupFor(found->second)) return other;
  }
  return found->second;
}

}  // namespace BrennVorn
