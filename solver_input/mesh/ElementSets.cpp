// The Sets of lumped, shell, solid and axisymmetric collectors: one Set per
// material group and element shape.
#include <algorithm>
#include <cmath>

#include "brenn_api/managers/csys/CsysManager.h"
#include "brenn_api/managers/elements/ElementIteratorColl.h"
#include "brenn_api/managers/elements/ElementManager.h"
#include "brenn_api/managers/materials/MaterialManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/services/HostServices.h"
#include "solver_input/mesh/ElementWriterInternal.h"

namespace BrennVorn {

using namespace element_writer;
namespace mt = mesh_text;

namespace {

// Two orientation axes agree when their angle is below this (degrees).
constexpr double kAxisToleranceDegrees = 0.0001;

// A material group of a collector whose elements do not share one material.
struct MaterialGroup {
  int materialId = 0;
  int hasOrientation = 0;
  // Zero axes stand for no orientation. Their dot product with another axis is 0, which
  // AngleDegrees turns into 90 degrees, so an element without orientation never joins a group that
  // has one.
  std::vector<double> xAxis = {0, 0, 0};
  std::vector<double> yAxis = {0, 0, 0};
};

// Expects unit vectors, because the dot product is taken as the cosine without dividing by the
// lengths. Two equal vectors of length 0.5 would give a dot of 0.25, about 75.5 degrees instead of
// 0, and FindGroup would treat them as different.
double AngleDegrees(const std::vector<double>& a, const std::vector<double>& b) {
  double dot = 0.0;
  // Components past the third are ignored, and missing ones count as zero.
  for (std::size_t i = 0; i < 3 && i < a.size() && i < b.size(); ++i) dot += a[i] * b[i];
  // Rounding can carry the dot of two equal unit axes just past 1, where acos gives NaN. NaN is
  // not below the tolerance, so equal axes would be taken as different.
  dot = std::max(-1.0, std::min(1.0, dot));
  return std::acos(dot) * 180.0 / 3.141592653589793;
}

// The first group an element of that material and orientation joins: one of
// its material without orientation, or one whose axes agree with the element's.
int FindGroup(const std::vector<MaterialGroup>& groups, const MaterialGroup& element) {
  // The first match wins and WriteElementSets appends new groups at the end, so an element finds
  // the same index while the groups are collected and later while they are written. Reordering
  // groups between the two walks would break that.
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const MaterialGroup& group = groups[i];
    if (group.materialId != element.materialId) continue;
    if (!group.hasOrientation ||
        (AngleDegrees(group.xAxis, element.xAxis) < kAxisToleranceDegrees &&
         AngleDegrees(group.yAxis, element.yAxis) < kAxisToleranceDegrees))
      return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

// The class and the switch are tested before the manager is asked for the property. The range test
// comes before the cast, so a stored 7 gives kNone rather than an enum value without a name.
ShellType element_writer::ReadShellType(ElementManager& manager, int collectorIndex,
                                        ElementClass elementClass, bool attributes) {
  const char* type = mt::CText(mt::kTypeProp);
  if (elementClass != ElementClass::kShell || !attributes ||
      !manager.PropExists(type, collectorIndex))
    return ShellType::kNone;
  const int value = manager.GetI(type, collectorIndex);
  return value >= 0 && value <= 3 ? static_cast<ShellType>(value) : ShellType::kNone;
}

// The test runs before the count goes up: with tenth at 20 and step at 3, the report goes out on
// the call that finds counter at 60. Nothing is reported after step 10.
void ScxElementWriter::Progress::Advance() {
  if (counter == step * tenth && step <= 10) {
    HostServices::Get().Progress("Writing Elements", 0, 10, step);
    ++step;
  }
  ++counter;
}

bool ScxElementWriter::ElementOrientation(ElementManager& manager, const ElementIteratorColl& it,
                                          int collectorIndex, int materialId,
                                          std::vector<double>& xAxis, std::vector<double>& yAxis) {
  // The caller reuses one key for successive elements, so the axes are reset before the early
  // returns; otherwise an element without orientation would keep the axes of the one before it.
  xAxis.assign(3, 0.0);
  yAxis.assign(3, 0.0);
  if (materialId <= 0) return false;
  if (data_->model.GetMaterialManager()->Get(materialId).TypeName() !=
      mt::Text(mt::kOrthotropicMaterial))
    return false;
  // The orientation system is looked up by element id, so elements of one collector can differ in
  // orientation even when they share a material.
  const int csysId = manager.GetMov(mt::CText(mt::kMaterial), collectorIndex, it.Id());
  const CsysManager& systems = *data_->model.GetCsysManager();
  // An element without an orientation system (-1) has no orientation.
  if (!systems.HasId(csysId)) return false;
  const Csys& csys = systems.Get(csysId);
  if (!csys.IsDefined()) return false;
  xAxis = csys.XAxis();
  yAxis = csys.YAxis();
  return true;
}

// Works in two stages. It first decides whether one material serves the whole collector or the
// elements must be split into groups by material and orientation. Then it writes up to two Sets
// per group, the primary shape and the companion shape, walking the iterator again for each Set.
// The caller's iterator is left at the end of its last walk.
void ScxElementWriter::WriteElementSets(std::ostream& out, ElementManager& manager,
                                        ElementIteratorColl& it, int collectorIndex,
                                        const std::string& family, Progress& progress,
                                        const SetSwitches& switches) {
  // These members outlive the call, so what the previous collector left in them is reset before
  // this one is examined.
  variableThicknessByMap_ = false;
  thicknessByField_ = false;
  fluidType_ = 1;
  const bool attributes = switches.attributes;
  const ElementClass elementClass = LookupElementFamily(family).elementClass;
  const char* material = mt::CText(mt::kMaterial);
  const char* type = mt::CText(mt::kTypeProp);

  // The plain family lookup has to come first: its class decides whether a shell type is read at
  // all, and the shell type then decides the names used for the Sets.
  const ShellType shellType = ReadShellType(manager, collectorIndex, elementClass, attributes);
  const ElementFamily names = LookupElementFamily(family, shellType);
  const bool thinOrUniform =
      shellType == ShellType::kThin || shellType == ShellType::kMultiLayerUniform;

  // 0 means that the collector refers to no thickness table.
  int tableUid = 0;
  if (elementClass == ElementClass::kShell && attributes && thinOrUniform &&
      it.PropExists(mt::CText(mt::kThicknessDefinition))) {
    const int definition = it.GetI(mt::CText(mt::kThicknessDefinition));
    if (definition == 1) {
      variableThicknessByMap_ = it.HasElementMap(0);
    } else if (definition == 2) {
      thicknessByField_ = it.HasElementMap(4);
      data_->thicknessTables.push_back(it.GetTable(mt::CText(mt::kThicknessField)));
      // Taken after the push, so the uid counts from 1: with two tables already held, the new one
      // gets 3.
      tableUid = static_cast<int>(data_->thicknessTables.size());
    }
  }
  if (elementClass == ElementClass::kSolid && attributes && switches.fluid)
    fluidType_ = manager.GetI(type, collectorIndex) + 1;

  // Stays true when the flag is not read, as with attributes off or for a null shell, and the
  // collector then gets a single group.
  bool ownMaterial = true;
  bool readMaterialFlag = attributes;
  if (elementClass == ElementClass::kShell) readMaterialFlag = readMaterialFlag && thinOrUniform;
  // A fluid solid has its material flag read only when its type property is 0, which the line
  // above turned into fluidType_ 1.
  if (elementClass == ElementClass::kSolid)
    readMaterialFlag = readMaterialFlag && (!switches.fluid || fluidType_ == 1);
  if (readMaterialFlag) ownMaterial = manager.GetB(material, collectorIndex);

  // The element's group key: its material and orientation, in one object
  // for all elements.
  MaterialGroup key;
  // Refills the shared key from the iterator's current element and returns a reference to it, so
  // the result holds only until the next call.
  auto elementKey = [&]() -> const MaterialGroup& {
    key.materialId = it.GetMaterialId(material);
    key.hasOrientation =
        ElementOrientation(manager, it, collectorIndex, key.materialId, key.xAxis, key.yAxis);
    return key;
  };
  std::vector<MaterialGroup> groups;
  if (!ownMaterial) {
    for (it.Rewind(); !it.Done(); ++it) {
      // FindGroup's argument fills key before push_back copies it, so the new group carries the
      // current element's values. A collector without elements leaves the list empty, and then no
      // Set is written for it.
      if (FindGroup(groups, elementKey()) < 0) groups.push_back(key);
    }
    it.Rewind();
    // With one group there is nothing to split, so the collector-level writers are used and the
    // grouping test is skipped for each element.
    if (groups.size() == 1) ownMaterial = true;
  }
  // A placeholder that makes the group loop run once. Its zero values are not written, because the
  // branches below test ownMaterial first.
  if (ownMaterial) groups.assign(1, MaterialGroup());

  // Must cover both what the iterator fills in and the slots ElementShapePass reads. A mixed-order
  // tetrahedron collector that reports 4 nodes still needs 10 entries, the last six zero.
  const std::size_t bufferSize =
      static_cast<std::size_t>(std::max(names.slots, std::max(1, it.NumNodesPerElement())));
  std::vector<int> nodes(bufferSize);
  ElementLine line(out);
  std::vector<int> mapNodes;
  std::vector<double> mapValues;
  const bool nodeValues = variableThicknessByMap_ || thicknessByField_;
  // The same map numbers that HasElementMap was asked about above.
  const int mapKind = variableThicknessByMap_ ? 0 : 4;
  // Looked up once here, because ElementNodeCount searches a map by string and the walk below
  // would repeat that for every element.
  const int primaryCount = ElementNodeCount(names.primary);
  const int companionCount = ElementNodeCount(names.companion);

  for (std::size_t groupIndex = 0; groupIndex < groups.size(); ++groupIndex) {
    const MaterialGroup& group = groups[groupIndex];
    // Set during pass 0 when an element of the companion shape is met, and read at the start of
    // pass 1. The primary Set is written even if it turns out to hold no elements.
    bool companionNeeded = false;
    for (int pass = 0; pass < 2; ++pass) {
      // A companion Set only for a group that holds elements of that shape.
      if (pass == 1 && !companionNeeded) break;
      it.Rewind();
      const std::string& typeName = pass == 0 ? names.primary : names.companion;
      out << "    <" << mt::Text(mt::kSet) << ' ' << mt::Text(mt::kElementType) << "=\"" << typeName
          << '"';
      if (attributes) {
        // Both lambdas choose between the collector's own data and the group's, so the cases below
        // need not know whether the collector was split.
        auto writeMaterial = [&] {
          if (ownMaterial)
            WriteCollectorMaterial(out, manager, it, collectorIndex, false, false);
          else
            WriteMaterial(out, group.materialId, it.CollectorName());
        };
        auto writeOrientation = [&] {
          if (ownMaterial)
            WriteMaterialOrientation(out, manager, it, collectorIndex, false,
                                     switches.conductionDirection);
          else
            WriteOrientationVectors(out, group.hasOrientation, group.xAxis, group.yAxis);
        };
        switch (elementClass) {
          case ElementClass::kLumped:
            writeMaterial();
            WritePhysicalProperty(out, manager, collectorIndex, mt::Text(mt::kMassPropertyPpt));
            WriteOpticalProperties(out, manager, collectorIndex, false, false);
            if (manager.PropExists(mt::CText(mt::kIdentifier), collectorIndex))
              out << ' ' << mt::Text(mt::kIdentifier) << "=\""
                  << Brenn::XmlEscape(manager.GetS(mt::CText(mt::kIdentifier), collectorIndex))
                  << '"';
            else
              WarnMissingElementProperty(mt::kIdentifier);
            break;
          // Shells of type kNone match none of the branches, and their Set carries the element
          // type alone.
          case ElementClass::kShell:
            if (thinOrUniform) {
              const bool uniform = shellType == ShellType::kMultiLayerUniform;
              writeMaterial();
              WritePhysicalProperty(
                  out, manager, collectorIndex,
                  mt::Text(uniform ? mt::kMultiLayerUniformPpt : mt::kShellProperty));
              WriteOpticalProperties(out, manager, collectorIndex, true, uniform);
              writeOrientation();
              WriteVariableThickness(out, shellType, tableUid);
            } else if (shellType == ShellType::kNull) {
              WriteOpticalProperties(out, manager, collectorIndex, true, false);
            } else if (shellType == ShellType::kMultiLayerNonUniform) {
              // No table was registered for this shell type, so tableUid is still 0 here.
              WritePhysicalProperty(out, manager, collectorIndex,
                                    mt::Text(mt::kMultiLayerNonUniformPpt));
              WriteVariableThickness(out, shellType, tableUid);
            }
            break;
          // Does not use the two lambdas, since the collector writers need the fluid switches that
          // the lambdas fix to false.
          case ElementClass::kSolid:
            if (ownMaterial)
              WriteCollectorMaterial(out, manager, it, collectorIndex, switches.fluid,
                                     switches.advancedFluid);
            else
              WriteMaterial(out, group.materialId, it.CollectorName());
            if (switches.solidOpticals)
              WriteOpticalProperties(out, manager, collectorIndex, false, false);
            if (ownMaterial)
              WriteMaterialOrientation(out, manager, it, collectorIndex, switches.fluid,
                                       switches.conductionDirection);
            else
              WriteOrientationVectors(out, group.hasOrientation, group.xAxis, group.yAxis);
            break;
          case ElementClass::kAxisymmetric:
            writeMaterial();
            WriteOpticalProperties(out, manager, collectorIndex, false, false);
            writeOrientation();
            break;
          case ElementClass::kNone:
            break;
        }
      }
      out << ">\n";

      const std::vector<int>* order = ElementNodeOrder(typeName);
      if (order == nullptr) order = ElementNodeOrder(names.primary);
      for (; !it.Done(); ++it) {
        // Each element is written in the one group the grouping gave it.
        if (!ownMaterial && FindGroup(groups, elementKey()) != static_cast<int>(groupIndex))
          continue;
        // Nodes fills the collector's node count; the slots after it stay 0.
        it.Nodes(nodes.data());
        // An element of neither shape gives -1, matches no pass and appears in no Set.
        const int shapePass =
            ElementShapePass(names, nodes.data(), primaryCount, companionCount);
        if (shapePass != pass) {
          if (shapePass == 1) companionNeeded = true;
          continue;
        }
        line.Start(mt::kE, it.Id());
        if (order != nullptr)
          for (int slot : *order) line.AddInt(nodes[static_cast<std::size_t>(slot)]);
        // Values follow the node numbers on the same line and in the same node order. Both vectors
        // are reused, so they are cleared to keep out the previous element's entries.
        if (nodeValues) {
          mapNodes.clear();
          mapValues.clear();
          it.GetElementValues(mapKind, mapNodes, mapValues);
          if (order != nullptr) {
            for (int slot : *order) {
              const int nodeId = nodes[static_cast<std::size_t>(slot)];
              // Values are matched by node id, so the map may list its nodes in another order than
              // the element does. The size test guards against a value list shorter than the node
              // list.
              const auto found = std::find(mapNodes.begin(), mapNodes.end(), nodeId);
              if (found != mapNodes.end() &&
                  static_cast<std::size_t>(found - mapNodes.begin()) < mapValues.size())
                line.AddValue(mapValues[static_cast<std::size_t>(found - mapNodes.begin())]);
            }
          }
        }
        line.Write();
        progress.Advance();
      }
      // The element lines are buffered while the tags go straight to the stream; without this the
      // closing tag could land ahead of its own elements.
      line.Flush();
      out << "    </" << mt::Text(mt::kSet) << ">\n";
    }
  }
}

}  // namespace BrennVorn
