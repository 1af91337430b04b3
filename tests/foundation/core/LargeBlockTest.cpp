#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>

#include "foundation/core/LargeBlock.h"
#include "foundation/core/LargeBlockAllocator.h"

namespace {

std::ptrdiff_t g_mapped = 0;
void Count(std::ptrdiff_t bytes) { g_mapped += bytes; }

// Counts the bytes mapped while it lives.
struct MappedBytes {
  MappedBytes() {
    g_mapped = 0;
    Brenn::SetLargeBlockObserver(Count);
  }
  ~MappedBytes() { Brenn::SetLargeBlockObserver(nullptr); }
};

// A large vector keeps its values as it grows from the heap into mapped blocks,
// is copied, moved and shrunk, and gives every mapped byte back.
TEST(LargeVectorTest, GrowsCopiesAndReturnsItsBlocks) {
  MappedBytes mapped;
  const std::size_t large = Brenn::kLargeBlockBytes / sizeof(int);
  {
    Brenn::LargeVector<int> a;
    for (std::size_t i = 0; i < 3 * large + 5; ++i) a.push_back(static_cast<int>(i));
    EXPECT_GE(g_mapped, static_cast<std::ptrdiff_t>(a.capacity() * sizeof(int)));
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
  EXPECT_EQ(g_mapped, 0);
}

// Blocks resized in place and moved count as what they hold after.
TEST(LargeBlockTest, ResizingCountsWhatIsMapped) {
  MappedBytes mapped;
  const std::size_t bytes = Brenn::kLargeBlockBytes;
  void* block = Brenn::AllocateLargeBlock(bytes);
  ASSERT_NE(block, nullptr);
  static_cast<char*>(block)[bytes - 1] = 7;
  // A block in the way makes the growth move the pages rather than extend them.
  void* after = Brenn::AllocateLargeBlock(bytes);
  block = Brenn::ResizeLargeBlock(block, bytes, 4 * bytes);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(static_cast<char*>(block)[bytes - 1], 7);
  block = Brenn::ResizeLargeBlock(block, 4 * bytes, 2 * bytes);
  EXPECT_EQ(g_mapped, static_cast<std::ptrdiff_t>(3 * bytes));
  EXPECT_EQ(Brenn::ResizeLargeBlock(block, 2 * bytes, SIZE_MAX), nullptr);
  Brenn::FreeLargeBlock(block, 2 * bytes);
  if (after != nullptr) Brenn::FreeLargeBlock(after, bytes);
  EXPECT_EQ(g_mapped, 0);
}

}  // namespace
