// ESARAD exchanges through vornhost, in a metric and an English host: an
// optical value below 0 goes out as it stands; a shape of revolution whose cut
// point stands on its axis is refused at its line; names that share their
// first 31 characters stay apart on the way in and out; and the warning for a
// conductivity table's value says the number the file holds, its unit, and
// that it was extrapolated.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/host/driver/RadiationImportFixture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;

const char* const kClean = "No errors found";

// The text after the first `from` in text up to the next `to`; empty when
// there is none.
std::string Between(const std::string& text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) return "";
  const std::size_t begin = at + from.size();
  return text.substr(begin, text.find(to, begin) - begin);
}

// The numbers of a comma-separated list.
std::vector<double> ListOf(const std::string& text) {
  std::vector<double> numbers;
  for (std::size_t at = 0; at < text.size();) {
    char* end = nullptr;
    numbers.push_back(std::strtod(text.c_str() + at, &end));
    at = static_cast<std::size_t>(end - text.c_str());
    if (at >= text.size() || text[at] != ',') break;
    ++at;
  }
  return numbers;
}

class EsaradExchangeTest : public vornhost_test::RadiationImportTest,
                           public ::testing::WithParamInterface<bool> {
 protected:
  bool Inches() const { return GetParam(); }
  // The state an import saved, kept under its own name.
  std::string KeepSaved(const std::string& name) {
    const std::string path = File(name);
    Write(name, ReadFile(Saved()));
    return path;
  }
};

// An absorptivity of -0.2 is written as -0.2, with a word in the log, and
// comes back as -0.2.
TEST_P(EsaradExchangeTest, OpticalValueBelowZeroGoesOutAsItStands) {
  const Outcome in = Import("ESARAD",
                            Write("hot.esa",
                                  "BEGIN_MODEL m\n"
                                  "OPTICAL hot = [0.85, 0, 0, -0.2, 0, 0, 0, 0];\n"
                                  "SHELL a = SHELL_RECTANGLE(point1 = [0, 0, 0], point2 = [1, 0, "
                                  "0], point4 = [0, 1, 0], opt1 = hot);\n"
                                  "END_MODEL\n"),
                            Inches());
  ASSERT_EQ(0, in.status) << in.out << in.err;
  const std::string state = KeepSaved("hot.xml");
  const Outcome out = Export(state, "ESARAD", File("out.esa"), Inches());
  ASSERT_EQ(0, out.status) << out.out << out.err;
  const std::string written = ReadFile(File("out.esa"));
  const std::vector<double> set = ListOf(Between(written, "= [0.85, ", "]"));
  ASSERT_EQ(7u, set.size()) << written;
  EXPECT_EQ(-0.2, set[2]);
  const std::string log = ReadFile(File("jexexport.log")) + out.out;
  EXPECT_THAT(log, HasSubstr(": its Solar Absorptivity is -0.2, below 0; written as it stands"));

  const Outcome back = Import("ESARAD", File("out.esa"), Inches());
  ASSERT_EQ(0, back.status) << back.out << back.err;
  EXPECT_THAT(back.out, HasSubstr("solar_absorb = -0.2 lies outside"));
  bool found = false;
  for (const auto& object : Back().objects)
    found = found || object.second.Value("Solar Absorptivity") == -0.2;
  EXPECT_TRUE(found);
}

// A cut point on the axis of a shape of revolution marks no cut: the shape is
// refused at its line, the others arrive.
TEST_P(EsaradExchangeTest, CutPointOnTheAxisIsRefusedAtItsLine) {
  struct Case {
    const char* shape;
    const char* cut;
  };
  const Case cases[] = {
      {"SHELL_SPHERE", "point5 = [0, 0, 0.5]"},
      {"SHELL_SPHERE", "point6 = [0, 0, -2]"},
      {"SHELL_SPHERE", "point4 = [0, 0, 0]"},
      {"SHELL_CYLINDER", "point4 = [0, 0, 3]"},
      {"SHELL_CONE", "point4 = [0, 0, 0.25]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.shape) + " " + c.cut);
    const std::string file =
        Write("cut.esa", std::string("BEGIN_MODEL m\n"
                                     "SHELL plate = SHELL_RECTANGLE(point1 = [0, 0, 0], point2 = "
                                     "[1, 0, 0], point4 = [0, 1, 0]);\n"
                                     "SHELL round = ") +
                             c.shape + "(point1 = [0, 0, 0], point2 = [0, 0, 1],\n  point3 = [1, 0, 0], " +
                             c.cut + ");\nEND_MODEL\n");
    const Outcome in = Import("ESARAD", file, Inches());
    const std::string number = std::string(c.cut).substr(5, 1);
    EXPECT_THAT(in.out, HasSubstr(file + ":4: Error: Primitive round is not imported: its point" +
                                  number + " lies on its axis"));
    EXPECT_THAT(in.out, Not(HasSubstr(kClean)));
    const vornhost_test::State state = Back();
    EXPECT_EQ(1u, state.primitives.count("plate"));
    EXPECT_EQ(0u, state.primitives.count("round"));
  }
  // Off the axis, the same cuts arrive.
  const Outcome off = Import("ESARAD",
                             Write("off.esa",
                                   "BEGIN_MODEL m\nSHELL round = SHELL_SPHERE(point1 = [0, 0, 0], "
                                   "point2 = [0, 0, 1], point3 = [1, 0, 0], point4 = [0, 1, 0],\n"
                                   "  point5 = [0.5, 0, -0.5], point6 = [0.5, 0, 0.5]);\n"
                                   "END_MODEL\n"),
                             Inches());
  ASSERT_EQ(0, off.status) << off.out << off.err;
  EXPECT_THAT(off.out, HasSubstr(kClean));
  EXPECT_EQ(1u, Back().primitives.count("round"));
}

// Two names that begin with the same 31 characters stay two shells: the
// reader gives the second a name of its own, and the writer writes names the
// reader keeps whole and apart, so that its file reads back clean.
TEST_P(EsaradExchangeTest, NamesSharingTheirFirst31CharactersStayApart) {
  const std::string front = "a_very_long_shell_name_of_many_letters_front";
  const std::string back = "a_very_long_shell_name_of_many_letters_back";
  const std::string file =
      Write("long.esa", "BEGIN_MODEL m\nSHELL " + front +
                            " = SHELL_RECTANGLE(point1 = [0, 0, 0], point2 = [1, 0, 0], point4 = "
                            "[0, 1, 0]);\nSHELL " +
                            back +
                            " = SHELL_RECTANGLE(point1 = [0, 0, 1], point2 = [1, 0, 1], point4 = "
                            "[0, 1, 1]);\nm = " +
                            front + " + " + back + ";\nEND_MODEL\n");
  const Outcome in = Import("ESARAD", file, Inches());
  ASSERT_EQ(0, in.status) << in.out << in.err;
  EXPECT_THAT(in.out, HasSubstr(file + ":2: Warning, name " + front +
                                " cut to a_very_long_shell_name_of_many_\n"));
  EXPECT_THAT(in.out, HasSubstr(file + ":3: Warning, name " + back +
                                " cut to a_very_long_shell_name_of_man_2\n"));
  vornhost_test::State state = Back();
  ASSERT_EQ(2u, state.primitives.size());
  EXPECT_EQ(0.0, vornhost_test::Number(state.primitives.at("a_very_long_shell_name_of_many_"),
                                       "Point 1", 2));
  EXPECT_NEAR(vornhost_test::HostLength(1, Inches()),
              vornhost_test::Number(state.primitives.at("a_very_long_shell_name_of_man_2"),
                                    "Point 1", 2),
              1e-9);

  // The host's names made long again: the export keeps them apart within 31
  // characters, and its file reads back whole and clean.
  std::string text = ReadFile(Saved());
  for (const auto& name : {std::make_pair(std::string("a_very_long_shell_name_of_many_\""),
                                          "\"" + front + "\""),
                           std::make_pair(std::string("a_very_long_shell_name_of_man_2\""),
                                          "\"" + back + "\"")}) {
    const std::size_t at = text.find("\"" + name.first);
    ASSERT_NE(std::string::npos, at);
    text.replace(at, name.first.size() + 1, name.second);
  }
  const std::string longState = Write("long.xml", text);
  const Outcome out = Export(longState, "ESARAD", File("out.esa"), Inches());
  ASSERT_EQ(0, out.status) << out.out << out.err;
  const std::string written = ReadFile(File("out.esa"));
  EXPECT_THAT(written, HasSubstr("\nSHELL a_very_long_shell_name_of_many_; \n"));
  EXPECT_THAT(written, HasSubstr("\nSHELL a_very_long_shell_name_of_man_2; \n"));
  const Outcome again = Import("ESARAD", File("out.esa"), Inches());
  ASSERT_EQ(0, again.status) << again.out << again.err;
  EXPECT_THAT(again.out, HasSubstr(kClean));
  EXPECT_THAT(again.out, Not(HasSubstr("cut to")));
  EXPECT_EQ(2u, Back().primitives.size());
}

// A conductivity table whose first point lies above the reference
// temperature: the warning says the number the bulk holds, in the bulk's
// unit, and that it was extrapolated.
TEST_P(EsaradExchangeTest, TableValueWarningSaysTheNumberWrittenAndItsUnit) {
  std::string sample = ReadFile(std::string(BRENN_TEST_DATA) + "/host/sample.xml");
  const std::string table = "values=\"-50 150000 20 167000 100 175000\"";
  const std::size_t at = sample.find(table);
  ASSERT_NE(std::string::npos, at);
  sample.replace(at, table.size(), "values=\"100 150000 150 167000 200 175000\"");
  const std::string state = Write("sample.xml", sample);
  const Outcome out = Export(state, "ESARAD", File("out.esa"), Inches());
  ASSERT_EQ(0, out.status) << out.out << out.err;
  const std::string written = ReadFile(File("out.esa"));
  const std::vector<double> bulk = ListOf(Between(written, "BULK Aluminum_6061 = [", "]"));
  ASSERT_EQ(3u, bulk.size()) << written;
  const std::string log = ReadFile(File("jexexport.log")) + out.out;
  const std::string line =
      Between(log, "Aluminum_6061: ESARAD does not carry a ThermalConductivity given as a table; ",
              "\n");
  ASSERT_FALSE(line.empty()) << log;
  EXPECT_THAT(line, HasSubstr(" W/(m K), its value at the reference temperature "));
  EXPECT_THAT(line, HasSubstr(", extrapolated below its first point"));
  const std::vector<double> said = ListOf(Between(line, "written as ", " "));
  ASSERT_EQ(1u, said.size()) << line;
  EXPECT_NEAR(bulk[2], said[0], 1e-5 * std::abs(bulk[2])) << line;
  RecordProperty("warning", line);
}

INSTANTIATE_TEST_SUITE_P(Hosts, EsaradExchangeTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "English" : "Metric");
                         });

}  // namespace
