// Sends the process-wide log file to a temporary file for one test and reads it
// back. The file is named after the process: CTest runs test processes side by
// side, and a shared name would mix their lines.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/core/StringFunctions.h"

class LogCapture {
 public:
  explicit LogCapture(const std::string& prefix = "brenn_test_log_")
      : path_(::testing::TempDir() + prefix + std::to_string(::getpid()) + ".txt") {
    EXPECT_TRUE(Brenn::OpenLogFile(path_));
  }
  ~LogCapture() {
    Brenn::LogFile().Close();
    std::remove(path_.c_str());
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Closes the log and returns everything written to it.
  std::string Text() const {
    Brenn::LogFile().Close();
    std::ifstream in(path_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  std::string path_;
};
