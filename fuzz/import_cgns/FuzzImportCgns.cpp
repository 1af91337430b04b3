// A CGNS file through the whole import: the storage check, the grid reader and
// the commit of the finite-element part into a fresh stand-in host.
#include <cstddef>
#include <cstdint>

#include "fuzz/whole_path/WholePath.h"
#include "cgns/import/ImportCgns.h"
#include "cgns/reader/CgnsGrid.h"
#include "import_model/send/SendModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  wholepath::RunImport(data, size, ".cgns", [](BrennVorn::FeModel& model, const std::string& path) {
    // Read in the fuzzer's own process, where its reading is followed.
    // Every result the import documents passes (a partial import, of a file whose
    // grid arrived in part, among them); any other stops the fuzzer.
    const int result = BrennVorn::ImportCgns(model, path, BrennVorn::ReadCgnsGridHere);
    wholepath::Check(result == 0 || result == 1 || result == BrennVorn::kImportPartial);
    return result == 0 ? 0 : 1;
  });
  return 0;
}
