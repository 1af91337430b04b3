// Typed property values. A value is a view on one stored property: it holds the
// property's shared pointer, so writes land in the store at once and the value
// stays usable after its table is released. Each kind answers its typed
// interface(s) only, so a cast to any other one fails; "double-field" answers
// IDoubleValue and IScalarFieldValue, "menu-text" IExtMenuValue and
// IStringValue. Every typed write records a Write event (owner set key,
// property name, the value as text).
#pragma once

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

}  // namespace standin
