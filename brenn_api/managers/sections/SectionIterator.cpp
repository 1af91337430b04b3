/*
 * Holds a manager pointer and a position, and checks the position against the manager's current
 * size at each use rather than storing an end.
 */
#include "brenn_api/managers/sections/SectionIterator.h"

#include "brenn_api/managers/sections/SectionManager.h"
#include "foundation/core/Exception.h"

namespace BrennVorn {

SectionIterator::SectionIterator(SectionManager* manager, int position)
    : manager_(manager), position_(position) {
  Brenn::CheckInvariant(manager_ != nullptr);
}

// A negative position also counts as the end, so Section does not reach At with it.
bool SectionIterator::Done() const { return position_ < 0 || position_ >= manager_->Size(); }

SectionIterator& SectionIterator::operator++() {
  if (!Done()) ++position_;
  return *this;
}

SectionIterator SectionIterator::operator++(int) {
  // Copied before advancing, so the caller gets the old position.
  SectionIterator before = *this;
  ++*this;
  return before;
}

BrennVorn::Section& SectionIterator::Section() const {
  if (Done()) throw Exception("SectionIterator has no current section");
  return manager_->At(position_);
}

}  // namespace BrennVorn
