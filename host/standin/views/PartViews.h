// The FEM and SIM parts, their solutions and steps with their LBC groups.
#pragma once

#include "Trel/Caeapi/Parts.h"
#include "host/standin/views/EntityViews.h"
#include "host/standin/views/ViewBase.h"

namespace standin {

// A view on one FEM record, reached through the shared store and a key. ViewBase is a private
// base, so users of the interface cannot get at the store or key through it; StoreRef and
// OwnerStore are the way to learn which entity stands behind the view.
class FemView : public Trel::Caeapi::IFem, public EntityView, private ViewBase {
 public:
  // The pointer is taken by value and moved on, which saves a second reference count change. The
  // key must name a FEM in this store, since Data looks it up there.
  FemView(std::shared_ptr<Store> store, int key) : ViewBase(std::move(store), key) {}

  EntityRef StoreRef() const override { return EntityRef{Family::Fem, key_}; }
  // The raw pointer passes no ownership. It stays valid while this view lives, because the view
  // shares the store; a caller that needs it longer must hold the store itself.
  const Store* OwnerStore() const override { return store_.get(); }
  const char* FileName() const override;
  const char* SolverName() const override;
  const char* AnalysisType() const override;
  bool IsUpdatePending() const override;
  bool HasAssemblyLabelConflicts() const override;
  Trel::Caeapi::CPtr<Trel::Caeapi::IMeshManager> MeshManager(int selector) const override;
  Trel::Caeapi::CPtr<Trel::Caeapi::IMaterialManager> MaterialManager() const override;
  Trel::Caeapi::CPtr<Trel::Caeapi::ISectionManager> SectionManager() const override;
  Trel::Caeapi::CPtr<Trel::Caeapi::ICsysManager> CsysManager() const override;
  Trel::Caeapi::CPtr<Trel::Caeapi::IPhysicalManager> PhysicalManager() const override;
  Trel::Caeapi::CPtr<Trel::Caeapi::ISsmoManager> SsmoManager() const override;
  Trel::Caeapi::Ptr<Trel::Caeapi::IGroupManager> GroupManager() const override;
  const char* GeometryFileName() const override;
  // Writes a one-line placeholder file.
  int WriteGeometry(const char* path) const override;
  void Prepare() override;
  void FinishReferences() override;
  Trel::Caeapi::Ptr<Trel::Caeapi::IMeshManager> MeshManagerForWrite() override;
  Trel::Caeapi::Ptr<Trel::Caeapi::IMaterialManager> MaterialManagerForWrite() override;
  Trel::Caeapi::Ptr<Trel::Caeapi::ISectionManager> SectionManagerForWrite() override;
  Trel::Caeapi::Ptr<Trel::Caeapi::IPhysicalManager> PhysicalManagerForWrite() override;
  Trel::Caeapi::Ptr<Trel::Caeapi::ISsmoManager> SsmoManagerForWrite() override;
  Trel::Caeapi::Ptr<Trel::Caeapi::ICsysManager> CsysManagerForWrite() override;
  Trel::Caeapi::Ptr<Trel::Caeapi::IFieldsManager> FieldsManager() override;

 private:
  // Looks the record up anew on each call, so changes made through other views show at once. The
  // result is const, so a method that changes the record must go through the store.
  const FemData& Data() const { return store_->fems.at(key_); }
  // Returns the writable pointer type, which the const getter narrows to its read-only one.
  Trel::Caeapi::Ptr<Trel::Caeapi::ICsysManager> Csys(const char* operation) const;
};

// The view of a SIM part and the starting point for creating solutions and LBCs. New entities are
// filed in the store under this part's key, so they outlast the view that made them.
class SimView : public Trel::Caeapi::ISim, public EntityView, private ViewBase {
 public:
  SimView(std::shared_ptr<Store> store, int key) : ViewBase(std::move(store), key) {}

  EntityRef StoreRef() const override { return EntityRef{Family::Sim, key_}; }
  const Store* OwnerStore() const override { return store_.get(); }
  const char* FileName() const override;
  // Null when the part has no active solution, so callers must test the result.
  Trel::Caeapi::Ptr<Trel::Caeapi::ISolution> ActiveSolution() override;
  Trel::Caeapi::Ptr<Trel::Caeapi::IMaterialManager> MaterialManager() override;
  Trel::Caeapi::Ptr<Trel::Caeapi::IPhysicalManager> PhysicalManager() override;
  Trel::Caeapi::Ptr<Trel::Caeapi::IRegionManager> RegionManager() override;
  Trel::Caeapi::Ptr<Trel::Caeapi::ISsmoManager> SsmoManager() override;
  Trel::Caeapi::Ptr<Trel::Caeapi::IDOFSetManager> DofSetManager() override;
  Trel::Caeapi::Ptr<Trel::Caeapi::IFieldsManager> FieldsManager() override;
  void Prepare() override;
  // The new solution becomes the active one. Its properties and solver
  // parameters come from the templates or from the schema of an existing
  // solution of the same neutral type.
  Trel::Caeapi::Ptr<Trel::Caeapi::ISolution> CreateSolution(const char* solver,
                                                            const char* analysis,
                                                            const char* neutralType,
                                                            const char* name) override;
  // Returns null and adds nothing for a null text, a refused call or an unknown keyword.
  Trel::Caeapi::Ptr<Trel::Caeapi::ILbc> CreateLbc(const char* name, const char* typeKeyword,
                                                  int reserved) override;
  int NumLbcs() const override;
  // Takes a position from 0 to NumLbcs() - 1 and returns null outside that range.
  Trel::Caeapi::Ptr<Trel::Caeapi::ILbc> Lbc(int i) override;

 private:
  const SimData& Data() const { return store_->sims.at(key_); }
};

// A view on one solution record. The record holds keys for its two property tables and a list of
// step keys, so tables and steps are separate store entries that get their own views.
class SolutionView : public Trel::Caeapi::ISolution, public EntityView, private ViewBase {
 public:
  SolutionView(std::shared_ptr<Store> store, int key) : ViewBase(std::move(store), key) {}

  EntityRef StoreRef() const override { return EntityRef{Family::Solution, key_}; }
  const Store* OwnerStore() const override { return store_.get(); }
  Trel::Caeapi::CPtr<Trel::Caeapi::IPropertyTable> PropertyTable() const override;
  Trel::Caeapi::Ptr<Trel::Caeapi::IPropertyTable> PropertyTableForWrite() override;
  Trel::Caeapi::CPtr<Trel::Caeapi::IPropertyTable> SolverParameterTable() const override;
  Trel::Caeapi::Ptr<Trel::Caeapi::IPropertyTable> SolverParameterTableForWrite() override;
  const char* Name() const override;
  const char* TypeName() const override;
  const char* AnalysisName() const override;
  const char* SolverName() const override;
  void Finish() override;
  // The kind must lie between kLoads and kSimulationObjects; anything else is recorded as a misuse
  // and gives null.
  Trel::Caeapi::Ptr<Trel::Caeapi::ILbcGroup> LbcGroup(int kind) override;
  int NumSteps() const override;
  Trel::Caeapi::Ptr<Trel::Caeapi::IStep> Step(int i) override;
  // Unlike the active solution, which the part keeps as a key, the active step is found by
  // searching for a flag on the steps.
  Trel::Caeapi::Ptr<Trel::Caeapi::IStep> ActiveStep() override;
  Trel::Caeapi::Ptr<Trel::Caeapi::IStep> CreateStep(const char* neutralType,
                                                    const char* name) override;

 private:
  const SolutionData& Data() const { return store_->solutions.at(key_); }
  // setKey is the key of a property table, not of the solution; passing key_ would open the wrong
  // entry.
  Trel::Caeapi::Ptr<Trel::Caeapi::IPropertyTable> Table(const char* operation, int setKey) const;
};

// A view on one step, with a single property table and its own LBC groups. Those groups are opened
// with the step's key, so they are distinct from the groups of the solution that owns the step.
class StepView : public Trel::Caeapi::IStep, public EntityView, private ViewBase {
 public:
  StepView(std::shared_ptr<Store> store, int key) : ViewBase(std::move(store), key) {}

  EntityRef StoreRef() const override { return EntityRef{Family::Step, key_}; }
  const Store* OwnerStore() const override { return store_.get(); }
  const char* Name() const override;
  const char* NeutralName() const override;
  Trel::Caeapi::CPtr<Trel::Caeapi::IPropertyTable> PropertyTable() const override;
  Trel::Caeapi::Ptr<Trel::Caeapi::IPropertyTable> PropertyTableForWrite() override;
  Trel::Caeapi::Ptr<Trel::Caeapi::ILbcGroup> LbcGroup(int kind) override;

 private:
  const StepData& Data() const { return store_->steps.at(key_); }
  // Needs no table key, unlike its counterpart in SolutionView, because a step has just one table
  // to offer.
  Trel::Caeapi::Ptr<Trel::Caeapi::IPropertyTable> Table(const char* operation) const;
};

}  // namespace standin
