// Checks shared by the manager tests: tables of expected failures, and the
// comparison of a source host with the host a model was sent into.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "support/ExpectException.h"
#include "host/standin/Host.h"

namespace managers_test {

struct FailureCase {
  std::function<void()> call;
  const char* message;
  // The text of the value the exception carries; null for none.
  const char* value;
};

inline void ExpectFailures(const std::vector<FailureCase>& cases) {
  for (const FailureCase& c : cases) brenn_test::ExpectException(c.call, c.message, c.value);
}

// The target holds the same entities of one family as the source (textOf gives a
// host's entities as comparable text), each created once by `created` calls, and
// neither host saw a call it does not accept.
inline void ExpectCopied(standin::Host& source, standin::Host& target,
                         const std::function<std::string(standin::Host&)>& textOf,
                         const std::string& family, std::size_t created) {
  EXPECT_EQ(textOf(target), textOf(source));
  EXPECT_EQ(target.Query().Created(family).size(), created);
  EXPECT_NO_THROW(source.Recorder().ExpectNoMisuse());
  EXPECT_NO_THROW(target.Recorder().ExpectNoMisuse());
}

}  // namespace managers_test
