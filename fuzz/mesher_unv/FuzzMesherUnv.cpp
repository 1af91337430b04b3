// Feeds arbitrary bytes to the read-back of the fluid mesher's universal file,
// over an unbound model.
#include <cstdint>
#include <sstream>
#include <string>

#include "brenn_api/model/femodel/FeModel.h"

namespace {

constexpr std::size_t kMaxInput = 256 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  BrennVorn::FeModel model(nullptr, nullptr, BrennVorn::FeModel::kModeRead, "", "", "", "", "", "",
                           nullptr, -1, false, 0);
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  model.ReadMesherUnv(in);
  return 0;
}
