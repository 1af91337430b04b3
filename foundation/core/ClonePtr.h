// An owning pointer that copies what it points to, so that a class holding an
// optional part on the heap keeps its default copy constructor and assignment:
// a member added later is copied with the rest, never silently left out.
#pragma once

#include <memory>
#include <utility>

namespace Brenn {

template <class T>
class ClonePtr {
 public:
  ClonePtr() = default;
  explicit ClonePtr(std::unique_ptr<T> p) : p_(std::move(p)) {}
  ClonePtr(const ClonePtr& other) : p_(other.p_ ? std::make_unique<T>(*other.p_) : nullptr) {}
  ClonePtr& operator=(const ClonePtr& other) {
    if (this != &other) p_ = other.p_ ? std::make_unique<T>(*other.p_) : nullptr;
    return *this;
  }
  ClonePtr(ClonePtr&&) noexcept = default;
  ClonePtr& operator=(ClonePtr&&) noexcept = default;
  ~ClonePtr() = default;

  // Gives the pointee, made by default first when there is none.
  T& Make() {
    if (!p_) p_ = std::make_unique<T>();
    return *p_;
  }

  T* get() const { return p_.get(); }
  T& operator*() const { return *p_; }
  T* operator->() const { return p_.get(); }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  std::unique_ptr<T> p_;
};

}  // namespace Brenn
