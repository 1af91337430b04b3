// Materials, physical properties and laminates, sections, modeling objects and
// coordinate systems. Entities the managers match answer IsSame; handles are new
// view objects on every call, so pointer equality never means the same entity.
#pragma once

#include "Trel/Caeapi/Fwd.h"
#include "Trel/Caeapi/Ptr.h"
#include "Trel/Caeapi/Records.h"

namespace Trel {
namespace Caeapi {

class IMaterialManager {
 public:
  virtual ~IMaterialManager() = default;
  IMaterialManager(const IMaterialManager&) = delete;
  IMaterialManager& operator=(const IMaterialManager&) = delete;

  virtual int NumMaterials() const = 0;
  virtual CPtr<IMaterial> Material(int i) const = 0;
  virtual CPtr<IMaterial> FindMaterial(const char* name) const = 0;
  // Null = refused.
  virtual Ptr<IMaterial> CreateMaterial(const char* className) = 0;

 protected:
  IMaterialManager() = default;
};

class IMaterial {
 public:
  virtual ~IMaterial() = default;
  IMaterial(const IMaterial&) = delete;
  IMaterial& operator=(const IMaterial&) = delete;

  virtual const char* Name() const = 0;
  // "IsotropicMaterial", ...
  virtual const char* ClassName() const = 0;
  virtual int Label() const = 0;
  // "PlyMaterial", ...
  virtual const char* Category() const = 0;
  virtual bool Flag() const = 0;
  virtual CPtr<IPropertyTable> PropertyTable() const = 0;
  virtual bool IsSame(const IMaterial& other) const = 0;
  virtual void SetLabel(int label) = 0;
  virtual void SetName(const char* name) = 0;
  // The lazily filled property table.
  virtual Ptr<IPropertyTable> PropertyTableForWrite() = 0;

 protected:
  IMaterial() = default;
};

class IPhysicalManager {
 public:
  virtual ~IPhysicalManager() = default;
  IPhysicalManager(const IPhysicalManager&) = delete;
  IPhysicalManager& operator=(const IPhysicalManager&) = delete;

  virtual int NumPhysicals() const = 0;
  virtual CPtr<IPhysical> Physical(int i) const = 0;
  virtual Ptr<IPhysical> CreatePhysical(const char* typeName) = 0;

 protected:
  IPhysicalManager() = default;
};

// A physical property. A laminate is reached by dynamic_pointer_cast to
// ILaminatePhysical.
class IPhysical {
 public:
  virtual ~IPhysical() = default;
  IPhysical(const IPhysical&) = delete;
  IPhysical& operator=(const IPhysical&) = delete;

  // False = not loaded.
  virtual bool IsLoaded() const = 0;
  virtual int Label() const = 0;
  virtual const char* Name() const = 0;
  virtual const char* ClassName() const = 0;
  virtual CPtr<IPropertyTable> PropertyTable() const = 0;
  virtual bool IsSame(const IPhysical& other) const = 0;
  virtual void SetName(const char* name) = 0;
  virtual void SetLabel(int label) = 0;
  virtual Ptr<IPropertyTable> PropertyTableForWrite() = 0;

 protected:
  IPhysical() = default;
};

// A laminate: zones and plies, and two further property tables.
class ILaminatePhysical : public IPhysical {
 public:
  ~ILaminatePhysical() override = default;
  ILaminatePhysical(const ILaminatePhysical&) = delete;
  ILaminatePhysical& operator=(const ILaminatePhysical&) = delete;

  virtual bool IsInherited() const = 0;
  virtual bool IsZoned() const = 0;
  // Negative is an error for the caller.
  virtual int NumZones() const = 0;
  virtual CPtr<ILaminateZone> Zone(int i) const = 0;
  virtual int NumPlies() const = 0;
  virtual CPtr<ILaminatePly> Ply(int i) const = 0;
  // The second table.
  virtual CPtr<IPropertyTable> LaminatePropertyTable() const = 0;
  // The third table.
  virtual CPtr<IPropertyTable> DetailPropertyTable() const = 0;
  virtual int NameListSize(int listKind, int list) const = 0;
  virtual const char* NameListEntry(int listKind, int list, int i) const = 0;
  // material may be null. 1 = added.
  virtual int AddPly(CPtr<IMaterial> material, double angle, double thickness, int plyNumber) = 0;
  virtual Ptr<IPropertyTable> LaminatePropertyTableForWrite() = 0;

 protected:
  ILaminatePhysical() = default;
};

class ILaminateZone {
 public:
  virtual ~ILaminateZone() = default;
  ILaminateZone(const ILaminateZone&) = delete;
  ILaminateZone& operator=(const ILaminateZone&) = delete;

  virtual int NumPlies() const = 0;
  virtual CPtr<ILaminatePly> Ply(int i) const = 0;
  virtual int StackingRecipe() const = 0;
  virtual int ReferencePlaneLocation() const = 0;
  virtual double BottomFiberDistance() const = 0;
  virtual CPtr<IPropertyTable> PropertyTable() const = 0;
  virtual int NameListSize(int listKind, int list) const = 0;
  virtual const char* NameListEntry(int listKind, int list, int i) const = 0;
  virtual int NumElements() const = 0;
  // Answers the number of labels filled, at most n.
  virtual int GetElementLabels(int* buffer, int n) const = 0;

 protected:
  ILaminateZone() = default;
};

class ILaminatePly {
 public:
  virtual ~ILaminatePly() = default;
  ILaminatePly(const ILaminatePly&) = delete;
  ILaminatePly& operator=(const ILaminatePly&) = delete;

  virtual CPtr<IMaterial> Material() const = 0;
  virtual double Angle() const = 0;
  // In host units.
  virtual double Thickness() const = 0;
  virtual int PlyNumber() const = 0;

 protected:
  ILaminatePly() = default;
};

class ISectionManager {
 public:
  virtual ~ISectionManager() = default;
  ISectionManager(const ISectionManager&) = delete;
  ISectionManager& operator=(const ISectionManager&) = delete;

  virtual int NumSections() const = 0;
  virtual CPtr<ISection> Section(int i) const = 0;
  virtual Ptr<ISection> CreateSection(const char* typeName) = 0;

 protected:
  ISectionManager() = default;
};

// A beam section.
class ISection {
 public:
  virtual ~ISection() = default;
  ISection(const ISection&) = delete;
  ISection& operator=(const ISection&) = delete;

  virtual const char* TypeName() const = 0;
  virtual const char* Name() const = 0;
  virtual bool GetBetween(CPtr<ISection>& a, CPtr<ISection>& b, double& fraction) const = 0;
  virtual bool IsSame(const ISection& other) const = 0;
  virtual CPtr<IPropertyTable> PropertyTable() const = 0;
  virtual void SetName(const char* name) = 0;
  virtual Ptr<IPropertyTable> PropertyTableForWrite() = 0;

 protected:
  ISection() = default;
};

// Modeling objects (and simulation objects).
class ISsmoManager {
 public:
  virtual ~ISsmoManager() = default;
  ISsmoManager(const ISsmoManager&) = delete;
  ISsmoManager& operator=(const ISsmoManager&) = delete;

  virtual int NumSsmos() const = 0;
  virtual CPtr<ISsmo> Ssmo(int i) const = 0;
  // solution is null for a plain modeling object, else the target solution.
  virtual Ptr<ISsmo> CreateSsmo(const char* typeName, CPtr<ISolution> solution) = 0;

 protected:
  ISsmoManager() = default;
};

// A modeling object.
class ISsmo {
 public:
  virtual ~ISsmo() = default;
  ISsmo(const ISsmo&) = delete;
  ISsmo& operator=(const ISsmo&) = delete;

  virtual bool IsLoaded() const = 0;
  // The object's number.
  virtual int Label() const = 0;
  virtual const char* Name() const = 0;
  virtual const char* TypeName() const = 0;
  virtual int Kind() const = 0;
  virtual CPtr<IPropertyTable> PropertyTable() const = 0;
  virtual bool IsSame(const ISsmo& other) const = 0;
  virtual void SetName(const char* name) = 0;
  virtual void SetLabel(int label) = 0;
  virtual Ptr<IPropertyTable> PropertyTableForWrite() = 0;

 protected:
  ISsmo() = default;
};

class ICsysManager {
 public:
  virtual ~ICsysManager() = default;
  ICsysManager(const ICsysManager&) = delete;
  ICsysManager& operator=(const ICsysManager&) = delete;

  virtual CPtr<ICsys> CsysOfLabel(int label) const = 0;
  // Null = refused. The z axis is x cross y.
  virtual Ptr<ICsys> CreateCsys(int type, const double origin[3], const double xAxis[3],
                                const double yAxis[3]) = 0;

 protected:
  ICsysManager() = default;
};

// A coordinate system; vectors and origin in host length units.
class ICsys {
 public:
  virtual ~ICsys() = default;
  ICsys(const ICsys&) = delete;
  ICsys& operator=(const ICsys&) = delete;

  virtual int Label() const = 0;
  // 1 cylindrical, 2 spherical, any other rectangular.
  virtual int Type() const = 0;
  virtual void GetOrigin(double origin[3]) const = 0;
  virtual void GetXAxis(double axis[3]) const = 0;
  virtual void GetYAxis(double axis[3]) const = 0;
  virtual void GetZAxis(double axis[3]) const = 0;

 protected:
  ICsys() = default;
};

}  // namespace Caeapi
}  // namespace Trel
