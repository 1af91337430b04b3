#include "thermica/reader/ThermicaScanner.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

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

const std::unordered_map<std::string, int>& WordKeywords() {
  static const std::unordered_map<std::string, int> table = [] {
    std::unordered_map<std::string, int> result;
    for (const KeywordForm& form : kWordForms) result.emplace(form.text, form.token);
    return result;
  }();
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
bool IsNameChar(int c) {
  return IsLetter(c) || IsDigit(c) || c == '_' || c == '"' || c == '+' || c == '-' || c == '.';
}
int Upper(int c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

}  // namespace

ThermicaScanner::ThermicaScanner(std::istream& in) : in_(in) {}

ThermicaScanner::ThermicaScanner(const std::string& bytes)
    : owned_(std::make_unique<std::istringstream>(bytes)), in_(*owned_) {}

void ThermicaScanner::Refill() {
  if (pos_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  if (buffer_.size() < end_ + kChunk) buffer_.resize(end_ + kChunk);
  in_.read(buffer_.data() + end_, static_cast<std::streamsize>(kChunk));
  const std::streamsize got = in_.gcount();
  if (in_.bad()) throw ThermicaScanError("input in flex scanner failed");
  end_ += static_cast<std::size_t>(got);
  if (got == 0 || in_.eof()) inputDone_ = true;
}

int ThermicaScanner::Peek(std::size_t k) {
  while (pos_ + k >= end_) {
    if (inputDone_) return -1;
    Refill();
  }
  return static_cast<unsigned char>(buffer_[pos_ + k]);
}

void ThermicaScanner::Take() {
  text_.push_back(buffer_[pos_]);
  ++pos_;
}

void ThermicaScanner::Skip(std::size_t count) { pos_ += count; }

int ThermicaScanner::Lex() {
  for (;;) {
    text_.clear();
    const int c = Peek();
    if (c < 0) return Thmk::kEndOfInput;
    switch (c) {
      case '\n':
        ++line_;
        Skip(1);
        continue;
      case ' ':
      case '\t':
      case '\r':
      case '&':
        Skip(1);
        continue;
      case '#':
        for (int d = Peek(); d >= 0 && d != '\n'; d = Peek()) Skip(1);
        continue;
      case '$':
        return ScanDollar();
      case '\0':
        Take();
        return Thmk::kNulByte;
      default:
        break;
    }
    if (IsLetter(c) || c == '_') return ScanNameOrKeyword();
    if (IsDigit(c) || c == '.' || c == '+' || c == '-') {
      const std::size_t length = NumberLength();
      if (length > 0) {
        for (std::size_t i = 0; i < length; ++i) Take();
        value_.number = std::strtod(text_.c_str(), nullptr);
        return Thmk::kNumber;
      }
    }
    Take();
    return c;
  }
}

int ThermicaScanner::ScanDollar() {
  Take();
  // Blanks between "$" and its word belong to the keyword; when no keyword
  // follows they would be skipped anyway, so they are consumed either way.
  std::string blanks;
  while (Peek() == ' ') {
    blanks.push_back(' ');
    Skip(1);
  }
  for (const Thmk::KeywordForm& form : Thmk::kDollarForms) {
    const std::size_t length = std::strlen(form.text);
    std::size_t i = 0;
    while (i < length && Upper(Peek(i)) == form.text[i]) ++i;
    if (i < length) continue;
    text_ += blanks;
    for (i = 0; i < length; ++i) Take();
    if (form.token == Thmk::kTextBlock) SkipTextBlock();
    return form.token;
  }
  return '$';
}

void ThermicaScanner::SkipTextBlock() {
  // The block runs up to the next "$", which starts the next token.
  for (int c = Peek(); c >= 0 && c != '$'; c = Peek()) {
    if (c == '\n') ++line_;
    Skip(1);
  }
}

int ThermicaScanner::ScanNameOrKeyword() {
  while (IsNameChar(Peek())) Take();
  if (text_.size() <= Thmk::kLongestWordForm) {
    std::string upper(text_);
    for (char& ch : upper) ch = static_cast<char>(Upper(static_cast<unsigned char>(ch)));
    const auto& keywords = Thmk::WordKeywords();
    const auto found = keywords.find(upper);
    if (found != keywords.end()) return found->second;
  }
  value_.text = text_;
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
