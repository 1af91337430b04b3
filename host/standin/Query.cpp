#include "host/standin/Query.h"

#include "host/standin/Store.h"

namespace standin {

const AttributeData* StoreQuery::Attribute(const std::string& name) const {
  const auto found = store_.commandAttributes.find(name);
  return found == store_.commandAttributes.end() ? nullptr : &found->second;
}

}  // namespace standin
