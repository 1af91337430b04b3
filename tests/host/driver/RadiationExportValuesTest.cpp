// What the TSS, ESARAD and Thermica exports write where the model holds a
// value the format has no place for in that form, as a user meets it through
// vornhost in a metric and an English host: a conductivity given as a table
// (in the bundled sample, and after the main job's own solver input file is
// imported again) is written at the reference temperature and said so, or in
// TSS's own table form; a plain optical property's solar absorptivity reaches
// the files, also through the main job's file; the mesh
// elements an export leaves out are named with their count; a box with a
// negative side is written as its format's reader takes it; and the exports
// of every radiation fixture read back without an error.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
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
using vornhost_test::ObjectProperty;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

const std::string kData = BRENN_TEST_DATA;
const char* const kClean = "No errors found";

// The text between the first start and the next end after it; empty when
// either is missing.
std::string Between(const std::string& text, const std::string& start, const std::string& end) {
  const std::size_t from = text.find(start);
  if (from == std::string::npos) return std::string();
  const std::size_t begin = from + start.size();
  const std::size_t to = text.find(end, begin);
  return to == std::string::npos ? std::string() : text.substr(begin, to - begin);
}

// The numbers of a text, split at blanks and commas.
std::vector<double> ListOf(std::string text) {
  std::replace(text.begin(), text.end(), ',', ' ');
  return Numbers(text);
}

// Linear interpolation in pairs (x, y) sorted by x.
double Interpolate(const std::vector<double>& pairs, double x) {
  for (std::size_t i = 0; i + 3 < pairs.size(); i += 2) {
    if (x <= pairs[i + 2] || i + 4 >= pairs.size())
      return pairs[i + 1] + (x - pairs[i]) * (pairs[i + 3] - pairs[i + 1]) / (pairs[i + 2] - pairs[i]);
  }
  return pairs.size() >= 2 ? pairs[1] : 0.0;
}

void ExpectNear(double expected, double actual, double relative) {
  EXPECT_NEAR(expected, actual, relative * std::max(1.0, std::fabs(expected)))
      << "expected " << expected << ", got " << actual;
}

// The parameter: odd for an English host; the fixture's index is half of it.
class RadiationExportValuesTest : public ::testing::TestWithParam<int> {
 protected:
  bool English() const { return GetParam() % 2 != 0; }
  int FixtureIndex() const { return GetParam() / 2; }
  Outcome Run(std::vector<std::string> words) {
    if (English()) words = vornhost_test::InEnglishHost(words, dir_.Path());
    return dir_.Run(words, CleanEnvironment({}));
  }
  // Exports the state to the format; a TSS export writes its material and
  // optical files beside the geometry file.
  Outcome Export(const std::string& state, const std::string& format, const std::string& stem) {
    std::vector<std::string> words = {"--state",    state,  "export",   "--type", "Radiation Model",
                                      "--rad-type", format, "--target", File(stem + "." + format)};
    if (format == "TSS")
      words.insert(words.end(), {"--mat", File(stem + ".mat"), "--opt", File(stem + ".opt")});
    return Run(words);
  }
  Outcome Import(const std::string& format, const std::string& file, const std::string& saved,
                 const std::vector<std::string>& more = {}) {
    std::vector<std::string> words = {"--save",     saved,  "import", "--type", "6",
                                      "--rad-type", format, "--file", file};
    words.insert(words.end(), more.begin(), more.end());
    return Run(words);
  }
  // Imports what the format's export of stem wrote into a fresh host.
  Outcome ImportBack(const std::string& format, const std::string& stem, const std::string& saved) {
    std::vector<std::string> more;
    if (format == "TSS") more = {"--mat", File(stem + ".mat"), "--opt", File(stem + ".opt")};
    return Import(format, File(stem + "." + format), saved, more);
  }
  std::string File(const std::string& name) const { return dir_.File(name); }

  ScratchDirectory dir_;
};

// The written conductivity of the aluminium, the steel's and the paint's solar
// absorptivity, as the ESARAD and the TSS files of one export give them.
struct Written {
  double aluminium = -1, steel = -1, absorptivity = -1, emissivity = -1;
};

Written ReadEsarad(const std::string& text) {
  Written w;
  const std::vector<double> al = ListOf(Between(text, "BULK Aluminum_6061 = [", "]"));
  const std::vector<double> steel = ListOf(Between(text, "BULK Steel = [", "]"));
  const std::vector<double> paint = ListOf(Between(text, "OPTICAL white_paint = [", "]"));
  if (al.size() == 3) w.aluminium = al[2];
  if (steel.size() == 3) w.steel = steel[2];
  if (paint.size() == 8) {
    w.emissivity = paint[0];
    w.absorptivity = paint[3];
  }
  return w;
}

Written ReadTss(const std::string& materials, const std::string& opticals) {
  Written w;
  const auto value = [](const std::string& record, const std::string& key) {
    const std::vector<double> v = ListOf(Between(record, key + " = \"", "\""));
    return v.size() == 1 ? v[0] : -1.0;
  };
  w.aluminium = value(Between(materials, "material Aluminum_6061\n", "\n\n"), "beta_cond");
  w.steel = value(Between(materials, "material Steel\n", "\n\n"), "beta_cond");
  const std::string paint = Between(opticals, "property white_paint\n", "\n\n");
  w.absorptivity = value(paint, "sol_eps");
  w.emissivity = value(paint, "ir_eps");
  return w;
}

// The reference temperature a warning names for the aluminium's table.
double NamedReference(const std::string& log) {
  const std::string line = Between(log, "Aluminum_6061: ", "\n");
  if (line.find("does not carry a ThermalConductivity given as a table; written as ") ==
      std::string::npos)
    return -1e300;
  const std::vector<double> t =
      Numbers(Between(line + "|", "its value at the reference temperature ", " "));
  return t.size() == 1 ? t[0] : -1e300;
}

// A conductivity table and the paint's solar absorptivity, from the sample and
// from the main job's own solver input file imported again, are written to
// ESARAD as the table's value at the reference temperature (said in the log,
// with the temperature) and to TSS in its table form (said in the log), and
// to both as the paint's value; both files read back clean with the values
// written, the TSS table as a table.
TEST_P(RadiationExportValuesTest, TableConductivityAndPaintReachEsaradAndTss) {
  const std::string sample = kData + "/host/sample.xml";
  const std::string sampleText = ReadFile(sample);
  const std::vector<double> table =
      ObjectProperty(sampleText, "Aluminum_6061", "ThermalConductivity", "values");
  const std::vector<double> steel = ObjectProperty(sampleText, "Steel", "ThermalConductivity");
  const std::vector<double> paint =
      ObjectProperty(sampleText, "white_paint", "General Solar Absorptivity");
  ASSERT_EQ(6u, table.size());
  ASSERT_EQ(1u, steel.size());
  ASSERT_EQ(1u, paint.size());

  // The main job's solver input file, imported into a fresh host.
  const Outcome job = Run({"--state", sample, "export", "--file", File("job.xml")});
  ASSERT_EQ(0, job.status) << job.err;
  const Outcome reread = Run({"--save", File("job_state.xml"), "import", "--type", "3", "--file",
                              File("job.xml")});
  ASSERT_EQ(0, reread.status) << reread.out << reread.err;
  // The import keeps the table as a table reference of the material.
  ASSERT_FALSE(ObjectProperty(ReadFile(File("job_state.xml")), "Aluminum_6061",
                              "ThermalConductivity", "table")
                   .empty());

  double writtenFromSample = 0;
  for (const std::string& state : {sample, File("job_state.xml")}) {
    const bool fromSample = state == sample;
    SCOPED_TRACE(fromSample ? "the sample" : "the main job's file imported");
    const Outcome esarad = Export(state, "ESARAD", "model");
    const Outcome tss = Export(state, "TSS", "model");
    ASSERT_EQ(0, esarad.status) << esarad.err;
    ASSERT_EQ(0, tss.status) << tss.err;
    const Written byFormat[2] = {
        ReadEsarad(ReadFile(File("model.ESARAD"))),
        ReadTss(ReadFile(File("model.mat")), ReadFile(File("model.opt")))};
    const std::string logs[2] = {esarad.out, tss.out};
    for (int f = 0; f < 2; ++f) {
      SCOPED_TRACE(f == 0 ? "ESARAD" : "TSS");
      const Written& w = byFormat[f];
      // The written values are in the file's units: the steel's constant
      // gives the factor from the host's.
      ASSERT_GT(w.steel, 0);
      const double factor = w.steel / steel[0];
      if (f == 1) {
        // TSS has a table form: the table is written whole, its
        // temperatures in degrees Celsius, in place of one number.
        EXPECT_THAT(logs[f], HasSubstr("Aluminum_6061: its ThermalConductivity, given as a table, "
                                       "is written in TSS's table form (beta_ctemp k1, 3 points"));
        const std::string record =
            Between(ReadFile(File("model.mat")), "material Aluminum_6061\n", "\n\n");
        EXPECT_THAT(record, Not(HasSubstr("beta_cond")));
        EXPECT_THAT(record + "\n", HasSubstr("   beta_ctemp = \"k1\"\n"));
        const std::vector<double> written =
            ListOf(Between(record, "table_ctemp = \"k1\" \"c\" \"w-m/(m^2-c)\"", "\n"));
        ASSERT_EQ(table.size(), written.size()) << record;
        for (std::size_t i = 0; i < table.size(); i += 2) {
          ExpectNear(English() ? (table[i] - 32) / 1.8 : table[i], written[i], 1e-5);
          ExpectNear(table[i + 1] * factor, written[i + 1], 1e-5);
        }
      } else {
        // The log names the material, the temperature and what was written.
        const double reference = NamedReference(logs[f]);
        EXPECT_EQ(English() ? 68.0 : 20.0, reference) << logs[f];
        ExpectNear(Interpolate(table, reference) * factor, w.aluminium, 1e-5);
        if (fromSample) {
          writtenFromSample = w.aluminium;
        } else {
          // The same table gives the same number, whichever way it came.
          ExpectNear(writtenFromSample, w.aluminium, 1e-9);
        }
      }
      // The paint's solar absorptivity, from the sample and through the
      // main job's file alike.
      EXPECT_EQ(paint[0], w.absorptivity);
      EXPECT_THAT(logs[f], Not(HasSubstr("General Solar Absorptivity")));
      EXPECT_EQ(0.85, w.emissivity);
      EXPECT_THAT(logs[f], Not(HasSubstr("holds 0")));
    }
    // What was written reads back clean with the values written: TSS's table
    // as the host's table of the conductivity, every point of it.
    for (const char* format : {"ESARAD", "TSS"}) {
      SCOPED_TRACE(format);
      const bool tss = std::string(format) == "TSS";
      const Outcome back = ImportBack(format, "model", File("back.xml"));
      EXPECT_EQ(0, back.status) << back.out << back.err;
      EXPECT_THAT(back.out, HasSubstr(kClean));
      if (tss) {
        const std::vector<double> rows = vornhost_test::PropertyTable(
            ReadFile(File("back.xml")), "Aluminum_6061", "ThermalConductivity");
        ASSERT_EQ(table.size(), rows.size()) << back.out;
        for (std::size_t i = 0; i < rows.size(); ++i) ExpectNear(table[i], rows[i], 1e-5);
      }
      // The formats hold SI values: the steel's constant gives the factor
      // back into the host's units.
      const Written& w = byFormat[tss];
      const double expected = (tss ? w.steel : w.aluminium) * steel[0] / w.steel;
      const std::string state2 = ReadFile(File("back.xml"));
      bool conductivity = false;
      std::istringstream lines(state2);
      for (std::string line; std::getline(lines, line);) {
        if (line.find("name=\"ThermalConductivity\"") == std::string::npos) continue;
        const std::vector<double> v = Numbers(Attribute(line.substr(line.find('<')), "value"));
        if (v.size() == 1 && std::fabs(v[0] - expected) <= 1e-5 * std::fabs(expected))
          conductivity = true;
      }
      EXPECT_TRUE(conductivity) << "no material came back with the conductivity " << expected;
      // The main job's file keeps no optical property on the plate, which
      // does not radiate: the paint is written, and read back, though no
      // surface refers to it.
      {
        bool found = false;
        std::istringstream in(state2);
        for (std::string line; std::getline(in, line);)
          if (line.find("name=\"Solar Absorptivity\"") != std::string::npos &&
              !Numbers(Attribute(line.substr(line.find('<')), "value")).empty() &&
              Numbers(Attribute(line.substr(line.find('<')), "value"))[0] == paint[0])
            found = true;
        EXPECT_TRUE(found) << "no optical property came back with the solar absorptivity";
      }
    }
  }
}

// Every mesh element a radiation export leaves out is named in its log with
// its collector, family, count and first labels; a collector's material is
// said to be left out only by objects the file holds.
TEST_P(RadiationExportValuesTest, SolidElementsLeftOutAreNamed) {
  // The sample's block, made of 25 solid elements.
  std::string state = ReadFile(kData + "/host/sample.xml");
  const std::string block = "<element id=\"3\" nodes=\"2 3 6 5 7 8 9 10\"/>";
  ASSERT_NE(std::string::npos, state.find(block));
  std::string blocks;
  for (int id = 101; id <= 125; ++id)
    blocks += "<element id=\"" + std::to_string(id) + "\" nodes=\"2 3 6 5 7 8 9 10\"/>\n";
  state.replace(state.find(block), block.size(), blocks);
  std::ofstream(File("blocks.xml"), std::ios::binary) << state;

  for (const char* format : {"ESARAD", "TSS", "Thermica"}) {
    SCOPED_TRACE(format);
    for (const std::string& model : {kData + "/host/sample.xml", File("blocks.xml")}) {
      const Outcome outcome = Export(model, format, "solids");
      ASSERT_EQ(0, outcome.status) << outcome.err;
      EXPECT_THAT(outcome.out, HasSubstr("File successfully exported"));
      if (model == File("blocks.xml")) {
        EXPECT_THAT(outcome.out,
                    HasSubstr("Warning: 25 HEXA8 elements of collector block are not written: " +
                              std::string(format) + " has no record for this element type"));
        std::string first20;
        for (int id = 101; id <= 120; ++id) first20 += (id == 101 ? "" : " ") + std::to_string(id);
        EXPECT_THAT(outcome.out, HasSubstr(": " + first20 + " and 5 more\n"));
        EXPECT_THAT(outcome.out, HasSubstr("Warning: 25 elements of the mesh were not written\n"));
      } else {
        EXPECT_THAT(outcome.out,
                    HasSubstr("Warning: 1 HEXA8 element of collector block is not written: " +
                              std::string(format) +
                              " has no record for this element type (thin-shell and beam "
                              "elements are written): 3\n"));
        EXPECT_THAT(outcome.out, HasSubstr("Warning: 1 element of the mesh was not written\n"));
      }
      // The block is not in the file, so nothing in it is written without
      // its material.
      EXPECT_THAT(outcome.out, Not(HasSubstr("(the first block)")));
    }
  }
}

// A TSS box with a negative side, imported and written to each format, reads
// back whole: the same extents, limits in the order each reader requires.
TEST_P(RadiationExportValuesTest, ABoxWithANegativeSideReadsBackWhole) {
  const std::string tss = kData + "/tss/negative/box.tss";
  const Outcome in =
      Import("TSS", tss, File("box.xml"), {"--opt", kData + "/tss/negative/box.opt"});
  ASSERT_EQ(0, in.status) << in.out << in.err;
  ASSERT_THAT(in.out, HasSubstr(kClean));
  const vornhost_test::State sent = vornhost_test::Parse(ReadFile(File("box.xml")));
  ASSERT_EQ(1u, sent.primitives.count("crate"));
  // The box's edges: by dimensions its sides along x and y and its height, by
  // points the distances from its first corner to the three others.
  const auto extents = [](const vornhost_test::Primitive& p) {
    std::vector<double> e;
    const auto number = [&p](const std::string& name) {
      const auto found = p.properties.find(name);
      return found == p.properties.end() || !found->second.specified ||
                     found->second.numbers.empty()
                 ? std::vector<double>()
                 : found->second.numbers;
    };
    if (number("Point 1").size() == 3) {
      const std::vector<double> a = number("Point 1");
      for (const char* corner : {"Point 2", "Point 3", "Point 4"}) {
        const std::vector<double> b = number(corner);
        if (b.size() != 3) return std::vector<double>();
        e.push_back(std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]));
      }
      return e;
    }
    for (const char* pair : {"X", "Y"}) {
      const std::vector<double> lo = number(std::string("Min ") + pair);
      const std::vector<double> hi = number(std::string("Max ") + pair);
      if (lo.empty() || hi.empty()) return std::vector<double>();
      e.push_back(std::fabs(hi[0] - lo[0]));
    }
    const std::vector<double> h = number("Height");
    if (!h.empty()) e.push_back(h[0]);
    return e;
  };
  const vornhost_test::Primitive& crate = sent.primitives.at("crate");
  ASSERT_LT(crate.properties.at("Max Y").numbers.at(0), crate.properties.at("Min Y").numbers.at(0));
  const std::vector<double> expected = extents(crate);
  ASSERT_EQ(3u, expected.size());

  for (const char* format : {"ESARAD", "TSS", "Thermica"}) {
    SCOPED_TRACE(format);
    const Outcome out = Export(File("box.xml"), format, "box");
    ASSERT_EQ(0, out.status) << out.err;
    EXPECT_THAT(out.out, HasSubstr("File successfully exported"));
    const Outcome back = ImportBack(format, "box", File("box_back.xml"));
    EXPECT_EQ(0, back.status) << back.out << back.err;
    EXPECT_THAT(back.out, HasSubstr(kClean));
    const vornhost_test::State received = vornhost_test::Parse(ReadFile(File("box_back.xml")));
    std::vector<const vornhost_test::Primitive*> boxes;
    for (const auto& entry : received.primitives)
      if (entry.second.kind == "Box Primitive") boxes.push_back(&entry.second);
    ASSERT_EQ(1u, boxes.size());
    const std::vector<double> got = extents(*boxes[0]);
    ASSERT_EQ(expected.size(), got.size());
    for (std::size_t i = 0; i < got.size(); ++i) ExpectNear(expected[i], got[i], 1e-5);
  }
}

// The text with its one occurrence of what replaced by by.
std::string Replaced(std::string text, const std::string& what, const std::string& by) {
  const std::size_t at = text.find(what);
  EXPECT_NE(std::string::npos, at) << what;
  if (at != std::string::npos) text.replace(at, what.size(), by);
  return text;
}

// The values of every "key = \"value\"" line of a TSS file whose key is one
// of keys, in file order.
std::vector<double> TssValues(const std::string& text, std::initializer_list<const char*> keys) {
  std::vector<double> values;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    for (const char* key : keys)
      if (line.rfind(std::string("   ") + key + " = \"", 0) == 0)
        values.push_back(std::stod(Between(line, "\"", "\"")));
  return values;
}

// Optical values and shell thicknesses no radiation file holds (an
// absorptivity above 1, an emissivity not set, a transmissivity above 1, a
// thickness below 0 and one not set) are written as the nearest the file
// holds or left out, each named in the log with its optical property or its
// shell property and the primitive or collector that takes it; the specular
// fractions are of what the values written leave. What was written reads
// back without a thickness below 0.
TEST_P(RadiationExportValuesTest, ValuesNoFileHoldsAreNamed) {
  std::string state = ReadFile(kData + "/host/radiation.xml");
  state = Replaced(state, "next-key=\"53\"", "next-key=\"101\"");
  state = Replaced(state,
                   "<property name=\"General Solar Absorptivity\" kind=\"double\" "
                   "value=\"0.29999999999999999\"/>",
                   "<property name=\"General Solar Absorptivity\" kind=\"double\" value=\"1.4\"/>");
  state = Replaced(state,
                   "<property name=\"Infrared Emissivity\" kind=\"double\" "
                   "value=\"0.90000000000000002\"/>",
                   "<property name=\"Infrared Emissivity\" kind=\"double\" value=\"-777777\"/>");
  state = Replaced(state, "<property name=\"Solar Transparency\" kind=\"double\" value=\"0\"/>",
                   "<property name=\"Solar Transparency\" kind=\"double\" value=\"1.5\"/>");
  state = Replaced(state,
                   "<property name=\"Solar Specular Reflectivity\" kind=\"double\" value=\"0\"/>",
                   "<property name=\"Solar Specular Reflectivity\" kind=\"double\" "
                   "value=\"0.02\"/>");
  // The skin below 0; the panel quads' shell property without a thickness
  // set.
  state = Replaced(state,
                   "<property name=\"element thickness\" kind=\"double\" dims=\"0 1 0 0 0 0 0\" "
                   "value=\"2\"/>",
                   "<property name=\"element thickness\" kind=\"double\" dims=\"0 1 0 0 0 0 0\" "
                   "value=\"-2\"/>");
  state = Replaced(state, "    <physical key=\"50\" ",
                   "    <physical key=\"100\" label=\"3\" name=\"bare\" class=\"Shell Property\">\n"
                   "      <property name=\"element thickness\" kind=\"double\" "
                   "dims=\"0 1 0 0 0 0 0\" value=\"-777777\"/>\n"
                   "    </physical>\n"
                   "    <physical key=\"50\" ");
  const std::string quads = "<element-collector key=\"48\" name=\"Panel quads\"";
  const std::string skin = "<property name=\"Shell Property\" kind=\"physical\" ref=\"6\"/>";
  ASSERT_NE(std::string::npos, state.find(quads));
  state.replace(state.find(skin, state.find(quads)), skin.size(),
                "<property name=\"Shell Property\" kind=\"physical\" ref=\"100\"/>");
  std::ofstream(File("held.xml"), std::ios::binary) << state;

  struct Format {
    const char* name;
    std::vector<std::string> lines;  // the log names each
  };
  const std::string negative = "the element thickness ";
  const Format formats[] = {
      {"TSS",
       {"Warning: optical property paint: its solar absorptivity 1.4 is outside 0 to 1, which "
        "the TSS file holds; sol_eps is written with 1\n",
        "Warning: optical property black: its infrared emissivity is not set, and the TSS file "
        "holds no value that is not set; ir_eps is written with 0\n",
        "Warning: optical property black: its solar transmissivity 1.5 is outside 0 to 1, which "
        "the TSS file holds; sol_trans is written with 0 (none)\n",
        // An absorptivity of 1 written leaves no reflectance.
        "Warning: optical property paint: its solar specular reflectivity 0.35 is no fraction of "
        "the reflectance 0 its absorptivity and transmissivity leave; the TSS file holds a "
        "fraction from 0 to 1, and sol_spec is written as 0\n",
        "Warning: primitive Panel: shell property skin has " + negative,
        ", below 0, which the TSS file cannot hold; no thickness line is written, and an import "
        "takes 0\n",
        "Warning: collector Panel quads: shell property bare has no element thickness set; no "
        "thickness line is written, and an import takes 0\n"}},
      {"Thermica",
       {"Warning: primitive Panel: shell property skin has " + negative,
        ", below 0, which the Thermica file cannot hold; no THICK is written, and an import takes "
        "its default, 1 mm\n",
        "Warning: collector Panel quads: shell property bare has no element thickness set; no "
        "THICK is written, and an import takes its default, 1 mm\n"}},
      {"ESARAD",
       {"Warning: shell property skin has " + negative,
        ", below 0, which the ESARAD file cannot hold; it is not written, and the shells that "
        "take it are written without thick\n",
        "Warning: shell property bare has no element thickness set; it is not written"}},
  };
  for (const Format& format : formats) {
    SCOPED_TRACE(format.name);
    const Outcome out = Export(File("held.xml"), format.name, "held");
    ASSERT_EQ(0, out.status) << out.out << out.err;
    for (const std::string& line : format.lines) EXPECT_THAT(out.out, HasSubstr(line));
    // Once for each shell property and what takes it (ESARAD: the property
    // alone).
    const std::string kind = format.name;
    const std::string once =
        kind == "ESARAD" ? "shell property skin has" : "primitive Panel: shell property skin has";
    EXPECT_EQ(out.out.find(once), out.out.rfind(once)) << out.out;
    const std::string written = ReadFile(File(std::string("held.") + format.name));
    EXPECT_EQ(std::string::npos, written.find("777777")) << written;
    if (kind == "TSS") {
      EXPECT_EQ(std::string::npos, written.find("thickness=")) << written;
      const std::string opticals = ReadFile(File("held.opt"));
      EXPECT_EQ(std::string::npos, opticals.find("777777")) << opticals;
      for (const double value : TssValues(
               opticals, {"ir_eps", "ir_trans", "ir_spec", "sol_eps", "sol_trans", "sol_spec"})) {
        EXPECT_GE(value, 0.0) << opticals;
        EXPECT_LE(value, 1.0) << opticals;
      }
      // The black's solar specular fraction, of what its absorptivity 0.95
      // and the transmissivity written (none) leave.
      const std::string black = Between(opticals, "property black\n", "\n\n");
      EXPECT_EQ((std::vector<double>{0.4}), TssValues(black + "\n", {"sol_spec"})) << opticals;
      EXPECT_EQ((std::vector<double>{0}), TssValues(black + "\n", {"ir_eps"})) << opticals;
      EXPECT_EQ((std::vector<double>{0}), TssValues(black + "\n", {"sol_trans"})) << opticals;
      const std::string paint = Between(opticals, "property paint\n", "\n\n");
      EXPECT_EQ((std::vector<double>{1}), TssValues(paint + "\n", {"sol_eps"})) << opticals;
    } else if (kind == "Thermica") {
      EXPECT_EQ(std::string::npos, written.find("THICK")) << written;
    } else {
      EXPECT_EQ(std::string::npos, written.find("thick =")) << written;
      EXPECT_EQ(std::string::npos, written.find("REAL ")) << written;
    }
    const Outcome back = ImportBack(format.name, "held", File("held_back.xml"));
    ASSERT_LT(back.status, 2) << back.out << back.err;
    const vornhost_test::State received = vornhost_test::Parse(ReadFile(File("held_back.xml")));
    ASSERT_FALSE(received.primitives.empty()) << back.out;
    for (const auto& [key, object] : received.objects)
      if (key.first == "physical")
        EXPECT_GE(object.Value("element thickness", 0), 0.0) << object.name;
  }
}

// The TSS, ESARAD and Thermica exports of every radiation fixture read back
// into a fresh host without an error; one case per fixture and host.
struct Source {
  const char* format;
  const char* file;
  const char* materials;
  const char* opticals;
};

const Source kSources[] = {
    {"TSS", "/tss/import/model.tss", "/tss/import/model.mat", "/tss/import/model.opt"},
    {"TSS", "/tss/writer/all.tss", nullptr, nullptr},
    {"TSS", "/tss/negative/box.tss", nullptr, "/tss/negative/box.opt"},
    {"ESARAD", "/esarad/panel.esa", nullptr, nullptr},
    {"ESARAD", "/esarad/import/model.esa", nullptr, nullptr},
    {"ESARAD", "/esarad/writer/all_shells.esa", nullptr, nullptr},
    {"ESARAD", "/esarad/values/bulks.esa", nullptr, nullptr},
    {"Thermica", "/thermica/panels.thm", nullptr, nullptr},
    {"Thermica", "/thermica/import/model.thm", nullptr, nullptr},
};

class FixtureExportTest : public RadiationExportValuesTest {};

TEST_P(FixtureExportTest, ReadsBackClean) {
  const Source& source = kSources[FixtureIndex()];
  SCOPED_TRACE(source.file);
  std::vector<std::string> more;
  if (source.materials != nullptr) more = {"--mat", kData + source.materials};
  if (source.opticals != nullptr) more.insert(more.end(), {"--opt", kData + source.opticals});
  const Outcome in = Import(source.format, kData + source.file, File("source.xml"), more);
  ASSERT_NE(std::string::npos, ReadFile(File("source.xml")).find("reference-name=")) << in.out;
  for (const char* format : {"ESARAD", "TSS", "Thermica"}) {
    SCOPED_TRACE(format);
    const Outcome out = Export(File("source.xml"), format, "again");
    ASSERT_EQ(0, out.status) << out.err;
    ASSERT_THAT(out.out, HasSubstr("File successfully exported")) << out.out;
    const Outcome back = ImportBack(format, "again", File("again.xml"));
    EXPECT_EQ(0, back.status) << back.out << back.err;
    EXPECT_THAT(back.out, HasSubstr(kClean));
    EXPECT_THAT(back.out, Not(HasSubstr("Error")));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, FixtureExportTest,
    ::testing::Range(0, 2 * static_cast<int>(sizeof kSources / sizeof kSources[0])),
    [](const ::testing::TestParamInfo<int>& info) {
      return std::string(info.param % 2 != 0 ? "English" : "Metric") + std::to_string(info.param / 2);
    });

INSTANTIATE_TEST_SUITE_P(Hosts, RadiationExportValuesTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param != 0 ? "English" : "Metric";
                         });

}  // namespace
