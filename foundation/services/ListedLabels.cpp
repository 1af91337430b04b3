#include "foundation/services/ListedLabels.h"

#include "foundation/services/MessageList.h"

std::string ListedLabels(const std::vector<int>& labels, long long count, std::size_t listed) {
  std::string text;
  for (std::size_t i = 0; i < labels.size() && i < listed; ++i)
    text += (i == 0 ? "" : " ") + std::to_string(labels[i]);
  if (count > static_cast<long long>(listed))
    text += FormatHostMessage(" and %lld more", count - static_cast<long long>(listed));
  return text;
}
