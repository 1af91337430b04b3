// Groups, regions, DOF sets and target sets, with their managers.
#include <algorithm>
#include <sstream>

#include "Trel/Caeapi/Groups.h"
#include "Trel/Caeapi/Lbc.h"
#include "host/standin/views/EntityViews.h"
#include "host/standin/views/PropertyTableView.h"
#include "host/standin/views/ViewBase.h"

namespace standin {

using namespace Trel::Caeapi;

namespace {

// Text for the recorded effects: ids 4, 7 and 9 give "4 7 9", and a count of 0 gives an empty
// string without touching `ids`.
std::string JoinIds(int n, const int* ids) {
  std::ostringstream text;
  for (int i = 0; i < n; ++i) text << (i ? " " : "") << ids[i];
  return text.str();
}

// Checks of (count, array) arguments: a negative count, or a null array with
// members, is a misuse.
class ArrayChecks : protected ViewBase {
 protected:
  using ViewBase::ViewBase;
  // True means the caller must give up. A null array is accepted with a count of 0, so empty lists
  // need no buffer.
  bool BadArray(const char* operation, int n, const void* ids) const {
    if (n < 0) {
      Misuse(operation, "negative count " + std::to_string(n));
      return true;
    }
    return n > 0 && IsNullBuffer(operation, ids);
  }
  // Copies `from` into `to` (no check of its size: the caller asked for the count).
  void Fill(const char* operation, const std::vector<int>& from, int* to) const {
    // An empty source returns before the null check, so a caller who was told the count is 0 may
    // pass null.
    if (from.empty() || IsNullBuffer(operation, to)) return;
    std::copy(from.begin(), from.end(), to);
  }
};

// ---- target sets ----

class TargetSetView : public ITargetSet, private ArrayChecks {
 public:
  // key_ is the owner's key and index_ the position in its list, since a target set has no key of
  // its own. MakeTargetSetView checks both before it constructs the view.
  TargetSetView(std::shared_ptr<Store> store, int ownerKey, int index)
      : ArrayChecks(std::move(store), ownerKey), index_(index) {}

  int KindCode() const override {
    Enter("ITargetSet::KindCode");
    return Data().kind;
  }
  // The typed counts and getters answer for one kind each: a set that holds elements reports 0
  // nodes. Ask KindCode first, or use NumMembers and GetMembers, which ignore the kind.
  int NumNodes() const override { return CountOf("ITargetSet::NumNodes", 1); }
  void GetNodes(int* ids) const override { FillOf("ITargetSet::GetNodes", 1, ids, nullptr); }
  int NumElements() const override { return CountOf("ITargetSet::NumElements", 2); }
  void GetElements(int* ids) const override { FillOf("ITargetSet::GetElements", 2, ids, nullptr); }
  int NumFaces() const override { return CountOf("ITargetSet::NumFaces", kFaces); }
  void GetFaces(int* elements, int* faces) const override {
    FillOf("ITargetSet::GetFaces", kFaces, elements, faces);
  }
  int NumEdges() const override { return CountOf("ITargetSet::NumEdges", kEdges); }
  void GetEdges(int* elements, int* edges) const override {
    FillOf("ITargetSet::GetEdges", kEdges, elements, edges);
  }
  int NumMembers() const override {
    Enter("ITargetSet::NumMembers");
    return static_cast<int>(Data().ids.size());
  }
  // Copies the first array whatever the kind. For faces and edges these are the element ids,
  // without the face or edge numbers that go with them.
  void GetMembers(int* ids) const override {
    const char* operation = "ITargetSet::GetMembers";
    Enter(operation);
    Fill(operation, Data().ids, ids);
  }
  int AssignNodes(int n, const int* ids) override {
    return Assign("ITargetSet::AssignNodes", 1, n, ids, nullptr);
  }
  int AssignElements(int n, const int* ids) override {
    return Assign("ITargetSet::AssignElements", 2, n, ids, nullptr);
  }
  int AssignFaces(int n, const int* elements, const int* faces) override {
    return Assign("ITargetSet::AssignFaces", kFaces, n, elements, faces);
  }
  int AssignEdges(int n, const int* elements, const int* edges) override {
    return Assign("ITargetSet::AssignEdges", kEdges, n, elements, edges);
  }
  // Stores the kind with no members, so NumMembers is 0 afterwards and KindCode is what tells this
  // state apart.
  int AssignPart() override { return Assign("ITargetSet::AssignPart", kPart, 0, nullptr, nullptr); }

 private:
  // Values of TargetSetData::kind, next to the literal 1 for nodes and 2 for elements used above.
  // kFaces and kEdges are the kinds that fill `second`; a further paired kind has to be added to
  // the tests in both FillOf and Assign.
  static constexpr int kPart = 8;
  static constexpr int kFaces = 9;
  static constexpr int kEdges = 10;

  // Looked up on every call instead of kept as a pointer, which would dangle once the owner's
  // vector is reallocated. at() throws if the list has become shorter than index_.
  TargetSetData& Data() const {
    return store_->TargetSetsOf(key_)->at(static_cast<std::size_t>(index_));
  }
  int CountOf(const char* operation, int kind) const {
    Enter(operation);
    const TargetSetData& data = Data();
    return data.kind == kind ? static_cast<int>(data.ids.size()) : 0;
  }
  // On a different kind the buffers stay untouched, so a caller must not read them without having
  // asked for the count. `second` is used for paired kinds alone, which is why nodes and elements
  // may pass null.
  void FillOf(const char* operation, int kind, int* ids, int* second) const {
    Enter(operation);
    const TargetSetData& data = Data();
    if (data.kind != kind) return;
    Fill(operation, data.ids, ids);
    if (kind == kFaces || kind == kEdges) Fill(operation, data.second, second);
  }
  // Replaces kind and members as a whole and returns 1, or 0 when the call is refused or an array
  // is bad. AssignFaces with elements 10, 11 and faces 1, 3 stores two parallel arrays and records
  // "10 11 / 1 3".
  int Assign(const char* operation, int kind, int n, const int* ids, const int* second) {
    if (Enter(operation).refused) return 0;
    const bool paired = kind == kFaces || kind == kEdges;
    // All checks come before the first write, so a rejected call leaves the previous assignment
    // intact.
    if (BadArray(operation, n, ids) || (paired && BadArray(operation, n, second))) return 0;
    TargetSetData& data = Data();
    data.kind = kind;
    data.ids.assign(ids, ids + n);
    // Cleared for every kind, so that a set changed from faces to nodes keeps no stale face
    // numbers.
    data.second.clear();
    if (paired) data.second.assign(second, second + n);
    std::string text = JoinIds(n, ids);
    if (paired) text += " / " + JoinIds(n, second);
    RecordEffect(operation, text);
    return 1;
  }

  int index_;
};

// ---- groups ----

class GroupView : public IGroup, public EntityView, private ArrayChecks {
 public:
  // The key is taken unchecked; MakeGroupView verifies it first, and CreateGroup passes one it has
  // just added.
  GroupView(std::shared_ptr<Store> store, int key) : ArrayChecks(std::move(store), key) {}
  EntityRef StoreRef() const override { return EntityRef{Family::Group, key_}; }
  const Store* OwnerStore() const override { return store_.get(); }

  int Label() const override {
    Enter("IGroup::Label");
    return Data().label;
  }
  const char* Name() const override {
    Enter("IGroup::Name");
    return Keep("Name", Data().name);
  }
  int Id() const override {
    Enter("IGroup::Id");
    return Data().id;
  }
  int TypeCode() const override {
    Enter("IGroup::TypeCode");
    return Data().typeCode;
  }
  // `list` picks one of the two node lists of a group, 0 or 1. Another value gives a count of 0,
  // and GetNodes then writes nothing.
  int NumNodes(int list) const override {
    const std::vector<int>* ids = List("IGroup::NumNodes", Data().nodes, list);
    return ids ? static_cast<int>(ids->size()) : 0;
  }
  void GetNodes(int list, int* ids) const override {
    if (const std::vector<int>* from = List("IGroup::GetNodes", Data().nodes, list)) {
      Fill("IGroup::GetNodes", *from, ids);
    }
  }
  int NumElements(int list) const override {
    const std::vector<int>* ids = List("IGroup::NumElements", Data().elements, list);
    return ids ? static_cast<int>(ids->size()) : 0;
  }
  void GetElements(int list, int* ids) const override {
    if (const std::vector<int>* from = List("IGroup::GetElements", Data().elements, list)) {
      Fill("IGroup::GetElements", *from, ids);
    }
  }
  // Compares store and key, not addresses, so two separate views of one group are the same.
  bool IsSame(const IGroup& other) const override {
    Enter("IGroup::IsSame");
    return IsViewOf(*store_, StoreRef(), other);
  }

 private:
  const GroupData& Data() const { return store_->groups.at(key_); }
  // Calls Enter for the four list methods, so these must not call it themselves. The result points
  // into the store and is meant for immediate use.
  const std::vector<int>* List(const char* operation, const std::vector<int> (&lists)[2],
                               int list) const {
    Enter(operation);
    if (IsOutOfRange(operation, list, 2)) return nullptr;
    return &lists[list];
  }
};

// key_ is the FEM's key. Positions given to Group index that FEM's key list, and are neither
// labels nor store keys.
class GroupManagerView : public IGroupManager, private ArrayChecks {
 public:
  GroupManagerView(std::shared_ptr<Store> store, int femKey)
      : ArrayChecks(std::move(store), femKey) {}
  int NumGroups() const override {
    Enter("IGroupManager::NumGroups");
    return static_cast<int>(Keys().size());
  }
  int StartNumber() const override {
    Enter("IGroupManager::StartNumber");
    return store_->fems.at(key_).groupStartNumber;
  }
  CPtr<IGroup> Group(int i) const override {
    const char* operation = "IGroupManager::Group";
    Enter(operation);
    const std::vector<int>& keys = Keys();
    if (IsOutOfRange(operation, i, keys.size())) return nullptr;
    return MakeGroupView(store_, keys[static_cast<std::size_t>(i)], operation);
  }
  // A group of this part: the same one when it is a view of this store, else
  // the first of the same name; null when there is none.
  CPtr<IGroup> GroupFor(CPtr<IGroup> group) const override {
    const char* operation = "IGroupManager::GroupFor";
    if (Enter(operation).absent || !group) return nullptr;
    // The key sorts the cases: above 0 the handle is a view of this store, while -1 marks an
    // object from elsewhere, which can be matched by name alone.
    const EntityRef ref = RefOf(*store_, group);
    const std::vector<int>& keys = Keys();
    if (ref.key > 0) {
      // A group of this store that belongs to another FEM gives null; there is no second try by
      // name.
      const bool ours = store_->Lists(keys, store_->groups, ref.key);
      return ours ? MakeGroupView(store_, ref.key, operation) : nullptr;
    }
    const char* name = group->Name();
    const int key = name ? store_->FirstNamed(keys, store_->groups, name) : 0;
    return key != 0 ? MakeGroupView(store_, key, operation) : nullptr;
  }
  // Checks the name and both arrays before anything is added, so a rejected call leaves no
  // half-filled group. Either array may be null if its count is 0.
  Ptr<IGroup> CreateGroup(const char* name, int nNodes, const int* nodeIds, int nElements,
                          const int* elementIds) override {
    const char* operation = "IGroupManager::CreateGroup";
    if (Enter(operation).refused || IsNullText(operation, name) ||
        BadArray(operation, nNodes, nodeIds) || BadArray(operation, nElements, elementIds)) {
      return nullptr;
    }
    // The label is worked out from the FEM's present groups, before the new one joins them.
    const int key = store_->AddGroup(key_, store_->NextLabel(Keys(), store_->groups), name);
    GroupData& group = store_->groups.at(key);
    // The given ids go into list 0 of nodes and of elements; list 1 is not set here.
    group.nodes[0].assign(nodeIds, nodeIds + nNodes);
    group.elements[0].assign(elementIds, elementIds + nElements);
    RecordCreated(operation, Family::Group, "Group", name, key);
    // Built directly rather than by MakeGroupView, which returns a CPtr while this method owes a
    // Ptr. The key needs no check, as it was added just above.
    return Trel::Caeapi::make_shared<GroupView>(store_, key);
  }

 private:
  // A reference to the live list in the store, not a copy: a group created later appears in it.
  const std::vector<int>& Keys() const { return store_->fems.at(key_).groups; }
};

// ---- regions ----

class RegionView : public IRegion, public EntityView, private ViewBase {
 public:
  RegionView(std::shared_ptr<Store> store, int key) : ViewBase(std::move(store), key) {}
  EntityRef StoreRef() const override { return EntityRef{Family::Region, key_}; }
  const Store* OwnerStore() const override { return store_.get(); }

  int Label() const override {
    Enter("IRegion::Label");
    return Data().label;
  }
  const char* Name() const override {
    Enter("IRegion::Name");
    return Keep("Name", Data().name);
  }
  int Id() const override {
    Enter("IRegion::Id");
    return Data().id;
  }
  const char* TypeName() const override {
    Enter("IRegion::TypeName");
    return Keep("TypeName", Data().typeName);
  }
  // Passes the region's key, so the table view works on the stored region and not on a copy. An
  // `absent` answer from Enter gives null.
  CPtr<IPropertyTable> PropertyTable() const override {
    if (Enter("IRegion::PropertyTable").absent) return nullptr;
    return MakePropertyTableView(store_, key_);
  }
  // Null beyond the region's target sets: the caller asks by index.
  CPtr<ITargetSet> TargetSet(int i) const override {
    if (Enter("IRegion::TargetSet").absent) return nullptr;
    return MakeTargetSetView(store_, key_, i);
  }
  void SetId(int id) override {
    Enter("IRegion::SetId");
    store_->regions.at(key_).id = id;
    RecordEffect("IRegion::SetId", std::to_string(id));
  }
  // Builds the same view as PropertyTable; the two differ in the operation name and in returning a
  // Ptr. TargetSet and TargetSetForWrite are paired in the same way.
  Ptr<IPropertyTable> PropertyTableForWrite() override {
    if (Enter("IRegion::PropertyTableForWrite").absent) return nullptr;
    return MakePropertyTableView(store_, key_);
  }
  Ptr<ITargetSet> TargetSetForWrite(int i) override {
    if (Enter("IRegion::TargetSetForWrite").absent) return nullptr;
    return MakeTargetSetView(store_, key_, i);
  }

 private:
  const RegionData& Data() const { return store_->regions.at(key_); }
};

// A created region offers this many empty target sets, as a created LBC does.
constexpr int kCreatedTargetSets = 4;

// key_ is the SIM's key, and the regions are those listed by that SIM. Access by position and
// creation follow the pattern of GroupManagerView.
class RegionManagerView : public IRegionManager, private ViewBase {
 public:
  RegionManagerView(std::shared_ptr<Store> store, int simKey)
      : ViewBase(std::move(store), simKey) {}
  int NumRegions() const override {
    Enter("IRegionManager::NumRegions");
    return static_cast<int>(Keys().size());
  }
  CPtr<IRegion> Region(int i) const override {
    const char* operation = "IRegionManager::Region";
    Enter(operation);
    const std::vector<int>& keys = Keys();
    if (IsOutOfRange(operation, i, keys.size())) return nullptr;
    return MakeRegionView(store_, keys[static_cast<std::size_t>(i)], operation);
  }
  // The type name is tested too, and all tests run before AddRegion, so an unknown type leaves the
  // SIM unchanged.
  Ptr<IRegion> CreateRegion(const char* typeName, const char* name) override {
    const char* operation = "IRegionManager::CreateRegion";
    if (Enter(operation).refused || IsNullText(operation, typeName) ||
        IsNullText(operation, name) || IsUnknownType(operation, "region", typeName)) {
      return nullptr;
    }
    const int key =
        store_->AddRegion(key_, store_->NextLabel(Keys(), store_->regions), typeName, name);
    // Needed for TargetSetForWrite to have something to return: indices 0 to 3 give a view that
    // can be assigned, index 4 gives null.
    store_->regions.at(key).targetSets.resize(kCreatedTargetSets);
    RecordCreated(operation, Family::Region, typeName, name, key);
    return Trel::Caeapi::make_shared<RegionView>(store_, key);
  }

 private:
  const std::vector<int>& Keys() const { return store_->sims.at(key_).regions; }
};

// ---- DOF sets ----

class DofSetView : public IDOFSet, public EntityView, private ArrayChecks {
 public:
  DofSetView(std::shared_ptr<Store> store, int key) : ArrayChecks(std::move(store), key) {}
  EntityRef StoreRef() const override { return EntityRef{Family::DofSet, key_}; }
  const Store* OwnerStore() const override { return store_.get(); }

  int Label() const override {
    Enter("IDOFSet::Label");
    return Data().label;
  }
  int Id() const override {
    Enter("IDOFSet::Id");
    return Data().id;
  }
  const char* Name() const override {
    Enter("IDOFSet::Name");
    return Keep("Name", Data().name);
  }
  int NumNodes() const override {
    Enter("IDOFSet::NumNodes");
    return static_cast<int>(Data().nodes.size());
  }
  // Here `n` is the room in both buffers, not a demand: with 5 stored nodes, n = 3 copies 3 and n
  // = 10 copies 5. The return value says how many entries were written, and is 0 for a bad array.
  int GetNodes(int n, int* ids, int* masks) const override {
    const char* operation = "IDOFSet::GetNodes";
    Enter(operation);
    if (BadArray(operation, n, ids) || BadArray(operation, n, masks)) return 0;
    const DofSetData& data = Data();
    const int count = std::min(n, static_cast<int>(data.nodes.size()));
    std::copy(data.nodes.begin(), data.nodes.begin() + count, ids);
    std::copy(data.masks.begin(), data.masks.begin() + count, masks);
    return count;
  }
  bool IsSame(const IDOFSet& other) const override {
    Enter("IDOFSet::IsSame");
    return IsViewOf(*store_, StoreRef(), other);
  }
  // Replaces the whole set; nothing is merged with earlier nodes. Nodes and masks share the one
  // count and so stay equally long, which GetNodes relies on when it limits both copies by the
  // number of nodes.
  void SetNodes(int n, const int* ids, const int* masks) override {
    const char* operation = "IDOFSet::SetNodes";
    if (Enter(operation).refused || BadArray(operation, n, ids) || BadArray(operation, n, masks)) {
      return;
    }
    DofSetData& data = store_->dofSets.at(key_);
    data.nodes.assign(ids, ids + n);
    data.masks.assign(masks, masks + n);
    RecordEffect(operation, JoinIds(n, ids) + " / " + JoinIds(n, masks));
  }

 private:
  const DofSetData& Data() const { return store_->dofSets.at(key_); }
};

// key_ is the SIM's key, as in RegionManagerView, but the positions refer to the SIM's list of DOF
// sets.
class DofSetManagerView : public IDOFSetManager, private ViewBase {
 public:
  DofSetManagerView(std::shared_ptr<Store> store, int simKey)
      : ViewBase(std::move(store), simKey) {}
  int NumDofSets() const override {
    Enter("IDOFSetManager::NumDofSets");
    return static_cast<int>(Keys().size());
  }
  CPtr<IDOFSet> DofSet(int i) const override {
    const char* operation = "IDOFSetManager::DofSet";
    Enter(operation);
    const std::vector<int>& keys = Keys();
    if (IsOutOfRange(operation, i, keys.size())) return nullptr;
    return MakeDofSetView(store_, keys[static_cast<std::size_t>(i)], operation);
  }
  // Takes just a name; nodes and masks are given afterwards through SetNodes on the returned view.
  Ptr<IDOFSet> CreateDofSet(const char* name) override {
    const char* operation = "IDOFSetManager::CreateDofSet";
    if (Enter(operation).refused || IsNullText(operation, name)) return nullptr;
    const int key = store_->AddDofSet(key_, store_->NextLabel(Keys(), store_->dofSets), name);
    RecordCreated(operation, Family::DofSet, "DOFSet", name, key);
    return Trel::Caeapi::make_shared<DofSetView>(store_, key);
  }

 private:
  const std::vector<int>& Keys() const { return store_->sims.at(key_).dofSets; }
};

}  // namespace

// The part key is not checked here. A key that is not a FEM surfaces later, when a method of the
// manager looks it up with at() and throws.
Ptr<IGroupManager> MakeGroupManagerView(const std::shared_ptr<Store>& store, int femKey) {
  return Trel::Caeapi::make_shared<GroupManagerView>(store, femKey);
}

Ptr<IRegionManager> MakeRegionManagerView(const std::shared_ptr<Store>& store, int simKey) {
  return Trel::Caeapi::make_shared<RegionManagerView>(store, simKey);
}

Ptr<IDOFSetManager> MakeDofSetManagerView(const std::shared_ptr<Store>& store, int simKey) {
  return Trel::Caeapi::make_shared<DofSetManagerView>(store, simKey);
}

// A missing owner list or an index outside it gives null and records no misuse, so a caller may
// probe indices until null comes back. TargetSetView relies on this check, as it dereferences the
// list without testing it.
Ptr<ITargetSet> MakeTargetSetView(const std::shared_ptr<Store>& store, int ownerKey, int index) {
  const std::vector<TargetSetData>* sets = store->TargetSetsOf(ownerKey);
  if (!sets || index < 0 || static_cast<std::size_t>(index) >= sets->size()) return nullptr;
  return Trel::Caeapi::make_shared<TargetSetView>(store, ownerKey, index);
}

// Key 0 means no group and gives null silently; any other key the store lacks also gives null but
// is recorded as a misuse under `operation`, the call that asked. The DOF set and region factories
// below keep the same rule.
CPtr<IGroup> MakeGroupView(const std::shared_ptr<Store>& store, int key, const char* operation) {
  if (!IsStoredEntity(*store, store->groups, key, operation, "group")) return nullptr;
  return Trel::Caeapi::make_shared<GroupView>(store, key);
}

CPtr<IDOFSet> MakeDofSetView(const std::shared_ptr<Store>& store, int key, const char* operation) {
  if (!IsStoredEntity(*store, store->dofSets, key, operation, "DOF set")) return nullptr;
  return Trel::Caeapi::make_shared<DofSetView>(store, key);
}

CPtr<IRegion> MakeRegionView(const std::shared_ptr<Store>& store, int key, const char* operation) {
  if (!IsStoredEntity(*store, store->regions, key, operation, "region")) return nullptr;
  return Trel::Caeapi::make_shared<RegionView>(store, key);
}

}  // namespace standin
