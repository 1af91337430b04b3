// The regions of the model.
//
// The model loads the host's regions in the host's order (a region the host does
// not give at an index becomes an empty region, so that indices match the host's),
// an import adds its own regions, and the model's send creates the added regions
// in the host. Regions are found by index, by uid (the attribute agent's link from
// region references to host regions), by id and by name. The manager answers
// typed property questions about the region at an index (AttAccessNthVorn).
#pragma once

#include <string>
#include <vector>

#include "Trel/Caeapi/Groups.h"
#include "Trel/Caeapi/Ptr.h"
#include "brenn_api/access/agent/EntityLinks.h"
#include "brenn_api/access/attributes/AttAccessNthVorn.h"
#include "brenn_api/access/attributes/Attributes.h"
#include "brenn_api/managers/regions/Region.h"
#include "brenn_api/managers/targetsets/TargetSet.h"

namespace BrennVorn {

class RegionManager : public AttAccessNthVorn<RegionManager>, public RegionLink {
 public:
  using VornManager = Trel::Caeapi::IRegionManager;

  // Result of SendToVorn when the host refused at least one region.
  static constexpr int kRefused = 1;

  RegionManager();
  ~RegionManager() override;
  RegionManager(const RegionManager&) = delete;
  RegionManager& operator=(const RegionManager&) = delete;

  // Keeps the agent (handed to every region made from now on) and binds the
  // indexed access to it; 0.
  int SetAgent(const AttVornAgentPtr& agent);

  // Appends one region per host index; a null manager loads nothing. Always 0.
  int InitializeFromVorn(const Trel::Caeapi::CPtr<VornManager>& vornManager);
  // Appends an imported region with a new uid and the manager's agent; its uid.
  BrennVorn::Uid Add(int id, const std::string& name, const std::string& typeName,
                     const Attributes& attributes, const std::vector<TargetSet>& targetSets);
  // Asks every region in order to create itself in the host (regions created
  // before are left alone). 0 for a null manager or when every region was
  // created; kRefused when the host refused any (the others are still sent).
  int SendToVorn(const Trel::Caeapi::Ptr<VornManager>& vornManager);

  int Size() const { return static_cast<int>(regions_.size()); }
  // Throws BrennVorn::Exception "RegionManager::GetRegion index out of range."
  // carrying the index outside 0 .. Size() - 1.
  Region& GetRegion(int index);
  const Region& GetRegion(int index) const;
  // The first region whose uid equals the given one; throws BrennVorn::Exception
  // "RegionManager::Find: Specified uid not found." carrying the uid.
  Region& Find(const BrennVorn::Uid& uid);
  const Region& FindConst(const BrennVorn::Uid& uid) const;
  // Empties the list, then copies in every region with the id (the name) in
  // order; the list's size.
  int FindById(int id, std::vector<Region>& found) const;
  int FindByName(const std::string& name, std::vector<Region>& found) const;

  // The indexed access's view of the regions.
  int NumCaches() const { return 1; }
  Attributes& cache(int index, int cacheNumber) { return GetRegion(index).cache(cacheNumber); }
  Region::Value vornpt(const char* name, int index) const { return GetRegion(index).vornpt(name); }

  // The agent's link.
  Trel::Caeapi::CPtr<Trel::Caeapi::IRegion> VornRegionOf(const BrennVorn::Uid& uid) override {
    return FindConst(uid).HostRegion();
  }

 private:
  int PositionOf(const BrennVorn::Uid& uid) const;
  template <class Match>
  int Collect(Match match, std::vector<Region>& found) const;

  std::vector<Region> regions_;
  AttVornAgentPtr agent_;
};

}  // namespace BrennVorn
