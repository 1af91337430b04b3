#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <numeric>

#include "foundation/core/LargeBlock.h"
#include "foundation/core/LargeBlockAllocator.h"
#include "tests/support/MappedBytes.h"

namespace {

// A large vector keeps its values as it grows from the heap into mapped blocks,
// is copied, moved and shrunk, and gives every mapped byte back.
TEST(LargeVectorTest, GrowsCopiesAndReturnsItsBlocks) {
  MappedBytes mapped;
  const std::size_t large = Brenn::kLargeBlockBytes / sizeof(int);
  {
    Brenn::LargeVector<int> a;
    for (std::size_t i = 0; i < 3 * large + 5; ++i) a.push_back(static_cast<int>(i));
    EXPECT_GE(mapped.Now(), CapacityBytes(a));
    std::vector<int> expected(a.size());
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_TRUE(std::equal(a.begin(), a.end(), expected.begin(), expected.end()));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a.data()) % 4096, 0u);
    Brenn::LargeVector<int> copy = a;
    Brenn::LargeVector<int> moved = std::move(copy);
    EXPECT_EQ(moved, a);
    moved.resize(10);
    moved.shrink_to_fit();
    EXPECT_EQ(moved.back(), 9);
    // Room beyond what can be mapped fails as an allocation, the values kept.
    EXPECT_THROW(a.reserve(a.max_size()), std::bad_alloc);
    EXPECT_EQ(a[3 * large + 4], static_cast<int>(3 * large + 4));
  }
  EXPECT_EQ(mapped.Now(), 0);
  // Allocators of any two types allocate and free alike.
  EXPECT_TRUE(Brenn::LargeBlockAllocator<int>() == Brenn::LargeBlockAllocator<double>());
}

// A block grows in place when the addresses after it are free, and moves its
// pages elsewhere when they are taken; either way it keeps its contents and
// counts as what it holds after.
TEST(LargeBlockTest, GrowsInPlaceOrMovesKeepingContents) {
  MappedBytes mapped;
  const std::size_t bytes = Brenn::kLargeBlockBytes;
  // Shrunk from twice its size, the block has free addresses after it.
  char* block = static_cast<char*>(Brenn::AllocateLargeBlock(2 * bytes));
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(Brenn::ResizeLargeBlock(block, 2 * bytes, bytes), block);
  block[bytes - 1] = 7;
  ASSERT_EQ(Brenn::ResizeLargeBlock(block, bytes, 2 * bytes), block);
  EXPECT_EQ(block[bytes - 1], 7);
  block[2 * bytes - 1] = 8;
  EXPECT_EQ(mapped.Now(), static_cast<std::ptrdiff_t>(2 * bytes));

  // A page mapped right after the block makes the growth move it; a mapping
  // already there does the same.
  void* wall = ::mmap(block + 2 * bytes, 4096, PROT_READ,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
  const bool walled = wall == static_cast<void*>(block + 2 * bytes);
  ASSERT_TRUE(walled || (wall == MAP_FAILED && errno == EEXIST));
  char* moved = static_cast<char*>(Brenn::ResizeLargeBlock(block, 2 * bytes, 4 * bytes));
  ASSERT_NE(moved, nullptr);
  EXPECT_NE(moved, block);
  EXPECT_EQ(moved[bytes - 1], 7);
  EXPECT_EQ(moved[2 * bytes - 1], 8);
  EXPECT_EQ(mapped.Now(), static_cast<std::ptrdiff_t>(4 * bytes));
  if (walled) ::munmap(wall, 4096);

  // A size that cannot be mapped leaves the block as it was.
  EXPECT_EQ(Brenn::ResizeLargeBlock(moved, 4 * bytes, SIZE_MAX), nullptr);
  EXPECT_EQ(moved[2 * bytes - 1], 8);
  Brenn::FreeLargeBlock(moved, 4 * bytes);
  EXPECT_EQ(mapped.Now(), 0);
}

// A block spanning a huge page starts on a huge-page boundary while the advice
// is on, and grows keeping its contents either way.
TEST(LargeBlockTest, HugePageBlocksStartOnTheirBoundary) {
  MappedBytes mapped;
  const std::size_t huge = std::size_t{2} << 20;
  const bool was = Brenn::LargeBlockHugePages();
  for (const bool advised : {true, false}) {
    Brenn::SetLargeBlockHugePages(advised);
    char* block = static_cast<char*>(Brenn::AllocateLargeBlock(huge + 4096));
    ASSERT_NE(block, nullptr);
    if (advised) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % huge, 0u);
    }
    block[huge] = 9;
    block = static_cast<char*>(Brenn::ResizeLargeBlock(block, huge + 4096, 3 * huge));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[huge], 9);
    Brenn::FreeLargeBlock(block, 3 * huge);
    EXPECT_EQ(mapped.Now(), 0);
  }
  Brenn::SetLargeBlockHugePages(was);
}

// Blocks grow and shrink through sizes of odd numbers of pages,
// as a growing array's do.
TEST(LargeBlockTest, ResizesBetweenWholePages) {
  MappedBytes mapped;
  std::size_t bytes = Brenn::kLargeBlockBytes + 4096;
  char* block = static_cast<char*>(Brenn::AllocateLargeBlock(bytes));
  ASSERT_NE(block, nullptr);
  block[0] = 5;
  for (const std::size_t next : {3 * bytes + 4096, 7 * bytes + 12288, 2 * bytes + 4096}) {
    block = static_cast<char*>(Brenn::ResizeLargeBlock(block, bytes, next));
    ASSERT_NE(block, nullptr) << next;
    EXPECT_EQ(block[0], 5) << next;
    block[next - 1] = 6;
    bytes = next;
  }
  Brenn::FreeLargeBlock(block, bytes);
  EXPECT_EQ(mapped.Now(), 0);
}

// The minor page faults of the process so far: one per page written first.
long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// Whether [start, start + bytes) is written without faulting in its pages: they
// were written before. A fresh range faults once a page; what faults remain are
// a sanitizer's shadow of the range (an eighth of its pages) and a few more.
bool WrittenWithoutFaults(char* start, std::size_t bytes, char value) {
  const long faults = MinorFaults();
  std::memset(start, value, bytes);
  return MinorFaults() - faults < static_cast<long>(bytes / 4096 / 4);
}

// While a reuse scope is open, a freed block's written pages serve the next
// blocks where they lie: the front of the smallest kept block that holds one
// (kept blocks end to end are one), else a new mapping into which kept pages are
// moved; a block grows into a kept block that holds its new size, keeping its
// used bytes, and shrinking keeps the pages given up. Only blocks in use count.
TEST(LargeBlockReuseTest, FreedPagesServeTheNextBlocksWhereTheyLie) {
  MappedBytes mapped;
  const std::size_t bytes = Brenn::kLargeBlockBytes;
  const auto inUse = [&mapped](std::size_t blocks) {
    return mapped.Now() == static_cast<std::ptrdiff_t>(blocks * bytes);
  };
  Brenn::LargeBlockReuse reuse;
  char* whole = static_cast<char*>(Brenn::AllocateLargeBlock(3 * bytes));
  ASSERT_NE(whole, nullptr);
  std::memset(whole, 1, 3 * bytes);
  Brenn::FreeLargeBlock(whole, 3 * bytes);
  EXPECT_EQ(Brenn::KeptLargeBlockBytes(), 3 * bytes);
  EXPECT_TRUE(inUse(0));

  // Fronts of the kept block, one after the other, written pages.
  char* front = static_cast<char*>(Brenn::AllocateLargeBlock(bytes - 100));
  char* next = static_cast<char*>(Brenn::AllocateLargeBlock(bytes));
  EXPECT_EQ(front, whole);
  EXPECT_EQ(next, whole + bytes);
  EXPECT_TRUE(WrittenWithoutFaults(front, bytes, 2));
  EXPECT_EQ(Brenn::KeptLargeBlockBytes(), bytes);
  EXPECT_TRUE(inUse(2));
  // Freed in any order, the parts are one block again, taken whole.
  Brenn::FreeLargeBlock(front, bytes - 100);
  Brenn::FreeLargeBlock(next, bytes);
  char* again = static_cast<char*>(Brenn::AllocateLargeBlock(3 * bytes));
  EXPECT_EQ(again, whole);
  EXPECT_TRUE(WrittenWithoutFaults(again, 3 * bytes, 3));
  EXPECT_EQ(Brenn::KeptLargeBlockBytes(), 0u);

  // Growth into the kept block that holds the new size: the used bytes go with
  // it; where that block lies right after it, it grows where it is.
  char* small = static_cast<char*>(Brenn::AllocateLargeBlock(bytes));
  ASSERT_NE(small, nullptr);
  std::memset(small, 4, bytes);
  Brenn::FreeLargeBlock(again, 3 * bytes);
  char* grown = static_cast<char*>(Brenn::ResizeLargeBlock(small, bytes, 2 * bytes, 100));
  EXPECT_EQ(grown, small + bytes == whole ? small : whole);
  EXPECT_EQ(grown[0], 4);
  EXPECT_EQ(grown[99], 4);
  EXPECT_TRUE(WrittenWithoutFaults(grown, 2 * bytes, 5));
  EXPECT_EQ(Brenn::KeptLargeBlockBytes(), 2 * bytes);  // the rest and the old block
  EXPECT_TRUE(inUse(2));

  // No kept block holds a larger one: kept pages are moved into its front, the
  // rest is fresh; it grows and shrinks keeping its contents, and the pages
  // given up are kept.
  char* glued = static_cast<char*>(Brenn::AllocateLargeBlock(3 * bytes));
  ASSERT_NE(glued, nullptr);
  EXPECT_EQ(Brenn::KeptLargeBlockBytes(), 0u);
  EXPECT_TRUE(WrittenWithoutFaults(glued, 2 * bytes, 6));
  std::memset(glued + 2 * bytes, 7, bytes);
  char* regrown = static_cast<char*>(Brenn::ResizeLargeBlock(glued, 3 * bytes, 6 * bytes));
  ASSERT_NE(regrown, nullptr);
  EXPECT_EQ(regrown[0], 6);
  EXPECT_EQ(regrown[2 * bytes - 1], 6);
  EXPECT_EQ(regrown[2 * bytes], 7);
  EXPECT_EQ(regrown[3 * bytes - 1], 7);
  regrown[6 * bytes - 1] = 8;
  EXPECT_TRUE(inUse(8));
  char* shrunk = static_cast<char*>(Brenn::ResizeLargeBlock(regrown, 6 * bytes, 2 * bytes));
  EXPECT_EQ(shrunk, regrown);
  EXPECT_EQ(Brenn::KeptLargeBlockBytes(), 4 * bytes);
  EXPECT_EQ(shrunk[2 * bytes - 1], 6);
  EXPECT_TRUE(inUse(4));
  Brenn::FreeLargeBlock(shrunk, 2 * bytes);
  Brenn::FreeLargeBlock(grown, 2 * bytes);
  EXPECT_TRUE(inUse(0));
  EXPECT_EQ(Brenn::KeptLargeBlockBytes(), 8 * bytes);
}

// Outside a reuse scope, freed blocks are kept as long as the bytes kept stay
// within kKeptLargeBlockBytes; a scope's end keeps no more than that, and nested
// scopes keep all until the outer one ends.
TEST(LargeBlockReuseTest, OutsideAScopeNoMoreThanTheLimitIsKept) {
  MappedBytes mapped;
  const std::size_t limit = Brenn::kKeptLargeBlockBytes;
  const std::size_t bytes = Brenn::kLargeBlockBytes;
  Brenn::FreeLargeBlock(Brenn::AllocateLargeBlock(bytes), bytes);
  EXPECT_EQ(Brenn::KeptLargeBlockBytes(), bytes);
  // A larger block takes the kept pages; freed, it is more than the limit and
  // goes back.
  void* over = Brenn::AllocateLargeBlock(limit + bytes);
  ASSERT_NE(over, nullptr);
  EXPECT_EQ(Brenn::KeptLargeBlockBytes(), 0u);
  Brenn::FreeLargeBlock(over, limit + bytes);
  EXPECT_EQ(Brenn::KeptLargeBlockBytes(), 0u);
  {
    Brenn::LargeBlockReuse outer;
    {
      Brenn::LargeBlockReuse inner;
      void* large = Brenn::AllocateLargeBlock(2 * limit);
      ASSERT_NE(large, nullptr);
      Brenn::FreeLargeBlock(large, 2 * limit);
    }
    EXPECT_GE(Brenn::KeptLargeBlockBytes(), 2 * limit);
  }
  EXPECT_LE(Brenn::KeptLargeBlockBytes(), limit);
  EXPECT_EQ(mapped.Now(), 0);
  Brenn::ReleaseKeptLargeBlocks();
  EXPECT_EQ(Brenn::KeptLargeBlockBytes(), 0u);
}

}  // namespace
