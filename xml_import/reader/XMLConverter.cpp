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
#include "xml_import/reader/ConverterText.h"
#include "xml_import/reader/ObjectTables.h"
#include "xml_import/reader/Vocabulary.h"

namespace BrennVorn {

using Brenn::CXMLData;
using xmlimport::AsInt;
using xmlimport::FindAttribute;
using xmlimport::kDateParts;

namespace {

// The converter whose document is being parsed.
XMLConverter* gCurrent = nullptr;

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

}  // namespace

XMLConverter* XMLConverter::Running() { return gCurrent; }

void StripSeparators(std::string& text) { Brenn::RemoveCharsOf(text, "\t\n\r:;"); }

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
  thicknessTableRefs_.clear();
  thicknessTablesRead_.clear();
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
  ReportUnheldTexts(file);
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

void XMLConverter::ReportUnheldTexts(const std::string& file) {
  const Brenn::CXMLParser& parser = Parser();
  for (const Brenn::CXMLParser::UnheldText& unheld : parser.Unheld()) {
    std::string what;
    if (!unheld.attribute.empty())
      what = Brenn::FormatString("the attribute \"%s\" of \"%s\"", unheld.attribute.c_str(),
                                 unheld.element.c_str());
    else if (unheld.text == unheld.element)
      what = "the element name";
    else
      what = Brenn::FormatString("the text of \"%s\"", unheld.element.c_str());
    // Imported with the character changed, not left out: counted apart.
    Brenn::LogWarning(FormatHostMessage("Warning: %s, line %d: %s holds the character U+%04X, "
                                        "which the host's texts cannot hold; it is read as \"%s\"\n",
                                        file.c_str(), unheld.line, what.c_str(), unheld.code,
                                        xmlimport::Excerpt(unheld.text).c_str()));
    ++model_->textsChanged;
  }
  const std::size_t more = parser.UnheldCount() - parser.Unheld().size();
  if (more == 0) return;
  BRENN_XML_WARNING("Warning: %s: %zu more names or texts hold characters the host's texts cannot "
                "hold; each such character is read as \"?\"\n",
                file.c_str(), more);
  model_->textsChanged += static_cast<int>(std::min<std::size_t>(more, INT_MAX / 2));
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
          BRENN_XML_ERROR("Error: group %d \"%s\" names %s %d, which is not defined; it is left "
                          "out of the group\n",
                          group.GetId(), group.GetName().c_str(), areNodes ? "node" : "element",
                          id);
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
    const bool held = ref.kind == kMaterialRef ? model_->materials.count(MaterialRecord(ref.id)) != 0
                      : ref.kind == kGroupRef
                          ? model_->groups.count(GroupRecord(ref.id, std::string())) != 0
                      : ref.kind == kPhysicalRef
                          ? model_->physicals.count(PhysicalRecord(ref.id)) != 0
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
  // Names are held as the host holds its texts, whatever the document's encoding.
  parser.ReadAsHostTexts();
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

}  // namespace BrennVorn
