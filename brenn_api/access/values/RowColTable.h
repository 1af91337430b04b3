// The value of a row-and-column table property: a named matrix of doubles read from
// a host row-column table value, each cell converted into the model's units by the
// physical quantity of its own unit. The unset value -777777 is never converted.
#pragma once

#include <string>
#include <vector>

#include "Trel/Caeapi/Properties.h"
#include "Trel/Caeapi/Ptr.h"

namespace BrennVorn {

class RowColTable {
 public:
  // Invalid, empty name, no rows.
  RowColTable() = default;
  // The default state, then Load.
  explicit RowColTable(const Trel::Caeapi::CPtr<Trel::Caeapi::IRowColTableValue>& value);

  // Reads every cell of the host value, row by row. False for a null value (nothing
  // changes but the valid flag) and for a value without rows or columns (the rows
  // are emptied, the name kept). The table is valid exactly when the last load
  // succeeded.
  bool Load(const Trel::Caeapi::CPtr<Trel::Caeapi::IRowColTableValue>& value);

  bool IsValid() const { return valid_; }
  std::string Name() const { return name_; }
  int NumRows() const { return static_cast<int>(rows_.size()); }
  // The length of the first row; 0 without rows.
  int NumColumns() const;
  // The cell's value, or defaultValue when the table is invalid, the cell does not
  // exist or the cell lies within 2^-23 of defaultValue.
  double Get(int row, int column, double defaultValue) const;

  // Equal valid flags and names, and the same rows with exactly equal values.
  bool operator==(const RowColTable& other) const;
  bool operator!=(const RowColTable& other) const { return !(*this == other); }

 private:
  bool valid_ = false;
  std::string name_;
  std::vector<std::vector<double>> rows_;
};

}  // namespace BrennVorn
