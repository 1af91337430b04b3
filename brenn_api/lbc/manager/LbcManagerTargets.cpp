// Target sets, meshing answers, distributions and fluid-mesh resolution of the
// table's entries, cached by entry index.
#include "brenn_api/access/agent/AttVornAgent.h"
#include "brenn_api/lbc/distributions/DistributedLbcInternal.h"
#include "brenn_api/lbc/distributions/DistributedLbcVorn.h"
#include "brenn_api/lbc/manager/LbcManager.h"
#include "brenn_api/managers/csys/CsysManager.h"
#include "brenn_api/managers/regions/RegionManager.h"
#include "foundation/core/Exception.h"

namespace BrennVorn {

// Replaces the face map only. A non-empty face list resolved earlier stays in the cache and is
// still returned, so the map has to be set before the first GetTargetFaces call that needs it.
void LbcManager::SetGeometryFaceMap(const GeometryFaceMap& map) { geometryFaceMap_ = map; }

void LbcManager::SetGeometryIdMap(const GeometryIdMap& map) { geometryIdMap_ = map; }

// Each id brings one face here, whereas the multimap it is copied into may hold several per id.
void LbcManager::SetFluidMeshTriples(const std::map<int, Face>& map) {
  SetGeometryFaceMap(GeometryFaceMap(map.begin(), map.end()));
}

void LbcManager::SetFluidMeshPairs(const std::map<int, int>& map) {
  SetGeometryIdMap(GeometryIdMap(map.begin(), map.end()));
}

TargetSet LbcManager::GetTargetSet(int k, int index) {
  const LbcEntry& entry = Entry(index);
  // A bound entry is read back from the host. The same path takes an index outside the local sets,
  // and yields an empty TargetSet when the host has no LBC or no such set.
  if (entry.hasVornLbc || k < 0 || k >= static_cast<int>(entry.targetSets.size())) {
    const VornLbc lbc = VornLbcOf(entry.id);
    if (!lbc) return TargetSet();
    const auto vornSet = lbc->TargetSet(k);
    return vornSet ? TargetSet(vornSet) : TargetSet();
  }
  return entry.targetSets[static_cast<std::size_t>(k)];
}

namespace {

// The cached host answer of an entry; true for entries not bound to the host.
template <class Ask>
bool MeshedAnswer(std::map<int, bool>& cache, int index, const LbcEntry& entry,
                  const LbcManager::VornLbc& lbc, Ask ask) {
  // Returns before the cache is touched, so an entry asked about before it is bound still gets a
  // real host answer afterwards.
  if (!entry.hasVornLbc) return true;
  const auto found = cache.find(index);
  if (found != cache.end()) return found->second;
  // A missing host LBC counts as not meshed. That false is cached like a real answer, so later
  // calls do not ask again.
  const bool answer = lbc ? ask(*lbc) : false;
  cache[index] = answer;
  return answer;
}

}  // namespace

bool LbcManager::IsFullyMeshed(int index) {
  const LbcEntry& entry = Entry(index);
  return MeshedAnswer(fullyMeshed_, index, entry,
                      entry.hasVornLbc ? VornLbcOf(entry.id) : VornLbc(),
                      [](const Trel::Caeapi::ILbc& lbc) { return lbc.IsFullyMeshed(); });
}

bool LbcManager::IsTargetSetsFullyMeshed(int index) {
  const LbcEntry& entry = Entry(index);
  return MeshedAnswer(targetSetsMeshed_, index, entry,
                      entry.hasVornLbc ? VornLbcOf(entry.id) : VornLbc(),
                      [](const Trel::Caeapi::ILbc& lbc) { return lbc.AreTargetSetsFullyMeshed(); });
}

DistributedLbc& LbcManager::GetDistributedLbc(int index) {
  const auto found = distributions_.find(index);
  if (found != distributions_.end()) return found->second;
  if (index < 0 || index >= Size()) throw Exception("LbcManager::GetDistributedLbc out of range");
  const LbcEntry& entry = entries_[static_cast<std::size_t>(index)];
  // A bound entry needs neither agent nor managers. If its host LBC is missing, an empty handle is
  // cached, which is why IsDistributed tests IsValid first.
  if (entry.hasVornLbc) {
    const VornLbc lbc = VornLbcOf(entry.id);
    DistributedLbc handle =
        lbc ? DistributedLbc(std::make_shared<DistributedLbcVorn>(lbc)) : DistributedLbc();
    return distributions_.emplace(index, handle).first->second;
  }
  if (!agent_) throw Exception("NULL agent in LbcManager::GetDistributedLbc");
  // The cast gives null for a missing manager and for one of another type alike. The coordinate
  // system manager is required here, while the region manager below may be passed on as null.
  const auto* csysManager = dynamic_cast<const CsysManager*>(agent_->GetCsysManager());
  if (csysManager == nullptr) throw Exception("No Csys Manager for call to GetDistributedLbc");
  RegionManager* regionManager = dynamic_cast<RegionManager*>(agent_->GetRegionManager());
  DistributedLbc handle(
      std::make_shared<DistributedLbcInternal>(entry, csysManager, regionManager));
  return distributions_.emplace(index, handle).first->second;
}

// Asking builds and caches the distribution, so this throws in the same cases as
// GetDistributedLbc.
bool LbcManager::IsDistributed(int index) {
  DistributedLbc& distribution = GetDistributedLbc(index);
  return distribution.IsValid() && distribution.NumLocations() > 0;
}

namespace {

// Resolves the ids of a geometric target set of the kind through the map; empty
// when the set is of another kind or some id has no entry.
template <class Value>
std::vector<Value> Resolve(TargetSet set, int kind, const std::multimap<int, Value>& map) {
  std::vector<Value> resolved;
  if (set.Kind() != kind) return resolved;
  // One id may add several values. With 4 mapped to 10 and 11, and 7 mapped to 20, ids 4, 7 give
  // 10, 11, 20; without an entry for 7 the result is empty, not 10, 11.
  for (int id : set.AllIds()) {
    const auto range = map.equal_range(id);
    if (range.first == range.second) return {};
    for (auto it = range.first; it != range.second; ++it) resolved.push_back(it->second);
  }
  return resolved;
}

// The cached resolution of set k of an entry; an empty list counts as not cached.
template <class Value, class Make>
const std::vector<Value>& CachedResolution(std::map<int, std::map<int, std::vector<Value>>>& cache,
                                           int k, int index, Make make) {
  // The reference returned points into nested maps, whose elements do not move when others are
  // added. A resolution that came out empty is tried again on each call, so it can succeed once a
  // fitting map has been set.
  std::vector<Value>& slot = cache[index][k];
  if (slot.empty()) slot = make();
  return slot;
}

}  // namespace

const std::vector<int>& LbcManager::GetTargetIds(int k, int index) {
  // The target set is fetched only when the lambda runs, that is, while no ids are cached for this
  // set.
  return CachedResolution(resolvedIds_, k, index,
                          [&] { return Resolve(GetTargetSet(k, index), 9, geometryIdMap_); });
}

const std::vector<LbcManager::Face>& LbcManager::GetTargetFaces(int k, int index) {
  return CachedResolution(resolvedFaces_, k, index,
                          [&] { return Resolve(GetTargetSet(k, index), 8, geometryFaceMap_); });
}

}  // namespace BrennVorn
