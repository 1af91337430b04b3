#pragma once

#include <exception>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "foundation/core/Uid.h"

namespace Brenn {

// A value of any copyable type, held behind a type-erased placeholder.
class any {
 public:
  any() = default;
  // Arrays, string literals among them, are held as pointers to const elements.
  template <typename T, typename = std::enable_if_t<!std::is_same_v<std::decay_t<T>, any>>>
  any(const T& value)  // NOLINT: implicit by design
      : content_(new holder<std::decay_t<const T>>(value)) {}
  any(const any& other) : content_(other.content_ ? other.content_->clone() : nullptr) {}
  any(any&& other) noexcept : content_(std::move(other.content_)) {}
  // Clones the source first, then swaps it in; the old value is destroyed.
  any& operator=(const any& other) {
    any(other).swap(*this);
    return *this;
  }
  any& operator=(any&& other) noexcept {
    any(std::move(other)).swap(*this);
    return *this;
  }
  ~any() = default;

  void swap(any& other) noexcept { content_.swap(other.content_); }
  bool empty() const { return !content_; }
  // The type of the held value; void when empty.
  const std::type_info& type() const { return content_ ? content_->type() : typeid(void); }

  class placeholder {
   public:
    virtual ~placeholder() = default;
    virtual const std::type_info& type() const = 0;
    virtual placeholder* clone() const = 0;
  };

  template <typename T>
  class holder : public placeholder {
   public:
    explicit holder(const T& value) : held_(value) {}
    const std::type_info& type() const override { return typeid(T); }
    placeholder* clone() const override { return new holder(held_); }
    T held_;
  };

 private:
  template <typename T>
  friend T any_cast(const any* operand);

  std::unique_ptr<placeholder> content_;
};

class bad_any_cast : public std::bad_cast {
 public:
  bad_any_cast() = default;
  const char* what() const noexcept override { return "bad_any_cast: failed conversion"; }
};

// The held T when operand is not null and holds exactly a T (no conversions);
// throws bad_any_cast otherwise.
template <typename T>
T any_cast(const any* operand) {
  if (operand == nullptr || operand->type() != typeid(T)) throw bad_any_cast();
  return static_cast<const any::holder<T>*>(operand->content_.get())->held_;
}

// Thrown by value when an internal assumption does not hold.
class Invariant {};

inline void CheckInvariant(bool condition) {
  if (!condition) throw Invariant();
}

}  // namespace Brenn

namespace BrennVorn {

// The library's exception: a message and optionally one value; what() gives the
// message followed by " ( ", the value's text and " ) ".
class Exception : public std::exception {
 public:
  explicit Exception(const std::string& message);
  // A C text value is stored as a std::string copy, so the exception never points
  // into the thrower's memory.
  Exception(const std::string& message, const Brenn::any& value);
  Exception(const Exception&) = default;
  Exception& operator=(const Exception&) = default;
  ~Exception() override;

  const char* what() const noexcept override { return text_.c_str(); }
  virtual const std::string& Message() const { return message_; }

  bool HasValue() const { return hasValue_; }
  const Brenn::any& Value() const { return value_; }
  // The value rendered by a narrow string stream: int, unsigned int, float, double,
  // C texts, std::string and char; empty for any other held type and without a value.
  std::string ValueText() const;

  // The object the failing value was read from ("mesh collector \"Shell_2\""),
  // set once by the code that handled that object; empty when none did.
  const std::string& Object() const { return object_; }
  void SetObject(const std::string& object) {
    if (object_.empty()) object_ = object;
  }
  // The property whose value failed, when the value itself is not its name;
  // set once.
  const std::string& Property() const { return property_; }
  void SetProperty(const std::string& property) {
    if (property_.empty()) property_ = property;
  }
  // What a failure report shows: the message, then the value in double quotes
  // when there is one, " in property " and the property when it is known, then
  // " of " and the object when it is known.
  std::string Report() const;

 private:
  std::string text_;
  std::string message_;
  bool hasValue_ = false;
  Brenn::any value_;
  std::string object_;
  std::string property_;
};

// A NaN or an infinity on its way into a written file: no reader of the file
// can take it, so the file is not written.
class NonFiniteValue : public Exception {
 public:
  explicit NonFiniteValue(double value) : Exception("Value is not a finite number", value) {}
};

// Throws NonFiniteValue for a NaN or an infinity.
void RequireFinite(double value);

// Runs body; a NonFiniteValue leaving it is given the property name.
template <class Body>
decltype(auto) ForProperty(const std::string& name, Body&& body) {
  try {
    return body();
  } catch (NonFiniteValue& exception) {
    exception.SetProperty(name);
    throw;
  }
}

// Runs body. An Exception leaving it that names no object yet is given the
// object that describe() names (called only then), so that a failure deep in
// a writer or a check says which object was being handled.
template <class Describe, class Body>
decltype(auto) ForObject(Describe&& describe, Body&& body) {
  try {
    return body();
  } catch (Exception& exception) {
    if (exception.Object().empty()) exception.SetObject(describe());
    throw;
  }
}

// The text naming an object in a failure report: kind, then its name in double
// quotes.
std::string ObjectName(const std::string& kind, const std::string& name);

class UnknownProperty : public Exception {
 public:
  explicit UnknownProperty(const std::string& name) : Exception("Unknown Property", name) {}
};

class NoActiveStep : public Exception {
 public:
  NoActiveStep() : Exception("No Active Step") {}
};

class BadEntityName : public Exception {
 public:
  explicit BadEntityName(const std::string& name) : Exception("Bad entity name", name) {}
};

class ConstraintCollision : public Exception {
 public:
  explicit ConstraintCollision(const std::string& name) : Exception("Constraint Collision", name) {}
};

}  // namespace BrennVorn
