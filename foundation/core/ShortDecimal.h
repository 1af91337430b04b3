// Exact conversion of short decimal numbers without the general conversion.
//
// A decimal whose digits, read as one integer, stay below 2^53 and that has at
// most 22 digits after its point is the quotient of two doubles that hold their
// values exactly: the digits and a power of ten (10^22 is the largest a double
// holds exactly). One division rounds that quotient once, to the nearest
// double, which is the value strtod and from_chars give for the text. Readers
// that gather a number's digits while they scan it use the quotient directly;
// others convert the text.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Brenn {

// The digits of a short decimal, as one integer, are below this.
constexpr std::uint64_t kShortDecimalDigitLimit = std::uint64_t{1} << 53;
// A short decimal has at most this many digits after its point.
constexpr std::size_t kShortDecimalMaxPlaces = 22;

inline constexpr double kShortDecimalPowersOfTen[kShortDecimalMaxPlaces + 1] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// True when digits / 10^places is converted exactly by ShortDecimalQuotient.
// Digits gathered as an integer wrap beyond 19 of them: a scanner checks
// their count before it asks.
inline bool IsShortDecimal(std::uint64_t digits, std::size_t places) {
  return digits < kShortDecimalDigitLimit && places <= kShortDecimalMaxPlaces;
}

// digits / 10^places, correctly rounded, for IsShortDecimal(digits, places).
inline double ShortDecimalQuotient(std::uint64_t digits, std::size_t places) {
  const double value = static_cast<double>(digits);
  return places > 0 ? value / kShortDecimalPowersOfTen[places] : value;
}

// The value of the text [first, last) when it is a short decimal: an optional
// sign ("+" or "-"), digits with at most one point among them and at least one
// digit, no exponent, within the limits above. A minus gives a negative value,
// -0 for zero. False, with value untouched, for any other text, which the
// general conversion then reads. Inline: readers call it for every number.
inline bool ReadShortDecimal(const char* first, const char* last, double& value) {
  const char* p = first;
  const bool negative = p != last && *p == '-';
  if (p != last && (*p == '-' || *p == '+')) ++p;
  std::uint64_t digits = 0;
  std::size_t places = 0;
  bool point = false;
  bool anyDigit = false;
  for (; p != last; ++p) {
    const unsigned digit = static_cast<unsigned char>(*p) - static_cast<unsigned>('0');
    if (digit <= 9) {
      // Below the limit before this digit, so no wrap: 10 * 2^53 + 9 < 2^64.
      digits = digits * 10 + digit;
      if (digits >= kShortDecimalDigitLimit) return false;
      places += point ? 1 : 0;
      anyDigit = true;
    } else if (*p == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  if (!anyDigit || places > kShortDecimalMaxPlaces) return false;
  const double magnitude = ShortDecimalQuotient(digits, places);
  value = negative ? -magnitude : magnitude;
  return true;
}

}  // namespace Brenn
