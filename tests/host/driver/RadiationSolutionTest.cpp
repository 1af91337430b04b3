// The solution a TSS, ESARAD or Thermica import sets up (the files bring none)
// as a user finds it in a millimetre and an inch host: its temperatures are
// the host's defaults for a new solution, the same temperature in either host,
// never a zero of the host's own scale.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/driver/RadiationImportFixture.h"
#include "tests/host/driver/SavedStateText.h"

namespace {

using ::testing::HasSubstr;
using vornhost_test::Attribute;
using vornhost_test::ReadFile;

const std::string kData = BRENN_TEST_DATA;

// The dimensions of a temperature level.
const std::string kTemperatureLevel = "0 0 0 1 1 0 0";

// The temperature levels of the saved state's solutions (properties and
// solver parameters, every one the solution holds) by name, and the
// solutions' names.
struct SavedSolution {
  std::vector<std::string> names;
  std::map<std::string, std::string> values;
};

SavedSolution SolutionOf(const std::string& state) {
  SavedSolution saved;
  std::istringstream in(state);
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    const std::size_t open = line.find('<');
    if (open == std::string::npos) continue;
    const std::string tag = line.substr(open);
    if (tag.rfind("<solution ", 0) == 0) {
      inside = true;
      saved.names.push_back(Attribute(tag, "name"));
    } else if (tag.rfind("</solution>", 0) == 0) {
      inside = false;
    } else if (inside && tag.rfind("<property ", 0) == 0 &&
               Attribute(tag, "dims") == kTemperatureLevel && Attribute(tag, "unset") != "1" &&
               !Attribute(tag, "value").empty()) {
      saved.values[Attribute(tag, "name")] = Attribute(tag, "value");
    }
  }
  return saved;
}

// A temperature of the host's scale in kelvin.
double Kelvin(const std::string& value, bool english) {
  const double number = std::stod(value);
  return english ? (number - 32) / 1.8 + 273.15 : number + 273.15;
}

class RadiationSolutionTest : public vornhost_test::RadiationImportTest {};

TEST_F(RadiationSolutionTest, TheSolutionSetUpHoldsTheSameTemperaturesInEitherHost) {
  struct Format {
    const char* type;
    std::string file;
    std::vector<std::string> companions;
  };
  const Format formats[] = {
      {"TSS",
       kData + "/tss/import/model.tss",
       {"--mat", kData + "/tss/import/model.mat", "--opt", kData + "/tss/import/model.opt"}},
      {"ESARAD", kData + "/esarad/panel.esa", {}},
      {"Thermica", kData + "/thermica/panels.thm", {}},
  };
  for (const Format& format : formats) {
    SCOPED_TRACE(format.type);
    std::map<std::string, double> metric;
    for (const bool inches : {false, true}) {
      SCOPED_TRACE(inches ? "inch host" : "millimetre host");
      const vornhost_test::Outcome imported =
          Import(format.type, format.file, inches, format.companions);
      // The TSS fixture holds names the import refuses: the rest arrives.
      ASSERT_THAT(imported.out, HasSubstr("Import complete.")) << imported.out << imported.err;
      const SavedSolution solution = SolutionOf(ReadFile(Saved()));
      ASSERT_EQ(solution.names, std::vector<std::string>{"Solution 1"});
      for (const auto& [name, value] : solution.values) {
        SCOPED_TRACE(name);
        const double kelvin = Kelvin(value, inches);
        // A temperature the solution holds is a physical one (at least 100 K,
        // the lowest default), never the zero of the host's scale.
        EXPECT_GE(kelvin, 100 - 1e-6);
        if (!inches) {
          metric[name] = kelvin;
        } else {
          ASSERT_EQ(1u, metric.count(name)) << "held in an inch host only";
          EXPECT_NEAR(kelvin, metric[name], 1e-6);
        }
      }
      if (inches) EXPECT_EQ(metric.size(), solution.values.size());
    }
    // Every temperature was compared: the initial one, and the black body's
    // range of a solution that radiates.
    EXPECT_EQ(metric.count("Initial Temperature Value"), 1u);
    EXPECT_EQ(metric.count("Minimum Black Body Temperature"), 1u);
  }
}

}  // namespace
