// The value of a date-and-time property: seven integers, stored as given (no field
// is range-checked). The default value is 1900-01-01 00:00:00.000.
#pragma once

#include <string>

namespace BrennVorn {

class DateTime {
 public:
  DateTime() = default;

  void Set(int year, int month, int day, int hour, int minute, int second, int millisecond);
  void SetDate(int year, int month, int day);
  void SetTime(int hour, int minute, int second, int millisecond);
  void GetDate(int& year, int& month, int& day) const;
  void GetTime(int& hour, int& minute, int& second, int& millisecond) const;

  // All seven fields equal.
  bool operator==(const DateTime& other) const;
  bool operator!=(const DateTime& other) const { return !(*this == other); }
  // Year, then month, day, hour, minute, second and millisecond: the first field
  // that differs decides.
  bool operator<(const DateTime& other) const;

  // "MM/DD/YYYY H:MM:SS.mmm", e.g. "03/07/2009 14:05:09.042"; a negative year keeps
  // its sign.
  std::string ToString() const;

  // The fractional day of the year, 0.0 at the start of 1 January; leap years are
  // those divisible by 4 and not by 100, or divisible by 400. Throws
  // BrennVorn::Exception "Invalid month for day of year" (carrying the month) for a
  // month outside 1 to 12.
  double DayOfYear() const;

 private:
  int year_ = 1900;
  int month_ = 1;
  int day_ = 1;
  int hour_ = 0;
  int minute_ = 0;
  int second_ = 0;
  int millisecond_ = 0;
};

}  // namespace BrennVorn
