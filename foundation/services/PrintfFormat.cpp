#include "foundation/services/PrintfFormat.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/services/HostServices.h"

namespace Brenn {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A translation may widen a field or raise a precision up to this, or up to what
// the English format itself gives the same conversion: enough for any layout, and
// far from the gigabytes a width of "%2100000000s" would make printf fill.
constexpr long kMaxTranslatedWidth = 64;

// The width and precision given as digits to one conversion; -1 when absent.
struct FieldSize {
  long width = -1;
  long precision = -1;
};

// Reads a digit run at p, saturating far above any width we allow.
long Digits(const char*& p) {
  long value = 0;
  while (IsDigit(*p)) {
    if (value < 1000000) value = value * 10 + (*p - '0');
    ++p;
  }
  return value;
}

// Appends one letter per argument that the conversions of format consume:
// i int, l long, q long long, j intmax_t, z size_t, t ptrdiff_t, d double,
// D long double, s char*, S wchar_t*, C wint_t, p void*; and the field sizes of
// every conversion in sizes. Returns false for a text that is not a format we let
// drive printf.
bool ArgumentSignature(const char* format, std::string& signature, std::vector<FieldSize>& sizes) {
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    // A digit run ending in '$' is a positional argument.
    const char* digits = p;
    while (IsDigit(*digits)) ++digits;
    if (*digits == '$') return false;
    while (*p != '\0' && std::strchr("-+ #0'", *p) != nullptr) ++p;
    FieldSize size;
    if (*p == '*') {
      signature += 'i';
      ++p;
    } else if (IsDigit(*p)) {
      size.width = Digits(p);
    }
    if (*p == '.') {
      ++p;
      if (*p == '*') {
        signature += 'i';
        ++p;
      } else {
        size.precision = Digits(p);
      }
    }
    sizes.push_back(size);
    std::string length;
    while (*p != '\0' && std::strchr("hlLqjzZt", *p) != nullptr) length += *p++;
    const char conversion = *p;
    if (conversion == '\0') return false;
    if (std::strchr("diouxX", conversion) != nullptr) {
      if (length.empty() || length == "h" || length == "hh")
        signature += 'i';
      else if (length == "l")
        signature += 'l';
      else if (length == "ll" || length == "q")
        signature += 'q';
      else if (length == "j")
        signature += 'j';
      else if (length == "z" || length == "Z")
        signature += 'z';
      else if (length == "t")
        signature += 't';
      else
        return false;
    } else if (std::strchr("eEfFgGaA", conversion) != nullptr) {
      if (length.empty() || length == "l")
        signature += 'd';
      else if (length == "L")
        signature += 'D';
      else
        return false;
    } else if (conversion == 's' || conversion == 'c') {
      if (length.empty())
        signature += conversion == 's' ? 's' : 'i';
      else if (length == "l")
        signature += conversion == 's' ? 'S' : 'C';
      else
        return false;
    } else if (conversion == 'p' && length.empty()) {
      signature += 'p';
    } else {
      // "%n" writes through an argument; anything else is not a conversion.
      return false;
    }
  }
  return true;
}

}  // namespace

bool SameConversions(const char* format, const char* translation) {
  if (format == nullptr || translation == nullptr) return false;
  std::string expected;
  std::string offered;
  std::vector<FieldSize> expectedSizes;
  std::vector<FieldSize> offeredSizes;
  if (!ArgumentSignature(format, expected, expectedSizes) ||
      !ArgumentSignature(translation, offered, offeredSizes) || expected != offered ||
      expectedSizes.size() != offeredSizes.size())
    return false;
  for (std::size_t k = 0; k < offeredSizes.size(); ++k) {
    const FieldSize& english = expectedSizes[k];
    const FieldSize& translated = offeredSizes[k];
    if (translated.width > std::max(english.width, kMaxTranslatedWidth) ||
        translated.precision > std::max(english.precision, kMaxTranslatedWidth))
      return false;
  }
  return true;
}

std::string TranslatedFormat(const char* format) {
  if (format == nullptr) return std::string();
  const std::string translation = HostServices::Get().Translate(format);
  if (translation.empty() || !SameConversions(format, translation.c_str())) return format;
  return translation;
}

}  // namespace Brenn
