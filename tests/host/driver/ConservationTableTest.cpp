// The conservation table: a model written by hand in each format that
// carries materials, thicknesses and optical values (solver XML, TSS, ESARAD,
// Thermica, the universal file) and a CGNS grid, which carries geometry alone
// (in a file that declares no units and in one that declares inches), is
// imported through vornhost into a fresh metric and a fresh English host and
// exported to each format that carries them (the solver input file in every
// solve unit system, TSS, ESARAD, Thermica); every value arrives equal to its
// SI value converted into the written file's units, within the digits the
// format prints, or the export names it. The expected values are computed
// from the SI values and the units' definitions (HostQuantities.h), never from
// the product's unit-system table.
// A case imports its source once and writes a group of targets from it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cgns/CgnsFixtures.h"
#include "foundation/units/QuantityTable.h"
#include "host/driver/HostQuantities.h"
#include "host/driver/SolverXmlValues.h"
#include "host/driver/VornhostRunner.h"

namespace {

using ::testing::HasSubstr;
using vornhost_test::CleanEnvironment;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

// The value kinds of a material, with the quantities they are (their
// exponents are the quantity table's; time plays no part: every system counts
// seconds).
enum Kind { kDensity, kSpecificHeat, kConductivity, kConductivityY, kConductivityZ, kKinds };
struct KindInfo {
  const char* name;
  const char* quantity;
  const char* xmlName;  // the solver input file's name (an orthotropic one's)
};
const KindInfo kKindInfo[kKinds] = {
    {"density", "Mass_Density", "Mass Density"},
    {"specific heat", "Specific_Heat", "Specific Heat"},
    {"conductivity", "Thermal_Conductivity", "Thermal Conductivity"},
    {"conductivity y", "Thermal_Conductivity", "Thermal Conductivity Y"},
    {"conductivity z", "Thermal_Conductivity", "Thermal Conductivity Z"},
};

// A material as the host holds it after the import: its name there and its SI
// values (a kind it does not give is NaN).
struct Material {
  std::string name;
  double si[kKinds];
  bool orthotropic;
};
const double kNone = std::nan("");

// The solve unit systems of the solver input file: their ids in the host's
// unit-system table and the names the file gives them.
struct System {
  int id;
  const char* name;
};
const System kSystems[] = {
    {0, "Meters"},      {1, "Foot Pound"},  {2, "Meters Kilograms"},
    {3, "Foot Poundal"}, {4, "Millimeters"}, {5, "Centimeters"},
    {6, "Inches"},      {7, "Millimeters Kilograms"}, {8, "Millimeters Newtons"},
};

// The SI value of the quantity in the system's units, by the units'
// definitions and the quantity table's exponents (a temperature here is a
// difference: its zero is the loads' own).
double InSystem(const char* quantity, double si, const System& s) {
  host_quantities::Quantity q = host_quantities::QuantityNamed(quantity);
  q.exponents.absolute = 0;
  return host_quantities::ConvertSystems(q, si, 0, s.id);
}
double InSystem(Kind kind, double si, const System& s) {
  return InSystem(kKindInfo[kind].quantity, si, s);
}

// The optical values of a surface: infrared emissivity and transmissivity,
// solar absorptivity and transmissivity.
struct Optics {
  double emissivity;
  double infraredTransmissivity;
  double absorptivity;
  double solarTransmissivity;
};

// ---- the source files, written from the formats' descriptions ----

enum Source { kXml, kTss, kEsarad, kThermica, kUnv, kCgns, kCgnsInches };

const Material kAluminium = {"al", {2700, 896, 167, kNone, kNone}, false};
const Material kLaminate = {"ortho", {1600, 1100, 50, 20, 5}, true};

// The nodes of the solver solution file, in metres: two unit squares, one
// above the other.
const double kNodes[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                             {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};

// The optical values of the sources: a paint and a foil.
const Optics kPaint = {0.85, 0.05, 0.2, 0.1};
const Optics kFoil = {0.3, 0.15, 0.4, 0.25};

std::string Number(double value);

// A material of the solver solution file whose specific heat and
// conductivity are tables over temperature (degrees Celsius, SI values).
struct Point {
  double celsius;
  double si;
};
struct TabledMaterial {
  const char* name;
  double density;
  std::vector<Point> specificHeat;
  std::vector<Point> conductivity;
};
const TabledMaterial kTabled = {
    "tab", 1000, {{-50, 800}, {20, 900}, {100, 1000}}, {{-50, 100}, {20, 120}, {100, 150}}};

// The loads and constraints of the solver solution file, SI values on
// element 1: their list and item elements, names, the value's name and the
// quantity it is (a temperature, which has a zero of its own, is marked
// apart).
struct LoadValue {
  const char* list;
  const char* item;
  const char* type;
  const char* valueName;
  double si;
  const char* quantity;
  bool isTemperature;
};
const LoadValue kLoads[] = {
    {"Loads/ThermalLoadList", "ThermalLoad", "Heat Load", "Heat Load", 25, "Power", false},
    {"Loads/ThermalLoadList", "ThermalLoad", "Heat Flux", "Heat Flux", 100, "Heat_Flux", false},
    {"Constraints/ConvectionList", "Convection", "Convection", "Convection Coefficient", 12,
     "Convection_Coefficient", false},
    {"Constraints/ConvectionList", "Convection", "Convection", "Environment Temperature", 35,
     "Temperature", true},
    {"Constraints/TemperatureList", "Temperature", "Temperature", "Temperature", 30,
     "Temperature", true},
};

std::string XmlLoads() {
  const auto value = [](const char* name, const std::string& text) {
    return std::string("<Property name=\"") + name + "\"><Value>" + text + "</Value></Property>\n";
  };
  const LoadValue& heat = kLoads[0];
  const LoadValue& flux = kLoads[1];
  const LoadValue& coefficient = kLoads[2];
  const LoadValue& environment = kLoads[3];
  const LoadValue& temperature = kLoads[4];
  const std::string selection = "<Selection step=\"1\"><el>1</el></Selection>\n";
  return "<Loads>\n<ThermalLoadList>\n<ThermalLoad uid=\"11\" uname=\"Heat Load\" "
         "type=\"Heat Load\">\n" +
         value(heat.valueName, Number(heat.si)) + value("Control Heater", "0") +
         value("Thermostat", "-1") + selection +
         "</ThermalLoad>\n<ThermalLoad uid=\"12\" uname=\"Heat Flux\" type=\"Heat Flux\">\n" +
         value(flux.valueName, Number(flux.si)) + selection +
         "</ThermalLoad>\n</ThermalLoadList>\n</Loads>\n<Constraints>\n<TemperatureList>\n"
         "<Temperature uid=\"13\" uname=\"Temperature\" type=\"Temperature\">\n" +
         value("Option", "1") + value(temperature.valueName, Number(temperature.si)) + selection +
         "</Temperature>\n</TemperatureList>\n<ConvectionList>\n"
         "<Convection uid=\"14\" uname=\"Convection\" type=\"Convection\">\n" +
         value("Specify", "0") + value(coefficient.valueName, Number(coefficient.si)) +
         value("Convection Parameter", "0") + value("Exponent", "0") +
         value("Environment Temperature Type", "0") +
         value(environment.valueName, Number(environment.si)) + selection +
         "</Convection>\n</ConvectionList>\n</Constraints>\n";
}

std::string XmlTable(const char* name, const std::vector<Point>& points) {
  std::string text = std::string("<Property name=\"") + name +
                     "\" type=\"XYTable\" x=\"Temperature\">\n";
  for (const Point& p : points) text += "<_>" + Number(p.celsius) + " " + Number(p.si) + "</_>\n";
  return text + "</Property>\n";
}

// A solver solution file in metres: two shells of a 1 m square, one of
// aluminium and one of an orthotropic laminate, painted on top; the foil is
// the underside of both.
std::string XmlDocument() {
  const auto property = [](const char* name, double value) {
    std::ostringstream text;
    text.precision(17);
    text << "<Property name=\"" << name << "\" type=\"Constant\"><Value>" << value
         << "</Value></Property>\n";
    return text.str();
  };
  // The four values of a surface under the names of its kind of object.
  const auto optics = [&property](const std::array<const char*, 4>& names, const Optics& o) {
    return property(names[0], o.emissivity) + property(names[1], o.infraredTransmissivity) +
           property(names[2], o.absorptivity) + property(names[3], o.solarTransmissivity);
  };
  const Material& a = kAluminium;
  const Material& o = kLaminate;
  std::string nodes;
  for (int n = 0; n < 8; ++n)
    nodes += "<N>" + std::to_string(n + 1) + " " + Number(kNodes[n][0]) + " " +
             Number(kNodes[n][1]) + " " + Number(kNodes[n][2]) + "</N>\n";
  return std::string(
             "<?xml version=\"1.0\"?>\n<SolutionFile version=\"6\" solver=\"VORN THERMAL / "
             "FLOW\" class=\"Coupled Thermal-Flow\" solution=\"Advanced Thermal-Flow\">\n"
             "<Units><System>Meters</System><AbsoluteTemperatureShift>-273.15"
             "</AbsoluteTemperatureShift></Units>\n"
             "<MaterialList>\n<Material uid=\"1\" uname=\"al\" type=\"ISO\">\n") +
         property("Mass Density", a.si[kDensity]) +
         property("Specific Heat", a.si[kSpecificHeat]) +
         property("Thermal Conductivity", a.si[kConductivity]) +
         "</Material>\n<Material uid=\"2\" uname=\"ortho\" type=\"ORTHO\">\n" +
         property("Mass Density", o.si[kDensity]) +
         property("Specific Heat", o.si[kSpecificHeat]) +
         property("Thermal Conductivity X", o.si[kConductivity]) +
         property("Thermal Conductivity Y", o.si[kConductivityY]) +
         property("Thermal Conductivity Z", o.si[kConductivityZ]) +
         "</Material>\n<Material uid=\"3\" uname=\"" +
         kTabled.name + "\" type=\"ISO\">\n" + property("Mass Density", kTabled.density) +
         XmlTable("Specific Heat", kTabled.specificHeat) +
         XmlTable("Thermal Conductivity", kTabled.conductivity) +
         "</Material>\n</MaterialList>\n"
         "<PhysicalPropertyTableList>\n"
         "<PhysicalPropertyTable uid=\"1\" uname=\"Sheet\" type=\"Thin Shell\">\n"
         "<Property name=\"Thickness\"><Value>0.002</Value></Property>\n"
         "</PhysicalPropertyTable>\n</PhysicalPropertyTableList>\n"
         "<OpticalPropertyList>\n<OpticalProperty uid=\"3\" uname=\"paint\">\n" +
         optics({"Emissivity", "General Infrared Transmissivity", "General Solar Absorptivity",
                 "General Solar Transmissivity"},
                kPaint) +
         "</OpticalProperty>\n</OpticalPropertyList>\n"
         "<AdvancedOpticalPropertyList>\n<AdvancedOpticalProperty uid=\"4\" uname=\"foil\">\n"
         "<Property name=\"Type\"><Value>0</Value></Property>\n"
         "<Property name=\"Infrared Specify Method\"><Value>0</Value></Property>\n"
         "<Property name=\"Define Solar Properties\"><Value>1</Value></Property>\n"
         "<Property name=\"Solar Specify Method\"><Value>0</Value></Property>\n" +
         optics({"Infrared Emissivity", "Infrared Transparency", "Solar Absorptivity",
                 "Solar Transparency"},
                kFoil) +
         "</AdvancedOpticalProperty>\n</AdvancedOpticalPropertyList>\n"
         "<ElementList>\n"
         "<Set elementType=\"QUAD4 Thin Shell\" material=\"1\" physicalProperty=\"1\" "
         "topOpticalProperty=\"3\" advBottomOpticalProperty=\"4\">\n"
         "<E>1 1 2 3 4</E>\n</Set>\n"
         "<Set elementType=\"QUAD4 Thin Shell\" material=\"2\" physicalProperty=\"1\" "
         "topOpticalProperty=\"3\" advBottomOpticalProperty=\"4\">\n"
         "<E>2 5 6 7 8</E>\n</Set>\n"
         "<Set elementType=\"QUAD4 Thin Shell\" material=\"3\" physicalProperty=\"1\" "
         "topOpticalProperty=\"3\" advBottomOpticalProperty=\"4\">\n"
         "<E>3 1 2 6 5</E>\n</Set>\n"
         "</ElementList>\n<NodeList>\n" +
         nodes + "</NodeList>\n" + XmlLoads() + "</SolutionFile>\n";
}

std::string Number(double value) {
  std::ostringstream text;
  text.precision(17);
  text << value;
  return text.str();
}

// A TSS geometry of two plates and their material file, each value with its
// units (the material writers' "units = spec-heat" spelling among them).
std::string TssGeometry() {
  return "rectangle plate\nunits= meters\nparam= 0, 0, 1, 0, 1\nthickness= 0.002\n"
         "material= \"al\"\noptics= \"paint\", \"foil\"\n"
         "rectangle board\nunits= meters\nparam= 0, 0, 1, 0, 1\nthickness= 0.002\n"
         "material= \"ortho\"\noptics= \"foil\", \"foil\"\n";
}
std::string TssOpticals() {
  std::string text;
  for (const auto& [name, o] : {std::make_pair("paint", kPaint), std::make_pair("foil", kFoil)})
    text += std::string("property ") + name + "\n   ir_eps = \"" + Number(o.emissivity) +
            "\"\n   ir_trans = \"" + Number(o.infraredTransmissivity) + "\"\n   sol_eps = \"" +
            Number(o.absorptivity) + "\"\n   sol_trans = \"" + Number(o.solarTransmissivity) +
            "\"\n\n";
  return text;
}
std::string TssMaterials() {
  const Material& a = kAluminium;
  const Material& o = kLaminate;
  return "material al\n"
         "   units = density, \"kg/m^3\"\n"
         "   units = spec-heat, \"j/(kg-k)\"\n"
         "   units = cond, \"w/(m-k)\"\n"
         "   variable_conductivity = uniform\n"
         "   density = \"" +
         Number(a.si[kDensity]) + "\"\n   spec_heat = \"" + Number(a.si[kSpecificHeat]) +
         "\"\n   beta_cond = \"" + Number(a.si[kConductivity]) +
         "\"\n\n"
         "material ortho\n"
         "   units_density = kg/m^3\n"
         "   units_spec_heat = kj/(kg-c)\n"
         "   units_cond = w/(m-c)\n"
         "   variable_conductivity = directional\n"
         "   density = " +
         Number(o.si[kDensity]) + "\n   spec_heat = " + Number(o.si[kSpecificHeat] / 1000) +
         "\n   beta_cond = " + Number(o.si[kConductivity]) +
         "\n   gamma_cond = " + Number(o.si[kConductivityY]) +
         "\n   theta_cond = " + Number(o.si[kConductivityZ]) + "\n";
}

// An ESARAD model of one box whose bulk is the aluminium (SI values).
std::string EsaradModel() {
  const Material& a = kAluminium;
  return "BEGIN_MODEL sat ESARAD_NODE_NUMBERING ESARAD_GENERATED\n\n"
         "BULK al = [" +
         Number(a.si[kDensity]) + ", " + Number(a.si[kSpecificHeat]) + ", " +
         Number(a.si[kConductivity]) +
         "];\n"
         "REAL t1mm = 0.001;\n"
         "OPTICAL white = [" +
         Number(kPaint.emissivity) + ", 0, " + Number(kPaint.infraredTransmissivity) + ", " +
         Number(kPaint.absorptivity) + ", 0, " + Number(kPaint.solarTransmissivity) +
         ", 0, 0];\n\n"
         "SHELL plate;\n"
         "plate = SHELL_SCS_BOX(\n\txmax = 1,\n\txmin = 0,\n\tymax = 0.5,\n\tymin = 0,\n"
         "\theight = 0.2,\n\tnodes1 = 2,\n\tnodes2 = 2,\n\tnodes3 = 1,\n\topt1 = white,\n"
         "\tside1 = \"ACTIVE\",\n\tside2 = \"INACTIVE\",\n\tbulk = al,\n\tthick = t1mm );\n\n"
         "sat = plate;\n\nEND_MODEL\n";
}

// A Thermica panel of the material ALU, and the materials file beside it
// (SI values: conductivity, specific heat, density last).
std::string ThermicaGeometry() {
  return "$DATA\nUNITS = METER\nSPACE = 1.0\n$D_PROPERTY\nD_NAME = alu\n"
         "<1> Panel\n"
         "$TSHAPE RECTANGLE / top P1=(0,0,0) P2=(1,0,0) P3=(0,0.5,0)\n"
         "$THERMAL ALPHA=(0.3,0.4) EPSILON=0.85 TAUA=0.1 TAUE=0.05 THICK=0.002\n"
         "$C_PROPERTY C_MATERIAL = ALU\n$END\n";
}
std::string ThermicaMaterials() {
  const Material& a = kAluminium;
  return "Materials in SI units\n1\nunits SI\nALU\n0\n0\n0\n0.3\n0\n0.1\n0\n0\n0\n0\n0\n0\n0\n"
         "0\n0\n0\n" +
         Number(a.si[kConductivity]) + "\n" + Number(a.si[kSpecificHeat]) + "\n" +
         Number(a.si[kDensity]) + "\n";
}

// The host's unit systems of the files written below: millimetres (the
// universal file's, and a CGNS file's that declares no units) and inches.
constexpr int kMillimetres = 4;
constexpr int kInches = 6;
double PerMetre(int system) { return host_quantities::UnitsOf(system).length; }

// A universal file in millimetres (its units dataset says so): the three
// squares of the solver solution file as thin quadrilateral shells 2 mm
// thick, of the aluminium, the laminate and the tabled material. Each
// material gives its values in the SI units its property blocks name, which
// the reader converts into the file's, and the optical values of its two
// sides: the paint in front, the foil's emissivity and absorptivity behind
// (the file gives a back side no transmissivities of its own: it has the
// surface's).
std::string UnvColumns(const std::vector<long>& numbers) {
  std::string line;
  for (long n : numbers) {
    const std::string text = std::to_string(n);
    line += std::string(10 - text.size(), ' ') + text;
  }
  return line + "\n";
}
std::string UnvReals(const std::vector<double>& numbers) {
  std::string line;
  char field[32];
  for (double v : numbers) {
    std::snprintf(field, sizeof field, "%25.16E", v);
    line += field;
  }
  return line + "\n";
}
std::string UnvProperty(const char* name, const char* unit, double value) {
  return std::string(name) + "\nx\n0\nx\n" + std::string(40, ' ') + unit + "\nCONSTANT\n" +
         Number(value) + "\n--------------------\n";
}
// A property given as a table over temperature (degrees Celsius, the file's
// temperatures; SI values).
std::string UnvTable(const char* name, const char* unit, const std::vector<Point>& points) {
  std::string temperatures, values;
  for (const Point& p : points) {
    temperatures += Number(p.celsius) + " ";
    values += Number(p.si) + " ";
  }
  return std::string(name) + "\nx\n0\nx\n" + std::string(40, ' ') + unit + "\nTABLE\n1\n" +
         "TEMPERATURE\nx\n" + std::to_string(points.size()) + "\n" + temperatures + "\nx\n" +
         values + "\n--------------------\n";
}
// A material record of the given thermal property blocks, with the optical
// values of the paint in front and the foil behind.
std::string UnvMaterial(int id, const std::string& name, const std::vector<std::string>& thermal) {
  std::vector<std::string> blocks = thermal;
  blocks.insert(blocks.end(),
                {UnvProperty("EMISSIVITY", "UNITLESS", kPaint.emissivity),
                 UnvProperty("IR TRANSMISSIVITY", "UNITLESS", kPaint.infraredTransmissivity),
                 UnvProperty("SOLAR ABSORPTIVITY", "UNITLESS", kPaint.absorptivity),
                 UnvProperty("SOLAR TRANSMISSIVITY", "UNITLESS", kPaint.solarTransmissivity),
                 UnvProperty("REVERSE SIDE EMISSIVITY", "UNITLESS", kFoil.emissivity),
                 UnvProperty("REVERSE SIDE SOLAR ABSORPTIVITY", "UNITLESS", kFoil.absorptivity)});
  std::string text;
  for (const std::string& block : blocks) text += block;
  // The record's header lines, five empty counted lists and no colour groups,
  // the property blocks, then its closing lines.
  return "record\nMATERIAL\nheader\n" + UnvColumns({id}).substr(0, 10) + "  " + name +
         "\n0\n0\n0\n0\n0\nend of lists\n0\nline G\n" + std::to_string(blocks.size()) +
         "\nline I\n" + text + "no colon\n0\nline M\n";
}
std::string UnvMaterial(int id, const Material& m) {
  std::vector<std::string> blocks = {
      UnvProperty("MASS DENSITY", "KILOGRAM/METER^3", m.si[kDensity]),
      UnvProperty("SPECIFIC HEAT", "J/KG/K", m.si[kSpecificHeat])};
  if (m.orthotropic) {
    blocks.push_back(UnvProperty("THERMAL CONDUCTIVITY X", "J/M/K/SEC", m.si[kConductivity]));
    blocks.push_back(UnvProperty("THERMAL CONDUCTIVITY Y", "J/M/K/SEC", m.si[kConductivityY]));
    blocks.push_back(UnvProperty("THERMAL CONDUCTIVITY Z", "J/M/K/SEC", m.si[kConductivityZ]));
  } else {
    blocks.push_back(UnvProperty("THERMAL CONDUCTIVITY", "J/M/K/SEC", m.si[kConductivity]));
  }
  return UnvMaterial(id, m.name, blocks);
}
std::string UnvModel() {
  const double perMetre = PerMetre(kMillimetres);
  std::string text =
      "    -1\n   164\n         2MM (milli newton)       2\n" +
      UnvReals({perMetre, perMetre, 1}) + UnvReals({273.15}) + "    -1\n    -1\n  2411\n";
  for (int n = 0; n < 8; ++n)
    text += UnvColumns({n + 1, 1, 1, 11}) +
            UnvReals({kNodes[n][0] * perMetre, kNodes[n][1] * perMetre,
                      kNodes[n][2] * perMetre});
  text += "    -1\n    -1\n  2412\n" + UnvColumns({1, 94, 1, 1, 7, 4}) + UnvColumns({1, 2, 3, 4}) +
          UnvColumns({2, 94, 1, 2, 7, 4}) + UnvColumns({5, 6, 7, 8}) +
          UnvColumns({3, 94, 1, 3, 7, 4}) + UnvColumns({1, 2, 6, 5}) + "    -1\n";
  const TabledMaterial& t = kTabled;
  text += "    -1\n  1714\n" + UnvMaterial(1, kAluminium) + UnvMaterial(2, kLaminate) +
          UnvMaterial(3, t.name,
                      {UnvProperty("MASS DENSITY", "KILOGRAM/METER^3", t.density),
                       UnvTable("SPECIFIC HEAT", "J/KG/K", t.specificHeat),
                       UnvTable("THERMAL CONDUCTIVITY", "J/M/K/SEC", t.conductivity)}) +
          "    -1\n";
  // The shells' physical property: its thickness entry, four values.
  const double thickness = 0.002 * perMetre;
  return text + "    -1\n  2437\n" + UnvColumns({1, 90, 1, 0}) + "Sheet\n" + UnvColumns({1, 2, 4}) +
         UnvReals({thickness, thickness, thickness, thickness}) + "    -1\n";
}

// A CGNS grid of one hexahedron, the unit cube of the solver solution file's
// nodes, written with the CGNS library: in a file that declares no units (read
// in millimetres) or one that declares inches, its numbers in that unit.
void WriteCgns(const std::string& path, bool inches) {
  const double perMetre = PerMetre(inches ? kInches : kMillimetres);
  cgnsfixture::Writer file("conservation.cgns");
  const int b = file.Base(3);
  if (inches) file.Units(b, CGNS_ENUMV(Inch));
  std::vector<double> xyz[3];
  for (int n = 0; n < 8; ++n)
    for (int axis = 0; axis < 3; ++axis) xyz[axis].push_back(kNodes[n][axis] * perMetre);
  const int z = file.Unstructured(b, xyz, 1, "cube");
  file.Section(b, z, "Volume", CGNS_ENUMV(HEXA_8), 1, 1, {1, 2, 3, 4, 5, 6, 7, 8});
  file.Close();
  std::filesystem::copy_file(file.Path(), path, std::filesystem::copy_options::overwrite_existing);
}

// The materials each source gives the host, by their names there (a source of
// geometry alone gives none).
std::vector<Material> MaterialsOf(Source source) {
  switch (source) {
    case kXml:
    case kTss:
    case kUnv:
      return {kAluminium, kLaminate};
    case kEsarad: {
      Material m = kAluminium;
      m.name = "Material_1";
      return {m};
    }
    case kThermica: {
      Material m = kAluminium;
      m.name = "ALU";
      return {m};
    }
    case kCgns:
    case kCgnsInches:
      return {};
  }
  return {};
}

// The surfaces each source gives the host: each side's optical values.
std::vector<Optics> OpticsOf(Source source) {
  switch (source) {
    case kXml:
    case kTss:
      return {kPaint, kFoil};
    case kEsarad:
      return {kPaint};
    case kThermica:
      return {{0.85, 0.05, 0.3, 0.1}, {0.85, 0.05, 0.4, 0.1}};
    case kUnv:
      // A back side has the surface's transmissivities.
      return {kPaint, {kFoil.emissivity, kPaint.infraredTransmissivity, kFoil.absorptivity,
                       kPaint.solarTransmissivity}};
    case kCgns:
    case kCgnsInches:
      return {};
  }
  return {};
}

// The shell thickness each source gives, in metres (0: it gives no shells).
double ThicknessOf(Source source) {
  return source == kEsarad ? 0.001 : source == kCgns || source == kCgnsInches ? 0 : 0.002;
}

// Whether the source gives the nodes of a mesh (kNodes, in metres).
bool GivesNodes(Source source) {
  return source == kXml || source == kUnv || source == kCgns || source == kCgnsInches;
}

// Whether the source gives the tabled material.
bool GivesTables(Source source) { return source == kXml || source == kUnv; }

// ---- the targets ----

// The solver input file in a solve unit system, or a radiation format.
constexpr int kTssTarget = 100;
constexpr int kEsaradTarget = 101;
constexpr int kThermicaTarget = 102;

// A case imports its source once and writes it to a group of targets: the
// solver input file in every solve unit system (group 0), or the three
// radiation formats.
constexpr int kSystemsPerGroup = 9;
constexpr int kRadiationGroup = 1;

struct Row {
  Source source;
  bool english;
  int group;
};

std::string RowName(const ::testing::TestParamInfo<Row>& info) {
  const Row& r = info.param;
  const char* const sources[] = {"SolverXml", "Tss",  "Esarad",     "Thermica",
                                 "Unv",       "Cgns", "CgnsInches"};
  const std::string targets =
      r.group == kRadiationGroup
          ? "RadiationFormats"
          : "SolverXmlSystems" + std::to_string(r.group * kSystemsPerGroup) + "To" +
                std::to_string(r.group * kSystemsPerGroup + kSystemsPerGroup - 1);
  return std::string(sources[r.source]) + (r.english ? "English" : "Metric") + "To" + targets;
}

std::vector<Row> Rows() {
  std::vector<Row> rows;
  for (Source source : {kXml, kTss, kEsarad, kThermica, kUnv, kCgns, kCgnsInches})
    for (bool english : {false, true}) {
      // The solver input file takes a mesh: radiation primitives the host has not
      // meshed are refused there (the primitives' export tests show it).
      if (GivesNodes(source))
        for (int group = 0; group * kSystemsPerGroup < static_cast<int>(std::size(kSystems));
             ++group)
          rows.push_back({source, english, group});
      // The radiation formats carry no solid: a grid of geometry alone has
      // nothing for them.
      if (ThicknessOf(source) > 0) rows.push_back({source, english, kRadiationGroup});
    }
  return rows;
}

// The value of `key = "V"` lines of the records of a TSS material or optical
// file (header "material" or "property"), by record and key.
std::map<std::string, std::map<std::string, double>> TssValues(const std::string& text,
                                                               const std::string& header) {
  std::map<std::string, std::map<std::string, double>> values;
  std::istringstream in(text);
  std::string record;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(header + " ", 0) == 0) {
      record = line.substr(header.size() + 1);
      continue;
    }
    const std::size_t equals = line.find(" = \"");
    if (equals == std::string::npos || record.empty()) continue;
    std::string key = line.substr(0, equals);
    key.erase(0, key.find_first_not_of(' '));
    const std::string value = line.substr(equals + 4, line.rfind('"') - equals - 4);
    double number = 0;
    if (solver_xml_values::AsNumber(value, number)) values[record][key] = number;
  }
  return values;
}

// The three numbers of each "BULK name = [a, b, c];" line.
std::map<std::string, std::vector<double>> EsaradBulks(const std::string& text) {
  std::map<std::string, std::vector<double>> bulks;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("BULK ", 0) != 0) continue;
    const std::string name = line.substr(5, line.find(' ', 5) - 5);
    std::string list = line.substr(line.find('[') + 1);
    list = list.substr(0, list.find(']'));
    std::istringstream numbers(list);
    std::vector<double>& values = bulks[name];
    for (std::string word; std::getline(numbers, word, ',');) values.push_back(std::stod(word));
  }
  return bulks;
}

bool Near(double want, double got, double tolerance) {
  return std::fabs(got - want) <= tolerance * std::fabs(want);
}

// The numbers of a text, whatever separates them.
std::vector<double> NumbersIn(const std::string& text) {
  std::vector<double> numbers;
  const char* at = text.c_str();
  while (*at != '\0') {
    char* end = nullptr;
    const double value = std::strtod(at, &end);
    if (end == at) {
      ++at;
      continue;
    }
    numbers.push_back(value);
    at = end;
  }
  return numbers;
}

// Whether one of the written surfaces carries all four values of want, each
// within the tolerance (absolute: the values lie between 0 and 1).
bool Carried(const Optics& want, const std::vector<Optics>& written, double tolerance) {
  for (const Optics& o : written) {
    if (std::fabs(o.emissivity - want.emissivity) <= tolerance &&
        std::fabs(o.infraredTransmissivity - want.infraredTransmissivity) <= tolerance &&
        std::fabs(o.absorptivity - want.absorptivity) <= tolerance &&
        std::fabs(o.solarTransmissivity - want.solarTransmissivity) <= tolerance)
      return true;
  }
  return false;
}

// The optical objects of a solver input file, plain and advanced.
std::vector<Optics> XmlOptics(const solver_xml_values::Values& values) {
  std::map<std::string, std::map<std::string, double>> objects;
  for (const auto& [path, text] : values) {
    const bool plain = path.rfind("OpticalPropertyList/", 0) == 0;
    if (!plain && path.rfind("AdvancedOpticalPropertyList/", 0) != 0) continue;
    const std::size_t property = path.find("/Property[");
    if (property == std::string::npos || path.size() < 6 ||
        path.compare(path.size() - 6, 6, "/Value") != 0)
      continue;
    const std::string name = path.substr(property + 10, path.find(']', property) - property - 10);
    double number = 0;
    if (solver_xml_values::AsNumber(text, number))
      objects[path.substr(0, property)][name] = number;
  }
  std::vector<Optics> optics;
  for (auto& [object, v] : objects) {
    if (object.rfind("OpticalPropertyList/", 0) == 0)
      optics.push_back({v["Emissivity"], v["General Infrared Transmissivity"],
                        v["General Solar Absorptivity"], v["General Solar Transmissivity"]});
    else
      optics.push_back({v["Infrared Emissivity"], v["Infrared Transparency"],
                        v["Solar Absorptivity"], v["Solar Transparency"]});
  }
  return optics;
}

std::vector<Optics> TssOptics(const std::string& text) {
  std::vector<Optics> optics;
  for (auto& [record, v] : TssValues(text, "property"))
    optics.push_back({v["ir_eps"], v["ir_trans"], v["sol_eps"], v["sol_trans"]});
  return optics;
}

// The eight numbers of each "OPTICAL name = [...]": infrared emissivity,
// diffuse reflectivity and transmissivity, the same in the solar band, then
// the two specular reflectivities.
std::vector<Optics> EsaradOptics(const std::string& text) {
  std::vector<Optics> optics;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("OPTICAL ", 0) != 0) continue;
    const std::vector<double> v = NumbersIn(line.substr(line.find('[')));
    if (v.size() == 8) optics.push_back({v[0], v[2], v[3], v[5]});
  }
  return optics;
}

// The two sides of each $THERMAL block of a Thermica file; a side has its
// own emissivity and absorptivity, the transmissivities are the top's.
std::vector<Optics> ThermicaOptics(const std::string& text) {
  std::vector<Optics> optics;
  std::istringstream in(text);
  std::map<std::string, std::vector<double>> block;
  const auto flush = [&]() {
    if (block.empty()) return;
    const auto side = [&](const char* key, int s) {
      const std::vector<double>& v = block[key];
      return v.empty() ? 0.0 : v[std::min<std::size_t>(s, v.size() - 1)];
    };
    for (int s = 0; s < 2; ++s)
      optics.push_back({side("EPSILON", s), side("TAUE", 0), side("ALPHA", s), side("TAUA", 0)});
    block.clear();
  };
  bool inThermal = false;
  for (std::string line; std::getline(in, line);) {
    if (line.find("$THERMAL") != std::string::npos) {
      flush();
      inThermal = true;
      continue;
    }
    if (line.find_first_not_of(" \t\r") == std::string::npos || line.find('$') != std::string::npos ||
        line.find('<') != std::string::npos) {
      inThermal = false;
      continue;
    }
    if (!inThermal) continue;
    for (const char* key : {"ALPHA", "EPSILON", "TAUA", "TAUE"}) {
      const std::size_t at = line.find(std::string(key) + "=");
      if (at == std::string::npos) continue;
      std::string value = line.substr(at + std::string(key).size() + 1);
      value = value.substr(0, value[0] == '(' ? value.find(')') + 1 : value.find(' '));
      block[key] = NumbersIn(value);
    }
  }
  flush();
  return optics;
}

// The metres of a TSS or Thermica units word.
double MetresPer(std::string word) {
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (word.rfind("feet", 0) == 0 || word.rfind("ft", 0) == 0) return 0.3048;
  if (word.rfind("inch", 0) == 0 || word.rfind("in", 0) == 0) return 0.0254;
  if (word.rfind("cm", 0) == 0) return 0.01;
  if (word.rfind("mm", 0) == 0) return 0.001;
  return 1;
}

// The shell thicknesses a radiation file writes, in metres.
std::vector<double> WrittenThicknesses(int target, const std::string& text) {
  std::vector<double> thicknesses;
  std::istringstream in(text);
  double unit = 1;
  for (std::string line; std::getline(in, line);) {
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    line = line.substr(first);
    if (target == kTssTarget) {
      if (line.rfind("units=", 0) == 0) unit = MetresPer(line.substr(line.find_first_not_of(" ", 6)));
      if (line.rfind("thickness=", 0) == 0)
        for (double v : NumbersIn(line.substr(10))) thicknesses.push_back(v * unit);
    } else if (target == kEsaradTarget) {
      if (line.rfind("REAL ", 0) == 0)
        for (double v : NumbersIn(line.substr(line.find('=') + 1))) thicknesses.push_back(v);
    } else {
      const std::size_t units = line.find("UNITS=");
      if (units != std::string::npos) unit = MetresPer(line.substr(units + 6));
      const std::size_t thick = line.find("THICK=");
      if (thick == std::string::npos) continue;
      const std::vector<double> value = NumbersIn(line.substr(thick + 6));
      if (!value.empty()) thicknesses.push_back(value.front() * unit);
    }
  }
  return thicknesses;
}

bool HasNear(const std::vector<double>& values, double want, double tolerance) {
  for (double v : values)
    if (Near(want, v, tolerance)) return true;
  return false;
}

// A command line of a run file, each word quoted.
std::string RunLine(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) {
    line += line.empty() ? "\"" : " \"";
    for (char c : word) {
      if (c == '"' || c == '\\') line += '\\';
      line += c;
    }
    line += '"';
  }
  return line + "\n";
}

// The output of each command of a run: each ends with its "result: N" line.
std::vector<std::string> PerCommand(const std::string& out) {
  std::vector<std::string> texts(1);
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    texts.back() += line + "\n";
    if (line.rfind("result: ", 0) == 0) texts.emplace_back();
  }
  texts.pop_back();
  return texts;
}

class ConservationTableTest : public ::testing::TestWithParam<Row> {
 protected:
  Outcome Run(std::vector<std::string> words) {
    if (GetParam().english) words.insert(words.begin(), "--english-units");
    return dir_.Run(words, CleanEnvironment({}));
  }

  // Runs the commands in one vornhost, which saves the host in `save` when
  // one is given; the output of each command.
  std::vector<std::string> RunAll(const std::vector<std::vector<std::string>>& commands,
                                  const std::string& save, Outcome& outcome) {
    std::string text;
    for (const std::vector<std::string>& command : commands) text += RunLine(command);
    std::ofstream(dir_.File("commands.txt"), std::ios::binary) << text;
    std::vector<std::string> words;
    if (!save.empty()) words = {"--save", save};
    words.insert(words.end(), {"run", dir_.File("commands.txt")});
    outcome = Run(words);
    return PerCommand(outcome.out);
  }

  // The import of the row's source into the fresh host, its files written.
  std::vector<std::string> ImportCommand() {
    std::vector<std::string> words = {"import", "--type"};
    switch (GetParam().source) {
      case kXml:
        std::ofstream(dir_.File("model.xml"), std::ios::binary) << XmlDocument();
        words.insert(words.end(), {"3", "--file", dir_.File("model.xml")});
        break;
      case kTss:
        std::ofstream(dir_.File("model.tss"), std::ios::binary) << TssGeometry();
        std::ofstream(dir_.File("model.mat"), std::ios::binary) << TssMaterials();
        std::ofstream(dir_.File("model.opt"), std::ios::binary) << TssOpticals();
        words.insert(words.end(), {"6", "--rad-type", "TSS", "--file", dir_.File("model.tss"),
                                   "--mat", dir_.File("model.mat"), "--opt",
                                   dir_.File("model.opt")});
        break;
      case kEsarad:
        std::ofstream(dir_.File("model.esa"), std::ios::binary) << EsaradModel();
        words.insert(words.end(), {"6", "--rad-type", "ESARAD", "--file", dir_.File("model.esa")});
        break;
      case kThermica:
        std::ofstream(dir_.File("model.thm"), std::ios::binary) << ThermicaGeometry();
        std::ofstream(dir_.File("alu.sysmat"), std::ios::binary) << ThermicaMaterials();
        words.insert(words.end(),
                     {"6", "--rad-type", "Thermica", "--file", dir_.File("model.thm")});
        break;
      case kUnv:
        std::ofstream(dir_.File("model.unv"), std::ios::binary) << UnvModel();
        words.insert(words.end(), {"0", "--file", dir_.File("model.unv")});
        break;
      case kCgns:
      case kCgnsInches:
        WriteCgns(dir_.File("model.cgns"), GetParam().source == kCgnsInches);
        words.insert(words.end(), {"4", "--file", dir_.File("model.cgns")});
        break;
    }
    return words;
  }

  ScratchDirectory dir_;
};

// The surfaces of the source arrive with their optical values, and the
// shells with their thickness (in metres times metresToFile); a value the
// target leaves out is named in the export's log.
void ExpectSurfaces(Source source, const std::vector<Optics>& written,
                    const std::vector<double>& thicknesses, double metresToFile,
                    const std::string& log, double tolerance) {
  for (const Optics& o : OpticsOf(source)) {
    SCOPED_TRACE(::testing::Message() << "optics " << o.emissivity << " " << o.infraredTransmissivity
                                      << " " << o.absorptivity << " " << o.solarTransmissivity);
    if (Carried(o, written, tolerance)) continue;
    // A file with one transmissivity per surface names a bottom's own.
    std::vector<Optics> sidesAlone;
    for (Optics w : written) {
      w.infraredTransmissivity = o.infraredTransmissivity;
      w.solarTransmissivity = o.solarTransmissivity;
      sidesAlone.push_back(w);
    }
    EXPECT_TRUE(Carried(o, sidesAlone, tolerance) &&
                log.find("a bottom transmissivity apart from the top's") != std::string::npos)
        << "not written, and not named:\n"
        << log;
  }
  if (ThicknessOf(source) > 0) {
    EXPECT_TRUE(HasNear(thicknesses, ThicknessOf(source) * metresToFile, tolerance))
        << "the thickness " << ThicknessOf(source) * metresToFile << " is not written";
  }
}

// The value of a table at a temperature (degrees Celsius) between its points.
double At(const std::vector<Point>& points, double celsius) {
  for (std::size_t i = 1; i < points.size(); ++i)
    if (celsius <= points[i].celsius)
      return points[i - 1].si + (celsius - points[i - 1].celsius) *
                                    (points[i].si - points[i - 1].si) /
                                    (points[i].celsius - points[i - 1].celsius);
  return points.back().si;
}

// The pairs of numbers that follow the three texts of a TSS table line.
std::vector<double> TssTablePoints(const std::string& record, const std::string& key) {
  const std::size_t at = record.find("   " + key + " = ");
  if (at == std::string::npos) return {};
  std::string line = record.substr(at, record.find('\n', at) - at);
  // Past the table's name and its two texts, each between double quotes.
  std::size_t from = 0;
  for (int quote = 0; quote < 6 && from != std::string::npos; ++quote)
    from = line.find('"', from + (quote == 0 ? 0 : 1));
  return from == std::string::npos ? std::vector<double>() : NumbersIn(line.substr(from + 1));
}

// The tabled material: the solver input file carries its tables, TSS its
// own table form, ESARAD the value at the reference temperature of 20 deg
// Celsius (named), Thermica no material (named).
void ExpectTabled(int target, const std::string& written, const std::string& log,
                  const System* system) {
  const TabledMaterial& m = kTabled;
  const std::string name = m.name;
  SCOPED_TRACE("the tabled material");
  if (target == kTssTarget) {
    const auto values = TssValues(written, "material");
    ASSERT_EQ(1u, values.count(name)) << written;
    ASSERT_EQ(1u, values.at(name).count("density"));
    EXPECT_TRUE(Near(m.density, values.at(name).at("density"), 5e-6));
    const std::string record = written.substr(written.find("material " + name + "\n"));
    const std::pair<const char*, const std::vector<Point>*> tables[] = {
        {"spec_heat_table", &m.specificHeat}, {"table_ctemp", &m.conductivity}};
    for (const auto& [key, points] : tables) {
      SCOPED_TRACE(key);
      const std::vector<double> pairs = TssTablePoints(record.substr(0, record.find("\n\n")), key);
      ASSERT_EQ(points->size() * 2, pairs.size()) << record;
      for (std::size_t i = 0; i < points->size(); ++i) {
        EXPECT_NEAR((*points)[i].celsius, pairs[2 * i], 5e-5 * 100);
        EXPECT_TRUE(Near((*points)[i].si, pairs[2 * i + 1], 5e-6)) << pairs[2 * i + 1];
      }
    }
    EXPECT_THAT(record.substr(0, record.find("\n\n")), HasSubstr("beta_ctemp = \"k1\""));
    for (const char* value : {"SpecificHeat", "ThermalConductivity"})
      EXPECT_THAT(log, HasSubstr("material tab: its " + std::string(value) +
                                 ", given as a table, is written in TSS's table form"));
    return;
  }
  if (target == kEsaradTarget) {
    const auto bulks = EsaradBulks(written);
    ASSERT_EQ(1u, bulks.count(name)) << written;
    const std::vector<double>& bulk = bulks.at(name);
    ASSERT_EQ(3u, bulk.size());
    EXPECT_TRUE(Near(m.density, bulk[0], 5e-6));
    EXPECT_TRUE(Near(At(m.specificHeat, 20), bulk[1], 5e-6)) << bulk[1];
    EXPECT_TRUE(Near(At(m.conductivity, 20), bulk[2], 5e-6)) << bulk[2];
    for (const char* value : {"SpecificHeat", "ThermalConductivity"})
      EXPECT_THAT(log, HasSubstr("material tab: ESARAD does not carry a " + std::string(value) +
                                 " given as a table; written as "));
    return;
  }
  if (target == kThermicaTarget) {
    EXPECT_THAT(log, HasSubstr("material tab: Thermica does not carry"));
    return;
  }
  const solver_xml_values::Values values = solver_xml_values::ValuesOf(written);
  const host_quantities::Units u = host_quantities::UnitsOf(system->id);
  const std::string material = "MaterialList/Material[" + name + "]/Property[";
  double density = 0;
  ASSERT_TRUE(values.count(material + "Mass Density]/Value") &&
              solver_xml_values::AsNumber(values.at(material + "Mass Density]/Value"), density));
  EXPECT_TRUE(Near(InSystem(kDensity, m.density, *system), density, 1e-7)) << density;
  const std::pair<Kind, const std::vector<Point>*> tables[] = {
      {kSpecificHeat, &m.specificHeat}, {kConductivity, &m.conductivity}};
  for (const auto& [kind, points] : tables) {
    SCOPED_TRACE(kKindInfo[kind].xmlName);
    const std::string path = material + kKindInfo[kind].xmlName + "]";
    ASSERT_EQ("XYTable", values.count(path + "@type") ? values.at(path + "@type") : "");
    for (std::size_t i = 0; i < points->size(); ++i) {
      const std::string row = path + "/_" + (i == 0 ? std::string() : "#" + std::to_string(i + 1));
      ASSERT_EQ(1u, values.count(row)) << row;
      const std::vector<double> pair = NumbersIn(values.at(row));
      ASSERT_EQ(2u, pair.size()) << values.at(row);
      // Temperatures on the system's relative scale.
      const double temperature = u.temperatureZero + (*points)[i].celsius * u.temperatureScale;
      EXPECT_NEAR(temperature, pair[0], 1e-7 * std::max(1.0, std::fabs(temperature)));
      EXPECT_TRUE(Near(InSystem(kind, (*points)[i].si, *system), pair[1], 1e-7)) << pair[1];
    }
  }
}

// The TSS files of the source's model: its materials in the SI units the unit
// lines name, six significant digits; its surfaces and thicknesses.
void ExpectTss(Source source, const std::string& mat, const std::string& opt,
               const std::string& geometry, const std::string& log) {
  const auto values = TssValues(mat, "material");
  const char* const keys[kKinds] = {"density", "spec_heat", "beta_cond", "gamma_cond",
                                    "theta_cond"};
  for (const Material& m : MaterialsOf(source)) {
    ASSERT_EQ(1u, values.count(m.name)) << mat;
    for (int k = 0; k < kKinds; ++k) {
      if (std::isnan(m.si[k])) continue;
      SCOPED_TRACE(m.name + " " + kKindInfo[k].name);
      ASSERT_EQ(1u, values.at(m.name).count(keys[k]));
      EXPECT_TRUE(Near(m.si[k], values.at(m.name).at(keys[k]), 5e-6))
          << values.at(m.name).at(keys[k]);
    }
  }
  if (GivesTables(source)) ExpectTabled(kTssTarget, mat, log, nullptr);
  ExpectSurfaces(source, TssOptics(opt), WrittenThicknesses(kTssTarget, geometry), 1, log, 5e-6);
}

// The ESARAD model: a bulk of the three SI values per material, the others a
// bulk has no room for named.
void ExpectEsarad(Source source, const std::string& text, const std::string& log) {
  const auto bulks = EsaradBulks(text);
  for (const Material& m : MaterialsOf(source)) {
    SCOPED_TRACE(m.name);
    ASSERT_EQ(1u, bulks.count(m.name)) << text;
    const std::vector<double>& bulk = bulks.at(m.name);
    ASSERT_EQ(3u, bulk.size());
    for (int k = 0; k < 3; ++k)
      EXPECT_TRUE(Near(m.si[k], bulk[k], 5e-6)) << kKindInfo[k].name << " " << bulk[k];
    if (m.orthotropic) {
      EXPECT_THAT(log, HasSubstr("material " + m.name)) << log;
    }
  }
  if (GivesTables(source)) ExpectTabled(kEsaradTarget, text, log, nullptr);
  ExpectSurfaces(source, EsaradOptics(text), WrittenThicknesses(kEsaradTarget, text), 1, log,
                 5e-6);
}

// The Thermica model, which carries no materials: the export names each.
void ExpectThermica(Source source, const std::string& text, const std::string& log) {
  for (const Material& m : MaterialsOf(source))
    EXPECT_THAT(log, HasSubstr("material " + m.name + ": Thermica does not carry"));
  if (GivesTables(source)) ExpectTabled(kThermicaTarget, "", log, nullptr);
  ExpectSurfaces(source, ThermicaOptics(text), WrittenThicknesses(kThermicaTarget, text), 1, log,
                 5e-6);
}

// The solver input file in the system: every material, surface, thickness,
// load and node of the source in the system's units, eight significant digits.
void ExpectSolverXml(Source source, const System& system, const std::string& text,
                     const std::string& log) {
  const solver_xml_values::Values values = solver_xml_values::ValuesOf(text);
  ASSERT_EQ(system.name, values.count("Units/System") ? values.at("Units/System") : "")
      << "the file declares another system";
  for (const Material& m : MaterialsOf(source)) {
    for (int k = 0; k < kKinds; ++k) {
      if (std::isnan(m.si[k])) continue;
      std::string name = kKindInfo[k].xmlName;
      if (m.orthotropic && k == kConductivity) name += " X";
      SCOPED_TRACE(m.name + " " + name);
      const std::string path = "MaterialList/Material[" + m.name + "]/Property[" + name + "]/Value";
      ASSERT_EQ(1u, values.count(path)) << path;
      double written = 0;
      ASSERT_TRUE(solver_xml_values::AsNumber(values.at(path), written)) << values.at(path);
      EXPECT_TRUE(Near(InSystem(static_cast<Kind>(k), m.si[k], system), written, 1e-7))
          << written << " for " << InSystem(static_cast<Kind>(k), m.si[k], system);
    }
  }
  if (GivesTables(source)) ExpectTabled(system.id, text, log, &system);
  std::vector<double> thicknesses;
  for (const auto& [path, value] : values) {
    double number = 0;
    if (path.rfind("PhysicalPropertyTableList/", 0) == 0 &&
        path.find("/Property[Thickness]/Value") != std::string::npos &&
        solver_xml_values::AsNumber(value, number))
      thicknesses.push_back(number);
  }
  ExpectSurfaces(source, XmlOptics(values), thicknesses, InSystem("Length", 1, system), log, 1e-7);
  // The loads and constraints, in the system's units.
  if (source == kXml) {
    const host_quantities::Units u = host_quantities::UnitsOf(system.id);
    for (const LoadValue& load : kLoads) {
      SCOPED_TRACE(std::string(load.type) + " " + load.valueName);
      const std::string path = std::string(load.list) + "/" + load.item + "[" + load.type +
                               "]/Property[" + load.valueName + "]/Value";
      double written = 0;
      if (!values.count(path) || !solver_xml_values::AsNumber(values.at(path), written)) {
        std::string held;
        for (const auto& [where, value] : values)
          if (where.rfind(load.list, 0) == 0) held += where + " = " + value + "\n";
        ADD_FAILURE() << path << " is not written; the list holds:\n" << held << log;
        continue;
      }
      const double want =
          load.isTemperature ? u.temperatureZero + load.si * u.temperatureScale
                             : InSystem(load.quantity, load.si, system);
      EXPECT_TRUE(Near(want, written, 1e-7)) << written << " for " << want;
    }
  }
  // The nodes of a mesh arrive at their places, in the system's length unit.
  if (GivesNodes(source)) {
    // The written nodes, in any order: an importer numbers them its own way.
    std::vector<std::vector<double>> nodes;
    const auto path = [](int n) {
      return "NodeList/N" + (n == 0 ? std::string() : "#" + std::to_string(n + 1));
    };
    for (int n = 0; values.count(path(n)); ++n) {
      const std::vector<double> written = NumbersIn(values.at(path(n)));
      ASSERT_EQ(4u, written.size()) << values.at(path(n));
      nodes.push_back({written[1], written[2], written[3]});
    }
    ASSERT_EQ(8u, nodes.size());
    for (int n = 0; n < 8; ++n) {
      const auto at = [&](const std::vector<double>& node) {
        for (int axis = 0; axis < 3; ++axis) {
          const double want = InSystem("Length", kNodes[n][axis], system);
          if (std::fabs(want - node[axis]) > 1e-7 * std::max(1.0, std::fabs(want))) return false;
        }
        return true;
      };
      EXPECT_TRUE(std::any_of(nodes.begin(), nodes.end(), at))
          << "no node at " << InSystem("Length", kNodes[n][0], system) << " "
          << InSystem("Length", kNodes[n][1], system) << " "
          << InSystem("Length", kNodes[n][2], system);
    }
  }
}

// One vornhost imports the source into a fresh host and writes the three
// radiation formats; or it imports the source (and gives a mesh a solution
// that takes every optical value, where the source brings none) and the
// saved host is written in each solve unit system of the group.
TEST_P(ConservationTableTest, ValuesArriveEqualOrAreNamed) {
  const Row& row = GetParam();
  const std::vector<std::string> radiation = {"export", "--type", "Radiation Model",
                                              "--rad-type"};
  const auto to = [&radiation](std::vector<std::string> words) {
    words.insert(words.begin(), radiation.begin(), radiation.end());
    return words;
  };
  std::vector<std::vector<std::string>> commands = {ImportCommand()};
  if (row.group == kRadiationGroup) {
    commands.push_back(to({"TSS", "--target", dir_.File("out.tss"), "--mat", dir_.File("out.mat"),
                           "--opt", dir_.File("out.opt")}));
    commands.push_back(to({"ESARAD", "--target", dir_.File("out.esa")}));
    commands.push_back(to({"Thermica", "--target", dir_.File("out.thm")}));
  } else if (row.source != kXml) {
    commands.push_back({"solution", "--type", "advanced_thermal_neutral"});
  }
  Outcome outcome;
  const std::string saved = row.group == kRadiationGroup ? "" : dir_.File("solved.xml");
  const std::vector<std::string> logs = RunAll(commands, saved, outcome);
  ASSERT_EQ(0, outcome.status) << outcome.out << outcome.err;
  // Every command but the host's own solution command ends with its result.
  const std::size_t results = row.group == kRadiationGroup || row.source == kXml
                                  ? commands.size()
                                  : commands.size() - 1;
  ASSERT_EQ(results, logs.size()) << outcome.out;
  ASSERT_THAT(logs[0], HasSubstr("No errors found"));

  if (row.group == kRadiationGroup) {
    {
      SCOPED_TRACE("to TSS");
      ExpectTss(row.source, ReadFile(dir_.File("out.mat")), ReadFile(dir_.File("out.opt")),
                ReadFile(dir_.File("out.tss")), logs[1]);
    }
    {
      SCOPED_TRACE("to ESARAD");
      ExpectEsarad(row.source, ReadFile(dir_.File("out.esa")), logs[2]);
    }
    SCOPED_TRACE("to Thermica");
    ExpectThermica(row.source, ReadFile(dir_.File("out.thm")), logs[3]);
    return;
  }

  const std::string state = ReadFile(saved);
  const std::string key = "<property name=\"Solve-Time Units\"";
  ASSERT_NE(std::string::npos, state.find(key));
  for (int i = 0; i < kSystemsPerGroup; ++i) {
    const System& system = kSystems[row.group * kSystemsPerGroup + i];
    SCOPED_TRACE(system.name);
    std::string inSystem = state;
    for (std::size_t at = inSystem.find(key); at != std::string::npos;
         at = inSystem.find(key, at + 1)) {
      const std::size_t from = inSystem.find("value=\"", at) + 7;
      inSystem.replace(from, inSystem.find('"', from) - from, std::to_string(system.id));
    }
    const std::string file = dir_.File("system" + std::to_string(system.id) + ".xml");
    std::ofstream(file, std::ios::binary) << inSystem;
    const std::string out = dir_.File("out" + std::to_string(system.id) + ".xml");
    const Outcome exported = Run({"--state", file, "export", "--file", out});
    ASSERT_EQ(0, exported.status) << exported.out << exported.err;
    ExpectSolverXml(row.source, system, ReadFile(out), exported.out);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryPair, ConservationTableTest, ::testing::ValuesIn(Rows()), RowName);

}  // namespace
