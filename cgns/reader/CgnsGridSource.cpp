#include "cgns/reader/CgnsGridSource.h"

#include <cgns_io.h>
#include <hdf5.h>

#include <algorithm>
#include <climits>
#include <map>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cgns/reader/CgnsStorageCheck.h"
#include "cgns/reader/CgnsStorageParts.h"
#include "foundation/services/MessageList.h"

namespace BrennVorn {

namespace {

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
// nothing but zones (numbered in the order of their names, as the library does),
// each with its zone type and one GridCoordinates node of three double arrays of
// the zone's vertices: an unstructured zone also with sections of one fixed-size
// element type, each holding only its element range and connectivity (4-byte
// integers, one node list per element); a structured zone with nothing else, its
// index dimension the base's cell dimension, a cell fewer than vertices along each
// index and no boundary vertices. For such a file the library's calls give what the walk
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
    newer_ = tree.newer;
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
        const double upTo = newer_ ? (CGNS_VERSION / 1000 + 2) * 1000 : CGNS_VERSION + 1;
        if (node.name != "CGNSLibraryVersion" || node.valueCount != 1 ||
            !(thousandths >= 3000 && thousandths < upTo))
          return Unread("its CGNSLibraryVersion node does not hold one version number");
        ++versions;
      } else if (node.label == "CGNSBase_t") {
        if (!IndexBase(child)) return false;
      } else if (!newer_) {
        return false;
      }
    }
    return versions == 1 || Unread("it holds no single CGNSLibraryVersion node");
  }

  // Why the tree of a newer library's file cannot be read; empty when it can.
  const std::string& Why() const { return why_; }
  // What of a newer library's file the grid's read passes over although the
  // library's read of an older file takes it, by what it is.
  const std::map<std::string, std::int64_t>& PassedOver() const { return passedOver_; }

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
  int ZoneType(int b, int z, CGNS_ENUMT(ZoneType_t) * type) override {
    *type = ZoneAt(b, z).indexDim > 0 ? CGNS_ENUMV(Structured) : CGNS_ENUMV(Unstructured);
    return CG_OK;
  }
  int IndexDim(int b, int z, int* indexDim) override {
    *indexDim = std::max(1, ZoneAt(b, z).indexDim);
    return CG_OK;
  }
  int ZoneRead(int b, int z, char* name, cgsize_t* size) override {
    const Zone& zone = ZoneAt(b, z);
    const CgnsWalkedNode& node = Node(zone.node);
    CopyName(node.name, name);
    const int count = 3 * std::max(1, zone.indexDim);
    for (int i = 0; i < count; ++i)
      size[i] = static_cast<cgsize_t>(node.values[static_cast<std::size_t>(i)]);
    return CG_OK;
  }
  int NCoords(int b, int z, int* count) override {
    *count = static_cast<int>(ZoneAt(b, z).coordinates.size());
    return CG_OK;
  }
  int CoordInfo(int b, int z, int c, CGNS_ENUMT(DataType_t) * type, char* name) override {
    const CgnsWalkedNode& node = Node(ZoneAt(b, z).coordinates[static_cast<std::size_t>(c - 1)]);
    *type = node.dataType == "R4" ? CGNS_ENUMV(RealSingle) : CGNS_ENUMV(RealDouble);
    CopyName(node.name, name);
    return CG_OK;
  }
  int CoordRead(int b, int z, int c, const char*, const cgsize_t* rangeMin,
                const cgsize_t* rangeMax, double* values) override {
    const Zone& zone = ZoneAt(b, z);
    const CgnsWalkedNode& node = Node(zone.coordinates[static_cast<std::size_t>(c - 1)]);
    return ReadHeldRange(node, std::max(1, zone.indexDim), rangeMin, rangeMax, values);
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
    if (!id.Opened()) return CG_ERROR;
    if (newer_)
      return ReadIntegers(id.Id(), static_cast<hsize_t>(from - 1),
                          static_cast<hsize_t>(to - from + 1), connectivity);
    return ReadRange(id.Id(), 1, &from, &to, connectivity);
  }
  int ElementsRead(int b, int z, int s, cgsize_t* connectivity) override {
    const ConnectivityId id(*this, b, z, s);
    if (!id.Opened()) return CG_ERROR;
    if (newer_)
      return ReadIntegers(id.Id(), 0,
                          static_cast<hsize_t>(Node(SectionAt(b, z, s).connectivity).dimensions[0]),
                          connectivity);
    return Status(cgio_read_all_data(tree_->file, id.Id(), connectivity));
  }
  // A mixed section of a newer library's file: each element's type and nodes, as
  // an older file holds them, beside the offsets where each element starts, which
  // must agree with them.
  int MixedElementsRead(int b, int z, int s, cgsize_t* connectivity) override {
    const Section& section = SectionAt(b, z, s);
    if (!newer_ || section.offsets == 0) {
      error_ = "the mixed section has no ElementStartOffset array";
      return CG_ERROR;
    }
    const std::int64_t size = Node(section.connectivity).dimensions[0];
    if (ElementsRead(b, z, s, connectivity) != CG_OK) return CG_ERROR;
    const std::int64_t elements = static_cast<std::int64_t>(section.end) - section.start + 1;
    std::vector<cgsize_t> offsets(static_cast<std::size_t>(elements + 1));
    {
      const ConnectivityId id(*this, b, z, s, "ElementStartOffset");
      if (!id.Opened() ||
          ReadIntegers(id.Id(), 0, offsets.size(), offsets.data()) != CG_OK)
        return CG_ERROR;
    }
    std::int64_t at = 0;
    for (std::int64_t e = 0; e < elements; ++e) {
      int npe = 0;
      const std::int64_t next = offsets[static_cast<std::size_t>(e + 1)];
      const bool known =
          at < size && cg_npe(static_cast<CGNS_ENUMT(ElementType_t)>(connectivity[at]), &npe) ==
                           CG_OK;
      // An element of a type the import does not know is named by the reader.
      if (!known || npe < 1) break;
      if (offsets[static_cast<std::size_t>(e)] != at || next != at + 1 + npe) {
        error_ = FormatHostMessage(
            "the ElementStartOffset array of the mixed section gives element %lld (of type %s) "
            "%lld entries, not the %d of its type",
            static_cast<long long>(section.start + e),
            cg_ElementTypeName(static_cast<CGNS_ENUMT(ElementType_t)>(connectivity[at])),
            static_cast<long long>(next - offsets[static_cast<std::size_t>(e)]), 1 + npe);
        return CG_ERROR;
      }
      at = next;
    }
    return CG_OK;
  }
  // A tree of the plain shape declares no units, data classes, conversion factors
  // and connectivity; a newer library's file may declare units, data classes and
  // conversion factors, read from the record, nearest place first as the library
  // looks for them.
  CGNS_ENUMT(LengthUnits_t) LengthUnit(int b, int z, const char* name) override {
    for (int place = 0; place < 4; ++place) {
      const int units = ChildOf(Place(b, z, name, place), "DimensionalUnits_t");
      if (units < 0) continue;
      const std::string& text = Node(units).text;
      if (text.size() < 64) continue;
      std::string length = text.substr(32, 32);
      length.erase(length.find_last_not_of(std::string(" \0", 2)) + 1);
      for (int u = 0; u < NofValidLengthUnits; ++u)
        if (length == LengthUnitsName[u]) {
          if (u != CGNS_ENUMV(LengthUnitsNull)) return static_cast<CGNS_ENUMT(LengthUnits_t)>(u);
          length.clear();
        }
      if (!length.empty()) return CGNS_ENUMV(LengthUnitsUserDefined);
    }
    return CGNS_ENUMV(LengthUnitsNull);
  }
  CGNS_ENUMT(DataClass_t) DataClass(int b, int z, const char* name) override {
    for (int place = 0; place < 4; ++place) {
      const int found = ChildOf(Place(b, z, name, place), "DataClass_t");
      if (found < 0) continue;
      std::string text = Node(found).text;
      text.erase(text.find_last_not_of(std::string(" \0", 2)) + 1);
      for (int c = 1; c < NofValidDataClass; ++c)
        if (text == DataClassName[c]) return static_cast<CGNS_ENUMT(DataClass_t)>(c);
    }
    return CGNS_ENUMV(DataClassNull);
  }
  int Conversion(int b, int z, const char* name, double* factors) override {
    const int found = ChildOf(Place(b, z, name, 0), "DataConversion_t");
    if (found < 0) return CG_NODE_NOT_FOUND;
    const CgnsWalkedNode& node = Node(found);
    if (node.valueCount != 2) {
      error_ = "they are of data type " + node.dataType + ", not two real numbers";
      return CG_ERROR;
    }
    factors[0] = node.real;
    factors[1] = node.second;
    return CG_OK;
  }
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
    int offsets = 0;  // the ElementStartOffset array of a newer library's file; 0: none
    cgsize_t start = 0, end = 0;
    int npe = 0;
  };
  struct Zone {
    int node = 0;
    int grid = -1;  // its GridCoordinates node
    int indexDim = 0;  // of a structured zone; 0: unstructured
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
  static bool IsArray(const CgnsWalkedNode& node, const char* type, bool held = true,
                      int dimensions = 1) {
    return node.label == "DataArray_t" && node.dataType == type &&
           node.dimensionCount == std::max(1, dimensions) && (node.id != 0 || !held);
  }
  // An integer array of a newer library's file: 4- or 8-byte integers.
  static bool IsIntegers(const CgnsWalkedNode& node) {
    return IsArray(node, "I4", false) || IsArray(node, "I8", false);
  }

  // Records why a newer library's file cannot be read; false.
  bool Unread(const std::string& why) {
    if (why_.empty()) why_ = why;
    return false;
  }
  void PassOver(const std::string& what) { ++passedOver_[what]; }

  // The node of place 0 (the coordinate array name of zone z), 1 (its
  // GridCoordinates), 2 (the zone) or 3 (the base); -1 when there is none.
  int Place(int b, int z, const char* name, int place) const {
    const Base& base = bases_[static_cast<std::size_t>(b - 1)];
    if (place == 3) return base.node;
    const Zone& zone = base.zones[static_cast<std::size_t>(z - 1)];
    if (place == 2) return zone.node;
    if (place == 1) return zone.grid;
    for (const int array : zone.coordinates)
      if (Node(array).name == name) return array;
    return -1;
  }
  // The first child of node of that label; -1 when there is none.
  int ChildOf(int node, const char* label) const {
    if (node < 0) return -1;
    for (const int child : Children(node))
      if (Node(child).label == label) return child;
    return -1;
  }

  // The node of zone z of base b, opened by its path once for the reads of its
  // sections (the last zone's is released); 0 when it cannot be opened.
  double ZoneNode(int b, int z) {
    if (zoneNode_.base == b && zoneNode_.zone == z) return zoneNode_.id;
    zoneNode_.Release();
    zoneNode_.file = tree_->file;
    zoneNode_.base = b;
    zoneNode_.zone = z;
    const std::string path = "/" + Node(bases_[static_cast<std::size_t>(b - 1)].node).name + "/" +
                             Node(ZoneAt(b, z).node).name;
    double root = 0, id = 0;
    if (Status(cgio_get_root_id(tree_->file, &root)) == CG_OK &&
        Status(cgio_get_node_id(tree_->file, root, path.c_str(), &id)) == CG_OK)
      zoneNode_.id = id;
    return zoneNode_.id;
  }
  struct HeldNode {
    HeldNode() = default;
    HeldNode(const HeldNode&) = delete;
    HeldNode& operator=(const HeldNode&) = delete;
    ~HeldNode() { Release(); }
    void Release() {
      if (id != 0) cgio_release_id(file, id);
      id = 0;
    }
    int file = -1, base = 0, zone = 0;
    double id = 0;
  };

  // The connectivity array of section s of zone z of base b, opened from its zone's
  // node for one read and released after it.
  class ConnectivityId {
   public:
    ConnectivityId(WalkedSource& source, int b, int z, int s,
                   const char* array = "ElementConnectivity")
        : source_(source) {
      const double zone = source.ZoneNode(b, z);
      const std::string path =
          source.Node(source.ZoneAt(b, z).sections[static_cast<std::size_t>(s - 1)].node).name +
          "/" + array;
      opened_ = zone != 0 &&
                source.Status(cgio_get_node_id(source.tree_->file, zone, path.c_str(), &id_)) ==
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
    if (node.valueCount != 2)
      return Unread("base " + node.name + " does not hold its cell and physical dimensions");
    Base base;
    base.node = index;
    base.cellDim = static_cast<int>(node.values[0]);
    const std::int64_t physDim = node.values[1];
    if (base.cellDim < 1 || base.cellDim > 3 || physDim < base.cellDim || physDim > 3)
      return Unread("base " + node.name + " declares dimensions this import does not read");
    base.physDim = static_cast<int>(physDim);
    // The library numbers a base's zones in the order of their names. A newer
    // library's file keeps what else the base holds (families, reference states,
    // descriptions) for the units' lookups, or passes it over as the library's
    // read of an older file does.
    std::vector<int> zones;
    for (const int child : Children(index)) {
      if (Node(child).label == "Zone_t")
        zones.push_back(child);
      else if (!newer_)
        return false;
    }
    std::sort(zones.begin(), zones.end(), [&](int left, int right) {
      return std::strcmp(Node(left).name.c_str(), Node(right).name.c_str()) < 0;
    });
    for (const int child : zones) {
      base.zones.emplace_back();
      if (!IndexZone(child, base.cellDim, base.zones.back())) return false;
    }
    bases_.push_back(std::move(base));
    return true;
  }

  bool IndexZone(int index, int cellDim, Zone& zone) {
    const CgnsWalkedNode& node = Node(index);
    const std::string where = "zone " + node.name;
    // The zone type comes first: it decides the shape of the sizes.
    int zoneTypes = 0;
    bool structured = false;
    for (const int child : Children(index)) {
      const CgnsWalkedNode& part = Node(child);
      if (part.label != "ZoneType_t") continue;
      if (part.name != "ZoneType" || !Children(child).empty() ||
          (part.text != "Unstructured" && part.text != "Structured"))
        return Unread(where + " is of a zone type this import does not read");
      structured = part.text == "Structured";
      ++zoneTypes;
    }
    if (zoneTypes != 1) return Unread(where + " does not declare one zone type");
    // Per index dimension (one unstructured, the base's cell dimension structured):
    // vertex, cell and boundary vertex counts.
    const int indexDim = structured ? cellDim : 1;
    if (node.valueCount != 3 * indexDim || node.dimensionCount != 2 ||
        node.dimensions[0] != indexDim || node.dimensions[1] != 3)
      return Unread(where + " does not hold the sizes of its index dimensions");
    for (int i = 0; i < 3 * indexDim; ++i)
      if (node.values[static_cast<std::size_t>(i)] > INT_MAX)
        return Unread(where + " is larger than this import reads");
    // An unstructured zone's vertex count; a structured zone's arrays are
    // checked against its sizes per index, so no product of them is formed.
    std::int64_t vertices = 0;
    if (structured) {
      // A structured zone of the plain shape: a cell fewer than vertices along
      // every index, no boundary vertices.
      for (int d = 0; d < indexDim; ++d) {
        const std::size_t at = static_cast<std::size_t>(d);
        if (node.values[at] < 2 || node.values[at + static_cast<std::size_t>(indexDim)] !=
                                       node.values[at] - 1 ||
            node.values[at + 2 * static_cast<std::size_t>(indexDim)] != 0)
          return Unread(where + " declares sizes this import does not read");
      }
      zone.indexDim = indexDim;
    } else {
      vertices = node.values[0];
      if (vertices < 1 || node.values[1] < 1 || node.values[2] < 0 || node.values[2] > vertices)
        return Unread(where + " declares sizes this import does not read");
    }
    zone.node = index;
    int grids = 0;
    for (const int child : Children(index)) {
      const CgnsWalkedNode& part = Node(child);
      if (part.label == "ZoneType_t") {
        continue;
      } else if (part.label == "GridCoordinates_t" && (!newer_ || part.name == "GridCoordinates")) {
        if (part.name != "GridCoordinates" || part.dataType != "MT" ||
            (!newer_ && Children(child).size() != 3))
          return false;
        for (const int array : Children(child)) {
          const CgnsWalkedNode& axis = Node(array);
          // A newer library's file may also declare units and data classes there.
          if (newer_ && axis.label != "DataArray_t") continue;
          if (!(IsArray(axis, "R8", true, zone.indexDim) ||
                (newer_ && IsArray(axis, "R4", true, zone.indexDim))) ||
              (!newer_ && !Children(array).empty()))
            return Unread("coordinate " + axis.name + " of " + where +
                          " is not an array of real numbers");
          for (int d = 0; d < std::max(1, zone.indexDim); ++d)
            if (axis.dimensions[static_cast<std::size_t>(d)] !=
                (structured ? node.values[static_cast<std::size_t>(d)] : vertices))
              return Unread("coordinate " + axis.name + " of " + where +
                            " does not hold a value for each vertex");
          zone.coordinates.push_back(array);
        }
        zone.grid = child;
        ++grids;
      } else if (part.label == "Elements_t" && !structured) {
        zone.sections.emplace_back();
        if (!IndexSection(child, zone.sections.back())) return false;
      } else if (!newer_) {
        return false;
      } else if (part.label == "ZoneGridConnectivity_t") {
        // The connections a newer library's file declares between zones are not
        // read: the zones of a base are joined where their vertices meet.
        for (const int connection : Children(child)) {
          const std::string& label = Node(connection).label;
          if (label == "GridConnectivity1to1_t" || label == "GridConnectivity_t")
            PassOver(
                "connections between zones declared in a file of CGNS library version 4 (not "
                "read; the zones are joined where their vertices meet)");
        }
      }
      // Anything else (boundary conditions, solutions, families, descriptions) is
      // passed over, as the library's read of an older file passes it over.
    }
    return grids == 1 || (newer_ && grids == 0);
  }

  bool IndexSection(int index, Section& section) {
    const CgnsWalkedNode& node = Node(index);
    const std::string where = "section " + node.name;
    if (node.valueCount != 2 || node.dimensionCount != 1)
      return Unread(where + " does not hold its element type");
    const std::int64_t type = node.values[0];
    const bool poly = newer_ && (type == CGNS_ENUMV(MIXED) || type == CGNS_ENUMV(NGON_n) ||
                                 type == CGNS_ENUMV(NFACE_n));
    // A type without an element type code is passed over by the reader, but its
    // section must still be of the plain shape.
    if (!poly && (type <= CGNS_ENUMV(ElementTypeUserDefined) || type == CGNS_ENUMV(MIXED) ||
                  type >= NofValidElementTypes ||
                  cg_npe(static_cast<CGNS_ENUMT(ElementType_t)>(type), &section.npe) != CG_OK ||
                  section.npe < 1))
      return Unread(where + " is of an element type this import does not read");
    section.node = index;
    int ranges = 0, arrays = 0, offsets = 0;
    for (const int child : Children(index)) {
      const CgnsWalkedNode& part = Node(child);
      if (!newer_ && !Children(child).empty()) return false;
      if (part.label == "IndexRange_t" && part.name == "ElementRange" && part.valueCount == 2 &&
          part.dimensionCount == 1) {
        section.start = static_cast<cgsize_t>(part.values[0]);
        section.end = static_cast<cgsize_t>(part.values[1]);
        if (part.values[0] > INT_MAX || part.values[1] > INT_MAX || part.values[0] < INT_MIN ||
            part.values[1] < INT_MIN)
          return Unread(where + " numbers its elements beyond what this import reads");
        ++ranges;
      } else if (part.name == "ElementConnectivity" &&
                 (newer_ ? IsIntegers(part) : IsArray(part, "I4", false))) {
        section.connectivity = child;
        ++arrays;
      } else if (newer_ && part.name == "ElementStartOffset" && IsIntegers(part)) {
        section.offsets = child;
        ++offsets;
      } else if (!newer_) {
        return false;
      }
      // A newer library's file: the parent elements and other data of a section
      // are passed over, as the library's read of an older file passes them over.
    }
    if (ranges != 1 || arrays != 1 || section.start < 1 || section.end < section.start)
      return Unread(where + " does not hold one element range and one connectivity array");
    const std::int64_t elements = static_cast<std::int64_t>(section.end) - section.start + 1;
    const std::int64_t nbndry = node.values[1];
    if (nbndry < 0 || nbndry > elements)
      return Unread(where + " declares more boundary elements than it holds");
    if (Node(section.connectivity).dimensions[0] > INT_MAX)
      return Unread(where + " holds more connectivity entries than this import reads");
    if (poly) {
      if (offsets != 1 || Node(section.offsets).dimensions[0] != elements + 1)
        return Unread(where + " of type " +
                      cg_ElementTypeName(static_cast<CGNS_ENUMT(ElementType_t)>(type)) +
                      " has no ElementStartOffset array of an offset per element and one more");
      return true;
    }
    return Node(section.connectivity).dimensions[0] == elements * section.npe ||
           Unread(where + " does not hold the nodes of each of its elements");
  }

  // Integers count from first (0-based) of a one-dimensional integer array of a
  // newer library's file (4- or 8-byte), read straight from its HDF5 data set
  // into 4-byte integers (a value beyond their range is read as the largest or
  // smallest of them, which no vertex or offset matches).
  int ReadIntegers(double id, hsize_t first, hsize_t count, cgsize_t* values) {
    const hid_t set = H5Dopen2(cgns_storage::Hdf5Handle(id), " data", H5P_DEFAULT);
    const hid_t space = set >= 0 ? H5Dget_space(set) : -1;
    const hid_t memory = H5Screate_simple(1, &count, nullptr);
    const bool read = count == 0 ||
        (space >= 0 && memory >= 0 && H5Sget_simple_extent_ndims(space) == 1 &&
         H5Sselect_hyperslab(space, H5S_SELECT_SET, &first, nullptr, &count, nullptr) >= 0 &&
         H5Dread(set, H5T_NATIVE_INT, memory, space, H5P_DEFAULT, values) >= 0);
    const std::string cause = read ? std::string() : cgns_storage::Hdf5FailureCause();
    if (memory >= 0) H5Sclose(memory);
    if (space >= 0) H5Sclose(space);
    if (set >= 0) H5Dclose(set);
    if (read) return CG_OK;
    error_ = "the data of an element array cannot be read" + Because(cause);
    return CG_ERROR;
  }

  // The entries from from to to (1-based, inclusive, per dimension) of an array of
  // that many dimensions, the first index running fastest.
  template <class Value>
  int ReadRange(double id, int dimensions, const cgsize_t* from, const cgsize_t* to,
                Value* values) {
    const cgsize_t stride[3] = {1, 1, 1}, one = 1;
    cgsize_t count = 1;
    for (int d = 0; d < dimensions; ++d) count *= to[d] - from[d] + 1;
    return Status(cgio_read_data(tree_->file, id, from, to, stride, 1, &count, &one, &count,
                                 stride, values));
  }

  // The same for a double array the walk holds, read straight from the data set
  // of its HDF5 group in the order the low-level interface reads it (the data
  // set's dimensions are the node's reversed), without the interface's own lookups
  // around the read. A range outside the node's dimensions is left to the
  // low-level interface, which says so. The data set is opened for the read alone:
  // held open, each would keep some 16 KiB for the whole reading.
  int ReadHeldRange(const CgnsWalkedNode& node, int dimensions, const cgsize_t* from,
                    const cgsize_t* to, double* values) {
    hsize_t start[3] = {}, count[3] = {};
    hsize_t total = 1;
    bool inside = dimensions <= 3 && node.dimensionCount == dimensions;
    for (int d = 0; inside && d < dimensions; ++d) {
      inside = from[d] >= 1 && to[d] >= from[d] &&
               to[d] <= node.dimensions[static_cast<std::size_t>(d)];
      start[dimensions - 1 - d] = static_cast<hsize_t>(from[d] - 1);
      count[dimensions - 1 - d] = static_cast<hsize_t>(to[d] - from[d] + 1);
      total *= count[dimensions - 1 - d];
    }
    if (!inside) return ReadRange(node.id, dimensions, from, to, values);
    const hid_t set = H5Dopen2(cgns_storage::Hdf5Handle(node.id), " data", H5P_DEFAULT);
    const hid_t space = set >= 0 ? H5Dget_space(set) : -1;
    const hid_t memory = H5Screate_simple(1, &total, nullptr);
    const bool read =
        space >= 0 && memory >= 0 && H5Sget_simple_extent_ndims(space) == dimensions &&
        H5Sselect_hyperslab(space, H5S_SELECT_SET, start, nullptr, count, nullptr) >= 0 &&
        H5Dread(set, H5T_NATIVE_DOUBLE, memory, space, H5P_DEFAULT, values) >= 0;
    const std::string cause = read ? std::string() : cgns_storage::Hdf5FailureCause();
    if (memory >= 0) H5Sclose(memory);
    if (space >= 0) H5Sclose(space);
    if (set >= 0) H5Dclose(set);
    if (read) return CG_OK;
    error_ = "the data of a coordinate array cannot be read" + Because(cause);
    return CG_ERROR;
  }

  // What the HDF5 library said, in brackets, when it said something.
  static std::string Because(const std::string& cause) {
    return cause.empty() ? cause : " (the HDF5 library: " + cause + ")";
  }

  int Status(int status) {
    if (status == CG_OK) return CG_OK;
    char text[CGIO_MAX_ERROR_LENGTH + 1] = {};
    cgio_error_message(text);
    error_ = text;
    return CG_ERROR;
  }

  const CgnsWalkedTree* tree_ = nullptr;
  // Whether the tree is that of a newer library's file, why it cannot be read, and
  // what its read passes over.
  bool newer_ = false;
  std::string why_;
  std::map<std::string, std::int64_t> passedOver_;
  std::vector<std::vector<int>> children_;
  std::vector<Base> bases_;
  std::string error_;
  // The zone whose sections were read last.
  HeldNode zoneNode_;
};

}  // namespace

std::unique_ptr<GridSource> CgnsLibrarySource(int fn) {
  return std::unique_ptr<GridSource>(new LibrarySource(fn));
}

std::unique_ptr<GridSource> CgnsWalkedSource(const CgnsWalkedTree& tree, std::string* why,
                                             std::map<std::string, std::int64_t>* passedOver) {
  std::unique_ptr<WalkedSource> source(new WalkedSource);
  if (!source->Index(tree)) {
    if (why != nullptr)
      *why = !tree.unreadable.empty() ? tree.unreadable
             : !source->Why().empty() ? source->Why()
                                      : std::string("its tree is not of a shape this import reads");
    return nullptr;
  }
  if (passedOver != nullptr) *passedOver = source->PassedOver();
  return std::unique_ptr<GridSource>(source.release());
}

}  // namespace BrennVorn
