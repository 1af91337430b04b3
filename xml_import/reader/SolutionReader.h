// The solution of a solution file: built from the root's header the first time
// an element needs it, with the solve units of the "Units" block, and filled by
// the solver and solution parameter groups.
#pragma once

#include <memory>
#include <string>

#include "xml_import/reader/PropertyStore.h"
#include "xml_import/reader/ReadContext.h"
#include "xml_import/reader/UnitTable.h"

namespace BrennVorn {
namespace xmlimport {

class SolutionReader : public ValueCodes, private ReaderPart {
 public:
  SolutionReader(ReadContext& context, UnitTable& units, PropertyStore& properties)
      : ReaderPart(context), units_(units), properties_(properties) {}

  // Starts a document: no header read, no solution.
  void Start();
  // The end of a "Units" block: its units resolved; the first block's are the
  // model's and the solution's.
  void OnUnits(const Brenn::CXMLData& data);
  // Builds the document's solution from the root's header the first time an
  // element needs it: the "Units" block, a parameter group or an object, in
  // whatever order the document gives them.
  void EnsureSolution(const Brenn::CXMLData& data);
  // Stores the properties of the group at path (see xmlobjects::ParameterGroups).
  void ApplyParameterGroup(const std::string& path);

  // The root's "version" ("-1" when it has none).
  const std::string& Version() const { return version_; }
  // The document's solution; null when it names none or it was refused.
  SolutionRecord* Solution() { return solution_.get(); }
  // After the document: files the solution in the model.
  void FileSolution(HostModel& model);

 private:
  void ReadSolutionHeader(const Brenn::CXMLData& data);
  void CreateSolution(const std::string& solver, const std::string& analysisClass,
                      const std::string& solutionText);
  void SetUnitSystem();
  void ApplyLegacyParameter(const std::string& name, const PendingProperty& entry);
  void SetSolverParameter(const std::string& name, int code, const PendingProperty& entry,
                          int unitKind);
  void SetSolutionParameter(const std::string& name, int code, const PendingProperty& entry,
                            int unitKind);

  UnitTable& units_;
  PropertyStore& properties_;
  std::unique_ptr<SolutionRecord> solution_;
  // The document's solution was refused (its parameters go with it, unnamed).
  bool solutionRefused_ = false;
  std::string version_ = "-1";
  // Whether the root's header has been read (the solution built or refused).
  bool headerRead_ = false;
};

}  // namespace xmlimport
}  // namespace BrennVorn
