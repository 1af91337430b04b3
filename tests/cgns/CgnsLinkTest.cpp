// Links into other files: the library opens the linked file when it reads the node
// behind the link, so the linked file must pass the same storage check first.
#include <cgns_io.h>
#include <cgnslib.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "import_model/LogCapture.h"
#include "cgns/CgnsFixtures.h"
#include "cgns/reader/CgnsGrid.h"
#include "cgns/reader/CgnsStorageCheck.h"

namespace BrennVorn {
namespace {

using cgnsfixture::RecordingSink;
using cgnsfixture::Writer;

std::string Scratch(const std::string& name) {
  return ::testing::TempDir() + std::to_string(getpid()) + "_" + name;
}

std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

void Ok(int status) { EXPECT_EQ(status, CG_OK) << cg_get_error(); }

// The library's HDF5 layer copies names, labels and data types as whole fields, so
// each is passed in a field of the full length.
struct Field {
  explicit Field(const char* text) { std::strncpy(data, text, sizeof data - 1); }
  char data[CGIO_MAX_NAME_LENGTH + 1] = {};
};

// Rewrites a written file: the child old of the node at parent is dropped (when old
// is given) and a link named name, to the node at nodePath of the file target (""
// for the file itself), takes its place.
void LinkInPlace(const std::string& path, const char* parent, const char* old, const char* name,
                 const std::string& target, const char* nodePath) {
  int file = 0;
  double root = 0, node = 0, child = 0;
  ASSERT_EQ(cgio_open_file(path.c_str(), CGIO_MODE_MODIFY, CGIO_FILE_NONE, &file), CG_OK) << path;
  Ok(cgio_get_root_id(file, &root));
  Ok(cgio_get_node_id(file, root, parent, &node));
  if (old != nullptr) {
    Ok(cgio_get_node_id(file, node, old, &child));
    Ok(cgio_delete_node(file, node, child));
  }
  Ok(cgio_create_link(file, node, Field(name).data, target.c_str(), nodePath, &child));
  Ok(cgio_close_file(file));
}

// Adds below the base of an open file a node "Store" of a label the library does not
// read, holding a range of three values ("Short") and two counts per step stored as
// characters ("Counts"): sound where they lie, read by the library only through a link.
void AddStore(int fn) {
  int file = 0;
  double root = 0, base = 0, store = 0, node = 0;
  Ok(cg_get_cgio(fn, &file));
  Ok(cg_root_id(fn, &root));
  Ok(cgio_get_node_id(file, root, "/Base", &base));
  Ok(cgio_create_node(file, base, Field("Store").data, &store));
  Ok(cgio_set_label(file, store, Field("Stored_t").data));
  const cgsize_t rangeSize[2] = {3, 1}, countSize[1] = {2};
  const int range[3] = {1, 1, 1};
  Ok(cgio_create_node(file, store, Field("Short").data, &node));
  Ok(cgio_set_label(file, node, Field("IndexRange_t").data));
  Ok(cgio_set_dimensions(file, node, Field("I4").data, 2, rangeSize));
  Ok(cgio_write_all_data(file, node, range));
  Ok(cgio_create_node(file, store, Field("Counts").data, &node));
  Ok(cgio_set_label(file, node, Field("DataArray_t").data));
  Ok(cgio_set_dimensions(file, node, Field("C1").data, 1, countSize));
  Ok(cgio_write_all_data(file, node, "\1\1"));
}

// A structured zone "blk" of 3 x 3 x 3 vertices with a boundary condition "wall" and
// an overset hole "hole", each over one face, in a base with two steps of iterative
// data that count their zones.
void WriteZoneWithRanges(Writer& file) {
  const int fn = file.File(), b = file.Base(3);
  const int z = file.Structured(b, 3, {3, 3, 3}, "blk");
  const cgsize_t face[6] = {1, 1, 1, 3, 3, 1};
  int index = 0;
  Ok(cg_boco_write(fn, b, z, "wall", CGNS_ENUMV(BCWall), CGNS_ENUMV(PointRange), 2, face, &index));
  Ok(cg_hole_write(fn, b, z, "hole", CGNS_ENUMV(Vertex), CGNS_ENUMV(PointRange), 1, 2, face,
                   &index));
  Ok(cg_biter_write(fn, b, "Steps", 2));
  Ok(cg_goto(fn, b, "BaseIterativeData_t", 1, "end"));
  const int steps[2] = {1, 2}, zones[2] = {1, 1};
  const cgsize_t two = 2;
  Ok(cg_array_write("IterationValues", CGNS_ENUMV(Integer), 1, &two, steps));
  Ok(cg_array_write("NumberOfZones", CGNS_ENUMV(Integer), 1, &two, zones));
}

// Reads the file as an import does, expecting it refused: the log says why, and
// nothing of it arrives.
void ExpectRefused(const std::string& path, const std::string& why, const std::string& trace) {
  LogCapture log;
  RecordingSink sink;
  int units = -1;
  EXPECT_EQ(ReadCgnsGrid(path, sink, units), 1) << trace;
  EXPECT_NE(log.Text().find("Error reading CGNS file " + path + ": " + why), std::string::npos)
      << trace << "\n"
      << log.Text();
  EXPECT_TRUE(sink.nodes.empty()) << trace;
}

// A file whose base holds one link, named "block", to the node at nodePath of the
// file target (a name beside the linking file).
struct LinkingFile {
  LinkingFile(const std::string& name, const std::string& target, const char* nodePath)
      : path(Scratch(name)) {
    int fn = -1, b = 0;
    EXPECT_EQ(cg_set_file_type(CG_FILE_HDF5), CG_OK);
    EXPECT_EQ(cg_open(path.c_str(), CG_MODE_WRITE, &fn), CG_OK) << cg_get_error();
    EXPECT_EQ(cg_base_write(fn, "Base", 3, 3, &b), CG_OK) << cg_get_error();
    EXPECT_EQ(cg_goto(fn, b, "end"), CG_OK) << cg_get_error();
    EXPECT_EQ(cg_link_write("block", target.c_str(), nodePath), CG_OK) << cg_get_error();
    EXPECT_EQ(cg_close(fn), CG_OK);
  }
  ~LinkingFile() { std::remove(path.c_str()); }
  std::string path;
};

TEST(CgnsLinkTest, ZoneInAnotherFileIsCheckedAndRead) {
  Writer target("link-target.cgns");
  target.Structured(target.Base(3), 3, {2, 2, 2}, "block");
  target.Close();
  LinkingFile linking("linking.cgns", BaseName(target.Path()), "/Base/block");
  LogCapture log;
  RecordingSink sink;
  int units = -1;
  EXPECT_EQ(ReadCgnsGrid(linking.path, sink, units), 0) << log.Text();
  EXPECT_EQ(sink.nodes.size(), 8u);
  EXPECT_EQ(sink.elements.size(), 1u);
}

// The library reads what a link points at in the place of the link, under the
// link's name: a count per step or a range that is sound where it lies is refused
// when a link puts it where the library over-reads it, in this file or another.
TEST(CgnsLinkTest, RulesOfAPlaceApplyToWhatALinkThereReaches) {
  struct Case {
    const char* parent;
    const char* old;
    const char* name;
    const char* target;
    const char* message;
  };
  const Case cases[] = {
      {"/Base/blk/ZoneBC/wall", "PointRange", "PointRange", "/Base/Store/Short",
       "a node of label IndexRange_t named PointRange holds 3 values, fewer than the 6 the CGNS "
       "library reads for a range in its zone"},
      {"/Base/blk/ZoneGridConnectivity/hole", "PointRange1", "Window", "/Base/Store/Short",
       "a node of label IndexRange_t named Window holds 3 values, fewer than the 6 the CGNS "
       "library reads for a range in its zone"},
      {"/Base/Steps", "NumberOfZones", "NumberOfZones", "/Base/Store/Counts",
       "a node of label DataArray_t named NumberOfZones holds data of type C1, which the CGNS "
       "library reads as integers"},
  };
  for (const int fileType : {CG_FILE_ADF, CG_FILE_HDF5})
    for (const bool sameFile : {true, false})
      for (const Case& c : cases) {
        Writer store("link-store.cgns", fileType);
        store.Base(3);
        AddStore(store.File());
        store.Close();
        Writer linking("linking-ranges.cgns", fileType);
        WriteZoneWithRanges(linking);
        if (sameFile) AddStore(linking.File());
        linking.Close();
        const std::string file = sameFile ? "" : BaseName(store.Path());
        LinkInPlace(linking.Path(), c.parent, c.old, c.name, file, c.target);
        const std::string through = sameFile ? c.target : file + ":" + c.target;
        ExpectRefused(linking.Path(),
                      std::string(c.message) + " (read through the link to " + through + ")",
                      std::to_string(fileType) + " " + c.name + " " + file);
      }
}

// The zone a link lies in decides how many values its ranges need: boundary
// conditions linked from a zone of index dimension 1, whose ranges hold 2 values, are
// short in a structured zone of index dimension 3, also behind a link nested in the
// linked file.
TEST(CgnsLinkTest, ZoneOfTheLinkDecidesTheIndexDimension) {
  for (const int fileType : {CG_FILE_ADF, CG_FILE_HDF5}) {
    // Boundary conditions of an unstructured zone, its vertices 1 and 2.
    Writer unstructured("link-unstructured.cgns", fileType);
    {
      const int b = unstructured.Base(3);
      const std::vector<double> xyz[3] = {{0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
      const int z = unstructured.Unstructured(b, xyz, 1, "tets");
      unstructured.Section(b, z, "cells", CGNS_ENUMV(TETRA_4), 1, 1, {1, 2, 3, 4});
      const cgsize_t vertices[2] = {1, 2};
      int bc = 0;
      Ok(cg_boco_write(unstructured.File(), b, z, "wall", CGNS_ENUMV(BCWall),
                       CGNS_ENUMV(PointRange), 2, vertices, &bc));
      AddStore(unstructured.File());
    }
    unstructured.Close();
    // A structured zone whose boundary condition's range links to the store above.
    Writer nested("link-nested.cgns", fileType);
    WriteZoneWithRanges(nested);
    nested.Close();
    LinkInPlace(nested.Path(), "/Base/blk/ZoneBC/wall", "PointRange", "PointRange",
                BaseName(unstructured.Path()), "/Base/Store/Short");
    const std::pair<std::string, std::string> cases[] = {
        {BaseName(unstructured.Path()) + ":/Base/tets/ZoneBC",
         "a node of label IndexRange_t named PointRange holds 2 values, fewer than the 6"},
        {BaseName(nested.Path()) + ":/Base/blk/ZoneBC",
         "a node of label IndexRange_t named PointRange holds 3 values, fewer than the 6"},
    };
    for (const auto& c : cases) {
      Writer linking("linking-zonebc.cgns", fileType);
      WriteZoneWithRanges(linking);
      linking.Close();
      const std::size_t colon = c.first.find(':');
      LinkInPlace(linking.Path(), "/Base/blk", "ZoneBC", "ZoneBC", c.first.substr(0, colon),
                  c.first.substr(colon + 1).c_str());
      ExpectRefused(linking.Path(), c.second, c.first);
    }
    // The unstructured file itself is sound.
    LogCapture log;
    RecordingSink sink;
    int units = -1;
    EXPECT_EQ(ReadCgnsGrid(unstructured.Path(), sink, units), 0) << log.Text();
    EXPECT_EQ(sink.nodes.size(), 4u);
  }
}

// Links the library itself writes stay readable: zones and boundary conditions of
// one file linked twice from another, a link loop in a place the library does not
// follow, in ADF and HDF5 files; a link to a node that does not exist is left to the
// library, which refuses it (not run here: the library leaks its partly read tree).
TEST(CgnsLinkTest, LinksTheLibraryWritesAreRead) {
  for (const int fileType : {CG_FILE_ADF, CG_FILE_HDF5}) {
    Writer target("link-zones.cgns", fileType);
    WriteZoneWithRanges(target);
    target.Close();
    const std::string targetName = BaseName(target.Path());
    Writer linking("linking-zones.cgns", fileType);
    WriteZoneWithRanges(linking);
    linking.Close();
    LinkInPlace(linking.Path(), "/Base", nullptr, "a", targetName, "/Base/blk");
    LinkInPlace(linking.Path(), "/Base", nullptr, "b", targetName, "/Base/blk");
    LinkInPlace(linking.Path(), "/Base/blk", "ZoneBC", "ZoneBC", targetName, "/Base/blk/ZoneBC");
    LinkInPlace(linking.Path(), "/Base/blk/ZoneGridConnectivity", nullptr, "Up", "", "/Base/blk");
    {
      LogCapture log;
      RecordingSink sink;
      int units = -1;
      EXPECT_EQ(ReadCgnsGrid(linking.Path(), sink, units), 0) << fileType << log.Text();
      EXPECT_EQ(sink.nodes.size(), 3 * 27u);
      EXPECT_EQ(sink.elements.size(), 3 * 8u);
    }
    LinkInPlace(linking.Path(), "/Base/blk/ZoneGridConnectivity/hole", "PointRange1", "PointRange1",
                targetName, "/Base/none");
    std::int64_t size = 0;
    EXPECT_EQ(CheckCgnsStorage(linking.Path(), size), "") << fileType;
  }
}

const char* const kLoopsBack =
    " is reached again through links below it, which the CGNS library reads without end";
const char* const kFileBack =
    " leads back into a file the links to it come from, which the CGNS library cannot close";

// Adds user-defined data named name below the node at parent of a written file.
void AddUserData(const std::string& path, const char* parent, const char* name) {
  int file = 0;
  double root = 0, node = 0, child = 0;
  ASSERT_EQ(cgio_open_file(path.c_str(), CGIO_MODE_MODIFY, CGIO_FILE_NONE, &file), CG_OK) << path;
  Ok(cgio_get_root_id(file, &root));
  Ok(cgio_get_node_id(file, root, parent, &node));
  Ok(cgio_create_node(file, node, Field(name).data, &child));
  Ok(cgio_set_label(file, child, Field("UserDefinedData_t").data));
  Ok(cgio_close_file(file));
}

// The library reads user-defined data below user-defined data to any depth, following
// links as it goes: a link there back to a node above it (in this file or through
// another) would have it read without end, overflowing its stack on ADF and hanging on
// HDF5. The same loop below a node the library reads no user-defined data under (a
// label it does not know, a family's boundary condition) stays readable.
TEST(CgnsLinkTest, LinkLoopTheLibraryFollowsIsRefused) {
  struct Case {
    const char* parent;  // the node below which user-defined data "U" lies
    const char* chain;   // U, or U and "V" below it: the last holds the link "L"
    const char* target;  // the node L links to; "" for the loop through the other file
    bool refused;
  };
  const Case cases[] = {
      {"/Base", "U", "/Base/U", true},
      {"/Base/blk/ZoneBC/wall", "U/V", "/Base/blk/ZoneBC/wall/U", true},
      {"/Base", "U", "", true},
      {"/Base/Store", "U", "/Base/Store/U", false},
      {"/Base/fam/wall", "U", "/Base/fam/wall/U", false},
  };
  for (const int fileType : {CG_FILE_ADF, CG_FILE_HDF5})
    for (const Case& c : cases) {
      Writer linking("linking-loop.cgns", fileType);
      WriteZoneWithRanges(linking);
      AddStore(linking.File());
      int family = 0, bc = 0;
      Ok(cg_family_write(linking.File(), 1, "fam", &family));
      Ok(cg_fambc_write(linking.File(), 1, family, "wall", CGNS_ENUMV(BCWall), &bc));
      linking.Close();
      std::string user = c.parent;
      for (const char* name : {"U", "V"}) {
        AddUserData(linking.Path(), user.c_str(), name);
        user += std::string("/") + name;
        if (std::strchr(c.chain, '/') == nullptr) break;
      }
      // The other file's user-defined data links back to the first one's.
      Writer other("link-loop-other.cgns", fileType);
      other.Base(3);
      other.Close();
      AddUserData(other.Path(), "/Base", "V");
      LinkInPlace(other.Path(), "/Base/V", nullptr, "M", BaseName(linking.Path()), user.c_str());
      const bool throughOther = c.target[0] == '\0';
      LinkInPlace(linking.Path(), user.c_str(), nullptr, "L",
                  throughOther ? BaseName(other.Path()) : "", throughOther ? "/Base/V" : c.target);
      const std::string trace = std::to_string(fileType) + " " + user;
      if (!c.refused) {
        LogCapture log;
        RecordingSink sink;
        int units = -1;
        EXPECT_EQ(ReadCgnsGrid(linking.Path(), sink, units), 0) << trace << "\n" << log.Text();
        EXPECT_EQ(sink.nodes.size(), 27u) << trace;
        continue;
      }
      // On ADF the link back into the first file is refused before it is followed.
      const std::string message =
          !throughOther ? "the target of the link " + user + "/L to " + c.target + kLoopsBack
          : fileType == CG_FILE_ADF
              ? "the link " + user + "/L/M to " + BaseName(linking.Path()) + ":" + user + kFileBack
              : "the target of the link " + user + "/L to " + BaseName(other.Path()) + ":/Base/V" +
                    kLoopsBack;
      ExpectRefused(linking.Path(), message, trace);
    }
}

// On ADF the library closes the files it opened for links along with the file linking
// to them, and never ends closing files whose links it followed round in a loop. It
// follows the links among the children of the nodes it lists: a zone linked from
// another file that links back into the first, below its boundary conditions or a
// coordinate array, is refused there, and below a range too, where the library would
// pass over it (the check does not tell those places apart); read from HDF5 files.
TEST(CgnsLinkTest, LinkBackIntoALinkingFileIsRefusedOnAdf) {
  struct Case {
    const char* parent;  // where the zone's file links back into the first file ("back")
    const char* target;
    const char* link;  // how the message names the link back
  };
  const Case cases[] = {
      {"/Base/blk/ZoneBC", "/Base/blk/ZoneBC/wall", "the link /Base/other/ZoneBC/back"},
      {"/Base/blk/ZoneBC/wall/PointRange", "/Base/blk", "the link named back"},
      {"/Base/blk/GridCoordinates/CoordinateX", "/Base/blk", "the link named back"},
  };
  for (const int fileType : {CG_FILE_ADF, CG_FILE_HDF5})
    for (const Case& c : cases) {
      Writer zone("link-back-zone.cgns", fileType);
      WriteZoneWithRanges(zone);
      zone.Close();
      Writer linking("linking-back.cgns", fileType);
      WriteZoneWithRanges(linking);
      linking.Close();
      LinkInPlace(linking.Path(), "/Base", nullptr, "other", BaseName(zone.Path()), "/Base/blk");
      LinkInPlace(zone.Path(), c.parent, nullptr, "back", BaseName(linking.Path()), c.target);
      const std::string trace = std::to_string(fileType) + " " + c.parent;
      if (fileType == CG_FILE_ADF) {
        ExpectRefused(linking.Path(),
                      std::string(c.link) + " to " + BaseName(linking.Path()) + ":" + c.target +
                          kFileBack,
                      trace);
        continue;
      }
      LogCapture log;
      RecordingSink sink;
      int units = -1;
      EXPECT_EQ(ReadCgnsGrid(linking.Path(), sink, units), 0) << trace << "\n" << log.Text();
      EXPECT_EQ(sink.nodes.size(), 2 * 27u) << trace;
    }
}

// The library searches a linked file beside the name the linking file was opened by,
// which may lie in another directory than the file itself: the check finds the same
// files, and so sees a link back into the linking file from a file found only there.
TEST(CgnsLinkTest, LinkedFilesAreSoughtBesideTheNameGiven) {
  const std::string real = Scratch("real"), view = Scratch("view");
  ASSERT_EQ(mkdir(real.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(view.c_str(), 0700), 0);
  const std::string given = view + "/linking-back.cgns";
  {
    Writer zone("view/link-back-zone.cgns", CG_FILE_ADF);
    WriteZoneWithRanges(zone);
    zone.Close();
    Writer linking("real/linking-back.cgns", CG_FILE_ADF);
    WriteZoneWithRanges(linking);
    linking.Close();
    LinkInPlace(linking.Path(), "/Base", nullptr, "other", "link-back-zone.cgns", "/Base/blk");
    LinkInPlace(zone.Path(), "/Base/blk/GridCoordinates/CoordinateX", nullptr, "back",
                "linking-back.cgns", "/Base/blk");
    ASSERT_EQ(symlink(linking.Path().c_str(), given.c_str()), 0);
    std::int64_t size = 0;
    EXPECT_EQ(CheckCgnsStorage(given, size),
              std::string("the link named back to linking-back.cgns:/Base/blk") + kFileBack +
                  " (read through the link to link-back-zone.cgns:/Base/blk)");
    std::remove(given.c_str());
  }
  {
    // A linked file found through a link in a linked file: beside the name the
    // library opened that file by, not beside where the name leads.
    Writer grid("view/grid.cgns", CG_FILE_ADF);
    WriteZoneWithRanges(grid);
    grid.Close();
    Writer zone("real/zone.cgns", CG_FILE_ADF);
    WriteZoneWithRanges(zone);
    zone.Close();
    Writer top("view/top.cgns", CG_FILE_ADF);
    WriteZoneWithRanges(top);
    top.Close();
    LinkInPlace(top.Path(), "/Base", nullptr, "other", "zone.cgns", "/Base/blk");
    LinkInPlace(zone.Path(), "/Base", nullptr, "grid", "grid.cgns", "/Base/blk");
    const std::string zoneGiven = view + "/zone.cgns";
    ASSERT_EQ(symlink(zone.Path().c_str(), zoneGiven.c_str()), 0);
    std::int64_t size = 0;
    EXPECT_EQ(CheckCgnsStorage(top.Path(), size), "");
    std::remove(zoneGiven.c_str());
  }
  rmdir(real.c_str());
  rmdir(view.c_str());
}

// A descriptor the import holds open on a sound file is no file a link may name,
// whatever path of the process file system spells it: the file would be read
// through the descriptor.
TEST(CgnsLinkTest, LinkToAnOpenDescriptorOfTheProcessIsRefused) {
  Writer target("descriptor-target.cgns");
  target.Structured(target.Base(3), 3, {2, 2, 2}, "block");
  target.Close();
  const int fd = ::open(target.Path().c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const std::string pid = std::to_string(getpid()), number = std::to_string(fd);
  for (const std::string& spelling :
       {"/proc/" + pid + "/fd/" + number, "/proc/" + pid + "/task/" + pid + "/fd/" + number,
        "/proc/self/./fd/" + number}) {
    LinkingFile linking("descriptor-linking.cgns", spelling, "/Base/block");
    ExpectRefused(linking.path,
                  "a node links to the file " + spelling +
                      ", which names a file descriptor the program holds open",
                  spelling);
  }
  ::close(fd);
}

// Links to each level of a deep chain of nodes would have the walks through links read
// the chain over and over, in time growing with the square of its depth: they stop
// once they have read a few times the nodes the files hold. The chain is read on the
// way to user-defined data (the walk for loops stops), or only below the links (the
// walk through links stops).
TEST(CgnsLinkTest, LinksToEachLevelOfADeepChainAreRefused) {
  constexpr int kDepth = 100;
  for (const int fileType : {CG_FILE_ADF, CG_FILE_HDF5})
    for (const char* label : {"UserDefinedData_t", "Stored_t"}) {
      Writer chain("link-chain.cgns", fileType);
      chain.Base(3);
      chain.Close();
      int file = 0;
      double root = 0, base = 0, node = 0, child = 0;
      ASSERT_EQ(cgio_open_file(chain.Path().c_str(), CGIO_MODE_MODIFY, CGIO_FILE_NONE, &file),
                CG_OK);
      Ok(cgio_get_root_id(file, &root));
      Ok(cgio_get_node_id(file, root, "/Base", &base));
      std::string level = "/Base";
      node = base;
      for (int i = 0; i < kDepth; ++i) {
        Ok(cgio_create_node(file, node, Field("C").data, &child));
        Ok(cgio_set_label(file, child, Field(label).data));
        node = child;
        level += "/C";
        const std::string name = "L" + std::to_string(i);
        Ok(cgio_create_link(file, base, Field(name.c_str()).data, "", level.c_str(), &child));
      }
      Ok(cgio_close_file(file));
      std::int64_t size = 0;
      EXPECT_EQ(CheckCgnsStorage(chain.Path(), size),
                "the links would have the nodes of the files read more than 8 times over")
          << fileType << " " << label;
    }
}

TEST(CgnsLinkTest, DamagedOrMissingLinkedFileIsRefusedBeforeTheLibraryReadsIt) {
  // A copy of the damaged file beside the linking file: its header declares a
  // file four times as long as it is.
  const std::string damaged = Scratch("damaged-target.cgns");
  {
    std::FILE* in =
        std::fopen((std::string(BRENN_TEST_DATA) + "/cgns/1-truncated-adf.cgns").c_str(), "rb");
    ASSERT_NE(in, nullptr);
    std::FILE* out = std::fopen(damaged.c_str(), "wb");
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
      std::fwrite(buffer, 1, n, out);
    std::fclose(in);
    std::fclose(out);
  }
  const std::pair<std::string, std::string> cases[] = {
      {BaseName(damaged),
       "linked file " + BaseName(damaged) + ": the file is shorter than its ADF header declares"},
      {"no-such-file.cgns", "a node links to the file no-such-file.cgns, which cannot be found"},
  };
  for (const auto& c : cases) {
    LinkingFile linking("linking-bad.cgns", c.first, "/Base/block");
    ExpectRefused(linking.path, c.second, c.first);
  }
  std::remove(damaged.c_str());
}

}  // namespace
}  // namespace BrennVorn
