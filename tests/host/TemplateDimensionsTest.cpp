// The dimensions of the host's property templates (host/data/templates.xml)
// against the quantity each value is: the walk of the templates gives the
// table of every property with dimensions, and every entry of it must be the
// quantity this file's table gives the property's name. A value held in the
// dimensions of another quantity arrives off by the ratio of the two
// quantities' units whenever the file's unit system is not the host's; a
// value of a quantity held without dimensions is never converted.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/units/QuantityTable.h"
#include "host/HostTemplates.h"
#include "host/PropertyQuantities.h"

namespace {

using host_templates::Templates;

using property_quantities::Entry;
using property_quantities::kByType;
using property_quantities::kNone;
using property_quantities::kQuantities;

// The quantity table's exponents in the host's order (time first).
Trel::Caeapi::UnitDimensions DimensionsOf(const char* quantity) {
  Trel::Caeapi::UnitDimensions d;
  if (quantity == kNone || *quantity == '\0') return d;
  const int id = Brenn::QuantityTable::FindByName(quantity);
  EXPECT_NE(0, id) << "the quantity table has no \"" << quantity << "\"";
  return Brenn::DimensionsOf<Trel::Caeapi::UnitDimensions>(Brenn::QuantityTable::Get(id).exponents);
}

std::string Text(const Trel::Caeapi::UnitDimensions& d) {
  return std::to_string(d.time) + " " + std::to_string(d.length) + " " + std::to_string(d.mass) +
         " " + std::to_string(d.temperature) + " " + std::to_string(d.absolute) + " " +
         std::to_string(d.angle) + " " + std::to_string(d.charge);
}

bool IsValueKind(standin::ValueKind kind) {
  using standin::ValueKind;
  return kind == ValueKind::Double || kind == ValueKind::DoubleField ||
         kind == ValueKind::DoubleArray || kind == ValueKind::VectorField;
}

// The table of every property with dimensions (and of every property the
// quantity table above names), as the templates give it: "family type name"
// -> dimensions.
std::map<std::string, std::pair<std::string, Trel::Caeapi::UnitDimensions>> WalkTemplates(
    std::map<std::string, std::string>& typeOf) {
  std::map<std::string, std::pair<std::string, Trel::Caeapi::UnitDimensions>> table;
  const standin::Store& store = Templates();
  for (const auto& [kind, key] : store.templates) {
    for (const auto& property : store.FindPropertySet(key)->properties) {
      if (!IsValueKind(property->kind)) continue;
      const std::string where = kind.first + " \"" + kind.second + "\" \"" + property->name + "\"";
      table[where] = {property->name, property->Unit(0)};
      typeOf[where] = kind.second;
    }
  }
  return table;
}

TEST(TemplateDimensionsTest, EveryValueHasTheDimensionsOfItsQuantity) {
  std::map<std::string, const char*> quantityOf;
  for (const Entry& entry : kQuantities)
    for (const char* name : entry.names) {
      EXPECT_EQ(0u, quantityOf.count(name)) << "\"" << name << "\" listed twice";
      quantityOf[name] = entry.quantity;
    }
  std::map<std::string, std::string> typeOf;
  const auto table = WalkTemplates(typeOf);
  std::set<std::string> met;
  std::string wrong;
  std::string unknown;
  for (const auto& [where, held] : table) {
    const auto& [name, dims] = held;
    const char* quantity = nullptr;
    const auto byType = kByType.find({typeOf.at(where), name});
    if (byType != kByType.end()) {
      quantity = byType->second;
    } else if (quantityOf.count(name) != 0) {
      quantity = quantityOf.at(name);
      met.insert(name);
    }
    const std::string heldText = Text(dims);
    if (quantity == nullptr) {
      if (heldText != Text({})) unknown += "  " + where + ": " + heldText + "\n";
      continue;
    }
    const std::string wanted = Text(DimensionsOf(quantity));
    if (heldText != wanted)
      wrong += "  " + where + ": " + heldText + ", a " +
               (*quantity == '\0' ? std::string("pure number") : std::string(quantity)) + " is " +
               wanted + "\n";
  }
  EXPECT_TRUE(wrong.empty()) << "values held in the dimensions of another quantity:\n" << wrong;
  EXPECT_TRUE(unknown.empty()) << "values with dimensions of no quantity of the table:\n"
                               << unknown;
  std::string stale;
  for (const auto& [name, quantity] : quantityOf)
    if (met.count(name) == 0) stale += "  \"" + name + "\"\n";
  EXPECT_TRUE(stale.empty()) << "names no template holds as a value:\n" << stale;
}

}  // namespace
