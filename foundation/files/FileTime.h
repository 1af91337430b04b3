#pragma once

#include <ctime>
#include <string>

namespace Brenn {

// A calendar date and time: file times, the present moment and dated file names.
// The month counts from 0 (January) to 11; the millisecond is -1 when the time
// carries none. A default FileTime is all zeros.
struct FileTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;

  // The present local time, without milliseconds (millisecond -1).
  static FileTime Now();
  // A broken-down time, with the given millisecond.
  static FileTime FromTm(const std::tm& time, int millisecond);

  // Orders by year, month, day, hour, minute and second; on a tie, by millisecond
  // only when both are known.
  bool operator<(const FileTime& other) const;

  // Adds |seconds| (a negative count adds its magnitude), carrying full minutes, hours
  // and days upwards. The day of month is not carried into months or years.
  void AddSeconds(int seconds);

  // "HH:MM:SS.mmm Month D YYYY" with the month's English name ("?month?" when the
  // month is out of range); an unknown millisecond prints as "-01".
  std::string ToString() const;
};

}  // namespace Brenn
