// Building loads, constraints and simulation objects with their groups and
// distributions.
#include <stdexcept>

#include "host/standin/Builder.h"
#include "host/standin/Store.h"

namespace standin {

namespace {

// The new LBC in the group of `ownerKey` (a solution or step).
int AddGrouped(Store& store, int simKey, int ownerKey, int groupKind, const std::string& name,
               const std::string& keyword) {
  // The group is looked up first, so that a bad kind throws before an LBC is created that would
  // belong to no group. The pointer is used again after AddLbc, which therefore must not move the
  // owner's groups.
  std::vector<int>* group = store.LbcGroupOf(ownerKey, groupKind);
  if (!group) throw std::logic_error("stand-in builder: LBC group kinds are 1 to 3");
  const int key = store.AddLbc(simKey, name, keyword);
  group->push_back(key);
  return key;
}

// Adds the key of an existing LBC, so several solutions and steps can share one LBC. Nothing is
// copied, and a repeated call lists the key again.
void AddToGroup(Store& store, int ownerKey, int groupKind, int lbcKey) {
  std::vector<int>* group = store.LbcGroupOf(ownerKey, groupKind);
  if (!group) throw std::logic_error("stand-in builder: LBC group kinds are 1 to 3");
  group->push_back(lbcKey);
}

}  // namespace

// The LBC and its property set share setKey_. The entry is looked up on each call and throws
// std::out_of_range when the key is unknown.
LbcData& LbcBuilder::Data() { return store_->lbcs.at(setKey_); }

// The location that the latest At() appended; the AtTable, AtCoordinates, AtDirection, AtCsys and
// AtAuxIndex calls refine it, so they must follow their At() directly, before the next one.
LbcLocationData& LbcBuilder::LastLocation() {
  auto& locations = Data().distribution.locations;
  if (locations.empty()) throw std::logic_error("stand-in builder: At() before a location detail");
  return locations.back();
}

LbcBuilder& LbcBuilder::CardName(const std::string& cardName) {
  Data().cardName = cardName;
  return *this;
}

LbcBuilder& LbcBuilder::TypeName(const std::string& typeName) {
  // The type name is held both in the LBC and in its property set, and the two must be changed
  // together.
  Data().typeName = typeName;
  store_->FindPropertySet(setKey_)->typeName = typeName;
  return *this;
}

LbcBuilder& LbcBuilder::Location(double x, double y, double z) {
  Data().location = {x, y, z};
  return *this;
}

LbcBuilder& LbcBuilder::Meshed(bool fully, bool targetSets) {
  Data().fullyMeshed = fully;
  Data().targetSetsMeshed = targetSets;
  return *this;
}

LbcBuilder& LbcBuilder::TargetSet(int index, int kind, std::vector<int> ids,
                                  std::vector<int> second) {
  // Kinds 9 and 10 need a second number beside each id: ids {5, 6} go with second {1, 2}. As an
  // empty second list is refused for them, such a set cannot be empty.
  const bool paired = kind == 9 || kind == 10;
  if (index < 0 || paired != !second.empty() || (paired && second.size() != ids.size())) {
    throw std::logic_error(
        "stand-in builder: a target set index from 0; faces and edges (kinds 9, 10) need one "
        "number per element, other kinds none");
  }
  auto& sets = Data().targetSets;
  // Sets may be given in any order: index 2 on an empty list makes three sets, 0 and 1 holding
  // defaults until they are given. A repeated index replaces its set.
  if (sets.size() <= static_cast<std::size_t>(index))
    sets.resize(static_cast<std::size_t>(index) + 1);
  sets[static_cast<std::size_t>(index)] = TargetSetData{kind, std::move(ids), std::move(second)};
  return *this;
}

// Must come before At(), which checks its values against these names. The separate present flag
// allows a distribution without properties, whose locations then take no values.
LbcBuilder& LbcBuilder::Distribution(std::vector<std::string> propertyNames) {
  LbcDistributionData& distribution = Data().distribution;
  distribution.present = true;
  distribution.propertyNames = std::move(propertyNames);
  return *this;
}

LbcBuilder& LbcBuilder::At(int type, int id, int subId, std::vector<double> values,
                           int targetSetIndex) {
  LbcDistributionData& distribution = Data().distribution;
  // Checked before anything is appended, so a refused call leaves the locations as they were.
  if (!distribution.present || values.size() != distribution.propertyNames.size()) {
    throw std::logic_error(
        "stand-in builder: a location needs a distribution and one value per "
        "property");
  }
  LbcLocationData location;
  location.type = type;
  location.id = id;
  location.subId = subId;
  location.values = std::move(values);
  location.targetSetIndex = targetSetIndex;
  distribution.locations.push_back(std::move(location));
  return *this;
}

LbcBuilder& LbcBuilder::AtTable(int property, const FieldTableHandle& table) {
  LbcLocationData& location = LastLocation();
  // Table keys are indexed by property, from 0, and gaps are filled with 0: property 2 on a new
  // location gives {0, 0, key}.
  if (location.tableKeys.size() <= static_cast<std::size_t>(property)) {
    location.tableKeys.resize(static_cast<std::size_t>(property) + 1, 0);
  }
  location.tableKeys[static_cast<std::size_t>(property)] = table.Key();
  return *this;
}

LbcBuilder& LbcBuilder::AtCoordinates(double x, double y, double z) {
  LastLocation().coordinates = {x, y, z};
  return *this;
}

LbcBuilder& LbcBuilder::AtDirection(double x, double y, double z) {
  LastLocation().direction = {x, y, z};
  return *this;
}

LbcBuilder& LbcBuilder::AtCsys(EntityRef csys) {
  LastLocation().csysKey = csys.key;
  return *this;
}

LbcBuilder& LbcBuilder::AtAuxIndex(int auxIndex) {
  LastLocation().auxIndex = auxIndex;
  return *this;
}

LbcBuilder SolutionBuilder::Lbc(int groupKind, const std::string& name,
                                const std::string& keyword) {
  const int simKey = store_->solutions.at(key_).simKey;
  return LbcBuilder(store_, AddGrouped(*store_, simKey, key_, groupKind, name, keyword));
}

SolutionBuilder& SolutionBuilder::Reference(int groupKind, const LbcBuilder& lbc) {
  AddToGroup(*store_, key_, groupKind, lbc.Key());
  return *this;
}

LbcBuilder StepBuilder::Lbc(int groupKind, const std::string& name, const std::string& keyword) {
  // A step holds no simulation key of its own here, so it is reached through the step's solution.
  // The new LBC still goes into the group of the step, not of the solution.
  const int simKey = store_->solutions.at(store_->steps.at(key_).solutionKey).simKey;
  return LbcBuilder(store_, AddGrouped(*store_, simKey, key_, groupKind, name, keyword));
}

StepBuilder& StepBuilder::Reference(int groupKind, const LbcBuilder& lbc) {
  AddToGroup(*store_, key_, groupKind, lbc.Key());
  return *this;
}

Builder& Builder::LbcType(const std::string& keyword, const std::string& cardName,
                          const std::string& typeName) {
  store_.lbcTypes[keyword] = {cardName, typeName};
  return *this;
}

}  // namespace standin
