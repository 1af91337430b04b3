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

#include <array>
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
  EsaValue() = default;
  EsaValue(int type_, double value_, int index_) : value(value_), type(type_), index(index_) {}

  // The number first: the node takes 16 bytes instead of 24.
  double value = 0.0;  // integers are held as doubles too
  int type = kEsaReal;
  int index = 0;  // a shell's primitive index (-1 for a half-space); 0 otherwise
};

// A value list: its nodes in order, contiguous. Most values are single
// numbers, shells or triples (points, bulk values), so a list of up to three
// nodes is held without an allocation.
class EsaValueList {
 public:
  using value_type = EsaValue;
  using iterator = EsaValue*;
  using const_iterator = const EsaValue*;

  EsaValueList() = default;
  // A one-node list.
  explicit EsaValueList(const EsaValue& value) : few_(1) { inline_[0] = value; }
  EsaValueList(std::initializer_list<EsaValue> values) {
    for (const EsaValue& value : values) push_back(value);
  }

  bool empty() const { return size() == 0; }
  std::size_t size() const { return many_.empty() ? few_ : many_.size(); }
  EsaValue* begin() { return many_.empty() ? inline_.data() : many_.data(); }
  EsaValue* end() { return begin() + size(); }
  const EsaValue* begin() const { return many_.empty() ? inline_.data() : many_.data(); }
  const EsaValue* end() const { return begin() + size(); }
  EsaValue& front() { return *begin(); }
  const EsaValue& front() const { return *begin(); }
  EsaValue& operator[](std::size_t i) { return begin()[i]; }
  const EsaValue& operator[](std::size_t i) const { return begin()[i]; }

  void push_back(const EsaValue& value) {
    if (many_.empty() && few_ < kInline) {
      inline_[few_++] = value;
      return;
    }
    if (many_.empty()) Spill(few_ + 1);
    many_.push_back(value);
  }
  // Appends the values of another list (position must be end()).
  void insert(const EsaValue* /*end*/, const EsaValue* first, const EsaValue* last) {
    const std::size_t count = static_cast<std::size_t>(last - first);
    if (count == 0) return;
    if (many_.empty() && few_ + count <= kInline) {
      for (const EsaValue* p = first; p != last; ++p) inline_[few_++] = *p;
      return;
    }
    if (many_.empty()) Spill(few_ + count);
    many_.insert(many_.end(), first, last);
  }
  void clear() {
    many_.clear();
    few_ = 0;
  }
  // Room for n nodes without a further allocation.
  void reserve(std::size_t n) {
    if (n > kInline) many_.reserve(n);
  }

 private:
  static constexpr std::size_t kInline = 3;

  // Moves the inline nodes to the heap, with room for capacity nodes.
  void Spill(std::size_t capacity) {
    many_.reserve(capacity < 2 * kInline ? 2 * kInline : capacity);
    many_.insert(many_.end(), inline_.begin(), inline_.begin() + static_cast<long>(few_));
    few_ = 0;
  }

  std::array<EsaValue, kInline> inline_{};
  std::size_t few_ = 0;  // nodes in inline_ while many_ is empty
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
