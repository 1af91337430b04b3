// An allocator for the plug-in's large arrays (mesh ids, coordinates, node
// lists): a block of kLargeBlockBytes or more is mapped apart (LargeBlock.h),
// so that the memory of a model of millions of elements goes back to the
// system when freed and leaves no hole in the host's heap; a smaller one comes
// from the heap.
//
// LargeVector<T> is a std::vector with this allocator. It grows as a vector
// does, copying into a fresh block (reserve what is known); being of another
// type than std::vector<T>, it is not compared with or assigned to one
// directly (compare ranges, assign through begin and end).
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "foundation/core/LargeBlock.h"

namespace Brenn {

template <class T>
class LargeBlockAllocator {
 public:
  using value_type = T;

  LargeBlockAllocator() noexcept = default;
  template <class U>
  LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) {
    if (!Large(count)) return std::allocator<T>().allocate(count);
    if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    void* block = AllocateLargeBlock(count * sizeof(T));
    if (block == nullptr) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* values, std::size_t count) noexcept {
    if (Large(count))
      FreeLargeBlock(values, count * sizeof(T));
    else
      std::allocator<T>().deallocate(values, count);
  }

 private:
  // Blocks are mapped on page boundaries, which is alignment enough for any
  // value but an over-aligned one; those stay on the heap.
  static bool Large(std::size_t count) {
    return alignof(T) <= alignof(std::max_align_t) && IsLargeBlock(count, sizeof(T));
  }
};

// Any two allocate and free alike.
template <class T, class U>
bool operator==(const LargeBlockAllocator<T>&, const LargeBlockAllocator<U>&) {
  return true;
}
template <class T, class U>
bool operator!=(const LargeBlockAllocator<T>&, const LargeBlockAllocator<U>&) {
  return false;
}

template <class T>
using LargeVector = std::vector<T, LargeBlockAllocator<T>>;

}  // namespace Brenn
