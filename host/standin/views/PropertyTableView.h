// The property table of a host object, dialog or result object.
#pragma once

#include "Trel/Caeapi/Properties.h"
#include "host/standin/views/ViewBase.h"

namespace standin {

class PropertyTableView : public Trel::Caeapi::IPropertyTable, private ViewBase {
 public:
  PropertyTableView(std::shared_ptr<Store> store, int setKey)
      : ViewBase(std::move(store), setKey) {}
  // A read view in which the specified properties of a second set (an element
  // collector's mesh collector) win over the set's own.
  PropertyTableView(std::shared_ptr<Store> store, int setKey, int overridingSetKey)
      : ViewBase(std::move(store), setKey), overridingSetKey_(overridingSetKey) {}

  const char* TypeName() const override;
  const char* NeutralName() const override;
  Trel::Caeapi::CPtr<Trel::Caeapi::IPropertyValue> Property(const char* name) const override;
  // An unknown name answers null and records SkippedWrite.
  Trel::Caeapi::Ptr<Trel::Caeapi::IPropertyValue> PropertyForWrite(const char* name) override;
  Trel::Caeapi::CPtr<Trel::Caeapi::IPropertyValue> PropertyByNeutralName(
      const char* neutralName) const override;
  void Close() override;

 private:
  const PropertySetData& Set() const { return *store_->PropertySetAt(key_); }
  // A new value of the property at `place` in the set (read where it stands,
  // written into the set's own copy), or null for kNowhere.
  Trel::Caeapi::Ptr<Trel::Caeapi::IPropertyValue> ValueAt(std::size_t place) const;
  // The overriding set's specified property at the place `find` answers, as a
  // value to read, or null.
  template <class Find>
  Trel::Caeapi::CPtr<Trel::Caeapi::IPropertyValue> Overriding(Find find) const;

  int overridingSetKey_ = 0;
};

// A table view of the set, or null for key 0.
Trel::Caeapi::Ptr<Trel::Caeapi::IPropertyTable> MakePropertyTableView(
    const std::shared_ptr<Store>& store, int setKey);
// A read view of the set whose specified properties of the overriding set win
// (plain view when that set does not exist), or null for key 0.
Trel::Caeapi::CPtr<Trel::Caeapi::IPropertyTable> MakeOverriddenPropertyTableView(
    const std::shared_ptr<Store>& store, int setKey, int overridingSetKey);

}  // namespace standin
