// The import model: the one in-memory model that an importer fills and that the
// sender transfers into the host. A plain structure: readers and senders work on its
// members directly. One HostModel lives for one import.
//
// Collections are ordered by id and hold at most one element per id: inserting an
// id already present leaves the collection unchanged. The elements of the load,
// constraint and simulation-object collections never move while others are added,
// so solutions and lbcIds may refer to them by address for the life of the model.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "foundation/jexutl/CJEXSelection.h"
#include "import_model/model/ElementStore.h"
#include "import_model/model/HostEntity.h"
#include "import_model/model/ModelRecords.h"
#include "import_model/model/NodeTable.h"
#include "import_model/model/PropertyBag.h"

namespace BrennVorn {

struct SelectionIdLess {
  bool operator()(const Brenn::CJEXSelection& a, const Brenn::CJEXSelection& b) const {
    return a.GetId() < b.GetId();
  }
};

using EntitySet = std::set<HostEntity>;

struct HostModel {
  HostModel();
  HostModel(const HostModel&) = delete;
  HostModel& operator=(const HostModel&) = delete;
  ~HostModel();

  // Index 0 to 8 of the import unit systems: "Meters", "Foot Pound",
  // "Meters Kilograms", "Foot Poundal", "Millimeters", "Centimeters", "Inches",
  // "Millimeters Kilograms", "Millimeters Newtons".
  int unitSystem = 4;
  int absoluteTemperature = 1;
  // What the send left out of what was read (each said in the log).
  int leftOut = 0;
  // Names and texts that were imported with characters changed (a character the
  // host's texts cannot hold read as "?"; each said in the log): imported, not
  // left out.
  int textsChanged = 0;

  NodeTable nodes;
  ElementStore elements;
  std::set<MaterialRecord> materials;
  std::set<TableRecord> tables;
  std::set<PhysicalRecord> physicals;
  // The groups of a universal file; a selection of kind 6 names one of them.
  std::set<Brenn::CJEXSelection, SelectionIdLess> namedGroups;
  std::set<CoordSysRecord> coordSystems;
  std::set<SectionRecord> sections;
  std::set<GroupRecord> groups;
  std::set<RegionRecord> regions;
  // The id a new coordinate system gets while coordSystems is empty.
  int firstCoordSystemId = 1;
  // Element-associated data by element id.
  std::map<int, PropertyBag> elementData;

  // Modeling objects.
  EntitySet opticals, advancedOpticals, headLosses, externalConditions, convectionProperties,
      articulationJoints, orbitalTrackers, orbits, monteCarloSettings, genericEntities,
      ductHeadLosses, thermostats, ablationCharrings, fanControllers, heaterControllers,
      advancedParameters, layers, nonNewtonianFluids, scalars;

  // The universal-file conversion's running id for objects without an id of their own.
  int nextObjectId = 1;

  // Loads and constraints.
  EntitySet temperatures, initialTemperatures, simpleRadiations, convections, heatFluxes,
      heatGenerations, heatLoads, freeConvections, forcedConvections, initialFlows,
      initialConditions;

  // Simulation objects.
  EntitySet flowBoundaryConditions, supersonicInlets, flowSurfaces, flowBlockages, screens,
      fluidDomains, symmetryPlanes, framesOfReference, thermalCouplings, radiationCouplings,
      advancedCouplings, convectionCouplings, interfaceResistances, surfaceContacts, radiations,
      elementSubdivisions, orbitalHeatings, solarHeatings, spaceSolarHeatings, radiativeHeatings,
      articulations, peltierCoolers, jouleHeatings, ductFlowConditions, deactivationSets,
      advancedDeactivationSets, reports, outputRequests, periodicities, particleInjections,
      mixingPlanes, overrideSets;

  std::set<PrimitiveRecord> primitives;
  // The host LBC id created for each sent load, constraint or simulation object,
  // keyed by the object held in its collection.
  std::map<const HostEntity*, int> lbcIds;
  std::set<SolutionRecord> solutions;
};

// The id for a new record of a collection: its largest id plus one, 1 when empty.
template <typename Collection>
int NextRecordId(const Collection& collection) {
  return collection.empty() ? 1 : collection.rbegin()->GetId() + 1;
}

// The id for a new coordinate system of the model.
int NextCoordSystemId(const HostModel& model);

// The collections whose objects become the host's modeling objects, in the
// order in which they reach the host: the FEM-side ones (opticals and layers)
// first.
const std::vector<EntitySet HostModel::*>& ModelingObjectSets();

// Whether a modeling object of any collection has the id.
bool HoldsModelingObject(const HostModel& model, int id);

// Writes the model's counts to the log file.
void PrintModelSummary(const HostModel& model);

}  // namespace BrennVorn
