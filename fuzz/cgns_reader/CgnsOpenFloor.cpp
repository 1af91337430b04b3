// The floor of the CGNS fuzz targets, run as they run (libFuzzer, the same
// sanitizers, an input written to a temporary file): what the libraries alone cost
// on an input. CGNS_FLOOR chooses what each run does with the file:
//   cg_open  the CGNS library's own open and close (the default);
//   cgio     the low-level interface's open and close;
//   h5       the HDF5 library's bare open and close.
// Compare its runs per second on a seed with those of fuzz_cgns_reader and
// fuzz_import_cgns on the same seed, in the same build and the same run of the
// machine. Only for inputs the storage check lets through: the library's open of a
// damaged file is what the check is there to prevent.
#include <cgns_io.h>
#include <cgnslib.h>
#include <hdf5.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/TempInput.h"

namespace {

enum class Floor { kCgOpen, kCgio, kHdf5 };

Floor Chosen() {
  const char* text = std::getenv("CGNS_FLOOR");
  if (text != nullptr && std::strcmp(text, "cgio") == 0) return Floor::kCgio;
  if (text != nullptr && std::strcmp(text, "h5") == 0) return Floor::kHdf5;
  return Floor::kCgOpen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Floor floor = Chosen();
  const TempInput input(data, size, "/tmp/fuzz_cgns_XXXXXX");
  if (!input.Whole()) return 0;
  if (floor == Floor::kCgOpen) {
    int fn = 0;
    if (cg_open(input.Path(), CG_MODE_READ, &fn) == CG_OK) cg_close(fn);
  } else if (floor == Floor::kCgio) {
    int cg = 0;
    if (cgio_open_file(input.Path(), CGIO_MODE_READ, CGIO_FILE_NONE, &cg) == CG_OK)
      cgio_close_file(cg);
  } else {
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
    const hid_t file = H5Fopen(input.Path(), H5F_ACC_RDONLY, H5P_DEFAULT);
    if (file >= 0) H5Fclose(file);
  }
  return 0;
}
