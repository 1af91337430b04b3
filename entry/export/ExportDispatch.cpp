#include "entry/export/ExportDispatch.h"

#include <string>
#include <utility>
#include <vector>

#include "Trel/Caeapi/Mesh.h"
#include "brenn_api/access/getters/PropertyAccess.h"
#include "brenn_api/model/beamdata/BeamDataBuilder.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "entry/drivers/CommandAttributes.h"
#include "entry/drivers/EntryServices.h"
#include "entry/drivers/ModelJobs.h"
#include "entry/export/ExternalTranslations.h"
#include "entry/export/MappingData.h"
#include "entry/export/SolverInputFile.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/core/StringTable.h"
#include "foundation/core/OutputFile.h"
#include "foundation/files/FileHandler.h"
#include "foundation/files/PrivateFolder.h"
#include "foundation/services/HostServices.h"
#include "foundation/services/MessageList.h"
#include "foundation/units/UnitSelector.h"
#include "foundation/units/UnitsConverter.h"

namespace BrennVorn {

namespace {

// String-table ids.
constexpr int kSolverThermalFlow = 3;
constexpr int kSolverSkarn = 4;
constexpr int kSolverTolvar = 5;
constexpr int kThermal = 7;
constexpr int kFlow = 8;
constexpr int kCoupled = 9;
constexpr int kAxisymmetricThermal = 13;
constexpr int kMapping = 14;
constexpr int kAxisymmetricMapping = 15;
constexpr int kSolveTimeUnits = 2230;
constexpr int kTemperatureSi = 2231;
constexpr int kTemperatureIn = 2232;
constexpr int kSourceModelUnits = 2248;
// The nine source-model unit names, in unit-system order, then the same nine
// with " - Absolute".
constexpr int kFirstSourceUnitName = 2249;
constexpr int kFirstAbsoluteSourceUnitName = 2258;
constexpr int kSourceUnitNames = 9;

constexpr int kMetricSystem = 9;
constexpr int kInchPoundSystem = 10;

constexpr const char* kExportTitle = "Vorn Thermal/Flow File Export Simulation";

std::string NoActiveSolutionText() {
  return FormatHostMessage("Error translating model, no active solution.\n");
}

enum class UnitsProperty { kNone, kSolveTime, kSourceModel };

bool Is(const char* text, int id) { return text != nullptr && stSF::Get(id) == text; }

// Which property of the active solution names the export's unit system.
UnitsProperty UnitsPropertyOf(const Trel::Caeapi::ISolution& solution) {
  const char* solver = solution.SolverName();
  const char* analysis = solution.AnalysisName();
  if (Is(solver, kSolverThermalFlow)) {
    if (Is(analysis, kThermal) || Is(analysis, kFlow) || Is(analysis, kCoupled) ||
        Is(analysis, kAxisymmetricThermal)) {
      return UnitsProperty::kSolveTime;
    }
    if (Is(analysis, kMapping) || Is(analysis, kAxisymmetricMapping)) {
      return UnitsProperty::kSourceModel;
    }
  } else if (Is(solver, kSolverSkarn) || Is(solver, kSolverTolvar)) {
    const int solveTime = Is(solver, kSolverSkarn) ? kThermal : kCoupled;
    if (Is(analysis, solveTime)) return UnitsProperty::kSolveTime;
    if (Is(analysis, kMapping)) return UnitsProperty::kSourceModel;
  }
  return UnitsProperty::kNone;
}

// The unit system of a source-model unit name and whether it carries the
// absolute suffix; -1 for any other text.
int SourceUnitSystem(const std::string& text, bool& absolute) {
  for (int system = 0; system < kSourceUnitNames; ++system) {
    if (text == stSF::Get(kFirstSourceUnitName + system)) {
      absolute = false;
      return system;
    }
    if (text == stSF::Get(kFirstAbsoluteSourceUnitName + system)) {
      absolute = true;
      return system;
    }
  }
  return -1;
}

// The active solution of the model's SIM; null when there is none.
Trel::Caeapi::Ptr<Trel::Caeapi::ISolution> ActiveSolution(FeModel& model) {
  Trel::Caeapi::ISim* sim = model.GetCaeSim();
  return sim != nullptr ? sim->ActiveSolution() : nullptr;
}

// Shows a refusal: title and text translated, the text formatted by the host
// message rules.
void ShowRefusal(const char* title, const std::string& text) {
  HostServices& host = HostServices::Get();
  host.ShowMessage(host.Translate(title), "%s", text.c_str());
}

// The target side of the unit set-up; the unit selector only in mode 0.
//
// The selector's English case follows the host, not the target system: an
// English host holds its thermal values with an energy unit of its own, which
// the English factor turns into the unit of the model's system; a metric
// host's values need no such factor in any target system. So a file's numbers
// depend only on the system it declares.
void SetUpTargetUnits(FeModel& model, bool hasSolution, bool setSelector) {
  Brenn::UnitsConverter& converter = Brenn::UnitsConverter::Get();
  const int system = GetSolveUnitSystem(model, hasSolution);
  converter.SetTargetSystem(system);
  if (setSelector) Brenn::UnitSelector::Get().Set(model.IsHostEnglishUnits() ? 2 : 1);
  converter.SetTargetRelativeTemperature(IsRelativeTemperatureScale(model, hasSolution));
}

void SetUpSourceUnits(FeModel& model) {
  Brenn::UnitsConverter& converter = Brenn::UnitsConverter::Get();
  converter.SetSourceSystem(model.IsHostEnglishUnits() ? kInchPoundSystem : kMetricSystem);
  converter.SetSourceRelativeTemperature(true);
}

// The model of one export, bound to the host's work parts, with the beam-data
// builder that must outlive it.
struct ExportModel {
  ExportModel(Trel::Caeapi::IMaster* master, bool useReferenceCollectors)
      : model(master, &builder, FeModel::kModeRead, "", "", "", "", "", "", nullptr, -1,
              useReferenceCollectors, 0) {}

  JexBeamDataBuilder builder;
  FeModel model;
};

// The radiation primitives of the work FEM that the host has not meshed (an
// import makes each as a collector of the reference form without elements),
// and whether the FEM holds any element.
struct UnmeshedPrimitives {
  std::vector<std::string> names;
  bool elements = false;
};

UnmeshedPrimitives FindUnmeshedPrimitives(Trel::Caeapi::IMaster* master) {
  UnmeshedPrimitives found;
  const auto fem = master != nullptr ? master->WorkFem() : nullptr;
  const auto mesh = fem ? fem->MeshManager(0) : nullptr;
  if (!mesh) return found;
  for (int i = 0; i < mesh->NumMeshCollectors(); ++i) {
    const auto collector = mesh->MeshCollector(i);
    if (!collector) continue;
    for (int j = 0; j < collector->NumElementCollectors(); ++j) {
      const auto elements = collector->ElementCollector(j);
      if (!elements) continue;
      if (elements->NumElements() > 0)
        found.elements = true;
      else if (elements->ReferenceCollector())
        found.names.emplace_back(elements->Name() != nullptr ? elements->Name() : "");
    }
  }
  return found;
}

// The names of the primitives, the first `shown` of them (a message shows
// three, the log all), "..." standing for the rest.
std::string Names(const std::vector<std::string>& names, std::size_t shown = 3) {
  std::string text;
  for (std::size_t i = 0; i < names.size() && i < shown; ++i)
    text += (i == 0 ? "" : ", ") + names[i];
  if (names.size() > shown) text += ", ...";
  return text;
}

int ExportSolverInputFile(Trel::Caeapi::IMaster* master, EntryServices& services,
                          const char* file) {
  ExportModel entry(master, false);
  if (!entry.model.HasActiveSolution()) {
    ShowRefusal("Model Translation", NoActiveSolutionText());
    return 1;
  }
  // The solver takes elements: radiation primitives reach it only once the host
  // has meshed them. A model of primitives alone would give a file without a
  // node or an element.
  const UnmeshedPrimitives primitives = FindUnmeshedPrimitives(master);
  if (!primitives.names.empty() && !primitives.elements) {
    const std::string text = FormatHostMessage(
        "Error: the model holds %d radiation primitives (%s) and no mesh: the solver input file "
        "takes elements, which the primitives have only once they are meshed. Mesh them, then "
        "export again. Nothing was exported.\n",
        static_cast<int>(primitives.names.size()), Names(primitives.names).c_str());
    ShowRefusal("Model Translation", text);
    return 1;
  }
  SetUpSourceUnits(entry.model);
  SetUpTargetUnits(entry.model, true, false);
  const int result = WriteSolverInputFile(services, entry.model, file);
  if (primitives.names.empty() || result == 1) return result;
  // Beside a mesh, the primitives not meshed are left out, named: the log names
  // every one, the message the first few.
  const auto text = [&](const std::string& names) {
    return FormatHostMessage(
        "%d radiation primitives of the model (%s) are not meshed and are not written",
        static_cast<int>(primitives.names.size()), names.c_str());
  };
  services.LogLine("Warning: " + text(Names(primitives.names, primitives.names.size())) + "\n");
  MessageList::Get().Add(text(Names(primitives.names)));
  return -1;
}

// Fails the export when its log, which carries the export's own report of
// success or failure, could not be opened or written whole.
void ThrowIfLogLost(const std::string& logPath) {
  std::string failure;
  if (!Brenn::CloseLogFile(failure)) {
    throw Exception(FormatHostMessage("the export log %s could not be written: %s", logPath.c_str(),
                                      failure.c_str()));
  }
}

// The INPF and CGNS exports: the kit's program makes the file from a solver
// input file, which is only its input. That file and the files written with
// it go to a private folder, never over a user's file of their names; only the
// program's product reaches the target, whole or not at all, and the export
// log names it. A target that cannot be written is refused before anything
// runs. The outcome is in the export log alone.
void ExportThroughKit(EntryServices& services, FeModel& model, bool inpf,
                      const std::string& target) {
  Brenn::WriteLog(FormatHostMessage(inpf ? "Exporting INPF...\n" : "Exporting CGNS...\n"));
  const char* const failed = inpf ? "Error exporting INPF\n" : "Error exporting CGNS\n";
  // What this export leaves out, and nothing of an earlier one.
  MessageList::Get().Clear();
  Brenn::OutputFile delivered(target);
  if (!delivered.IsOpen()) {
    Brenn::LogError(FormatHostMessage("Error: cannot write %s\n", delivered.Failure().c_str()));
    Brenn::LogError(FormatHostMessage(failed));
    return;
  }
  const Brenn::PrivateFolder work("brenn-export-");
  if (!work.IsOpen()) {
    Brenn::LogError(FormatHostMessage("Error: no folder for the solver input file: %s\n",
                                      work.Error().c_str()));
    Brenn::LogError(FormatHostMessage(failed));
    return;
  }
  const std::string input = work.File(kSolverInputFileName);
  int rc = WriteSolverInputFile(services, model, input.c_str(), work.Path());
  model.GetFromVorn(true, nullptr);
  // The preprocessor leaves "INPF" (and "MODLCF") in its run folder; the
  // results generator writes where it is told.
  const std::string product = work.File(inpf ? "INPF" : "export.cgns");
  if (rc == 0)
    rc = inpf ? RunSolverPreprocessor(product, input.c_str())
              : ConvertResultsToCgns(product, input.c_str());
  std::string failure;
  if (rc == 0 && !Brenn::CopyFileInto(product, delivered, failure)) {
    Brenn::LogError(FormatHostMessage("Error: cannot write %s\n", failure.c_str()));
    rc = 1;
  }
  if (rc == 0) Brenn::WriteLog(FormatHostMessage("File written: %s\n", target.c_str()));
  if (rc != 0)
    Brenn::LogError(FormatHostMessage(failed));
  else
    Brenn::WriteLog(FormatHostMessage("Done\n"));
}

// The export of mode 0 once its log is open.
int ExportToFile(Trel::Caeapi::IMaster* master, EntryServices& services,
                 Trel::Caeapi::ICommandAttributes* attributes, const std::string& type,
                 const std::string& target) {
  ExportModel entry(master, type == "Radiation Model");
  FeModel& model = entry.model;
  if (model.IsUpdatePending()) {
    ShowRefusal("Export",
                FormatHostMessage("There is a model update pending.  Please update before "
                                  "exporting.\n"));
    return 1;
  }
  if (model.HasAssemblyLabelConflicts()) {
    ShowRefusal("Export", FormatHostMessage("Assembly mesh node or element label conflicts "
                                            "exist.\nResolve conflicts with assembly label "
                                            "manager before exporting\n"));
    return 1;
  }
  SetUpSourceUnits(model);
  const bool hasSolution = model.HasActiveSolution();
  if (type == "Radiation Model") {
    // A radiation model needs no solution: without one the model's own units
    // stay the target.
    if (hasSolution)
      SetUpTargetUnits(model, hasSolution, true);
    else
      Brenn::UnitsConverter::Get().SetTargetRelativeTemperature(true);
    // The writers scale an English host's thermal values with the selector.
    Brenn::UnitSelector::Get().Set(model.IsHostEnglishUnits() ? 2 : 1);
    model.GetFromVorn(true, nullptr);
    std::string radType;
    std::string materialFile;
    std::string opticalFile;
    GetStringAttribute(attributes, "radType", radType);
    GetStringAttribute(attributes, "matFile", materialFile);
    GetStringAttribute(attributes, "optFile", opticalFile);
    BrennVorn::ExportModel(model, radType, target, materialFile, opticalFile);
    return radType == "TRASYS" ? 0 : -1;
  }
  if (!hasSolution) {
    ShowRefusal("Model Translation", NoActiveSolutionText());
    return 1;
  }
  SetUpTargetUnits(model, hasSolution, true);
  if (type == "Mapping Constraint File") {
    model.GetFromVorn(true, nullptr);
    // The file goes where the solver kit looks for the mapping data of the
    // target: beside it, its extension replaced by ".map". The log names the
    // file written, and a target of another name that was not written.
    const std::string written = MappingDataPath(target);
    Brenn::WriteLog(FormatHostMessage("Writing Mapping Constraint File %s...\n", written.c_str()));
    if (written != target)
      Brenn::WriteLog(FormatHostMessage(
          "Note: a Mapping Constraint File takes the name of the solver input file it belongs "
          "to, its extension replaced by \".map\": it is written to %s, and %s is not written\n",
          written.c_str(), target.c_str()));
    WriteMappingData(model, target);
    Brenn::WriteLog(FormatHostMessage("Done\n"));
    return -1;
  }
  if (type == "INPF" || type == "CGNS") {
    ExportThroughKit(services, model, type == "INPF", target);
    return -1;
  }
  if (type == "SINDA-85" || type == "ESATAN") {
    model.GetFromVorn(true, nullptr);
    return TranslateModel(type, target, model);
  }
  // A type the library does not handle: nothing exported, the model not loaded.
  return 0;
}

// The files of one export must be different files: of two outputs that name
// one file the later would replace the earlier, and a target that is the
// export's log would be overwritten by it. Such an export is refused before
// anything is written; true when it was.
bool RefuseSharedOutputs(EntryServices& services, Trel::Caeapi::ICommandAttributes* attributes,
                         const std::string& type, const std::string& target,
                         const std::string& logPath) {
  std::vector<std::pair<const char*, std::string>> outputs = {{"the target", target}};
  std::string radType;
  GetStringAttribute(attributes, "radType", radType);
  if (type == "Radiation Model" && radType == "TSS") {
    std::string file;
    if (GetStringAttribute(attributes, "matFile", file)) outputs.emplace_back("the material file", file);
    if (GetStringAttribute(attributes, "optFile", file)) outputs.emplace_back("the optical file", file);
  }
  outputs.emplace_back("the export log", logPath);
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    for (std::size_t j = i + 1; j < outputs.size(); ++j) {
      if (outputs[i].second.empty() || !Brenn::SameFile(outputs[i].second, outputs[j].second))
        continue;
      // No model is built yet, so the host is reached through the call's own
      // services.
      services.ShowMessageBox(
          services.Translate("Export"),
          FormatHostMessage("%s and %s are one file, %s: one would replace the other. Nothing "
                            "was exported.\n",
                            outputs[i].first, outputs[j].first, outputs[j].second.c_str()));
      return true;
    }
  }
  return false;
}

int ExportFile(Trel::Caeapi::IMaster* master, EntryServices& services, const char* file) {
  Trel::Caeapi::Ptr<Trel::Caeapi::ICommandAttributes> attributes =
      master != nullptr ? master->CommandAttributes() : nullptr;
  std::string type;
  GetStringAttribute(attributes.get(), "exportFileType", type);
  std::string target;
  GetStringAttribute(attributes.get(), "solverInputFileFullPath", target);
  if (file != nullptr) target = file;

  std::string logPath;
  Brenn::CFileHandler::GetCurrentDir(logPath);
  logPath += "jexexport.log";
  if (RefuseSharedOutputs(services, attributes.get(), type, target, logPath)) return 1;
  // An export whose log cannot be opened could not report its outcome: it
  // writes nothing.
  if (!Brenn::OpenLogFile(logPath)) ThrowIfLogLost(logPath);
  SetStringAttribute(attributes.get(), "logfile", logPath);
  const int result = ExportToFile(master, services, attributes.get(), type, target);
  ThrowIfLogLost(logPath);
  return result;
}

}  // namespace

int GetSolveUnitSystem(FeModel& model, bool hasSolution) {
  const int fallback = model.IsHostEnglishUnits() ? kInchPoundSystem : kMetricSystem;
  if (!hasSolution) return fallback;
  const auto solution = ActiveSolution(model);
  if (!solution) return fallback;
  const auto table = solution->PropertyTable();
  const PropertyAccess properties(table.get());
  switch (UnitsPropertyOf(*solution)) {
    case UnitsProperty::kSolveTime: {
      const char* name = stSF::Get(kSolveTimeUnits).c_str();
      if (!properties.PropExists(name)) return fallback;
      const int system = properties.GetI(name, fallback);
      return system == kMetricSystem && model.IsHostEnglishUnits() ? kInchPoundSystem : system;
    }
    case UnitsProperty::kSourceModel: {
      const char* name = stSF::Get(kSourceModelUnits).c_str();
      if (!properties.PropExists(name)) return fallback;
      bool absolute = false;
      const int system = SourceUnitSystem(properties.GetS(name), absolute);
      return system >= 0 ? system : fallback;
    }
    case UnitsProperty::kNone:
      break;
  }
  return fallback;
}

bool IsRelativeTemperatureScale(FeModel& model, bool hasSolution) {
  if (!hasSolution) return true;
  const auto solution = ActiveSolution(model);
  if (!solution) return true;
  const auto table = solution->PropertyTable();
  const PropertyAccess properties(table.get());
  switch (UnitsPropertyOf(*solution)) {
    case UnitsProperty::kSolveTime: {
      const char* units = stSF::Get(kSolveTimeUnits).c_str();
      const char* si = stSF::Get(kTemperatureSi).c_str();
      const char* in = stSF::Get(kTemperatureIn).c_str();
      if (!properties.PropExists(units) || !properties.PropExists(si) ||
          !properties.PropExists(in)) {
        return true;
      }
      switch (properties.GetI(units, -1)) {
        case 0:
        case 2:
        case 4:
        case 5:
        case 7:
        case 8:
          return properties.GetI(si, 0) == 0;
        case 1:
        case 3:
        case 6:
          return properties.GetI(in, 0) == 0;
        default:
          return true;
      }
    }
    case UnitsProperty::kSourceModel: {
      const char* name = stSF::Get(kSourceModelUnits).c_str();
      if (!properties.PropExists(name)) return true;
      bool absolute = false;
      return SourceUnitSystem(properties.GetS(name), absolute) < 0 || !absolute;
    }
    case UnitsProperty::kNone:
      break;
  }
  return true;
}

int RunExport(Trel::Caeapi::IMaster* master, int mode, const char* file) {
  static const FailureTexts kFailures = {
      "Insufficient memory exporting Vorn Thermal/Flow solution file",
      "Insufficient memory during export of Vorn Thermal/Flow solution",
      "Error exporting Vorn Thermal/Flow solution file",
      "Error during export of Vorn Thermal/Flow solution",
      "Exception during export of Vorn Thermal/Flow solution: "};
  EntryServices services(master);
  // The title of the failure boxes: empty in mode 1.
  const std::string title = mode == 0 ? services.Translate(kExportTitle) : std::string();
  const int result = RunEntryJob(services, title, kFailures, 1, [&] {
    if (mode == 1) return ExportSolverInputFile(master, services, file);
    if (mode == 0) return ExportFile(master, services, file);
    return 0;
  });
  Brenn::LogFile().Close();
  return result;
}

}  // namespace BrennVorn
