#pragma once

#include <memory>

namespace Brenn {

// The private body of a value-type record: copies are deep, assignment copies and
// then exchanges bodies, and a moved-from owner keeps a fresh default body so that it
// stays usable. T may be incomplete where the owner is declared; the owner defines
// its special members where T is complete.
template <typename T>
class ValueBody {
 public:
  ValueBody() : body_(std::make_unique<T>()) {}
  ValueBody(const ValueBody& other) : body_(std::make_unique<T>(*other.body_)) {}
  ValueBody(ValueBody&& other) noexcept : ValueBody() { body_.swap(other.body_); }
  ValueBody& operator=(const ValueBody& other) {
    ValueBody copy(other);
    body_.swap(copy.body_);
    return *this;
  }
  ValueBody& operator=(ValueBody&& other) noexcept {
    body_.swap(other.body_);
    return *this;
  }
  ~ValueBody() = default;

  T* operator->() const { return body_.get(); }

 private:
  std::unique_ptr<T> body_;
};

}  // namespace Brenn
