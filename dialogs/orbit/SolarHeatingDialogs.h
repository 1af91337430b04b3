// The solar heating dialogs: a site on the Earth ("All Elements Solar Heating",
// "Selected Elements Solar Heating") or on any planet of the planet table (the
// "... Space" variants). Compute fills in the solar flux and the clear-sky
// coefficients of the chosen time of year; a planet change fills in the planet's
// solar constant and ground reflectance; Apply refuses parallel aim and align
// directions and partial days that end before they start.
//
// Fluxes are written in the dialog's units (DialogUnits), coefficients as they
// are. A property that the dialog lacks raises the exception of
// PropertyAccess, which the exported dialog functions report.
#pragma once

#include "Trel/Caeapi/Master.h"
#include "Trel/Caeapi/Properties.h"

namespace BrennVorn {

// Acts on "SolarHeatingCompute" only; 0.
int ComputeSolarHeating(Trel::Caeapi::IMaster* master, const char* instanceName,
                        Trel::Caeapi::IPropertyTable* dialog, int option, const char* callbackName);
// Acts on "SolarHeatingPlanet" and "SolarHeatingCompute"; 0.
int UpdateSolarHeatingSpaceDialog(Trel::Caeapi::IMaster* master, const char* instanceName,
                                  Trel::Caeapi::IPropertyTable* dialog, int option,
                                  const char* callbackName);

// True when the dialog may be applied; on false one message has been shown.
bool CheckSolarHeating(Trel::Caeapi::IMaster* master, Trel::Caeapi::IPropertyTable* dialog);
bool CheckSolarHeatingSpace(Trel::Caeapi::IMaster* master, Trel::Caeapi::IPropertyTable* dialog);

// 1 (refuse) when the check fails, else 0.
int ApplySolarHeating(Trel::Caeapi::IMaster* master, const char* instanceName,
                      Trel::Caeapi::IPropertyTable* dialog, int option);
int ApplySolarHeatingSpace(Trel::Caeapi::IMaster* master, const char* instanceName,
                           Trel::Caeapi::IPropertyTable* dialog, int option);

}  // namespace BrennVorn
