// The solution dialogs of the thermal/flow solution types and the "3D Flow
// Selective Results" dialog: unit names of the solve-time unit system, the
// results options on/off button, and the recovery and validation actions.
#pragma once

#include "dialogs/core/DialogHandler.h"

namespace BrennVorn {

// Installs the host services and writes the unit names; 0.
int CreateSolutionDialog(Trel::Caeapi::IMaster* master, const char* instanceName,
                         Trel::Caeapi::IPropertyTable* dialog, int option);
// Callbacks "SolutionDetailsValidateMachines", "SolutionUnitsInformation",
// "SolutionResultsOptionsOnOff", "SolutionResultsOptionsRefreshResults" and
// "SolutionResultsOptionsRefreshReports", by the configuration of the dialog's
// solution type. 1 when a recovery was refused, else 0.
int UpdateSolutionDialog(Trel::Caeapi::IMaster* master, const char* instanceName,
                         Trel::Caeapi::IPropertyTable* dialog, int option,
                         const char* callbackName);
// The on/off button of "3D Flow Selective Results"; 0.
int UpdateSelectiveResultsDialog(Trel::Caeapi::IMaster* master, const char* instanceName,
                                 Trel::Caeapi::IPropertyTable* dialog, int option,
                                 const char* callbackName);

// Writes the twelve unit names of the "Solve-Time Units" system; nothing for a
// value outside 0 to 9. True.
bool ShowSolutionUnitsInformation(Trel::Caeapi::IPropertyTable* dialog);

}  // namespace BrennVorn
