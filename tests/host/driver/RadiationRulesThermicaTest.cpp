// The rules every radiation reader keeps, in the Thermica reader's column,
// as a user meets them through vornhost in a millimetre and an inch host:
// each row is an object of a geometry file (or a block of a materials file)
// that breaks one rule, the words the import must give at its line and
// whether its primitive comes into the host. The rules the format cannot
// spell are listed in kNotSpelled.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/host/driver/RadiationImportFixture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::Outcome;
using vornhost_test::SaysAt;
using vornhost_test::State;

// The rules of the shared table that Thermica files have no way to write.
[[maybe_unused]] const char* const kNotSpelled[] = {
    "table rows out of order or repeated (a material gives one value of each kind)",
    "a unit given twice (the header's UNITS is the file's one unit word)"};

const std::string kPlate = "$TSHAPE RECTANGLE / r P1=(0,0,0) P2=(1,0,0) P3=(0,1,0)\n"
                           "  TMESH NODE=(1,1) SIDE=BOTH\n";

struct Row {
  const char* rule;
  std::string object;  // its lines after "<id> name"
  int line;            // the line of the words, counted from the object's first
  std::vector<std::string> said;
  bool imported;
};

// A materials file of named blocks, each giving its solar absorptivity.
std::string Materials(const std::vector<std::pair<std::string, std::string>>& blocks) {
  std::string text = "Materials\n0\n";
  for (const auto& [name, alpha] : blocks) {
    std::vector<std::string> lines(19, "0");
    lines[5 - 2] = alpha;
    lines[18 - 2] = "150";
    lines[19 - 2] = "900";
    lines[20 - 2] = "2700";
    text += name + "\n";
    for (const std::string& line : lines) text += line + "\n";
  }
  return text;
}

class RadiationRulesThermicaTest : public vornhost_test::RadiationImportTest,
                                   public ::testing::WithParamInterface<bool> {
 protected:
  bool Inches() const { return GetParam(); }
};

// Shapes without area, a placement beyond the range of numbers, values a
// syntax error cuts short (a Fortran exponent, a second decimal point), a
// keyword given twice and a default taken, each named at its object's line;
// then text after "$END", which is not read.
TEST_P(RadiationRulesThermicaTest, ObjectRulesAreNamedAtTheirLines) {
  const std::vector<Row> rows = {
      {"shape without area: a triangle with two equal corners",
       "$TSHAPE TRIANGLE / t P1=(0,0,0) P2=(0,0,0) P3=(0,1,0)\n  TMESH NODE=(1,1) SIDE=BOTH\n", 0,
       {"Error", "a triangle, encloses no area", "not imported"}, false},
      {"shape without area: a rectangle whose second point is its first",
       "$TSHAPE RECTANGLE / r P1=(0,0,0) P2=(0,0,0) P3=(0,1,0)\n  TMESH NODE=(1,1) SIDE=BOTH\n",
       0, {"Error", "a rectangle, encloses no area"}, false},
      {"shape without area: four corners on a line",
       "$TSHAPE QUADRANGLE / q P1=(0,0,0) P2=(1,0,0) P3=(2,0,0) P4=(3,0,0)\n"
       "  TMESH NODE=(1,1) SIDE=BOTH\n",
       0, {"Error", "a quadrilateral, encloses no area"}, false},
      {"overflow in a placement", "$AXIS TRAX = 1E400\n" + kPlate, 0,
       {"Error", "is placed beyond the range of numbers", "not imported"}, false},
      {"a value cut by an error: a Fortran exponent",
       kPlate + "$THERMAL THICK=2D-3\n", 3,
       {"error: THICK=2 is cut short by \"D-3\"", "not taken in part"}, false},
      {"a value cut by an error: a Fortran exponent in an optical value",
       kPlate + "$THERMAL EPSILON=8D-1\n", 3, {"error: EPSILON=8 is cut short"}, false},
      {"a second decimal point", kPlate + "$THERMAL THICK=0.002.5\n", 3,
       {"error: THICK=0.002 is cut short by \".5\""}, false},
      {"a keyword given twice in a record", kPlate + "$THERMAL THICK=0.002 THICK=0.003\n", 3,
       {"THICK"}, true},
      {"a default taken", kPlate, 0, {"Warning", "gives no $THERMAL"}, true},
  };
  std::string text = "$DATA UNITS = METER SPACE = 1\n";
  std::vector<int> lines;
  std::vector<std::string> names;
  int line = 1;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string name = "Row" + std::to_string(i + 1);
    text += "<" + std::to_string(i + 1) + "> " + name + "\n" + rows[i].object;
    lines.push_back(line + 1 + rows[i].line);
    line += 1 + static_cast<int>(std::count(rows[i].object.begin(), rows[i].object.end(), '\n'));
    names.push_back(name);
  }
  text += "$END\n<99> After\n" + kPlate;
  const int afterLine = line + 2;
  const std::string path = Write("rules.thm", text);
  const Outcome in = Import("Thermica", path, Inches());
  ASSERT_NE(2, in.status) << in.out << in.err;
  EXPECT_THAT(in.out, Not(HasSubstr("No errors found")));
  const State back = Back();
  std::map<std::string, int> imported;
  for (const auto& primitive : back.primitives)
    ++imported[primitive.first.substr(0, primitive.first.find('-'))];
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].rule);
    EXPECT_TRUE(SaysAt(in, path, lines[i], rows[i].said)) << text << in.out;
    EXPECT_EQ(rows[i].imported ? 1 : 0, imported[names[i]]) << in.out;
  }
  SCOPED_TRACE("text after the end");
  EXPECT_TRUE(SaysAt(in, path, afterLine, {"the text after \"$END\" is not read"})) << in.out;
  EXPECT_EQ(0, imported["After"]) << in.out;
}

// A material defined twice, in one materials file and again in a second
// file the geometry names: each repeat is named with where the first stands,
// and the objects take the first definition. A file named again is read
// once, and named.
TEST_P(RadiationRulesThermicaTest, AMaterialDefinedTwiceKeepsTheFirst) {
  Write("first.sysmat", Materials({{"ALU", "0.3"}, {"ALU", "0.5"}}));
  Write("second.sysmat", Materials({{"ALU", "0.6"}, {"STEEL", "0.4"}}));
  const std::string path =
      Write("twice.thm", "$DATA UNITS = METER SPACE = 1\n"
                         "$D_PROPERTY D_NAME = first\n"
                         "  D_NAME = second\n"
                         "  D_NAME = first\n"
                         "<1> Panel\n" + kPlate +
                             "$THERMAL THICK=0.002\n"
                             "$C_PROPERTY C_MATERIAL = ALU\n"
                             "$END\n");
  const Outcome in = Import("Thermica", path, Inches());
  ASSERT_NE(2, in.status) << in.out << in.err;
  EXPECT_TRUE(SaysAt(in, path, 2,
                     {"Error: materials file", "first.sysmat, line 23: the material ALU is "
                      "defined twice (first in", "first.sysmat, line 3)", "the first is kept"}))
      << in.out;
  EXPECT_TRUE(SaysAt(in, path, 3,
                     {"second.sysmat, line 3: the material ALU is defined twice (first in",
                      "first.sysmat, line 3)"}))
      << in.out;
  // The same file named again is read once.
  EXPECT_TRUE(SaysAt(in, path, 4, {"Error: D_NAME = first is given twice for the materials file",
                                   "the file is read once"}))
      << in.out;
  EXPECT_THAT(in.out, Not(HasSubstr("No errors found")));
  const std::string saved = vornhost_test::ReadFile(Saved());
  EXPECT_EQ(std::vector<double>{0.3}, vornhost_test::ObjectProperty(saved, "ALU", "General Solar Absorptivity"))
      << saved;
  EXPECT_EQ(std::vector<double>{0.4},
            vornhost_test::ObjectProperty(saved, "STEEL", "General Solar Absorptivity"));
}

INSTANTIATE_TEST_SUITE_P(Hosts, RadiationRulesThermicaTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Inches" : "Millimetres";
                         });

}  // namespace
