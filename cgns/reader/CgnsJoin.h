// The vertices of the zones of one base, joined into nodes.
//
// A grid of several zones (the blocks of a structured grid, the parts of an
// unstructured one) numbers every zone's vertices anew, and a zone may meet itself
// (the two sides of a C-mesh's wake cut, the seam of an O-grid). Where the file pairs
// vertices up (a one-to-one interface, an abutting connectivity by vertices, faces
// or cells), the paired vertices become one node, provided they lie at one point:
// a declared pair whose vertices lie apart is kept apart. Where the base declares
// no connectivity at all, a vertex is joined with the nearest vertex of an earlier
// zone that lies at its point. Two vertices lie at one point within a thousandth of
// the shortest edge at either vertex, so that a thin layer keeps its thickness
// whatever else the grid holds, and never within less than a few steps of the
// precision the zone's coordinates were stored in (a tenth of the edge at most).
// Two vertices of one element are never joined, whatever the file says.
//
// A zone whose cells repeat cells of an earlier zone (a copy, or a grid over the
// same points) is not joined: it keeps nodes of its own. Vertices of different zones
// that lie within a tenth of their edges of each other but not at one point are
// found too, so that a gap the file may not mean is said; where the base declares
// its connectivity, so are those at one point that no declaration joins (but not
// those of zones an overset connectivity lays over each other).
//
// Vertices are numbered 0, 1, ... across the base's zones in their order (the
// provisional numbers); the nodes they become are numbered in the order of their
// first vertex. Coincident vertices are found through hashed cells of a size set by
// each vertex's reach (or, between the sides of an interface, its tolerance), so
// that every vertex is compared with the few around it, however its neighbours'
// edges differ from its own;
// only the vertices within the bounds of an earlier zone are looked up, and only those
// within the bounds of a later zone are filed (their tolerances are worked out for
// them alone, once each), so that blocks meeting at their faces cost a lookup per
// vertex of those faces.
#pragma once

#include <cfloat>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/core/LargeBlockAllocator.h"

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
    bool single = false;            // coordinates stored in single precision
    std::int64_t firstElement = 0;  // its first element in at
  };

  // What the search for coincident vertices found for one zone.
  struct Coincident {
    int joined = 0;        // vertices joined with a vertex of an earlier zone
    std::vector<int> with;  // the zones they were joined with, in order
    int repeats = -1;       // the earlier zone one of whose cells it repeats: none joined
    int near = 0;           // vertices within a tenth of an edge of an earlier zone's, apart
    std::vector<int> nearWith;  // the zones those lie by, in order
    int at = 0;             // vertices at one of an earlier zone's, left apart (not joining)
    std::vector<int> atWith;    // the zones those lie at, in order
  };

  // Forgets every zone and gives back the memory held.
  void Clear();

  // A zone whose count vertices come next (their coordinates appended to x, y, z).
  int AddZone(const std::string& name, bool structured, bool cells, const std::int64_t* n,
              int count);
  int Zones() const { return static_cast<int>(zones_.size()); }
  const ZoneShape& Zone(int z) const { return zones_[static_cast<std::size_t>(z)]; }
  // The first zone of that name; -1 when none has it.
  int ZoneNamed(const std::string& name) const;
  int Vertices() const { return static_cast<int>(x.size()); }
  void SetSinglePrecision(int z) { zones_[static_cast<std::size_t>(z)].single = true; }

  // The provisional vertices' coordinates, zone after zone.
  Brenn::LargeVector<double> x, y, z;
  // The elements of the unstructured zones: element e names the provisional vertices
  // ids[at[e]] - 1 to ids[at[e + 1] - 1] - 1.
  Brenn::LargeVector<int> ids;
  Brenn::LargeVector<std::int64_t> at = Brenn::LargeVector<std::int64_t>(1, 0);
  // Each element's dimension (0 to 3).
  Brenn::LargeVector<signed char> dims;
  // The file's numbers of the elements: count elements numbered from number in
  // the file's zone are the elements from element on. Held zone after zone.
  struct FileRun {
    int zone;
    std::int64_t number, element, count;
  };
  std::vector<FileRun> fileRuns;
  // The element numbered number in the file's zone z; -1 when none is held.
  std::int64_t ElementOfFile(int z, std::int64_t number) const;

  // Makes ready to join, once every zone is in.
  void Index();

  // Joins provisional vertices a and b by rule; refused when a vertex joined with a
  // would share an element with one joined with b.
  Outcome Join(int a, int b, Rule rule);
  // Whether provisional vertices a and b lie at one point.
  bool Coincide(int a, int b) const;
  // Joins each vertex of side a with the nearest vertex of side b at its point (a
  // face-based interface, whose faces give the vertices of either side but not
  // which pairs with which); the vertices of either side that lie at none of the
  // other's. paired receives the number of vertices of a that lie at one of b.
  std::int64_t JoinSides(std::vector<int> a, std::vector<int> b, Rule rule, std::int64_t& paired);

  // Joins each vertex with the nearest vertex of an earlier zone at its point,
  // unless its zone repeats cells of an earlier one; one record per zone. Not
  // joining (a base that declares its connectivity), finds the vertices that lie at
  // or near one of an earlier zone's but were not joined with it, leaving out the
  // pairs of zones apart names (each pair as lower zone * Zones() + higher zone:
  // zones that overlap rather than meet).
  std::vector<Coincident> JoinCoincident(bool join = true,
                                         const std::vector<std::int64_t>& apart = {});

  // The node number of every provisional vertex, numbered from first on in the
  // order of the nodes' first vertices; the provisional vertex each new node takes
  // its place from goes to made. It ends the joining: what only the joining needs
  // (the classes of joined vertices, the vertices' elements) is given back.
  void Number(int first, Brenn::LargeVector<int>& node, Brenn::LargeVector<int>& made);
  // Gives back the coordinates, once the nodes have taken them; the zones and the
  // elements stay.
  void ReleaseCoordinates();

  int Joined(Rule rule) const { return joined_[rule]; }
  int Refused() const { return refused_; }

 private:
  int Find(int v);
  // Gives back the classes of joined vertices and the vertices' elements.
  void ReleaseJoining();
  int ZoneOf(int v) const {
    // Most calls ask of the zone the last one found, or of a zone next to it (a
    // vertex and the vertex of the zone before it it lies at, in turn). The zones'
    // vertices follow one another.
    const std::size_t last = static_cast<std::size_t>(lastZone_);
    if (last < zones_.size()) {
      const ZoneShape& zone = zones_[last];
      if (v >= zone.offset) {
        if (v - zone.offset < zone.count) return lastZone_;
        if (last + 1 < zones_.size() && v - zones_[last + 1].offset < zones_[last + 1].count)
          return ++lastZone_;
      } else if (last > 0 && v >= zones_[last - 1].offset) {
        return --lastZone_;
      }
    }
    return ZoneFound(v);
  }
  // The zone of v, searched among all.
  int ZoneFound(int v) const;
  // Calls f with every vertex that shares an element with v (edges only: with the
  // vertices next to it along the grid lines, for a structured zone).
  template <class F>
  void ForNeighbours(int v, bool edgesOnly, F f) const;
  // The same, v being a vertex of zone.
  template <class F>
  void ForNeighboursIn(const ZoneShape& zone, int v, bool edgesOnly, F f) const;
  // Whether a member of the class of root ra and one of the class of root rb may
  // lie in one zone (only then can they share an element).
  bool InOneZone(int ra, int rb) const;
  // How far from vertex v another vertex lies at its point (tolerance), and lies
  // near it (reach: a tenth of the shortest edge at v).
  struct Reach {
    double tolerance, reach;
  };
  Reach Measure(int v) const;
  // Calls f with the vertices of every cell of vertex v (the elements of its zone's
  // highest dimension), as a list of provisional vertices.
  template <class F>
  void ForCells(int v, std::vector<int>& cell, F f) const;
  // Whether a cell of zone z (its vertices at the points of the earlier vertices
  // nearest) repeats a cell of an earlier zone; that zone, or -1.
  int RepeatedZone(int z, const std::vector<int>& nearest);
  // Counts into result the vertices of zone z that lie at (nearest) or near (near)
  // a vertex of an earlier zone, the zones apart names left out, and are not
  // joined with it.
  void Unjoined(int z, const std::vector<int>& nearest, const std::vector<int>& near,
                const std::vector<std::int64_t>& apart, Coincident& result);

  // A zone's bounds, widened by the largest reach and tolerance its vertices can
  // have: a vertex outside them lies neither at nor near a vertex of that zone.
  struct Box {
    double low[3] = {DBL_MAX, DBL_MAX, DBL_MAX};
    double high[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
  };
  std::vector<Box> ZoneBoxes() const;
  // For each zone, the earlier and the later zones whose bounds meet its own.
  static void OverlappingZones(const std::vector<Box>& boxes,
                               std::vector<std::vector<int>>& earlier,
                               std::vector<std::vector<int>>& later);
  // Whether each vertex of zone within lies within the bounds of one of the zones,
  // one flag per vertex in in.
  void InAny(const std::vector<Box>& boxes, const std::vector<int>& zones, int within,
             std::vector<char>& in) const;

  std::vector<ZoneShape> zones_;
  std::unordered_map<std::string, int> named_;
  Brenn::LargeVector<int> parent_, size_, ring_;
  // The elements of each vertex of the unstructured zones (none where the base
  // holds no elements).
  Brenn::LargeVector<std::int64_t> incidenceAt_;
  Brenn::LargeVector<int> incidence_;
  // Each zone's elements end before this one in at; each zone's highest element
  // dimension (-1: it has no cells).
  std::vector<std::int64_t> elementsEnd_;
  std::vector<int> top_;
  int joined_[kRules] = {};
  int refused_ = 0;
  // The zone ZoneOf found last.
  mutable int lastZone_ = 0;
};

}  // namespace BrennVorn
