#include "xml_import/reader/ReferenceResolver.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <utility>

#include "foundation/core/FormatString.h"
#include "foundation/services/ListedLabels.h"
#include "foundation/services/MessageList.h"
#include "xml_import/reader/ConverterText.h"
#include "xml_import/reader/ObjectTables.h"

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

using ModelingSet = EntitySet HostModel::*;

// The collections whose objects a reference of the kind names; empty for any
// modeling object.
std::vector<ModelingSet> TargetSets(int kind) {
  switch (kind) {
    case ReferenceResolver::kThermostatRef:
      return {&HostModel::thermostats};
    case ReferenceResolver::kOpticalRef:
      return {&HostModel::opticals};
    case ReferenceResolver::kAdvancedOpticalRef:
      return {&HostModel::advancedOpticals};
    case ReferenceResolver::kAnyOpticalRef:
      return {&HostModel::opticals, &HostModel::advancedOpticals};
    case ReferenceResolver::kJointRef:
      return {&HostModel::articulationJoints};
    case ReferenceResolver::kOrbitRef:
      return {&HostModel::orbits};
    case ReferenceResolver::kLayerRef:
      return {&HostModel::layers};
    case ReferenceResolver::kHeadLossRef:
      return {&HostModel::headLosses};
    case ReferenceResolver::kDuctHeadLossRef:
      return {&HostModel::ductHeadLosses};
    case ReferenceResolver::kExternalConditionRef:
      return {&HostModel::externalConditions};
    case ReferenceResolver::kConvectionPropertyRef:
      return {&HostModel::convectionProperties};
    case ReferenceResolver::kMonteCarloRef:
      return {&HostModel::monteCarloSettings};
    case ReferenceResolver::kFanControllerRef:
      return {&HostModel::fanControllers};
    case ReferenceResolver::kScalarRef:
      return {&HostModel::scalars};
    case ReferenceResolver::kAdvancedParameterRef:
      return {&HostModel::advancedParameters};
    case ReferenceResolver::kGenericEntityRef:
      return {&HostModel::genericEntities};
    case ReferenceResolver::kAblationRef:
      return {&HostModel::ablationCharrings};
    case ReferenceResolver::kNonNewtonianRef:
      return {&HostModel::nonNewtonianFluids};
    default:
      return {};
  }
}

// The position among ModelingObjectSets of the first collection a reference of
// the kind names that holds the id; -1 when none does.
int TargetHolding(const HostModel& model, int kind, int id) {
  const std::vector<ModelingSet>& sets = ModelingObjectSets();
  const std::vector<ModelingSet> targets = TargetSets(kind);
  const HostEntity key(id, std::string());
  for (std::size_t i = 0; i < sets.size(); ++i) {
    if (!targets.empty() && std::find(targets.begin(), targets.end(), sets[i]) == targets.end())
      continue;
    if ((model.*sets[i]).count(key) != 0) return static_cast<int>(i);
  }
  return -1;
}

// The first modeling object with the id, of any kind; null when none.
const HostEntity* ModelingObjectOf(const HostModel& model, int id) {
  const int at = TargetHolding(model, ReferenceResolver::kModelingObjectRef, id);
  if (at < 0) return nullptr;
  return &*(model.*ModelingObjectSets()[static_cast<std::size_t>(at)]).find(
      HostEntity(id, std::string()));
}

// Every collection of objects the reader fills, once each.
std::vector<ModelingSet> ObjectSets() {
  std::vector<ModelingSet> sets = ModelingObjectSets();
  const auto add = [&sets](ModelingSet set) {
    if (set && std::find(sets.begin(), sets.end(), set) == sets.end()) sets.push_back(set);
  };
  for (const int category : {xmlobjects::kLoad, xmlobjects::kConstraint,
                             xmlobjects::kSimulationObject, xmlobjects::kModelingObject})
    for (const xmlobjects::ObjectSpec* spec : xmlobjects::ObjectSpecs(category)) {
      add(spec->set);
      for (const xmlobjects::Kind& kind : spec->kinds) add(kind.set);
    }
  add(xmlobjects::SolarHeatingSpaceSpec().set);
  for (const xmlobjects::Kind& kind : xmlobjects::SolarHeatingSpaceSpec().kinds) add(kind.set);
  return sets;
}

}  // namespace

namespace {

// The properties that name a modeling object, by their stored name: those held
// as references and those held as integers or lists of integers alike. A name
// whose meaning depends on its object gives that object's collection (the
// first entry that fits holds).
struct NamedKind {
  const char* property;
  int kind;
  bool integer;  // held as an integer or a list of integers
  EntitySet HostModel::*owner = nullptr;  // null: an object of any kind, or none
};

const NamedKind kNamedKinds[] = {
    {"Thermostat", ReferenceResolver::kThermostatRef, false},
    {"Joint", ReferenceResolver::kJointRef, false},
    {"Select Joint", ReferenceResolver::kJointRef, false},
    {"Earth Parent Orbit", ReferenceResolver::kOrbitRef, false},
    {"Earth Classical Parent Orbit", ReferenceResolver::kOrbitRef, false},
    {"Other Parent Orbit", ReferenceResolver::kOrbitRef, false},
    {"Other Classical Parent Orbit", ReferenceResolver::kOrbitRef, false},
    {"Top Optical Properties", ReferenceResolver::kOpticalRef, false},
    {"Bottom Optical Properties", ReferenceResolver::kOpticalRef, false},
    {"optical properties", ReferenceResolver::kOpticalRef, false},
    {"top optical properties", ReferenceResolver::kOpticalRef, false},
    {"bottom optical properties", ReferenceResolver::kOpticalRef, false},
    {"top optical properties uniform", ReferenceResolver::kOpticalRef, false},
    {"bottom optical properties uniform", ReferenceResolver::kOpticalRef, false},
    // A flow condition's and the solution's thermostat is an integer.
    {"Thermostat", ReferenceResolver::kThermostatRef, true},
    {"Fan Speed Controller", ReferenceResolver::kFanControllerRef, true},
    // A duct's head loss is a duct head loss (the connection to 3D flow holds
    // a number under the name).
    {"Head Loss", ReferenceResolver::kDuctHeadLossRef, true, &HostModel::ductFlowConditions},
    {"Head Loss", ReferenceResolver::kHeadLossRef, true},
    {"Flow Return Head Loss", ReferenceResolver::kHeadLossRef, true},
    {"Flow Extract Head Loss", ReferenceResolver::kHeadLossRef, true},
    // An inlet's or opening's conditions are external conditions; a supersonic
    // inlet's are a choice.
    {"Inlet Conditions", ReferenceResolver::kExternalConditionRef, true,
     &HostModel::flowBoundaryConditions},
    {"Convection Properties", ReferenceResolver::kConvectionPropertyRef, true},
    {"Top Surface Convection Properties", ReferenceResolver::kConvectionPropertyRef, true},
    {"Bottom Surface Convection Properties", ReferenceResolver::kConvectionPropertyRef, true},
    {"Default Convection Properties", ReferenceResolver::kConvectionPropertyRef, true},
    {"Monte Carlo Settings", ReferenceResolver::kMonteCarloRef, true},
    {"Orbit and Attitude Parameters", ReferenceResolver::kOrbitRef, true},
    {"Select Orbit", ReferenceResolver::kOrbitRef, true},
    {"Select Scalar", ReferenceResolver::kScalarRef, true},
    {"Scalar List", ReferenceResolver::kScalarRef, true},
    {"Initial Scalar List", ReferenceResolver::kScalarRef, true},
    {"Ambient Scalar List", ReferenceResolver::kScalarRef, true},
    {"Advanced Parameters", ReferenceResolver::kAdvancedParameterRef, true},
    {"Generic Entities", ReferenceResolver::kGenericEntityRef, true},
    {"Ablation-Charring Material", ReferenceResolver::kAblationRef, true},
    {"Non-Newtonian Fluid", ReferenceResolver::kNonNewtonianRef, true},
    {"layers", ReferenceResolver::kLayerRef, true},
};

const NamedKind* FindNamedKind(const std::string& property, bool integer,
                               EntitySet HostModel::*owner) {
  for (const NamedKind& named : kNamedKinds)
    if (named.integer == integer && property == named.property &&
        (!named.owner || named.owner == owner))
      return &named;
  return nullptr;
}

}  // namespace

int ReferenceResolver::ModelingObjectKind(const std::string& property,
                                          const std::string& objectType) {
  const NamedKind* named = FindNamedKind(property, false, nullptr);
  if (!named) return kModelingObjectRef;
  if (named->kind == kOpticalRef && objectType == "Advanced Optical Properties")
    return kAdvancedOpticalRef;
  return named->kind;
}

int ReferenceResolver::IntegerReferenceKind(const std::string& property,
                                            EntitySet HostModel::*owner) {
  const NamedKind* named = FindNamedKind(property, true, owner);
  return named ? named->kind : -1;
}

void ReferenceResolver::SettleModelingObjects(SolutionRecord* solution) {
  HostModel& model = *model_;
  const std::vector<ModelingSet>& sets = ModelingObjectSets();
  // The host numbers every modeling object in one series: the first holder of
  // an id, in the order the host receives them, keeps it, and each later one
  // takes the next id past the largest.
  int largest = 0;
  for (const ModelingSet member : sets)
    if (!(model.*member).empty()) largest = std::max(largest, (model.*member).rbegin()->GetId());
  std::map<std::pair<int, int>, int> moved;  // (collection, id in the file) -> id
  std::map<int, const HostEntity*> firstHolder;
  for (std::size_t i = 0; i < sets.size(); ++i)
    for (const HostEntity& object : model.*sets[i])
      if (!firstHolder.emplace(object.GetId(), &object).second && largest < INT_MAX)
        moved[{static_cast<int>(i), object.GetId()}] = ++largest;

  // Each reference to a modeling object, held as a reference, an integer or a
  // list of integers, names the object of its kind that holds its id in the
  // file, and follows it to its new id; one naming none is not taken (named
  // above).
  std::map<std::pair<int, int>, int> followers;
  // The id a reference of the kind to id settles to: its object's id, 0 when
  // it names none.
  const auto follow = [&](int kind, int id) {
    const int holder = TargetHolding(model, kind, id);
    if (holder < 0) return 0;
    const auto to = moved.find({holder, id});
    if (to == moved.end()) return id;
    ++followers[to->first];
    return to->second;
  };
  struct Change {
    std::string name;
    enum { kReference, kInteger, kList } held;
    PropertyBag::Reference reference;
    std::vector<int> values;  // the integer, or the list
  };
  const auto settle = [&](const PropertyBag& bag, ModelingSet owner) {
    std::vector<Change> changes;
    for (const auto& [name, ref] : bag.References()) {
      // A reference held under a kind of the reader's own becomes a reference
      // to a modeling object here, whatever it names.
      const bool own = ref.kind == kAdvancedOpticalBagRef || ref.kind == kAnyOpticalBagRef;
      if (!own && ref.kind != PropertyBag::kModelingObjectRef) continue;
      const int kind = ref.kind == kAdvancedOpticalBagRef ? kAdvancedOpticalRef
                       : ref.kind == kAnyOpticalBagRef    ? kAnyOpticalRef
                                                          : ModelingObjectKind(name);
      if (ref.id <= 0) {
        if (own)
          changes.push_back(
              {name, Change::kReference, {ref.id, PropertyBag::kModelingObjectRef}, {}});
        continue;
      }
      const int id = follow(kind, ref.id);
      if (id == 0)
        changes.push_back({name, Change::kReference, {ref.id, PropertyBag::kNoRef}, {}});
      else if (id != ref.id || own)
        changes.push_back({name, Change::kReference, {id, PropertyBag::kModelingObjectRef}, {}});
    }
    for (const auto& [name, value] : bag.Ints()) {
      const int kind = IntegerReferenceKind(name, owner);
      if (kind < 0 || value <= 0) continue;
      const int id = follow(kind, value);
      if (id != value) changes.push_back({name, Change::kInteger, {}, {id}});
    }
    for (const auto& [name, list] : bag.IntArrays()) {
      const int kind = IntegerReferenceKind(name, owner);
      if (kind < 0) continue;
      std::vector<int> settled;
      for (const int value : list.values) {
        const int id = value <= 0 ? value : follow(kind, value);
        if (id != 0 || value == 0) settled.push_back(id);
      }
      if (settled != list.values) changes.push_back({name, Change::kList, {}, settled});
    }
    return changes;
  };
  const auto apply = [](PropertyBag& bag, const std::vector<Change>& changes) {
    for (const Change& change : changes) {
      if (change.held == Change::kReference)
        bag.SetReference(change.name, change.reference.id, change.reference.kind);
      else if (change.held == Change::kInteger)
        bag.SetInt(change.name, change.values.front());
      else
        bag.SetIntArray(change.name, change.values, bag.IntArrays().at(change.name).flag);
    }
  };
  // Objects keep their place while their bag changes (solutions hold them by
  // address).
  const auto settleSet = [&](auto& records, auto read, auto write, ModelingSet owner) {
    for (auto it = records.begin(); it != records.end();) {
      const std::vector<Change> changes = settle(((*it).*read)(), owner);
      if (changes.empty()) {
        ++it;
        continue;
      }
      const auto next = std::next(it);
      auto node = records.extract(it);
      apply((node.value().*write)(), changes);
      records.insert(std::move(node));
      it = next;
    }
  };
  for (const ModelingSet member : ObjectSets())
    settleSet(model.*member, &HostEntity::Properties, &HostEntity::GetProperties, member);
  settleSet(model.primitives, &PrimitiveRecord::Properties, &PrimitiveRecord::GetProperties, nullptr);
  settleSet(model.primitives, &PrimitiveRecord::Properties2, &PrimitiveRecord::GetProperties2,
            nullptr);
  settleSet(model.physicals, &PhysicalRecord::Properties, &PhysicalRecord::GetProperties, nullptr);
  if (solution) {
    apply(solution->GetProperties(), settle(solution->Properties(), nullptr));
    apply(solution->GetProperties2(), settle(solution->Properties2(), nullptr));
  }
  // Each collector's changes, worked out once (each counts its followers).
  std::vector<std::pair<std::vector<Change>, std::vector<Change>>> collectorChanges;
  bool collectorsChange = false;
  for (const ElementCollector& collector : model.elements.Collectors()) {
    collectorChanges.emplace_back(settle(collector.Properties(), nullptr),
                                  settle(collector.Properties2(), nullptr));
    collectorsChange = collectorsChange || !collectorChanges.back().first.empty() ||
                       !collectorChanges.back().second.empty();
  }
  if (collectorsChange) {
    std::size_t next = 0;
    RebuildCollectors(
        model.elements,
        [&](const ElementCollector&, PropertyBag& properties, PropertyBag& properties2) {
          apply(properties, collectorChanges[next].first);
          apply(properties2, collectorChanges[next].second);
          ++next;
        },
        kEveryElement);
  }

  for (const auto& [where, id] : moved) {
    EntitySet& objects = model.*sets[static_cast<std::size_t>(where.first)];
    auto node = objects.extract(HostEntity(where.second, std::string()));
    if (node.empty()) continue;
    const HostEntity* first = firstHolder[where.second];
    const auto count = followers.find(where);
    const int line = node.value().SourceLine();
    BRENN_XML_WARNING(
        "Warning: %s%s %d \"%s\" has the id of %s %d \"%s\", and the host numbers "
        "every modeling object in one series; it is imported with id %d, and %d "
        "references to it follow it\n",
        line > 0 ? Brenn::FormatString("line %d: ", line).c_str() : "",
        node.value().GetNeutralName().c_str(), where.second,
        node.value().GetName().c_str(), first->GetNeutralName().c_str(), first->GetId(),
        first->GetName().c_str(), id, count == followers.end() ? 0 : count->second);
    node.value().SetId(id);
    objects.insert(std::move(node));
  }
}

void ReferenceResolver::CheckReferences(SolutionRecord* solution) {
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
  const RefWords words[kRefKinds] = {{"modeling object", "modeling objects"},
                                     {"material", "materials"},
                                     {"group", "groups"},
                                     {"physical property", "physical properties"},
                                     {"thermostat", "thermostats"},
                                     {"optical property", "optical properties"},
                                     {"articulation joint", "articulation joints"},
                                     {"orbit", "orbits"},
                                     {"advanced optical property", "advanced optical properties"},
                                     {"layer", "layers"},
                                     {"head loss", "head losses"},
                                     {"duct head loss", "duct head losses"},
                                     {"external condition", "external conditions"},
                                     {"convection property", "convection properties"},
                                     {"Monte Carlo setting", "Monte Carlo settings"},
                                     {"fan speed controller", "fan speed controllers"},
                                     {"scalar", "scalars"},
                                     {"advanced parameter", "advanced parameters"},
                                     {"generic entity", "generic entities"},
                                     {"ablation-charring material", "ablation-charring materials"},
                                     {"non-Newtonian fluid", "non-Newtonian fluids"},
                                     {"optical property", "optical properties"}};
  ListedItems missingRefs[kRefKinds];
  for (const ModelingObjectRef& ref : modelingObjectRefs_) {
    const bool held =
        ref.kind == kMaterialRef   ? model_->materials.count(MaterialRecord(ref.id)) != 0
        : ref.kind == kGroupRef    ? model_->groups.count(GroupRecord(ref.id, std::string())) != 0
        : ref.kind == kPhysicalRef ? model_->physicals.count(PhysicalRecord(ref.id)) != 0
                                   : TargetHolding(*model_, ref.kind, ref.id) >= 0;
    if (held) continue;
    if (!missingRefs[ref.kind].Count()) continue;
    // Ids are given per kind: an object of another kind with the id is not
    // the one named.
    const HostEntity* other =
        ref.kind >= kThermostatRef ? ModelingObjectOf(*model_, ref.id) : nullptr;
    if (other)
      BRENN_XML_ERROR(
          "Error: line %d: property %s names %s %d, which is not defined (%s %d \"%s\" is "
          "of another kind); the reference is not imported\n",
          ref.line, ref.property.c_str(), words[ref.kind].one, ref.id,
          other->GetNeutralName().c_str(), other->GetId(), other->GetName().c_str());
    else
      BRENN_XML_ERROR(
          "Error: line %d: property %s names %s %d, which is not "
          "defined; the reference is not imported\n",
          ref.line, ref.property.c_str(), words[ref.kind].one, ref.id);
  }
  SettleModelingObjects(solution);
  for (int kind = 0; kind < kRefKinds; ++kind) {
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
