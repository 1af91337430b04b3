// Where the ESARAD reader's messages go. The standard sink writes them all to the
// process-wide log: problems with single values and statements and fatal scanner
// conditions as reader errors or warnings (named with the file and the line while
// ReaderDiagnostics are open), the progress of the shell actions as it is.
// Tests and the fuzz target substitute their own sink.
#pragma once

#include <string>

namespace Brenn {

class EsaradMessages {
 public:
  virtual ~EsaradMessages() = default;
  // A message about a value, a symbol or a statement.
  virtual void Out(const std::string& text);
  // A message for the process-wide log file.
  virtual void Log(const std::string& text);
  // A fatal scanner condition.
  virtual void Err(const std::string& text);

  // The sink that writes to the standard streams and the log.
  static EsaradMessages& Standard();
};

}  // namespace Brenn
