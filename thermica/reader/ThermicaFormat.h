// Number texts of the Thermica reader.
#pragma once

#include <charconv>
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

}  // namespace Brenn
