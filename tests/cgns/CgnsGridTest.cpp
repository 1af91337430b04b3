#include <cgns_io.h>
#include <gtest/gtest.h>
#include <hdf5.h>
#include <sys/stat.h>

#include <fstream>
#include <limits>
#include <memory>

#include "import_model/LogCapture.h"
#include "cgns/CgnsFixtures.h"
#include "cgns/reader/CgnsGrid.h"
#include "import_model/model/ElementStore.h"

namespace BrennVorn {
namespace {

using cgnsfixture::Overwrite;
using cgnsfixture::RecordingSink;
using cgnsfixture::Writer;

int Read(const std::string& path, RecordingSink& sink, int* unitSystem = nullptr) {
  int units = -1;
  const int result = ReadCgnsGrid(path, sink, units);
  if (unitSystem) *unitSystem = units;
  return result;
}

// Read, and the number of kinds of what was passed over.
int ReadLeavingOut(const std::string& path, RecordingSink& sink, int& leftOut) {
  int units = -1;
  return ReadCgnsGrid(path, sink, units, false, &leftOut);
}

TEST(CgnsGridTest, StructuredZonesNumberNodesAndHexahedraAcrossZones) {
  Writer file("structured.cgns");
  const int b = file.Base(3);
  file.Structured(b, 3, {3, 2, 2}, "first");
  file.Structured(b, 3, {2, 2, 2}, "second", 5);  // apart from the first
  file.Close();

  RecordingSink sink;
  ASSERT_EQ(Read(file.Path(), sink), 0);
  ASSERT_EQ(sink.nodes.size(), 20u);
  EXPECT_EQ(sink.nodes[4].id, 5);
  EXPECT_EQ(sink.nodes[4].x, 1.0);  // vertex (1, 1, 0)
  EXPECT_EQ(sink.nodes[4].y, 1.0);
  ASSERT_EQ(sink.elements.size(), 3u);
  EXPECT_EQ(sink.elements[0].nodes, (std::vector<int>{1, 2, 5, 4, 7, 8, 11, 10}));
  EXPECT_EQ(sink.elements[0].code, kHexa8);
  EXPECT_EQ(sink.elements[0].collector, "first");
  EXPECT_EQ(sink.elements[1].nodes, (std::vector<int>{2, 3, 6, 5, 8, 9, 12, 11}));
  EXPECT_EQ(sink.elements[2].id, 3);
  EXPECT_EQ(sink.elements[2].collector, "second");
  EXPECT_EQ(sink.elements[2].nodes, (std::vector<int>{13, 14, 16, 15, 17, 18, 20, 19}));
}

TEST(CgnsGridTest, TwoDimensionalStructuredZoneGivesNodesOnly) {
  Writer file("structured2d.cgns");
  file.Structured(file.Base(2), 2, {3, 3}, "plate");
  file.Close();
  LogCapture log;
  RecordingSink sink;
  ASSERT_EQ(Read(file.Path(), sink), 0);
  EXPECT_EQ(sink.nodes.size(), 9u);
  EXPECT_TRUE(sink.elements.empty());
  EXPECT_EQ(log.Text(), "CGNS file " + file.Path() +
                            " declares no units: its lengths are read in millimetres\n"
                            "Warning: 4 face cells of two-dimensional structured zones in CGNS "
                            "file " +
                            file.Path() + " were not imported\n");
}

// Two unstructured zones: the second one's connectivity goes through its vertex map.
TEST(CgnsGridTest, UnstructuredSectionsTranslateVerticesAndSkipUnsupportedTypes) {
  Writer file("unstructured.cgns");
  const int b = file.Base(3);
  const std::vector<double> xyz[3] = {{0, 1, 0, 0, 1}, {0, 0, 1, 0, 1}, {0, 0, 0, 1, 1}};
  const int z1 = file.Unstructured(b, xyz, 1, "one");
  file.Section(b, z1, "tets1", CGNS_ENUMV(TETRA_4), 1, 1, {1, 2, 3, 4});
  const int z2 = file.Unstructured(b, xyz, 2, "two");
  file.Section(b, z2, "tets", CGNS_ENUMV(TETRA_4), 1, 2, {1, 2, 3, 4, 2, 3, 4, 5});
  file.Section(b, z2, "nine", CGNS_ENUMV(QUAD_9), 3, 3, {1, 2, 3, 4, 5, 1, 2, 3, 4});
  file.Section(b, z2, "bars", CGNS_ENUMV(BAR_3), 4, 4, {1, 2, 3});
  file.Close();

  RecordingSink sink;
  ASSERT_EQ(Read(file.Path(), sink), 0);
  EXPECT_EQ(sink.nodes.size(), 10u);
  ASSERT_EQ(sink.elements.size(), 4u);
  EXPECT_EQ(sink.elements[1].collector, "tets");
  EXPECT_EQ(sink.elements[1].code, kTet4);
  EXPECT_EQ(sink.elements[1].id, 2);
  EXPECT_EQ(sink.elements[1].nodes, (std::vector<int>{6, 7, 8, 9}));
  EXPECT_EQ(sink.elements[2].nodes, (std::vector<int>{7, 8, 9, 10}));
  EXPECT_EQ(sink.elements[3].code, kBeam);  // BAR_3 keeps its three nodes
  EXPECT_EQ(sink.elements[3].nodes, (std::vector<int>{6, 7, 8}));
}

TEST(CgnsGridTest, MixedSectionsCreateEachElementByItsOwnType) {
  const std::vector<double> xyz[3] = {{0, 1, 1, 0}, {0, 0, 1, 1}, {0, 0, 0, 0}};
  {
    Writer file("mixed.cgns");
    const int b = file.Base(2);
    const int z = file.Unstructured(b, xyz, 2, "z");
    file.Mixed(b, z, "shells", 1, 2, {CGNS_ENUMV(TRI_3), 1, 2, 3, CGNS_ENUMV(QUAD_4), 1, 2, 3, 4},
               {0, 4, 9});
    file.Close();
    RecordingSink sink;
    ASSERT_EQ(Read(file.Path(), sink), 0);
    ASSERT_EQ(sink.elements.size(), 2u);
    EXPECT_EQ(sink.elements[0].code, kTri3);
    EXPECT_EQ(sink.elements[0].nodes, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(sink.elements[1].code, kQuad4);
    EXPECT_EQ(sink.elements[1].collector, "shells");
  }
  {
    Writer file("mixed9.cgns");
    const int b = file.Base(2);
    const int z = file.Unstructured(b, xyz, 1, "z");
    file.Mixed(b, z, "nine", 1, 1, {CGNS_ENUMV(QUAD_9), 1, 2, 3, 4, 1, 2, 3, 4, 1}, {0, 10});
    file.Close();
    LogCapture log;
    RecordingSink sink;
    EXPECT_EQ(Read(file.Path(), sink), 1);
    EXPECT_NE(log.Text().find("Error reading CGNS file " + file.Path() +
                              ": section nine: element 1 is of type QUAD_9; unknown elem type\n"),
              std::string::npos)
        << log.Text();
  }
}

TEST(CgnsGridTest, LengthUnitOfTheFirstBasePicksTheUnitSystem) {
  const std::pair<CGNS_ENUMT(LengthUnits_t), int> cases[] = {{CGNS_ENUMV(Inch), 6},
                                                             {CGNS_ENUMV(Meter), 0},
                                                             {CGNS_ENUMV(Foot), 1},
                                                             {CGNS_ENUMV(Centimeter), 5},
                                                             {CGNS_ENUMV(Millimeter), 4}};
  for (const auto& c : cases) {
    Writer file("units.cgns");
    const int b = file.Base(2);
    file.Units(b, c.first);
    file.Structured(b, 2, {2, 2}, "z");
    file.Close();
    RecordingSink sink;
    int units = -1;
    ASSERT_EQ(Read(file.Path(), sink, &units), 0);
    EXPECT_EQ(units, c.second) << c.first;
  }
  Writer file("nounits.cgns");
  file.Structured(file.Base(2), 2, {2, 2}, "z");
  file.Close();
  RecordingSink sink;
  int units = -1;
  ASSERT_EQ(Read(file.Path(), sink, &units), 0);
  EXPECT_EQ(units, 4);

  // Every base is read in the first declared unit: a second base in another one
  // has its lengths converted; one that declares none is read in it.
  for (const auto second : {CGNS_ENUMV(Meter), CGNS_ENUMV(LengthUnitsNull)}) {
    Writer two("twobases.cgns");
    const int first = two.Base(3, "First");
    two.Units(first, CGNS_ENUMV(Millimeter));
    two.Structured(first, 3, {2, 2, 2}, "a");
    const int other = two.Base(3, "Second");
    if (second != CGNS_ENUMV(LengthUnitsNull)) two.Units(other, second);
    two.Structured(other, 3, {2, 2, 2}, "b");
    two.Close();
    LogCapture log;
    RecordingSink read;
    int units = -1;
    ASSERT_EQ(Read(two.Path(), read, &units), 0) << log.Text();
    EXPECT_EQ(units, 4);
    ASSERT_EQ(read.nodes.size(), 16u);
    EXPECT_EQ(read.nodes[9].x, second == CGNS_ENUMV(Meter) ? 1000 : 1);
  }
}

// Zones of one base that touch share the nodes of the face between them: the later
// zone's vertices there are the earlier zone's nodes (found within rounding), and
// the log names both zones. Zones of another base keep their own nodes; one that
// repeats cells of the first base is named, but nothing is left out.
TEST(CgnsGridTest, ZonesOfABaseShareTheNodesWhereTheyTouch) {
  Writer file("touching.cgns");
  const int b = file.Base(3);
  file.Structured(b, 3, {3, 2, 2}, "a");            // x from 0 to 2
  file.Structured(b, 3, {2, 2, 2}, "b", 2 + 1e-9);  // x from 2 to 3
  file.Structured(file.Base(3, "Other"), 3, {3, 2, 2}, "c");
  file.Close();
  LogCapture log;
  RecordingSink sink;
  int leftOut = -1;
  ASSERT_EQ(ReadLeavingOut(file.Path(), sink, leftOut), 0);
  EXPECT_EQ(leftOut, 0);
  EXPECT_NE(log.Text().find(": 2 cells of base Other repeat cells of base Base"), std::string::npos)
      << log.Text();
  ASSERT_EQ(sink.nodes.size(), 12u + 4u + 12u);
  for (std::size_t i = 0; i < sink.nodes.size(); ++i)
    EXPECT_EQ(sink.nodes[i].id, static_cast<int>(i) + 1);
  EXPECT_EQ(sink.nodes[12].x, 3 + 1e-9);  // b's first vertex of its own
  ASSERT_EQ(sink.elements.size(), 2u + 1u + 2u);
  EXPECT_EQ(sink.elements[2].collector, "b");
  EXPECT_EQ(sink.elements[2].nodes, (std::vector<int>{3, 13, 14, 6, 9, 15, 16, 12}));
  EXPECT_EQ(sink.elements[3].nodes, (std::vector<int>{17, 18, 21, 20, 23, 24, 27, 26}));
  EXPECT_NE(log.Text().find("CGNS file " + file.Path() +
                            ": 4 nodes of zone b of base Base lie where nodes of zone a lie; each "
                            "is merged with the nearest of them\n"),
            std::string::npos)
      << log.Text();
  EXPECT_EQ(log.Text().find("zone c"), std::string::npos) << log.Text();
}

// A section whose element range runs into that of an earlier section of its zone
// keeps every element, each numbered by the import's own counter; the overlap is
// said once for the file. The second zone repeats a cell of the first rather than
// touching it: it keeps nodes of its own, is named, and the read is not a clean one.
TEST(CgnsGridTest, SectionsClaimingOneElementRangeKeepEveryElement) {
  Writer file("overlap.cgns");
  const int b = file.Base(3);
  const std::vector<double> xyz[3] = {{0, 1, 1, 0}, {0, 0, 1, 1}, {0, 0, 0, 0}};
  const int z = file.Unstructured(b, xyz, 4, "z");
  file.Section(b, z, "A", CGNS_ENUMV(TRI_3), 1, 2, {1, 2, 3, 1, 3, 4});
  file.Section(b, z, "B", CGNS_ENUMV(TRI_3), 2, 4, {2, 3, 4, 4, 3, 2, 1, 2, 4});
  file.Section(b, z, "C", CGNS_ENUMV(QUAD_4), 1, 1, {1, 2, 3, 4});
  const int other = file.Unstructured(b, xyz, 1, "zz");
  file.Section(b, other, "D", CGNS_ENUMV(QUAD_4), 1, 1, {1, 2, 3, 4});
  file.Close();
  LogCapture log;
  RecordingSink sink;
  int leftOut = -1;
  ASSERT_EQ(ReadLeavingOut(file.Path(), sink, leftOut), 0);
  EXPECT_EQ(leftOut, 1);
  ASSERT_EQ(sink.elements.size(), 7u);
  for (std::size_t e = 0; e < sink.elements.size(); ++e)
    EXPECT_EQ(sink.elements[e].id, static_cast<int>(e) + 1);
  EXPECT_EQ(sink.elements[3].collector, "B");
  EXPECT_EQ(sink.elements[3].nodes, (std::vector<int>{4, 3, 2}));
  EXPECT_EQ(sink.elements[6].collector, "D");
  EXPECT_EQ(sink.elements[6].nodes, (std::vector<int>{5, 6, 7, 8}));
  const std::string warning = "Warning: CGNS file " + file.Path() +
                              ": the element range 2 to 4 of section B of zone z runs into that "
                              "of its section A (and the file may hold more such ranges); every "
                              "element is imported with a number of its own\n";
  EXPECT_NE(log.Text().find(warning), std::string::npos) << log.Text();
  EXPECT_EQ(log.Text().find("runs into", log.Text().find(warning) + warning.size()),
            std::string::npos);
  EXPECT_NE(log.Text().find("Warning: CGNS file " + file.Path() +
                            ": zone zz of base Base repeats cells of zone z (they lie on the same "
                            "points); it is not joined with the zones it touches and keeps nodes "
                            "of its own\n"),
            std::string::npos)
      << log.Text();
}

// What a grid holds and the host cannot take is counted, one line per kind; the
// log says in which units the lengths are read.
TEST(CgnsGridTest, WhatIsPassedOverIsCountedAndTheUnitsAreSaid) {
  Writer file("passed.cgns");
  const int b = file.Base(3);
  const std::vector<double> xyz[3] = {{0, 1, 1, 0}, {0, 0, 1, 1}, {0, 0, 0, 0}};
  const int z = file.Unstructured(b, xyz, 1, "z");
  file.Section(b, z, "quad", CGNS_ENUMV(QUAD_4), 1, 1, {1, 2, 3, 4});
  file.Section(b, z, "nine", CGNS_ENUMV(QUAD_9), 2, 3, std::vector<cgsize_t>(18, 1));
  file.Structured(file.Base(2, "Surface"), 2, {3, 2}, "flat");
  file.Close();
  LogCapture log;
  RecordingSink sink;
  int leftOut = -1;
  ASSERT_EQ(ReadLeavingOut(file.Path(), sink, leftOut), 0);
  EXPECT_EQ(leftOut, 2);
  EXPECT_EQ(sink.elements.size(), 1u);
  const std::string& text = log.Text();
  EXPECT_NE(text.find("CGNS file " + file.Path() +
                      " declares no units: its lengths are read in millimetres\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Warning: 2 elements of type QUAD_9 in CGNS file " + file.Path() +
                      " were not imported\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Warning: 2 face cells of two-dimensional structured zones in CGNS file " +
                      file.Path() + " were not imported\n"),
            std::string::npos)
      << text;
}


// Refusals name the file, the place in it and the reason: non-finite coordinates, a
// grid of two physical dimensions, a file of a newer library, and a failing read
// whose library text is left over from an earlier call.
TEST(CgnsGridTest, RefusalsNameThePlaceAndTheReason) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (const double bad : {nan, inf}) {
    Writer file("nonfinite.cgns");
    const std::vector<double> xyz[3] = {{0, 1, 1}, {0, bad, 1}, {0, 0, 0}};
    const int b = file.Base(3);
    file.Section(b, file.Unstructured(b, xyz, 1, "z"), "tri", CGNS_ENUMV(TRI_3), 1, 1, {1, 2, 3});
    file.Close();
    LogCapture log;
    RecordingSink sink;
    EXPECT_EQ(Read(file.Path(), sink), 1);
    EXPECT_NE(log.Text().find("Error reading CGNS file " + file.Path() +
                              ": zone 1 of base 1: coordinate CoordinateY of vertex 2 is not a "
                              "finite number\n"),
              std::string::npos)
        << log.Text();
    EXPECT_TRUE(sink.nodes.empty());
  }
  {
    Writer file("flat.cgns");
    int b = 0;
    ASSERT_EQ(cg_base_write(file.File(), "Plane", 2, 2, &b), CG_OK);
    file.Close();
    LogCapture log;
    RecordingSink sink;
    EXPECT_EQ(Read(file.Path(), sink), 1);
    EXPECT_NE(log.Text().find("Error reading CGNS file " + file.Path() +
                              ": base Plane is of physical dimension 2; only grids of physical "
                              "dimension 3 can be imported\n"),
              std::string::npos)
        << log.Text();
  }
  {
    Writer file("newer.cgns", CG_FILE_ADF);
    file.Structured(file.Base(3), 3, {2, 2, 2}, "z");
    file.Close();
    const float version = 4.4f;
    Overwrite(file.Path(), "CGNSLibraryVersion", &version);
    LogCapture log;
    RecordingSink sink;
    EXPECT_EQ(Read(file.Path(), sink), 1);
    EXPECT_NE(log.Text().find("Error reading CGNS file " + file.Path() +
                              ": it was written by version 4.40 of the CGNS library; this import "
                              "reads ADF files of versions up to 3.40\n"),
              std::string::npos)
        << log.Text();
  }
  {
    // A section whose element range runs backwards: whatever the library says of
    // it, the text left from its failing look for units (the file has none) is no
    // reason given.
    Writer file("range.cgns", CG_FILE_ADF);
    const std::vector<double> xyz[3] = {{0, 1, 1}, {0, 0, 1}, {0, 0, 0}};
    const int b = file.Base(3);
    file.Section(b, file.Unstructured(b, xyz, 1, "z"), "tri", CGNS_ENUMV(TRI_3), 1, 1, {1, 2, 3});
    file.Close();
    const int range[2] = {3, 1};
    Overwrite(file.Path(), "/Base/z/tri/ElementRange", range);
    LogCapture log;
    RecordingSink sink;
    if (Read(file.Path(), sink) != 0) {
      EXPECT_NE(log.Text().find("Error reading CGNS file " + file.Path() + ": "), std::string::npos)
          << log.Text();
    }
    EXPECT_EQ(log.Text().find("DimensionalUnits_t Node doesn't exist"), std::string::npos)
        << log.Text();
  }
}

// An ADF file of a newer library is refused as such, naming both versions, before
// anything else the check finds in it; an HDF5 file of a major version past the
// next is refused the same way (here before a format text longer than the room the
// library reads it into).
TEST(CgnsGridTest, NewerFilesAreNamedByTheirVersionFirst) {
  for (const int fileType : {CG_FILE_HDF5, CG_FILE_ADF}) {
    Writer file(fileType == CG_FILE_HDF5 ? "newer52.cgns" : "newer42-adf.cgns", fileType);
    file.Structured(file.Base(3), 3, {2, 2, 2}, "z");
    file.Close();
    const float version = fileType == CG_FILE_HDF5 ? 5.2f : 4.2f;
    Overwrite(file.Path(), "CGNSLibraryVersion", &version);
    if (fileType == CG_FILE_HDF5) {
      const hid_t h5 = H5Fopen(file.Path().c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
      ASSERT_GE(h5, 0);
      ASSERT_GE(H5Ldelete(h5, " format", H5P_DEFAULT), 0);
      const hsize_t size = 33;
      const hid_t space = H5Screate_simple(1, &size, nullptr);
      const hid_t set =
          H5Dcreate2(h5, " format", H5T_NATIVE_CHAR, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
      const std::string text(33, 'I');
      ASSERT_GE(H5Dwrite(set, H5T_NATIVE_CHAR, H5S_ALL, H5S_ALL, H5P_DEFAULT, text.data()), 0);
      H5Dclose(set);
      H5Sclose(space);
      H5Fclose(h5);
    }
    LogCapture log;
    RecordingSink sink;
    EXPECT_EQ(Read(file.Path(), sink), 1);
    EXPECT_EQ(log.Text(), "Error reading CGNS file " + file.Path() +
                              (fileType == CG_FILE_HDF5
                                   ? ": it was written by version 5.20 of the CGNS library; this "
                                     "import reads HDF5 files of versions up to 4.x\n"
                                   : ": it was written by version 4.20 of the CGNS library; this "
                                     "import reads ADF files of versions up to 3.40\n"));
  }
}

// An HDF5 file is left closed however its read ends: read whole (with the walk's
// record of its tree or through the library alone; a file of version 4 from the
// record either way), or refused as the file of a newer library before its tree is
// walked. A handle kept too long would keep the file open (and rewritten in
// place, read as it was).
TEST(CgnsGridTest, Hdf5FilesAreLeftClosedHoweverTheReadEnds) {
  Writer file("closed.cgns", CG_FILE_HDF5);
  file.Structured(file.Base(3), 3, {2, 2, 2}, "z");
  file.Close();
  for (const bool throughLibrary : {false, true}) {
    for (const float version : {3.4f, 4.4f, 5.1f, 3.4f}) {
      Overwrite(file.Path(), "CGNSLibraryVersion", &version);
      LogCapture log;
      RecordingSink sink;
      int units = -1;
      EXPECT_EQ(ReadCgnsGrid(file.Path(), sink, units, throughLibrary), version < 5 ? 0 : 1)
          << log.Text();
      EXPECT_EQ(sink.elements.size(), version < 5 ? 1u : 0u) << version;
      EXPECT_EQ(H5Fget_obj_count(H5F_OBJ_ALL, H5F_OBJ_ALL), 0) << version << throughLibrary;
    }
  }
}

// Paths of any length, with blanks, reach the library through a short name of the
// file: a good file reads, a newer one is refused naming its whole path (the
// library would have written a long one past the room of its message), whether
// the file's own name is short or long.
TEST(CgnsGridTest, FilesAtLongPathsAreReadOrRefusedByTheirWholePath) {
  std::string folder = ::testing::TempDir() + std::to_string(getpid()) + "_a long folder " +
                       std::string(120, 'd');
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  folder += "/" + std::string(90, 'e') + " x";
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  for (const std::string& own : {std::string("short name.cgns"), std::string(100, 'n') + ".cgns"}) {
    for (const float version : {3.4f, 4.4f}) {
      Writer file("long.cgns", CG_FILE_ADF);
      file.Structured(file.Base(3), 3, {2, 2, 2}, "z");
      file.Close();
      Overwrite(file.Path(), "CGNSLibraryVersion", &version);
      const std::string path = folder + "/" + own;
      ASSERT_EQ(std::rename(file.Path().c_str(), path.c_str()), 0);
      ASSERT_GT(path.size(), 200u);
      LogCapture log;
      RecordingSink sink;
      if (version < 4) {
        EXPECT_EQ(Read(path, sink), 0) << log.Text();
        EXPECT_EQ(sink.elements.size(), 1u);
      } else {
        EXPECT_EQ(Read(path, sink), 1);
        EXPECT_NE(log.Text().find("Error reading CGNS file " + path +
                                  ": it was written by version 4.40 of the CGNS library"),
                  std::string::npos)
            << log.Text();
      }
      std::remove(path.c_str());
    }
  }
  ::rmdir(folder.c_str());
  ::rmdir(folder.substr(0, folder.rfind('/')).c_str());
}

TEST(CgnsGridTest, BadFilesEndInAnErrorInTheLog) {
  RecordingSink sink;
  {
    LogCapture log;
    const std::string path = ::testing::TempDir() + "no-such-file.cgns";
    EXPECT_EQ(Read(path, sink), 1);
    EXPECT_NE(log.Text().find("Error reading CGNS file " + path + ": "), std::string::npos);
  }
  {
    const std::string path = ::testing::TempDir() + std::to_string(getpid()) + "_garbage.cgns";
    std::ofstream(path) << "this is not a CGNS file\n";
    LogCapture log;
    EXPECT_EQ(Read(path, sink), 1);
    EXPECT_NE(log.Text().find("Error reading CGNS file " + path + ": "), std::string::npos);
    std::remove(path.c_str());
  }
  {
    Writer file("twocoords.cgns");
    const std::vector<double> xyz[3] = {{0, 1}, {0, 1}, {0, 1}};
    file.Unstructured(file.Base(3), xyz, 1, "z", 2);
    file.Close();
    LogCapture log;
    EXPECT_EQ(Read(file.Path(), sink), 1);
    EXPECT_NE(log.Text().find("Error reading CGNS file " + file.Path() +
                              ": zone 1 of base 1 has 2 coordinate arrays; nb of coords isn't 3\n"),
              std::string::npos)
        << log.Text();
  }
  EXPECT_TRUE(sink.nodes.empty());
}

std::string DamagedFile(const std::string& name) {
  return std::string(BRENN_TEST_DATA) + "/cgns/" + name;
}

// A copy of a file with some bytes overwritten.
std::string PatchedCopy(const std::string& from, const std::string& name, std::size_t at,
                        const std::string& bytes) {
  std::ifstream in(from, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  data.replace(at, bytes.size(), bytes);
  const std::string path = ::testing::TempDir() + std::to_string(getpid()) + "_" + name;
  std::ofstream(path, std::ios::binary) << data;
  return path;
}

// Damaged files that used to end the process inside the CGNS library (an abort on
// the second of two opens, an allocation of gigabytes, a section whose values are
// stored as bytes, a coordinate array relabelled as a data class, which the library
// reads as text of three dimensions, a section header stored as complex numbers,
// which the library reads through a pointer it never set, a donor name longer than
// the library's copy of it; and files the library read past the end of its buffers:
// a base iteration's zone counts stored as characters, which it reads as integers, a
// boundary range holding fewer values than its zone's first and last index) are
// refused before the library reads their tree, and the same process goes on to read
// a good file.
TEST(CgnsGridTest, DamagedFilesAreRefusedAndAGoodFileStillReads) {
  // The gigabyte file with its end-of-file field mended, so that only the size
  // its zone node declares is wrong.
  const std::string mended =
      PatchedCopy(DamagedFile("oom-2GB-zone-node.cgns"), "mended-oom.cgns", 146, "000000010000");
  // A one-to-one connection whose donor name is rewritten to 40 characters, which
  // the library copied whole into a name of 32.
  Writer longDonor("long-donor.cgns", CG_FILE_ADF);
  {
    const int b = longDonor.Base(3);
    const int z = longDonor.Structured(b, 3, {3, 2, 2}, "blk");
    longDonor.Structured(b, 3, {3, 2, 2}, "blk2");
    const cgsize_t receiver[6] = {3, 1, 1, 3, 2, 2}, donor[6] = {1, 1, 1, 1, 2, 2};
    const int transform[3] = {1, 2, 3};
    int joint = 0;
    EXPECT_EQ(
        cg_1to1_write(longDonor.File(), b, z, "joint", "blk2", receiver, donor, transform, &joint),
        CG_OK);
    longDonor.Close();
    int file = 0;
    double root = 0, node = 0;
    const cgsize_t length = 40;
    ASSERT_EQ(cgio_open_file(longDonor.Path().c_str(), CGIO_MODE_MODIFY, CGIO_FILE_NONE, &file),
              CG_OK);
    ASSERT_EQ(cgio_get_root_id(file, &root), CG_OK);
    ASSERT_EQ(cgio_get_node_id(file, root, "/Base/blk/ZoneGridConnectivity/joint", &node), CG_OK);
    EXPECT_EQ(cgio_set_dimensions(file, node, "C1", 1, &length), CG_OK);
    EXPECT_EQ(cgio_write_all_data(file, node, std::string(40, 'd').data()), CG_OK);
    EXPECT_EQ(cgio_close_file(file), CG_OK);
  }
  const std::pair<std::string, std::string> cases[] = {
      {DamagedFile("1-truncated-adf.cgns"), "shorter than its ADF header declares"},
      {DamagedFile("2-bad-format-a.cgns"), "the ADF header is cut short"},
      {DamagedFile("oom-2GB-zone-node.cgns"), "shorter than its ADF header declares"},
      {mended, "more data than the file holds"},
      {DamagedFile("b1-element-type.cgns"), "data of type B1, which CGNS does not define"},
      {DamagedFile("text-node-three-dimensions.cgns"),
       "a node of label DataClass_t declares 3 dimensions, more than the 2 the CGNS library "
       "reads for its text"},
      {DamagedFile("complex-element-header.cgns"),
       "a node of label Elements_t holds data of type X4, which the CGNS library cannot read "
       "there"},
      {longDonor.Path(),
       "a node of label GridConnectivity1to1_t holds a donor name of 40 characters, more than the "
       "32 the CGNS library reads"},
      {DamagedFile("base-iteration-counts-as-text.cgns"),
       "a node of label DataArray_t named NumberOfZones holds data of type C1, which the CGNS "
       "library reads as integers"},
      {DamagedFile("range-short-of-its-zone.cgns"),
       "a node of label IndexRange_t named PointRange holds 3 values, fewer than the 6 the CGNS "
       "library reads for a range in its zone"},
      {DamagedFile("hole-range-short.cgns"),
       "a node of label IndexRange_t named Window holds 3 values, fewer than the 6 the CGNS "
       "library reads for a range in its zone"},
      {DamagedFile("1-truncated-adf.cgns"), "shorter than its ADF header declares"},
  };
  for (const auto& c : cases) {
    LogCapture log;
    RecordingSink sink;
    EXPECT_EQ(Read(c.first, sink), 1) << c.first;
    EXPECT_NE(log.Text().find("Error reading CGNS file " + c.first + ": "), std::string::npos)
        << log.Text();
    EXPECT_NE(log.Text().find(c.second), std::string::npos) << log.Text();
    EXPECT_TRUE(sink.nodes.empty());
  }
  std::remove(mended.c_str());

  for (const int fileType : {CG_FILE_ADF, CG_FILE_HDF5}) {
    Writer file("after-damaged.cgns", fileType);
    file.Structured(file.Base(3), 3, {2, 2, 2}, "block");
    file.Close();
    RecordingSink sink;
    ASSERT_EQ(Read(file.Path(), sink), 0) << fileType;
    EXPECT_EQ(sink.nodes.size(), 8u);
    EXPECT_EQ(sink.elements.size(), 1u);
  }
}

// A node's type, label or name attribute that the CGNS library would read past its
// room (it reads every value an attribute holds, at its stored size) is refused before
// the library reads it: a text too long, several texts that fit one by one, a text of
// any length behind a pointer where only the two letters of a type fit.
TEST(CgnsGridTest, Hdf5AttributesLargerThanTheLibraryReadsAreRefused) {
  struct Case {
    const char* node;
    const char* attribute;
    std::size_t size;  // of each value; 0 for a text of variable length
    hsize_t values;
    const char* expected;
  };
  const Case cases[] = {
      {"/Base/z", "label", 40, 1, "\"label\" of the node /Base/z holds a text longer than the 32"},
      {"/Base/z", "label", 33, 4, "\"label\" of the node /Base/z holds a text longer than the 32"},
      {"/Base/z/GridCoordinates", "type", 3, 2,
       "\"type\" of the node /Base/z/GridCoordinates holds a text longer than the 2"},
      {"/Base/z/GridCoordinates", "type", 0, 1,
       "\"type\" of the node /Base/z/GridCoordinates holds a text longer than the 2"},
  };
  for (const Case& c : cases) {
    Writer file("attribute-overrun.cgns", CG_FILE_HDF5);
    file.Structured(file.Base(3), 3, {2, 2, 2}, "z");
    file.Close();
    const hid_t h5 = H5Fopen(file.Path().c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
    ASSERT_GE(h5, 0);
    const hid_t group = H5Gopen2(h5, c.node, H5P_DEFAULT);
    ASSERT_GE(group, 0) << c.node;
    ASSERT_GE(H5Adelete(group, c.attribute), 0);
    const hid_t type = H5Tcopy(H5T_C_S1);
    ASSERT_GE(H5Tset_size(type, c.size > 0 ? c.size : H5T_VARIABLE), 0);
    const hid_t space = H5Screate_simple(1, &c.values, nullptr);
    const hid_t attribute =
        H5Acreate2(group, c.attribute, type, space, H5P_DEFAULT, H5P_DEFAULT);
    ASSERT_GE(attribute, 0);
    if (c.size > 0) {
      const std::string text(c.size * c.values, 'L');
      EXPECT_GE(H5Awrite(attribute, type, text.data()), 0);
    } else {
      const char* text = "DataArray_t";
      EXPECT_GE(H5Awrite(attribute, type, &text), 0);
    }
    H5Aclose(attribute);
    H5Sclose(space);
    H5Tclose(type);
    H5Gclose(group);
    H5Fclose(h5);
    LogCapture log;
    RecordingSink sink;
    EXPECT_EQ(Read(file.Path(), sink), 1) << c.node << " " << c.attribute;
    EXPECT_NE(log.Text().find("Error reading CGNS file " + file.Path() + ": the HDF5 attribute " +
                              c.expected),
              std::string::npos)
        << log.Text();
    EXPECT_TRUE(sink.nodes.empty());
  }
}

// The refusals stop at the shapes the library cannot read: a file the library itself
// wrote with descriptors, data classes, units, families, boundary conditions and
// their data sets, flow equations, connectivity, overset holes, motion, base and
// zone iterative data and user data (text arrays of two and three dimensions among
// them, ranges of structured and unstructured zones) is read.
TEST(CgnsGridTest, FilesFullOfTextTheLibraryWroteAreRead) {
  auto ok = [](int status) { EXPECT_EQ(status, CG_OK) << cg_get_error(); };
  for (const int fileType : {CG_FILE_ADF, CG_FILE_HDF5}) {
    Writer file("text_everywhere.cgns", fileType);
    const int fn = file.File(), b = file.Base(3);
    int f = 0, bc = 0, g = 0, index = 0, ds = 0;
    ok(cg_goto(fn, b, "end"));
    ok(cg_descriptor_write("Info", "a base with text everywhere"));
    ok(cg_dataclass_write(CGNS_ENUMV(Dimensional)));
    ok(cg_simulation_type_write(fn, b, CGNS_ENUMV(TimeAccurate)));
    ok(cg_family_write(fn, b, "Wall", &f));
    ok(cg_fambc_write(fn, b, f, "WallBC", CGNS_ENUMV(BCWall), &bc));
    ok(cg_geo_write(fn, b, f, "Geo", "geometry.igs", "IGES", &g));
    ok(cg_goto(fn, b, "end"));
    ok(cg_equationset_write(3));
    ok(cg_goto(fn, b, "FlowEquationSet_t", 1, "end"));
    ok(cg_governing_write(CGNS_ENUMV(NSTurbulent)));
    ok(cg_model_write("GasModel_t", CGNS_ENUMV(Ideal)));
    ok(cg_goto(fn, b, "end"));
    ok(cg_user_data_write("Extra"));
    ok(cg_goto(fn, b, "UserDefinedData_t", 1, "end"));
    ok(cg_dataclass_write(CGNS_ENUMV(NondimensionalParameter)));
    const std::string names(24, 'a');
    const cgsize_t three[3] = {4, 3, 2};
    ok(cg_array_write("Names", CGNS_ENUMV(Character), 3, three, names.data()));
    const int z = file.Structured(b, 3, {3, 2, 2}, "blk");
    file.Structured(b, 3, {3, 2, 2}, "blk2", 2);
    ok(cg_goto(fn, b, "Zone_t", z, "GridCoordinates_t", 1, "DataArray_t", 1, "end"));
    ok(cg_descriptor_write("Note", "coordinate x"));
    ok(cg_units_write(CGNS_ENUMV(Gram), CGNS_ENUMV(Inch), CGNS_ENUMV(Second), CGNS_ENUMV(Kelvin),
                      CGNS_ENUMV(Radian)));
    ok(cg_goto(fn, b, "Zone_t", z, "end"));
    ok(cg_famname_write("Wall"));
    const cgsize_t range[6] = {1, 1, 1, 1, 2, 2};
    ok(cg_boco_write(fn, b, z, "imin", CGNS_ENUMV(BCWall), CGNS_ENUMV(PointRange), 2, range, &bc));
    ok(cg_boco_gridlocation_write(fn, b, z, bc, CGNS_ENUMV(Vertex)));
    ok(cg_dataset_write(fn, b, z, bc, "data", CGNS_ENUMV(BCWall), &ds));
    const cgsize_t receiver[6] = {3, 1, 1, 3, 2, 2}, donor[6] = {1, 1, 1, 1, 2, 2};
    const int transform[3] = {1, 2, 3};
    ok(cg_1to1_write(fn, b, z, "joint", "blk2", receiver, donor, transform, &index));
    const cgsize_t holeRange[6] = {2, 1, 1, 3, 2, 2};
    ok(cg_hole_write(fn, b, z, "hole", CGNS_ENUMV(Vertex), CGNS_ENUMV(PointRange), 1, 2, holeRange,
                     &index));
    ok(cg_rigid_motion_write(fn, b, z, "rigid", CGNS_ENUMV(ConstantRate), &index));
    const double origin[6] = {};
    const cgsize_t originSize[2] = {3, 2};
    ok(cg_goto(fn, b, "Zone_t", z, "RigidGridMotion_t", index, "end"));
    ok(cg_array_write("OriginLocation", CGNS_ENUMV(RealDouble), 2, originSize, origin));
    ok(cg_biter_write(fn, b, "TimeIterValues", 2));
    ok(cg_goto(fn, b, "BaseIterativeData_t", 1, "end"));
    const double times[2] = {0, 1};
    const int zones[2] = {1, 1};
    const cgsize_t steps = 2, pointers[3] = {32, 1, 2};
    std::string zonePointers(64, ' ');
    zonePointers.replace(0, 3, "blk").replace(32, 3, "blk");
    ok(cg_array_write("TimeValues", CGNS_ENUMV(RealDouble), 1, &steps, times));
    ok(cg_array_write("NumberOfZones", CGNS_ENUMV(Integer), 1, &steps, zones));
    ok(cg_array_write("ZonePointers", CGNS_ENUMV(Character), 3, pointers, zonePointers.data()));
    const int families[2] = {1, 1};
    std::string familyPointers(64, ' ');
    familyPointers.replace(0, 4, "Wall").replace(32, 4, "Wall");
    ok(cg_array_write("NumberOfFamilies", CGNS_ENUMV(Integer), 1, &steps, families));
    ok(cg_array_write("FamilyPointers", CGNS_ENUMV(Character), 3, pointers, familyPointers.data()));
    ok(cg_ziter_write(fn, b, z, "ZoneIterativeData"));
    ok(cg_goto(fn, b, "Zone_t", z, "ZoneIterativeData_t", 1, "end"));
    const cgsize_t gridPointers[2] = {32, 2};
    std::string grids(64, ' ');
    grids.replace(0, 15, "GridCoordinates").replace(32, 15, "GridCoordinates");
    ok(cg_array_write("GridCoordinatesPointers", CGNS_ENUMV(Character), 2, gridPointers,
                      grids.data()));
    // An unstructured zone, whose ranges hold two values.
    const std::vector<double> tet[3] = {{0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    const int u = file.Unstructured(b, tet, 1, "tet");
    file.Section(b, u, "cells", CGNS_ENUMV(TETRA_4), 1, 1, {1, 2, 3, 4});
    const cgsize_t nodes[2] = {1, 3};
    ok(cg_boco_write(fn, b, u, "face", CGNS_ENUMV(BCWall), CGNS_ENUMV(PointRange), 2, nodes, &bc));
    file.Close();
    LogCapture log;
    RecordingSink sink;
    EXPECT_EQ(Read(file.Path(), sink), 0) << fileType << log.Text();
    // The one-to-one interface joins the four vertices of blk's last i-face with
    // those of blk2's first, which lie at them.
    EXPECT_EQ(sink.nodes.size(), 24u);
    EXPECT_EQ(sink.elements.size(), 5u);
  }
}

// An element that names a vertex its zone does not define is an error naming the
// section and the element, not a dangling node number.
TEST(CgnsGridTest, ElementNamingAnUndefinedVertexIsAnError) {
  const std::vector<double> xyz[3] = {{0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
  struct Case {
    std::vector<cgsize_t> connectivity;
    std::string message;
    std::size_t handed;  // elements handed over before the error
  };
  const Case cases[] = {
      {{1, 2, 3, 1, 2, 7}, "section tris: element 2 names vertex 7", 1},
      {{1, 2, 3, 0, 2, 3}, "section tris: element 2 names vertex 0", 1},
      {{1, 4, 3, 1, 2, 3}, "section tris: element 1 names vertex 4", 0},
      {{-1, 2, 3, 1, 2, 3}, "section tris: element 1 names vertex -1", 0},
  };
  for (const Case& c : cases) {
    Writer file("dangling.cgns");
    const int b = file.Base(2);
    const int z = file.Unstructured(b, xyz, 1, "z");
    file.Section(b, z, "tris", CGNS_ENUMV(TRI_3), 1, 2, c.connectivity);
    file.Close();
    LogCapture log;
    RecordingSink sink;
    EXPECT_EQ(Read(file.Path(), sink), 1);
    EXPECT_NE(log.Text().find("Error reading CGNS file " + file.Path() + ": " + c.message),
              std::string::npos)
        << log.Text();
    EXPECT_EQ(sink.elements.size(), c.handed);
  }
}

// A zone and a section larger than one run of the reader: the nodes and elements
// come out as from a whole read, numbered across the runs; an element of a later
// run that names an undefined vertex ends the read after the elements before it.
TEST(CgnsGridTest, LargeZonesAndSectionsReadInRunsKeepTheirNumbering) {
  const int n = 70000;
  std::vector<double> xyz[3];
  std::vector<cgsize_t> points;
  for (int i = 0; i < n; ++i) {
    xyz[0].push_back(i);
    xyz[1].push_back(2.0 * i);
    xyz[2].push_back(0);
    points.push_back(i + 1);
  }
  for (const int dangling : {0, 68000}) {
    std::vector<cgsize_t> connectivity = points;
    if (dangling > 0) connectivity[static_cast<std::size_t>(dangling - 1)] = n + 1;
    Writer file("runs.cgns");
    // Each zone in a base of its own, so that nothing joins them (bases are read in
    // name order).
    file.Unstructured(file.Base(3, "A"), xyz, 1, "a_small");
    const int b = file.Base(3, "B");
    const int z = file.Unstructured(b, xyz, n, "b_big");
    file.Section(b, z, "points", CGNS_ENUMV(NODE), 1, n, connectivity);
    file.Close();
    LogCapture log;
    RecordingSink sink;
    EXPECT_EQ(Read(file.Path(), sink), dangling > 0 ? 1 : 0) << log.Text();
    ASSERT_EQ(sink.nodes.size(), 2u * n);
    EXPECT_EQ(sink.nodes[n + 66000].id, n + 66001);
    EXPECT_EQ(sink.nodes[n + 66000].y, 132000.0);
    const std::size_t handed = dangling > 0 ? static_cast<std::size_t>(dangling - 1) : n;
    ASSERT_EQ(sink.elements.size(), handed);
    EXPECT_EQ(sink.elements[66000].id, 66001);
    EXPECT_EQ(sink.elements[66000].nodes, std::vector<int>{n + 66001});
    EXPECT_EQ(sink.elements.back().nodes, std::vector<int>{n + static_cast<int>(handed)});
    if (dangling > 0) {
      EXPECT_NE(log.Text().find("section points: element 68000 names vertex 70001"),
                std::string::npos)
          << log.Text();
    }
  }
}

TEST(CgnsGridTest, ElementTypeCodes) {
  const std::pair<CGNS_ENUMT(ElementType_t), int> cases[] = {
      {CGNS_ENUMV(NODE), 1},      {CGNS_ENUMV(BAR_2), 2},          {CGNS_ENUMV(BAR_3), 2},
      {CGNS_ENUMV(TRI_3), 6},     {CGNS_ENUMV(TRI_6), 7},          {CGNS_ENUMV(QUAD_4), 4},
      {CGNS_ENUMV(QUAD_8), 5},    {CGNS_ENUMV(TETRA_4), 8},        {CGNS_ENUMV(TETRA_10), 9},
      {CGNS_ENUMV(PYRA_5), 14},   {CGNS_ENUMV(PYRA_14), 15},       {CGNS_ENUMV(PENTA_6), 10},
      {CGNS_ENUMV(PENTA_15), 11}, {CGNS_ENUMV(HEXA_8), 12},        {CGNS_ENUMV(HEXA_20), 13},
      {CGNS_ENUMV(QUAD_9), 0},    {CGNS_ENUMV(HEXA_27), 0},        {CGNS_ENUMV(MIXED), 0},
      {CGNS_ENUMV(NGON_n), 0},    {CGNS_ENUMV(ElementTypeNull), 0}};
  for (const auto& c : cases) EXPECT_EQ(CgnsElementTypeToCode(c.first), c.second) << c.first;
}

TEST(CgnsGridTest, CollectNodeIdsStopsAtTheEndAndKeepsUnmappedEntries) {
  const std::vector<int> map = {0, 11, 12, 13};  // vertices 1..3
  std::vector<int> out = {99};
  CollectCgnsNodeIds({1, 7, 3, 2}, 1, 5, out, map);
  EXPECT_EQ(out, (std::vector<int>{7, 13, 12}));
  CollectCgnsNodeIds({1, 2}, 5, 2, out, map);
  EXPECT_TRUE(out.empty());
}

// What one read hands over and logs, and its result.
struct Outcome {
  int result = -1;
  int units = -1;
  RecordingSink sink;
  std::string log;
};

Outcome ReadOnce(const std::string& path, bool throughLibrary) {
  Outcome outcome;
  LogCapture log;
  outcome.result = ReadCgnsGrid(path, outcome.sink, outcome.units, throughLibrary);
  outcome.log = log.Text();
  return outcome;
}

void ExpectSameReads(const std::string& path) {
  SCOPED_TRACE(path);
  const Outcome walked = ReadOnce(path, false);
  const Outcome library = ReadOnce(path, true);
  EXPECT_EQ(walked.result, library.result);
  EXPECT_EQ(walked.units, library.units);
  EXPECT_EQ(walked.log, library.log);
  ASSERT_EQ(walked.sink.nodes.size(), library.sink.nodes.size());
  for (std::size_t i = 0; i < walked.sink.nodes.size(); ++i) {
    const cgnsfixture::Node& a = walked.sink.nodes[i];
    const cgnsfixture::Node& b = library.sink.nodes[i];
    ASSERT_TRUE(a.id == b.id && a.x == b.x && a.y == b.y && a.z == b.z) << "node " << i;
  }
  ASSERT_EQ(walked.sink.elements.size(), library.sink.elements.size());
  for (std::size_t i = 0; i < walked.sink.elements.size(); ++i) {
    const cgnsfixture::Element& a = walked.sink.elements[i];
    const cgnsfixture::Element& b = library.sink.elements[i];
    ASSERT_TRUE(a.collector == b.collector && a.code == b.code && a.id == b.id &&
                a.nodes == b.nodes)
        << "element " << i;
  }
}

// A file of the plain shape is read from the storage check's walk, any other through
// the library's mid-level calls; both give the same nodes, elements, unit system,
// log and result: zones in name order, sections of every fixed type (some passed
// over) in any element order, several bases, large zones and sections read in
// runs, elements naming undefined vertices, and the files that go to the library
// (ADF, units, structured and mixed, too few coordinates, damaged files, the fuzz
// corpus).
TEST(CgnsGridTest, WalkedAndLibraryReadsGiveTheSameGrid) {
  const std::vector<double> cube[3] = {
      {0, 1, 1, 0, 0, 1, 1, 0.5}, {0, 0, 1, 1, 0, 0, 1, 1.5}, {0, 0, 0, 0, 1, 1, 1, 1.25}};
  auto plain = [&](Writer& file, int danglingVertex) {
    const int b = file.Base(3, "First");
    const int zb = file.Unstructured(b, cube, 9, "zb");
    file.Section(b, zb, "hexa", CGNS_ENUMV(HEXA_8), 20, 20, {1, 2, 3, 4, 5, 6, 7, 8});
    file.Section(b, zb, "tets", CGNS_ENUMV(TETRA_4), 1, 2, {1, 2, 3, 5, 2, 3, 4, danglingVertex});
    file.Section(b, zb, "nine", CGNS_ENUMV(QUAD_9), 3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 1});
    file.Section(b, zb, "wedge", CGNS_ENUMV(PENTA_6), 4, 4, {1, 2, 3, 5, 6, 7});
    file.Section(b, zb, "pyramid", CGNS_ENUMV(PYRA_5), 5, 5, {1, 2, 3, 4, 8});
    file.Section(b, zb, "shells", CGNS_ENUMV(QUAD_4), 6, 7, {1, 2, 3, 4, 5, 6, 7, 8});
    file.Section(b, zb, "tris", CGNS_ENUMV(TRI_3), 8, 8, {1, 2, 3});
    file.Section(b, zb, "bars", CGNS_ENUMV(BAR_2), 9, 10, {1, 2, 7, 8});
    file.Section(b, zb, "points", CGNS_ENUMV(NODE), 11, 11, {8});
    file.Section(b, zb, "tet10", CGNS_ENUMV(TETRA_10), 12, 12, {1, 2, 3, 5, 6, 7, 8, 4, 3, 2});
    const int za = file.Unstructured(b, cube, 1, "za");
    file.Section(b, za, "one", CGNS_ENUMV(TETRA_4), 1, 1, {4, 3, 2, 1});
    const int second = file.Base(2, "Second");
    file.Unstructured(second, cube, 1, "nodes only");
  };
  std::vector<std::string> paths;
  std::vector<std::unique_ptr<Writer>> files;
  auto add = [&](const std::string& name, int fileType) -> Writer& {
    files.push_back(std::make_unique<Writer>(name, fileType));
    paths.push_back(files.back()->Path());
    return *files.back();
  };
  for (const int fileType : {CG_FILE_HDF5, CG_FILE_ADF})
    for (const int dangling : {4, 9, 0}) {
      Writer& file = add("plain_" + std::to_string(fileType) + std::to_string(dangling), fileType);
      plain(file, dangling);
      file.Close();
    }
  {
    const int n = 70000;
    std::vector<double> line[3];
    std::vector<cgsize_t> points;
    for (int i = 0; i < n; ++i) {
      line[0].push_back(i);
      line[1].push_back(0.5 * i);
      line[2].push_back(-i);
      points.push_back(n - i);
    }
    for (const int dangling : {0, 68000}) {
      if (dangling > 0) points[dangling - 1] = n + 1;
      Writer& file = add("runs_" + std::to_string(dangling), CG_FILE_HDF5);
      const int b = file.Base(3);
      const int z = file.Unstructured(b, line, n, "big");
      file.Section(b, z, "points", CGNS_ENUMV(NODE), 1, n, points);
      file.Close();
    }
  }
  {
    Writer& file = add("units.cgns", CG_FILE_HDF5);
    const int b = file.Base(3);
    file.Units(b, CGNS_ENUMV(Inch));
    file.Section(b, file.Unstructured(b, cube, 1, "z"), "t", CGNS_ENUMV(TETRA_4), 1, 1,
                 {1, 2, 3, 4});
    file.Close();
  }
  {
    Writer& file = add("structured_mixed.cgns", CG_FILE_HDF5);
    const int b = file.Base(3);
    file.Structured(b, 3, {3, 2, 2}, "s");
    file.Mixed(b, file.Unstructured(b, cube, 2, "u"), "m", 1, 2,
               {CGNS_ENUMV(TRI_3), 1, 2, 3, CGNS_ENUMV(QUAD_4), 1, 2, 3, 4}, {0, 4, 9});
    file.Close();
  }
  {
    Writer& file = add("two_coordinates.cgns", CG_FILE_HDF5);
    file.Unstructured(file.Base(3), cube, 1, "z", 2);
    file.Close();
  }
  for (const char* name : {"1-truncated-adf.cgns", "2-bad-format-a.cgns", "oom-2GB-zone-node.cgns"})
    paths.push_back(DamagedFile(name));
  const std::string corpus = std::string(BRENN_TEST_DATA) + "/../../fuzz/corpus/cgns_reader/";
  for (const char* name :
       {"plain_sections_hdf5.cgns", "short_text.cgns", "structured_and_mixed_adf.cgns",
        "structured_and_mixed_hdf5.cgns", "text.cgns", "truncated_adf.cgns"})
    paths.push_back(corpus + name);
  for (const std::string& path : paths) ExpectSameReads(path);

  // The plain file's grid, as read.
  const Outcome read = ReadOnce(paths[0], false);
  EXPECT_EQ(read.result, 0) << read.log;
  ASSERT_EQ(read.sink.elements.size(), 13u);
  EXPECT_EQ(read.sink.elements[0].collector, "one");  // zone za comes first
  EXPECT_EQ(read.sink.elements[0].nodes, (std::vector<int>{4, 3, 2, 1}));
  EXPECT_EQ(read.sink.elements[1].collector, "hexa");
  // Zone zb lies on the points of za without repeating its cell: they share nodes.
  EXPECT_EQ(read.sink.elements[1].nodes, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(read.sink.nodes.size(), 16u);
}

}  // namespace
}  // namespace BrennVorn
