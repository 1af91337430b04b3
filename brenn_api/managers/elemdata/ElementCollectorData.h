// The record of one element collector (elements of one type with one set of
// properties) and of the mesh container that groups collectors.
//
// A collector keeps the node ids of its elements in one of two modes:
//   stored:  every element's node ids in one flat list with a fixed number of
//            slots per element (element i at slots i * width onward, empty slots
//            0); no per-element objects, so an element costs its id plus width
//            ints;
//   fetched: only the element ids are held (one int per element); node ids are
//            asked of the host through the collector's owner each time.
// A fetched collector turns into a stored one at the first element added with a
// node list; stored mode is final. The width grows when an element with more node
// ids arrives and never shrinks once node ids are held.
//
// Node id 0 never stands for a node: it marks an empty slot.
//
// The element manager owns collectors and containers; a container lists its
// collectors without owning them. Index arguments are the caller's
// responsibility: only indices of existing elements are passed.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Trel/Caeapi/Mesh.h"
#include "Trel/Caeapi/Ptr.h"
#include "brenn_api/access/attributes/Attributes.h"
#include "brenn_api/managers/elemdata/ThicknessMap.h"
#include "foundation/core/LargeBlockAllocator.h"

namespace BrennVorn {

class ElementCollectorData;

// An attribute set shared by the copies of a record and by records given
// identical sets (ElementManager::AddCollector): reads see the shared set; the
// first write through Edit gives the holder a copy of its own (copy on write).
// Radiation imports make a container and a collector per primitive, with tables
// that are often alike; sharing them keeps the cost of a primitive to its own
// values. Not for use from more than one thread.
class SharedAttributes {
 public:
  // The empty set (one set shared by all empty holders).
  SharedAttributes();
  // The set must have been made as a non-const Attributes (make_shared<Attributes>);
  // null stands for the empty set.
  explicit SharedAttributes(std::shared_ptr<const Attributes> attributes);

  const Attributes& Get() const { return *attributes_; }
  // The set for writing: a copy of its own first when the set is shared.
  Attributes& Edit();

 private:
  // Made non-const (make_shared<Attributes>), so Edit may write a set it holds alone.
  std::shared_ptr<const Attributes> attributes_;
};

// What a collector asks of the element manager that owns it: the node ids of an
// element whose node list it does not store, and its host collector (for the
// thickness map). A collector made without an owner asks nothing.
class ElementCollectorOwner {
 public:
  // Fills count slots with the element's node ids: 0 when done, -1 when count is
  // too small.
  virtual int GetNodesOfElement(int elementId, int* nodes, int count) const = 0;
  // The host collector at that index; null when there is none.
  virtual Trel::Caeapi::CPtr<Trel::Caeapi::IElementCollector> GetElementCollector(
      int collectorIndex) const = 0;

 protected:
  ~ElementCollectorOwner() = default;
};

class MeshContainerData {
 public:
  // The attribute set is copied; without one the container starts empty.
  MeshContainerData(const std::string& name, const Attributes* attributes);
  // The attribute set is shared (see SharedAttributes); null is the empty set.
  MeshContainerData(const std::string& name, std::shared_ptr<const Attributes> attributes);
  MeshContainerData(const MeshContainerData&) = default;
  MeshContainerData& operator=(const MeshContainerData&) = default;

  const std::string& Name() const { return name_; }
  Attributes& Attribs() { return attributes_.Edit(); }
  const Attributes& Attribs() const { return attributes_.Get(); }
  void SetAttribs(const Attributes& attributes) {
    attributes_ = SharedAttributes(std::make_shared<Attributes>(attributes));
  }

  // Lists the collector (not owned); returns its position in the list.
  int AddCollector(ElementCollectorData* collector);
  int NumCollectors() const { return static_cast<int>(collectors_.size()); }
  // Null when i is negative or not below the count.
  ElementCollectorData* Collector(int i) const;
  // Forgets the collectors without deleting them.
  void ClearCollectors() { collectors_.clear(); }

 private:
  std::string name_;
  std::vector<ElementCollectorData*> collectors_;
  SharedAttributes attributes_;
};

class ElementCollectorData {
 public:
  // The element ids and stored node ids grow with the model: large lists are
  // mapped apart from the heap (see LargeBlockAllocator.h).
  using IdList = Brenn::LargeVector<int>;

  ElementCollectorData(const ElementCollectorOwner* manager, int index,
                       MeshContainerData* container, bool nodeListsStored, bool markedForExport);
  // Copies everything; shares the thickness map, and the reference attribute set
  // until one of them writes it.
  ElementCollectorData(const ElementCollectorData&) = default;
  ElementCollectorData& operator=(const ElementCollectorData&) = default;

  // The strings; the loaders fill them after construction.
  std::string& Name() { return name_; }
  const std::string& Name() const { return name_; }
  std::string& FamilyName() { return familyName_; }
  const std::string& FamilyName() const { return familyName_; }
  std::string& RecipeName() { return recipeName_; }
  const std::string& RecipeName() const { return recipeName_; }
  std::string& TypeName() { return typeName_; }
  const std::string& TypeName() const { return typeName_; }
  std::string& MeshCollectorName() { return meshCollectorName_; }
  const std::string& MeshCollectorName() const { return meshCollectorName_; }

  int Index() const { return index_; }
  const ElementCollectorOwner* Manager() const { return manager_; }
  MeshContainerData* Container() const { return container_; }
  int NumNodesPerElement() const { return nodesPerElement_; }
  int NumElements() const { return static_cast<int>(elementIds_.size()); }
  int ExpectedNumElements() const { return expectedCount_; }
  bool NodeListsStored() const { return nodeListsStored_; }
  bool ActiveInNavigator() const { return activeInNavigator_; }
  void SetActiveInNavigator(bool active) { activeInNavigator_ = active; }
  bool IsMarkedForExport() const { return markedForExport_; }

  Attributes& Attribs() { return attributes_; }
  const Attributes& Attribs() const { return attributes_; }
  // The second property set, given for imports and read when the collector is sent.
  Attributes& MeshAttribs() { return meshAttributes_.Edit(); }
  const Attributes& MeshAttribs() const { return meshAttributes_.Get(); }
  void SetMeshAttribs(const Attributes& attributes) {
    meshAttributes_ = SharedAttributes(std::make_shared<Attributes>(attributes));
  }
  // Shares the set (see SharedAttributes).
  void SetMeshAttribs(std::shared_ptr<const Attributes> attributes) {
    meshAttributes_ = SharedAttributes(std::move(attributes));
  }

  // The element ids in stored order; an element's index is its position here.
  const IdList& ElementIds() const { return elementIds_; }
  // The flat node list of stored mode (empty in fetched mode).
  const IdList& StoredNodeIds() const { return nodeIds_; }

  // Records the expected element count and, when at least 1, reserves the element
  // ids and (stored mode) the node slots for it.
  void SetNumElements(int count);
  // Room for count more elements (and, in stored mode, their node slots at the
  // present width) without recording an expected count. Repeated calls grow the
  // room geometrically, so many small reservations cost no more than growth.
  void ReserveMore(int count);
  // Sets the slots per element; see the class comment for growing and shrinking.
  void SetNumNodesPerElement(int n);
  // Appends an element; [begin, end) are its node ids (both may be null). More
  // node ids than the width widen the collector first. Returns the element's
  // index.
  int AddElement(int elementId, const int* begin, const int* end);
  // AddElement for count elements numbered from firstId, each with
  // nodesPerElement node ids, one after the other in nodeIds. Returns the first
  // one's index.
  int AddElements(int firstId, const int* nodeIds, int nodesPerElement, int count);
  // The element's width node ids. In fetched mode they are read from the host into
  // a scratch list that the next call on this collector overwrites. nodeCount, when
  // given, receives the position after the last non-zero node id.
  const int* Nodes(int elementIndex, int* nodeCount = nullptr);
  // Frees the element ids and the stored node ids.
  void ReleaseElements();
  // Empties both attribute sets, giving back their room.
  void ReleaseAttributes() {
    attributes_ = Attributes();
    meshAttributes_ = SharedAttributes();
  }

  // Thickness maps: the collector holds one map, for the kind last asked.
  // The map of the kind, built from the collector's host element collector when
  // the held one is of another kind; null when the host has none.
  std::shared_ptr<ThicknessMap> GetThicknessMap(int kind);
  // True without a map.
  bool IsThicknessUniform(int kind);
  // The element's mean thickness; -1 without a map.
  double ElementThickness(int kind, int elementIndex);
  // Kinds 3 and 4 with a map: one value per node id, in order (-1 when absent);
  // values is cleared first.
  void NodeThicknesses(int kind, const std::vector<int>& nodeIds, std::vector<double>& values);
  // The element's (node id, value) pairs of the map (see ThicknessMap); for kinds
  // 2 to 4 the outputs are appended to. Returns the count.
  int GetElementValues(int kind, int elementIndex, std::vector<int>& nodeIds,
                       std::vector<double>& values);

 private:
  // Re-lays stored node ids for a wider width, from the back so that the move
  // happens in place.
  void Widen(int n);
  // Turns a fetched collector into a stored one, reading the node ids of the
  // elements it already holds from the host.
  void StoreNodeLists();
  // Fills width slots at nodes with the element's node ids from the host.
  void FetchNodes(int elementId, int* nodes);

  std::string name_;
  std::string familyName_;
  std::string recipeName_;
  std::string typeName_;
  std::string meshCollectorName_;
  Attributes attributes_;
  SharedAttributes meshAttributes_;
  int index_;
  int expectedCount_ = 0;
  int nodesPerElement_ = 0;
  bool activeInNavigator_ = true;
  bool markedForExport_;
  IdList elementIds_;
  bool nodeListsStored_;
  IdList nodeIds_;
  std::vector<int> nodeScratch_;
  const ElementCollectorOwner* manager_;
  MeshContainerData* container_;
  std::shared_ptr<ThicknessMap> thicknessMap_;
};

}  // namespace BrennVorn
