// A value of a physical quantity in the unit systems of the host's table,
// converted by the quantity's exponents and the systems' own factors (never
// by a template of the host): what the tests expect a value given in one
// system to be in another. The metric host counts in system 9, the English
// host in system 10, where thermal energy is counted in Btu.
#pragma once

#include <cmath>
#include <cstdlib>
#include <string>

#include "foundation/units/QuantityTable.h"
#include "foundation/units/UnitSystemTable.h"

namespace host_quantities {

// The unit systems of the hosts in the unit-system table.
constexpr int kMetricHost = 9;
constexpr int kEnglishHost = 10;

// The quantity of a value: its exponents in the quantity table, found by the
// name the property's quantity has (host/PropertyQuantities.h).
struct Quantity {
  std::string name;  // empty: a pure number
  Brenn::QuantityExponents exponents;
};

inline Quantity QuantityNamed(const char* name) {
  Quantity q;
  if (name == nullptr || *name == '\0') return q;
  q.name = name;
  q.exponents = Brenn::QuantityTable::Get(Brenn::QuantityTable::FindByName(name)).exponents;
  return q;
}

// How many units of energy a thermal value holds (a heat rate, flux or
// generation, a conductivity, conductance or film coefficient, a specific heat
// have one; a thermal resistance minus one; any other value none): an English
// host holds them in Btu, 9331.79 inch-pounds, the English factor of the
// solver's files.
constexpr double kInchPoundsPerBtu = 9331.79;
inline int EnergiesOf(const Brenn::QuantityExponents& e) {
  const bool thermal = e.temperature < 0 || (std::abs(e.time) == 3 && std::abs(e.mass) == 1);
  return thermal && e.charge == 0 ? -e.time / 2 : 0;
}

// A value of the quantity in unit system `from`, in unit system `to`, by the
// systems' factors alone.
inline double ConvertSystems(const Quantity& q, double value, int from, int to) {
  const Brenn::UnitSystem& f = Brenn::UnitSystemTable::Get(from);
  const Brenn::UnitSystem& t = Brenn::UnitSystemTable::Get(to);
  const Brenn::QuantityExponents& e = q.exponents;
  const auto ratio = [](double a, double b, int exponent) { return std::pow(a / b, exponent); };
  if (e.absolute != 0)
    return t.temperatureZero +
           (value - f.temperatureZero) * t.temperatureScale / f.temperatureScale;
  // Electric units are not converted: a voltage per temperature converts as
  // one over a temperature, a resistivity as a length.
  if (e.charge != 0) {
    if (e.length == 3) return value * ratio(t.length, f.length, 1);
    if (e.temperature != 0)
      return value * ratio(t.temperatureScale, f.temperatureScale, e.temperature);
    return value;
  }
  return value * ratio(t.length, f.length, e.length) * ratio(t.mass, f.mass, e.mass) *
         ratio(t.temperatureScale, f.temperatureScale, e.temperature) *
         ratio(t.time, f.time, e.time);
}

// A value of the quantity in unit system `from`, in unit system `to`, where
// the English host's system counts thermal energy in Btu.
inline double Convert(const Quantity& q, double value, int from, int to) {
  if (q.name.empty() || from == to) return value;
  const double btu = std::pow(kInchPoundsPerBtu, EnergiesOf(q.exponents));
  if (from == kEnglishHost) value *= btu;
  value = ConvertSystems(q, value, from, to);
  if (to == kEnglishHost) value /= btu;
  return value;
}

}  // namespace host_quantities
