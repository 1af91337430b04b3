// The dispatch of the object elements of a solution file: the registration of
// their element paths, each object element handed by its identity to the
// builder of its table, and the count of the parts of a document that no
// handler reads.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "foundation/core/FormatString.h"
#include "foundation/units/UnitSelector.h"
#include "foundation/units/UnitsConverter.h"
#include "xml_import/reader/ConverterText.h"
#include "xml_import/reader/ObjectTables.h"
#include "xml_import/reader/XMLConverter.h"

namespace BrennVorn {

using Brenn::CXMLData;
using xmlimport::AsInt;
using namespace xmlobjects;

// The plain functions that the parser calls for objects; each forwards to the
// running converter.
struct XMLConverter::ObjectHandlers {
  template <int Category>
  static void End(const CXMLData& data) {
    Running()->OnObject(data, Category);
  }
  static void Selection(const CXMLData& data) { Running()->selections_.OnSelection(data); }
  static void SelectionData(const CXMLData& data) { Running()->selections_.OnSelectionData(data); }
  static void Description(const CXMLData& data) {
    Running()->properties_.AddPendingValue(xmlimport::PropertyStore::kDescription, data.Text());
  }
  static void Primitive(const CXMLData& data) { Running()->primitives_.OnPrimitive(data); }
};

void XMLConverter::RegisterObjectHandlers() {
  Brenn::CXMLParser& parser = Parser();
  const auto add = [&](const std::string& path, Brenn::XMLEndHandler handler) {
    parser.AddEndHandler(path, handler);
    parser.AddEndHandler(path + ".Description", &ObjectHandlers::Description);
    RegisterPropertyHandlers(path + ".Property");
    parser.AddEndHandler(path + ".Selection", &ObjectHandlers::Selection);
    RegisterSelectionHandlers(path + ".Selection");
    parser.AddEndHandler(path + ".SelectionData", &ObjectHandlers::SelectionData);
    RegisterSelectionHandlers(path + ".SelectionData");
  };
  static const Brenn::XMLEndHandler kEnds[] = {
      &ObjectHandlers::End<kLoad>, &ObjectHandlers::End<kConstraint>,
      &ObjectHandlers::End<kSimulationObject>, &ObjectHandlers::End<kModelingObject>};
  for (const ObjectPath& object : ObjectPaths()) {
    if (object.category != kModelingObject) {
      add(object.path, kEnds[object.category]);
      continue;
    }
    parser.AddEndHandler(object.path, kEnds[object.category]);
    parser.AddEndHandler(object.path + ".Description", &ObjectHandlers::Description);
    RegisterPropertyHandlers(object.path + ".Property");
  }
  // The model information only describes the document, and the base model
  // units are the writing host's own fixed constants (the numbers of the file
  // are in the "Units" block, and the importing host holds the model in its
  // own units): nothing of the model is in either.
  for (const char* path : {"ModelInformation", "VornBaseModelUnits"})
    parser.AddStartHandler(
        path, [](const CXMLData&) -> Brenn::XMLEndHandler { return [](const CXMLData&) {}; });
  parser.AddEndHandler("PrimitiveList.Primitive", &ObjectHandlers::Primitive);
  RegisterPropertyHandlers("PrimitiveList.Primitive.Property");
}

// ---------------------------------------------------------------------------
// Unread parts of the document

void XMLConverter::CountUnread(const std::string& path, std::size_t count, bool content) {
  Running()->CountUnhandled(path, count, content);
}

// The parser tells only the outermost unread elements, each name once per
// element they sit in; the same path in several places adds up here.
void XMLConverter::CountUnhandled(const std::string& path, std::size_t count, bool content) {
  // The element inside a value that was split is named with the value.
  const std::size_t dot = path.rfind('.');
  if (dot != std::string::npos && splitPaths_.count(path.substr(0, dot)) != 0) return;
  Unread& unread = unhandled_[path];
  unread.count += count;
  // An empty list element holds nothing that is lost; an empty element inside
  // one that is read (a record, a property) is a word this reader does not
  // know, which may change what that element means.
  unread.content = unread.content || content || InsideReadElement(path) || UnknownTopLevel(path);
}

// An empty list of a kind the reader reads, or of one our own exports write
// without the reader reading it, holds nothing; any other element at the top
// level is a word this reader does not know.
bool XMLConverter::UnknownTopLevel(const std::string& path) const {
  if (path.find('.') != std::string::npos) return false;
  static const char* const kWrittenNotRead[] = {"HeterogeneousGasLiquidMixtureList",
                                                "HomogeneousGasMixtureList", "TracerFluidList"};
  for (const char* name : kWrittenNotRead)
    if (path == name) return false;
  const std::shared_ptr<Brenn::CXMLParser::HandlerTable> handlers = Parser().Handlers();
  const auto isUnder = [&path](const std::string& key) {
    return key.compare(0, path.size(), path) == 0 &&
           (key.size() == path.size() || key[path.size()] == '/');
  };
  const auto holds = [&](const auto& table) {
    for (auto it = table.lower_bound(path);
         it != table.end() && it->first.compare(0, path.size(), path) == 0; ++it)
      if (isUnder(it->first)) return true;
    return false;
  };
  return !holds(handlers->endHandlers) && !holds(handlers->startHandlers);
}

bool XMLConverter::InsideReadElement(const std::string& path) const {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos) return false;
  std::string parent = path.substr(0, dot);
  std::replace(parent.begin(), parent.end(), '.', '/');
  const std::shared_ptr<Brenn::CXMLParser::HandlerTable> handlers = Parser().Handlers();
  return handlers->endHandlers.count(parent) != 0 || handlers->startHandlers.count(parent) != 0;
}

// What the reader does not read is lost to the import: each such element is
// named, and counted with the records not imported.
void XMLConverter::ReportUnhandled() {
  for (const auto& [path, unread] : unhandled_) {
    if (!unread.content) continue;
    BRENN_XML_WARNING("Warning: %zu element%s \"%s\" not read\n", unread.count,
                      unread.count == 1 ? "" : "s", path.c_str());
    leftOut_["unread " + path] +=
        static_cast<int>(std::min<std::size_t>(unread.count, INT_MAX / 2));
  }
  unhandled_.clear();
}

// ---------------------------------------------------------------------------
// Dispatch

void XMLConverter::OnObject(const CXMLData& data, int category) {
  if (category != kModelingObject) header_.EnsureSolution(data);
  std::string elementName, uname, type;
  int uid = 0;
  if (!ReadObjectIdentity(data, elementName, uid, uname, type)) {
    ReportNoIdentity(data);
    return;
  }
  currentObject_ = Brenn::FormatString("%s %d \"%s\"", elementName.c_str(), uid, uname.c_str());
  const ObjectSpec* spec = FindObjectSpec(category, elementName);
  if (!spec) {
    static const char* const kUnknown[] = {
        "Error, unknown load type %s\n", "Error, unknown constraint type %s\n",
        "Unknown simulation type %s\n", "Error, unknown modeling object type %s\n"};
    BRENN_XML_WARNING(kUnknown[category], elementName.c_str());
    LeaveOutCurrent(elementName);
    currentObject_.clear();
    ClearPendingProperties();
    selections_.ClearSelections();
    return;
  }
  // Solar heating on another planet is told by its planet properties.
  if (category == kSimulationObject && elementName == "SolarHeating")
    for (const Step& step : PlanetSteps())
      if (pending_.count(step.name) != 0) {
        spec = &SolarHeatingSpaceSpec();
        break;
      }
  objects_.BuildObject(*spec, uid, uname, type);
  currentObject_.clear();
}

}  // namespace BrennVorn
