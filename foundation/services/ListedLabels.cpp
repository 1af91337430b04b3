/*
 * Builds the text that names the first things of a list and counts the others; the member and the
 * label version both end in ListedText.
 */
#include "foundation/services/ListedLabels.h"

#include "foundation/services/MessageList.h"

std::string ListedItems::Text(const char* separator) const {
  return ListedText(names_, Rest(), separator);
}

std::string ListedText(const std::vector<std::string>& names, long long rest,
                       const char* separator) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i != 0) text += separator;
    text += names[i];
  }
  if (rest > 0) text += FormatHostMessage(" and %lld more", rest);
  return text;
}

std::string ListedLabels(const std::vector<int>& labels, long long count, std::size_t listed) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < labels.size() && i < listed; ++i)
    names.push_back(std::to_string(labels[i]));
  // Count 10 with listed 3 gives a rest of 7; count 2 gives -1, which adds nothing.
  return ListedText(names, count - static_cast<long long>(listed), " ");
}
