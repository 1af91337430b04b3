// The mesh part of the store: collectors, elements, nodes and the lookups
// across them.
#include <algorithm>
#include <set>

#include "host/standin/Store.h"

namespace standin {

namespace {

// The first entity of `keys` whose `field` equals `value`, or 0.
template <class Data>
int FirstWith(const std::map<int, Data>& entities, const std::vector<int>& keys,
              std::string Data::*field, const std::string& value) {
  // Scans in the order of `keys`, so the earliest listed match wins. Each listed key must exist in
  // `entities`, since `at` throws otherwise.
  for (int key : keys) {
    if (entities.at(key).*field == value) return key;
  }
  return 0;
}

}  // namespace

int Store::AddMeshCollector(int femKey, const std::string& name, const std::string& kind) {
  FemData& fem = fems.at(femKey);
  // Looked up before the new collector joins the list, so the example is an earlier collector of
  // the same kind, or 0 for the first one.
  const int example = FirstWith(meshCollectors, fem.meshCollectors, &MeshCollectorData::kind, kind);
  MeshCollectorData mesh;
  mesh.key = NewKey();
  mesh.femKey = femKey;
  mesh.name = name;
  mesh.kind = kind;
  const int key = mesh.key;
  NewPropertySetFrom(key, key, kind, kind, "mesh-collector", kind, example);
  meshCollectors[key] = std::move(mesh);
  fem.meshCollectors.push_back(key);
  return key;
}

int Store::AddElementCollector(int meshKey, const std::string& name, const std::string& family,
                               bool reference, const std::string& referenceName) {
  MeshCollectorData& mesh = meshCollectors.at(meshKey);
  FemData& fem = fems.at(mesh.femKey);
  ElementCollectorData collector;
  collector.key = NewKey();
  collector.meshKey = meshKey;
  collector.name = name;
  // An empty name becomes the family plus the lowest free number, searched across the whole FEM
  // and not just this mesh collector. With HEX_1 and HEX_3 taken, family HEX gets HEX_2. A name
  // given by the caller is used as it is, even if it is already taken.
  if (name.empty()) {
    // The names already taken by the element collectors of the FEM.
    std::set<std::string> taken;
    for (int meshCollector : fem.meshCollectors)
      for (int key : meshCollectors.at(meshCollector).elementCollectors)
        taken.insert(elementCollectors.at(key).name);
    for (int n = 1;; ++n) {
      collector.name = family + "_" + std::to_string(n);
      if (taken.count(collector.name) == 0) break;
    }
  }
  collector.family = family;
  // A family without a type entry leaves the recipe, type name and node limit at their defaults.
  if (const ElementTypeInfo* type = FindElementType(family)) {
    collector.recipe = type->recipe;
    collector.typeName = type->typeName;
    collector.maxNodes = type->nodes;
  }
  collector.reference = reference;
  collector.referenceName = referenceName;
  const int key = collector.key;
  // The example schema: the first element collector of the FEM of that family.
  int example = 0;
  // The new collector isn't listed yet, so it can't become its own example.
  for (std::size_t m = 0; m < fem.meshCollectors.size() && example == 0; ++m)
    example =
        FirstWith(elementCollectors, meshCollectors.at(fem.meshCollectors[m]).elementCollectors,
                  &ElementCollectorData::family, family);
  NewPropertySetFrom(key, key, family, family, "element-collector", family, example);
  if (reference) {
    const int exampleReference = example != 0 ? elementCollectors.at(example).referenceSetKey : 0;
    // The reference table has the template of its reference type (a radiation
    // primitive's type) where there is one, else that of the family.
    const bool byName = templates.count({"reference-collector", referenceName}) != 0;
    // Passes 0 where the collector's own set passes the collector's key. The key of the returned
    // set is kept, as it links the collector to its reference table.
    collector.referenceSetKey =
        NewPropertySetFrom(0, key, referenceName, referenceName, "reference-collector",
                           byName ? referenceName : family, exampleReference)
            .key;
  }
  elementCollectors[key] = std::move(collector);
  mesh.elementCollectors.push_back(key);
  return key;
}

int Store::AddNodeCollector(int femKey) {
  NodeCollectorData nodes;
  nodes.key = NewKey();
  nodes.femKey = femKey;
  const int key = nodes.key;
  nodeCollectors[key] = std::move(nodes);
  fems.at(femKey).nodeCollectors.push_back(key);
  return key;
}

int Store::AddMeshMating(int femKey, const std::string& name) {
  MeshMatingData mating;
  mating.key = NewKey();
  mating.femKey = femKey;
  mating.name = name;
  const int key = mating.key;
  meshMatings[key] = std::move(mating);
  fems.at(femKey).meshMatings.push_back(key);
  return key;
}

int Store::FemOfElementCollector(int collectorKey) const {
  return meshCollectors.at(elementCollectors.at(collectorKey).meshKey).femKey;
}

void Store::AddElement(int collectorKey, int id, const int* nodeIds, int count) {
  elementCollectors.at(collectorKey).Append(id, nodeIds, count);
  // Lookups built before the append don't cover the new element, so they have to go.
  DropMeshIndexOfElementCollector(collectorKey);
}

namespace {
bool AnyBuilt(const MeshIndex& index) {
  return index.built || index.nodeElementsBuilt || index.nodesBuilt;
}
}  // namespace

// Resets all three lookups of the FEM together, so a reference obtained earlier from an index
// method sees the reset too. While no FEM has a built lookup, the counter ends the call without a
// search for the FEM.
void Store::DropMeshIndex(int femKey) {
  if (femsWithMeshIndex_ == 0) return;
  MeshIndex& index = fems.at(femKey).meshIndex;
  if (!AnyBuilt(index)) return;
  index = MeshIndex();
  --femsWithMeshIndex_;
}

void Store::DropMeshIndexOfElementCollector(int collectorKey) {
  if (femsWithMeshIndex_ != 0) DropMeshIndex(FemOfElementCollector(collectorKey));
}

void Store::MarkBuilt(MeshIndex& index, bool MeshIndex::*lookup) {
  // The counter holds FEMs with a lookup, not lookups, so this test must come before the flag is
  // set. Building two lookups for one FEM raises it once, and DropMeshIndex lowers it once.
  if (!AnyBuilt(index)) ++femsWithMeshIndex_;
  index.*lookup = true;
}

void Store::AddNode(int collectorKey, const Trel::Caeapi::NodeRecord& node, int displacement,
                    int reference) {
  AddNode(nodeCollectors.at(collectorKey), node, displacement, reference);
}

void Store::AddNode(NodeCollectorData& nodes, const Trel::Caeapi::NodeRecord& node,
                    int displacement, int reference) {
  // The three vectors run in parallel: a position means the same node in each, so they must grow
  // together.
  nodes.nodes.push_back(node);
  nodes.displacement.push_back(displacement);
  nodes.reference.push_back(reference);
  DropMeshIndex(nodes.femKey);
}

std::vector<const ElementCollectorData*> Store::ElementCollectorsOf(int femKey) const {
  std::vector<const ElementCollectorData*> collectors;
  for (int mesh : fems.at(femKey).meshCollectors) {
    for (int key : meshCollectors.at(mesh).elementCollectors) {
      collectors.push_back(&elementCollectors.at(key));
    }
  }
  return collectors;
}

const MeshIndex& Store::ElementIndexOf(int femKey) {
  MeshIndex& index = fems.at(femKey).meshIndex;
  if (index.built) return index;
  // In collector and element order: the first of two equal ids wins.
  for (const ElementCollectorData* collector : ElementCollectorsOf(femKey)) {
    for (int i = 0; i < collector->NumElements(); ++i)
      index.elements.Add(collector->ids[i], std::make_pair(collector->key, i));
  }
  index.elements.Seal();
  MarkBuilt(index, &MeshIndex::built);
  return index;
}

// Gives each node a row and stores all rows back to back in one array. If element 10 has nodes 1
// and 2, and element 11 has nodes 2 and 3, the counts are 1, 2, 1, the offsets 0, 1, 3, 4 and the
// element ids 10, 10, 11, 11.
const MeshIndex& Store::NodeElementsIndexOf(int femKey) {
  MeshIndex& index = fems.at(femKey).meshIndex;
  if (index.nodeElementsBuilt) return index;
  const std::vector<const ElementCollectorData*> collectors = ElementCollectorsOf(femKey);
  // The elements of each node in two passes (count, fill), in collector and
  // element order.
  std::vector<int> counts;
  for (const ElementCollectorData* collector : collectors) {
    for (int i = 0; i < collector->NumElements(); ++i) {
      // Each element takes `slots` entries whatever its node count, so with 8 slots element 3
      // starts at entry 24. Only the first NodeCount(i) entries are read.
      const int* first = collector->nodes.data() + static_cast<std::size_t>(i) * collector->slots;
      for (int s = 0; s < collector->NodeCount(i); ++s) {
        // A node seen for the first time gets the next row number; a known node keeps its row,
        // because emplace doesn't overwrite.
        const auto row = index.rowOfNode.emplace(first[s], static_cast<int>(counts.size()));
        if (row.second) counts.push_back(0);
        ++counts[row.first->second];
      }
    }
  }
  // The extra entry lets row r end at offsets[r + 1]. It also keeps back() valid for a FEM without
  // elements, where the total is 0.
  index.offsets.assign(counts.size() + 1, 0);
  for (std::size_t r = 0; r < counts.size(); ++r)
    index.offsets[r + 1] = index.offsets[r] + counts[r];
  index.elementIds.assign(static_cast<std::size_t>(index.offsets.back()), 0);
  // Write positions that advance as the rows fill, kept apart so that the offsets still mark where
  // the rows start.
  std::vector<int> next(index.offsets.begin(), index.offsets.end() - 1);
  for (const ElementCollectorData* collector : collectors) {
    for (int i = 0; i < collector->NumElements(); ++i) {
      const int* first = collector->nodes.data() + static_cast<std::size_t>(i) * collector->slots;
      for (int s = 0; s < collector->NodeCount(i); ++s) {
        index.elementIds[next[index.rowOfNode.at(first[s])]++] = collector->ids[i];
      }
    }
  }
  MarkBuilt(index, &MeshIndex::nodeElementsBuilt);
  return index;
}

const MeshIndex& Store::NodeIndexOf(int femKey) {
  MeshIndex& index = fems.at(femKey).meshIndex;
  if (index.nodesBuilt) return index;
  // Maps a node id to its collector's key and its position there, which also finds the node's
  // displacement and reference entries.
  for (int key : fems.at(femKey).nodeCollectors) {
    const NodeCollectorData& nodes = nodeCollectors.at(key);
    for (std::size_t i = 0; i < nodes.nodes.size(); ++i) {
      index.nodes.Add(nodes.nodes[i].id, std::make_pair(key, static_cast<int>(i)));
    }
  }
  index.nodes.Seal();
  MarkBuilt(index, &MeshIndex::nodesBuilt);
  return index;
}

}  // namespace standin
