/*
 * Moves physical properties from the host into one vector of records and back, and finds them
 * there by id, name or host object. Iterators and lookup helpers work with positions in that
 * vector, so code that reorders or erases records also has to drop what the helpers hold. The flag
 * sorted_ picks the helper for an id query: sortedIds_ after a sort, firstOfId_ before it.
 * SetAgent has to come before records are sent, and before laminates whose plies have materials
 * are loaded, because the material manager is reached through the agent.
 */
#include "brenn_api/managers/physprops/PhysPropManager.h"

#include <algorithm>
#include <climits>
#include <string>
#include <utility>

#include "brenn_api/access/values/HostText.h"
#include "brenn_api/access/values/VornUnits.h"
#include "brenn_api/managers/materials/MaterialManager.h"
#include "brenn_api/managers/materials/RecordIds.h"
#include "foundation/core/Exception.h"
#include "foundation/core/FormatString.h"

namespace BrennVorn {

namespace {

using Trel::Caeapi::CPtr;
using Trel::Caeapi::dynamic_pointer_cast;
using Trel::Caeapi::ILaminatePhysical;
using Trel::Caeapi::ILaminatePly;
using Trel::Caeapi::ILaminateZone;
using Trel::Caeapi::Ptr;

// Quantity ids of ply thicknesses and angles.
constexpr int kLength = VornUnits::kLength;
constexpr int kAngle = 47;

}  // namespace

// --- PhysPropIterator ---

PhysPropIterator::PhysPropIterator(PhysPropManager& manager, int index)
    : AttAccessProxy<PhysPropManager>(&manager, index) {}

// Compares with the current size on each call, so an iterator that was at the end stops being done
// once a record is appended.
bool PhysPropIterator::Done() const { return Index() < 0 || Index() >= GetManager()->Size(); }

PhysProp& PhysPropIterator::Record() const {
  if (Done()) throw Exception("Invalid PhysPropIterator for record access", Index());
  return GetManager()->At(Index());
}

// --- PhysPropManager ---

PhysPropManager::PhysPropManager() { SetManager(this); }

PhysPropManager::~PhysPropManager() = default;

// The agent is held twice: the base class uses its own for typed access, and agent_ is handed to
// records as they are built. Records already in the list are not updated here.
void PhysPropManager::SetAgent(const AttVornAgentPtr& agent) {
  agent_ = agent;
  AttAccessNthVorn<PhysPropManager>::SetAgent(agent);
}

void PhysPropManager::CheckIndex(int index, const char* message) const {
  if (index < 0 || index >= Size()) throw Exception(message);
}

// The reference points into records_, so it is good only until the vector grows, is sorted or
// loses records.
Attributes& PhysPropManager::cache(int index, int cacheNumber) {
  CheckIndex(index, "PhysPropManager::cache index out of range");
  if (cacheNumber < 0 || cacheNumber > 2) {
    throw Exception("Invalid cacheNum for PhysPropManager::cache", cacheNumber);
  }
  return records_[static_cast<size_t>(index)].cache(cacheNumber);
}

PhysPropManager::VornValue PhysPropManager::vornpt(const char* name, int index) {
  CheckIndex(index, "PhysPropManager::vornpt index out of range");
  return records_[static_cast<size_t>(index)].vornpt(name);
}

PhysProp& PhysPropManager::At(int index) {
  Brenn::CheckInvariant(index >= 0 && index < Size());
  return records_[static_cast<size_t>(index)];
}

// The sort may move records, so iterators and positions taken before this call can afterwards
// stand for other records. A miss gives position Size(), which is what makes Done() true.
PhysPropIterator PhysPropManager::Find(int id) {
  if (!sorted_) SortAndRenumber();
  const int index = sortedIds_.IndexOf(id);
  return PhysPropIterator(*this, index < 0 ? Size() : index);
}

// Being const, this cannot sort, so while the list is unsorted it asks firstOfId_, which gives the
// first record when several share the id.
std::string PhysPropManager::NameOf(int id) const {
  const int index = sorted_ ? sortedIds_.IndexOf(id) : firstOfId_.IndexOf(records_, id);
  return index < 0 ? std::string() : records_[static_cast<size_t>(index)].Name();
}

PhysPropIterator PhysPropManager::FindByIdAndName(int id, const std::string& name) {
  for (size_t i = 0; i < records_.size(); ++i) {
    if (records_[i].Id() == id && records_[i].Name() == name) {
      return PhysPropIterator(*this, static_cast<int>(i));
    }
  }
  return PhysPropIterator(*this, Size());
}

int PhysPropManager::MaxId() const { return RecordIds::MaxId(records_, sorted_); }

int PhysPropManager::FindByHostPhysical(const PhysProp::VornPhysical& vornPhysical,
                                        int elementLabel) {
  // Tested first because the handle is dereferenced for the search below.
  if (!vornPhysical) return -1;
  // A laminate's zones share its host object, and so its label.
  const int index = hostLabels_.IndexOfEntity(
      records_, *vornPhysical,
      [](const PhysProp& record) -> const auto& { return record.HostPhysical(); },
      [&](const PhysProp& record) { return !record.IsZoned() || record.ZoneContains(elementLabel); });
  return index < 0 ? -1 : records_[static_cast<size_t>(index)].Id();
}

// Looks only at objects made by SendToVorn; the handle of a loaded record is kept in the record
// itself and is not found here.
PhysProp::VornPhysical PhysPropManager::HostPhysical(int id) {
  const auto found = created_.find(id);
  return found == created_.end() ? PhysProp::VornPhysical() : found->second;
}

bool PhysPropManager::IsLaminate(int index) const {
  Brenn::CheckInvariant(index >= 0 && index < Size());
  return records_[static_cast<size_t>(index)].IsLaminate();
}

int PhysPropManager::NumPlies(int index) const {
  Brenn::CheckInvariant(index >= 0 && index < Size());
  return records_[static_cast<size_t>(index)].NumPlies();
}

int PhysPropManager::PlyNumber(int index, int ply) const {
  Brenn::CheckInvariant(index >= 0 && index < Size());
  return records_[static_cast<size_t>(index)].PlyNumber(ply);
}

int PhysPropManager::GetPly(int index, int ply, double& thickness, double& angle) const {
  Brenn::CheckInvariant(index >= 0 && index < Size());
  return records_[static_cast<size_t>(index)].GetPly(ply, thickness, angle);
}

Attributes& PhysPropManager::LaminateAttributes(int index) { return At(index).cache(1); }

int PhysPropManager::Add(int id, const std::string& name, const std::string& typeName,
                         const Attributes& attributes, const std::vector<LaminatePly>& plies,
                         const Attributes& laminateAttributes, bool check) {
  // Uses the same two-way lookup as NameOf, so a run of checked Adds does not sort the list each
  // time. Without check, a duplicate id is stored as given until the next sort.
  if (check && (sorted_ ? sortedIds_.IndexOf(id) : firstOfId_.IndexOf(records_, id)) >= 0) {
    throw Exception("Add: Physical Property already exists", id);
  }
  PhysProp record(agent_);
  record.SetId(id);
  record.SetName(name);
  record.SetTypeName(typeName);
  record.cache(0) = attributes;
  record.cache(1) = laminateAttributes;
  for (const LaminatePly& ply : plies) {
    record.AddPly(ply.materialId, ply.thickness, ply.angle, ply.plyNumber);
  }
  records_.push_back(std::move(record));
  // The new record sits at the end whatever its id, so sortedIds_ no longer describes the list.
  sorted_ = false;
  return id;
}

int PhysPropManager::Add(int id, const std::string& name, const std::string& typeName,
                         const Attributes& attributes, bool check) {
  return Add(id, name, typeName, attributes, {}, Attributes(), check);
}

// The order matters: sorting changes both positions and ids, so the two position lookups are
// emptied and sortedIds_ is rebuilt from the final list before sorted_ lets queries use it.
void PhysPropManager::SortAndRenumber() {
  RecordIds::SortAndRenumber(records_);
  firstOfId_.Forget();
  hostLabels_.Forget();
  sortedIds_.Take(records_);
  sorted_ = true;
}

// Fails alike for a missing agent, an agent without a material manager and a manager of another
// class. For operation "SendToVorn" the text is "PhysPropManager::SendToVorn w/NULL matMgr".
MaterialManager& PhysPropManager::Materials(const char* operation) const {
  MaterialManager* materials =
      agent_ ? dynamic_cast<MaterialManager*>(agent_->GetMaterialManager()) : nullptr;
  if (materials == nullptr) {
    throw Exception(std::string("PhysPropManager::") + operation + " w/NULL matMgr");
  }
  return *materials;
}

void PhysPropManager::ResolvePlyMaterial(const CPtr<ILaminatePly>& ply, int& materialId,
                                         double& thickness, double& angle) {
  Brenn::CheckInvariant(ply != nullptr);
  // The outputs get defined values first; a ply without a material keeps -1, which SendRecord
  // later reads as no material.
  materialId = -1;
  thickness = 0.0;
  angle = 0.0;
  if (const Material::VornMaterial vornMaterial = ply->Material()) {
    MaterialManager& materials = Materials("ResolvePlyMaterial");
    const int index = materials.IndexOfHostMaterial(vornMaterial);
    if (index >= 0) {
      // The host may call two materials the same entity that differ for the
      // model; only a material of the same name and category is taken.
      const Material& found = materials.At(index);
      const Material::VornMaterial& held = found.HostMaterial();
      if (IsHostText(HostText(held->Name()), vornMaterial->Name()) &&
          IsHostText(HostText(held->Category()), vornMaterial->Category())) {
        materialId = found.Id();
      }
    }
    // Reached with -1 both when no host material matched and when the match differed in name or
    // category. Appending the material here means that a later ply with the same material can find
    // it instead of adding another.
    if (materialId < 0) {
      materialId = RecordIds::After(materials.MaxId());
      materials.Append(Material(vornMaterial, materialId, 0));
    }
  }
  thickness = VornUnits::Convert(kLength, ply->Thickness());
  angle = VornUnits::Convert(kAngle, ply->Angle());
}

// One body serves a whole laminate and a single zone, since both offer NumPlies and Ply. Host
// plies are counted from 0 but reported from 1, so a missing ply at i = 2 is named "Ply 3". The
// record is still local to the caller, so a throw leaves no partly filled record in the list.
template <class PlySource>
void PhysPropManager::AddPlies(PhysProp& record, const PlySource& source, const std::string& name) {
  const int count = source.NumPlies();
  for (int i = 0; i < count; ++i) {
    const CPtr<ILaminatePly> ply = source.Ply(i);
    if (!ply) {
      throw Exception(
          Brenn::FormatString("Ply %d not found in Laminate physical %s", i + 1, name.c_str()));
    }
    int materialId = -1;
    double thickness = 0.0;
    double angle = 0.0;
    ResolvePlyMaterial(ply, materialId, thickness, angle);
    record.AddPly(materialId, thickness, angle, ply->PlyNumber());
  }
}

void PhysPropManager::LoadLaminate(const PhysProp::VornPhysical& vornPhysical,
                                   const ILaminatePhysical& laminate, int label,
                                   std::vector<ZoneRecord>& laterZones, int& zoneIdsUsed) {
  const std::string name = HostText(vornPhysical->Name());
  if (!laminate.IsZoned()) {
    PhysProp record(agent_, vornPhysical, &laminate, label, -1);
    AddPlies(record, laminate, name);
    records_.push_back(std::move(record));
    return;
  }
  const int zones = laminate.NumZones();
  if (zones < 0) {
    throw Exception(
        Brenn::FormatString("Invalid number of zones for Laminate physical %s", name.c_str()));
  }
  // A zoned laminate without zones still keeps its label in the list through a record built from
  // the label alone, with no host handle or plies passed to it.
  if (zones == 0) {
    records_.emplace_back(label);
    return;
  }
  for (int z = 0; z < zones; ++z) {
    // Zones after the first get ids past every host label, given once the load
    // has seen them all; an empty zone's id stays used.
    const int ordinal = z == 0 ? -1 : zoneIdsUsed++;
    // A later zone carries id 0 only until InitializeFromVorn replaces it.
    PhysProp record(agent_, vornPhysical, &laminate, z == 0 ? label : 0, z);
    const CPtr<ILaminateZone> zone = laminate.Zone(z);
    if (!zone) continue;
    AddPlies(record, *zone, name);
    // Noted before the push, when the size of the list equals the position the record is about to
    // take.
    if (ordinal >= 0) laterZones.push_back(ZoneRecord{records_.size(), ordinal});
    records_.push_back(std::move(record));
  }
}

int PhysPropManager::InitializeFromVorn(const VornPhysicalManager& vornManager) {
  if (!vornManager) return -1;
  // One pass over the host objects, each fetched and read once while it is at
  // hand.
  const int count = vornManager->NumPhysicals();
  const size_t before = records_.size();
  records_.reserve(before + (count > 0 ? static_cast<size_t>(count) : 0));
  // Cleared before the first append, and left so if the load fails, so that the next Find sorts
  // again.
  sorted_ = false;
  std::vector<ZoneRecord> laterZones;
  int zoneIdsUsed = 0;
  // Starting at 0 keeps later zone ids positive and INT_MAX - maxLabel from overflowing, even when
  // the host labels are negative.
  int maxLabel = 0;
  try {
    for (int i = 0; i < count; ++i) {
      const PhysProp::VornPhysical physical = vornManager->Physical(i);
      if (!physical || !physical->IsLoaded()) continue;
      const int label = physical->Label();
      maxLabel = std::max(maxLabel, label);
      if (const auto* laminate = dynamic_cast<const ILaminatePhysical*>(physical.get())) {
        LoadLaminate(physical, *laminate, label, laterZones, zoneIdsUsed);
      } else {
        records_.emplace_back(agent_, physical, nullptr, label, -1);
      }
    }
    for (const ZoneRecord& zone : laterZones) {
      // Written as a subtraction so the test itself cannot overflow. With labels 3 and 7 and three
      // zones in laminate 3, the later zones have ordinals 0 and 1 and get ids 8 and 9.
      if (zone.ordinal >= INT_MAX - maxLabel) throw Exception("No id left after", INT_MAX);
      records_[zone.index].SetId(maxLabel + 1 + zone.ordinal);
    }
  } catch (...) {
    // A failed load adds nothing.
    records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(before), records_.end());
    // Both lookups may hold positions of records that were just erased.
    firstOfId_.Forget();
    hostLabels_.Forget();
    throw;
  }
  SortAndRenumber();
  return 0;
}

int PhysPropManager::SendRecord(PhysProp& record, const VornPhysicalManagerForWrite& vornManager) {
  const Ptr<Trel::Caeapi::IPhysical> created =
      vornManager->CreatePhysical(record.TypeName().c_str());
  if (!created) return -1;
  // A record of type "Shell" with id 12 and no name is sent as "Shell_12".
  const std::string name =
      record.Name().empty() ? record.TypeName() + "_" + std::to_string(record.Id()) : record.Name();
  created->SetName(name.c_str());
  // InitializeFromVorn takes the label as the id, so writing the id here lets a later load find it
  // again.
  created->SetLabel(record.Id());
  const Ptr<Trel::Caeapi::IPropertyTable> table = created->PropertyTableForWrite();
  if (!table) return -1;
  agent_->SendToVorn(record.cache(0), table, name);
  if (record.IsLaminate()) {
    const auto laminate = dynamic_pointer_cast<ILaminatePhysical>(created);
    if (!laminate) return -1;
    for (const LaminatePly& ply : record.Plies()) {
      // -1 is how a loaded ply says it has no material, 0 how an import says it.
      Material::VornMaterial material;
      if (ply.materialId != 0 && ply.materialId != -1) {
        material = Materials("SendToVorn").Get(ply.materialId).HostMaterial();
      }
      const int added = laminate->AddPly(material, VornUnits::Convert(kAngle, ply.angle),
                                         VornUnits::Convert(kLength, ply.thickness), ply.plyNumber);
      // The host answers 1 for a ply it took; any other answer ends the send of this record.
      if (added != 1) return -1;
    }
    const Ptr<Trel::Caeapi::IPropertyTable> laminateTable =
        laminate->LaminatePropertyTableForWrite();
    if (!laminateTable) return -1;
    agent_->SendToVorn(record.cache(1), laminateTable, name);
  }
  // Stored last, so HostPhysical does not hand out an object whose creation stopped halfway. A
  // later send of the same id replaces the entry.
  created_[record.Id()] = created;
  return 0;
}

int PhysPropManager::SendToVorn(const VornPhysicalManagerForWrite& vornManager) {
  if (!vornManager) return -1;
  if (records_.empty()) return 0;
  // Checked once here because SendRecord uses agent_ without a test. An empty list has already
  // returned 0 and needs no agent.
  if (!agent_) throw Exception("PhysPropManager::SendToVorn w/NULL agent");
  for (PhysProp& record : records_) {
    if (SendRecord(record, vornManager) != 0) return -1;
  }
  return 0;
}

}  // namespace BrennVorn
