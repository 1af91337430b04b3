// Solution files written by hand from the file's description, as another
// program version or another tool writes them, come back value for value: each
// document is imported into a fresh metric host and a fresh English host
// through vornhost, exported in the document's own solve units and in another,
// and every value of the document must stand in the export, converted by the
// factors of its row (written here, not taken from the program) -- or be named
// in the import's log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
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

// ---- the documents ----

// A unit cube of eight nodes (in metres) with one hexahedron and two shells on
// its faces; element 1 is the solid, 2 and 3 the shells.
const char* const kNodes =
    "<NodeList>\n"
    "<N>1 0 0 0</N>\n<N>2 1 0 0</N>\n<N>3 1 1 0</N>\n<N>4 0 1 0</N>\n"
    "<N>5 0 0 1</N>\n<N>6 1 0 1</N>\n<N>7 1 1 1</N>\n<N>8 0 1 1</N>\n"
    "</NodeList>\n";

const char* const kIsoMaterial =
    "<MaterialList>\n"
    "<Material uid=\"1\" uname=\"Steel\" type=\"ISO\">\n"
    "<Property name=\"Mass Density\"><Value>7800</Value></Property>\n"
    "<Property name=\"Specific Heat\"><Value>500</Value></Property>\n"
    "<Property name=\"Thermal Conductivity\"><Value>40</Value></Property>\n"
    "</Material>\n"
    "</MaterialList>\n";

const char* const kSolid =
    "<ElementList>\n"
    "<Set elementType=\"HEXA8\" material=\"1\">\n<E>1 1 2 3 4 5 6 7 8</E>\n</Set>\n"
    "</ElementList>\n";

const char* const kSolidAndShells =
    "<ElementList>\n"
    "<Set elementType=\"HEXA8\" material=\"1\">\n<E>1 1 2 3 4 5 6 7 8</E>\n</Set>\n"
    "<Set elementType=\"QUAD4 Thin Shell\" material=\"1\" physicalProperty=\"1\">\n"
    "<E>2 1 2 3 4</E>\n<E>3 5 6 7 8</E>\n</Set>\n"
    "</ElementList>\n";

const char* const kOrthoMaterial =
    "<MaterialList>\n<Material uid=\"1\" uname=\"Ortho\" type=\"ORTHO\">\n"
    "<Property name=\"Mass Density\"><Value>2700</Value></Property>\n"
    "<Property name=\"Specific Heat\"><Value>900</Value></Property>\n"
    "<Property name=\"Thermal Conductivity X\"><Value>150</Value></Property>\n"
    "<Property name=\"Thermal Conductivity Y\"><Value>100</Value></Property>\n"
    "<Property name=\"Thermal Conductivity Z\"><Value>20</Value></Property>\n"
    "</Material>\n</MaterialList>\n";

const char* const kShellProperty =
    "<PhysicalPropertyTableList>\n"
    "<PhysicalPropertyTable uid=\"1\" uname=\"Sheet\" type=\"Thin Shell\">\n"
    "<Property name=\"Thickness\"><Value>0.002</Value></Property>\n"
    "</PhysicalPropertyTable>\n"
    "</PhysicalPropertyTableList>\n";

std::string Document(const std::string& body,
                     const std::string& header = "solver=\"VORN THERMAL / FLOW\" "
                                                 "class=\"Thermal\" solution=\"Thermal\"",
                     const std::string& version = "6") {
  return "<?xml version=\"1.0\"?>\n<SolutionFile version=\"" + version + "\" " + header +
         ">\n<Units><System>Meters</System><AbsoluteTemperatureShift>0</AbsoluteTemperatureShift></"
         "Units>\n" +
         body + "</SolutionFile>\n";
}

// ---- factors from the document's units (metres, newtons) to the other solve
// units the export is written in (millimetres, millinewtons: energy in
// microjoules) ----

constexpr double kLength = 1e3;
constexpr double kPower = 1e6;                  // W -> uW
constexpr double kConductivity = 1e3;           // W/(m K) -> uW/(mm K)
constexpr double kSpecificHeat = 1e6;           // J/(kg K) -> uJ/(kg K)
constexpr double kDensity = 1e-9;               // kg/m^3 -> kg/mm^3
// Film coefficients (W/(m^2 K) -> uW/(mm^2 K)) and heat fluxes (W/m^2 -> uW/mm^2)
// carry over with a factor of 1.
constexpr double kPressure = 1e-3;              // Pa -> mN/mm^2 (and Pa s -> mN s/mm^2)
constexpr double kVolumeFlow = 1e9;             // m^3/s -> mm^3/s

const Factors kMeshFactors = {{"NodeList/N", {1, kLength}}};

struct Case {
  Case() = default;
  Case(std::string caseName, std::string text, Factors unitFactors,
       std::vector<std::string> lines = {}, bool partialImport = false,
       std::set<std::string> namedValues = {}, bool inOtherUnits = true)
      : name(std::move(caseName)),
        document(std::move(text)),
        factors(std::move(unitFactors)),
        logged(std::move(lines)),
        partial(partialImport),
        named(std::move(namedValues)),
        otherUnits(inOtherUnits) {}

  std::string name;
  std::string document;
  Factors factors;
  // Lines the import log must hold, and whether the import ends partial.
  std::vector<std::string> logged;
  bool partial = false;
  // Values of the document known not to come back, with why (named in the log).
  std::set<std::string> named;
  // Whether the factors hold every value's unit: then the export in the other
  // solve units is compared too.
  bool otherUnits = true;
  // Whether the values are compared (not for a document whose solution is refused).
  bool values = true;
  // Whether the export leaves something out (named in its log): it fails.
  bool exportSkips = false;
};

// The document's values that the export must hold: all but the header, the
// unit block and the identities (uids) that the writer numbers itself.
Values Expected(const std::string& document, const Factors& factors, bool otherUnits) {
  Values expected;
  for (const auto& [path, value] : ValuesOf(document)) {
    if (path.empty() || path[0] == '@' || path.rfind("Units", 0) == 0) continue;
    // Type texts have aliases ("Convection" for "Convection to Environment").
    if (path.size() > 4 && (path.compare(path.size() - 4, 4, "@uid") == 0 ||
                            path.compare(path.size() - 5, 5, "@type") == 0))
      continue;
    expected[path] = otherUnits ? Converted(value, FactorsOf(factors, path)) : value;
  }
  return expected;
}

// Whether the log names the property, the element or the value of path.
bool NamedInLog(const std::string& log, const std::string& path) {
  const std::size_t open = path.rfind("Property[");
  if (open != std::string::npos) {
    const std::string name = path.substr(open + 9, path.find(']', open) - open - 9);
    if (log.find("property \"" + name + "\"") != std::string::npos) return true;
  }
  for (const std::string& named : NamedAsNotRead(log))
    if (ElementPath(path).rfind(named, 0) == 0) return true;
  return false;
}

void ExpectComesBack(const Case& c, bool english) {
  SCOPED_TRACE(std::string(english ? "English" : "metric") + " host");
  const Trip trip = Travel(c.document, english);
  const std::string& log = trip.import.out;
  for (const std::string& line : c.logged) EXPECT_THAT(log, HasSubstr(line));
  if (c.partial) {
    EXPECT_THAT(log, HasSubstr(vornhost_test::kPartialLine));
    EXPECT_THAT(log, Not(HasSubstr("No errors found")));
  } else {
    EXPECT_THAT(log, HasSubstr("Import complete.  No errors found.")) << log;
  }
  if (!c.values) return;
  // The export's result (the run's second, after the import's): -1 when it
  // left something out.
  std::size_t result = log.find("\nresult: ");
  if (result != std::string::npos) result = log.find("\nresult: ", result + 1);
  ASSERT_NE(std::string::npos, result) << log;
  EXPECT_EQ(c.exportSkips ? "result: -1" : "result: 0",
            log.substr(result + 1, log.find('\n', result + 1) - result - 1))
      << log;
  ASSERT_FALSE(trip.own.empty()) << log << trip.import.err;
  ASSERT_FALSE(trip.other.empty()) << log;
  for (const bool otherUnits : {false, true}) {
    if ((otherUnits && !c.otherUnits) || !c.values) continue;
    SCOPED_TRACE(otherUnits ? "exported in millimetres" : "exported in the document's units");
    const Values expected = Expected(c.document, c.factors, otherUnits);
    const Values written = ValuesOf(otherUnits ? trip.other : trip.own);
    std::vector<std::string> lost;
    for (const std::string& loss : Losses(expected, written, 1e-5)) {
      const std::string path = loss.substr(0, loss.find(": \""));
      // Known to be named by the lines the case looks for.
      if (std::any_of(c.named.begin(), c.named.end(),
                      [&](const std::string& named) { return path.rfind(named, 0) == 0; }))
        continue;
      if (NamedInLog(log, path) && c.partial) continue;
      lost.push_back(loss);
    }
    EXPECT_TRUE(lost.empty()) << lost.size() << " values lost:\n" << Listed(lost) << log;
  }
}

// ---- the hand-written cases ----

std::vector<Case> HandWritten() {
  std::vector<Case> cases;
  Factors mesh = kMeshFactors;

  // An orthotropic material in the file's own names, one conductivity a table.
  {
    Factors f = mesh;
    const std::string m = "MaterialList/Material[Ortho]/Property[";
    f[m + "Mass Density]/Value"] = {kDensity};
    f[m + "Specific Heat]/Value"] = {kSpecificHeat};
    f[m + "Thermal Conductivity X]/Value"] = {kConductivity};
    f[m + "Thermal Conductivity Y]/_"] = {1, kConductivity};
    f[m + "Thermal Conductivity Z]/Value"] = {kConductivity};
    cases.push_back(
        {"OrthotropicMaterial",
         Document("<MaterialList>\n<Material uid=\"1\" uname=\"Ortho\" type=\"ORTHO\">\n"
                  "<Property name=\"Mass Density\"><Value>2700</Value></Property>\n"
                  "<Property name=\"Specific Heat\"><Value>900</Value></Property>\n"
                  "<Property name=\"Thermal Conductivity X\"><Value>150</Value></Property>\n"
                  "<Property name=\"Thermal Conductivity Y\" type=\"XYTable\" x=\"Temperature\">"
                  "<_>300 100</_><_>400 120</_></Property>\n"
                  "<Property name=\"Thermal Conductivity Z\"><Value>20</Value></Property>\n"
                  "</Material>\n</MaterialList>\n" +
                  std::string(kSolid) + kNodes),
         f});
  }
  const std::string mesh3 = std::string(kIsoMaterial) + kShellProperty + kSolidAndShells + kNodes;
  const auto withShells = [&](Factors f) {
    f["MaterialList/Material[Steel]/Property[Mass Density]/Value"] = {kDensity};
    f["MaterialList/Material[Steel]/Property[Specific Heat]/Value"] = {kSpecificHeat};
    f["MaterialList/Material[Steel]/Property[Thermal Conductivity]/Value"] = {kConductivity};
    f["PhysicalPropertyTableList/PhysicalPropertyTable[Sheet]/Property[Thickness]/Value"] = {
        kLength};
    return f;
  };

  // An orthotropic material of constant values.
  const auto withOrtho = [](Factors& f) {
    const std::string m = "MaterialList/Material[Ortho]/Property[";
    f[m + "Mass Density]/Value"] = {kDensity};
    f[m + "Specific Heat]/Value"] = {kSpecificHeat};
    for (const char* axis : {"X", "Y", "Z"})
      f[m + "Thermal Conductivity " + axis + "]/Value"] = {kConductivity};
  };

  // The orthotropic conductivity override, as a constant and as a table.
  {
    Factors f = withShells(mesh);
    const std::string o = "SimulationObjects/OverrideSetThermalList/";
    f[o + "OverrideSetOrthotropicThermalConductivity[Constant]/Property[Thermal Conductivity]"] =
        {kConductivity};
    f[o + "OverrideSetOrthotropicThermalConductivity[Table]/Property[Thermal Conductivity]/_"] =
        {1, kConductivity};
    const std::string item = "<OverrideSetOrthotropicThermalConductivity uid=\"";
    cases.push_back(
        {"OrthotropicOverride",
         Document(mesh3 +
                  "<SimulationObjects><OverrideSetThermalList>\n" + item +
                  "1\" uname=\"Constant\" type=\"Orthotropic Thermal Conductivity\">\n"
                  "<Property name=\"Thermal Conductivity\"><Value>0.15 0.15 0.05</Value></Property>\n"
                  "<Selection step=\"1\"><el>1</el></Selection>\n"
                  "</OverrideSetOrthotropicThermalConductivity>\n" +
                  item +
                  "2\" uname=\"Table\" type=\"Orthotropic Thermal Conductivity\">\n"
                  "<Property name=\"Thermal Conductivity\" type=\"XYTable\" x=\"Temperature\">"
                  "<_>300 0.1 0.1 0.05</_><_>400 0.2 0.2 0.1</_></Property>\n"
                  "<Selection step=\"1\"><el>1</el></Selection>\n"
                  "</OverrideSetOrthotropicThermalConductivity>\n"
                  "</OverrideSetThermalList></SimulationObjects>\n"),
         f});
  }

  // A heat load given per element.
  {
    Factors f = withShells(mesh);
    f["Loads/ThermalLoadList/ThermalLoad[Heater]/Property[Heat Load]"] = {kPower};
    cases.push_back(
        {"PerElementHeatLoad",
         Document(mesh3 +
                  "<Loads><ThermalLoadList>\n"
                  "<ThermalLoad uid=\"1\" uname=\"Heater\" type=\"Heat Load\">\n"
                  "<Property name=\"Heat Load\"><Value>10</Value></Property>\n"
                  "<Property name=\"Per Element\"><Value>1</Value></Property>\n"
                  "<Selection step=\"1\"><el>2</el><el>3</el></Selection>\n"
                  "</ThermalLoad>\n</ThermalLoadList></Loads>\n"),
         f});
  }

  // A convection by parameter and exponent ("Specify" 1), in this version and
  // in the older one, with the environment temperature type the writer writes
  // for a constant or table temperature and for a distribution field alike.
  for (const char* version : {"6", "5"}) {
    Factors f = withShells(mesh);
    cases.push_back(
        {std::string("ConvectionByParameterVersion") + version,
         Document(mesh3 +
                      "<Constraints><ConvectionList>\n"
                      "<Convection uid=\"1\" uname=\"Film\" type=\"Convection to Environment\">\n"
                      "<Property name=\"Specify\"><Value>1</Value></Property>\n"
                      "<Property name=\"Convection Parameter\"><Value>2.5</Value></Property>\n"
                      "<Property name=\"Exponent\"><Value>1.25</Value></Property>\n"
                      "<Property name=\"Environment Temperature Type\"><Value>2</Value>"
                      "</Property>\n"
                      "<Selection step=\"1\"><el>2</el></Selection>\n"
                      "</Convection>\n</ConvectionList></Constraints>\n",
                  "solver=\"VORN THERMAL / FLOW\" class=\"Thermal\" solution=\"Thermal\"", version),
         f});
  }

  // Corner thicknesses and material orientations of single shells, as a vector
  // and as an angle (in degrees).
  {
    Factors f = withShells(mesh);
    f["ElementAssociatedDataList/Thickness2D/E"] = {1, kLength};
    cases.push_back(
        {"ElementAssociatedData",
         Document(std::string(kIsoMaterial) + kShellProperty + kSolidAndShells +
                  "<ElementAssociatedDataList>\n<Thickness2D>\n"
                  "<E4>2 0.001 0.002 0.003 0.004</E4>\n<E4>3 0.005 0.006 0.007 0.008</E4>\n"
                  "</Thickness2D>\n<MaterialOrientationVector2D>\n"
                  "<E>2 0 1 0 -1 0 0</E>\n</MaterialOrientationVector2D>\n"
                  "<MaterialOrientationAngle2D>\n<E>3 30</E>\n</MaterialOrientationAngle2D>\n"
                  "</ElementAssociatedDataList>\n" +
                  kNodes),
         f});
  }

  // The material orientation of an orthotropic solid and of an orthotropic
  // shell, cylindrical, each with its main conduction direction.
  {
    Factors f = mesh;
    withOrtho(f);
    f["PhysicalPropertyTableList/PhysicalPropertyTable[Sheet]/Property[Thickness]/Value"] = {
        kLength};
    f["ElementList/Set@movOrigin"] = {kLength};
    f["ElementList/Set#2@movOrigin"] = {kLength};
    cases.push_back(
        {"MaterialOrientation",
         Document(std::string(kOrthoMaterial) + kShellProperty +
                  "<ElementList>\n"
                  "<Set elementType=\"HEXA8\" material=\"1\" movType=\"1\" "
                  "movMatOrient=\"3\" movOrigin=\"0.5 0.5 0\" movX=\"0 1 0\" "
                  "movY=\"-1 0 0\">\n"
                  "<E>1 1 2 3 4 5 6 7 8</E>\n</Set>\n"
                  "<Set elementType=\"QUAD4 Thin Shell\" material=\"1\" physicalProperty=\"1\" "
                  "movType=\"1\" movMatOrient=\"2\" movOrigin=\"0 0 0.25\" movX=\"1 0 0\" "
                  "movY=\"0 0 1\">\n<E>2 1 2 3 4</E>\n</Set>\n"
                  "</ElementList>\n" +
                  kNodes),
         f});
  }

  // An orthotropic axisymmetric element, oriented as the shell above.
  {
    Factors f = {{"NodeList/N", {1, kLength}}, {"ElementList/Set@movOrigin", {kLength}}};
    withOrtho(f);
    cases.push_back(
        {"AxisymmetricOrientation",
         Document(
             std::string(kOrthoMaterial) +
                 "<ElementList>\n"
                 "<Set elementType=\"QUAD4 AXISYM ZX\" material=\"1\" movType=\"1\" "
                 "movMatOrient=\"2\" movOrigin=\"0 0 0.5\" movX=\"1 0 0\" movY=\"0 0 1\">\n"
                 "<E>1 1 2 3 4</E>\n</Set>\n</ElementList>\n"
                 "<NodeList>\n<N>1 0.1 0 0</N>\n<N>2 1 0 0</N>\n<N>3 1 0 1</N>\n<N>4 0.1 0 1</N>\n"
                 "</NodeList>\n",
             "solver=\"VORN THERMAL / FLOW\" class=\"Axisymmetric Thermal\" "
             "solution=\"Axisymmetric Thermal\""),
         f});
  }

  // A request whose second target set is empty: the document's selections are
  // steps 1 and 3 (radiative heating is an advanced thermal one).
  {
    Factors f = withShells(mesh);
    f["SimulationObjects/RadiativeHeatingList/RadiativeHeating[Lamp]/Property[Power Value]"] = {
        kPower};
    cases.push_back(
        {"SelectionStepGap",
         Document(mesh3 + "<SimulationObjects><RadiativeHeatingList>\n"
                          "<RadiativeHeating uid=\"1\" uname=\"Lamp\" "
                          "type=\"Selected Elements Radiative Heating\">\n"
                          "<Property name=\"Heat Load Type\"><Value>0</Value></Property>\n"
                          "<Property name=\"Power Value\"><Value>5</Value></Property>\n"
                          "<Selection step=\"1\"><el>2</el></Selection>\n"
                          "<Selection step=\"3\"><el>3</el></Selection>\n"
                          "</RadiativeHeating>\n</RadiativeHeatingList></SimulationObjects>\n",
                  "solver=\"VORN THERMAL / FLOW\" class=\"Thermal\" solution=\"Advanced Thermal\""),
         f});
  }

  // A fan's curve (pressures by volume flow) and a lamp's intensities by
  // wavelength (relative intensities by a length), both tables, convert like
  // every other value.
  {
    Factors f = withShells(mesh);
    f["SimulationObjects/FlowBcList/FlowBc[Fan]/Property[Fan Curve]/_"] = {kVolumeFlow,
                                                                           kPressure};
    const std::string lamp = "SimulationObjects/RadiativeHeatingList/RadiativeHeating[Lamp]/";
    f[lamp + "Property[Power Value]"] = {kPower};
    f[lamp + "Property[Intensity versus Wavelength]/_"] = {kLength, 1};
    cases.push_back(
        {"FanCurveAndSpectrumTables",
         Document(mesh3 + "<SimulationObjects><FlowBcList>\n"
                          "<FlowBc uid=\"1\" uname=\"Fan\" type=\"Internal Fan\">\n"
                          "<Property name=\"Mode\"><Value>3</Value></Property>\n"
                          "<Property name=\"Fan Curve\" type=\"XYTable\" "
                          "x=\"Volume Flow Rate\"><_>0 120</_><_>0.02 80</_><_>0.05 0</_>"
                          "</Property>\n"
                          "<Selection step=\"1\"><el>2</el></Selection>\n"
                          "</FlowBc>\n</FlowBcList>\n<RadiativeHeatingList>\n"
                          "<RadiativeHeating uid=\"2\" uname=\"Lamp\" "
                          "type=\"Selected Elements Radiative Heating\">\n"
                          "<Property name=\"Spectral Distribution Method\"><Value>1</Value>"
                          "</Property>\n"
                          "<Property name=\"Intensity versus Wavelength\" type=\"XYTable\" "
                          "x=\"Length\"><_>4e-07 0.002</_><_>8e-07 0.003</_></Property>\n"
                          "<Property name=\"Heat Load Type\"><Value>0</Value></Property>\n"
                          "<Property name=\"Power Value\"><Value>5</Value></Property>\n"
                          "<Selection step=\"1\"><el>2</el></Selection>\n"
                          "<Selection step=\"3\"><el>3</el></Selection>\n"
                          "</RadiativeHeating>\n</RadiativeHeatingList></SimulationObjects>\n",
                  "solver=\"VORN THERMAL / FLOW\" class=\"Coupled Thermal-Flow\" "
                  "solution=\"Advanced Thermal-Flow\""),
         f});
  }

  // A lamp of one relative intensity, as the export writes a constant one: the
  // number comes back as it stands.
  {
    Factors f = withShells(mesh);
    const std::string lamp = "SimulationObjects/RadiativeHeatingList/RadiativeHeating[Lamp]/";
    f[lamp + "Property[Power Value]"] = {kPower};
    cases.push_back(
        {"SpectrumOfOneNumber",
         Document(mesh3 + "<SimulationObjects><RadiativeHeatingList>\n"
                          "<RadiativeHeating uid=\"2\" uname=\"Lamp\" "
                          "type=\"Selected Elements Radiative Heating\">\n"
                          "<Property name=\"Spectral Distribution Method\"><Value>1</Value>"
                          "</Property>\n"
                          "<Property name=\"Intensity versus Wavelength\"><Value>0.004</Value>"
                          "</Property>\n"
                          "<Property name=\"Heat Load Type\"><Value>0</Value></Property>\n"
                          "<Property name=\"Power Value\"><Value>5</Value></Property>\n"
                          "<Selection step=\"1\"><el>2</el></Selection>\n"
                          "<Selection step=\"3\"><el>3</el></Selection>\n"
                          "</RadiativeHeating>\n</RadiativeHeatingList></SimulationObjects>\n",
                  "solver=\"VORN THERMAL / FLOW\" class=\"Coupled Thermal-Flow\" "
                  "solution=\"Advanced Thermal-Flow\""),
         f});
  }

  // A Herschel-Bulkley fluid of an advanced flow solution (whose export writes
  // non-Newtonian fluids): its plastic viscosity is
  // written in the file's pressure unit times seconds to the power law index,
  // the writer's factor being that of the pressure alone.
  {
    Factors f = mesh;
    f["MaterialList/Material[Water]/Property[Mass Density]/Value"] = {kDensity};
    f["MaterialList/Material[Water]/Property[Specific Heat Constant Pressure]/Value"] = {
        kSpecificHeat};
    f["MaterialList/Material[Water]/Property[Thermal Conductivity]/Value"] = {kConductivity};
    f["MaterialList/Material[Water]/Property[Dynamic Viscosity]/Value"] = {kPressure};
    const std::string n = "NonNewtonianFluidList/NonNewtonianFluid[Paste]/Property[";
    f[n + "Plastic Viscosity]/Value"] = {kPressure};
    f[n + "Yield Stress]/Value"] = {kPressure};
    cases.push_back(
        {"HerschelBulkleyFluid",
         Document("<MaterialList>\n<Material uid=\"1\" uname=\"Water\" type=\"LIQUID\">\n"
                  "<Property name=\"Mass Density\"><Value>1000</Value></Property>\n"
                  "<Property name=\"Specific Heat Constant Pressure\"><Value>4180</Value>"
                  "</Property>\n"
                  "<Property name=\"Thermal Conductivity\"><Value>0.6</Value></Property>\n"
                  "<Property name=\"Dynamic Viscosity\"><Value>0.001</Value></Property>\n"
                  "</Material>\n</MaterialList>\n"
                  "<NonNewtonianFluidList>\n"
                  "<NonNewtonianFluid uid=\"1\" uname=\"Paste\">\n"
                  "<Property name=\"Fluid Material\"><Value>1</Value></Property>\n"
                  "<Property name=\"Type\"><Value>3</Value></Property>\n"
                  "<Property name=\"Herschel Power Law Index\"><Value>0.5</Value></Property>\n"
                  "<Property name=\"Yield Stress\"><Value>4</Value></Property>\n"
                  "<Property name=\"Plastic Viscosity\"><Value>2</Value></Property>\n"
                  "</NonNewtonianFluid>\n</NonNewtonianFluidList>\n" +
                      std::string(kSolid) + kNodes,
                  "solver=\"VORN THERMAL / FLOW\" class=\"Flow\" solution=\"Advanced Flow\""),
         f});
  }

  // A misspelled property name is named and counted, on every kind of object.
  {
    Case c{"MisspelledPropertyNames",
           Document(mesh3 +
                    "<Loads><ThermalLoadList>\n"
                    "<ThermalLoad uid=\"1\" uname=\"Heater\" type=\"Heat Load\">\n"
                    "<Property name=\"Heat load\"><Value>10</Value></Property>\n"
                    "<Selection step=\"1\"><el>2</el></Selection>\n"
                    "</ThermalLoad>\n</ThermalLoadList></Loads>\n"
                    "<ThermostatList><Thermostat uid=\"1\" uname=\"T\" type=\"Thermostat\">\n"
                    "<Property name=\"Cut-in temperature\"><Value>10</Value></Property>\n"
                    "</Thermostat></ThermostatList>\n"
                    "<SolverParameters><Thermal>\n"
                    "<Property name=\"Relaxation factor\"><Value>0.5</Value></Property>\n"
                    "</Thermal></SolverParameters>\n"),
           withShells(mesh),
           {"property \"Heat load\" of ThermalLoad 1 \"Heater\"",
            "property \"Cut-in temperature\" of Thermostat 1 \"T\"",
            "property \"Relaxation factor\"", "3 property"},
           true};
    cases.push_back(c);
  }

  // A solver and solution that the writer has no header for.
  {
    Case c{"UnwritableSolution",
           Document(mesh3, "solver=\"VORN THERMAL / FLOW\" class=\"Thermal\" "
                           "solution=\"Skarn Thermal\""),
           {},
           {"the solver \"VORN THERMAL / FLOW\" has no solution \"Skarn Thermal\" of "
            "class \"Thermal\""},
           true};
    c.values = false;
    cases.push_back(c);
  }

  // A coupled mapping: the file does not tell it from a thermal one, and the
  // import says which it chose.
  {
    Case c{"CoupledMapping",
           Document(mesh3, "solver=\"VORN THERMAL / FLOW\" class=\"Mapping\" "
                           "solution=\"Thermal-Flow\""),
           {},
           {"is imported as a Coupled Mapping"}};
    c.values = false;
    cases.push_back(c);
  }

  // A heater controlled by a thermostat the document does not define.
  {
    Factors f = withShells(mesh);
    f["Loads/ThermalLoadList/ThermalLoad[Heater]/Property[Heat Load]"] = {kPower};
    const std::string document = Document(mesh3 +
                    "<Loads><ThermalLoadList>\n"
                    "<ThermalLoad uid=\"1\" uname=\"Heater\" type=\"Heat Load\">\n"
                    "<Property name=\"Heat Load\"><Value>10</Value></Property>\n"
                    "<Property name=\"Control Heater\"><Value>1</Value></Property>\n"
                    "<Property name=\"Thermostat\"><Value>9</Value></Property>\n"
                    "<Selection step=\"1\"><el>2</el></Selection>\n"
                    "</ThermalLoad>\n</ThermalLoadList></Loads>\n");
    const std::string before = document.substr(0, document.find("\"Thermostat\""));
    const std::string line = std::to_string(std::count(before.begin(), before.end(), '\n') + 1);
    Case c{"UndefinedModelingObject", document, f,
           {"line " + line + ": property \"Thermostat\" of ThermalLoad 1 \"Heater\" names "
            "thermostat 9, which is not defined",
            "1 thermostat reference"},
           true};
    c.named = {"Loads/ThermalLoadList/ThermalLoad[Heater]/Property[Thermostat]"};
    cases.push_back(c);
  }

  // A plain deactivation set in an advanced solution, whose file takes only
  // the advanced kind: the export names it and does not end in plain success.
  {
    Case c{"PlainDeactivationSetInAdvancedSolution",
           Document(mesh3 +
                        "<SimulationObjects><DeactivationSetList>\n"
                        "<DeactivationSet uid=\"1\" uname=\"Off\" type=\"Deactivation Set\">\n"
                        "<Property name=\"Eliminate from Solution\"><Value>1</Value></Property>\n"
                        "<Selection step=\"1\"><el>2</el></Selection>\n"
                        "</DeactivationSet>\n</DeactivationSetList></SimulationObjects>\n",
                    "solver=\"VORN THERMAL / FLOW\" class=\"Thermal\" "
                    "solution=\"Advanced Thermal\""),
           withShells(mesh),
           {"Deactivation Set Off is not written: the solver input file of this solution has no "
            "place for it",
            "1 load, constraint or simulation object is not written (named above)"}};
    c.exportSkips = true;
    c.named = {"SimulationObjects/DeactivationSetList/DeactivationSet[Off]/"};
    cases.push_back(c);
  }

  // An element set naming a material the document does not define.
  {
    Case c{"UndefinedMaterial",
           Document(std::string(kIsoMaterial) + kShellProperty +
                    "<ElementList>\n"
                    "<Set elementType=\"HEXA8\" material=\"7\">\n<E>1 1 2 3 4 5 6 7 8</E>\n</Set>\n"
                    "<Set elementType=\"QUAD4 Thin Shell\" material=\"1\" physicalProperty=\"1\">\n"
                    "<E>2 1 2 3 4</E>\n<E>3 5 6 7 8</E>\n</Set>\n"
                    "</ElementList>\n" +
                    kNodes),
           withShells(mesh),
           {"names material 7, which is not defined; its elements are imported without a "
            "material"},
           true};
    c.named = {"ElementList/Set@material"};
    cases.push_back(c);
  }
  // A shell set whose top side names an optical property the document does
  // not define.
  {
    Case c{"UndefinedOpticalProperty",
           Document(std::string(kIsoMaterial) + kShellProperty +
                    "<ElementList>\n"
                    "<Set elementType=\"QUAD4 Thin Shell\" material=\"1\" physicalProperty=\"1\" "
                    "topOpticalProperty=\"5\">\n"
                    "<E>2 1 2 3 4</E>\n<E>3 5 6 7 8</E>\n</Set>\n"
                    "</ElementList>\n" +
                    kNodes),
           withShells(mesh),
           {"\"top optical properties\" of element set \"QUAD4 Thin Shell\" names optical "
            "property 5, which is not defined",
            "1 optical property reference"},
           true};
    c.named = {"ElementList/Set@topOpticalProperty"};
    cases.push_back(c);
  }
  return cases;
}

class SolverXmlDocumentTest : public ::testing::TestWithParam<Case> {};

TEST_P(SolverXmlDocumentTest, ComesBackValueForValue) {
  for (const bool english : {false, true}) ExpectComesBack(GetParam(), english);
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name = info.param.name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(HandWritten, SolverXmlDocumentTest, ::testing::ValuesIn(HandWritten()),
                         CaseName);

// The mapping set-up stores "Description", "Run Directory Location" and three
// results switches under the names the details and the results options store
// them: the solution holds one value of each name. The group the solution's
// file has gives it, in either order of the groups; the other's value is named
// and counted.
TEST(SolverXmlSharedParameterNames, TheGroupTheSolutionWritesGivesTheValue) {
  const std::string details =
      "<Details>\n"
      "<Property name=\"Description\"><Value>Details text</Value></Property>\n"
      "<Property name=\"Run Directory Location\"><Value>details_dir</Value></Property>\n"
      "</Details>\n"
      "<ResultsOptions>\n"
      "<Property name=\"Temperatures\"><Value>1</Value></Property>\n"
      "<Property name=\"Pressures\"><Value>0</Value></Property>\n"
      "<Property name=\"Velocities\"><Value>1</Value></Property>\n"
      "</ResultsOptions>\n";
  const std::string mapping =
      "<MappingSetup>\n"
      "<Property name=\"Description\"><Value>Mapping text</Value></Property>\n"
      "<Property name=\"Run Directory Location\"><Value>mapping_dir</Value></Property>\n"
      "<Property name=\"Temperatures\"><Value>0</Value></Property>\n"
      "<Property name=\"Pressures\"><Value>1</Value></Property>\n"
      "<Property name=\"Velocities\"><Value>0</Value></Property>\n"
      "<Property name=\"Nastran\"><Value>1</Value></Property>\n"
      "</MappingSetup>\n";
  struct Row {
    const char* name;
    const char* header;
    std::string groups;
    std::map<std::string, std::string> written;  // by path below SolutionParameters
    std::vector<std::string> named;
  };
  const std::string mesh = std::string(kIsoMaterial) + kShellProperty + kSolidAndShells + kNodes;
  const Row rows[] = {
      {"coupled solution, mapping set-up last",
       "solver=\"VORN THERMAL / FLOW\" class=\"Coupled Thermal-Flow\" "
       "solution=\"Advanced Thermal-Flow\"",
       details + mapping,
       {{"Details/Property[Description]/Value", "Details text"},
        {"Details/Property[Run Directory Location]/Value", "details_dir"},
        {"ResultsOptions/Property[Temperatures]/Value", "1"},
        {"ResultsOptions/Property[Pressures]/Value", "0"},
        {"ResultsOptions/Property[Velocities]/Value", "1"}},
       {"property \"Description\" of MappingSetup is not imported: a solution of class "
        "\"Coupled Thermal-Flow\" holds one \"Description\", given by its Details",
        "property \"Pressures\" of MappingSetup is not imported", "5 property"}},
      {"mapping solution, mapping set-up first",
       "solver=\"VORN THERMAL / FLOW\" class=\"Mapping\" solution=\"Thermal-Flow\"",
       mapping + details,
       {{"MappingSetup/Property[Description]/Value", "Mapping text"},
        {"MappingSetup/Property[Run Directory Location]/Value", "mapping_dir"},
        {"MappingSetup/Property[Temperatures]/Value", "0"},
        {"MappingSetup/Property[Nastran]/Value", "1"}},
       {"property \"Run Directory Location\" of Details is not imported: a solution of class "
        "\"Mapping\" holds one \"Run Directory Location\", given by its MappingSetup",
        "property \"Temperatures\" of ResultsOptions is not imported", "5 property"}},
  };
  for (const Row& row : rows)
    for (const bool english : {false, true}) {
      SCOPED_TRACE(std::string(row.name) + (english ? ", English host" : ", metric host"));
      const Trip trip =
          Travel(Document(mesh + "<SolutionParameters>\n" + row.groups + "</SolutionParameters>\n",
                          row.header),
                 english);
      for (const std::string& line : row.named) EXPECT_THAT(trip.import.out, HasSubstr(line));
      EXPECT_THAT(trip.import.out, HasSubstr(vornhost_test::kPartialLine));
      const Values values = ValuesOf(trip.own);
      for (const auto& [path, value] : row.written) {
        const auto found = values.find("SolutionParameters/" + path);
        ASSERT_NE(values.end(), found) << path << "\n" << trip.import.out;
        EXPECT_EQ(value, found->second) << path;
      }
    }
}

}  // namespace
