// The four exported dialog functions: the preamble every dialog event shares,
// then the handler that the dispatch table names for the dialog's type.
#include <exception>
#include <string>

#include "dialogs/dispatch/DialogTable.h"
#include "entry/drivers/EntryServices.h"
#include "entry/drivers/SolverEnvironment.h"
#include "entry/plugin/ExportedFunctions.h"
#include "foundation/core/Exception.h"
#include "foundation/services/HostServices.h"

namespace {

using BrennVorn::DialogTypeHandlers;
using Trel::Caeapi::IMaster;
using Trel::Caeapi::IPropertyTable;

const DialogTypeHandlers* HandlersOf(IPropertyTable* dialog) {
  return dialog != nullptr ? BrennVorn::FindDialogHandlers(dialog->TypeName()) : nullptr;
}

// Runs a handler; a failure names the dialog it came from: its type and the
// instance being edited.
template <class Call>
int InDialog(const DialogTypeHandlers& handlers, const char* instanceName, Call call) {
  return BrennVorn::ForObject(
      [&] {
        return BrennVorn::ObjectName(std::string(handlers.typeName) + " dialog",
                                     instanceName != nullptr ? instanceName : "");
      },
      call);
}

// Every dialog event installs the host objects its handlers report through
// and ask (the services object, with the units the host works in, and the
// product-data management): an update, apply or close may come in a process
// where no create went before it.
void InstallDravin(IMaster* master) {
  if (master != nullptr) HostServices::Set(master->Services());
  BrennVorn::Dravin::Create(master != nullptr ? master->Dravin() : nullptr);
}

// Create and update: the product-data management and the solver kit's
// environment, so that a handler finds "ZOPH_JEX_DIR".
void PrepareCreateOrUpdate(IMaster* master, BrennVorn::EntryServices& services) {
  InstallDravin(master);
  BrennVorn::SetupSolverEnvironment(services);
}

// Runs a create, update or close handler. An exception must not reach the
// host: it is written to the host log and the event answers 0, which every
// caller accepts.
template <class Call>
int RunGuarded(BrennVorn::EntryServices& services, const char* event, Call call) {
  try {
    return call();
  } catch (const BrennVorn::Exception& e) {
    services.LogLine(std::string("Exception during Vorn Thermal/Flow dialog ") + event + ":\n");
    services.LogLine(e.Report());
    services.LogLine("\n");
  } catch (...) {
    services.LogLine(std::string("Error during Vorn Thermal/Flow dialog ") + event);
    services.LogLine("\n");
  }
  return 0;
}

}  // namespace

extern "C" {

int DialogCreate(IMaster* master, const char* instanceName, IPropertyTable* dialog, int option) {
  BrennVorn::EntryServices services(master);
  PrepareCreateOrUpdate(master, services);
  const DialogTypeHandlers* handlers = HandlersOf(dialog);
  if (handlers == nullptr || handlers->create == nullptr) return 0;
  return RunGuarded(services, "create", [&] {
    return InDialog(*handlers, instanceName,
                    [&] { return handlers->create(master, instanceName, dialog, option); });
  });
}

int DialogUpdate(IMaster* master, const char* instanceName, IPropertyTable* dialog, int option,
                 const char* callbackName) {
  BrennVorn::EntryServices services(master);
  PrepareCreateOrUpdate(master, services);
  const DialogTypeHandlers* handlers = HandlersOf(dialog);
  if (handlers == nullptr || handlers->update == nullptr) return 0;
  return RunGuarded(services, "update", [&] {
    return InDialog(*handlers, instanceName, [&] {
      return handlers->update(master, instanceName, dialog, option, callbackName);
    });
  });
}

int DialogApply(IMaster* master, const char* instanceName, IPropertyTable* dialog, int option) {
  BrennVorn::EntryServices services(master);
  services.LogLine("DialogApply for iname=");
  services.LogLine(instanceName != nullptr ? instanceName : "(null)");
  services.LogLine("\n");
  InstallDravin(master);
  int result = 0;
  try {
    const DialogTypeHandlers* handlers = HandlersOf(dialog);
    if (handlers != nullptr && handlers->apply != nullptr) {
      result = InDialog(*handlers, instanceName,
                        [&] { return handlers->apply(master, instanceName, dialog, option); });
    }
  } catch (const BrennVorn::Exception& e) {
    services.LogLine("Exception during Vorn Thermal/Flow dialog apply:\n");
    services.LogLine(e.Report());
    services.LogLine("\n");
    result = 1;
  } catch (...) {
    services.LogLine("Error during Vorn Thermal/Flow dialog apply");
    services.LogLine("\n");
    result = 1;
  }
  services.LogLine("Leaving DLL DialogApply");
  services.LogLine(result == 0 ? " (success)\n" : " (problem)\n");
  return result;
}

int DialogClose(IMaster* master, const char* instanceName, IPropertyTable* dialog, int option) {
  BrennVorn::EntryServices services(master);
  InstallDravin(master);
  const DialogTypeHandlers* handlers = HandlersOf(dialog);
  if (handlers == nullptr || handlers->close == nullptr) return 0;
  return RunGuarded(services, "close", [&] {
    return InDialog(*handlers, instanceName,
                    [&] { return handlers->close(master, instanceName, dialog, option); });
  });
}

}  // extern "C"
