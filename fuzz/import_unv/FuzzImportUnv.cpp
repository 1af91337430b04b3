// A universal file through the whole import: reader, conversion into the import
// model and send into a fresh stand-in host.
#include <cstddef>
#include <cstdint>

#include "fuzz/whole_path/WholePath.h"
#include "unv/convert/UnvConverter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  wholepath::RunImport(data, size, ".unv", [](BrennVorn::FeModel& model, const std::string& path) {
    BrennVorn::UnvConverter converter;
    return converter.ImportFile(model, path, 0, 0, 2) == 0 ? 0 : 1;
  });
  return 0;
}
