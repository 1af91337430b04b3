// Where the ESARAD reader's messages go. Problems with single values and
// statements are printed on standard output, the progress of the shell actions
// goes to the process-wide log, and fatal scanner conditions to standard error.
// Tests and the fuzz target substitute their own sink.
#pragma once

#include <string>

namespace Brenn {

class EsaradMessages {
 public:
  virtual ~EsaradMessages() = default;
  // A message about a value, a symbol or a statement (standard output).
  virtual void Out(const std::string& text);
  // A message for the process-wide log file.
  virtual void Log(const std::string& text);
  // A fatal scanner condition (standard error).
  virtual void Err(const std::string& text);

  // The sink that writes to the standard streams and the log.
  static EsaradMessages& Standard();
};

}  // namespace Brenn
