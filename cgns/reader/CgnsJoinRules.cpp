#include "cgns/reader/CgnsJoinRules.h"

#include <cgnslib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "foundation/services/MessageList.h"

namespace BrennVorn {

namespace {

class BaseJoinRules {
 public:
  BaseJoinRules(GridSource& source, CgnsBaseJoin& join, CgnsJoinReport& report,
                const std::string& path, const std::string& baseName)
      : source_(source), join_(join), report_(report), path_(path), baseName_(baseName) {}

  // The zone of the base named name (a donor: "zone" or "base/zone" of this base);
  // -1 when none is.
  int ZoneNamed(const std::string& name) const {
    std::string zone = name;
    const std::size_t slash = name.find('/');
    if (slash != std::string::npos) {
      if (name.substr(0, slash) != baseName_) return -1;
      zone = name.substr(slash + 1);
    }
    return join_.ZoneNamed(zone);
  }

  // The points of a range of dims indices (the lows, then the highs); limit + 1
  // where there are more than limit, so that a damaged range cannot overflow the
  // count.
  static std::int64_t RangePoints(const cgsize_t* range, int dims, std::int64_t limit) {
    std::int64_t points = 1;
    for (int d = 0; d < dims; ++d) {
      points *= std::abs(static_cast<std::int64_t>(range[dims + d]) - range[d]) + 1;
      if (points > limit) return limit + 1;
    }
    return points;
  }

  // The provisional vertex of zone z at the 1-based index point (index dimension
  // dims: a structured zone's three, or 1); -1 outside the zone.
  int VertexAt(int z, const cgsize_t* point, int dims) const {
    const CgnsBaseJoin::ZoneShape& zone = join_.Zone(z);
    if (!zone.structured || dims == 1) {
      const std::int64_t v = point[0];
      return v >= 1 && v <= zone.count ? zone.offset + static_cast<int>(v) - 1 : -1;
    }
    std::int64_t local = 0, stride = 1;
    for (int d = 0; d < dims; ++d) {
      const std::int64_t at = point[d];
      if (at < 1 || at > zone.n[d]) return -1;
      local += (at - 1) * stride;
      stride *= zone.n[d];
    }
    return zone.offset + static_cast<int>(local);
  }

  // Counts of what the declarations of a base paired up.
  struct Declared {
    // One side of a one-to-one interface: its zone and its range, each index's
    // lower and higher bound (the range's direction left out).
    using Side = std::array<std::int64_t, 7>;
    // The periodic one-to-one interfaces, each by its two sides in order (one
    // declared from both sides is one interface), and the vertex pairs they hold.
    std::set<std::pair<Side, Side>> periodicInterfaces;
    std::int64_t periodicRanged = 0;
    // The vertex pairs of periodic point lists, each as its lower and higher
    // vertex (a pair declared from both sides is one pair); and those naming a
    // vertex outside its zone, which cannot be told apart so.
    std::vector<std::uint64_t> periodic;
    std::int64_t periodicOutside = 0;
    std::int64_t outside = 0;  // pairs naming a vertex outside its zone
    std::int64_t unread = 0;   // connectivities that pair no vertices the import reads
    // The pairs of zones an overset connectivity links (lower zone * zones + higher).
    std::vector<std::int64_t> overlapping;

    static Side SideOf(int zone, const cgsize_t* range, int dims) {
      Side side = {zone, 1, 1, 1, 1, 1, 1};
      for (int d = 0; d < dims; ++d) {
        side[static_cast<std::size_t>(1 + d)] = std::min(range[d], range[dims + d]);
        side[static_cast<std::size_t>(4 + d)] = std::max(range[d], range[dims + d]);
      }
      return side;
    }
    // A periodic one-to-one interface of that many vertex pairs.
    void AddPeriodicInterface(Side a, Side b, std::int64_t pairs) {
      if (b < a) std::swap(a, b);
      if (periodicInterfaces.emplace(a, b).second) periodicRanged += pairs;
    }
    // The periodic vertex pairs, each counted once.
    std::int64_t PeriodicPairs() {
      std::sort(periodic.begin(), periodic.end());
      periodic.erase(std::unique(periodic.begin(), periodic.end()), periodic.end());
      return periodicRanged + static_cast<std::int64_t>(periodic.size()) + periodicOutside;
    }
  };

  // Joins vertices a and b where they lie at one point (apart counts the pairs that
  // do not); or, for a periodic interface, files their pair as one that stays apart.
  void JoinPair(int a, int b, CgnsBaseJoin::Rule rule, bool periodic, Declared& declared,
                std::int64_t& apart) {
    if (periodic) {
      if (a < 0 || b < 0) {
        ++declared.periodicOutside;
      } else {
        const auto low = static_cast<std::uint64_t>(std::min(a, b));
        const auto high = static_cast<std::uint64_t>(std::max(a, b));
        declared.periodic.push_back(low << 32 | high);
      }
      return;
    }
    if (a < 0 || b < 0) {
      ++declared.outside;
      return;
    }
    if (!join_.Coincide(a, b)) {
      ++apart;
      return;
    }
    join_.Join(a, b, rule);
  }

  // Names an interface whose sides do not lie where it pairs them.
  void DeclaredApart(const char* name, int z, const std::string& what) {
    report_.Doubt(FormatHostMessage(
        "Warning: CGNS file %s: interface %s of zone %s of base %s is declared, but its sides lie "
        "apart: %s\n",
        path_.c_str(), name, join_.Zone(z).name.c_str(), baseName_.c_str(), what.c_str()));
  }
  void DeclaredPairsApart(const char* name, int z, std::int64_t apart, std::int64_t pairs) {
    if (apart > 0)
      DeclaredApart(
          name, z,
          FormatHostMessage("%lld of its %lld vertex pairs lie apart and are not joined",
                            static_cast<long long>(apart), static_cast<long long>(pairs)));
  }
  // Joins the vertices the one-to-one interfaces of zone z pair up.
  bool JoinOneToOne(int b, int z, int cellDim, Declared& declared) {
    int count = 0;
    if (!report_.JoinReadOk(source_.NOneToOne(b, z + 1, &count),
                            "the number of one-to-one interfaces", b, z + 1))
      return false;
    for (int i = 1; i <= count; ++i) {
      char name[33] = {}, donorName[33] = {};
      cgsize_t range[6] = {}, donorRange[6] = {};
      int transform[3] = {};
      if (!report_.JoinReadOk(
              source_.OneToOneRead(b, z + 1, i, name, donorName, range, donorRange, transform),
              "a one-to-one interface", b, z + 1))
        return false;
      const int periodic = source_.OneToOnePeriodic(b, z + 1, i);
      if (periodic == CG_ERROR &&
          !report_.JoinReadOk(periodic, "a one-to-one interface's periodicity", b, z + 1))
        return false;
      report_.Passed();
      const int dims = cellDim;
      const int donor = ZoneNamed(donorName);
      const std::int64_t pairs = RangePoints(range, dims, join_.Zone(z).count);
      int step[3] = {1, 1, 1};
      bool usable = donor >= 0 && join_.Zone(z).structured && join_.Zone(donor).structured;
      for (int d = 0; d < dims; ++d) {
        step[d] = range[dims + d] >= range[d] ? 1 : -1;
        const int axis = std::abs(transform[d]);
        usable = usable && axis >= 1 && axis <= dims;
        for (int e = 0; e < d; ++e) usable = usable && std::abs(transform[e]) != axis;
      }
      usable = usable && pairs <= join_.Zone(z).count;
      if (!usable) {
        ++declared.unread;
        continue;
      }
      // A periodic interface pairs vertices that lie apart: it is counted, by
      // its sides, and joins nothing.
      if (periodic == CG_OK) {
        declared.AddPeriodicInterface(Declared::SideOf(z, range, dims),
                                      Declared::SideOf(donor, donorRange, dims), pairs);
        continue;
      }
      // Donor index = the donor range's start + the transform of the way from the
      // range's start.
      std::int64_t apart = 0;
      cgsize_t point[3] = {range[0], dims > 1 ? range[1] : 1, dims > 2 ? range[2] : 1};
      for (std::int64_t p = 0; p < pairs; ++p) {
        cgsize_t other[3] = {1, 1, 1};
        for (int d = 0; d < dims; ++d) {
          const int axis = std::abs(transform[d]) - 1;
          const std::int64_t offset = static_cast<std::int64_t>(point[d]) - range[d];
          const std::int64_t at = donorRange[axis] + (transform[d] > 0 ? offset : -offset);
          // Past the index type's range lies no vertex.
          other[axis] =
              at >= 1 && at <= std::numeric_limits<cgsize_t>::max() ? static_cast<cgsize_t>(at) : 0;
        }
        JoinPair(VertexAt(z, point, dims), VertexAt(donor, other, dims), CgnsBaseJoin::kOneToOne,
                 false, declared, apart);
        // The next point of the range, the first index running fastest.
        for (int d = 0; d < dims; ++d) {
          if (point[d] != range[dims + d]) {
            point[d] += step[d];
            break;
          }
          point[d] = range[d];
        }
      }
      DeclaredPairsApart(name, z, apart, pairs);
    }
    return true;
  }

  // Whether a connectivity at that location names faces or cells of zone z (a
  // structured zone's by their indices, an unstructured zone's by their numbers).
  bool FaceBased(int z, CGNS_ENUMT(GridLocation_t) location) const {
    if (join_.Zone(z).structured)
      return location == CGNS_ENUMV(CellCenter) || location == CGNS_ENUMV(IFaceCenter) ||
             location == CGNS_ENUMV(JFaceCenter) || location == CGNS_ENUMV(KFaceCenter);
    return location == CGNS_ENUMV(CellCenter) || location == CGNS_ENUMV(FaceCenter) ||
           location == CGNS_ENUMV(EdgeCenter);
  }

  // Appends to vertices the vertices of the face or cell of zone z at point (dims
  // indices, or an element number); false when the zone holds no such face or cell.
  bool VerticesOf(int z, CGNS_ENUMT(GridLocation_t) location, const cgsize_t* point, int dims,
                  std::vector<int>& vertices) const {
    const CgnsBaseJoin::ZoneShape& zone = join_.Zone(z);
    if (!zone.structured) {
      const std::int64_t e = join_.ElementOfFile(z, point[0]);
      if (e < 0) return false;
      const std::size_t element = static_cast<std::size_t>(e);
      for (std::int64_t p = join_.at[element]; p < join_.at[element + 1]; ++p)
        vertices.push_back(join_.ids[static_cast<std::size_t>(p)] - 1);
      return true;
    }
    // A cell spans one more vertex along each index; a face, along the indices
    // but its own.
    int fixed = -1;
    if (location == CGNS_ENUMV(IFaceCenter)) fixed = 0;
    if (location == CGNS_ENUMV(JFaceCenter)) fixed = 1;
    if (location == CGNS_ENUMV(KFaceCenter)) fixed = 2;
    if (fixed >= dims) return false;
    const int corners = 1 << dims;
    for (int c = 0; c < corners; ++c) {
      if (fixed >= 0 && ((c >> fixed) & 1) != 0) continue;
      cgsize_t corner[3] = {1, 1, 1};
      for (int d = 0; d < dims; ++d) corner[d] = point[d] + ((c >> d) & 1);
      const int v = VertexAt(z, corner, dims);
      if (v < 0) return false;
      vertices.push_back(v);
    }
    return true;
  }

  // Joins the vertices the abutting connectivities of zone z pair up by point
  // lists (or a range against a list), or put together by the faces or cells they
  // list on either side.
  bool JoinConnectivities(int b, int z, int cellDim, Declared& declared) {
    int count = 0;
    if (!report_.JoinReadOk(source_.NConns(b, z + 1, &count), "the number of connectivities", b,
                            z + 1))
      return false;
    const CgnsBaseJoin::ZoneShape& zone = join_.Zone(z);
    const int dims = zone.structured ? cellDim : 1;
    for (int i = 1; i <= count; ++i) {
      char name[33] = {}, donorName[33] = {};
      CGNS_ENUMT(GridLocation_t) location;
      CGNS_ENUMT(GridConnectivityType_t) type;
      CGNS_ENUMT(PointSetType_t) pointSet, donorPointSet;
      CGNS_ENUMT(ZoneType_t) donorType;
      CGNS_ENUMT(DataType_t) donorData;
      cgsize_t points = 0, donorPoints = 0;
      if (!report_.JoinReadOk(
              source_.ConnInfo(b, z + 1, i, name, &location, &type, &pointSet, &points, donorName,
                               &donorType, &donorPointSet, &donorData, &donorPoints),
              "a connectivity", b, z + 1))
        return false;
      const int donor = ZoneNamed(donorName);
      // Overset grids overlap rather than meet: nothing of theirs is joined, nor
      // is a vertex of one by another's said to be left apart.
      if (type == CGNS_ENUMV(Overset)) {
        if (donor >= 0)
          declared.overlapping.push_back(std::int64_t{std::min(z, donor)} * join_.Zones() +
                                         std::max(z, donor));
        continue;
      }
      const int donorDims = donor >= 0 && join_.Zone(donor).structured ? cellDim : 1;
      // A donor cell list names cells whatever the location; a donor point list
      // lies at the location.
      const CGNS_ENUMT(GridLocation_t) donorLocation =
          donorPointSet == CGNS_ENUMV(CellListDonor) ? CGNS_ENUMV(CellCenter) : location;
      // Faces or cells on either side, whose vertices are put together.
      const bool faces = donor >= 0 && FaceBased(z, location) && FaceBased(donor, donorLocation);
      // A side lists at most so many faces or cells.
      const std::int64_t most = faces ? 8 : 1;
      std::int64_t pairs = points;
      if (pointSet == CGNS_ENUMV(PointRange) && points == 2) pairs = -1;  // counted below
      const bool usable =
          donor >= 0 && (location == CGNS_ENUMV(Vertex) || faces) &&
          (type == CGNS_ENUMV(Abutting1to1) || type == CGNS_ENUMV(Abutting)) &&
          (pointSet == CGNS_ENUMV(PointList) || pointSet == CGNS_ENUMV(PointRange)) &&
          (donorPointSet == CGNS_ENUMV(PointListDonor) ||
           (faces && donorPointSet == CGNS_ENUMV(CellListDonor))) &&
          points >= 1 && points <= most * zone.count && donorPoints >= 1 &&
          donorPoints <= most * join_.Zone(donor).count && (pairs < 0 || pairs == donorPoints);
      if (!usable) {
        ++declared.unread;
        continue;
      }
      std::vector<cgsize_t> list(static_cast<std::size_t>(points) * dims);
      std::vector<cgsize_t> donorList(static_cast<std::size_t>(donorPoints) * donorDims);
      if (!report_.JoinReadOk(source_.ConnRead(b, z + 1, i, list.data(), donorList.data()),
                              "a connectivity", b, z + 1))
        return false;
      const int periodic = source_.ConnPeriodic(b, z + 1, i);
      if (periodic == CG_ERROR &&
          !report_.JoinReadOk(periodic, "a connectivity's periodicity", b, z + 1))
        return false;
      report_.Passed();
      if (pairs < 0) {
        // A range: its points in order, the first index running fastest.
        std::vector<cgsize_t> expanded;
        const std::int64_t size = RangePoints(list.data(), dims, donorPoints);
        if (size != donorPoints) {
          ++declared.unread;
          continue;
        }
        cgsize_t point[3] = {list[0], dims > 1 ? list[1] : 1, dims > 2 ? list[2] : 1};
        for (std::int64_t p = 0; p < size; ++p) {
          expanded.insert(expanded.end(), point, point + dims);
          for (int d = 0; d < dims; ++d) {
            if (point[d] != list[dims + d]) {
              point[d] += list[dims + d] >= list[d] ? 1 : -1;
              break;
            }
            point[d] = list[d];
          }
        }
        list.swap(expanded);
        pairs = size;
      }
      if (faces) {
        // The faces' vertices of either side, each joined with the vertex of the
        // other side at its point.
        std::vector<int> side[2];
        std::int64_t outside = 0;
        for (std::int64_t p = 0; p < pairs; ++p)
          if (!VerticesOf(z, location, &list[static_cast<std::size_t>(p * dims)], dims, side[0]))
            ++outside;
        for (std::int64_t p = 0; p < donorPoints; ++p)
          if (!VerticesOf(donor, donorLocation, &donorList[static_cast<std::size_t>(p * donorDims)],
                          donorDims, side[1]))
            ++outside;
        if (outside > 0)
          report_.LeaveOut(
              FormatHostMessage("faces or cells named by connectivities of base %s that "
                                "their zones do not hold",
                                baseName_.c_str()),
              outside);
        if (periodic == CG_OK) {
          // Periodic faces lie apart: their vertices keep their own nodes.
          std::sort(side[0].begin(), side[0].end());
          declared.periodicRanged += std::unique(side[0].begin(), side[0].end()) - side[0].begin();
          continue;
        }
        std::sort(side[0].begin(), side[0].end());
        const std::int64_t own = std::unique(side[0].begin(), side[0].end()) - side[0].begin();
        side[0].resize(static_cast<std::size_t>(own));
        std::int64_t paired = 0;
        std::int64_t apart = join_.JoinSides(side[0], side[1], CgnsBaseJoin::kAbutting, paired);
        // Faces meet whole; cells beside the interface meet by one face each, so
        // only cells none of whose vertices meet lie apart, and faces against
        // cells lie apart where a vertex of a face lies at none of the cells'.
        if (location != CGNS_ENUMV(CellCenter) && donorLocation == CGNS_ENUMV(CellCenter))
          apart = own - paired;
        if (location == CGNS_ENUMV(CellCenter) ? paired == 0 : apart > 0)
          DeclaredApart(name, z,
                        FormatHostMessage("%lld of the vertices of its faces lie at no vertex of "
                                          "the other side's and are not joined",
                                          static_cast<long long>(apart)));
        continue;
      }
      std::int64_t apart = 0;
      for (std::int64_t p = 0; p < pairs; ++p)
        JoinPair(VertexAt(z, &list[static_cast<std::size_t>(p * dims)], dims),
                 VertexAt(donor, &donorList[static_cast<std::size_t>(p * donorDims)], donorDims),
                 CgnsBaseJoin::kAbutting, periodic == CG_OK, declared, apart);
      DeclaredPairsApart(name, z, apart, pairs);
    }
    return true;
  }

  // Joins the held base's vertices: as its declarations pair them, or where it
  // declares none, where they lie at one point; names what it finds.
  bool Apply(int b, int cellDim, bool declares) {
    join_.Index();
    Declared declared;
    if (declares) {
      for (int z = 0; z < join_.Zones(); ++z) {
        if (join_.Zone(z).name.empty()) continue;
        if (!JoinOneToOne(b, z, cellDim, declared) || !JoinConnectivities(b, z, cellDim, declared))
          return false;
      }
    }
    // Where the base declares its connectivity, vertices at or near another zone's
    // that it does not join are only named.
    std::vector<std::int64_t>& overlapping = declared.overlapping;
    std::sort(overlapping.begin(), overlapping.end());
    const std::vector<CgnsBaseJoin::Coincident> found =
        join_.JoinCoincident(!declares, overlapping);
    {
      auto names = [&](const std::vector<int>& zones) {
        std::string list;
        for (const int other : zones) list += (list.empty() ? "" : ", ") + join_.Zone(other).name;
        return (zones.size() > 1 ? "zones " : "zone ") + list;
      };
      for (int z = 0; z < join_.Zones(); ++z) {
        const CgnsBaseJoin::Coincident& zone = found[static_cast<std::size_t>(z)];
        const char* zoneName = join_.Zone(z).name.c_str();
        if (zone.repeats >= 0)
          report_.Doubt(FormatHostMessage(
              "Warning: CGNS file %s: zone %s of base %s repeats cells of zone %s (they lie on "
              "the same points); it is not joined with the zones it touches and keeps nodes of "
              "its own\n",
              path_.c_str(), zoneName, baseName_.c_str(), join_.Zone(zone.repeats).name.c_str()));
        if (zone.joined > 0 && report_.Noting())
          report_.Note(FormatHostMessage(
              "CGNS file %s: %d nodes of zone %s of base %s lie where nodes of %s lie; each is "
              "merged with the nearest of them\n",
              path_.c_str(), zone.joined, zoneName, baseName_.c_str(), names(zone.with).c_str()));
        // Vertices at or near another zone's that stay apart.
        for (const bool at : {true, false}) {
          const int count = at ? zone.at : zone.near;
          if (count > 0)
            report_.Doubt(FormatHostMessage(
                at ? "Warning: CGNS file %s: %d nodes of zone %s of base %s lie at nodes of %s, "
                     "but no connectivity of the file joins them; they are not merged, and the "
                     "grid may hold a gap there\n"
                   : "Warning: CGNS file %s: %d nodes of zone %s of base %s lie within a tenth of "
                     "an edge of nodes of %s but not at them; they are not merged, and the grid "
                     "may hold a gap there\n",
                path_.c_str(), count, zoneName, baseName_.c_str(),
                names(at ? zone.atWith : zone.nearWith).c_str()));
        }
      }
    }
    const char* rules[] = {"its one-to-one interfaces pair them",
                           "its abutting connectivities pair them", nullptr};
    for (int rule = 0; rule < 2; ++rule)
      if (join_.Joined(static_cast<CgnsBaseJoin::Rule>(rule)) > 0 && report_.Noting())
        report_.Note(FormatHostMessage(
            "CGNS file %s: %d vertices of base %s are joined with another as %s\n", path_.c_str(),
            join_.Joined(static_cast<CgnsBaseJoin::Rule>(rule)), baseName_.c_str(), rules[rule]));
    const std::int64_t periodicPairs = declared.PeriodicPairs();
    if (periodicPairs > 0 && report_.Noting())
      report_.Note(FormatHostMessage(
          "CGNS file %s: %lld vertex pairs of periodic interfaces of base %s lie apart and keep "
          "their own nodes\n",
          path_.c_str(), static_cast<long long>(periodicPairs), baseName_.c_str()));
    if (join_.Refused() > 0)
      report_.LeaveOut(
          FormatHostMessage("joins of base %s that would join two vertices of one element",
                            baseName_.c_str()),
          join_.Refused());
    if (declared.outside > 0)
      report_.LeaveOut(
          FormatHostMessage("joins of base %s naming a vertex outside its zone", baseName_.c_str()),
          declared.outside);
    if (declared.unread > 0)
      report_.LeaveOut(
          FormatHostMessage("connectivities of base %s that pair no vertices the import reads "
                            "(another base's zone, another location, or no point list)",
                            baseName_.c_str()),
          declared.unread);
    return true;
  }

 private:
  GridSource& source_;
  CgnsBaseJoin& join_;
  CgnsJoinReport& report_;
  const std::string& path_;
  const std::string& baseName_;
};

}  // namespace

bool CgnsBaseDeclaresJoins(GridSource& source, CgnsJoinReport& report, int b, int nzones,
                           bool& declares) {
  for (int z = 1; z <= nzones && !declares; ++z) {
    int ones = 0, conns = 0;
    if (!report.JoinReadOk(source.NOneToOne(b, z, &ones), "the number of one-to-one interfaces", b,
                           z) ||
        !report.JoinReadOk(source.NConns(b, z, &conns), "the number of connectivities", b, z))
      return false;
    declares = ones > 0 || conns > 0;
  }
  return true;
}

bool ApplyCgnsJoinRules(GridSource& source, CgnsBaseJoin& join, CgnsJoinReport& report,
                        const std::string& path, const std::string& baseName, int b, int cellDim,
                        bool declares) {
  return BaseJoinRules(source, join, report, path, baseName).Apply(b, cellDim, declares);
}

}  // namespace BrennVorn
