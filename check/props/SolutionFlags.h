// The four kinds of solution the property calculation and the element queries
// tell apart, and the groups of element recipes they dispatch on.
#pragma once

#include <string>

namespace BrennVorn {

class FeModel;

struct SolutionFlags {
  bool thermal = false;
  bool flow = false;
  bool mapping = false;
  bool axisymmetric = false;
};

// The flags of a solver name and analysis type; a pair the library does not
// solve leaves all four false.
SolutionFlags SolutionFlagsOf(const std::string& solverName, const std::string& analysisType);
// The flags of the model's active solution, or of the names stored on the FEM
// part when the model has no active solution.
SolutionFlags ReadSolutionFlags(FeModel& model);

bool IsThinShellRecipe(const std::string& recipe);
bool IsSolidRecipe(const std::string& recipe);
bool IsAxisymmetricRecipe(const std::string& recipe);

}  // namespace BrennVorn
