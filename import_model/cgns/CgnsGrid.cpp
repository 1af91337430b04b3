#include "import_model/cgns/CgnsGrid.h"

#include <cgns_io.h>
#include <cgnslib.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/core/LargeBlockAllocator.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/files/FileHandler.h"
#include "foundation/services/MessageList.h"
#include "import_model/cgns/CgnsBaseRepeats.h"
#include "import_model/cgns/CgnsCoordinates.h"
#include "import_model/cgns/CgnsJoin.h"
#include "import_model/cgns/CgnsLinks.h"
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

namespace {

// The dimension of the elements of a code: 0 lumps, 1 beams, 2 shells, 3 solids.
int DimensionOfCode(int code) {
  switch (code) {
    case kBeam:
      return 1;
    case kTri3:
    case kTri6:
    case kQuad4:
    case kQuad8:
      return 2;
    case kTet4:
    case kTet10:
    case kPyra5:
    case kPyra13:
    case kWedge6:
    case kWedge15:
    case kHexa8:
    case kHexa20:
      return 3;
    default:
      return 0;
  }
}

}  // namespace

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

// Where the reader takes the grid from: the library's mid-level calls, or the tree
// the storage check walked. Each call gives CG_OK or CG_ERROR, as the library's do.
class GridSource : public CgnsCoordinateSource {
 public:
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
  // LengthUnit, DataClass and Conversion: see CgnsCoordinateSource.
  // The zone's one-to-one interfaces and general connectivities (none in a file of
  // the plain shape); the library's calls of the same names.
  virtual int NOneToOne(int b, int z, int* count) = 0;
  virtual int OneToOneRead(int, int, int, char*, char*, cgsize_t*, cgsize_t*, int*) {
    return CG_ERROR;
  }
  // CG_OK when interface i is periodic, CG_NODE_NOT_FOUND when it is not.
  virtual int OneToOnePeriodic(int, int, int) { return CG_ERROR; }
  virtual int NConns(int b, int z, int* count) = 0;
  virtual int ConnInfo(int, int, int, char*, CGNS_ENUMT(GridLocation_t)*,
                       CGNS_ENUMT(GridConnectivityType_t)*, CGNS_ENUMT(PointSetType_t)*,
                       cgsize_t*, char*, CGNS_ENUMT(ZoneType_t)*, CGNS_ENUMT(PointSetType_t)*,
                       CGNS_ENUMT(DataType_t)*, cgsize_t*) {
    return CG_ERROR;
  }
  virtual int ConnRead(int, int, int, cgsize_t*, cgsize_t*) { return CG_ERROR; }
  virtual int ConnPeriodic(int, int, int) { return CG_ERROR; }
};

// The library's mid-level calls on the file it opened (which reads the whole tree).
class LibrarySource : public GridSource {
 public:
  explicit LibrarySource(int fn) : fn_(fn) {}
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
  CGNS_ENUMT(LengthUnits_t) LengthUnit(int b, int z, const char* name) override {
    CGNS_ENUMT(MassUnits_t) mass;
    CGNS_ENUMT(LengthUnits_t) length = CGNS_ENUMV(LengthUnitsNull);
    CGNS_ENUMT(TimeUnits_t) time;
    CGNS_ENUMT(TemperatureUnits_t) temperature;
    CGNS_ENUMT(AngleUnits_t) angle;
    // Each place in turn, nearest first; a place that cannot be reached declares none.
    for (int place = 0; place < 4; ++place) {
      if (GoTo(b, z, name, place) == CG_OK &&
          cg_units_read(&mass, &length, &time, &temperature, &angle) == CG_OK &&
          length != CGNS_ENUMV(LengthUnitsNull))
        return length;
    }
    return CGNS_ENUMV(LengthUnitsNull);
  }
  CGNS_ENUMT(DataClass_t) DataClass(int b, int z, const char* name) override {
    CGNS_ENUMT(DataClass_t) dataClass = CGNS_ENUMV(DataClassNull);
    for (int place = 0; place < 4; ++place)
      if (GoTo(b, z, name, place) == CG_OK && cg_dataclass_read(&dataClass) == CG_OK &&
          dataClass != CGNS_ENUMV(DataClassNull))
        return dataClass;
    return CGNS_ENUMV(DataClassNull);
  }
  int Conversion(int b, int z, const char* name, double factors[2]) override {
    CGNS_ENUMT(DataType_t) type;
    if (GoTo(b, z, name, 0) != CG_OK) return CG_ERROR;
    const int status = cg_conversion_info(&type);
    if (status != CG_OK) return status;
    if (type == CGNS_ENUMV(RealDouble)) return cg_conversion_read(factors);
    if (type != CGNS_ENUMV(RealSingle)) {
      error_ = std::string("they are of data type ") + CgnsDataTypeText(type) + ", not real";
      return CG_ERROR;
    }
    float single[2] = {0, 0};
    if (cg_conversion_read(single) != CG_OK) return CG_ERROR;
    factors[0] = single[0];
    factors[1] = single[1];
    return CG_OK;
  }
  int NOneToOne(int b, int z, int* count) override { return cg_n1to1(fn_, b, z, count); }
  int OneToOneRead(int b, int z, int i, char* name, char* donor, cgsize_t* range,
                   cgsize_t* donorRange, int* transform) override {
    return cg_1to1_read(fn_, b, z, i, name, donor, range, donorRange, transform);
  }
  int OneToOnePeriodic(int b, int z, int i) override {
    float centre[3], angle[3], translation[3];
    return cg_1to1_periodic_read(fn_, b, z, i, centre, angle, translation);
  }
  int NConns(int b, int z, int* count) override { return cg_nconns(fn_, b, z, count); }
  int ConnInfo(int b, int z, int i, char* name, CGNS_ENUMT(GridLocation_t) * location,
               CGNS_ENUMT(GridConnectivityType_t) * type, CGNS_ENUMT(PointSetType_t) * pointSet,
               cgsize_t* points, char* donor, CGNS_ENUMT(ZoneType_t) * donorZoneType,
               CGNS_ENUMT(PointSetType_t) * donorPointSet, CGNS_ENUMT(DataType_t) * donorDataType,
               cgsize_t* donorPoints) override {
    return cg_conn_info(fn_, b, z, i, name, location, type, pointSet, points, donor, donorZoneType,
                        donorPointSet, donorDataType, donorPoints);
  }
  int ConnRead(int b, int z, int i, cgsize_t* points, cgsize_t* donorPoints) override {
    return cg_conn_read(fn_, b, z, i, points, CGNS_ENUMV(Integer), donorPoints);
  }
  int ConnPeriodic(int b, int z, int i) override {
    float centre[3], angle[3], translation[3];
    return cg_conn_periodic_read(fn_, b, z, i, centre, angle, translation);
  }
  std::string Error() const override {
    if (error_.empty()) return cg_get_error();
    std::string text;
    text.swap(error_);
    return text;
  }

 private:
  // Positions the library at coordinate array name of zone z (place 0), its
  // GridCoordinates (1), the zone (2) or the base (3).
  int GoTo(int b, int z, const char* name, int place) {
    return place == 0   ? cg_goto(fn_, b, "Zone_t", z, "GridCoordinates", 0, name, 0, "end")
           : place == 1 ? cg_goto(fn_, b, "Zone_t", z, "GridCoordinates", 0, "end")
           : place == 2 ? cg_goto(fn_, b, "Zone_t", z, "end")
                        : cg_goto(fn_, b, "end");
  }

  int fn_;
  // A failure of this source's own, given once by Error.
  mutable std::string error_;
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
    return ReadRange(node.id, rangeMin[0], rangeMax[0], values);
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
    const ConnectivityId id(*this, b, z, s);
    return id.Opened() ? ReadRange(id.Id(), from, to, connectivity) : CG_ERROR;
  }
  int ElementsRead(int b, int z, int s, cgsize_t* connectivity) override {
    const ConnectivityId id(*this, b, z, s);
    return id.Opened() ? Status(cgio_read_all_data(tree_->file, id.Id(), connectivity)) : CG_ERROR;
  }
  int MixedElementsRead(int, int, int, cgsize_t*) override {
    error_ = "not a mixed section";
    return CG_ERROR;
  }
  // A tree of the plain shape declares no units, data classes, conversion factors
  // and connectivity.
  CGNS_ENUMT(LengthUnits_t) LengthUnit(int, int, const char*) override {
    return CGNS_ENUMV(LengthUnitsNull);
  }
  CGNS_ENUMT(DataClass_t) DataClass(int, int, const char*) override {
    return CGNS_ENUMV(DataClassNull);
  }
  int Conversion(int, int, const char*, double*) override { return CG_NODE_NOT_FOUND; }
  int NOneToOne(int, int, int* count) override {
    *count = 0;
    return CG_OK;
  }
  int NConns(int, int, int* count) override {
    *count = 0;
    return CG_OK;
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
  // held: the walk holds the array's id (coordinates do; a file of many sections
  // would hold an open node per section, so connectivity is opened as it is read).
  static bool IsArray(const CgnsWalkedNode& node, const char* type, bool held = true) {
    return node.label == "DataArray_t" && node.dataType == type && node.dimensionCount == 1 &&
           (node.id != 0 || !held);
  }

  // The connectivity array of section s of zone z of base b, opened by its path
  // for one read and released after it.
  class ConnectivityId {
   public:
    ConnectivityId(WalkedSource& source, int b, int z, int s) : source_(source) {
      const Zone& zone = source.ZoneAt(b, z);
      const std::string path =
          "/" + source.Node(source.bases_[static_cast<std::size_t>(b - 1)].node).name + "/" +
          source.Node(zone.node).name + "/" +
          source.Node(zone.sections[static_cast<std::size_t>(s - 1)].node).name +
          "/ElementConnectivity";
      double root = 0;
      opened_ = source.Status(cgio_get_root_id(source.tree_->file, &root)) == CG_OK &&
                source.Status(cgio_get_node_id(source.tree_->file, root, path.c_str(), &id_)) ==
                    CG_OK;
    }
    ~ConnectivityId() {
      if (opened_) cgio_release_id(source_.tree_->file, id_);
    }
    ConnectivityId(const ConnectivityId&) = delete;
    ConnectivityId& operator=(const ConnectivityId&) = delete;
    bool Opened() const { return opened_; }
    double Id() const { return id_; }

   private:
    WalkedSource& source_;
    double id_ = 0;
    bool opened_ = false;
  };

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
      } else if (part.name == "ElementConnectivity" && IsArray(part, "I4", false)) {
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
  int ReadRange(double id, cgsize_t from, cgsize_t to, Value* values) {
    const cgsize_t stride = 1, count = to - from + 1, one = 1;
    return Status(cgio_read_data(tree_->file, id, &from, &to, &stride, 1, &count, &one, &count,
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

class GridReader {
 public:
  // What the read finds (units, joins, overlapping ranges) is logged unless the
  // read only checks what the library says.
  explicit GridReader(CgnsGridSink& sink, bool logUnits = true)
      : repeats_(sink),
        sink_(repeats_),
        logUnits_(logUnits),
        coordinates_(logUnits, path_, baseName_, zoneName_, lastText_, quiet_) {}

  // With walking, a file of the plain shape is read from the storage check's walk.
  bool Read(const std::string& path, int& unitSystem, bool walking) {
    path_ = path;
    // Held while the library may read the file (and the files it links to).
    libraryName_.reset(new CgnsLibraryName(path));
    const CgnsLibraryName& name = *libraryName_;
    if (name.Name().empty()) {
      const std::string why = name.NotRegular().empty()
                                  ? "the file cannot be opened: " + Brenn::OpenFailureReason(path)
                                  : name.NotRegular();
      return Fail(FormatHostMessage("Error reading CGNS file %s: %s\n", path.c_str(), why.c_str()));
    }
    CgnsWalkedTree tree;
    CgnsLibraryName& names = *libraryName_;
    const std::string refused =
        CheckCgnsStorage(name.Name(), fileSize_, walking ? &tree : nullptr, &names);
    if (!refused.empty()) return Fail(Refused(refused));
    // Where the files the links name are read from.
    if (logUnits_)
      for (const CgnsLibraryName::Found& found : name.FoundFiles())
        Log(found.linking.empty()
                ? FormatHostMessage("CGNS file %s links to the file %s: it is read from %s\n",
                                    path.c_str(), found.linkFile.c_str(),
                                    found.readFrom.c_str())
                : FormatHostMessage(
                      "CGNS file %s, through %s, links to the file %s: it is read from %s\n",
                      path.c_str(), found.linking.c_str(), found.linkFile.c_str(),
                      found.readFrom.c_str()));
    WalkedSource walked;
    std::unique_ptr<LibrarySource> library;
    if (walking && walked.Index(tree)) {
      source_ = &walked;
      quiet_ = true;
    } else {
      tree.Close();
      // A file of a newer library was refused by the check.
      if (!file_.Open(name.Name())) {
        const bool renamed = name.ImportedUnnamed() || !name.UnnamedLinked().empty();
        return renamed ? Fail(Refused("")) : Ok(CG_ERROR, "the opening");
      }
      library.reset(new LibrarySource(file_.Index()));
      source_ = library.get();
    }
    int nbases = 0;
    if (!Ok(source_->NBases(&nbases), "the number of bases")) return false;
    for (int b = 1; b <= nbases; ++b) {
      int cellDim = 0, physDim = 0, nzones = 0;
      char baseName[33] = {};
      if (!Ok(source_->BaseRead(b, baseName, &cellDim, &physDim), "the header", b) ||
          !Ok(source_->NZones(b, &nzones), "the number of zones", b))
        return false;
      // Nodes take three coordinates: a grid of fewer has no place in the host.
      if (physDim != 3)
        return Fail(FormatHostMessage(
            "Error reading CGNS file %s: base %s is of physical dimension %d; only grids of "
            "physical dimension 3 can be imported\n",
            path.c_str(), baseName, physDim));
      baseName_ = baseName;
      coordinates_.StartBase();
      repeats_.StartBase(baseName_, nbases > 1);
      // A base of several zones, or of one that declares how it meets itself, is
      // held whole and its vertices joined before anything is handed over.
      bool declares = false;
      if (!Declares(b, nzones, declares)) return false;
      joining_ = nzones > 1 || declares;
      join_.Clear();
      held_.clear();
      if (joining_) ReserveVertices(b, nzones, cellDim);
      for (int z = 1; z <= nzones; ++z)
        if (!ReadZone(b, z, cellDim)) return false;
      if (joining_ && !JoinBase(b, cellDim, declares)) return false;
      joining_ = false;
      coordinates_.LogBaseUnits();
      std::string repeated;
      if (const std::int64_t cells = repeats_.EndBase(repeated); cells > 0)
        Doubt(FormatHostMessage(
            "Warning: CGNS file %s: %lld cells of base %s repeat cells of base %s (they lie on "
            "the same points); they are imported as the file gives them, with nodes of their "
            "own\n",
            path_.c_str(), static_cast<long long>(cells), baseName_.c_str(), repeated.c_str()));
    }
    unitSystem = coordinates_.FinishFile();
    if (coordinates_.ReadsUnhandledUnit()) ++doubtful_;
    return true;
  }

  // Logs one warning per kind of what was passed over; the number of kinds.
  int LogLeftOut() const {
    for (const auto& entry : leftOut_)
      Brenn::LogWarning(FormatHostMessage("Warning: %lld %s in CGNS file %s were not imported\n",
                                          static_cast<long long>(entry.second), entry.first.c_str(),
                                          path_.c_str()));
    return static_cast<int>(leftOut_.size()) + doubtful_;
  }

  // The text of a failing low-level read of a walked file, which was not logged;
  // empty when none failed.
  const std::string& WalkedFailure() const { return walkedFailure_; }

 private:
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

  // Warns of what arrives other than the file may mean it (the import then does
  // not end as a clean one).
  void Doubt(const std::string& warning) {
    ++doubtful_;
    if (logUnits_) Brenn::LogWarning(warning);
  }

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
    Brenn::LogError(FormatHostMessage("Error reading CGNS file %s: %s of %s: %s\n", path_.c_str(),
                                      what, place.c_str(), reason.c_str()));
    return false;
  }

  // True for CG_OK from the library's own element-type table; otherwise logs its text.
  bool LibraryOk(int status) {
    if (status == CG_OK) return true;
    Brenn::LogError(
        FormatHostMessage("Error reading CGNS file %s: %s\n", path_.c_str(), cg_get_error()));
    return false;
  }

  bool Fail(const std::string& message) {
    Brenn::LogError(message);
    return false;
  }

  // The message of a file refused for why: or, when the file or a file it links to
  // lost its name while it was read, that.
  std::string Refused(const std::string& why) const {
    const CgnsLibraryName& name = *libraryName_;
    const std::string linked = name.UnnamedLinked();
    return FormatHostMessage(
        "Error reading CGNS file %s: %s\n", path_.c_str(),
        name.ImportedUnnamed()
            ? "the file was removed, or another was put in its place, while it was being read"
        : !linked.empty()
            ? ("the linked file " + linked +
               " was removed, or another was put in its place, while it was being read")
                  .c_str()
            : why.c_str());
  }

  // Takes count numbers from counter; false when they cannot all be numbered.
  bool Reserve(int& counter, std::int64_t count, const char* what) {
    if (count < 0 || count > static_cast<std::int64_t>(INT_MAX) - counter) {
      Brenn::LogError(FormatHostMessage("Error, too many %s in CGNS file\n", what));
      return false;
    }
    return true;
  }

  // Takes room for the vertices of a joined base's zones at once, so that a base of
  // many zones does not copy its vertices again each time their arrays grow (the
  // room's pages are taken only as they are written). Zones that cannot be sized
  // here are left to ReadZone to refuse, or to grow the arrays as they are read;
  // no more vertices are foreseen than the file can hold.
  void ReserveVertices(int b, int nzones, int cellDim) {
    std::int64_t total = 0;
    const std::int64_t most = fileSize_ / 4;
    for (int z = 1; z <= nzones && total < most; ++z) {
      CGNS_ENUMT(ZoneType_t) type;
      int indexDim = 0;
      char name[33] = {};
      cgsize_t size[9] = {};
      if (source_->ZoneType(b, z, &type) != CG_OK || source_->IndexDim(b, z, &indexDim) != CG_OK ||
          indexDim < 1 || indexDim > 3 || source_->ZoneRead(b, z, name, size) != CG_OK)
        break;
      std::int64_t count = 1;
      if (type == CGNS_ENUMV(Structured) && cellDim >= 1 && cellDim <= 3)
        for (int d = 0; d < cellDim; ++d) {
          const std::int64_t along = std::max<std::int64_t>(0, size[d]);
          count = along > 0 && count > most / along ? most : count * along;
        }
      else if (type == CGNS_ENUMV(Unstructured))
        count = std::max<std::int64_t>(0, size[0]);
      else
        count = 0;
      total += std::min(count, most);
    }
    const std::size_t room = static_cast<std::size_t>(std::min(total, most));
    join_.x.reserve(room);
    join_.y.reserve(room);
    join_.z.reserve(room);
  }

  bool ReadZone(int b, int z, int cellDim) {
    CGNS_ENUMT(ZoneType_t) type;
    if (!Ok(source_->ZoneType(b, z, &type), "the zone type", b, z)) return false;
    if (type != CGNS_ENUMV(Structured) && type != CGNS_ENUMV(Unstructured)) {
      LeaveOut("zones of neither structured nor unstructured type", 1);
      if (joining_) join_.AddZone("", false, false, kOne, 0);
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
    ranges_.clear();
    if (type == CGNS_ENUMV(Structured)) return ReadStructuredZone(b, z, cellDim, zoneName, size);
    return ReadUnstructuredZone(b, z, size[0]);
  }

  bool ReadStructuredZone(int b, int z, int cellDim, const std::string& zoneName,
                          const cgsize_t* size) {
    if (cellDim < 1 || cellDim > 3)
      return Fail(FormatHostMessage(
          "Error reading CGNS file %s: zone %s of base %d: unknown cell dimension %d\n",
          path_.c_str(), zoneName.c_str(), b, cellDim));
    std::int64_t count = 1;
    std::int64_t n[3] = {1, 1, 1};
    for (int d = 0; d < cellDim; ++d) {
      if (size[d] < 0)
        return Fail(FormatHostMessage("Error reading CGNS file %s: zone %s: bad zone size\n",
                                      path_.c_str(), zoneName.c_str()));
      n[d] = size[d];
      count *= size[d];
      if (!Reserve(nodeCounter_, count + join_.Vertices(), "nodes")) return false;
    }
    if (joining_)
      join_.AddZone(zoneName, true, cellDim == 3, n, static_cast<int>(count));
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
    const std::int64_t cells = (n[0] - 1) * (n[1] - 1) * (n[2] - 1);
    if (cells == 0) {
      // A zone one vertex thick holds no hexahedron: the faces (or lines) its
      // vertices span stay out, and are counted as such.
      std::int64_t spanned = 1;
      int spread = 0;
      for (const std::int64_t along : n) {
        if (along < 2) continue;
        spanned *= along - 1;
        ++spread;
      }
      if (spread > 0)
        LeaveOut(spread == 2 ? "face cells of three-dimensional structured zones one vertex thick"
                             : "line cells of three-dimensional structured zones one vertex thick",
                 spanned);
    }
    if (cells > 0 && !Reserve(elementCounter_, cells, "elements")) return false;
    if (joining_) {
      // Made once the zone's vertices have their nodes; numbered now, in order.
      held_.push_back({join_.Zones() - 1, zoneName, kHexa8, elementCounter_, 8, 0, 0});
      elementCounter_ += static_cast<int>(std::max<std::int64_t>(0, cells));
      return true;
    }
    MakeHexahedra(zoneName, n, elementCounter_, [&](std::int64_t v) { return NodeOf(static_cast<int>(v + 1)); });
    elementCounter_ += static_cast<int>(std::max<std::int64_t>(0, cells));
    return true;
  }

  // Hands over the hexahedra of a structured zone of n vertices, numbered from
  // first; node(v) is the node of the zone's vertex v (0-based).
  template <class NodeOfVertex>
  void MakeHexahedra(const std::string& zoneName, const std::int64_t* n, int first,
                     NodeOfVertex node) {
    const std::int64_t ni = n[0], nj = n[1], nk = n[2];
    const std::int64_t cells =
        std::max<std::int64_t>(0, (ni - 1)) * std::max<std::int64_t>(0, nj - 1) *
        std::max<std::int64_t>(0, nk - 1);
    auto v = [&](std::int64_t i, std::int64_t j, std::int64_t k) {
      return node(i + ni * (j + nj * k));
    };
    std::vector<int> run;
    run.reserve(static_cast<std::size_t>(std::min(cells, kCellRun)) * 8);
    auto flush = [&] {
      const std::size_t count = run.size() / 8;
      if (count == 0) return;
      sink_.AddElements(zoneName, kHexa8, first, 8, run.data(), count);
      first += static_cast<int>(count);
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
  }

  bool ReadUnstructuredZone(int b, int z, cgsize_t vertexCount) {
    if (!Reserve(nodeCounter_, static_cast<std::int64_t>(vertexCount) + join_.Vertices(), "nodes"))
      return false;
    if (joining_) join_.AddZone(zoneName_, false, false, kOne, static_cast<int>(vertexCount));
    cgsize_t rangeMin[3] = {1, 1, 1};
    cgsize_t rangeMax[3] = {vertexCount, 1, 1};
    if (!ReadZoneNodes(b, z, static_cast<int>(vertexCount), rangeMin, rangeMax, kCellRun))
      return false;
    int nsections = 0;
    if (!Ok(source_->NSections(b, z, &nsections), "the number of sections", b, z)) return false;
    // A joined base's elements are held, named by the zone's vertices, until the
    // vertices have their nodes.
    HoldingSink holding(*this);
    elements_ = joining_ ? static_cast<CgnsGridSink*>(&holding) : &sink_;
    for (int s = 1; s <= nsections; ++s)
      if (!ReadSection(b, z, s)) return false;
    elements_ = &sink_;
    return true;
  }

  // Reads the zone's three coordinate arrays and adds one node per vertex (or, in
  // a joined base, holds the vertices). With a run length (one-dimensional ranges
  // only), the arrays are read that many vertices at a time; the first run asks for
  // each coordinate's description before reading it, as a whole read does.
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
    // axis[a]: the array that holds axis a (x, y, z), by the arrays' names.
    int axis[3] = {0, 1, 2};
    double scale[3] = {1, 1, 1};
    // The values of each converted coordinate, as stored and as converted, to tell
    // whether the conversion keeps apart what the file keeps apart.
    std::vector<double> raws[3], converted[3];
    bool single[3] = {false, false, false};
    // Each coordinate's conversion to dimensional values: raw * factor + offset.
    double factor[3] = {1, 1, 1}, offset[3] = {0, 0, 0};
    // The zone's vertex v is node firstNode_ + v - 1 (in a joined base, the
    // provisional vertex firstNode_ + v - 2).
    firstNode_ = joining_ ? join_.Zone(join_.Zones() - 1).offset + 1 : nodeCounter_;
    zoneVertices_ = count;
    if (length < count && !joining_) sink_.ExpectNodes(static_cast<std::size_t>(count));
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
                path_.c_str(), z, b, names[c], CgnsDataTypeText(dataType)));
          if (joining_ && dataType == CGNS_ENUMV(RealSingle))
            join_.SetSinglePrecision(join_.Zones() - 1);
          single[c] = dataType == CGNS_ENUMV(RealSingle);
          if (!ConversionOf(b, z, names[c], factor[c], offset[c])) return false;
          scale[c] = Scale(b, z, names[c], c == 0);
          // Not cleared: a run is handed over only once all three reads filled it.
          xyz[c].reset(new double[static_cast<std::size_t>(std::max<std::int64_t>(length, 1))]);
        }
        if (size > 0 &&
            !Ok(source_->CoordRead(b, z, c + 1, names[c], rangeMin, rangeMax, xyz[c].get()),
                "the coordinates", b, z))
          return false;
      }
      if (from == 0 && !PlaceAxes(names, axis)) return false;
      for (int c = 0; c < 3; ++c) {
        const bool converts = factor[c] != 1 || offset[c] != 0;
        for (std::int64_t v = 0; v < size; ++v) {
          double& value = xyz[c][static_cast<std::size_t>(v)];
          if (!std::isfinite(value))
            return Fail(FormatHostMessage(
                "Error reading CGNS file %s: zone %d of base %d: coordinate %s of vertex %d is "
                "not a finite number\n",
                path_.c_str(), z, b, names[c], static_cast<int>(from + v + 1)));
          const double raw = value;
          value = raw * factor[c] + offset[c];
          if (!std::isfinite(value))
            return Fail(FormatHostMessage(
                "Error reading CGNS file %s: zone %s of base %s: coordinate %s of vertex %d, %g, "
                "lies beyond the range of numbers once converted by the scale %g and the offset "
                "%g\n",
                path_.c_str(), zoneName_.c_str(), baseName_.c_str(), names[c],
                static_cast<int>(from + v + 1), raw, factor[c], offset[c]));
          if (converts) {
            raws[c].push_back(raw);
            converted[c].push_back(value);
          }
          value *= scale[c];
        }
      }
      const double* x = xyz[axis[0]].get();
      const double* y = xyz[axis[1]].get();
      const double* zs = xyz[axis[2]].get();
      if (joining_) {
        join_.x.insert(join_.x.end(), x, x + size);
        join_.y.insert(join_.y.end(), y, y + size);
        join_.z.insert(join_.z.end(), zs, zs + size);
      } else {
        sink_.AddNodes(nodeCounter_, x, y, zs, static_cast<std::size_t>(size));
        nodeCounter_ += static_cast<int>(size);
      }
      from += size;
    } while (from < count);
    for (int c = 0; c < 3; ++c)
      if (!coordinates_.KeepsApart(names[c], raws[c], converted[c], single[c], factor[c],
                                   offset[c]))
        return false;
    return true;
  }

  // The coordinate reading's own (CgnsCoordinates.h), on this reader's source.
  bool PlaceAxes(const char (&names)[3][33], int (&axis)[3]) {
    return coordinates_.PlaceAxes(names, axis);
  }
  bool ConversionOf(int b, int z, const char* name, double& factor, double& offset) {
    return coordinates_.ConversionOf(*source_, b, z, name, factor, offset);
  }
  double Scale(int b, int z, const char* name, bool first) {
    return coordinates_.Scale(*source_, b, z, name, first);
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
    NoteRange(name, start, end);
    return ReadSectionElements(b, z, s, name, type, start, end, dataSize);
  }

  // Warns, once for the file, when the section's element range runs into that of
  // an earlier section of its zone. The file's element numbers are not the
  // import's: every element is imported with a number of its own.
  void NoteRange(const char* name, std::int64_t start, std::int64_t end) {
    if (end < start) return;
    auto after = ranges_.upper_bound(start);
    bool overlaps = after != ranges_.end() && after->first <= end;
    const auto before = after == ranges_.begin() ? ranges_.end() : std::prev(after);
    if (before != ranges_.end() && before->second.first >= start) overlaps = true;
    const auto other = overlaps ? (before != ranges_.end() && before->second.first >= start ? before : after)
                                : ranges_.end();
    if (overlaps && !overlapSaid_ && logUnits_) {
      overlapSaid_ = true;
      Brenn::LogWarning(FormatHostMessage(
          "Warning: CGNS file %s: the element range %lld to %lld of section %s of zone %s runs "
          "into that of its section %s (and the file may hold more such ranges); every element "
          "is imported with a number of its own\n",
          path_.c_str(), static_cast<long long>(start), static_cast<long long>(end), name,
          zoneName_.c_str(), other->second.second.c_str()));
    }
    // Only the sections whose ranges are kept apart need be remembered.
    if (!overlapSaid_) ranges_.emplace(start, std::make_pair(end, std::string(name)));
  }

  bool ReadSectionElements(int b, int z, int s, const char* name, CGNS_ENUMT(ElementType_t) type,
                           cgsize_t start, cgsize_t end, cgsize_t dataSize) {
    const int code = type == CGNS_ENUMV(MIXED) ? 0 : CgnsElementTypeToCode(type);
    sectionNumber_ = start;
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
      elements_->ExpectElements(static_cast<std::size_t>(elements));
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
        elements_->AddElements(name, runCode, runFirst, runNodes, data + runStart, count);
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
    if (type == CGNS_ENUMV(MIXED) || size == 0 ||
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
    const int offset = firstNode_ - 1;
    for (std::size_t at = 0; at < size; ++at) data[at] += offset;
    elements_->AddElements(name, code, elementCounter_, npe, data, count);
    elementCounter_ += static_cast<int>(count);
    sectionElement += static_cast<std::int64_t>(count);
    return true;
  }

  // Between the reader and its sink: names the bases that repeat one another.
  CgnsBaseRepeats repeats_;
  CgnsGridSink& sink_;
  bool logUnits_;
  std::string path_;
  std::int64_t fileSize_ = 0;
  // Before file_, which is closed first.
  std::unique_ptr<CgnsLibraryName> libraryName_;
  CgnsFile file_;
  GridSource* source_ = nullptr;
  bool quiet_ = false;
  std::string walkedFailure_;
  std::string lastText_;
  std::map<std::string, std::int64_t> leftOut_;
  int doubtful_ = 0;
  int nodeCounter_ = 1;
  int elementCounter_ = 1;
  // The node number of the current zone's vertex v (1-based).
  int NodeOf(int v) const { return firstNode_ + v - 1; }

  // The current zone's first node number (provisional vertex in a joined base),
  // vertex count and name.
  int firstNode_ = 1;
  int zoneVertices_ = 0;
  std::string zoneName_;
  // The element ranges of the sections of the current zone read so far (first ->
  // last, section name), until the file is found to overlap them.
  std::map<std::int64_t, std::pair<std::int64_t, std::string>> ranges_;
  bool overlapSaid_ = false;
  std::string baseName_;
  // The units and conversions of the coordinates read so far.
  CgnsCoordinates coordinates_;
  // A base held whole and joined: its vertices and unstructured elements, and its
  // element runs in order.
  bool joining_ = false;
  CgnsBaseJoin join_;
  struct HeldRun {
    int zone;
    std::string collector;
    int code, firstId, npe;
    std::int64_t from;  // first entry in join_.ids (unstructured zones)
    std::size_t count;  // elements (0 for a structured zone: its hexahedra)
  };
  std::vector<HeldRun> held_;
  // The file's number of the next element of the section being read.
  std::int64_t sectionNumber_ = 0;
  CgnsGridSink* elements_ = &sink_;
  static constexpr std::int64_t kOne[3] = {1, 1, 1};

  // Takes the element runs of a joined base's unstructured zone into join_.
  class HoldingSink : public CgnsGridSink {
   public:
    explicit HoldingSink(GridReader& reader) : reader_(reader) {}
    void AddNode(int, double, double, double) override {}
    void AddElement(const std::string& collector, int code, int id,
                    const std::vector<int>& nodeIds) override {
      AddElements(collector, code, id, static_cast<int>(nodeIds.size()), nodeIds.data(), 1);
    }
    void AddElements(const std::string& collector, int code, int firstId, int nodesPerElement,
                     const int* nodeIds, std::size_t count) override {
      CgnsBaseJoin& join = reader_.join_;
      const std::int64_t from = static_cast<std::int64_t>(join.ids.size());
      const std::size_t entries = count * static_cast<std::size_t>(nodesPerElement);
      join.ids.insert(join.ids.end(), nodeIds, nodeIds + entries);
      const std::int64_t element = static_cast<std::int64_t>(join.at.size()) - 1;
      for (std::size_t e = 1; e <= count; ++e)
        join.at.push_back(from + static_cast<std::int64_t>(e) * nodesPerElement);
      join.dims.insert(join.dims.end(), count, static_cast<signed char>(DimensionOfCode(code)));
      const std::int64_t elements = static_cast<std::int64_t>(count);
      join.fileRuns.push_back({join.Zones() - 1, reader_.sectionNumber_, element, elements});
      reader_.sectionNumber_ += elements;
      reader_.held_.push_back({join.Zones() - 1, collector, code, firstId, nodesPerElement, from,
                               count});
    }

   private:
    GridReader& reader_;
  };

  // Whether a zone of the base declares a one-to-one interface or a connectivity.
  bool Declares(int b, int nzones, bool& declares) {
    for (int z = 1; z <= nzones && !declares; ++z) {
      int ones = 0, conns = 0;
      if (!Ok(source_->NOneToOne(b, z, &ones), "the number of one-to-one interfaces", b, z) ||
          !Ok(source_->NConns(b, z, &conns), "the number of connectivities", b, z))
        return false;
      declares = ones > 0 || conns > 0;
    }
    return true;
  }

  // The zone of the base named name (a donor: "zone" or "base/zone" of this base);
  // -1 when none is.
  int ZoneNamed(const std::string& name) const {
    std::string zone = name;
    const std::size_t slash = name.find('/');
    if (slash != std::string::npos) {
      if (name.substr(0, slash) != baseName_) return -1;
      zone = name.substr(slash + 1);
    }
    return join_.ZoneNamed(zone);
  }

  // The points of a range of dims indices (the lows, then the highs); limit + 1
  // where there are more than limit, so that a damaged range cannot overflow the
  // count.
  static std::int64_t RangePoints(const cgsize_t* range, int dims, std::int64_t limit) {
    std::int64_t points = 1;
    for (int d = 0; d < dims; ++d) {
      points *= std::abs(static_cast<std::int64_t>(range[dims + d]) - range[d]) + 1;
      if (points > limit) return limit + 1;
    }
    return points;
  }

  // The provisional vertex of zone z at the 1-based index point (index dimension
  // dims: a structured zone's three, or 1); -1 outside the zone.
  int VertexAt(int z, const cgsize_t* point, int dims) const {
    const CgnsBaseJoin::ZoneShape& zone = join_.Zone(z);
    if (!zone.structured || dims == 1) {
      const std::int64_t v = point[0];
      return v >= 1 && v <= zone.count ? zone.offset + static_cast<int>(v) - 1 : -1;
    }
    std::int64_t local = 0, stride = 1;
    for (int d = 0; d < dims; ++d) {
      const std::int64_t at = point[d];
      if (at < 1 || at > zone.n[d]) return -1;
      local += (at - 1) * stride;
      stride *= zone.n[d];
    }
    return zone.offset + static_cast<int>(local);
  }

  // Counts of what the declarations of a base paired up.
  struct Declared {
    // One side of a one-to-one interface: its zone and its range, each index's
    // lower and higher bound (the range's direction left out).
    using Side = std::array<std::int64_t, 7>;
    // The periodic one-to-one interfaces, each by its two sides in order (one
    // declared from both sides is one interface), and the vertex pairs they hold.
    std::set<std::pair<Side, Side>> periodicInterfaces;
    std::int64_t periodicRanged = 0;
    // The vertex pairs of periodic point lists, each as its lower and higher
    // vertex (a pair declared from both sides is one pair); and those naming a
    // vertex outside its zone, which cannot be told apart so.
    std::vector<std::uint64_t> periodic;
    std::int64_t periodicOutside = 0;
    std::int64_t outside = 0;  // pairs naming a vertex outside its zone
    std::int64_t unread = 0;   // connectivities that pair no vertices the import reads
    // The pairs of zones an overset connectivity links (lower zone * zones + higher).
    std::vector<std::int64_t> overlapping;

    static Side SideOf(int zone, const cgsize_t* range, int dims) {
      Side side = {zone, 1, 1, 1, 1, 1, 1};
      for (int d = 0; d < dims; ++d) {
        side[static_cast<std::size_t>(1 + d)] = std::min(range[d], range[dims + d]);
        side[static_cast<std::size_t>(4 + d)] = std::max(range[d], range[dims + d]);
      }
      return side;
    }
    // A periodic one-to-one interface of that many vertex pairs.
    void AddPeriodicInterface(Side a, Side b, std::int64_t pairs) {
      if (b < a) std::swap(a, b);
      if (periodicInterfaces.emplace(a, b).second) periodicRanged += pairs;
    }
    // The periodic vertex pairs, each counted once.
    std::int64_t PeriodicPairs() {
      std::sort(periodic.begin(), periodic.end());
      periodic.erase(std::unique(periodic.begin(), periodic.end()), periodic.end());
      return periodicRanged + static_cast<std::int64_t>(periodic.size()) + periodicOutside;
    }
  };

  // Joins vertices a and b where they lie at one point (apart counts the pairs that
  // do not); or, for a periodic interface, files their pair as one that stays apart.
  void JoinPair(int a, int b, CgnsBaseJoin::Rule rule, bool periodic, Declared& declared,
                std::int64_t& apart) {
    if (periodic) {
      if (a < 0 || b < 0) {
        ++declared.periodicOutside;
      } else {
        const auto low = static_cast<std::uint64_t>(std::min(a, b));
        const auto high = static_cast<std::uint64_t>(std::max(a, b));
        declared.periodic.push_back(low << 32 | high);
      }
      return;
    }
    if (a < 0 || b < 0) {
      ++declared.outside;
      return;
    }
    if (!join_.Coincide(a, b)) {
      ++apart;
      return;
    }
    join_.Join(a, b, rule);
  }

  // Names an interface whose sides do not lie where it pairs them.
  void DeclaredApart(const char* name, int z, const std::string& what) {
    Doubt(FormatHostMessage(
        "Warning: CGNS file %s: interface %s of zone %s of base %s is declared, but its sides lie "
        "apart: %s\n",
        path_.c_str(), name, join_.Zone(z).name.c_str(), baseName_.c_str(), what.c_str()));
  }
  void DeclaredPairsApart(const char* name, int z, std::int64_t apart, std::int64_t pairs) {
    if (apart > 0)
      DeclaredApart(name, z,
                    FormatHostMessage("%lld of its %lld vertex pairs lie apart and are not joined",
                                      static_cast<long long>(apart),
                                      static_cast<long long>(pairs)));
  }
  // Joins the vertices the one-to-one interfaces of zone z pair up.
  bool JoinOneToOne(int b, int z, int cellDim, Declared& declared) {
    int count = 0;
    if (!Ok(source_->NOneToOne(b, z + 1, &count), "the number of one-to-one interfaces", b, z + 1))
      return false;
    for (int i = 1; i <= count; ++i) {
      char name[33] = {}, donorName[33] = {};
      cgsize_t range[6] = {}, donorRange[6] = {};
      int transform[3] = {};
      if (!Ok(source_->OneToOneRead(b, z + 1, i, name, donorName, range, donorRange, transform),
              "a one-to-one interface", b, z + 1))
        return false;
      const int periodic = source_->OneToOnePeriodic(b, z + 1, i);
      if (periodic == CG_ERROR && !Ok(periodic, "a one-to-one interface's periodicity", b, z + 1))
        return false;
      if (!quiet_) lastText_ = cg_get_error();
      const int dims = cellDim;
      const int donor = ZoneNamed(donorName);
      const std::int64_t pairs = RangePoints(range, dims, join_.Zone(z).count);
      int step[3] = {1, 1, 1};
      bool usable = donor >= 0 && join_.Zone(z).structured && join_.Zone(donor).structured;
      for (int d = 0; d < dims; ++d) {
        step[d] = range[dims + d] >= range[d] ? 1 : -1;
        const int axis = std::abs(transform[d]);
        usable = usable && axis >= 1 && axis <= dims;
        for (int e = 0; e < d; ++e) usable = usable && std::abs(transform[e]) != axis;
      }
      usable = usable && pairs <= join_.Zone(z).count;
      if (!usable) {
        ++declared.unread;
        continue;
      }
      // A periodic interface pairs vertices that lie apart: it is counted, by
      // its sides, and joins nothing.
      if (periodic == CG_OK) {
        declared.AddPeriodicInterface(Declared::SideOf(z, range, dims),
                                      Declared::SideOf(donor, donorRange, dims), pairs);
        continue;
      }
      // Donor index = the donor range's start + the transform of the way from the
      // range's start.
      std::int64_t apart = 0;
      cgsize_t point[3] = {range[0], dims > 1 ? range[1] : 1, dims > 2 ? range[2] : 1};
      for (std::int64_t p = 0; p < pairs; ++p) {
        cgsize_t other[3] = {1, 1, 1};
        for (int d = 0; d < dims; ++d) {
          const int axis = std::abs(transform[d]) - 1;
          const std::int64_t offset = static_cast<std::int64_t>(point[d]) - range[d];
          const std::int64_t at = donorRange[axis] + (transform[d] > 0 ? offset : -offset);
          // Past the index type's range lies no vertex.
          other[axis] = at >= 1 && at <= std::numeric_limits<cgsize_t>::max()
                            ? static_cast<cgsize_t>(at)
                            : 0;
        }
        JoinPair(VertexAt(z, point, dims), VertexAt(donor, other, dims), CgnsBaseJoin::kOneToOne,
                 false, declared, apart);
        // The next point of the range, the first index running fastest.
        for (int d = 0; d < dims; ++d) {
          if (point[d] != range[dims + d]) {
            point[d] += step[d];
            break;
          }
          point[d] = range[d];
        }
      }
      DeclaredPairsApart(name, z, apart, pairs);
    }
    return true;
  }

  // Whether a connectivity at that location names faces or cells of zone z (a
  // structured zone's by their indices, an unstructured zone's by their numbers).
  bool FaceBased(int z, CGNS_ENUMT(GridLocation_t) location) const {
    if (join_.Zone(z).structured)
      return location == CGNS_ENUMV(CellCenter) || location == CGNS_ENUMV(IFaceCenter) ||
             location == CGNS_ENUMV(JFaceCenter) || location == CGNS_ENUMV(KFaceCenter);
    return location == CGNS_ENUMV(CellCenter) || location == CGNS_ENUMV(FaceCenter) ||
           location == CGNS_ENUMV(EdgeCenter);
  }

  // Appends to vertices the vertices of the face or cell of zone z at point (dims
  // indices, or an element number); false when the zone holds no such face or cell.
  bool VerticesOf(int z, CGNS_ENUMT(GridLocation_t) location, const cgsize_t* point, int dims,
                  std::vector<int>& vertices) const {
    const CgnsBaseJoin::ZoneShape& zone = join_.Zone(z);
    if (!zone.structured) {
      const std::int64_t e = join_.ElementOfFile(z, point[0]);
      if (e < 0) return false;
      const std::size_t element = static_cast<std::size_t>(e);
      for (std::int64_t p = join_.at[element]; p < join_.at[element + 1]; ++p)
        vertices.push_back(join_.ids[static_cast<std::size_t>(p)] - 1);
      return true;
    }
    // A cell spans one more vertex along each index; a face, along the indices
    // but its own.
    int fixed = -1;
    if (location == CGNS_ENUMV(IFaceCenter)) fixed = 0;
    if (location == CGNS_ENUMV(JFaceCenter)) fixed = 1;
    if (location == CGNS_ENUMV(KFaceCenter)) fixed = 2;
    if (fixed >= dims) return false;
    const int corners = 1 << dims;
    for (int c = 0; c < corners; ++c) {
      if (fixed >= 0 && ((c >> fixed) & 1) != 0) continue;
      cgsize_t corner[3] = {1, 1, 1};
      for (int d = 0; d < dims; ++d) corner[d] = point[d] + ((c >> d) & 1);
      const int v = VertexAt(z, corner, dims);
      if (v < 0) return false;
      vertices.push_back(v);
    }
    return true;
  }

  // Joins the vertices the abutting connectivities of zone z pair up by point
  // lists (or a range against a list), or put together by the faces or cells they
  // list on either side.
  bool JoinConnectivities(int b, int z, int cellDim, Declared& declared) {
    int count = 0;
    if (!Ok(source_->NConns(b, z + 1, &count), "the number of connectivities", b, z + 1))
      return false;
    const CgnsBaseJoin::ZoneShape& zone = join_.Zone(z);
    const int dims = zone.structured ? cellDim : 1;
    for (int i = 1; i <= count; ++i) {
      char name[33] = {}, donorName[33] = {};
      CGNS_ENUMT(GridLocation_t) location;
      CGNS_ENUMT(GridConnectivityType_t) type;
      CGNS_ENUMT(PointSetType_t) pointSet, donorPointSet;
      CGNS_ENUMT(ZoneType_t) donorType;
      CGNS_ENUMT(DataType_t) donorData;
      cgsize_t points = 0, donorPoints = 0;
      if (!Ok(source_->ConnInfo(b, z + 1, i, name, &location, &type, &pointSet, &points,
                                donorName, &donorType, &donorPointSet, &donorData, &donorPoints),
              "a connectivity", b, z + 1))
        return false;
      const int donor = ZoneNamed(donorName);
      // Overset grids overlap rather than meet: nothing of theirs is joined, nor
      // is a vertex of one by another's said to be left apart.
      if (type == CGNS_ENUMV(Overset)) {
        if (donor >= 0)
          declared.overlapping.push_back(std::int64_t{std::min(z, donor)} * join_.Zones() +
                                         std::max(z, donor));
        continue;
      }
      const int donorDims = donor >= 0 && join_.Zone(donor).structured ? cellDim : 1;
      // A donor cell list names cells whatever the location; a donor point list
      // lies at the location.
      const CGNS_ENUMT(GridLocation_t) donorLocation =
          donorPointSet == CGNS_ENUMV(CellListDonor) ? CGNS_ENUMV(CellCenter) : location;
      // Faces or cells on either side, whose vertices are put together.
      const bool faces = donor >= 0 && FaceBased(z, location) && FaceBased(donor, donorLocation);
      // A side lists at most so many faces or cells.
      const std::int64_t most = faces ? 8 : 1;
      std::int64_t pairs = points;
      if (pointSet == CGNS_ENUMV(PointRange) && points == 2) pairs = -1;  // counted below
      const bool usable =
          donor >= 0 && (location == CGNS_ENUMV(Vertex) || faces) &&
          (type == CGNS_ENUMV(Abutting1to1) || type == CGNS_ENUMV(Abutting)) &&
          (pointSet == CGNS_ENUMV(PointList) || pointSet == CGNS_ENUMV(PointRange)) &&
          (donorPointSet == CGNS_ENUMV(PointListDonor) ||
           (faces && donorPointSet == CGNS_ENUMV(CellListDonor))) &&
          points >= 1 && points <= most * zone.count && donorPoints >= 1 &&
          donorPoints <= most * join_.Zone(donor).count && (pairs < 0 || pairs == donorPoints);
      if (!usable) {
        ++declared.unread;
        continue;
      }
      std::vector<cgsize_t> list(static_cast<std::size_t>(points) * dims);
      std::vector<cgsize_t> donorList(static_cast<std::size_t>(donorPoints) * donorDims);
      if (!Ok(source_->ConnRead(b, z + 1, i, list.data(), donorList.data()), "a connectivity", b,
              z + 1))
        return false;
      const int periodic = source_->ConnPeriodic(b, z + 1, i);
      if (periodic == CG_ERROR && !Ok(periodic, "a connectivity's periodicity", b, z + 1))
        return false;
      if (!quiet_) lastText_ = cg_get_error();
      if (pairs < 0) {
        // A range: its points in order, the first index running fastest.
        std::vector<cgsize_t> expanded;
        const std::int64_t size = RangePoints(list.data(), dims, donorPoints);
        if (size != donorPoints) {
          ++declared.unread;
          continue;
        }
        cgsize_t point[3] = {list[0], dims > 1 ? list[1] : 1, dims > 2 ? list[2] : 1};
        for (std::int64_t p = 0; p < size; ++p) {
          expanded.insert(expanded.end(), point, point + dims);
          for (int d = 0; d < dims; ++d) {
            if (point[d] != list[dims + d]) {
              point[d] += list[dims + d] >= list[d] ? 1 : -1;
              break;
            }
            point[d] = list[d];
          }
        }
        list.swap(expanded);
        pairs = size;
      }
      if (faces) {
        // The faces' vertices of either side, each joined with the vertex of the
        // other side at its point.
        std::vector<int> side[2];
        std::int64_t outside = 0;
        for (std::int64_t p = 0; p < pairs; ++p)
          if (!VerticesOf(z, location, &list[static_cast<std::size_t>(p * dims)], dims, side[0]))
            ++outside;
        for (std::int64_t p = 0; p < donorPoints; ++p)
          if (!VerticesOf(donor, donorLocation,
                          &donorList[static_cast<std::size_t>(p * donorDims)], donorDims,
                          side[1]))
            ++outside;
        if (outside > 0)
          LeaveOut(FormatHostMessage("faces or cells named by connectivities of base %s that "
                                     "their zones do not hold",
                                     baseName_.c_str()),
                   outside);
        if (periodic == CG_OK) {
          // Periodic faces lie apart: their vertices keep their own nodes.
          std::sort(side[0].begin(), side[0].end());
          declared.periodicRanged += std::unique(side[0].begin(), side[0].end()) - side[0].begin();
          continue;
        }
        std::sort(side[0].begin(), side[0].end());
        const std::int64_t own = std::unique(side[0].begin(), side[0].end()) - side[0].begin();
        side[0].resize(static_cast<std::size_t>(own));
        std::int64_t paired = 0;
        std::int64_t apart = join_.JoinSides(side[0], side[1], CgnsBaseJoin::kAbutting, paired);
        // Faces meet whole; cells beside the interface meet by one face each, so
        // only cells none of whose vertices meet lie apart, and faces against
        // cells lie apart where a vertex of a face lies at none of the cells'.
        if (location != CGNS_ENUMV(CellCenter) && donorLocation == CGNS_ENUMV(CellCenter))
          apart = own - paired;
        if (location == CGNS_ENUMV(CellCenter) ? paired == 0 : apart > 0)
          DeclaredApart(name, z,
                        FormatHostMessage("%lld of the vertices of its faces lie at no vertex of "
                                          "the other side's and are not joined",
                                          static_cast<long long>(apart)));
        continue;
      }
      std::int64_t apart = 0;
      for (std::int64_t p = 0; p < pairs; ++p)
        JoinPair(VertexAt(z, &list[static_cast<std::size_t>(p * dims)], dims),
                 VertexAt(donor, &donorList[static_cast<std::size_t>(p * donorDims)], donorDims),
                 CgnsBaseJoin::kAbutting, periodic == CG_OK, declared, apart);
      DeclaredPairsApart(name, z, apart, pairs);
    }
    return true;
  }

  // Joins the held base's vertices (as its declarations pair them, or where it
  // declares none, where they lie at one point), then hands over its nodes and
  // elements.
  bool JoinBase(int b, int cellDim, bool declares) {
    join_.Index();
    Declared declared;
    if (declares) {
      for (int z = 0; z < join_.Zones(); ++z) {
        if (join_.Zone(z).name.empty()) continue;
        if (!JoinOneToOne(b, z, cellDim, declared) ||
            !JoinConnectivities(b, z, cellDim, declared))
          return false;
      }
    }
    // Where the base declares its connectivity, vertices at or near another zone's
    // that it does not join are only named.
    std::vector<std::int64_t>& overlapping = declared.overlapping;
    std::sort(overlapping.begin(), overlapping.end());
    const std::vector<CgnsBaseJoin::Coincident> found = join_.JoinCoincident(!declares, overlapping);
    {
      auto names = [&](const std::vector<int>& zones) {
        std::string list;
        for (const int other : zones) list += (list.empty() ? "" : ", ") + join_.Zone(other).name;
        return (zones.size() > 1 ? "zones " : "zone ") + list;
      };
      for (int z = 0; z < join_.Zones(); ++z) {
        const CgnsBaseJoin::Coincident& zone = found[static_cast<std::size_t>(z)];
        const char* zoneName = join_.Zone(z).name.c_str();
        if (zone.repeats >= 0)
          Doubt(FormatHostMessage(
              "Warning: CGNS file %s: zone %s of base %s repeats cells of zone %s (they lie on "
              "the same points); it is not joined with the zones it touches and keeps nodes of "
              "its own\n",
              path_.c_str(), zoneName, baseName_.c_str(),
              join_.Zone(zone.repeats).name.c_str()));
        if (zone.joined > 0 && logUnits_)
          Log(FormatHostMessage(
              "CGNS file %s: %d nodes of zone %s of base %s lie where nodes of %s lie; each is "
              "merged with the nearest of them\n",
              path_.c_str(), zone.joined, zoneName, baseName_.c_str(), names(zone.with).c_str()));
        // Vertices at or near another zone's that stay apart.
        for (const bool at : {true, false}) {
          const int count = at ? zone.at : zone.near;
          if (count > 0)
            Doubt(FormatHostMessage(
                at ? "Warning: CGNS file %s: %d nodes of zone %s of base %s lie at nodes of %s, "
                     "but no connectivity of the file joins them; they are not merged, and the "
                     "grid may hold a gap there\n"
                   : "Warning: CGNS file %s: %d nodes of zone %s of base %s lie within a tenth of "
                     "an edge of nodes of %s but not at them; they are not merged, and the grid "
                     "may hold a gap there\n",
                path_.c_str(), count, zoneName, baseName_.c_str(),
                names(at ? zone.atWith : zone.nearWith).c_str()));
        }
      }
    }
    const char* rules[] = {"its one-to-one interfaces pair them",
                           "its abutting connectivities pair them", nullptr};
    for (int rule = 0; rule < 2; ++rule)
      if (join_.Joined(static_cast<CgnsBaseJoin::Rule>(rule)) > 0 && logUnits_)
        Log(FormatHostMessage("CGNS file %s: %d vertices of base %s are joined with another as %s\n",
                              path_.c_str(), join_.Joined(static_cast<CgnsBaseJoin::Rule>(rule)),
                              baseName_.c_str(), rules[rule]));
    const std::int64_t periodicPairs = declared.PeriodicPairs();
    if (periodicPairs > 0 && logUnits_)
      Log(FormatHostMessage(
          "CGNS file %s: %lld vertex pairs of periodic interfaces of base %s lie apart and keep "
          "their own nodes\n",
          path_.c_str(), static_cast<long long>(periodicPairs), baseName_.c_str()));
    if (join_.Refused() > 0)
      LeaveOut(FormatHostMessage("joins of base %s that would join two vertices of one element",
                                 baseName_.c_str()),
               join_.Refused());
    if (declared.outside > 0)
      LeaveOut(FormatHostMessage("joins of base %s naming a vertex outside its zone",
                                 baseName_.c_str()),
               declared.outside);
    if (declared.unread > 0)
      LeaveOut(FormatHostMessage("connectivities of base %s that pair no vertices the import reads "
                                 "(another base's zone, another location, or no point list)",
                                 baseName_.c_str()),
               declared.unread);

    // The nodes, in the order of their first vertices, in runs; the node list
    // takes room for them all at once.
    Brenn::LargeVector<int> node, made;
    join_.Number(nodeCounter_, node, made);
    sink_.ExpectNodes(made.size());
    std::vector<double> xyz[3];
    for (std::size_t from = 0; from < made.size(); from += kCellRun) {
      const std::size_t to = std::min(made.size(), from + static_cast<std::size_t>(kCellRun));
      for (auto& axis : xyz) axis.clear();
      for (std::size_t i = from; i < to; ++i) {
        const std::size_t v = static_cast<std::size_t>(made[i]);
        xyz[0].push_back(join_.x[v]);
        xyz[1].push_back(join_.y[v]);
        xyz[2].push_back(join_.z[v]);
      }
      sink_.AddNodes(nodeCounter_ + static_cast<int>(from), xyz[0].data(), xyz[1].data(),
                     xyz[2].data(), to - from);
    }
    nodeCounter_ += static_cast<int>(made.size());
    // The coordinates are the host's now: what only the joining needed goes back
    // before the elements are made.
    Brenn::LargeVector<int>().swap(made);
    join_.ReleaseCoordinates();
    // The elements, in the order read.
    for (const HeldRun& run : held_) {
      const CgnsBaseJoin::ZoneShape& zone = join_.Zone(run.zone);
      if (run.count == 0) {
        MakeHexahedra(run.collector, zone.n, run.firstId, [&](std::int64_t v) {
          return node[static_cast<std::size_t>(zone.offset + v)];
        });
        continue;
      }
      int* ids = join_.ids.data() + run.from;
      const std::size_t entries = run.count * static_cast<std::size_t>(run.npe);
      for (std::size_t e = 0; e < entries; ++e) ids[e] = node[static_cast<std::size_t>(ids[e] - 1)];
      sink_.AddElements(run.collector, run.code, run.firstId, run.npe, ids, run.count);
    }
    join_.Clear();
    held_.clear();
    return true;
  }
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
      Brenn::LogError(FormatHostMessage("Error reading CGNS file %s: %s\n", path.c_str(),
                                        walkedFailure.c_str()));
    return 1;
  } catch (const std::bad_alloc&) {
    Brenn::LogError(
        FormatHostMessage("Error, not enough memory to read CGNS file %s\n", path.c_str()));
    return 1;
  }
}

}  // namespace BrennVorn
