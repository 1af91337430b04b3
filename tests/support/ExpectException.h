// Checks the exact message and the attached value of a thrown BrennVorn::Exception.
// Shared by the test suites of every folder.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "foundation/core/Exception.h"

namespace brenn_test {

// valueText null: the exception must carry no value.
template <class Call>
void ExpectException(const Call& call, const std::string& message, const char* valueText) {
  try {
    call();
    ADD_FAILURE() << "no exception, expected \"" << message << "\"";
  } catch (const BrennVorn::Exception& e) {
    EXPECT_EQ(e.Message(), message);
    if (valueText == nullptr) {
      EXPECT_FALSE(e.HasValue()) << message;
    } else {
      EXPECT_TRUE(e.HasValue()) << message;
      EXPECT_EQ(e.ValueText(), valueText) << message;
    }
  }
}

// Runs f, which must throw BrennVorn::Exception with that message and int value.
template <class F>
void ExpectThrowsWith(F f, const std::string& message, int value) {
  try {
    f();
    ADD_FAILURE() << "no exception, expected " << message;
  } catch (const BrennVorn::Exception& e) {
    EXPECT_EQ(e.Message(), message);
    EXPECT_EQ(Brenn::any_cast<int>(&e.Value()), value);
  }
}

}  // namespace brenn_test
