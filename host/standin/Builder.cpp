#include "host/standin/Builder.h"

#include "host/standin/Store.h"

namespace standin {

Builder::Builder(Store& store) : store_(store), services_(store.services) {}

}  // namespace standin
