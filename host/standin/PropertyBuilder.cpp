// The property calls of the builder handles (PropertySetFiller in Builder.h).
#include <stdexcept>
#include <utility>

#include "host/standin/Builder.h"
#include "host/standin/Store.h"

namespace standin {

namespace {

// Callers test a condition and then go on to use what they tested; because this call does not
// return, Add and Last need no else branch before they dereference.
[[noreturn]] void BuilderError(const std::string& what) {
  throw std::logic_error("stand-in builder: " + what);
}

// The kinds whose value may come from a field table, as MarkTable requires. MaterialProperty is
// not among them because it carries its points in numbers, not behind a tableKey.
bool IsTableKind(ValueKind kind) {
  return kind == ValueKind::Double || kind == ValueKind::ScalarField ||
         kind == ValueKind::DoubleField || kind == ValueKind::VectorField ||
         kind == ValueKind::Field;
}

// Kinds that MarkUnset accepts. It throws for the rest, for example Bool, Text or VectorField.
bool CanBeUnset(ValueKind kind) {
  return kind == ValueKind::Int || kind == ValueKind::Double || kind == ValueKind::ScalarField ||
         kind == ValueKind::DoubleField || kind == ValueKind::Axis ||
         kind == ValueKind::MaterialProperty;
}

}  // namespace

// Common path of the Add calls. It builds a fresh PropertyData, so marks and units of an earlier
// property of the same name do not carry over, and remembers it in last_ for the Mark calls. The
// set is looked up by key each time, and a missing set throws. The set owns the property through a
// shared pointer, so the returned reference survives growth of the list.
PropertyData& PropertySetFiller::Add(const std::string& name, ValueKind kind) {
  PropertySetData* set = store_->FindPropertySet(setKey_);
  if (!set) BuilderError("no property set " + std::to_string(setKey_));
  store_->TemplateChanged(setKey_);
  auto property = std::make_shared<PropertyData>();
  property->name = name;
  property->kind = kind;
  // A repeated name takes over the old position: adding A, B and then A again leaves the order A,
  // B with the new A. The pointer is swapped rather than the contents, so whoever shares the old
  // property keeps its old value.
  for (auto& existing : set->properties) {
    if (existing->name == name) {
      existing = property;
      last_ = property.get();
      return *property;
    }
  }
  set->properties.push_back(property);
  last_ = property.get();
  return *property;
}

// Yields the property of the latest Add, so a mark has to follow directly after the property it is
// meant for. The call name goes into the error text when nothing was added yet.
PropertyData& PropertySetFiller::Last(const char* call) {
  if (!last_) BuilderError(std::string(call) + " before any property");
  return *last_;
}

void PropertySetFiller::AddBool(const std::string& name, bool value) {
  Add(name, ValueKind::Bool).flag = value;
}

void PropertySetFiller::AddInt(const std::string& name, int value) {
  Add(name, ValueKind::Int).integer = value;
}

void PropertySetFiller::AddNumber(const std::string& name, ValueKind kind, double value,
                                  const Dims& dims) {
  PropertyData& property = Add(name, kind);
  property.number = value;
  property.SetUnit(0, dims.unit);
}

// The value is one list of three numbers, but each component has a unit slot of its own, 0 to 2,
// which RenderProperty prints one after the other.
void PropertySetFiller::AddVectorField(const std::string& name, const V3& components, const Dims& x,
                                       const Dims& y, const Dims& z) {
  PropertyData& property = Add(name, ValueKind::VectorField);
  property.numbers.assign(components.begin(), components.end());
  property.SetUnit(0, x.unit);
  property.SetUnit(1, y.unit);
  property.SetUnit(2, z.unit);
}

void PropertySetFiller::AddField(const std::string& name, const FieldTableHandle& table) {
  Add(name, ValueKind::Field).tableKey = table.Key();
}

void PropertySetFiller::AddText(const std::string& name, ValueKind kind, const std::string& text,
                                std::vector<std::string> items) {
  PropertyData& property = Add(name, kind);
  property.SetText(text);
  property.SetStrings(std::move(items));
}

void PropertySetFiller::AddMultiText(const std::string& name, std::vector<std::string> strings) {
  Add(name, ValueKind::MultiText).SetStrings(std::move(strings));
}

void PropertySetFiller::AddDateTime(const std::string& name, int year, int month, int day, int hour,
                                    int minute, int second, int millisecond) {
  PropertyData& property = Add(name, ValueKind::DateTime);
  property.MutableDate()[0] = year;
  property.MutableDate()[1] = month;
  property.MutableDate()[2] = day;
  property.MutableTime()[0] = hour;
  property.MutableTime()[1] = minute;
  property.MutableTime()[2] = second;
  property.MutableTime()[3] = millisecond;
}

// The kind decides how the flat list is read later: RenderValue takes Vector and Axis as two
// triples, so they need six numbers, Point as one triple, and DoubleArray at whatever length it
// has.
void PropertySetFiller::AddNumbers(const std::string& name, ValueKind kind,
                                   std::vector<double> numbers, const Dims& dims) {
  PropertyData& property = Add(name, kind);
  property.numbers = std::move(numbers);
  property.SetUnit(0, dims.unit);
}

void PropertySetFiller::AddIntArray(const std::string& name, std::vector<int> values) {
  Add(name, ValueKind::IntArray).SetIntegers(std::move(values));
}

// Stores a Double property whose value is a new field table. The rows are flattened first, so {0,
// 1} and {10, 5} become 0, 1, 10, 5, and a row of the wrong length throws before the store gets a
// variable or table.
void PropertySetFiller::AddTable(const std::string& name, const Rows& rows, const Dims& x,
                                 const Dims& y) {
  std::vector<double> values;
  for (const auto& row : rows) {
    if (row.size() != 2) BuilderError("table \"" + name + "\": every row needs {x, y}");
    values.insert(values.end(), row.begin(), row.end());
  }
  const PropertySetData* set = store_->FindPropertySet(setKey_);
  const int partKey = set ? store_->PartKeyOf(set->ownerKey) : 0;
  // The independent variable is named after its quantity, the dependent one after the property.
  // The table lists them in the same order as the {x, y} pairs in values, so swapping them would
  // relabel the columns.
  const int independent = store_->AddVariable(partKey, x.quantity, x.quantity, false, 0);
  const int dependent = store_->AddVariable(partKey, name, y.quantity, true, 0);
  const int table =
      store_->AddFieldTable(partKey, name, {independent}, {dependent}, std::move(values));
  PropertyData& property = Add(name, ValueKind::Double);
  // The property stands for what the table yields, so it takes the unit of y; the number field
  // keeps its default.
  property.SetUnit(0, y.unit);
  property.tableKey = table;
}

// The first row sets the column count, and no rows give 0 columns. Cells are stored row by row, so
// with 3 columns the cell at row 1, column 2 is at index 1 * 3 + 2 = 5, the layout RenderValue
// relies on.
void PropertySetFiller::AddRowColTable(const std::string& name, const Rows& rows,
                                       std::vector<Dims> columnDims) {
  PropertyData& property = Add(name, ValueKind::RowColTable);
  property.rows = static_cast<int>(rows.size());
  property.columns = rows.empty() ? 0 : static_cast<int>(rows.front().size());
  if (columnDims.size() != 1 && static_cast<int>(columnDims.size()) != property.columns) {
    BuilderError("row-column table \"" + name + "\": one unit, or one per column");
  }
  for (const auto& row : rows) {
    if (static_cast<int>(row.size()) != property.columns) {
      BuilderError("row-column table \"" + name + "\": rows of different lengths");
    }
    for (int c = 0; c < property.columns; ++c) {
      property.MutableCells().push_back(row[c]);
      // A single Dims serves every column through index 0; otherwise column c uses its own entry.
      // Cells and units grow together, so both lists share one index.
      property.MutableCellUnits().push_back(columnDims[columnDims.size() == 1 ? 0 : c].unit);
    }
  }
}

void PropertySetFiller::AddRefs(const std::string& name, ValueKind kind,
                                std::vector<EntityRef> refs) {
  Add(name, kind).refs = std::move(refs);
}

// The order of refs is the meaning: RenderValue reads index 0 as fore and index 1 as aft.
void PropertySetFiller::AddSection(const std::string& name, bool tapered, EntityRef fore,
                                   EntityRef aft) {
  PropertyData& property = Add(name, ValueKind::Section);
  property.flag = tapered;
  property.refs = {fore, aft};
}

void PropertySetFiller::AddSectionOrientation(const std::string& name, bool flag, const V3& vector,
                                              int reference) {
  PropertyData& property = Add(name, ValueKind::SectionOrientation);
  property.flag = flag;
  property.numbers.assign(vector.begin(), vector.end());
  property.integer = reference;
}

// Both offsets share one list of six numbers, fore at 0 to 2 and aft at 3 to 5.
void PropertySetFiller::AddSectionOffset(const std::string& name, bool firstFlag, bool secondFlag,
                                         const V3& fore, const V3& aft) {
  PropertyData& property = Add(name, ValueKind::SectionOffset);
  property.flag = firstFlag;
  property.flag2 = secondFlag;
  property.numbers = {fore[0], fore[1], fore[2], aft[0], aft[1], aft[2]};
}

// Keeps both the constant and the points, flattened to x, y, x, y. When there are points,
// RenderValue shows them and leaves out the constant.
void PropertySetFiller::AddMaterialProperty(const std::string& name, double constant,
                                            const Rows& points, const Dims& dims) {
  PropertyData& property = Add(name, ValueKind::MaterialProperty);
  property.number = constant;
  property.SetUnit(0, dims.unit);
  for (const auto& point : points) {
    if (point.size() != 2) BuilderError("material property \"" + name + "\": points are {x, y}");
    property.numbers.insert(property.numbers.end(), point.begin(), point.end());
  }
}

void PropertySetFiller::MarkUnset() {
  PropertyData& property = Last("Unset");
  if (!CanBeUnset(property.kind)) {
    BuilderError("Unset on \"" + property.name + "\", a " + ValueKindName(property.kind));
  }
  property.unset = true;
}

void PropertySetFiller::MarkAtDefault() { Last("AtDefault").atDefault = true; }

// Turns a constant into a table reference without changing the kind. The old number stays in
// place, but RenderValue prefers a nonzero tableKey.
void PropertySetFiller::MarkTable(const FieldTableHandle& table, V3 factors) {
  PropertyData& property = Last("AsTable");
  if (!IsTableKind(property.kind)) {
    BuilderError("AsTable on \"" + property.name + "\", a " + ValueKindName(property.kind));
  }
  property.tableKey = table.Key();
  // All three factors are stored whatever the kind. RenderValue uses the first for scalar kinds,
  // all three for VectorField and none for Field.
  for (int i = 0; i < 3; ++i) property.SetFactor(i, factors[i]);
}

void PropertySetFiller::MarkNeutralName(const std::string& neutral) {
  Last("NeutralName").neutralName = neutral;
}

void PropertySetFiller::MarkSpecified() { Last("Specified").specified = true; }

void PropertySetFiller::MarkExpression() {
  PropertyData& property = Last("Expression");
  if (property.kind != ValueKind::ScalarField && property.kind != ValueKind::DoubleField) {
    BuilderError("Expression on \"" + property.name + "\", which is no scalar field");
  }
  property.expression = true;
}

// Can be called repeatedly to collect one entry per element label; a second call with the same
// label overwrites the first. The flag is what makes RenderValue print these entries.
void PropertySetFiller::MarkInherited(int elementLabel, EntityRef material, EntityRef csys,
                                      bool materialFlag, bool csysFlag) {
  PropertyData& property = Last("Inherited");
  if (property.kind != ValueKind::Material) {
    BuilderError("Inherited on \"" + property.name + "\", which is no material value");
  }
  property.flag = true;
  property.MutableInherited()[elementLabel] =
      InheritedMaterial{material.key, csys.key, materialFlag, csysFlag};
}

}  // namespace standin
