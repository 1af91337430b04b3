/*
 * Hands out LBC ids from one list of records, with an index from the three texts to an id and a
 * count of the names in use. Append alone writes all three, so GetId and MakeUniqueName both end
 * there and the look-ups stay in step with the list.
 */
#include "brenn_api/lbc/manager/LbcRegistry.h"

#include <memory>
#include <tuple>

namespace BrennVorn {

namespace {

std::unique_ptr<LbcRegistry>& Slot() {
  static std::unique_ptr<LbcRegistry> registry;
  return registry;
}

}  // namespace

LbcRegistry& LbcRegistry::Instance() {
  std::unique_ptr<LbcRegistry>& slot = Slot();
  if (!slot) slot.reset(new LbcRegistry());
  return *slot;
}

// References obtained from Instance dangle after this call.
void LbcRegistry::Release() { Slot().reset(); }

int LbcRegistry::Append(const std::string& name, const std::string& typeName,
                        const std::string& neutralName) {
  const int id = NumRecords() + 1;
  records_.push_back(Record{id, name, typeName, neutralName});
  // emplace leaves an existing key alone, so the texts of a repeated constraint still lead to the
  // first id.
  firstByTexts_.emplace(std::make_tuple(name, typeName, neutralName), id);
  ++byName_[name];
  return id;
}

int LbcRegistry::GetId(const std::string& name, const std::string& typeName,
                       const std::string& neutralName, int kind) {
  // Constraints are never shared: two constraint cards of equal texts are two
  // constraints.
  if (kind == 0 || kind == 2) {
    const auto found = firstByTexts_.find(std::make_tuple(name, typeName, neutralName));
    if (found != firstByTexts_.end()) return found->second;
  }
  return Append(name, typeName, neutralName);
}

bool LbcRegistry::Exists(const std::string& name, const std::string& typeName,
                         const std::string& neutralName) const {
  return firstByTexts_.count(std::make_tuple(name, typeName, neutralName)) != 0;
}

int LbcRegistry::MakeUniqueName(const std::string& typeName, const std::string& neutralName,
                                int /*kind*/, std::string& name) {
  // This is the id Append will give below. With 4 records and neutral name "Force" the candidates
  // are "Force_5", then "Force__5".
  const std::string number = std::to_string(NumRecords() + 1);
  std::string separator = "_";
  std::string candidate = neutralName + separator + number;
  while (byName_.count(candidate) != 0) {
    separator += "_";
    candidate = neutralName + separator + number;
  }
  name = candidate;
  return Append(candidate, typeName, neutralName);
}

}  // namespace BrennVorn
