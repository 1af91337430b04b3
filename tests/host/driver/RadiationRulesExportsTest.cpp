// The rules every radiation export keeps, as a user meets them through
// vornhost in a millimetre and an inch host: no export writes a value that
// is no number (a placement at infinity refuses the export and names where),
// and each names what its file holds otherwise than the model: a shape
// without area, an optical value outside 0 to 1.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/host/driver/RadiationImportFixture.h"

namespace {

using ::testing::HasSubstr;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;

// A triangle and a cylinder moved along x, both painted white: the state
// the rows rewrite.
const char* const kModel =
    "BEGIN_MODEL m\n"
    "OPTICAL white = [0.85, 0, 0, 0.2, 0, 0, 0, 0];\n"
    "SHELL tri = SHELL_TRIANGLE(point1 = [0, 0, 0], point2 = [1, 0, 0], point3 = [0, 1, 0],\n"
    "  nodes1 = 1, nodes2 = 1, opt1 = white, opt2 = white, thick = 0.001,\n"
    "  side1 = \"ACTIVE\", side2 = \"ACTIVE\");\n"
    "SHELL cyl = SHELL_SCS_CYLINDER(radius = 1, hmax = 2, hmin = 0, angmax = 360, angmin = 0,\n"
    "  nodes1 = 1, nodes2 = 1, opt1 = white, opt2 = white, thick = 0.001,\n"
    "  side1 = \"ACTIVE\", side2 = \"ACTIVE\");\n"
    "cyl = TRANSLATE(object_name = cyl, x_dist = 1);\n"
    "m = tri + cyl;\n"
    "END_MODEL\n";

// The text with the value of the first attribute named after the first
// after set to value; empty when there is none.
std::string Replaced(std::string text, const std::string& after, const std::string& attribute,
                     const std::string& value) {
  const std::size_t from = text.find(after);
  const std::string head = " " + attribute + "=\"";
  const std::size_t at = from == std::string::npos ? from : text.find(head, from);
  if (at == std::string::npos) return std::string();
  const std::size_t begin = at + head.size();
  return text.replace(begin, text.find('"', begin) - begin, value);
}

// True when the text holds a word "inf" or "nan", signed or not.
bool HoldsNonNumber(const std::string& text) {
  static const std::regex kWord("(^|[^A-Za-z0-9_])[-+]?(inf|nan)([^A-Za-z0-9_]|$)",
                                std::regex::icase);
  return std::regex_search(text, kWord);
}

struct Row {
  const char* rule;
  std::string state;
  bool written;
  // Words every export gives; those of the ESARAD export alone.
  std::string said;
  std::string esaradSaid;
};

class RadiationRulesExportsTest : public vornhost_test::RadiationImportTest,
                                  public ::testing::WithParamInterface<bool> {
 protected:
  bool Inches() const { return GetParam(); }
};

TEST_P(RadiationRulesExportsTest, NoExportWritesANonNumberAndEachNamesWhatItChanges) {
  const Outcome in = Import("ESARAD", Write("model.esa", kModel), Inches());
  ASSERT_EQ(0, in.status) << in.out << in.err;
  const std::string saved = ReadFile(Saved());
  // The cylinder's placement, the second coordinate system of the state.
  const std::string moved = Replaced(saved, "<csys key=\"4\"", "origin", "inf 0 0");
  // The cylinder's radius (the triangle's comes first and is not set).
  const std::string wide =
      Replaced(saved, "name=\"Radius\" kind=\"double\" specified", "value", "inf");
  // The triangle's second corner on its first.
  const std::string flat = Replaced(saved, "name=\"Point 2\"", "values", "0 0 0");
  const std::string bright = Replaced(saved, "name=\"Infrared Emissivity\"", "value", "1.2");
  for (const std::string* state : {&moved, &wide, &flat, &bright})
    ASSERT_FALSE(state->empty()) << saved;
  const std::vector<Row> rows = {
      {"a placement at infinity", moved, false,
       "failed while writing collector cyl: the coordinate system 2 places it at a value that is "
       "not a number",
       ""},
      {"a dimension at infinity", wide, false,
       "failed while writing collector cyl: a value is inf, which the file cannot hold", ""},
      {"a shape without area", flat, true,
       "Warning: primitive tri, a triangle, encloses no area", ""},
      {"an optical value above 1", bright, true, "",
       "Warning: optical property Optical_1: its Infrared Emissivity is 1.2, above 1; written "
       "as it stands"},
  };
  int k = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rule);
    const std::string state = Write("state" + std::to_string(++k) + ".xml", row.state);
    for (const char* format : {"TSS", "ESARAD", "Thermica"}) {
      SCOPED_TRACE(format);
      const std::string target = File("out" + std::to_string(k) + "." + format);
      const Outcome out = Export(state, format, target, Inches());
      EXPECT_EQ(row.written, out.status == 0) << out.out << out.err;
      EXPECT_EQ(row.written, std::ifstream(target).good()) << out.out;
      if (!row.said.empty()) EXPECT_THAT(out.out, HasSubstr(row.said)) << out.out;
      if (std::string(format) == "ESARAD" && !row.esaradSaid.empty())
        EXPECT_THAT(out.out, HasSubstr(row.esaradSaid)) << out.out;
      if (!row.written) continue;
      const std::string text = ReadFile(target);
      EXPECT_FALSE(HoldsNonNumber(text)) << text;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Hosts, RadiationRulesExportsTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Inches" : "Millimetres";
                         });

}  // namespace
