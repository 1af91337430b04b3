// Fluent construction of the host's state for tests.
//
//   auto& b = host.Build();
//   auto fem = b.Fem("/w/plate.fem").Solver("VORN THERMAL / FLOW").Analysis("Thermal");
//   auto cs = fem.Csys(3, CsysType::Cylindrical, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
//   auto cp = fem.FieldTable("Cp", {{"Temperature", dims::Temperature()}},
//                            {{"Cp", dims::SpecificHeat()}}, {{273, 0.9}, {373, 0.95}});
//   auto sim = b.Sim("/w/plate.sim", fem);
//   auto sol = sim.Solution("Solution 1", "VORN THERMAL / FLOW", "Thermal", "thermal_neutral")
//                  .Active();
//   sol.Int("Run Directory Options", 2).Bool("Foreground", true)
//      .Double("Ambient", 293.15, dims::Temperature()).AtDefault()
//      .Double("Conductivity", 0, dims::Conductivity()).AsTable(cp)
//      .CsysRef("Axis System", cs);
//   sol.SolverParameters().Int("Maximum Iterations", 100).NeutralName("max_iter");
//   auto dialog = b.Dialog("Orbit").Int("Planet", 2);
//   IPropertyTable* table = host.Table(dialog.Key());
//
// Values are in the host's units, with units from standin::dims. Property
// calls add a property to the handle's set (replacing one of the same name);
// the flag calls (Unset, AtDefault, AsTable, NeutralName, Specified,
// Expression, Inherited) change the property added last. Mistakes in a
// builder chain are test bugs and throw std::logic_error.
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "host/standin/Dims.h"
#include "host/standin/Ead.h"
#include "host/standin/ModelData.h"
#include "host/standin/ServicesSetup.h"

namespace standin {

struct Store;

using V3 = std::array<double, 3>;
using Rows = std::vector<std::vector<double>>;

// A field variable of a builder table: its name and unit (quantity) name.
struct VariableSpec {
  VariableSpec(std::string variableName, std::string unit)
      : name(std::move(variableName)), unitName(std::move(unit)) {}
  VariableSpec(std::string variableName, const Dims& unit)
      : name(std::move(variableName)), unitName(unit.quantity) {}
  VariableSpec(const char* variableName, const char* unit) : name(variableName), unitName(unit) {}

  std::string name;
  std::string unitName;
};

// Handles of built entities; they convert to EntityRef for reference values.
class EntityHandle {
 public:
  EntityHandle(Store* store, Family family, int key) : store_(store), family_(family), key_(key) {}
  int Key() const { return key_; }
  EntityRef Ref() const { return EntityRef{family_, key_}; }
  operator EntityRef() const { return Ref(); }  // NOLINT: handles stand for references

 protected:
  Store* store_;
  Family family_;
  int key_;
};

class CsysHandle : public EntityHandle {
 public:
  CsysHandle(Store* store, int key) : EntityHandle(store, Family::Csys, key) {}
  int Label() const;
};

class FieldTableHandle : public EntityHandle {
 public:
  FieldTableHandle(Store* store, int key) : EntityHandle(store, Family::FieldTable, key) {}
};

// The property calls shared by every handle that fills a property set. The
// template below only turns each call into a chain of the handle's own type.
class PropertySetFiller {
 public:
  PropertySetFiller(Store* store, int setKey) : store_(store), setKey_(setKey) {}
  // The key of the filled property set (Query().Prop(key, name) reads it).
  int SetKey() const { return setKey_; }

 protected:
  void AddBool(const std::string& name, bool value);
  void AddInt(const std::string& name, int value);
  void AddNumber(const std::string& name, ValueKind kind, double value, const Dims& dims);
  void AddVectorField(const std::string& name, const V3& components, const Dims& x, const Dims& y,
                      const Dims& z);
  void AddField(const std::string& name, const FieldTableHandle& table);
  void AddText(const std::string& name, ValueKind kind, const std::string& text,
               std::vector<std::string> items);
  void AddMultiText(const std::string& name, std::vector<std::string> strings);
  void AddDateTime(const std::string& name, int year, int month, int day, int hour, int minute,
                   int second, int millisecond);
  void AddNumbers(const std::string& name, ValueKind kind, std::vector<double> numbers,
                  const Dims& dims);
  void AddIntArray(const std::string& name, std::vector<int> values);
  void AddTable(const std::string& name, const Rows& rows, const Dims& x, const Dims& y);
  void AddRowColTable(const std::string& name, const Rows& rows, std::vector<Dims> columnDims);
  void AddRefs(const std::string& name, ValueKind kind, std::vector<EntityRef> refs);
  void AddSection(const std::string& name, bool tapered, EntityRef fore, EntityRef aft);
  void AddSectionOrientation(const std::string& name, bool flag, const V3& vector, int reference);
  void AddSectionOffset(const std::string& name, bool firstFlag, bool secondFlag, const V3& fore,
                        const V3& aft);
  void AddMaterialProperty(const std::string& name, double constant, const Rows& points,
                           const Dims& dims);

  void MarkUnset();
  void MarkAtDefault();
  void MarkTable(const FieldTableHandle& table, V3 factors);
  void MarkNeutralName(const std::string& neutral);
  void MarkSpecified();
  void MarkExpression();
  void MarkInherited(int elementLabel, EntityRef material, EntityRef csys, bool materialFlag,
                     bool csysFlag);

  Store* store_;
  int setKey_;

 private:
  PropertyData& Add(const std::string& name, ValueKind kind);
  PropertyData& Last(const char* call);

  // What the last Add gave: the property that the modifiers (Unset, AsTable, ...)
  // change. Not the set's last entry, which may be a template's shared property
  // when Add replaced one of an earlier name.
  PropertyData* last_ = nullptr;
};

template <class Self>
class PropertySetBuilder : public PropertySetFiller {
 public:
  using PropertySetFiller::PropertySetFiller;

  Self& Bool(const std::string& name, bool value) { return Chain(&P::AddBool, name, value); }
  Self& Int(const std::string& name, int value) { return Chain(&P::AddInt, name, value); }
  Self& Double(const std::string& name, double value, const Dims& dims = Dims()) {
    return Chain(&P::AddNumber, name, ValueKind::Double, value, dims);
  }
  Self& ScalarField(const std::string& name, double value, const Dims& dims = Dims()) {
    return Chain(&P::AddNumber, name, ValueKind::ScalarField, value, dims);
  }
  // A value that answers both IDoubleValue and IScalarFieldValue.
  Self& DoubleField(const std::string& name, double value, const Dims& dims = Dims()) {
    return Chain(&P::AddNumber, name, ValueKind::DoubleField, value, dims);
  }
  Self& VectorField(const std::string& name, const V3& components, const Dims& dims = Dims()) {
    return Chain(&P::AddVectorField, name, components, dims, dims, dims);
  }
  Self& VectorField(const std::string& name, const V3& components, const Dims& x, const Dims& y,
                    const Dims& z) {
    return Chain(&P::AddVectorField, name, components, x, y, z);
  }
  // A value given by a table only.
  Self& Field(const std::string& name, const FieldTableHandle& table) {
    return Chain(&P::AddField, name, table);
  }
  Self& Text(const std::string& name, const std::string& text) {
    return Chain(&P::AddText, name, ValueKind::Text, text, std::vector<std::string>());
  }
  Self& MultiText(const std::string& name, std::vector<std::string> strings) {
    return Chain(&P::AddMultiText, name, std::move(strings));
  }
  Self& DateTime(const std::string& name, int year, int month, int day, int hour = 0,
                 int minute = 0, int second = 0, int millisecond = 0) {
    return Chain(&P::AddDateTime, name, year, month, day, hour, minute, second, millisecond);
  }
  // A vector from the origin; VectorPoints gives its start and end points.
  Self& Vector(const std::string& name, const V3& components) {
    return VectorPoints(name, {0, 0, 0}, components);
  }
  Self& VectorPoints(const std::string& name, const V3& start, const V3& end) {
    return Chain(&P::AddNumbers, name, ValueKind::Vector,
                 std::vector<double>{start[0], start[1], start[2], end[0], end[1], end[2]}, Dims());
  }
  Self& Point(const std::string& name, const V3& xyz) {
    return Chain(&P::AddNumbers, name, ValueKind::Point,
                 std::vector<double>(xyz.begin(), xyz.end()), Dims());
  }
  Self& Axis(const std::string& name, const V3& origin, const V3& direction) {
    return Chain(&P::AddNumbers, name, ValueKind::Axis,
                 std::vector<double>{origin[0], origin[1], origin[2], direction[0], direction[1],
                                     direction[2]},
                 Dims());
  }
  Self& DoubleArray(const std::string& name, std::vector<double> values,
                    const Dims& dims = Dims()) {
    return Chain(&P::AddNumbers, name, ValueKind::DoubleArray, std::move(values), dims);
  }
  Self& IntArray(const std::string& name, std::vector<int> values) {
    return Chain(&P::AddIntArray, name, std::move(values));
  }
  // An external menu; MenuText also answers IStringValue with the selection.
  Self& Menu(const std::string& name, std::vector<std::string> items,
             const std::string& selected = "") {
    return Chain(&P::AddText, name, ValueKind::Menu, selected, std::move(items));
  }
  Self& MenuText(const std::string& name, std::vector<std::string> items,
                 const std::string& selected = "") {
    return Chain(&P::AddText, name, ValueKind::MenuText, selected, std::move(items));
  }
  // A double given by a new field table of one independent and one dependent
  // variable, rows {x, y}. The variables are named after the x unit's quantity
  // and after the property.
  Self& Table(const std::string& name, const Rows& rows, const Dims& x, const Dims& y) {
    return Chain(&P::AddTable, name, rows, x, y);
  }
  // Every cell in one unit, or one unit per column.
  Self& RowColTable(const std::string& name, const Rows& rows, const Dims& dims = Dims()) {
    return Chain(&P::AddRowColTable, name, rows, std::vector<Dims>{dims});
  }
  Self& RowColTable(const std::string& name, const Rows& rows, std::vector<Dims> columnDims) {
    return Chain(&P::AddRowColTable, name, rows, std::move(columnDims));
  }

  // References; EntityRef{} (key 0) is a value without an entity.
  Self& MaterialRef(const std::string& name, EntityRef material) {
    return Chain(&P::AddRefs, name, ValueKind::Material, std::vector<EntityRef>{material});
  }
  Self& PhysicalRef(const std::string& name, EntityRef physical) {
    return Chain(&P::AddRefs, name, ValueKind::Physical, std::vector<EntityRef>{physical});
  }
  Self& CsysRef(const std::string& name, EntityRef csys) {
    return Chain(&P::AddRefs, name, ValueKind::Csys, std::vector<EntityRef>{csys});
  }
  Self& SsmoRef(const std::string& name, EntityRef ssmo) {
    return Chain(&P::AddRefs, name, ValueKind::Ssmo, std::vector<EntityRef>{ssmo});
  }
  Self& SsmoArray(const std::string& name, std::vector<EntityRef> ssmos) {
    return Chain(&P::AddRefs, name, ValueKind::SsmoArray, std::move(ssmos));
  }
  Self& GroupRef(const std::string& name, EntityRef group) {
    return Chain(&P::AddRefs, name, ValueKind::Group, std::vector<EntityRef>{group});
  }
  Self& DofSetRef(const std::string& name, EntityRef dofSet) {
    return Chain(&P::AddRefs, name, ValueKind::DofSet, std::vector<EntityRef>{dofSet});
  }
  Self& RegionRef(const std::string& name, EntityRef region) {
    return Chain(&P::AddRefs, name, ValueKind::Region, std::vector<EntityRef>{region});
  }
  Self& Section(const std::string& name, EntityRef section) {
    return Chain(&P::AddSection, name, false, section, EntityRef());
  }
  Self& TaperedSection(const std::string& name, EntityRef fore, EntityRef aft) {
    return Chain(&P::AddSection, name, true, fore, aft);
  }
  Self& SectionOrientation(const std::string& name, bool flag, const V3& vector, int reference) {
    return Chain(&P::AddSectionOrientation, name, flag, vector, reference);
  }
  Self& SectionOffset(const std::string& name, bool firstFlag, bool secondFlag, const V3& fore,
                      const V3& aft) {
    return Chain(&P::AddSectionOffset, name, firstFlag, secondFlag, fore, aft);
  }
  // A constant material property, or a curve of {abscissa, ordinate} points.
  Self& MaterialProperty(const std::string& name, double constant, const Dims& dims = Dims()) {
    return Chain(&P::AddMaterialProperty, name, constant, Rows(), dims);
  }
  Self& MaterialPropertyCurve(const std::string& name, const Rows& points,
                              const Dims& dims = Dims()) {
    return Chain(&P::AddMaterialProperty, name, 0.0, points, dims);
  }

  // Flags of the property added last.
  Self& Unset() { return Chain(&P::MarkUnset); }
  Self& AtDefault() { return Chain(&P::MarkAtDefault); }
  Self& AsTable(const FieldTableHandle& table, V3 factors = {1, 1, 1}) {
    return Chain(&P::MarkTable, table, factors);
  }
  Self& NeutralName(const std::string& neutral) { return Chain(&P::MarkNeutralName, neutral); }
  Self& Specified() { return Chain(&P::MarkSpecified); }
  // A scalar field whose value is an expression the caller cannot use.
  Self& Expression() { return Chain(&P::MarkExpression); }
  // A material value: inherited, with what element `elementLabel` inherits.
  Self& Inherited(int elementLabel, EntityRef material, EntityRef csys = EntityRef(),
                  bool materialFlag = false, bool csysFlag = false) {
    return Chain(&P::MarkInherited, elementLabel, material, csys, materialFlag, csysFlag);
  }

 private:
  // Named through this class: a pointer to a protected base member must be.
  using P = PropertySetBuilder;
  template <class Method, class... Args>
  Self& Chain(Method method, Args&&... args) {
    (this->*method)(std::forward<Args>(args)...);
    return static_cast<Self&>(*this);
  }
};

// A property set without an entity of its own (solver parameters, templates).
class PropertySetHandle : public PropertySetBuilder<PropertySetHandle> {
 public:
  using PropertySetBuilder::PropertySetBuilder;
};

// A dialog or result object: a standalone property table (Host::Table(key)).
class TableBuilder : public PropertySetBuilder<TableBuilder> {
 public:
  using PropertySetBuilder::PropertySetBuilder;
  int Key() const { return setKey_; }
};

// A load, constraint or simulation object of a SIM (its key is its property
// set's key). Locations of its distribution are given in the host's units.
class LbcBuilder : public PropertySetBuilder<LbcBuilder> {
 public:
  LbcBuilder(Store* store, int key) : PropertySetBuilder(store, key) {}
  int Key() const { return setKey_; }
  operator EntityRef() const { return EntityRef{Family::Lbc, setKey_}; }  // NOLINT
  LbcBuilder& CardName(const std::string& cardName);
  LbcBuilder& TypeName(const std::string& typeName);
  LbcBuilder& Location(double x, double y, double z);
  LbcBuilder& Meshed(bool fully, bool targetSets);
  // Sets target set `index` (growing the list) to a set of that host kind (see
  // TargetSetData).
  LbcBuilder& TargetSet(int index, int kind, std::vector<int> ids, std::vector<int> second = {});
  // Gives the LBC a distribution with these properties (and no locations yet).
  LbcBuilder& Distribution(std::vector<std::string> propertyNames);
  // Appends a location: type 0-3, id, sub-id, one value per property.
  LbcBuilder& At(int type, int id, int subId, std::vector<double> values, int targetSetIndex = 1);
  // Sets details of the last location.
  LbcBuilder& AtTable(int property, const FieldTableHandle& table);
  LbcBuilder& AtCoordinates(double x, double y, double z);
  LbcBuilder& AtDirection(double x, double y, double z);
  LbcBuilder& AtCsys(EntityRef csys);
  LbcBuilder& AtAuxIndex(int auxIndex);

 private:
  LbcData& Data();
  LbcLocationData& LastLocation();
};

class StepBuilder : public PropertySetBuilder<StepBuilder> {
 public:
  StepBuilder(Store* store, int key);
  int Key() const { return key_; }
  // Makes this the solution's active step (the only one).
  StepBuilder& Active();
  // A new LBC of the SIM in the step's group of host kind 1-3.
  LbcBuilder Lbc(int groupKind, const std::string& name, const std::string& keyword);
  // Adds an existing LBC to the step's group of host kind 1-3.
  StepBuilder& Reference(int groupKind, const LbcBuilder& lbc);

 private:
  int key_;
};

class SolutionBuilder : public PropertySetBuilder<SolutionBuilder> {
 public:
  SolutionBuilder(Store* store, int key);
  int Key() const { return key_; }
  operator EntityRef() const { return EntityRef{Family::Solution, key_}; }  // NOLINT
  // Makes this the SIM's active solution.
  SolutionBuilder& Active();
  SolutionBuilder& TypeName(const std::string& typeName);
  // The solver-parameter table (a set with a key of its own).
  PropertySetHandle SolverParameters();
  StepBuilder Step(const std::string& name, const std::string& neutralType);
  // A new LBC of the SIM in the solution's group of host kind 1-3.
  LbcBuilder Lbc(int groupKind, const std::string& name, const std::string& keyword);
  // Adds an existing LBC to the solution's group of host kind 1-3.
  SolutionBuilder& Reference(int groupKind, const LbcBuilder& lbc);

 private:
  int key_;
};

// A property set of an entity: the handle stands for the entity's reference.
template <class Self>
class EntityBuilder : public PropertySetBuilder<Self> {
 public:
  EntityBuilder(Store* store, Family family, int key)
      : PropertySetBuilder<Self>(store, key), family_(family) {}
  int Key() const { return this->setKey_; }
  EntityRef Ref() const { return EntityRef{family_, this->setKey_}; }
  operator EntityRef() const { return Ref(); }  // NOLINT: handles stand for references

 private:
  Family family_;
};

class MaterialBuilder : public EntityBuilder<MaterialBuilder> {
 public:
  MaterialBuilder(Store* store, int key) : EntityBuilder(store, Family::Material, key) {}
  // The material's kind name ("PlyMaterial", ...).
  MaterialBuilder& Category(const std::string& category);
  MaterialBuilder& Flag(bool on = true);
};

// A zone of a zoned laminate; its properties form the zone's own table.
class ZoneBuilder : public EntityBuilder<ZoneBuilder> {
 public:
  ZoneBuilder(Store* store, int key) : EntityBuilder(store, Family::Zone, key) {}
  // A ply of the zone; EntityRef{} = no material.
  ZoneBuilder& Ply(EntityRef material, double angle, double thickness, int plyNumber);
  ZoneBuilder& StackingRecipe(int recipe);
  ZoneBuilder& ReferencePlaneLocation(int location);
  ZoneBuilder& BottomFiberDistance(double distance);
  // Name list `list` (0 or 1) of list kind `listKind` (0 or 1).
  ZoneBuilder& NameList(int listKind, int list, std::vector<std::string> names);
  ZoneBuilder& Elements(std::vector<int> labels);
};

// A physical property; the laminate calls make it a laminate (Laminate() of a
// part builds one from the start).
class PhysicalBuilder : public EntityBuilder<PhysicalBuilder> {
 public:
  PhysicalBuilder(Store* store, int key) : EntityBuilder(store, Family::Physical, key) {}
  // IsLoaded answers false.
  PhysicalBuilder& NotLoaded();
  PhysicalBuilder& InheritedLaminate(bool on = true);
  PhysicalBuilder& Ply(EntityRef material, double angle, double thickness, int plyNumber);
  // A new zone (the laminate becomes zoned).
  ZoneBuilder Zone();
  PhysicalBuilder& NameList(int listKind, int list, std::vector<std::string> names);
  // The laminate's second and third property tables.
  PropertySetHandle LaminateTable();
  PropertySetHandle DetailTable();

 private:
  PhysicalData& Data();
};

class SectionBuilder : public EntityBuilder<SectionBuilder> {
 public:
  SectionBuilder(Store* store, int key) : EntityBuilder(store, Family::Section, key) {}
  // The section lies between fore and aft (EntityRef{} = missing) at fraction.
  SectionBuilder& Between(EntityRef fore, EntityRef aft, double fraction);
};

class SsmoBuilder : public EntityBuilder<SsmoBuilder> {
 public:
  SsmoBuilder(Store* store, int key) : EntityBuilder(store, Family::Ssmo, key) {}
  SsmoBuilder& NotLoaded();
  // The solution the object belongs to (SIM objects).
  SsmoBuilder& OfSolution(EntityRef solution);
};

// A group: nodes and elements in lists 0 and 1; its id is its label unless set.
class GroupBuilder : public EntityHandle {
 public:
  GroupBuilder(Store* store, int key) : EntityHandle(store, Family::Group, key) {}
  GroupBuilder& Nodes(std::vector<int> ids, int list = 0);
  GroupBuilder& Elements(std::vector<int> ids, int list = 0);
  GroupBuilder& Id(int id);
  GroupBuilder& TypeCode(int code);

 private:
  GroupData& Data();
};

class RegionBuilder : public EntityBuilder<RegionBuilder> {
 public:
  RegionBuilder(Store* store, int key) : EntityBuilder(store, Family::Region, key) {}
  RegionBuilder& Id(int id);
  // Appends a target set of that host kind (see TargetSetData): members in
  // ids; faces and edges (kinds 9 and 10) with their numbers in second.
  RegionBuilder& TargetSet(int kind, std::vector<int> ids, std::vector<int> second = {});
};

class DofSetBuilder : public EntityHandle {
 public:
  DofSetBuilder(Store* store, int key) : EntityHandle(store, Family::DofSet, key) {}
  DofSetBuilder& Node(int id, int mask);
  DofSetBuilder& Id(int id);
};

// ---- mesh ----

// A node collector of a FEM. Nodes without csys get the collector's defaults
// only where the library sets them (SetDefaultCsys); here EntityRef{} = none.
class NodeCollectorBuilder : public EntityHandle {
 public:
  NodeCollectorBuilder(Store* store, int key) : EntityHandle(store, Family::NodeCollector, key) {}
  NodeCollectorBuilder& Node(int id, double x, double y, double z,
                             EntityRef displacement = EntityRef(),
                             EntityRef reference = EntityRef());
  NodeCollectorBuilder& DefaultCsys(EntityRef displacement, EntityRef reference);
};

// A constraint collection of an element collector or a mesh mating.
class ConstraintsBuilder {
 public:
  // owner is an element collector or a mesh mating.
  ConstraintsBuilder(Store* store, EntityRef owner) : store_(store), owner_(owner) {}
  // One equation: its key id, constant and (node, coefficient) terms.
  ConstraintsBuilder& Constraint(int keyId, double constant,
                                 std::vector<std::pair<int, double>> terms);

 private:
  Store* store_;
  EntityRef owner_;
};

// One end of a beam section reference: the section and its three vectors.
struct SectionEnd {
  EntityRef section;
  V3 a{{0, 0, 0}};
  V3 b{{0, 0, 0}};
  V3 c{{0, 0, 0}};
};

// An element collector: its properties (the handle's property calls), its
// elements and the data the host computes for it.
class ElementCollectorBuilder : public EntityBuilder<ElementCollectorBuilder> {
 public:
  ElementCollectorBuilder(Store* store, int key)
      : EntityBuilder(store, Family::ElementCollector, key) {}
  ElementCollectorBuilder& Element(int id, std::vector<int> nodes);
  // Associated data of element `id` (added before).
  ElementCollectorBuilder& Ead(int id, const Trel::Caeapi::EADRecord& record);
  ElementCollectorBuilder& MaxNodes(int count);
  // The element type name (the catalogue's by default).
  ElementCollectorBuilder& Type(const std::string& typeName);
  ElementCollectorBuilder& Recipe(const std::string& recipe);
  ElementCollectorBuilder& NotExported();
  ElementCollectorBuilder& Inactive();
  // Only these elements (by id) are in the subset; without a call, all are.
  ElementCollectorBuilder& Subset(const std::vector<int>& elementIds);
  // The reference form: the reference collector's name; ReferenceTable fills
  // its properties.
  ElementCollectorBuilder& Reference(const std::string& referenceName);
  PropertySetHandle ReferenceTable();
  // Thickness map entries of a host kind (0-5): {a, b, value}.
  ElementCollectorBuilder& Thickness(int hostKind, std::vector<ThicknessEntry> entries);
  // Material orientation entries of a host kind (0-4).
  ElementCollectorBuilder& OrientationAngle(int hostKind, int element, double angle);
  ElementCollectorBuilder& OrientationCsys(int hostKind, int element, EntityRef csys);
  // Beam data: BeamCollInfo answers it; each BeamSection adds a section
  // reference (an aft end only when `aft` is given).
  ElementCollectorBuilder& Beam(bool tapered);
  ElementCollectorBuilder& BeamSection(bool tapered, const SectionEnd& fore);
  ElementCollectorBuilder& BeamSection(bool tapered, const SectionEnd& fore, const SectionEnd& aft);
  ConstraintsBuilder Constraints(int matingKind, int sideType1, int sideType2);

 private:
  ElementCollectorData& Data();
};

class MeshCollectorBuilder : public EntityBuilder<MeshCollectorBuilder> {
 public:
  MeshCollectorBuilder(Store* store, int key) : EntityBuilder(store, Family::MeshCollector, key) {}
  // family is the element type keyword; an empty name becomes "<family>_<n>".
  ElementCollectorBuilder ElementCollector(const std::string& name, const std::string& family);
};

class MeshMatingBuilder : public EntityHandle {
 public:
  MeshMatingBuilder(Store* store, int key) : EntityHandle(store, Family::MeshMating, key) {}
  // Without a call the mating has no constraint collection.
  ConstraintsBuilder Constraints(int matingKind, int sideType1, int sideType2);
};

// What FEM and SIM parts share: field variables and field tables, materials,
// physical properties and modeling objects.
class PartBuilder : public EntityHandle {
 public:
  using EntityHandle::EntityHandle;
  // A field table of this part; rows hold the independent values, then the
  // dependent ones.
  FieldTableHandle FieldTable(const std::string& name, const std::vector<VariableSpec>& independent,
                              const std::vector<VariableSpec>& dependent, const Rows& rows);
  MaterialBuilder Material(int label, const std::string& name, const std::string& className);
  PhysicalBuilder Physical(int label, const std::string& name, const std::string& className);
  PhysicalBuilder Laminate(int label, const std::string& name, const std::string& className);
  SsmoBuilder Ssmo(int label, const std::string& name, const std::string& typeName, int kind = 0);
};

class FemBuilder : public PartBuilder {
 public:
  FemBuilder(Store* store, int key) : PartBuilder(store, Family::Fem, key) {}
  FemBuilder& Solver(const std::string& solver);
  FemBuilder& Analysis(const std::string& analysis);
  FemBuilder& GeometryFile(const std::string& file);
  FemBuilder& UpdatePending(bool on = true);
  FemBuilder& LabelConflicts(bool on = true);
  // Makes this the work FEM (the first FEM built is made so anyway).
  FemBuilder& Work();
  // A coordinate system of this FEM; its z axis is x × y.
  CsysHandle Csys(int label, CsysType type, const V3& origin, const V3& xAxis, const V3& yAxis);
  SectionBuilder Section(const std::string& typeName, const std::string& name);
  GroupBuilder Group(int label, const std::string& name);
  // What IGroupManager::StartNumber answers.
  FemBuilder& GroupStartNumber(int number);

  // A new node collector on each call.
  NodeCollectorBuilder Nodes();
  MeshCollectorBuilder MeshCollector(const std::string& name, const std::string& kind);
  MeshMatingBuilder MeshMating(const std::string& name);
  // Layup orientation: the csys of an element label, and the error count.
  FemBuilder& LayupCsys(int elementLabel, EntityRef csys);
  FemBuilder& LayupErrors(int errors);
  // A block of nx × ny × nz unit hexahedra ("HEXA8") in a new node collector
  // and a new "Solid" mesh collector; node and element ids count up from 1
  // (x fastest). For benchmarks of large models.
  ElementCollectorBuilder HexBlock(int nx, int ny, int nz, double size = 1.0);
};

class SimBuilder : public PartBuilder {
 public:
  SimBuilder(Store* store, int key) : PartBuilder(store, Family::Sim, key) {}
  // Makes this the work SIM (the first SIM built is made so anyway).
  SimBuilder& Work();
  SolutionBuilder Solution(const std::string& name, const std::string& solver,
                           const std::string& analysis, const std::string& neutralType);
  RegionBuilder Region(int label, const std::string& name, const std::string& typeName);
  DofSetBuilder DofSet(int label, const std::string& name);
};

class Builder {
 public:
  explicit Builder(Store& store);
  Builder(const Builder&) = delete;
  Builder& operator=(const Builder&) = delete;

  // Units flag, environment, translations, customer defaults and version text.
  ServicesSetup& Services() { return services_; }

  FemBuilder Fem(const std::string& file);
  SimBuilder Sim(const std::string& file, const FemBuilder& fem);
  // A standalone property table of that type (a dialog's data object or a
  // result object); the neutral name defaults to the type.
  TableBuilder Dialog(const std::string& type, const std::string& neutralName = "");
  // The properties that a created object of (family, type) starts with.
  // Families: "solution" and "solver-parameters" (type = neutral solution
  // type), "step" (type = neutral step type), "material" (class name),
  // "physical", "laminate" and "laminate-detail" (physical type: main, second
  // and third table), "section", "ssmo", "region" (type names).
  PropertySetHandle Template(const std::string& family, const std::string& type);
  // The type name a solution created with that neutral name reports (an
  // unknown neutral name reports itself).
  Builder& SolutionType(const std::string& neutralType, const std::string& typeName);
  // IPhysicalManager::CreatePhysical makes a laminate of this type.
  Builder& LaminateType(const std::string& typeName);
  // The card and type names an LBC created with that keyword reports.
  Builder& LbcType(const std::string& keyword, const std::string& cardName,
                   const std::string& typeName);

 private:
  Store& store_;
  ServicesSetup services_;
};

}  // namespace standin
