// Feeds arbitrary bytes to the stand-in host's translations reader: it must
// either answer pairs or throw std::runtime_error, and every pair it answers
// must come from one line holding a tab.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "host/standin/Injector.h"

namespace {

constexpr size_t kMaxInput = 1 << 20;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::istringstream in(text);
  try {
    for (const auto& [from, to] : standin::ReadTranslations(in, "fuzz")) {
      Check(from.find('\n') == std::string::npos && to.find('\n') == std::string::npos);
      Check(from.find('\t') == std::string::npos);
      Check(text.find(from + "\t" + to) != std::string::npos);
    }
  } catch (const std::runtime_error&) {
  }
  return 0;
}
