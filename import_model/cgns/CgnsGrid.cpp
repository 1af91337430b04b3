#include "import_model/cgns/CgnsGrid.h"

#include <cgnslib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <new>

#include "foundation/core/StringFunctions.h"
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

class GridReader {
 public:
  explicit GridReader(CgnsGridSink& sink) : sink_(sink) {}

  bool Read(const std::string& path, int& unitSystem) {
    path_ = path;
    const std::string refused = CheckCgnsStorage(path, fileSize_);
    if (!refused.empty())
      return Fail(
          FormatHostMessage("Error reading CGNS file %s: %s\n", path.c_str(), refused.c_str()));
    if (!Ok(file_.Open(path) ? CG_OK : CG_ERROR)) return false;
    fn_ = file_.Index();
    unitSystem = ReadUnitSystem();
    int nbases = 0;
    if (!Ok(cg_nbases(fn_, &nbases))) return false;
    for (int b = 1; b <= nbases; ++b) {
      char baseName[33] = {};
      int cellDim = 0, physDim = 0, nzones = 0;
      if (!Ok(cg_base_read(fn_, b, baseName, &cellDim, &physDim)) ||
          !Ok(cg_nzones(fn_, b, &nzones)))
        return false;
      for (int z = 1; z <= nzones; ++z)
        if (!ReadZone(b, z, cellDim)) return false;
    }
    return true;
  }

 private:
  // True for CG_OK; otherwise logs the library's own text.
  bool Ok(int status) {
    if (status == CG_OK) return true;
    Log(FormatHostMessage("Error reading CGNS file %s: %s\n", path_.c_str(), cg_get_error()));
    return false;
  }

  bool Fail(const std::string& message) {
    Log(message);
    return false;
  }

  // The length unit of the first base, when the file gives one there.
  int ReadUnitSystem() {
    CGNS_ENUMT(MassUnits_t) mass;
    CGNS_ENUMT(LengthUnits_t) length;
    CGNS_ENUMT(TimeUnits_t) time;
    CGNS_ENUMT(TemperatureUnits_t) temperature;
    CGNS_ENUMT(AngleUnits_t) angle;
    int nbases = 0;
    if (cg_nbases(fn_, &nbases) != CG_OK || nbases < 1 || cg_goto(fn_, 1, "end") != CG_OK) return 4;
    if (cg_units_read(&mass, &length, &time, &temperature, &angle) != CG_OK) return 4;
    return UnitSystemOfLength(length);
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
    if (!Ok(cg_zone_type(fn_, b, z, &type))) return false;
    if (type != CGNS_ENUMV(Structured) && type != CGNS_ENUMV(Unstructured)) return true;
    int indexDim = 0;
    if (!Ok(cg_index_dim(fn_, b, z, &indexDim))) return false;
    // cg_zone_read writes three sizes per index dimension.
    if (indexDim < 1 || indexDim > 3)
      return Fail(FormatHostMessage("Error, unknown cell dimension %d\n", indexDim));
    char zoneName[33] = {};
    cgsize_t size[9] = {};
    if (!Ok(cg_zone_read(fn_, b, z, zoneName, size))) return false;
    zoneVertices_ = 0;
    if (type == CGNS_ENUMV(Structured)) return ReadStructuredZone(b, z, cellDim, zoneName, size);
    return ReadUnstructuredZone(b, z, size[0]);
  }

  bool ReadStructuredZone(int b, int z, int cellDim, const std::string& zoneName,
                          const cgsize_t* size) {
    if (cellDim < 1 || cellDim > 3)
      return Fail(FormatHostMessage("Error, unknown cell dimension %d\n", cellDim));
    const std::int64_t ni = size[0], nj = size[1], nk = size[2];
    std::int64_t count = 1;
    for (int d = 0; d < cellDim; ++d) {
      if (size[d] < 0)
        return Fail(FormatHostMessage("Error, bad zone size in %s\n", zoneName.c_str()));
      count *= size[d];
      if (!Reserve(nodeCounter_, count, "nodes")) return false;
    }
    const int first = nodeCounter_;
    cgsize_t rangeMin[3] = {1, 1, 1};
    cgsize_t rangeMax[3] = {size[0], size[1], size[2]};
    if (!ReadZoneNodes(b, z, static_cast<int>(count), rangeMin, rangeMax)) return false;
    if (cellDim != 3) return true;

    const std::int64_t cells = (ni - 1) * (nj - 1) * (nk - 1);
    if (cells > 0 && !Reserve(elementCounter_, cells, "elements")) return false;
    auto v = [&](std::int64_t i, std::int64_t j, std::int64_t k) {
      return static_cast<int>(first + i + ni * (j + nj * k));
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
    if (!Ok(cg_nsections(fn_, b, z, &nsections))) return false;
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
    if (!Ok(cg_ncoords(fn_, b, z, &ncoords))) return false;
    if (ncoords != 3) return Fail(FormatHostMessage("Error, nb of coords isn't 3\n"));
    // Each vertex takes at least four bytes of the file per coordinate.
    if (static_cast<std::int64_t>(count) * 4 > fileSize_)
      return Fail(
          FormatHostMessage("Error reading CGNS file %s: zone %d of base %d declares %d vertices, "
                            "more than the file holds\n",
                            path_.c_str(), z, b, count));
    const std::int64_t length = run > 0 && run < count ? run : count;
    std::unique_ptr<double[]> xyz[3];
    char names[3][33] = {};
    // The zone's vertex v is node firstNode_ + v - 1.
    firstNode_ = nodeCounter_;
    zoneVertices_ = count;
    if (length < count) sink_.ExpectNodes(static_cast<std::size_t>(count));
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
          if (!Ok(cg_coord_info(fn_, b, z, c + 1, &dataType, names[c]))) return false;
          // Single precision is widened by the library as it reads.
          if (dataType != CGNS_ENUMV(RealSingle) && dataType != CGNS_ENUMV(RealDouble))
            return Fail(FormatHostMessage("Error, coordinate %s is not real but of data type %d\n",
                                          names[c], static_cast<int>(dataType)));
          xyz[c].reset(new double[static_cast<std::size_t>(std::max<std::int64_t>(length, 1))]());
        }
        if (size > 0 && !Ok(cg_coord_read(fn_, b, z, names[c], CGNS_ENUMV(RealDouble), rangeMin,
                                          rangeMax, xyz[c].get())))
          return false;
      }
      sink_.AddNodes(nodeCounter_, xyz[0].get(), xyz[1].get(), xyz[2].get(),
                     static_cast<std::size_t>(size));
      nodeCounter_ += static_cast<int>(size);
      from += size;
    } while (from < count);
    return true;
  }

  bool ReadSection(int b, int z, int s) {
    char name[33] = {};
    CGNS_ENUMT(ElementType_t) type;
    cgsize_t start = 0, end = 0, dataSize = 0;
    int nbndry = 0, parentFlag = 0;
    if (!Ok(cg_section_read(fn_, b, z, s, name, &type, &start, &end, &nbndry, &parentFlag)) ||
        !Ok(cg_ElementDataSize(fn_, b, z, s, &dataSize)))
      return false;
    if (type == CGNS_ENUMV(ElementTypeNull) || type == CGNS_ENUMV(ElementTypeUserDefined) ||
        type == CGNS_ENUMV(NGON_n) || type == CGNS_ENUMV(NFACE_n))
      return true;
    const int code = type == CGNS_ENUMV(MIXED) ? 0 : CgnsElementTypeToCode(type);
    if (type != CGNS_ENUMV(MIXED) && code == 0) return true;
    if (dataSize < 0) return Fail(FormatHostMessage("Error, bad element data size in %s\n", name));

    // A large section of one type whose data are one node list per element is read
    // in runs of elements; any other is read whole.
    const std::int64_t elements = static_cast<std::int64_t>(end) - start + 1;
    int npe = 0;
    std::int64_t sectionElement = 0;
    if (type != CGNS_ENUMV(MIXED) && elements > kCellRun && cg_npe(type, &npe) == CG_OK &&
        npe >= 1 && static_cast<std::int64_t>(dataSize) == elements * npe) {
      std::unique_ptr<int[]> run(new int[static_cast<std::size_t>(kCellRun * npe)]());
      sink_.ExpectElements(static_cast<std::size_t>(elements));
      for (std::int64_t first = start; first <= end; first += kCellRun) {
        const std::int64_t last = std::min<std::int64_t>(end, first + kCellRun - 1);
        if (!Ok(cg_elements_partial_read(fn_, b, z, s, static_cast<cgsize_t>(first),
                                         static_cast<cgsize_t>(last), run.get(), nullptr)) ||
            !HandOver(name, type, code, start, sectionElement, run.get(),
                      static_cast<std::size_t>((last - first + 1) * npe)))
          return false;
      }
      return true;
    }

    // The parent data are not used, so the library is not asked for them.
    std::unique_ptr<int[]> connectivity(new int[static_cast<std::size_t>(dataSize)]());
    const int status =
        type == CGNS_ENUMV(MIXED)
            ? cg_poly_elements_read(fn_, b, z, s, connectivity.get(), nullptr, nullptr)
            : cg_elements_read(fn_, b, z, s, connectivity.get(), nullptr);
    if (!Ok(status)) return false;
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
    const int offset = firstNode_ - 1;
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
          return Fail(FormatHostMessage("Error, unknown elem type %d\n", elementType));
        }
        ++pos;
      }
      if (elementType != lastType) {
        if (!Ok(cg_npe(static_cast<CGNS_ENUMT(ElementType_t)>(elementType), &npe))) {
          flush();
          return false;
        }
        lastType = elementType;
      }
      if (npe < 1) {
        flush();
        return Fail(FormatHostMessage("Error, unknown elem type %d\n", elementType));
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
      for (std::size_t at = pos; at < pos + count; ++at) data[written++] = data[at] + offset;
      ++elementCounter_;
      pos += count;
    }
    flush();
    return true;
  }

  CgnsGridSink& sink_;
  std::string path_;
  std::int64_t fileSize_ = 0;
  CgnsFile file_;
  int fn_ = -1;
  int nodeCounter_ = 1;
  int elementCounter_ = 1;
  // The current unstructured zone's first node number and vertex count.
  int firstNode_ = 1;
  int zoneVertices_ = 0;
};

}  // namespace

int ReadCgnsGrid(const std::string& path, CgnsGridSink& sink, int& unitSystem) {
  unitSystem = 4;
  try {
    GridReader reader(sink);
    return reader.Read(path, unitSystem) ? 0 : 1;
  } catch (const std::bad_alloc&) {
    Log(FormatHostMessage("Error, not enough memory to read CGNS file %s\n", path.c_str()));
    return 1;
  }
}

}  // namespace BrennVorn
