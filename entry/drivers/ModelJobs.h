// The jobs of the model-based exported functions and the frame they share.
//
// The frame takes the services object of the host master and the function's
// translated title, then runs the job under one handler: the job builds and
// loads the model and works on it. Nothing leaves the frame by exception: out
// of memory, the library's exception and anything else each end in a message
// box with the title, host-log lines and the function's failure result. Work
// done before the failure (listing lines, counts) stays.
#pragma once

#include "Trel/Caeapi/Master.h"
#include "Trel/Caeapi/Properties.h"

namespace BrennVorn {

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
