// What a host gives a new solution besides its template: the settings of a new
// solution of the thermal/flow solvers, the same whether the user or a program
// creates the solution.
#pragma once

#include <string>

namespace standin {

struct Store;
struct PropertyData;

// Writes the settings a host gives a new solution (time span and steps,
// iteration limits, convergence and relaxation, ambient conditions, initial
// temperature, spectral range) into the solution of `solutionKey` and its
// solver parameters, in the host's units: a temperature is the same
// temperature in a metric and an English host. A setting its type does not
// have is left out.
void GiveSolutionDefaults(Store& store, int solutionKey);

// The solution's own settings of GiveSolutionDefaults, into the property set
// of `setKey` (a solution dialog's table).
void GiveSolutionSettings(Store& store, int setKey);

// Whether the property of the set `setKey`, a solution's own table or its
// solver parameters, holds what a new solution of that type holds in this host:
// an integer or a number (not a table, an expression or none) equal to the
// setting GiveSolutionDefaults gives it or, without one, to its template's
// value. False for a set of anything else. A host tells the user's value from
// its default so.
bool HoldsNewSolutionValue(Store& store, int setKey, const PropertyData& property);

// Whether GiveSolutionDefaults gives a property of this name a setting (in the
// solution or in its solver parameters).
bool GivesSolutionDefault(const std::string& name);

}  // namespace standin
