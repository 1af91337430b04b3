// A solver XML solution file through the whole import: reader, import model and
// send into a fresh stand-in host.
#include <cstddef>
#include <cstdint>

#include "entry/import/ImportDrivers.h"
#include "fuzz/whole_path/WholePath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  wholepath::RunImport(data, size, ".xml", [](BrennVorn::FeModel& model, const std::string& path) {
    return BrennVorn::ImportSolutionFileXml(model, path);
  });
  return 0;
}
