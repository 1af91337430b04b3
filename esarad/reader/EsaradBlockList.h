// A list that keeps its elements in blocks of fixed size: elements never move
// once added, and a growing list neither copies what it holds nor takes one
// allocation per element.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace Brenn {

// Blocks of 2^Shift elements.
template <class T, std::size_t Shift>
class EsaBlockList {
 public:
  std::size_t size() const { return size_; }
  T& operator[](std::size_t i) { return blocks_[i >> Shift][i & kMask]; }
  const T& operator[](std::size_t i) const { return blocks_[i >> Shift][i & kMask]; }
  T& back() { return (*this)[size_ - 1]; }
  void push_back(T&& value) {
    Room();
    blocks_.back().push_back(std::move(value));
    ++size_;
  }
  // Appends a default element, made in place, and returns it.
  T& emplace_back() {
    Room();
    T& element = blocks_.back().emplace_back();
    ++size_;
    return element;
  }
  void push_back(const T& value) {
    T copy(value);
    push_back(std::move(copy));
  }
  void clear() {
    blocks_.clear();
    size_ = 0;
  }

 private:
  static constexpr std::size_t kMask = (std::size_t{1} << Shift) - 1;
  // Adds a block when the last one is full; a block that cannot be had adds
  // none, so that the blocks stay whole.
  void Room() {
    if ((size_ & kMask) != 0) return;
    std::vector<T> block;
    block.reserve(kMask + 1);
    blocks_.push_back(std::move(block));
  }
  std::vector<std::vector<T>> blocks_;
  std::size_t size_ = 0;
};

}  // namespace Brenn
