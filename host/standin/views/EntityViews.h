// Views of host entities by store reference, and the way back: every entity
// view says which store entity it shows, so a handle the library passes in
// (a csys to set on a value, a variable of a new table) resolves to its key.
#pragma once

#include <memory>

#include "Trel/Caeapi/Caeapi.h"
#include "host/standin/ModelData.h"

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

}  // namespace standin
