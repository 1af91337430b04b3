// Captures what the TSS readers write to standard output (which should be
// nothing) or to the process-wide log during one test.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "support/LogCapture.h"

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

// Captures the process-wide log for one test, where the readers report; unlike
// LogCapture it may be read several times, each time giving all written so far.
class ReaderLog {
 public:
  ReaderLog() : capture_(std::make_unique<LogCapture>("brenn_tss_log_")) {}

  std::string Text() {
    seen_ += capture_->Text();
    capture_.reset();
    capture_ = std::make_unique<LogCapture>("brenn_tss_log_");
    return seen_;
  }

 private:
  std::unique_ptr<LogCapture> capture_;
  std::string seen_;
};
