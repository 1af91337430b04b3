#include "host/driver/UnitText.h"

#include <string>
#include <vector>

#include "host/standin/Dims.h"

namespace vornhost {
namespace {

// A unit symbol raised to a power, as the text shows it.
std::string Power(const std::string& symbol, int exponent) {
  return exponent == 1 ? symbol : symbol + "^" + std::to_string(exponent);
}

// Symbols joined by "-", in parentheses when there are several and they
// stand under a fraction bar.
std::string Join(const std::vector<std::string>& parts, bool denominator) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : "-") + part;
  return denominator && parts.size() > 1 ? "(" + text + ")" : text;
}

}  // namespace

std::string UnitText(const Trel::Caeapi::UnitDimensions& dims, bool english) {
  int length = dims.length;
  int mass = dims.mass;
  int time = dims.time;
  // A heat is shown in the host's energy unit.
  const int energy = standin::dims::HeatEnergies(dims);
  length -= 2 * energy;
  mass -= energy;
  time += 2 * energy;
  const std::string lengthUnit = english ? "in" : "mm";
  const std::string massUnit = english ? "lbf-s^2/in" : "kg";
  const std::string temperatureUnit = english ? "F" : "C";
  const std::string energyUnit = english ? "Btu" : "uJ";
  std::vector<std::string> above;
  std::vector<std::string> below;
  const auto place = [&](const std::string& symbol, int exponent, bool compound) {
    if (exponent == 0) return;
    // The English mass is itself a fraction: in parentheses among others.
    const std::string shown = compound ? "(" + symbol + ")" : symbol;
    if (exponent > 0)
      above.push_back(Power(shown, exponent));
    else
      below.push_back(Power(shown, -exponent));
  };
  const int named = (energy != 0) + (length != 0) + (mass != 0) + (time != 0) +
                    (dims.temperature != 0) + (dims.angle != 0) + (dims.charge != 0);
  // A per-second power is shown as the energy unit's own watt.
  if (energy == 1 && time == -1) {
    place(english ? "Btu/s" : "uW", 1, english && named > 2);
    time = 0;
  } else {
    place(energyUnit, energy, false);
  }
  place(massUnit, mass, english && named > 1);
  place(lengthUnit, length, false);
  place("s", time, false);
  place(temperatureUnit, dims.temperature, false);
  place("rad", dims.angle, false);
  place("C(charge)", dims.charge, false);
  if (above.empty() && below.empty()) return "";
  std::string text = above.empty() ? "1" : Join(above, false);
  if (!below.empty()) text += "/" + Join(below, true);
  return text;
}

}  // namespace vornhost
