// Reserving room in a vector that is filled in batches of known size.
#pragma once

#include <algorithm>
#include <cstddef>
#include <new>
#include <stdexcept>

namespace Brenn {

// Room for wanted items in all. When the capacity must grow it at least doubles,
// as adding one item at a time would, so that many small reservations into one
// vector still copy each item a bounded number of times (exact reservations per
// batch would copy the whole vector for every batch).
template <class Vector>
void ReserveGrowing(Vector& items, std::size_t wanted) {
  if (wanted > items.capacity()) items.reserve(std::max(wanted, 2 * items.capacity()));
}

// Room for more items beyond the present ones, where it can be had: a reservation
// from a declared count is a hint, and the items are still added one by one when
// the memory or the vector's limit refuses it.
template <class Vector>
void TryReserveMore(Vector& items, std::size_t more) {
  try {
    items.reserve(items.size() + more);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
}

}  // namespace Brenn
