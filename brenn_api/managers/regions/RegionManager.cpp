/*
 * Keeps the model's regions in one vector: loading and adding append to it, sending walks it in
 * order, and lookups by uid, id or name scan it from the front. A region receives the agent when
 * it is made, so SetAgent has to come before InitializeFromVorn and Add; regions already held are
 * not updated by it.
 */
#include "brenn_api/managers/regions/RegionManager.h"

#include "foundation/core/Exception.h"

namespace BrennVorn {

RegionManager::RegionManager() { SetManager(this); }

RegionManager::~RegionManager() = default;

int RegionManager::SetAgent(const AttVornAgentPtr& agent) {
  agent_ = agent;
  AttAccessNthVorn<RegionManager>::SetAgent(agent);
  return 0;
}

int RegionManager::InitializeFromVorn(const Trel::Caeapi::CPtr<VornManager>& vornManager) {
  if (!vornManager) return 0;
  const int count = vornManager->NumRegions();
  // Appends without clearing, so indices equal the host's only when the list was empty: after 2
  // added regions, host region 0 lands at index 2.
  for (int i = 0; i < count; ++i) regions_.emplace_back(agent_, vornManager->Region(i));
  return 0;
}

BrennVorn::Uid RegionManager::Add(int id, const std::string& name, const std::string& typeName,
                                  const Attributes& attributes,
                                  const std::vector<TargetSet>& targetSets) {
  Region region(id, name, typeName, attributes, targetSets);
  region.SetAgent(agent_);
  regions_.push_back(region);
  // The uid is returned by value, because a reference into the vector would not survive the next
  // append.
  return regions_.back().Uid();
}

int RegionManager::SendToVorn(const Trel::Caeapi::Ptr<VornManager>& vornManager) {
  if (!vornManager) return 0;
  int result = 0;
  for (Region& region : regions_) {
    // A refusal is remembered but does not end the loop: with the second of three regions refused,
    // the third is still sent and the result is 1.
    if (region.SendToVorn(vornManager) != 0) result = kRefused;
  }
  return result;
}

Region& RegionManager::GetRegion(int index) {
  return const_cast<Region&>(static_cast<const RegionManager&>(*this).GetRegion(index));
}

const Region& RegionManager::GetRegion(int index) const {
  if (index < 0 || index >= Size())
    throw Exception("RegionManager::GetRegion index out of range.", index);
  return regions_[static_cast<std::size_t>(index)];
}

int RegionManager::PositionOf(const BrennVorn::Uid& uid) const {
  for (std::size_t i = 0; i < regions_.size(); ++i) {
    if (regions_[i].Uid() == uid) return static_cast<int>(i);
  }
  // Throwing here means callers never convert a negative position to an unsigned index.
  throw Exception("RegionManager::Find: Specified uid not found.", uid);
}

Region& RegionManager::Find(const BrennVorn::Uid& uid) {
  return regions_[static_cast<std::size_t>(PositionOf(uid))];
}

const Region& RegionManager::FindConst(const BrennVorn::Uid& uid) const {
  return regions_[static_cast<std::size_t>(PositionOf(uid))];
}

template <class Match>
int RegionManager::Collect(Match match, std::vector<Region>& found) const {
  // Matches are copies, so changing them does not change the manager's regions.
  found.clear();
  for (const Region& region : regions_) {
    if (match(region)) found.push_back(region);
  }
  return static_cast<int>(found.size());
}

int RegionManager::FindById(int id, std::vector<Region>& found) const {
  return Collect([id](const Region& region) { return region.Id() == id; }, found);
}

int RegionManager::FindByName(const std::string& name, std::vector<Region>& found) const {
  return Collect([&name](const Region& region) { return region.Name() == name; }, found);
}

}  // namespace BrennVorn
