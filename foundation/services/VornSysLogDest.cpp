/*
 * Passes each log text to the host's log, with the line break as a second call; without a services
 * object the text is dropped.
 */
#include "foundation/services/VornSysLogDest.h"

#include <utility>

namespace BrennVorn {

VornSysLogDest::VornSysLogDest(Trel::Caeapi::Ptr<Trel::Caeapi::IServices> services, bool lineBreak)
    : services_(std::move(services)), lineBreak_(lineBreak) {}

int VornSysLogDest::Output(const char* text) {
  Brenn::CheckInvariant(text != nullptr);
  if (!services_) return 0;
  services_->LogLine(text);
  if (lineBreak_) services_->LogLine("\n");
  return 0;
}

}  // namespace BrennVorn
