// Solve: starts the solver kit's monitor on a solver input file written before
// (by the export), through the host, in the foreground or the background.
#pragma once

#include "Trel/Caeapi/Master.h"

namespace BrennVorn {

// The body of the exported Solve. inputFile may be null ("scxjex.xml"). Returns
// 0 when nothing was started; otherwise what the host's run wrote into the
// result: the monitor's exit status in the foreground, its handle in the
// background.
int RunSolve(Trel::Caeapi::IMaster* master, const char* inputFile);

}  // namespace BrennVorn
