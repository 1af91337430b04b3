#include "foundation/core/LargeBlock.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace Brenn {

namespace {

// Blocks are mapped in whole pages.
std::size_t PageBytes() {
  static const std::size_t bytes = [] {
    const long page = ::sysconf(_SC_PAGESIZE);
    return page > 0 ? static_cast<std::size_t>(page) : std::size_t{4096};
  }();
  return bytes;
}

// Sizes beyond this cannot be rounded up to whole pages.
std::size_t MaxBytes() { return SIZE_MAX - PageBytes(); }

std::size_t Rounded(std::size_t bytes) {
  const std::size_t page = PageBytes();
  return (bytes + page - 1) / page * page;
}

LargeBlockObserver g_observer = nullptr;

void Observe(std::size_t mapped, std::size_t unmapped) {
  if (g_observer != nullptr)
    g_observer(static_cast<std::ptrdiff_t>(mapped) - static_cast<std::ptrdiff_t>(unmapped));
}

}  // namespace

void* AllocateLargeBlock(std::size_t bytes) {
  if (bytes > MaxBytes()) return nullptr;
  const std::size_t size = Rounded(bytes);
  void* block =
      ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) return nullptr;
  Observe(size, 0);
  return block;
}

void* ResizeLargeBlock(void* block, std::size_t oldBytes, std::size_t newBytes) {
  if (newBytes > MaxBytes()) return nullptr;
  const std::size_t had = Rounded(oldBytes);
  const std::size_t wanted = Rounded(newBytes);
  if (wanted == had) return block;
  // In place where the addresses after the block are free, else its pages move
  // to a new place; shrinking gives back the pages past the new end. The old
  // block stays as it was when this fails.
  void* moved = ::mremap(block, had, wanted, MREMAP_MAYMOVE);
  if (moved == MAP_FAILED) return nullptr;
  Observe(wanted, had);
  return moved;
}

void FreeLargeBlock(void* block, std::size_t bytes) {
  ::munmap(block, Rounded(bytes));
  Observe(0, Rounded(bytes));
}

void SetLargeBlockObserver(LargeBlockObserver observer) { g_observer = observer; }

}  // namespace Brenn
