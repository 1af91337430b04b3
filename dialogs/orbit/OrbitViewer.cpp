// The orbit viewer's process and the orbital heating dialogs' hooks.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Trel/Caeapi/Services.h"
#include "brenn_api/access/getters/PropertyAccess.h"
#include "dialogs/core/DialogHandler.h"
#include "dialogs/core/SimFiles.h"
#include "dialogs/orbit/OrbitDisplay.h"
#include "dialogs/orbit/OrbitalHeatingDialogs.h"
#include "dialogs/orbit/SolarOrbitFormulas.h"
#include "entry/drivers/KitPrograms.h"
#include "foundation/core/OutputFile.h"

namespace BrennVorn {

// Drives the external orbit viewer for the orbital heating dialogs, using files in the sim
// directory and commands started through the host. A dialog callback checks the chosen orbit, has
// the display collect its records and write them to a file, then starts the viewer, notifies a
// running one or lists its information. The process id kept in the single display object decides
// between starting and notifying. Files must be complete before the update marker appears, and
// arguments must be added before the program is started.
const char* const kOrbitViewerModelFile = "orbitviewer_model.dtx";
const char* const kOrbitViewerOrbitFile = "orbitviewer_orbit.dtx";
const char* const kOrbitViewerInfoFile = "orbitviewer.inf";
const char* const kOrbitViewerUpdateMarker = "orbitviewer.update";

namespace {

using Trel::Caeapi::IMaster;
using Trel::Caeapi::IPropertyTable;

constexpr const char* kDisplayTitle = "Orbit Display";

// The services object of the module context, which the viewer hooks use
// directly: the orbital heating dialogs have no Create handler that would have
// installed the process-wide services.
class ContextServices {
 public:
  // A null master leaves the services null. Each method then does nothing, returns its text
  // untranslated, or reports a process as not running.
  explicit ContextServices(IMaster* master)
      : services_(master != nullptr ? master->Services() : nullptr) {}

  std::string Translate(const std::string& text) {
    if (!services_) return text;
    const char* translated = services_->Translate(text.c_str());
    return translated != nullptr ? translated : text;
  }
  void ShowMessage(const std::string& title, const std::string& text) {
    if (!services_) return;
    // The translations are held in locals so that the character pointers stay valid during the
    // host call.
    const std::string translatedTitle = Translate(title);
    const std::string translatedText = Translate(text);
    services_->ShowMessageBox(translatedTitle.c_str(), translatedText.c_str());
  }
  void AddArgument(const std::string& argument) {
    if (services_) services_->AddCommandArgument(argument.c_str());
  }
  // The out value: a process handle in the background, the exit status in the
  // foreground.
  void Start(const std::string& program, int& result, int background) {
    // Without services the result keeps the value the caller gave it, so callers set it to 0
    // first.
    if (services_) services_->StartCommand(program.c_str(), &result, background, 0);
  }
  bool IsRunning(int handle) { return services_ && services_->IsRunning(handle); }
  void List(const std::vector<std::string>& lines) {
    if (!services_) return;
    services_->BeginListing();
    for (const std::string& line : lines) services_->ListingLine(line.c_str());
    services_->EndListing();
  }

 private:
  Trel::Caeapi::Ptr<Trel::Caeapi::IServices> services_;
};

// Returned by reference so that Create can fill the holder and Release can empty it.
std::unique_ptr<OrbitDisplay>& DisplayHolder() {
  static std::unique_ptr<OrbitDisplay> display;
  return display;
}

// 0 when the program file exists, -1 otherwise.
int ProgramStatus(const std::string& program) {
  std::error_code error;
  // The error_code overload does not throw; a path that cannot be examined counts as missing, as
  // does an empty one.
  return !program.empty() && std::filesystem::exists(program, error) ? 0 : -1;
}

// For example, "/tmp/my run/" becomes "/tmp/my*run/".
std::string BlanksToAsterisks(std::string text) {
  for (char& c : text)
    if (c == ' ') c = '*';
  return text;
}

// Writes a viewer file, which the viewer sees whole or not at all; false when
// it cannot be opened or written (an earlier file then stays as it was), which
// a message names when a host is given to report to.
template <class Write>
bool WriteViewerFile(IMaster* report, const std::string& path, Write write) {
  Brenn::OutputFile file(path, Brenn::OutputFile::CStream{});
  bool written = file.IsOpen();
  if (written) {
    write(file.File());
    // The write callback returns nothing, so success rests on Commit alone.
    written = file.Commit();
  }
  if (!written && report != nullptr)
    ContextServices(report).ShowMessage(kDisplayTitle,
                                        "The orbit viewer file " + path + " cannot be written.");
  return written;
}

}  // namespace

std::string OrbitViewerProgramPath() {
  const std::string program = KitProgramRelativePath(KitProgram::kOrbitViewer);
  // Without a separator, find_last_of gives npos, and adding 1 wraps it to 0, so the whole string
  // is kept; "bin/viewer" gives "viewer".
  const std::string baseName = program.substr(program.find_last_of("/\\") + 1);
  const char* tarsk = std::getenv("BRENN_TARSK_PATH");
  if (tarsk != nullptr && *tarsk != '\0') return std::string(tarsk) + "/" + baseName;
  const char* kit = std::getenv("ZOPH_JEX_DIR");
  if (kit != nullptr) return KitProgramPath(kit, KitProgram::kOrbitViewer);
  return "";
}

OrbitDisplay* OrbitDisplay::Instance() { return DisplayHolder().get(); }

OrbitDisplay& OrbitDisplay::Create() {
  if (!DisplayHolder()) DisplayHolder() = std::make_unique<OrbitDisplay>();
  return *DisplayHolder();
}

// The process id goes with the object, but nothing here stops the viewer. Pointers and references
// obtained from Instance or Create dangle afterwards.
void OrbitDisplay::Release() { DisplayHolder().reset(); }

bool OrbitDisplay::IsViewerRunning(IMaster* master) const {
  return ContextServices(master).IsRunning(processId_);
}

int OrbitDisplay::ExportOrbit(IMaster* master, const char* instanceName, IPropertyTable* dialog) {
  Clear();
  CollectOrbit(master, instanceName, dialog);
  if (orbits_.empty()) {
    // Returning before the write leaves an earlier orbit file in place.
    ContextServices(master).ShowMessage(kDisplayTitle, "No orbit to display.");
    return 1;
  }
  const std::string directory = GetSimDirectory(master);
  const bool written =
      WriteViewerFile(master, directory + kOrbitViewerOrbitFile, [&](std::FILE* file) {
        // Mode 3 marks an orbit file and flag 1 an export. The lambda may capture locals by
        // reference because it runs before WriteViewerFile returns.
        WriteControlDataset(file, 3, 1, directory + kOrbitViewerInfoFile);
        WriteUnvDatasets(file);
      });
  return written ? 0 : 1;
}

int OrbitDisplay::ExportModel(IMaster* master, const char* instanceName, IPropertyTable* dialog) {
  Clear();
  CollectModel(master, instanceName);
  CollectOrbit(master, instanceName, dialog);
  CollectArticulations(master, instanceName, dialog);
  ContextServices services(master);
  // The orbit is tested first, so a model lacking both an orbit and elements gets only the orbit
  // message. Articulations are optional.
  if (orbits_.empty()) {
    services.ShowMessage(kDisplayTitle, "No orbit to display.");
    return 1;
  }
  if (elements_.empty() || nodes_.empty()) {
    services.ShowMessage(kDisplayTitle,
                         "Orbit Display currently only supports Geometry, 1D or 2D element models");
    return 1;
  }
  const std::string directory = GetSimDirectory(master);
  const bool written =
      WriteViewerFile(master, directory + kOrbitViewerModelFile, [&](std::FILE* file) {
        WriteControlDataset(file, 0, 1, directory + kOrbitViewerInfoFile);
        WriteUnvDatasets(file);
      });
  return written ? 0 : 1;
}

int OrbitDisplay::NotifyViewer(IMaster* master, int mode) {
  // With no viewer running there is nobody to tell: no file is touched and the result is still 0.
  if (!IsViewerRunning(master)) return 0;
  const std::string directory = GetSimDirectory(master);
  if (mode > 0) {
    const bool written =
        WriteViewerFile(master, directory + kOrbitViewerOrbitFile,
                        [&](std::FILE* file) { WriteControlDataset(file, mode, 0, ""); });
    // Leaving here creates no marker, so the viewer is not told to reread a file that was not
    // written.
    if (!written) return 1;
  }
  // The viewer rereads when the marker appears; a marker that cannot be made is
  // not an error of the dialog.
  WriteViewerFile(nullptr, directory + kOrbitViewerUpdateMarker, [](std::FILE*) {});
  return 0;
}

int OrbitDisplay::Launch(IMaster* master) {
  // A running viewer is reused; mode 0 keeps the files the caller has just exported.
  if (IsViewerRunning(master)) return NotifyViewer(master, 0);
  // Clears the id of a viewer that has ended, so a start that sets no handle does not leave the
  // old one behind.
  processId_ = 0;
  const std::string program = OrbitViewerProgramPath();
  const int status = ProgramStatus(program);
  ContextServices services(master);
  services.AddArgument("-wd");
  services.AddArgument(BlanksToAsterisks(GetSimDirectory(master)));
  services.AddArgument("-cad=VORN");
  services.Start(program, processId_, 1);
  return status;
}

int OrbitDisplay::QueryInfo(IMaster* master) {
  ContextServices services(master);
  const std::string directory = GetSimDirectory(master);
  int status = 0;
  // A running viewer is not started again; status stays 0 and whatever information file exists is
  // read.
  if (!IsViewerRunning(master)) {
    processId_ = 0;
    const std::string program = OrbitViewerProgramPath();
    status = ProgramStatus(program);
    services.AddArgument("-nointerface");
    services.AddArgument("-wd");
    services.AddArgument(directory);
    services.AddArgument("-info");
    services.AddArgument(kOrbitViewerInfoFile);
    // The foreground run yields an exit status, not a handle, so it goes into a local and must not
    // reach processId_. Its value does not affect the result.
    int exitStatus = 0;
    services.Start(program, exitStatus, 0);
  }
  std::vector<std::string> lines;
  if (status == 0) {
    const std::string path = directory + kOrbitViewerInfoFile;
    if (std::FILE* file = std::fopen(path.c_str(), "r")) {
      // fgets stores at most 1023 characters here, so a line of 1500 characters plus its line end
      // gives entries of 1023 and 478.
      char buffer[1024];
      // Each line with its line end; a longer line continues as the next.
      while (std::fgets(buffer, sizeof buffer, file) != nullptr) lines.emplace_back(buffer);
      std::fclose(file);
      // Removed after reading so that a later query cannot list old information.
      std::remove(path.c_str());
    }
  }
  // Covers a missing program, a missing file and an empty one, so the listing has at least one
  // line.
  if (lines.empty()) lines.emplace_back("No information");
  services.List(lines);
  return status;
}

bool CheckOrbitalHeatingDisplay(IMaster* master, IPropertyTable* dialog, bool report) {
  ContextServices services(master);
  const auto orbit = PropertyAccess(dialog).GetSsmo("Orbit and Attitude Parameters");
  if (!orbit || orbit->Label() <= 0) {
    if (report) services.ShowMessage("Error", "Orbit not selected.");
    return false;
  }
  // The local keeps the property table alive while values reads through the raw pointer.
  const auto table = orbit->PropertyTable();
  const PropertyAccess values(table.get());
  const int planet = ReadInt(values, "Planet");
  // The orbit type numbering depends on the planet: sun and planet vectors are type 6 for the
  // Earth but type 3 for the others.
  const bool sunVectors = planet == kPlanetEarth ? ReadInt(values, "Earth Orbit Type") == 6
                                                 : ReadInt(values, "Other Orbit Type") == 3;
  if (sunVectors) {
    if (report) services.ShowMessage("Error", "Sun and planet vectors cannot be displayed.");
    return false;
  }
  return true;
}

int UpdateOrbitalHeatingDialog(IMaster* master, const char* instanceName, IPropertyTable* dialog,
                               int /*option*/, const char* callbackName) {
  if (IsCallback(callbackName, "OrbitDisplay")) {
    if (!CheckOrbitalHeatingDisplay(master, dialog, true)) return 0;
    OrbitDisplay& display = OrbitDisplay::Create();
    // Each step runs only if the one before returned 0, so the viewer is not launched on a failed
    // export. ExportModel collects everything anew.
    if (int r = display.ExportOrbit(master, instanceName, dialog)) return r;
    if (int r = display.ExportModel(master, instanceName, dialog)) return r;
    return display.Launch(master);
  }
  if (IsCallback(callbackName, "OrbitChanged")) {
    OrbitDisplay* display = OrbitDisplay::Instance();
    // The check is silent because this is not a display request. Instance is used rather than
    // Create: without a display object no viewer was started from here, so there is nothing to
    // refresh.
    if (!CheckOrbitalHeatingDisplay(master, dialog, false) || display == nullptr) return 0;
    if (int r = display->ExportOrbit(master, instanceName, dialog)) return r;
    return display->NotifyViewer(master, 0);
  }
  if (IsCallback(callbackName, "OrbitInformation")) {
    OrbitDisplay& display = OrbitDisplay::Create();
    if (int r = display.ExportOrbit(master, instanceName, dialog)) return r;
    return display.QueryInfo(master);
  }
  return 0;
}

int UpdateSelectedOrbitalHeatingDialog(IMaster* master, const char* instanceName,
                                       IPropertyTable* dialog, int option,
                                       const char* callbackName) {
  // Only the display callback gets the notice; every callback then goes through the shared
  // handler, whose result is returned.
  if (IsCallback(callbackName, "OrbitDisplay")) {
    ContextServices(master).ShowMessage(
        kDisplayTitle, option == 0 ? "All Elements are displayed."
                                   : "If the selection was modified you must click Apply before "
                                     "Display to view the current selection.");
  }
  return UpdateOrbitalHeatingDialog(master, instanceName, dialog, option, callbackName);
}

int CloseOrbitalHeatingDialog(IMaster* master, const char*, IPropertyTable*, int) {
  // Mode 1 puts a closing control dataset in the orbit file. The notification's result is ignored,
  // so a failed write does not affect closing, and the display object stays for later dialogs.
  if (OrbitDisplay* display = OrbitDisplay::Instance()) display->NotifyViewer(master, 1);
  return 0;
}

}  // namespace BrennVorn
