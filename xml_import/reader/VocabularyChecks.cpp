// The reader's look-ups of the words inside its blocks (Vocabulary.h): the
// "Units" block's children, the shape of a property's value, values split by
// an element, the ids of selection items and properties given twice. Each miss
// is named with its line where it is found.
#include <algorithm>
#include <cmath>
#include <map>

#include "foundation/core/FormatString.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/units/UnitMath.h"
#include "foundation/units/UnitSystemTable.h"
#include "xml_import/reader/ConverterText.h"
#include "xml_import/reader/Vocabulary.h"
#include "xml_import/reader/XMLConverter.h"

namespace BrennVorn {

using Brenn::CXMLData;
using xmlimport::Excerpt;
using xmlimport::FindAttribute;
using xmlimport::IsWholeNumber;
namespace vocabulary = xmlvocabulary;

namespace {

std::string Trimmed(std::string text) {
  Brenn::TrimLeftOf(text, " \t\r\n");
  Brenn::TrimRightOf(text, " \t\r\n");
  return text;
}

// The pieces of text between white space.
std::vector<std::string> Pieces(const std::string& text) {
  std::vector<std::string> pieces;
  std::size_t at = 0;
  while ((at = text.find_first_not_of(" \t\r\n", at)) != std::string::npos) {
    const std::size_t end = std::min(text.find_first_of(" \t\r\n", at), text.size());
    pieces.push_back(text.substr(at, end - at));
    at = end;
  }
  return pieces;
}

// The open element a value belongs to, as a message names it: the property
// (by its name) and the innermost element with an identity, followed by ", ";
// empty when neither is open.
std::string OwnerOf(const std::vector<Brenn::CXMLParent>& stack) {
  std::string property, owner;
  for (auto it = stack.rbegin(); it != stack.rend() && owner.empty(); ++it) {
    const std::string* name = FindAttribute(*it, "name");
    if (property.empty() && it->Name() == "Property" && name)
      property = "property \"" + Excerpt(*name) + "\"";
    const std::string* uid = FindAttribute(*it, "uid");
    const std::string* uname = FindAttribute(*it, "uname");
    if (uid || uname) {
      owner = it->Name();
      if (uid) owner += " " + Excerpt(*uid);
      if (uname) owner += " \"" + Excerpt(*uname) + "\"";
    }
  }
  if (property.empty() && owner.empty()) return std::string();
  if (property.empty()) return owner + ", ";
  return owner.empty() ? property + ", " : property + " of " + owner + ", ";
}

}  // namespace

std::string XMLConverter::OuterOwner() const {
  const std::vector<Brenn::CXMLParent>& stack = Parser().Data().Stack();
  return OwnerOf(
      std::vector<Brenn::CXMLParent>(stack.begin(), stack.end() - (stack.empty() ? 0 : 1)));
}

// ---------------------------------------------------------------------------
// Units

void XMLConverter::OnUnitsValue(const CXMLData& data) {
  if (SplitValue(data)) return;
  unitsValues_.push_back({data.Current().Name(), Trimmed(data.Text()), Parser().CurrentLine()});
}

void XMLConverter::ResolveUnitsBlock() {
  const int blockLine = Parser().CurrentLine();
  std::map<std::string, std::vector<const UnitsValue*>> byName;
  for (const UnitsValue& value : unitsValues_) byName[value.name].push_back(&value);

  // A word given more than once: the same text again is only named; different
  // texts leave the units of the numbers unknown.
  const auto repeated = [&](const std::vector<const UnitsValue*>& values) {
    if (values.size() < 2) return false;
    const UnitsValue& first = *values.front();
    for (const UnitsValue* other : values)
      if (other->text != first.text) {
        if (unitsRefusal_.empty())
          unitsRefusal_ = Brenn::FormatString(
              "line %d: the \"Units\" block gives \"%s\" twice, \"%s\" at line %d and \"%s\" at "
              "line %d: the units of the numbers are not known",
              other->line, first.name.c_str(), Excerpt(first.text).c_str(), first.line,
              Excerpt(other->text).c_str(), other->line);
        return true;
      }
    BRENN_XML_WARNING(
        "Warning: line %d: the \"Units\" block gives \"%s\" %zu times (\"%s\"); it is "
        "read once\n",
        values[1]->line, first.name.c_str(), values.size(), Excerpt(first.text).c_str());
    return false;
  };

  const auto& systems = byName["System"];
  repeated(systems);
  unitSystemName_ = systems.empty() ? std::string() : systems.front()->text;
  const int index = vocabulary::UnitSystemIndex(unitSystemName_);
  const double systemShift = vocabulary::SystemShift(std::max(index, 0));
  const char* const scale = vocabulary::IsEnglishSystem(index) ? "deg Fahrenheit" : "deg Celsius";

  const auto& shifts = byName["AbsoluteTemperatureShift"];
  repeated(shifts);
  absoluteTemperatureShift_ = systemShift;
  if (shifts.empty()) {
    if (index >= 0)
      BRENN_XML_WARNING(
          "Warning: line %d: the \"Units\" block gives no \"AbsoluteTemperatureShift\": "
          "temperatures are read in %s, the relative scale of \"%s\" (shift %g)\n",
          blockLine, scale, unitSystemName_.c_str(), systemShift);
  } else if (!IsWholeNumber(shifts.front()->text, false)) {
    const UnitsValue& shift = *shifts.front();
    LeaveOut("units value",
             FormatHostMessage("Error: line %d: \"AbsoluteTemperatureShift\" %s: temperatures are "
                               "read in %s (shift %g)\n",
                               shift.line,
                               shift.text.empty()
                                   ? "is empty"
                                   : ("is not a number: \"" + Excerpt(shift.text) + "\"").c_str(),
                               scale, systemShift));
  } else {
    absoluteTemperatureShift_ = xmlimport::AsDouble(shifts.front()->text);
    // Temperatures are absolute (shift 0) or on the system's relative scale;
    // any other shift is taken for that scale.
    if (absoluteTemperatureShift_ != 0 && index >= 0 && absoluteTemperatureShift_ != systemShift)
      BRENN_XML_WARNING(
          "Warning: line %d: \"AbsoluteTemperatureShift\" %g is neither 0 (absolute "
          "temperatures) nor the shift of \"%s\" (%g): temperatures are read in %s\n",
          shifts.front()->line, absoluteTemperatureShift_, unitSystemName_.c_str(), systemShift,
          scale);
  }

  // The conversion factors follow from the system: a factor of another system
  // is named, and the system's own hold.
  struct Factor {
    const char* name;
    const char* per;  // what the factor counts the system's units in
    double expected;
  };
  Factor factors[] = {{"LengthConversionFactor", "a metre", 0},
                      {"ForceConversionFactor", "a newton", 0},
                      {"TemperatureConversionFactor", "a kelvin", 0}};
  if (index >= 0) {
    const Brenn::UnitSystem& system = Brenn::UnitSystemTable::Get(index);
    factors[0].expected = system.length;
    factors[1].expected = Brenn::IntegerPower(system.time, -2) * system.mass * system.length;
    factors[2].expected = system.temperatureScale;
  }
  for (const Factor& expected : factors) {
    const auto found = byName.find(expected.name);
    if (found == byName.end()) continue;
    repeated(found->second);
    const UnitsValue& factor = *found->second.front();
    if (!IsWholeNumber(factor.text, false)) {
      BRENN_XML_WARNING(
          "Warning: line %d: \"%s\" is not a number: \"%s\"; the factors of \"%s\" "
          "hold\n",
          factor.line, expected.name, Excerpt(factor.text).c_str(), unitSystemName_.c_str());
      continue;
    }
    // Written with eight digits, and some writers round further (39.37 inches
    // to the metre): a factor within a thousandth is the system's.
    const double value = xmlimport::AsDouble(factor.text);
    if (index >= 0 && !(std::fabs(value - expected.expected) <= 1e-3 * expected.expected))
      BRENN_XML_WARNING(
          "Warning: line %d: \"%s\" %s contradicts \"System\" \"%s\", which has %.7g units "
          "to %s; the numbers are read in the units of \"%s\"\n",
          factor.line, expected.name, Excerpt(factor.text).c_str(), unitSystemName_.c_str(),
          expected.expected, expected.per, unitSystemName_.c_str());
  }
  unitsValues_.clear();
}

// ---------------------------------------------------------------------------
// Values

bool XMLConverter::SplitValue(const CXMLData& data) {
  if (data.Stack().empty() || !data.Current().HoldsElements()) return false;
  // The element inside is named here, not once more among those not read; the
  // property or item it belongs to is left out with it.
  splitPaths_.insert(Parser().CurrentPath());
  const std::vector<Brenn::CXMLParent>& stack = data.Stack();
  const std::string& parent = stack.size() >= 2 ? stack[stack.size() - 2].Name() : std::string();
  valueSplit_ = parent == "Property" || parent == "Selection";
  const std::string owner = OuterOwner();
  LeaveOut("value", FormatHostMessage("Error: %sline %d: \"%s\" holds an element inside its "
                                      "value (\"%s\" after it); the value is not imported\n",
                                      owner.c_str(), Parser().CurrentLine(),
                                      data.Current().Name().c_str(), Excerpt(data.Text()).c_str()));
  return true;
}

bool XMLConverter::FiniteValues(const std::string& name, const std::string& text,
                                const std::vector<double>& values, int line) {
  if (std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); }))
    return true;
  const std::string owner =
      currentObject_.empty() ? OwnerOf(Parser().Data().Stack()) : currentObject_ + ", ";
  LeaveOut("value", FormatHostMessage(
                        "Error: %sline %d: %s holds a value that is no finite "
                        "number: \"%s\"; it is not imported\n",
                        owner.c_str(), line,
                        name.rfind("attribute ", 0) == 0 || name == "material orientation vector"
                            ? name.c_str()
                            : ("property \"" + name + "\"").c_str(),
                        Excerpt(text).c_str()));
  return false;
}

bool XMLConverter::CheckPropertyShape(const Brenn::CXMLParent& element, const std::string& name) {
  const std::string* type = FindAttribute(element, "type");
  const std::string typeText = type ? *type : std::string("Constant");
  vocabulary::Quantity shape = vocabulary::Quantity::kConstant;
  std::string problem;
  if (const vocabulary::Word* word =
          vocabulary::Find(vocabulary::Context::kPropertyType, typeText)) {
    shape = word->quantity;
  } else if (const vocabulary::Word* other =
                 vocabulary::FindOtherCase(vocabulary::Context::kPropertyType, typeText)) {
    problem = Brenn::FormatString(
        "has the type \"%s\", which this reader does not know (the "
        "types are spelt %s; \"%s\" is one)",
        Excerpt(typeText).c_str(), vocabulary::Listed(vocabulary::Context::kPropertyType).c_str(),
        other->name);
  }
  // A type text outside the table (the type of the modeling object a
  // property names) holds one value.
  const std::size_t values = subValues_.count("Value");
  const std::size_t rows = subValues_.count("_");
  if (problem.empty()) {
    if (shape == vocabulary::Quantity::kTable && values > 0)
      problem = Brenn::FormatString(
          "holds %s, which a table (type \"%s\") does not hold: its "
          "values stand in rows (\"_\")",
          values == 1 ? "a \"Value\"" : "\"Value\" elements", Excerpt(typeText).c_str());
    else if (shape != vocabulary::Quantity::kTable && rows > 0)
      problem = Brenn::FormatString(
          "holds table rows (\"_\"), which a property of type \"%s\" "
          "does not hold",
          Excerpt(typeText).c_str());
    else if (shape == vocabulary::Quantity::kConstant && values > 1)
      problem = Brenn::FormatString(
          "holds %zu \"Value\" elements, where a property of type "
          "\"%s\" holds one",
          values, Excerpt(typeText).c_str());
  }
  for (auto it = subValues_.begin(); problem.empty() && it != subValues_.end();
       it = subValues_.upper_bound(it->first)) {
    const vocabulary::Word* word = vocabulary::Find(vocabulary::Context::kPropertyChild, it->first);
    if (word && !word->repeats && it->first != "Value" && subValues_.count(it->first) > 1)
      problem = Brenn::FormatString("gives \"%s\" %zu times", it->first.c_str(),
                                    subValues_.count(it->first));
  }
  if (problem.empty()) return true;
  subValues_.clear();
  LeaveOut("property", FormatHostMessage("Error: %sline %d: property \"%s\" %s; it is not "
                                         "imported\n",
                                         OuterOwner().c_str(), Parser().CurrentLine(),
                                         Excerpt(name).c_str(), problem.c_str()));
  return false;
}

void XMLConverter::FilePending(const std::string& name, PendingProperty entry) {
  const int line = Parser().CurrentLine();
  entry.line = line;
  const auto added = pending_.emplace(name, std::move(entry));
  if (added.second) return;
  const std::string owner = OuterOwner();
  LeaveOut("property",
           FormatHostMessage("Error: %sline %d: property \"%s\" is given a second time (first at "
                             "line %d); the first is kept\n",
                             owner.c_str(), line, Excerpt(name).c_str(), added.first->second.line));
}

bool XMLConverter::ReadItemIds(const std::string& item, const std::string& text, int line,
                               std::vector<int>& ids) {
  const std::vector<std::string> pieces = Pieces(text);
  for (const std::string& piece : pieces) {
    if (!IsWholeNumber(piece, true)) break;
    ids.push_back(xmlimport::AsInt(piece));
  }
  if (!pieces.empty() && ids.size() == pieces.size()) return true;
  ids.clear();
  const std::string owner = currentObject_.empty() ? OuterOwner() : currentObject_ + ", ";
  LeaveOut("selected item",
           FormatHostMessage("Error: %sline %d: selection item \"%s\" holds \"%s\", which is %s; "
                             "the item is not imported\n",
                             owner.c_str(), line, item.c_str(), Excerpt(text).c_str(),
                             pieces.empty() ? "no id" : "not a list of whole numbers"));
  return false;
}

}  // namespace BrennVorn
