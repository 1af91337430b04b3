// Units of builder values: the dimension exponents the host reports for a
// value, with the quantity name that a field variable of that unit carries.
#pragma once

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "Trel/Caeapi/Records.h"
#include "foundation/units/QuantityTable.h"

namespace standin {

struct Dims {
  Dims() = default;
  // Exponents in the order time, length, mass, temperature, absolute, angle,
  // charge; the quantity name is what IVariable::UnitName answers.
  Dims(Trel::Caeapi::UnitDimensions exponents, std::string quantityName)
      : unit(exponents), quantity(std::move(quantityName)) {}

  Trel::Caeapi::UnitDimensions unit;
  std::string quantity = "Unitless";
};

namespace dims {

// The host's "not set" mark for a double: no value, and no quantity either, in
// whatever place it stands (a value, an array's element, a table's cell). A
// number within the single-precision epsilon of the mark, relative to it, is the
// mark: so is the mark after a float and after 8 printed digits.
inline constexpr double kNotSetMark = -777777.0;
inline bool IsNotSetMark(double value) {
  return std::fabs(value - kNotSetMark) <= 777777.0 * 1.1920928955078125e-07;
}

// How many energies a value of this unit holds as heat: a thermal value has a
// temperature below the bar, or is a heat rate (a power, a flux or a heat
// generation: mass over the cube of time), and holds one energy for each pair
// of inverse seconds; any other value holds none. An English host measures
// heat in Btu, not in lbf-in.
inline int HeatEnergies(const Trel::Caeapi::UnitDimensions& unit) {
  const bool thermal = unit.temperature < 0 || (unit.time == -3 && unit.mass == 1);
  return thermal ? -unit.time / 2 : 0;
}

// Whether a value of this unit is a temperature level (a point on a scale
// with its own zero), not a difference or a quantity per degree.
inline bool IsTemperatureLevel(const Trel::Caeapi::UnitDimensions& unit) {
  return unit.absolute != 0 && unit.temperature == 1 && unit.length == 0 && unit.mass == 0 &&
         unit.time == 0 && unit.angle == 0 && unit.charge == 0;
}

// A metric host's number of a quantity of these dimensions (millimetre,
// kilogram, second, degree Celsius) in an English host's units: inch,
// lbf·s²/in, second, degree Fahrenheit, and for a thermal quantity (one per
// degree, or a power) the Btu of 9331.79 lbf·in for each energy it holds, as
// the English host measures heat.
inline double InEnglishUnits(double value, const Trel::Caeapi::UnitDimensions& unit) {
  constexpr double kInchesPerMillimetre = 1 / 25.4;
  constexpr double kSlinchesPerKilogram = 1 / 175.12683524647636;
  constexpr double kLbfInchesPerBtu = 9331.79;
  double converted = value * std::pow(kInchesPerMillimetre, unit.length) *
                     std::pow(kSlinchesPerKilogram, unit.mass) * std::pow(1.8, unit.temperature) /
                     std::pow(kLbfInchesPerBtu, HeatEnergies(unit));
  if (IsTemperatureLevel(unit)) converted += 32;
  return converted;
}

inline Dims Make(int time, int length, int mass, int temperature, int absolute, int angle,
                 int charge, const char* quantity) {
  return Dims(
      Trel::Caeapi::UnitDimensions{time, length, mass, temperature, absolute, angle, charge},
      quantity);
}

// The dimensions of the quantity of that name, as the plug-in's quantity table
// holds them: the one record of exponents the stand-in, the plug-in and the
// tests share. A name the table lacks is a fault of the caller.
inline Dims Of(const char* quantity) {
  const int id = Brenn::QuantityTable::FindByName(quantity);
  if (id == 0 && std::string(quantity) != "Unitless")
    throw std::invalid_argument(std::string("no quantity \"") + quantity + "\"");
  return Dims(
      Brenn::DimensionsOf<Trel::Caeapi::UnitDimensions>(Brenn::QuantityTable::Get(id).exponents),
      quantity);
}

// A unit raised to a power, and the product of two, under a quantity name of
// their own (units the table has no row for).
inline Dims Raised(const Dims& d, int power, const char* quantity) {
  const Trel::Caeapi::UnitDimensions& u = d.unit;
  return Make(u.time * power, u.length * power, u.mass * power, u.temperature * power,
              u.absolute * power, u.angle * power, u.charge * power, quantity);
}
inline Dims Times(const Dims& a, const Dims& b, const char* quantity) {
  const Trel::Caeapi::UnitDimensions& x = a.unit;
  const Trel::Caeapi::UnitDimensions& y = b.unit;
  return Make(x.time + y.time, x.length + y.length, x.mass + y.mass, x.temperature + y.temperature,
              x.absolute + y.absolute, x.angle + y.angle, x.charge + y.charge, quantity);
}

inline Dims Unitless() { return Of("Unitless"); }
inline Dims Length() { return Of("Length"); }
inline Dims Area() { return Of("Area"); }
inline Dims Mass() { return Of("Mass"); }
inline Dims Time() { return Of("Time"); }
inline Dims Angle() { return Of("Angle"); }
// A temperature level (absolute flag set).
inline Dims Temperature() { return Of("Temperature"); }
inline Dims TemperatureDifference() { return Of("Temperature_Difference"); }
inline Dims Density() { return Of("Mass_Density"); }
inline Dims Conductivity() { return Of("Thermal_Conductivity"); }
inline Dims SpecificHeat() { return Of("Specific_Heat"); }
inline Dims Power() { return Of("Power"); }
inline Dims HeatFlux() { return Of("Heat_Flux"); }
inline Dims HeatGeneration() { return Of("Heat_Generation"); }
inline Dims FilmCoefficient() { return Of("Convection_Coefficient"); }
inline Dims Conductance() { return Of("Thermal_Conductance"); }
inline Dims Pressure() { return Of("Pressure"); }
inline Dims Force() { return Of("Force"); }
inline Dims Energy() { return Of("Energy"); }
inline Dims Velocity() { return Of("Velocity"); }
inline Dims MassFlowRate() { return Of("Mass_Flow_Rate"); }
inline Dims VolumeFlowRate() { return Of("Volume_Flow_Rate"); }
inline Dims DynamicViscosity() { return Of("Dynamic_Viscosity"); }
inline Dims ThermalExpansion() { return Of("Thermal_Expansion_Coefficient"); }
inline Dims Frequency() { return Of("Frequency"); }

}  // namespace dims
}  // namespace standin
