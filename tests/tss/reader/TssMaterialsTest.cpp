/*
 * Parses material and optical records from data files, streams and lists of lines, then compares
 * the resulting properties, tables, ids and log text with exact expectations. Tests of single
 * lines go through a helper that parses them into a fresh material and checks the returned code; a
 * second helper compares a property's flag, number and unit together. Lines take effect in the
 * order given, which matters for units and above all for tables, since a slot finds only
 * definitions read before it. A log capture has to exist before the parsing whose messages it
 * checks.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "TssCapture.h"
#include "foundation/expr/ExprEvaluator.h"
#include "tss/reader/TssMaterials.h"
#include "tss/reader/TssModel.h"

namespace {

using Brenn::PropertyValue;
using Brenn::tssMaterial;
using Brenn::tssModel;
using Brenn::ValueTable;
using Strings = std::vector<std::string>;

const std::string kData = std::string(BRENN_TEST_DATA) + "/tss/";

// Returns the material even when Parse gives another code than expected, because EXPECT_EQ records
// the failure and goes on. Pass 1 as the expected code for lines that must be refused, such as a
// table slot with unequal columns.
tssMaterial Material(const Strings& lines, int expected = 0) {
  tssMaterial m(2, "m");
  EXPECT_EQ(m.Parse(lines), expected);
  return m;
}

// The number is compared even when the property is not set: an unread value must leave 0, so a 12
// taken from "12 kg" would show here although the flag is false.
void ExpectValue(const PropertyValue& p, bool set, double value, const std::string& unit) {
  EXPECT_EQ(p.set, set);
  EXPECT_DOUBLE_EQ(p.value, value);
  EXPECT_EQ(p.unitText, unit);
}

TEST(TssMaterialFileTest, ReadsRecordsAfterTheDefaultMaterial) {
  tssModel model;
  ASSERT_EQ(model.ReadMaterialFile((kData + "materials.mat").c_str()), 0);
  const std::vector<tssMaterial>& materials = model.Materials();
  // An ASSERT, because the indexing below would run past the end of a shorter list.
  ASSERT_EQ(materials.size(), 3u);

  // The default material takes index 0 and id 1, so the first record of the file gets id 2.
  const tssMaterial& def = materials[0];
  EXPECT_EQ(def.GetId(), 1);
  EXPECT_EQ(def.GetName(), "jex_default_mat");
  EXPECT_EQ(def.Data().color, "white");
  ExpectValue(def.Data().density, true, 1.0, "kg/m^3");
  ExpectValue(def.Data().specHeat, true, 1.0, "kJ/(kg-C)");
  ExpectValue(def.Data().thetaCond, true, 1.0, "kW-m/(m^2-C)");

  const tssMaterial& al = materials[1];
  EXPECT_EQ(al.GetId(), 2);
  EXPECT_EQ(al.GetName(), "Al");
  EXPECT_EQ(al.Data().conductivityKind, Brenn::kConductivityDirectional);
  ExpectValue(al.Data().density, true, 2700, "kg/m^3");
  ExpectValue(al.Data().betaCond, true, 0.2, "kw-m/(m^2-c)");
  // A unit text is kept without a number: the property stays unset at 0 but still carries its
  // unit, in lower case like the other unit texts read from lines.
  ExpectValue(al.Data().gammaCond, false, 0.0, "kw-m/(m^2-c)");
  ExpectValue(al.Data().thetaCond, false, 0.0, "kw-m/(m^2-c)");

  const tssMaterial& steel = materials[2];
  EXPECT_EQ(steel.GetId(), 3);
  EXPECT_EQ(steel.GetName(), "steel");
  ExpectValue(steel.Data().density, true, 490, "lbm/ft^3");
  ExpectValue(steel.Data().specHeat, true, 0.11, "btu/(lbm-f)");
  EXPECT_EQ(steel.Data().conductivityKind, Brenn::kConductivityUniform);
}

// A file that cannot be opened gives 1 and one log line. The material list still holds the default
// material afterwards, while the optical list, which has no default, stays empty.
TEST(TssMaterialFileTest, UnreadableFilesAreLogged) {
  LogCapture log;
  tssModel model;
  const std::string path = kData + "missing.mat";
  EXPECT_EQ(model.ReadMaterialFile(path.c_str()), 1);
  EXPECT_EQ(model.ReadOpticalFile(path.c_str()), 1);
  ASSERT_EQ(model.Materials().size(), 1u);
  EXPECT_EQ(model.Materials()[0].GetName(), "jex_default_mat");
  EXPECT_TRUE(model.Opticals().empty());
  EXPECT_EQ(log.Text(), "Error opening material file " + path +
                            ": No such file or directory\nError opening optical file " + path +
                            ": No such file or directory\n");
}

TEST(TssMaterialFileTest, HeaderOnlyLastRecordAndDiscardedIds) {
  ReaderLog out;
  tssModel model;
  std::istringstream in(
      "stray line before any header\n"
      "material bad\nbeta_ptime = t1 c w 5\n"
      "material good\ndensity = 3\n"
      "MATERIAL empty\n");
  // Reading from a stream adds no default material, unlike reading a file by name, so "good" lands
  // at index 0 with id 1. The last record consists of its header alone and is kept all the same,
  // with nothing set.
  model.ReadMaterials(in);
  ASSERT_EQ(model.Materials().size(), 2u);
  EXPECT_EQ(model.Materials()[0].GetName(), "good");
  EXPECT_EQ(model.Materials()[0].GetId(), 1);  // the discarded record used no id
  EXPECT_EQ(model.Materials()[1].GetId(), 2);
  EXPECT_FALSE(model.Materials()[1].Data().density.set);
  EXPECT_EQ(out.Text(), "Error : size mismatch for table t1. Nx (0) != Ny (1).\n");
}

TEST(TssMaterialTest, ScalarValuesAndUnitTexts) {
  // The evaluator is one instance for the whole process, so variables left by an earlier test are
  // cleared before values are evaluated.
  Brenn::ExprEvaluator::Instance().ClearVariables();
  struct Case {
    const char* line;
    bool set;
    double value;
    const char* unit;
  };
  const Case cases[] = {
      {"density = 2.7e3", true, 2700, ""},
      // A value is read by the rules of every TSS value: an expression
      // evaluates; text after the number, or no number, is named and not read.
      {"density = 2*1350", true, 2700, ""},
      {"density = 12 kg", false, 0, ""},
      {"density =", false, 0, ""},
      {"density", false, 0, ""},
      {"UNITS_DENSITY = LBM/FT^3", false, 0, "lbm/ft^3"},
      {"units_density = 5", false, 0, "5"},
      {"units = density, \"g/cm^3\"", false, 0, "g/cm^3"},
  };
  // Each line gets a material of its own, so no value or unit carries over from one case to the
  // next.
  for (const Case& c : cases) {
    const tssMaterial m = Material({c.line});
    ExpectValue(m.Data().density, c.set, c.value, c.unit);
  }
  // Quotes around a number do not stop it from being read: "7" gives 7, and 2*0.5 gives 1. The
  // unit j/(g-k) is replaced by kj/(kg-c) from the line after it.
  const tssMaterial m = Material({"beta_cond = 2*0.5", "units_spec_heat = j/(g-k)",
                                  "units = spec-heat, kj/(kg-c)", "spec_heat = \"7\""});
  ExpectValue(m.Data().betaCond, true, 1.0, "");
  EXPECT_EQ(m.Data().betaCond.name, "beta_cond");
  // The writers' own spelling names the unit of spec_heat too: the later line wins.
  ExpectValue(m.Data().specHeat, true, 7, "kj/(kg-c)");
  // The unit may come before its value; reading 0.9 later leaves the unit text in place.
  ExpectValue(Material({"units = spec-heat, \"kj/(kg-c)\"", "spec_heat = 0.9"}).Data().specHeat,
              true, 0.9, "kj/(kg-c)");
  ExpectValue(Material({"UNITS = SPEC-HEAT, BTU/(LBM-F)"}).Data().specHeat, false, 0,
              "btu/(lbm-f)");
}

TEST(TssMaterialTest, WordValues) {
  // The word is stored as a code, 1 for directional and 0 for uniform.
  EXPECT_EQ(Material({"variable_conductivity = directional"}).Data().conductivityKind, 1);
  // Quoted, as every value of the file is written, it is the same value.
  EXPECT_EQ(Material({"variable_conductivity = \"directional\""}).Data().conductivityKind, 1);
  EXPECT_EQ(Material({"variable_conductivity = \"uniform\""}).Data().conductivityKind, 0);
  // A colour is lower-cased but keeps its quotes, unlike the unit text in the next check, which
  // loses them.
  EXPECT_EQ(Material({"color = \"Red\""}).Data().color, "\"red\"");
  EXPECT_EQ(Material({"units = cond, \"W/(m-K)\""}).Data().gammaCond.unitText, "w/(m-k)");
}

TEST(TssMaterialTest, TablesBindToEarlierDefinitions) {
  ReaderLog out;
  // The numbers after the three words alternate between the columns, and the continuation line
  // goes on with them: 100 and 200 go to the first column, 1.0 and 2.0 to the second. The slot
  // then takes the whole table by its name.
  const tssMaterial bound =
      Material({"table_ctemp = t1 c w 100 1.0", "200, 2.0", "beta_ctemp = t1"});
  const ValueTable& t = bound.Data().betaCtemp;
  EXPECT_EQ(t.name, "t1");
  EXPECT_EQ(t.kind, "ctemp");
  EXPECT_EQ(t.secondText, "c");
  EXPECT_EQ(t.thirdText, "w");
  EXPECT_EQ(t.firstColumn, (std::vector<double>{100, 200}));
  EXPECT_EQ(t.secondColumn, (std::vector<double>{1.0, 2.0}));

  // The table is looked up when the slot's line is read, so a definition that follows comes too
  // late. The slot stays valid but empty, and nothing is logged.
  const tssMaterial reversed = Material({"beta_ctemp = t1", "table_ctemp = t1 c w 100 1.0"});
  EXPECT_TRUE(reversed.Data().betaCtemp.valid);
  EXPECT_TRUE(reversed.Data().betaCtemp.firstColumn.empty());

  // An unknown table name is no error either: the slot keeps the name and has no numbers.
  const tssMaterial missing = Material({"beta_ptime = t9"});
  EXPECT_EQ(missing.Data().betaPtime.name, "t9");
  EXPECT_TRUE(missing.Data().betaPtime.firstColumn.empty());

  // Only table_ lines take continuation lines; others leave them, named.
  const tssMaterial spec = Material({"spec_heat_table = s c w 1 2", "3, 4", "beta_ctemp = b"});
  EXPECT_EQ(spec.Data().specHeatTable.kind, "spec_heat");
  EXPECT_EQ(spec.Data().specHeatTable.firstColumn, std::vector<double>{1});
  // The two keyword lines leave two definitions; the unread "3, 4" adds none.
  EXPECT_EQ(spec.Data().definitions.size(), 2u);

  // A slot that gives two or more numbers is not bound at all.
  const tssMaterial own = Material({"table_ptime = t2 a b 1 2", "theta_ptime = t2 a b 7 8 9"});
  EXPECT_EQ(own.Data().thetaPtime.firstColumn, (std::vector<double>{7, 9}));
  EXPECT_EQ(own.Data().definitions[0].kind, "ptime");
  const std::string unread = "Error: \"3, 4\" matches no keyword and is not read\n";
  EXPECT_EQ(out.Text(), unread);

  // The slot's own counts are reported, second column first.
  Material({"table_ptime = t1 c w 1 2", "beta_ptime = t1 c w 5"}, 1);
  EXPECT_EQ(out.Text(), unread + "Error : size mismatch for table t1. Nx (0) != Ny (1).\n");
}

TEST(TssOpticalFileTest, ReadsScalarsAndKeepsLongerKeywordsApart) {
  ReaderLog out;
  tssModel model;
  ASSERT_EQ(model.ReadOpticalFile((kData + "optics.opt").c_str()), 0);
  const std::vector<Brenn::tssOptical>& opticals = model.Opticals();
  ASSERT_EQ(opticals.size(), 2u);
  const Brenn::tssOpticalData& white = opticals[0].Data();
  // Opticals have no default entry, so ids start at 1 with the first record of the file.
  EXPECT_EQ(opticals[0].GetId(), 1);
  EXPECT_EQ(opticals[0].GetName(), "white");
  ExpectValue(white.irEps, true, 0.8, "");
  ExpectValue(white.solEps, true, 0.3, "");
  // Setting the two emissivities must not touch the other properties.
  for (const PropertyValue* p :
       {&white.irTrans, &white.irSpec, &white.irTspec, &white.irRefract, &white.solTrans,
        &white.solSpec, &white.solTspec, &white.solRefract})
    EXPECT_FALSE(p->set);

  const Brenn::tssOpticalData& black = opticals[1].Data();
  EXPECT_EQ(opticals[1].GetId(), 2);
  ExpectValue(black.irEps, true, 0.9, "");
  // An explicit zero counts as set, which tells it apart from a property the file never gives.
  ExpectValue(black.irTrans, true, 0.0, "");
  EXPECT_EQ(black.virEps.name, "t1");
  EXPECT_EQ(black.virEps.firstColumn, std::vector<double>{1});
  EXPECT_EQ(black.virEps.secondColumn, std::vector<double>{2});
  EXPECT_EQ(out.Text(), "");
}

}  // namespace
