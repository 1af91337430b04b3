// Texts the host hands out may be null; the records keep them as strings.
#pragma once

#include <string>

namespace BrennVorn {

// The host's text, or the empty text for null.
inline std::string HostText(const char* text) { return text ? text : ""; }

// Whether the host's text equals the kept one, null reading as empty.
inline bool IsHostText(const std::string& kept, const char* text) {
  return kept == (text ? text : "");
}

}  // namespace BrennVorn
