// Conversion of TSS material values into SI units from their unit texts
// ("kg/m^3", "kJ/(kg-C)"). The symbols of a text set the unit of their
// dimension; the powers of the dimensions come from a table indexed by the
// value's quantity code, not from the text, whose exponent digits 2 and 3 are
// mere separators.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Brenn {

class UnitExpression {
 public:
  enum Dimension { kLength = 0, kMass, kForce, kTemperature, kTime, kEnergy, kDimensions };

  UnitExpression() {
    factors_.fill(1.0);
    named_.fill(false);
  }

  // Sets the factor (units of the text's unit in one SI unit) of every
  // dimension the text names, symbols compared without regard to case; the
  // later symbol wins, unnamed dimensions keep their factors. A temperature
  // symbol also sets the temperature offset; a power (w, kw) names the
  // energy and the time. Returns the tokens that are no unit symbol.
  std::vector<std::string> Parse(const std::string& unitText);
  // The dimensions of the quantity that no text read so far has named,
  // comma-separated ("energy, time"); empty when all are named.
  std::string Unnamed(int32_t quantityCode) const;
  // The SI conversion factor of the quantity under the current factors; 1
  // for a code that is not in the table or has no dimension.
  double Factor(int32_t quantityCode) const;
  // The value in SI units after reading the unit text. Temperatures (codes 3
  // and 59) are shifted by the temperature offset first.
  double Convert(int32_t quantityCode, const std::string& unitText, double value);

  double SourceFactor(Dimension d) const { return factors_[d]; }
  double TemperatureOffset() const { return offset_; }

 private:
  std::array<double, kDimensions> factors_;
  std::array<bool, kDimensions> named_;
  double offset_ = 0.0;
};

// The value of a material file in SI units, read with a fresh expression:
// false, with the problem in words, when the text holds a token that is no
// unit symbol, names no unit for a dimension of the quantity, or the result
// is not finite. An empty text is SI.
bool ConvertUnitText(int32_t quantityCode, const std::string& unitText, double value,
                     double& result, std::string& problem);

// Reads a unit text into the expression.
void ParseUnitExpression(UnitExpression& expression, const std::string& unitText);

}  // namespace Brenn
