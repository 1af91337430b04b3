// The values per location of a spatially distributed object ("SelectionData"):
// read with the object, then held by a table keyed by location that the object
// references as its distribution field.
#include <climits>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "foundation/core/FormatString.h"
#include "foundation/core/UnsetValue.h"
#include "foundation/units/QuantityTable.h"
#include "foundation/units/UnitSelector.h"
#include "foundation/units/UnitSystemTable.h"
#include "foundation/units/UnitsConverter.h"
#include "xml_import/reader/ConverterText.h"
#include "xml_import/reader/ObjectTables.h"
#include "xml_import/reader/SelectionReader.h"

namespace BrennVorn {

using xmlimport::SelectionReader;

using Brenn::CXMLData;
using xmlimport::FindAttribute;

namespace {

// The host's distribution type of a spatial distribution.
constexpr int kSpatialDistribution = 18;
// A location a distributed property has no value at holds the not-set mark.
using Brenn::kUnsetDouble;

// Which property of an object its "SelectionData" distributes, by the object's
// host keyword: a fixed one, or the one an integer option names (its value is
// the place in the list; null: none).
struct SpatialRule {
  const char* keyword;
  const char* property;
  const char* option;
  std::vector<const char*> byOption;
};

const std::vector<SpatialRule>& SpatialRules() {
  static const std::vector<const char*> kFlowValues = {"Velocity", "Mass Flow", "Volume Flow",
                                                       "Pressure Rise", "Fan Curve"};
  static const std::vector<SpatialRule> kRules = {
      {"Heat Load", "Heat Load", nullptr, {}},
      {"Heat Flux", "Heat Flux", nullptr, {}},
      {"Heat Generation", "Heat Generation", nullptr, {}},
      {"Temperature", "Temperature", nullptr, {}},
      {"Override Thermal Conductivity", "Thermal Conductivity", nullptr, {}},
      {"Override Thermal Specific Heat", "Specific Heat", nullptr, {}},
      {"Override Thermal Electrical Resistivity", "Electrical Resistivity", nullptr, {}},
      {"Override Thermal Emissivity", "Emissivity", nullptr, {}},
      {"Override Thermal Solar Absorptivity", "Solar Absorptivity", nullptr, {}},
      {"Contact Thermal Coupling",
       nullptr,
       "Type",
       {"Total Conductance", "Total Resistance", "Heat Transfer Coefficient",
        "Conductance per Length", "Conductive Proportional to Distance"}},
      {"1 Way", nullptr, "Type", {"Total Conductance", "Heat Transfer Coefficient"}},
      {"Surface Interface",
       nullptr,
       "Type",
       {"Total Conductance", "Total Resistance", "Heat Transfer Coefficient"}},
      {"Edge Interface",
       nullptr,
       "Type",
       {"Total Conductance", "Total Resistance", "Conductance per Length"}},
      {"All Elements Radiative Heating",
       nullptr,
       "Heat Load Type",
       {"Power Value", "Power per Element Value", "Flux Value"}},
      {"Selected Elements Radiative Heating",
       nullptr,
       "Heat Load Type",
       {"Power Value", "Power per Element Value", "Flux Value"}},
      {"Inlet", nullptr, "Mode", kFlowValues},
      {"Outlet", nullptr, "Mode", kFlowValues},
      {"Internal Fan", nullptr, "Mode", {"Velocity", "Mass Flow", "Volume Flow", "Fan Curve"}},
      {"Recirculation Loop",
       nullptr,
       "Mode",
       {"Return Velocity", "Mass Flow", "Return Volume Flow", "Fan Curve"}},
      {"Opening", nullptr, "Pressure", {nullptr, "Pressure Value"}},
  };
  return kRules;
}

// A convection's two fields, each of its own step, with the option (and its
// host value) that the field is written under. The file does not give the
// host's option values apart from the others: the field's presence tells the
// option. Its values per location are over the field's own value where the
// file gives it, else each over a field value of 1.
struct ConvectionField {
  int step;
  const char* field;
  const char* option;
  int value;
};
const ConvectionField kConvectionFields[] = {
    {1, "Convection Distribution Field", "Specify", 1},
    {2, "Temperature Distribution Field", "Environment Temperature Type", 3},
};

const char* const kItemWords[] = {"node", "element", "face", "edge"};

// The scale a writer divides the values per location of a property by: the
// property's own value (1 where it is 0 or not a number of the object).
double ScaleOf(const std::map<std::string, double>& values, const std::string& property) {
  const auto found = values.find(property);
  if (found == values.end() || found->second == 0.0) return 1.0;
  return found->second;
}

// Whether a value per location is the unset marker over the scale. The writer's
// scale is the value its model held: the one this reader holds when both count
// thermal values alike, else the file's own number (a metric file's). The marker
// itself, as a writer that does not divide it puts it, is no value whatever the
// scale: it is never taken for a factor.
bool IsNoValue(double value, double held, double written) {
  for (const double scale : {1.0, held, written})
    if (Brenn::IsUnsetDouble(value * scale)) return true;
  return false;
}

// Temperatures between the file's scale and the host's: the host may count
// temperatures from another zero than the file (degrees against kelvin), so a
// factor of a temperature is taken between two temperatures as the host holds
// them (the file's units are converted as the sender converts them).
class TemperatureScales {
 public:
  TemperatureScales(int fileSystem, bool relative)
      : fileSystem_(fileSystem),
        hostSystem_(Brenn::UnitsConverter::Get().GetTargetSystem()),
        relative_(relative) {}

  bool Known() const { return fileSystem_ >= 0 && hostSystem_ >= 0; }
  double ToHost(double value) const { return Convert(value, fileSystem_, hostSystem_); }
  double ToFile(double value) const { return Convert(value, hostSystem_, fileSystem_); }

 private:
  double Convert(double value, int from, int to) const {
    if (!Known()) return value;
    const int quantity = Brenn::QuantityTable::FindByName("Temperature");
    const Brenn::RelativeTemperatureScope scale(fileSystem_, relative_);
    return Brenn::UnitsConverter::Get().ConvertBetween(quantity, value, from, to);
  }

  int fileSystem_;
  int hostSystem_;
  bool relative_;
};

// The one rule for the own value of every distributed property: the host holds
// each value per location as its ratio to the property's own value. A writer
// divides the values per location by the own value it held, and writes them as
// they are (in the file's units) where that was 0: an own value the file does
// not give, or one that is the zero of the host's scale for it (0, or the zero
// of the host's temperature scale), scales nothing, and is held as one unit of
// the host's scale instead (one degree for a temperature, 1 of the file's unit
// for any other quantity), with the values per location over it. Numbers are
// taken in the file's units (the file's factor of the property's unit kind),
// so that one rule holds whatever the host's units; a temperature's ratio is
// taken between temperatures as the host holds them.
class OwnValue {
 public:
  OwnValue(const PropertyBag& bag, const std::string& property, int unitKind,
           const TemperatureScales* temperature)
      : unitKind_(unitKind),
        temperature_(temperature != nullptr && temperature->Known() ? temperature : nullptr) {
    const auto held = bag.Doubles().find(property);
    given_ = held != bag.Doubles().end();
    if (given_) inFile_ = Brenn::UnitSelector::Get().ToFile(held->second, unitKind_);
    writerScale_ = given_ && inFile_ != 0.0 ? inFile_ : 1.0;
    // Only a temperature's zero comes of a conversion, which rounds; any other
    // own value scales the values unless it is 0 itself, however small it is
    // in the file's units.
    replaced_ = !given_ || (temperature_ ? std::fabs(ToHost(inFile_)) < 1e-6 : inFile_ == 0.0);
    givenValue_ = inFile_;
    if (replaced_) inFile_ = temperature_ ? temperature_->ToFile(1.0) : 1.0;
    hostOwn_ = ToHost(inFile_);
  }

  bool Replaced() const { return replaced_; }
  bool WasGiven() const { return given_; }
  double Given() const { return givenValue_; }
  // The own value the host is given, in the model's units, and in the file's.
  double Held() const { return Brenn::UnitSelector::Get().FromFile(inFile_, unitKind_); }
  double HeldInFile() const { return inFile_; }
  // What the writer divided the values per location by, in the model's units
  // (an older writer divided the mark by it too).
  double WriterScale() const {
    return Brenn::UnitSelector::Get().FromFile(writerScale_, unitKind_);
  }
  // A value per location of the file as the host holds it: over the own value.
  double Ratio(double value) const { return ToHost(value * writerScale_) / hostOwn_; }

 private:
  // A number of the file's units on the host's scale, where its zero differs.
  double ToHost(double value) const { return temperature_ ? temperature_->ToHost(value) : value; }

  int unitKind_;
  const TemperatureScales* temperature_;
  bool given_ = false;
  bool replaced_ = false;
  double givenValue_ = 0.0;
  double inFile_ = 0.0;
  double writerScale_ = 1.0;
  double hostOwn_ = 1.0;
};

// The distributed properties that are temperatures on a scale with a zero.
bool IsAbsoluteTemperature(const std::string& keyword, const std::string& property) {
  return (keyword == "Temperature" && property == "Temperature") ||
         property == "Temperature Distribution Field";
}

// The property that references an object's table of values per location.
const char* FieldReference(const std::string& keyword) {
  return keyword == "Temperature" ? "Distribution Field" : "DistributionField";
}

}  // namespace

const char* xmlobjects::ValueProperty(const std::string& keyword, const PropertyBag& bag) {
  for (const SpatialRule& rule : SpatialRules()) {
    if (keyword != rule.keyword) continue;
    if (rule.property || !rule.option) return rule.property;
    const auto found = bag.Ints().find(rule.option);
    if (found == bag.Ints().end() || found->second < 0 ||
        found->second >= static_cast<int>(rule.byOption.size()))
      return nullptr;
    return rule.byOption[static_cast<std::size_t>(found->second)];
  }
  return nullptr;
}

void SelectionReader::OnSelectionData(const CXMLData& data) {
  const std::string* stepText = FindAttribute(data.Current(), "step");
  SpatialData read{stepText ? xmlimport::AsInt(*stepText) : 1, Parser().CurrentLine(), {}, {}};
  const std::string owner = currentObject_.empty() ? OuterOwner() : currentObject_ + ", ";
  for (const auto& [name, value] : subValues_) {
    const int kind = name == "no" ? 0 : name == "el" ? 1 : name == "fa" ? 2 : name == "ed" ? 3 : -1;
    if (kind < 0) continue;
    // An id and a value; faces and edges have their number between them.
    const std::size_t numbers = kind >= 2 ? 3 : 2;
    const std::vector<std::string> pieces = xmlimport::SplitAtBlanks(value.text);
    bool whole = pieces.size() == numbers;
    for (std::size_t i = 0; whole && i < numbers; ++i)
      whole = xmlimport::IsWholeNumber(pieces[i], i + 1 < numbers);
    if (!whole) {
      LeaveOut("selected value",
               FormatHostMessage("Error: %sline %d: the item \"%s\" of a \"SelectionData\" holds "
                                 "\"%s\", not %s; the item is not imported\n",
                                 owner.c_str(), value.line, name.c_str(),
                                 xmlimport::Excerpt(value.text).c_str(),
                                 kind >= 2 ? "an element id, a number and a value"
                                           : "an id and a value"));
      continue;
    }
    const int id = xmlimport::AsInt(pieces[0]);
    const int number = kind >= 2 ? xmlimport::AsInt(pieces[1]) : 0;
    // Faces and edges are numbered from 1 in the file, from 0 in the model.
    if (kind >= 2 && (number < 1 || number == INT_MAX)) {
      LeaveOut("selected value",
               FormatHostMessage("Error: %sline %d: the item \"%s\" of a \"SelectionData\" names "
                                 "%s %d of element %d, which no element has; the item is not "
                                 "imported\n",
                                 owner.c_str(), value.line, name.c_str(), kItemWords[kind], number,
                                 id));
      continue;
    }
    read.values.push_back(
        {kind, id, kind >= 2 ? number - 1 : 0, xmlimport::AsDouble(pieces[numbers - 1])});
  }
  subValues_.clear();
  valueSplit_ = false;
  for (const auto& [name, entry] : pending_)
    if (entry.kind == PendingProperty::kConstant && xmlimport::IsWholeNumber(entry.text, false))
      read.written.emplace(name, xmlimport::AsDouble(entry.text));
  spatialData_.push_back(std::move(read));
}

void SelectionReader::ApplySpatialData(HostEntity& object, const std::string& keyword,
                                       const std::map<std::string, int>& unitKinds) {
  if (spatialData_.empty()) return;
  std::vector<SpatialData> data;
  data.swap(spatialData_);
  PropertyBag& bag = object.GetProperties();
  const auto leaveOut = [&](const SpatialData& entry, const std::string& why) {
    LeaveOut("selection data",
             FormatHostMessage("Warning: line %d: %s: the values per location of \"SelectionData\" "
                               "step %d are not imported: %s\n",
                               entry.line, currentObject_.c_str(), entry.step, why.c_str()));
  };

  // The property each element distributes.
  std::vector<std::pair<const SpatialData*, std::string>> distributed;
  const SpatialRule* rule = nullptr;
  for (const SpatialRule& candidate : SpatialRules())
    if (keyword == candidate.keyword) rule = &candidate;
  for (const SpatialData& entry : data) {
    if (keyword == "Convection") {
      const ConvectionField* field = nullptr;
      for (const ConvectionField& candidate : kConvectionFields)
        if (entry.step == candidate.step) field = &candidate;
      if (field == nullptr) {
        leaveOut(entry, "a convection distributes its fields on steps 1 and 2 only");
        continue;
      }
      bag.SetInt(field->option, field->value);
      distributed.emplace_back(&entry, field->field);
      continue;
    }
    if (rule == nullptr) {
      leaveOut(entry, Brenn::FormatString("a %s has no property distributed by location",
                                          keyword.c_str()));
      continue;
    }
    if (rule->property != nullptr) {
      distributed.emplace_back(&entry, rule->property);
      continue;
    }
    int option = 0;
    const auto found = bag.Ints().find(rule->option);
    if (found != bag.Ints().end()) option = found->second;
    if (found == bag.Ints().end() || option < 0 ||
        option >= static_cast<int>(rule->byOption.size()) || rule->byOption[option] == nullptr) {
      leaveOut(entry, found == bag.Ints().end()
                          ? Brenn::FormatString("\"%s\", which names the distributed property, "
                                                "is not given",
                                                rule->option)
                          : Brenn::FormatString("\"%s\" %d names no distributed property",
                                                rule->option, option));
      continue;
    }
    distributed.emplace_back(&entry, rule->byOption[option]);
  }
  if (distributed.empty()) return;

  // The table's key: node ids, element ids, or element ids with face or edge
  // numbers (a whole element then under the number -1).
  bool kinds[4] = {false, false, false, false};
  for (const auto& [entry, property] : distributed)
    for (const SpatialValue& value : entry->values) kinds[value.kind] = true;
  if ((kinds[0] && (kinds[1] || kinds[2] || kinds[3])) || (kinds[2] && kinds[3])) {
    for (const auto& [entry, property] : distributed)
      leaveOut(*entry, "its locations mix nodes with elements, or faces with edges, which one "
                       "distribution cannot hold");
    return;
  }
  const int keyKind = kinds[0] ? 0 : kinds[2] ? 2 : kinds[3] ? 3 : 1;

  // One column per property; the rows in the order of their first location.
  std::vector<std::string> columns;
  std::map<std::pair<int, int>, std::size_t> rowOf;
  std::vector<std::pair<int, int>> keys;
  std::vector<std::vector<double>> rows;
  int conflicts = 0;
  // Per property, the locations that hold no value.
  std::vector<std::pair<std::string, int>> unsetValues;
  const TemperatureScales scales(model_->unitSystem, model_->absoluteTemperature == 0);
  for (const auto& [entry, property] : distributed) {
    const auto unit = unitKinds.find(property);
    const OwnValue own(bag, property, unit == unitKinds.end() ? -1 : unit->second,
                       IsAbsoluteTemperature(keyword, property) ? &scales : nullptr);
    const double written = ScaleOf(entry->written, property);
    if (own.Replaced()) {
      const double given = own.Given();
      bag.SetDouble(property, own.Held());
      if (!own.WasGiven())
        BRENN_XML_WARNING("Warning: line %d: %s: \"%s\" is not given; the values per location "
                          "of \"SelectionData\" step %d are held over an own value of %g in "
                          "the file's units\n",
                          entry->line, currentObject_.c_str(), property.c_str(), entry->step,
                          own.HeldInFile());
      else
        BRENN_XML_WARNING("Warning: line %d: %s: \"%s\" %g is the zero of this host's scale, "
                          "which scales no value per location; it is held as %g in the file's "
                          "units, and the values per location over it\n",
                          entry->line, currentObject_.c_str(), property.c_str(), given,
                          own.HeldInFile());
    }
    std::size_t column = 0;
    while (column < columns.size() && columns[column] != property) ++column;
    if (column == columns.size()) {
      columns.push_back(property);
      for (std::vector<double>& row : rows) row.push_back(kUnsetDouble);
    }
    for (const SpatialValue& value : entry->values) {
      const std::pair<int, int> key(value.id, keyKind >= 2 ? (value.kind == 1 ? -1 : value.sub) : 0);
      const auto placed = rowOf.emplace(key, rows.size());
      if (placed.second) {
        keys.push_back(key);
        rows.emplace_back(columns.size(), kUnsetDouble);
      }
      const bool unset = IsNoValue(value.value, own.WriterScale(), written);
      if (unset) {
        std::size_t counted = 0;
        while (counted < unsetValues.size() && unsetValues[counted].first != property) ++counted;
        if (counted == unsetValues.size()) unsetValues.emplace_back(property, 0);
        ++unsetValues[counted].second;
      }
      const double read = unset ? kUnsetDouble : own.Ratio(value.value);
      double& cell = rows[placed.first->second][column];
      if (!Brenn::IsUnsetDouble(cell) && cell != read) {
        // A location in two target sets is walked twice; with two values, the
        // first holds.
        if (++conflicts == 1)
          BRENN_XML_WARNING("Warning: line %d: %s: \"SelectionData\" step %d gives %s %d two values "
                        "(%g and %g); the first is kept\n",
                        entry->line, currentObject_.c_str(), entry->step, kItemWords[value.kind],
                        value.id, cell, read);
        continue;
      }
      cell = read;
    }
  }
  if (conflicts > 1)
    BRENN_XML_WARNING("Warning: %s: %d locations in all are given two values; the first of each is "
                  "kept\n",
                  currentObject_.c_str(), conflicts);
  if (conflicts > 0) leftOut_["selected value"] += conflicts;
  for (const auto& [property, count] : unsetValues)
    BRENN_XML_LOG(
        "%s: property \"%s\": %d locations have no value (the unset value, or the "
        "unset value over the scale); they are held without one\n",
        currentObject_.c_str(), property.c_str(), count);

  const int id = properties_.NextTableId();
  if (id < 0) {
    for (const auto& [entry, property] : distributed) leaveOut(*entry, "no table id is left");
    return;
  }
  TableRecord table(id, Brenn::FormatString("Table%d", id));
  std::vector<std::string> names;
  if (keyKind == 0) {
    names.push_back("Node ID");
  } else {
    names.push_back("Element ID");
    if (keyKind == 2) names.push_back("Face ID");
    if (keyKind == 3) names.push_back("Edge ID");
  }
  for (std::size_t i = 0; i < names.size(); ++i)
    table.AddIndependentQuantity(TableRecord::kNoQuantity);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    table.AddDependentQuantity(TableRecord::kNoQuantity);
    names.push_back(columns[i]);
  }
  table.SetVariableNames(names);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::vector<double> key{static_cast<double>(keys[r].first)};
    if (keyKind >= 2) key.push_back(keys[r].second);
    table.AddIndependentValues(key);
    table.AddDependentValues(rows[r]);
  }
  model_->tables.insert(std::move(table));
  bag.SetReference(FieldReference(keyword), id, PropertyBag::kTableRef);
  bag.SetInt("distributionType", kSpatialDistribution);
}

}  // namespace BrennVorn
