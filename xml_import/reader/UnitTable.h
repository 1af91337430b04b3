// The units of a solution file: its "Units" block (the unit system, the
// temperature shift and the conversion factors, each miss named), the model's
// unit system taken from it, and the axis words of its tables with the
// quantities their numbers carry.
#pragma once

#include <string>
#include <vector>

#include "xml_import/reader/ReadContext.h"

namespace BrennVorn {
namespace xmlimport {

class UnitTable : private ReaderPart {
 public:
  explicit UnitTable(ReadContext& context) : ReaderPart(context) {}

  // Starts a document: no "Units" block read yet.
  void Start();

  // A child of the "Units" block, kept until the block ends.
  void OnUnitsValue(const Brenn::CXMLData& data);
  // At the end of a "Units" block: its system and shift from the children it
  // held, each miss (a child missing, given twice, empty or no number) named.
  void ResolveUnitsBlock();
  // Counts the block just resolved: true for the document's first one, whose
  // units hold; a later one that says otherwise leaves the units unknown.
  bool CloseBlock();
  // Gives the model the unit system and temperature scale of the first block;
  // the index of its system (-1: a name the reader does not know).
  int SetModelUnits();
  // After the document: false (logged) when it names no unit system the
  // reader knows, or two different ones; its numbers cannot be read then.
  bool CheckUnitSystem(const std::string& file);

  // The shift of the document's temperatures from absolute ones (0: absolute).
  double AbsoluteTemperatureShift() const { return absoluteTemperatureShift_; }

  // The quantity of an axis word of a table (TableRecord::kNoQuantity for
  // numbers without a unit or a word the reader does not know).
  static int GetAxisUnitKind(const std::string& axisName);
  // The quantity of an axis word of the table of name read at line: a word the
  // reader does not know is named (and counted), one of another case read as
  // the word it spells, said.
  int TableAxisQuantity(const std::string& axis, const std::string& table, int line);

 private:
  struct UnitsValue {
    std::string name;
    std::string text;
    int line;
  };
  std::vector<UnitsValue> unitsValues_;
  // Why the document's units cannot be told (empty when they can).
  std::string unitsRefusal_;
  std::string unitSystemName_;
  double absoluteTemperatureShift_ = 0;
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
};

}  // namespace xmlimport
}  // namespace BrennVorn
