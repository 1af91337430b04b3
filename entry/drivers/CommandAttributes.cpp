/*
 * Wraps single calls on the host's command attribute list with a check for a null list, so callers
 * need none of their own.
 */
#include "entry/drivers/CommandAttributes.h"

#include "Trel/Caeapi/Records.h"

namespace BrennVorn {

bool GetStringAttribute(const Trel::Caeapi::ICommandAttributes* list, const char* name,
                        std::string& out) {
  // Cleared before any check, so a reused string can't keep an earlier text when the answer is
  // false.
  out.clear();
  if (list == nullptr) return false;
  const char* text = list->GetText(name);
  if (text == nullptr || *text == '\0') return false;
  out = text;
  return true;
}

bool GetIntAttribute(const Trel::Caeapi::ICommandAttributes* list, const char* name, int& out) {
  // Unlike the text reader, this leaves out as it was, so a value the caller set beforehand
  // survives.
  if (list == nullptr) return false;
  out = list->GetInt(name);
  return true;
}

bool GetBoolAttribute(const Trel::Caeapi::ICommandAttributes* list, const char* name, bool& out) {
  if (list == nullptr) return false;
  out = list->GetBool(name);
  return true;
}

bool HasAttribute(const Trel::Caeapi::ICommandAttributes* list, const char* name) {
  return list != nullptr && list->Kind(name) != Trel::Caeapi::kNoAttribute;
}

int SetStringAttribute(Trel::Caeapi::ICommandAttributes* list, const char* name,
                       const std::string& text) {
  return list != nullptr ? list->SetText(name, text.c_str()) : 0;
}

}  // namespace BrennVorn
