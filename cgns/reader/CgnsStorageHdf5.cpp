#include "cgns/reader/CgnsStorageParts.h"

#include <cgns_io.h>
#include <cgnslib.h>
#include <hdf5.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "foundation/core/StringFunctions.h"
#include "foundation/services/MessageList.h"

namespace BrennVorn {
namespace cgns_storage {

bool IsNewerMajor(float written) {
  return written > 0 && written < 1e6f &&
         static_cast<int>(1000 * written + 0.5f) / 1000 > CGNS_VERSION / 1000;
}

// Why a file written by a newer CGNS library than this one is refused; empty when
// it is not (or its version could not be read: the library then decides). The
// library keeps versions in thousandths and refuses a file of a greater major
// version, putting the file's name into a message of fixed room as it does; a
// newer minor version it reads. An HDF5 file of the next major version is read
// from the storage check's walk of its tree, without the library.
std::string NewerVersion(float written, bool hdf5) {
  if (!IsNewerMajor(written)) return {};
  const int major = static_cast<int>(1000 * written + 0.5f) / 1000;
  if (hdf5 && major == CGNS_VERSION / 1000 + 1) return {};
  return hdf5 ? FormatHostMessage(
                    "it was written by version %.2f of the CGNS library; this import reads HDF5 "
                    "files of versions up to %d.x",
                    static_cast<double>(written), CGNS_VERSION / 1000 + 1)
              : FormatHostMessage(
                    "it was written by version %.2f of the CGNS library; this import reads ADF "
                    "files of versions up to %.2f",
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

namespace {

// The HDF5 path of a node, for messages.
std::string Hdf5NodePath(hid_t node) {
  const ssize_t length = H5Iget_name(node, nullptr, 0);
  if (length <= 0) return "(unnamed)";
  std::string path(static_cast<std::size_t>(length) + 1, '\0');
  H5Iget_name(node, &path[0], path.size());
  path.resize(static_cast<std::size_t>(length));
  return path;
}

// The path of the HDF5 link name below the node at path, for messages.
std::string Below(const std::string& path, const char* name) {
  return path == "/" ? path + name : path + "/" + name;
}

const char* const kOnlyCgnsLinks =
    ", which this import does not read: a CGNS file leads to other files only through its "
    "CGNS links";

}  // namespace

std::string CheckHdf5DataElsewhere(hid_t set, hid_t node, const char* name) {
  const hid_t create = H5Dget_create_plist(set);
  if (create < 0) return {};
  // The node whose data it is, or the data set's own path (read only for a message).
  const auto where = [node, name]() {
    const std::string path = Hdf5NodePath(node);
    return std::strcmp(name, " data") == 0 ? path : Below(path, name);
  };
  std::string error;
  char file[4096] = {};
  if (H5Pget_external_count(create) > 0) {
    off_t offset = 0;
    hsize_t size = 0;
    if (H5Pget_external(create, 0, sizeof file - 1, file, &offset, &size) < 0) file[0] = '\0';
    error = FormatHostMessage("the data of the node %s is kept in the file \"%s\" (HDF5 external "
                              "storage)%s",
                              where().c_str(), file, kOnlyCgnsLinks);
  } else if (H5Pget_layout(create) == H5D_VIRTUAL) {
    size_t sources = 0;
    H5Pget_virtual_count(create, &sources);
    for (size_t i = 0; i < sources && error.empty(); ++i) {
      const ssize_t length = H5Pget_virtual_filename(create, i, file, sizeof file - 1);
      // "." names the file itself.
      if (length < 0 || std::strcmp(file, ".") != 0)
        error = FormatHostMessage(
            "the data of the node %s is an HDF5 virtual data set read from the file \"%s\"%s",
            where().c_str(), length < 0 ? "" : file, kOnlyCgnsLinks);
    }
  }
  H5Pclose(create);
  return error;
}

std::string Hdf5FailureCause() {
  std::string cause;
  H5Ewalk2(
      H5E_DEFAULT, H5E_WALK_UPWARD,
      [](unsigned place, const H5E_error2_t* error, void* data) -> herr_t {
        if (place == 0 && error != nullptr && error->desc != nullptr)
          *static_cast<std::string*>(data) = error->desc;
        return 0;
      },
      &cause);
  return cause;
}

std::string Hdf5MetAgain(hid_t node, Hdf5Objects& met) {
  H5O_info_t info{};
  if (H5Oget_info2(node, &info, H5O_INFO_BASIC) < 0) return {};
  const auto added = met.emplace(std::make_pair(info.fileno, info.addr), std::string());
  if (added.second) {
    added.first->second = Hdf5NodePath(node);
    return {};
  }
  const std::string& first = added.first->second;
  const std::string path = Hdf5NodePath(node);
  const bool loop = first == "/" || path.compare(0, first.size() + 1, first + "/") == 0;
  return loop ? FormatHostMessage(
                    "the node %s is the node %s again: an HDF5 hard link leads from a node back "
                    "to itself or a node above it, a loop in the tree",
                    path.c_str(), first.c_str())
              : FormatHostMessage(
                    "the node %s is the node %s again: an HDF5 hard link leads to a node that "
                    "lies elsewhere in the tree, where each node has one place",
                    path.c_str(), first.c_str());
}

std::string Hdf5SoftLinkFailure(hid_t group, const char* name) {
  H5L_info_t info{};
  if (H5Lget_info(group, name, &info, H5P_DEFAULT) < 0 || info.type != H5L_TYPE_SOFT ||
      H5Oexists_by_name(group, name, H5P_DEFAULT) > 0)
    return {};
  std::vector<char> target(info.u.val_size + 1, '\0');
  if (H5Lget_val(group, name, target.data(), info.u.val_size, H5P_DEFAULT) < 0) target[0] = '\0';
  // A soft link that leads to a soft link in turn, over and over, ends in a loop (the
  // HDF5 library follows 16 at the most); one whose path ends leads nowhere.
  const std::string path = Below(Hdf5NodePath(group), name);
  std::string to = target.data();
  bool loops = false;
  std::vector<std::string> followed = {path};
  for (int step = 0; step <= 16 && !to.empty(); ++step) {
    if (std::find(followed.begin(), followed.end(), to) != followed.end()) {
      loops = true;
      break;
    }
    followed.push_back(to);
    H5L_info_t next{};
    if (H5Lget_info(group, to.c_str(), &next, H5P_DEFAULT) < 0 || next.type != H5L_TYPE_SOFT)
      break;
    std::vector<char> value(next.u.val_size + 1, '\0');
    if (H5Lget_val(group, to.c_str(), value.data(), next.u.val_size, H5P_DEFAULT) < 0) break;
    to = value.data();
    if (!to.empty() && to[0] != '/') {
      const std::size_t slash = followed.back().find_last_of('/');
      to = (slash == std::string::npos ? std::string() : followed.back().substr(0, slash + 1)) + to;
    }
    if (step == 16) loops = true;
  }
  return loops ? FormatHostMessage(
                     "the node %s is an HDF5 soft link to %s, which leads round in a loop of "
                     "soft links",
                     path.c_str(), target.data())
               : FormatHostMessage(
                     "the node %s is an HDF5 soft link to %s, where there is no node",
                     path.c_str(), target.data());
}

namespace {

// Whether the path an HDF5 soft link in group holds passes through an HDF5 external
// link on its way: the external link's file and object then in file and object. The
// path is followed one link at a time without opening what it names (an external
// link is read as a link, never followed), the soft links met on the way followed
// in turn up to the HDF5 library's own count of them; false when the path stays in
// this file, or ends (the library then fails to open the node).
bool SoftPathLeavesFile(hid_t group, std::string path, std::string& file, std::string& object) {
  // The HDF5 library's default limit of soft links followed in one path.
  constexpr int kMostSoftLinks = 16;
  for (int followed = 0; followed <= kMostSoftLinks; ++followed) {
    // The part of the path followed so far, from group or from the file's root.
    std::string done = !path.empty() && path[0] == '/' ? "/" : "";
    std::size_t at = done.size();
    bool again = false;
    while (at < path.size()) {
      std::size_t end = path.find('/', at);
      if (end == std::string::npos) end = path.size();
      const std::string step = path.substr(at, end - at);
      at = end + 1;
      if (step.empty() || step == ".") continue;
      const std::string here = done + step;
      H5L_info_t info{};
      if (H5Lget_info(group, here.c_str(), &info, H5P_DEFAULT) < 0) return false;
      if (info.type == H5L_TYPE_EXTERNAL) {
        std::vector<char> value(info.u.val_size + 1, '\0');
        const char* to = "";
        const char* inside = "";
        unsigned flags = 0;
        if (H5Lget_val(group, here.c_str(), value.data(), info.u.val_size, H5P_DEFAULT) < 0 ||
            H5Lunpack_elink_val(value.data(), info.u.val_size, &flags, &to, &inside) < 0) {
          to = "";
          inside = "";
        }
        file = to;
        object = inside;
        return true;
      }
      if (info.type == H5L_TYPE_SOFT) {
        std::vector<char> value(info.u.val_size + 1, '\0');
        if (H5Lget_val(group, here.c_str(), value.data(), info.u.val_size, H5P_DEFAULT) < 0)
          return false;
        // The soft link's path is taken from the group that holds it, and the rest of
        // the path after it.
        const std::string target = value.data();
        std::string next = !target.empty() && target[0] == '/' ? target : done + target;
        if (at < path.size()) next += "/" + path.substr(at);
        path = next;
        again = true;
        break;
      }
      done = here + "/";
    }
    if (!again) return false;
  }
  return false;
}

// Whether a link message of bytes bytes at message decodes within them: its version,
// the fields its flags announce, a name of at least one character, and what the
// link holds (an address, or a path or a file's name and path of the length given).
bool Hdf5LinkFits(const unsigned char* message, std::size_t bytes, std::size_t offsetBytes) {
  if (bytes < 2 || message[0] != 1) return false;
  const unsigned flags = message[1];
  if ((flags & ~0x1Fu) != 0) return false;
  std::size_t place = 2;
  unsigned type = 0;
  if ((flags & 0x08) != 0) {
    if (place + 1 > bytes) return false;
    type = message[place++];
  }
  if ((flags & 0x04) != 0) place += 8;
  if ((flags & 0x10) != 0) place += 1;
  const std::size_t width = std::size_t{1} << (flags & 3);
  if (place + width > bytes) return false;
  std::uint64_t name = 0;
  for (std::size_t i = 0; i < width; ++i)
    name |= static_cast<std::uint64_t>(message[place + i]) << (8 * i);
  place += width;
  if (name == 0 || name > bytes - place) return false;
  place += static_cast<std::size_t>(name);
  if (type == 0) return offsetBytes <= bytes - place;
  if (type != 1 && type < 64) return false;
  if (place + 2 > bytes) return false;
  const std::size_t held = message[place] | (static_cast<std::size_t>(message[place + 1]) << 8);
  return held <= bytes - place - 2 && (type != 1 || held > 0);
}

// Why the object at address of the file group lies in cannot be opened (what it is,
// for a message): it lies past the end of the file, or its header declares more bytes than the file
// holds (the first block's size in its prefix, or a continuation's length in its
// messages), which the HDF5 library would take room for before reading them; empty
// when it fits, or the file is not read through a descriptor that tells.
std::string Hdf5HeaderFault(const Hdf5Read& read, std::uint64_t size, std::uint64_t base,
                            std::size_t offsetBytes, std::size_t lengthBytes,
                            std::uint64_t address);

std::string Hdf5ObjectOutside(hid_t group, haddr_t address) {
  const hid_t file = H5Iget_file_id(group);
  if (file < 0) return {};
  hsize_t size = 0;
  hsize_t base = 0;
  std::size_t offsetBytes = 0, lengthBytes = 0;
  void* handle = nullptr;
  const hid_t access = H5Fget_access_plist(file);
  const hid_t create = H5Fget_create_plist(file);
  const bool known = access >= 0 && create >= 0 && H5Pget_driver(access) == H5FD_SEC2 &&
                     H5Fget_filesize(file, &size) >= 0 && H5Pget_userblock(create, &base) >= 0 &&
                     H5Pget_sizes(create, &offsetBytes, &lengthBytes) >= 0 &&
                     offsetBytes >= 1 && offsetBytes <= 8 && lengthBytes >= 1 &&
                     lengthBytes <= 8 &&
                     H5Fget_vfd_handle(file, H5P_DEFAULT, &handle) >= 0 && handle != nullptr;
  if (create >= 0) H5Pclose(create);
  if (access >= 0) H5Pclose(access);
  H5Fclose(file);
  if (!known) return {};
  const int fd = *static_cast<int*>(handle);
  return Hdf5HeaderFault(
      [fd](std::uint64_t at, void* into, std::size_t bytes) {
        return static_cast<std::int64_t>(::pread(fd, into, bytes, static_cast<off_t>(at)));
      },
      size, base, offsetBytes, lengthBytes, address);
}

std::string Hdf5HeaderFault(const Hdf5Read& read, std::uint64_t size, std::uint64_t base,
                            std::size_t offsetBytes, std::size_t lengthBytes,
                            std::uint64_t address) {
  const auto past = [size](std::uint64_t at) {
    return FormatHostMessage("an HDF5 object at %llu bytes, past the file's end (%llu)",
                             static_cast<unsigned long long>(at),
                             static_cast<unsigned long long>(size));
  };
  const auto tooLong = [](std::uint64_t declared, std::uint64_t room) {
    return FormatHostMessage(
        "an HDF5 object whose header declares %llu bytes, more than the %llu the file holds "
        "there",
        static_cast<unsigned long long>(declared), static_cast<unsigned long long>(room));
  };
  if (address >= size || base > size - address) return past(address);
  const auto number = [](const unsigned char* from, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) value |= static_cast<std::uint64_t>(from[i]) << (8 * i);
    return value;
  };
  std::uint64_t at = base + address;
  unsigned char prefix[32] = {};
  const std::int64_t got = read(at, prefix, sizeof prefix);
  if (got <= 0) return {};
  // The header's first block, after the prefix: after the signature, version and
  // flags (and the times and attribute limits the flags announce) of a version 2
  // header, or the fixed fields of a version 1 header.
  const bool second = got >= 6 && std::memcmp(prefix, "OHDR", 4) == 0;
  unsigned flags = 0;
  std::uint64_t declared = 0;
  if (second) {
    flags = prefix[5];
    const std::size_t place = 6 + ((flags & 0x20) != 0 ? 16 : 0) + ((flags & 0x10) != 0 ? 4 : 0);
    const std::size_t width = std::size_t{1} << (flags & 3);
    if (place + width > static_cast<std::size_t>(got)) return {};
    declared = number(prefix + place, width);
    at += place + width;
  } else if (got >= 16 && prefix[0] == 1) {
    declared = number(prefix + 8, 4);
    at += 16;
  } else {
    return {};
  }
  // Each block of messages in turn, the continuations its messages name checked
  // before they are read (at most as many blocks as the file could hold). The
  // blocks of one header lie apart in the file: a block named again, or blocks
  // that together hold more than the file, are left to the library, so that the
  // file is read once at the most.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> blocks = {{at, declared}};
  std::uint64_t taken = 0;
  for (std::size_t next = 0; next < blocks.size() && next < 4096; ++next) {
    const std::uint64_t from = blocks[next].first, length = blocks[next].second;
    if (from > size) return past(from);
    if (length > size - from) return tooLong(length, size - from);
    bool again = false;
    for (std::size_t earlier = 0; earlier < next && !again; ++earlier)
      again = blocks[earlier].first == from;
    if (again) continue;
    if (length > size - taken) break;
    taken += length;
    std::vector<unsigned char> block(static_cast<std::size_t>(length));
    if (length == 0 ||
        read(from, block.data(), block.size()) != static_cast<std::int64_t>(block.size()))
      continue;
    // A version 2 continuation block starts with its signature and ends with a checksum.
    std::size_t place = second && next > 0 ? 4 : 0;
    // (The first block's length leaves out its checksum.)
    const std::size_t end =
        second && next > 0 ? (block.size() >= 4 ? block.size() - 4 : 0) : block.size();
    const std::size_t head = second ? 4 + ((flags & 0x04) != 0 ? 2 : 0) : 8;
    while (place + head <= end) {
      const unsigned type = second ? block[place] : static_cast<unsigned>(number(&block[place], 2));
      const std::size_t bytes =
          static_cast<std::size_t>(second ? number(&block[place + 1], 2) : number(&block[place + 2], 2));
      place += head;
      if (bytes > end - place) break;
      // A link: whole within its message, as the HDF5 library decodes it (which
      // frees what it never made when a link of a group's list does not decode).
      if (type == 0x06 && !Hdf5LinkFits(&block[place], bytes, offsetBytes))
        return "an HDF5 object that holds a link message that does not decode";
      // A continuation: where the next block lies and its length.
      if (type == 0x10 && bytes >= offsetBytes + lengthBytes) {
        const std::uint64_t where = number(&block[place], offsetBytes);
        const std::uint64_t count = number(&block[place + offsetBytes], lengthBytes);
        if (where >= size || base > size - where) return past(where);
        blocks.push_back({base + where, count});
      }
      place += bytes;
      if (!second) place = (place + 7) / 8 * 8;
    }
  }
  return {};
}

}  // namespace

std::string CheckHdf5RootBeforeOpen(const Hdf5Read& read, std::int64_t fileSize) {
  if (fileSize <= 0) return {};
  const std::uint64_t size = static_cast<std::uint64_t>(fileSize);
  // The superblock: at the start, or at a power of two from 512.
  for (std::uint64_t at = 0; at + 64 <= size; at = at == 0 ? 512 : 2 * at) {
    unsigned char block[96] = {};
    if (read(at, block, sizeof block) < 64) return {};
    if (std::memcmp(block, "\x89HDF\r\n\x1a\n", 8) != 0) continue;
    const unsigned version = block[8];
    std::size_t offsetBytes = 0, lengthBytes = 0, root = 0;
    if (version <= 1) {
      offsetBytes = block[13];
      lengthBytes = block[14];
      // Past the fixed fields, four addresses and the root entry's name offset.
      root = (version == 0 ? 24 : 28) + 5 * offsetBytes;
    } else if (version <= 3) {
      offsetBytes = block[9];
      lengthBytes = block[10];
      root = 12 + 3 * offsetBytes;
    } else {
      return {};
    }
    if (offsetBytes < 1 || offsetBytes > 8 || lengthBytes < 1 || lengthBytes > 8 ||
        root + offsetBytes > sizeof block)
      return {};
    std::uint64_t address = 0;
    for (std::size_t i = 0; i < offsetBytes; ++i)
      address |= static_cast<std::uint64_t>(block[root + i]) << (8 * i);
    // Addresses count from the superblock (the base address the library uses unless
    // the file gives another).
    const std::string fault = Hdf5HeaderFault(read, size, at, offsetBytes, lengthBytes, address);
    return fault.empty() ? fault : "the file's root group is " + fault;
  }
  return {};
}

std::string CheckHdf5OtherFiles(hid_t node, bool cgnsLink) {
  struct Search {
    hid_t node;
    bool cgnsLink;
    std::string error;
    // The objects whose headers were seen to fit: many links to one are read once.
    std::set<haddr_t> fitting;
  } search{node, cgnsLink, {}, {}};
  H5Literate(
      node, H5_INDEX_NAME, H5_ITER_NATIVE, nullptr,
      [](hid_t group, const char* name, const H5L_info_t* info, void* data) -> herr_t {
        Search& found = *static_cast<Search*>(data);
        const bool ownData = name[0] == ' ';
        // The node or data the message names (its path read only then).
        const auto what = [&found, name, ownData]() {
          const std::string path = Hdf5NodePath(found.node);
          return ownData ? "the data of the node " + path : "the node " + Below(path, name);
        };
        if (info->type == H5L_TYPE_EXTERNAL) {
          if (found.cgnsLink && std::strcmp(name, " link") == 0) return 0;
          std::vector<char> value(info->u.val_size + 1, '\0');
          const char* file = "";
          const char* object = "";
          unsigned flags = 0;
          if (H5Lget_val(group, name, value.data(), info->u.val_size, H5P_DEFAULT) < 0 ||
              H5Lunpack_elink_val(value.data(), info->u.val_size, &flags, &file, &object) < 0) {
            file = "";
            object = "";
          }
          found.error = FormatHostMessage("%s is an HDF5 external link to %s in the file \"%s\"%s",
                                          what().c_str(), object, file, kOnlyCgnsLinks);
          return 1;
        }
        // The node's own data sets (its data, a link's texts, the root's version)
        // are its own, never reached through an HDF5 soft link elsewhere.
        if (ownData && info->type == H5L_TYPE_SOFT &&
            !(found.cgnsLink && std::strcmp(name, " link") == 0)) {
          std::vector<char> target(info->u.val_size + 1, '\0');
          if (H5Lget_val(group, name, target.data(), info->u.val_size, H5P_DEFAULT) < 0)
            target[0] = '\0';
          found.error = FormatHostMessage(
              "%s is an HDF5 soft link to %s, which this import does not follow: a CGNS node "
              "holds its own data",
              what().c_str(), target.data());
          return 1;
        }
        // A child reached through a soft link lies where its path leads: the walk
        // opens that node, but not the groups the path passes through.
        if (!ownData && info->type == H5L_TYPE_SOFT) {
          std::vector<char> target(info->u.val_size + 1, '\0');
          if (H5Lget_val(group, name, target.data(), info->u.val_size, H5P_DEFAULT) < 0)
            return 0;
          std::string file, object;
          if (!SoftPathLeavesFile(group, target.data(), file, object)) return 0;
          found.error = FormatHostMessage(
              "%s is an HDF5 soft link to %s, which passes through an HDF5 external link to %s "
              "in the file \"%s\"%s",
              what().c_str(), target.data(), object.c_str(), file.c_str(), kOnlyCgnsLinks);
          return 1;
        }
        // Nothing a hard link leads to is opened before its header was seen to fit
        // in the file.
        if (info->type == H5L_TYPE_HARD && found.fitting.count(info->u.address) == 0) {
          const std::string outside = Hdf5ObjectOutside(group, info->u.address);
          if (!outside.empty()) {
            const std::string path = Hdf5NodePath(found.node);
            found.error = FormatHostMessage("the HDF5 link %s leads to %s",
                                            Below(path, name).c_str(), outside.c_str());
            return 1;
          }
          found.fitting.insert(info->u.address);
        }
        if (info->type != H5L_TYPE_HARD || !ownData) return 0;
        H5O_info_t object{};
        if (H5Oget_info_by_name2(group, name, &object, H5O_INFO_BASIC, H5P_DEFAULT) < 0 ||
            object.type != H5O_TYPE_DATASET)
          return 0;
        const hid_t set = H5Dopen2(group, name, H5P_DEFAULT);
        if (set < 0) return 0;
        found.error = CheckHdf5DataElsewhere(set, found.node, name);
        H5Dclose(set);
        return found.error.empty() ? 0 : 1;
      },
      &search);
  return search.error;
}

std::int64_t Hdf5CompressedBytes(hid_t set) {
  const hid_t create = H5Dget_create_plist(set);
  if (create < 0) return -1;
  const int filters = H5Pget_nfilters(create);
  H5Pclose(create);
  if (filters <= 0) return -1;
  return static_cast<std::int64_t>(H5Dget_storage_size(set));
}

// Checks the texts the library reads of every HDF5 node, wherever it lies, into room
// of a fixed size: its name, label and data type attributes (the data type of every
// node it opens, for whether the node is a link), and for a link the datasets that
// hold the name of the file and the path of the node it leads to. The library reads
// each whole, at its stored size, and copies it on to its end; an attribute it cannot
// read as text is read into that room all the same, or copied from room it never
// filled.
std::string CheckHdf5NodeTexts(hid_t node, Hdf5NodeTexts* texts) {
  struct Room {
    const char* name;
    std::size_t size;
    char* into;
  };
  Hdf5NodeTexts own;
  Hdf5NodeTexts& found = texts != nullptr ? *texts : own;
  const Room kAttributes[] = {{"name", sizeof found.name, found.name},
                              {"label", sizeof found.label, found.label},
                              {"type", sizeof found.type, found.type}};
  const char* const type = found.type;
  for (const Room& room : kAttributes) {
    char* into = room.into;
    std::memset(into, 0, room.size);
    AttributeText read = ReadAttributeText(node, room.name, into, room.size);
    // The root has no name of its own (writers of some versions leave it out): the
    // CGNS library never reads it.
    if (read == AttributeText::kOther && into == found.name && H5Aexists(node, "name") == 0 &&
        Hdf5NodePath(node) == "/")
      read = AttributeText::kRead;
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
  // Before any of its data sets or children is opened: an HDF5 link or data set
  // that leads into another file is followed as it is opened.
  const std::string elsewhere = CheckHdf5OtherFiles(node, std::strcmp(type, "LK") == 0);
  if (!elsewhere.empty()) return elsewhere;
  if (std::strcmp(type, "LK") != 0) return {};
  static const Room kLinkSets[] = {{" path", CGIO_MAX_LINK_LENGTH + 1, nullptr},
                                   {" file", CGIO_MAX_FILE_LENGTH + 1, nullptr}};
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

namespace {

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
        // Data kept in another file is not read here: the walk refuses it.
        if (isVersion && H5Lexists(group, " data", H5P_DEFAULT) > 0 &&
            CheckHdf5OtherFiles(group, false).empty()) {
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

}  // namespace

// Checks the datasets at the root of an HDF5 file that the CGNS library reads
// whole, whatever their size, into room of a fixed size: its version texts (then
// copied up to their end). They are read from the root group of the file as the
// low-level interface opened it, before anything reads them through that interface
// (its open reads neither). The format dataset beside them the library never reads:
// it may hold a text of any length. A root that leads into another file is refused
// before anything of it is read.
// With version, a file of a newer library is refused first, whatever else it holds.
std::string CheckHdf5Header(hid_t file, bool version, float* written) {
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
                                {"/ version", CGIO_MAX_VERSION_LENGTH + 1, true}};
  if (written != nullptr) *written = 0;
  // The root's own links are read next: they must decode.
  H5O_info_t root{};
  if (H5Oget_info2(file, &root, H5O_INFO_BASIC) >= 0) {
    const std::string outside = Hdf5ObjectOutside(file, root.addr);
    if (!outside.empty()) return "the file's root group is " + outside;
  }
  std::string error = CheckHdf5OtherFiles(file, false);
  if (!error.empty()) return error;
  const float read = version ? Hdf5LibraryVersion(file) : 0;
  if (written != nullptr) *written = read;
  error = version ? NewerVersion(read, true) : std::string();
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

}  // namespace cgns_storage
}  // namespace BrennVorn
