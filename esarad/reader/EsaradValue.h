// Values of the ESARAD expression language. Every expression evaluates to a
// value list: a number, a list of numbers (a point, a bulk triple, an optical
// set) or a list of shells (primitive indices into the model). The type of a
// list is the type of its first node. A list without nodes is the empty value,
// the result of every failed operation.
//
// The operators take their operands by value and consume them; each returns a
// new list (the unary minus returns its changed operand). Problems are printed
// through the message sink and give the empty value; nothing stops the parse.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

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
  int type = kEsaReal;
  double value = 0.0;  // integers are held as doubles too
  int index = 0;       // a shell's primitive index (-1 for a half-space); 0 otherwise
};

// A value list: its nodes in order, contiguous. Most values are single numbers
// or shells, so a list of one node is held without an allocation.
class EsaValueList {
 public:
  using value_type = EsaValue;
  using iterator = EsaValue*;
  using const_iterator = const EsaValue*;

  EsaValueList() = default;
  EsaValueList(std::initializer_list<EsaValue> values) {
    for (const EsaValue& value : values) push_back(value);
  }

  bool empty() const { return size() == 0; }
  std::size_t size() const { return many_.empty() ? single_ : many_.size(); }
  EsaValue* begin() { return many_.empty() ? &one_ : many_.data(); }
  EsaValue* end() { return begin() + size(); }
  const EsaValue* begin() const { return many_.empty() ? &one_ : many_.data(); }
  const EsaValue* end() const { return begin() + size(); }
  EsaValue& front() { return *begin(); }
  const EsaValue& front() const { return *begin(); }
  EsaValue& operator[](std::size_t i) { return begin()[i]; }
  const EsaValue& operator[](std::size_t i) const { return begin()[i]; }

  void push_back(const EsaValue& value) {
    if (many_.empty() && single_ == 0) {
      one_ = value;
      single_ = 1;
      return;
    }
    if (many_.empty()) {
      many_.reserve(4);
      many_.push_back(one_);
      single_ = 0;
    }
    many_.push_back(value);
  }
  // Appends the values of another list (position must be end()).
  void insert(const EsaValue* /*end*/, const EsaValue* first, const EsaValue* last) {
    if (first == last) return;
    if (last - first > 1 || !empty()) {
      if (many_.empty()) {
        many_.reserve(size() + static_cast<std::size_t>(last - first));
        if (single_ != 0) many_.push_back(one_);
        single_ = 0;
      }
      many_.insert(many_.end(), first, last);
      return;
    }
    push_back(*first);
  }
  void clear() {
    many_.clear();
    single_ = 0;
  }

 private:
  EsaValue one_{};
  std::size_t single_ = 0;  // 1 when one_ holds the only node
  std::vector<EsaValue> many_;
};

// A one-node list.
EsaValueList MakeEsaValue(int type, double value, int index = 0);

// True when the list's head is an integer or a real.
bool IsNumeric(const EsaValueList& list);
// True when the list's head is a shell.
bool IsShell(const EsaValueList& list);

// Arithmetic takes the heads of numeric lists only: [1, 2, 3] + [4, 5, 6] is 5.
// Two integers give an integer, anything else numeric a real.
EsaValueList Add(EsaValueList left, EsaValueList right, EsaradMessages& messages);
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
