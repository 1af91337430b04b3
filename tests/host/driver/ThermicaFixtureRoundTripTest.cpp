// Every Thermica fixture under tests/data/thermica (found by walking the
// folder), imported through vornhost, exported to Thermica and imported
// again, in a metric and an English host: the primitives come back with the
// same shapes, mesh counts and every property (the values of their materials,
// optical objects and shell properties, not their numbers), or the export's
// or the second import's log names what changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/driver/RadiationImportFixture.h"
#include "tests/host/driver/ThermicaTokens.h"

namespace {

using vornhost_test::Outcome;
using vornhost_test::Primitive;
using vornhost_test::State;

const std::string kData = std::string(BRENN_TEST_DATA) + "/thermica";

std::string Rounded(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.5g", std::fabs(value) < 1e-9 ? 0.0 : value);
  return text;
}

// A primitive as what it is, apart from its name and the numbers of the
// records it refers to: its kind and each property, a reference given by
// the values of the record it names.
std::string Described(const State& state, const Primitive& p) {
  std::string text = p.kind;
  for (const auto& [name, property] : p.properties) {
    text += " | " + name + "=";
    const bool reference = property.kind.find("ref") != std::string::npos ||
                           name.find("optical") != std::string::npos || name == "material";
    if (reference && property.numbers.size() == 1 &&
        state.objects.count(static_cast<int>(property.numbers[0])) != 0) {
      for (const auto& [value, number] : state.objects.at(static_cast<int>(property.numbers[0])))
        text += value + ":" + Rounded(number) + ",";
      continue;
    }
    for (const double number : property.numbers) text += Rounded(number) + ",";
  }
  return text;
}

std::multiset<std::string> Primitives(const State& state) {
  std::multiset<std::string> all;
  for (const auto& entry : state.primitives) all.insert(Described(state, entry.second));
  return all;
}

// Whether a log names a change: a warning or error line.
bool NamesAChange(const std::string& log) {
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);)
    if ((line.find("Warning") != std::string::npos || line.find("Error") != std::string::npos ||
         line.find("error:") != std::string::npos) &&
        line.find("numbers its") == std::string::npos)
      return true;
  return false;
}

class ThermicaFixtureRoundTripTest : public vornhost_test::RadiationImportTest,
                                     public ::testing::WithParamInterface<bool> {};

TEST_P(ThermicaFixtureRoundTripTest, EveryFixtureComesBackOrTheChangeIsNamed) {
  const bool inches = GetParam();
  const std::vector<vornhost_test::Fixture> fixtures = vornhost_test::Fixtures(kData);
  ASSERT_FALSE(fixtures.empty());
  for (const vornhost_test::Fixture& fixture : fixtures) {
    SCOPED_TRACE(fixture.path);
    // The fixture with its companions, in a folder of its own.
    const std::string folder = File("in");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path from(fixture.path);
    vornhost_test::CopyCompanions(fixture.path, folder);
    const std::string source = folder + "/" + from.filename().string();
    std::filesystem::copy_file(fixture.path, source);

    const Outcome first = Import("Thermica", source, inches);
    const std::string firstState = File("first.xml");
    std::filesystem::copy_file(Saved(), firstState,
                               std::filesystem::copy_options::overwrite_existing);
    const State before = Back();
    ASSERT_FALSE(before.primitives.empty()) << first.out;
    const Outcome out = Export(firstState, "Thermica", File("out.thm"), inches);
    ASSERT_EQ(0, out.status) << out.out << out.err;
    // The export names the renumbering of the objects.
    EXPECT_NE(std::string::npos, out.out.find("numbers its")) << out.out;
    const Outcome again = Import("Thermica", File("out.thm"), inches);
    const State after = Back();

    const std::multiset<std::string> was = Primitives(before);
    const std::multiset<std::string> is = Primitives(after);
    std::vector<std::string> lost;
    std::vector<std::string> gained;
    std::set_difference(was.begin(), was.end(), is.begin(), is.end(), std::back_inserter(lost));
    std::set_difference(is.begin(), is.end(), was.begin(), was.end(), std::back_inserter(gained));
    if (lost.empty() && gained.empty()) continue;
    std::string differences;
    for (const std::string& p : lost) differences += "left:  " + p + "\n";
    for (const std::string& p : gained) differences += "back:  " + p + "\n";
    EXPECT_TRUE(NamesAChange(out.out) || NamesAChange(again.out))
        << "the primitives changed and no line names it\n"
        << differences << out.out << again.out;
  }
}

INSTANTIATE_TEST_SUITE_P(Hosts, ThermicaFixtureRoundTripTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "English" : "Metric";
                         });

}  // namespace
