// The library's view of one solution of the host simulation: its names, a cache
// of typed attributes, its solver parameters, its loads and constraints and its
// steps.
//
// Each model holds exactly one Solution. Loading the model binds it to the host's
// active solution (InitializeFromVorn); an import fills it through the setters,
// its LbcManager and its StepManager and then sends it (SendToVorn). Unbound, it
// answers typed reads from its caches only.
//
// The solution and its solver parameters are providers of the typed getters
// (GetI, GetD, ... of AttAccessVorn): one attribute cache each (number 0), then the
// host solution's property table, respectively its solver-parameter table.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Trel/Caeapi/Parts.h"
#include "Trel/Caeapi/Properties.h"
#include "Trel/Caeapi/Ptr.h"
#include "brenn_api/access/attributes/Attributes.h"
#include "brenn_api/access/getters/AttAccessVorn.h"
#include "brenn_api/lbc/manager/LbcManager.h"
#include "brenn_api/lbc/steps/StepManager.h"
#include "foundation/core/UnsetValue.h"

namespace BrennVorn {

class SolverParams : public AttAccessVorn<SolverParams> {
 public:
  using VornSolution = Trel::Caeapi::Ptr<Trel::Caeapi::ISolution>;
  using Value = Trel::Caeapi::CPtr<Trel::Caeapi::IPropertyValue>;

  SolverParams();
  ~SolverParams();
  SolverParams(const SolverParams&) = delete;
  SolverParams& operator=(const SolverParams&) = delete;

  Attributes& Attribs() { return attributes_; }
  const Attributes& Attribs() const { return attributes_; }
  const VornSolution& VornSoln() const { return vornSolution_; }
  void SetVornSolution(const VornSolution& solution) { vornSolution_ = solution; }

  // Provider operations. cache throws "Invalid num in SolverParams::cache"
  // carrying any number but 0; vornpt is empty without a host solution, a
  // solver-parameter table or such a property.
  int NumCaches() const { return 1; }
  Attributes& cache(int cacheNumber);
  Value vornpt(const char* name) const;
  // Solution::HoldsOwnValue for a solver parameter.
  bool HoldsOwnValue(const char* name) const;

 private:
  Attributes attributes_;
  VornSolution vornSolution_;
};

class Solution : public AttAccessVorn<Solution> {
 public:
  using VornSolution = Trel::Caeapi::Ptr<Trel::Caeapi::ISolution>;
  using Value = Trel::Caeapi::CPtr<Trel::Caeapi::IPropertyValue>;

  Solution();
  ~Solution();
  Solution(const Solution&) = delete;
  Solution& operator=(const Solution&) = delete;

  // Stores the model's agent and hands it to the typed access, the loads, the
  // steps and the solver parameters.
  void SetAgent(const AttVornAgentPtr& agent);

  // Binds the host solution: reads its name, solver, type and analysis names and
  // loads its loads and steps with the load option. -1 (nothing changed) for an
  // empty handle, else 0.
  int InitializeFromVorn(const VornSolution& solution, int loadOption);
  // Writes the attributes and solver parameters onto the host solution and adds
  // the loads that the model's manager created to its groups. 0; nothing for an
  // empty handle.
  int SendToVorn(const VornSolution& solution, const LbcManager* modelLbcs);
  // The host solution's finishing operation; nothing for an empty handle.
  void FinalizeToVorn(const VornSolution& solution);
  const VornSolution& VornSoln() const { return vornSolution_; }

  // --- Names ---
  const std::string& Name() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  const std::string& SolverName() const { return solverName_; }
  void SetSolverName(const std::string& name) { solverName_ = name; }
  const std::string& AnalysisName() const { return analysisName_; }
  void SetAnalysisName(const std::string& name) { analysisName_ = name; }
  const std::string& TypeName() const { return typeName_; }
  void SetTypeName(const std::string& name) { typeName_ = name; }
  void SetNeutralName(const std::string& name) { neutralName_ = name; }
  // The stored neutral name without a host solution; with one, the neutral name
  // of its property table ("Null solution property table" without one).
  std::string NeutralName() const;
  // The display name of the property whose neutral name is given: the text itself
  // without a host solution. Throws "Null solution property table", and "Null
  // solution property" carrying the neutral name.
  std::string NameFromNeutralName(const char* neutralName) const;
  // The same in the solver-parameter table ("Null solver parameters table").
  std::string SolverParamNameFromNeutralName(const char* neutralName) const;
  // Whether the host's integer (double) property holds its default; false without
  // a host solution. Throws "Null solution property table", "Null solution
  // property" and "Property is not an integer" ("Property is not a double"),
  // the last two carrying the name.
  bool AtDefaultI(const char* name) const;
  bool AtDefaultD(const char* name) const;
  // Whether the property holds a value of the user's rather than its default:
  // an integer or a double (a table among them) the host says is not at its
  // default, or a list that holds any value (a new solution's lists hold
  // none). False without a host solution, for a property the solution does not
  // have, and for a kind whose default the host does not tell (a flag, a text,
  // a vector).
  bool HoldsOwnValue(const char* name) const;

  // --- Attributes and solver parameters ---
  Attributes& Attribs() { return attributes_; }
  const Attributes& Attribs() const { return attributes_; }
  Attributes& SolverParameters() { return solverParams_.Attribs(); }
  const Attributes& SolverParameters() const { return solverParams_.Attribs(); }
  SolverParams& GetSolverParams() { return solverParams_; }
  int NumCaches() const { return 1; }
  // Throws "Invalid num in Solution::cache" carrying any number but 0.
  Attributes& cache(int cacheNumber);
  Value vornpt(const char* name) const;
  bool GetSolverParamExists(const char* name) const;

  int GetSolverParamI(const char* name) const { return solverParams_.GetI(name); }
  bool GetSolverParamB(const char* name) const { return solverParams_.GetB(name); }
  double GetSolverParamD(const char* name, double defaultValue = Brenn::kUnsetDouble) const {
    return solverParams_.GetD(name, defaultValue);
  }
  std::vector<double> GetSolverParamDA(const char* name) const { return solverParams_.GetDA(name); }
  std::string GetSolverParamS(const char* name) const { return solverParams_.GetS(name); }
  std::vector<std::string> GetSolverParamMS(const char* name) const {
    return solverParams_.GetMS(name);
  }
  std::vector<double> GetSolverParamV(const char* name) const { return solverParams_.GetV(name); }
  std::string GetSolverParamFileName(const char* name) const {
    return solverParams_.GetFileName(name);
  }
  Table GetSolverParamTable(const char* name, double* scaleFactor = nullptr) const {
    return solverParams_.GetTable(name, scaleFactor);
  }

  // --- Loads and steps ---
  LbcManager* GetLbcManager() const { return lbcs_.get(); }
  const std::shared_ptr<LbcManager>& LbcManagerPtr() const { return lbcs_; }
  int NumSteps() const { return steps_.Size(); }
  void AddStep(const std::string& name, const std::string& neutralName) {
    steps_.Add(name, neutralName, 0);
  }
  void AddStep(const std::string& name, const std::string& neutralName,
               const Attributes& attributes) {
    steps_.Add(name, neutralName, attributes, 0);
  }
  StepManager& Steps() { return steps_; }
  // On the first active step; throws NoActiveStep when none is.
  StepIterator ActiveStep();

 private:
  // The host solution's property table ("Null solution property table").
  Trel::Caeapi::CPtr<Trel::Caeapi::IPropertyTable> RequireTable() const;

  std::string name_;
  std::string solverName_;
  std::string typeName_;
  std::string analysisName_;
  std::string neutralName_;
  Attributes attributes_;
  SolverParams solverParams_;
  std::shared_ptr<LbcManager> lbcs_;
  StepManager steps_;
  VornSolution vornSolution_;
  AttVornAgentPtr agent_;
};

}  // namespace BrennVorn
