// Universal files through vornhost into a fresh host, metric and English: units
// that no unit system of the host is (a kilogram-force or poundal system, a code
// with factors of its own) arrive converted, or refuse the file naming the code;
// an unknown code and a dataset number that cannot be read are named and the
// import ends partial; what the format allows (an empty group, blank lines
// between node records, a DOS end-of-file byte, a line of text between datasets,
// an exponent without its letter) loses nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/driver/CaseNames.h"
#include "host/driver/CgnsHosts.h"
#include "host/driver/SavedStateText.h"
#include "host/driver/VornhostRunner.h"

namespace {

using cgnshosts::ImportIn;
using cgnshosts::kHosts;
using cgnshosts::NodeAt;
using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::Count;
using vornhost_test::kPartialLine;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

const std::string kUnv = std::string(BRENN_TEST_DATA) + "/unv/";
const char* const kComplete = "Import complete.  No errors found.\n";

// Imports the file (type 0) into a fresh host of that kind.
std::string ImportUnv(const ScratchDirectory& dir, const cgnshosts::Host& host,
                      const std::string& file, Outcome& outcome) {
  const std::string saved = dir.File("saved.xml");
  std::vector<std::string> words = host.words;
  words.insert(words.end(), {"--save", saved, "import", "--type", "0", "--file", file});
  outcome = dir.Run(words, vornhost_test::CleanEnvironment({}));
  return ReadFile(saved);
}

struct FramingCase {
  const char* file;
  std::vector<double> metres;  // node 3, raw (2, 1, 0); empty: refused
  const char* closing;         // the closing line
  std::vector<std::string> lines;
  int groups;
};

std::vector<FramingCase> FramingCases() {
  return {
      {"units/meter_kgf.unv",
       {2, 1, 0},
       kComplete,
       {},
       0},
      {"units/foot_poundal.unv", {0.6096, 0.3048, 0}, kComplete, {}, 0},
      {"units/user_defined.unv",
       {4, 2, 0},
       kComplete,
       {"user_defined.unv: the file's units code 9 (US: User defined) with length factor 0.5 and "
        "force factor 1 match no unit system of the host: its lengths are converted into "
        "metres\n"},
       0},
      {"units/user_defined_physicals.unv",
       {},
       nullptr,
       {"user_defined_physicals.unv: the file's units code 9 (US: User defined) with length "
        "factor 0.5 and force factor 1 match no unit system of the host, and its physical "
        "properties hold values other than lengths, which cannot be converted from them: the "
        "file is not imported\n"},
       0},
      {"units/unknown_code.unv",
       {2, 1, 0},
       kPartialLine,
       {"Warning: unknown_code.unv:3: units code 12 is not one the format defines; the values "
        "are read by the factors the dataset gives (length 1, force 1)\n"},
       0},
      {"framing/damaged_dataset_number.unv",
       {2, 1, 0},
       kPartialLine,
       {"Warning: damaged_dataset_number.unv:26: dataset number \"24x7\" cannot be read; the "
        "dataset, to its end at line 32, is left out\n"},
       0},
      {"framing/empty_group.unv", {2, 1, 0}, kComplete, {}, 2},
      // Groups without members as one writer spells them: the name line, then a
      // blank line.
      {"framing/salome_empty_groups.unv", {2, 1, 0}, kComplete, {}, 4},
      // Reals whose exponent of three digits is written without its letter.
      {"framing/fortran_exponents.unv", {2, 1, 1e-100}, kComplete, {}, 2},
      {"framing/blank_line_in_nodes.unv", {2, 1, 0}, kComplete, {}, 0},
      {"framing/dos_end_of_file.unv", {2, 1, 0}, kComplete, {}, 0},
      {"framing/dos_end_of_file_on_delimiter.unv", {2, 1, 0}, kComplete, {}, 0},
      {"framing/stray_text.unv",
       {2, 1, 0},
       "Import complete.  No errors found.  1 warning (see above).\n",
       {"Warning: stray_text.unv:18: text outside any dataset (after dataset 2411, which ended "
        "at line 17): it holds no record and is not read\n"},
       0},
  };
}

void PrintTo(const FramingCase& c, std::ostream* out) {
  *out << vornhost_test::CaseNameOfFile(c.file);
}

class UnvUnitsFramingCaseTest : public ::testing::TestWithParam<FramingCase> {};

TEST_P(UnvUnitsFramingCaseTest, FilesArriveAsTheirUnitsAndFramingSay) {
  const FramingCase& c = GetParam();
  ScratchDirectory dir;
  for (const cgnshosts::Host& host : kHosts) {
    SCOPED_TRACE(std::string(c.file) + " " + host.name);
    Outcome outcome;
    const std::string state = ImportUnv(dir, host, kUnv + c.file, outcome);
    for (const std::string& line : c.lines) EXPECT_THAT(outcome.out, HasSubstr(line));
    EXPECT_THAT(outcome.out, Not(HasSubstr("records that cannot be read")));
    if (c.metres.empty()) {
      EXPECT_EQ(outcome.status, 1);
      EXPECT_THAT(outcome.out, Not(HasSubstr("Import complete")));
      EXPECT_EQ(Count(state, "<node "), 0) << state;
      continue;
    }
    EXPECT_THAT(outcome.out, HasSubstr(c.closing));
    EXPECT_EQ(outcome.status, std::string(c.closing) == kPartialLine ? 1 : 0) << outcome.out;
    EXPECT_EQ(Count(state, "<node "), 4) << state;
    EXPECT_EQ(Count(state, "<element "), 2) << state;
    EXPECT_EQ(Count(state, "<group "), c.groups) << state;
    const std::vector<double> xyz = NodeAt(state, 3);
    ASSERT_EQ(xyz.size(), 3u) << state;
    for (std::size_t i = 0; i < 3; ++i)
      EXPECT_NEAR(xyz[i], c.metres[i] * host.perMetre, 1e-9 * host.perMetre) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Each, UnvUnitsFramingCaseTest, ::testing::ValuesIn(FramingCases()));

// A material's conductivity, a Peltier cooler's and a forced convection
// coupling's heat transfer coefficient given as the not-set mark in a poundal
// file (whose conductivities and coefficients both hosts divide by a factor not
// 1): each arrives as no value, never as a number the mark became, beside values
// converted as any others, and the export names each as holding none.
TEST(UnvUnitsMarks, AConstantGivenAsTheMarkArrivesAsNoValueInEitherHost) {
  ScratchDirectory dir;
  for (const cgnshosts::Host& host : kHosts) {
    SCOPED_TRACE(host.name);
    Outcome outcome;
    const std::string state = ImportUnv(dir, host, kUnv + "units/foot_poundal_marks.unv", outcome);
    EXPECT_THAT(outcome.out, HasSubstr("Import complete.  No errors found.")) << outcome.out;
    struct Held {
      const char* object;
      const char* property;
      bool unset;
    };
    const Held kHeld[] = {{"ALUMINIUM", "ThermalConductivity", true},
                          {"ALUMINIUM", "MassDensity", false},
                          {"cooler", "Thermal Conductivity", true},
                          {"cooler", "Seebeck Coefficient", false},
                          {"forced marked", "Heat Transfer Coefficient", true},
                          {"forced set", "Heat Transfer Coefficient", false}};
    for (const Held& held : kHeld) {
      const std::string tag = vornhost_test::PropertyTag(state, held.object, held.property);
      ASSERT_FALSE(tag.empty()) << held.property << "\n" << state;
      EXPECT_EQ(vornhost_test::Attribute(tag, "unset") == "1", held.unset) << tag;
      const std::string value = vornhost_test::Attribute(tag, "value");
      if (held.unset)
        EXPECT_TRUE(value == "0" || value == "-777777") << tag;
      else
        EXPECT_GT(std::stod(value), 0.0) << tag;
    }
    std::vector<std::string> words = host.words;
    words.insert(words.end(),
                 {"--state", dir.File("saved.xml"), "export", "--file", dir.File("written.xml")});
    const Outcome exported = dir.Run(words, vornhost_test::CleanEnvironment({}));
    const std::string said = exported.out + exported.err;
    for (const char* named :
         {"material ALUMINIUM: property ThermalConductivity holds no value",
          "Peltier Cooler cooler: property Thermal Conductivity holds no value",
          "Forced Convection Coupling forced marked: property Heat Transfer Coefficient holds no "
          "value"})
      EXPECT_THAT(said, HasSubstr(named)) << said;
  }
}

}  // namespace
