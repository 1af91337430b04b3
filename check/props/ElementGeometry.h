// Plane and solid geometry of element corners, and the element-independent
// keys under which solid faces are counted.
#pragma once

#include <array>
#include <cstdint>

#include "foundation/geometry/Point.h"
#include "foundation/geometry/Vector.h"

namespace BrennVorn {

class NodeManager;

using Brenn::CPoint;
using Brenn::CVector;

// The Cartesian coordinates of a node; throws BrennVorn::Exception for a node
// whose coordinates cannot be had.
CPoint NodeCoords(NodeManager& nodes, int nodeId);

// Half the length of (b - a) x (c - a).
double TriangleArea(const CPoint& a, const CPoint& b, const CPoint& c);
CPoint TriangleCentroid(const CPoint& a, const CPoint& b, const CPoint& c);
// The unnormalised normal (b - a) x (c - a).
CVector TriangleNormal(const CPoint& a, const CPoint& b, const CPoint& c);
// The volume of the tetrahedron abcd (never negative).
double TetraVolume(const CPoint& a, const CPoint& b, const CPoint& c, const CPoint& d);

using Face3Key = std::array<int, 3>;
using Face4Key = std::array<int, 4>;

// The three ids in ascending order.
Face3Key MakeFace3Key(int a, int b, int c);
// The four ids as a cycle, started at the smallest id and walked towards its
// smaller neighbour: the same key for the same cycle in either direction.
Face4Key MakeFace4Key(int a, int b, int c, int d);

// A face key packed into two words that order as the key does (node ids are
// never negative), for cheap sorting of many keys.
struct PackedFace4 {
  std::uint64_t high = 0;
  std::uint64_t low = 0;

  static PackedFace4 Pack(const Face4Key& key) {
    const auto word = [](int first, int second) {
      return static_cast<std::uint64_t>(static_cast<std::uint32_t>(first)) << 32 |
             static_cast<std::uint32_t>(second);
    };
    return PackedFace4{word(key[0], key[1]), word(key[2], key[3])};
  }
  Face4Key Unpack() const {
    return {static_cast<int>(high >> 32), static_cast<int>(high & 0xffffffffu),
            static_cast<int>(low >> 32), static_cast<int>(low & 0xffffffffu)};
  }
  bool operator<(const PackedFace4& other) const {
    return high < other.high || (high == other.high && low < other.low);
  }
};

}  // namespace BrennVorn
