// Solution files that say one thing in another spelling, or say something the
// reader cannot take as it stands, imported through vornhost into fresh metric
// and English hosts: a spelling that keeps the meaning gives the host the
// model of the plain document; one that changes it is named in the log with its
// line, and the import does not end "No errors found".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include "host/driver/SolverXmlImported.h"
#include "host/driver/SolverXmlTrip.h"
#include "host/driver/VornhostRunner.h"

namespace {

using solver_xml_values::Import;
using solver_xml_values::Imported;
using ::testing::HasSubstr;
using ::testing::Not;

// Replaces the one occurrence of from in text.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  // The search takes the first match, so from has to be long enough to be unique in the document.
  // The item "<el>3</el>" stands in both the heater's and the fixed temperature's selection, which
  // is why the face item case searches for it together with "</Selection>\n</Temperature>".
  const std::size_t at = text.find(from);
  // A non-fatal check, since the ASSERT macros return nothing and cannot stand in a function that
  // returns a string. When from is not found, the text comes back unchanged and the failure shows
  // the string that was searched for.
  EXPECT_NE(std::string::npos, at) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

const char* const kUnits =
    "<Units><System>Meters</System><AbsoluteTemperatureShift>-273.15</AbsoluteTemperatureShift>"
    "</Units>\n";

// Two shells of a material and a property, a heater on one of them, a fixed
// temperature, a free convection with its plate's normal, a layer and a group.
std::string Document(const std::string& units = kUnits) {
  return std::string(
             "<?xml version=\"1.0\"?>\n<SolutionFile version=\"6\" solver=\"VORN THERMAL / "
             "FLOW\" class=\"Thermal\" solution=\"Thermal\">\n") +
         units +
         "<MaterialList><Material uid=\"1\" uname=\"Plate\" type=\"ISO\">\n"
         "<Property name=\"Mass Density\"><Value>2700</Value></Property>"
         "<Property name=\"Specific Heat\"><Value>900</Value></Property>\n"
         "<Property name=\"Thermal Conductivity\"><Value>150</Value></Property>\n"
         "</Material></MaterialList>\n"
         "<PhysicalPropertyTableList>\n"
         "<PhysicalPropertyTable uid=\"1\" uname=\"Sheet\" type=\"Thin Shell\">\n"
         "<Property name=\"Thickness\"><Value>0.002</Value></Property>\n"
         "</PhysicalPropertyTable>\n</PhysicalPropertyTableList>\n"
         "<LayerList><Layer uid=\"1\" uname=\"Skin\" type=\"Layer\">\n"
         "<Property name=\"Thickness\"><Value>0.001</Value></Property>\n"
         "<Property name=\"Material Orientation\"><Value>1 0 0 0 1 0</Value></Property>\n"
         "</Layer></LayerList>\n"
         "<ElementList>\n<Set elementType=\"QUAD4 Thin Shell\" material=\"1\" "
         "physicalProperty=\"1\">\n<E>2 1 2 3 4</E>\n<E>3 5 6 7 8</E>\n</Set>\n</ElementList>\n"
         "<NodeList>\n<N>1 0 0 0</N>\n<N>2 1 0 0</N>\n<N>3 1 1 0</N>\n<N>4 0 1 0</N>\n"
         "<N>5 0 0 1</N>\n<N>6 1 0 1</N>\n<N>7 1 1 1</N>\n<N>8 0 1 1</N>\n</NodeList>\n"
         "<SetList><Set uid=\"4\" uname=\"Both\"><Selection step=\"1\" class=\"Elements\">"
         "<_>2</_><_>3</_></Selection></Set></SetList>\n"
         "<Loads><ThermalLoadList>\n"
         "<ThermalLoad uid=\"1\" uname=\"Heater\" type=\"Heat Load\">\n"
         "<Property name=\"Heat Load\" type=\"Constant\"><Value>100</Value></Property>\n"
         "<Selection step=\"1\"><el>2</el><el>3</el></Selection>\n"
         "</ThermalLoad>\n</ThermalLoadList></Loads>\n"
         "<Constraints><TemperatureList>\n"
         "<Temperature uid=\"2\" uname=\"Fixed\" type=\"Temperature\">\n"
         "<Property name=\"Temperature\"><Value>20</Value></Property>\n"
         "<Selection step=\"1\"><el>3</el></Selection>\n</Temperature>\n"
         "</TemperatureList>\n<ConvectionList>\n"
         "<Convection uid=\"3\" uname=\"Air\" type=\"Free Convection to Environment\">\n"
         "<Property name=\"Normal Vector\"><Value>0 0 1</Value></Property>\n"
         "<Property name=\"Fluid Temperature\"><Value>25</Value></Property>\n"
         "<Selection step=\"1\"><el>2</el></Selection>\n</Convection>\n"
         "</ConvectionList></Constraints>\n</SolutionFile>\n";
}

// Rewrites that keep the meaning: the host holds what it holds from the plain
// document, and the log says what was assumed (a warning at most).
struct Kept {
  // Also the source of the test's name through PickName, so it has to stay unique once everything
  // but letters and digits has become an underscore.
  const char* name;
  std::string document;
  // Null is itself a demand: the log then must not hold the word "warning" at all.
  const char* said;  // a line the log must hold, or null
};

// The table is built anew on each call, and a test finds its case by position. The order therefore
// must not depend on anything that changes between the call that counts the cases and the call
// that picks one.
std::vector<Kept> KeptCases() {
  // A case differs from this document in one place only, so a difference in the resulting host
  // state points at that one rewrite.
  const std::string plain = Document();
  return {
      {"no shift: the system's own", Document("<Units><System>Meters</System></Units>\n"),
       "the \"Units\" block gives no \"AbsoluteTemperatureShift\": temperatures are read in deg "
       "Celsius, the relative scale of \"Meters\" (shift -273.15)"},
      {"the shift given twice alike",
       Document("<Units><System>Meters</System><AbsoluteTemperatureShift>-273.15"
                "</AbsoluteTemperatureShift><AbsoluteTemperatureShift>-273.15"
                "</AbsoluteTemperatureShift></Units>\n"),
       "gives \"AbsoluteTemperatureShift\" 2 times (\"-273.15\"); it is read once"},
      {"several ids in one item", Replaced(plain, "<el>2</el><el>3</el>", "<el>2 3</el>"), nullptr},
      {"several ids in one group item", Replaced(plain, "<_>2</_><_>3</_>", "<_>2\n3</_>"),
       nullptr},
      {"a group's elements in two selections",
       Replaced(plain, "<_>2</_><_>3</_></Selection>",
                "<_>2</_></Selection><Selection step=\"1\" class=\"Elements\"><_>3</_>"
                "</Selection>"),
       nullptr},
      {"one step in two selections",
       Replaced(plain, "<el>2</el><el>3</el></Selection>",
                "<el>2</el></Selection><Selection step=\"1\"><el>3</el></Selection>"),
       "ThermalLoad 1 \"Heater\" gives selection step 1 a second time; the step selects what "
       "both selections do"},
  };
}

// The counterpart of Kept for rewrites that lose or alter something: the log has to name the loss,
// and the state is not compared with that of the plain document.
struct Changed {
  const char* name;
  std::string document;
  // Fragments that all have to occur in the log, in any order. Several begin in the middle of a
  // message, so the text before them is left open.
  std::vector<std::string> named;
  // Whether nothing of the document reaches the host.
  bool refused = false;
};

// Positions in this table serve as test parameters, just as in KeptCases.
std::vector<Changed> ChangedCases() {
  const std::string plain = Document();
  const std::string heat =
      "<Property name=\"Heat Load\" type=\"Constant\"><Value>100</Value>"
      "</Property>";
  // Used twice in the nan case: the inner Replaced turns "0 0 1" into "nan 0 1" within this
  // property alone, and the outer one puts the result into the document.
  const std::string normal = "<Property name=\"Normal Vector\"><Value>0 0 1</Value></Property>";
  // Only contradicting units refuse the whole document, since no number in it can then be read;
  // the other cases lose the single value, item or element at fault. The split value "1<br/>00"
  // would give the original 100 if its pieces were joined, so it is the log that shows it was not
  // accepted.
  return {
      {"an empty shift",
       Document(
           "<Units><System>Meters</System><AbsoluteTemperatureShift></AbsoluteTemperatureShift>"
           "</Units>\n"),
       {"Error: line 3: \"AbsoluteTemperatureShift\" is empty: temperatures are read in deg "
        "Celsius (shift -273.15)"}},
      {"a word for the shift",
       Document("<Units><System>Meters</System><AbsoluteTemperatureShift>Celsius"
                "</AbsoluteTemperatureShift></Units>\n"),
       {"Error: line 3: \"AbsoluteTemperatureShift\" is not a number: \"Celsius\""}},
      {"two systems",
       Document("<Units><System>Meters</System><System>Millimeters</System>"
                "<AbsoluteTemperatureShift>-273.15</AbsoluteTemperatureShift></Units>\n"),
       {"Error: line 3: the \"Units\" block gives \"System\" twice, \"Meters\" at line 3 and "
        "\"Millimeters\" at line 3: the units of the numbers are not known; nothing is imported"},
       true},
      {"two shifts",
       Document("<Units><System>Meters</System><AbsoluteTemperatureShift>0"
                "</AbsoluteTemperatureShift>\n<AbsoluteTemperatureShift>-273.15"
                "</AbsoluteTemperatureShift></Units>\n"),
       {"Error: line 4: the \"Units\" block gives \"AbsoluteTemperatureShift\" twice, \"0\" at "
        "line 3 and \"-273.15\" at line 4"},
       true},
      {"two values of a constant",
       Replaced(plain, heat,
                "<Property name=\"Heat Load\" type=\"Constant\"><Value>100</Value><Value>50"
                "</Value></Property>"),
       {"ThermalLoad 1 \"Heater\", line 36: property \"Heat Load\" "
        "holds 2 \"Value\" elements, where a property of type \"Constant\" holds one; it is not "
        "imported"}},
      {"a property given twice",
       Replaced(plain, heat, heat + "\n<Property name=\"Heat Load\"><Value>50</Value></Property>"),
       {"ThermalLoad 1 \"Heater\", line 37: property \"Heat Load\" is given a second time (first "
        "at line 36); the first is kept"}},
      {"a type in lower case",
       Replaced(plain, heat,
                "<Property name=\"Heat Load\" type=\"xytable\" x=\"Time\"><_>0 100</_>"
                "</Property>"),
       {"property \"Heat Load\" has the type \"xytable\", which this reader does not know",
        "\"XYTable\" is one"}},
      {"table rows in a constant",
       Replaced(plain, heat,
                "<Property name=\"Heat Load\" type=\"Constant\"><_>0 100</_></Property>"),
       {"property \"Heat Load\" holds table rows (\"_\"), which a property of type \"Constant\" "
        "does not hold"}},
      {"a value in a table",
       Replaced(plain, heat,
                "<Property name=\"Heat Load\" type=\"XYTable\" x=\"Time\"><Value>100</Value>"
                "</Property>"),
       {"property \"Heat Load\" holds a \"Value\", which a table (type \"XYTable\") does not "
        "hold"}},
      {"a value split by an element",
       Replaced(plain, "<Value>100</Value>", "<Value>1<br/>00</Value>"),
       {"Error: property \"Heat Load\" of ThermalLoad 1 \"Heater\", line 36: \"Value\" holds an "
        "element inside its value (\"00\" after it); the value is not imported"}},
      {"an empty element the reader does not know",
       Replaced(plain, heat, heat + "<Suppressed/>"),
       {"1 element \"Loads.ThermalLoadList.ThermalLoad.Suppressed\" not read"}},
      {"an element with attributes the reader does not know",
       Replaced(plain, heat, heat + "<Flag on=\"1\"/>"),
       {"1 element \"Loads.ThermalLoadList.ThermalLoad.Flag\" not read"}},
      {"ids with a comma",
       Replaced(plain, "<el>2</el><el>3</el>", "<el>2,3</el>"),
       {"ThermalLoad 1 \"Heater\", line 37: selection item \"el\" holds \"2,3\", which is not a "
        "list of whole numbers; the item is not imported"}},
      {"group ids with a comma",
       Replaced(plain, "<_>2</_><_>3</_>", "<_>2,3</_>"),
       {"Set 4 \"Both\", line 33: selection item \"_\" holds \"2,3\""}},
      {"a face item of three numbers",
       Replaced(plain, "<el>3</el></Selection>\n</Temperature>",
                "<fa>3 1 2</fa></Selection>\n</Temperature>"),
       {"Temperature 2 \"Fixed\", line 43: selection item \"fa\" holds \"3 1 2\", not an element "
        "id and a face number"}},
      {"a vector of nan",
       Replaced(plain, normal, Replaced(normal, "0 0 1", "nan 0 1")),
       {"Convection 3 \"Air\", line 48: property \"Normal Vector\" holds a value that is no "
        "finite number: \"nan 0 1\"; it is not imported"}},
      {"an orientation of inf",
       Replaced(plain, "<Value>1 0 0 0 1 0</Value>", "<Value>1 0 0 0 inf 0</Value>"),
       {"Layer 1 \"Skin\", line 15: property \"Material Orientation\" holds a value that is no "
        "finite number: \"1 0 0 0 inf 0\""}},
  };
}

// One case of a table on one host.
struct Pick {
  // A position in KeptCases() or ChangedCases(), whichever the suite uses. The test body and the
  // name generator both look the case up again by this number.
  std::size_t index;
  bool english;
};

// Each case gives two neighbouring picks, metric first: two cases become (0, metric), (0,
// English), (1, metric), (1, English).
std::vector<Pick> Picks(std::size_t cases) {
  std::vector<Pick> picks;
  for (std::size_t i = 0; i < cases; ++i)
    for (const bool english : {false, true}) picks.push_back({i, english});
  return picks;
}

// A template because the two tables have different element types; all it needs of them is a name
// member.
template <typename Case>
std::string PickName(const std::vector<Case>& cases, const Pick& pick) {
  // GoogleTest takes only letters, digits and underscores in a parameter name. For example, "no
  // shift: the system's own" on the metric host becomes "no_shift__the_system_s_own_Metric". The
  // host suffix keeps the two picks of one case apart.
  std::string name = cases[pick.index].name;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name + (pick.english ? "_English" : "_Metric");
}

class SolverXmlKeptSpellingsTest : public ::testing::TestWithParam<Pick> {};

TEST_P(SolverXmlKeptSpellingsTest, GivesTheModelOfThePlainDocument) {
  const Kept c = KeptCases()[GetParam().index];
  const bool english = GetParam().english;
  // The plain document goes into the same kind of host as the rewritten one, so the two states can
  // be compared directly without converting units.
  const Imported expected = Import(Document(), english);
  // Fatal, because a plain document that does not import cleanly would leave nothing meaningful to
  // compare with.
  ASSERT_THAT(expected.log, HasSubstr("Import complete.  No errors found.\n")) << expected.log;
  const Imported imported = Import(c.document, english);
  EXPECT_THAT(imported.log, HasSubstr("Import complete.  No errors found.")) << imported.log;
  // An assumption made by the reader has to be stated in the log, while a spelling that needs no
  // assumption has to pass without a warning.
  if (c.said)
    EXPECT_THAT(imported.log, HasSubstr(c.said)) << imported.log;
  else
    EXPECT_THAT(imported.log, Not(HasSubstr("warning"))) << imported.log;
  // The states are compared whole, so an object that is added, missing or merely different fails
  // the test, even if the log looks right.
  EXPECT_EQ(expected.state, imported.state);
}

INSTANTIATE_TEST_SUITE_P(Cases, SolverXmlKeptSpellingsTest,
                         ::testing::ValuesIn(Picks(KeptCases().size())),
                         [](const ::testing::TestParamInfo<Pick>& info) {
                           return PickName(KeptCases(), info.param);
                         });

class SolverXmlChangedSpellingsTest : public ::testing::TestWithParam<Pick> {};

// Three things are checked: the log names the problem, the import does not claim success, and the
// rest of the document is treated as the case says, either dropped as a whole or still imported.
TEST_P(SolverXmlChangedSpellingsTest, IsNamed) {
  const Changed c = ChangedCases()[GetParam().index];
  const Imported imported = Import(c.document, GetParam().english);
  for (const std::string& line : c.named)
    EXPECT_THAT(imported.log, HasSubstr(line)) << imported.log;
  EXPECT_THAT(imported.log, Not(HasSubstr("No errors found"))) << imported.log;
  // Outside the refused cases the heater must still reach the host, even where its own heat load
  // or selection item was the part left out. One bad value does not take its object with it.
  if (c.refused)
    EXPECT_THAT(imported.log, HasSubstr("nothing was sent to Vorn")) << imported.log;
  else
    EXPECT_THAT(imported.state, HasSubstr("Heater")) << imported.log;
}

INSTANTIATE_TEST_SUITE_P(Cases, SolverXmlChangedSpellingsTest,
                         ::testing::ValuesIn(Picks(ChangedCases().size())),
                         [](const ::testing::TestParamInfo<Pick>& info) {
                           return PickName(ChangedCases(), info.param);
                         });

// A missing or unreadable shift is the system's own: 20 deg Celsius in the
// document arrives as 20 deg Celsius, never as 20 K.
TEST(SolverXmlSpellingsTest, AMissingShiftReadsTheSystemsRelativeScale) {
  // With the shift of -273.15 the fixed temperature of 20 means 20 deg Celsius, which is 293.15 K.
  const Imported relative = Import(Document(), false);
  // With a shift of 0 the same 20 is an absolute temperature, 20 K or -253.15 deg Celsius, so this
  // state has to differ from the relative one.
  const Imported absolute =
      Import(Document("<Units><System>Meters</System><AbsoluteTemperatureShift>0"
                      "</AbsoluteTemperatureShift></Units>\n"),
             false);
  // The two ways to give no usable shift: the element left out, and the element holding only a
  // blank.
  for (const char* units :
       {"<Units><System>Meters</System></Units>\n",
        "<Units><System>Meters</System><AbsoluteTemperatureShift> </AbsoluteTemperatureShift>"
        "</Units>\n"}) {
    SCOPED_TRACE(units);
    const Imported imported = Import(Document(units), false);
    // The pair belongs together. Equality alone would also hold if the shift had no effect on the
    // state; the inequality after it shows that the two scales really give different models.
    EXPECT_EQ(relative.state, imported.state);
    EXPECT_NE(absolute.state, imported.state);
  }
}

}  // namespace

namespace {

using solver_xml_values::AsNumber;
using solver_xml_values::Travel;
using solver_xml_values::Trip;
using solver_xml_values::ValuesOf;

// Wavelengths are micrometres in every unit system: a document in metres and
// one in inches give the host the same numbers, and every export writes them
// as they came, whatever its length unit (the intensity table against
// wavelength beside them, likewise).
class SolverXmlWavelengthTest : public ::testing::TestWithParam<const char*> {};

TEST_P(SolverXmlWavelengthTest, WavelengthsAreMicrometresInEveryUnitSystem) {
  // The document holds only solver parameters, no mesh or loads, so the unit system could affect
  // nothing but these numbers.
  const std::string radiation =
      "<SolverParameters><Radiation>\n"
      "<Property name=\"Bands\"><Value>4</Value></Property>\n"
      "<Property name=\"Minimum Wavelength\"><Value>0.3</Value></Property>\n"
      "<Property name=\"Maximum Wavelength\"><Value>100</Value></Property>\n"
      "<Property name=\"Wavelength Breakpoint Table\" type=\"arrayFloat\"><Value>0.3</Value>"
      "<Value>2.5</Value></Property>\n"
      "<Property name=\"Solar to IR Transition Wavelength\"><Value>4</Value></Property>\n"
      "</Radiation></SolverParameters>\n";
  // Has to agree with the values in the radiation text above. The breakpoint table is not in this
  // list because it holds several values, and it is looked up separately below.
  const std::vector<std::pair<std::string, double>> expected = {
      {"Minimum Wavelength", 0.3},
      {"Maximum Wavelength", 100},
      {"Solar to IR Transition Wavelength", 4},
  };
  {
    const char* const system = GetParam();
    const std::string document =
        std::string(
            "<?xml version=\"1.0\"?>\n<SolutionFile version=\"6\" solver=\"VORN THERMAL "
            "/ FLOW\" class=\"Thermal\" solution=\"Advanced Thermal\">\n<Units><System>") +
        system + "</System><AbsoluteTemperatureShift>0</AbsoluteTemperatureShift></Units>\n" +
        radiation + "</SolutionFile>\n";
    // Document system and host system are varied independently, so both matching and mixed pairs
    // occur, such as a document in metres read by an English host.
    for (const bool english : {false, true}) {
      SCOPED_TRACE(std::string(system) + (english ? ", English host" : ", metric host"));
      const Trip trip = Travel(document, english);
      EXPECT_THAT(trip.import.out, HasSubstr("Import complete.  No errors found.\n"))
          << trip.import.out;
      // Both files the trip yields have to hold the same numbers as the document, so a conversion
      // in either of them would show.
      for (const std::string* file : {&trip.own, &trip.other}) {
        const auto values = ValuesOf(*file);
        for (const auto& [name, value] : expected) {
          SCOPED_TRACE(name);
          const auto found = values.find("SolverParameters/Radiation/Property[" + name + "]/Value");
          // Fatal, as the iterator is dereferenced next and must not be the end of the map.
          ASSERT_NE(values.end(), found) << *file;
          double number = 0;
          ASSERT_TRUE(AsNumber(found->second, number)) << found->second;
          // The tolerance is relative, one part in a million: 1e-4 for the maximum of 100 and 3e-7
          // for the minimum of 0.3. A conversion between metres and inches changes a number by a
          // factor of about 39.37, far outside it.
          EXPECT_NEAR(value, number, value * 1e-6);
        }
        // Only the presence of the table's entry is checked here; its numbers are not compared.
        const auto table =
            values.find("SolverParameters/Radiation/Property[Wavelength Breakpoint Table]/Value");
        ASSERT_NE(values.end(), table) << *file;
      }
    }
  }
}

// No name generator is given, so GoogleTest numbers the two cases 0 and 1; the trace message
// inside the test tells which unit system and host failed.
INSTANTIATE_TEST_SUITE_P(Systems, SolverXmlWavelengthTest, ::testing::Values("Meters", "Inches"));

}  // namespace
