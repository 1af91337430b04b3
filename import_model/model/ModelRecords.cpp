/*
 * Implements the records that importers fill and senders read back, each a thin shell over a Body
 * that holds its fields. A constructor writes the id and names into the Body, setters and mutable
 * property bags complete it, and the finished record is copied into one of the model's sets. From
 * then on it is reached as const, because std::set hands out const elements, so only the const
 * readers apply. Most setters store what they are given without checking it; the physical kind and
 * the primitive type also select a keyword through a lookup.
 */
#include "import_model/model/ModelRecords.h"

#include "foundation/core/StringTable.h"
#include "import_model/model/PrimitiveShapes.h"
#include "import_model/model/ValueSpecialMembers.h"

namespace BrennVorn {

// Use this only after the record's Body is defined, since GetId reads a member of it, and that
// member must be called id. The operator< declared in the header compares through this GetId, so
// the id alone decides a record's place in a set.
#define BRENN_RECORD_VALUE_DEFINITIONS(Class) \
  BRENN_DEFINE_VALUE_SPECIAL_MEMBERS(Class)   \
  int Class::GetId() const { return pimpl_->id; }

// ---- MaterialRecord

struct MaterialRecord::Body {
  int id = 0;
  std::string name;
  // 0 is none of the four known material types, so a material reads as unknown until SetType is
  // called.
  int type = 0;
  PropertyBag properties;
};
BRENN_RECORD_VALUE_DEFINITIONS(MaterialRecord)
MaterialRecord::MaterialRecord(int id, const std::string& name) {
  // The Body already exists here: pimpl_ is constructed before the constructor body runs, and the
  // members not assigned keep their defaults.
  pimpl_->id = id;
  pimpl_->name = name;
}
std::string MaterialRecord::GetName() const { return pimpl_->name; }
void MaterialRecord::SetName(const std::string& name) { pimpl_->name = name; }
int MaterialRecord::GetType() const { return pimpl_->type; }
void MaterialRecord::SetType(int type) { pimpl_->type = type; }
// Gives the live bag, so changes through the reference land in this record. Fill it before the
// record is added to a set; a copy made earlier has its own bag and does not see them.
PropertyBag& MaterialRecord::GetProperties() { return pimpl_->properties; }
const PropertyBag& MaterialRecord::Properties() const { return pimpl_->properties; }

// ---- TableRecord

struct TableRecord::Body {
  int id = 0;
  std::string name;
  int flag = 1;
  // The quantity lists describe the columns and the value lists hold the rows. Row i of
  // independentValues belongs to row i of dependentValues, so the two must grow together.
  std::vector<int> independentQuantities;
  std::vector<int> dependentQuantities;
  std::vector<std::vector<double>> independentValues;
  std::vector<std::vector<double>> dependentValues;
  std::vector<std::string> variableNames;
  int sourceLine = 0;
};
BRENN_RECORD_VALUE_DEFINITIONS(TableRecord)
TableRecord::TableRecord(int id, const std::string& name) {
  pimpl_->id = id;
  pimpl_->name = name;
}
std::string TableRecord::GetName() const { return pimpl_->name; }
int TableRecord::GetFlag() const { return pimpl_->flag; }
void TableRecord::SetFlag(int flag) { pimpl_->flag = flag; }
// Call order matters, as the position of a code in the list is the position of its variable, and
// variable names follow the same order.
void TableRecord::AddIndependentQuantity(int code) {
  pimpl_->independentQuantities.push_back(code);
}
void TableRecord::AddDependentQuantity(int code) { pimpl_->dependentQuantities.push_back(code); }
// Each call appends one row. Adding {20} here and {1.5} as dependent values, then {100} and {1.8},
// makes index 1 pair 100 with 1.8. The row length is not compared with the number of quantities,
// so the caller has to keep them equal.
void TableRecord::AddIndependentValues(const std::vector<double>& row) {
  pimpl_->independentValues.push_back(row);
}
void TableRecord::AddDependentValues(const std::vector<double>& row) {
  pimpl_->dependentValues.push_back(row);
}
const std::vector<int>& TableRecord::IndependentQuantities() const {
  return pimpl_->independentQuantities;
}
const std::vector<int>& TableRecord::DependentQuantities() const {
  return pimpl_->dependentQuantities;
}
const std::vector<std::vector<double>>& TableRecord::IndependentValues() const {
  return pimpl_->independentValues;
}
const std::vector<std::vector<double>>& TableRecord::DependentValues() const {
  return pimpl_->dependentValues;
}

// Replaces the whole list, so pass the independent and the dependent names together in one call.
void TableRecord::SetVariableNames(const std::vector<std::string>& names) {
  pimpl_->variableNames = names;
}
const std::vector<std::string>& TableRecord::VariableNames() const {
  return pimpl_->variableNames;
}

int TableRecord::SourceLine() const { return pimpl_->sourceLine; }
void TableRecord::SetSourceLine(int line) { pimpl_->sourceLine = line; }

// ---- PhysicalRecord

namespace {
// String-table ids of the physical-property kinds 1 to 6.
constexpr int kPhysicalKindIds[] = {1794, 1795, 1793, 1796, 1797, 1798};
// Derived from the array, here 6, so the range check in SetKind and the loop in GetKind follow
// when a kind is added at the end.
constexpr int kNumPhysicalKinds = sizeof(kPhysicalKindIds) / sizeof(kPhysicalKindIds[0]);
}  // namespace

struct PhysicalRecord::Body {
  int id = 0;
  std::string name;
  // Holds the keyword of the kind as text; the kind number itself is not stored, and GetKind works
  // it out again.
  std::string neutralName;
  PropertyBag properties;
};
BRENN_RECORD_VALUE_DEFINITIONS(PhysicalRecord)
PhysicalRecord::PhysicalRecord(int id, const std::string& name) {
  pimpl_->id = id;
  pimpl_->name = name;
}
std::string PhysicalRecord::GetName() const { return pimpl_->name; }
void PhysicalRecord::SetName(const std::string& name) { pimpl_->name = name; }
std::string PhysicalRecord::GetNeutralName() const { return pimpl_->neutralName; }
// Kinds count from 1 and the array from 0, so kind 3 reads index 2 and takes the text of id 1793.
// The ids are not in rising order, so the table cannot be replaced by an offset. Kind 0 or 7 fails
// the range check and leaves an earlier keyword in place.
void PhysicalRecord::SetKind(int kind) {
  if (kind >= 1 && kind <= kNumPhysicalKinds)
    pimpl_->neutralName = stSF::Get(kPhysicalKindIds[kind - 1]);
}
// Compares the stored text with the string table afresh, so it finds the kind only while the table
// returns the same text that SetKind stored. The lowest matching kind wins.
int PhysicalRecord::GetKind() const {
  for (int kind = 1; kind <= kNumPhysicalKinds; ++kind)
    if (pimpl_->neutralName == stSF::Get(kPhysicalKindIds[kind - 1])) return kind;
  return 0;
}
PropertyBag& PhysicalRecord::GetProperties() { return pimpl_->properties; }
const PropertyBag& PhysicalRecord::Properties() const { return pimpl_->properties; }

// ---- CoordSysRecord

struct CoordSysRecord::Body {
  int id = 0;
  int type = 0;
  // The defaults are the global axes at the origin, so a system with only its origin set is a pure
  // translation.
  std::vector<double> xdir{1, 0, 0};
  std::vector<double> ydir{0, 1, 0};
  std::vector<double> zdir{0, 0, 1};
  std::vector<double> origin{0, 0, 0};
};
BRENN_RECORD_VALUE_DEFINITIONS(CoordSysRecord)
CoordSysRecord::CoordSysRecord(int id) { pimpl_->id = id; }
int CoordSysRecord::GetType() const { return pimpl_->type; }
void CoordSysRecord::SetType(int type) { pimpl_->type = type; }
// This and the direction setters replace the whole vector. Length, unit size and right angles
// between the axes are not checked, so pass three components that already form the wanted frame.
void CoordSysRecord::SetOrigin(const std::vector<double>& values) { pimpl_->origin = values; }
void CoordSysRecord::SetXDir(const std::vector<double>& values) { pimpl_->xdir = values; }
void CoordSysRecord::SetYDir(const std::vector<double>& values) { pimpl_->ydir = values; }
void CoordSysRecord::SetZDir(const std::vector<double>& values) { pimpl_->zdir = values; }
const std::vector<double>& CoordSysRecord::Origin() const { return pimpl_->origin; }
const std::vector<double>& CoordSysRecord::XDir() const { return pimpl_->xdir; }
const std::vector<double>& CoordSysRecord::YDir() const { return pimpl_->ydir; }
const std::vector<double>& CoordSysRecord::ZDir() const { return pimpl_->zdir; }

// ---- SectionRecord

struct SectionRecord::Body {
  int id = 0;
  std::string name;
  std::string shape;
  PropertyBag properties;
};
BRENN_RECORD_VALUE_DEFINITIONS(SectionRecord)
SectionRecord::SectionRecord(int id, const std::string& name) {
  pimpl_->id = id;
  pimpl_->name = name;
}
// The id is the sort key, so change it on a copy and insert that. Copying section 4, setting 9 and
// inserting leaves both 4 and 9 in the set, unless the old one is erased.
void SectionRecord::SetId(int id) { pimpl_->id = id; }
std::string SectionRecord::GetName() const { return pimpl_->name; }
std::string SectionRecord::Shape() const { return pimpl_->shape; }
void SectionRecord::SetShape(const std::string& shape) { pimpl_->shape = shape; }
PropertyBag& SectionRecord::GetProperties() { return pimpl_->properties; }
const PropertyBag& SectionRecord::Properties() const { return pimpl_->properties; }

// ---- GroupRecord

struct GroupRecord::Body {
  int id = 0;
  std::string name;
  std::vector<int> nodeIds;
  std::vector<int> elementIds;
};
BRENN_RECORD_VALUE_DEFINITIONS(GroupRecord)
GroupRecord::GroupRecord(int id, const std::string& name) {
  pimpl_->id = id;
  pimpl_->name = name;
}
std::string GroupRecord::GetName() const { return pimpl_->name; }
// The ids are kept as passed, with their order and any repeats, and replace the earlier list. They
// are not looked up in the model here.
void GroupRecord::SetNodeIds(const std::vector<int>& ids) { pimpl_->nodeIds = ids; }
void GroupRecord::SetElementIds(const std::vector<int>& ids) { pimpl_->elementIds = ids; }
const std::vector<int>& GroupRecord::NodeIds() const { return pimpl_->nodeIds; }
const std::vector<int>& GroupRecord::ElementIds() const { return pimpl_->elementIds; }

// ---- RegionRecord

struct RegionRecord::Body {
  int id = 0;
  std::string name;
  Brenn::CJEXSelection selection;
};
BRENN_RECORD_VALUE_DEFINITIONS(RegionRecord)
RegionRecord::RegionRecord(int id, const std::string& name) {
  pimpl_->id = id;
  pimpl_->name = name;
}
std::string RegionRecord::GetName() const { return pimpl_->name; }
void RegionRecord::SetSelection(const Brenn::CJEXSelection& selection) {
  pimpl_->selection = selection;
}
const Brenn::CJEXSelection& RegionRecord::Selection() const { return pimpl_->selection; }

// ---- PrimitiveRecord

struct PrimitiveRecord::Body {
  int id = 0;
  std::string name;
  std::string neutralName;
  int type = 0;
  PropertyBag properties;
  PropertyBag properties2;
};
BRENN_RECORD_VALUE_DEFINITIONS(PrimitiveRecord)
PrimitiveRecord::PrimitiveRecord(int id, const std::string& name) {
  pimpl_->id = id;
  pimpl_->name = name;
}
std::string PrimitiveRecord::GetName() const { return pimpl_->name; }
std::string PrimitiveRecord::GetNeutralName() const { return pimpl_->neutralName; }
int PrimitiveRecord::GetType() const { return pimpl_->type; }
// The number is stored in any case, but the keyword changes only when the type has a name. Setting
// 3 and then 16 therefore leaves type 16 with the keyword of type 3.
void PrimitiveRecord::SetType(int type) {
  pimpl_->type = type;
  const std::string& name = PrimitiveShape::TypeName(type);
  if (!name.empty()) pimpl_->neutralName = name;
}
PropertyBag& PrimitiveRecord::GetProperties() { return pimpl_->properties; }
const PropertyBag& PrimitiveRecord::Properties() const { return pimpl_->properties; }
PropertyBag& PrimitiveRecord::GetProperties2() { return pimpl_->properties2; }
const PropertyBag& PrimitiveRecord::Properties2() const { return pimpl_->properties2; }

// ---- SolutionRecord

struct SolutionRecord::Body {
  int id = 0;
  std::string name, solverName, typeName, neutralTypeName, analysisName;
  // Pointers that are not owned. Copying a solution copies the addresses, so the copies refer to
  // the same objects, which must outlive them all.
  std::vector<const HostEntity*> loads;
  PropertyBag properties;
  PropertyBag properties2;
};
BRENN_RECORD_VALUE_DEFINITIONS(SolutionRecord)
SolutionRecord::SolutionRecord(int id, const std::string& name, const std::string& solverName,
                               const std::string& typeName, const std::string& neutralTypeName,
                               const std::string& analysisName) {
  pimpl_->id = id;
  pimpl_->name = name;
  pimpl_->solverName = solverName;
  pimpl_->typeName = typeName;
  pimpl_->neutralTypeName = neutralTypeName;
  pimpl_->analysisName = analysisName;
}
std::string SolutionRecord::GetName() const { return pimpl_->name; }
std::string SolutionRecord::GetSolverName() const { return pimpl_->solverName; }
std::string SolutionRecord::GetTypeName() const { return pimpl_->typeName; }
std::string SolutionRecord::GetNeutralTypeName() const { return pimpl_->neutralTypeName; }
std::string SolutionRecord::GetAnalysisName() const { return pimpl_->analysisName; }
// Pass the address of the element inside the model's collection, taken after the insert. The
// address of a local object that was only copied into the set would dangle, and would not match
// the keys of lbcIds, which are addresses of the held objects.
void SolutionRecord::AddLoadId(const HostEntity* object) {
  if (object) pimpl_->loads.push_back(object);
}
const std::vector<const HostEntity*>& SolutionRecord::LoadIds() const { return pimpl_->loads; }
PropertyBag& SolutionRecord::GetProperties() { return pimpl_->properties; }
const PropertyBag& SolutionRecord::Properties() const { return pimpl_->properties; }
PropertyBag& SolutionRecord::GetProperties2() { return pimpl_->properties2; }
const PropertyBag& SolutionRecord::Properties2() const { return pimpl_->properties2; }

}  // namespace BrennVorn
