/*
 * Keeps a dataset record's fields and slot lists in a private body and converts between spherical
 * and Cartesian coordinates. Slot getters and setters go through the same checked functions of the
 * body, which return references, so a read and a write fail alike on a bad index. A new record has
 * empty lists, so Resize has to come before the first slot access. The two conversions are static
 * and touch no record.
 */
#include "foundation/jexutl/CJEXEntity.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/jexutl/SlotAccess.h"

namespace Brenn {

namespace {

constexpr const char* kSource = "jexutl/CJEXEntity";
// Magnitudes at or below this count as zero in the angle conversions.
constexpr double kTiny = 1.1920928955078125e-07;
const double kDegrees = 180.0 / std::acos(-1.0);

// Removes rounding noise such as the 1.2e-16 that cos gives at 90 degrees, and turns -0.0 into
// 0.0. The threshold is absolute, so a vector of length 1e-8 becomes all zeros.
double Clean(double value) { return std::fabs(value) <= kTiny ? 0.0 : value; }

}  // namespace

// The slot functions are not const, yet the const getters of the entity call them too, so this
// relies on ValueBody giving access to a non-const body from a const record.
struct CJEXEntity::Body {
  int id = 0;
  std::string name;
  int type = kDefaultType;
  std::vector<int> m_integers;
  std::vector<double> m_doubles;
  std::vector<CJEXSelection> m_selections;
  std::vector<int> m_references;

  int& Integer(int index) { return SlotAccess::IntegerSlot(m_integers, index, kSource); }
  double& Double(int index) { return SlotAccess::DoubleSlot(m_doubles, index, kSource); }
  CJEXSelection& Selection(int index) {
    return SlotAccess::Slot(m_selections, index,
                            "index >= 0 && index < (int)pimpl_->m_selections.size()", kSource);
  }
  int& Reference(int index) {
    return SlotAccess::Slot(m_references, index,
                            "index >= 0 && index < (int)pimpl_->m_references.size()", kSource);
  }
};

CJEXEntity::CJEXEntity(int id) { pimpl_->id = id; }

CJEXEntity::CJEXEntity(int id, const std::string& name, int type) : CJEXEntity(id) {
  pimpl_->name = name;
  pimpl_->type = type;
}

// Defaulted here, where Body is a complete type; the header only declares it.
CJEXEntity::CJEXEntity(const CJEXEntity& other) = default;
CJEXEntity::CJEXEntity(CJEXEntity&& other) noexcept = default;
CJEXEntity& CJEXEntity::operator=(const CJEXEntity& other) = default;
CJEXEntity& CJEXEntity::operator=(CJEXEntity&& other) noexcept = default;
CJEXEntity::~CJEXEntity() = default;

int CJEXEntity::GetId() const { return pimpl_->id; }
void CJEXEntity::SetId(int id) { pimpl_->id = id; }
std::string CJEXEntity::GetName() const { return pimpl_->name; }
void CJEXEntity::SetName(const std::string& name) { pimpl_->name = name; }
int CJEXEntity::GetType() const { return pimpl_->type; }
void CJEXEntity::SetType(int type) { pimpl_->type = type; }

// Negative counts become 0 before the cast, since -1 as a size_t would ask for an enormous list.
// Slots below the new length keep their values: going from 5 integers to 3 keeps slots 0 to 2.
void CJEXEntity::Resize(int nInts, int nDoubles, int nSelections, int nReferences) {
  pimpl_->m_integers.resize(static_cast<std::size_t>(std::max(nInts, 0)), 0);
  pimpl_->m_doubles.resize(static_cast<std::size_t>(std::max(nDoubles, 0)), 0.0);
  pimpl_->m_selections.resize(static_cast<std::size_t>(std::max(nSelections, 0)));
  pimpl_->m_references.resize(static_cast<std::size_t>(std::max(nReferences, 0)), 0);
}

int CJEXEntity::GetInteger(int index) const { return pimpl_->Integer(index); }
void CJEXEntity::SetInteger(int index, int value) { pimpl_->Integer(index) = value; }
double CJEXEntity::GetDouble(int index) const { return pimpl_->Double(index); }
void CJEXEntity::SetDouble(int index, double value) { pimpl_->Double(index) = value; }
const CJEXSelection& CJEXEntity::GetSelection(int index) const { return pimpl_->Selection(index); }
// The reference points into the list itself, so a later Resize can leave it dangling.
CJEXSelection& CJEXEntity::GetSelection(int index) { return pimpl_->Selection(index); }
void CJEXEntity::SetSelection(int index, const CJEXSelection& selection) {
  pimpl_->Selection(index) = selection;
}
int CJEXEntity::GetReference(int index) const { return pimpl_->Reference(index); }
void CJEXEntity::SetReference(int index, int value) { pimpl_->Reference(index) = value; }

int CJEXEntity::IntegerCount() const { return static_cast<int>(pimpl_->m_integers.size()); }
int CJEXEntity::DoubleCount() const { return static_cast<int>(pimpl_->m_doubles.size()); }
int CJEXEntity::SelectionCount() const { return static_cast<int>(pimpl_->m_selections.size()); }
int CJEXEntity::ReferenceCount() const { return static_cast<int>(pimpl_->m_references.size()); }

// Theta is measured from the z axis and phi from the x axis within the xy plane: r = 2, theta =
// 90, phi = 0 gives (2, 0, 0).
void CJEXEntity::AnglesToVector(double r, double theta, double phi, double& x, double& y,
                                double& z) {
  const double t = theta / kDegrees;
  const double p = phi / kDegrees;
  x = Clean(r * std::sin(t) * std::cos(p));
  y = Clean(r * std::sin(t) * std::sin(p));
  z = Clean(r * std::cos(t));
}

void CJEXEntity::VectorToAngles(double x, double y, double z, double& r, double& theta,
                                double& phi) {
  r = std::sqrt(x * x + y * y + z * z);
  // Returning here also keeps a zero r from dividing z below.
  if (r <= kTiny) {
    r = theta = phi = 0.0;
    return;
  }
  theta = std::acos(z / r) * kDegrees;
  // Near the z axis x and y are only noise and would give an arbitrary phi. Otherwise phi lies
  // between -180 and 180, so an angle of 270 converted to a vector and back returns as -90.
  phi = (std::fabs(x) <= kTiny && std::fabs(y) <= kTiny) ? 0.0 : std::atan2(y, x) * kDegrees;
}

}  // namespace Brenn
