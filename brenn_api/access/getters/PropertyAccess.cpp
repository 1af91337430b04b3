/*
 * Turns named properties of a host property table into library values and writes them back. A
 * typed read fetches the value by name, casts it to the interface or interfaces the operation
 * accepts, then copies the content out or raises an error with that operation's message. A typed
 * write follows the same path from WriteValue. The two classes work on one table: the base holds
 * it through a const pointer, and the writer adds a mutable pointer to the same object.
 */
#include "brenn_api/access/getters/PropertyAccess.h"

#include <type_traits>

#include "foundation/core/Exception.h"
#include "foundation/services/HostServices.h"

namespace BrennVorn {

namespace {

using Trel::Caeapi::CPtr;
using Trel::Caeapi::Ptr;

// The value's typed interface, or null; keeps the constness of the value.
template <class Interface, class Value>
auto As(const boost::shared_ptr<Value>& value) {
  using Target = std::conditional_t<std::is_const_v<Value>, const Interface, Interface>;
  // The result is null when the value lacks the interface. Only const member functions can be
  // called on what comes from ReadValue. One value may have several of these interfaces, so a
  // failed cast says nothing about the next one.
  return Trel::Caeapi::dynamic_pointer_cast<Target>(value);
}

// Being noreturn, it lets a getter end on this call without a return statement. The name must not
// be null, because a std::string is built from it; callers get here after ReadValue or WriteValue
// has checked it.
[[noreturn]] void WrongKind(const char* message, const char* name) {
  throw Exception(message, std::string(name));
}

// The value's typed interface; the message, carrying the name, when it has none.
template <class Interface, class Value>
auto Require(const boost::shared_ptr<Value>& value, const char* message, const char* name) {
  auto typed = As<Interface>(value);
  // Past this point the pointer is non-null, so callers dereference the result without a test of
  // their own.
  if (!typed) WrongKind(message, name);
  return typed;
}

// Building a std::string from a null pointer is undefined behaviour, so a null text becomes the
// empty string here.
std::string TextOf(const char* text) { return text != nullptr ? text : std::string(); }

// The values of a double or integer array value; none for a count below 1.
template <class Number, class Array>
std::vector<Number> ValuesOf(const Array& array) {
  std::vector<Number> values;
  const int count = array->Count();
  // Tested before the cast, since a count of -1 would become a huge size_t in the resize below.
  if (count < 1) return values;
  // GetValues is given no length, so the buffer must already hold count elements when it is
  // called.
  values.resize(static_cast<size_t>(count));
  array->GetValues(values.data());
  return values;
}

}  // namespace

PropertyAccess::PropertyAccess(const Trel::Caeapi::IPropertyTable* table) : table_(table) {
  // The methods dereference the table without testing it, so a null one has to be stopped at
  // construction.
  if (table_ == nullptr) throw Exception("Null property table");
}

// Common entry of the typed getters. It returns a non-null value or throws, so they can cast the
// result at once, and it keeps a missing property apart from one of the wrong kind, which is found
// only after the cast.
CPtr<Trel::Caeapi::IPropertyValue> PropertyAccess::ReadValue(const char* name) const {
  Brenn::CheckInvariant(name != nullptr);
  CPtr<Trel::Caeapi::IPropertyValue> value = table_->Property(name);
  if (!value) throw UnknownProperty(name);
  return value;
}

bool PropertyAccess::PropExists(const char* name) const {
  // Unlike in ReadValue, a null name is an ordinary false here; the test comes first, so the host
  // is not asked about it.
  return name != nullptr && table_->Property(name) != nullptr;
}

bool PropertyAccess::GetB(const char* name) const {
  auto value = ReadValue(name);
  if (auto flag = As<Trel::Caeapi::IBoolValue>(value)) return flag->Value();
  // The number itself is not looked at: a double set to 0.0 reads true, and an unset one reads
  // false.
  if (auto number = As<Trel::Caeapi::IDoubleValue>(value)) return !number->IsUnset();
  WrongKind("Validation property is not bool", name);
}

double PropertyAccess::GetD(const char* name, double defaultValue) const {
  auto value = ReadValue(name);
  // Tried before the scalar field, so a value with both interfaces answers as a plain double and
  // its field is not consulted.
  if (auto number = As<Trel::Caeapi::IDoubleValue>(value))
    return number->IsUnset() ? defaultValue : number->Value();
  // A table has no single number to give. With a default of 5.0, a field holding the constant 2.0
  // returns 2.0, while one given by a table returns 5.0.
  if (auto field = As<Trel::Caeapi::IScalarFieldValue>(value))
    return field->IsTable() || field->IsUnset() ? defaultValue : field->Value();
  WrongKind("Validation property is not double", name);
}

int PropertyAccess::GetI(const char* name, int defaultValue) const {
  auto value = ReadValue(name);
  if (auto number = As<Trel::Caeapi::IIntegerValue>(value))
    return number->IsUnset() ? defaultValue : number->Value();
  // There is no fallback to the double interface: a value that is only a double raises and is not
  // rounded.
  WrongKind("Validation property is not an integer", name);
}

std::string PropertyAccess::GetS(const char* name) const {
  auto value = ReadValue(name);
  if (auto text = As<Trel::Caeapi::IStringValue>(value)) return TextOf(text->Text());
  WrongKind("Validation property is not a string", name);
}

std::string PropertyAccess::GetFileName(const char* name) const {
  std::string text = GetS(name);
  const Dravin& dravin = Dravin::Get();
  // An empty text skips the lookup, and GetLocalFile is asked only for names that IsManaged has
  // accepted. Other texts are returned as GetS read them.
  if (!text.empty() && dravin.IsManaged(text)) return dravin.GetLocalFile(text);
  return text;
}

DateTime PropertyAccess::GetDateTime(const char* name) const {
  auto stamp = Require<Trel::Caeapi::IDateTimeValue>(
      ReadValue(name), "Validation property is not a date time", name);
  DateTime result;
  // The host fills these through references, the date and the time in separate calls. DateTime
  // then stores them without a range check.
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
  stamp->GetDate(year, month, day);
  stamp->GetTime(hour, minute, second, millisecond);
  result.SetDate(year, month, day);
  result.SetTime(hour, minute, second, millisecond);
  return result;
}

bool PropertyAccess::GetBTable(const char* name) const {
  auto value = ReadValue(name);
  // The four tests below are independent, not an else chain, so the last interface the value has
  // decides: a true from the double interface is replaced by a false from the scalar field. A
  // missing property still raises in ReadValue.
  bool isTable = false;
  if (auto number = As<Trel::Caeapi::IDoubleValue>(value)) isTable = number->IsTable();
  if (auto field = As<Trel::Caeapi::IFieldValue>(value)) isTable = field->IsTable();
  if (auto scalar = As<Trel::Caeapi::IScalarFieldValue>(value)) isTable = scalar->IsTable();
  if (auto vector = As<Trel::Caeapi::IVectorFieldValue>(value)) isTable = vector->IsTable();
  return isTable;
}

Table PropertyAccess::GetTable(const char* name) const {
  auto value = ReadValue(name);
  // The first match wins in this method. Double and field values hand over their table without an
  // IsTable test, whereas scalar and vector fields are asked first, so a field given by a constant
  // falls through to the undefined table.
  if (auto number = As<Trel::Caeapi::IDoubleValue>(value)) return Table(number->Table());
  if (auto field = As<Trel::Caeapi::IFieldValue>(value)) return Table(field->Table());
  auto scalar = As<Trel::Caeapi::IScalarFieldValue>(value);
  if (scalar && scalar->IsTable()) return Table(scalar->Table());
  auto vector = As<Trel::Caeapi::IVectorFieldValue>(value);
  if (vector && vector->IsTable()) return Table(vector->Table());
  return Table();
}

std::vector<double> PropertyAccess::GetV(const char* name) const {
  auto value = ReadValue(name);
  auto vector = As<Trel::Caeapi::IVectorValue>(value);
  auto field = As<Trel::Caeapi::IVectorFieldValue>(value);
  if (!vector && !field) WrongKind("Validation property is not a vector or vector field", name);
  double components[3] = {0.0, 0.0, 0.0};
  if (vector) vector->GetComponents(components);
  // Runs after the vector read and into the same buffer, so for a value with both interfaces the
  // field's components are the ones returned.
  if (field) field->GetComponents(components);
  return std::vector<double>(components, components + 3);
}

std::vector<double> PropertyAccess::GetA(const char* name) const {
  auto axis = Require<Trel::Caeapi::IAxisValue>(ReadValue(name),
                                                "Validation property is not a vector", name);
  double origin[3] = {0.0, 0.0, 0.0};
  double direction[3] = {0.0, 0.0, 0.0};
  axis->GetOrigin(origin);
  axis->GetDirection(direction);
  // An axis through (1, 2, 3) along z gives {1, 2, 3, 0, 0, 1}.
  return {origin[0], origin[1], origin[2], direction[0], direction[1], direction[2]};
}

std::vector<double> PropertyAccess::GetDA(const char* name) const {
  auto array = Require<Trel::Caeapi::IDoubleArrayValue>(
      ReadValue(name), "Validation property is not a double array", name);
  return ValuesOf<double>(array);
}

std::vector<int> PropertyAccess::GetIA(const char* name) const {
  auto array = Require<Trel::Caeapi::IIntegerArrayValue>(
      ReadValue(name), "Validation property is not an integer array", name);
  return ValuesOf<int>(array);
}

std::vector<std::string> PropertyAccess::GetMS(const char* name) const {
  auto strings = Require<Trel::Caeapi::IMultiStringValue>(
      ReadValue(name), "Validation property is not a multistring", name);
  std::vector<std::string> result;
  const int count = strings->Count();
  // Null entries are kept as empty strings, so index i of the result is index i in the host. A
  // count of zero or less gives an empty vector.
  for (int i = 0; i < count; ++i) result.push_back(TextOf(strings->String(i)));
  return result;
}

CPtr<Trel::Caeapi::ISsmo> PropertyAccess::GetSsmo(const char* name) const {
  auto ssmo = Require<Trel::Caeapi::ISsmoValue>(
      ReadValue(name), "Validation property is not a modeling object", name);
  // Only the kind of the value has been checked. A null object inside a value of the right kind
  // would go to the caller as it is, and the same holds for GetMaterial, GetPhysical and GetGroup.
  return ssmo->Ssmo();
}

std::vector<CPtr<Trel::Caeapi::ISsmo>> PropertyAccess::GetSsmoArray(const char* name) const {
  auto array = Require<Trel::Caeapi::ISsmoArrayValue>(
      ReadValue(name), "Validation property is not a modeling object array", name);
  std::vector<CPtr<Trel::Caeapi::ISsmo>> result;
  const int count = array->Count();
  for (int i = 0; i < count; ++i) result.push_back(array->Ssmo(i));
  return result;
}

CPtr<Trel::Caeapi::IMaterial> PropertyAccess::GetMaterial(const char* name) const {
  auto material = Require<Trel::Caeapi::IMaterialValue>(
      ReadValue(name), "Validation property is not a material", name);
  return material->Material();
}

std::string PropertyAccess::GetMaterialName(const char* name) const {
  CPtr<Trel::Caeapi::IMaterial> material = GetMaterial(name);
  // A value of the wrong kind has already raised in GetMaterial, so the empty result means a null
  // material or a material without a name.
  return material ? TextOf(material->Name()) : std::string();
}

CPtr<Trel::Caeapi::IPhysical> PropertyAccess::GetPhysical(const char* name) const {
  auto physical = Require<Trel::Caeapi::IPhysicalValue>(
      ReadValue(name), "Validation property is not a physical property", name);
  return physical->Physical();
}

CPtr<Trel::Caeapi::IGroup> PropertyAccess::GetGroup(const char* name) const {
  auto group = Require<Trel::Caeapi::IGroupValue>(ReadValue(name),
                                                  "Validation property is not a group value", name);
  return group->Group();
}

int PropertyAccess::GetGroupId(const char* name) const {
  CPtr<Trel::Caeapi::IGroup> group = GetGroup(name);
  // Two failures are kept apart: a value of another kind has already raised in GetGroup with its
  // own message, and this one is a group value whose group is null.
  if (!group) WrongKind("Validation property is not a group", name);
  return group->Id();
}

// The first interface found decides. False does not prove that there is content: a plain string
// value reports false even when its text is empty.
bool PropertyAccess::IsBlank(const char* name) const {
  auto value = ReadValue(name);
  if (auto number = As<Trel::Caeapi::IIntegerValue>(value)) return number->IsUnset();
  if (auto number = As<Trel::Caeapi::IDoubleValue>(value)) return number->IsUnset();
  if (auto field = As<Trel::Caeapi::IScalarFieldValue>(value)) return field->IsUnset();
  if (auto axis = As<Trel::Caeapi::IAxisValue>(value)) return axis->IsUnset();
  return false;
}

// The base constructor runs first and throws for a null table, so writable_ needs no check of its
// own.
PropertyAccessRW::PropertyAccessRW(Trel::Caeapi::IPropertyTable* table)
    : PropertyAccess(table), writable_(table) {}

// Counterpart of ReadValue with the same checks, so setters can cast the result untested. Its
// value is mutable, which makes As and Require yield interfaces whose setters can be called.
Ptr<Trel::Caeapi::IPropertyValue> PropertyAccessRW::WriteValue(const char* name) {
  Brenn::CheckInvariant(name != nullptr);
  Ptr<Trel::Caeapi::IPropertyValue> value = writable_->PropertyForWrite(name);
  if (!value) throw UnknownProperty(name);
  return value;
}

// Narrower than GetB: a value that is only a double can be read as a bool but is refused here.
void PropertyAccessRW::SetB(const char* name, bool flag) {
  auto target =
      Require<Trel::Caeapi::IBoolValue>(WriteValue(name), "Validation property is not bool", name);
  target->SetValue(flag);
}

void PropertyAccessRW::SetD(const char* name, double number) {
  auto value = WriteValue(name);
  auto plain = As<Trel::Caeapi::IDoubleValue>(value);
  auto field = As<Trel::Caeapi::IScalarFieldValue>(value);
  // Both casts are made before this test, so the error is raised only when neither interface
  // exists, and before anything is written.
  if (!plain && !field) WrongKind("Validation property is not double", name);
  if (plain) plain->SetValue(number);
  // Not an else branch: a value with both interfaces gets the number in both, although GetD would
  // read back only the double.
  if (field) field->SetValue(number);
}

void PropertyAccessRW::SetI(const char* name, int number) {
  auto target = Require<Trel::Caeapi::IIntegerValue>(WriteValue(name),
                                                     "Validation property is not an integer", name);
  target->SetValue(number);
}

void PropertyAccessRW::SetS(const char* name, const char* text) {
  auto target = Require<Trel::Caeapi::IStringValue>(WriteValue(name),
                                                    "Validation property is not a string", name);
  target->SetText(text != nullptr ? text : "");
}

void PropertyAccessRW::SetMS(const char* name, const std::vector<std::string>& strings) {
  auto target = Require<Trel::Caeapi::IMultiStringValue>(
      WriteValue(name), "Validation property is not a multistring", name);
  // Nothing is cleared first, so writing {"a", "b"} twice leaves four entries. An empty vector
  // changes nothing.
  for (const std::string& text : strings) target->AddString(text.c_str());
}

void PropertyAccessRW::SetExtMenu(const char* name, const std::vector<std::string>& items,
                                  int selectedIndex) {
  auto menu = Require<Trel::Caeapi::IExtMenuValue>(
      WriteValue(name), "Validation property is not a external menu", name);
  // With no items there is nothing for an index to name, so selectedIndex is ignored on this path.
  if (items.empty()) {
    menu->Select("");
    menu->SetItemCount(0);
    return;
  }
  const int count = static_cast<int>(items.size());
  menu->SetItemCount(count);
  for (int i = 0; i < count; ++i) menu->SetItem(i, items[static_cast<size_t>(i)].c_str());
  // Selection goes by item text, not by index, and follows the filling of the items. For two items
  // an index of 2 or -1 makes no Select call.
  if (selectedIndex >= 0 && selectedIndex < count)
    menu->Select(items[static_cast<size_t>(selectedIndex)].c_str());
}

void PropertyAccessRW::SetTable(const char* name, const CPtr<Trel::Caeapi::ITable>& table) {
  auto value = WriteValue(name);
  auto number = As<Trel::Caeapi::IDoubleValue>(value);
  auto scalar = As<Trel::Caeapi::IScalarFieldValue>(value);
  auto vector = As<Trel::Caeapi::IVectorFieldValue>(value);
  auto field = As<Trel::Caeapi::IFieldValue>(value);
  // The refusal comes before the first write, so a value that cannot hold a table is left as it
  // was.
  if (!number && !scalar && !vector && !field)
    WrongKind("Validation property is cannot store a table", name);
  if (number) number->SetTable(table);
  if (scalar) scalar->SetTable(table);
  if (vector) vector->SetTable(table);
  if (field) field->SetTable(table);
}

void PropertyAccessRW::SetTable(const char* name, const CPtr<Trel::Caeapi::ITable>& table,
                                const std::vector<double>& scaleFactors) {
  auto value = WriteValue(name);
  auto scalar = As<Trel::Caeapi::IScalarFieldValue>(value);
  auto vector = As<Trel::Caeapi::IVectorFieldValue>(value);
  // Narrower than the overload without factors: plain double and field interfaces are not accepted
  // here.
  if (!scalar && !vector) WrongKind("Validation property is cannot store a table", name);
  // The host reads one factor for a scalar field and three for a vector field.
  if ((scalar && scaleFactors.empty()) || (vector && scaleFactors.size() < 3))
    WrongKind("Too few scale factors for table", name);
  // The size check above makes these accesses valid. A value with both interfaces needs three
  // factors; with just one it raises and neither interface is written.
  if (scalar) scalar->SetTable(table, scaleFactors[0]);
  if (vector) vector->SetTable(table, scaleFactors.data());
}

void PropertyAccessRW::SetSsmo(const char* name, const CPtr<Trel::Caeapi::ISsmo>& ssmo) {
  auto target = Require<Trel::Caeapi::ISsmoValue>(
      WriteValue(name), "Validation property is not a modeling object", name);
  // Lookup and kind check have already run, so a null object still raises for a missing or
  // mistyped property.
  if (ssmo) target->SetSsmo(ssmo);
}

void PropertyAccessRW::SetV(const char* name, const std::vector<double>& values) {
  auto value = WriteValue(name);
  // SetComponents receives a bare pointer with no length, so the size must be settled before it is
  // called. The lookup comes first, so an unknown name is reported ahead of a wrong size.
  if (values.size() != 3) throw Exception("Vector value must be of size 3");
  auto vector = As<Trel::Caeapi::IVectorValue>(value);
  auto field = As<Trel::Caeapi::IVectorFieldValue>(value);
  if (!vector && !field) WrongKind("Validation property is not a vector or vector field", name);
  if (vector) vector->SetComponents(values.data());
  if (field) field->SetComponents(values.data());
}

void PropertyAccessRW::SetDateTime(const char* name, const DateTime& stamp) {
  auto target = Require<Trel::Caeapi::IDateTimeValue>(
      WriteValue(name), "Validation property is not a date time", name);
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
  stamp.GetDate(year, month, day);
  stamp.GetTime(hour, minute, second, millisecond);
  // The fields go to the host as DateTime holds them; a month of 13 would be passed on unchanged.
  target->SetDate(year, month, day);
  target->SetTime(hour, minute, second, millisecond);
}

void PropertyAccessRW::SetDA(const char* name, const std::vector<double>& values) {
  auto target = Require<Trel::Caeapi::IDoubleArrayValue>(
      WriteValue(name), "Validation property is not a double array", name);
  // An empty vector is sent as count 0 with a null pointer, so the result does not depend on what
  // data() returns for an empty vector.
  target->SetValues(static_cast<int>(values.size()), values.empty() ? nullptr : values.data());
}

// The name is not looked up, so even an unknown property gets this message. Axis values can still
// be read with GetA.
void PropertyAccessRW::SetA(const char*, const std::vector<double>&) {
  throw Exception("SetA() not implemented");
}

// Throws as unconditionally as SetA; materials are read-only through this class, by GetMaterial
// and GetMaterialName.
void PropertyAccessRW::SetM(const char*, const CPtr<Trel::Caeapi::IMaterial>&) {
  throw Exception("SetM() not implemented");
}

}  // namespace BrennVorn
