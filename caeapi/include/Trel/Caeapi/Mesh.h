// The mesh: collectors of elements and nodes, and the per-collector data the
// host computes (maps, beam data, constraints).
#pragma once

#include "Trel/Caeapi/Fwd.h"
#include "Trel/Caeapi/Ptr.h"
#include "Trel/Caeapi/Records.h"

namespace Trel {
namespace Caeapi {

// The mesh of a FEM part.
class IMeshManager {
 public:
  virtual ~IMeshManager() = default;
  IMeshManager(const IMeshManager&) = delete;
  IMeshManager& operator=(const IMeshManager&) = delete;

  virtual int NumMeshCollectors() const = 0;
  // Null entries are skipped by the caller.
  virtual CPtr<IMeshCollector> MeshCollector(int i) const = 0;
  // record.id goes in, the nodes are filled. kStatusDone, kStatusBufferTooSmall
  // when record.slots is below the node count, anything else for an unknown id.
  virtual int GetNodesOfElement(ElementRecord& record) const = 0;
  // kStatusDone, kStatusBufferTooSmall when length is below the count + 1 (the
  // list ends at its first 0), anything else for an unknown node.
  virtual int GetElementsOfNode(int nodeId, int* buffer, int length) const = 0;
  virtual CPtr<ILayupOrientation> LayupOrientation() const = 0;
  virtual int NumNodeCollectors() const = 0;
  virtual CPtr<INodeCollector> NodeCollector(int i) const = 0;
  // 1 = found.
  virtual int GetNodeCoordinates(int nodeId, int mode, double xyz[3]) const = 0;
  virtual int NumMeshMatings() const = 0;
  virtual CPtr<IMeshMating> MeshMating(int i) const = 0;

  // kind is "Solid", "Shell", ...; null = refused.
  virtual Ptr<IMeshCollector> CreateMeshCollector(const char* name, const char* kind) = 0;
  // Null = refused.
  virtual Ptr<INodeCollector> CreateNodeCollector() = 0;

 protected:
  IMeshManager() = default;
};

// A group of element collectors; its properties win over theirs.
class IMeshCollector {
 public:
  virtual ~IMeshCollector() = default;
  IMeshCollector(const IMeshCollector&) = delete;
  IMeshCollector& operator=(const IMeshCollector&) = delete;

  virtual const char* Name() const = 0;
  virtual int NumElementCollectors() const = 0;
  virtual CPtr<IElementCollector> ElementCollector(int j) const = 0;
  virtual CPtr<IPropertyTable> PropertyTable() const = 0;
  virtual Ptr<IPropertyTable> PropertyTableForWrite() = 0;
  // family is the element type keyword ("TET4").
  virtual Ptr<IElementCollector> CreateElementCollector(const char* name, const char* family) = 0;
  // The reference form: the reference collector is named referenceName.
  virtual Ptr<IElementCollector> CreateElementCollectorRef(const char* name,
                                                           const char* referenceName,
                                                           const char* family) = 0;

 protected:
  IMeshCollector() = default;
};

// Elements of one type with their properties.
class IElementCollector {
 public:
  virtual ~IElementCollector() = default;
  IElementCollector(const IElementCollector&) = delete;
  IElementCollector& operator=(const IElementCollector&) = delete;

  virtual int NumElements() const = 0;
  virtual const char* Name() const = 0;
  virtual const char* FamilyName() const = 0;
  virtual const char* RecipeName() const = 0;
  virtual const char* ElementTypeName() const = 0;
  virtual bool IsActiveInNavigator() const = 0;
  virtual bool IsMarkedForExport() const = 0;
  // Null unless the collector was created in the reference form.
  virtual CPtr<IReferenceCollector> ReferenceCollector() const = 0;
  // kStatusDone, kStatusBufferTooSmall when element.slots is below the node
  // count, anything else = not delivered. An ead.flags of 0 means no associated data.
  virtual int GetElement(int index, ElementRecord& element, EADRecord& ead) const = 0;
  virtual int MaxNodeCount() const = 0;
  virtual bool IsInSubset(int index) const = 0;
  // May be null.
  virtual CPtr<IBeamCollInfo> BeamCollInfo(CPtr<ISectionRef> section,
                                           CPtr<ISectionOrientationValue> orientation,
                                           CPtr<ISectionOffsetValue> offset) const = 0;
  virtual CPtr<IConstraintColl> ConstraintCollection() const = 0;
  // Host kinds 0 to 4.
  virtual CPtr<IMaterialOrientationMap> MaterialOrientationMap(int hostKind) const = 0;
  // Host kinds 0 to 5.
  virtual CPtr<IThicknessMap> ThicknessMap(int hostKind) const = 0;
  virtual CPtr<IPropertyTable> PropertyTable() const = 0;
  virtual Ptr<IPropertyTable> PropertyTableForWrite() = 0;
  virtual Ptr<IPropertyTable> ReferencePropertyTableForWrite() = 0;

  // Node ids are read up to the first 0 or element.slots. 1 = created.
  virtual int CreateElement(const ElementRecord& element) = 0;
  virtual int CreateElementWithEad(const ElementRecord& element, const EADRecord& ead) = 0;
  // ids holds count element ids, nodeIds count * slotsPerElement node ids. 1 = created.
  virtual int CreateElements(int count, const int* ids, int slotsPerElement,
                             const int* nodeIds) = 0;

 protected:
  IElementCollector() = default;
};

// The reference collector of a collector created in the reference form.
class IReferenceCollector {
 public:
  virtual ~IReferenceCollector() = default;
  IReferenceCollector(const IReferenceCollector&) = delete;
  IReferenceCollector& operator=(const IReferenceCollector&) = delete;

  virtual const char* Name() const = 0;
  virtual CPtr<IPropertyTable> PropertyTable() const = 0;

 protected:
  IReferenceCollector() = default;
};

// Nodes with their displacement and reference coordinate systems. The node
// cursor lives in the view, so two views walk independently.
class INodeCollector {
 public:
  virtual ~INodeCollector() = default;
  INodeCollector(const INodeCollector&) = delete;
  INodeCollector& operator=(const INodeCollector&) = delete;

  virtual int NumNodes() const = 0;
  virtual bool GetFirstNode(NodeRecord& node, CPtr<ICsys>& displacement,
                            CPtr<ICsys>& reference) const = 0;
  virtual bool GetNextNode(NodeRecord& node, CPtr<ICsys>& displacement,
                           CPtr<ICsys>& reference) const = 0;
  virtual void SetDefaultCsys(CPtr<ICsys> displacement, CPtr<ICsys> reference) = 0;
  // 1 = added.
  virtual int AddNode(const NodeRecord& node, CPtr<ICsys> displacement, CPtr<ICsys> reference) = 0;

 protected:
  INodeCollector() = default;
};

// Layup coordinate systems by element. With errors, every answer is unusable.
class ILayupOrientation {
 public:
  virtual ~ILayupOrientation() = default;
  ILayupOrientation(const ILayupOrientation&) = delete;
  ILayupOrientation& operator=(const ILayupOrientation&) = delete;

  virtual int NumErrors() const = 0;
  virtual CPtr<ICsys> CsysOfElement(int label) const = 0;

 protected:
  ILayupOrientation() = default;
};

// Thickness entries; for element-based kinds a is the element, b the node.
class IThicknessMap {
 public:
  virtual ~IThicknessMap() = default;
  IThicknessMap(const IThicknessMap&) = delete;
  IThicknessMap& operator=(const IThicknessMap&) = delete;

  virtual int NumEntries() const = 0;
  // 1 while an entry is delivered.
  virtual int GetFirstEntry(int& a, int& b, double& value) const = 0;
  virtual int GetNextEntry(int& a, int& b, double& value) const = 0;

 protected:
  IThicknessMap() = default;
};

// Material orientation by element, as an angle or a coordinate system.
class IMaterialOrientationMap {
 public:
  virtual ~IMaterialOrientationMap() = default;
  IMaterialOrientationMap(const IMaterialOrientationMap&) = delete;
  IMaterialOrientationMap& operator=(const IMaterialOrientationMap&) = delete;

  virtual void First() const = 0;
  // 1 while delivered.
  virtual int GetCurrentAngle(int& element, double& angle) const = 0;
  virtual int GetCurrentCsys(int& element, CPtr<ICsys>& csys) const = 0;
  // 1 while moved.
  virtual int Next() const = 0;

 protected:
  IMaterialOrientationMap() = default;
};

// Beam section data of a collector.
class IBeamCollInfo {
 public:
  virtual ~IBeamCollInfo() = default;
  IBeamCollInfo(const IBeamCollInfo&) = delete;
  IBeamCollInfo& operator=(const IBeamCollInfo&) = delete;

  virtual bool IsTapered() const = 0;
  virtual CPtr<ISectionRef> SectionRef(int k) const = 0;

 protected:
  IBeamCollInfo() = default;
};

// The fore and aft ends of a beam section reference; either may be null.
class ISectionRef {
 public:
  virtual ~ISectionRef() = default;
  ISectionRef(const ISectionRef&) = delete;
  ISectionRef& operator=(const ISectionRef&) = delete;

  virtual bool IsTapered() const = 0;
  virtual CPtr<ISectionRefData> ForeData() const = 0;
  virtual CPtr<ISectionRefData> AftData() const = 0;

 protected:
  ISectionRef() = default;
};

// One end of a beam section reference.
class ISectionRefData {
 public:
  virtual ~ISectionRefData() = default;
  ISectionRefData(const ISectionRefData&) = delete;
  ISectionRefData& operator=(const ISectionRefData&) = delete;

  virtual CPtr<ISection> Section() const = 0;
  virtual void GetVectors(double a[3], double b[3]) const = 0;
  virtual void GetEndVector(double c[3]) const = 0;

 protected:
  ISectionRefData() = default;
};

// Constraint equations of a collector or a mesh mating.
class IConstraintColl {
 public:
  virtual ~IConstraintColl() = default;
  IConstraintColl(const IConstraintColl&) = delete;
  IConstraintColl& operator=(const IConstraintColl&) = delete;

  virtual int NumConstraints() const = 0;
  virtual CPtr<IConstraint> Constraint(int i) const = 0;
  virtual int MatingKind() const = 0;
  // side 1 or 2.
  virtual int SideType(int side) const = 0;

 protected:
  IConstraintColl() = default;
};

// One constraint equation.
class IConstraint {
 public:
  virtual ~IConstraint() = default;
  IConstraint(const IConstraint&) = delete;
  IConstraint& operator=(const IConstraint&) = delete;

  virtual void GetKey(int& keyId, double& constant) const = 0;
  virtual int NumTerms() const = 0;
  virtual void GetTerm(int i, int& node, double& coefficient) const = 0;

 protected:
  IConstraint() = default;
};

// A mesh-mating condition.
class IMeshMating {
 public:
  virtual ~IMeshMating() = default;
  IMeshMating(const IMeshMating&) = delete;
  IMeshMating& operator=(const IMeshMating&) = delete;

  virtual const char* Name() const = 0;
  // May be null.
  virtual CPtr<IConstraintColl> ConstraintCollection() const = 0;

 protected:
  IMeshMating() = default;
};

}  // namespace Caeapi
}  // namespace Trel
