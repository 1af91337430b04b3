#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstdint>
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

}  // namespace
