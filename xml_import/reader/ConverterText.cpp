#include "xml_import/reader/ConverterText.h"

#include <cerrno>
#include <climits>

namespace BrennVorn {
namespace xmlimport {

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
  if (integers)
    std::strtol(start, &end, 10);
  else
    std::strtod(start, &end);
  if (end == start) return false;
  for (; *end != '\0'; ++end)
    if (*end != ' ' && *end != '\t' && *end != '\n' && *end != '\r') return false;
  return static_cast<std::size_t>(end - start) == text.size();
}

bool NumberScanner::Int(int& out) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(next_, &end, 10);
  if (end == next_ || errno == ERANGE || value > INT_MAX || value < INT_MIN) return false;
  next_ = end;
  out = static_cast<int>(value);
  return true;
}

bool NumberScanner::Double(double& out) {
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

std::vector<std::string> SplitAtBlanks(const std::string& text) {
  std::vector<std::string> pieces;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = text.find_first_not_of(' ', pos);
    if (start == std::string::npos) break;
    const std::size_t end = text.find(' ', start);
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

void ReportTypeMismatch(const std::string& name, const char* typeName) {
  BRENN_XML_LOG("Error, expecting value of type %s for property %s\n", typeName, name.c_str());
}

}  // namespace xmlimport
}  // namespace BrennVorn
