// The arguments handed to the monitor: "-nox" in automatic test runs, "-if" and
// the input file, "-rd" and the run directory (not for mapping solutions), and
// "-lf" with the mesher's log when fluid domains are meshed. Each argument is
// one argv entry of the program: nothing taken from the model (the input name,
// a run directory with blanks) is quoted or can become a further argument.
#include "entry/drivers/SolveDriver.h"

#include <memory>
#include <string>
#include <vector>

#include "brenn_api/model/beamdata/BeamDataBuilder.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "brenn_api/model/solution/Solution.h"
#include "entry/drivers/EntryServices.h"
#include "entry/drivers/KitPrograms.h"
#include "entry/drivers/SolutionMapping.h"
#include "entry/drivers/SolverEnvironment.h"
#include "foundation/files/FileHandler.h"
#include "foundation/services/HostServices.h"

namespace BrennVorn {

namespace {

const char* const kDefaultInputFile = "scxjex.xml";
const char* const kMissingKit =
    "Error: Vorn Thermal/Flow solver files not available.  Please install the vorncae_extras "
    "kit.";

// A structural solution that a mapping run is to create from its results.
struct MappingTarget {
  const char* name;        // "Nastran", "Ansys", "Abaqus"
  const char* createName;  // the solution's request to create it
  std::unique_ptr<SolutionMapping> (*make)(const std::string& input, Trel::Caeapi::IMaster* master,
                                           Solution* solution);
};

template <class Mapping>
std::unique_ptr<SolutionMapping> Make(const std::string& input, Trel::Caeapi::IMaster* master,
                                      Solution* solution) {
  return std::make_unique<Mapping>(input, master, solution);
}

const MappingTarget kMappingTargets[] = {
    {"Nastran", "Create Nastran Solution", &Make<NastranSolutionMapping>},
    {"Ansys", "Create Ansys Solution", &Make<AnsysSolutionMapping>},
    {"Abaqus", "Create Abaqus Solution", &Make<AbaqusSolutionMapping>}};

bool IsSetAndTrue(Solution& solution, const char* name) {
  return solution.PropExists(name) && solution.GetB(name);
}

bool IsMapping(const Solution& solution) {
  return solution.AnalysisName() == "Mapping" || solution.AnalysisName() == "Axisymmetric Mapping";
}

// The requested targets of a mapping solution, in the order they are created.
std::vector<const MappingTarget*> RequestedTargets(Solution& solution) {
  std::vector<const MappingTarget*> targets;
  for (const MappingTarget& target : kMappingTargets) {
    if (IsSetAndTrue(solution, target.name) && IsSetAndTrue(solution, target.createName))
      targets.push_back(&target);
  }
  return targets;
}

// The monitor's arguments after "-nox" and the input file.
void AddRunArguments(EntryServices& services, FeModel& model, const std::string& input,
                     bool mapping) {
  if (!mapping) {
    const std::string directory = ResultDirName(model, input);
    if (!directory.empty()) {
      services.AddCommandArgument("-rd");
      services.AddCommandArgument(directory);
      services.LogLine("Run directory:");
      services.LogLine(directory);
      services.LogLine("\n");
    }
  }
  if (model.NeedsFluidMesh()) {
    services.AddCommandArgument("-lf");
    services.AddCommandArgument("jexmesh.log");
  }
}

bool RunsInBackground(EntryServices& services, Solution& solution, bool targetsRequested) {
  if (IsSetAndTrue(solution, "Foreground") || targetsRequested) return false;
  const auto foreground = services.GetEnv("ZOPH_FEA_FOREGROUND");
  return !(foreground && *foreground == "1");
}

// Writes the host's answer into result as soon as the host gives it, so that a
// later failure still returns it.
void SolveModel(Trel::Caeapi::IMaster* master, EntryServices& services, const std::string& title,
                const std::string& input, const std::string& kit, int& result) {
  JexBeamDataBuilder builder;
  FeModel model(master, &builder, FeModel::kModeRead, "", "", "", "", "", "", nullptr, -1, false,
                0);
  const std::string monitor = KitProgramPath(kit, KitProgram::kSolverMonitor);
  const std::string mappingMonitor = KitProgramPath(kit, KitProgram::kMappingMonitor);
  if (!HostServices::Get().FileExists(monitor)) {
    services.LogLine(
        "Vorn Thermal/Flow Solve: Vorn Thermal/Flow solver files not available.  "
        "Please install the vorncae_extras kit.\n");
    services.ShowMessageBox(title, services.Translate(kMissingKit));
    return;
  }
  // An export that failed leaves no input file: nothing is started on a file
  // that is not there.
  if (!Brenn::IsFileReadable(input)) {
    const std::string text = "Vorn Thermal/Flow Solve: input file " + input +
                             " not found; export the solution first. Nothing was started.\n";
    services.LogLine(text);
    services.ShowMessageBox(title, services.Translate(text));
    return;
  }
  model.GetFromVorn(true, nullptr);
  // Without an active solution the solution wrapper is empty: a plain solve
  // of whatever input file the export wrote.
  Solution& solution = *model.GetSolution();
  const bool mapping = model.HasActiveSolution() && IsMapping(solution);
  const std::string& program = mapping ? mappingMonitor : monitor;
  const std::vector<const MappingTarget*> targets =
      mapping ? RequestedTargets(solution) : std::vector<const MappingTarget*>();

  services.SetStatus(services.Translate("Solving ") + input + "\n");
  if (IsAutotestRun(services)) services.AddCommandArgument("-nox");
  services.AddCommandArgument("-if");
  services.AddCommandArgument(input);
  AddRunArguments(services, model, input, mapping);
  const bool background = RunsInBackground(services, solution, !targets.empty());
  const bool started = services.StartCommand(program, result, background) == 1;
  if (!started) {
    services.LogLine("Error running command: ");
    services.LogLine(program);
    services.LogLine("\n");
  }
  if (!mapping) return;
  ClearMappedLoads();
  if (targets.empty()) return;
  // The structural load solutions are made from the results file that this
  // run wrote: a run that did not start or did not end well may have left
  // the file of an earlier run, whose values must not become loads.
  if (!started || result != 0) {
    services.LogLine(
        "Vorn Thermal/Flow Solve: the mapping monitor did not complete; no load solutions "
        "were created\n");
    return;
  }
  for (const MappingTarget* target : targets) {
    std::unique_ptr<SolutionMapping> mapper = target->make(input, master, &solution);
    if (mapper->Map() != 0) {
      services.LogLine(std::string("Vorn Thermal/Flow Solve: creating the ") + target->name +
                       " load solution from the mapping results failed\n");
      break;
    }
  }
}

}  // namespace

int RunSolve(Trel::Caeapi::IMaster* master, const char* inputFile) {
  if (master == nullptr) return 0;
  EntryServices services(master);
  const std::string title = services.Translate("Vorn Thermal/Flow Solve");
  const std::string input = inputFile != nullptr ? inputFile : kDefaultInputFile;
  int result = 0;
  try {
    SetupSolverEnvironment(services);
    const std::string kit = SolverKitDirectoryFromEnvironment();
    if (kit.empty()) {
      services.LogLine("Vorn Thermal/Flow Exporter: error getting ZOPH_JEX_DIR\n");
      return 0;
    }
    SolveModel(master, services, title, input, kit, result);
  } catch (...) {
    services.ShowMessageBox(title, services.Translate("Error during Vorn Thermal/Flow solve"));
    services.LogLine("Error during Vorn Thermal/Flow solve");
    services.LogLine("\n");
  }
  return result;
}

}  // namespace BrennVorn
