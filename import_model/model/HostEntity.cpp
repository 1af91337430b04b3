/*
 * Keeps an import object's id, names, property bag, selections and source line in a private body
 * that the accessors read and write directly. String getters return copies, while the bag and the
 * selections are handed out by reference.
 */
#include "import_model/model/HostEntity.h"

#include <utility>

#include "import_model/model/ValueSpecialMembers.h"

namespace BrennVorn {

struct HostEntity::Body {
  int id = 0;
  std::string name;
  std::string neutralName;
  std::string cardName;
  std::string subtype;
  PropertyBag properties;
  std::vector<Brenn::CJEXSelection> selections;
  int sourceLine = 0;
};

// The other names and the subtype start empty and the source line at 0 until their setters are
// called.
HostEntity::HostEntity(int id, const std::string& name) {
  pimpl_->id = id;
  pimpl_->name = name;
}
BRENN_DEFINE_VALUE_SPECIAL_MEMBERS(HostEntity)
void HostEntity::Swap(HostEntity& other) noexcept { std::swap(pimpl_, other.pimpl_); }

int HostEntity::GetId() const { return pimpl_->id; }
// operator< compares this id, so it must not change while an ordered collection relies on it.
void HostEntity::SetId(int id) { pimpl_->id = id; }
std::string HostEntity::GetName() const { return pimpl_->name; }
void HostEntity::SetName(const std::string& name) { pimpl_->name = name; }
std::string HostEntity::GetNeutralName() const { return pimpl_->neutralName; }
void HostEntity::SetNeutralName(const std::string& name) { pimpl_->neutralName = name; }
std::string HostEntity::GetCardName() const { return pimpl_->cardName; }
void HostEntity::SetCardName(const std::string& name) { pimpl_->cardName = name; }
std::string HostEntity::GetSubtype() const { return pimpl_->subtype; }
void HostEntity::SetSubtype(const std::string& subtype) { pimpl_->subtype = subtype; }

int HostEntity::SourceLine() const { return pimpl_->sourceLine; }
void HostEntity::SetSourceLine(int line) { pimpl_->sourceLine = line; }

// Edits through this reference change the entity's own bag.
PropertyBag& HostEntity::GetProperties() { return pimpl_->properties; }
const PropertyBag& HostEntity::Properties() const { return pimpl_->properties; }

void HostEntity::AddSelection(const Brenn::CJEXSelection& selection) {
  // Appends at the end, which may invalidate references to selections obtained earlier.
  pimpl_->selections.push_back(selection);
}
void HostEntity::SetSelections(std::vector<Brenn::CJEXSelection> selections) {
  // Drops whatever AddSelection gathered before.
  pimpl_->selections = std::move(selections);
}

const std::vector<Brenn::CJEXSelection>& HostEntity::Selections() const {
  return pimpl_->selections;
}

}  // namespace BrennVorn
