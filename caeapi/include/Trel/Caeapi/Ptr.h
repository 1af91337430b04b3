// Handle aliases for every object the host hands out. This is the only header
// that names boost::shared_ptr; everything else uses Ptr<T> and CPtr<T>.
#pragma once

#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

namespace Trel {
namespace Caeapi {

template <class T>
using Ptr = boost::shared_ptr<T>;
template <class T>
using CPtr = boost::shared_ptr<const T>;
using boost::const_pointer_cast;
// Makes an object and its reference count in one allocation.
using boost::dynamic_pointer_cast;
using boost::make_shared;

}  // namespace Caeapi
}  // namespace Trel
