// Turns a universal-file model, as the reader left it, into the import model that
// the sender transfers into the host: the unit system, the finite-element model,
// the loads, constraints and simulation objects and one solution per study.
//
// Values keep the file's units; only the index of the file's unit system is stored
// in the import model. The converter never changes the universal-file model. The
// object registry holds pointers into the import model's collections, so it is only
// valid while that model lives (one conversion).
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "import_model/model/HostModel.h"
#include "unv/reader/UnvModel.h"

namespace Brenn {
class Transform3x4;
}

namespace BrennVorn {

class FeModel;

// The entity type codes whose objects a solution of the space-thermal family may use,
// and those of the cooling family (the space-thermal codes and the flow objects).
void AddSkarnLoadKinds(std::set<int>& kinds);
void AddTolvarLoadKinds(std::set<int>& kinds);

// The import model's node table as the reader's node sink: the file's nodes go
// straight into the model that is sent, and no copy of them is held meanwhile.
class ModelNodeSink : public Brenn::FemNodeSink {
 public:
  explicit ModelNodeSink(NodeTable& nodes) : nodes_(nodes) {}
  void Add(int id, double x, double y, double z) override;
  std::size_t Count() const override;
  Brenn::FemIdIndex Index() const override;
  void ReserveMore(std::size_t more) override;
  std::size_t NodeBytes() const override { return sizeof(NodeRecord); }

 private:
  NodeTable& nodes_;
};

class UnvConverter {
 public:
  // (source type code, source record id) -> host id of the solution-level object.
  using SolutionIdMap = std::map<std::pair<int, int>, int>;

  UnvConverter() = default;
  UnvConverter(const UnvConverter&) = delete;
  UnvConverter& operator=(const UnvConverter&) = delete;
  ~UnvConverter() = default;

  void SetAxisymmetricImport(bool on) { axisymmetricImport_ = on; }

  // Reads the universal file, converts it and sends the result to the host. The
  // three positions restrict the read to a window of the file (0, 0, 2: all of it).
  // 0 on success, 1 on failure (described in the log), kImportPartial when the
  // model was sent without some of what the file holds (each left out counted in
  // the log).
  int ImportFile(FeModel& fe, const std::string& path, int firstFemPos = 0, int fileStartPos = 0,
                 int fileEndPos = 2);

  // The whole conversion: units, finite-element model, loads, solutions. 0 on
  // success, 1 when a step failed (later steps do not run).
  int Convert(const Brenn::UnvModel& unv, HostModel& model);
  // Whether the last conversion left out some of the file's records (each counted
  // in the log).
  bool LeftOut() const { return leftOut_; }

  // Stores the index of the file's unit system in the model; always 0.
  int ConvertUnits(const Brenn::UnvModel& unv, HostModel& model);
  // Finite-element model; always 0.
  int ConvertFem(const Brenn::UnvModel& unv, HostModel& model);
  // Loads, constraints and simulation objects; 0 on success.
  int ConvertLoads(const Brenn::UnvModel& unv, HostModel& model, SolutionIdMap& solutionIds);
  // One solution per study; 0 on success.
  int ConvertSolution(const Brenn::UnvModel& unv, HostModel& model, SolutionIdMap& solutionIds);

  // The host id entered for (source record id, source type code); 0 when none.
  int LookupHostId(int sourceId, int sourceType) const;
  void EnterHostId(int sourceId, int sourceType, int hostId);
  // The host table made of a tabular-data record (source type code 20 or 205)
  // that a property refers to: the table's values then convert by that
  // property's unit, as its constant does, and are divided by the divisor its
  // constant is divided by (a property of another divisor than the record's
  // values were divided by gets a table of its own). 0 when the record made
  // none.
  int TableOfProperty(int tabularId, int sourceType, double divisor = 1.0);

  // The id a new object of the collection gets for a wished id: the id itself when
  // it is free, else one more than the largest id of the collection.
  static int NextLabel(int id, const EntitySet& collection);

  // Id of the default thin-shell physical "1mm", made on first use.
  int DefaultPhysical(HostModel& model);

  // The table quantity code of the import model for a file table quantity.
  static int TableQuantityCode(int fileQuantity);
  // True when the material has no conductivity value or table.
  static bool LacksConductivity(const Brenn::FemMaterial& material);

  // The transform that maps points given in the file's first coordinate system into
  // the model: origin + R^-1 p. With skipNative, a file in the solver's own numbering
  // gets none. False (transform untouched) when no transform applies.
  static bool ModelTransform(const Brenn::UnvModel& unv, Brenn::Transform3x4& transform,
                             bool skipNative);
  // Moves nodes read in the file's first coordinate system into the model's, as the
  // conversion of the file's own node table does (nothing when no transform applies).
  static void TransformNodes(const Brenn::UnvModel& unv, NodeTable& nodes);

  // A selection of the file as the host takes it: non-geometric elements by their
  // labels, reverse sides by their own selection, element sides numbered from 0.
  Brenn::CJEXSelection ConvertSelection(const Brenn::CJEXSelection& source,
                                        const Brenn::UnvModel& unv) const;
  // The host group id for a selection, making a group where the selection lists
  // elements; -1 when the selection names no group.
  int ConvertGroup(const Brenn::CJEXSelection& selection, HostModel& model,
                   const Brenn::UnvModel& unv) const;
  // The import model's quantity code of a file table variable code (88: unknown).
  static int QuantityCode(int fileCode);
  // The divisor of table values of a quantity code.
  static double TableDivisor(int quantityCode);

  // Working state of one load conversion (unit divisors, model transform, table ids,
  // label counter), shared by its blocks.
  struct LoadState;

  // Read by the load conversion and by tests.
  const std::map<int, int>& NonGeometricElements() const { return nonGeometric_; }
  const std::multimap<std::pair<int, int>, const HostEntity*>& Registry() const {
    return registry_;
  }

 private:
  struct FemTables;

  // Inserts the object into its collection and registers it under (type code,
  // record id); returns the object held by the collection.
  const HostEntity& Register(EntitySet& collection, const HostEntity& object, int typeCode,
                             int recordId);
  void ConvertTabularData(const Brenn::UnvModel& unv, HostModel& model, LoadState& state);
  void ConvertThermalBcs(const Brenn::UnvModel& unv, HostModel& model, LoadState& state);
  void ConvertInitialTemperatures(const Brenn::UnvModel& unv, HostModel& model);
  void ConvertFreeConvections(const Brenn::UnvModel& unv, HostModel& model);
  void ConvertForcedConvections(const Brenn::UnvModel& unv, HostModel& model, LoadState& state);
  // Screens, fans, recirculation fans, fan pumps, duct openings and properties,
  // symmetry planes; vents run later, after the flow surfaces.
  void ConvertFlowDevices(const Brenn::UnvModel& unv, HostModel& model, LoadState& state);
  void ConvertVents(const Brenn::UnvModel& unv, HostModel& model, LoadState& state);
  // Thermal couplings, surface properties and flow surfaces; then, after the vents,
  // flow blockages, supersonic inlets and rotating frames.
  void ConvertCouplingsAndSurfaces(const Brenn::UnvModel& unv, HostModel& model, LoadState& state,
                                   SolutionIdMap& solutionIds);
  // Radiation requests and radiative heating, before the Peltier coolers.
  void ConvertRadiation(const Brenn::UnvModel& unv, HostModel& model, LoadState& state);
  void ConvertPeltierCoolers(const Brenn::UnvModel& unv, HostModel& model, LoadState& state);
  // Orbits with their orbital heating, articulations and diurnal heating, after the
  // Peltier coolers.
  void ConvertSpaceEnvironment(const Brenn::UnvModel& unv, HostModel& model, LoadState& state);
  // Deactivation sets to elimination sets, the last blocks of the load conversion.
  void ConvertRemainingObjects(const Brenn::UnvModel& unv, HostModel& model, LoadState& state,
                               SolutionIdMap& solutionIds);
  void ConvertBlockagesAndFrames(const Brenn::UnvModel& unv, HostModel& model, LoadState& state,
                                 SolutionIdMap& solutionIds);

  void ConvertOrientations(const Brenn::UnvModel& unv, HostModel& model, FemTables& work);
  void CollectReverseSides(const Brenn::UnvModel& unv, FemTables& work);
  void ConvertMaterialOpticals(const Brenn::UnvModel& unv, HostModel& model, FemTables& work);
  void ConvertNodes(const Brenn::UnvModel& unv, HostModel& model);
  void ConvertMaterials(const Brenn::UnvModel& unv, HostModel& model, FemTables& work);
  void ConvertPhysicals(const Brenn::UnvModel& unv, HostModel& model, FemTables& work);
  void ConvertSections(const Brenn::UnvModel& unv, HostModel& model);
  void ConvertElements(const Brenn::UnvModel& unv, HostModel& model, FemTables& work);
  void ConvertGroups(const Brenn::UnvModel& unv, HostModel& model, const FemTables& work);
  void ConvertNonGeometric(const Brenn::UnvModel& unv, HostModel& model);

  // Sets an optical property from a material slot, as a value or a table reference.
  static void ConvertTables(HostModel& model, PropertyBag& bag, int slot, const std::string& name,
                            const Brenn::FemMaterial& material,
                            const std::set<Brenn::FemTable>& tables);
  // Sets a material property from a slot, divided by the unit selector's factor.
  static void SetMaterialProperty(HostModel& model, PropertyBag& bag, int slot,
                                  const std::string& name, const Brenn::FemMaterial& material,
                                  const std::set<Brenn::FemTable>& tables,
                                  int unitCode);
  static void SetShellProperties(PropertyBag& bag, int physicalId, int materialId, int front,
                                 int back, const HostModel& model);
  static void SetSolidProperties(PropertyBag& bag, const Brenn::FemElementRef& element, int front,
                                 const std::map<int, int>& orientations);
  // The collector of one element apart from its label: whether it is added, its
  // type, sections and properties (kind: the element's class in the conversion).
  bool MakeElementProperties(const Brenn::UnvModel& unv, HostModel& model, FemTables& work,
                             const Brenn::FemElementRef& element, int kind, int classType,
                             int axiType, int& type, int& fore, int& aft, PropertyBag& bag);
  static void SetRadiationOnlyShell(PropertyBag& bag, int front, int back);
  // The back-side optical of an element that a reverse side names.
  void ConvertOptical(int label, int materialId, int backOptical, const FemTables& work,
                      const Brenn::UnvModel& unv, HostModel& model, PropertyBag& bag);
  // The fluid section standing for a duct's section id.
  static int FluidSection(int sectionId, HostModel& model, FemTables& work);

  std::map<int, int> nonGeometric_;
  std::multimap<std::pair<int, int>, const HostEntity*> registry_;
  std::map<std::pair<int, int>, int> hostIds_;
  // The tables made of tabular-data records, by host table id, with the
  // quantity the file gives their values and the divisor they were divided by,
  // those a property refers to, and the copies made for other divisors (by
  // table and divisor).
  struct TabularValues {
    int quantity = 0;
    double divisor = 1.0;
  };
  std::map<int, TabularValues> tabularValues_;
  std::set<int> tablesOfProperties_;
  std::map<std::pair<int, double>, int> rescaledTables_;
  // The model the conversion fills.
  HostModel* model_ = nullptr;
  // A table of a tabular-data record that no property refers to keeps the
  // quantity the file gives its values.
  void SettleTabularQuantities(HostModel& model) const;
  bool axisymmetricImport_ = false;
  // The last conversion left out something the file holds (and said so in the log).
  bool leftOut_ = false;
  // The factor that takes the file's lengths into metres, where no unit system of
  // the host is the file's; 1 otherwise.
  double lengthScale_ = 1.0;
  // Scales the origins of the converted coordinate systems by lengthScale_.
  void ScaleCoordSystems(HostModel& model) const;
  // The name of the file converted, for messages ("the file" when not read by path).
  std::string fileName_ = "the file";
  int defaultShellPhysical_ = 0;
};

}  // namespace BrennVorn
