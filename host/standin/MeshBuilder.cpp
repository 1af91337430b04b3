// Builder calls of the mesh: node collectors, mesh and element collectors with
// their elements and host data, mesh matings, layup orientation, hexahedral
// blocks.
#include <stdexcept>

#include "host/standin/Builder.h"
#include "host/standin/Store.h"

namespace standin {

namespace {

// Built objects hold exactly the properties the test gives.
int Bare(Store& store, int key) {
  // A key without a property set is let through. Returning the key lets the call wrap the Store
  // call that creates the object.
  if (PropertySetData* set = store.FindPropertySet(key)) set->properties.clear();
  return key;
}

// Being noreturn, it can end a function that returns a reference, as in Ead, without a return
// statement after it.
[[noreturn]] void Fail(const std::string& what) {
  throw std::logic_error("stand-in builder: " + what);
}

// The target must have room for every component; the arrays of SectionEndData hold three doubles.
void CopyV3(const V3& from, double* to) { std::copy(from.begin(), from.end(), to); }

SectionEndData EndOf(const SectionEnd& end) {
  SectionEndData data;
  data.sectionKey = end.section.key;
  CopyV3(end.a, data.a);
  CopyV3(end.b, data.b);
  CopyV3(end.c, data.c);
  return data;
}

}  // namespace

NodeCollectorBuilder& NodeCollectorBuilder::Node(int id, double x, double y, double z,
                                                 EntityRef displacement, EntityRef reference) {
  Trel::Caeapi::NodeRecord node;
  node.id = id;
  node.x = x;
  node.y = y;
  node.z = z;
  store_->AddNode(key_, node, displacement.key, reference.key);
  return *this;
}

// Sets just the collector's defaults; the keys already stored for its nodes are not touched.
NodeCollectorBuilder& NodeCollectorBuilder::DefaultCsys(EntityRef displacement,
                                                        EntityRef reference) {
  NodeCollectorData& nodes = store_->nodeCollectors.at(key_);
  nodes.defaultDisplacement = displacement.key;
  nodes.defaultReference = reference.key;
  return *this;
}

// Serves both owners of constraints: a mesh mating when the owner's family says so, otherwise an
// element collector. The terms are split into two parallel lists, so {7, 1.0} and {9, -0.5} become
// nodes {7, 9} and coefficients {1.0, -0.5}.
ConstraintsBuilder& ConstraintsBuilder::Constraint(int keyId, double constant,
                                                   std::vector<std::pair<int, double>> terms) {
  ConstraintCollData& coll = owner_.family == Family::MeshMating
                                 ? store_->meshMatings.at(owner_.key).constraints
                                 : store_->elementCollectors.at(owner_.key).constraints;
  ConstraintData constraint;
  constraint.keyId = keyId;
  constraint.constant = constant;
  for (const auto& term : terms) {
    constraint.nodes.push_back(term.first);
    constraint.coefficients.push_back(term.second);
  }
  coll.constraints.push_back(std::move(constraint));
  return *this;
}

namespace {

// Constraints already in the collection are kept, so a second call changes the kind and side types
// and further constraints are added after the earlier ones.
ConstraintCollData& StartConstraints(ConstraintCollData& coll, int matingKind, int sideType1,
                                     int sideType2) {
  coll.present = true;
  coll.matingKind = matingKind;
  coll.sideTypes[0] = sideType1;
  coll.sideTypes[1] = sideType2;
  return coll;
}

}  // namespace

ElementCollectorData& ElementCollectorBuilder::Data() {
  return store_->elementCollectors.at(Key());
}

ElementCollectorBuilder& ElementCollectorBuilder::Element(int id, std::vector<int> nodes) {
  store_->AddElement(Key(), id, nodes.data(), static_cast<int>(nodes.size()));
  ElementCollectorData& data = Data();
  // Read after AddElement, since a wider element can widen the slots. The count is raised but not
  // lowered here: with MaxNodes(20) given first, a 10-node element leaves it at 20.
  data.maxNodes = std::max(data.maxNodes, data.slots);
  return *this;
}

ElementCollectorBuilder& ElementCollectorBuilder::Ead(int id,
                                                      const Trel::Caeapi::EADRecord& record) {
  ElementCollectorData& data = Data();
  // Searched from the back, because the element is usually the one just added. Among equal ids the
  // latest gets the record: with ids {10, 11, 10}, id 10 means index 2. The record is stored by
  // that index, not by the id.
  for (int i = data.NumElements(); i-- > 0;) {
    if (data.ids[i] == id) {
      data.ead[i] = record;
      return *this;
    }
  }
  Fail("associated data for element " + std::to_string(id) + " before the element");
}

// Overrides the count derived so far; a later Element() raises it again if the slots are wider.
ElementCollectorBuilder& ElementCollectorBuilder::MaxNodes(int count) {
  Data().maxNodes = count;
  return *this;
}

ElementCollectorBuilder& ElementCollectorBuilder::Type(const std::string& typeName) {
  Data().typeName = typeName;
  return *this;
}

ElementCollectorBuilder& ElementCollectorBuilder::Recipe(const std::string& recipe) {
  Data().recipe = recipe;
  return *this;
}

ElementCollectorBuilder& ElementCollectorBuilder::NotExported() {
  Data().exported = false;
  return *this;
}

ElementCollectorBuilder& ElementCollectorBuilder::Inactive() {
  Data().active = false;
  return *this;
}

ElementCollectorBuilder& ElementCollectorBuilder::Subset(const std::vector<int>& elementIds) {
  ElementCollectorData& data = Data();
  // Starts with no element chosen, so each call replaces the earlier subset: ids {5, 6, 7} with
  // {6} give flags {0, 1, 0}. An empty list therefore excludes every element present, whereas a
  // collector without flags includes them all. The flags cover the elements added so far, and
  // ElementCollectorData::Append sets 1 for later ones, so call this after the elements.
  data.subset.assign(data.ids.size(), 0);
  for (int id : elementIds) {
    const auto found = std::find(data.ids.begin(), data.ids.end(), id);
    if (found == data.ids.end()) Fail("subset element " + std::to_string(id) + " is no element");
    data.subset[static_cast<std::size_t>(found - data.ids.begin())] = 1;
  }
  return *this;
}

ElementCollectorBuilder& ElementCollectorBuilder::Reference(const std::string& referenceName) {
  ElementCollectorData& data = Data();
  data.reference = true;
  data.referenceName = referenceName;
  // The second property set is made once. A repeated call changes the reference name but keeps the
  // set, so handles from ReferenceTable still point to it.
  if (data.referenceSetKey == 0) {
    data.referenceSetKey = store_->NewPropertySet(0, Key(), referenceName, referenceName).key;
  }
  return *this;
}

PropertySetHandle ElementCollectorBuilder::ReferenceTable() {
  const int setKey = Data().referenceSetKey;
  if (setKey == 0) Fail("reference table of \"" + Data().name + "\" without Reference()");
  return PropertySetHandle(store_, setKey);
}

ElementCollectorBuilder& ElementCollectorBuilder::Thickness(int hostKind,
                                                            std::vector<ThicknessEntry> entries) {
  auto& map = Data().thicknessMaps[hostKind];
  // Entries for one host kind accumulate over calls, in the order given.
  map.insert(map.end(), entries.begin(), entries.end());
  return *this;
}

ElementCollectorBuilder& ElementCollectorBuilder::OrientationAngle(int hostKind, int element,
                                                                   double angle) {
  OrientationEntry entry;
  entry.element = element;
  // Marks the angle as given, so that an angle of 0 differs from an entry without one. An angle
  // and a csys for the same element become two entries, as the calls do not merge them.
  entry.hasAngle = true;
  entry.angle = angle;
  Data().orientationMaps[hostKind].push_back(entry);
  return *this;
}

ElementCollectorBuilder& ElementCollectorBuilder::OrientationCsys(int hostKind, int element,
                                                                  EntityRef csys) {
  OrientationEntry entry;
  entry.element = element;
  entry.csysKey = csys.key;
  Data().orientationMaps[hostKind].push_back(entry);
  return *this;
}

ElementCollectorBuilder& ElementCollectorBuilder::Beam(bool tapered) {
  BeamData& beam = Data().beam;
  beam.present = true;
  beam.tapered = tapered;
  return *this;
}

ElementCollectorBuilder& ElementCollectorBuilder::BeamSection(bool tapered,
                                                              const SectionEnd& fore) {
  // A section makes the beam data present by itself, without Beam(). The tapered flag given here
  // belongs to the section; the one of the whole beam is set by Beam().
  Data().beam.present = true;
  SectionRefData section;
  section.tapered = tapered;
  section.hasFore = true;
  section.fore = EndOf(fore);
  Data().beam.sections.push_back(section);
  return *this;
}

ElementCollectorBuilder& ElementCollectorBuilder::BeamSection(bool tapered, const SectionEnd& fore,
                                                              const SectionEnd& aft) {
  // The shorter overload appends the section with its fore end, so back() is that new section and
  // just the aft end remains to be filled.
  BeamSection(tapered, fore);
  SectionRefData& section = Data().beam.sections.back();
  section.hasAft = true;
  section.aft = EndOf(aft);
  return *this;
}

ConstraintsBuilder ElementCollectorBuilder::Constraints(int matingKind, int sideType1,
                                                        int sideType2) {
  StartConstraints(Data().constraints, matingKind, sideType1, sideType2);
  // The returned builder keeps the owner's reference rather than the data and finds the
  // constraints again through it on each Constraint() call.
  return ConstraintsBuilder(store_, Ref());
}

ElementCollectorBuilder MeshCollectorBuilder::ElementCollector(const std::string& name,
                                                               const std::string& family) {
  return ElementCollectorBuilder(
      store_, Bare(*store_, store_->AddElementCollector(Key(), name, family, false, "")));
}

ConstraintsBuilder MeshMatingBuilder::Constraints(int matingKind, int sideType1, int sideType2) {
  StartConstraints(store_->meshMatings.at(key_).constraints, matingKind, sideType1, sideType2);
  return ConstraintsBuilder(store_, Ref());
}

NodeCollectorBuilder FemBuilder::Nodes() {
  return NodeCollectorBuilder(store_, store_->AddNodeCollector(key_));
}

MeshCollectorBuilder FemBuilder::MeshCollector(const std::string& name, const std::string& kind) {
  return MeshCollectorBuilder(store_, Bare(*store_, store_->AddMeshCollector(key_, name, kind)));
}

MeshMatingBuilder FemBuilder::MeshMating(const std::string& name) {
  return MeshMatingBuilder(store_, store_->AddMeshMating(key_, name));
}

FemBuilder& FemBuilder::LayupCsys(int elementLabel, EntityRef csys) {
  store_->fems.at(key_).layup.csysByElement[elementLabel] = csys.key;
  return *this;
}

FemBuilder& FemBuilder::LayupErrors(int errors) {
  store_->fems.at(key_).layup.errors = errors;
  return *this;
}

// Fills the vectors directly instead of going through AddNode and AddElement, so it must itself
// keep the rules they depend on: one csys key per node, slots matching the node stride, and
// lookups dropped at the end. Ids start at 1 on every call, so a second block in the same FEM
// repeats them.
ElementCollectorBuilder FemBuilder::HexBlock(int nx, int ny, int nz, double size) {
  if (nx < 1 || ny < 1 || nz < 1) Fail("a hexahedral block needs at least one cell per axis");
  const int px = nx + 1;
  const int py = ny + 1;
  const int pz = nz + 1;
  const int nodeCollector = store_->AddNodeCollector(key_);
  NodeCollectorData& nodes = store_->nodeCollectors.at(nodeCollector);
  // The cast on the first factor makes the whole product std::size_t, so it does not overflow int.
  const std::size_t nodeCount = static_cast<std::size_t>(px) * py * pz;
  nodes.nodes.reserve(nodeCount);
  // Both key columns must be as long as the node list. KeyColumn stores equal keys as one value
  // and a count, so this takes no memory per node.
  nodes.displacement.assign(nodeCount, 0);
  nodes.reference.assign(nodeCount, 0);
  for (int k = 0; k < pz; ++k) {
    for (int j = 0; j < py; ++j) {
      for (int i = 0; i < px; ++i) {
        Trel::Caeapi::NodeRecord node;
        // Ids follow the push order, with i running fastest, then j, then k; the at() formula
        // below relies on this order. They start at 1 because 0 marks an empty node slot.
        node.id = static_cast<int>(nodes.nodes.size()) + 1;
        node.x = i * size;
        node.y = j * size;
        node.z = k * size;
        nodes.nodes.push_back(node);
      }
    }
  }
  const int mesh = Bare(*store_, store_->AddMeshCollector(key_, "Solid(1)", "Solid"));
  const int key = Bare(*store_, store_->AddElementCollector(mesh, "", "HEXA8", false, ""));
  ElementCollectorData& collector = store_->elementCollectors.at(key);
  const std::size_t cells = static_cast<std::size_t>(nx) * ny * nz;
  collector.ids.reserve(cells);
  // Each element takes exactly eight entries of nodes, the node count of HEXA8, so no slot needs
  // padding.
  collector.slots = 8;
  collector.nodes.reserve(cells * 8);
  // Gives the id of the node at a grid position. For a 2 x 1 x 1 block, px is 3 and py is 2, so
  // at(1, 1, 1) is 1 + 1 + 3 * (1 + 2) = 11.
  const auto at = [&](int i, int j, int k) { return 1 + i + px * (j + py * k); };
  for (int k = 0; k < nz; ++k) {
    for (int j = 0; j < ny; ++j) {
      for (int i = 0; i < nx; ++i) {
        collector.ids.push_back(static_cast<int>(collector.ids.size()) + 1);
        // The bottom face goes round in order, then the top face from the same corner. In the 2 x
        // 1 x 1 block the first cell is 1, 2, 5, 4, 7, 8, 11, 10. The loops stop at nx, ny and nz,
        // so i + 1, j + 1 and k + 1 stay within the node grid.
        const int corners[8] = {
            at(i, j, k),     at(i + 1, j, k),     at(i + 1, j + 1, k),     at(i, j + 1, k),
            at(i, j, k + 1), at(i + 1, j, k + 1), at(i + 1, j + 1, k + 1), at(i, j + 1, k + 1)};
        collector.nodes.insert(collector.nodes.end(), corners, corners + 8);
      }
    }
  }
  // Lookups built earlier for this FEM know nothing of the nodes and elements written directly
  // above, so they are dropped once the block is complete.
  store_->DropMeshIndex(key_);
  return ElementCollectorBuilder(store_, key);
}

}  // namespace standin
