// A CGNS file through the whole import: the storage check, the grid reader and
// the commit of the finite-element part into a fresh stand-in host.
#include <cstddef>
#include <cstdint>

#include "fuzz/whole_path/WholePath.h"
#include "import_model/cgns/ImportCgns.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  wholepath::RunImport(data, size, ".cgns", [](BrennVorn::FeModel& model, const std::string& path) {
    return BrennVorn::ImportCgns(model, path);
  });
  return 0;
}
