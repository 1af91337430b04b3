// Every element of a model: the host's element collectors grouped under their
// mesh collectors, one (collector index, element index) pair per element, the
// element associated data, and the host objects the elements were read from.
//
// The pair list is the model's index of elements: pair (c, k) is the k-th element
// id of collector c. It stays in load order until SortElements (or MaxElementId,
// or the end of a partial load) orders it by element id; adding an element
// clears the sorted flag again. Lookups by id bisect a sorted list and search an
// unsorted one linearly.
//
// The collector map ties a collector index to its host position (mesh collector
// index in the mesh manager, element collector index in that mesh collector);
// only collectors that came from the host have one, so host lookups of imported
// collectors find nothing.
//
// The manager is the provider of the typed attribute access of its collectors
// (cache 0 the collector's attributes, cache 1 its mesh container's) through its
// AttAccessNthVorn base; host properties come from GetProperty.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Trel/Caeapi/Mesh.h"
#include "Trel/Caeapi/Properties.h"
#include "Trel/Caeapi/Ptr.h"
#include "Trel/Caeapi/Records.h"
#include "brenn_api/access/agent/AttVornAgent.h"
#include "brenn_api/access/attributes/AttAccessNthVorn.h"
#include "brenn_api/access/attributes/Attributes.h"
#include "brenn_api/access/getters/AttAccessVorn.h"
#include "brenn_api/access/values/SectionValues.h"
#include "brenn_api/managers/elemdata/EADManager.h"
#include "brenn_api/managers/elemdata/ElementCollectorData.h"
#include "brenn_api/managers/matings/ConstraintData.h"
#include "foundation/core/LargeBlockAllocator.h"

class Logger;

namespace BrennVorn {

class CsysManager;
class ElementIterator;
class ElementIteratorColl;
class MaterialOrientationMap;
class NodeManager;
class PhysPropManager;
class BeamDataBuilder;

// One element: its collector's index and its index in that collector. A
// negative collector index marks a search key whose element id is `element`.
struct ElementPair {
  int collector = 0;
  int element = 0;
};

class ElementManager : public AttAccessNthVorn<ElementManager>, public ElementCollectorOwner {
 public:
  using VornMeshManager = Trel::Caeapi::CPtr<Trel::Caeapi::IMeshManager>;
  using VornMeshManagerForWrite = Trel::Caeapi::Ptr<Trel::Caeapi::IMeshManager>;
  using VornValue = Trel::Caeapi::CPtr<Trel::Caeapi::IPropertyValue>;
  using HostPosition = std::pair<int, int>;
  // The per-element lists grow with the model: large ones are mapped apart from
  // the heap (see LargeBlockAllocator.h).
  using PairList = Brenn::LargeVector<ElementPair>;
  using IdList = Brenn::LargeVector<int>;

  // Bulk element creation sends at most this many elements per host call.
  static constexpr int kBulkBatch = 100000;

  ElementManager();
  ~ElementManager();
  ElementManager(const ElementManager&) = delete;
  ElementManager& operator=(const ElementManager&) = delete;

  // --- Wiring ---
  void SetAgent(const AttVornAgentPtr& agent);
  void SetNodeManager(NodeManager* manager) { nodeManager_ = manager; }
  void SetCsysManager(CsysManager* manager) { csysManager_ = manager; }
  void SetPhysPropManager(PhysPropManager* manager) { physPropManager_ = manager; }
  void SetUseReferenceCollectors(bool use) { useReferenceCollectors_ = use; }
  void SetBeamDataBuilder(BeamDataBuilder* builder) { beamDataBuilder_ = builder; }
  void SetLogger(::Logger* logger) { logger_ = logger; }
  NodeManager* GetNodeManager() const { return nodeManager_; }

  // --- Counts and raw access ---
  int NumElements() const { return static_cast<int>(pairs_.size()); }
  int NumCollectors() const { return static_cast<int>(collectors_.size()); }
  // The collector list; clears the node back-references first.
  const std::vector<ElementCollectorData*>& Collectors();
  ElementCollectorData& Collector(int index) const;
  const std::vector<MeshContainerData*>& Containers() const { return containers_; }
  const PairList& ElementPairs() const { return pairs_; }
  const IdList& UsedNodeIds() const { return usedNodeIds_; }
  EADManager& GetEADManager() { return ead_; }
  const EADManager& GetEADManager() const { return ead_; }
  bool IsSorted() const { return sorted_; }
  bool IsPartial() const { return partial_; }
  bool CollectorsSkipped() const { return collectorsSkipped_; }
  // The element id of a pair (a search key's own id for a negative collector).
  int ElementIdOf(const ElementPair& pair) const {
    if (pair.collector < 0) return pair.element;
    return collectors_[static_cast<std::size_t>(pair.collector)]
        ->ElementIds()[static_cast<std::size_t>(pair.element)];
  }

  // --- Attribute caches of the typed access ---
  int NumCaches() const { return 2; }
  // Cache 0 the collector's attributes, 1 its container's. Another number throws
  // "Invalid cacheNum in ElementManager::cache" carrying it.
  Attributes& cache(int collectorIndex, int cacheNumber);
  // Gives back cache 0 of a collector read from the host: what it held is read
  // from the host again when asked. A collector made here keeps its set, which
  // is its only copy.
  void ReleaseHostCache(int collectorIndex);
  VornValue vornpt(const char* name, int collectorIndex) {
    return GetProperty(collectorIndex, name);
  }

  // --- Lookup by element id ---
  // Position in the pair list, end when absent. Never sorts.
  PairList::const_iterator Find(int elementId) const;
  bool Contains(int elementId) const { return Find(elementId) != pairs_.end(); }
  // On the element; the end iterator for an absent id in a partial or filtered
  // model, else throws "Invalid element id for global element iterator".
  ElementIterator GetGlobalIter(int elementId);
  // On the element in its collector; a walk that reads nothing for an absent id
  // in a partial or filtered model, else throws "Invalid element id for
  // collector element iterator".
  ElementIteratorColl GetCollIter(int elementId);
  void SortElements();
  int MaxElementId();

  // --- Host objects of a collector ---
  // (-1, -1) for a collector that did not come from the host.
  HostPosition HostPositionOf(int collectorIndex) const;
  Trel::Caeapi::CPtr<Trel::Caeapi::IMeshCollector> GetMeshCollector(int collectorIndex) const;
  Trel::Caeapi::CPtr<Trel::Caeapi::IElementCollector> GetElementCollector(
      int collectorIndex) const override;
  // Mesh collector first, then element collector, then (when enabled) its
  // reference collector; empty when none has the name.
  VornValue GetProperty(int collectorIndex, const char* name) const;

  // --- Nodes and elements ---
  // Fills count slots of nodes from the host: 0 done, -1 buffer too small,
  // 0 and untouched without a mesh manager. Throws "Invalid element id for nodes
  // of element" carrying the id.
  int GetNodesOfElement(int elementId, int* nodes, int count) const override;
  std::vector<int> GetNodeElements(int nodeId);
  // The elements that hold every node of the list.
  std::vector<int> GetElementsConnectedToNodes(const std::vector<int>& nodeIds);
  void BuildBackRefs();
  void ClearBackRefs();

  // Removes every element, collector and container and gives their storage back.
  void Clear();

  // --- Load (ElementLoad.cpp) ---
  // 0 loaded, -1 without a mesh manager. elementIds, when given, is ascending.
  int InitializeFromVorn(const VornMeshManager& meshManager, ::Logger* logger, bool cacheNodes,
                         bool subsetTest, const std::vector<int>* elementIds, bool exportedOnly);
  // Elements the last load did not get from the host (status other than done).
  int NumUndeliveredElements() const { return undelivered_; }

  // --- Additions and send (ElementSend.cpp) ---
  void AddFamilyAlias(const std::string& family, const std::string& equivalent);
  // A new container holding one new collector. The container's and the reference
  // attribute sets are shared with any identical set given here before (see
  // SharedAttributes), and moved in otherwise.
  void AddCollector(const std::string& containerName, const std::string& collectorName,
                    const std::string& familyName, const std::string& referenceName,
                    Attributes collectorAttributes, Attributes containerAttributes,
                    Attributes referenceAttributes);
  // Match flags: 4 family (or alias), 1 node count, 2 collector attributes.
  void AddElement(const std::string& collectorName, const std::string& familyName,
                  const std::string& containerName, int elementId, const std::vector<int>& nodeIds,
                  const Attributes& collectorAttributes, const Attributes& containerAttributes,
                  const Attributes* eadAttributes, int matchFlags);
  void AddElement(const std::string& familyName, const std::string& containerName, int elementId,
                  const std::vector<int>& nodeIds, const Attributes& collectorAttributes,
                  const Attributes& containerAttributes, const Attributes* eadAttributes,
                  int matchFlags) {
    AddElement(std::string(), familyName, containerName, elementId, nodeIds, collectorAttributes,
               containerAttributes, eadAttributes, matchFlags);
  }
  void AddElementToCollector(int collectorIndex, int elementId, const std::vector<int>& nodeIds,
                             const Attributes& collectorAttributes,
                             const Attributes& containerAttributes);
  // Adds the element to the collector as AddElement does once it has chosen that
  // collector (no associated data): for a sender that already knows from an
  // earlier AddElement with the same arguments where the element goes.
  void AppendElement(int collectorIndex, int elementId, const int* nodeIds, int count) {
    AppendElements(collectorIndex, elementId, nodeIds, count, 1);
  }
  // AppendElement for count elements numbered from firstId, each with
  // nodesPerElement node ids, one after the other in nodeIds.
  void AppendElements(int collectorIndex, int firstId, const int* nodeIds, int nodesPerElement,
                      int count);
  // Room for count more elements in the element list and, with a collector index
  // (checked; -1 for none), in that collector.
  void Reserve(int count, int collectorIndex = -1);
  // 0 sent (or nothing to send), -1 without a mesh manager, otherwise the number
  // of mesh collectors and element collectors the host refused (their elements
  // are lost). Throws "Error sending elements to Vorn." carrying the element
  // index reached when the host refuses elements. With release, the manager ends
  // empty (as Clear leaves it) whatever the outcome, and each collector's lists go
  // back as soon as the host holds its elements, so that what the host writes
  // next can take their pages: for a model that is not read after its send.
  int SendToVorn(const VornMeshManagerForWrite& meshManager, bool release = false);
  // Whether a collector refers to a host mesh collector by name (a reference
  // collector), so that the host must finish its references after the send.
  bool HasReferenceCollectors() const;

  // --- Per-element host data (ElementHostData.cpp) ---
  bool HasEAD(int elementId) const;
  bool GetEAD(int elementId, Attributes& attributes) const;
  Trel::Caeapi::CPtr<Trel::Caeapi::IBeamCollInfo> GetBeamCollInfo(
      int collectorIndex, const SectionRefValue& reference,
      const SectionOrientationValue& orientation, const SectionOffsetValue& offset);
  SectionRefValue GetSectionData(int collectorIndex, int sectionIndex,
                                 const SectionRefValue& reference,
                                 const SectionOrientationValue& orientation,
                                 const SectionOffsetValue& offset);
  int GetMov(const char* name, int collectorIndex, int elementId);
  int GetLayupCS(int elementId);
  bool HasMaterialOrientationDouble(int kind, int collectorIndex, int elementId);
  bool HasMaterialOrientationInt(int kind, int collectorIndex, int elementId);
  double MaterialOrientationDouble(int kind, int collectorIndex, int elementId);
  int MaterialOrientationCsys(int kind, int collectorIndex, int elementId);
  std::string NameFromNeutralName(const char* neutralName, int collectorIndex) const;
  std::string GetMeshCollNeutralName(int collectorIndex) const;
  // Constraint `item` of the collector's host constraint collection; cleared
  // without a collection or such a constraint. Throws "Null mesh manager", "Null
  // mesh collector" carrying m and "Null element collector" carrying (m, e).
  ConstraintData GetConstraintData(int collectorIndex, int item);
  // The collector's whole constraint collection; cleared without a mesh manager
  // or a collection. Throws "Null mesh collector" carrying m and "Null element
  // collector" carrying e.
  ConstraintData GetConstraintCollection(int collectorIndex);

 private:
  friend class ElementIterator;

  ElementCollectorData* NewCollector(MeshContainerData* container, bool cacheNodes,
                                     bool markedForExport);
  // Inline: the load calls it once per element.
  void AppendPair(int collectorIndex, int elementIndex) {
    pairs_.push_back(ElementPair{collectorIndex, elementIndex});
  }
  // Orders pairs by their element ids.
  auto ByIdLess() const {
    return [this](const ElementPair& a, const ElementPair& b) {
      return ElementIdOf(a) < ElementIdOf(b);
    };
  }
  void StoreEAD(int elementId, const Attributes* eadAttributes);
  // The first container of that name and attributes, or null. Looked up through
  // containerIndex_, which hashes the containers' names and attributes and is
  // dropped wherever container attributes may change (cache 1,
  // AddElementToCollector, Clear), then rebuilt on the next lookup.
  MeshContainerData* FindContainer(const std::string& name, const Attributes& attributes);
  // The set given to AddCollector, or an identical one given before (looked up
  // through sharedSets_, by a hash of what Attributes::Identical compares).
  std::shared_ptr<const Attributes> Shared(Attributes attributes);
  void DropContainerIndex() {
    containerIndex_.clear();
    indexedContainers_ = 0;
    collectorNames_.clear();
  }
  // The positions in the container of its collectors of that name, ascending.
  // Looked up through collectorNames_, which lists each container's collectors by
  // name as they come (their names are set as they are made, before the next
  // lookup) and is dropped with containerIndex_.
  const std::vector<int>& NamedCollectors(const MeshContainerData& container,
                                          const std::string& name);
  // The host element collector at a host position, with the errors of the
  // per-element queries.
  Trel::Caeapi::CPtr<Trel::Caeapi::IElementCollector> HostElementCollector(
      const HostPosition& position, bool pairInError) const;
  // The model id of a host coordinate system: matched or registered; -1 when
  // there is none.
  int CsysIdOf(const Trel::Caeapi::CPtr<Trel::Caeapi::ICsys>& csys);
  MaterialOrientationMap* OrientationMap(int kind, int collectorIndex);
  // The collector's constraint collection, fetched on first use and kept (an
  // empty answer too).
  MatingConstraintList ConstraintList(int collectorIndex, bool pairInError);
  // Asks the host for the elements of a node, growing the buffer by 65 slots.
  std::vector<int> HostElementsOfNode(int nodeId) const;
  int SendCollectorElements(ElementCollectorData& collector, Trel::Caeapi::IElementCollector& host,
                            bool bulk);
  // A warning about lost elements or collectors: to the logger and the host log.
  static void Warn(::Logger* logger, const std::string& text);
  void Warn(const std::string& text) const { Warn(logger_, text); }
  // Writes the time of day and then the text, as every progress line is written.
  static void WriteTimed(::Logger* logger, const std::string& text);

  std::map<std::string, std::string> familyAliases_;
  std::vector<ElementCollectorData*> collectors_;
  std::vector<MeshContainerData*> containers_;
  std::unordered_map<std::size_t, std::vector<int>> containerIndex_;
  std::size_t indexedContainers_ = 0;
  struct CollectorNames {
    int indexed = 0;
    std::unordered_map<std::string, std::vector<int>> positions;
  };
  std::unordered_map<const MeshContainerData*, CollectorNames> collectorNames_;
  // Not owning: a set no container or collector holds any more drops out.
  std::unordered_map<std::size_t, std::vector<std::weak_ptr<const Attributes>>> sharedSets_;
  IdList usedNodeIds_;
  std::multimap<int, int> backRefs_;
  bool backRefsBuilt_ = false;
  PairList pairs_;
  std::map<int, HostPosition> collectorMap_;
  bool sorted_ = false;
  bool partial_ = false;
  VornMeshManager meshManager_;
  Trel::Caeapi::CPtr<Trel::Caeapi::ILayupOrientation> layupOrientation_;
  bool layupFetched_ = false;
  std::shared_ptr<MaterialOrientationMap> orientationMap_;
  int orientationKind_ = -1;
  NodeManager* nodeManager_ = nullptr;
  CsysManager* csysManager_ = nullptr;
  PhysPropManager* physPropManager_ = nullptr;
  AttVornAgentPtr agent_;
  std::map<HostPosition, Trel::Caeapi::CPtr<Trel::Caeapi::IConstraintColl>> constraintColls_;
  BeamDataBuilder* beamDataBuilder_ = nullptr;
  std::map<HostPosition, Trel::Caeapi::CPtr<Trel::Caeapi::IBeamCollInfo>> beamCollInfos_;
  EADManager ead_;
  bool useReferenceCollectors_ = false;
  bool collectorsSkipped_ = false;
  int undelivered_ = 0;
  ::Logger* logger_ = nullptr;
};

}  // namespace BrennVorn
