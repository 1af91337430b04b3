// The head loss and duct head loss dialogs: loss coefficients computed from the
// geometry, and the diameter check of a duct head loss.
#pragma once

#include "dialogs/core/DialogHandler.h"

namespace BrennVorn {

// Loss coefficient of a perforated plate or similar obstruction with free area
// ratio a in (0, 1].
double SharpOrificeLossCoefficient(double a);
// r edge radius, d hydraulic diameter.
double RoundedOrificeLossCoefficient(double a, double r, double d);
// t plate thickness, d hydraulic diameter.
double ThickOrificeLossCoefficient(double a, double t, double d);
double ScreenLossCoefficient(double a);
double HeadLossType3Coefficient(double a);

// The fixed coefficient of duct fitting types 1 to 4; 0 for another type.
double DuctFittingCoefficient(int type);
// Conical contraction and expansion from diameter d1 to d2 (d1 < d2) with the
// cone angle theta in radians; 0 for an angle outside [0, pi].
double ContractionLossCoefficient(double d1, double d2, double theta);
double ExpansionLossCoefficient(double d1, double d2, double theta);

// Computes "Computed Head Loss Coefficient" from the dialog, or leaves it as it
// is (with a message when showMessages is set). True when written.
bool ComputeHeadLoss(Trel::Caeapi::IPropertyTable* dialog, bool showMessages);
// True when the diameters and the cone angle are usable.
bool CheckDuctHeadLossInputs(const PropertyAccess& dialog, bool showMessages);

// Callbacks "ModelingHeadLossCompute" (with messages) and
// "ModelingHeadLossTypeChanged" (silent); 0.
int UpdateHeadLossDialog(Trel::Caeapi::IMaster* master, const char* instanceName,
                         Trel::Caeapi::IPropertyTable* dialog, int option,
                         const char* callbackName);
// Callbacks "ModelingDuctHeadLossCompute" and "ModelingDuctHeadLossTypeChanged"; 0.
int UpdateDuctHeadLossDialog(Trel::Caeapi::IMaster* master, const char* instanceName,
                             Trel::Caeapi::IPropertyTable* dialog, int option,
                             const char* callbackName);
// Types 5 and 6 refuse (1) when the larger diameter is not above the smaller.
int ApplyDuctHeadLoss(Trel::Caeapi::IMaster* master, const char* instanceName,
                      Trel::Caeapi::IPropertyTable* dialog, int option);

}  // namespace BrennVorn
