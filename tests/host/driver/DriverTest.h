// What the tests that run vornhost on fixtures share: the folder of the test
// data, the runner's names they use without their namespace (brought in by
// `using namespace driver_test;`), and the lines of a text such as an import's
// log or a saved host.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/driver/VornhostRunner.h"

namespace driver_test {

inline const std::string kData = BRENN_TEST_DATA;

using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::CleanEnvironment;
using vornhost_test::Count;
using vornhost_test::ModelOf;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

// The lines of a text, without their line feeds.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace driver_test
