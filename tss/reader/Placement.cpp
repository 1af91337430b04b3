#include "tss/reader/Placement.h"

#include <string>

#include "foundation/services/ReaderDiagnostics.h"
#include "tss/reader/KeywordParser.h"

namespace Brenn {

double TssUnitsCodeFactor(int32_t unitsCode) {
  switch (unitsCode) {
    case kUnitsCm:
      return 0.01;
    case kUnitsFeet:
      return 0.3048;
    case kUnitsInches:
      return 0.0254;
    default:
      return 1.0;
  }
}

void ReadTranslation(std::string_view text, PlacementSlots& slots) {
  std::string_view value;
  const double v =
      ValueAfterEquals(text, value) ? EvalRealToken(value, kTssValueDelimiterSet) : 0.0;
  // The keyword is "tx", "ty" or "tz": its second letter names the axis.
  const int32_t axis = text[1] - 'x' + 1;
  slots[static_cast<std::size_t>(axis - 1)] = PlacementStep{kStepTranslation, axis, v, 0};
}

bool ReadRotationAxis(std::string_view text, PlacementStep& step) {
  const std::string_view axisText = text.size() >= 7 ? text.substr(5, 2) : std::string_view();
  if (axisText != "x," && axisText != "y," && axisText != "z,") {
    ReportReaderWarning(" Warning: wrong coordinate system specification.");
    return false;
  }
  const std::size_t comma = text.find(',');
  step.kind = kStepRotation;
  step.axis = axisText[0] - 'x' + 1;
  step.value = EvalRealToken(text.substr(comma + 1), kTssValueDelimiterSet);
  step.level = 0;
  return true;
}

void ScaleTranslations(PlacementSlots& steps, bool unitsGiven, double unitsFactor,
                       int32_t enclosingUnitsCode) {
  const double factor = unitsGiven ? unitsFactor : TssUnitsCodeFactor(enclosingUnitsCode);
  for (PlacementStep& step : steps) step.value *= factor;
}

}  // namespace Brenn
