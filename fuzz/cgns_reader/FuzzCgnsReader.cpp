// Feeds arbitrary bytes to the CGNS grid reader through a temporary file, since the
// CGNS library opens files by name only.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/TempInput.h"
#include "cgns/reader/CgnsGrid.h"

namespace {

class CountingSink : public BrennVorn::CgnsGridSink {
 public:
  void AddNode(int, double, double, double) override { ++nodes_; }
  void AddElement(const std::string&, int, int, const std::vector<int>& nodeIds) override {
    nodes_ += nodeIds.size();
  }

 private:
  std::size_t nodes_ = 0;
};

constexpr std::size_t kMaxInput = 256 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  const TempInput input(data, size, "/tmp/fuzz_cgns_XXXXXX");
  if (input.Whole()) {
    CountingSink sink;
    int unitSystem = 0;
    BrennVorn::ReadCgnsGrid(input.Path(), sink, unitSystem);
  }
  return 0;
}
