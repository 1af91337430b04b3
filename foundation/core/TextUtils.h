#pragma once

#include <cstddef>
#include <ctime>
#include <string>

namespace Brenn {

// Formats by the rules of printf into buffer, writing at most size characters
// including the terminating NUL; a longer result is cut to size - 1 characters.
// Returns the length of the text, or -1 when it was cut (or size is 0, in which case
// nothing is written). The format must be a literal of the caller: pass outside text,
// such as a translated message, as an argument of "%s".
int FormatText(char* buffer, std::size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// The local time of day as "HH:MM:SS".
std::string CurrentTimeText();
// The time of day of a broken-down time as "HH:MM:SS".
std::string TimeOfDayText(const std::tm& time);

// The directory separator of this platform, built at load like every process-wide text.
inline const std::string thePathSeparator = "/";

const std::string& PathSeparatorText();
char PathSeparatorChar();

// Compares each character of first with the character at the same position of second
// after upper-casing both; true when first is exhausted without a difference. A first
// text that is a case-insensitive prefix of second therefore compares equal.
bool EqualsIgnoreCase(const std::string& first, const std::string& second);

}  // namespace Brenn
