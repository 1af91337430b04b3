// Coordinate systems of a FEM part and their manager.
#pragma once

#include "Trel/Caeapi/Entities.h"
#include "host/standin/views/EntityViews.h"
#include "host/standin/views/ViewBase.h"

namespace standin {

// key_ is the FEM's key here, not that of a csys. The class is no EntityView, so RefOf cannot
// resolve a manager to a stored entity.
class CsysManagerView : public Trel::Caeapi::ICsysManager, private ViewBase {
 public:
  CsysManagerView(std::shared_ptr<Store> store, int femKey) : ViewBase(std::move(store), femKey) {}

  Trel::Caeapi::CPtr<Trel::Caeapi::ICsys> CsysOfLabel(int label) const override;
  // The new system gets the next free label of the FEM.
  Trel::Caeapi::Ptr<Trel::Caeapi::ICsys> CreateCsys(int type, const double origin[3],
                                                    const double xAxis[3],
                                                    const double yAxis[3]) override;
};

// Keeps a store and a key but no csys data, so a change in the store shows at the next lookup.
// EntityView must stay a public base: RefOf and IsViewOf reach it by dynamic_cast from the
// interface.
class CsysView : public Trel::Caeapi::ICsys, public EntityView, private ViewBase {
 public:
  CsysView(std::shared_ptr<Store> store, int key) : ViewBase(std::move(store), key) {}

  EntityRef StoreRef() const override { return EntityRef{Family::Csys, key_}; }
  const Store* OwnerStore() const override { return store_.get(); }
  int Label() const override;
  int Type() const override;
  void GetOrigin(double origin[3]) const override;
  void GetXAxis(double axis[3]) const override;
  void GetYAxis(double axis[3]) const override;
  void GetZAxis(double axis[3]) const override;

 private:
  // The compiler holds `from` to exactly three doubles; `to` is a plain pointer, whose length the
  // signature cannot check.
  void Copy(const char* operation, const double (&from)[3], double* to) const;
  const CsysData& Data() const { return store_->csys.at(key_); }
};

}  // namespace standin
