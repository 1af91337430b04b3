#include "unv/reader/UnvReadHelpers.h"

#include <algorithm>

namespace Brenn {
namespace UnvRead {

namespace {

int FieldCount(const std::string& line) {
  int count = 0;
  bool inField = false;
  for (const char c : line) {
    const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
    if (!blank && !inField) ++count;
    inField = !blank;
  }
  return count;
}

}  // namespace

bool AllInts(const std::string& line, int least, std::vector<int>& out) {
  const int count = FieldCount(line);
  return count >= least && Ints(line, count, out);
}

bool AllDoubles(const std::string& line, int least, std::vector<double>& out) {
  const int count = FieldCount(line);
  return count >= least && Doubles(line, count, out);
}

std::string RecordOf(const char* kind, const std::string& line) {
  std::vector<int> v;
  return Ints(line, 1, v) ? std::string(kind) + " " + std::to_string(v[0]) : std::string(kind);
}

int LeadingInt(const std::string& line, int fallback) {
  std::vector<int> v;
  return Ints(line, 1, v) ? v[0] : fallback;
}

double LeadingDouble(const std::string& line, double fallback) {
  std::vector<double> v;
  return Doubles(line, 1, v) ? v[0] : fallback;
}

long long LinesFor(long long count, long long perLine) {
  return count <= 0 ? 0 : (count - 1) / perLine + 1;
}

bool SkipLines(std::istream& in, long long count) {
  std::string line;
  for (long long i = 0; i < count; ++i)
    if (!Line(in, line)) return false;
  return true;
}

bool IntLines(std::istream& in, long long count, int perLine, std::vector<int>& out) {
  std::vector<int> values;
  for (long long left = count; left > 0; left -= perLine) {
    const int n = static_cast<int>(std::min<long long>(perLine, left));
    if (!LineInts(in, n, values)) return false;
    out.insert(out.end(), values.begin(), values.end());
  }
  return true;
}

void ReplaceDExponents(std::string& line) {
  std::replace(line.begin(), line.end(), 'D', 'E');
  std::replace(line.begin(), line.end(), 'd', 'E');
}

bool SkipPastDashes(std::istream& in) {
  static const std::string dashes(20, '-');
  std::string line;
  while (Line(in, line))
    if (line.compare(0, dashes.size(), dashes) == 0) return true;
  return false;
}

std::string Trimmed(std::string text) {
  TrimLine(text);
  return text;
}

}  // namespace UnvRead
}  // namespace Brenn
