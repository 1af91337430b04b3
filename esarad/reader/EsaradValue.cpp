/*
 * Evaluates the operators and functions of ESARAD expressions on value lists. The binary operators
 * look for empty operands first and for fitting types next; numeric operands then pass their
 * heads' result to NumericResult, which picks its type. Add hands its work to AddTo, which appends
 * shells itself and leaves the rest to AddOther. The functions share one frame, Function, which
 * makes the same checks on a single operand and gives a real.
 */
#include "esarad/reader/EsaradValue.h"

#include <cmath>
#include <string>

#include "foundation/geometry/GeometryMath.h"

namespace Brenn {

namespace {

// The result of a two-operand numeric operation on the two heads.
EsaValueList NumericResult(const EsaValueList& left, const EsaValueList& right, double value) {
  // The operands' types alone decide, not the computed value: integer 2 times real 3 is the real
  // 6.
  const bool integers = left.front().type == kEsaInteger && right.front().type == kEsaInteger;
  return MakeEsaValue(integers ? kEsaInteger : kEsaReal, value);
}

// Checks what every operator but Add checks first: both operands present.
bool BothPresent(const EsaValueList& left, const EsaValueList& right, const char* name,
                 EsaradMessages& messages) {
  if (!left.empty() && !right.empty()) return true;
  messages.Out(std::string("NULL expr found in ") + name + "\n");
  return false;
}

// The common frame of the functions: a numeric operand mapped to a new real.
template <class F>
EsaValueList Function(const EsaValueList& operand, const char* name, EsaradMessages& messages,
                      F f) {
  if (operand.empty()) {
    messages.Out(std::string("NULL expr found in ") + name + "\n");
    return {};
  }
  if (!IsNumeric(operand)) {
    messages.Out(std::string("Error in ") + name + ", incompatible type\n");
    return {};
  }
  // Real even for an integer operand: the square root of the integer 4 is the real 2.
  return MakeEsaValue(kEsaReal, f(operand.front().value));
}

}  // namespace

EsaValueList MakeEsaValue(int type, double value, int index) {
  return EsaValueList(EsaValue{type, value, index});
}

// False for an empty list, so a caller may read front() once this holds.
bool IsNumeric(const EsaValueList& list) {
  return !list.empty() && (list.front().type == kEsaInteger || list.front().type == kEsaReal);
}

// AddTo for any operands but two shells.
void AddOther(EsaValueList& left, const EsaValueList& right, EsaradMessages& messages) {
  if (left.empty() || right.empty()) {
    // A shell list added to the empty value survives, whichever side it is on: empty plus shells
    // 4, 5 gives 4, 5. A number in its place falls through and the result is empty.
    if (left.empty() != right.empty() && (IsShell(left) || IsShell(right))) {
      messages.Out("Warning, trying to add a shell that's NULL\n");
      if (left.empty()) left = right;
      return;
    }
    messages.Out("NULL expr found in Add\n");
    // The result is left itself, so clearing it is how failure is returned here.
    left.clear();
    return;
  }
  if (IsNumeric(left) && IsNumeric(right)) {
    left = NumericResult(left, right, left.front().value + right.front().value);
    return;
  }
  messages.Out("Error in Add, incompatible types\n");
  left.clear();
}

// left is this function's own copy, so AddTo can change it in place without touching the caller's
// list.
EsaValueList Add(EsaValueList left, const EsaValueList& right, EsaradMessages& messages) {
  AddTo(left, right, messages);
  return left;
}

EsaValueList Substract(EsaValueList left, EsaValueList right, EsaradMessages& messages) {
  if (!BothPresent(left, right, "Substract", messages)) return {};
  if (IsNumeric(left) && IsNumeric(right))
    return NumericResult(left, right, left.front().value - right.front().value);
  if (IsShell(left) && IsShell(right)) {
    messages.Out("Warning, not dealing w/ primitive substraction yet\n");
    // The right operand has no effect: the left shells come back complete, and the expression goes
    // on with them.
    return left;
  }
  messages.Out("Error in Substract, incompatible type\n");
  return {};
}

EsaValueList Multiply(EsaValueList left, EsaValueList right, EsaradMessages& messages) {
  if (!BothPresent(left, right, "Multiply", messages)) return {};
  if (IsNumeric(left) && IsNumeric(right))
    return NumericResult(left, right, left.front().value * right.front().value);
  messages.Out("Error in Multiply, incompatible type\n");
  return {};
}

EsaValueList Divide(EsaValueList left, EsaValueList right, EsaradMessages& messages) {
  if (!BothPresent(left, right, "Divide", messages)) return {};
  if (IsNumeric(left) && IsNumeric(right)) {
    // An exact comparison, so only zero itself is refused; a tiny divisor is still divided by.
    if (right.front().value == 0.0) {
      messages.Out("Error in divide, division by 0\n");
      return {};
    }
    return NumericResult(left, right, left.front().value / right.front().value);
  }
  messages.Out("Error in Divide, incompatible type\n");
  return {};
}

EsaValueList Power(EsaValueList left, EsaValueList right, EsaradMessages& messages) {
  if (!BothPresent(left, right, "Power", messages)) return {};
  if (IsNumeric(left) && IsNumeric(right))
    return NumericResult(left, right, std::pow(left.front().value, right.front().value));
  messages.Out("Error in Power, incompatible type\n");
  return {};
}

EsaValueList UMinus(EsaValueList operand, EsaradMessages& messages) {
  if (operand.empty()) {
    messages.Out("NULL expr found in UMinus\n");
    return {};
  }
  // Only the head's sign changes and its type stays. A shell or point list passes through without
  // a message.
  if (IsNumeric(operand)) operand.front().value = -operand.front().value;
  return operand;
}

// The operand is in degrees, so it is converted first: 30 gives 0.5.
EsaValueList Sine(EsaValueList operand, EsaradMessages& messages) {
  return Function(operand, "Sine", messages, [](double x) { return std::sin(DegToRad(x)); });
}

EsaValueList Cosine(EsaValueList operand, EsaradMessages& messages) {
  return Function(operand, "Cosine", messages, [](double x) { return std::cos(DegToRad(x)); });
}

EsaValueList Tangent(EsaValueList operand, EsaradMessages& messages) {
  return Function(operand, "Tangent", messages, [](double x) { return std::tan(DegToRad(x)); });
}

// No conversion back to degrees: 0.5 gives about 0.5236, not 30. ArcCosine and ArcTangent do
// likewise.
EsaValueList ArcSine(EsaValueList operand, EsaradMessages& messages) {
  return Function(operand, "ArcSine", messages, [](double x) { return std::asin(x); });
}

EsaValueList ArcCosine(EsaValueList operand, EsaradMessages& messages) {
  return Function(operand, "ArcCosine", messages, [](double x) { return std::acos(x); });
}

EsaValueList ArcTangent(EsaValueList operand, EsaradMessages& messages) {
  return Function(operand, "ArcTangent", messages, [](double x) { return std::atan(x); });
}

EsaValueList SquareRoot(EsaValueList operand, EsaradMessages& messages) {
  // IsNumeric guards front() against an empty list; empty and non-numeric operands go on to
  // Function, which reports them.
  if (IsNumeric(operand) && operand.front().value < 0.0) {
    messages.Out("Error in SquareRoot, negative number\n");
    return {};
  }
  return Function(operand, "SquareRoot", messages, [](double x) { return std::sqrt(x); });
}

}  // namespace Brenn
