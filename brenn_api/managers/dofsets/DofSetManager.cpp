/*
 * Holds the model's DOF sets in a list and moves them between host and program. Loading fills the
 * list and a map from set id to host set; sending creates host sets and writes their handles into
 * the same map, which GetVornDofSet reads. The lookups by id, uid and name walk the list in
 * insertion order.
 */
#include "brenn_api/managers/dofsets/DofSetManager.h"

#include "foundation/core/Exception.h"

namespace BrennVorn {

DofSetManager::~DofSetManager() = default;

int DofSetManager::InitializeFromVorn(const Trel::Caeapi::CPtr<VornManager>& vornManager) {
  if (loaded_) return 0;
  // A null manager leaves loaded_ false, so a later call can still load.
  if (!vornManager) return -1;
  const int count = vornManager->NumDofSets();
  for (int i = 0; i < count; ++i) {
    const auto vornDofSet = vornManager->DofSet(i);
    // Null sets are left out, so a position in dofSets_ may differ from the host's index.
    if (!vornDofSet) continue;
    dofSets_.emplace_back(vornDofSet);
    vornDofSets_[dofSets_.back().Id()] = vornDofSet;
  }
  loaded_ = true;
  return 0;
}

int DofSetManager::SendToVorn(const Trel::Caeapi::Ptr<VornManager>& vornManager) {
  if (!vornManager) return -1;
  int result = 0;
  std::vector<int> nodeIds;
  std::vector<int> masks;
  for (const DofSet& dofSet : dofSets_) {
    if (!dofSet.IsValid()) continue;
    const auto created = vornManager->CreateDofSet(dofSet.Name().c_str());
    if (!created) {
      result = kRefused;
      continue;
    }
    // Split clears both buffers first, so one pair can serve every set of the loop.
    dofSet.Split(nodeIds, masks);
    created->SetNodes(static_cast<int>(nodeIds.size()), nodeIds.data(), masks.data());
    // Replaces a handle recorded at load, so GetVornDofSet then gives the set just created.
    vornDofSets_[dofSet.Id()] = created;
  }
  return result;
}

DofSet DofSetManager::Find(int id) const {
  for (const DofSet& dofSet : dofSets_) {
    if (dofSet.Id() == id) return dofSet;
  }
  return DofSet();
}

DofSet DofSetManager::Find(const Uid& uid) const {
  for (const DofSet& dofSet : dofSets_) {
    if (dofSet.GetUid() == uid) return dofSet;
  }
  throw Exception("Invalid DOF set uid", uid);
}

int DofSetManager::IdByName(const std::string& name) const {
  for (const DofSet& dofSet : dofSets_) {
    if (dofSet.Name() == name) return dofSet.Id();
  }
  return -1;
}

int DofSetManager::IdOfVornDofSet(const DofSet::VornHandle& vornDofSet) {
  if (!vornDofSet) return -1;
  const int position = hostLabels_.IndexOfEntity(
      dofSets_, *vornDofSet, [](const DofSet& dofSet) -> const auto& { return dofSet.VornDofSet(); });
  return position < 0 ? -1 : dofSets_[static_cast<std::size_t>(position)].Id();
}

DofSet::VornHandle DofSetManager::GetVornDofSet(int id) {
  const auto found = vornDofSets_.find(id);
  return found != vornDofSets_.end() ? found->second : DofSet::VornHandle();
}

}  // namespace BrennVorn
