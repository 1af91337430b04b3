// Object identity, the selections of loads and objects (and their check once
// the mesh is read), regions, coordinate systems and groups.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "foundation/core/FormatString.h"
#include "foundation/services/ListedLabels.h"
#include "xml_import/reader/ConverterText.h"
#include "xml_import/reader/SelectionReader.h"

namespace BrennVorn {

using xmlimport::SelectionReader;

using Brenn::CXMLData;
using xmlimport::AsInt;
using xmlimport::FindAttribute;
using xmlimport::NumberScanner;

namespace {

// Steps of a selection beyond this are refused: the entries below a step are made
// as empty selections (each one also warned about when sent), so a step read
// from the file must not size memory or the log freely. A host object holds a
// handful of target sets; this leaves room far beyond them.
constexpr int kMaxSelectionStep = 256;

// The kind of a selection of nothing: that of element ids.
constexpr int kEmptySelectionKind = 3;

// The faces and edges of an element by its collector type code; 0 where the
// file names none of that kind for the type (lumps, beams, ducts; faces of
// shells and axisymmetric elements, which the file selects as elements).
int FaceCount(int type) {
  switch (type) {
    case kTet4:
    case kTet10:
      return 4;
    case kWedge6:
    case kWedge15:
    case kPyra5:
    case kPyra13:
    case kPyr5:
    case kPyr13:
      return 5;
    case kHexa8:
    case kHexa20:
      return 6;
    default:
      return 0;
  }
}

int EdgeCount(int type) {
  switch (type) {
    case kTri3:
    case kTri6:
    case kTri3Axi:
    case kTri6Axi:
      return 3;
    case kQuad4:
    case kQuad8:
    case kQuad4Axi:
    case kQuad8Axi:
      return 4;
    case kTet4:
    case kTet10:
      return 6;
    case kPyra5:
    case kPyra13:
    case kPyr5:
    case kPyr13:
      return 8;
    case kWedge6:
    case kWedge15:
      return 9;
    case kHexa8:
    case kHexa20:
      return 12;
    default:
      return 0;
  }
}

// The selection of the elements, nodes, faces and edges given, each part
// under the key of its kind: of kind 15 with several parts, of that part's
// kind with one, an empty one of elements with none.
Brenn::CJEXSelection MakeSelection(const std::vector<int>& elements, const std::vector<int>& nodes,
                                   const Brenn::IdPairList& faces,
                                   const Brenn::IdPairList& edges) {
  Brenn::CJEXSelection selection;
  int parts = 0, kind = 0;
  const auto mark = [&](int partKind) {
    ++parts;
    kind = partKind;
  };
  if (!elements.empty()) {
    selection.AddIds(3, elements);
    mark(3);
  }
  if (!nodes.empty()) {
    selection.AddIds(2, nodes);
    mark(2);
  }
  if (!faces.empty()) {
    selection.AddList(11, faces);
    mark(11);
  }
  if (!edges.empty()) {
    selection.AddList(12, edges);
    mark(12);
  }
  selection.SetKind(parts > 1 ? 15 : parts == 0 ? kEmptySelectionKind : kind);
  return selection;
}

}  // namespace

void SelectionReader::CheckSelections() {
  if (selectionOwners_.empty()) return;
  // The selections of an owner as the model holds them; none when its record
  // is gone.
  struct Held {
    const Brenn::CJEXSelection* first = nullptr;
    std::size_t count = 0;
  };
  const auto heldBy = [this](const SelectionOwner& owner) -> Held {
    if (owner.set == nullptr) {
      const auto region = model_->regions.find(RegionRecord(owner.id, std::string()));
      return region == model_->regions.end() ? Held() : Held{&region->Selection(), 1};
    }
    const auto object = owner.set->find(HostEntity(owner.id, std::string()));
    return object == owner.set->end()
               ? Held()
               : Held{object->Selections().data(), object->Selections().size()};
  };
  // The type of every element a selection names, found in one walk of the
  // mesh; -1 for an element the document does not define.
  std::map<int, int> typeOf;
  for (const SelectionOwner& owner : selectionOwners_) {
    const Held held = heldBy(owner);
    for (std::size_t i = 0; i < held.count; ++i) {
      const Brenn::CJEXSelection& selection = held.first[i];
      for (const int id : selection.GetIds(3)) typeOf.emplace(id, -1);
      for (const int key : {11, 12})
        for (const Brenn::IdPair& pair : selection.GetList(key)) typeOf.emplace(pair.first, -1);
    }
  }
  if (!typeOf.empty())
    for (const ElementCollector& collector : model_->elements.Collectors())
      for (const ElementView element : collector.Elements()) {
        const auto found = typeOf.find(element.id);
        if (found != typeOf.end()) found->second = collector.GetType();
      }

  // Past this many in the document, the items left out of the selections are
  // counted, not listed.
  ListedItems dropped;
  for (const SelectionOwner& owner : selectionOwners_) {
    const Held held = heldBy(owner);
    const long long droppedBefore = dropped.Total();
    // The steps that lost items, with what they keep.
    std::vector<std::pair<std::size_t, Brenn::CJEXSelection>> changed;
    for (std::size_t i = 0; i < held.count; ++i) {
      const Brenn::CJEXSelection& selection = held.first[i];
      const int step = static_cast<int>(i) + 1;
      const long long before = dropped.Total();
      const auto drop = [&](const auto& what) {
        if (dropped.Count())
          BRENN_XML_ERROR(
              "Error: line %d: %s: selection step %d names %s, which the document does "
              "not define; it is left out of the selection\n",
              owner.line, owner.name.c_str(), step, what().c_str());
      };
      std::vector<int> elements, nodes;
      for (const int id : selection.GetIds(3)) {
        if (typeOf[id] >= 0)
          elements.push_back(id);
        else
          drop([id] { return Brenn::FormatString("element %d", id); });
      }
      for (const int id : selection.GetIds(2)) {
        if (model_->nodes.count(id) != 0)
          nodes.push_back(id);
        else
          drop([id] { return Brenn::FormatString("node %d", id); });
      }
      Brenn::IdPairList lists[2];
      const char* const words[2] = {"face", "edge"};
      for (int k = 0; k < 2; ++k)
        for (const Brenn::IdPair& pair : selection.GetList(11 + k)) {
          const int type = typeOf[pair.first];
          const int count = type < 0 ? 0 : k == 0 ? FaceCount(type) : EdgeCount(type);
          // Faces of elements that have no numbered faces are taken as they come.
          const bool numbered = type >= 0 && (count == 0 || (pair.second >= 0 && pair.second < count));
          const int number = pair.second == INT_MIN ? 0 : pair.second + 1;
          if (numbered) {
            lists[k].push_back(pair);
          } else if (type < 0) {
            drop([&] {
              return Brenn::FormatString("%s %d of element %d", words[k], number, pair.first);
            });
          } else {
            drop([&] {
              return Brenn::FormatString("%s %d of element %d, which has %d %ss", words[k], number,
                                         pair.first, count, words[k]);
            });
          }
        }
      if (dropped.Total() != before)
        changed.emplace_back(i, MakeSelection(elements, nodes, lists[0], lists[1]));
    }
    if (changed.empty()) continue;
    leftOut_["selected item"] += static_cast<int>(dropped.Total() - droppedBefore);
    // The record keeps its place (its address is the solution's reference to
    // it); only its selections change.
    std::vector<Brenn::CJEXSelection> selections(held.first, held.first + held.count);
    for (auto& [index, kept] : changed) selections[index] = std::move(kept);
    if (owner.set == nullptr) {
      auto node = model_->regions.extract(RegionRecord(owner.id, std::string()));
      node.value().SetSelection(selections.front());
      model_->regions.insert(std::move(node));
    } else {
      auto node = owner.set->extract(HostEntity(owner.id, std::string()));
      node.value().SetSelections(std::move(selections));
      owner.set->insert(std::move(node));
    }
  }
  if (dropped.Rest() > 0)
    BRENN_XML_ERROR(
        "Error: %d more selected items in all name elements, nodes, faces or edges the "
        "document does not define; they are left out of their selections\n",
        static_cast<int>(dropped.Rest()));
}

// ---------------------------------------------------------------------------
// Selections and regions

void SelectionReader::OnSelection(const CXMLData& data) {
  const std::string* step = FindAttribute(data.Current(), "step");
  // Steps count from 1: a step given as anything else names no target set.
  if (step && !(xmlimport::IsWholeNumber(*step, true) && AsInt(*step) >= 1)) {
    subValues_.clear();
    valueSplit_ = false;
    LeaveOut("selection",
             FormatHostMessage("Warning: %sline %d: selection step \"%s\" is no step (steps "
                               "count from 1); the selection is not imported\n",
                               OuterOwner().c_str(), Parser().CurrentLine(),
                               xmlimport::Excerpt(*step).c_str()));
    return;
  }
  AddSelection(step ? AsInt(*step) : 0);
}

void SelectionReader::AddSelection(int step) {
  std::vector<int> elements, nodes;
  Brenn::IdPairList faces, edges;
  // An item may hold several ids, each selected; a face or edge item holds its
  // element's id and the face's or edge's number.
  std::vector<int> ids;
  for (const auto& [name, value] : subValues_) {
    ids.clear();
    if (!ReadItemIds(name, value.text, value.line, ids)) continue;
    if (name == "el") {
      elements.insert(elements.end(), ids.begin(), ids.end());
    } else if (name == "no") {
      nodes.insert(nodes.end(), ids.begin(), ids.end());
    } else if (name == "fa" || name == "ed") {
      if (ids.size() != 2) {
        LeaveOut("selected item",
                 FormatHostMessage("Error: %sline %d: selection item \"%s\" holds \"%s\", not an "
                                   "element id and a %s number; the item is not imported\n",
                                   OuterOwner().c_str(), value.line, name.c_str(),
                                   xmlimport::Excerpt(value.text).c_str(),
                                   name == "fa" ? "face" : "edge"));
        continue;
      }
      // Numbered from 1 in the file, from 0 in the model.
      (name == "fa" ? faces : edges).emplace_back(ids[0], ids[1] == INT_MIN ? ids[1] : ids[1] - 1);
    }
  }
  subValues_.clear();

  // A selection one of whose items was split was named with it; what is left
  // is read.
  valueSplit_ = false;
  // A selection without a step is the first one.
  if (step < 1) step = 1;
  if (step > kMaxSelectionStep) {
    LeaveOut("selection",
             FormatHostMessage("Warning: line %d: selection step %d%s is past the largest step "
                               "taken (%d); the selection is not imported\n",
                               Parser().CurrentLine(), step,
                               currentObject_.empty() ? "" : (" of " + currentObject_).c_str(),
                               kMaxSelectionStep));
    return;
  }
  // A selection of nothing is an empty target set (of elements) at its step.
  Brenn::CJEXSelection selection = MakeSelection(elements, nodes, faces, edges);

  // Each selection keeps its step: a step the document leaves out is an empty
  // target set, as the writer leaves it out for one. Two selections of one
  // step select what both do.
  const auto index = static_cast<std::size_t>(step - 1);
  if (index < selections_.size()) {
    const Brenn::CJEXSelection& before = selections_[index];
    std::string owner = OuterOwner();
    if (owner.size() > 2) owner.resize(owner.size() - 2);
    BRENN_XML_WARNING(
        "Warning: line %d: %s gives selection step %d a second time; the step selects "
        "what both selections do\n",
        Parser().CurrentLine(), owner.empty() ? "an object" : owner.c_str(), step);
    const auto joined = [](std::vector<int> first, const std::vector<int>& second) {
      first.insert(first.end(), second.begin(), second.end());
      return first;
    };
    const auto joinedList = [](Brenn::IdPairList first, const Brenn::IdPairList& second) {
      first.insert(first.end(), second.begin(), second.end());
      return first;
    };
    selections_[index] =
        MakeSelection(joined(before.GetIds(3), elements), joined(before.GetIds(2), nodes),
                      joinedList(before.GetList(11), faces), joinedList(before.GetList(12), edges));
  } else {
    Brenn::CJEXSelection empty;
    empty.SetKind(kEmptySelectionKind);
    selections_.resize(index, empty);
    selections_.push_back(std::move(selection));
  }
}

void SelectionReader::ApplySelections(HostEntity* object) {
  if (object)
    for (const Brenn::CJEXSelection& selection : selections_) object->AddSelection(selection);
  selections_.clear();
}

int SelectionReader::CreateRegion(const Brenn::CJEXSelection& selection) {
  if (!model_->regions.empty() && model_->regions.rbegin()->GetId() == INT_MAX) {
    BRENN_XML_ERROR("Error, no region id left\n");
    return -1;
  }
  const int id = NextRecordId(model_->regions);
  RegionRecord region(id, Brenn::FormatString("Region_%d", id));
  region.SetSelection(selection);
  model_->regions.insert(std::move(region));
  selectionOwners_.push_back({nullptr, id, Parser().CurrentLine(),
                              Brenn::FormatString("region %d of %s", id, currentObject_.c_str())});
  return id;
}

}  // namespace BrennVorn
