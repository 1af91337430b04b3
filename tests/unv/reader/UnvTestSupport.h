// Helpers of the universal-file reader tests: reading a text as a file, capturing
// the process-wide log, and building datasets from lines.
#pragma once

#include <unistd.h>

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/core/StringFunctions.h"
#include "support/LogCapture.h"
#include "unv/reader/UnvReader.h"

namespace UnvTest {

// The process-wide log in a file of its own.
using LogCapture = ::LogCapture;

// Lines joined with line feeds, each line ended.
inline std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// A dataset: delimiter, number, body lines, delimiter.
inline std::string Dataset(int number, std::initializer_list<std::string> body) {
  std::string text = "    -1\n" + std::to_string(number) + "\n";
  for (const std::string& line : body) text += line + "\n";
  return text + "    -1\n";
}
inline std::string Dataset(int number, const std::vector<std::string>& body) {
  std::string text = "    -1\n" + std::to_string(number) + "\n";
  for (const std::string& line : body) text += line + "\n";
  return text + "    -1\n";
}

// The error text without the place "<file>:<line>: dataset <number>: " that a
// failing dataset's text starts with; other texts unchanged.
inline std::string WithoutPlace(const std::string& error) {
  const std::string::size_type at = error.find(": dataset ");
  if (at == std::string::npos || error.find('\n') < at) return error;
  const std::string::size_type after = error.find(": ", at + 10);
  return after == std::string::npos ? error : error.substr(after + 2);
}

// Reads the whole text with a new reader; error receives the reader's error text,
// without the place of a failing dataset (the tests of the place read it whole).
inline int ReadText(const std::string& text, Brenn::UnvModel& model, std::string* error = nullptr,
                    int firstFemPos = 0, int fileStartPos = 0, int fileEndPos = 2) {
  std::istringstream in(text);
  Brenn::UnvReader reader;
  const int result = reader.ReadDatasets(in, model, firstFemPos, fileStartPos, fileEndPos);
  if (error != nullptr) *error = WithoutPlace(reader.GetError());
  return result;
}

// Reads the text with a new reader, which must succeed, and returns what its log
// says of the first record it left out: the fault after "<file>:<line>: " (and after
// "dataset <number>: " for a dataset's own text), without the "; the ..." that says
// what was left out with it; empty when nothing was left out. Takes the log for the
// read: the caller holds no capture of its own.
inline std::string FirstLeftOut(const std::string& text, Brenn::UnvModel& model) {
  LogCapture log;
  if (ReadText(text, model) != 0) return "the read failed";
  const std::string all = log.Text();
  const std::string::size_type at = all.find("Warning: input:");
  if (at == std::string::npos) return std::string();
  std::string line = all.substr(at, all.find('\n', at) - at);
  line = line.substr(line.find(": ", 9) + 2);
  if (line.compare(0, 8, "dataset ") == 0) line = line.substr(line.find(": ") + 2);
  return line.substr(0, line.rfind("; the "));
}

// The body of a dataset (without its framing) as a stream positioned after the
// number line, for calling one reading member.
inline std::istringstream Body(std::initializer_list<std::string> body) {
  std::string text;
  for (const std::string& line : body) text += line + "\n";
  return std::istringstream(text + "    -1\n");
}

}  // namespace UnvTest
