#include "dialogs/mapping/MappingDialogs.h"

#include "brenn_api/model/beamdata/BeamDataBuilder.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "brenn_api/model/solution/Solution.h"
#include "dialogs/mapping/MappingFile.h"
#include "dialogs/mapping/MappingFileCache.h"
#include "foundation/core/TextUtils.h"
#include "foundation/files/FileHandler.h"
#include "foundation/services/HostServices.h"

namespace BrennVorn {
namespace {

constexpr const char* kResultsFile = "Model Results File";

void InstallDravin(Trel::Caeapi::IMaster* master) {
  Dravin::Create(master != nullptr ? master->Dravin() : nullptr);
}

// "ResultsSelected": the kind and units of the chosen results file's run.
void OnMappingResultsSelected(Trel::Caeapi::IMaster* master, Trel::Caeapi::IPropertyTable* dialog) {
  InstallDravin(master);
  PropertyAccessRW access(dialog);
  std::string results = access.GetS(kResultsFile);
  Dravin& dravin = Dravin::Get();
  if (!results.empty() && dravin.IsManaged(results)) {
    const std::string managed = results;
    results = dravin.GetLocalFile(managed);
    // Brings the run's companions beside the local file.
    dravin.GetRelatedFile(managed, ".xml");
    dravin.GetRelatedFile(managed, ".map");
  }
  MappingFileCache& cache = MappingFileCache::Instance();
  cache.Load(MappingFileOf(results));
  if (access.PropExists("Source Model Analysis Type")) {
    access.SetI("Source Model Analysis Type", cache.GetKind());
  }
  if (access.PropExists("Source Model Solution Units")) {
    access.SetS("Source Model Solution Units", cache.GetUnitsName().c_str());
  }
}

// The results file of the host's active solution.
std::string ActiveSolutionResultsFile(Trel::Caeapi::IMaster* master) {
  std::string results;
  {
    BeamDataBuilder builder;
    FeModel model(master, &builder, FeModel::kModeRead, "", "", "", "", "", "", nullptr, -1, false,
                  0);
    model.RebindSolution();
    results = model.GetSolution()->GetFileName(kResultsFile);
  }
  // The last model of a call releases the process-wide host services and
  // product-data management; the dialog's later events still use them.
  InstallDialogServices(master);
  InstallDravin(master);
  return results;
}

// "UpdateThermalZone" (kind 1) and "UpdateFlowZone" (kind 2): the zone names of
// the active solution's results as the zone choices, the first one chosen.
void UpdateZoneChoices(Trel::Caeapi::IMaster* master, Trel::Caeapi::IPropertyTable* dialog,
                       int zoneKind) {
  MappingFileCache& cache = MappingFileCache::Instance();
  cache.Load(MappingFileOf(ActiveSolutionResultsFile(master)));
  const char* property = nullptr;
  const std::vector<std::string>* names = nullptr;
  if (zoneKind == 1) {
    property = "Thermal Zone";
    names = &cache.GetThermalZones();
  } else if (zoneKind == 2) {
    property = "Flow Zone";
    names = &cache.GetFlowZones();
  } else {
    return;
  }
  if (names->empty()) return;
  PropertyAccessRW access(dialog);
  access.SetExtMenu(property, *names, -1);
  access.SetS(property, names->front().c_str());
}

}  // namespace

MappingFileCache& MappingFileCache::Instance() {
  static MappingFileCache* cache = new MappingFileCache();
  return *cache;
}

void MappingFileCache::Load(const std::string& path) {
  CMappingFile file;
  file.Read(path);
  const std::string& analysisClass = file.GetAnalysisClass();
  if (analysisClass == "Thermal" || analysisClass == "Axisymmetric Thermal") {
    kind_ = 0;
  } else if (analysisClass == "Flow") {
    kind_ = 1;
  } else {
    kind_ = 2;
  }
  unitsName_ = file.GetUnitsName();
  thermalZones_ = file.GetThermalZones();
  flowZones_ = file.GetFlowZones();
  gradientPairs_ = file.GetGradientPairs();
}

std::string MappingFileOf(const std::string& resultsFile) {
  // Only a dot of the file's own name starts its extension, not one of a
  // directory above it.
  const std::size_t dot = resultsFile.rfind('.');
  const std::size_t separator = resultsFile.rfind(Brenn::PathSeparatorChar());
  const bool extension =
      dot != std::string::npos && (separator == std::string::npos || dot > separator);
  const std::string base = extension ? resultsFile.substr(0, dot) : resultsFile;
  const std::string map = base + ".map";
  return Brenn::IsFileReadable(map) ? map : base + ".xml";
}

int UpdateMappingDialog(Trel::Caeapi::IMaster* master, const char* /*instanceName*/,
                        Trel::Caeapi::IPropertyTable* dialog, int /*option*/,
                        const char* callbackName) {
  if (IsCallback(callbackName, "ResultsSelected")) {
    OnMappingResultsSelected(master, dialog);
  } else if (IsCallback(callbackName, "UpdateThermalZone")) {
    UpdateZoneChoices(master, dialog, 1);
  } else if (IsCallback(callbackName, "UpdateFlowZone")) {
    UpdateZoneChoices(master, dialog, 2);
  }
  return 0;
}

int CreateZoneAssociation(Trel::Caeapi::IMaster* master, const char* /*instanceName*/,
                          Trel::Caeapi::IPropertyTable* /*dialog*/, int /*option*/) {
  InstallDialogServices(master);
  InstallDravin(master);
  return 0;
}

int ApplyZoneAssociation(Trel::Caeapi::IMaster* /*master*/, const char* /*instanceName*/,
                         Trel::Caeapi::IPropertyTable* dialog, int /*option*/, int zoneKind) {
  const bool thermal = zoneKind == 1;
  const PropertyAccess access(dialog);
  if (!access.GetS(thermal ? "Thermal Zone" : "Flow Zone").empty()) return 0;
  ShowDialogError(thermal ? "Thermal zone not selected" : "Flow zone not selected");
  return 1;
}

int CloseZoneAssociation(Trel::Caeapi::IMaster* /*master*/, const char* /*instanceName*/,
                         Trel::Caeapi::IPropertyTable* /*dialog*/, int /*option*/) {
  return 0;
}

}  // namespace BrennVorn
