// Numeric helpers shared by the two unit converters of this folder.
#pragma once

#include <algorithm>

#include "foundation/core/Exception.h"
#include "foundation/core/UnsetValue.h"

namespace Brenn {

// The "not set" mark (IsUnsetDouble): every conversion passes it through
// unchanged, so an unset value stays recognisable after a change of units.

// value divided by a unit's divisor, as a reader turns a number of its file into
// the model's units: the "not set" mark, in whatever place it stands (a
// constant, a table's cell), is no quantity and passes through as it is.
inline double DividedKeepingMark(double value, double divisor) {
  return IsUnsetDouble(value) ? value : value / divisor;
}

// base raised to an integer exponent by repeated squaring on the absolute exponent;
// the result is inverted for a negative exponent. An exponent of 0 gives 1.
inline double IntegerPower(double base, int exponent) {
  // Widen before negating so that the lowest int does not overflow.
  long long remaining = exponent < 0 ? -static_cast<long long>(exponent) : exponent;
  double result = 1.0;
  while (remaining != 0) {
    if ((remaining & 1) != 0) result *= base;
    remaining >>= 1;
    if (remaining != 0) base *= base;
  }
  return exponent < 0 ? 1.0 / result : result;
}

// False when there is nothing to convert (n <= 0). Asking for values without
// arrays is a caller's fault and fails the invariant check.
inline bool HasValues(int n, const double* in, const double* out) {
  if (n <= 0) return false;
  CheckInvariant(in != nullptr && out != nullptr);
  return true;
}

// The conversion of one quantity between two unit systems, reduced to a factor
// and, for temperature levels, the two zero points. The unset value is kept by
// every kind.
struct LinearConversion {
  enum class Kind {
    kCopy,   // values are kept as they are
    kScale,  // out = factor * in
    kShift,  // out = toZero + factor * (in - fromZero)
  };

  Kind kind = Kind::kCopy;
  double factor = 1.0;
  double fromZero = 0.0;
  double toZero = 0.0;

  static LinearConversion Scale(double factor) { return {Kind::kScale, factor, 0.0, 0.0}; }
  static LinearConversion Shift(double factor, double fromZero, double toZero) {
    return {Kind::kShift, factor, fromZero, toZero};
  }

  double Apply(double v) const {
    if (kind == Kind::kCopy || IsUnsetDouble(v)) return v;
    return kind == Kind::kScale ? factor * v : toZero + factor * (v - fromZero);
  }

  // Converts n values (n > 0, both arrays given); in and out may be the same array.
  void Apply(int n, const double* in, double* out) const {
    switch (kind) {
      case Kind::kCopy:
        if (in != out) std::copy(in, in + n, out);
        break;
      case Kind::kScale:
        for (int i = 0; i < n; ++i) {
          const double v = in[i];
          out[i] = IsUnsetDouble(v) ? v : factor * v;
        }
        break;
      case Kind::kShift:
        for (int i = 0; i < n; ++i) {
          const double v = in[i];
          out[i] = IsUnsetDouble(v) ? v : toZero + factor * (v - fromZero);
        }
        break;
    }
  }
};

}  // namespace Brenn
