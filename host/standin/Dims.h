// Units of builder values: the dimension exponents the host reports for a
// value, with the quantity name that a field variable of that unit carries.
#pragma once

#include <string>
#include <utility>

#include "Trel/Caeapi/Records.h"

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

inline Dims Make(int time, int length, int mass, int temperature, int absolute, int angle,
                 int charge, const char* quantity) {
  return Dims(
      Trel::Caeapi::UnitDimensions{time, length, mass, temperature, absolute, angle, charge},
      quantity);
}

inline Dims Unitless() { return Make(0, 0, 0, 0, 0, 0, 0, "Unitless"); }
inline Dims Length() { return Make(0, 1, 0, 0, 0, 0, 0, "Length"); }
inline Dims Area() { return Make(0, 2, 0, 0, 0, 0, 0, "Area"); }
inline Dims Mass() { return Make(0, 0, 1, 0, 0, 0, 0, "Mass"); }
inline Dims Time() { return Make(1, 0, 0, 0, 0, 0, 0, "Time"); }
inline Dims Angle() { return Make(0, 0, 0, 0, 0, 1, 0, "Angle"); }
// A temperature level (absolute flag set).
inline Dims Temperature() { return Make(0, 0, 0, 1, 1, 0, 0, "Temperature"); }
inline Dims TemperatureDifference() { return Make(0, 0, 0, 1, 0, 0, 0, "Temperature_Difference"); }
inline Dims Density() { return Make(0, -3, 1, 0, 0, 0, 0, "Mass_Density"); }
inline Dims Conductivity() { return Make(-3, 1, 1, -1, 0, 0, 0, "Thermal_Conductivity"); }
inline Dims SpecificHeat() { return Make(-2, 2, 0, -1, 0, 0, 0, "Specific_Heat"); }
inline Dims Power() { return Make(-3, 2, 1, 0, 0, 0, 0, "Power"); }
inline Dims HeatFlux() { return Make(-3, 0, 1, 0, 0, 0, 0, "Heat_Flux"); }
inline Dims HeatGeneration() { return Make(-3, -1, 1, 0, 0, 0, 0, "Heat_Generation"); }
inline Dims FilmCoefficient() { return Make(-3, 0, 1, -1, 0, 0, 0, "Convection_Coefficient"); }
inline Dims Conductance() { return Make(-3, 2, 1, -1, 0, 0, 0, "Thermal_Conductance"); }
inline Dims Pressure() { return Make(-2, -1, 1, 0, 0, 0, 0, "Pressure"); }
inline Dims Force() { return Make(-2, 1, 1, 0, 0, 0, 0, "Force"); }
inline Dims Energy() { return Make(-2, 2, 1, 0, 0, 0, 0, "Energy"); }
inline Dims Velocity() { return Make(-1, 1, 0, 0, 0, 0, 0, "Velocity"); }
inline Dims MassFlowRate() { return Make(-1, 0, 1, 0, 0, 0, 0, "Mass_Flow_Rate"); }
inline Dims VolumeFlowRate() { return Make(-1, 3, 0, 0, 0, 0, 0, "Volume_Flow_Rate"); }
inline Dims DynamicViscosity() { return Make(-1, -1, 1, 0, 0, 0, 0, "Dynamic_Viscosity"); }
inline Dims ThermalExpansion() {
  return Make(0, 0, 0, -1, 0, 0, 0, "Thermal_Expansion_Coefficient");
}
inline Dims Frequency() { return Make(-1, 0, 0, 0, 0, 0, 0, "Frequency"); }

}  // namespace dims
}  // namespace standin
