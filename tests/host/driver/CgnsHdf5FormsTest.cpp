// HDF5 CGNS files in the forms the HDF5 library allows beside the plain one, as a
// user imports them through vornhost: compressed data, a root without a name, a
// longer format text, of library versions 3 and 4, arrive whole; data or nodes kept
// in a file the CGNS file names outside its CGNS links (HDF5 external storage,
// external links) are refused, naming the node and the file; HDF5 links that make a
// loop of the tree, give a node two places or lead nowhere are refused as such.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <hdf5.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "cgns/Cgns4Files.h"
#include "cgns/CgnsFixtures.h"
#include "fuzz/cgns_reader/CgnsRewriters.h"
#include "host/driver/CgnsHosts.h"
#include "host/driver/VornhostRunner.h"

namespace {

using cgnshosts::kHosts;
using cgnshosts::NodeAt;
using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::AttemptImport;
using vornhost_test::Count;
using vornhost_test::ImportAttempt;
using vornhost_test::ModelOf;
using vornhost_test::Outcome;
using vornhost_test::ScratchDirectory;

const std::string kData = BRENN_TEST_DATA;

// The vertices of a lattice of 10 by 10 by layers, 1 m apart, x fastest.
std::vector<double> lattice[3];
void MakeLattice(int layers) {
  for (auto& axis : lattice) axis.clear();
  for (int i = 0; i < 100 * layers; ++i) {
    lattice[0].push_back(i % 10);
    lattice[1].push_back(i / 10 % 10);
    lattice[2].push_back(i / 100);
  }
}

// Writes at path, with the CGNS library (version 3), the zone "Block" of the
// lattice with one tetrahedron, in metres.
void WriteVersion3(const std::string& path) {
  cgnsfixture::Writer file("lattice.cgns");
  const int b = file.Base(3);
  file.Units(b, CGNS_ENUMV(Meter));
  const int z = file.Unstructured(b, lattice, 1, "Block");
  file.Section(b, z, "Tet", CGNS_ENUMV(TETRA_4), 1, 1, {1, 2, 11, 101});
  file.Close();
  std::filesystem::copy_file(file.Path(), path, std::filesystem::copy_options::overwrite_existing);
}

// The same as version 4 writes it.
void WriteVersion4(const std::string& path) {
  cgns4::File file(path);
  file.Keep();
  const hid_t base = file.Base();
  file.Units(base, "Meter");
  const hid_t zone = file.Unstructured(base, "Block", lattice, 1);
  file.Section(zone, "Tet", cgns4::kTetra4, 1, 1, {1, 2, 11, 101});
  cgns4::File::Close(zone);
  cgns4::File::Close(base);
  file.Finish();
  EXPECT_TRUE(file.Ok());
}

// The file of that version, the data of its nodes compressed when compress (as
// writers that compress lay it out).
void WriteLatticeFile(const std::string& path, int version, bool compress) {
  if (version == 4)
    WriteVersion4(path);
  else
    WriteVersion3(path);
  if (compress) EXPECT_TRUE(cgnsrewrite::CompressAllData(path));
}

// Opens the HDF5 file at path, lets change alter it through its root, and closes it.
bool Change(const std::string& path, const std::function<void(hid_t)>& change) {
  const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
  if (file < 0) return false;
  change(file);
  return H5Fclose(file) >= 0;
}

// A root without its "name" attribute.
void DropRootName(hid_t file) { H5Adelete(file, "name"); }

// A format text of 33 characters at the root, as some writers keep it.
void LongFormat(hid_t file) {
  H5Ldelete(file, " format", H5P_DEFAULT);
  char text[33] = "IEEE_LITTLE_32";
  const hsize_t size = sizeof text;
  const hid_t space = H5Screate_simple(1, &size, nullptr);
  const hid_t set =
      H5Dcreate2(file, " format", H5T_NATIVE_CHAR, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
  H5Dwrite(set, H5T_NATIVE_CHAR, H5S_ALL, H5S_ALL, H5P_DEFAULT, text);
  H5Dclose(set);
  H5Sclose(space);
}

// Whether the data of the node at nodePath passes through a filter (is compressed).
bool Compressed(const std::string& path, const std::string& nodePath) {
  bool compressed = false;
  Change(path, [&](hid_t file) {
    const hid_t set = H5Dopen2(file, (nodePath + "/ data").c_str(), H5P_DEFAULT);
    const hid_t create = H5Dget_create_plist(set);
    compressed = H5Pget_nfilters(create) > 0;
    H5Pclose(create);
    H5Dclose(set);
  });
  return compressed;
}

const char* const kCoordinateX = "/Base/Block/GridCoordinates/CoordinateX";

// Files in the forms the HDF5 library allows arrive whole, in either kind of host:
// compressed data (which unpacks to more than the file's length), a root without a
// name, a format text of 33 characters.
TEST(CgnsHdf5FormsTest, CompressedNamelessAndLongFormatFilesArriveWhole) {
  MakeLattice(200);
  struct Case {
    const char* name;
    int version;
    bool compress;
    void (*change)(hid_t);
  };
  const Case cases[] = {
      {"version 3, compressed", 3, true, nullptr},
      {"version 4, compressed", 4, true, nullptr},
      {"version 3, root without a name", 3, false, DropRootName},
      {"version 4, root without a name", 4, false, DropRootName},
      {"version 3, format of 33 characters", 3, false, LongFormat},
      {"version 4, format of 33 characters", 4, false, LongFormat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory dir;
    const std::string path = dir.File("lattice.cgns");
    WriteLatticeFile(path, c.version, c.compress);
    if (c.change != nullptr) ASSERT_TRUE(Change(path, c.change));
    if (c.compress) {
      ASSERT_TRUE(Compressed(path, kCoordinateX));
      ASSERT_GT(lattice[0].size() * sizeof(double), std::filesystem::file_size(path));
    }
    for (const auto& host : kHosts) {
      SCOPED_TRACE(host.name);
      Outcome outcome;
      const std::string state = cgnshosts::ImportIn(dir, host, path, outcome);
      EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
      EXPECT_THAT(outcome.out,
                  HasSubstr("Number of nodes read: 20000\nNumber of elements read: 1\n"));
      EXPECT_THAT(outcome.out, HasSubstr("Import complete.  No errors found."));
      EXPECT_EQ(Count(state, "<node "), 20000);
      const std::vector<double> last = NodeAt(state, 20000);
      EXPECT_EQ(last.size(), 3u) << state.substr(0, 2000);
      if (last.size() != 3u) continue;
      EXPECT_NEAR(last[0], 9 * host.perMetre, 1e-9 * host.perMetre);
      EXPECT_NEAR(last[1], 9 * host.perMetre, 1e-9 * host.perMetre);
      EXPECT_NEAR(last[2], 199 * host.perMetre, 1e-9 * host.perMetre);
    }
  }
}

// The values of a node's data set, read with the HDF5 library.
std::vector<double> Values(hid_t file, const std::string& set) {
  const hid_t data = H5Dopen2(file, set.c_str(), H5P_DEFAULT);
  const hid_t space = H5Dget_space(data);
  std::vector<double> values(static_cast<std::size_t>(H5Sget_simple_extent_npoints(space)));
  H5Dread(data, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data());
  H5Sclose(space);
  H5Dclose(data);
  return values;
}

// A data set of the values at name below group; with outside, kept in that file
// (HDF5 external storage).
void WriteValues(hid_t group, const char* name, const std::vector<double>& values,
                 const std::string& outside = "") {
  const hsize_t size = values.size();
  const hid_t space = H5Screate_simple(1, &size, nullptr);
  const hid_t create = H5Pcreate(H5P_DATASET_CREATE);
  if (!outside.empty()) H5Pset_external(create, outside.c_str(), 0, size * sizeof(double));
  const hid_t set =
      H5Dcreate2(group, name, H5T_NATIVE_DOUBLE, space, H5P_DEFAULT, create, H5P_DEFAULT);
  H5Dwrite(set, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data());
  H5Dclose(set);
  H5Pclose(create);
  H5Sclose(space);
}

// The x coordinates moved 100 m, as another file holds them.
std::vector<double> Moved(std::vector<double> values) {
  for (double& value : values) value += 100;
  return values;
}

// A CGNS file whose data or nodes lie in a file it names outside its CGNS links is
// refused, naming the node and that file, and the host is left as it was: the
// coordinates kept in another file by HDF5 external storage, the coordinates as an
// HDF5 external link to a data set of another file, the zone's coordinates node as
// an external link to a node of another CGNS file, or as a soft link whose path
// passes through such an external link.
TEST(CgnsHdf5FormsTest, DataOrNodesInAFileNamedOutsideTheLinksAreRefused) {
  MakeLattice(2);
  struct Case {
    const char* name;
    int version;
    // Changes the file (its root given) to lead to outside; what the refusal says.
    void (*change)(hid_t, const std::string& outside);
    std::string (*refusal)(const std::string& outside);
  };
  const auto storage = [](hid_t file, const std::string& outside) {
    const hid_t node = H5Gopen2(file, kCoordinateX, H5P_DEFAULT);
    const std::vector<double> values = Values(node, " data");
    H5Ldelete(node, " data", H5P_DEFAULT);
    WriteValues(node, " data", Moved(values), outside);
    H5Gclose(node);
  };
  const auto storageRefusal = [](const std::string& outside) {
    return std::string(": the data of the node ") + kCoordinateX + " is kept in the file \"" +
           outside +
           "\" (HDF5 external storage), which this import does not read: a CGNS file leads to "
           "other files only through its CGNS links\n";
  };
  const auto dataLink = [](hid_t file, const std::string& outside) {
    const hid_t node = H5Gopen2(file, kCoordinateX, H5P_DEFAULT);
    const std::vector<double> values = Values(node, " data");
    const hid_t other = H5Fcreate(outside.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
    WriteValues(other, "values", Moved(values));
    H5Fclose(other);
    H5Ldelete(node, " data", H5P_DEFAULT);
    H5Lcreate_external(outside.c_str(), "/values", node, " data", H5P_DEFAULT, H5P_DEFAULT);
    H5Gclose(node);
  };
  const auto dataLinkRefusal = [](const std::string& outside) {
    return std::string(": the data of the node ") + kCoordinateX +
           " is an HDF5 external link to /values in the file \"" + outside +
           "\", which this import does not read: a CGNS file leads to other files only through "
           "its CGNS links\n";
  };
  const auto nodeLink = [](hid_t file, const std::string& outside) {
    WriteVersion3(outside);
    const hid_t zone = H5Gopen2(file, "/Base/Block", H5P_DEFAULT);
    H5Ldelete(zone, "GridCoordinates", H5P_DEFAULT);
    H5Lcreate_external(outside.c_str(), "/Base/Block/GridCoordinates", zone, "GridCoordinates",
                       H5P_DEFAULT, H5P_DEFAULT);
    H5Gclose(zone);
  };
  const auto nodeLinkRefusal = [](const std::string& outside) {
    return ": the node /Base/Block/GridCoordinates is an HDF5 external link to "
           "/Base/Block/GridCoordinates in the file \"" +
           outside +
           "\", which this import does not read: a CGNS file leads to other files only through "
           "its CGNS links\n";
  };
  // The zone's coordinates node as a soft link whose path passes through an
  // external link kept in a group that is no node (its name starts with a blank).
  const auto softPath = [](hid_t file, const std::string& outside) {
    WriteVersion3(outside);
    const hid_t hidden = H5Gcreate2(file, " hidden", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
    H5Lcreate_external(outside.c_str(), "/Base/Block/GridCoordinates", hidden, "coordinates",
                       H5P_DEFAULT, H5P_DEFAULT);
    H5Gclose(hidden);
    const hid_t zone = H5Gopen2(file, "/Base/Block", H5P_DEFAULT);
    H5Ldelete(zone, "GridCoordinates", H5P_DEFAULT);
    H5Lcreate_soft("/ hidden/coordinates", zone, "GridCoordinates", H5P_DEFAULT, H5P_DEFAULT);
    H5Gclose(zone);
  };
  const auto softPathRefusal = [](const std::string& outside) {
    return ": the node /Base/Block/GridCoordinates is an HDF5 soft link to / hidden/coordinates, "
           "which passes through an HDF5 external link to /Base/Block/GridCoordinates in the "
           "file \"" +
           outside +
           "\", which this import does not read: a CGNS file leads to other files only through "
           "its CGNS links\n";
  };
  const Case cases[] = {
      {"version 3, external storage", 3, storage, storageRefusal},
      {"version 4, external storage", 4, storage, storageRefusal},
      {"version 3, data as an external link", 3, dataLink, dataLinkRefusal},
      {"version 4, data as an external link", 4, dataLink, dataLinkRefusal},
      {"version 3, node as an external link", 3, nodeLink, nodeLinkRefusal},
      {"version 3, node as a soft link through an external link", 3, softPath, softPathRefusal},
      {"version 4, node as a soft link through an external link", 4, softPath, softPathRefusal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory dir;
    const std::string path = dir.File("lattice.cgns");
    const std::string outside = dir.File("outside.bin");
    WriteLatticeFile(path, c.version, false);
    ASSERT_TRUE(Change(path, [&](hid_t file) { c.change(file, outside); }));
    const ImportAttempt attempt =
        AttemptImport(dir, kData + "/host/import/mapping.xml", "4", path);
    EXPECT_EQ(attempt.outcome.status, 1) << attempt.outcome.out << attempt.outcome.err;
    EXPECT_THAT(attempt.outcome.out,
                HasSubstr("Error reading CGNS file " + path + c.refusal(outside)));
    EXPECT_THAT(attempt.outcome.out, Not(HasSubstr("No errors found")));
    ASSERT_FALSE(attempt.before.empty());
    EXPECT_TRUE(ModelOf(attempt.after) == attempt.before) << attempt.after;
  }
}

// HDF5 links that the CGNS tree cannot hold are refused at once, naming the link, and
// the host is left as it was: a hard link from a zone back to itself or to the root
// (a loop a walk would follow without end), a second hard link to a node (read once
// for each way to it: a chain of them doubles the nodes at each step), a soft link
// that leads nowhere or round in a loop.
TEST(CgnsHdf5FormsTest, LinksThatLoopOrLeadNowhereAreNamed) {
  MakeLattice(2);
  struct Case {
    const char* name;
    const char* group;  // where the link is made
    const char* link;
    const char* target;
    bool hard;
    const char* refusal;
  };
  const Case cases[] = {
      {"a zone linked below itself", "/Base/Block", "Again", "/Base/Block", true,
       ": the node /Base/Block/Again is the node /Base/Block again: an HDF5 hard link leads "
       "from a node back to itself or a node above it, a loop in the tree\n"},
      {"the root linked below a zone", "/Base/Block", "Root", "/", true,
       ": the node /Base/Block/Root is the node / again: an HDF5 hard link leads from a node "
       "back to itself or a node above it, a loop in the tree\n"},
      {"a node linked twice", "/Base", "Copy", "/Base/Block/GridCoordinates", true,
       "is the node /Base/Copy again: an HDF5 hard link leads to a node that lies elsewhere in "
       "the tree, where each node has one place\n"},
      {"a soft link to nothing", "/Base/Block", "Lost", "/Base/Nowhere", false,
       ": the node /Base/Block/Lost is an HDF5 soft link to /Base/Nowhere, where there is no "
       "node\n"},
      {"a soft link to itself", "/Base/Block", "Round", "/Base/Block/Round", false,
       ": the node /Base/Block/Round is an HDF5 soft link to /Base/Block/Round, which leads "
       "round in a loop of soft links\n"},
  };
  for (const int version : {3, 4})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", version " + std::to_string(version));
      ScratchDirectory dir;
      const std::string path = dir.File("lattice.cgns");
      WriteLatticeFile(path, version, false);
      ASSERT_TRUE(Change(path, [&](hid_t file) {
        const hid_t group = H5Gopen2(file, c.group, H5P_DEFAULT);
        if (c.hard)
          H5Lcreate_hard(file, c.target, group, c.link, H5P_DEFAULT, H5P_DEFAULT);
        else
          H5Lcreate_soft(c.target, group, c.link, H5P_DEFAULT, H5P_DEFAULT);
        H5Gclose(group);
      }));
      const ImportAttempt attempt =
          AttemptImport(dir, kData + "/host/import/mapping.xml", "4", path);
      EXPECT_EQ(attempt.outcome.status, 1) << attempt.outcome.out << attempt.outcome.err;
      EXPECT_THAT(attempt.outcome.out, HasSubstr("Error reading CGNS file " + path));
      EXPECT_THAT(attempt.outcome.out, HasSubstr(c.refusal));
      ASSERT_FALSE(attempt.before.empty());
      EXPECT_TRUE(ModelOf(attempt.after) == attempt.before) << attempt.after;
    }
}

// Data that fail their checksum (the x coordinates kept with a Fletcher32 checksum,
// one byte of them changed since), in a file of library version 3 (of the plain
// shape read from the walk of its tree) or 4 given by a
// relative or an absolute path: the import is refused with the same words either
// way, saying why the data cannot be read (the HDF5 library's own word in a file of
// version 4, which this import reads without the CGNS library), never that the file
// cannot be opened.
TEST(CgnsHdf5FormsTest, DataThatCannotBeReadAreRefusedForTheirCause) {
  MakeLattice(2);
  for (const int version : {3, 4}) {
    SCOPED_TRACE("version " + std::to_string(version));
    ScratchDirectory dir;
    const std::string path = dir.File("lattice.cgns");
    if (version == 3) {
      // Without units: a file of the plain shape, whose grid is read from the
      // check's walk of its tree, and read again through the library when that fails.
      cgnsfixture::Writer file("plain.cgns");
      const int z = file.Unstructured(file.Base(3), lattice, 1, "Block");
      file.Section(1, z, "Tet", CGNS_ENUMV(TETRA_4), 1, 1, {1, 2, 11, 101});
      file.Close();
      std::filesystem::copy_file(file.Path(), path);
    } else {
      WriteLatticeFile(path, version, false);
    }
    haddr_t chunk = HADDR_UNDEF;
    ASSERT_TRUE(Change(path, [&](hid_t file) {
      const hid_t node = H5Gopen2(file, kCoordinateX, H5P_DEFAULT);
      const std::vector<double> values = Values(node, " data");
      H5Ldelete(node, " data", H5P_DEFAULT);
      const hsize_t size = values.size();
      const hid_t space = H5Screate_simple(1, &size, nullptr);
      const hid_t create = H5Pcreate(H5P_DATASET_CREATE);
      H5Pset_chunk(create, 1, &size);
      H5Pset_fletcher32(create);
      const hid_t set =
          H5Dcreate2(node, " data", H5T_NATIVE_DOUBLE, space, H5P_DEFAULT, create, H5P_DEFAULT);
      H5Dwrite(set, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data());
      H5Dflush(set);
      hsize_t offset[1] = {};
      unsigned mask = 0;
      hsize_t bytes = 0;
      H5Dget_chunk_info(set, space, 0, offset, &mask, &chunk, &bytes);
      H5Dclose(set);
      H5Pclose(create);
      H5Sclose(space);
      H5Gclose(node);
    }));
    ASSERT_NE(chunk, HADDR_UNDEF);
    {
      std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
      file.seekg(static_cast<std::streamoff>(chunk) + 100);
      char byte = 0;
      file.read(&byte, 1);
      file.seekp(static_cast<std::streamoff>(chunk) + 100);
      byte = static_cast<char>(byte ^ 0x55);
      file.write(&byte, 1);
    }
    std::string said[2];
    for (const bool relative : {false, true}) {
      const Outcome outcome = dir.Run(
          {"import", "--type", "4", "--file", relative ? "lattice.cgns" : path},
          vornhost_test::CleanEnvironment({}), dir.Path());
      EXPECT_EQ(outcome.status, 1) << outcome.out << outcome.err;
      const std::string start =
          "Error reading CGNS file " + (relative ? std::string("lattice.cgns") : path) + ": ";
      const std::size_t at = outcome.out.find(start);
      ASSERT_NE(at, std::string::npos) << outcome.out;
      said[relative] = outcome.out.substr(at + start.size(),
                                          outcome.out.find('\n', at) - at - start.size());
      EXPECT_THAT(said[relative], Not(HasSubstr("cannot be opened")));
    }
    EXPECT_EQ(said[0], said[1]);
    if (version == 4)
      EXPECT_THAT(said[0], HasSubstr("cannot be read (the HDF5 library: data error detected "
                                     "by Fletcher32 checksum)"));
  }
}

}  // namespace
