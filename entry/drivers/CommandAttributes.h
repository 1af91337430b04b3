// Typed reads and writes of the attribute list of the current command (export,
// import, show log), by attribute name.
//
// Only the text reader reports absence: a missing or empty text reads as false
// with an empty out text. The integer and boolean readers pass the host's answer
// through, so a caller that needs a default asks HasAttribute first. A null list
// holds no attribute: every reader answers false and HasAttribute false.
#pragma once

#include <string>

#include "Trel/Caeapi/Services.h"

namespace BrennVorn {

// Clears out, then copies the host's text into it; false when the text is
// missing or empty.
bool GetStringAttribute(const Trel::Caeapi::ICommandAttributes* list, const char* name,
                        std::string& out);
// True with the host's value (the host's answer for a missing name included).
bool GetIntAttribute(const Trel::Caeapi::ICommandAttributes* list, const char* name, int& out);
bool GetBoolAttribute(const Trel::Caeapi::ICommandAttributes* list, const char* name, bool& out);
bool HasAttribute(const Trel::Caeapi::ICommandAttributes* list, const char* name);
// Creates or replaces a text attribute; the host's answer (0 without list).
int SetStringAttribute(Trel::Caeapi::ICommandAttributes* list, const char* name,
                       const std::string& text);

}  // namespace BrennVorn
