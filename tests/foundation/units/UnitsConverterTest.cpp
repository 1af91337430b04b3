#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/core/Exception.h"
#include "foundation/units/UnitsConverter.h"
#include "foundation/units/UnitsTestSupport.h"

namespace Brenn {
namespace {

constexpr double kUnset = -777777.0;

class UnitsConverterTest : public UnitStateTest {
 protected:
  // Sets both systems and their temperature flags.
  static UnitsConverter& Setup(int source, bool sourceRelative, int target, bool targetRelative) {
    UnitsConverter& c = UnitsConverter::Get();
    c.SetSystems(source, target);
    c.SetSourceRelativeTemperature(sourceRelative);
    c.SetTargetRelativeTemperature(targetRelative);
    return c;
  }
};

TEST_F(UnitsConverterTest, StartsUnsetAndReleaseStartsAgain) {
  UnitsConverter& c = UnitsConverter::Get();
  EXPECT_EQ(c.GetSourceSystem(), -1);
  EXPECT_EQ(c.GetTargetSystem(), -1);
  EXPECT_EQ(&c, &UnitsConverter::Get());
  c.SetSourceSystem(0);
  c.SetTargetSystem(10);
  EXPECT_EQ(UnitsConverter::Get().GetSourceSystem(), 0);
  EXPECT_EQ(UnitsConverter::Get().GetTargetSystem(), 10);
  UnitsConverter::Release();
  UnitsConverter::Release();  // releasing twice is harmless
  EXPECT_EQ(UnitsConverter::Get().GetSourceSystem(), -1);
  EXPECT_EQ(UnitsConverter::Get().GetTargetSystem(), -1);
}

// Values whose results are exact in double arithmetic.
TEST_F(UnitsConverterTest, ConvertsByQuantity) {
  const struct {
    int source;
    bool sourceRelative;
    int target;
    bool targetRelative;
    int quantity;
    double in;
    double out;
  } cases[] = {
      {0, true, 10, true, 3, 100, 212},                // deg C to deg F
      {0, true, 10, true, 40, 100, 212},               // the second temperature id
      {0, true, 10, true, 41, 100, 180},               // difference: no offset
      {0, true, 10, true, 30, 1, 39.370078740157474},  // metre to inch
      {0, false, 10, true, 3, 373.15, 212},            // Kelvin to deg F
      {10, true, 0, false, 3, 32, 273.15},             // deg F to Kelvin
      {0, true, 10, false, 3, 0, 491.67},              // deg C to Rankine
      {0, false, 10, false, 3, 273.15, 491.67},        // Kelvin to Rankine
      {9, true, 0, true, 8, 1, 1000},                  // kg/(mm s2) to Pa
      {0, true, 4, true, 31, 1, 1000000},              // square metre to mm2
      {0, true, 4, true, 44, 1e9, 1},                  // count per m3 to per mm3
      {0, true, 10, true, 43, 5, 5},                   // voltage is kept
      {0, true, 10, true, 70, 5, 5},                   // current is kept
      {0, true, 10, true, 71, 5, 5},                   // resistance is kept
      {0, true, 10, true, 73, 5, 5},                   // conductance is kept
      {0, true, 10, true, 72, 1, 39.370078740157474},  // resistivity as a length
      {0, true, 10, true, 47, 2, 2},                   // angle: radians in both
      {0, true, 10, true, 0, 123.5, 123.5},            // unitless
      {0, true, 10, true, 45, 123.5, 123.5},           // no such quantity
      {0, true, 10, true, -5, 123.5, 123.5},
  };
  for (const auto& k : cases) {
    UnitsConverter& c = Setup(k.source, k.sourceRelative, k.target, k.targetRelative);
    EXPECT_EQ(c.Convert(k.quantity, k.in), k.out)
        << "quantity " << k.quantity << " from " << k.source << " to " << k.target;
  }
}

TEST_F(UnitsConverterTest, ConvertsCompoundQuantities) {
  UnitsConverter& c = Setup(0, true, 10, true);
  // The force unit of the inch system is the pound force.
  EXPECT_DOUBLE_EQ(c.Convert(65, 1.0), 1.0 / 4.448222);
  // Thermal conductivity: W/(m K) to lbf/(s deg F).
  EXPECT_DOUBLE_EQ(c.Convert(23, 1.0), 1.0 / (4.448222 * 1.8));
  // Voltage per temperature converts as one over a temperature difference.
  EXPECT_DOUBLE_EQ(c.Convert(63, 1.8), 1.0);
  EXPECT_DOUBLE_EQ(c.Convert(74, 1.8), 1.0);
  // Mass density: kg/m3 to (lbf s2/in)/in3.
  EXPECT_DOUBLE_EQ(c.Convert(13, 1.0), 0.0057101466608456145 / std::pow(39.370078740157474, 3));
  // Heat flux, with a negative time exponent only: kg/s3 to (lbf s2/in)/s3.
  EXPECT_DOUBLE_EQ(c.Convert(18, 1.0), 0.0057101466608456145);
}

TEST_F(UnitsConverterTest, UnsetOrEqualSystemsAreTheIdentity) {
  const struct {
    int source;
    int target;
  } pairs[] = {{-1, -1}, {-1, 10}, {0, -1}, {10, 10}, {0, 0}};
  for (const auto& p : pairs) {
    UnitsConverter& c = Setup(p.source, false, p.target, true);
    for (int quantity : {3, 40, 41, 30, 8, 13, 0}) {
      EXPECT_EQ(c.Convert(quantity, 37.5), 37.5)
          << "quantity " << quantity << " from " << p.source << " to " << p.target;
    }
  }
}

TEST_F(UnitsConverterTest, UnknownSystemUsesTheDefaultRecord) {
  UnitsConverter& c = Setup(0, true, 11, true);
  EXPECT_EQ(c.Convert(30, 2.5), 2.5);
  // The default record's zero point is 1.0.
  EXPECT_EQ(c.Convert(3, 0.0), 1.0);
  c.SetSystems(11, 0);
  EXPECT_EQ(c.Convert(3, 1.0), 0.0);
}

TEST_F(UnitsConverterTest, FlagsAreSharedThroughTheTable) {
  UnitsConverter& c = Setup(0, true, 10, true);
  c.SetTargetRelativeTemperature(false);
  EXPECT_FALSE(c.IsTargetRelativeTemperature());
  EXPECT_FALSE(UnitSystemTable::IsRelativeTemperature(10));
  EXPECT_TRUE(c.IsSourceRelativeTemperature());
  EXPECT_DOUBLE_EQ(c.Convert(3, 0.0), 491.67);
  // The same flag holds when system 10 is the source.
  c.SetSystems(10, 0);
  EXPECT_FALSE(c.IsSourceRelativeTemperature());
  EXPECT_DOUBLE_EQ(c.Convert(3, 491.67), 0.0);
  // Setting a flag while the system is unset changes nothing.
  c.SetSystems(-1, -1);
  c.SetSourceRelativeTemperature(false);
  c.SetTargetRelativeTemperature(false);
  EXPECT_TRUE(c.IsSourceRelativeTemperature());
  for (int id = 0; id <= 9; ++id) EXPECT_TRUE(UnitSystemTable::IsRelativeTemperature(id));
}

TEST_F(UnitsConverterTest, UnsetValueIsKeptByEveryConversion) {
  const struct {
    int source;
    bool sourceRelative;
    int target;
    bool targetRelative;
  } pairs[] = {{0, true, 10, true}, {10, true, 0, false}, {0, false, 9, true}, {3, true, 7, false},
               {0, true, 11, true}, {-1, true, 10, true}, {10, true, 10, true}};
  for (const auto& p : pairs) {
    UnitsConverter& c = Setup(p.source, p.sourceRelative, p.target, p.targetRelative);
    for (int quantity = -1; quantity <= 90; ++quantity) {
      EXPECT_EQ(c.Convert(quantity, kUnset), kUnset)
          << "quantity " << quantity << " from " << p.source << " to " << p.target;
    }
    std::vector<double> values = {1.0, kUnset, 2.0};
    c.ConvertValues(3, 3, values.data(), values.data());
    EXPECT_EQ(values[1], kUnset);
    QuantityExponents temperature;
    temperature.temperature = 1;
    temperature.absolute = 1;
    double out = 0;
    c.ConvertArray(temperature, 1, &kUnset, &out);
    EXPECT_EQ(out, kUnset);
    EXPECT_EQ(c.ConvertBetween(3, kUnset, 1, 6), kUnset);
  }
}

TEST_F(UnitsConverterTest, ConvertValuesInPlaceAndApart) {
  UnitsConverter& c = Setup(0, true, 10, true);
  std::vector<double> values = {0.0, 100.0, -40.0, kUnset};
  c.ConvertValues(3, 4, values.data(), values.data());
  EXPECT_EQ(values, (std::vector<double>{32.0, 212.0, -40.0, kUnset}));

  const double in[] = {1.0, 2.0};
  double out[] = {-5.0, -5.0};
  c.ConvertValues(30, 2, in, out);
  EXPECT_EQ(out[0], 39.370078740157474);
  EXPECT_EQ(out[1], 2 * 39.370078740157474);
  // Quantities that do not convert still fill the output array.
  for (int quantity : {0, 45, 1000}) {
    double copy[] = {-5.0, -5.0};
    c.ConvertValues(quantity, 2, in, copy);
    EXPECT_EQ(copy[0], 1.0) << "quantity " << quantity;
    EXPECT_EQ(copy[1], 2.0) << "quantity " << quantity;
  }
  // Also when the systems make the conversion an identity.
  c.SetSystems(-1, 10);
  double copy[] = {-5.0, -5.0};
  c.ConvertValues(30, 2, in, copy);
  EXPECT_EQ(copy[1], 2.0);
}

TEST_F(UnitsConverterTest, EmptyCountsWriteNothingAndMissingArraysFail) {
  UnitsConverter& c = Setup(0, true, 10, true);
  double out = -5.0;
  const double in = 1.0;
  c.ConvertValues(30, 0, &in, &out);
  c.ConvertValues(30, -3, &in, &out);
  c.ConvertValues(30, 0, nullptr, nullptr);
  c.ConvertArray(QuantityExponents(), -1, nullptr, nullptr);
  EXPECT_EQ(out, -5.0);
  EXPECT_THROW(c.ConvertValues(30, 1, nullptr, &out), Invariant);
  EXPECT_THROW(c.ConvertValues(0, 1, &in, nullptr), Invariant);
  EXPECT_THROW(c.ConvertArray(QuantityExponents(), 2, nullptr, nullptr), Invariant);
  c.SetSystems(-1, -1);
  EXPECT_THROW(c.ConvertValues(30, 1, nullptr, &out), Invariant);
}

TEST_F(UnitsConverterTest, ConvertBetweenKeepsTheConvertersSystems) {
  UnitsConverter& c = Setup(9, true, 10, true);
  EXPECT_EQ(c.ConvertBetween(30, 1.0, 0, 10), 39.370078740157474);
  EXPECT_EQ(c.ConvertBetween(3, 100.0, 0, 10), 212.0);
  EXPECT_EQ(c.GetSourceSystem(), 9);
  EXPECT_EQ(c.GetTargetSystem(), 10);
  EXPECT_EQ(c.ConvertBetween(30, 7.0, 11, 11), 7.0);
  EXPECT_EQ(c.ConvertBetween(3, 7.0, 0, -1), 7.0);
  EXPECT_EQ(c.ConvertBetween(43, 7.0, 0, 10), 7.0);
  EXPECT_EQ(c.ConvertBetween(0, 7.0, 0, 10), 7.0);
}

TEST_F(UnitsConverterTest, ConvertArrayTakesExponentsAsGiven) {
  UnitsConverter& c = Setup(0, true, 10, true);
  QuantityExponents voltage = QuantityTable::Get(43).exponents;
  double out = 0;
  const double one = 1.0;
  // Given directly, the electric exponents are applied (charge is 1 in every system).
  c.ConvertArray(voltage, 1, &one, &out);
  EXPECT_DOUBLE_EQ(out, 39.370078740157474 * 39.370078740157474 * 0.0057101466608456145);
  QuantityExponents temperature;
  temperature.temperature = 1;
  temperature.absolute = 1;
  const double hundred = 100.0;
  c.ConvertArray(temperature, 1, &hundred, &out);
  EXPECT_EQ(out, 212.0);
}

// Conversions by id are remembered per quantity; every change of the systems or of
// a temperature flag, also one made through the table directly, must show.
TEST_F(UnitsConverterTest, RememberedConversionsFollowEveryChange) {
  UnitsConverter& c = Setup(0, true, 10, true);
  double value = 100.0;
  EXPECT_EQ(c.Convert(3, 100.0), 212.0);
  UnitSystemTable::SetRelativeTemperature(10, false);
  EXPECT_DOUBLE_EQ(c.Convert(3, 100.0), 671.67);
  c.ConvertValues(3, 1, &value, &value);
  EXPECT_DOUBLE_EQ(value, 671.67);
  c.SetTargetSystem(0);
  EXPECT_EQ(c.Convert(3, 100.0), 100.0);
  c.SetSourceSystem(10);
  EXPECT_EQ(c.Convert(3, 491.67), 0.0);
  c.SetSystems(-1, 0);
  EXPECT_EQ(c.Convert(3, 491.67), 491.67);
  UnitsConverter::Release();
  EXPECT_EQ(UnitsConverter::Get().Convert(3, 491.67), 491.67);
}

// The remembered conversions give the same bits as a fresh computation.
TEST_F(UnitsConverterTest, RememberedAndFreshConversionsAgree) {
  UnitSystemTable::SetRelativeTemperature(3, false);
  UnitSystemTable::SetRelativeTemperature(9, false);
  UnitsConverter& c = UnitsConverter::Get();
  for (int source = -1; source <= 11; ++source) {
    for (int target = -1; target <= 11; ++target) {
      c.SetSystems(source, target);
      for (int quantity = -1; quantity <= 91; ++quantity) {
        for (double value : {-40.0, 0.1, 2500.0}) {
          const double fresh = c.ConvertBetween(quantity, value, source, target);
          double many[] = {value, value};
          c.ConvertValues(quantity, 2, many, many);
          EXPECT_EQ(c.Convert(quantity, value), fresh)
              << "quantity " << quantity << " from " << source << " to " << target;
          EXPECT_EQ(many[1], fresh);
        }
      }
    }
  }
}

// Converting there and back returns every value, for every quantity and pair of
// systems, whatever the temperature flags.
TEST_F(UnitsConverterTest, RoundTripsReturnTheValue) {
  UnitSystemTable::SetRelativeTemperature(0, false);
  UnitSystemTable::SetRelativeTemperature(6, false);
  UnitsConverter& c = UnitsConverter::Get();
  for (int source = 0; source <= 10; ++source) {
    for (int target = 0; target <= 10; ++target) {
      for (int quantity = 0; quantity <= 89; ++quantity) {
        c.SetSystems(source, target);
        const double there = c.Convert(quantity, 321.25);
        c.SetSystems(target, source);
        EXPECT_NEAR(c.Convert(quantity, there), 321.25, 1e-9)
            << "quantity " << quantity << " between " << source << " and " << target;
      }
    }
  }
}

}  // namespace
}  // namespace Brenn
