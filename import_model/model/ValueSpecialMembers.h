// Defines the copy, move, assignment and destruction of a value type whose data sit
// in a Brenn::ValueBody. Used in the source file, where the body type is complete.
#pragma once

#define BRENN_DEFINE_VALUE_SPECIAL_MEMBERS(Class)            \
  Class::Class(const Class& other) = default;                \
  Class::Class(Class&& other) noexcept = default;            \
  Class& Class::operator=(const Class& other) = default;     \
  Class& Class::operator=(Class&& other) noexcept = default; \
  Class::~Class() = default;
