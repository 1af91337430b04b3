// The `Property` and `Description` elements of LBC entries.
#include <exception>
#include <string>
#include <vector>

#include "brenn_api/access/attributes/AttributeRecord.h"
#include "brenn_api/lbc/manager/LbcManager.h"
#include "brenn_api/managers/csys/CsysManager.h"
#include "brenn_api/managers/ssmo/SsmoManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/core/Exception.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/core/StringTable.h"
#include "foundation/services/HostServices.h"
#include "foundation/units/UnitSelector.h"
#include "solver_input/bc/LbcEntrySpecs.h"
#include "solver_input/core/ScxPropertyWriter.h"
#include "solver_input/core/UnheldValues.h"

namespace BrennVorn {

using bc_entry::LogLbcWarning;

namespace {

// Turns single properties of an LBC into child elements of its entry. The public writers share one
// path: check that the LBC has the property, build an element under the written name, fill in its
// value and attach it to the entry. For table-capable properties the attributes and the rows are
// fetched in two separate steps, and both depend on the table being valid. Values are multiplied
// by unit factors on the way out, and the object text and property name travel with them so that a
// value the model does not hold can be named. A failed modeling object lookup still writes the id,
// while a failed coordinate system lookup leaves the whole property out.
constexpr int kAngleQuantity = 47;
constexpr int kDegreesPerRadianCode = 7;

double Factor(int quantity) { return Brenn::UnitSelector::Get().Factor(quantity); }

// Angles are the one independent quantity that is converted. Any other independent variable gets
// 1.0 and is written in the units the table holds.
double AngleFactor(int quantity) {
  return quantity == kAngleQuantity ? Factor(kDegreesPerRadianCode) : 1.0;
}

// The short variable names of XY tables (value type 16).
std::string ShortVariableName(int quantity) {
  // Quantity 0, which the caller passes for a table without independent variables, lands in the
  // default and is named "Unitless".
  switch (quantity) {
    case 3:
    case 5:
    case 17:
    case kAngleQuantity:
      return ScxProperty::TableVariableName(quantity);
    default:
      return "Unitless";
  }
}

std::string Attribute(int nameId, const std::string& value) {
  return Brenn::FormatXmlAttribute(stSF::Get(nameId), value);
}

// The `type` and variable attributes of a table property.
void AddTableAttributes(Brenn::XmlElement& property, const Table& table, int valueType) {
  // A kLbcTable property names its first variable alone, whatever the count. For the other types
  // the count selects the form: one variable gives XYTable with x, two give XXYTable with x1 and
  // x2. With no variable, or more than two, no attribute is added, although the rows are still
  // written.
  const int n = table.NumIndependentVariables();
  if (valueType == kLbcTable) {
    property.AddAttribute(Attribute(scx_name::kType, "XYTable"));
    property.AddAttribute(
        Attribute(scx_name::kX, ShortVariableName(n > 0 ? table.IndependentQuantity(0) : 0)));
  } else if (n == 1) {
    property.AddAttribute(Attribute(scx_name::kType, "XYTable"));
    property.AddAttribute(
        Attribute(scx_name::kX, ScxProperty::TableVariableName(table.IndependentQuantity(0))));
  } else if (n == 2) {
    property.AddAttribute(Attribute(scx_name::kType, "XXYTable"));
    property.AddAttribute(
        Attribute(scx_name::kX1, ScxProperty::TableVariableName(table.IndependentQuantity(0))));
    property.AddAttribute(
        Attribute(scx_name::kX2, ScxProperty::TableVariableName(table.IndependentQuantity(1))));
  }
}

// One `_` per row: every independent value (angles in degrees), then every
// dependent value times the property's factor.
void AddTableRows(Brenn::XmlElement& property, const Table& table, int quantity,
                  const ScxUnheld::Place& place) {
  // Worked out once per independent variable before the rows, in column order, so that factors[i]
  // belongs to column i of each row.
  std::vector<double> factors;
  for (int i = 0; i < table.NumIndependentVariables(); ++i) {
    factors.push_back(AngleFactor(table.IndependentQuantity(i)));
  }
  Brenn::XmlValueElement row(stSF::Get(scx_name::kRow));
  const double f = Brenn::UnitSelector::Get().Factor(quantity);
  for (int r = 0; r < table.NumRows(); ++r) {
    // One row element serves the whole table. Clearing it drops the numbers of the previous row,
    // and the name is set again afterwards.
    row.Clear();
    row.SetName(stSF::Get(scx_name::kRow));
    const std::string at = ScxProperty::RowOfTable(r);
    // Without independent variables the independent row is not asked for, and the row consists of
    // the dependent values alone. A row longer than the declared variable count is still written
    // in full, its extra columns with factor 1.0.
    if (!factors.empty()) {
      const Table::Row& independent = table.IndependentRow(r);
      for (std::size_t i = 0; i < independent.size(); ++i) {
        row.AddDouble(
            ScxUnheld::InFile(place, independent[i], i < factors.size() ? factors[i] : 1.0, at));
      }
    }
    for (double y : table.DependentRow(r)) row.AddDouble(ScxUnheld::InFile(place, y, f, at));
    property.AddValue(row);
  }
}

bool IsTableType(int valueType) {
  return valueType == kLbcDoubleOrTable || valueType == kLbcVectorOrTable || valueType == kLbcTable;
}

// The valid table of a table-capable property, or an undefined one.
Table ValidTable(LbcIterator& it, const char* name) {
  // An absent table and an invalid one give the same undefined result, so the caller needs a
  // single IsDefined() test.
  if (!it.GetBTable(name)) return Table();
  Table table = it.GetTable(name);
  return table.IsValid() ? table : Table();
}

}  // namespace

int bc_entry::SetInteger(LbcIterator& it, const char* name) {
  // A 0 that the model really holds returns here and is not named. The marker alone goes on to
  // ScxUnheld::Zero.
  const int value = it.GetI(name);
  if (value != kUnsetInteger) return value;
  return static_cast<int>(ScxUnheld::Zero(ObjectText(it), name));
}

std::string bc_entry::ObjectText(const LbcIterator& it) {
  return it.NeutralName() + " " + it.Name();
}

void bc_entry::LogLbcWarning(const LbcIterator& it, const std::string& text) {
  HostServices::Get().LogLine("Vorn Thermal/Flow exporter: Warning, " + ObjectText(it) + ": " +
                              text + "\n");
}

// Guards the public writers that take a property name. On false the caller returns at once, so a
// missing property costs one log entry and leaves the entry element unchanged.
bool ScxBoundaryConditionsWriter::CheckLbcProperty(const char* name, LbcIterator& it) const {
  if (it.PropExists(name)) return true;
  ScxProperty::LogMissingProperty("", name);
  return false;
}

void ScxBoundaryConditionsWriter::WriteLbcDescription(Brenn::XmlElement& entry, const char* name,
                                                      LbcIterator& it) const {
  if (!CheckLbcProperty(name, it)) return;
  const std::vector<std::string> lines = it.GetMS(name);
  // The element is attached even when the property has no lines, and is then empty. One line is
  // added as a plain string, several as a list of lines, and each is escaped first because it is
  // free text going into XML.
  Brenn::XmlValueElement description(stSF::Get(scx_name::kDescription));
  if (lines.size() == 1) {
    description.AddString(Brenn::XmlEscape(lines[0]));
  } else if (lines.size() > 1) {
    std::vector<std::string> escaped;
    for (const std::string& line : lines) escaped.push_back(Brenn::XmlEscape(line));
    description.AddLines(escaped);
  }
  entry.AddValue(description);
}

void ScxBoundaryConditionsWriter::WriteArrayOrTableProperty(Brenn::XmlElement& entry,
                                                            const char* hostName,
                                                            const char* writtenName,
                                                            LbcIterator& it, int valueType,
                                                            int quantity) const {
  // hostName is the key for reading from the LBC, while writtenName is the name that appears in
  // the file. The two may differ, so missing properties are reported under hostName.
  if (!CheckLbcProperty(hostName, it)) return;
  Brenn::XmlElement property = ScxProperty::NewPropertyElement(writtenName);
  if (IsTableType(valueType)) {
    // Only the attributes are taken from the table here. WriteLbcPropertyValue fetches it again
    // for the rows, and the two validity tests must agree, or rows could appear without their
    // variable names.
    const Table table = ValidTable(it, hostName);
    if (table.IsDefined()) AddTableAttributes(property, table, valueType);
  }
  ForProperty(writtenName,
              [&] { WriteLbcPropertyValue(property, hostName, it, valueType, quantity); });
  entry.AddChild(std::move(property));
}

void ScxBoundaryConditionsWriter::WriteLbcPropertyValue(Brenn::XmlElement& property,
                                                        const char* hostName, LbcIterator& it,
                                                        int valueType, int quantity) const {
  // A property that holds a table ends here even if the table is invalid. It then has no value at
  // all, instead of falling back to the plain number beside the table.
  if (IsTableType(valueType) && it.GetBTable(hostName)) {
    const Table table = it.GetTable(hostName);
    if (table.IsValid())
      AddTableRows(property, table, quantity, {bc_entry::ObjectText(it), hostName});
    return;
  }
  // Reached when no table is held or the type takes none. A kLbcTable property has no plain form
  // and stays empty. A kLbcVector is written without a unit factor, whereas kLbcVectorOrTable is
  // scaled by its quantity. A kLbcDoubleOrTable goes to the default as a plain double, since its
  // table case has already returned.
  switch (valueType) {
    case kLbcTable:
      return;
    case kLbcInteger:
      property.AddValue(ScxProperty::IntValue(bc_entry::SetInteger(it, hostName)));
      return;
    case kLbcVector:
      property.AddValue(
          ScxProperty::NumbersValue(it.GetV(hostName), {bc_entry::ObjectText(it), hostName}));
      return;
    case kLbcVectorOrTable:
      property.AddValue(ScxProperty::NumbersValue(
          it.GetV(hostName), {bc_entry::ObjectText(it), hostName}, Factor(quantity)));
      return;
    case kLbcDoubleArray:
      ScxProperty::AddDoubleArray(property, it.GetDA(hostName),
                                  {bc_entry::ObjectText(it), hostName}, Factor(quantity));
      return;
    default:
      // The format has no form for a value the model does not hold: the
      // double-or-zero rule writes 0 for it, which is named. Nor has an entry
      // that takes plain numbers a form for a table: the number the property
      // holds beside its table is written, which the same rule names.
      ScxProperty::WriteTypedPropertyValue(
          property, hostName,
          ScxProperty::IteratorPropertySource<LbcIterator>(it, bc_entry::ObjectText(it)),
          valueType == kLbcDoubleOrTable ? kLbcDouble : valueType, quantity);
  }
}

void ScxBoundaryConditionsWriter::WriteScalarProperty(Brenn::XmlElement& entry, const char* name,
                                                      LbcIterator& it) const {
  if (!CheckLbcProperty(name, it)) return;
  // The integer is the id of a modeling object. Ids below 1 are not looked up: they are written as
  // they stand, without a type attribute and without a warning.
  const int id = it.GetI(name);
  Brenn::XmlElement property = ScxProperty::NewPropertyElement(name);
  if (id >= 1) {
    SsmoManager& ssmos = *model_.GetSsmoManager();
    SsmoIterator object = ssmos.Find(id);
    // Find reports a miss through its position, so an index at or beyond Size() means that the id
    // is unknown. The type attribute is then omitted.
    if (object.Index() < ssmos.Size()) {
      property.AddAttribute(Attribute(scx_name::kType, object.TypeName()));
    } else {
      LogLbcWarning(it, std::string(name) + " refers to modeling object " + std::to_string(id) +
                            ", which the model does not hold");
    }
  }
  property.AddValue(ScxProperty::IntValue(id));
  entry.AddChild(std::move(property));
}

namespace {

// The csys record of an LBC property, or null (with a warning) when it cannot be
// read.
const Csys* CsysOf(FeModel& model, LbcIterator& it, const char* name) {
  // The lookup may throw. Turning the exception into a warning and a null pointer limits the
  // damage to this one property, and the rest of the entry is still written.
  try {
    return &model.GetCsysManager()->Get(it.GetCS(name));
  } catch (const std::exception& error) {
    LogLbcWarning(it, std::string("coordinate system ") + name + " left out: " + error.what());
    return nullptr;
  }
}

}  // namespace

namespace {

// A coordinate-system property written as the numbers taken from its record.
template <class Numbers>
void WriteCsysProperty(FeModel& model, Brenn::XmlElement& entry, const char* hostName,
                       const char* writtenName, LbcIterator& it, Numbers numbers) {
  const Csys* csys = CsysOf(model, it, hostName);
  // The lookup comes before the element is built, so a failure leaves no empty property behind in
  // the entry.
  if (csys == nullptr) return;
  Brenn::XmlElement property = ScxProperty::NewPropertyElement(writtenName);
  property.AddValue(
      ScxProperty::NumbersValue(numbers(*csys), {bc_entry::ObjectText(it), hostName}));
  entry.AddChild(std::move(property));
}

}  // namespace

void ScxBoundaryConditionsWriter::WriteCsysAxesProperty(Brenn::XmlElement& entry,
                                                        const char* hostName,
                                                        const char* writtenName,
                                                        LbcIterator& it) const {
  if (!CheckLbcProperty(hostName, it)) return;
  WriteCsysProperty(model_, entry, hostName, writtenName, it, [](const Csys& csys) {
    // The components of the X axis come first, then those of the Y axis: axes aligned with the
    // global ones give 1 0 0 0 1 0. The vector is a copy, so appending to it leaves the record
    // untouched. Taking begin and end from two YAxis() calls relies on both referring to the same
    // vector.
    std::vector<double> axes = csys.XAxis();
    axes.insert(axes.end(), csys.YAxis().begin(), csys.YAxis().end());
    return axes;
  });
}

void ScxBoundaryConditionsWriter::WriteCsysOriginProperty(Brenn::XmlElement& entry,
                                                          const char* hostName,
                                                          const char* writtenName,
                                                          LbcIterator& it) const {
  if (!CheckLbcProperty(hostName, it)) return;
  WriteCsysProperty(model_, entry, hostName, writtenName, it,
                    [](const Csys& csys) { return csys.Origin(); });
}

}  // namespace BrennVorn
