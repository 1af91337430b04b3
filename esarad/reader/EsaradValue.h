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

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <new>
#include <type_traits>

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
// nodes is held without an allocation; the room for them holds the pointer to
// a longer list's nodes, so that a list takes 56 bytes and moves as it stands.
class EsaValueList {
 public:
  using value_type = EsaValue;
  using iterator = EsaValue*;
  using const_iterator = const EsaValue*;

  EsaValueList() = default;
  // A one-node list.
  explicit EsaValueList(const EsaValue& value) : size_(1) { Inline()[0] = value; }
  EsaValueList(std::initializer_list<EsaValue> values) {
    insert(end(), values.begin(), values.end());
  }
  EsaValueList(const EsaValueList& other) { insert(end(), other.begin(), other.end()); }
  EsaValueList(EsaValueList&& other) noexcept { Take(other); }
  EsaValueList& operator=(const EsaValueList& other) {
    if (this != &other) {
      clear();
      insert(end(), other.begin(), other.end());
    }
    return *this;
  }
  EsaValueList& operator=(EsaValueList&& other) noexcept {
    if (this != &other) {
      Free();
      Take(other);
    }
    return *this;
  }
  ~EsaValueList() { Free(); }

  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  EsaValue* begin() { return capacity_ == 0 ? Inline() : Heap(); }
  EsaValue* end() { return begin() + size_; }
  const EsaValue* begin() const { return capacity_ == 0 ? Inline() : Heap(); }
  const EsaValue* end() const { return begin() + size_; }
  EsaValue& front() { return *begin(); }
  const EsaValue& front() const { return *begin(); }
  EsaValue& operator[](std::size_t i) { return begin()[i]; }
  const EsaValue& operator[](std::size_t i) const { return begin()[i]; }

  void push_back(const EsaValue& value) {
    if (size_ == Capacity()) {
      const EsaValue copy = value;  // value may lie in this list
      Grow(size_ + 1);
      begin()[size_++] = copy;
      return;
    }
    begin()[size_++] = value;
  }
  // Appends the values of another list (position must be end()).
  void insert(const EsaValue* /*end*/, const EsaValue* first, const EsaValue* last) {
    const std::size_t count = static_cast<std::size_t>(last - first);
    if (count == 0) return;
    if (size_ + count > Capacity()) Grow(size_ + count);
    if (count == 1)  // mostly: a shell joins a union
      *end() = *first;
    else
      std::memcpy(static_cast<void*>(end()), first, count * sizeof(EsaValue));
    size_ += static_cast<std::uint32_t>(count);
  }
  void clear() { size_ = 0; }
  // Room for n nodes without a further allocation.
  void reserve(std::size_t n) {
    if (n > Capacity()) Grow(n);
  }

 private:
  static constexpr std::size_t kInline = 3;

  std::size_t Capacity() const { return capacity_ == 0 ? kInline : capacity_; }
  EsaValue* Inline() { return reinterpret_cast<EsaValue*>(room_); }
  const EsaValue* Inline() const { return reinterpret_cast<const EsaValue*>(room_); }
  EsaValue* Heap() const {
    EsaValue* heap;
    std::memcpy(&heap, room_, sizeof heap);
    return heap;
  }
  // Moves the nodes to a heap block of room for at least n nodes.
  void Grow(std::size_t n) {
    // Sizes are counted in 32 bits: a longer list is refused as memory would be.
    constexpr std::size_t kMost = std::numeric_limits<std::uint32_t>::max();
    if (n > kMost) throw std::bad_alloc();
    const std::size_t capacity =
        std::min(kMost, std::max(n, std::max(2 * kInline, 2 * Capacity())));
    EsaValue* const heap = static_cast<EsaValue*>(::operator new(capacity * sizeof(EsaValue)));
    std::memcpy(static_cast<void*>(heap), begin(), size_ * sizeof(EsaValue));
    Free();
    std::memcpy(room_, &heap, sizeof heap);
    capacity_ = static_cast<std::uint32_t>(capacity);
  }
  void Free() {
    if (capacity_ != 0) ::operator delete(Heap());
    capacity_ = 0;
  }
  // Takes other's nodes, leaving it empty.
  void Take(EsaValueList& other) {
    std::memcpy(room_, other.room_, sizeof room_);
    size_ = other.size_;
    capacity_ = other.capacity_;
    other.size_ = 0;
    other.capacity_ = 0;
  }

  // The nodes while capacity_ is 0; else the pointer to the heap block.
  alignas(EsaValue) unsigned char room_[kInline * sizeof(EsaValue)] = {};
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = 0;  // nodes the heap block holds; 0: none
};
static_assert(std::is_trivially_copyable<EsaValue>::value, "nodes are copied as bytes");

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
