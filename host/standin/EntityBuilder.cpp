// Builder calls of materials, physical properties, sections, modeling objects,
// groups, regions and DOF sets.
#include <stdexcept>

#include "host/standin/Builder.h"
#include "host/standin/Store.h"

namespace standin {

namespace {

// Built objects hold exactly the properties the test gives, so the template
// or example schema that creation copies is dropped.
int Bare(Store& store, int key) {
  // A key without a property set is passed over. The key comes back unchanged so that the call can
  // wrap a creation call inside a builder's constructor argument.
  if (PropertySetData* set = store.FindPropertySet(key)) set->properties.clear();
  return key;
}

}  // namespace

MaterialBuilder& MaterialBuilder::Category(const std::string& category) {
  store_->materials.at(Key()).category = category;
  return *this;
}

MaterialBuilder& MaterialBuilder::Flag(bool on) {
  store_->materials.at(Key()).flag = on;
  return *this;
}

// Plies are appended, so the order of the calls is the order in the zone; plyNumber is stored as
// given and sorts nothing. Only the material's key is kept.
ZoneBuilder& ZoneBuilder::Ply(EntityRef material, double angle, double thickness, int plyNumber) {
  store_->zones.at(Key()).plies.push_back(PlyData{material.key, angle, thickness, plyNumber});
  return *this;
}

ZoneBuilder& ZoneBuilder::StackingRecipe(int recipe) {
  store_->zones.at(Key()).stackingRecipe = recipe;
  return *this;
}

ZoneBuilder& ZoneBuilder::ReferencePlaneLocation(int location) {
  store_->zones.at(Key()).referencePlaneLocation = location;
  return *this;
}

ZoneBuilder& ZoneBuilder::BottomFiberDistance(double distance) {
  store_->zones.at(Key()).bottomFiberDistance = distance;
  return *this;
}

// Lists are filed under the pair of kind and list number. A second call with the same pair
// replaces the names, while a different pair adds another list.
ZoneBuilder& ZoneBuilder::NameList(int listKind, int list, std::vector<std::string> names) {
  store_->zones.at(Key()).nameLists[{listKind, list}] = std::move(names);
  return *this;
}

ZoneBuilder& ZoneBuilder::Elements(std::vector<int> labels) {
  store_->zones.at(Key()).elements = std::move(labels);
  return *this;
}

// Looks the record up by key on each call, so the builder itself keeps no reference into the
// store's container.
PhysicalData& PhysicalBuilder::Data() { return store_->physicals.at(Key()); }

PhysicalBuilder& PhysicalBuilder::NotLoaded() {
  Data().loaded = false;
  return *this;
}

// Even with false the physical becomes a laminate; the argument decides only whether that laminate
// is inherited.
PhysicalBuilder& PhysicalBuilder::InheritedLaminate(bool on) {
  Data().laminate = true;
  Data().inherited = on;
  return *this;
}

// Also marks the physical as a laminate, so one created through PartBuilder::Physical turns into a
// laminate with its first ply.
PhysicalBuilder& PhysicalBuilder::Ply(EntityRef material, double angle, double thickness,
                                      int plyNumber) {
  Data().laminate = true;
  Data().plies.push_back(PlyData{material.key, angle, thickness, plyNumber});
  return *this;
}

// Calls on the returned builder change the zone's own record: a ply added there does not join the
// plies that PhysicalBuilder::Ply puts on the physical itself.
ZoneBuilder PhysicalBuilder::Zone() { return ZoneBuilder(store_, store_->AddZone(Key())); }

PhysicalBuilder& PhysicalBuilder::NameList(int listKind, int list, std::vector<std::string> names) {
  Data().laminate = true;
  Data().nameLists[{listKind, list}] = std::move(names);
  return *this;
}

PropertySetHandle PhysicalBuilder::LaminateTable() {
  PhysicalData& data = Data();
  data.laminate = true;
  // Key 0 means that no set exists yet. The new key is stored in the physical's record, so later
  // calls return a handle to the same set and properties added through earlier handles stay.
  if (data.laminateSetKey == 0) {
    data.laminateSetKey = store_->NewPropertySet(0, Key(), data.className, data.className).key;
  }
  return PropertySetHandle(store_, data.laminateSetKey);
}

PropertySetHandle PhysicalBuilder::DetailTable() {
  PhysicalData& data = Data();
  data.laminate = true;
  // Same create-on-first-use rule as in LaminateTable, but with a key of its own: the two tables
  // stay separate sets although both are created with the physical's class name.
  if (data.detailSetKey == 0) {
    data.detailSetKey = store_->NewPropertySet(0, Key(), data.className, data.className).key;
  }
  return PropertySetHandle(store_, data.detailSetKey);
}

// Turns the section into one defined between two others. It keeps their keys rather than copies of
// their data, and stores the fraction without a range check.
SectionBuilder& SectionBuilder::Between(EntityRef fore, EntityRef aft, double fraction) {
  SectionData& section = store_->sections.at(Key());
  section.between = true;
  section.foreKey = fore.key;
  section.aftKey = aft.key;
  section.fraction = fraction;
  return *this;
}

SsmoBuilder& SsmoBuilder::NotLoaded() {
  store_->ssmos.at(Key()).loaded = false;
  return *this;
}

SsmoBuilder& SsmoBuilder::OfSolution(EntityRef solution) {
  store_->ssmos.at(Key()).solutionKey = solution.key;
  return *this;
}

GroupData& GroupBuilder::Data() { return store_->groups.at(key_); }

GroupBuilder& GroupBuilder::Nodes(std::vector<int> ids, int list) {
  // The number indexes the group's lists directly below, so it is checked before the access. A
  // valid call replaces the whole list and does not append to it.
  if (list != 0 && list != 1) throw std::logic_error("stand-in builder: group lists are 0 and 1");
  Data().nodes[list] = std::move(ids);
  return *this;
}

GroupBuilder& GroupBuilder::Elements(std::vector<int> ids, int list) {
  if (list != 0 && list != 1) throw std::logic_error("stand-in builder: group lists are 0 and 1");
  Data().elements[list] = std::move(ids);
  return *this;
}

GroupBuilder& GroupBuilder::Id(int id) {
  Data().id = id;
  return *this;
}

GroupBuilder& GroupBuilder::TypeCode(int code) {
  Data().typeCode = code;
  return *this;
}

RegionBuilder& RegionBuilder::Id(int id) {
  store_->regions.at(Key()).id = id;
  return *this;
}

RegionBuilder& RegionBuilder::TargetSet(int kind, std::vector<int> ids, std::vector<int> second) {
  const bool paired = kind == 9 || kind == 10;
  // The first test requires second numbers exactly for kinds 9 and 10; the next requires one per
  // id. Kind 9 with ids {12, 15} and second {3, 1} passes, but with second {3} it throws. Kind 9
  // with both lists empty throws too, since an empty second list counts as missing.
  if (paired != !second.empty() || (paired && second.size() != ids.size())) {
    throw std::logic_error(
        "stand-in builder: faces and edges (kinds 9, 10) need one number per "
        "element; other kinds none");
  }
  // Appended, so a region can hold several target sets, kept in the order of the calls.
  store_->regions.at(Key()).targetSets.push_back(
      TargetSetData{kind, std::move(ids), std::move(second)});
  return *this;
}

DofSetBuilder& DofSetBuilder::Node(int id, int mask) {
  DofSetData& data = store_->dofSets.at(key_);
  // Nodes and masks are parallel lists: entry i of one belongs to entry i of the other, so both
  // must grow together. A repeated node id is not merged but gets a second entry.
  data.nodes.push_back(id);
  data.masks.push_back(mask);
  return *this;
}

DofSetBuilder& DofSetBuilder::Id(int id) {
  store_->dofSets.at(key_).id = id;
  return *this;
}

MaterialBuilder PartBuilder::Material(int label, const std::string& name,
                                      const std::string& className) {
  return MaterialBuilder(store_, Bare(*store_, store_->AddMaterial(key_, label, name, className)));
}

PhysicalBuilder PartBuilder::Physical(int label, const std::string& name,
                                      const std::string& className) {
  return PhysicalBuilder(store_,
                         Bare(*store_, store_->AddPhysical(key_, label, name, className, false)));
}

PhysicalBuilder PartBuilder::Laminate(int label, const std::string& name,
                                      const std::string& className) {
  // A laminate can have up to three property sets: its own, the laminate table and the detail
  // table. All are emptied, and their keys stay in the record, so LaminateTable and DetailTable
  // find the existing sets instead of creating new ones.
  const int key = Bare(*store_, store_->AddPhysical(key_, label, name, className, true));
  const PhysicalData& data = store_->physicals.at(key);
  Bare(*store_, data.laminateSetKey);
  Bare(*store_, data.detailSetKey);
  return PhysicalBuilder(store_, key);
}

SsmoBuilder PartBuilder::Ssmo(int label, const std::string& name, const std::string& typeName,
                              int kind) {
  const int key = Bare(*store_, store_->AddSsmo(key_, label, name, typeName, 0));
  // The creation call takes no kind from here, so it is written to the record afterwards, before
  // the builder is handed out.
  store_->ssmos.at(key).kind = kind;
  return SsmoBuilder(store_, key);
}

SectionBuilder FemBuilder::Section(const std::string& typeName, const std::string& name) {
  return SectionBuilder(store_, Bare(*store_, store_->AddSection(key_, typeName, name)));
}

GroupBuilder FemBuilder::Group(int label, const std::string& name) {
  // Unlike a section or region, a group goes to its builder without a pass through Bare; DofSet
  // below does the same.
  return GroupBuilder(store_, store_->AddGroup(key_, label, name));
}

FemBuilder& FemBuilder::GroupStartNumber(int number) {
  store_->fems.at(key_).groupStartNumber = number;
  return *this;
}

RegionBuilder SimBuilder::Region(int label, const std::string& name, const std::string& typeName) {
  return RegionBuilder(store_, Bare(*store_, store_->AddRegion(key_, label, typeName, name)));
}

DofSetBuilder SimBuilder::DofSet(int label, const std::string& name) {
  return DofSetBuilder(store_, store_->AddDofSet(key_, label, name));
}

Builder& Builder::LaminateType(const std::string& typeName) {
  // Registered for the whole store, not for one part or physical.
  store_.laminateTypes.insert(typeName);
  return *this;
}

}  // namespace standin
