#include "host/standin/views/CsysViews.h"

#include <algorithm>

namespace standin {

using namespace Trel::Caeapi;

CPtr<ICsys> CsysManagerView::CsysOfLabel(int label) const {
  if (Enter("ICsysManager::CsysOfLabel").absent) return nullptr;
  for (int key : store_->fems.at(key_).csys) {
    if (store_->csys.at(key).label == label) return MakeCsysView(store_, key);
  }
  return nullptr;
}

Ptr<ICsys> CsysManagerView::CreateCsys(int type, const double origin[3], const double xAxis[3],
                                       const double yAxis[3]) {
  const char* operation = "ICsysManager::CreateCsys";
  const Interception answer = Enter(operation);
  if (IsNullBuffer(operation, origin) || IsNullBuffer(operation, xAxis) ||
      IsNullBuffer(operation, yAxis) || answer.refused) {
    return nullptr;
  }
  int label = 0;
  for (int key : store_->fems.at(key_).csys) label = std::max(label, store_->csys.at(key).label);
  const int key = store_->AddCsys(key_, label + 1, type, origin, xAxis, yAxis);
  RecordCreated(operation, Family::Csys, std::to_string(type), "", key);
  return MakeCsysView(store_, key);
}

int CsysView::Label() const {
  Enter("ICsys::Label");
  return Data().label;
}

int CsysView::Type() const {
  Enter("ICsys::Type");
  return Data().type;
}

void CsysView::Copy(const char* operation, const double (&from)[3], double* to) const {
  Enter(operation);
  if (IsNullBuffer(operation, to)) return;
  std::copy(from, from + 3, to);
}

void CsysView::GetOrigin(double origin[3]) const {
  Copy("ICsys::GetOrigin", Data().origin, origin);
}

void CsysView::GetXAxis(double axis[3]) const { Copy("ICsys::GetXAxis", Data().x, axis); }
void CsysView::GetYAxis(double axis[3]) const { Copy("ICsys::GetYAxis", Data().y, axis); }
void CsysView::GetZAxis(double axis[3]) const { Copy("ICsys::GetZAxis", Data().z, axis); }

}  // namespace standin
