/*
 * Keeps the modeling objects in a vector, sorts them by id when a lookup needs it, and moves them
 * from and to the host. Loading and Add append records, and SortAndRenumber then orders them and
 * resolves repeated ids. Sending creates one host object per selected record and remembers it in
 * created_, where HostSsmo and SendAttributesToVorn find it by id. Ids become host labels and keys
 * of created_, so renumbering has to happen before a send.
 */
#include "brenn_api/managers/ssmo/SsmoManager.h"

#include <algorithm>
#include <vector>

#include "brenn_api/access/agent/AttVornAgent.h"
#include "foundation/core/Exception.h"

namespace BrennVorn {

using Trel::Caeapi::CPtr;
using Trel::Caeapi::ISsmo;
using Trel::Caeapi::Ptr;

SsmoManager::SsmoManager() { SetManager(this); }

SsmoManager::SsmoManager(const AttVornAgentPtr& agent)
    : AttAccessNthVorn<SsmoManager>(agent), agent_(agent) {
  SetManager(this);
}

SsmoManager::~SsmoManager() = default;

void SsmoManager::SetAgent(const AttVornAgentPtr& agent) {
  agent_ = agent;
  AttAccessNthVorn<SsmoManager>::SetAgent(agent);
  // Records already held were built with the earlier agent and need the new one too; records
  // appended later receive agent_ when they are built.
  for (Ssmo& record : records_) record.SetAgent(agent);
}

Attributes& SsmoManager::cache(int index, int cacheNumber) {
  if (index < 0 || index >= Size()) throw Exception("SsmoManager::cache index out of range");
  if (cacheNumber != 0) throw Exception("Invalid cacheNum for SsmoManager::cache", cacheNumber);
  return records_[index].Attribs();
}

SsmoManager::Value SsmoManager::vornpt(const char* name, int index) {
  if (index < 0 || index >= Size()) throw Exception("SsmoManager::vornpt index out of range");
  return records_[index].vornpt(name);
}

Ssmo& SsmoManager::At(int index) {
  // Reuses the range check of the const overload. Casting const away is valid because this
  // overload runs on a non-const manager, whose records are not const.
  return const_cast<Ssmo&>(static_cast<const SsmoManager&>(*this).At(index));
}

const Ssmo& SsmoManager::At(int index) const {
  if (index < 0 || index >= Size()) throw Exception("SsmoManager index out of range", index);
  return records_[index];
}

void SsmoManager::SortIfNeeded() {
  if (!sorted_) SortAndRenumber();
}

int SsmoManager::PositionOf(int id) const {
  const auto found =
      std::lower_bound(records_.begin(), records_.end(), id,
                       [](const Ssmo& record, int wanted) { return record.Id() < wanted; });
  // The binary search yields the first id not below the wanted one, so equality must still be
  // tested: among 1, 4, 9 a search for 5 lands on 9 and counts as not found. The result has
  // meaning only for sorted records.
  if (found == records_.end() || found->Id() != id) return Size();
  return static_cast<int>(found - records_.begin());
}

SsmoIterator SsmoManager::Find(int id) {
  SortIfNeeded();
  const int position = PositionOf(id);
  // A failed search hands the id to the iterator, so that reading a record there can name the id
  // that was sought.
  return position < Size() ? SsmoIterator(this, position) : SsmoIterator(this, position, id);
}

SsmoIterator SsmoManager::FindByIdAndName(int id, const std::string& name) {
  // Sorting comes first because it may change ids: a later holder of a repeated id is found only
  // under its new number.
  SortIfNeeded();
  for (int position = 0; position < Size(); ++position) {
    const Ssmo& record = records_[position];
    if (record.Id() == id && record.Name() == name) return SsmoIterator(this, position);
  }
  return SsmoIterator(this, Size(), id);
}

int SsmoManager::MaxId() {
  if (records_.empty()) return 0;
  // The sort can raise the result: two records that both have id 2 become 2 and 3, and the answer
  // is 3.
  SortIfNeeded();
  return records_.back().Id();
}

int SsmoManager::IdOfVornSsmo(const CPtr<ISsmo>& vornSsmo) {
  if (!vornSsmo) return -1;
  const int index = hostLabels_.IndexOfEntity(
      records_, *vornSsmo, [](const Ssmo& record) -> const auto& { return record.VornSsmo(); });
  return index < 0 ? -1 : records_[static_cast<std::size_t>(index)].Id();
}

CPtr<ISsmo> SsmoManager::HostSsmo(int id) {
  const auto found = created_.find(id);
  return found != created_.end() ? found->second : CPtr<ISsmo>();
}

void SsmoManager::Add(int id, const std::string& name, const std::string& typeName,
                      const Attributes& attributes, int side) {
  Ssmo record(agent_);
  record.SetId(id);
  record.SetName(name);
  record.SetTypeName(typeName);
  record.SetAttribs(attributes);
  record.SetSide(side);
  records_.push_back(record);
  sorted_ = false;
}

void SsmoManager::SortAndRenumber() {
  // The label lookup yields positions in records_, which the sort below changes, so what it
  // remembers must be dropped.
  hostLabels_.Forget();
  const auto byId = [](const Ssmo& a, const Ssmo& b) { return a.Id() < b.Id(); };
  std::stable_sort(records_.begin(), records_.end(), byId);
  // Only a repeated id moves: every later holder of it takes the next id above the
  // largest, so that every other object keeps the id its references use.
  if (!records_.empty()) {
    // Positions are collected before any id changes. With ids 2, 2, 2, renumbering inside the loop
    // would give the second record a new id, and the third would no longer match its neighbour and
    // would keep 2.
    std::vector<std::size_t> later;
    for (std::size_t i = 1; i < records_.size(); ++i) {
      if (records_[i].Id() == records_[i - 1].Id()) later.push_back(i);
    }
    // For ids 1, 2, 2, 5, 7 the second 2 becomes 8. It then stands between 2 and 5, so a second
    // sort is needed to reach 1, 2, 5, 7, 8.
    int next = records_.back().Id();
    for (const std::size_t i : later) records_[i].SetId(++next);
    if (!later.empty()) std::stable_sort(records_.begin(), records_.end(), byId);
  }
  sorted_ = true;
}

int SsmoManager::InitializeFromVorn(const CPtr<VornManager>& vornManager, int side) {
  if (!vornManager) return -1;
  const int count = vornManager->NumSsmos();
  for (int i = 0; i < count; ++i) {
    const CPtr<ISsmo> vornSsmo = vornManager->Ssmo(i);
    // Null and unloaded entries are skipped, so fewer records than count may be appended. Records
    // already held stay.
    if (!vornSsmo || !vornSsmo->IsLoaded()) continue;
    records_.emplace_back(agent_, vornSsmo, vornSsmo->Label());
    records_.back().SetSide(side);
  }
  sorted_ = false;
  // A repeated label gets a new id here, while HostLabel() of that record still gives the label
  // read from the host.
  SortAndRenumber();
  return 0;
}

int SsmoManager::SendToVornFem(const Ptr<VornManager>& femManager) {
  return Send(SideFilter::kFem, femManager, Ptr<VornManager>());
}

int SsmoManager::SendToVornSim(const Ptr<VornManager>& simManager) {
  return Send(SideFilter::kSim, Ptr<VornManager>(), simManager);
}

int SsmoManager::SendToVorn(const Ptr<VornManager>& femManager,
                            const Ptr<VornManager>& simManager) {
  return Send(SideFilter::kAll, femManager, simManager);
}

int SsmoManager::Send(SideFilter filter, const Ptr<VornManager>& femManager,
                      const Ptr<VornManager>& simManager) {
  const bool needsFem = filter != SideFilter::kSim;
  const bool needsSim = filter != SideFilter::kFem;
  // Checked before anything is created, so a missing manager leaves the host unchanged. Sending
  // everything needs both managers, even when the records all belong to one side.
  if ((needsFem && !femManager) || (needsSim && !simManager)) return -1;
  for (const Ssmo& record : records_) {
    const bool femSide = record.Side() == Ssmo::kFemSide;
    if ((filter == SideFilter::kFem && !femSide) || (filter == SideFilter::kSim && femSide))
      continue;
    // The filter above lets through only records whose side has a checked manager, so an empty
    // handle is not dereferenced.
    if (!CreateInVorn(record, femSide ? *femManager : *simManager)) return -1;
  }
  return 0;
}

bool SsmoManager::CreateInVorn(const Ssmo& record, VornManager& vornManager) {
  const Ptr<ISsmo> created = vornManager.CreateSsmo(record.TypeName().c_str(), nullptr);
  if (!created) return false;
  // The id makes the fallback name distinct: type name "Orbit" with id 7 gives "Orbit_7".
  const std::string name =
      record.Name().empty() ? record.TypeName() + "_" + std::to_string(record.Id()) : record.Name();
  created->SetName(name.c_str());
  created->SetLabel(record.Id());
  if (!WriteAttributes(*created, record.Attribs())) return false;
  // Remembered only after the attributes were written, so an object that gave no property table
  // cannot be found by id. A repeated send replaces the earlier entry for the id.
  created_[record.Id()] = created;
  return true;
}

bool SsmoManager::WriteAttributes(ISsmo& vornSsmo, const Attributes& attributes) const {
  // The table is requested before the empty case is handled, so an object without one is refused
  // even when there are no attributes to write.
  const auto table = vornSsmo.PropertyTableForWrite();
  if (!table) return false;
  if (attributes.Size() == 0) return true;
  // Records with attributes need the model's agent: a missing one is a wiring fault.
  Brenn::CheckInvariant(agent_ != nullptr);
  const char* name = vornSsmo.Name();
  agent_->SendToVorn(attributes, table, name != nullptr ? name : "");
  return true;
}

int SsmoManager::SendAttributesToVorn(int id, const Attributes& attributes) {
  const auto found = created_.find(id);
  if (found == created_.end()) return 0;
  return WriteAttributes(*found->second, attributes) ? 0 : -1;
}

}  // namespace BrennVorn
