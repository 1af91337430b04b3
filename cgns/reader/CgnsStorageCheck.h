// Checks a CGNS file before the CGNS library reads its tree.
//
// The library trusts the file: a damaged ADF header can leave its file table in a
// state where the next open aborts the process, and a node that declares more data
// than the file could hold makes the open allocate that much (a failed allocation
// there exits the process). So a file goes to the library only when
//  - it starts like an ADF file with a whole, well-formed header (of either layout
//    the library reads: numbers as hexadecimal digits, or as binary integers) whose
//    root node, free-chunk table and end of file lie inside the file, or carries an
//    HDF5 signature; and
//  - no node anywhere in the tree holds a text the library copies into room of a
//    fixed size that is longer than that room: an HDF5 node's name, label and data
//    type attributes (each must be there, a text with its end) and a link's file
//    name and node path; an ADF node's data type and a link's text; and
//  - walked node by node with the low-level calls (which read node headers and
//    dimensions, never data), no node declares more data bytes than the file holds
//    (for compressed HDF5 data, than its bytes in the file unpack to at the most),
//    or more children than the file could hold, and no node is reached twice; and
//  - no HDF5 node leads to a file other than those its CGNS links name: an HDF5
//    external link that is no CGNS link, or data kept in another file (external
//    storage, a virtual data set), which the HDF5 library would read from the file
//    named, none of the checks of a linked file applied; and
//  - no node holds data the library cannot read for its label or place: text of
//    more than two dimensions, complex numbers where the library reads the data, a
//    donor name of a one-to-one connection longer than 32 characters, counts of
//    zones or families per step of a base's iterative data stored as characters, a
//    range in a zone holding fewer values than its first and last index; and
//  - neither version dataset at the root of an HDF5 file holds more than the room
//    the library reads it into.
// An HDF5 file is opened once, as the library opens it, and its nodes (other than
// links, which go through the library's low-level calls) are read straight from
// their groups with the HDF5 library, as the low-level interface reads them, so
// that the walk costs a fraction of the library's own open.
// A link into another file has that file checked the same way (found, opened and
// named as CgnsLibraryName gives it, and read by that name as the library reads it); a
// file that cannot be found, or links nested more than eight files deep, are refused. The library reads what a link points at in the place of the
// link, so the rules bound to a place (the counts per step, the ranges of a zone)
// also apply to each link's target and all below it as read there, under the link's
// name and in the zone the link lies in. A link whose target node does not exist is
// left to the library, which refuses it. Where the library follows links as it reads
// the tree, a link back to a node above it (user-defined data below user-defined data,
// which the library reads to any depth) is refused. In an ADF file a link anywhere
// below what the links reach that leads back into a file the links followed come from
// is refused too: the library cannot close such files where it follows that link, and
// follows links below more nodes than the check tells apart, so some such links it
// would pass over are refused with them. Links that would have the check read more than
// a few times the nodes the files hold are refused.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace BrennVorn {

// One node of a file's tree as the check's walk found it.
struct CgnsWalkedNode {
  int parent = -1;  // index of the parent in the walk's list; -1 for the root
  int order = 0;    // place among the parent's children
  std::string name;
  std::string label;
  std::string dataType;
  int dimensionCount = 0;
  std::array<std::int64_t, 12> dimensions{};
  // The data of a small node of the labels the grid needs (base, zone, zone type,
  // section, element range, library version): count -1 when not read.
  int valueCount = -1;
  std::array<std::int64_t, 9> values{};
  double real = 0;
  double second = 0;  // the second value of a conversion (a DataConversion_t node)
  std::string text;
  // The low-level id of a coordinate array, held for reading its
  // data; 0 when not held.
  double id = 0;
};

// The walk's record of an HDF5 file's tree, with the file still open in the
// low-level interface so that the data of the held arrays can be read. complete is
// false when the file is not HDF5, holds a link or a node of a label the grid does
// not use, lists a node's children in more than one call, or a node could not be
// recorded: the record is then dropped.
class CgnsWalkedTree {
 public:
  CgnsWalkedTree() = default;
  CgnsWalkedTree(const CgnsWalkedTree&) = delete;
  CgnsWalkedTree& operator=(const CgnsWalkedTree&) = delete;
  ~CgnsWalkedTree() { Close(); }
  void Close();

  bool complete = false;
  int file = -1;  // the low-level file index; -1 when closed
  // A file written by a CGNS library of a newer major version than this one (an
  // HDF5 file of version 4.x): the library cannot open it, so its grid is read
  // from the record alone. The record then keeps nodes of every label, and
  // unreadable says why it was dropped.
  bool newer = false;
  float version = 0;
  std::string unreadable;
  std::vector<CgnsWalkedNode> nodes;
};

class CgnsLibraryName;

// The empty text when the file may be handed to the CGNS library; otherwise why not.
// dataBytes receives the most bytes of data the file can hand over: its length and
// that of each file its links reach, with compressed data counted as it unpacks
// (the file's length when it is refused; 0 when it cannot be opened). With a
// tree, the walk also records the file's nodes there (what it reads for that never
// changes what the check finds). With names, path is its Name() and the files the
// links reach are held there for the library; without, the file at path is opened
// and named for the check alone.
std::string CheckCgnsStorage(const std::string& path, std::int64_t& dataBytes,
                             CgnsWalkedTree* tree = nullptr, CgnsLibraryName* names = nullptr);

}  // namespace BrennVorn
