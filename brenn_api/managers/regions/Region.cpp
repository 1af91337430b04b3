/*
 * Holds one region, either built from values in the program or wrapped around a host region, and
 * can create the host object for the first kind. The handle vornRegion_ decides where data comes
 * from: once it is set, host properties and target sets are read through it, while attributes_
 * stays a local cache. Each constructor registers the object itself as provider, so the typed
 * access in the base class works on this region's own data.
 */
#include "brenn_api/managers/regions/Region.h"

#include "brenn_api/access/agent/AttVornAgent.h"
#include "brenn_api/access/values/HostText.h"
#include "brenn_api/managers/regions/UidCounter.h"
#include "foundation/core/Exception.h"

namespace BrennVorn {

namespace {}  // namespace

Region::Region() { SetProvider(this); }

// No agent is given here, so a region with attributes needs SetAgent before SendToVorn.
Region::Region(int id, const std::string& name, const std::string& typeName,
               const Attributes& attributes, const std::vector<TargetSet>& targetSets)
    : uid_(NewUid()),
      name_(name),
      id_(id),
      typeName_(typeName),
      attributes_(attributes),
      targetSets_(targetSets) {
  SetProvider(this);
}

Region::Region(const AttVornAgentPtr& agent, const VornHandle& vornRegion)
    : AttAccessVorn<Region>(agent), vornRegion_(vornRegion), agent_(agent) {
  SetProvider(this);
  // With a null handle the members keep their default values.
  if (vornRegion_) {
    uid_ = BrennVorn::Uid(0, vornRegion_->Label());
    name_ = HostText(vornRegion_->Name());
    id_ = vornRegion_->Id();
    typeName_ = HostText(vornRegion_->TypeName());
  }
}

Region::Region(const Region& other)
    : AttAccessVorn<Region>(other),
      uid_(other.uid_),
      name_(other.name_),
      id_(other.id_),
      typeName_(other.typeName_),
      attributes_(other.attributes_),
      targetSets_(other.targetSets_),
      vornRegion_(other.vornRegion_),
      agent_(other.agent_) {
  // The copied base must serve this object's cache and properties, not those of other.
  SetProvider(this);
}

Region& Region::operator=(const Region& other) {
  AttAccessVorn<Region>::operator=(other);
  uid_ = other.uid_;
  name_ = other.name_;
  id_ = other.id_;
  typeName_ = other.typeName_;
  attributes_ = other.attributes_;
  targetSets_ = other.targetSets_;
  vornRegion_ = other.vornRegion_;
  agent_ = other.agent_;
  return *this;
}

Region::~Region() = default;

void Region::SetAgent(const AttVornAgentPtr& agent) {
  AttAccessVorn<Region>::SetAgent(agent);
  agent_ = agent;
}

Attributes& Region::cache(int cacheNumber) {
  if (cacheNumber != 0) throw Exception("Invalid num in Region::cache", cacheNumber);
  return attributes_;
}

// An empty value means no host region, or one without a property table; attributes_ is not
// consulted.
Region::Value Region::vornpt(const char* name) const {
  if (!vornRegion_) return Value();
  const auto table = vornRegion_->PropertyTable();
  if (!table) return Value();
  return table->Property(name);
}

TargetSet Region::GetTargetSet(int index) const {
  if (vornRegion_) return TargetSet(vornRegion_->TargetSet(index));
  if (index < 0 || index >= NumTargetSets()) return TargetSet();
  return targetSets_[static_cast<std::size_t>(index)];
}

int Region::SendToVorn(const Trel::Caeapi::Ptr<Trel::Caeapi::IRegionManager>& vornManager) {
  // A region that already has a host object is not created a second time.
  if (vornRegion_) return 0;
  const auto created = vornManager->CreateRegion(typeName_.c_str(), name_.c_str());
  if (!created) return kRefused;
  vornRegion_ = created;
  created->SetId(id_);
  const auto table = created->PropertyTableForWrite();
  if (!table) return kRefused;
  // An empty attribute set is not written, so such a region can be sent without an agent.
  if (attributes_.Size() > 0) {
    if (!agent_) throw Exception("Region::SendToVorn w/NULL agent", name_);
    agent_->SendToVorn(attributes_, table, name_);
  }
  for (int i = 0; i < NumTargetSets(); ++i) {
    if (const auto vornTargetSet = created->TargetSetForWrite(i))
      targetSets_[static_cast<std::size_t>(i)].SendToVorn(vornTargetSet);
  }
  return 0;
}

}  // namespace BrennVorn
