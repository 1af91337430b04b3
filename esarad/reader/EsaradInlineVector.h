// A vector of trivially copyable records that holds its first N records in
// place and only larger contents on the heap: the parameters of the shell
// being read are a short list, rebuilt for every shell.
#pragma once

#include <array>
#include <cstddef>
#include <type_traits>
#include <vector>

namespace Brenn {

template <class T, std::size_t N>
class EsaInlineVector {
  static_assert(std::is_trivially_copyable<T>::value, "records are copied as they stand");

 public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;

  bool empty() const { return size() == 0; }
  std::size_t size() const { return many_.empty() ? few_ : many_.size(); }
  T* begin() { return many_.empty() ? inline_.data() : many_.data(); }
  T* end() { return begin() + size(); }
  const T* begin() const { return many_.empty() ? inline_.data() : many_.data(); }
  const T* end() const { return begin() + size(); }
  T& operator[](std::size_t i) { return begin()[i]; }
  const T& operator[](std::size_t i) const { return begin()[i]; }
  T& front() { return *begin(); }
  const T& front() const { return *begin(); }
  T& back() { return end()[-1]; }
  const T& back() const { return end()[-1]; }

  void push_back(const T& value) {
    if (many_.empty() && few_ < N) {
      inline_[few_++] = value;
      return;
    }
    if (many_.empty()) {
      many_.reserve(2 * N);
      many_.insert(many_.end(), inline_.begin(), inline_.begin() + static_cast<long>(few_));
      few_ = 0;
    }
    many_.push_back(value);
  }
  // Room for n records without a further allocation.
  void reserve(std::size_t n) {
    if (n > N) many_.reserve(n);
  }
  void clear() {
    many_.clear();
    few_ = 0;
  }

 private:
  std::array<T, N> inline_{};
  std::size_t few_ = 0;  // records in inline_ while many_ is empty
  std::vector<T> many_;
};

}  // namespace Brenn
