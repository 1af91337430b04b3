// Captures what the TSS readers write to standard output and to the
// process-wide log file during one test.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "foundation/core/StringFunctions.h"

class StdoutCapture {
 public:
  StdoutCapture() : old_(std::cout.rdbuf(text_.rdbuf())) {}
  ~StdoutCapture() { std::cout.rdbuf(old_); }
  StdoutCapture(const StdoutCapture&) = delete;
  StdoutCapture& operator=(const StdoutCapture&) = delete;

  std::string Text() const { return text_.str(); }

 private:
  std::ostringstream text_;
  std::streambuf* old_;
};

class LogCapture {
 public:
  LogCapture() : path_(::testing::TempDir() + "tss_reader_log.txt") {
    EXPECT_TRUE(Brenn::OpenLogFile(path_));
  }
  ~LogCapture() { Brenn::LogFile().Close(); }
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
