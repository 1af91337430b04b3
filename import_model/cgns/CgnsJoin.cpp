/*
 * Merges the vertices of several grid zones into shared nodes, using a disjoint-set forest whose
 * classes can also be walked member by member. The calls have an order: AddZone with the
 * coordinates and elements, then Index, then Join or JoinCoincident, and Number last, because
 * Index puts each vertex in a class of its own and sizes the arrays the others read. Each merge
 * goes through Join, which uses ForNeighbours to see whether the two classes meet in an element.
 * JoinCoincident finds its pairs by tolerance, zone bounds and a hashed grid, then hands them to
 * Join.
 */
#include "import_model/cgns/CgnsJoin.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numeric>

namespace BrennVorn {

namespace {

// Two vertices lie at one point within this share of the shortest edge at either.
constexpr double kEdgeShare = 1e-3;

// Past this many zones whose bounds meet a zone's, its vertices are looked up
// without first testing the bounds.
constexpr std::size_t kMostBoxes = 16;

double Square(double value) { return value * value; }

// The hashed cells of one size: cells of 16^level (a power of two at least the
// tolerance of the vertices filed there, at most sixteen times it).
std::uint64_t CellKey(int level, std::int64_t i, std::int64_t j, std::int64_t k) {
  // The level goes into the key, so equal indices at different cell sizes normally hash apart.
  // Negative indices wrap on the cast to unsigned, which is well defined. Two cells may still
  // share a key; the distance test in JoinCoincident drops the strangers this brings in.
  std::uint64_t key = static_cast<std::uint64_t>(level) * 0x9E3779B97F4A7C15ull;
  key ^= static_cast<std::uint64_t>(i) * 0xC2B2AE3D27D4EB4Full + (key << 6) + (key >> 2);
  key ^= static_cast<std::uint64_t>(j) * 0x165667B19E3779F9ull + (key << 6) + (key >> 2);
  key ^= static_cast<std::uint64_t>(k) * 0x27D4EB2F165667C5ull + (key << 6) + (key >> 2);
  return key;
}

// Rounds the binary exponent up to a multiple of four. For 0.001, frexp gives exponent -9, the
// level is -(9 / 4) = -2, and the cell is 1/256, about 0.0039, wide.
int LevelOf(double tolerance) {
  int exponent = 0;
  std::frexp(tolerance, &exponent);  // tolerance < 2^exponent
  // The smallest multiple of four at or above the exponent.
  return exponent >= 0 ? (exponent + 3) / 4 : -((-exponent) / 4);
}

// The clamp keeps the cast within 64 bits. At its own level a vertex stays below it, since
// Tolerance is at least 8 epsilon times the largest coordinate; a large coordinate looked up at a
// much finer level can reach it.
std::int64_t CellOf(double value, int level) {
  const double index = std::floor(std::ldexp(value, -4 * level));
  return static_cast<std::int64_t>(std::max(-1e15, std::min(1e15, index)));
}

}  // namespace

void CgnsBaseJoin::Clear() {
  zones_.clear();
  named_.clear();
  x.clear(), y.clear(), z.clear();
  ids.clear();
  // The leading 0 must survive a clear: Index takes at.size() - 1 as the number of elements.
  at.assign(1, 0);
  parent_.clear(), size_.clear(), ring_.clear();
  incidenceAt_.clear(), incidence_.clear();
  std::fill(joined_, joined_ + kRules, 0);
  refused_ = 0;
}

int CgnsBaseJoin::AddZone(const std::string& name, bool structured, bool cells,
                          const std::int64_t* n, int count) {
  ZoneShape zone;
  zone.name = name;
  zone.structured = structured;
  zone.cells = cells;
  // An extent below 1 becomes 1, so the divisions by n[0] and n[1] in ForNeighbours cannot be by
  // zero.
  for (int d = 0; d < 3; ++d) zone.n[d] = std::max<std::int64_t>(1, n[d]);
  // Zones occupy consecutive ranges with offsets that never fall as long as counts are not
  // negative; ZoneOf's binary search relies on that order.
  zone.offset = zones_.empty() ? 0 : zones_.back().offset + zones_.back().count;
  zone.count = count;
  zones_.push_back(zone);
  const int z = static_cast<int>(zones_.size()) - 1;
  // emplace leaves an existing entry alone, so a repeated name keeps pointing at its first zone.
  named_.emplace(name, z);
  return z;
}

int CgnsBaseJoin::ZoneNamed(const std::string& name) const {
  const auto found = named_.find(name);
  return found == named_.end() ? -1 : found->second;
}

// Each vertex starts as its own parent, with size 1 and a ring of itself alone, so calling this
// again dissolves the joins made before. Each id must lie between 1 and the number of vertices,
// and the last entry of at must equal the length of ids.
void CgnsBaseJoin::Index() {
  const std::size_t count = x.size();
  parent_.resize(count);
  std::iota(parent_.begin(), parent_.end(), 0);
  ring_ = parent_;
  size_.assign(count, 1);
  // Vertex -> elements of the unstructured zones, counted then filled.
  incidenceAt_.assign(count + 1, 0);
  const std::size_t elements = at.size() - 1;
  // Ids count from 1, so vertex v is counted in slot v + 1 and the running sum leaves its start in
  // slot v. With triangles 1 2 3 and 2 3 4 the slots become 0 1 3 5 6: vertex 1 owns entries 1 and
  // 2.
  for (const int id : ids) ++incidenceAt_[static_cast<std::size_t>(id)];
  for (std::size_t v = 0; v < count; ++v) incidenceAt_[v + 1] += incidenceAt_[v];
  incidence_.assign(ids.size(), 0);
  // The write positions are a copy, because filling moves them on while incidenceAt_ must keep the
  // starts.
  std::vector<std::int64_t> fill(incidenceAt_.begin(), incidenceAt_.end() - 1);
  for (std::size_t e = 0; e < elements; ++e)
    for (std::int64_t p = at[e]; p < at[e + 1]; ++p)
      incidence_[static_cast<std::size_t>(
          fill[static_cast<std::size_t>(ids[static_cast<std::size_t>(p)] - 1)]++)] =
          static_cast<int>(e);
}

// Points each visited vertex at its grandparent on the way up, which shortens later searches. This
// writes to parent_ but changes neither the roots nor the classes.
int CgnsBaseJoin::Find(int v) {
  while (parent_[static_cast<std::size_t>(v)] != v) {
    int& up = parent_[static_cast<std::size_t>(v)];
    up = parent_[static_cast<std::size_t>(up)];
    v = up;
  }
  return v;
}

// Takes the last zone whose offset is not above v. An empty zone shares its offset with the next
// one and is passed over: with offsets 0, 8, 8 and counts 8, 0, 12, vertex 8 gives zone 2.
int CgnsBaseJoin::ZoneOf(int v) const {
  const auto after = std::upper_bound(zones_.begin(), zones_.end(), v,
                                      [](int vertex, const ZoneShape& zone) {
                                        return vertex < zone.offset;
                                      });
  return static_cast<int>(after - zones_.begin()) - 1;
}

template <class F>
void CgnsBaseJoin::ForNeighbours(int v, bool edgesOnly, F f) const {
  // For an unstructured zone edgesOnly has no effect: all other vertices of each element are
  // passed, diagonals included, and one shared by several elements is passed several times.
  // Callers must therefore tolerate repeats.
  const ZoneShape& zone = zones_[static_cast<std::size_t>(ZoneOf(v))];
  if (zone.structured) {
    // Without hexahedra no two vertices share an element, so there is nothing to report; the grid
    // lines still serve to measure edge lengths.
    if (!edgesOnly && !zone.cells) return;
    const std::int64_t local = v - zone.offset;
    const std::int64_t ni = zone.n[0], nj = zone.n[1];
    // The first index runs fastest. With extents 4, 3, 2, local vertex 17 is at 17 % 4 = 1, (17 /
    // 4) % 3 = 1 and 17 / 12 = 1.
    const std::int64_t at3[3] = {local % ni, (local / ni) % nj, local / (ni * nj)};
    const std::int64_t stride[3] = {1, ni, ni * nj};
    for (std::int64_t dk = -1; dk <= 1; ++dk)
      for (std::int64_t dj = -1; dj <= 1; ++dj)
        for (std::int64_t di = -1; di <= 1; ++di) {
          const std::int64_t step[3] = {di, dj, dk};
          const int moved = (di != 0) + (dj != 0) + (dk != 0);
          // Vertices of one hexahedron differ by at most one in each index, so the full block
          // around v holds up to 26 neighbours; those along the grid lines have a single index
          // moved, at most 6.
          if (moved == 0 || (edgesOnly && moved != 1)) continue;
          std::int64_t offset = 0;
          bool inside = true;
          for (int d = 0; d < 3; ++d) {
            const std::int64_t to = at3[d] + step[d];
            // Each index is tested separately, since an offset past the end of a row would
            // otherwise land on a valid vertex of the next row.
            inside = inside && to >= 0 && to < zone.n[d];
            offset += step[d] * stride[d];
          }
          if (inside) f(static_cast<int>(v + offset));
        }
    return;
  }
  const std::size_t vertex = static_cast<std::size_t>(v);
  for (std::int64_t i = incidenceAt_[vertex]; i < incidenceAt_[vertex + 1]; ++i) {
    const std::size_t e = static_cast<std::size_t>(incidence_[static_cast<std::size_t>(i)]);
    for (std::int64_t p = at[e]; p < at[e + 1]; ++p) {
      const int other = ids[static_cast<std::size_t>(p)] - 1;
      if (other != v) f(other);
    }
  }
}

CgnsBaseJoin::Outcome CgnsBaseJoin::Join(int a, int b, Rule rule) {
  int ra = Find(a), rb = Find(b);
  if (ra == rb) return kAlready;
  // The smaller class is the one walked and hung below the other. Sharing an element works both
  // ways, so checking one side is enough, and the trees stay shallow.
  if (size_[static_cast<std::size_t>(ra)] > size_[static_cast<std::size_t>(rb)]) std::swap(ra, rb);
  // No member of the smaller class may share an element with one of the other.
  int member = ra;
  do {
    bool shared = false;
    ForNeighbours(member, false, [&](int other) { shared = shared || Find(other) == rb; });
    if (shared) {
      // Nothing but the count has changed by now apart from paths shortened by Find, so a refused
      // pair leaves both classes as they were.
      ++refused_;
      return kRefused;
    }
    member = ring_[static_cast<std::size_t>(member)];
  } while (member != ra);
  parent_[static_cast<std::size_t>(ra)] = rb;
  size_[static_cast<std::size_t>(rb)] += size_[static_cast<std::size_t>(ra)];
  // Exchanging the successors of two separate rings splices them into one: 0 > 1 > 0 and 2 > 2
  // become 0 > 2 > 1 > 0. Within a single ring the same exchange would split it, which the early
  // kAlready return prevents.
  std::swap(ring_[static_cast<std::size_t>(ra)], ring_[static_cast<std::size_t>(rb)]);
  ++joined_[rule];
  return kJoined;
}

double CgnsBaseJoin::Tolerance(int v) const {
  const std::size_t at3 = static_cast<std::size_t>(v);
  double shortest = 0;
  ForNeighbours(v, true, [&](int other) {
    const std::size_t o = static_cast<std::size_t>(other);
    const double length = Square(x[o] - x[at3]) + Square(y[o] - y[at3]) + Square(z[o] - z[at3]);
    // Lengths stay squared until the return, and 0 stands for none found yet. Edges of zero length
    // are skipped, so a collapsed edge does not shrink the tolerance to nothing.
    if (length > 0 && (shortest == 0 || length < shortest)) shortest = length;
  });
  // Never below the rounding of the coordinates themselves.
  const double magnitude = std::max({std::fabs(x[at3]), std::fabs(y[at3]), std::fabs(z[at3])});
  // DBL_MIN keeps the result above zero even for a vertex at the origin without edges. With a
  // shortest edge of 0.02 and coordinates near 100, the edge term 2e-5 far exceeds the rounding
  // term of about 1.8e-13.
  return std::max({kEdgeShare * std::sqrt(shortest), 8 * DBL_EPSILON * magnitude, DBL_MIN});
}

// Takes the zones in order, looking up a zone's vertices before filing them, so a zone is compared
// with earlier ones and not with itself. The nearest vertices are found from coordinates alone,
// before this zone's joins are made.
std::vector<CgnsBaseJoin::Coincident> CgnsBaseJoin::JoinCoincident() {
  std::vector<Coincident> found(zones_.size());
  const std::size_t count = x.size();
  std::vector<double> tolerance(count);
  std::vector<int> level(count);
  for (std::size_t v = 0; v < count; ++v) {
    tolerance[v] = Tolerance(static_cast<int>(v));
    level[v] = LevelOf(tolerance[v]);
  }
  const std::vector<Box> boxes = ZoneBoxes(tolerance);
  std::vector<std::vector<int>> earlier, later;
  OverlappingZones(boxes, earlier, later);

  // Vertices in one cell form a chain: cells holds the latest one filed, next leads to the one
  // before, and -1 ends it.
  std::vector<int> next(count, -1);
  std::vector<int> levels;  // the levels filed, ascending
  std::unordered_map<std::uint64_t, int> cells;
  std::vector<int> nearest;
  for (std::size_t zi = 0; zi < zones_.size(); ++zi) {
    const ZoneShape& zone = zones_[zi];
    nearest.assign(static_cast<std::size_t>(zone.count), -1);
    int matched = 0;
    for (int local = 0; local < zone.count; ++local) {
      const int v = zone.offset + local;
      const std::size_t vs = static_cast<std::size_t>(v);
      if (!InAny(boxes, earlier[zi], vs)) continue;
      int best = -1;
      double bestDistance = 0;
      // A filed vertex sits at the level of its own tolerance, which may differ from that of v, so
      // each level in use is searched. A match is no farther than the filed vertex's tolerance,
      // hence no more than one cell away along each axis, and the 27 cells around v suffice.
      for (const int l : levels) {
        const std::int64_t ci = CellOf(x[vs], l), cj = CellOf(y[vs], l), ck = CellOf(z[vs], l);
        for (std::int64_t i = ci - 1; i <= ci + 1; ++i)
          for (std::int64_t j = cj - 1; j <= cj + 1; ++j)
            for (std::int64_t k = ck - 1; k <= ck + 1; ++k) {
              const auto cell = cells.find(CellKey(l, i, j, k));
              if (cell == cells.end()) continue;
              for (int p = cell->second; p >= 0; p = next[static_cast<std::size_t>(p)]) {
                const std::size_t ps = static_cast<std::size_t>(p);
                const double distance =
                    Square(x[ps] - x[vs]) + Square(y[ps] - y[vs]) + Square(z[ps] - z[vs]);
                // The smaller tolerance decides, so a vertex in a coarse zone cannot draw in one
                // from a finely spaced layer.
                const double within = std::min(tolerance[vs], tolerance[ps]);
                if (distance > within * within) continue;
                // On equal distances the lower vertex number wins, so the result does not depend
                // on the order of cells or chains.
                if (best < 0 || distance < bestDistance || (distance == bestDistance && p < best)) {
                  best = p;
                  bestDistance = distance;
                }
              }
            }
      }
      nearest[static_cast<std::size_t>(local)] = best;
      if (best >= 0) ++matched;
    }
    Coincident& result = found[zi];
    // A zone lying wholly on the vertices of one earlier zone does not touch it but
    // repeats it (a copy, or a grid over the same points): it keeps nodes of its own.
    // One lying on those of several fills the room between them.
    int onlyZone = -1;
    bool oneZone = true;
    for (const int p : nearest) {
      if (p < 0) continue;
      const int other = ZoneOf(p);
      oneZone = oneZone && (onlyZone < 0 || other == onlyZone);
      onlyZone = other;
    }
    result.whole = zone.count > 0 && matched == zone.count && oneZone;
    if (!result.whole) {
      for (int local = 0; local < zone.count; ++local) {
        const int p = nearest[static_cast<std::size_t>(local)];
        // Only a refusal is left out: a pair already in one class still counts in result.joined,
        // which can thus exceed what joined_ gained.
        if (p < 0 || Join(zone.offset + local, p, kCoincident) == kRefused) continue;
        ++result.joined;
        const int other = ZoneOf(p);
        if (std::find(result.with.begin(), result.with.end(), other) == result.with.end())
          result.with.push_back(other);
      }
      std::sort(result.with.begin(), result.with.end());
    }
    // File the vertices a later zone may reach.
    for (int local = 0; local < zone.count; ++local) {
      const std::size_t vs = static_cast<std::size_t>(zone.offset + local);
      if (!InAny(boxes, later[zi], vs)) continue;
      const int l = level[vs];
      const auto placed = cells.emplace(CellKey(l, CellOf(x[vs], l), CellOf(y[vs], l),
                                                CellOf(z[vs], l)),
                                        static_cast<int>(vs));
      if (!placed.second) {
        next[vs] = placed.first->second;
        placed.first->second = static_cast<int>(vs);
      }
      const auto where = std::lower_bound(levels.begin(), levels.end(), l);
      if (where == levels.end() || *where != l) levels.insert(where, l);
    }
  }
  return found;
}

// A match lies within the smaller of two tolerances, so widening by the zone's own is enough for
// both filters. An empty zone keeps its inverted bounds, which contain no point.
std::vector<CgnsBaseJoin::Box> CgnsBaseJoin::ZoneBoxes(const std::vector<double>& tolerance) const {
  std::vector<Box> boxes(zones_.size());
  for (std::size_t zi = 0; zi < zones_.size(); ++zi) {
    const ZoneShape& zone = zones_[zi];
    Box& box = boxes[zi];
    for (int local = 0; local < zone.count; ++local) {
      const std::size_t v = static_cast<std::size_t>(zone.offset + local);
      const double at[3] = {x[v], y[v], z[v]};
      for (int d = 0; d < 3; ++d) {
        box.low[d] = std::min(box.low[d], at[d] - tolerance[v]);
        box.high[d] = std::max(box.high[d], at[d] + tolerance[v]);
      }
    }
  }
  return boxes;
}

void CgnsBaseJoin::OverlappingZones(const std::vector<Box>& boxes,
                                    std::vector<std::vector<int>>& earlier,
                                    std::vector<std::vector<int>>& later) {
  const std::size_t zones = boxes.size();
  earlier.assign(zones, {});
  later.assign(zones, {});
  // Swept along x: each zone meets only the zones that start before it ends.
  std::vector<int> order(zones);
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    return boxes[static_cast<std::size_t>(a)].low[0] < boxes[static_cast<std::size_t>(b)].low[0];
  });
  for (std::size_t i = 0; i < zones; ++i) {
    const Box& a = boxes[static_cast<std::size_t>(order[i])];
    for (std::size_t j = i + 1; j < zones; ++j) {
      const Box& b = boxes[static_cast<std::size_t>(order[j])];
      // The zones are sorted by their low x, so once one starts beyond the end of a, the rest do
      // too.
      if (b.low[0] > a.high[0]) break;
      if (b.low[1] > a.high[1] || a.low[1] > b.high[1] || b.low[2] > a.high[2] ||
          a.low[2] > b.high[2])
        continue;
      // Sweep order is not zone order; the lower index is the earlier zone, matching the order in
      // which JoinCoincident files them.
      const int first = std::min(order[i], order[j]), second = std::max(order[i], order[j]);
      // Past kMostBoxes a list is not tested (InAny): it need not grow further.
      std::vector<int>& before = earlier[static_cast<std::size_t>(second)];
      std::vector<int>& after = later[static_cast<std::size_t>(first)];
      // A list may reach 17 entries, one past kMostBoxes, and that extra entry is what tells InAny
      // to stop testing.
      if (before.size() <= kMostBoxes) before.push_back(first);
      if (after.size() <= kMostBoxes) after.push_back(second);
    }
  }
}

// An empty list gives false, so the first zone's vertices are not looked up and the last zone's
// are not filed. Answering true too often costs time but makes no false match, as distances are
// still compared.
bool CgnsBaseJoin::InAny(const std::vector<Box>& boxes, const std::vector<int>& zones,
                         std::size_t v) const {
  if (zones.size() > kMostBoxes) return true;
  const double at[3] = {x[v], y[v], z[v]};
  for (const int zi : zones) {
    const Box& box = boxes[static_cast<std::size_t>(zi)];
    if (at[0] >= box.low[0] && at[0] <= box.high[0] && at[1] >= box.low[1] &&
        at[1] <= box.high[1] && at[2] >= box.low[2] && at[2] <= box.high[2])
      return true;
  }
  return false;
}

// A node entry of 0 means not yet numbered, so first must be at least 1. The number is kept at the
// root, which may come after the vertex that creates it: with first = 1 and vertices 0 and 3
// joined under root 3, the nodes are 1 2 3 1 and made is 0 1 2.
void CgnsBaseJoin::Number(int first, std::vector<int>& node, std::vector<int>& made) {
  const std::size_t count = x.size();
  node.assign(count, 0);
  made.clear();
  for (std::size_t v = 0; v < count; ++v) {
    const std::size_t root = static_cast<std::size_t>(Find(static_cast<int>(v)));
    if (node[root] == 0) {
      node[root] = first + static_cast<int>(made.size());
      made.push_back(static_cast<int>(v));
    }
    node[v] = node[root];
  }
}

}  // namespace BrennVorn
