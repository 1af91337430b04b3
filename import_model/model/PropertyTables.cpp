/*
 * Picks the id for a new table and fills a table with a property's rows, splitting each row into
 * independents and dependents and converting both from file units before they are appended.
 */
#include "import_model/model/PropertyTables.h"

#include <algorithm>
#include <climits>

#include "foundation/units/UnitSelector.h"

namespace BrennVorn {

int NextTableId(const HostModel& model) {
  if (model.tables.empty()) return 1;
  // Takes the last table's id as the highest, so the tables must be in ascending id order; at
  // INT_MAX, adding 1 would overflow.
  const int last = model.tables.rbegin()->GetId();
  return last == INT_MAX ? -1 : last + 1;
}

void AddPropertyRows(TableRecord& table, const TableRows& rows, std::size_t dependents,
                     int unitKind, const std::function<void(const std::vector<double>&)>& leaveOut) {
  constexpr int kAngleQuantity = 46;
  constexpr int kAngleUnitKind = 7;
  const Brenn::UnitSelector& units = Brenn::UnitSelector::Get();
  const std::vector<int>& axes = table.IndependentQuantities();
  const std::size_t independents = axes.size();
  // One dependent is required even when dependents is 0: with 2 axes, a row of 2 numbers is left
  // out and a row of 3 goes in.
  const std::size_t minimum = independents + std::max<std::size_t>(dependents, 1);
  for (const std::vector<double>& row : rows) {
    if (row.size() < minimum) {
      leaveOut(row);
      continue;
    }
    std::vector<double> in(row.begin(), row.begin() + static_cast<long>(independents));
    const auto dependentEnd = dependents == 0 ? row.end() : row.begin() + static_cast<long>(minimum);
    std::vector<double> out(row.begin() + static_cast<long>(independents), dependentEnd);
    for (std::size_t j = 0; j < independents; ++j)
      if (axes[j] == kAngleQuantity) in[j] = units.FromFile(in[j], kAngleUnitKind);
    for (double& value : out) value = units.FromFile(value, unitKind);
    // Both lists grow by one row together; TableFault refuses a table whose row counts differ.
    table.AddIndependentValues(in);
    table.AddDependentValues(out);
  }
}

}  // namespace BrennVorn
