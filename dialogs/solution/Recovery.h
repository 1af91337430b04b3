// Results recovery, reports recovery and machine validation of a solution that
// has run: the request files written beside the simulation file and the solver
// kit programs started on them.
//
// Names: S, the sim directory (GetSimDirectory); B, the solution file base name
// (GetSolutionFileBaseName); D, the run directory (CheckRunDirectory). The
// programs are started in the background through the master's services object,
// one argv entry per argument: paths are passed as they are, never quoted.
#pragma once

#include <ostream>
#include <string>

#include "dialogs/core/DialogHandler.h"
#include "dialogs/solution/SolutionTypes.h"

namespace BrennVorn {

// D by the integer "Run Directory Options": 0 S + B + "/", 1 S + the instance
// name with blanks turned into "_" + "/", 2 S, 3 the string "Run Directory
// Location", else empty. With warn set, a D that does not exist is replaced by
// S after the warning "Specified run directory not found will be ignored".
std::string CheckRunDirectory(Trel::Caeapi::IMaster* master, Trel::Caeapi::IPropertyTable* dialog,
                              const char* instanceName, bool warn);

// True when the simulation file name ends in ".sim"; otherwise shows "Unable to
// create file to recover results".
bool CheckSimFileSaved(Trel::Caeapi::IMaster* master);

// The pieces of the two request files.
void WriteRecoveryFileStart(std::ostream& out, const char* analysisClass);
void WriteRecoveryBoolProperty(std::ostream& out, const char* name, bool value);
void WriteRecoveryIntProperty(std::ostream& out, const char* name, int value);
void WriteRecoveryGroup(std::ostream& out, const PropertyAccess& dialog,
                        const ResultsOptionGroup& group, GroupFlags flags);
void WriteRecoveryFileEnd(std::ostream& out);
void WriteReportsRecoveryFileStart(std::ostream& out, const char* analysisClass);
void WriteReportsRecoveryFileEnd(std::ostream& out);

// The class of a reports request: "Axisymmetric Thermal", "Coupled
// Thermal-Flow", "Thermal", "Flow" or empty.
const char* ReportsClass(const ReportFlags& flags);

// "SolutionResultsOptionsRefreshResults": writes S + "ResultsRecoveryFile.xml"
// from the type's option groups and starts the recovery. 0 when the solver
// monitor was started or its start attempted, 1 when refused.
int RefreshResults(Trel::Caeapi::IMaster* master, Trel::Caeapi::IPropertyTable* dialog,
                   const char* instanceName, const SolutionTypeConfig& type);
// Starts the solver monitor on the results request; false when refused.
bool RecoverResults(Trel::Caeapi::IMaster* master, Trel::Caeapi::IPropertyTable* dialog,
                    const char* instanceName);
// Writes S + "ReportsRecoveryFile.xml" with the report list of the active
// solution and starts the solver monitor on it; false when refused.
bool RecoverReports(Trel::Caeapi::IMaster* master, Trel::Caeapi::IPropertyTable* dialog,
                    const char* instanceName, const ReportFlags& flags);
// Starts the machine validator on D; false when refused.
bool ValidateMachines(Trel::Caeapi::IMaster* master, Trel::Caeapi::IPropertyTable* dialog,
                      const char* instanceName);

}  // namespace BrennVorn
