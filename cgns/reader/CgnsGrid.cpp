#include "cgns/reader/CgnsGrid.h"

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

#include "cgns/reader/CgnsBaseRepeats.h"
#include "cgns/reader/CgnsCoordinates.h"
#include "cgns/reader/CgnsGridSource.h"
#include "cgns/reader/CgnsJoin.h"
#include "cgns/reader/CgnsJoinRules.h"
#include "cgns/reader/CgnsLinks.h"
#include "cgns/reader/CgnsLog.h"
#include "cgns/reader/CgnsStorageCheck.h"
#include "foundation/core/LargeBlockAllocator.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/files/FileHandler.h"
#include "foundation/services/MessageList.h"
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

namespace {

void Log(const std::string& text) { CgnsLog(text); }

// Structured cells are handed over in runs of this many hexahedra; the vertices of
// an unstructured zone and the elements of a large section of one type are read in
// runs of this many, so that the reader holds no whole copy of the zone.
constexpr std::int64_t kCellRun = 1 << 14;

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

class GridReader : public CgnsJoinReport {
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
    // The tree is recorded also for a read through the library: a file of a newer
    // library, which the library cannot open, is read from it all the same.
    const std::string refused = CheckCgnsStorage(name.Name(), dataBytes_, &tree, &names);
    if (!refused.empty()) return Fail(Refused(refused));
    const bool newer = tree.newer;
    if (!walking && !newer) tree.Close();
    if (logUnits_) {
      const std::string folderNote = CgnsTemporaryFolderNote();
      if (!folderNote.empty())
        Log(FormatHostMessage("CGNS file %s: %s\n", path.c_str(), folderNote.c_str()));
    }
    // Where the files the links name are read from.
    if (logUnits_)
      for (const CgnsLibraryName::Found& found : name.FoundFiles())
        Log(found.linking.empty()
                ? FormatHostMessage("CGNS file %s links to the file %s: it is read from %s\n",
                                    path.c_str(), found.linkFile.c_str(), found.readFrom.c_str())
                : FormatHostMessage(
                      "CGNS file %s, through %s, links to the file %s: it is read from %s\n",
                      path.c_str(), found.linking.c_str(), found.linkFile.c_str(),
                      found.readFrom.c_str()));
    std::string unread;
    std::map<std::string, std::int64_t> passedOver;
    std::unique_ptr<GridSource> walked =
        walking || newer ? CgnsWalkedSource(tree, &unread, &passedOver) : nullptr;
    std::unique_ptr<GridSource> library;
    if (newer && !walked) {
      // The library cannot open the file: what its tree holds that the walk's read
      // does not take is named.
      return Fail(Refused(FormatHostMessage(
          "it was written by version %.2f of the CGNS library, whose files this import reads "
          "without the library, and %s",
          static_cast<double>(tree.version), unread.c_str())));
    }
    if (walked) {
      source_ = walked.get();
      // A failing read of a newer library's file is named as it is: the library
      // cannot read the file to say more.
      quiet_ = !newer;
      for (const auto& entry : passedOver) LeaveOut(entry.first, entry.second);
    } else {
      tree.Close();
      // A file of a newer library was refused by the check.
      if (!file_.Open(name.Name())) {
        const bool renamed = name.ImportedUnnamed() || !name.UnnamedLinked().empty();
        return renamed ? Fail(Refused("")) : Ok(CG_ERROR, "the opening");
      }
      library = CgnsLibrarySource(file_.Index());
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
      if (!CgnsBaseDeclaresJoins(*source_, *this, b, nzones, declares)) return false;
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
      // Every cell of a repeating base arrives as the file gives it: the repeat is
      // named, but nothing was left out.
      if (const std::int64_t cells = repeats_.EndBase(repeated); cells > 0 && logUnits_)
        CgnsLog(
            Brenn::LogSeverity::kWarning,
            FormatHostMessage(
                "Warning: CGNS file %s: %lld cells of base %s repeat cells of base %s (they lie on "
                "the same points); they are imported as the file gives them, with nodes of their "
                "own\n",
                path_.c_str(), static_cast<long long>(cells), baseName_.c_str(), repeated.c_str()));
    }
    unitSystem = coordinates_.FinishFile();
    if (coordinates_.ReadsUnhandledUnit()) ++doubtful_;
    // A linked file whose name no longer leads to the file the check read may not be
    // the one the library read; one that changed may have been read half old, half
    // new. (The imported file is watched by the import.)
    std::string how;
    const std::string changed = name.ChangedLinked(&how);
    if (!changed.empty())
      return Fail(FormatHostMessage(
          "Error reading CGNS file %s: the linked file %s %s while it was being read\n",
          path_.c_str(), changed.c_str(), how.c_str()));
    return true;
  }

  // Logs one warning per kind of what was passed over; the number of kinds.
  int LogLeftOut() const {
    for (const auto& entry : leftOut_)
      CgnsLog(Brenn::LogSeverity::kWarning,
              FormatHostMessage("Warning: %lld %s in CGNS file %s were not imported\n",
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
  void LeaveOut(const std::string& what, std::int64_t count) override { leftOut_[what] += count; }

  // Warns of what arrives other than the file may mean it (the import then does
  // not end as a clean one).
  void Doubt(const std::string& warning) override {
    ++doubtful_;
    if (logUnits_) CgnsLog(Brenn::LogSeverity::kWarning, warning);
  }

  // The join rules' report (CgnsJoinRules.h).
  bool JoinReadOk(int status, const char* what, int b, int z) override {
    return Ok(status, what, b, z);
  }
  void Passed() override {
    if (!quiet_) lastText_ = cg_get_error();
  }
  bool Noting() const override { return logUnits_; }
  void Note(const std::string& text) override {
    if (logUnits_) Log(text);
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
    CgnsLog(Brenn::LogSeverity::kError,
            FormatHostMessage("Error reading CGNS file %s: %s of %s: %s\n", path_.c_str(), what,
                              place.c_str(), reason.c_str()));
    return false;
  }

  // True for CG_OK from the library's own element-type table; otherwise logs its text.
  bool LibraryOk(int status) {
    if (status == CG_OK) return true;
    CgnsLog(Brenn::LogSeverity::kError,
            FormatHostMessage("Error reading CGNS file %s: %s\n", path_.c_str(), cg_get_error()));
    return false;
  }

  bool Fail(const std::string& message) {
    CgnsLog(Brenn::LogSeverity::kError, message);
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
      CgnsLog(Brenn::LogSeverity::kError,
              FormatHostMessage("Error, too many %s in CGNS file\n", what));
      return false;
    }
    return true;
  }

  // Takes room for the vertices of a joined base's zones at once, so that a base of
  // many zones does not copy its vertices again each time their arrays grow (the
  // room's pages are taken only as they are written). Zones that cannot be sized
  // here are left to ReadZone to refuse, or to grow the arrays as they are read;
  // no more vertices are foreseen than the file's data can hold.
  void ReserveVertices(int b, int nzones, int cellDim) {
    std::int64_t total = 0;
    const std::int64_t most = dataBytes_ / 4;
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
    if (joining_) join_.AddZone(zoneName, true, cellDim == 3, n, static_cast<int>(count));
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
    MakeHexahedra(zoneName, n, elementCounter_,
                  [&](std::int64_t v) { return NodeOf(static_cast<int>(v + 1)); });
    elementCounter_ += static_cast<int>(std::max<std::int64_t>(0, cells));
    return true;
  }

  // Hands over the hexahedra of a structured zone of n vertices, numbered from
  // first; node(v) is the node of the zone's vertex v (0-based).
  template <class NodeOfVertex>
  void MakeHexahedra(const std::string& zoneName, const std::int64_t* n, int first,
                     NodeOfVertex node) {
    const std::int64_t ni = n[0], nj = n[1], nk = n[2];
    const std::int64_t cells = std::max<std::int64_t>(0, (ni - 1)) *
                               std::max<std::int64_t>(0, nj - 1) *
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
    // Each vertex takes at least four bytes of the file's data (unpacked) per
    // coordinate.
    if (static_cast<std::int64_t>(count) * 4 > dataBytes_)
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
      double* into[3] = {xyz[0].get(), xyz[1].get(), xyz[2].get()};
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
          into[c] = xyz[c].get();
        }
        if (size > 0 &&
            !Ok(source_->CoordRead(b, z, c + 1, names[c], rangeMin, rangeMax, into[c]),
                "the coordinates", b, z))
          return false;
      }
      if (from == 0 && !PlaceAxes(names, axis)) return false;
      for (int c = 0; c < 3; ++c) {
        const bool converts = factor[c] != 1 || offset[c] != 0;
        for (std::int64_t v = 0; v < size; ++v) {
          double& value = into[c][static_cast<std::size_t>(v)];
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
      const double* x = into[axis[0]];
      const double* y = into[axis[1]];
      const double* zs = into[axis[2]];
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
    const auto other =
        overlaps ? (before != ranges_.end() && before->second.first >= start ? before : after)
                 : ranges_.end();
    if (overlaps && !overlapSaid_ && logUnits_) {
      overlapSaid_ = true;
      CgnsLog(
          Brenn::LogSeverity::kWarning,
          FormatHostMessage(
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
        const std::size_t entries = static_cast<std::size_t>((last - first + 1) * npe);
        int* into = run.get();
        if (!Ok(source_->ElementsPartialRead(b, z, s, static_cast<cgsize_t>(first),
                                             static_cast<cgsize_t>(last), into),
                "the connectivity", b, z, s) ||
            !HandOver(name, type, code, start, sectionElement, into, entries))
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
  std::int64_t dataBytes_ = 0;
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
      reader_.held_.push_back(
          {join.Zones() - 1, collector, code, firstId, nodesPerElement, from, count});
    }

   private:
    GridReader& reader_;
  };

  // Joins the held base's vertices by the join rules, then hands over its nodes
  // and elements.
  bool JoinBase(int b, int cellDim, bool declares) {
    if (!ApplyCgnsJoinRules(*source_, join_, *this, path_, baseName_, b, cellDim, declares))
      return false;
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
      CgnsLog(Brenn::LogSeverity::kError, FormatHostMessage("Error reading CGNS file %s: %s\n",
                                                            path.c_str(), walkedFailure.c_str()));
    return 1;
  } catch (const std::bad_alloc&) {
    CgnsLog(Brenn::LogSeverity::kError,
            FormatHostMessage("Error, not enough memory to read CGNS file %s\n", path.c_str()));
    return 1;
  }
}

int ReadCgnsGridHere(const std::string& path, CgnsGridSink& sink, int& unitSystem, int* leftOut) {
  return ReadCgnsGrid(path, sink, unitSystem, false, leftOut);
}

}  // namespace BrennVorn
