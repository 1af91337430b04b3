// Reserving room in a vector that is filled in batches of known size.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace Brenn {

// Asks the system to back the pages of a large array not written yet with huge
// pages, where it does so only on request: writing a mesh array of millions of
// entries for the first time then takes a few hundred page faults instead of
// hundreds of thousands. Arrays under a few megabytes are left as they are.
void AdviseLargeArray(const void* data, std::size_t bytes);

// Room for exactly wanted items; a large array's pages are advised as above
// before the items held are moved into it.
template <class Vector>
void ReserveRoom(Vector& items, std::size_t wanted) {
  if (wanted <= items.capacity()) return;
  if (items.empty()) {
    items.reserve(wanted);
    AdviseLargeArray(items.data(), items.capacity() * sizeof(*items.data()));
    return;
  }
  Vector grown;
  grown.reserve(wanted);
  AdviseLargeArray(grown.data(), grown.capacity() * sizeof(*grown.data()));
  grown.insert(grown.end(), std::make_move_iterator(items.begin()),
               std::make_move_iterator(items.end()));
  items.swap(grown);
}

// Room for wanted items in all. When the capacity must grow it at least doubles,
// as adding one item at a time would, so that many small reservations into one
// vector still copy each item a bounded number of times (exact reservations per
// batch would copy the whole vector for every batch).
template <class Vector>
void ReserveGrowing(Vector& items, std::size_t wanted) {
  if (wanted > items.capacity()) ReserveRoom(items, std::max(wanted, 2 * items.capacity()));
}

}  // namespace Brenn
