#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <istream>
#include <limits>
#include <string>
#include <vector>

#include "foundation/core/StringFunctions.h"  // RemoveCharsOf, shared with the line helpers

// Line functions shared by every reader of universal files.
//
// A universal file is read line by line. Lines may end in LF or CR LF: the readers
// drop the CR. Numbers are read in the C locale whatever the process locale is; reals
// also accept Fortran "D"/"d" exponents (1.5D+03) and the exponent that Fortran
// writes without its letter after a decimal point (1.5-100, 1.5+100), and NaN,
// infinity and values too large for a double are refused.
namespace Brenn {

// The dataset delimiter "    -1" (four blanks, a minus, a one).
const std::string& UnvDelimiter();
// True when the line is the delimiter and blanks alone: the line that opens and
// closes a dataset. A line that only begins with those six characters is a
// record's line (a label or a coordinate "    -1.5" with its sign in the fifth
// column), never the end of its dataset.
bool UnvIsDelimiter(const std::string& line);

// Reads one line into line, without its line end (LF or CR LF); a last line without
// a line end is read too. 1 when nothing could be read (end of file or a stream
// error), else 0.
int UnvReadLine(std::istream& in, std::string& line);
// As UnvReadLine for lines of at most 81 characters: a longer line is read whole and
// reported with a non-zero result, never cut silently.
int UnvReadLineFixed(std::istream& in, std::string& line);
// Discards the rest of the current line, its line end included.
void UnvSkipLine(std::istream& in);

// Scans count integers from text the way a format of count "%d" fields does (each
// value after optional white space, text after the last value ignored), except that
// each value must be a whole field: a number followed by anything but a blank, a
// tab or the end of the text ("12a", "1.5x") is a failure, never a shorter number. out receives
// the values read; the result is 0 when all count were read, else non-zero (out then
// holds only the values before the first that failed). A value outside int is a
// failure.
int UnvScanInts(const std::string& text, int count, std::vector<int>& out);
// As UnvScanInts for reals, like "%lf" fields.
int UnvScanDoubles(const std::string& text, int count, std::vector<double>& out);
// Read one integer or real field of [p, end) after blanks, as UnvScanInts and
// UnvScanDoubles take each; p moves past it on success. For scanning lines in
// place, without a copy.
// The integer field is read inline: the node and element records are read a field
// at a time.
inline bool UnvParseInt(const char*& p, const char* end, int& value);
bool UnvParseDouble(const char*& p, const char* end, double& value);

// Whether c is a blank of a record line: a space, a tab, a CR, an LF, a form feed or
// a vertical tab.
inline bool UnvIsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The first character of [p, end) that is no blank (UnvIsBlank), or end. The
// fields of a record line are right-aligned in fixed columns, so most of a line is
// spaces: they are passed eight at a time, and the first byte that is no space
// decides as a character does.
inline const char* UnvSkipBlanks(const char* p, const char* end) {
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  constexpr std::uint64_t kSpaces = 0x2020202020202020ULL;
  while (end - p >= 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, p, sizeof word);
    const std::uint64_t other = word ^ kSpaces;  // a zero byte where a space is
    if (other != 0) {
      p += __builtin_ctzll(other) / 8;
      if (!UnvIsBlank(*p)) return p;
      break;
    }
    p += 8;
  }
#endif
  while (p < end && UnvIsBlank(*p)) ++p;
  return p;
}

namespace UnvDigits {

#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr bool kWords = true;
#else
constexpr bool kWords = false;
#endif

// The eight characters at p as digit values: a digit's byte holds 0 to 9, any
// other byte more (no byte borrows from its neighbour).
inline std::uint64_t Values(const char* p) {
  std::uint64_t word = 0;
  std::memcpy(&word, p, sizeof word);
  return word ^ 0x3030303030303030ULL;
}

// The high bit of each byte of values that is no digit; a byte after one that is
// no digit may be marked too.
inline std::uint64_t NonDigits(std::uint64_t values) {
  return (values | (values + 0x7676767676767676ULL)) & 0x8080808080808080ULL;
}

// The number of eight digit values, the first the most significant; a value
// below them of 0 stands for a leading zero.
inline std::uint32_t Number(std::uint64_t values) {
  values = values * 10 + (values >> 8);
  return static_cast<std::uint32_t>(
      (((values & 0x000000FF000000FFULL) * 0x000F424000000064ULL) +
       (((values >> 16) & 0x000000FF000000FFULL) * 0x0000271000000001ULL)) >>
      32);
}

}  // namespace UnvDigits

inline bool UnvParseInt(const char*& p, const char* end, int& value) {
  const char* const from = p;
  p = UnvSkipBlanks(p, end);
  const char* start = p;
  bool negative = false;
  if (start < end && (*start == '+' || *start == '-')) {
    negative = *start == '-';
    ++start;
  }
  // A field of up to seven digits, as the fixed columns of record lines hold, is
  // read eight bytes at a time: those from its first digit, where the field ends
  // within them, or, for the line's last field, those up to the line's end.
  if (UnvDigits::kWords && end - start >= 8) {
    const std::uint64_t values = UnvDigits::Values(start);
    const std::uint64_t other = UnvDigits::NonDigits(values);
    if (other != 0) {
      const int digits = __builtin_ctzll(other) / 8;
      if (digits == 0 || !UnvIsBlank(start[digits])) return false;
      const int number = static_cast<int>(UnvDigits::Number(values << (8 * (8 - digits))));
      value = negative ? -number : number;
      p = start + digits;
      return true;
    }
  } else if (UnvDigits::kWords && end - from >= 8 && end > start) {
    const int digits = static_cast<int>(end - start);
    const int below = 8 * (8 - digits);  // bits of the bytes before the field
    const std::uint64_t values = UnvDigits::Values(end - 8) >> below << below;
    // Else the field ends before the line does, or is no number: read below.
    if ((UnvDigits::NonDigits(values) >> below) == 0) {
      const int number = static_cast<int>(UnvDigits::Number(values));
      value = negative ? -number : number;
      p = end;
      return true;
    }
  }
  // The digits' value as they are passed; up to 18 digits cannot overflow.
  long long magnitude = 0;
  const char* stop = start;
  const char* limit = end - start > 18 ? start + 18 : end;
  while (stop < limit && static_cast<unsigned char>(*stop - '0') < 10)
    magnitude = magnitude * 10 + (*stop++ - '0');
  if (stop < end && static_cast<unsigned char>(*stop - '0') < 10) {
    // More digits: leading zeros may still make an int.
    while (stop < end && static_cast<unsigned char>(*stop - '0') < 10) ++stop;
    if (std::from_chars(start, stop, magnitude).ec != std::errc()) return false;
  }
  if (stop == start || (stop < end && !UnvIsBlank(*stop))) return false;
  const long long signedValue = negative ? -magnitude : magnitude;
  if (signedValue < std::numeric_limits<int>::min() ||
      signedValue > std::numeric_limits<int>::max())
    return false;
  value = static_cast<int>(signedValue);
  p = stop;
  return true;
}

// Remove trailing blanks, tabs and line feeds; a carriage return stays. A text made
// only of them becomes empty.
void TrimRight(std::string& line);
void TrimLine(std::string& line);
// Erases from the first c to the end; no change when c does not occur.
void TruncateAt(std::string& line, char c);
// Removes every blank, carriage return and tab.
void RemoveBlanks(std::string& line);
// Removes every c.
void RemoveChar(std::string& line, char c);

}  // namespace Brenn
