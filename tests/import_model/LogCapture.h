// Sends the process-wide log file to a temporary file for one test and reads it back.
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
  // One file per process, since CTest runs test processes side by side.
  LogCapture()
      : path_(::testing::TempDir() + "import_model_log_" + std::to_string(getpid()) + ".txt") {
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
