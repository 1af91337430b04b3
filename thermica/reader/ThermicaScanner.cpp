#include "thermica/reader/ThermicaScanner.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>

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

constexpr std::size_t kLongestWordForm = 12;

// The word forms in an open-addressing hash table on their text (all upper
// case), so that a name costs one probe or two.
class WordTable {
 public:
  WordTable() {
    for (const KeywordForm& form : kWordForms) {
      const std::size_t length = std::strlen(form.text);
      std::size_t slot = Hash(form.text, length) & kMask;
      while (slots_[slot].token != 0) slot = (slot + 1) & kMask;
      Slot& entry = slots_[slot];
      std::memcpy(entry.text, form.text, length);
      entry.length = length;
      entry.token = form.token;
    }
  }
  static std::size_t Hash(const char* text, std::size_t length) {
    std::size_t hash = 2166136261u;
    for (std::size_t i = 0; i < length; ++i)
      hash = (hash ^ static_cast<unsigned char>(text[i])) * 16777619u;
    return hash;
  }
  // The token of the upper-case text, 0 when it is no word form.
  int Find(const char* upper, std::size_t length, std::size_t hash) const {
    for (std::size_t slot = hash & kMask;; slot = (slot + 1) & kMask) {
      const Slot& entry = slots_[slot];
      if (entry.token == 0) return 0;
      if (entry.length == length && std::memcmp(entry.text, upper, length) == 0) return entry.token;
    }
  }

 private:
  static constexpr std::size_t kSize = 512;
  static constexpr std::size_t kMask = kSize - 1;
  struct Slot {
    char text[kLongestWordForm] = {};
    std::size_t length = 0;
    int token = 0;
  };
  Slot slots_[kSize];
};

const WordTable& WordKeywords() {
  static const WordTable table;
  return table;
}

}  // namespace

const char* KeywordText(int token) {
  // The first form listed for each token; "$" keywords with their "$".
  static const auto texts = [] {
    std::array<std::string, kTokenLimit> result;
    for (const KeywordForm& form : kWordForms)
      if (result[form.token].empty()) result[form.token] = form.text;
    for (const KeywordForm& form : kDollarForms)
      if (result[form.token].empty()) result[form.token] = std::string("$") + form.text;
    return result;
  }();
  if (token < 0 || token >= kTokenLimit) return "";
  return texts[token].c_str();
}

}  // namespace Thmk

namespace {

bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// The bytes that may continue a name, as a table (c is -1 past the end).
struct NameChars {
  bool table[257] = {};
  NameChars() {
    for (int c = 0; c < 256; ++c)
      table[c + 1] =
          IsLetter(c) || IsDigit(c) || c == '_' || c == '"' || c == '+' || c == '-' || c == '.';
  }
};
const NameChars kNameChars;
bool IsNameChar(int c) { return kNameChars.table[c + 1]; }
int Upper(int c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

}  // namespace

ThermicaScanner::ThermicaScanner(std::istream& in) : in_(in) {}

ThermicaScanner::ThermicaScanner(const std::string& bytes)
    : owned_(std::make_unique<std::istringstream>(bytes)), in_(*owned_) {}

void ThermicaScanner::Refill() {
  if (start_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
    end_ -= start_;
    pos_ -= start_;
    start_ = 0;
  }
  if (buffer_.size() < end_ + kChunk) buffer_.resize(end_ + kChunk);
  in_.read(buffer_.data() + end_, static_cast<std::streamsize>(kChunk));
  const std::streamsize got = in_.gcount();
  if (in_.bad()) throw ThermicaScanError("input in flex scanner failed");
  end_ += static_cast<std::size_t>(got);
  if (got == 0 || in_.eof()) inputDone_ = true;
}

int ThermicaScanner::PeekRefilling(std::size_t k) {
  while (pos_ + k >= end_) {
    if (inputDone_) return -1;
    Refill();
  }
  return static_cast<unsigned char>(buffer_[pos_ + k]);
}

int ThermicaScanner::Lex() {
  textReady_ = false;
  for (;;) {
    start_ = pos_;
    const int c = Peek();
    if (c < 0) return Token(Thmk::kEndOfInput);
    switch (c) {
      case '\n':
        ++line_;
        ++pos_;
        continue;
      case ' ':
      case '\t':
      case '\r':
      case '&':
        ++pos_;
        continue;
      case '#':
        SkipComment();
        continue;
      case '$':
        return ScanDollar();
      case '\0':
        ++pos_;
        return Token(Thmk::kNulByte);
      default:
        break;
    }
    if (IsLetter(c) || c == '_') return ScanNameOrKeyword();
    if (IsDigit(c) || c == '.' || c == '+' || c == '-') {
      const std::size_t length = NumberLength();
      if (length > 0) {
        pos_ += length;
        Token(Thmk::kNumber);
        value_.number = NumberValue();
        return Thmk::kNumber;
      }
    }
    ++pos_;
    return Token(c);
  }
}

double ThermicaScanner::NumberValue() {
  const char* first = buffer_.data() + start_;
  const char* last = first + length_;
  // Most numbers are short decimals without an exponent: their digits make an
  // integer below 2^53 and their fraction at most 22 places, so that one
  // division of two exact doubles gives the correctly rounded value, the same
  // as the full conversion.
  {
    static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr std::uint64_t kExactLimit = std::uint64_t(1) << 53;
    const char* p = first;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    std::uint64_t mantissa = 0;
    int places = 0;
    bool point = false;
    for (; p != last; ++p) {
      if (*p >= '0' && *p <= '9') {
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
        if (mantissa >= kExactLimit) break;
        if (point) ++places;
      } else if (*p == '.' && !point) {
        point = true;
      } else {
        break;
      }
    }
    if (p == last && places <= 22) {
      double value = static_cast<double>(mantissa);
      if (places > 0) value /= kPowersOfTen[places];
      return negative ? -value : value;
    }
  }
  const char* digits = *first == '+' ? first + 1 : first;
  double value = 0.0;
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
    if (c == '\n') ++line_;
    ++pos_;
  }
}

int ThermicaScanner::ScanNameOrKeyword() {
  std::size_t length = 1;
  while (IsNameChar(Peek(length))) ++length;
  pos_ += length;
  Token(Thmk::kName);
  const char* text = buffer_.data() + start_;
  if (length <= Thmk::kLongestWordForm) {
    char upper[Thmk::kLongestWordForm];
    for (std::size_t i = 0; i < length; ++i)
      upper[i] = static_cast<char>(Upper(static_cast<unsigned char>(text[i])));
    const Thmk::WordTable& keywords = Thmk::WordKeywords();
    if (const int token = keywords.Find(upper, length, Thmk::WordTable::Hash(upper, length)))
      return token;
  }
  value_.text.assign(text, length);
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

int thmk_lex(ThermicaScanner& scanner) { return scanner.Lex(); }

const ThermicaTokenValue& thmk_lval(const ThermicaScanner& scanner) { return scanner.Value(); }

void thmk_error(const ThermicaScanner& scanner, const std::string& message, std::ostream& out) {
  out << "line " << scanner.Line() << ": " << message << " at \"" << scanner.Text()
      << "\", continuing ...\n";
  out.flush();
}

}  // namespace Brenn
