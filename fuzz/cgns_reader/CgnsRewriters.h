// Rewrites of a CGNS file's tree, each either keeping what the file means (the
// format lets it be written so) or changing it (the reader must name the change).
// The tree is read whole with the low-level interface and written anew, so that a
// rewrite is made from the format's tree rather than by our reader. The metamorphic
// tests run every CGNS fixture through each; the same rewrites seed the CGNS fuzz
// targets.
#pragma once

#include <cgns_io.h>
#include <hdf5.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace cgnsrewrite {

// A node of the tree, its data as stored.
struct Node {
  std::string name, label, type;
  std::vector<cgsize_t> dimensions;
  std::vector<char> data;
  std::vector<Node> children;
};

inline std::size_t TypeSize(const std::string& type) {
  if (type == "I4" || type == "U4" || type == "R4") return 4;
  if (type == "I8" || type == "U8" || type == "R8" || type == "X4") return 8;
  if (type == "X8") return 16;
  if (type == "C1" || type == "B1") return 1;
  return 0;
}

inline bool ReadNode(int file, double id, Node& node) {
  char text[CGIO_MAX_NAME_LENGTH + 1] = {};
  char type[CGIO_MAX_DATATYPE_LENGTH + 1] = {};
  int dims = 0, count = 0;
  cgsize_t sizes[CGIO_MAX_DIMENSIONS] = {};
  if (cgio_get_name(file, id, text) != CGIO_ERR_NONE) return false;
  node.name = text;
  if (cgio_get_label(file, id, text) != CGIO_ERR_NONE) return false;
  node.label = text;
  if (cgio_get_data_type(file, id, type) != CGIO_ERR_NONE ||
      cgio_get_dimensions(file, id, &dims, sizes) != CGIO_ERR_NONE)
    return false;
  node.type = type;
  node.dimensions.assign(sizes, sizes + dims);
  std::size_t bytes = dims > 0 ? TypeSize(node.type) : 0;
  for (const cgsize_t size : node.dimensions) bytes *= static_cast<std::size_t>(size);
  node.data.resize(bytes);
  if (bytes > 0 && cgio_read_all_data(file, id, node.data.data()) != CGIO_ERR_NONE) return false;
  if (cgio_number_children(file, id, &count) != CGIO_ERR_NONE) return false;
  std::vector<double> ids(static_cast<std::size_t>(count));
  int got = 0;
  if (count > 0 && (cgio_children_ids(file, id, 1, count, &got, ids.data()) != CGIO_ERR_NONE || got != count))
    return false;
  node.children.resize(ids.size());
  bool ok = true;
  for (std::size_t c = 0; c < ids.size(); ++c) {
    ok = ok && ReadNode(file, ids[c], node.children[c]);
    cgio_release_id(file, ids[c]);
  }
  return ok;
}

// A text in room of the library's fixed size (it copies the whole room).
struct Room {
  explicit Room(const std::string& text) { text.copy(room, CGIO_MAX_NAME_LENGTH); }
  char room[CGIO_MAX_NAME_LENGTH + 1] = {};
};

inline bool WriteNode(int file, double parent, const Node& node) {
  double id = 0;
  if (cgio_create_node(file, parent, Room(node.name).room, &id) != CGIO_ERR_NONE ||
      cgio_set_label(file, id, Room(node.label).room) != CGIO_ERR_NONE)
    return false;
  if (node.type != "MT" &&
      (cgio_set_dimensions(file, id, Room(node.type).room, static_cast<int>(node.dimensions.size()),
                           node.dimensions.data()) != CGIO_ERR_NONE ||
       (!node.data.empty() && cgio_write_all_data(file, id, node.data.data()) != CGIO_ERR_NONE)))
    return false;
  for (const Node& child : node.children)
    if (!WriteNode(file, id, child)) return false;
  return cgio_release_id(file, id) == CGIO_ERR_NONE;
}

// The tree of the file at path (its root's children) and its file type.
inline bool ReadTree(const std::string& path, Node& root, int& fileType) {
  int file = 0;
  if (cgio_open_file(path.c_str(), CGIO_MODE_READ, CGIO_FILE_NONE, &file) != CGIO_ERR_NONE) return false;
  double id = 0;
  const bool ok = cgio_get_file_type(file, &fileType) == CGIO_ERR_NONE &&
                  cgio_get_root_id(file, &id) == CGIO_ERR_NONE && ReadNode(file, id, root);
  cgio_close_file(file);
  return ok;
}

inline bool WriteTree(const std::string& path, const Node& root, int fileType) {
  int file = 0;
  if (cgio_open_file(path.c_str(), CGIO_MODE_WRITE, fileType, &file) != CGIO_ERR_NONE) return false;
  double id = 0;
  bool ok = cgio_get_root_id(file, &id) == CGIO_ERR_NONE;
  for (const Node& child : root.children) ok = ok && WriteNode(file, id, child);
  return cgio_close_file(file) == CGIO_ERR_NONE && ok;
}

// Calls f with every node of the tree, parents before their children.
inline void ForEach(Node& node, const std::function<void(Node&)>& f) {
  f(node);
  for (Node& child : node.children) ForEach(child, f);
}

struct Rewriter {
  const char* name;
  // True: the rewrite keeps the model; false: it changes it, and the import names
  // it with `named` and does not end "No errors found".
  bool keeps;
  const char* named;
  // Rewrites the tree and its file type; false when the rewrite does not apply.
  std::function<bool(Node&, int&)> rewrite;
  // Changes the file written at path with the HDF5 library; false when that does
  // not apply.
  std::function<bool(const std::string&)> after = nullptr;
};

// The HDF5 paths of the data sets in the file at path (open as file) whose paths end
// in tail.
inline std::vector<std::string> DataSets(hid_t file, const std::string& tail) {
  struct Search {
    std::string tail;
    std::vector<std::string> found;
  } search{tail, {}};
  H5Ovisit2(
      file, H5_INDEX_NAME, H5_ITER_NATIVE,
      [](hid_t, const char* name, const H5O_info_t* info, void* data) -> herr_t {
        Search& search = *static_cast<Search*>(data);
        const std::string object(name);
        if (info->type == H5O_TYPE_DATASET && object.size() >= search.tail.size() &&
            object.compare(object.size() - search.tail.size(), search.tail.size(), search.tail) == 0)
          search.found.push_back(object);
        return 0;
      },
      &search, H5O_INFO_BASIC);
  return search.found;
}

// Writes the data set at name of the file anew, with the values it holds, as create
// lays it out; false when it cannot be.
inline bool WriteAnew(hid_t file, const std::string& name, hid_t create) {
  const hid_t set = H5Dopen2(file, name.c_str(), H5P_DEFAULT);
  if (set < 0) return false;
  const hid_t type = H5Dget_type(set);
  const hid_t space = H5Dget_space(set);
  const std::size_t bytes =
      H5Tget_size(type) * static_cast<std::size_t>(H5Sget_simple_extent_npoints(space));
  std::vector<char> values(bytes);
  bool written = H5Dread(set, type, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()) >= 0;
  H5Dclose(set);
  written = written && H5Ldelete(file, name.c_str(), H5P_DEFAULT) >= 0;
  const hid_t again =
      written ? H5Dcreate2(file, name.c_str(), type, space, H5P_DEFAULT, create, H5P_DEFAULT) : -1;
  written = again >= 0 && H5Dwrite(again, type, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()) >= 0;
  if (again >= 0) H5Dclose(again);
  H5Sclose(space);
  H5Tclose(type);
  return written;
}

// Writes the file at path anew, so that it holds no room that data it no longer
// holds took: its root's members copied in the order of their creation, and its
// root's attributes.
inline bool Repack(const std::string& path) {
  const std::string packed = path + ".packed";
  const hid_t from = H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
  if (from < 0) return false;
  const hid_t create = H5Pcreate(H5P_FILE_CREATE);
  H5Pset_link_creation_order(create, H5P_CRT_ORDER_TRACKED | H5P_CRT_ORDER_INDEXED);
  const hid_t to = H5Fcreate(packed.c_str(), H5F_ACC_TRUNC, create, H5P_DEFAULT);
  H5Pclose(create);
  struct Copy {
    hid_t to;
    bool ok;
  } copy{to, to >= 0};
  H5Literate(
      from, H5_INDEX_CRT_ORDER, H5_ITER_INC, nullptr,
      [](hid_t group, const char* name, const H5L_info_t*, void* data) -> herr_t {
        Copy& copy = *static_cast<Copy*>(data);
        copy.ok = copy.ok && H5Ocopy(group, name, copy.to, name, H5P_DEFAULT, H5P_DEFAULT) >= 0;
        return 0;
      },
      &copy);
  H5Aiterate2(
      from, H5_INDEX_NAME, H5_ITER_INC, nullptr,
      [](hid_t group, const char* name, const H5A_info_t*, void* data) -> herr_t {
        Copy& copy = *static_cast<Copy*>(data);
        const hid_t attribute = H5Aopen(group, name, H5P_DEFAULT);
        const hid_t type = H5Aget_type(attribute);
        const hid_t space = H5Aget_space(attribute);
        std::vector<char> value(H5Tget_size(type) *
                                static_cast<std::size_t>(H5Sget_simple_extent_npoints(space)));
        const hid_t made = H5Acreate2(copy.to, name, type, space, H5P_DEFAULT, H5P_DEFAULT);
        copy.ok = copy.ok && H5Aread(attribute, type, value.data()) >= 0 &&
                  H5Awrite(made, type, value.data()) >= 0;
        H5Aclose(made);
        H5Sclose(space);
        H5Tclose(type);
        H5Aclose(attribute);
        return 0;
      },
      &copy);
  H5Fclose(from);
  return to >= 0 && H5Fclose(to) >= 0 && copy.ok && std::rename(packed.c_str(), path.c_str()) == 0;
}

// Compresses the data of every node of the file at path (deflate, one chunk each), as
// writers that compress lay it out.
inline bool CompressAllData(const std::string& path) {
  const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
  if (file < 0) return false;
  bool compressed = true;
  for (const std::string& name : DataSets(file, "/ data")) {
    const hid_t set = H5Dopen2(file, name.c_str(), H5P_DEFAULT);
    const hid_t space = set >= 0 ? H5Dget_space(set) : -1;
    hsize_t sizes[H5S_MAX_RANK] = {};
    const int rank = space >= 0 ? H5Sget_simple_extent_dims(space, sizes, nullptr) : -1;
    if (space >= 0) H5Sclose(space);
    if (set >= 0) H5Dclose(set);
    if (rank <= 0 || std::find(sizes, sizes + rank, 0) != sizes + rank) continue;
    const hid_t create = H5Pcreate(H5P_DATASET_CREATE);
    H5Pset_chunk(create, rank, sizes);
    H5Pset_deflate(create, 6);
    compressed = WriteAnew(file, name, create) && compressed;
    H5Pclose(create);
  }
  return H5Fclose(file) >= 0 && compressed && Repack(path);
}

// Keeps the data of the file's first coordinate array at path + ".outside" (HDF5
// external storage), in place of the file itself.
inline bool CoordinatesOutside(const std::string& path) {
  const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
  if (file < 0) return false;
  const std::vector<std::string> arrays = DataSets(file, "/CoordinateX/ data");
  bool moved = false;
  if (!arrays.empty()) {
    const hid_t create = H5Pcreate(H5P_DATASET_CREATE);
    H5Pset_external(create, (path + ".outside").c_str(), 0, H5F_UNLIMITED);
    moved = WriteAnew(file, arrays[0], create);
    H5Pclose(create);
  }
  return H5Fclose(file) >= 0 && moved;
}

inline const std::vector<Rewriter>& Rewriters() {
  static const std::vector<Rewriter> rewriters = {
      {"written as HDF5", true, "",
       [](Node&, int& type) {
         type = CGIO_FILE_HDF5;
         return true;
       }},
      {"written as ADF", true, "",
       [](Node&, int& type) {
         type = CGIO_FILE_ADF;
         return true;
       }},
      // Children are named: their order means nothing, but for bases, zones and
      // sections, whose order numbers the nodes and elements.
      {"children in reverse order", true, "",
       [](Node& root, int&) {
         ForEach(root, [](Node& node) {
           std::vector<Node> numbered;
           for (const Node& child : node.children)
             if (child.label == "CGNSBase_t" || child.label == "Zone_t" ||
                 child.label == "Elements_t")
               numbered.push_back(child);
           std::reverse(node.children.begin(), node.children.end());
           std::size_t next = 0;
           for (Node& child : node.children)
             if (child.label == "CGNSBase_t" || child.label == "Zone_t" ||
                 child.label == "Elements_t")
               child = numbered[next++];
         });
         return true;
       }},
      {"a coordinate array dropped", false, "nb of coords isn't 3",
       [](Node& root, int&) {
         bool dropped = false;
         ForEach(root, [&](Node& node) {
           if (node.label != "GridCoordinates_t" || dropped) return;
           auto& arrays = node.children;
           const auto z = std::find_if(arrays.begin(), arrays.end(),
                                       [](const Node& array) { return array.name == "CoordinateZ"; });
           if (z == arrays.end()) return;
           arrays.erase(z);
           dropped = true;
         });
         return dropped;
       }},
      // DimensionalUnits holds five names of 32 characters: mass, length, ...
      {"a length unit the reader cannot convert", false, "UserDefined",
       [](Node& root, int&) {
         bool changed = false;
         ForEach(root, [&](Node& node) {
           if (node.label != "DimensionalUnits_t" || node.data.size() < 64) return;
           const char unit[] = "UserDefined";
           std::fill(node.data.begin() + 32, node.data.begin() + 64, ' ');
           std::memcpy(node.data.data() + 32, unit, sizeof unit - 1);
           changed = true;
         });
         return changed;
       }},
      // The first zone given twice, under another name: its cells are repeated.
      {"a zone given twice", false, "repeats cells of zone",
       [](Node& root, int&) {
         for (Node& base : root.children) {
           if (base.label != "CGNSBase_t") continue;
           for (const Node& zone : base.children)
             if (zone.label == "Zone_t") {
               Node copy = zone;
               copy.name += "_again";
               base.children.push_back(copy);
               return true;
             }
         }
         return false;
       }},
      // The data compressed: the import reads it unpacked.
      {"written as HDF5, compressed", true, "",
       [](Node&, int& type) {
         type = CGIO_FILE_HDF5;
         return true;
       },
       CompressAllData},
      // A coordinate array's data in another file, which the file names outside its
      // CGNS links: the import refuses it, naming the node and the file.
      {"coordinates kept in another file", false, "(HDF5 external storage)",
       [](Node&, int& type) {
         type = CGIO_FILE_HDF5;
         return true;
       },
       CoordinatesOutside},
  };
  return rewriters;
}

// Writes the rewrite of the file at from to the file at to; false when the rewrite
// does not apply or a file cannot be read or written.
inline bool Rewrite(const std::string& from, const std::string& to, const Rewriter& rewriter) {
  Node root;
  int type = CGIO_FILE_NONE;
  return ReadTree(from, root, type) && rewriter.rewrite(root, type) &&
         WriteTree(to, root, type) && (!rewriter.after || rewriter.after(to));
}

}  // namespace cgnsrewrite
