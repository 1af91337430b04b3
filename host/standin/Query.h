// Read access to what the library left in the stand-in host.
#pragma once

#include <string>

namespace standin {

struct AttributeData;
struct Store;

class StoreQuery {
 public:
  explicit StoreQuery(const Store& store) : store_(store) {}

  // The attribute of the current command, or null.
  const AttributeData* Attribute(const std::string& name) const;
  const Store& Data() const { return store_; }

 private:
  const Store& store_;
};

}  // namespace standin
