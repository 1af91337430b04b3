// Solid elements: volume and centroid from a split into tetrahedra, and the
// faces whose areas make up the solid part of the surface once the walk is done.
#include <algorithm>
#include <cstddef>

#include "brenn_api/managers/elements/ElementIteratorColl.h"
#include "brenn_api/managers/nodes/NodeManager.h"
#include "check/props/SolidPropertiesCalculator.h"

namespace BrennVorn {
namespace {

enum class Shape { kTetrahedron, kHexahedron, kWedge, kPyramid };

struct Tetra {
  int a, b, c, d;  // corner numbers, from 1
};

// The tetrahedra of each shape.
const Tetra kTetrahedronSplit[] = {{1, 2, 3, 4}};
// One inner tetrahedron 2-4-5-7 remains after corners 1, 3, 6 and 8 are cut off. In a unit cube
// the inner one has volume 1/3 and the four others 1/6 each, which adds up to 1.
const Tetra kHexahedronSplit[] = {
    {1, 2, 4, 5}, {2, 3, 4, 7}, {2, 4, 5, 7}, {2, 5, 6, 7}, {4, 5, 7, 8}};
const Tetra kWedgeSplit[] = {{1, 4, 5, 6}, {1, 2, 5, 6}, {1, 2, 3, 6}};
// The base is cut along its diagonal 1-3, and both halves rise to corner 5.
const Tetra kPyramidSplit[] = {{1, 2, 3, 5}, {1, 3, 4, 5}};

// The shape of an element of a solid recipe, by the node ids it has.
Shape ShapeOf(const std::string& recipe, const std::vector<int>& ids) {
  if (recipe == "Tetra4" || recipe == "Tetra10") return Shape::kTetrahedron;
  if (recipe == "Pyr5" || recipe == "Pyr13") return Shape::kPyramid;
  if (recipe == "Hex8" || recipe == "Wedge6") {
    // Both recipes can hold either shape, so the ids decide: a wedge leaves the seventh and eighth
    // entries at 0.
    return ids[6] != 0 || ids[7] != 0 ? Shape::kHexahedron : Shape::kWedge;
  }
  // The remaining recipes are told apart by the entries after the fifteenth, where a wedge has
  // none. This reads up to index 19, so the list must hold at least 20 entries.
  for (std::size_t i = 15; i < 20; ++i) {
    if (ids[i] != 0) return Shape::kHexahedron;
  }
  return Shape::kWedge;
}

// Sorts the keys and calls free(key) for each key held exactly once, in key
// order.
template <class Key, class Free>
void ForEachFreeFace(std::vector<Key>& keys, Free free) {
  // Sorting brings equal keys together, so each run is one face and its length is the number of
  // elements holding it. Keys A, B, A become A, A, B, and only B is passed on.
  std::sort(keys.begin(), keys.end());
  for (auto it = keys.begin(); it != keys.end();) {
    const auto end = std::upper_bound(it, keys.end(), *it);
    if (end - it == 1) free(*it);
    it = end;
  }
}

}  // namespace

// Adds volume, mass and capacitance at once, but only queues the faces: whether a face is on the
// surface is not known until all solids have been seen. That is why the area of this contribution
// stays 0.
void SolidPropertiesCalculator::AddSolid(const ElementIteratorColl& element, bool mixture,
                                         bool first) {
  // The minimum of 20 pads short lists with zeros, which ShapeOf relies on to read absent nodes.
  ReadNodeIds(element, 20);
  const Shape shape = ShapeOf(element.RecipeName(), nodeIds_);
  const int cornerCount = shape == Shape::kTetrahedron  ? 4
                          : shape == Shape::kHexahedron ? 8
                          : shape == Shape::kWedge      ? 6
                                                        : 5;
  LoadCorners(cornerCount);
  const MaterialValues material = ReadMaterialValues(element, "", mixture, first);
  const DefinedValue& density = material.density;
  const DefinedValue& specificHeat = material.specificHeat;

  const Tetra* split = kTetrahedronSplit;
  std::size_t count = 1;
  switch (shape) {
    case Shape::kTetrahedron:
      break;
    case Shape::kHexahedron:
      split = kHexahedronSplit;
      count = 5;
      break;
    case Shape::kWedge:
      split = kWedgeSplit;
      count = 3;
      break;
    case Shape::kPyramid:
      split = kPyramidSplit;
      count = 2;
      break;
  }
  Contribution c;
  double weightedX = 0.0;
  double weightedY = 0.0;
  double weightedZ = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    // The split tables count corners from 1 and Corner counts from 0. Corner returns by value, and
    // binding to a const reference keeps the copy alive for the loop body.
    const CPoint& a = Corner(split[i].a - 1);
    const CPoint& b = Corner(split[i].b - 1);
    const CPoint& d = Corner(split[i].c - 1);
    const CPoint& e = Corner(split[i].d - 1);
    const double volume = TetraVolume(a, b, d, e);
    const CPoint centre = 0.25 * (a + b + d + e);
    // Each tetrahedron's centre is weighted by its volume; dividing by the total afterwards gives
    // the centroid of the whole element.
    c.volume += volume;
    weightedX += volume * centre.X();
    weightedY += volume * centre.Y();
    weightedZ += volume * centre.Z();
  }
  // A single tetrahedron needs no weighting, so its centroid holds even at zero volume. The other
  // shapes keep the default centroid then, which avoids a division by zero.
  if (shape == Shape::kTetrahedron) {
    c.centroid = 0.25 * (Corner(0) + Corner(1) + Corner(2) + Corner(3));
  } else if (c.volume != 0.0) {
    c.centroid = CPoint(weightedX / c.volume, weightedY / c.volume, weightedZ / c.volume);
  }

  const auto id = [&](int corner) { return nodeIds_[static_cast<std::size_t>(corner - 1)]; };
  const auto face3 = [&](int a, int b, int d) { AddFace3(id(a), id(b), id(d)); };
  const auto face4 = [&](int a, int b, int d, int e) { AddFace4(id(a), id(b), id(d), id(e)); };
  switch (shape) {
    case Shape::kTetrahedron:
      face3(1, 2, 3);
      face3(1, 2, 4);
      face3(2, 3, 4);
      face3(3, 1, 4);
      break;
    case Shape::kHexahedron:
      face4(1, 2, 3, 4);
      face4(5, 6, 7, 8);
      face4(1, 5, 8, 4);
      face4(2, 6, 7, 3);
      face4(1, 2, 6, 5);
      face4(4, 3, 7, 8);
      break;
    case Shape::kWedge:
      face3(1, 2, 3);
      face3(4, 5, 6);
      face4(1, 2, 5, 4);
      face4(2, 3, 6, 5);
      face4(3, 1, 4, 6);
      break;
    case Shape::kPyramid:
      face3(1, 2, 5);
      face3(2, 3, 5);
      face3(3, 4, 5);
      face3(4, 1, 5);
      face4(1, 2, 3, 4);
      break;
  }

  // Without a density the mass stays 0, and so do the capacitances derived from it. Volume 2,
  // density 3 and specific heat 4 give mass 6 and capacitance 24.
  if (density.defined) c.structuralMass = c.volume * density.value;
  c.totalMass = c.structuralMass;
  if (specificHeat.defined) {
    c.structuralCapacitance = c.structuralMass * specificHeat.value;
    c.totalCapacitance = c.structuralCapacitance;
  }
  // An element without mass still adds its volume, but is left out of the contributors and the
  // moments.
  Accumulate(c, c.structuralMass != 0.0);
}

void SolidPropertiesCalculator::AddFace3(int a, int b, int c) {
  faces3_.push_back(MakeFace3Key(a, b, c));
}

// Quadrilateral keys are stored packed and must be unpacked before their node ids can be used.
void SolidPropertiesCalculator::AddFace4(int a, int b, int c, int d) {
  faces4_.push_back(PackedFace4::Pack(MakeFace4Key(a, b, c, d)));
}

// Must run after the last solid has queued its faces, since a face looks free until its neighbour
// is added. It sorts both lists in place and adds to the area already summed from other families.
void SolidPropertiesCalculator::AddFreeFaceAreas() {
  NodeManager& nodes = *nodes_;
  ForEachFreeFace(faces3_, [&](const Face3Key& key) {
    sums_[kArea] += TriangleArea(NodeCoords(nodes, key[0]), NodeCoords(nodes, key[1]),
                                 NodeCoords(nodes, key[2]));
  });
  ForEachFreeFace(faces4_, [&](const PackedFace4& packed) {
    const Face4Key key = packed.Unpack();
    const CPoint a = NodeCoords(nodes, key[0]);
    const CPoint b = NodeCoords(nodes, key[1]);
    const CPoint c = NodeCoords(nodes, key[2]);
    const CPoint d = NodeCoords(nodes, key[3]);
    // The quadrilateral is cut along the diagonal from its first to its third key entry, which
    // covers the face only if the key lists the nodes in order around it.
    sums_[kArea] += TriangleArea(a, b, c) + TriangleArea(a, c, d);
  });
}

}  // namespace BrennVorn
