#include "foundation/jexutl/UnvLines.h"

#include <locale.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Brenn {

namespace {

constexpr std::string::size_type kFixedLineLength = 81;

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string::size_type SkipSpace(const std::string& text, std::string::size_type pos) {
  while (pos < text.size() && IsSpace(text[pos])) ++pos;
  return pos;
}

std::string::size_type SkipDigits(const std::string& text, std::string::size_type pos) {
  while (pos < text.size() && IsDigit(text[pos])) ++pos;
  return pos;
}

// True when a number ending at pos is a whole field: the text ends there or a blank
// follows. "1.5x" or "12a" is not a number with something after it but a bad field.
bool EndsField(const std::string& text, std::string::size_type pos) {
  return pos >= text.size() || IsSpace(text[pos]);
}

// Reads one integer at pos, as "%d" does, but only as a whole field; pos moves
// past it on success.
bool ReadInt(const std::string& text, std::string::size_type& pos, int& value) {
  std::string::size_type start = SkipSpace(text, pos);
  bool negative = false;
  if (start < text.size() && (text[start] == '+' || text[start] == '-')) {
    negative = text[start] == '-';
    ++start;
  }
  const std::string::size_type end = SkipDigits(text, start);
  if (end == start || !EndsField(text, end)) return false;
  long long magnitude = 0;
  const auto result = std::from_chars(text.data() + start, text.data() + end, magnitude);
  if (result.ec != std::errc()) return false;
  const long long signedValue = negative ? -magnitude : magnitude;
  if (signedValue < std::numeric_limits<int>::min() ||
      signedValue > std::numeric_limits<int>::max())
    return false;
  value = static_cast<int>(signedValue);
  pos = end;
  return true;
}

// The C locale, for converting reals independently of the process locale.
locale_t CLocale() {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return cLocale;
}

// Reads one real at pos: a sign, digits with an optional decimal point, and an
// optional exponent introduced by E, e, D or d (or, after a decimal point, by its
// sign alone), making up the whole field. Only this
// decimal form is taken, so "nan", "inf" and hexadecimal reals are refused; so is a
// value beyond the range of double. A value too small for a double reads as zero.
bool ReadDouble(const std::string& text, std::string::size_type& pos, double& value) {
  const std::string::size_type start = SkipSpace(text, pos);
  std::string::size_type i = start;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::string::size_type intEnd = SkipDigits(text, i);
  std::string::size_type end = intEnd;
  bool hasDigits = intEnd > i;
  if (end < text.size() && text[end] == '.') {
    const std::string::size_type fracEnd = SkipDigits(text, end + 1);
    hasDigits = hasDigits || fracEnd > end + 1;
    end = fracEnd;
  }
  if (!hasDigits) return false;
  const bool point = end > intEnd;
  std::string number = text.substr(start, end - start);
  if (end < text.size() && std::string("eEdD").find(text[end]) != std::string::npos) {
    std::string::size_type e = end + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
    const std::string::size_type expEnd = SkipDigits(text, e);
    if (expEnd > e) {
      number += 'e';
      number.append(text, end + 1, expEnd - end - 1);
      end = expEnd;
    }
  } else if (point && end + 1 < text.size() && (text[end] == '+' || text[end] == '-')) {
    // A signed exponent straight after the digits: Fortran's E format writes an
    // exponent of three digits without its letter (1.0000000000000000-100).
    const std::string::size_type expEnd = SkipDigits(text, end + 1);
    if (expEnd > end + 1) {
      number += 'e';
      number.append(text, end, expEnd - end);
      end = expEnd;
    }
  }
  if (!EndsField(text, end)) return false;
  const double parsed = strtod_l(number.c_str(), nullptr, CLocale());
  if (!std::isfinite(parsed)) return false;
  value = parsed;
  pos = end;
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

const std::string& UnvDelimiter() {
  static const std::string delimiter = "    -1";
  return delimiter;
}

bool UnvIsDelimiter(const std::string& line) {
  const std::string& delimiter = UnvDelimiter();
  if (line.compare(0, delimiter.size(), delimiter) != 0) return false;
  for (std::size_t i = delimiter.size(); i < line.size(); ++i) {
    const char c = line[i];
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\f' && c != '\v') return false;
  }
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
