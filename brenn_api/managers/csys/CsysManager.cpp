#include "brenn_api/managers/csys/CsysManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "foundation/core/Exception.h"
#include "foundation/units/UnitsConverter.h"

namespace BrennVorn {

namespace {

// The quantity id of lengths.
constexpr int kLengthQuantity = 30;

// Cells of the geometry index per unit: a power of two, so that the scaling is
// exact, and cells far wider than the tolerance, so that a value seldom lies near
// enough to a cell's edge for a lookup to try both cells.
constexpr double kCellsPerUnit = 16384.0;
// How far from a component an equal one can lie: the tolerance, with room for
// the rounding of the difference the comparison takes.
constexpr double kReach = 2 * Csys::kTolerance;

// The cell of a value, cells centred on the multiples of their width, so that
// the values axes mostly hold (0, 1, -1, halves) lie in their cells' middles.
double CellOf(double value) { return std::floor(value * kCellsPerUnit + 0.5); }

// The twelve components of origin and axes; false when the record has no
// geometry.
bool Components(const Csys& csys, std::array<double, 12>& values) {
  if (!csys.HasGeometry()) return false;
  const std::vector<double>* parts[] = {&csys.Origin(), &csys.XAxis(), &csys.YAxis(),
                                        &csys.ZAxis()};
  for (int p = 0; p < 4; ++p)
    for (int i = 0; i < 3; ++i) values[3 * p + i] = (*parts[p])[i];
  return true;
}

}  // namespace

std::size_t CsysManager::CellHash::operator()(const Cell& cell) const {
  std::uint64_t seed = static_cast<std::uint64_t>(cell.type);
  for (double value : cell.cells) {
    const double normal = value + 0.0;  // -0 and 0 alike
    std::uint64_t bits = 0;
    std::memcpy(&bits, &normal, sizeof bits);
    seed ^= bits + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
  }
  return static_cast<std::size_t>(seed);
}

bool CsysManager::CellRange(const Csys& csys, Cell& low, Cell& high) {
  std::array<double, 12> values{};
  if (!Components(csys, values)) return false;
  low.type = high.type = csys.Type();
  for (std::size_t k = 0; k < values.size(); ++k) {
    // Rounding is monotonic: any value within reach of values[k] has its cell
    // between these two.
    low.cells[k] = CellOf(values[k] - kReach);
    high.cells[k] = CellOf(values[k] + kReach);
    if (!std::isfinite(low.cells[k]) || !std::isfinite(high.cells[k])) return false;
  }
  return true;
}

void CsysManager::IndexGeometry(std::size_t position) {
  const Csys& record = records_[position];
  std::array<double, 12> values{};
  Cell cell;
  cell.type = record.Type();
  bool finite = Components(record, values);
  for (std::size_t k = 0; finite && k < values.size(); ++k) {
    cell.cells[k] = CellOf(values[k]);
    finite = std::isfinite(cell.cells[k]);
  }
  if (finite)
    positionsOfCell_[cell].push_back(position);
  else
    outsideCells_.push_back(position);
}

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
    labelsChanged_ = true;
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
  const int label = record.Label();
  records_.push_back(std::move(record));
  const std::size_t position = records_.size() - 1;
  // The first record of an id, and of a label, stays the one found.
  positionOfId_.emplace(id, position);
  if (label != 0) positionOfLabel_.emplace(label, position);
  maxId_ = std::max(maxId_, id);
  IndexGeometry(position);
}

std::size_t CsysManager::FindLabel(int label) {
  if (labelsChanged_) {
    positionOfLabel_.clear();
    for (std::size_t i = 0; i < records_.size(); ++i)
      if (records_[i].Label() != 0) positionOfLabel_.emplace(records_[i].Label(), i);
    labelsChanged_ = false;
  }
  const auto found = label != 0 ? positionOfLabel_.find(label) : positionOfLabel_.end();
  return found == positionOfLabel_.end() ? records_.size() : found->second;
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
  const std::size_t position = FindLabel(label);
  if (position == records_.size()) throw Exception("Invalid Csys Vorn label", label);
  Csys& record = records_[position];
  if (record.Id() < 1) {
    record.SetId(MaxId() + 1);
    Reindex();
  }
  return record;
}

int CsysManager::FindEqual(const Csys& csys) const {
  Cell low;
  Cell high;
  if (!CellRange(csys, low, high)) {
    for (const Csys& record : records_) {
      if (record == csys) return record.Id();
    }
    return -1;
  }
  // The first equal record: among those outside the cells, and in every cell
  // between low and high (one cell, unless a component lies within reach of a
  // cell's edge). Each list ascends, so a list is read only up to the first
  // equal record or the best position found so far.
  std::size_t first = records_.size();
  const auto search = [&](const std::vector<std::size_t>& positions) {
    for (const std::size_t position : positions) {
      if (position >= first) return;
      if (records_[position] == csys) {
        first = position;
        return;
      }
    }
  };
  search(outsideCells_);
  std::array<std::size_t, 12> straddling{};
  std::size_t count = 0;
  for (std::size_t k = 0; k < low.cells.size(); ++k)
    if (high.cells[k] != low.cells[k]) straddling[count++] = k;
  Cell probe = low;
  for (std::uint32_t choice = 0; choice < (std::uint32_t{1} << count); ++choice) {
    for (std::size_t b = 0; b < count; ++b) {
      const std::size_t k = straddling[b];
      probe.cells[k] = (choice >> b) & 1U ? high.cells[k] : low.cells[k];
    }
    const auto found = positionsOfCell_.find(probe);
    if (found != positionsOfCell_.end()) search(found->second);
  }
  return first < records_.size() ? records_[first].Id() : -1;
}

int CsysManager::AssignId(const Csys& csys) {
  Csys record = csys;
  if (record.Id() == 0) record.SetId(MaxId() + 1);
  const int id = record.Id();
  Append(std::move(record));
  return id;
}

int CsysManager::IdForLabel(int label) {
  const std::size_t position = FindLabel(label);
  if (position != records_.size()) return records_[position].Id();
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
