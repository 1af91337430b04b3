#include "import_model/cgns/CgnsGrid.h"

#include <cgns_io.h>
#include <cgnslib.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/core/StringFunctions.h"
#include "foundation/files/FileHandler.h"
#include "foundation/services/MessageList.h"
#include "import_model/cgns/CgnsStorageCheck.h"
#include "import_model/model/ElementStore.h"

namespace BrennVorn {

int CgnsElementTypeToCode(int cgnsType) {
  switch (cgnsType) {
    case CGNS_ENUMV(NODE):
      return kLump;
    case CGNS_ENUMV(BAR_2):
    case CGNS_ENUMV(BAR_3):
      return kBeam;
    case CGNS_ENUMV(TRI_3):
      return kTri3;
    case CGNS_ENUMV(TRI_6):
      return kTri6;
    case CGNS_ENUMV(QUAD_4):
      return kQuad4;
    case CGNS_ENUMV(QUAD_8):
      return kQuad8;
    case CGNS_ENUMV(TETRA_4):
      return kTet4;
    case CGNS_ENUMV(TETRA_10):
      return kTet10;
    case CGNS_ENUMV(PYRA_5):
      return kPyra5;
    case CGNS_ENUMV(PYRA_14):
      return kPyra13;
    case CGNS_ENUMV(PENTA_6):
      return kWedge6;
    case CGNS_ENUMV(PENTA_15):
      return kWedge15;
    case CGNS_ENUMV(HEXA_8):
      return kHexa8;
    case CGNS_ENUMV(HEXA_20):
      return kHexa20;
    default:
      return 0;
  }
}

void CollectCgnsNodeIds(const std::vector<int>& connectivity, std::size_t start, int count,
                        std::vector<int>& out, const std::vector<int>& vertexMap) {
  out.clear();
  for (std::size_t pos = start; pos < connectivity.size() && static_cast<int>(out.size()) < count;
       ++pos) {
    const int vertex = connectivity[pos];
    const bool mapped = vertex > 0 && static_cast<std::size_t>(vertex) < vertexMap.size() &&
                        vertexMap[static_cast<std::size_t>(vertex)] != 0;
    out.push_back(mapped ? vertexMap[static_cast<std::size_t>(vertex)] : vertex);
  }
}

void CgnsGridSink::AddNodes(int firstId, const double* x, const double* y, const double* z,
                            std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) AddNode(firstId + static_cast<int>(i), x[i], y[i], z[i]);
}

void CgnsGridSink::AddElements(const std::string& collector, int code, int firstId,
                               int nodesPerElement, const int* nodeIds, std::size_t count) {
  std::vector<int> nodes;
  for (std::size_t e = 0; e < count; ++e) {
    const int* first = nodeIds + e * static_cast<std::size_t>(nodesPerElement);
    nodes.assign(first, first + nodesPerElement);
    AddElement(collector, code, firstId + static_cast<int>(e), nodes);
  }
}

namespace {

void Log(const std::string& text) { Brenn::WriteLog(text); }

// Structured cells are handed over in runs of this many hexahedra; the vertices of
// an unstructured zone and the elements of a large section of one type are read in
// runs of this many, so that the reader holds no whole copy of the zone.
constexpr std::int64_t kCellRun = 1 << 16;

// Closes the file however the read ends.
class CgnsFile {
 public:
  CgnsFile() = default;
  CgnsFile(const CgnsFile&) = delete;
  CgnsFile& operator=(const CgnsFile&) = delete;
  ~CgnsFile() {
    if (open_) cg_close(fn_);
  }
  bool Open(const std::string& path) {
    open_ = cg_open(path.c_str(), CG_MODE_READ, &fn_) == CG_OK;
    return open_;
  }
  int Index() const { return fn_; }

 private:
  int fn_ = -1;
  bool open_ = false;
};

// The name the CGNS library opens the file by: that of the file's own descriptor
// under /proc/self/fd, opened once without waiting (something other than a regular
// file is refused) and held while the library may read the file. The storage check
// reads the file by the same name, so the check and the library read the one file
// that was opened, whatever is renamed over its path meanwhile; and the name is
// short, as the library's error texts of 200 bytes need. The library looks for the
// files a node links to by relative names beside the name it opened, then in the
// working folder, then along its search path: the folder the file lies in (held
// open too) is put on that path for as long as the name is held, so that they are
// still found there. The working folder of the host process stays as it is.
class LibraryName {
 public:
  explicit LibraryName(const std::string& path) {
    const int fd = Brenn::OpenRegularFile(path, notRegular_);
    if (fd < 0) return;
    fd_ = fd;
    name_ = "/proc/self/fd/" + std::to_string(fd);
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    folderFd_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folderFd_ >= 0) {
      searched_ = "/proc/self/fd/" + std::to_string(folderFd_);
      if (cgio_path_add(searched_.c_str()) != CG_OK) searched_.clear();
    }
  }
  ~LibraryName() {
    if (!searched_.empty()) cgio_path_delete(searched_.c_str());
    if (folderFd_ >= 0) ::close(folderFd_);
    if (fd_ >= 0) ::close(fd_);
  }
  LibraryName(const LibraryName&) = delete;
  LibraryName& operator=(const LibraryName&) = delete;

  // Empty when the file did not open as a regular file.
  const std::string& Name() const { return name_; }
  // What the path names when it is not a regular file; empty otherwise.
  const std::string& NotRegular() const { return notRegular_; }
  // Whether the file opened no longer has a name (removed, or another renamed over
  // it): the HDF5 library cannot open such a file by its descriptor's name.
  bool Unnamed() const {
    struct stat info {};
    return fd_ >= 0 && ::fstat(fd_, &info) == 0 && info.st_nlink == 0;
  }

 private:
  int fd_ = -1;
  int folderFd_ = -1;
  std::string name_;
  std::string searched_;
  std::string notRegular_;
};

// The library's name of a data type; a value outside its table is named as such.
const char* DataTypeText(CGNS_ENUMT(DataType_t) type) {
  const int value = static_cast<int>(type);
  if (value < 0 || value >= NofValidDataTypes) return "(not a CGNS data type)";
  return cg_DataTypeName(type);
}

int UnitSystemOfLength(CGNS_ENUMT(LengthUnits_t) length) {
  switch (length) {
    case CGNS_ENUMV(Meter):
      return 0;
    case CGNS_ENUMV(Centimeter):
      return 5;
    case CGNS_ENUMV(Millimeter):
      return 4;
    case CGNS_ENUMV(Foot):
      return 1;
    case CGNS_ENUMV(Inch):
      return 6;
    default:
      return 4;
  }
}

// Where the reader takes the grid from: the library's mid-level calls, or the tree
// the storage check walked. Each call gives CG_OK or CG_ERROR, as the library's do.
class GridSource {
 public:
  virtual ~GridSource() = default;
  // The unit system of base b's length unit (4 when none); declared takes the name
  // of the length unit the base declares, empty when it declares none.
  virtual int UnitSystem(int b, std::string& declared) = 0;
  virtual int NBases(int* count) = 0;
  // The base's name (33 characters of room), cell and physical dimensions.
  virtual int BaseRead(int b, char* name, int* cellDim, int* physDim) = 0;
  virtual int NZones(int b, int* count) = 0;
  virtual int ZoneType(int b, int z, CGNS_ENUMT(ZoneType_t) * type) = 0;
  virtual int IndexDim(int b, int z, int* indexDim) = 0;
  virtual int ZoneRead(int b, int z, char* name, cgsize_t* size) = 0;
  virtual int NCoords(int b, int z, int* count) = 0;
  virtual int CoordInfo(int b, int z, int c, CGNS_ENUMT(DataType_t) * type, char* name) = 0;
  // Coordinate c (1-based), named name, over the range, as doubles.
  virtual int CoordRead(int b, int z, int c, const char* name, const cgsize_t* rangeMin,
                        const cgsize_t* rangeMax, double* values) = 0;
  virtual int NSections(int b, int z, int* count) = 0;
  virtual int SectionRead(int b, int z, int s, char* name, CGNS_ENUMT(ElementType_t) * type,
                          cgsize_t* start, cgsize_t* end, int* nbndry, int* parentFlag) = 0;
  virtual int ElementDataSize(int b, int z, int s, cgsize_t* size) = 0;
  virtual int ElementsPartialRead(int b, int z, int s, cgsize_t first, cgsize_t last,
                                  cgsize_t* connectivity) = 0;
  virtual int ElementsRead(int b, int z, int s, cgsize_t* connectivity) = 0;
  virtual int MixedElementsRead(int b, int z, int s, cgsize_t* connectivity) = 0;
  // The text of the last failure.
  virtual std::string Error() const = 0;
};

// The library's mid-level calls on the file it opened (which reads the whole tree).
class LibrarySource : public GridSource {
 public:
  explicit LibrarySource(int fn) : fn_(fn) {}
  int UnitSystem(int b, std::string& declared) override {
    CGNS_ENUMT(MassUnits_t) mass;
    CGNS_ENUMT(LengthUnits_t) length;
    CGNS_ENUMT(TimeUnits_t) time;
    CGNS_ENUMT(TemperatureUnits_t) temperature;
    CGNS_ENUMT(AngleUnits_t) angle;
    int nbases = 0;
    if (cg_nbases(fn_, &nbases) != CG_OK || nbases < b || cg_goto(fn_, b, "end") != CG_OK) return 4;
    if (cg_units_read(&mass, &length, &time, &temperature, &angle) != CG_OK) return 4;
    if (length == CGNS_ENUMV(LengthUnitsNull)) return 4;
    const char* name = cg_LengthUnitsName(length);
    declared = name != nullptr ? name : "unknown";
    return UnitSystemOfLength(length);
  }
  int NBases(int* count) override { return cg_nbases(fn_, count); }
  int BaseRead(int b, char* name, int* cellDim, int* physDim) override {
    return cg_base_read(fn_, b, name, cellDim, physDim);
  }
  int NZones(int b, int* count) override { return cg_nzones(fn_, b, count); }
  int ZoneType(int b, int z, CGNS_ENUMT(ZoneType_t) * type) override {
    return cg_zone_type(fn_, b, z, type);
  }
  int IndexDim(int b, int z, int* indexDim) override { return cg_index_dim(fn_, b, z, indexDim); }
  int ZoneRead(int b, int z, char* name, cgsize_t* size) override {
    return cg_zone_read(fn_, b, z, name, size);
  }
  int NCoords(int b, int z, int* count) override { return cg_ncoords(fn_, b, z, count); }
  int CoordInfo(int b, int z, int c, CGNS_ENUMT(DataType_t) * type, char* name) override {
    return cg_coord_info(fn_, b, z, c, type, name);
  }
  int CoordRead(int b, int z, int, const char* name, const cgsize_t* rangeMin,
                const cgsize_t* rangeMax, double* values) override {
    return cg_coord_read(fn_, b, z, name, CGNS_ENUMV(RealDouble), rangeMin, rangeMax, values);
  }
  int NSections(int b, int z, int* count) override { return cg_nsections(fn_, b, z, count); }
  int SectionRead(int b, int z, int s, char* name, CGNS_ENUMT(ElementType_t) * type,
                  cgsize_t* start, cgsize_t* end, int* nbndry, int* parentFlag) override {
    return cg_section_read(fn_, b, z, s, name, type, start, end, nbndry, parentFlag);
  }
  int ElementDataSize(int b, int z, int s, cgsize_t* size) override {
    return cg_ElementDataSize(fn_, b, z, s, size);
  }
  int ElementsPartialRead(int b, int z, int s, cgsize_t first, cgsize_t last,
                          cgsize_t* connectivity) override {
    return cg_elements_partial_read(fn_, b, z, s, first, last, connectivity, nullptr);
  }
  // The parent data are not used, so the library is not asked for them.
  int ElementsRead(int b, int z, int s, cgsize_t* connectivity) override {
    return cg_elements_read(fn_, b, z, s, connectivity, nullptr);
  }
  int MixedElementsRead(int b, int z, int s, cgsize_t* connectivity) override {
    return cg_poly_elements_read(fn_, b, z, s, connectivity, nullptr, nullptr);
  }
  std::string Error() const override { return cg_get_error(); }

 private:
  int fn_;
};

// The grid of a file whose tree the storage check walked and found plain: HDF5, no
// links, children listed whole, a library version of 3.0 to 3.4, and bases of
// nothing but unstructured zones (numbered in the order of their names, as the
// library does), each with its zone type, one GridCoordinates node of three double
// arrays of the zone's vertex count, and sections of one fixed-size element type,
// each holding only its element range and connectivity (4-byte integers, one node
// list per element). For such a file the library's calls give what the walk
// recorded, so the grid is read with the low-level interface on the file the check
// opened, without the library opening and reading the whole tree once more (with
// many sections, most of the read). Any other file is read through the library.
class WalkedSource : public GridSource {
  // Connectivity is stored as 4-byte integers and copied as stored.
  static_assert(sizeof(cgsize_t) == sizeof(int), "the library's sizes are 4-byte integers");

 public:
  // Indexes the tree; false when it is not of the plain shape.
  bool Index(const CgnsWalkedTree& tree) {
    tree_ = &tree;
    const auto& nodes = tree.nodes;
    if (!tree.complete || tree.file < 0 || nodes.empty() || nodes[0].parent != -1) return false;
    children_.assign(nodes.size(), {});
    for (std::size_t i = 1; i < nodes.size(); ++i) {
      const int parent = nodes[i].parent;
      if (parent < 0 || static_cast<std::size_t>(parent) >= i) return false;
      auto& list = children_[static_cast<std::size_t>(parent)];
      const std::size_t order = static_cast<std::size_t>(nodes[i].order);
      if (list.size() <= order) list.resize(order + 1, -1);
      list[order] = static_cast<int>(i);
    }
    for (const auto& list : children_)
      for (const int child : list)
        if (child < 0) return false;
    int versions = 0;
    for (const int child : children_[0]) {
      const CgnsWalkedNode& node = Node(child);
      if (node.label == "CGNSLibraryVersion_t") {
        // The library keeps the version in thousandths (compared before the
        // conversion: a version past the range of int has none).
        const double thousandths = 1000 * node.real + 0.5;
        if (node.name != "CGNSLibraryVersion" || node.valueCount != 1 ||
            !(thousandths >= 3000 && thousandths < CGNS_VERSION + 1))
          return false;
        ++versions;
      } else if (node.label == "CGNSBase_t") {
        if (!IndexBase(child)) return false;
      } else {
        return false;
      }
    }
    return versions == 1;
  }

  // A tree of the plain shape has no units node.
  int UnitSystem(int, std::string&) override { return 4; }
  int NBases(int* count) override {
    *count = static_cast<int>(bases_.size());
    return CG_OK;
  }
  int BaseRead(int b, char* name, int* cellDim, int* physDim) override {
    const Base& base = bases_[static_cast<std::size_t>(b - 1)];
    CopyName(Node(base.node).name, name);
    *cellDim = base.cellDim;
    *physDim = base.physDim;
    return CG_OK;
  }
  int NZones(int b, int* count) override {
    *count = static_cast<int>(bases_[static_cast<std::size_t>(b - 1)].zones.size());
    return CG_OK;
  }
  int ZoneType(int, int, CGNS_ENUMT(ZoneType_t) * type) override {
    *type = CGNS_ENUMV(Unstructured);
    return CG_OK;
  }
  int IndexDim(int, int, int* indexDim) override {
    *indexDim = 1;
    return CG_OK;
  }
  int ZoneRead(int b, int z, char* name, cgsize_t* size) override {
    const Zone& zone = ZoneAt(b, z);
    const CgnsWalkedNode& node = Node(zone.node);
    CopyName(node.name, name);
    for (std::size_t i = 0; i < 3; ++i) size[i] = static_cast<cgsize_t>(node.values[i]);
    return CG_OK;
  }
  int NCoords(int, int, int* count) override {
    *count = 3;
    return CG_OK;
  }
  int CoordInfo(int b, int z, int c, CGNS_ENUMT(DataType_t) * type, char* name) override {
    *type = CGNS_ENUMV(RealDouble);
    CopyName(Node(ZoneAt(b, z).coordinates[static_cast<std::size_t>(c - 1)]).name, name);
    return CG_OK;
  }
  int CoordRead(int b, int z, int c, const char*, const cgsize_t* rangeMin,
                const cgsize_t* rangeMax, double* values) override {
    const CgnsWalkedNode& node = Node(ZoneAt(b, z).coordinates[static_cast<std::size_t>(c - 1)]);
    return ReadRange(node, rangeMin[0], rangeMax[0], values);
  }
  int NSections(int b, int z, int* count) override {
    *count = static_cast<int>(ZoneAt(b, z).sections.size());
    return CG_OK;
  }
  int SectionRead(int b, int z, int s, char* name, CGNS_ENUMT(ElementType_t) * type,
                  cgsize_t* start, cgsize_t* end, int* nbndry, int* parentFlag) override {
    const Section& section = SectionAt(b, z, s);
    const CgnsWalkedNode& node = Node(section.node);
    CopyName(node.name, name);
    *type = static_cast<CGNS_ENUMT(ElementType_t)>(node.values[0]);
    *nbndry = static_cast<int>(node.values[1]);
    *start = section.start;
    *end = section.end;
    *parentFlag = 0;
    return CG_OK;
  }
  int ElementDataSize(int b, int z, int s, cgsize_t* size) override {
    *size = static_cast<cgsize_t>(Node(SectionAt(b, z, s).connectivity).dimensions[0]);
    return CG_OK;
  }
  int ElementsPartialRead(int b, int z, int s, cgsize_t first, cgsize_t last,
                          cgsize_t* connectivity) override {
    const Section& section = SectionAt(b, z, s);
    const cgsize_t from = (first - section.start) * section.npe + 1;
    const cgsize_t to = (last - section.start + 1) * section.npe;
    return ReadRange(Node(section.connectivity), from, to, connectivity);
  }
  int ElementsRead(int b, int z, int s, cgsize_t* connectivity) override {
    const CgnsWalkedNode& node = Node(SectionAt(b, z, s).connectivity);
    return Status(cgio_read_all_data(tree_->file, node.id, connectivity));
  }
  int MixedElementsRead(int, int, int, cgsize_t*) override {
    error_ = "not a mixed section";
    return CG_ERROR;
  }
  std::string Error() const override { return error_; }

 private:
  struct Section {
    int node = 0, connectivity = 0;
    cgsize_t start = 0, end = 0;
    int npe = 0;
  };
  struct Zone {
    int node = 0;
    std::vector<int> coordinates;
    std::vector<Section> sections;
  };
  struct Base {
    int node = 0;
    int cellDim = 0;
    int physDim = 0;
    std::vector<Zone> zones;
  };

  const CgnsWalkedNode& Node(int index) const {
    return tree_->nodes[static_cast<std::size_t>(index)];
  }
  const std::vector<int>& Children(int index) const {
    return children_[static_cast<std::size_t>(index)];
  }
  const Zone& ZoneAt(int b, int z) const {
    return bases_[static_cast<std::size_t>(b - 1)].zones[static_cast<std::size_t>(z - 1)];
  }
  const Section& SectionAt(int b, int z, int s) const {
    return ZoneAt(b, z).sections[static_cast<std::size_t>(s - 1)];
  }
  static void CopyName(const std::string& from, char* to) {
    const std::size_t length = std::min<std::size_t>(from.size(), 32);
    from.copy(to, length);
    to[length] = '\0';
  }
  static bool IsArray(const CgnsWalkedNode& node, const char* type) {
    return node.label == "DataArray_t" && node.dataType == type && node.dimensionCount == 1 &&
           node.id != 0;
  }

  bool IndexBase(int index) {
    const CgnsWalkedNode& node = Node(index);
    if (node.valueCount != 2) return false;
    Base base;
    base.node = index;
    base.cellDim = static_cast<int>(node.values[0]);
    const std::int64_t physDim = node.values[1];
    if (base.cellDim < 1 || base.cellDim > 3 || physDim < base.cellDim || physDim > 3) return false;
    base.physDim = static_cast<int>(physDim);
    // The library numbers a base's zones in the order of their names.
    std::vector<int> zones = Children(index);
    std::sort(zones.begin(), zones.end(), [&](int left, int right) {
      return std::strcmp(Node(left).name.c_str(), Node(right).name.c_str()) < 0;
    });
    for (const int child : zones) {
      if (Node(child).label != "Zone_t") return false;
      base.zones.emplace_back();
      if (!IndexZone(child, base.zones.back())) return false;
    }
    bases_.push_back(std::move(base));
    return true;
  }

  bool IndexZone(int index, Zone& zone) {
    const CgnsWalkedNode& node = Node(index);
    // One index dimension: vertex, cell and boundary vertex counts.
    if (node.valueCount != 3 || node.dimensionCount != 2 || node.dimensions[0] != 1 ||
        node.dimensions[1] != 3)
      return false;
    const std::int64_t vertices = node.values[0];
    if (vertices < 1 || node.values[1] < 1 || node.values[2] < 0 || node.values[2] > vertices)
      return false;
    zone.node = index;
    int zoneTypes = 0, grids = 0;
    for (const int child : Children(index)) {
      const CgnsWalkedNode& part = Node(child);
      if (part.label == "ZoneType_t") {
        if (part.name != "ZoneType" || part.text != "Unstructured" || !Children(child).empty())
          return false;
        ++zoneTypes;
      } else if (part.label == "GridCoordinates_t") {
        if (part.name != "GridCoordinates" || part.dataType != "MT" || Children(child).size() != 3)
          return false;
        for (const int array : Children(child)) {
          const CgnsWalkedNode& axis = Node(array);
          if (!IsArray(axis, "R8") || axis.dimensions[0] != vertices || !Children(array).empty())
            return false;
          zone.coordinates.push_back(array);
        }
        ++grids;
      } else if (part.label == "Elements_t") {
        zone.sections.emplace_back();
        if (!IndexSection(child, zone.sections.back())) return false;
      } else {
        return false;
      }
    }
    return zoneTypes == 1 && grids == 1;
  }

  bool IndexSection(int index, Section& section) {
    const CgnsWalkedNode& node = Node(index);
    if (node.valueCount != 2 || node.dimensionCount != 1) return false;
    const std::int64_t type = node.values[0];
    // A type without an element type code is passed over by the reader, but its
    // section must still be of the plain shape.
    if (type <= CGNS_ENUMV(ElementTypeUserDefined) || type == CGNS_ENUMV(MIXED) ||
        cg_npe(static_cast<CGNS_ENUMT(ElementType_t)>(type), &section.npe) != CG_OK ||
        section.npe < 1)
      return false;
    section.node = index;
    int ranges = 0, arrays = 0;
    for (const int child : Children(index)) {
      const CgnsWalkedNode& part = Node(child);
      if (!Children(child).empty()) return false;
      if (part.label == "IndexRange_t" && part.name == "ElementRange" && part.valueCount == 2 &&
          part.dimensionCount == 1) {
        section.start = static_cast<cgsize_t>(part.values[0]);
        section.end = static_cast<cgsize_t>(part.values[1]);
        ++ranges;
      } else if (part.name == "ElementConnectivity" && IsArray(part, "I4")) {
        section.connectivity = child;
        ++arrays;
      } else {
        return false;
      }
    }
    if (ranges != 1 || arrays != 1 || section.start < 1 || section.end < section.start)
      return false;
    const std::int64_t elements = static_cast<std::int64_t>(section.end) - section.start + 1;
    const std::int64_t nbndry = node.values[1];
    return nbndry >= 0 && nbndry <= elements &&
           Node(section.connectivity).dimensions[0] == elements * section.npe;
  }

  // Entries from to to (1-based, inclusive) of a one-dimensional array.
  template <class Value>
  int ReadRange(const CgnsWalkedNode& node, cgsize_t from, cgsize_t to, Value* values) {
    const cgsize_t stride = 1, count = to - from + 1, one = 1;
    return Status(cgio_read_data(tree_->file, node.id, &from, &to, &stride, 1, &count, &one, &count,
                                 &stride, values));
  }

  int Status(int status) {
    if (status == CG_OK) return CG_OK;
    char text[CGIO_MAX_ERROR_LENGTH + 1] = {};
    cgio_error_message(text);
    error_ = text;
    return CG_ERROR;
  }

  const CgnsWalkedTree* tree_ = nullptr;
  std::vector<std::vector<int>> children_;
  std::vector<Base> bases_;
  std::string error_;
};

// The nodes the zones of one base share. A grid of several zones (the blocks of a
// structured grid, the parts of an unstructured one) numbers every zone's vertices
// anew, so where two zones touch, each has its own node at every point of the face
// between them, and a model made of them would conduct nothing across that face.
// Such a node is merged with the one an earlier zone of the base has at that point:
// its zone's elements refer to that one, and it is not made. Points count as one
// within a millionth of a tenth of the extent of the base's zones read so far
// (coordinates that went through rounding still meet, cells far larger than that
// do not); where several lie that close, the nearest is taken. A zone all of whose
// vertices lie on earlier nodes repeats them (a copy, or a grid over the same
// points) rather than touching them, and is not merged. The points are found
// through a grid of cells of about twice that size, hashed, so that each vertex is
// compared with the few nodes around it. Zones of different bases are not merged:
// a base is a grid of its own.
class SharedNodes {
 public:
  struct Merged {
    int count = 0;       // vertices merged with a node of an earlier zone
    int added = 0;       // nodes made
    std::string zones;   // "zone A", "zones A, B": those merged with
    bool whole = false;  // every vertex lay on an earlier node: none was merged
  };

  // A new base: merging is active when it has more than one zone.
  void Start(bool active, const char* baseName) {
    active_ = active;
    baseName_ = baseName;
    x_.clear(), y_.clear(), z_.clear(), node_.clear(), zone_.clear(), zoneNames_.clear();
    cells_.clear();
    next_.clear();
    cell_ = 0;
    bounded_ = false;
    zoneX_.clear(), zoneY_.clear(), zoneZ_.clear();
  }
  bool Active() const { return active_; }
  const std::string& BaseName() const { return baseName_; }

  // The next vertices of the zone being read.
  void Take(const double* x, const double* y, const double* z, std::size_t count) {
    zoneX_.insert(zoneX_.end(), x, x + count);
    zoneY_.insert(zoneY_.end(), y, y + count);
    zoneZ_.insert(zoneZ_.end(), z, z + count);
  }

  // Places the zone's vertices taken: each is merged with the nearest node of an
  // earlier zone at its point, or made a node numbered from first on, handed to the
  // sink. vertexNodes receives the node of each vertex when any was merged, and is
  // left empty when they are all made, in order.
  Merged Place(const std::string& zoneName, int first, std::vector<int>& vertexNodes,
               CgnsGridSink& sink) {
    Merged merged;
    const std::size_t count = zoneX_.size();
    const int zone = static_cast<int>(zoneNames_.size());
    zoneNames_.push_back(zoneName);
    for (std::size_t i = 0; i < count; ++i) Extend(zoneX_[i], zoneY_[i], zoneZ_[i]);
    const double diagonal = std::sqrt(Square(high_[0] - low_[0]) + Square(high_[1] - low_[1]) +
                                      Square(high_[2] - low_[2]));
    const double tolerance = kRelativeTolerance * diagonal;
    std::vector<int> found(count, -1);
    std::set<int> with;
    if (!x_.empty()) {
      Index(tolerance);
      for (std::size_t i = 0; i < count; ++i) {
        found[i] = Nearest(zoneX_[i], zoneY_[i], zoneZ_[i], tolerance);
        if (found[i] < 0) continue;
        ++merged.count;
        with.insert(zone_[static_cast<std::size_t>(found[i])]);
      }
    }
    // A zone lying wholly on earlier nodes does not touch them but repeats them (a
    // copy, or a grid over the same points): it keeps nodes of its own.
    merged.whole = count > 0 && merged.count == static_cast<int>(count);
    if (merged.whole) {
      std::fill(found.begin(), found.end(), -1);
      merged.count = 0;
    }
    if (merged.count > 0) vertexNodes.assign(count, 0);
    std::vector<double> xyz[3];
    for (std::size_t i = 0; i < count; ++i) {
      if (found[i] >= 0) {
        vertexNodes[i] = node_[static_cast<std::size_t>(found[i])];
        continue;
      }
      const int node = first + merged.added++;
      if (merged.count > 0) {
        vertexNodes[i] = node;
        xyz[0].push_back(zoneX_[i]);
        xyz[1].push_back(zoneY_[i]);
        xyz[2].push_back(zoneZ_[i]);
      }
      Store(zoneX_[i], zoneY_[i], zoneZ_[i], node, zone);
    }
    if (merged.count > 0)
      sink.AddNodes(first, xyz[0].data(), xyz[1].data(), xyz[2].data(), xyz[0].size());
    else
      sink.AddNodes(first, zoneX_.data(), zoneY_.data(), zoneZ_.data(), count);
    for (const int other : with)
      merged.zones += (merged.zones.empty() ? "" : ", ") + zoneNames_[static_cast<std::size_t>(other)];
    merged.zones = (with.size() > 1 ? "zones " : "zone ") + merged.zones;
    zoneX_.clear(), zoneY_.clear(), zoneZ_.clear();
    return merged;
  }

 private:
  static constexpr double kRelativeTolerance = 1e-7;
  static double Square(double value) { return value * value; }

  void Extend(double x, double y, double z) {
    const double point[3] = {x, y, z};
    if (!bounded_) {
      for (int d = 0; d < 3; ++d) low_[d] = high_[d] = origin_[d] = point[d];
      bounded_ = true;
    }
    for (int d = 0; d < 3; ++d) {
      low_[d] = std::min(low_[d], point[d]);
      high_[d] = std::max(high_[d], point[d]);
    }
  }

  // The cell of a point along one axis. The extent bounds every point's distance
  // from the origin (the base's first point) to 10^7 tolerances, and so to fewer
  // cells; the bound only keeps the conversion defined.
  std::int64_t CellOf(double value, int axis) const {
    const double index = std::floor((value - origin_[axis]) / cell_);
    return static_cast<std::int64_t>(std::max(-1e15, std::min(1e15, index)));
  }
  static std::uint64_t Key(std::int64_t i, std::int64_t j, std::int64_t k) {
    std::uint64_t key = static_cast<std::uint64_t>(i) * 0x9E3779B97F4A7C15ull;
    key ^= static_cast<std::uint64_t>(j) * 0xC2B2AE3D27D4EB4Full + (key << 6) + (key >> 2);
    key ^= static_cast<std::uint64_t>(k) * 0x165667B19E3779F9ull + (key << 6) + (key >> 2);
    return key;
  }
  void Insert(std::size_t point) {
    const std::uint64_t key = Key(CellOf(x_[point], 0), CellOf(y_[point], 1), CellOf(z_[point], 2));
    const auto placed = cells_.emplace(key, static_cast<int>(point));
    next_[point] = placed.second ? -1 : placed.first->second;
    if (!placed.second) placed.first->second = static_cast<int>(point);
  }
  void Store(double x, double y, double z, int node, int zone) {
    x_.push_back(x), y_.push_back(y), z_.push_back(z), node_.push_back(node), zone_.push_back(zone);
    next_.push_back(-1);
    if (cell_ > 0) Insert(x_.size() - 1);
  }
  // Cells of about twice the tolerance; rebuilt when it outgrows them, or they it
  // (the extent only grows, so seldom).
  void Index(double tolerance) {
    const double wanted = tolerance > 0 ? 2 * tolerance : 1;
    if (cell_ > 0 && tolerance <= cell_ && (tolerance == 0 || 8 * tolerance >= cell_)) return;
    cell_ = wanted;
    cells_.clear();
    cells_.reserve(x_.size());
    for (std::size_t point = 0; point < x_.size(); ++point) Insert(point);
  }
  // The nearest stored point within the tolerance; -1 when none.
  int Nearest(double x, double y, double z, double tolerance) const {
    const std::int64_t ci = CellOf(x, 0), cj = CellOf(y, 1), ck = CellOf(z, 2);
    int best = -1;
    double bestDistance = Square(tolerance);
    for (std::int64_t i = ci - 1; i <= ci + 1; ++i)
      for (std::int64_t j = cj - 1; j <= cj + 1; ++j)
        for (std::int64_t k = ck - 1; k <= ck + 1; ++k) {
          const auto cell = cells_.find(Key(i, j, k));
          if (cell == cells_.end()) continue;
          for (int point = cell->second; point >= 0; point = next_[static_cast<std::size_t>(point)]) {
            const std::size_t at = static_cast<std::size_t>(point);
            const double distance = Square(x_[at] - x) + Square(y_[at] - y) + Square(z_[at] - z);
            if (distance <= bestDistance && (best < 0 || distance < bestDistance ||
                                             point < best)) {
              best = point;
              bestDistance = distance;
            }
          }
        }
    return best;
  }

  bool active_ = false;
  std::string baseName_;
  // The nodes of the base's zones read so far: place, number, zone.
  std::vector<double> x_, y_, z_;
  std::vector<int> node_, zone_;
  std::vector<std::string> zoneNames_;
  // The hashed cells: the last point stored in each, and the one before each point.
  std::unordered_map<std::uint64_t, int> cells_;
  std::vector<int> next_;
  double cell_ = 0;
  bool bounded_ = false;
  double low_[3] = {}, high_[3] = {}, origin_[3] = {};
  // The vertices of the zone being read.
  std::vector<double> zoneX_, zoneY_, zoneZ_;
};

class GridReader {
 public:
  // The units are logged unless the read only checks what the library says.
  explicit GridReader(CgnsGridSink& sink, bool logUnits = true)
      : sink_(sink), logUnits_(logUnits) {}

  // With walking, a file of the plain shape is read from the storage check's walk.
  bool Read(const std::string& path, int& unitSystem, bool walking) {
    path_ = path;
    // Held while the library may read the file (and the files it links to).
    libraryName_.reset(new LibraryName(path));
    const LibraryName& name = *libraryName_;
    if (name.Name().empty())
      return Fail(FormatHostMessage(
          "Error reading CGNS file %s: %s\n", path.c_str(),
          name.NotRegular().empty() ? "the file cannot be opened" : name.NotRegular().c_str()));
    CgnsWalkedTree tree;
    const std::string refused =
        CheckCgnsStorage(name.Name(), fileSize_, walking ? &tree : nullptr);
    if (!refused.empty())
      return Fail(FormatHostMessage(
          "Error reading CGNS file %s: %s\n", path.c_str(),
          name.Unnamed() ? "the file was removed, or another was put in its place, while it was "
                           "being read"
                         : refused.c_str()));
    WalkedSource walked;
    std::unique_ptr<LibrarySource> library;
    if (walking && walked.Index(tree)) {
      source_ = &walked;
      quiet_ = true;
    } else {
      tree.Close();
      // A file of a newer library was refused by the check.
      if (!file_.Open(name.Name())) return Ok(CG_ERROR, "the opening");
      library.reset(new LibrarySource(file_.Index()));
      source_ = library.get();
    }
    std::string declared;
    unitSystem = source_->UnitSystem(1, declared);
    if (!quiet_) lastText_ = cg_get_error();
    LogUnits(declared, unitSystem);
    int nbases = 0;
    if (!Ok(source_->NBases(&nbases), "the number of bases")) return false;
    for (int b = 1; b <= nbases; ++b) {
      int cellDim = 0, physDim = 0, nzones = 0;
      char baseName[33] = {};
      if (!Ok(source_->BaseRead(b, baseName, &cellDim, &physDim), "the header", b) ||
          !Ok(source_->NZones(b, &nzones), "the number of zones", b))
        return false;
      // The file is read in the first base's length unit (millimetres when it
      // declares none): a base in another cannot be read with it.
      if (b > 1) {
        std::string other;
        const int system = source_->UnitSystem(b, other);
        if (!quiet_) lastText_ = cg_get_error();
        if (system != unitSystem)
          return Fail(FormatHostMessage(
              "Error reading CGNS file %s: base %s is in %s and the first base in %s; the bases "
              "of a file are read in one length unit\n",
              path.c_str(), baseName, other.empty() ? "millimetres (no units)" : other.c_str(),
              declared.empty() ? "millimetres (no units)" : declared.c_str()));
      }
      // Nodes take three coordinates: a grid of fewer has no place in the host.
      if (physDim != 3)
        return Fail(FormatHostMessage(
            "Error reading CGNS file %s: base %s is of physical dimension %d; only grids of "
            "physical dimension 3 can be imported\n",
            path.c_str(), baseName, physDim));
      shared_.Start(nzones > 1, baseName);
      for (int z = 1; z <= nzones; ++z)
        if (!ReadZone(b, z, cellDim)) return false;
    }
    return true;
  }

  // Logs one warning per kind of what was passed over; the number of kinds.
  int LogLeftOut() const {
    for (const auto& entry : leftOut_)
      Log(FormatHostMessage("Warning: %lld %s in CGNS file %s were not imported\n",
                            static_cast<long long>(entry.second), entry.first.c_str(),
                            path_.c_str()));
    return static_cast<int>(leftOut_.size());
  }

  // The text of a failing low-level read of a walked file, which was not logged;
  // empty when none failed.
  const std::string& WalkedFailure() const { return walkedFailure_; }

 private:
  // Says in which length unit the file is read, and why.
  void LogUnits(const std::string& declared, int unitSystem) const {
    if (!logUnits_) return;
    const char* unit = unitSystem == 0   ? "metres"
                       : unitSystem == 1 ? "feet"
                       : unitSystem == 5 ? "centimetres"
                       : unitSystem == 6 ? "inches"
                                         : "millimetres";
    if (declared.empty())
      Log(FormatHostMessage("CGNS file %s declares no units: its lengths are read in %s\n",
                            path_.c_str(), unit));
    else if (UnitSystemOfLength(CGNS_ENUMV(Millimeter)) == unitSystem && declared != "Millimeter")
      Log(
          FormatHostMessage("CGNS file %s declares the length unit %s, which is not handled: its "
                            "lengths are read in %s\n",
                            path_.c_str(), declared.c_str(), unit));
    else
      Log(FormatHostMessage("CGNS file %s declares its units: its lengths are read in %s\n",
                            path_.c_str(), unit));
  }

  // Refuses an element of a MIXED section whose type cannot be imported, naming the
  // section, the element and the type (by its name when it is a CGNS type).
  bool UnknownElementType(const char* section, std::int64_t element, int type) {
    const std::string typeText =
        type >= 0 && type < NofValidElementTypes
            ? std::string(cg_ElementTypeName(static_cast<CGNS_ENUMT(ElementType_t)>(type)))
            : FormatHostMessage("%d, which is not a CGNS element type", type);
    return Fail(FormatHostMessage(
        "Error reading CGNS file %s: section %s: element %lld is of type %s; unknown elem type\n",
        path_.c_str(), section, static_cast<long long>(element), typeText.c_str()));
  }

  // Counts what the read passes over, by what it is.
  void LeaveOut(const std::string& what, std::int64_t count) { leftOut_[what] += count; }

  // True for CG_OK; otherwise logs what was being read (what, in base b, zone z,
  // section s where not 0) with the source's own reason (for a walked file, keeps
  // it instead: the caller logs what the library's own read gives). The library
  // keeps the text of its last failure, so a text that has not changed since the
  // last call that succeeded is no reason for this one.
  bool Ok(int status, const char* what, int b = 0, int z = 0, int s = 0) {
    if (status == CG_OK) {
      if (!quiet_) lastText_ = cg_get_error();
      return true;
    }
    std::string place = "the file";
    if (s > 0)
      place = FormatHostMessage("section %d of zone %d of base %d", s, z, b);
    else if (z > 0)
      place = FormatHostMessage("zone %d of base %d", z, b);
    else if (b > 0)
      place = FormatHostMessage("base %d", b);
    std::string reason = source_ != nullptr ? source_->Error() : cg_get_error();
    if (quiet_) {
      walkedFailure_ = std::string(what) + " of " + place + ": " +
                       (reason.empty() ? std::string("the file cannot be read") : reason);
      return false;
    }
    if (reason.empty() || reason == lastText_) reason = "the CGNS library gives no reason";
    Log(FormatHostMessage("Error reading CGNS file %s: %s of %s: %s\n", path_.c_str(), what,
                          place.c_str(), reason.c_str()));
    return false;
  }

  // True for CG_OK from the library's own element-type table; otherwise logs its text.
  bool LibraryOk(int status) {
    if (status == CG_OK) return true;
    Log(FormatHostMessage("Error reading CGNS file %s: %s\n", path_.c_str(), cg_get_error()));
    return false;
  }

  bool Fail(const std::string& message) {
    Log(message);
    return false;
  }

  // Takes count numbers from counter; false when they cannot all be numbered.
  bool Reserve(int& counter, std::int64_t count, const char* what) {
    if (count < 0 || count > static_cast<std::int64_t>(INT_MAX) - counter) {
      Log(FormatHostMessage("Error, too many %s in CGNS file\n", what));
      return false;
    }
    return true;
  }

  bool ReadZone(int b, int z, int cellDim) {
    CGNS_ENUMT(ZoneType_t) type;
    if (!Ok(source_->ZoneType(b, z, &type), "the zone type", b, z)) return false;
    if (type != CGNS_ENUMV(Structured) && type != CGNS_ENUMV(Unstructured)) {
      LeaveOut("zones of neither structured nor unstructured type", 1);
      return true;
    }
    int indexDim = 0;
    if (!Ok(source_->IndexDim(b, z, &indexDim), "the index dimension", b, z)) return false;
    // cg_zone_read writes three sizes per index dimension.
    if (indexDim < 1 || indexDim > 3)
      return Fail(FormatHostMessage(
          "Error reading CGNS file %s: zone %d of base %d: unknown cell dimension %d\n",
          path_.c_str(), z, b, indexDim));
    char zoneName[33] = {};
    cgsize_t size[9] = {};
    if (!Ok(source_->ZoneRead(b, z, zoneName, size), "the zone sizes", b, z)) return false;
    zoneVertices_ = 0;
    zoneName_ = zoneName;
    claims_.clear();
    if (type == CGNS_ENUMV(Structured)) return ReadStructuredZone(b, z, cellDim, zoneName, size);
    return ReadUnstructuredZone(b, z, size[0]);
  }

  bool ReadStructuredZone(int b, int z, int cellDim, const std::string& zoneName,
                          const cgsize_t* size) {
    if (cellDim < 1 || cellDim > 3)
      return Fail(FormatHostMessage(
          "Error reading CGNS file %s: zone %s of base %d: unknown cell dimension %d\n",
          path_.c_str(), zoneName.c_str(), b, cellDim));
    const std::int64_t ni = size[0], nj = size[1], nk = size[2];
    std::int64_t count = 1;
    for (int d = 0; d < cellDim; ++d) {
      if (size[d] < 0)
        return Fail(FormatHostMessage("Error reading CGNS file %s: zone %s: bad zone size\n",
                                      path_.c_str(), zoneName.c_str()));
      count *= size[d];
      if (!Reserve(nodeCounter_, count, "nodes")) return false;
    }
    cgsize_t rangeMin[3] = {1, 1, 1};
    cgsize_t rangeMax[3] = {size[0], size[1], size[2]};
    if (!ReadZoneNodes(b, z, static_cast<int>(count), rangeMin, rangeMax)) return false;
    if (cellDim != 3) {
      // Only hexahedra are made of a structured grid: its lines or faces stay out.
      std::int64_t cells = 1;
      for (int d = 0; d < cellDim; ++d) cells *= std::max<std::int64_t>(0, size[d] - 1);
      LeaveOut(cellDim == 1 ? "line cells of one-dimensional structured zones"
                            : "face cells of two-dimensional structured zones",
               cells);
      return true;
    }

    const std::int64_t cells = (ni - 1) * (nj - 1) * (nk - 1);
    if (cells > 0 && !Reserve(elementCounter_, cells, "elements")) return false;
    auto v = [&](std::int64_t i, std::int64_t j, std::int64_t k) {
      return NodeOf(static_cast<int>(1 + i + ni * (j + nj * k)));
    };
    std::vector<int> run;
    run.reserve(static_cast<std::size_t>(std::max<std::int64_t>(0, std::min(cells, kCellRun))) * 8);
    auto flush = [&] {
      const std::size_t count = run.size() / 8;
      if (count == 0) return;
      sink_.AddElements(zoneName, kHexa8, elementCounter_, 8, run.data(), count);
      elementCounter_ += static_cast<int>(count);
      run.clear();
    };
    for (std::int64_t k = 0; k + 1 < nk; ++k)
      for (std::int64_t j = 0; j + 1 < nj; ++j)
        for (std::int64_t i = 0; i + 1 < ni; ++i) {
          const int hexa[8] = {
              v(i, j, k),     v(i + 1, j, k),     v(i + 1, j + 1, k),     v(i, j + 1, k),
              v(i, j, k + 1), v(i + 1, j, k + 1), v(i + 1, j + 1, k + 1), v(i, j + 1, k + 1)};
          run.insert(run.end(), hexa, hexa + 8);
          if (static_cast<std::int64_t>(run.size()) >= kCellRun * 8) flush();
        }
    flush();
    return true;
  }

  bool ReadUnstructuredZone(int b, int z, cgsize_t vertexCount) {
    if (!Reserve(nodeCounter_, vertexCount, "nodes")) return false;
    cgsize_t rangeMin[3] = {1, 1, 1};
    cgsize_t rangeMax[3] = {vertexCount, 1, 1};
    if (!ReadZoneNodes(b, z, static_cast<int>(vertexCount), rangeMin, rangeMax, kCellRun))
      return false;
    int nsections = 0;
    if (!Ok(source_->NSections(b, z, &nsections), "the number of sections", b, z)) return false;
    for (int s = 1; s <= nsections; ++s)
      if (!ReadSection(b, z, s)) return false;
    return true;
  }

  // Reads the zone's three coordinate arrays and adds one node per vertex. With
  // a run length (one-dimensional ranges only), the arrays are read that many
  // vertices at a time; the first run asks for each coordinate's description before
  // reading it, as a whole read does.
  bool ReadZoneNodes(int b, int z, int count, cgsize_t* rangeMin, cgsize_t* rangeMax,
                     std::int64_t run = 0) {
    int ncoords = 0;
    if (!Ok(source_->NCoords(b, z, &ncoords), "the number of coordinates", b, z)) return false;
    if (ncoords != 3)
      return Fail(FormatHostMessage(
          "Error reading CGNS file %s: zone %d of base %d has %d coordinate arrays; nb of coords "
          "isn't 3\n",
          path_.c_str(), z, b, ncoords));
    // Each vertex takes at least four bytes of the file per coordinate.
    if (static_cast<std::int64_t>(count) * 4 > fileSize_)
      return Fail(
          FormatHostMessage("Error reading CGNS file %s: zone %d of base %d declares %d vertices, "
                            "more than the file holds\n",
                            path_.c_str(), z, b, count));
    const std::int64_t length = run > 0 && run < count ? run : count;
    std::unique_ptr<double[]> xyz[3];
    char names[3][33] = {};
    // The zone's vertex v is node firstNode_ + v - 1, unless merged nodes map it.
    firstNode_ = nodeCounter_;
    zoneVertices_ = count;
    vertexNodes_.clear();
    const bool merging = shared_.Active();
    if (length < count && !merging) sink_.ExpectNodes(static_cast<std::size_t>(count));
    std::int64_t from = 0;
    do {
      const std::int64_t size = std::min<std::int64_t>(length, count - from);
      if (length < count) {
        rangeMin[0] = static_cast<cgsize_t>(from + 1);
        rangeMax[0] = static_cast<cgsize_t>(from + size);
      }
      for (int c = 0; c < 3; ++c) {
        if (from == 0) {
          CGNS_ENUMT(DataType_t) dataType;
          if (!Ok(source_->CoordInfo(b, z, c + 1, &dataType, names[c]),
                  "a coordinate's description", b, z))
            return false;
          // Single precision is widened by the library as it reads.
          if (dataType != CGNS_ENUMV(RealSingle) && dataType != CGNS_ENUMV(RealDouble))
            return Fail(FormatHostMessage(
                "Error reading CGNS file %s: zone %d of base %d: coordinate %s is not real but of "
                "data type %s\n",
                path_.c_str(), z, b, names[c], DataTypeText(dataType)));
          // Not cleared: a run is handed over only once all three reads filled it.
          xyz[c].reset(new double[static_cast<std::size_t>(std::max<std::int64_t>(length, 1))]);
        }
        if (size > 0 &&
            !Ok(source_->CoordRead(b, z, c + 1, names[c], rangeMin, rangeMax, xyz[c].get()),
                "the coordinates", b, z))
          return false;
      }
      for (int c = 0; c < 3; ++c)
        for (std::int64_t v = 0; v < size; ++v)
          if (!std::isfinite(xyz[c][static_cast<std::size_t>(v)]))
            return Fail(FormatHostMessage(
                "Error reading CGNS file %s: zone %d of base %d: coordinate %s of vertex %d is "
                "not a finite number\n",
                path_.c_str(), z, b, names[c], static_cast<int>(from + v + 1)));
      if (merging) {
        shared_.Take(xyz[0].get(), xyz[1].get(), xyz[2].get(), static_cast<std::size_t>(size));
      } else {
        sink_.AddNodes(nodeCounter_, xyz[0].get(), xyz[1].get(), xyz[2].get(),
                       static_cast<std::size_t>(size));
        nodeCounter_ += static_cast<int>(size);
      }
      from += size;
    } while (from < count);
    if (merging) {
      const SharedNodes::Merged merged = shared_.Place(zoneName_, nodeCounter_, vertexNodes_, sink_);
      nodeCounter_ += merged.added;
      if (merged.count > 0)
        Log(FormatHostMessage(
            "CGNS file %s: %d nodes of zone %s of base %s lie where nodes of %s lie; each is "
            "merged with the nearest of them\n",
            path_.c_str(), merged.count, zoneName_.c_str(), shared_.BaseName().c_str(),
            merged.zones.c_str()));
      else if (merged.whole)
        Log(FormatHostMessage(
            "CGNS file %s: every node of zone %s of base %s lies where a node of %s lies; the "
            "zone repeats them rather than touching them, and keeps nodes of its own\n",
            path_.c_str(), zoneName_.c_str(), shared_.BaseName().c_str(),
            merged.zones.c_str()));
    }
    return true;
  }

  bool ReadSection(int b, int z, int s) {
    char name[33] = {};
    CGNS_ENUMT(ElementType_t) type;
    cgsize_t start = 0, end = 0, dataSize = 0;
    int nbndry = 0, parentFlag = 0;
    if (!Ok(source_->SectionRead(b, z, s, name, &type, &start, &end, &nbndry, &parentFlag),
            "the header (element type and range)", b, z, s) ||
        !Ok(source_->ElementDataSize(b, z, s, &dataSize), "the connectivity size", b, z, s))
      return false;
    Claim(name, start, end);
    const bool read = ReadSectionElements(b, z, s, name, type, start, end, dataSize);
    // Elements whose numbers an earlier section of the zone holds stay out, counted
    // by the section that holds them.
    for (const ClaimedPiece& piece : overlap_)
      if (piece.skipped > 0)
        LeaveOut(FormatHostMessage("elements of section %s of zone %s numbered within the element "
                                   "range of its section %s",
                                   name, zoneName_.c_str(), piece.section->c_str()),
                 piece.skipped);
    overlap_.clear();
    return read;
  }

  bool ReadSectionElements(int b, int z, int s, const char* name, CGNS_ENUMT(ElementType_t) type,
                           cgsize_t start, cgsize_t end, cgsize_t dataSize) {
    const int code = type == CGNS_ENUMV(MIXED) ? 0 : CgnsElementTypeToCode(type);
    if (type != CGNS_ENUMV(MIXED) && code == 0) {
      // A section of a type the host has no element for is passed over, counted.
      const int value = static_cast<int>(type);
      const char* typeName = value >= 0 && value < NofValidElementTypes
                                 ? cg_ElementTypeName(type)
                                 : "(not a CGNS element type)";
      LeaveOut(std::string("elements of type ") + typeName,
               std::max<std::int64_t>(0, static_cast<std::int64_t>(end) - start + 1));
      return true;
    }
    if (dataSize < 0)
      return Fail(FormatHostMessage(
          "Error reading CGNS file %s: section %s: bad element data size\n", path_.c_str(), name));

    // A large section of one type whose data are one node list per element is read
    // in runs of elements; any other is read whole.
    const std::int64_t elements = static_cast<std::int64_t>(end) - start + 1;
    int npe = 0;
    std::int64_t sectionElement = 0;
    if (type != CGNS_ENUMV(MIXED) && elements > kCellRun && cg_npe(type, &npe) == CG_OK &&
        npe >= 1 && static_cast<std::int64_t>(dataSize) == elements * npe) {
      // Not cleared: only the entries a successful read filled are handed over.
      std::unique_ptr<int[]> run(new int[static_cast<std::size_t>(kCellRun * npe)]);
      sink_.ExpectElements(static_cast<std::size_t>(elements));
      for (std::int64_t first = start; first <= end; first += kCellRun) {
        const std::int64_t last = std::min<std::int64_t>(end, first + kCellRun - 1);
        if (!Ok(source_->ElementsPartialRead(b, z, s, static_cast<cgsize_t>(first),
                                             static_cast<cgsize_t>(last), run.get()),
                "the connectivity", b, z, s) ||
            !HandOver(name, type, code, start, sectionElement, run.get(),
                      static_cast<std::size_t>((last - first + 1) * npe)))
          return false;
      }
      return true;
    }

    // Not cleared: the read fills all dataSize entries, and a failed one hands
    // nothing over.
    std::unique_ptr<int[]> connectivity(new int[static_cast<std::size_t>(dataSize)]);
    const int status = type == CGNS_ENUMV(MIXED)
                           ? source_->MixedElementsRead(b, z, s, connectivity.get())
                           : source_->ElementsRead(b, z, s, connectivity.get());
    if (!Ok(status, "the connectivity", b, z, s)) return false;
    return HandOver(name, type, code, start, sectionElement, connectivity.get(),
                    static_cast<std::size_t>(dataSize));
  }

  // Checks and hands over the elements of size connectivity entries of a section
  // of that type (code 0 for MIXED, whose entries each start with the element's
  // type); sectionElement counts the section's elements handed over before. The
  // elements are translated in place (a MIXED section's type entries are squeezed
  // out as it goes: the write position never passes the read position) and handed
  // over in runs of one element type; a failing element ends the read after the
  // elements before it were handed over.
  bool HandOver(const char* name, int type, int code, cgsize_t start, std::int64_t& sectionElement,
                int* data, std::size_t size) {
    if (HandOverWhole(name, type, code, sectionElement, data, size)) return true;
    std::size_t pos = 0, written = 0, runStart = 0;
    int runCode = 0, runNodes = 0, runFirst = elementCounter_;
    auto flush = [&] {
      if (written > runStart) {
        const std::size_t count = (written - runStart) / static_cast<std::size_t>(runNodes);
        sink_.AddElements(name, runCode, runFirst, runNodes, data + runStart, count);
      }
      runStart = written;
      runFirst = elementCounter_;
    };
    int lastType = -1, npe = 0;
    while (pos < size) {
      int elementType = type;
      int elementCode = code;
      if (type == CGNS_ENUMV(MIXED)) {
        elementType = data[pos];
        elementCode = CgnsElementTypeToCode(elementType);
        if (elementCode == 0) {
          flush();
          return UnknownElementType(name, start + sectionElement, elementType);
        }
        ++pos;
      }
      if (elementType != lastType) {
        if (!LibraryOk(cg_npe(static_cast<CGNS_ENUMT(ElementType_t)>(elementType), &npe))) {
          flush();
          return false;
        }
        lastType = elementType;
      }
      if (npe < 1) {
        flush();
        return UnknownElementType(name, start + sectionElement, elementType);
      }
      if (!Reserve(elementCounter_, 1, "elements")) {
        flush();
        return false;
      }
      const std::int64_t fileElement = static_cast<std::int64_t>(start) + sectionElement++;
      const std::size_t count = static_cast<std::size_t>(npe);
      if (pos + count > size) {
        flush();
        return Fail(FormatHostMessage(
            "Error reading CGNS file %s: section %s: element %d has fewer nodes than its type\n",
            path_.c_str(), name, static_cast<int>(fileElement)));
      }
      if (IsClaimed(fileElement)) {
        pos += count;
        continue;
      }
      for (std::size_t at = pos; at < pos + count; ++at) {
        const int vertex = data[at];
        if (vertex < 1 || vertex > zoneVertices_) {
          flush();
          return Fail(FormatHostMessage(
              "Error reading CGNS file %s: section %s: element %d names vertex %d, which its "
              "zone does not define\n",
              path_.c_str(), name, static_cast<int>(fileElement), vertex));
        }
      }
      if (elementCode != runCode || npe != runNodes) {
        flush();
        runCode = elementCode;
        runNodes = npe;
      }
      for (std::size_t at = pos; at < pos + count; ++at) data[written++] = NodeOf(data[at]);
      ++elementCounter_;
      pos += count;
    }
    flush();
    return true;
  }

  // HandOver of a section of one type whose elements all check out, in one pass
  // over the vertices to check them and one to translate them; they go over in a
  // single run, as HandOver gives them. False, with nothing changed, when one of
  // them would fail (or the type is MIXED): HandOver then goes element by
  // element, to hand over those before the failing one and name it.
  bool HandOverWhole(const char* name, int type, int code, std::int64_t& sectionElement, int* data,
                     std::size_t size) {
    int npe = 0;
    if (type == CGNS_ENUMV(MIXED) || size == 0 || !overlap_.empty() ||
        cg_npe(static_cast<CGNS_ENUMT(ElementType_t)>(type), &npe) != CG_OK || npe < 1 ||
        size % static_cast<std::size_t>(npe) != 0)
      return false;
    const std::size_t count = size / static_cast<std::size_t>(npe);
    if (count > static_cast<std::size_t>(INT_MAX - elementCounter_)) return false;
    int lowest = data[0], highest = data[0];
    for (std::size_t at = 1; at < size; ++at) {
      lowest = std::min(lowest, data[at]);
      highest = std::max(highest, data[at]);
    }
    if (lowest < 1 || highest > zoneVertices_) return false;
    if (vertexNodes_.empty()) {
      const int offset = firstNode_ - 1;
      for (std::size_t at = 0; at < size; ++at) data[at] += offset;
    } else {
      for (std::size_t at = 0; at < size; ++at) data[at] = NodeOf(data[at]);
    }
    sink_.AddElements(name, code, elementCounter_, npe, data, count);
    elementCounter_ += static_cast<int>(count);
    sectionElement += static_cast<std::int64_t>(count);
    return true;
  }

  CgnsGridSink& sink_;
  bool logUnits_;
  std::string path_;
  std::int64_t fileSize_ = 0;
  // Before file_, which is closed first.
  std::unique_ptr<LibraryName> libraryName_;
  CgnsFile file_;
  GridSource* source_ = nullptr;
  bool quiet_ = false;
  std::string walkedFailure_;
  std::string lastText_;
  std::map<std::string, std::int64_t> leftOut_;
  int nodeCounter_ = 1;
  int elementCounter_ = 1;
  // The node number of the current zone's vertex v (1-based).
  int NodeOf(int v) const {
    return vertexNodes_.empty() ? firstNode_ + v - 1 : vertexNodes_[static_cast<std::size_t>(v - 1)];
  }

  // A part of the element range of the section being read that an earlier section
  // of the zone holds, and how many of the section's elements it kept out.
  struct ClaimedPiece {
    std::int64_t from, to;
    const std::string* section;
    std::int64_t skipped;
  };

  // Notes the section's element range as held by it where no earlier section of the
  // zone holds it; the parts that one does go to overlap_, in order.
  void Claim(const char* name, std::int64_t start, std::int64_t end) {
    overlap_.clear();
    overlapAt_ = 0;
    if (end < start) return;
    auto at = claims_.upper_bound(start);
    if (at != claims_.begin()) --at;
    std::int64_t next = start;
    std::vector<std::pair<std::int64_t, std::int64_t>> free;
    for (; at != claims_.end() && at->first <= end; ++at) {
      const std::int64_t from = std::max(at->first, start);
      const std::int64_t to = std::min(at->second.end, end);
      if (from > to) continue;
      overlap_.push_back({from, to, &at->second.section, 0});
      if (from > next) free.emplace_back(next, from - 1);
      next = to + 1;
    }
    if (next <= end) free.emplace_back(next, end);
    for (const auto& range : free) claims_.emplace(range.first, Held{range.second, name});
  }

  // Whether an earlier section holds the element, counting it there; the elements of
  // a section come in ascending order.
  bool IsClaimed(std::int64_t element) {
    while (overlapAt_ < overlap_.size() && overlap_[overlapAt_].to < element) ++overlapAt_;
    if (overlapAt_ == overlap_.size() || overlap_[overlapAt_].from > element) return false;
    ++overlap_[overlapAt_].skipped;
    return true;
  }

  // The current zone's first node number, vertex count and name; the node of each
  // vertex where merged nodes make them other than consecutive (empty otherwise).
  int firstNode_ = 1;
  int zoneVertices_ = 0;
  std::string zoneName_;
  std::vector<int> vertexNodes_;
  SharedNodes shared_;
  // The element ranges the sections of the current zone hold, by first element:
  // apart from one another.
  struct Held {
    std::int64_t end;
    std::string section;
  };
  std::map<std::int64_t, Held> claims_;
  std::vector<ClaimedPiece> overlap_;
  std::size_t overlapAt_ = 0;
};

}  // namespace

// Takes what a reader hands over and drops it.
class DroppingSink : public CgnsGridSink {
 public:
  void AddNode(int, double, double, double) override {}
  void AddElement(const std::string&, int, int, const std::vector<int>&) override {}
  void AddNodes(int, const double*, const double*, const double*, std::size_t) override {}
  void AddElements(const std::string&, int, int, int, const int*, std::size_t) override {}
};

int ReadCgnsGrid(const std::string& path, CgnsGridSink& sink, int& unitSystem, bool throughLibrary,
                 int* leftOut) {
  unitSystem = 4;
  if (leftOut != nullptr) *leftOut = 0;
  try {
    std::string walkedFailure;
    {
      GridReader reader(sink);
      if (reader.Read(path, unitSystem, !throughLibrary)) {
        const int kinds = reader.LogLeftOut();
        if (leftOut != nullptr) *leftOut = kinds;
        return 0;
      }
      walkedFailure = reader.WalkedFailure();
    }
    if (walkedFailure.empty()) return 1;
    // A low-level read of a walked file failed: the error logged is the one the
    // library's own read of the file gives, as when the library reads the file.
    DroppingSink dropped;
    int ignored = 4;
    if (GridReader(dropped, false).Read(path, ignored, false))
      Log(FormatHostMessage("Error reading CGNS file %s: %s\n", path.c_str(),
                            walkedFailure.c_str()));
    return 1;
  } catch (const std::bad_alloc&) {
    Log(FormatHostMessage("Error, not enough memory to read CGNS file %s\n", path.c_str()));
    return 1;
  }
}

}  // namespace BrennVorn
