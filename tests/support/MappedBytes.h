// Counts the bytes of large blocks (mapped apart from the heap) in use while it
// lives, so that a test can tell that an array lies in such blocks and that they
// are all freed. It begins with no block kept from before, so that the blocks a
// test makes are its own. One at a time: the observer is process-wide.
#pragma once

#include <cstddef>

#include "foundation/core/LargeBlock.h"

class MappedBytes {
 public:
  MappedBytes() {
    Brenn::ReleaseKeptLargeBlocks();
    Count() = 0;
    Brenn::SetLargeBlockObserver([](std::ptrdiff_t bytes) { Count() += bytes; });
  }
  ~MappedBytes() { Brenn::SetLargeBlockObserver(nullptr); }
  MappedBytes(const MappedBytes&) = delete;
  MappedBytes& operator=(const MappedBytes&) = delete;

  // The bytes in use now, beyond those in use when this began counting.
  std::ptrdiff_t Now() const { return Count(); }

 private:
  static std::ptrdiff_t& Count() {
    static std::ptrdiff_t count = 0;
    return count;
  }
};

// The bytes a vector's capacity takes.
template <class List>
std::ptrdiff_t CapacityBytes(const List& list) {
  return static_cast<std::ptrdiff_t>(list.capacity() * sizeof(typename List::value_type));
}
