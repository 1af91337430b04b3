/*
 * Keeps a control record's id and its integer and real slots in a private body, reached by index
 * through bounds-checked functions. A new record has no slots, so Resize has to run before the
 * first get or set.
 */
#include "foundation/jexutl/CJEXFESControl.h"

#include <algorithm>
#include <vector>

#include "foundation/jexutl/SlotAccess.h"

namespace Brenn {

namespace {
constexpr const char* kSource = "jexutl/CJEXFESControl";
}  // namespace

// The list names are spelled out in the condition texts of SlotAccess, so renaming one here means
// changing the text there, which the entity record shares.
struct CJEXFESControl::Body {
  int id = 0;
  std::vector<int> m_integers;
  std::vector<double> m_doubles;

  int& Integer(int index) { return SlotAccess::IntegerSlot(m_integers, index, kSource); }
  double& Double(int index) { return SlotAccess::DoubleSlot(m_doubles, index, kSource); }
};

CJEXFESControl::CJEXFESControl(int id) { pimpl_->id = id; }

// Body is complete from here on, which the header cannot offer to these defaulted members.
CJEXFESControl::CJEXFESControl(const CJEXFESControl& other) = default;
CJEXFESControl::CJEXFESControl(CJEXFESControl&& other) noexcept = default;
CJEXFESControl& CJEXFESControl::operator=(const CJEXFESControl& other) = default;
CJEXFESControl& CJEXFESControl::operator=(CJEXFESControl&& other) noexcept = default;
CJEXFESControl::~CJEXFESControl() = default;

int CJEXFESControl::GetId() const { return pimpl_->id; }
void CJEXFESControl::SetId(int id) { pimpl_->id = id; }

// A negative count empties its list: Resize(-1, 2) leaves no integers and two reals.
void CJEXFESControl::Resize(int nInts, int nDoubles) {
  pimpl_->m_integers.resize(static_cast<std::size_t>(std::max(nInts, 0)), 0);
  pimpl_->m_doubles.resize(static_cast<std::size_t>(std::max(nDoubles, 0)), 0.0);
}

int CJEXFESControl::GetInteger(int index) const { return pimpl_->Integer(index); }
void CJEXFESControl::SetInteger(int index, int value) { pimpl_->Integer(index) = value; }
double CJEXFESControl::GetDouble(int index) const { return pimpl_->Double(index); }
void CJEXFESControl::SetDouble(int index, double value) { pimpl_->Double(index) = value; }

int CJEXFESControl::IntegerCount() const { return static_cast<int>(pimpl_->m_integers.size()); }
int CJEXFESControl::DoubleCount() const { return static_cast<int>(pimpl_->m_doubles.size()); }

}  // namespace Brenn
