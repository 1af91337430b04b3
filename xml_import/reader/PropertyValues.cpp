// The values of a solution file's properties: pending values collected from
// the elements, their store as typed host properties, and their tables.
#include <algorithm>
#include <cctype>
#include <climits>
#include <string>
#include <vector>

#include "foundation/core/FormatString.h"
#include "foundation/units/UnitSelector.h"
#include "import_model/model/PropertyTables.h"
#include "xml_import/reader/ConverterText.h"
#include "xml_import/reader/PropertyStore.h"
#include "xml_import/reader/Vocabulary.h"

namespace BrennVorn {

using Brenn::CXMLData;
using xmlimport::AsDouble;
using xmlimport::AsInt;
using xmlimport::Excerpt;
using xmlimport::FindAttribute;
using xmlimport::kDatePartDefaults;
using xmlimport::kDateParts;
using xmlimport::NumberScanner;
using xmlimport::PropertyStore;
using xmlimport::ReferenceResolver;
using xmlimport::ValueCodes;
namespace vocabulary = xmlvocabulary;

namespace {

// Pairs a value type code with the word a message prints for it. Several codes may share one word,
// as the two field codes do.
struct TypeName {
  int code;
  const char* name;
};

// Names of the value types in the mismatch message.
const char* CodeTypeName(int code) {
  static const TypeName kNames[] = {
      {ValueCodes::kInteger, "integer"},
      {ValueCodes::kMaterialId, "material_id"},
      {ValueCodes::kIntArray, "int array"},
      {ValueCodes::kBool, "bool"},
      {ValueCodes::kDouble, "double"},
      {ValueCodes::kDoubleArray, "double array"},
      {ValueCodes::kString, "string"},
      {ValueCodes::kVector, "vector"},
      {ValueCodes::kAxis, "axis"},
      {ValueCodes::kPoint, "point"},
      {ValueCodes::kOrthoField, "field"},
      {ValueCodes::kField, "field"},
      {ValueCodes::kTable, "table"},
      {ValueCodes::kElementSetId, "element_set_id"},
      {ValueCodes::kDateTime, "date time"},
      {20, "date time"},
      {21, "date time"},
      {ValueCodes::kModelingObjectId, "modeling_object_id"},
  };
  for (const TypeName& entry : kNames)
    if (entry.code == code) return entry.name;
  // An unlisted code gives an empty text and not a null pointer, because callers hand the result
  // on as text for a message.
  return "";
}

}  // namespace

// ---------------------------------------------------------------------------
// Pending properties

void PropertyStore::AddSubValue(const std::string& name, const std::string& value) {
  // Children may repeat, as table rows and array values do, so several entries can stand under one
  // name. Entries of equal name keep the order in which they were added, and that gives rows and
  // array values their order later.
  subValues_.emplace(name, PendingProperty(value, PendingProperty::kConstant))->second.line =
      Parser().CurrentLine();
}

// Goes through the same filing as a property element, so the rule that the first of two values is
// kept holds here too.
void PropertyStore::AddPendingValue(const std::string& name, const std::string& value) {
  FilePending(name, PendingProperty(value, PendingProperty::kConstant));
}

// Turns the children gathered in subValues_ into one pending entry, by the property's type. Every
// path out leaves subValues_ empty, since values left there would be taken for children of the
// next property.
void PropertyStore::OnProperty(const CXMLData& data) {
  const Brenn::CXMLParent& element = data.Current();
  const std::string* name = FindAttribute(element, "name");
  if (!name) {
    subValues_.clear();
    return;
  }
  // The order of the two tests matters: a split value has been reported already, so its shape is
  // not checked and the property is not named a second time. The flag is then reset for the next
  // property.
  if (valueSplit_ || !CheckPropertyShape(element, *name)) {
    valueSplit_ = false;
    subValues_.clear();
    return;
  }
  // A missing type counts as a constant, as it does in CheckPropertyShape. The two must agree, or
  // a property would be checked as one shape and filed as another.
  const std::string* type = FindAttribute(element, "type");
  if (!type || *type == "Constant") {
    AddConstantProperty(*name);
  } else if (*type == "arraySSMO" || *type == "arrayFloat") {
    AddArrayProperty(*name);
  } else if (*type == "XYTable" || *type == "XXYTable") {
    std::vector<std::string> axes;
    // The attribute "x" wins; without it "x1" and "x2" are taken in this order, which is the order
    // in which the table's independents are added later.
    if (const std::string* x = FindAttribute(element, "x")) {
      axes.push_back(*x);
    } else {
      for (const char* axis : {"x1", "x2"})
        if (const std::string* value = FindAttribute(element, axis)) axes.push_back(*value);
    }
    AddTableProperty(*name, axes);
  } else {
    // The type of the modeling object the value names.
    const bool fresh = pending_.count(*name) == 0;
    // Whether the name was new has to be known before this call: FilePending keeps an earlier
    // entry, and the type of a second one must not be written onto the first. The entry is looked
    // up afterwards because not every set of children gets filed.
    AddConstantProperty(*name);
    const auto filed = pending_.find(*name);
    if (fresh && filed != pending_.end()) filed->second.objectType = *type;
  }
}

// Chooses the text by what was gathered: a lone "Value" gives its own text, and date parts give
// one text of numbers joined by blanks, which StoreTyped scans later.
void PropertyStore::AddConstantProperty(const std::string& name) {
  if (subValues_.empty()) {
    // A property without a value is filed with an empty one: its reader names
    // it where it needs a number, rather than it vanishing here.
    AddPendingValue(name, std::string());
  } else if (subValues_.size() == 1 && subValues_.begin()->first == "Value") {
    AddPendingValue(name, subValues_.begin()->second.text);
  } else if (subValues_.count("Year") != 0 || subValues_.count("Hour") != 0) {
    std::string date;
    // The parts are joined in the order of kDateParts, whatever their order in the file, because
    // the date is later read by position. A part the file leaves out gets the default of the same
    // index, so the parts after it do not move up.
    for (std::size_t i = 0; i < std::size(kDateParts); ++i) {
      const auto part = subValues_.find(kDateParts[i]);
      if (i != 0) date += ' ';
      date += part == subValues_.end() ? kDatePartDefaults[i] : part->second.text;
    }
    AddPendingValue(name, date);
  }
  subValues_.clear();
}

// Joins the values into one text with a blank after each: 1, 2 and 5 give "1 2 5 ", which
// StoreTyped splits again. Without children nothing is filed, and the property then counts as
// absent.
void PropertyStore::AddArrayProperty(const std::string& name) {
  if (!subValues_.empty()) {
    std::string text;
    const auto values = subValues_.equal_range("Value");
    for (auto it = values.first; it != values.second; ++it) text += it->second.text + ' ';
    FilePending(name, PendingProperty(text, PendingProperty::kArray));
  }
  subValues_.clear();
}

// Rows become numbers here, unlike constants and arrays, whose text is kept until StoreTyped knows
// the type wanted. An entry is filed even when no row is left, so the axis names still reach the
// table.
void PropertyStore::AddTableProperty(const std::string& name,
                                     const std::vector<std::string>& axisNames) {
  std::vector<std::vector<double>> rows;
  const auto entries = subValues_.equal_range("_");
  for (auto it = entries.first; it != entries.second; ++it) {
    // The row is put in place first and filled through this reference. For "1 2x 3" the 1 is
    // stored, 2x fails and pop_back removes the whole row, while the rows before it stay. The
    // reference is dead after that, hence the break.
    std::vector<double>& row = rows.emplace_back();
    for (const std::string& piece : xmlimport::SplitAtBlanks(it->second.text)) {
      if (xmlimport::IsWholeNumber(piece, false)) {
        row.push_back(AsDouble(piece));
        continue;
      }
      // A row with a text that is no number is left out, not read as the
      // numbers its texts start with.
      LeaveOut("table row", FormatHostMessage("Error: %sline %d: a row of property \"%s\" holds "
                                              "\"%s\", which is no number; the row \"%s\" is not "
                                              "imported\n",
                                              TableOwner().c_str(), Parser().CurrentLine(),
                                              name.c_str(), xmlimport::Excerpt(piece).c_str(),
                                              xmlimport::Excerpt(it->second.text).c_str()));
      rows.pop_back();
      break;
    }
  }
  subValues_.clear();
  FilePending(name, PendingProperty(axisNames, std::move(rows)));
}

// ---------------------------------------------------------------------------
// Typed store

void PropertyStore::SetTypedProperty(PropertyBag& bag, const std::string& name, int code,
                                     const PendingProperty& entry, int unitKind, int tableFlag) {
  // The entry may be a reference into pending_, so it has to be stored before the name is erased.
  // The erasure does not depend on success: a refused value goes too, and is not reported again as
  // unread.
  StoreTyped(bag, name, code, entry, unitKind, tableFlag);
  pending_.erase(name);
}

// Has objects checked that are named by plain integers. The resolver decides by property name and
// owner set whether the integers are references at all; a negative kind means they are not.
void PropertyStore::NoteIntegerReferences(const std::string& name, const std::vector<int>& ids,
                                          int line) {
  const int kind = ReferenceResolver::IntegerReferenceKind(name, context_.ownerSet_);
  if (kind < 0) return;
  // 0 and below name no object; the others are checked when the document is
  // read, as the references held as such are.
  for (const int id : ids)
    if (id > 0)
      resolver_.AddReference(
          {"\"" + name + "\"" + (currentObject_.empty() ? "" : " of " + currentObject_), line, id,
           kind});
}

// Converts one pending entry to the type that code asks for and puts it into the bag. The first
// switch refuses text that is no number, the second stores. A refused value leaves the bag as it
// was. The entry is not removed from pending_ here; that is up to the caller.
void PropertyStore::StoreTyped(PropertyBag& bag, const std::string& name, int code,
                               const PendingProperty& entry, int unitKind, int tableFlag) {
  const Brenn::UnitSelector& units = Brenn::UnitSelector::Get();
  const bool constant = entry.kind == PendingProperty::kConstant;
  // Reports a table or an array where a single value is wanted. The result guards the store that
  // follows, so a mismatch is named and nothing is stored.
  const auto requireConstant = [&]() {
    if (!constant) ReportTypeMismatch(name, CodeTypeName(code), entry.line);
    return constant;
  };
  // Returns the numbers or an empty vector, so callers test for empty and need no message of their
  // own. The finite check is separate because a text can scan as a number and still be infinite.
  const auto scan = [&](std::size_t count, const char* message) {
    std::vector<double> values;
    if (!NumberScanner(entry.text).Doubles(values, count)) {
      BRENN_XML_ERROR(message, name.c_str());
      return std::vector<double>();
    }
    if (!FiniteValues(name, entry.text, values, entry.line)) return std::vector<double>();
    return values;
  };

  // A value whose text is no number is left out (named and counted), not read as
  // the number its text starts with.
  switch (code) {
    case kInteger:
    case kMaterialId:
    case kElementSetId:
    case kModelingObjectId:
    case kBool:
    case kDouble:
    case kField:
    case kOrthoField:
      // Entries of another kind skip this check; the second switch reports them or, for the field
      // codes, builds a table. Integers are demanded for all but the double and field codes, so
      // 2.5 is refused for a bool and kept for a field.
      if (constant && !CheckNumbers(name, entry, code != kDouble && code != kField &&
                                                     code != kOrthoField))
        return;
      break;
    case kIntArray:
    case kDoubleArray:
      // A wrong kind is again left to the mismatch report in the second switch. The int array
      // demands integers, the double array takes other numbers too.
      if (entry.kind == PendingProperty::kArray && !CheckNumbers(name, entry, code == kIntArray))
        return;
      break;
    default:
      break;
  }

  switch (code) {
    case kInteger:
      if (requireConstant()) {
        bag.SetInt(name, AsInt(entry.text));
        NoteIntegerReferences(name, {AsInt(entry.text)}, entry.line);
      }
      break;
    case kMaterialId:
    case kElementSetId:
    case kModelingObjectId:
      if (requireConstant()) {
        const int id = AsInt(entry.text);
        // An optical property is plain or advanced, as the type of the object
        // named says; the two are numbered apart.
        const int named = code == kMaterialId     ? ReferenceResolver::kMaterialRef
                          : code == kElementSetId ? ReferenceResolver::kGroupRef
                                                  : ReferenceResolver::ModelingObjectKind(
                                                        name, entry.objectType);
        // One id carries two kinds: named is the resolver's, used when the object is checked, and
        // kind is the bag's, stored with the value. The advanced optical case is derived from
        // named, so the two cannot disagree about it.
        const int kind = code == kMaterialId     ? PropertyBag::kMaterialRef
                         : code == kElementSetId ? PropertyBag::kElementSetRef
                         : named == ReferenceResolver::kAdvancedOpticalRef
                             ? ReferenceResolver::kAdvancedOpticalBagRef
                             : PropertyBag::kModelingObjectRef;
        // An id of 0 or below is stored as well, so the bag keeps what the file said; it is just
        // not handed to the resolver.
        bag.SetReference(name, id, kind);
        // 0 and below name no object; the others are checked when the document
        // is read.
        if (id > 0)
          resolver_.AddReference(
              {"\"" + name + "\"" + (currentObject_.empty() ? "" : " of " + currentObject_),
               entry.line, id, named});
      }
      break;
    case kBool:
      // The value 1 alone is true; 0 gives false, and so do 2 and -1.
      if (requireConstant()) bag.SetBool(name, AsInt(entry.text) == 1);
      break;
    case kDouble:
      // The text is in the file's unit and is converted before it is stored. The caller's unitKind
      // tells which conversion applies.
      if (requireConstant()) bag.SetDouble(name, units.FromFile(AsDouble(entry.text), unitKind));
      break;
    case kString:
      if (requireConstant()) bag.SetString(name, entry.text);
      break;
    case kIntArray:
    case kDoubleArray: {
      if (entry.kind != PendingProperty::kArray) {
        ReportTypeMismatch(name, CodeTypeName(code), entry.line);
        break;
      }
      // CheckNumbers split the same text in the same way, so these are the pieces it tested. A
      // text without pieces gives an empty array, which is stored as such.
      const std::vector<std::string> pieces = xmlimport::SplitAtBlanks(entry.text);
      if (code == kIntArray) {
        std::vector<int> values;
        for (const std::string& piece : pieces) values.push_back(AsInt(piece));
        bag.SetIntArray(name, values, 0);
        NoteIntegerReferences(name, values, entry.line);
      } else {
        std::vector<double> values;
        for (const std::string& piece : pieces)
          values.push_back(units.FromFile(AsDouble(piece), unitKind));
        bag.SetDoubleArray(name, values, PropertyBag::kPlainArray);
      }
      break;
    }
    case kVector:
    case kPoint:
      if (requireConstant()) {
        const std::vector<double> values = scan(3, "Error getting vector for prop %s\n");
        // An empty result means that scan has already reported the failure, so the bag is left
        // alone without a second message.
        if (!values.empty())
          bag.SetDoubleArray(name, values,
                             code == kVector ? PropertyBag::kVector : PropertyBag::kPoint);
      }
      break;
    case kAxis:
      if (requireConstant()) {
        // An axis is six numbers in one text and is stored as one array, all or nothing, like the
        // three of a vector.
        const std::vector<double> values = scan(6, "Error getting axis for prop %s\n");
        if (!values.empty()) bag.SetDoubleArray(name, values, PropertyBag::kAxis);
      }
      break;
    case kDateTime:
    case 20:
    case 21:
      if (requireConstant()) {
        // Seven integers are read by position from a text such as AddConstantProperty joins. Once
        // one fails, the && stops further scanning, so a text with six numbers is refused as a
        // whole and no partly filled date is stored.
        std::vector<int> parts(7);
        NumberScanner scanner(entry.text);
        bool complete = true;
        for (int& part : parts) complete = complete && scanner.Int(part);
        if (complete)
          bag.SetDateTime(name, parts);
        else
          BRENN_XML_ERROR("Error getting date time for prop %s\n", name.c_str());
      }
      break;
    case kMultiString:
      // The lines as one text, a line feed between two; the host takes them apart.
      if (requireConstant()) bag.SetString(name, entry.text);
      break;
    case kSection:
      BRENN_XML_ERROR("Error: type section not yet implemented, prop= %s\n", name.c_str());
      break;
    case kPpt:
      BRENN_XML_ERROR("Error: type ppt not yet implemented, prop= %s\n", name.c_str());
      break;
    case kOrthoField:
    case kField:
      // A field has two forms: a constant becomes a converted double, a table becomes a record of
      // its own with a reference to it in the bag. An array is neither and is reported.
      if (entry.kind == PendingProperty::kConstant) {
        bag.SetDouble(name, units.FromFile(AsDouble(entry.text), unitKind));
      } else if (entry.kind == PendingProperty::kTable) {
        const int id = CreatePropertyTable(name, code, entry, unitKind, tableFlag);
        // CreatePropertyTable gives -1 when no id is left. The reference is skipped then, so the
        // bag does not point to a table that was not made.
        if (id > 0) bag.SetReference(name, id, PropertyBag::kTableRef);
      } else {
        ReportTypeMismatch(name, CodeTypeName(code), entry.line);
      }
      break;
    case kTable:
      if (entry.kind != PendingProperty::kConstant) {
        const int id = CreatePropertyTable(name, code, entry, unitKind, tableFlag);
        if (id > 0) bag.SetReference(name, id, PropertyBag::kTableRef);
      } else if (entry.text.find_first_not_of(" \t\r\n") != std::string::npos) {
        // A value where only a table is read is not taken for one; an empty
        // one (how a table the model does not hold is written) is no table.
        ReportTypeMismatch(name, CodeTypeName(code), entry.line);
      }
      break;
    default:
      BRENN_XML_ERROR("Error: Undefined type for prop %s", name.c_str());
      break;
  }
}

// ---------------------------------------------------------------------------
// Tables

int PropertyStore::NextTableId() const { return BrennVorn::NextTableId(*model_); }

namespace {

// Row layouts of the tables that carry vectors of an orbit over time: one time
// column, then dependents of fixed quantities.
struct FixedLayout {
  // Two property names that share one layout; either of them selects it.
  const char* names[2];
  // Quantities of the value columns from left to right. The time column is not counted, so a row
  // needs one number more than this list has entries.
  std::vector<int> dependents;
  // Dependents taken from a row: all values after the first (0), or exactly this many.
  std::size_t exactDependents;
  // Whether the angle columns are written in degrees (the orbit's writer turns the
  // host's radians into degrees; the solar heating's writes its numbers as held).
  bool degrees = false;
};

// The name has to match exactly. A null result tells the caller to lay the table out in another
// way. The array is static, so the pointer stays valid after the return.
const FixedLayout* FindFixedLayout(const std::string& name) {
  static const FixedLayout kLayouts[] = {
      {{"Earth Solar Planet Vectors Spherical Field", "Other Solar Planet Vectors Spherical Field"},
       {46, 46, 46, 46},
       0},
      {{"Earth Sun Planet Vectors Spherical", "Other Sun Planet Vectors Spherical"},
       {46, 46, 46, 46, 29},
       5,
       true},
      {{"Earth Solar Planet Vectors Cartesian Field", "Other Solar Planet Vectors Cartesian Field"},
       std::vector<int>(6, 29),
       0},
      {{"Earth Sun Planet Vectors Cartesian", "Other Sun Planet Vectors Cartesian"},
       std::vector<int>(7, 29),
       0},
  };
  for (const FixedLayout& layout : kLayouts)
    if (name == layout.names[0] || name == layout.names[1]) return &layout;
  return nullptr;
}

}  // namespace

// Builds a table record from the pending rows, adds it to the model and returns its id for the bag
// to refer to. The property name selects one of three layouts: fixed columns over time, three
// values over one axis, or one value over the named axes. Without a free id it returns -1 and adds
// nothing.
int PropertyStore::CreatePropertyTable(const std::string& name, int /*code*/,
                                       const PendingProperty& entry, int unitKind, int tableFlag) {
  // The id is worked out from the model, which does not hold this table until the insertion at the
  // end. No other table may be added in between, or both could get the same id.
  const int id = NextTableId();
  if (id < 0) {
    BRENN_XML_ERROR("Error, no table id left for property %s\n", name.c_str());
    return -1;
  }
  TableRecord table(id, Brenn::FormatString("Table%d", id));
  table.SetFlag(tableFlag);
  table.SetSourceLine(entry.line);
  // The values of a property's table convert as its constant does: by the
  // property's unit, which the host gives when the table is given to it.
  const int dependentQuantity = TableRecord::kPropertyQuantity;

  // A row that does not fit the table is named, counted and left out.
  const auto leaveOutRow = [&](const std::vector<double>& row) {
    LeaveOut("table row",
             FormatHostMessage("Warning: line %d: a row of %d numbers of table %s left out\n",
                               entry.line, static_cast<int>(row.size()), name.c_str()));
  };
  // Rows without a value after their independents, or too short for the
  // layout, are left out.
  const auto addRows = [&](std::size_t exactDependents) {
    AddPropertyRows(table, entry.rows, exactDependents, unitKind, leaveOutRow);
  };

  if (const FixedLayout* layout = FindFixedLayout(name)) {
    // A row the layout does not fit would leave a table the host refuses, and
    // with it the whole import: such rows are left out, and a table none of
    // whose rows fit keeps the value columns of its first row.
    std::size_t width = 1 + layout->dependents.size();
    // The width counts the time column. Five dependents with exactDependents 5 give 6, and rows of
    // 6 or more numbers fit. With exactDependents 0 the length must match, so four dependents take
    // rows of 5 numbers and no others.
    bool exactWidth = layout->exactDependents == 0;
    // Reads width and exactWidth by reference, so after the fallback below has changed them the
    // same test measures rows against the new width.
    const auto fits = [&](const std::vector<double>& row) {
      return exactWidth ? row.size() == width : row.size() >= width;
    };
    // The time of the rows, by its axis word when the file gives one: a word
    // the reader does not know is named, and its numbers held without a unit.
    constexpr int kTimeQuantity = 16;
    table.AddIndependentQuantity(entry.axisNames.empty()
                                     ? kTimeQuantity
                                     : units_.TableAxisQuantity(entry.axisNames[0], name,
                                                                entry.line));
    bool inLayout = false;
    // One fitting row is enough to choose the known layout; rows that do not fit are then dropped
    // singly in the loop below. A table without rows gets the known layout too.
    if (entry.rows.empty() || std::any_of(entry.rows.begin(), entry.rows.end(), fits)) {
      for (int quantity : layout->dependents) table.AddDependentQuantity(quantity);
      inLayout = true;
    } else {
      const std::size_t expected = width - 1;
      // The first row sets the width, with at least one value beside the time. A first row of 4
      // numbers gives three value columns, and later rows of another length are left out. A first
      // row of 1 number gives width 2 and is itself left out.
      width = std::max<std::size_t>(entry.rows.empty() ? 2 : entry.rows.front().size(), 2);
      exactWidth = true;
      for (std::size_t i = 1; i < width; ++i) table.AddDependentQuantity(dependentQuantity);
      BRENN_XML_WARNING(
          "Warning: line %d: table %s has %d value columns, not %d; read as written\n", entry.line,
          name.c_str(), static_cast<int>(width - 1), static_cast<int>(expected));
    }
    for (const std::vector<double>& row : entry.rows) {
      if (!fits(row)) {
        leaveOutRow(row);
        continue;
      }
      // fits has made sure of at least width numbers, and width is at least 2, so the time and a
      // value exist. Numbers beyond width are dropped here.
      std::vector<double> values(row.begin() + 1, row.begin() + static_cast<long>(width));
      constexpr int kAngleQuantity = 46;
      // With the dependents 46, 46, 46, 46, 29 the first four values are converted and the fifth
      // stays. The inLayout test matters twice: in the fallback the columns are not these
      // quantities, and there may be more of them than dependents has entries.
      for (std::size_t i = 0; inLayout && layout->degrees && i < values.size(); ++i)
        if (layout->dependents[i] == kAngleQuantity)
          values[i] = Brenn::UnitSelector::Get().FromFile(values[i], 7);
      table.AddIndependentValues({row[0]});
      table.AddDependentValues(values);
    }
  } else if (name == "OverrideThermalConductivityOrtho") {
    table.AddIndependentQuantity(
        entry.axisNames.empty() ? TableRecord::kNoQuantity
                                : units_.TableAxisQuantity(entry.axisNames[0], name, entry.line));
    // Three columns of the same quantity over a single axis. Axis names after the first are not
    // used.
    for (int i = 0; i < 3; ++i) table.AddDependentQuantity(dependentQuantity);
    // The three conductivities are one quantity with the constant form: converted
    // alike.
    addRows(3);
  } else {
    // The independents are added in the order of the axis names, so the leading numbers of a row
    // have to stand in that order too, with the value after them.
    for (const std::string& axis : entry.axisNames)
      table.AddIndependentQuantity(units_.TableAxisQuantity(axis, name, entry.line));
    table.AddDependentQuantity(dependentQuantity);
    addRows(0);
  }
  // Has to come before the insertion, which moves the table's contents away.
  NameRowOrder(table, name, entry);
  model_->tables.insert(std::move(table));
  return id;
}

// Rows of a table over one variable stand in ascending order of it, each value
// once: the host interpolates between neighbours in that order. Rows out of
// order, or a value given twice, are kept as written and named with what the
// table then means.
void PropertyStore::NameRowOrder(const TableRecord& table, const std::string& name,
                                 const PendingProperty& entry) {
  // With several independents a value of one column repeats as a matter of course, so order and
  // repetition say nothing there.
  if (table.IndependentQuantities().size() != 1) return;
  std::vector<double> values;
  for (const std::vector<double>& row : table.IndependentValues()) values.push_back(row.front());
  const std::string axis = Excerpt(entry.axisNames.empty() ? std::string("x") : entry.axisNames.front());
  // Finds the first value that is smaller than the one before it: for 1, 3, 2, 4 that is 2, and
  // the message names 2 after 3. Equal neighbours pass. The first element cannot be the result, so
  // back - 1 exists.
  const auto back = std::is_sorted_until(values.begin(), values.end());
  if (back != values.end())
    BRENN_XML_WARNING(
        "Warning: %sline %d: table %s: the row of \"%s\" %g follows the row of %g, out of "
        "ascending order; the rows are kept as written, and the table is read in ascending "
        "order of \"%s\"\n",
        TableOwner().c_str(), entry.line, name.c_str(), axis.c_str(), *back, *(back - 1),
        axis.c_str());
  // Sorts the local copy, so equal values meet even when the file has them apart. The rows in the
  // table keep their order.
  std::sort(values.begin(), values.end());
  // Names the lowest repeated value and no further ones. In 1, 2, 2, 2, 3 the search stops at the
  // second element and upper_bound at the fifth, which gives 3 rows.
  const auto twice = std::adjacent_find(values.begin(), values.end());
  if (twice != values.end())
    BRENN_XML_WARNING(
        "Warning: %sline %d: table %s: \"%s\" %g is given in %d rows; they are kept as "
        "written, and the table steps at %g from the value of the first of them to that of the "
        "last\n",
        TableOwner().c_str(), entry.line, name.c_str(), axis.c_str(), *twice,
        static_cast<int>(std::upper_bound(values.begin(), values.end(), *twice) - twice), *twice);
}

// Reads a thickness table along the same path as a table property: its rows are filed as pending
// under a fixed name and taken from there into a table record within this one call.
void PropertyStore::OnThicknessTable(const CXMLData& data) {
  const Brenn::CXMLParent& element = data.Current();
  const std::string* uid = FindAttribute(element, "uid");
  const std::string* type = FindAttribute(element, "type");
  if (!uid || !type || (*type != "XYTable" && *type != "XXYTable" && *type != "XXXYTable")) {
    // The message follows the order of the tests, with uid first, because the other two messages
    // print the uid and must not be reached without one.
    LeaveOut("ThicknessTable",
             !uid ? FormatHostMessage("Warning: line %d: a thickness table without uid; not "
                                      "imported\n",
                                      Parser().CurrentLine())
             : !type
                 ? FormatHostMessage("Warning: line %d: thickness table %s has no type; not "
                                     "imported\n",
                                     Parser().CurrentLine(), Excerpt(*uid).c_str())
                 : FormatHostMessage("Warning: line %d: thickness table %s has the type \"%s\", "
                                     "which this reader does not know (it knows \"XYTable\", "
                                     "\"XXYTable\" and \"XXXYTable\"); not imported\n",
                                     Parser().CurrentLine(), Excerpt(*uid).c_str(),
                                     Excerpt(*type).c_str()));
    // The rows gathered so far are dropped with the table, or they would be added to the next
    // element that reads subValues_.
    subValues_.clear();
    return;
  }
  std::vector<std::string> axes;
  if (const std::string* x = FindAttribute(element, "x")) {
    axes.push_back(*x);
  } else {
    for (const char* axis : {"x1", "x2", "x3"})
      if (const std::string* value = FindAttribute(element, axis)) axes.push_back(*value);
  }
  // The axes of a thickness table are places, their numbers lengths: a
  // coordinate ("X", "Y", "Z", in either case) or "Length", as our exports
  // write them. Any other word is named; its numbers are still read as lengths.
  for (const std::string& axis : axes) {
    static const char* const kPlaces[] = {"X", "Y", "Z", "x", "y", "z", "Length"};
    if (std::find(std::begin(kPlaces), std::end(kPlaces), axis) != std::end(kPlaces)) continue;
    LeaveOut("table axis",
             FormatHostMessage("Warning: line %d: thickness table %s: the axis \"%s\" is no "
                               "coordinate the reader knows (it knows \"X\", \"Y\", \"Z\" "
                               "and \"Length\"); its numbers are read as lengths\n",
                               Parser().CurrentLine(), Excerpt(*uid).c_str(),
                               Excerpt(axis).c_str()));
  }
  // A pending property of the same name filed earlier would win over these rows.
  pending_.erase("thickness field");
  // The rows have to be filed before CreateThicknessTable runs, as it looks for them in pending_
  // under this name.
  AddTableProperty("thickness field", axes);
  resolver_.ThicknessTableRead(AsInt(*uid));
  CreateThicknessTable(AsInt(*uid));
}

// Does nothing when no rows are pending under the fixed name.
void PropertyStore::CreateThicknessTable(int uid) {
  const auto entry = pending_.find("thickness field");
  if (entry != pending_.end()) BuildThicknessTable(uid, entry->second);
}

// When the resolver's map already gives the uid a table id, the record with that id is replaced,
// so references to it keep their number. Otherwise the uid itself becomes the id and is entered in
// the map.
void PropertyStore::BuildThicknessTable(int uid, const PendingProperty& entry) {
  int id = uid;
  const auto mapped = resolver_.ThicknessTableIds().find(uid);
  if (mapped != resolver_.ThicknessTableIds().end()) {
    id = mapped->second;
    // The old record goes first, so that the insertion at the end does not meet one with the same
    // id.
    model_->tables.erase(TableRecord(id));
  } else {
    resolver_.ThicknessTableIds()[uid] = uid;
  }
  TableRecord table(id, Brenn::FormatString("Table%d", id));
  table.SetFlag(0);
  table.SetSourceLine(entry.line);
  const std::size_t axes = entry.axisNames.size();
  // Axes and values get the same quantity, and the numbers go into the table as read, without
  // conversion in this method.
  for (std::size_t i = 0; i < axes; ++i) table.AddIndependentQuantity(29);
  table.AddDependentQuantity(29);
  for (const std::vector<double>& row : entry.rows) {
    // Keeps the iterator sums below within the row. The minimum of 1 also skips an empty row when
    // there are no axes.
    if (row.size() < std::max<std::size_t>(axes, 1)) continue;
    table.AddIndependentValues(
        std::vector<double>(row.begin(), row.begin() + static_cast<long>(axes)));
    // The row 0 1 5 with two axes gives the independents 0 and 1 and the dependent 5.
    table.AddDependentValues(std::vector<double>(row.begin() + static_cast<long>(axes), row.end()));
  }
  model_->tables.insert(std::move(table));
  // CreateThicknessTable passes entry as a reference into pending_, so nothing may read it after
  // this line. The name is then free for the next thickness table.
  pending_.erase("thickness field");
}

// Tests the text before StoreTyped converts it. False means that the value has been named and
// counted already, so the caller just returns.
bool PropertyStore::CheckNumbers(const std::string& name, const PendingProperty& entry,
                                 bool integers) {
  bool numbers = true;
  // An array is exempt: one without pieces is a list of no values and passes.
  const bool empty = entry.kind != PendingProperty::kArray &&
                     entry.text.find_first_not_of(" \t\r\n") == std::string::npos;
  if (entry.kind == PendingProperty::kArray) {
    // One bad piece fails the whole array, so "1 2 x" is refused rather than stored as two values.
    for (const std::string& piece : xmlimport::SplitAtBlanks(entry.text))
      numbers = numbers && xmlimport::IsWholeNumber(piece, integers);
  } else {
    numbers = !empty && xmlimport::IsWholeNumber(entry.text, integers);
  }
  if (numbers) return true;
  const std::string where = currentObject_.empty() ? std::string() : currentObject_ + ", ";
  // An empty text gets its own message, since there would be nothing to quote in the other one.
  if (empty) {
    LeaveOut("property value",
             FormatHostMessage("Error: %sline %d: property \"%s\" has no value; it is not "
                               "imported\n",
                               where.c_str(), entry.line, name.c_str()));
    return false;
  }
  LeaveOut("property value",
           FormatHostMessage("Error: %sline %d: property \"%s\" is not %s: \"%s\"; the value is "
                             "not imported\n",
                             where.c_str(), entry.line, name.c_str(),
                             entry.kind == PendingProperty::kArray
                                 ? (integers ? "a list of integers" : "a list of numbers")
                                 : (integers ? "an integer" : "a number"),
                             xmlimport::Excerpt(entry.text).c_str()));
  return false;
}

// Compares the children in subValues_ with what the property's type allows, before anything is
// filed. It stops at the first problem, empties subValues_ and reports it. A property without
// children passes.
bool PropertyStore::CheckPropertyShape(const Brenn::CXMLParent& element, const std::string& name) {
  const std::string* type = FindAttribute(element, "type");
  const std::string typeText = type ? *type : std::string("Constant");
  vocabulary::Quantity shape = vocabulary::Quantity::kConstant;
  std::string problem;
  if (const vocabulary::Word* word =
          vocabulary::Find(vocabulary::Context::kPropertyType, typeText)) {
    shape = word->quantity;
  } else if (const vocabulary::Word* other =
                 vocabulary::FindOtherCase(vocabulary::Context::kPropertyType, typeText)) {
    // A type that differs from a known one in case alone is a problem, not the type of a modeling
    // object; otherwise a misspelt table type would be filed as a constant.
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
  // Constants take at most one "Value" and tables none, while the array types may hold several.
  // Rows belong to tables alone.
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
  // upper_bound jumps past all entries of the current name, so a name is looked at once however
  // often it was given. "Value" is exempt because its number was judged by the shape above.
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

// Constants, arrays and tables all come through here, which gives them one rule for duplicates:
// the map refuses a name it already holds, and the new entry is discarded.
void PropertyStore::FilePending(const std::string& name, PendingProperty entry) {
  // Held in a local as well, because entry has been moved from by the time the message needs its
  // line.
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

// Takes a property from pending_ into the bag, under another name if the caller wants one. An
// absent property is no error. The entry is erased even when StoreTyped refused it, so
// DropUnreadProperties does not report it once more.
void PropertyStore::StorePending(PropertyBag& bag, const std::string& name,
                                 const std::string& storedName, int code, int unitKind,
                                 int tableFlag) {
  const auto found = pending_.find(name);
  if (found == pending_.end()) return;
  StoreTyped(bag, storedName, code, found->second, unitKind, tableFlag);
  pending_.erase(found);
}

void PropertyStore::StoreDescription(PropertyBag& bag) {
  // This type is stored as plain text, so the unit kind of -1 and the table flag have no effect.
  StorePending(bag, kDescription, kDescription, kMultiString, -1, 1);
}

// Reads three numbers as StoreTyped does for a point, but stores them transformed. The entry is
// not removed from pending_ here.
void PropertyStore::SetTransformedPoint(PropertyBag& bag, const std::string& name,
                                        const PendingProperty& entry,
                                        const Brenn::Transform3x4& transform) {
  if (entry.kind != PendingProperty::kConstant) {
    ReportTypeMismatch(name, "point", entry.line);
    return;
  }
  std::vector<double> values;
  if (!NumberScanner(entry.text).Doubles(values, 3)) {
    BRENN_XML_ERROR("Error getting vector for prop %s\n", name.c_str());
    return;
  }
  // Comes before the transform, because one infinite coordinate could spread to the other two
  // through it.
  if (!FiniteValues(name, entry.text, values, entry.line)) return;
  Brenn::CPoint point(values[0], values[1], values[2]);
  transform.Apply(point, 0, 0, 0);
  bag.SetDoubleArray(name, {point.X(), point.Y(), point.Z()}, PropertyBag::kPoint);
}

}  // namespace BrennVorn
