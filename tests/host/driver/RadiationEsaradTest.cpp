// ESARAD models as a user meets them through vornhost, in a metric and an
// English host: our own export of a large model reads back whole; lists
// shorter than their kind and negative thermal bulk values are named at their
// line, and a value a short list leaves out is not set in the host.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/host/driver/RadiationImportFixture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;

const char* const kClean = "No errors found";
const std::string kLists = std::string(BRENN_TEST_DATA) + "/esarad/lists";

// The tag of a property of the named material of a saved state; empty when
// there is none.
std::string MaterialProperty(const std::string& state, const std::string& material,
                             const std::string& property) {
  const std::size_t start = state.find("name=\"" + material + "\" class=");
  if (start == std::string::npos) return "";
  const std::size_t end = state.find("</material>", start);
  const std::size_t at = state.find("<property name=\"" + property + "\"", start);
  if (at == std::string::npos || at > end) return "";
  return state.substr(at, state.find('>', at) - at);
}

// Occurrences of what in text.
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class RadiationEsaradTest : public vornhost_test::RadiationImportTest,
                            public ::testing::WithParamInterface<bool> {
 protected:
  bool Inches() const { return GetParam(); }
};

// The export builds a large model up fifty members a statement (m = m + ...),
// and the reader reads each such statement as an addition to the list, so
// that our own export reads back whole and clean. (At the size where copies
// of the list would pass the reader's bound, 40,000 primitives and more, the
// benchmark bench_esarad_readback reads exports of 50,000 and 100,000 back.)
TEST_P(RadiationEsaradTest, OwnExportOfALargeModelReadsBackWhole) {
  constexpr int kCount = 1000;
  std::ostringstream model;
  model << "BEGIN_MODEL m\nBULK Al = [2700, 896, 167];\n"
           "OPTICAL White = [0.85, 0, 0, 0.2, 0, 0, 0, 0];\n";
  for (int i = 0; i < kCount; ++i)
    model << "SHELL P" << i << " = SHELL_RECTANGLE(point1 = [" << i << ", 0, 0], point2 = [" << i
          << ".5, 0, 0], point4 = [" << i << ", 2, 0], opt1 = White, bulk = Al);\n";
  for (int g = 0; g < kCount; g += 50) {
    model << (g == 0 ? "m = " : "m = m + ") << "P" << g;
    for (int i = g + 1; i < kCount && i < g + 50; ++i) model << " + P" << i;
    model << ";\n";
  }
  model << "END_MODEL\n";
  Write("large.esa", model.str());
  // The import and our own export in one process; the export read back in a
  // fresh one.
  Write("commands", "import --type 6 --rad-type ESARAD --file " + File("large.esa") +
                        "\nexport --type \"Radiation Model\" --rad-type ESARAD --target " +
                        File("large_out.esa") + "\n");
  const Outcome out = Run({"run", File("commands")}, Inches());
  ASSERT_EQ(0, out.status) << out.out << out.err;
  ASSERT_THAT(out.out, HasSubstr("Nb of primitives read= " + std::to_string(kCount) + "\n"));
  const std::string written = ReadFile(File("large_out.esa"));
  EXPECT_EQ(kCount, Count(written, "\nSHELL "));
  EXPECT_EQ(20, Count(written, "\nlarge_out = large_out + "));

  const Outcome back = Run(
      {"import", "--type", "6", "--rad-type", "ESARAD", "--file", File("large_out.esa")}, Inches());
  ASSERT_EQ(0, back.status) << back.out << back.err;
  EXPECT_THAT(back.out, HasSubstr(kClean));
  EXPECT_THAT(back.out, HasSubstr("Nb of primitives read= " + std::to_string(kCount) + "\n"));
  EXPECT_THAT(back.out, Not(HasSubstr("model too large")));
}

// A bulk of a density alone gives a material of that density whose specific
// heat and conductivity are not set; an optical set of two values gives its
// others as 0, and a point of two coordinates z = 0: each named at its line.
TEST_P(RadiationEsaradTest, ShortListsAreNamedAndLeaveValuesUnset) {
  const std::string file = kLists + "/short.esa";
  const Outcome in = Import("ESARAD", file, Inches());
  ASSERT_EQ(0, in.status) << in.out << in.err;
  EXPECT_THAT(in.out, HasSubstr(file + ":4: Warning, short holds 1 value where a bulk holds 3: "
                                       "specific heat and conductivity are not set\n"));
  EXPECT_THAT(in.out, HasSubstr(file + ":6: Warning, infrared holds 2 values where an optical "
                                       "set holds 8: ir_transm, solar_absorb, solar_refl, "
                                       "solar_transm, ir_spec_refl and solar_spec_refl are "
                                       "taken as 0\n"));
  EXPECT_THAT(in.out, HasSubstr(file + ":15: Warning, point1 of shell strip holds 2 values "
                                       "where a point holds 3: z is taken as 0\n"));
  // The material without a specific heat is named again as it reaches the host.
  EXPECT_THAT(in.out, HasSubstr("has no Specific Heat; it is imported without one"));
  // With the defaults the two shells take for what their lists do not give.
  EXPECT_THAT(in.out, HasSubstr("6 warnings"));
  const std::string state = ReadFile(Saved());
  // Material_1 is the plate's (short), Material_2 the strip's (whole).
  EXPECT_THAT(MaterialProperty(state, "Material_1", "MassDensity"), HasSubstr("specified=\"1\""));
  for (const char* property : {"SpecificHeat", "ThermalConductivity"}) {
    SCOPED_TRACE(property);
    EXPECT_THAT(MaterialProperty(state, "Material_1", property), HasSubstr("unset=\"1\""));
    EXPECT_THAT(MaterialProperty(state, "Material_2", property), HasSubstr("specified=\"1\""));
  }
  EXPECT_EQ(std::string::npos, state.find("-1e+04"));
  EXPECT_EQ(std::string::npos, state.find("-10000"));
}

// A negative specific heat or conductivity is named at the line that gives
// it, and kept.
TEST_P(RadiationEsaradTest, NegativeThermalValuesAreNamed) {
  const std::string file = kLists + "/negative.esa";
  const Outcome in = Import("ESARAD", file, Inches());
  ASSERT_EQ(0, in.status) << in.out << in.err;
  EXPECT_THAT(in.out, HasSubstr(file + ":2: Warning, odd gives a negative specific heat (-896) "
                                       "and a negative conductivity (-167); the values are "
                                       "kept\n"));
  EXPECT_THAT(in.out, HasSubstr(file + ":7: Warning, bulk of shell skin gives a negative "
                                       "conductivity (-0.5); the value is kept\n"));
  const std::string state = ReadFile(Saved());
  EXPECT_THAT(MaterialProperty(state, "Material_1", "SpecificHeat"), HasSubstr("value=\"-"));
  EXPECT_THAT(MaterialProperty(state, "Material_2", "ThermalConductivity"), HasSubstr("value=\"-"));
}

INSTANTIATE_TEST_SUITE_P(Hosts, RadiationEsaradTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "English" : "Metric");
                         });

}  // namespace
