#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace Brenn {
namespace SlotAccess {

// The slot index of a record's list, checked: a bad index is a fault of the calling
// parser, so it fails loudly with the record's source and the broken condition.
template <typename T>
T& Slot(std::vector<T>& slots, int index, const char* condition, const char* source) {
  if (index < 0 || index >= static_cast<int>(slots.size()))
    throw std::out_of_range(std::string(source) + ": " + condition);
  return slots[static_cast<std::size_t>(index)];
}

// The slot lists that both the entity and the control records have.
inline int& IntegerSlot(std::vector<int>& slots, int index, const char* source) {
  return Slot(slots, index, "index >= 0 && index < (int)pimpl_->m_integers.size()", source);
}

inline double& DoubleSlot(std::vector<double>& slots, int index, const char* source) {
  return Slot(slots, index, "index >= 0 && index < (int)pimpl_->m_doubles.size()", source);
}

}  // namespace SlotAccess
}  // namespace Brenn
