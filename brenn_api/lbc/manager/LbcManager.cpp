/*
 * Keeps the table of entries and its lookups, answers attribute queries and fills the table from
 * host groups or from another manager. Entries added here pass through Append, which keeps the
 * lookups in step with the table. Host LBCs are held apart from the entries, by id: a query goes
 * from index to entry, from the entry's id to the host LBC, and from there to its property table.
 */
#include "brenn_api/lbc/manager/LbcManager.h"

#include <string>

#include "brenn_api/access/agent/AttVornAgent.h"
#include "brenn_api/lbc/distributions/DistributedLbcInternal.h"
#include "brenn_api/lbc/distributions/DistributedLbcVorn.h"
#include "brenn_api/lbc/manager/NodalConstraintCreator.h"
#include "brenn_api/managers/regions/RegionManager.h"
#include "foundation/core/Exception.h"

namespace BrennVorn {

using Trel::Caeapi::ILbcGroup;
using Trel::Caeapi::Ptr;

std::shared_ptr<LbcManager> LbcManager::Create() { return std::make_shared<LbcManager>(); }

LbcManager::LbcManager() { SetManager(this); }

LbcManager::~LbcManager() = default;

// The agent is kept twice: GetBTable reads agent_, while the typed getters use the one in the base
// class. Setting only one would leave the two paths with different agents.
void LbcManager::SetAgent(const AttVornAgentPtr& agent) {
  agent_ = agent;
  AttAccessNthVorn<LbcManager>::SetAgent(agent);
}

const LbcEntry& LbcManager::Entry(int index) const {
  if (index < 0 || index >= Size()) throw Exception("LbcManager index out of range", index);
  return entries_[static_cast<std::size_t>(index)];
}

LbcEntry& LbcManager::MutableEntry(int index) { return const_cast<LbcEntry&>(Entry(index)); }

// The pointer stays good when entries are appended, since a deque does not move its elements when
// it grows at the end.
LbcEntry* LbcManager::FindEntry(int id) {
  const auto found = firstOfId_.find(id);
  return found == firstOfId_.end() ? nullptr : &entries_[static_cast<std::size_t>(found->second)];
}

LbcIterator LbcManager::Find(int id) {
  const auto found = firstOfId_.find(id);
  return LbcIterator(this, found == firstOfId_.end() ? Size() : found->second);
}

LbcEntry& LbcManager::Append(LbcEntry entry) {
  const int index = Size();
  const int id = entry.id;
  // Id, kind and sid are read before the entry is moved into the table.
  const std::pair<int, int> kindSid(entry.kind, entry.sid);
  entries_.push_back(std::move(entry));
  // emplace leaves an existing id alone, so the lowest index wins: with id 7 at index 2 and again
  // at index 5, the lookup stays at 2. The kind and sid list takes both, and its indexes stay
  // ascending because each new one is the largest so far.
  firstOfId_.emplace(id, index);
  byKindSid_[kindSid].push_back(index);
  return entries_.back();
}

const std::vector<int>* LbcManager::EntriesOf(int kind, int sid) const {
  const auto found = byKindSid_.find({kind, sid});
  return found == byKindSid_.end() ? nullptr : &found->second;
}

LbcManager::VornLbc LbcManager::VornLbcOf(int id) const {
  const auto found = vornLbcs_.find(id);
  return found == vornLbcs_.end() ? VornLbc() : found->second;
}

// The first host LBC filed for an id is kept; a later one for the same id is ignored.
void LbcManager::AddVornLbc(int id, const VornLbc& lbc) { vornLbcs_.emplace(id, lbc); }

// --- Provider operations ---

Attributes& LbcManager::cache(int index, int cacheNumber) {
  if (index < 0 || index >= Size()) {
    throw Exception("LbcManager::cache index " + std::to_string(index) + " out of range " +
                    std::to_string(Size()));
  }
  if (cacheNumber != 0) throw Exception("Invalid cacheNum for LbcManager::cache", cacheNumber);
  return entries_[static_cast<std::size_t>(index)].attributes;
}

LbcManager::Value LbcManager::vornpt(const char* name, int index) {
  if (index < 0 || index >= Size()) throw Exception("LbcManager::vornpt index out of range");
  const VornLbc lbc = VornLbcOf(entries_[static_cast<std::size_t>(index)].id);
  // Empty is the normal answer for an imported entry, which has no host LBC; GetBTable turns it
  // into UnknownProperty.
  if (!lbc) return Value();
  const auto table = lbc->PropertyTable();
  if (!table) return Value();
  return table->Property(name);
}

bool LbcManager::GetBTable(const char* name, int index) {
  SetCurrentIndex(index);
  const Attributes& attributes = Entry(index).attributes;
  const int at = attributes.IndexOf(name);
  // A cached attribute decides alone, so the host is not asked even if it knows the same name.
  if (at >= 0) return attributes[at].GivesTable();
  const Value value = vornpt(name, index);
  if (!value) throw UnknownProperty(name);
  bool isTable = false;
  if (!agent_ || !agent_->GetBTable(value, isTable)) {
    throw Exception("No table for property", std::string(name));
  }
  return isTable;
}

std::string LbcManager::NameFromNeutralName(const char* name, int index) {
  const LbcEntry& entry = Entry(index);
  if (!entry.hasVornLbc) return name;
  const VornLbc lbc = VornLbcOf(entry.id);
  if (!lbc) throw Exception("Lbc Not Initialized");
  const auto table = lbc->PropertyTable();
  if (!table) throw Exception("Null lbc property table");
  const auto property = table->PropertyByNeutralName(name);
  if (!property) throw Exception("Null lbc property", std::string(name));
  const char* hostName = property->Name();
  return hostName ? hostName : "";
}

// --- Loading ---

namespace {

// Loads the groups the flags ask for from a solution or a step.
template <class Owner>
int LoadGroups(LbcManager& manager, Owner& owner, int flags) {
  // Flags combine by bits: 5 is 1 + 4, which loads loads and simulation objects and skips
  // constraints. The row order is also the order in which the groups enter the table.
  static const struct {
    int flag;
    int hostKind;
    int kind;
  } kGroups[] = {{LbcManager::kLoadLoads, Trel::Caeapi::kLoads, LbcEntry::kLoad},
                 {LbcManager::kLoadConstraints, Trel::Caeapi::kConstraints, LbcEntry::kConstraint},
                 {LbcManager::kLoadSimulationObjects, Trel::Caeapi::kSimulationObjects,
                  LbcEntry::kSimulationObject}};
  for (const auto& group : kGroups) {
    if ((flags & group.flag) == 0) continue;
    const Ptr<ILbcGroup> vornGroup = owner.LbcGroup(group.hostKind);
    if (vornGroup) manager.InitializeWithVornLbcs(vornGroup, group.kind);
  }
  return 0;
}

std::string Text(const char* text) { return text ? text : ""; }

}  // namespace

int LbcManager::InitializeFromVorn(const Ptr<Trel::Caeapi::ISolution>& solution, int flags) {
  if (!solution) return -1;
  return LoadGroups(*this, *solution, flags);
}

int LbcManager::InitializeFromVorn(const Ptr<Trel::Caeapi::IStep>& step, int flags) {
  if (!step) return -1;
  return LoadGroups(*this, *step, flags);
}

int LbcManager::InitializeWithVornLbcs(const Ptr<ILbcGroup>& group, int kind) {
  if (!group) return -1;
  const int count = group->NumLbcs();
  for (int i = 0; i < count; ++i) {
    const VornLbc lbc = group->Lbc(i);
    if (!lbc) continue;
    LbcEntry entry;
    entry.kind = kind;
    // The texts cross over here: the host's neutral name becomes cardName, its card name becomes
    // typeName and its type name becomes neutralName. The registry call below relies on this
    // assignment.
    entry.cardName = Text(lbc->NeutralName());
    entry.name = Text(lbc->Name());
    entry.typeName = Text(lbc->CardName());
    entry.neutralName = Text(lbc->TypeName());
    double xyz[3] = {0.0, 0.0, 0.0};
    lbc->GetLocation(xyz);
    entry.location.assign(xyz, xyz + 3);
    entry.hasVornLbc = true;
    // sid is not set, so host entries are filed under their kind with sid 0.
    entry.id = LbcRegistry::Instance().GetId(entry.name, entry.typeName, entry.neutralName, kind);
    AddVornLbc(Append(std::move(entry)).id, lbc);
  }
  return 0;
}

void LbcManager::Adopt(const LbcIterator& other) {
  const LbcManager* source = other.GetManager();
  if (source == this) throw Exception("Adopting Lbc from same manager!");
  Brenn::CheckInvariant(source != nullptr);
  const LbcEntry& entry = source->Entry(other.Index());
  // The host LBC is fetched from the source by id, because the entry itself holds only the
  // hasVornLbc flag.
  const VornLbc lbc = source->VornLbcOf(entry.id);
  Append(entry);
  if (lbc) AddVornLbc(entry.id, lbc);
}

std::shared_ptr<NodalConstraintCreator> LbcManager::GetNodalConstraintCreator() {
  if (!nodalConstraintCreator_) {
    // The creator gets a plain pointer to this manager, so a caller that keeps the shared pointer
    // does not keep the manager alive.
    nodalConstraintCreator_ = std::make_shared<NodalConstraintCreator>(this);
  }
  return nodalConstraintCreator_;
}

}  // namespace BrennVorn
