/*
 * Converts values between two unit systems by raising the ratios of their scale factors to the
 * exponents of a quantity code. UnitConversion looks the code up in the exponent table, folds the
 * ratios into one number and has LinearConversion copy, scale or shift the array. UnitRecord takes
 * the same path with the value 1 for each code of kFactorCodes and keeps the results, so these
 * stay in step with its factors as long as changes go through SetFactors.
 */
#include "foundation/units/UnitFactors.h"

#include <cstdint>

#include "foundation/core/Exception.h"
#include "foundation/units/UnitMath.h"

namespace Brenn {

namespace {

// {quantity code, exponent of length, mass, force, temperature, time, energy}, in
// ascending code order. The table has 100 rows; the rows after the last code are
// all zero and never match a code other than 0, which the first row answers.
const std::int32_t kExponentRows[100][7] = {
    {0, 0, 0, 0, 0, 0, 0},     {1, -2, 0, 0, -1, -1, 1},  {2, 0, 0, 0, -1, 0, 1},
    {3, 0, 0, 0, 1, 0, 0},     {4, 0, 0, 0, 0, -1, 1},    {5, 0, 0, 0, 0, 1, 0},
    {6, 0, 0, 0, 0, 1, 0},     {7, 0, -1, 0, -1, 0, 1},   {8, -2, 0, 1, 0, 0, 0},
    {11, 0, 1, 0, 0, -1, 0},   {12, -2, 0, 1, 0, 0, 0},   {14, -2, 0, 1, 0, 0, 0},
    {15, -3, 1, 0, 0, 0, 0},   {16, 1, 0, 0, 0, -1, 0},   {17, -1, 1, 0, 0, -1, 0},
    {18, 3, 0, 0, 0, -1, 0},   {20, 0, 0, 0, 0, 1, 0},    {21, -2, 0, 0, 0, -1, 1},
    {22, 0, 0, 0, 0, 0, 0},    {23, 0, 0, 0, 0, 0, 0},    {24, 0, 0, 0, 0, 0, 0},
    {25, 0, 0, 0, 0, 0, 0},    {26, -1, 0, 0, -1, -1, 1}, {27, -2, 0, 0, -1, -1, 1},
    {28, -1, 0, 0, -1, -1, 1}, {29, 0, 0, 0, 0, -1, 1},   {30, 0, 0, 0, 0, 0, 0},
    {31, 0, 0, 0, 0, 0, 0},    {32, 0, 0, 0, 0, 0, 0},    {34, 1, 0, 0, 0, 0, 0},
    {35, 2, 0, 0, 0, 0, 0},    {36, 0, 0, 0, 0, 0, 1},    {37, -2, 0, 0, -4, -1, 1},
    {38, 0, 0, 0, 0, 0, 0},    {47, 0, 0, 0, -1, 0, 0},   {48, 0, 0, 0, 0, 0, 0},
    {49, 0, 0, 0, 0, 0, 0},    {50, 0, 0, 0, 0, 0, 0},    {58, -3, 0, 0, 0, -1, 1},
    {59, 0, 0, 0, 1, 0, 0},    {60, 0, 0, 0, 1, 0, 0},    {62, -1, 0, 0, 0, 0, 0},
    {63, 0, 0, 0, 0, 0, 0},    {64, 0, 0, 0, 0, 0, 0},    {65, 1, 0, 0, 0, 0, 0},
    {66, 1, 0, 0, 0, 0, 0},    {67, 0, 0, 0, 0, 0, 0},    {69, 1, 0, 0, 0, 0, 0},
    {76, -2, 0, 0, 0, -1, 1},  {77, 0, 0, 0, 0, 0, 0},    {78, 0, 0, 0, 0, 0, 0},
    {79, 0, 0, 0, 1, 1, -1},   {80, -2, 0, 1, 0, 0, 0},   {81, -2, 1, 0, 0, 0, 0},
    {82, -1, 1, 0, 0, 0, 0},   {83, 1, 0, 0, 0, -2, 0},   {84, 0, -1, 0, 0, 0, 1},
    {85, 0, 0, 0, 0, -1, 0},   {86, 1, 1, 0, 0, 0, 0},    {87, 0, 0, 0, -1, -1, 1},
    {88, 2, 0, 0, -1, -2, 0},  {89, 0, 0, 0, -1, 0, 0},
};

// The row of the code, or the first row (code 0, no dimensions) when there is none.
const std::int32_t* ExponentRow(int quantityCode) {
  // Each row decays to a pointer at its code, so the six exponents follow at row[1] to row[6].
  for (const std::int32_t* row : kExponentRows) {
    if (row[0] == quantityCode) return row;
  }
  return kExponentRows[0];
}

// Code 60 has the same exponents as 3 and 59 but is not listed, so its values are scaled without
// the offsets.
bool IsTemperatureCode(int quantityCode) { return quantityCode == 3 || quantityCode == 59; }

// The offset counts too: Kelvin and Celsius sets differ in nothing else, yet values must shift
// between them. The comparison is exact, so nearly equal sets still go through the arithmetic.
bool SameFactors(const UnitFactors& a, const UnitFactors& b) {
  return a.Length() == b.Length() && a.Mass() == b.Mass() && a.Force() == b.Force() &&
         a.TemperatureScale() == b.TemperatureScale() &&
         a.TemperatureOffset() == b.TemperatureOffset() && a.Time() == b.Time() &&
         a.Energy() == b.Energy();
}

struct UnitCodeFactors {
  double length, mass, force, temperatureScale, relativeOffset, energy;
};

// The factor sets of the unit codes 1 to 9; time is 1 in every set.
const UnitCodeFactors kUnitCodeFactors[9] = {
    {1, 1, 1, 1, -273.15, 1},                                             // SI, meter (newton)
    {3.280839895, 0.06852, 0.224808943, 1.8, -459.67, 0.737562149},       // BG, foot (pound f)
    {1, 0.101971621, 0.101971621, 1, -273.15, 0.101971621},               // MG, meter (kilogram f)
    {3.280839895, 2.204622621, 7.233013851, 1.8, -459.67, 23.730360404},  // BA, foot (poundal)
    {1000, 1, 1000, 1, -273.15, 1000000},                                 // MM, mm (milli-newton)
    {100, 1, 100, 1, -273.15, 10000},                                     // CM, cm (centi-newton)
    {39.37007874, 0.005710147, 0.224808943, 1.8, -459.67, 8.850745791},   // IN, inch (pound f)
    {1000, 0.00010197162, 0.101971621, 1, -273.15, 101.97162129},         // GM, mm (kilogram f)
    {1000, 0.001, 1, 1, -273.15, 1000},                                   // MN, mm (newton)
};

}  // namespace

// Factor divides by the scales of the "from" set, so a scale of 0 there would spoil each quantity
// that uses it.
void UnitFactors::Set(double length, double mass, double force, double temperatureScale,
                      double temperatureOffset, double time, double energy) {
  length_ = length;
  mass_ = mass;
  force_ = force;
  temperatureScale_ = temperatureScale;
  temperatureOffset_ = temperatureOffset;
  time_ = time;
  energy_ = energy;
}

void UnitFactors::SetFromUnitCode(int unitCode, int temperatureMode) {
  if (unitCode < 1 || unitCode > 9) return;
  const UnitCodeFactors& f = kUnitCodeFactors[unitCode - 1];
  // Code 2 with mode 2 gets the offset -459.67 (Fahrenheit), with mode 1 the offset 0 (Rankine);
  // the scale is 1.8 in both.
  Set(f.length, f.mass, f.force, f.temperatureScale, temperatureMode == 1 ? 0.0 : f.relativeOffset,
      1.0, f.energy);
}

double UnitConversion::Factor(int quantityCode) const {
  const std::int32_t* row = ExponentRow(quantityCode);
  // The order here and in "to" must match the exponent columns of the table, as the loop pairs
  // them by position.
  const double from[6] = {from_.Length(),           from_.Mass(), from_.Force(),
                          from_.TemperatureScale(), from_.Time(), from_.Energy()};
  const double to[6] = {to_.Length(),           to_.Mass(), to_.Force(),
                        to_.TemperatureScale(), to_.Time(), to_.Energy()};
  double factor = 1.0;
  for (int i = 0; i < 6; ++i) {
    const int exponent = row[i + 1];
    // The scales count units per SI unit, hence to / from. Density (code 15, length -3, mass 1)
    // from SI to unit code 9 gives 1000^-3 * 0.001 = 1e-12.
    if (exponent != 0) factor *= IntegerPower(to[i] / from[i], exponent);
  }
  return factor;
}

void UnitConversion::Convert(int quantityCode, int n, const double* in, double* out) const {
  if (!HasValues(n, in, out)) return;
  LinearConversion conversion;  // equal factors keep every value, temperatures included
  // With equal sets the default copy runs, which avoids the rounding that subtracting and adding
  // an offset could bring in.
  if (!SameFactors(from_, to_)) {
    const double factor = Factor(quantityCode);
    // Subtracting the "from" offset first reaches the absolute scale. From Celsius to Fahrenheit,
    // 20 becomes -459.67 + 1.8 * (20 + 273.15) = 68.
    conversion =
        IsTemperatureCode(quantityCode)
            ? LinearConversion::Shift(factor, from_.TemperatureOffset(), to_.TemperatureOffset())
            : LinearConversion::Scale(factor);
  }
  conversion.Apply(n, in, out);
}

// The default per-quantity factors are all 1, which agrees with the default SI factors, so nothing
// has to be recomputed here.
int UnitRecord::Reset() {
  *this = UnitRecord();
  return 1;
}

// A default UnitFactors is SI. Neither temperature code 3 nor 59 is in kFactorCodes, so no offset
// enters and converting 1 yields the bare factor: with a length factor of 1000, code 35 gives
// 1000000.
void UnitRecord::ComputeFactors() {
  const UnitConversion toRecord(UnitFactors(), factors_);
  for (std::size_t i = 0; i < kFactorCodes.size(); ++i) {
    const double one = 1.0;
    toRecord.Convert(kFactorCodes[i], 1, &one, &quantityFactors_[i]);
  }
}

std::size_t UnitRecord::SettingIndex(int index) const {
  // The size is cast to int so that a negative index is compared as a signed number.
  if (index < 0 || index >= static_cast<int>(settings_.size())) {
    throw BrennVorn::Exception("No unit setting with index", index);
  }
  return static_cast<std::size_t>(index);
}

int UnitRecord::Setting(int index) const { return settings_[SettingIndex(index)]; }

void UnitRecord::SetSetting(int index, int value) { settings_[SettingIndex(index)] = value; }

// Storing a unit code or temperature mode in the record does not touch the factors; a caller
// derives them with UnitFactors::SetFromUnitCode and hands them over here.
void UnitRecord::SetFactors(const UnitFactors& factors) {
  factors_ = factors;
  ComputeFactors();
}

double UnitRecord::QuantityFactor(int quantityCode) const {
  for (std::size_t i = 0; i < kFactorCodes.size(); ++i) {
    // Both arrays share one order, so the position of the code is the position of its factor.
    if (kFactorCodes[i] == quantityCode) return quantityFactors_[i];
  }
  // Stricter than UnitConversion::Factor, which answers an unknown code with 1: even a code with a
  // table row, such as 3, throws here when kFactorCodes lacks it.
  throw BrennVorn::Exception("No unit factor for quantity code", quantityCode);
}

}  // namespace Brenn
