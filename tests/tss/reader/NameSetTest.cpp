/*
 * Checks that a name set refuses duplicates, finds its names after thousands of inserts, and takes
 * a name again once cleared.
 */
#include <gtest/gtest.h>

#include <string>

#include "tss/reader/NameSet.h"

namespace {

TEST(TssNameSetTest, KeepsEveryNameThroughGrowthAndClear) {
  Brenn::NameSet names;
  EXPECT_TRUE(names.Insert(""));
  EXPECT_FALSE(names.Insert(""));
  const std::string longName(100000, 'x');  // longer than a block
  EXPECT_TRUE(names.Insert(longName));
  for (int i = 0; i < 5000; ++i) EXPECT_TRUE(names.Insert("b" + std::to_string(i)));
  for (int i = 0; i < 5000; ++i) EXPECT_FALSE(names.Insert("b" + std::to_string(i)));
  EXPECT_TRUE(names.Contains(longName));
  EXPECT_FALSE(names.Contains("b5000"));
  // 5002 is the empty name, the long one and b0 to b4999; refused repeats add nothing.
  EXPECT_EQ(names.Size(), 5002u);
  names.Clear();
  EXPECT_FALSE(names.Contains("b1"));
  EXPECT_TRUE(names.Insert("b1"));
}

}  // namespace
