// The "not set" mark of a property value, one rule for every place it stands: a
// scalar, a value per location, a table's row or cell, an array's element, a
// template's value, a number read from a file.
#pragma once

#include <cmath>

namespace Brenn {

// An integer or a double that holds no value.
inline constexpr int kUnsetInteger = -777777;
inline constexpr double kUnsetDouble = -777777.0;

// How far a double may lie from the mark and still be it: the single-precision
// epsilon 2^-23, taken relative to the mark (about 0.0927). A writer puts the
// mark in a file in 8 significant digits, also over a scale it divides by; read
// back and multiplied by the scale (itself written in 8 digits) it lies within
// 1e-7 of the mark, and the mark through a float and back within 2^-24. A value
// further off is a number. Conversions never touch the mark, so a mark given
// exactly stays exact.
inline constexpr double kUnsetTolerance = 777777.0 * 1.1920928955078125e-07;

// True when value is the mark (the boundary included).
inline bool IsUnsetDouble(double value) {
  return std::fabs(value - kUnsetDouble) <= kUnsetTolerance;
}

}  // namespace Brenn
