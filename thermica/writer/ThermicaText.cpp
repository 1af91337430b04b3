#include "thermica/writer/ThermicaText.h"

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

}  // namespace BrennVorn
