/*
 * Turns a solver name and an analysis type into four flags, and sorts element recipe names into
 * thin shell, solid and axisymmetric groups. ReadSolutionFlags chooses which pair of names to use
 * and passes it to SolutionFlagsOf, which holds the rules. Names are compared exactly, with case
 * and spaces, so a name that differs by one character sets no flag and belongs to no group.
 */
#include "check/props/SolutionFlags.h"

#include <initializer_list>

#include "brenn_api/model/femodel/FeModel.h"
#include "brenn_api/model/solution/Solution.h"

namespace BrennVorn {
namespace {

bool IsOneOf(const std::string& text, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (text == name) return true;
  }
  return false;
}

}  // namespace

SolutionFlags SolutionFlagsOf(const std::string& solverName, const std::string& analysisType) {
  SolutionFlags flags;
  const bool thermal = analysisType == "Thermal";
  const bool flow = analysisType == "Flow";
  const bool coupled = analysisType == "Coupled Thermal-Flow";
  const bool axiThermal = analysisType == "Axisymmetric Thermal";
  const bool mapping = analysisType == "Mapping";
  const bool axiMapping = analysisType == "Axisymmetric Mapping";
  // A coupled analysis sets both thermal and flow here, while an axisymmetric one sets its base
  // kind plus axisymmetric: "Axisymmetric Mapping" gives mapping and axisymmetric.
  if (solverName == "VORN THERMAL / FLOW") {
    flags.thermal = thermal || coupled || axiThermal;
    flags.flow = flow || coupled;
    flags.mapping = mapping || axiMapping;
    flags.axisymmetric = axiThermal || axiMapping;
  } else if (solverName == "VORN SKARN THERMAL") {
    flags.thermal = thermal;
    flags.mapping = mapping;
  } else if (solverName == "VORN TOLVAR COOLING") {
    // Only the coupled analysis counts for this solver, so plain "Thermal" or "Flow" leaves both
    // flags false.
    flags.thermal = coupled;
    flags.flow = coupled;
    flags.mapping = mapping;
  }
  return flags;
}

SolutionFlags ReadSolutionFlags(FeModel& model) {
  Solution* solution = model.HasActiveSolution() ? model.GetSolution() : nullptr;
  if (solution != nullptr) return SolutionFlagsOf(solution->SolverName(), solution->AnalysisName());
  return SolutionFlagsOf(model.GetFemSolverName(), model.GetFemAnalysisType());
}

bool IsThinShellRecipe(const std::string& recipe) {
  return IsOneOf(recipe,
                 {"Tri3 Thin Shell", "Tri6 Thin Shell", "Quad4 Thin Shell", "Quad8 Thin Shell"});
}

bool IsSolidRecipe(const std::string& recipe) {
  return IsOneOf(recipe,
                 {"Tetra4", "Tetra10", "Wedge6", "Wedge15", "Hex8", "Hex20", "Pyr5", "Pyr13"});
}

bool IsAxisymmetricRecipe(const std::string& recipe) {
  return IsOneOf(recipe, {"Tri3 Axisymmetric ZX", "Tri6 Axisymmetric ZX", "Quad4 Axisymmetric ZX",
                          "Quad8 Axisymmetric ZX"});
}

}  // namespace BrennVorn
