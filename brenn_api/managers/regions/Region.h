// One region of the model: a named collection of target sets that simulation
// objects refer to.
//
// A region read from the host keeps the host region and no target sets of its own
// (the host holds them); an imported region holds its own target sets until it is
// created in the host. The region answers typed property questions itself (GetI,
// GetD, ... of AttAccessVorn): its one attribute cache first, then the host
// region's property table. A copy answers for itself, never for the original.
#pragma once

#include <string>
#include <vector>

#include "Trel/Caeapi/Groups.h"
#include "Trel/Caeapi/Properties.h"
#include "Trel/Caeapi/Ptr.h"
#include "brenn_api/access/attributes/Attributes.h"
#include "brenn_api/access/getters/AttAccessVorn.h"
#include "brenn_api/managers/targetsets/TargetSet.h"
#include "foundation/core/Uid.h"

namespace BrennVorn {

class Region : public AttAccessVorn<Region> {
 public:
  using VornHandle = Trel::Caeapi::CPtr<Trel::Caeapi::IRegion>;
  using Value = Trel::Caeapi::CPtr<Trel::Caeapi::IPropertyValue>;

  // Result of SendToVorn when the host refuses the region or gives it no property
  // table.
  static constexpr int kRefused = -1;

  // Cleared uid, empty texts, id -1, no target sets, no host region, no agent.
  Region();
  // An imported region: a new uid, the values copied, no host region.
  Region(int id, const std::string& name, const std::string& typeName, const Attributes& attributes,
         const std::vector<TargetSet>& targetSets);
  // Bound to the agent; with a host region, uid (0, label), name, id and type name
  // are the host's.
  Region(const AttVornAgentPtr& agent, const VornHandle& vornRegion);
  Region(const Region& other);
  Region& operator=(const Region& other);
  ~Region();

  void SetAgent(const AttVornAgentPtr& agent);

  const BrennVorn::Uid& Uid() const { return uid_; }
  const std::string& Name() const { return name_; }
  int Id() const { return id_; }
  const std::string& TypeName() const { return typeName_; }
  Attributes& Attribs() { return attributes_; }
  const Attributes& Attribs() const { return attributes_; }
  const VornHandle& HostRegion() const { return vornRegion_; }

  int NumCaches() const { return 1; }
  // The attributes for 0; throws BrennVorn::Exception "Invalid num in
  // Region::cache" carrying any other number.
  Attributes& cache(int cacheNumber);
  // The host region's property of that name; null without host region, table or
  // property.
  Value vornpt(const char* name) const;

  // The region's own target sets (none for a region read from the host).
  int NumTargetSets() const { return static_cast<int>(targetSets_.size()); }
  // The own target set at the index, or the host region's one wrapped; an empty
  // target set when there is none at the index.
  TargetSet GetTargetSet(int index) const;

  // Creates the region in the host: a region of the type name and name, given the
  // id, the attributes and the own target sets. A region that has its host region
  // already does nothing. 0 when done (or nothing to do); kRefused when the host
  // creates no region (the region stays without one) or the new host region has no
  // property table (the region keeps it, attributes and target sets unsent).
  int SendToVorn(const Trel::Caeapi::Ptr<Trel::Caeapi::IRegionManager>& vornManager);

 private:
  BrennVorn::Uid uid_;
  std::string name_;
  int id_ = -1;
  std::string typeName_;
  Attributes attributes_;
  std::vector<TargetSet> targetSets_;
  VornHandle vornRegion_;
  AttVornAgentPtr agent_;
};

}  // namespace BrennVorn
