/*
 * Turns the text of placement and units keywords into placement steps, units codes and factors to
 * metres. The readers expect text that begins at its keyword and take the axis letter from a fixed
 * position in it. Translations are stored as the file gives them and multiplied later by
 * ScaleTranslations, which must run once per record, after its values are read, because a second
 * run would scale them again.
 */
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
    case kUnitsMm:
      return 0.001;
    // Metres have no case of their own and share the factor 1 with unlisted codes.
    default:
      return 1.0;
  }
}

void ReadTranslation(std::string_view text, PlacementSlots& slots) {
  double v = 0.0;
  // Without '=' or with a value that fails, v stays 0 and the slot is still written.
  ReadOneValue(text, v);
  // The keyword is "tx", "ty" or "tz": its second letter names the axis.
  const int32_t axis = text[1] - 'x' + 1;
  // For "ty=3" the axis is 'y' - 'x' + 1 = 2, so slot 1 is filled; a second "ty" overwrites it.
  slots[static_cast<std::size_t>(axis - 1)] = PlacementStep{kStepTranslation, axis, v, 0};
}

namespace {

struct UnitsWord {
  const char* word;
  int32_t code;
};

constexpr UnitsWord kUnitsWordTable[] = {
    {"m", kUnitsMeters},       {"meter", kUnitsMeters},   {"meters", kUnitsMeters},
    {"metre", kUnitsMeters},   {"metres", kUnitsMeters},  {"cm", kUnitsCm},
    {"centimeter", kUnitsCm},  {"centimeters", kUnitsCm}, {"centimetre", kUnitsCm},
    {"centimetres", kUnitsCm}, {"mm", kUnitsMm},          {"millimeter", kUnitsMm},
    {"millimeters", kUnitsMm}, {"millimetre", kUnitsMm},  {"millimetres", kUnitsMm},
    {"ft", kUnitsFeet},        {"foot", kUnitsFeet},      {"feet", kUnitsFeet},
    {"in", kUnitsInches},      {"inch", kUnitsInches},    {"inches", kUnitsInches},
};

}  // namespace

std::string UnitsRefusal(const char* kind, const std::string& name, const std::string& word,
                         const char* refused) {
  const std::string what =
      word.empty() ? "units without a units word" : "units \"" + word + "\", which are not known,";
  return "Error: " + std::string(kind) + " \"" + name + "\" gives " + what + " and " + refused +
         " (units are m, meter(s), metre(s), cm, centimeter(s), centimetre(s), mm, "
         "millimeter(s), millimetre(s), ft, foot, feet, in, inch, inches)";
}

// Success sets only code and failure sets only word, so the caller's earlier code survives an
// unknown word.
bool ReadUnitsWord(std::string_view text, int32_t& code, std::string& word) {
  std::string_view value;
  if (!ValueAfterEquals(text, value)) {
    word.clear();
    return false;
  }
  NameExtraValues(text, 1);
  TokenCursor tokens(value);
  const std::string_view first = tokens.Next(kTssValueDelimiterSet);
  for (const UnitsWord& u : kUnitsWordTable) {
    if (first != u.word) continue;
    code = u.code;
    return true;
  }
  // The text as written, up to the end of its line.
  word.assign(first.empty() ? value : first);
  return false;
}

bool ReadRotationAxis(std::string_view text, PlacementStep& step) {
  // In "rot1=x,90" the axis stands at position 5, giving "x,"; the length test keeps substr from
  // throwing on short text.
  const std::string_view axisText = text.size() >= 7 ? text.substr(5, 2) : std::string_view();
  if (axisText != "x," && axisText != "y," && axisText != "z,") {
    ReportReaderWarning(" Warning: wrong coordinate system specification.");
    // The step is still untouched here, as its fields are filled only after the axis is accepted.
    return false;
  }
  const std::size_t comma = text.find(',');
  step.kind = kStepRotation;
  step.axis = axisText[0] - 'x' + 1;
  step.value = EvalRealToken(text.substr(comma + 1), kTssValueDelimiterSet);
  step.level = 0;
  NameExtraValues(text, 2);
  return true;
}

void ScaleTranslations(PlacementSlots& steps, bool unitsGiven, double unitsFactor,
                       int32_t enclosingUnitsCode) {
  // The record's own units replace the enclosing ones and never combine with them: 5 in a
  // millimetre record becomes 0.005, whatever encloses it.
  const double factor = unitsGiven ? unitsFactor : TssUnitsCodeFactor(enclosingUnitsCode);
  for (PlacementStep& step : steps) step.value *= factor;
}

}  // namespace Brenn
