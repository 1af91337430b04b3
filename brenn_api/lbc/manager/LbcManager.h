// The loads, constraints and simulation objects ("LBCs") of one scope: the model,
// a solution or a step.
//
// The table of entries (LbcEntry) only ever grows: an entry's index stays valid
// for the manager's life, and entries do not move in memory (distributions of
// imported entries refer to them in place). A manager is filled from the host's
// LBC groups of a solution or step (InitializeFromVorn), by adding imported LBCs
// under the import policy of their type keyword (Add, AddNew), or by adopting
// entries of another manager (Adopt). Ids come from the LbcRegistry and tie the
// managers of one model together: only the model's manager holds the host LBCs it
// creates (SendToVorn); the solution's and steps' managers refer to them by id
// (AddReferencesToVorn).
//
// The manager is the provider of the typed attribute access of its entries (one
// attribute cache each), through which LbcIterator reads typed properties.
// One thread only.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Trel/Caeapi/Lbc.h"
#include "Trel/Caeapi/Parts.h"
#include "Trel/Caeapi/Properties.h"
#include "Trel/Caeapi/Ptr.h"
#include "brenn_api/access/attributes/AttAccessNthVorn.h"
#include "brenn_api/access/attributes/Attributes.h"
#include "brenn_api/access/getters/AttAccessVorn.h"
#include "brenn_api/lbc/distributions/DistributedLbc.h"
#include "brenn_api/lbc/entry/LbcEntry.h"
#include "brenn_api/lbc/manager/ImportPolicy.h"
#include "brenn_api/lbc/manager/LbcIterator.h"
#include "brenn_api/lbc/manager/LbcRegistry.h"
#include "brenn_api/managers/targetsets/TargetSet.h"

namespace BrennVorn {

class NodalConstraintCreator;

class LbcManager : public AttAccessNthVorn<LbcManager> {
 public:
  using Value = Trel::Caeapi::CPtr<Trel::Caeapi::IPropertyValue>;
  using VornLbc = Trel::Caeapi::Ptr<Trel::Caeapi::ILbc>;
  using Face = std::pair<int, int>;
  using GeometryFaceMap = std::multimap<int, Face>;
  using GeometryIdMap = std::multimap<int, int>;

  // Load flags of InitializeFromVorn.
  enum LoadFlags : int { kLoadLoads = 1, kLoadConstraints = 2, kLoadSimulationObjects = 4 };

  // A new empty manager held by a shared pointer.
  static std::shared_ptr<LbcManager> Create();

  LbcManager();
  ~LbcManager();
  LbcManager(const LbcManager&) = delete;
  LbcManager& operator=(const LbcManager&) = delete;

  // Stores the agent and hands it to the typed access.
  void SetAgent(const AttVornAgentPtr& agent);
  const AttVornAgentPtr& Agent() const { return agent_; }

  // --- Table ---
  int NumCaches() const { return 1; }
  int Size() const { return static_cast<int>(entries_.size()); }
  int NumEntries() const { return Size(); }
  // The entry at an index; throws BrennVorn::Exception "LbcManager index out of
  // range" carrying the index outside the table.
  const LbcEntry& Entry(int index) const;
  // An iterator on the first entry with the id; at Size() when there is none.
  LbcIterator Find(int id);
  // The host LBC held for the id; empty when none.
  VornLbc VornLbcOf(int id) const;

  // --- Provider operations of the typed access ---
  // Throws "LbcManager::cache index %d out of range %d" (index, size), then
  // "Invalid cacheNum for LbcManager::cache" carrying the number.
  Attributes& cache(int index, int cacheNumber);
  // The host property of that name of the entry's host LBC; empty when none.
  // Throws "LbcManager::vornpt index out of range".
  Value vornpt(const char* name, int index);
  // Whether the named attribute of the entry is given as a table; throws
  // UnknownProperty when neither cache nor host knows the name, "No table for
  // property" when the agent cannot tell.
  bool GetBTable(const char* name, int index);
  // The host's property name for a neutral property name; the name itself for an
  // entry without host LBC.
  std::string NameFromNeutralName(const char* name, int index);

  // --- Loading from the host ---
  // Flags: kLoadLoads, kLoadConstraints, kLoadSimulationObjects. 0, or -1 for an
  // empty handle.
  int InitializeFromVorn(const Trel::Caeapi::Ptr<Trel::Caeapi::ISolution>& solution, int flags);
  int InitializeFromVorn(const Trel::Caeapi::Ptr<Trel::Caeapi::IStep>& step, int flags);
  // Appends the LBCs of one host group as entries of the kind; 0, or -1 for an
  // empty group.
  int InitializeWithVornLbcs(const Trel::Caeapi::Ptr<Trel::Caeapi::ILbcGroup>& group, int kind);
  // Appends a copy of the iterator's current entry of another manager, with its
  // host LBC. Throws "Adopting Lbc from same manager!" for an iterator of this
  // manager.
  void Adopt(const LbcIterator& other);

  // The creator of constraints node by node, made on first request and kept.
  std::shared_ptr<NodalConstraintCreator> GetNodalConstraintCreator();

  // --- Import policies and adding ---
  // Throws "Policy with eKEEP_DUPLICATES should also use eSAME_ATTRIBUTES".
  void SetImportPolicy(const std::string& keyword, int matchRule, int duplicateRule,
                       const std::vector<std::string>& propertyNames);
  // Throws "ADDITIVE ImportPolicy specified without property names" for ADDITIVE.
  void SetImportPolicy(const std::string& keyword, int matchRule, int duplicateRule);
  // The policy of a keyword; the default one when none is set.
  ImportPolicy GetImportPolicy(const std::string& keyword) const;

  // Adds one LBC under the policy of its cardName; the id of the entry that now
  // carries it. May take members out of targetSets[0].
  int Add(std::string name, std::string cardName, std::string typeName, std::string neutralName,
          int sid, int kind, const Attributes& attributes, TargetSet* targetSets, int count);
  int Add(std::string name, std::string cardName, std::string typeName, std::string neutralName,
          int sid, int kind, const Attributes& attributes, std::vector<TargetSet>& targetSets);
  int Add(std::string name, std::string cardName, std::string typeName, std::string neutralName,
          int sid, int kind, const Attributes& attributes, TargetSet& targetSet);
  // Appends a new entry without policy handling; its id. Throws "Adding Lbc with
  // existing name" for a name the registry knows with the same type texts.
  int AddNew(std::string name, std::string cardName, std::string typeName, std::string neutralName,
             int sid, int kind, const Attributes& attributes, const TargetSet* targetSets,
             int count);
  int AddNew(std::string name, std::string cardName, std::string typeName, std::string neutralName,
             int sid, int kind, const Attributes& attributes,
             const std::vector<TargetSet>& targetSets);

  // --- Sending to the host ---
  // Creates a host LBC for every entry without one; 0. Nothing when the host's
  // customer default "CAE_DefaultLBCImport" is false.
  int SendToVorn(const Trel::Caeapi::Ptr<Trel::Caeapi::ISim>& sim);
  // Adds the model manager's host LBCs of this manager's entries to the groups of
  // the solution or step; 0.
  int AddReferencesToVorn(const Trel::Caeapi::Ptr<Trel::Caeapi::ISolution>& solution,
                          const LbcManager* model);
  int AddReferencesToVorn(const Trel::Caeapi::Ptr<Trel::Caeapi::IStep>& step,
                          const LbcManager* model);
  // The same as AddReferencesToVorn for a solution.
  int SendToSolution(const Trel::Caeapi::Ptr<Trel::Caeapi::ISolution>& solution,
                     const LbcManager* model);

  // --- Distributions and target data ---
  void SetGeometryFaceMap(const GeometryFaceMap& map);
  void SetGeometryIdMap(const GeometryIdMap& map);
  // The same maps under the names the fluid-mesh code uses.
  void SetFluidMeshTriples(const GeometryFaceMap& map) { SetGeometryFaceMap(map); }
  void SetFluidMeshTriples(const std::map<int, Face>& map);
  void SetFluidMeshPairs(const GeometryIdMap& map) { SetGeometryIdMap(map); }
  void SetFluidMeshPairs(const std::map<int, int>& map);

  // The LBC's target set at position k: the host's for a host entry or k outside
  // the own sets (undefined when none), else a copy of the own set.
  TargetSet GetTargetSet(int k, int index);
  bool IsFullyMeshed(int index);
  bool IsTargetSetsFullyMeshed(int index);
  // The cached distribution of the entry; throws "LbcManager::GetDistributedLbc
  // out of range", "NULL agent in LbcManager::GetDistributedLbc", "No Csys
  // Manager for call to GetDistributedLbc".
  DistributedLbc& GetDistributedLbc(int index);
  bool IsDistributed(int index);
  // Mesh ids (kind 9 sets) or element faces (kind 8 sets) that the fluid mesher
  // made of target set k; empty when unresolvable.
  const std::vector<int>& GetTargetIds(int k, int index);
  const std::vector<Face>& GetTargetFaces(int k, int index);

 private:
  LbcEntry& MutableEntry(int index);
  // The first entry with the id, or null.
  LbcEntry* FindEntry(int id);
  // Appends an entry and files it in the lookups below.
  LbcEntry& Append(LbcEntry entry);
  // The indexes, in table order, of the entries of that kind and sid: the only
  // ones that the duplicate and merge searches of Add can accept.
  const std::vector<int>* EntriesOf(int kind, int sid) const;
  void AddVornLbc(int id, const VornLbc& lbc);
  int AddWithPolicy(const std::string& name, const std::string& cardName,
                    const std::string& typeName, const std::string& neutralName, int sid, int kind,
                    const Attributes& attributes, TargetSet* targetSets, int count);
  void AdditiveSplit(const ImportPolicy& policy, const std::string& name,
                     const std::string& cardName, const std::string& typeName,
                     const std::string& neutralName, int sid, int kind,
                     const Attributes& attributes, TargetSet* targetSets, int count);
  int AddReferences(Trel::Caeapi::Ptr<Trel::Caeapi::ILbcGroup> groups[3],
                    const LbcManager* model) const;

  std::shared_ptr<NodalConstraintCreator> nodalConstraintCreator_;
  std::map<std::string, ImportPolicy> policies_;
  std::deque<LbcEntry> entries_;
  // Lookups of the table, so that adding and finding cost the same whatever its
  // size: the index of the first entry of each id, and the indexes of the
  // entries of each (kind, sid) in table order. An entry's id, kind and sid never
  // change once it is in the table.
  std::unordered_map<int, int> firstOfId_;
  std::map<std::pair<int, int>, std::vector<int>> byKindSid_;
  std::map<int, VornLbc> vornLbcs_;
  AttVornAgentPtr agent_;
  GeometryFaceMap geometryFaceMap_;
  GeometryIdMap geometryIdMap_;
  std::map<int, DistributedLbc> distributions_;
  std::map<int, bool> fullyMeshed_;
  std::map<int, bool> targetSetsMeshed_;
  std::map<int, std::map<int, std::vector<Face>>> resolvedFaces_;
  std::map<int, std::map<int, std::vector<int>>> resolvedIds_;
};

}  // namespace BrennVorn
