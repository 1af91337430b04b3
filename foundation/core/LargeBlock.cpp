#include "foundation/core/LargeBlock.h"

#include <sys/mman.h>

#include <cstdint>

namespace Brenn {

namespace {

// Blocks are laid on boundaries and in multiples of the size of a huge page, so
// that every page of a block can be a huge one and a growth that moves a block
// moves its huge pages whole rather than splitting them.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Sizes beyond this cannot be rounded up and mapped with their alignment slack.
constexpr std::size_t kMaxBytes = SIZE_MAX - 2 * kHugePage;

std::size_t Rounded(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

LargeBlockObserver g_observer = nullptr;

void Observe(std::size_t mapped, std::size_t unmapped) {
  if (g_observer != nullptr)
    g_observer(static_cast<std::ptrdiff_t>(mapped) - static_cast<std::ptrdiff_t>(unmapped));
}

// Asks for huge pages for the whole block of bytes. The whole block takes one
// advice: a block whose parts were advised apart would be several mappings, and
// a block is remapped as one. Where the system backs anonymous memory with huge
// pages only on request, this is the request; where it cannot, the block keeps
// ordinary pages.
void AdviseHugePages(void* block, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  ::madvise(block, Rounded(bytes), MADV_HUGEPAGE);
#else
  (void)block;
  (void)bytes;
#endif
}

// A fresh mapping of bytes (a multiple of kHugePage) starting on a boundary, not
// yet advised.
void* MapAligned(std::size_t bytes) {
  void* mapped = ::mmap(nullptr, bytes + kHugePage, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
  // The slack before and after the aligned block goes back.
  if (aligned > start) ::munmap(mapped, aligned - start);
  const std::size_t after = start + bytes + kHugePage - (aligned + bytes);
  if (after > 0) ::munmap(reinterpret_cast<void*>(aligned + bytes), after);
  return reinterpret_cast<void*>(aligned);
}

}  // namespace

void* AllocateLargeBlock(std::size_t bytes) {
  if (bytes > kMaxBytes) return nullptr;
  void* block = MapAligned(Rounded(bytes));
  if (block == nullptr) return nullptr;
  AdviseHugePages(block, bytes);
  Observe(Rounded(bytes), 0);
  return block;
}

void* ResizeLargeBlock(void* block, std::size_t oldBytes, std::size_t newBytes) {
  if (newBytes > kMaxBytes) return nullptr;
  const std::size_t had = Rounded(oldBytes);
  const std::size_t wanted = Rounded(newBytes);
  if (wanted == had) return block;
  if (wanted < had) {
    ::munmap(static_cast<char*>(block) + wanted, had - wanted);
    Observe(wanted, had);
    return block;
  }
  // In place when the addresses after the block are free; else the pages move
  // to a fresh aligned place (the old block stays as it was when that fails).
  if (::mremap(block, had, wanted, 0) != MAP_FAILED) {
    AdviseHugePages(block, newBytes);
    Observe(wanted, had);
    return block;
  }
  void* target = MapAligned(wanted);
  if (target == nullptr) return nullptr;
  void* moved = ::mremap(block, had, wanted, MREMAP_MAYMOVE | MREMAP_FIXED, target);
  if (moved == MAP_FAILED) {
    ::munmap(target, wanted);
    return nullptr;
  }
  AdviseHugePages(moved, newBytes);
  Observe(wanted, had);
  return moved;
}

void FreeLargeBlock(void* block, std::size_t bytes) {
  ::munmap(block, Rounded(bytes));
  Observe(0, Rounded(bytes));
}

void SetLargeBlockObserver(LargeBlockObserver observer) { g_observer = observer; }

}  // namespace Brenn
