/*
 * Hands the modeling objects, loads, constraints, simulation objects and solution of an import
 * model to the managers of the FeModel. SendLbc keeps, in model.lbcIds, what the LbcManager
 * answered for each object under that object's address. The solution is set up last: a solution
 * record finds its loads through that map, and the default solution takes whatever the manager
 * then holds. The sets behind lbcIds must therefore stay unchanged from the sending of their
 * objects until SendSolutions has run. The tables, and for the loads the regions, have to be
 * filled by their own senders beforehand.
 */
#include "import_model/send/SendObjects.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <vector>

#include "brenn_api/lbc/manager/LbcManager.h"
#include "brenn_api/lbc/manager/LbcRegistry.h"
#include "brenn_api/managers/ssmo/Ssmo.h"
#include "brenn_api/managers/ssmo/SsmoManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "brenn_api/model/solution/Solution.h"
#include "foundation/core/FormatString.h"
#include "foundation/core/OptionMap.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/core/StringTable.h"
#include "foundation/services/MessageList.h"
#include "import_model/send/SendModel.h"

namespace BrennVorn {

namespace {

// The LbcManager kind under which every imported object is added.
constexpr int kImportedLbcKind = LbcEntry::kSimulationObject;

// The host side of a modeling object collection's objects: opticals and
// layers belong to the FEM.
int SideOf(EntitySet HostModel::*objects) {
  // The collection is told by its member pointer, not by its contents. One that is not named here
  // falls to the simulation side, so a new FEM collection has to be added to this test.
  return objects == &HostModel::opticals || objects == &HostModel::advancedOpticals ||
                 objects == &HostModel::layers
             ? Ssmo::kFemSide
             : Ssmo::kSimSide;
}

// Whether keep false empties the collection after it was sent: orbits, joints
// and trackers are kept for the update after the commit, as they refer to one
// another.
bool EmptiedAfterSend(EntitySet HostModel::*objects) {
  // These must stay the three that UpdateLinkedModelingObjects walks after the commit: one emptied
  // here would be passed over there without a message.
  return objects != &HostModel::orbits && objects != &HostModel::articulationJoints &&
         objects != &HostModel::orbitalTrackers;
}

// The array order is the sending order, and it shows in the result: of two objects with the same
// name, type name and subtype, the one sent first keeps the name and NameOfItsOwn renames the
// later one.
EntitySet HostModel::*const kLoadsAndConstraints[] = {
    &HostModel::heatLoads,           &HostModel::heatFluxes,        &HostModel::heatGenerations,
    &HostModel::temperatures,        &HostModel::simpleRadiations,  &HostModel::convections,
    &HostModel::initialTemperatures, &HostModel::freeConvections,   &HostModel::forcedConvections,
    &HostModel::initialFlows,        &HostModel::initialConditions,
};

// In declaration order.
EntitySet HostModel::*const kSimulationObjects[] = {
    &HostModel::flowBoundaryConditions,
    &HostModel::supersonicInlets,
    &HostModel::flowSurfaces,
    &HostModel::flowBlockages,
    &HostModel::screens,
    &HostModel::fluidDomains,
    &HostModel::symmetryPlanes,
    &HostModel::framesOfReference,
    &HostModel::thermalCouplings,
    &HostModel::radiationCouplings,
    &HostModel::advancedCouplings,
    &HostModel::convectionCouplings,
    &HostModel::interfaceResistances,
    &HostModel::surfaceContacts,
    &HostModel::radiations,
    &HostModel::elementSubdivisions,
    &HostModel::orbitalHeatings,
    &HostModel::solarHeatings,
    &HostModel::spaceSolarHeatings,
    &HostModel::radiativeHeatings,
    &HostModel::articulations,
    &HostModel::peltierCoolers,
    &HostModel::jouleHeatings,
    &HostModel::ductFlowConditions,
    &HostModel::deactivationSets,
    &HostModel::advancedDeactivationSets,
    &HostModel::reports,
    &HostModel::outputRequests,
    &HostModel::periodicities,
    &HostModel::particleInjections,
    &HostModel::mixingPlanes,
    &HostModel::overrideSets,
};

// The "solverType" option; empty when it is absent.
std::string SolverTypeOption() {
  std::string solverType;
  Brenn::OptionMap::Instance().GetString("solverType", solverType);
  return solverType;
}

// The texts of the solution set up when the model brings none.
struct SolutionTexts {
  // DefaultSolutionTexts fills these by position, so another member order would swap the texts
  // without a compile error.
  std::string solver, analysis, type, neutralType;
};

// Axisymmetric elements outrank the "solverType" option: with them the solver is text 3 even if
// the option holds text 4 or 5. Without them the option counts only when it equals one of those
// two; an absent or different value gives the last row, and the option's own text is not used.
SolutionTexts DefaultSolutionTexts(bool axisymmetric) {
  const std::string solverType = SolverTypeOption();
  if (axisymmetric) return {stSF::Get(3), stSF::Get(13), stSF::Get(25), stSF::Get(40)};
  if (solverType == stSF::Get(4)) return {solverType, stSF::Get(10), stSF::Get(29), stSF::Get(44)};
  if (solverType == stSF::Get(5)) return {solverType, stSF::Get(12), stSF::Get(31), stSF::Get(46)};
  return {stSF::Get(3), stSF::Get(12), stSF::Get(23), stSF::Get(38)};
}

void SendDefaultSolution(FeModel& fe, bool axisymmetric) {
  const SolutionTexts texts = DefaultSolutionTexts(axisymmetric);
  Solution& solution = *fe.GetSolution();
  solution.SetSolverName(texts.solver);
  solution.SetNeutralName(texts.neutralType);
  solution.SetTypeName(texts.type);
  solution.SetAnalysisName(texts.analysis);
  solution.SetName("Solution 1");
  LbcManager& lbcs = *fe.GetLbcManager();
  LbcManager& adopted = *solution.GetLbcManager();
  // No record says which loads belong to this solution, so it adopts every entry of the FeModel's
  // manager. Loads added after this point would not be in it.
  for (LbcIterator it(&lbcs); it.Index() < lbcs.Size(); ++it) adopted.Adopt(it);
}

// The record to set up: the first one when every solution is wanted, else the
// first whose position is among the selected ones; null when none is.
const SolutionRecord* SelectedSolution(const HostModel& model) {
  const Brenn::OptionMap& options = Brenn::OptionMap::Instance();
  // Without the option every solution counts as wanted, which makes the loop below return the
  // first record.
  bool all = true;
  options.GetBool("allSolutions", all);
  std::set<int> selected;
  if (!all) {
    int count = 0;
    options.GetInt("solutionCount", count);
    for (int i = 0; i < count; ++i) {
      int position = 0;
      // Positions count from 0 in the order of model.solutions. With solutionCount 2, sol0 = 3 and
      // sol1 = 1, the set is {1, 3} and the second record is returned; position 3 is never
      // reached. An option that GetInt does not find adds nothing, so it cannot select position 0
      // by its initial value.
      if (options.GetInt(Brenn::FormatString("sol%d", i), position)) selected.insert(position);
    }
  }
  int position = 0;
  for (const SolutionRecord& record : model.solutions) {
    if (all || selected.count(position) != 0) return &record;
    ++position;
  }
  return nullptr;
}

void SendSolutionRecord(FeModel& fe, const HostModel& model, const SolutionRecord& record,
                        const TableMap& tables) {
  Solution& solution = *fe.GetSolution();
  solution.SetName(record.GetName());
  solution.SetSolverName(record.GetSolverName());
  solution.SetTypeName(record.GetTypeName());
  solution.SetNeutralName(record.GetNeutralTypeName());
  solution.SetAnalysisName(record.GetAnalysisName());
  CopyAttributes(record.Properties(), solution.Attribs(), &tables, nullptr);
  CopyAttributes(record.Properties2(), solution.SolverParameters(), &tables, nullptr);

  LbcManager& lbcs = *fe.GetLbcManager();
  LbcManager& adopted = *solution.GetLbcManager();
  // The pointers serve only as keys into lbcIds and are not followed. They match only if they
  // point at the very elements that SendLbc was given, not at copies of them.
  for (const HostEntity* object : record.LoadIds()) {
    if (!object) continue;
    const auto sent = model.lbcIds.find(object);
    // Objects that were never sent (a left-out supersonic inlet) are passed over.
    if (sent == model.lbcIds.end()) continue;
    // An index at or past Size() means the manager has no such entry, and nothing is adopted for
    // it.
    const LbcIterator it = lbcs.Find(sent->second);
    if (it.Index() < lbcs.Size()) adopted.Adopt(it);
  }
}

}  // namespace

namespace {

// Gives every modeling object an id that no other one holds, whatever collection it
// is in: the first holder of an id in the sending order keeps it, so references to
// it stay right; a later holder takes the next id above the largest one and the
// log says so.
void MakeModelingObjectIdsDistinct(HostModel& model) {
  // Taken over all collections before any id changes, so a new id cannot meet one that a later
  // collection still holds. The last element of a set has its largest id. For sets with ids {1, 4}
  // and {4, 7}, largest is 7 and the second 4 becomes 8.
  int largest = 0;
  for (EntitySet HostModel::*member : ModelingObjectSets())
    if (!(model.*member).empty()) largest = std::max(largest, (model.*member).rbegin()->GetId());
  std::set<int> used;
  for (EntitySet HostModel::*member : ModelingObjectSets()) {
    EntitySet& objects = model.*member;
    // Renumbered objects wait here until the walk ends. Put back at once, an object with its new,
    // larger id would be met again further on, found in used and renumbered without end.
    std::vector<HostEntity> moved;
    for (auto it = objects.begin(); it != objects.end();) {
      if (used.insert(it->GetId()).second) {
        ++it;
        continue;
      }
      // Copied before the erase destroys it; the id orders the set, so it can change only outside
      // the set.
      HostEntity object = *it;
      it = objects.erase(it);
      const int id = object.GetId();
      object.SetId(++largest);
      used.insert(largest);
      Brenn::LogWarning(FormatHostMessage(
          "Warning: modeling object %s has id %d, which another modeling object holds; it is "
          "sent with id %d, and references by id %d still name the other object\n",
          object.GetName().c_str(), id, largest, id));
      moved.push_back(std::move(object));
    }
    for (HostEntity& object : moved) objects.insert(std::move(object));
  }
}

}  // namespace

// Ids are made distinct first because the objects of all collections go to one SsmoManager. The
// new ids are written into the model itself, so they remain with keep true, and the update after
// the commit addresses the kept objects by the ids sent here. No region map is passed, as regions
// are sent only later.
int SendModelingObjects(FeModel& fe, HostModel& model, bool keep, const TableMap& tables) {
  MakeModelingObjectIdsDistinct(model);
  SsmoManager& ssmos = *fe.GetSsmoManager();
  for (EntitySet HostModel::*member : ModelingObjectSets()) {
    EntitySet& objects = model.*member;
    const int side = SideOf(member);
    for (const HostEntity& object : objects) {
      Attributes attributes;
      CopyAttributes(object.Properties(), attributes, &tables, nullptr);
      ssmos.Add(object.GetId(), object.GetName(), object.GetNeutralName(), attributes, side);
    }
    if (!keep && EmptiedAfterSend(member)) objects.clear();
  }
  return 0;
}

// Same order as the two senders below use. The supersonic inlets are listed even when
// SendSimulationObjects would skip them.
std::vector<EntitySet HostModel::*> LbcSets() {
  std::vector<EntitySet HostModel::*> sets(std::begin(kLoadsAndConstraints),
                                            std::end(kLoadsAndConstraints));
  sets.insert(sets.end(), std::begin(kSimulationObjects), std::end(kSimulationObjects));
  return sets;
}

int SendLoadsAndConstraints(FeModel& fe, HostModel& model, PolicySet& policies,
                            const TableMap& tables, const RegionMap& regions) {
  LbcManager& lbcs = *fe.GetLbcManager();
  for (EntitySet HostModel::*member : kLoadsAndConstraints)
    SendLbcSet(model.*member, lbcs, model, policies, tables, regions);
  return 0;
}

int SendSimulationObjects(FeModel& fe, HostModel& model, PolicySet& policies,
                          const TableMap& tables, const RegionMap& regions) {
  const std::string solverType = SolverTypeOption();
  // An absent option differs from both texts, so the inlets are then sent. Skipped inlets get no
  // entry in lbcIds, which SendSolutionRecord allows for.
  const bool sendSupersonic = solverType != stSF::Get(4) && solverType != stSF::Get(5);
  LbcManager& lbcs = *fe.GetLbcManager();
  for (EntitySet HostModel::*member : kSimulationObjects) {
    if (member == &HostModel::supersonicInlets && !sendSupersonic) continue;
    SendLbcSet(model.*member, lbcs, model, policies, tables, regions);
  }
  return 0;
}

void SendLbcSet(const EntitySet& objects, LbcManager& lbcs, HostModel& model, PolicySet& policies,
                const TableMap& tables, const RegionMap& regions) {
  // Bound by reference because SendLbc stores the object's address; the address of a loop copy
  // would be dead after the turn.
  for (const HostEntity& object : objects) SendLbc(object, lbcs, model, policies, tables, regions);
}

// An object whose selections are all left out is still added, with no target sets.
void SendLbc(const HostEntity& object, LbcManager& lbcs, HostModel& model, PolicySet& policies,
             const TableMap& tables, const RegionMap& regions) {
  Attributes attributes;
  CopyAttributes(object.Properties(), attributes, &tables, &regions);
  const std::string name = object.GetName();
  std::vector<TargetSet> targetSets;
  targetSets.reserve(object.Selections().size());
  for (const Brenn::CJEXSelection& selection : object.Selections()) {
    TargetSet set = ResolveSelection(selection, model, name);
    // The host refuses a target set that names nothing it knows: the selection is
    // left out, named with its object, and the rest of the object goes.
    if (!set.IsDefined()) {
      Brenn::LogWarning(FormatHostMessage(
          "Warning: %s \"%s\": a selection (kind %d%s%s) names nothing that can be sent to "
          "Vorn and was left out\n",
          object.GetNeutralName().c_str(), name.c_str(), selection.GetKind(),
          selection.GetName().empty() ? "" : ", ", selection.GetName().c_str()));
      // Counts selections, not objects; any count above 0 turns a committed import's result into
      // kImportPartial.
      ++model.leftOut;
      continue;
    }
    targetSets.push_back(std::move(set));
  }

  const std::string keyword = object.GetNeutralName();
  const std::string cardName = object.GetCardName().empty() ? keyword : object.GetCardName();
  // The policy is set once per keyword, before the first object of that keyword is added. The set
  // is shared by both senders, so a keyword met in both is not set twice.
  if (policies.count(keyword) == 0) {
    lbcs.SetImportPolicy(keyword, eSAME_ATTRIBUTES, eIGNORE_DUPLICATES);
    policies.insert(keyword);
  }
  const std::string sentName = NameOfItsOwn(object, cardName);
  model.lbcIds[&object] = lbcs.Add(sentName, keyword, cardName, object.GetSubtype(),
                                   object.GetId(), kImportedLbcKind, attributes, targetSets);
}

// A name is taken only if the registry has it with the same type name and subtype; an empty name
// goes through unchecked. For "Load" with id 12 the candidates are "Load_12", "Load__12",
// "Load___12" and so on until one is free.
std::string NameOfItsOwn(const HostEntity& object, const std::string& typeName) {
  const std::string name = object.GetName();
  const std::string subtype = object.GetSubtype();
  const LbcRegistry& registry = LbcRegistry::Instance();
  if (name.empty() || !registry.Exists(name, typeName, subtype)) return name;
  // As the names the registry makes: the stem, "_" and a number (here the
  // object's id, which tells the copy from the first), one more "_" while taken.
  const std::string number = std::to_string(object.GetId());
  std::string separator = "_";
  std::string candidate = name + separator + number;
  while (registry.Exists(candidate, typeName, subtype)) {
    separator += "_";
    candidate = name + separator + number;
  }
  const std::string file = ImportedFile();
  std::string where = file.empty() ? std::string() : file + ": ";
  if (object.SourceLine() > 0) where += "line " + std::to_string(object.SourceLine()) + ": ";
  Brenn::LogWarning(FormatHostMessage(
      "Warning: %s%s %d \"%s\" has the name of an earlier %s; it is imported as \"%s\"\n",
      where.c_str(), object.GetNeutralName().c_str(), object.GetId(), name.c_str(),
      object.GetNeutralName().c_str(), candidate.c_str()));
  return candidate;
}

// The default solution is used only when the model holds no record. If there are records but the
// options select none, the FeModel's solution is left as it was, and the result is still 0.
int SendSolutions(FeModel& fe, HostModel& model, const TableMap& tables, bool axisymmetric) {
  if (model.solutions.empty()) {
    SendDefaultSolution(fe, axisymmetric);
    return 0;
  }
  if (const SolutionRecord* record = SelectedSolution(model))
    SendSolutionRecord(fe, model, *record, tables);
  return 0;
}

}  // namespace BrennVorn
