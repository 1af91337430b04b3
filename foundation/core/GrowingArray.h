// A growable array of plain values (ints, node records) for arrays whose final
// size nobody knows up front: the host's mesh storage, which gets elements and
// nodes one call at a time, and an import's element lists, which a file gives
// set by set. A small array lives on the heap and grows through realloc; a
// large one is mapped apart and grows by remapping its pages (LargeBlock.h), so
// a million nodes or elements are not copied again at every growth and no fresh
// copy of the whole array is touched.
//
// The interface is the part of std::vector's that its users need; iterators
// are pointers.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/core/LargeBlock.h"

namespace Brenn {

template <class T>
class GrowingArray {
  static_assert(std::is_trivially_copyable<T>::value, "GrowingArray holds plain values only");

 public:
  using value_type = T;
  using size_type = std::size_t;
  using iterator = T*;
  using const_iterator = const T*;

  GrowingArray() = default;
  GrowingArray(std::initializer_list<T> values) { assign(values.begin(), values.end()); }
  GrowingArray(const GrowingArray& other) { assign(other.begin(), other.end()); }
  GrowingArray(GrowingArray&& other) noexcept { swap(other); }
  GrowingArray& operator=(const GrowingArray& other) {
    if (this != &other) assign(other.begin(), other.end());
    return *this;
  }
  GrowingArray& operator=(GrowingArray&& other) noexcept {
    GrowingArray(std::move(other)).swap(*this);
    return *this;
  }
  ~GrowingArray() { Release(data_, capacity_); }

  void swap(GrowingArray& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
  }

  size_type size() const { return size_; }
  size_type capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  T& operator[](size_type i) { return data_[i]; }
  const T& operator[](size_type i) const { return data_[i]; }
  T& front() { return data_[0]; }
  const T& front() const { return data_[0]; }
  T& back() { return data_[size_ - 1]; }
  const T& back() const { return data_[size_ - 1]; }

  // Room for wanted values in all (exactly that much when it grows).
  void reserve(size_type wanted) {
    if (wanted > capacity_) Reallocate(wanted);
  }
  void clear() { size_ = 0; }
  void shrink_to_fit() {
    if (capacity_ > size_) Reallocate(size_);
  }

  // Values are taken by copy: one that lies in the array stays readable when
  // the array moves.
  void push_back(T value) {
    if (size_ == capacity_) Grow(size_ + 1);
    data_[size_++] = value;
  }
  template <class... Args>
  T& emplace_back(Args&&... args) {
    push_back(T{std::forward<Args>(args)...});
    return back();
  }
  void resize(size_type count, T value = T()) {
    if (count > size_) {
      Grow(count);
      std::fill(data_ + size_, data_ + count, value);
    }
    size_ = count;
  }
  void assign(size_type count, const T& value) {
    clear();
    resize(count, value);
  }
  void assign(const T* first, const T* last) {
    const size_type count = static_cast<size_type>(last - first);
    clear();
    reserve(count);
    if (count > 0) std::memcpy(static_cast<void*>(data_), first, count * sizeof(T));
    size_ = count;
  }
  // Appends only: position must be end(), and [first, last) must not lie in the
  // array, since growing may move or unmap it before the copy.
  void insert(const T* position, const T* first, const T* last) {
    assert(position == end());
    assert(last <= data_ || first >= data_ + size_);
    (void)position;
    const size_type count = static_cast<size_type>(last - first);
    if (count == 0) return;
    Grow(size_ + count);
    std::memcpy(static_cast<void*>(data_ + size_), first, count * sizeof(T));
    size_ += count;
  }
  void insert(const T* position, size_type count, const T& value) {
    assert(position == end());
    (void)position;
    resize(size_ + count, value);
  }

  friend bool operator==(const GrowingArray& a, const GrowingArray& b) {
    return a.size_ == b.size_ && std::equal(a.begin(), a.end(), b.begin());
  }
  friend bool operator!=(const GrowingArray& a, const GrowingArray& b) { return !(a == b); }
  friend bool operator==(const GrowingArray& a, const std::vector<T>& b) {
    return a.size_ == b.size() && std::equal(a.begin(), a.end(), b.begin());
  }
  friend bool operator==(const std::vector<T>& a, const GrowingArray& b) { return b == a; }

 private:
  // Room for wanted values, at least doubling the capacity: pages of the room
  // not written yet cost nothing, and fewer growths move less.
  void Grow(size_type wanted) {
    if (wanted > capacity_) Reallocate(std::max(wanted, 2 * capacity_));
  }
  // Blocks of kLargeBlockBytes or more are mapped apart and grown by remapping;
  // smaller ones come from the heap.
  static bool Large(size_type capacity) { return IsLargeBlock(capacity, sizeof(T)); }
  static void Release(T* data, size_type capacity) {
    if (data == nullptr) return;
    if (Large(capacity))
      FreeLargeBlock(data, capacity * sizeof(T));
    else
      std::free(data);
  }
  void Reallocate(size_type capacity) {
    if (capacity == 0) {
      Release(data_, capacity_);
      data_ = nullptr;
      capacity_ = 0;
      return;
    }
    if (capacity > static_cast<size_type>(-1) / sizeof(T)) throw std::bad_alloc();
    const std::size_t bytes = capacity * sizeof(T);
    void* grown = nullptr;
    // An empty array has no block (capacity 0 is never large).
    if (Large(capacity) && Large(capacity_)) {
      grown = ResizeLargeBlock(data_, capacity_ * sizeof(T), bytes, size_ * sizeof(T));
    } else if (Large(capacity) || Large(capacity_)) {
      // Between the heap and a mapped block: a new block and one copy.
      grown = Large(capacity) ? AllocateLargeBlock(bytes) : std::malloc(bytes);
      if (grown != nullptr && size_ > 0)
        std::memcpy(grown, static_cast<const void*>(data_), std::min(size_, capacity) * sizeof(T));
      if (grown != nullptr) Release(data_, capacity_);
    } else {
      grown = std::realloc(static_cast<void*>(data_), bytes);
    }
    if (grown == nullptr) throw std::bad_alloc();
    data_ = static_cast<T*>(grown);
    capacity_ = capacity;
  }

  T* data_ = nullptr;
  size_type size_ = 0;
  size_type capacity_ = 0;
};

}  // namespace Brenn
