// The rules every radiation reader keeps, in the ESARAD reader's column, as a
// user meets them through vornhost in a millimetre and an inch host: each
// row is a line of a model file that breaks one rule, the words the import
// must give at that line and whether its shell comes into the host. The
// rules the format cannot spell are listed in kNotSpelled.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/host/driver/RadiationImportFixture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::Outcome;
using vornhost_test::SaysAt;
using vornhost_test::State;

// The rules of the shared table that an ESARAD model file has no way to
// write: one file, SI values without units, no tables.
[[maybe_unused]] const char* const kNotSpelled[] = {
    "a record defined again in another file of the model (a model is one file)",
    "table rows out of order or repeated (the format has no tables)",
    "a unit given twice (values are SI, the format has no unit words)"};

const std::string kItems =
    "nodes1 = 1, nodes2 = 1, opt1 = [0.8, 0, 0, 0.2, 0, 0, 0, 0], "
    "opt2 = [0.8, 0, 0, 0.2, 0, 0, 0, 0], thick = 0.001, side1 = \"ACTIVE\", side2 = \"ACTIVE\"";

// A plate of 1 x 1 at the origin.
std::string Rectangle(const std::string& name, const std::string& items = kItems) {
  return "SHELL " + name +
         " = SHELL_RECTANGLE(point1 = [0, 0, 0], point2 = [1, 0, 0], point4 = [0, 1, 0], " +
         items + ");";
}

struct Row {
  const char* rule;
  std::string line;  // the file's line that breaks the rule
  std::vector<std::string> said;
  const char* shell;  // the shell the row is about, "" for none
  bool imported;
};

// The model: its header, the rows' lines in order, the sum of the shells and
// END_MODEL; then the rows that stand after it.
struct Model {
  std::string text;
  std::vector<int> lines;  // of the rows, in order
};

Model Compose(const std::vector<Row>& rows, std::size_t afterEnd, const std::string& sum) {
  Model model;
  model.text = "BEGIN_MODEL m\n";
  int line = 1;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i == afterEnd) {
      model.text += "m = " + sum + ";\nEND_MODEL\n";
      line += 2;
    }
    model.text += rows[i].line + "\n";
    model.lines.push_back(++line);
  }
  if (afterEnd >= rows.size()) model.text += "m = " + sum + ";\nEND_MODEL\n";
  return model;
}

class RadiationRulesEsaradTest : public vornhost_test::RadiationImportTest,
                                 public ::testing::WithParamInterface<bool> {
 protected:
  bool Inches() const { return GetParam(); }
  // Imports the rows' model and checks each row's words and shell.
  void Check(const std::string& name, const std::vector<Row>& rows, std::size_t afterEnd,
             const std::string& sum) {
    const Model model = Compose(rows, afterEnd, sum);
    const std::string path = RadiationImportTest::Write(name, model.text);
    const Outcome in = Import("ESARAD", path, Inches());
    ASSERT_NE(2, in.status) << in.out << in.err;
    EXPECT_THAT(in.out, Not(HasSubstr("No errors found")));
    const State back = Back();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const Row& row = rows[i];
      SCOPED_TRACE(row.rule);
      if (!row.said.empty())
        EXPECT_TRUE(SaysAt(in, path, model.lines[i], row.said)) << model.text << in.out;
      if (*row.shell != '\0')
        EXPECT_EQ(row.imported ? 1u : 0u, back.primitives.count(row.shell)) << in.out;
    }
  }
};

// Numbers beyond the range of doubles and shapes without area, each named at
// its line and kept out of the host; a shell the model does not list, named;
// a side whose optical set has no value, named with what it takes; and text
// after END_MODEL, named and not read.
TEST_P(RadiationRulesEsaradTest, NumbersShapesSetsAndTheEndAreNamed) {
  const std::vector<Row> rows = {
      {"overflow in a point",
       "SHELL big = SHELL_RECTANGLE(point1 = [0, 0, 0], point2 = [1e400, 0, 0], "
       "point4 = [0, 1, 0], " + kItems + ");",
       {"Primitive big does not have a valid geometry"}, "big", false},
      {"shape without area: a triangle with two equal corners",
       "SHELL tri = SHELL_TRIANGLE(point1 = [0, 0, 0], point2 = [0, 0, 0], point3 = [0, 1, 0], " +
           kItems + ");",
       {"Error", "Primitive tri, a triangle, encloses no area", "not imported"}, "tri", false},
      {"shape without area: a rectangle whose second point is its first",
       "SHELL flat = SHELL_RECTANGLE(point1 = [0, 0, 0], point2 = [0, 0, 0], point4 = [0, 1, 0], " +
           kItems + ");",
       {"Error", "Primitive flat, a rectangle, encloses no area"}, "flat", false},
      {"shape without area: four corners on a line",
       "SHELL line = SHELL_QUADRILATERAL(point1 = [0, 0, 0], point2 = [1, 0, 0], "
       "point3 = [2, 0, 0], point4 = [3, 0, 0], " + kItems + ");",
       {"Error", "Primitive line, a quadrilateral, encloses no area"}, "line", false},
      {"a shape with area", Rectangle("plate"), {}, "plate", true},
      {"overflow in a rotation", Rectangle("turned"), {}, "", false},
      {"overflow in a rotation",
       "turned = ROTATE(object_name = turned, z_ang = 1e400);",
       {"Error", "ROTATE z_ang is not a finite number (inf)"}, "turned", false},
      {"overflow in an expression", Rectangle("moved"), {}, "", false},
      {"overflow in an expression",
       "moved = TRANSLATE(object_name = moved, x_dist = 1e308 * 10);",
       {"Error", "TRANSLATE x_dist is not a finite number (inf)"}, "moved", false},
      {"overflow of a placement's sum", Rectangle("far"),
       {"Error", "Primitive far is placed beyond the range of numbers", "not imported"}, "far",
       false},
      {"overflow of a placement's sum", "far = TRANSLATE(object_name = far, x_dist = 1e308);", {},
       "", false},
      {"overflow of a placement's sum", "far = TRANSLATE(object_name = far, x_dist = 1e308);", {},
       "", false},
      {"a value that fails: an optical set not declared",
       Rectangle("bare", "opt1 = nowhere, " + kItems.substr(kItems.find("opt2"))),
       {"Error in ProcessSpecialAttr, data is NULL: opt1 = nowhere of shell bare has no value",
        "side 1 takes an all-zero optical set"},
       "bare", true},
      {"a shell the model does not list", Rectangle("spare"),
       {"Warning, shell spare is not listed in the model m; it is left out"}, "spare", false},
      {"text after the end", Rectangle("after"),
       {"Error", "the text after END_MODEL is not read"}, "after", false},
  };
  Check("rules.esa", rows, rows.size() - 1,
        "big + tri + flat + line + plate + turned + moved + far + bare");
  // The model lists the shells in the sum, and the import is partial.
  const State back = Back();
  EXPECT_EQ(2u, back.primitives.size());
}

// A value a syntax error cuts short is never taken in part: the statement
// it falls in is dropped, named, and the shell it would make is not
// imported. A keyword given twice, a BULK declared again, a second decimal
// point and a default taken are named where they stand.
TEST_P(RadiationRulesEsaradTest, CutValuesRepeatsAndDefaultsAreNamed) {
  const std::vector<Row> rows = {
      {"a keyword given twice in a record",
       Rectangle("twice", "nodes1 = 2, " + kItems),
       {"Warning", "shell twice", "nodes1 is given more than once"}, "twice", true},
      {"a record given twice in the file", "BULK al = [2700, 900, 167];", {}, "", false},
      {"a record given twice in the file", "BULK al = [7800, 450, 50];",
       {"Error, entry al declared again"}, "", false},
      {"a default taken",
       "SHELL bare = SHELL_RECTANGLE(point1 = [0, 0, 0], point2 = [1, 0, 0], "
       "point4 = [0, 1, 0]);",
       {"Warning, shell bare", "taken by default", "nodes1 = 1", "thick = 0"}, "bare", true},
      {"a second decimal point",
       "SHELL dots = SHELL_RECTANGLE(point1 = [0, 0, 0], point2 = [1.0.5, 0, 0], "
       "point4 = [0, 1, 0], " + kItems + ");",
       {"Error: syntax error at \".5\""}, "dots", false},
      {"a value cut by a syntax error",
       Rectangle("cut", "thick = 2D-3, " + kItems.substr(0, kItems.find(", thick"))),
       {"Error: syntax error at \"D\""}, "cut", false},
  };
  Check("repeats.esa", rows, rows.size(), "twice + bare");
}

INSTANTIATE_TEST_SUITE_P(Hosts, RadiationRulesEsaradTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Inches" : "Millimetres";
                         });

}  // namespace
