// Solution files in every unit system the reader knows: one document holding
// each kind of table whose values carry a unit (temperatures, velocities and
// pressures over time) is written by hand in each system, imported through
// vornhost into a fresh metric host and a fresh English host, exported in the
// document's own solve units and in millimetres, and every value compared with
// the factors written here. Beside it: documents whose unit system cannot be
// named are refused, and the "Units" block may stand anywhere among the blocks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/driver/SolverXmlTrip.h"
#include "host/driver/SolverXmlValues.h"
#include "host/driver/VornhostRunner.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::CleanEnvironment;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;
using namespace solver_xml_values;

// A unit system of the file by its name, with its units in millimetres and
// millinewtons (the units of the other export) and its temperature scale.
struct System {
  const char* name;
  double length;  // mm per length unit
  double force;   // mN per force unit
  bool fahrenheit;
};

constexpr double kPoundForce = 4448.2216;  // mN
// A kilogram-force is the standard 9.80665 N.
constexpr double kKilogramForce = 9806.65;  // mN
constexpr double kPoundal = 138.254954376;  // mN (1 lb ft/s^2)

const System kSystems[] = {
    {"Meters", 1000, 1000, false},
    {"Foot Pound", 304.8, kPoundForce, true},
    {"Meters Kilograms", 1000, kKilogramForce, false},
    {"Foot Poundal", 304.8, kPoundal, true},
    {"Millimeters", 1, 1, false},
    {"Centimeters", 10, 10, false},
    {"Inches", 25.4, kPoundForce, true},
    {"Millimeters Kilograms", 1, kKilogramForce, false},
    {"Millimeters Newtons", 1, 1000, false},
};

// One number's conversion: (value + offset) * scale.
struct Linear {
  double scale = 1;
  double offset = 0;
};

// The conversions of each number of a value, by the value's path (the longest
// listed prefix holds; the last conversion serves the numbers after it).
using Conversions = std::map<std::string, std::vector<Linear>>;

std::string Apply(const std::string& value, const std::vector<Linear>& conversions) {
  if (conversions.empty()) return value;
  const std::vector<std::string> words = Words(value);
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const Linear& c = conversions[std::min(i, conversions.size() - 1)];
    double number = 0;
    std::ostringstream text;
    text.precision(17);
    if (AsNumber(words[i], number))
      text << (number + c.offset) * c.scale;
    else
      text << words[i];
    out += (i == 0 ? "" : " ") + text.str();
  }
  return out;
}

// The 8 nodes (a unit cube in the file's length unit) and two shells, of a
// material, beside a fluid, and a shell property with a non-structural mass.
const char* const kMesh =
    "<MaterialList>\n<Material uid=\"1\" uname=\"Plate\" type=\"ISO\">\n"
    "<Property name=\"Electrical Resistivity\"><Value>2.5</Value></Property>\n"
    "</Material>\n<Material uid=\"2\" uname=\"Air\" type=\"GAS\">\n"
    "<Property name=\"Thermal Expansion\"><Value>0.0036</Value></Property>\n"
    "</Material>\n</MaterialList>\n"
    "<PhysicalPropertyTableList>\n"
    "<PhysicalPropertyTable uid=\"1\" uname=\"Sheet\" type=\"Thin Shell\">\n"
    "<Property name=\"Thickness\"><Value>0.002</Value></Property>\n"
    "<Property name=\"Specify Non-Structural Mass\"><Value>1</Value></Property>\n"
    "<Property name=\"Mass\"><Value>1.5</Value></Property>\n"
    "</PhysicalPropertyTable>\n"
    "</PhysicalPropertyTableList>\n"
    "<ElementList>\n"
    "<Set elementType=\"QUAD4 Thin Shell\" material=\"1\" physicalProperty=\"1\">\n"
    "<E>2 1 2 3 4</E>\n<E>3 5 6 7 8</E>\n</Set>\n"
    "</ElementList>\n"
    "<NodeList>\n"
    "<N>1 0 0 0</N>\n<N>2 1 0 0</N>\n<N>3 1 1 0</N>\n<N>4 0 1 0</N>\n"
    "<N>5 0 0 1</N>\n<N>6 1 0 1</N>\n<N>7 1 1 1</N>\n<N>8 0 1 1</N>\n"
    "</NodeList>\n";

std::string TimeTable(const std::string& name, const char* first, const char* second) {
  return "<Property name=\"" + name + "\" type=\"XYTable\" x=\"Time\"><_>0 " + first +
         "</_><_>10 " + second + "</_></Property>\n";
}

const char* const kOnShell2 = "<Selection step=\"1\"><el>2</el></Selection>\n";
const char* const kOnShell3 = "<Selection step=\"1\"><el>3</el></Selection>\n";

// Every table kind whose values carry a unit, beside constants of the same
// properties.
std::string Objects() {
  return std::string("<Constraints><TemperatureList>\n") +
         "<Temperature uid=\"1\" uname=\"Ramp\" type=\"Temperature\">\n" +
         TimeTable("Temperature", "68", "176") + kOnShell2 + "</Temperature>\n" +
         "<Temperature uid=\"2\" uname=\"Fixed\" type=\"Temperature\">\n"
         "<Property name=\"Temperature\"><Value>50</Value></Property>\n" +
         kOnShell3 + "</Temperature>\n</TemperatureList>\n<SERadiationList>\n" +
         "<SERadiation uid=\"3\" uname=\"Sky\" type=\"Simple Environment Radiation\">\n" +
         TimeTable("Temperature", "-40", "10") + kOnShell3 +
         "</SERadiation>\n</SERadiationList>\n<ConvectionList>\n" +
         "<Convection uid=\"4\" uname=\"Film\" type=\"Convection to Environment\">\n" +
         TimeTable("Environment Temperature", "70", "90") + kOnShell3 +
         "</Convection>\n</ConvectionList>\n<InitialConditionsList>\n"
         "<InitialVelocity uid=\"10\" uname=\"Draught\" type=\"Initial Fluid Velocity\">\n"
         "<Property name=\"X Component\"><Value>1.5</Value></Property>\n"
         "<Property name=\"Y Component\"><Value>-2</Value></Property>\n"
         "<Property name=\"Z Component\"><Value>0.25</Value></Property>\n" +
         kOnShell3 + "</InitialVelocity>\n</InitialConditionsList></Constraints>\n" +
         "<SimulationObjects>\n<RadiativeHeatingList>\n" +
         "<RadiativeHeating uid=\"5\" uname=\"Lamp\" type=\"Selected Elements Radiative "
         "Heating\">\n" +
         TimeTable("Source Temperature", "5000", "5200") +
         "<Selection step=\"1\"><el>2</el></Selection><Selection step=\"2\"><el>3</el>"
         "</Selection><Selection step=\"3\"><el>2</el></Selection><Selection step=\"4\">"
         "<el>3</el></Selection>\n"
         "</RadiativeHeating>\n</RadiativeHeatingList>\n<FlowBcList>\n" +
         "<FlowBc uid=\"6\" uname=\"In\" type=\"Inlet\">\n" + TimeTable("Velocity", "2", "3") +
         kOnShell2 + "</FlowBc>\n" + "<FlowBc uid=\"7\" uname=\"Out\" type=\"Outlet\">\n" +
         TimeTable("Velocity", "1.5", "2.5") + kOnShell3 + "</FlowBc>\n" +
         "<FlowBc uid=\"8\" uname=\"Vent\" type=\"Opening\">\n" +
         TimeTable("Pressure Value", "100", "200") + kOnShell3 + "</FlowBc>\n" +
         "<FlowBc uid=\"9\" uname=\"Steady\" type=\"Inlet\">\n"
         "<Property name=\"Velocity\"><Value>4</Value></Property>\n" +
         kOnShell2 + "</FlowBc>\n" +
         "<FlowBc uid=\"11\" uname=\"Exhaust\" type=\"Outlet\">\n"
         "<Property name=\"Velocity\"><Value>3.5</Value></Property>\n" +
         kOnShell3 + "</FlowBc>\n" +
         "<FlowBc uid=\"12\" uname=\"Door\" type=\"Opening\">\n"
         "<Property name=\"Pressure Value\"><Value>50</Value></Property>\n" +
         kOnShell2 + "</FlowBc>\n</FlowBcList>\n</SimulationObjects>\n";
}

// The document in the system; its "Units" block before the objects or after
// them. Temperatures are on the system's relative scale.
std::string Document(const System& system, bool unitsFirst) {
  const std::string units =
      std::string("<Units><System>") + system.name + "</System><AbsoluteTemperatureShift>" +
      (system.fahrenheit ? "-459.67" : "-273.15") + "</AbsoluteTemperatureShift></Units>\n";
  return "<?xml version=\"1.0\"?>\n<SolutionFile version=\"6\" solver=\"VORN THERMAL / FLOW\" "
         "class=\"Coupled Thermal-Flow\" solution=\"Advanced Thermal-Flow\">\n" +
         (unitsFirst ? units : "") + kMesh + Objects() + (unitsFirst ? "" : units) +
         "</SolutionFile>\n";
}

// A space solution of the system with an orbit and the solution's end
// criterion between orbits, a temperature difference.
std::string SpaceDocument(const System& system) {
  return std::string(
             "<?xml version=\"1.0\"?>\n<SolutionFile version=\"6\" solver=\"VORN SKARN "
             "THERMAL\" class=\"Thermal\" solution=\"Skarn Thermal\">\n<Units><System>") +
         system.name + "</System><AbsoluteTemperatureShift>" +
         (system.fahrenheit ? "-459.67" : "-273.15") + "</AbsoluteTemperatureShift></Units>\n" +
         kMesh +
         "<SolutionParameters><TransientSetup>\n"
         "<Property name=\"End Solve if Temperature Between Orbits less than\"><Value>0.05</Value>"
         "</Property>\n</TransientSetup></SolutionParameters>\n"
         "<OrbitList><Orbit uid=\"1\" uname=\"Low\" type=\"Orbit\">\n"
         "<Property name=\"Mean Radius\"><Value>6378</Value></Property>\n"
         "<Property name=\"Gravitational Constant\"><Value>9.81</Value></Property>\n"
         "<Property name=\"Sun-Planet Distance\"><Value>1.0167</Value></Property>\n"
         "<Property name=\"Earth Beta Altitude\"><Value>400</Value></Property>\n"
         "</Orbit></OrbitList>\n</SolutionFile>\n";
}

// From the system's units to millimetres, millinewtons and degrees Celsius.
Conversions ToMillimetres(const System& s) {
  const Linear time{1, 0};
  const Linear length{s.length, 0};
  const Linear temperature = s.fahrenheit ? Linear{1 / 1.8, -32} : Linear{1, 0};
  const Linear velocity{s.length, 0};
  const Linear pressure{s.force / (s.length * s.length), 0};
  // Mass: force * s^2 / length, in kilograms.
  const double mass = s.force / s.length;
  const Linear perDegree{s.fahrenheit ? 1.8 : 1, 0};
  const std::string c = "Constraints/";
  const std::string f = "SimulationObjects/FlowBcList/FlowBc[";
  return {
      {"NodeList/N", {{1, 0}, length}},
      {"PhysicalPropertyTableList/PhysicalPropertyTable[Sheet]/Property[Thickness]", {length}},
      // A shell's non-structural mass is a mass per area.
      {"PhysicalPropertyTableList/PhysicalPropertyTable[Sheet]/Property[Mass]",
       {{mass / (s.length * s.length), 0}}},
      {"MaterialList/Material[Air]/Property[Thermal Expansion]", {perDegree}},
      // Electrical quantities are SI in every unit system of the solver: a
      // resistivity converts by its length alone.
      {"MaterialList/Material[Plate]/Property[Electrical Resistivity]", {length}},
      {c + "InitialConditionsList/InitialVelocity[Draught]/Property[", {velocity}},
      {f + "Exhaust]/Property[Velocity]", {velocity}},
      {f + "Door]/Property[Pressure Value]", {pressure}},
      // The orbit: lengths, and the planet's gravity at its surface (an
      // acceleration); its distance from the sun is in astronomical units.
      {"OrbitList/Orbit[Low]/Property[Mean Radius]", {length}},
      {"OrbitList/Orbit[Low]/Property[Earth Beta Altitude]", {length}},
      {"OrbitList/Orbit[Low]/Property[Gravitational Constant]", {length}},
      {"OrbitList/Orbit[Low]/Property[Sun-Planet Distance]", {{1, 0}}},
      {"SolutionParameters/TransientSetup/Property[End Solve if Temperature Between Orbits less "
       "than]",
       {{s.fahrenheit ? 1 / 1.8 : 1, 0}}},
      {c + "TemperatureList/Temperature[Ramp]/Property[Temperature]", {time, temperature}},
      {c + "TemperatureList/Temperature[Fixed]/Property[Temperature]", {temperature}},
      {c + "SERadiationList/SERadiation[Sky]/Property[Temperature]", {time, temperature}},
      {c + "ConvectionList/Convection[Film]/Property[Environment Temperature]",
       {time, temperature}},
      {"SimulationObjects/RadiativeHeatingList/RadiativeHeating[Lamp]/Property[Source "
       "Temperature]",
       {time, temperature}},
      {f + "In]/Property[Velocity]", {time, velocity}},
      {f + "Out]/Property[Velocity]", {time, velocity}},
      {f + "Vent]/Property[Pressure Value]", {time, pressure}},
      {f + "Steady]/Property[Velocity]", {velocity}},
  };
}

// The document's values that the export must hold, converted when the export
// is in millimetres.
Values Expected(const std::string& document, const Conversions& conversions, bool converted) {
  Values expected;
  for (const auto& [path, value] : ValuesOf(document)) {
    if (path.empty() || path[0] == '@' || path.rfind("Units", 0) == 0) continue;
    if (path.size() > 4 && (path.compare(path.size() - 4, 4, "@uid") == 0 ||
                            path.compare(path.size() - 5, 5, "@type") == 0))
      continue;
    std::vector<Linear> found;
    std::size_t best = 0;
    for (const auto& [prefix, list] : conversions)
      if (path.rfind(prefix, 0) == 0 && prefix.size() >= best) {
        best = prefix.size();
        found = list;
      }
    expected[path] = converted ? Apply(value, found) : value;
  }
  return expected;
}

struct SystemCase {
  System system;
  bool unitsFirst;
};

class SolverXmlUnitSystemTest : public ::testing::TestWithParam<SystemCase> {};

void ExpectConverted(const std::string& document, const System& system) {
  for (const bool english : {false, true}) {
    SCOPED_TRACE(english ? "English host" : "metric host");
    const Trip trip = Travel(document, english);
    const std::string& log = trip.import.out;
    EXPECT_THAT(log, HasSubstr("Import complete.  No errors found.")) << log;
    // The export's result follows the import's: every object was written.
    std::size_t result = log.find("\nresult: ");
    if (result != std::string::npos) result = log.find("\nresult: ", result + 1);
    ASSERT_NE(std::string::npos, result) << log;
    EXPECT_EQ("result: 0", log.substr(result + 1, 9)) << log;
    ASSERT_FALSE(trip.own.empty()) << log << trip.import.err;
    ASSERT_FALSE(trip.other.empty()) << log;
    for (const bool millimetres : {false, true}) {
      SCOPED_TRACE(millimetres ? "exported in millimetres" : "exported in the document's units");
      const Values expected = Expected(document, ToMillimetres(system), millimetres);
      const std::vector<std::string> lost =
          Losses(expected, ValuesOf(millimetres ? trip.other : trip.own), 1e-5);
      EXPECT_TRUE(lost.empty()) << lost.size() << " values lost:\n" << Listed(lost);
    }
  }
}

TEST_P(SolverXmlUnitSystemTest, EveryValueIsConvertedByItsQuantity) {
  const SystemCase& c = GetParam();
  {
    SCOPED_TRACE("flow and thermal conditions");
    ExpectConverted(Document(c.system, c.unitsFirst), c.system);
  }
  {
    SCOPED_TRACE("space solution");
    ExpectConverted(SpaceDocument(c.system), c.system);
  }
}

std::vector<SystemCase> SystemCases() {
  std::vector<SystemCase> cases;
  bool unitsFirst = true;
  for (const System& system : kSystems) {
    cases.push_back({system, unitsFirst});
    unitsFirst = !unitsFirst;
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(ReaderSystems, SolverXmlUnitSystemTest, ::testing::ValuesIn(SystemCases()),
                         [](const ::testing::TestParamInfo<SystemCase>& info) {
                           std::string name = info.param.system.name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name + (info.param.unitsFirst ? "_UnitsFirst" : "_UnitsLast");
                         });

// A document whose unit system the reader cannot name is refused as a whole:
// nothing reaches the host, and the log names what the document gave and the
// names the reader knows.
TEST(SolverXmlUnitSystemRefusalTest, UnknownMissingOrConflictingUnitsAreRefused) {
  const std::string head =
      "<?xml version=\"1.0\"?>\n<SolutionFile version=\"6\" solver=\"VORN THERMAL / FLOW\" "
      "class=\"Coupled Thermal-Flow\" solution=\"Advanced Thermal-Flow\">\n";
  const std::string known = "(the unit systems known: \"Meters\", \"Foot Pound\"";
  const struct {
    const char* name;
    std::string units;
    std::string message;
  } cases[] = {
      {"lower case", "<Units><System>meters</System></Units>\n",
       "Error: line 3: the unit system \"meters\" is not known " + known},
      {"an abbreviation", "<Units><System>SI</System></Units>\n",
       "the unit system \"SI\" is not known " + known},
      {"another spelling", "<Units><System>Metres</System></Units>\n",
       "the unit system \"Metres\" is not known"},
      {"no Units", "",
       "has no \"Units\" block: the unit system of its numbers is not known " + known},
      {"two Units",
       "<Units><System>Inches</System></Units>\n<Units><System>Meters</System></Units>\n",
       "Error: line 4: a second \"Units\" block (\"Meters\") differs from the one of line 3 "
       "(\"Inches\")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory dir;
    ASSERT_FALSE(dir.Path().empty());
    std::ofstream(dir.File("document.xml"))
        << head + c.units + kMesh + Objects() + "</SolutionFile>\n";
    std::ofstream(dir.File("job.txt")) << "import --type 3 --file document.xml\n"
                                          "showlog --kind 2\n";
    const Outcome outcome =
        dir.Run({"--save", "after.xml", "run", "job.txt"}, CleanEnvironment({}));
    EXPECT_THAT(outcome.out, HasSubstr(c.message)) << outcome.out;
    EXPECT_THAT(outcome.out, HasSubstr("nothing was sent to Vorn")) << outcome.out;
    EXPECT_THAT(outcome.out, Not(HasSubstr("No errors found"))) << outcome.out;
    const std::string after = ReadFile(dir.File("after.xml"));
    EXPECT_THAT(after, Not(HasSubstr("name=\"Ramp\""))) << after;
    EXPECT_THAT(after, Not(HasSubstr("<node "))) << after;
  }
}

// Values that are no finite number, and values that are not there, are named
// with their line and object and not set; the import ends partial.
TEST(SolverXmlValueTextTest, NonFiniteAndEmptyValuesAreNamedAndNotSet) {
  const std::string document =
      "<?xml version=\"1.0\"?>\n<SolutionFile version=\"6\" solver=\"VORN THERMAL / FLOW\" "
      "class=\"Thermal\" solution=\"Thermal\">\n"  // 2
      "<Units><System>Meters</System><AbsoluteTemperatureShift>-273.15"
      "</AbsoluteTemperatureShift></Units>\n"                                      // 3
      "<MaterialList><Material uid=\"1\" uname=\"Steel\" type=\"ISO\">\n"          // 4
      "<Property name=\"Mass Density\"><Value>nan</Value></Property>\n"            // 5
      "<Property name=\"Specific Heat\"><Value>inf</Value></Property>\n"           // 6
      "<Property name=\"Thermal Conductivity\"><Value>1e999</Value></Property>\n"  // 7
      "</Material></MaterialList>\n"                                               // 8
      "<PhysicalPropertyTableList>\n"                                              // 9
      "<PhysicalPropertyTable uid=\"1\" uname=\"Sheet\" type=\"Thin Shell\">\n"    // 10
      "<Property name=\"Thickness\"><Value>0x1A</Value></Property>\n"              // 11
      "</PhysicalPropertyTable>\n</PhysicalPropertyTableList>\n"                   // 12-13
      "<ElementList>\n<Set elementType=\"QUAD4 Thin Shell\" material=\"1\" "
      "physicalProperty=\"1\">\n<E>2 1 2 3 4</E>\n<E>3 5 6 7 8</E>\n</Set>\n</ElementList>\n"  // 14-19
      "<NodeList>\n<N>1 0 0 0</N>\n<N>2 1 0 0</N>\n<N>3 1 1 0</N>\n<N>4 0 1 0</N>\n"
      "<N>5 0 0 1</N>\n<N>6 1 0 1</N>\n<N>7 1 1 1</N>\n<N>8 0 1 1</N>\n</NodeList>\n"  // 20-29
      "<Loads><ThermalLoadList>\n"                                                     // 30
      "<ThermalLoad uid=\"1\" uname=\"Empty\" type=\"Heat Load\">\n"                   // 31
      "<Property name=\"Heat Load\"><Value></Value></Property>\n"                      // 32
      "<Selection step=\"1\"><el>2</el></Selection>\n</ThermalLoad>\n"                 // 33-34
      "<ThermalLoad uid=\"2\" uname=\"Bare\" type=\"Heat Load\">\n"                    // 35
      "<Property name=\"Heat Load\"/>\n"                                               // 36
      "<Selection step=\"1\"><el>2</el></Selection>\n</ThermalLoad>\n"                 // 37-38
      "<ThermalLoad uid=\"3\" uname=\"Blank\" type=\"Heat Load\">\n"                   // 39
      "<Property name=\"Heat Load\"><Value>   </Value></Property>\n"                   // 40
      "<Selection step=\"1\"><el>3</el></Selection>\n</ThermalLoad>\n"                 // 41-42
      "</ThermalLoadList></Loads>\n"                                                   // 43
      "<Constraints><TemperatureList>\n"                                               // 44
      "<Temperature uid=\"4\" uname=\"Ramp\" type=\"Temperature\">\n"                  // 45
      "<Property name=\"Temperature\" type=\"XYTable\" x=\"Time\"><_>0 20</_><_>nan 5</_>"
      "</Property>\n"                                                   // 46
      "<Selection step=\"1\"><el>3</el></Selection>\n</Temperature>\n"  // 47-48
      "</TemperatureList></Constraints>\n</SolutionFile>\n";
  ScratchDirectory dir;
  ASSERT_FALSE(dir.Path().empty());
  std::ofstream(dir.File("document.xml")) << document;
  std::ofstream(dir.File("job.txt")) << "import --type 3 --file document.xml\nshowlog --kind 2\n";
  const Outcome outcome = dir.Run({"--save", "after.xml", "run", "job.txt"}, CleanEnvironment({}));
  const std::string& log = outcome.out;
  for (const char* line : {
           "Material 1 \"Steel\", line 5: property \"Mass Density\" is not a number: \"nan\"",
           "Material 1 \"Steel\", line 6: property \"Specific Heat\" is not a number: \"inf\"",
           "Material 1 \"Steel\", line 7: property \"Thermal Conductivity\" is not a number: "
           "\"1e999\"",
           // (named by the host's property that holds it)
           "PhysicalPropertyTable 1 \"Sheet\", line 11: property \"element thickness\" is not a "
           "number: \"0x1A\"",
           "ThermalLoad 1 \"Empty\", line 32: property \"Heat Load\" has no value",
           "ThermalLoad 2 \"Bare\", line 36: property \"Heat Load\" has no value",
           "ThermalLoad 3 \"Blank\", line 40: property \"Heat Load\" has no value",
           "line 46: a row of property \"Temperature\" holds \"nan\", which is no number; the row "
           "\"nan 5\" is not imported",
       }) {
    EXPECT_THAT(log, HasSubstr(line));
  }
  EXPECT_THAT(log, HasSubstr(vornhost_test::kPartialLine)) << log;
  EXPECT_THAT(log, Not(HasSubstr("No errors found")));
  // None of them reaches the host: the loads keep no value of their own.
  const std::string after = ReadFile(dir.File("after.xml"));
  EXPECT_THAT(after, Not(HasSubstr("nan"))) << after;
  EXPECT_THAT(after, Not(HasSubstr("inf"))) << after;
  for (const std::string& line : Lines(after)) {
    if (line.find("name=\"Heat Load\" kind=") != std::string::npos) {
      EXPECT_THAT(line, Not(HasSubstr("specified=\"1\""))) << line;
    }
  }
  EXPECT_THAT(after, HasSubstr("<row>0 20</row>"));
}

}  // namespace
