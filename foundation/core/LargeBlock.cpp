#include "foundation/core/LargeBlock.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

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

// The freed blocks kept while a reuse scope is open: whole pages, each the whole
// or a part of one mapping.
struct KeptBlock {
  char* start;
  std::size_t bytes;
};

struct Reuse {
  std::mutex mutex;
  int scopes = 0;
  std::vector<KeptBlock> kept;
  std::size_t keptBytes = 0;
};

Reuse& TheReuse() {
  static Reuse* reuse = new Reuse;  // never destroyed: blocks may be freed at exit
  return *reuse;
}

void Unmap(void* block, std::size_t rounded) {
  ::munmap(block, rounded);
  Observe(0, rounded);
}

// Keeps the pages for reuse when a scope is open; false when they were not kept.
bool Keep(char* start, std::size_t rounded) {
  if (rounded == 0) return true;
  Reuse& reuse = TheReuse();
  std::lock_guard<std::mutex> lock(reuse.mutex);
  if (reuse.scopes == 0) return false;
  try {
    reuse.kept.push_back(KeptBlock{start, rounded});
  } catch (const std::bad_alloc&) {
    return false;
  }
  reuse.keptBytes += rounded;
  return true;
}

// The front `rounded` bytes of the smallest kept block that holds them (the rest
// stays kept), or null. When none holds them, every kept block goes back to the
// system: arrays grow by doubling, so the blocks asked for next are larger still,
// and kept pages that no block can take would only add to the peak.
char* TakeKept(std::size_t rounded) {
  Reuse& reuse = TheReuse();
  std::vector<KeptBlock> tooSmall;
  {
    std::lock_guard<std::mutex> lock(reuse.mutex);
    if (reuse.kept.empty()) return nullptr;
    std::size_t best = reuse.kept.size();
    for (std::size_t i = 0; i < reuse.kept.size(); ++i) {
      const std::size_t bytes = reuse.kept[i].bytes;
      if (bytes >= rounded && (best == reuse.kept.size() || bytes < reuse.kept[best].bytes))
        best = i;
    }
    if (best < reuse.kept.size()) {
      KeptBlock& block = reuse.kept[best];
      char* start = block.start;
      block.start += rounded;
      block.bytes -= rounded;
      if (block.bytes == 0) {
        block = reuse.kept.back();
        reuse.kept.pop_back();
      }
      reuse.keptBytes -= rounded;
      return start;
    }
    tooSmall.swap(reuse.kept);
    reuse.keptBytes = 0;
  }
  for (const KeptBlock& block : tooSmall) Unmap(block.start, block.bytes);
  return nullptr;
}

}  // namespace

void* AllocateLargeBlock(std::size_t bytes) {
  if (bytes > MaxBytes()) return nullptr;
  const std::size_t size = Rounded(bytes);
  if (char* kept = TakeKept(size)) return kept;
  void* block =
      ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) return nullptr;
  Observe(size, 0);
  return block;
}

void* ResizeLargeBlock(void* block, std::size_t oldBytes, std::size_t newBytes,
                       std::size_t usedBytes) {
  if (newBytes > MaxBytes()) return nullptr;
  const std::size_t had = Rounded(oldBytes);
  const std::size_t wanted = Rounded(newBytes);
  if (wanted == had) return block;
  char* start = static_cast<char*>(block);
  // Pages given up go to the kept blocks when a scope is open; a growth takes a
  // kept block first, paying a copy of what is used for pages already written.
  if (wanted < had && Keep(start + wanted, had - wanted)) return block;
  if (wanted > had) {
    if (char* kept = TakeKept(wanted)) {
      const std::size_t used = std::min(usedBytes, oldBytes);
      if (used > 0) std::memcpy(kept, start, used);
      // The block given up goes back to the system: kept, the smaller blocks a
      // growing array leaves behind would be held beside it to the end.
      Unmap(start, had);
      return kept;
    }
  }
  // In place where the addresses after the block are free, else its pages move
  // to a new place; shrinking gives back the pages past the new end. The old
  // block stays as it was when this fails.
  void* moved = ::mremap(block, had, wanted, MREMAP_MAYMOVE);
  if (moved == MAP_FAILED) return nullptr;
  Observe(wanted, had);
  return moved;
}

void FreeLargeBlock(void* block, std::size_t bytes) {
  const std::size_t rounded = Rounded(bytes);
  if (!Keep(static_cast<char*>(block), rounded)) Unmap(block, rounded);
}

LargeBlockReuse::LargeBlockReuse() {
  Reuse& reuse = TheReuse();
  std::lock_guard<std::mutex> lock(reuse.mutex);
  ++reuse.scopes;
}

LargeBlockReuse::~LargeBlockReuse() {
  Reuse& reuse = TheReuse();
  std::vector<KeptBlock> kept;
  {
    std::lock_guard<std::mutex> lock(reuse.mutex);
    if (--reuse.scopes > 0) return;
    kept.swap(reuse.kept);
    reuse.keptBytes = 0;
  }
  for (const KeptBlock& block : kept) Unmap(block.start, block.bytes);
}

std::size_t KeptLargeBlockBytes() {
  Reuse& reuse = TheReuse();
  std::lock_guard<std::mutex> lock(reuse.mutex);
  return reuse.keptBytes;
}

void SetLargeBlockObserver(LargeBlockObserver observer) { g_observer = observer; }

}  // namespace Brenn
