// Feeds arbitrary bytes to the universal-file line readers and number scanners.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/jexutl/UnvLines.h"

namespace {
constexpr std::size_t kMaxInput = 1 << 16;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::string line;
  std::vector<int> ints;
  std::vector<double> reals;
  for (int n = 0; Brenn::UnvReadLine(in, line) == 0; ++n) {
    // Only the CR of a CR LF goes; a CR before it belongs to the line.
    if (line.find('\n') != std::string::npos) std::abort();
    // Cycles the requested count through 0 to 8, so the eleventh line (n = 10) is scanned for 1
    // number and the first for none.
    const int count = n % 9;
    // Success must give exactly count numbers and failure fewer: with count 3, a failed scan may
    // leave 0 to 2.
    if (Brenn::UnvScanInts(line, count, ints) == 0 ? ints.size() != static_cast<size_t>(count)
                                                   : ints.size() >= static_cast<size_t>(count))
      std::abort();
    if (Brenn::UnvScanDoubles(line, count, reals) == 0 &&
        reals.size() != static_cast<size_t>(count))
      std::abort();
    // Runs after a failed scan too, so numbers kept from a partly read line must also be finite.
    for (double value : reals)
      if (!std::isfinite(value)) std::abort();
    std::string copy = line;
    // Trimming is checked before RemoveBlanks, which would otherwise take the trailing blanks away
    // and leave nothing to test.
    Brenn::TrimRight(copy);
    if (!copy.empty() && (copy.back() == ' ' || copy.back() == '\t')) std::abort();
    Brenn::RemoveBlanks(copy);
    if (copy.find_first_of(" \t\r") != std::string::npos) std::abort();
    Brenn::TruncateAt(copy, '!');
    if (copy.find('!') != std::string::npos) std::abort();
    // Mixes the other two readers into the same stream: a skip at n = 1, 4, 7 and a fixed read at
    // n = 2, 7, 12, so at n = 7 both run, the skip first.
    if (n % 3 == 1) Brenn::UnvSkipLine(in);
    if (n % 5 == 2) Brenn::UnvReadLineFixed(in, line);
  }
  return 0;
}
