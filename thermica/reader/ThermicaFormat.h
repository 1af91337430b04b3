// Number texts of the Thermica reader.
#pragma once

#include <charconv>
#include <string>

namespace Brenn {

// The value as the C format "%g" writes it (six significant digits).
inline std::string ThermicaNumberText(double value) {
  char text[32];  // "%g" needs at most 13 characters
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
  return std::string(text, result.ptr);
}

}  // namespace Brenn
