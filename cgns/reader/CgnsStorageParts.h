// The parts of the storage check (CgnsStorageCheck.h) that its walk of a file's tree
// calls: the checks of the ADF and HDF5 layouts, and the rules of what the CGNS
// library reads where.
#pragma once

#include <cgns_io.h>
#include <hdf5.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <utility>

namespace BrennVorn {
namespace cgns_storage {

// --- ADF files (CgnsStorageAdf.cpp) ------------------------------------------------

// Why an ADF file, open as in, may not be handed to the library: its header, or the
// node table it leads to; empty when it may.
std::string CheckAdfHeader(std::ifstream& in, std::int64_t fileSize);

// --- HDF5 files and the versions files declare (CgnsStorageHdf5.cpp) ---------------

// Why a file written by a newer CGNS library than this one is refused; empty when it
// is not. An HDF5 file of the next major version is read from the check's own walk.
std::string NewerVersion(float written, bool hdf5);
// Whether a file of that version is one the library refuses (of a newer major
// version).
bool IsNewerMajor(float written);
// The version of the library that wrote an ADF file open as cg; 0 when it cannot be
// read.
float AdfLibraryVersion(int cg, double root);

// How a text attribute of an HDF5 node was read: whole; absent, or not a text of
// fixed size that fits (left to the low-level interface, which reports what it makes
// of it); or longer than the room the CGNS library reads it into, or without an end
// there. The library reads an attribute at its stored type, every value its space
// holds: a text of fixed size, a pointer to a text of any length, or whatever else.
enum class AttributeText { kRead, kOther, kOverrun };

AttributeText ReadAttributeText(hid_t node, const char* name, char* text, std::size_t room);
// The name, label and data type of an HDF5 node, as the library reads them.
struct Hdf5NodeTexts {
  char name[CGIO_MAX_NAME_LENGTH + 1];
  char label[CGIO_MAX_LABEL_LENGTH + 1];
  char type[CGIO_MAX_DATATYPE_LENGTH + 1];
};
// Why a text of the HDF5 node (its name, label and data type, a link's file name and
// node path) does not fit the room the library reads it into; empty when each does.
// With texts, the node's name, label and data type go there as read (each whole when
// the node passes).
std::string CheckHdf5NodeTexts(hid_t node, Hdf5NodeTexts* texts = nullptr);
// Why the HDF5 node (a group) would have the libraries read a file other than those
// its CGNS links name; empty when it would not: an HDF5 link of it into another
// file (an external link other than the one a CGNS link keeps, " link" of a node of
// type "LK": cgnsLink), or a data set of it whose values lie in another file
// (external storage, or a virtual data set of sources in another file).
std::string CheckHdf5OtherFiles(hid_t node, bool cgnsLink);
// The same for one data set, name below node: empty, or why it is refused.
std::string CheckHdf5DataElsewhere(hid_t set, hid_t node, const char* name);

// The HDF5 objects a walk of a tree has met, each with the path it was first met by.
using Hdf5Objects = std::map<std::pair<unsigned long, haddr_t>, std::string>;
// Adds the object open as node to met; why it cannot be walked when it was met
// before: a hard link that leads back to the node itself or an ancestor (a loop, which
// a walk would follow without end), or to a node that lies elsewhere in the tree
// (read once for each way to it). Empty when it is new, or cannot be told.
std::string Hdf5MetAgain(hid_t node, Hdf5Objects& met);

// Reads bytes bytes of a file at at into into; how many it read (fewer at the end,
// -1 when it cannot).
using Hdf5Read = std::function<std::int64_t(std::uint64_t at, void* into, std::size_t bytes)>;

// Why the HDF5 file read through read (of fileSize bytes) cannot be opened: the root
// group's header, read from where the superblock puts it, declares more than the file
// holds or holds a link that does not decode (which the HDF5 library would take room
// for, or free without having made, as it opens the file); empty when it fits or
// cannot be told.
std::string CheckHdf5RootBeforeOpen(const Hdf5Read& read, std::int64_t fileSize);

// What the HDF5 library said of its last failing call, at the place it failed
// first (a filter it does not have, data that fail their checksum); empty when it
// said nothing. Read before any other call of the library, which forgets it.
std::string Hdf5FailureCause();

// Why the child name of group cannot be opened as a node, when it is an HDF5 soft
// link that leads nowhere or round in a loop; empty otherwise.
std::string Hdf5SoftLinkFailure(hid_t group, const char* name);
// The most a compressed data set's values can unpack to, per byte stored: deflate
// (gzip) expands at most 1032 times; a data set of another filter that unpacks to
// more is refused.
constexpr std::int64_t kMostUnpackedPerByte = 1032;
// The bytes an HDF5 data set's values take in the file when it is compressed (its
// data pass through filters); -1 when they are not.
std::int64_t Hdf5CompressedBytes(hid_t set);
// Why the root of the HDF5 file may not be read (its version and format datasets);
// empty when it may. With version, a file of a newer library than the walk reads is
// refused too, and the version read goes to written (0 when not read).
std::string CheckHdf5Header(hid_t file, bool version, float* written = nullptr);

// --- What the library reads where (CgnsStorageRules.cpp) ---------------------------

std::int64_t BytesPerValue(const char* type);
bool IsCgnsDataType(const char* type);
// Text nodes of more dimensions than this write past the library's room.
constexpr int kMaxTextDimensions = 2;
bool IsReadAsText(const char* label);
bool IsReadWithData(const char* label);
bool IsReadAsRange(const char* name);
bool IsReadBelow(const char* parent, const char* label);
hid_t Hdf5Handle(double id);
hid_t Hdf5MemoryType(const char* type);

}  // namespace cgns_storage
}  // namespace BrennVorn
