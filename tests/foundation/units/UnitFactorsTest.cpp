/*
 * Follows unit factors from a unit code to a converted value. SetFromUnitCode fills a UnitFactors,
 * UnitConversion combines a source and a target set into one factor per quantity code, and
 * UnitRecord keeps a set together with ready factors for a fixed list of codes. Each scale factor
 * says how many of the system's units make one SI unit, so converting to SI divides by it. The
 * quantity codes are not QuantityTable ids: mass density is 15 here but 13 there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/core/Exception.h"
#include "foundation/units/UnitFactors.h"

namespace Brenn {
namespace {

// Marks a value that was not set. Conversions must hand it through unchanged, or it would turn
// into an ordinary number that no longer reads as unset.
constexpr double kUnset = -777777.0;

// Takes the values in the same order as UnitFactors::Set and compares them exactly, without a
// tolerance.
void ExpectFactors(const UnitFactors& f, double length, double mass, double force,
                   double temperatureScale, double temperatureOffset, double time, double energy) {
  EXPECT_EQ(f.Length(), length);
  EXPECT_EQ(f.Mass(), mass);
  EXPECT_EQ(f.Force(), force);
  EXPECT_EQ(f.TemperatureScale(), temperatureScale);
  EXPECT_EQ(f.TemperatureOffset(), temperatureOffset);
  EXPECT_EQ(f.Time(), time);
  EXPECT_EQ(f.Energy(), energy);
}

// The set starts from the defaults, so a code that SetFromUnitCode does not know would come back
// as SI with Kelvin.
UnitFactors FromUnitCode(int code, int mode) {
  UnitFactors f;
  f.SetFromUnitCode(code, mode);
  return f;
}

double Converted(const UnitConversion& conversion, int code, double value) {
  double out = 0;
  conversion.Convert(code, 1, &value, &out);
  return out;
}

TEST(UnitFactors, DefaultIsSiWithKelvin) {
  ExpectFactors(UnitFactors(), 1, 1, 1, 1, 0, 1, 1);
  // Gives Reset something to undo: code 4 with mode 2 changes length, mass, force, energy and both
  // temperature values.
  UnitFactors f = FromUnitCode(4, 2);
  f.Reset();
  ExpectFactors(f, 1, 1, 1, 1, 0, 1, 1);
}

// Mode 1 gives an absolute scale with offset 0. The other modes tried, 0, 2 and 7, give the offset
// of Celsius or Fahrenheit. Energy goes with force times length, as in code 5, where 1000 * 1000
// is 1000000.
TEST(UnitFactors, SetFromUnitCode) {
  SCOPED_TRACE("1 Kelvin");
  ExpectFactors(FromUnitCode(1, 1), 1, 1, 1, 1, 0, 1, 1);
  ExpectFactors(FromUnitCode(1, 2), 1, 1, 1, 1, -273.15, 1, 1);
  ExpectFactors(FromUnitCode(2, 2), 3.280839895, 0.06852, 0.224808943, 1.8, -459.67, 1,
                0.737562149);
  ExpectFactors(FromUnitCode(3, 0), 1, 0.101971621, 0.101971621, 1, -273.15, 1, 0.101971621);
  ExpectFactors(FromUnitCode(4, 1), 3.280839895, 2.204622621, 7.233013851, 1.8, 0, 1, 23.730360404);
  ExpectFactors(FromUnitCode(5, 2), 1000, 1, 1000, 1, -273.15, 1, 1000000);
  ExpectFactors(FromUnitCode(6, 2), 100, 1, 100, 1, -273.15, 1, 10000);
  ExpectFactors(FromUnitCode(7, 1), 39.37007874, 0.005710147, 0.224808943, 1.8, 0, 1, 8.850745791);
  ExpectFactors(FromUnitCode(7, 2), 39.37007874, 0.005710147, 0.224808943, 1.8, -459.67, 1,
                8.850745791);
  ExpectFactors(FromUnitCode(8, 2), 1000, 0.00010197162, 0.101971621, 1, -273.15, 1, 101.97162129);
  ExpectFactors(FromUnitCode(9, 7), 1000, 0.001, 1, 1, -273.15, 1, 1000);
}

TEST(UnitFactors, UnknownUnitCodeLeavesTheFactors) {
  for (int code : {0, 10, -1, 1000}) {
    UnitFactors f;
    // Seven different values, so that a field that is swapped or reset shows up.
    f.Set(2, 3, 4, 5, -6, 7, 8);
    f.SetFromUnitCode(code, 1);
    ExpectFactors(f, 2, 3, 4, 5, -6, 7, 8);
  }
}

TEST(UnitConversion, FactorFollowsTheExponents) {
  // The source is the foot system and the target SI, so an exponent e contributes (1 / source
  // factor) to the power e. For density, length -3 gives 3.280839895 cubed, about 35.31, and mass
  // 1 divides by 0.06852, which makes about 515.4.
  const UnitConversion fromFoot(FromUnitCode(2, 2), UnitFactors());
  // Mass density: length -3, mass 1.
  EXPECT_DOUBLE_EQ(fromFoot.Factor(15), std::pow(3.280839895, 3) / 0.06852);
  // Specific heat: mass -1, temperature -1, energy 1.
  EXPECT_DOUBLE_EQ(fromFoot.Factor(7), 0.06852 * 1.8 / 0.737562149);
  // Force per area, and an energy rate per temperature and area.
  EXPECT_DOUBLE_EQ(fromFoot.Factor(8), 3.280839895 * 3.280839895 / 0.224808943);
  // Length -2 and temperature -1 bring their factors into the numerator, and energy 1 divides.
  EXPECT_DOUBLE_EQ(fromFoot.Factor(1), 3.280839895 * 3.280839895 * 1.8 / 0.737562149);
  // Dimensionless codes and codes without a row.
  for (int code : {0, 22, 9, 10, 13, 19, 61, 90, 99, -1, 1000}) {
    EXPECT_EQ(fromFoot.Factor(code), 1.0) << "code " << code;
  }
  // Without arguments both sides are SI, so even a code with exponents gives 1.
  EXPECT_EQ(UnitConversion().Factor(15), 1.0);
}

TEST(UnitConversion, TemperatureCodesMoveTheOffset) {
  const UnitConversion fromFahrenheit(FromUnitCode(2, 2), UnitFactors());
  // The source offset is taken off before scaling: 100 - (-459.67) is 559.67, and divided by 1.8
  // that is about 310.93 Kelvin.
  EXPECT_DOUBLE_EQ(Converted(fromFahrenheit, 3, 100.0), (100.0 + 459.67) / 1.8);
  EXPECT_DOUBLE_EQ(Converted(fromFahrenheit, 59, 32.0), 273.15);
  // Code 60 has the temperature exponent but scales only.
  EXPECT_DOUBLE_EQ(Converted(fromFahrenheit, 60, 18.0), 10.0);
  // Per-temperature codes get no offset either.
  EXPECT_DOUBLE_EQ(Converted(fromFahrenheit, 89, 1.0), 1.8);

  const UnitConversion fromCelsius(FromUnitCode(1, 2), UnitFactors());
  EXPECT_DOUBLE_EQ(Converted(fromCelsius, 3, 20.0), 293.15);
  const UnitConversion fromKelvin(FromUnitCode(1, 1), UnitFactors());
  EXPECT_EQ(Converted(fromKelvin, 3, 20.0), 20.0);
  // Here the scale is on the target side, so it multiplies: 100 * 1.8 is 180, with offset 0 on
  // both sides.
  const UnitConversion toRankine(UnitFactors(), FromUnitCode(7, 1));
  EXPECT_DOUBLE_EQ(Converted(toRankine, 3, 100.0), 180.0);
}

TEST(UnitConversion, EqualFactorsKeepEveryValue) {
  const UnitFactors fahrenheit = FromUnitCode(2, 2);
  const UnitConversion same(fahrenheit, fahrenheit);
  for (int code = -1; code <= 100; ++code) {
    for (double value : {0.0, -459.67, 1234.5, 0.1, 100.0, 300.15}) {
      // Exact equality is stricter than the formula. For a temperature code, adding 459.67 to 0.1
      // and taking it off again would lose the last bits of 0.1.
      EXPECT_EQ(Converted(same, code, value), value) << "code " << code;
    }
  }
}

TEST(UnitConversion, ConvertsArraysInPlaceAndKeepsTheUnsetValue) {
  const UnitConversion fromInch(FromUnitCode(7, 2), UnitFactors());
  double values[] = {39.37007874, kUnset, 0.0};
  fromInch.Convert(34, 3, values, values);
  EXPECT_DOUBLE_EQ(values[0], 1.0);
  EXPECT_EQ(values[1], kUnset);
  EXPECT_EQ(values[2], 0.0);
  // Covers codes with an offset (3 and 59), with a plain factor (15) and without dimensions (0).
  for (int code : {3, 59, 15, 0}) EXPECT_EQ(Converted(fromInch, code, kUnset), kUnset);

  double out = 5.0;
  // A count of zero or less returns before the pointers are checked, so a null input is accepted
  // here. With a count of 1 the same null input throws.
  fromInch.Convert(34, 0, nullptr, &out);
  fromInch.Convert(34, -2, values, &out);
  EXPECT_EQ(out, 5.0);
  EXPECT_THROW(fromInch.Convert(34, 1, nullptr, &out), Invariant);
}

TEST(UnitConversion, ZeroFactorsGiveNoCrash) {
  UnitFactors broken;
  broken.Set(0, 0, 0, 0, 0, 0, 0);
  const UnitConversion conversion(broken, UnitFactors());
  // The zero length factor ends up as a divisor, which gives infinity in floating point and not a
  // trap. Code 0 has no exponents and so stays at 1.
  EXPECT_TRUE(std::isinf(conversion.Factor(34)));
  EXPECT_EQ(conversion.Factor(0), 1.0);
}

TEST(UnitRecord, DefaultsAndReset) {
  UnitRecord record;
  EXPECT_EQ(record.UnitCode(), 1);
  EXPECT_EQ(record.TemperatureMode(), 2);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(record.Setting(i), 1);
  // The stored mode does not shape the default factors: the mode is 2 but the offset is 0, where
  // SetFromUnitCode(1, 2) would give -273.15.
  ExpectFactors(record.GetFactors(), 1, 1, 1, 1, 0, 1, 1);
  for (int code : UnitRecord::kFactorCodes) EXPECT_EQ(record.QuantityFactor(code), 1.0);

  record.SetUnitCode(7);
  record.SetTemperatureMode(1);
  record.SetSetting(5, 9);
  record.SetFactors(FromUnitCode(7, 1));
  EXPECT_EQ(record.Reset(), 1);
  EXPECT_EQ(record.UnitCode(), 1);
  EXPECT_EQ(record.TemperatureMode(), 2);
  EXPECT_EQ(record.Setting(5), 1);
  ExpectFactors(record.GetFactors(), 1, 1, 1, 1, 0, 1, 1);
  // Reset must also restore the per-quantity factors, not just the seven base factors.
  EXPECT_EQ(record.QuantityFactor(15), 1.0);
}

TEST(UnitRecord, ComputeFactorsGivesOneSiUnitInTheRecordsUnits) {
  UnitRecord record;
  record.ComputeFactors();
  for (int code : UnitRecord::kFactorCodes) EXPECT_EQ(record.QuantityFactor(code), 1.0);

  // No ComputeFactors call follows, so SetFactors has to refresh the per-quantity factors itself.
  // They run from SI to the record's units, the inverse of fromFoot above: density is about
  // 0.00194 here against 515.4 there.
  record.SetFactors(FromUnitCode(2, 2));
  EXPECT_DOUBLE_EQ(record.QuantityFactor(15), 0.06852 / std::pow(3.280839895, 3));
  EXPECT_DOUBLE_EQ(record.QuantityFactor(35), 3.280839895 * 3.280839895);
  EXPECT_DOUBLE_EQ(record.QuantityFactor(47), 1.0 / 1.8);
  EXPECT_EQ(record.QuantityFactor(85), 1.0);  // per time only
  // A copy carries the per-quantity factors.
  const UnitRecord copy = record;
  EXPECT_EQ(copy.QuantityFactor(15), record.QuantityFactor(15));
}

TEST(UnitRecord, UnknownCodesAndSettingsThrow) {
  UnitRecord record;
  // UnitConversion converts code 3, but the record keeps no factor for it and throws instead of
  // answering 1.
  for (int code : {3, 0, -1, 100}) {
    EXPECT_THROW(record.QuantityFactor(code), BrennVorn::Exception) << "code " << code;
  }
  for (int index : {-1, 6, 1 << 30}) {
    EXPECT_THROW(record.Setting(index), BrennVorn::Exception) << "index " << index;
    EXPECT_THROW(record.SetSetting(index, 2), BrennVorn::Exception) << "index " << index;
  }
  try {
    record.QuantityFactor(3);
  } catch (const BrennVorn::Exception& e) {
    // Position 0 means that the message starts with this text. The loop above already checks that
    // the call throws.
    EXPECT_EQ(std::string(e.what()).find("No unit factor for quantity code"), 0u);
  }
}

}  // namespace
}  // namespace Brenn
