// CGNS files as a user imports them through vornhost, written in the test with the
// CGNS library: a file of a newer library from long paths and paths with blanks,
// blocks that touch or that the file joins, units on the grid coordinates, data
// classes and conversion factors of the coordinates, a grid of nodes only and
// sections that claim one element range.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/driver/CaseNames.h"
#include "host/driver/CgnsHosts.h"
#include "host/driver/VornhostRunner.h"
#include "cgns/CgnsFixtures.h"

namespace {

using cgnshosts::Host;
using cgnshosts::ImportIn;
using cgnshosts::kHosts;
using cgnshosts::NodeAt;
using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::AttemptImport;
using vornhost_test::CleanEnvironment;
using vornhost_test::Count;
using vornhost_test::kPartialLine;
using vornhost_test::ImportAttempt;
using vornhost_test::ModelOf;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

const std::string kData = BRENN_TEST_DATA;

// Imports the file into a fresh host; the saved host afterwards.
std::string Import(const ScratchDirectory& dir, const std::string& file, Outcome& outcome) {
  const std::string saved = dir.File("saved.xml");
  outcome = dir.Run({"--save", saved, "import", "--type", "4", "--file", file},
                    CleanEnvironment({}));
  return ReadFile(saved);
}

// A folder below the scratch folder whose path is longer than 200 characters and
// one whose names hold blanks.
std::vector<std::string> Folders(const ScratchDirectory& dir) {
  const std::string longer = dir.File(std::string(120, 'l')) + "/" + std::string(100, 'm');
  const std::string blanks = dir.File("a folder with blanks") + "/and one more";
  for (const std::string& folder : {longer, blanks})
    std::filesystem::create_directories(folder);
  return {longer, blanks};
}

// A newer library's ADF file is refused naming the file and both versions, from a
// path of more than 200 characters and from one with blanks: the host is left as
// it was and vornhost fails with status 1 (the library would have written the
// path past the room of its message and the process would have gone down). A
// newer library's HDF5 file (of version 4) is read from those paths, without the
// library; the real file of version 4.4 too, when the shared files are there,
// with the grid of the real file of version 3.0.
TEST(CgnsImportTest, NewerFilesAreReadOrRefusedFromLongPathsAndPathsWithBlanks) {
  ScratchDirectory dir;
  struct Source {
    std::string file, name;
    int nodes;  // 0: refused
    int elements;
  };
  std::vector<Source> sources;
  cgnsfixture::Writer hdf5("newer-hdf5.cgns");
  cgnsfixture::Writer adf("newer-adf.cgns", CG_FILE_ADF);
  for (cgnsfixture::Writer* file : {&hdf5, &adf}) {
    file->Structured(file->Base(3), 3, {2, 2, 2}, "z");
    file->Close();
    const float version = 4.4f;
    cgnsfixture::Overwrite(file->Path(), "CGNSLibraryVersion", &version);
    sources.push_back({file->Path(), "newer file.cgns", file == &hdf5 ? 8 : 0, 1});
  }
  const std::string real = kData + "/../../../shared/real-files/cgnslib_vers-4400.cgns";
  if (std::filesystem::exists(real))
    sources.push_back({real, "cgnslib_vers-4400.cgns", 3213, 3776});
  for (const std::string& folder : Folders(dir)) {
    for (const Source& source : sources) {
      const std::string path = folder + "/" + source.name;
      std::filesystem::copy_file(source.file, path,
                                 std::filesystem::copy_options::overwrite_existing);
      SCOPED_TRACE(path);
      const ImportAttempt attempt =
          AttemptImport(dir, kData + "/host/import/mapping.xml", "4", path);
      if (source.nodes > 0) {
        EXPECT_EQ(attempt.outcome.status, 0) << attempt.outcome.out << attempt.outcome.err;
        EXPECT_THAT(attempt.outcome.out,
                    HasSubstr("Number of nodes read: " + std::to_string(source.nodes) +
                              "\nNumber of elements read: " + std::to_string(source.elements) +
                              "\n"));
        EXPECT_THAT(attempt.outcome.out, HasSubstr("Import complete.  No errors found."));
        EXPECT_EQ(Count(attempt.after, "<node ") - Count(attempt.before, "<node "), source.nodes);
        continue;
      }
      EXPECT_EQ(attempt.outcome.status, 1) << attempt.outcome.err;
      EXPECT_THAT(attempt.outcome.out,
                  HasSubstr("Error reading CGNS file " + path +
                            ": it was written by version 4.40 of the CGNS library; this import "
                            "reads ADF files of versions up to 3.40\n"));
      EXPECT_THAT(attempt.outcome.out, HasSubstr("Error importing JEX model to Vorn\n"));
      ASSERT_FALSE(attempt.before.empty());
      EXPECT_TRUE(ModelOf(attempt.after) == attempt.before) << attempt.after;
    }
  }
}

// A folder for temporary files whose name is longer than the reader can use, or
// not absolute, is named in the log, with where the reader works instead; the
// file arrives whole either way.
TEST(CgnsImportTest, ATemporaryFolderTheReaderCannotUseIsNamed) {
  ScratchDirectory dir;
  cgnsfixture::Writer file("tmpdir.cgns");
  file.Structured(file.Base(3), 3, {2, 2, 2}, "z");
  file.Close();
  const std::string longer = dir.File(std::string(60, 't'));
  std::filesystem::create_directories(longer);
  struct Case {
    std::string tmpdir;
    const char* why;
  };
  const Case cases[] = {
      {longer, "is longer than the 48 characters the CGNS library's texts leave room for"},
      {"relative/folder", "is not an absolute path"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tmpdir);
    const std::string saved = dir.File("saved.xml");
    const Outcome outcome =
        dir.Run({"--save", saved, "import", "--type", "4", "--file", file.Path()},
                CleanEnvironment({"TMPDIR=" + c.tmpdir}));
    EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    EXPECT_THAT(outcome.out,
                HasSubstr("CGNS file " + file.Path() +
                          ": the folder for temporary files TMPDIR names (" + c.tmpdir + ") " +
                          c.why + ", so the CGNS reader works in a folder of its own under /tmp\n"));
    EXPECT_EQ(Count(ReadFile(saved), "<node "), 8);
  }
}

// Blocks of one base that touch share the nodes of their common face, so that the
// model conducts across it; the log says how many nodes were merged, between
// which zones. The file sits at a long path with blanks, which reads as any other.
TEST(CgnsImportTest, TouchingBlocksShareTheirFaceNodes) {
  ScratchDirectory dir;
  cgnsfixture::Writer file("blocks.cgns");
  const int b = file.Base(3);
  file.Structured(b, 3, {3, 3, 3}, "left");
  file.Structured(b, 3, {3, 3, 3}, "right", 2);
  file.Close();
  const std::string path = Folders(dir)[0] + "/two blocks.cgns";
  std::filesystem::copy_file(file.Path(), path);
  Outcome outcome;
  const std::string state = Import(dir, path, outcome);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_THAT(outcome.out,
              HasSubstr("CGNS file " + path +
                        ": 9 nodes of zone right of base Base lie where nodes of zone left lie; "
                        "each is merged with the nearest of them\n"));
  EXPECT_THAT(outcome.out, HasSubstr("Number of nodes read: 45\nNumber of elements read: 16\n"));
  EXPECT_THAT(outcome.out, HasSubstr("Import complete.  No errors found.\n"));
  EXPECT_EQ(Count(state, "<node "), 45) << state;
  EXPECT_EQ(Count(state, "<element "), 16);
}

// What cannot be imported is named and counted, the rest arrives, and the import
// ends partial: grids of nodes only (a two-dimensional zone, three-dimensional
// zones one vertex thick).
TEST(CgnsImportTest, WhatCannotBeImportedIsCountedAndTheRestArrives) {
  struct Case {
    const char* name;
    std::string warning;  // after "Warning: "
    int nodes;
    int elements;
  };
  ScratchDirectory dir;
  cgnsfixture::Writer flat("nodes-only.cgns");
  flat.Structured(flat.Base(2), 2, {4, 3}, "plate");
  flat.Close();
  // Three-dimensional zones one vertex thick: a sheet and a row of vertices.
  cgnsfixture::Writer thin("one-vertex-thick.cgns");
  const int b = thin.Base(3);
  thin.Structured(b, 3, {4, 3, 1}, "sheet");
  thin.Structured(b, 3, {1, 1, 5}, "row", 10);
  thin.Close();
  const Case cases[] = {
      {flat.Path().c_str(),
       "6 face cells of two-dimensional structured zones in CGNS file " + flat.Path() +
           " were not imported\n",
       12, 0},
      {thin.Path().c_str(),
       "6 face cells of three-dimensional structured zones one vertex thick in CGNS file " +
           thin.Path() + " were not imported\n",
       17, 0},
      {thin.Path().c_str(),
       "4 line cells of three-dimensional structured zones one vertex thick in CGNS file " +
           thin.Path() + " were not imported\n",
       17, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome outcome;
    const std::string state = Import(dir, c.name, outcome);
    // A partial import is no success for a tool.
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    EXPECT_THAT(outcome.err, HasSubstr("the import did not end without errors"));
    EXPECT_THAT(outcome.out, HasSubstr("Warning: " + c.warning));
    EXPECT_THAT(outcome.out, HasSubstr(kPartialLine));
    EXPECT_THAT(outcome.out, Not(HasSubstr("No errors found")));
    EXPECT_EQ(Count(state, "<node "), c.nodes) << state;
    EXPECT_EQ(Count(state, "<element "), c.elements);
  }
}

// The elements of a saved host whose node list names one node twice.
int Degenerate(const std::string& state) {
  int count = 0;
  const std::string tag = "<element id=\"";
  for (std::size_t at = state.find(tag); at != std::string::npos; at = state.find(tag, at + 1)) {
    const std::size_t from = state.find("nodes=\"", at) + 7;
    std::istringstream ids(state.substr(from, state.find('"', from) - from));
    std::vector<int> nodes{std::istream_iterator<int>(ids), std::istream_iterator<int>()};
    if (std::set<int>(nodes.begin(), nodes.end()).size() != nodes.size()) ++count;
  }
  return count;
}

void OneToOne(int fn, int b, int z, const char* donor, std::vector<cgsize_t> range,
              std::vector<cgsize_t> donorRange, std::vector<int> transform, bool periodic = false) {
  int i = 0;
  ASSERT_EQ(cg_1to1_write(fn, b, z, "join", donor, range.data(), donorRange.data(), transform.data(),
                          &i),
            CG_OK)
      << cg_get_error();
  if (!periodic) return;
  const float centre[3] = {0, 0, 0}, angle[3] = {0, 0, 0}, translation[3] = {10, 0, 0};
  ASSERT_EQ(cg_1to1_periodic_write(fn, b, z, i, centre, angle, translation), CG_OK)
      << cg_get_error();
}

void GridUnits(int fn, int b, int z, CGNS_ENUMT(LengthUnits_t) length) {
  ASSERT_EQ(cg_goto(fn, b, "Zone_t", z, "GridCoordinates", 0, "end"), CG_OK) << cg_get_error();
  ASSERT_EQ(cg_units_write(CGNS_ENUMV(Kilogram), length, CGNS_ENUMV(Second), CGNS_ENUMV(Kelvin),
                           CGNS_ENUMV(Radian)),
            CG_OK)
      << cg_get_error();
}

// Zones are joined where the file joins them: by their one-to-one interfaces or
// abutting point lists (a zone with itself too), never across a periodic interface
// and never two vertices of one element; where the file declares nothing, where
// vertices lie at one point as the edges there measure it, whatever else the base
// holds. Units declared on the grid coordinates are the zone's; sections whose
// element ranges overlap keep every element. The log says what was joined by which
// rule.
TEST(CgnsImportTest, ZonesAreJoinedWhereTheFileJoinsThem) {
  struct Case {
    const char* name;
    std::function<void(cgnsfixture::Writer&)> write;
    int status;
    int nodes;
    int elements;
    std::vector<std::string> lines;  // after "CGNS file <path>" unless they start "Warning"
    std::vector<std::string> absent;
    std::string node;  // the start of a node the host must hold, "<node id=... xyz=..."
  };
  const std::vector<double> unit = {0, 1}, two = {0, 1, 2};
  // An O-grid of four cells around the z axis, one cell thick, its first and last
  // i-lines at one place.
  auto ring = [](cgnsfixture::Writer& file, int b) {
    std::vector<double> xyz[3];
    for (int k = 0; k < 2; ++k)
      for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 5; ++i) {
          const double angle = 1.5707963267948966 * (i % 4), radius = 1 + j;
          xyz[0].push_back(radius * std::cos(angle));
          xyz[1].push_back(radius * std::sin(angle));
          xyz[2].push_back(k);
        }
    return file.StructuredAt(b, "ring", {5, 2, 2}, xyz);
  };
  const Case cases[] = {
      {"far zone first, then blocks touching at a face",
       [&](cgnsfixture::Writer& file) {
         const int b = file.Base(3);
         file.Grid(b, "far", {1e9, 1e9 + 1}, unit, unit);
         file.Grid(b, "left", two, two, two);
         file.Grid(b, "right", {2, 3, 4}, two, two);
       },
       0, 8 + 27 + 18, 1 + 8 + 8,
       {": 9 nodes of zone right of base Base lie where nodes of zone left lie; each is merged "
        "with the nearest of them\n"},
       {"every node", "zone far lie"},
       ""},
      {"a zone spanning seventeen blocks in a row",
       [&](cgnsfixture::Writer& file) {
         const int b = file.Base(3);
         for (int i = 0; i < 17; ++i) {
           const std::string name = "c" + std::to_string(i);
           file.Grid(b, name.c_str(), {double(i), i + 1.0}, unit, unit);
         }
         // Its bounds meet every block's; its ends lie on the row's ends.
         file.Grid(b, "span", {0, 17, 18}, unit, unit);
       },
       0, 18 * 4 + 4, 17 + 2,
       {": 4 nodes of zone c1 of base Base lie where nodes of zone c0 lie; each is merged with "
        "the nearest of them\n",
        ": 4 nodes of zone c16 of base Base lie where nodes of zone c15 lie; each is merged with "
        "the nearest of them\n",
        // Read in the order of their names: c9 comes after c10 and fills the room
        // between c8 and c10.
        ": 8 nodes of zone c9 of base Base lie where nodes of zones c10, c8 lie; each is merged "
        "with the nearest of them\n",
        ": 8 nodes of zone span of base Base lie where nodes of zones c0, c16 lie; each is merged "
        "with the nearest of them\n"},
       {"every node"},
       "<node id=\"76\" xyz=\"18 1 1\""},
      {"ten-micrometre layer beside a large far field",
       [&](cgnsfixture::Writer& file) {
         const int b = file.Base(3);
         file.Grid(b, "field", {0, 1000, 2000}, {0, 1000}, {-1e6, 0});
         file.Grid(b, "layer", {0, 1000, 2000}, {0, 1000}, {0, 0.01});
       },
       0, 12 + 6, 2 + 2,
       {": 6 nodes of zone layer of base Base lie where nodes of zone field lie; each is merged "
        "with the nearest of them\n"},
       {},
       "<node id=\"18\" xyz=\"2000 1000 0.01\""},
      {"O-grid joined to itself",
       [&](cgnsfixture::Writer& file) {
         const int b = file.Base(3);
         const int z = ring(file, b);
         OneToOne(file.File(), b, z, "ring", {1, 1, 1, 1, 2, 2}, {5, 1, 1, 5, 2, 2}, {1, 2, 3});
       },
       0, 16, 4,
       {": 4 vertices of base Base are joined with another as its one-to-one interfaces pair "
        "them\n"},
       {"lie where"},
       ""},
      {"periodic pair stays apart, abutting point lists are joined",
       [&](cgnsfixture::Writer& file) {
         const int b = file.Base(3);
         const int left = file.Grid(b, "left", two, two, two);
         file.Grid(b, "right", {12, 13, 14}, two, two);
         OneToOne(file.File(), b, left, "right", {1, 1, 1, 1, 3, 3}, {3, 1, 1, 3, 3, 3},
                  {1, 2, 3}, true);
         // Two unstructured hexahedra sharing a face, paired by point lists.
         const std::vector<double> a[3] = {{0, 1, 1, 0, 0, 1, 1, 0}, {0, 0, 1, 1, 0, 0, 1, 1},
                                           {5, 5, 5, 5, 6, 6, 6, 6}};
         const std::vector<double> c[3] = {{1, 2, 2, 1, 1, 2, 2, 1}, {0, 0, 1, 1, 0, 0, 1, 1},
                                           {5, 5, 5, 5, 6, 6, 6, 6}};
         const int za = file.Unstructured(b, a, 1, "ua");
         file.Section(b, za, "hexa", CGNS_ENUMV(HEXA_8), 1, 1, {1, 2, 3, 4, 5, 6, 7, 8});
         const int zc = file.Unstructured(b, c, 1, "uc");
         file.Section(b, zc, "hexa", CGNS_ENUMV(HEXA_8), 1, 1, {1, 2, 3, 4, 5, 6, 7, 8});
         const cgsize_t points[] = {2, 3, 6, 7}, donor[] = {1, 4, 5, 8};
         int i = 0;
         ASSERT_EQ(cg_conn_write(file.File(), b, za, "abut", CGNS_ENUMV(Vertex),
                                 CGNS_ENUMV(Abutting1to1), CGNS_ENUMV(PointList), 4, points, "uc",
                                 CGNS_ENUMV(Unstructured), CGNS_ENUMV(PointListDonor),
                                 CGNS_ENUMV(Integer), 4, donor, &i),
                   CG_OK)
             << cg_get_error();
       },
       0, 27 + 27 + 12, 8 + 8 + 2,
       {": 9 vertex pairs of periodic interfaces of base Base lie apart and keep their own "
        "nodes\n",
        ": 4 vertices of base Base are joined with another as its abutting connectivities pair "
        "them\n"},
       {"lie where", "one-to-one interfaces pair"},
       ""},
      {"periodic pair declared from both sides",
       [&](cgnsfixture::Writer& file) {
         const int b = file.Base(3);
         const int left = file.Grid(b, "left", two, two, two);
         const int right = file.Grid(b, "right", {12, 13, 14}, two, two);
         OneToOne(file.File(), b, left, "right", {1, 1, 1, 1, 3, 3}, {3, 1, 1, 3, 3, 3},
                  {1, 2, 3}, true);
         OneToOne(file.File(), b, right, "left", {3, 1, 1, 3, 3, 3}, {1, 1, 1, 1, 3, 3},
                  {1, 2, 3}, true);
       },
       0, 27 + 27, 8 + 8,
       {": 9 vertex pairs of periodic interfaces of base Base lie apart and keep their own "
        "nodes\n"},
       {"18 vertex pairs", "lie where", "are joined with another"},
       ""},
      {"interface joining two vertices of one element",
       [&](cgnsfixture::Writer& file) {
         const int b = file.Base(3);
         // A cell collapsed flat along i: its two i-faces lie at one place.
         const int z = file.Grid(b, "cell", {0, 0}, unit, unit);
         OneToOne(file.File(), b, z, "cell", {1, 1, 1, 1, 2, 2}, {2, 1, 1, 2, 2, 2}, {1, 2, 3});
       },
       1, 8, 1,
       {"Warning: 4 joins of base Base that would join two vertices of one element in CGNS file "},
       {"are joined with another"},
       ""},
      {"units on the grid coordinates",
       [&](cgnsfixture::Writer& file) {
         const int b = file.Base(3);
         GridUnits(file.File(), b, file.Grid(b, "inches", unit, unit, unit), CGNS_ENUMV(Inch));
         // Two and three inches from the origin, in metres.
         GridUnits(file.File(), b, file.Grid(b, "metres", {2 * 0.0254, 3 * 0.0254}, unit, unit),
                   CGNS_ENUMV(Meter));
       },
       0, 16, 2,
       {" declares its units: its lengths are read in inches\n",
        ": the zones of base Base declare different length units (zone inches: Inch, zone "
        "metres: Meter); each zone's lengths are converted to the file's first declared unit, "
        "Inch, and those of a zone declaring none are read in it\n"},
       {"declares no units"},
       // Two inches in a millimetre host.
       "<node id=\"9\" xyz=\"50.80000"},
      {"a base declaring no units beside one declaring metres",
       [&](cgnsfixture::Writer& file) {
         const int metric = file.Base(3, "metric");
         file.Units(metric, CGNS_ENUMV(Meter));
         file.Grid(metric, "m", unit, unit, unit);
         file.Grid(file.Base(3, "plain"), "p", {5, 6}, unit, unit);
       },
       0, 16, 2,
       {" declares its units: its lengths are read in metres\n",
        ": its 2 bases declare different length units (base metric: Meter, base plain: none); "
        "each base's lengths are converted to the file's first declared unit, Meter, and those "
        "of a base declaring none are read in it\n"},
       {"declares no units", "the zones of base"},
       // Six metres in a millimetre host.
       "<node id=\"16\" xyz=\"6000 1000 1000\""},
      {"bases declaring metres and inches",
       [&](cgnsfixture::Writer& file) {
         const int metres = file.Base(3, "metres");
         file.Units(metres, CGNS_ENUMV(Meter));
         file.Grid(metres, "m", unit, unit, unit);
         const int inches = file.Base(3, "inches");
         file.Units(inches, CGNS_ENUMV(Inch));
         file.Grid(inches, "i", {2, 3}, unit, unit);
       },
       0, 16, 2,
       {": its 2 bases declare different length units (base metres: Meter, base inches: Inch); "
        "each base's lengths are converted to the file's first declared unit, Meter, and those "
        "of a base declaring none are read in it\n"},
       {},
       // Three inches in a millimetre host.
       "<node id=\"16\" xyz=\"76.19999"},
      {"overlapping section ranges",
       [&](cgnsfixture::Writer& file) {
         const int b = file.Base(3);
         const std::vector<double> xyz[3] = {{0, 1, 1, 0, 0, 1, 1, 0}, {0, 0, 1, 1, 0, 0, 1, 1},
                                             {0, 0, 0, 0, 1, 1, 1, 1}};
         const int z = file.Unstructured(b, xyz, 1, "z");
         file.Section(b, z, "Volume", CGNS_ENUMV(HEXA_8), 1, 1, {1, 2, 3, 4, 5, 6, 7, 8});
         file.Section(b, z, "Faces", CGNS_ENUMV(QUAD_4), 1, 2, {1, 2, 3, 4, 5, 6, 7, 8});
         file.Section(b, z, "More", CGNS_ENUMV(QUAD_4), 2, 2, {1, 2, 6, 5});
       },
       0, 8, 4,
       {"Warning: CGNS file "},
       {"were not imported"},
       ""},
  };
  ScratchDirectory dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cgnsfixture::Writer file("joins.cgns");
    c.write(file);
    file.Close();
    Outcome outcome;
    const std::string state = Import(dir, file.Path(), outcome);
    EXPECT_EQ(outcome.status, c.status) << outcome.out << outcome.err;
    for (const std::string& line : c.lines) {
      EXPECT_THAT(outcome.out,
                  HasSubstr(line.rfind("Warning", 0) == 0 ? line : "CGNS file " + file.Path() + line));
    }
    for (const std::string& text : c.absent) {
      EXPECT_THAT(outcome.out, Not(HasSubstr(text)));
    }
    EXPECT_EQ(Count(state, "<node "), c.nodes) << outcome.out;
    EXPECT_EQ(Count(state, "<element "), c.elements) << outcome.out;
    EXPECT_EQ(Degenerate(state), 0) << state;
    if (!c.node.empty()) {
      EXPECT_THAT(state, HasSubstr(c.node));
    }
    // The overlap is said once for the file.
    if (std::string(c.name) == "overlapping section ranges") {
      EXPECT_EQ(Count(outcome.out, "Warning"), 1) << outcome.out;
    }
  }
}

// Writes the data class at the array (name given), the grid coordinates
// (name null) of zone z, or the base (z 0).
void DataClass(int fn, int b, int z, const char* name, CGNS_ENUMT(DataClass_t) dataClass) {
  const int status = z == 0       ? cg_goto(fn, b, "end")
                     : name == nullptr
                         ? cg_goto(fn, b, "Zone_t", z, "GridCoordinates", 0, "end")
                         : cg_goto(fn, b, "Zone_t", z, "GridCoordinates", 0, name, 0, "end");
  ASSERT_EQ(status, CG_OK) << cg_get_error();
  ASSERT_EQ(cg_dataclass_write(dataClass), CG_OK) << cg_get_error();
}

// Writes conversion factors (scale, offset) on coordinate name of zone z, in
// single precision when single.
void Conversion(int fn, int b, int z, const char* name, double scale, double offset,
                bool single = false) {
  ASSERT_EQ(cg_goto(fn, b, "Zone_t", z, "GridCoordinates", 0, name, 0, "end"), CG_OK)
      << cg_get_error();
  const double factors[2] = {scale, offset};
  const float singles[2] = {static_cast<float>(scale), static_cast<float>(offset)};
  ASSERT_EQ(single ? cg_conversion_write(CGNS_ENUMV(RealSingle), singles)
                   : cg_conversion_write(CGNS_ENUMV(RealDouble), factors),
            CG_OK)
      << cg_get_error();
}

const char* const kX = "CoordinateX";
const char* const kY = "CoordinateY";
const char* const kZ = "CoordinateZ";

struct ClassCase {
  const char* name;
  // Writes the classes and factors on zone z of base b (a unit cube in metres).
  std::function<void(int fn, int b, int z)> write;
  std::vector<double> metres;  // node 8, raw (1, 1, 1), in metres; empty: refused
  std::string line;            // after "CGNS file <path>" or "Error reading CGNS file <path>"
};

std::vector<ClassCase> ClassCases() {
  return {
      {"normalized at the base, scale 2 on every coordinate",
       [](int fn, int b, int z) {
         DataClass(fn, b, 0, nullptr, CGNS_ENUMV(NormalizedByDimensional));
         for (const char* axis : {kX, kY, kZ}) Conversion(fn, b, z, axis, 2, 0);
       },
       {2, 2, 2},
       ": coordinate CoordinateX of zone z of base Base is normalized by dimensional "
       "quantities: its values are converted to lengths as value x 2 + 0\n"},
      {"normalized on the array, single-precision scale and offset on y only",
       [](int fn, int b, int z) {
         DataClass(fn, b, z, kY, CGNS_ENUMV(NormalizedByDimensional));
         Conversion(fn, b, z, kY, 0.5, 3, true);
       },
       {1, 3.5, 1},
       ": coordinate CoordinateY of zone z of base Base is normalized by dimensional "
       "quantities: its values are converted to lengths as value x 0.5 + 3\n"},
      {"normalized without factors",
       [](int fn, int b, int z) {
         DataClass(fn, b, z, nullptr, CGNS_ENUMV(NormalizedByDimensional));
       },
       {1, 1, 1},
       " declares its units: its lengths are read in metres\n"},
      {"factors without a declared class",
       [](int fn, int b, int z) { Conversion(fn, b, z, kZ, 4, -1); },
       {1, 1, 3},
       ": coordinate CoordinateZ of zone z of base Base is of no declared data class: its values "
       "are converted to lengths as value x 4 + -1\n"},
      {"dimensional grid whose array carries factors",
       [](int fn, int b, int z) {
         DataClass(fn, b, 0, nullptr, CGNS_ENUMV(Dimensional));
         Conversion(fn, b, z, kX, 10, 0);
       },
       {1, 1, 1},
       "Warning: CGNS file : coordinate CoordinateX of zone z of base Base is of data class "
       "Dimensional: its conversion scale 10 and offset 0 are not applied\n"},
      {"normalized by unknown quantities, factors not used",
       [](int fn, int b, int z) {
         DataClass(fn, b, 0, nullptr, CGNS_ENUMV(NormalizedByUnknownDimensional));
         Conversion(fn, b, z, kX, 10, 0);
       },
       {1, 1, 1},
       "Warning: CGNS file : the coordinates of 1 zone (the first zone z of base Base) are "
       "normalized by a length the file does not give (data class "
       "NormalizedByUnknownDimensional): they are read as they stand, in metres\n"},
      {"nondimensional parameter on the grid coordinates, dimensional base",
       [](int fn, int b, int z) {
         DataClass(fn, b, 0, nullptr, CGNS_ENUMV(Dimensional));
         DataClass(fn, b, z, nullptr, CGNS_ENUMV(NondimensionalParameter));
       },
       {},
       ": zone z of base Base: coordinate CoordinateX is of data class NondimensionalParameter: "
       "its values are no lengths in a unit the import can know, and the grid is not "
       "imported\n"},
      {"dimensionless constant on the last array",
       [](int fn, int b, int z) {
         DataClass(fn, b, z, kZ, CGNS_ENUMV(DimensionlessConstant));
       },
       {},
       ": zone z of base Base: coordinate CoordinateZ is of data class DimensionlessConstant: "
       "its values are no lengths in a unit the import can know, and the grid is not "
       "imported\n"},
      {"a scale that is no number",
       [](int fn, int b, int z) {
         DataClass(fn, b, 0, nullptr, CGNS_ENUMV(NormalizedByDimensional));
         Conversion(fn, b, z, kY, std::nan(""), 0);
       },
       {},
       ": zone z of base Base: coordinate CoordinateY has the conversion scale nan and offset 0, "
       "which are not finite numbers\n"},
      // An offset beside which the grid's own extent is below a double's step: every
      // vertex would land at one point.
      {"an offset that puts every vertex at one point",
       [](int fn, int b, int z) {
         DataClass(fn, b, 0, nullptr, CGNS_ENUMV(NormalizedByDimensional));
         Conversion(fn, b, z, kX, 1, 8.9e18);
       },
       {},
       ": zone z of base Base: the conversion of coordinate CoordinateX by the scale 1 and the "
       "offset 8.9e+18 makes values the file keeps apart one (0 and 1 both become "
       "8.9e+18), and the grid would lose its shape; the grid is not imported\n"},
      {"a scale of zero",
       [](int fn, int b, int z) { Conversion(fn, b, z, kY, 0, 2); },
       {},
       ": zone z of base Base: the conversion of coordinate CoordinateY by the scale 0 and the "
       "offset 2 makes values the file keeps apart one (0 and 1 both become 2), and the grid "
       "would lose its shape; the grid is not imported\n"},
      {"a scale that takes the values past the range of numbers",
       [](int fn, int b, int z) {
         DataClass(fn, b, 0, nullptr, CGNS_ENUMV(NormalizedByDimensional));
         Conversion(fn, b, z, kX, 1e308, 1e308);
       },
       {},
       ": zone z of base Base: coordinate CoordinateX of vertex 2, 1, lies beyond the range of "
       "numbers once converted by the scale 1e+308 and the offset 1e+308\n"},
  };
}

void PrintTo(const ClassCase& c, std::ostream* out) {
  *out << vornhost_test::CaseName(c.name);
}

class CgnsCoordinateClassTest : public ::testing::TestWithParam<ClassCase> {};

// Coordinates are placed as lengths in the file's unit, in a metric and an English
// host: normalized coordinates by their conversion factors (raw x scale + offset),
// those of no declared class with factors the same way, dimensional ones as they
// stand (factors named as not applied), those normalized by an unknown length as
// they stand with a warning. Coordinates of a class that gives no length (a
// parameter, a constant), factors that are no numbers, and values the factors take
// past the range of numbers refuse the import, naming the coordinate, and nothing
// arrives.
TEST_P(CgnsCoordinateClassTest, CoordinatesArePlacedByTheirDataClassAndConversion) {
  const ClassCase& c = GetParam();
  ScratchDirectory dir;
  SCOPED_TRACE(c.name);
  cgnsfixture::Writer file("classes.cgns");
  const int b = file.Base(3);
  file.Units(b, CGNS_ENUMV(Meter));
  const int z = file.Grid(b, "z", {0, 1}, {0, 1}, {0, 1});
  c.write(file.File(), b, z);
  file.Close();
  for (const Host& host : kHosts) {
    SCOPED_TRACE(host.name);
    Outcome outcome;
    const std::string state = ImportIn(dir, host, file.Path(), outcome);
    std::string line = c.line;
    const std::string warning = "Warning: CGNS file ";
    if (line.rfind(warning, 0) == 0)
      line = warning + file.Path() + line.substr(warning.size());
    else
      line = (c.metres.empty() ? "Error reading CGNS file " : "CGNS file ") + file.Path() + line;
    EXPECT_THAT(outcome.out, HasSubstr(line));
    if (c.metres.empty()) {
      EXPECT_EQ(outcome.status, 1) << outcome.out;
      EXPECT_THAT(outcome.out, Not(HasSubstr("Import complete")));
      EXPECT_EQ(Count(state, "<node "), 0) << state;
      continue;
    }
    EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    EXPECT_THAT(outcome.out, HasSubstr("Import complete.  No errors found."));
    const std::vector<double> xyz = NodeAt(state, 8);
    ASSERT_EQ(xyz.size(), 3u) << state;
    for (std::size_t i = 0; i < 3; ++i)
      EXPECT_NEAR(xyz[i], c.metres[i] * host.perMetre, 1e-9 * host.perMetre) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Each, CgnsCoordinateClassTest, ::testing::ValuesIn(ClassCases()));

// A box 1 x 2 x 3 m, its first index running fastest; vertex 8 at (1, 2, 3).
struct Box {
  std::vector<double> xyz[3];
  Box() {
    for (int k = 0; k < 2; ++k)
      for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
          xyz[0].push_back(i * 1.0);
          xyz[1].push_back(j * 2.0);
          xyz[2].push_back(k * 3.0);
        }
  }
};

struct NamedArraysCase {
  std::string name;
  CGNS_ENUMT(ZoneType_t) type;
  int fileType;
  std::vector<std::pair<const char*, std::vector<double>>> arrays;
  std::string refusal;  // "" when the box arrives
};

// The arrays in every order, in a structured and an unstructured zone, in
// HDF5 and in ADF; and in cylindrical coordinates.
std::vector<NamedArraysCase> NamedArraysCases() {
  const Box box;
  const auto& xyz = box.xyz;
  std::vector<NamedArraysCase> cases;
  const char* const kNames[3] = {"CoordinateX", "CoordinateY", "CoordinateZ"};
  for (const int fileType : {CG_FILE_HDF5, CG_FILE_ADF})
    for (const CGNS_ENUMT(ZoneType_t) type : {CGNS_ENUMV(Structured), CGNS_ENUMV(Unstructured)}) {
      int order[3] = {0, 1, 2};
      do {
        NamedArraysCase c{std::string(fileType == CG_FILE_ADF ? "ADF, " : "HDF5, ") +
                              (type == CGNS_ENUMV(Structured) ? "structured" : "unstructured") +
                              ", stored",
                          type, fileType, {}, ""};
        for (const int axis : order) {
          c.name += std::string(" ") + kNames[axis];
          c.arrays.emplace_back(kNames[axis], xyz[axis]);
        }
        cases.push_back(c);
      } while (std::next_permutation(order, order + 3));
    }
  cases.push_back({"cylindrical",
                   CGNS_ENUMV(Structured),
                   CG_FILE_HDF5,
                   {{"CoordinateR", xyz[0]}, {"CoordinateTheta", xyz[1]}, {"CoordinateZ", xyz[2]}},
                   "its coordinate arrays are CoordinateR, CoordinateTheta and CoordinateZ, not "
                   "CoordinateX, CoordinateY and CoordinateZ; a grid in other coordinates is not "
                   "imported"});
  return cases;
}

void PrintTo(const NamedArraysCase& c, std::ostream* out) {
  *out << vornhost_test::CaseName(c.name);
}

class CgnsNamedArraysTest : public ::testing::TestWithParam<NamedArraysCase> {};

// The format names each coordinate array: a zone whose arrays stand in another
// order (structured or unstructured, HDF5 or ADF) arrives with every vertex where its names
// put it, in a metric and an English host; a grid in other coordinates
// (cylindrical), or with two arrays of one name, is refused naming its arrays.
TEST_P(CgnsNamedArraysTest, CoordinatesAreTakenByTheirNames) {
  const NamedArraysCase& c = GetParam();
  const Box box;
  const auto& xyz = box.xyz;
  const std::vector<cgsize_t> structured = {2, 2, 2, 1, 1, 1, 0, 0, 0};
  const std::vector<cgsize_t> unstructured = {8, 1, 0};
  ScratchDirectory dir;
  cgnsfixture::Writer file("named.cgns", c.fileType);
  const int b = file.Base(3);
  file.Units(b, CGNS_ENUMV(Meter));
  const bool cells = c.type == CGNS_ENUMV(Unstructured);
  const int z = file.ZoneWithArrays(b, "z", c.type, cells ? unstructured : structured, c.arrays);
  if (cells) file.Section(b, z, "hexa", CGNS_ENUMV(HEXA_8), 1, 1, {1, 2, 4, 3, 5, 6, 8, 7});
  file.Close();
  for (const Host& host : kHosts) {
    SCOPED_TRACE(host.name);
    Outcome outcome;
    const std::string state = ImportIn(dir, host, file.Path(), outcome);
    if (!c.refusal.empty()) {
      EXPECT_EQ(outcome.status, 1) << outcome.out;
      EXPECT_THAT(outcome.out, HasSubstr("Error reading CGNS file " + file.Path() +
                                         ": zone z of base Base: " + c.refusal));
      EXPECT_EQ(Count(state, "<node "), 0) << state;
      continue;
    }
    EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    for (int id = 1; id <= 8; ++id) {
      const std::vector<double> at = NodeAt(state, id);
      ASSERT_EQ(at.size(), 3u) << state;
      for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(at[i], xyz[i][static_cast<std::size_t>(id - 1)] * host.perMetre,
                    1e-9 * host.perMetre)
            << "node " << id << " axis " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Each, CgnsNamedArraysTest, ::testing::ValuesIn(NamedArraysCases()));

// A link whose file leads to a descriptor vornhost holds open (here its standard
// error, a regular file) is refused by what the name resolves to, however it is
// spelt, and nothing arrives.
TEST(CgnsImportTest, LinksToOpenDescriptorsAreRefusedHoweverSpelt) {
  ScratchDirectory dir;
  const std::string toDescriptor = dir.File("to descriptor");
  std::filesystem::create_symlink("/dev/fd/2", toDescriptor);
  const std::string toLink = dir.File("to link");
  std::filesystem::create_symlink(toDescriptor, toLink);
  const std::string spellings[] = {"/proc/self/./fd/2", "/proc/self//fd/2",
                                   "/dev/fd/2",         "/dev/stderr",
                                   "/proc/thread-self/fd/2", "/proc/self/fd/../fd/2",
                                   toDescriptor,        toLink};
  for (const std::string& spelling : spellings) {
    SCOPED_TRACE(spelling);
    cgnsfixture::Writer file("descriptor-link.cgns");
    const int b = file.Base(3);
    file.Structured(b, 3, {2, 2, 2}, "own");
    ASSERT_EQ(cg_goto(file.File(), b, "end"), CG_OK) << cg_get_error();
    ASSERT_EQ(cg_link_write("linked", spelling.c_str(), "/Base/own"), CG_OK) << cg_get_error();
    file.Close();
    Outcome outcome;
    const std::string state = Import(dir, file.Path(), outcome);
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    EXPECT_THAT(outcome.out,
                HasSubstr("Error reading CGNS file " + file.Path() + ": a node links to the file " +
                          spelling + ", which names a file descriptor the program holds open\n"));
    EXPECT_EQ(Count(state, "<node "), 0) << state;
  }
}

// The real grid of four structured zones arrives with its one-to-one interfaces
// joined, the wake cuts of the three zones that meet themselves among them.
TEST(CgnsImportTest, RealMultiZoneGridArrivesJoined) {
  const std::string real = kData + "/../../../shared/real-files/vtkdata_multi.cgns";
  if (!std::filesystem::exists(real)) GTEST_SKIP() << "no shared real files";
  ScratchDirectory dir;
  Outcome outcome;
  const std::string state = Import(dir, real, outcome);
  EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
  EXPECT_THAT(outcome.out, HasSubstr("Import complete.  No errors found."));
  EXPECT_EQ(Count(state, "<element "), 28168);
  EXPECT_EQ(Degenerate(state), 0);
  EXPECT_EQ(Count(state, "<node "), 58576 - 1010 - 350) << outcome.out;
}

// A length unit that gives no length (UserDefined) is named with where it is
// declared, the grid is read as it stands in the host's default unit, and the
// import does not end as a clean one; so does a file whose second base repeats
// cells of its first, which arrive once for each base.
TEST(CgnsImportTest, UnitsAndBasesThatCannotBeTakenAsTheyStandAreNamed) {
  ScratchDirectory dir;
  {
    cgnsfixture::Writer file("user_unit.cgns");
    const int b = file.Base(3);
    file.Units(b, CGNS_ENUMV(LengthUnitsUserDefined));
    file.Grid(b, "z", {0, 1}, {0, 1}, {0, 1});
    file.Close();
    for (const Host& host : kHosts) {
      SCOPED_TRACE(host.name);
      Outcome outcome;
      const std::string state = ImportIn(dir, host, file.Path(), outcome);
      EXPECT_THAT(outcome.out,
                  HasSubstr("Warning: CGNS file " + file.Path() +
                            " declares the length unit UserDefined (the first at coordinate "
                            "CoordinateX of zone z of base Base), which gives no length the "
                            "import can convert: its lengths are read as they stand, in "
                            "millimetres\n"));
      EXPECT_THAT(outcome.out, HasSubstr(kPartialLine));
      EXPECT_THAT(outcome.out, Not(HasSubstr("No errors found")));
      EXPECT_EQ(Count(state, "<node "), 8) << state;
    }
  }
  for (const int fileType : {CG_FILE_HDF5, CG_FILE_ADF}) {
    cgnsfixture::Writer file("two_bases.cgns", fileType);
    for (const char* name : {"Base", "Again"}) {
      const int b = file.Base(3, name);
      file.Units(b, CGNS_ENUMV(Meter));
      file.Grid(b, "z", {0, 1, 2}, {0, 1}, {0, 1});
    }
    file.Close();
    for (const Host& host : kHosts) {
      SCOPED_TRACE(host.name);
      Outcome outcome;
      const std::string state = ImportIn(dir, host, file.Path(), outcome);
      EXPECT_THAT(outcome.out,
                  HasSubstr("Warning: CGNS file " + file.Path() +
                            ": 2 cells of base Again repeat cells of base Base (they lie on the "
                            "same points); they are imported as the file gives them, with nodes "
                            "of their own\n"));
      EXPECT_THAT(outcome.out, HasSubstr("Import complete.  No errors found.  1 warning"));
      EXPECT_EQ(Count(state, "<node "), 24) << state;
      EXPECT_EQ(Count(state, "<element "), 4) << state;
    }
  }
}

}  // namespace

namespace {

// The import log lines of each import in a vornhost's output, without the times.
std::vector<std::string> ImportLogs(const std::string& out) {
  std::vector<std::string> logs(1);
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("Time taken", 0) == 0 || line.rfind("Total import time", 0) == 0) continue;
    logs.back() += line + "\n";
    if (line.rfind("result: ", 0) == 0) logs.emplace_back();
  }
  logs.pop_back();
  return logs;
}

// Files imported one after another in one vornhost (a damaged one among them, after
// which the reader starts afresh) arrive as each does imported alone, in metric and
// English hosts: no grid, unit or message of one import reaches the next.
TEST(CgnsImportTest, FilesImportedInTurnArriveAsEachAlone) {
  const std::vector<std::string> files = {
      kData + "/cgns/metre_hexa.cgns", kData + "/cgns/2-bad-format-a.cgns",
      kData + "/cgns/metre_hexa.cgns", kData + "/cgns/no_units_hexa.cgns",
      kData + "/cgns/metre_hexa.cgns"};
  for (const Host& host : kHosts) {
    SCOPED_TRACE(host.name);
    ScratchDirectory dir;
    std::string commands, alone;
    std::size_t nodes = 0;
    for (const std::string& file : files) {
      commands += "import --type 4 --file " + file + "\n";
      std::vector<std::string> words = host.words;
      words.insert(words.end(), {"--save", dir.File("alone.xml"), "import", "--type", "4",
                                 "--file", file});
      const Outcome one = dir.Run(words, CleanEnvironment({}));
      alone += one.out;
      nodes += static_cast<std::size_t>(Count(ReadFile(dir.File("alone.xml")), "<node "));
    }
    std::ofstream(dir.File("imports.txt")) << commands;
    std::vector<std::string> words = host.words;
    words.insert(words.end(), {"--save", dir.File("all.xml"), "run", dir.File("imports.txt")});
    const Outcome all = dir.Run(words, CleanEnvironment({}));
    const std::vector<std::string> logs = ImportLogs(all.out);
    ASSERT_EQ(logs.size(), files.size()) << all.out << all.err;
    EXPECT_EQ(logs, ImportLogs(alone));
    EXPECT_THAT(logs[1], HasSubstr("Error reading CGNS file " + files[1]));
    EXPECT_EQ(Count(logs[4], "Import complete.  No errors found."), 1) << logs[4];
    EXPECT_EQ(static_cast<std::size_t>(Count(ReadFile(dir.File("all.xml")), "<node ")), nodes);
  }
}

}  // namespace
