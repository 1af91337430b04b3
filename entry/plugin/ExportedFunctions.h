// The plug-in's exported functions: the only names the host resolves in the
// library. The host calls them on its own thread; every function but the first
// three receives the host master, which the host owns for the call.
#pragma once

#include "Trel/Caeapi/Master.h"
#include "Trel/Caeapi/Properties.h"

#define BRENN_EXPORT __attribute__((visibility("default")))

extern "C" {

// The library's version number (75007) and whether the host's equals it.
BRENN_EXPORT void ModuleVersion(int hostVersion, int* moduleVersion, int* compatible);
// Does nothing; 0.
BRENN_EXPORT int Initialize();
// Closes the library's log file; 0.
BRENN_EXPORT int Shutdown();

// The model setup check: 0 clean, 1 warnings, 2 errors, -1 when it failed.
BRENN_EXPORT int ModelCheck(Trel::Caeapi::IMaster* master, int mode, int flags, int* warnings,
                            int* errors);
// Lists a log in the listing window: kind 1 "<directory>/<baseName>.log" (base
// name "scxjex" when null), kind 2 the messages of the last input file, kinds 3
// and 4 the file named by the command attribute "logfile". -1 when the file
// cannot be opened, else 0.
BRENN_EXPORT int ShowLog(Trel::Caeapi::IMaster* master, const char* directory, const char* baseName,
                         int kind);
// Logs the host's context event; 0.
BRENN_EXPORT int ChangeContext(Trel::Caeapi::IMaster* master, const char* eventText);
// Starts the solver monitor on inputFile (null: "scxjex.xml"); unused is not read.
BRENN_EXPORT int Solve(Trel::Caeapi::IMaster* master, void* unused, const char* inputFile);
// Mode 1 writes the solver input file, mode 0 exports by "exportFileType".
BRENN_EXPORT int Export(Trel::Caeapi::IMaster* master, int mode, const char* file);
// Imports the file the command attributes name into a new simulation of the
// solver (for example "VORN THERMAL / FLOW"): 0 without master, 1 for an
// unknown file type, else -1 (the import log tells success from failure).
BRENN_EXPORT int Import(Trel::Caeapi::IMaster* master, const char* solverName);
// Solid properties into the host's property table; 1 after a failure.
BRENN_EXPORT int CalculateProps(Trel::Caeapi::IMaster* master, Trel::Caeapi::IPropertyTable* table);
// Element data of count elements into values (three doubles per element for type
// 0, six per solid; four for type 1; one for type 2). -1 for invalid input.
BRENN_EXPORT int QueryElements(Trel::Caeapi::IMaster* master, int queryType, int count,
                               const int* labels, double* values);

// The host's thermal/flow dialogs. Each calls the handler of the dialog's type
// (its TypeName, compared exactly) for the event and returns its result; 0 when
// the type has no handler for the event. DialogApply: 0 accepts the dialog's
// values, any other value refuses them.
BRENN_EXPORT int DialogCreate(Trel::Caeapi::IMaster* master, const char* instanceName,
                              Trel::Caeapi::IPropertyTable* dialog, int option);
BRENN_EXPORT int DialogUpdate(Trel::Caeapi::IMaster* master, const char* instanceName,
                              Trel::Caeapi::IPropertyTable* dialog, int option,
                              const char* callbackName);
BRENN_EXPORT int DialogApply(Trel::Caeapi::IMaster* master, const char* instanceName,
                             Trel::Caeapi::IPropertyTable* dialog, int option);
BRENN_EXPORT int DialogClose(Trel::Caeapi::IMaster* master, const char* instanceName,
                             Trel::Caeapi::IPropertyTable* dialog, int option);

}  // extern "C"
