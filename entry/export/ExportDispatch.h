// The body of the exported Export: everything that leaves the host model as a
// file. Mode 1 writes the solver input file of the active solution; mode 0
// exports in the format named by the command attribute "exportFileType"; any
// other mode does nothing. Every call sets up the units of the export first and
// closes the process-wide export log before it returns.
//
// Results: 1 refused or failed (with a message to the user), -1 exported by the
// library itself (its outcome is in the export log), 0 for the translations the
// solver kit carries out, for a type the library does not handle and for other
// modes. "Mapping Constraint File" writes the mapping-data file at the target
// path; "Radiation Model" writes the model for the tool named by "radType", and
// "INPF", "SINDA-85", "ESATAN" and "CGNS" run the solver kit's translations
// (ExternalTranslations.h).
#pragma once

#include "Trel/Caeapi/Master.h"

namespace BrennVorn {

class FeModel;

int RunExport(Trel::Caeapi::IMaster* master, int mode, const char* file);

// The unit-system code (0 to 10) in which an export writes: the active
// solution's "Solve-Time Units" or "Source Model Solution Units" by its solver
// and analysis type, else the host's own system (10 inch-pound, 9 metric).
int GetSolveUnitSystem(FeModel& model, bool hasSolution);

// False when the active solution's temperatures are on an absolute scale.
bool IsRelativeTemperatureScale(FeModel& model, bool hasSolution);

}  // namespace BrennVorn
