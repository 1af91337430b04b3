/*
 * Looks up a factor by unit kind, which for some kinds depends on the process-wide metric or
 * English switch, and divides by it on reading and multiplies on writing.
 */
#include "foundation/units/UnitSelector.h"

#include "foundation/core/UnsetValue.h"

namespace Brenn {

namespace {

const double kDegreesPerRadian = 57.29577951308232;
// The factor of the English unit kinds and its inverse.
const double kEnglishFactor = 9331.79;
const double kInverseEnglishFactor = 1.0 / kEnglishFactor;

}  // namespace

UnitSelector& UnitSelector::Get() {
  static UnitSelector selector;
  return selector;
}

double UnitSelector::Factor(int unitKind) const {
  switch (unitKind) {
    // Angles ignore the switch: 90 read with kind 7 becomes 90 / 57.29578 = 1.5708.
    case 7:
    case 24:
    case 25:
      return kDegreesPerRadian;
    case 19:
    case 20:
    case 21:
    case 23:
    case 27:
    case 31:
    case 32:
    case 33:
      return value_ == 1 ? 1.0 : kEnglishFactor;
    case 34:
      return value_ == 1 ? 1.0 : kInverseEnglishFactor;
    default:
      return 1.0;
  }
}

double UnitSelector::FromFile(double value, int unitKind) const {
  // Returning the constant rather than the value read makes a rounded mark exact again.
  return IsUnsetDouble(value) ? kUnsetDouble : value / Factor(unitKind);
}

double UnitSelector::ToFile(double value, int unitKind) const {
  return IsUnsetDouble(value) ? kUnsetDouble : value * Factor(unitKind);
}

}  // namespace Brenn
