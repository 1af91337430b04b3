// The mapping solution dialogs and the zone association dialogs: what the run
// named by a "Model Results File" contains (its analysis kind, unit system and
// zone names), read from the run's mapping file.
#pragma once

#include "dialogs/core/DialogHandler.h"

namespace BrennVorn {

// Callbacks "ResultsSelected" (kind and units of the chosen results file into
// the dialog), "UpdateThermalZone" and "UpdateFlowZone" (zone names of the
// active solution's results file as the zone choices); any other name does
// nothing. 0.
int UpdateMappingDialog(Trel::Caeapi::IMaster* master, const char* instanceName,
                        Trel::Caeapi::IPropertyTable* dialog, int option, const char* callbackName);
// Installs the host services and the product-data management; 0.
int CreateZoneAssociation(Trel::Caeapi::IMaster* master, const char* instanceName,
                          Trel::Caeapi::IPropertyTable* dialog, int option);
// zoneKind 1 thermal, 2 flow: 1 (after "Thermal zone not selected" or "Flow
// zone not selected") when no zone is chosen, else 0.
int ApplyZoneAssociation(Trel::Caeapi::IMaster* master, const char* instanceName,
                         Trel::Caeapi::IPropertyTable* dialog, int option, int zoneKind);
template <int ZoneKind>
int ApplyZoneAssociationOfKind(Trel::Caeapi::IMaster* master, const char* instanceName,
                               Trel::Caeapi::IPropertyTable* dialog, int option) {
  return ApplyZoneAssociation(master, instanceName, dialog, option, ZoneKind);
}
// Nothing; 0.
int CloseZoneAssociation(Trel::Caeapi::IMaster* master, const char* instanceName,
                         Trel::Caeapi::IPropertyTable* dialog, int option);

}  // namespace BrennVorn
