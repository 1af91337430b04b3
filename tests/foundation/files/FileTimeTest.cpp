/*
 * Checks FileTime as a plain set of fields: its text form, adding seconds, ordering and the
 * current time. Months count from 0, and a millisecond value of -1 means that it is not known.
 * Make fills the fields unchecked, so the tests can use out-of-range values.
 */
#include <gtest/gtest.h>

#include <climits>

#include "foundation/files/FileTime.h"

namespace Brenn {
namespace {

FileTime Make(int year, int month, int day, int hour, int minute, int second, int ms) {
  FileTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  t.millisecond = ms;
  return t;
}

TEST(FileTimeTest, DefaultIsAllZero) {
  const FileTime t;
  EXPECT_EQ(t.year + t.month + t.day + t.hour + t.minute + t.second + t.millisecond, 0);
  EXPECT_EQ(t.ToString(), "00:00:00.000 January 0 0000");
}

TEST(FileTimeTest, ToStringWritesTimeMonthNameDayAndYear) {
  // The milliseconds are padded to three places, so the unknown value -1 appears as "-01". A month
  // outside 0 to 11 gives a placeholder.
  EXPECT_EQ(Make(2009, 10, 9, 14, 5, 7, -1).ToString(), "14:05:07.-01 November 9 2009");
  EXPECT_EQ(Make(2024, 0, 31, 0, 0, 1, 42).ToString(), "00:00:01.042 January 31 2024");
  EXPECT_EQ(Make(2024, 12, 1, 0, 0, 0, 0).ToString(), "00:00:00.000 ?month? 1 2024");
  EXPECT_EQ(Make(2024, -1, 1, 0, 0, 0, 0).ToString(), "00:00:00.000 ?month? 1 2024");
}

TEST(FileTimeTest, AddSecondsCarriesIntoMinutesHoursAndDayOnly) {
  FileTime t = Make(2009, 11, 31, 23, 59, 0, -1);
  // 23:59:00 plus 90 seconds is 24:00:30, which becomes 00:00:30 on day 32. The day does not carry
  // into the month.
  t.AddSeconds(-90);  // the magnitude counts
  EXPECT_EQ(t.ToString(), "00:00:30.-01 December 32 2009");

  FileTime big = Make(2000, 0, 1, 0, 0, 0, 0);
  // The magnitude of INT_MIN does not fit an int, so it must be widened before the sign is
  // changed. It makes 24855 days and 11648 seconds.
  big.AddSeconds(INT_MIN);
  EXPECT_EQ(big.day, 1 + 2147483648LL / 86400);
  EXPECT_EQ(big.hour * 3600 + big.minute * 60 + big.second, 2147483648LL % 86400);
}

TEST(FileTimeTest, OrderComparesFieldsThenKnownMilliseconds) {
  const FileTime base = Make(2009, 5, 1, 12, 0, 0, -1);
  EXPECT_TRUE(base < Make(2009, 5, 1, 12, 0, 1, -1));
  EXPECT_TRUE(base < Make(2010, 0, 0, 0, 0, 0, -1));
  EXPECT_FALSE(Make(2009, 6, 0, 0, 0, 0, 0) < base);
  EXPECT_FALSE(base < base);
  // If one side's milliseconds are unknown they are not compared, so neither time comes before the
  // other.
  EXPECT_FALSE(Make(2009, 5, 1, 12, 0, 0, 5) < base);
  EXPECT_FALSE(base < Make(2009, 5, 1, 12, 0, 0, 5));
  EXPECT_TRUE(Make(2009, 5, 1, 12, 0, 0, 5) < Make(2009, 5, 1, 12, 0, 0, 6));
}

TEST(FileTimeTest, NowIsALocalTimeWithoutMilliseconds) {
  const FileTime now = FileTime::Now();
  EXPECT_GE(now.year, 2020);
  EXPECT_GE(now.month, 0);
  EXPECT_LE(now.month, 11);
  EXPECT_EQ(now.millisecond, -1);
}

}  // namespace
}  // namespace Brenn
