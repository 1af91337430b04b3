// What the writer and the reader of the state file agree on beyond the
// element and attribute names: which payload field of a property is its
// "value", and how the host's texts stand in the file.
#pragma once

#include <string>

#include "host/standin/ModelData.h"

namespace standin {

enum class PropertyScalar { None, Flag, Integer, Number, Text };

// The payload field a property of that kind writes as value="...".
inline PropertyScalar ScalarOf(ValueKind kind) {
  switch (kind) {
    case ValueKind::Bool:
      return PropertyScalar::Flag;
    case ValueKind::Int:
      return PropertyScalar::Integer;
    case ValueKind::Double:
    case ValueKind::ScalarField:
    case ValueKind::DoubleField:
    case ValueKind::MaterialProperty:
      return PropertyScalar::Number;
    case ValueKind::Text:
    case ValueKind::Menu:
    case ValueKind::MenuText:
      return PropertyScalar::Text;
    default:
      return PropertyScalar::None;
  }
}

// The host's texts are C texts of 8-bit characters: every byte but NUL is one
// character, the bytes 0x80-0xFF those of ISO-8859-1, as the plug-in reads its
// documents. The state file is UTF-8, so such a byte stands in it as its
// character's UTF-8 form (0xFF as "\xC3\xBF", which shows as the letter it
// is). The control bytes that XML cannot carry at all (all below 0x20 but tab,
// line feed and carriage return; NUL, which a store string may hold) stand as
// the private-use characters U+E000 to U+E01F, which no host character is
// written as. Reading undoes both; any
// other character of a file written by hand (one above U+00FF) is kept as its
// UTF-8 bytes.
constexpr unsigned kControlBase = 0xE000;

// Appends the file form of one host byte that is above 0x7F or a control byte
// without an XML form.
inline void AppendStateChar(std::string& out, unsigned char byte) {
  if (byte < 0x20) {
    const unsigned code = kControlBase + byte;
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
    return;
  }
  out += static_cast<char>(0xC0 | (byte >> 6));
  out += static_cast<char>(0x80 | (byte & 0x3F));
}

// The host text of a text read from the state file (UTF-8, as Expat gives it).
inline std::string HostTextOf(std::string text) {
  std::size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  if (i == text.size()) return text;
  std::string out(text, 0, i);
  const auto at = [&](std::size_t k) {
    return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u;
  };
  while (i < text.size()) {
    const unsigned lead = at(i);
    if ((lead == 0xC2 || lead == 0xC3) && (at(i + 1) & 0xC0) == 0x80) {
      out += static_cast<char>(((lead & 0x03) << 6) | (at(i + 1) & 0x3F));
      i += 2;
    } else if (lead == 0xEE && at(i + 1) == 0x80 && at(i + 2) < 0xA0) {
      out += static_cast<char>(at(i + 2) - 0x80);  // U+E000 to U+E01F
      i += 3;
    } else {
      out += static_cast<char>(lead);
      ++i;
    }
  }
  return out;
}

}  // namespace standin
