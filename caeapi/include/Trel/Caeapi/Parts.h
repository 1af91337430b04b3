// The FEM and SIM parts, their solutions, steps and LBC groups.
#pragma once

#include "Trel/Caeapi/Fwd.h"
#include "Trel/Caeapi/Ptr.h"
#include "Trel/Caeapi/Records.h"

namespace Trel {
namespace Caeapi {

// The finite-element part: mesh, materials, physical properties, sections,
// coordinate systems, modeling objects and groups. Managers answer null when the
// part has none.
class IFem {
 public:
  virtual ~IFem() = default;
  IFem(const IFem&) = delete;
  IFem& operator=(const IFem&) = delete;

  virtual const char* FileName() const = 0;
  virtual const char* SolverName() const = 0;
  virtual const char* AnalysisType() const = 0;
  virtual bool IsUpdatePending() const = 0;
  virtual bool HasAssemblyLabelConflicts() const = 0;

  // The selector is ignored by the host (callers pass 0).
  virtual CPtr<IMeshManager> MeshManager(int selector) const = 0;
  virtual CPtr<IMaterialManager> MaterialManager() const = 0;
  virtual CPtr<ISectionManager> SectionManager() const = 0;
  virtual CPtr<ICsysManager> CsysManager() const = 0;
  virtual CPtr<IPhysicalManager> PhysicalManager() const = 0;
  virtual CPtr<ISsmoManager> SsmoManager() const = 0;
  // Used both for reading and for creating groups.
  virtual Ptr<IGroupManager> GroupManager() const = 0;

  virtual const char* GeometryFileName() const = 0;
  // 1 = written.
  virtual int WriteGeometry(const char* path) const = 0;

  virtual void Prepare() = 0;
  virtual void FinishReferences() = 0;

  // Writable managers, or null.
  virtual Ptr<IMeshManager> MeshManagerForWrite() = 0;
  virtual Ptr<IMaterialManager> MaterialManagerForWrite() = 0;
  virtual Ptr<ISectionManager> SectionManagerForWrite() = 0;
  virtual Ptr<IPhysicalManager> PhysicalManagerForWrite() = 0;
  virtual Ptr<ISsmoManager> SsmoManagerForWrite() = 0;
  virtual Ptr<ICsysManager> CsysManagerForWrite() = 0;
  virtual Ptr<IFieldsManager> FieldsManager() = 0;

 protected:
  IFem() = default;
};

// The simulation part: solutions, loads and constraints, and the simulation's
// own managers (null when it has none).
class ISim {
 public:
  virtual ~ISim() = default;
  ISim(const ISim&) = delete;
  ISim& operator=(const ISim&) = delete;

  // The ".sim" path.
  virtual const char* FileName() const = 0;
  // Null when there is none; asked anew on every call.
  virtual Ptr<ISolution> ActiveSolution() = 0;

  virtual Ptr<IMaterialManager> MaterialManager() = 0;
  virtual Ptr<IPhysicalManager> PhysicalManager() = 0;
  virtual Ptr<IRegionManager> RegionManager() = 0;
  virtual Ptr<ISsmoManager> SsmoManager() = 0;
  virtual Ptr<IDOFSetManager> DofSetManager() = 0;
  virtual Ptr<IFieldsManager> FieldsManager() = 0;

  virtual void Prepare() = 0;
  // Null = refused.
  virtual Ptr<ISolution> CreateSolution(const char* solver, const char* analysis,
                                        const char* neutralType, const char* name) = 0;
  // Null = refused. The type keyword becomes the LBC's neutral name; reserved is 0.
  virtual Ptr<ILbc> CreateLbc(const char* name, const char* typeKeyword, int reserved) = 0;

  // Every LBC of the SIM, in creation order.
  virtual int NumLbcs() const = 0;
  virtual Ptr<ILbc> Lbc(int i) = 0;

 protected:
  ISim() = default;
};

// A solution of the SIM with its properties, solver parameters, LBC groups and
// steps.
class ISolution {
 public:
  virtual ~ISolution() = default;
  ISolution(const ISolution&) = delete;
  ISolution& operator=(const ISolution&) = delete;

  virtual CPtr<IPropertyTable> PropertyTable() const = 0;
  virtual Ptr<IPropertyTable> PropertyTableForWrite() = 0;
  virtual CPtr<IPropertyTable> SolverParameterTable() const = 0;
  virtual Ptr<IPropertyTable> SolverParameterTableForWrite() = 0;

  virtual const char* Name() const = 0;
  virtual const char* TypeName() const = 0;
  virtual const char* AnalysisName() const = 0;
  virtual const char* SolverName() const = 0;

  virtual void Finish() = 0;

  // kind is an LbcGroupKind; may be null.
  virtual Ptr<ILbcGroup> LbcGroup(int kind) = 0;

  virtual int NumSteps() const = 0;
  virtual Ptr<IStep> Step(int i) = 0;
  virtual Ptr<IStep> ActiveStep() = 0;
  // Null = refused.
  virtual Ptr<IStep> CreateStep(const char* neutralType, const char* name) = 0;

 protected:
  ISolution() = default;
};

// A step of a solution.
class IStep {
 public:
  virtual ~IStep() = default;
  IStep(const IStep&) = delete;
  IStep& operator=(const IStep&) = delete;

  virtual const char* Name() const = 0;
  virtual const char* NeutralName() const = 0;
  // May be null.
  virtual CPtr<IPropertyTable> PropertyTable() const = 0;
  virtual Ptr<IPropertyTable> PropertyTableForWrite() = 0;
  // kind is an LbcGroupKind; kLoads is the step's load collection.
  virtual Ptr<ILbcGroup> LbcGroup(int kind) = 0;

 protected:
  IStep() = default;
};

// The LBCs of one kind of a solution or step.
class ILbcGroup {
 public:
  virtual ~ILbcGroup() = default;
  ILbcGroup(const ILbcGroup&) = delete;
  ILbcGroup& operator=(const ILbcGroup&) = delete;

  virtual int NumLbcs() const = 0;
  // Entries may be null.
  virtual Ptr<ILbc> Lbc(int i) const = 0;
  // 1 = added.
  virtual int AddLbc(Ptr<ILbc> lbc) = 0;

 protected:
  ILbcGroup() = default;
};

}  // namespace Caeapi
}  // namespace Trel
