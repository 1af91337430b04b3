/*
 * Gives the host a plain C entry layer over the drivers. The solve, export, import, model check,
 * property and element calls pass their arguments on unchanged and return the driver's result.
 * Version reporting, shutdown and log listing are handled here, and listing goes through the
 * shared HostServices object.
 */
#include "entry/plugin/ExportedFunctions.h"

#include <string>

#include "entry/drivers/CommandAttributes.h"
#include "entry/drivers/EntryServices.h"
#include "entry/drivers/ModelJobs.h"
#include "entry/drivers/SolveDriver.h"
#include "entry/export/ExportDispatch.h"
#include "entry/import/ImportEntry.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/core/TextUtils.h"
#include "foundation/services/HostServices.h"
#include "foundation/services/MessageList.h"

namespace {

// ModuleVersion compares for exact equality, so a host reporting 75006 or 75008 gets compatible =
// 0.
constexpr int kModuleVersion = 75007;

const char* TextOrNull(const char* text) { return text != nullptr ? text : "(null)"; }

// Lists the file; -1 when it cannot be opened (the listing says so).
int ListLogFile(const std::string& path) { return HostServices::Get().ListFile(path) ? -1 : 0; }

// An empty list prints nothing, not even the heading. The messages are read without being cleared.
void ListMessages() {
  const MessageList& messages = MessageList::Get();
  if (messages.Empty()) return;
  HostServices& services = HostServices::Get();
  services.ListingLine(services.Translate("Vorn Thermal/Flow Writing Solver Input File"));
  services.ListingLine("");
  for (const std::string& message : messages.Texts()) services.ListingLine(message);
}

}  // namespace

extern "C" {

// Either output pointer may be null; that result is then skipped.
void ModuleVersion(int hostVersion, int* moduleVersion, int* compatible) {
  if (moduleVersion != nullptr) *moduleVersion = kModuleVersion;
  if (compatible != nullptr) *compatible = hostVersion == kModuleVersion ? 1 : 0;
}

int Initialize() { return 0; }

int Shutdown() {
  Brenn::LogFile().Close();
  return 0;
}

int ModelCheck(Trel::Caeapi::IMaster* master, int mode, int flags, int* warnings, int* errors) {
  return BrennVorn::RunModelCheck(master, mode, flags, warnings, errors);
}

int ShowLog(Trel::Caeapi::IMaster* master, const char* directory, const char* baseName, int kind) {
  // This must come before the switch, because the listing helpers reach the host through
  // HostServices::Get(). A null master leaves the services as they were.
  if (master != nullptr) {
    HostServices::Set(master->Services());
    BrennVorn::Dravin::Create(master->Dravin());
  }
  switch (kind) {
    // With directory "run" and a null baseName, the path is "run", the separator, then
    // "scxjex.log".
    case 1:
      return ListLogFile(std::string(directory != nullptr ? directory : "") +
                         Brenn::PathSeparatorText() + (baseName != nullptr ? baseName : "scxjex") +
                         ".log");
    case 2:
      ListMessages();
      return 0;
    case 3:
    case 4: {
      std::string logFile;
      BrennVorn::GetStringAttribute(master != nullptr ? master->CommandAttributes().get() : nullptr,
                                    "logfile", logFile);
      return ListLogFile(logFile);
    }
    // An unknown kind lists nothing and returns 0, the same as a successful listing.
    default:
      return 0;
  }
}

int ChangeContext(Trel::Caeapi::IMaster* master, const char* eventText) {
  BrennVorn::EntryServices services(master);
  services.LogLine("JEX: ChangeContext: ");
  services.LogLine(TextOrNull(eventText));
  services.LogLine("\n");
  return 0;
}

// The unnamed parameter keeps the signature equal to the exported declaration.
int Solve(Trel::Caeapi::IMaster* master, void* /*unused*/, const char* inputFile) {
  return BrennVorn::RunSolve(master, inputFile);
}

int Export(Trel::Caeapi::IMaster* master, int mode, const char* file) {
  return BrennVorn::RunExport(master, mode, file);
}

int Import(Trel::Caeapi::IMaster* master, const char* solverName) {
  return BrennVorn::RunImport(master, solverName);
}

int CalculateProps(Trel::Caeapi::IMaster* master, Trel::Caeapi::IPropertyTable* table) {
  return BrennVorn::RunCalculateProps(master, table);
}

// The caller sizes values: 10 elements of type 1 need room for 40 doubles.
int QueryElements(Trel::Caeapi::IMaster* master, int queryType, int count, const int* labels,
                  double* values) {
  return BrennVorn::RunQueryElements(master, queryType, count, labels, values);
}

}  // extern "C"
