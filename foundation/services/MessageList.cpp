#include "foundation/services/MessageList.h"

#include <cstdarg>

#include "foundation/core/FormatString.h"
#include "foundation/services/PrintfFormat.h"

MessageList& MessageList::Get() {
  static MessageList list;
  return list;
}

std::string FormatHostMessage(const char* format, ...) {
  const std::string translated = Brenn::TranslatedFormat(format);
  va_list args;
  va_start(args, format);
  std::string text = Brenn::FormatStringV(translated.c_str(), args);
  va_end(args);
  return text;
}
