/*
 * Keeps the model's nodes in groups and moves them between the Vorn host and the program.
 * nodeList_ has one (group, record) pair per node and sets the order for walking and searching;
 * sorting rearranges these pairs alone, so the indexes into the groups stay valid. Loader fills
 * groups from host collectors, the Add methods fill them from imported data, and SendToVorn writes
 * them back group by group. sorted_ chooses between binary and linear search, so code that appends
 * to nodeList_ must also keep sorted_ true to the order.
 */
#include "brenn_api/managers/nodes/NodeManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "brenn_api/managers/csys/CsysManager.h"
#include "foundation/core/Exception.h"
#include "foundation/core/FormatString.h"
#include "foundation/core/GrowingReserve.h"
#include "foundation/core/ScopeExit.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/core/TextUtils.h"
#include "foundation/services/ListedLabels.h"
#include "foundation/services/Logger.h"
#include "foundation/services/MessageList.h"
#include "foundation/units/UnitsConverter.h"

namespace BrennVorn {

namespace {

using Trel::Caeapi::CPtr;
using Trel::Caeapi::ICsys;
using Trel::Caeapi::INodeCollector;
using Trel::Caeapi::NodeRecord;

// The quantity in which lengths are converted.
constexpr int kLengthQuantity = 30;

// The nodes whose held coordinates a send converts at once.
constexpr std::size_t kSendBlock = 1024;

// The three coordinates of a node converted as lengths.
void ConvertLengths(const Brenn::UnitsConverter& units, const double in[3], double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = units.Convert(kLengthQuantity, in[i]);
}

// Detailed node-loading trace lines are on when ZOPH_TRANSLATOR_DEBUG contains
// "DETAIL".
bool DetailTracing() {
  const char* debug = std::getenv("ZOPH_TRANSLATOR_DEBUG");
  return debug != nullptr && std::strstr(debug, "DETAIL") != nullptr;
}

// Replaces the angles of coordinates given in a cylindrical (type 1: y) or
// spherical (type 2: y and z) system by the host's values times factor.
void ScaleAngles(int referenceType, double factor, const double hostXyz[3], double xyz[3]) {
  // The angles are taken from hostXyz because xyz has already been through the length conversion,
  // which must not apply to an angle. A factor of 1 hands on the host's angle unchanged.
  if (referenceType == 1 || referenceType == 2) xyz[1] = hostXyz[1] * factor;
  if (referenceType == 2) xyz[2] = hostXyz[2] * factor;
}

}  // namespace

// The variable's presence alone counts, so setting it to 0 switches the cache on as well.
bool CacheNodeAndElementData() { return std::getenv("ZOPH_TRANSLATOR_USECACHE") != nullptr; }

// The state of one load: the current group of the collector being read, its pair
// of coordinate systems and the kind of its reference system.
class NodeManager::Loader {
 public:
  Loader(NodeManager& manager, bool cacheCoords, const std::vector<int>* filter)
      : manager_(manager),
        cacheCoords_(cacheCoords),
        filter_(filter),
        degreeFactor_(manager.coordMode_ == 2 ? kDegreesPerRadian : 1.0) {}

  // Splits one collector into groups wherever a node brings systems of its own. If the third of
  // five nodes does so and the rest bring none, the result is a group of 2 nodes and one of 3, the
  // last two nodes going on with the third one's systems.
  void LoadCollector(const INodeCollector& collector) {
    NodeRecord node;
    CPtr<ICsys> displacement;
    CPtr<ICsys> reference;
    if (!collector.GetFirstNode(node, displacement, reference)) return;
    // Back to the global system, so that the systems of the collector read before do not carry
    // over into this one.
    displacementId_ = 0;
    referenceId_ = 0;
    TakeSystems(displacement, reference);
    StartGroup();
    // The whole collector's count is reserved for its first group; groups started further on grow
    // as their nodes come.
    group_.SetNumNodes(collector.NumNodes());
    AddNode(node);
    while (collector.GetNextNode(node, displacement, reference)) {
      if (displacement || reference) {
        // A node with systems of its own starts a new group with them as defaults.
        TakeSystems(displacement, reference);
        // The finished group must be stored first, since StartGroup overwrites group_.
        CloseGroup();
        StartGroup();
      }
      AddNode(node);
    }
    CloseGroup();
  }

 private:
  // Turns the given systems into ids (a system not given keeps its id) and notes
  // the kind of the reference system, which decides how its angles are scaled.
  void TakeSystems(const CPtr<ICsys>& displacement, const CPtr<ICsys>& reference) {
    if (displacement) displacementId_ = Register(displacement);
    if (reference) referenceId_ = Register(reference);
    // Id 0 gets type 0 without a lookup, so a model that names no system loads without a
    // coordinate-system manager.
    referenceType_ = referenceId_ == 0 ? 0 : manager_.csysManager_->Get(referenceId_).Type();
  }

  int Register(const CPtr<ICsys>& csys) {
    Brenn::CheckInvariant(manager_.csysManager_ != nullptr);
    return manager_.csysManager_->RegisterVornCsys(csys);
  }

  void StartGroup() {
    group_ =
        NodeCollectorData(&manager_, displacementId_, referenceId_, Attributes(), cacheCoords_);
  }

  void CloseGroup() {
    // A group left empty by the filter is dropped. It has no pairs in nodeList_, and the next
    // group takes over the index it would have had.
    if (group_.NumNodes() > 0) manager_.groups_.push_back(std::move(group_));
    group_.Clear();
  }

  void AddNode(const NodeRecord& node) {
    // The binary search needs the filter in ascending order; in an unsorted one, listed ids could
    // be missed without any error.
    if (filter_ != nullptr && !std::binary_search(filter_->begin(), filter_->end(), node.id)) {
      return;
    }
    int record = 0;
    if (cacheCoords_) {
      const double host[3] = {node.x, node.y, node.z};
      double xyz[3];
      ConvertLengths(Brenn::UnitsConverter::Get(), host, xyz);
      // Mode 0 keeps all three numbers as converted lengths; the other modes put the angles back.
      if (manager_.coordMode_ != 0) ScaleAngles(referenceType_, degreeFactor_, host, xyz);
      record = group_.AddNode(node.id, xyz[0], xyz[1], xyz[2], displacementId_, referenceId_);
    } else {
      record = group_.AddNode(node.id, displacementId_, referenceId_);
    }
    if (node.id > manager_.maxNodeId_) manager_.maxNodeId_ = node.id;
    // The group is not in groups_ yet. The present size is the index at which CloseGroup will
    // store it.
    manager_.nodeList_.emplace_back(static_cast<int>(manager_.groups_.size()), record);
  }

  NodeManager& manager_;
  bool cacheCoords_;
  const std::vector<int>* filter_;
  double degreeFactor_;
  int displacementId_ = 0;
  int referenceId_ = 0;
  int referenceType_ = 0;
  // A placeholder until StartGroup puts a group with the manager and the real defaults in its
  // place.
  NodeCollectorData group_{nullptr, 0, 0, Attributes(), false};
};

NodeManager::NodeManager(int coordMode) : coordMode_(coordMode) {}

// Trace still writes through logger_ here, so a logger that was set has to outlive the manager.
NodeManager::~NodeManager() {
  Trace("NodeManager::destructor begins\n");
  groups_.clear();
  Trace("NodeManager::destructor, NodeCollectors emptied\n");
  EntryList().swap(nodeList_);
  Trace("NodeManager::destructor, sorting sequence emptied\n");
  meshManager_.reset();
  Trace("NodeManager::destructor ends\n");
}

void NodeManager::Trace(const std::string& text) const {
  if (logger_ != nullptr) logger_->Write(0, text);
}

// Returns -1 for a null mesh manager and 0 otherwise. Groups and pairs are added to those already
// held; call Clear first for a fresh load.
int NodeManager::InitializeFromVorn(
    const Trel::Caeapi::CPtr<Trel::Caeapi::IMeshManager>& meshManager, Logger* logger,
    bool cacheCoords, const std::vector<int>* filter) {
  if (logger != nullptr) {
    logger->Write(0, Brenn::CurrentTimeText() + "\n");
    logger->Write(0, "NodeManager getting nodes from Vorn\n");
  }
  const bool detail = DetailTracing();
  if (!meshManager) return -1;
  // Kept beyond the load, because groups that do not hold coordinates are answered from the host
  // later.
  meshManager_ = meshManager;
  if (filter != nullptr) filtered_ = true;

  std::vector<CPtr<INodeCollector>> collectors;
  // With a filter, its length is the estimate of how many nodes will be stored, since the
  // collectors' counts would include the nodes left out.
  std::size_t expected = filter != nullptr ? filter->size() : 0;
  for (int i = 0; i < meshManager->NumNodeCollectors(); ++i) {
    collectors.push_back(meshManager->NodeCollector(i));
    if (filter == nullptr && collectors.back()) {
      expected += static_cast<std::size_t>(std::max(0, collectors.back()->NumNodes()));
    }
  }
  if (expected > 0) {
    nodeList_.reserve(nodeList_.size() + expected);
    if (logger != nullptr) {
      logger->Write(0, Brenn::FormatString("%s NodeManager: allocated space for %zu nodes\n",
                                           Brenn::CurrentTimeText().c_str(), expected));
    }
  }

  const std::size_t before = nodeList_.size();
  Loader loader(*this, cacheCoords, filter);
  for (std::size_t i = 0; i < collectors.size(); ++i) {
    if (!collectors[i]) continue;
    if (logger != nullptr && detail) {
      logger->Write(0, Brenn::FormatString("%s: Loading node collector %d with %d nodes\n",
                                           Brenn::CurrentTimeText().c_str(), static_cast<int>(i),
                                           collectors[i]->NumNodes()));
    }
    loader.LoadCollector(*collectors[i]);
  }
  // Appended nodes may break an order established before.
  if (nodeList_.size() != before) sorted_ = false;
  // A filtered load is put in id order at once. filtered_ stays set until Clear, so a later load
  // without a filter is sorted too.
  if (filtered_) SortById();
  return 0;
}

// The host mesh manager is kept, so the manager still counts as having a host and coordinates are
// still asked of it.
void NodeManager::Clear() {
  groups_.clear();
  EntryList().swap(nodeList_);
  reserveForNewGroup_ = 0;
  sorted_ = false;
  maxNodeId_ = 0;
  filtered_ = false;
}

// Returns -1 for a null mesh manager or as soon as the host does not accept a node, else the
// number of groups for which it created no collector. A result above 0 therefore means a partial
// send.
int NodeManager::SendToVorn(const Trel::Caeapi::Ptr<Trel::Caeapi::IMeshManager>& meshManager,
                            bool release) {
  // Runs on leaving the function, early returns included, so with release the nodes are gone after
  // a failed send as well.
  const Brenn::ScopeExit clearAtEnd([this, release] {
    if (release) Clear();
  });
  if (!meshManager) return -1;
  if (nodeList_.empty()) return 0;
  // The host coordinate system of an id; the global system (0) needs no manager.
  auto hostCsys = [this](int id) -> CPtr<ICsys> {
    if (id == 0 && csysManager_ == nullptr) return nullptr;
    Brenn::CheckInvariant(csysManager_ != nullptr);
    return csysManager_->Get(id).VornCsys();
  };
  const Brenn::UnitsConverter& units = Brenn::UnitsConverter::Get();
  // Holds 3 * 1024 = 3072 numbers and is reused for each block, so a large group needs no
  // converted copy of its full size.
  std::array<double, 3 * kSendBlock> converted;
  int refusedGroups = 0;
  for (std::size_t g = 0; g < groups_.size(); ++g) {
    NodeCollectorData& group = groups_[g];
    int defaultFirst = 0;
    int defaultSecond = 0;
    group.DefaultCS(defaultFirst, defaultSecond);
    // Held coordinates lie three per node, in node order. They are converted a
    // block of nodes at a time, as the block's first node comes.
    const NodeCollectorData::NodeEntries& entries = group.Nodes();
    const double* held = nullptr;
    if (group.HoldsCoords()) {
      // The block offsets below rely on exactly three numbers per entry; a shorter list would be
      // read past its end.
      Brenn::CheckInvariant(group.HeldCoords().size() == 3 * entries.size());
      held = group.HeldCoords().data();
    }
    Trel::Caeapi::Ptr<INodeCollector> collector;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const std::size_t inBlock = i % kSendBlock;
      // Node 1030 has inBlock 6 and finds its coordinates at converted[18] to converted[20],
      // filled when i was 1024. This must come before the test for id -1: if a block began with a
      // skipped node, its other nodes would otherwise get the previous block's numbers.
      if (held != nullptr && inBlock == 0) {
        const std::size_t count = std::min(kSendBlock, entries.size() - i);
        units.ConvertValues(kLengthQuantity, static_cast<int>(3 * count), held + 3 * i,
                            converted.data());
      }
      const NodeCollectorData::NodeEntry& entry = entries[i];
      if (entry.id == -1) continue;
      NodeRecord node;
      node.id = entry.id;
      double xyz[3] = {0, 0, 0};
      if (held != nullptr) {
        std::copy(&converted[3 * inBlock], &converted[3 * inBlock] + 3, xyz);
      } else {
        // Coordinates not held here are the host's own, already in its units:
        // converting them on the way in and again on the way out would scale
        // them twice.
        HostCoordinates(entry.id, xyz);
      }
      node.x = xyz[0];
      node.y = xyz[1];
      node.z = xyz[2];
      // Created at the first node really sent, so a group with nothing but entries of id -1 leaves
      // no empty collector in the host.
      if (!collector) {
        collector = meshManager->CreateNodeCollector();
        if (!collector) {
          ++refusedGroups;
          Trace(Brenn::FormatString(
              "NodeManager: Warning, Vorn did not create node collector %d \"%s\"; its %d "
              "nodes were not sent\n",
              static_cast<int>(g), group.Name().c_str(), group.NumNodes()));
          // Leaves this group only; the loop goes on with the next one.
          break;
        }
        collector->SetDefaultCsys(hostCsys(defaultFirst), hostCsys(defaultSecond));
      }
      // A node's own systems go with it only when they are not both the defaults.
      int first = 0;
      int second = 0;
      CPtr<ICsys> displacement;
      CPtr<ICsys> reference;
      if (!group.PairOf(entry, first, second)) {
        displacement = hostCsys(first);
        reference = hostCsys(second);
      }
      // Stops the whole send; nothing here takes back the nodes passed on before.
      if (collector->AddNode(node, displacement, reference) != Trel::Caeapi::kStatusDone) {
        return -1;
      }
    }
    // Gives each group's storage back as soon as it is sent, so that the program's copy shrinks
    // while the host's grows. Until the final Clear, nodeList_ still has pairs for the emptied
    // group and must not be followed.
    if (release) group.Clear();
  }
  return refusedGroups;
}

// Makes the same length conversion as SendToVorn and looks for results that are not finite,
// changing nothing. Call it before sending, since SendToVorn does not test for this itself.
bool NodeManager::CoordinatesFitHost() const {
  // The readers take only finite numbers, but 1e306 m is no number of mm: the host
  // would hold such a node at infinity.
  ListedItems beyond(10);
  const Brenn::UnitsConverter& units = Brenn::UnitsConverter::Get();
  std::array<double, 3 * kSendBlock> converted;
  for (const NodeCollectorData& group : groups_) {
    // Coordinates not held here come from the host and are sent without conversion, so they cannot
    // overflow on the way.
    if (!group.HoldsCoords()) continue;
    const NodeCollectorData::NodeEntries& entries = group.Nodes();
    const double* held = group.HeldCoords().data();
    for (std::size_t first = 0; first < entries.size(); first += kSendBlock) {
      const std::size_t count = std::min(kSendBlock, entries.size() - first);
      units.ConvertValues(kLengthQuantity, static_cast<int>(3 * count), held + 3 * first,
                          converted.data());
      for (std::size_t i = 0; i < count; ++i) {
        const double* xyz = &converted[3 * i];
        const NodeCollectorData::NodeEntry& entry = entries[first + i];
        if (entry.id == -1 ||
            (std::isfinite(xyz[0]) && std::isfinite(xyz[1]) && std::isfinite(xyz[2])))
          continue;
        if (beyond.Count()) {
          // The message shows the numbers as held, because the converted ones may be infinite and
          // would tell the user nothing.
          const double* given = held + 3 * (first + i);
          Brenn::LogError(FormatHostMessage(
              "Error: node %d at (%g, %g, %g) lies beyond the range of the numbers Vorn holds "
              "in its length unit\n",
              entry.id, given[0], given[1], given[2]));
        }
      }
    }
  }
  if (beyond.Empty()) return true;
  Brenn::LogError(FormatHostMessage(
      "Error: %lld nodes lie beyond the range of the numbers Vorn holds in its length unit; "
      "nothing was sent\n",
      beyond.Total()));
  return false;
}

int NodeManager::NodeIdAt(std::size_t position) const {
  Brenn::CheckInvariant(position < nodeList_.size());
  const Entry& entry = nodeList_[position];
  return groups_[static_cast<std::size_t>(entry.first)].NodeId(entry.second);
}

// The three numbers are copied at once: the pointer may lead to the group's scratch, which the
// next Coords call on that group overwrites.
int NodeManager::NodeAt(std::size_t position, double xyz[3]) {
  Brenn::CheckInvariant(position < nodeList_.size());
  const Entry& entry = nodeList_[position];
  NodeCollectorData& group = groups_[static_cast<std::size_t>(entry.first)];
  const double* coords = group.Coords(entry.second, coordMode_);
  std::copy(coords, coords + 3, xyz);
  return group.Nodes()[static_cast<std::size_t>(entry.second)].id;
}

// Returns the position in nodeList_, or its size when the id is not there. Both the sorted and the
// unsorted search give the first position of an id that occurs more than once.
std::size_t NodeManager::Find(int id) const {
  if (sorted_) {
    // Ids without gaps (the common numbering) put a node at its id's offset
    // from the first; one look confirms it.
    if (!nodeList_.empty()) {
      // Computed in long long, since the difference of two ints can overflow an int. For ids 10 to
      // 19, id 14 has offset 4 and is found there directly.
      const long long offset = static_cast<long long>(id) - NodeIdAt(0);
      const std::size_t at = static_cast<std::size_t>(offset);
      // The look at the position before keeps the answer the first of equal ids: in 5, 7, 7 the
      // offset of id 7 is 2, but the search below gives 1.
      if (offset >= 0 && offset < static_cast<long long>(nodeList_.size()) && NodeIdAt(at) == id &&
          (at == 0 || NodeIdAt(at - 1) != id))
        return at;
    }
    auto position = std::lower_bound(
        nodeList_.begin(), nodeList_.end(), id, [this](const Entry& entry, int wanted) {
          return groups_[static_cast<std::size_t>(entry.first)].NodeId(entry.second) < wanted;
        });
    const std::size_t index = static_cast<std::size_t>(position - nodeList_.begin());
    return index < nodeList_.size() && NodeIdAt(index) == id ? index : nodeList_.size();
  }
  for (std::size_t i = 0; i < nodeList_.size(); ++i) {
    if (NodeIdAt(i) == id) return i;
  }
  return nodeList_.size();
}

// A negative id fails the invariant check, while an id that is not held throws an Exception
// carrying it.
NodeIterator NodeManager::Get(int id) {
  Brenn::CheckInvariant(id >= 0);
  const std::size_t position = Find(id);
  if (position == nodeList_.size()) throw Exception("Invalid node id", id);
  return NodeIterator(this, position);
}

bool NodeManager::Contains(int id) const {
  if (sorted_) return Find(id) != nodeList_.size();
  // Without an order the groups are asked in turn; those whose id range excludes the id answer
  // without a search.
  for (const NodeCollectorData& group : groups_) {
    if (group.HasNode(id)) return true;
  }
  return false;
}

// Keeps sorted_ true to the list when an id is appended. After 5 and 9, a 7 clears sorted_, a
// second 9 changes nothing, and a 12 becomes the new highest id.
void NodeManager::NoteId(int id) {
  if (id < maxNodeId_) {
    sorted_ = false;
  } else if (id > maxNodeId_) {
    maxNodeId_ = id;
  }
}

void NodeManager::Add(int id, const std::vector<double>& coords, const Attributes& attributes,
                      int referenceCsys, int displacementCsys, bool checkDuplicates) {
  Brenn::CheckInvariant(coords.size() == 3);
  Add(id, coords[0], coords[1], coords[2], attributes, referenceCsys, displacementCsys,
      checkDuplicates);
}

void NodeManager::Add(int id, double x, double y, double z, const Attributes& attributes,
                      int referenceCsys, int displacementCsys, bool checkDuplicates) {
  // Tested before GroupFor, so a refused id leaves no new empty group behind.
  if (checkDuplicates && Contains(id)) throw Exception("Duplicate node id", id);
  AddToGroup(GroupFor(attributes), id, x, y, z, referenceCsys, displacementCsys);
}

// Takes the first group with equal attributes, or makes one on the global systems. The new group
// starts without coordinates and begins to hold them with its first node from AddToGroup.
int NodeManager::GroupFor(const Attributes& attributes) {
  auto group = std::find_if(groups_.begin(), groups_.end(),
                            [&](const NodeCollectorData& g) { return g.Attribs() == attributes; });
  if (group != groups_.end()) return static_cast<int>(group - groups_.begin());
  groups_.emplace_back(this, 0, 0, attributes, false);
  groups_.back().Reserve(reserveForNewGroup_);
  // The reservation serves one new group; left in place, it would be repeated for every later one.
  reserveForNewGroup_ = 0;
  return NumGroups() - 1;
}

void NodeManager::AddToGroup(int group, int id, double x, double y, double z, int referenceCsys,
                             int displacementCsys) {
  // The order of the systems changes here: this method takes reference before displacement, the
  // group takes displacement first.
  const int record = Group(group).AddNode(id, x, y, z, displacementCsys, referenceCsys);
  NoteId(id);
  nodeList_.emplace_back(group, record);
}

void NodeManager::AddRunToGroup(int group, int firstId, const double* x, const double* y,
                                const double* z, int count) {
  if (count < 1) return;
  // The two -1 values put the whole run on the group's default systems.
  const int record = Group(group).AddNodes(firstId, x, y, z, count, -1, -1);
  // As NoteId for each: ascending numbers leave the order only when the first
  // is below the highest before.
  NoteId(firstId);
  // For a run from 8 to 12 after a highest id of 10, the call above clears sorted_ and this one
  // raises maxNodeId_ to 12. Noting just the last id would miss the broken order.
  NoteId(firstId + count - 1);
  Brenn::ReserveGrowing(nodeList_, nodeList_.size() + static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) nodeList_.emplace_back(group, record + i);
}

void NodeManager::Reserve(int count) {
  if (count < 1) return;
  ReserveList(count);
  // The group these nodes will go to may not exist yet, so the count waits for the next one
  // GroupFor creates.
  reserveForNewGroup_ = count;
}

void NodeManager::ReserveList(int count) {
  if (count < 1) return;
  Brenn::ReserveGrowing(nodeList_, nodeList_.size() + static_cast<std::size_t>(count));
}

// The copy keeps its own manager pointer, so if it does not hold coordinates it goes on asking the
// manager it was made with.
void NodeManager::AppendGroup(const NodeCollectorData& group) {
  const int index = NumGroups();
  groups_.push_back(group);
  for (int i = 0; i < group.NumNodes(); ++i) {
    NoteId(group.NodeId(i));
    nodeList_.emplace_back(index, i);
  }
}

void NodeManager::ModifyDisplacementCS(int id, int csysId) {
  NodeIterator node = Get(id);
  NodeCollectorData& group = groups_[static_cast<std::size_t>(node.GroupIndex())];
  int first = 0;
  int second = 0;
  group.GetCS(node.RecordIndex(), first, second);
  // GetCS has replaced a stored -1, so the reference system is written back as an explicit id.
  // Giving -1 as csysId returns the displacement system to the group's default.
  group.SetCS(node.RecordIndex(), csysId, second);
}

// Moves the pairs, not the nodes. Nodes with equal ids may end up in either order, as std::sort is
// not stable.
void NodeManager::SortById() {
  if (sorted_) return;
  const auto byId = [this](const Entry& a, const Entry& b) {
    const int idA = groups_[static_cast<std::size_t>(a.first)].Nodes()[a.second].id;
    const int idB = groups_[static_cast<std::size_t>(b.first)].Nodes()[b.second].id;
    return idA < idB;
  };
  // A list that already runs in ascending id (as a model read from a file mostly
  // does) is only looked over: far cheaper than sorting it.
  if (!std::is_sorted(nodeList_.begin(), nodeList_.end(), byId))
    std::sort(nodeList_.begin(), nodeList_.end(), byId);
  sorted_ = true;
}

// With a host the answer comes from the host, even for a node whose group holds coordinates.
// Without one it comes from the group, and mode has no effect.
void NodeManager::GetCoords(int id, double xyz[3], int mode) {
  if (!meshManager_) {
    NodeIterator node = Get(id);
    NodeCollectorData& group = groups_[static_cast<std::size_t>(node.GroupIndex())];
    // This test must come before Coords, which for such a group would call GetCoords again and
    // never end.
    if (!group.HoldsCoords()) {
      // Without a host the coordinates exist only where the group holds them.
      xyz[0] = xyz[1] = xyz[2] = 0;
      throw Exception("Invalid node id top retrieve coordinates", id);
    }
    const double* held = group.Coords(node.RecordIndex(), mode);
    std::copy(held, held + 3, xyz);
    return;
  }
  FetchCoords(id, xyz, mode, nullptr);
}

// Needs a host mesh manager; callers test for it first. Without knownReference, modes other than 0
// look the id up in nodeList_, and Get throws if it is not there.
void NodeManager::FetchCoords(int id, double xyz[3], int mode, const int* knownReference) {
  double host[3] = {0, 0, 0};
  if (meshManager_->GetNodeCoordinates(id, mode == 1 || mode == 2 ? 1 : 0, host) !=
      Trel::Caeapi::kStatusDone) {
    xyz[0] = xyz[1] = xyz[2] = 0;
    throw Exception("Invalid node id top retrieve coordinates", id);
  }
  ConvertLengths(Brenn::UnitsConverter::Get(), host, xyz);
  if (mode == 0) return;
  const int reference = knownReference != nullptr ? *knownReference : Get(id).ReferenceCsys();
  // The global system has no angles, so the converted lengths are already the answer.
  if (reference < 1) return;
  Brenn::CheckInvariant(csysManager_ != nullptr);
  // The manager's own mode goes before the caller's: with coordMode_ 1 a request in mode 2 still
  // gets the host's angles unscaled, with coordMode_ 2 a request in mode 1 gets degrees, and with
  // coordMode_ 0 the request decides.
  const bool degrees = coordMode_ == 2 || (coordMode_ == 0 && mode == 2);
  ScaleAngles(csysManager_->Get(reference).Type(), degrees ? kDegreesPerRadian : 1.0, host, xyz);
}

// Gives the host's numbers without unit conversion or angle scaling, which is what SendToVorn
// needs to hand them back unchanged.
void NodeManager::HostCoordinates(int id, double xyz[3]) const {
  if (!meshManager_ || meshManager_->GetNodeCoordinates(id, 1, xyz) != Trel::Caeapi::kStatusDone) {
    xyz[0] = xyz[1] = xyz[2] = 0;
    throw Exception("Invalid node id top retrieve coordinates", id);
  }
}

NodeCollectorData& NodeManager::Group(int index) {
  Brenn::CheckInvariant(index >= 0 && index < NumGroups());
  return groups_[static_cast<std::size_t>(index)];
}

// NodeIterator

NodeIterator::NodeIterator(NodeManager* manager, int groupFilter, int offset)
    : manager_(manager), groupFilter_(groupFilter) {
  Brenn::CheckInvariant(manager != nullptr);
  SkipOtherGroups();
  const std::size_t size = manager_->nodeList_.size();
  // The offset counts positions in nodeList_, not nodes of the group. With groups 0, 1, 0, 1, 1,
  // filter 1 and offset 2, the start moves from position 1 to 3. An offset outside the list is
  // ignored, and a sum beyond the end is cut to the end.
  if (offset > 0 && static_cast<std::size_t>(offset) < size) {
    position_ = std::min(size, position_ + static_cast<std::size_t>(offset));
    SkipOtherGroups();
  }
}

// Leaves the position on a node of the wanted group or at the end of the list; a negative filter
// accepts every group.
void NodeIterator::SkipOtherGroups() {
  if (groupFilter_ < 0) return;
  const NodeManager::EntryList& list = manager_->nodeList_;
  while (position_ < list.size() && list[position_].first != groupFilter_) ++position_;
}

bool NodeIterator::Done() const { return position_ >= manager_->nodeList_.size(); }

NodeIterator& NodeIterator::operator++() {
  // Stepping on from the end does nothing, so the position cannot run past the list's size.
  if (Done()) return *this;
  ++position_;
  SkipOtherGroups();
  return *this;
}

// The iterator keeps a position, not a node: after SortById the same iterator may stand on a
// different node.
const std::pair<int, int>& NodeIterator::Entry() const {
  Brenn::CheckInvariant(!Done());
  return manager_->nodeList_[position_];
}

int NodeIterator::GroupIndex() const { return Entry().first; }
int NodeIterator::RecordIndex() const { return Entry().second; }

int NodeIterator::Id() const { return manager_->Group(GroupIndex()).NodeId(RecordIndex()); }

void NodeIterator::Coords(double xyz[3]) const {
  Brenn::CheckInvariant(!Done());
  // Goes through NodeAt, so coordinates that are not held come in the manager's own coordMode_.
  manager_->NodeAt(position_, xyz);
}

int NodeIterator::ReferenceCsys() const {
  int displacement = 0;
  int reference = 0;
  // GetCS replaces a stored -1, so the caller gets the system in force and not the marker for the
  // default.
  manager_->Group(GroupIndex()).GetCS(RecordIndex(), displacement, reference);
  return reference;
}

int NodeIterator::DisplacementCsys() const {
  int displacement = 0;
  int reference = 0;
  manager_->Group(GroupIndex()).GetCS(RecordIndex(), displacement, reference);
  return displacement;
}

}  // namespace BrennVorn
