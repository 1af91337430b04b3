// What the host gives a new object besides its template: the defaults of a new
// solution, the properties of a dialog's type, and the check that a state's
// values carry the dimensions their templates give them.
#pragma once

#include <string>
#include <vector>

namespace standin {
struct Store;
}

namespace vornhost {

// Writes the settings a host gives a new solution of the thermal/flow solvers
// (time span and steps, iteration limits, convergence and relaxation, ambient
// conditions, spectral range) into the solution of `solutionKey` and its solver
// parameters, in the host's units. A setting its type does not have is left out.
void GiveSolutionDefaults(standin::Store& store, int solutionKey);

// A new standalone table of the dialog type, with the properties of the type's
// template (a modeling object's, a load's or constraint's, a solution's), as a
// host gives a dialog its type's properties; an empty one for a type without a
// template. Answers its key.
int NewDialogTable(standin::Store& store, const std::string& type);

// Every value of the model that holds a number without the dimensions that the
// template of its object's type gives it, one text each naming the object, the
// value and the template's dimensions.
std::vector<std::string> ValuesLackingDimensions(const standin::Store& store);

}  // namespace vornhost
