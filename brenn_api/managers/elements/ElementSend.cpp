// Elements added by importers, and their creation in the host.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <unordered_set>
#include <utility>

#include "brenn_api/access/attributes/AttributeRecord.h"
#include "brenn_api/managers/csys/CsysManager.h"
#include "brenn_api/managers/elements/ElementManager.h"
#include "brenn_api/managers/physprops/PhysPropManager.h"
#include "foundation/core/Exception.h"
#include "foundation/core/GrowingReserve.h"
#include "foundation/core/ScopeExit.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/core/TextUtils.h"

namespace BrennVorn {

namespace {

// Mesh and element collector names are made in 128-character buffers.
constexpr std::size_t kNameBuffer = 128;

// The limit leaves room for a terminating zero: 127 characters pass unchanged, 128 lose the last
// one.
std::string Cut(const std::string& text) {
  return text.size() < kNameBuffer ? text : text.substr(0, kNameBuffer - 1);
}

std::string Numbered(const std::string& base, int number) {
  return Cut(base + "_" + std::to_string(number));
}

// Bulk creation is on unless ZOPH_XLATOR_BULK_ELEMS is exactly "0".
bool BulkMode() {
  const char* value = std::getenv("ZOPH_XLATOR_BULK_ELEMS");
  return value == nullptr || std::strcmp(value, "0") != 0;
}

// Equal names and attribute sets (equal records by name, in any order) hash
// equal: each record adds the hash of its name, type, specified flag and, for
// integer-valued types, its value; other values are left to the comparison.
std::size_t ContainerHash(const std::string& name, const Attributes& attributes) {
  std::size_t sum = std::hash<std::string>()(name) + static_cast<std::size_t>(attributes.Size());
  for (int r = 0; r < attributes.Size(); ++r) {
    const AttributeRecord& record = attributes[r];
    const int type = record.Type();
    std::size_t h = std::hash<std::string>()(record.Name()) * 31 + static_cast<std::size_t>(type);
    h = h * 31 + (record.Specified() ? 1 : 0);
    // Values left out here can at worst make different sets share a hash, and FindContainer then
    // tells them apart with ==. Anything that == ignores must stay out, or equal containers would
    // be filed under different hashes.
    if (IsIdOrIntegerType(type))
      h = h * 1000003 + static_cast<std::size_t>(static_cast<unsigned>(attributes.IntegerAt(r)));
    sum += h * 0x9e3779b97f4a7c15ULL;
  }
  return sum;
}

// A hash of what Attributes::Identical compares, in order: names, types, flags and
// the integer, double, text and list slots, doubles by their bits.
std::size_t IdenticalHash(const Attributes& attributes) {
  std::size_t h = static_cast<std::size_t>(attributes.Size());
  // Each step builds on the one before, so unlike in ContainerHash the order of records matters.
  // List lengths are not mixed in; sets that collide are told apart by Identical in Shared.
  const auto mix = [&h](std::size_t value) { h = (h ^ value) * 0x100000001b3ULL + 0x9e3779b9; };
  const auto bits = [](double value) {
    std::uint64_t word = 0;
    std::memcpy(&word, &value, sizeof value);
    return static_cast<std::size_t>(word);
  };
  for (int r = 0; r < attributes.Size(); ++r) {
    const AttributeRecord& record = attributes[r];
    mix(std::hash<std::string>()(record.Name()));
    mix(static_cast<std::size_t>(record.Type()) * 2 + (record.Specified() ? 1 : 0));
    mix(static_cast<std::size_t>(static_cast<unsigned>(record.Integer())) * 2 +
        (record.Flag() ? 1 : 0));
    mix(bits(record.Double()));
    mix(std::hash<std::string>()(record.String()));
    for (double value : record.Doubles()) mix(bits(value));
    for (int value : record.Integers()) mix(static_cast<std::size_t>(static_cast<unsigned>(value)));
  }
  return h;
}

}  // namespace

// An alias works one way, and a second call for the same family replaces the first. With family
// "A" and equivalent "B", an element of family B passes AddElement's family test against a
// collector of A, but not the reverse.
void ElementManager::AddFamilyAlias(const std::string& family, const std::string& equivalent) {
  familyAliases_[family] = equivalent;
}

// Null and empty sets leave no entry, since SendCollectorElements needs an empty ead_ for its
// direct path. Entries go by element id alone, not by collector.
void ElementManager::StoreEAD(int elementId, const Attributes* eadAttributes) {
  if (eadAttributes != nullptr && !(eadAttributes->Size() == 0))
    ead_.SetEAD(elementId, *eadAttributes);
}

// Keeps one stored copy of identical sets. The buckets hold weak pointers, so a set lives as long
// as its holders do, and entries whose set is gone are dropped while their bucket is searched.
std::shared_ptr<const Attributes> ElementManager::Shared(Attributes attributes) {
  if (attributes.Size() == 0) return nullptr;  // the empty set every holder shares
  std::vector<std::weak_ptr<const Attributes>>& sets = sharedSets_[IdenticalHash(attributes)];
  for (auto it = sets.begin(); it != sets.end();) {
    std::shared_ptr<const Attributes> set = it->lock();
    if (!set) {
      it = sets.erase(it);
      continue;
    }
    if (set->Identical(attributes)) return set;
    ++it;
  }
  attributes.ShrinkToFit();
  std::shared_ptr<const Attributes> set = std::make_shared<Attributes>(std::move(attributes));
  sets.push_back(set);
  return set;
}

// Makes a new container and collector on each call, without looking for equal ones as AddElement
// does, and adds no elements. Container and reference attributes go through Shared; the collector
// keeps its own set, which AddElementToCollector overwrites.
void ElementManager::AddCollector(const std::string& containerName,
                                  const std::string& collectorName, const std::string& familyName,
                                  const std::string& referenceName, Attributes collectorAttributes,
                                  Attributes containerAttributes, Attributes referenceAttributes) {
  ClearBackRefs();
  auto* container = new MeshContainerData(containerName, Shared(std::move(containerAttributes)));
  containers_.push_back(container);
  ElementCollectorData* collector = NewCollector(container, false, true);
  collectors_.push_back(collector);
  container->AddCollector(collector);
  collector->Name() = collectorName;
  collector->FamilyName() = familyName;
  collector->MeshCollectorName() = referenceName;
  collectorAttributes.ShrinkToFit();
  collector->Attribs() = std::move(collectorAttributes);
  collector->SetMeshAttribs(Shared(std::move(referenceAttributes)));
}

// Puts the element into the first collector of an equal container that passes the tests in
// matchFlags: 1 asks for the same node count, 2 for equal collector attributes, 4 for the same
// family or an alias. A collector name, if given, must match whatever the flags. Failing that, a
// new collector is made, in the equal container if there is one, else in a new one. With flags 0
// and no name, the container's first collector takes the element.
void ElementManager::AddElement(const std::string& collectorName, const std::string& familyName,
                                const std::string& containerName, int elementId,
                                const std::vector<int>& nodeIds,
                                const Attributes& collectorAttributes,
                                const Attributes& containerAttributes,
                                const Attributes* eadAttributes, int matchFlags) {
  sorted_ = false;
  ClearBackRefs();
  const int count = static_cast<int>(nodeIds.size());
  MeshContainerData* found = FindContainer(containerName, containerAttributes);
  if (found != nullptr) {
    // An element that names its collector can only join a collector of that name:
    // those are looked up by name (in the container's order), not compared one by one.
    const std::vector<int>* named =
        collectorName.empty() ? nullptr : &NamedCollectors(*found, collectorName);
    const int candidates =
        named != nullptr ? static_cast<int>(named->size()) : found->NumCollectors();
    for (int i = 0; i < candidates; ++i) {
      ElementCollectorData* collector =
          found->Collector(named != nullptr ? (*named)[static_cast<std::size_t>(i)] : i);
      bool nodeTest = (matchFlags & 1) != 0;
      if ((matchFlags & 4) != 0) {
        auto alias = familyAliases_.find(collector->FamilyName());
        const bool aliasMatch = alias != familyAliases_.end() && alias->second == familyName;
        if (collector->FamilyName() != familyName && !aliasMatch) continue;
        // An alias match drops the node count test for this collector alone: with flags 5, an
        // element of 8 nodes is not turned away by an aliased collector of 4.
        if (aliasMatch) nodeTest = false;
      }
      if (nodeTest && collector->NumNodesPerElement() != count) continue;
      if ((matchFlags & 2) != 0 && !(collector->Attribs() == collectorAttributes)) continue;
      if (!collectorName.empty() && collector->Name() != collectorName) continue;
      const int index = collector->AddElement(elementId, nodeIds.data(), nodeIds.data() + count);
      StoreEAD(elementId, eadAttributes);
      AppendPair(collector->Index(), index);
      return;
    }
  }
  if (found == nullptr) {
    found = new MeshContainerData(containerName, &containerAttributes);
    containers_.push_back(found);
  }
  ElementCollectorData* collector = NewCollector(found, false, true);
  found->AddCollector(collector);
  collectors_.push_back(collector);
  // The name must be set before the next lookup: NamedCollectors reads it once, when it indexes
  // the collector.
  collector->Name() = collectorName;
  collector->FamilyName() = familyName;
  collector->SetNumNodesPerElement(count);
  collector->Attribs() = collectorAttributes;
  const int index = collector->AddElement(elementId, nodeIds.data(), nodeIds.data() + count);
  StoreEAD(elementId, eadAttributes);
  AppendPair(collector->Index(), index);
}

// Gives the ascending positions of the container's collectors with this name: collectors "a", "b",
// "a" give 0 and 2 for "a". Each call indexes the collectors added since the last one, which
// relies on new collectors going to the end and old ones keeping their positions.
const std::vector<int>& ElementManager::NamedCollectors(const MeshContainerData& container,
                                                        const std::string& name) {
  CollectorNames& index = collectorNames_[&container];
  for (; index.indexed < container.NumCollectors(); ++index.indexed)
    index.positions[container.Collector(index.indexed)->Name()].push_back(index.indexed);
  static const std::vector<int> kNone;
  const auto positions = index.positions.find(name);
  return positions != index.positions.end() ? positions->second : kNone;
}

// Containers added since the last call are indexed first, so code that appends to containers_ has
// nothing to update. Changing the attributes of an indexed container does call for
// DropContainerIndex, because its position is filed under the hash of the old ones.
MeshContainerData* ElementManager::FindContainer(const std::string& name,
                                                 const Attributes& attributes) {
  for (; indexedContainers_ < containers_.size(); ++indexedContainers_) {
    const MeshContainerData& container = *containers_[indexedContainers_];
    containerIndex_[ContainerHash(container.Name(), container.Attribs())].push_back(
        static_cast<int>(indexedContainers_));
  }
  const auto candidates = containerIndex_.find(ContainerHash(name, attributes));
  if (candidates == containerIndex_.end()) return nullptr;
  // Positions ascend: the first equal one is the first in the list.
  for (int position : candidates->second) {
    MeshContainerData* container = containers_[static_cast<std::size_t>(position)];
    const MeshContainerData& read = *container;  // reads leave a shared set shared
    if (read.Attribs() == attributes && read.Name() == name) return container;
  }
  return nullptr;
}

// Adds the elements in one step, then one pair for each: with first 10 and count 3 the pairs carry
// 10, 11 and 12. A count of 0 returns before the sort state and back references are touched.
void ElementManager::AppendElements(int collectorIndex, int firstId, const int* nodeIds,
                                    int nodesPerElement, int count) {
  Brenn::CheckInvariant(collectorIndex >= 0 && collectorIndex < NumCollectors() &&
                        nodesPerElement >= 0 && count >= 0);
  if (count == 0) return;
  sorted_ = false;
  ClearBackRefs();
  const int first = Collector(collectorIndex).AddElements(firstId, nodeIds, nodesPerElement, count);
  Reserve(count);
  for (int i = 0; i < count; ++i) AppendPair(collectorIndex, first + i);
}

// The count is of further elements, not a total. An index of -1 makes room in pairs_ alone.
void ElementManager::Reserve(int count, int collectorIndex) {
  Brenn::CheckInvariant(collectorIndex >= -1 && collectorIndex < NumCollectors());
  if (count < 1) return;
  Brenn::ReserveGrowing(pairs_, pairs_.size() + static_cast<std::size_t>(count));
  if (collectorIndex >= 0) Collector(collectorIndex).ReserveMore(count);
}

// Adds to the collector the caller chose, with no matching. The given attributes replace those of
// the collector and of its container, so the container's other collectors are affected too.
void ElementManager::AddElementToCollector(int collectorIndex, int elementId,
                                           const std::vector<int>& nodeIds,
                                           const Attributes& collectorAttributes,
                                           const Attributes& containerAttributes) {
  Brenn::CheckInvariant(collectorIndex >= 0 && collectorIndex < NumCollectors());
  ElementCollectorData& collector = Collector(collectorIndex);
  Brenn::CheckInvariant(static_cast<int>(nodeIds.size()) == collector.NumNodesPerElement());
  collector.Attribs() = collectorAttributes;
  collector.Container()->SetAttribs(containerAttributes);
  // The index still files this container under its former attributes. If kept, FindContainer could
  // miss the container and AddElement would then make a second equal one.
  DropContainerIndex();
  const int index =
      collector.AddElement(elementId, nodeIds.data(), nodeIds.data() + nodeIds.size());
  AppendPair(collectorIndex, index);
  sorted_ = false;
  ClearBackRefs();
}

bool ElementManager::HasReferenceCollectors() const {
  return std::any_of(collectors_.begin(), collectors_.end(),
                     [](const ElementCollectorData* c) { return !c->MeshCollectorName().empty(); });
}

// Creates each container as a mesh collector, its collectors as element collectors within it, then
// their elements and attributes. Returns -1 without a mesh manager, otherwise the number of
// collectors not created, 0 if there was nothing to send. A refused collector is skipped and the
// rest go on; a failed element creation throws and ends the send.
int ElementManager::SendToVorn(const VornMeshManagerForWrite& meshManager, bool release) {
  // Runs on every way out, early returns and exceptions included, so with release set the manager
  // is emptied even after a failed send.
  const Brenn::ScopeExit clearAtEnd([this, release] {
    if (release) Clear();
  });
  const bool bulk = BulkMode();
  if (!meshManager) return -1;
  if (pairs_.empty() && !HasReferenceCollectors()) return 0;
  // Has to precede the loops, as SendCollectorElements reads these records while it creates
  // elements.
  if (csysManager_ != nullptr) ead_.RemapCsys(*csysManager_, 0);

  int refused = 0;
  std::unordered_set<std::string> usedNames;
  std::unordered_map<std::string, int> firstFreeNumber;  // by family
  std::map<std::string, int> physPropUses;
  // A name longer than the host's collector names is cut, and said in the
  // host's log and in the import's own, where it is counted: the collector
  // arrives under a name that is not the one it was given.
  const auto cut = [this](const std::string& given) {
    std::string made = Cut(given);
    if (made.size() < given.size()) {
      const std::string text = "the name \"" + given + "\" is longer than the " +
                               std::to_string(kNameBuffer - 1) +
                               " characters of a collector's name; it is cut to \"" + made + "\"";
      Warn(text);
      Brenn::LogWarning("Warning: " + text + "\n");
    }
    return made;
  };
  for (std::size_t c = 0; c < containers_.size(); ++c) {
    // Read only: a shared attribute set stays shared.
    const MeshContainerData& container = *containers_[c];
    std::string meshName;
    const Attributes& meshAttributes = container.Attribs();
    for (int r = 0; r < meshAttributes.Size(); ++r) {
      if (meshAttributes.Type(r) != AttributeType::kPhysPropId) continue;
      const int id = meshAttributes.IntegerAt(r);
      if (id >= 1 && physPropManager_ != nullptr) {
        const std::string name = physPropManager_->NameOf(id);
        if (!name.empty()) {
          // Uses are counted by the full name, before any cut: three containers with property
          // "Skin" become "Skin", "Skin_2" and "Skin_3".
          int& uses = physPropUses[name];
          meshName = cut(uses == 0 ? name : name + "_" + std::to_string(uses + 1));
          ++uses;
        }
      }
      break;
    }
    // The number is the container's place in the whole list, which separates containers of one
    // name: "Part" at indexes 0 and 4 gives "Part_1" and "Part_5".
    if (meshName.empty()) meshName = cut(container.Name() + "_" + std::to_string(c + 1));

    auto hostMesh = meshManager->CreateMeshCollector(meshName.c_str(), container.Name().c_str());
    if (!hostMesh) {
      // Counts the mesh collector and all it would have held: 3 element collectors add 4. Without
      // a property table, below, the mesh collector does exist and the same case adds 3.
      refused += 1 + container.NumCollectors();
      Warn("the host refused mesh collector " + meshName + "; its " +
           std::to_string(container.NumCollectors()) + " element collectors are not created");
      continue;
    }
    auto meshTable = hostMesh->PropertyTableForWrite();
    if (!meshTable) {
      refused += container.NumCollectors();
      Warn("mesh collector " + meshName +
           " has no property table; its element collectors are not created");
      continue;
    }
    if (agent_) agent_->SendToVorn(container.Attribs(), meshTable, meshName);

    int t = 1;
    for (int i = 0; i < container.NumCollectors(); ++i, ++t) {
      ElementCollectorData& collector = *container.Collector(i);
      const Attributes& referenceAttributes = std::as_const(collector).MeshAttribs();
      std::string name = collector.Name();
      if (name.empty()) {
        // Numbers below the family's first free one are all taken (names are never
        // given back): the search starts there rather than walking them again.
        int& firstFree = firstFreeNumber.emplace(collector.FamilyName(), 1).first->second;
        // Say each container has two unnamed collectors of family F. The first container makes F_1
        // and F_2 and leaves firstFree at 1, as its second search began at 2. The next container
        // starts at 1, finds 1 and 2 taken, makes F_3 and sets firstFree to 3; its second
        // collector gets F_4.
        const bool fromFirstFree = t <= firstFree;
        t = std::max(t, firstFree);
        do {
          name = Numbered(collector.FamilyName(), t);
          if (usedNames.count(name) == 0) break;
          ++t;
        } while (true);
        // A search that began above firstFree has not tested the numbers between, so it must not
        // move the mark.
        if (fromFirstFree) firstFree = t;
      } else {
        name = cut(name);
      }
      // Given names are recorded too: after a given "F_2", a later unnamed collector of family F
      // steps over 2.
      usedNames.insert(name);

      Trel::Caeapi::Ptr<Trel::Caeapi::IElementCollector> host;
      // The reference attributes decide this, not the mesh collector name: with an empty set the
      // collector is made as an ordinary one.
      if (referenceAttributes.Size() > 0) {
        host = hostMesh->CreateElementCollectorRef(
            name.c_str(), collector.MeshCollectorName().c_str(), collector.FamilyName().c_str());
        if (host && agent_) {
          if (auto referenceTable = host->ReferencePropertyTableForWrite())
            agent_->SendToVorn(referenceAttributes, referenceTable, name);
        }
      } else {
        host = hostMesh->CreateElementCollector(name.c_str(), collector.FamilyName().c_str());
      }
      if (!host) {
        ++refused;
        Warn("the host refused element collector " + name + "; its " +
             std::to_string(collector.ElementIds().size()) + " elements are not created");
        continue;
      }
      SendCollectorElements(collector, *host, bulk);
      // Freed collector by collector, so the lists here shrink while the host's grow. The
      // attributes have to stay until they are sent to the property table below.
      if (release) collector.ReleaseElements();
      if (auto table = host->PropertyTableForWrite()) {
        if (agent_) agent_->SendToVorn(collector.Attribs(), table, name);
      }
      // What the host holds now is read from the host: the room of the
      // collector's values serves the collectors the host makes next.
      if (release) collector.ReleaseAttributes();
    }
  }
  return refused;
}

// Returns 0 or throws. The number in the exception counts the elements taken so far, the failed
// batch or element included.
int ElementManager::SendCollectorElements(ElementCollectorData& collector,
                                          Trel::Caeapi::IElementCollector& host, bool bulk) {
  using namespace Trel::Caeapi;
  const int n = collector.NumNodesPerElement();
  const ElementCollectorData::IdList& ids = collector.ElementIds();
  const int count = static_cast<int>(ids.size());
  // The size of ead_ is for the whole manager, so data on one element takes every collector off
  // this path.
  if (bulk && ead_.Size() == 0 && collector.NodeListsStored()) {
    // No element has associated data and the node ids are stored one row of n
    // slots per element: every batch is a run of the collector's own lists,
    // handed over where they lie.
    const int* nodes = collector.StoredNodeIds().data();
    for (int e = 0; e < count;) {
      const int batch = std::min(count - e, kBulkBatch);
      // The offset is computed as size_t: element 300000000 with 8 nodes starts at slot
      // 2400000000, more than a 32-bit int holds.
      const int status =
          host.CreateElements(batch, ids.data() + e, n,
                              nodes + static_cast<std::size_t>(e) * static_cast<std::size_t>(n));
      e += batch;
      if (status != kStatusDone) throw Exception("Error sending elements to Vorn.", Brenn::any(e));
    }
    return 0;
  }
  std::vector<int> batchIds;
  std::vector<int> batchNodes;
  if (bulk) {
    batchIds.reserve(static_cast<std::size_t>(std::min(count, kBulkBatch)));
    batchNodes.reserve(batchIds.capacity() * static_cast<std::size_t>(n));
  }
  // One element alone: its node ids and at least one trailing 0.
  std::vector<int> single(static_cast<std::size_t>(n) + 1, 0);
  int e = 0;
  int status = kStatusDone;
  while (e < count) {
    batchIds.clear();
    batchNodes.clear();
    bool singleFailed = false;
    // Ends at a full batch, at the end of the collector or at a failed single creation. Elements
    // created singly do not fill the batch; with bulk off it stays empty and one pass takes them
    // all.
    while (e < count && static_cast<int>(batchIds.size()) < kBulkBatch && status == kStatusDone) {
      const int id = ids[static_cast<std::size_t>(e)];
      const int* nodes = collector.Nodes(e);
      EADRecord ead;
      const bool hasEad = ead_.GetRecord(id, ead);
      if (hasEad || !bulk) {
        // With n = 4 and nodes 11 12 13 14, the host is given 11 12 13 14 0 and a length of 5.
        std::copy(nodes, nodes + n, single.begin());
        single[static_cast<std::size_t>(n)] = 0;
        const ElementRecord record{id, single.data(), n + 1};
        status = hasEad ? host.CreateElementWithEad(record, ead) : host.CreateElement(record);
        if (status != kStatusDone) singleFailed = true;
      } else {
        // Batched elements wait for the inner loop to end, while those with data are created at
        // once: ids 1, 2, 3 with data on 2 reach the host as 2, then 1 and 3.
        batchIds.push_back(id);
        batchNodes.insert(batchNodes.end(), nodes, nodes + n);
      }
      ++e;
    }
    if (!batchIds.empty()) {
      const int bulkStatus = host.CreateElements(static_cast<int>(batchIds.size()), batchIds.data(),
                                                 n, batchNodes.data());
      // Elements gathered before a failed single creation are still sent, but that failure stays
      // in status, so a batch that succeeds cannot hide it from the check below.
      if (!singleFailed) status = bulkStatus;
    }
    if (status != kStatusDone) throw Exception("Error sending elements to Vorn.", Brenn::any(e));
  }
  return 0;
}

}  // namespace BrennVorn
