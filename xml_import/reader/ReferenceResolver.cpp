#include "xml_import/reader/ReferenceResolver.h"

#include <algorithm>

#include "foundation/core/FormatString.h"
#include "foundation/services/ListedLabels.h"
#include "foundation/services/MessageList.h"
#include "xml_import/reader/ConverterText.h"

namespace BrennVorn {
namespace xmlimport {

namespace {

// The ids of the model's nodes, looked up without a record per look-up and
// without a copy of the ids: a table of flags over the range of ids when the ids
// are about as many as the range is wide (as mesh numbering mostly is), a binary
// search of the node table (kept in id order) otherwise.
class NodeIdIndex {
 public:
  explicit NodeIdIndex(const NodeTable& nodes) : nodes_(nodes) {
    if (nodes.empty()) return;
    const long long width =
        static_cast<long long>(nodes.rbegin()->GetId()) - nodes.begin()->GetId() + 1;
    if (width > 4 * static_cast<long long>(nodes.size()) + 4096) return;
    first_ = nodes.begin()->GetId();
    present_.assign(static_cast<std::size_t>(width), false);
    for (const NodeRecord& node : nodes)
      present_[static_cast<std::size_t>(node.GetId() - first_)] = true;
  }

  bool Contains(int id) const {
    if (!present_.empty()) {
      const long long offset = static_cast<long long>(id) - first_;
      return offset >= 0 && offset < static_cast<long long>(present_.size()) &&
             present_[static_cast<std::size_t>(offset)];
    }
    return nodes_.count(id) != 0;
  }

 private:
  const NodeTable& nodes_;
  int first_ = 0;
  std::vector<bool> present_;
};

// Rebuilds the element store: each collector's two bags (its mesh collector's
// and its element collector's) as edit leaves them, with the elements that keep
// accepts.
template <typename Edit, typename Keep>
void RebuildCollectors(ElementStore& store, Edit edit, Keep keep) {
  std::vector<ElementCollector> kept;
  kept.reserve(store.Collectors().size());
  for (const ElementCollector& collector : store.Collectors()) {
    PropertyBag properties = collector.Properties();
    PropertyBag properties2 = collector.Properties2();
    edit(collector, properties, properties2);
    ElementCollector& copy =
        kept.emplace_back(collector.GetType(), properties, properties2, collector.GetName(),
                          collector.GetForeSectionId(), collector.GetAftSectionId());
    for (const ElementView element : collector.Elements())
      if (keep(element))
        copy.AddElement(element.id, element.nodeIds.data(),
                        static_cast<int>(element.nodeIds.size()));
  }
  store.RemoveCollectors();
  for (ElementCollector& collector : kept) store.AddCollector(std::move(collector));
}

const auto kSameBag = [](const ElementCollector&, PropertyBag&, PropertyBag&) {};
const auto kEveryElement = [](const ElementView&) { return true; };

// Without the elements naming a node the model lacks.
void LeaveOutElementsNamingMissingNodes(ElementStore& store, const NodeIdIndex& defined) {
  RebuildCollectors(store, kSameBag, [&](const ElementView& element) {
    return std::none_of(element.nodeIds.begin(), element.nodeIds.end(),
                        [&](int node) { return !defined.Contains(node); });
  });
}

// With the references to materials the model lacks set to none.
void LeaveOutUndefinedMaterials(ElementStore& store, const std::set<MaterialRecord>& materials) {
  RebuildCollectors(
      store,
      [&](const ElementCollector& collector, PropertyBag& properties, PropertyBag&) {
        for (const auto& [name, reference] : collector.Properties().References())
          if (reference.kind == PropertyBag::kMaterialRef && reference.id > 0 &&
              materials.count(MaterialRecord(reference.id)) == 0)
            properties.SetReference(name, 0, PropertyBag::kMaterialRef);
      },
      kEveryElement);
}

}  // namespace

// The mark belongs to the element collector, where the host keeps it.
void MarkElementDataOverride(ElementStore& store, const std::map<int, PropertyBag>& data) {
  const auto holdsData = [&](const ElementCollector& collector) {
    // Shells of every kind but the null shell (its "type" 1) hold a thickness.
    constexpr int kNullShell = 1;
    int shellType = 0;
    if (collector.FamilyName() != "Shell" ||
        (collector.Properties().GetInt("type", shellType) && shellType == kNullShell))
      return false;
    for (const ElementView element : collector.Elements())
      if (data.count(element.id) != 0) return true;
    return false;
  };
  if (data.empty() || std::none_of(store.Collectors().begin(), store.Collectors().end(), holdsData))
    return;
  RebuildCollectors(
      store,
      [&](const ElementCollector& collector, PropertyBag&, PropertyBag& elementProperties) {
        if (holdsData(collector))
          elementProperties.SetBool("element associated data override", true);
      },
      kEveryElement);
}

void ReferenceResolver::Start() {
  setMaterials_.clear();
  modelingObjectRefs_.clear();
  thicknessTableRefs_.clear();
  thicknessTablesRead_.clear();
  thicknessTableIds_.clear();
  skippedNodes_.clear();
  elementIdPages_.clear();
}

bool ReferenceResolver::NoteElementId(int id) {
  constexpr unsigned kPageBits = 4096;
  const auto bit = static_cast<unsigned>(id);
  IdPage& page = elementIdPages_[bit / kPageBits];
  std::uint64_t& word = page[(bit % kPageBits) / 64];
  const std::uint64_t mask = std::uint64_t{1} << (bit % 64);
  if ((word & mask) != 0) return false;
  word |= mask;
  return true;
}

namespace {

// The ids of the store's elements, in order.
std::vector<int> SortedElementIds(const ElementStore& store) {
  std::vector<int> ids;
  for (const ElementCollector& collector : store.Collectors())
    ids.insert(ids.end(), collector.Elements().Ids().begin(), collector.Elements().Ids().end());
  std::sort(ids.begin(), ids.end());
  return ids;
}

// A group's elements and nodes that the document does not define are named and
// left out of the group; the rest of it goes. How many were left out.
int LeaveOutUndefinedGroupMembers(HostModel& model, const NodeIdIndex& nodes) {
  if (model.groups.empty()) return 0;
  const std::vector<int> elements = SortedElementIds(model.elements);
  ListedItems missing;
  std::set<GroupRecord> groups;
  for (const GroupRecord& group : model.groups) {
    const auto keepDefined = [&](const std::vector<int>& ids, bool areNodes) {
      std::vector<int> kept;
      kept.reserve(ids.size());
      for (const int id : ids) {
        if (areNodes ? nodes.Contains(id)
                     : std::binary_search(elements.begin(), elements.end(), id)) {
          kept.push_back(id);
          continue;
        }
        if (missing.Count())
          BRENN_XML_ERROR(
              "Error: group %d \"%s\" names %s %d, which is not defined; it is left "
              "out of the group\n",
              group.GetId(), group.GetName().c_str(), areNodes ? "node" : "element", id);
      }
      return kept;
    };
    GroupRecord kept = group;
    kept.SetElementIds(keepDefined(group.ElementIds(), false));
    kept.SetNodeIds(keepDefined(group.NodeIds(), true));
    groups.insert(std::move(kept));
  }
  if (missing.Rest() > 0)
    BRENN_XML_ERROR("Error: %d group members in all are not defined\n",
                    static_cast<int>(missing.Total()));
  if (!missing.Empty()) model.groups.swap(groups);
  return static_cast<int>(missing.Total());
}

}  // namespace

void ReferenceResolver::CheckReferences() {
  // Past the first, the failures of one kind are counted, not listed.
  // A set naming a material the document does not define keeps its elements,
  // without that material (the model check then names them).
  ListedItems missingMaterials;
  for (const SetMaterialRef& set : setMaterials_) {
    if (model_->materials.count(MaterialRecord(set.material)) != 0) continue;
    if (missingMaterials.Count())
      BRENN_XML_ERROR(
          "Error: element set \"%s\" at line %d names material %d, which is not "
          "defined; its elements are imported without a material\n",
          set.elementType.c_str(), set.line, set.material);
  }
  if (!missingMaterials.Empty()) {
    leftOut_["material reference"] += static_cast<int>(missingMaterials.Total());
    LeaveOutUndefinedMaterials(model_->elements, model_->materials);
  }
  // A reference to a modeling object, a material or a group the document does
  // not define reaches no object: it is named and counted.
  struct RefWords {
    const char* one;
    const char* many;
  };
  const RefWords words[] = {{"modeling object", "modeling objects"},
                            {"material", "materials"},
                            {"group", "groups"},
                            {"physical property", "physical properties"}};
  ListedItems missingRefs[4];
  for (const ModelingObjectRef& ref : modelingObjectRefs_) {
    const bool held =
        ref.kind == kMaterialRef   ? model_->materials.count(MaterialRecord(ref.id)) != 0
        : ref.kind == kGroupRef    ? model_->groups.count(GroupRecord(ref.id, std::string())) != 0
        : ref.kind == kPhysicalRef ? model_->physicals.count(PhysicalRecord(ref.id)) != 0
                                   : HoldsModelingObject(*model_, ref.id);
    if (held) continue;
    if (missingRefs[ref.kind].Count())
      BRENN_XML_ERROR(
          "Error: line %d: property %s names %s %d, which is not "
          "defined; the reference is not imported\n",
          ref.line, ref.property.c_str(), words[ref.kind].one, ref.id);
  }
  for (int kind = 0; kind < 4; ++kind) {
    const ListedItems& missing = missingRefs[kind];
    if (missing.Rest() > 0)
      BRENN_XML_ERROR("Error: %d properties in all name %s that are not defined\n",
                      static_cast<int>(missing.Total()), words[kind].many);
    if (!missing.Empty())
      leftOut_[std::string(words[kind].one) + " reference"] += static_cast<int>(missing.Total());
  }
  // A thickness table the document does not define leaves its shells with an
  // empty one.
  for (const ModelingObjectRef& ref : thicknessTableRefs_) {
    if (thicknessTablesRead_.count(ref.id) != 0) continue;
    LeaveOut("thickness table reference",
             FormatHostMessage("Error: line %d: %s names thickness table %d, which is not "
                               "defined; its shells are imported without it\n",
                               ref.line, ref.property.c_str(), ref.id));
  }
  std::sort(skippedNodes_.begin(), skippedNodes_.end());
  const auto skipped = [this](int node) {
    return std::binary_search(skippedNodes_.begin(), skippedNodes_.end(), node);
  };
  // An element naming a node that was left out, or that the file never
  // defines, cannot be imported: it is named, counted and left out with the rest
  // of the document going on.
  ListedItems missingNodes;
  ListedItems namingSkipped;
  const NodeIdIndex defined(model_->nodes);
  if (const int members = LeaveOutUndefinedGroupMembers(*model_, defined))
    leftOut_["group member"] += members;
  for (const ElementCollector& collector : model_->elements.Collectors())
    for (const ElementView element : collector.Elements())
      for (const int node : element.nodeIds) {
        if (defined.Contains(node)) continue;
        if (skipped(node)) {
          if (namingSkipped.Count())
            BRENN_XML_ERROR(
                "Error: element %d names node %d, which was not imported; the element "
                "is not imported\n",
                element.id, node);
        } else if (missingNodes.Count()) {
          BRENN_XML_ERROR(
              "Error: element %d names node %d, which is not defined; the element is "
              "not imported\n",
              element.id, node);
        }
        break;
      }
  if (missingMaterials.Rest() > 0)
    BRENN_XML_ERROR("Error: %d element sets in all name materials that are not defined\n",
                    static_cast<int>(missingMaterials.Total()));
  if (missingNodes.Rest() > 0)
    BRENN_XML_ERROR("Error: %d elements in all name nodes that are not defined\n",
                    static_cast<int>(missingNodes.Total()));
  if (namingSkipped.Rest() > 0)
    BRENN_XML_ERROR("Error: %d elements in all name nodes that were not imported\n",
                    static_cast<int>(namingSkipped.Total()));
  if (!namingSkipped.Empty() || !missingNodes.Empty()) {
    leftOut_["element"] += static_cast<int>(namingSkipped.Total() + missingNodes.Total());
    LeaveOutElementsNamingMissingNodes(model_->elements, defined);
  }
}

}  // namespace xmlimport
}  // namespace BrennVorn
