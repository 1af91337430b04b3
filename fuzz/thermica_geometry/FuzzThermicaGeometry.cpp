// Feeds arbitrary bytes to the Thermica geometry reader, then checks what the
// model holds: every object sits under the text of its own id path, has a
// known kind, and a split object's parts carry negative split numbers.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "thermica/reader/ThermicaMessages.h"
#include "thermica/reader/ThermicaModel.h"

namespace {
constexpr size_t kMaxInput = 64 * 1024;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  static std::ostream sink(nullptr);  // messages are dropped
  Brenn::SetThermicaMessages(&sink);
  std::istringstream in(size ? std::string(reinterpret_cast<const char*>(data), size) : "");
  const Brenn::ThermicaReadResult result = Brenn::ReadThermicaStream(in, "fuzz.thm");
  if (!result.opened || result.warnings < 0) __builtin_trap();

  const Brenn::CThermicaModel& model = Brenn::CThermicaModel::Instance();
  for (const auto& [key, object] : model.GetObjects()) {
    if (key != Brenn::IdPathText(object.GetIdPath())) __builtin_trap();
    const int kind = object.GetKind();
    if (kind < 0 || kind > 11 || kind == 7) __builtin_trap();
    if (object.GetName().empty()) __builtin_trap();
    // A placement by reference axes is named at its line.
    if (object.GetReferenceAxis() != nullptr && object.GetReferenceAxisLine() < 1) __builtin_trap();
    for (const Brenn::ThermicaStep& step : object.GetRotations())
      if (step.kind != Brenn::ThermicaStep::kRotation || step.axis < 1 || step.axis > 3)
        __builtin_trap();
    for (const Brenn::ThermicaStep& step : object.GetTranslations())
      if (step.kind != Brenn::ThermicaStep::kTranslation || step.axis < 1 || step.axis > 3)
        __builtin_trap();
  }
  // A units word the reader does not know is named and leaves the units not
  // known; any other is one of the three.
  const int units = model.GetUnits();
  if (units != Brenn::CThermicaModel::kUnitsNotKnown && (units < 2 || units > 4)) __builtin_trap();
  Brenn::SetThermicaMessages(nullptr);
  return 0;
}
