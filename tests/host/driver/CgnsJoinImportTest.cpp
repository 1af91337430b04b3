// Zones of one CGNS base joined into one grid, as a user imports them through
// vornhost, written in the test with the CGNS library: declared interfaces whose
// sides lie apart, joins at the precision the file stores its numbers in, faces
// put together by face-based connectivities, zones that fill the room between
// others and zones that repeat another's cells.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "host/driver/CaseNames.h"
#include "host/driver/CgnsHosts.h"
#include "host/driver/VornhostRunner.h"
#include "cgns/CgnsFixtures.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using cgnshosts::Host;
using cgnshosts::ImportIn;
using cgnshosts::kHosts;
using cgnshosts::NodeAt;
using vornhost_test::Count;
using vornhost_test::kPartialLine;
using vornhost_test::Outcome;
using vornhost_test::ScratchDirectory;

using Point = std::array<double, 3>;

// The points of the grid of the axes' values, the first axis running fastest.
std::vector<Point> Points(const std::vector<double>& xs, const std::vector<double>& ys,
                          const std::vector<double>& zs) {
  std::vector<Point> points;
  for (const double z : zs)
    for (const double y : ys)
      for (const double x : xs) points.push_back({x, y, z});
  return points;
}

std::vector<Point> operator+(std::vector<Point> first, const std::vector<Point>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// Imports the file into each kind of host: the import ends clean or partial, its
// log holds lines ("{file}" standing for the file's path) and not the texts absent,
// and the host holds the elements and the nodes (in metres, in the order of their
// numbers) at their points.
void ExpectImport(const ScratchDirectory& dir, const std::string& path, bool clean,
                  const std::vector<std::string>& lines, const std::vector<std::string>& absent,
                  const std::vector<Point>& nodes, int elements) {
  for (const Host& host : kHosts) {
    SCOPED_TRACE(host.name);
    Outcome outcome;
    const std::string state = ImportIn(dir, host, path, outcome);
    EXPECT_EQ(outcome.status, clean ? 0 : 1) << outcome.out << outcome.err;
    EXPECT_THAT(outcome.out, clean ? HasSubstr("Import complete.  No errors found.\n")
                                   : HasSubstr(kPartialLine));
    for (std::string line : lines) {
      line.replace(line.find("{file}"), 6, path);
      EXPECT_THAT(outcome.out, HasSubstr(line));
    }
    for (const std::string& text : absent) {
      EXPECT_THAT(outcome.out, Not(HasSubstr(text)));
    }
    EXPECT_EQ(Count(state, "<node "), static_cast<int>(nodes.size())) << outcome.out;
    EXPECT_EQ(Count(state, "<element "), elements) << outcome.out;
    for (std::size_t id = 1; id <= nodes.size(); ++id) {
      const std::vector<double> at = NodeAt(state, static_cast<int>(id));
      ASSERT_EQ(at.size(), 3u) << "node " << id;
      for (std::size_t a = 0; a < 3; ++a)
        EXPECT_NEAR(at[a], nodes[id - 1][a] * host.perMetre, 1e-9 * host.perMetre)
            << "node " << id << " axis " << a;
    }
  }
}

// A one-to-one interface "seam" of zone z with zone "right": z's face at its last i
// against right's first, of 2 x 2 vertices each.
void Seam(cgnsfixture::Writer& file, int b, int z) {
  const cgsize_t range[6] = {2, 1, 1, 2, 2, 2}, donor[6] = {1, 1, 1, 1, 2, 2};
  const int transform[3] = {1, 2, 3};
  int i = 0;
  ASSERT_EQ(cg_1to1_write(file.File(), b, z, "seam", "right", range, donor, transform, &i), CG_OK)
      << cg_get_error();
}

// A connectivity "abut" of structured zone z of the file's first base with the
// structured zone donor.
void Connect(cgnsfixture::Writer& file, int z, const char* donor, CGNS_ENUMT(GridLocation_t) location,
             CGNS_ENUMT(GridConnectivityType_t) type, CGNS_ENUMT(PointSetType_t) pointSet,
             const std::vector<cgsize_t>& points, CGNS_ENUMT(PointSetType_t) donorSet,
             const std::vector<cgsize_t>& donorPoints) {
  int i = 0;
  ASSERT_EQ(cg_conn_write(file.File(), 1, z, "abut", location, type, pointSet,
                          static_cast<cgsize_t>(points.size() / 3), points.data(), donor,
                          CGNS_ENUMV(Structured), donorSet, CGNS_ENUMV(Integer),
                          static_cast<cgsize_t>(donorPoints.size() / 3), donorPoints.data(), &i),
            CG_OK)
      << cg_get_error();
}

// An unstructured zone of one hexahedron (element 1) over the box from low to
// high, and the quadrilateral (element 2) of its face at x = high.
int HexaWithFace(cgnsfixture::Writer& file, int b, const char* name, double low, double high,
                 bool faceAtLow) {
  const std::vector<double> xyz[3] = {{low, high, high, low, low, high, high, low},
                                      {0, 0, 1, 1, 0, 0, 1, 1},
                                      {0, 0, 0, 0, 1, 1, 1, 1}};
  const int z = file.Unstructured(b, xyz, 1, name);
  file.Section(b, z, "hexa", CGNS_ENUMV(HEXA_8), 1, 1, {1, 2, 3, 4, 5, 6, 7, 8});
  file.Section(b, z, "face", CGNS_ENUMV(QUAD_4), 2, 2,
               faceAtLow ? std::vector<cgsize_t>{1, 4, 8, 5} : std::vector<cgsize_t>{2, 3, 7, 6});
  return z;
}

struct ZonesCase {
  const char* name;
  std::function<void(cgnsfixture::Writer&, int)> write;
  std::vector<Point> nodes;  // in metres, in the order of the host's node numbers
  int elements;
  std::vector<std::string> lines;  // "{file}" stands for the file's path
  std::vector<std::string> absent;
  bool clean;
};

std::vector<ZonesCase> ZonesCases() {
  const std::vector<double> cm = {0, 0.01}, unit = {0, 1};
  const float one = 1.0f, edge = 1.00001f, step = std::nextafter(edge, 2.0f), far = 1.00002f;
  const std::vector<double> fy = {one, edge};
  std::vector<Point> grid = Points({0, 1, 2, 3, 4}, {0, 1, 2, 3}, {0, 1, 2});
  return {
      {"a declared interface between zones 5 mm apart",
       [=](cgnsfixture::Writer& file, int b) {
         const int left = file.Grid(b, "left", cm, cm, cm);
         file.Grid(b, "right", {0.015, 0.025}, cm, cm);
         Seam(file, b, left);
       },
       Points(cm, cm, cm) + Points({0.015, 0.025}, cm, cm),
       2,
       {"Warning: CGNS file {file}: interface seam of zone left of base Base is declared, but "
        "its sides lie apart: 4 of its 4 vertex pairs lie apart and are not joined\n"},
       {"are joined with another"},
       false},
      {"a declared interface, and zones at and near it that no connectivity joins",
       [=](cgnsfixture::Writer& file, int b) {
         const int left = file.Grid(b, "left", unit, unit, unit);
         file.Grid(b, "right", {1, 2}, unit, unit);
         file.Grid(b, "top", unit, unit, {1, 2});
         file.Grid(b, "wall", {2.01, 3}, unit, unit);
         Seam(file, b, left);
       },
       Points(unit, unit, unit) + Points({2}, unit, unit) + Points(unit, unit, {1, 2}) +
           Points({2.01, 3}, unit, unit),
       4,
       {"CGNS file {file}: 4 vertices of base Base are joined with another as its one-to-one "
        "interfaces pair them\n",
        "Warning: CGNS file {file}: 4 nodes of zone top of base Base lie at nodes of zone left, "
        "but no connectivity of the file joins them; they are not merged, and the grid may hold "
        "a gap there\n",
        "Warning: CGNS file {file}: 4 nodes of zone wall of base Base lie within a tenth of an "
        "edge of nodes of zone right but not at them; they are not merged, and the grid may hold "
        "a gap there\n"},
       {"zone right of base Base lie", "repeats"},
       false},
      {"an overset zone over another",
       [=](cgnsfixture::Writer& file, int b) {
         const int left = file.Grid(b, "left", unit, unit, unit);
         file.Grid(b, "over", {0.01, 1.01}, unit, unit);
         Connect(file, left, "over", CGNS_ENUMV(CellCenter), CGNS_ENUMV(Overset),
                 CGNS_ENUMV(PointList), {1, 1, 1}, CGNS_ENUMV(CellListDonor), {1, 1, 1});
       },
       Points(unit, unit, unit) + Points({0.01, 1.01}, unit, unit),
       2,
       {},
       {"Warning", "joined", "merged"},
       true},
      {"single-precision blocks one step apart",
       [=](cgnsfixture::Writer& file, int b) {
         file.Grid(b, "left", fy, fy, fy, true);
         file.Grid(b, "right", {step, far}, fy, fy, true);
       },
       Points(fy, fy, fy) + Points({far}, fy, fy),
       2,
       {"CGNS file {file}: 4 nodes of zone right of base Base lie where nodes of zone left lie; "
        "each is merged with the nearest of them\n"},
       {"Warning"},
       true},
      {"double-precision blocks a hundredth of an edge apart",
       [=](cgnsfixture::Writer& file, int b) {
         file.Grid(b, "left", unit, unit, unit);
         file.Grid(b, "right", {1.01, 2}, unit, unit);
       },
       Points(unit, unit, unit) + Points({1.01, 2}, unit, unit),
       2,
       {"Warning: CGNS file {file}: 4 nodes of zone right of base Base lie within a tenth of an "
        "edge of nodes of zone left but not at them; they are not merged, and the grid may hold "
        "a gap there\n"},
       {"lie where"},
       false},
      {"face-based abutting interface",
       [=](cgnsfixture::Writer& file, int b) {
         const int left = HexaWithFace(file, b, "left", 0, 1, false);
         HexaWithFace(file, b, "right", 1, 2, true);
         const cgsize_t face[] = {2}, donor[] = {2};
         int i = 0;
         ASSERT_EQ(cg_conn_write(file.File(), b, left, "abut", CGNS_ENUMV(FaceCenter),
                                 CGNS_ENUMV(Abutting1to1), CGNS_ENUMV(PointList), 1, face,
                                 "right", CGNS_ENUMV(Unstructured), CGNS_ENUMV(PointListDonor),
                                 CGNS_ENUMV(Integer), 1, donor, &i),
                   CG_OK)
             << cg_get_error();
       },
       std::vector<Point>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                          {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1},
                          {2, 0, 0}, {2, 1, 0}, {2, 0, 1}, {2, 1, 1}},
       4,
       {"CGNS file {file}: 4 vertices of base Base are joined with another as its abutting "
        "connectivities pair them\n"},
       {"Warning", "pair no vertices"},
       true},
      {"a zone filling the slot between two others",
       [=](cgnsfixture::Writer& file, int b) {
         file.Grid(b, "a", unit, unit, unit);
         file.Grid(b, "c", {2, 3}, unit, unit);
         // Zones are read in the order of their names: the slot's comes last.
         file.Grid(b, "slot", {1, 2}, unit, unit);
       },
       Points(unit, unit, unit) + Points({2, 3}, unit, unit),
       3,
       {"CGNS file {file}: 8 nodes of zone slot of base Base lie where nodes of zones a, c lie; each "
        "is merged with the nearest of them\n"},
       {"Warning", "repeats"},
       true},
      {"a zone repeating another's cells",
       [=](cgnsfixture::Writer& file, int b) {
         file.Grid(b, "a", unit, unit, unit);
         file.Grid(b, "copy", unit, unit, unit);
         file.Grid(b, "c", {1, 2}, unit, unit);
       },
       // Read in the order of their names: a, c, copy.
       Points(unit, unit, unit) + Points({2}, unit, unit) + Points(unit, unit, unit),
       3,
       {"Warning: CGNS file {file}: zone copy of base Base repeats cells of zone a (they lie on "
        "the same points); it is not joined with the zones it touches and keeps nodes of its "
        "own\n",
        "CGNS file {file}: 4 nodes of zone c of base Base lie where nodes of zone a lie; each is "
        "merged with the nearest of them\n"},
       {"nodes of zone copy of base Base lie where"},
       false},
      {"nine zones over one grid of 60 points, each with cells of its own",
       [=](cgnsfixture::Writer& file, int b) {
         std::vector<double> xyz[3];
         for (const Point& p : grid)
           for (int a = 0; a < 3; ++a) xyz[a].push_back(p[static_cast<std::size_t>(a)]);
         // Cell c (of 4 x 3 x 2) goes to zone c % 9.
         std::vector<cgsize_t> cells[9];
         int c = 0;
         for (int k = 0; k < 2; ++k)
           for (int j = 0; j < 3; ++j)
             for (int i = 0; i < 4; ++i, ++c) {
               auto v = [&](int di, int dj, int dk) {
                 return static_cast<cgsize_t>(1 + (i + di) + 5 * ((j + dj) + 4 * (k + dk)));
               };
               const cgsize_t hexa[8] = {v(0, 0, 0), v(1, 0, 0), v(1, 1, 0), v(0, 1, 0),
                                         v(0, 0, 1), v(1, 0, 1), v(1, 1, 1), v(0, 1, 1)};
               cells[c % 9].insert(cells[c % 9].end(), hexa, hexa + 8);
             }
         for (int q = 0; q < 9; ++q) {
           const std::string name = "z" + std::to_string(q);
           const int count = static_cast<int>(cells[q].size() / 8);
           const int z = file.Unstructured(b, xyz, count, name.c_str());
           file.Section(b, z, "hexa", CGNS_ENUMV(HEXA_8), 1, count, cells[q]);
         }
       },
       grid,
       24,
       {"CGNS file {file}: 60 nodes of zone z1 of base Base lie where nodes of zone z0 lie; each "
        "is merged with the nearest of them\n",
        "CGNS file {file}: 60 nodes of zone z8 of base Base lie where nodes of zone z0 lie; each "
        "is merged with the nearest of them\n"},
       {"Warning", "repeats"},
       true},
  };
}

void PrintTo(const ZonesCase& c, std::ostream* out) {
  *out << vornhost_test::CaseName(c.name);
}

class CgnsZonesJoinTest : public ::testing::TestWithParam<ZonesCase> {};

// Zones are joined where they meet, as the file declares or as their vertices lie,
// and only there: a declared interface whose sides lie apart joins nothing and is
// named, as are zones at or near others that no declared connectivity joins (but
// not zones an overset connectivity lays over others), which stay apart where the
// base declares its connectivity; vertices one step of single precision apart are
// joined, vertices a
// hundredth of an edge apart are not but are named; faces that a face-based
// connectivity lists on either side are put together; a zone filling the slot
// between two others joins both, nine zones over one grid of points make one node
// of each point, and a zone repeating another's cells keeps nodes of its own and
// is named. Every node lands at its point, in metric and English hosts, and the
// import ends clean only where nothing is doubtful.
TEST_P(CgnsZonesJoinTest, ZonesJoinOnlyWhereTheyMeet) {
  const ZonesCase& c = GetParam();
  ScratchDirectory dir;
  SCOPED_TRACE(c.name);
  cgnsfixture::Writer file("zones.cgns");
  const int b = file.Base(3);
  file.Units(b, CGNS_ENUMV(Meter));
  c.write(file, b);
  file.Close();
  ExpectImport(dir, file.Path(), c.clean, c.lines, c.absent, c.nodes, c.elements);
}

INSTANTIATE_TEST_SUITE_P(Each, CgnsZonesJoinTest, ::testing::ValuesIn(ZonesCases()));

// Two structured blocks meeting across index direction a: "left" with vertex values
// 0, 1, 2 along a, "right" with 2 + shift, 3 (cells 1 x 1); across a, the first
// other direction holds 0, 1, 2 and the second 0, 1 (unit cells). Their shared
// face lies at left's last index along a and at right's first.
struct Blocks {
  int a;
  double shift = 0;
  // The values along each direction of each block.
  std::vector<double> Axis(bool right, int d) const {
    if (d == a) return right ? std::vector<double>{2 + shift, 3} : std::vector<double>{0, 1, 2};
    return d == (a + 1) % 3 ? std::vector<double>{0, 1, 2} : std::vector<double>{0, 1};
  }
  int Write(cgnsfixture::Writer& file, int b, bool right) const {
    return file.Grid(b, right ? "right" : "left", Axis(right, 0), Axis(right, 1), Axis(right, 2));
  }
  // The points of a block, those of right at a's first index left out where joined.
  std::vector<Point> Nodes(bool right, bool joined) const {
    std::vector<double> axes[3];
    for (int d = 0; d < 3; ++d) axes[d] = Axis(right, d);
    if (right && joined) axes[a] = {3};
    return Points(axes[0], axes[1], axes[2]);
  }
  // The index points (i, j, k) of the faces (or cells) along a's index at, the
  // first other direction running over its first two cells, in the order given.
  std::vector<cgsize_t> At(cgsize_t at, bool reversed = false) const {
    std::vector<cgsize_t> list;
    for (cgsize_t o = 1; o <= 2; ++o) {
      cgsize_t point[3] = {1, 1, 1};
      point[a] = at;
      point[(a + 1) % 3] = reversed ? 3 - o : o;
      list.insert(list.end(), point, point + 3);
    }
    return list;
  }
};

struct BlocksCase {
  std::string name;
  Blocks blocks;
  std::function<void(cgnsfixture::Writer&, int left, int right, const Blocks&)> connect;
  bool joins;
  std::vector<std::string> lines;  // "{file}" stands for the file's path
};

std::vector<BlocksCase> BlocksCases() {
  const CGNS_ENUMT(GridLocation_t) faceOf[3] = {CGNS_ENUMV(IFaceCenter), CGNS_ENUMV(JFaceCenter),
                                                CGNS_ENUMV(KFaceCenter)};
  const char* joined =
      "CGNS file {file}: 6 vertices of base Base are joined with another as its abutting "
      "connectivities pair them\n";
  std::vector<BlocksCase> cases;
  for (int a = 0; a < 3; ++a) {
    const std::string axis(1, "IJK"[a]);
    const auto face = faceOf[a];
    cases.push_back(
        {axis + " faces by range, donor faces by list, the other way round",
         {a},
         [face](cgnsfixture::Writer& file, int left, int, const Blocks& blocks) {
           std::vector<cgsize_t> range = blocks.At(3);
           Connect(file, left, "right", face, CGNS_ENUMV(Abutting1to1), CGNS_ENUMV(PointRange),
                   range, CGNS_ENUMV(PointListDonor), blocks.At(1, true));
         },
         true,
         {joined}});
    cases.push_back(
        {axis + " faces by list, donor cells by list",
         {a},
         [face](cgnsfixture::Writer& file, int, int right, const Blocks& blocks) {
           Connect(file, right, "left", face, CGNS_ENUMV(Abutting1to1), CGNS_ENUMV(PointList),
                   blocks.At(1), CGNS_ENUMV(CellListDonor), blocks.At(2));
         },
         true,
         {joined}});
    cases.push_back(
        {axis + " cells by range, donor cells by list",
         {a},
         [](cgnsfixture::Writer& file, int left, int, const Blocks& blocks) {
           Connect(file, left, "right", CGNS_ENUMV(CellCenter), CGNS_ENUMV(Abutting),
                   CGNS_ENUMV(PointRange), blocks.At(2), CGNS_ENUMV(CellListDonor),
                   blocks.At(1));
         },
         true,
         {joined}});
  }
  cases.push_back(
      {"J faces lying a half edge apart",
       {1, 0.5},
       [=](cgnsfixture::Writer& file, int left, int, const Blocks& blocks) {
         Connect(file, left, "right", faceOf[1], CGNS_ENUMV(Abutting1to1),
                 CGNS_ENUMV(PointList), blocks.At(3), CGNS_ENUMV(PointListDonor), blocks.At(1));
       },
       false,
       {"Warning: CGNS file {file}: interface abut of zone left of base Base is declared, but its "
        "sides lie apart: 12 of the vertices of its faces lie at no vertex of the other side's "
        "and are not joined\n"}});
  cases.push_back(
      {"K cells by list, donor cells by point list",
       {2},
       [](cgnsfixture::Writer& file, int left, int, const Blocks& blocks) {
         Connect(file, left, "right", CGNS_ENUMV(CellCenter), CGNS_ENUMV(Abutting1to1),
                 CGNS_ENUMV(PointList), blocks.At(2), CGNS_ENUMV(PointListDonor), blocks.At(1));
       },
       true,
       {joined}});
  cases.push_back(
      {"I faces by FaceCenter",
       {0},
       [](cgnsfixture::Writer& file, int left, int, const Blocks& blocks) {
         Connect(file, left, "right", CGNS_ENUMV(FaceCenter), CGNS_ENUMV(Abutting1to1),
                 CGNS_ENUMV(PointRange), blocks.At(3), CGNS_ENUMV(PointListDonor), blocks.At(1));
       },
       false,
       {"Warning: CGNS file {file}: 6 nodes of zone right of base Base lie at nodes of zone "
        "left, but no connectivity of the file joins them; they are not merged, and the grid may "
        "hold a gap there\n",
        "Warning: 1 connectivities of base Base that pair no vertices the import reads (another "
        "base's zone, another location, or no point list) in CGNS file {file} were not "
        "imported\n"}});
  return cases;
}

void PrintTo(const BlocksCase& c, std::ostream* out) {
  *out << vornhost_test::CaseName(c.name);
}

class CgnsBlocksJoinTest : public ::testing::TestWithParam<BlocksCase> {};

// Structured blocks whose shared face a connectivity names by faces or cells, in
// each index direction: the face-centred indices of either side (a face at the
// block's last vertex index along its direction, too), a face range, cells on either
// side (cell indices, one fewer than the vertices along each direction), by point
// list or range, donors by point list (at the connectivity's location) or cell list
// (cells, whatever the location). Every vertex of the shared face becomes one node;
// faces that lie apart join nothing and are named; faces named by FaceCenter,
// whose direction a structured zone's indices do not tell, are named as unread.
TEST_P(CgnsBlocksJoinTest, StructuredBlocksJoinByFacesAndCells) {
  const BlocksCase& c = GetParam();
  ScratchDirectory dir;
  SCOPED_TRACE(c.name);
  cgnsfixture::Writer file("blocks.cgns");
  const int b = file.Base(3);
  file.Units(b, CGNS_ENUMV(Meter));
  const int left = c.blocks.Write(file, b, false), right = c.blocks.Write(file, b, true);
  c.connect(file, left, right, c.blocks);
  file.Close();
  ExpectImport(dir, file.Path(), c.joins, c.lines,
               {c.joins ? "Warning" : "are joined with another"},
               c.blocks.Nodes(false, c.joins) + c.blocks.Nodes(true, c.joins), 6);
}

INSTANTIATE_TEST_SUITE_P(Each, CgnsBlocksJoinTest, ::testing::ValuesIn(BlocksCases()));

}  // namespace
