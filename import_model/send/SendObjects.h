// The senders of the import model's modeling objects, loads, constraints,
// simulation objects and solutions. Modeling objects go to the SsmoManager, each
// on the finite-element or the simulation side of the host; loads, constraints
// and simulation objects go one by one to the FeModel's LbcManager under an
// import policy per kind keyword; the solution sender sets up the one solution
// that the commit creates and moves into it the LBCs it uses.
//
// The load, constraint and simulation-object collections are never emptied here:
// the solutions refer to their objects by address, and the model's lbcIds map is
// keyed by the same addresses.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "import_model/model/HostModel.h"
#include "import_model/send/PropertyCopy.h"

namespace BrennVorn {

class FeModel;
class LbcManager;

// The kind keywords whose import policy has been set during one transfer.
using PolicySet = std::set<std::string>;

// Every modeling-object collection in its fixed order; with keep false each is
// emptied after it was sent, except orbits, articulation joints and orbital
// trackers, which the update after the commit needs. Returns 0.
int SendModelingObjects(FeModel& fe, HostModel& model, bool keep, const TableMap& tables);

// The load and constraint collections, then the simulation-object ones, each in
// the order in which they are sent.
std::vector<EntitySet HostModel::*> LbcSets();

// The loads and constraints, in their fixed order. Returns 0.
int SendLoadsAndConstraints(FeModel& fe, HostModel& model, PolicySet& policies,
                            const TableMap& tables, const RegionMap& regions);

// Every simulation-object collection in declaration order; the supersonic inlets
// only when the "solverType" option names neither space thermal nor the
// electronics cooling solver. Returns 0.
int SendSimulationObjects(FeModel& fe, HostModel& model, PolicySet& policies,
                          const TableMap& tables, const RegionMap& regions);

// SendLbc for every object of one collection, in order.
void SendLbcSet(const EntitySet& objects, LbcManager& lbcs, HostModel& model, PolicySet& policies,
                const TableMap& tables, const RegionMap& regions);

// Adds one object to the manager, with its attributes and one target set per
// selection, setting its kind's import policy first when it has none yet, and
// records the new LBC id in model.lbcIds under the object's address.
void SendLbc(const HostEntity& object, LbcManager& lbcs, HostModel& model, PolicySet& policies,
             const TableMap& tables, const RegionMap& regions);

// The name under which SendLbc adds the object: its own, unless an LBC of that
// name and type texts is known already (a copy of a load whose id alone was
// changed), when it is "<name>_<id>" (one more "_" while that is taken too),
// said in the log with the file and line of the object.
std::string NameOfItsOwn(const HostEntity& object, const std::string& typeName);

// Sets up the FeModel's solution: from the first selected solution record (the
// options "allSolutions", "solutionCount" and "sol%d"), adopting the LBCs it
// lists; without records, a default "Solution 1" that adopts every LBC, typed by
// the "solverType" option, or as an axisymmetric solution when the model held
// axisymmetric elements before they were sent. Returns 0.
int SendSolutions(FeModel& fe, HostModel& model, const TableMap& tables, bool axisymmetric);

}  // namespace BrennVorn
