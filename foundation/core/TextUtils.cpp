/*
 * Formats text by the rules of printf, into a string sized to fit or into a caller's buffer, and
 * adds helpers for clock times, the path separator and case-blind comparison. Clock texts pass
 * through FormatString to FormatStringV, while FormatText writes straight into the buffer it is
 * given.
 */
#include "foundation/core/TextUtils.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "foundation/core/FormatString.h"

namespace Brenn {

std::string FormatStringV(const char* format, va_list args) {
  // The measuring pass uses up the list it is given, so it runs on a copy and args stays unread
  // for the writing pass.
  va_list measure;
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length <= 0) return std::string();
  // vsnprintf also writes a NUL, hence one character more, which the resize below drops.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::vsnprintf(&text[0], text.size(), format, args);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

std::string FormatString(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatStringV(format, args);
  va_end(args);
  return text;
}

int FormatText(char* buffer, std::size_t size, const char* format, ...) {
  if (buffer == nullptr || size == 0) return -1;
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(buffer, size, format, args);
  va_end(args);
  if (length < 0) {
    buffer[0] = '\0';
    return -1;
  }
  // length is that of the uncut text: with size 4, "abcd" gives 4, so the buffer holds "abc" and
  // the result is -1.
  return static_cast<std::size_t>(length) < size ? length : -1;
}

std::string TimeOfDayText(const std::tm& time) {
  return FormatString("%02d:%02d:%02d", time.tm_hour, time.tm_min, time.tm_sec);
}

std::string CurrentTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return TimeOfDayText(local);
}

const std::string& PathSeparatorText() { return thePathSeparator; }

char PathSeparatorChar() { return thePathSeparator[0]; }

bool EqualsIgnoreCase(const std::string& first, const std::string& second) {
  for (std::size_t i = 0; i < first.size(); ++i) {
    // Past the end of second, compare with its terminating NUL.
    const unsigned char a = static_cast<unsigned char>(first[i]);
    const unsigned char b = i < second.size() ? static_cast<unsigned char>(second[i]) : 0;
    if (std::toupper(a) != std::toupper(b)) return false;
  }
  return true;
}

}  // namespace Brenn
