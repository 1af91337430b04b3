// The record loop shared by the readers of the solver's entity datasets: each
// record is an id line, a name line, the kind's parameter lines, its selections and
// its reference lines; the dataset ends at its closing delimiter line.
#pragma once

#include <initializer_list>
#include <istream>
#include <set>
#include <string>
#include <vector>

#include "foundation/jexutl/CJEXSelection.h"
#include "unv/reader/UnvReadHelpers.h"

namespace Brenn {
namespace UnvRead {

inline bool IsOneOf(int dataset, std::initializer_list<int> numbers) {
  for (int n : numbers)
    if (n == dataset) return true;
  return false;
}

// Runs the record loop: for every record, constructs Record(id, name) and lets
// body(in, record) read the rest of the record's lines into it (false: the dataset
// fails). A record is inserted only when all its lines were read; an id already
// present keeps its first record, and the later one is told to the stream's repeat
// listener. 0 when the dataset ended at its delimiter, 1 at a missing or malformed
// line.
template <typename Record, typename Body>
int ReadEntityRecords(std::istream& in, std::set<Record>& records, Body body) {
  std::string line;
  if (!Line(in, line)) return 1;
  for (;;) {
    if (IsDelimiter(line)) return 0;
    std::vector<int> id;
    if (!Ints(line, 1, id)) return 1;
    const long long at = StreamLine(in);
    std::string name;
    if (!Line(in, name)) return 1;
    TrimLine(name);
    Record record(id[0], name);
    if (!body(in, record)) return 1;
    KeepFirst(in, records, std::move(record), id[0], at);
    if (!Line(in, line)) return 1;
  }
}

// Reads the content of a selection of the given kind into slot index of the record.
template <typename Record>
bool ReadSelectionSlot(std::istream& in, Record& record, int index, int kind) {
  CJEXSelection selection(kind, 0);
  if (ReadUnvSelection(in, selection) != 0) return false;
  record.SetSelection(index, selection);
  return true;
}

// The selection kind of a flow-device style record from its selection type t and
// geometry flag g: 3 or 10 for mesh-based selections; for geometry-based ones 13 (t
// pairs; pairsWhenTIsOne: only when t is 1) or 3 when the file holds the solver's own
// finite-element datasets; otherwise the record's default kind, with geometryOnly
// set so that the caller warns that the selection will be empty.
inline int FlowSelectionKind(int t, int g, bool nativeDatasets, int defaultKind,
                             bool pairsWhenTIsOne, bool& geometryOnly) {
  geometryOnly = false;
  if (g == 0 && t == 0) return 3;
  if (g == 0 && t == 1) return 10;
  if (g == 1 && nativeDatasets) return (pairsWhenTIsOne ? t == 1 : t != 0) ? 13 : 3;
  if (g == 1) geometryOnly = true;
  return defaultKind;
}

// Reads an optional "%d" line into reference slot index when present is true.
template <typename Record>
bool OptionalReference(std::istream& in, Record& record, int index, bool present) {
  if (!present) return true;
  std::vector<int> v;
  if (!LineInts(in, 1, v)) return false;
  record.SetReference(index, v[0]);
  return true;
}

// A value of a line that is read and not kept.
constexpr int kNotKept = -1;

// Stores values[k] into the integer slot slots[k] (kNotKept drops the value); slots
// may list fewer entries than values. Serves entity and control records alike.
template <typename Record>
void IntegersTo(Record& record, const std::vector<int>& values, std::initializer_list<int> slots) {
  std::size_t k = 0;
  for (int slot : slots) {
    if (slot != kNotKept) record.SetInteger(slot, values[k]);
    ++k;
  }
}

template <typename Record>
void DoublesTo(Record& record, const std::vector<double>& values,
               std::initializer_list<int> slots) {
  std::size_t k = 0;
  for (int slot : slots) {
    if (slot != kNotKept) record.SetDouble(slot, values[k]);
    ++k;
  }
}

// Reads a line of count integers (doubles) into consecutive slots from first; false
// at a missing or short line.
template <typename Record>
bool ReadIntegerSlots(std::istream& s, Record& r, int count, int first) {
  std::vector<int> values;
  if (!LineInts(s, count, values)) return false;
  for (int v : values) r.SetInteger(first++, v);
  return true;
}

template <typename Record>
bool ReadDoubleSlots(std::istream& s, Record& r, int count, int first) {
  std::vector<double> values;
  if (!LineDoubles(s, count, values)) return false;
  for (double v : values) r.SetDouble(first++, v);
  return true;
}

// Stores values into consecutive double slots from first.
template <typename Record>
void SetDoubles(Record& record, int first, const std::vector<double>& values) {
  for (double v : values) record.SetDouble(first++, v);
}

// The kind of a selection given by a code c and a pair flag f: 1 by ids (pairs when
// f is 1), 2 by group name, 3 no block; any other code gives other.
inline int CodeKind(int c, int f, int other) {
  switch (c) {
    case 1:
      return f == 1 ? 10 : 3;
    case 2:
      return 6;
    case 3:
      return 1;
    default:
      return other;
  }
}

// Writes a warning whose one "%s" is the record's name.
void WarnWithName(const char* format, const std::string& name);

}  // namespace UnvRead
}  // namespace Brenn
