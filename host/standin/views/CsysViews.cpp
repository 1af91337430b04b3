/*
 * Finds, creates and reads the coordinate systems of a FEM. The manager looks systems up by label
 * through tables that are brought up to date on demand, and numbers new systems from the highest
 * label found. The views it returns read their data from the store and copy vectors into the
 * caller's buffers.
 */
#include "host/standin/views/CsysViews.h"

#include <algorithm>

namespace standin {

using namespace Trel::Caeapi;

namespace {

// Brings the FEM's label lookups up to date with the systems created since.
FemData& ScanLabels(Store& store, int femKey) {
  FemData& fem = store.fems.at(femKey);
  if (fem.csysScanned > fem.csys.size()) {  // the list was replaced: start again
    fem.csysScanned = 0;
    fem.maxCsysLabel = 0;
    fem.csysByLabel.clear();
  }
  // Resumes where the last scan stopped, so each listed system is read once unless the scan starts
  // again.
  for (; fem.csysScanned < fem.csys.size(); ++fem.csysScanned) {
    const int key = fem.csys[fem.csysScanned];
    const int label = store.csys.at(key).label;
    fem.maxCsysLabel = std::max(fem.maxCsysLabel, label);
    fem.csysByLabel.emplace(label, key);  // the first of a label wins
  }
  return fem;
}

}  // namespace

CPtr<ICsys> CsysManagerView::CsysOfLabel(int label) const {
  if (Enter("ICsysManager::CsysOfLabel").absent) return nullptr;
  const FemData& fem = ScanLabels(*store_, key_);
  const auto found = fem.csysByLabel.find(label);
  return found == fem.csysByLabel.end() ? nullptr : MakeCsysView(store_, found->second);
}

Ptr<ICsys> CsysManagerView::CreateCsys(int type, const double origin[3], const double xAxis[3],
                                       const double yAxis[3]) {
  const char* operation = "ICsysManager::CreateCsys";
  const Interception answer = Enter(operation);
  if (IsNullBuffer(operation, origin) || IsNullBuffer(operation, xAxis) ||
      IsNullBuffer(operation, yAxis) || answer.refused) {
    return nullptr;
  }
  const FemData& fem = ScanLabels(*store_, key_);
  // With labels 3, 7 and 5 present the new system gets 8; gaps aren't filled. The tables learn of
  // it at the next scan.
  const int label = fem.maxCsysLabel;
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

// The source is fixed at three doubles by its type, but `to` is a bare pointer, so the caller must
// provide room for three. A null target is left alone.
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
