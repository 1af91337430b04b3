/*
 * Answers questions about a material's properties by name, looking in the attribute set and the
 * stored curves before the host's property table. A host value is tried as a material property
 * value, then as a scalar field, then as a double, and each question reads these kinds in its own
 * way. Constants and curves that are kept are stored after conversion, so a later call returns
 * them without converting twice. A name or kind that no branch accepts ends in Raise.
 */
#include "brenn_api/managers/materials/Material.h"

#include <utility>

#include "brenn_api/access/attributes/AttributeRecord.h"
#include "brenn_api/access/values/HostText.h"
#include "brenn_api/access/values/VornUnits.h"
#include "foundation/core/Exception.h"

namespace BrennVorn {

namespace {

using Trel::Caeapi::CPtr;
using Trel::Caeapi::dynamic_pointer_cast;
using Trel::Caeapi::IDoubleValue;
using Trel::Caeapi::IMaterialPropertyValue;
using Trel::Caeapi::IScalarFieldValue;

// Being noreturn, it can stand as the last statement of a method that returns a value. The name
// must not be null, as a string is built from it.
[[noreturn]] void Raise(const char* message, const char* name) {
  throw Exception(message, std::string(name));
}

// A scalar field the record cannot use as a value: an expression, or unset.
bool IsUnusable(const IScalarFieldValue& field) { return field.IsExpression() || field.IsUnset(); }

}  // namespace

Material::Material(VornMaterial vornMaterial, int id, int tag)
    : tag_(tag), vornMaterial_(std::move(vornMaterial)) {
  // Without a host material the id given is dropped and stays 0, but the tag is already set.
  if (!vornMaterial_) return;
  id_ = id;
  // Read through the member, because the parameter was moved from above.
  hostLabel_ = vornMaterial_->Label();
  name_ = HostText(vornMaterial_->Name());
  typeName_ = HostText(vornMaterial_->ClassName());
}

void Material::SetHostMaterial(const VornMaterial& vornMaterial) {
  vornMaterial_ = vornMaterial;
  hostLabel_ = vornMaterial_ ? vornMaterial_->Label() : 0;
  // The kept table belongs to the former material; without the reset, later questions would still
  // read that one. Values already in the record stay.
  vornTable_.reset();
}

Material::VornTable Material::HostPropertyTable() {
  // Only a table that was found is remembered; after a null answer the next call asks the host
  // again.
  if (!vornTable_ && vornMaterial_) vornTable_ = vornMaterial_->PropertyTable();
  return vornTable_;
}

bool Material::HostFlag() const { return vornMaterial_ && vornMaterial_->Flag(); }

bool Material::IsPlyMaterial() const {
  return vornMaterial_ && HostText(vornMaterial_->Category()) == "PlyMaterial";
}

// Never returns null: a missing material, table or value each throws its own message, so callers
// go straight to the casts.
CPtr<Trel::Caeapi::IPropertyValue> Material::HostValue(const char* name) {
  if (!vornMaterial_) throw Exception("Null material");
  const VornTable table = HostPropertyTable();
  if (!table) throw Exception("Null material property table");
  CPtr<Trel::Caeapi::IPropertyValue> value = table->Property(name);
  if (!value) Raise("Null material property", name);
  return value;
}

bool Material::PropExists(const char* name) {
  if (name == nullptr) return false;
  if (attributes_.Has(name) || tables_.Has(name)) return true;
  const VornTable table = HostPropertyTable();
  return table && table->Property(name) != nullptr;
}

int Material::GetPropertyKind(const char* name) {
  Brenn::CheckInvariant(name != nullptr);
  const int index = attributes_.IndexOf(name);
  if (index >= 0) {
    const AttributeRecord& record = attributes_[index];
    if (record.Type() == AttributeType::kTable) return kTable;
    // A record of any type but table is judged by its double, where the unset marker means that no
    // value was given.
    return IsUnsetDouble(record.Double()) ? kNotSet : kConstant;
  }
  if (tables_.Has(name)) return kTable;

  const auto value = HostValue(name);
  if (auto property = dynamic_pointer_cast<const IMaterialPropertyValue>(value)) {
    const int kind = property->Kind();
    // A host kind outside 0 to 2 counts as not set: 2 stays kTable, while 5 or -1 becomes kNotSet.
    return kind >= kNotSet && kind <= kTable ? kind : kNotSet;
  }
  if (auto field = dynamic_pointer_cast<const IScalarFieldValue>(value)) {
    // Tested before IsTable, so an expression or unset field is reported as not set whatever else
    // it says.
    if (IsUnusable(*field)) return kNotSet;
    return field->IsTable() ? kTable : kConstant;
  }
  if (auto number = dynamic_pointer_cast<const IDoubleValue>(value)) {
    // A double that refers to a table (as an imported table-valued property
    // is sent) holds the table; its own number is only a placeholder.
    if (number->IsTable() && number->Table()) return kTable;
    return number->IsUnset() ? kNotSet : kConstant;
  }
  Raise("Null material property", name);
}

double Material::GetD(const char* name) {
  Brenn::CheckInvariant(name != nullptr);
  const int index = attributes_.IndexOf(name);
  // A record of another type does not settle the question, and the search goes on to the host. A
  // stored double is returned as it is, even the unset marker, for which GetPropertyKind gives
  // kNotSet.
  if (index >= 0 && attributes_[index].Type() == AttributeType::kDouble) {
    return attributes_[index].Double();
  }

  const auto value = HostValue(name);
  if (auto property = dynamic_pointer_cast<const IMaterialPropertyValue>(value)) {
    if (property->Kind() != kConstant) Raise("Material property is not constant", name);
    const double constant =
        VornUnits::ConvertByUnit(VornUnits::UnitOf(*property), property->Constant());
    attributes_.SetD(name, constant);
    return constant;
  }
  // A scalar field may change with the model (a field or a table behind it), so
  // its constant is not kept.
  if (auto field = dynamic_pointer_cast<const IScalarFieldValue>(value)) {
    if (IsUnusable(*field) || field->IsTable()) Raise("Material property is not constant", name);
    return VornUnits::ConvertByUnit(VornUnits::UnitOf(*field), field->Value());
  }
  if (auto number = dynamic_pointer_cast<const IDoubleValue>(value)) {
    // A double marked as a table but giving a null table still passes as a constant, in line with
    // GetPropertyKind.
    if (number->IsUnset() || (number->IsTable() && number->Table()))
      Raise("Material property is not constant", name);
    const double constant = VornUnits::ConvertByUnit(VornUnits::UnitOf(*number), number->Value());
    attributes_.SetD(name, constant);
    return constant;
  }
  Raise("Null material property", name);
}

bool Material::IsMaterialPropertyValue(const char* name) {
  Brenn::CheckInvariant(name != nullptr);
  if (tables_.Has(name)) return true;
  if (attributes_.IndexOf(name) >= 0) return false;
  // A name that the host does not know throws in HostValue instead of giving false.
  return dynamic_pointer_cast<const IMaterialPropertyValue>(HostValue(name)) != nullptr;
}

MaterialTable Material::GetTable(const char* name) {
  Brenn::CheckInvariant(name != nullptr);
  if (tables_.Has(name)) return tables_.GetTable(name);
  const int index = attributes_.IndexOf(name);
  if (index >= 0) {
    const AttributeRecord& record = attributes_[index];
    // A table record without a table behind it is passed over, and the host is asked instead.
    if (record.Type() == AttributeType::kTable && record.TableRef() != nullptr) {
      return record.TableRef()->GetColumns(0, 0);
    }
  }

  const auto value = HostValue(name);
  if (auto property = dynamic_pointer_cast<const IMaterialPropertyValue>(value)) {
    if (property->Kind() != kTable) Raise("Material property is not a table", name);
    const Trel::Caeapi::UnitDimensions unit = VornUnits::UnitOf(*property);
    const int count = property->NumPoints();
    MaterialTable points;
    // A negative count cast to size_t would ask for a huge reserve, so it is taken as 0; the loop
    // then adds no points.
    points.reserve(count > 0 ? static_cast<size_t>(count) : 0);
    for (int i = 0; i < count; ++i) {
      points.push_back(
          TablePoint{property->Abscissa(i), VornUnits::ConvertByUnit(unit, property->Ordinate(i))});
    }
    // Stored only once the points are complete, so a throw while reading them leaves no partial
    // curve behind.
    tables_.Add(name, points);
    return points;
  }
  if (auto field = dynamic_pointer_cast<const IScalarFieldValue>(value)) {
    if (field->IsTable()) {
      Table table(field->Table());
      table.ConvertUnits();
      // Not added to tables_, so each call reads the field's table afresh.
      return table.GetColumns(0, 0);
    }
  }
  if (auto number = dynamic_pointer_cast<const IDoubleValue>(value)) {
    if (number->IsTable() && number->Table()) {
      // Temperatures as the host gives them, as a material property's table
      // gives them; values in the model's units. Both columns keep their
      // order, as a change of units keeps the order of temperatures.
      const Table given(number->Table());
      // Conversion changes the table it is called on, so a second one is built from the same host
      // table to keep the given abscissas at hand.
      Table converted(number->Table());
      converted.ConvertUnits();
      MaterialTable points = given.GetColumns(0, 0);
      const MaterialTable values = converted.GetColumns(0, 0);
      // Points are paired by index: if conversion turns (20, 5) into (293, 5000), the result is
      // (20, 5000). The double bound keeps the index inside both lists.
      for (std::size_t i = 0; i < points.size() && i < values.size(); ++i) points[i].y = values[i].y;
      return points;
    }
  }
  Raise("Material property is not a table", name);
}

}  // namespace BrennVorn
