#include "import_model/send/SendModel.h"

#include <algorithm>
#include <climits>
#include <ctime>
#include <new>
#include <string>

#include "brenn_api/managers/ssmo/SsmoManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/core/Exception.h"
#include "foundation/core/OptionMap.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/core/StringTable.h"
#include "foundation/files/ReadFileWatch.h"
#include "foundation/services/ImportLimits.h"
#include "foundation/services/ListedLabels.h"
#include "foundation/services/MessageList.h"
#include "foundation/units/UnitSystemTable.h"
#include "foundation/units/UnitsConverter.h"
#include "import_model/send/PropertyCopy.h"
#include "import_model/send/SendFem.h"
#include "import_model/send/SendObjects.h"

namespace BrennVorn {

namespace {

// The commit's result when the DOF-set stage or the step stage answered -1 (no DOF
// set manager in the host; no steps, or no solution to hold them): the commit
// stopped there, before the solution was finished (and, for the DOF sets, before
// the loads, constraints and the solution were sent). The import is not complete
// and is reported as failed.
constexpr int kDofSetsNotSent = 299;

void StampTime(const char* option) {
  Brenn::OptionMap::Instance().SetTime(option, static_cast<std::int64_t>(std::time(nullptr)));
}

// The modeling objects that refer to one another get their properties again once
// every host object exists.
void UpdateLinkedModelingObjects(FeModel& fe, const HostModel& model) {
  SsmoManager& ssmos = *fe.GetSsmoManager();
  for (const EntitySet* objects :
       {&model.articulationJoints, &model.orbitalTrackers, &model.orbits})
    for (const HostEntity& object : *objects) {
      Attributes attributes;
      CopyAttributes(object.Properties(), attributes, nullptr, nullptr);
      ssmos.SendAttributesToVorn(object.GetId(), attributes);
    }
}

// The send's failure line, naming the file being imported when there is one.
void LogSendError(const std::string& what) {
  const std::string file = ImportedFile();
  if (file.empty())
    Brenn::LogError(FormatHostMessage("\nError sending model to Vorn%s\n\n", what.c_str()));
  else
    Brenn::LogError(
        FormatHostMessage("\nError sending %s to Vorn%s\n\n", file.c_str(), what.c_str()));
}

int CommitAndUpdate(FeModel& fe, HostModel& model) {
  // The file's temperature scale holds while its values go to the host, and no
  // longer: the commands that follow in the session convert on the system's own.
  const Brenn::RelativeTemperatureScope fileScale(model.unitSystem,
                                                  model.absoluteTemperature == 0);
  BuildHostModel(fe, model, false);
  StampTime("feStartT");
  // The importer reads nothing of the mesh once it is in the host: the managers
  // give theirs back as the host takes it.
  const int result = fe.SendToVorn(nullptr, true);
  if (result == kDofSetsNotSent) {
    LogSendError(
        ": the solution could not be finished (the DOF sets or the steps were not sent)");
    return 1;
  }
  if (result != 0) {
    LogSendError("");
    return 1;
  }
  StampTime("feEndT");
  UpdateLinkedModelingObjects(fe, model);
  return 0;
}

// Nodes whose id came again out of order: the table kept the first of each, the
// later ones are named here for every importer and counted as not imported.
void NameDroppedNodes(HostModel& model) {
  const std::vector<int>& dropped = model.nodes.DroppedDuplicates();
  if (dropped.empty()) return;
  const std::string file = ImportedFile();
  const std::string where = file.empty() ? std::string() : file + ": ";
  // Past the first, the nodes are counted, not listed.
  ListedItems listed;
  for (const int node : dropped)
    if (listed.Count())
      Brenn::LogError(FormatHostMessage(
          "Error: %snode %d is given twice; the first definition is kept, the later one is not "
          "imported\n",
          where.c_str(), node));
  if (listed.Rest() > 0)
    Brenn::LogError(FormatHostMessage("Error: %s%lld more nodes are given twice and not imported\n",
                                      where.c_str(), listed.Rest()));
  model.leftOut += static_cast<int>(std::min<std::size_t>(dropped.size(), INT_MAX / 2));
  model.nodes.ClearDroppedDuplicates();
}

}  // namespace

int SendModel(FeModel& fe, HostModel& model) {
  // What was read of a file that changed while it was read may be half the old file
  // and half the new: nothing of it is sent.
  if (const Brenn::ReadFileWatch* watch = Brenn::ReadFileWatch::Current()) {
    std::string what;
    const std::string changed = watch->Changed(&what);
    if (!changed.empty()) {
      Brenn::LogError(FormatHostMessage(
          "\nError: the file %s %s while it was being read; nothing was sent to Vorn\n\n",
          changed.c_str(), what.c_str()));
      return 1;
    }
  }
  NameDroppedNodes(model);
  // Told to the closing line whatever the send's outcome.
  Brenn::OptionMap::Instance().SetInt(kTextsChangedOption, model.textsChanged);
  // Each primitive becomes a mesh and a collector of its own in the host, each with
  // its attribute tables: a model of more is refused before anything is sent.
  if (model.primitives.size() > Brenn::kMaxImportPrimitives) {
    Brenn::LogError(FormatHostMessage(
        "\nError: the model holds %zu radiation primitives, more than the %zu that one import may "
        "send to Vorn; nothing was sent\n\n",
        model.primitives.size(), Brenn::kMaxImportPrimitives));
    return 1;
  }
  if (model.elements.HasAxisymmetric()) {
    fe.SetSolverName(stSF::Get(3));
    fe.SetAnalysisName(stSF::Get(13));
  }
  try {
    const int committed = CommitAndUpdate(fe, model);
    if (committed != 0) return 1;
    return model.leftOut > 0 ? kImportPartial : 0;
  } catch (const Exception& e) {
    // The report names the value and the object it belongs to; the message is
    // text, never a format.
    LogSendError(": " + e.Report());
  } catch (const std::bad_alloc&) {
    LogSendError(": " + FormatHostMessage("Not enough memory to upload JEX model to Vorn"));
  } catch (...) {
    LogSendError(": " + FormatHostMessage("Unexpected error uploading JEX model to Vorn."));
  }
  return 1;
}

std::string ImportedFile() {
  std::string file;
  Brenn::OptionMap::Instance().GetString(kImportFileOption, file);
  return file;
}

int BuildHostModel(FeModel& fe, HostModel& model, bool keep) {
  Brenn::UnitsConverter& converter = Brenn::UnitsConverter::Get();
  converter.SetSourceSystem(model.unitSystem);
  converter.SetSourceRelativeTemperature(model.absoluteTemperature == 0);
  model.elements.IndexElementIds();
  // Asked before the elements are sent: the store is empty by the time the
  // solution is set up.
  const bool axisymmetric = model.elements.HasAxisymmetric();

  TableMap tables;
  RegionMap regions;
  PolicySet policies;
  SendFields(fe, model, keep, tables);
  SendModelingObjects(fe, model, keep, tables);
  SendNodes(fe, model, keep);
  BeamSectionMap beamSections;
  SendElements(fe, model, keep, tables, &beamSections);
  SendGroups(fe, model, keep);
  SendRegions(fe, model, keep, regions);
  SendMaterials(fe, model, keep, tables);
  SendPhysicals(fe, model, keep, &beamSections);
  SendCoordSystems(fe, model, keep);
  SendSections(fe, model, keep);
  SendPrimitives(fe, model, keep);
  SendLoadsAndConstraints(fe, model, policies, tables, regions);
  SendSimulationObjects(fe, model, policies, tables, regions);
  model.elements.Clear();
  SendSolutions(fe, model, tables, axisymmetric);
  return 0;
}

}  // namespace BrennVorn
