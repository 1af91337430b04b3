// The nodes of the finite-element model.
//
// The manager loads the nodes from the host's node collectors (optionally caching
// their coordinates, optionally restricted to a sorted list of node ids), accepts
// nodes created by the importers, finds a node by id, iterates over all nodes or
// over the nodes of one group, and sends its nodes back to the host as new node
// collectors.
//
// Nodes live in groups (NodeCollectorData). A second list holds one (group index,
// record index) pair per node: it is the order of iteration and, once sorted by
// node id (SortById, done lazily and remembered), the index of the lookups.
//
// Coordinate modes: 0 global Cartesian coordinates; 1 coordinates in each node's
// reference coordinate system with angles in radians; 2 the same with angles in
// degrees.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "Trel/Caeapi/Mesh.h"
#include "Trel/Caeapi/Ptr.h"
#include "brenn_api/managers/nodes/NodeCollectorData.h"
#include "foundation/core/LargeBlockAllocator.h"

class Logger;

namespace BrennVorn {

class CsysManager;
class NodeManager;

// Whether the node and element loads cache their data: true when the environment
// variable ZOPH_TRANSLATOR_USECACHE is set (any value); ZOPH_TRANSLATOR_NOCACHE
// leaves caching off whether or not it is set.
bool CacheNodeAndElementData();

// A position in the manager's node list, over all nodes or over one group.
class NodeIterator {
 public:
  // Stands on the first entry (of the group, with a filter of 0 or more), then
  // moves forward by offset entries when 0 < offset < the number of nodes; an
  // offset that would pass the end stops at the end.
  NodeIterator(NodeManager* manager, int groupFilter, int offset);

  bool Done() const;
  // At the end it stays there.
  NodeIterator& operator++();

  // The current node's id (checked).
  int Id() const;
  // The current node's coordinates in the manager's coordinate mode.
  void Coords(double xyz[3]) const;
  // The current node's reference and displacement coordinate-system ids (its own,
  // or its group's defaults).
  int ReferenceCsys() const;
  int DisplacementCsys() const;
  // The current node's group index and record index within the group (checked).
  int GroupIndex() const;
  int RecordIndex() const;

 private:
  friend class NodeManager;
  NodeIterator(NodeManager* manager, std::size_t position)
      : manager_(manager), position_(position) {}
  void SkipOtherGroups();
  const std::pair<int, int>& Entry() const;

  NodeManager* manager_;
  int groupFilter_ = -1;
  std::size_t position_ = 0;
};

class NodeManager {
 public:
  using Entry = std::pair<int, int>;
  // One entry per node: as long as the model, so mapped apart when large.
  using EntryList = Brenn::LargeVector<Entry>;

  static constexpr double kDegreesPerRadian = 57.29577951307855;

  explicit NodeManager(int coordMode = 0);
  ~NodeManager();
  NodeManager(const NodeManager&) = delete;
  NodeManager& operator=(const NodeManager&) = delete;

  void SetLogger(Logger* logger) { logger_ = logger; }
  void SetCsysManager(CsysManager* csysManager) { csysManager_ = csysManager; }
  int CoordMode() const { return coordMode_; }
  void SetCoordMode(int coordMode) { coordMode_ = coordMode; }

  // Loads the nodes of every host node collector; with a filter (ascending ids)
  // only the nodes listed, and the node list ends sorted. Host coordinate systems
  // are registered with the coordinate-system manager, which must be set when the
  // host reports any. Loading appends. -1 for a null mesh manager, else 0.
  int InitializeFromVorn(const Trel::Caeapi::CPtr<Trel::Caeapi::IMeshManager>& meshManager,
                         Logger* logger, bool cacheCoords, const std::vector<int>* filter);
  // Creates one host node collector per group and adds the group's nodes to it,
  // with the coordinate systems that the coordinate-system manager holds for their
  // ids. -1 for a null mesh manager or at the first node the host refuses (nodes
  // already sent stay in the host); 0 when everything was sent; otherwise the
  // number of groups whose collector the host refused to create (their nodes are
  // not in the host; each is logged as a warning).
  // With release, the manager ends empty (as Clear leaves it) whatever the
  // outcome, and each group's lists go back as soon as the host holds its nodes,
  // so that what the host writes next can take their pages: for a model that is
  // not read after its send.
  int SendToVorn(const Trel::Caeapi::Ptr<Trel::Caeapi::IMeshManager>& meshManager,
                 bool release = false);
  // Whether every held coordinate converts to a finite number in the host's length
  // unit (a length finite in the file's unit may not be); each node that does not is
  // named in the log, the first few by id, all by their count.
  bool CoordinatesFitHost() const;
  // Removes every node and group and gives their storage back; the wiring (host
  // mesh manager, coordinate-system manager, logger, coordinate mode) stays.
  void Clear();

  // An iterator on the node of that id (no group filter). A negative id fails the
  // invariant check; an unknown id throws BrennVorn::Exception "Invalid node id"
  // carrying the id.
  NodeIterator Get(int id);
  bool Contains(int id) const;

  // Adds an imported node (coordinates as given, three values) to the first group
  // whose attributes equal the given ones, or to a new group with the default pair
  // (0, 0). With checkDuplicates an id already held throws BrennVorn::Exception
  // "Duplicate node id" carrying the id.
  void Add(int id, const std::vector<double>& coords, const Attributes& attributes,
           int referenceCsys, int displacementCsys, bool checkDuplicates);
  // Add with the three coordinates given one by one.
  void Add(int id, double x, double y, double z, const Attributes& attributes, int referenceCsys,
           int displacementCsys, bool checkDuplicates);
  // The index of the group Add puts nodes of these attributes in, creating it as
  // Add would; nodes added to it with AddToGroup go where Add would put them,
  // without matching the attributes again per node.
  int GroupFor(const Attributes& attributes);
  // Add without the duplicate check, to the group of that index (checked).
  void AddToGroup(int group, int id, double x, double y, double z, int referenceCsys,
                  int displacementCsys);
  // AddToGroup for count nodes numbered from firstId (the numbers fit an int),
  // with the group's default systems; coordinate i of each axis at x[i], y[i], z[i].
  void AddRunToGroup(int group, int firstId, const double* x, const double* y, const double* z,
                     int count);
  // Room for count more nodes: in the node list, and in the next group created
  // (an import sends its nodes into one group per attribute set; most into one).
  void Reserve(int count);
  // Room for count more nodes in the node list only.
  void ReserveList(int count);
  // Add with -1 (the group's default) for both coordinate systems.
  void AddNode(int id, const std::vector<double>& coords, const Attributes& attributes,
               bool checkDuplicates) {
    Add(id, coords, attributes, -1, -1, checkDuplicates);
  }
  // Appends a group filled elsewhere (the meshed fluid nodes) with one node-list
  // entry per record, in record order.
  void AppendGroup(const NodeCollectorData& group);
  // Sets the displacement coordinate system of the node of that id.
  void ModifyDisplacementCS(int id, int csysId);

  int NumNodes() const { return static_cast<int>(nodeList_.size()); }
  int NumGroups() const { return static_cast<int>(groups_.size()); }
  // Sorts the node list by node id once; later calls do nothing until a node
  // breaks the order.
  void SortById();
  bool IsSorted() const { return sorted_; }
  bool IsFiltered() const { return filtered_; }
  // The largest node id added or loaded; 0 when none.
  int MaxNodeId() const { return maxNodeId_; }

  // The node's coordinates in that mode (0 Cartesian, 1 reference system with
  // angles in radians, 2 with degrees): asked of the host mesh manager when there is
  // one, else the stored ones. Throws BrennVorn::Exception "Invalid node id top
  // retrieve coordinates" carrying the id (output zeroed) when they cannot be had.
  void GetCoords(int id, double xyz[3], int mode);
  void GetCoords(int id, double xyz[3]) { GetCoords(id, xyz, coordMode_); }
  // The host's coordinates of the node in its reference system, in the host's
  // units and unconverted (what a send hands back); throws as GetCoords.
  void HostCoordinates(int id, double xyz[3]) const;
  bool HasHost() const { return static_cast<bool>(meshManager_); }
  // GetCoords from the host for a node whose reference system the caller
  // knows (null: looked up by id).
  void FetchCoords(int id, double xyz[3], int mode, const int* knownReference);

  const std::vector<NodeCollectorData>& Groups() const { return groups_; }
  NodeCollectorData& Group(int index);
  const EntryList& NodeList() const { return nodeList_; }
  int NodeIdAt(std::size_t position) const;
  // The id of the node at that node-list position (checked), with its
  // coordinates as NodeIterator::Coords gives them: a walk by position needs
  // no iterator and finds each group once.
  int NodeAt(std::size_t position, double xyz[3]);

 private:
  friend class NodeIterator;
  class Loader;

  // The node-list position of id, or the list's size when absent.
  std::size_t Find(int id) const;
  void NoteId(int id);
  void Trace(const std::string& text) const;

  std::vector<NodeCollectorData> groups_;
  EntryList nodeList_;
  int reserveForNewGroup_ = 0;
  bool sorted_ = false;
  int maxNodeId_ = 0;
  bool filtered_ = false;
  int coordMode_ = 0;
  Trel::Caeapi::CPtr<Trel::Caeapi::IMeshManager> meshManager_;
  CsysManager* csysManager_ = nullptr;
  Logger* logger_ = nullptr;
};

}  // namespace BrennVorn
