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

std::string ListedLabels(const std::vector<int>& labels, long long count, std::size_t listed) {
  std::string text;
  for (std::size_t i = 0; i < labels.size() && i < listed; ++i)
    text += (i == 0 ? "" : " ") + std::to_string(labels[i]);
  if (count > static_cast<long long>(listed))
    text += FormatHostMessage(" and %lld more", count - static_cast<long long>(listed));
  return text;
}
