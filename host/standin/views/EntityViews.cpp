// The factories of csys and field views. Materials, physicals, sections and
// modeling objects have theirs in PropertyEntityViews.cpp; groups, regions, DOF
// sets and target sets in GroupViews.cpp.
#include "host/standin/views/EntityViews.h"

#include "host/standin/Store.h"
#include "host/standin/views/CsysViews.h"
#include "host/standin/views/FieldViews.h"

namespace standin {

using namespace Trel::Caeapi;

Ptr<ICsys> MakeCsysView(const std::shared_ptr<Store>& store, int key) {
  if (key == 0) return nullptr;
  return Trel::Caeapi::make_shared<CsysView>(store, key);
}

Ptr<ITable> MakeTableView(const std::shared_ptr<Store>& store, int key) {
  if (key == 0) return nullptr;
  return Trel::Caeapi::make_shared<TableView>(store, key);
}

Ptr<IVariable> MakeVariableView(const std::shared_ptr<Store>& store, int key) {
  if (key == 0) return nullptr;
  return Trel::Caeapi::make_shared<VariableView>(store, key);
}

}  // namespace standin
