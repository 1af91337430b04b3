// A log destination that writes to the host's system log.
#pragma once

#include "Trel/Caeapi/Services.h"
#include "foundation/services/Logger.h"

namespace BrennVorn {

class VornSysLogDest : public Brenn::SimpleLogDest {
 public:
  // With lineBreak every text is followed by "\n" in the host log.
  VornSysLogDest(Trel::Caeapi::Ptr<Trel::Caeapi::IServices> services, bool lineBreak);

  // Sends the text (a null text raises Brenn::Invariant) to the host's system
  // log of the services object this destination holds; returns 0.
  int Output(const char* text) override;

 private:
  Trel::Caeapi::Ptr<Trel::Caeapi::IServices> services_;
  bool lineBreak_;
};

}  // namespace BrennVorn
