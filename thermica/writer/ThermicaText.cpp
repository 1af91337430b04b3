/*
 * Makes object names acceptable to the Thermica reader: Unique cleans a name, logs any change,
 * then claims the cleaned form, so "a-b" and "a+b", which both clean to a_b, still end up
 * distinct.
 */
#include "thermica/writer/ThermicaText.h"

#include "foundation/core/StringFunctions.h"
#include "foundation/services/MessageList.h"
#include "thermica/reader/ThermicaScanner.h"

namespace BrennVorn {

namespace {

bool IsNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// True when the reader takes the word as one name token.
bool ReadsAsName(const std::string& word) {
  // Asking the reader's own scanner keeps its number and keyword rules out of this code.
  Brenn::ThermicaScanner scanner(word);
  if (scanner.Lex() != Brenn::Thmk::kName || scanner.Text() != word) return false;
  return scanner.Lex() == Brenn::Thmk::kEndOfInput;
}

}  // namespace

std::string ThermicaNames::Clean(const std::string& name) {
  std::string cleaned;
  std::string word;
  const auto endWord = [&] {
    if (word.empty()) return;
    if (!ReadsAsName(word)) word.insert(word.begin(), '_');
    if (!cleaned.empty()) cleaned += ' ';
    cleaned += word;
    word.clear();
  };
  for (char c : name) {
    if (c == ' ' || c == '\t') {
      endWord();
    } else {
      // Works byte by byte: a two-byte UTF-8 letter becomes two underscores.
      word += IsNameCharacter(c) ? c : '_';
    }
  }
  // The last word has no blank after it, so without this call it would be lost.
  endWord();
  // Reached with nothing collected when the name is empty or all blanks.
  return cleaned.empty() ? std::string("_") : cleaned;
}

std::string ThermicaNames::Unique(const std::string& name) {
  const std::string cleaned = Clean(name);
  if (cleaned != name) {
    Brenn::LogWarning(FormatHostMessage(
        "Warning: the object name \"%s\" is written as %s (a Thermica name is words of letters, "
        "digits and '_', none of them a number or a keyword)\n",
        name.c_str(), cleaned.c_str()));
  }
  return used_.Claim(cleaned, "object");
}

}  // namespace BrennVorn
