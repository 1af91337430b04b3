// What every dialog handler receives, returns and may rely on.
//
// The host's thermal/flow dialogs call four exported functions (create, update,
// apply, close). Each finds the handlers of the dialog's type in the dispatch
// table (dialogs/dispatch/DialogTable.h) and returns the handler's result:
//  - Create and Close: 0.
//  - Update: 0; 1 or -1 where the requested action failed.
//  - Apply: 0 accepts the dialog's values; any other value refuses them, and
//    the handler has then already shown its message.
// The integer option is the host's, handed on unchanged.
//
// The dialog's properties are read with BrennVorn::PropertyAccess and written
// with BrennVorn::PropertyAccessRW, by name. Integers and doubles read the
// not-set mark (-777777) when the property exists but holds no value, unless a
// handler names another value.
//
// No exported dialog function installs the host services: the Create handlers
// do (InstallDialogServices). Until one has, every HostServices operation does
// nothing.
#pragma once

#include <string>

#include "Trel/Caeapi/Master.h"
#include "Trel/Caeapi/Properties.h"
#include "brenn_api/access/getters/PropertyAccess.h"
#include "foundation/core/UnsetValue.h"

namespace BrennVorn {

// Create, Apply and Close handlers.
using DialogHandler = int (*)(Trel::Caeapi::IMaster* master, const char* instanceName,
                              Trel::Caeapi::IPropertyTable* dialog, int option);
// Update handlers: also the name of the dialog event that fired.
using DialogUpdateHandler = int (*)(Trel::Caeapi::IMaster* master, const char* instanceName,
                                    Trel::Caeapi::IPropertyTable* dialog, int option,
                                    const char* callbackName);

// The unit systems of the units converter in which dialogs hold their values:
// millimetre, kilogram, second, degree Celsius; and inch, lbf s^2/in, second,
// degree Fahrenheit.
constexpr int kDialogMetricUnits = 9;
constexpr int kDialogInchUnits = 10;
// kDialogInchUnits when the host works in inch-pound units, else
// kDialogMetricUnits.
int DialogUnitSystem(bool hostEnglishUnits);

// Installs the master's services object as the process-wide host services.
void InstallDialogServices(Trel::Caeapi::IMaster* master);

// The Create handler of every modeling-object and simulation-object dialog:
// installs the host services; 0.
int CreateObjectDialog(Trel::Caeapi::IMaster* master, const char* instanceName,
                       Trel::Caeapi::IPropertyTable* dialog, int option);

// True when the callback name is exactly the given event name.
bool IsCallback(const char* callbackName, const char* eventName);

// Message boxes. The title and the text are each translated by the host, then
// shown.
void ShowDialogMessage(const std::string& title, const std::string& text);
// Title "Error".
void ShowDialogError(const std::string& text);
// Title "Warning".
void ShowDialogWarning(const std::string& text);
// A text that is already translated and filled (see FormatHostMessage in
// foundation/services/MessageList.h: the English format is translated first,
// then filled, and a property name inserted should be translated on its own);
// only the title is translated.
void ShowDialogFilledMessage(const std::string& title, const std::string& text);

// Integer and double reads with the not-set mark for a property that holds no value.
int ReadInt(const PropertyAccess& dialog, const char* name);
double ReadDouble(const PropertyAccess& dialog, const char* name);

// An Apply handler made from a check that shows exactly one message and
// returns false when the dialog must not be applied: 1 then, else 0.
template <bool (*Check)(Trel::Caeapi::IMaster*, Trel::Caeapi::IPropertyTable*)>
int ApplyCheck(Trel::Caeapi::IMaster* master, const char* /*instanceName*/,
               Trel::Caeapi::IPropertyTable* dialog, int /*option*/) {
  return Check(master, dialog) ? 0 : 1;
}

}  // namespace BrennVorn
