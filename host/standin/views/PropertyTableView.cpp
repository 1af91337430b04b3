/*
 * Gives access to the properties of one stored set, optionally with a second set whose specified
 * values win on reads. A lookup turns a name or neutral name into a place in a set, and a value
 * view is built from the set and that place. Reads try the overriding set first and then the
 * table's own; writes and the table's names use only its own set.
 */
#include "host/standin/views/PropertyTableView.h"

#include "host/standin/views/ValueViews.h"

namespace standin {

using namespace Trel::Caeapi;

Ptr<IPropertyTable> MakePropertyTableView(const std::shared_ptr<Store>& store, int setKey) {
  // Key 0 stands for no set, so entities without one get a null table.
  if (setKey == 0) return nullptr;
  return Trel::Caeapi::make_shared<PropertyTableView>(store, setKey);
}

CPtr<IPropertyTable> MakeOverriddenPropertyTableView(const std::shared_ptr<Store>& store,
                                                     int setKey, int overridingSetKey) {
  if (setKey == 0) return nullptr;
  // An overriding set that is not stored is dropped here, because Overriding fetches it without
  // checking.
  if (overridingSetKey == 0 || store->propertySets.count(overridingSetKey) == 0)
    return Trel::Caeapi::make_shared<PropertyTableView>(store, setKey);
  return Trel::Caeapi::make_shared<PropertyTableView>(store, setKey, overridingSetKey);
}

// The caller supplies the search, so both kinds of name share these rules.
template <class Find>
CPtr<IPropertyValue> PropertyTableView::Overriding(Find find) const {
  if (overridingSetKey_ == 0) return nullptr;
  const std::shared_ptr<PropertySetData>& set = store_->PropertySetAt(overridingSetKey_);
  const std::size_t place = find(*set);
  // A property that is present but not specified does not override; the read falls back to the
  // table's own set.
  if (place == PropertySetData::kNowhere || !set->properties[place]->specified) return nullptr;
  return MakeValueView(store_, overridingSetKey_, set, place);
}

const char* PropertyTableView::TypeName() const {
  Enter("IPropertyTable::TypeName");
  return Keep("TypeName", Set().typeName);
}

const char* PropertyTableView::NeutralName() const {
  Enter("IPropertyTable::NeutralName");
  return Keep("NeutralName", Set().neutralName);
}

Ptr<IPropertyValue> PropertyTableView::ValueAt(std::size_t place) const {
  if (place == PropertySetData::kNowhere) return nullptr;
  return MakeValueView(store_, key_, store_->PropertySetAt(key_), place);
}

CPtr<IPropertyValue> PropertyTableView::Property(const char* name) const {
  const char* operation = "IPropertyTable::Property";
  if (Enter(operation).absent || IsNullText(operation, name)) return nullptr;
  if (CPtr<IPropertyValue> value =
          Overriding([name](const PropertySetData& set) { return set.Place(name); }))
    return value;
  return ValueAt(Set().Place(name));
}

Ptr<IPropertyValue> PropertyTableView::PropertyForWrite(const char* name) {
  const char* operation = "IPropertyTable::PropertyForWrite";
  if (Enter(operation).absent || IsNullText(operation, name)) return nullptr;
  // The value is written where it stands: a property the set shares is copied
  // only by a write that changes it.
  Ptr<IPropertyValue> value = ValueAt(Set().Place(name));
  // A write to an unknown property returns null and leaves a skipped-write event naming the set,
  // its type and the property.
  if (!value) {
    Event event;
    event.channel = Channel::SkippedWrite;
    event.key = key_;
    event.property = name;
    event.typeKeyword = Set().typeName;
    store_->recorder.Record(std::move(event));
  }
  return value;
}

CPtr<IPropertyValue> PropertyTableView::PropertyByNeutralName(const char* neutralName) const {
  const char* operation = "IPropertyTable::PropertyByNeutralName";
  if (Enter(operation).absent || IsNullText(operation, neutralName)) return nullptr;
  if (CPtr<IPropertyValue> value = Overriding(
          [neutralName](const PropertySetData& set) { return set.PlaceByNeutralName(neutralName); }))
    return value;
  return ValueAt(Set().PlaceByNeutralName(neutralName));
}

void PropertyTableView::Close() {
  const char* operation = "IPropertyTable::Close";
  Enter(operation);
  RecordEffect(operation);
}

}  // namespace standin
