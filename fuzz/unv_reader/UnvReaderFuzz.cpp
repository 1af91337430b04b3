// Reads the input as a universal file, once whole and once through a window whose
// positions come from the input's first bytes; the read must end in 0 or 1.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "unv/reader/UnvReader.h"

namespace {

constexpr std::size_t kMaxInput = 1 << 16;

int ReadOnce(const std::string& text, int firstFemPos, int fileStartPos, int fileEndPos) {
  std::istringstream in(text);
  Brenn::UnvModel model;
  Brenn::UnvReader reader;
  int result = reader.ReadDatasets(in, model, firstFemPos, fileStartPos, fileEndPos);
  // The checks across datasets run on what a complete read left.
  if (result == 0) result = reader.PostRead(model);
  if (result != 0 && result != 1) std::abort();
  if (result == 1 && reader.GetError().empty()) std::abort();
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  ReadOnce(text, 0, 0, 2);
  if (size >= 3) {
    const int n = static_cast<int>(size);
    ReadOnce(text, data[0] % n, data[1] % n, data[2] % 4 == 0 ? 2 : data[2] % n);
  }
  return 0;
}
