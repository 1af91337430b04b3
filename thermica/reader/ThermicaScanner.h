// The tokenizer of Thermica geometry files.
//
// A longest-match scanner over a stream, case-insensitive for keywords. It
// hands out keyword tokens, numbers (value as a double), names (value as the
// text written, case kept), the "$TEXT" block token and every other byte as a
// single-character token (its code, 1..255). Comments ("#" to the end of the
// line), the continuation mark "&", blanks, tabs and carriage returns are
// skipped; line feeds are counted for messages. The input is read in chunks,
// so memory stays bounded by the longest token, whatever the size of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Brenn {

// Token codes. 0 is the end of the input; 1..255 are single characters.
namespace Thmk {
enum Token : int {
  kEndOfInput = 0,
  // A NUL byte in the text: a character that fits nowhere in the grammar (its
  // code 0 would otherwise read as the end of the input).
  kNulByte = 256,
  kNumber,
  kName,
  kTextBlock,
  // File sections and placement.
  kData,
  kUnits,
  kSpace,
  kAxis,
  kTrax,
  kTray,
  kTraz,
  kRotx,
  kRoty,
  kRotz,
  kOrigin,
  kPx,
  kPy,
  kPz,
  kDirx,
  kDiry,
  kDirz,
  kShift,
  kT1,
  kT2,
  kT3,
  kTshape,
  kPoint,
  kCopy,
  kObject,
  kFacet,
  kBase,
  kArc,
  kP1,
  kP2,
  kP3,
  kDiam,
  kAngle1,
  kAngle2,
  // Shape words.
  kRectangle,
  kTriangle,
  kQuadrangle,
  kTrapeze,
  kDisc,
  kCone,
  kCylinder,
  kSphere,
  kPrism,
  kParabole,
  kBox5,
  kBox6,
  kBoxcg5,
  kBoxcg6,
  kAntenna,
  // Shape parameters.
  kDx,
  kDy,
  kDz,
  kP4,
  kDiam1,
  kDiam2,
  kH1,
  kH2,
  kFocus,
  kFocal,
  kOffset,
  kLax1,
  kLax2,
  kAngle,
  // Information.
  kInfo,
  kColour,
  kRed,
  kGreen,
  kYellow,
  kWhite,
  kBlue,
  kCyan,
  kMagenta,
  kBlack,
  // Thermal.
  kThermal,
  kNameKeyword,
  kEncl,
  kNrays,
  kThick,
  kRefrIndxIf,
  kRefrIndxUv,
  kAlpha,
  kEpsilon,
  kSpec,
  kSpeca,
  kSpece,
  kTaua,
  kTaue,
  kTaua2,
  kTaue2,
  // Mesh.
  kMesh,
  kNode,
  kElem,
  kSide,
  kPos,
  kNeg,
  kBoth,
  kNone,
  // Properties.
  kCProperty,
  kCMaterial,
  kCCoating,
  kCBcoating,
  kDProperty,
  kDName,
  kDMaterial,
  kDCoating,
  kDBcoating,
  kEnd,
  // Keywords the reader names itself in the parameter tables; never scanned.
  kMaterialName,
  kTauadName,
  kTauedName,
  kTokenLimit
};

// The keyword texts of the tokens and their order.
struct Keywords {
  // A power of two: a text's token is its offset in the table, shifted.
  static constexpr std::size_t kRoom = 32;
  // The first form listed for each token, "$" keywords with their "$";
  // empty for the tokens that are no keywords.
  char text[kTokenLimit][kRoom] = {};
  // The place of each token's text among all the texts in byte-wise order,
  // 1 and up; 0 for no text.
  int rank[kTokenLimit] = {};
};
extern const Keywords kKeywords;

// The canonical upper-case spelling of a keyword token ("RECTANGLE" for all
// its forms, "$THERMAL", "TAUA2", ...); empty for other tokens.
inline const char* KeywordText(int token) {
  if (token < 0 || token >= kTokenLimit) return "";
  return kKeywords.text[token];
}
// The token whose KeywordText() is the text at this address; 0 for any other
// address (a keyword is known by the address of its text).
inline int KeywordToken(const char* text) {
  const auto at = reinterpret_cast<std::uintptr_t>(text);
  const auto first = reinterpret_cast<std::uintptr_t>(&kKeywords.text[0][0]);
  const std::uintptr_t offset = at - first;
  if (at < first || offset >= sizeof kKeywords.text || offset % Keywords::kRoom != 0) return 0;
  return static_cast<int>(offset / Keywords::kRoom);
}
// The place of the keyword text at this address among all keyword texts in
// byte-wise order (as std::string_view compares), so that keywords are put in
// order by number; 0 for any address that is no keyword text.
inline int KeywordRank(const char* text) { return kKeywords.rank[KeywordToken(text)]; }

// Where a keyword stands in a file, so that what walks the keywords knows what
// one occurrence spans:
// - kFrame: "$DATA", "$END", alone;
// - kSection: a "$" word that opens a section, up to the next "$" word or
//   object ("$COPY" up to the end of the id path it names);
// - kParameter: the keyword, "=" and one value (a number, a name, a tuple, a
//   "POINT" definition or an id path);
// - kItem: a shape item: the word, "/" and its name or point, then its
//   parameters;
// - kValue: a word that is a parameter's value (a colour, a mesh side).
enum class KeywordRole : unsigned char { kFrame, kSection, kParameter, kItem, kValue };

// One spelling the scanner takes as a keyword, in any mix of case; a "$"
// word is given with its "$". group tells the values of one parameter apart
// from those of another (1 colours, 2 mesh sides; 0 for other roles).
struct KeywordSpelling {
  const char* text;
  int token;
  KeywordRole role;
  int group;
};
// The reader's table of keywords: every spelling, in the scanner's order.
std::vector<KeywordSpelling> KeywordTable();
}  // namespace Thmk

// A condition under which the scan cannot go on (a read error of the input).
class ThermicaScanError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The value of the last token: the number of a number token, the text of a
// name token.
struct ThermicaTokenValue {
  double number = 0.0;
  std::string text;
};

namespace Thmk {
// What a byte starts, for Lex(): punctuation ("=", ",", brackets, "<",
// ">", "/": a token of its own wherever it stands), a number (a digit, ".",
// "+", "-"), a name (a letter, "_"), a "$" word, or something else.
enum Start : unsigned char {
  kOtherStart = 0,
  kPunctuationStart,
  kNumberStart,
  kNameStart,
  kDollarStart
};
struct Starts {
  unsigned char kind[256] = {};
};
constexpr Starts MakeStarts() {
  Starts starts;
  for (int c = 0; c < 256; ++c) {
    unsigned char kind = kOtherStart;
    if (c == '=' || c == ',' || c == '(' || c == ')' || c == '<' || c == '>' || c == '/')
      kind = kPunctuationStart;
    if ((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-') kind = kNumberStart;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_') kind = kNameStart;
    if (c == '$') kind = kDollarStart;
    starts.kind[c] = kind;
  }
  return starts;
}
inline constexpr Starts kStarts = MakeStarts();
}  // namespace Thmk

class ThermicaScanner {
 public:
  // Scans the stream, which must outlive the scanner. Line counting starts at 1.
  explicit ThermicaScanner(std::istream& in);
  // Scans a copy of the bytes.
  explicit ThermicaScanner(const std::string& bytes);
  ThermicaScanner(const ThermicaScanner&) = delete;
  ThermicaScanner& operator=(const ThermicaScanner&) = delete;

  // The next token; 0 at the end of the input (and at every call after it).
  // Throws ThermicaScanError when the input cannot be read.
  int Lex() {
    // Punctuation ("=", ",", brackets), at the scan position or after one
    // blank, is nearly half the tokens: it is cut here, the rest in LexAny().
    // The zero after the data is neither, so no bound is checked.
    const char* const data = buffer_.data();
    std::size_t at = pos_;
    at += data[at] == ' ';
    joined_ = at == pos_;
    const unsigned char c = static_cast<unsigned char>(data[at]);
    const int start = Thmk::kStarts.kind[c];
    if (start == Thmk::kPunctuationStart) {
      textReady_ = false;
      namePending_ = false;
      start_ = at;
      pos_ = at + 1;
      length_ = 1;
      return c;
    }
    // The blank passed over stays passed over. Numbers, names and "$" words
    // with the lookahead their quick ways need go to those ways at once.
    pos_ = at;
    if (at < refillAt_) {
      if (start == Thmk::kNumberStart) return LexNumber();
      if (start == Thmk::kNameStart) return LexName();
      if (start == Thmk::kDollarStart) return LexDollar();
    }
    return LexAny();
  }

  // The text of the last token as matched (empty at the end of the input).
  // Tokens are cut as views of the read buffer; the text is copied out only
  // when asked for.
  const std::string& Text() const {
    if (!textReady_) {
      text_.assign(buffer_.data() + start_, length_);
      textReady_ = true;
    }
    return text_;
  }
  // The same text as a view of the read buffer, valid until the next Lex().
  std::string_view TextView() const { return std::string_view(buffer_.data() + start_, length_); }
  // The value of the last token; the text of a name is copied out of the read
  // buffer when first asked for.
  const ThermicaTokenValue& Value() const {
    if (namePending_) {
      value_.text.assign(buffer_.data() + start_, length_);
      namePending_ = false;
    }
    return value_;
  }
  // Whether the last token follows the one before it with nothing between
  // them (no blank, line end or comment): "2D-3" is the number 2 joined to
  // the name "D".
  bool JoinedToLast() const { return joined_; }
  // The current line: 1 plus the line feeds consumed so far.
  int Line() const { return line_; }
  // From now on the reader diagnostics name the current line, whenever it
  // changes (SetReaderLine).
  void FollowReaderLine();
  // Whether the last token, a number, is written as "%g" writes its value
  // (see IsThermicaGeneralForm), told while it was cut.
  bool NumberInGeneralForm() const { return generalForm_; }

 private:
  static constexpr std::size_t kChunk = 65536;
  // Bytes kept readable past the end of the data: a zero byte at the end
  // stops every run of a character class, and a keyword is read as two
  // eight-byte words.
  static constexpr std::size_t kPad = 32;
  // The bytes a token may take before the quick way gives it to the careful
  // one, which refills as it goes.
  static constexpr std::size_t kLookahead = 64;

  int LexAny();
  // A token starts at the current position.
  void StartToken() {
    textReady_ = false;
    namePending_ = false;
    start_ = pos_;
  }
  // A number, a name or a "$" word at the current position, kLookahead bytes
  // before a refill is due: cut by the quick way, by LexAny() when that
  // cannot.
  [[gnu::noinline]] int LexNumber();
  [[gnu::noinline]] int LexNumberSlow();
  [[gnu::noinline]] int LexName();
  [[gnu::noinline]] int LexDollar();
  // The byte at offset k from the current position, or -1 past the end.
  int Peek(std::size_t k = 0) {
    if (pos_ + k < end_) return static_cast<unsigned char>(buffer_[pos_ + k]);
    return PeekRefilling(k);
  }
  int PeekRefilling(std::size_t k);
  // Reads the next chunk; the bytes from the start of the current token on
  // are kept.
  void Refill();
  // Ends the token at the current position.
  int Token(int token) {
    length_ = pos_ - start_;
    return token;
  }

  int ScanDollar();
  int ScanNameOrKeyword();
  // The quick ways over the read buffer: the token starts at pos_, and either
  // kLookahead bytes follow or the input is done. Each returns -1 when the
  // token reaches the end of the data read so far, for the careful way.
  // They are the scan of nearly every token, so they are put in place in LexAny().
  [[gnu::always_inline]] inline int QuickDollar();
  [[gnu::always_inline]] inline int QuickNameOrKeyword();
  [[gnu::always_inline]] inline int QuickNumber();
  // The length of the number that starts at the current position, 0 if none.
  std::size_t NumberLength();
  // The value of the number token just cut.
  double NumberValue();
  void SkipComment();
  void SkipTextBlock();

  std::unique_ptr<std::istringstream> owned_;
  std::istream& in_;
  std::vector<char> buffer_;
  // The current token is buffer_[start_, start_ + length_); pos_ is where
  // the scan goes on.
  std::size_t start_ = 0;
  std::size_t length_ = 0;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool inputDone_ = false;
  bool followLines_ = false;
  // The quick ways need kLookahead bytes after a token's start: from this
  // position on the input is read further first (never once it is done).
  std::size_t refillAt_ = 0;
  int line_ = 1;
  mutable std::string text_;
  mutable bool textReady_ = false;
  // The last token is a name whose text is not yet in value_.
  mutable bool namePending_ = false;
  // The text of a number that needs the C conversion (kept for its buffer).
  std::string numberText_;
  mutable ThermicaTokenValue value_;
  // The last number token is written in the "%g" form of its value.
  bool generalForm_ = false;
  bool joined_ = false;
};

// Whether a number as written is the text "%g" makes of its value: a plain
// decimal of at most six significant digits, the first of them at most four
// places after the point, without a "+", leading or trailing zeros.
bool IsThermicaGeneralForm(std::string_view text);

// The next token of the scanner (its value in thmk_lval).
int thmk_lex(ThermicaScanner& scanner);
const ThermicaTokenValue& thmk_lval(const ThermicaScanner& scanner);
// Prints "line <n>: <message> at "<token text>", continuing ..." and a line
// feed on out, then flushes out.
void thmk_error(const ThermicaScanner& scanner, const std::string& message, std::ostream& out);

}  // namespace Brenn
