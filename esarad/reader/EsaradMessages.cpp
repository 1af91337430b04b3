/*
 * Sorts message text by its first word, leading spaces aside, into reader warnings, reader errors
 * and plain log lines; Out reports whatever is not a warning as an error, while Log passes text
 * without a known first word to the log as it is.
 */
#include "esarad/reader/EsaradMessages.h"

#include <cstring>

#include "foundation/core/StringFunctions.h"
#include "foundation/services/ReaderDiagnostics.h"

namespace Brenn {

namespace {

// Empty text, or spaces alone, matches no word.
bool StartsWith(const std::string& text, const char* word) {
  const std::size_t start = text.find_first_not_of(' ');
  return start != std::string::npos && text.compare(start, std::strlen(word), word) == 0;
}

}  // namespace

void EsaradMessages::Out(const std::string& text) {
  if (StartsWith(text, "Warning"))
    ReportReaderWarning(text);
  else
    ReportReaderError(text);
}

void EsaradMessages::Log(const std::string& text) {
  if (StartsWith(text, "Warning"))
    ReportReaderWarning(text);
  else if (StartsWith(text, "Error") || StartsWith(text, "Unknown"))
    ReportReaderError(text);
  else
    WriteLog(text);
}

void EsaradMessages::Err(const std::string& text) { ReportReaderError(text); }

EsaradMessages& EsaradMessages::Standard() {
  static EsaradMessages standard;
  return standard;
}

}  // namespace Brenn
