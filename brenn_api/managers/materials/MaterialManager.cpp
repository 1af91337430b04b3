/*
 * Keeps the model's materials as one vector of records and answers lookups by id, by host material
 * or by position. Records enter through Add, Append or InitializeFromVorn; SendToVorn writes them
 * out and binds each one to the host material created for it. Three indexes follow the vector:
 * sortedIds_ counts only while sorted_ is true, firstOfId_ serves the unsorted list, and
 * hostLabels_ serves both. Code that moves, removes or rebinds records must keep them in step. An
 * agent has to be set before records can be sent.
 */
#include "brenn_api/managers/materials/MaterialManager.h"

#include <utility>

#include "brenn_api/managers/materials/RecordIds.h"
#include "foundation/core/Exception.h"
#include "foundation/core/FormatString.h"

namespace BrennVorn {

std::string MaterialManager::FittedName(const std::string& name, int id) {
  if (name.size() <= kMaxNameLength) return name;
  // With id 120 the suffix "_120" takes 4 characters, so a 35-character name keeps its first 26
  // and ends at exactly 30. The longest suffix an int can give has 12 characters, so the
  // subtraction below cannot wrap.
  const std::string suffix = "_" + std::to_string(id);
  return name.substr(0, kMaxNameLength - suffix.size()) + suffix;
}

// --- MaterialIterator ---

MaterialIterator::MaterialIterator(MaterialManager& manager, int index)
    : manager_(&manager), index_(index) {}

bool MaterialIterator::Done() const { return index_ < 0 || index_ >= manager_->Size(); }

MaterialIterator& MaterialIterator::operator++() {
  // An iterator at the end stays there, so further steps cannot push the index on, and the postfix
  // form then returns an equal position.
  if (!Done()) ++index_;
  return *this;
}

MaterialIterator MaterialIterator::operator++(int) {
  MaterialIterator before = *this;
  ++*this;
  return before;
}

// The record accessors and typed getters take their position from here, so an iterator at its end
// throws this exception before the manager sees a bad index.
int MaterialIterator::Index() const {
  if (Done()) throw Exception("Invalid MaterialIterator for attribute access");
  return index_;
}

Material& MaterialIterator::Record() const { return manager_->At(Index()); }

int MaterialIterator::GetI(const char* name) const { return manager_->GetI(name, Index()); }

bool MaterialIterator::GetB(const char* name) const { return manager_->GetB(name, Index()); }

bool MaterialIterator::IsTable(const char* name) const {
  return manager_->GetBTable(name, Index());
}

int MaterialIterator::GetMaterialId(const char* name) const {
  return manager_->GetMaterialId(name, Index(), -1);
}

RowColTable MaterialIterator::GetRowColTable(const char* name) const {
  return manager_->GetRowColTable(name, Index());
}

Table MaterialIterator::GetTable(const char* name) const {
  return manager_->GetTable(name, Index());
}

// --- MaterialManager ---

MaterialManager::MaterialManager() { SetManager(this); }

MaterialManager::~MaterialManager() = default;

// The agent is held twice: agent_ is what SendToVorn uses, the base class keeps its own for typed
// access. The base call must stay qualified, because the plain name would call this method again
// without end.
void MaterialManager::SetAgent(const AttVornAgentPtr& agent) {
  agent_ = agent;
  AttAccessNthVorn<MaterialManager>::SetAgent(agent);
}

void MaterialManager::CheckIndex(int index, const char* message) const {
  if (index < 0 || index >= Size()) throw Exception(message);
}

Attributes& MaterialManager::cache(int index, int cacheNumber) {
  if (index < 0 || index >= Size()) {
    throw Exception(
        Brenn::FormatString("MaterialManager::cache index %d out of range %d", index, Size()));
  }
  if (cacheNumber != 0) {
    throw Exception("Invalid cacheNum for MaterialManager::cache", cacheNumber);
  }
  return records_[static_cast<size_t>(index)].Attribs();
}

MaterialManager::VornValue MaterialManager::vornpt(const char* name, int index) {
  CheckIndex(index, "MaterialManager::vornpt index out of range");
  const Material::VornTable table = records_[static_cast<size_t>(index)].HostPropertyTable();
  // A null name is answered like a missing table, with an empty value, and does not reach the
  // host.
  if (!table || name == nullptr) return VornValue();
  return table->Property(name);
}

Material& MaterialManager::At(int index) {
  Brenn::CheckInvariant(index >= 0 && index < Size());
  return records_[static_cast<size_t>(index)];
}

const Material& MaterialManager::At(int index) const {
  Brenn::CheckInvariant(index >= 0 && index < Size());
  return records_[static_cast<size_t>(index)];
}

int MaterialManager::IndexOfId(int id) const {
  // The sorted_ flag picks the index that is current. After an Append to a sorted list, sortedIds_
  // lacks the new id, so the lookup moves to firstOfId_, which takes in the records added since
  // its last use.
  return sorted_ ? sortedIds_.IndexOf(id) : firstOfId_.IndexOf(records_, id);
}

MaterialIterator MaterialManager::Get(int id) {
  // A negative id counts as a caller's error here, while NameOf and HostMaterialOf simply look it
  // up and return an empty result if no record has it.
  Brenn::CheckInvariant(id >= 0);
  const int index = IndexOfId(id);
  if (index < 0) throw Exception("Invalid material id", id);
  return MaterialIterator(*this, index);
}

std::string MaterialManager::NameOf(int id) {
  const int index = IndexOfId(id);
  return index < 0 ? std::string() : records_[static_cast<size_t>(index)].Name();
}

Trel::Caeapi::CPtr<Trel::Caeapi::IMaterial> MaterialManager::HostMaterialOf(int id) {
  const int index = IndexOfId(id);
  return index < 0 ? nullptr : records_[static_cast<size_t>(index)].HostMaterial();
}

int MaterialManager::MaxId() const { return RecordIds::MaxId(records_, sorted_); }

int MaterialManager::IndexOfHostMaterial(const Material::VornMaterial& vornMaterial) const {
  // The handle is dereferenced below, so null has to be answered first.
  if (!vornMaterial) return -1;
  return hostLabels_.IndexOfEntity(
      records_, *vornMaterial,
      [](const Material& record) -> const auto& { return record.HostMaterial(); });
}

int MaterialManager::FindByHostMaterial(const Material::VornMaterial& vornMaterial) {
  const int index = IndexOfHostMaterial(vornMaterial);
  return index < 0 ? -1 : records_[static_cast<size_t>(index)].Id();
}

MaterialIterator MaterialManager::GetByHostMaterial(const Material::VornMaterial& vornMaterial) {
  const int index = IndexOfHostMaterial(vornMaterial);
  if (index >= 0) return MaterialIterator(*this, index);
  // A null handle also ends up here, and a host material may give a null name; neither may reach
  // the exception as a null pointer.
  const char* name = vornMaterial ? vornMaterial->Name() : nullptr;
  throw BadEntityName(name ? name : "");
}

int MaterialManager::FindMatching(const std::string& typeName, const std::string& name,
                                  const Attributes& attributes) const {
  for (const Material& record : records_) {
    if (record.TypeName() == typeName && record.Name() == name && record.Attribs() == attributes) {
      return record.Id();
    }
  }
  return -1;
}

void MaterialManager::Add(const std::string& typeName, int id, const std::string& name,
                          const Attributes& attributes, bool check) {
  Add(typeName, id, name, attributes, MaterialTableAttributes(), check);
}

void MaterialManager::Add(const std::string& typeName, int id, const std::string& name,
                          const Attributes& attributes, const MaterialTableAttributes& tables,
                          bool check) {
  // Without check, a duplicate id is accepted and stays until SortAndRenumber: ids 4, 4, 7 become
  // 4, 7, 8, the second 4 taking the next id after the largest.
  if (check && IndexOfId(id) >= 0) {
    throw Exception("Add: Material already exists", id);
  }
  Material record;
  record.SetId(id);
  record.SetName(FittedName(name, id));
  record.SetTypeName(typeName);
  record.Attribs() = attributes;
  record.TableAttribs() = tables;
  Append(record);
}

void MaterialManager::Append(const Material& material) {
  records_.push_back(material);
  // The flag drops even if the new id is the largest, since sortedIds_ does not hold it. The host
  // label index needs no reset, as existing positions stay the same. References to records may
  // dangle once the vector grows.
  sorted_ = false;
}

void MaterialManager::SortAndRenumber() {
  RecordIds::SortAndRenumber(records_);
  firstOfId_.Forget();
  // The ids are copied only after renumbering, and sorted_ is set after that, so bisection works
  // on the final ids. Both position indexes are dropped because records may have moved.
  sortedIds_.Take(records_);
  sorted_ = true;
  hostLabels_.Forget();
}


int MaterialManager::InitializeFromVorn(const VornMaterialManager& vornManager) {
  if (!vornManager) return -1;
  const int count = vornManager->NumMaterials();
  // The simulation part's materials are loaded second; the prefix tells them from
  // the FEM part's materials of the same names.
  const size_t before = records_.size();
  // Decided once before the loop; testing for an empty list inside it would prefix every material
  // after the first of an initial load.
  const bool prefixNames = before != 0;
  const bool wasSorted = sorted_;
  records_.reserve(before + (count > 0 ? static_cast<size_t>(count) : 0));
  sorted_ = false;
  try {
    for (int i = 0; i < count; ++i) {
      Material::VornMaterial vornMaterial = vornManager->Material(i);
      if (!vornMaterial) continue;
      // The label is read before the handle is moved into the record, since a moved-from handle
      // can no longer be relied on to give it.
      const int label = vornMaterial->Label();
      records_.emplace_back(std::move(vornMaterial), label, 0);
      if (prefixNames) records_.back().SetName("SIM::" + records_.back().Name());
    }
  } catch (...) {
    // A failed load adds nothing.
    records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(before), records_.end());
    firstOfId_.Forget();
    // The earlier records kept their positions and sortedIds_ was not touched, so the old flag is
    // true again as it was.
    sorted_ = wasSorted;
    throw;
  }
  SortAndRenumber();
  return 0;
}

int MaterialManager::SendToVorn(const VornMaterialManagerForWrite& vornManager) {
  if (!vornManager) return -1;
  // Tested before the agent, so an empty manager can be sent without one.
  if (records_.empty()) return 0;
  if (!agent_) throw Exception("MaterialManager::SendToVorn w/NULL agent");
  for (Material& record : records_) {
    Trel::Caeapi::Ptr<Trel::Caeapi::IMaterial> created =
        vornManager->CreateMaterial(record.TypeName().c_str());
    if (!created) return -1;
    created->SetLabel(record.Id());
    record.SetHostMaterial(created);
    // Dropped for each record rather than once after the loop, so that an early return or an
    // exception leaves no index built on the previous host materials.
    hostLabels_.Forget();
    created->SetName(record.Name().c_str());
    const Trel::Caeapi::Ptr<Trel::Caeapi::IPropertyTable> table = created->PropertyTableForWrite();
    if (!table) return -1;
    agent_->SendToVorn(record.Attribs(), table, record.Name());
  }
  return 0;
}

}  // namespace BrennVorn
