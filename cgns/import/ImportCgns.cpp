#include "cgns/import/ImportCgns.h"

#include <algorithm>
#include <climits>
#include <map>
#include <tuple>
#include <vector>

#include "brenn_api/managers/elemdata/ElementCollectorData.h"
#include "brenn_api/managers/elements/ElementManager.h"
#include "brenn_api/managers/nodes/NodeCollectorData.h"
#include "brenn_api/managers/nodes/NodeManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/services/MessageList.h"
#include "cgns/reader/CgnsGrid.h"
#include "import_model/model/ElementStore.h"
#include "import_model/model/HostModel.h"
#include "import_model/send/SendModel.h"

namespace BrennVorn {

namespace {

// Hands the grid to the model's managers, elements with empty attribute sets.
//
// The element manager places an element by comparing it with the collectors it
// holds. An element of the same collector name, code and node count as one placed
// before joins the same collector (collectors are only appended, so the first match
// stays the first), so only the first element of each such key goes through that
// search; the others join the collector it found directly.
class ManagerSink : public CgnsGridSink {
 public:
  explicit ManagerSink(FeModel& fe)
      : nodes_(*fe.GetNodeManager()), elements_(*fe.GetElementManager()) {}

  void AddNode(int id, double x, double y, double z) override {
    coords_[0] = x;
    coords_[1] = y;
    coords_[2] = z;
    nodes_.AddNode(id, coords_, none_, false);
  }
  void AddElement(const std::string& collector, int code, int id,
                  const std::vector<int>& nodeIds) override {
    AddElements(collector, code, id, static_cast<int>(nodeIds.size()), nodeIds.data(), 1);
  }

  // A run's room is reserved at once (at least doubling what is held, so that
  // many small zones or runs still grow the lists geometrically).
  void AddNodes(int firstId, const double* x, const double* y, const double* z,
                std::size_t count) override {
    if (count == 0) return;
    // The group AddNode would put each of them in, found once.
    const int index = nodes_.GroupFor(none_);
    NodeCollectorData& group = nodes_.Group(index);
    const std::size_t needed =
        static_cast<std::size_t>(group.NumNodes()) + std::max(count, expectedNodes_);
    expectedNodes_ = expectedNodes_ > count ? expectedNodes_ - count : 0;
    if (index != reservedGroup_ || needed > reservedNodes_) {
      reservedNodes_ = Room(group.NumNodes(), needed);
      reservedGroup_ = index;
      group.Reserve(static_cast<int>(reservedNodes_));
    }
    nodes_.AddRunToGroup(index, firstId, x, y, z, static_cast<int>(count));
  }
  // The node list takes room for them all at once (not doubling run by run); the
  // group's room is taken as the runs come.
  void ExpectNodes(std::size_t count) override {
    expectedNodes_ = count;
    nodes_.ReserveList(static_cast<int>(std::min<std::size_t>(count, INT_MAX)));
  }
  void ExpectElements(std::size_t count) override { expectedElements_ = count; }

  // The three-node beams handed over as two-node ones.
  std::size_t ShortenedBeams() const { return shortenedBeams_; }
  // The fourteen-node pyramids handed over as thirteen-node ones.
  std::size_t ShortenedPyramids() const { return shortenedPyramids_; }

  void AddElements(const std::string& collector, int code, int firstId, int nodesPerElement,
                   const int* nodeIds, std::size_t count) override {
    if (count == 0) return;
    // The host's beam has two nodes and its quadratic pyramid thirteen: a BAR_3
    // (its ends first, its middle node last) arrives as the beam between its ends,
    // a PYRA_14 (its corners and edge nodes first, the centre of its base last) as
    // the pyramid of its first thirteen nodes; each counted.
    const int kept = code == kBeam && nodesPerElement == 3      ? 2
                     : code == kPyra13 && nodesPerElement == 14 ? 13
                                                                : nodesPerElement;
    if (kept != nodesPerElement) {
      const std::size_t from = static_cast<std::size_t>(nodesPerElement);
      const std::size_t to = static_cast<std::size_t>(kept);
      std::vector<int> shortened(to * count);
      for (std::size_t e = 0; e < count; ++e)
        std::copy(nodeIds + from * e, nodeIds + from * e + to, shortened.begin() + to * e);
      (code == kBeam ? shortenedBeams_ : shortenedPyramids_) += count;
      AddElements(collector, code, firstId, kept, shortened.data(), count);
      return;
    }
    // What was announced and is not in this run yet.
    const std::size_t announced = expectedElements_;
    expectedElements_ = announced > count ? announced - count : 0;
    const std::size_t width = static_cast<std::size_t>(nodesPerElement);
    // Room in the element list for the run, or for all that was announced.
    elements_.Reserve(static_cast<int>(std::min<std::size_t>(std::max(count, announced), INT_MAX)));
    std::size_t e = 0;
    const Key key{collector, code, nodesPerElement};
    auto known = collectors_.find(key);
    if (known == collectors_.end()) {
      nodeIds_.assign(nodeIds, nodeIds + width);
      elements_.AddElement(collector, ElementTypeKeyword(code), ElementFamilyName(code), firstId,
                           nodeIds_, none_, none_, nullptr, 7);
      e = 1;
      const int index = elements_.ElementPairs().back().collector;
      // A collector that took the element with another node count (a family alias)
      // keeps being searched.
      if (elements_.Collector(index).NumNodesPerElement() == nodesPerElement)
        known = collectors_.emplace(key, index).first;
    }
    if (known != collectors_.end()) {
      if (e < count) {
        ElementCollectorData& target = elements_.Collector(known->second);
        const std::size_t needed =
            static_cast<std::size_t>(target.NumElements()) + std::max(count, announced) - e;
        if (needed > static_cast<std::size_t>(target.ExpectedNumElements()))
          target.SetNumElements(static_cast<int>(Room(target.NumElements(), needed)));
        elements_.AppendElements(known->second, firstId + static_cast<int>(e), nodeIds + e * width,
                                 nodesPerElement, static_cast<int>(count - e));
      }
      return;
    }
    for (; e < count; ++e) {
      const int* first = nodeIds + e * width;
      const int id = firstId + static_cast<int>(e);
      nodeIds_.assign(first, first + width);
      elements_.AddElement(collector, ElementTypeKeyword(code), ElementFamilyName(code), id,
                           nodeIds_, none_, none_, nullptr, 7);
    }
  }

 private:
  using Key = std::tuple<std::string, int, int>;  // collector name, code, node count

  // Room for needed entries where held are: needed, or twice held when more (the
  // numbering keeps both within int).
  static std::size_t Room(int held, std::size_t needed) {
    const std::size_t doubled = 2 * static_cast<std::size_t>(held);
    return std::min<std::size_t>(std::max(needed, doubled), INT_MAX);
  }

  NodeManager& nodes_;
  ElementManager& elements_;
  const Attributes none_;
  std::vector<double> coords_ = std::vector<double>(3);
  std::vector<int> nodeIds_;
  std::map<Key, int> collectors_;
  int reservedGroup_ = -1;
  std::size_t reservedNodes_ = 0;
  // Announced nodes and elements not handed over yet.
  std::size_t expectedNodes_ = 0;
  std::size_t expectedElements_ = 0;
  std::size_t shortenedBeams_ = 0;
  std::size_t shortenedPyramids_ = 0;
};

}  // namespace

int ImportCgns(FeModel& fe, const std::string& path, CgnsGridRead read) {
  ManagerSink sink(fe);
  HostModel model;
  int leftOut = 0;
  if (read(path, sink, model.unitSystem, &leftOut) != 0) return 1;
  const int nodes = fe.GetNodeManager()->NumNodes();
  const int elements = fe.GetElementManager()->NumElements();
  Brenn::WriteLog(FormatHostMessage("Number of nodes read: %d\n", nodes));
  Brenn::WriteLog(FormatHostMessage("Number of elements read: %d\n", elements));
  // A grid of nodes whose cells cannot be made into elements (or that has none)
  // arrives as its nodes; a file of no node at all holds nothing for the host.
  if (nodes == 0) {
    Brenn::LogError(
        FormatHostMessage(leftOut > 0 ? "Error: nothing of CGNS file %s can be imported into Vorn\n"
                                      : "Error: CGNS file %s holds no grid to import\n",
                          path.c_str()));
    return 1;
  }
  if (sink.ShortenedBeams() > 0) {
    Brenn::LogWarning(FormatHostMessage(
        "Warning: %lld elements of type BAR_3 in CGNS file %s were imported as two-node beams "
        "between their end nodes: their middle nodes were left out\n",
        static_cast<long long>(sink.ShortenedBeams()), path.c_str()));
    ++leftOut;
  }
  if (sink.ShortenedPyramids() > 0) {
    Brenn::LogWarning(FormatHostMessage(
        "Warning: %lld elements of type PYRA_14 in CGNS file %s were imported as 13-node "
        "pyramids: the nodes at the centres of their bases were left out\n",
        static_cast<long long>(sink.ShortenedPyramids()), path.c_str()));
    ++leftOut;
  }
  fe.SetMode(FeModel::kModeCreateFem);
  const int sent = SendModel(fe, model);
  if (sent == 1) return 1;
  return leftOut > 0 ? kImportPartial : sent;
}

}  // namespace BrennVorn
