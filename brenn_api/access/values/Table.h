// The value of a tabular (field) property: rows of values of one or more
// independent variables and one or more dependent variables.
//
// A table is either bound to a host table, whose rows it reads at construction, or
// built locally from field variables and created in the host later (by the fields
// manager, which sends the variables first). Row i of a table is independent row i
// together with dependent row i. Values of a host table arrive in the host's units;
// ConvertUnits turns them into the model's units once.
//
// Copies share the host table. The field variables of a local table are not owned:
// they belong to the fields manager that made the table and must outlive it.
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "Trel/Caeapi/Fields.h"
#include "Trel/Caeapi/Ptr.h"

namespace BrennVorn {

class FieldVariable;

// One (x, y) pair of two columns of a table.
struct TablePoint {
  double x = 0.0;
  double y = 0.0;
};

class Table {
 public:
  using Row = std::vector<double>;
  using Rows = std::vector<Row>;
  using Variables = std::vector<const FieldVariable*>;

  // No host table, no name, no rows: an undefined table.
  Table() = default;
  // A local table; its rows are sent to the host with the variables' handles.
  Table(const std::string& name, const Variables& independentVariables,
        const Variables& dependentVariables, const Rows& independentRows, const Rows& dependentRows,
        int owner);
  // Binds the host table (owner 1) and loads its rows; a null handle gives an
  // undefined table.
  explicit Table(const Trel::Caeapi::CPtr<Trel::Caeapi::ITable>& hostTable);

  // Appends every row of the host table. False, with nothing read, when the host
  // table is null or has no independent or no dependent variable.
  bool Load(const Trel::Caeapi::CPtr<Trel::Caeapi::ITable>& hostTable);

  // A table is defined when it has a host table or a non-empty name.
  bool IsDefined() const { return hostTable_ || !name_.empty(); }
  // Defined, with as many independent as dependent rows.
  bool IsValid() const;
  // The host table's name when bound, else the own name.
  std::string Name() const;
  // The number of dependent rows when defined, else 0.
  int NumRows() const;
  // From the host table when bound; else the length of the local variable list when
  // the name is not empty; else 0.
  int NumIndependentVariables() const;
  int NumDependentVariables() const;
  // Row i of that list; throws Brenn::Invariant unless 0 <= i < number of rows in it.
  const Row& IndependentRow(int i) const;
  const Row& DependentRow(int i) const;
  // The physical-quantity id of variable i: for a bound table the quantity named by
  // the host variable's unit name; for a local table that of the field variable.
  // 0 when the variable, its unit or the index is unknown.
  int IndependentQuantity(int i) const;
  int DependentQuantity(int i) const;
  int Owner() const { return owner_; }
  // The field variables of a local table's axes and values (empty for a bound
  // table).
  const Variables& IndependentVariables() const { return independentVariables_; }
  const Variables& DependentVariables() const { return dependentVariables_; }
  // The bound host table, null for a local table not yet sent.
  const Trel::Caeapi::CPtr<Trel::Caeapi::ITable>& HostTable() const { return hostTable_; }

  // Converts the values of a host-bound table into the model's units, once; local
  // tables are left as they are.
  void ConvertUnits();

  // Creates the table in the host from its variables' host handles and its rows,
  // each value converted by its variable's quantity, and binds the result.
  // 0 when created; -1 when the table is already bound, the fields manager is null
  // or the host refuses. Throws BrennVorn::Exception "Invalid null Vorn Variable."
  // when a variable has not been created in the host yet, and
  // "Table rows do not match its variables." (carrying the name) when the row lists
  // differ in length or a row's length differs from its variable count. A row with
  // a value that is no finite number once converted is named and left out
  // (RowsNotFinite).
  int SendToVorn(const Trel::Caeapi::Ptr<Trel::Caeapi::IFieldsManager>& fieldsManager);
  // The rows SendToVorn left out as they held a value that is no finite number in
  // the host's units.
  int RowsNotFinite() const { return rowsNotFinite_; }

  // The pairs (independent column c, dependent column d) of every row, sorted by x
  // with rows of equal x kept in row order. Empty when a column is out of range, the
  // table is undefined or has no rows, or its rows do not hold both columns.
  std::vector<TablePoint> GetColumns(int c, int d) const;

  // The value at x of points sorted by x (as GetColumns gives them): linear
  // interpolation between neighbours, extrapolation along the first or last
  // segment, the y of a point at exactly x, and the y of a single point. Where the
  // two points of an extrapolation share their x, the y of the nearer end point
  // (the first point before the range, the last after it) is returned. Throws
  // BrennVorn::Exception "Empty table to extrapolate." for no point.
  static double Interpolate(const std::vector<TablePoint>& points, double x);

 private:
  Trel::Caeapi::CPtr<Trel::Caeapi::ITable> hostTable_;
  Rows dependentRows_;
  Rows independentRows_;
  bool converted_ = false;
  std::string name_;
  Variables independentVariables_;
  Variables dependentVariables_;
  int owner_ = 1;
  int rowsNotFinite_ = 0;
};

// Whether source (an object's or a load's property access: GetBTable (name))
// gives property as a table; false for a value that cannot be one. A writer
// that takes one number asks this before it reads the number, whose read would
// hide the table.
template <class Source>
bool GivesTable(const Source& source, const char* property) {
  try {
    return source.GetBTable(property);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace BrennVorn
