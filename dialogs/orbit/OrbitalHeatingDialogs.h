// The orbital heating dialogs ("All Elements Orbital Heating", "Selected
// Elements Orbital Heating"): they reference an orbit modeling object and offer
// three buttons that show the spacecraft and the orbit in the solver kit's orbit
// viewer, refresh a running viewer, and list the viewer's information.
//
// The viewer is an external program started through the host; the library talks
// to it only through its files in the sim directory (the directory of the
// current simulation file) and its command line, and remembers its process id
// to know whether it still runs (OrbitDisplay).
#pragma once

#include <string>

#include "Trel/Caeapi/Master.h"
#include "Trel/Caeapi/Properties.h"

namespace BrennVorn {

// Base names of the viewer's files in the sim directory.
extern const char* const kOrbitViewerModelFile;
extern const char* const kOrbitViewerOrbitFile;
extern const char* const kOrbitViewerInfoFile;
extern const char* const kOrbitViewerUpdateMarker;

// The viewer program: "$BRENN_TARSK_PATH/<program>" when that variable is set and
// not empty, else the kit's program under "$ZOPH_JEX_DIR", else empty.
std::string OrbitViewerProgramPath();

// "OrbitDisplay", "OrbitChanged" and "OrbitInformation"; the result of the
// viewer operation (0 for any other callback name).
int UpdateOrbitalHeatingDialog(Trel::Caeapi::IMaster* master, const char* instanceName,
                               Trel::Caeapi::IPropertyTable* dialog, int option,
                               const char* callbackName);
// As UpdateOrbitalHeatingDialog, telling the user first on "OrbitDisplay" which
// elements are displayed (option 0: all of them).
int UpdateSelectedOrbitalHeatingDialog(Trel::Caeapi::IMaster* master, const char* instanceName,
                                       Trel::Caeapi::IPropertyTable* dialog, int option,
                                       const char* callbackName);
// Tells a running viewer that the dialog closed; 0.
int CloseOrbitalHeatingDialog(Trel::Caeapi::IMaster* master, const char* instanceName,
                              Trel::Caeapi::IPropertyTable* dialog, int option);
// True when the dialog's orbit can be displayed; with report set a failure
// shows a message.
bool CheckOrbitalHeatingDisplay(Trel::Caeapi::IMaster* master, Trel::Caeapi::IPropertyTable* dialog,
                                bool report);

}  // namespace BrennVorn
