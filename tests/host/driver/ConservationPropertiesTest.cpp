// The conservation table over every property of every object kind the solver
// input file carries: the state that holds an object of every kind with every
// property of its kind (every_kind.xml, built from the host's templates) is
// written in each solve unit system, and
// - every property value of that file is its value in the metres file
//   converted by the quantity the property is (the table of
//   host/PropertyQuantities.h), and a value no quantity is given for is the
//   same in every system;
// - the file read back into a fresh metric and a fresh English host and
//   written again in its units gives every value back, or the import names it
//   (one run of each host reads and writes again a case's three files).
// A template that holds a value in the dimensions of another quantity, a
// writer's or a reader's factor that is off, each fails a case.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/units/QuantityTable.h"
#include "foundation/units/UnitSystemTable.h"
#include "host/PropertyQuantities.h"
#include "host/driver/ImportRun.h"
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
namespace sxv = solver_xml_values;

const std::string kState = std::string(BRENN_TEST_DATA) + "/host/every_kind.xml";

// The solve unit systems of the solver input file, by their ids in the
// unit-system table, and the name the file gives each.
struct System {
  int id;
  const char* name;
};
const System kSystems[] = {
    {0, "Meters"},      {1, "Foot Pound"},  {2, "Meters Kilograms"},
    {3, "Foot Poundal"}, {4, "Millimeters"}, {5, "Centimeters"},
    {6, "Inches"},      {7, "Millimeters Kilograms"}, {8, "Millimeters Newtons"},
};

// A case: three systems, each written and read back into a fresh metric and
// a fresh English host.
struct Row {
  std::size_t first;  // of kSystems
};
constexpr std::size_t kPerRow = 3;

std::vector<Row> Rows() {
  std::vector<Row> rows;
  for (std::size_t first = 0; first < std::size(kSystems); first += kPerRow)
    rows.push_back({first});
  return rows;
}

std::string RowName(const ::testing::TestParamInfo<Row>& info) {
  return "Systems" + std::to_string(info.param.first) + "To" +
         std::to_string(info.param.first + kPerRow - 1);
}

// The name of the property whose value the path gives
// ("...Property[NAME]/Value"), or "" for any other path.
std::string PropertyOfValue(const std::string& path) {
  const std::string tail = "]/Value";
  if (path.size() < tail.size() || path.compare(path.size() - tail.size(), tail.size(), tail) != 0)
    return "";
  const std::size_t open = path.rfind("/Property[");
  if (open == std::string::npos) return "";
  const std::size_t from = open + 10;
  return path.substr(from, path.size() - tail.size() - from);
}

// The value of a quantity of the metres file in the system's units.
double InSystem(const char* quantity, double metres, const System& system) {
  const Brenn::UnitSystem& s = Brenn::UnitSystemTable::Get(system.id);
  const Brenn::UnitSystem& m = Brenn::UnitSystemTable::Get(0);
  const Brenn::QuantityExponents& e =
      Brenn::QuantityTable::Get(Brenn::QuantityTable::FindByName(quantity)).exponents;
  const auto ratio = [](double a, double b, int exponent) { return std::pow(a / b, exponent); };
  // Electric values are kept as they are, a voltage per temperature converts
  // as one over a temperature and a resistivity as a length.
  if (e.charge != 0) {
    if (e.length == 3) return metres * ratio(s.length, m.length, 1);
    if (e.temperature != 0)
      return metres * ratio(s.temperatureScale, m.temperatureScale, e.temperature);
    return metres;
  }
  if (e.absolute != 0)
    return s.temperatureZero +
           (metres - m.temperatureZero) * s.temperatureScale / m.temperatureScale;
  return metres * ratio(s.length, m.length, e.length) * ratio(s.mass, m.mass, e.mass) *
         ratio(s.temperatureScale, m.temperatureScale, e.temperature) *
         ratio(s.time, m.time, e.time);
}

bool Near(double want, double got, double tolerance) {
  return std::fabs(want - got) <= tolerance * std::max(1e-30, std::fabs(want)) ||
         std::fabs(want - got) <= 1e-300;
}

std::string NumberText(double value) {
  std::ostringstream text;
  text.precision(17);
  text << value;
  return text.str();
}

// The state with every load, condition and simulation object given each
// value its template holds that it does not (the values the state's builder
// left out), each a number of its own: so every value of every kind is
// written.
std::string WithEveryValue(const std::string& state) {
  const std::string templates =
      ReadFile(std::filesystem::path(VORNHOST_PATH).parent_path().string() + "/templates.xml");
  // The value lines of each LBC type's template.
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> values;
  std::istringstream in(templates);
  std::string type;
  for (std::string line; std::getline(in, line);) {
    if (line.find("<template ") != std::string::npos) {
      const std::size_t at = line.find(" type=\"");
      type = line.find("family=\"lbc\"") == std::string::npos || at == std::string::npos
                 ? ""
                 : line.substr(at + 7, line.find('"', at + 7) - at - 7);
      continue;
    }
    if (type.empty() || line.find("<property ") == std::string::npos) continue;
    if (line.find(" dims=\"") == std::string::npos ||
        (line.find("kind=\"double\"") == std::string::npos &&
         line.find("kind=\"double-field\"") == std::string::npos))
      continue;
    const std::size_t name = line.find("name=\"") + 6;
    const std::string propertyName = line.substr(name, line.find('"', name) - name);
    values[type].push_back({propertyName, line});
  }
  std::string text;
  std::istringstream lines(state);
  std::vector<std::pair<std::string, std::string>> pending;
  std::string held;
  double number = 1.25;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("<lbc ") != std::string::npos) {
      const std::size_t at = line.find(" type=\"");
      const std::string lbcType = line.substr(at + 7, line.find('"', at + 7) - at - 7);
      pending = values.count(lbcType) ? values.at(lbcType) : decltype(pending)();
      held.clear();
    } else if (!pending.empty() && line.find("<property name=\"") != std::string::npos) {
      const std::size_t name = line.find("name=\"") + 6;
      held += "|" + line.substr(name, line.find('"', name) - name) + "|";
    } else if (!pending.empty() && (line.find("<target-set") != std::string::npos ||
                                    line.find("</lbc>") != std::string::npos)) {
      for (const auto& [name, templateLine] : pending) {
        if (held.find("|" + name + "|") != std::string::npos) continue;
        std::string added = templateLine;
        const std::size_t unset = added.find(" unset=\"1\"");
        if (unset != std::string::npos) added.erase(unset, 10);
        const std::size_t value = added.find(" value=\"");
        if (value == std::string::npos) continue;
        added.replace(value + 8, added.find('"', value + 8) - value - 8, NumberText(number));
        number += 0.25;
        text += "  " + added + "\n";
      }
      pending.clear();
    }
    text += line + "\n";
  }
  return text;
}

// The state with its active solution solved in the system (the property
// added where the solution does not hold it).
std::string SolvedIn(const std::string& state, int system) {
  std::string text = sxv::WithSolveUnits(state, system);
  std::size_t active = text.find("<solution ");
  while (active != std::string::npos &&
         text.substr(active, text.find('>', active) - active).find(" active=\"1\"") ==
             std::string::npos)
    active = text.find("<solution ", active + 1);
  if (active == std::string::npos) return text;
  const std::size_t body = text.find('\n', active) + 1;
  const std::size_t end = text.find("</solution>", body);
  if (text.substr(body, end - body).find("\"Solve-Time Units\"") == std::string::npos)
    text.insert(body, "      <property name=\"Solve-Time Units\" kind=\"int\" value=\"" +
                          std::to_string(system) + "\"/>\n");
  return text;
}

// The quantity of the k-th number of the named property's value in the file:
// that of the template table, but the points of an axis or an origin are
// lengths (an axis's direction is a pure number), and the viscosities of a
// non-Newtonian fluid, held as plain numbers and converted by a rule of their
// own, are written in the units of a pressure.
const char* QuantityInFile(const std::string& name, std::size_t k) {
  const auto endsWith = [&name](const std::string& tail) {
    return name.size() >= tail.size() &&
           name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
  };
  if (endsWith("Axis")) return k < 3 ? "Length" : property_quantities::kNone;
  if (endsWith("Origin")) return "Length";
  if (name == "Consistency Index" || name == "Plastic Viscosity") return "Pressure";
  return property_quantities::QuantityOf("", name);
}

// The values the state holds without the dimensions of their templates, as
// the host names them ("... "OBJECT" "NAME" has no dimensions, although ..."):
// "[OBJECT]/Property[NAME]" each.
std::vector<std::string> HeldAsNumbers(const std::string& log) {
  std::vector<std::string> held;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    const std::size_t end = line.find("\" has no dimensions");
    if (line.rfind("[no dimensions]", 0) != 0 || end == std::string::npos) continue;
    const std::size_t nameStart = line.rfind(" \"", end);
    const std::size_t objectEnd = line.rfind('"', nameStart - 1);
    const std::size_t objectStart = line.rfind('"', objectEnd - 1);
    if (nameStart == std::string::npos || objectEnd == std::string::npos ||
        objectStart == std::string::npos)
      continue;
    held.push_back("[" + line.substr(objectStart + 1, objectEnd - objectStart - 1) +
                   "]/Property[" + line.substr(nameStart + 2, end - nameStart - 2) + "]");
  }
  return held;
}

class ConservationPropertiesTest : public ::testing::TestWithParam<Row> {
 protected:
  // The every-kind state written in the system by a metric host.
  std::string Export(const System& system) {
    std::string log;
    return Export(system, log);
  }
  std::string Export(const System& system, std::string& log) {
    const std::string state = dir_.File("state" + std::to_string(system.id) + ".xml");
    std::ofstream(state, std::ios::binary) << SolvedIn(WithEveryValue(ReadFile(kState)), system.id);
    const std::string file = dir_.File("out" + std::to_string(system.id) + ".xml");
    const Outcome exported = dir_.Run({"--state", state, "export", "--file", file},
                                      CleanEnvironment({}));
    EXPECT_EQ(0, exported.status) << exported.out << exported.err;
    log = exported.out + exported.err;
    return ReadFile(file);
  }

  ScratchDirectory dir_;
};

// Numbers of the file carry eight significant digits; a value passes through
// two conversions.
constexpr double kTolerance = 2e-7;

// The writer: each property's value in the system's units is its value in
// the metres file converted by the quantity it is.
void CheckWritten(const sxv::Values& metres, const sxv::Values& written,
                  const std::vector<std::string>& heldAsNumbers, const System& system) {
  std::string wrong;
  int compared = 0;
  for (const auto& [path, value] : written) {
    const std::string name = PropertyOfValue(path);
    if (name.empty() || metres.count(path) == 0) continue;
    // A value of a table is written in rows, not in a Value.
    const std::vector<std::string> words = sxv::Words(value);
    const std::vector<std::string> metreWords = sxv::Words(metres.at(path));
    if (words.size() != metreWords.size()) {
      wrong += "  " + path + ": \"" + metres.at(path) + "\" became \"" + value + "\"\n";
      continue;
    }
    // Names whose quantity depends on the kind of object are left to the
    // template table.
    bool byType = false;
    for (const auto& [key, quantity] : property_quantities::kByType) byType |= key.second == name;
    if (byType) continue;
    // A value the state holds without dimensions is a number to the host.
    bool number = false;
    for (const std::string& held : heldAsNumbers) number |= path.find(held) != std::string::npos;
    for (std::size_t i = 0; i < words.size(); ++i) {
      const char* quantity = number ? property_quantities::kNone : QuantityInFile(name, i);
      double in = 0;
      double out = 0;
      if (!sxv::AsNumber(metreWords[i], in) || !sxv::AsNumber(words[i], out)) {
        if (metreWords[i] != words[i])
          wrong += "  " + path + ": \"" + metres.at(path) + "\" became \"" + value + "\"\n";
        continue;
      }
      ++compared;
      // -777777 marks a value that is not set, in every system; an integer
      // (an option of a name some objects use for a value) is no quantity.
      const bool unset = in == -777777.0 ||
                         metreWords[i].find_first_of(".eE") == std::string::npos;
      const bool pure = quantity == nullptr || *quantity == '\0' || unset;
      const double want = pure ? in : InSystem(quantity, in, system);
      if (!Near(want, out, kTolerance))
        wrong += "  " + path + ": " + metreWords[i] + " in metres, " + words[i] + " written, " +
                 (quantity == nullptr ? std::string("a value of no listed quantity")
                                      : "want " + std::to_string(want)) +
                 "\n";
    }
  }
  EXPECT_GT(compared, 100) << "the every-kind file holds few values";
  EXPECT_TRUE(wrong.empty()) << "values not written in the quantity they are:\n" << wrong;
}

TEST_P(ConservationPropertiesTest, EveryPropertyIsWrittenInItsQuantityAndReadBack) {
  const Row& row = GetParam();
  ASSERT_FALSE(dir_.Path().empty());
  std::string metresLog;
  const std::string metresFile = Export(kSystems[0], metresLog);
  ASSERT_FALSE(metresFile.empty());
  const sxv::Values metres = sxv::ValuesOf(metresFile);
  const std::vector<System> systems(kSystems + row.first, kSystems + row.first + kPerRow);
  std::map<int, sxv::Values> writtenIn;  // by system id
  for (const System& system : systems) {
    SCOPED_TRACE(system.name);
    std::string log = metresLog;
    const std::string systemFile = system.id == 0 ? metresFile : Export(system, log);
    const std::vector<std::string> heldAsNumbers = HeldAsNumbers(log);
    ASSERT_FALSE(systemFile.empty());
    const sxv::Values& written = writtenIn[system.id] = sxv::ValuesOf(systemFile);
    ASSERT_EQ(system.name, written.count("Units/System") ? written.at("Units/System") : "");
    CheckWritten(metres, written, heldAsNumbers, system);
  }

  // The readers: each file read into a fresh host and written again in its
  // own units gives every value back. One run of each host imports the files
  // one after another, each into a FEM of its own, and writes each again.
  for (const bool english : {false, true}) {
    const std::string host = english ? "E" : "M";
    std::string job;
    for (const System& system : systems) {
      const std::string id = std::to_string(system.id);
      job += "import --type 3 --file \"" + dir_.File("out" + id + ".xml") + "\"\nexport --file \"" +
             dir_.File("again" + host + id + ".xml") + "\"\n";
    }
    std::ofstream(dir_.File("job" + host + ".txt")) << job;
    std::vector<std::string> words = {"run", dir_.File("job" + host + ".txt")};
    if (english) words.insert(words.begin(), "--english-units");
    const Outcome again = dir_.Run(words, CleanEnvironment({}));
    // Each import and its export, with their "result:" lines.
    const std::vector<std::string> parts =
        vornhost_test::import_run::CutOutput(again.out, systems.size(), 2);
    ASSERT_EQ(systems.size(), parts.size()) << again.out << again.err;
    for (std::size_t k = 0; k < systems.size(); ++k) {
      const System& system = systems[k];
      SCOPED_TRACE(std::string(system.name) +
                   (english ? " into an English host" : " into a metric host"));
      EXPECT_THAT(parts[k], Not(HasSubstr("result: 1"))) << parts[k];
      sxv::Values before = writtenIn[system.id];
      sxv::Values after =
          sxv::ValuesOf(ReadFile(dir_.File("again" + host + std::to_string(system.id) + ".xml")));
      ASSERT_EQ(system.name, after.count("Units/System") ? after.at("Units/System") : "")
          << parts[k];
      // The base model units are those of the host that writes the file.
      for (sxv::Values* values : {&before, &after})
        for (auto it = values->begin(); it != values->end();)
          it = it->first.rfind("VornBaseModelUnits", 0) == 0 ? values->erase(it) : std::next(it);
      const std::vector<std::string> losses =
          sxv::Losses(before, after, 2e-6, sxv::NamedAsNotRead(parts[k]));
      EXPECT_TRUE(losses.empty()) << losses.size() << " values lost:\n" << sxv::Listed(losses);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EverySystem, ConservationPropertiesTest, ::testing::ValuesIn(Rows()),
                         RowName);

}  // namespace
