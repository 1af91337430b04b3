// The jobs of the model-based exported functions and the frame they share.
//
// The frame takes the services object of the host master and the function's
// translated title, then runs the job under one handler: the job builds and
// loads the model and works on it. Nothing leaves the frame by exception: out
// of memory, the library's exception and anything else each end in a message
// box with the title, host-log lines and the function's failure result. Work
// done before the failure (listing lines, counts) stays.
#pragma once

#include <functional>
#include <string>

#include "Trel/Caeapi/Master.h"
#include "Trel/Caeapi/Properties.h"
#include "entry/drivers/EntryServices.h"

namespace BrennVorn {

// What the frame shows and logs for each kind of failure.
struct FailureTexts {
  const char* outOfMemoryBox;   // message-box text of an out-of-memory failure
  const char* outOfMemoryLog;   // its host-log line
  const char* errorBox;         // message-box text of any other failure
  const char* errorLog;         // host-log line of a failure that is not the library's exception
  const char* exceptionPrefix;  // host-log text before the library exception's message
};

// Runs job under the frame's handler: out of memory, the library's exception
// and anything else each show their box under title (text translated), write
// their host-log lines and a line feed, and give failureResult.
int RunEntryJob(EntryServices& services, const std::string& title, const FailureTexts& texts,
                int failureResult, const std::function<int()>& job);

// The model setup check. The counts go on from the values warnings and errors
// point to (0 for a null pointer) and are written back. -1 when a check step
// failed or the check could not run, else 2 with errors, 1 with warnings only,
// 0 for a clean model.
int RunModelCheck(Trel::Caeapi::IMaster* master, int mode, int flags, int* warnings, int* errors);

// The solid properties of the model (or of the element subset the table
// asks for), written into the table. The calculator's result; 1 after a
// failure.
int RunCalculateProps(Trel::Caeapi::IMaster* master, Trel::Caeapi::IPropertyTable* table);

// The element data of queryType for count labels, written into values. -1 for
// invalid input (no model is built), 1 after a failure, else the query's result.
int RunQueryElements(Trel::Caeapi::IMaster* master, int queryType, int count, const int* labels,
                     double* values);

}  // namespace BrennVorn
