// Solution files written from the file's description (tests/data/xml_import/kinds)
// through vornhost into fresh metric and English hosts and out again: each
// reference reaches the object of the kind its property names, ids being given
// per kind; the "not set" mark stays no value; rows out of order and thin shells
// without their thickness or material are named.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/driver/SolverXmlImported.h"
#include "host/driver/SolverXmlTrip.h"
#include "host/driver/VornhostRunner.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using solver_xml_values::Travel;
using solver_xml_values::Trip;
using vornhost_test::kPartialLine;

const char* const kNoErrors = "Import complete.  No errors found.";

std::string Fixture(const std::string& name) {
  return vornhost_test::ReadFile(std::string(BRENN_TEST_DATA) + "/xml_import/kinds/" + name);
}

// The element of tag whose start tag holds marker, start tag to end tag.
std::string Block(const std::string& text, const std::string& tag, const std::string& marker) {
  const std::size_t at = text.find(marker);
  if (at == std::string::npos) return std::string();
  const std::size_t start = text.rfind("<" + tag + " ", at);
  const std::size_t end = text.find("</" + tag + ">", at);
  if (start == std::string::npos || end == std::string::npos) return std::string();
  return text.substr(start, end - start);
}

// The property element of that name inside a block, as written.
std::string PropertyOf(const std::string& block, const std::string& name) {
  const std::size_t at = block.find("<Property name=\"" + name + "\"");
  if (at == std::string::npos) return std::string();
  return block.substr(at, block.find("</Property>", at) - at);
}

class ReferenceKinds : public ::testing::TestWithParam<bool> {};

// An optical property, a layer and a thermostat share the id 3. The host numbers
// every modeling object in one series, so two of them are given new ids, said
// with the references that follow them; each reference still names the object
// of its kind.
TEST_P(ReferenceKinds, EachReferenceNamesTheObjectOfItsKind) {
  const Trip trip = Travel(Fixture("shared_ids.xml"), GetParam());
  EXPECT_THAT(trip.import.out, HasSubstr(kNoErrors)) << trip.import.out;
  EXPECT_THAT(trip.import.out,
              HasSubstr("Layer 3 \"Skin\" has the id of Optical Properties 3 \"Paint\", and the "
                        "host numbers every modeling object in one series; it is imported with "
                        "id 4, and 0 references to it follow it"));
  EXPECT_THAT(trip.import.out,
              HasSubstr("Thermostat 3 \"Stat\" has the id of Optical Properties 3 \"Paint\", and "
                        "the host numbers every modeling object in one series; it is imported "
                        "with id 5, and 1 references to it follow it"));
  for (const std::string* written : {&trip.own, &trip.other}) {
    EXPECT_THAT(*written, HasSubstr("<Thermostat uid=\"5\" uname=\"Stat\">"));
    EXPECT_THAT(*written, HasSubstr("<Layer uid=\"4\" uname=\"Skin\">"));
    EXPECT_THAT(*written, HasSubstr("<OpticalProperty uid=\"3\" uname=\"Paint\">"));
    // The heater's thermostat is the thermostat, not the optical property.
    const std::string heater = PropertyOf(Block(*written, "ThermalLoad", "uname=\"Heater\""),
                                          "Thermostat");
    EXPECT_THAT(heater, HasSubstr("type=\"Thermostat\"")) << heater;
    EXPECT_THAT(heater, HasSubstr("<Value>5</Value>")) << heater;
    // The layer's and the set's optical references stay with the optical property.
    const std::string top = PropertyOf(Block(*written, "Layer", "uname=\"Skin\""),
                                       "Top Optical Properties");
    EXPECT_THAT(top, HasSubstr("type=\"Optical Properties\"")) << top;
    EXPECT_THAT(top, HasSubstr("<Value>3</Value>")) << top;
    EXPECT_THAT(*written, HasSubstr("<Set elementType=\"HEXA8\" material=\"1\" "
                                    "opticalProperty=\"3\">"));
  }
}

// A reference to an object of another kind that has its id is named with the
// object, property, id and line and not taken; so is a heater switched on with
// a "Thermostat" of 0 or -1.
TEST_P(ReferenceKinds, AReferenceToAnObjectOfAnotherKindIsNamedAndNotTaken) {
  const Trip trip = Travel(Fixture("wrong_kinds.xml"), GetParam());
  for (const char* named :
       {"Error: line 48: property \"Thermostat\" of ThermalLoad 4 \"ByLayer\" names thermostat 7, "
        "which is not defined (Layer 7 \"Skin\" is of another kind); the reference is not "
        "imported",
        "Error: line 22: property \"Top Optical Properties\" of Layer 7 \"Skin\" names optical "
        "property 2, which is not defined (Thermostat 2 \"Stat\" is of another kind); the "
        "reference is not imported",
        "Error: line 33: property \"optical properties\" of element set \"HEXA8\" names optical "
        "property 2, which is not defined (Thermostat 2 \"Stat\" is of another kind)",
        "Error: line 56: ThermalLoad 5 \"ByZero\" has \"Control Heater\" on, and its "
        "\"Thermostat\" 0 names no thermostat; it is imported without one",
        "Error: line 62: ThermalLoad 6 \"ByNone\" has \"Control Heater\" on, and its "
        "\"Thermostat\" -1 names no thermostat; it is imported without one"})
    EXPECT_THAT(trip.import.out, HasSubstr(named));
  EXPECT_THAT(trip.import.out, HasSubstr(kPartialLine));
  // Nothing names the layer as a thermostat or the thermostat as an optical
  // property.
  EXPECT_THAT(trip.own, Not(HasSubstr("<Value>7</Value>")));
  EXPECT_THAT(trip.own, Not(HasSubstr("opticalProperty=\"2\"")));
  EXPECT_THAT(PropertyOf(Block(trip.own, "Layer", "uname=\"Skin\""), "Top Optical Properties"),
              Not(HasSubstr("<Value>2</Value>")));
}

// The "not set" mark as a constant and as a table cell, in an Inches file whose
// heat loads, specific heats and conductivities carry the English factor: no
// value in either host, and the mark again where the export writes a table.
TEST_P(ReferenceKinds, TheNotSetMarkIsNoValueInEitherHost) {
  const bool english = GetParam();
  const solver_xml_values::Imported read =
      solver_xml_values::Import(Fixture("no_value_marks.xml"), english);
  EXPECT_THAT(read.log, HasSubstr(kNoErrors)) << read.log;
  const std::string al = Block(read.state, "material", "name=\"Al\"");
  EXPECT_THAT(al, HasSubstr("name=\"SpecificHeat\" kind=\"double\" unset=\"1\"")) << al;
  EXPECT_THAT(al, HasSubstr("name=\"ThermalConductivity\" kind=\"double\" unset=\"1\"")) << al;
  const std::string heater = Block(read.state, "lbc", "name=\"Heater\"");
  EXPECT_THAT(heater, Not(HasSubstr("value=\"-"))) << heater;
  EXPECT_THAT(read.state, HasSubstr("<row>0 -777777</row>"));
  EXPECT_THAT(read.state, HasSubstr(" -777777</row>"));
  const Trip trip = Travel(Fixture("no_value_marks.xml"), english);
  for (const std::string* written : {&trip.own, &trip.other}) {
    EXPECT_THAT(*written, HasSubstr("0.0000000E+000   -7.7777700E+005</_>"));
    EXPECT_THAT(*written, HasSubstr("-7.7777700E+005</_>"));
    EXPECT_THAT(*written, Not(HasSubstr("-8.33")));
    EXPECT_THAT(*written, Not(HasSubstr("E+009")));
    EXPECT_THAT(*written, Not(HasSubstr("E+008")));
  }
}

// A thin shell without its physical property has no thickness, whether or not
// it names its material: both sets are named, in a thermal and in a flow
// solution.
TEST_P(ReferenceKinds, AThinShellWithoutThicknessIsNamedWhateverItNames) {
  for (const char* solution : {"class=\"Thermal\" solution=\"Thermal\"",
                               "class=\"Flow\" solution=\"Flow\""}) {
    SCOPED_TRACE(solution);
    std::string document = Fixture("thin_shells.xml");
    const std::string thermal = "class=\"Thermal\" solution=\"Thermal\"";
    document.replace(document.find(thermal), thermal.size(), solution);
    const solver_xml_values::Imported read = solver_xml_values::Import(document, GetParam());
    for (const char* named :
         {"element set 1 \"QUAD4 Thin Shell\" has no material; its elements are imported "
          "without a material",
          "element set 1 \"QUAD4 Thin Shell\" has no physical property and no thickness table; "
          "its elements are imported without a thickness",
          "element set 2 \"TRI3 Thin Shell\" has no physical property and no thickness table; "
          "its elements are imported without a thickness"})
      EXPECT_THAT(read.log, HasSubstr(named)) << read.log;
    EXPECT_THAT(read.log, HasSubstr(kPartialLine));
  }
}

INSTANTIATE_TEST_SUITE_P(Hosts, ReferenceKinds, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "English" : "Metric");
                         });

// Rows out of ascending order, or a value given in several rows, are named
// with what the table then means, in every unit system, and kept as written.
TEST(TableRows, RowsOutOfOrderOrRepeatedAreNamedInEveryUnitSystem) {
  const char* const systems[] = {"Meters",      "Foot Pound",  "Meters Kilograms",
                                 "Foot Poundal", "Millimeters", "Centimeters",
                                 "Inches",      "Millimeters Kilograms", "Millimeters Newtons"};
  for (const bool english : {false, true}) {
    SCOPED_TRACE(english ? "English host" : "metric host");
    for (const char* system : systems) {
      SCOPED_TRACE(system);
      std::string document = Fixture("table_rows.xml");
      const std::string meters = "<System>Meters</System>";
      document.replace(document.find(meters), meters.size(),
                       std::string("<System>") + system + "</System>");
      const solver_xml_values::Imported read = solver_xml_values::Import(document, english);
      for (const char* named :
           {"Material 1 \"Falling\", line 10: table Thermal Conductivity: the row of "
            "\"Temperature\" 300 follows the row of 400, out of ascending order; the rows are "
            "kept as written, and the table is read in ascending order of \"Temperature\"",
            "line 15: table Specific Heat: the row of \"Temperature\" 400 follows the row of "
            "500, out of ascending order",
            "line 38: table Heat Load: \"Time\" 60 is given in 2 rows; they are kept as written, "
            "and the table steps at 60 from the value of the first of them to that of the last"})
        EXPECT_THAT(read.log, HasSubstr(named)) << read.log;
      // Kept as written: nothing is lost, and the import says it warned.
      EXPECT_THAT(read.log, HasSubstr(std::string(kNoErrors) + "  3 warnings (see above)."));
    }
  }
}

}  // namespace
