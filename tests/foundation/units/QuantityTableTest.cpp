/*
 * Pins what the quantity table holds and the three ways into it: by id, by exact name and by
 * dimensions. The id tests fix which ids have a row and what an id without one returns. The search
 * tests fix that the lowest matching id wins and that a failed search gives 0, which is also the
 * id of the real Unitless row, so the result alone does not tell a miss from a hit on row 0. The
 * last test joins the paths by feeding each row's own content back into both searches.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "foundation/units/QuantityTable.h"

namespace Brenn {
namespace {

// The order here differs from QuantityDimensions, which starts with time. All parameters are int,
// so swapped arguments still compile.
QuantityExponents Exponents(int length, int mass, int temperature, int absolute, int time,
                            int angle, int charge) {
  return {length, mass, temperature, absolute, time, angle, charge};
}

TEST(QuantityTable, HoldsIds0To44And46To89) {
  int present = 0;
  for (int id = -3; id <= 100; ++id) {
    // Presence is read from GetName because Get also returns a row for an id that has none. A row
    // with an empty name still counts as present, since its name is "" and not "Unknown".
    const bool inTable = QuantityTable::GetName(id) != "Unknown";
    const bool expected = (id >= 0 && id <= 44) || (id >= 46 && id <= 89);
    EXPECT_EQ(inTable, expected) << "id " << id;
    if (inTable) {
      EXPECT_EQ(QuantityTable::Get(id).id, id);
      ++present;
    }
  }
  // Ids 0 to 44 give 45 rows and ids 46 to 89 give 44, together 89.
  EXPECT_EQ(present, 89);
}

TEST(QuantityTable, MissingIdsGiveTheDefaultRow) {
  // 45 is the gap inside the range, -1 and 90 lie just outside it, and the two limits catch index
  // arithmetic that would overflow.
  for (int id : {45, -1, 90, INT_MIN, INT_MAX}) {
    const PhysicalQuantity& row = QuantityTable::Get(id);
    EXPECT_EQ(row.id, 0) << "id " << id;
    EXPECT_EQ(row.name, "") << "id " << id;
    EXPECT_EQ(row.exponents, QuantityExponents()) << "id " << id;
    EXPECT_EQ(QuantityTable::GetName(id), "Unknown") << "id " << id;
  }
  // Id 0 is a real row, not the default one.
  EXPECT_EQ(QuantityTable::Get(0).name, "Unitless");
  EXPECT_EQ(QuantityTable::GetName(0), "Unitless");
  // Both rows carry id 0, so only their addresses tell them apart.
  EXPECT_NE(&QuantityTable::Get(0), &QuantityTable::Get(45));
}

TEST(QuantityTable, RowsKeepTheirNamesAndExponents) {
  struct Case {
    int id;
    const char* name;
    QuantityExponents exponents;
  };
  // Rows 2 and 33 have exponents but an empty name. Rows 3 and 41 differ in exponents only by the
  // absolute flag, which separates a temperature level from a difference.
  const Case cases[] = {
      {2, "", Exponents(2, 1, -1, 0, -2, 0, 0)},
      {3, "Temperature", Exponents(0, 0, 1, 1, 0, 0, 0)},
      {33, "", Exponents(0, 1, -4, 0, -3, 0, 0)},
      {41, "Temperature_Difference", Exponents(0, 0, 1, 0, 0, 0, 0)},
      {43, "Voltage", Exponents(2, 1, 0, 0, -2, 0, -1)},
      {46, "Length", Exponents(1, 0, 0, 0, 0, 0, 0)},
      {52, "Thermal_Resistance", Exponents(-2, -1, 1, 0, 3, 0, 0)},
      {57, "Angular_Acceleration", Exponents(0, 0, 0, 0, -2, 1, 0)},
      {67, "Moment_of_Inertia_(Area)", Exponents(4, 0, 0, 0, 0, 0, 0)},
      {72, "Electrical_Resistivity", Exponents(3, 1, 0, 0, -1, 0, -2)},
      {73, "Electrical_Conductance", Exponents(-2, -1, 0, 0, 1, 0, 2)},
      {82, "Tsai-Wu_Coefficient", Exponents(-2, -2, 0, 0, 4, 0, 0)},
      {88, "Reaction Force", Exponents(1, 1, 0, 0, -2, 0, 0)},
      {89, "Excitation Force", Exponents(1, 1, 0, 0, -2, 0, 0)},
  };
  for (const Case& c : cases) {
    const PhysicalQuantity& row = QuantityTable::Get(c.id);
    EXPECT_EQ(row.name, c.name) << "id " << c.id;
    EXPECT_EQ(QuantityTable::GetName(c.id), c.name) << "id " << c.id;
    EXPECT_EQ(row.exponents, c.exponents) << "id " << c.id;
  }
}

TEST(QuantityTable, FindByNameIsExactAndTakesTheLowestId) {
  // The length 10 covers the 8 letters, the NUL and the x. Without it the string would end at the
  // NUL and equal "Pressure", which is found at 8.
  const std::string withNul("Pressure\0x", 10);
  // "Length" is the name of rows 30 and 46, and 30 wins. The empty name finds row 2, the first row
  // without a name. "Unknown" is only GetName's fallback text, so searching for it misses.
  const struct {
    std::string name;
    int id;
  } cases[] = {
      {"Pressure", 8},
      {"pressure", 0},
      {"", 2},
      {"Time", 5},
      {"Length", 30},
      {"Temperature", 3},
      {"Unitless", 0},
      {"Pressure ", 0},
      {" Pressure", 0},
      {withNul, 0},
      {"Unknown", 0},
      {"Voltage_per_Temperature", 63},
      {"Reaction Force", 88},
      {std::string(100000, 'P'), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QuantityTable::FindByName(c.name), c.id) << "name \"" << c.name.substr(0, 30) << "\"";
  }
}

TEST(QuantityTable, FindByDimensionsTakesTheLowestId) {
  // Fields in the host's order: time, length, mass, temperature, absolute, angle, charge.
  const struct {
    QuantityDimensions dimensions;
    int id;
  } cases[] = {
      {{0, 0, 0, 0, 0, 0, 0}, 0},    // dimensionless
      {{0, 0, 0, 1, 1, 0, 0}, 3},    // temperature level
      {{0, 0, 0, 1, 0, 0, 0}, 41},   // temperature difference
      {{-2, -1, 1, 0, 0, 0, 0}, 8},  // pressure and stress
      {{-2, 2, 1, 0, 0, 0, 0}, 11},  // energy
      {{-3, 2, 1, 0, 0, 0, 0}, 4},   // power
      {{0, 1, 0, 0, 0, 0, 0}, 30},   // length
      {{1, 0, 0, 0, 0, 0, 0}, 5},    // time
      {{-2, 1, 1, 0, 0, 0, 0}, 65},  // force
      {{-1, 0, 0, 0, 0, 0, 1}, 70},  // current
      {{-1, 0, 0, 0, 0, 1, 0}, 59},  // angular velocity
      {{0, 5, 0, 0, 0, 0, 0}, 0},    // no such quantity
      {{0, 0, 0, 0, 1, 0, 0}, 0},    // absolute flag without a temperature
      {{INT_MIN, INT_MAX, 0, 0, 0, 0, 0}, 0},
  };
  for (const auto& c : cases) {
    // The message leaves out angle and charge, so cases that differ only there print alike.
    const QuantityDimensions& d = c.dimensions;
    EXPECT_EQ(QuantityTable::FindByDimensions(d), c.id)
        << "time " << d.time << " length " << d.length << " mass " << d.mass << " temperature "
        << d.temperature << " absolute " << d.absolute;
  }
}

// Every row is found again by its name and by its exponents, at its own id or at a
// lower one with the same content.
TEST(QuantityTable, EveryRowIsFoundByItsContent) {
  for (int id = 0; id <= 89; ++id) {
    const PhysicalQuantity& row = QuantityTable::Get(id);
    // The row is compared by address because its id, 0, would also match the real row 0.
    if (&row == &QuantityTable::Get(45)) continue;
    const QuantityExponents& e = row.exponents;
    const int byDimensions = QuantityTable::FindByDimensions(
        {e.time, e.length, e.mass, e.temperature, e.absolute, e.angle, e.charge});
    // Equality would be too strict: row 89 has the same exponents as force and is found at 65.
    EXPECT_LE(byDimensions, id);
    // A miss returns 0 and would pass the bound above, so the content has to be compared as well.
    EXPECT_EQ(QuantityTable::Get(byDimensions).exponents, e) << "id " << id;
    const int byName = QuantityTable::FindByName(row.name);
    EXPECT_LE(byName, id);
    EXPECT_EQ(QuantityTable::GetName(byName), row.name) << "id " << id;
  }
}

}  // namespace
}  // namespace Brenn
