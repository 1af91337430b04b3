// Reading every element of the host mesh into the element manager.
#include <algorithm>

#include "brenn_api/managers/csys/CsysManager.h"
#include "brenn_api/managers/elements/ElementManager.h"
#include "foundation/core/Exception.h"
#include "foundation/core/TextUtils.h"
#include "foundation/services/Logger.h"

namespace BrennVorn {

namespace {

// Node slots per element of a host element type; 0 for a type not listed (the
// caller then takes the host collector's maximum node count). Triangles and
// wedges get the slot count of the quadrilateral or hexahedron of their order.
int NodeSlotsOfType(const std::string& typeName) {
  // Names are compared exactly and are unique in the table, so the order of the rows does not
  // matter. SOL_15 gives 20 slots; those the host leaves unfilled stay 0, because the load zeroes
  // its buffer before each request.
  static const struct {
    const char* name;
    int slots;
  } kTable[] = {{"TNS_4", 4},
                {"ASO_4", 4},
                {"TNS_8", 8},
                {"ASO_8", 8},
                {"SOL_4", 4},
                {"SOL_8", 8},
                {"SOL_10", 10},
                {"SOL_20", 20},
                {"PYR_13", 13},
                {"TET_MIXED_ORDER", 10},
                {"PYR_MIXED_ORDER", 13},
                {"TNS_6", 8},
                {"ASO_6", 8},
                {"TNS_3", 4},
                {"ASO_3", 4},
                {"SOL_6", 8},
                {"SOL_15", 20}};
  for (const auto& row : kTable) {
    if (typeName == row.name) return row.slots;
  }
  return 0;
}

// A null name becomes an empty string, because constructing a std::string from a null pointer is
// undefined.
std::string Text(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

}  // namespace

// Walks the host mesh twice: first only to count elements and reserve the pair list, then to build
// one record per element collector and one container per mesh collector.
int ElementManager::InitializeFromVorn(const VornMeshManager& meshManager, ::Logger* logger,
                                       bool cacheNodes, bool subsetTest,
                                       const std::vector<int>* elementIds, bool exportedOnly) {
  using namespace Trel::Caeapi;
  meshManager_ = meshManager;
  // On this return only the mesh manager pointer has changed; the lists and flags are still as
  // they were.
  if (!meshManager_) return -1;
  const int numMesh = meshManager_->NumMeshCollectors();
  // Besides the extra work at the end of the load, this flag makes the iterator lookups answer an
  // absent id with an empty iterator instead of throwing. An export filter sets collectorsSkipped_
  // instead, and only once it really leaves a collector out.
  partial_ = subsetTest || elementIds != nullptr;
  undelivered_ = 0;

  // Only a size for the reservation: the count is taken before the export filter and the subset
  // test, so it may be higher than the number of pairs added.
  std::size_t total = 0;
  if (elementIds != nullptr) {
    total = elementIds->size();
  } else {
    for (int i = 0; i < numMesh; ++i) {
      auto mesh = meshManager_->MeshCollector(i);
      if (!mesh) continue;
      for (int j = 0; j < mesh->NumElementCollectors(); ++j) {
        auto element = mesh->ElementCollector(j);
        if (element && element->NumElements() > 0)
          total += static_cast<std::size_t>(element->NumElements());
      }
    }
  }
  if (total > 0) {
    pairs_.reserve(pairs_.size() + total);
    if (logger != nullptr) {
      logger->Write(0, Brenn::CurrentTimeText() + ": allocated lookup-table for " +
                           std::to_string(total) + " elements\n");
    }
  }

  // The index the next kept collector will have in collectors_. It advances only when a record is
  // kept, so skipped and empty host collectors leave no gaps.
  int k = NumCollectors();
  std::vector<int> buffer;
  for (int i = 0; i < numMesh; ++i) {
    auto mesh = meshManager_->MeshCollector(i);
    if (!mesh || mesh->NumElementCollectors() <= 0) continue;
    auto container = std::make_unique<MeshContainerData>(Text(mesh->Name()), nullptr);
    for (int j = 0; j < mesh->NumElementCollectors(); ++j) {
      auto host = mesh->ElementCollector(j);
      if (!host) continue;
      const bool exported = host->IsMarkedForExport();
      if (exportedOnly && !exported) {
        collectorsSkipped_ = true;
        continue;
      }
      const int n = host->NumElements();
      // A radiation primitive made by an import has no elements; it is kept
      // for its attributes when reference collectors are read.
      if (n <= 0 && !(useReferenceCollectors_ && host->ReferenceCollector())) continue;
      // The record and its container stay in unique_ptrs until they are known to be kept, so a
      // dropped record or an exception frees them.
      std::unique_ptr<ElementCollectorData> record(
          new ElementCollectorData(this, k, container.get(), cacheNodes, exported));
      record->Name() = Text(host->Name());
      record->FamilyName() = Text(host->FamilyName());
      record->RecipeName() = Text(host->RecipeName());
      record->TypeName() = Text(host->ElementTypeName());
      record->SetActiveInNavigator(host->IsActiveInNavigator());
      if (useReferenceCollectors_) {
        if (auto reference = host->ReferenceCollector())
          record->MeshCollectorName() = Text(reference->Name());
      }
      // The table goes first; the host's maximum is used only for an unlisted type, and a negative
      // one counts as 0.
      int slots = NodeSlotsOfType(record->TypeName());
      if (slots == 0) slots = std::max(host->MaxNodeCount(), 0);
      record->SetNumNodesPerElement(slots);
      record->SetNumElements(n);
      buffer.assign(static_cast<std::size_t>(slots), 0);

      int lost = 0;
      for (int e = 0; e < n; ++e) {
        ElementRecord element;
        EADRecord ead;
        int status = 0;
        // Repeats the request while the host finds the buffer too small. With 8 slots and a host
        // maximum of 20, the buffer grows to 20 and the element is read again; if 20 is still too
        // small, the check 20 >= 20 throws, which keeps the loop from running forever.
        for (;;) {
          std::fill(buffer.begin(), buffer.end(), 0);
          // Set up anew on each try, because enlarging the buffer can move its storage and leave
          // the old pointer dangling.
          element = ElementRecord{0, buffer.data(), static_cast<int>(buffer.size())};
          ead = EADRecord();
          status = host->GetElement(e, element, ead);
          if (status != kStatusBufferTooSmall) break;
          const int maxNodes = host->MaxNodeCount();
          if (record->NumNodesPerElement() >= maxNodes)
            throw Exception("Maximum number of nodes does not compute.");
          record->SetNumNodesPerElement(maxNodes);
          buffer.assign(static_cast<std::size_t>(maxNodes), 0);
        }
        if (status != kStatusDone) {
          ++lost;
          continue;
        }
        // The filters come after the read because the id is known only then. An id list takes
        // precedence over the subset test, and the binary search needs it ascending.
        if (elementIds != nullptr) {
          if (!std::binary_search(elementIds->begin(), elementIds->end(), element.id)) continue;
        } else if (subsetTest && !host->IsInSubset(e)) {
          continue;
        }
        // A material orientation system takes precedence over an element orientation one, and only
        // labels above 0 are looked up. The returned id is not used here; the stored records are
        // remapped together after the loop.
        if (ead.flags != 0) {
          if (csysManager_ != nullptr) {
            if ((ead.flags & EADRecord::kMaterialOrientationCsys) != 0) {
              if (ead.materialOrientationCsys > 0)
                csysManager_->IdForLabel(ead.materialOrientationCsys);
            } else if ((ead.flags & EADRecord::kElementOrientationCsys) != 0) {
              if (ead.elementOrientationCsys > 0)
                csysManager_->IdForLabel(ead.elementOrientationCsys);
            }
          }
          ead_.AddRecord(element.id, ead);
        }
        // Read after the request loop, which may have widened the record.
        const int width = record->NumNodesPerElement();
        const int p = cacheNodes
                          ? record->AddElement(element.id, buffer.data(), buffer.data() + width)
                          : record->AddElement(element.id, nullptr, nullptr);
        // The pair names collector k before that collector is in collectors_, so ElementIdOf must
        // not be called on it until the record is pushed below.
        AppendPair(k, p);
        if (partial_)
          usedNodeIds_.insert(usedNodeIds_.end(), buffer.begin(), buffer.begin() + width);
      }
      if (lost > 0) {
        undelivered_ += lost;
        Warn(logger, std::to_string(lost) + " elements of collector " + record->Name() +
                         " were not delivered by the host");
      }
      // Keeps a record that received elements, or an empty one that names a reference collector.
      // One whose elements were all filtered out is dropped, and k is reused.
      if (!record->ElementIds().empty() || (n <= 0 && !record->MeshCollectorName().empty())) {
        container->AddCollector(record.get());
        collectors_.push_back(record.release());
        collectorMap_[k] = HostPosition(i, j);
        ++k;
      }
    }
    // A container without kept collectors is freed here; otherwise the manager takes ownership.
    if (container->NumCollectors() > 0) containers_.push_back(container.release());
  }

  // Runs after the last collector, so that it covers the associated data of the whole load.
  if (csysManager_ != nullptr) ead_.RemapCsys(*csysManager_, 1);
  if (partial_) {
    // Elements share nodes, so the collected list holds repeats; std::unique removes only
    // neighbours and therefore needs the sort first.
    std::sort(usedNodeIds_.begin(), usedNodeIds_.end());
    usedNodeIds_.erase(std::unique(usedNodeIds_.begin(), usedNodeIds_.end()), usedNodeIds_.end());
    SortElements();
  }
  return 0;
}

}  // namespace BrennVorn
