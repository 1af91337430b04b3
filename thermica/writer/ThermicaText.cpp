#include "thermica/writer/ThermicaText.h"

#include <sstream>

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
      word += IsNameCharacter(c) ? c : '_';
    }
  }
  endWord();
  return cleaned.empty() ? std::string("_") : cleaned;
}

std::string ThermicaNames::Unique(const std::string& name, int elementId) {
  const std::string cleaned = Clean(name);
  std::string unique = cleaned;
  for (int suffix = 2; used_.count(unique) != 0; ++suffix)
    unique = cleaned + "_" + std::to_string(suffix);
  if (unique != cleaned) {
    Brenn::WriteLog(::FormatHostMessage(
        "Warning: the name %s of element %d is used already in this file; written as %s\n",
        cleaned.c_str(), elementId, unique.c_str()));
  }
  used_.insert(unique);
  return unique;
}

}  // namespace BrennVorn
