#include "tss/reader/UnitExpression.h"

#include <cmath>

#include "tss/reader/KeywordParser.h"

namespace Brenn {

namespace {

struct UnitSymbol {
  const char* symbol;
  UnitExpression::Dimension dimension;
  double factor;
  bool temperature;
  double offset;
  // A power names its energy unit per second: the time unit as well.
  bool perSecond = false;
};

// The factors are exact: the international foot, inch and pound, the standard
// gravity of the pound-force and slug, the international table's Btu and
// calorie (1 Btu/(lbm-F) is 4186.8 J/(kg-K)).
constexpr UnitSymbol kSymbols[] = {
    {"m", UnitExpression::kLength, 1.0, false, 0.0},
    {"cm", UnitExpression::kLength, 100.0, false, 0.0},
    {"mm", UnitExpression::kLength, 1000.0, false, 0.0},
    {"ft", UnitExpression::kLength, 1.0 / 0.3048, false, 0.0},
    {"in", UnitExpression::kLength, 1.0 / 0.0254, false, 0.0},
    {"kg", UnitExpression::kMass, 1.0, false, 0.0},
    {"g", UnitExpression::kMass, 1000.0, false, 0.0},
    {"lbm", UnitExpression::kMass, 1.0 / 0.45359237, false, 0.0},
    {"slug", UnitExpression::kMass, 0.3048 / (0.45359237 * 9.80665), false, 0.0},
    {"oz", UnitExpression::kMass, 16.0 / 0.45359237, false, 0.0},
    {"c", UnitExpression::kTemperature, 1.0, true, -273.15},
    {"k", UnitExpression::kTemperature, 1.0, true, 0.0},
    {"f", UnitExpression::kTemperature, 1.8, true, -459.67},
    {"r", UnitExpression::kTemperature, 1.8, true, 0.0},
    {"s", UnitExpression::kTime, 1.0, false, 0.0},
    {"min", UnitExpression::kTime, 1.0 / 60.0, false, 0.0},
    {"hr", UnitExpression::kTime, 1.0 / 3600.0, false, 0.0},
    {"n", UnitExpression::kForce, 1.0, false, 0.0},
    {"kn", UnitExpression::kForce, 0.001, false, 0.0},
    {"lbf", UnitExpression::kForce, 1.0 / (0.45359237 * 9.80665), false, 0.0},
    {"j", UnitExpression::kEnergy, 1.0, false, 0.0},
    {"kj", UnitExpression::kEnergy, 0.001, false, 0.0},
    {"btu", UnitExpression::kEnergy, 1.0 / 1055.05585262, false, 0.0},
    {"cal", UnitExpression::kEnergy, 1.0 / 4.1868, false, 0.0},
    {"kcal", UnitExpression::kEnergy, 1.0 / 4186.8, false, 0.0},
    {"w", UnitExpression::kEnergy, 1.0, false, 0.0, true},
    {"kw", UnitExpression::kEnergy, 0.001, false, 0.0, true},
};

constexpr const char* kDimensionNames[UnitExpression::kDimensions] = {
    "length", "mass", "force", "temperature", "time", "energy"};

// Between the symbols of a unit text; the exponent digits 2 and 3 are
// separators, the powers come from the quantity.
constexpr const char* kUnitSeparators = "/()-^23*.";

struct QuantityExponents {
  int32_t code;
  int exponents[UnitExpression::kDimensions];  // length, mass, force, temperature, time, energy
};

// Quantities with a dimension; every other code converts with the factor 1.
constexpr QuantityExponents kExponents[] = {
    {1, {-2, 0, 0, -1, -1, 1}},  {2, {0, 0, 0, -1, 0, 1}},    {3, {0, 0, 0, 1, 0, 0}},
    {4, {0, 0, 0, 0, -1, 1}},    {5, {0, 0, 0, 0, 1, 0}},     {6, {0, 0, 0, 0, 1, 0}},
    {7, {0, -1, 0, -1, 0, 1}},   {8, {-2, 0, 1, 0, 0, 0}},    {11, {0, 1, 0, 0, -1, 0}},
    {12, {-2, 0, 1, 0, 0, 0}},   {14, {-2, 0, 1, 0, 0, 0}},   {15, {-3, 1, 0, 0, 0, 0}},
    {16, {1, 0, 0, 0, -1, 0}},   {17, {-1, 1, 0, 0, -1, 0}},  {18, {3, 0, 0, 0, -1, 0}},
    {20, {0, 0, 0, 0, 1, 0}},    {21, {-2, 0, 0, 0, -1, 1}},  {26, {-1, 0, 0, -1, -1, 1}},
    {27, {-2, 0, 0, -1, -1, 1}}, {28, {-1, 0, 0, -1, -1, 1}}, {29, {0, 0, 0, 0, -1, 1}},
    {34, {1, 0, 0, 0, 0, 0}},    {35, {2, 0, 0, 0, 0, 0}},    {36, {0, 0, 0, 0, 0, 1}},
    {37, {-2, 0, 0, -4, -1, 1}}, {47, {0, 0, 0, -1, 0, 0}},   {58, {-3, 0, 0, 0, -1, 1}},
    {59, {0, 0, 0, 1, 0, 0}},    {60, {0, 0, 0, 1, 0, 0}},    {62, {-1, 0, 0, 0, 0, 0}},
    {65, {1, 0, 0, 0, 0, 0}},    {66, {1, 0, 0, 0, 0, 0}},    {69, {1, 0, 0, 0, 0, 0}},
    {76, {-2, 0, 0, 0, -1, 1}},  {79, {0, 0, 0, 1, 1, -1}},   {80, {-2, 0, 1, 0, 0, 0}},
    {81, {-2, 1, 0, 0, 0, 0}},   {82, {-1, 1, 0, 0, 0, 0}},   {83, {1, 0, 0, 0, -2, 0}},
    {84, {0, -1, 0, 0, 0, 1}},   {85, {0, 0, 0, 0, -1, 0}},   {86, {1, 1, 0, 0, 0, 0}},
    {87, {0, 0, 0, -1, -1, 1}},  {88, {2, 0, 0, -1, -2, 0}},
};

}  // namespace

std::vector<std::string> UnitExpression::Parse(const std::string& unitText) {
  // Symbols are matched without regard to case: the texts of the files arrive
  // lower-cased, those of the default material as written ("kJ/(kg-C)").
  std::vector<std::string> unknown;
  StringTokenizer tokens(LowerFrom(unitText, 0));
  for (std::string token = tokens.NextToken(kUnitSeparators); !token.empty();
       token = tokens.NextToken(kUnitSeparators)) {
    const UnitSymbol* found = nullptr;
    for (const UnitSymbol& s : kSymbols)
      if (token == s.symbol) found = &s;
    if (found == nullptr) {
      unknown.push_back(token);
      continue;
    }
    factors_[found->dimension] = found->factor;
    named_[found->dimension] = true;
    if (found->temperature) offset_ = found->offset;
    if (found->perSecond) {
      factors_[kTime] = 1.0;
      named_[kTime] = true;
    }
  }
  return unknown;
}

std::string UnitExpression::Unnamed(int32_t quantityCode) const {
  std::string list;
  for (const QuantityExponents& row : kExponents) {
    if (row.code != quantityCode) continue;
    for (int d = 0; d < kDimensions; ++d) {
      if (row.exponents[d] == 0 || named_[d]) continue;
      list += (list.empty() ? "" : ", ") + std::string(kDimensionNames[d]);
    }
  }
  return list;
}

bool ConvertUnitText(int32_t quantityCode, const std::string& unitText, double value,
                     double& result, std::string& problem) {
  UnitExpression units;
  const std::vector<std::string> unknown = units.Parse(unitText);
  if (!unknown.empty()) {
    problem = "\"" + unknown.front() + "\" in \"" + unitText + "\" is no unit";
    return false;
  }
  // A text names every unit of its value: none is borrowed from another text
  // nor taken as SI. An empty text is SI as a whole.
  const std::string unnamed = unitText.empty() ? std::string() : units.Unnamed(quantityCode);
  if (!unnamed.empty()) {
    problem = "\"" + unitText + "\" names no " + unnamed + " unit";
    return false;
  }
  result = units.Convert(quantityCode, std::string(), value);
  if (std::isfinite(result)) return true;
  problem = "its value is not finite in SI units";
  return false;
}

void ParseUnitExpression(UnitExpression& expression, const std::string& unitText) {
  expression.Parse(unitText);
}

double UnitExpression::Factor(int32_t quantityCode) const {
  for (const QuantityExponents& row : kExponents) {
    if (row.code != quantityCode) continue;
    double factor = 1.0;
    for (int d = 0; d < kDimensions; ++d) {
      const double unit = 1.0 / factors_[d];
      for (int n = 0; n < row.exponents[d]; ++n) factor *= unit;
      for (int n = 0; n > row.exponents[d]; --n) factor /= unit;
    }
    return factor;
  }
  return 1.0;
}

double UnitExpression::Convert(int32_t quantityCode, const std::string& unitText, double value) {
  Parse(unitText);
  const double factor = Factor(quantityCode);
  if (quantityCode == 3 || quantityCode == 59) return factor * (value - offset_);
  return factor * value;
}

}  // namespace Brenn
