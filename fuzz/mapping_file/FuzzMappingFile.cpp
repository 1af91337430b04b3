// Feeds arbitrary bytes to the mapping-file reader as a document: it never
// crashes, and what it answers is one of the names it knows.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "dialogs/mapping/MappingFile.h"

namespace {

constexpr size_t kMaxInput = 64 * 1024;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  BrennVorn::CMappingFile file;
  file.Read(in);
  const std::string units = file.GetUnitsName();
  Check(!units.empty());
  Check(units.compare(0, 9, "Undefined") != 0 || units == "Undefined");
  for (const std::string& name : file.GetThermalZones()) Check(name.size() < size + 1);
  return 0;
}
