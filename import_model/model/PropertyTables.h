// A property given as a table of values, in the form the host holds it: a
// table record the property refers to, whose dependents an English host holds
// in the energy unit of its constants.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "import_model/model/HostModel.h"

namespace BrennVorn {

using TableRows = std::vector<std::vector<double>>;

// The id of a new table of the model; -1 when no id is left.
int NextTableId(const HostModel& model);

// Adds rows of a property's values to table. Of each row, the first values
// (one for each independent quantity of the table) are its independents, an
// angle turned from degrees into the host's angle unit; the next dependents
// values (every value after the independents when 0) are its dependents,
// divided by the factor of the property's unit kind, as its constant would be.
// A row too short for that is handed to leaveOut and not added.
void AddPropertyRows(TableRecord& table, const TableRows& rows, std::size_t dependents,
                     int unitKind, const std::function<void(const std::vector<double>&)>& leaveOut);

}  // namespace BrennVorn
