#include "import_model/cgns/CgnsStorageCheck.h"

#include <cgns_io.h>
#include <cgnslib.h>
#include <hdf5.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "foundation/core/StringFunctions.h"
#include "foundation/services/MessageList.h"
#include "import_model/cgns/CgnsLinks.h"

namespace BrennVorn {

namespace {

// The ADF file header: fixed fields at fixed offsets, 186 bytes in all.
constexpr std::size_t kAdfHeaderSize = 186;
constexpr std::int64_t kAdfBlockSize = 4096;
struct AdfTag {
  std::size_t offset;
  const char* text;
};
constexpr AdfTag kAdfTags[] = {{32, "AdF0"},  {64, "AdF1"},  {96, "AdF2"},
                               {102, "AdF3"}, {130, "AdF4"}, {182, "AdF5"}};
constexpr std::size_t kAdfFormat = 100;      // 'B', 'L', 'C' or 'N'
constexpr std::size_t kAdfOsSize = 101;      // 'B' or 'L'
constexpr std::size_t kAdfSizes = 106;       // 24 hexadecimal digits
constexpr std::size_t kAdfPointers = 134;    // root node, end of file, free chunks, ...
constexpr std::size_t kAdfPointerSize = 12;  // a block, then an offset in it
// The letter of the layout in the header's version text ("ADF Database Version A02011").
constexpr std::size_t kAdfLayout = 25;

bool IsHex(const std::string& text, std::size_t from, std::size_t count) {
  for (std::size_t i = from; i < from + count; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

// How an ADF file writes its numbers. Layout A writes pointers and dimensions as
// hexadecimal digits (a pointer as 8 digits of block and 4 of offset, a dimension as
// 8 digits); layout B writes them as binary integers in the file's byte order (a
// pointer as 8 bytes of block and 4 of offset, a dimension as 8 bytes). Counts and
// the header's sizes are hexadecimal digits in both.
struct AdfLayout {
  bool binary = false;
  bool bigEndian = false;

  // An unsigned binary integer of count bytes at text[at].
  std::uint64_t Binary(const std::string& text, std::size_t at, std::size_t count) const {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t byte = bigEndian ? at + i : at + count - 1 - i;
      value = (value << 8) | static_cast<unsigned char>(text[byte]);
    }
    return value;
  }

  // The byte position a pointer at text[at] names; false when it is not a pointer
  // (a letter that is no digit, an offset past its block, a block beyond any file).
  bool Pointer(const std::string& text, std::size_t at, std::int64_t& position) const {
    std::uint64_t block = 0;
    std::uint64_t offset = 0;
    if (binary) {
      block = Binary(text, at, 8);
      offset = Binary(text, at + 8, 4);
    } else {
      if (!IsHex(text, at, kAdfPointerSize)) return false;
      block = std::stoull(text.substr(at, 8), nullptr, 16);
      offset = std::stoull(text.substr(at + 8, 4), nullptr, 16);
    }
    if (offset > static_cast<std::uint64_t>(kAdfBlockSize) || block >= (std::uint64_t{1} << 40))
      return false;
    position = static_cast<std::int64_t>(block) * kAdfBlockSize + static_cast<std::int64_t>(offset);
    return true;
  }

  // Whether a pointer at text[at] is written in digits the library reads: it then
  // follows it, even where Pointer finds it names no place (an offset past its
  // block, which the library adds to the block all the same).
  bool Readable(const std::string& text, std::size_t at) const {
    return binary || IsHex(text, at, kAdfPointerSize);
  }

  // The first dimension of a node header; false when it cannot be read.
  bool FirstDimension(const std::string& node, std::size_t at, std::uint64_t& value) const {
    if (binary) {
      value = Binary(node, at, 8);
      return true;
    }
    if (!IsHex(node, at, 8)) return false;
    value = std::stoull(node.substr(at, 8), nullptr, 16);
    return true;
  }
};

bool TagAt(std::ifstream& in, std::int64_t at, const char* tag) {
  char text[4] = {};
  in.clear();
  in.seekg(at);
  return in.read(text, sizeof text) && std::memcmp(text, tag, sizeof text) == 0;
}

// An ADF node header: 246 bytes from its "NoDe" tag to its "TaiL" tag, with the
// node's name, its number of children, the entries its child table has room for,
// where that table lies, its data type and its dimensions.
constexpr std::size_t kAdfNodeSize = 246;
constexpr std::size_t kAdfNodeName = 4;
constexpr std::size_t kAdfNodeChildren = 68;  // 8 hexadecimal digits
constexpr std::size_t kAdfNodeEntries = 76;   // 8 hexadecimal digits
constexpr std::size_t kAdfNodeTable = 84;     // a pointer
constexpr std::size_t kAdfNodeType = 96;      // 32 characters, blank filled
constexpr std::size_t kAdfNodeDimensions = 130;
constexpr std::size_t kAdfNodeEnd = 242;
// A child table: its "SNTb" tag, a pointer to its "snTE" end tag, then per child
// a name of 32 bytes and a pointer.
constexpr std::int64_t kAdfTableHead = 16;
constexpr std::int64_t kAdfTableEntry = 44;
// The most characters of a link (the file's name and the node's path together) that
// the library's room takes however it splits them: the room of a file name.
constexpr std::uint64_t kAdfLinkRoom = CGIO_MAX_FILE_LENGTH;

// Checks what the library copies out of a node header into room of its own size: its
// data type, which the library hands over whole into room for the two characters
// of a CGNS data type, and, for a link, its text (the library reads the whole text
// into room of its own and copies the file's name and the node's path out of it).
std::string CheckAdfNodeTexts(const std::string& node, const std::string& name,
                              const AdfLayout& layout) {
  std::string type = node.substr(kAdfNodeType, 32);
  type.erase(type.find_last_not_of(' ') + 1);
  type.resize(std::strlen(type.c_str()));
  if (type.size() > CGIO_MAX_DATATYPE_LENGTH)
    return FormatHostMessage(
        "the ADF node named %s holds a data type of %d characters, more than the %d the CGNS "
        "library reads",
        name.c_str(), static_cast<int>(type.size()), CGIO_MAX_DATATYPE_LENGTH);
  if (type != "LK") return {};
  std::uint64_t length = 0;
  if (!layout.FirstDimension(node, kAdfNodeDimensions, length) || length > kAdfLinkRoom)
    return FormatHostMessage(
        "the ADF link named %s holds a text longer than the %d characters the CGNS library "
        "reads it into",
        name.c_str(), static_cast<int>(kAdfLinkRoom));
  return {};
}

// Checks the nodes of an ADF file from the root down: what the library copies out
// of each header, and the child tables. The library lists a node's children entry
// by entry, but finds a child by name (as it does along the path of every link it
// follows) by reading the whole table, as long as its end tag says, into room for
// the entries the node declares: a table longer than that, or a node declaring more
// children than room, would overrun that room.
std::string CheckAdfNodes(std::ifstream& in, std::int64_t fileSize, std::int64_t root,
                          const AdfLayout& layout) {
  std::vector<std::int64_t> pending = {root};
  std::set<std::int64_t> seen = {root};
  std::string node(kAdfNodeSize, '\0');
  std::string head(static_cast<std::size_t>(kAdfTableHead), '\0');
  std::string entry(static_cast<std::size_t>(kAdfTableEntry), '\0');
  auto readAt = [&](std::int64_t at, std::string& into) {
    in.clear();
    in.seekg(at);
    return at >= 0 && at + static_cast<std::int64_t>(into.size()) <= fileSize &&
           static_cast<bool>(in.read(&into[0], static_cast<std::streamsize>(into.size())));
  };
  while (!pending.empty()) {
    const std::int64_t at = pending.back();
    pending.pop_back();
    // A header past the end of the file the library cannot read either: it
    // refuses the node. Within the file, it reads the header whatever its tags
    // say, so one without them is refused here.
    if (!readAt(at, node)) continue;
    if (node.compare(0, 4, "NoDe") != 0 || node.compare(kAdfNodeEnd, 4, "TaiL") != 0)
      return FormatHostMessage("the ADF node header at byte %lld is damaged",
                               static_cast<long long>(at));
    if (!IsHex(node, kAdfNodeChildren, 16)) continue;
    std::string name = node.substr(kAdfNodeName, 32);
    name.erase(name.find_last_not_of(' ') + 1);
    const std::string textError = CheckAdfNodeTexts(node, name, layout);
    if (!textError.empty()) return textError;
    const std::int64_t children = std::stoll(node.substr(kAdfNodeChildren, 8), nullptr, 16);
    const std::int64_t entries = std::stoll(node.substr(kAdfNodeEntries, 8), nullptr, 16);
    // The library makes room for every entry a node declares when it looks a child
    // up by name; a table of more entries than the file could hold is no table.
    if (entries * kAdfTableEntry > fileSize)
      return FormatHostMessage(
          "the ADF node named %s declares a child table of %lld entries, more than the file "
          "holds",
          name.c_str(), static_cast<long long>(entries));
    std::int64_t table = 0;
    if (children == 0) continue;
    if (!layout.Pointer(node, kAdfNodeTable, table)) {
      if (!layout.Readable(node, kAdfNodeTable)) continue;
      return FormatHostMessage("the ADF node named %s points to its child table at no place in "
                               "the file",
                               name.c_str());
    }
    if (children > entries)
      return FormatHostMessage(
          "the ADF node named %s declares %lld children, more than the %lld entries of its "
          "child table",
          name.c_str(), static_cast<long long>(children), static_cast<long long>(entries));
    std::int64_t end = 0;
    if (!readAt(table, head)) continue;
    // The library reads a child table whatever its tag says.
    if (head.compare(0, 4, "SNTb") != 0)
      return FormatHostMessage("the ADF child table of the node named %s is damaged",
                               name.c_str());
    if (!layout.Pointer(head, 4, end)) {
      if (!layout.Readable(head, 4)) continue;
      // The library counts the table's entries from this end all the same.
      return FormatHostMessage("the ADF child table of the node named %s ends at no place in "
                               "the file",
                               name.c_str());
    }
    // An end before the first entry counts, in the library's unsigned sums, as a
    // table without end.
    if (end < table + kAdfTableHead)
      return FormatHostMessage("the ADF child table of the node named %s ends before it begins",
                               name.c_str());
    const std::int64_t held = (end - table - kAdfTableHead) / kAdfTableEntry;
    if (held > entries)
      return FormatHostMessage(
          "the ADF child table of the node named %s holds %lld entries, more than the %lld the "
          "node declares",
          name.c_str(), static_cast<long long>(held), static_cast<long long>(entries));
    // The library lists the children entry by entry, past the end tag of a
    // table that holds fewer.
    if (children > held)
      return FormatHostMessage(
          "the ADF node named %s declares %lld children, more than the %lld entries its child "
          "table holds",
          name.c_str(), static_cast<long long>(children), static_cast<long long>(held));
    for (std::int64_t i = 0; i < children; ++i) {
      std::int64_t child = 0;
      if (!readAt(table + kAdfTableHead + i * kAdfTableEntry, entry)) break;
      if (!layout.Pointer(entry, 32, child)) {
        if (!layout.Readable(entry, 32)) break;
        // The library would read a node there that this check has not seen.
        return FormatHostMessage("the ADF child table of the node named %s points to child %lld "
                                 "at no place in the file",
                                 name.c_str(), static_cast<long long>(i + 1));
      }
      if (seen.insert(child).second) pending.push_back(child);
    }
  }
  return {};
}

std::string CheckAdfHeader(std::ifstream& in, std::int64_t fileSize) {
  std::string head(kAdfHeaderSize, '\0');
  in.clear();
  in.seekg(0);
  if (!in.read(&head[0], static_cast<std::streamsize>(head.size())))
    return "the ADF header is cut short";
  for (const AdfTag& tag : kAdfTags)
    if (head.compare(tag.offset, 4, tag.text) != 0) return "the ADF header is damaged";
  // The layouts the library writes; another may be sound, but is not one the
  // library (nor this check) knows.
  AdfLayout layout;
  const char letter = head[kAdfLayout];
  if (letter == 'B') {
    layout.binary = true;
    // Binary numbers in a byte order this check reads (IEEE big or little endian).
    if (head[kAdfFormat] != 'B' && head[kAdfFormat] != 'L')
      return FormatHostMessage(
          "the ADF header declares the number format '%c', which this import does not read",
          head[kAdfFormat]);
    layout.bigEndian = head[kAdfFormat] == 'B';
  } else if (letter != 'A') {
    return FormatHostMessage(
        "the ADF header is of layout '%c' (\"%s\"), which this import does not know",
        std::isprint(static_cast<unsigned char>(letter)) ? letter : '?',
        head.substr(4, 27).c_str());
  }
  if (std::strchr("BLCN", head[kAdfFormat]) == nullptr || head[kAdfFormat] == '\0' ||
      std::strchr("BL", head[kAdfOsSize]) == nullptr || head[kAdfOsSize] == '\0' ||
      !IsHex(head, kAdfSizes, 24))
    return "the ADF header is damaged";
  std::int64_t root = 0;
  std::int64_t end = 0;
  std::int64_t freeChunks = 0;
  if (!layout.Pointer(head, kAdfPointers, root) ||
      !layout.Pointer(head, kAdfPointers + kAdfPointerSize, end) ||
      !layout.Pointer(head, kAdfPointers + 2 * kAdfPointerSize, freeChunks))
    return "the ADF header is damaged";
  if (end > fileSize) return "the file is shorter than its ADF header declares";
  if (root < static_cast<std::int64_t>(kAdfHeaderSize) || !TagAt(in, root, "NoDe") ||
      freeChunks < static_cast<std::int64_t>(kAdfHeaderSize) || !TagAt(in, freeChunks, "fCbt"))
    return "the ADF header points outside the file";
  return CheckAdfNodes(in, fileSize, root, layout);
}

// The room the CGNS library reads an HDF5 file's format into: 20 characters
// and their end.
constexpr hssize_t kHdf5FormatRoom = 21;

// Why a file written by a newer CGNS library than this one is refused; empty when
// it is not (or its version could not be read: the library then decides). The
// library keeps versions in thousandths and refuses a file of a greater major
// version, putting the file's name into a message of fixed room as it does; a
// newer minor version it reads.
std::string NewerVersion(float written) {
  if (!(written > 0 && written < 1e6f)) return {};
  if (static_cast<int>(1000 * written + 0.5f) / 1000 <= CGNS_VERSION / 1000) return {};
  return FormatHostMessage(
      "it was written by version %.2f of the CGNS library; this import reads files of versions "
      "up to %.2f",
      static_cast<double>(written), CGNS_VERSION / 1000.0);
}

// The version of the library that wrote an ADF file open as cg, as its
// CGNSLibraryVersion_t node holds it; 0 when that cannot be read. The root's children
// are told apart by label, as the library finds the node (a lookup by name would read
// the child-name table whole; the header check has checked the tables before).
float AdfLibraryVersion(int cg, double root) {
  float version = 0;
  int count = 0;
  if (cgio_number_children(cg, root, &count) == CG_OK && count > 0 && count <= 4096) {
    std::vector<double> ids(static_cast<std::size_t>(count));
    int got = 0;
    if (cgio_children_ids(cg, root, 1, count, &got, ids.data()) == CG_OK) {
      for (int i = 0; i < got && i < count; ++i) {
        const double node = ids[static_cast<std::size_t>(i)];
        char label[CGIO_MAX_LABEL_LENGTH + 1] = {};
        char type[CGIO_MAX_DATATYPE_LENGTH + 1] = {};
        int ndims = 0;
        cgsize_t dims[CGIO_MAX_DIMENSIONS] = {};
        // Stored in single or double precision.
        if (version == 0 && cgio_get_label(cg, node, label) == CG_OK &&
            std::strcmp(label, "CGNSLibraryVersion_t") == 0 &&
            cgio_get_data_type(cg, node, type) == CG_OK &&
            cgio_get_dimensions(cg, node, &ndims, dims) == CG_OK && ndims == 1 && dims[0] == 1) {
          float single = 0;
          double twice = 0;
          if (std::strcmp(type, "R4") == 0 && cgio_read_all_data(cg, node, &single) == CG_OK)
            version = single;
          else if (std::strcmp(type, "R8") == 0 && cgio_read_all_data(cg, node, &twice) == CG_OK &&
                   twice > 0 && twice < 1e6)
            version = static_cast<float>(twice);
        }
        cgio_release_id(cg, node);
      }
    }
  }
  return version;
}

// How a text attribute of an HDF5 node was read: whole; absent, or not a text of
// fixed size that fits (left to the low-level interface, which reports what it makes
// of it); or longer than the room the CGNS library reads it into, or without an end
// there. The library reads an attribute at its stored type, every value its space
// holds: a text of fixed size, a pointer to a text of any length, or whatever else.
enum class AttributeText { kRead, kOther, kOverrun };

AttributeText ReadAttributeText(hid_t node, const char* name, char* text, std::size_t room) {
  const hid_t attribute = H5Aopen(node, name, H5P_DEFAULT);
  if (attribute < 0) return AttributeText::kOther;
  AttributeText result = AttributeText::kOther;
  const hid_t type = H5Aget_type(attribute);
  const hid_t space = H5Aget_space(attribute);
  const hssize_t values = space >= 0 ? H5Sget_simple_extent_npoints(space) : -1;
  const std::size_t size = type >= 0 ? H5Tget_size(type) : 0;
  if (values >= 0 && size > 0) {
    // A text of fixed size, or characters (one-byte integers), which the library
    // reads the same way.
    const H5T_class_t kind = H5Tget_class(type);
    const bool fixedText =
        (kind == H5T_STRING && H5Tis_variable_str(type) == 0) || (kind == H5T_INTEGER && size == 1);
    if (static_cast<std::size_t>(values) > room / size) {
      result = AttributeText::kOverrun;
    } else if (fixedText && values > 0 && H5Aread(attribute, type, text) >= 0) {
      const std::size_t bytes = size * static_cast<std::size_t>(values);
      result = std::memchr(text, '\0', bytes) != nullptr ? AttributeText::kRead
                                                          : AttributeText::kOverrun;
    }
  }
  if (space >= 0) H5Sclose(space);
  if (type >= 0) H5Tclose(type);
  H5Aclose(attribute);
  return result;
}

// The HDF5 path of a node, for messages.
std::string Hdf5NodePath(hid_t node) {
  const ssize_t length = H5Iget_name(node, nullptr, 0);
  if (length <= 0) return "(unnamed)";
  std::string path(static_cast<std::size_t>(length) + 1, '\0');
  H5Iget_name(node, &path[0], path.size());
  path.resize(static_cast<std::size_t>(length));
  return path;
}

// Checks the texts the library reads of every HDF5 node, wherever it lies, into room
// of a fixed size: its name, label and data type attributes (the data type of every
// node it opens, for whether the node is a link), and for a link the datasets that
// hold the name of the file and the path of the node it leads to. The library reads
// each whole, at its stored size, and copies it on to its end; an attribute it cannot
// read as text is read into that room all the same, or copied from room it never
// filled.
std::string CheckHdf5NodeTexts(hid_t node) {
  struct Room {
    const char* name;
    std::size_t size;
  };
  static const Room kAttributes[] = {{"name", CGIO_MAX_NAME_LENGTH + 1},
                                     {"label", CGIO_MAX_LABEL_LENGTH + 1},
                                     {"type", CGIO_MAX_DATATYPE_LENGTH + 1}};
  char text[CGIO_MAX_NAME_LENGTH + 1] = {};
  char type[CGIO_MAX_DATATYPE_LENGTH + 1] = {};
  for (const Room& room : kAttributes) {
    char* into = std::strcmp(room.name, "type") == 0 ? type : text;
    std::memset(into, 0, room.size);
    const AttributeText read = ReadAttributeText(node, room.name, into, room.size);
    if (read == AttributeText::kOverrun)
      return FormatHostMessage(
          "the HDF5 attribute \"%s\" of the node %s holds a text longer than the %d characters "
          "the CGNS library reads it into, or without an end",
          room.name, Hdf5NodePath(node).c_str(), static_cast<int>(room.size) - 1);
    if (read == AttributeText::kOther)
      return FormatHostMessage(
          "the node %s has no HDF5 attribute \"%s\" that the CGNS library can read as text",
          Hdf5NodePath(node).c_str(), room.name);
  }
  if (std::strcmp(type, "LK") != 0) return {};
  static const Room kLinkSets[] = {{" path", CGIO_MAX_LINK_LENGTH + 1},
                                   {" file", CGIO_MAX_FILE_LENGTH + 1}};
  for (const Room& room : kLinkSets) {
    // A link names the file only when it leads into another.
    const bool needed = std::strcmp(room.name, " path") == 0;
    if (H5Lexists(node, room.name, H5P_DEFAULT) <= 0) {
      if (!needed) continue;
      return FormatHostMessage("the link %s has no HDF5 dataset \"%s\"", Hdf5NodePath(node).c_str(),
                               room.name + 1);
    }
    const hid_t set = H5Dopen2(node, room.name, H5P_DEFAULT);
    const hid_t space = set >= 0 ? H5Dget_space(set) : -1;
    const hssize_t values = space >= 0 ? H5Sget_simple_extent_npoints(space) : -1;
    bool ended = false;
    if (values > 0 && static_cast<std::size_t>(values) <= room.size) {
      std::vector<char> chars(static_cast<std::size_t>(values), '\0');
      ended = H5Dread(set, H5T_NATIVE_CHAR, H5S_ALL, H5S_ALL, H5P_DEFAULT, chars.data()) >= 0 &&
              std::memchr(chars.data(), '\0', chars.size()) != nullptr;
    }
    if (space >= 0) H5Sclose(space);
    if (set >= 0) H5Dclose(set);
    if (!ended)
      return FormatHostMessage(
          "the HDF5 dataset \"%s\" of the link %s holds a text longer than the %d characters "
          "the CGNS library reads it into, or without an end",
          room.name + 1, Hdf5NodePath(node).c_str(), static_cast<int>(room.size) - 1);
  }
  return {};
}

// The same for an HDF5 file, read with the HDF5 library alone from its root group:
// the CGNS library reads the format and version datasets as it opens a file, which
// the check must look at first. A node is a group whose "label" attribute holds its
// label and whose dataset " data" its data.
float Hdf5LibraryVersion(hid_t file) {
  struct Search {
    float version = 0;
    int visited = 0;
  } search;
  H5Literate(
      file, H5_INDEX_NAME, H5_ITER_NATIVE, nullptr,
      [](hid_t root, const char* name, const H5L_info_t* info, void* data) -> herr_t {
        Search& found = *static_cast<Search*>(data);
        if (++found.visited > 4096) return 1;
        if (info->type != H5L_TYPE_HARD) return 0;
        const hid_t group = H5Gopen2(root, name, H5P_DEFAULT);
        if (group < 0) return 0;
        char label[CGIO_MAX_LABEL_LENGTH + 1] = {};
        const bool isVersion =
            ReadAttributeText(group, "label", label, sizeof label) == AttributeText::kRead &&
            std::strcmp(label, "CGNSLibraryVersion_t") == 0;
        if (isVersion && H5Lexists(group, " data", H5P_DEFAULT) > 0) {
          const hid_t set = H5Dopen2(group, " data", H5P_DEFAULT);
          const hid_t type = set >= 0 ? H5Dget_type(set) : -1;
          const hid_t space = set >= 0 ? H5Dget_space(set) : -1;
          float version = 0;
          if (type >= 0 && space >= 0 && H5Tget_class(type) == H5T_FLOAT &&
              H5Sget_simple_extent_npoints(space) == 1 &&
              H5Dread(set, H5T_NATIVE_FLOAT, H5S_ALL, H5S_ALL, H5P_DEFAULT, &version) >= 0)
            found.version = version;
          if (space >= 0) H5Sclose(space);
          if (type >= 0) H5Tclose(type);
          if (set >= 0) H5Dclose(set);
        }
        H5Gclose(group);
        return isVersion ? 1 : 0;
      },
      &search);
  return search.version;
}

// Checks the datasets at the root of an HDF5 file that the CGNS library reads
// whole, whatever their size, into room of a fixed size when it opens the file:
// its version text (then copied up to its end) and its format. They are read from
// the root group of the file as the low-level interface opened it, before anything
// reads them through that interface (its open reads neither).
// With version, a file of a newer library is refused first, whatever else it holds.
std::string CheckHdf5Header(hid_t file, bool version) {
  // The HDF5 library prints its errors unless told otherwise; a file that is
  // refused here says why itself.
  struct QuietErrors {
    QuietErrors() {
      H5Eget_auto2(H5E_DEFAULT, &print, &data);
      H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
    }
    ~QuietErrors() { H5Eset_auto2(H5E_DEFAULT, print, data); }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;
    H5E_auto2_t print = nullptr;
    void* data = nullptr;
  } quiet;
  struct Room {
    const char* name;
    hssize_t size;
    bool text;  // copied on up to its end
  };
  static const Room kRooms[] = {{"/ hdf5version", CGIO_MAX_VERSION_LENGTH + 1, true},
                                {"/ version", CGIO_MAX_VERSION_LENGTH + 1, true},
                                {"/ format", kHdf5FormatRoom, false}};
  std::string error = version ? NewerVersion(Hdf5LibraryVersion(file)) : std::string();
  for (const Room& room : kRooms) {
    if (!error.empty()) break;
    if (H5Lexists(file, room.name, H5P_DEFAULT) <= 0) continue;
    const hid_t set = H5Dopen2(file, room.name, H5P_DEFAULT);
    if (set < 0) continue;
    const hid_t space = H5Dget_space(set);
    const hssize_t values = space >= 0 ? H5Sget_simple_extent_npoints(space) : -1;
    if (space >= 0) H5Sclose(space);
    if (values > room.size) {
      error = FormatHostMessage(
          "the HDF5 dataset \"%s\" holds %lld values, more than the %lld the CGNS library "
          "reads it into",
          room.name + 1, static_cast<long long>(values), static_cast<long long>(room.size));
    } else if (room.text && values > 0) {
      char text[CGIO_MAX_VERSION_LENGTH + 1] = {};
      if (H5Dread(set, H5T_NATIVE_CHAR, H5S_ALL, H5S_ALL, H5P_DEFAULT, text) >= 0 &&
          std::memchr(text, '\0', static_cast<std::size_t>(values)) == nullptr)
        error = FormatHostMessage("the HDF5 dataset \"%s\" holds a text without an end",
                                  room.name + 1);
    }
    H5Dclose(set);
    if (!error.empty()) break;
  }
  return error;
}

bool HasHdf5Signature(std::ifstream& in, std::int64_t fileSize) {
  static const char kSignature[8] = {'\x89', 'H', 'D', 'F', '\r', '\n', '\x1a', '\n'};
  for (std::int64_t offset = 0; offset + 8 <= fileSize; offset = offset == 0 ? 512 : offset * 2) {
    char signature[8] = {};
    in.clear();
    in.seekg(offset);
    if (!in.read(signature, sizeof signature)) return false;
    if (std::memcmp(signature, kSignature, sizeof signature) == 0) return true;
  }
  return false;
}

// Bytes per value of a node data type; 0 for none (MT, LK), 1 for unknown ones, which
// the library refuses on its own.
std::int64_t BytesPerValue(const char* type) {
  static const std::pair<const char*, int> kSizes[] = {{"MT", 0}, {"LK", 0}, {"C1", 1}, {"B1", 1},
                                                       {"I4", 4}, {"U4", 4}, {"R4", 4}, {"I8", 8},
                                                       {"U8", 8}, {"R8", 8}, {"X4", 8}, {"X8", 16}};
  for (const auto& entry : kSizes)
    if (std::strcmp(type, entry.first) == 0) return entry.second;
  return 1;
}

// Whether text is one of the texts listed.
template <std::size_t N>
bool IsOneOf(const char* text, const char* const (&listed)[N]) {
  for (const char* entry : listed)
    if (std::strcmp(text, entry) == 0) return true;
  return false;
}

// Whether values of this storage type are data the CGNS library reads.
bool IsCgnsDataType(const char* type) {
  static const char* const kCgnsTypes[] = {"MT", "I4", "I8", "R4", "R8", "C1", "X4", "X8"};
  return IsOneOf(type, kCgnsTypes);
}

// The labels of the nodes the library reads as text when it opens a file (names,
// types and descriptions: the data of each is read through one routine). That
// routine takes the node's dimensions into an array of two entries, and a text
// node of more dimensions writes past it.
constexpr int kMaxTextDimensions = 2;
bool IsReadAsText(const char* label) {
  // clang-format off
  static const char* const kTextLabels[] = {
      "AdditionalFamilyName_t", "AdditionalUnits_t",          "ArbitraryGridMotion_t",
      "AreaType_t",             "AverageInterfaceType_t",     "BCDataSet_t",
      "BC_t",                   "ChemicalKineticsModel_t",    "DataClass_t",
      "Descriptor_t",           "DimensionalUnits_t",         "EMConductivityModel_t",
      "EMElectricFieldModel_t", "EMMagneticFieldModel_t",     "FamilyBCDataSet_t",
      "FamilyBC_t",             "FamilyName_t",               "GasModel_t",
      "GeometryFile_t",         "GeometryFormat_t",           "GoverningEquations_t",
      "GridConnectivity1to1_t", "GridConnectivityType_t",     "GridConnectivity_t",
      "GridLocation_t",         "RigidGridMotion_t",          "SimulationType_t",
      "ThermalConductivityModel_t", "ThermalRelaxationModel_t", "TurbulenceClosure_t",
      "TurbulenceModel_t",      "ViscosityModel_t",           "WallFunctionType_t",
      "ZoneType_t"};
  // clang-format on
  return IsOneOf(label, kTextLabels);
}

// The labels of the other nodes whose data the library reads when it opens a file.
// It makes room for the data of the integer, real and text types only; complex
// data (X4, X8) is read through the pointer as the caller left it, for these
// labels one never set.
bool IsReadWithData(const char* label) {
  // clang-format off
  static const char* const kDataLabels[] = {
      "CGNSLibraryVersion_t",  "CGNSBase_t",          "Zone_t",
      "Elements_t",            "IndexRange_t",        "ZoneSubRegion_t",
      "ZoneIterativeData_t",   "BaseIterativeData_t", "ConvergenceHistory_t",
      "AdditionalExponents_t", "Ordinal_t",           "\"int[IndexDimension]\"",
      "\"int[1+...+IndexDimension]\"",                 "\"int\""};
  // clang-format on
  return IsOneOf(label, kDataLabels) || IsReadAsText(label);
}

// The names under which the library reads a range with its point sets: those of
// boundary conditions, data sets, connections, solutions and user data. An overset
// hole's ranges are read whatever their names.
bool IsReadAsRange(const char* name) {
  static const char* const kRangeNames[] = {"PointRange", "ElementRange", "PointRangeDonor"};
  return IsOneOf(name, kRangeNames);
}

// The library reads user-defined data below most nodes it reads when it opens a
// file, and user-defined data below user-defined data to any depth. For each label
// of a node the library reads that may hold such data, the labels of the children
// it reads that are such data or may hold it.
struct ReadBelow {
  const char* label;
  std::vector<const char*> children;
};

// Whether the library reads a child of the label below a node of the parent label,
// on the way to user-defined data; parent nullptr stands for the root.
bool IsReadBelow(const char* parent, const char* label) {
  if (parent == nullptr) return std::strcmp(label, "CGNSBase_t") == 0;
  static const char* const kUser = "UserDefinedData_t";
  // clang-format off
  static const std::vector<ReadBelow> kReads = {
      {"CGNSBase_t", {"Zone_t", "Family_t", "BaseIterativeData_t", "ConvergenceHistory_t",
                      "FlowEquationSet_t", "Gravity_t", "IntegralData_t", "Axisymmetry_t",
                      "RotatingCoordinates_t", "ReferenceState_t", kUser}},
      {"Zone_t", {"GridCoordinates_t", "Elements_t", "FlowSolution_t", "ZoneGridConnectivity_t",
                  "ZoneBC_t", "DiscreteData_t", "IntegralData_t", "ConvergenceHistory_t",
                  "FlowEquationSet_t", "ReferenceState_t", "RigidGridMotion_t",
                  "ArbitraryGridMotion_t", "RotatingCoordinates_t", "ZoneIterativeData_t",
                  "ZoneSubRegion_t", kUser}},
      {"ZoneGridConnectivity_t", {"GridConnectivity1to1_t", "GridConnectivity_t",
                                  "OversetHoles_t", kUser}},
      {"GridConnectivity1to1_t", {"GridConnectivityProperty_t", kUser}},
      {"GridConnectivity_t", {"GridConnectivityProperty_t", kUser}},
      {"GridConnectivityProperty_t", {"Periodic_t", "AverageInterface_t", kUser}},
      {"ZoneBC_t", {"BC_t", "ReferenceState_t", kUser}},
      {"BC_t", {"BCDataSet_t", "BCProperty_t", "ReferenceState_t", kUser}},
      {"BCProperty_t", {"WallFunction_t", "Area_t", kUser}},
      {"BCDataSet_t", {"BCData_t", "ReferenceState_t", kUser}},
      {"FlowEquationSet_t", {"GoverningEquations_t", "GasModel_t", "ViscosityModel_t",
                             "ThermalConductivityModel_t", "TurbulenceClosure_t",
                             "TurbulenceModel_t", "ThermalRelaxationModel_t",
                             "ChemicalKineticsModel_t", "EMElectricFieldModel_t",
                             "EMMagneticFieldModel_t", "EMConductivityModel_t", kUser}},
      {"Family_t", {"FamilyBC_t", "GeometryReference_t", "RotatingCoordinates_t", kUser}},
      {"FamilyBC_t", {"FamilyBCDataSet_t"}},  // no user data of its own
      {"FamilyBCDataSet_t", {"BCData_t", "ReferenceState_t", kUser}},
      {"Elements_t", {kUser}},            {"GridCoordinates_t", {kUser}},
      {"FlowSolution_t", {kUser}},        {"OversetHoles_t", {kUser}},
      {"Periodic_t", {kUser}},            {"AverageInterface_t", {kUser}},
      {"WallFunction_t", {kUser}},        {"Area_t", {kUser}},
      {"BCData_t", {kUser}},              {"ReferenceState_t", {kUser}},
      {"GoverningEquations_t", {kUser}},  {"GasModel_t", {kUser}},
      {"ViscosityModel_t", {kUser}},      {"ThermalConductivityModel_t", {kUser}},
      {"TurbulenceClosure_t", {kUser}},   {"TurbulenceModel_t", {kUser}},
      {"ThermalRelaxationModel_t", {kUser}}, {"ChemicalKineticsModel_t", {kUser}},
      {"EMElectricFieldModel_t", {kUser}},   {"EMMagneticFieldModel_t", {kUser}},
      {"EMConductivityModel_t", {kUser}}, {"BaseIterativeData_t", {kUser}},
      {"ZoneIterativeData_t", {kUser}},   {"ConvergenceHistory_t", {kUser}},
      {"DiscreteData_t", {kUser}},        {"IntegralData_t", {kUser}},
      {"Gravity_t", {kUser}},             {"Axisymmetry_t", {kUser}},
      {"RotatingCoordinates_t", {kUser}}, {"RigidGridMotion_t", {kUser}},
      {"ArbitraryGridMotion_t", {kUser}}, {"ZoneSubRegion_t", {kUser}},
      {"GeometryReference_t", {kUser}},   {kUser, {kUser}}};
  // clang-format on
  for (const ReadBelow& entry : kReads)
    if (std::strcmp(parent, entry.label) == 0)
      return std::any_of(entry.children.begin(), entry.children.end(),
                         [&](const char* child) { return std::strcmp(label, child) == 0; });
  return false;
}

// What the walk knows about a node from its ancestors, for the rules that depend on
// where a node lies.
struct Scope {
  // The index dimension of the zone the node lies in: the first dimension of the
  // zone node's data, which the library requires to be the zone's index dimension
  // before it reads anything below it; 0 outside a zone.
  int indexDim = 0;
  // The number of steps of the base iterative data that is the node's parent; 0 when
  // the parent is no such node.
  int steps = 0;
  // Whether the parent is an overset hole, whose ranges the library reads whatever
  // their names.
  bool holeRanges = false;
};

// A node to be checked for its place in the walk through links: its id (released
// after use when release is set), what its ancestors tell about it, and, as places
// in the walk's list of texts, the canonical path of the file it lies in and the
// target of the link it is read through (-1 for none).
struct PlacedNode {
  double id;
  Scope scope;
  int file;
  int through;
  bool release;
};

// A step of the walk for link loops: entering a node (its id, released after use
// when release is set; the root when root is set), read below a node of parentLabel
// ("" below the root) in the file at that place in the walk's list of texts; or
// leaving one, and with it the link of key, once the nodes below are done.
struct ReadStep {
  double id;
  bool release;
  bool enter;
  bool root;
  int file;
  std::string parentLabel;
  std::string key;
};

// The longest name the library keeps (node names, and names given as text).
constexpr int kMaxNameLength = CGIO_MAX_NAME_LENGTH;

// How deep links to other files may chain: the library opens every file of a chain
// when a node behind the links is read.
constexpr int kMaxLinkDepth = 8;

// The files of a check: those on the chain of links being followed, and those
// already found sound (each is walked once however often it is linked), by their
// canonical paths; and the number of nodes the walks of these files met.
struct LinkedFiles {
  std::vector<std::string> chain;
  std::set<std::string> sound;
  std::int64_t nodes = 0;
  // Where the files a node links to are found, and the names they are read by.
  CgnsLibraryName* names = nullptr;
};

// The walks through links read a link's target once for each place a link puts it in,
// and a node below several targets once for each: together they may read this many
// times the nodes the files hold, more than any sound file needs.
constexpr std::int64_t kLinkReadsPerNode = 8;
const char* const kTooManyLinkReads =
    "the links would have the nodes of the files read more than 8 times over";

const char* const kFileBack =
    " leads back into a file the links to it come from, which the CGNS library cannot close";

std::string CheckFile(const std::string& path, std::int64_t& fileSize, LinkedFiles& files,
                      CgnsWalkedTree* tree = nullptr);

// The HDF5 handle of a node of an HDF5 file, which the low-level interface keeps in
// the bits of the node's id: a node is a group, whose attributes "type", "label" and
// "name" hold its data type, label and name, and whose dataset " data" its data.
hid_t Hdf5Handle(double id) {
  hid_t handle = -1;
  static_assert(sizeof handle == sizeof id, "a node id holds an HDF5 handle");
  std::memcpy(&handle, &id, sizeof handle);
  return handle;
}

// The memory type the low-level interface reads data of a node data type with.
hid_t Hdf5MemoryType(const char* type) {
  if (std::strcmp(type, "I4") == 0) return H5T_NATIVE_INT32;
  if (std::strcmp(type, "R4") == 0) return H5T_NATIVE_FLOAT;
  if (std::strcmp(type, "R8") == 0) return H5T_NATIVE_DOUBLE;
  if (std::strcmp(type, "C1") == 0) return H5T_NATIVE_CHAR;
  return -1;
}

// Opens the file with the low-level interface and walks its tree; with a tree, also
// records the nodes there, and hands the open file over to it.
class TreeWalk {
 public:
  TreeWalk(std::string path, std::int64_t fileSize, LinkedFiles& files, CgnsWalkedTree* tree)
      : path_(std::move(path)), fileSize_(fileSize), files_(files), tree_(tree) {}
  TreeWalk(const TreeWalk&) = delete;
  TreeWalk& operator=(const TreeWalk&) = delete;
  ~TreeWalk() {
    CloseData();
    if (!open_) return;
    for (const double id : pending_) cgio_release_id(cgio_, id);
    for (const PlacedNode& link : links_) cgio_release_id(cgio_, link.id);
    for (const PlacedNode& node : placed_)
      if (node.release) cgio_release_id(cgio_, node.id);
    for (const ReadStep& step : reads_)
      if (step.release) cgio_release_id(cgio_, step.id);
    if (tree_ == nullptr || tree_->file != cgio_) cgio_close_file(cgio_);
  }

  std::string Run() {
    if (cgio_open_file(path_.c_str(), CGIO_MODE_READ, CGIO_FILE_NONE, &cgio_) != CG_OK)
      return LibraryError();
    open_ = true;
    double root = 0;
    int fileType = CGIO_FILE_NONE;
    if (cgio_get_root_id(cgio_, &root) != CG_OK || cgio_get_file_type(cgio_, &fileType) != CG_OK)
      return LibraryError();
    // ADF node ids are places in the file, so a node reached twice shows a loop;
    // HDF5 ids are handles, opened per child and released after use, and may come
    // again. Either way a file of n bytes cannot hold more than n / 32 nodes.
    const bool adf = fileType != CGIO_FILE_HDF5;
    adf_ = adf;
    hdf5_ = !adf;
    if (hdf5_) {
      const std::string headerError = CheckHdf5Header(Hdf5Handle(root), files_.chain.size() == 1);
      if (!headerError.empty()) return headerError;
    }
    // The version of an ADF file handed to the library is checked before anything
    // else (as an HDF5 file's is, before this open): a newer file is refused as such.
    if (adf && files_.chain.size() == 1) {
      const std::string newer = NewerVersion(AdfLibraryVersion(cgio_, root));
      if (!newer.empty()) return newer;
    }
    if (tree_ != nullptr) {
      tree_->Close();
      tree_->file = cgio_;
      tree_->complete = !adf;
      recording_ = tree_->complete;
      // The library asks for the file's version when it opens it.
      char version[CGIO_MAX_VERSION_LENGTH + 1] = {};
      char created[CGIO_MAX_DATE_LENGTH + 1] = {};
      char modified[CGIO_MAX_DATE_LENGTH + 1] = {};
      if (recording_ && cgio_file_version(cgio_, version, created, modified) != CG_OK)
        StopRecording();
    }
    std::int64_t budget = fileSize_ / 32 + 1;
    pending_ = {root};
    // Each pending node's parent in the tree's list, place among its children and
    // what its ancestors tell about it.
    struct Place {
      int parent;
      int order;
      Scope scope;
    };
    std::vector<Place> places = {{-1, 0, Scope{}}};
    std::set<double> seen = {root};
    std::vector<double> children;
    while (!pending_.empty()) {
      const double id = pending_.back();
      pending_.pop_back();
      const Place place = places.back();
      places.pop_back();
      if (--budget < 0) return "the file declares more nodes than it can hold";
      ++files_.nodes;
      Scope childScope;
      const std::string error = CheckNode(id, place.scope, children, childScope);
      // The library lists a node's children in one call and refuses fewer.
      if (!listedAtOnce_) StopRecording();
      const bool held = error.empty() && recording_ && Record(id, place.parent, place.order);
      // The links of the file handed to the library are held for the walk through
      // them once this walk is done.
      const bool link = error.empty() && linkRead_ && files_.chain.size() == 1;
      if (link) links_.push_back({id, place.scope, 0, -1, true});
      if (id != root && !held && !link) cgio_release_id(cgio_, id);
      // Listed children are held until released, also when the walk stops here.
      pending_.insert(pending_.end(), children.begin(), children.end());
      const int self = recording_ ? static_cast<int>(tree_->nodes.size()) - 1 : -1;
      for (std::size_t i = 0; i < children.size(); ++i)
        places.push_back({self, static_cast<int>(i), childScope});
      if (!error.empty()) return error;
      if (!textError_.empty()) return textError_;  // met while recording
      for (const double child : children)
        if (adf && !seen.insert(child).second) return "a node is reached twice in the tree";
    }
    if (links_.empty()) return {};
    // The files linked from this one were walked within this walk.
    linkReads_ = kLinkReadsPerNode * files_.nodes;
    // The walk for loops follows links only where the library does, and comes first:
    // the links it follows are those the walk through links may follow too.
    const std::string error = CheckReadLoops(root);
    return error.empty() ? CheckThroughLinks() : error;
  }

 private:
  // Checks one node and lists its children (none for a link; a link into another
  // file has that file checked in turn, since the library opens it when the node is
  // read); childScope receives what the node tells about its children.
  std::string CheckNode(double id, const Scope& scope, std::vector<double>& children,
                        Scope& childScope) {
    children.clear();
    listedAtOnce_ = true;
    labelRead_ = false;
    nameRead_ = false;
    linkRead_ = false;
    CloseData();
    direct_ = false;
    int linkLength = 0;
    // An HDF5 node is a link when its type says so; any other is read straight with
    // the HDF5 library, as the low-level interface reads it.
    if (hdf5_) {
      const std::string textError = CheckHdf5NodeTexts(Hdf5Handle(id));
      if (!textError.empty()) return textError;
      std::memset(type_, 0, sizeof type_);
      const AttributeText read = ReadAttributeText(Hdf5Handle(id), "type", type_, sizeof type_);
      if (read == AttributeText::kOverrun) return TextOverrun("type", sizeof type_);
      direct_ = read == AttributeText::kRead && std::strcmp(type_, "LK") != 0;
    }
    if (!direct_ && cgio_is_link(cgio_, id, &linkLength) != CG_OK) return LibraryError();
    if (linkLength > 0) {
      StopRecording();
      linkRead_ = true;
      return CheckLinkedFile(id);
    }
    const std::string dataError = CheckData(id, scope, childScope);
    if (!dataError.empty()) return dataError;
    int count = 0;
    if (direct_ && listDirect_ && ListDirectChildren(id, children)) {
      if (static_cast<std::int64_t>(children.size()) * 32 > fileSize_)
        return FormatHostMessage("a node declares %d children", static_cast<int>(children.size()));
      return {};
    }
    if (cgio_number_children(cgio_, id, &count) != CG_OK) return LibraryError();
    // Every child takes at least a name and a node header in the file.
    if (count < 0 || static_cast<std::int64_t>(count) * 32 > fileSize_)
      return FormatHostMessage("a node declares %d children", count);
    return ListChildren(id, count, children);
  }

  // Lists the children of an HDF5 node read straight, as the low-level interface
  // lists them: a group for each of its links, in the order of their creation,
  // leaving out those whose names start with a space (its data and a link's data).
  // False, with nothing listed, when the links are not indexed by creation or a
  // child cannot be opened as a group: the low-level calls then list them (and, for
  // links not indexed so, all the nodes of the file after).
  bool ListDirectChildren(double id, std::vector<double>& children) {
    struct Listing {
      std::vector<hid_t> groups;
      bool failed = false;
    } listing;
    const herr_t status = H5Literate(
        Hdf5Handle(id), H5_INDEX_CRT_ORDER, H5_ITER_INC, nullptr,
        [](hid_t group, const char* name, const H5L_info_t*, void* data) -> herr_t {
          Listing& found = *static_cast<Listing*>(data);
          if (name[0] == ' ') return 0;
          const hid_t child = H5Gopen2(group, name, H5P_DEFAULT);
          if (child < 0) {
            found.failed = true;
            return 1;
          }
          found.groups.push_back(child);
          return 0;
        },
        &listing);
    if (status < 0 || listing.failed) {
      for (const hid_t group : listing.groups) H5Gclose(group);
      listDirect_ = listing.failed;
      return false;
    }
    for (const hid_t group : listing.groups) {
      double child = 0;
      std::memcpy(&child, &group, sizeof child);
      children.push_back(child);
    }
    return true;
  }

  // Lists the count children of a node, in calls of as many as the library hands
  // over at once.
  std::string ListChildren(double id, int count, std::vector<double>& children) {
    std::vector<double> ids(static_cast<std::size_t>(count));
    for (int start = 1; start <= count;) {
      int got = 0;
      const int status =
          cgio_children_ids(cgio_, id, start, count - start + 1, &got, ids.data() + (start - 1));
      if (got > 0 && got <= count - start + 1)
        children.insert(children.end(), ids.begin() + (start - 1), ids.begin() + (start - 1 + got));
      if (start == 1 && (status != CG_OK || got != count)) listedAtOnce_ = false;
      if (status != CG_OK) return LibraryError();
      if (got < 1 || got > count - start + 1) return "a node lists fewer children than it declares";
      start += got;
    }
    return {};
  }

  // Checks a node's data type and dimensions, and the shapes the library cannot
  // read for some labels or places; the label and name are read only for node
  // shapes that can break.
  std::string CheckData(double id, const Scope& scope, Scope& childScope) {
    if (!(direct_ && ReadDirectShape(id)) && !ReadShape(id)) return LibraryError();
    const char* type = type_;
    const int ndims = ndims_;
    const cgsize_t* dims = dims_;
    if (ndims < 0 || ndims > CGIO_MAX_DIMENSIONS) return "a node declares a bad dimension count";
    // The library sizes what it reads by the CGNS data types alone; data of another
    // storage type (B1, U4, U8) would be copied into a buffer sized as nothing.
    if (ndims > 0 && !IsCgnsDataType(type))
      return std::string("a node holds data of type ") + type + ", which CGNS does not define";
    // Shapes the library cannot read for some labels: the label is read only then.
    const bool complex = std::strcmp(type, "X4") == 0 || std::strcmp(type, "X8") == 0;
    if (ndims > 0 && (complex || (ndims > kMaxTextDimensions && std::strcmp(type, "MT") != 0))) {
      const char* label = Label(id);
      if (label == nullptr) return LibraryError();
      if (complex && IsReadWithData(label))
        return FormatHostMessage(
            "a node of label %s holds data of type %s, which the CGNS "
            "library cannot read there",
            label, type);
      if (ndims > kMaxTextDimensions && IsReadAsText(label))
        return FormatHostMessage(
            "a node of label %s declares %d dimensions, more than the %d the CGNS library "
            "reads for its text",
            label, ndims, kMaxTextDimensions);
    }
    std::int64_t bytes = ndims > 0 ? BytesPerValue(type) : 0;
    for (int d = 0; d < ndims && bytes > 0; ++d) {
      if (dims[d] < 0) return "a node declares a negative dimension";
      if (dims[d] > fileSize_) return "a node declares more data than the file holds";
      bytes *= dims[d];
      if (bytes > fileSize_) return "a node declares more data than the file holds";
    }
    // The library copies the donor name of a one-to-one connection, whole, into a
    // name of 32 characters.
    if (bytes > kMaxNameLength && std::strcmp(type, "C1") == 0) {
      const char* label = Label(id);
      if (label == nullptr) return LibraryError();
      if (std::strcmp(label, "GridConnectivity1to1_t") == 0)
        return FormatHostMessage(
            "a node of label %s holds a donor name of %lld characters, more than the %d the "
            "CGNS library reads",
            label, static_cast<long long>(bytes), kMaxNameLength);
    }
    return CheckPlacedData(id, scope, childScope);
  }

  // Reads a node's data type and dimensions (those of a link's target, for a link).
  bool ReadShape(double id) {
    std::memset(type_, 0, sizeof type_);
    ndims_ = 0;
    std::fill(std::begin(dims_), std::end(dims_), 0);
    return cgio_get_data_type(cgio_, id, type_) == CG_OK &&
           cgio_get_dimensions(cgio_, id, &ndims_, dims_) == CG_OK;
  }

  // The same for an HDF5 node whose type was read straight: the dimensions of its
  // data set, opened once for them and for the data read below. Nodes without data
  // have none. False when the shape is left to the low-level interface: data sets
  // of other than one dimension (whose order the interface may reverse) or that
  // cannot be read here.
  bool ReadDirectShape(double id) {
    ndims_ = 0;
    std::fill(std::begin(dims_), std::end(dims_), 0);
    if (std::strcmp(type_, "MT") == 0) return true;
    data_ = H5Dopen2(Hdf5Handle(id), " data", H5P_DEFAULT);
    if (data_ < 0) return false;
    const hid_t space = H5Dget_space(data_);
    if (space < 0) return false;
    hsize_t size = 0;
    const bool line = H5Sget_simple_extent_ndims(space) == 1 &&
                      H5Sget_simple_extent_dims(space, &size, nullptr) == 1 &&
                      size <= static_cast<hsize_t>(std::numeric_limits<cgsize_t>::max());
    H5Sclose(space);
    if (!line) return false;
    ndims_ = 1;
    dims_[0] = static_cast<cgsize_t>(size);
    return true;
  }

  // Reads all the data of the node being checked (of the size its shape gives), from
  // the data set opened for its shape when there is one.
  bool ReadAllData(double id, void* data) {
    if (data_ >= 0) {
      const hid_t memory = Hdf5MemoryType(type_);
      return memory >= 0 && H5Dread(data_, memory, H5S_ALL, H5S_ALL, H5P_DEFAULT, data) >= 0;
    }
    return cgio_read_all_data(cgio_, id, data) == CG_OK;
  }

  void CloseData() {
    if (data_ >= 0) H5Dclose(data_);
    data_ = -1;
  }

  std::string TextOverrun(const char* attribute, std::size_t room) {
    textError_ = FormatHostMessage(
        "the HDF5 attribute \"%s\" of a node holds a text longer than the %d characters the "
        "CGNS library reads it into, or without an end",
        attribute, static_cast<int>(room) - 1);
    return textError_;
  }

  // The library reads the node a link points at in the place of the link, under the
  // link's name, and all below it the same way: the link's parent decides which
  // rules apply and which zone's index dimension counts. Once every file the links
  // reach has passed its own walk (links nested in a linked file are followed only
  // from here), the rules that depend on a node's place are applied to each link's
  // target and everything below it, in the place of the link. A target is walked
  // once for each way its ancestors can place it (by its file and path), which also
  // ends link loops; a link whose target cannot be found is left to the library, as
  // the walk of its file leaves it.
  std::string CheckThroughLinks() {
    placed_ = std::move(links_);
    links_.clear();
    StartLinkWalk();
    std::reverse(placed_.begin(), placed_.end());
    std::set<std::string> walked;
    std::vector<double> children;
    while (!placed_.empty()) {
      if (--linkReads_ < 0) return kTooManyLinkReads;
      PlacedNode node = placed_.back();
      placed_.pop_back();
      const std::string error = CheckPlaced(node, walked, children);
      if (node.release) cgio_release_id(cgio_, node.id);
      if (!error.empty() && node.through >= 0)
        return error + " (read through the link to " +
               texts_[static_cast<std::size_t>(node.through)] + ")";
      if (!error.empty()) return error;
    }
    return {};
  }

  // Checks one node of the walk through links for its place, and queues its children.
  std::string CheckPlaced(PlacedNode& node, std::set<std::string>& walked,
                          std::vector<double>& children) {
    labelRead_ = false;
    nameRead_ = false;
    CloseData();
    direct_ = false;
    int linkLength = 0;
    if (cgio_is_link(cgio_, node.id, &linkLength) != CG_OK) return LibraryError();
    int file = node.file;
    std::string key;
    if (linkLength > 0) {
      bool back = false;
      const int outer = node.through;
      if (!FollowLink(node.id, file, node.through, key, back)) return LibraryError();
      // On ADF a link back into a file the links followed come from is refused
      // wherever it lies. The library follows the links among the children of the
      // nodes it lists, which are more than those on its way to user-defined data
      // (a data array's, for one), and cannot close such files; the check does not
      // tell apart where it lists them, so it also refuses some such links the
      // library would pass over (below a range, for one).
      if (back) {
        const std::string target = texts_[static_cast<std::size_t>(node.through)];
        node.through = outer;
        const char* name = Name(node.id);
        if (name == nullptr) return LibraryError();
        return std::string("the link named ") + name + " to " + target + kFileBack;
      }
      if (!ReadShape(node.id)) return {};  // no target: left to the library
    } else if (!ReadShape(node.id)) {
      return LibraryError();
    }
    Scope childScope;
    const std::string error = CheckPlacedData(node.id, node.scope, childScope);
    if (!error.empty()) return error;
    if (!key.empty()) {
      key += FormatHostMessage("\n%d %d %d", childScope.indexDim, childScope.steps,
                               childScope.holeRanges ? 1 : 0);
      if (!walked.insert(key).second) return {};
    }
    int count = 0;
    if (cgio_number_children(cgio_, node.id, &count) != CG_OK) return LibraryError();
    children.clear();
    if (count > 0) {
      const std::string listError = ListChildren(node.id, count, children);
      for (const double child : children)
        placed_.push_back({child, childScope, file, node.through, true});
      if (!listError.empty()) return listError;
    }
    return {};
  }

  // A walk through links starts from the file handed to the library: its canonical
  // path, and the name the library opens it by.
  void StartLinkWalk() {
    texts_ = {files_.chain.back()};
    openedAs_ = {{0, path_}};
  }

  // Reads the link at id, which lies in the file texts_[file]: file becomes the file
  // its target lies in and through the text naming the target (both places in
  // texts_), and key names the target by any spelling of its path. On ADF, back
  // receives whether the link leads back into a file the links followed so far come
  // from (the link is then refused); otherwise the link is taken as followed.
  bool FollowLink(double id, int& file, int& through, std::string& key, bool& back) {
    back = false;
    char linkFile[CGIO_MAX_FILE_LENGTH + 1] = {};
    char linkPath[CGIO_MAX_LINK_LENGTH + 1] = {};
    if (cgio_get_link(cgio_, id, linkFile, linkPath) != CG_OK) return false;
    if (linkFile[0] != '\0') {
      // The library searches from the name it opened the linking file by; canonical
      // paths serve for comparisons only.
      // The file is found, opened and held as the library is given it, never by a
      // search of the library's own, which opens names as it goes.
      std::string found;
      const std::string from = texts_[static_cast<std::size_t>(file)];
      const std::string searchFrom = openedAs_[file];
      const bool isFound = files_.names->Linked(searchFrom, linkFile, found).empty();
      texts_.push_back(isFound ? CgnsCanonicalPath(found) : std::string(linkFile));
      file = static_cast<int>(texts_.size()) - 1;
      openedAs_[file] = isFound ? found : std::string(linkFile);
      const std::string& to = texts_.back();
      if (adf_ && to != from) {
        back = Reaches(to, from);
        if (!back) followed_[from].insert(to);
      }
    }
    texts_.push_back(linkFile[0] != '\0' ? std::string(linkFile) + ":" + linkPath
                                         : std::string(linkPath));
    through = static_cast<int>(texts_.size()) - 1;
    key = texts_[static_cast<std::size_t>(file)] + "\n/";
    for (const char* c = linkPath; *c != '\0'; ++c)
      if (*c != '/' || (key.back() != '/' && c[1] != '\0')) key += *c;
    // The library finds a link's target node by node along its path whenever the
    // link is read: each node of the path counts as read.
    linkReads_ -= std::count(linkPath, linkPath + std::strlen(linkPath), '/');
    return true;
  }

  // Whether the links followed so far lead from the file from into the file to.
  bool Reaches(const std::string& from, const std::string& to) const {
    std::vector<std::string> pending = {from};
    std::set<std::string> seen = {from};
    while (!pending.empty()) {
      const std::string file = pending.back();
      pending.pop_back();
      if (file == to) return true;
      const auto links = followed_.find(file);
      if (links == followed_.end()) continue;
      for (const std::string& next : links->second)
        if (seen.insert(next).second) pending.push_back(next);
    }
    return false;
  }

  // The library reads user-defined data below user-defined data to any depth,
  // following links as it goes: a link there that leads back to a node above it
  // makes the library read without end (on ADF until its stack overflows). Walks
  // the nodes the library reads on the way to user-defined data, from the root and
  // through links, and refuses a link whose target is reached again below it. The
  // nodes below a link's target are walked once (by its file and path): a loop
  // through them shows the first time.
  std::string CheckReadLoops(double root) {
    StartLinkWalk();
    reads_ = {{root, false, true, true, 0, {}, {}}};
    // The links being walked below, each with its path as the library reads it, and
    // those walked; the names of the nodes above the one entered.
    std::map<std::string, std::string> open;
    std::set<std::string> done;
    std::vector<std::string> names;
    while (!reads_.empty()) {
      if (reads_.back().enter && --linkReads_ < 0) return kTooManyLinkReads;
      ReadStep step = std::move(reads_.back());
      reads_.pop_back();
      if (!step.enter) {
        if (!step.key.empty()) {
          open.erase(step.key);
          done.insert(step.key);
        }
        names.pop_back();
        continue;
      }
      const std::string error = EnterRead(step, open, done, names);
      if (step.release) cgio_release_id(cgio_, step.id);
      if (!error.empty()) return error;
    }
    return {};
  }

  // The path of a node as the library reads it, from the names of the nodes above.
  static std::string ReadPath(const std::vector<std::string>& names, const char* name) {
    std::string path;
    for (const std::string& above : names) path += above + "/";
    return path + name;
  }

  // One node of the walk for loops: when the library reads it below its parent, its
  // children are queued, after a step that leaves it once they are done.
  std::string EnterRead(const ReadStep& step, std::map<std::string, std::string>& open,
                        const std::set<std::string>& done, std::vector<std::string>& names) {
    int file = step.file;
    std::string key;
    std::string label;
    char nodeName[CGIO_MAX_NAME_LENGTH + 1] = {};
    if (!step.root) {
      int linkLength = 0;
      int target = -1;
      if (cgio_is_link(cgio_, step.id, &linkLength) != CG_OK) return LibraryError();
      if (linkLength > 0) {
        // The library lists the children of every node it reads by their labels, and
        // so follows every link among them.
        if (cgio_get_name(cgio_, step.id, nodeName) != CG_OK) return LibraryError();
        int through = -1;
        bool back = false;
        if (!FollowLink(step.id, file, through, key, back)) return LibraryError();
        if (back)
          return "the link " + ReadPath(names, nodeName) + " to " +
                 texts_[static_cast<std::size_t>(through)] + kFileBack;
        target = through;
      }
      // A link whose target cannot be read is left to the library, as elsewhere.
      char text[CGIO_MAX_LABEL_LENGTH + 1] = {};
      if (cgio_get_label(cgio_, step.id, text) != CG_OK)
        return linkLength > 0 ? std::string() : LibraryError();
      label = text;
      if (!IsReadBelow(step.parentLabel.empty() ? nullptr : step.parentLabel.c_str(), text))
        return {};
      if (linkLength > 0) {
        const auto above = open.find(key);
        if (above != open.end())
          return "the target of the link " + above->second +
                 " is reached again through links below it, which the CGNS library reads "
                 "without end";
        if (done.count(key) != 0) return {};
        open.emplace(key,
                     ReadPath(names, nodeName) + " to " + texts_[static_cast<std::size_t>(target)]);
      } else if (cgio_get_name(cgio_, step.id, nodeName) != CG_OK) {
        return LibraryError();
      }
    }
    names.push_back(nodeName);
    reads_.push_back({0, false, false, false, 0, {}, key});
    int count = 0;
    if (cgio_number_children(cgio_, step.id, &count) != CG_OK) return LibraryError();
    if (count <= 0) return {};
    std::vector<double> children;
    const std::string error = ListChildren(step.id, count, children);
    for (const double child : children)
      reads_.push_back({child, true, true, false, file, label, {}});
    return error;
  }

  // The rules that depend on where a node lies, and what the node tells its
  // children. The library reads the counts of zones and families per step of a base's
  // iterative data as integers whatever their type, and the values of a range as
  // twice its zone's index dimension whatever their count.
  std::string CheckPlacedData(double id, const Scope& scope, Scope& childScope) {
    const char* type = type_;
    const int ndims = ndims_;
    const cgsize_t* dims = dims_;
    const bool integers = std::strcmp(type, "I4") == 0 || std::strcmp(type, "I8") == 0;
    childScope.indexDim = scope.indexDim;
    childScope.steps = 0;
    childScope.holeRanges = false;
    // A base's iterative data holds its number of steps as one I4 value (the library
    // refuses any other shape); a zone holds its sizes as I4 or I8 values, index
    // dimension by three.
    if (ndims == 1 && dims[0] == 1 && std::strcmp(type, "I4") == 0) {
      const char* label = Label(id);
      if (label == nullptr) return LibraryError();
      // Steps that cannot be read are left to the library, which fails on them too.
      int steps = 0;
      if (std::strcmp(label, "BaseIterativeData_t") == 0 && ReadAllData(id, &steps))
        childScope.steps = std::max(steps, 0);
    } else if (ndims == 2 && integers && dims[1] == 3 && dims[0] >= 1 && dims[0] <= 3) {
      const char* label = Label(id);
      if (label == nullptr) return LibraryError();
      if (std::strcmp(label, "Zone_t") == 0) childScope.indexDim = static_cast<int>(dims[0]);
    } else if (ndims == 0 && scope.indexDim > 0) {
      // An overset hole holds no data.
      const char* label = Label(id);
      if (label == nullptr) return LibraryError();
      childScope.holeRanges = std::strcmp(label, "OversetHoles_t") == 0;
    }
    // A count per step stored as characters (the library checks only that there is
    // one per step) is read four bytes a value past the one byte each it holds.
    if (scope.steps > 0 && ndims == 1 && dims[0] == scope.steps && std::strcmp(type, "C1") == 0) {
      const char* name = Name(id);
      if (name == nullptr) return LibraryError();
      if (std::strcmp(name, "NumberOfZones") == 0 || std::strcmp(name, "NumberOfFamilies") == 0) {
        const char* label = Label(id);
        if (label == nullptr) return LibraryError();
        if (std::strcmp(label, "DataArray_t") == 0)
          return FormatHostMessage(
              "a node of label %s named %s holds data of type %s, which the CGNS library "
              "reads as integers",
              label, name, type);
      }
    }
    // A range the library reads (the library checks only that it has two dimensions
    // of at least one value each) holding fewer values than its first and last index.
    const std::int64_t values = ndims == 2 ? static_cast<std::int64_t>(dims[0]) * dims[1] : 0;
    if (scope.indexDim > 0 && integers && ndims == 2 && dims[0] > 0 && dims[1] > 0 &&
        values < 2 * scope.indexDim) {
      const char* label = Label(id);
      if (label == nullptr) return LibraryError();
      if (std::strcmp(label, "IndexRange_t") == 0) {
        const char* name = Name(id);
        if (name == nullptr) return LibraryError();
        if (scope.holeRanges || IsReadAsRange(name))
          return FormatHostMessage(
              "a node of label %s named %s holds %lld values, fewer than the %d the CGNS "
              "library reads for a range in its zone",
              label, name, static_cast<long long>(values), 2 * scope.indexDim);
      }
    }
    return {};
  }

  // The label and name of the node being checked, each read from the file at most
  // once per node; nullptr when the low-level call fails.
  const char* Label(double id) {
    if (!labelRead_) labelRead_ = ReadText(id, "label", label_, sizeof label_, cgio_get_label);
    return labelRead_ ? label_ : nullptr;
  }
  const char* Name(double id) {
    if (!nameRead_) nameRead_ = ReadText(id, "name", name_, sizeof name_, cgio_get_name);
    return nameRead_ ? name_ : nullptr;
  }
  // A text of the node being checked: straight from its attribute when its type was
  // read so, else (or when the attribute is not a plain text) through the low-level
  // call. False when the call fails or the text would overrun the library's room.
  bool ReadText(double id, const char* attribute, char* text, std::size_t room,
                int (*lowLevel)(int, double, char*)) {
    std::memset(text, 0, room);
    if (direct_) {
      const AttributeText read = ReadAttributeText(Hdf5Handle(id), attribute, text, room);
      if (read == AttributeText::kRead) return true;
      if (read == AttributeText::kOverrun) {
        TextOverrun(attribute, room);
        return false;
      }
      std::memset(text, 0, room);
    }
    return lowLevel(cgio_, id, text) == CG_OK;
  }

  std::string CheckLinkedFile(double id) {
    char file[CGIO_MAX_FILE_LENGTH + 1] = {};
    char node[CGIO_MAX_LINK_LENGTH + 1] = {};
    if (cgio_get_link(cgio_, id, file, node) != CG_OK) return LibraryError();
    if (file[0] == '\0') return {};  // a link inside this file: its target is walked
    // Found as opening the linking file by its path finds it, opened once and held:
    // the check reads it, and the library opens it, by the name given.
    std::string found;
    const std::string notFound = files_.names->Linked(path_, file, found);
    if (!notFound.empty()) return notFound;
    // Each name is walked once: the library finds the files linked from it beside it.
    if (files_.sound.count(found) != 0) return {};
    const std::string linked = CgnsCanonicalPath(found);
    for (const std::string& open : files_.chain)
      if (open == linked) return {};  // being checked further up the chain
    if (static_cast<int>(files_.chain.size()) >= kMaxLinkDepth)
      return std::string("links to other files are nested too deep at ") + file;
    std::int64_t linkedSize = 0;
    const std::string error = CheckFile(found, linkedSize, files_);
    return error.empty() ? error : std::string("linked file ") + file + ": " + error;
  }

  void StopRecording() {
    if (tree_ != nullptr) tree_->complete = false;
    recording_ = false;
  }

  // Adds the node just checked to the tree: its name and label, the type and
  // dimensions the check read, the data of a small node the grid needs, and, for a
  // coordinate array, its id, held open (true). A failing call
  // stops the recording, never the check.
  bool Record(double id, int parent, int order) {
    const char* name = Name(id);
    const char* label = Label(id);
    if (name == nullptr || label == nullptr || ndims_ < 0 || ndims_ > 12) {
      StopRecording();
      return false;
    }
    CgnsWalkedNode node;
    node.parent = parent;
    node.order = order;
    node.name = name;
    node.label = label;
    node.dataType = type_;
    node.dimensionCount = ndims_;
    // The value count matters only while small (the values read below are at most
    // 32): it stops at kMany, so that no product of declared sizes can overflow.
    constexpr std::int64_t kMany = 33;
    std::int64_t count = ndims_ > 0 ? 1 : 0;
    for (int d = 0; d < ndims_; ++d) {
      node.dimensions[static_cast<std::size_t>(d)] = dims_[d];
      count = dims_[d] <= 0
                  ? 0
                  : std::min<std::int64_t>(kMany, count * std::min<std::int64_t>(dims_[d], kMany));
    }
    const std::string& kind = node.label;
    // Only a tree of nothing but grid nodes is read from the record.
    static const char* const kGridLabels[] = {
        "CGNSLibraryVersion_t", "CGNSBase_t",  "Zone_t",     "ZoneType_t",
        "GridCoordinates_t",    "DataArray_t", "Elements_t", "IndexRange_t"};
    if (parent >= 0 && std::none_of(std::begin(kGridLabels), std::end(kGridLabels),
                                    [&](const char* grid) { return kind == grid; })) {
      StopRecording();
      return false;
    }
    bool ok = true;
    if (kind == "CGNSBase_t" || kind == "Zone_t" || kind == "Elements_t" ||
        kind == "IndexRange_t") {
      if (node.dataType == "I4" && count > 0 && count <= 9) {
        int values[9] = {};
        ok = ReadAllData(id, values);
        for (std::int64_t i = 0; i < count; ++i)
          node.values[static_cast<std::size_t>(i)] = values[i];
        node.valueCount = static_cast<int>(count);
      }
    } else if (kind == "ZoneType_t") {
      if (node.dataType == "C1" && ndims_ == 1 && count > 0 && count <= 32) {
        char text[33] = {};
        ok = ReadAllData(id, text);
        node.text.assign(text, static_cast<std::size_t>(count));
        node.valueCount = static_cast<int>(count);
      }
    } else if (kind == "CGNSLibraryVersion_t") {
      if (node.dataType == "R4" && count == 1) {
        float version = 0;
        ok = ReadAllData(id, &version);
        node.real = version;
        node.valueCount = 1;
      }
    }
    if (!ok) {
      StopRecording();
      return false;
    }
    // Connectivity arrays are opened by the reader as it reads them: held, a file of
    // many sections would hold an open node for each.
    const bool held = kind == "DataArray_t" && parent >= 0 &&
                      tree_->nodes[static_cast<std::size_t>(parent)].label == "GridCoordinates_t";
    if (held) node.id = id;
    tree_->nodes.push_back(std::move(node));
    return held;
  }

  // Why the last read failed: a text the library would overrun, or what the
  // low-level interface says.
  std::string LibraryError() const {
    if (!textError_.empty()) return textError_;
    char text[CGIO_MAX_ERROR_LENGTH + 1] = {};
    cgio_error_message(text);
    return text[0] != '\0' ? std::string(text) : std::string("the file cannot be read");
  }

  std::string path_;
  std::int64_t fileSize_;
  LinkedFiles& files_;
  CgnsWalkedTree* tree_;
  bool recording_ = false;
  // Whether the node last checked listed all its children in one call.
  bool listedAtOnce_ = true;
  int cgio_ = 0;
  bool open_ = false;
  std::vector<double> pending_;
  // The data type and dimensions of the node last checked, and its label and name
  // once read.
  char type_[CGIO_MAX_DATATYPE_LENGTH + 1] = {};
  int ndims_ = 0;
  cgsize_t dims_[CGIO_MAX_DIMENSIONS] = {};
  char label_[CGIO_MAX_LABEL_LENGTH + 1] = {};
  bool labelRead_ = false;
  char name_[CGIO_MAX_NAME_LENGTH + 1] = {};
  bool nameRead_ = false;
  // Whether the node last checked is a link.
  bool linkRead_ = false;
  // Whether the file is an ADF file, and the files the links followed in it lead
  // from and into (by canonical path). The ADF layer closes the files it opened for
  // links along with the file that links to them, and cannot close files whose
  // links it followed round in a loop: closing one closes the others without end.
  bool adf_ = false;
  std::map<std::string, std::set<std::string>> followed_;
  // Whether the file is HDF5; whether the node being checked is an HDF5 node (no
  // link) read straight with the HDF5 library, and its data set while open; and a
  // text found that the library would overrun.
  bool hdf5_ = false;
  bool direct_ = false;
  bool listDirect_ = true;
  hid_t data_ = -1;
  std::string textError_;
  // The links of the file met by the walk, and the nodes still to be checked in
  // the walk through them, with the texts these name.
  std::vector<PlacedNode> links_;
  std::vector<std::string> texts_;
  // The names the library opens the files of texts_ by, by their places there.
  std::map<int, std::string> openedAs_;
  // How many more nodes the walks through links may read.
  std::int64_t linkReads_ = 0;
  std::vector<PlacedNode> placed_;
  // The steps still to be taken in the walk for loops through links.
  std::vector<ReadStep> reads_;
};

// The HDF5 library keeps freed blocks on free lists for reuse, by default none of
// its regular objects above 64 KiB: the metadata cache it makes for every file it
// opens (some 600 KiB, cleared whole) was then freed to the system at each close and
// mapped afresh at the next open, page by page. The check opens an HDF5 file once
// (with the low-level interface, which opens it as the library does), the CGNS
// library once more, and a session imports many: kept, every open after the first
// reuses the pages of one before. The limits of the other lists stay the library's
// own. An ADF file leaves the HDF5 library alone.
void KeepHdf5CacheBlocks() {
  static const bool kept = H5set_free_list_limits(16 << 20, 4 << 20, 4 << 20, 256 << 10,
                                                  16 << 20, 1 << 20) >= 0;
  static_cast<void>(kept);
}

std::string CheckFile(const std::string& path, std::int64_t& fileSize, LinkedFiles& files,
                      CgnsWalkedTree* tree) {
  fileSize = 0;
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return "the file cannot be opened";
  fileSize = static_cast<std::int64_t>(in.tellg());
  char head[24] = {};
  in.seekg(0);
  in.read(head, sizeof head);
  const bool adf =
      in.gcount() == sizeof head && std::memcmp(head + 4, "ADF Database Version", 20) == 0 &&
      (std::memcmp(head, "@(#)", 4) == 0 || std::memcmp(head, "\xC0\xA8\xA3\xA9", 4) == 0);
  // The walk checks the version of the file handed to the library before anything
  // the library would read: a newer file is refused as such (the files it links to
  // are read as the library reads them, whatever wrote them).
  if (adf) {
    const std::string headerError = CheckAdfHeader(in, fileSize);
    if (!headerError.empty()) return headerError;
  } else if (!HasHdf5Signature(in, fileSize)) {
    return "the file is neither an ADF nor an HDF5 file";
  } else {
    KeepHdf5CacheBlocks();
  }
  in.close();
  files.chain.push_back(CgnsCanonicalPath(path));
  const std::string error = TreeWalk(path, fileSize, files, tree).Run();
  if (error.empty()) files.sound.insert(path);
  files.chain.pop_back();
  return error;
}

}  // namespace

void CgnsWalkedTree::Close() {
  if (file >= 0) {
    for (const CgnsWalkedNode& node : nodes)
      if (node.id != 0) cgio_release_id(file, node.id);
    cgio_close_file(file);
  }
  file = -1;
  complete = false;
  nodes.clear();
}

std::string CheckCgnsStorage(const std::string& path, std::int64_t& fileSize,
                             CgnsWalkedTree* tree, CgnsLibraryName* names) {
  LinkedFiles files;
  std::unique_ptr<CgnsLibraryName> own;
  if (names == nullptr) {
    own.reset(new CgnsLibraryName(path));
    if (own->Name().empty()) {
      fileSize = 0;
      return own->NotRegular().empty() ? "the file cannot be opened" : "it is " + own->NotRegular();
    }
    names = own.get();
  }
  files.names = names;
  const std::string error = CheckFile(names == own.get() ? own->Name() : path, fileSize, files, tree);
  if (tree != nullptr && (!error.empty() || !tree->complete)) tree->Close();
  return error;
}

}  // namespace BrennVorn
