// The checks of a complete read: references between records that may stand in any
// order in the file can only be checked once every dataset has been read.
#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "foundation/core/StringFunctions.h"
#include "foundation/services/ListedLabels.h"
#include "foundation/services/MessageList.h"
#include "unv/reader/UnvReader.h"

namespace Brenn {

namespace {

constexpr int kGroupNodeKey = 1;
constexpr int kGroupElementKey = 2;
// The elements naming an undefined node that the warning names one by one.
constexpr std::size_t kNamedElements = 5;

// Splits ids into those the model defines (kept) and the others (dropped).
template <typename Defined>
void Partition(const std::vector<int>& ids, Defined defined, std::vector<int>& kept,
               std::vector<int>& dropped) {
  for (const int id : ids) (defined(id) ? kept : dropped).push_back(id);
}

std::string IdList(const std::vector<int>& ids) {
  std::string text;
  for (const int id : ids) text += " " + std::to_string(id);
  return text;
}

// The group without the members the file does not define; its kind follows what is
// left for the kinds that say which member lists it has (1 nodes, 2 elements, 5
// both), unless it also holds lists of pairs.
CJEXSelection Filtered(const CJEXSelection& group, const std::vector<int>& nodes,
                       const std::vector<int>& elements) {
  CJEXSelection result(group.GetId(), group.GetKind(), group.GetName());
  if (!nodes.empty()) result.AddIds(kGroupNodeKey, nodes);
  if (!elements.empty()) result.AddIds(kGroupElementKey, elements);
  bool pairs = false;
  for (const int key : {3, 4}) {
    IdPairList list;
    group.GetList(key, list);
    if (!list.empty()) {
      result.AddList(key, list);
      pairs = true;
    }
  }
  const int kind = group.GetKind();
  if (!pairs && (kind == 1 || kind == 2 || kind == 5))
    result.SetKind(!nodes.empty() && !elements.empty() ? 5
                   : !nodes.empty()                    ? 1
                   : !elements.empty()                 ? 2
                                                       : 0);
  return result;
}

}  // namespace

void UnvReader::WarnRepeats(const char* kind, const FemRepeats& repeats, UnvModel& model) const {
  if (repeats.empty()) return;
  const std::string list = repeats.Listed();
  LogWarning(FormatHostMessage(
      "Warning: %s: %d %ss repeat a label given before; the first %s of each label is kept, "
      "these are left out: %s\n",
      fileName_.c_str(), static_cast<int>(repeats.count), kind, kind, list.c_str()));
  model.leftOut = true;
}

void UnvReader::WarnRepeatedLabels(UnvModel& model) const {
  // A late node repeats a label when a run before it or an earlier late node has it.
  FemRepeats nodes;
  std::set<int> seen;
  for (const auto& late : lateNodes_) {
    const auto run =
        std::upper_bound(nodeRuns_.begin(), nodeRuns_.end(), late.first,
                         [](int id, const std::pair<int, int>& r) { return id < r.first; });
    const bool inRun = run != nodeRuns_.begin() && late.first <= std::prev(run)->second;
    if (inRun || !seen.insert(late.first).second) nodes.Note(late.first, late.second);
  }
  WarnRepeats("node", nodes, model);
  WarnRepeats("element", model.elements.Repeats(), model);
}

int UnvReader::PostRead(UnvModel& model) {
  WarnRepeatedLabels(model);
  const FemIdIndex nodeIndex = Nodes(model).Index();
  auto hasNode = [&nodeIndex](int id) { return nodeIndex.Contains(id); };
  // Elements naming a node the file does not define are left out: one warning
  // names the first few, with their lines, and counts them all.
  std::vector<int> unplaced;  // their labels, in increasing order
  ListedItems named(kNamedElements);
  for (const FemElementRef element : model.elements) {
    for (const int node : element.GetNodes()) {
      if (node != 0 && !hasNode(node)) {
        if (named.Count())
          named.Name(FormatHostMessage("element %d (line %lld) names node %d", element.GetId(),
                                       element.GetLine(), node));
        unplaced.push_back(element.GetId());
        break;
      }
    }
  }
  if (!unplaced.empty()) {
    LogWarning(FormatHostMessage(
        "Warning: %s: %d elements name a node the file does not define and are left out: %s\n",
        fileName_.c_str(), static_cast<int>(unplaced.size()), named.Text().c_str()));
    model.elements.EraseIf([&unplaced](int label) {
      return std::binary_search(unplaced.begin(), unplaced.end(), label);
    });
    model.leftOut = true;
  }
  // A file whose node and element records were all left out has nothing to import.
  if ((meshLeftOut_ || !unplaced.empty()) && Nodes(model).Count() == 0 && model.elements.empty()) {
    errorText_ = FormatHostMessage(
        "%s: nothing of the file can be imported: no node and no element of it is left\n",
        fileName_.c_str());
    LogError(errorText_);
    return 1;
  }
  // The elements left out, here or as records that could not be read, and the nodes
  // left out as records that could not be read.
  std::vector<int> goneElements = leftOutElements_;
  goneElements.insert(goneElements.end(), unplaced.begin(), unplaced.end());
  std::sort(goneElements.begin(), goneElements.end());
  std::vector<int> goneNodes = leftOutNodes_;
  std::sort(goneNodes.begin(), goneNodes.end());
  auto in = [](const std::vector<int>& ids, int id) {
    return std::binary_search(ids.begin(), ids.end(), id);
  };

  // Groups that lose members are replaced; the others stay as they are.
  const FemIdIndex elementIndex = model.groups.empty() ? FemIdIndex() : model.elements.Index();
  auto hasElement = [&elementIndex](int id) { return elementIndex.Contains(id); };
  std::vector<CJEXSelection> replaced;
  for (auto group = model.groups.begin(); group != model.groups.end();) {
    std::vector<int> nodes, elements, missingNodes, missingElements;
    Partition(group->GetIds(kGroupNodeKey), hasNode, nodes, missingNodes);
    Partition(group->GetIds(kGroupElementKey), hasElement, elements, missingElements);
    if (missingNodes.empty() && missingElements.empty()) {
      ++group;
      continue;
    }
    // What the file does not define, and what was left out.
    std::vector<int> droppedNodes, droppedElements, goneNodeMembers, goneElementMembers;
    for (const int id : missingNodes)
      (in(goneNodes, id) ? goneNodeMembers : droppedNodes).push_back(id);
    for (const int id : missingElements)
      (in(goneElements, id) ? goneElementMembers : droppedElements).push_back(id);
    std::string lists;
    if (!droppedNodes.empty()) lists += " nodes" + IdList(droppedNodes);
    if (!droppedElements.empty())
      lists += std::string(droppedNodes.empty() ? "" : ",") + " elements" + IdList(droppedElements);
    if (!lists.empty())
      lists = FormatHostMessage(" dropped members the file does not define:%s", lists.c_str());
    std::string gone;
    if (!goneNodeMembers.empty()) gone += " nodes" + IdList(goneNodeMembers);
    if (!goneElementMembers.empty())
      gone += std::string(goneNodeMembers.empty() ? "" : ",") + " elements" +
              IdList(goneElementMembers);
    if (!gone.empty())
      lists += FormatHostMessage("%s dropped the members left out above:%s",
                                 lists.empty() ? "" : ";", gone.c_str());
    CJEXSelection kept = Filtered(*group, nodes, elements);
    IdPairList pairs;
    for (const int key : {3, 4}) {
      IdPairList list;
      kept.GetList(key, list);
      pairs.insert(pairs.end(), list.begin(), list.end());
    }
    if (nodes.empty() && elements.empty() && pairs.empty())
      lists += FormatHostMessage("; no member is left, so the group is not imported");
    LogWarning(FormatHostMessage("Warning: group %d \"%s\":%s\n", group->GetId(),
                                 group->GetName().c_str(), lists.c_str()));
    model.leftOut = true;
    replaced.push_back(std::move(kept));
    group = model.groups.erase(group);
  }
  for (CJEXSelection& group : replaced) model.groups.insert(std::move(group));

  if (!model.unitsRead)
    LogWarning(FormatHostMessage(
        "Warning: %s has no units dataset; values are read in metres (SI units)\n",
        fileName_.c_str()));
  return 0;
}

}  // namespace Brenn
