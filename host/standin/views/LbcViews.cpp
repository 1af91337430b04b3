/*
 * Presents LBCs, their groups and their computed distributions as small view objects over one
 * shared Store. A view holds the store, a key and at times an index or kind, and looks its data up
 * again on each call, so it shows the store as it is now and needs its entry to stay there.
 * Callers go from a group to an LBC, on to its distribution, which is computed on request, and
 * then to single locations. Most calls pass through Enter first, and its answer can turn an object
 * getter into null or AddLbc into 0. AddLbc is the one method here that changes a group's list.
 */
#include "host/standin/views/LbcViews.h"

#include "host/standin/views/EntityViews.h"
#include "host/standin/views/PropertyTableView.h"
#include "host/standin/views/ViewBase.h"

namespace standin {

using namespace Trel::Caeapi;

namespace {

// The target must have room for three doubles; an array parameter is only a pointer, so its length
// cannot be tested here. Callers rule out null with IsNullBuffer first.
void Copy3(const std::array<double, 3>& from, double to[3]) {
  for (int i = 0; i < 3; ++i) to[i] = from[static_cast<std::size_t>(i)];
}

// One location of a distribution.
class LbcLocationView : public ILbcLocation, private ViewBase {
 public:
  // The index is not tested here. DistributedLbcView passes only positions it has just found
  // inside the location list.
  LbcLocationView(std::shared_ptr<Store> store, int lbcKey, int index)
      : ViewBase(std::move(store), lbcKey), index_(index) {}

  int Type() const override {
    Enter("ILbcLocation::Type");
    return Data().type;
  }
  int Id() const override {
    Enter("ILbcLocation::Id");
    return Data().id;
  }
  int SubId() const override {
    Enter("ILbcLocation::SubId");
    return Data().subId;
  }
  // A property outside the stored values answers 0.0, so the number alone does not tell a bad
  // index from a stored zero.
  double Value(int property) const override {
    const char* operation = "ILbcLocation::Value";
    Enter(operation);
    const auto& values = Data().values;
    if (IsOutOfRange(operation, property, values.size())) return 0.0;
    return values[static_cast<std::size_t>(property)];
  }
  CPtr<ITable> Table(int property) const override {
    const char* operation = "ILbcLocation::Table";
    Enter(operation);
    const auto& tables = Data().tableKeys;
    // The list of table keys may be shorter than the list of property names. With 5 names and 2
    // keys, property 3 quietly answers null, while property 5 or -1 also goes to IsOutOfRange,
    // with size 0 so that no index can count as valid.
    if (property < 0 || static_cast<std::size_t>(property) >= tables.size()) {
      // Properties without a table entry are plain values.
      if (property < 0 || property >= NumProperties()) IsOutOfRange(operation, property, 0);
      return nullptr;
    }
    return MakeTableView(store_, tables[static_cast<std::size_t>(property)]);
  }
  // The null test comes before Enter, so a call without a buffer returns before Enter sees it.
  void GetCoordinates(double xyz[3]) const override {
    if (IsNullBuffer("ILbcLocation::GetCoordinates", xyz)) return;
    Enter("ILbcLocation::GetCoordinates");
    Copy3(Data().coordinates, xyz);
  }
  void GetDirection(double direction[3]) const override {
    if (IsNullBuffer("ILbcLocation::GetDirection", direction)) return;
    Enter("ILbcLocation::GetDirection");
    Copy3(Data().direction, direction);
  }
  CPtr<ICsys> Csys() const override {
    Enter("ILbcLocation::Csys");
    return MakeCsysView(store_, Data().csysKey);
  }
  int TargetSetIndex() const override {
    Enter("ILbcLocation::TargetSetIndex");
    return Data().targetSetIndex;
  }
  int AuxIndex() const override {
    Enter("ILbcLocation::AuxIndex");
    return Data().auxIndex;
  }

 private:
  // Both lookups use at(), so a view whose LBC or location is gone throws instead of reading stray
  // memory.
  const LbcDistributionData& Distribution() const { return store_->lbcs.at(key_).distribution; }
  const LbcLocationData& Data() const {
    return Distribution().locations.at(static_cast<std::size_t>(index_));
  }
  // Counts the names, which belong to the distribution as a whole. Table uses the count to tell a
  // property without a table from an index that is no property.
  int NumProperties() const { return static_cast<int>(Distribution().propertyNames.size()); }

  // Position in the distribution's location list, not the number that Id() answers.
  int index_;
};

// Reads the distribution through the key of its LBC. LbcView::Distribution makes this view only
// after it has found the distribution present.
class DistributedLbcView : public IDistributedLbc, private ViewBase {
 public:
  // Location type codes the stand-in reports.
  static constexpr int kNodeCode = 0;
  static constexpr int kElementCode = 1;
  static constexpr int kFaceCode = 2;

  DistributedLbcView(std::shared_ptr<Store> store, int lbcKey)
      : ViewBase(std::move(store), lbcKey) {}

  int NumProperties() const override {
    Enter("IDistributedLbc::NumProperties");
    return static_cast<int>(Data().propertyNames.size());
  }
  const char* PropertyName(int i) const override {
    const char* operation = "IDistributedLbc::PropertyName";
    Enter(operation);
    if (IsOutOfRange(operation, i, Data().propertyNames.size())) return nullptr;
    return Keep("PropertyName", Data().propertyNames[static_cast<std::size_t>(i)]);
  }
  int NumLocations() const override {
    Enter("IDistributedLbc::NumLocations");
    return static_cast<int>(Data().locations.size());
  }
  // Past the last location the answer is null: walks ask once past the end.
  CPtr<ILbcLocation> Location(int i) const override {
    // The range is tested by hand and not by IsOutOfRange, because one step past the end is a
    // normal question here. With 3 locations, 0 to 2 give views and 3 gives null.
    if (Enter("IDistributedLbc::Location").absent) return nullptr;
    if (i < 0 || static_cast<std::size_t>(i) >= Data().locations.size()) return nullptr;
    return Trel::Caeapi::make_shared<LbcLocationView>(store_, key_, i);
  }
  // The i-th location among those of the type code.
  CPtr<ILbcLocation> LocationOfType(int i, int typeCode) const override {
    if (Enter("IDistributedLbc::LocationOfType").absent) return nullptr;
    const auto& locations = Data().locations;
    // Counts the matches before the current one. For location types 0, 1, 0, 1 and type code 1, i
    // = 1 passes over position 1 and answers position 3. The view gets that position in the whole
    // list, since its own lookups use it. A negative i matches nothing and gives null.
    int seen = 0;
    for (std::size_t at = 0; at < locations.size(); ++at) {
      if (locations[at].type != typeCode) continue;
      if (seen++ == i) {
        return Trel::Caeapi::make_shared<LbcLocationView>(store_, key_, static_cast<int>(at));
      }
    }
    return nullptr;
  }
  // The three code getters answer constants and do not call Enter. LocationOfType compares these
  // codes with the stored location types, so the stored data must use the same numbers.
  int NodeLocationType() const override { return kNodeCode; }
  int ElementLocationType() const override { return kElementCode; }
  int FaceLocationType() const override { return kFaceCode; }

 private:
  const LbcDistributionData& Data() const { return store_->lbcs.at(key_).distribution; }
};

// The EntityView side exposes the family, key and store behind an ILbc handle.
class LbcView : public ILbc, public EntityView, private ViewBase {
 public:
  LbcView(std::shared_ptr<Store> store, int key) : ViewBase(std::move(store), key) {}

  EntityRef StoreRef() const override { return EntityRef{Family::Lbc, key_}; }
  const Store* OwnerStore() const override { return store_.get(); }

  const char* Name() const override {
    Enter("ILbc::Name");
    return Keep("Name", Data().name);
  }
  const char* NeutralName() const override {
    Enter("ILbc::NeutralName");
    return Keep("NeutralName", Data().neutralName);
  }
  const char* CardName() const override {
    Enter("ILbc::CardName");
    return Keep("CardName", Data().cardName);
  }
  const char* TypeName() const override {
    Enter("ILbc::TypeName");
    return Keep("TypeName", Data().typeName);
  }
  void GetLocation(double xyz[3]) const override {
    if (IsNullBuffer("ILbc::GetLocation", xyz)) return;
    Enter("ILbc::GetLocation");
    Copy3(Data().location, xyz);
  }
  // The reading and the writing getter lead to the same table; they differ in the operation name
  // given to Enter and in the constness of the pointer.
  CPtr<IPropertyTable> PropertyTable() const override { return Table("ILbc::PropertyTable"); }
  Ptr<IPropertyTable> PropertyTableForWrite() override {
    return Table("ILbc::PropertyTableForWrite");
  }
  CPtr<ITargetSet> TargetSet(int i) const override {
    if (Enter("ILbc::TargetSet").absent) return nullptr;
    return MakeTargetSetView(store_, key_, i);
  }
  Ptr<ITargetSet> TargetSetForWrite(int i) override {
    if (Enter("ILbc::TargetSetForWrite").absent) return nullptr;
    return MakeTargetSetView(store_, key_, i);
  }
  bool IsFullyMeshed() const override {
    Enter("ILbc::IsFullyMeshed");
    return Data().fullyMeshed;
  }
  bool AreTargetSetsFullyMeshed() const override {
    Enter("ILbc::AreTargetSetsFullyMeshed");
    return Data().targetSetsMeshed;
  }
  CPtr<IDistributedLbc> Distribution() const override {
    if (Enter("ILbc::Distribution").absent) return nullptr;
    // Must run before the present flag is read, so that the flag reflects the computed state.
    store_->ComputeLbcDistribution(key_);
    if (!Data().distribution.present) return nullptr;
    return Trel::Caeapi::make_shared<DistributedLbcView>(store_, key_);
  }

 private:
  const LbcData& Data() const { return store_->lbcs.at(key_); }
  Ptr<IPropertyTable> Table(const char* operation) const {
    if (Enter(operation).absent) return nullptr;
    return MakePropertyTableView(store_, key_);
  }
};

// key_ names the solution or step that owns the group, and kind_ picks one of its lists. The keys
// stay in the store, so two views of one group see each other's additions.
class LbcGroupView : public ILbcGroup, private ViewBase {
 public:
  LbcGroupView(std::shared_ptr<Store> store, int ownerKey, int kind)
      : ViewBase(std::move(store), ownerKey), kind_(kind) {}

  int NumLbcs() const override {
    Enter("ILbcGroup::NumLbcs");
    return static_cast<int>(Keys().size());
  }
  Ptr<ILbc> Lbc(int i) const override {
    const char* operation = "ILbcGroup::Lbc";
    if (Enter(operation).absent) return nullptr;
    if (IsOutOfRange(operation, i, Keys().size())) return nullptr;
    // A listed key that has no LBC in the store makes this null, even for a valid index.
    return MakeLbcView(store_, Keys()[static_cast<std::size_t>(i)]);
  }
  // Answers 1 when the LBC was appended, otherwise 0. The list is not searched first, so adding
  // one LBC twice lists it twice and NumLbcs counts both.
  int AddLbc(Ptr<ILbc> lbc) override {
    const char* operation = "ILbcGroup::AddLbc";
    if (Enter(operation).refused) return 0;
    const EntityRef ref = RefOf<ILbc>(*store_, lbc);
    if (ref.family != Family::Lbc) {
      Misuse(operation, "not an LBC of this host");
      return 0;
    }
    store_->LbcGroupOf(key_, kind_)->push_back(ref.key);
    // Comes after the append, so a refused or rejected call records no effect. For kind 2 and an
    // LBC named Fix the text is "kind 2 Fix".
    RecordEffect(operation, "kind " + std::to_string(kind_) + " " + store_->lbcs.at(ref.key).name);
    return 1;
  }

 private:
  // The pointer is used without a test because MakeLbcGroupView makes a view only after LbcGroupOf
  // has given a list for this owner and kind.
  const std::vector<int>& Keys() const { return *store_->LbcGroupOf(key_, kind_); }

  int kind_;
};

}  // namespace

Ptr<ILbc> MakeLbcView(const std::shared_ptr<Store>& store, int key) {
  if (store->lbcs.count(key) == 0) return nullptr;
  // The qualified name matters: the std::shared_ptr argument would otherwise bring
  // std::make_shared into the overload lookup.
  return Trel::Caeapi::make_shared<LbcView>(store, key);
}

Ptr<ILbcGroup> MakeLbcGroupView(const std::shared_ptr<Store>& store, int ownerKey, int kind) {
  // Tested once here so that the view's methods can rely on the list.
  if (store->LbcGroupOf(ownerKey, kind) == nullptr) return nullptr;
  return Trel::Caeapi::make_shared<LbcGroupView>(store, ownerKey, kind);
}

}  // namespace standin
