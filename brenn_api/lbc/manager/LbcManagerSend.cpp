// Creating the table's LBCs in the host and referencing them from solutions and
// steps.
#include "brenn_api/access/agent/AttVornAgent.h"
#include "brenn_api/lbc/manager/LbcManager.h"
#include "foundation/core/Exception.h"
#include "foundation/services/HostServices.h"

namespace BrennVorn {

using Trel::Caeapi::ILbcGroup;
using Trel::Caeapi::Ptr;

namespace {

// True only when the host knows the customer default and it is false.
bool LbcImportSwitchedOff() {
  bool value = true;
  return HostServices::Get().GetCustomerDefault("CAE_DefaultLBCImport", value) == 1 && !value;
}

}  // namespace

int LbcManager::SendToVorn(const Ptr<Trel::Caeapi::ISim>& sim) {
  if (LbcImportSwitchedOff()) return 0;
  if (!sim) return -1;
  for (LbcEntry& entry : entries_) {
    if (entry.hasVornLbc) continue;
    const VornLbc lbc = sim->CreateLbc(entry.name.c_str(), entry.cardName.c_str(), 0);
    if (!lbc) {
      throw Exception("Cannot create LBC with neutral name " + entry.cardName + " named " +
                      entry.name);
    }
    entry.hasVornLbc = true;
    AddVornLbc(entry.id, lbc);
    if (entry.attributes.Size() > 0) {
      if (!agent_) throw Exception("NULL agent in LbcManager::SendToVorn");
      agent_->SendToVorn(entry.attributes, lbc->PropertyTableForWrite(), entry.name);
    }
    for (std::size_t i = 0; i < entry.targetSets.size(); ++i) {
      const TargetSet& own = entry.targetSets[i];
      const auto vornSet = lbc->TargetSetForWrite(static_cast<int>(i));
      // A host LBC has a fixed number of target sets: a selection past them
      // costs only itself, named and counted; an empty one loses nothing.
      if (!vornSet && agent_ && own.IsDefined()) {
        if (own.Size() > 0 || own.NumMembers() > 0)
          agent_->LoseSelection(entry.cardName, "\"" + entry.name + "\"", static_cast<int>(i));
        continue;
      }
      own.SendToVorn(vornSet);
    }
  }
  return 0;
}

int LbcManager::AddReferences(Ptr<ILbcGroup> groups[3], const LbcManager* model) const {
  for (const LbcEntry& entry : entries_) {
    const VornLbc lbc = model ? model->VornLbcOf(entry.id) : VornLbc();
    if (!lbc || entry.kind < 0 || entry.kind > 2) continue;
    const Ptr<ILbcGroup>& group = groups[entry.kind];
    if (group) group->AddLbc(lbc);
  }
  return 0;
}

namespace {

// The groups of a solution or step, indexed by entry kind.
template <class Owner>
void GroupsOf(Owner& owner, Ptr<ILbcGroup> groups[3]) {
  groups[LbcEntry::kSimulationObject] = owner.LbcGroup(Trel::Caeapi::kSimulationObjects);
  groups[LbcEntry::kLoad] = owner.LbcGroup(Trel::Caeapi::kLoads);
  groups[LbcEntry::kConstraint] = owner.LbcGroup(Trel::Caeapi::kConstraints);
}

}  // namespace

int LbcManager::AddReferencesToVorn(const Ptr<Trel::Caeapi::ISolution>& solution,
                                    const LbcManager* model) {
  if (LbcImportSwitchedOff()) return 0;
  if (!solution) return -1;
  Ptr<ILbcGroup> groups[3];
  GroupsOf(*solution, groups);
  return AddReferences(groups, model);
}

int LbcManager::AddReferencesToVorn(const Ptr<Trel::Caeapi::IStep>& step, const LbcManager* model) {
  if (LbcImportSwitchedOff()) return 0;
  if (!step) return -1;
  Ptr<ILbcGroup> groups[3];
  GroupsOf(*step, groups);
  return AddReferences(groups, model);
}

int LbcManager::SendToSolution(const Ptr<Trel::Caeapi::ISolution>& solution,
                               const LbcManager* model) {
  return AddReferencesToVorn(solution, model);
}

}  // namespace BrennVorn
