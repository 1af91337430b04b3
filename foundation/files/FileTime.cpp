/*
 * Fills a calendar time from the system's local clock or a std::tm, compares two of them, moves
 * one forward and prints it. Now goes through FromTm, so both share one convention: full year,
 * month from 0, and -1 for an unknown millisecond, which the comparison and the text output rely
 * on.
 */
#include "foundation/files/FileTime.h"

#include <cstdio>
#include <cstdlib>
#include <tuple>

namespace Brenn {

FileTime FileTime::Now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return FromTm(local, -1);
}

FileTime FileTime::FromTm(const std::tm& time, int millisecond) {
  FileTime result;
  result.year = time.tm_year + 1900;
  // Stays zero-based, since ToString uses it directly as an index into its month table.
  result.month = time.tm_mon;
  result.day = time.tm_mday;
  result.hour = time.tm_hour;
  result.minute = time.tm_min;
  result.second = time.tm_sec;
  result.millisecond = millisecond;
  return result;
}

bool FileTime::operator<(const FileTime& other) const {
  const auto mine = std::tie(year, month, day, hour, minute, second);
  const auto theirs =
      std::tie(other.year, other.month, other.day, other.hour, other.minute, other.second);
  if (mine != theirs) return mine < theirs;
  // When either millisecond is unknown, neither time is less than the other.
  return millisecond != -1 && other.millisecond != -1 && millisecond < other.millisecond;
}

void FileTime::AddSeconds(int seconds) {
  // Widening before taking the magnitude keeps the most negative int from overflowing. Adding 15
  // to 23:59:50 gives 65: second 5, carry 1; minute 60 becomes 0, hour 24 becomes 0, and day grows
  // by one.
  long long total = second + std::llabs(static_cast<long long>(seconds));
  long long carry = total / 60;
  second = static_cast<int>(total % 60);
  total = minute + carry;
  carry = total / 60;
  minute = static_cast<int>(total % 60);
  total = hour + carry;
  carry = total / 24;
  hour = static_cast<int>(total % 24);
  day = static_cast<int>(day + carry);
}

std::string FileTime::ToString() const {
  static const char* const kMonths[] = {"January",   "February", "March",    "April",
                                        "May",       "June",     "July",     "August",
                                        "September", "October",  "November", "December"};
  const char* monthName = (month >= 0 && month < 12) ? kMonths[month] : "?month?";
  const char* format = "%02d:%02d:%02d.%03d %s %d %04d";
  // The first pass only measures; the buffer needs one extra byte for the terminator, which the
  // final resize drops.
  const int length =
      std::snprintf(nullptr, 0, format, hour, minute, second, millisecond, monthName, day, year);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, hour, minute, second, millisecond, monthName, day,
                year);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

}  // namespace Brenn
