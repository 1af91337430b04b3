// Views of host entities by store reference, and the way back: every entity
// view says which store entity it shows, so a handle the library passes in
// (a csys to set on a value, a variable of a new table) resolves to its key.
#pragma once

#include <memory>
#include <string>

#include "Trel/Caeapi/Caeapi.h"
#include "host/standin/ModelData.h"
#include "host/standin/Recorder.h"

namespace standin {

struct Store;

class EntityView {
 public:
  virtual ~EntityView() = default;
  virtual EntityRef StoreRef() const = 0;
  virtual const Store* OwnerStore() const = 0;
};

// The reference in `store` of a handle: none for a null handle, key -1 for an
// object that is no view of that store.
template <class Interface>
EntityRef RefOf(const Store& store, const Trel::Caeapi::CPtr<Interface>& handle) {
  if (!handle) return EntityRef();
  const auto* view = dynamic_cast<const EntityView*>(handle.get());
  if (!view || view->OwnerStore() != &store) return EntityRef{Family::None, -1};
  return view->StoreRef();
}

// New views (null for key 0). `operation` names the call that asks, for the
// misuse recorded when the entity's views are not available.
Trel::Caeapi::Ptr<Trel::Caeapi::ICsys> MakeCsysView(const std::shared_ptr<Store>& store, int key);
Trel::Caeapi::Ptr<Trel::Caeapi::ITable> MakeTableView(const std::shared_ptr<Store>& store, int key);
Trel::Caeapi::Ptr<Trel::Caeapi::IVariable> MakeVariableView(const std::shared_ptr<Store>& store,
                                                            int key);
Trel::Caeapi::CPtr<Trel::Caeapi::IMaterial> MakeMaterialView(const std::shared_ptr<Store>& store,
                                                             int key, const char* operation);
Trel::Caeapi::CPtr<Trel::Caeapi::IPhysical> MakePhysicalView(const std::shared_ptr<Store>& store,
                                                             int key, const char* operation);
Trel::Caeapi::CPtr<Trel::Caeapi::ISsmo> MakeSsmoView(const std::shared_ptr<Store>& store, int key,
                                                     const char* operation);
Trel::Caeapi::CPtr<Trel::Caeapi::IGroup> MakeGroupView(const std::shared_ptr<Store>& store, int key,
                                                       const char* operation);
Trel::Caeapi::CPtr<Trel::Caeapi::IDOFSet> MakeDofSetView(const std::shared_ptr<Store>& store,
                                                         int key, const char* operation);
Trel::Caeapi::CPtr<Trel::Caeapi::IRegion> MakeRegionView(const std::shared_ptr<Store>& store,
                                                         int key, const char* operation);
Trel::Caeapi::CPtr<Trel::Caeapi::ISection> MakeSectionView(const std::shared_ptr<Store>& store,
                                                           int key, const char* operation);

// Managers of a FEM or SIM part (materials, physicals, modeling objects) or
// of one part kind (sections and groups: FEM; regions and DOF sets: SIM).
Trel::Caeapi::Ptr<Trel::Caeapi::IMaterialManager> MakeMaterialManagerView(
    const std::shared_ptr<Store>& store, int partKey);
Trel::Caeapi::Ptr<Trel::Caeapi::IPhysicalManager> MakePhysicalManagerView(
    const std::shared_ptr<Store>& store, int partKey);
Trel::Caeapi::Ptr<Trel::Caeapi::ISectionManager> MakeSectionManagerView(
    const std::shared_ptr<Store>& store, int femKey);
Trel::Caeapi::Ptr<Trel::Caeapi::ISsmoManager> MakeSsmoManagerView(
    const std::shared_ptr<Store>& store, int partKey);
Trel::Caeapi::Ptr<Trel::Caeapi::IGroupManager> MakeGroupManagerView(
    const std::shared_ptr<Store>& store, int femKey);
Trel::Caeapi::Ptr<Trel::Caeapi::IRegionManager> MakeRegionManagerView(
    const std::shared_ptr<Store>& store, int simKey);
Trel::Caeapi::Ptr<Trel::Caeapi::IDOFSetManager> MakeDofSetManagerView(
    const std::shared_ptr<Store>& store, int simKey);
// Target set `index` of the owner (a region), or null when it has none there.
Trel::Caeapi::Ptr<Trel::Caeapi::ITargetSet> MakeTargetSetView(const std::shared_ptr<Store>& store,
                                                              int ownerKey, int index);

// False for key 0; false and a misuse for a key that `entities` lacks.
template <class StoreType, class Map>
bool IsStoredEntity(StoreType& store, const Map& entities, int key, const char* operation,
                    const char* what) {
  if (key == 0) return false;
  if (entities.count(key) != 0) return true;
  store.recorder.Misuse(operation, std::string("no ") + what + " #" + std::to_string(key));
  return false;
}

// Whether `other` is a view of the entity `ref` of `store` (IsSame).
template <class Interface>
bool IsViewOf(const Store& store, const EntityRef& ref, const Interface& other) {
  const auto* view = dynamic_cast<const EntityView*>(&other);
  return view && view->OwnerStore() == &store && view->StoreRef() == ref;
}

}  // namespace standin
