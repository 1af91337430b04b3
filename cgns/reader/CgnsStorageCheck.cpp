#include "cgns/reader/CgnsStorageCheck.h"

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
#include "cgns/reader/CgnsLinks.h"
#include "cgns/reader/CgnsStorageParts.h"

namespace BrennVorn {

namespace {

using namespace cgns_storage;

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
  // The bytes of data the files hand over at the most: their lengths, with their
  // compressed data as it unpacks.
  std::int64_t dataBytes = 0;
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
      const std::string headerError =
          CheckHdf5Header(Hdf5Handle(root), files_.chain.size() == 1, &written_);
      if (!headerError.empty()) return headerError;
    }
    // The version of an ADF file handed to the library is checked before anything
    // else (as an HDF5 file's is, before this open): a newer file is refused as such.
    if (adf && files_.chain.size() == 1) {
      const std::string newer = NewerVersion(AdfLibraryVersion(cgio_, root), false);
      if (!newer.empty()) return newer;
    }
    if (tree_ != nullptr) {
      tree_->Close();
      tree_->file = cgio_;
      tree_->complete = !adf;
      tree_->newer = !adf && IsNewerMajor(written_);
      tree_->version = written_;
      recording_ = tree_->complete;
      // The library asks for the file's version when it opens it.
      char version[CGIO_MAX_VERSION_LENGTH + 1] = {};
      char created[CGIO_MAX_DATE_LENGTH + 1] = {};
      char modified[CGIO_MAX_DATE_LENGTH + 1] = {};
      if (recording_ && cgio_file_version(cgio_, version, created, modified) != CG_OK)
        StopRecording("its version cannot be read");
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
    // An HDF5 node is known by its object's place in the file.
    Hdf5Objects met;
    if (hdf5_) Hdf5MetAgain(Hdf5Handle(root), met);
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
      if (!listedAtOnce_) StopRecording("a node lists its children in more than one call");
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
      for (const double child : children) {
        if (adf && !seen.insert(child).second) return "a node is reached twice in the tree";
        if (hdf5_) {
          const std::string again = Hdf5MetAgain(Hdf5Handle(child), met);
          if (!again.empty()) return again;
        }
      }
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
    softLinkError_.clear();
    CloseData();
    direct_ = false;
    int linkLength = 0;
    // An HDF5 node is a link when its type says so; any other is read straight with
    // the HDF5 library, as the low-level interface reads it.
    // The texts are read once: a node that passes holds each whole, as the reads of
    // its type, name and label below would find them.
    if (hdf5_) {
      cgns_storage::Hdf5NodeTexts texts;
      const std::string textError = CheckHdf5NodeTexts(Hdf5Handle(id), &texts);
      if (!textError.empty()) return textError;
      static_assert(sizeof texts.type == sizeof type_ && sizeof texts.name == sizeof name_ &&
                        sizeof texts.label == sizeof label_,
                    "the texts are read into the room the walk keeps");
      std::memcpy(type_, texts.type, sizeof type_);
      direct_ = std::strcmp(type_, "LK") != 0;
      if (direct_) {
        std::memcpy(name_, texts.name, sizeof name_);
        std::memcpy(label_, texts.label, sizeof label_);
        nameRead_ = labelRead_ = true;
      }
    }
    if (!direct_ && cgio_is_link(cgio_, id, &linkLength) != CG_OK) return LibraryError();
    if (linkLength > 0) {
      StopRecording("it holds links, which this import follows only in files the CGNS library "
                    "reads");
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
    // A child behind a soft link that leads nowhere is named as such.
    if (!softLinkError_.empty()) return softLinkError_;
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
      std::string softLink;
    } listing;
    const herr_t status = H5Literate(
        Hdf5Handle(id), H5_INDEX_CRT_ORDER, H5_ITER_INC, nullptr,
        [](hid_t group, const char* name, const H5L_info_t*, void* data) -> herr_t {
          Listing& found = *static_cast<Listing*>(data);
          if (name[0] == ' ') return 0;
          const hid_t child = H5Gopen2(group, name, H5P_DEFAULT);
          if (child < 0) {
            found.failed = true;
            found.softLink = Hdf5SoftLinkFailure(group, name);
            return 1;
          }
          found.groups.push_back(child);
          return 0;
        },
        &listing);
    if (status < 0 || listing.failed) {
      for (const hid_t group : listing.groups) H5Gclose(group);
      listDirect_ = listing.failed;
      softLinkError_ = listing.softLink;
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
    // Compressed data unpacks to at most kMostUnpackedPerByte times what it takes in
    // the file; other data takes in the file what it declares.
    const std::int64_t stored = data_ >= 0 ? Hdf5CompressedBytes(data_) : -1;
    constexpr std::int64_t kMostStored =
        std::numeric_limits<std::int64_t>::max() / kMostUnpackedPerByte;
    const std::int64_t room =
        stored < 0 ? fileSize_ : std::min(stored, kMostStored) * kMostUnpackedPerByte;
    std::int64_t bytes = ndims > 0 ? BytesPerValue(type) : 0;
    for (int d = 0; d < ndims && bytes > 0; ++d) {
      if (dims[d] < 0) return "a node declares a negative dimension";
      if (dims[d] > room || (bytes *= dims[d]) > room)
        return stored < 0 ? std::string("a node declares more data than the file holds")
                          : FormatHostMessage(
                                "a node declares more data than its compressed data (%lld bytes) "
                                "unpacks to",
                                static_cast<long long>(stored));
    }
    // The import reads the data unpacked.
    if (stored >= 0 && bytes > stored) files_.dataBytes += bytes - stored;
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
  // data set, opened once for them and for the data read below, in the order the
  // low-level interface gives them (the reverse of the data set's). Nodes without
  // data have none. False when the shape is left to the low-level interface: data
  // sets of no dimension or more than the interface keeps, or that cannot be read
  // here.
  bool ReadDirectShape(double id) {
    ndims_ = 0;
    std::fill(std::begin(dims_), std::end(dims_), 0);
    if (std::strcmp(type_, "MT") == 0) return true;
    data_ = H5Dopen2(Hdf5Handle(id), " data", H5P_DEFAULT);
    if (data_ < 0) return false;
    const hid_t space = H5Dget_space(data_);
    if (space < 0) return false;
    hsize_t sizes[CGIO_MAX_DIMENSIONS] = {};
    const int rank = H5Sget_simple_extent_ndims(space);
    bool read = rank >= 1 && rank <= CGIO_MAX_DIMENSIONS &&
                H5Sget_simple_extent_dims(space, sizes, nullptr) == rank;
    H5Sclose(space);
    for (int d = 0; read && d < rank; ++d)
      read = sizes[d] <= static_cast<hsize_t>(std::numeric_limits<cgsize_t>::max());
    if (!read) return false;
    ndims_ = rank;
    for (int d = 0; d < rank; ++d) dims_[d] = static_cast<cgsize_t>(sizes[rank - 1 - d]);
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

  // why: what kept the record from being whole, kept for a file of a newer library
  // (which is read from the record alone).
  void StopRecording(const std::string& why = "a node of it could not be recorded") {
    if (tree_ != nullptr) {
      if (tree_->complete && tree_->unreadable.empty()) tree_->unreadable = why;
      tree_->complete = false;
    }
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
      StopRecording(name == nullptr || label == nullptr
                        ? "the name or label of a node of it cannot be read"
                        : ("its node " + std::string(name) + " has more dimensions than 12").c_str());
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
    // A newer library's file is read from the record alone: its nodes of other
    // labels are kept, for the reader to pass over by name or to read.
    if (parent >= 0 && !tree_->newer &&
        std::none_of(std::begin(kGridLabels), std::end(kGridLabels),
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
      } else if (node.dataType == "I8" && tree_->newer && count > 0 && count <= 9) {
        // A newer library writes sizes and ranges as 8-byte integers.
        std::int64_t values[9] = {};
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
    } else if (tree_->newer && (kind == "DataClass_t" || kind == "DimensionalUnits_t")) {
      // The texts the units of a newer library's file are read from: a data class,
      // or five unit names of 32 characters each.
      const std::int64_t room = kind == "DataClass_t" ? 32 : 160;
      std::int64_t chars = ndims_ >= 1 && ndims_ <= 2 ? 1 : 0;
      for (int d = 0; d < ndims_ && d < 2; ++d)
        chars = dims_[d] <= 0 || dims_[d] > room ? 0 : chars * dims_[d];
      if (node.dataType == "C1" && chars > 0 && chars <= room) {
        char text[161] = {};
        ok = ReadAllData(id, text);
        node.text.assign(text, static_cast<std::size_t>(chars));
        node.valueCount = static_cast<int>(chars);
      }
    } else if (tree_->newer && kind == "DataConversion_t") {
      if (node.dataType == "R8" && count == 2) {
        double values[2] = {};
        ok = ReadAllData(id, values);
        node.real = values[0];
        node.second = values[1];
        node.valueCount = 2;
      } else if (node.dataType == "R4" && count == 2) {
        float values[2] = {};
        ok = ReadAllData(id, values);
        node.real = values[0];
        node.second = values[1];
        node.valueCount = 2;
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
      StopRecording(("the data of its node " + node.name + " cannot be read").c_str());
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
  // The version the root of an HDF5 file declares (0 when not read).
  float written_ = 0;
  bool direct_ = false;
  bool listDirect_ = true;
  // Why the last listing of children read straight failed at a soft link.
  std::string softLinkError_;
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
  } else if (!CgnsHasHdf5Signature(fileSize, [&in](std::int64_t offset, char* into) {
               in.clear();
               in.seekg(offset);
               return static_cast<bool>(in.read(into, 8));
             })) {
    return "the file is neither an ADF nor an HDF5 file";
  } else {
    KeepHdf5CacheBlocks();
    const std::string rootError = CheckHdf5RootBeforeOpen(
        [&in](std::uint64_t at, void* into, std::size_t bytes) -> std::int64_t {
          in.clear();
          in.seekg(static_cast<std::streamoff>(at));
          in.read(static_cast<char*>(into), static_cast<std::streamsize>(bytes));
          return static_cast<std::int64_t>(in.gcount());
        },
        fileSize);
    if (!rootError.empty()) return rootError;
  }
  in.close();
  files.chain.push_back(CgnsCanonicalPath(path));
  const std::string error = TreeWalk(path, fileSize, files, tree).Run();
  if (error.empty()) {
    files.sound.insert(path);
    files.dataBytes += fileSize;
  }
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

std::string CheckCgnsStorage(const std::string& path, std::int64_t& dataBytes,
                             CgnsWalkedTree* tree, CgnsLibraryName* names) {
  LinkedFiles files;
  std::unique_ptr<CgnsLibraryName> own;
  if (names == nullptr) {
    own.reset(new CgnsLibraryName(path));
    if (own->Name().empty()) {
      dataBytes = 0;
      return own->NotRegular().empty() ? "the file cannot be opened" : "it is " + own->NotRegular();
    }
    names = own.get();
  }
  files.names = names;
  const std::string error =
      CheckFile(names == own.get() ? own->Name() : path, dataBytes, files, tree);
  if (error.empty()) dataBytes = files.dataBytes;
  if (tree != nullptr && (!error.empty() || !tree->complete)) tree->Close();
  return error;
}

}  // namespace BrennVorn
