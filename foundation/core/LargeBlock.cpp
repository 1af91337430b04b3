#include "foundation/core/LargeBlock.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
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

// The size of a huge page, and whether blocks spanning one are advised to the
// kernel for huge pages.
constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
std::atomic<bool> g_hugePages{true};

// Advises the kernel to back the range with huge pages, where that is set and
// the range spans one; pages already written keep their size.
void AdviseHuge(char* start, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  if (g_hugePages.load(std::memory_order_relaxed) && bytes >= kHugePageBytes)
    ::madvise(start, bytes, MADV_HUGEPAGE);
#else
  (void)start;
  (void)bytes;
#endif
}

// A fresh mapping of `rounded` bytes, or null. One for huge pages starts on a
// huge-page boundary, so that its whole huge pages can be backed by them.
char* MapFresh(std::size_t rounded) {
  const bool huge = g_hugePages.load(std::memory_order_relaxed) && rounded >= kHugePageBytes &&
                    rounded <= SIZE_MAX - kHugePageBytes;
  const std::size_t mapped = huge ? rounded + kHugePageBytes : rounded;
  void* block = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) return nullptr;
  char* start = static_cast<char*>(block);
  if (!huge) return start;
  const std::size_t head =
      (kHugePageBytes - reinterpret_cast<std::uintptr_t>(start) % kHugePageBytes) % kHugePageBytes;
  // The mapping holds one huge page more than asked: what lies before the
  // boundary and the rest of that page after the block go back.
  if (head > 0) ::munmap(start, head);
  ::munmap(start + head + rounded, kHugePageBytes - head);
  AdviseHuge(start + head, rounded);
  return start + head;
}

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
// stays kept), or null when none holds them.
char* TakeWhole(std::size_t rounded) {
  Reuse& reuse = TheReuse();
  std::lock_guard<std::mutex> lock(reuse.mutex);
  std::size_t best = reuse.kept.size();
  for (std::size_t i = 0; i < reuse.kept.size(); ++i) {
    const std::size_t bytes = reuse.kept[i].bytes;
    if (bytes >= rounded && (best == reuse.kept.size() || bytes < reuse.kept[best].bytes))
      best = i;
  }
  if (best == reuse.kept.size()) return nullptr;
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

// Moves the pages of [from, from + bytes) to `to`, in place of what is mapped
// there; both lie on page boundaries. A kernel that cannot move a range made of
// several mappings in one call refuses; the destination is then mapped afresh
// (a refused move may have unmapped it) and false is returned, the source left
// as it was. Null `to` on a failure of that mapping too.
bool MovePages(char* from, std::size_t bytes, char*& to) {
  if (::mremap(from, bytes, bytes, MREMAP_MAYMOVE | MREMAP_FIXED, to) != MAP_FAILED) return true;
  if (::mmap(to, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) ==
      MAP_FAILED)
    to = nullptr;
  return false;
}

// Moves kept pages into [start, start + bytes), in place of the unwritten pages
// mapped there, until the range is full or nothing is kept; the bytes moved.
// Kept blocks are taken most recently freed first, the last one split where
// the range ends. A kept block the kernel will not move goes back to the
// system. False in `ok` when the range could not be mapped again after a
// refused move (it then has a hole).
std::size_t FillFromKept(char* start, std::size_t bytes, bool& ok) {
  Reuse& reuse = TheReuse();
  std::lock_guard<std::mutex> lock(reuse.mutex);
  std::size_t filled = 0;
  ok = true;
  while (filled < bytes && !reuse.kept.empty()) {
    KeptBlock& block = reuse.kept.back();
    const std::size_t part = std::min(block.bytes, bytes - filled);
    char* to = start + filled;
    const bool moved = MovePages(block.start, part, to);
    if (moved) filled += part;
    else Unmap(block.start, part);
    block.start += part;
    block.bytes -= part;
    reuse.keptBytes -= part;
    if (block.bytes == 0) reuse.kept.pop_back();
    if (to == nullptr) {
      ok = false;
      break;
    }
  }
  return filled;
}

// A fresh mapping of `rounded` bytes whose pages past the first `skip` are
// taken from the kept blocks as far as they go; null when no memory is left.
// Every failure happens before the mapping is handed out.
char* MapFilled(std::size_t rounded, std::size_t skip) {
  char* start = MapFresh(rounded);
  if (start == nullptr) return nullptr;
  bool ok = true;
  const std::size_t filled =
      KeptLargeBlockBytes() > 0 ? FillFromKept(start + skip, rounded - skip, ok) : 0;
  // The kept pages moved in were counted already.
  Observe(rounded - filled, 0);
  if (!ok) {
    Unmap(start, rounded);
    return nullptr;
  }
  return start;
}

}  // namespace

void* AllocateLargeBlock(std::size_t bytes) {
  if (bytes > MaxBytes()) return nullptr;
  const std::size_t size = Rounded(bytes);
  if (char* kept = TakeWhole(size)) return kept;
  return MapFilled(size, 0);
}

void* ResizeLargeBlock(void* block, std::size_t oldBytes, std::size_t newBytes,
                       std::size_t usedBytes) {
  if (newBytes > MaxBytes()) return nullptr;
  const std::size_t had = Rounded(oldBytes);
  const std::size_t wanted = Rounded(newBytes);
  if (wanted == had) return block;
  char* start = static_cast<char*>(block);
  if (wanted < had) {
    // The pages given up go to the kept blocks when a scope is open, else back
    // to the system (one call unmaps a block made of several mappings too).
    if (!Keep(start + wanted, had - wanted)) Unmap(start + wanted, had - wanted);
    return block;
  }
  if (KeptLargeBlockBytes() == 0) {
    // In place where the addresses after the block are free, else its pages
    // move to a new place; the old block stays as it was when this fails.
    void* grown = ::mremap(block, had, wanted, MREMAP_MAYMOVE);
    if (grown != MAP_FAILED) {
      Observe(wanted, had);
      AdviseHuge(static_cast<char*>(grown), wanted);
      return grown;
    }
    // A block made of several mappings (kept pages moved into it) is not
    // resized by one call: it moves as below.
    if (errno != EFAULT) return nullptr;
  }
  // A new mapping whose room past the old size takes kept pages, written
  // already, in place of fresh ones; the block's pages move to its front, or,
  // where the kernel cannot move them together, its used bytes are copied.
  char* grown = MapFilled(wanted, had);
  if (grown == nullptr) return nullptr;
  char* front = grown;
  if (!MovePages(start, had, front)) {
    if (front == nullptr) {
      Unmap(grown, wanted);
      return nullptr;
    }
    const std::size_t used = std::min(usedBytes, oldBytes);
    if (used > 0) std::memcpy(grown, start, used);
    ::munmap(start, had);
  }
  // The block's pages (or the copy's source) are gone from where they were,
  // and its front took the place of fresh ones.
  Observe(0, had);
  return grown;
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

void SetLargeBlockHugePages(bool huge) { g_hugePages.store(huge, std::memory_order_relaxed); }

bool LargeBlockHugePages() { return g_hugePages.load(std::memory_order_relaxed); }

}  // namespace Brenn
