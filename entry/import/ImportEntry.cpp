#include "entry/import/ImportEntry.h"

#include <unistd.h>

#include <ctime>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Trel/Caeapi/Entities.h"
#include "Trel/Caeapi/Groups.h"
#include "Trel/Caeapi/Lbc.h"
#include "Trel/Caeapi/Mesh.h"
#include "Trel/Caeapi/Parts.h"
#include "brenn_api/model/beamdata/BeamDataBuilder.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "entry/drivers/CommandAttributes.h"
#include "entry/drivers/EntryServices.h"
#include "entry/import/ImportDrivers.h"
#include "entry/import/ImportRequest.h"
#include "foundation/core/Exception.h"
#include "foundation/core/OptionMap.h"
#include "foundation/core/ScopeExit.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/files/FileHandler.h"
#include "foundation/files/ReadFileWatch.h"
#include "foundation/services/HostServices.h"
#include "foundation/services/Logger.h"
#include "foundation/services/MessageList.h"
#include "foundation/services/VornSysLogDest.h"
#include "foundation/units/UnitSelector.h"
#include "foundation/units/UnitsConverter.h"
#include "cgns/import/ImportCgns.h"
#include "import_model/send/SendModel.h"
#include "unv/convert/UnvConverter.h"

namespace BrennVorn {

namespace {

using Trel::Caeapi::CPtr;
using Trel::Caeapi::Ptr;

constexpr const char* kThermalFlow = "VORN THERMAL / FLOW";
constexpr const char* kTolvar = "VORN TOLVAR COOLING";
constexpr const char* kSkarn = "VORN SKARN THERMAL";
constexpr const char* kCoupled = "Coupled Thermal-Flow";
constexpr const char* kThermal = "Thermal";

constexpr int kMetricSystem = 9;
constexpr int kInchPoundSystem = 10;

const char* const kImportError = "Error importing JEX model to Vorn\n";

void Log(const std::string& text) { Brenn::WriteLog(text); }

std::string Text(const char* text) { return text != nullptr ? text : ""; }

// The work parts of the host as one import sees them: whether there is a
// work FEM (SIM) and its file name, by which a host names its parts.
struct WorkParts {
  bool fem = false;
  std::string femFile;
  bool sim = false;
  std::string simFile;
};

WorkParts TakeWorkParts(Trel::Caeapi::IMaster& master) {
  WorkParts parts;
  if (const CPtr<Trel::Caeapi::IFem> fem = master.WorkFem()) {
    parts.fem = true;
    parts.femFile = Text(fem->FileName());
  }
  if (const Ptr<Trel::Caeapi::ISim> sim = master.WorkSim()) {
    parts.sim = true;
    parts.simFile = Text(sim->FileName());
  }
  return parts;
}

void LogFemContents(const Trel::Caeapi::IFem& fem) {
  Log(FormatHostMessage("  FEM part %s\n", Text(fem.FileName()).c_str()));
  if (const auto mesh = fem.MeshManager(0)) {
    for (int i = 0; i < mesh->NumNodeCollectors(); ++i) {
      if (const auto nodes = mesh->NodeCollector(i))
        Log(FormatHostMessage("    %d nodes\n", nodes->NumNodes()));
    }
    for (int i = 0; i < mesh->NumMeshCollectors(); ++i) {
      const auto collector = mesh->MeshCollector(i);
      if (!collector) continue;
      for (int j = 0; j < collector->NumElementCollectors(); ++j) {
        if (const auto elements = collector->ElementCollector(j))
          Log(FormatHostMessage("    element collector %s: %d elements\n",
                                Text(elements->Name()).c_str(), elements->NumElements()));
      }
    }
  }
  if (const auto materials = fem.MaterialManager()) {
    for (int i = 0; i < materials->NumMaterials(); ++i) {
      if (const auto material = materials->Material(i))
        Log(FormatHostMessage("    material %s\n", Text(material->Name()).c_str()));
    }
  }
  if (const auto groups = fem.GroupManager()) {
    for (int i = 0; i < groups->NumGroups(); ++i) {
      if (const auto group = groups->Group(i))
        Log(FormatHostMessage("    group %s\n", Text(group->Name()).c_str()));
    }
  }
}

void LogSimContents(Trel::Caeapi::ISim& sim) {
  Log(FormatHostMessage("  SIM part %s\n", Text(sim.FileName()).c_str()));
  for (int i = 0; i < sim.NumLbcs(); ++i) {
    if (const auto lbc = sim.Lbc(i))
      Log(FormatHostMessage("    %s %s\n", Text(lbc->TypeName()).c_str(),
                            Text(lbc->Name()).c_str()));
  }
  if (const auto solution = sim.ActiveSolution())
    Log(FormatHostMessage("    solution %s\n", Text(solution->Name()).c_str()));
}

// After a failure: the parts that became the work parts during the import
// were created by it. They stay in the host, and stay its work parts (the
// plug-in cannot choose the work parts), so each is named with what it holds.
void LogPartsLeft(Trel::Caeapi::IMaster& master, const WorkParts& before) {
  const WorkParts after = TakeWorkParts(master);
  const bool newFem = after.fem && (!before.fem || after.femFile != before.femFile);
  const bool newSim = after.sim && (!before.sim || after.simFile != before.simFile);
  if (!newFem && !newSim) return;
  Log(FormatHostMessage("The failed import left these objects in Vorn:\n"));
  if (newFem) {
    if (const CPtr<Trel::Caeapi::IFem> fem = master.WorkFem()) LogFemContents(*fem);
  }
  if (newSim) {
    if (const Ptr<Trel::Caeapi::ISim> sim = master.WorkSim()) LogSimContents(*sim);
  }
}

// A driver's success counts only when a simulation the import created holds
// its solution: a send that stopped early (a manager the host did not give)
// reports success from the sender all the same.
int CheckSolutionSent(FeModel& model, int status) {
  if (status != 0 || model.GetCaeSim() == nullptr || model.HasActiveSolution()) return status;
  Brenn::LogError(
      FormatHostMessage("\nError: the imported solution could not be created in Vorn\n"));
  return 1;
}

// Whether every file the import reads is a regular file; each that is not is
// named. A reader would wait without end on a FIFO without a writer (or on a
// device); a file that does not open is left to the reader, which names it.
// Each is watched for changes while it is read (see Brenn::ReadFileWatch).
bool AllRegularFiles(const std::vector<std::string>& paths, Brenn::ReadFileWatch& watch) {
  bool regular = true;
  for (const std::string& path : paths) {
    std::string notRegular;
    const int fd = Brenn::OpenRegularFile(path, notRegular);
    if (fd >= 0) {
      watch.Add(path, fd);
      ::close(fd);
    }
    if (notRegular.empty()) continue;
    Brenn::LogError(FormatHostMessage("Error: %s is %s; nothing was imported\n", path.c_str(),
                                      notRegular.c_str()));
    regular = false;
  }
  return regular;
}

int DispatchWatched(FeModel& model, const ImportRequest& request);

// The driver of the import type; -2 for a type without one. Every file the import
// reads (those named to it, those its readers open, the files a converter made) is
// watched while it is read: the send refuses what was read of a file that changed
// meanwhile (see SendModel).
int Dispatch(FeModel& model, const ImportRequest& request) {
  Brenn::ReadFileWatch watch;
  const Brenn::ReadFileWatch::Scope watching(watch);
  const std::string path = request.SolverInputFileFullPath();
  const int type = request.ImportType();
  if (type >= 0 && type <= 6) {
    std::vector<std::string> paths = {path};
    if (type == 6) {
      for (const std::string& extra : {request.MatFile(), request.OptFile()})
        if (!extra.empty()) paths.push_back(extra);
    }
    if (!AllRegularFiles(paths, watch)) return 1;
  }
  return DispatchWatched(model, request);
}

int DispatchWatched(FeModel& model, const ImportRequest& request) {
  const std::string path = request.SolverInputFileFullPath();
  switch (request.ImportType()) {
    case 0:
    case 1: {
      model.SetSolverName(kThermalFlow);
      model.SetAnalysisName(kCoupled);
      const ImportSolutions& solutions = request.Solutions();
      const ImportSolution current = solutions.Current();
      UnvConverter converter;
      converter.SetAxisymmetricImport(solutions.importAxiModel);
      return converter.ImportFile(model, path, solutions.firstFemPos, current.fileStartPos,
                                  current.fileEndPos);
    }
    case 2:
      return ImportInpf(model, path);
    case 3:
      return ImportSolutionFileXml(model, path);
    case 4:
      return ImportCgns(model, path);
    case 5:
      return ImportPlot3d(model, path);
    case 6:
      model.SetSolverName(kSkarn);
      model.SetAnalysisName(kThermal);
      return ImportRadiationPrimitives(model, request.RadType(), path, request.MatFile(),
                                       request.OptFile());
    default:
      return -2;
  }
}

// Says that the import log was lost: the log carries the import's own report,
// so the loss is said where the user sees it, in a message box and in the host
// log. opened: the log was open and lost text later (a full disk); otherwise
// it could not be opened, and nothing was imported.
void ReportLostLog(EntryServices& services, const std::string& logPath, const std::string& failure,
                   bool opened) {
  const std::string text =
      opened ? FormatHostMessage("Error: the import log %s could not be written: %s\n",
                                 logPath.c_str(), failure.c_str())
             : FormatHostMessage(
                   "Error: the import log %s could not be written: %s; nothing was imported\n",
                   logPath.c_str(), failure.c_str());
  services.LogLine(text);
  services.ShowMessageBox(services.Translate("Import"), text);
}

struct ImportModel {
  ImportModel(Trel::Caeapi::IMaster* master, const ImportRequest& request, int unitSystem)
      : model(master, &builder, FeModel::kModeCreate, "", "", "", "", request.FemFileName().c_str(),
              request.SimFileName().c_str(), nullptr, unitSystem, true, 0) {}

  JexBeamDataBuilder builder;
  FeModel model;
};

// Runs the import up to its outcome line; false for an unknown type or a log
// that cannot be opened (the message box has been shown and nothing else is
// to be done).
bool RunImportSteps(Trel::Caeapi::IMaster* master, EntryServices& services,
                    const std::string& solverName, const std::string& logPath,
                    ImportRequest& request) {
  ReadImportOptions(master->CommandAttributes().get(), request);
  // An import whose log cannot be opened could not report what it did: it
  // imports nothing, and names no log to the host.
  if (!Brenn::OpenLogFile(logPath)) {
    std::string failure;
    Brenn::CloseLogFile(failure);
    ReportLostLog(services, logPath, failure, false);
    return false;
  }
  SetStringAttribute(master->CommandAttributes().get(), "logfile", logPath);

  const bool english = services.HasHost() && services.Object()->IsEnglishUnits();
  const WorkParts before = TakeWorkParts(*master);
  ImportModel entry(master, request, english ? kInchPoundSystem : kMetricSystem);
  FeModel& model = entry.model;
  const std::string analysis = ImportAnalysisType(solverName);
  model.SetSolverName(solverName);
  model.SetAnalysisName(analysis);
  Brenn::OptionMap::Instance().SetString("solverType", solverName);
  // The sender names the file in its messages.
  Brenn::OptionMap::Instance().SetString(kImportFileOption, request.SolverInputFileFullPath());
  const bool inch = model.IsHostEnglishUnits();
  Brenn::UnitsConverter::Get().SetTargetSystem(inch ? kInchPoundSystem : kMetricSystem);
  Brenn::UnitSelector::Get().Set(inch ? 2 : 1);
  model.SetCreateFlag(false);

  Brenn::OptionMap::Instance().SetInt(kTextsChangedOption, 0);
  int status = 0;
  try {
    status = Dispatch(model, request);
  } catch (...) {
    LogPartsLeft(*master, before);
    throw;
  }
  if (status == -2) {
    HostServices& host = HostServices::Get();
    host.ShowMessage(host.Translate("Import"), "%s",
                     FormatHostMessage("Error importing JEX model.  Unknown file type\n").c_str());
    return false;
  }
  // A sent model that left out some of what was read (records the reader
  // dropped, or values the host has no property for) is complete as far as it
  // goes.
  const bool partial =
      status == kImportPartial || (status == 0 && model.ValuesLostInSend() != 0);
  if (partial) status = 0;
  status = CheckSolutionSent(model, status) != 0 ? 1 : 0;
  // Whatever failed, the parts the import created are named with what they
  // hold.
  if (status != 0) LogPartsLeft(*master, before);
  if (status == 0) {
    // The closing line follows from every line before it: an import that
    // logged an error has found one, and one that logged warnings says so.
    // Names and texts imported with characters changed were imported: they are
    // told apart from the records left out.
    const std::size_t warnings = Brenn::LoggedWarnings();
    int changed = 0;
    Brenn::OptionMap::Instance().GetInt(kTextsChangedOption, changed);
    if (partial && changed == 1)
      Log(FormatHostMessage("Import complete.  Some records read were not imported, and 1 name "
                            "or text was imported with characters changed (see the warnings "
                            "above).\n"));
    else if (partial && changed > 1)
      Log(FormatHostMessage("Import complete.  Some records read were not imported, and %d "
                            "names or texts were imported with characters changed (see the "
                            "warnings above).\n",
                            changed));
    else if (partial)
      Log(FormatHostMessage("Import complete.  Some records read were not imported (see the "
                            "warnings above).\n"));
    else if (changed == 1 && Brenn::LoggedErrors() == 0)
      Log(FormatHostMessage("Import complete.  All records read were imported, 1 name or text "
                            "with characters changed (see the warnings above).\n"));
    else if (changed > 1 && Brenn::LoggedErrors() == 0)
      Log(FormatHostMessage("Import complete.  All records read were imported, %d names or "
                            "texts with characters changed (see the warnings above).\n",
                            changed));
    else if (Brenn::LoggedErrors() != 0)
      Log(FormatHostMessage("Import complete.  Errors were found (see the messages above).\n"));
    else if (warnings == 1)
      Log(FormatHostMessage("Import complete.  No errors found.  1 warning (see above).\n"));
    else if (warnings > 1)
      Log(FormatHostMessage("Import complete.  No errors found.  %zu warnings (see above).\n",
                            warnings));
    else
      Log(FormatHostMessage("Import complete.  No errors found.\n"));
  } else {
    const std::string text = FormatHostMessage(kImportError);
    Brenn::LogError(text);
    services.SetStatus(text);
  }
  return true;
}

std::string DurationLine(const char* format, std::int64_t seconds) {
  const std::string duration = Brenn::FormatDuration(static_cast<double>(seconds));
  return FormatHostMessage(format, duration.c_str());
}

}  // namespace

std::string ImportAnalysisType(const std::string& solverName) {
  if (solverName == kThermalFlow || solverName == kTolvar) return kCoupled;
  if (solverName == kSkarn) return kThermal;
  return std::string();
}

std::string ImportTimeSummary(std::int64_t start, std::int64_t end, const std::int64_t* sendStart,
                              const std::int64_t* sendEnd) {
  std::string text = FormatHostMessage("\nTime summary\n");
  text += "=============\n";
  if (sendStart != nullptr && sendEnd != nullptr) {
    text += DurationLine("Time taken to read and parse file: %s\n", *sendStart - start);
    text += DurationLine("Time taken to send model to Vorn: %s\n", *sendEnd - *sendStart);
  }
  text += DurationLine("Total import time: %s\n", end - start);
  return text;
}

int RunImport(Trel::Caeapi::IMaster* master, const char* solverNameText) {
  if (master == nullptr) return 0;
  EntryServices services(master);
  Logger logger("JEXImport");
  logger.AddDestination(std::make_unique<VornSysLogDest>(services.Object(), true));
  const std::int64_t start = static_cast<std::int64_t>(std::time(nullptr));
  Brenn::LogFile logFile;
  std::string logPath;
  Brenn::CFileHandler::GetCurrentDir(logPath);
  logPath += "jeximport.log";
  const std::string solverName = Text(solverNameText);

  // The stamps of an earlier import must not pass for this one's.
  Brenn::OptionMap& options = Brenn::OptionMap::Instance();
  options.Remove("feStartT");
  options.Remove("feEndT");
  // The file being imported is named to the sender for this import only: a
  // later send outside an import must not name it.
  const Brenn::ScopeExit forget([] {
    Brenn::OptionMap::Instance().Remove(kImportFileOption);
    Brenn::OptionMap::Instance().Remove(kTextsChangedOption);
  });

  ImportRequest request;
  try {
    if (!RunImportSteps(master, services, solverName, logPath, request)) {
      logFile.Close();
      return 1;
    }
  } catch (const Exception& exception) {
    Brenn::LogError(FormatHostMessage("Exception importing JEX file\n"));
    // The object, when known, follows the value: the report names what failed.
    const std::string object = exception.Object().empty() ? "" : " of " + exception.Object();
    if (exception.HasValue()) {
      Brenn::LogError(exception.Message() + " : " + exception.ValueText() + object);
      logger.WriteValue(exception.Message() + " : %1" + object, exception.Value());
    } else {
      Brenn::LogError(exception.Message() + object);
    }
  } catch (const Brenn::Invariant&) {
    Brenn::LogError(FormatHostMessage("Assertion failed importing JEX model"));
  } catch (const std::bad_alloc&) {
    Brenn::LogError(FormatHostMessage("Memory exception importing JEX model\n"));
  } catch (...) {
    const std::string text = FormatHostMessage("Unexpected error importing JEX model");
    Brenn::LogError(text);
    services.SetStatus(text);
  }

  const std::int64_t end = static_cast<std::int64_t>(std::time(nullptr));
  std::int64_t sendStart = 0;
  std::int64_t sendEnd = 0;
  const bool stamped = options.GetTime("feStartT", sendStart) && options.GetTime("feEndT", sendEnd);
  Log(ImportTimeSummary(start, end, stamped ? &sendStart : nullptr, stamped ? &sendEnd : nullptr));
  // A log that lost some of its text is no report of the import: the import
  // does not end in success, whatever it did in the host.
  std::string failure;
  if (Brenn::CloseLogFile(failure)) return -1;
  ReportLostLog(services, logPath, failure, true);
  return 1;
}

}  // namespace BrennVorn
