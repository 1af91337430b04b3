// Read access to what the library left in the stand-in host.
#pragma once

#include <string>
#include <vector>

#include "host/standin/ModelData.h"
#include "host/standin/Recorder.h"

namespace standin {

struct AttributeData;
struct Store;

class StoreQuery {
 public:
  explicit StoreQuery(const Store& store) : store_(store) {}

  // The attribute of the current command, or null.
  const AttributeData* Attribute(const std::string& name) const;
  const Store& Data() const { return store_; }

  // Parts. Null when there is none.
  const FemData* WorkFem() const;
  const SimData* WorkSim() const;
  const FemData* Fem(int key) const;
  const SimData* Sim(int key) const;
  // Every FEM and SIM (built or created by the library), in creation order.
  std::vector<const FemData*> Fems() const;
  std::vector<const SimData*> Sims() const;

  // Every solution of every SIM, in creation order.
  std::vector<const SolutionData*> Solutions() const;
  // The first solution of that name, or null.
  const SolutionData* Solution(const std::string& name) const;
  // The work SIM's active solution, or null.
  const SolutionData* ActiveSolution() const;
  std::vector<const StepData*> Steps(int solutionKey) const;

  // Coordinate systems of a FEM, in creation order; the one of a label, or null.
  std::vector<const CsysData*> CsysOf(int femKey) const;
  const CsysData* CsysOfLabel(int femKey, int label) const;

  const VariableData* Variable(int key) const;
  const FieldTableData* FieldTable(int key) const;
  // The first field table of that name, or null.
  const FieldTableData* FieldTable(const std::string& name) const;

  // Materials, physical properties, sections, modeling objects, groups,
  // regions and DOF sets. The lists are in creation order; the finders answer
  // the first of that name, or null.
  std::vector<const MaterialData*> Materials(int partKey) const;
  std::vector<const PhysicalData*> Physicals(int partKey) const;
  std::vector<const SectionData*> Sections(int femKey) const;
  std::vector<const SsmoData*> Ssmos(int partKey) const;
  std::vector<const GroupData*> Groups(int femKey) const;
  std::vector<const RegionData*> Regions(int simKey) const;
  std::vector<const DofSetData*> DofSets(int simKey) const;
  const MaterialData* Material(const std::string& name) const;
  const PhysicalData* Physical(const std::string& name) const;
  const SectionData* Section(const std::string& name) const;
  const SsmoData* Ssmo(const std::string& name) const;
  const GroupData* Group(const std::string& name) const;
  const RegionData* Region(const std::string& name) const;
  const DofSetData* DofSet(const std::string& name) const;

  // Each family of a part as comparable text: one block per entity in the
  // part's order, with its fields and its properties (as PropertiesText),
  // laminates with their tables, plies and zones, regions with their target
  // sets. References (ply materials, a derived section's neighbours) are shown
  // by name, never by store key, so the texts of two hosts holding the same
  // model compare equal.
  std::string MaterialsText(int partKey) const;
  std::string PhysicalsText(int partKey) const;
  std::string SectionsText(int femKey) const;
  std::string SsmosText(int partKey) const;
  std::string GroupsText(int femKey) const;
  std::string RegionsText(int simKey) const;
  std::string DofSetsText(int simKey) const;
  // The LBCs of a SIM in creation order: names, neutral, card and type names,
  // properties and assigned target sets (kind 0 slots are left out). What the
  // host computes (location, meshed flags, distribution) is not shown.
  std::string LbcsText(int simKey) const;
  // The LBC groups of every solution of a SIM and of its steps, by LBC name.
  std::string LbcGroupsText(int simKey) const;
  std::vector<const LbcData*> Lbcs(int simKey) const;
  // The first LBC of that name, or null.
  const LbcData* Lbc(const std::string& name) const;
  // One target set as text: "kind K: ids" (faces and edges as element/number).
  static std::string TargetSetText(const TargetSetData& set);

  // The mesh of a FEM as comparable text: each mesh collector with its
  // properties and element collectors (names, catalogue texts, flags,
  // properties, reference collector, elements with their node ids and
  // associated data, subset, maps, beam data, constraints); then the node
  // collectors with their nodes and csys (by label); then the mesh matings and
  // the layup orientation. No store keys appear, so two hosts holding the same
  // mesh give equal texts.
  std::string MeshText(int femKey) const;
  std::string NodesText(int femKey) const;
  // The associated data of every element of a FEM's mesh that has some, one
  // line per element in ascending element id, fields as in MeshText but the
  // material and element orientation coordinate systems shown by their kind,
  // origin and axes instead of by label: two hosts that hold the same systems
  // under other labels give equal texts.
  std::string EadText(int femKey) const;
  std::string MeshMatingsText(int femKey) const;
  std::vector<const MeshCollectorData*> MeshCollectors(int femKey) const;
  std::vector<const ElementCollectorData*> ElementCollectors(int meshKey) const;
  std::vector<const NodeCollectorData*> NodeCollectors(int femKey) const;
  // The first element collector of that name, or null.
  const ElementCollectorData* ElementCollector(const std::string& name) const;

  // The Created events of that family ("Material", "Group", ...).
  std::vector<Event> Created(const std::string& family) const;

  // A property set by its key (an entity's key for its main table; the
  // solution's solverParametersKey for its solver parameters), or null.
  const PropertySetData* Properties(int setKey) const;
  // The property of that name in the set, or null.
  const PropertyData* Prop(int setKey, const std::string& name) const;
  // The set as text, one line per property in table order:
  //   name [neutral name] kind flags (unit) = value
  // References are shown by what they denote (a csys by label, a table by its
  // variables and rows), not by store keys, so the texts of two hosts compare
  // equal when their tables hold the same values. The specified marker is left
  // out unless asked for.
  std::string PropertiesText(int setKey, bool withSpecified = false) const;

 private:
  const Store& store_;
};

// The value text of a property, as Write events and PropertiesText show it.
std::string RenderValue(const Store& store, const PropertyData& property);
// One line of PropertiesText (without the line end).
std::string RenderProperty(const Store& store, const PropertyData& property, bool withSpecified);

}  // namespace standin
