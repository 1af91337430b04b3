/*
 * Checks a date and time kept as separate fields from year to millisecond. Most values are built
 * by Make, which passes all fields to Set, and then go through printing, day of year, comparison
 * or partial changes. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "brenn_api/access/values/DateTime.h"
#include "foundation/core/Exception.h"

namespace BrennVorn {
namespace {

// The time defaults to midnight, so tests about dates can leave it out.
DateTime Make(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
              int millisecond = 0) {
  DateTime value;
  value.Set(year, month, day, hour, minute, second, millisecond);
  return value;
}

TEST(DateTimeTest, DefaultIsStartOf1900) {
  const DateTime value;
  EXPECT_EQ(value.ToString(), "01/01/1900 0:00:00.000");
  EXPECT_DOUBLE_EQ(value.DayOfYear(), 0.0);
  EXPECT_EQ(value, Make(1900, 1, 1));
}

TEST(DateTimeTest, ToStringPadsMonthDayAndTimeButNotYearOrHour) {
  EXPECT_EQ(Make(2009, 3, 7, 14, 5, 9, 42).ToString(), "03/07/2009 14:05:09.042");
  // A negative year is printed with its sign and without padding.
  EXPECT_EQ(Make(-44, 3, 15, 9, 0, 0, 7).ToString(), "03/15/-44 9:00:00.007");
}

TEST(DateTimeTest, DayOfYearCountsLeapDaysAndTimeOfDay) {
  struct Case {
    DateTime value;
    double expected;
  };
  // The result counts from 0 and includes the time as a fraction. For noon on 1 March 2000 that is
  // 31 + 29 + 0.5 = 60.5.
  const Case cases[] = {
      {Make(2000, 3, 1, 12), 60.5},  // 2000 is a leap year (divisible by 400)
      {Make(1900, 3, 1, 12), 59.5},  // 1900 is not (divisible by 100)
      {Make(2004, 3, 1), 60.0},      // divisible by 4
      {Make(2004, 2, 29), 59.0},     // the leap day itself adds nothing yet
      {Make(2001, 12, 31), 364.0},   // last day of a common year
      {Make(2000, 12, 31), 365.0},   // and of a leap year
      {Make(2001, 1, 1, 6, 30, 15, 500), (6 * 3600 + 30 * 60 + 15.5) / 86400.0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(c.value.DayOfYear(), c.expected) << c.value.ToString();
}

TEST(DateTimeTest, DayOfYearRefusesMonthsOutsideTheYear) {
  for (int month : {0, 13, -1}) {
    try {
      Make(2001, month, 1).DayOfYear();
      // Reached only if no exception was raised; without it a missing check would pass unnoticed.
      ADD_FAILURE() << "month " << month;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Invalid month for day of year");
      // The exception carries the refused month as text, so the caller can see which value was
      // wrong.
      EXPECT_EQ(e.ValueText(), std::to_string(month));
    }
  }
}

TEST(DateTimeTest, OrderIsByFieldsFromYearToMillisecond) {
  EXPECT_LT(Make(2019, 12, 31), Make(2020, 1, 1));
  EXPECT_FALSE(Make(2020, 1, 1) < Make(2019, 12, 31));
  EXPECT_LT(Make(2020, 1, 1, 0, 0, 0, 1), Make(2020, 1, 1, 0, 0, 0, 2));
  // The later day wins although every time field on the left is larger.
  EXPECT_LT(Make(2020, 1, 1, 23, 59, 59, 999), Make(2020, 1, 2));
  EXPECT_FALSE(Make(2020, 5, 5, 1) < Make(2020, 5, 5, 1));
  EXPECT_NE(Make(2020, 1, 1, 0, 0, 0, 1), Make(2020, 1, 1));
}

TEST(DateTimeTest, SetDateAndSetTimeChangeOnlyTheirFields) {
  DateTime value = Make(2010, 6, 7, 8, 9, 10, 11);
  // The old and new values differ in every date field, so a field left unchanged would show.
  value.SetDate(2011, 1, 2);
  int hour, minute, second, millisecond;
  value.GetTime(hour, minute, second, millisecond);
  EXPECT_EQ((std::vector<int>{hour, minute, second, millisecond}),
            (std::vector<int>{8, 9, 10, 11}));
  value.SetTime(1, 2, 3, 4);
  int year, month, day;
  value.GetDate(year, month, day);
  EXPECT_EQ((std::vector<int>{year, month, day}), (std::vector<int>{2011, 1, 2}));
  EXPECT_EQ(value, Make(2011, 1, 2, 1, 2, 3, 4));
}

}  // namespace
}  // namespace BrennVorn
