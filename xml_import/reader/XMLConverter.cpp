#include "xml_import/reader/XMLConverter.h"

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <istream>
#include <set>
#include <vector>

#include "foundation/core/FormatString.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/files/InputFile.h"
#include "foundation/services/ListedLabels.h"
#include "foundation/services/MessageList.h"
#include "foundation/units/UnitSelector.h"
#include "xml_import/reader/ConverterText.h"
#include "xml_import/reader/ObjectTables.h"
#include "xml_import/reader/Vocabulary.h"

namespace BrennVorn {

using Brenn::CXMLData;
using xmlimport::AsDouble;
using xmlimport::AsInt;
using xmlimport::FindAttribute;
using xmlimport::NumberScanner;
using xmlimport::ReportTypeMismatch;

namespace {

// The converter whose document is being parsed.
XMLConverter* gCurrent = nullptr;

// Steps of a selection beyond this are refused: the entries below a step are made
// as empty selections (each one also warned about when sent), so a step read
// from the file must not size memory or the log freely. A host object holds a
// handful of target sets; this leaves room far beyond them.
constexpr int kMaxSelectionStep = 256;

// The kind of a selection of nothing: that of element ids.
constexpr int kEmptySelectionKind = 3;

struct NeutralName {
  const char* solution;
  const char* neutral;
};

const NeutralName kNeutralNames[] = {
    {"Thermal", "thermal_neutral"},
    {"Advanced Thermal", "advanced_thermal_neutral"},
    {"Flow", "flow_neutral"},
    {"Advanced Flow", "advanced_flow_neutral"},
    {"Thermal-Flow", "coupled_neutral"},
    {"Advanced Thermal-Flow", "advanced_coupled_neutral"},
    {"Complete", "complete_coupled_neutral"},
    {"Axisymmetric Thermal", "axisymmetric_thermal_neutral"},
    {"Advanced Axisymmetric Thermal", "axisymmetric_advanced_thermal_neutral"},
    {"Skarn Thermal", "space_thermal_neutral"},
    {"Tolvar Cooling", "KWB_coupled_neutral"},
    {"Vorn Advanced Thermal/Flow with KWB", "KWB_advanced_coupled_neutral"},
};

// A mapping solution's file tells its class and the solution text of the
// solver's mapping kind; the host's mapping solution type of that pair.
struct MappingKind {
  const char* analysisClass;
  const char* solution;
  const char* type;
  const char* neutral;
};
const MappingKind kMappingKinds[] = {
    {"Mapping", "Thermal", "Thermal Mapping", "mapping_thermal_neutral"},
    {"Mapping", "Thermal-Flow", "Coupled Mapping", "mapping_coupled_neutral"},
    {"Axisymmetric Mapping", "Thermal", "Axisymmetric Thermal Mapping",
     "axisymmetric_mapping_thermal_neutral"},
};

// The solutions the solver input writer can write, by solver: the host's
// analysis (the file's class) and solution types (null: any type of the class).
struct WritableSolution {
  const char* solver;
  const char* analysis;
  std::initializer_list<const char*> types;
};
const char* const kThermalFlowSolver = "VORN THERMAL / FLOW";
const char* const kSkarnSolver = "VORN SKARN THERMAL";
const char* const kTolvarSolver = "VORN TOLVAR COOLING";
const WritableSolution kWritableSolutions[] = {
    {kThermalFlowSolver, "Thermal", {"Thermal", "Advanced Thermal"}},
    {kThermalFlowSolver, "Flow", {"Flow", "Advanced Flow"}},
    {kThermalFlowSolver, "Coupled Thermal-Flow", {"Thermal-Flow", "Advanced Thermal-Flow", "Complete"}},
    {kThermalFlowSolver, "Axisymmetric Thermal",
     {"Axisymmetric Thermal", "Advanced Axisymmetric Thermal"}},
    {kThermalFlowSolver, "Mapping", {}},
    {kThermalFlowSolver, "Axisymmetric Mapping", {}},
    {kSkarnSolver, "Thermal", {}},
    {kSkarnSolver, "Mapping", {}},
    {kTolvarSolver, "Coupled Thermal-Flow", {"Tolvar Cooling", "Vorn Advanced Thermal/Flow with KWB"}},
    {kTolvarSolver, "Mapping", {}},
};

bool IsWritableSolution(const std::string& solver, const std::string& analysis,
                        const std::string& type) {
  for (const WritableSolution& row : kWritableSolutions) {
    if (solver != row.solver || analysis != row.analysis) continue;
    if (row.types.size() == 0) return true;
    for (const char* known : row.types)
      if (type == known) return true;
  }
  return false;
}

const char* const kBeamDimensions[] = {
    "Width",
    "Height",
    "WallThickness",
    "OuterDiameter",
    "HydraulicDiameter",
    "R",
    "T",
    "DIM1",
    "DIM2",
    "DIM3",
    "DIM4",
    "DIM5",
    "DIM6",
    "W1",
    "W2",
    "W3",
    "W4",
    "W5",
    "W6",
    "t1",
    "t2",
    "t3",
    "t4",
    "t5",
    "t6",
    "a",
    "b",
    "c",
    "d",
    "NumberSides",
    "SideLength",
    "SolidArea",
    "FluidArea",
    "ExternalPerimeter",
    "WettedPerimeter",
};

const char* const kDateParts[] = {"Year",   "Month",  "Day",        "Hour",
                                  "Minute", "Second", "MilliSecond"};
const char* const kDatePartDefaults[] = {"1900", "1", "1", "0", "0", "0", "0"};

struct TypeName {
  int code;
  const char* name;
};

// Names of the value types in the mismatch message.
const char* CodeTypeName(int code) {
  static const TypeName kNames[] = {
      {XMLConverter::kInteger, "integer"},
      {XMLConverter::kMaterialId, "material_id"},
      {XMLConverter::kIntArray, "int array"},
      {XMLConverter::kBool, "bool"},
      {XMLConverter::kDouble, "double"},
      {XMLConverter::kDoubleArray, "double array"},
      {XMLConverter::kString, "string"},
      {XMLConverter::kVector, "vector"},
      {XMLConverter::kAxis, "axis"},
      {XMLConverter::kPoint, "point"},
      {XMLConverter::kOrthoField, "field"},
      {XMLConverter::kField, "field"},
      {XMLConverter::kTable, "table"},
      {XMLConverter::kElementSetId, "element_set_id"},
      {XMLConverter::kDateTime, "date time"},
      {20, "date time"},
      {21, "date time"},
      {XMLConverter::kModelingObjectId, "modeling_object_id"},
  };
  for (const TypeName& entry : kNames)
    if (entry.code == code) return entry.name;
  return "";
}

}  // namespace

XMLConverter* XMLConverter::Running() { return gCurrent; }

void StripSeparators(std::string& text) { Brenn::RemoveCharsOf(text, "\t\n:;"); }

// ---------------------------------------------------------------------------
// Lifecycle

XMLConverter::XMLConverter() = default;

XMLConverter::~XMLConverter() {
  if (gCurrent == this) gCurrent = nullptr;
}

namespace {
void MarkElementDataOverride(ElementStore& store, const std::map<int, PropertyBag>& data);
}  // namespace

int XMLConverter::Convert(const std::string& fileName, HostModel& model) {
  Brenn::InputFile in(fileName);
  if (!in) {
    BRENN_XML_ERROR("Error:  cannot open file %s\n", in.Failure().c_str());
    return 1;
  }
  fileName_ = fileName;
  const int status = Convert(in, model);
  fileName_.clear();
  return status;
}

int XMLConverter::Convert(std::istream& in, HostModel& model) {
  gCurrent = this;
  model_ = &model;
  solution_.reset();
  solutionRefused_ = false;
  DropOpenSet();
  group_.reset();
  version_ = "-1";
  unitSystemName_.clear();
  absoluteTemperatureShift_ = 0;
  unitsValues_.clear();
  unitsRefusal_.clear();
  valueSplit_ = false;
  splitPaths_.clear();
  headerRead_ = false;
  unitsBlocks_ = unitsLine_ = conflictingUnitsLine_ = 0;
  unitSystemIndex_ = -1;
  firstShift_ = 0;
  firstUnitSystemName_.clear();
  coordSystemsByAxes_.clear();
  setCoordSystems_.clear();
  currentObject_.clear();
  setMaterials_.clear();
  modelingObjectRefs_.clear();
  unhandled_.clear();
  nodeRefs_ = nodesReserved_ = 0;
  nodesSeen_ = false;
  leftOut_.clear();
  selectionOwners_.clear();
  skippedNodes_.clear();
  elementsWithExtra_ = extraNumbers_ = 0;
  elementIdPages_.clear();
  for (const CoordSysRecord& record : model.coordSystems) IndexCoordSystem(record);

  const std::string file = fileName_.empty() ? std::string("the document") : fileName_;
  int status = 0;
  try {
    status = Read(in);
    TrimNodes();
    // Every number of the document is in its unit system: without one the
    // reader can name, none of them can be read.
    if (status == 0 && !CheckUnitSystem(file)) status = 1;
  } catch (const std::bad_alloc&) {
    // What was read stays in the model; the caller sends nothing of it.
    BRENN_XML_ERROR("Error: out of memory reading %s at line %d\n", file.c_str(),
                    Parser().CurrentLine());
    status = 1;
  }
  ReportUnhandled();
  if (status != 0 && !ErrorMessage().empty())
    BRENN_XML_ERROR("Error reading %s: %s\n", file.c_str(), ErrorMessage().c_str());
  // A set left open by a truncated document does not reach the model.
  DropOpenSet();
  elementIdPages_.clear();
  if (status == 0) CheckReferences();
  if (status == 0) CheckSelections();
  selectionOwners_.clear();
  MarkElementDataOverride(model.elements, model.elementData);
  ReportLeftOut(file);

  if (solution_) model.solutions.insert(*solution_);
  solution_.reset();
  gCurrent = nullptr;
  return status;
}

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

// Thin shells with element-associated data are marked to use it: the data of
// their elements then overrides the collector's thickness and orientation. The
// mark belongs to the element collector, where the host keeps it.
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
  if (data.empty() ||
      std::none_of(store.Collectors().begin(), store.Collectors().end(), holdsData))
    return;
  RebuildCollectors(
      store,
      [&](const ElementCollector& collector, PropertyBag&, PropertyBag& elementProperties) {
        if (holdsData(collector))
          elementProperties.SetBool("element associated data override", true);
      },
      kEveryElement);
}

}  // namespace

void XMLConverter::LeaveOut(const std::string& kind, const std::string& message) {
  Brenn::LogWarning(message);
  ++leftOut_[kind];
}

void XMLConverter::LeaveOutTwice(const std::string& kind, const char* word, int id,
                                 const std::string& name) {
  LeaveOut(kind, FormatHostMessage("Error: %s %d \"%s\" at line %d: the id is given twice; the "
                                   "first definition is kept\n",
                                   word, id, name.c_str(), Parser().CurrentLine()));
}

void XMLConverter::LeaveOutCurrent(const std::string& kind) {
  LeaveOut(kind, FormatHostMessage("Warning: line %d: %s not imported\n", Parser().CurrentLine(),
                                   currentObject_.c_str()));
}

void XMLConverter::ReportLeftOut(const std::string& file) {
  if (elementsWithExtra_ > 0) {
    BRENN_XML_WARNING(
        "Warning: %zu element%s of %s held %zu number%s after their node ids, which "
        "%s ignored\n",
        elementsWithExtra_, elementsWithExtra_ == 1 ? "" : "s", file.c_str(), extraNumbers_,
        extraNumbers_ == 1 ? "" : "s", extraNumbers_ == 1 ? "was" : "were");
    model_->leftOut += static_cast<int>(std::min<std::size_t>(elementsWithExtra_, INT_MAX / 2));
  }
  if (leftOut_.empty()) return;
  long long total = 0;
  std::string kinds;
  for (const auto& [kind, count] : leftOut_) {
    total += count;
    kinds += Brenn::FormatString("%s%d %s", kinds.empty() ? "" : ", ", count, kind.c_str());
  }
  BRENN_XML_WARNING("Warning: %lld record%s of %s %s not imported (each named above): %s\n", total,
                    total == 1 ? "" : "s", file.c_str(), total == 1 ? "was" : "were",
                    kinds.c_str());
  model_->leftOut += static_cast<int>(std::min<long long>(total, INT_MAX / 2));
}

namespace {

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

void XMLConverter::CheckSelections() {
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

bool XMLConverter::NoteElementId(int id) {
  constexpr unsigned kPageBits = 4096;
  const auto bit = static_cast<unsigned>(id);
  IdPage& page = elementIdPages_[bit / kPageBits];
  std::uint64_t& word = page[(bit % kPageBits) / 64];
  const std::uint64_t mask = std::uint64_t{1} << (bit % 64);
  if ((word & mask) != 0) return false;
  word |= mask;
  return true;
}

void XMLConverter::CheckReferences() {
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
  // A reference to a modeling object the document does not define reaches no
  // object: it is named and counted.
  ListedItems missingObjects;
  for (const ModelingObjectRef& ref : modelingObjectRefs_) {
    if (HoldsModelingObject(*model_, ref.id)) continue;
    if (missingObjects.Count())
      BRENN_XML_ERROR(
          "Error: line %d: property %s names modeling object %d, which is not "
          "defined; the reference is not imported\n",
          ref.line, ref.property.c_str(), ref.id);
  }
  if (missingObjects.Rest() > 0)
    BRENN_XML_ERROR("Error: %d properties in all name modeling objects that are not defined\n",
                    static_cast<int>(missingObjects.Total()));
  if (!missingObjects.Empty())
    leftOut_["modeling object reference"] += static_cast<int>(missingObjects.Total());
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

// ---------------------------------------------------------------------------
// Registration

// The plain functions that the parser calls; each forwards to the running converter.
struct XMLConverter::Handlers {
  static XMLConverter& Current() { return *gCurrent; }

  template <void (XMLConverter::*Operation)()>
  static void Call(const CXMLData&) {
    (Current().*Operation)();
  }
  template <void (XMLConverter::*Operation)(const CXMLData&)>
  static void CallWithData(const CXMLData& data) {
    (Current().*Operation)(data);
  }
  template <RecordBuilder Builder>
  static void Record(const CXMLData& data) {
    Current().OnRecord(data, Builder);
  }
  template <void (XMLConverter::*Operation)(const std::string&)>
  static void CallWithText(const CXMLData& data) {
    if (!Current().SplitValue(data)) (Current().*Operation)(data.Text());
  }
  static void Ignore(const CXMLData&) {}
  // The end of a parameter group, known by its element path below the root.
  static void ParameterGroup(const CXMLData& data) {
    Current().EnsureSolution(data);
    std::string path;
    for (std::size_t i = 1; i < data.Stack().size(); ++i)
      path += (i == 1 ? "" : ".") + data.Stack()[i].Name();
    Current().ApplyParameterGroup(path);
  }
  // The element's text filed under the element's own name.
  static void SubValue(const CXMLData& data) {
    if (!Current().SplitValue(data)) Current().AddSubValue(data.Current().Name(), data.Text());
  }
  static void PendingValue(const CXMLData& data) {
    if (!Current().SplitValue(data)) Current().AddPendingValue(data.Current().Name(), data.Text());
  }
  static void Description(const CXMLData& data) {
    Current().AddPendingValue(kDescription, data.Text());
  }
  static void Row(const CXMLData& data) {
    if (!Current().SplitValue(data)) Current().AddSubValue("_", data.Text());
  }
  static void Value(const CXMLData& data) {
    if (!Current().SplitValue(data)) Current().AddSubValue("Value", data.Text());
  }
  // A child of the "Units" block; blanks and line ends around its text are
  // layout, not part of it.
  static void UnitsValue(const CXMLData& data) { Current().OnUnitsValue(data); }
  static Brenn::XMLEndHandler SetStart(const CXMLData& data) {
    Current().OnSetStart(data);
    return nullptr;
  }
  static Brenn::XMLEndHandler ElementSetStart(const CXMLData& data) {
    Current().OnElementSetStart(data);
    return nullptr;
  }
};

void XMLConverter::RegisterPropertyHandlers(const std::string& prefix) {
  Brenn::CXMLParser& parser = Parser();
  parser.AddEndHandler(prefix, &Handlers::CallWithData<&XMLConverter::OnProperty>);
  parser.AddEndHandler(prefix + ".Value", &Handlers::Value);
  parser.AddEndHandler(prefix + "._", &Handlers::Row);
  for (const char* part : kDateParts)
    parser.AddEndHandler(prefix + "." + part, &Handlers::SubValue);
}

void XMLConverter::RegisterSelectionHandlers(const std::string& prefix) {
  for (const char* item : {"el", "fa", "no", "ed"})
    Parser().AddEndHandler(prefix + "." + item, &Handlers::SubValue);
}

void XMLConverter::RegisterHandlers() {
  Brenn::CXMLParser& parser = Parser();
  // The vocabulary nests a few levels; a document nested far deeper is no
  // solution file, and the paths of its elements would grow without bound.
  parser.SetMaxDepth(kMaxDepth);
  parser.SetUnreadHandler(&XMLConverter::CountUnread);
  // The handlers are the same for every document (they depend on no converter's
  // state): registered once, by the first converter, then shared by every
  // converter's parser.
  static const std::shared_ptr<Brenn::CXMLParser::HandlerTable> registered = [this] {
    RegisterAllHandlers();
    return Parser().Handlers();
  }();
  parser.UseHandlers(registered);
}

void XMLConverter::RegisterAllHandlers() {
  Brenn::CXMLParser& parser = Parser();
  using H = Handlers;

  parser.AddEndHandler("Units", &H::CallWithData<&XMLConverter::OnUnits>);
  for (const char* child : {"System", "LengthConversionFactor", "ForceConversionFactor",
                            "TemperatureConversionFactor", "AbsoluteTemperatureShift"})
    parser.AddEndHandler(std::string("Units.") + child, &H::UnitsValue);
  parser.AddEndHandler("ModelInformation", &H::Ignore);

  struct Group {
    const char* path;
    Brenn::XMLEndHandler handler;
  };
  for (const xmlobjects::ParameterGroup& group : xmlobjects::ParameterGroups()) {
    parser.AddEndHandler(group.path, &H::ParameterGroup);
    RegisterPropertyHandlers(std::string(group.path) + ".Property");
  }

  const Group records[] = {
      {"PhysicalPropertyTableList.PhysicalPropertyTable",
       &H::Record<&XMLConverter::CreatePhysicalProperty>},
      {"MaterialList.Material", &H::Record<&XMLConverter::CreateMaterial>},
      {"OpticalPropertyList.OpticalProperty", &H::Record<&XMLConverter::CreateOpticalProperty>},
      {"AdvancedOpticalPropertyList.AdvancedOpticalProperty",
       &H::Record<&XMLConverter::CreateAdvancedOpticalProperty>},
  };
  for (const Group& record : records) {
    parser.AddEndHandler(record.path, record.handler);
    parser.AddEndHandler(std::string(record.path) + ".Description", &H::Description);
    RegisterPropertyHandlers(std::string(record.path) + ".Property");
  }
  const std::string section = "BeamCrossSectionList.BeamCrossSection";
  parser.AddEndHandler(section, &H::Record<&XMLConverter::CreateBeamSection>);
  // The perimeters and the flow area follow from the dimensions, and are
  // written from them.
  for (const char* name :
       {"CrossSectionalArea", "Perimeter", "FlowCrossSectionalArea", "FlowPerimeter"})
    parser.AddEndHandler(section + "." + name, &H::PendingValue);
  for (const char* name : kBeamDimensions)
    parser.AddEndHandler(section + ".Dimensions." + name, &H::PendingValue);

  parser.AddEndHandler("ThicknessTableList.ThicknessTable",
                       &H::CallWithData<&XMLConverter::OnThicknessTable>);
  parser.AddEndHandler("ThicknessTableList.ThicknessTable._", &H::Row);

  parser.AddStartHandler("ElementList.Set", &H::ElementSetStart);
  parser.AddEndHandler("ElementList.Set", &H::Call<&XMLConverter::OnElementSetEnd>);
  parser.AddEndHandler("ElementList.Set.E", &H::CallWithText<&XMLConverter::CreateElement>);
  const std::string ead = "ElementAssociatedDataList.";
  parser.AddEndHandler(ead + "Thickness2D", &H::Ignore);
  parser.AddEndHandler(ead + "Thickness2D.E3", &H::CallWithText<&XMLConverter::ReadThickness3>);
  parser.AddEndHandler(ead + "Thickness2D.E4", &H::CallWithText<&XMLConverter::ReadThickness4>);
  parser.AddEndHandler(ead + "MaterialOrientationVector2D", &H::Ignore);
  parser.AddEndHandler(ead + "MaterialOrientationVector2D.E",
                       &H::CallWithText<&XMLConverter::ReadOrientationVector>);
  parser.AddEndHandler(ead + "MaterialOrientationAngle2D", &H::Ignore);
  parser.AddEndHandler(ead + "MaterialOrientationAngle2D.E",
                       &H::CallWithText<&XMLConverter::ReadOrientationAngle>);
  parser.AddEndHandler("NodeList.N", &H::CallWithText<&XMLConverter::OnNode>);

  parser.AddStartHandler("SetList.Set", &H::SetStart);
  parser.AddEndHandler("SetList.Set", &H::Call<&XMLConverter::OnSetEnd>);
  parser.AddEndHandler("SetList.Set.Selection", &H::CallWithData<&XMLConverter::OnSetSelection>);
  parser.AddEndHandler("SetList.Set.Selection._", &H::Row);

  RegisterObjectHandlers();
}

// ---------------------------------------------------------------------------
// Root header and unit system

void XMLConverter::OnUnits(const CXMLData& data) {
  ResolveUnitsBlock();
  EnsureSolution(data);
  if (++unitsBlocks_ > 1) {
    // The first block holds; a second one that says otherwise leaves the
    // document's units unknown (CheckUnitSystem).
    if (conflictingUnitsLine_ == 0 &&
        (unitSystemName_ != firstUnitSystemName_ || absoluteTemperatureShift_ != firstShift_))
      conflictingUnitsLine_ = Parser().CurrentLine();
    else
      BRENN_XML_WARNING("Warning: line %d: a second \"Units\" block repeats the units of line %d\n",
                        Parser().CurrentLine(), unitsLine_);
    secondUnitSystemName_ = unitSystemName_;
    unitSystemName_ = firstUnitSystemName_;
    absoluteTemperatureShift_ = firstShift_;
    return;
  }
  unitsLine_ = Parser().CurrentLine();
  firstUnitSystemName_ = unitSystemName_;
  firstShift_ = absoluteTemperatureShift_;
  SetUnitSystem();
}

void XMLConverter::EnsureSolution(const CXMLData& data) {
  if (headerRead_) return;
  headerRead_ = true;
  ReadSolutionHeader(data);
}

bool XMLConverter::CheckUnitSystem(const std::string& file) {
  const std::string known = xmlvocabulary::Listed(xmlvocabulary::Context::kUnitSystem);
  if (!unitsRefusal_.empty()) {
    BRENN_XML_ERROR("Error: %s; nothing is imported\n", unitsRefusal_.c_str());
    return false;
  }
  if (unitsBlocks_ == 0) {
    BRENN_XML_ERROR(
        "Error: %s has no \"Units\" block: the unit system of its numbers is not "
        "known (the unit systems known: %s); nothing is imported\n",
        file.c_str(), known.c_str());
    return false;
  }
  if (unitSystemIndex_ < 0) {
    BRENN_XML_ERROR(
        "Error: line %d: the unit system \"%s\" is not known (the unit systems "
        "known: %s); nothing is imported\n",
        unitsLine_, firstUnitSystemName_.c_str(), known.c_str());
    return false;
  }
  if (conflictingUnitsLine_ != 0) {
    BRENN_XML_ERROR(
        "Error: line %d: a second \"Units\" block (\"%s\") differs from the one of "
        "line %d (\"%s\"): the unit system of the numbers is not known; nothing is "
        "imported\n",
        conflictingUnitsLine_, secondUnitSystemName_.c_str(), unitsLine_,
        firstUnitSystemName_.c_str());
    return false;
  }
  return true;
}

void XMLConverter::ReadSolutionHeader(const CXMLData& data) {
  const Brenn::CXMLParent& root = data.Root();
  const std::string* version = FindAttribute(root, "version");
  version_ = version ? *version : "-1";
  const std::string* solver = FindAttribute(root, "solver");
  const std::string* analysisClass = FindAttribute(root, "class");
  if (!analysisClass) return;
  std::string solutionText;
  if (const std::string* solution = FindAttribute(root, "solution")) {
    solutionText = *solution;
  } else if (*analysisClass == "Thermal") {
    solutionText = "Thermal";
  } else if (*analysisClass == "Flow") {
    solutionText = "Flow";
  } else if (*analysisClass == "Coupled Thermal-Flow") {
    solutionText = "Thermal-Flow";
  } else {
    return;
  }
  CreateSolution(solver ? *solver : kThermalFlowSolver, *analysisClass, solutionText);
}

void XMLConverter::CreateSolution(const std::string& solver, const std::string& analysisClass,
                                  const std::string& solutionText) {
  const int id = NextRecordId(model_->solutions);
  std::string type = solutionText;
  std::string neutral;
  for (const NeutralName& entry : kNeutralNames) {
    if (solutionText == entry.solution) {
      neutral = entry.neutral;
      break;
    }
  }
  // A mapping solution is written with its class and the solution text of the
  // solver's mapping kind, which is not a solution type of its own: it comes
  // back as the host's mapping solution of that class and text.
  for (const MappingKind& kind : kMappingKinds) {
    if (analysisClass == kind.analysisClass && solutionText == kind.solution) {
      type = kind.type;
      neutral = kind.neutral;
      break;
    }
  }
  // A solution the writer has no header for would be written as an empty model:
  // it is refused here, with the rest of the document kept.
  if (!IsWritableSolution(solver, analysisClass, type)) {
    solutionRefused_ = true;
    LeaveOut("solution",
             FormatHostMessage("Error: line %d: the solver \"%s\" has no solution \"%s\" of "
                               "class \"%s\"; the solution and its parameters are not "
                               "imported\n",
                               Parser().CurrentLine(), solver.c_str(), solutionText.c_str(),
                               analysisClass.c_str()));
    return;
  }
  // The writer gives a thermal and a coupled mapping of the thermal/flow and
  // cooling solvers one solution text, and nothing else in the file tells them
  // apart: the type chosen is named.
  if (analysisClass == "Mapping" && solutionText == "Thermal-Flow" && solver != kSkarnSolver)
    BRENN_XML_WARNING(
        "Warning: line %d: the mapping solution (class \"%s\", solution \"%s\") is "
        "imported as a %s: the file does not tell a thermal mapping from a coupled "
        "one\n",
        Parser().CurrentLine(), analysisClass.c_str(), solutionText.c_str(), type.c_str());
  solution_ = std::make_unique<SolutionRecord>(id, Brenn::FormatString("Solution_%d", id), solver,
                                               type, neutral, analysisClass);
}

void XMLConverter::SetUnitSystem() {
  const int index = xmlvocabulary::UnitSystemIndex(unitSystemName_);
  unitSystemIndex_ = index;
  if (index >= 0) model_->unitSystem = index;
  // A file in absolute temperatures carries a shift of 0 (the writer's rule); a
  // non-zero shift means its temperatures are on a relative scale.
  model_->absoluteTemperature = absoluteTemperatureShift_ == 0 ? 1 : 0;
  if (!solution_ || index < 0) return;
  PropertyBag& properties = solution_->GetProperties();
  properties.SetInt("Solve-Time Units", index);
  // A mapping solution is written in its source model's units, which its
  // mapping set-up names when it has them; until then they are the file's own.
  if (solution_->GetAnalysisName() == "Mapping") {
    static const char* const kSourceUnits[] = {
        "Meter (Newton)", "Foot (pound f)",    "Meter (kilogram f)",
        "Foot (poundal)", "mm (milli newton)", "cm (centi newton)",
        "Inch (pound f)", "mm (kilogram f)",   "mm (newton)"};
    properties.SetString("Source Model Solution Units",
                         std::string(kSourceUnits[index]) +
                             (absoluteTemperatureShift_ == 0 ? " - Absolute" : ""));
  }
  if (absoluteTemperatureShift_ != 0) return;
  properties.SetInt(xmlvocabulary::IsEnglishSystem(index) ? "Temperature IN" : "Temperature SI", 1);
}

// ---------------------------------------------------------------------------
// Pending properties

void XMLConverter::AddSubValue(const std::string& name, const std::string& value) {
  subValues_.emplace(name, PendingProperty(value, PendingProperty::kConstant))->second.line =
      Parser().CurrentLine();
}

void XMLConverter::AddPendingValue(const std::string& name, const std::string& value) {
  FilePending(name, PendingProperty(value, PendingProperty::kConstant));
}

void XMLConverter::OnProperty(const CXMLData& data) {
  const Brenn::CXMLParent& element = data.Current();
  const std::string* name = FindAttribute(element, "name");
  if (!name) {
    subValues_.clear();
    return;
  }
  if (valueSplit_ || !CheckPropertyShape(element, *name)) {
    valueSplit_ = false;
    subValues_.clear();
    return;
  }
  const std::string* type = FindAttribute(element, "type");
  if (!type || *type == "Constant") {
    AddConstantProperty(*name);
  } else if (*type == "arraySSMO" || *type == "arrayFloat") {
    AddArrayProperty(*name);
  } else if (*type == "XYTable" || *type == "XXYTable") {
    std::vector<std::string> axes;
    if (const std::string* x = FindAttribute(element, "x")) {
      axes.push_back(*x);
    } else {
      for (const char* axis : {"x1", "x2"})
        if (const std::string* value = FindAttribute(element, axis)) axes.push_back(*value);
    }
    AddTableProperty(*name, axes);
  } else {
    AddConstantProperty(*name);
  }
}

const PendingProperty* XMLConverter::FindPending(const std::string& name) {
  const auto found = pending_.find(name);
  if (found == pending_.end()) return nullptr;
  consulted_.insert(name);
  return &found->second;
}

void XMLConverter::DropUnreadProperties() {
  const std::string owner = currentObject_.empty() ? std::string() : " of " + currentObject_;
  for (const auto& [name, entry] : pending_) {
    if (consulted_.count(name) != 0) continue;
    LeaveOut("property", FormatHostMessage("Warning: line %d: property \"%s\"%s is not a "
                                           "property this reader knows; not imported\n",
                                           entry.line, name.c_str(), owner.c_str()));
  }
  ClearPendingProperties();
}

void XMLConverter::AddConstantProperty(const std::string& name) {
  if (subValues_.empty()) {
    // A property without a value is filed with an empty one: its reader names
    // it where it needs a number, rather than it vanishing here.
    AddPendingValue(name, std::string());
  } else if (subValues_.size() == 1 && subValues_.begin()->first == "Value") {
    AddPendingValue(name, subValues_.begin()->second.text);
  } else if (subValues_.count("Year") != 0 || subValues_.count("Hour") != 0) {
    std::string date;
    for (std::size_t i = 0; i < std::size(kDateParts); ++i) {
      const auto part = subValues_.find(kDateParts[i]);
      if (i != 0) date += ' ';
      date += part == subValues_.end() ? kDatePartDefaults[i] : part->second.text;
    }
    AddPendingValue(name, date);
  }
  subValues_.clear();
}

void XMLConverter::AddArrayProperty(const std::string& name) {
  if (!subValues_.empty()) {
    std::string text;
    const auto values = subValues_.equal_range("Value");
    for (auto it = values.first; it != values.second; ++it) text += it->second.text + ' ';
    FilePending(name, PendingProperty(text, PendingProperty::kArray));
  }
  subValues_.clear();
}

std::string XMLConverter::TableOwner() const {
  const std::vector<Brenn::CXMLParent>& stack = Parser().Data().Stack();
  if (stack.empty()) return std::string();
  // The element around a "Property", or the table element itself.
  const Brenn::CXMLParent& owner =
      stack.size() >= 2 && stack.back().Name() == "Property" ? stack[stack.size() - 2] : stack.back();
  const std::string* uid = FindAttribute(owner, "uid");
  const std::string* uname = FindAttribute(owner, "uname");
  std::string text = owner.Name();
  if (uid) text += " " + xmlimport::Excerpt(*uid);
  if (uname) text += " \"" + xmlimport::Excerpt(*uname) + "\"";
  return text + ", ";
}

void XMLConverter::AddTableProperty(const std::string& name,
                                    const std::vector<std::string>& axisNames) {
  std::vector<std::vector<double>> rows;
  const auto entries = subValues_.equal_range("_");
  for (auto it = entries.first; it != entries.second; ++it) {
    std::vector<double>& row = rows.emplace_back();
    for (const std::string& piece : xmlimport::SplitAtBlanks(it->second.text)) {
      if (xmlimport::IsWholeNumber(piece, false)) {
        row.push_back(AsDouble(piece));
        continue;
      }
      // A row with a text that is no number is left out, not read as the
      // numbers its texts start with.
      LeaveOut("table row", FormatHostMessage("Error: %sline %d: a row of property \"%s\" holds "
                                              "\"%s\", which is no number; the row \"%s\" is not "
                                              "imported\n",
                                              TableOwner().c_str(), Parser().CurrentLine(),
                                              name.c_str(), xmlimport::Excerpt(piece).c_str(),
                                              xmlimport::Excerpt(it->second.text).c_str()));
      rows.pop_back();
      break;
    }
  }
  subValues_.clear();
  FilePending(name, PendingProperty(axisNames, std::move(rows)));
}

// ---------------------------------------------------------------------------
// Typed store

void XMLConverter::SetTypedProperty(PropertyBag& bag, const std::string& name, int code,
                                    const PendingProperty& entry, int unitKind, int tableFlag) {
  StoreTyped(bag, name, code, entry, unitKind, tableFlag);
  pending_.erase(name);
}

void XMLConverter::StoreTyped(PropertyBag& bag, const std::string& name, int code,
                              const PendingProperty& entry, int unitKind, int tableFlag) {
  const double divisor = Brenn::UnitSelector::Get().Factor(unitKind);
  const bool constant = entry.kind == PendingProperty::kConstant;
  const auto requireConstant = [&]() {
    if (!constant) ReportTypeMismatch(name, CodeTypeName(code));
    return constant;
  };
  const auto scan = [&](std::size_t count, const char* message) {
    std::vector<double> values;
    if (!NumberScanner(entry.text).Doubles(values, count)) {
      BRENN_XML_ERROR(message, name.c_str());
      return std::vector<double>();
    }
    if (!FiniteValues(name, entry.text, values, entry.line)) return std::vector<double>();
    return values;
  };

  // A value whose text is no number is left out (named and counted), not read as
  // the number its text starts with.
  switch (code) {
    case kInteger:
    case kMaterialId:
    case kElementSetId:
    case kModelingObjectId:
    case kBool:
    case kDouble:
    case kField:
    case kOrthoField:
      if (constant && !CheckNumbers(name, entry, code != kDouble && code != kField &&
                                                     code != kOrthoField))
        return;
      break;
    case kIntArray:
    case kDoubleArray:
      if (entry.kind == PendingProperty::kArray && !CheckNumbers(name, entry, code == kIntArray))
        return;
      break;
    default:
      break;
  }

  switch (code) {
    case kInteger:
      if (requireConstant()) bag.SetInt(name, AsInt(entry.text));
      break;
    case kMaterialId:
      if (requireConstant()) bag.SetReference(name, AsInt(entry.text), PropertyBag::kMaterialRef);
      break;
    case kElementSetId:
      if (requireConstant()) bag.SetReference(name, AsInt(entry.text), PropertyBag::kElementSetRef);
      break;
    case kModelingObjectId:
      if (requireConstant()) {
        const int id = AsInt(entry.text);
        bag.SetReference(name, id, PropertyBag::kModelingObjectRef);
        // 0 and below name no object.
        if (id > 0)
          modelingObjectRefs_.push_back(
              {"\"" + name + "\"" + (currentObject_.empty() ? "" : " of " + currentObject_),
               entry.line, id});
      }
      break;
    case kBool:
      if (requireConstant()) bag.SetBool(name, AsInt(entry.text) == 1);
      break;
    case kDouble:
      if (requireConstant()) bag.SetDouble(name, AsDouble(entry.text) / divisor);
      break;
    case kString:
      if (requireConstant()) bag.SetString(name, entry.text);
      break;
    case kIntArray:
    case kDoubleArray: {
      if (entry.kind != PendingProperty::kArray) {
        ReportTypeMismatch(name, CodeTypeName(code));
        break;
      }
      const std::vector<std::string> pieces = xmlimport::SplitAtBlanks(entry.text);
      if (code == kIntArray) {
        std::vector<int> values;
        for (const std::string& piece : pieces) values.push_back(AsInt(piece));
        bag.SetIntArray(name, values, 0);
      } else {
        std::vector<double> values;
        for (const std::string& piece : pieces) values.push_back(AsDouble(piece) / divisor);
        bag.SetDoubleArray(name, values, PropertyBag::kPlainArray);
      }
      break;
    }
    case kVector:
    case kPoint:
      if (requireConstant()) {
        const std::vector<double> values = scan(3, "Error getting vector for prop %s\n");
        if (!values.empty())
          bag.SetDoubleArray(name, values,
                             code == kVector ? PropertyBag::kVector : PropertyBag::kPoint);
      }
      break;
    case kAxis:
      if (requireConstant()) {
        const std::vector<double> values = scan(6, "Error getting axis for prop %s\n");
        if (!values.empty()) bag.SetDoubleArray(name, values, PropertyBag::kAxis);
      }
      break;
    case kDateTime:
    case 20:
    case 21:
      if (requireConstant()) {
        std::vector<int> parts(7);
        NumberScanner scanner(entry.text);
        bool complete = true;
        for (int& part : parts) complete = complete && scanner.Int(part);
        if (complete)
          bag.SetDateTime(name, parts);
        else
          BRENN_XML_ERROR("Error getting date time for prop %s\n", name.c_str());
      }
      break;
    case kMultiString:
      // The lines as one text, a line feed between two; the host takes them apart.
      if (requireConstant()) bag.SetString(name, entry.text);
      break;
    case kSection:
      BRENN_XML_ERROR("Error: type section not yet implemented, prop= %s\n", name.c_str());
      break;
    case kPpt:
      BRENN_XML_ERROR("Error: type ppt not yet implemented, prop= %s\n", name.c_str());
      break;
    case kOrthoField:
    case kField:
      if (entry.kind == PendingProperty::kConstant) {
        bag.SetDouble(name, AsDouble(entry.text) / divisor);
      } else if (entry.kind == PendingProperty::kTable) {
        const int id = CreatePropertyTable(name, code, entry, unitKind, tableFlag);
        if (id > 0) bag.SetReference(name, id, PropertyBag::kTableRef);
      } else {
        ReportTypeMismatch(name, CodeTypeName(code));
      }
      break;
    case kTable:
      if (entry.kind != PendingProperty::kConstant) {
        const int id = CreatePropertyTable(name, code, entry, unitKind, tableFlag);
        if (id > 0) bag.SetReference(name, id, PropertyBag::kTableRef);
      }
      break;
    default:
      BRENN_XML_ERROR("Error: Undefined type for prop %s", name.c_str());
      break;
  }
}

// ---------------------------------------------------------------------------
// Tables

int XMLConverter::GetAxisUnitKind(const std::string& axisName) {
  static const TypeName kAxes[] = {
      {46, "Angle"},
      {16, "Time"},
      {2, "Temperature"},
      {29, "Length"},
      {40, "Temperature Difference"},
      {13, "Velocity"},
      {15, "Volume Flow Rate"},
      {8, "Mass Flow Rate"},
  };
  for (const TypeName& axis : kAxes)
    if (axisName == axis.name) return axis.code;
  return TableRecord::kNoQuantity;
}

int XMLConverter::NextTableId() const {
  if (model_->tables.empty()) return 1;
  const int last = model_->tables.rbegin()->GetId();
  return last == INT_MAX ? -1 : last + 1;
}

namespace {

// Row layouts of the tables that carry vectors of an orbit over time: one time
// column, then dependents of fixed quantities.
struct FixedLayout {
  const char* names[2];
  std::vector<int> dependents;
  // Dependents taken from a row: all values after the first (0), or exactly this many.
  std::size_t exactDependents;
  // Whether the angle columns are written in degrees (the orbit's writer turns the
  // host's radians into degrees; the solar heating's writes its numbers as held).
  bool degrees = false;
};

// The quantity of a table's values: that of the property's unit kind, or, for
// the intensities by wavelength, which no unit kind names, the length the host
// holds them in.
int DependentQuantity(const std::string& name, int unitKind) {
  constexpr int kLengthQuantity = 29;
  if (name == "Intensity versus Wavelength") return kLengthQuantity;
  return TableRecord::QuantityOfUnitKind(unitKind);
}

const FixedLayout* FindFixedLayout(const std::string& name) {
  static const FixedLayout kLayouts[] = {
      {{"Earth Solar Planet Vectors Spherical Field", "Other Solar Planet Vectors Spherical Field"},
       {46, 46, 46, 46},
       0},
      {{"Earth Sun Planet Vectors Spherical", "Other Sun Planet Vectors Spherical"},
       {46, 46, 46, 46, 29},
       5,
       true},
      {{"Earth Solar Planet Vectors Cartesian Field", "Other Solar Planet Vectors Cartesian Field"},
       std::vector<int>(6, 29),
       0},
      {{"Earth Sun Planet Vectors Cartesian", "Other Sun Planet Vectors Cartesian"},
       std::vector<int>(7, 29),
       0},
  };
  for (const FixedLayout& layout : kLayouts)
    if (name == layout.names[0] || name == layout.names[1]) return &layout;
  return nullptr;
}

}  // namespace

int XMLConverter::CreatePropertyTable(const std::string& name, int /*code*/,
                                      const PendingProperty& entry, int unitKind, int tableFlag) {
  const int id = NextTableId();
  if (id < 0) {
    BRENN_XML_ERROR("Error, no table id left for property %s\n", name.c_str());
    return -1;
  }
  TableRecord table(id, Brenn::FormatString("Table%d", id));
  table.SetFlag(tableFlag);
  const double divisor = Brenn::UnitSelector::Get().Factor(unitKind);
  const int dependentQuantity = DependentQuantity(name, unitKind);

  // A row that does not fit the table is named, counted and left out.
  const auto leaveOutRow = [&](const std::vector<double>& row) {
    LeaveOut("table row",
             FormatHostMessage("Warning: line %d: a row of %d numbers of table %s left out\n",
                               entry.line, static_cast<int>(row.size()), name.c_str()));
  };
  // Rows without a value after their independents, or too short for the
  // layout, are left out. Converted: angle axes to radians, dependents by the
  // unit kind.
  const auto addRows = [&](std::size_t independents, std::size_t exactDependents,
                           bool converted) {
    const std::size_t minimum = independents + std::max<std::size_t>(exactDependents, 1);
    for (const std::vector<double>& row : entry.rows) {
      if (row.size() < minimum) {
        leaveOutRow(row);
        continue;
      }
      std::vector<double> in(row.begin(), row.begin() + static_cast<long>(independents));
      const auto dependentEnd =
          exactDependents == 0 ? row.end() : row.begin() + static_cast<long>(minimum);
      std::vector<double> out(row.begin() + static_cast<long>(independents), dependentEnd);
      if (converted) {
        for (std::size_t j = 0; j < independents && j < entry.axisNames.size(); ++j)
          if (entry.axisNames[j] == "Angle") in[j] /= Brenn::UnitSelector::Get().Factor(7);
        for (double& value : out) value /= divisor;
      }
      table.AddIndependentValues(in);
      table.AddDependentValues(out);
    }
  };

  if (const FixedLayout* layout = FindFixedLayout(name)) {
    // A row the layout does not fit would leave a table the host refuses, and
    // with it the whole import: such rows are left out, and a table none of
    // whose rows fit keeps the value columns of its first row.
    std::size_t width = 1 + layout->dependents.size();
    bool exactWidth = layout->exactDependents == 0;
    const auto fits = [&](const std::vector<double>& row) {
      return exactWidth ? row.size() == width : row.size() >= width;
    };
    table.AddIndependentQuantity(16);
    bool inLayout = false;
    if (entry.rows.empty() || std::any_of(entry.rows.begin(), entry.rows.end(), fits)) {
      for (int quantity : layout->dependents) table.AddDependentQuantity(quantity);
      inLayout = true;
    } else {
      const std::size_t expected = width - 1;
      width = std::max<std::size_t>(entry.rows.empty() ? 2 : entry.rows.front().size(), 2);
      exactWidth = true;
      for (std::size_t i = 1; i < width; ++i) table.AddDependentQuantity(dependentQuantity);
      BRENN_XML_WARNING(
          "Warning: line %d: table %s has %d value columns, not %d; read as written\n", entry.line,
          name.c_str(), static_cast<int>(width - 1), static_cast<int>(expected));
    }
    for (const std::vector<double>& row : entry.rows) {
      if (!fits(row)) {
        leaveOutRow(row);
        continue;
      }
      std::vector<double> values(row.begin() + 1, row.begin() + static_cast<long>(width));
      constexpr int kAngleQuantity = 46;
      for (std::size_t i = 0; inLayout && layout->degrees && i < values.size(); ++i)
        if (layout->dependents[i] == kAngleQuantity)
          values[i] /= Brenn::UnitSelector::Get().Factor(7);
      table.AddIndependentValues({row[0]});
      table.AddDependentValues(values);
    }
  } else if (name == "OverrideThermalConductivityOrtho") {
    table.AddIndependentQuantity(entry.axisNames.empty() ? TableRecord::kNoQuantity
                                                         : GetAxisUnitKind(entry.axisNames[0]));
    for (int i = 0; i < 3; ++i) table.AddDependentQuantity(dependentQuantity);
    // The three conductivities are one quantity with the constant form: converted
    // alike.
    addRows(1, 3, true);
  } else {
    for (const std::string& axis : entry.axisNames)
      table.AddIndependentQuantity(GetAxisUnitKind(axis));
    table.AddDependentQuantity(dependentQuantity);
    addRows(entry.axisNames.size(), 0, true);
  }
  model_->tables.insert(std::move(table));
  return id;
}

void XMLConverter::OnThicknessTable(const CXMLData& data) {
  const Brenn::CXMLParent& element = data.Current();
  const std::string* uid = FindAttribute(element, "uid");
  const std::string* type = FindAttribute(element, "type");
  if (!uid || !type || (*type != "XYTable" && *type != "XXYTable" && *type != "XXXYTable")) {
    subValues_.clear();
    return;
  }
  std::vector<std::string> axes;
  if (const std::string* x = FindAttribute(element, "x")) {
    axes.push_back(*x);
  } else {
    for (const char* axis : {"x1", "x2", "x3"})
      if (const std::string* value = FindAttribute(element, axis)) axes.push_back(*value);
  }
  // A pending property of the same name filed earlier would win over these rows.
  pending_.erase("thickness field");
  AddTableProperty("thickness field", axes);
  CreateThicknessTable(AsInt(*uid));
}

void XMLConverter::CreateThicknessTable(int uid) {
  const auto entry = pending_.find("thickness field");
  if (entry != pending_.end()) BuildThicknessTable(uid, entry->second);
}

void XMLConverter::BuildThicknessTable(int uid, const PendingProperty& entry) {
  int id = uid;
  const auto mapped = thicknessTableIds_.find(uid);
  if (mapped != thicknessTableIds_.end()) {
    id = mapped->second;
    model_->tables.erase(TableRecord(id));
  } else {
    thicknessTableIds_[uid] = uid;
  }
  TableRecord table(id, Brenn::FormatString("Table%d", id));
  table.SetFlag(0);
  const std::size_t axes = entry.axisNames.size();
  for (std::size_t i = 0; i < axes; ++i) table.AddIndependentQuantity(29);
  table.AddDependentQuantity(29);
  for (const std::vector<double>& row : entry.rows) {
    if (row.size() < std::max<std::size_t>(axes, 1)) continue;
    table.AddIndependentValues(
        std::vector<double>(row.begin(), row.begin() + static_cast<long>(axes)));
    table.AddDependentValues(std::vector<double>(row.begin() + static_cast<long>(axes), row.end()));
  }
  model_->tables.insert(std::move(table));
  pending_.erase("thickness field");
}

// ---------------------------------------------------------------------------
// Object identity, selections, regions and coordinate systems

bool XMLConverter::ReadObjectIdentity(const CXMLData& data, std::string& elementName, int& uid,
                                      std::string& uname, std::string& type) {
  if (data.Stack().empty()) return false;
  const Brenn::CXMLParent& element = data.Current();
  const std::string* uidText = FindAttribute(element, "uid");
  const std::string* unameText = FindAttribute(element, "uname");
  if (!uidText || !unameText) return false;
  const std::string* typeText = FindAttribute(element, "type");
  elementName = element.Name();
  // A uid that is no integer identifies nothing.
  if (!xmlimport::IsWholeNumber(*uidText, true)) return false;
  uid = AsInt(*uidText);
  uname = *unameText;
  type = typeText ? *typeText : std::string();
  return true;
}

bool XMLConverter::CheckNumbers(const std::string& name, const PendingProperty& entry,
                                bool integers) {
  bool numbers = true;
  const bool empty = entry.kind != PendingProperty::kArray &&
                     entry.text.find_first_not_of(" \t\r\n") == std::string::npos;
  if (entry.kind == PendingProperty::kArray) {
    for (const std::string& piece : xmlimport::SplitAtBlanks(entry.text))
      numbers = numbers && xmlimport::IsWholeNumber(piece, integers);
  } else {
    numbers = !empty && xmlimport::IsWholeNumber(entry.text, integers);
  }
  if (numbers) return true;
  const std::string where = currentObject_.empty() ? std::string() : currentObject_ + ", ";
  if (empty) {
    LeaveOut("property value",
             FormatHostMessage("Error: %sline %d: property \"%s\" has no value; it is not "
                               "imported\n",
                               where.c_str(), entry.line, name.c_str()));
    return false;
  }
  LeaveOut("property value",
           FormatHostMessage("Error: %sline %d: property \"%s\" is not %s: \"%s\"; the value is "
                             "not imported\n",
                             where.c_str(), entry.line, name.c_str(),
                             entry.kind == PendingProperty::kArray
                                 ? (integers ? "a list of integers" : "a list of numbers")
                                 : (integers ? "an integer" : "a number"),
                             xmlimport::Excerpt(entry.text).c_str()));
  return false;
}

void XMLConverter::OnRecord(const CXMLData& data, RecordBuilder builder) {
  std::string elementName, uname, type;
  int uid = 0;
  if (ReadObjectIdentity(data, elementName, uid, uname, type)) {
    currentObject_ = Brenn::FormatString("%s %d \"%s\"", elementName.c_str(), uid, uname.c_str());
    (this->*builder)(uid, uname, type);
    currentObject_.clear();
  } else {
    ReportNoIdentity(data);
  }
}

void XMLConverter::ReportNoIdentity(const CXMLData& data) {
  if (!data.Stack().empty()) {
    const Brenn::CXMLParent& element = data.Current();
    const std::string* uid = FindAttribute(element, "uid");
    const int line = Parser().CurrentLine();
    if (uid && FindAttribute(element, "uname"))
      LeaveOut(element.Name(),
               FormatHostMessage("Warning: line %d: %s \"%s\" has the uid \"%s\", which is no "
                                 "integer; not imported\n",
                                 line, element.Name().c_str(),
                                 FindAttribute(element, "uname")->c_str(),
                                 xmlimport::Excerpt(*uid).c_str()));
    else
      LeaveOut(element.Name(),
               FormatHostMessage("Warning: line %d: %s without uid or uname; not imported\n", line,
                                 element.Name().c_str()));
  }
  ClearPendingProperties();
  ClearSelections();
}

void XMLConverter::OnSelection(const CXMLData& data) {
  const std::string* step = FindAttribute(data.Current(), "step");
  AddSelection(step ? AsInt(*step) : 0);
}

void XMLConverter::AddSelection(int step) {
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

void XMLConverter::ApplySelections(HostEntity* object) {
  if (object)
    for (const Brenn::CJEXSelection& selection : selections_) object->AddSelection(selection);
  selections_.clear();
}

int XMLConverter::CreateRegion(const Brenn::CJEXSelection& selection) {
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

int XMLConverter::SetCoordSystemProperties(const std::string& propertyName,
                                           const PendingProperty* xyEntry,
                                           const PendingProperty* originEntry, int type) {
  CoordSysRecord record(NextCoordSystemId(*model_));
  record.SetType(type);
  std::vector<double> values;
  if (xyEntry) {
    if (xyEntry->kind != PendingProperty::kConstant) {
      ReportTypeMismatch(propertyName, "coord system x & y");
    } else if (NumberScanner(xyEntry->text).Doubles(values, 6)) {
      if (FiniteValues(propertyName, xyEntry->text, values, xyEntry->line)) {
        record.SetXDir({values[0], values[1], values[2]});
        record.SetYDir({values[3], values[4], values[5]});
      }
    } else {
      BRENN_XML_ERROR("Error getting coord system x & y dir for prop %s\n", propertyName.c_str());
    }
  }
  if (originEntry) {
    if (originEntry->kind != PendingProperty::kConstant) {
      ReportTypeMismatch(propertyName, "coord sys origin");
    } else if (NumberScanner(originEntry->text).Doubles(values, 3)) {
      if (FiniteValues(propertyName, originEntry->text, values, originEntry->line))
        record.SetOrigin(values);
    } else {
      BRENN_XML_ERROR("Error getting coord system origin for prop %s\n", propertyName.c_str());
    }
  }
  return AddCoordSystem(std::move(record));
}

int XMLConverter::AddCoordSystem(CoordSysRecord record) {
  const int id = record.GetId();
  IndexCoordSystem(record);
  model_->coordSystems.insert(std::move(record));
  return id;
}

void XMLConverter::IndexCoordSystem(const CoordSysRecord& record) {
  const std::vector<double>& x = record.XDir();
  const std::vector<double>& y = record.YDir();
  if (x.size() != 3 || y.size() != 3) return;
  const double axes[6] = {x[0], x[1], x[2], y[0], y[1], y[2]};
  std::array<double, 6> key;
  if (!xmlimport::AxesKey(axes, key)) return;
  int& id = coordSystemsByAxes_[key];
  id = std::max(id, record.GetId());
}

// ---------------------------------------------------------------------------
// Groups

void XMLConverter::OnSetStart(const CXMLData& data) {
  const std::string* uid = FindAttribute(data.Current(), "uid");
  const std::string* uname = FindAttribute(data.Current(), "uname");
  CreateGroup(uid ? AsInt(*uid) : 1, uname ? *uname : "Group");
}

void XMLConverter::CreateGroup(int id, const std::string& name) {
  group_ = std::make_unique<GroupRecord>(id, name);
}

void XMLConverter::OnSetSelection(const CXMLData& data) {
  const std::string* groupClass = FindAttribute(data.Current(), "class");
  valueSplit_ = false;
  if (group_) {
    // A group's selections of one class add up: a second list of its elements
    // (or nodes) joins the first.
    const bool nodes = groupClass && *groupClass == "Nodes";
    std::vector<int> ids = nodes ? group_->NodeIds() : group_->ElementIds();
    const auto values = subValues_.equal_range("_");
    std::vector<int> itemIds;
    for (auto it = values.first; it != values.second; ++it) {
      itemIds.clear();
      if (ReadItemIds("_", it->second.text, it->second.line, itemIds))
        ids.insert(ids.end(), itemIds.begin(), itemIds.end());
    }
    if (nodes)
      group_->SetNodeIds(ids);
    else
      group_->SetElementIds(ids);
  }
  subValues_.clear();
}

// A group whose id an earlier group has is named and left out, as every other
// record given twice is: its members do not join the first group's.
void XMLConverter::OnSetEnd() {
  if (group_ && !model_->groups.insert(*group_).second)
    LeaveOutTwice("group", "group", group_->GetId(), group_->GetName());
  ClearPendingProperties();
}

}  // namespace BrennVorn
