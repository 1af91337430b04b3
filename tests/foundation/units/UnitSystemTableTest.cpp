/*
 * Pins the table of unit systems 0 to 10: their factors, their texts and one temperature flag per
 * system. The flag is writable state shared by every user of the table, and it decides both
 * CelsiusZero and the name of the temperature unit. The tests change flags and also expect them to
 * start at 1, so they rely on the fixture for a fresh state. For an unknown id Get falls back to a
 * default record, while the text lookups return null.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/units/UnitSystemTable.h"
#include "foundation/units/UnitsTestSupport.h"

namespace Brenn {
namespace {

using UnitSystemTableTest = UnitStateTest;

TEST_F(UnitSystemTableTest, RecordsHoldTheirFactors) {
  // Length counts units per metre, such as 1000 for millimetres. temperatureZero is the reading at
  // 0 deg Celsius on the relative scale, and absoluteShift is what the absolute scale adds to it.
  // Systems 4 and 9 share their factors, as do 6 and 10, so only their ids and texts can differ.
  const struct {
    int id;
    double length, mass, temperatureScale, temperatureZero, absoluteShift;
  } cases[] = {
      {0, 1, 1, 1, 0, 273.15},
      {1, 3.280839895013123, 0.06852175993014736, 1.8, 32, 459.67},
      {2, 1, 1 / 9.80665, 1, 0, 273.15},
      {3, 3.280839895013123, 2.2046225, 1.8, 32, 459.67},
      {4, 1000, 1, 1, 0, 273.15},
      {5, 100, 1, 1, 0, 273.15},
      {6, 39.370078740157474, 0.0057101466608456145, 1.8, 32, 459.67},
      {7, 1000, 1 / 9806.65, 1, 0, 273.15},
      {8, 1000, 0.001, 1, 0, 273.15},
      {9, 1000, 1, 1, 0, 273.15},
      {10, 39.370078740157474, 0.0057101466608456145, 1.8, 32, 459.67},
  };
  for (const auto& c : cases) {
    const UnitSystem& r = UnitSystemTable::Get(c.id);
    SCOPED_TRACE("system " + std::to_string(c.id));
    EXPECT_EQ(r.id, c.id);
    EXPECT_EQ(r.length, c.length);
    EXPECT_EQ(r.mass, c.mass);
    EXPECT_EQ(r.temperatureScale, c.temperatureScale);
    EXPECT_EQ(r.temperatureZero, c.temperatureZero);
    EXPECT_EQ(r.absoluteShift, c.absoluteShift);
    // Time, angle and charge are 1 in all these systems, which is why the cases have no columns
    // for them.
    EXPECT_EQ(r.time, 1.0);
    EXPECT_EQ(r.angle, 1.0);
    EXPECT_EQ(r.charge, 1.0);
    EXPECT_EQ(r.relativeTemperature, 1);
  }
}

TEST_F(UnitSystemTableTest, UnknownIdsGiveTheDefaultRecord) {
  for (int id : {11, -1, 42}) {
    const UnitSystem& r = UnitSystemTable::Get(id);
    SCOPED_TRACE("system " + std::to_string(id));
    EXPECT_EQ(r.id, 0);
    // The ones include temperatureZero and absoluteShift, so this record differs from system 0,
    // which has 0 and 273.15 there, although both carry id 0.
    for (double factor : {r.length, r.mass, r.temperatureScale, r.temperatureZero, r.absoluteShift,
                          r.time, r.angle, r.charge}) {
      EXPECT_EQ(factor, 1.0);
    }
    EXPECT_EQ(r.relativeTemperature, 1);
    // With the flag set, CelsiusZero is temperatureZero alone, here 1.
    EXPECT_EQ(r.CelsiusZero(), 1.0);
  }
  EXPECT_NE(&UnitSystemTable::Get(0), &UnitSystemTable::Get(11));
}

TEST_F(UnitSystemTableTest, FlagsMoveTheZeroPoint) {
  EXPECT_EQ(UnitSystemTable::Get(0).CelsiusZero(), 0.0);
  EXPECT_EQ(UnitSystemTable::Get(1).CelsiusZero(), 32.0);
  UnitSystemTable::SetRelativeTemperature(0, false);
  UnitSystemTable::SetRelativeTemperature(1, false);
  EXPECT_FALSE(UnitSystemTable::IsRelativeTemperature(0));
  EXPECT_EQ(UnitSystemTable::Get(0).relativeTemperature, 0);
  // With the flag cleared, absoluteShift is added to temperatureZero: 0 + 273.15 for system 0, and
  // 32 + 459.67 = 491.67 for system 1.
  EXPECT_EQ(UnitSystemTable::Get(0).CelsiusZero(), 273.15);
  EXPECT_EQ(UnitSystemTable::Get(1).CelsiusZero(), 491.67);
  // The flag belongs to one system only.
  EXPECT_TRUE(UnitSystemTable::IsRelativeTemperature(2));
  UnitSystemTable::SetRelativeTemperature(0, true);
  EXPECT_EQ(UnitSystemTable::Get(0).CelsiusZero(), 0.0);
}

TEST_F(UnitSystemTableTest, UnknownIdsKeepTheFlagOne) {
  EXPECT_TRUE(UnitSystemTable::IsRelativeTemperature(42));
  // The write must be dropped. Unknown ids share one default record, so a stored flag would show
  // up for all of them.
  UnitSystemTable::SetRelativeTemperature(42, false);
  UnitSystemTable::SetRelativeTemperature(-1, false);
  EXPECT_TRUE(UnitSystemTable::IsRelativeTemperature(42));
  EXPECT_EQ(UnitSystemTable::Get(42).relativeTemperature, 1);
  EXPECT_EQ(UnitSystemTable::Get(-1).relativeTemperature, 1);
}

TEST_F(UnitSystemTableTest, TextsByIdAndNullForUnknownIds) {
  // Building a std::string from a null pointer is undefined, so null becomes a visible text and a
  // failed lookup shows up as an ordinary mismatch.
  const auto text = [](const char* t) { return t == nullptr ? std::string("(null)") : t; };
  EXPECT_EQ(text(UnitSystemTable::Code(0)), "SI");
  EXPECT_EQ(text(UnitSystemTable::Description(2)), "Meter (kilogram f)");
  EXPECT_EQ(text(UnitSystemTable::LengthUnit(5)), "cm");
  EXPECT_EQ(text(UnitSystemTable::TimeUnit(7)), "sec");
  EXPECT_EQ(text(UnitSystemTable::MassUnit(1)), "lbf-sec**2/ft");
  EXPECT_EQ(text(UnitSystemTable::MassUnit(8)), "ton (t)");
  EXPECT_EQ(text(UnitSystemTable::ForceUnit(3)), "poundal (pdl)");
  EXPECT_EQ(text(UnitSystemTable::Code(9)), "MM");
  EXPECT_EQ(text(UnitSystemTable::Description(9)), "mm (milli-newton)");
  EXPECT_EQ(text(UnitSystemTable::Code(10)), "IN");
  EXPECT_EQ(text(UnitSystemTable::Description(10)), "Inch (pound f)");
  // 11 is the first id past the end of the table, and the negative ids lie before its start.
  for (int id : {-1, 11, -2}) {
    EXPECT_EQ(UnitSystemTable::Code(id), nullptr);
    EXPECT_EQ(UnitSystemTable::Description(id), nullptr);
    EXPECT_EQ(UnitSystemTable::LengthUnit(id), nullptr);
    EXPECT_EQ(UnitSystemTable::TimeUnit(id), nullptr);
    EXPECT_EQ(UnitSystemTable::MassUnit(id), nullptr);
    EXPECT_EQ(UnitSystemTable::ForceUnit(id), nullptr);
  }
}

TEST_F(UnitSystemTableTest, TemperatureUnitFollowsTheFlag) {
  // TemperatureUnit takes a record, not an id, and chooses the text from the record's id and flag.
  EXPECT_STREQ(UnitSystemTable::TemperatureUnit(UnitSystemTable::Get(6)), "deg Fahrenheit");
  EXPECT_STREQ(UnitSystemTable::TemperatureUnit(UnitSystemTable::Get(4)), "deg Celsius");
  UnitSystemTable::SetRelativeTemperature(6, false);
  UnitSystemTable::SetRelativeTemperature(4, false);
  // The record is fetched again after the flag change, so the new flag is what TemperatureUnit
  // sees.
  EXPECT_STREQ(UnitSystemTable::TemperatureUnit(UnitSystemTable::Get(6)), "Rankine");
  EXPECT_STREQ(UnitSystemTable::TemperatureUnit(UnitSystemTable::Get(4)), "Kelvin");
  // The record is built by hand because Get(11) returns the default record, whose id is 0 and not
  // 11.
  UnitSystem unknown;
  unknown.id = 11;
  EXPECT_EQ(UnitSystemTable::TemperatureUnit(unknown), nullptr);
}

}  // namespace
}  // namespace Brenn
