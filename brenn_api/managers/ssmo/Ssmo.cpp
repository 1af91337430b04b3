/*
 * Answers property questions for one modeling object, either from its own fields and attribute
 * cache or from the host object behind it. The record names itself as the provider of the typed
 * getters, which then reach the data through cache and vornpt. Lookups through vornpt report a gap
 * as an empty value, while the default-value and neutral-name questions go through RequireTable
 * and throw.
 */
#include "brenn_api/managers/ssmo/Ssmo.h"

#include "brenn_api/access/values/HostText.h"
#include "foundation/core/Exception.h"

namespace BrennVorn {

namespace {

using Trel::Caeapi::CPtr;
using Trel::Caeapi::IPropertyTable;

// Whether the named host property, of the typed interface asked for, holds its
// default value.
template <class TypedValue>
bool ValueAtDefault(const CPtr<IPropertyTable>& table, const char* name, const char* missing,
                    const char* wrongKind) {
  // A property that is absent and one of another kind are told apart by testing the lookup and the
  // cast separately. Both exceptions carry the property name.
  const auto value = table->Property(name);
  if (!value) throw Exception(missing, HostText(name));
  const auto typed = Trel::Caeapi::dynamic_pointer_cast<const TypedValue>(value);
  if (!typed) throw Exception(wrongKind, HostText(name));
  return typed->IsAtDefault();
}

}  // namespace

Ssmo::Ssmo() { SetProvider(this); }

Ssmo::Ssmo(int id) : id_(id) { SetProvider(this); }

Ssmo::Ssmo(const AttVornAgentPtr& agent) : AttAccessVorn<Ssmo>(agent) { SetProvider(this); }

// Name, type name, kind and label are read once here and kept as fields. A null handle is accepted
// and leaves those fields at their defaults.
Ssmo::Ssmo(const AttVornAgentPtr& agent, const VornHandle& vornSsmo, int id)
    : AttAccessVorn<Ssmo>(agent), id_(id), vornSsmo_(vornSsmo) {
  SetProvider(this);
  if (vornSsmo_) {
    name_ = HostText(vornSsmo_->Name());
    typeName_ = HostText(vornSsmo_->TypeName());
    kind_ = vornSsmo_->Kind();
    hostLabel_ = vornSsmo_->Label();
  }
}

Ssmo::Ssmo(const Ssmo& other)
    : AttAccessVorn<Ssmo>(other),
      id_(other.id_),
      kind_(other.kind_),
      hostLabel_(other.hostLabel_),
      name_(other.name_),
      typeName_(other.typeName_),
      attributes_(other.attributes_),
      vornSsmo_(other.vornSsmo_),
      side_(other.side_) {
  // Binds the getters to this copy, so its answers come from its own fields and not from those of
  // the source.
  SetProvider(this);
}

Ssmo& Ssmo::operator=(const Ssmo& other) {
  if (this == &other) return *this;
  AttAccessVorn<Ssmo>::operator=(other);
  id_ = other.id_;
  kind_ = other.kind_;
  hostLabel_ = other.hostLabel_;
  name_ = other.name_;
  typeName_ = other.typeName_;
  attributes_ = other.attributes_;
  vornSsmo_ = other.vornSsmo_;
  side_ = other.side_;
  return *this;
}

Ssmo::~Ssmo() = default;

Attributes& Ssmo::cache(int cacheNumber) {
  if (cacheNumber != 0) throw Exception("Invalid num in Ssmo::cache", cacheNumber);
  return attributes_;
}

Ssmo::Value Ssmo::vornpt(const char* name) const {
  if (!vornSsmo_) return Value();
  const auto table = vornSsmo_->PropertyTable();
  if (!table) return Value();
  return table->Property(name);
}

// Dereferences the host handle without a test, so each caller has to check vornSsmo_ first.
CPtr<IPropertyTable> Ssmo::RequireTable() const {
  auto table = vornSsmo_->PropertyTable();
  if (!table) throw Exception("Null ssmo property table");
  return table;
}

bool Ssmo::AtDefaultI(const char* name) const {
  if (!vornSsmo_) return false;
  return ValueAtDefault<Trel::Caeapi::IIntegerValue>(RequireTable(), name, "Null solution property",
                                                     "Property is not an integer");
}

bool Ssmo::AtDefaultD(const char* name) const {
  if (!vornSsmo_) return false;
  return ValueAtDefault<Trel::Caeapi::IDoubleValue>(RequireTable(), name, "Null ssmo property",
                                                    "Property is not a double");
}

std::string Ssmo::NameFromNeutralName(const char* neutralName) const {
  // Without a host object there is no name to give, so this throws where the default-value
  // questions return false.
  if (!vornSsmo_) throw Exception("Null Ssmo");
  const auto value = RequireTable()->PropertyByNeutralName(neutralName);
  if (!value) throw Exception("Null ssmo property", HostText(neutralName));
  return HostText(value->Name());
}

}  // namespace BrennVorn
