// Feeds arbitrary bytes to the CGNS grid reader through a temporary file, since the
// CGNS library opens files by name only.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "import_model/cgns/CgnsGrid.h"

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
  char path[] = "/tmp/fuzz_cgns_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return 0;
  std::size_t written = 0;
  while (written < size) {
    const ssize_t n = write(fd, data + written, size - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  close(fd);
  if (written == size) {
    CountingSink sink;
    int unitSystem = 0;
    BrennVorn::ReadCgnsGrid(path, sink, unitSystem);
  }
  unlink(path);
  return 0;
}
