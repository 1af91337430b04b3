#include "host/standin/views/PropertyTableView.h"

#include "host/standin/views/ValueViews.h"

namespace standin {

using namespace Trel::Caeapi;

Ptr<IPropertyTable> MakePropertyTableView(const std::shared_ptr<Store>& store, int setKey) {
  if (setKey == 0) return nullptr;
  return Trel::Caeapi::make_shared<PropertyTableView>(store, setKey);
}

const char* PropertyTableView::TypeName() const {
  Enter("IPropertyTable::TypeName");
  return Keep("TypeName", Set().typeName);
}

const char* PropertyTableView::NeutralName() const {
  Enter("IPropertyTable::NeutralName");
  return Keep("NeutralName", Set().neutralName);
}

Ptr<IPropertyValue> PropertyTableView::Value(std::shared_ptr<PropertyData> data) const {
  if (!data) return nullptr;
  return MakeValueView(store_, key_, std::move(data));
}

CPtr<IPropertyValue> PropertyTableView::Property(const char* name) const {
  const char* operation = "IPropertyTable::Property";
  if (Enter(operation).absent || IsNullText(operation, name)) return nullptr;
  return Value(Set().Find(name));
}

Ptr<IPropertyValue> PropertyTableView::PropertyForWrite(const char* name) {
  const char* operation = "IPropertyTable::PropertyForWrite";
  if (Enter(operation).absent || IsNullText(operation, name)) return nullptr;
  Ptr<IPropertyValue> value = Value(Set().Find(name));
  if (!value) {
    Event event;
    event.channel = Channel::SkippedWrite;
    event.key = key_;
    event.property = name;
    store_->recorder.Record(std::move(event));
  }
  return value;
}

CPtr<IPropertyValue> PropertyTableView::PropertyByNeutralName(const char* neutralName) const {
  const char* operation = "IPropertyTable::PropertyByNeutralName";
  if (Enter(operation).absent || IsNullText(operation, neutralName)) return nullptr;
  return Value(Set().FindByNeutralName(neutralName));
}

void PropertyTableView::Close() {
  const char* operation = "IPropertyTable::Close";
  Enter(operation);
  RecordEffect(operation);
}

}  // namespace standin
