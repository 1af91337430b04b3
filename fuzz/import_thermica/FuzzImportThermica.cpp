// A Thermica radiation model through the whole import: reader, conversion into
// radiation primitives and send into a fresh stand-in host.
#include <cstddef>
#include <cstdint>

#include "entry/import/ImportDrivers.h"
#include "fuzz/whole_path/WholePath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  wholepath::RunImport(data, size, ".thm", [](BrennVorn::FeModel& model, const std::string& path) {
    return BrennVorn::ImportRadiationPrimitives(model, "Thermica", path, "", "");
  });
  return 0;
}
