// Large blocks of memory, mapped apart from the heap.
//
// A mesh array of millions of entries is written once, page by page, as a model
// is read or sent. Taken from the heap, every page of it is a fresh 4 KiB page
// whose first write is a page fault. Mapped apart, a block is backed by huge
// pages where the system allows (a few hundred faults rather than hundreds of
// thousands) and is returned whole when freed, so the advice given for it goes
// with it and never reaches memory that others allocate later; a block resized
// here keeps its pages (it is remapped, not copied). A block takes whole huge
// pages of address space; of them, those not written take no memory.
#pragma once

#include <cstddef>

namespace Brenn {

// Arrays of at least this many bytes are mapped apart. A partly written huge
// page is backed whole, so a block takes up to one huge page (2 MiB) more than
// is written to it: at this size, at most half as much again.
constexpr std::size_t kLargeBlockBytes = std::size_t{4} << 20;

// Whether count values of valueBytes each make a large block.
constexpr bool IsLargeBlock(std::size_t count, std::size_t valueBytes) {
  return count >= (kLargeBlockBytes + valueBytes - 1) / valueBytes;
}

// A block of at least bytes; null when no memory is left.
void* AllocateLargeBlock(std::size_t bytes);
// The block of oldBytes grown or shrunk to newBytes, its contents kept up to the
// smaller size; null (the block left as it was) when no memory is left.
void* ResizeLargeBlock(void* block, std::size_t oldBytes, std::size_t newBytes);
// Returns a block of bytes (the size it was allocated or last resized to).
void FreeLargeBlock(void* block, std::size_t bytes);

// Told the change in bytes mapped each time a block is mapped, resized or
// freed, so that a program measuring its memory counts these blocks beside its
// heap. One observer for the process; null (the default) tells no one.
using LargeBlockObserver = void (*)(std::ptrdiff_t bytes);
void SetLargeBlockObserver(LargeBlockObserver observer);

}  // namespace Brenn
