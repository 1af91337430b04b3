// How the stand-in host keeps a model: plain structs held by the Store, keyed by
// a store-unique int key. Cross-references are EntityRef {family, key}; key 0
// means none.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Trel/Caeapi/Records.h"
#include "foundation/core/ClonePtr.h"
#include "host/standin/MeshData.h"

namespace standin {

enum class Family {
  None,
  Fem,
  Sim,
  Solution,
  Step,
  Csys,
  Variable,
  FieldTable,
  PropertyTable,  // a standalone table: dialog or result object
  Material,
  Physical,
  Section,
  Ssmo,
  Group,
  DofSet,
  Region,
  Lbc,
  MeshCollector,
  ElementCollector,
  Zone,  // a zone of a laminate physical property
  NodeCollector,
  MeshMating,
};

// "Fem", "Csys", ... as used in Created events and rendered references.
const char* FamilyName(Family family);

struct EntityRef {
  Family family = Family::None;
  int key = 0;

  bool IsNone() const { return key == 0; }
  bool operator==(const EntityRef& other) const {
    return family == other.family && key == other.key;
  }
};

// The typed interface(s) a stored property answers. DoubleField answers both
// IDoubleValue and IScalarFieldValue; MenuText both IExtMenuValue and
// IStringValue.
enum class ValueKind {
  Bool,
  Int,
  Double,
  ScalarField,
  DoubleField,
  VectorField,
  Field,
  Text,
  MultiText,
  DateTime,
  Vector,
  Point,
  Axis,
  DoubleArray,
  IntArray,
  Menu,
  MenuText,
  Material,
  Physical,
  Csys,
  Ssmo,
  SsmoArray,
  Group,
  DofSet,
  Region,
  RowColTable,
  Section,
  SectionOrientation,
  SectionOffset,
  MaterialProperty,
};

// One word per kind ("double", "double-field", "menu-text", ...).
const char* ValueKindName(ValueKind kind);

// Whether a unit has no dimension at all (every exponent 0).
bool IsDimensionless(const Trel::Caeapi::UnitDimensions& unit);

// What an element inherits through a material value.
struct InheritedMaterial {
  int materialKey = 0;
  int csysKey = 0;
  bool materialFlag = false;
  bool csysFlag = false;
};

// One property of a property set. Which payload fields carry meaning depends on
// the kind:
//   Bool: flag · Int: integer · Double/ScalarField/DoubleField: number, Unit(0)
//   VectorField: numbers[0..2], Unit(0..2) · Field: table only
//   Text: Text() · MenuText/Menu: Strings() (items), Text() (selection)
//   MultiText: Strings() · DateTime: Date()[3], Time()[4]
//   Vector: numbers = start(3) end(3); components are end - start
//   Point: numbers(3) · Axis: numbers = origin(3) direction(3)
//   DoubleArray: numbers, Unit(0) · IntArray: Integers()
//   entity kinds: refs[0] (SsmoArray: every entry); Material also flag
//     (inherited) and Inherited() per element label
//   RowColTable: rows, columns, Cells() and CellUnits() (row-major)
//   Section: flag (tapered), refs[0] fore, refs[1] aft
//   SectionOrientation: flag, numbers(3) vector, integer reference, kind
//   SectionOffset: flag, flag2, numbers = fore(3) aft(3)
//   MaterialProperty: number (constant), numbers = abscissa/ordinate pairs,
//     Unit(0); unset gives kind 0, points kind 2, otherwise 1
// Table-capable kinds (Double, ScalarField, DoubleField, VectorField, Field)
// are given by the field table tableKey when it is not 0, scaled by Factor(i).
//
// A model holds millions of properties, nearly all of them numbers, switches,
// points and references: those values are held in place. The values only some
// kinds have (texts, integer arrays, dates, table cells, inherited materials, the
// second and third unit and factor of a vector) live in a part of their own, made
// when one of them is first written through its Mutable...() accessor or
// SetUnit/SetFactor; reading one that was never written gives its default and
// makes nothing.
struct PropertyData {
  std::string name;
  std::string neutralName;
  ValueKind kind = ValueKind::Int;

  bool unset = false;
  bool atDefault = false;
  bool specified = false;
  bool expression = false;  // a scalar field the caller cannot use
  bool flag = false;
  bool flag2 = false;

 private:
  // Where a flag takes no room of its own (see IsShared).
  struct SharedMark {
    bool on = false;
    SharedMark() = default;
    SharedMark(const SharedMark&) {}
    SharedMark& operator=(const SharedMark&) { return *this; }
  };
  SharedMark shared_;

 public:
  int integer = 0;
  int orientationKind = 0;
  int tableKey = 0;
  int rows = 0;
  int columns = 0;
  double number = 0;
  std::vector<double> numbers;
  std::vector<EntityRef> refs;

  // The unit and the table factor of component i (0 to 2).
  const Trel::Caeapi::UnitDimensions& Unit(int i) const;
  void SetUnit(int i, const Trel::Caeapi::UnitDimensions& unit);
  double Factor(int i) const;
  void SetFactor(int i, double factor);

  const std::string& Text() const { return Rare().text; }
  std::string& MutableText() { return MutableRare().text; }
  const std::vector<std::string>& Strings() const { return Rare().strings; }
  std::vector<std::string>& MutableStrings() { return MutableRare().strings; }
  const std::vector<int>& Integers() const { return Rare().integers; }
  std::vector<int>& MutableIntegers() { return MutableRare().integers; }
  const int* Date() const { return Rare().date; }
  int* MutableDate() { return MutableRare().date; }
  const int* Time() const { return Rare().time; }
  int* MutableTime() { return MutableRare().time; }
  const std::vector<double>& Cells() const { return Rare().cells; }
  std::vector<double>& MutableCells() { return MutableRare().cells; }
  const std::vector<Trel::Caeapi::UnitDimensions>& CellUnits() const { return Rare().cellUnits; }
  std::vector<Trel::Caeapi::UnitDimensions>& MutableCellUnits() { return MutableRare().cellUnits; }
  const std::map<int, InheritedMaterial>& Inherited() const { return Rare().inherited; }
  std::map<int, InheritedMaterial>& MutableInherited() { return MutableRare().inherited; }

  // Keep a whole text, item list, integer array or cell list. An empty one is
  // what an unwritten one reads, so it makes no part for rare values.
  void SetText(std::string text) {
    if (!text.empty() || rare_) MutableText() = std::move(text);
  }
  void SetStrings(std::vector<std::string> strings) {
    if (!strings.empty() || rare_) MutableStrings() = std::move(strings);
  }
  void SetIntegers(std::vector<int> integers) {
    if (!integers.empty() || rare_) MutableIntegers() = std::move(integers);
  }
  void SetCells(std::vector<double> cells) {
    if (!cells.empty() || rare_) MutableCells() = std::move(cells);
  }

  // Whether the part for rare values has been made (by a write to one of them).
  bool HoldsRareValues() const { return static_cast<bool>(rare_); }

  // Whether several sets may hold this very property (a template's unwritten
  // one, one a state file holds alike in many objects, a value written alike
  // into many objects): it is never changed in place, a set that changes it
  // changes a copy of its own. A copy is never marked.
  bool IsShared() const { return shared_.on; }
  void MarkShared() { shared_.on = true; }

 private:

  struct RareValues {
    std::string text;
    std::vector<std::string> strings;
    std::vector<int> integers;
    int date[3] = {1900, 1, 1};
    int time[4] = {0, 0, 0, 0};
    std::vector<double> cells;
    std::vector<Trel::Caeapi::UnitDimensions> cellUnits;
    std::map<int, InheritedMaterial> inherited;
    Trel::Caeapi::UnitDimensions units[2];  // of components 1 and 2
    double factors[2] = {1, 1};
  };
  const RareValues& Rare() const;
  RareValues& MutableRare();

  Trel::Caeapi::UnitDimensions unit_;
  double factor_ = 1;
  Brenn::ClonePtr<RareValues> rare_;

  friend bool SameValues(const PropertyData& a, const PropertyData& b);
};

// Whether two properties hold the same name and values, numbers bit for bit
// (so that one stands for the other in a saved state); the shared mark does
// not count.
bool SameValues(const PropertyData& a, const PropertyData& b);
// A hash of what SameValues compares of a property without rare values (equal
// ones hash alike).
std::size_t ValueHash(const PropertyData& p);

// The properties of one host object (or of a dialog or result object). Its key
// is the owner's key for an object's main table and a key of its own for second
// tables (solver parameters).
struct PropertySetData {
  int key = 0;
  int ownerKey = 0;
  std::string typeName;
  std::string neutralName;
  // Every object of a type starts with its template's properties, and most are
  // never written. A set made from a template therefore starts by sharing the
  // template's unwritten properties (each marked shared, in the same order) and
  // takes a copy of one when it is looked up by name through Find, or when a
  // value view writes something else into it. Walking the list reads the shared
  // ones as they stand, which is what a copy would hold.
  std::vector<std::shared_ptr<PropertyData>> properties;

  // The property of that display name, or null.
  std::shared_ptr<PropertyData> Find(const std::string& name) const;
  std::shared_ptr<PropertyData> FindByNeutralName(const std::string& neutral) const;
  // The place in the list of the property of that display or neutral name, or
  // kNowhere; the property there is read as it stands, shared or not.
  static constexpr std::size_t kNowhere = static_cast<std::size_t>(-1);
  std::size_t Place(const std::string& name) const;
  std::size_t PlaceByNeutralName(const std::string& neutral) const;

 private:
  // The property at `i`, made the set's own first if it is still shared.
  std::shared_ptr<PropertyData> Own(std::size_t i) const;
};

struct FemData {
  int key = 0;
  std::string file;
  std::string solver;
  std::string analysis;
  std::string geometryFile;
  bool updatePending = false;
  bool labelConflicts = false;
  int unitKind = 1;
  int fieldsMode = 0;     // IFieldsManager::SetMode
  std::vector<int> csys;  // keys, creation order
  // The largest csys label and the first key of each label, over the first
  // csysScanned keys of csys (labels never change once created).
  std::size_t csysScanned = 0;
  int maxCsysLabel = 0;
  std::unordered_map<int, int> csysByLabel;
  std::vector<int> variables;    // field variables of the part
  std::vector<int> fieldTables;  // field tables of the part
  std::vector<int> materials;    // keys, creation order (as the managers list them)
  std::vector<int> physicals;
  std::vector<int> sections;
  std::vector<int> ssmos;
  std::vector<int> groups;
  int groupStartNumber = 0;         // IGroupManager::StartNumber
  std::vector<int> meshCollectors;  // keys, creation order
  std::vector<int> nodeCollectors;
  std::vector<int> meshMatings;
  LayupData layup;
  // Element and node lookups of the mesh (Store::MeshIndexOf).
  MeshIndex meshIndex;
};

struct SimData {
  int key = 0;
  std::string file;
  int femKey = 0;
  std::vector<int> solutions;  // keys, creation order
  int activeSolutionKey = 0;
  std::vector<int> lbcs;
  int fieldsMode = 0;
  std::vector<int> variables;
  std::vector<int> fieldTables;
  std::vector<int> materials;  // keys, creation order
  std::vector<int> physicals;
  std::vector<int> regions;
  std::vector<int> ssmos;
  std::vector<int> dofSets;
};

struct SolutionData {
  int key = 0;
  int simKey = 0;
  std::string name;
  std::string solver;
  std::string analysis;
  std::string typeName;
  std::string neutralName;
  int propertiesKey = 0;        // the solution's own table (= key)
  int solverParametersKey = 0;  // a set of its own
  std::vector<int> steps;
  bool finished = false;
  // LBC keys by group: loads, constraints, simulation objects (host kinds 1-3).
  std::array<std::vector<int>, 3> lbcGroups;
};

struct StepData {
  int key = 0;
  int solutionKey = 0;
  std::string name;
  std::string neutralName;
  bool active = false;
  int propertiesKey = 0;  // 0 = the step has no table
  // LBC keys by group, as for a solution.
  std::array<std::vector<int>, 3> lbcGroups;
};

enum class CsysType { Rectangular = 0, Cylindrical = 1, Spherical = 2 };

struct CsysData {
  int key = 0;
  int femKey = 0;
  int label = 0;
  int type = 0;
  double origin[3] = {0, 0, 0};
  double x[3] = {1, 0, 0};
  double y[3] = {0, 1, 0};
  double z[3] = {0, 0, 1};
  // The axes made orthonormal, as the host keeps them: x along x, y in the
  // plane of x and y, z their cross product. Made by SetAxes from x and y
  // whenever those are set, so that node queries take them as they are.
  double axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

  void SetAxes();
};

struct VariableData {
  int key = 0;
  int partKey = 0;  // 0 = not in a part (tables of standalone objects)
  std::string name;
  std::string unitName;
  bool dependent = false;
  int mode = 0;  // the fields manager's mode when the variable was created
};

struct FieldTableData {
  int key = 0;
  int partKey = 0;
  std::string name;
  std::vector<int> independent;  // variable keys
  std::vector<int> dependent;
  std::vector<double> values;  // row-major: independent values, then dependent

  int Width() const { return static_cast<int>(independent.size() + dependent.size()); }
  int NumRows() const { return Width() == 0 ? 0 : static_cast<int>(values.size()) / Width(); }
};

// Name lists of laminates and zones, by (list kind, list).
using NameLists = std::map<std::pair<int, int>, std::vector<std::string>>;

// A material of a FEM or SIM part. Its property set has the material's key.
struct MaterialData {
  int key = 0;
  int partKey = 0;
  int label = 0;
  std::string name;
  std::string className;
  std::string category;
  bool flag = false;
};

struct PlyData {
  int materialKey = 0;  // 0 = no material
  double angle = 0;
  double thickness = 0;  // host length units
  int plyNumber = 0;
};

// A zone of a zoned laminate. Its property set has the zone's key.
struct ZoneData {
  int key = 0;
  int physicalKey = 0;
  std::vector<PlyData> plies;
  int stackingRecipe = 0;
  int referencePlaneLocation = 0;
  double bottomFiberDistance = 0;
  NameLists nameLists;
  std::vector<int> elements;  // element labels
};

// A physical property; laminates have plies, zones and two further tables
// (keys 0 = none).
struct PhysicalData {
  int key = 0;
  int partKey = 0;
  int label = 0;
  std::string name;
  std::string className;
  bool loaded = true;
  bool laminate = false;
  bool inherited = false;
  bool zoned = false;
  std::vector<int> zones;  // zone keys
  std::vector<PlyData> plies;
  int laminateSetKey = 0;
  int detailSetKey = 0;
  NameLists nameLists;
};

// A beam section; a derived section lies between two others.
struct SectionData {
  int key = 0;
  int femKey = 0;
  std::string typeName;
  std::string name;
  bool between = false;
  int foreKey = 0;  // 0 = missing
  int aftKey = 0;
  double fraction = 0;
};

// A modeling object of a FEM or SIM part (SIM objects may belong to a solution).
struct SsmoData {
  int key = 0;
  int partKey = 0;
  int solutionKey = 0;
  int label = 0;
  std::string name;
  std::string typeName;
  int kind = 0;
  bool loaded = true;
};

struct GroupData {
  int key = 0;
  int femKey = 0;
  int label = 0;
  int id = 0;
  int typeCode = 0;
  std::string name;
  std::vector<int> nodes[2];  // lists 0 and 1
  std::vector<int> elements[2];
};

// One selection of a region or LBC. Host kinds: 1 nodes, 2 elements, 3-7
// geometric selections (members), 8 the whole part, 9 element faces, 10
// element edges; 0 = not assigned yet. Faces and edges keep the element ids in
// `ids` and the face or edge numbers in `second`; every other kind keeps its
// members in `ids`.
struct TargetSetData {
  int kind = 0;
  std::vector<int> ids;
  std::vector<int> second;
};

struct RegionData {
  int key = 0;
  int simKey = 0;
  int label = 0;
  int id = 0;
  std::string name;
  std::string typeName;
  std::vector<TargetSetData> targetSets;
};

// One location of an LBC's distribution: values by property index; a table
// key per property (0 = the value is no table's scale factor); csys by key.
struct LbcLocationData {
  int type = 0;
  int id = 0;
  int subId = 0;
  std::vector<double> values;
  std::vector<int> tableKeys;
  std::array<double, 3> coordinates{};
  std::array<double, 3> direction{};
  int csysKey = 0;
  int targetSetIndex = 1;
  int auxIndex = 0;
};

// The distribution the host computed for an LBC; absent until built.
struct LbcDistributionData {
  bool present = false;
  std::vector<std::string> propertyNames;
  std::vector<LbcLocationData> locations;
};

// A load, constraint or simulation object of a SIM. Its property set is kept
// under its own key; created LBCs have `targetSetSlots` target sets.
struct LbcData {
  int key = 0;
  int simKey = 0;
  std::string name;
  std::string neutralName;
  std::string cardName;
  std::string typeName;
  std::array<double, 3> location{};
  bool fullyMeshed = true;
  bool targetSetsMeshed = true;
  std::vector<TargetSetData> targetSets;
  LbcDistributionData distribution;
  // Made through ISim::CreateLbc: the host computes the distribution from the
  // target sets and the double properties whenever it is asked for.
  bool computesDistribution = false;
};

struct DofSetData {
  int key = 0;
  int simKey = 0;
  int label = 0;
  int id = 0;
  std::string name;
  std::vector<int> nodes;
  std::vector<int> masks;
};

}  // namespace standin
