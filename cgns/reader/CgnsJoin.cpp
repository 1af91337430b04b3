#include "cgns/reader/CgnsJoin.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numeric>

namespace BrennVorn {

namespace {

// Two vertices lie at one point within this share of the shortest edge at either,
// and lie near each other within the larger share.
constexpr double kEdgeShare = 1e-3;
constexpr double kNearShare = 0.1;
// Two vertices lie at one point within this many steps of the precision their
// coordinates were stored in.
constexpr double kSteps = 4;

// Up to this many zones whose bounds meet a zone's, each of its vertices is tested
// against each of their bounds; past it, against those that cross its block of a
// grid of at most kMostBlocks blocks along each axis.
constexpr std::size_t kFewBoxes = 4;
constexpr std::int64_t kMostBlocks = 32;

double Square(double value) { return value * value; }

// The hashed cells of one size: cells of 4^level (a power of two above twice the
// reach of the vertices filed there, at most eight times it, so that a lookup
// within that reach meets at most two cells along each axis).
// A key is made an index at a time, so that the cells of a lookup share what their
// first indices give.
std::uint64_t KeyStart(int level) { return static_cast<std::uint64_t>(level) * 0x9E3779B97F4A7C15ull; }
std::uint64_t KeyStep(std::uint64_t key, std::int64_t index, std::uint64_t factor) {
  return key ^ (static_cast<std::uint64_t>(index) * factor + (key << 6) + (key >> 2));
}
constexpr std::uint64_t kKeyFactors[3] = {0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                                          0x27D4EB2F165667C5ull};
std::uint64_t CellKey(int level, std::int64_t i, std::int64_t j, std::int64_t k) {
  return KeyStep(KeyStep(KeyStep(KeyStart(level), i, kKeyFactors[0]), j, kKeyFactors[1]), k,
                 kKeyFactors[2]);
}

int LevelOf(double reach) {
  int exponent = 0;
  std::frexp(2 * reach, &exponent);  // 2 reach < 2^exponent
  // The smallest multiple of two at or above the exponent.
  return exponent >= 0 ? (exponent + 1) / 2 : -((-exponent) / 2);
}

double CellSize(int level) { return std::ldexp(1.0, 2 * level); }

// The cell along one axis of a value, given the inverse of the level's cell size.
// Cells are centred on the multiples of their size (the value scaled exactly,
// moved by half a cell), so that the points of a grid of round coordinates lie in
// the middle of their cells and a lookup around them meets one cell along each
// axis, not the two on either side of a cell's border. Any rounding serves that
// files and looks up alike: the cell never decreases with the value.
std::int64_t CellOf(double value, double inverse) {
  const double scaled = std::max(-1e15, std::min(1e15, value * inverse)) + 0.5;
  const std::int64_t index = static_cast<std::int64_t>(scaled);
  return static_cast<double>(index) > scaled ? index - 1 : index;  // rounded down
}

// The step of the numbers a coordinate of that magnitude was stored in.
double StepAt(double magnitude, bool single) {
  return (single ? FLT_EPSILON : DBL_EPSILON) * magnitude;
}

// Entries filed by their points in hashed cells, each at a level of its own (one
// a reach of at most its cell size puts it at), each cell's entries in a chain.
// Entries are numbered 0, 1, ... in the order filed.
class CellFile {
 public:
  // extent: how far from its point the entry can lie at or near another (at most
  // the level's cell size).
  void File(int level, double extent, double x, double y, double z) {
    const int entry = static_cast<int>(next_.size());
    if (2 * (cells_ + 1) > slots_.size()) Grow();
    Level& filed = LevelAt(level);
    const std::uint64_t key = CellKey(level, CellOf(x, filed.inverse), CellOf(y, filed.inverse),
                                      CellOf(z, filed.inverse));
    Slot& slot = SlotOf(key);
    if (slot.last < 0) {
      slot.key = key;
      ++cells_;
    }
    next_.push_back(slot.last);
    slot.last = entry;
    filed.extent = std::max(filed.extent, extent);
    const double at[3] = {x, y, z};
    for (int d = 0; d < 3; ++d) {
      filed.low[d] = std::min(filed.low[d], at[d]);
      filed.high[d] = std::max(filed.high[d], at[d]);
    }
  }

  // Calls f with every entry whose cell lies within radius of the point at, or
  // within the entries' extent where that is smaller: an entry filed at a level
  // lies at (or near) another point only within its extent, which is below the
  // cell size. A level none of whose entries lie within that distance is passed
  // over.
  template <class F>
  void ForNear(const double (&at)[3], double radius, F f) const {
    if (cells_ == 0) return;
    for (const Level& filed : levels_) {
      const double r = std::min({radius, filed.extent, filed.size});
      bool outside = false;
      for (int d = 0; d < 3; ++d)
        outside = outside || at[d] + r < filed.low[d] || at[d] - r > filed.high[d];
      if (outside) continue;
      std::int64_t low[3], high[3];
      for (int d = 0; d < 3; ++d) {
        low[d] = CellOf(at[d] - r, filed.inverse);
        high[d] = CellOf(at[d] + r, filed.inverse);
      }
      const std::uint64_t start = KeyStart(filed.level);
      for (std::int64_t i = low[0]; i <= high[0]; ++i) {
        const std::uint64_t keyI = KeyStep(start, i, kKeyFactors[0]);
        for (std::int64_t j = low[1]; j <= high[1]; ++j) {
          const std::uint64_t keyJ = KeyStep(keyI, j, kKeyFactors[1]);
          for (std::int64_t k = low[2]; k <= high[2]; ++k) {
            const Slot& slot = SlotOf(KeyStep(keyJ, k, kKeyFactors[2]));
            for (int e = slot.last; e >= 0; e = next_[static_cast<std::size_t>(e)]) f(e);
          }
        }
      }
    }
  }

 private:
  // The cells, by their keys in a table probed in turn from a key's own slot.
  struct Slot {
    std::uint64_t key;
    int last;  // the cell's last entry; -1: an empty slot
  };
  std::size_t Home(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
  }
  Slot& SlotOf(std::uint64_t key) {
    return const_cast<Slot&>(static_cast<const CellFile*>(this)->SlotOf(key));
  }
  // The cell's slot, or the empty slot where it would go.
  const Slot& SlotOf(std::uint64_t key) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = Home(key);
    while (slots_[at].last >= 0 && slots_[at].key != key) at = (at + 1) & mask;
    return slots_[at];
  }
  // Twice the slots, the cells placed again.
  void Grow() {
    std::vector<Slot> old(slots_.empty() ? std::size_t{32} : 2 * slots_.size(), Slot{0, -1});
    old.swap(slots_);
    shift_ = 64;
    for (std::size_t size = slots_.size(); size > 1; size /= 2) --shift_;
    for (const Slot& slot : old)
      if (slot.last >= 0) SlotOf(slot.key) = slot;
  }

  // A level filed: its cell size and that size's inverse, the largest extent of
  // its entries and the bounds of their points.
  struct Level {
    int level;
    double size, inverse;
    double extent = 0;
    double low[3] = {DBL_MAX, DBL_MAX, DBL_MAX};
    double high[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
  };
  Level& LevelAt(int level) {
    auto where = std::lower_bound(levels_.begin(), levels_.end(), level,
                                  [](const Level& filed, int l) { return filed.level < l; });
    if (where == levels_.end() || where->level != level) {
      Level added;
      added.level = level;
      added.size = CellSize(level);
      added.inverse = std::ldexp(1.0, -2 * level);
      where = levels_.insert(where, added);
    }
    return *where;
  }

  std::vector<int> next_;      // the entry filed before it in its cell; -1: none
  std::vector<Level> levels_;  // the levels filed, ascending
  std::vector<Slot> slots_;  // a power of two of them, at most half taken
  std::size_t cells_ = 0;    // slots taken
  int shift_ = 64;
};

// Gives back a vector's memory.
template <class Vector>
void Release(Vector& values) {
  Vector().swap(values);
}

}  // namespace

void CgnsBaseJoin::Clear() {
  zones_.clear();
  named_.clear();
  ReleaseCoordinates();
  ReleaseJoining();
  Release(ids);
  at.assign(1, 0);
  at.shrink_to_fit();
  Release(dims);
  Release(fileRuns);
  elementsEnd_.clear(), top_.clear();
  std::fill(joined_, joined_ + kRules, 0);
  refused_ = 0;
}

int CgnsBaseJoin::AddZone(const std::string& name, bool structured, bool cells,
                          const std::int64_t* n, int count) {
  ZoneShape zone;
  zone.name = name;
  zone.structured = structured;
  zone.cells = cells;
  for (int d = 0; d < 3; ++d) zone.n[d] = std::max<std::int64_t>(1, n[d]);
  zone.offset = zones_.empty() ? 0 : zones_.back().offset + zones_.back().count;
  zone.count = count;
  zone.firstElement = static_cast<std::int64_t>(at.size()) - 1;
  zones_.push_back(zone);
  const int z = static_cast<int>(zones_.size()) - 1;
  named_.emplace(name, z);
  return z;
}

std::int64_t CgnsBaseJoin::ElementOfFile(int z, std::int64_t number) const {
  // The runs are held zone after zone: only zone z's are looked at.
  auto run = std::lower_bound(fileRuns.begin(), fileRuns.end(), z,
                              [](const FileRun& r, int zone) { return r.zone < zone; });
  for (; run != fileRuns.end() && run->zone == z; ++run)
    if (number >= run->number && number - run->number < run->count)
      return run->element + number - run->number;
  return -1;
}

int CgnsBaseJoin::ZoneNamed(const std::string& name) const {
  const auto found = named_.find(name);
  return found == named_.end() ? -1 : found->second;
}

void CgnsBaseJoin::ReleaseCoordinates() { Release(x), Release(y), Release(z); }

void CgnsBaseJoin::ReleaseJoining() {
  Release(parent_), Release(size_), Release(ring_);
  Release(incidenceAt_), Release(incidence_);
}

void CgnsBaseJoin::Index() {
  const std::size_t count = x.size();
  parent_.resize(count);
  std::iota(parent_.begin(), parent_.end(), 0);
  ring_ = parent_;
  size_.assign(count, 1);
  // Vertex -> elements of the unstructured zones, counted then filled.
  const std::size_t elements = at.size() - 1;
  incidenceAt_.clear();
  incidence_.clear();
  if (!ids.empty()) incidenceAt_.assign(count + 1, 0);
  for (const int id : ids) ++incidenceAt_[static_cast<std::size_t>(id)];
  if (!ids.empty())
    for (std::size_t v = 0; v < count; ++v) incidenceAt_[v + 1] += incidenceAt_[v];
  incidence_.assign(ids.size(), 0);
  Brenn::LargeVector<std::int64_t> fill(incidenceAt_.begin(),
                                        ids.empty() ? incidenceAt_.end() : incidenceAt_.end() - 1);
  for (std::size_t e = 0; e < elements; ++e)
    for (std::int64_t p = at[e]; p < at[e + 1]; ++p)
      incidence_[static_cast<std::size_t>(
          fill[static_cast<std::size_t>(ids[static_cast<std::size_t>(p)] - 1)]++)] =
          static_cast<int>(e);
  // Each zone's elements and cells.
  elementsEnd_.assign(zones_.size(), static_cast<std::int64_t>(elements));
  top_.assign(zones_.size(), -1);
  for (std::size_t zi = 0; zi < zones_.size(); ++zi) {
    const ZoneShape& zone = zones_[zi];
    if (zi + 1 < zones_.size()) elementsEnd_[zi] = zones_[zi + 1].firstElement;
    if (zone.structured) {
      top_[zi] = zone.cells ? 3 : -1;
      continue;
    }
    for (std::int64_t e = zone.firstElement; e < elementsEnd_[zi]; ++e)
      top_[zi] = std::max<int>(top_[zi], dims[static_cast<std::size_t>(e)]);
  }
}

int CgnsBaseJoin::Find(int v) {
  while (parent_[static_cast<std::size_t>(v)] != v) {
    int& up = parent_[static_cast<std::size_t>(v)];
    up = parent_[static_cast<std::size_t>(up)];
    v = up;
  }
  return v;
}

int CgnsBaseJoin::ZoneFound(int v) const {
  const auto after = std::upper_bound(zones_.begin(), zones_.end(), v,
                                      [](int vertex, const ZoneShape& zone) {
                                        return vertex < zone.offset;
                                      });
  lastZone_ = static_cast<int>(after - zones_.begin()) - 1;
  return lastZone_;
}

template <class F>
void CgnsBaseJoin::ForNeighbours(int v, bool edgesOnly, F f) const {
  ForNeighboursIn(zones_[static_cast<std::size_t>(ZoneOf(v))], v, edgesOnly, f);
}

template <class F>
void CgnsBaseJoin::ForNeighboursIn(const ZoneShape& zone, int v, bool edgesOnly, F f) const {
  if (zone.structured && edgesOnly) {
    // The vertices next to it along the grid lines, straight from its indices.
    const std::int64_t ni = zone.n[0], nj = zone.n[1], local = v - zone.offset;
    const std::int64_t row = local / ni, i = local - row * ni;
    const std::int64_t k = row / nj, j = row - k * nj;
    const int stepJ = static_cast<int>(ni), stepK = static_cast<int>(ni * nj);
    if (i > 0) f(v - 1);
    if (i + 1 < ni) f(v + 1);
    if (j > 0) f(v - stepJ);
    if (j + 1 < nj) f(v + stepJ);
    if (k > 0) f(v - stepK);
    if (k + 1 < zone.n[2]) f(v + stepK);
    return;
  }
  if (zone.structured) {
    if (!zone.cells) return;
    const std::int64_t local = v - zone.offset;
    const std::int64_t ni = zone.n[0], nj = zone.n[1];
    const std::int64_t at3[3] = {local % ni, (local / ni) % nj, local / (ni * nj)};
    // The steps along each index that stay inside the zone.
    std::int64_t from[3], to[3];
    for (int d = 0; d < 3; ++d) {
      from[d] = at3[d] > 0 ? -1 : 0;
      to[d] = at3[d] + 1 < zone.n[d] ? 1 : 0;
    }
    for (std::int64_t dk = from[2]; dk <= to[2]; ++dk)
      for (std::int64_t dj = from[1]; dj <= to[1]; ++dj) {
        const std::int64_t row = v + ni * (dj + nj * dk);
        for (std::int64_t di = from[0]; di <= to[0]; ++di)
          if (di != 0 || dj != 0 || dk != 0) f(static_cast<int>(row + di));
      }
    return;
  }
  if (incidenceAt_.empty()) return;  // the base holds no elements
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
  if (size_[static_cast<std::size_t>(ra)] > size_[static_cast<std::size_t>(rb)]) std::swap(ra, rb);
  // No member of the smaller class may share an element with one of the other.
  if (InOneZone(ra, rb)) {
    int member = ra;
    do {
      bool shared = false;
      ForNeighbours(member, false, [&](int other) { shared = shared || Find(other) == rb; });
      if (shared) {
        ++refused_;
        return kRefused;
      }
      member = ring_[static_cast<std::size_t>(member)];
    } while (member != ra);
  }
  parent_[static_cast<std::size_t>(ra)] = rb;
  size_[static_cast<std::size_t>(rb)] += size_[static_cast<std::size_t>(ra)];
  std::swap(ring_[static_cast<std::size_t>(ra)], ring_[static_cast<std::size_t>(rb)]);
  ++joined_[rule];
  return kJoined;
}

bool CgnsBaseJoin::InOneZone(int ra, int rb) const {
  // Classes of a few members are told apart by their members' zones; larger ones
  // are taken to meet.
  constexpr int kFew = 8;
  const int sizeA = size_[static_cast<std::size_t>(ra)], sizeB = size_[static_cast<std::size_t>(rb)];
  if (sizeA > kFew || sizeB > kFew) return true;
  if (sizeA == 1 && sizeB == 1) return ZoneOf(ra) == ZoneOf(rb);
  int zones[kFew];
  int count = 0;
  int member = ra;
  do {
    zones[count++] = ZoneOf(member);
    member = ring_[static_cast<std::size_t>(member)];
  } while (member != ra && count < kFew);
  member = rb;
  do {
    const int zone = ZoneOf(member);
    if (std::find(zones, zones + count, zone) != zones + count) return true;
    member = ring_[static_cast<std::size_t>(member)];
  } while (member != rb);
  return false;
}

CgnsBaseJoin::Reach CgnsBaseJoin::Measure(int v) const {
  const std::size_t at3 = static_cast<std::size_t>(v);
  const ZoneShape& zone = zones_[static_cast<std::size_t>(ZoneOf(v))];
  const double* const px = x.data();
  const double* const py = y.data();
  const double* const pz = z.data();
  const double vx = px[at3], vy = py[at3], vz = pz[at3];
  // The shortest edge of positive length (DBL_MAX: none).
  double shortest = DBL_MAX;
  auto consider = [&](int other) {
    const std::size_t o = static_cast<std::size_t>(other);
    const double length = Square(px[o] - vx) + Square(py[o] - vy) + Square(pz[o] - vz);
    if (length > 0 && length < shortest) shortest = length;
  };
  ForNeighboursIn(zone, v, true, consider);
  // Never below a few steps of the numbers the coordinates were stored in (nor, for
  // double precision, of the rounding of the conversions they went through), but
  // never past the reach.
  const double magnitude = std::max(std::max(std::fabs(vx), std::fabs(vy)), std::fabs(vz));
  const double precision =
      std::max(kSteps * StepAt(magnitude, zone.single), 8 * DBL_EPSILON * magnitude);
  const double edge = shortest < DBL_MAX ? std::sqrt(shortest) : 0;
  const double reach = edge > 0 ? kNearShare * edge : std::max(precision, DBL_MIN);
  return {std::max(std::max(kEdgeShare * edge, std::min(precision, reach)), DBL_MIN), reach};
}

bool CgnsBaseJoin::Coincide(int a, int b) const {
  const std::size_t as = static_cast<std::size_t>(a), bs = static_cast<std::size_t>(b);
  const double distance = Square(x[as] - x[bs]) + Square(y[as] - y[bs]) + Square(z[as] - z[bs]);
  const double within = std::min(Measure(a).tolerance, Measure(b).tolerance);
  return distance <= within * within;
}

std::int64_t CgnsBaseJoin::JoinSides(std::vector<int> a, std::vector<int> b, Rule rule,
                                     std::int64_t& paired) {
  paired = 0;
  for (std::vector<int>* side : {&a, &b}) {
    std::sort(side->begin(), side->end());
    side->erase(std::unique(side->begin(), side->end()), side->end());
  }
  // Side b filed each vertex at the level of its own tolerance, so that a side
  // across edges of very different lengths (a boundary layer) keeps its cells small
  // where its edges are.
  std::vector<double> tolerance(b.size());
  CellFile file;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const std::size_t v = static_cast<std::size_t>(b[i]);
    tolerance[i] = Measure(b[i]).tolerance;
    file.File(LevelOf(tolerance[i]), tolerance[i], x[v], y[v], z[v]);
  }
  std::vector<char> matched(b.size(), 0);
  std::int64_t apart = 0;
  for (const int va : a) {
    const std::size_t v = static_cast<std::size_t>(va);
    const double own = Measure(va).tolerance;
    const double at3[3] = {x[v], y[v], z[v]};
    std::size_t best = b.size();
    double bestDistance = 0;
    file.ForNear(at3, own, [&](int entry) {
      const std::size_t e = static_cast<std::size_t>(entry);
      const std::size_t p = static_cast<std::size_t>(b[e]);
      const double distance = Square(x[p] - x[v]) + Square(y[p] - y[v]) + Square(z[p] - z[v]);
      const double within = std::min(own, tolerance[e]);
      if (distance > within * within) return;
      if (best == b.size() || distance < bestDistance || (distance == bestDistance && e < best)) {
        best = e;
        bestDistance = distance;
      }
    });
    if (best == b.size()) {
      ++apart;
      continue;
    }
    matched[best] = 1;
    ++paired;
    Join(va, b[best], rule);
  }
  return apart + std::count(matched.begin(), matched.end(), 0);
}

template <class F>
void CgnsBaseJoin::ForCells(int v, std::vector<int>& cell, F f) const {
  const std::size_t zi = static_cast<std::size_t>(ZoneOf(v));
  const ZoneShape& zone = zones_[zi];
  if (top_[zi] < 0) return;
  if (zone.structured) {
    const std::int64_t local = v - zone.offset;
    const std::int64_t ni = zone.n[0], nj = zone.n[1];
    const std::int64_t at3[3] = {local % ni, (local / ni) % nj, local / (ni * nj)};
    for (std::int64_t dk = -1; dk <= 0; ++dk)
      for (std::int64_t dj = -1; dj <= 0; ++dj)
        for (std::int64_t di = -1; di <= 0; ++di) {
          const std::int64_t corner[3] = {at3[0] + di, at3[1] + dj, at3[2] + dk};
          bool inside = true;
          for (int d = 0; d < 3; ++d) inside = inside && corner[d] >= 0 && corner[d] + 1 < zone.n[d];
          if (!inside) continue;
          cell.clear();
          for (int c = 0; c < 8; ++c)
            cell.push_back(zone.offset +
                           static_cast<int>(corner[0] + (c & 1) +
                                            ni * (corner[1] + ((c >> 1) & 1) + nj * (corner[2] + (c >> 2)))));
          f(cell);
        }
    return;
  }
  if (incidenceAt_.empty()) return;  // the base holds no elements
  const std::size_t vertex = static_cast<std::size_t>(v);
  for (std::int64_t i = incidenceAt_[vertex]; i < incidenceAt_[vertex + 1]; ++i) {
    const std::size_t e = static_cast<std::size_t>(incidence_[static_cast<std::size_t>(i)]);
    if (dims[e] != top_[zi]) continue;
    cell.clear();
    for (std::int64_t p = at[e]; p < at[e + 1]; ++p) cell.push_back(ids[static_cast<std::size_t>(p)] - 1);
    f(cell);
  }
}

int CgnsBaseJoin::RepeatedZone(int z, const std::vector<int>& nearest) {
  const std::size_t zi = static_cast<std::size_t>(z);
  const ZoneShape& zone = zones_[zi];
  if (top_[zi] < 0) return -1;
  std::vector<int> own, roots, cell, other;
  int repeated = -1;
  // Whether the cell of the zone's vertices own lies on a cell of an earlier zone.
  auto check = [&](const std::vector<int>& vertices) {
    roots.clear();
    for (const int v : vertices) {
      const int p = nearest[static_cast<std::size_t>(v - zone.offset)];
      if (p < 0) return;
      roots.push_back(Find(p));
    }
    std::sort(roots.begin(), roots.end());
    const int first = roots.front();
    int member = first;
    do {
      ForCells(member, cell, [&](const std::vector<int>& found) {
        if (repeated >= 0 || found.size() != roots.size()) return;
        other.clear();
        for (const int v : found) other.push_back(Find(v));
        std::sort(other.begin(), other.end());
        if (other == roots) repeated = ZoneOf(found.front());
      });
      member = ring_[static_cast<std::size_t>(member)];
    } while (member != first && repeated < 0);
  };
  if (zone.structured) {
    const std::int64_t ni = zone.n[0], nj = zone.n[1];
    // The cells in the order of their first corners, those whose first corner lies
    // at no earlier vertex passed over (they repeat none).
    const std::int64_t corners = std::min<std::int64_t>(ni * nj * zone.n[2],
                                                        static_cast<std::int64_t>(nearest.size()));
    // A cell one of whose corners lies at no earlier vertex repeats none either.
    auto atEarlier = [&](std::int64_t local) {
      return local < static_cast<std::int64_t>(nearest.size()) &&
             nearest[static_cast<std::size_t>(local)] >= 0;
    };
    for (std::int64_t first = 0; first < corners && repeated < 0; ++first) {
      if (nearest[static_cast<std::size_t>(first)] < 0) continue;
      const std::int64_t i = first % ni, j = (first / ni) % nj, k = first / (ni * nj);
      if (i + 1 >= ni || j + 1 >= nj || k + 1 >= zone.n[2]) continue;
      std::int64_t corner[8];
      bool all = true;
      for (int c = 0; c < 8 && all; ++c) {
        corner[c] = i + (c & 1) + ni * (j + ((c >> 1) & 1) + nj * (k + (c >> 2)));
        all = atEarlier(corner[c]);
      }
      if (!all) continue;
      own.clear();
      for (const std::int64_t local : corner) own.push_back(zone.offset + static_cast<int>(local));
      check(own);
    }
    return repeated;
  }
  for (std::int64_t e = zone.firstElement; e < elementsEnd_[zi] && repeated < 0; ++e) {
    if (dims[static_cast<std::size_t>(e)] != top_[zi]) continue;
    own.clear();
    for (std::int64_t p = at[static_cast<std::size_t>(e)]; p < at[static_cast<std::size_t>(e) + 1]; ++p)
      own.push_back(ids[static_cast<std::size_t>(p)] - 1);
    check(own);
  }
  return repeated;
}

std::vector<CgnsBaseJoin::Coincident> CgnsBaseJoin::JoinCoincident(
    bool join, const std::vector<std::int64_t>& apart) {
  std::vector<Coincident> found(zones_.size());
  const std::vector<Box> boxes = ZoneBoxes();
  std::vector<std::vector<int>> earlier, later;
  OverlappingZones(boxes, earlier, later);

  // The vertices filed (CellFile entries) and their reach.
  struct Filed {
    int vertex;
    Reach reach;
  };
  std::vector<Filed> filed;
  CellFile file;
  std::vector<int> nearest, near;
  // The zone's vertices looked up that a later zone may reach too, measured once.
  std::vector<Filed> measured;
  // Whether each vertex of the zone lies within the bounds of an earlier zone (it
  // is looked up), and of a later zone (it is filed).
  std::vector<char> reaches, reached;
  for (std::size_t zi = 0; zi < zones_.size(); ++zi) {
    const ZoneShape& zone = zones_[zi];
    nearest.assign(static_cast<std::size_t>(zone.count), -1);
    near.assign(static_cast<std::size_t>(zone.count), -1);
    measured.clear();
    InAny(boxes, earlier[zi], static_cast<int>(zi), reaches);
    InAny(boxes, later[zi], static_cast<int>(zi), reached);
    int matched = 0;
    for (int local = 0; local < zone.count; ++local) {
      const int v = zone.offset + local;
      const std::size_t vs = static_cast<std::size_t>(v);
      if (!reaches[static_cast<std::size_t>(local)]) continue;
      const Reach own = Measure(v);
      if (reached[static_cast<std::size_t>(local)]) measured.push_back({v, own});
      int best = -1, closest = -1;
      double bestDistance = 0, closestDistance = 0;
      const double at3[3] = {x[vs], y[vs], z[vs]};
      file.ForNear(at3, own.reach, [&](int f) {
        const Filed& entry = filed[static_cast<std::size_t>(f)];
        const int p = entry.vertex;
        const std::size_t ps = static_cast<std::size_t>(p);
        const double distance =
            Square(x[ps] - x[vs]) + Square(y[ps] - y[vs]) + Square(z[ps] - z[vs]);
        const double within = std::min(own.tolerance, entry.reach.tolerance);
        const double reach = std::min(own.reach, entry.reach.reach);
        if (distance <= within * within) {
          if (best < 0 || distance < bestDistance || (distance == bestDistance && p < best)) {
            best = p;
            bestDistance = distance;
          }
        } else if (distance <= reach * reach &&
                   (closest < 0 || distance < closestDistance ||
                    (distance == closestDistance && p < closest))) {
          closest = p;
          closestDistance = distance;
        }
      });
      nearest[static_cast<std::size_t>(local)] = best;
      near[static_cast<std::size_t>(local)] = closest;
      if (best >= 0) ++matched;
    }
    Coincident& result = found[zi];
    // A zone one of whose cells lies on a cell of an earlier zone does not touch
    // that zone but repeats it (a copy, or a grid over the same points): it keeps
    // nodes of its own. One whose vertices lie on other zones' without repeating
    // a cell touches them, however many of its vertices do (it may fill the room
    // between them).
    result.repeats = join && matched > 0 ? RepeatedZone(static_cast<int>(zi), nearest) : -1;
    if (!join) {
      Unjoined(static_cast<int>(zi), nearest, near, apart, result);
    } else if (result.repeats < 0) {
      for (int local = 0; local < zone.count; ++local) {
        const int p = nearest[static_cast<std::size_t>(local)];
        if (p < 0 || Join(zone.offset + local, p, kCoincident) == kRefused) continue;
        ++result.joined;
        const int other = ZoneOf(p);
        if (std::find(result.with.begin(), result.with.end(), other) == result.with.end())
          result.with.push_back(other);
      }
      std::sort(result.with.begin(), result.with.end());
      // Vertices near one of an earlier zone that were not joined with it.
      for (int local = 0; local < zone.count; ++local) {
        const int p = near[static_cast<std::size_t>(local)];
        if (p < 0 || Find(p) == Find(zone.offset + local)) continue;
        ++result.near;
        const int other = ZoneOf(p);
        if (std::find(result.nearWith.begin(), result.nearWith.end(), other) ==
            result.nearWith.end())
          result.nearWith.push_back(other);
      }
      std::sort(result.nearWith.begin(), result.nearWith.end());
    }
    // File the vertices a later zone may reach (those looked up above measured
    // already, in the same order).
    std::size_t known = 0;
    for (int local = 0; local < zone.count; ++local) {
      const int v = zone.offset + local;
      const std::size_t vs = static_cast<std::size_t>(v);
      if (!reached[static_cast<std::size_t>(local)]) continue;
      const bool was = known < measured.size() && measured[known].vertex == v;
      filed.push_back({v, was ? measured[known++].reach : Measure(v)});
      const Reach& reach = filed.back().reach;
      file.File(LevelOf(reach.reach), std::max(reach.reach, reach.tolerance), x[vs], y[vs], z[vs]);
    }
  }
  return found;
}

void CgnsBaseJoin::Unjoined(int z, const std::vector<int>& nearest, const std::vector<int>& near,
                            const std::vector<std::int64_t>& apart, Coincident& result) {
  const ZoneShape& zone = zones_[static_cast<std::size_t>(z)];
  const std::int64_t zones = static_cast<std::int64_t>(zones_.size());
  auto add = [](std::vector<int>& list, int other) {
    if (std::find(list.begin(), list.end(), other) == list.end()) list.push_back(other);
  };
  for (int local = 0; local < zone.count; ++local) {
    const int v = zone.offset + local;
    // The zone of a vertex v is not joined with, or -1.
    auto unjoined = [&](int p) {
      if (p < 0 || Find(p) == Find(v)) return -1;
      const int other = ZoneOf(p);
      return std::binary_search(apart.begin(), apart.end(), other * zones + z) ? -1 : other;
    };
    // Each vertex counted once: by the vertex at its point, else by the one near it.
    const std::size_t at = static_cast<std::size_t>(local);
    if (const int other = unjoined(nearest[at]); other >= 0) {
      ++result.at;
      add(result.atWith, other);
    } else if (const int by = unjoined(near[at]); by >= 0) {
      ++result.near;
      add(result.nearWith, by);
    }
  }
  std::sort(result.atWith.begin(), result.atWith.end());
  std::sort(result.nearWith.begin(), result.nearWith.end());
}

std::vector<CgnsBaseJoin::Box> CgnsBaseJoin::ZoneBoxes() const {
  std::vector<Box> boxes(zones_.size());
  for (std::size_t zi = 0; zi < zones_.size(); ++zi) {
    const ZoneShape& zone = zones_[zi];
    Box& box = boxes[zi];
    double magnitude = 0, longest = 0;
    const double* const px = x.data() + zone.offset;
    const double* const py = y.data() + zone.offset;
    const double* const pz = z.data() + zone.offset;
    for (int local = 0; local < zone.count; ++local) {
      box.low[0] = std::min(box.low[0], px[local]), box.high[0] = std::max(box.high[0], px[local]);
      box.low[1] = std::min(box.low[1], py[local]), box.high[1] = std::max(box.high[1], py[local]);
      box.low[2] = std::min(box.low[2], pz[local]), box.high[2] = std::max(box.high[2], pz[local]);
    }
    for (int d = 0; d < 3; ++d)
      if (box.low[d] <= box.high[d])
        magnitude = std::max({magnitude, std::fabs(box.low[d]), std::fabs(box.high[d])});
    // The longest edge (or, in an unstructured zone, element extent): no vertex
    // reaches further than a tenth of it, nor lies at another further away.
    if (zone.structured) {
      // Along each index in turn: the edges from every vertex to the one a stride on,
      // the vertices of the last line, row or layer left out.
      const std::int64_t stride[3] = {1, zone.n[0], zone.n[0] * zone.n[1]};
      const std::int64_t total = stride[2] * zone.n[2];
      for (int d = 0; d < 3; ++d) {
        if (zone.n[d] < 2) continue;
        const std::int64_t step = stride[d], line = stride[d] * zone.n[d];
        for (std::int64_t start = 0; start < total; start += line) {
          // Vertices start .. start + line - step - 1 have a neighbour a step on.
          const std::int64_t end = start + line - step;
          for (std::int64_t v = start; v < end; ++v) {
            const double dx = px[v + step] - px[v], dy = py[v + step] - py[v],
                         dz = pz[v + step] - pz[v];
            longest = std::max(longest, dx * dx + dy * dy + dz * dz);
          }
        }
      }
    } else {
      for (std::int64_t e = zone.firstElement; e < elementsEnd_[zi]; ++e) {
        Box extent;
        for (std::int64_t p = at[static_cast<std::size_t>(e)]; p < at[static_cast<std::size_t>(e) + 1]; ++p) {
          const std::size_t v = static_cast<std::size_t>(ids[static_cast<std::size_t>(p)] - 1);
          const double at3[3] = {x[v], y[v], z[v]};
          for (int d = 0; d < 3; ++d) {
            extent.low[d] = std::min(extent.low[d], at3[d]);
            extent.high[d] = std::max(extent.high[d], at3[d]);
          }
        }
        double diagonal = 0;
        for (int d = 0; d < 3; ++d) diagonal += Square(extent.high[d] - extent.low[d]);
        longest = std::max(longest, diagonal);
      }
    }
    const double pad = std::max({kNearShare * std::sqrt(longest),
                                 kSteps * StepAt(magnitude, zone.single),
                                 8 * DBL_EPSILON * magnitude, DBL_MIN});
    for (int d = 0; d < 3; ++d) {
      box.low[d] -= pad;
      box.high[d] += pad;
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
      if (b.low[0] > a.high[0]) break;
      if (b.low[1] > a.high[1] || a.low[1] > b.high[1] || b.low[2] > a.high[2] ||
          a.low[2] > b.high[2])
        continue;
      const int first = std::min(order[i], order[j]), second = std::max(order[i], order[j]);
      earlier[static_cast<std::size_t>(second)].push_back(first);
      later[static_cast<std::size_t>(first)].push_back(second);
    }
  }
}

void CgnsBaseJoin::InAny(const std::vector<Box>& boxes, const std::vector<int>& zones,
                         int within, std::vector<char>& in) const {
  const ZoneShape& zone = zones_[static_cast<std::size_t>(within)];
  const std::size_t count = static_cast<std::size_t>(zone.count);
  in.assign(count, 0);
  if (zones.empty() || count == 0) return;
  const double* const px = x.data() + zone.offset;
  const double* const py = y.data() + zone.offset;
  const double* const pz = z.data() + zone.offset;
  auto inside = [&](const Box& box, std::size_t v) {
    return px[v] >= box.low[0] && px[v] <= box.high[0] && py[v] >= box.low[1] &&
           py[v] <= box.high[1] && pz[v] >= box.low[2] && pz[v] <= box.high[2];
  };
  if (zones.size() <= kFewBoxes) {
    for (const int zi : zones) {
      const Box& box = boxes[static_cast<std::size_t>(zi)];
      for (std::size_t v = 0; v < count; ++v) in[v] |= static_cast<char>(inside(box, v));
    }
    return;
  }
  // More bounds are sorted into the blocks of a coarse grid over the zone's own
  // bounds: a vertex is tested only against the bounds whose border crosses its
  // block, and is in at once where its block lies inside bounds whole. A block is
  // inside bounds whole where the bounds reach past it on either side along each
  // axis: a vertex of that block lies between their ends, since no value lies in
  // a block before that of a smaller one.
  const Box& own = boxes[static_cast<std::size_t>(within)];
  const std::int64_t side = std::max<std::int64_t>(
      1, std::min<std::int64_t>(kMostBlocks, static_cast<std::int64_t>(std::cbrt(count / 8.0))));
  double inverse[3];
  for (int d = 0; d < 3; ++d) {
    const double extent = own.high[d] - own.low[d];
    inverse[d] = extent > 0 ? static_cast<double>(side) / extent : 0;
  }
  auto blockOf = [&](int d, double value) {
    const double scaled = std::max(0.0, std::min(static_cast<double>(side - 1),
                                                 (value - own.low[d]) * inverse[d]));
    return static_cast<std::int64_t>(scaled);
  };
  const std::size_t blocks = static_cast<std::size_t>(side * side * side);
  std::vector<char> whole(blocks, 0);
  std::vector<std::vector<int>> crossing(blocks);
  for (const int zi : zones) {
    const Box& box = boxes[static_cast<std::size_t>(zi)];
    std::int64_t low[3], high[3];
    bool meets = true;
    for (int d = 0; d < 3; ++d) {
      meets = meets && box.low[d] <= own.high[d] && box.high[d] >= own.low[d];
      low[d] = blockOf(d, box.low[d]);
      high[d] = blockOf(d, box.high[d]);
    }
    if (!meets) continue;
    for (std::int64_t k = low[2]; k <= high[2]; ++k)
      for (std::int64_t j = low[1]; j <= high[1]; ++j)
        for (std::int64_t i = low[0]; i <= high[0]; ++i) {
          const std::size_t block = static_cast<std::size_t>(i + side * (j + side * k));
          if (whole[block]) continue;
          if (i > low[0] && i < high[0] && j > low[1] && j < high[1] && k > low[2] && k < high[2])
            whole[block] = 1;
          else
            crossing[block].push_back(zi);
        }
  }
  for (std::size_t v = 0; v < count; ++v) {
    const std::size_t block = static_cast<std::size_t>(
        blockOf(0, px[v]) + side * (blockOf(1, py[v]) + side * blockOf(2, pz[v])));
    if (whole[block]) {
      in[v] = 1;
      continue;
    }
    for (const int zi : crossing[block])
      if (inside(boxes[static_cast<std::size_t>(zi)], v)) {
        in[v] = 1;
        break;
      }
  }
}

void CgnsBaseJoin::Number(int first, Brenn::LargeVector<int>& node,
                          Brenn::LargeVector<int>& made) {
  const std::size_t count = x.size();
  node.assign(count, 0);
  made.clear();
  made.reserve(count);  // its pages are taken only as the nodes are found
  for (std::size_t v = 0; v < count; ++v) {
    const std::size_t root = static_cast<std::size_t>(Find(static_cast<int>(v)));
    if (node[root] == 0) {
      node[root] = first + static_cast<int>(made.size());
      made.push_back(static_cast<int>(v));
    }
    node[v] = node[root];
  }
  ReleaseJoining();
}

}  // namespace BrennVorn
