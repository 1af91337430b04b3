#include "foundation/jexutl/UnvLines.h"

#include <locale.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace Brenn {

namespace {

constexpr std::string::size_type kFixedLineLength = 81;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads one integer at pos, as UnvParseInt does.
bool ReadInt(const std::string& text, std::string::size_type& pos, int& value) {
  const char* p = text.data() + pos;
  if (!UnvParseInt(p, text.data() + text.size(), value)) return false;
  pos = static_cast<std::string::size_type>(p - text.data());
  return true;
}

// The C locale, for the rare real that from_chars leaves (beyond the range of a
// double), converted independently of the process locale.
locale_t CLocale() {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return cLocale;
}

const char* SkipDigits(const char* p, const char* end) {
  while (p < end && IsDigit(*p)) ++p;
  return p;
}

// The real of a field [start, stop) checked by UnvParseDouble, rebuilt in the form
// from_chars takes (no leading '+', 'e' for the exponent); values beyond the range
// of a double are left to strtod, which tells a value too large (refused) from one
// too small (zero).
bool ConvertDouble(const char* start, const char* mantissaEnd, const char* exponent,
                   const char* exponentEnd, double& value) {
  std::string number;
  char text[96];
  const char* digits = *start == '+' ? start + 1 : start;
  const std::size_t mantissa = static_cast<std::size_t>(mantissaEnd - digits);
  const std::size_t exponentLength =
      exponent ? static_cast<std::size_t>(exponentEnd - exponent) : 0;
  char* first = text;
  std::size_t length = mantissa + (exponent ? exponentLength + 1 : 0);
  if (length + 1 > sizeof text) {
    number.resize(length);
    first = &number[0];
  }
  std::memcpy(first, digits, mantissa);
  if (exponent) {
    first[mantissa] = 'e';
    std::memcpy(first + mantissa + 1, exponent, exponentLength);
  }
  double parsed = 0.0;
  const auto result = std::from_chars(first, first + length, parsed);
  if (result.ec != std::errc() || result.ptr != first + length) {
    if (first == text) text[length] = '\0';
    parsed = strtod_l(first, nullptr, CLocale());
  }
  if (!std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

// Reads one real at pos, as UnvParseDouble does.
bool ReadDouble(const std::string& text, std::string::size_type& pos, double& value) {
  const char* p = text.data() + pos;
  if (!UnvParseDouble(p, text.data() + text.size(), value)) return false;
  pos = static_cast<std::string::size_type>(p - text.data());
  return true;
}

template <typename T, typename Reader>
int Scan(const std::string& text, int count, std::vector<T>& out, Reader read) {
  out.clear();
  if (count < 0) return 1;
  std::string::size_type pos = 0;
  for (int k = 0; k < count; ++k) {
    T value{};
    if (!read(text, pos, value)) return 1;
    out.push_back(value);
  }
  return 0;
}

}  // namespace

bool UnvParseDouble(const char*& p, const char* end, double& value) {
  p = UnvSkipBlanks(p, end);
  // Most fields are plain decimal reals that from_chars takes whole: what it reads
  // up to a blank or the end is the value the full form below gives.
  double quick = 0.0;
  const auto fast = std::from_chars(p, end, quick);
  if (fast.ec == std::errc() && (fast.ptr == end || UnvIsBlank(*fast.ptr)) &&
      std::isfinite(quick) && (IsDigit(*p) || *p == '-' || *p == '.')) {
    value = quick;
    p = fast.ptr;
    return true;
  }
  const char* start = p;
  const char* i = start;
  if (i < end && (*i == '+' || *i == '-')) ++i;
  const char* intEnd = SkipDigits(i, end);
  const char* stop = intEnd;
  bool hasDigits = intEnd > i;
  if (stop < end && *stop == '.') {
    const char* fracEnd = SkipDigits(stop + 1, end);
    hasDigits = hasDigits || fracEnd > stop + 1;
    stop = fracEnd;
  }
  if (!hasDigits) return false;
  const bool point = stop > intEnd;
  const char* mantissaEnd = stop;
  const char* exponent = nullptr;
  const char* exponentEnd = nullptr;
  if (stop < end && (*stop == 'e' || *stop == 'E' || *stop == 'd' || *stop == 'D')) {
    const char* e = stop + 1;
    if (e < end && (*e == '+' || *e == '-')) ++e;
    const char* expEnd = SkipDigits(e, end);
    if (expEnd > e) {
      exponent = stop + 1;
      exponentEnd = expEnd;
      stop = expEnd;
    }
  } else if (point && stop + 1 < end && (*stop == '+' || *stop == '-')) {
    // A signed exponent straight after the digits: Fortran's E format writes an
    // exponent of three digits without its letter (1.0000000000000000-100).
    const char* expEnd = SkipDigits(stop + 1, end);
    if (expEnd > stop + 1) {
      exponent = stop;
      exponentEnd = expEnd;
      stop = expEnd;
    }
  }
  if (stop < end && !UnvIsBlank(*stop)) return false;
  if (!ConvertDouble(start, mantissaEnd, exponent, exponentEnd, value)) return false;
  p = stop;
  return true;
}

const std::string& UnvDelimiter() {
  static const std::string delimiter = "    -1";
  return delimiter;
}

bool UnvIsDelimiter(const std::string& line) {
  constexpr std::size_t kLength = 6;
  if (line.size() < kLength || std::memcmp(line.data(), "    -1", kLength) != 0) return false;
  for (std::size_t i = kLength; i < line.size(); ++i)
    if (!UnvIsBlank(line[i])) return false;
  return true;
}

int UnvReadLine(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) return 1;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return 0;
}

int UnvReadLineFixed(std::istream& in, std::string& line) {
  if (UnvReadLine(in, line) != 0) return 1;
  return line.size() > kFixedLineLength ? 1 : 0;
}

void UnvSkipLine(std::istream& in) { in.ignore(std::numeric_limits<std::streamsize>::max(), '\n'); }

int UnvScanInts(const std::string& text, int count, std::vector<int>& out) {
  return Scan(text, count, out, ReadInt);
}

int UnvScanDoubles(const std::string& text, int count, std::vector<double>& out) {
  return Scan(text, count, out, ReadDouble);
}

void TrimRight(std::string& line) {
  const std::string::size_type last = line.find_last_not_of(" \t\n");
  line.erase(last == std::string::npos ? 0 : last + 1);
}

void TrimLine(std::string& line) { TrimRight(line); }

void TruncateAt(std::string& line, char c) {
  const std::string::size_type at = line.find(c);
  if (at != std::string::npos) line.erase(at);
}

void RemoveBlanks(std::string& line) { RemoveCharsOf(line, " \r\t"); }

void RemoveChar(std::string& line, char c) { RemoveCharsOf(line, std::string(1, c)); }

}  // namespace Brenn
