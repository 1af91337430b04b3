// Typed property values. A value is a view on one stored property: it holds the
// property's shared pointer, so writes land in the store at once and the value
// stays usable after its table is released. Each kind answers its typed
// interface(s) only, so a cast to any other one fails; "double-field" answers
// IDoubleValue and IScalarFieldValue, "menu-text" IExtMenuValue and
// IStringValue. Every typed write records a Write event (owner set key,
// property name, the value as text).
#pragma once

#include <cstddef>
#include <memory>

#include "Trel/Caeapi/Properties.h"
#include "host/standin/ModelData.h"

namespace standin {

struct Store;

// A new value object of the property's kind; setKey names the owning property
// set in recorded events.
Trel::Caeapi::Ptr<Trel::Caeapi::IPropertyValue> MakeValueView(const std::shared_ptr<Store>& store,
                                                              int setKey,
                                                              std::shared_ptr<PropertyData> data);

// A value to read of the property at `place` in the set: a property the set
// shares (see PropertySetData) is read where it stands, not copied, and the
// value reads the set's own copy once one is made there.
struct ReadPlace {
  std::shared_ptr<const PropertySetData> set;
  std::size_t place = 0;
};
Trel::Caeapi::CPtr<Trel::Caeapi::IPropertyValue> MakeReadValueView(
    const std::shared_ptr<Store>& store, int setKey, std::shared_ptr<const PropertySetData> set,
    std::size_t place);

}  // namespace standin
