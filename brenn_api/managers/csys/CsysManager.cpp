#include "brenn_api/managers/csys/CsysManager.h"

#include <algorithm>
#include <utility>

#include "foundation/core/Exception.h"
#include "foundation/units/UnitsConverter.h"

namespace BrennVorn {

namespace {

// The quantity id of lengths.
constexpr int kLengthQuantity = 30;

}  // namespace

CsysManager::CsysManager() { Append(Csys(0)); }

CsysManager::~CsysManager() = default;

int CsysManager::InitializeFromVorn(
    const Trel::Caeapi::CPtr<Trel::Caeapi::ICsysManager>& vornManager) {
  if (!vornManager) return -1;
  vornManager_ = vornManager;
  return 0;
}

int CsysManager::SendToVorn(const Trel::Caeapi::Ptr<Trel::Caeapi::ICsysManager>& vornManager) {
  if (!vornManager) return -1;
  const Brenn::UnitsConverter& converter = Brenn::UnitsConverter::Get();
  for (Csys& record : records_) {
    // An undefined record stands for no coordinate system: there is nothing to create.
    if (!record.IsDefined() || !record.HasGeometry()) continue;
    double origin[3];
    for (int i = 0; i < 3; ++i) origin[i] = converter.Convert(kLengthQuantity, record.Origin()[i]);
    const Trel::Caeapi::Ptr<Trel::Caeapi::ICsys> created = vornManager->CreateCsys(
        Csys::KnownType(record.Type()), origin, record.XAxis().data(), record.YAxis().data());
    if (!created) throw Exception("Csys not created in Vorn", record.Id());
    record.SetVornCsys(created);
    record.SetLabel(created->Label());
  }
  return 0;
}

int CsysManager::MaxId() const { return maxId_; }

const Csys* CsysManager::Find(int id) const {
  const auto found = positionOfId_.find(id);
  return found == positionOfId_.end() ? nullptr : &records_[found->second];
}

void CsysManager::Append(Csys record) {
  const int id = record.Id();
  records_.push_back(std::move(record));
  // The first record of an id stays the one found.
  positionOfId_.emplace(id, records_.size() - 1);
  maxId_ = std::max(maxId_, id);
}

void CsysManager::Reindex() {
  positionOfId_.clear();
  maxId_ = 0;
  for (std::size_t i = 0; i < records_.size(); ++i) {
    positionOfId_.emplace(records_[i].Id(), i);
    maxId_ = std::max(maxId_, records_[i].Id());
  }
}

const Csys& CsysManager::Get(int id) const {
  const Csys* record = Find(id);
  if (record == nullptr) throw Exception("Invalid Csys id", id);
  return *record;
}

const Csys& CsysManager::GetByLabel(int label) {
  if (label != 0) {
    for (Csys& record : records_) {
      if (record.Label() != label) continue;
      if (record.Id() < 1) {
        record.SetId(MaxId() + 1);
        Reindex();
      }
      return record;
    }
  }
  throw Exception("Invalid Csys Vorn label", label);
}

int CsysManager::FindEqual(const Csys& csys) const {
  for (const Csys& record : records_) {
    if (record == csys) return record.Id();
  }
  return -1;
}

int CsysManager::AssignId(const Csys& csys) {
  Csys record = csys;
  if (record.Id() == 0) record.SetId(MaxId() + 1);
  const int id = record.Id();
  Append(std::move(record));
  return id;
}

int CsysManager::IdForLabel(int label) {
  if (label != 0) {
    for (const Csys& record : records_) {
      if (record.Label() == label) return record.Id();
    }
  }
  if (!vornManager_) return -1;
  const Trel::Caeapi::CPtr<Trel::Caeapi::ICsys> vornCsys = vornManager_->CsysOfLabel(label);
  if (!vornCsys) return -1;
  return AssignId(Csys::FromVorn(vornCsys));
}

int CsysManager::RegisterVornCsys(const Trel::Caeapi::CPtr<Trel::Caeapi::ICsys>& vornCsys) {
  if (!vornCsys) return -1;
  const Csys csys = Csys::FromVorn(vornCsys);
  const int id = FindEqual(csys);
  return id >= 0 ? id : AssignId(csys);
}

Trel::Caeapi::CPtr<Trel::Caeapi::ICsys> CsysManager::DefinedVornCsys(int id) const {
  const Csys* csys = Find(id);
  if (csys == nullptr || !csys->IsDefined()) return {};
  return csys->VornCsys();
}

void CsysManager::Add(int id, const Triple& origin, const Triple& xAxis, const Triple& yAxis,
                      const Triple& zAxis) {
  AddRecord(Csys(0, origin, xAxis, yAxis, zAxis), id);
}

void CsysManager::Add(int type, const Triple& origin, const Triple& xAxis, const Triple& yAxis,
                      const Triple& zAxis, int id) {
  AddRecord(Csys(type, origin, xAxis, yAxis, zAxis), id == 0 ? MaxId() + 1 : id);
}

void CsysManager::AddRecord(Csys record, int id) {
  if (HasId(id)) throw Exception("Trying to create duplicate Csys id", id);
  record.SetId(id);
  Append(std::move(record));
}

int CsysManager::AddNext(const Triple& origin, const Triple& xAxis, const Triple& yAxis,
                         const Triple& zAxis) {
  const int id = MaxId() + 1;
  Add(id, origin, xAxis, yAxis, zAxis);
  return id;
}

}  // namespace BrennVorn
