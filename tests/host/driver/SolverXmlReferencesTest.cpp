// References, marks and values of a solution file that are easy to lose: documents
// written here from the file's description go through vornhost into fresh metric
// and English hosts (and out again through the export), and each reference must
// reach the object its id names, each "no value" mark stay no value, and each
// value or object that is missing be named with its object and id.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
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

std::string Document(const std::string& body) {
  return "<?xml version=\"1.0\"?>\n<SolutionFile version=\"6\" solver=\"VORN THERMAL / FLOW\" "
         "class=\"Thermal\" solution=\"Thermal\">\n"
         "<Units><System>Meters</System><AbsoluteTemperatureShift>0</AbsoluteTemperatureShift>"
         "</Units>\n" +
         body + "</SolutionFile>\n";
}

std::string Material(int uid, const std::string& name, const std::string& density,
                     const std::string& specificHeat = "900") {
  std::string text = "<Material uid=\"" + std::to_string(uid) + "\" uname=\"" + name +
                     "\" type=\"ISO\">\n<Property name=\"Mass Density\"><Value>" + density +
                     "</Value></Property>\n";
  if (!specificHeat.empty())
    text += "<Property name=\"Specific Heat\"><Value>" + specificHeat + "</Value></Property>\n";
  return text + "<Property name=\"Thermal Conductivity\"><Value>200</Value></Property>\n"
                "</Material>\n";
}

// Two unit cubes stacked along z (elements 1 and 2), with their twelve nodes.
const char* const kNodes =
    "<NodeList>\n"
    "<N>1 0 0 0</N><N>2 1 0 0</N><N>3 1 1 0</N><N>4 0 1 0</N>\n"
    "<N>5 0 0 1</N><N>6 1 0 1</N><N>7 1 1 1</N><N>8 0 1 1</N>\n"
    "<N>9 0 0 2</N><N>10 1 0 2</N><N>11 1 1 2</N><N>12 0 1 2</N>\n"
    "</NodeList>\n";

std::string Cubes(int firstMaterial, int secondMaterial) {
  return "<ElementList>\n<Set elementType=\"HEXA8\" material=\"" + std::to_string(firstMaterial) +
         "\">\n<E>1 1 2 3 4 5 6 7 8</E>\n</Set>\n<Set elementType=\"HEXA8\" material=\"" +
         std::to_string(secondMaterial) + "\">\n<E>2 5 6 7 8 9 10 11 12</E>\n</Set>\n"
         "</ElementList>\n" + kNodes;
}

// Every element named tag in the text, start tag to end tag, in order.
std::vector<std::string> Blocks(const std::string& text, const std::string& tag) {
  std::vector<std::string> blocks;
  const std::string open = "<" + tag + " ";
  const std::string close = "</" + tag + ">";
  for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
    const std::size_t end = text.find(close, at);
    if (end == std::string::npos) break;
    blocks.push_back(text.substr(at, end + close.size() - at));
  }
  return blocks;
}

// ---- two materials of one name ----

TEST(SolverXmlReferences, TwoMaterialsOfOneNameStayApart) {
  const std::string document =
      Document("<MaterialList>\n" + Material(1, "Al", "2700") + Material(2, "Al", "7850") +
               "</MaterialList>\n" + Cubes(1, 2));
  for (const bool english : {false, true}) {
    SCOPED_TRACE(english ? "English host" : "metric host");
    const Trip trip = Travel(document, english);
    EXPECT_THAT(trip.import.out, HasSubstr(kNoErrors)) << trip.import.out;
    const std::vector<std::string> materials = Blocks(trip.own, "Material");
    ASSERT_EQ(materials.size(), 2u) << trip.own;
    EXPECT_THAT(materials[0], HasSubstr("uid=\"1\" uname=\"Al\""));
    EXPECT_THAT(materials[0], HasSubstr("2.7000000E+003"));
    EXPECT_THAT(materials[1], HasSubstr("uid=\"2\" uname=\"Al\""));
    EXPECT_THAT(materials[1], HasSubstr("7.8500000E+003"));
    // Each set keeps its own material.
    const std::vector<std::string> sets = Blocks(trip.own, "Set");
    std::vector<std::string> setMaterials;
    for (const std::string& set : sets)
      if (set.find("<E>") != std::string::npos)
        setMaterials.push_back(set.substr(0, set.find('>')) + " " +
                               set.substr(set.find("<E>") + 3, 1));
    ASSERT_EQ(setMaterials.size(), 2u) << trip.own;
    EXPECT_THAT(setMaterials[0], HasSubstr("material=\"1\""));
    EXPECT_THAT(setMaterials[0], testing::EndsWith(" 1"));
    EXPECT_THAT(setMaterials[1], HasSubstr("material=\"2\""));
    EXPECT_THAT(setMaterials[1], testing::EndsWith(" 2"));
  }
}

// ---- the "no value" mark ----

// The state a document leaves in a fresh host.
std::string StateAfterImport(const std::string& document, bool english) {
  vornhost_test::ScratchDirectory dir;
  if (dir.Path().empty()) return std::string();
  std::ofstream(dir.File("document.xml"), std::ios::binary) << document;
  std::vector<std::string> words = {"--save", "after.xml", "import", "--type", "3",
                                    "--file", "document.xml"};
  if (english) words.insert(words.begin(), "--english-units");
  dir.Run(words, vornhost_test::CleanEnvironment({}));
  return vornhost_test::ReadFile(dir.File("after.xml"));
}

// The mark the export puts for a location without a value, written as it is
// rather than over the constraint's temperature, and the mark as another
// writer spells it, are no value in either host: never a temperature factor
// converted between the file's and the host's units.
TEST(SolverXmlReferences, TheNoValueMarkPerLocationIsNeverAValue) {
  vornhost_test::ScratchDirectory dir;
  ASSERT_FALSE(dir.Path().empty());
  dir.Run({"--state", std::string(BRENN_TEST_DATA) + "/host/spatial_temperatures.xml", "export",
           "--file", "first.xml"},
          vornhost_test::CleanEnvironment({}));
  std::string document = vornhost_test::ReadFile(dir.File("first.xml"));
  const std::string mark = "<no>4   -7.7777700E+005</no>";
  ASSERT_NE(document.find(mark), std::string::npos) << document;
  for (const char* spelling : {"<no>4   -7.7777700E+005</no>", "<no>4   -777777</no>"}) {
    document.replace(document.find("<no>4 "), document.find("</no>", document.find("<no>4 ")) + 5 -
                                                  document.find("<no>4 "),
                     spelling);
    for (const bool english : {false, true}) {
      SCOPED_TRACE(std::string(spelling) + (english ? ", English host" : ", metric host"));
      EXPECT_THAT(StateAfterImport(document, english), HasSubstr("<row>4 -777777</row>"));
    }
  }
}

// ---- missing values and references to missing objects ----

TEST(SolverXmlReferences, MissingValuesAndObjectsAreNamedWithTheirObjectAndId) {
  struct Case {
    const char* name;
    std::string document;
    std::vector<std::string> named;
  };
  const std::string shellNodes =
      "<NodeList>\n<N>1 0 0 0</N><N>2 1 0 0</N><N>3 1 1 0</N><N>4 0 1 0</N>\n</NodeList>\n";
  const std::vector<Case> cases = {
      {"a material without its specific heat and a load without its value",
       Document("<MaterialList>\n" + Material(1, "Al", "2700") + Material(2, "Bare", "7850", "") +
                "</MaterialList>\n" + Cubes(1, 2) +
                "<Loads><ThermalLoadList>\n"
                "<ThermalLoad uid=\"4\" uname=\"Heater\" type=\"Heat Load\">\n"
                "<Selection step=\"1\"><el>1</el></Selection>\n"
                "</ThermalLoad>\n</ThermalLoadList></Loads>\n"),
       {"Material 2 \"Bare\" has no Specific Heat; it is imported without one",
        "ThermalLoad 4 \"Heater\" has no \"Heat Load\"; it is imported without one"}},
      {"a sensor, a layer's material and a group's members",
       Document("<MaterialList>\n" + Material(1, "Al", "2700") + "</MaterialList>\n" +
                Cubes(1, 1) +
                "<SetList><Set uid=\"5\" uname=\"Sensors\">"
                "<Selection class=\"Elements\"><_>1</_><_>99</_></Selection>"
                "<Selection class=\"Nodes\"><_>98</_></Selection></Set></SetList>\n"
                "<ThermostatList><Thermostat uid=\"1\" uname=\"T\" type=\"Thermostat\">\n"
                "<Property name=\"Sensor\"><Value>7</Value></Property>\n"
                "</Thermostat></ThermostatList>\n"
                "<LayerList><Layer uid=\"3\" uname=\"L\" type=\"Layer\">\n"
                "<Property name=\"Material\"><Value>9</Value></Property>\n"
                "<Property name=\"Thickness\"><Value>0.001</Value></Property>\n"
                "</Layer></LayerList>\n"),
       {"property \"Sensor\" of Thermostat 1 \"T\" names group 7, which is not defined",
        "property \"Material\" of Layer 3 \"L\" names material 9, which is not defined",
        "group 5 \"Sensors\" names element 99, which is not defined",
        "group 5 \"Sensors\" names node 98, which is not defined"}},
      {"a thin shell's physical property and thickness table",
       Document("<MaterialList>\n" + Material(1, "Al", "2700") + "</MaterialList>\n" +
                "<ElementList>\n<Set elementType=\"QUAD4 Thin Shell\" material=\"1\" "
                "physicalProperty=\"9\" thicknessTable=\"4\">\n<E>3 1 2 3 4</E>\n</Set>\n"
                "</ElementList>\n" +
                shellNodes),
       {"of element set \"QUAD4 Thin Shell\" names physical property 9, which is not defined",
        "\"thicknessTable\" of element set \"QUAD4 Thin Shell\" names thickness table 4, which "
        "is not defined"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool english : {false, true}) {
      SCOPED_TRACE(english ? "English host" : "metric host");
      const Trip trip = Travel(c.document, english);
      for (const std::string& named : c.named) EXPECT_THAT(trip.import.out, HasSubstr(named));
      EXPECT_THAT(trip.import.out, Not(HasSubstr(std::string(kNoErrors) + "\n")))
          << trip.import.out;
    }
  }
}

// ---- table axes ----

// The rows of the host's tables in a saved state, in order.
std::vector<std::string> Rows(const std::string& state) {
  std::vector<std::string> rows;
  for (std::size_t at = state.find("<row>"); at != std::string::npos;
       at = state.find("<row>", at + 1))
    rows.push_back(state.substr(at, state.find("</row>", at) - at));
  return rows;
}

std::string TabularMaterial(const std::string& axis) {
  return Document("<MaterialList>\n<Material uid=\"1\" uname=\"Al\" type=\"ISO\">\n"
                  "<Property name=\"Mass Density\"><Value>2700</Value></Property>\n"
                  "<Property name=\"Specific Heat\"><Value>900</Value></Property>\n"
                  "<Property name=\"Thermal Conductivity\" type=\"XYTable\" x=\"" +
                  axis +
                  "\"><_>300 200</_><_>400 210</_></Property>\n"
                  "</Material>\n</MaterialList>\n" +
                  Cubes(1, 1));
}

// An axis word of another case is the word it spells, said; one the reader
// does not know is named and the import is partial: its numbers are never
// taken as numbers without a unit under "No errors found".
TEST(SolverXmlReferences, TableAxesTheReaderDoesNotKnowAreNamed) {
  for (const bool english : {false, true}) {
    SCOPED_TRACE(english ? "English host" : "metric host");
    const solver_xml_values::Imported plain =
        solver_xml_values::Import(TabularMaterial("Temperature"), english);
    ASSERT_THAT(plain.log, HasSubstr(kNoErrors)) << plain.log;
    for (const char* axis : {"temperature", "TEMPERATURE"}) {
      SCOPED_TRACE(axis);
      const solver_xml_values::Imported read =
          solver_xml_values::Import(TabularMaterial(axis), english);
      EXPECT_THAT(read.log, HasSubstr("the axis \"" + std::string(axis) +
                                      "\" is read as \"Temperature\""));
      EXPECT_EQ(Rows(read.state), Rows(plain.state));
    }
    for (const char* axis : {"Temperature (F)", "Frequency", ""}) {
      SCOPED_TRACE(axis);
      const solver_xml_values::Imported read =
          solver_xml_values::Import(TabularMaterial(axis), english);
      EXPECT_THAT(read.log, HasSubstr("Material 1 \"Al\", table ThermalConductivity: the axis \"" +
                                      std::string(axis) +
                                      "\" is no quantity the reader knows"))
          << read.log;
      EXPECT_THAT(read.log, HasSubstr(kPartialLine));
    }
  }
}

// ---- smaller marks: a step 0, a uid past the range of ids, a carriage return ----

TEST(SolverXmlReferences, StepsIdsAndNamesOutsideTheirRangeAreNamedOrCleaned) {
  const std::string heater =
      "<Loads><ThermalLoadList>\n"
      "<ThermalLoad uid=\"4\" uname=\"Heater\" type=\"Heat Load\">\n"
      "<Property name=\"Heat Load\"><Value>10</Value></Property>\n"
      "<Selection step=\"STEP\"><el>1</el></Selection>\n"
      "</ThermalLoad>\n</ThermalLoadList></Loads>\n";
  const auto withStep = [&](const std::string& step) {
    std::string text = heater;
    text.replace(text.find("STEP"), 4, step);
    return Document("<MaterialList>\n" + Material(1, "Al", "2700") + "</MaterialList>\n" +
                    Cubes(1, 1) + text);
  };
  struct Case {
    const char* name;
    std::string document;
    const char* named;
  };
  const std::vector<Case> cases = {
      {"step 0", withStep("0"), "selection step \"0\" is no step (steps count from 1)"},
      {"step -2", withStep("-2"), "selection step \"-2\" is no step (steps count from 1)"},
      {"a uid past the range of ids",
       Document("<MaterialList>\n" + Material(1, "Al", "2700") + Material(1, "Big", "7850")
                                                                       .replace(15, 1, "3000000000") +
                "</MaterialList>\n" + Cubes(1, 1)),
       "Material \"Big\" has the uid \"3000000000\", which is no integer from -2147483648 to "
       "2147483647; not imported"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool english : {false, true}) {
      SCOPED_TRACE(english ? "English host" : "metric host");
      const solver_xml_values::Imported read = solver_xml_values::Import(c.document, english);
      EXPECT_THAT(read.log, HasSubstr(c.named)) << read.log;
      EXPECT_THAT(read.log, HasSubstr(kPartialLine));
    }
  }
  // A carriage return in a name is a line end, not a character of the name.
  const solver_xml_values::Imported cleaned = solver_xml_values::Import(
      Document("<MaterialList>\n" + Material(1, "Al&#13;", "2700") + "</MaterialList>\n" +
               Cubes(1, 1)),
      false);
  EXPECT_THAT(cleaned.state, HasSubstr("name=\"Al\""));
  EXPECT_THAT(cleaned.state, Not(HasSubstr("&#13;")));
  EXPECT_THAT(cleaned.state, Not(HasSubstr("&#xD;")));
}

// ---- what a value of another form, or the header, says ----

// A value of a form its property does not take is named with its object and
// line, and the rest of the object arrives.
TEST(SolverXmlReferences, AValueOfAnotherFormIsNamedWithItsObjectAndLine) {
  const std::string document = Document(
      "<MaterialList>\n" + Material(1, "Al", "2700") + "</MaterialList>\n" + Cubes(1, 1) +
      "<Loads><ThermalLoadList>\n"
      "<ThermalLoad uid=\"4\" uname=\"Heater\" type=\"Heat Load\">\n"
      "<Property name=\"Heat Load\" type=\"arrayFloat\"><Value>10</Value><Value>20</Value>"
      "</Property>\n"
      "<Selection step=\"1\"><el>1</el></Selection>\n"
      "</ThermalLoad>\n</ThermalLoadList></Loads>\n");
  const int propertyLine = 26;
  for (const bool english : {false, true}) {
    SCOPED_TRACE(english ? "English host" : "metric host");
    const solver_xml_values::Imported read = solver_xml_values::Import(document, english);
    EXPECT_THAT(read.log, HasSubstr("Error, expecting value of type field for property Heat Load: "
                                    "ThermalLoad 4 \"Heater\", line " +
                                    std::to_string(propertyLine) +
                                    "; the property is not imported\n"))
        << read.log;
    EXPECT_THAT(read.log, Not(HasSubstr(kNoErrors)));
    EXPECT_THAT(read.state, HasSubstr("Heater"));
  }
}

// Conversion factors that contradict the declared system are named with their
// line; the system's own units hold. Factors as a writer rounds them are the
// system's.
TEST(SolverXmlReferences, FactorsThatContradictTheSystemAreNamed) {
  const auto inInches = [](const std::string& length) {
    std::string text = Document("<MaterialList>\n" + Material(1, "Al", "2700") +
                                "</MaterialList>\n" + Cubes(1, 1));
    text.replace(text.find("<System>Meters</System>"), 23,
                 "<System>Inches</System>\n<LengthConversionFactor>" + length +
                     "</LengthConversionFactor>\n<ForceConversionFactor>2.2480894E-001"
                     "</ForceConversionFactor>\n<TemperatureConversionFactor>1.8"
                     "</TemperatureConversionFactor>");
    return text;
  };
  const char* const contradiction =
      "Warning: line 4: \"LengthConversionFactor\" 1.0000000E+003 contradicts \"System\" "
      "\"Inches\", which has 39.37008 units to a metre; the numbers are read in the units of "
      "\"Inches\"\n";
  for (const bool english : {false, true}) {
    SCOPED_TRACE(english ? "English host" : "metric host");
    const solver_xml_values::Imported millimetres =
        solver_xml_values::Import(inInches("1.0000000E+003"), english);
    EXPECT_THAT(millimetres.log, HasSubstr(contradiction)) << millimetres.log;
    EXPECT_THAT(millimetres.log, Not(HasSubstr(std::string(kNoErrors) + "\n")));
    const solver_xml_values::Imported inches =
        solver_xml_values::Import(inInches("39.37"), english);
    EXPECT_THAT(inches.log, Not(HasSubstr("contradicts"))) << inches.log;
  }
}

// An empty element at the top level that the reader does not know is named;
// an empty list of a kind it reads, or one our own exports write, is not.
TEST(SolverXmlReferences, AnEmptyUnknownElementAtTheTopLevelIsNamed) {
  const auto with = [](const std::string& extra) {
    return Document("<MaterialList>\n" + Material(1, "Al", "2700") + "</MaterialList>\n" +
                    Cubes(1, 1) + extra);
  };
  for (const bool english : {false, true}) {
    SCOPED_TRACE(english ? "English host" : "metric host");
    const solver_xml_values::Imported future =
        solver_xml_values::Import(with("<FutureList/>\n"), english);
    EXPECT_THAT(future.log, HasSubstr("Warning: 1 element \"FutureList\" not read\n"))
        << future.log;
    EXPECT_THAT(future.log, HasSubstr(kPartialLine));
    const solver_xml_values::Imported known = solver_xml_values::Import(
        with("<ThermostatList/>\n<TracerFluidList/>\n<SimulationObjects/>\n"), english);
    EXPECT_THAT(known.log, HasSubstr(std::string(kNoErrors) + "\n")) << known.log;
  }
}

// ---- what an element set needs ----

// A set that does not give a reference its kind needs (a solid's material, a
// thin shell's thickness, a lumped mass's mass, a beam's section) is named with
// its place, its type and its line, and counted, also when it gives no
// reference at all (its material taken out with the reference); one that
// leaves out only what its kind may do without (its optical properties, a
// beam's physical property) imports clean. Only a mapping solution, which
// takes the mesh alone, writes its sets without references: there such a set
// imports clean, but a thin shell, which then has neither thickness nor
// material.
TEST(SolverXmlReferences, AnElementSetWithoutWhatItsKindNeedsIsNamed) {
  const std::string records =
      "<MaterialList>\n" + Material(1, "Al", "2700") +
      "</MaterialList>\n<PhysicalPropertyTableList>\n"
      "<PhysicalPropertyTable uid=\"1\" uname=\"Sheet\" type=\"Thin Shell\">"
      "<Property name=\"Thickness\"><Value>0.002</Value></Property></PhysicalPropertyTable>\n"
      "<PhysicalPropertyTable uid=\"2\" uname=\"Lump\" type=\"Concentrated Mass\">"
      "<Property name=\"Mass\"><Value>3</Value></Property></PhysicalPropertyTable>\n"
      "</PhysicalPropertyTableList>\n"
      "<BeamCrossSectionList>\n<BeamCrossSection uid=\"1\" uname=\"Rect\" type=\"Rectangular\">"
      "<CrossSectionalArea>0.02</CrossSectionalArea>"
      "<Dimensions><Width>0.1</Width><Height>0.2</Height></Dimensions></BeamCrossSection>\n"
      "</BeamCrossSectionList>\n";
  // One set of each kind on the nodes of the two cubes.
  const auto sets = [&](const std::string& shell, const std::string& solid, const std::string& lump,
                        const std::string& beam) {
    return Document(records + "<ElementList>\n<Set elementType=\"TRI3 Thin Shell\"" + shell +
                    ">\n<E>1 1 2 3</E>\n</Set>\n<Set elementType=\"HEXA8\"" + solid +
                    ">\n<E>2 1 2 3 4 5 6 7 8</E>\n</Set>\n<Set elementType=\"LUMP\"" + lump +
                    ">\n<E>3 9</E>\n</Set>\n<Set elementType=\"BEAM\"" + beam +
                    ">\n<E>4 9 10</E>\n</Set>\n</ElementList>\n" + kNodes);
  };
  // The same document as a thermal mapping solution's.
  const auto asMapping = [](std::string document) {
    const std::string thermal = "class=\"Thermal\" solution=\"Thermal\"";
    const std::size_t at = document.find(thermal);
    if (at != std::string::npos)
      document.replace(at, thermal.size(), "class=\"Mapping\" solution=\"Thermal\"");
    return document;
  };
  const std::string shell = " material=\"1\" physicalProperty=\"1\"";
  const std::string solid = " material=\"1\" opticalProperty=\"0\"";
  const std::string lump = " physicalProperty=\"2\"";
  const std::string beam = " material=\"1\" forendSection=\"1\" aftendSection=\"1\"";
  struct Case {
    const char* what;
    std::string document;
    std::vector<std::string> named;  // empty: imports clean
  };
  const Case cases[] = {
      {"all given", sets(shell, solid, lump, beam), {}},
      {"optional ones left out",
       sets(shell, " material=\"1\"", lump + " material=\"-1\"",
            " material=\"1\" forendSection=\"1\""),
       {}},
      {"no references at all",
       sets("", "", "", ""),
       {"Error: line 19: element set 1 \"TRI3 Thin Shell\" has no material; its elements are "
        "imported without a material\n",
        "Error: line 19: element set 1 \"TRI3 Thin Shell\" has no physical property and no "
        "thickness table; its elements are imported without a thickness\n",
        "Error: line 22: element set 2 \"HEXA8\" has no material; its elements are imported "
        "without a material\n",
        "Error: line 25: element set 3 \"LUMP\" has no physical property; its elements are "
        "imported without a mass\n",
        "Error: line 28: element set 4 \"BEAM\" has no material; its elements are imported "
        "without a material\n",
        "Error: line 28: element set 4 \"BEAM\" has no fore-end beam section; its elements are "
        "imported without a cross section\n",
        "were not imported (each named above): 1 beam section reference, 3 material reference, "
        "2 physical property reference\n"}},
      // A thin shell without references has neither thickness nor material,
      // whatever the solution: named, as one that gives only its material.
      {"no references at all in a mapping solution",
       asMapping(sets("", "", "", "")),
       {"Error: line 19: element set 1 \"TRI3 Thin Shell\" has no material; its elements are "
        "imported without a material\n",
        "Error: line 19: element set 1 \"TRI3 Thin Shell\" has no physical property and no "
        "thickness table; its elements are imported without a thickness\n",
        "were not imported (each named above): 1 material reference, 1 physical property "
        "reference\n"}},
      {"needed ones left out",
       sets(" material=\"1\"", " opticalProperty=\"0\"", " material=\"1\"",
            " material=\"1\" physicalProperty=\"0\""),
       {"Error: line 19: element set 1 \"TRI3 Thin Shell\" has no physical property and no "
        "thickness table; its elements are imported without a thickness\n",
        "Error: line 22: element set 2 \"HEXA8\" has no material; its elements are imported "
        "without a material\n",
        "Error: line 25: element set 3 \"LUMP\" has no physical property; its elements are "
        "imported without a mass\n",
        "Error: line 28: element set 4 \"BEAM\" has no fore-end beam section; its elements are "
        "imported without a cross section\n",
        "were not imported (each named above): 1 beam section reference, 1 material reference, "
        "2 physical property reference\n"}},
      {"a variable thickness without its table",
       sets(" material=\"1\" variableThickness=\"1\"", solid, lump, beam),
       {"Error: line 19: element set 1 \"TRI3 Thin Shell\" has a variable thickness but no "
        "thickness table; its elements are imported without a thickness\n"}},
      {"a variable thickness with table 0",
       sets(" material=\"1\" variableThickness=\"1\" thicknessTable=\"0\"", solid, lump, beam),
       {"Error: line 19: element set 1 \"TRI3 Thin Shell\" has a variable thickness but no "
        "thickness table; its elements are imported without a thickness\n"}},
      {"a variable thickness with table -1",
       sets(" material=\"1\" variableThickness=\"1\" thicknessTable=\"-1\"", solid, lump, beam),
       {"Error: line 19: element set 1 \"TRI3 Thin Shell\" has a variable thickness but no "
        "thickness table; its elements are imported without a thickness\n"}},
  };
  for (const Case& c : cases) {
    for (const bool english : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (english ? ", English host" : ", metric host"));
      const solver_xml_values::Imported read = solver_xml_values::Import(c.document, english);
      EXPECT_THAT(read.log, HasSubstr("Data successfully sent")) << read.log;
      if (c.named.empty()) {
        EXPECT_THAT(read.log, Not(HasSubstr("element set "))) << read.log;
        continue;
      }
      for (const std::string& message : c.named)
        EXPECT_THAT(read.log, HasSubstr(message)) << read.log;
      EXPECT_THAT(read.log, HasSubstr(kPartialLine)) << read.log;
    }
  }
}

// ---- a fan curve of one number ----

// The value of the property name in the object whose element holds uname.
std::string ValueOf(const std::string& exported, const std::string& uname,
                    const std::string& name) {
  const std::size_t object = exported.find("uname=\"" + uname + "\"");
  if (object == std::string::npos) return std::string();
  const std::size_t property = exported.find("<Property name=\"" + name + "\"", object);
  const std::size_t value = exported.find("<Value>", property);
  if (property == std::string::npos || value == std::string::npos) return std::string();
  const std::size_t from = exported.find_first_not_of(' ', value + 7);
  return exported.substr(from, exported.find('<', from) - from);
}

// A fan of one pressure rise, as the host holds it and the export writes it:
// the number is that pressure, in the file's units as a pressure rise's is. A
// fan speed controller of one speed, written so too, comes back that speed.
TEST(SolverXmlReferences, AFanCurveOfOneNumberIsItsPressure) {
  const std::string flows =
      "<MaterialList>\n" + Material(1, "Air", "1.2") + "</MaterialList>\n" + Cubes(1, 1) +
      "<FanSpeedControllerList>\n<FanSpeedController uid=\"7\" uname=\"Fan Control\">\n"
      "<Property name=\"Speed versus Temperature Table\"><Value>50</Value></Property>\n"
      "</FanSpeedController>\n</FanSpeedControllerList>\n"
      "<SimulationObjects><FlowBcList>\n"
      "<FlowBc uid=\"1\" uname=\"Push\" type=\"Inlet\">\n"
      "<Property name=\"Mode\"><Value>3</Value></Property>\n"
      "<Property name=\"Pressure Rise\"><Value>125</Value></Property>\n"
      "<Selection step=\"1\"><fa>1 1</fa></Selection>\n</FlowBc>\n"
      "<FlowBc uid=\"2\" uname=\"Fan\" type=\"Internal Fan\">\n"
      "<Property name=\"Mode\"><Value>3</Value></Property>\n"
      "<Property name=\"Fan Curve\"><Value>125</Value></Property>\n"
      "<Selection step=\"1\"><fa>2 2</fa></Selection>\n</FlowBc>\n"
      "</FlowBcList></SimulationObjects>\n";
  std::string document = Document(flows);
  document.replace(document.find("class=\"Thermal\" solution=\"Thermal\""),
                   std::strlen("class=\"Thermal\" solution=\"Thermal\""),
                   "class=\"Coupled Thermal-Flow\"");
  for (const bool english : {false, true}) {
    SCOPED_TRACE(english ? "English host" : "metric host");
    const Trip trip = Travel(document, english);
    EXPECT_THAT(trip.import.out, Not(HasSubstr("\"Fan Curve\""))) << trip.import.out;
    EXPECT_THAT(trip.import.out, Not(HasSubstr("Speed versus Temperature Table")))
        << trip.import.out;
    EXPECT_EQ(ValueOf(trip.own, "Fan", "Fan Curve"), "1.2500000E+002") << trip.own;
    // The host holds the controller's one speed, 50 degrees per second, in
    // radians per second in either host.
    const std::string state = solver_xml_values::Import(document, english).state;
    EXPECT_THAT(state, HasSubstr("<property name=\"Speed versus Temperature Table\" "
                                 "kind=\"double-field\" specified=\"1\" "
                                 "dims=\"-1 0 0 0 0 1 0\" value=\"0.8726646259971"))
        << state;
    // In other units, the pressure of the fan is the inlet's pressure rise.
    EXPECT_FALSE(ValueOf(trip.other, "Push", "Pressure Rise").empty()) << trip.other;
    EXPECT_EQ(ValueOf(trip.other, "Fan", "Fan Curve"), ValueOf(trip.other, "Push", "Pressure Rise"))
        << trip.other;
  }
}

}  // namespace
