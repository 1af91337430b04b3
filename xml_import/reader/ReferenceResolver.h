// The references of a solution file resolved once it is read: the materials
// element sets name, the modeling objects, materials, groups and physical
// properties that properties name, the thickness tables of shells, the nodes of
// elements and the members of groups. A reference to something the document
// does not define is named and counted, and the model keeps nothing that points
// nowhere. It also holds the ids already given, so that an id given twice is
// told where it is read.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "xml_import/reader/ReadContext.h"

namespace BrennVorn {
namespace xmlimport {

class ReferenceResolver : private ReaderPart {
 public:
  explicit ReferenceResolver(ReadContext& context) : ReaderPart(context) {}

  // What a property names. A modeling object of a kind (a thermostat, an
  // optical property, an articulation joint, an orbit, ...) is named by its id
  // among the objects of that kind; kModelingObjectRef, by a property whose
  // kind the reader does not know, names whatever modeling object holds the id.
  enum RefKind : int {
    kModelingObjectRef = 0,
    kMaterialRef = 1,
    kGroupRef = 2,
    kPhysicalRef = 3,
    kThermostatRef = 4,
    kOpticalRef = 5,
    kJointRef = 6,
    kOrbitRef = 7,
    kAdvancedOpticalRef = 8,
    kLayerRef = 9,
    kHeadLossRef = 10,
    kDuctHeadLossRef = 11,
    kExternalConditionRef = 12,
    kConvectionPropertyRef = 13,
    kMonteCarloRef = 14,
    kFanControllerRef = 15,
    kScalarRef = 16,
    kAdvancedParameterRef = 17,
    kGenericEntityRef = 18,
    kAblationRef = 19,
    kNonNewtonianRef = 20,
    // An optical property of either kind, the plain one first (a primitive's,
    // which the file does not say).
    kAnyOpticalRef = 21,
    kRefKinds = 22
  };
  // The kind of modeling object a property of that (stored) name names: held as
  // a reference (typed), any modeling object when the name is not known.
  // objectType, the type text the file gives the value, tells an advanced
  // optical property from a plain one.
  static int ModelingObjectKind(const std::string& property,
                                const std::string& objectType = std::string());
  // The kind of modeling object a property held as an integer or a list of
  // integers names, on an object of the owner collection (null: a solution, a
  // physical property, a collector); -1 when its integers name no object.
  static int IntegerReferenceKind(const std::string& property, EntitySet HostModel::*owner);
  // A set's reference to an advanced optical property: held under the kind
  // below until the references are settled, so that it names the advanced
  // optical property of its id and no plain one (the two share the property).
  static constexpr int kAdvancedOpticalBagRef = 100;
  // A primitive's reference to an optical property of either kind, held so
  // until the references are settled.
  static constexpr int kAnyOpticalBagRef = 101;
  // The material an element set names, with the set's type and line.
  struct SetMaterialRef {
    std::string elementType;
    int line;
    int material;
  };
  // A reference by id from a property (or an element set) to a record.
  struct ModelingObjectRef {
    std::string property;  // the property and the object it belongs to
    int line;
    int id;
    int kind = kModelingObjectRef;
  };

  // Starts a document: nothing named yet.
  void Start();

  void AddSetMaterial(const SetMaterialRef& ref) { setMaterials_.push_back(ref); }
  void AddReference(const ModelingObjectRef& ref) { modelingObjectRefs_.push_back(ref); }
  // A thickness table an element set names (by the file's uid), and one the
  // document defines.
  void AddThicknessTableRef(const ModelingObjectRef& ref) { thicknessTableRefs_.push_back(ref); }
  void ThicknessTableRead(int uid) { thicknessTablesRead_.insert(uid); }
  // The model's table id of each thickness table by the file's uid.
  std::map<int, int>& ThicknessTableIds() { return thicknessTableIds_; }
  // A node left out as malformed: the elements naming it are left out.
  void SkipNode(int id) { skippedNodes_.push_back(id); }
  // Marks an element id as read; false when the document gave it before.
  bool NoteElementId(int id);
  // After the elements: the ids read are no longer needed.
  void ForgetElementIds() { elementIdPages_.clear(); }

  // After the document: element sets naming a material the model lacks keep
  // their elements without it; elements naming a node that was left out as
  // malformed, or that the document never defines, are left out. Each is named
  // and counted. The references of the document's solution (not yet filed
  // among the model's) are settled with the rest.
  void CheckReferences(SolutionRecord* solution);

 private:
  // References to modeling objects: one naming no object of its kind is named
  // (above) and not taken; the modeling objects then get ids no two of them
  // share, as the host numbers them all in one series, and the references follow
  // the object they name.
  void SettleModelingObjects(SolutionRecord* solution);

  std::vector<SetMaterialRef> setMaterials_;
  // The modeling objects, materials and groups that properties name, checked once
  // the document is read.
  std::vector<ModelingObjectRef> modelingObjectRefs_;
  // The thickness tables that element sets name (by the file's uid), and the
  // uids of those the document defines.
  std::vector<ModelingObjectRef> thicknessTableRefs_;
  std::set<int> thicknessTablesRead_;
  std::map<int, int> thicknessTableIds_;
  // The ids of nodes left out as malformed.
  std::vector<int> skippedNodes_;
  // The element ids read so far: one bit per id, in pages of 4096 ids, so that
  // dense numbering costs a bit an element and sparse numbering a page at most.
  using IdPage = std::array<std::uint64_t, 64>;
  std::unordered_map<unsigned, IdPage> elementIdPages_;
};

// Thin shells with element-associated data are marked to use it: the data of
// their elements then overrides the collector's thickness and orientation.
void MarkElementDataOverride(ElementStore& store, const std::map<int, PropertyBag>& data);

}  // namespace xmlimport
}  // namespace BrennVorn
