// The solver kit's programs: the one table of their file names.
//
// The kit directory is the value of "ZOPH_JEX_DIR" (see SolverEnvironment.h);
// the INPF converter lies in its "if" folder, every other program in its "exe"
// folder. The library starts them only through the host, one argument per argv
// entry.
#pragma once

#include <string>

namespace BrennVorn {

enum class KitProgram {
  kSolverMonitor,
  kMappingMonitor,
  kResultsGenerator,
  kPlot3dConverter,
  kInpfConverter,
  kFirstFluidMesher,
  kSecondFluidMesher,
  kMachineValidator,
  kOrbitViewer
};

// The program's path below the kit directory, such as "exe/jexmonitor", with
// the platform's path separator.
std::string KitProgramRelativePath(KitProgram program);
// The kit directory, the separator and the relative path.
std::string KitProgramPath(const std::string& kitDirectory, KitProgram program);

}  // namespace BrennVorn
