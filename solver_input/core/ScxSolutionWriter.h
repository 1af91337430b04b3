// The frame of the solver input file and the writer of the solution's own
// settings.
//
// One ScxSolutionWriter is built per file for the active solution. It derives the
// solver code (1-3, 0 when unrecognised) and the solution code (1-11, 0 when
// unrecognised) once from the solution's solver, analysis and type names; every
// block writer chooses what it writes by that pair. The writer writes the root
// start and end tags and builds the `SolutionParameters` block with its `Property`
// elements.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include "foundation/xml/XmlElement.h"
#include "solver_input/core/ScxWriter.h"

namespace BrennVorn {

class FeModel;
class Solution;
class ScxListedValues;

// The codes of one file and what they were derived from.
struct ScxCodeRecord {
  int solverCode = 0;
  int solutionCode = 0;
  FeModel* model = nullptr;
  Solution* solution = nullptr;
};

// Solver code of a solver name: 1, 2, 3, or 0 for any other name (exact match).
int ScxSolverCode(const std::string& solverName);
// Solution code of (solver code, analysis name, type name); 0 when unrecognised.
int ScxSolutionCode(int solverCode, const std::string& analysisName, const std::string& typeName);

class ScxSolutionWriter : public ScxWriter<Solution> {
 public:
  // Takes solution, or the model's active solution when it is null, and derives
  // the codes. Never fails on unknown names: the codes stay 0.
  explicit ScxSolutionWriter(FeModel* model, Solution* solution = nullptr);
  ~ScxSolutionWriter() override;
  ScxSolutionWriter(const ScxSolutionWriter&) = delete;
  ScxSolutionWriter& operator=(const ScxSolutionWriter&) = delete;

  // The solver's name for a solver code 1, 2 or 3; null for any other code.
  static const std::string* SolverName(int solverCode);

  int GetSolverCode() const { return codes_->solverCode; }
  int GetSolutionCode() const { return codes_->solutionCode; }
  Solution* GetSolution() const { return codes_->solution; }

  // The root start tag `<SolutionFile version=... solver=... class=...
  // solution=...>`, one attribute a line.
  void WriteHeader(std::ostream& os) const;
  // `</SolutionFile>` and a line feed.
  void WriteFooter(std::ostream& os) const;

  // Sets out to the `SolutionParameters` block of the writer's codes and returns it.
  Brenn::XmlElement& WriteSolutionParameters(Brenn::XmlElement& out) const;

  // Appends a `Property` named name with the value of the solution property key,
  // or logs the not-found warning when the solution lacks it.
  void WriteProperty(Brenn::XmlElement& parent, const std::string& key, const std::string& name,
                     Solution& solution, int kind, int unitCode) const;
  // Adds the value of the solution property key (kind: ScxProperty::ValueKind) to
  // an existing `Property` element.
  void WritePropertyValue(Brenn::XmlElement& property, const std::string& key, Solution& solution,
                          int kind, int unitCode) const;

  // --- Sub-blocks of SolutionParameters; each sets out and returns it ---
  Brenn::XmlElement& WriteThermalDetails(Brenn::XmlElement& out, bool parallel) const;
  Brenn::XmlElement& WriteFlowDetails(Brenn::XmlElement& out, bool condensation) const;
  Brenn::XmlElement& WriteCoupledDetails(Brenn::XmlElement& out, bool advanced) const;
  Brenn::XmlElement& WriteThermalAmbientConditions(Brenn::XmlElement& out) const;
  Brenn::XmlElement& WriteFlowAmbientConditions(Brenn::XmlElement& out, bool humidity,
                                                bool scalars) const;
  Brenn::XmlElement& WriteCoupledAmbientConditions(Brenn::XmlElement& out, bool humidity,
                                                   bool scalars) const;
  Brenn::XmlElement& WriteThermalInitialConditions(Brenn::XmlElement& out) const;
  Brenn::XmlElement& WriteFlowInitialConditions(Brenn::XmlElement& out, bool humidity, bool scalars,
                                                bool waterFilm) const;
  Brenn::XmlElement& WriteCoupledInitialConditions(Brenn::XmlElement& out, bool humidity,
                                                   bool scalars, bool waterFilm) const;
  Brenn::XmlElement& WriteRestart(Brenn::XmlElement& out) const;
  Brenn::XmlElement& WriteAdvancedRestart(Brenn::XmlElement& out) const;
  Brenn::XmlElement& WriteThermalOptions(Brenn::XmlElement& out) const;
  Brenn::XmlElement& WriteFlow3D(Brenn::XmlElement& out) const;
  Brenn::XmlElement& WriteAdvancedFlow3D(Brenn::XmlElement& out) const;
  Brenn::XmlElement& WriteThermalTransientSetup(Brenn::XmlElement& out) const;
  Brenn::XmlElement& WriteAdvancedThermalTransientSetup(Brenn::XmlElement& out) const;
  Brenn::XmlElement& WriteOrbitalTransientSetup(Brenn::XmlElement& out) const;
  Brenn::XmlElement& WriteFlowTransientSetup(Brenn::XmlElement& out) const;
  Brenn::XmlElement& WriteCoupledTransientSetup(Brenn::XmlElement& out) const;
  Brenn::XmlElement& WriteAdvancedCoupledTransientSetup(Brenn::XmlElement& out) const;
  // flags: the fourteen result-group flags, bit i - 1 for flag i.
  Brenn::XmlElement& WriteResultsOptions(Brenn::XmlElement& out, unsigned flags) const;
  Brenn::XmlElement& WriteThermalFlowMappingSetup(Brenn::XmlElement& out) const;
  Brenn::XmlElement& WriteThermalMappingSetup(Brenn::XmlElement& out) const;

 private:
  // The solution the sub-blocks read: the model's active one, or the writer's own
  // without a model. Brenn::Invariant when there is neither.
  Solution& SourceSolution() const;

  std::unique_ptr<ScxCodeRecord> codes_;
  // While WriteSolutionParameters builds the block: what its sub-blocks list.
  mutable ScxListedValues* listed_ = nullptr;
};

}  // namespace BrennVorn
