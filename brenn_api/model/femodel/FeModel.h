// The per-call wrapper over the host's finite-element model.
//
// Every entry point that touches the model builds one FeModel on its stack, binds
// it to the host's module context, loads what it needs (GetFromVorn), works on
// the managers and destroys it before it returns. The import entry point builds
// one in creation mode, fills its managers and solution and sends it to the host
// (SendToVorn).
//
// The model owns the solution and the managers, wires them to each other and to
// one shared attribute agent, and holds shared handles on every host interface it
// uses. Several models may be alive at once: only while exactly one is alive does
// a constructor set up the process-wide units converter and install the host's
// services, and only the destruction of the last one releases them.
//
// The logger, the beam-data builder and the module context belong to the caller
// and must outlive the model. Progress lines go to the logger (none when null),
// each after a line with the time of day. One thread only.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "Trel/Caeapi/Master.h"
#include "Trel/Caeapi/Parts.h"
#include "Trel/Caeapi/Ptr.h"

class Logger;

namespace Brenn {
class OutputFile;
}

namespace BrennVorn {

class BeamDataBuilder;
class CsysManager;
class DofSetManager;
class ElementManager;
class FieldsManager;
class GroupManager;
class LbcManager;
class MaterialManager;
class MeshMatingManager;
class NodeManager;
class PhysPropManager;
class RegionManager;
class SectionManager;
class Solution;
class SsmoManager;

class FeModel {
 public:
  // Binding modes.
  static constexpr int kModeRead = 0;       // bind the host's work FEM and SIM
  static constexpr int kModeWorkFem = 1;    // send into the host's work FEM and SIM
  static constexpr int kModeCreate = 2;     // create a new FEM and SIM
  static constexpr int kModeCreateFem = 3;  // create a new FEM only

  // Element subset kinds.
  static constexpr int kWholeModel = 0;
  static constexpr int kHostSubset = 1;
  static constexpr int kListedElements = 2;

  // A null master builds an unbound model: no binding, no unit set-up, no
  // installed services. unitSystem is -1 (the host decides) or a unit-system code
  // 0-10. meshSelector is handed to the host's mesh-manager getter (2 as 1) and
  // kept by the node manager.
  FeModel(Trel::Caeapi::IMaster* master, BeamDataBuilder* builder, int mode, const char* solverName,
          const char* analysisType, const char* creationText1, const char* creationText2,
          const char* femFileName, const char* simFileName, ::Logger* logger, int unitSystem,
          bool useReferenceCollectors, int meshSelector);
  ~FeModel();
  FeModel(const FeModel&) = delete;
  FeModel& operator=(const FeModel&) = delete;

  // Binds the host (the constructor calls it for a non-null master). unitSelection
  // is 0 (ask the host), 1 (millimetre system) or 2 (inch system). Throws
  // BrennVorn::Exception "Null Imaster" for a null master. Returns 0.
  int Initialize(Trel::Caeapi::IMaster* master, BeamDataBuilder* builder, int mode,
                 const char* solverName, const char* analysisType, const char* creationText1,
                 const char* creationText2, const char* femFileName, const char* simFileName,
                 ::Logger* logger, int unitSelection, bool useReferenceCollectors,
                 int meshSelector);
  // Binds the read-only host managers of the bound FEM and SIM.
  void InitializeManagers(::Logger* logger, int meshSelector);

  // --- Loading (each returns 0; the managers' results are not looked at) ---
  // The FEM part in its fixed order, then the active solution.
  int GetFromVorn(bool withMesh, ::Logger* logger);
  int GetCoreFemFromVorn(bool withMesh, ::Logger* logger);
  void GetMaterialsFromVorn();
  void GetSectionsFromVorn();
  void GetCsysFromVorn();
  void GetPhysPropsFromVorn();
  void GetElementsFromVorn(::Logger* logger, bool cache);
  void GetNodesFromVorn(::Logger* logger, bool cache);
  void GetMeshMatingFromVorn();
  void GetSsmosFromVorn();
  void GetGroupsFromVorn();
  void GetRegionsFromVorn();
  void GetDofSetsFromVorn();
  // Binds the solution to the active host solution again, loading nothing else.
  int RebindSolution();

  // --- Settings ---
  // kind 0, 1 or 2; each list given is copied (the element ids ascending).
  void SetElementSubset(int kind, const std::vector<int>* elementIds,
                        const std::vector<int>* nodeIds);
  void SetSolutionOption(int option);
  void SetMode(int mode);
  void SetCreateFlag(bool create);
  void SetSolverName(const std::string& name);
  void SetAnalysisName(const std::string& name);

  // --- Managers and host handles ---
  NodeManager* GetNodeManager();
  ElementManager* GetElementManager();
  MeshMatingManager* GetMeshMatingManager();
  CsysManager* GetCsysManager();
  MaterialManager* GetMaterialManager();
  PhysPropManager* GetPhysPropManager();
  FieldsManager* GetFieldsManager();
  RegionManager* GetRegionManager();
  SectionManager* GetSectionManager();
  SsmoManager* GetSsmoManager();
  GroupManager* GetGroupManager();
  DofSetManager* GetDofSetManager();
  Solution* GetSolution();
  LbcManager* GetLbcManager();
  // The work SIM; the caller makes sure one is bound.
  Trel::Caeapi::ISim* GetCaeSim();
  Trel::Caeapi::IMaster* GetCaeMaster();

  // --- Questions to the host ---
  // "Unknown" without a bound FEM (SIM).
  const char* GetFemFileName() const;
  const char* GetFemSolverName() const;
  const char* GetFemAnalysisType() const;
  const char* GetSimFileName() const;
  // False without a bound FEM.
  bool IsUpdatePending() const;
  bool HasAssemblyLabelConflicts() const;
  // True when a bound SIM reports an active solution (asked anew each time).
  bool HasActiveSolution() const;
  // The services' inch-pound flag; Brenn::Invariant without bound services.
  bool IsHostEnglishUnits() const;

  // --- Sending (FeModelSend.cpp) ---
  // Creates or binds the host parts by mode and has every manager create its
  // objects in the fixed order. 0 when everything was sent; -2 for a mode other
  // than 1, 2 or 3; -1 when mode 1 finds no writable work FEM; otherwise the code
  // of the failed step (see the step tables in FeModelSend.cpp). With releaseMesh,
  // the node and element steps send with release (their managers give their
  // lists back as the host takes them, and end empty): for a model whose mesh is
  // not read after its send, so that the host's copy is written into the pages
  // the model's gave back.
  int SendToVorn(::Logger* logger, bool releaseMesh = false);
  // How many values the last SendToVorn read but could not give the host (each
  // named in the log): a send that answers 0 with some lost is complete only as
  // far as it goes.
  int ValuesLostInSend() const;
  int CreateFemAndSim();
  int CreateFem();
  int UseWorkFem();
  void InitializeWorkManagers();
  int SendFemToVorn(::Logger* logger);
  int SendSolutionToVorn();
  int SendStepsToVorn();
  int SendFemFieldsToVorn();
  int SendCsysToVorn();
  int SendNodesToVorn();
  int SendMaterialsToVorn();
  int SendSsmosToVornFem();
  int SendSectionsToVorn();
  int SendPhysPropsToVorn();
  int SendElementsToVorn();
  int SendGroupsToVorn();
  int SendSimFieldsToVorn();
  int SendRegionsToVorn();
  int SendSsmosToVornSim();
  int SendDofSetsToVorn();
  int SendLbcsToVorn();

  // --- Fluid-domain meshing (FluidMesh.cpp, MesherUnvReader.cpp) ---
  // False for a coupled thermal-flow solution that does not solve flow; otherwise
  // sets the run directory and tells whether the solution has a "Fluid Mesh" load.
  bool NeedsFluidMesh();
  // Set by NeedsFluidMesh; the solver and the mesher run there.
  const std::string& RunDirectory() const;
  // Writes the mesher's input files in the current directory, removes the mesh of
  // an earlier run, runs the kit's fluid-domain mesher and reads its mesh back.
  // 1 when the mesh was read; 0 (logged as an error) when the mesher could not be
  // started, ended with a non-zero status, or left no readable mesh: the caller
  // must not go on without the fluid mesh.
  int MeshFluidDomains(const char* fileName, bool firstMesher);
  int ExportDomainGeometry();
  // Write the mesher's mesh and its domain file into open files the caller
  // finishes and commits (both or neither).
  void WriteMesherUnv(Brenn::OutputFile& file);
  void WriteFluidDomainFile(Brenn::OutputFile& file, const char* fileName);
  // 0 read, 1 on any failure (also when the file cannot be opened).
  int ReadMesherUnv(const char* fileName);
  int ReadMesherUnv(std::istream& in);
  // One dataset each from a stream positioned after its number: 0 when its
  // closing line was reached, else 1 (elements: 2 when the stream fails after an
  // element's node lines). A failed dataset adds nothing.
  int ReadMesherNodes(std::istream& in);
  int ReadMesherElements(std::istream& in);
  int ReadMesherTriples(std::istream& in);
  int ReadMesherPairs(std::istream& in);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace BrennVorn
