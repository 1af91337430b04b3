/*
 * Answers typed property questions about one section. GetI, GetB, GetD and GetS look in the
 * attribute cache through Cached, and on a miss go through RequireValue to the host's property
 * table, check the value's kind with Require and store the answer. GetBTable, GetMS and GetV go
 * straight to the host. Storing is the last step of a read, so an exception on the way leaves the
 * cache untouched.
 */
#include "brenn_api/managers/sections/Section.h"

#include "brenn_api/access/values/HostText.h"
#include "brenn_api/access/values/VornUnits.h"
#include "foundation/core/Exception.h"
#include "foundation/core/FormatString.h"

namespace BrennVorn {

std::string SectionShapeOf(const std::string& typeName) {
  return typeName == "BAR" ? std::string("Bar") : typeName;
}

namespace {

using Trel::Caeapi::CPtr;
using Trel::Caeapi::IPropertyValue;
using Trel::Caeapi::ISection;

// The value as the typed interface; otherwise the getter's kind failure.
template <class Typed>
CPtr<Typed> Require(const CPtr<IPropertyValue>& value, const char* message, const char* name) {
  // The cast gives null when the host's value is of another kind, which becomes the exception
  // carrying the property name.
  auto typed = Trel::Caeapi::dynamic_pointer_cast<const Typed>(value);
  if (!typed) throw Exception(message, std::string(name));
  return typed;
}

// A missing neighbour becomes "0", so a derived label keeps its three parts.
std::string NameOrZero(const CPtr<ISection>& section) {
  return section ? HostText(section->Name()) : "0";
}

}  // namespace

std::string SectionLabel(const CPtr<ISection>& section, bool* derived) {
  // Cleared first, so that the early returns for a null handle and for an ordinary section both
  // report false.
  if (derived != nullptr) *derived = false;
  if (!section) return std::string();
  CPtr<ISection> fore;
  CPtr<ISection> aft;
  double fraction = 0.0;
  if (!section->GetBetween(fore, aft, fraction)) return HostText(section->Name());
  if (derived != nullptr) *derived = true;
  // With no fore section, S2 aft and fraction 0.5 the label is "0:S2:50". The format keeps six
  // significant digits, so a fraction of one third ends in "33.3333".
  return NameOrZero(fore) + ":" + NameOrZero(aft) + ":" + Brenn::FormatString("%g", fraction * 100);
}

Section::Section(const std::string& typeName, int id, const std::string& name,
                 const Attributes& attributes)
    : typeName_(typeName), id_(id), name_(name), attributes_(attributes) {}

// A null handle leaves type name and name empty but still keeps the id.
Section::Section(const VornHandle& vornSection, int id) : id_(id), vornSection_(vornSection) {
  if (!vornSection_) return;
  typeName_ = HostText(vornSection_->TypeName());
  name_ = SectionLabel(vornSection_, &derived_);
}

const AttributeRecord* Section::Cached(const char* name, int type) const {
  Brenn::CheckInvariant(name != nullptr);
  const int index = attributes_.IndexOf(name);
  // An entry of the right name but another type counts as a miss, so the caller goes on to ask the
  // host.
  if (index < 0 || attributes_.Type(index) != type) return nullptr;
  return &attributes_[index];
}

// Checks from the outside in (section, table, property), so the exception names the first thing
// that is missing. The value returned is never null, but its kind is still unchecked.
CPtr<IPropertyValue> Section::RequireValue(const char* name) const {
  Brenn::CheckInvariant(name != nullptr);
  if (!vornSection_) throw Exception("Null Section");
  const auto table = vornSection_->PropertyTable();
  if (!table) throw Exception("Null section property table");
  auto value = table->Property(name);
  if (!value) throw Exception("Null section property", std::string(name));
  return value;
}

int Section::GetI(const char* name) {
  if (const AttributeRecord* record = Cached(name, AttributeType::kInteger))
    return record->Integer();
  const auto value = Require<Trel::Caeapi::IIntegerValue>(RequireValue(name),
                                                          "section property is not integer", name);
  const int number = value->Value();
  attributes_.SetI(name, number);
  return number;
}

bool Section::GetB(const char* name) {
  if (const AttributeRecord* record = Cached(name, AttributeType::kInteger))
    return record->Integer() == 1;
  const auto value = RequireValue(name);
  bool flag = false;
  // A boolean host value is taken as it is. Otherwise the value must be a double, and it counts as
  // true when it is set, even if the number is 0.
  if (const auto boolean =
          Trel::Caeapi::dynamic_pointer_cast<const Trel::Caeapi::IBoolValue>(value))
    flag = boolean->Value();
  else
    flag = !Require<Trel::Caeapi::IDoubleValue>(value, "section property is not boolean", name)
                ->IsUnset();
  attributes_.SetI(name, flag ? 1 : 0);
  return flag;
}

double Section::GetD(const char* name, double defaultValue) {
  // A cached double is returned without conversion, so whoever fills the cache must supply model
  // units.
  if (const AttributeRecord* record = Cached(name, AttributeType::kDouble)) return record->Double();
  const auto value = Require<Trel::Caeapi::IDoubleValue>(RequireValue(name),
                                                         "section property is not double", name);
  // The default is not cached, so a later call with another default gets its own, and a value the
  // host sets in the meantime is still found.
  if (value->IsUnset()) return defaultValue;
  // Converted by the unit the value itself carries, before caching, so a cached answer is not
  // converted a second time.
  const double number = VornUnits::ConvertByUnit(VornUnits::UnitOf(*value), value->Value());
  attributes_.SetD(name, number);
  return number;
}

bool Section::GetBTable(const char* name) const {
  const auto value = Require<Trel::Caeapi::IDoubleValue>(RequireValue(name),
                                                         "section property is not double", name);
  // Both are needed: the value must be marked as a table and actually give one.
  return value->IsTable() && value->Table();
}

std::string Section::GetS(const char* name) {
  if (const AttributeRecord* record = Cached(name, AttributeType::kString)) return record->String();
  const auto value = Require<Trel::Caeapi::IStringValue>(RequireValue(name),
                                                         "section property is not string", name);
  std::string text = HostText(value->Text());
  attributes_.SetS(name, text.c_str());
  return text;
}

std::vector<std::string> Section::GetMS(const char* name) const {
  const auto value = Require<Trel::Caeapi::IMultiStringValue>(
      RequireValue(name), "Section property is not multi string", name);
  std::vector<std::string> strings;
  const int count = value->Count();
  for (int i = 0; i < count; ++i) strings.push_back(HostText(value->String(i)));
  return strings;
}

std::vector<double> Section::GetV(const char* name) const {
  const auto value = Require<Trel::Caeapi::IVectorValue>(RequireValue(name),
                                                         "Section property is not vector", name);
  // Sized to three before the call, because the host writes the components straight into this
  // buffer.
  std::vector<double> components(3, 0.0);
  value->GetComponents(components.data());
  return components;
}

bool Section::PropExists(const char* name) const {
  if (name == nullptr) return false;
  // A cached entry of any type is enough, so a true answer does not promise that a particular
  // typed getter will succeed.
  if (attributes_.Has(name)) return true;
  if (!vornSection_) return false;
  const auto table = vornSection_->PropertyTable();
  return table && table->Property(name);
}

}  // namespace BrennVorn
