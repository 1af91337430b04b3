// Reserving room in a vector that is filled in batches of known size.
#pragma once

#include <algorithm>
#include <cstddef>

namespace Brenn {

// Room for wanted items in all. When the capacity must grow it at least doubles,
// as adding one item at a time would, so that many small reservations into one
// vector still copy each item a bounded number of times (exact reservations per
// batch would copy the whole vector for every batch).
template <class Vector>
void ReserveGrowing(Vector& items, std::size_t wanted) {
  if (wanted > items.capacity()) items.reserve(std::max(wanted, 2 * items.capacity()));
}

}  // namespace Brenn
