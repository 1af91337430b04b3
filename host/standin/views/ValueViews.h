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

// A value of the property at `place` in the set; setKey names the owning
// property set in recorded events. The value follows its place: a property the
// set shares with others (see PropertySetData) is read where it stands, not
// copied, and the value reads what the set holds there once another value
// wrote it. A write into a shared property changes the set's own copy (see
// Settle in ValueViews.cpp), never what others see.
struct ReadPlace {
  std::shared_ptr<PropertySetData> set;
  std::size_t place = 0;
};
Trel::Caeapi::Ptr<Trel::Caeapi::IPropertyValue> MakeValueView(
    const std::shared_ptr<Store>& store, int setKey, std::shared_ptr<PropertySetData> set,
    std::size_t place);

}  // namespace standin
