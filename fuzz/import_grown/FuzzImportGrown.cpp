// Whole-path imports of large inputs grown from a small description: a reader
// whose cost grows faster than its input (memory per level of nesting, a
// structure that expands) shows it only on inputs far larger than the fuzzer
// makes by mutation, so the input here says how to build one:
//
//   byte 0       the importer: 0 solver XML, 1 TSS, 2 ESARAD, 3 Thermica, 4 universal file
//   bytes 1-3    the repeat count N (little-endian, at most kMaxRepeats)
//   the rest     head, open, middle, close and tail, apart by 0xFF bytes
//
// The file imported is head, N times open, middle, N times close, tail, at most
// kMaxGrown bytes: deep nesting (<a> ... </a>), long runs of records, assemblies
// built from the one before. Each import must end, within the fuzzer's time and
// memory limits, as it would for any other input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "entry/import/ImportDrivers.h"
#include "fuzz/whole_path/WholePath.h"
#include "unv/convert/UnvConverter.h"

namespace {

constexpr std::size_t kMaxDescription = 4096;
constexpr std::size_t kMaxRepeats = 1 << 18;
constexpr std::size_t kMaxGrown = 2 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > kMaxDescription) return 0;
  const int importer = data[0] % 5;
  const std::size_t repeats =
      (data[1] | (std::size_t{data[2]} << 8) | (std::size_t{data[3]} << 16)) % (kMaxRepeats + 1);
  std::vector<std::string> parts(1);
  for (std::size_t i = 4; i < size; ++i) {
    if (data[i] == 0xFF && parts.size() < 5)
      parts.emplace_back();
    else
      parts.back() += static_cast<char>(data[i]);
  }
  parts.resize(5);
  const std::string &head = parts[0], &open = parts[1], &middle = parts[2], &close = parts[3],
                    &tail = parts[4];
  const std::size_t grownSize =
      head.size() + repeats * (open.size() + close.size()) + middle.size() + tail.size();
  if (grownSize > kMaxGrown) return 0;
  std::string grown;
  grown.reserve(grownSize);
  grown += head;
  for (std::size_t i = 0; i < repeats; ++i) grown += open;
  grown += middle;
  for (std::size_t i = 0; i < repeats; ++i) grown += close;
  grown += tail;

  static const char* const kSuffixes[] = {".xml", ".tss", ".esa", ".thm", ".unv"};
  static const char* const kFormats[] = {"", "TSS", "ESARAD", "Thermica", ""};
  const auto* bytes = reinterpret_cast<const uint8_t*>(grown.data());
  wholepath::RunImport(
      bytes, grown.size(), kSuffixes[importer],
      [importer](BrennVorn::FeModel& model, const std::string& path) {
        if (importer == 0) return BrennVorn::ImportSolutionFileXml(model, path);
        if (importer == 4) {
          BrennVorn::UnvConverter converter;
          return converter.ImportFile(model, path, 0, 0, 2) == 0 ? 0 : 1;
        }
        return BrennVorn::ImportRadiationPrimitives(model, kFormats[importer], path, "", "");
      },
      kMaxGrown);
  return 0;
}
