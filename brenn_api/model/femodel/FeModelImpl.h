// The data of a FeModel, shared by the files that implement its operations.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Trel/Caeapi/Entities.h"
#include "Trel/Caeapi/Fields.h"
#include "Trel/Caeapi/Groups.h"
#include "Trel/Caeapi/Master.h"
#include "Trel/Caeapi/Mesh.h"
#include "Trel/Caeapi/Parts.h"
#include "Trel/Caeapi/Ptr.h"
#include "Trel/Caeapi/Services.h"
#include "brenn_api/access/agent/AttVornAgent.h"
#include "brenn_api/lbc/manager/LbcManager.h"
#include "brenn_api/managers/csys/CsysManager.h"
#include "brenn_api/managers/dofsets/DofSetManager.h"
#include "brenn_api/managers/elements/ElementManager.h"
#include "brenn_api/managers/fields/FieldsManager.h"
#include "brenn_api/managers/groups/GroupManager.h"
#include "brenn_api/managers/materials/MaterialManager.h"
#include "brenn_api/managers/matings/MeshMatingManager.h"
#include "brenn_api/managers/nodes/NodeManager.h"
#include "brenn_api/managers/physprops/PhysPropManager.h"
#include "brenn_api/managers/regions/RegionManager.h"
#include "brenn_api/managers/sections/SectionManager.h"
#include "brenn_api/managers/ssmo/SsmoManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "brenn_api/model/solution/Solution.h"

namespace BrennVorn {

namespace Caeapi = Trel::Caeapi;

struct FeModel::Impl {
  Caeapi::IMaster* master = nullptr;
  int mode = 0;

  // Writable handles, bound by the send.
  Caeapi::Ptr<Caeapi::IFem> vornFemForWrite;
  Caeapi::Ptr<Caeapi::IMeshManager> vornMeshForWrite;
  Caeapi::Ptr<Caeapi::IMaterialManager> vornMaterialsForWrite;
  Caeapi::Ptr<Caeapi::IRegionManager> vornRegions;  // also bound for reading
  Caeapi::Ptr<Caeapi::ISectionManager> vornSectionsForWrite;
  Caeapi::Ptr<Caeapi::ISsmoManager> vornFemSsmosForWrite;
  Caeapi::Ptr<Caeapi::ISsmoManager> vornSimSsmosForWrite;
  Caeapi::Ptr<Caeapi::ICsysManager> vornCsysForWrite;
  Caeapi::Ptr<Caeapi::IPhysicalManager> vornPhysicalsForWrite;
  Caeapi::Ptr<Caeapi::IFieldsManager> vornFemFields;
  Caeapi::Ptr<Caeapi::IFieldsManager> vornSimFields;
  Caeapi::Ptr<Caeapi::IDOFSetManager> vornDofSetsForWrite;

  // Read-only handles.
  Caeapi::CPtr<Caeapi::IFem> vornFem;
  Caeapi::CPtr<Caeapi::IMeshManager> vornMesh;
  Caeapi::CPtr<Caeapi::IMaterialManager> vornFemMaterials;
  Caeapi::CPtr<Caeapi::IMaterialManager> vornSimMaterials;
  Caeapi::CPtr<Caeapi::ISectionManager> vornSections;
  Caeapi::CPtr<Caeapi::ISsmoManager> vornFemSsmos;
  Caeapi::Ptr<Caeapi::ISsmoManager> vornSimSsmos;
  Caeapi::CPtr<Caeapi::ICsysManager> vornCsys;
  // The FEM's, replaced by the SIM's when a SIM is bound; the FEM's own stays
  // bound beside it (a SIM's collectors may name physical properties its FEM
  // part holds).
  Caeapi::CPtr<Caeapi::IPhysicalManager> vornPhysicals;
  Caeapi::CPtr<Caeapi::IPhysicalManager> vornFemPhysicals;
  Caeapi::Ptr<Caeapi::IDOFSetManager> vornDofSets;

  Caeapi::Ptr<Caeapi::ISim> vornSim;
  Caeapi::Ptr<Caeapi::ISolution> vornSolution;
  Caeapi::Ptr<Caeapi::IServices> vornServices;
  Caeapi::Ptr<Caeapi::IDravin> vornDravin;

  AttVornAgentPtr agent;
  Solution solution;
  NodeManager nodeManager;
  ElementManager elementManager;
  MeshMatingManager meshMatingManager;
  CsysManager csysManager;
  MaterialManager materialManager;
  PhysPropManager physPropManager;
  RegionManager regionManager;
  SectionManager sectionManager;
  SsmoManager ssmoManager;
  std::shared_ptr<LbcManager> lbcManager;
  FieldsManager fieldsManager;
  GroupManager groupManager;
  DofSetManager dofSetManager;

  // Creation texts.
  std::string solverName;
  std::string analysisType;
  std::string creationText1;
  std::string creationText2;
  std::string femFileName;
  std::string simFileName;
  int unitSelection = 0;

  int subsetKind = FeModel::kWholeModel;
  std::vector<int> elementIds;
  std::vector<int> nodeIds;
  int solutionOption = 7;
  bool elementOption = true;
  bool createFlag = false;
  int valuesLostInSend = 0;
  // Set for the length of a SendToVorn that releases the mesh as it is sent.
  bool releaseMesh = false;
  ::Logger* logger = nullptr;
  BeamDataBuilder* builder = nullptr;
  std::string runDirectory;
};

// Writes the time of day and then the message to the logger; nothing when null.
void WriteProgress(::Logger* logger, const char* message);

}  // namespace BrennVorn
