// Large blocks of memory, mapped apart from the heap.
//
// A mesh array of millions of entries is written once, page by page, as a model
// is read or sent. Mapped apart, a block goes back to the system whole when
// freed (but for the few kept for the next blocks, see kKeptLargeBlockBytes),
// so an import leaves no hole of its size in the heap; a block resized
// here keeps its pages (it is remapped, not copied), so a growing array is never
// copied into fresh memory. A block spanning a huge page (2 MiB) starts on a
// huge-page boundary and is advised to the kernel for huge pages: a fresh page
// costs the kernel less per byte in 2 MiB than in 4 KiB, and the imports'
// whole-process benchmarks measure the advice both ways (time and page faults
// with it on and off, and the kernel's compaction stalls, which would make a
// first touch wait). Blocks are not faulted in ahead of their writes: faulted
// in ahead, in one call, they cost the same.
#pragma once

#include <cstddef>

namespace Brenn {

// Arrays of at least this many bytes are mapped apart; smaller ones stay on
// the heap, where their memory is reused from one allocation to the next. Low
// enough that the per-collector arrays of a mesh of some 100,000 elements are
// mapped, so that the pages one import phase frees serve the next
// (LargeBlockReuse); high enough that the many small arrays of a model stay on
// the heap.
constexpr std::size_t kLargeBlockBytes = std::size_t{256} << 10;

// Whether count values of valueBytes each make a large block.
constexpr bool IsLargeBlock(std::size_t count, std::size_t valueBytes) {
  return count >= (kLargeBlockBytes + valueBytes - 1) / valueBytes;
}

// The bytes of freed blocks kept for the next blocks outside a reuse scope (see
// LargeBlockReuse): written pages at addresses the process has used serve a new
// block without a page fault, where the kernel would map and clear fresh pages
// (and, on a virtual machine, the host would map them again). No more than the
// largest block the C library's allocator serves again from its heap once freed
// (its largest mmap threshold on 64-bit systems).
constexpr std::size_t kKeptLargeBlockBytes = std::size_t{32} << 20;

// A block of at least bytes; null when no memory is left. Its contents are
// unspecified (a block handed out again keeps what was written in it).
void* AllocateLargeBlock(std::size_t bytes);
// The block of oldBytes grown or shrunk to newBytes, its contents kept up to the
// smaller size, or up to usedBytes when that is smaller (the rest of the block is
// unspecified); null (the block left as it was) when no memory is left.
void* ResizeLargeBlock(void* block, std::size_t oldBytes, std::size_t newBytes,
                       std::size_t usedBytes = static_cast<std::size_t>(-1));
// Returns a block of bytes (the size it was allocated or last resized to).
void FreeLargeBlock(void* block, std::size_t bytes);

// While one lives (on any thread), freed blocks are all kept for the next blocks
// allocated or grown; outside any, as long as the bytes kept stay within
// kKeptLargeBlockBytes, and the rest goes back to the system. When the last
// scope goes, the blocks kept last stay as far as kKeptLargeBlockBytes goes,
// the others go back. Scopes nest. Kept blocks that lie end to end are one. A
// block asked for is the front of the smallest kept block that holds it; where
// none does, it is a new mapping into which kept pages are moved (remapped,
// never copied) as far as they go, so that any freed page serves any later
// block. A block grows into the smallest kept block that holds its new size,
// its used bytes copied; where none does, the same way: its room past the old
// size takes kept pages.
class LargeBlockReuse {
 public:
  LargeBlockReuse();
  ~LargeBlockReuse();
  LargeBlockReuse(const LargeBlockReuse&) = delete;
  LargeBlockReuse& operator=(const LargeBlockReuse&) = delete;
};

// The bytes of freed blocks kept for reuse now.
std::size_t KeptLargeBlockBytes();
// Gives every kept block back to the system now.
void ReleaseKeptLargeBlocks();

// Told the change in the bytes of blocks in use each time a block is handed
// out, resized or freed (a block kept for reuse is not in use), so that a
// program measuring its memory counts these blocks beside its heap, as a heap
// counts what is allocated. One observer for the process; null (the default)
// tells no one.
using LargeBlockObserver = void (*)(std::ptrdiff_t bytes);
void SetLargeBlockObserver(LargeBlockObserver observer);

// Whether new blocks spanning a huge page are mapped on a huge-page boundary and
// advised to the kernel for huge pages (on by default; see the top). For the
// process; blocks mapped already keep what they had.
void SetLargeBlockHugePages(bool huge);
bool LargeBlockHugePages();

}  // namespace Brenn
