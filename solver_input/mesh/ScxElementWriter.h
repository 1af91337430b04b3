// The element blocks of the solver input file: ElementList (one or more Set
// elements per element collector, streamed), ThicknessTableList (the thickness
// tables the shell collectors referenced) and ElementAssociatedDataList (the
// per-element overrides of thin shells).
//
// One writer serves one export: construct, WriteElementList, then
// WriteElementAssociatedData, destroy. The stream is expected in scientific,
// upper-case number formatting; doubles of Set attributes follow the stream's
// current precision, per-node values set precision 7.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "solver_input/mesh/ElementTypes.h"

namespace Brenn {
class XmlElement;
}

namespace BrennVorn {

class ElementIteratorColl;
class ElementManager;
class FeModel;
class Table;

class ScxElementWriter {
 public:
  // The progress of one WriteElementList call, shared by every Set writer:
  // after each element, Advance reports the next tenth when it is reached.
  struct Progress {
    int counter = 1;
    int step = 1;
    int tenth = 0;
    void Advance();
  };

  // Switches of WriteElementSets.
  struct SetSwitches {
    bool attributes = false;
    bool fluid = false;
    bool advancedFluid = false;
    bool conductionDirection = false;
    bool solidOpticals = false;
  };

  explicit ScxElementWriter(FeModel& model);
  ~ScxElementWriter();
  ScxElementWriter(const ScxElementWriter&) = delete;
  ScxElementWriter& operator=(const ScxElementWriter&) = delete;

  // What WriteElementList will write for the same codes: the number of its E
  // lines, and the elements it leaves out (a family the file of this solution
  // has no place for, an element that fits neither type of its Set), each
  // collector's named in the export's message list.
  struct ElementCount {
    long long written = 0;
    long long leftOut = 0;
  };
  ElementCount CountElements(int solverCode, int solutionCode);

  // ElementList, and ThicknessTableList when thickness tables were collected.
  void WriteElementList(std::ostream& out, int solverCode, int solutionCode);
  // ElementAssociatedDataList of the thin-shell collectors.
  void WriteElementAssociatedData(std::ostream& out, int solverCode, int solutionCode);

  // --- Set writers of one collector ---
  void WriteElementSets(std::ostream& out, ElementManager& manager, ElementIteratorColl& it,
                        int collectorIndex, const std::string& family, Progress& progress,
                        const SetSwitches& switches);
  void WriteLineElementSets(std::ostream& out, ElementManager& manager, ElementIteratorColl& it,
                            int collectorIndex, const std::string& family, Progress& progress,
                            bool thickWallDucts, bool attributes);
  // Every dependent node of a rigid element becomes a two-node beam labelled
  // from nextLabel + 1 on.
  void WriteRigidElementSet(std::ostream& out, ElementIteratorColl& it, Progress& progress,
                            int& nextLabel);

  // --- Set attribute writers ---
  // A material id below 1 is named in the host log, once per mesh, when the
  // mesh's name is given: the elements have no material.
  void WriteMaterial(std::ostream& out, int materialId, const std::string& mesh = std::string());
  void WarnUnwrittenConductionDirection(ElementManager& manager, ElementIteratorColl& it,
                                        int collectorIndex, int orientationType);
  void WarnDroppedPhysical(ElementManager& manager, int collectorIndex,
                           const std::string& propertyName);
  void WriteFluidMaterial(std::ostream& out, int materialId,
                          const std::string& mesh = std::string());
  void WriteWallMaterial(std::ostream& out, int materialId, const std::string& mesh = std::string());
  void WriteOrientationVectors(std::ostream& out, int hasOrientation,
                               const std::vector<double>& xAxis, const std::vector<double>& yAxis);
  void WriteVariableThickness(std::ostream& out, ShellType shellType, int thicknessTableUid);
  void WriteCollectorMaterial(std::ostream& out, ElementManager& manager, ElementIteratorColl& it,
                              int collectorIndex, bool fluid, bool advanced);
  void WriteCollectorFluidMaterial(std::ostream& out, ElementManager& manager,
                                   ElementIteratorColl& it, int collectorIndex);
  void WriteCollectorWallMaterial(std::ostream& out, ElementManager& manager,
                                  ElementIteratorColl& it, int collectorIndex);
  void WriteNamedMaterial(std::ostream& out, ElementManager& manager, ElementIteratorColl& it,
                          int collectorIndex, int propertyId, int attributeId);
  void WritePhysicalProperty(std::ostream& out, ElementManager& manager, int collectorIndex,
                             const std::string& propertyName);
  void WriteOpticalProperties(std::ostream& out, ElementManager& manager, int collectorIndex,
                              bool twoSided, bool uniform);
  void WriteMaterialOrientation(std::ostream& out, ElementManager& manager, ElementIteratorColl& it,
                                int collectorIndex, bool fluidTest, bool conductionDirection);

  // One ThicknessTable element's type, variable names and rows from a table.
  static void FillThicknessTable(Brenn::XmlElement& element, const Table& table, int uid);
  // The corners (3 or 4) of the iterator's current thin-shell element.
  static int ShellCornerCount(const ElementIteratorColl& it);

  // State read by the tests of one collector's Sets.
  bool VariableThicknessByMap() const { return variableThicknessByMap_; }
  bool ThicknessByField() const { return thicknessByField_; }
  int FluidType() const { return fluidType_; }
  const std::vector<Table>& ThicknessTables() const;

 private:
  struct Data;

  // One element's material orientation for grouping: defined when the material
  // is orthotropic and the element has a defined orientation system.
  bool ElementOrientation(ElementManager& manager, const ElementIteratorColl& it,
                          int collectorIndex, int materialId, std::vector<double>& xAxis,
                          std::vector<double>& yAxis);
  // The kind of an optical property value: -1 and "Optical Properties" objects
  // plain, "Advanced Optical Properties" objects advanced, anything else none.
  enum { kOpticalNone, kOpticalPlain, kOpticalAdvanced };
  int OpticalKind(int value);
  void WriteSeparateElementOptions(std::ostream& out, ElementManager& manager, int collectorIndex);
  static double CollectorDouble(ElementManager& manager, int collectorIndex, const char* name);
  enum class EadBlock { kThickness, kOrientationVector, kOrientationAngle };
  // One block of a collector's element associated data, opened at its first
  // element that has the data.
  void WriteEadBlock(std::ostream& out, ElementIteratorColl& it, EadBlock block);

  bool variableThicknessByMap_ = false;
  bool thicknessByField_ = false;
  int fluidType_ = 1;
  std::unique_ptr<Data> data_;
};

}  // namespace BrennVorn
