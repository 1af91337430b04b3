/*
 * Connects the managers of one finite element model to each other and to the host, loads them from
 * the host in a fixed order, and takes the host handles down again. The constructor wires managers
 * that all live in one Impl, then Initialize either fetches the host's FEM and SIM handles (read
 * mode) or stores names and texts (create mode). Loading works on the handles stored by then, so
 * subset and option settings must be made before it. A process-wide count of live models decides
 * which model sets up and releases the shared unit converter, host services, Dravin and registry.
 */
#include "brenn_api/model/femodel/FeModel.h"

#include <algorithm>
#include <cstdlib>

#include "brenn_api/lbc/manager/LbcRegistry.h"
#include "brenn_api/model/beamdata/BeamDataBuilder.h"
#include "brenn_api/model/femodel/FeModelImpl.h"
#include "foundation/core/Exception.h"
#include "foundation/core/TextUtils.h"
#include "foundation/services/HostServices.h"
#include "foundation/services/Logger.h"
#include "foundation/units/UnitsConverter.h"

namespace BrennVorn {

namespace {

// Live FeModel objects of the process. Only the one alive alone sets up and
// releases the process-wide singletons.
int liveModels = 0;

// Unit-system codes of the host's working systems.
constexpr int kMillimetreSystem = 9;
constexpr int kInchSystem = 10;

// The unit selection of a unit-system code: 0 ask the host, 1 millimetre system,
// 2 inch system.
int UnitSelectionOf(int unitSystem) {
  // Code 9 gives selection 1 and code 10 gives 2, which Initialize turns back into systems 9 and
  // 10. Only -1 leaves the choice to the host.
  switch (unitSystem) {
    case -1:
      return 0;
    case 0:
    case 2:
    case 4:
    case 5:
    case 7:
    case 8:
    case 9:
      return 1;
    // Every code not listed above counts as inch, so 1, 3, 6 and 10 land here, and so does a
    // number that is no known code.
    default:
      return 2;
  }
}

// Building a std::string from a null pointer is undefined, so a null text becomes an empty string
// first.
std::string TextOf(const char* text) { return text != nullptr ? text : ""; }

// Only a null text is replaced; an empty one is returned as it is.
const char* KnownOr(const char* text) { return text != nullptr ? text : "Unknown"; }

// Releases a handle, then logs that it did.
template <class Handle>
void ReleaseLogged(Handle& handle, ::Logger* logger, const char* message) {
  // The handle goes before the message is written, so a log that stops early ends with the last
  // release that was completed.
  handle.reset();
  WriteProgress(logger, message);
}

}  // namespace

// Accepts a null logger and then does nothing, which lets the loading and setup steps call it
// without a check. Each call makes two writes, the time and then the message.
void WriteProgress(::Logger* logger, const char* message) {
  if (logger == nullptr) return;
  logger->Write(0, Brenn::CurrentTimeText());
  logger->Write(0, message);
}

FeModel::FeModel(Trel::Caeapi::IMaster* master, BeamDataBuilder* builder, int mode,
                 const char* solverName, const char* analysisType, const char* creationText1,
                 const char* creationText2, const char* femFileName, const char* simFileName,
                 ::Logger* logger, int unitSystem, bool useReferenceCollectors, int meshSelector)
    : impl_(new Impl) {
  // Counted before Initialize runs, because Initialize compares the count with 1 to see whether
  // this model is the only one.
  ++liveModels;
  Impl& m = *impl_;

  // The managers get plain addresses of their siblings inside Impl. These hold as long as the Impl
  // object does, so a manager must not be moved out or replaced on its own.
  m.elementManager.SetNodeManager(&m.nodeManager);
  m.elementManager.SetCsysManager(&m.csysManager);
  m.elementManager.SetPhysPropManager(&m.physPropManager);
  m.nodeManager.SetCsysManager(&m.csysManager);
  m.meshMatingManager.SetElementManager(&m.elementManager);
  m.meshMatingManager.SetNodeManager(&m.nodeManager);

  // One agent knows the managers and is then handed to the solution, the LBC manager and five of
  // the managers, so these can reach the others without being wired pair by pair.
  m.agent = std::make_shared<AttVornAgent>();
  m.agent->SetMaterialManager(&m.materialManager);
  m.agent->SetRegionManager(&m.regionManager);
  m.agent->SetSsmoManager(&m.ssmoManager);
  m.agent->SetSectionManager(&m.sectionManager);
  m.agent->SetCsysManager(&m.csysManager);
  m.agent->SetPhysPropManager(&m.physPropManager);
  m.agent->SetGroupManager(&m.groupManager);
  m.agent->SetDofSetManager(&m.dofSetManager);
  m.agent->SetTableManager(&m.fieldsManager);

  m.solution.SetAgent(m.agent);
  m.lbcManager = LbcManager::Create();
  m.lbcManager->SetAgent(m.agent);
  m.regionManager.SetAgent(m.agent);
  m.ssmoManager.SetAgent(m.agent);
  m.elementManager.SetAgent(m.agent);
  m.physPropManager.SetAgent(m.agent);
  m.materialManager.SetAgent(m.agent);

  m.mode = mode;
  // Without a master the model is wired and counted as live, but it has no host handles and
  // Initialize is not run.
  if (master == nullptr) return;
  try {
    // The unit-system code is reduced to a selection here; Initialize expects 0, 1 or 2 and not
    // the host's code.
    Initialize(master, builder, mode, solverName, analysisType, creationText1, creationText2,
               femFileName, simFileName, logger, UnitSelectionOf(unitSystem),
               useReferenceCollectors, meshSelector);
  } catch (...) {
    // No destructor runs for a model whose construction failed: it must not stay
    // counted, or no later model would set up or release the singletons again.
    --liveModels;
    throw;
  }
}

// Sets the model up for one mode. A mode that is neither read nor create still gets the master,
// services, builder and, for a sole model, the singletons. The result is always 0; failures leave
// as exceptions.
int FeModel::Initialize(Trel::Caeapi::IMaster* master, BeamDataBuilder* builder, int mode,
                        const char* solverName, const char* analysisType, const char* creationText1,
                        const char* creationText2, const char* femFileName, const char* simFileName,
                        ::Logger* logger, int unitSelection, bool useReferenceCollectors,
                        int meshSelector) {
  if (master == nullptr) throw Exception("Null Imaster");
  Impl& m = *impl_;
  m.master = master;
  // Must be stored before the units are chosen below, since asking the host for its units goes
  // through this handle.
  m.vornServices = master->Services();
  m.vornDravin = master->Dravin();
  // The logger is kept only as an address and is used again in the destructor, so it must outlive
  // the model.
  if (logger != nullptr) {
    m.logger = logger;
    WriteProgress(logger, "FeModel::Initialize, got services\n");
  }
  m.builder = builder;
  // The element manager receives the caller's builder by address, so the builder has to stay alive
  // while elements are loaded or read through it.
  m.elementManager.SetBeamDataBuilder(builder);
  m.elementManager.SetUseReferenceCollectors(useReferenceCollectors);

  if (mode == kModeRead) {
    // Both parts are fetched before InitializeManagers, which takes every further handle from them
    // and skips a part that is empty.
    m.vornFem = master->WorkFem();
    WriteProgress(logger, "FeModel::Initialize got WorkFem.\n");
    m.vornSim = master->WorkSim();
    WriteProgress(logger, "FeModel::Initialize got WorkSim.\n");
    InitializeManagers(logger, meshSelector);
    // The node manager gets the selector unchanged, so it can tell 2 from 1, while the mesh
    // manager lookup treats both as 1.
    m.nodeManager.SetCoordMode(meshSelector);
  } else if (mode == kModeCreate) {
    // The texts are copied, so the caller's buffers may go after the call. No FEM or SIM handle is
    // fetched in this mode.
    m.solverName = TextOf(solverName);
    m.analysisType = TextOf(analysisType);
    m.creationText1 = TextOf(creationText1);
    m.creationText2 = TextOf(creationText2);
    m.femFileName = TextOf(femFileName);
    m.simFileName = TextOf(simFileName);
    m.unitSelection = unitSelection;
    m.solution.SetSolverName(m.solverName);
    m.solution.SetAnalysisName(m.analysisType);
    m.createFlag = true;
  }

  // A model built beside a live one leaves the converter as it is, whatever its own selection,
  // because the converter is shared by the whole process.
  if (liveModels == 1) {
    // Selection 2 gives system 10 and selection 1 gives 9 without asking the host. With selection
    // 0 the host decides: English units give 10, otherwise 9.
    const bool inch = unitSelection == 2 || (unitSelection == 0 && IsHostEnglishUnits());
    const int system = inch ? kInchSystem : kMillimetreSystem;
    Brenn::UnitsConverter::Get().SetSystems(system, system);
  }
  WriteProgress(logger, "FeModel::Initialize units converter ready\n");
  // The singletons are filled from this model's handles, again only when no other model is alive
  // to be using them.
  if (liveModels == 1) {
    HostServices::Set(m.vornServices);
    Dravin::Create(m.vornDravin);
  }
  WriteProgress(logger, "FeModel::Initialize services ready\n");
  return 0;
}

void FeModel::InitializeManagers(::Logger* logger, int meshSelector) {
  Impl& m = *impl_;
  if (m.vornFem) {
    // Selector 2 asks for the same host mesh manager as 1; other values pass through.
    m.vornMesh = m.vornFem->MeshManager(meshSelector == 2 ? 1 : meshSelector);
    WriteProgress(logger, "FeModel::Initialize got MeshMgr.\n");
    m.vornPhysicals = m.vornFem->PhysicalManager();
    // A second handle to the FEM's physical properties, because vornPhysicals is overwritten below
    // when there is a SIM.
    m.vornFemPhysicals = m.vornPhysicals;
    WriteProgress(logger, "FeModel::Initialize got PhysPropMgr.\n");
    m.vornFemMaterials = m.vornFem->MaterialManager();
    WriteProgress(logger, "FeModel::Initialize got MatlMgr.\n");
    m.vornSections = m.vornFem->SectionManager();
    WriteProgress(logger, "FeModel::Initialize got SectMgr.\n");
    m.vornFemSsmos = m.vornFem->SsmoManager();
    WriteProgress(logger, "FeModel::Initialize got SsmoMgr.\n");
    m.vornCsys = m.vornFem->CsysManager();
    WriteProgress(logger, "FeModel::Initialize got CsysMgr.\n");
  }
  // Without a SIM, vornPhysicals keeps pointing to the FEM's manager and the SIM handles stay
  // unset.
  if (!m.vornSim) return;
  // The active solution is taken once, here. Later loads use this handle and do not follow a
  // change of the active solution in the host.
  m.vornSolution = m.vornSim->ActiveSolution();
  WriteProgress(logger, "FeModel::Initialize got Active Soln\n");
  m.vornSimMaterials = m.vornSim->MaterialManager();
  WriteProgress(logger, "FeModel::Initialize got Sim MatlMgr\n");
  m.vornRegions = m.vornSim->RegionManager();
  m.vornSimSsmos = m.vornSim->SsmoManager();
  WriteProgress(logger, "FeModel::Initialize got Sim SsmoMgr\n");
  // Replaces the FEM's manager set above; GetPhysPropsFromVorn relies on this to load both parts.
  m.vornPhysicals = m.vornSim->PhysicalManager();
  WriteProgress(logger, "FeModel::Initialize got Sim PhysPropMgr\n");
  m.vornDofSets = m.vornSim->DofSetManager();
  WriteProgress(logger, "FeModel::Initialize got Sim DOFSetMgr\n");
}

FeModel::~FeModel() {
  Impl& m = *impl_;
  // Tested before the count goes down, so 1 means that this is the last model. With another model
  // alive the singletons must stay, since that model still uses them.
  if (liveModels == 1) {
    Brenn::UnitsConverter::Release();
    HostServices::Release();
    Dravin::Release();
    LbcRegistry::Release();
  }
  --liveModels;
  ::Logger* logger = m.logger;
  // Without a logger there is nothing to report, and the handles are released when Impl is
  // destroyed. The explicit list below fixes their order and logs each step.
  if (logger == nullptr) return;
  WriteProgress(logger, "FeModel::destructor begins\n");
  ReleaseLogged(m.vornFemForWrite, logger, "FeModel::destructor deleted WorkFem\n");
  ReleaseLogged(m.vornMeshForWrite, logger, "FeModel::destructor deleted MeshMgr\n");
  ReleaseLogged(m.vornPhysicalsForWrite, logger, "FeModel::destructor deleted PhysPropMgr\n");
  ReleaseLogged(m.vornMaterialsForWrite, logger, "FeModel::destructor deleted MtlMgr\n");
  ReleaseLogged(m.vornSectionsForWrite, logger, "FeModel::destructor deleted SectMgr\n");
  ReleaseLogged(m.vornFemSsmosForWrite, logger, "FeModel::destructor deleted SsmoMgr\n");
  ReleaseLogged(m.vornCsysForWrite, logger, "FeModel::destructor deleted CsysMgr\n");
  ReleaseLogged(m.vornFem, logger, "FeModel::destructor deleted ConstFem\n");
  ReleaseLogged(m.vornMesh, logger, "FeModel::destructor deleted ConstMeshMgr\n");
  ReleaseLogged(m.vornPhysicals, logger, "FeModel::destructor deleted ConstPhysPropMgr\n");
  // Released without a message of its own. In a model without a SIM this is a second handle to the
  // manager that vornPhysicals held.
  m.vornFemPhysicals.reset();
  ReleaseLogged(m.vornFemMaterials, logger, "FeModel::destructor deleted ConstFemMatMgr\n");
  ReleaseLogged(m.vornSimMaterials, logger, "FeModel::destructor deleted ConstSimMatMgr\n");
  ReleaseLogged(m.vornSections, logger, "FeModel::destructor deleted ConstSectMgr\n");
  ReleaseLogged(m.vornFemSsmos, logger, "FeModel::destructor deleted ConstFemSsmoMgr\n");
  ReleaseLogged(m.vornSimSsmos, logger, "FeModel::destructor deleted ConstSimSsmoMgr\n");
  ReleaseLogged(m.vornCsys, logger, "FeModel::destructor deleted ConstCsysMgr\n");
  ReleaseLogged(m.vornSim, logger, "FeModel::destructor deleted Sim\n");
  ReleaseLogged(m.vornSolution, logger, "FeModel::destructor deleted Soln\n");
  ReleaseLogged(m.vornServices, logger, "FeModel::destructor deleted Services\n");
  ReleaseLogged(m.vornDravin, logger, "FeModel::destructor deleted Dravin\n");
  // Gives up the model's own share of the agent; the agent is destroyed only when no other owner
  // is left.
  ReleaseLogged(m.agent, logger, "FeModel::destructor deleted agent\n");
  ReleaseLogged(m.lbcManager, logger, "FeModel::destructor deleted lbcManager\n");
  WriteProgress(logger, "FeModel::destructor ends (destroying brenn_api managers)\n");
  // The node and element managers are destroyed after this body ends, so they get the logger now
  // to have it during their own destruction.
  m.nodeManager.SetLogger(logger);
  m.elementManager.SetLogger(logger);
}

// ---- Loading ----

int FeModel::GetFromVorn(bool withMesh, ::Logger* logger) {
  WriteProgress(logger, "FeModel: Getting core FEM from Vorn\n");
  GetCoreFemFromVorn(withMesh, logger);
  WriteProgress(logger, "FeModel: Getting active soln from Vorn\n");
  // The solution is loaded last, when the managers behind its agent are already filled.
  impl_->solution.InitializeFromVorn(impl_->vornSolution, impl_->solutionOption);
  return 0;
}

// Loads everything but the solution. Without the mesh, elements and nodes are skipped, but mesh
// matings, groups and regions are still read. The result is always 0.
int FeModel::GetCoreFemFromVorn(bool withMesh, ::Logger* logger) {
  WriteProgress(logger, "FeModel: Getting materials from Vorn\n");
  GetMaterialsFromVorn();
  WriteProgress(logger, "FeModel: Getting sections from Vorn\n");
  GetSectionsFromVorn();
  WriteProgress(logger, "FeModel: Getting CSYS from Vorn\n");
  GetCsysFromVorn();
  WriteProgress(logger, "FeModel: Getting physical properties from Vorn\n");
  GetPhysPropsFromVorn();
  if (withMesh) {
    // Node and element data are cached only on request ("ZOPH_TRANSLATOR_NOCACHE"
    // changes nothing: not caching is the default).
    const bool cache = std::getenv("ZOPH_TRANSLATOR_USECACHE") != nullptr;
    if (logger != nullptr) {
      logger->Write(0, cache ? "Caching node/elem info in brenn_api\n"
                             : "Not caching node/elem info in brenn_api\n");
    }
    WriteProgress(logger, "FeModel: Getting elements from Vorn\n");
    // Elements must come before nodes: for a subset, GetNodesFromVorn asks the element manager
    // which nodes the loaded elements use.
    GetElementsFromVorn(logger, cache);
    WriteProgress(logger, "FeModel: Getting nodes from Vorn\n");
    GetNodesFromVorn(logger, cache);
  }
  WriteProgress(logger, "FeModel: Getting mesh-matings from Vorn\n");
  GetMeshMatingFromVorn();
  WriteProgress(logger, "FeModel: Getting ssmos from Vorn\n");
  GetSsmosFromVorn();
  WriteProgress(logger, "FeModel: Getting groups from Vorn\n");
  GetGroupsFromVorn();
  WriteProgress(logger, "FeModel: Getting regions from Vorn\n");
  GetRegionsFromVorn();
  WriteProgress(logger, "FeModel: Getting DOF sets from Vorn\n");
  GetDofSetsFromVorn();
  return 0;
}

void FeModel::GetMaterialsFromVorn() {
  // One manager takes the materials of both parts, the FEM's first. The handles are passed on
  // unchecked, so the SIM's is empty for a model without a SIM.
  impl_->materialManager.InitializeFromVorn(impl_->vornFemMaterials);
  impl_->materialManager.InitializeFromVorn(impl_->vornSimMaterials);
}

void FeModel::GetSectionsFromVorn() {
  impl_->sectionManager.InitializeFromVorn(impl_->vornSections);
}

void FeModel::GetCsysFromVorn() { impl_->csysManager.InitializeFromVorn(impl_->vornCsys); }

// The FEM part's physical properties and then the SIM's: a collector names
// them wherever the host holds them, and each is loaded once.
void FeModel::GetPhysPropsFromVorn() {
  Impl& m = *impl_;
  // With a SIM, vornPhysicals is the SIM's manager, so the FEM's is loaded here first. Without
  // one, vornPhysicals is already the FEM's, and this call is skipped so that it is not read
  // twice.
  if (m.vornSim && m.vornFemPhysicals) m.physPropManager.InitializeFromVorn(m.vornFemPhysicals);
  m.physPropManager.InitializeFromVorn(m.vornPhysicals);
}

void FeModel::GetElementsFromVorn(::Logger* logger, bool cache) {
  Impl& m = *impl_;
  // The id list is passed only for the listed kind; for other kinds a list stored earlier has no
  // effect.
  m.elementManager.InitializeFromVorn(m.vornMesh, logger, cache, m.subsetKind == kHostSubset,
                                      m.subsetKind == kListedElements ? &m.elementIds : nullptr,
                                      m.elementOption);
}

void FeModel::GetNodesFromVorn(::Logger* logger, bool cache) {
  Impl& m = *impl_;
  // The whole model is asked for with a null list, and extra node ids from SetElementSubset are
  // then ignored. A subset passes a list even when it is empty.
  if (m.subsetKind == kWholeModel) {
    m.nodeManager.InitializeFromVorn(m.vornMesh, logger, cache, nullptr);
    return;
  }
  // A subset loads the nodes of the loaded elements and the extra nodes listed.
  const ElementManager::IdList& used = m.elementManager.UsedNodeIds();
  // Used nodes 4, 7 and extra nodes 7, 2 give 4, 7, 7, 2, which becomes 2, 4, 7. The sort is
  // needed because std::unique drops only neighbouring duplicates.
  std::vector<int> ids(used.begin(), used.end());
  if (!m.nodeIds.empty()) {
    ids.insert(ids.end(), m.nodeIds.begin(), m.nodeIds.end());
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  }
  m.nodeManager.InitializeFromVorn(m.vornMesh, logger, cache, &ids);
}

void FeModel::GetMeshMatingFromVorn() {
  impl_->meshMatingManager.InitializeFromVorn(impl_->vornMesh);
}

void FeModel::GetSsmosFromVorn() {
  Impl& m = *impl_;
  // Both parts' objects: optical properties an import created in the FEM part
  // are named by collectors and objects of the SIM as well. The SIM's come first,
  // so that where a label is in both parts the SIM's object keeps it: properties
  // that name a modeling object by its number (a thermostat, a head loss, an
  // orbit) name one of the SIM, while the FEM's are named by the objects
  // themselves and follow their moved ids.
  if (m.vornSimSsmos) m.ssmoManager.InitializeFromVorn(m.vornSimSsmos);
  // The side mark tells the manager that these objects come from the FEM part; the SIM call above
  // goes without it.
  if (m.vornFemSsmos) m.ssmoManager.InitializeFromVorn(m.vornFemSsmos, Ssmo::kFemSide);
}

void FeModel::GetGroupsFromVorn() { impl_->groupManager.InitializeFromVorn(impl_->vornFem); }

void FeModel::GetRegionsFromVorn() { impl_->regionManager.InitializeFromVorn(impl_->vornRegions); }

void FeModel::GetDofSetsFromVorn() { impl_->dofSetManager.InitializeFromVorn(impl_->vornDofSets); }

int FeModel::RebindSolution() {
  // Reads the stored solution handle again with the current option, and passes on the solution's
  // own result, which GetFromVorn drops.
  return impl_->solution.InitializeFromVorn(impl_->vornSolution, impl_->solutionOption);
}

// ---- Settings ----

void FeModel::SetElementSubset(int kind, const std::vector<int>* elementIds,
                               const std::vector<int>* nodeIds) {
  // A null list leaves the stored one in place; pass an empty list to clear it. Nothing is
  // reloaded, so this has to come before the elements and nodes are loaded.
  impl_->subsetKind = kind;
  if (elementIds != nullptr) impl_->elementIds = *elementIds;
  if (nodeIds != nullptr) impl_->nodeIds = *nodeIds;
}

// Takes effect at the next GetFromVorn or RebindSolution.
void FeModel::SetSolutionOption(int option) { impl_->solutionOption = option; }

// Changes the stored mode only; no handles are fetched or dropped as Initialize would do for that
// mode.
void FeModel::SetMode(int mode) { impl_->mode = mode; }

void FeModel::SetCreateFlag(bool create) { impl_->createFlag = create; }

void FeModel::SetSolverName(const std::string& name) {
  // The name is held by the model and by the solution, so both are set together to stay equal.
  impl_->solverName = name;
  impl_->solution.SetSolverName(name);
}

void FeModel::SetAnalysisName(const std::string& name) {
  impl_->analysisType = name;
  impl_->solution.SetAnalysisName(name);
}

// ---- Managers and host handles ----

NodeManager* FeModel::GetNodeManager() { return &impl_->nodeManager; }
// The managers returned here are parts of the model: callers must not delete them or use them
// after the model is gone.
ElementManager* FeModel::GetElementManager() { return &impl_->elementManager; }
MeshMatingManager* FeModel::GetMeshMatingManager() { return &impl_->meshMatingManager; }
CsysManager* FeModel::GetCsysManager() { return &impl_->csysManager; }
MaterialManager* FeModel::GetMaterialManager() { return &impl_->materialManager; }
PhysPropManager* FeModel::GetPhysPropManager() { return &impl_->physPropManager; }
FieldsManager* FeModel::GetFieldsManager() { return &impl_->fieldsManager; }
RegionManager* FeModel::GetRegionManager() { return &impl_->regionManager; }
SectionManager* FeModel::GetSectionManager() { return &impl_->sectionManager; }
SsmoManager* FeModel::GetSsmoManager() { return &impl_->ssmoManager; }
GroupManager* FeModel::GetGroupManager() { return &impl_->groupManager; }
DofSetManager* FeModel::GetDofSetManager() { return &impl_->dofSetManager; }
Solution* FeModel::GetSolution() { return &impl_->solution; }
LbcManager* FeModel::GetLbcManager() { return impl_->lbcManager.get(); }
// Null when the model holds no SIM; the model keeps its own handle.
Trel::Caeapi::ISim* FeModel::GetCaeSim() { return impl_->vornSim.get(); }
Trel::Caeapi::IMaster* FeModel::GetCaeMaster() { return impl_->master; }
const std::string& FeModel::RunDirectory() const { return impl_->runDirectory; }

// ---- Questions to the host ----

const char* FeModel::GetFemFileName() const {
  // "Unknown" stands both for a missing FEM and for a null name from the host. Otherwise the
  // pointer is the host's own text, not a copy.
  return impl_->vornFem ? KnownOr(impl_->vornFem->FileName()) : "Unknown";
}

const char* FeModel::GetFemSolverName() const {
  return impl_->vornFem ? KnownOr(impl_->vornFem->SolverName()) : "Unknown";
}

const char* FeModel::GetFemAnalysisType() const {
  return impl_->vornFem ? KnownOr(impl_->vornFem->AnalysisType()) : "Unknown";
}

const char* FeModel::GetSimFileName() const {
  return impl_->vornSim ? KnownOr(impl_->vornSim->FileName()) : "Unknown";
}

bool FeModel::IsUpdatePending() const {
  // Without a FEM the answer is false, so false does not prove that a FEM was found and is up to
  // date.
  return impl_->vornFem && impl_->vornFem->IsUpdatePending();
}

bool FeModel::HasAssemblyLabelConflicts() const {
  return impl_->vornFem && impl_->vornFem->HasAssemblyLabelConflicts();
}

bool FeModel::HasActiveSolution() const {
  // Asks the SIM anew, so the answer can differ from the solution handle stored at setup.
  return impl_->vornSim && impl_->vornSim->ActiveSolution();
}

bool FeModel::IsHostEnglishUnits() const {
  // The services handle is stored by Initialize, so a model built without a master does not meet
  // this condition.
  Brenn::CheckInvariant(impl_->vornServices != nullptr);
  return impl_->vornServices->IsEnglishUnits();
}

}  // namespace BrennVorn
