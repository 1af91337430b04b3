// Feeds arbitrary bytes to the stand-in host's translations reader: it must
// either answer pairs or throw std::runtime_error, answering one pair for each
// line that is not empty, and throwing only for a line without a tab. Each
// pair written back with every line end, tab and backslash escaped reads back
// as the same pair.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "host/standin/Injector.h"

namespace {

constexpr size_t kMaxInput = 1 << 20;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

std::string Escaped(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    if (c == '\n') {
      escaped += "\\n";
    } else if (c == '\t') {
      escaped += "\\t";
    } else if (c == '\\') {
      escaped += "\\\\";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

// The lines of the text that the reader takes for pairs ("\r" before a line end
// dropped, empty lines left out), and whether one of them lacks a tab.
std::vector<std::string> PairLines(const std::string& text, bool& lacksTab) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  lacksTab = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    lacksTab = lacksTab || line.find('\t') == std::string::npos;
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  bool lacksTab = false;
  const std::vector<std::string> lines = PairLines(text, lacksTab);
  std::istringstream in(text);
  std::vector<std::pair<std::string, std::string>> pairs;
  try {
    pairs = standin::ReadTranslations(in, "fuzz");
  } catch (const std::runtime_error&) {
    Check(lacksTab);
    return 0;
  }
  Check(!lacksTab && pairs.size() == lines.size());
  std::string written;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const auto& [from, to] = pairs[i];
    // An escape is never longer than what it stands for.
    Check(from.size() + to.size() + 1 <= lines[i].size());
    // The reader drops one "\r" before a line end, which a text may end in.
    written += Escaped(from) + "\t" + Escaped(to) + "\r\n";
  }
  std::istringstream again(written);
  Check(standin::ReadTranslations(again, "fuzz") == pairs);
  return 0;
}
