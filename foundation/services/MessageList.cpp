/*
 * Turns printf formats into user-visible text: the format is translated first, and the arguments
 * are then filled into whichever format came back. The message list is a separate store, created
 * on first use.
 */
#include "foundation/services/MessageList.h"

#include <cstdarg>

#include "foundation/core/FormatString.h"
#include "foundation/services/PrintfFormat.h"

MessageList& MessageList::Get() {
  static MessageList list;
  return list;
}

std::string FormatHostMessage(const char* format, ...) {
  // Kept in a named string because FormatStringV reads it through c_str().
  const std::string translated = Brenn::TranslatedFormat(format);
  va_list args;
  va_start(args, format);
  std::string text = Brenn::FormatStringV(translated.c_str(), args);
  va_end(args);
  return text;
}

std::string TableAsNumberText(const std::string& object, const std::string& property,
                              const std::string& taker, const std::string& written) {
  return object + ": property " + property + " is a table, which " + taker +
         " takes as a number only; the table is not written, and the number the property holds "
         "beside it, " +
         written + ", is written in its place";
}
