// Temperatures per location across temperature scales: a temperature whose own
// value is the zero of one scale (0 C, 32 F) and a convection whose environment
// temperature is distributed per element, read from documents in metres and in
// inches into a metric and an English host, and written again in solve units of
// every kind of temperature scale (degrees and absolute, Celsius and
// Fahrenheit), each read back into both hosts: every location keeps its
// temperature.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "host/driver/SavedStateText.h"
#include "host/driver/SolverXmlTrip.h"
#include "host/driver/VornhostRunner.h"

namespace {

using ::testing::HasSubstr;
using vornhost_test::CleanEnvironment;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

const std::string kData = std::string(BRENN_TEST_DATA) + "/xml_import/distributed/";

// The temperatures (in degrees Celsius) the saved host holds at the locations
// of a property: its own value times the field's value at each location.
std::vector<double> HeldCelsius(const std::string& state, const std::string& lbc,
                                const std::string& property, bool english) {
  const std::size_t start = state.find("<lbc key=\"");
  std::size_t at = state.find(" name=\"" + lbc + "\"", start);
  const std::size_t end = state.find("</lbc>", at);
  at = state.find("<property name=\"" + property + "\" kind=\"double-field\"", at);
  if (at == std::string::npos || at > end) return {};
  const std::vector<double> own =
      vornhost_test::Numbers(vornhost_test::Attribute(state.substr(at, state.find('>', at) - at),
                                                      "value"));
  std::size_t table = state.find("name=\"" + property + "\" unit=\"Unitless\"/>");
  if (own.size() != 1 || table == std::string::npos) return {};
  const std::size_t tableEnd = state.find("</field-table>", table);
  std::vector<double> held;
  for (std::size_t row = state.find("<row>", table); row < tableEnd;
       row = state.find("<row>", row + 1)) {
    const std::vector<double> numbers =
        vornhost_test::Numbers(state.substr(row + 5, state.find("</row>", row) - row - 5));
    const double value = own[0] * numbers.back();
    held.push_back(english ? (value - 32.0) / 1.8 : value);
  }
  return held;
}

void ExpectHeld(const std::string& state, bool english) {
  const struct {
    const char* lbc;
    const char* property;
    std::vector<double> celsius;
  } kHeld[] = {{"Corners", "Temperature", {310.0, 290.0}},
               {"Air", "Temperature Distribution Field", {40.0, 60.0}}};
  for (const auto& expected : kHeld) {
    SCOPED_TRACE(expected.lbc);
    const std::vector<double> held = HeldCelsius(state, expected.lbc, expected.property, english);
    ASSERT_EQ(held.size(), expected.celsius.size()) << state;
    for (std::size_t i = 0; i < held.size(); ++i) EXPECT_NEAR(held[i], expected.celsius[i], 1e-4);
  }
}

std::vector<std::string> InHost(bool english, std::vector<std::string> words) {
  if (english) words.insert(words.begin(), "--english-units");
  return words;
}

// The document imported into a fresh host; the saved state.
std::string Imported(const ScratchDirectory& dir, const std::string& document, bool english,
                     Outcome* run = nullptr) {
  const Outcome outcome = dir.Run(
      InHost(english, {"--save", "imported.xml", "import", "--type", "3", "--file", document}),
      CleanEnvironment({}));
  EXPECT_THAT(outcome.out, HasSubstr("Import complete.  No errors found.")) << outcome.out;
  if (run != nullptr) *run = outcome;
  return ReadFile(dir.File("imported.xml"));
}

const char* HostName(bool english) { return english ? "English host" : "metric host"; }

TEST(DistributedTemperatures, DocumentsOfEitherScaleArriveInEitherHost) {
  for (const char* document : {"metres.xml", "inches.xml"}) {
    for (const bool english : {false, true}) {
      SCOPED_TRACE(std::string(document) + ", " + HostName(english));
      ScratchDirectory dir;
      ASSERT_FALSE(dir.Path().empty());
      Outcome run;
      ExpectHeld(Imported(dir, kData + document, english, &run), english);
      // An own value on the host's zero cannot scale the values per location:
      // the host holds another, which is said.
      if (!english) {
        EXPECT_THAT(run.out, HasSubstr("\"Corners\": \"Temperature\" "));
        EXPECT_THAT(run.out, HasSubstr("is the zero of this host's temperature scale"));
      }
    }
  }
}

// The host's state with its solution's solve units set to system, on the
// absolute scale or the relative one.
std::string SolvedIn(const std::string& state, int system, bool absolute) {
  std::string text = solver_xml_values::WithSolveUnits(state, system);
  for (const char* name : {"Temperature SI", "Temperature IN"}) {
    const std::string key = std::string("<property name=\"") + name + "\"";
    const std::size_t at = text.find(key);
    if (at == std::string::npos) continue;
    const std::size_t from = text.find("value=\"", at) + 7;
    text.replace(from, text.find('"', from) - from, absolute ? "1" : "0");
  }
  return text;
}

void TravelFrom(bool english) {
  ScratchDirectory dir;
  ASSERT_FALSE(dir.Path().empty());
  const std::string imported = Imported(dir, kData + "metres.xml", english);
  const struct {
    int system;
    bool absolute;
    const char* what;
  } kSolveUnits[] = {{0, false, "metres, C"},
                     {0, true, "metres, K"},
                     {6, false, "inches, F"},
                     {6, true, "inches, R"},
                     {9, false, "millimetres, C"}};
  for (const auto& units : kSolveUnits) {
    SCOPED_TRACE(units.what);
    std::ofstream(dir.File("solved.xml"), std::ios::binary)
        << SolvedIn(imported, units.system, units.absolute);
    dir.Run(InHost(english, {"--state", "solved.xml", "export", "--file", "written.xml"}),
            CleanEnvironment({}));
    const std::string written = ReadFile(dir.File("written.xml"));
    ASSERT_THAT(written, HasSubstr("<SelectionData step=\"2\">"));
    if (units.system == 6 && !units.absolute) {
      // 104 and 140 F over the field's own 68 F, which the file gives.
      EXPECT_THAT(written, HasSubstr("<el>1    1.5294118E+000</el>"));
      EXPECT_THAT(written, HasSubstr("<el>2    2.0588235E+000</el>"));
      EXPECT_THAT(written, HasSubstr("<Property name=\"Temperature Distribution Field\">\n"
                                     "          <Value> 6.8000000E+001</Value>"));
    }
    for (const bool back : {false, true}) {
      SCOPED_TRACE(std::string("read back into the ") + HostName(back));
      ExpectHeld(Imported(dir, dir.File("written.xml"), back), back);
    }
  }
}

TEST(DistributedTemperatures, WrittenInEveryScaleFromAMetricHostTheyComeBack) {
  TravelFrom(false);
}

TEST(DistributedTemperatures, WrittenInEveryScaleFromAnEnglishHostTheyComeBack) {
  TravelFrom(true);
}

}  // namespace
