#include "esarad/reader/EsaradScanner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "esarad/reader/EsaradLimits.h"
#include "foundation/services/ReaderDiagnostics.h"

namespace Brenn {

namespace {

// The input is read in chunks of this size.
constexpr std::size_t kChunk = 8192;

const char* const kKeywordTexts[] = {
#define ESA_KEYWORD(id, text) text,
#include "esarad/reader/EsaradKeywords.inc"
#undef ESA_KEYWORD
};

// The keywords by length, for a lookup that neither hashes nor allocates:
// most words are names, and few keywords have a name's length and first
// character.
class KeywordLookup {
 public:
  KeywordLookup() {
    int i = 0;
    for (const char* text : kKeywordTexts) {
      const std::string_view word(text);
      if (word.size() >= byLength_.size()) byLength_.resize(word.size() + 1);
      byLength_[word.size()].push_back({word, static_cast<EsaKw>(i++)});
    }
  }
  bool Find(std::string_view word, EsaKw& keyword) const {
    if (word.size() >= byLength_.size()) return false;
    for (const Entry& entry : byLength_[word.size()]) {
      if (entry.word[0] == word[0] && entry.word == word) {
        keyword = entry.keyword;
        return true;
      }
    }
    return false;
  }

 private:
  struct Entry {
    std::string_view word;
    EsaKw keyword;
  };
  std::vector<std::vector<Entry>> byLength_;
};

const KeywordLookup& Keywords() {
  static const KeywordLookup lookup;
  return lookup;
}

// Quoted colour keywords; keywords of one colour are one token.
const std::unordered_map<std::string_view, int>& ColourTable() {
  static const std::unordered_map<std::string_view, int> table = {{"\"BLACK\"", 0},
                                                                  {"\"GREY_BLACK\"", 0},
                                                                  {"\"BLUE\"", 1},
                                                                  {"\"DARK_BLUE\"", 1},
                                                                  {"\"GRAY_BLUE\"", 2},
                                                                  {"\"TURQUOISE\"", 2},
                                                                  {"\"LIGHT_BLUE\"", 3},
                                                                  {"\"PALE_BLUE\"", 3},
                                                                  {"\"CYAN\"", 4},
                                                                  {"\"BLUE_CYAN\"", 4},
                                                                  {"\"DARK_OLIVE\"", 5},
                                                                  {"\"DARK_GREEN\"", 6},
                                                                  {"\"GREEN\"", 7},
                                                                  {"\"GREY_GREEN\"", 7},
                                                                  {"\"PALE_GREEN\"", 7},
                                                                  {"\"YELLOW_GREEN\"", 7},
                                                                  {"\"YELLOW\"", 8},
                                                                  {"\"GOLDEN_ORANGE\"", 9},
                                                                  {"\"ORANGE\"", 10},
                                                                  {"\"RED\"", 11},
                                                                  {"\"DARK_RED\"", 11},
                                                                  {"\"PALE_RED\"", 11},
                                                                  {"\"REDDISH_BROWN\"", 11},
                                                                  {"\"MAGENTA\"", 12},
                                                                  {"\"MAGENTA_GREY\"", 12},
                                                                  {"\"VIOLET\"", 12},
                                                                  {"\"PURPLE\"", 13},
                                                                  {"\"LIGHT_MAGENTA\"", 13},
                                                                  {"\"PINK\"", 14},
                                                                  {"\"WHITE\"", 15},
                                                                  {"\"GREY\"", 15},
                                                                  {"\"ABSINTH\"", 15},
                                                                  {"\"DARK_GREY\"", 15},
                                                                  {"\"LAVENDER\"", 15},
                                                                  {"\"LIGHT_GREY\"", 15},
                                                                  {"\"METAL_GREY\"", 15},
                                                                  {"\"VERY_DARK_GREY\"", 15},
                                                                  {"\"VERY_LIGHT_GREY\"", 15}};
  return table;
}

bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsNameStart(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(int c) { return IsNameStart(c) || IsDigit(c); }

}  // namespace

const char* EsaKeywordText(EsaKw keyword) { return kKeywordTexts[static_cast<int>(keyword)]; }

CEsaradScanner::CEsaradScanner(std::istream& in, EsaradMessages& messages)
    : in_(in), messages_(messages) {}

void CEsaradScanner::Fatal(const std::string& message) {
  messages_.Err(message + "\n");
  throw EsaradScannerFatal(message);
}

bool CEsaradScanner::Fill() {
  if (ended_) return false;
  // Drop what has been scanned before the buffer grows.
  if (pos_ > 0 && pos_ >= buffer_.size() / 2) {
    buffer_.erase(0, pos_);
    pos_ = 0;
  }
  const std::size_t old = buffer_.size();
  buffer_.resize(old + kChunk);
  in_.read(&buffer_[old], static_cast<std::streamsize>(kChunk));
  const std::size_t got = static_cast<std::size_t>(in_.gcount());
  buffer_.resize(old + got);
  if (in_.bad()) Fatal("input in flex scanner failed");
  if (got == 0) ended_ = true;
  return got > 0;
}

int CEsaradScanner::AtRefill(std::size_t i) {
  if (i >= kEsaMaxTokenLength) Fatal("fatal error - scanner input buffer overflow");
  while (pos_ + i >= buffer_.size()) {
    if (!Fill()) return -1;
  }
  return static_cast<unsigned char>(buffer_[pos_ + i]);
}

void CEsaradScanner::Take(std::size_t n) {
  tokenStart_ = pos_;
  tokenLength_ = n;
  textReady_ = false;
  pos_ += n;
}

bool CEsaradScanner::SkipComment() {
  // Phase 1: keep the text, since an unclosed comment is scanned again as tokens.
  std::size_t from = 2;
  for (;;) {
    const std::size_t close = buffer_.find("*/", pos_ + from);
    if (close != std::string::npos) {
      line_ += static_cast<int>(std::count(buffer_.begin() + static_cast<long>(pos_),
                                           buffer_.begin() + static_cast<long>(close), '\n'));
      SetReaderLine(line_);
      pos_ = close + 2;
      return true;
    }
    from = std::max<std::size_t>(from, buffer_.size() - pos_ - 1);
    if (buffer_.size() - pos_ > kEsaMaxTokenLength) break;
    if (!Fill()) return false;
  }
  // Phase 2: a comment too long to keep is followed to its end without its text;
  // only a comment that never closes cannot be handled then.
  int newlines = static_cast<int>(
      std::count(buffer_.begin() + static_cast<long>(pos_), buffer_.end() - 1, '\n'));
  buffer_.erase(0, buffer_.size() - 1);
  pos_ = 0;
  for (;;) {
    if (!Fill()) Fatal("fatal error - scanner input buffer overflow");
    const std::size_t close = buffer_.find("*/");
    if (close != std::string::npos) {
      newlines += static_cast<int>(
          std::count(buffer_.begin(), buffer_.begin() + static_cast<long>(close), '\n'));
      line_ += newlines;
      SetReaderLine(line_);
      pos_ = close + 2;
      return true;
    }
    newlines += static_cast<int>(std::count(buffer_.begin(), buffer_.end() - 1, '\n'));
    buffer_.erase(0, buffer_.size() - 1);
  }
}

EsaToken CEsaradScanner::esalex() {
  EsaToken token;
  for (;;) {
    const int c = At(0);
    if (c < 0) {
      tokenStart_ = pos_;
      tokenLength_ = 0;
      textReady_ = false;
      token.kind = EsaTokenKind::End;
      return token;
    }
    if (c == ' ' || c == '\t' || c == '\r') {
      ++pos_;
      continue;
    }
    if (c == '\n') {
      ++line_;
      SetReaderLine(line_);
      ++pos_;
      continue;
    }
    if (c == '/' && At(1) == '*' && SkipComment()) continue;

    if (IsNameStart(c)) {
      std::size_t n = 1;
      while (IsNameChar(At(n))) ++n;
      Take(n);
      token.kind =
          Keywords().Find(TextView(), token.keyword) ? EsaTokenKind::Keyword : EsaTokenKind::Name;
      return token;
    }

    if (IsDigit(c) || (c == '.' && IsDigit(At(1)))) {
      std::size_t n = 0;
      while (IsDigit(At(n))) ++n;
      if (At(n) == '.') {
        ++n;
        while (IsDigit(At(n))) ++n;
      }
      if (At(n) == 'e' || At(n) == 'E') {
        std::size_t m = n + 1;
        if (At(m) == '+' || At(m) == '-') ++m;
        if (IsDigit(At(m))) {
          while (IsDigit(At(m))) ++m;
          n = m;
        }
      }
      Take(n);
      token.kind = EsaTokenKind::Number;
      const std::string_view text = TextView();
      const auto result = std::from_chars(text.data(), text.data() + text.size(), token.number);
      // Only a magnitude beyond the range of doubles fails here: keep its limit.
      if (result.ec == std::errc::result_out_of_range) {
        const std::size_t e = text.find_first_of("eE");
        const bool tiny = e != std::string_view::npos && text[e + 1] == '-';
        token.number = tiny ? 0.0 : HUGE_VAL;
      }
      return token;
    }

    if (c == '"') {
      std::size_t n = 1;
      int d = At(n);
      while (d >= 0 && d != '"' && d != '\t' && d != '\r' && d != '\n') d = At(++n);
      if (d == '"') {
        Take(n + 1);
        const auto colour = ColourTable().find(TextView());
        if (Keywords().Find(TextView(), token.keyword)) {
          token.kind = EsaTokenKind::Keyword;
        } else if (colour != ColourTable().end()) {
          token.kind = EsaTokenKind::Colour;
          token.code = colour->second;
        } else {
          token.kind = EsaTokenKind::String;
        }
        return token;
      }
    }

    if (c == '.') {
      Take(1);
      token.kind = EsaTokenKind::FieldSeparator;
      return token;
    }
    if (c == '*' && At(1) == '*') {
      Take(2);
      token.kind = EsaTokenKind::Power;
      return token;
    }
    Take(1);
    token.kind = EsaTokenKind::Character;
    token.code = c;
    return token;
  }
}

void CEsaradScanner::esaerror(const std::string& message) {
  messages_.Out("line " + std::to_string(line_) + ": " + message + " at \"" + Text() +
                "\", continuing ...\n");
}

}  // namespace Brenn
