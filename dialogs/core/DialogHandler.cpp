/*
 * Connects dialogs to the host: it installs the host's services, shows translated messages through
 * them and reads numbers with a fixed fallback for unset properties.
 */
#include "dialogs/core/DialogHandler.h"

#include <cstring>

#include "foundation/services/HostServices.h"

namespace BrennVorn {

int DialogUnitSystem(bool hostEnglishUnits) {
  return hostEnglishUnits ? kDialogInchUnits : kDialogMetricUnits;
}

void InstallDialogServices(Trel::Caeapi::IMaster* master) {
  // A null master leaves the current services in place.
  if (master != nullptr) HostServices::Set(master->Services());
}

int CreateObjectDialog(Trel::Caeapi::IMaster* master, const char* /*instanceName*/,
                       Trel::Caeapi::IPropertyTable* /*dialog*/, int /*option*/) {
  InstallDialogServices(master);
  return 0;
}

bool IsCallback(const char* callbackName, const char* eventName) {
  // Only callbackName may be null; eventName goes straight to strcmp.
  return callbackName != nullptr && std::strcmp(callbackName, eventName) == 0;
}

void ShowDialogFilledMessage(const std::string& title, const std::string& text) {
  HostServices& services = HostServices::Get();
  // Passing text as an argument to "%s" keeps percent signs in it from being read as conversions.
  services.ShowMessage(services.TranslateText(title), "%s", text.c_str());
}

void ShowDialogMessage(const std::string& title, const std::string& text) {
  // The title goes on untranslated because ShowDialogFilledMessage translates it.
  ShowDialogFilledMessage(title, HostServices::Get().TranslateText(text));
}

void ShowDialogError(const std::string& text) { ShowDialogMessage("Error", text); }

void ShowDialogWarning(const std::string& text) { ShowDialogMessage("Warning", text); }

int ReadInt(const PropertyAccess& dialog, const char* name) {
  return dialog.GetI(name, Brenn::kUnsetInteger);
}

double ReadDouble(const PropertyAccess& dialog, const char* name) {
  return dialog.GetD(name, Brenn::kUnsetDouble);
}

}  // namespace BrennVorn
