// Unit conversion of host values. The host states the unit
// of a value by its dimension exponents; the value converts as the quantity with
// those exponents (quantity 0, which is never converted, when none has them).
#pragma once

#include "Trel/Caeapi/Records.h"
#include "foundation/units/QuantityTable.h"
#include "foundation/units/UnitsConverter.h"

namespace BrennVorn {
namespace VornUnits {

// Coordinates of points, axes and vectors by points convert as lengths.
inline constexpr int kLength = 30;

inline int QuantityOf(const Trel::Caeapi::UnitDimensions& unit) {
  return Brenn::QuantityTable::FindByExponents(Brenn::ExponentsOf(unit));
}

// Converts by the process-wide converter in its current direction.
inline double Convert(int quantity, double value) {
  return Brenn::UnitsConverter::Get().Convert(quantity, value);
}

inline double ConvertByUnit(const Trel::Caeapi::UnitDimensions& unit, double value) {
  return Convert(QuantityOf(unit), value);
}

// Converts n values in place.
inline void ConvertAllByUnit(const Trel::Caeapi::UnitDimensions& unit, int n, double* values) {
  Brenn::UnitsConverter::Get().ConvertValues(QuantityOf(unit), n, values, values);
}

// The unit a typed value states through GetUnit.
template <class TypedValue>
Trel::Caeapi::UnitDimensions UnitOf(const TypedValue& value) {
  Trel::Caeapi::UnitDimensions unit;
  value.GetUnit(unit);
  return unit;
}

}  // namespace VornUnits
}  // namespace BrennVorn
