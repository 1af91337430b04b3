// How the stand-in host keeps a mesh: node and element data in flat vectors,
// so that models of a million elements stay cheap, plus the per-collector data
// the host computes (thickness and orientation maps, beam sections,
// constraints).
#pragma once

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "Trel/Caeapi/Records.h"
#include "host/standin/GrowingArray.h"

namespace standin {

// What the host knows of an element type keyword ("TET4").
struct ElementTypeInfo {
  const char* keyword;
  const char* recipe;    // "Tetra4"
  const char* typeName;  // "SOL_4"
  int nodes;             // node count of one element
  const char* meshKind;  // the kind of mesh collector it belongs in ("Solid")
};

// The catalogue entry of a keyword, or null for a keyword the host does not know.
const ElementTypeInfo* FindElementType(const std::string& keyword);
// Every keyword of the catalogue, in catalogue order.
const std::vector<ElementTypeInfo>& ElementTypes();

// One thickness map entry; element-based kinds: a = element, b = node;
// node-based kinds: b = node.
struct ThicknessEntry {
  int a = 0;
  int b = 0;
  double value = 0;
};

// One material orientation entry of an element: an angle, a csys, or both.
struct OrientationEntry {
  int element = 0;
  bool hasAngle = false;
  double angle = 0;
  int csysKey = 0;  // 0 = none
};

// One end of a beam section reference.
struct SectionEndData {
  int sectionKey = 0;  // 0 = no section
  double a[3] = {0, 0, 0};
  double b[3] = {0, 0, 0};
  double c[3] = {0, 0, 0};
};

struct SectionRefData {
  bool tapered = false;
  bool hasFore = false;
  bool hasAft = false;
  SectionEndData fore;
  SectionEndData aft;
};

// Beam section data that IElementCollector::BeamCollInfo hands out.
struct BeamData {
  bool present = false;
  bool tapered = false;
  std::vector<SectionRefData> sections;
};

struct ConstraintData {
  int keyId = 0;
  double constant = 0;
  std::vector<int> nodes;
  std::vector<double> coefficients;
};

struct ConstraintCollData {
  bool present = false;
  int matingKind = 0;
  int sideTypes[2] = {0, 0};
  std::vector<ConstraintData> constraints;
};

// A mesh collector: a named group of element collectors of one kind. Its
// property set has the collector's key.
struct MeshCollectorData {
  int key = 0;
  int femKey = 0;
  std::string name;
  std::string kind;
  std::vector<int> elementCollectors;  // keys, creation order
};

// Elements of one type. Element i has id ids[i] and its node ids at
// nodes[i * slots] onward; slots beyond its nodes hold 0. Its property set
// has the collector's key; the reference form has a second set.
struct ElementCollectorData {
  int key = 0;
  int meshKey = 0;
  std::string name;
  std::string family;
  std::string recipe;
  std::string typeName;
  int maxNodes = 0;  // IElementCollector::MaxNodeCount
  bool exported = true;
  bool active = true;
  bool reference = false;  // created in the reference form
  std::string referenceName;
  int referenceSetKey = 0;

  GrowingArray<int> ids;
  int slots = 0;
  GrowingArray<int> nodes;
  // Associated data by element index (elements without any have no entry).
  std::unordered_map<int, Trel::Caeapi::EADRecord> ead;
  // Subset flags by element index; empty = every element is in the subset.
  std::vector<char> subset;

  std::map<int, std::vector<ThicknessEntry>> thicknessMaps;      // by host kind
  std::map<int, std::vector<OrientationEntry>> orientationMaps;  // by host kind
  BeamData beam;
  ConstraintCollData constraints;

  int NumElements() const { return static_cast<int>(ids.size()); }
  // Node ids of element i up to its first empty slot.
  int NodeCount(int index) const;
  // Appends an element; the slots widen to fit its nodes (up to the first 0).
  void Append(int id, const int* nodeIds, int count);
  // Appends count elements, element i with id elementIds[i] and the nodes at
  // nodeIds[i * each] onward, as count calls of Append would.
  void AppendRun(int count, const int* elementIds, int each, const int* nodeIds);
  // Room for count more elements of up to that many nodes each; repeated calls
  // grow the room geometrically.
  void Reserve(int count, int nodesEach);
};

// One key per node (a csys key) that holds no array while every key is the same:
// the nodes of most collectors all have their collector's default systems, and a
// million equal keys need not be stored. The first key that differs turns it into
// an array of every key.
class KeyColumn {
 public:
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  int operator[](std::size_t i) const { return keys_.empty() ? uniform_ : keys_[i]; }
  void push_back(int key) {
    if (keys_.empty()) {
      if (size_ == 0) uniform_ = key;
      if (key == uniform_) {
        ++size_;
        return;
      }
      keys_.assign(size_, uniform_);
    }
    keys_.push_back(key);
    ++size_;
  }
  // count keys, all equal to key.
  void assign(std::size_t count, int key) {
    keys_ = GrowingArray<int>();
    uniform_ = key;
    size_ = count;
  }

 private:
  GrowingArray<int> keys_;  // every key, or empty while all equal uniform_
  int uniform_ = 0;
  std::size_t size_ = 0;
};

// Nodes of one host node collector, with a displacement and a reference csys
// key per node (0 = none).
struct NodeCollectorData {
  int key = 0;
  int femKey = 0;
  GrowingArray<Trel::Caeapi::NodeRecord> nodes;
  KeyColumn displacement;
  KeyColumn reference;
  int defaultDisplacement = 0;
  int defaultReference = 0;
};

struct MeshMatingData {
  int key = 0;
  int femKey = 0;
  std::string name;
  ConstraintCollData constraints;
};

// Layup coordinate systems of a FEM by element label.
struct LayupData {
  int errors = 0;
  std::map<int, int> csysByElement;  // element label -> csys key
};

// Id -> value lookups over a mesh. Entries are added in order and the first of
// two equal ids wins. Where the ids are dense enough (as generated and
// renumbered meshes have them) the lookup is a table indexed by id, otherwise
// a hash map; either way a lookup costs a constant time.
template <class Value>
class IdIndex {
 public:
  void Add(int id, const Value& value) {
    ids_.push_back(id);
    values_.push_back(value);
  }
  // Builds the lookup from what was added; Find answers only after it.
  void Seal() {
    if (ids_.empty()) return;
    const auto [low, high] = std::minmax_element(ids_.begin(), ids_.end());
    const long long span = static_cast<long long>(*high) - *low + 1;
    if (span <= 2 * static_cast<long long>(ids_.size()) + 1024) {
      low_ = *low;
      table_.assign(static_cast<std::size_t>(span), -1);
      for (std::size_t i = 0; i < ids_.size(); ++i) {
        int& slot = table_[static_cast<std::size_t>(ids_[i] - low_)];
        if (slot < 0) slot = static_cast<int>(i);
      }
    } else {
      hashed_.reserve(ids_.size());
      for (std::size_t i = 0; i < ids_.size(); ++i) hashed_.emplace(ids_[i], static_cast<int>(i));
    }
    ids_.clear();
    ids_.shrink_to_fit();
  }
  // The value of id, or null when no entry has it.
  const Value* Find(int id) const {
    int slot = -1;
    if (!table_.empty()) {
      const long long offset = static_cast<long long>(id) - low_;
      if (offset >= 0 && offset < static_cast<long long>(table_.size()))
        slot = table_[static_cast<std::size_t>(offset)];
    } else {
      const auto found = hashed_.find(id);
      if (found != hashed_.end()) slot = found->second;
    }
    return slot < 0 ? nullptr : &values_[static_cast<std::size_t>(slot)];
  }

 private:
  std::vector<int> ids_;  // until sealed
  std::vector<Value> values_;
  int low_ = 0;
  std::vector<int> table_;  // slot by id - low_, -1 where none
  std::unordered_map<int, int> hashed_;
};

// Lookups across the collectors of a FEM, each built on first use and all
// dropped on every change of its mesh.
struct MeshIndex {
  // Element id -> (element collector key, index).
  bool built = false;
  IdIndex<std::pair<int, int>> elements;
  // Node id -> element ids, in compressed rows: the elements of node n are
  // elementIds[offsets[row] .. offsets[row + 1]) with row = rowOfNode[n].
  bool nodeElementsBuilt = false;
  std::unordered_map<int, int> rowOfNode;
  std::vector<int> offsets;
  std::vector<int> elementIds;
  // Node id -> (node collector key, index).
  bool nodesBuilt = false;
  IdIndex<std::pair<int, int>> nodes;
};

}  // namespace standin
