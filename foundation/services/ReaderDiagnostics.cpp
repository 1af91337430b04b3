/*
 * Puts file and line before reader messages and counts them. Open objects form a per-thread stack
 * linked through outer_, with gCurrent at its top. The free functions go through that top and fall
 * back to the plain log when it is null.
 */
#include "foundation/services/ReaderDiagnostics.h"

#include "foundation/core/StringFunctions.h"

namespace Brenn {

namespace {

thread_local ReaderDiagnostics* gCurrent = nullptr;

std::string Terminated(const std::string& text) {
  return !text.empty() && text.back() == '\n' ? text : text + "\n";
}

}  // namespace

ReaderDiagnostics::ReaderDiagnostics() : outer_(gCurrent) { gCurrent = this; }

// Diagnostics must close in reverse order of opening, on the thread that opened them; otherwise
// gCurrent would be left pointing at a destroyed object.
ReaderDiagnostics::~ReaderDiagnostics() { gCurrent = outer_; }

ReaderDiagnostics* ReaderDiagnostics::Current() { return gCurrent; }

void ReaderDiagnostics::Error(const std::string& text) {
  ++errors_;
  Write(LogSeverity::kError, text);
}

void ReaderDiagnostics::Warning(const std::string& text) {
  ++warnings_;
  Write(LogSeverity::kWarning, text);
}

void ReaderDiagnostics::Write(LogSeverity severity, const std::string& text) const {
  std::string where = file_;
  if (line_ > 0) where += ":" + std::to_string(line_);
  if (where.empty()) {
    WriteLog(severity, Terminated(text));
    return;
  }
  const std::size_t start = text.find_first_not_of(' ');
  WriteLog(severity,
           where + ": " + Terminated(start == std::string::npos ? text : text.substr(start)));
}

void ReportReaderError(const std::string& text) {
  if (gCurrent)
    gCurrent->Error(text);
  else
    LogError(Terminated(text));
}

void ReportReaderWarning(const std::string& text) {
  if (gCurrent)
    gCurrent->Warning(text);
  else
    LogWarning(Terminated(text));
}

void SetReaderLine(int line) {
  if (gCurrent) gCurrent->SetLine(line);
}

int CurrentReaderLine() { return gCurrent ? gCurrent->Line() : 0; }

ScopedReaderLine::ScopedReaderLine(int line) : before_(CurrentReaderLine()) { SetReaderLine(line); }

ScopedReaderLine::~ScopedReaderLine() { SetReaderLine(before_); }

}  // namespace Brenn
