// Host translations and log formats are outside text. The first byte picks an
// English message format; the rest is offered as its translation and, when the
// conversion check accepts it, formatted with the English format's arguments.
// The same bytes are also filled as a log format with numbered placeholders.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/core/FormatString.h"
#include "foundation/services/Logger.h"
#include "foundation/services/PrintfFormat.h"

namespace {

constexpr std::size_t kMaxInput = 4096;

struct Message {
  const char* english;
  std::string (*format)(const char* translation);
};

// Each formats the translation with exactly the arguments its English text takes.
const Message kMessages[] = {
    {"Error opening file %s\n", [](const char* t) { return Brenn::FormatString(t, "a.txt"); }},
    {"%d of %d elements, %s", [](const char* t) { return Brenn::FormatString(t, 3, 7, "QUAD4"); }},
    {"Value %g out of range %.3f..%10.4e",
     [](const char* t) { return Brenn::FormatString(t, 1.5, -2.0, 1e9); }},
    {"%ld nodes, %c, %p, %5.*f",
     [](const char* t) {
       return Brenn::FormatString(t, 12L, 'x', static_cast<void*>(nullptr), 2, 0.5);
     }},
    // printf ignores the surplus argument; it keeps the call from looking like
    // a format given no arguments.
    {"No conversions at all", [](const char* t) { return Brenn::FormatString(t, 0); }},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > kMaxInput) return 0;
  const Message& message = kMessages[data[0] % (sizeof(kMessages) / sizeof(kMessages[0]))];
  const std::string translation(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (Brenn::SameConversions(message.english, translation.c_str()))
    message.format(translation.c_str());

  std::string logText = translation;
  for (const Brenn::any& value : std::vector<Brenn::any>{7, std::string("%1%%"), 2.5, "text", 'c'})
    Brenn::FillPlaceholder(logText, value);
  Brenn::CollapsePercentRuns(logText);
  return 0;
}
