// Values of the ESARAD expression language. Every expression evaluates to a
// value list: a number, a list of numbers (a point, a bulk triple, an optical
// set) or a list of shells (primitive indices into the model). The type of a
// list is the type of its first node. A list without nodes is the empty value,
// the result of every failed operation.
//
// The operators take their operands by value and consume them; each returns a
// new list (the unary minus returns its changed operand); Add reads its right
// operand in place, so that a union appends a symbol's value without a copy.
// Problems are printed through the message sink and give the empty value;
// nothing stops the parse.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <type_traits>

#include "esarad/reader/EsaradInlineVector.h"
#include "esarad/reader/EsaradMessages.h"

namespace Brenn {

// Value and declaration types; kEsaNoType declares nothing.
enum EsaType {
  kEsaInteger = 1,
  kEsaReal = 2,
  kEsaPoint = 3,
  kEsaBulk = 4,
  kEsaOptical = 5,
  kEsaShell = 6,
  kEsaNoType = 8
};

// One node of a value list.
struct EsaValue {
  EsaValue() = default;
  EsaValue(int type_, double value_, int index_) : value(value_), type(type_), index(index_) {}

  // The number first: the node takes 16 bytes instead of 24.
  double value = 0.0;  // integers are held as doubles too
  int type = kEsaReal;
  int index = 0;  // a shell's primitive index (-1 for a half-space); 0 otherwise
};

// A value list: its nodes in order, contiguous. Most values are single
// numbers, shells or triples (points, bulk values), so a list of up to three
// nodes is held without an allocation (in 56 bytes).
class EsaValueList : public EsaInlineVector<EsaValue, 3> {
 public:
  EsaValueList() = default;
  // A one-node list.
  explicit EsaValueList(const EsaValue& value) { push_back(value); }
  EsaValueList(std::initializer_list<EsaValue> values) {
    insert(end(), values.begin(), values.end());
  }
};
static_assert(std::is_trivially_copyable<EsaValue>::value, "nodes are copied as bytes");

// A one-node list.
EsaValueList MakeEsaValue(int type, double value, int index = 0);

// True when the list's head is an integer or a real.
bool IsNumeric(const EsaValueList& list);
// True when the list's head is a shell.
inline bool IsShell(const EsaValueList& list) {
  return !list.empty() && list.front().type == kEsaShell;
}

// Arithmetic takes the heads of numeric lists only: [1, 2, 3] + [4, 5, 6] is 5.
// Two integers give an integer, anything else numeric a real.
EsaValueList Add(EsaValueList left, const EsaValueList& right, EsaradMessages& messages);
// The same in place: left becomes the sum. Mostly a union takes a member,
// which is appended here; AddOther() does the rest.
void AddOther(EsaValueList& left, const EsaValueList& right, EsaradMessages& messages);
inline void AddTo(EsaValueList& left, const EsaValueList& right, EsaradMessages& messages) {
  if (IsShell(left) && IsShell(right))
    left.insert(left.end(), right.begin(), right.end());
  else
    AddOther(left, right, messages);
}
EsaValueList Substract(EsaValueList left, EsaValueList right, EsaradMessages& messages);
EsaValueList Multiply(EsaValueList left, EsaValueList right, EsaradMessages& messages);
EsaValueList Divide(EsaValueList left, EsaValueList right, EsaradMessages& messages);
EsaValueList Power(EsaValueList left, EsaValueList right, EsaradMessages& messages);

// Negates the head of a numeric list; another list comes back unchanged.
EsaValueList UMinus(EsaValueList operand, EsaradMessages& messages);
// Trigonometric functions take degrees; the inverse functions give radians.
EsaValueList Sine(EsaValueList operand, EsaradMessages& messages);
EsaValueList Cosine(EsaValueList operand, EsaradMessages& messages);
EsaValueList Tangent(EsaValueList operand, EsaradMessages& messages);
EsaValueList ArcSine(EsaValueList operand, EsaradMessages& messages);
EsaValueList ArcCosine(EsaValueList operand, EsaradMessages& messages);
EsaValueList ArcTangent(EsaValueList operand, EsaradMessages& messages);
EsaValueList SquareRoot(EsaValueList operand, EsaradMessages& messages);

}  // namespace Brenn
