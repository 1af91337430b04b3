// Reader of the solver's XML solution files into the import model.
//
// The converter is a handler-driven reader over CXMLParser: every element path of
// the vocabulary it understands has a start or end handler; everything else in the
// document is skipped with its text. While an object element is open its "Property"
// children are filed as pending properties by name (the first one of a name wins);
// when the object element ends, its builder looks up the names it knows, stores them
// with a value type and a unit kind into the new record's PropertyBag, files the
// record in the HostModel and drops whatever nobody read.
//
// Problems with single elements or values never stop the reading: each is written
// as one line to the process-wide log file and the element or value is skipped.
// A record left out (malformed, or of a kind or type the reader does not know) is
// named with its line and counted in the model's leftOut, so that the import of
// the rest is not taken for a whole one. A document that cannot be opened or is
// not well-formed keeps what was read before the error; Convert reports that with
// a non-zero result and a line in the log.
//
// Only one conversion runs at a time: the parser calls plain functions, which reach
// the running converter through one process-wide pointer.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/geometry/Transform3x4.h"
#include "foundation/jexutl/CJEXSelection.h"
#include "foundation/xml/XmlFile.h"
#include "import_model/model/HostModel.h"

namespace BrennVorn {

namespace xmlobjects {
struct ObjectSpec;
struct Step;
}  // namespace xmlobjects

// One value collected from a "Property" element (or an element filed directly).
struct PendingProperty {
  enum : int { kConstant = 0, kArray = 1, kTable = 2 };

  PendingProperty() = default;
  PendingProperty(std::string valueText, int valueKind)
      : kind(valueKind), text(std::move(valueText)) {}
  PendingProperty(std::vector<std::string> axes, std::vector<std::vector<double>> tableRows)
      : kind(kTable), axisNames(std::move(axes)), rows(std::move(tableRows)) {}

  int kind = kConstant;
  // The document line the value was read on (0 when not from a document).
  int line = 0;
  // The value text of constants and arrays.
  std::string text;
  // Tables: the independent axes' names and the rows of numbers.
  std::vector<std::string> axisNames;
  std::vector<std::vector<double>> rows;
};

class XMLConverter : public Brenn::CXMLFile {
 public:
  // Value-type codes of the typed store.
  enum : int {
    kInteger = 1,
    kMaterialId = 2,
    kIntArray = 3,
    kBool = 4,
    kDouble = 5,
    kDoubleArray = 6,
    kString = 7,
    kVector = 8,
    kAxis = 9,
    kPoint = 10,
    kMultiString = 11,
    kSection = 12,
    kOrthoField = 13,
    kField = 14,
    kTable = 16,
    kElementSetId = 17,
    kPpt = 18,
    kDateTime = 19,
    kModelingObjectId = 22,
  };

  // The deepest nesting of elements a document may have (the root is level 1).
  static constexpr std::size_t kMaxDepth = 256;

  using AttributeMap = std::map<std::string, std::string>;

  XMLConverter();
  ~XMLConverter() override;

  // Reads the file into model. 0 when the document was read (the records left out
  // are named in the log and counted in model.leftOut); 1 when the file cannot be
  // opened or read or is not well-formed (what was read before stays in the model
  // and the reason is written to the log file).
  int Convert(const std::string& fileName, HostModel& model);
  // The same for a document already open as a stream.
  int Convert(std::istream& in, HostModel& model);

  // Pending properties and sub-values (the collection step of the reader).
  void AddSubValue(const std::string& name, const std::string& value);
  void AddPendingValue(const std::string& name, const std::string& value);
  void AddConstantProperty(const std::string& name);
  void AddArrayProperty(const std::string& name);
  void AddTableProperty(const std::string& name, const std::vector<std::string>& axisNames);
  // Drops the pending properties (those of an object that is left out as a whole).
  void ClearPendingProperties() {
    pending_.clear();
    consulted_.clear();
  }
  // After a builder: names and counts each pending property that it neither
  // stored nor read (a name it does not know, a misspelling), then drops them all.
  void DropUnreadProperties();
  // The pending entry of name (null when there is none), marked as read: a
  // builder that converts a value without storing the entry itself reads it so.
  const PendingProperty* FindPending(const std::string& name);
  const std::map<std::string, PendingProperty>& Pending() const { return pending_; }

  // The host property that an object's `Description` element fills; the element's
  // text waits among the pending properties under this name until the object's
  // builder stores it (StoreDescription).
  static constexpr const char* kDescription = "description";
  void StoreDescription(PropertyBag& bag);

  // Stores the pending entry under name in bag by the type code, then erases the
  // entry of that name from the pending properties, whether it was stored or not.
  void SetTypedProperty(PropertyBag& bag, const std::string& name, int code,
                        const PendingProperty& entry, int unitKind, int tableFlag);
  // Builds a table record of the model from a table entry; its id, or -1 when the
  // model has no table id left (logged).
  int CreatePropertyTable(const std::string& name, int code, const PendingProperty& entry,
                          int unitKind, int tableFlag);
  static int GetAxisUnitKind(const std::string& axisName);
  // The quantity of an axis word of the table of name read at line: a word the
  // reader does not know is named (and counted), one of another case read as
  // the word it spells, said.
  int TableAxisQuantity(const std::string& axis, const std::string& table, int line);

  // Selections of the object element being read: step i lands in entry i-1.
  void AddSelection(int step);
  // Appends every collected selection to object (when given), then drops them.
  void ApplySelections(HostEntity* object);
  void ClearSelections() {
    selections_.clear();
    spatialData_.clear();
  }
  const std::vector<Brenn::CJEXSelection>& Selections() const { return selections_; }
  // A new region of the model holding the selection; its id, or -1 when the model
  // has no region id left (logged).
  int CreateRegion(const Brenn::CJEXSelection& selection);
  // A new coordinate system of the given type, with the x and y directions and the
  // origin read from the entries that are given; its id.
  int SetCoordSystemProperties(const std::string& propertyName, const PendingProperty* xyEntry,
                               const PendingProperty* originEntry, int type);

  // Builders of the model records, called when their element ends.
  void CreateMaterial(int id, const std::string& name, const std::string& type);
  void CreatePhysicalProperty(int id, const std::string& name, const std::string& type);
  void CreateOpticalProperty(int id, const std::string& name, const std::string& type);
  void CreateAdvancedOpticalProperty(int id, const std::string& name, const std::string& type);
  void CreateBeamSection(int id, const std::string& name, const std::string& type);
  void CreateThicknessTable(int uid);
  // Builds the radiation primitive of a "Primitive" element; its id is the next
  // free one, its type from the type text (an unknown type is logged and dropped).
  void CreatePrimitive(const std::string& uname, const std::string& type);

  // Builds one load, constraint or simulation object from its table: the kind by
  // the type text, the reads in order, the selections, the filing in its model set
  // and in the solution. An unknown type is logged by the table's message and the
  // element is dropped.
  void BuildObject(const xmlobjects::ObjectSpec& spec, int uid, const std::string& uname,
                   const std::string& type);

  // The mesh.
  void ReadElementSet(const std::string& elementType, const AttributeMap& attributes);
  void CreateElement(const std::string& text);
  void CreateGroup(int id, const std::string& name);
  void ReadThickness3(const std::string& text);
  void ReadThickness4(const std::string& text);
  void ReadOrientationVector(const std::string& text);
  void ReadOrientationAngle(const std::string& text);
  // Stores the point of a constant entry, mapped by the transform (R*p + T), as a
  // point array under name; the entry stays pending.
  void SetTransformedPoint(PropertyBag& bag, const std::string& name, const PendingProperty& entry,
                           const Brenn::Transform3x4& transform);

 protected:
  void RegisterHandlers() override;

 private:
  struct Handlers;
  friend struct Handlers;
  struct ObjectHandlers;
  friend struct ObjectHandlers;
  // The converter whose document is being parsed.
  static XMLConverter* Running();

  // Registers every handler with the parser (once a process: RegisterHandlers
  // shares the table with later converters).
  void RegisterAllHandlers();
  // Loads, constraints and simulation objects.
  void RegisterObjectHandlers();
  void OnObject(const Brenn::CXMLData& data, int category);
  void RunObjectStep(HostEntity& object, const xmlobjects::Step& step);
  // The outermost elements that no handler reads, by path, with their counts;
  // reported once per path when the document ends.
  void CountUnhandled(const std::string& path, std::size_t count, bool content);
  // The parser's unread handler: counts with the running converter.
  static void CountUnread(const std::string& path, std::size_t count, bool content);
  void ReportUnhandled();
  // Names each name, attribute value or text whose characters the host's texts
  // cannot all hold (each such character was read as "?"), with the line.
  void ReportUnheldTexts(const std::string& file);
  // Whether the element at path sits directly in an element that a handler reads.
  bool InsideReadElement(const std::string& path) const;
  // Whether path is an element at the top level of a kind the reader neither
  // reads nor knows our own exports to write.
  bool UnknownTopLevel(const std::string& path) const;
  struct Unread {
    std::size_t count = 0;
    // Whether any of them carried attributes, text or unread children.
    bool content = false;
  };
  std::map<std::string, Unread> unhandled_;

  // Registration helpers.
  void RegisterPropertyHandlers(const std::string& prefix);
  void RegisterSelectionHandlers(const std::string& prefix);

  // Handlers' member operations.
  void OnProperty(const Brenn::CXMLData& data);
  void OnUnits(const Brenn::CXMLData& data);
  void OnSetStart(const Brenn::CXMLData& data);
  void OnSetSelection(const Brenn::CXMLData& data);
  void OnSetEnd();
  void OnElementSetStart(const Brenn::CXMLData& data);
  void OnElementSetEnd();
  // Closes the open element set without handing anything to the model.
  void DropOpenSet();
  void OnNode(const std::string& text);
  // Before the first node: reserves the node table for the range of node ids the
  // elements name, when that range is no wider than their references (numbering
  // about dense). After the document: gives back a reservation that the nodes
  // did not fill to half.
  void ReserveNodes();
  void TrimNodes();
  void OnThicknessTable(const Brenn::CXMLData& data);
  void OnSelection(const Brenn::CXMLData& data);
  // A "SelectionData": the locations of the object's target sets, each with its
  // value of the distributed property, kept until the object is built.
  void OnSelectionData(const Brenn::CXMLData& data);
  // Gives the object built under the host keyword the values of its
  // "SelectionData" elements: a spatial distribution of the property they
  // belong to, held by a table keyed by location. Each one that cannot be held
  // is named and counted.
  void ApplySpatialData(HostEntity& object, const std::string& keyword);
  void OnPrimitive(const Brenn::CXMLData& data);
  using RecordBuilder = void (XMLConverter::*)(int, const std::string&, const std::string&);
  void OnRecord(const Brenn::CXMLData& data, RecordBuilder builder);
  // Leaves out the object element being handled, which has no identity, with its
  // pending properties and selections.
  void ReportNoIdentity(const Brenn::CXMLData& data);
  static bool ReadObjectIdentity(const Brenn::CXMLData& data, std::string& elementName, int& uid,
                                 std::string& uname, std::string& type);

  // The words inside the blocks (Vocabulary.h), looked up where they are read.
  // A child of the "Units" block, kept until the block ends.
  void OnUnitsValue(const Brenn::CXMLData& data);
  // At the end of a "Units" block: its system and shift from the children it
  // held, each miss (a child missing, given twice, empty or no number) named.
  void ResolveUnitsBlock();
  // Whether the "Property" element's sub-elements fit its type; otherwise the
  // property is named and left out (its sub-values dropped).
  bool CheckPropertyShape(const Brenn::CXMLParent& element, const std::string& name);
  // Whether a value element was split by an element inside it (its text then
  // is only what followed that element); it is named and left out then.
  bool SplitValue(const Brenn::CXMLData& data);
  // The ids of one selection item ("el", "no", a group's "_"): every whole
  // number of its text. False (the item named and left out) when the text holds
  // anything else or no number.
  bool ReadItemIds(const std::string& item, const std::string& text, int line,
                   std::vector<int>& ids);
  // Files entry under name in the pending properties; a name already pending
  // keeps its first entry, and the second one is named and left out.
  void FilePending(const std::string& name, PendingProperty entry);
  // Whether every value read from text is a finite number; otherwise the value
  // (of the property or attribute name) is named and left out.
  bool FiniteValues(const std::string& name, const std::string& text,
                    const std::vector<double>& values, int line);
  struct UnitsValue {
    std::string name;
    std::string text;
    int line;
  };
  std::vector<UnitsValue> unitsValues_;
  // The element that has just ended, named as a message names it: the
  // property and the record around it, followed by ", ".
  std::string OuterOwner() const;
  // Whether a value of the element being read was split (and named): the
  // element is then left out whole. The paths of the split values.
  bool valueSplit_ = false;
  std::set<std::string> splitPaths_;
  // Why the document's units cannot be told (empty when they can).
  std::string unitsRefusal_;

  // Root header and unit system.
  // Builds the document's solution from the root's header the first time an
  // element needs it: the "Units" block, a parameter group or an object, in
  // whatever order the document gives them.
  void EnsureSolution(const Brenn::CXMLData& data);
  void ReadSolutionHeader(const Brenn::CXMLData& data);
  void CreateSolution(const std::string& solver, const std::string& analysisClass,
                      const std::string& solutionText);
  void SetUnitSystem();
  // After the document: false (logged) when it names no unit system the
  // reader knows, or two different ones; its numbers cannot be read then.
  bool CheckUnitSystem(const std::string& file);

  // Solver and solution parameter groups.
  // Stores the properties of the group at path (see xmlobjects::ParameterGroups).
  void ApplyParameterGroup(const std::string& path);
  void ApplyLegacyParameter(const std::string& name, const PendingProperty& entry);
  void SetSolverParameter(const std::string& name, int code, const PendingProperty& entry,
                          int unitKind);
  void SetSolutionParameter(const std::string& name, int code, const PendingProperty& entry,
                            int unitKind);

  // Logs the message of a record left out (malformed, or of a kind or type the
  // reader does not know) and counts it under its kind (the element's name).
  void LeaveOut(const std::string& kind, const std::string& message);
  // A record whose id an earlier record of its kind already has: named with
  // the line, counted under kind; the first one stays.
  void LeaveOutTwice(const std::string& kind, const char* word, int id, const std::string& name);
  // The same for the object element being handled (currentObject_), after the
  // message that tells why: names it with the line of its end.
  void LeaveOutCurrent(const std::string& kind);
  // Logs that the value of the property, given at the line, is not of the type
  // its reader expects, naming the object it belongs to; nothing is stored.
  void ReportTypeMismatch(const std::string& name, const char* typeName, int line);
  // Logs the count of left-out records by kind and adds it to the model's.
  void ReportLeftOut(const std::string& file);
  // The element a table being read belongs to, as its messages name it ("" when
  // no element is open), followed by ", ".
  std::string TableOwner() const;
  // Marks an element id as read; false when the document gave it before.
  bool NoteElementId(int id);

  // Whether a numeric value's text holds numbers only (an empty constant passes);
  // otherwise the value is left out: logged with the property, the object and the
  // line, and counted.
  bool CheckNumbers(const std::string& name, const PendingProperty& entry, bool integers);
  // After the document: element sets naming a material the model lacks keep
  // their elements without it; elements naming a node that was left out as
  // malformed, or that the document never defines, are left out. Each is named
  // and counted.
  void CheckReferences();
  // Takes out of the objects' selections (and the regions made from them) every
  // element, node, face and edge the document's mesh does not have, each named
  // and counted.
  void CheckSelections();

  // Builders' helpers.
  void SetMaterialProperty(PropertyBag& bag, const std::string& storedName, int code,
                           const PendingProperty& entry, int unitKind);
  void CreateLegacyOpticalProperty(int id, const std::string& name);
  // The store of SetTypedProperty, leaving the pending properties as they are.
  void StoreTyped(PropertyBag& bag, const std::string& name, int code, const PendingProperty& entry,
                  int unitKind, int tableFlag);
  // Stores the pending entry of name under storedName when it is pending, and erases
  // the entry.
  void StorePending(PropertyBag& bag, const std::string& name, const std::string& storedName,
                    int code, int unitKind, int tableFlag);
  void BuildThicknessTable(int uid, const PendingProperty& entry);
  // The id for a new table of the model; -1 when none is left.
  int NextTableId() const;

  // Element sets. CreateSetCoordSystem adds the set's coordinate system and returns
  // the id of the first set system equal to it (its own when none is), or -1.
  int CreateSetCoordSystem(const AttributeMap& attributes);
  void SetMaterialOrientation(int coordSysId, const AttributeMap& attributes, PropertyBag& bag);
  void OpenCollector(int type, const PropertyBag& properties, const PropertyBag& properties2,
                     int foreSection, int aftSection);
  void CreateLumpCollector(const AttributeMap& attributes);
  void CreateBeamCollector(const AttributeMap& attributes);
  void CreateDuctCollector(const AttributeMap& attributes);
  void CreateThinShellCollector(int type, const AttributeMap& attributes, int coordSysId);
  void CreateNullShellCollector(int type, const AttributeMap& attributes);
  void CreateSolidCollector(int type, const AttributeMap& attributes, int coordSysId);
  void CreateAxisymmetricCollector(int type, const AttributeMap& attributes, int coordSysId);
  void ReadThickness(const std::string& text, int count);

  // Coordinate systems: every one this reader adds goes through AddCoordSystem, which
  // keeps the index of directions that element orientations are matched against.
  int AddCoordSystem(CoordSysRecord record);
  void IndexCoordSystem(const CoordSysRecord& record);

  HostModel* model_ = nullptr;
  // The file being read (empty for a stream) and its records so far that were left
  // out (malformed, or of a kind the reader does not know), by kind.
  std::string fileName_;
  std::map<std::string, int> leftOut_;
  // The objects that received selections, and the regions made from
  // selections, to be checked against the mesh once the document is read.
  struct SelectionOwner {
    EntitySet* set;  // null for a region
    int id;
    int line;
    std::string name;
  };
  std::vector<SelectionOwner> selectionOwners_;
  // Extra numbers after the node ids of elements that were kept: how many
  // elements, how many numbers.
  std::size_t elementsWithExtra_ = 0;
  std::size_t extraNumbers_ = 0;
  // The ids of nodes left out as malformed.
  std::vector<int> skippedNodes_;
  // The element ids read so far: one bit per id, in pages of 4096 ids, so that
  // dense numbering costs a bit an element and sparse numbering a page at most.
  using IdPage = std::array<std::uint64_t, 64>;
  std::unordered_map<unsigned, IdPage> elementIdPages_;
  std::map<std::string, PendingProperty> pending_;
  // The names of pending properties a builder read without storing them.
  std::set<std::string> consulted_;
  std::multimap<std::string, PendingProperty> subValues_;
  std::vector<Brenn::CJEXSelection> selections_;
  // One location of a "SelectionData": its kind (0 node, 1 element, 2 face, 3
  // edge), id, face or edge number (from 0; 0 for nodes and elements) and value.
  struct SpatialValue {
    int kind;
    int id;
    int sub;
    double value;
  };
  struct SpatialData {
    int step;
    int line;
    std::vector<SpatialValue> values;
    // The object's single numbers as the file writes them, before any unit
    // factor: the scale its values per location may be taken over.
    std::map<std::string, double> written;
  };
  std::vector<SpatialData> spatialData_;
  std::unique_ptr<SolutionRecord> solution_;
  // The document's solution was refused (its parameters go with it, unnamed).
  bool solutionRefused_ = false;
  std::unique_ptr<ElementCollector> collector_;
  std::unique_ptr<GroupRecord> group_;
  std::string version_ = "-1";
  std::string unitSystemName_;
  double absoluteTemperatureShift_ = 0;
  // Whether the root's header has been read (the solution built or refused).
  bool headerRead_ = false;
  // The "Units" blocks read: how many, the line of the first, its system's
  // index (-1: a name the reader does not know) and shift.
  int unitsBlocks_ = 0;
  int unitsLine_ = 0;
  int unitSystemIndex_ = -1;
  double firstShift_ = 0;
  std::string firstUnitSystemName_;
  std::string secondUnitSystemName_;
  // A second "Units" block that differs from the first: its line (0: none).
  int conflictingUnitsLine_ = 0;
  std::map<int, int> thicknessTableIds_;
  // x and y directions of the model's coordinate systems -> the largest id having them.
  std::map<std::array<double, 6>, int> coordSystemsByAxes_;
  // Origin, x and y directions and type of the element sets' coordinate systems ->
  // the first set system having them.
  std::map<std::array<double, 10>, int> setCoordSystems_;
  // The elements of the open set: ids, and their node lists one after another.
  std::vector<int> setElementIds_;
  std::vector<int> setNodeIds_;
  // The node ids the document's elements name so far: the smallest, the largest
  // and how many references; the node table is reserved from them when the first
  // node is read (ReserveNodes).
  int nodeRefMin_ = 0;
  int nodeRefMax_ = 0;
  std::size_t nodeRefs_ = 0;
  // The node count the table was reserved for (0 when nothing was reserved), and
  // whether the document's first node has been read.
  std::size_t nodesReserved_ = 0;
  bool nodesSeen_ = false;
  // The element being added to a collector of the reader's own.
  ElementEntry elementScratch_{0, {}};
  // The object element whose end is being handled, as its messages name it.
  std::string currentObject_;
  // The material each element set names, with the set's type and line.
  struct SetMaterialRef {
    std::string elementType;
    int line;
    int material;
  };
  std::vector<SetMaterialRef> setMaterials_;
  // The modeling objects, materials and groups that properties name, checked once
  // the document is read.
  enum RefKind : int { kModelingObjectRef = 0, kMaterialRef = 1, kGroupRef = 2, kPhysicalRef = 3 };
  struct ModelingObjectRef {
    std::string property;  // the property and the object it belongs to
    int line;
    int id;
    int kind = kModelingObjectRef;
  };
  std::vector<ModelingObjectRef> modelingObjectRefs_;
  // The thickness tables that element sets name (by the file's uid), and the
  // uids of those the document defines.
  std::vector<ModelingObjectRef> thicknessTableRefs_;
  std::set<int> thicknessTablesRead_;
};

// Removes every tab, line feed, carriage return, ":" and ";" from text.
void StripSeparators(std::string& text);

}  // namespace BrennVorn
