// The DOF sets of the model.
//
// The model loads the host's DOF sets once; an import adds its sets, and the
// model's send creates every valid set in the host (a set read from the host is
// created again when its model is sent). The manager is the attribute agent's
// link between DOF-set ids and host DOF sets.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Trel/Caeapi/Groups.h"
#include "Trel/Caeapi/Ptr.h"
#include "brenn_api/access/agent/EntityLinks.h"
#include "brenn_api/managers/dofsets/DofSet.h"
#include "brenn_api/managers/materials/RecordIds.h"
#include "foundation/core/Uid.h"

namespace BrennVorn {

class DofSetManager : public DofSetLink {
 public:
  using VornManager = Trel::Caeapi::IDOFSetManager;

  // Result of SendToVorn when the host refused at least one set.
  static constexpr int kRefused = 1;

  DofSetManager() = default;
  ~DofSetManager() override;
  DofSetManager(const DofSetManager&) = delete;
  DofSetManager& operator=(const DofSetManager&) = delete;

  // Reads every set the host gives, the first time only (0 at once afterwards);
  // -1 for a null manager, else 0.
  int InitializeFromVorn(const Trel::Caeapi::CPtr<VornManager>& vornManager);
  // Creates every valid set in the host with its entries in their current order;
  // -1 for a null manager, kRefused when the host refused a set (the others are
  // still created), else 0.
  int SendToVorn(const Trel::Caeapi::Ptr<VornManager>& vornManager);

  int Size() const { return static_cast<int>(dofSets_.size()); }
  void Add(const DofSet& dofSet) { dofSets_.push_back(dofSet); }
  // A copy of the first set with the id; the empty (invalid) set when none.
  DofSet Find(int id) const;
  // A copy of the first set with the uid; throws BrennVorn::Exception "Invalid DOF
  // set uid" carrying the uid when none.
  DofSet Find(const Uid& uid) const;
  // The id of the first set with the name; -1 when none.
  int IdByName(const std::string& name) const;

  // The agent's link: the id of the first set whose host set is the same host
  // object (-1 when none), and the host set recorded for an id (null when none).
  int IdOfVornDofSet(const DofSet::VornHandle& vornDofSet) override;
  DofSet::VornHandle GetVornDofSet(int id) override;

 private:
  bool loaded_ = false;
  std::vector<DofSet> dofSets_;
  // The sets by their host sets' labels, for IdOfVornDofSet.
  RecordIds::HostLabels hostLabels_;
  std::map<int, DofSet::VornHandle> vornDofSets_;
};

}  // namespace BrennVorn
