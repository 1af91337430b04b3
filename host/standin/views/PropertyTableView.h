// The property table of a host object, dialog or result object.
#pragma once

#include "Trel/Caeapi/Properties.h"
#include "host/standin/views/ViewBase.h"

namespace standin {

class PropertyTableView : public Trel::Caeapi::IPropertyTable, private ViewBase {
 public:
  PropertyTableView(std::shared_ptr<Store> store, int setKey)
      : ViewBase(std::move(store), setKey) {}

  const char* TypeName() const override;
  const char* NeutralName() const override;
  Trel::Caeapi::CPtr<Trel::Caeapi::IPropertyValue> Property(const char* name) const override;
  // An unknown name answers null and records SkippedWrite.
  Trel::Caeapi::Ptr<Trel::Caeapi::IPropertyValue> PropertyForWrite(const char* name) override;
  Trel::Caeapi::CPtr<Trel::Caeapi::IPropertyValue> PropertyByNeutralName(
      const char* neutralName) const override;
  void Close() override;

 private:
  const PropertySetData& Set() const { return *store_->propertySets.at(key_); }
  // A new value of the found property, or null.
  Trel::Caeapi::Ptr<Trel::Caeapi::IPropertyValue> Value(std::shared_ptr<PropertyData> data) const;
};

// A table view of the set, or null for key 0.
Trel::Caeapi::Ptr<Trel::Caeapi::IPropertyTable> MakePropertyTableView(
    const std::shared_ptr<Store>& store, int setKey);

}  // namespace standin
