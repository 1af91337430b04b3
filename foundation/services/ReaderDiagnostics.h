// Where a file reader is, for the errors and warnings it writes to the log, and how
// many it wrote.
//
// An import opens a ReaderDiagnostics for its whole run; its readers tell it the file
// and the line they are at, and report through ReportReaderError and
// ReportReaderWarning. With diagnostics open a message goes to the log as
// "<file>:<line>: <text>" and is counted; without, it goes to the log as it is.
// Either way the log counts it by its severity, whatever words it begins with.
// Diagnostics nest: the innermost open one is current (one per thread).
#pragma once

#include <string>

#include "foundation/core/StringFunctions.h"

namespace Brenn {

class ReaderDiagnostics {
 public:
  ReaderDiagnostics();
  ~ReaderDiagnostics();
  ReaderDiagnostics(const ReaderDiagnostics&) = delete;
  ReaderDiagnostics& operator=(const ReaderDiagnostics&) = delete;

  // The innermost open diagnostics of this thread, or nullptr.
  static ReaderDiagnostics* Current();

  void SetFile(const std::string& path) { file_ = path; }
  void SetLine(int line) { line_ = line; }
  const std::string& File() const { return file_; }
  int Line() const { return line_; }

  int Errors() const { return errors_; }
  int Warnings() const { return warnings_; }

  // Writes "<file>:<line>: <text>" to the log (no line part while the line is 0)
  // and counts it.
  void Error(const std::string& text);
  void Warning(const std::string& text);

 private:
  void Write(LogSeverity severity, const std::string& text) const;

  std::string file_;
  int line_ = 0;
  int errors_ = 0;
  int warnings_ = 0;
  ReaderDiagnostics* outer_;
};

// Report text (one message; a missing final line feed is added) through the
// current diagnostics, or straight to the log when none is open.
void ReportReaderError(const std::string& text);
void ReportReaderWarning(const std::string& text);
// Sets the line of the current diagnostics, if any.
void SetReaderLine(int line);
// The line of the current diagnostics; 0 when none is open.
int CurrentReaderLine();

// Puts the current diagnostics at line for as long as it lives, then back at
// the line they were at: for what is said of a line the read has passed (a
// record's header, a keyword before the value just read).
class ScopedReaderLine {
 public:
  explicit ScopedReaderLine(int line);
  ~ScopedReaderLine();
  ScopedReaderLine(const ScopedReaderLine&) = delete;
  ScopedReaderLine& operator=(const ScopedReaderLine&) = delete;

 private:
  int before_;
};

}  // namespace Brenn
