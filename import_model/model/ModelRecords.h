// The finite-element and analysis records of the import model: nodes, materials,
// tables, physical properties, coordinate systems, beam sections, groups, regions,
// radiation primitives and solutions. Importers fill them and add copies to the
// model's collections; the senders read them back and create the host objects.
//
// Each record is a value type with its fields behind one body (deep copies) and
// orders by id alone, which is how the model's collections sort and deduplicate.
#pragma once

#include <string>
#include <vector>

#include "foundation/jexutl/CJEXSelection.h"
#include "foundation/jexutl/ValueBody.h"
#include "import_model/model/HostEntity.h"
#include "import_model/model/PropertyBag.h"

namespace BrennVorn {

#define BRENN_RECORD_VALUE_MEMBERS(Class)                                      \
 public:                                                                       \
  Class(const Class& other);                                                   \
  Class(Class&& other) noexcept;                                               \
  Class& operator=(const Class& other);                                        \
  Class& operator=(Class&& other) noexcept;                                    \
  ~Class();                                                                    \
  bool operator<(const Class& other) const { return GetId() < other.GetId(); } \
  int GetId() const;                                                           \
                                                                               \
 private:                                                                      \
  struct Body;                                                                 \
  Brenn::ValueBody<Body> pimpl_;                                               \
                                                                               \
 public:

// A node is held by value without a body: models hold millions of them.
class NodeRecord {
 public:
  NodeRecord(int id, double x, double y, double z) : x_(x), y_(y), z_(z), id_(id) {}
  bool operator<(const NodeRecord& other) const { return id_ < other.id_; }
  int GetId() const { return id_; }
  double GetX() const { return x_; }
  double GetY() const { return y_; }
  double GetZ() const { return z_; }

 private:
  double x_, y_, z_;
  int id_;
};

class MaterialRecord {
  BRENN_RECORD_VALUE_MEMBERS(MaterialRecord)
  enum : int { kIsotropic = 1, kOrthotropic = 2, kAnisotropic = 3, kFluid = 4 };
  explicit MaterialRecord(int id, const std::string& name = std::string());
  std::string GetName() const;
  void SetName(const std::string& name);
  // 1 isotropic, 2 orthotropic, 3 anisotropic, 4 fluid; anything else is unknown.
  int GetType() const;
  void SetType(int type);
  PropertyBag& GetProperties();
  const PropertyBag& Properties() const;
};

// A table (field) that properties refer to by reference kind 4. Rows are added as
// one independent and one dependent value list each.
class TableRecord {
  BRENN_RECORD_VALUE_MEMBERS(TableRecord)
  // Quantity code of no known quantity.
  static constexpr int kNoQuantity = 88;
  // Quantity code of a dependent variable whose values are those of the
  // property that holds the table: they convert by that property's unit, as
  // its constant does.
  static constexpr int kPropertyQuantity = -1;

  explicit TableRecord(int id, const std::string& name = std::string());
  std::string GetName() const;
  // Handed unchanged to the host with each variable and with the table; default 1.
  int GetFlag() const;
  void SetFlag(int flag);
  void AddIndependentQuantity(int code);
  void AddDependentQuantity(int code);
  void AddIndependentValues(const std::vector<double>& row);
  void AddDependentValues(const std::vector<double>& row);
  const std::vector<int>& IndependentQuantities() const;
  const std::vector<int>& DependentQuantities() const;
  const std::vector<std::vector<double>>& IndependentValues() const;
  const std::vector<std::vector<double>>& DependentValues() const;
  // The names of the variables, in the order of their quantities: independent
  // ones, then dependent ones. Without them (the default) the variables are
  // named by the table's id and their place.
  void SetVariableNames(const std::vector<std::string>& names);
  const std::vector<std::string>& VariableNames() const;
  // The line of the file the table was read at; 0 (the default) when unknown.
  int SourceLine() const;
  void SetSourceLine(int line);
};

class PhysicalRecord {
  BRENN_RECORD_VALUE_MEMBERS(PhysicalRecord)
  explicit PhysicalRecord(int id, const std::string& name = std::string());
  std::string GetName() const;
  void SetName(const std::string& name);
  std::string GetNeutralName() const;
  // Kinds 1 to 6 set the kind keyword; any other value changes nothing.
  void SetKind(int kind);
  // The kind whose keyword equals the kind keyword exactly; 0 when none does.
  int GetKind() const;
  PropertyBag& GetProperties();
  const PropertyBag& Properties() const;
};

class CoordSysRecord {
  BRENN_RECORD_VALUE_MEMBERS(CoordSysRecord)
  // Type 0, the unit axes and the origin at 0.
  explicit CoordSysRecord(int id);
  int GetType() const;
  void SetType(int type);
  void SetOrigin(const std::vector<double>& values);
  void SetXDir(const std::vector<double>& values);
  void SetYDir(const std::vector<double>& values);
  void SetZDir(const std::vector<double>& values);
  const std::vector<double>& Origin() const;
  const std::vector<double>& XDir() const;
  const std::vector<double>& YDir() const;
  const std::vector<double>& ZDir() const;
};

class SectionRecord {
  BRENN_RECORD_VALUE_MEMBERS(SectionRecord)
  explicit SectionRecord(int id, const std::string& name = std::string());
  void SetId(int id);
  std::string GetName() const;
  // The host's section type ("Rod", "Tube", ...).
  std::string Shape() const;
  void SetShape(const std::string& shape);
  PropertyBag& GetProperties();
  const PropertyBag& Properties() const;
};

class GroupRecord {
  BRENN_RECORD_VALUE_MEMBERS(GroupRecord)
  GroupRecord(int id, const std::string& name);
  std::string GetName() const;
  void SetNodeIds(const std::vector<int>& ids);
  void SetElementIds(const std::vector<int>& ids);
  const std::vector<int>& NodeIds() const;
  const std::vector<int>& ElementIds() const;
};

class RegionRecord {
  BRENN_RECORD_VALUE_MEMBERS(RegionRecord)
  // The selection starts empty (kind 0, id 0, no name).
  RegionRecord(int id, const std::string& name);
  std::string GetName() const;
  void SetSelection(const Brenn::CJEXSelection& selection);
  const Brenn::CJEXSelection& Selection() const;
};

// A radiation primitive: a surface or solid that the host meshes itself.
class PrimitiveRecord {
  BRENN_RECORD_VALUE_MEMBERS(PrimitiveRecord)
  PrimitiveRecord(int id, const std::string& name);
  std::string GetName() const;
  std::string GetNeutralName() const;
  int GetType() const;
  // Stores any type; types 1 to 15 also set the primitive keyword, others keep it.
  void SetType(int type);
  // The geometry.
  PropertyBag& GetProperties();
  const PropertyBag& Properties() const;
  // The surface: references and choices for the host's mesh of the primitive.
  PropertyBag& GetProperties2();
  const PropertyBag& Properties2() const;
};

// A solution to create in the host. Its loads refer to objects held in the model's
// load, constraint and simulation-object collections, by identity.
class SolutionRecord {
  BRENN_RECORD_VALUE_MEMBERS(SolutionRecord)
  SolutionRecord(int id, const std::string& name, const std::string& solverName,
                 const std::string& typeName, const std::string& neutralTypeName,
                 const std::string& analysisName);
  std::string GetName() const;
  std::string GetSolverName() const;
  std::string GetTypeName() const;
  std::string GetNeutralTypeName() const;
  std::string GetAnalysisName() const;
  // A null object is ignored; duplicates are kept.
  void AddLoadId(const HostEntity* object);
  const std::vector<const HostEntity*>& LoadIds() const;
  // Solution parameters.
  PropertyBag& GetProperties();
  const PropertyBag& Properties() const;
  // Solver parameters.
  PropertyBag& GetProperties2();
  const PropertyBag& Properties2() const;
};

#undef BRENN_RECORD_VALUE_MEMBERS

}  // namespace BrennVorn
