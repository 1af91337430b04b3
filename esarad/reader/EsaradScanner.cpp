#include "esarad/reader/EsaradScanner.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "esarad/reader/EsaradLimits.h"
#include "foundation/core/ShortDecimal.h"
#include "foundation/services/ReaderDiagnostics.h"

namespace Brenn {

namespace {

// The input is read in chunks of this size.
constexpr std::size_t kChunk = 8192;

constexpr const char* kKeywordTexts[] = {
#define ESA_KEYWORD(id, text, fate) text,
#include "esarad/reader/EsaradKeywords.inc"
#undef ESA_KEYWORD
};

// The longest keyword, and more.
constexpr std::size_t kKeywordMaxLength = 32;

// The masks of the first two 8-byte words of a word of n characters.
struct KeywordMasks {
  std::uint64_t masks[kKeywordMaxLength + 1][2];
  constexpr KeywordMasks() : masks() {
    for (std::size_t n = 0; n <= kKeywordMaxLength; ++n) {
      masks[n][0] = n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1;
      masks[n][1] = n >= 16  ? ~std::uint64_t{0}
                    : n <= 8 ? 0
                             : (std::uint64_t{1} << (8 * (n - 8))) - 1;
    }
  }
  constexpr const std::uint64_t* operator[](std::size_t n) const { return masks[n]; }
};
constexpr KeywordMasks kKeywordMasks{};

// The keywords in an open-addressing table keyed by a hash of the word, for a
// lookup that neither allocates nor calls a comparison: a word is read as the
// 8-byte words of its text (the scanner's buffer has room past its end, see
// kPadding), which are hashed and compared as integers. Most words are names
// or the parameter keywords of shells. A slot is eight bytes, so the table
// stays in the first-level cache.
class KeywordLookup {
 public:
  KeywordLookup() {
    std::uint16_t i = 0;
    for (const char* text : kKeywordTexts) {
      const std::size_t n = std::strlen(text);
      Keyword& keyword = keywords_[i];
      std::memcpy(keyword.words, text, n);  // at most kMaxLength (checked below)
      const std::uint32_t hash = Hash(keyword.words[0], keyword.words[1], n);
      std::size_t slot = hash & kMask;
      while (slots_[slot].length != 0) slot = (slot + 1) & kMask;
      slots_[slot] = Slot{hash, i++, static_cast<std::uint16_t>(n)};
    }
  }
  // The word of n characters at text, which may be read kMaxLength characters
  // from its start. No call, so that the scanner's hot path needs no frame.
  bool Find(const char* text, std::size_t n, EsaKw& found) const {
    if (n == 0 || n > kMaxLength) return false;
    const std::uint64_t w0 = Load(text) & kKeywordMasks[n][0];
    const std::uint64_t w1 = Load(text + 8) & kKeywordMasks[n][1];
    const std::uint32_t hash = Hash(w0, w1, n);
    for (std::size_t slot = hash & kMask;; slot = (slot + 1) & kMask) {
      const Slot& entry = slots_[slot];
      if (entry.length == 0) return false;
      if (entry.hash != hash || entry.length != n) continue;
      const Keyword& keyword = keywords_[entry.keyword];
      if (keyword.words[0] != w0 || keyword.words[1] != w1) continue;
      if (n > 16 && (keyword.words[2] != (Load(text + 16) & Mask(n - 16)) ||
                     keyword.words[3] != (n > 24 ? Load(text + 24) & Mask(n - 24) : 0)))
        continue;
      found = static_cast<EsaKw>(entry.keyword);
      return true;
    }
  }

  static constexpr std::size_t kMaxLength = kKeywordMaxLength;

 private:
  static std::uint64_t Load(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
  }
  // The bytes of a word that belong to a text of n more characters.
  static std::uint64_t Mask(std::size_t n) {
    return n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1;
  }
  static std::uint32_t Hash(std::uint64_t w0, std::uint64_t w1, std::size_t n) {
    const std::uint64_t h = (w0 ^ (w1 * 0x9E3779B97F4A7C15ull) ^ n) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<std::uint32_t>(h >> 32);
  }
  static constexpr std::size_t kSize = 512;  // well above twice the keywords
  static constexpr std::size_t kMask = kSize - 1;
  static constexpr std::size_t kCount = sizeof(kKeywordTexts) / sizeof(kKeywordTexts[0]);
  struct Slot {
    std::uint32_t hash = 0;
    std::uint16_t keyword = 0;  // an EsaKw
    std::uint16_t length = 0;   // 0: a free slot
  };
  struct Keyword {
    std::uint64_t words[4] = {0, 0, 0, 0};  // the text, zeros after it
  };
  std::array<Slot, kSize> slots_{};
  std::array<Keyword, kCount> keywords_{};
};

const KeywordLookup kKeywords;
static_assert(sizeof(kKeywordTexts) / sizeof(kKeywordTexts[0]) < 512 / 2,
              "the keyword table is kept less than half full");

constexpr std::size_t LongestKeyword() {
  std::size_t longest = 0;
  for (const char* text : kKeywordTexts) {
    std::size_t n = 0;
    while (text[n] != '\0') ++n;
    longest = n > longest ? n : longest;
  }
  return longest;
}
static_assert(LongestKeyword() <= KeywordLookup::kMaxLength, "every keyword is looked up");
static_assert(KeywordLookup::kMaxLength <= CEsaradScanner::kPadding,
              "a word may be read to its longest keyword");

// Quoted colour keywords; keywords of one colour are one token.
const std::unordered_map<std::string_view, int>& ColourTable() {
  static const std::unordered_map<std::string_view, int> table = {
#define ESA_KEYWORD(id, text, fate)
#define ESA_COLOUR(text, code) {text, code},
#include "esarad/reader/EsaradKeywords.inc"
#undef ESA_COLOUR
#undef ESA_KEYWORD
  };
  return table;
}

constexpr bool IsDigit(int c) { return c >= '0' && c <= '9'; }
constexpr bool IsNameStart(int c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// Character classes for the runs of names and digits, the blanks, and the
// characters that begin a name.
enum : unsigned char { kDigitClass = 1, kNameClass = 2, kBlankClass = 4, kNameStartClass = 8 };

constexpr std::array<unsigned char, 256> MakeClasses() {
  std::array<unsigned char, 256> classes{};
  for (int c = 0; c < 256; ++c) {
    if (IsDigit(c)) classes[static_cast<std::size_t>(c)] = kDigitClass | kNameClass;
    if (IsNameStart(c)) classes[static_cast<std::size_t>(c)] = kNameClass | kNameStartClass;
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
      classes[static_cast<std::size_t>(c)] = kBlankClass;
  }
  return classes;
}
constexpr std::array<unsigned char, 256> kClasses = MakeClasses();

}  // namespace

const char* EsaKeywordText(EsaKw keyword) { return kKeywordTexts[static_cast<int>(keyword)]; }

CEsaradScanner::CEsaradScanner(std::istream& in, EsaradMessages& messages)
    : in_(in), messages_(messages), data_(new char[kChunk + 1 + kPadding]), capacity_(kChunk) {
  Terminate();
}

void CEsaradScanner::Terminate() { std::memset(data_.get() + size_, 0, 1 + kPadding); }

void CEsaradScanner::Fatal(const std::string& message) {
  messages_.Err(message + "\n");
  throw EsaradScannerFatal(message);
}

void CEsaradScanner::Drop(std::size_t n) {
  std::memmove(data_.get(), data_.get() + n, size_ - n);
  size_ -= n;
  Terminate();
}

int CEsaradScanner::Newlines(std::size_t from, std::size_t to) const {
  return static_cast<int>(std::count(data_.get() + from, data_.get() + to, '\n'));
}

bool CEsaradScanner::Fill() {
  if (ended_) return false;
  // Drop what has been scanned before the buffer grows.
  if (pos_ > 0 && pos_ >= size_ / 2) {
    Drop(pos_);
    pos_ = 0;
  }
  if (capacity_ - size_ < kChunk) {
    const std::size_t capacity = std::max(2 * capacity_, size_ + kChunk);
    std::unique_ptr<char[]> data(new char[capacity + 1 + kPadding]);
    std::memcpy(data.get(), data_.get(), size_ + 1);
    data_ = std::move(data);
    capacity_ = capacity;
  }
  in_.read(data_.get() + size_, static_cast<std::streamsize>(kChunk));
  const std::size_t got = static_cast<std::size_t>(in_.gcount());
  size_ += got;
  Terminate();
  if (in_.bad()) Fatal("input in flex scanner failed");
  if (got == 0) ended_ = true;
  return got > 0;
}

int CEsaradScanner::AtRefill(std::size_t i) {
  if (i >= kEsaMaxTokenLength) Fatal("fatal error - scanner input buffer overflow");
  while (pos_ + i >= size_) {
    if (!Fill()) return -1;
  }
  return static_cast<unsigned char>(data_[pos_ + i]);
}

template <class OnCharacter>
inline std::size_t CEsaradScanner::Run(std::size_t n, unsigned char wanted,
                                       OnCharacter onCharacter) {
  for (;;) {
    // The null after the buffer is of no class, so the loop stops at the end of
    // the buffer without a check of its own; a null read from the input ends a
    // run the same way.
    const unsigned char* const data = Data();
    std::size_t i = pos_ + n;
    for (; (kClasses[data[i]] & wanted) != 0; ++i) onCharacter(data[i]);
    n = i - pos_;
    if (n >= kEsaMaxTokenLength) At(n);  // fails: the token is too long to hold
    // At the end of the buffer the run may go on in the input (the buffer may move).
    if (i < size_ || !Fill()) return n;
  }
}

inline std::size_t CEsaradScanner::Run(std::size_t n, unsigned char wanted) {
  return Run(n, wanted, [](unsigned char) {});
}

inline std::size_t CEsaradScanner::DigitRun(std::size_t n, std::uint64_t& digits) {
  // Past 19 digits the integer wraps; the caller then does not use it.
  return Run(n, kDigitClass, [&digits](unsigned char c) {
    digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
  });
}

void CEsaradScanner::SkipBlanks() {
  for (;;) {
    // The null after the buffer is no blank, so the loop stops at the end of
    // the buffer without a check of its own.
    const unsigned char* const data = Data();
    // Counted aside: the line counter could alias the characters, and would be
    // written back at every newline.
    int newlines = 0;
    std::size_t i = pos_;
    for (unsigned char c; (kClasses[c = data[i]] & kBlankClass) != 0; ++i) newlines += c == '\n';
    pos_ = i;
    if (newlines != 0) {
      line_ += newlines;
      SetReaderLine(line_);
    }
    if (i < size_ || !Fill()) return;
  }
}

void CEsaradScanner::ConvertNumber(EsaToken& token) {
  // Short decimals were converted while scanned: the general conversion reads the rest.
  const std::string_view text = TextView();
  const auto result = std::from_chars(text.data(), text.data() + text.size(), token.number);
  // Only a magnitude beyond the range of doubles fails here: keep its limit.
  if (result.ec == std::errc::result_out_of_range) {
    const std::size_t e = text.find_first_of("eE");
    const bool tiny = e != std::string_view::npos && text[e + 1] == '-';
    token.number = tiny ? 0.0 : HUGE_VAL;
  }
}

bool CEsaradScanner::SkipComment() {
  // Phase 1: keep the text, since an unclosed comment is scanned again as tokens.
  std::size_t from = 2;
  for (;;) {
    const std::size_t close = FindClose(pos_ + from);
    if (close != std::string_view::npos) {
      line_ += Newlines(pos_, close);
      SetReaderLine(line_);
      pos_ = close + 2;
      return true;
    }
    from = std::max<std::size_t>(from, size_ - pos_ - 1);
    if (size_ - pos_ > kEsaMaxTokenLength) break;
    if (!Fill()) return false;
  }
  // Phase 2: a comment too long to keep is followed to its end without its text;
  // only a comment that never closes cannot be handled then.
  int newlines = Newlines(pos_, size_ - 1);
  Drop(size_ - 1);
  pos_ = 0;
  for (;;) {
    if (!Fill()) Fatal("fatal error - scanner input buffer overflow");
    const std::size_t close = FindClose(0);
    if (close != std::string_view::npos) {
      newlines += Newlines(0, close);
      line_ += newlines;
      SetReaderLine(line_);
      pos_ = close + 2;
      return true;
    }
    newlines += Newlines(0, size_ - 1);
    Drop(size_ - 1);
  }
}

EsaToken CEsaradScanner::esalex() {
  EsaToken token;
  Scan(token);
  return token;
}

bool CEsaradScanner::ScanQuoted(EsaToken& token) {
  std::size_t n = 1;
  int d = At(n);
  while (d >= 0 && d != '"' && d != '\t' && d != '\r' && d != '\n') d = At(++n);
  if (d != '"') return false;
  Take(n + 1);
  if (kKeywords.Find(data_.get() + tokenStart_, pos_ - tokenStart_, token.keyword)) {
    token.kind = EsaTokenKind::Keyword;
    return true;
  }
  const auto colour = ColourTable().find(TextView());
  if (colour != ColourTable().end()) {
    token.kind = EsaTokenKind::Colour;
    token.code = colour->second;
  } else {
    token.kind = EsaTokenKind::String;
  }
  return true;
}

void CEsaradScanner::ScanAny(EsaToken& token) {
  // Names and numbers that end inside the buffer, after blanks that do, are
  // cut here in one pass over their characters; the rest (the end of the
  // buffer, where the input may go on, comments, strings, exponents, other
  // characters) in ScanGeneral(). The null after the buffer is of no class, so
  // the loops stop at the end of the buffer without a check of their own.
  // Every call here is a last one, so that the common path needs no frame.
  const char* const data = data_.get();
  const char* p = data + pos_;
  unsigned c = static_cast<unsigned char>(*p);
  if ((kClasses[c] & kBlankClass) != 0) {
    // Counted aside: the line counter could alias the characters.
    int newlines = 0;
    do {
      newlines += c == '\n';
      c = static_cast<unsigned char>(*++p);
    } while ((kClasses[c] & kBlankClass) != 0);
    pos_ = static_cast<std::size_t>(p - data);
    if (newlines != 0) return CountLinesAndScan(token, newlines);
  }
  const unsigned char classes = kClasses[c];
  if ((classes & kNameStartClass) != 0) {
    // Four characters a round: a character is read only after one of the name.
    const char* q = p + 1;
    const auto name = [](char d) {
      return (kClasses[static_cast<unsigned char>(d)] & kNameClass) != 0;
    };
    for (;; q += 4) {
      if (!name(q[0])) break;
      if (!name(q[1])) {
        q += 1;
        break;
      }
      if (!name(q[2])) {
        q += 2;
        break;
      }
      if (!name(q[3])) {
        q += 3;
        break;
      }
    }
    if (q == data + size_ && !ended_) return ScanGeneral(token);
    const std::size_t n = static_cast<std::size_t>(q - p);
    Take(n);
    token.kind = kKeywords.Find(p, n, token.keyword) ? EsaTokenKind::Keyword : EsaTokenKind::Name;
    return;
  }
  if ((classes & kDigitClass) == 0) return ScanGeneral(token);
  // The digits are gathered as they are read, for the exact conversion of
  // short decimals; past 19 digits the integer wraps and is not used.
  std::uint64_t digits = c - static_cast<unsigned>('0');
  const char* q = p + 1;
  for (unsigned d; (d = static_cast<unsigned char>(*q) - static_cast<unsigned>('0')) <= 9; ++q)
    digits = digits * 10 + d;
  std::size_t count = static_cast<std::size_t>(q - p);
  std::size_t places = 0;
  if (*q == '.') {
    const char* const fraction = ++q;
    for (unsigned d; (d = static_cast<unsigned char>(*q) - static_cast<unsigned>('0')) <= 9; ++q)
      digits = digits * 10 + d;
    places = static_cast<std::size_t>(q - fraction);
    count += places;
  }
  if (*q == 'e' || *q == 'E' || (q == data + size_ && !ended_)) return ScanGeneral(token);
  Take(static_cast<std::size_t>(q - p));
  token.kind = EsaTokenKind::Number;
  if (count > 19 || !IsShortDecimal(digits, places)) return ConvertNumber(token);
  token.number = ShortDecimalQuotient(digits, places);
}

void CEsaradScanner::CountLinesAndScan(EsaToken& token, int newlines) {
  line_ += newlines;
  SetReaderLine(line_);
  ScanAny(token);
}

void CEsaradScanner::ScanGeneral(EsaToken& token) {
  token = EsaToken();
  for (;;) {
    // Most tokens follow a blank or none: the skip is called only for a blank,
    // or at the end of the buffer, where the input may go on.
    if (pos_ >= size_ || (kClasses[Data()[pos_]] & kBlankClass) != 0) SkipBlanks();
    const int c = At(0);
    if (c < 0) {
      tokenStart_ = pos_;
      token.kind = EsaTokenKind::End;
      return;
    }
    // Past the blanks, or at the end of the input.
    const unsigned char classes = kClasses[static_cast<std::size_t>(c)];

    if ((classes & kNameStartClass) != 0) {
      Take(Run(1, kNameClass));
      token.kind = kKeywords.Find(data_.get() + tokenStart_, pos_ - tokenStart_, token.keyword)
                       ? EsaTokenKind::Keyword
                       : EsaTokenKind::Name;
      return;
    }

    if ((classes & kDigitClass) != 0 || (c == '.' && IsDigit(At(1)))) {
      // The digits are gathered as they are read, for the exact conversion of
      // short decimals.
      std::uint64_t digits = 0;
      std::size_t n = DigitRun(0, digits);
      std::size_t count = n;
      std::size_t places = 0;
      if (At(n) == '.') {
        const std::size_t fraction = n + 1;
        n = DigitRun(fraction, digits);
        places = n - fraction;
        count += places;
      }
      bool exponent = false;
      if (At(n) == 'e' || At(n) == 'E') {
        std::size_t m = n + 1;
        if (At(m) == '+' || At(m) == '-') ++m;
        if (IsDigit(At(m))) {
          n = Run(m, kDigitClass);
          exponent = true;
        }
      }
      Take(n);
      token.kind = EsaTokenKind::Number;
      if (!exponent && count <= 19 && IsShortDecimal(digits, places))
        token.number = ShortDecimalQuotient(digits, places);
      else
        ConvertNumber(token);
      return;
    }

    if (c == '/' && At(1) == '*' && SkipComment()) continue;
    if (c == '"' && ScanQuoted(token)) return;
    if (c == '.') {
      Take(1);
      token.kind = EsaTokenKind::FieldSeparator;
      return;
    }
    if (c == '*' && At(1) == '*') {
      Take(2);
      token.kind = EsaTokenKind::Power;
      return;
    }
    Take(1);
    token.kind = EsaTokenKind::Character;
    token.code = c;
    return;
  }
}

void CEsaradScanner::esaerror(const std::string& message) {
  if (ReaderDiagnostics::Current() != nullptr) {
    // The diagnostics name the file and the line: the message holds no
    // second line number.
    SetReaderLine(line_);
    messages_.Out("Error: " + message + " at \"" + Text() + "\", continuing ...\n");
    return;
  }
  messages_.Out("line " + std::to_string(line_) + ": " + message + " at \"" + Text() +
                "\", continuing ...\n");
}

}  // namespace Brenn
