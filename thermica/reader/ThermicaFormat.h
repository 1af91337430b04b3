// Number texts of the Thermica reader.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>

namespace Brenn {

// Appends the value as the C format "%g" writes it (six significant digits).
inline void AppendThermicaNumberText(double value, std::string& text) {
  char digits[32];  // "%g" needs at most 13 characters
  const auto result =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 6);
  text.append(digits, result.ptr);
}

// The value as the C format "%g" writes it (six significant digits).
inline std::string ThermicaNumberText(double value) {
  std::string text;
  AppendThermicaNumberText(value, text);
  return text;
}

// The value of a short decimal [first, last): an optional sign, digits with at
// most one point, no exponent, the digits making an integer below 2^53 and at
// most 22 of them after the point. One division of two exact doubles then
// gives the correctly rounded value, the same as the full conversion. False
// (value untouched) for any other text.
inline bool ShortDecimalValue(const char* first, const char* last, double& value) {
  static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr std::uint64_t kExactLimit = std::uint64_t(1) << 53;
  const char* p = first;
  const bool negative = p != last && *p == '-';
  if (p != last && (*p == '-' || *p == '+')) ++p;
  std::uint64_t mantissa = 0;
  int places = 0;
  bool point = false;
  bool digits = false;
  for (; p != last; ++p) {
    if (*p >= '0' && *p <= '9') {
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
      if (mantissa >= kExactLimit) return false;
      if (point) ++places;
      digits = true;
    } else if (*p == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  if (!digits || places > 22) return false;
  double result = static_cast<double>(mantissa);
  if (places > 0) result /= kPowersOfTen[places];
  value = negative ? -result : result;
  return true;
}

}  // namespace Brenn
