// Large blocks of the stand-in host's mesh storage, mapped apart from the heap.
//
// A mesh array of millions of entries grows as the elements arrive. Kept on the
// heap, each growth of a block that cannot grow in place copies it into a fresh
// block, so the array's pages are written two or three times over; mapped apart,
// a block grows by remapping its pages (nothing is copied) and is returned whole
// when freed. Its pages are backed by huge pages where the system allows, so
// that first writing a large array takes a few hundred page faults rather than
// hundreds of thousands. A block takes whole huge pages of address space; the
// part of them not written takes no memory.
#pragma once

#include <cstddef>

namespace standin {

// Arrays of at least this many bytes are mapped apart.
constexpr std::size_t kLargeBlockBytes = std::size_t{4} << 20;

// A block of at least bytes; null when no memory is left.
void* AllocateLargeBlock(std::size_t bytes);
// The block of oldBytes grown or shrunk to newBytes, its contents kept up to the
// smaller size; null (the block left as it was) when no memory is left.
void* ResizeLargeBlock(void* block, std::size_t oldBytes, std::size_t newBytes);
// Returns a block of bytes (the size it was allocated or last resized to).
void FreeLargeBlock(void* block, std::size_t bytes);

}  // namespace standin
