// Sending a filled model to the host: the host parts are created or bound by the
// model's mode, the writable host managers are bound, and every manager creates
// its objects in a fixed order. The result tells which step failed:
//   FEM part:  fields 500 + r, coordinate systems 1, nodes 2, materials 3,
//              modeling objects 400 + r, sections 4, physical properties 5,
//              elements 6, groups 8;
//   SIM part:  fields 500 + r, regions 450 + r, modeling objects 400 + r,
//              DOF sets 300 + r, loads and constraints 200 + r, solution 100 + r,
//              steps 300 + r.
#include <string>

#include "brenn_api/model/femodel/FeModel.h"
#include "brenn_api/model/femodel/FeModelImpl.h"
#include "foundation/core/Exception.h"
#include "foundation/core/ScopeExit.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/services/MessageList.h"

namespace BrennVorn {

namespace {

// One send step: its progress message, the step, and how a failure r is reported
// (the fixed code, or r plus the offset when the code is 0).
struct SendStep {
  const char* message;
  int (FeModel::*send)();
  int code;
  int offset;
};

constexpr SendStep kFemSteps[] = {
    {"FeModel: Sending FEM Fields to Vorn\n", &FeModel::SendFemFieldsToVorn, 0, 500},
    {"FeModel: Sending CSYS to Vorn\n", &FeModel::SendCsysToVorn, 1, 0},
    {"FeModel: Sending nodes to Vorn\n", &FeModel::SendNodesToVorn, 2, 0},
    {"FeModel: Sending materials to Vorn\n", &FeModel::SendMaterialsToVorn, 3, 0},
    {"FeModel: Sending Ssmos to Vorn\n", &FeModel::SendSsmosToVornFem, 0, 400},
    {"FeModel: Sending sections to Vorn\n", &FeModel::SendSectionsToVorn, 4, 0},
    {"FeModel: Sending physical properties to Vorn\n", &FeModel::SendPhysPropsToVorn, 5, 0},
    {"FeModel: Sending elements to Vorn\n", &FeModel::SendElementsToVorn, 6, 0},
    {"FeModel: Sending groups to Vorn\n", &FeModel::SendGroupsToVorn, 8, 0},
};

constexpr SendStep kSimSteps[] = {
    {"FeModel: Sends fields to Vorn\n", &FeModel::SendSimFieldsToVorn, 0, 500},
    {"FeModel: Sending regions to Vorn\n", &FeModel::SendRegionsToVorn, 0, 450},
    {"FeModel: Sending ssmos to Vorn\n", &FeModel::SendSsmosToVornSim, 0, 400},
    {"FeModel: Sending DOF sets to Vorn\n", &FeModel::SendDofSetsToVorn, 0, 300},
    {"FeModel: Sending Lbcs to Vorn\n", &FeModel::SendLbcsToVorn, 0, 200},
    {"FeModel: Sending Solution to Vorn\n", &FeModel::SendSolutionToVorn, 0, 100},
};

constexpr SendStep kStepsStep = {"FeModel: Sending Steps to Vorn\n", &FeModel::SendStepsToVorn, 0,
                                 300};

// Runs one step, logged first; 0 or its failure code.
int RunStep(FeModel& model, const SendStep& step, ::Logger* logger) {
  WriteProgress(logger, step.message);
  const int r = (model.*step.send)();
  if (r == 0) return 0;
  return step.code != 0 ? step.code : r + step.offset;
}

template <std::size_t N>
int RunSteps(FeModel& model, const SendStep (&steps)[N], ::Logger* logger) {
  for (const SendStep& step : steps) {
    if (const int r = RunStep(model, step, logger)) return r;
  }
  return 0;
}

const char* NullIfEmpty(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

}  // namespace

int FeModel::SendToVorn(::Logger* logger, bool releaseMesh) {
  Impl& m = *impl_;
  // The node and element steps release their managers' mesh (each manager ends
  // empty) for this send only.
  m.releaseMesh = releaseMesh;
  const Brenn::ScopeExit resetRelease([&m] { m.releaseMesh = false; });
  // A node the host cannot hold refuses the send before any part is made for it.
  if (!m.nodeManager.CoordinatesFitHost()) return -1;
  int r = 0;
  switch (m.mode) {
    case kModeCreate:
      r = CreateFemAndSim();
      break;
    case kModeWorkFem:
      r = UseWorkFem();
      break;
    case kModeCreateFem:
      r = CreateFem();
      break;
    default:
      return -2;
  }
  if (r != 0) return -1;

  // Every value the host has no property for, and every selection it has no
  // target set for, is named by the agent; the send ends with their count.
  // Values that are no finite numbers in the host's units are named and counted
  // the same way.
  const auto lostSoFar = [&m]() {
    return (m.agent ? m.agent->LostRecords() : 0) + m.sectionManager.ValuesLost() +
           m.fieldsManager.RowsNotFinite();
  };
  const auto notFiniteSoFar = [&m]() {
    return (m.agent ? m.agent->NotFiniteRecords() : 0) + m.sectionManager.ValuesNotFinite() +
           m.fieldsManager.RowsNotFinite();
  };
  const auto marksSoFar = [&m]() { return m.agent ? m.agent->MarkedPositions() : 0; };
  const int marksBefore = marksSoFar();
  const int lostBefore = lostSoFar();
  const int notFiniteBefore = notFiniteSoFar();
  m.valuesLostInSend = 0;
  const auto lost = [&m, lostBefore, notFiniteBefore, marksBefore, &lostSoFar, &notFiniteSoFar,
                     &marksSoFar]() {
    const int marks = marksSoFar() - marksBefore;
    if (marks != 0)
      Brenn::LogWarning(FormatHostMessage(
          "Warning: %d place%s of values given as the not-set mark -777777 (a table's row, an "
          "array's element, a vector's number) %s no value and %s kept as the mark (named "
          "above)\n",
          marks, marks == 1 ? "" : "s", marks == 1 ? "holds" : "hold", marks == 1 ? "is" : "are"));
    const int count = lostSoFar() - lostBefore;
    const int notFinite = notFiniteSoFar() - notFiniteBefore;
    m.valuesLostInSend = count;
    if (count != notFinite)
      Brenn::LogWarning(FormatHostMessage(
          "Warning: %d value%s not imported: Vorn has no place for %s (named above)\n",
          count - notFinite, count - notFinite == 1 ? " was" : "s were",
          count - notFinite == 1 ? "it" : "them"));
    if (notFinite != 0)
      Brenn::LogWarning(FormatHostMessage(
          "Warning: %d value%s not imported: %s beyond the range of the numbers Vorn holds in "
          "its units (named above)\n",
          notFinite, notFinite == 1 ? " was" : "s were", notFinite == 1 ? "it lies" : "they lie"));
    return 0;
  };
  if ((r = SendFemToVorn(logger)) != 0) return r;
  if (m.mode == kModeCreateFem || !m.vornSim) return lost();

  m.vornSim->Prepare();
  const auto fem = m.master->WorkFem();
  m.groupManager.SetVornGroupManager(fem ? fem->GroupManager() : nullptr);
  if ((r = RunSteps(*this, kSimSteps, logger)) != 0) return r;
  if (m.createFlag && (r = RunStep(*this, kStepsStep, logger)) != 0) return r;
  m.solution.FinalizeToVorn(m.vornSolution);
  return lost();
}

int FeModel::ValuesLostInSend() const { return impl_->valuesLostInSend; }

namespace {

// The checks shared by both creations: the solver name and analysis type must be
// given.
void CheckCreationNames(const FeModel::Impl& m) {
  Brenn::CheckInvariant(m.master != nullptr);
  if (m.solverName.empty()) throw Exception(" Solver Name is not specified");
  if (m.analysisType.empty()) throw Exception(" Analysis Type is not specified");
}

int UnitKind(const FeModel::Impl& m) { return m.unitSelection == 2 ? 2 : 1; }

}  // namespace

int FeModel::CreateFemAndSim() {
  Impl& m = *impl_;
  CheckCreationNames(m);
  Trel::Caeapi::Ptr<Trel::Caeapi::IFem> fem;
  Trel::Caeapi::Ptr<Trel::Caeapi::ISim> sim;
  const int result = m.master->CreateFemAndSim(m.femFileName.c_str(), m.simFileName.c_str(),
                                               NullIfEmpty(m.creationText2), m.solverName.c_str(),
                                               m.analysisType.c_str(), UnitKind(m),
                                               NullIfEmpty(m.creationText1), 3, fem, &sim);
  m.vornFemForWrite = fem;
  m.vornSim = sim;
  if (result != 1) throw Exception(" Could not create Fem and/or Sim file");
  InitializeWorkManagers();
  if (m.vornMaterialsForWrite) m.agent->SetVornMaterialManager(m.vornMaterialsForWrite);
  return 0;
}

int FeModel::CreateFem() {
  Impl& m = *impl_;
  CheckCreationNames(m);
  Trel::Caeapi::Ptr<Trel::Caeapi::IFem> fem;
  const int result =
      m.master->CreateFemAndSim(m.femFileName.c_str(), nullptr, nullptr, m.solverName.c_str(),
                                m.analysisType.c_str(), UnitKind(m), nullptr, 0, fem, nullptr);
  m.vornFemForWrite = fem;
  if (result != 1) throw Exception(" Could not create Fem file");
  InitializeWorkManagers();
  if (m.vornMaterialsForWrite) m.agent->SetVornMaterialManager(m.vornMaterialsForWrite);
  return 0;
}

int FeModel::UseWorkFem() {
  Impl& m = *impl_;
  Brenn::CheckInvariant(m.master != nullptr);
  m.vornFemForWrite = m.master->WorkFemForWrite();
  if (!m.vornFemForWrite) return 1;
  m.vornSim = m.master->WorkSim();
  InitializeWorkManagers();
  if (m.vornMaterialsForWrite) m.agent->SetVornMaterialManager(m.vornMaterialsForWrite);
  return 0;
}

void FeModel::InitializeWorkManagers() {
  Impl& m = *impl_;
  if (const auto& fem = m.vornFemForWrite) {
    fem->Prepare();
    m.vornMeshForWrite = fem->MeshManagerForWrite();
    m.vornPhysicalsForWrite = fem->PhysicalManagerForWrite();
    m.vornMaterialsForWrite = fem->MaterialManagerForWrite();
    m.vornSectionsForWrite = fem->SectionManagerForWrite();
    m.vornFemSsmosForWrite = fem->SsmoManagerForWrite();
    m.vornCsysForWrite = fem->CsysManagerForWrite();
    m.vornFemFields = fem->FieldsManager();
  }
  if (const auto& sim = m.vornSim) {
    sim->Prepare();
    m.vornRegions = sim->RegionManager();
    m.vornSimSsmosForWrite = sim->SsmoManager();
    m.vornSimFields = sim->FieldsManager();
    m.vornDofSetsForWrite = sim->DofSetManager();
  }
}

int FeModel::SendFemToVorn(::Logger* logger) {
  Impl& m = *impl_;
  Brenn::CheckInvariant(m.vornFemForWrite != nullptr);
  m.vornFemForWrite->Prepare();
  WriteProgress(logger, "FeModel: Sending FEM to Vorn\n");
  // Asked before the elements are sent: a send that releases them leaves no
  // collector to ask.
  const bool referenced = m.elementManager.HasReferenceCollectors();
  if (const int r = RunSteps(*this, kFemSteps, logger)) return r;
  if (referenced) m.vornFemForWrite->FinishReferences();
  return 0;
}

int FeModel::SendSolutionToVorn() {
  Impl& m = *impl_;
  const std::string neutral = m.solution.NeutralName();
  if (!neutral.empty()) {
    const std::string name = m.solution.Name().empty() ? "Imported Solution" : m.solution.Name();
    const std::string solver =
        m.solution.SolverName().empty() ? m.solverName : m.solution.SolverName();
    const std::string analysis =
        m.solution.AnalysisName().empty() ? m.analysisType : m.solution.AnalysisName();
    Brenn::CheckInvariant(m.vornSim != nullptr);
    m.vornSolution =
        m.vornSim->CreateSolution(solver.c_str(), analysis.c_str(), neutral.c_str(), name.c_str());
    if (!m.vornSolution) {
      throw Exception("Cannot create solution in Vorn for", solver + " - " + analysis);
    }
  }
  return m.solution.SendToVorn(m.vornSolution, m.lbcManager.get());
}

int FeModel::SendStepsToVorn() {
  return impl_->solution.Steps().SendToVorn(impl_->vornSolution, impl_->lbcManager.get());
}

int FeModel::SendFemFieldsToVorn() {
  return impl_->fieldsManager.SendToVorn(impl_->vornFemFields, 0);
}

int FeModel::SendCsysToVorn() { return impl_->csysManager.SendToVorn(impl_->vornCsysForWrite); }

int FeModel::SendNodesToVorn() {
  return impl_->nodeManager.SendToVorn(impl_->vornMeshForWrite, impl_->releaseMesh);
}

int FeModel::SendMaterialsToVorn() {
  return impl_->materialManager.SendToVorn(impl_->vornMaterialsForWrite);
}

int FeModel::SendSsmosToVornFem() {
  return impl_->ssmoManager.SendToVornFem(impl_->vornFemSsmosForWrite);
}

int FeModel::SendSectionsToVorn() {
  return impl_->sectionManager.SendToVorn(impl_->vornSectionsForWrite);
}

int FeModel::SendPhysPropsToVorn() {
  return impl_->physPropManager.SendToVorn(impl_->vornPhysicalsForWrite);
}

int FeModel::SendElementsToVorn() {
  return impl_->elementManager.SendToVorn(impl_->vornMeshForWrite, impl_->releaseMesh);
}

int FeModel::SendGroupsToVorn() { return impl_->groupManager.SendToVorn(impl_->vornFemForWrite); }

int FeModel::SendSimFieldsToVorn() {
  return impl_->fieldsManager.SendToVorn(impl_->vornSimFields, 1);
}

int FeModel::SendRegionsToVorn() { return impl_->regionManager.SendToVorn(impl_->vornRegions); }

int FeModel::SendSsmosToVornSim() {
  return impl_->ssmoManager.SendToVornSim(impl_->vornSimSsmosForWrite);
}

int FeModel::SendDofSetsToVorn() {
  return impl_->dofSetManager.SendToVorn(impl_->vornDofSetsForWrite);
}

int FeModel::SendLbcsToVorn() { return impl_->lbcManager->SendToVorn(impl_->vornSim); }

}  // namespace BrennVorn
