// The records the reader program hands back to the importing process, and the
// replies it reads (see CgnsReaderProcess.h): what both sides of the reading apart
// agree on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace BrennVorn {
namespace cgns_records {

// A record is a tag, the length of what follows (8 bytes) and that many bytes.
// The arrays of a run of nodes or elements do not travel in the pipe: the reader
// writes them into the shared grid file (SharedRuns in CgnsReaderChild.cpp) and
// the record says where (but see kRunInRecord).
enum Tag : char {
  kLog = 'L',
  kNode = 'n',
  kNodes = 'N',
  kElement = 'e',
  kElements = 'E',
  kExpectNodes = 'x',
  kExpectElements = 'y',
  kResult = 'R',
  kOpenedByName = 'F',
  // A message text the reader asks the importing process to translate: the
  // reader has no host, the importing process asks its own. The answer comes
  // back on the reader's standard input (kAnswer).
  kTranslate = 'T',
};

// What the importing process sends on the reader's standard input: a byte saying
// which, then for an answer its length (8 bytes) and its bytes.
enum ReplyKind : char {
  kAnswer = 'A',
  // The run last placed in a slot of the grid file was taken: the slot is free.
  kTaken = 't',
};

// Where a run's arrays lie in the grid file: a multiple of this.
constexpr std::uint64_t kSlotAlignment = 1 << 16;
// Where a run's arrays lie when they follow in its record: a process whose files
// may not grow past a size (RLIMIT_FSIZE, as batch systems set it) cannot write the
// grid file, which no user sees, past it either.
constexpr std::uint64_t kRunInRecord = ~std::uint64_t{0};

// Nodes in a run of the grid file at most (384 KiB of coordinates), and node
// numbers of elements (512 KiB): small enough that a run stays in the processor's
// cache on its way from one process to the other.
constexpr std::size_t kNodeRun = std::size_t{1} << 14;
constexpr std::size_t kIdRun = std::size_t{1} << 17;
// No run is longer than this.
constexpr std::uint64_t kLongestRun = 3 * sizeof(double) * kNodeRun > sizeof(int) * kIdRun
                                          ? 3 * sizeof(double) * kNodeRun
                                          : sizeof(int) * kIdRun;

// No record the child sends is longer than this.
constexpr std::uint64_t kLongestRecord = std::uint64_t{1} << 30;

template <class Value>
inline void Append(std::string& to, const Value& value) {
  to.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <class Value>
inline void AppendAll(std::string& to, const Value* values, std::size_t count) {
  to.append(reinterpret_cast<const char*>(values), count * sizeof(Value));
}

inline void AppendText(std::string& to, const std::string& text) {
  Append(to, static_cast<std::uint64_t>(text.size()));
  to += text;
}

}  // namespace cgns_records
}  // namespace BrennVorn
