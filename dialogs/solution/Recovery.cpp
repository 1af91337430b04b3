/*
 * Writes XML request files beside the simulation file and starts solver kit programs that work on
 * them. Results recovery turns the dialog's option groups into properties, while reports recovery
 * loads the model and lets the boundary condition writer list its reports. Both commit the request
 * before starting the monitor, because that program reads it from disk. Arguments collect on an
 * EntryServices object and are used by the start that follows. A refusal shows an error and
 * reaches the caller as a return value, whereas a program that fails to start only gives a
 * warning.
 */
#include "dialogs/solution/Recovery.h"

#include <ios>
#include <ostream>

#include "brenn_api/model/beamdata/BeamDataBuilder.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "dialogs/core/SimFiles.h"
#include "entry/drivers/EntryServices.h"
#include "entry/drivers/KitPrograms.h"
#include "entry/drivers/SolverEnvironment.h"
#include "foundation/core/OutputFile.h"
#include "foundation/core/TextUtils.h"
#include "foundation/files/FileHandler.h"
#include "foundation/services/HostServices.h"
#include "foundation/units/UnitsConverter.h"
#include "solver_input/bc/ScxBoundaryConditionsWriter.h"

namespace BrennVorn {
namespace {

// Each name is used twice, for writing the request and for the argument that points the monitor at
// it, so both uses must share the constant.
constexpr const char* kResultsRequest = "ResultsRecoveryFile.xml";
constexpr const char* kReportsRequest = "ReportsRecoveryFile.xml";
constexpr const char* kUnableToCreateResults = "Unable to create file to recover results";

const std::string& Separator() { return Brenn::PathSeparatorText(); }

// The kit program's file, or empty when the kit directory is unknown or the
// program is missing.
std::string FindKitProgram(KitProgram program) {
  const std::string kit = SolverKitDirectoryFromEnvironment();
  if (kit.empty()) return "";
  const std::string path = KitProgramPath(kit, program);
  return Brenn::FileExists(path) ? path : "";
}

// Starts the program in the background with the queued arguments; warns when
// the host did not start it.
void StartInBackground(EntryServices& services, const std::string& program,
                       const char* notStartedWarning) {
  // The handle is dropped and nothing waits for the program. A failed start ends in the warning
  // alone, so callers still report success.
  int handle = 0;
  if (services.StartCommand(program, handle, true) != 1) ShowDialogWarning(notStartedWarning);
}

// Queues option and value pairs, so the order of the calls matters. File names are appended
// directly, which means simDirectory must already end in a separator.
void AddRequestArguments(EntryServices& services, const char* requestOption,
                         const std::string& simDirectory, const char* requestFile,
                         const std::string& baseName) {
  services.AddCommandArgument(requestOption);
  services.AddCommandArgument(simDirectory + requestFile);
  services.AddCommandArgument("-if");
  services.AddCommandArgument(simDirectory + baseName + ".xml");
}

// The class text goes into the attribute unescaped, so it must not contain quotes, ampersands or
// angle brackets.
void WriteStartTag(std::ostream& out, const char* element, const char* analysisClass) {
  out << '<' << element << " version=\"6\" class=\"" << analysisClass << "\">\n";
}

// Sets the units converter from the dialogs' unit system of the host to the
// solve-time unit system of the dialog (the same system when it has none).
void SetReportUnits(const PropertyAccess& dialog, bool english) {
  // Source and target start out equal, which means no change of units unless the dialog has a
  // solve-time choice. On an English host the metric choice is replaced by the inch system.
  const int hostSystem = DialogUnitSystem(english);
  int target = hostSystem;
  if (dialog.PropExists("Solve-Time Units")) {
    target = ReadInt(dialog, "Solve-Time Units");
    if (target == kDialogMetricUnits && english) target = kDialogInchUnits;
  }
  Brenn::UnitsConverter& converter = Brenn::UnitsConverter::Get();
  converter.SetSourceSystem(hostSystem);
  converter.SetTargetSystem(target);
}

}  // namespace

// The generated directories end in a separator, while the typed location of option 3 is returned
// exactly as entered. An unknown option leaves the path empty.
std::string CheckRunDirectory(Trel::Caeapi::IMaster* master, Trel::Caeapi::IPropertyTable* dialog,
                              const char* instanceName, bool warn) {
  const PropertyAccess access(dialog);
  const std::string simDirectory = GetSimDirectory(master);
  std::string directory;
  switch (ReadInt(access, "Run Directory Options")) {
    case 0:
      directory = simDirectory + GetSolutionFileBaseName(master, instanceName) + Separator();
      break;
    case 1:
      directory =
          simDirectory + ReplaceBlanks(instanceName != nullptr ? instanceName : "") + Separator();
      break;
    case 2:
      directory = simDirectory;
      break;
    case 3:
      directory = access.GetS("Run Directory Location");
      break;
    default:
      break;
  }
  // Without warn the path is returned unchecked, even when the directory does not exist.
  if (warn && !Brenn::CFileHandler::Exists(directory)) {
    ShowDialogWarning("Specified run directory not found will be ignored");
    directory = simDirectory;
  }
  return directory;
}

bool CheckSimFileSaved(Trel::Caeapi::IMaster* master) {
  const std::string fileName = GetSimFileName(master);
  const std::string suffix = ".sim";
  // The length test comes first because size() - 4 would wrap around for a shorter name and
  // compare would then throw. The match is case-sensitive: part.sim passes, part.SIM does not.
  if (fileName.size() >= suffix.size() &&
      fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix) == 0) {
    return true;
  }
  ShowDialogError(kUnableToCreateResults);
  return false;
}

void WriteRecoveryFileStart(std::ostream& out, const char* analysisClass) {
  WriteStartTag(out, "ResultsRecoveryFile", analysisClass);
  out << "<ResultsOptions>\n";
}

void WriteRecoveryIntProperty(std::ostream& out, const char* name, int value) {
  out << "   <Property name=\"" << name << "\">\n"
      << "      <Value>" << value << "</Value>\n"
      << "   </Property>\n";
}

// Booleans share the integer form, so the request holds 1 or 0 and not true or false.
void WriteRecoveryBoolProperty(std::ostream& out, const char* name, bool value) {
  WriteRecoveryIntProperty(out, name, value ? 1 : 0);
}

void WriteRecoveryGroup(std::ostream& out, const PropertyAccess& dialog,
                        const ResultsOptionGroup& group, GroupFlags flags) {
  for (std::size_t i = 0; i < group.count; ++i) {
    const ResultsOption& option = group.options[i];
    // An option excluded by the flags leaves no entry at all, which differs from one written as 0.
    if (!IsIncluded(option, flags)) continue;
    WriteRecoveryBoolProperty(out, option.name, dialog.GetB(option.name));
    // The location follows its option directly and is written even when the option itself is off.
    if (option.location != nullptr) {
      WriteRecoveryIntProperty(out, option.location, ReadInt(dialog, option.location));
    }
  }
}

void WriteRecoveryFileEnd(std::ostream& out) {
  out << "</ResultsOptions>\n"
      << "</ResultsRecoveryFile>\n";
}

void WriteReportsRecoveryFileStart(std::ostream& out, const char* analysisClass) {
  WriteStartTag(out, "ReportsRecoveryFile", analysisClass);
  out << "<SimulationObjects>\n";
}

void WriteReportsRecoveryFileEnd(std::ostream& out) {
  out << "</SimulationObjects>\n"
      << "</ReportsRecoveryFile>\n";
}

// The order of the tests decides: axisymmetric wins over the other flags, and the coupled case
// must precede the single ones, or thermal plus flow would come out as "Thermal".
const char* ReportsClass(const ReportFlags& flags) {
  if (flags.axisymmetric) return "Axisymmetric Thermal";
  if (flags.thermal && flags.flow) return "Coupled Thermal-Flow";
  if (flags.thermal) return "Thermal";
  if (flags.flow) return "Flow";
  return "";
}

int RefreshResults(Trel::Caeapi::IMaster* master, Trel::Caeapi::IPropertyTable* dialog,
                   const char* instanceName, const SolutionTypeConfig& type) {
  if (!CheckSimFileSaved(master)) return 1;
  const PropertyAccess access(dialog);
  {
    // The request appears whole or not at all: the recovery program reads it.
    Brenn::OutputFile file(GetSimDirectory(master) + kResultsRequest);
    if (!file.IsOpen()) {
      ShowDialogError(kUnableToCreateResults);
      return 1;
    }
    std::ostream& out = file.Stream();
    WriteRecoveryFileStart(out, type.analysisClass);
    for (const GroupUse& use : type.groups) {
      // A use without a group is an empty slot of the type's configuration and is skipped.
      if (use.group != nullptr) WriteRecoveryGroup(out, access, *use.group, use.flags);
    }
    WriteRecoveryFileEnd(out);
    if (!file.Commit()) {
      ShowDialogError(kUnableToCreateResults);
      return 1;
    }
  }
  // The file object's scope has ended, so the monitor finds a committed request. If the recovery
  // is refused here, the request just written stays on disk.
  return RecoverResults(master, dialog, instanceName) ? 0 : 1;
}

// Expects the results request to be in place already; RefreshResults writes it just before
// calling. Checks that can refuse come before any argument is queued.
bool RecoverResults(Trel::Caeapi::IMaster* master, Trel::Caeapi::IPropertyTable* dialog,
                    const char* instanceName) {
  const std::string simDirectory = GetSimDirectory(master);
  const std::string baseName = GetSolutionFileBaseName(master, instanceName);
  if (Brenn::FileExists(simDirectory + baseName + ".bun")) {
    ShowDialogError("Existing results must be deleted before new results can be recovered");
    return false;
  }
  const std::string monitor = FindKitProgram(KitProgram::kSolverMonitor);
  if (monitor.empty()) {
    ShowDialogError("Unable to find executable to recover results");
    return false;
  }
  EntryServices services(master);
  AddRequestArguments(services, "-rr", simDirectory, kResultsRequest, baseName);
  const std::string runDirectory = CheckRunDirectory(master, dialog, instanceName, true);
  services.AddCommandArgument("-rd");
  services.AddCommandArgument(runDirectory);
  StartInBackground(services, monitor, "Results could not be recovered successfully");
  return true;
}

bool RecoverReports(Trel::Caeapi::IMaster* master, Trel::Caeapi::IPropertyTable* dialog,
                    const char* instanceName, const ReportFlags& flags) {
  // Looking for the program first avoids loading the whole model, and writing a request, when
  // nothing could run it.
  const std::string monitor = FindKitProgram(KitProgram::kSolverMonitor);
  if (monitor.empty()) {
    ShowDialogError("Unable to find executable to recover reports");
    return false;
  }
  const std::string simDirectory = GetSimDirectory(master);
  const std::string baseName = GetSolutionFileBaseName(master, instanceName);
  EntryServices services(master);
  AddRequestArguments(services, "-re", simDirectory, kReportsRequest, baseName);
  const std::string runDirectory = CheckRunDirectory(master, dialog, instanceName, true);
  services.AddCommandArgument("-rd");
  services.AddCommandArgument(runDirectory);

  // Failure is recorded here instead of returning early, so that one message covers both a failed
  // open and a failed commit, and the host services are installed again at the end on either path.
  bool written = false;
  {
    // Declared before the model that holds its address, so it is destroyed after the model.
    JexBeamDataBuilder builder;
    FeModel model(master, &builder, FeModel::kModeRead, "", "", "", "", "", "", nullptr, -1, false,
                  0);
    // The converter is one shared object, so this setting applies to whatever the model read and
    // the report list convert through it. It needs the model first, to learn the host's unit
    // system.
    SetReportUnits(PropertyAccess(dialog), model.IsHostEnglishUnits());
    model.GetFromVorn(true, nullptr);
    // The fluid mesh comes from the solution's .unv file, not from the host model, and is read
    // only when the model asks for it.
    if (model.NeedsFluidMesh()) model.ReadMesherUnv((simDirectory + baseName + ".unv").c_str());

    Brenn::OutputFile file(simDirectory + kReportsRequest);
    if (file.IsOpen()) {
      std::ostream& out = file.Stream();
      // Affects floating-point output only: at the default precision 0.5 is written as
      // 5.000000E-01, while integers keep their form.
      out.setf(std::ios::scientific | std::ios::uppercase);
      WriteReportsRecoveryFileStart(out, ReportsClass(flags));
      ScxBoundaryConditionsWriter writer(model);
      writer.WriteReportList(out, 2, *model.GetSolution(), flags.thermal, flags.perElement,
                             flags.flow, flags.axisymmetric);
      WriteReportsRecoveryFileEnd(out);
      written = file.Commit();
    }
    if (!written) {
      ShowDialogError("Unable to create file to recover reports");
    } else {
      StartInBackground(services, monitor, "Reports could not be recovered successfully");
    }
  }
  // The last model of a call releases the process-wide host services; the
  // dialog's later events still report through them.
  InstallDialogServices(master);
  return written;
}

bool ValidateMachines(Trel::Caeapi::IMaster* master, Trel::Caeapi::IPropertyTable* dialog,
                      const char* instanceName) {
  const std::string validator = FindKitProgram(KitProgram::kMachineValidator);
  if (validator.empty()) {
    ShowDialogError("Unable to find executable to validate machines");
    return false;
  }
  EntryServices services(master);
  services.AddCommandArgument("-rd");
  // With warn off, a missing run directory is passed on as it is, without a message or a fallback
  // to the sim directory.
  services.AddCommandArgument(CheckRunDirectory(master, dialog, instanceName, false));
  StartInBackground(services, validator, "Machines could not be validated successfully");
  return true;
}

}  // namespace BrennVorn
