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

// Tells the observer of a change in the bytes of blocks in use.
void Observe(std::size_t added, std::size_t removed) {
  if (g_observer != nullptr)
    g_observer(static_cast<std::ptrdiff_t>(added) - static_cast<std::ptrdiff_t>(removed));
}

// The freed blocks kept for reuse: whole pages, each the whole or a part of one
// mapping, or of mappings that lie end to end.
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

void Unmap(void* block, std::size_t rounded) { ::munmap(block, rounded); }

// Keeps the pages for reuse: always while a scope is open, else as long as the
// bytes kept stay within kKeptLargeBlockBytes; false when they were not kept.
bool Keep(char* start, std::size_t rounded) {
  if (rounded == 0) return true;
  Reuse& reuse = TheReuse();
  std::lock_guard<std::mutex> lock(reuse.mutex);
  if (reuse.scopes == 0 && reuse.keptBytes + rounded > kKeptLargeBlockBytes) return false;
  // A kept block just before or after it joins it: the parts of a block handed out
  // part by part make it whole again once they are all freed, so that the next
  // block of its size takes it where it lies.
  KeptBlock joined{start, rounded};
  std::size_t removed = 0;
  for (std::size_t i = 0; i < reuse.kept.size();) {
    const KeptBlock other = reuse.kept[i];
    if (other.start + other.bytes == joined.start || joined.start + joined.bytes == other.start) {
      joined.start = std::min(joined.start, other.start);
      joined.bytes += other.bytes;
      reuse.kept[i] = reuse.kept.back();
      reuse.kept.pop_back();
      ++removed;
    } else {
      ++i;
    }
  }
  if (removed == 0) {
    try {
      reuse.kept.reserve(reuse.kept.size() + 1);
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  reuse.kept.push_back(joined);  // room was there or was made
  reuse.keptBytes += rounded;
  return true;
}

// The front `bytes` of the kept block at `index` (the rest stays kept); the
// caller holds the lock.
char* TakeFront(Reuse& reuse, std::size_t index, std::size_t bytes) {
  KeptBlock& block = reuse.kept[index];
  char* start = block.start;
  block.start += bytes;
  block.bytes -= bytes;
  if (block.bytes == 0) {
    block = reuse.kept.back();
    reuse.kept.pop_back();
  }
  reuse.keptBytes -= bytes;
  return start;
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
  return best == reuse.kept.size() ? nullptr : TakeFront(reuse, best, rounded);
}

// The front `bytes` of the kept block that starts at `start`, or null when no
// kept block starts there or it is smaller.
char* TakeAt(char* start, std::size_t bytes) {
  Reuse& reuse = TheReuse();
  std::lock_guard<std::mutex> lock(reuse.mutex);
  for (std::size_t i = 0; i < reuse.kept.size(); ++i)
    if (reuse.kept[i].start == start)
      return reuse.kept[i].bytes < bytes ? nullptr : TakeFront(reuse, i, bytes);
  return nullptr;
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
  if (KeptLargeBlockBytes() > 0) FillFromKept(start + skip, rounded - skip, ok);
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
  char* block = TakeWhole(size);
  if (block == nullptr) block = MapFilled(size, 0);
  if (block != nullptr) Observe(size, 0);
  return block;
}

void* ResizeLargeBlock(void* block, std::size_t oldBytes, std::size_t newBytes,
                       std::size_t usedBytes) {
  if (newBytes > MaxBytes()) return nullptr;
  const std::size_t had = Rounded(oldBytes);
  const std::size_t wanted = Rounded(newBytes);
  if (wanted == had) return block;
  char* start = static_cast<char*>(block);
  if (wanted < had) {
    // The pages given up are kept (see Keep), else go back to the system (one
    // call unmaps a block made of several mappings too).
    if (!Keep(start + wanted, had - wanted)) Unmap(start + wanted, had - wanted);
    Observe(0, had - wanted);
    return block;
  }
  // The kept pages right after the block, when they hold the growth, make it
  // grow where it is.
  if (TakeAt(start + had, wanted - had) != nullptr) {
    Observe(wanted, had);
    return block;
  }
  // A kept block that holds the new size takes the used bytes where it lies:
  // pages written before, at addresses the process has used, cost less than
  // pages moved or mapped afresh.
  if (char* whole = TakeWhole(wanted)) {
    const std::size_t used = std::min(usedBytes, oldBytes);
    if (used > 0) std::memcpy(whole, start, used);
    if (!Keep(start, had)) Unmap(start, had);
    Observe(wanted, had);
    return whole;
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
  Observe(wanted, had);
  return grown;
}

void FreeLargeBlock(void* block, std::size_t bytes) {
  const std::size_t rounded = Rounded(bytes);
  if (!Keep(static_cast<char*>(block), rounded)) Unmap(block, rounded);
  Observe(0, rounded);
}

LargeBlockReuse::LargeBlockReuse() {
  Reuse& reuse = TheReuse();
  std::lock_guard<std::mutex> lock(reuse.mutex);
  ++reuse.scopes;
}

LargeBlockReuse::~LargeBlockReuse() {
  Reuse& reuse = TheReuse();
  std::lock_guard<std::mutex> lock(reuse.mutex);
  if (--reuse.scopes > 0) return;
  // The blocks kept last stay, as far as the bytes kept outside a scope go; the
  // others go back to the system.
  std::size_t first = reuse.kept.size();
  std::size_t staying = 0;
  while (first > 0 && staying + reuse.kept[first - 1].bytes <= kKeptLargeBlockBytes)
    staying += reuse.kept[--first].bytes;
  for (std::size_t i = 0; i < first; ++i) Unmap(reuse.kept[i].start, reuse.kept[i].bytes);
  reuse.kept.erase(reuse.kept.begin(), reuse.kept.begin() + static_cast<std::ptrdiff_t>(first));
  reuse.keptBytes = staying;
}

void ReleaseKeptLargeBlocks() {
  Reuse& reuse = TheReuse();
  std::vector<KeptBlock> kept;
  {
    std::lock_guard<std::mutex> lock(reuse.mutex);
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
