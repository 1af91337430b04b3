// The stand-in host keeps its mesh in growable arrays of plain values: elements
// and nodes arrive one call at a time through the platform's interface, which
// gives no count up front (see foundation/core/GrowingArray.h).
#pragma once

#include "foundation/core/GrowingArray.h"

namespace standin {

template <class T>
using GrowingArray = Brenn::GrowingArray<T>;

}  // namespace standin
