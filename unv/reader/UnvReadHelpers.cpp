#include "unv/reader/UnvReadHelpers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <typeinfo>

#include "unv/reader/UnvLineCounter.h"

namespace Brenn {
namespace UnvRead {

namespace {

int FieldCount(const std::string& line) {
  int count = 0;
  bool inField = false;
  for (const char c : line) {
    const bool blank = UnvIsBlank(c);
    if (!blank && !inField) ++count;
    inField = !blank;
  }
  return count;
}

template <typename T, typename Field>
int ScanAll(const std::string& line, T* out, int capacity, Field field) {
  const char* p = line.data();
  const char* end = p + line.size();
  int count = 0;
  for (;;) {
    // The field is read from the blanks before it, which the integer field uses
    // as room to read its line's last field a word at a time.
    T value{};
    if (!field(p, end, value)) return UnvSkipBlanks(p, end) == end ? count : -1;
    if (count < capacity) out[count] = value;
    ++count;
  }
}

// The node and element records are written in ten-column integer fields (I10).
// A line made only of such fields, each two blanks or more before a number of at
// most eight digits (a minus before them allowed), is read a word a field: it
// reads exactly as field by field, each blank-separated field a whole number.
// The number of fields, the first capacity of them in out; -1 when the line is not
// of that form (it is then read field by field).
int TenColumnInts(const std::string& line, int* out, int capacity) {
  constexpr std::size_t kWidth = 10;
  if (!UnvDigits::kWords || line.empty() || line.size() % kWidth != 0) return -1;
  const int count = static_cast<int>(line.size() / kWidth);
  const char* field = line.data();
  for (int k = 0; k < count; ++k, field += kWidth) {
    if (field[0] != ' ' || field[1] != ' ') return -1;
    std::uint64_t word = 0;
    std::memcpy(&word, field + 2, sizeof word);
    const std::uint64_t values = word ^ 0x3030303030303030ULL;
    const std::uint64_t nonDigits = UnvDigits::NonDigits(values);
    // The digits are the field's last bytes: those above its last byte that is no
    // digit (a byte the carry marked too is a digit there, and fails below).
    const int digits = nonDigits == 0 ? 8 : __builtin_clzll(nonDigits) / 8;
    if (digits == 0) return -1;
    const int below = 8 * (8 - digits);  // bits of the bytes before the digits
    bool negative = false;
    if (below > 0) {
      const std::uint64_t mask = (std::uint64_t{1} << below) - 1;
      const std::uint64_t blanks = 0x2020202020202020ULL & mask;
      if ((word & mask) != blanks) {
        // Else only a minus straight before the digits.
        const std::uint64_t minus = blanks ^ (std::uint64_t{' ' ^ '-'} << (below - 8));
        if ((word & mask) != minus) return -1;
        negative = true;
      }
    }
    const int number = static_cast<int>(UnvDigits::Number(values >> below << below));
    if (k < capacity) out[k] = negative ? -number : number;
  }
  return count;
}

}  // namespace

bool Line(std::istream& in, std::string& line) {
  // The reader's stream counts its lines: a line its block holds whole is taken
  // straight from it.
  std::streambuf* buffer = in.rdbuf();
  if (buffer != nullptr && typeid(*buffer) == typeid(UnvLineCounter) && in.good() &&
      static_cast<UnvLineCounter*>(buffer)->TakeWholeLine(line))
    return true;
  return UnvReadLine(in, line) == 0;
}

bool ScanInts(const std::string& line, int count, int* out) {
  const char* p = line.data();
  const char* end = p + line.size();
  for (int k = 0; k < count; ++k)
    if (!UnvParseInt(p, end, out[k])) return false;
  return true;
}

int ScanAllInts(const std::string& line, int* out, int capacity) {
  const int fixed = TenColumnInts(line, out, capacity);
  if (fixed >= 0) return fixed;
  return ScanAll(line, out, capacity, [](const char*& p, const char* end, int& value) {
    return UnvParseInt(p, end, value);
  });
}

int ScanAllDoubles(const std::string& line, double* out, int capacity) {
  return ScanAll(line, out, capacity, UnvParseDouble);
}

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

namespace {

// The stream's slot for its repeat listener.
int ListenerSlot() {
  static const int slot = std::ios_base::xalloc();
  return slot;
}

}  // namespace

void ListenForRepeats(std::ios_base& stream, RepeatListener* listener) {
  stream.pword(ListenerSlot()) = listener;
}

void RecordRepeated(std::ios_base& stream, int id, long long line) {
  if (auto* listener = static_cast<RepeatListener*>(stream.pword(ListenerSlot())))
    listener->RecordRepeated(id, line);
}

long long StreamLine(const std::istream& in) {
  const auto* counter = dynamic_cast<const UnvLineCounter*>(in.rdbuf());
  return counter ? counter->CurrentLine() : 0;
}

}  // namespace UnvRead
}  // namespace Brenn
