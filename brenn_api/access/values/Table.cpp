/*
 * Holds the rows of a table and moves them between the host and local form. Rows arrive through
 * the local constructor or through Load, and SendToVorn flattens local rows into one array,
 * creates the host table and binds it. Once a host table is bound, the name, variable counts and
 * quantities are asked of it, while the rows are still read from the members. GetColumns pairs two
 * columns into sorted points, the form that Interpolate requires.
 */
#include "brenn_api/access/values/Table.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "brenn_api/access/values/FieldVariable.h"
#include "foundation/core/Exception.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/services/MessageList.h"
#include "foundation/units/QuantityTable.h"
#include "foundation/units/UnitsConverter.h"

namespace BrennVorn {

namespace {

using Trel::Caeapi::CPtr;
using Trel::Caeapi::IVariable;

// The quantity named by a host variable's unit, 0 when there is none.
int HostQuantity(const CPtr<IVariable>& variable) {
  // A missing variable and a missing unit name both end as quantity 0, and a null name never
  // reaches the lookup.
  if (!variable) return 0;
  const char* unit = variable->UnitName();
  return unit != nullptr ? Brenn::QuantityTable::FindByName(unit) : 0;
}

int LocalQuantity(const Table::Variables& variables, int i) {
  if (i < 0 || i >= static_cast<int>(variables.size()) || variables[i] == nullptr) return 0;
  return variables[i]->Quantity();
}

const Table::Row& RowAt(const Table::Rows& rows, int i) {
  // The signed index is checked before the cast, which would turn a negative one into a huge
  // position.
  Brenn::CheckInvariant(i >= 0 && i < static_cast<int>(rows.size()));
  return rows[static_cast<std::size_t>(i)];
}

// Value j of every row converted by quantity j.
void ConvertRows(Table::Rows& rows, const std::vector<int>& quantities) {
  const Brenn::UnitsConverter& converter = Brenn::UnitsConverter::Get();
  for (Table::Row& row : rows) {
    // Stops at the shorter of the two, so a row of three values with two quantities keeps its
    // third value unconverted.
    const std::size_t n = std::min(row.size(), quantities.size());
    for (std::size_t j = 0; j < n; ++j) row[j] = converter.Convert(quantities[j], row[j]);
  }
}

// The host handles of the variables, in order; every variable must have been sent.
std::vector<CPtr<IVariable>> HostHandles(const Table::Variables& variables) {
  std::vector<CPtr<IVariable>> handles;
  handles.reserve(variables.size());
  for (const FieldVariable* variable : variables) {
    // The null test guards the VornHandle call. The first variable without a handle ends the whole
    // send, before anything is created.
    if (variable == nullptr || !variable->VornHandle())
      throw Exception("Invalid null Vorn Variable.");
    handles.push_back(variable->VornHandle());
  }
  return handles;
}

// True for an empty list of rows.
bool RowsFit(const Table::Rows& rows, std::size_t width) {
  return std::all_of(rows.begin(), rows.end(),
                     [width](const Table::Row& row) { return row.size() == width; });
}

// Appends the row's values, value j converted by the quantity of variable j.
void AppendConverted(const Table::Row& row, const Table::Variables& variables,
                     std::vector<double>& out) {
  // Needs a non-null variable for each value of the row; SendToVorn makes sure of it through
  // HostHandles and RowsFit before calling.
  const Brenn::UnitsConverter& converter = Brenn::UnitsConverter::Get();
  for (std::size_t j = 0; j < row.size(); ++j)
    out.push_back(converter.Convert(variables[j]->Quantity(), row[j]));
}

// Orders by x; NaN sorts after every number so that the order stays strict.
bool XLess(const TablePoint& a, const TablePoint& b) {
  // Without the second half a NaN would count as equivalent to every number, which breaks the
  // strict weak ordering that stable_sort requires. Two NaNs are equivalent to each other.
  return a.x < b.x || (!std::isnan(a.x) && std::isnan(b.x));
}

}  // namespace

// Row counts and widths are not checked here: IsValid compares the counts, and SendToVorn checks
// both.
Table::Table(const std::string& name, const Variables& independentVariables,
             const Variables& dependentVariables, const Rows& independentRows,
             const Rows& dependentRows, int owner)
    : dependentRows_(dependentRows),
      independentRows_(independentRows),
      name_(name),
      independentVariables_(independentVariables),
      dependentVariables_(dependentVariables),
      owner_(owner) {}

// The handle is bound whatever Load returns, so a host table without variables gives a defined
// table with no rows.
Table::Table(const Trel::Caeapi::CPtr<Trel::Caeapi::ITable>& hostTable)
    : hostTable_(hostTable), owner_(1) {
  Load(hostTable);
}

bool Table::Load(const Trel::Caeapi::CPtr<Trel::Caeapi::ITable>& hostTable) {
  if (!hostTable) return false;
  const int numRows = hostTable->NumRows();
  const int ni = hostTable->NumIndependentVariables();
  const int nd = hostTable->NumDependentVariables();
  // Checked before the loop, so a refused table leaves the rows untouched.
  if (ni < 1 || nd < 1) return false;
  for (int r = 0; r < numRows; ++r) {
    // Both buffers have their full width before GetRow receives their pointers. With one
    // independent and two dependent variables, each pass adds a row of one and a row of two, which
    // keeps the two lists in step.
    Row independent(static_cast<std::size_t>(ni), 0.0);
    Row dependent(static_cast<std::size_t>(nd), 0.0);
    hostTable->GetRow(r, independent.data(), dependent.data());
    independentRows_.push_back(std::move(independent));
    dependentRows_.push_back(std::move(dependent));
  }
  return true;
}

bool Table::IsValid() const {
  // The counts can differ only for rows given to the local constructor, since Load appends to both
  // lists together.
  return IsDefined() && independentRows_.size() == dependentRows_.size();
}

std::string Table::Name() const {
  if (!hostTable_) return name_;
  const char* name = hostTable_->Name();
  // A std::string must not be built from a null pointer, so a nameless host table gets an empty
  // name.
  return name != nullptr ? name : std::string();
}

int Table::NumRows() const { return IsDefined() ? static_cast<int>(dependentRows_.size()) : 0; }

int Table::NumIndependentVariables() const {
  if (hostTable_) return hostTable_->NumIndependentVariables();
  // An unnamed local table is undefined, so it reports no variables even if its list holds some.
  return name_.empty() ? 0 : static_cast<int>(independentVariables_.size());
}

int Table::NumDependentVariables() const {
  if (hostTable_) return hostTable_->NumDependentVariables();
  return name_.empty() ? 0 : static_cast<int>(dependentVariables_.size());
}

// The reference points into the table's own rows; a later Load can reallocate them and leave it
// dangling.
const Table::Row& Table::IndependentRow(int i) const { return RowAt(independentRows_, i); }

const Table::Row& Table::DependentRow(int i) const { return RowAt(dependentRows_, i); }

int Table::IndependentQuantity(int i) const {
  if (!hostTable_) return LocalQuantity(independentVariables_, i);
  // The index is checked against the host's count before the host is asked for the variable.
  if (i < 0 || i >= hostTable_->NumIndependentVariables()) return 0;
  return HostQuantity(hostTable_->IndependentVariable(i));
}

int Table::DependentQuantity(int i) const {
  if (!hostTable_) return LocalQuantity(dependentVariables_, i);
  if (i < 0 || i >= hostTable_->NumDependentVariables()) return 0;
  return HostQuantity(hostTable_->DependentVariable(i));
}

void Table::ConvertUnits() {
  // The flag keeps a second call from converting values that are already converted; a factor of
  // 1000 would otherwise be applied twice.
  if (converted_ || !hostTable_) return;
  // One quantity per column, looked up once and used for every row; the list is then cleared and
  // refilled for the dependent columns.
  std::vector<int> quantities;
  for (int j = 0; j < NumIndependentVariables(); ++j) quantities.push_back(IndependentQuantity(j));
  ConvertRows(independentRows_, quantities);
  quantities.clear();
  for (int j = 0; j < NumDependentVariables(); ++j) quantities.push_back(DependentQuantity(j));
  ConvertRows(dependentRows_, quantities);
  converted_ = true;
}

int Table::SendToVorn(const Trel::Caeapi::Ptr<Trel::Caeapi::IFieldsManager>& fieldsManager) {
  // An already bound table is refused, so sending twice does not create a second host table.
  if (hostTable_ || !fieldsManager) return -1;
  // The handles keep the order of the variables, which is also the order of the values within each
  // row.
  const std::vector<CPtr<IVariable>> independent = HostHandles(independentVariables_);
  const std::vector<CPtr<IVariable>> dependent = HostHandles(dependentVariables_);
  // The host reads the values row by row at a fixed width, so a row of another
  // length would shift every later value into the wrong variable.
  if (independentRows_.size() != dependentRows_.size() ||
      !RowsFit(independentRows_, independent.size()) || !RowsFit(dependentRows_, dependent.size()))
    throw Exception("Table rows do not match its variables.", name_);
  // The host takes the number of values as an int, hence the limit. For example, 100 rows with one
  // independent and two dependent variables make 300 values.
  const std::size_t count = dependentRows_.size() * (independent.size() + dependent.size());
  if (count > static_cast<std::size_t>(INT_MAX)) throw Exception("Table too large to send.", name_);

  std::vector<double> values;
  values.reserve(count);
  // Restarted on each call, so the count describes the latest send alone.
  rowsNotFinite_ = 0;
  for (std::size_t r = 0; r < dependentRows_.size(); ++r) {
    // Marks where this row begins, so that it can be cut off again as a whole. At three values a
    // row, the third row starts at 6, or at 3 if one before it was left out.
    const std::size_t start = values.size();
    AppendConverted(independentRows_[r], independentVariables_, values);
    AppendConverted(dependentRows_[r], dependentVariables_, values);
    if (std::all_of(values.begin() + static_cast<std::ptrdiff_t>(start), values.end(),
                    [](double v) { return std::isfinite(v); }))
      continue;
    // A value past the range of the host's numbers once in its units: the row is
    // not sent.
    values.resize(start);
    ++rowsNotFinite_;
    // The message shows the values as the table holds them, before conversion, and counts rows
    // from 1.
    std::string given;
    for (const Row* row : {&independentRows_[r], &dependentRows_[r]})
      for (const double value : *row) given += (given.empty() ? "" : " ") + FormatHostMessage("%g", value);
    Brenn::LogError(FormatHostMessage(
        "Error: row %d (%s) of table \"%s\" lies beyond the range of the numbers Vorn holds in "
        "its units; it was not sent\n",
        static_cast<int>(r + 1), given.c_str(), name_.c_str()));
  }
  // Passes the size of values rather than count, because rows left out make the array shorter.
  Trel::Caeapi::Ptr<Trel::Caeapi::ITable> created = fieldsManager->CreateTable(
      name_.c_str(), independent, dependent, static_cast<int>(values.size()), values.data());
  // On refusal the table stays unbound, so it can be sent again.
  if (!created) return -1;
  hostTable_ = created;
  return 0;
}

std::vector<TablePoint> Table::GetColumns(int c, int d) const {
  std::vector<TablePoint> points;
  if (c < 0 || c >= NumIndependentVariables() || d < 0 || d >= NumDependentVariables() ||
      !IsDefined() || dependentRows_.empty() || independentRows_.size() != dependentRows_.size())
    return points;
  const std::size_t x = static_cast<std::size_t>(c);
  const std::size_t y = static_cast<std::size_t>(d);
  points.reserve(dependentRows_.size());
  for (std::size_t i = 0; i < dependentRows_.size(); ++i) {
    const Row& independent = independentRows_[i];
    const Row& dependent = dependentRows_[i];
    // A single row too short for either column empties the whole result; no partial list is
    // returned.
    if (x >= independent.size() || y >= dependent.size()) return {};
    points.push_back({independent[x], dependent[y]});
  }
  // Interpolate searches by halving, which works only on points sorted by x. The stable sort keeps
  // rows of equal x in their order.
  std::stable_sort(points.begin(), points.end(), XLess);
  return points;
}

double Table::Interpolate(const std::vector<TablePoint>& points, double x) {
  if (points.empty()) throw Exception("Empty table to extrapolate.");
  // From here on there are at least two points, which the choice of a segment below relies on.
  if (points.size() == 1) return points.front().y;

  // The first point not less than (x, 0) in (x, y) order.
  auto found = std::partition_point(points.begin(), points.end(),
                                    [x](const TablePoint& p) { return p.x < x; });
  while (found != points.end() && found->x == x && found->y < 0.0) ++found;
  if (found != points.end() && found->x == x) return found->y;

  const TablePoint* first;
  const TablePoint* second;
  // Past the last point the final two points set the line, before the first point the first two
  // do; otherwise the neighbours on either side of x.
  if (found == points.end()) {
    first = &points[points.size() - 2];
    second = &points.back();
  } else if (found == points.begin()) {
    first = &points[0];
    second = &points[1];
  } else {
    first = &*(found - 1);
    second = &*found;
  }
  // Avoids a division by zero. With (2, 4) and (2, 8) alone, x = 1 gives 4 and x = 5 gives 8.
  if (second->x == first->x) return x <= first->x ? first->y : second->y;
  const double slope = (second->y - first->y) / (second->x - first->x);
  // For (1, 10) and (3, 20) the slope is 5 and the intercept 5, so x = 2 gives 15 and x = 4,
  // beyond the range, gives 25.
  return (first->y - first->x * slope) + x * slope;
}

}  // namespace BrennVorn
