// Rewrites of a CGNS file's tree, each either keeping what the file means (the
// format lets it be written so) or changing it (the reader must name the change).
// The tree is read whole with the low-level interface and written anew, so that a
// rewrite is made from the format's tree rather than by our reader. The metamorphic
// tests run every CGNS fixture through each; the same rewrites seed the CGNS fuzz
// targets.
#pragma once

#include <cgns_io.h>

#include <algorithm>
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
};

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
  };
  return rewriters;
}

// Writes the rewrite of the file at from to the file at to; false when the rewrite
// does not apply or a file cannot be read or written.
inline bool Rewrite(const std::string& from, const std::string& to, const Rewriter& rewriter) {
  Node root;
  int type = CGIO_FILE_NONE;
  return ReadTree(from, root, type) && rewriter.rewrite(root, type) && WriteTree(to, root, type);
}

}  // namespace cgnsrewrite
