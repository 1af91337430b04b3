// Feeds arbitrary bytes to the stand-in host's state-file reader: it must
// either load or throw StateFileError, and whatever it loads must save to a
// file that loads again and saves to the same bytes.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "host/standin/StateFile.h"
#include "host/standin/Store.h"

namespace {

constexpr size_t kMaxInput = 1 << 20;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

std::string Save(const standin::Store& store) {
  std::ostringstream out;
  standin::SaveState(store, out);
  return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  standin::Store store;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  try {
    standin::LoadState(in, store, "fuzz");
  } catch (const standin::StateFileError&) {
    return 0;
  }
  const std::string saved = Save(store);
  standin::Store again;
  std::istringstream savedIn(saved);
  standin::LoadState(savedIn, again, "saved");
  Check(Save(again) == saved);
  return 0;
}
