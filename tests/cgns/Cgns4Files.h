// CGNS files laid out as the CGNS library of version 4 writes them, written node by
// node with the HDF5 library: every node a group with its "name", "label", "type"
// and "flags" attributes and its data in the data set " data" (dimensions in the
// reverse order of the node's), sizes, ranges and connectivity as 8-byte integers,
// and the sections of elements of several types (MIXED, NGON_n, NFACE_n) with an
// ElementStartOffset array beside their ElementConnectivity. The library of this
// system (version 3) refuses such files.
#pragma once

#include <hdf5.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <string>
#include <vector>

namespace cgns4 {

// Element type codes of the CGNS standard.
enum ElementType : int {
  kBar2 = 3,
  kTri3 = 5,
  kQuad4 = 7,
  kTetra4 = 10,
  kHexa8 = 17,
  kMixed = 20,
  kNgon = 22,
  kNface = 23,
};

class File {
 public:
  // A file at path (removed at the end unless kept) of that library version.
  explicit File(const std::string& path, float version = 4.2f) : path_(path) {
    const hid_t create = H5Pcreate(H5P_FILE_CREATE);
    H5Pset_link_creation_order(create, H5P_CRT_ORDER_TRACKED | H5P_CRT_ORDER_INDEXED);
    const hid_t access = H5Pcreate(H5P_FILE_ACCESS);
    H5Pset_libver_bounds(access, H5F_LIBVER_EARLIEST, H5F_LIBVER_LATEST);
    file_ = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, create, access);
    H5Pclose(access);
    H5Pclose(create);
    ok_ = file_ >= 0;
    const hid_t root = H5Gopen2(file_, "/", H5P_DEFAULT);
    Attributes(root, "HDF5 MotherNode", "Root Node of HDF5 File", "MT");
    H5Gclose(root);
    RootText(" format", "IEEE_LITTLE_32");
    RootText(" hdf5version", "HDF5 Version 1.10.8");
    Close(Node(file_, "CGNSLibraryVersion", "CGNSLibraryVersion_t", "R4", {1}, &version));
  }
  ~File() {
    if (file_ >= 0) H5Fclose(file_);
    if (!keep_) std::remove(path_.c_str());
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  const std::string& Path() const { return path_; }
  // Whether every node was written.
  bool Ok() const { return ok_; }
  // Keeps the file at the end.
  void Keep() { keep_ = true; }
  // Closes the file for reading (every node handle must be closed by then).
  void Finish() {
    if (file_ >= 0) H5Fclose(file_);
    file_ = -1;
  }
  hid_t Root() const { return file_; }

  // A node below parent, of data type type ("MT", "C1", "I4", "I8", "R4", "R8") and
  // dimensions (as the node gives them, first fastest); data holds their product
  // of values. The caller closes the handle.
  hid_t Node(hid_t parent, const std::string& name, const char* label, const char* type,
             const std::vector<std::int64_t>& dimensions = {}, const void* data = nullptr) {
    const hid_t create = H5Pcreate(H5P_GROUP_CREATE);
    H5Pset_link_creation_order(create, H5P_CRT_ORDER_TRACKED | H5P_CRT_ORDER_INDEXED);
    const hid_t group = H5Gcreate2(parent, name.c_str(), H5P_DEFAULT, create, H5P_DEFAULT);
    H5Pclose(create);
    if (group < 0) ok_ = false;
    Attributes(group, name, label, type);
    if (data != nullptr) {
      std::vector<hsize_t> sizes(dimensions.rbegin(), dimensions.rend());
      const hid_t space = H5Screate_simple(static_cast<int>(sizes.size()), sizes.data(), nullptr);
      const hid_t memory = MemoryType(type);
      const hid_t set =
          H5Dcreate2(group, " data", memory, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
      if (H5Dwrite(set, memory, H5S_ALL, H5S_ALL, H5P_DEFAULT, data) < 0) ok_ = false;
      H5Dclose(set);
      H5Sclose(space);
    }
    return group;
  }
  static void Close(hid_t node) { H5Gclose(node); }

  // Convenience nodes.
  void Text(hid_t parent, const std::string& name, const char* label, const std::string& text) {
    Close(Node(parent, name, label, "C1", {static_cast<std::int64_t>(text.size())}, text.data()));
  }
  void Integers(hid_t parent, const std::string& name, const char* label,
                const std::vector<std::int64_t>& values, const char* type = "I8") {
    if (std::strcmp(type, "I4") == 0) {
      const std::vector<std::int32_t> narrow(values.begin(), values.end());
      Close(Node(parent, name, label, type, {static_cast<std::int64_t>(values.size())},
                 narrow.data()));
    } else {
      Close(Node(parent, name, label, type, {static_cast<std::int64_t>(values.size())},
                 values.data()));
    }
  }

  // A base of cell and physical dimension 3.
  hid_t Base(const std::string& name = "Base") {
    const std::int32_t dims[2] = {3, 3};
    return Node(file_, name, "CGNSBase_t", "I4", {2}, dims);
  }
  // Units as DimensionalUnits_t holds them: five names of 32 characters.
  void Units(hid_t parent, const char* length) {
    std::string text;
    for (const char* unit : {"Kilogram", length, "Second", "Kelvin", "Radian"}) {
      std::string field(unit);
      field.resize(32, ' ');
      text += field;
    }
    Close(Node(parent, "DimensionalUnits", "DimensionalUnits_t", "C1", {32, 5}, text.data()));
  }
  // An unstructured zone of the vertices at x, y, z, with cells cells; the zone's
  // handle, for its sections.
  hid_t Unstructured(hid_t base, const std::string& name, const std::vector<double> (&xyz)[3],
                     std::int64_t cells) {
    const std::int64_t sizes[3] = {static_cast<std::int64_t>(xyz[0].size()), cells, 0};
    const hid_t zone = Node(base, name, "Zone_t", "I8", {1, 3}, sizes);
    Text(zone, "ZoneType", "ZoneType_t", "Unstructured");
    const hid_t grid = Node(zone, "GridCoordinates", "GridCoordinates_t", "MT");
    const char* names[3] = {"CoordinateX", "CoordinateY", "CoordinateZ"};
    for (int c = 0; c < 3; ++c)
      Close(Node(grid, names[c], "DataArray_t", "R8",
                 {static_cast<std::int64_t>(xyz[c].size())}, xyz[c].data()));
    Close(grid);
    return zone;
  }
  // A section of one element type: a node list per element.
  void Section(hid_t zone, const std::string& name, int type, std::int64_t first,
               std::int64_t last, const std::vector<std::int64_t>& connectivity) {
    const std::int32_t header[2] = {type, 0};
    const hid_t section = Node(zone, name, "Elements_t", "I4", {2}, header);
    Integers(section, "ElementRange", "IndexRange_t", {first, last});
    Integers(section, "ElementConnectivity", "DataArray_t", connectivity);
    Close(section);
  }
  // A section of elements of several types (MIXED, NGON_n, NFACE_n) as version 4
  // lays it out: the connectivity (for MIXED each element's type before its
  // nodes; for NGON_n and NFACE_n the nodes or faces alone) and the offset where
  // each element starts, with the end after the last. Without offsets, the
  // connectivity alone.
  void PolySection(hid_t zone, const std::string& name, int type, std::int64_t first,
                   std::int64_t last, const std::vector<std::int64_t>& connectivity,
                   const std::vector<std::int64_t>& offsets) {
    const std::int32_t header[2] = {type, 0};
    const hid_t section = Node(zone, name, "Elements_t", "I4", {2}, header);
    Integers(section, "ElementRange", "IndexRange_t", {first, last});
    if (!offsets.empty()) Integers(section, "ElementStartOffset", "DataArray_t", offsets);
    Integers(section, "ElementConnectivity", "DataArray_t", connectivity);
    Close(section);
  }

 private:
  static hid_t MemoryType(const char* type) {
    if (std::strcmp(type, "I4") == 0) return H5T_NATIVE_INT32;
    if (std::strcmp(type, "I8") == 0) return H5T_NATIVE_INT64;
    if (std::strcmp(type, "R4") == 0) return H5T_NATIVE_FLOAT;
    if (std::strcmp(type, "R8") == 0) return H5T_NATIVE_DOUBLE;
    return H5T_NATIVE_CHAR;
  }
  void TextAttribute(hid_t node, const char* attribute, const std::string& text,
                            std::size_t room) {
    const hid_t type = H5Tcopy(H5T_C_S1);
    H5Tset_size(type, room);
    const hid_t space = H5Screate(H5S_SCALAR);
    const hid_t set = H5Acreate2(node, attribute, type, space, H5P_DEFAULT, H5P_DEFAULT);
    std::vector<char> chars(room, '\0');
    std::memcpy(chars.data(), text.data(), std::min(text.size(), room - 1));
    if (H5Awrite(set, type, chars.data()) < 0) ok_ = false;
    H5Aclose(set);
    H5Sclose(space);
    H5Tclose(type);
  }
  void Attributes(hid_t node, const std::string& name, const char* label,
                         const char* type) {
    TextAttribute(node, "name", name, 33);
    TextAttribute(node, "label", label, 33);
    TextAttribute(node, "type", type, 3);
    const hid_t space = H5Screate(H5S_SCALAR);
    const hid_t flags = H5Acreate2(node, "flags", H5T_NATIVE_INT32, space, H5P_DEFAULT, H5P_DEFAULT);
    const std::int32_t one = 1;
    H5Awrite(flags, H5T_NATIVE_INT32, &one);
    H5Aclose(flags);
    H5Sclose(space);
  }
  void RootText(const char* name, const std::string& text) {
    std::vector<char> chars(text.begin(), text.end());
    chars.push_back('\0');
    const hsize_t size = chars.size();
    const hid_t space = H5Screate_simple(1, &size, nullptr);
    const hid_t set =
        H5Dcreate2(file_, name, H5T_NATIVE_CHAR, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
    H5Dwrite(set, H5T_NATIVE_CHAR, H5S_ALL, H5S_ALL, H5P_DEFAULT, chars.data());
    H5Dclose(set);
    H5Sclose(space);
  }

  std::string path_;
  hid_t file_ = -1;
  bool ok_ = true;
  bool keep_ = false;
};

// A file of version 4 with a section of each layout (one element type, MIXED,
// NGON_n and NFACE_n) and a boundary condition, for the fuzz target's seeds; false
// when it could not be written.
inline bool WriteSampleFile(const std::string& path) {
  File file(path, 4.2f);
  file.Keep();
  const std::vector<double> xyz[3] = {{0, 1, 1, 0, 0, 1, 1, 0},
                                      {0, 0, 1, 1, 0, 0, 1, 1},
                                      {0, 0, 0, 0, 1, 1, 1, 1}};
  const hid_t base = file.Base();
  file.Units(base, "Meter");
  const hid_t zone = file.Unstructured(base, "Block", xyz, 1);
  file.Section(zone, "Hexa", kHexa8, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8});
  file.PolySection(zone, "Skin", kMixed, 2, 3, {kQuad4, 1, 2, 3, 4, kTri3, 5, 6, 7}, {0, 5, 9});
  file.PolySection(zone, "Faces", kNgon, 4, 5, {1, 2, 3, 4, 5, 6, 7, 8}, {0, 4, 8});
  file.PolySection(zone, "Cells", kNface, 6, 6, {4, 5}, {0, 2});
  const hid_t bcs = file.Node(zone, "ZoneBC", "ZoneBC_t", "MT");
  const hid_t bc = file.Node(bcs, "Wall", "BC_t", "C1", {6}, "BCWall");
  file.Integers(bc, "PointRange", "IndexRange_t", {2, 3});
  File::Close(bc);
  File::Close(bcs);
  File::Close(zone);
  File::Close(base);
  file.Finish();
  return file.Ok();
}

}  // namespace cgns4
