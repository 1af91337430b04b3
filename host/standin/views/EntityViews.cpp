// The factories of entity views. Entities whose views belong to later slices of
// the stand-in (materials, physical properties, modeling objects, groups, DOF
// sets, regions, sections) answer null and record "not implemented" when asked
// for an entity, so that a test reaching them fails instead of seeing "none".
#include "host/standin/views/EntityViews.h"

#include "host/standin/Store.h"
#include "host/standin/views/CsysViews.h"
#include "host/standin/views/FieldViews.h"

namespace standin {

using namespace Trel::Caeapi;

namespace {

template <class Interface>
CPtr<Interface> NotYetAvailable(const std::shared_ptr<Store>& store, int key,
                                const char* operation) {
  if (key != 0) store->recorder.Misuse(operation, "not implemented");
  return nullptr;
}

}  // namespace

Ptr<ICsys> MakeCsysView(const std::shared_ptr<Store>& store, int key) {
  if (key == 0) return nullptr;
  return Ptr<ICsys>(new CsysView(store, key));
}

Ptr<ITable> MakeTableView(const std::shared_ptr<Store>& store, int key) {
  if (key == 0) return nullptr;
  return Ptr<ITable>(new TableView(store, key));
}

Ptr<IVariable> MakeVariableView(const std::shared_ptr<Store>& store, int key) {
  if (key == 0) return nullptr;
  return Ptr<IVariable>(new VariableView(store, key));
}

CPtr<IMaterial> MakeMaterialView(const std::shared_ptr<Store>& store, int key,
                                 const char* operation) {
  return NotYetAvailable<IMaterial>(store, key, operation);
}

CPtr<IPhysical> MakePhysicalView(const std::shared_ptr<Store>& store, int key,
                                 const char* operation) {
  return NotYetAvailable<IPhysical>(store, key, operation);
}

CPtr<ISsmo> MakeSsmoView(const std::shared_ptr<Store>& store, int key, const char* operation) {
  return NotYetAvailable<ISsmo>(store, key, operation);
}

CPtr<IGroup> MakeGroupView(const std::shared_ptr<Store>& store, int key, const char* operation) {
  return NotYetAvailable<IGroup>(store, key, operation);
}

CPtr<IDOFSet> MakeDofSetView(const std::shared_ptr<Store>& store, int key, const char* operation) {
  return NotYetAvailable<IDOFSet>(store, key, operation);
}

CPtr<IRegion> MakeRegionView(const std::shared_ptr<Store>& store, int key, const char* operation) {
  return NotYetAvailable<IRegion>(store, key, operation);
}

CPtr<ISection> MakeSectionView(const std::shared_ptr<Store>& store, int key,
                               const char* operation) {
  return NotYetAvailable<ISection>(store, key, operation);
}

}  // namespace standin
