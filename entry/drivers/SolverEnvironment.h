// The solver kit's environment as Solve, the dialogs and the input-file driver
// need it, and the run directory that the solver monitor is given.
//
// The kit directory is "ZOPH_JEX_DIR" of the process environment or, when that
// is unset, derived from the host's "ZOPH_BASE_DIR". It is published, with
// "QARN_JEX" and "CFD_FLOW", in the process environment, so that every program
// the host starts inherits it.
#pragma once

#include <string>

#include "entry/drivers/EntryServices.h"

namespace BrennVorn {

class FeModel;

// Publishes the kit paths in the process environment. "ZOPH_JEX_DIR" is put
// only when it was derived from the host's "ZOPH_BASE_DIR"; "QARN_JEX" (the kit
// directory) and "CFD_FLOW" (its "exe" folder) are put, replacing earlier
// values, whenever a kit directory is known. The values are those of this call.
void SetupSolverEnvironment(EntryServices& services);

// The kit directory of the process environment; empty when unknown.
std::string SolverKitDirectoryFromEnvironment();

// True when one of the host's automatic-test variables holds a non-empty text.
bool IsAutotestRun(EntryServices& services);

// The solver monitor's run directory ("-rd") by the active solution's "Run
// Directory Options": 0 the input file's stem, 1 the solution's name with blanks
// turned into "_", 2 the current directory, each below "." and ending in the
// separator; 3 the "Run Directory Location" unchanged. Empty without an active
// solution, without either property or for another option. The text is one
// argv entry of the monitor, so it is never quoted.
std::string ResultDirName(FeModel& model, const std::string& inputFile);

}  // namespace BrennVorn
