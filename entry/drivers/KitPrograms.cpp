/*
 * Turns a KitProgram into a path by a search through one table of folders and file names.
 */
#include "entry/drivers/KitPrograms.h"

#include "foundation/core/TextUtils.h"

namespace BrennVorn {

namespace {

struct KitProgramEntry {
  KitProgram program;
  const char* folder;
  const char* fileName;
};

// A new enumerator needs a row here; without one its relative path is empty.
constexpr KitProgramEntry kKitPrograms[] = {
    {KitProgram::kSolverMonitor, "exe", "jexmonitor"},
    {KitProgram::kMappingMonitor, "exe", "jexmapmonitor"},
    {KitProgram::kResultsGenerator, "exe", "jexresults"},
    {KitProgram::kPlot3dConverter, "exe", "plot3d2unv"},
    {KitProgram::kInpfConverter, "if", "inpf2unv"},
    {KitProgram::kFirstFluidMesher, "exe", "jexmesher1"},
    {KitProgram::kSecondFluidMesher, "exe", "jexmesher2"},
    {KitProgram::kMachineValidator, "exe", "jexmachines"},
    {KitProgram::kOrbitViewer, "exe", "orbitviewer"},
};

}  // namespace

std::string KitProgramRelativePath(KitProgram program) {
  for (const KitProgramEntry& entry : kKitPrograms) {
    if (entry.program == program)
      return std::string(entry.folder) + Brenn::PathSeparatorText() + entry.fileName;
  }
  return std::string();
}

// The separator is inserted here, so kitDirectory comes without one at its end. With "/" as
// separator, "/kit" and kSolverMonitor give "/kit/exe/jexmonitor".
std::string KitProgramPath(const std::string& kitDirectory, KitProgram program) {
  return kitDirectory + Brenn::PathSeparatorText() + KitProgramRelativePath(program);
}

}  // namespace BrennVorn
