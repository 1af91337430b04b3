// The units TSS and Thermica files name, as a user imports them through
// vornhost into a millimetre and an inch host: every units word of the
// formats gives its own length, a word the reader does not know refuses
// what it would measure, and a material value is read in the units its own
// text names or its material is refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/driver/CaseNames.h"
#include "tests/host/driver/SavedStateText.h"
#include "tests/host/driver/VornhostRunner.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::Attribute;
using vornhost_test::CleanEnvironment;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

// A metre, a kilogram and a kelvin step in the host's units: millimetre,
// kilogram, degree Celsius; inch, lbf-s^2/in, degree Fahrenheit; and the
// host's energy unit in its coherent one: an English host holds its thermal
// values in an energy unit of 9331.79 lbf-in.
struct HostUnits {
  // Selects the host: Import passes --english-units when this is set and no units flag otherwise.
  bool inches;
  // Host lengths in one metre, 1000 for millimetres and about 39.37 for inches; a length in metres
  // is multiplied by it.
  double length;
  // Host masses in one kilogram. A kilogram is 1 N-s^2/m, so the inch host's value is 0.0254 /
  // 4.448, about 0.00571 lbf-s^2/in.
  double mass;
  // The size of a temperature step, not a conversion of readings: the 32 degree offset has no part
  // in units that are per degree.
  double temperature;
  // Divides the thermal values after they are formed in coherent units; 1 leaves the millimetre
  // host's values as they are.
  double energy;
};
// The order matters: the tests of refused units words take kHosts[0] as the millimetre host, while
// the other tests loop over both entries.
constexpr HostUnits kHosts[] = {{false, 1000.0, 1.0, 1.0, 1.0},
                                {true, 1.0 / 0.0254, 0.0254 / 4.4482216152605, 1.8, 9331.79}};

// What a saved host holds of primitives and materials.
struct Saved {
  // The inner map keeps raw text, because one collector mixes numbers, keys of other objects and
  // point coordinates. Value converts a number when a test asks for it.
  std::map<std::string, std::map<std::string, std::string>> collectors;  // by name
  std::map<std::string, std::map<std::string, double>> materials;        // by name
  // Reached through a collector's "CSYS" entry, which holds the key used here.
  std::map<std::string, std::string> origins;                            // csys key -> origin
  // Reached through a collector's "Shell Property" entry, so a thickness takes two lookups: from
  // collector name to physical key, then from key to value.
  std::map<std::string, double> thickness;                               // physical key -> value

  // The at() calls throw std::out_of_range for a name that was not saved, so a missing property
  // fails the test instead of reading as 0.
  double Value(const std::string& collector, const std::string& property) const {
    return std::stod(collectors.at(collector).at(property));
  }
  // The x of the origin of the collector's coordinate system.
  double OriginX(const std::string& collector) const {
    // std::stod stops at the first character that cannot belong to the number, so from an origin
    // text of several coordinates it takes the leading one, x.
    return std::stod(origins.at(collectors.at(collector).at("CSYS")));
  }
  double Thickness(const std::string& collector) const {
    return thickness.at(collectors.at(collector).at("Shell Property"));
  }
};

// Reads the saved state line by line, not as general XML: it takes one tag per line, from the
// first '<' on. The pointers collector and material and the key physical remember which object is
// open, and a property line is filed under whichever of them is set. Lines with other tags pass
// without effect.
Saved Parse(const std::string& text) {
  Saved saved;
  std::istringstream in(text);
  std::map<std::string, std::string>* collector = nullptr;
  std::map<std::string, double>* material = nullptr;
  std::string physical;
  // Properties read directly under a mesh collector, kept so that the element collectors that
  // follow it can start from them.
  std::map<std::string, std::string> meshRefs;
  for (std::string line; std::getline(in, line);) {
    const std::size_t open = line.find('<');
    if (open == std::string::npos) continue;
    const std::string tag = line.substr(open);
    // The trailing space in the searched text keeps a longer tag name that starts the same way
    // from matching.
    if (tag.rfind("<csys ", 0) == 0) {
      saved.origins[Attribute(tag, "key")] = Attribute(tag, "origin");
    } else if (tag.rfind("<physical ", 0) == 0) {
      physical = Attribute(tag, "key");
    } else if (tag.rfind("</physical>", 0) == 0) {
      physical.clear();
    } else if (tag.rfind("<material ", 0) == 0) {
      // The pointer stays valid while more materials are added, since inserting into a std::map
      // does not move its elements. A second material of the same name would add to the first
      // one's values.
      material = &saved.materials[Attribute(tag, "name")];
    } else if (tag.rfind("</material>", 0) == 0) {
      material = nullptr;
    } else if (tag.rfind("<mesh-collector ", 0) == 0) {
      // Cleared first, so that references of the previous mesh collector do not leak into this
      // one's element collectors.
      meshRefs.clear();
      collector = &meshRefs;
    } else if (tag.rfind("<element-collector ", 0) == 0) {
      // The element collector starts as a copy of the mesh collector's properties, and its own
      // properties then overwrite entries of the same name. This lets a test look up both kinds
      // under the one collector name.
      collector = &saved.collectors[Attribute(tag, "name")];
      *collector = meshRefs;
    } else if (tag.rfind("</element-collector>", 0) == 0) {
      // Properties that follow the closing tag are filed under no collector until the next opening
      // tag, so a mesh collector's own properties count when they stand before its element
      // collectors.
      collector = nullptr;
    } else if (tag.rfind("<property ", 0) == 0) {
      // A property may carry its content as value, ref or values. The tests below run in that
      // order, so for a collector a reference replaces a plain value, and the coordinates of a
      // "Point" property replace both.
      const std::string name = Attribute(tag, "name");
      const std::string value = Attribute(tag, "value");
      const std::string ref = Attribute(tag, "ref");
      if (!physical.empty() && name == "element thickness")
        saved.thickness[physical] = std::stod(value);
      // An empty value is skipped because std::stod throws on text without a number.
      if (material != nullptr && !value.empty()) (*material)[name] = std::stod(value);
      if (collector != nullptr && !value.empty()) (*collector)[name] = value;
      // A reference of "0" is left out, so a collector that refers to nothing has no entry at all.
      // The test of refused materials relies on this when it counts the plate's "material"
      // entries.
      if (collector != nullptr && !ref.empty() && ref != "0") (*collector)[name] = ref;
      if (collector != nullptr && name.rfind("Point ", 0) == 0)
        (*collector)[name] = Attribute(tag, "values");
    }
  }
  return saved;
}

// An SI specific heat and conductivity of 1 in the host's units.
double SpecificHeatUnit(const HostUnits& host) {
  // J/(kg-K) is m^2/(s^2-K), so mass drops out and length enters squared. In the millimetre host
  // the factor is 1000 * 1000 = 1e6, which makes 900 J/(kg-K) 9e8; in the inch host it is about
  // 0.0923.
  return host.length * host.length / host.temperature / host.energy;
}
// W/(m-K) is kg-m/(s^3-K), so mass and length enter once and seconds are common to both hosts. The
// millimetre host's factor is 1 * 1000, so 167 W/(m-K) becomes 167000.
double ConductivityUnit(const HostUnits& host) {
  return host.mass * host.length / host.temperature / host.energy;
}

// The tolerance is relative to the wanted value, which comes first: with want 100 and the default
// 1e-6 the result may be off by 1e-4. The floor of 1e-12 keeps the allowance above zero when want
// is 0. A NaN compares false and so fails.
bool Near(double want, double got, double tolerance = 1e-6) {
  return std::fabs(got - want) <= tolerance * std::max(std::fabs(want), 1e-12);
}

// GoogleTest builds a new fixture object for each test, so tests do not share a scratch directory
// object. Within one test the loops reuse the same file names, and each round writes its input
// again before importing.
class RadiationUnitsTest : public ::testing::Test {
 protected:
  // Runs one import and saves the resulting host state to SavedFile(), where Parse picks it up.
  // The first entry of files is the geometry and must be there; a second one, if given, is passed
  // as the material file.
  Outcome Import(const std::string& format, const std::vector<std::string>& files,
                 const HostUnits& host) {
    std::vector<std::string> words;
    if (host.inches) words.push_back("--english-units");
    const std::vector<std::string> tail = {"--save",     SavedFile(), "import", "--type", "6",
                                           "--rad-type", format,      "--file", files[0]};
    words.insert(words.end(), tail.begin(), tail.end());
    if (files.size() > 1) words.insert(words.end(), {"--mat", files[1]});
    return dir_.Run(words, CleanEnvironment({}));
  }
  // One fixed path for the whole test: a later import saves over the earlier state, so a test must
  // read or export a state before it imports again.
  std::string SavedFile() { return dir_.File("saved.xml"); }
  // A TSS plate of the material "al", in metres.
  std::string PlateOfAluminium() {
    // The plate refers to "al" by name, so a test that uses it has to supply a material file that
    // defines "al".
    const std::string geometry = dir_.File("plate.tss");
    std::ofstream(geometry, std::ios::binary) << "rectangle plate\nunits= meters\n"
                                                 "param= 0, 0, 1, 0, 1\nmaterial= \"al\"\n";
    return geometry;
  }

  ScratchDirectory dir_;
};

// ---- TSS ----

// A plate with units of its own and one in an assembly with units, each
// 100 by 50, 2 thick, moved 10 along x; and a plate in metres beside them.
std::string TssGeometry(const std::string& units) {
  return "# plates in " + units +
         "\n"
         "rectangle own\n"
         "units= " +
         units +
         "\n"
         "param= 0, 0, 100, 0, 50\n"
         "tx= 10\n"
         "thickness= 2\n"
         "assembly group\n"
         "units= " +
         units +
         "\n"
         "tx= 10\n"
         "rectangle inner\n"
         "param= 0, 0, 100, 0, 50\n"
         "thickness= 2\n"
         "end\n"
         "rectangle metric\n"
         "units= meters\n"
         "param= 0, 0, 1, 0, 3\n"
         "thickness= 0.5\n";
}

// A units word and the metres of one of its units.
struct UnitsWord {
  // Written into the file exactly as it stands, including capitals and quotation marks.
  const char* word;
  double metres;
};

// Besides singular, plural and both spellings of metre, the table has a word in capitals and one
// in quotation marks, so the reader has to ignore case and strip quotes to pass.
const UnitsWord kTssUnitsWords[] = {
    {"m", 1.0},       {"meter", 1.0},        {"meters", 1.0},        {"metre", 1.0},
    {"metres", 1.0},  {"cm", 0.01},          {"centimeters", 0.01},  {"centimetre", 0.01},
    {"mm", 0.001},    {"millimeter", 0.001}, {"millimeters", 0.001}, {"MILLIMETRES", 0.001},
    {"ft", 0.3048},   {"foot", 0.3048},      {"feet", 0.3048},       {"in", 0.0254},
    {"inch", 0.0254}, {"inches", 0.0254},    {"\"Feet\"", 0.3048},
};

// A quoted word is told from the same word bare.
void PrintTo(const UnitsWord& c, std::ostream* out) {
  *out << (c.word[0] == '"' ? "quoted_" : "") << vornhost_test::CaseName(c.word);
}

// Combines the import helpers with a parameter, so each units word runs as a test of its own and a
// failure names the word.
class RadiationUnitsWordTest : public RadiationUnitsTest,
                               public ::testing::WithParamInterface<UnitsWord> {};

// The same numbers reach "own" through its own units line and "inner" through its assembly's, so
// one set of expected values serves both plates.
TEST_P(RadiationUnitsWordTest, TssUnitsWordsGiveTheirLengthsToPrimitivesAndAssemblies) {
  const auto [word, metres] = GetParam();
  for (const HostUnits& host : kHosts) {
    SCOPED_TRACE(std::string(word) + (host.inches ? " in an inch host" : " in a mm host"));
    const std::string file = dir_.File("plates.tss");
    std::ofstream(file, std::ios::binary) << TssGeometry(word);
    const Outcome outcome = Import("TSS", {file}, host);
    ASSERT_EQ(0, outcome.status) << outcome.out << outcome.err;
    EXPECT_THAT(outcome.out, HasSubstr("No errors found"));
    const Saved saved = Parse(ReadFile(SavedFile()));
    // Host lengths in one unit of the file. For "ft" in the millimetre host it is 0.3048 * 1000 =
    // 304.8, so a Max X of 100 becomes 30480; for "in" in the inch host it is 1 and the numbers
    // stay as written.
    const double f = metres * host.length;
    for (const char* plate : {"own", "inner"}) {
      SCOPED_TRACE(plate);
      ASSERT_EQ(1u, saved.collectors.count(plate));
      EXPECT_TRUE(Near(100 * f, saved.Value(plate, "Max X"))) << saved.Value(plate, "Max X");
      EXPECT_TRUE(Near(50 * f, saved.Value(plate, "Max Y"))) << saved.Value(plate, "Max Y");
      // "own" is moved by its own tx and "inner" by the tx of its assembly, so this also shows
      // that the assembly's shift is scaled by the assembly's units.
      EXPECT_TRUE(Near(10 * f, saved.OriginX(plate))) << saved.OriginX(plate);
      EXPECT_TRUE(Near(2 * f, saved.Thickness(plate))) << saved.Thickness(plate);
    }
    // The plate in metres gives 3 m whatever the word is, so units from the earlier primitive or
    // the closed assembly must not carry over to it.
    EXPECT_TRUE(Near(3 * host.length, saved.Value("metric", "Max Y")));
    EXPECT_TRUE(Near(0.5 * host.length, saved.Thickness("metric")));
  }
}

INSTANTIATE_TEST_SUITE_P(Each, RadiationUnitsWordTest, ::testing::ValuesIn(kTssUnitsWords));

// The last two words are near misses of known ones, so a reader that matched just the start of a
// word would fail here. The others are real lengths that the reader does not know. The refusal
// covers what depends on the word, and the rest of the file is still imported.
TEST_F(RadiationUnitsTest, TssUnitsWordsNotKnownRefuseWhatTheyMeasure) {
  for (const char* word : {"yards", "km", "mils", "millimeterss", "meter2"}) {
    SCOPED_TRACE(word);
    const std::string file = dir_.File("plates.tss");
    std::ofstream(file, std::ios::binary) << TssGeometry(word);
    const Outcome outcome = Import("TSS", {file}, kHosts[0]);
    EXPECT_THAT(outcome.out, HasSubstr(file + ":3: Error: primitive \"own\" gives units \"" + word +
                                       "\", which are not known, and is not imported"))
        << outcome.out;
    // The assembly's error stands on its own units line, and "inner" then gets a separate error
    // that points back to the assembly.
    EXPECT_THAT(outcome.out, HasSubstr(":8: Error: assembly \"group\" gives units \"" +
                                       std::string(word) + "\", which are not known"));
    EXPECT_THAT(outcome.out, HasSubstr("Error: primitive \"inner\" is not imported: the units of "
                                       "its assembly \"group\" are not known"));
    // The count takes in "own" and "inner" but not the assembly, which is no primitive.
    EXPECT_THAT(outcome.out, HasSubstr("Error: 2 of 3 primitives of " + file));
    EXPECT_THAT(outcome.out, HasSubstr(vornhost_test::kPartialLine));
    EXPECT_THAT(outcome.out, Not(HasSubstr("No errors found")));
    const Saved saved = Parse(ReadFile(SavedFile()));
    EXPECT_EQ(0u, saved.collectors.count("own"));
    EXPECT_EQ(0u, saved.collectors.count("inner"));
    // The saved state must still hold the plate in metres, at 3 * 1000 = 3000 mm, beside the two
    // refused ones.
    EXPECT_TRUE(Near(3 * kHosts[0].length, saved.Value("metric", "Max Y")));
  }
}

// Materials in the units their own texts name: the watt is known, and the kJ
// of a specific heat is not lent to a conductivity.
TEST_F(RadiationUnitsTest, TssMaterialValuesAreReadInTheUnitsTheirTextsName) {
  // The plate names the material that will be refused, so the test also shows what becomes of a
  // primitive whose material is not imported.
  const std::string geometry = dir_.File("plate.tss");
  std::ofstream(geometry, std::ios::binary) << "rectangle plate\nunits= meters\n"
                                               "param= 0, 0, 1, 0, 1\nmaterial= \"noenergy\"\n";
  const std::string materials = dir_.File("plate.mat");
  // Both ways to name units appear here, "units = cond, ..." and "units_cond = ...". The error
  // messages expected below carry the line of the material's heading, 18 for noenergy and 23 for
  // yards, so the line count of this text matters.
  std::ofstream(materials, std::ios::binary) << "material si\n"
                                                "units = density, \"kg/m^3\"\n"
                                                "units_spec_heat = kJ/(kg-K)\n"
                                                "units_cond = W/(m-K)\n"
                                                "density = 2700\n"
                                                "spec_heat = 0.9\n"
                                                "beta_cond = 167\n"
                                                "material british\n"
                                                "units_density = lbm/ft^3\n"
                                                "units_spec_heat = btu/(lbm-f)\n"
                                                "units_cond = btu/(hr-ft-f)\n"
                                                "density = 100\n"
                                                "spec_heat = 0.2\n"
                                                "beta_cond = 10\n"
                                                "material kilowatt\n"
                                                "units = cond, \"kW-m/(m^2-C)\"\n"
                                                "beta_cond = 0.2\n"
                                                "material noenergy\n"
                                                "units_spec_heat = kj/(kg-k)\n"
                                                "units_cond = /(m-k)\n"
                                                "spec_heat = 0.9\n"
                                                "beta_cond = 167\n"
                                                "material yards\n"
                                                "units_density = kg/yd^3\n"
                                                "density = 2700\n";
  for (const HostUnits& host : kHosts) {
    SCOPED_TRACE(host.inches ? "inch host" : "mm host");
    const Outcome outcome = Import("TSS", {geometry, materials}, host);
    EXPECT_THAT(outcome.out, HasSubstr(materials + ":18: Error: material noenergy: its beta_cond: "
                                                   "\"/(m-k)\" names no time, energy unit"))
        << outcome.out;
    EXPECT_THAT(outcome.out, HasSubstr(materials + ":23: Error: material yards: its density: \"yd\" "
                                                   "in \"kg/yd^3\" is no unit"));
    // The plate's material is in the file but refused, and the log must not report it as absent.
    EXPECT_THAT(outcome.out, Not(HasSubstr("is not in the material file")));
    EXPECT_THAT(outcome.out, HasSubstr(vornhost_test::kPartialLine));
    const Saved saved = Parse(ReadFile(SavedFile()));
    EXPECT_EQ(0u, saved.materials.count("noenergy"));
    EXPECT_EQ(0u, saved.materials.count("yards"));
    // The plate itself is imported, but without a reference to a material.
    EXPECT_EQ(0u, saved.collectors.at("plate").count("material"));
    // SI to the host: density M/L^3, specific heat L^2/T, conductivity M L/T,
    // the thermal ones in the host's energy unit.
    const double density = host.mass / std::pow(host.length, 3);
    // Both thermal factors convert from J and W, so values given in kJ or kW are first brought to
    // those: 0.9 kJ/(kg-K) is expected as 900 below.
    const double specificHeat = SpecificHeatUnit(host);
    const double conductivity = ConductivityUnit(host);
    const auto& si = saved.materials.at("si");
    EXPECT_TRUE(Near(2700 * density, si.at("MassDensity")));
    EXPECT_TRUE(Near(900 * specificHeat, si.at("SpecificHeat")));
    EXPECT_TRUE(Near(167 * conductivity, si.at("ThermalConductivity")))
        << si.at("ThermalConductivity");
    // The British units by their tabulated SI values: 1 lbm/ft^3 is
    // 16.0184634 kg/m^3, 1 Btu/(lbm-F) 4186.8 J/(kg-K), 1 Btu/(hr-ft-F)
    // 1.73073467 W/(m-K).
    const auto& british = saved.materials.at("british");
    // The tighter tolerance of 1e-7 works because the factors are given to enough digits. Here 100
    // lbm/ft^3 is 1601.84634 kg/m^3, about 1.6018e-6 kg/mm^3 in the millimetre host.
    EXPECT_TRUE(Near(100 * 16.0184634 * density, british.at("MassDensity"), 1e-7));
    EXPECT_TRUE(Near(0.2 * 4186.8 * specificHeat, british.at("SpecificHeat"), 1e-7));
    EXPECT_TRUE(Near(10 * 1.73073467 * conductivity, british.at("ThermalConductivity"), 1e-7));
    // The m over m^2 reduces to 1/m and a Celsius step equals a kelvin, so 0.2 kW-m/(m^2-C) is 200
    // W/(m-K).
    EXPECT_TRUE(Near(200 * conductivity, saved.materials.at("kilowatt").at("ThermalConductivity")));
  }
}

// The material writers' own spelling of the specific heat's unit line is read,
// and a value given without units is read in SI with a word in the log.
TEST_F(RadiationUnitsTest, TssSpecHeatLineIsReadAndValuesWithoutUnitsAreNamed) {
  // The plate uses "al"; the material "bare" is not used by it and is still expected in the saved
  // state.
  const std::string geometry = PlateOfAluminium();
  const std::string materials = dir_.File("plate.mat");
  std::ofstream(materials, std::ios::binary) << "material al\n"
                                                "   units = density, \"kg/m^3\"\n"
                                                "   units = spec-heat, \"kj/(kg-c)\"\n"
                                                "   units = cond, \"kw-m/(m^2-c)\"\n"
                                                "   variable_conductivity = uniform\n"
                                                "   density = \"2700\"\n"
                                                "   spec_heat = \"0.896\"\n"
                                                "   beta_cond = \"0.167\"\n"
                                                "material bare\n"
                                                "   density = \"7850\"\n"
                                                "   spec_heat = \"460\"\n";
  for (const HostUnits& host : kHosts) {
    SCOPED_TRACE(host.inches ? "inch host" : "mm host");
    const Outcome outcome = Import("TSS", {geometry, materials}, host);
    // Missing units are a warning, so the import still succeeds, unlike the unreadable units of
    // the previous test.
    EXPECT_EQ(0, outcome.status) << outcome.out << outcome.err;
    EXPECT_THAT(outcome.out, HasSubstr(materials + ":9: Warning: material bare gives no units for "
                                                   "density (kg/m^3), spec_heat (j/(kg-k)): "
                                                   "read in SI units"))
        << outcome.out;
    EXPECT_THAT(outcome.out, Not(HasSubstr("material al gives no units")));
    // The other warnings name the lines the bare plate leaves to their
    // defaults: its mesh counts, thickness, active and optics lines.
    EXPECT_THAT(outcome.out, HasSubstr("0 errors and 5 warnings reading " + geometry));
    EXPECT_THAT(outcome.out, HasSubstr("No errors found"));
    const Saved saved = Parse(ReadFile(SavedFile()));
    const double specificHeat = SpecificHeatUnit(host);
    const double conductivity = ConductivityUnit(host);
    // 0.896 kJ/(kg-C) is 896 J/(kg-K); had the hyphenated "spec-heat" line been passed over, the
    // value would be a thousand times too small.
    EXPECT_TRUE(Near(896 * specificHeat, saved.materials.at("al").at("SpecificHeat")));
    EXPECT_TRUE(Near(167 * conductivity, saved.materials.at("al").at("ThermalConductivity")));
    EXPECT_TRUE(Near(460 * specificHeat, saved.materials.at("bare").at("SpecificHeat")));
  }
}

// Our own TSS export names the units of every value it writes: its material
// file reads back without a word about units, with the values it held.
TEST_F(RadiationUnitsTest, TssExportGivesEveryValueItsUnits) {
  // The round trip goes import, export, import. The expected value comes from the first file's 896
  // J/(kg-K), so a units error in the exported text shows up as a wrong number at the end.
  const std::string geometry = PlateOfAluminium();
  const std::string materials = dir_.File("plate.mat");
  std::ofstream(materials, std::ios::binary) << "material al\n"
                                                "   units_density = kg/m^3\n"
                                                "   units_spec_heat = j/(kg-k)\n"
                                                "   units_cond = w/(m-k)\n"
                                                "   density = 2700\n"
                                                "   spec_heat = 896\n"
                                                "   beta_cond = 167\n";
  for (const HostUnits& host : kHosts) {
    SCOPED_TRACE(host.inches ? "inch host" : "mm host");
    // Asserted, since the export below reads the state this import saves.
    ASSERT_EQ(0, Import("TSS", {geometry, materials}, host).status);
    std::vector<std::string> words = {"--state", SavedFile(), "export", "--type",
                                      "Radiation Model", "--rad-type", "TSS", "--target",
                                      dir_.File("out.tss"), "--mat", dir_.File("out.mat")};
    const Outcome exported = dir_.Run(words, CleanEnvironment({}));
    ASSERT_EQ(0, exported.status) << exported.out << exported.err;
    const std::string written = ReadFile(dir_.File("out.mat"));
    for (const char* line : {"units = density, ", "units = spec-heat, ", "units = cond, "})
      EXPECT_THAT(written, HasSubstr(line)) << written;
    // Saves over the state the export was made from, so the Parse below sees what came back from
    // the exported files.
    const Outcome back = Import("TSS", {dir_.File("out.tss"), dir_.File("out.mat")}, host);
    EXPECT_EQ(0, back.status) << back.out;
    EXPECT_THAT(back.out, Not(HasSubstr("gives no units"))) << back.out;
    const Saved saved = Parse(ReadFile(SavedFile()));
    // A wider tolerance than the default, as the value has been through a conversion to host
    // units, a text file and a second import.
    EXPECT_TRUE(
        Near(896 * SpecificHeatUnit(host), saved.materials.at("al").at("SpecificHeat"), 5e-6));
  }
}

// ---- Thermica ----

std::string ThermicaGeometry(const std::string& units) {
  // The UNITS line is the second one, and the refusal test expects that number in its message. The
  // corner points put 100 along x and 50 along y, so the two directions can be told apart.
  return "$DATA\nUNITS = " + units +
         "\nSPACE = 1.0\n"
         "<1> Panel\n"
         "$TSHAPE RECTANGLE / r P1=(0,0,0) P2=(100,0,0) P3=(0,50,0)\n"
         "$THERMAL THICK=2\n"
         "$END\n";
}

TEST_F(RadiationUnitsTest, ThermicaUnitsWordsGiveTheirLengths) {
  // Mixed and lower case stand beside capitals, so the reader must not depend on case.
  const std::pair<const char*, double> words[] = {{"METER", 1.0}, {"meter", 1.0}, {"CM", 0.01},
                                                  {"cm", 0.01},   {"MM", 0.001},  {"Mm", 0.001}};
  for (const HostUnits& host : kHosts) {
    for (const auto& [word, metres] : words) {
      SCOPED_TRACE(std::string(word) + (host.inches ? " in an inch host" : " in a mm host"));
      const std::string file = dir_.File("panel.thm");
      std::ofstream(file, std::ios::binary) << ThermicaGeometry(word);
      const Outcome outcome = Import("Thermica", {file}, host);
      ASSERT_EQ(0, outcome.status) << outcome.out << outcome.err;
      EXPECT_THAT(outcome.out, HasSubstr("No errors found"));
      const Saved saved = Parse(ReadFile(SavedFile()));
      // The saved name joins the block's name and number, the shape and the label after the slash
      // in the geometry text.
      const std::string panel = "Panel-1-RECT-r";
      ASSERT_EQ(1u, saved.collectors.count(panel));
      const double f = metres * host.length;
      // A point is saved as coordinates in one text: x is the first number of Point 2, and y of
      // Point 3 is reached by skipping its x. The variables start at 0, so a text that cannot be
      // read fails the comparison.
      std::istringstream p2(saved.collectors.at(panel).at("Point 2"));
      std::istringstream p3(saved.collectors.at(panel).at("Point 3"));
      double x2 = 0, y3 = 0, skip = 0;
      p2 >> x2;
      p3 >> skip >> y3;
      EXPECT_TRUE(Near(100 * f, x2)) << x2;
      EXPECT_TRUE(Near(50 * f, y3)) << y3;
      EXPECT_TRUE(Near(2 * f, saved.Thickness(panel))) << saved.Thickness(panel);
    }
  }
}

// INCH, METERS, M and FT are words the TSS reader takes in one case or another, so the two formats
// must keep separate lists. A Thermica file names its units once for the whole file, hence nothing
// of it can be kept.
TEST_F(RadiationUnitsTest, ThermicaUnitsWordsNotKnownRefuseTheFile) {
  for (const char* word : {"INCH", "METERS", "M", "FT"}) {
    SCOPED_TRACE(word);
    const std::string file = dir_.File("panel.thm");
    std::ofstream(file, std::ios::binary) << ThermicaGeometry(word);
    const Outcome outcome = Import("Thermica", {file}, kHosts[0]);
    // The run must fail outright here, where TSS with an unknown word still imports the primitives
    // that do not depend on it.
    EXPECT_NE(0, outcome.status);
    EXPECT_THAT(outcome.out, HasSubstr(file + ":2: Error: UNITS=" + word +
                                       " are not known (the units are METER, CM and MM): the "
                                       "file is not imported"))
        << outcome.out;
    EXPECT_THAT(outcome.out, HasSubstr("nothing was sent to Vorn"));
    EXPECT_THAT(outcome.out, Not(HasSubstr("No errors found")));
  }
}

}  // namespace
