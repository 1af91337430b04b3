/*
 * Works out which unit system and temperature scale the numbers of a document are in, and which
 * quantity a table's axis word stands for. The values of a "Units" block are collected one by one,
 * resolved together at its end, and then either kept as the document's units or compared with
 * those of the first block. Those steps must run in that order, because each reads the fields the
 * one before has set. Contradictions are only recorded on the way; CheckUnitSystem turns them into
 * a refusal of the whole import.
 */
#include "xml_import/reader/UnitTable.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "foundation/core/FormatString.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/units/UnitMath.h"
#include "foundation/units/UnitSystemTable.h"
#include "import_model/model/PropertyTables.h"
#include "xml_import/reader/ConverterText.h"
#include "xml_import/reader/Vocabulary.h"

namespace BrennVorn {
namespace xmlimport {

using Brenn::CXMLData;
namespace vocabulary = xmlvocabulary;

namespace {

// Blanks and line breaks around a value must not count: texts are later compared for equality and
// the system is looked up by its text.
std::string Trimmed(std::string text) {
  Brenn::TrimLeftOf(text, " \t\r\n");
  Brenn::TrimRightOf(text, " \t\r\n");
  return text;
}

struct TypeName {
  int code;
  const char* name;
};

// The axis words of tables, with the quantities of their numbers.
const TypeName kAxes[] = {
    {46, "Angle"},
    {16, "Time"},
    {2, "Temperature"},
    {29, "Length"},
    {40, "Temperature Difference"},
    {13, "Velocity"},
    {15, "Volume Flow Rate"},
    {8, "Mass Flow Rate"},
};
// The axis word of numbers without a unit.
const char* const kUnitlessAxis = "Unitless";

// The axis word whose spelling differs from name only in the case of its
// letters; null when none does.
const TypeName* AxisOfOtherCase(const std::string& name) {
  const auto lower = [](std::string text) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold for bytes outside ASCII.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  const std::string wanted = lower(name);
  for (const TypeName& axis : kAxes)
    if (lower(axis.name) == wanted) return &axis;
  return nullptr;
}

}  // namespace

// Everything goes back to "nothing known": unitSystemIndex_ stays -1 until SetModelUnits finds a
// system, and a line number of 0 means that no such block was met. A field left out here would
// carry the units or the refusal of one document into the next.
void UnitTable::Start() {
  unitSystemName_.clear();
  absoluteTemperatureShift_ = 0;
  unitsValues_.clear();
  unitsRefusal_.clear();
  unitsBlocks_ = unitsLine_ = conflictingUnitsLine_ = 0;
  unitSystemIndex_ = -1;
  firstShift_ = 0;
  firstUnitSystemName_.clear();
  secondUnitSystemName_.clear();
}

void UnitTable::OnUnitsValue(const CXMLData& data) {
  if (SplitValue(data)) return;
  // Values are kept in document order with their lines, so that the first entry of a name is the
  // first one given. Nothing is interpreted yet, since the shift and the factors can only be
  // judged once the system is known.
  unitsValues_.push_back({data.Current().Name(), Trimmed(data.Text()), Parser().CurrentLine()});
}

// Groups the collected values by name, then settles the system, the temperature shift and the
// factors in that order, as the later two are checked against the system. The groups point into
// unitsValues_, so that list must not change before the end. Only unitSystemName_,
// absoluteTemperatureShift_ and perhaps unitsRefusal_ come out of it; the block is not yet
// accepted as the document's.
void UnitTable::ResolveUnitsBlock() {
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
        // Only the first contradiction is kept for the message. The comparison is of texts, not
        // numbers: "0" and "0.0" in one block count as different and refuse the document.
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
  // An unknown system has index -1, which must not reach the lookup. The shift of system 0 then
  // merely fills the gap: with such a first block CheckUnitSystem refuses the document.
  const double systemShift = vocabulary::SystemShift(std::max(index, 0));
  const char* const scale = vocabulary::IsEnglishSystem(index) ? "deg Fahrenheit" : "deg Celsius";

  const auto& shifts = byName["AbsoluteTemperatureShift"];
  repeated(shifts);
  // Set before the cases below, so that the system's own shift holds when the block gives none or
  // gives something that is not a number.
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
    // The number is kept as written even when it fits neither scale. SetModelUnits only asks
    // whether it is 0, so a shift of 100 still means relative temperatures.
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
  // The expected values stay 0 when the system is unknown; the comparison below is skipped in that
  // case.
  Factor factors[] = {{"LengthConversionFactor", "a metre", 0},
                      {"ForceConversionFactor", "a newton", 0},
                      {"TemperatureConversionFactor", "a kelvin", 0}};
  if (index >= 0) {
    const Brenn::UnitSystem& system = Brenn::UnitSystemTable::Get(index);
    factors[0].expected = system.length;
    // Force is mass times length over time squared, so its factor is derived from the three base
    // factors of the system.
    factors[1].expected = Brenn::IntegerPower(system.time, -2) * system.mass * system.length;
    factors[2].expected = system.temperatureScale;
  }
  for (const Factor& expected : factors) {
    const auto found = byName.find(expected.name);
    if (found == byName.end()) continue;
    // The factors never change how numbers are read, but one given twice with different texts
    // still refuses the document through unitsRefusal_.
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
    // The tolerance is relative: where 1000 is expected, 999.5 passes and 1002 is named. The
    // negated "<=" also reports a value that is not comparable (NaN), which a plain ">" would let
    // through.
    if (index >= 0 && !(std::fabs(value - expected.expected) <= 1e-3 * expected.expected))
      BRENN_XML_WARNING(
          "Warning: line %d: \"%s\" %s contradicts \"System\" \"%s\", which has %.7g units "
          "to %s; the numbers are read in the units of \"%s\"\n",
          factor.line, expected.name, Excerpt(factor.text).c_str(), unitSystemName_.c_str(),
          expected.expected, expected.per, unitSystemName_.c_str());
  }
  // Must come last, as byName holds pointers into this list. It also keeps the values of this
  // block out of the next one.
  unitsValues_.clear();
}

// Gives the verdict on the units after the blocks were read, reporting only the first reason that
// applies. It relies on CloseBlock having counted the blocks and on SetModelUnits having stored
// the index; without the latter even a known system is refused as unknown.
bool UnitTable::CheckUnitSystem(const std::string& file) {
  const std::string known = xmlvocabulary::Listed(xmlvocabulary::Context::kUnitSystem);
  if (!unitsRefusal_.empty()) {
    BRENN_XML_ERROR("Error: %s; nothing is imported\n", unitsRefusal_.c_str());
    return false;
  }
  if (unitsBlocks_ == 0) {
    BRENN_XML_ERROR(
        "Error: %s has no \"Units\" block: the unit system of its numbers is not "
        "known (the unit systems known: %s); nothing is imported\n",
        file.c_str(), known.c_str());
    return false;
  }
  if (unitSystemIndex_ < 0) {
    BRENN_XML_ERROR(
        "Error: line %d: the unit system \"%s\" is not known (the unit systems "
        "known: %s); nothing is imported\n",
        unitsLine_, firstUnitSystemName_.c_str(), known.c_str());
    return false;
  }
  if (conflictingUnitsLine_ != 0) {
    BRENN_XML_ERROR(
        "Error: line %d: a second \"Units\" block (\"%s\") differs from the one of "
        "line %d (\"%s\"): the unit system of the numbers is not known; nothing is "
        "imported\n",
        conflictingUnitsLine_, secondUnitSystemName_.c_str(), unitsLine_,
        firstUnitSystemName_.c_str());
    return false;
  }
  return true;
}

int UnitTable::TableAxisQuantity(const std::string& axis, const std::string& table, int line) {
  const int quantity = GetAxisUnitKind(axis);
  // kNoQuantity is returned both for "Unitless" and for a word that is not in the list, so the
  // word itself has to be checked to tell them apart. "time", for example, passes this line, is
  // matched to "Time" below and returns 16 with a warning.
  if (quantity != TableRecord::kNoQuantity || axis == kUnitlessAxis) return quantity;
  const std::string owner = currentObject_.empty() ? TableOwner() : currentObject_ + ", ";
  // A word of another case is the word it spells, said; any other word is
  // named and counted, and the axis's numbers are held as written.
  if (const TypeName* spelt = AxisOfOtherCase(axis)) {
    BRENN_XML_WARNING("Warning: line %d: %stable %s: the axis \"%s\" is read as \"%s\"\n", line,
                      owner.c_str(), table.c_str(), xmlimport::Excerpt(axis).c_str(), spelt->name);
    return spelt->code;
  }
  LeaveOut("table axis",
           FormatHostMessage("Warning: line %d: %stable %s: the axis \"%s\" is no quantity the "
                             "reader knows (it knows \"Angle\", \"Time\", \"Temperature\", "
                             "\"Length\", \"Temperature Difference\", \"Velocity\", \"Volume "
                             "Flow Rate\", \"Mass Flow Rate\" and \"Unitless\"); its numbers are "
                             "held as written, without a unit\n",
                             line, owner.c_str(), table.c_str(), xmlimport::Excerpt(axis).c_str()));
  return TableRecord::kNoQuantity;
}

// Matches the exact spelling only and reports nothing; TableAxisQuantity adds the tolerance for
// case and the messages.
int UnitTable::GetAxisUnitKind(const std::string& axisName) {
  for (const TypeName& axis : kAxes)
    if (axisName == axis.name) return axis.code;
  return TableRecord::kNoQuantity;
}

// Returns true for the first block alone, whose units are remembered as the document's. For a
// later block the first one's name and shift are put back, so that whatever reads them afterwards
// sees the first block's units. Shifts are compared here as numbers, so "0" and "0.0" in two
// blocks agree.
bool UnitTable::CloseBlock() {
  if (++unitsBlocks_ > 1) {
    // The first block holds; a second one that says otherwise leaves the
    // document's units unknown (CheckUnitSystem).
    if (conflictingUnitsLine_ == 0 &&
        (unitSystemName_ != firstUnitSystemName_ || absoluteTemperatureShift_ != firstShift_))
      conflictingUnitsLine_ = Parser().CurrentLine();
    else
      BRENN_XML_WARNING("Warning: line %d: a second \"Units\" block repeats the units of line %d\n",
                        Parser().CurrentLine(), unitsLine_);
    secondUnitSystemName_ = unitSystemName_;
    unitSystemName_ = firstUnitSystemName_;
    absoluteTemperatureShift_ = firstShift_;
    return false;
  }
  unitsLine_ = Parser().CurrentLine();
  firstUnitSystemName_ = unitSystemName_;
  firstShift_ = absoluteTemperatureShift_;
  return true;
}

// Hands the resolved units to the model and returns the system's index, or -1 when the name is
// unknown; the model's unitSystem is then left as it was. The values per location of temperatures
// are later converted by these two model fields, so they must be set before such objects are
// applied.
int UnitTable::SetModelUnits() {
  const int index = xmlvocabulary::UnitSystemIndex(unitSystemName_);
  unitSystemIndex_ = index;
  if (index >= 0) model_->unitSystem = index;
  // A file in absolute temperatures carries a shift of 0 (the writer's rule); a
  // non-zero shift means its temperatures are on a relative scale.
  model_->absoluteTemperature = absoluteTemperatureShift_ == 0 ? 1 : 0;
  return index;
}

}  // namespace xmlimport
}  // namespace BrennVorn
