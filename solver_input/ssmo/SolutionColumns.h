// The solutions that the modeling-object, optical and set writers tell apart, as
// columns of their selection tables: 1/1 to 1/9 (solver code 1, solution codes 1
// to 9), then 2/1, 3/5 and 3/6. Every other pair of codes (the mapping solutions,
// unrecognised solvers or solutions) has no column and selects nothing.
#pragma once

#include <cstring>

namespace BrennVorn {
namespace ScxSsmo {

constexpr int kSolutionColumns = 12;

// 0 to 11 in the order above; -1 for a pair outside the tables.
inline int SolutionColumn(int solverCode, int solutionCode) {
  if (solverCode == 1 && solutionCode >= 1 && solutionCode <= 9) return solutionCode - 1;
  if (solverCode == 2 && solutionCode == 1) return 9;
  if (solverCode == 3 && solutionCode == 5) return 10;
  if (solverCode == 3 && solutionCode == 6) return 11;
  return -1;
}

// The mark of a selection row (one character per column) for the pair; '.' (not
// selected) for a pair without column.
inline char SelectionMark(const char* row, int solverCode, int solutionCode) {
  const int column = SolutionColumn(solverCode, solutionCode);
  return column < 0 || static_cast<std::size_t>(column) >= std::strlen(row) ? '.' : row[column];
}

}  // namespace ScxSsmo
}  // namespace BrennVorn
