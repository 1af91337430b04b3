// Checks the exact message and the attached value of a thrown BrennVorn::Exception.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "foundation/core/Exception.h"

namespace attributes_test {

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

}  // namespace attributes_test
