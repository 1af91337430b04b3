// Materials, physical properties (laminates with zones and plies), sections and
// modeling objects, with their managers.
#include <algorithm>
#include <stdexcept>

#include "Trel/Caeapi/Entities.h"
#include "Trel/Caeapi/Parts.h"
#include "host/standin/views/EntityViews.h"
#include "host/standin/views/PropertyTableView.h"
#include "host/standin/views/ViewBase.h"

namespace standin {

using namespace Trel::Caeapi;

namespace {

// The entry a view stands for; a key the store does not hold is a fault of the
// caller, as with std::map::at.
template <class T>
T& Checked(T* entry) {
  // Both view constructors that use this run it while setting data_, so a missing key throws
  // before a view with a null data pointer can exist. NewPhysicalView relies on the same throw.
  if (entry == nullptr) throw std::out_of_range("no stored entry for the view's key");
  return *entry;
}

// The list of one family's keys in a FEM or SIM part (empty for other keys).
// Returned by reference: views fetch entries by index, and a copy per call
// would make a walk over a large part quadratic.
const std::vector<int>& PartList(const Store& store, int partKey,
                                 std::vector<int> FemData::*femList,
                                 std::vector<int> SimData::*simList) {
  // Static because the function returns a reference: the empty list has to outlive the call.
  static const std::vector<int> kNone;
  // FEM parts are looked up before SIM parts. The pointer to member picks the family's list, so
  // one function serves materials, physicals, sections and modeling objects.
  const auto fem = store.fems.find(partKey);
  if (fem != store.fems.end()) return fem->second.*femList;
  // Sections pass a null simList. The SIM lookup is then skipped, because reading through a null
  // member pointer is undefined; a SIM key simply yields the empty list.
  const auto sim = simList ? store.sims.find(partKey) : store.sims.end();
  if (sim != store.sims.end()) return sim->second.*simList;
  return kNone;
}

// Shared by every entity view here: its reference and sameness.
template <class Interface, Family kFamily>
class EntityViewBase : public Interface, public EntityView, protected ViewBase {
 public:
  EntityViewBase(std::shared_ptr<Store> store, int key) : ViewBase(std::move(store), key) {}
  EntityRef StoreRef() const override { return EntityRef{kFamily, key_}; }
  const Store* OwnerStore() const override { return store_.get(); }

 protected:
  // The store goes along with the reference because a family and key only mean something within
  // one store.
  bool Same(const char* operation, const Interface& other) const {
    Enter(operation);
    return IsViewOf(*store_, StoreRef(), other);
  }
  // The entity's own key is also the key of its property set, so no separate set key is stored. An
  // answer of absent from Enter gives null whatever the store holds.
  CPtr<IPropertyTable> Table(const char* operation) const {
    if (Enter(operation).absent) return nullptr;
    return MakePropertyTableView(store_, key_);
  }
  Ptr<IPropertyTable> TableForWrite(const char* operation) {
    if (Enter(operation).absent) return nullptr;
    return MakePropertyTableView(store_, key_);
  }
};

// ---- materials ----

// The store never drops a material, so a view finds its data once.
class MaterialView : public EntityViewBase<IMaterial, Family::Material> {
 public:
  // The base is built first and takes over the store pointer, so the lookup must go through
  // store_: the parameter has been moved from by then. A key without an entry throws out of the
  // constructor.
  MaterialView(std::shared_ptr<Store> store, int key)
      : EntityViewBase(std::move(store), key), data_(&Checked(store_->FindMaterial(key_))) {}
  // For a caller that has already found the entry, which saves a second search. Nothing is checked
  // here: data must be the entry of this key in this store, since StoreRef answers from the key
  // and the getters from data.
  MaterialView(std::shared_ptr<Store> store, int key, MaterialData& data)
      : EntityViewBase(std::move(store), key), data_(&data) {}
  // Unlike the class name, the name can be replaced by SetName, so it goes out through Keep and
  // not as a pointer into the stored string.
  const char* Name() const override {
    Enter("IMaterial::Name");
    return Keep("Name", Data().name);
  }
  const char* ClassName() const override {
    Enter("IMaterial::ClassName");
    // Class names and categories are fixed when the entry is made and entries
    // are never dropped, so the stored texts themselves are handed out.
    return Data().className.c_str();
  }
  int Label() const override {
    Enter("IMaterial::Label");
    return Data().label;
  }
  const char* Category() const override {
    Enter("IMaterial::Category");
    return Data().category.c_str();
  }
  bool Flag() const override {
    Enter("IMaterial::Flag");
    return Data().flag;
  }
  CPtr<IPropertyTable> PropertyTable() const override { return Table("IMaterial::PropertyTable"); }
  bool IsSame(const IMaterial& other) const override { return Same("IMaterial::IsSame", other); }
  void SetLabel(int label) override {
    Enter("IMaterial::SetLabel");
    // The old label has to be read before it is overwritten, because LabelChanged needs both.
    // Going from 4 to 9, it receives the part's key list, 4 and 9, with 9 already in the entry.
    const int was = data_->label;
    data_->label = label;
    store_->LabelChanged(PartList(*store_, data_->partKey, &FemData::materials, &SimData::materials),
                         was, label);
    RecordEffect("IMaterial::SetLabel", std::to_string(label));
  }
  void SetName(const char* name) override {
    const char* operation = "IMaterial::SetName";
    Enter(operation);
    if (IsNullText(operation, name)) return;
    // Moving saves a copy of the old name, which is still needed below. The moved-from string is
    // given its new value at once.
    std::string was = std::move(data_->name);
    data_->name = name;
    // FindMaterial searches by name through the store, so the store is told of the old and the new
    // name. Assigning the name alone would leave that search uninformed.
    store_->Renamed(PartList(*store_, data_->partKey, &FemData::materials, &SimData::materials),
                    data_->key, was, data_->name);
    RecordEffect(operation, name);
  }
  // The write table is the material's own set: writes land where reads look.
  Ptr<IPropertyTable> PropertyTableForWrite() override {
    return TableForWrite("IMaterial::PropertyTableForWrite");
  }

 private:
  const MaterialData& Data() const { return *data_; }

  MaterialData* data_;
};

// Here key_ is the key of the part, not of a material. The key list is fetched anew on every call
// and never cached, so the manager holds no copy that could fall behind the store. An index is a
// position in that list and has nothing to do with labels.
class MaterialManagerView : public IMaterialManager, private ViewBase {
 public:
  MaterialManagerView(std::shared_ptr<Store> store, int partKey)
      : ViewBase(std::move(store), partKey) {}
  int NumMaterials() const override {
    Enter("IMaterialManager::NumMaterials");
    return static_cast<int>(Keys().size());
  }
  CPtr<IMaterial> Material(int i) const override {
    const char* operation = "IMaterialManager::Material";
    Enter(operation);
    const std::vector<int>& keys = Keys();
    // This has to come before the cast below: a negative i converted to size_t would become a huge
    // index.
    if (IsOutOfRange(operation, i, keys.size())) return nullptr;
    return MakeMaterialView(store_, keys[static_cast<std::size_t>(i)], operation);
  }
  CPtr<IMaterial> FindMaterial(const char* name) const override {
    const char* operation = "IMaterialManager::FindMaterial";
    if (Enter(operation).absent || IsNullText(operation, name)) return nullptr;
    // By name in a table, as a host finds it: the first of the part's order.
    const int key = store_->FirstNamed(Keys(), store_->materials, name);
    // Zero means that no material of the part has the name. It is answered with null here, so an
    // ordinary failed search does not go through MakeMaterialView's check for stored keys.
    return key != 0 ? MakeMaterialView(store_, key, operation) : nullptr;
  }
  Ptr<IMaterial> CreateMaterial(const char* className) override {
    const char* operation = "IMaterialManager::CreateMaterial";
    // The order matters: a refusal ends the call first, and the type check sees className only
    // once null has been ruled out. Each of the three leaves the store without a new material.
    if (Enter(operation).refused || IsNullText(operation, className) ||
        IsUnknownType(operation, "material", className)) {
      return nullptr;
    }
    // The label is worked out from the part's present list before the material is added. The name
    // starts empty and is set later through SetName.
    const int key =
        store_->AddMaterial(key_, store_->NextLabel(Keys(), store_->materials), "", className);
    RecordCreated(operation, Family::Material, className, "", key);
    // This uses the constructor that searches by key, so it depends on AddMaterial having stored
    // the entry under the key it returned.
    return Trel::Caeapi::make_shared<MaterialView>(store_, key);
  }

 private:
  const std::vector<int>& Keys() const {
    return PartList(*store_, key_, &FemData::materials, &SimData::materials);
  }
};

// ---- physical properties ----

class PlyView : public ILaminatePly, private ViewBase {
 public:
  // The view keeps its own copy of the ply. A later AddPly may move the laminate's ply vector in
  // memory, which would break a reference into it; the price is that the view does not follow
  // later changes to the stored ply.
  PlyView(std::shared_ptr<Store> store, const PlyData& ply)
      : ViewBase(std::move(store)), ply_(ply) {}
  CPtr<IMaterial> Material() const override {
    Enter("ILaminatePly::Material");
    // The material is resolved at each call, not when the view is made. A ply whose material key
    // is 0 or is not stored gives null.
    return MakeMaterialView(store_, ply_.materialKey, "ILaminatePly::Material");
  }
  double Angle() const override {
    Enter("ILaminatePly::Angle");
    return ply_.angle;
  }
  double Thickness() const override {
    Enter("ILaminatePly::Thickness");
    return ply_.thickness;
  }
  int PlyNumber() const override {
    Enter("ILaminatePly::PlyNumber");
    return ply_.plyNumber;
  }

 private:
  PlyData ply_;
};

// Name lists and plies shared by laminates and zones.
class LaminateParts : protected ViewBase {
 protected:
  using ViewBase::ViewBase;

  // Lists are keyed by the pair of kind and list number. A pair that was never stored counts as an
  // empty list and answers 0, and the lookup does not create it.
  int ListSize(const char* operation, const NameLists& lists, int listKind, int list) const {
    Enter(operation);
    const auto found = lists.find({listKind, list});
    return found == lists.end() ? 0 : static_cast<int>(found->second.size());
  }
  const char* ListEntry(const char* operation, const NameLists& lists, int listKind, int list,
                        int i) const {
    Enter(operation);
    const auto found = lists.find({listKind, list});
    // A missing list gets size 0, so every index is out of range and the function returns before
    // found is dereferenced. With three entries, only 0 to 2 reach the last line.
    const std::size_t size = found == lists.end() ? 0 : found->second.size();
    if (IsOutOfRange(operation, i, size)) return nullptr;
    return Keep(operation, found->second[static_cast<std::size_t>(i)]);
  }
  CPtr<ILaminatePly> PlyOf(const char* operation, const std::vector<PlyData>& plies, int i) const {
    Enter(operation);
    // The check guards the cast to size_t below. Each successful call makes a fresh PlyView with
    // its own copy of the ply.
    if (IsOutOfRange(operation, i, plies.size())) return nullptr;
    return Trel::Caeapi::make_shared<PlyView>(store_, plies[static_cast<std::size_t>(i)]);
  }
  // The count answer, unless an injected status replaces it.
  int Count(const char* operation, std::size_t count) const {
    const Interception answer = Enter(operation);
    // The status is returned as it is, with no limit from the real count. With three plies and an
    // injected status of 5 the caller reads 5, while Ply still checks its index against 3.
    return answer.hasStatus ? answer.status : static_cast<int>(count);
  }
};

// A zone has its own key, and its data is looked up by that key at every call. The constructor
// checks nothing, so an unknown key shows up as std::out_of_range at the first call that reads the
// zone's data.
class ZoneView : public ILaminateZone, private LaminateParts {
 public:
  ZoneView(std::shared_ptr<Store> store, int key) : LaminateParts(std::move(store), key) {}
  // Data() is evaluated as an argument, so the zone lookup happens before Count calls Enter. If
  // the zone is missing, the exception comes before Enter runs.
  int NumPlies() const override { return Count("ILaminateZone::NumPlies", Data().plies.size()); }
  CPtr<ILaminatePly> Ply(int i) const override {
    return PlyOf("ILaminateZone::Ply", Data().plies, i);
  }
  int StackingRecipe() const override {
    Enter("ILaminateZone::StackingRecipe");
    return Data().stackingRecipe;
  }
  int ReferencePlaneLocation() const override {
    Enter("ILaminateZone::ReferencePlaneLocation");
    return Data().referencePlaneLocation;
  }
  double BottomFiberDistance() const override {
    Enter("ILaminateZone::BottomFiberDistance");
    return Data().bottomFiberDistance;
  }
  // The zone's key doubles as the key of its property set, as it does for the entity views.
  CPtr<IPropertyTable> PropertyTable() const override {
    if (Enter("ILaminateZone::PropertyTable").absent) return nullptr;
    return MakePropertyTableView(store_, key_);
  }
  int NameListSize(int listKind, int list) const override {
    return ListSize("ILaminateZone::NameListSize", Data().nameLists, listKind, list);
  }
  const char* NameListEntry(int listKind, int list, int i) const override {
    return ListEntry("ILaminateZone::NameListEntry", Data().nameLists, listKind, list, i);
  }
  int NumElements() const override {
    return Count("ILaminateZone::NumElements", Data().elements.size());
  }
  // Fills at most n labels; an injected status says how many are filled.
  int GetElementLabels(int* buffer, int n) const override {
    const char* operation = "ILaminateZone::GetElementLabels";
    const Interception answer = Enter(operation);
    // A null buffer matters only when something is to be written. With n at 0 or below the call
    // goes on, copies nothing and returns 0.
    if (n > 0 && IsNullBuffer(operation, buffer)) return 0;
    const std::vector<int>& labels = Data().elements;
    // A negative n counts as 0, which keeps the end of the copy from falling before its start.
    // With five labels and n = 3, three are filled; with n = 8, five.
    int filled = std::min(std::max(n, 0), static_cast<int>(labels.size()));
    // The status can only lower the number. If three labels would be filled, a status of 2 gives
    // 2, a status of 9 leaves 3, and a status of -1 gives 0.
    if (answer.hasStatus) filled = std::min(filled, std::max(answer.status, 0));
    std::copy(labels.begin(), labels.begin() + filled, buffer);
    return filled;
  }

 private:
  // Uses at(), so a missing zone throws and is never silently created. The reference is fetched
  // again for each call and not kept in the view.
  const ZoneData& Data() const { return store_->zones.at(key_); }
};

// Plain physicals answer IPhysical only; laminates also ILaminatePhysical. The
// store never drops a physical property, so a view finds its data once.
template <class Interface>
class PhysicalViewT : public Interface, public EntityView, protected LaminateParts {
 public:
  // As with materials, the lookup reads store_ and key_ from the already built base, because the
  // store parameter has been moved from.
  PhysicalViewT(std::shared_ptr<Store> store, int key)
      : LaminateParts(std::move(store), key), data_(&Checked(store_->FindPhysical(key_))) {}
  EntityRef StoreRef() const override { return EntityRef{Family::Physical, key_}; }
  const Store* OwnerStore() const override { return store_.get(); }

  bool IsLoaded() const override {
    Enter("IPhysical::IsLoaded");
    return Data().loaded;
  }
  int Label() const override {
    Enter("IPhysical::Label");
    return Data().label;
  }
  const char* Name() const override {
    Enter("IPhysical::Name");
    return Keep("Name", Data().name);
  }
  const char* ClassName() const override {
    Enter("IPhysical::ClassName");
    return Data().className.c_str();  // fixed when the entry is made
  }
  CPtr<IPropertyTable> PropertyTable() const override {
    if (Enter("IPhysical::PropertyTable").absent) return nullptr;
    return MakePropertyTableView(store_, key_);
  }
  bool IsSame(const IPhysical& other) const override {
    Enter("IPhysical::IsSame");
    return IsViewOf(*store_, StoreRef(), other);
  }
  void SetName(const char* name) override {
    const char* operation = "IPhysical::SetName";
    Enter(operation);
    if (IsNullText(operation, name)) return;
    data_->name = name;
    RecordEffect(operation, name);
  }
  void SetLabel(int label) override {
    Enter("IPhysical::SetLabel");
    // Kept for LabelChanged, which is told the old and the new label after the entry itself has
    // been changed.
    const int was = data_->label;
    data_->label = label;
    store_->LabelChanged(PartList(*store_, data_->partKey, &FemData::physicals, &SimData::physicals),
                         was, label);
    RecordEffect("IPhysical::SetLabel", std::to_string(label));
  }
  Ptr<IPropertyTable> PropertyTableForWrite() override {
    if (Enter("IPhysical::PropertyTableForWrite").absent) return nullptr;
    return MakePropertyTableView(store_, key_);
  }

 protected:
  const PhysicalData& Data() const { return *data_; }
  // The data pointer is private, so this is how LaminateView changes the entry; AddPly uses it to
  // append to the stored plies.
  PhysicalData& MutableData() { return *data_; }

 private:
  PhysicalData* data_;
};

using PhysicalView = PhysicalViewT<IPhysical>;

// Adds the laminate side to a physical, reading the same stored entry as the base. Plies are held
// in the entry by value, while zones are held as keys and get a view of their own.
class LaminateView : public PhysicalViewT<ILaminatePhysical> {
 public:
  using PhysicalViewT::PhysicalViewT;
  bool IsInherited() const override {
    Enter("ILaminatePhysical::IsInherited");
    return Data().inherited;
  }
  bool IsZoned() const override {
    Enter("ILaminatePhysical::IsZoned");
    return Data().zoned;
  }
  int NumZones() const override {
    return Count("ILaminatePhysical::NumZones", Data().zones.size());
  }
  CPtr<ILaminateZone> Zone(int i) const override {
    const char* operation = "ILaminatePhysical::Zone";
    // Absent is tested first, so the index is not looked at when the zone is to be reported as
    // missing. After the range check the cast below cannot see a negative index.
    if (Enter(operation).absent || IsOutOfRange(operation, i, Data().zones.size())) return nullptr;
    // The list holds zone keys, not zones. ZoneView does not check the key it is given, so a stale
    // one is noticed only when the returned view is used.
    return Trel::Caeapi::make_shared<ZoneView>(store_, Data().zones[static_cast<std::size_t>(i)]);
  }
  int NumPlies() const override {
    return Count("ILaminatePhysical::NumPlies", Data().plies.size());
  }
  CPtr<ILaminatePly> Ply(int i) const override {
    return PlyOf("ILaminatePhysical::Ply", Data().plies, i);
  }
  // This set has a key of its own, apart from the one PropertyTable uses, which is the physical's
  // key. If the entry has no such set, its key is 0 and MakePropertyTableView answers null.
  CPtr<IPropertyTable> LaminatePropertyTable() const override {
    if (Enter("ILaminatePhysical::LaminatePropertyTable").absent) return nullptr;
    return MakePropertyTableView(store_, Data().laminateSetKey);
  }
  CPtr<IPropertyTable> DetailPropertyTable() const override {
    if (Enter("ILaminatePhysical::DetailPropertyTable").absent) return nullptr;
    return MakePropertyTableView(store_, Data().detailSetKey);
  }
  int NameListSize(int listKind, int list) const override {
    return ListSize("ILaminatePhysical::NameListSize", Data().nameLists, listKind, list);
  }
  const char* NameListEntry(int listKind, int list, int i) const override {
    return ListEntry("ILaminatePhysical::NameListEntry", Data().nameLists, listKind, list, i);
  }
  // Returns 1 when the ply has been appended and 0 when it has been refused or the material
  // belongs elsewhere. Both failures return before the ply list is touched.
  int AddPly(CPtr<IMaterial> material, double angle, double thickness, int plyNumber) override {
    const char* operation = "ILaminatePhysical::AddPly";
    if (Enter(operation).refused) return 0;
    const EntityRef ref = RefOf(*store_, material);
    // Only a negative key is turned away. A key of 0 passes and is stored with the ply, and
    // PlyView::Material later answers null for it.
    if (ref.key < 0) {
      Misuse(operation, "material of another host");
      return 0;
    }
    // The ply goes to the end of the list: with two plies present the new one is reached as
    // Ply(2), whatever plyNumber says. Angle, thickness and number are stored as given. The vector
    // may reallocate here, so references to its elements must not be held across this call.
    MutableData().plies.push_back(PlyData{ref.key, angle, thickness, plyNumber});
    RecordEffect(operation, "material #" + std::to_string(ref.key) + " angle " +
                                std::to_string(angle) + " thickness " + std::to_string(thickness) +
                                " ply " + std::to_string(plyNumber));
    return 1;
  }
  Ptr<IPropertyTable> LaminatePropertyTableForWrite() override {
    if (Enter("ILaminatePhysical::LaminatePropertyTableForWrite").absent) return nullptr;
    return MakePropertyTableView(store_, Data().laminateSetKey);
  }
};

// The laminate flag in the stored entry decides which interface the caller gets, so every view of
// one physical has the same kind. A key with no entry throws here; MakePhysicalView checks first
// and returns null instead.
Ptr<IPhysical> NewPhysicalView(const std::shared_ptr<Store>& store, int key) {
  if (Checked(store->FindPhysical(key)).laminate)
    return Trel::Caeapi::make_shared<LaminateView>(store, key);
  return Trel::Caeapi::make_shared<PhysicalView>(store, key);
}

// Works like the material manager on the part's list of physicals, with key_ as the part's key.
// Views come from NewPhysicalView, so callers may get a laminate behind an IPhysical.
class PhysicalManagerView : public IPhysicalManager, private ViewBase {
 public:
  PhysicalManagerView(std::shared_ptr<Store> store, int partKey)
      : ViewBase(std::move(store), partKey) {}
  int NumPhysicals() const override {
    Enter("IPhysicalManager::NumPhysicals");
    return static_cast<int>(Keys().size());
  }
  CPtr<IPhysical> Physical(int i) const override {
    const char* operation = "IPhysicalManager::Physical";
    Enter(operation);
    const std::vector<int>& keys = Keys();
    if (IsOutOfRange(operation, i, keys.size())) return nullptr;
    // The key is not checked against the store first. A listed key without an entry therefore
    // throws, where the material manager would return null.
    return NewPhysicalView(store_, keys[static_cast<std::size_t>(i)]);
  }
  // A laminate when the type is declared one, or when the store's first
  // physical of that type is one.
  Ptr<IPhysical> CreatePhysical(const char* typeName) override {
    const char* operation = "IPhysicalManager::CreatePhysical";
    if (Enter(operation).refused || IsNullText(operation, typeName) ||
        IsUnknownType(operation, "physical", typeName)) {
      return nullptr;
    }
    // A declared type is a laminate whatever the loop finds, since the flag is only ever or-ed.
    bool laminate = store_->laminateTypes.count(typeName) != 0;
    for (const auto& entry : store_->physicals) {
      // Only the first physical of the type counts. For an undeclared type whose first entry is
      // plain and whose second is a laminate, the loop stops at the first and the new one is
      // plain.
      if (entry.second.className == typeName) {
        laminate = laminate || entry.second.laminate;
        break;
      }
    }
    const int key = store_->AddPhysical(key_, store_->NextLabel(Keys(), store_->physicals), "",
                                        typeName, laminate);
    RecordCreated(operation, Family::Physical, typeName, "", key);
    // NewPhysicalView reads the flag back from the new entry, so the view matches what was stored
    // and not the local variable.
    return NewPhysicalView(store_, key);
  }

 private:
  const std::vector<int>& Keys() const {
    return PartList(*store_, key_, &FemData::physicals, &SimData::physicals);
  }
};

// ---- sections ----

class SectionView : public EntityViewBase<ISection, Family::Section> {
 public:
  using EntityViewBase::EntityViewBase;
  const char* TypeName() const override {
    Enter("ISection::TypeName");
    return Keep("TypeName", Data().typeName);
  }
  const char* Name() const override {
    Enter("ISection::Name");
    return Keep("Name", Data().name);
  }
  // When the section is not a between section the call returns false and leaves all three outputs
  // as they were, so callers must test the result before using them. On true, a or b can still be
  // null if its stored key no longer names a section.
  bool GetBetween(CPtr<ISection>& a, CPtr<ISection>& b, double& fraction) const override {
    const char* operation = "ISection::GetBetween";
    Enter(operation);
    const SectionData& data = Data();
    if (!data.between) return false;
    a = MakeSectionView(store_, data.foreKey, operation);
    b = MakeSectionView(store_, data.aftKey, operation);
    fraction = data.fraction;
    return true;
  }
  bool IsSame(const ISection& other) const override { return Same("ISection::IsSame", other); }
  CPtr<IPropertyTable> PropertyTable() const override { return Table("ISection::PropertyTable"); }
  void SetName(const char* name) override {
    const char* operation = "ISection::SetName";
    Enter(operation);
    if (IsNullText(operation, name)) return;
    // Section views keep no pointer to their data; each read and write looks the entry up by key
    // and throws if it is gone.
    store_->sections.at(key_).name = name;
    RecordEffect(operation, name);
  }
  Ptr<IPropertyTable> PropertyTableForWrite() override {
    return TableForWrite("ISection::PropertyTableForWrite");
  }

 private:
  const SectionData& Data() const { return store_->sections.at(key_); }
};

// Sections are listed for FEM parts only. For any other key the list is empty, so the count is 0
// and no index is in range.
class SectionManagerView : public ISectionManager, private ViewBase {
 public:
  SectionManagerView(std::shared_ptr<Store> store, int femKey)
      : ViewBase(std::move(store), femKey) {}
  int NumSections() const override {
    Enter("ISectionManager::NumSections");
    return static_cast<int>(Keys().size());
  }
  CPtr<ISection> Section(int i) const override {
    const char* operation = "ISectionManager::Section";
    Enter(operation);
    const std::vector<int>& keys = Keys();
    if (IsOutOfRange(operation, i, keys.size())) return nullptr;
    return MakeSectionView(store_, keys[static_cast<std::size_t>(i)], operation);
  }
  Ptr<ISection> CreateSection(const char* typeName) override {
    const char* operation = "ISectionManager::CreateSection";
    if (Enter(operation).refused || IsNullText(operation, typeName) ||
        IsUnknownType(operation, "section", typeName)) {
      return nullptr;
    }
    // Unlike the other managers' create calls, this one asks for no label; a new section gets a
    // type and an empty name.
    const int key = store_->AddSection(key_, typeName, "");
    RecordCreated(operation, Family::Section, typeName, "", key);
    return Trel::Caeapi::make_shared<SectionView>(store_, key);
  }

 private:
  const std::vector<int>& Keys() const {
    return PartList(*store_, key_, &FemData::sections, nullptr);
  }
};

// ---- modeling objects ----

class SsmoView : public EntityViewBase<ISsmo, Family::Ssmo> {
 public:
  using EntityViewBase::EntityViewBase;
  bool IsLoaded() const override {
    Enter("ISsmo::IsLoaded");
    return Data().loaded;
  }
  int Label() const override {
    Enter("ISsmo::Label");
    return Data().label;
  }
  const char* Name() const override {
    Enter("ISsmo::Name");
    return Keep("Name", Data().name);
  }
  const char* TypeName() const override {
    Enter("ISsmo::TypeName");
    return Keep("TypeName", Data().typeName);
  }
  int Kind() const override {
    Enter("ISsmo::Kind");
    return Data().kind;
  }
  CPtr<IPropertyTable> PropertyTable() const override { return Table("ISsmo::PropertyTable"); }
  bool IsSame(const ISsmo& other) const override { return Same("ISsmo::IsSame", other); }
  void SetName(const char* name) override {
    const char* operation = "ISsmo::SetName";
    Enter(operation);
    if (IsNullText(operation, name)) return;
    store_->ssmos.at(key_).name = name;
    RecordEffect(operation, name);
  }
  void SetLabel(int label) override {
    Enter("ISsmo::SetLabel");
    // One lookup serves the old label, the new label and the part key. The reference is used only
    // within this call.
    SsmoData& data = store_->ssmos.at(key_);
    const int was = data.label;
    data.label = label;
    store_->LabelChanged(PartList(*store_, data.partKey, &FemData::ssmos, &SimData::ssmos), was,
                         label);
    RecordEffect("ISsmo::SetLabel", std::to_string(label));
  }
  Ptr<IPropertyTable> PropertyTableForWrite() override {
    return TableForWrite("ISsmo::PropertyTableForWrite");
  }

 private:
  const SsmoData& Data() const { return store_->ssmos.at(key_); }
};

// Serves both FEM and SIM parts, since PartList is given a modeling object list for each. As in
// the other managers, key_ is the part's key and the list is read afresh at each call.
class SsmoManagerView : public ISsmoManager, private ViewBase {
 public:
  SsmoManagerView(std::shared_ptr<Store> store, int partKey)
      : ViewBase(std::move(store), partKey) {}
  int NumSsmos() const override {
    Enter("ISsmoManager::NumSsmos");
    return static_cast<int>(Keys().size());
  }
  CPtr<ISsmo> Ssmo(int i) const override {
    const char* operation = "ISsmoManager::Ssmo";
    Enter(operation);
    const std::vector<int>& keys = Keys();
    if (IsOutOfRange(operation, i, keys.size())) return nullptr;
    return MakeSsmoView(store_, keys[static_cast<std::size_t>(i)], operation);
  }
  Ptr<ISsmo> CreateSsmo(const char* typeName, CPtr<ISolution> solution) override {
    const char* operation = "ISsmoManager::CreateSsmo";
    if (Enter(operation).refused || IsNullText(operation, typeName) ||
        IsUnknownType(operation, "ssmo", typeName)) {
      return nullptr;
    }
    const EntityRef ref = RefOf(*store_, solution);
    // Having no solution is allowed, so an empty reference passes and its key is stored. A
    // reference to a solution of this store passes too; a negative key or an entity of another
    // family is refused before anything is added.
    if (ref.key < 0 || (!ref.IsNone() && ref.family != Family::Solution)) {
      Misuse(operation, "solution of another host");
      return nullptr;
    }
    const int key =
        store_->AddSsmo(key_, store_->NextLabel(Keys(), store_->ssmos), "", typeName, ref.key);
    RecordCreated(operation, Family::Ssmo, typeName, "", key);
    return Trel::Caeapi::make_shared<SsmoView>(store_, key);
  }

 private:
  const std::vector<int>& Keys() const {
    return PartList(*store_, key_, &FemData::ssmos, &SimData::ssmos);
  }
};

}  // namespace

// The part key is not checked in this or the other manager factories. A manager for an unknown key
// is still made and reports an empty list.
Ptr<IMaterialManager> MakeMaterialManagerView(const std::shared_ptr<Store>& store, int partKey) {
  return Trel::Caeapi::make_shared<MaterialManagerView>(store, partKey);
}

Ptr<IPhysicalManager> MakePhysicalManagerView(const std::shared_ptr<Store>& store, int partKey) {
  return Trel::Caeapi::make_shared<PhysicalManagerView>(store, partKey);
}

Ptr<ISectionManager> MakeSectionManagerView(const std::shared_ptr<Store>& store, int femKey) {
  return Trel::Caeapi::make_shared<SectionManagerView>(store, femKey);
}

Ptr<ISsmoManager> MakeSsmoManagerView(const std::shared_ptr<Store>& store, int partKey) {
  return Trel::Caeapi::make_shared<SsmoManagerView>(store, partKey);
}

CPtr<IMaterial> MakeMaterialView(const std::shared_ptr<Store>& store, int key,
                                 const char* operation) {
  // One search finds the material for the view; only a miss goes the checked
  // way, which records the misuse.
  MaterialData* found = key != 0 ? store->FindMaterial(key) : nullptr;
  if (found == nullptr) {
    // The result is not used, because the answer is null either way; the call is made for the
    // record it leaves of a bad key.
    IsStoredEntity(*store, store->materials, key, operation, "material");
    return nullptr;
  }
  return Trel::Caeapi::make_shared<MaterialView>(store, key, *found);
}

CPtr<IPhysical> MakePhysicalView(const std::shared_ptr<Store>& store, int key,
                                 const char* operation) {
  // Without this check NewPhysicalView would throw on an unknown key; here the caller gets null.
  if (!IsStoredEntity(*store, store->physicals, key, operation, "physical")) return nullptr;
  return NewPhysicalView(store, key);
}

CPtr<ISection> MakeSectionView(const std::shared_ptr<Store>& store, int key,
                               const char* operation) {
  // SectionView accepts any key and fails only when its data is read, so the key has to be checked
  // before the view is made.
  if (!IsStoredEntity(*store, store->sections, key, operation, "section")) return nullptr;
  return Trel::Caeapi::make_shared<SectionView>(store, key);
}

CPtr<ISsmo> MakeSsmoView(const std::shared_ptr<Store>& store, int key, const char* operation) {
  // Same reason as for sections: an unknown key must become null here, not an exception at the
  // view's first getter.
  if (!IsStoredEntity(*store, store->ssmos, key, operation, "modeling object")) return nullptr;
  return Trel::Caeapi::make_shared<SsmoView>(store, key);
}

}  // namespace standin
