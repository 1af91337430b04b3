// Material datasets and their tables.
#include <gtest/gtest.h>

#include "UnvTestSupport.h"

using namespace Brenn;
using UnvTest::Dataset;
using UnvTest::ReadText;

namespace {

// The dimension-and-unit line of a property block: the unit name from column 40.
std::string UnitLine(const std::string& unit) { return std::string(40, ' ') + unit; }

// A property block of a 1714 material: name, skipped line, no extra lines, skipped
// line, unit line, kind and the kind's lines, the closing line.
std::vector<std::string> Property(const std::string& name, const std::string& unit,
                                  std::vector<std::string> kindLines) {
  // The "0" is the number of extra lines, so the second "x" is the skipped line after them and not
  // one of them.
  std::vector<std::string> lines = {name, "x", "0", "x", UnitLine(unit)};
  lines.insert(lines.end(), kindLines.begin(), kindLines.end());
  // The dashes matter to blocks that are not read to their end, such as an unknown property,
  // because they show where the next block starts.
  lines.push_back("--------------------");
  return lines;
}

// A whole 1714 dataset of one material with the property blocks given.
std::string Material1714(int id, const std::vector<std::vector<std::string>>& properties) {
  // The count after "G" is taken from the list itself, so a caller can pass any number of blocks
  // and the header still agrees with what follows "I".
  std::vector<std::string> lines = {"A", "MATERIAL",
                                    "C", std::to_string(id) + "           Steel  ",
                                    "1", "skipped",
                                    "0", "0",
                                    "1", "s",
                                    "s", "0",
                                    "1",  // E1-E5
                                    "1", "s",
                                    "s", "1",
                                    "s", "s",
                                    "s", "s",
                                    "s",  // F: y = 1
                                    "G", std::to_string(properties.size()),
                                    "I"};
  for (const auto& p : properties) lines.insert(lines.end(), p.begin(), p.end());
  lines.insert(lines.end(), {"a: b", "c: d", "no colon", "1", "2", "s", "s", "M"});
  // Each call returns a complete dataset with its own delimiters, which lets a test join several
  // of them into one input text.
  std::string text = "    -1\n1714\n";
  for (const auto& l : lines) text += l + "\n";
  return text + "    -1\n";
}

// Finds a material with a probe that carries just the id, since the name and the other fields play
// no part in the match. The id must be present in the model, because the result of find is
// dereferenced at once. The reference stays valid as long as the model keeps the material.
const FemMaterial& MaterialOf(const UnvModel& model, int id) {
  return *model.materials.find(FemMaterial(id, 0, "", {}, {}, {}));
}

}  // namespace

// Each row gives one constant and the value expected after conversion. 0.0078 per cubic centimetre
// times 1e6 gives 7800, and 20 degrees plus 273.15 gives 293.15. "7.8D+03" checks the Fortran
// exponent letter, "CELCIUS \t" checks that the unit matches in this spelling and with trailing
// blanks, and an unknown unit leaves the 20 as it is.
TEST(MaterialReadersTest, ConstantsAreConvertedByTheirUnitName) {
  struct Case {
    const char* property;
    const char* unit;
    const char* value;
    int slot;
    double expected;
  } cases[] = {
      {"MASS DENSITY", "KILOGRAM/METER^3", "7.8D+03", 0, 7800.0},
      {"MASS DENSITY", "KILOGRAM/CENTIMETER^3", "0.0078", 0, 7800.0},
      {"PHASE CHANGE TEMPERATURE", "CELCIUS \t", "20", 6, 293.15},
      {"PHASE CHANGE TEMPERATURE", "KELVIN", "20", 6, 20.0},
      {"PHASE CHANGE TEMPERATURE", "UNKNOWN UNIT", "20", 6, 20.0},
  };
  for (const Case& c : cases) {
    // Every row reuses material id 1, so each needs a fresh model to keep an earlier row's
    // material from being found.
    UnvModel model;
    ASSERT_EQ(
        ReadText(Material1714(1, {Property(c.property, c.unit, {"CONSTANT", c.value})}), model), 0)
        << c.unit;
    const FemMaterial& m = MaterialOf(model, 1);
    EXPECT_NEAR(m.GetValue(c.slot), c.expected, 1e-9) << c.unit;
    EXPECT_TRUE(m.IsDefined(c.slot));
    // The name stands on the id line between runs of blanks, "1           Steel  ", and must come
    // out without them.
    EXPECT_EQ(m.GetName(), "Steel");
  }
}

// Material 1 covers precedence. A null SOLAR ABSORPTIVITY leaves slot 16 to be filled from
// ABSORPTIVITY with 0.3, and the directional conductivity makes the type orthotropic even though a
// plain THERMAL CONDUCTIVITY follows it. The unknown property is shorter than a normal block, so
// it can be passed over only by looking for the dashes.
TEST(MaterialReadersTest, FallbacksAndTypeFromPropertyNames) {
  UnvModel model;
  const std::string text =
      Material1714(1, {Property("SOLAR ABSORPTIVITY", "UNITLESS", {"NULL_PROPERTY"}),
                       Property("ABSORPTIVITY", "UNITLESS", {"CONSTANT", "0.3"}),
                       Property("THERMAL CONDUCTIVITY X", "J/M/K/SEC", {"CONSTANT", "1"}),
                       Property("THERMAL CONDUCTIVITY", "J/M/K/SEC", {"CONSTANT", "2"}),
                       {"UNKNOWN PROPERTY", "a", "b", "--------------------"}}) +
      Material1714(2,
                   {Property("GAS CONSTANT", "J/KG/K", {"NULL_PROPERTY"}),
                    Property("VISCOSITY (DYNAMIC)", "KG/M/SEC", {"CONSTANT", "1e-5"}),
                    Property("MASS DENSITY", "KILOGRAM/METER^3",
                             {"2", "3", "s", "2", "s", "CONSTANT", "v", "v", "v", "v", "v", "v"})});
  ASSERT_EQ(ReadText(text, model), 0);
  const FemMaterial& solid = MaterialOf(model, 1);
  EXPECT_DOUBLE_EQ(solid.GetValue(16), 0.3);
  EXPECT_TRUE(solid.IsDefined(16));
  EXPECT_EQ(solid.GetType(), FemMaterial::kOrthotropic);
  // The null GAS CONSTANT does not turn the material into a gas; with the dynamic viscosity
  // present it ends up as a fluid.
  EXPECT_EQ(MaterialOf(model, 2).GetType(), FemMaterial::kFluid);
  EXPECT_FALSE(MaterialOf(model, 2).IsDefined(0));  // the counted form stores nothing
}

// One material holds five properties, of which just two produce tables: the temperature table and
// the time function. The other three are a table over an unrecognised variable, a table with two
// variables and a function that cannot be evaluated. None of them may stop the material from being
// read, and each must leave the reader at the start of the next block.
TEST(MaterialReadersTest, TablesAndFunctions) {
  UnvModel model;
  const std::string text = Material1714(
      1, {Property("SPECIFIC HEAT", "J/KG/K",
                   {"TABLE", "1", "TEMPERATURE   ", "s", "4", "1 2 3", "4", "s", "10 20 30", "40"}),
          Property("EMISSIVITY", "UNITLESS",
                   {"TABLE", "1", "PRESSURE", "s", "4", "skip", "skip", "skip", "skip", "skip"}),
          Property("THERMAL CONDUCTIVITY", "J/M/K/SEC",
                   {"FUNCTION", "1", "TIME and more", "range                100.0D+00 300.0", "s",
                    "s", "2*v1"}),
          Property("MASS DENSITY", "KILOGRAM/METER^3", {"TABLE", "2", "a", "b"}),
          Property("LATENT HEAT PER UNIT MASS", "J/KG",
                   {"FUNCTION", "1", "TIME", "range                0 1", "s", "s", "1/0", "x"})});
  UnvTest::LogCapture log;
  ASSERT_EQ(ReadText(text, model), 0);
  ASSERT_EQ(model.tables.size(), 2u);
  const FemMaterial& m = MaterialOf(model, 1);
  ASSERT_TRUE(m.IsTable(1));
  // The dataset gives its tables no number, so the test follows the id that the reader stored in
  // the material's slot.
  const FemTable& table = *model.tables.find(FemTable(m.GetTableId(1), "", 0, 0, 0, 0));
  EXPECT_EQ(table.GetVariableKind(), FemTable::kTemperature);
  // The count 4 covers values and not lines. The x values wrap as "1 2 3" and "4", then the y
  // values as "10 20 30" and "40", so the last point is (4, 40).
  ASSERT_EQ(table.PointCount(), 4u);
  EXPECT_EQ(table.GetPoints()[3].x, 4.0);
  EXPECT_EQ(table.GetPoints()[3].y, 40.0);
  EXPECT_FALSE(m.IsTable(13));  // unrecognised variable: no table, value 1.0
  EXPECT_EQ(m.GetValue(13), 1.0);

  const FemTable& function = *model.tables.find(FemTable(m.GetTableId(2), "", 0, 0, 0, 0));
  EXPECT_EQ(function.GetVariableKind(), FemTable::kTime);
  const auto points = function.GetPoints();
  // A function is stored as 20 evenly spaced samples with both ends included, which makes 19
  // steps. For the range 100 to 300 the step is 200/19, and with "2*v1" the last sample is x =
  // 300, y = 600. The variable is recognised although more text follows TIME on its line.
  ASSERT_EQ(points.size(), 20u);
  EXPECT_DOUBLE_EQ(points[1].x, 100.0 + 200.0 / 19);
  EXPECT_DOUBLE_EQ(points[1].y, 2 * (100.0 + 200.0 / 19));
  EXPECT_DOUBLE_EQ(points[19].y, 600.0);

  EXPECT_FALSE(m.IsTable(0));  // two-variable table
  // The expression "1/0" yields no table, yet the slot still counts as defined, so IsDefined alone
  // does not tell that a curve was read.
  EXPECT_TRUE(m.IsDefined(7));
  EXPECT_FALSE(m.IsTable(7));  // failed function
  const std::string text2 = log.Text();
  EXPECT_NE(text2.find("Error, material tables with 2 variables not supported yet"),
            std::string::npos);
  EXPECT_NE(text2.find("Warning: Material Steel has a function-defined LATENT HEAT PER UNIT MASS"),
            std::string::npos);
}

// Bad content in a material does not fail the whole read: ReadText still returns 0, while the log
// message and the leftOut flag report the loss. In the last entry the count promises two values
// but the line holds one.
TEST(MaterialReadersTest, MalformedMaterialsAreLeftOut) {
  const std::vector<std::string> bad = {
      // Not a material record and not closed after the three skipped lines.
      Dataset(1714, {"A", "NOT A MATERIAL", "1", "2", "3", "not the delimiter"}),
      // A counted form ending in neither CONSTANT nor NULL_PROPERTY.
      Material1714(1, {Property("MASS DENSITY", "x", {"1", "1", "s", "OTHER"})}),
      // A table whose value line is short.
      Material1714(1, {Property("MASS DENSITY", "x", {"TABLE", "1", "TIME", "s", "2", "1"})}),
  };
  // The log and the model are created anew for each text, so a message or flag from one entry
  // cannot satisfy the checks of the next.
  for (const std::string& text : bad) {
    UnvTest::LogCapture log;
    UnvModel model;
    EXPECT_EQ(ReadText(text, model), 0);
    EXPECT_NE(log.Text().find("dataset 1714: Error reading materials; "), std::string::npos)
        << log.Text();
    EXPECT_TRUE(model.leftOut);
    EXPECT_TRUE(model.materials.empty());
  }
  // This is the counterpart of the first bad entry: the record is again not a material, but the
  // delimiter comes right after the three skipped lines, so the read ends normally.
  UnvModel model;
  EXPECT_EQ(ReadText(Dataset(1714, {"A", "OTHER", "1", "2", "3"}), model), 0);
}

// Each material gives its numbers five to a line and then one table id per number, 0 meaning a
// plain value. The gas, kind 13, has 15 of each; kinds 11 and 15 have 35 of each. In the solid the
// fourth id is 1, which ties the property in slot 19 to table 1. A line starting with 0 stands
// where the next material would begin, and the table follows it.
TEST(MaterialReadersTest, SolverMaterialLayoutsAndTables) {
  UnvModel model;
  const std::string text =
      Dataset(10003, {"1 13",
                      "gas  ",
                      "1 2 3 4 5",
                      "6 7 0 0 0",
                      "0 0 0 0 0",
                      "0 0 0 0 0 0 0 0",
                      "0 0 0 0 0 0 0",
                      "2 11",
                      "solid",
                      "7800 500 0.8 0.1 0.2",
                      "0.5 40 0 0 0",
                      "0 0 0 0 0",
                      "0 0 0 0 0",
                      "0 0 0 0 0",
                      "0 0 0 0 0",
                      "0 0 0 0 0",
                      "0 0 0 1 0 0 0 0",
                      "0 0 0 0 0 0 0 0",
                      "0 0 0 0 0 0 0 0",
                      "0 0 0 0 0 0 0 0",
                      "0 0 0",
                      "0 1",
                      "15 20 0",
                      "2 0",
                      "0.5 100 0",
                      "0.6 200 0"}) +
      Dataset(10503,
              {"3 15", "again", "1 0 0 0 0", "0 0 0 0 0", "0 0 0 0 0", "0 0 0 0 0", "0 0 0 0 0",
               "0 0 0 0 0", "0 0 0 0 0", "1 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0",
               "0 0 0 0 0 0 0 0", "0 0 0", "0 1", "15 20 0", "1 0", "9 9 0"});
  ASSERT_EQ(ReadText(text, model), 0);
  EXPECT_TRUE(model.nativeDatasets);
  const FemMaterial& gas = MaterialOf(model, 1);
  EXPECT_EQ(gas.GetType(), FemMaterial::kGas);
  EXPECT_EQ(gas.GetName(), "gas");
  // Where a number goes depends on the material kind: the seventh one lands in slot 26 for the gas
  // but in slot 2 for the solid.
  EXPECT_EQ(gas.GetValue(26), 7.0);
  EXPECT_EQ(gas.GetValue(25), 4.0);
  const FemMaterial& solid = MaterialOf(model, 2);
  EXPECT_EQ(solid.GetType(), FemMaterial::kIsotropic);
  EXPECT_TRUE(solid.IsTable(19));
  EXPECT_EQ(solid.GetTableId(19), 1);
  EXPECT_EQ(solid.GetValue(2), 40.0);
  // Table ids are shared across datasets and the first table read keeps its id. Material 3
  // therefore refers to the table with two points, and the later row "9 9 0" is dropped.
  ASSERT_EQ(model.tables.size(), 1u);  // the second dataset's table 1 is a duplicate
  const FemTable& table = *model.tables.begin();
  EXPECT_EQ(table.GetValueQuantity(), 15);
  ASSERT_EQ(table.PointCount(), 2u);
  // The rows give the value before the variable: "0.5 100 0" becomes x = 100, y = 0.5.
  EXPECT_EQ(table.GetPoints()[0].x, 100.0);
  EXPECT_EQ(table.GetPoints()[0].y, 0.5);
  EXPECT_EQ(MaterialOf(model, 3).GetTableId(0), 1);
  EXPECT_EQ(MaterialOf(model, 3).GetType(), FemMaterial::kIsotropic);
}

// The kind, 16, comes on the line before the name, but the message quotes the name, so the kind
// may be rejected only after the name line has been read. The two messages are joined without a
// separator, and the expected text relies on that.
TEST(MaterialReadersTest, UnknownSolverMaterialTypeNamesTheMaterial) {
  UnvTest::LogCapture log;
  UnvModel model;
  EXPECT_EQ(ReadText(Dataset(10003, {"1 16", "odd  "}), model), 0);
  EXPECT_NE(log.Text().find("dataset 10003: Material odd : Unknown material typeError reading "
                            "materials; "),
            std::string::npos)
      << log.Text();
  EXPECT_TRUE(model.materials.empty());
}
