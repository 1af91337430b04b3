// New objects as a user makes them through vornhost, in a metric and an
// English host: every temperature level a template gives them (walked from the
// host's templates, not listed) is the same temperature in kelvin in either
// host, never the zero of the host's own scale: a new modeling object's,
// load's or solution's dialog, a new solution with its solver parameters, and
// a material an import makes. A template that gives every value in a metric
// host's units gives a new object the same quantities in either host.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/units/UnitSystemTable.h"
#include "host/HostTemplates.h"
#include "host/driver/HostQuantities.h"
#include "host/driver/VornhostRunner.h"
#include "host/standin/Dims.h"
#include "host/standin/StateFile.h"
#include "host/standin/Store.h"

namespace {

using vornhost_test::CleanEnvironment;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

// A shell whose import makes a material of this class.
const std::string kShell = std::string(BRENN_TEST_DATA) + "/host/templates/orthotropic_shell.xml";
const char* const kImportedClass = "OrthotropicMaterial";

// The families whose types a new dialog takes its table from, in the order the
// host looks them up.
const char* const kDialogFamilies[] = {"ssmo", "lbc", "solution"};
// The name the test gives the solutions it makes.
const std::string kNew = "new ";

// The temperature levels a property holds: one value, or one per entry of an
// array; none when it holds no temperature level or no value.
std::vector<double> TemperatureLevels(const standin::PropertyData& p) {
  if (p.unset || !standin::dims::IsTemperatureLevel(p.Unit(0))) return {};
  switch (p.kind) {
    case standin::ValueKind::Double:
    case standin::ValueKind::ScalarField:
    case standin::ValueKind::DoubleField:
      return {p.number};
    case standin::ValueKind::DoubleArray:
      return p.numbers;
    default:
      return {};
  }
}

// "route family "type" "name" [i]" -> temperature in kelvin, of every
// temperature level of a set.
using Levels = std::map<std::string, double>;

void Collect(const standin::PropertySetData* set, const std::string& route,
             const std::string& family, const std::string& type, bool english, Levels& levels) {
  if (set == nullptr) return;
  for (const auto& property : set->properties) {
    const std::vector<double> values = TemperatureLevels(*property);
    for (std::size_t i = 0; i < values.size(); ++i) {
      const double kelvin = english ? (values[i] - 32) / 1.8 + 273.15 : values[i] + 273.15;
      levels[route + " " + family + " \"" + type + "\" \"" + property->name + "\" " +
             std::to_string(i)] = kelvin;
    }
  }
}

// What the templates give: the entries a new object of each route holds.
Levels FromTemplates(std::set<std::string>& solutionTypes, std::set<std::string>& dialogTypes) {
  const standin::Store& templates = host_templates::Templates();
  Levels levels;
  for (const auto& [kind, key] : templates.templates) {
    const auto& [family, type] = kind;
    Levels own;
    const standin::PropertySetData* set = templates.FindPropertySet(key);
    for (const char* dialogFamily : kDialogFamilies) {
      if (family != dialogFamily) continue;
      // A type the host finds first in another family makes no dialog of this one.
      bool first = true;
      for (const char* before : kDialogFamilies) {
        if (before == dialogFamily) break;
        if (templates.templates.count({before, type}) != 0) first = false;
      }
      if (first) Collect(set, "dialog", family, type, false, own);
      if (!own.empty()) dialogTypes.insert(type);
    }
    if (family == "solution" || family == "solver-parameters") {
      Levels object;
      Collect(set, "object", family, type, false, object);
      if (!object.empty()) solutionTypes.insert(type);
      own.insert(object.begin(), object.end());
    }
    if (family == "material" && type == kImportedClass) Collect(set, "object", family, type, false, own);
    levels.insert(own.begin(), own.end());
  }
  return levels;
}

// The temperature levels of what the run made: the dialogs' tables, the
// solutions it named, and the materials.
Levels Made(const std::string& savedState, bool english) {
  standin::Store store;
  std::istringstream in(savedState);
  standin::LoadState(in, store, "saved state");
  Levels levels;
  for (int key : store.standaloneTables) {
    const standin::PropertySetData* table = store.FindPropertySet(key);
    for (const char* family : kDialogFamilies) {
      if (host_templates::Templates().templates.count({family, table->typeName}) == 0) continue;
      Collect(table, "dialog", family, table->typeName, english, levels);
      break;
    }
  }
  for (const auto& [key, solution] : store.solutions) {
    if (solution.name.compare(0, kNew.size(), kNew) != 0) continue;
    Collect(store.FindPropertySet(solution.propertiesKey), "object", "solution",
            solution.neutralName, english, levels);
    Collect(store.FindPropertySet(solution.solverParametersKey), "object", "solver-parameters",
            solution.neutralName, english, levels);
  }
  for (const auto& [key, material] : store.materials)
    Collect(store.FindPropertySet(key), "object", "material", material.className, english, levels);
  return levels;
}

TEST(TemplateTemperaturesTest, ANewObjectHoldsTheSameTemperatureInEitherHost) {
  std::set<std::string> solutionTypes;
  std::set<std::string> dialogTypes;
  const Levels expected = FromTemplates(solutionTypes, dialogTypes);
  // The walk found the temperatures of the objects a user makes most often.
  ASSERT_EQ(1u, expected.count("dialog lbc \"Initial Temperature\" \"Temperature\" 0"));
  ASSERT_EQ(1u, expected.count("object solver-parameters \"thermal_neutral\" "
                               "\"Black Body Temperature\" 0"));

  // One run per host: the import that makes the FEM and its material, a
  // solution of every type, a dialog of every type.
  std::vector<std::string> lines = {"import --type 3 --file \"" + kShell + "\""};
  for (const std::string& type : solutionTypes)
    lines.push_back("solution --type " + type + " --name \"" + kNew + type + "\"");
  for (const std::string& type : dialogTypes) lines.push_back("dialog create --type \"" + type + "\"");

  std::map<bool, Levels> made;
  for (const bool english : {false, true}) {
    SCOPED_TRACE(english ? "English host" : "metric host");
    ScratchDirectory dir;
    {
      std::ofstream run(dir.File("run.txt"));
      for (const std::string& line : lines) run << line << "\n";
    }
    std::vector<std::string> words = {"--save", dir.File("saved.xml"), "run", dir.File("run.txt")};
    if (english) words.insert(words.begin(), "--english-units");
    const Outcome outcome = dir.Run(words, CleanEnvironment({}));
    ASSERT_EQ(0, outcome.status) << outcome.out << outcome.err;
    made[english] = Made(ReadFile(dir.File("saved.xml")), english);
  }

  for (const auto& entry : expected) {
    const std::string& where = entry.first;
    SCOPED_TRACE(where);
    const auto metric = made[false].find(where);
    const auto english = made[true].find(where);
    ASSERT_NE(metric, made[false].end()) << "no new object holds it in a metric host";
    ASSERT_NE(english, made[true].end()) << "no new object holds it in an English host";
    EXPECT_NEAR(metric->second, english->second, 1e-9 * metric->second);
  }
}

// The host itself, below what vornhost reaches (a class of material no import
// makes, the templates of every family): each new object holds its
// template's temperature levels, given in degrees Celsius, as the same
// temperature in either host.
TEST(TemplateTemperaturesTest, EveryTemplateGivesItsTemperaturesOnOneScale) {
  std::map<bool, Levels> made;
  for (const bool english : {false, true}) {
    const std::string path = std::string(BRENN_SOURCE_DIR) + "/host/data/templates.xml";
    std::ifstream in(path);
    standin::Store store;
    standin::LoadState(in, store, path);
    store.services.englishUnits = english;
    for (const auto& [kind, key] : std::map<std::pair<std::string, std::string>, int>(
             store.templates)) {
      const standin::PropertySetData& set =
          store.NewPropertySetFrom(0, 0, kind.second, kind.second, kind.first, kind.second, 0);
      Collect(&set, "new", kind.first, kind.second, english, made[english]);
    }
  }
  Levels expected;
  for (const auto& [kind, key] : host_templates::Templates().templates) {
    Collect(host_templates::Templates().FindPropertySet(key), "new", kind.first, kind.second,
            false, expected);
  }
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(expected.size(), made[false].size());
  EXPECT_EQ(expected.size(), made[true].size());
  for (const auto& [where, kelvin] : expected) {
    SCOPED_TRACE(where);
    EXPECT_NEAR(kelvin, made[false][where], 1e-9 * kelvin);
    EXPECT_NEAR(kelvin, made[true][where], 1e-9 * kelvin);
  }
}

// A template that gives every value in a metric host's units (the thin
// shell's default thickness among them): a new object holds each value as the
// same quantity in either host, by the unit systems' own factors, and the
// thin shell is 1 mm thick in both.
TEST(TemplateTemperaturesTest, AMetricTemplateGivesEveryValueAsOneQuantity) {
  const std::string path = std::string(BRENN_SOURCE_DIR) + "/host/data/templates.xml";
  // "family "type" "name"" -> the value in SI units (lengths in metres), per host.
  std::map<bool, std::map<std::string, double>> made;
  for (const bool english : {false, true}) {
    std::ifstream in(path);
    standin::Store store;
    standin::LoadState(in, store, path);
    store.services.englishUnits = english;
    ASSERT_FALSE(store.metricTemplates.empty());
    const Brenn::UnitSystem& units = Brenn::UnitSystemTable::Get(
        english ? host_quantities::kEnglishHost : host_quantities::kMetricHost);
    for (const auto& [kind, key] : std::map<std::pair<std::string, std::string>, int>(
             store.templates)) {
      if (store.metricTemplates.count(key) == 0) continue;
      const standin::PropertySetData& set =
          store.NewPropertySetFrom(0, 0, kind.second, kind.second, kind.first, kind.second, 0);
      for (const auto& p : set.properties) {
        const Trel::Caeapi::UnitDimensions& d = p->Unit(0);
        // Values of a length, a mass, a time: the factors of the hosts' unit
        // systems (an English host's heat and temperature levels are the other
        // tests').
        if (p->unset || p->kind != standin::ValueKind::Double || standin::IsDimensionless(d) ||
            d.temperature != 0 || d.absolute != 0 || d.angle != 0 || d.charge != 0)
          continue;
        const std::string where = kind.first + " \"" + kind.second + "\" \"" + p->name + "\"";
        made[english][where] = p->number / (std::pow(units.length, d.length) *
                                             std::pow(units.mass, d.mass) *
                                             std::pow(units.time, d.time));
      }
    }
  }
  ASSERT_EQ(1u, made[false].count("physical \"ThinShell\" \"element thickness\""));
  EXPECT_NEAR(0.001, made[false]["physical \"ThinShell\" \"element thickness\""], 1e-12);
  EXPECT_EQ(made[false].size(), made[true].size());
  for (const auto& [where, si] : made[false]) {
    SCOPED_TRACE(where);
    EXPECT_NEAR(si, made[true][where], 1e-9 * std::fabs(si));
  }
}

}  // namespace
