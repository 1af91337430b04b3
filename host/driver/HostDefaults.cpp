/*
 * Makes dialog tables from the store's templates and checks the model's numbers against those same
 * templates. Templates are found by a pair of family and type name, and both public functions try
 * the families of a dialog type in the same order. The tables made here are entered in the store's
 * list of standalone tables, which the check walks after solutions, modeling objects and loads.
 * Templates have to be in the store before either function runs: without one, a dialog gets no
 * template properties and a value passes the check unreported.
 */
#include "host/driver/HostDefaults.h"

#include <cstdio>

#include "host/standin/Builder.h"
#include "host/standin/SolutionDefaults.h"
#include "host/standin/Store.h"

namespace vornhost {
namespace {

using Trel::Caeapi::UnitDimensions;

// A plain length, with 1 for length and 0 elsewhere, gives "0 1 0 0 0 0 0". Seven 32-bit numbers
// of at most 11 characters, six blanks and the end mark need 84 bytes, so the text always fits.
std::string Dimensions(const UnitDimensions& unit) {
  char text[96];
  std::snprintf(text, sizeof text, "%d %d %d %d %d %d %d", unit.time, unit.length, unit.mass,
                unit.temperature, unit.absolute, unit.angle, unit.charge);
  return text;
}

bool HoldsNumber(standin::ValueKind kind) {
  return kind == standin::ValueKind::Double || kind == standin::ValueKind::ScalarField ||
         kind == standin::ValueKind::DoubleField || kind == standin::ValueKind::DoubleArray;
}

// Answers null for an unknown pair, which CompareWithTemplate accepts and treats as nothing to
// compare.
const standin::PropertySetData* Template(const standin::Store& store, const std::string& family,
                                         const std::string& type) {
  const auto found = store.templates.find({family, type});
  return found == store.templates.end() ? nullptr : store.FindPropertySet(found->second);
}

void CompareWithTemplate(const standin::Store& store, int setKey,
                         const standin::PropertySetData* model, const std::string& what,
                         std::vector<std::string>& found) {
  const standin::PropertySetData* values = store.FindPropertySet(setKey);
  if (values == nullptr || model == nullptr) return;
  for (const auto& property : values->properties) {
    // Only missing dimensions count: a value that has dimensions is passed over here even if they
    // differ from the template's.
    if (!HoldsNumber(property->kind) || !standin::IsDimensionless(property->Unit(0))) continue;
    // An empty array holds no number that could be read in the wrong unit.
    if (property->kind == standin::ValueKind::DoubleArray && property->numbers.empty()) continue;
    for (const auto& modelProperty : model->properties) {
      if (modelProperty->name != property->name) continue;
      if (HoldsNumber(modelProperty->kind) && !standin::IsDimensionless(modelProperty->Unit(0))) {
        found.push_back(what + " \"" + property->name +
                        "\" has no dimensions, although its template gives it " +
                        Dimensions(modelProperty->Unit(0)));
      }
      // The first template property of that name settles the matter, reported or not; a property
      // the template lacks is never reported.
      break;
    }
  }
}

}  // namespace

int NewDialogTable(standin::Store& store, const std::string& type) {
  const int key = store.NewKey();
  const char* family = "";
  // The first family that has the type wins, so a type known as both "ssmo" and "solution" is made
  // from the "ssmo" template.
  for (const char* candidate : {"ssmo", "lbc", "solution"}) {
    if (store.templates.count({candidate, type}) != 0) {
      family = candidate;
      break;
    }
  }
  store.NewPropertySetFrom(key, key, type, type, family, type, 0);
  store.standaloneTables.push_back(key);
  // The conversion to std::string makes this compare the characters; two const char pointers would
  // be compared by address.
  if (std::string(family) == "solution") {
    standin::GiveSolutionSettings(store, key);
    // The solution dialog also shows the names of the solve-time units.
    standin::TableBuilder table(&store, key);
    for (const char* name : {"Mass", "Length", "Time", "Power", "Heat Flux", "Energy", "Velocity",
                             "Pressure", "Viscosity", "Density", "Specific Heat", "Force"}) {
      // Names the table already has keep their values. The set is looked up anew on each pass, so
      // no pointer to it is held while the table is being added to.
      if (!store.FindPropertySet(key)->Find(name)) table.Text(name, "");
    }
  }
  return key;
}

std::vector<std::string> ValuesLackingDimensions(const standin::Store& store) {
  std::vector<std::string> found;
  for (const auto& [key, solution] : store.solutions) {
    const std::string name = "solution \"" + solution.name + "\"";
    CompareWithTemplate(store, solution.propertiesKey,
                        Template(store, "solution", solution.neutralName), name, found);
    // The solver parameters have a template family of their own, under the same neutral name as
    // the solution.
    CompareWithTemplate(store, solution.solverParametersKey,
                        Template(store, "solver-parameters", solution.neutralName),
                        name + " solver parameter", found);
  }
  for (const auto& [key, ssmo] : store.ssmos) {
    CompareWithTemplate(store, key, Template(store, "ssmo", ssmo.typeName),
                        ssmo.typeName + " \"" + ssmo.name + "\"", found);
  }
  for (const auto& [key, lbc] : store.lbcs) {
    const standin::PropertySetData* set = store.FindPropertySet(key);
    const standin::PropertySetData* model =
        set != nullptr ? Template(store, "lbc", set->neutralName) : nullptr;
    // The card name serves as the type when the property set is missing or its neutral name has no
    // template.
    if (model == nullptr) model = Template(store, "lbc", lbc.cardName);
    CompareWithTemplate(store, key, model, lbc.typeName + " \"" + lbc.name + "\"", found);
  }
  for (int key : store.standaloneTables) {
    const standin::PropertySetData* table = store.FindPropertySet(key);
    // Needed here because the type name is read from the table itself; the loops above leave a
    // missing set to CompareWithTemplate.
    if (table == nullptr) continue;
    const standin::PropertySetData* model = nullptr;
    for (const char* family : {"ssmo", "lbc", "solution"}) {
      if (model == nullptr) model = Template(store, family, table->typeName);
    }
    CompareWithTemplate(store, key, model, "dialog \"" + table->typeName + "\"", found);
  }
  return found;
}

}  // namespace vornhost
