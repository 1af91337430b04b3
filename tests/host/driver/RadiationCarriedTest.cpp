// What the radiation formats carry into the host, and what their exports name
// where they carry nothing, as a user meets it through vornhost in a metric
// and an English host: TSS tables of a specific heat or conductivity over
// temperature reach the host as its tables, and our own TSS export of them
// reads back with every point; rewrites of those table lines that keep their
// meaning give the same model, and those that change it are named; an ESARAD
// optical set no shell takes is kept; and each radiation export names the
// loads, boundary conditions and temperatures it leaves out, type by type.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/driver/RadiationState.h"
#include "tests/host/driver/SavedStateText.h"
#include "tests/host/driver/VornhostRunner.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::Attribute;
using vornhost_test::CleanEnvironment;
using vornhost_test::Numbers;
using vornhost_test::Outcome;
using vornhost_test::PropertyTable;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

const std::string kData = BRENN_TEST_DATA;
const std::string kTables = kData + "/tss/tables";
const char* const kClean = "No errors found";

void ExpectNear(double expected, double actual, double relative) {
  EXPECT_NEAR(expected, actual, relative * std::max(1.0, std::fabs(expected)))
      << "expected " << expected << ", got " << actual;
}

// The number of a property of the named material or optical object of a saved
// state; NaN when there is none.
double ObjectValue(const std::string& state, const std::string& object,
                   const std::string& property) {
  const std::vector<double> v = vornhost_test::ObjectProperty(state, object, property);
  return v.size() == 1 ? v[0] : std::nan("");
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(std::string::npos, at) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The parameter: odd for an English host; the case's index is half of it.
class RadiationCarriedTest : public ::testing::TestWithParam<int> {
 protected:
  bool English() const { return GetParam() % 2 != 0; }
  int CaseIndex() const { return GetParam() / 2; }
  Outcome Run(std::vector<std::string> words) {
    if (English()) words = vornhost_test::InEnglishHost(words, dir_.Path());
    return dir_.Run(words, CleanEnvironment({}));
  }
  // Imports the plates with the material file into a fresh host.
  Outcome ImportPlates(const std::string& materials, const std::string& saved) {
    return Run({"--save", saved, "import", "--type", "6", "--rad-type", "TSS", "--file",
                kTables + "/plates.tss", "--mat", materials, "--opt", kTables + "/plates.opt"});
  }
  // A host temperature of degrees Celsius.
  double Temperature(double celsius) const { return English() ? celsius * 1.8 + 32 : celsius; }
  std::string File(const std::string& name) const { return dir_.File(name); }

  ScratchDirectory dir_;
};

// A value over temperature as the fixture gives it: degrees Celsius and SI.
struct Point {
  double celsius, si;
};
struct Tabled {
  const char* material;
  const char* property;
  bool specificHeat;
  std::vector<Point> points;
};

// The tables of plates.mat, their temperatures turned into degrees Celsius
// from the unit each line names.
const std::vector<Tabled>& PlatesTables() {
  static const std::vector<Tabled> tables = {
      {"alu", "SpecificHeat", true, {{-50, 800}, {20, 896}, {200, 1000}}},
      {"alu", "ThermalConductivity", false, {{-50, 150}, {20, 167}, {100, 175}}},
      {"ortho", "ThermalConductivity", false, {{300 - 273.15, 10}, {400 - 273.15, 12}}},
      {"ortho", "ThermalConductivity2", false, {{(32 - 32) / 1.8, 5}, {(212 - 32) / 1.8, 6}}},
      {"ortho", "ThermalConductivity3", false, {{0, 1}, {100, 2}}},
  };
  return tables;
}

// Every table of the TSS material file reaches the host as the host's table
// of that value: its temperatures in the host's unit, its values in the host's
// units of that value (which the reference material's constants of 1 in the
// same units give). Our own TSS export of that model reads back clean with
// every point and the same kinds of material.
TEST_P(RadiationCarriedTest, TssTablesReachTheHostAndComeBack) {
  const Outcome in = ImportPlates(kTables + "/plates.mat", File("plates.xml"));
  ASSERT_EQ(0, in.status) << in.out << in.err;
  ASSERT_THAT(in.out, HasSubstr(kClean));
  const std::string state = ReadFile(File("plates.xml"));
  const double cp = ObjectValue(state, "ref", "SpecificHeat");
  const double k = ObjectValue(state, "ref", "ThermalConductivity");
  ASSERT_GT(cp, 0);
  ASSERT_GT(k, 0);
  for (const Tabled& t : PlatesTables()) {
    SCOPED_TRACE(std::string(t.material) + " " + t.property);
    const std::vector<double> rows = PropertyTable(state, t.material, t.property);
    ASSERT_EQ(2 * t.points.size(), rows.size());
    for (std::size_t i = 0; i < t.points.size(); ++i) {
      ExpectNear(Temperature(t.points[i].celsius), rows[2 * i], 1e-9);
      ExpectNear(t.points[i].si * (t.specificHeat ? cp : k), rows[2 * i + 1], 1e-9);
    }
  }
  EXPECT_NE(std::string::npos, state.find("name=\"ortho\" class=\"OrthotropicMaterial\""));

  const Outcome out =
      Run({"--state", File("plates.xml"), "export", "--type", "Radiation Model", "--rad-type",
           "TSS", "--target", File("out.tss"), "--mat", File("out.mat"), "--opt", File("out.opt")});
  ASSERT_EQ(0, out.status) << out.err;
  const Outcome back = Run({"--save", File("back.xml"), "import", "--type", "6", "--rad-type",
                            "TSS", "--file", File("out.tss"), "--mat", File("out.mat"), "--opt",
                            File("out.opt")});
  EXPECT_EQ(0, back.status) << back.out << back.err;
  EXPECT_THAT(back.out, HasSubstr(kClean));
  const std::string again = ReadFile(File("back.xml"));
  for (const Tabled& t : PlatesTables()) {
    SCOPED_TRACE(std::string("back: ") + t.material + " " + t.property);
    const std::vector<double> first = PropertyTable(state, t.material, t.property);
    const std::vector<double> second = PropertyTable(again, t.material, t.property);
    ASSERT_EQ(first.size(), second.size());
    // Six significant digits, temperatures in degrees Celsius.
    for (std::size_t i = 0; i < first.size(); ++i)
      EXPECT_NEAR(first[i], second[i], 1e-5 * std::max(std::fabs(first[i]), 100.0));
  }
  EXPECT_NE(std::string::npos, again.find("name=\"ortho\" class=\"OrthotropicMaterial\""));
}

// A conductivity of 0 is a value like any other: it reaches the host, our own
// TSS export writes it, and it reads back. A specific heat or conductivity
// below 0 is kept as written and named. No material the file does not give
// comes along.
TEST_P(RadiationCarriedTest, TssZeroAndNegativeValuesAreCarried) {
  const Outcome in = ImportPlates(kTables + "/signs.mat", File("signs.xml"));
  ASSERT_EQ(0, in.status) << in.out << in.err;
  EXPECT_THAT(in.out, HasSubstr("signs.mat:9: Warning: material ortho has values below 0 "
                                "(spec_heat -900, gamma_cond -4): they are kept as written\n"));
  EXPECT_THAT(in.out, Not(HasSubstr("material alu has values")));
  const std::string state = ReadFile(File("signs.xml"));
  const double cp = ObjectValue(state, "ref", "SpecificHeat");
  const double k = ObjectValue(state, "ref", "ThermalConductivity");
  EXPECT_EQ(std::vector<double>{1}, vornhost_test::ObjectProperty(state, "alu",
                                                                  "ThermalConductivity",
                                                                  "specified"));
  EXPECT_EQ(0, ObjectValue(state, "alu", "ThermalConductivity"));
  ExpectNear(-900 * cp, ObjectValue(state, "ortho", "SpecificHeat"), 1e-9);
  ExpectNear(-4 * k, ObjectValue(state, "ortho", "ThermalConductivity2"), 1e-9);

  const Outcome out =
      Run({"--state", File("signs.xml"), "export", "--type", "Radiation Model", "--rad-type",
           "TSS", "--target", File("out.tss"), "--mat", File("out.mat"), "--opt", File("out.opt")});
  ASSERT_EQ(0, out.status) << out.err;
  EXPECT_THAT(ReadFile(File("out.mat")), HasSubstr("   beta_cond = \"0\"\n"));
  // The reader's stand-in material, which no primitive names, is neither
  // imported nor written.
  EXPECT_THAT(state, Not(HasSubstr("jex_default_mat")));
  EXPECT_THAT(ReadFile(File("out.mat")), Not(HasSubstr("jex_default_mat")));
  const Outcome back = Run({"--save", File("back.xml"), "import", "--type", "6", "--rad-type",
                            "TSS", "--file", File("out.tss"), "--mat", File("out.mat"), "--opt",
                            File("out.opt")});
  EXPECT_EQ(0, back.status) << back.out << back.err;
  const std::string again = ReadFile(File("back.xml"));
  EXPECT_EQ(std::vector<double>{1}, vornhost_test::ObjectProperty(again, "alu",
                                                                  "ThermalConductivity",
                                                                  "specified"));
  EXPECT_EQ(0, ObjectValue(again, "alu", "ThermalConductivity"));
  ExpectNear(ObjectValue(state, "ortho", "SpecificHeat"), ObjectValue(again, "ortho",
                                                                      "SpecificHeat"), 1e-5);

  // Without a material and an optical file the geometry names neither, and
  // the export says so; the assembly takes the name of the file written.
  const Outcome bare = Run({"--state", File("signs.xml"), "export", "--type", "Radiation Model",
                            "--rad-type", "TSS", "--target", File("bare.tss")});
  ASSERT_EQ(0, bare.status) << bare.out << bare.err;
  EXPECT_THAT(bare.out, HasSubstr("Warning: no material file was given: the model's 3 materials "
                                  "are not written, and the primitives name none\n"));
  EXPECT_THAT(bare.out, HasSubstr("Warning: no optical file was given: the model's 1 optical "
                                  "properties are not written, and the primitives name none\n"));
  EXPECT_EQ(0u, ReadFile(File("bare.tss")).rfind("assembly bare\n", 0));
}

// Rewrites of the aluminium's table lines: those that keep their meaning give
// the host the very tables of the fixture; those that change it name what is
// not imported, and the import does not end clean.
struct Rewrite {
  const char* name;
  const char* from;
  const char* to;
  const char* named;  // empty for a rewrite that keeps the meaning
};

const char* const kCp = "spec_heat_table = \"cp\" \"c\" \"j/(kg-c)\" -50, 800, 20, 896, 200, 1000";
const char* const kK1 = "table_ctemp = \"k1\" \"c\" \"w-m/(m^2-c)\" -50, 150, 20, 167, 100, 175";

const Rewrite kRewrites[] = {
    {"Kelvin", kCp, "spec_heat_table = \"cp\" \"k\" \"j/(kg-k)\" 223.15, 800, 293.15, 896, 473.15, 1000",
     ""},
    {"Fahrenheit", kK1,
     "table_ctemp = \"k1\" \"f\" \"w-m/(m^2-c)\" -58, 150, 68, 167, 212, 175", ""},
    {"Unquoted", kK1, "table_ctemp = k1, c, w/(m-c), -50, 150, 20, 167, 100, 175", ""},
    {"Kilo", kCp,
     "spec_heat_table = \"cp\" \"c\" \"kj/(kg-c)\" -50, 0.8, 20, 0.896, 200, 1", ""},
    {"UnknownTemperatureUnit", kK1,
     "table_ctemp = \"k1\" \"x\" \"w-m/(m^2-c)\" -50, 150, 20, 167, 100, 175",
     "material alu: its tables (beta_ctemp k1: \"x\" in \"x\" is no unit) are not imported"},
    {"NoValueUnit", kK1, "table_ctemp = \"k1\" \"c\" \"w\" -50, 150, 20, 167, 100, 175",
     "material alu: its tables (beta_ctemp k1: \"w\" names no length, temperature unit) are not "
     "imported"},
    {"OddCount", kK1, "table_ctemp = \"k1\" \"c\" \"w-m/(m^2-c)\" -50, 150, 20, 167, 100",
     "material alu: its tables (beta_ctemp k1: 5 numbers, not pairs of a temperature and a value) "
     "are not imported"},
    {"Unbound", "beta_ctemp = \"k1\"", "beta_ctemp = \"k9\"",
     "material alu: its tables (beta_ctemp k9: no table_ctemp line above it defines it, "
     "table_ctemp k1) are not imported"},
    // A slot binds only a table defined above it.
    {"SlotFirst", "   table_ctemp = \"k1\" \"c\" \"w-m/(m^2-c)\" -50, 150, 20, 167, 100, 175\n"
     "   beta_ctemp = \"k1\"",
     "   beta_ctemp = \"k1\"\n"
     "   table_ctemp = \"k1\" \"c\" \"w-m/(m^2-c)\" -50, 150, 20, 167, 100, 175",
     "material alu: its tables (beta_ctemp k1: no table_ctemp line above it defines it) are not "
     "imported"},
    {"ConstantBeside", "   beta_ctemp", "   beta_cond = \"170\"\n   beta_ctemp",
     "material alu: its constants (beta_cond 170) are not imported: its tables give those "
     "values"},
    {"ByPressure", "beta_ctemp = \"k1\"",
     "beta_ctemp = \"k1\"\n   table_tpress = \"kp\" \"pa\" \"w\" 1, 2\n   beta_tpress = \"kp\"",
     "material alu: its tables (beta_tpress kp) are not imported"},
};

class TssTableRewriteTest : public RadiationCarriedTest {};

TEST_P(TssTableRewriteTest, KeepsTheTablesOrNamesThem) {
  const Rewrite& rewrite = kRewrites[CaseIndex()];
  SCOPED_TRACE(rewrite.name);
  std::ofstream(File("rewritten.mat"), std::ios::binary)
      << Replaced(ReadFile(kTables + "/plates.mat"), rewrite.from, rewrite.to);
  const Outcome plain = ImportPlates(kTables + "/plates.mat", File("plain.xml"));
  ASSERT_EQ(0, plain.status) << plain.out;
  const Outcome in = ImportPlates(File("rewritten.mat"), File("rewritten.xml"));
  const std::string expected = ReadFile(File("plain.xml"));
  const std::string got = ReadFile(File("rewritten.xml"));
  if (*rewrite.named == '\0') {
    EXPECT_EQ(0, in.status) << in.out << in.err;
    EXPECT_THAT(in.out, HasSubstr(kClean));
    for (const Tabled& t : PlatesTables()) {
      SCOPED_TRACE(std::string(t.material) + " " + t.property);
      const std::vector<double> a = PropertyTable(expected, t.material, t.property);
      const std::vector<double> b = PropertyTable(got, t.material, t.property);
      ASSERT_EQ(a.size(), b.size());
      for (std::size_t i = 0; i < a.size(); ++i) ExpectNear(a[i], b[i], 1e-9);
    }
    return;
  }
  EXPECT_NE(0, in.status) << in.out;
  EXPECT_THAT(in.out, Not(HasSubstr(kClean)));
  EXPECT_THAT(in.out, HasSubstr(rewrite.named));
  // The material and the other tables arrive all the same.
  EXPECT_FALSE(std::isnan(ObjectValue(got, "alu", "MassDensity")));
  EXPECT_EQ(PropertyTable(expected, "ortho", "ThermalConductivity2").size(),
            PropertyTable(got, "ortho", "ThermalConductivity2").size());
}

// An ESARAD optical set that no shell takes (declared with its values, or
// given them by DEFINE_OPTICAL) is imported as an optical property all the
// same, with its values, and the log says which one it became.
TEST_P(RadiationCarriedTest, EsaradOpticalSetsNoShellTakesAreKept) {
  const Outcome in = Run({"--save", File("optics.xml"), "import", "--type", "6", "--rad-type",
                          "ESARAD", "--file", kData + "/esarad/optics/unused.esa"});
  ASSERT_EQ(0, in.status) << in.out << in.err;
  EXPECT_THAT(in.out, HasSubstr(kClean));
  const std::string state = ReadFile(File("optics.xml"));
  struct Expected {
    const char* set;
    double emissivity, absorptivity;
  };
  const Expected sets[] = {{"White", 0.85, 0.2}, {"Black", 0.9, 0.95}, {"Gold", 0.03, 0.25}};
  for (const Expected& e : sets) {
    SCOPED_TRACE(e.set);
    bool found = false;
    for (int id = 1; id <= 3; ++id) {
      const std::string name = "Optical_" + std::to_string(id);
      if (ObjectValue(state, name, "Infrared Emissivity") != e.emissivity) continue;
      found = true;
      EXPECT_EQ(e.absorptivity, ObjectValue(state, name, "Solar Absorptivity"));
      if (std::string(e.set) != "White") {
        EXPECT_THAT(in.out, HasSubstr("Optical set " + std::string(e.set) +
                                      ", which no shell takes, is imported as optical property " +
                                      name + "\n"));
      }
    }
    EXPECT_TRUE(found);
  }
}

// The loads, constraints and simulation objects of a state's active solution,
// by card and kind: their names in the state's order.
std::map<std::pair<std::string, std::string>, std::vector<std::string>> SolutionLbcs(
    const std::string& state) {
  std::map<std::string, std::pair<std::string, std::string>> lbcs;  // key: name, card
  std::map<std::pair<std::string, std::string>, std::vector<std::string>> byKind;
  std::istringstream in(state);
  for (std::string line; std::getline(in, line);) {
    const std::size_t open = line.find('<');
    if (open == std::string::npos) continue;
    const std::string tag = line.substr(open);
    if (tag.rfind("<lbc ", 0) == 0) {
      lbcs[Attribute(tag, "key")] = {Attribute(tag, "name"), Attribute(tag, "card")};
    } else if (tag.rfind("<group ", 0) == 0) {
      static const char* const kKinds[] = {"", "load", "constraint", "simulation object"};
      const int kind = std::stoi(Attribute(tag, "kind"));
      std::istringstream keys(Attribute(tag, "lbcs"));
      for (std::string key; keys >> key;) {
        const auto& lbc = lbcs.at(key);
        byKind[{lbc.second, kKinds[kind]}].push_back(lbc.first);
      }
    }
  }
  return byKind;
}

// Each radiation export names the loads and boundary conditions of the
// model's solution, which none of the formats carries: a line for each type,
// with its count and the names; and the solution's initial temperature.
TEST_P(RadiationCarriedTest, ExportsNameTheLoadsTheyLeaveOut) {
  // The sample, and the sample with a second heat load and convection.
  std::string more = ReadFile(kData + "/host/sample.xml");
  for (const char* key : {"14", "15"}) {
    const std::string start = "    <lbc key=\"" + std::string(key) + "\"";
    const std::size_t from = more.find(start);
    ASSERT_NE(std::string::npos, from);
    const std::size_t to = more.find("</lbc>\n", from) + 7;
    std::string copy = more.substr(from, to - from);
    copy = Replaced(copy, "key=\"" + std::string(key) + "\"",
                    std::string("key=\"") + (key[1] == '4' ? "16" : "17") + "\"");
    copy = Replaced(copy, "name=\"", "name=\"Second ");
    more.insert(to, copy);
  }
  more = Replaced(more, "next-key=\"16\"", "next-key=\"18\"");
  more = Replaced(more, "<group kind=\"1\" lbcs=\"14\"/>", "<group kind=\"1\" lbcs=\"14 16\"/>");
  more = Replaced(more, "<group kind=\"2\" lbcs=\"15\"/>", "<group kind=\"2\" lbcs=\"15 17\"/>");
  std::ofstream(File("more.xml"), std::ios::binary) << more;

  for (const std::string& model : {kData + "/host/sample.xml", File("more.xml")}) {
    const auto lbcs = SolutionLbcs(ReadFile(model));
    ASSERT_EQ(2u, lbcs.size());
    for (const char* format : {"ESARAD", "TSS", "Thermica"}) {
      SCOPED_TRACE(std::string(format) + " from " + model);
      std::vector<std::string> words = {"--state",    model,  "export",   "--type", "Radiation Model",
                                        "--rad-type", format, "--target", File("loads.out")};
      if (std::string(format) == "TSS")
        words.insert(words.end(), {"--mat", File("loads.mat"), "--opt", File("loads.opt")});
      const Outcome out = Run(words);
      ASSERT_EQ(0, out.status) << out.err;
      EXPECT_THAT(out.out, HasSubstr("File successfully exported"));
      for (const auto& [kind, names] : lbcs) {
        const std::size_t n = names.size();
        std::string list;
        for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
        EXPECT_THAT(out.out, HasSubstr("Warning: " + std::to_string(n) + " " + kind.first + " " +
                                       kind.second + (n == 1 ? "" : "s") +
                                       " of the solution " + (n == 1 ? "is" : "are") +
                                       " not written: " + format +
                                       " has no record for loads, boundary conditions or "
                                       "temperatures: " +
                                       list + "\n"));
      }
      // The solution's initial temperature is named too, in the host's units (the
      // English host reads the sample's 20 as degrees Fahrenheit).
      EXPECT_THAT(out.out, HasSubstr(std::string("Warning: the initial temperature of the "
                                                 "solution (") +
                                     (English() ? "20 deg Fahrenheit" : "20 deg Celsius") +
                                     ") is not written: " + format +
                                     " has no record for loads, boundary conditions or "
                                     "temperatures\n"))
          << out.out;
    }
  }
}

// The paint of the main job's own solver input file, which no surface takes,
// is named by the Thermica export, whose file holds optical values only with
// the surfaces that take them.
TEST_P(RadiationCarriedTest, ThermicaNamesAnOpticalPropertyNoSurfaceTakes) {
  const std::string sample = kData + "/host/sample.xml";
  const Outcome job = Run({"--state", sample, "export", "--file", File("job.xml")});
  ASSERT_EQ(0, job.status) << job.err;
  const Outcome reread =
      Run({"--save", File("job_state.xml"), "import", "--type", "3", "--file", File("job.xml")});
  ASSERT_EQ(0, reread.status) << reread.out << reread.err;
  for (const std::string& state : {sample, File("job_state.xml")}) {
    SCOPED_TRACE(state);
    const Outcome out = Run({"--state", state, "export", "--type", "Radiation Model",
                             "--rad-type", "Thermica", "--target", File("paint.thm")});
    ASSERT_EQ(0, out.status) << out.err;
    const std::string named =
        "Warning: optical property white_paint: Thermica does not carry optical properties apart "
        "from the surfaces that take them: no surface written takes it, so it is not written\n";
    if (state == sample)
      EXPECT_THAT(out.out, Not(HasSubstr(named)));
    else
      EXPECT_THAT(out.out, HasSubstr(named));
  }
}

std::string HostName(const ::testing::TestParamInfo<int>& info) {
  return info.param % 2 != 0 ? "English" : "Metric";
}

INSTANTIATE_TEST_SUITE_P(Hosts, RadiationCarriedTest, ::testing::Values(0, 1), HostName);

INSTANTIATE_TEST_SUITE_P(
    Rewrites, TssTableRewriteTest,
    ::testing::Range(0, 2 * static_cast<int>(sizeof kRewrites / sizeof kRewrites[0])),
    [](const ::testing::TestParamInfo<int>& info) {
      return std::string(kRewrites[info.param / 2].name) + HostName(info);
    });

}  // namespace
