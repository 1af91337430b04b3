/*
 * Answers calls on a FEM part, a SIM part, a solution and a step out of a shared Store, where an
 * integer key picks the entity. A call goes through Enter under its interface name; the answer can
 * turn a getter's result into null or stop a creator, while plain value getters ignore it.
 * Creators then add to the store, record what they made and return a view on the new key. Control
 * runs from SIM part to solution to step, and property tables and LBC groups are reached from both
 * solutions and steps. Because state lives in the store, two views with the same key read the same
 * data.
 */
#include "host/standin/views/PartViews.h"

#include <fstream>

#include "host/standin/SolutionDefaults.h"
#include "host/standin/views/CsysViews.h"
#include "host/standin/views/EntityViews.h"
#include "host/standin/views/FieldViews.h"
#include "host/standin/views/LbcViews.h"
#include "host/standin/views/MeshViews.h"
#include "host/standin/views/PropertyTableView.h"

namespace standin {

using namespace Trel::Caeapi;

namespace {

// Kinds outside 1-3 are a misuse.
bool CheckGroupKind(Recorder& recorder, const char* operation, int kind) {
  // Both ends are inclusive and lean on the numeric order of the kind constants, so a kind added
  // outside this span is rejected until the bounds change. For example, kind 4 is recorded as "LBC
  // group kind 4" and yields false.
  if (kind < kLoads || kind > kSimulationObjects) {
    recorder.Misuse(operation, "LBC group kind " + std::to_string(kind));
    return false;
  }
  return true;
}

}  // namespace

// ---- FEM ----

const char* FemView::FileName() const {
  Enter("IFem::FileName");
  return Keep("FileName", Data().file);
}

const char* FemView::SolverName() const {
  Enter("IFem::SolverName");
  return Keep("SolverName", Data().solver);
}

const char* FemView::AnalysisType() const {
  Enter("IFem::AnalysisType");
  return Keep("AnalysisType", Data().analysis);
}

bool FemView::IsUpdatePending() const {
  Enter("IFem::IsUpdatePending");
  return Data().updatePending;
}

bool FemView::HasAssemblyLabelConflicts() const {
  Enter("IFem::HasAssemblyLabelConflicts");
  return Data().labelConflicts;
}

CPtr<IMeshManager> FemView::MeshManager(int selector) const {
  const char* operation = "IFem::MeshManager";
  const bool absent = Enter(operation).absent;
  // The selector goes into the record before the absent test, so it is logged even when the caller
  // gets null. It has no influence on the view returned, which is built from the FEM key alone.
  RecordEffect(operation, "selector " + std::to_string(selector));
  if (absent) return nullptr;
  return MakeMeshManagerView(store_, key_);
}

CPtr<IMaterialManager> FemView::MaterialManager() const {
  if (Enter("IFem::MaterialManager").absent) return nullptr;
  return MakeMaterialManagerView(store_, key_);
}

CPtr<ISectionManager> FemView::SectionManager() const {
  if (Enter("IFem::SectionManager").absent) return nullptr;
  return MakeSectionManagerView(store_, key_);
}

// Shared by the const and the for-write getter. The caller passes its own interface name, so Enter
// sees the method that was really called and not this helper.
Ptr<ICsysManager> FemView::Csys(const char* operation) const {
  if (Enter(operation).absent) return nullptr;
  return Trel::Caeapi::make_shared<CsysManagerView>(store_, key_);
}

CPtr<ICsysManager> FemView::CsysManager() const { return Csys("IFem::CsysManager"); }

CPtr<IPhysicalManager> FemView::PhysicalManager() const {
  if (Enter("IFem::PhysicalManager").absent) return nullptr;
  return MakePhysicalManagerView(store_, key_);
}

CPtr<ISsmoManager> FemView::SsmoManager() const {
  if (Enter("IFem::SsmoManager").absent) return nullptr;
  return MakeSsmoManagerView(store_, key_);
}

Ptr<IGroupManager> FemView::GroupManager() const {
  if (Enter("IFem::GroupManager").absent) return nullptr;
  return MakeGroupManagerView(store_, key_);
}

const char* FemView::GeometryFileName() const {
  Enter("IFem::GeometryFileName");
  return Keep("GeometryFileName", Data().geometryFile);
}

int FemView::WriteGeometry(const char* path) const {
  const char* operation = "IFem::WriteGeometry";
  // A refused call returns here before the path is looked at, and the null test has to come before
  // the stream is opened with that path.
  if (Enter(operation).refused || IsNullText(operation, path)) return 0;
  // Truncation replaces an existing file, and binary mode keeps the newline a single byte on every
  // platform.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << "geometry of " << Data().file << "\n";
  // Closing flushes the buffer, so a late write error reaches the stream state before it is tested
  // for the return value. A path that cannot be opened also ends in 0, because the failed state
  // persists through the write and the close.
  out.close();
  RecordEffect(operation, path);
  return out ? 1 : 0;
}

void FemView::Prepare() {
  Enter("IFem::Prepare");
  RecordEffect("IFem::Prepare");
}

void FemView::FinishReferences() {
  Enter("IFem::FinishReferences");
  RecordEffect("IFem::FinishReferences");
}

Ptr<IMeshManager> FemView::MeshManagerForWrite() {
  if (Enter("IFem::MeshManagerForWrite").absent) return nullptr;
  // Built by the same factory and key as the const getter's view; only the pointer type handed out
  // differs. The other for-write getters of this class follow the same pattern.
  return MakeMeshManagerView(store_, key_);
}

Ptr<IMaterialManager> FemView::MaterialManagerForWrite() {
  if (Enter("IFem::MaterialManagerForWrite").absent) return nullptr;
  return MakeMaterialManagerView(store_, key_);
}

Ptr<ISectionManager> FemView::SectionManagerForWrite() {
  if (Enter("IFem::SectionManagerForWrite").absent) return nullptr;
  return MakeSectionManagerView(store_, key_);
}

Ptr<IPhysicalManager> FemView::PhysicalManagerForWrite() {
  if (Enter("IFem::PhysicalManagerForWrite").absent) return nullptr;
  return MakePhysicalManagerView(store_, key_);
}

Ptr<ISsmoManager> FemView::SsmoManagerForWrite() {
  if (Enter("IFem::SsmoManagerForWrite").absent) return nullptr;
  return MakeSsmoManagerView(store_, key_);
}

Ptr<ICsysManager> FemView::CsysManagerForWrite() { return Csys("IFem::CsysManagerForWrite"); }

Ptr<IFieldsManager> FemView::FieldsManager() {
  if (Enter("IFem::FieldsManager").absent) return nullptr;
  return Trel::Caeapi::make_shared<FieldsManagerView>(store_, key_);
}

// ---- SIM ----

const char* SimView::FileName() const {
  Enter("ISim::FileName");
  return Keep("FileName", Data().file);
}

Ptr<ISolution> SimView::ActiveSolution() {
  // Key 0 means that no solution is active. Enter stands on the left of the test, so the call is
  // announced even when there is nothing to return.
  if (Enter("ISim::ActiveSolution").absent || Data().activeSolutionKey == 0) return nullptr;
  return Trel::Caeapi::make_shared<SolutionView>(store_, Data().activeSolutionKey);
}

Ptr<IMaterialManager> SimView::MaterialManager() {
  if (Enter("ISim::MaterialManager").absent) return nullptr;
  return MakeMaterialManagerView(store_, key_);
}

Ptr<IPhysicalManager> SimView::PhysicalManager() {
  if (Enter("ISim::PhysicalManager").absent) return nullptr;
  return MakePhysicalManagerView(store_, key_);
}

Ptr<IRegionManager> SimView::RegionManager() {
  if (Enter("ISim::RegionManager").absent) return nullptr;
  return MakeRegionManagerView(store_, key_);
}

Ptr<ISsmoManager> SimView::SsmoManager() {
  if (Enter("ISim::SsmoManager").absent) return nullptr;
  return MakeSsmoManagerView(store_, key_);
}

Ptr<IDOFSetManager> SimView::DofSetManager() {
  if (Enter("ISim::DofSetManager").absent) return nullptr;
  return MakeDofSetManagerView(store_, key_);
}

Ptr<IFieldsManager> SimView::FieldsManager() {
  if (Enter("ISim::FieldsManager").absent) return nullptr;
  return Trel::Caeapi::make_shared<FieldsManagerView>(store_, key_);
}

void SimView::Prepare() {
  Enter("ISim::Prepare");
  RecordEffect("ISim::Prepare");
}

Ptr<ISolution> SimView::CreateSolution(const char* solver, const char* analysis,
                                       const char* neutralType, const char* name) {
  const char* operation = "ISim::CreateSolution";
  const Interception answer = Enter(operation);
  // All checks finish before the store is touched, so a failed call leaves no half-made solution.
  // The null tests stop at the first null argument, and the type lookup comes last, when
  // neutralType is known to be non-null and the call was not refused.
  if (IsNullText(operation, solver) || IsNullText(operation, analysis) ||
      IsNullText(operation, neutralType) || IsNullText(operation, name) || answer.refused ||
      IsUnknownType(operation, "solution", neutralType)) {
    return nullptr;
  }
  // The name moves to the front here, while the interface takes it last. All four texts share one
  // type, so the compiler would not notice a swap.
  const int key = store_->AddSolution(key_, name, solver, analysis, neutralType);
  // A solution a program creates holds what one the user creates holds.
  GiveSolutionDefaults(*store_, key);
  // Replaces whichever solution was active before: after creating keys 5 and then 8,
  // ActiveSolution returns a view on 8.
  store_->sims.at(key_).activeSolutionKey = key;
  RecordCreated(operation, Family::Solution, neutralType, name, key);
  return Trel::Caeapi::make_shared<SolutionView>(store_, key);
}

Ptr<ILbc> SimView::CreateLbc(const char* name, const char* typeKeyword, int reserved) {
  const char* operation = "ISim::CreateLbc";
  const Interception answer = Enter(operation);
  if (IsNullText(operation, name) || IsNullText(operation, typeKeyword) || answer.refused ||
      IsUnknownType(operation, "lbc", typeKeyword)) {
    return nullptr;
  }
  // A nonzero value is only reported; the LBC is still created. Calls that returned above never
  // get this report.
  if (reserved != 0) Misuse(operation, "reserved argument " + std::to_string(reserved));
  const int key = store_->AddLbc(key_, name, typeKeyword);
  // Set here and not through an argument of AddLbc, so code that adds an LBC to the store directly
  // has to decide on this flag itself.
  store_->lbcs.at(key).computesDistribution = true;
  RecordCreated(operation, Family::Lbc, typeKeyword, name, key);
  return MakeLbcView(store_, key);
}

int SimView::NumLbcs() const {
  Enter("ISim::NumLbcs");
  return static_cast<int>(Data().lbcs.size());
}

Ptr<ILbc> SimView::Lbc(int i) {
  const char* operation = "ISim::Lbc";
  Enter(operation);
  // The index is a zero-based position in the part's list, not a key: with keys 7 and 9 in the
  // list, index 1 gives the LBC with key 9. The test must precede the unchecked subscript below.
  if (IsOutOfRange(operation, i, Data().lbcs.size())) return nullptr;
  return MakeLbcView(store_, Data().lbcs[static_cast<std::size_t>(i)]);
}

// ---- solution ----

Ptr<IPropertyTable> SolutionView::Table(const char* operation, int setKey) const {
  // setKey selects the table, so one helper serves both the properties and the solver parameters.
  // The callers read that key from the solution before Enter runs here.
  if (Enter(operation).absent) return nullptr;
  return MakePropertyTableView(store_, setKey);
}

CPtr<IPropertyTable> SolutionView::PropertyTable() const {
  return Table("ISolution::PropertyTable", Data().propertiesKey);
}

Ptr<IPropertyTable> SolutionView::PropertyTableForWrite() {
  return Table("ISolution::PropertyTableForWrite", Data().propertiesKey);
}

CPtr<IPropertyTable> SolutionView::SolverParameterTable() const {
  return Table("ISolution::SolverParameterTable", Data().solverParametersKey);
}

Ptr<IPropertyTable> SolutionView::SolverParameterTableForWrite() {
  return Table("ISolution::SolverParameterTableForWrite", Data().solverParametersKey);
}

const char* SolutionView::Name() const {
  Enter("ISolution::Name");
  return Keep("Name", Data().name);
}

const char* SolutionView::TypeName() const {
  Enter("ISolution::TypeName");
  return Keep("TypeName", Data().typeName);
}

const char* SolutionView::AnalysisName() const {
  Enter("ISolution::AnalysisName");
  return Keep("AnalysisName", Data().analysis);
}

const char* SolutionView::SolverName() const {
  Enter("ISolution::SolverName");
  return Keep("SolverName", Data().solver);
}

void SolutionView::Finish() {
  const char* operation = "ISolution::Finish";
  Enter(operation);
  // Nothing in this class clears the flag again, so a repeated call leaves it true and merely adds
  // another record.
  store_->solutions.at(key_).finished = true;
  RecordEffect(operation);
}

Ptr<ILbcGroup> SolutionView::LbcGroup(int kind) {
  const char* operation = "ISolution::LbcGroup";
  // Enter comes first in the test, so an absent answer returns null without the kind being checked
  // or reported as a misuse.
  if (Enter(operation).absent || !CheckGroupKind(store_->recorder, operation, kind)) return nullptr;
  // The factory gets a bare key, and steps use the same factory, so the key alone has to tell a
  // solution from a step.
  return MakeLbcGroupView(store_, key_, kind);
}

int SolutionView::NumSteps() const {
  Enter("ISolution::NumSteps");
  return static_cast<int>(Data().steps.size());
}

Ptr<IStep> SolutionView::Step(int i) {
  const char* operation = "ISolution::Step";
  Enter(operation);
  // Works on positions like the LBC getter: with steps 4 and 6, index 0 gives step 4. The
  // subscript below does no checking of its own.
  if (IsOutOfRange(operation, i, Data().steps.size())) return nullptr;
  return Trel::Caeapi::make_shared<StepView>(store_, Data().steps[i]);
}

Ptr<IStep> SolutionView::ActiveStep() {
  if (Enter("ISolution::ActiveStep").absent) return nullptr;
  // The first step in list order with its flag set wins. With steps 4, 5 and 6, where 5 and 6 are
  // active, the result is 5; with none active it is null.
  for (int step : Data().steps) {
    if (store_->steps.at(step).active) return Trel::Caeapi::make_shared<StepView>(store_, step);
  }
  return nullptr;
}

Ptr<IStep> SolutionView::CreateStep(const char* neutralType, const char* name) {
  const char* operation = "ISolution::CreateStep";
  const Interception answer = Enter(operation);
  // The neutral type is tested for null only; unlike CreateSolution, this method does no
  // IsUnknownType lookup.
  if (IsNullText(operation, neutralType) || IsNullText(operation, name) || answer.refused) {
    return nullptr;
  }
  // The type comes before the name here, the reverse of the order AddLbc is given.
  const int key = store_->AddStep(key_, neutralType, name);
  RecordCreated(operation, Family::Step, neutralType, name, key);
  return Trel::Caeapi::make_shared<StepView>(store_, key);
}

// ---- step ----

const char* StepView::Name() const {
  Enter("IStep::Name");
  return Keep("Name", Data().name);
}

const char* StepView::NeutralName() const {
  Enter("IStep::NeutralName");
  return Keep("NeutralName", Data().neutralName);
}

Ptr<IPropertyTable> StepView::Table(const char* operation) const {
  if (Enter(operation).absent) return nullptr;
  // The properties key is read only after Enter has let the call through, so an absent answer
  // needs no step lookup.
  return MakePropertyTableView(store_, Data().propertiesKey);
}

CPtr<IPropertyTable> StepView::PropertyTable() const { return Table("IStep::PropertyTable"); }

Ptr<IPropertyTable> StepView::PropertyTableForWrite() {
  return Table("IStep::PropertyTableForWrite");
}

Ptr<ILbcGroup> StepView::LbcGroup(int kind) {
  const char* operation = "IStep::LbcGroup";
  if (Enter(operation).absent || !CheckGroupKind(store_->recorder, operation, kind)) return nullptr;
  return MakeLbcGroupView(store_, key_, kind);
}

}  // namespace standin
