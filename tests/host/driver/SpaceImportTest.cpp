// A universal file of a model in space through vornhost import: its radiation,
// orbit, articulation and heating records become host objects that the
// imported study's solution uses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/driver/VornhostRunner.h"

namespace {

using ::testing::HasSubstr;
using vornhost_test::CleanEnvironment;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

const std::string kImport = std::string(BRENN_TEST_DATA) + "/host/import/";

// The value of the attribute in the start tag that begins at `at`.
std::string AttributeAt(const std::string& text, std::size_t at, const std::string& name) {
  const std::size_t end = text.find('>', at);
  const std::size_t found = text.find(" " + name + "=\"", at);
  if (found == std::string::npos || found > end) return std::string();
  const std::size_t begin = found + name.size() + 3;
  return text.substr(begin, text.find('"', begin) - begin);
}

// The value of `attribute` of every `<tag ` element, keyed by the value of `key`.
std::map<std::string, std::string> ByAttribute(const std::string& state, const std::string& tag,
                                               const std::string& key,
                                               const std::string& attribute) {
  std::map<std::string, std::string> values;
  for (std::size_t at = state.find("<" + tag + " "); at != std::string::npos;
       at = state.find("<" + tag + " ", at + 1))
    values[AttributeAt(state, at, key)] = AttributeAt(state, at, attribute);
  return values;
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

TEST(SpaceImportTest, RadiationOrbitArticulationAndHeatingReachTheHostAndTheStudysLoads) {
  ScratchDirectory dir;
  const std::string saved = dir.File("saved.xml");
  const Outcome outcome = dir.Run(
      {"--save", saved, "import", "--type", "0", "--file", kImport + "space_environment.unv"},
      CleanEnvironment({}));
  EXPECT_EQ(0, outcome.status) << outcome.err;
  EXPECT_THAT(outcome.out,
              HasSubstr("Import complete.  No errors found.  1 warning (see above).\n"))
      << outcome.out;
  const std::string state = ReadFile(saved);

  // The load, constraint and simulation objects by name, with their host types.
  const std::map<std::string, std::string> lbcs = ByAttribute(state, "lbc", "name", "neutral");
  const std::map<std::string, std::string> expected = {
      {"heater", "Heat Load"},
      {"radiation", "All Radiation"},
      {"sunlight", "All Elements Radiative Heating"},
      {"leo", "All Elements Orbital Heating"},
      {"hinge", "Articulation"},
      {"day", "All Elements Solar Heating Space"},
  };
  EXPECT_EQ(expected, lbcs) << state;

  // The modelling objects they use.
  const std::map<std::string, std::string> ssmos = ByAttribute(state, "ssmo", "name", "type");
  EXPECT_EQ("Orbit", ssmos.count("leo_MO") ? ssmos.at("leo_MO") : "") << state;
  EXPECT_EQ("Articulation Joint", ssmos.count("hinge_MO") ? ssmos.at("hinge_MO") : "") << state;
  EXPECT_EQ("Monte Carlo Settings", ssmos.count("day") ? ssmos.at("day") : "") << state;

  // The study's solution uses every one of the six.
  const std::map<std::string, std::string> keys = ByAttribute(state, "lbc", "name", "key");
  const std::size_t solution = state.find("<solution ");
  ASSERT_NE(std::string::npos, solution) << state;
  const std::string body = state.substr(solution, state.find("</solution>", solution) - solution);
  std::vector<std::string> used;
  for (std::size_t at = body.find("<group "); at != std::string::npos;
       at = body.find("<group ", at + 1)) {
    const std::vector<std::string> words = Words(AttributeAt(body, at, "lbcs"));
    used.insert(used.end(), words.begin(), words.end());
  }
  for (const auto& [name, key] : keys)
    EXPECT_NE(used.end(), std::find(used.begin(), used.end(), key)) << name << "\n" << state;
  EXPECT_EQ(keys.size(), used.size()) << state;
}

}  // namespace
