// Apply checks of the flow boundary, flow modeling-object and report dialogs.
// Each check returns true when the dialog may be applied, and shows exactly one
// message (title "Error") when it returns false.
#pragma once

#include "dialogs/core/DialogHandler.h"

namespace BrennVorn {

bool CheckTemperatureDistribution(Trel::Caeapi::IMaster* master,
                                  Trel::Caeapi::IPropertyTable* dialog);
bool CheckWaterContent(Trel::Caeapi::IMaster* master, Trel::Caeapi::IPropertyTable* dialog);
bool CheckInitialFlowScalars(Trel::Caeapi::IMaster* master, Trel::Caeapi::IPropertyTable* dialog);
// The flags say which tests the dialog type has.
bool CheckFlowBoundary(Trel::Caeapi::IMaster* master, Trel::Caeapi::IPropertyTable* dialog,
                       bool scalars, bool velocity, bool pressureRise, bool ambientPressure);
bool CheckPorousBlockage(Trel::Caeapi::IMaster* master, Trel::Caeapi::IPropertyTable* dialog,
                         bool isotropic, bool orthotropic);
bool CheckFluidSurfaceMesh(Trel::Caeapi::IMaster* master, Trel::Caeapi::IPropertyTable* dialog);
bool CheckAcrossGapCoupling(Trel::Caeapi::IMaster* master, Trel::Caeapi::IPropertyTable* dialog);
bool CheckReportPerRegion(Trel::Caeapi::IMaster* master, Trel::Caeapi::IPropertyTable* dialog);
bool CheckLiftAndDrag(Trel::Caeapi::IMaster* master, Trel::Caeapi::IPropertyTable* dialog);

// Apply handlers of the flow boundary and porous blockage types, with the type
// flags of each type.
template <int Scalars, int Velocity, int PressureRise, int AmbientPressure>
int ApplyFlowBoundary(Trel::Caeapi::IMaster* master, const char* /*instanceName*/,
                      Trel::Caeapi::IPropertyTable* dialog, int /*option*/) {
  return CheckFlowBoundary(master, dialog, Scalars != 0, Velocity != 0, PressureRise != 0,
                           AmbientPressure != 0)
             ? 0
             : 1;
}
template <int Isotropic, int Orthotropic>
int ApplyPorousBlockage(Trel::Caeapi::IMaster* master, const char* /*instanceName*/,
                        Trel::Caeapi::IPropertyTable* dialog, int /*option*/) {
  return CheckPorousBlockage(master, dialog, Isotropic != 0, Orthotropic != 0) ? 0 : 1;
}

}  // namespace BrennVorn
