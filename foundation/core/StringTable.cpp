#include "foundation/core/StringTable.h"

namespace stSF {

namespace {

struct Row {
  int id;
  const char* text;
};

// Constant data, ready before any code runs.
constexpr Row rows[] = {
#include "foundation/core/StringTableTexts.inc"
};

static_assert(sizeof rows / sizeof rows[0] == stSF_::Count, "one row per id");

}  // namespace

stSF_::stSF_() : texts_(Count) {
  // Each row is placed by its id, not by its position.
  for (const Row& row : rows) texts_[static_cast<std::size_t>(row.id)] = row.text;
}

stSF_::~stSF_() = default;

}  // namespace stSF
