// The vertices of the zones of one base, joined into nodes.
//
// A grid of several zones (the blocks of a structured grid, the parts of an
// unstructured one) numbers every zone's vertices anew, and a zone may meet itself
// (the two sides of a C-mesh's wake cut, the seam of an O-grid). Where the file pairs
// vertices up (a one-to-one interface, an abutting connectivity), the paired
// vertices become one node. Where the base declares no connectivity at all, a vertex
// is joined with the nearest vertex of an earlier zone that lies at its point: within
// a thousandth of the shortest edge at either vertex, so that a thin layer keeps its
// thickness whatever else the grid holds. Two vertices of one element are never
// joined, whatever the file says.
//
// Vertices are numbered 0, 1, ... across the base's zones in their order (the
// provisional numbers); the nodes they become are numbered in the order of their
// first vertex. Coincident vertices are found through hashed cells of a size set by
// each vertex's tolerance, so that every vertex is compared with the few around it;
// only the vertices within the bounds of an earlier zone are looked up, and only those
// within the bounds of a later zone are filed, so that blocks meeting at their faces
// cost a lookup per vertex of those faces.
#pragma once

#include <cfloat>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace BrennVorn {

class CgnsBaseJoin {
 public:
  enum Rule { kOneToOne, kAbutting, kCoincident, kRules };
  enum Outcome { kJoined, kAlready, kRefused };

  struct ZoneShape {
    std::string name;
    bool structured = false;
    bool cells = false;  // a structured zone whose hexahedra are made
    std::int64_t n[3] = {1, 1, 1};
    int offset = 0;  // provisional number of its first vertex
    int count = 0;
  };

  // What the search for coincident vertices found for one zone.
  struct Coincident {
    int joined = 0;        // vertices joined with a vertex of an earlier zone
    std::vector<int> with;  // the zones they were joined with, in order
    bool whole = false;     // every vertex lay on one of an earlier zone: none was joined
  };

  void Clear();

  // A zone whose count vertices come next (their coordinates appended to x, y, z).
  int AddZone(const std::string& name, bool structured, bool cells, const std::int64_t* n,
              int count);
  int Zones() const { return static_cast<int>(zones_.size()); }
  const ZoneShape& Zone(int z) const { return zones_[static_cast<std::size_t>(z)]; }
  // The first zone of that name; -1 when none has it.
  int ZoneNamed(const std::string& name) const;
  int Vertices() const { return static_cast<int>(x.size()); }

  // The provisional vertices' coordinates, zone after zone.
  std::vector<double> x, y, z;
  // The elements of the unstructured zones: element e names the provisional vertices
  // ids[at[e]] - 1 to ids[at[e + 1] - 1] - 1.
  std::vector<int> ids;
  std::vector<std::int64_t> at = {0};

  // Makes ready to join, once every zone is in.
  void Index();

  // Joins provisional vertices a and b by rule; refused when a vertex joined with a
  // would share an element with one joined with b.
  Outcome Join(int a, int b, Rule rule);

  // Joins each vertex with the nearest vertex of an earlier zone at its point; one
  // record per zone.
  std::vector<Coincident> JoinCoincident();

  // The node number of every provisional vertex, numbered from first on in the
  // order of the nodes' first vertices; the provisional vertex each new node takes
  // its place from goes to made.
  void Number(int first, std::vector<int>& node, std::vector<int>& made);

  int Joined(Rule rule) const { return joined_[rule]; }
  int Refused() const { return refused_; }

 private:
  int Find(int v);
  int ZoneOf(int v) const;
  // Calls f with every vertex that shares an element with v (edges only: with the
  // vertices next to it along the grid lines, for a structured zone).
  template <class F>
  void ForNeighbours(int v, bool edgesOnly, F f) const;
  double Tolerance(int v) const;

  // A zone's bounds, widened by the tolerance of each of its vertices: a vertex
  // outside them lies at no vertex of that zone.
  struct Box {
    double low[3] = {DBL_MAX, DBL_MAX, DBL_MAX};
    double high[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
  };
  std::vector<Box> ZoneBoxes(const std::vector<double>& tolerance) const;
  // For each zone, the earlier and the later zones whose bounds meet its own.
  static void OverlappingZones(const std::vector<Box>& boxes,
                               std::vector<std::vector<int>>& earlier,
                               std::vector<std::vector<int>>& later);
  // Whether vertex v lies within the bounds of one of the zones (or may: past a
  // few zones, the bounds are not tested).
  bool InAny(const std::vector<Box>& boxes, const std::vector<int>& zones, std::size_t v) const;

  std::vector<ZoneShape> zones_;
  std::unordered_map<std::string, int> named_;
  std::vector<int> parent_, size_, ring_;
  // The elements of each vertex of the unstructured zones.
  std::vector<std::int64_t> incidenceAt_;
  std::vector<int> incidence_;
  int joined_[kRules] = {};
  int refused_ = 0;
};

}  // namespace BrennVorn
