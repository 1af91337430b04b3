// Every fixture state's solver input file travels back as it was written: with
// each of its solutions made active in turn (and a plain thermal one beside an
// advanced one), export, import the written file into a fresh host (nothing but
// its own templates; a metric one and an English one) through the solution-file
// import, and export again. Every value of the first file comes back in the
// second, numbers within the file's precision and texts exactly, with the uids
// of loads, constraints and objects aside; values the host's templates add are
// no loss, and a value that does not come back must be named by the import's
// log. The imported solution is of the host solution type the exported one was.
//
// Beside it: a metric host and an English host holding the same physical values
// write the same file.
#include <expat.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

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

const std::string kRoot = std::string(BRENN_TEST_DATA) + "/";
const std::string kData = kRoot + "host/";

// The base model units are those of the host that writes a file (fixed
// constants of that host), not values of the model.
void DropBaseModelUnits(Values& values) {
  for (auto it = values.begin(); it != values.end();)
    it = it->first.rfind("VornBaseModelUnits", 0) == 0 ? values.erase(it) : std::next(it);
}

// ---- the fixture states ----

// The state with only the solution of the given position (from 0) active, made a
// plain thermal one when plainThermal is set.
std::string WithActiveSolution(const std::string& state, int position, bool plainThermal) {
  const std::string active = " active=\"1\"";
  const std::string advanced = "type=\"Advanced Thermal\" neutral=\"advanced_thermal_neutral\"";
  std::string text;
  int seen = 0;
  for (std::string line : Lines(state)) {
    if (line.find("<solution ") != std::string::npos) {
      const std::size_t at = line.find(active);
      if (at != std::string::npos) line.erase(at, active.size());
      if (seen++ == position) {
        line.insert(line.rfind('>'), active);
        const std::size_t type = line.find(advanced);
        if (plainThermal && type != std::string::npos)
          line.replace(type, advanced.size(), "type=\"Thermal\" neutral=\"thermal_neutral\"");
      }
    }
    text += line + "\n";
  }
  return text;
}

// The type and neutral type of the first solution of the state whose start tag
// holds the mark.
std::string SolutionKind(const std::string& state, const std::string& mark) {
  for (const std::string& line : Lines(state)) {
    if (line.find("<solution ") == std::string::npos || line.find(mark) == std::string::npos)
      continue;
    const std::size_t type = line.find(" type=\"");
    const std::size_t neutral = line.find(" neutral=\"");
    if (type == std::string::npos || neutral == std::string::npos) return line;
    const std::size_t end = line.find('"', neutral + 10);
    if (end == std::string::npos) return line;
    return line.substr(type + 1, end - type);
  }
  return std::string();
}

struct Variant {
  std::string state;  // below tests/data
  int solution;
  bool plainThermal;
  bool english;  // the import's host works in English units
};

// Every state file under the test data with a solution, each solution in turn,
// into a metric and an English host.
std::vector<Variant> Variants() {
  std::vector<std::string> states;
  // Without the test data no case is made, and the test that needs them says so.
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kRoot, error)) {
    if (entry.is_regular_file() && entry.path().extension() == ".xml")
      states.push_back(entry.path().lexically_relative(kRoot).generic_string());
  }
  std::sort(states.begin(), states.end());
  std::vector<Variant> variants;
  for (const std::string& state : states) {
    const std::string text = ReadFile(kRoot + state);
    if (text.find("<host-state") == std::string::npos) continue;
    int position = 0;
    for (std::size_t at = text.find("<solution "); at != std::string::npos;
         at = text.find("<solution ", at + 1), ++position) {
      const std::string head = text.substr(at, text.find('>', at) - at);
      for (const bool english : {false, true}) {
        variants.push_back({state, position, false, english});
        if (head.find("type=\"Advanced Thermal\"") != std::string::npos)
          variants.push_back({state, position, true, english});
      }
    }
  }
  return variants;
}

// Numbers of the file are written with six significant digits at least.
constexpr double kFilePrecision = 2e-6;

class SolverXmlRoundTripTest : public ::testing::TestWithParam<Variant> {};

TEST_P(SolverXmlRoundTripTest, ExportImportExportKeepsEveryValue) {
  const Variant& variant = GetParam();
  ScratchDirectory dir;
  ASSERT_FALSE(dir.Path().empty());
  const std::string state =
      WithActiveSolution(ReadFile(kRoot + variant.state), variant.solution, variant.plainThermal);
  std::ofstream(dir.File("state.xml")) << state;
  const std::vector<std::string> environment = CleanEnvironment({});
  std::ofstream(dir.File("first_job.txt")) << "export --file first.xml\nshowlog --kind 2\n";
  const Outcome first = dir.Run({"--state", "state.xml", "run", "first_job.txt"}, environment);
  // The export's result is the first; the list of what it left out comes
  // before it.
  const std::string::size_type firstResult = first.out.find("result: ");
  if (firstResult != std::string::npos && first.out.compare(firstResult, 11, "result: -1\n") == 0) {
    // A solution holding both kinds of deactivation set: its file has no place
    // for one of them, which the export names, and fails for.
    EXPECT_THAT(first.out, HasSubstr(" is not written: the solver input file of this solution "
                                     "has no place for it"));
    ASSERT_THAT(first.out, HasSubstr("1 load, constraint or simulation object is not written"))
        << first.out;
  } else {
    ASSERT_EQ(0, first.status) << first.err;
    ASSERT_THAT(first.out, HasSubstr("result: 0")) << first.out << first.err;
  }
  const std::string firstFile = ReadFile(dir.File("first.xml"));
  ASSERT_FALSE(firstFile.empty());

  // A fresh host: its own templates and nothing else.
  std::ofstream(dir.File("job.txt")) << "import --type 3 --file first.xml\n"
                                        "export --file second.xml\n";
  std::vector<std::string> arguments = {"--save", "after.xml", "run", "job.txt"};
  if (variant.english) arguments.insert(arguments.begin(), "--english-units");
  const Outcome second = dir.Run(arguments, environment);
  // The solver input file holds blocks the import does not read (mappings,
  // fluid domains, the older rotating frame): each is named, counted among the
  // records not imported, and the import ends partial. Nothing else may be.
  const std::string counts = " not imported (each named above): ";
  const std::size_t notImported = second.out.find(counts);
  if (notImported == std::string::npos) {
    ASSERT_EQ(0, second.status) << second.out << second.err;
    EXPECT_THAT(second.out, HasSubstr("Import complete.  No errors found.")) << second.out;
    // Our own file holds no element the reader passes over.
    EXPECT_THAT(second.out, Not(HasSubstr(" not read"))) << second.out;
  } else {
    EXPECT_EQ(1, second.status) << second.out << second.err;
    EXPECT_THAT(second.out, HasSubstr(vornhost_test::kPartialLine)) << second.out;
    const std::size_t end = second.out.find('\n', notImported);
    const std::size_t first = notImported + counts.size();
    std::istringstream counted(second.out.substr(first, end - first));
    const std::vector<std::string> unreadBlocks = {
        "unread Constraints.MappingList", "unread SimulationObjects.FluidDomainList",
        "unread SimulationObjects.RotatingFrameList.RotatingFrameVorn75"};
    for (std::string item; std::getline(counted, item, ',');) {
      const std::string what = item.substr(item.find_first_not_of(" 0123456789"));
      if (what == "unread Constraints") {
        // A mapping solution's constraints are its mapping list alone.
        for (const auto& [path, value] : ValuesOf(firstFile)) {
          if (path.rfind("Constraints/", 0) == 0) {
            EXPECT_EQ(0u, path.rfind("Constraints/MappingList", 0)) << path;
          }
        }
        continue;
      }
      // A set of a model without the record its kind needs is written with the
      // id -1, and named when read back; so is a thin shell written bare (by a
      // solution that uses no records), which then has no thickness.
      const std::pair<const char*, const char*> missingRecords[] = {
          {"material reference", "material=\"-1\""},
          {"physical property reference", "physicalProperty=\"-1\""},
          {"beam section reference", "forendSection=\"-1\""},
          {"material reference", "Thin Shell\">"},
          {"physical property reference", "Thin Shell\">"}};
      bool written = false;
      for (const auto& [kind, attribute] : missingRecords)
        written = written || (what == kind && firstFile.find(attribute) != std::string::npos);
      if (written) continue;
      EXPECT_THAT(unreadBlocks, ::testing::Contains(what)) << item << "\n" << second.out;
    }
  }
  EXPECT_THAT(second.out, Not(HasSubstr("result: 1"))) << second.out;
  EXPECT_THAT(second.err, Not(HasSubstr("Exception")));
  // The solution comes back as the host's solution type it was.
  EXPECT_EQ(SolutionKind(state, " active=\"1\""),
            SolutionKind(ReadFile(dir.File("after.xml")), ""));
  const std::string secondFile = ReadFile(dir.File("second.xml"));
  ASSERT_FALSE(secondFile.empty()) << second.out;

  // The base model units are those of the host that writes the file: the
  // importing host's own, whatever the first file said.
  Values before = ValuesOf(firstFile);
  Values after = ValuesOf(secondFile);
  EXPECT_EQ(variant.english ? "Inches" : "Millimeters", after["VornBaseModelUnits/System"]);
  for (Values* values : {&before, &after}) DropBaseModelUnits(*values);
  const std::vector<std::string> losses =
      Losses(before, after, kFilePrecision, NamedAsNotRead(second.out));
  EXPECT_TRUE(losses.empty()) << losses.size() << " values lost:\n" << Listed(losses);
}

// ---- the same model in an English host ----

// The metric host counts in mm, kg, s and degrees Celsius; the English host in
// inches, lbf*s^2/in, s and degrees Fahrenheit, and its thermal quantities
// (power, heat flux, film coefficient, conductivity, specific heat) in Btu
// where the others count in*lbf.
constexpr double kInchesPerMm = 1.0 / 25.4;
constexpr double kSlinchPerKg = 1.0 / (39.370078740157474 * 4.448222);
constexpr double kInchPoundPerBtu = 9331.79;

struct Dimensions {
  int time = 0, length = 0, mass = 0, temperature = 0, absolute = 0;
  // The numbers of a unitless table column that gives a thermal quantity: only
  // the energy unit applies.
  bool energyOnly = false;
};

Dimensions DimensionsOf(const std::string& text) {
  Dimensions d;
  std::istringstream(text) >> d.time >> d.length >> d.mass >> d.temperature >> d.absolute;
  return d;
}

// A metric host's value of those dimensions as the English host holds it.
double English(double value, const Dimensions& d) {
  // (a dissipation rate, length^2 / time^3, has no mass and is no thermal
  // quantity)
  const bool thermal = (d.time == -3 && d.mass == 1) || (d.time == -2 && d.temperature == -1);
  if (d.energyOnly) return thermal ? value / kInchPoundPerBtu : value;
  double factor = std::pow(kInchesPerMm, d.length) * std::pow(kSlinchPerKg, d.mass) *
                  std::pow(1.8, d.temperature) / (thermal ? kInchPoundPerBtu : 1.0);
  if (d.temperature == 1 && d.absolute == 1) return value * 1.8 + 32.0;
  return value * factor;
}

std::string Number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

std::string Attribute(const std::string& line, const std::string& name) {
  const std::size_t at = line.find(" " + name + "=\"");
  if (at == std::string::npos) return std::string();
  const std::size_t value = at + name.size() + 3;
  return line.substr(value, line.find('"', value) - value);
}

// The line with the numbers of one attribute converted, the i-th by dims(i).
template <typename DimensionsAt>
std::string Converted(std::string line, const std::string& name, DimensionsAt dims) {
  const std::size_t at = line.find(" " + name + "=\"");
  if (at == std::string::npos) return line;
  const std::size_t value = at + name.size() + 3;
  const std::size_t end = line.find('"', value);
  std::string numbers;
  std::size_t i = 0;
  for (const std::string& word : Words(line.substr(value, end - value))) {
    double number = 0;
    numbers += (i == 0 ? "" : " ") + (AsNumber(word, number) ? Number(English(number, dims(i)))
                                                              : word);
    ++i;
  }
  return line.replace(value, end - value, numbers);
}

// The state of a metric host as an English host holds it: every value with
// dimensions, the rows of material curves (temperature, value) and of field
// tables by their columns' units (a unitless value column of a thermal property
// in Btu), node and coordinate-system positions.
std::string EnglishState(const std::string& metric) {
  const Dimensions length{0, 1, 0, 0, 0};
  const Dimensions level{0, 0, 0, 1, 1};
  const std::map<std::string, Dimensions> units = {
      {"Pressure", {-2, -1, 1, 0, 0}}, {"Time", {}}, {"Unitless", {}}};
  std::map<std::string, Dimensions> tableOf;
  for (const std::string& line : Lines(metric))
    if (!Attribute(line, "table").empty() && !Attribute(line, "dims").empty()) {
      Dimensions column = DimensionsOf(Attribute(line, "dims"));
      column.energyOnly = true;
      tableOf[Attribute(line, "table")] = column;
    }
  std::string english;
  std::vector<Dimensions> columns;
  std::string table;
  for (std::string line : Lines(metric)) {
    const std::string kind = Attribute(line, "kind");
    const std::string dims = Attribute(line, "dims");
    if (line.find("english-units=\"0\"") != std::string::npos)
      line.replace(line.find("english-units=\"0\""), 17, "english-units=\"1\"");
    if (line.find("<field-table ") != std::string::npos) {
      columns.clear();
      table = Attribute(line, "key");
    }
    if (line.find("<independent ") != std::string::npos ||
        line.find("<dependent ") != std::string::npos) {
      const auto unit = units.find(Attribute(line, "unit"));
      EXPECT_TRUE(unit != units.end()) << line;
      const bool given = line.find("<dependent ") != std::string::npos &&
                         Attribute(line, "unit") == "Unitless" && tableOf.count(table) != 0;
      columns.push_back(given ? tableOf[table] : unit == units.end() ? Dimensions() : unit->second);
    }
    if (line.find("<row>") != std::string::npos) {
      const std::size_t from = line.find("<row>") + 5;
      const std::size_t to = line.find("</row>");
      std::string row = " values=\"" + line.substr(from, to - from) + "\"";
      row = Converted(row, "values", [&](std::size_t i) { return columns.at(i); });
      line = line.substr(0, from) + Attribute(row, "values") + line.substr(to);
    }
    if (line.find("<node ") != std::string::npos)
      line = Converted(line, "xyz", [&](std::size_t) { return length; });
    if (line.find("<csys ") != std::string::npos)
      line = Converted(line, "origin", [&](std::size_t) { return length; });
    if (kind == "point") line = Converted(line, "values", [&](std::size_t) { return length; });
    // An axis is its origin, a position, and its direction, a pure number.
    if (kind == "axis")
      line = Converted(line, "values", [&](std::size_t i) { return i < 3 ? length : Dimensions(); });
    if (dims.empty()) {
      english += line + "\n";
      continue;
    }
    const Dimensions own = DimensionsOf(dims);
    line = Converted(line, "value", [&](std::size_t) { return own; });
    if (kind == "material-property") {
      line = Converted(line, "values", [&](std::size_t i) { return i % 2 == 0 ? level : own; });
    } else if (kind == "vector-field") {
      const Dimensions all[] = {own, DimensionsOf(Attribute(line, "dims-2")),
                                DimensionsOf(Attribute(line, "dims-3"))};
      line = Converted(line, "values", [&](std::size_t i) { return all[i % 3]; });
    } else {
      line = Converted(line, "values", [&](std::size_t) { return own; });
    }
    english += line + "\n";
  }
  return english;
}

// The state with its active solution written in inches, whatever the host works in.
std::string WrittenInInches(const std::string& state) {
  std::string text;
  for (const std::string& line : Lines(state)) {
    text += line + "\n";
    if (line.find("<solution ") != std::string::npos &&
        line.find(" active=\"1\"") != std::string::npos && line.find("/>") == std::string::npos)
      text += "<property name=\"Solve-Time Units\" kind=\"int\" value=\"6\"/>\n";
  }
  return text;
}

// A metric host and an English host that hold the same physical values write
// the same numbers: materials, loads and their tables, film coefficients,
// solver settings and override sets alike. Only the block that states the
// host's own units differs.
TEST(SolverXmlUnitsTest, MetricAndEnglishHostsWriteTheSameValues) {
  for (const char* name : {"sample.xml", "lbc_values.xml", "every_kind.xml"}) {
    SCOPED_TRACE(name);
    const std::string metric = WrittenInInches(ReadFile(kData + name));
    ASSERT_NE(std::string::npos, metric.find("Solve-Time Units"));
    const std::string english = EnglishState(metric);
    ScratchDirectory dir;
    ASSERT_FALSE(dir.Path().empty());
    std::ofstream(dir.File("metric.xml")) << metric;
    std::ofstream(dir.File("english.xml")) << english;
    const std::vector<std::string> environment = CleanEnvironment({});
    for (const char* host : {"metric", "english"}) {
      const Outcome outcome =
          dir.Run({"--state", std::string(host) + ".xml", "export", "--file",
                   std::string(host) + "_out.xml"},
                  environment);
      ASSERT_THAT(outcome.out, HasSubstr("result: 0")) << host << outcome.out << outcome.err;
    }
    Values fromMetric = ValuesOf(ReadFile(dir.File("metric_out.xml")));
    Values fromEnglish = ValuesOf(ReadFile(dir.File("english_out.xml")));
    for (Values* values : {&fromMetric, &fromEnglish}) DropBaseModelUnits(*values);
    EXPECT_FALSE(fromMetric.empty());
    // Conversions through the two hosts' units differ in the last digits.
    const std::vector<std::string> losses = Losses(fromMetric, fromEnglish, 1e-5);
    EXPECT_TRUE(losses.empty()) << losses.size() << " values differ:\n" << Listed(losses);
    EXPECT_EQ(fromMetric.size(), fromEnglish.size());
  }
}

// A load whose card no list of the file takes is not passed over in silence:
// the export warns that it skips it and does not answer success.
TEST(SolverXmlExportTest, CardOutsideTheWritersTableIsWarnedAboutAndCounted) {
  ScratchDirectory dir;
  ASSERT_FALSE(dir.Path().empty());
  std::string state = ReadFile(kData + "sample.xml");
  const std::string heatLoad = "neutral=\"Heat Load\" card=\"Heat Load\" type=\"Heat Load\"";
  const std::string contact = "Surface-to-Surface Thermal Contact";
  ASSERT_NE(std::string::npos, state.find(heatLoad));
  state.replace(state.find(heatLoad), heatLoad.size(),
                "neutral=\"" + contact + "\" card=\"" + contact + "\" type=\"" + contact + "\"");
  std::ofstream(dir.File("state.xml")) << state;
  std::ofstream(dir.File("job.txt")) << "export --file out.xml\nshowlog --kind 2\n";
  const Outcome outcome = dir.Run({"--state", "state.xml", "run", "job.txt"}, CleanEnvironment({}));
  // An export that left an entity out (result -1) fails; the run goes on.
  EXPECT_EQ(1, outcome.status) << outcome.err;
  // The export's own answer comes first, after the list of what it left out.
  const std::string::size_type result = outcome.out.find("result: ");
  ASSERT_NE(std::string::npos, result) << outcome.out;
  EXPECT_EQ("result: -1\n", outcome.out.substr(result, 11)) << outcome.out;
  EXPECT_THAT(outcome.out.substr(0, result),
              HasSubstr("The solver input writer cannot write " + contact + " = Electronics Box\n"))
      << outcome.out;
  EXPECT_THAT(ReadFile(dir.File("out.xml")), Not(HasSubstr("Electronics Box")));
}

INSTANTIATE_TEST_SUITE_P(FixtureStates, SolverXmlRoundTripTest, ::testing::ValuesIn(Variants()),
                         [](const ::testing::TestParamInfo<Variant>& info) {
                           std::string name = info.param.state;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name + "_" + std::to_string(info.param.solution) +
                                  (info.param.plainThermal ? "_plain" : "") +
                                  (info.param.english ? "_english" : "");
                         });

}  // namespace
