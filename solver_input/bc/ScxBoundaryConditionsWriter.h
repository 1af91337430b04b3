// The writer of the solver input file's blocks of loads, constraints and
// simulation objects ("LBCs"), of the mapping-data file's constraints and of the
// reports-recovery request's report list.
//
// Write walks the solution's LBCs in the host's order, sorts those that the
// block enables into its lists by card name and hands each to the entry writer
// of its card (a table of card name -> list, condition and writer, in
// ScxBoundaryConditionsWriter.cpp). Every list of the block's order is written,
// also when empty. An entry is built as a Brenn::XmlElement tree and written to
// the stream when it is complete, so that a failing property read leaves no
// half-written entry behind; the block and list tags are streamed around them.
//
// An LBC whose targets do not resolve to usable mesh entities is skipped: the
// selection check puts a five-line warning into the process-wide MessageList and
// the entry writer adds one to the skip count that Write returns. Every type of
// the card table has an entry table; should one lack it, its LBCs are skipped
// and counted the same way rather than dropped. Types a block does not enable
// are passed over without a word. A few kinds (all-elements radiation and
// heating requests, fluid domains) have no selection test and are always
// written.
//
// Property and selection forms (used by every entry writer):
// - WriteArrayOrTableProperty writes one `Property` by its value-type code
//   (LbcValueType); a property the LBC lacks is left out with the not-found
//   warning "Vorn Thermal/Flow exporter: Warning, property NAME not found".
// - WriteSelection writes a `Selection` (one target set) or `SelectionData` (all
//   target sets, each entity with its value of a distributed property).
// The unset marker is never written as a property: an unset value (a double, an
// integer, an entry of a vector or an array) is written as 0 and an unset scale
// as 1, each with a warning in the host log naming the LBC. In a `SelectionData`
// a location without a value is written as the marker itself (never over the
// scale, so that no unit turns it into a number), with a warning; a scale of 0
// writes the values as they are, in the file's units.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "brenn_api/lbc/manager/LbcIterator.h"
#include "foundation/xml/XmlElement.h"
#include "solver_input/core/ScxWriter.h"

namespace BrennVorn {

class FeModel;
class Solution;

// The block written by ScxBoundaryConditionsWriter::Write.
enum BoundaryListKind {
  kLoadsBlock = 0,
  kConstraintsBlock = 1,
  kMappingBlock = 2,
  kObjectsBlock = 3
};

// The value-type codes of LBC properties.
enum LbcValueType {
  kLbcInteger = 1,
  kLbcMaterialId = 2,
  kLbcIdArray = 3,
  kLbcBoolean = 4,
  kLbcDouble = 5,
  kLbcDoubleArray = 6,
  kLbcString = 7,
  kLbcVector = 8,
  kLbcAxis = 9,
  kLbcMultiString = 11,
  kLbcDoubleOrTable = 14,
  kLbcVectorOrTable = 15,
  kLbcTable = 16,
  kLbcGroupId = 17,
  kLbcDate = 19,
  kLbcTime = 20,
  kLbcDateTime = 21,
  kLbcFileName = 24
};

// A property that an entry writes as numbers: a double, a vector, an axis, a
// double array or a table (the value type says which, and whether the value
// may be held as a table).
struct WrittenLbcValue {
  const char* name;
  LbcValueType type;
};

// The properties that the entry of the card name writes as numbers, in the
// order of its entry table; empty for a card without entry writer. The model
// check reads the same list, so that what it finds non-finite is what the
// export would refuse.
const std::vector<WrittenLbcValue>& WrittenLbcValues(const std::string& cardName);

// The solution kinds derived from the solver and solution codes.
struct SolutionFlags {
  bool thermal = false;
  bool advancedThermal = false;
  bool flow = false;
  bool advancedFlow = false;
  bool complete = false;
  bool axisymmetric = false;
  bool mapping = false;
  bool flowMapping = false;
  bool skarn = false;
  bool kwb = false;

  bool Layered() const { return thermal && !axisymmetric; }
  static SolutionFlags FromCodes(int solverCode, int solutionCode);
};

// The item switches of one entry, set by the caller from the solution flags (or,
// for the report list, by the reports-recovery handler).
struct EntryFlags {
  bool thermalItems = false;
  bool flowItems = false;
  bool axisymmetric = false;
  bool layered = false;
  bool advancedOrKwb = false;
  bool humidity = false;
  bool scalars = false;
  bool vorticity = false;
  bool mach = false;
  bool controller = false;   // the fan-controller group always written
  bool jointAlways = false;  // an articulation's joint always written
};

// The general selection check's arguments: the number of target sets that must
// hold entities and whether fluid-mesh faces or element ids are accepted.
struct SelectionTest {
  int sets = 1;
  bool fluidFaces = false;
  bool fluidIds = false;
};

struct EntrySpec;
namespace bc_entry {
struct PropertySpec;
}

class ScxBoundaryConditionsWriter : public ScxWriter<LbcIterator> {
 public:
  explicit ScxBoundaryConditionsWriter(FeModel& model) : model_(model) {}
  ~ScxBoundaryConditionsWriter() override = default;

  // Writes the block of the mode at indent blanks; the number of LBCs skipped.
  // A mode outside BoundaryListKind writes nothing and returns 0.
  int Write(std::ostream& os, int indent, int mode, int solverCode, int solutionCode,
            Solution& solution);
  // Writes `ReportList` with every report LBC of the solution, whatever the
  // solution kind; the number skipped.
  int WriteReportList(std::ostream& os, int indent, Solution& solution, bool thermal,
                      bool reportPerElementFlow, bool flow, bool axisymmetric);

  // --- Property elements ---
  // True when the LBC has the property; else logs the not-found warning.
  bool CheckLbcProperty(const char* name, LbcIterator& it) const;
  // The `Description` value of the LBC's multi-string property.
  void WriteLbcDescription(Brenn::XmlElement& entry, const char* name, LbcIterator& it) const;
  // One `Property` element named writtenName, read from hostName by the value type.
  void WriteArrayOrTableProperty(Brenn::XmlElement& entry, const char* hostName,
                                 const char* writtenName, LbcIterator& it, int valueType,
                                 int quantity) const;
  // The children of a `Property` element by the value type.
  void WriteLbcPropertyValue(Brenn::XmlElement& property, const char* hostName, LbcIterator& it,
                             int valueType, int quantity) const;
  // A reference to a modeling object, with the object's type name as `type`.
  void WriteScalarProperty(Brenn::XmlElement& entry, const char* name, LbcIterator& it) const;
  // A coordinate-system property as its X and Y axis directions, or as its origin.
  void WriteCsysAxesProperty(Brenn::XmlElement& entry, const char* hostName,
                             const char* writtenName, LbcIterator& it) const;
  void WriteCsysOriginProperty(Brenn::XmlElement& entry, const char* hostName,
                               const char* writtenName, LbcIterator& it) const;

  // --- Selections ---
  bool IsSelectionExportable(LbcIterator& it, const SelectionTest& test) const;
  bool IsFlowZoneSelectionExportable(LbcIterator& it, const SelectionTest& test) const;
  // The `Selection` of target set k (short form) or, for element name
  // "SelectionData", the entities of all target sets with their values of
  // property divided by scale. 1 when the LBC is not fully meshed and set k has
  // no fluid-mesh entities (nothing written), else 0.
  int WriteSelection(Brenn::XmlElement& entry, const std::string& element, int k,
                     LbcIterator& it) const;
  int WriteSelection(Brenn::XmlElement& entry, const std::string& element, int k, LbcIterator& it,
                     const std::string& property, double scale) const;
  int WriteFlowZoneSelection(Brenn::XmlElement& entry, const std::string& element, int k,
                             LbcIterator& it) const;
  // Appends the five-entry skip warning of the LBC with a reason format holding
  // two "%s" (the neutral type name and the LBC name).
  static void AddSkipWarning(const LbcIterator& it, const char* reason);
  // The same warning for an LBC the file of this solution has no place for,
  // which is not counted as skipped: an export that skips nothing does not
  // list its warnings, so it is named in the host log too.
  static void NameUnplaced(const LbcIterator& it);

  // --- Entry writers (one entry at indent blanks; skipped adds 1 on a skip) ---
  void WriteEntry(std::ostream& os, int indent, LbcIterator& it, int& skipped,
                  const EntrySpec& spec, const EntryFlags& flags) const;

 private:
  // The per-entry part of WriteSelection: one entity element into selection.
  void AddLocationEntity(Brenn::XmlElement& selection, int type, int id, int subId, bool radiation,
                         bool anyElement, const double* value) const;
  // Whether a location counts as an entity of its target set in the checks; for
  // radiation types the elements of solids do not.
  bool IsValidLocation(const LbcLocation& location, bool radiation) const;
  // The element type name of an element id; empty for an id the model lacks.
  std::string ElementTypeName(int elementId) const;
  void WriteDistributionData(Brenn::XmlElement& entry, LbcIterator& it,
                             const EntrySpec& spec) const;
  // Whether the entry's kFields rule writes the SelectionData of the field
  // (its option has the field's value); no warning for a missing property.
  bool WritesField(LbcIterator& it, const EntrySpec& spec, const char* field) const;
  void WriteHeaterPair(Brenn::XmlElement& entry, LbcIterator& it, const EntryFlags& flags) const;
  void WriteControllerGroup(Brenn::XmlElement& entry, LbcIterator& it,
                            const EntryFlags& flags) const;
  void WriteJoint(Brenn::XmlElement& entry, LbcIterator& it, const EntryFlags& flags) const;
  // Whether the modeling object of id (1 or more) exists and has the type name
  // of the string-table id.
  bool IsObjectOfType(int id, int typeNameId) const;
  // An integer property written as the solver's counterpart of its value.
  void WriteMappedInteger(Brenn::XmlElement& entry, LbcIterator& it,
                          const bc_entry::PropertySpec& spec) const;

  FeModel& model_;
};

}  // namespace BrennVorn
