// The rules every radiation reader keeps, as one table of cells: each rule
// (every number form, a number that overflows or has a second decimal point
// among them; a keyword, a record, a variable and a unit given twice; table
// rows out of order, repeated or indented with tabs; a value cut by an error;
// a default taken) against each file kind of the format. This is the TSS
// column: its geometry, material and optical files, read through vornhost in
// a millimetre and an inch host. A cell names the line its rule names and
// what the model holds (or lacks) by the rule; a cell the format cannot spell
// says why. The cells of one file kind stand in one file, one record each, so
// that a host's run imports them all.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/driver/RadiationImportFixture.h"
#include "tests/host/driver/RadiationState.h"
#include "tests/host/driver/SavedStateText.h"
#include "tests/host/driver/VornhostRunner.h"

namespace {

using vornhost_test::HostLength;
using vornhost_test::Number;
using vornhost_test::Outcome;
using vornhost_test::State;

enum class FileKind { kGeometry, kMaterial, kOptical };

const char* KindName(FileKind kind) {
  switch (kind) {
    case FileKind::kGeometry:
      return "geometry";
    case FileKind::kMaterial:
      return "material";
    default:
      return "optical";
  }
}

// What a cell's model check is given: the state read back and its text.
struct Imported {
  State state;
  std::string text;
  bool inches = false;
};

struct Cell {
  const char* rule;
  FileKind kind;
  // Geometry lines before the first record (*define/global), and the record
  // added to the file of the kind; no record: the format cannot spell the
  // rule in that file, and message says why.
  std::string preamble;
  std::string record;
  // The line the message names: of the preamble when preamble is given, else
  // of the record (1 its header).
  std::size_t at = 0;
  std::string message;
  std::function<void(const Imported&)> model;
};

// A rectangle of the geometry file with the value lines given (its param
// line first), meshed, placed and given what the format asks, so that its
// cell's rule alone speaks of it.
std::string Rectangle(const std::string& name, const std::string& lines,
                      const std::string& param = "param=\"0\", \"0\", \"1\", \"0\", \"0.5\"\n",
                      bool counts = true) {
  return "rectangle " + name + "\n" + param + lines + (counts ? "nbeta=1\nngamma=1\n" : "") +
         "material=\"alu\"\noptics=\"paint\"\nactive= BOTH\n";
}

std::string Material(const std::string& name, const std::string& lines) {
  return "material " + name + "\n   units = density, \"kg/m^3\"\n   units = spec-heat, "
         "\"j/(kg-c)\"\n   units = cond, \"w-m/(m^2-c)\"\n" + lines;
}

// The three values a material gives besides the one of its cell.
constexpr const char* kSpecHeat = "   spec_heat = \"900\"\n";
constexpr const char* kCond = "   beta_cond = \"167.5\"\n";
constexpr const char* kDensity = "   density = \"2700\"\n";

std::string Optical(const std::string& name, const std::string& irEps) {
  return "property " + name + "\n" + irEps +
         "   ir_trans = \"0\"\n   ir_spec = \"0\"\n   sol_eps = \"0.3\"\n   sol_trans = "
         "\"0\"\n   sol_spec = \"0\"\n";
}

void Absent(const Imported& in, const char* name) {
  EXPECT_EQ(0u, in.state.primitives.count(name)) << name << " was imported";
}

// A value the file gives in a form the reader does not take is not held,
// in part or at all.
void NotHeld(const Imported& in, const char* object, const char* property) {
  const std::string tag = vornhost_test::PropertyTag(in.text, object, property);
  EXPECT_NE("1", vornhost_test::Attribute(tag, "specified")) << object << ": " << tag;
}

// The temperatures of the table a material's property refers to.
std::vector<double> TableTemperatures(const Imported& in, const char* material,
                                      const char* property) {
  const std::string tag = vornhost_test::PropertyTag(in.text, material, property);
  const vornhost_test::FieldTable table =
      vornhost_test::FieldTableOf(in.text, vornhost_test::Attribute(tag, "table"));
  std::vector<double> temperatures;
  for (const std::vector<double>& row : table.rows) temperatures.push_back(row.at(0));
  return temperatures;
}

std::vector<Cell> Cells() {
  const auto absent = [](const char* name) {
    return [name](const Imported& in) { Absent(in, name); };
  };
  const auto notHeld = [](const char* object, const char* property) {
    return [object, property](const Imported& in) { NotHeld(in, object, property); };
  };
  const std::string cannot;
  using K = FileKind;
  return {
      // A number with a second decimal point.
      {"second decimal point", K::kGeometry, "",
       Rectangle("g_point", "thickness=\"0.002\"\n", "param=\"0\", \"0\", \"1.0.5\", \"0\", \"0.5\"\n"),
       2, "Error: Syntax error (a number with a second decimal point) in the value \"1.0.5\" at \".5\"",
       absent("g_point")},
      {"second decimal point", K::kMaterial, "",
       Material("m_point", std::string("   density = \"2700.0.5\"\n") + kSpecHeat + kCond), 5,
       "Error: Syntax error (a number with a second decimal point) in the value \"2700.0.5\"",
       notHeld("m_point", "MassDensity")},
      {"second decimal point", K::kOptical, "", Optical("o_point", "   ir_eps = \"0.8.5\"\n"), 2,
       "Error: Syntax error (a number with a second decimal point) in the value \"0.8.5\"",
       notHeld("o_point", "Infrared Emissivity")},
      {"second decimal point in a variable", K::kGeometry,
       "*define/global pw = 0.5.5\n", Rectangle("g_pointvar", "thickness=\"0.002\"\ntx = \"pw\"\n"),
       1, "Error: Syntax error (a number with a second decimal point) in \"pw=0.5.5\"",
       absent("g_pointvar")},
      {"second decimal point in a variable", K::kMaterial, "", "", 0,
       "a material file defines no variables", nullptr},
      {"second decimal point in a variable", K::kOptical, "", "", 0,
       "an optical file defines no variables", nullptr},
      // A number beyond the range of a double, in every position.
      {"overflow: a translation", K::kGeometry, "",
       Rectangle("g_over", "thickness=\"0.002\"\ntx = \"1e400\"\n"), 4,
       "Error: Value out of range (it is not a finite number) in the value \"1e400\"",
       absent("g_over")},
      {"overflow: a rotation", K::kGeometry, "",
       Rectangle("g_turn", "thickness=\"0.002\"\nrot1 = z, \"1e400\"\n"), 4,
       "Error: Value out of range (it is not a finite number) in the value \"1e400\"",
       absent("g_turn")},
      {"overflow: an assembly's translation", K::kGeometry, "",
       "assembly a_over\ntx = \"1e400\"\n" + Rectangle("g_held", "thickness=\"0.002\"\n") + "end\n",
       2, "Error: Value out of range (it is not a finite number) in the value \"1e400\"",
       absent("g_held")},
      {"overflow: a placement's sum", K::kGeometry, "",
       "assembly a_sum\ntx = \"1e308\"\n" +
           Rectangle("g_sum", "thickness=\"0.002\"\ntx = \"1e308\"\n") + "end\n",
       3, "Error: Primitive g_sum is placed beyond the range of numbers", absent("g_sum")},
      {"overflow: a variable", K::kGeometry, "*define/global huge = 1e308*10\n",
       Rectangle("g_huge", "thickness=\"0.002\"\ntz = \"huge\"\n"), 1,
       "Error: Value out of range (variable \"huge\" is not a finite number)", absent("g_huge")},
      {"overflow", K::kMaterial, "",
       Material("m_over", std::string("   density = \"1e400\"\n") + kSpecHeat + kCond), 5,
       "Error: Value out of range (it is not a finite number) in the value \"1e400\"",
       notHeld("m_over", "MassDensity")},
      {"overflow", K::kOptical, "", Optical("o_over", "   ir_eps = \"1e400\"\n"), 2,
       "Error: Value out of range (it is not a finite number) in the value \"1e400\"",
       notHeld("o_over", "Infrared Emissivity")},
      // A decimal comma cuts a value: what is left of it is not taken.
      {"decimal comma", K::kGeometry, "", Rectangle("g_comma", "thickness=\"0,002\"\n"), 3,
       "(a comma parts values: the decimal point is a full stop)", absent("g_comma")},
      {"decimal comma", K::kMaterial, "",
       Material("m_comma", std::string("   density = \"2700,5\"\n") + kSpecHeat + kCond), 5,
       "gives 2 values where its keyword takes 1", notHeld("m_comma", "MassDensity")},
      {"decimal comma", K::kOptical, "", Optical("o_comma", "   ir_eps = \"0,85\"\n"), 2,
       "(a comma parts values: the decimal point is a full stop)",
       notHeld("o_comma", "Infrared Emissivity")},
      // A value an error cuts short (a Fortran exponent) is not taken in part;
  // values are read lower-cased.
      {"value cut by an error", K::kGeometry, "", Rectangle("g_cut", "thickness=\"2D-3\"\n"), 3,
       "Error: Syntax error in the value \"2d-3\" at \"d\"", absent("g_cut")},
      {"value cut by an error", K::kMaterial, "",
       Material("m_cut", std::string("   density = \"27D2\"\n") + kSpecHeat + kCond), 5,
       "Error: Syntax error in the value \"27d2\"", notHeld("m_cut", "MassDensity")},
      {"value cut by an error", K::kOptical, "", Optical("o_cut", "   ir_eps = \"8D-1\"\n"), 2,
       "Error: Syntax error in the value \"8d-1\"", notHeld("o_cut", "Infrared Emissivity")},
      // A keyword given twice in one record: the last is read.
      {"keyword twice", K::kGeometry, "",
       Rectangle("g_twice", "thickness=\"0.002\"\nthickness=\"0.003\"\n"), 4,
       "Error: primitive \"g_twice\" gives thickness a second time (first at line", nullptr},
      {"keyword twice", K::kMaterial, "",
       Material("m_twice", std::string(kDensity) + kSpecHeat + kCond + "   beta_cond = \"100\"\n"), 8,
       "Error: material \"m_twice\" gives beta_cond a second time (first at line", nullptr},
      {"keyword twice", K::kOptical, "",
       Optical("o_twice", "   ir_eps = \"0.85\"\n   ir_eps = \"0.5\"\n"), 3,
       "Error: optical property \"o_twice\" gives ir_eps a second time (first at line", nullptr},
      // A record of a name given twice: materials and optical properties
      // are found by name, so the second is dropped; a primitive's name is
      // its own and the second is renamed.
      {"record twice", K::kGeometry, "",
       Rectangle("g_again", "thickness=\"0.002\"\n") + Rectangle("g_again", "thickness=\"0.002\"\n"),
       9, "Warning: the name \"g_again\" is given to an earlier record; this one is imported as",
       [](const Imported& in) {
         EXPECT_EQ(1u, in.state.primitives.count("g_again"));
       }},
      {"record twice", K::kMaterial, "",
       Material("m_again", std::string(kDensity) + kSpecHeat + kCond) +
           Material("m_again", std::string(kDensity) + kSpecHeat + kCond),
       8, "Error: material m_again is defined twice; the second definition is dropped", nullptr},
      {"record twice", K::kOptical, "",
       Optical("o_again", "   ir_eps = \"0.85\"\n") + Optical("o_again", "   ir_eps = \"0.5\"\n"), 8,
       "Error: optical property o_again is defined twice; the second definition is dropped",
       nullptr},
      {"record twice across files", K::kGeometry, "", "", 0,
       "a TSS model is one geometry, one material and one optical file: no record spans two files "
       "of a kind", nullptr},
      // A variable defined twice: the records after the second read its value.
      {"variable twice", K::kGeometry, "*define/global w = 1\n*define/global w = 2\n",
       Rectangle("g_var", "thickness=\"0.002\"\n", "param=\"0\", \"0\", \"w\", \"0\", \"0.5\"\n"), 2,
       "Error: variable \"w\" is defined a second time (first at line", [](const Imported& in) {
         EXPECT_NEAR(HostLength(2, in.inches), Number(in.state.primitives.at("g_var"), "Max X"),
                     1e-9);
       }},
      {"variable twice", K::kMaterial, "", "", 0, "a material file defines no variables", nullptr},
      {"variable twice", K::kOptical, "", "", 0, "an optical file defines no variables", nullptr},
      // A unit given twice, by one spelling or by both.
      {"unit twice", K::kGeometry, "", Rectangle("g_units", "thickness=\"0.002\"\nunits= mm\nunits= cm\n"),
       5, "Error: primitive \"g_units\" gives units a second time (first at line", nullptr},
      {"unit by both spellings", K::kGeometry, "", "", 0,
       "a record's units have one spelling, units=", nullptr},
      {"unit by both spellings", K::kMaterial, "",
       Material("m_units", std::string("   units_density = \"g/cm^3\"\n") + kDensity + kSpecHeat + kCond),
       5, "Error: material \"m_units\" gives units_density a second time (first at line", nullptr},
      {"unit by both spellings", K::kOptical, "", "", 0, "optical values have no units", nullptr},
      // Table rows: out of order, a temperature given twice, indented with tabs.
      {"table rows out of order", K::kGeometry, "", "", 0, "the geometry file holds no tables",
       nullptr},
      {"table rows out of order", K::kMaterial, "",
       Material("m_order", std::string(kDensity) + kSpecHeat +
                               "   table_ctemp = \"k\" \"c\" \"w-m/(m^2-c)\" 100, 175, -50, "
                               "150, 20, 167\n   beta_ctemp = \"k\"\n"),
       1, "Warning: material m_order: beta_cond table k: the row of temperature -50 follows the "
          "row of 100, out of ascending order",
       [](const Imported& in) {
         const std::vector<double> t = TableTemperatures(in, "m_order", "ThermalConductivity");
         EXPECT_TRUE(std::is_sorted(t.begin(), t.end())) << ::testing::PrintToString(t);
         EXPECT_EQ(3u, t.size());
       }},
      {"table rows out of order", K::kOptical, "", "", 0,
       "tabulated optical values are not carried (named as such)", nullptr},
      {"table temperature repeated", K::kMaterial, "",
       Material("m_repeat", std::string(kDensity) + kSpecHeat +
                                "   table_ctemp = \"k\" \"c\" \"w-m/(m^2-c)\" 20, 150, 20, "
                                "167, 100, 175\n   beta_ctemp = \"k\"\n"),
       1, "Warning: material m_repeat: beta_cond table k: temperature 20 is given in 2 rows",
       nullptr},
      {"table rows indented with tabs", K::kMaterial, "",
       Material("m_tabs", std::string(kDensity) + kSpecHeat +
                              "   table_ctemp = \"k\" \"c\" \"w-m/(m^2-c)\"\n\t-50, 150\n\t20, "
                              "167\n\t100, 175\n   beta_ctemp = \"k\"\n"),
       0, "", [](const Imported& in) {
         EXPECT_EQ(3u, TableTemperatures(in, "m_tabs", "ThermalConductivity").size());
       }},
      // A default taken is named.
      {"default taken", K::kGeometry, "",
       Rectangle("g_default", "thickness=\"0.002\"\n", "param=\"0\", \"0\", \"1\", \"0\", \"0.5\"\n",
                 false),
       1, "Warning: primitive \"g_default\" gives no nbeta; it is meshed in 1 division there",
       [](const Imported& in) {
         EXPECT_EQ(1, Number(in.state.primitives.at("g_default"), "N1"));
       }},
      {"default taken", K::kMaterial, "", Material("m_default", std::string(kSpecHeat) + kCond), 1,
       "Warning: material m_default gives no density", nullptr},
      {"default taken", K::kOptical, "",
       "property o_default\n   ir_trans = \"0\"\n   sol_eps = \"0.3\"\n", 1,
       "Warning: optical property o_default: it gives no ir_eps", nullptr},
      // Text after the end of the model.
      {"text after the end", K::kGeometry, "", "", 0,
       "a TSS file has no mark that ends its model: every line belongs to a record", nullptr},
  };
}

class RadiationRulesTssTest : public vornhost_test::RadiationImportTest,
                              public ::testing::WithParamInterface<bool> {};

// Every cell of the TSS column, in one import of the three files per host.
TEST_P(RadiationRulesTssTest, EveryRuleInEveryFileKind) {
  const bool inches = GetParam();
  const std::vector<Cell> cells = Cells();
  std::string texts[3] = {std::string(), Material("alu", std::string(kDensity) + kSpecHeat + kCond),
                          Optical("paint", "   ir_eps = \"0.85\"\n")};
  std::string preamble;
  std::string records = Rectangle("plate", "thickness=\"0.002\"\n");
  // The file line of each cell's message.
  std::vector<std::size_t> lines(cells.size(), 0);
  const auto count = [](const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  };
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const Cell& c = cells[i];
    if (c.record.empty()) continue;
    if (c.kind == FileKind::kGeometry) {
      if (!c.preamble.empty()) {
        lines[i] = count(preamble) + c.at;
        preamble += c.preamble;
      } else {
        lines[i] = count(records) + c.at;
      }
      records += c.record;
    } else {
      std::string& text = texts[c.kind == FileKind::kMaterial ? 1 : 2];
      lines[i] = count(text) + c.at;
      text += c.record;
    }
  }
  // The preamble's lines come before the records'.
  for (std::size_t i = 0; i < cells.size(); ++i)
    if (cells[i].kind == FileKind::kGeometry && cells[i].preamble.empty() && lines[i] != 0)
      lines[i] += count(preamble);
  texts[0] = preamble + records;
  const std::string files[3] = {Write("rules.tss", texts[0]), Write("rules.mat", texts[1]),
                                Write("rules.opt", texts[2])};
  const Outcome out = Import("TSS", files[0], inches, {"--mat", files[1], "--opt", files[2]});
  ASSERT_TRUE(out.status == 0 || out.status == 1) << out.out << out.err;
  Imported in;
  in.text = vornhost_test::ReadFile(Saved());
  in.state = vornhost_test::Parse(in.text);
  in.inches = inches;
  // No value of the model is a non-number.
  for (const char* word : {"inf", "nan"})
    EXPECT_EQ(std::string::npos, in.text.find("=\"" + std::string(word)))
        << word << " in the state";
  EXPECT_EQ(std::string::npos, in.text.find(" inf")) << in.text;
  EXPECT_THAT(out.out, ::testing::Not(::testing::HasSubstr("No errors found")));
  const std::string names[3] = {"rules.tss", "rules.mat", "rules.opt"};
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const Cell& c = cells[i];
    SCOPED_TRACE(std::string(c.rule) + " in the " + KindName(c.kind) + " file");
    if (c.record.empty()) continue;  // the format cannot spell it: c.message says why
    if (!c.message.empty()) {
      const std::string at = names[static_cast<int>(c.kind)] + ":" + std::to_string(lines[i]) +
                             ": ";
      bool found = false;
      std::istringstream log(out.out);
      for (std::string line; std::getline(log, line);)
        found = found || (line.find(at) != std::string::npos &&
                          line.find(c.message) != std::string::npos);
      EXPECT_TRUE(found) << "no \"" << at << "..." << c.message << "\"\n" << out.out;
    }
    if (c.model) c.model(in);
  }
  // The file's other records arrive whole.
  EXPECT_EQ(1u, in.state.primitives.count("plate")) << out.out;
}

INSTANTIATE_TEST_SUITE_P(Hosts, RadiationRulesTssTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "InchHost" : "MillimetreHost";
                         });

}  // namespace
