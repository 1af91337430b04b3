/*
 * Stores a calendar date and time as separate integers and compares, prints and converts them to a
 * fractional day of the year. Setters accept whatever they are given, so a range problem can
 * surface only in DayOfYear, which checks the month because it indexes a table with it.
 */
#include "brenn_api/access/values/DateTime.h"

#include <tuple>

#include "foundation/core/Exception.h"
#include "foundation/core/FormatString.h"

namespace BrennVorn {

namespace {

// February has its common-year length; DayOfYear adds the leap day itself.
const int kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// 2000 and 2008 are leap years, 1900 and 2009 are not.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

void DateTime::Set(int year, int month, int day, int hour, int minute, int second,
                   int millisecond) {
  SetDate(year, month, day);
  SetTime(hour, minute, second, millisecond);
}

void DateTime::SetDate(int year, int month, int day) {
  year_ = year;
  month_ = month;
  day_ = day;
}

void DateTime::SetTime(int hour, int minute, int second, int millisecond) {
  hour_ = hour;
  minute_ = minute;
  second_ = second;
  millisecond_ = millisecond;
}

void DateTime::GetDate(int& year, int& month, int& day) const {
  year = year_;
  month = month_;
  day = day_;
}

void DateTime::GetTime(int& hour, int& minute, int& second, int& millisecond) const {
  hour = hour_;
  minute = minute_;
  second = second_;
  millisecond = millisecond_;
}

bool DateTime::operator==(const DateTime& other) const {
  return std::tie(year_, month_, day_, hour_, minute_, second_, millisecond_) ==
         std::tie(other.year_, other.month_, other.day_, other.hour_, other.minute_, other.second_,
                  other.millisecond_);
}

bool DateTime::operator<(const DateTime& other) const {
  // The tuples are compared field by field from the left: 7 March sorts before 1 April of the same
  // year because the month decides before the day is reached.
  return std::tie(year_, month_, day_, hour_, minute_, second_, millisecond_) <
         std::tie(other.year_, other.month_, other.day_, other.hour_, other.minute_, other.second_,
                  other.millisecond_);
}

std::string DateTime::ToString() const {
  // The hour is not padded, so five in the morning prints as "5:05:09.042". With the month in
  // front as well, these texts do not sort by time; operator< does.
  return Brenn::FormatString("%02d/%02d/%d %d:%02d:%02d.%03d", month_, day_, year_, hour_, minute_,
                             second_, millisecond_);
}

double DateTime::DayOfYear() const {
  // The month table has twelve entries; any other month has no place in the year.
  if (month_ < 1 || month_ > 12) throw Exception("Invalid month for day of year", month_);
  double day = 0.0;
  for (int m = 1; m < month_; ++m) day += kMonthLengths[m - 1];
  day += static_cast<double>(day_) - 1.0;
  // January and February dates lie before the leap day or on it, so they need no correction. Noon
  // on 1 March 2008 gives 31 + 28 + 0, plus 1 here, plus 0.5 from the time: 60.5.
  if (month_ > 2 && IsLeapYear(year_)) day += 1.0;
  return day + (minute_ * 60.0 + hour_ * 3600.0 + second_ + millisecond_ * 0.001) / 86400.0;
}

}  // namespace BrennVorn
