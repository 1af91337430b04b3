// What a solution-file import keeps when part of the file cannot be taken as
// written, and what its closing line then says; and a value the model does not
// hold, which the export leaves out rather than write as a number that reads
// back as one. Each through vornhost, in a metric and in an English host.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "tests/host/driver/SavedStateText.h"
#include "host/driver/VornhostRunner.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::Attribute;
using vornhost_test::CleanEnvironment;
using vornhost_test::InEnglishHost;
using vornhost_test::Numbers;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

const std::string kKept = std::string(BRENN_TEST_DATA) + "/xml_import/kept/";

struct Imported {
  Outcome run;
  std::string state;  // the host after the import
};

Outcome RunIn(const ScratchDirectory& dir, std::vector<std::string> words, bool english) {
  if (english) words = InEnglishHost(words, dir.Path());
  return dir.Run(words, CleanEnvironment({}));
}

Imported ImportInto(const ScratchDirectory& dir, const std::string& file, bool english,
                    const std::string& saved = "after.xml") {
  Imported result;
  result.run =
      RunIn(dir, {"--save", dir.File(saved), "import", "--type", "3", "--file", file}, english);
  result.state = ReadFile(dir.File(saved));
  return result;
}

// The tag of the property of that name in the object (of the state) whose
// tag holds `owner`; empty when there is none.
std::string PropertyTag(const std::string& state, const std::string& owner,
                        const std::string& property) {
  const std::size_t object = state.find(owner);
  if (object == std::string::npos) return std::string();
  const std::size_t at = state.find("<property name=\"" + property + "\"", object);
  if (at == std::string::npos) return std::string();
  return state.substr(at, state.find('>', at) - at);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

const char* const kPartial =
    "Import complete.  Some records read were not imported (see the warnings above).\n";

class ImportKeepsWhatItCan : public ::testing::TestWithParam<bool> {};

// A table the host cannot make (its rows do not fit its axes: no axis given)
// is left out with the property that is it, each named; the other material,
// the other load and the mesh arrive.
TEST_P(ImportKeepsWhatItCan, ATableTheHostCannotMakeCostsOnlyItsProperty) {
  ScratchDirectory dir;
  const std::string file = kKept + "table_without_axis.xml";
  const Imported import = ImportInto(dir, file, GetParam());
  const std::string& log = import.run.out;
  EXPECT_THAT(log, HasSubstr(file + ": line 8: table \"Table1\" cannot be made: its row 1 holds "
                                    "2 numbers, not the 1 of its axes (0) and values (1); it is "
                                    "not imported\n"));
  EXPECT_THAT(log, HasSubstr(file + ": material 1 \"Steel\": property \"ThermalConductivity\" is "
                                    "the table \"Table1\", which is not imported; the property "
                                    "is not imported\n"));
  EXPECT_THAT(log, HasSubstr(file + ": line 32: table \"Table3\" cannot be made"));
  EXPECT_THAT(log, HasSubstr(file + ": Heat Load 1 \"Heater\": property \"Heat Load\" is the "
                                    "table \"Table3\""));
  EXPECT_THAT(log, HasSubstr(kPartial));
  EXPECT_THAT(log, Not(HasSubstr("Error sending")));

  const std::string& state = import.state;
  EXPECT_THAT(PropertyTag(state, "name=\"Steel\"", "ThermalConductivity"), HasSubstr("unset=\"1\""))
      << log;
  EXPECT_THAT(PropertyTag(state, "name=\"Steel\"", "MassDensity"), HasSubstr("specified=\"1\""));
  EXPECT_THAT(PropertyTag(state, "name=\"Copper\"", "ThermalConductivity"), HasSubstr(" table=\""));
  EXPECT_THAT(PropertyTag(state, "name=\"Heater\"", "Heat Load"), Not(HasSubstr("specified")));
  EXPECT_THAT(PropertyTag(state, "name=\"Lamp\"", "Heat Load"), HasSubstr("specified=\"1\""));
  EXPECT_THAT(state, HasSubstr("label=\"2\""));
}

// A name with a character the host's texts cannot hold arrives with "?" in its
// place, named: the closing line counts it as imported with characters changed,
// beside any record that was not imported; never as clean.
TEST_P(ImportKeepsWhatItCan, NamesWithCharactersChangedAreCountedAsImported) {
  {
    ScratchDirectory dir;
    const std::string file = kKept + "name_outside_latin1.xml";
    const Imported import = ImportInto(dir, file, GetParam());
    const std::string& log = import.run.out;
    EXPECT_THAT(log, HasSubstr(file + ", line 5: the attribute \"uname\" of \"Material\" holds the "
                                      "character U+20AC"));
    EXPECT_THAT(log, HasSubstr(file + ", line 22: the attribute \"uname\" of \"ThermalLoad\" holds "
                                      "the character U+2013"));
    EXPECT_THAT(log, HasSubstr("Import complete.  All records read were imported, 2 names or "
                               "texts with characters changed (see the warnings above).\n"));
    EXPECT_THAT(log, Not(HasSubstr("not imported")));
    EXPECT_THAT(log, Not(HasSubstr("No errors found")));
    EXPECT_NE(0, import.run.status);
    EXPECT_THAT(import.state, HasSubstr("name=\"Stahl ?\""));
    EXPECT_THAT(import.state, HasSubstr("name=\"Heizung ? oben\""));
  }
  ScratchDirectory dir;
  const std::string both = dir.File("both.xml");
  std::ofstream(both, std::ios::binary)
      << Replaced(ReadFile(kKept + "table_without_axis.xml"), "uname=\"Copper\"",
                  "uname=\"Kupfer &#x2013;\"");
  const Imported import = ImportInto(dir, both, GetParam());
  EXPECT_THAT(import.run.out,
              HasSubstr("Import complete.  Some records read were not imported, and 1 name or "
                        "text was imported with characters changed (see the warnings above).\n"));
  EXPECT_THAT(import.state, HasSubstr("name=\"Kupfer ?\""));
}

// A load whose option chooses which property holds its value is checked for
// that property: the lamp's option asks for a flux it does not give.
TEST_P(ImportKeepsWhatItCan, TheValueAnOptionChoosesIsCheckedForBeingThere) {
  ScratchDirectory dir;
  const Imported import = ImportInto(dir, kKept + "value_by_option.xml", GetParam());
  const std::string& log = import.run.out;
  EXPECT_THAT(log, HasSubstr("Warning: line 28: RadiativeHeating 1 \"Lamp\" has no \"Flux "
                             "Value\"; it is imported without one\n"));
  EXPECT_THAT(log, Not(HasSubstr("\"Spot\" has no")));
  EXPECT_THAT(log, HasSubstr("1 warning (see above)"));
  EXPECT_THAT(PropertyTag(import.state, "name=\"Spot\"", "Power Value"),
              HasSubstr("specified=\"1\""));
  EXPECT_THAT(import.state, HasSubstr("name=\"Lamp\""));
}

// A material of no phase change: its phase temperature, which the model does
// not hold, is not written in any solve unit system (a 0 would read back as
// 0 degF or 0 K) and comes back not held; a material that melts keeps its own.
TEST_P(ImportKeepsWhatItCan, APhaseTemperatureNotHeldComesBackNotHeld) {
  const bool english = GetParam();
  ScratchDirectory dir;
  const std::string document = dir.File("document.xml");
  std::ofstream(document, std::ios::binary)
      << "<?xml version=\"1.0\"?>\n"
         "<SolutionFile version=\"6\" solver=\"VORN THERMAL / FLOW\" class=\"Thermal\" "
         "solution=\"Thermal\">\n"
         "<Units><System>Meters</System><AbsoluteTemperatureShift>0</AbsoluteTemperatureShift>"
         "</Units>\n"
         "<MaterialList>\n"
         "<Material uid=\"1\" uname=\"Steel\" type=\"ISO\">\n"
         "<Property name=\"Mass Density\"><Value>7800</Value></Property>\n"
         "<Property name=\"Specific Heat\"><Value>500</Value></Property>\n"
         "<Property name=\"Thermal Conductivity\"><Value>40</Value></Property>\n"
         "</Material>\n"
         "<Material uid=\"2\" uname=\"Wax\" type=\"ISO\">\n"
         "<Property name=\"Mass Density\"><Value>900</Value></Property>\n"
         "<Property name=\"Specific Heat\"><Value>2100</Value></Property>\n"
         "<Property name=\"Thermal Conductivity\"><Value>0.2</Value></Property>\n"
         "<Property name=\"Latent Heat\"><Value>200000</Value></Property>\n"
         "<Property name=\"Phase Temperature\"><Value>330</Value></Property>\n"
         "</Material>\n"
         "</MaterialList>\n"
         "<ElementList>\n<Set elementType=\"TRI3 Thin Shell\" material=\"1\">\n<E>1 1 2 3</E>\n"
         "</Set>\n<Set elementType=\"TRI3 Thin Shell\" material=\"2\">\n<E>2 1 3 4</E>\n</Set>\n"
         "</ElementList>\n"
         "<NodeList>\n<N>1 0 0 0</N>\n<N>2 1 0 0</N>\n<N>3 1 1 0</N>\n<N>4 0 1 0</N>\n"
         "</NodeList>\n"
         "</SolutionFile>\n";
  const Imported first = ImportInto(dir, document, english);
  ASSERT_THAT(PropertyTag(first.state, "name=\"Steel\"", "PhaseTemp"), HasSubstr("unset=\"1\""))
      << first.run.out;
  const std::vector<double> melting =
      Numbers(Attribute(PropertyTag(first.state, "name=\"Wax\"", "PhaseTemp"), "value"));
  ASSERT_EQ(1u, melting.size());

  const std::string key = "<property name=\"Solve-Time Units\"";
  ASSERT_NE(std::string::npos, first.state.find(key));
  for (int system = 0; system <= 8; ++system) {
    SCOPED_TRACE("solve units " + std::to_string(system));
    std::string inSystem = first.state;
    for (std::size_t at = inSystem.find(key); at != std::string::npos;
         at = inSystem.find(key, at + 1)) {
      const std::size_t from = inSystem.find("value=\"", at) + 7;
      inSystem.replace(from, inSystem.find('"', from) - from, std::to_string(system));
    }
    const std::string state = dir.File("system.xml");
    std::ofstream(state, std::ios::binary) << inSystem;
    const std::string written = dir.File("written" + std::to_string(system) + ".xml");
    const Outcome exported = RunIn(dir, {"--state", state, "export", "--file", written}, english);
    ASSERT_EQ(0, exported.status) << exported.out << exported.err;
    const std::string text = ReadFile(written);
    const std::size_t wax = text.find("uname=\"Wax\"");
    ASSERT_NE(std::string::npos, wax);
    EXPECT_EQ(std::string::npos, text.substr(0, wax).find("\"Phase Temperature\""));
    EXPECT_NE(std::string::npos, text.find("\"Phase Temperature\"", wax));

    const Imported back = ImportInto(dir, written, english, "back.xml");
    EXPECT_THAT(PropertyTag(back.state, "name=\"Steel\"", "PhaseTemp"), HasSubstr("unset=\"1\""))
        << back.run.out;
    const std::vector<double> again =
        Numbers(Attribute(PropertyTag(back.state, "name=\"Wax\"", "PhaseTemp"), "value"));
    ASSERT_EQ(1u, again.size());
    EXPECT_NEAR(melting[0], again[0], 1e-4 * std::fabs(melting[0]));
  }
}

INSTANTIATE_TEST_SUITE_P(Hosts, ImportKeepsWhatItCan, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "English" : "Metric";
                         });

}  // namespace
