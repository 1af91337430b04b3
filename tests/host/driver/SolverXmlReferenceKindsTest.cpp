// Solution files written from the file's description (tests/data/xml_import/kinds)
// through vornhost into fresh metric and English hosts and out again: each
// reference, held as a reference, an integer or a list of integers, reaches the
// object of the kind its property names, ids being given per kind; the "not
// set" mark stays no value; rows out of order and thin shells without their
// thickness or material are named.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/driver/SavedStateText.h"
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

// The integer after `from` up to the next quote or "<"; 0 when none.
int IntAt(const std::string& text, std::size_t from) {
  return std::atoi(text.c_str() + from);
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
// heat loads, specific heats and conductivities carry the English factor, and
// on values whose templates hold a number: no value in either host, and the
// mark again where the export writes a table.
TEST_P(ReferenceKinds, TheNotSetMarkIsNoValueInEitherHost) {
  const bool english = GetParam();
  const solver_xml_values::Imported read =
      solver_xml_values::Import(Fixture("no_value_marks.xml"), english);
  EXPECT_THAT(read.log, HasSubstr(kNoErrors)) << read.log;
  const std::string al = Block(read.state, "material", "name=\"Al\"");
  EXPECT_THAT(al, HasSubstr("name=\"SpecificHeat\" kind=\"double\" unset=\"1\"")) << al;
  EXPECT_THAT(al, HasSubstr("name=\"ThermalConductivity\" kind=\"double\" unset=\"1\"")) << al;
  // A value whose template holds a number holds no value either: the mark is
  // never a number of the template's.
  const struct {
    const char* kind;
    const char* object;
    const char* property;
  } kTemplated[] = {{"lbc", "Heater", "Heat Load"},
                    {"lbc", "Air", "Environment Temperature"},
                    {"ssmo", "Skin", "Thickness"}};
  for (const auto& held : kTemplated) {
    const std::string block =
        Block(read.state, held.kind, std::string("name=\"") + held.object + "\"");
    const std::size_t at = block.find(std::string("<property name=\"") + held.property + "\"");
    ASSERT_NE(at, std::string::npos) << held.object << block;
    EXPECT_THAT(block.substr(at, block.find('>', at) - at), HasSubstr("unset=\"1\""))
        << held.object;
  }
  for (const char* property : {"Initial Temperature Value", "Ambient Conditions Pressure"}) {
    const std::size_t at = read.state.find(std::string("<property name=\"") + property + "\"");
    ASSERT_NE(at, std::string::npos) << property;
    EXPECT_THAT(read.state.substr(at, read.state.find('>', at) - at), HasSubstr("unset=\"1\""))
        << property;
  }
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

// The field table a property of a saved block refers to, start tag to end tag.
std::string TableOf(const std::string& state, const std::string& block,
                    const std::string& property) {
  const std::size_t at = block.find("<property name=\"" + property + "\"");
  if (at == std::string::npos) return std::string();
  const std::size_t key = block.find("table=\"", at);
  if (key == std::string::npos || key > block.find('>', at)) return std::string();
  const std::string number = block.substr(key + 7, block.find('"', key + 7) - key - 7);
  return Block(state, "field-table", "<field-table key=\"" + number + "\"");
}

// The dependent values of a saved field table's rows, in order.
std::vector<double> RowValues(const std::string& table) {
  std::vector<double> values;
  for (std::size_t at = table.find("<row>"); at != std::string::npos;
       at = table.find("<row>", at + 1)) {
    const std::size_t end = table.find("</row>", at);
    values.push_back(std::strtod(table.c_str() + table.rfind(' ', end) + 1, nullptr));
  }
  return values;
}

// A number near the mark is the mark, or a number, alike to every reader that
// meets it: a constant, a table row and a value per location (over its load's
// own value, also one the file gives in eight digits only). 0.08 from the mark
// it is the mark in each place; 0.1 from it, a number converted as any other.
TEST_P(ReferenceKinds, ANumberNearTheMarkIsTheMarkOrANumberToEveryReader) {
  const solver_xml_values::Imported read =
      solver_xml_values::Import(Fixture("near_marks.xml"), GetParam());
  EXPECT_THAT(read.log, HasSubstr(kNoErrors)) << read.log;
  const std::string inside = Block(read.state, "material", "name=\"Inside\"");
  const std::string outside = Block(read.state, "material", "name=\"Outside\"");
  EXPECT_THAT(inside, HasSubstr("name=\"SpecificHeat\" kind=\"double\" unset=\"1\"")) << inside;
  EXPECT_THAT(outside, HasSubstr("name=\"SpecificHeat\" kind=\"double\" specified=\"1\""))
      << outside;
  // Rows over temperature: 1.5, then the number near the mark.
  const std::vector<double> kept = RowValues(TableOf(read.state, inside, "ThermalConductivity"));
  ASSERT_EQ(kept.size(), 2u) << read.state;
  EXPECT_EQ(kept[1], -777777.0);
  const std::vector<double> converted =
      RowValues(TableOf(read.state, outside, "ThermalConductivity"));
  ASSERT_EQ(converted.size(), 2u) << read.state;
  EXPECT_NEAR(converted[1] / converted[0], -777776.9 / 1.5, 1e-9 * 777776.9 / 1.5);
  // Values per element 1 and 2.
  const struct {
    const char* load;
    std::vector<double> values;
  } kLocations[] = {{"Halves", {-777777.0, -388888.45}}, {"Sevenths", {-777777.0, 1.0}}};
  for (const auto& load : kLocations) {
    const std::string block = Block(read.state, "lbc", std::string("name=\"") + load.load + "\"");
    const std::vector<double> values = RowValues(TableOf(read.state, block, "DistributionField"));
    ASSERT_EQ(values.size(), 2u) << load.load << read.state;
    EXPECT_EQ(values[0], load.values[0]) << load.load;
    EXPECT_NEAR(values[1], load.values[1], 1e-9) << load.load;
  }
}

// The mark at one position of a value of several numbers, in every position a
// value takes one: it stays the mark in the host and in both files (never
// converted, though the positions around it are), and each is named with its
// object, property and position at the import and at the export, and counted.
TEST_P(ReferenceKinds, TheMarkAtAPositionIsKeptAndNamedAtBothEnds) {
  const bool english = GetParam();
  const std::string document = Fixture("marks_in_positions.xml");
  const struct {
    const char* tag;       // of the object's element in the file
    const char* object;    // its name
    const char* property;  // as the host holds it
    const char* written;   // as the file writes it
    const char* position;
    const char* exported;  // the object as the export names it
    const char* inState;   // the value in the host, the mark kept
  } kPositions[] = {
      {"Material", "Al", "ThermalConductivity", "Thermal Conductivity", "row 1 of its table",
       "material Al", "<row>-777777 "},
      {"Material", "Al", "ThermalConductivity", "Thermal Conductivity", "row 2 of its table",
       "material Al", " -777777</row>"},
      // A gas constant given as a table makes a gas, whose table is written.
      {"Material", "Air", "GasConstant", "Gas Constant", "row 2 of its table", "material Air",
       " -777777</row>"},
      {"ThermalLoad", "Flux", "Heat Flux", "Heat Flux", "row 1 of its table", "Heat Flux Flux",
       "<row>0 -777777</row>"},
      {"FlowBc", "Inlet", "Scalar to Mixture Mass Fractions", "Scalar to Mixture Mass Fractions",
       "element 2", "Inlet Inlet", "values=\"0.10000000000000001 -777777\""},
      {"FlowSurface", "Wall", "Rotation Axis", "Rotation Axis", "number 1",
       "Boundary Flow Surface Wall", "values=\"-777777 0 0 0 0 1\""},
      {"FlowSurface", "Wall", "Translation Vector", "Translation Vector", "number 2",
       "Boundary Flow Surface Wall", "values=\"0 0 0 0 -777777 1\""},
  };
  const solver_xml_values::Imported read = solver_xml_values::Import(document, english);
  EXPECT_THAT(read.log, HasSubstr(kNoErrors)) << read.log;
  EXPECT_THAT(read.log, HasSubstr("Warning: 7 places of values given as the not-set mark -777777"))
      << read.log;
  const Trip trip = Travel(document, english);
  const std::string said = trip.import.out + trip.import.err;
  // (The gas holds none of its other values: each is named too.)
  EXPECT_THAT(said, HasSubstr(" values the model does not hold are written in the file"))
      << said;
  std::map<std::string, int> marks;  // per property of the file, the marks it holds
  for (const auto& at : kPositions) {
    SCOPED_TRACE(std::string(at.object) + " " + at.property + " " + at.position);
    EXPECT_THAT(read.log, HasSubstr(std::string("property \"") + at.property + "\" of \"" +
                                    at.object + "\" (Vorn's"));
    EXPECT_THAT(read.log, HasSubstr(std::string("holds the not-set mark -777777 in ") +
                                    at.position + ": no value there"));
    EXPECT_THAT(read.state, HasSubstr(at.inState));
    EXPECT_THAT(said,
                HasSubstr(std::string("Warning, ") + at.exported + ": property " + at.property +
                          " holds no value in " + at.position +
                          "; written as the not-set mark -777777"));
    ++marks[std::string(at.tag) + "|" + at.object + "|" + at.written];
  }
  for (const std::string* written : {&trip.own, &trip.other}) {
    for (const auto& [key, count] : marks) {
      const std::size_t bar = key.find('|');
      const std::size_t bar2 = key.rfind('|');
      const std::string property =
          PropertyOf(Block(*written, key.substr(0, bar),
                           "uname=\"" + key.substr(bar + 1, bar2 - bar - 1) + "\""),
                     key.substr(bar2 + 1));
      std::size_t held = 0;
      for (std::size_t at = property.find("-7.7777700E+005"); at != std::string::npos;
           at = property.find("-7.7777700E+005", at + 1))
        ++held;
      EXPECT_EQ(static_cast<std::size_t>(count), held) << key << "\n" << property;
    }
    // No mark is turned into a number by a unit: -777777 degrees Rankine or
    // times a factor would be one of these.
    for (const char* turned : {"E+008", "E+009", "E+010", "-7.7777700E+002", "-4.32"})
      EXPECT_THAT(*written, Not(HasSubstr(turned)));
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

// ---- integer references ----

// Every property that names a modeling object by an integer or a list of
// integers, on each kind of object that has it (integer_refs.xml): the object
// (its name in the host and its element and uname in the file), the property
// as the host holds it and as the file writes it, the kind's word in the
// messages, and the names of the objects its integers name. The objects named
// share their ids with optical properties, and are given new ones.
struct IntegerReference {
  const char* owner;    // the object's name; empty: the solution
  const char* element;  // its element in the file
  const char* held;     // the property in the host
  const char* written;  // and in the file
  const char* word;
  std::vector<std::string> named;
  bool exported;  // whether this solution's file has a place for it
};

const std::vector<IntegerReference>& EveryIntegerReference() {
  static const std::vector<IntegerReference> rows = {
      {"Inlet", "FlowBc", "Inlet Conditions", "Inlet Conditions", "external condition",
       {"ExternalCondition 2"}, true},
      {"Inlet", "FlowBc", "Head Loss", "Head Loss", "head loss", {"HeadLoss 2"}, true},
      {"Inlet", "FlowBc", "Thermostat", "Thermostat", "thermostat", {"Thermostat 2"}, true},
      {"Inlet", "FlowBc", "Fan Speed Controller", "Fan Speed Controller", "fan speed controller",
       {"FanSpeedController 2"}, true},
      {"Inlet", "FlowBc", "Scalar List", "Scalar List", "scalar", {"Scalar 2", "Scalar 3"}, true},
      {"Loop", "FlowBc", "Flow Return Head Loss", "Flow Return Head Loss", "head loss",
       {"HeadLoss 3"}, true},
      {"Loop", "FlowBc", "Flow Extract Head Loss", "Flow Extract Head Loss", "head loss",
       {"HeadLoss 4"}, true},
      {"Grille", "Screen", "Head Loss", "Head Loss", "head loss", {"HeadLoss 3"}, true},
      {"Wall", "FlowSurface", "Convection Properties", "Convection Properties",
       "convection property", {"ConvectionProperty 2"}, true},
      {"Fin", "FlowSurface", "Top Surface Convection Properties",
       "Top Surface Convection Properties", "convection property", {"ConvectionProperty 2"}, true},
      {"Fin", "FlowSurface", "Bottom Surface Convection Properties",
       "Bottom Surface Convection Properties", "convection property", {"ConvectionProperty 2"},
       true},
      {"Block", "FlowBlockage", "Convection Properties", "Convection Properties",
       "convection property", {"ConvectionProperty 2"}, true},
      {"Enclosure", "Radiation", "Monte Carlo Settings", "Monte Carlo Settings",
       "Monte Carlo setting", {"MonteCarloSettings 2"}, true},
      {"Sunlight", "OrbitalHeating", "Orbit and Attitude Parameters",
       "Orbit and Attitude Parameters", "orbit", {"Orbit 2"}, false},
      {"Sunlight", "OrbitalHeating", "Monte Carlo Settings", "Monte Carlo Settings",
       "Monte Carlo setting", {"MonteCarloSettings 2"}, false},
      {"Tracker", "OrbitalTracker", "Select Orbit", "Select Orbit", "orbit", {"Orbit 2"}, false},
      {"Start Scalar", "InitialScalar", "Select Scalar", "Select Scalar", "scalar", {"Scalar 3"},
       true},
      {"Start Flow", "Initial3DFlow", "Scalar List", "Scalar List", "scalar", {"Scalar 2"}, true},
      {"Duct Loss", "DuctBC", "Head Loss", "Head Loss", "duct head loss", {"DuctHeadLoss 2"},
       true},
      {"Stack", "PhysicalPropertyTable", "layers", "Layers", "layer", {"Layer 2", "Layer 3"},
       true},
      {"", "", "Thermostat", "Thermostat", "thermostat", {"Thermostat 2"}, true},
      {"", "", "Advanced Parameters", "Advanced Parameters", "advanced parameter",
       {"AdvancedParameter 2"}, true},
      {"", "", "Generic Entities", "Generic Entities", "generic entity", {"GenericEntity 2"},
       true},
      {"", "", "Ambient Scalar List", "Ambient Scalar List", "scalar", {"Scalar 2"}, true},
      {"", "", "Initial Scalar List", "Initial Scalar List", "scalar", {"Scalar 3"}, true},
      {"", "", "Ablation-Charring Material", "Ablation-Charring Material",
       "ablation-charring material", {"Ablation-Charring 2"}, true},
      {"", "", "Default Convection Properties", "Default Convection Properties",
       "convection property", {"ConvectionProperty 2"}, true},
      {"", "", "Non-Newtonian Fluid", "Non-Newtonian Fluid", "non-Newtonian fluid",
       {"NonNewtonianFluid 2"}, true},
  };
  return rows;
}

// The lists of the objects the rows name.
const char* const kNamedLists[] = {
    "LayerList",          "HeadLossList",          "DuctHeadLossList",     "ExternalConditionsList",
    "ConvectionPropertyList", "MonteCarloSettingsList", "FanSpeedControllerList",
    "ThermostatList",     "ScalarList",            "AdvancedParameterList", "GenericEntityList",
    "AblationList",       "NonNewtonianFluidList", "OrbitList"};

// The document without the elements of tag (each with its content).
std::string Without(std::string document, const std::string& tag) {
  for (std::size_t at = document.find("<" + tag + ">"); at != std::string::npos;
       at = document.find("<" + tag + ">", at)) {
    const std::string close = "</" + tag + ">";
    const std::size_t end = document.find(close, at);
    if (end == std::string::npos) break;
    document.erase(at, end + close.size() - at);
  }
  return document;
}

// The integers a saved host holds for a row: a list's or a single one's.
std::vector<int> HeldIds(const std::string& state, const IntegerReference& row) {
  const std::string tag =
      vornhost_test::PropertyTag(state, *row.owner ? row.owner : "Solution_1", row.held);
  std::vector<int> ids;
  const std::string text = tag.find(" ints=\"") != std::string::npos
                               ? vornhost_test::Attribute(tag, "ints")
                               : vornhost_test::Attribute(tag, "value");
  for (const double id : vornhost_test::Numbers(text)) ids.push_back(static_cast<int>(id));
  return ids;
}

// The host's modeling object of a name: its id (its label); 0 when none.
int HeldIdOf(const std::string& state, const std::string& name) {
  const std::size_t at = state.find("name=\"" + name + "\"");
  const std::size_t open = at == std::string::npos ? at : state.rfind("<ssmo ", at);
  if (open == std::string::npos) return 0;
  return std::atoi(vornhost_test::Attribute(state.substr(open, at - open), "label").c_str());
}

// The integers a written file gives a row; and the uid it gives an object.
std::vector<int> WrittenIds(const std::string& file, const IntegerReference& row) {
  const std::string block =
      *row.owner ? Block(file, row.element, "uname=\"" + std::string(row.owner) + "\"")
                 : file.substr(file.find("<SolutionParameters>"));
  const std::string property = PropertyOf(block, row.written);
  std::vector<int> ids;
  for (std::size_t at = property.find("<Value>"); at != std::string::npos;
       at = property.find("<Value>", at + 1))
    ids.push_back(IntAt(property, at + 7));
  return ids;
}

int WrittenUidOf(const std::string& file, const std::string& name) {
  const std::size_t at = file.find(" uname=\"" + name + "\"");
  const std::size_t uid = at == std::string::npos ? at : file.rfind(" uid=\"", at);
  return uid == std::string::npos ? 0 : IntAt(file, uid + 6);
}

class IntegerReferences : public ::testing::TestWithParam<bool> {};

// Each integer that names an object follows it to the id the host gives it,
// in the host and in the export in either solve unit system; the warning of
// each renumbered object counts the integers that follow it.
TEST_P(IntegerReferences, EachIntegerFollowsTheObjectItNames) {
  const std::string document = Fixture("integer_refs.xml");
  const solver_xml_values::Imported read = solver_xml_values::Import(document, GetParam());
  EXPECT_THAT(read.log, HasSubstr(kNoErrors)) << read.log;
  std::map<std::string, int> follow;
  for (const IntegerReference& row : EveryIntegerReference()) {
    SCOPED_TRACE(std::string(row.owner) + " " + row.held);
    std::vector<int> meant;
    for (const std::string& name : row.named) {
      meant.push_back(HeldIdOf(read.state, name));
      ++follow[name];
    }
    EXPECT_EQ(HeldIds(read.state, row), meant);
    EXPECT_THAT(meant, ::testing::Not(::testing::Contains(0)));
  }
  for (const auto& [name, count] : follow)
    EXPECT_THAT(read.log, HasSubstr("\"" + name + "\" has the id of Optical Properties"));
  EXPECT_THAT(read.log, HasSubstr("Scalar 2\" has the id of Optical Properties 2 \"Paint 2\", "
                                  "and the host numbers every modeling object in one series; it "
                                  "is imported with id 26, and 3 references to it follow it"));
  const Trip trip = Travel(document, GetParam());
  for (const std::string* written : {&trip.own, &trip.other})
    for (const IntegerReference& row : EveryIntegerReference()) {
      if (!row.exported) continue;
      SCOPED_TRACE(std::string(row.owner) + " " + row.written);
      std::vector<int> meant;
      for (const std::string& name : row.named) meant.push_back(WrittenUidOf(*written, name));
      EXPECT_EQ(WrittenIds(*written, row), meant);
    }
}

// Without the objects the integers name, each integer names only an optical
// property's id, or (without those too) no object at all: each is named with
// its object, property and line, and the host holds none of them.
TEST_P(IntegerReferences, AnIntegerNamingNoObjectOfItsKindIsNamed) {
  std::string document = Fixture("integer_refs.xml");
  for (const char* list : kNamedLists) document = Without(document, list);
  for (const bool decoys : {true, false}) {
    SCOPED_TRACE(decoys ? "an optical property has the id" : "no object has the id");
    const std::string rewritten = decoys ? document : Without(document, "OpticalPropertyList");
    const solver_xml_values::Imported read = solver_xml_values::Import(rewritten, GetParam());
    EXPECT_THAT(read.log, HasSubstr(kPartialLine));
    for (const IntegerReference& row : EveryIntegerReference()) {
      SCOPED_TRACE(std::string(row.owner) + " " + row.held);
      const std::string owner =
          *row.owner ? " of " + std::string(row.element) + " " : std::string(" names ");
      for (const std::string& name : row.named) {
        const std::string id = name.substr(name.rfind(' ') + 1);
        const std::string named = std::string("property \"") + row.held + "\"" + owner;
        EXPECT_THAT(read.log, HasSubstr(named)) << read.log;
        const std::string said = std::string(" names ") + row.word + " " + id +
                                 ", which is not defined" +
                                 (decoys ? " (Optical Properties " + id + " \"Paint " + id +
                                               "\" is of another kind)"
                                         : std::string(";"));
        EXPECT_THAT(read.log, HasSubstr(said));
      }
      for (const int held : HeldIds(read.state, row)) EXPECT_LE(held, 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Hosts, IntegerReferences, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "English" : "Metric");
                         });

// Plain and advanced optical properties are numbered apart: a set's plain
// attributes and a layer's reference typed "Optical Properties" name the
// plain one of their id, the advanced attributes and a reference typed
// "Advanced Optical Properties" the advanced one, which follows its object to
// the id the host gives it; one naming an id only the other kind has is named.
TEST_P(ReferenceKinds, PlainAndAdvancedOpticalPropertiesAreKindsOfTheirOwn) {
  const Trip trip = Travel(Fixture("advanced_opticals.xml"), GetParam());
  EXPECT_THAT(trip.import.out,
              HasSubstr("Advanced Optical Properties 3 \"Coating\" has the id of Optical "
                        "Properties 3 \"Paint\", and the host numbers every modeling object in "
                        "one series; it is imported with id 8, and 3 references to it follow it"));
  for (const char* named :
       {"property \"top optical properties\" of element set \"TRI3 Thin Shell\" names optical "
        "property 5, which is not defined (Advanced Optical Properties 5 \"Gloss\" is of "
        "another kind)",
        "property \"bottom optical properties\" of element set \"TRI3 Thin Shell\" names "
        "advanced optical property 6, which is not defined (Optical Properties 6 \"Matte\" is of "
        "another kind)"})
    EXPECT_THAT(trip.import.out, HasSubstr(named));
  EXPECT_THAT(trip.import.out, HasSubstr(kPartialLine));
  for (const std::string* written : {&trip.own, &trip.other}) {
    EXPECT_THAT(*written, HasSubstr("<AdvancedOpticalProperty uid=\"8\" uname=\"Coating\">"));
    EXPECT_THAT(*written, HasSubstr("<OpticalProperty uid=\"3\" uname=\"Paint\">"));
    EXPECT_THAT(*written, HasSubstr("<Set elementType=\"HEXA8\" material=\"1\" "
                                    "advOpticalProperty=\"8\">"));
    EXPECT_THAT(*written, HasSubstr("topOpticalProperty=\"3\" advBottomOpticalProperty=\"8\""));
    EXPECT_THAT(*written, HasSubstr("advTopOpticalProperty=\"5\" bottomOpticalProperty=\"6\""));
    const std::string layer = Block(*written, "Layer", "uname=\"Skin\"");
    const std::string top = PropertyOf(layer, "Top Optical Properties");
    EXPECT_THAT(top, HasSubstr("type=\"Advanced Optical Properties\"")) << top;
    EXPECT_THAT(top, HasSubstr("<Value>8</Value>")) << top;
    const std::string bottom = PropertyOf(layer, "Bottom Optical Properties");
    EXPECT_THAT(bottom, HasSubstr("type=\"Optical Properties\"")) << bottom;
    EXPECT_THAT(bottom, HasSubstr("<Value>3</Value>")) << bottom;
    // Neither wrong reference is written.
    EXPECT_THAT(*written, Not(HasSubstr("topOpticalProperty=\"5\"")));
    EXPECT_THAT(*written, Not(HasSubstr("advBottomOpticalProperty=\"6\"")));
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
           {"Warning: Material 1 \"Falling\", line 10: table ThermalConductivity: the row of "
            "\"Temperature\" 300 follows the row of 400, out of ascending order; the rows are "
            "kept as written, and the table is read in ascending order of \"Temperature\"\n",
            "Warning: Material 2 \"Shuffled\", line 14: table SpecificHeat: the row of "
            "\"Temperature\" 400 follows the row of 500, out of ascending order",
            "Warning: ThermalLoad 4 \"Stepped\", line 33: table Heat Load: \"Time\" 60 is given "
            "in 2 rows; they are kept as written, and the table steps at 60 from the value of "
            "the first of them to that of the last\n"})
        EXPECT_THAT(read.log, HasSubstr(named)) << read.log;
      // Kept as written: nothing is lost, and the import says it warned.
      EXPECT_THAT(read.log, HasSubstr(std::string(kNoErrors) + "  3 warnings (see above)."));
    }
  }
}

// ---- every fixture, with objects of another kind sharing the ids it names ----

// The kinds of modeling object a reference names: the properties and set
// attributes that name one, and the elements that define one.
struct RefKind {
  std::vector<std::string> properties;
  std::vector<std::string> attributes;
  std::vector<std::string> elements;
};

const std::vector<RefKind>& RefKinds() {
  static const std::vector<RefKind> kinds = {
      {{"Thermostat"}, {}, {"Thermostat"}},
      {{"Top Optical Properties", "Bottom Optical Properties"},
       {"opticalProperty", "advOpticalProperty", "topOpticalProperty", "advTopOpticalProperty",
        "bottomOpticalProperty", "advBottomOpticalProperty"},
       {"OpticalProperty", "AdvancedOpticalProperty"}},
      {{"Joint", "Select Joint"}, {}, {"ArticulationJoint"}},
      {{"Earth Parent Orbit", "Earth Classical Parent Orbit", "Other Parent Orbit",
        "Other Classical Parent Orbit"},
       {},
       {"Orbit"}},
  };
  return kinds;
}

// Each reference of a document in order: the property or attribute, and the
// kind (its place in RefKinds) and id it names.
struct Reference {
  std::string where;
  std::size_t kind;
  int id;
};

std::vector<Reference> References(const std::string& document) {
  std::vector<Reference> found;
  for (std::size_t k = 0; k < RefKinds().size(); ++k) {
    for (const std::string& name : RefKinds()[k].properties) {
      const std::string open = "<Property name=\"" + name + "\"";
      for (std::size_t at = document.find(open); at != std::string::npos;
           at = document.find(open, at + 1)) {
        const std::size_t value = document.find("<Value>", at);
        if (value == std::string::npos || value > document.find("</Property>", at)) continue;
        found.push_back({name, k, IntAt(document, value + 7)});
      }
    }
    for (const std::string& attribute : RefKinds()[k].attributes) {
      const std::string open = " " + attribute + "=\"";
      for (std::size_t at = document.find(open); at != std::string::npos;
           at = document.find(open, at + 1))
        found.push_back({attribute, k, IntAt(document, at + open.size())});
    }
  }
  return found;
}

// The names of the objects of a kind by their uid.
std::map<int, std::string> ObjectsOf(const std::string& document, std::size_t kind) {
  std::map<int, std::string> objects;
  for (const std::string& element : RefKinds()[kind].elements) {
    const std::string open = "<" + element + " uid=\"";
    for (std::size_t at = document.find(open); at != std::string::npos;
         at = document.find(open, at + 1)) {
      const std::size_t name = document.find("uname=\"", at);
      if (name == std::string::npos || name > document.find('>', at)) continue;
      objects.emplace(IntAt(document, at + open.size()),
                      document.substr(name + 7, document.find('"', name + 7) - name - 7));
    }
  }
  return objects;
}

// What each reference of a written document names: the object's name, or
// "none" when no object of its kind has its id.
std::vector<std::string> Named(const std::string& document) {
  std::vector<std::string> named;
  for (const Reference& ref : References(document)) {
    if (ref.id <= 0) continue;
    const std::map<int, std::string> objects = ObjectsOf(document, ref.kind);
    const auto object = objects.find(ref.id);
    named.push_back(ref.where + " -> " + (object == objects.end() ? "none" : object->second));
  }
  std::sort(named.begin(), named.end());
  return named;
}

// The document with, for each id a reference names, an object of another kind
// with that id: an optical property beside a thermostat, joint or orbit (the
// host's first kind, which keeps its id), a thermostat beside an optical
// property. Empty when the document names none.
std::string WithDecoys(const std::string& document) {
  std::string decoys;
  std::set<std::pair<std::string, int>> made;
  for (const Reference& ref : References(document)) {
    if (ref.id <= 0) continue;
    const bool optical = RefKinds()[ref.kind].elements.front() == "OpticalProperty";
    const std::string element = optical ? "Thermostat" : "OpticalProperty";
    const std::size_t decoyKind = optical ? 0 : 1;
    if (ObjectsOf(document, decoyKind).count(ref.id) != 0 || !made.insert({element, ref.id}).second)
      continue;
    const std::string uid = std::to_string(ref.id);
    decoys += "<" + element + "List><" + element + " uid=\"" + uid + "\" uname=\"Decoy " + uid +
              "\">" +
              (optical ? "<Property name=\"Cut-in Temperature\"><Value>280</Value></Property>"
                       : "<Property name=\"Emissivity\"><Value>0.5</Value></Property>") +
              "</" + element + "></" + element + "List>\n";
  }
  const std::size_t units = document.find("</Units>");
  if (decoys.empty() || units == std::string::npos) return std::string();
  return document.substr(0, units + 8) + "\n" + decoys + document.substr(units + 8);
}

// The solution files among the fixtures, found by their root element.
std::vector<std::string> SolutionFixtures() {
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(BRENN_TEST_DATA)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".xml") continue;
    const std::string text = vornhost_test::ReadFile(entry.path().string());
    if (text.find("<SolutionFile") != std::string::npos) paths.push_back(entry.path().string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

// Every solution-file fixture that names modeling objects, given objects of
// another kind that share each id it names: every reference still names the
// object it named (by name), in the export of either host.
TEST(ReferenceKindRewrites, ObjectsOfAnotherKindWithTheSameIdsChangeNoReference) {
  int rewritten = 0;
  bool english = false;
  for (const std::string& path : SolutionFixtures()) {
    const std::string fixture = vornhost_test::ReadFile(path);
    const std::string decoyed = WithDecoys(fixture);
    if (decoyed.empty()) continue;
    SCOPED_TRACE(path);
    english = !english;
    const Trip original = Travel(fixture, english);
    const Trip rewrite = Travel(decoyed, english);
    if (original.own.empty()) continue;  // a fixture the reader refuses has tests of its own
    ++rewritten;
    EXPECT_EQ(Named(original.own), Named(rewrite.own)) << rewrite.import.out;
  }
  EXPECT_GE(rewritten, 2);
}

}  // namespace
