/*
 * Provides the helpers that work on the import model as a whole: picking an id for a new
 * coordinate system, searching the modeling objects by id and logging how much of each kind the
 * model holds. Collections are reached through pointers to members, so one loop can serve many
 * sets of the same type. The id search runs over a single ordered list of collections, while the
 * summary has its own label tables, one for each group of objects. The helpers take the model as
 * const and add no records to it.
 */
#include "import_model/model/HostModel.h"

#include <utility>

#include "foundation/core/StringFunctions.h"
#include "foundation/services/MessageList.h"

namespace BrennVorn {

HostModel::HostModel() = default;
HostModel::~HostModel() = default;

// The set is ordered by id, so the new id is the last one plus one: systems 3 and 7 give 8, and
// the gap at 4 is not filled. firstCoordSystemId counts only while the set is empty. Nothing is
// reserved here, so insert the new system before asking again, or the same id comes back.
int NextCoordSystemId(const HostModel& model) {
  return model.coordSystems.empty() ? model.firstCoordSystemId : NextRecordId(model.coordSystems);
}

// The order of this list is the order in which the collections reach the host, so opticals,
// advanced opticals and layers must stay in front. HoldsModelingObject searches the same list and
// sees only the collections named in it. The vector is built on the first call and shared by later
// ones.
const std::vector<EntitySet HostModel::*>& ModelingObjectSets() {
  static const std::vector<EntitySet HostModel::*> kSets = {
      &HostModel::opticals,           &HostModel::advancedOpticals,
      &HostModel::layers,             &HostModel::headLosses,
      &HostModel::externalConditions, &HostModel::convectionProperties,
      &HostModel::orbits,             &HostModel::articulationJoints,
      &HostModel::orbitalTrackers,    &HostModel::monteCarloSettings,
      &HostModel::genericEntities,    &HostModel::ductHeadLosses,
      &HostModel::thermostats,        &HostModel::ablationCharrings,
      &HostModel::fanControllers,     &HostModel::heaterControllers,
      &HostModel::advancedParameters, &HostModel::nonNewtonianFluids,
      &HostModel::scalars,
  };
  return kSets;
}

bool HoldsModelingObject(const HostModel& model, int id) {
  // The sets compare by id, so a key with an empty name finds the object whatever its name is.
  const HostEntity key(id, std::string());
  // An id is unique only within one set, so the sets are searched in turn until one of them has
  // it.
  for (EntitySet HostModel::*objects : ModelingObjectSets())
    if ((model.*objects).count(key) != 0) return true;
  return false;
}

namespace {

using Labelled = std::pair<const char*, EntitySet HostModel::*>;

// Fixes the order of the count lines, which differs from that of ModelingObjectSets. A collection
// gets a line in the summary only through an entry in one of these tables.
const Labelled kModelingObjectLines[] = {
    {"Nb opticals: %d\n", &HostModel::opticals},
    {"Nb head loss: %d\n", &HostModel::headLosses},
    {"Nb external conditions: %d\n", &HostModel::externalConditions},
    {"Nb convection properties: %d\n", &HostModel::convectionProperties},
    {"Nb articulation joint: %d\n", &HostModel::articulationJoints},
    {"Nb of orbital tracker: %d\n", &HostModel::orbitalTrackers},
    {"Nb of orbit: %d\n", &HostModel::orbits},
    {"Nb of monte carlo: %d\n", &HostModel::monteCarloSettings},
    {"Nb of generic: %d\n", &HostModel::genericEntities},
    {"Nb of duct head loss: %d\n", &HostModel::ductHeadLosses},
    {"Nb of thermostat: %d\n", &HostModel::thermostats},
    {"Nb of abalation charring: %d\n", &HostModel::ablationCharrings},
    {"Nb of active fan control: %d\n", &HostModel::fanControllers},
    {"Nb of active heater control: %d\n", &HostModel::heaterControllers},
    {"Nb of advanced param: %d\n", &HostModel::advancedParameters},
    {"Nb of layer: %d\n", &HostModel::layers},
    {"Nb of non-newtonian fluid: %d\n", &HostModel::nonNewtonianFluids},
    {"Nb of scalar: %d\n", &HostModel::scalars},
};

const Labelled kLoadLines[] = {
    {"Nb temperature: %d\n", &HostModel::temperatures},
    {"Nb initial temp: %d\n", &HostModel::initialTemperatures},
    {"Nb simple rad: %d\n", &HostModel::simpleRadiations},
    {"Nb env convection: %d\n", &HostModel::convections},
    {"Nb heat flux: %d\n", &HostModel::heatFluxes},
    {"Nb heat gen: %d\n", &HostModel::heatGenerations},
    {"Nb heat load: %d\n", &HostModel::heatLoads},
    {"Nb free conv: %d\n", &HostModel::freeConvections},
    {"Nb forced conv: %d\n", &HostModel::forcedConvections},
    {"Nb of initial flow: %d\n", &HostModel::initialFlows},
};

const Labelled kSimulationObjectLines[] = {
    {"Nb of flow bc: %d\n", &HostModel::flowBoundaryConditions},
    {"Nb of supersonic inlet: %d\n", &HostModel::supersonicInlets},
    {"Nb of flow surface: %d\n", &HostModel::flowSurfaces},
    {"Nb of flow blockage: %d\n", &HostModel::flowBlockages},
    {"Nb of screen: %d\n", &HostModel::screens},
    {"Nb of fluid domain: %d\n", &HostModel::fluidDomains},
    {"Nb of symmetry plane: %d\n", &HostModel::symmetryPlanes},
    {"Nb of moving frame ref: %d\n", &HostModel::framesOfReference},
    {"Nb of thermal coupling: %d\n", &HostModel::thermalCouplings},
    {"Nb of rad thermal coupling: %d\n", &HostModel::radiationCouplings},
    {"Nb of adv thermal coupling: %d\n", &HostModel::advancedCouplings},
    {"Nb of convection coupling: %d\n", &HostModel::convectionCouplings},
    {"Nb of interface resistance: %d\n", &HostModel::interfaceResistances},
    {"Nb of surface to surface: %d\n", &HostModel::surfaceContacts},
    {"Nb of radiation: %d\n", &HostModel::radiations},
    {"Nb of rad elem subdivision: %d\n", &HostModel::elementSubdivisions},
    {"Nb of orbital heating: %d\n", &HostModel::orbitalHeatings},
    {"Nb of solar heating: %d\n", &HostModel::solarHeatings},
    {"Nb of solar heating space: %d\n", &HostModel::spaceSolarHeatings},
    {"Nb of radiative heating: %d\n", &HostModel::radiativeHeatings},
    {"Nb of articulation: %d\n", &HostModel::articulations},
    {"Nb of peltier cooler: %d\n", &HostModel::peltierCoolers},
    {"Nb of joule heating: %d\n", &HostModel::jouleHeatings},
    {"Nb of duct flow bc: %d\n", &HostModel::ductFlowConditions},
    {"Nb of deactivation set: %d\n", &HostModel::deactivationSets},
    {"Nb of adv deactivation set: %d\n", &HostModel::advancedDeactivationSets},
    {"Nb of report: %d\n", &HostModel::reports},
    {"Nb of output request: %d\n", &HostModel::outputRequests},
    {"Nb of periodicity: %d\n", &HostModel::periodicities},
};

// A count line, written only when the count is not 0. The labels are fixed texts of
// this file, each with exactly one %d.
void WriteCount(const char* label, std::size_t count) {
  // %d reads an int, so the size_t has to be converted before it is passed as a format argument.
  if (count != 0) Brenn::WriteLog(FormatHostMessage(label, static_cast<int>(count)));
}

// Taking the array by reference lets N be deduced from the table, so entries can be added without
// keeping a count in step.
template <std::size_t N>
void WriteCounts(const HostModel& model, const Labelled (&lines)[N]) {
  for (const Labelled& line : lines) WriteCount(line.first, (model.*line.second).size());
}

}  // namespace

void PrintModelSummary(const HostModel& model) {
  Brenn::WriteLog(FormatHostMessage("Summary of data sent to Vorn\n"));
  Brenn::PrintLog("%s", "--------------------------\n");
  Brenn::WriteLog(FormatHostMessage("Fem:\n"));
  // size() first sorts in the nodes that came out of order and drops repeated ids, so this logs
  // distinct nodes. Nodes added with ids 5, 2, 2 are held as three records until such a read,
  // which leaves 2 and 5 and gives 2. The node and element lines are written even for 0.
  Brenn::WriteLog(FormatHostMessage("Nb nodes: %ld\n", static_cast<long>(model.nodes.size())));
  Brenn::WriteLog(
      FormatHostMessage("Nb elements: %ld\n", static_cast<long>(model.elements.NumElements())));
  WriteCount("Nb materials: %d\n", model.materials.size());
  WriteCount("Nb physicals: %d\n", model.physicals.size());
  WriteCount("Nb coords: %d\n", model.coordSystems.size());
  WriteCount("Nb sections: %d\n", model.sections.size());
  // The headings do not depend on the counts: a group whose collections are all empty still shows
  // its title, with no lines below it.
  Brenn::WriteLog(FormatHostMessage("\nModeling Objects:\n"));
  WriteCounts(model, kModelingObjectLines);
  Brenn::WriteLog(FormatHostMessage("\nLoad and Constraints:\n"));
  WriteCounts(model, kLoadLines);
  Brenn::WriteLog(FormatHostMessage("\nSimulation Objects:\n"));
  WriteCounts(model, kSimulationObjectLines);
}

}  // namespace BrennVorn
