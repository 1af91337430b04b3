/*
 * Copies a host table of numbers into rows of doubles, converting set cells from the host's units,
 * and answers cell lookups with a default for what it cannot supply. The copy is usable only after
 * Load has run to its end, which valid_ records and Get checks.
 */
#include "brenn_api/access/values/RowColTable.h"

#include <cmath>

#include "Trel/Caeapi/Records.h"
#include "brenn_api/access/values/VornUnits.h"
#include "foundation/core/UnsetValue.h"
#include "foundation/units/UnitsConverter.h"

namespace BrennVorn {

namespace {

constexpr double kTolerance = 1.1920928955078125e-7;  // 2^-23

// The quantity whose exponents the host states for a cell, 0 when none matches.
int CellQuantity(const Trel::Caeapi::IRowColTableValue& value, int row, int column) {
  Trel::Caeapi::UnitDimensions unit;
  // The unit is asked for cell by cell, so cells of one table may have different quantities.
  value.GetCellUnit(row, column, unit);
  return VornUnits::QuantityOf(unit);
}

}  // namespace

RowColTable::RowColTable(const Trel::Caeapi::CPtr<Trel::Caeapi::IRowColTableValue>& value) {
  Load(value);
}

bool RowColTable::Load(const Trel::Caeapi::CPtr<Trel::Caeapi::IRowColTableValue>& value) {
  // Dropped first, so that after an early return Get answers with the default, whatever rows are
  // still held.
  valid_ = false;
  if (!value) return false;
  rows_.clear();
  const int numRows = value->NumRows();
  const int numColumns = value->NumColumns();
  if (numRows < 1 || numColumns < 1) return false;
  const char* name = value->Name();
  name_ = name != nullptr ? name : "";

  const Brenn::UnitsConverter& converter = Brenn::UnitsConverter::Get();
  rows_.reserve(static_cast<std::size_t>(numRows));
  for (int r = 0; r < numRows; ++r) {
    std::vector<double> row;
    row.reserve(static_cast<std::size_t>(numColumns));
    for (int c = 0; c < numColumns; ++c) {
      double cell = value->Cell(r, c);
      // An unset cell is a marker, not a measurement; converting it could change it into an
      // ordinary-looking number.
      if (!Brenn::IsUnsetDouble(cell))
        cell = converter.Convert(CellQuantity(*value, r, c), cell);
      row.push_back(cell);
    }
    rows_.push_back(std::move(row));
  }
  valid_ = true;
  return true;
}

int RowColTable::NumColumns() const {
  return rows_.empty() ? 0 : static_cast<int>(rows_.front().size());
}

double RowColTable::Get(int row, int column, double defaultValue) const {
  // Negative indexes are refused before the casts to size_t below, where -1 would become a huge
  // index.
  if (!valid_ || row < 0 || column < 0 || row >= NumRows()) return defaultValue;
  const std::vector<double>& cells = rows_[static_cast<std::size_t>(row)];
  if (column >= static_cast<int>(cells.size())) return defaultValue;
  const double cell = cells[static_cast<std::size_t>(column)];
  // The tolerance is absolute. With a default of 0.0, a cell of 1e-8 returns exactly 0.0 and one
  // of 1e-6 returns itself, so a caller can compare the result with its default by ==.
  return std::fabs(cell - defaultValue) < kTolerance ? defaultValue : cell;
}

bool RowColTable::operator==(const RowColTable& other) const {
  // Cells are compared exactly, without the tolerance Get uses.
  return valid_ == other.valid_ && name_ == other.name_ && rows_ == other.rows_;
}

}  // namespace BrennVorn
