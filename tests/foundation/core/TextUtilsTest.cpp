/*
 * Checks the small text helpers: formatting into a fixed buffer, time-of-day text, the path
 * separator, case-blind comparison and the Pi constant. The tests share no state. The clock test
 * fixes its digits through hand-filled std::tm values and checks only the shape of the current
 * time, because that changes from run to run.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

#include "foundation/core/Constants.h"
#include "foundation/core/TextUtils.h"

namespace {

TEST(FormatText, CutsToTheBufferSize) {
  char buffer[16];
  std::memset(buffer, '#', sizeof buffer);
  // Size 8 leaves room for 7 characters and the terminator, so "abcdefgh-123" is cut to "abcdefg"
  // and the cut is reported as -1, not as the length needed.
  EXPECT_EQ(Brenn::FormatText(buffer, 8, "%s-%d", "abcdefgh", 123), -1);  // 12 characters
  EXPECT_STREQ(buffer, "abcdefg");
  EXPECT_EQ(buffer[8], '#');  // nothing written past size

  EXPECT_EQ(Brenn::FormatText(buffer, 8, "%d", 1234567), 7);  // fits exactly
  EXPECT_STREQ(buffer, "1234567");
  EXPECT_EQ(Brenn::FormatText(buffer, 1, "abc"), -1);
  EXPECT_STREQ(buffer, "");
  // Size 0 leaves no room even for a terminator, and the result is again -1.
  EXPECT_EQ(Brenn::FormatText(buffer, 0, "abc"), -1);
  // Outside text passed as data keeps its percent signs.
  EXPECT_EQ(Brenn::FormatText(buffer, sizeof buffer, "%s", "100%d"), 5);
  EXPECT_STREQ(buffer, "100%d");
}

TEST(CurrentTimeText, TwoDigitsPerField) {
  std::tm morning{};
  morning.tm_hour = 9;
  morning.tm_min = 5;
  morning.tm_sec = 3;
  EXPECT_EQ(Brenn::TimeOfDayText(morning), "09:05:03");
  std::tm late{};
  late.tm_hour = 23;
  late.tm_min = 59;
  late.tm_sec = 59;
  EXPECT_EQ(Brenn::TimeOfDayText(late), "23:59:59");
  const std::string now = Brenn::CurrentTimeText();
  ASSERT_EQ(now.size(), 8u);
  EXPECT_EQ(now[2], ':');
  EXPECT_EQ(now[5], ':');
}

TEST(PathSeparator, IsTheSlash) {
  EXPECT_EQ(Brenn::PathSeparatorText(), "/");
  EXPECT_EQ(Brenn::PathSeparatorChar(), '/');
}

TEST(EqualsIgnoreCase, ComparesAlongTheFirstText) {
  EXPECT_TRUE(Brenn::EqualsIgnoreCase("units_", "UNITS_"));
  // The length of the first text decides: "unit" matches "units_" after four characters, while
  // "units_x" fails at its seventh. Swapping the arguments can therefore change the answer.
  EXPECT_TRUE(Brenn::EqualsIgnoreCase("unit", "units_"));
  EXPECT_FALSE(Brenn::EqualsIgnoreCase("units_x", "units_"));
  EXPECT_TRUE(Brenn::EqualsIgnoreCase("", "anything"));
  EXPECT_FALSE(Brenn::EqualsIgnoreCase("unit", "unid"));
  EXPECT_TRUE(Brenn::EqualsIgnoreCase("\xE9t\xE9", "\xE9T\xE9"));
}

TEST(Constants, Pi) { EXPECT_DOUBLE_EQ(Brenn::Pi, 3.14159265358979323846); }

}  // namespace
