// A vector of trivially copyable records that holds its first N records in
// place and only larger contents on the heap: most value lists are one to three
// nodes, and the parameters of the shell being read are a short list rebuilt
// for every shell. The room for the N records holds the pointer to the heap
// block once there is one, so that the vector stays small and moves as it
// stands.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

namespace Brenn {

template <class T, std::size_t N>
class EsaInlineVector {
  static_assert(std::is_trivially_copyable<T>::value, "records are copied as bytes");
  static_assert(N * sizeof(T) >= sizeof(T*), "the room holds the heap block's address");

 public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;

  EsaInlineVector() {}  // the room is not filled (see room_)
  EsaInlineVector(const EsaInlineVector& other) { insert(end(), other.begin(), other.end()); }
  EsaInlineVector(EsaInlineVector&& other) noexcept { Take(other); }
  EsaInlineVector& operator=(const EsaInlineVector& other) {
    if (this != &other) {
      clear();
      insert(end(), other.begin(), other.end());
    }
    return *this;
  }
  EsaInlineVector& operator=(EsaInlineVector&& other) noexcept {
    if (this != &other) {
      Free();
      Take(other);
    }
    return *this;
  }
  ~EsaInlineVector() { Free(); }

  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  T* begin() { return capacity_ == 0 ? Inline() : Heap(); }
  T* end() { return begin() + size_; }
  const T* begin() const { return capacity_ == 0 ? Inline() : Heap(); }
  const T* end() const { return begin() + size_; }
  T& operator[](std::size_t i) { return begin()[i]; }
  const T& operator[](std::size_t i) const { return begin()[i]; }
  T& front() { return *begin(); }
  const T& front() const { return *begin(); }
  T& back() { return end()[-1]; }
  const T& back() const { return end()[-1]; }

  void push_back(const T& value) {
    if (size_ == Capacity()) {
      const T copy = value;  // value may lie in this vector
      Grow(size_ + 1);
      begin()[size_++] = copy;
      return;
    }
    begin()[size_++] = value;
  }
  // Appends a default record and returns it, to be filled in place: a record
  // built aside and copied in would be written twice.
  T& emplace_back() {
    if (size_ == Capacity()) Grow(size_ + 1);
    T* const record = new (begin() + size_) T();
    ++size_;
    return *record;
  }
  // Appends records held elsewhere (position must be end()).
  void insert(const T* /*end*/, const T* first, const T* last) {
    const std::size_t count = static_cast<std::size_t>(last - first);
    if (count == 0) return;
    if (size_ + count > Capacity()) Grow(size_ + count);
    if (count == 1)  // mostly: a shell joins a union
      *end() = *first;
    else
      std::memcpy(static_cast<void*>(end()), first, count * sizeof(T));
    size_ += static_cast<std::uint32_t>(count);
  }
  void clear() { size_ = 0; }
  // Room for n records without a further allocation.
  void reserve(std::size_t n) {
    if (n > Capacity()) Grow(n);
  }

 private:
  std::size_t Capacity() const { return capacity_ == 0 ? N : capacity_; }
  T* Inline() { return reinterpret_cast<T*>(room_); }
  const T* Inline() const { return reinterpret_cast<const T*>(room_); }
  T* Heap() const {
    T* heap;
    std::memcpy(&heap, room_, sizeof heap);
    return heap;
  }
  // Moves the records to a heap block of room for at least n records.
  void Grow(std::size_t n) {
    // Sizes are counted in 32 bits: a longer vector is refused as memory would be.
    constexpr std::size_t kMost = std::numeric_limits<std::uint32_t>::max();
    if (n > kMost) throw std::bad_alloc();
    const std::size_t capacity = std::min(kMost, std::max(n, std::max(2 * N, 2 * Capacity())));
    T* const heap = static_cast<T*>(::operator new(capacity * sizeof(T)));
    std::memcpy(static_cast<void*>(heap), begin(), size_ * sizeof(T));
    Free();
    std::memcpy(room_, &heap, sizeof heap);
    capacity_ = static_cast<std::uint32_t>(capacity);
  }
  void Free() {
    if (capacity_ != 0) ::operator delete(Heap());
    capacity_ = 0;
  }
  // Takes other's records, leaving it empty.
  void Take(EsaInlineVector& other) {
    std::memcpy(room_, other.room_, sizeof room_);
    size_ = other.size_;
    capacity_ = other.capacity_;
    other.size_ = 0;
    other.capacity_ = 0;
  }

  // The records while capacity_ is 0; else the address of the heap block.
  // Not filled beforehand: only the first size_ records are ever read.
  alignas(T) alignas(T*) unsigned char room_[N * sizeof(T)];
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = 0;  // records the heap block holds; 0: none
};

}  // namespace Brenn
