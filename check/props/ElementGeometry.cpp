#include "check/props/ElementGeometry.h"

#include <algorithm>
#include <cmath>

#include "brenn_api/managers/nodes/NodeManager.h"
#include "foundation/geometry/Vector.h"

namespace BrennVorn {

CPoint NodeCoords(NodeManager& nodes, int nodeId) {
  double xyz[3] = {0, 0, 0};
  // Cartesian coordinates, straight from the host when the model is bound to
  // one (no search of the node list).
  nodes.GetCoords(nodeId, xyz, 0);
  return CPoint(xyz[0], xyz[1], xyz[2]);
}

CVector TriangleNormal(const CPoint& a, const CPoint& b, const CPoint& c) {
  CVector normal;
  CVector(a, b).Cross(CVector(a, c), normal);
  return normal;
}

double TriangleArea(const CPoint& a, const CPoint& b, const CPoint& c) {
  return 0.5 * TriangleNormal(a, b, c).Length();
}

CPoint TriangleCentroid(const CPoint& a, const CPoint& b, const CPoint& c) {
  return (1.0 / 3.0) * (a + b + c);
}

double TetraVolume(const CPoint& a, const CPoint& b, const CPoint& c, const CPoint& d) {
  // The 4x4 determinant with rows (x, y, z, 1) equals the triple product of the
  // edges from a.
  return std::fabs(CVector(a, b).Dot(TriangleNormal(a, c, d))) / 6.0;
}

Face3Key MakeFace3Key(int a, int b, int c) {
  Face3Key key = {a, b, c};
  std::sort(key.begin(), key.end());
  return key;
}

Face4Key MakeFace4Key(int a, int b, int c, int d) {
  const int ids[4] = {a, b, c, d};
  int start = 0;
  for (int i = 1; i < 3; ++i) {
    if (ids[i] < ids[start]) start = i;
  }
  if (ids[3] < ids[start]) start = 3;
  const int next = ids[(start + 1) % 4];
  const int previous = ids[(start + 3) % 4];
  const int step = next < previous ? 1 : 3;
  Face4Key key;
  for (int i = 0; i < 4; ++i) key[static_cast<std::size_t>(i)] = ids[(start + i * step) % 4];
  return key;
}

}  // namespace BrennVorn
