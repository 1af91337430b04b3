// A value the solution-file reader takes as a constant or as a table converts
// the same way in either form: the host converts a constant by its template's
// dimensions, and a table by the quantity of its dependent variable, which the
// reader gives it. For every property of the reader's object tables that takes
// a table, that quantity's dimensions are the template's. (The materials'
// tables are not yet held to it: several of their values have no unit kind
// whose quantity is theirs.)
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "brenn_api/access/values/VornUnits.h"
#include "foundation/units/QuantityTable.h"
#include "host/HostTemplates.h"
#include "import_model/model/ModelRecords.h"
#include "import_model/send/SendFem.h"
#include "xml_import/reader/ObjectTables.h"
#include "xml_import/reader/ReadContext.h"

namespace {

namespace xo = BrennVorn::xmlobjects;
using Codes = BrennVorn::xmlimport::ValueCodes;

std::string Text(const Brenn::QuantityExponents& e) {
  return std::to_string(e.time) + " " + std::to_string(e.length) + " " + std::to_string(e.mass) +
         " " + std::to_string(e.temperature) + " " + std::to_string(e.absolute) + " " +
         std::to_string(e.angle) + " " + std::to_string(e.charge);
}

// The exponents of the quantity a table of a property of that unit kind is
// converted by, as the sender makes its dependent variable.
Brenn::QuantityExponents TableExponents(int unitKind) {
  const int code = BrennVorn::TableRecord::QuantityOfUnitKind(unitKind);
  return Brenn::QuantityTable::Get(BrennVorn::QuantityToVornVariableType(code)).exponents;
}

// The exponents by which the host converts the property's constant.
Brenn::QuantityExponents ConstantExponents(const standin::PropertyData& property) {
  return Brenn::QuantityTable::Get(BrennVorn::VornUnits::QuantityOf(property.Unit(0))).exponents;
}

bool TakesTable(int code) {
  return code == Codes::kField || code == Codes::kOrthoField || code == Codes::kTable ||
         code == xo::kOrthoConductivity;
}

// A property's table against its constant, in the host's template of the type.
void Compare(const std::string& family, const std::string& type, const std::string& name,
             int unitKind, const std::string& source, std::set<std::string>& disagreeing) {
  const standin::PropertyData* property = host_templates::Find(family, type, name);
  if (property == nullptr) return;
  // Values of no quantity, and angles (radians in every system), convert nothing.
  const Brenn::QuantityExponents constant = ConstantExponents(*property);
  if (constant == Brenn::QuantityExponents() || constant.angle != 0) return;
  const Brenn::QuantityExponents table = TableExponents(unitKind);
  if (table == constant) return;
  disagreeing.insert(family + " \"" + type + "\" \"" + name + "\" (" + source + ", unit kind " +
                     std::to_string(unitKind) + "): a constant converts as " + Text(constant) +
                     ", a table as " + Text(table));
}

void Walk(const xo::ObjectSpec& spec, const xo::Kind* kind, const std::vector<xo::Step>& steps,
          std::set<std::string>& disagreeing) {
  const std::string family = spec.modeling ? "ssmo" : "lbc";
  const std::string type = xo::HostKeyword(spec, kind);
  for (const xo::Step& step : steps)
    if (TakesTable(step.code)) Compare(family, type, step.name, step.unit, spec.element, disagreeing);
}

TEST(TableQuantities, ATableOfAPropertyConvertsAsItsConstant) {
  std::vector<const xo::ObjectSpec*> specs;
  for (int category : {xo::kLoad, xo::kConstraint, xo::kSimulationObject, xo::kModelingObject})
    for (const xo::ObjectSpec* spec : xo::ObjectSpecs(category)) specs.push_back(spec);
  specs.push_back(&xo::SolarHeatingSpaceSpec());
  std::set<std::string> disagreeing;
  for (const xo::ObjectSpec* spec : specs) {
    if (spec->kinds.empty()) Walk(*spec, nullptr, spec->common, disagreeing);
    for (const xo::Kind& kind : spec->kinds) {
      Walk(*spec, &kind, spec->common, disagreeing);
      Walk(*spec, &kind, kind.steps, disagreeing);
    }
  }
  std::string text;
  for (const std::string& where : disagreeing) text += "  " + where + "\n";
  EXPECT_TRUE(text.empty()) << "tables that convert otherwise than their constants:\n" << text;
}

}  // namespace
