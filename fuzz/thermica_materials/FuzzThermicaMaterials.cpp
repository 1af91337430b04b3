// Feeds arbitrary bytes to the Thermica materials-file reader: each material
// needs a block of 20 lines, so the count is bounded by the lines given.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "thermica/reader/ThermicaMessages.h"
#include "thermica/reader/ThermicaModel.h"

namespace {
constexpr size_t kMaxInput = 64 * 1024;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  static std::ostream sink(nullptr);  // messages are dropped
  Brenn::SetThermicaMessages(&sink);
  const std::string text = size ? std::string(reinterpret_cast<const char*>(data), size) : "";
  std::istringstream in(text);
  Brenn::CThermicaModel model;
  model.ReadMaterialsFrom(in);
  const auto lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  if (model.GetMaterials().size() * 20 > lines) __builtin_trap();
  Brenn::SetThermicaMessages(nullptr);
  return 0;
}
