// A value of a physical quantity in the unit systems of the solver and the
// hosts, converted by the quantity's exponents and the systems' factors written
// down here from the units' definitions (never by the product's unit-system
// table or by a template of the host): what the tests expect a value given in
// one system to be in another. The metric host counts in system 9, the English
// host in system 10, where thermal energy is counted in Btu.
#pragma once

#include <cmath>
#include <cstdlib>
#include <string>

#include "foundation/units/QuantityTable.h"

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

// The units of a system, by their definitions: how many of the system's units
// make a metre, a kilogram, a kelvin (of difference) and a second, and where
// 0 degrees Celsius stands on its scale.
struct Units {
  double length;
  double mass;
  double temperatureScale;
  double temperatureZero;
  double time;
};

namespace definitions {
constexpr double kFoot = 0.3048;          // metres
constexpr double kInch = 0.0254;          // metres
constexpr double kPoundMass = 0.45359237;  // kilograms
constexpr double kStandardGravity = 9.80665;
// The solver's pound-force, to its seven digits (the standard one is
// 4.4482216 N).
constexpr double kPoundForce = 4.448222;  // newtons
constexpr double kKilogramForce = kStandardGravity;  // newtons
constexpr double kRankinePerKelvin = 1.8;
constexpr double kFahrenheitOfZeroCelsius = 32;
}  // namespace definitions

// The systems by their ids: 0 metre-kilogram, 1 foot-slug, 2 metre with the
// kilogram-force's mass unit (kgf s²/m), 3 foot-pound mass, 4 millimetre-
// kilogram, 5 centimetre-kilogram, 6 inch with the pound-force's mass unit
// (lbf s²/in), 7 millimetre with kgf s²/mm, 8 millimetre-tonne, 9 the metric
// host's millimetre-kilogram, 10 the English host's inch system.
inline Units UnitsOf(int system) {
  using namespace definitions;
  const Units metric{1, 1, 1, 0, 1};
  const auto english = [](double metresPerUnit, double kilogramsPerUnit) {
    return Units{1 / metresPerUnit, 1 / kilogramsPerUnit, kRankinePerKelvin,
                 kFahrenheitOfZeroCelsius, 1};
  };
  const auto metricIn = [](double metresPerUnit, double kilogramsPerUnit) {
    return Units{1 / metresPerUnit, 1 / kilogramsPerUnit, 1, 0, 1};
  };
  switch (system) {
    case 0:
      return metric;
    case 1:
      return english(kFoot, kPoundForce / kFoot);  // slug
    case 2:
      return metricIn(1, kKilogramForce);  // kgf s²/m
    case 3:
      return english(kFoot, kPoundMass);
    case 4:
    case 9:
      return metricIn(1e-3, 1);
    case 5:
      return metricIn(1e-2, 1);
    case 6:
    case 10:
      return english(kInch, kPoundForce / kInch);  // lbf s²/in
    case 7:
      return metricIn(1e-3, kKilogramForce / 1e-3);  // kgf s²/mm
    case 8:
      return metricIn(1e-3, 1e3);  // tonne
    default:
      std::abort();
  }
}

// A value of the quantity in unit system `from`, in unit system `to`, by the
// systems' factors alone.
inline double ConvertSystems(const Quantity& q, double value, int from, int to) {
  const Units f = UnitsOf(from);
  const Units t = UnitsOf(to);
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
