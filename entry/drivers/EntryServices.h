// The host's objects as the exported functions reach them: the services object
// of the host master, held for the length of one call.
//
// The exported functions talk to the services object they were handed, not to
// the process-wide HostServices wrapper, because a model built during the call
// installs and releases that wrapper on its own. A host that hands out no
// services object (or no master) gets nothing shown or logged: every operation
// then does nothing, or answers its fallback, and never dereferences null.
// Texts returned by the host are copied at once, since the host keeps only its
// latest answer. One thread only.
#pragma once

#include <optional>
#include <string>

#include "Trel/Caeapi/Master.h"
#include "Trel/Caeapi/Ptr.h"
#include "Trel/Caeapi/Services.h"

namespace BrennVorn {

class EntryServices {
 public:
  // The services object of the master; empty for a null master.
  explicit EntryServices(Trel::Caeapi::IMaster* master);

  const Trel::Caeapi::Ptr<Trel::Caeapi::IServices>& Object() const { return services_; }
  bool HasHost() const { return services_ != nullptr; }

  // The host's translation of an English text; the text itself without host.
  std::string Translate(const std::string& text);
  void SetStatus(const std::string& text);
  // Writes the text, exactly as given, to the host's system log.
  void LogLine(const std::string& text);
  // Shows a finished text in a message box.
  void ShowMessageBox(const std::string& title, const std::string& text);
  // The host environment's value; none when unset or without host.
  std::optional<std::string> GetEnv(const std::string& name);
  // Queues one argument, one argv entry of the next started program.
  void AddCommandArgument(const std::string& argument);
  // 1 when the host started the program; result receives the exit status (in
  // the foreground) or a handle (in the background).
  int StartCommand(const std::string& program, int& result, bool background);

 private:
  Trel::Caeapi::Ptr<Trel::Caeapi::IServices> services_;
};

}  // namespace BrennVorn
