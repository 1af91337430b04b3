// Bounds that keep a hostile or corrupt ESARAD model file from exhausting the
// stack, the memory or the time of the host process. Real models stay far
// below every one of them.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

#include "foundation/services/ImportLimits.h"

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
// Value nodes, parameter records and transform steps that name references and
// primitive copies may duplicate in one file: each statement can copy whole
// lists, so without a bound a few short lines could double their way to
// exhausting memory.
constexpr std::size_t kEsaMaxCopiedItems = 16000000;

// The bounds a read applies; tests and the fuzz target use smaller ones.
struct EsaradLimits {
  int maxNesting = kEsaMaxNesting;
  // Primitives a single file may create, copies included: as many as an
  // import may send.
  std::size_t maxPrimitives = kMaxImportPrimitives;
  std::size_t maxCopiedItems = kEsaMaxCopiedItems;
};

// Thrown when a file passes one of the bounds above; the parse stops.
class EsaradLimitError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace Brenn
