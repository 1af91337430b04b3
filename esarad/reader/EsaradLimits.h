// Bounds that keep a hostile or corrupt ESARAD model file from exhausting the
// stack, the memory or the time of the host process. Real models stay far
// below every one of them.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace Brenn {

// The current name holds at most this many characters.
constexpr std::size_t kEsaMaxNameLength = 31;
// Symbol table names are kept to at most this many characters.
constexpr std::size_t kEsaMaxEntryNameLength = 179;
// The longest token or unclosed comment the scanner keeps in its buffer.
constexpr std::size_t kEsaMaxTokenLength = std::size_t{1} << 20;
// Nesting of expressions (brackets, parentheses, signs, powers) beyond which the
// parse stops as if its stacks could not grow.
constexpr int kEsaMaxNesting = 500;
// Primitives a single file may create, copies included, at most.
constexpr std::size_t kEsaMaxPrimitives = 1000000;
// What one primitive of an import costs the host and the library together,
// about: the bound of a read is the number of primitives that fill a quarter
// of the machine's memory at this cost.
constexpr std::size_t kEsaPrimitiveHostCost = std::size_t{64} << 10;
// The primitives a read may create on this machine: a quarter of its physical
// memory at kEsaPrimitiveHostCost each, never more than kEsaMaxPrimitives nor
// fewer than 10,000.
std::size_t EsaradPrimitiveBound();
// Value nodes, parameter records and transform steps that name references and
// primitive copies may duplicate in one file: each statement can copy whole
// lists, so without a bound a few short lines could double their way to
// exhausting memory.
constexpr std::size_t kEsaMaxCopiedItems = 16000000;

// The bounds a read applies; tests and the fuzz target use smaller ones.
struct EsaradLimits {
  int maxNesting = kEsaMaxNesting;
  std::size_t maxPrimitives = EsaradPrimitiveBound();
  std::size_t maxCopiedItems = kEsaMaxCopiedItems;
};

// Thrown when a file passes one of the bounds above; the parse stops.
class EsaradLimitError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace Brenn
