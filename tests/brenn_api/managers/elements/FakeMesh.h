// A small in-memory host mesh for the element manager's tests and benchmark:
// mesh collectors of element collectors holding elements with node ids and
// associated data, answering the host's element protocol (statuses 1 and 3) and
// recording what the element send creates.
#pragma once

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Trel/Caeapi/Mesh.h"
#include "Trel/Caeapi/Properties.h"

namespace elemtest {

namespace api = Trel::Caeapi;

// Holds only real node ids, with no padding, so nodes.size() is the number of slots that
// GetElement and GetNodesOfElement demand of the caller's buffer.
struct FakeElement {
  int id = 0;
  std::vector<int> nodes;
  api::EADRecord ead;
  // Any value but kStatusDone makes GetElement return it at once and leave the caller's records
  // untouched. GetNodesOfElement does not look at it.
  int status = api::kStatusDone;  // what GetElement answers for this element
};

class FakeValue : public api::IPropertyValue {
 public:
  explicit FakeValue(std::string name) : name_(std::move(name)) {}
  const char* Name() const override { return name_.c_str(); }
  void SetSpecified(bool) override {}
  bool IsSpecified() const override { return true; }

 private:
  std::string name_;
};

// Property names map to the display names their values report.
class FakeTable : public api::IPropertyTable {
 public:
  std::map<std::string, std::string> names;    // name -> display name
  std::map<std::string, std::string> neutral;  // neutral name -> name
  std::string neutralName = "Neutral";
  const char* TypeName() const override { return "Fake"; }
  const char* NeutralName() const override { return neutralName.c_str(); }
  // Each successful call wraps the display name in a new FakeValue, so two lookups of one property
  // give distinct objects with equal Name(). An unlisted name gives an empty pointer.
  api::CPtr<api::IPropertyValue> Property(const char* name) const override {
    auto it = names.find(name);
    if (it == names.end()) return {};
    return api::CPtr<api::IPropertyValue>(new FakeValue(it->second));
  }
  api::Ptr<api::IPropertyValue> PropertyForWrite(const char*) override { return {}; }
  // Resolves in two steps, neutral name to name and then name to value, so an entry in neutral
  // whose target is missing from names also ends in null.
  api::CPtr<api::IPropertyValue> PropertyByNeutralName(const char* neutralName) const override {
    auto it = neutral.find(neutralName);
    return it == neutral.end() ? nullptr : Property(it->second.c_str());
  }
  void Close() override {}
};

class FakeElementCollector : public api::IElementCollector {
 public:
  std::string name, family, recipe, type;
  bool active = true, exported = true;
  // Store raises this as elements are created. A test that fills elements directly has to set it
  // too, because MaxNodeCount returns it without looking at the elements.
  int maxNodes = 0;
  std::vector<FakeElement> elements;
  // These are positions in elements, not element ids. Creation only appends, so positions already
  // listed stay valid.
  std::set<int> subset;  // element indexes in the subset
  api::Ptr<FakeTable> table = api::Ptr<FakeTable>(new FakeTable);
  // What the send did.
  int singleCalls = 0;
  std::vector<int> bulkSizes;
  std::vector<int> creationOrder;  // element ids in the order they reached the host
  // Counted against creationOrder, so elements a test put in directly do not use up the allowance.
  // With 2 the third creation fails, with 0 the first one does, and a negative value sets no
  // limit.
  int refuseAfter = -1;            // creations beyond this many fail

  int NumElements() const override { return static_cast<int>(elements.size()); }
  const char* Name() const override { return name.c_str(); }
  const char* FamilyName() const override { return family.c_str(); }
  const char* RecipeName() const override { return recipe.c_str(); }
  const char* ElementTypeName() const override { return type.c_str(); }
  bool IsActiveInNavigator() const override { return active; }
  bool IsMarkedForExport() const override { return exported; }
  api::CPtr<api::IReferenceCollector> ReferenceCollector() const override { return {}; }
  // Both checks come before the first write, so a failed call changes neither record: a 4-node
  // element asked for with 3 slots only reports kStatusBufferTooSmall. On success the slots beyond
  // the element's nodes keep what the caller had in them. An index out of range, negative
  // included, throws std::out_of_range from at().
  int GetElement(int index, api::ElementRecord& element, api::EADRecord& ead) const override {
    const FakeElement& e = elements.at(static_cast<std::size_t>(index));
    if (e.status != api::kStatusDone) return e.status;
    if (element.slots < static_cast<int>(e.nodes.size())) return api::kStatusBufferTooSmall;
    element.id = e.id;
    std::copy(e.nodes.begin(), e.nodes.end(), element.nodes);
    ead = e.ead;
    return api::kStatusDone;
  }
  int MaxNodeCount() const override { return maxNodes; }
  bool IsInSubset(int index) const override { return subset.count(index) != 0; }
  api::CPtr<api::IBeamCollInfo> BeamCollInfo(api::CPtr<api::ISectionRef>,
                                             api::CPtr<api::ISectionOrientationValue>,
                                             api::CPtr<api::ISectionOffsetValue>) const override {
    return {};
  }
  api::CPtr<api::IConstraintColl> ConstraintCollection() const override { return {}; }
  api::CPtr<api::IMaterialOrientationMap> MaterialOrientationMap(int) const override { return {}; }
  api::CPtr<api::IThicknessMap> ThicknessMap(int) const override { return {}; }
  api::CPtr<api::IPropertyTable> PropertyTable() const override { return table; }
  api::Ptr<api::IPropertyTable> PropertyTableForWrite() override { return table; }
  api::Ptr<api::IPropertyTable> ReferencePropertyTableForWrite() override { return {}; }

  // The call is counted before Store decides, so refused creations show up in singleCalls as well.
  int CreateElement(const api::ElementRecord& element) override {
    ++singleCalls;
    return Store(element.id, element.nodes, element.slots, nullptr);
  }
  int CreateElementWithEad(const api::ElementRecord& element, const api::EADRecord& ead) override {
    ++singleCalls;
    return Store(element.id, element.nodes, element.slots, &ead);
  }
  // nodeIds is one flat array with a fixed stride: with slots = 4, element 1 reads its nodes from
  // nodeIds + 4. Shorter elements are padded with zeros. The first refusal ends the loop with 0,
  // but the elements before it stay stored, and bulkSizes keeps the requested count rather than
  // the number accepted.
  int CreateElements(int count, const int* ids, int slots, const int* nodeIds) override {
    bulkSizes.push_back(count);
    for (int i = 0; i < count; ++i) {
      if (Store(ids[i], nodeIds + static_cast<std::ptrdiff_t>(i) * slots, slots, nullptr) !=
          api::kStatusDone)
        return 0;
    }
    return api::kStatusDone;
  }

 private:
  // Shared end of the three creation calls, so the limit, the creation order and maxNodes follow
  // the same rules for single and bulk sends. A refusal returns before anything is stored.
  int Store(int id, const int* nodes, int slots, const api::EADRecord* ead) {
    if (refuseAfter >= 0 && static_cast<int>(creationOrder.size()) >= refuseAfter) return 0;
    FakeElement e;
    e.id = id;
    // The first zero ends the node list: {4, 3, 6, 0} is stored as three nodes, and ids after a
    // zero would be dropped.
    for (int s = 0; s < slots && nodes[s] != 0; ++s) e.nodes.push_back(nodes[s]);
    if (ead != nullptr) e.ead = *ead;
    maxNodes = std::max(maxNodes, static_cast<int>(e.nodes.size()));
    elements.push_back(e);
    creationOrder.push_back(id);
    return api::kStatusDone;
  }
};

class FakeMeshCollector : public api::IMeshCollector {
 public:
  std::string name, kind;
  std::vector<api::Ptr<FakeElementCollector>> collectors;
  api::Ptr<FakeTable> table = api::Ptr<FakeTable>(new FakeTable);
  bool refuseCollectors = false;
  // Copied when a collector is created, so a later change affects only collectors created after
  // it.
  int elementLimit = -1;  // given to the element collectors it creates

  const char* Name() const override { return name.c_str(); }
  int NumElementCollectors() const override { return static_cast<int>(collectors.size()); }
  // An index out of range gives null here, whereas GetElement throws for one.
  api::CPtr<api::IElementCollector> ElementCollector(int j) const override {
    return j >= 0 && j < NumElementCollectors() ? collectors[static_cast<std::size_t>(j)] : nullptr;
  }
  api::CPtr<api::IPropertyTable> PropertyTable() const override { return table; }
  api::Ptr<api::IPropertyTable> PropertyTableForWrite() override { return table; }
  // The stored collector and the returned one are the same object, so a test can read through
  // collectors what was sent. Only the names and the limit are filled in; type and recipe stay
  // empty.
  api::Ptr<api::IElementCollector> CreateElementCollector(const char* collectorName,
                                                          const char* familyName) override {
    if (refuseCollectors) return {};
    api::Ptr<FakeElementCollector> c(new FakeElementCollector);
    c->name = collectorName;
    c->family = familyName;
    c->refuseAfter = elementLimit;
    collectors.push_back(c);
    return c;
  }
  // The second argument is dropped, so nothing records which collector was referred to.
  api::Ptr<api::IElementCollector> CreateElementCollectorRef(const char* collectorName, const char*,
                                                             const char* familyName) override {
    return CreateElementCollector(collectorName, familyName);
  }
};

class FakeMeshManager : public api::IMeshManager {
 public:
  std::vector<api::Ptr<FakeMeshCollector>> meshes;
  std::vector<int> nodeQueryLengths;  // buffer lengths of GetElementsOfNode calls
  bool refuseMeshes = false;
  bool refuseElementCollectors = false;  // in the mesh collectors it creates
  int elementLimit = -1;                 // creations each new element collector accepts

  // Seeds a mesh for a test. Mesh collectors are reused by name, but each call appends a new
  // element collector, even under a repeated name. The returned reference survives further calls,
  // since the vectors hold pointers to the collectors and not the collectors themselves. The
  // refusal switches and elementLimit are not applied here.
  FakeElementCollector& Add(const std::string& meshName, const std::string& collectorName,
                            const std::string& family, const std::string& type) {
    auto mesh =
        std::find_if(meshes.begin(), meshes.end(),
                     [&](const api::Ptr<FakeMeshCollector>& m) { return m->name == meshName; });
    if (mesh == meshes.end()) {
      meshes.emplace_back(new FakeMeshCollector);
      meshes.back()->name = meshName;
      // The insertion may have reallocated the vector and invalidated the iterator, so it is taken
      // again from the end.
      mesh = meshes.end() - 1;
    }
    api::Ptr<FakeElementCollector> c(new FakeElementCollector);
    c->name = collectorName;
    c->family = family;
    c->type = type;
    (*mesh)->collectors.push_back(c);
    return *c;
  }

  int NumMeshCollectors() const override { return static_cast<int>(meshes.size()); }
  api::CPtr<api::IMeshCollector> MeshCollector(int i) const override {
    return i >= 0 && i < NumMeshCollectors() ? meshes[static_cast<std::size_t>(i)] : nullptr;
  }
  // Linear search in storage order; of elements sharing an id the first wins. The pointer leads
  // into a collector's vector and is good only until that vector grows.
  const FakeElement* FindElement(int id) const {
    for (const auto& mesh : meshes)
      for (const auto& c : mesh->collectors)
        for (const auto& e : c->elements)
          if (e.id == id) return &e;
    return nullptr;
  }
  // The record is both input and output: id selects the element, slots bounds the copy into nodes.
  // An unknown id answers 0.
  int GetNodesOfElement(api::ElementRecord& record) const override {
    const FakeElement* e = FindElement(record.id);
    if (e == nullptr) return 0;
    if (record.slots < static_cast<int>(e->nodes.size())) return api::kStatusBufferTooSmall;
    std::copy(e->nodes.begin(), e->nodes.end(), record.nodes);
    return api::kStatusDone;
  }
  int GetElementsOfNode(int nodeId, int* buffer, int length) const override {
    // Logged before any outcome is known, so a query repeated with a larger buffer leaves one
    // entry per attempt. The interface makes the method const, hence the cast.
    const_cast<FakeMeshManager*>(this)->nodeQueryLengths.push_back(length);
    std::vector<int> found;
    for (const auto& mesh : meshes)
      for (const auto& c : mesh->collectors)
        for (const auto& e : c->elements)
          if (std::find(e.nodes.begin(), e.nodes.end(), nodeId) != e.nodes.end())
            found.push_back(e.id);
    if (found.empty()) return 0;
    // One slot more than the ids found is required: 3 elements need a length of 4. The copy writes
    // the ids alone, so the rest of the buffer keeps the caller's contents. A node without
    // elements has already answered 0, whatever the length.
    if (length < static_cast<int>(found.size()) + 1) return api::kStatusBufferTooSmall;
    std::copy(found.begin(), found.end(), buffer);
    return api::kStatusDone;
  }
  api::CPtr<api::ILayupOrientation> LayupOrientation() const override { return {}; }
  int NumNodeCollectors() const override { return 0; }
  api::CPtr<api::INodeCollector> NodeCollector(int) const override { return {}; }
  int GetNodeCoordinates(int, int, double*) const override { return 0; }
  int NumMeshMatings() const override { return 0; }
  api::CPtr<api::IMeshMating> MeshMating(int) const override { return {}; }
  // The switches are copied into the new mesh collector, so a test has to set them before the
  // send; changing them later does not reach existing collectors.
  api::Ptr<api::IMeshCollector> CreateMeshCollector(const char* meshName,
                                                    const char* kind) override {
    if (refuseMeshes) return {};
    api::Ptr<FakeMeshCollector> mesh(new FakeMeshCollector);
    mesh->name = meshName;
    mesh->kind = kind;
    mesh->refuseCollectors = refuseElementCollectors;
    mesh->elementLimit = elementLimit;
    meshes.push_back(mesh);
    return mesh;
  }
  api::Ptr<api::INodeCollector> CreateNodeCollector() override { return {}; }
};

}  // namespace elemtest
