// Line helpers shared by the dataset readers. Every count taken from a file only
// bounds a loop that reads lines, so that a hostile count ends at the end of the
// file and never sizes an allocation.
#pragma once

#include <istream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/jexutl/UnvLines.h"

namespace Brenn {
namespace UnvRead {

// Reads one line (CR LF accepted); false at the end of the file.
bool Line(std::istream& in, std::string& line);

// True when the line is the dataset delimiter and blanks alone (UnvIsDelimiter).
inline bool IsDelimiter(const std::string& line) { return UnvIsDelimiter(line); }

// True when the line holds blanks alone (or nothing).
inline bool IsBlankLine(const std::string& line) {
  return UnvSkipBlanks(line.data(), line.data() + line.size()) == line.data() + line.size();
}

// Scans count numbers from the line; false when fewer were read.
inline bool Ints(const std::string& line, int count, std::vector<int>& out) {
  return UnvScanInts(line, count, out) == 0;
}
inline bool Doubles(const std::string& line, int count, std::vector<double>& out) {
  return UnvScanDoubles(line, count, out) == 0;
}

// Scans every blank-separated field of the line as a number; false when one is not
// wholly a number or there are fewer than least. For record lines whose every field
// is a number, so that a damaged field after the ones used is not passed over.
bool AllInts(const std::string& line, int least, std::vector<int>& out);
bool AllDoubles(const std::string& line, int least, std::vector<double>& out);

// The same scans into a caller's array, without allocating; for the record loops of
// the node and element datasets. Each field is taken exactly as Ints and Doubles
// take it. ScanInts reads count values into out. ScanAllInts and ScanAllDoubles
// read every field, keep the first capacity of them in out and return how many
// fields there were, or -1 when one is not wholly a number.
bool ScanInts(const std::string& line, int count, int* out);
int ScanAllInts(const std::string& line, int* out, int capacity);
int ScanAllDoubles(const std::string& line, double* out, int capacity);

// Reads a line and scans count numbers from it; false when the line is missing or short.
inline bool LineInts(std::istream& in, int count, std::vector<int>& out) {
  std::string line;
  return Line(in, line) && Ints(line, count, out);
}
inline bool LineDoubles(std::istream& in, int count, std::vector<double>& out) {
  std::string line;
  return Line(in, line) && Doubles(line, count, out);
}

// The record that a record's first line names, for error texts: "<kind> <label>"
// when the line starts with a whole number, else the kind alone.
std::string RecordOf(const char* kind, const std::string& line);

// The leading integer (or real) of a line; fallback when there is none.
int LeadingInt(const std::string& line, int fallback);
double LeadingDouble(const std::string& line, double fallback);

// The number of lines that hold count values perLine to a line (the last holds the
// rest); 0 for a count of 0 or less. Computed without overflow for any int count.
long long LinesFor(long long count, long long perLine);

// Skips count whole lines; false when the file ends before all were skipped.
bool SkipLines(std::istream& in, long long count);

// Reads count integers perLine to a line (the last line the rest) and appends them
// to out; false at a missing or short line.
bool IntLines(std::istream& in, long long count, int perLine, std::vector<int>& out);

// Replaces every 'D' and 'd' of the line by 'E' (Fortran exponents).
void ReplaceDExponents(std::string& line);

// A record whose id a record of its kind read before holds is left out: the first
// of each id is kept. The reader hangs a listener on the stream it reads, so that
// every record loop can tell it what it left out without knowing the reader.
class RepeatListener {
 public:
  virtual void RecordRepeated(int id, long long line) = 0;

 protected:
  ~RepeatListener() = default;
};
// Hangs listener on the stream (nullptr takes it down).
void ListenForRepeats(std::ios_base& stream, RepeatListener* listener);
// Tells the stream's listener, if it has one, that the record id read from line on
// was left out.
void RecordRepeated(std::ios_base& stream, int id, long long line);
// The line of the stream the last character read belongs to, when the stream
// counts its lines (the reader's do); 0 otherwise.
long long StreamLine(const std::istream& in);

// Inserts record into records; a record whose id is held already is left out and
// the stream's listener told, with the line the record began on.
template <typename Set, typename Record>
void KeepFirst(std::istream& in, Set& records, Record&& record, int id, long long line) {
  if (!records.insert(std::forward<Record>(record)).second) RecordRepeated(in, id, line);
}

// Reads lines up to and including the next one that begins with 20 dashes; false
// when the file ends first.
bool SkipPastDashes(std::istream& in);

// The text with trailing blanks, tabs and line ends removed.
std::string Trimmed(std::string text);

// The record loop of the finite-element readers: reads a line; a delimiter ends the
// dataset with success (0), anything else is the first line of a record, which
// record(line) reads and stores (false: failure, 1). The line after a record is read
// the same way.
template <typename RecordFn>
int RecordLoop(std::istream& in, RecordFn record) {
  std::string line;
  if (!Line(in, line)) return 1;
  while (!IsDelimiter(line)) {
    if (!record(line) || !Line(in, line)) return 1;
  }
  return 0;
}

}  // namespace UnvRead
}  // namespace Brenn
