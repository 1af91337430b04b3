// Members, lookups, caches, host lookups by collector, node back-references and
// destruction of the element manager.
#include "brenn_api/managers/elements/ElementManager.h"

#include <algorithm>

#include "brenn_api/managers/elemdata/MaterialOrientationMap.h"
#include "brenn_api/managers/elements/ElementIterator.h"
#include "brenn_api/managers/elements/ElementIteratorColl.h"
#include "foundation/core/Exception.h"
#include "foundation/core/TextUtils.h"
#include "foundation/services/HostServices.h"
#include "foundation/services/Logger.h"

namespace BrennVorn {

ElementManager::ElementManager() { SetManager(this); }

// Frees the collectors before the containers they point to. Swapping a list with an empty one
// gives its storage back, which clear() need not do. Progress is written up to the last step, so a
// logger that was set must outlive the manager.
ElementManager::~ElementManager() {
  WriteTimed(logger_, "ElemManager::destructor begins\n");
  for (ElementCollectorData* collector : collectors_) delete collector;
  collectors_.clear();
  WriteTimed(logger_, "ElemManager::destructor, collectors emptied\n");
  for (MeshContainerData* container : containers_) delete container;
  containers_.clear();
  WriteTimed(logger_, "ElemManager::destructor, containers emptied\n");
  backRefs_.clear();
  WriteTimed(logger_, "ElemManager::destructor, backRefs emptied\n");
  PairList().swap(pairs_);
  WriteTimed(logger_, "ElemManager::destructor, sorting sequence emptied\n");
  collectorMap_.clear();
  WriteTimed(logger_, "ElemManager::destructor, collector map emptied\n");
  meshManager_.reset();
  WriteTimed(logger_, "ElemManager::destructor, MeshMgr released\n");
  layupOrientation_.reset();
  WriteTimed(logger_, "ElemManager::destructor, Layup Orientation released\n");
  orientationMap_.reset();
  WriteTimed(logger_, "ElemManager::destructor, Material Orientation released\n");
  agent_.reset();
  WriteTimed(logger_, "ElemManager::destructor, agent released\n");
  constraintColls_.clear();
  beamCollInfos_.clear();
  IdList().swap(usedNodeIds_);
  WriteTimed(logger_, "ElemManager::destructor ends\n");
}

// The manager keeps its own reference and passes the agent to its base as well. The base call is
// qualified because this method hides the one of the same name; unqualified, it would call itself.
void ElementManager::SetAgent(const AttVornAgentPtr& agent) {
  agent_ = agent;
  AttAccessNthVorn<ElementManager>::SetAgent(agent);
}

// The caller gets pointers to modifiable collectors, so back-references built earlier could become
// outdated. They are cleared at the time of the call only: a caller that keeps the reference and
// changes elements after a later BuildBackRefs must clear them itself.
const std::vector<ElementCollectorData*>& ElementManager::Collectors() {
  ClearBackRefs();
  return collectors_;
}

ElementCollectorData& ElementManager::Collector(int index) const {
  Brenn::CheckInvariant(index >= 0 && index < NumCollectors());
  return *collectors_[static_cast<std::size_t>(index)];
}

Attributes& ElementManager::cache(int collectorIndex, int cacheNumber) {
  // An index outside the list is a programming error (Brenn::Invariant), not a crash.
  if (cacheNumber == 0) return Collector(collectorIndex).Attribs();
  if (cacheNumber == 1) {
    DropContainerIndex();  // the caller may change the container's attributes
    return Collector(collectorIndex).Container()->Attribs();
  }
  throw Exception("Invalid cacheNum in ElementManager::cache", Brenn::any(cacheNumber));
}

// Returns a position in the pair list, which stays meaningful only until the list is sorted or
// grows.
ElementManager::PairList::const_iterator ElementManager::Find(int elementId) const {
  Brenn::CheckInvariant(elementId >= 0);
  if (sorted_) {
    // The key's collector index of -1 makes ElementIdOf return the searched id itself, so one
    // comparator serves both keys and stored pairs. With ids 3, 7, 9 and a search for 8, the
    // bisection stops at 9, the ids differ, and the end is returned.
    auto it =
        std::lower_bound(pairs_.begin(), pairs_.end(), ElementPair{-1, elementId}, ByIdLess());
    if (it == pairs_.end() || ElementIdOf(*it) != elementId) return pairs_.end();
    return it;
  }
  return std::find_if(pairs_.begin(), pairs_.end(), [this, elementId](const ElementPair& p) {
    return ElementIdOf(p) == elementId;
  });
}

ElementIterator ElementManager::GetGlobalIter(int elementId) {
  auto it = Find(elementId);
  if (it == pairs_.end()) {
    // In a partial or filtered model an absent id may simply not have been loaded, so it is no
    // error; in a complete one it is.
    if (collectorsSkipped_ || partial_) return ElementIterator(*this, pairs_.end());
    throw Exception("Invalid element id for global element iterator", Brenn::any(elementId));
  }
  return ElementIterator(*this, it);
}

ElementIteratorColl ElementManager::GetCollIter(int elementId) {
  auto it = Find(elementId);
  if (it == pairs_.end()) {
    if (collectorsSkipped_ || partial_) return ElementIteratorColl::Empty(*this);
    throw Exception("Invalid element id for collector element iterator", Brenn::any(elementId));
  }
  // Takes the collector and element indices from the pair, so this iterator does not depend on the
  // position in the pair list.
  return ElementIteratorColl(*this, std::make_pair(it->collector, it->element));
}

// Reorders only the pairs; collectors and their id lists stay as they are, so each pair still
// leads to its element. Iterators into the pair list then refer to other elements.
void ElementManager::SortElements() {
  if (sorted_) return;
  // Hosts usually deliver elements in id order: one linear pass then spares the
  // keyed copy and the sort.
  const bool inOrder = std::is_sorted(pairs_.begin(), pairs_.end(), ByIdLess());
  if (inOrder) {
    sorted_ = true;
    return;
  }
  // Element ids are unique within a model; read each pair's id once.
  Brenn::LargeVector<std::pair<int, ElementPair>> keyed;
  // Copying the ids spares the sort two indirections per comparison. For pairs (0,0) with id 30
  // and (1,0) with id 10, the keyed list sorts to 10, 30 and the pairs are written back as (1,0),
  // (0,0).
  keyed.reserve(pairs_.size());
  for (const ElementPair& pair : pairs_) keyed.emplace_back(ElementIdOf(pair), pair);
  std::sort(keyed.begin(), keyed.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < keyed.size(); ++i) pairs_[i] = keyed[i].second;
  sorted_ = true;
}

// Sorts the list as a side effect, so the largest id is that of the last pair. An empty model
// gives 0.
int ElementManager::MaxElementId() {
  if (pairs_.empty()) return 0;
  SortElements();
  return ElementIdOf(pairs_.back());
}

void ElementManager::ReleaseHostCache(int collectorIndex) {
  // An entry in the collector map shows that the host can supply the attributes again; without one
  // the set is left alone.
  if (collectorMap_.count(collectorIndex) != 0) Collector(collectorIndex).Attribs() = Attributes();
}

ElementManager::HostPosition ElementManager::HostPositionOf(int collectorIndex) const {
  auto it = collectorMap_.find(collectorIndex);
  return it == collectorMap_.end() ? HostPosition(-1, -1) : it->second;
}

Trel::Caeapi::CPtr<Trel::Caeapi::IMeshCollector> ElementManager::GetMeshCollector(
    int collectorIndex) const {
  if (!meshManager_) throw Exception("Null mesh manager");
  const HostPosition position = HostPositionOf(collectorIndex);
  // A collector without a host position gives an empty pointer here, whereas GetElementCollector
  // throws for it.
  if (position.first < 0) return {};
  return meshManager_->MeshCollector(position.first);
}

Trel::Caeapi::CPtr<Trel::Caeapi::IElementCollector> ElementManager::GetElementCollector(
    int collectorIndex) const {
  if (!meshManager_) throw Exception("Null mesh manager");
  const HostPosition position = HostPositionOf(collectorIndex);
  auto mesh = position.first < 0 ? nullptr : meshManager_->MeshCollector(position.first);
  // Also reached for a collector that did not come from the host; the exception then carries -1.
  if (!mesh) throw Exception("Null mesh collector", Brenn::any(position.first));
  if (position.second < 0) return {};
  return mesh->ElementCollector(position.second);
}

ElementManager::VornValue ElementManager::GetProperty(int collectorIndex, const char* name) const {
  if (!meshManager_) return {};
  const HostPosition position = HostPositionOf(collectorIndex);
  if (position.first < 0) return {};
  auto mesh = meshManager_->MeshCollector(position.first);
  if (!mesh) return {};
  auto meshTable = mesh->PropertyTable();
  if (!meshTable) return {};
  // The first value found ends the search, so a property of the mesh collector hides one of the
  // same name on the element collector or its reference.
  if (VornValue value = meshTable->Property(name)) return value;
  auto element = position.second < 0 ? nullptr : mesh->ElementCollector(position.second);
  if (!element) return {};
  auto table = element->PropertyTable();
  if (!table) return {};
  if (VornValue value = table->Property(name)) return value;
  if (useReferenceCollectors_) {
    if (auto reference = element->ReferenceCollector()) {
      if (auto referenceTable = reference->PropertyTable()) {
        if (VornValue value = referenceTable->Property(name)) return value;
      }
    }
  }
  return {};
}

int ElementManager::GetNodesOfElement(int elementId, int* nodes, int count) const {
  if (!meshManager_) return 0;
  // Zeroes the slots so that those the host does not fill read as 0. The max keeps a negative
  // count from giving a range that ends before it begins.
  std::fill(nodes, nodes + std::max(count, 0), 0);
  Trel::Caeapi::ElementRecord record;
  record.id = elementId;
  record.nodes = nodes;
  record.slots = count;
  const int status = meshManager_->GetNodesOfElement(record);
  if (status == Trel::Caeapi::kStatusDone) return 0;
  if (status == Trel::Caeapi::kStatusBufferTooSmall) return -1;
  throw Exception("Invalid element id for nodes of element", Brenn::any(elementId));
}

// Needs a mesh manager, which GetNodeElements checks before calling.
std::vector<int> ElementManager::HostElementsOfNode(int nodeId) const {
  std::vector<int> result;
  int status = 0;
  do {
    // Tries 65, 130, 195 slots and so on until the answer fits. For 70 elements the first request
    // is too small and the second succeeds.
    result.resize(result.size() + 65, 0);
    status =
        meshManager_->GetElementsOfNode(nodeId, result.data(), static_cast<int>(result.size()));
  } while (status == Trel::Caeapi::kStatusBufferTooSmall);
  if (status != Trel::Caeapi::kStatusDone) throw Exception("Invalid node id", Brenn::any(nodeId));
  // Cuts the list at the first unused slot, relying on 0 not being an element id. If every slot is
  // filled, find returns the end and nothing is erased.
  result.erase(std::find(result.begin(), result.end(), 0), result.end());
  return result;
}

// Asks the host when there is a mesh manager; the back-references, built on first need, serve
// models without one.
std::vector<int> ElementManager::GetNodeElements(int nodeId) {
  if (meshManager_) return HostElementsOfNode(nodeId);
  BuildBackRefs();
  std::vector<int> result;
  auto range = backRefs_.equal_range(nodeId);
  for (auto it = range.first; it != range.second; ++it) result.push_back(it->second);
  return result;
}

std::vector<int> ElementManager::GetElementsConnectedToNodes(const std::vector<int>& nodeIds) {
  std::vector<int> result;
  if (nodeIds.empty()) return result;
  // An element holding all the nodes must hold the first, so only that node's elements are
  // candidates. For nodes 5, 6, 7 the elements of 5 are fetched and those lacking 6 or 7 are
  // dropped.
  const std::vector<int> candidates = GetNodeElements(nodeIds.front());
  std::vector<int> nodes;
  for (int candidate : candidates) {
    ElementIterator it = GetGlobalIter(candidate);
    // The host can name elements that a partial or filtered load left out; these have no pair and
    // are skipped.
    if (it.Done()) continue;
    it.NodeIds(nodes);
    const bool holdsAll = std::all_of(nodeIds.begin() + 1, nodeIds.end(), [&nodes](int node) {
      return std::find(nodes.begin(), nodes.end(), node) != nodes.end();
    });
    if (holdsAll) result.push_back(candidate);
  }
  return result;
}

// Enters each element once per node slot, under the node id. The flag makes repeated calls cheap,
// but the map does not follow later changes to the collectors, so ClearBackRefs must come before
// the next build.
void ElementManager::BuildBackRefs() {
  if (backRefsBuilt_) return;
  backRefs_.clear();
  for (ElementCollectorData* collector : collectors_) {
    const int slots = collector->NumNodesPerElement();
    const ElementCollectorData::IdList& ids = collector->ElementIds();
    for (std::size_t k = 0; k < ids.size(); ++k) {
      const int* nodes = collector->Nodes(static_cast<int>(k));
      for (int s = 0; s < slots; ++s) backRefs_.emplace(nodes[s], ids[k]);
    }
  }
  backRefsBuilt_ = true;
}

void ElementManager::ClearBackRefs() {
  if (!backRefsBuilt_) return;
  backRefs_.clear();
  backRefsBuilt_ = false;
}

void ElementManager::Clear() {
  PairList().swap(pairs_);
  for (ElementCollectorData* collector : collectors_) delete collector;
  collectors_.clear();
  for (MeshContainerData* container : containers_) delete container;
  containers_.clear();
  // The container index and collector names refer to the containers just deleted, so they must go
  // too.
  DropContainerIndex();
  sharedSets_.clear();
  backRefs_.clear();
  backRefsBuilt_ = false;
  IdList().swap(usedNodeIds_);
  partial_ = false;
}

// The new collector's index is the current length of collectors_, so it must be appended there
// before another is made, or both would get the same index. Until then the caller owns it.
ElementCollectorData* ElementManager::NewCollector(MeshContainerData* container, bool cacheNodes,
                                                   bool markedForExport) {
  return new ElementCollectorData(this, NumCollectors(), container, cacheNodes, markedForExport);
}

// A null logger silences only the first line; the host log still gets the warning.
void ElementManager::Warn(::Logger* logger, const std::string& text) {
  WriteTimed(logger, "Warning: " + text + "\n");
  ::HostServices::Get().LogLine("Warning: " + text);
}

void ElementManager::WriteTimed(::Logger* logger, const std::string& text) {
  if (logger == nullptr) return;
  logger->Write(0, Brenn::CurrentTimeText());
  logger->Write(0, text);
}

}  // namespace BrennVorn
