/*
 * Publishes the solver kit's paths with setenv and works out what a solve takes from the
 * environment and the active solution. RunSolve calls SetupSolverEnvironment first, because
 * SolverKitDirectoryFromEnvironment sees a directory derived from the host's base only once it has
 * been put there. The other two functions decide the monitor's "-nox" and "-rd" arguments.
 */
#include "entry/drivers/SolverEnvironment.h"

#include <algorithm>
#include <cstdlib>

#include "brenn_api/model/femodel/FeModel.h"
#include "brenn_api/model/solution/Solution.h"
#include "foundation/core/TextUtils.h"
#include "foundation/services/SolverPaths.h"

namespace BrennVorn {

namespace {

const char* const kAutotestVariables[] = {"ZOPH_CAE_AUTOTEST_RUN_ENV_THERMAL_FLOW",
                                          "ZOPH_CAE_AUTOTEST_RUN_ENV_SKARN_THERMAL",
                                          "ZOPH_CAE_AUTOTEST_RUN_ENV_TOLVAR_COOLING"};

}  // namespace

void SetupSolverEnvironment(EntryServices& services) {
  std::string kit = SolverKitDirectoryFromEnvironment();
  bool derived = false;
  // A variable that is set but empty still counts as set: the base directory is not asked for, kit
  // stays empty and the two paths below are not put.
  if (std::getenv("ZOPH_JEX_DIR") == nullptr) {
    if (const auto base = services.GetEnv("ZOPH_BASE_DIR")) {
      kit = SolverKitDirectory(*base);
      derived = true;
    }
  }
  // setenv copies the values, so each call publishes what it found now; a kit
  // that appears later (the host's base directory set after a first call) is
  // therefore not hidden behind an empty value kept from that first call.
  if (derived) ::setenv("ZOPH_JEX_DIR", kit.c_str(), 1);
  if (!kit.empty()) {
    ::setenv("QARN_JEX", kit.c_str(), 1);
    ::setenv("CFD_FLOW", (kit + Brenn::PathSeparatorText() + "exe").c_str(), 1);
  }
}

std::string SolverKitDirectoryFromEnvironment() {
  const char* kit = std::getenv("ZOPH_JEX_DIR");
  return kit != nullptr ? std::string(kit) : std::string();
}

bool IsAutotestRun(EntryServices& services) {
  for (const char* name : kAutotestVariables) {
    // Unset and empty both count as no; any other text, even "0", makes this an automatic run.
    const auto value = services.GetEnv(name);
    if (value && !value->empty()) return true;
  }
  return false;
}

std::string ResultDirName(FeModel& model, const std::string& inputFile) {
  if (!model.HasActiveSolution()) return std::string();
  Solution& solution = *model.GetSolution();
  // Both properties must exist, though only option 3 reads the location.
  if (!solution.PropExists("Run Directory Options") ||
      !solution.PropExists("Run Directory Location")) {
    return std::string();
  }
  const std::string& separator = Brenn::PathSeparatorText();
  const std::string here = "." + separator;
  switch (solution.GetI("Run Directory Options")) {
    case 0: {
      // With "/" as separator, "model.xml" gives "./model/"; without a dot, rfind returns npos and
      // substr keeps the whole name.
      const std::string::size_type dot = inputFile.rfind('.');
      return here + inputFile.substr(0, dot) + separator;
    }
    case 1: {
      std::string name = solution.Name();
      std::replace(name.begin(), name.end(), ' ', '_');
      return here + name + separator;
    }
    case 2:
      return here;
    case 3:
      return solution.GetS("Run Directory Location");
    default:
      return std::string();
  }
}

}  // namespace BrennVorn
