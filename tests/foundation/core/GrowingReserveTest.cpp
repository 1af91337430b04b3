#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "foundation/core/GrowingReserve.h"

namespace {

// Room taken for a large array keeps what the vector held, in order, whether the
// items are plain values or can only be moved; a growing reservation at least
// doubles, an exact one takes what was asked.
TEST(GrowingReserveTest, KeepsItemsAsRoomGrows) {
  constexpr std::size_t kLarge = (std::size_t{8} << 20) / sizeof(int);
  std::vector<int> values{1, 2, 3};
  Brenn::ReserveRoom(values, kLarge);
  EXPECT_EQ(values.capacity(), kLarge);
  EXPECT_EQ(values, (std::vector<int>{1, 2, 3}));
  Brenn::ReserveGrowing(values, kLarge + 1);
  EXPECT_GE(values.capacity(), 2 * kLarge);
  EXPECT_EQ(values, (std::vector<int>{1, 2, 3}));
  const int* before = values.data();
  Brenn::ReserveRoom(values, 4);  // room enough already: nothing moves
  EXPECT_EQ(values.data(), before);

  std::vector<std::unique_ptr<int>> owners;
  owners.push_back(std::make_unique<int>(7));
  owners.push_back(std::make_unique<int>(8));
  Brenn::ReserveRoom(owners, (std::size_t{8} << 20) / sizeof(owners[0]));
  ASSERT_EQ(owners.size(), 2u);
  EXPECT_EQ(*owners[0], 7);
  EXPECT_EQ(*owners[1], 8);

  std::vector<double> empty;
  Brenn::ReserveRoom(empty, 10);
  EXPECT_EQ(empty.capacity(), 10u);
  Brenn::AdviseLargeArray(nullptr, std::size_t{8} << 20);  // nothing to advise
}

}  // namespace
