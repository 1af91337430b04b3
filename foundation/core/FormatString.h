#pragma once

#include <cstdarg>
#include <string>

namespace Brenn {

// Formats by the rules of printf into a string of whatever length the result needs.
// Returns the empty text when the format cannot be applied.
std::string FormatStringV(const char* format, va_list args);
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace Brenn
