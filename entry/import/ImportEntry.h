// The body of the exported Import: reads the import options from the command's
// attribute list, builds the model in its create mode, hands the file to the
// driver of its type and reports the outcome in the import log
// ("jeximport.log" in the current directory), ending with a time summary.
//
// An import is reported as a success only when the driver succeeded and, for
// an import that created a simulation, that simulation carries its solution:
// a send that stopped before the solution (a host manager missing) is a
// failure. The host offers no way to take back what a failed import created,
// so a failure names in the log every object that the import left in the
// host.
#pragma once

#include <cstdint>
#include <string>

#include "Trel/Caeapi/Master.h"

namespace BrennVorn {

// Results: 0 for a null master, 1 for an import type outside 0 to 6 (after a
// message box, no time summary), -1 for every import that reached a driver,
// whatever its outcome (the log tells them apart).
int RunImport(Trel::Caeapi::IMaster* master, const char* solverName);

// The analysis type the import gives a new simulation of the solver.
std::string ImportAnalysisType(const std::string& solverName);

// The lines of the time summary: start and end are the import's own times;
// the read and send lines appear when both sender stamps are given
// (feStartT and feEndT).
std::string ImportTimeSummary(std::int64_t start, std::int64_t end, const std::int64_t* sendStart,
                              const std::int64_t* sendEnd);

}  // namespace BrennVorn
