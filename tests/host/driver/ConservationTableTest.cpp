// The conservation table of material values: a model written by hand in each
// format that carries materials (solver XML, TSS, ESARAD, Thermica) is
// imported through vornhost into a fresh metric and a fresh English host and
// exported to each format that carries them (the solver input file in every
// solve unit system, TSS, ESARAD); every value arrives equal to its SI value
// converted into the written file's units, within the digits the format
// prints, or the export names it. The expected values are computed from the
// SI values and the unit systems' factors, never written by hand.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/driver/SolverXmlValues.h"
#include "host/driver/VornhostRunner.h"

namespace {

using ::testing::HasSubstr;
using vornhost_test::CleanEnvironment;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

// The value kinds of a material, with their SI dimensions: exponents of
// length, mass and temperature (time plays no part: every system counts
// seconds).
enum Kind { kDensity, kSpecificHeat, kConductivity, kConductivityY, kConductivityZ, kKinds };
struct KindInfo {
  const char* name;
  int length;
  int mass;
  int temperature;
  const char* xmlName;  // the solver input file's name (an orthotropic one's)
};
const KindInfo kKindInfo[kKinds] = {
    {"density", -3, 1, 0, "Mass Density"},
    {"specific heat", 2, 0, -1, "Specific Heat"},
    {"conductivity", 1, 1, -1, "Thermal Conductivity"},
    {"conductivity y", 1, 1, -1, "Thermal Conductivity Y"},
    {"conductivity z", 1, 1, -1, "Thermal Conductivity Z"},
};

// A material as the host holds it after the import: its name there and its SI
// values (a kind it does not give is NaN).
struct Material {
  std::string name;
  double si[kKinds];
  bool orthotropic;
};
const double kNone = std::nan("");

// The solve unit systems of the solver input file: their names and units per
// SI unit (length, mass, temperature step), those of the unit-systems table.
struct System {
  int id;
  const char* name;
  double length;
  double mass;
  double temperature;
};
const double kSlinch = 1 / (39.370078740157474 * 4.448222);
const System kSystems[] = {
    {0, "Meters", 1, 1, 1},
    {1, "Foot Pound", 3.280839895013123, 0.06852175993014736, 1.8},
    {2, "Meters Kilograms", 1, 1 / 9.80665, 1},
    {3, "Foot Poundal", 3.280839895013123, 2.2046225, 1.8},
    {4, "Millimeters", 1000, 1, 1},
    {5, "Centimeters", 100, 1, 1},
    {6, "Inches", 39.370078740157474, kSlinch, 1.8},
    {7, "Millimeters Kilograms", 1000, 1 / 9806.65, 1},
    {8, "Millimeters Newtons", 1000, 0.001, 1},
};

// The SI value of the kind in the system's units.
double InSystem(Kind kind, double si, const System& s) {
  const KindInfo& k = kKindInfo[kind];
  return si * std::pow(s.length, k.length) * std::pow(s.mass, k.mass) *
         std::pow(s.temperature, k.temperature);
}

// ---- the source files, written from the formats' descriptions ----

enum Source { kXml, kTss, kEsarad, kThermica };
const char* const kSourceNames[] = {"solver XML", "TSS", "ESARAD", "Thermica"};

const Material kAluminium = {"al", {2700, 896, 167, kNone, kNone}, false};
const Material kLaminate = {"ortho", {1600, 1100, 50, 20, 5}, true};

// A solver solution file in metres: two shells of a 1 m square, one of
// aluminium and one of an orthotropic laminate.
std::string XmlDocument() {
  const auto property = [](const char* name, double value) {
    std::ostringstream text;
    text.precision(17);
    text << "<Property name=\"" << name << "\" type=\"Constant\"><Value>" << value
         << "</Value></Property>\n";
    return text.str();
  };
  const Material& a = kAluminium;
  const Material& o = kLaminate;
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
         "</Material>\n</MaterialList>\n"
         "<PhysicalPropertyTableList>\n"
         "<PhysicalPropertyTable uid=\"1\" uname=\"Sheet\" type=\"Thin Shell\">\n"
         "<Property name=\"Thickness\"><Value>0.002</Value></Property>\n"
         "</PhysicalPropertyTable>\n</PhysicalPropertyTableList>\n"
         "<ElementList>\n"
         "<Set elementType=\"QUAD4 Thin Shell\" material=\"1\" physicalProperty=\"1\">\n"
         "<E>1 1 2 3 4</E>\n</Set>\n"
         "<Set elementType=\"QUAD4 Thin Shell\" material=\"2\" physicalProperty=\"1\">\n"
         "<E>2 5 6 7 8</E>\n</Set>\n"
         "</ElementList>\n<NodeList>\n"
         "<N>1 0 0 0</N>\n<N>2 1 0 0</N>\n<N>3 1 1 0</N>\n<N>4 0 1 0</N>\n"
         "<N>5 0 0 1</N>\n<N>6 1 0 1</N>\n<N>7 1 1 1</N>\n<N>8 0 1 1</N>\n"
         "</NodeList>\n</SolutionFile>\n";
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
         "material= \"al\"\n"
         "rectangle board\nunits= meters\nparam= 0, 0, 1, 0, 1\nthickness= 0.002\n"
         "material= \"ortho\"\n";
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
         "OPTICAL white = [0.85, 0, 0, 0.2, 0, 0, 0, 0];\n\n"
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
         "$THERMAL ALPHA=(0.3,0.4) EPSILON=0.85 THICK=0.002\n"
         "$C_PROPERTY C_MATERIAL = ALU\n$END\n";
}
std::string ThermicaMaterials() {
  const Material& a = kAluminium;
  return "Materials in SI units\n1\nunits SI\nALU\n0\n0\n0\n0.3\n0\n0.1\n0\n0\n0\n0\n0\n0\n0\n"
         "0\n0\n0\n" +
         Number(a.si[kConductivity]) + "\n" + Number(a.si[kSpecificHeat]) + "\n" +
         Number(a.si[kDensity]) + "\n";
}

// The materials each source gives the host, by their names there.
std::vector<Material> MaterialsOf(Source source) {
  switch (source) {
    case kXml:
    case kTss:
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
  }
  return {};
}

// ---- the targets ----

// The solver input file in a solve unit system, or a radiation format.
constexpr int kTssTarget = 100;
constexpr int kEsaradTarget = 101;

struct Row {
  Source source;
  bool english;
  int target;  // a system id, kTssTarget or kEsaradTarget
};

std::string RowName(const ::testing::TestParamInfo<Row>& info) {
  const Row& r = info.param;
  std::string target = r.target == kTssTarget      ? "Tss"
                       : r.target == kEsaradTarget ? "Esarad"
                                                   : "SolverXmlSystem" + std::to_string(r.target);
  const char* const sources[] = {"SolverXml", "Tss", "Esarad", "Thermica"};
  return std::string(sources[r.source]) + (r.english ? "English" : "Metric") + "To" + target;
}

std::vector<Row> Rows() {
  std::vector<Row> rows;
  for (Source source : {kXml, kTss, kEsarad, kThermica})
    for (bool english : {false, true}) {
      for (const System& s : kSystems) rows.push_back({source, english, s.id});
      rows.push_back({source, english, kTssTarget});
      rows.push_back({source, english, kEsaradTarget});
    }
  return rows;
}

// The value of `key = "V"` lines of a TSS material record, by record and key.
std::map<std::string, std::map<std::string, double>> TssValues(const std::string& text) {
  std::map<std::string, std::map<std::string, double>> values;
  std::istringstream in(text);
  std::string record;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("material ", 0) == 0) {
      record = line.substr(9);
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

class ConservationTableTest : public ::testing::TestWithParam<Row> {
 protected:
  Outcome Run(const Row& row, std::vector<std::string> words) {
    if (row.english) words.insert(words.begin(), "--english-units");
    return dir_.Run(words, CleanEnvironment({}));
  }

  // Imports the row's source into a fresh host, saved in state.xml.
  void Import(const Row& row) {
    std::vector<std::string> words = {"--save", dir_.File("state.xml"), "import", "--type"};
    switch (row.source) {
      case kXml:
        std::ofstream(dir_.File("model.xml"), std::ios::binary) << XmlDocument();
        words.insert(words.end(), {"3", "--file", dir_.File("model.xml")});
        break;
      case kTss:
        std::ofstream(dir_.File("model.tss"), std::ios::binary) << TssGeometry();
        std::ofstream(dir_.File("model.mat"), std::ios::binary) << TssMaterials();
        words.insert(words.end(), {"6", "--rad-type", "TSS", "--file", dir_.File("model.tss"),
                                   "--mat", dir_.File("model.mat")});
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
    }
    const Outcome outcome = Run(row, words);
    ASSERT_EQ(0, outcome.status) << outcome.out << outcome.err;
    ASSERT_THAT(outcome.out, HasSubstr("No errors found")) << outcome.out;
  }

  ScratchDirectory dir_;
};

TEST_P(ConservationTableTest, MaterialValuesArriveEqualOrAreNamed) {
  const Row& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(Import(row));
  const std::vector<Material> materials = MaterialsOf(row.source);

  if (row.target == kTssTarget) {
    const Outcome outcome =
        Run(row, {"--state", dir_.File("state.xml"), "export", "--type", "Radiation Model",
                  "--rad-type", "TSS", "--target", dir_.File("out.tss"), "--mat",
                  dir_.File("out.mat")});
    ASSERT_EQ(0, outcome.status) << outcome.out << outcome.err;
    const auto values = TssValues(ReadFile(dir_.File("out.mat")));
    const char* const keys[kKinds] = {"density", "spec_heat", "beta_cond", "gamma_cond",
                                      "theta_cond"};
    for (const Material& m : materials) {
      ASSERT_EQ(1u, values.count(m.name)) << ReadFile(dir_.File("out.mat"));
      for (int k = 0; k < kKinds; ++k) {
        if (std::isnan(m.si[k])) continue;
        SCOPED_TRACE(m.name + " " + kKindInfo[k].name);
        ASSERT_EQ(1u, values.at(m.name).count(keys[k]));
        // Six significant digits, in the SI units the unit lines name.
        EXPECT_TRUE(Near(m.si[k], values.at(m.name).at(keys[k]), 5e-6))
            << values.at(m.name).at(keys[k]);
      }
    }
    return;
  }

  if (row.target == kEsaradTarget) {
    const Outcome outcome =
        Run(row, {"--state", dir_.File("state.xml"), "export", "--type", "Radiation Model",
                  "--rad-type", "ESARAD", "--target", dir_.File("out.esa")});
    ASSERT_EQ(0, outcome.status) << outcome.out << outcome.err;
    const auto bulks = EsaradBulks(ReadFile(dir_.File("out.esa")));
    for (const Material& m : materials) {
      SCOPED_TRACE(m.name);
      ASSERT_EQ(1u, bulks.count(m.name)) << ReadFile(dir_.File("out.esa"));
      const std::vector<double>& bulk = bulks.at(m.name);
      ASSERT_EQ(3u, bulk.size());
      for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(Near(m.si[k], bulk[k], 5e-6)) << kKindInfo[k].name << " " << bulk[k];
      // A bulk has one conductivity: the export names the others.
      if (m.orthotropic) {
        EXPECT_THAT(outcome.out, HasSubstr("material " + m.name)) << outcome.out;
      }
    }
    return;
  }

  // The solver input file in the row's solve unit system.
  const System& system = kSystems[row.target];
  const Outcome solution =
      Run(row, {"--state", dir_.File("state.xml"), "--save", dir_.File("solved.xml"), "solution",
                "--type", "thermal_neutral"});
  ASSERT_EQ(0, solution.status) << solution.out << solution.err;
  std::string state = ReadFile(dir_.File("solved.xml"));
  const std::string key = "<property name=\"Solve-Time Units\"";
  for (std::size_t at = state.find(key); at != std::string::npos; at = state.find(key, at + 1)) {
    const std::size_t from = state.find("value=\"", at) + 7;
    state.replace(from, state.find('"', from) - from, std::to_string(system.id));
  }
  std::ofstream(dir_.File("solved.xml"), std::ios::binary) << state;
  const Outcome exported =
      Run(row, {"--state", dir_.File("solved.xml"), "export", "--file", dir_.File("out.xml")});
  ASSERT_EQ(0, exported.status) << exported.out << exported.err;
  const solver_xml_values::Values values = solver_xml_values::ValuesOf(ReadFile(dir_.File("out.xml")));
  ASSERT_EQ(system.name, values.count("Units/System") ? values.at("Units/System") : "")
      << "the file declares another system";
  for (const Material& m : materials) {
    for (int k = 0; k < kKinds; ++k) {
      if (std::isnan(m.si[k])) continue;
      std::string name = kKindInfo[k].xmlName;
      if (m.orthotropic && k == kConductivity) name += " X";
      SCOPED_TRACE(m.name + " " + name);
      const std::string path = "MaterialList/Material[" + m.name + "]/Property[" + name + "]/Value";
      ASSERT_EQ(1u, values.count(path)) << path;
      double written = 0;
      ASSERT_TRUE(solver_xml_values::AsNumber(values.at(path), written)) << values.at(path);
      // Eight significant digits.
      EXPECT_TRUE(Near(InSystem(static_cast<Kind>(k), m.si[k], system), written, 1e-7))
          << written << " for " << InSystem(static_cast<Kind>(k), m.si[k], system);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryPair, ConservationTableTest, ::testing::ValuesIn(Rows()), RowName);

}  // namespace
