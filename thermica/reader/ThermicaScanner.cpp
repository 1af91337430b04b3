#include "thermica/reader/ThermicaScanner.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/core/ShortDecimal.h"
#include "foundation/services/ReaderDiagnostics.h"
#include "thermica/reader/ThermicaFormat.h"

namespace Brenn {

namespace Thmk {
namespace {

struct KeywordForm {
  const char* text;
  int token;
};

// Every accepted spelling of the keywords that do not begin with "$".
constexpr KeywordForm kWordForms[] = {
    {"UNITS", kUnits},
    {"UNIT", kUnits},
    {"SPACE", kSpace},
    {"TRAX", kTrax},
    {"TRAY", kTray},
    {"TRAZ", kTraz},
    {"ROTX", kRotx},
    {"ROTY", kRoty},
    {"ROTZ", kRotz},
    {"ORIGIN", kOrigin},
    {"PX", kPx},
    {"PY", kPy},
    {"PZ", kPz},
    {"DIRX", kDirx},
    {"DIRY", kDiry},
    {"DIRZ", kDirz},
    {"SHIFT", kShift},
    {"T1", kT1},
    {"T2", kT2},
    {"T3", kT3},
    {"POINT", kPoint},
    {"OBJECT", kObject},
    {"FACET", kFacet},
    {"BASE", kBase},
    {"ARC", kArc},
    {"P1", kP1},
    {"P2", kP2},
    {"P3", kP3},
    {"DIAM", kDiam},
    {"ANGLE1", kAngle1},
    {"ANGLE2", kAngle2},
    {"RECTANGLE", kRectangle},
    {"RECTAN", kRectangle},
    {"RECT", kRectangle},
    {"TRIANGLE", kTriangle},
    {"QUADRANGLE", kQuadrangle},
    {"QUADRA", kQuadrangle},
    {"TRAPEZE", kTrapeze},
    {"TRAPEZ", kTrapeze},
    {"DISC", kDisc},
    {"CONE", kCone},
    {"CYLINDER", kCylinder},
    {"SPHERE", kSphere},
    {"PRISM", kPrism},
    {"PARABOLE", kParabole},
    {"PARAB", kParabole},
    {"BOX5", kBox5},
    {"BOX6", kBox6},
    {"BOXCG5", kBoxcg5},
    {"BOXCG6", kBoxcg6},
    {"ANTENNA", kAntenna},
    {"DX", kDx},
    {"DY", kDy},
    {"DZ", kDz},
    {"P4", kP4},
    {"DIAM1", kDiam1},
    {"DIAM2", kDiam2},
    {"H1", kH1},
    {"H2", kH2},
    {"FOCUS", kFocus},
    {"FOCAL", kFocal},
    {"OFFSET", kOffset},
    {"LAX1", kLax1},
    {"LAX2", kLax2},
    {"ANGLE", kAngle},
    {"COLOUR", kColour},
    {"RED", kRed},
    {"GREEN", kGreen},
    {"YELLOW", kYellow},
    {"WHITE", kWhite},
    {"BLUE", kBlue},
    {"CYAN", kCyan},
    {"MAGENTA", kMagenta},
    {"BLACK", kBlack},
    {"NAME", kNameKeyword},
    {"ENCL", kEncl},
    {"NRAYS", kNrays},
    {"THICK", kThick},
    {"REFR_INDX_IF", kRefrIndxIf},
    {"REFR_INDX_UV", kRefrIndxUv},
    {"ALPHA", kAlpha},
    {"EPSILON", kEpsilon},
    {"SPEC", kSpec},
    {"SPECA", kSpeca},
    {"SPECE", kSpece},
    {"TAUA", kTaua},
    {"TAUE", kTaue},
    {"TAUA2", kTaua2},
    {"TAUAD", kTaua2},
    {"TAUE2", kTaue2},
    {"TAUED", kTaue2},
    {"MESH", kMesh},
    {"TMESH", kMesh},
    {"NODE", kNode},
    {"ELEM", kElem},
    {"SIDE", kSide},
    {"POS", kPos},
    {"NEG", kNeg},
    {"BOTH", kBoth},
    {"NONE", kNone},
    {"C_MATERIAL", kCMaterial},
    {"C_COATING", kCCoating},
    {"C_BCOATING", kCBcoating},
    {"D_NAME", kDName},
    {"D_MATERIAL", kDMaterial},
    {"D_COATING", kDCoating},
    {"D_BCOATING", kDBcoating},
};

// The words that may follow "$" (after blanks), longest first so that the
// first prefix found is the longest match.
constexpr KeywordForm kDollarForms[] = {
    {"C_PROPERTY", kCProperty},
    {"D_PROPERTY", kDProperty},
    {"THERMAL", kThermal},
    {"TSHAPE", kTshape},
    {"THERM", kThermal},
    {"DATA", kData},
    {"AXIS", kAxis},
    {"COPY", kCopy},
    {"INFO", kInfo},
    {"TEXT", kTextBlock},
    {"END", kEnd},
};

// The keywords that the reader names itself (never scanned).
constexpr KeywordForm kReaderForms[] = {
    {"MATERIAL", kMaterialName},
    {"TAUAD", kTauadName},
    {"TAUED", kTauedName},
};

// The length of the longest form listed.
template <std::size_t N>
constexpr std::size_t LongestForm(const KeywordForm (&forms)[N]) {
  std::size_t longest = 0;
  for (const KeywordForm& form : forms) {
    std::size_t length = 0;
    while (form.text[length] != '\0') ++length;
    if (length > longest) longest = length;
  }
  return longest;
}

constexpr std::size_t kLongestWordForm = LongestForm(kWordForms);

// The upper-case text of a word of at most 16 bytes as two numbers, its bytes
// in memory order and zeros after its end.
struct WordKey {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
};

// The word forms in an open-addressing hash table on their text (all upper
// case), so that a name costs one probe or two.
class WordTable {
 public:
  template <std::size_t N>
  explicit WordTable(const KeywordForm (&forms)[N]) {
    for (const KeywordForm& form : forms) {
      const std::size_t length = std::strlen(form.text);
      const WordKey key = KeyOf(form.text, length);
      std::size_t slot = Hash(key, length) & kMask;
      while (slots_[slot].token != 0) slot = (slot + 1) & kMask;
      slots_[slot] = {key, length, form.token};
    }
  }
  static WordKey KeyOf(const char* text, std::size_t length) {
    char bytes[16] = {};
    std::memcpy(bytes, text, length);
    WordKey key;
    std::memcpy(&key.low, bytes, 8);
    std::memcpy(&key.high, bytes + 8, 8);
    return key;
  }
  static std::size_t Hash(const WordKey& key, std::size_t length) {
    const std::uint64_t mixed =
        (key.low * 0x9E3779B97F4A7C15ull) ^ (key.high * 0xC2B2AE3D27D4EB4Full) ^ length;
    return static_cast<std::size_t>(mixed ^ (mixed >> 29));
  }
  // The token of the upper-case word, 0 when it is no word form.
  int Find(const WordKey& key, std::size_t length) const {
    for (std::size_t slot = Hash(key, length) & kMask;; slot = (slot + 1) & kMask) {
      const Slot& entry = slots_[slot];
      if (entry.token == 0) return 0;
      if (entry.length == length && entry.key.low == key.low && entry.key.high == key.high)
        return entry.token;
    }
  }

 private:
  static constexpr std::size_t kSize = 512;
  static constexpr std::size_t kMask = kSize - 1;
  struct Slot {
    WordKey key;
    std::size_t length = 0;
    int token = 0;
  };
  Slot slots_[kSize];
};

// Made when the program starts, so that a lookup does not check whether it
// was made.
const WordTable kWordTable(kWordForms);
// The words after "$" in a table of their own: a word read whole after "$"
// is found in one probe.
const WordTable kDollarTable(kDollarForms);
constexpr std::size_t kLongestDollarForm = LongestForm(kDollarForms);
static_assert(kLongestWordForm <= 16 && kLongestDollarForm <= 16,
              "a word table holds forms of at most 16 bytes");

}  // namespace

namespace {

constexpr void CopyKeyword(char (&to)[Keywords::kRoom], const char* prefix, const char* text) {
  std::size_t at = 0;
  for (const char* p : {prefix, text})
    for (; *p != '\0'; ++p) {
      // A keyword too long for its room stops the compilation here.
      if (at + 1 >= Keywords::kRoom) throw std::length_error("keyword text too long");
      to[at++] = *p;
    }
}

// Whether the zero-ended text a comes before b byte-wise.
constexpr bool TextBefore(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const unsigned char x = static_cast<unsigned char>(*a);
    const unsigned char y = static_cast<unsigned char>(*b);
    if (x != y || x == 0) return x < y;
  }
}

constexpr Keywords MakeKeywords() {
  Keywords keywords;
  for (const KeywordForm& form : kWordForms)
    if (keywords.text[form.token][0] == '\0') CopyKeyword(keywords.text[form.token], "", form.text);
  for (const KeywordForm& form : kDollarForms)
    if (keywords.text[form.token][0] == '\0')
      CopyKeyword(keywords.text[form.token], "$", form.text);
  for (const KeywordForm& form : kReaderForms)
    CopyKeyword(keywords.text[form.token], "", form.text);
  for (int t = 0; t < kTokenLimit; ++t) {
    if (keywords.text[t][0] == '\0') continue;
    int before = 0;
    for (int u = 0; u < kTokenLimit; ++u)
      if (keywords.text[u][0] != '\0' && TextBefore(keywords.text[u], keywords.text[t])) ++before;
    keywords.rank[t] = before + 1;
  }
  return keywords;
}

}  // namespace

// Made when the program is compiled: the parser asks for a keyword's text at
// every parameter it reads, the object builder for its rank.
constexpr Keywords kKeywords = MakeKeywords();

namespace {

bool Between(int token, int first, int last) { return token >= first && token <= last; }

KeywordRole RoleOf(int token) {
  if (token == kData || token == kEnd) return KeywordRole::kFrame;
  if (token == kAxis || token == kTshape || token == kCopy || token == kInfo ||
      token == kThermal || token == kCProperty || token == kDProperty || token == kTextBlock)
    return KeywordRole::kSection;
  if (token == kPoint || token == kShift || token == kFacet || token == kArc || token == kMesh ||
      Between(token, kRectangle, kAntenna))
    return KeywordRole::kItem;
  if (Between(token, kRed, kBlack) || Between(token, kPos, kNone)) return KeywordRole::kValue;
  return KeywordRole::kParameter;
}

int GroupOf(int token) {
  if (Between(token, kRed, kBlack)) return 1;
  if (Between(token, kPos, kNone)) return 2;
  return 0;
}

}  // namespace

std::vector<KeywordSpelling> KeywordTable() {
  static const std::vector<std::string> dollarTexts = [] {
    std::vector<std::string> texts;
    for (const KeywordForm& form : kDollarForms) texts.push_back(std::string("$") + form.text);
    return texts;
  }();
  std::vector<KeywordSpelling> table;
  for (const KeywordForm& form : kWordForms)
    table.push_back({form.text, form.token, RoleOf(form.token), GroupOf(form.token)});
  for (std::size_t i = 0; i < std::size(kDollarForms); ++i)
    table.push_back({dollarTexts[i].c_str(), kDollarForms[i].token, RoleOf(kDollarForms[i].token),
                     0});
  return table;
}

}  // namespace Thmk

namespace {

bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// A byte of a character outside ASCII (in UTF-8 or a one-byte code page):
// a letter of a name, kept as the file has it.
bool IsWideByte(int c) { return c >= 0x80 && c <= 0xFF; }
// The bytes that may continue a name, as a table (c is -1 past the end).
struct NameChars {
  bool table[257] = {};
  NameChars() {
    for (int c = 0; c < 256; ++c)
      table[c + 1] = IsLetter(c) || IsWideByte(c) || IsDigit(c) || c == '_' || c == '"' ||
                     c == '+' || c == '-' || c == '.';
  }
};
const NameChars kNameChars;
bool IsNameChar(int c) { return kNameChars.table[c + 1]; }
int Upper(int c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

// What a byte may start, one table lookup per byte.
enum ByteClass : unsigned char {
  kOtherByte,
  kBlankByte,  // blank, tab, carriage return, continuation mark
  kFeedByte,
  kCommentByte,
  kDollarByte,
  kZeroByte,  // a NUL byte, or the zero kept after the data
  kNameByte,
  kNumberByte  // digit, ".", "+", "-"
};
struct ByteClasses {
  ByteClass table[256] = {};
  ByteClasses() {
    for (int c = 0; c < 256; ++c) {
      ByteClass kind = kOtherByte;
      if (c == ' ' || c == '\t' || c == '\r' || c == '&') kind = kBlankByte;
      if (c == '\n') kind = kFeedByte;
      if (c == '#') kind = kCommentByte;
      if (c == '$') kind = kDollarByte;
      if (c == 0) kind = kZeroByte;
      if (IsLetter(c) || IsWideByte(c) || c == '_') kind = kNameByte;
      if (IsDigit(c) || c == '.' || c == '+' || c == '-') kind = kNumberByte;
      table[c] = kind;
    }
  }
};
const ByteClasses kByteClasses;

bool IsDigitByte(unsigned char c) { return static_cast<unsigned char>(c - '0') < 10; }

// The bytes of the word upper-cased; every byte must be below 0x80.
std::uint64_t UpperWord(std::uint64_t w) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  const std::uint64_t fromA = w + kOnes * (0x80 - 'a');      // top bit: byte >= 'a'
  const std::uint64_t pastZ = w + kOnes * (0x80 - 'z' - 1);  // top bit: byte > 'z'
  return w ^ (((fromA & ~pastZ) & (kOnes * 0x80)) >> 2);
}

// Whether the name bytes [text, text + length) are all ASCII, as every
// keyword is.
bool AsciiName(const unsigned char* text, std::size_t length) {
  unsigned char any = 0;
  for (std::size_t i = 0; i < length; ++i) any |= text[i];
  return any < 0x80;
}

// The word key of the name bytes [text, text + length), length at most 16,
// with 16 bytes readable from text; every byte below 0x80.
Thmk::WordKey UpperKey(const unsigned char* text, std::size_t length) {
  Thmk::WordKey key;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  std::memcpy(&key.low, text, 8);
  std::memcpy(&key.high, text + 8, 8);
  if (length < 8) {
    key.low &= (std::uint64_t(1) << (8 * length)) - 1;
    key.high = 0;
  } else if (length < 16) {
    key.high &= (std::uint64_t(1) << (8 * (length - 8))) - 1;
  }
#else
  char bytes[16] = {};
  std::memcpy(bytes, text, length);
  std::memcpy(&key.low, bytes, 8);
  std::memcpy(&key.high, bytes + 8, 8);
#endif
  key.low = UpperWord(key.low);
  key.high = UpperWord(key.high);
  return key;
}

}  // namespace

ThermicaScanner::ThermicaScanner(std::istream& in) : in_(in), buffer_(kPad, '\0') {}

ThermicaScanner::ThermicaScanner(const std::string& bytes)
    : owned_(std::make_unique<std::istringstream>(bytes)), in_(*owned_), buffer_(kPad, '\0') {}

void ThermicaScanner::Refill() {
  if (start_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
    end_ -= start_;
    pos_ -= start_;
    start_ = 0;
  }
  if (buffer_.size() < end_ + kChunk + kPad) buffer_.resize(end_ + kChunk + kPad);
  in_.read(buffer_.data() + end_, static_cast<std::streamsize>(kChunk));
  const std::streamsize got = in_.gcount();
  if (in_.bad()) throw ThermicaScanError("input in flex scanner failed");
  end_ += static_cast<std::size_t>(got);
  buffer_[end_] = '\0';
  if (got == 0 || in_.eof()) inputDone_ = true;
  refillAt_ = inputDone_              ? ~std::size_t(0)
              : end_ >= kLookahead ? end_ - kLookahead + 1
                                   : 0;
}

void ThermicaScanner::FollowReaderLine() {
  followLines_ = true;
  SetReaderLine(line_);
}

int ThermicaScanner::PeekRefilling(std::size_t k) {
  while (pos_ + k >= end_) {
    if (inputDone_) return -1;
    Refill();
  }
  return static_cast<unsigned char>(buffer_[pos_ + k]);
}

int ThermicaScanner::LexAny() {
  textReady_ = false;
  namePending_ = false;
  for (;;) {
    const unsigned char* const base = reinterpret_cast<const unsigned char*>(buffer_.data());
    // Blanks, continuation marks and line feeds; the zero after the data
    // ends the run.
    const unsigned char* p = base + pos_;
    ByteClass kind;
    for (;;) {
      kind = kByteClasses.table[*p];
      if (kind == kBlankByte) {
        ++p;
      } else if (kind == kFeedByte) {
        ++line_;
        if (followLines_) SetReaderLine(line_);
        ++p;
      } else {
        break;
      }
    }
    if (p != base + pos_) joined_ = false;
    pos_ = static_cast<std::size_t>(p - base);
    start_ = pos_;
    if (pos_ >= refillAt_) {
      Refill();
      continue;
    }
    int token = -1;
    switch (kind) {
      case kCommentByte:
        joined_ = false;
        SkipComment();
        continue;
      case kDollarByte:
        token = QuickDollar();
        return token >= 0 ? token : ScanDollar();
      case kZeroByte:
        if (pos_ == end_) return Token(Thmk::kEndOfInput);
        ++pos_;
        return Token(Thmk::kNulByte);
      case kNameByte:
        token = QuickNameOrKeyword();
        return token >= 0 ? token : ScanNameOrKeyword();
      case kNumberByte: {
        token = QuickNumber();
        if (token >= 0) return token;
        if (token == -1) {
          const std::size_t length = NumberLength();
          if (length > 0) {
            pos_ += length;
            Token(Thmk::kNumber);
            value_.number = NumberValue();
            generalForm_ = IsThermicaGeneralForm(TextView());
            return Thmk::kNumber;
          }
        }
        break;
      }
      default:
        break;
    }
    const int c = static_cast<unsigned char>(buffer_[pos_]);
    ++pos_;
    return Token(c);
  }
}

int ThermicaScanner::LexNumber() {
  // Most numbers are unsigned decimals already in the "%g" form of their
  // value, without an exponent: they are cut here, by a short way. Anything
  // else, and anything near the end of the data read so far (which only a
  // number too long for the "%g" form reaches), takes the general way.
  const unsigned char* const first = reinterpret_cast<const unsigned char*>(buffer_.data()) + pos_;
  const unsigned char* q = first;
  std::uint64_t mantissa = 0;
  while (IsDigitByte(*q)) mantissa = mantissa * 10 + static_cast<std::uint64_t>(*q++ - '0');
  const std::size_t whole = static_cast<std::size_t>(q - first);
  if (whole == 0 || whole > 6 || (whole > 1 && *first == '0')) return LexNumberSlow();
  std::size_t places = 0;
  if (*q == '.') {
    const unsigned char* const fraction = ++q;
    while (IsDigitByte(*q)) mantissa = mantissa * 10 + static_cast<std::uint64_t>(*q++ - '0');
    places = static_cast<std::size_t>(q - fraction);
    if (places == 0 || places > 9 || q[-1] == '0') return LexNumberSlow();
    if (*first != '0') {
      if (whole + places > 6) return LexNumberSlow();
    } else {
      std::size_t zeros = 0;
      while (fraction[zeros] == '0') ++zeros;
      if (zeros > 3 || places - zeros > 6) return LexNumberSlow();
    }
  }
  if (*q == 'e' || *q == 'E') return LexNumberSlow();
  StartToken();
  pos_ += static_cast<std::size_t>(q - first);
  length_ = pos_ - start_;
  generalForm_ = true;
  value_.number = ShortDecimalQuotient(mantissa, places);
  return Thmk::kNumber;
}

int ThermicaScanner::LexNumberSlow() {
  StartToken();
  const int token = QuickNumber();
  return token >= 0 ? token : LexAny();
}

int ThermicaScanner::LexName() {
  StartToken();
  const int token = QuickNameOrKeyword();
  return token >= 0 ? token : LexAny();
}

int ThermicaScanner::LexDollar() {
  StartToken();
  const int token = QuickDollar();
  return token >= 0 ? token : LexAny();
}

int ThermicaScanner::QuickNameOrKeyword() {
  const unsigned char* const first = reinterpret_cast<const unsigned char*>(buffer_.data()) + pos_;
  const unsigned char* const end = reinterpret_cast<const unsigned char*>(buffer_.data()) + end_;
  const unsigned char* q = first + 1;
  while (kNameChars.table[*q + 1]) ++q;
  if (q == end && !inputDone_) return -1;
  const std::size_t length = static_cast<std::size_t>(q - first);
  pos_ += length;
  Token(Thmk::kName);
  if (length <= Thmk::kLongestWordForm && AsciiName(first, length)) {
    if (const int token = Thmk::kWordTable.Find(UpperKey(first, length), length)) return token;
  }
  namePending_ = true;
  return Thmk::kName;
}

int ThermicaScanner::QuickDollar() {
  const unsigned char* const first = reinterpret_cast<const unsigned char*>(buffer_.data()) + pos_;
  const unsigned char* const end = reinterpret_cast<const unsigned char*>(buffer_.data()) + end_;
  const unsigned char* q = first + 1;
  while (*q == ' ') ++q;
  if (!inputDone_ && end - q < 16) return -1;
  const std::size_t word = static_cast<std::size_t>(q - first);
  // The word read whole is the longest match when it is a form itself (a
  // longer form would have to be longer than the word).
  const unsigned char* r = q;
  while (kNameChars.table[*r + 1]) ++r;
  const std::size_t run = static_cast<std::size_t>(r - q);
  if (run > 0 && run <= Thmk::kLongestDollarForm && AsciiName(q, run)) {
    if (const int token = Thmk::kDollarTable.Find(UpperKey(q, run), run)) {
      pos_ += word + run;
      Token(token);
      if (token == Thmk::kTextBlock) SkipTextBlock();
      return token;
    }
  }
  // Otherwise the forms are tried longest first; the zero after the data
  // stops a comparison there.
  const int head = Upper(*q);
  for (const Thmk::KeywordForm& form : Thmk::kDollarForms) {
    if (form.text[0] != head) continue;
    std::size_t i = 1;
    while (form.text[i] != '\0' && Upper(q[i]) == form.text[i]) ++i;
    if (form.text[i] != '\0') continue;
    pos_ += word + i;
    Token(form.token);
    if (form.token == Thmk::kTextBlock) SkipTextBlock();
    return form.token;
  }
  pos_ += word;
  length_ = 1;
  return '$';
}

int ThermicaScanner::QuickNumber() {
  const unsigned char* const first = reinterpret_cast<const unsigned char*>(buffer_.data()) + pos_;
  const unsigned char* const end = reinterpret_cast<const unsigned char*>(buffer_.data()) + end_;
  // The same matches as NumberLength(), with the digits gathered on the way.
  const auto exponentEnd = [](const unsigned char* r) -> const unsigned char* {
    if (*r != 'e' && *r != 'E') return nullptr;
    ++r;
    if (*r == '+' || *r == '-') ++r;
    if (!IsDigitByte(*r)) return nullptr;
    while (IsDigitByte(*r)) ++r;
    return r;
  };
  const unsigned char* q = first;
  const bool sign = *q == '+' || *q == '-';
  if (sign) ++q;
  std::uint64_t mantissa = 0;
  const unsigned char* const integer = q;
  while (IsDigitByte(*q)) mantissa = mantissa * 10 + static_cast<std::uint64_t>(*q++ - '0');
  const unsigned char* const integerEnd = q;
  const unsigned char* best = nullptr;
  const unsigned char* exponent = nullptr;
  std::size_t places = 0;
  if (integerEnd > integer) {
    best = integerEnd;
    if (*q == '.') {
      // "12." is a number only without a sign; "-12." is -12 and ".".
      if (!sign) best = integerEnd + 1;
      const unsigned char* const fraction = ++q;
      while (IsDigitByte(*q)) mantissa = mantissa * 10 + static_cast<std::uint64_t>(*q++ - '0');
      places = static_cast<std::size_t>(q - fraction);
      if (places > 0) best = q;
    }
    exponent = exponentEnd(q);
  } else if (*q == '.') {
    const unsigned char* const fraction = ++q;
    while (IsDigitByte(*q)) mantissa = mantissa * 10 + static_cast<std::uint64_t>(*q++ - '0');
    places = static_cast<std::size_t>(q - fraction);
    if (places > 0) {
      best = q;
      exponent = exponentEnd(q);
    }
  }
  // The match may go on past the data read so far.
  if (!inputDone_ && (exponent != nullptr ? exponent : q) + 3 > end) return -1;
  if (best == nullptr) return -2;
  if (exponent != nullptr) best = exponent;
  pos_ += static_cast<std::size_t>(best - first);
  Token(Thmk::kNumber);
  // The "%g" form, from what the match found: no "+", no exponent, whole
  // digits without a leading zero, and either no point or a fraction that
  // does not end in a zero.
  const std::size_t wholeDigits = static_cast<std::size_t>(integerEnd - integer);
  bool general = exponent == nullptr && *first != '+' && wholeDigits > 0 &&
                 (wholeDigits == 1 || *integer != '0');
  if (general && best != integerEnd) general = places > 0 && best[-1] != '0';
  if (general) {
    if (*integer != '0') {
      general = wholeDigits + places <= 6;
    } else {
      // "0", or "0." and a fraction: its zeros before the first digit.
      std::size_t zeros = 0;
      while (zeros < places && integerEnd[1 + zeros] == '0') ++zeros;
      general = places - zeros <= 6 && zeros <= 3;
    }
  }
  generalForm_ = general;
  // Short decimals convert exactly from the digits gathered.
  const std::size_t digits = static_cast<std::size_t>(integerEnd - integer) + places;
  if (exponent == nullptr && digits <= 19 && IsShortDecimal(mantissa, places)) {
    const double value = ShortDecimalQuotient(mantissa, places);
    value_.number = *first == '-' ? -value : value;
  } else {
    value_.number = NumberValue();
  }
  return Thmk::kNumber;
}

double ThermicaScanner::NumberValue() {
  const char* first = buffer_.data() + start_;
  const char* last = first + length_;
  // Most numbers are short decimals without an exponent.
  double value = 0.0;
  if (ReadShortDecimal(first, last, value)) return value;
  const char* digits = *first == '+' ? first + 1 : first;
  const std::from_chars_result result = std::from_chars(digits, last, value);
  if (result.ec == std::errc() && result.ptr == last) return value;
  // Out of range (overflow to infinity, underflow to a subnormal or zero):
  // the C conversion gives the value the format has always had.
  numberText_.assign(first, length_);
  return std::strtod(numberText_.c_str(), nullptr);
}

void ThermicaScanner::SkipComment() {
  // Up to the line feed, which is left for the line count.
  for (;;) {
    const char* from = buffer_.data() + pos_;
    const void* feed = std::memchr(from, '\n', end_ - pos_);
    if (feed != nullptr) {
      pos_ += static_cast<std::size_t>(static_cast<const char*>(feed) - from);
      return;
    }
    pos_ = end_;
    start_ = pos_;
    if (Peek() < 0) return;
  }
}

int ThermicaScanner::ScanDollar() {
  // Blanks between "$" and its word belong to the keyword; when no keyword
  // follows they would be skipped anyway, so they are consumed either way.
  std::size_t blanks = 0;
  while (Peek(1 + blanks) == ' ') ++blanks;
  const std::size_t word = 1 + blanks;
  for (const Thmk::KeywordForm& form : Thmk::kDollarForms) {
    const std::size_t length = std::strlen(form.text);
    std::size_t i = 0;
    while (i < length && Upper(Peek(word + i)) == form.text[i]) ++i;
    if (i < length) continue;
    pos_ += word + length;
    Token(form.token);
    if (form.token == Thmk::kTextBlock) SkipTextBlock();
    return form.token;
  }
  pos_ += word;
  length_ = 1;
  return '$';
}

void ThermicaScanner::SkipTextBlock() {
  // The block runs up to the next "$", which starts the next token. The
  // token's own text is kept apart, so that the block needs no buffer.
  Text();
  for (;;) {
    start_ = pos_;
    const int c = Peek();
    if (c < 0 || c == '$') return;
    if (c == '\n') {
      ++line_;
      if (followLines_) SetReaderLine(line_);
    }
    ++pos_;
  }
}

int ThermicaScanner::ScanNameOrKeyword() {
  std::size_t length = 1;
  while (IsNameChar(Peek(length))) ++length;
  pos_ += length;
  Token(Thmk::kName);
  const unsigned char* text = reinterpret_cast<const unsigned char*>(buffer_.data()) + start_;
  if (length <= Thmk::kLongestWordForm && AsciiName(text, length)) {
    if (const int token = Thmk::kWordTable.Find(UpperKey(text, length), length)) return token;
  }
  namePending_ = true;
  return Thmk::kName;
}

std::size_t ThermicaScanner::NumberLength() {
  // The end of an exponent ([eE][+-]?digits) starting at p, or 0.
  const auto exponentEnd = [this](std::size_t p) -> std::size_t {
    const int e = Peek(p);
    if (e != 'e' && e != 'E') return 0;
    std::size_t q = p + 1;
    if (Peek(q) == '+' || Peek(q) == '-') ++q;
    if (!IsDigit(Peek(q))) return 0;
    while (IsDigit(Peek(q))) ++q;
    return q;
  };
  const auto digitsEnd = [this](std::size_t p) {
    while (IsDigit(Peek(p))) ++p;
    return p;
  };

  std::size_t i = 0;
  const bool sign = Peek(0) == '+' || Peek(0) == '-';
  if (sign) i = 1;
  const std::size_t integerEnd = digitsEnd(i);
  std::size_t best = 0;
  if (integerEnd > i) {
    best = integerEnd;
    if (Peek(integerEnd) == '.') {
      // "12." is a number only without a sign; "-12." is -12 and ".".
      if (!sign) best = integerEnd + 1;
      const std::size_t fractionEnd = digitsEnd(integerEnd + 1);
      if (fractionEnd > integerEnd + 1) best = fractionEnd;
      if (const std::size_t e = exponentEnd(fractionEnd)) best = e;
    } else if (const std::size_t e = exponentEnd(integerEnd)) {
      best = e;
    }
  } else if (Peek(i) == '.') {
    const std::size_t fractionEnd = digitsEnd(i + 1);
    if (fractionEnd > i + 1) {
      best = fractionEnd;
      if (const std::size_t e = exponentEnd(fractionEnd)) best = e;
    }
  }
  return best;
}

bool IsThermicaGeneralForm(std::string_view text) {
  const auto digit = [&text](std::size_t i) {
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
  };
  std::size_t i = text.size() > 0 && text[0] == '-' ? 1 : 0;
  const std::size_t whole = i;
  while (digit(i)) ++i;
  const std::size_t wholeDigits = i - whole;
  if (wholeDigits == 0 || (wholeDigits > 1 && text[whole] == '0')) return false;
  std::size_t fractionDigits = 0;
  if (i < text.size()) {
    if (text[i] != '.') return false;
    const std::size_t fraction = ++i;
    while (digit(i)) ++i;
    fractionDigits = i - fraction;
    if (i != text.size() || fractionDigits == 0 || text[i - 1] == '0') return false;
  }
  if (text[whole] != '0') return wholeDigits + fractionDigits <= 6;
  // "0", or "0." and a fraction: count its zeros before the first digit.
  std::size_t zeros = 0;
  while (zeros < fractionDigits && text[whole + 2 + zeros] == '0') ++zeros;
  return fractionDigits - zeros <= 6 && zeros <= 3;
}

int thmk_lex(ThermicaScanner& scanner) { return scanner.Lex(); }

const ThermicaTokenValue& thmk_lval(const ThermicaScanner& scanner) { return scanner.Value(); }

void thmk_error(const ThermicaScanner& scanner, const std::string& message, std::ostream& out) {
  if (ReaderDiagnostics::Current() != nullptr) {
    // The diagnostics name the file and the line: the message holds no
    // second line number.
    SetReaderLine(scanner.Line());
    out << "Error: " << message << " at \"" << scanner.Text() << "\", continuing ...\n";
  } else {
    out << "line " << scanner.Line() << ": " << message << " at \"" << scanner.Text()
        << "\", continuing ...\n";
  }
  out.flush();
}

}  // namespace Brenn
