/*
 * Drives the reading of one solution document: Convert resets the part readers, lets the parser
 * call back into them, then runs the checks that need the whole document and files the solution in
 * the model. The parser calls plain functions, which find their converter through gCurrent, so
 * only one conversion can be under way at a time. Values of child elements are gathered first and
 * wait for the end handler of the object around them, since a child ends before its parent. The
 * element paths are registered once and shared by all converters.
 */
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
#include "xml_import/reader/ReferenceResolver.h"
#include "xml_import/reader/Vocabulary.h"

namespace BrennVorn {

using Brenn::CXMLData;
using xmlimport::AsInt;
using xmlimport::FindAttribute;
using xmlimport::kDateParts;
using xmlimport::MeshReader;
using xmlimport::RecordReader;

namespace {

// The converter whose document is being parsed.
XMLConverter* gCurrent = nullptr;

// Child names of a beam section's "Dimensions" element. RegisterAllHandlers gives each its own
// path, and the value is then filed under the name as spelt here, so a name added to the documents
// needs an entry here to reach the pending values.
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

// Null unless a Convert is under way, so a caller outside the parser's callbacks must test the
// result.
XMLConverter* XMLConverter::Running() { return gCurrent; }

// ---------------------------------------------------------------------------
// Lifecycle

XMLConverter::XMLConverter() : ContextHolder(Parser()), ReaderPart(context) {}

XMLConverter::~XMLConverter() {
  // Convert clears the pointer when it returns, but an exception other than bad_alloc leaves it
  // set; this keeps it from outliving the converter. The comparison spares another converter that
  // has since become the current one.
  if (gCurrent == this) gCurrent = nullptr;
}

// Returns 0 when the document was read and 1 when the file cannot be opened; in that case the
// model is not touched and no part is restarted.
int XMLConverter::Convert(const std::string& fileName, HostModel& model) {
  Brenn::InputFile in(fileName);
  if (!in) {
    BRENN_XML_ERROR("Error:  cannot open file %s\n", in.Failure().c_str());
    return 1;
  }
  // Set before the stream overload runs, which takes the name for its messages from here, and
  // cleared afterwards so that a later read from a bare stream is reported as "the document".
  context.fileName_ = fileName;
  const int status = Convert(in, model);
  context.fileName_.clear();
  return status;
}

int XMLConverter::Convert(std::istream& in, HostModel& model) {
  // Has to come before Read: the handlers dereference this pointer without testing it.
  gCurrent = this;
  context.Start(model);
  units_.Start();
  resolver_.Start();
  header_.Start();
  coordSystems_.Start(model);
  selections_.Start();
  groups_.Start();
  mesh_.Start();
  unhandled_.clear();

  const std::string file =
      context.fileName_.empty() ? std::string("the document") : context.fileName_;
  int status = 0;
  try {
    status = Read(in);
    mesh_.TrimNodes();
    // Every number of the document is in its unit system: without one the
    // reader can name, none of them can be read.
    if (status == 0 && !units_.CheckUnitSystem(file)) status = 1;
  } catch (const std::bad_alloc&) {
    // What was read stays in the model; the caller sends nothing of it.
    BRENN_XML_ERROR("Error: out of memory reading %s at line %d\n", file.c_str(),
                    Parser().CurrentLine());
    status = 1;
  }
  // From here on the steps run after a failure too, so that what was noticed before it is still
  // reported. Only the reference and selection checks ask for status 0: in a document read
  // halfway, a reference may name an object that was simply not reached.
  ReportUnhandled();
  ReportUnheldTexts(file);
  if (status != 0 && !ErrorMessage().empty())
    BRENN_XML_ERROR("Error reading %s: %s\n", file.c_str(), ErrorMessage().c_str());
  // A set left open by a truncated document does not reach the model.
  mesh_.DropOpenSet();
  resolver_.ForgetElementIds();
  if (status == 0) resolver_.CheckReferences(header_.Solution());
  if (status == 0) selections_.CheckSelections();
  selections_.ForgetOwners();
  xmlimport::MarkElementDataOverride(model.elements, model.elementData);
  ReportLeftOut(file);

  // Done for any status; the caller has to look at the returned status before using the model.
  header_.FileSolution(model);
  gCurrent = nullptr;
  return status;
}

// The parser lists some of the affected names and texts in detail and counts them all. Each listed
// one gets its own warning, the rest share one. With 25 counted and 20 listed, 20 warnings name
// their place, one more speaks of 5, and textsChanged grows by 25.
void XMLConverter::ReportUnheldTexts(const std::string& file) {
  const Brenn::CXMLParser& parser = Parser();
  for (const Brenn::CXMLParser::UnheldText& unheld : parser.Unheld()) {
    std::string what;
    // An entry with an attribute name concerns that attribute; without one, a text equal to the
    // element's name stands for the name itself, and anything else is the element's text.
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
  // Both numbers are unsigned, so this relies on the count being at least the length of the list.
  const std::size_t more = parser.UnheldCount() - parser.Unheld().size();
  if (more == 0) return;
  BRENN_XML_WARNING("Warning: %s: %zu more names or texts hold characters the host's texts cannot "
                "hold; each such character is read as \"?\"\n",
                file.c_str(), more);
  // The cap keeps the conversion to int in range and leaves the other half of the range for what
  // textsChanged already holds.
  model_->textsChanged += static_cast<int>(std::min<std::size_t>(more, INT_MAX / 2));
}

// Sums up the records left out by kind. With 2 of "Material" and 1 of "selected item" the warning
// says that 3 records were not imported, "2 Material, 1 selected item", and the model's leftOut
// grows by 3.
void XMLConverter::ReportLeftOut(const std::string& file) {
  mesh_.ReportExtraNumbers(file);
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

// ---------------------------------------------------------------------------
// Object identity

namespace {

// Whether the integer text lies in the range of ids (an int's).
bool UidInRange(const std::string& text) {
  // strtoll sets errno on overflow but does not reset it on success, so an older ERANGE would
  // otherwise reject a good uid.
  errno = 0;
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  // With a 64-bit long long, 3000000000 is parsed without an error and fails against INT_MAX,
  // while a number of thirty digits sets ERANGE.
  return errno != ERANGE && value >= INT_MIN && value <= INT_MAX;
}

}  // namespace

// True only when the current element has a uid that fits an int and a uname; a missing type gives
// an empty text. On false, uid, uname and type are left as they were, though elementName may
// already be set.
bool XMLConverter::ReadObjectIdentity(const CXMLData& data, std::string& elementName, int& uid,
                                      std::string& uname, std::string& type) {
  if (data.Stack().empty()) return false;
  const Brenn::CXMLParent& element = data.Current();
  const std::string* uidText = FindAttribute(element, "uid");
  const std::string* unameText = FindAttribute(element, "uname");
  if (!uidText || !unameText) return false;
  const std::string* typeText = FindAttribute(element, "type");
  elementName = element.Name();
  // A uid that is no integer, or one past the range of ids, identifies nothing.
  if (!xmlimport::IsWholeNumber(*uidText, true) || !UidInRange(*uidText)) return false;
  // Converted only after the form and range checks above, so the value is known to fit an int.
  uid = AsInt(*uidText);
  uname = *unameText;
  type = typeText ? *typeText : std::string();
  return true;
}

// Common end handler of the record elements: builder is the RecordReader method that makes the
// object from the identity read here and the values its children left behind.
void XMLConverter::OnRecord(const CXMLData& data, RecordBuilder builder) {
  std::string elementName, uname, type;
  int uid = 0;
  if (ReadObjectIdentity(data, elementName, uid, uname, type)) {
    // Names the object in messages raised while the builder runs, for example Material 5 "Steel";
    // ReadItemIds puts it in front of its error. It is emptied afterwards so that later messages
    // do not blame this object.
    currentObject_ = Brenn::FormatString("%s %d \"%s\"", elementName.c_str(), uid, uname.c_str());
    (records_.*builder)(uid, uname, type);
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
    // Both attributes being present means the uid itself was refused. For "12a" the message says
    // it is no integer; for 3000000000, which is whole but too large, it adds the range of an int.
    if (uid && FindAttribute(element, "uname"))
      LeaveOut(
          element.Name(),
          FormatHostMessage("Warning: line %d: %s \"%s\" has the uid \"%s\", which is no "
                            "integer%s; not imported\n",
                            line, element.Name().c_str(), FindAttribute(element, "uname")->c_str(),
                            xmlimport::Excerpt(*uid).c_str(),
                            xmlimport::IsWholeNumber(*uid, true)
                                ? Brenn::FormatString(" from %d to %d", INT_MIN, INT_MAX).c_str()
                                : ""));
    else
      LeaveOut(element.Name(),
               FormatHostMessage("Warning: line %d: %s without uid or uname; not imported\n", line,
                                 element.Name().c_str()));
  }
  // The children have ended before this point and their values are already gathered. Without this
  // clearing, the next object would take them as its own.
  ClearPendingProperties();
  selections_.ClearSelections();
}

// ---------------------------------------------------------------------------
// Registration

// The plain functions that the parser calls; each forwards to the running converter.
struct XMLConverter::Handlers {
  // Usable only while Convert runs, when gCurrent is set.
  static XMLConverter& Current() { return *gCurrent; }

  // The method is a template argument rather than a run-time one, because the parser stores plain
  // functions that carry no data of their own; each method thus gets its own function.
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
  template <void (MeshReader::*Operation)(const std::string&)>
  static void MeshText(const CXMLData& data) {
    // SplitValue is asked first, here and in the value handlers below; when it returns true the
    // text is not passed on.
    if (!Current().SplitValue(data)) (Current().mesh_.*Operation)(data.Text());
  }
  // For elements that need no work at their end, such as containers whose children have handlers
  // of their own.
  static void Ignore(const CXMLData&) {}
  // The end of a parameter group, known by its element path below the root.
  static void ParameterGroup(const CXMLData& data) {
    Current().header_.EnsureSolution(data);
    std::string path;
    // Starts at 1 to skip the root: a stack of root, A and B gives "A.B", the form in which the
    // groups' paths are registered.
    for (std::size_t i = 1; i < data.Stack().size(); ++i)
      path += (i == 1 ? "" : ".") + data.Stack()[i].Name();
    Current().header_.ApplyParameterGroup(path);
  }
  // The element's text filed under the element's own name.
  static void SubValue(const CXMLData& data) {
    if (!Current().SplitValue(data))
      Current().properties_.AddSubValue(data.Current().Name(), data.Text());
  }
  static void PendingValue(const CXMLData& data) {
    if (!Current().SplitValue(data))
      Current().properties_.AddPendingValue(data.Current().Name(), data.Text());
  }
  static void Description(const CXMLData& data) {
    // Filed under the store's own key instead of the element's name.
    Current().properties_.AddPendingValue(xmlimport::PropertyStore::kDescription, data.Text());
  }
  static void Row(const CXMLData& data) {
    if (!Current().SplitValue(data)) Current().properties_.AddSubValue("_", data.Text());
  }
  static void Value(const CXMLData& data) {
    if (!Current().SplitValue(data)) Current().properties_.AddSubValue("Value", data.Text());
  }
  static void SetSelection(const CXMLData& data) { Current().groups_.OnSetSelection(data); }
  static void SetEnd(const CXMLData&) { Current().groups_.OnSetEnd(); }
  static void ElementSetEnd(const CXMLData&) { Current().mesh_.OnElementSetEnd(); }
  static void Units(const CXMLData& data) { Current().header_.OnUnits(data); }
  static void Property(const CXMLData& data) { Current().properties_.OnProperty(data); }
  static void ThicknessTable(const CXMLData& data) { Current().properties_.OnThicknessTable(data); }
  // A child of the "Units" block; blanks and line ends around its text are
  // layout, not part of it.
  static void UnitsValue(const CXMLData& data) { Current().units_.OnUnitsValue(data); }
  static Brenn::XMLEndHandler SetStart(const CXMLData& data) {
    Current().groups_.OnSetStart(data);
    // No end handler is handed back, because the end of a set has its own handler registered for
    // the same path.
    return nullptr;
  }
  static Brenn::XMLEndHandler ElementSetStart(const CXMLData& data) {
    Current().mesh_.OnElementSetStart(data);
    return nullptr;
  }
};

// Registers a property and the elements holding its value, where prefix is the full path of the
// "Property" element. The children file their texts first; the handler on prefix itself then runs
// at the property's end, with all of them gathered.
void XMLConverter::RegisterPropertyHandlers(const std::string& prefix) {
  Brenn::CXMLParser& parser = Parser();
  parser.AddEndHandler(prefix, &Handlers::Property);
  parser.AddEndHandler(prefix + ".Value", &Handlers::Value);
  parser.AddEndHandler(prefix + "._", &Handlers::Row);
  for (const char* part : kDateParts)
    parser.AddEndHandler(prefix + "." + part, &Handlers::SubValue);
}

// Each item is filed under its own name, which keeps elements, faces, nodes and edges apart. Items
// named "_" are not covered here; the sets register them separately as rows.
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
    // Runs only for the first converter of the process. Whatever each parser needs for itself,
    // such as the depth limit or the unread handler, therefore has to be set outside this block.
    RegisterAllHandlers();
    return Parser().Handlers();
  }();
  parser.UseHandlers(registered);
}

void XMLConverter::RegisterAllHandlers() {
  Brenn::CXMLParser& parser = Parser();
  using H = Handlers;

  parser.AddEndHandler("Units", &H::Units);
  // The same five words as the "Units" context in Vocabulary.cpp; a word added there also needs
  // its path here, or its text does not reach UnitTable.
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
       &H::Record<&RecordReader::CreatePhysicalProperty>},
      {"MaterialList.Material", &H::Record<&RecordReader::CreateMaterial>},
      {"OpticalPropertyList.OpticalProperty", &H::Record<&RecordReader::CreateOpticalProperty>},
      {"AdvancedOpticalPropertyList.AdvancedOpticalProperty",
       &H::Record<&RecordReader::CreateAdvancedOpticalProperty>},
  };
  // The description and the properties end before the record does, so they are waiting when the
  // record's builder runs.
  for (const Group& record : records) {
    parser.AddEndHandler(record.path, record.handler);
    parser.AddEndHandler(std::string(record.path) + ".Description", &H::Description);
    RegisterPropertyHandlers(std::string(record.path) + ".Property");
  }
  const std::string section = "BeamCrossSectionList.BeamCrossSection";
  parser.AddEndHandler(section, &H::Record<&RecordReader::CreateBeamSection>);
  // The perimeters and the flow area follow from the dimensions, and are
  // written from them.
  for (const char* name :
       {"CrossSectionalArea", "Perimeter", "FlowCrossSectionalArea", "FlowPerimeter"})
    parser.AddEndHandler(section + "." + name, &H::PendingValue);
  // The "Dimensions" level is dropped when the value is filed: the width is kept as "Width",
  // beside "Perimeter" and the other names above. The two lists must therefore share no name.
  for (const char* name : kBeamDimensions)
    parser.AddEndHandler(section + ".Dimensions." + name, &H::PendingValue);

  parser.AddEndHandler("ThicknessTableList.ThicknessTable", &H::ThicknessTable);
  parser.AddEndHandler("ThicknessTableList.ThicknessTable._", &H::Row);

  // A set needs a start handler as well, since its attributes have to be known before the "E"
  // children inside it are read.
  parser.AddStartHandler("ElementList.Set", &H::ElementSetStart);
  parser.AddEndHandler("ElementList.Set", &H::ElementSetEnd);
  parser.AddEndHandler("ElementList.Set.E", &H::MeshText<&MeshReader::CreateElement>);
  const std::string ead = "ElementAssociatedDataList.";
  parser.AddEndHandler(ead + "Thickness2D", &H::Ignore);
  // Elements with three and with four thickness values come under different names, each with its
  // own reader.
  parser.AddEndHandler(ead + "Thickness2D.E3", &H::MeshText<&MeshReader::ReadThickness3>);
  parser.AddEndHandler(ead + "Thickness2D.E4", &H::MeshText<&MeshReader::ReadThickness4>);
  parser.AddEndHandler(ead + "MaterialOrientationVector2D", &H::Ignore);
  parser.AddEndHandler(ead + "MaterialOrientationVector2D.E",
                       &H::MeshText<&MeshReader::ReadOrientationVector>);
  parser.AddEndHandler(ead + "MaterialOrientationAngle2D", &H::Ignore);
  parser.AddEndHandler(ead + "MaterialOrientationAngle2D.E",
                       &H::MeshText<&MeshReader::ReadOrientationAngle>);
  parser.AddEndHandler("NodeList.N", &H::MeshText<&MeshReader::OnNode>);

  // As with element sets, the start handler opens the set before its selections arrive, and the
  // end handler closes it.
  parser.AddStartHandler("SetList.Set", &H::SetStart);
  parser.AddEndHandler("SetList.Set", &H::SetEnd);
  parser.AddEndHandler("SetList.Set.Selection", &H::SetSelection);
  parser.AddEndHandler("SetList.Set.Selection._", &H::Row);

  RegisterObjectHandlers();
}

}  // namespace BrennVorn
