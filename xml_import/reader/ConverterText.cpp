#include "xml_import/reader/ConverterText.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>

namespace BrennVorn {
namespace xmlimport {

const char* const kDateParts[7] = {"Year",   "Month",  "Day",        "Hour",
                                   "Minute", "Second", "MilliSecond"};
const char* const kDatePartDefaults[7] = {"1900", "1", "1", "0", "0", "0", "0"};

int AsInt(const std::string& text) {
  const long value = std::strtol(text.c_str(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

double AsDouble(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

bool IsWholeNumber(const std::string& text, bool integers) {
  const char* start = text.c_str();
  char* end = nullptr;
  if (integers) {
    std::strtol(start, &end, 10);
  } else {
    // Decimal notation only: strtod also reads hexadecimal, "nan" and "inf",
    // and a value beyond the double range becomes infinite.
    if (text.find_first_of("xXnN") != std::string::npos) return false;
    if (!std::isfinite(std::strtod(start, &end))) return false;
  }
  if (end == start) return false;
  for (; *end != '\0'; ++end)
    if (*end != ' ' && *end != '\t' && *end != '\n' && *end != '\r') return false;
  return static_cast<std::size_t>(end - start) == text.size();
}

namespace {

// The white space that strtol and strtod skip before a number.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

// The common forms (an optional "-", decimal digits) are read here and with
// from_chars, which neither allocate nor consult the locale; anything else ("+",
// a hexadecimal double, "inf", a value out of range) goes to strtol or strtod, so
// every text reads as it did through them alone.
bool NumberScanner::Int(int& out) {
  const char* start = next_;
  while (IsSpace(*start)) ++start;
  // Up to nine digits cannot leave the int range.
  const bool negative = *start == '-';
  const char* const digits = start + (negative ? 1 : 0);
  const char* next = digits;
  int value = 0;
  while (next - digits < 9 && *next >= '0' && *next <= '9') value = value * 10 + (*next++ - '0');
  if (next != digits && !(*next >= '0' && *next <= '9')) {
    next_ = next;
    out = negative ? -value : value;
    return true;
  }
  char* end = nullptr;
  errno = 0;
  const long slow = std::strtol(next_, &end, 10);
  if (end == next_ || errno == ERANGE || slow > INT_MAX || slow < INT_MIN) return false;
  next_ = end;
  out = static_cast<int>(slow);
  return true;
}

bool NumberScanner::Double(double& out) {
  const char* start = next_;
  while (IsSpace(*start)) ++start;
  const char* digits = *start == '-' ? start + 1 : start;
  if ((*digits >= '0' && *digits <= '9') || *digits == '.') {
    double value = 0;
    const std::from_chars_result read = std::from_chars(start, end_, value);
    // "0x..." is hexadecimal to strtod, which reads on past the "0".
    if (read.ec == std::errc() && *read.ptr != 'x' && *read.ptr != 'X') {
      next_ = read.ptr;
      out = value;
      return true;
    }
  }
  char* end = nullptr;
  const double value = std::strtod(next_, &end);
  if (end == next_) return false;
  next_ = end;
  out = value;
  return true;
}

bool NumberScanner::Doubles(std::vector<double>& out, std::size_t count) {
  out.resize(count);
  for (double& value : out)
    if (!Double(value)) return false;
  return true;
}

bool NumberScanner::AtTokenEnd() const { return next_ == end_ || IsSpace(*next_); }

bool NumberScanner::AtEnd() const {
  const char* next = next_;
  while (next != end_ && IsSpace(*next)) ++next;
  return next == end_;
}

std::string Excerpt(const std::string& text) {
  constexpr std::size_t kShown = 60;
  const std::size_t start = std::min(text.find_first_not_of(" \t\r\n"), text.size());
  std::string shown = text.substr(start, kShown);
  for (char& c : shown)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  if (text.size() - start > kShown) shown += "...";
  return shown;
}

std::vector<std::string> SplitAtBlanks(const std::string& text) {
  // The white space of XML: a value broken over lines or set off by tabs
  // separates its pieces as blanks do.
  static const char* const kXmlBlanks = " \t\r\n";
  std::vector<std::string> pieces;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = text.find_first_not_of(kXmlBlanks, pos);
    if (start == std::string::npos) break;
    const std::size_t end = text.find_first_of(kXmlBlanks, start);
    pieces.push_back(text.substr(start, end == std::string::npos ? end : end - start));
    pos = end;
  }
  return pieces;
}

bool AxesKey(const double* axes, std::array<double, 6>& key) {
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (axes[i] != axes[i]) return false;
    key[i] = axes[i] == 0 ? 0.0 : axes[i];
  }
  return true;
}

const std::string* FindAttribute(const Brenn::CXMLParent& element, const char* name) {
  const auto found = element.FindAttribute(name);
  return found == element.GetAttributes().end() ? nullptr : &found->Value();
}

}  // namespace xmlimport
}  // namespace BrennVorn
