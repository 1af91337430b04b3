#include "thermica/reader/ThermicaParser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "foundation/core/FormatString.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/services/ReaderDiagnostics.h"
#include "thermica/reader/ThermicaFormat.h"
#include "thermica/reader/ThermicaMessages.h"

namespace Brenn {

namespace {

using namespace Thmk;

// The type texts of the shape words.
constexpr struct {
  int token;
  const char* type;
} kShapeTypes[] = {{kRectangle, "RECT"}, {kTriangle, "TRI"}, {kQuadrangle, "QUAD"},
                   {kTrapeze, "TRAP"},   {kDisc, "DISC"},    {kCone, "CONE"},
                   {kCylinder, "CYL"},   {kSphere, "SPH"},   {kParabole, "PARAB"},
                   {kBox5, "BOX5"},      {kBox6, "BOX6"},    {kBoxcg5, "BOXCG5"},
                   {kBoxcg6, "BOXCG6"},  {kAntenna, "ANT"},  {kPrism, "PRISM"}};

// The type texts by token, null for the tokens that are no shape word.
struct ShapeTypeTable {
  const char* type[kTokenLimit] = {};
};

constexpr ShapeTypeTable MakeShapeTypes() {
  ShapeTypeTable table;
  for (const auto& shape : kShapeTypes) table.type[shape.token] = shape.type;
  return table;
}

constexpr ShapeTypeTable kShapeTypeTable = MakeShapeTypes();

// The type text of a shape word; null for any other token.
const char* ShapeTypeText(int token) {
  return token >= 0 && token < kTokenLimit ? kShapeTypeTable.type[token] : nullptr;
}

bool IsColour(int t) { return t >= kRed && t <= kBlack; }
bool IsPunctuationWord(int t) {
  return t == '+' || t == '-' || t == '(' || t == ')' || t == '.' || t == ',' || t == '/' ||
         t == ':' || t == '^';
}
bool IsKeywordWord(int t) {
  return t == kDx || t == kSide || t == kSpace || t == kObject || t == kUnits || t == kBase ||
         t == kAlpha;
}
bool IsWord(int t) {
  return t == kName || t == kNumber || IsPunctuationWord(t) || IsKeywordWord(t) || IsColour(t) ||
         ShapeTypeText(t) != nullptr;
}
bool IsAxisNumberItem(int t) { return t >= kTrax && t <= kRotz; }
bool IsAxisPointItem(int t) { return t >= kOrigin && t <= kDirz; }
bool IsAxisItem(int t) { return IsAxisNumberItem(t) || IsAxisPointItem(t); }
bool IsShiftPoint(int t) { return (t >= kT1 && t <= kT3) || (t >= kP1 && t <= kP3); }
bool IsShapeNumberParameter(int t) {
  switch (t) {
    case kDx:
    case kDy:
    case kDz:
    case kH1:
    case kH2:
    case kDiam:
    case kDiam1:
    case kDiam2:
    case kFocal:
    case kOffset:
    case kLax1:
    case kLax2:
    case kAngle:
    case kAngle1:
    case kAngle2:
      return true;
    default:
      return false;
  }
}
bool IsShapePointParameter(int t) { return (t >= kP1 && t <= kP3) || t == kP4 || t == kFocus; }
bool IsShapeParameter(int t) {
  return IsShapeNumberParameter(t) || IsShapePointParameter(t) || t == kBase;
}
bool IsShapeItem(int t) {
  return t == kPoint || t == kArc || t == kFacet || t == kShift || t == kMesh ||
         ShapeTypeText(t) != nullptr;
}
bool IsMeshParameter(int t) { return t == kNode || t == kElem || t == kNameKeyword || t == kSide; }
bool IsThermalTupleItem(int t) {
  return t == kNameKeyword || t == kEncl || t == kRefrIndxIf || t == kRefrIndxUv || t == kAlpha ||
         t == kEpsilon || t == kSpec || t == kSpeca || t == kSpece;
}
bool IsThermalNumberItem(int t) {
  return t == kNrays || t == kThick || t == kTaua || t == kTaue || t == kTaua2 || t == kTaue2;
}
bool IsThermalItem(int t) { return IsThermalTupleItem(t) || IsThermalNumberItem(t); }
bool IsOpenParenthesis(int t) { return t == '('; }
bool IsPropertyItem(int t) { return t == kCMaterial || t == kCCoating || t == kCBcoating; }
// The room a number text takes while it is written: "%g" writes at most 13
// characters, and a text as written of at most 16 is copied as 16 bytes.
constexpr std::size_t kNumberRoom = 32;
// The room of up to three numbers, one blank between.
constexpr std::size_t kTupleRoom = 3 * kNumberRoom;

// The text of up to three numbers as "%g" writes them, one blank between.
struct TupleText {
  char data[kTupleRoom];
  std::size_t size = 0;
  std::string_view View() const { return std::string_view(data, size); }
};

bool IsMaterialItem(int t) {
  return t == kDName || t == kDMaterial || t == kDCoating || t == kDBcoating;
}

// A name as the host's texts hold it: characters of one byte each. A name
// whose bytes outside ASCII are UTF-8 means the characters they encode; one
// of Latin-1 becomes its byte, one beyond becomes "?" and is named. Bytes that
// are no UTF-8 are a one-byte code page's, kept as they are.
void AsHostText(std::string& name) {
  std::size_t i = 0;
  while (i < name.size() && static_cast<unsigned char>(name[i]) < 0x80) ++i;
  if (i == name.size()) return;
  std::string held(name, 0, i);
  std::uint32_t unheld = 0;
  while (i < name.size()) {
    const unsigned char lead = static_cast<unsigned char>(name[i]);
    if (lead < 0x80) {
      held += static_cast<char>(lead);
      ++i;
      continue;
    }
    const int more = lead >= 0xF5   ? -1
                     : lead >= 0xF0 ? 3
                     : lead >= 0xE0 ? 2
                     : lead >= 0xC2 ? 1
                                    : -1;
    if (more < 0 || i + static_cast<std::size_t>(more) >= name.size()) return;
    std::uint32_t code = lead & (0x3Fu >> more);
    for (int k = 1; k <= more; ++k) {
      const unsigned char next = static_cast<unsigned char>(name[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) return;
      code = (code << 6) | (next & 0x3Fu);
    }
    // Overlong forms and surrogates are no UTF-8.
    if ((more == 2 && code < 0x800) || (more == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code <= 0xDFFF))
      return;
    if (code <= 0xFF) {
      held += static_cast<char>(code);
    } else {
      held += '?';
      if (unheld == 0) unheld = code;
    }
    i += 1 + static_cast<std::size_t>(more);
  }
  if (unheld != 0)
    ThermicaProblem() << "warning: the name \"" << name << "\" holds the character "
                      << FormatString("U+%04X", static_cast<unsigned>(unheld))
                      << ", which the host's texts cannot hold; it is read as \"" << held
                      << "\"\n";
  name = std::move(held);
}

class Parser {
 public:
  Parser(ThermicaScanner& scanner, CThermicaModel& model, int& warnings)
      : scanner_(scanner), model_(model), warnings_(warnings) {
    warnings_ = 0;
  }

  int Parse() {
    // What is reported names the line the scan has reached.
    scanner_.FollowReaderLine();
    Advance();
    try {
      ParseHeader();
      if (token_ == kDProperty) ParseMaterialBlock();
      if (token_ != '<') throw SyntaxError();
      while (token_ == '<') ParseObject();
      if (token_ == kEndOfInput) return MissingEnd();
      Expect(kEnd);
      return token_ == kEndOfInput ? 0 : TextAfterEnd();
    } catch (const SyntaxError&) {
    }
    return Recover();
  }

 private:
  struct SyntaxError {};

  // A file whose objects end without "$END": it may have been cut short, so
  // what it lacks is named; the objects read stay read.
  int MissingEnd() {
    ThermicaProblem() << "error: the file ends without \"$END\" after its last object; it may "
                         "have been cut short\n";
    return 0;
  }

  // Text after "$END": the model ends there, so no object after it is read;
  // the syntax error is named and counted.
  int TextAfterEnd() {
    std::ostream& out = ThermicaProblem();
    // Without diagnostics, which name the line, the message does.
    if (ReaderDiagnostics::Current() == nullptr) out << "line " << scanner_.Line() << ": ";
    out << "error: syntax error at \"" << scanner_.Text()
        << "\": the text after \"$END\" is not read\n";
    return 0;
  }

  // The error handling at file level: report, skip to "<" or "$END", read
  // the error form that starts there; a further error starts over.
  int Recover() {
    for (;;) {
      if (accepted_ >= reportFrom_) thmk_error(scanner_, "syntax error", ThermicaMessages());
      reportFrom_ = accepted_ + 3;
      // What became of the object the error falls in or ends, said with the
      // error, whether it was reported or not.
      if (!errorObject_.empty()) {
        ThermicaMessages() << (errorObjectKept_
                                   ? "Warning: the object " + errorObject_ +
                                         " ends at this syntax error: it is imported with what "
                                         "it gives before it (a value the error cuts short is "
                                         "read as far as it goes); the rest up to the next "
                                         "object is not read\n"
                                   : "Warning: the object " + errorObject_ +
                                         " is not imported: this syntax error falls inside it\n");
        errorObject_.clear();
      }
      while (token_ != '<' && token_ != kEnd) {
        if (token_ == kEndOfInput) return 1;
        Advance();
      }
      try {
        while (token_ == '<') ParseObject();
        if (token_ == kEndOfInput) MissingEnd();
        ++warnings_;
        if (token_ == kEnd) {
          Accept();
          return token_ == kEndOfInput ? 0 : TextAfterEnd();
        }
        if (token_ == kEndOfInput) return 0;
      } catch (const SyntaxError&) {
      }
    }
  }

  void Advance() { token_ = scanner_.Lex(); }
  // Consumes the current token as part of the construct being read.
  void Accept() {
    ++accepted_;
    Advance();
  }
  void Expect(int token) {
    if (token_ != token) throw SyntaxError();
    Accept();
  }
  // Appends the number token at hand as "%g" writes its value: the text as
  // written when it already has that form.
  void AppendNumberText(std::string& text) const {
    if (scanner_.NumberInGeneralForm()) {
      const std::string_view written = scanner_.TextView();
      text.append(written.data(), written.size());
    } else {
      AppendThermicaNumberText(scanner_.Value().number, text);
    }
  }
  // The number token at hand as "%g" writes it, consumed, appended to text.
  void AppendNumber(std::string& text) {
    if (token_ != kNumber) throw SyntaxError();
    AppendNumberText(text);
    Accept();
  }
  // Writes the number token at hand as "%g" writes its value (at most 13
  // characters) at out, which has room for kNumberRoom bytes; returns the end
  // of what it wrote.
  char* WriteNumberText(char* out) const {
    const std::string_view written = scanner_.TextView();
    if (scanner_.NumberInGeneralForm()) {
      // A text in that form has at most six digits, a sign and a point, and
      // the scanner keeps 16 bytes readable past every token: one fixed copy.
      static_assert(kNumberRoom >= 16, "a number's room takes a 16-byte copy");
      std::memcpy(out, written.data(), 16);
      return out + written.size();
    }
    const std::to_chars_result result =
        std::to_chars(out, out + kNumberRoom, scanner_.Value().number, std::chars_format::general,
                      6);
    if (result.ec != std::errc()) throw SyntaxError();
    return result.ptr;
  }
  // The number token at hand as "%g" writes it, consumed, written at out
  // (room for kNumberRoom bytes); the end of what it wrote.
  char* WriteNumber(char* out) {
    if (token_ != kNumber) throw SyntaxError();
    out = WriteNumberText(out);
    Accept();
    return out;
  }
  double ExpectNumber() {
    if (token_ != kNumber) throw SyntaxError();
    const double value = scanner_.Value().number;
    Accept();
    return value;
  }
  // A name where the grammar expects one; a keyword there ("none", "side")
  // is a name as written.
  bool AtName() const { return token_ == kName || IsNamingKeyword(); }
  std::string ExpectName() {
    if (!AtName()) throw SyntaxError();
    const std::string_view written = scanner_.TextView();
    std::string text(written.data(), written.size());
    Accept();
    return text;
  }
  // One or more items: read reads one; more tells whether a token starts
  // another.
  template <typename Read>
  void OneOrMore(bool (*more)(int), Read read) {
    do read();
    while (more(token_));
  }

  // The keyword token at hand, consumed, followed by "=".
  void KeywordAndEquals() {
    Accept();
    Expect('=');
  }

  // Appends the word at hand as text: a name as written, a number as "%g"
  // writes it, a keyword by its spelling.
  void AppendWordText(std::string& text) const {
    if (token_ == kName) {
      const std::string_view name = scanner_.TextView();
      text.append(name.data(), name.size());
    } else if (token_ == kNumber) {
      AppendNumberText(text);
    } else if (IsPunctuationWord(token_)) {
      text += static_cast<char>(token_);
    } else if (const char* type = ShapeTypeText(token_)) {
      text += type;
    } else {
      text += KeywordText(token_);
    }
  }
  // word*: the words joined by the separator, "None" for no word.
  void Words(const char* separator, std::string& text) {
    text.clear();
    bool first = true;
    while (IsWord(token_)) {
      if (!first) text += separator;
      AppendWordText(text);
      first = false;
      Accept();
    }
    if (first) text = "None";
  }
  // A keyword at hand that may stand for a name: any but those that open a
  // section or the end of the file.
  bool IsNamingKeyword() const {
    const std::string_view written = scanner_.TextView();
    return token_ > kTextBlock && !written.empty() && written.front() != '$';
  }
  // object_name: the words of the header, joined by blanks ("None" for
  // none). On the header's own line every token but one that opens a section,
  // an object or the end of the file is a word, as written: a name is a name
  // even where it spells a keyword ("Shift panel", "Mesh 2").
  void ObjectName(int headerLine, std::string& text) {
    text.clear();
    bool first = true;
    for (;;) {
      const std::string_view written = scanner_.TextView();
      const bool named = scanner_.Line() == headerLine &&
                         (IsNamingKeyword() || (token_ > 0 && token_ < kNulByte && token_ != '<'));
      if (!IsWord(token_) && !named) break;
      // Every word as written: a keyword keeps its case ("Cut Cone"), a
      // number its digits ("Panel 007").
      if (!first) text += ' ';
      text.append(written.data(), written.size());
      first = false;
      Accept();
    }
    if (first) text = "None";
    AsHostText(text);
  }
  std::string Words(const char* separator) {
    std::string text;
    Words(separator, text);
    return text;
  }

  // "(" up to three numbers ")" written at out (room for kTupleRoom bytes):
  // the numbers "%g", one blank between; "0" for none. The end of what it
  // wrote.
  char* WriteTuple(char* out) {
    Expect('(');
    tupleCount_ = 0;
    if (token_ == ')') {
      Accept();
      *out++ = '0';
      return out;
    }
    out = WriteNumber(out);
    for (tupleCount_ = 1; tupleCount_ < 3 && token_ == ','; ++tupleCount_) {
      Accept();
      *out++ = ' ';
      out = WriteNumber(out);
    }
    Expect(')');
    return out;
  }
  // The value of the list's last parameter, a tuple, as the file writes one:
  // its numbers in parentheses, parted by commas.
  std::string TupleAsWritten(const ThermicaParameterList& list) const {
    std::string text(object_.Value(list.back()));
    std::replace(text.begin(), text.end(), ' ', ',');
    return "(" + (tupleCount_ == 0 ? std::string() : text) + ")";
  }
  // The keywords a list that keeps one value per keyword has been given so
  // far (by token).
  struct Given {
    std::uint64_t bits[(Thmk::kTokenLimit + 63) / 64] = {};
    std::uint64_t again[(Thmk::kTokenLimit + 63) / 64] = {};
    void Clear() {
      for (std::uint64_t& word : bits) word = 0;
      for (std::uint64_t& word : again) word = 0;
    }
    // Whether the keyword is given for the second time (a third time is not
    // told again); it is given from now on.
    bool Again(const char* keyword) {
      const int token = Thmk::KeywordToken(keyword);
      const std::uint64_t bit = std::uint64_t(1) << (token % 64);
      if ((bits[token / 64] & bit) == 0) {
        bits[token / 64] |= bit;
        return false;
      }
      const bool second = (again[token / 64] & bit) == 0;
      again[token / 64] |= bit;
      return second;
    }
  };
  // The list's last parameter gives its keyword a second time in what keeps
  // one value per keyword (a shape, a mesh, the object's thermal values, a
  // SHIFT): named at its line; the value written last is kept.
  void NameGivenAgain(Given& given, const ThermicaParameterList& list, int line,
                      const char* where, const char* written = nullptr) {
    if (list.empty() || !given.Again(list.back().keyword)) return;
    const ScopedReaderLine atKeyword(line);
    const ThermicaParameter& last = list.back();
    const std::string value = last.kind == ThermicaParameter::kTuple
                                  ? TupleAsWritten(list)
                                  : std::string(object_.Value(last));
    const char* keyword = written != nullptr ? written : last.keyword;
    ThermicaProblem() << "error: " << keyword << " is given twice in " << where
                      << " of the object <" << object_.idPath << "> " << object_.name
                      << " (again as " << keyword << "=" << value
                      << "); the value written last is kept\n";
  }
  // A point whose tuple gives fewer than three coordinates: the missing ones
  // are read as 0, and said, at the keyword's line.
  void NameShortPoint(const ThermicaParameterList& list, int line) {
    if (list.empty() || list.back().kind != ThermicaParameter::kTuple || tupleCount_ >= 3) return;
    const ScopedReaderLine atKeyword(line);
    ThermicaMessages() << "Warning: " << list.back().keyword << "=" << TupleAsWritten(list)
                       << " gives " << tupleCount_
                       << " of a point's 3 coordinates; the missing ones are read as 0\n";
  }
  void Tuple(TupleText& text) {
    text.size = static_cast<std::size_t>(WriteTuple(text.data) - text.data);
  }
  // Appends to the list the value written at the room of the object's texts.
  void Push(ThermicaParameterList& list, const char* keyword, const char* room, const char* end,
            int kind) {
    if (list.capacity() == 0) list.reserve(4);
    ThermicaTextPool& texts = object_.texts;
    const std::size_t length = static_cast<std::size_t>(end - room);
    list.push_back(ThermicaParameter{keyword, static_cast<std::uint32_t>(texts.size()),
                                     static_cast<std::uint32_t>(length), kind, 0});
    texts.Commit(length);
  }
  // Appends a value of the given text to the list.
  void Add(ThermicaParameterList& list, const char* keyword, std::string_view value, int kind) {
    char* const room = object_.texts.Room(value.size());
    if (!value.empty()) std::memcpy(room, value.data(), value.size());
    Push(list, keyword, room, room + value.size(), kind);
  }
  // Each of these reads a value and, once it is whole, appends it to list
  // under the keyword; the value is written where the object keeps it.
  void AddTuple(ThermicaParameterList& list, const char* keyword) {
    char* const room = object_.texts.Room(kTupleRoom);
    Push(list, keyword, room, WriteTuple(room), ThermicaParameter::kTuple);
  }
  void AddName(ThermicaParameterList& list, const char* keyword) {
    if (!AtName()) throw SyntaxError();
    Add(list, keyword, scanner_.TextView(), ThermicaParameter::kName);
    Accept();
  }
  void AddNumber(ThermicaParameterList& list, const char* keyword) {
    char* const room = object_.texts.Room(kNumberRoom);
    char* const end = WriteNumber(room);
    // A word or number joined to the digits ("2D-3", "0.002.5") cuts the
    // value short: what came before it is no value the file gives, so the
    // object is not read in part. The syntax error that follows is the one
    // counted.
    if (scanner_.JoinedToLast() && token_ > kNulByte) {
      ThermicaMessages() << "error: " << keyword << "=" << std::string_view(room, end - room)
                         << " is cut short by \"" << scanner_.Text()
                         << "\" joined to it, which the format does not read; the value is not "
                            "taken in part\n";
      throw SyntaxError();
    }
    Push(list, keyword, room, end, ThermicaParameter::kNumber);
  }
  void AddTupleOrName(ThermicaParameterList& list, const char* keyword) {
    if (token_ == '(') {
      AddTuple(list, keyword);
    } else {
      AddName(list, keyword);
    }
  }
  void AddTupleOrNumber(ThermicaParameterList& list, const char* keyword) {
    if (token_ == '(') {
      AddTuple(list, keyword);
    } else {
      AddNumber(list, keyword);
    }
  }

  // A keyword of the header, which it cannot do without: its absence is
  // named before the syntax error is.
  void ExpectInHeader(int token, const char* why) {
    if (token_ != token) {
      // The syntax error that follows is the one counted.
      ThermicaMessages() << "error: the header \"$DATA UNITS = ... SPACE = ...\" lacks \""
                        << KeywordText(token) << "\"" << why << "\n";
      throw SyntaxError();
    }
    Accept();
  }

  void ParseHeader() {
    if (token_ == kTextBlock) {
      // Free text, which the model has no place for.
      ThermicaMessages() << "note: the $TEXT block (free text) is not imported\n";
      Accept();
    }
    ExpectInHeader(kData, "");
    ExpectInHeader(kUnits, " (lengths are read in metres)");
    Expect('=');
    // The line of the word: reading it moves the scan on.
    const int line = CurrentReaderLine();
    const std::string written = ExpectName();
    std::string units = written;
    ToLower(units);
    const int code = units == "meter" ? CThermicaModel::kMeter
                     : units == "mm"  ? CThermicaModel::kMillimeter
                     : units == "cm"  ? CThermicaModel::kCentimeter
                                      : CThermicaModel::kUnitsNotKnown;
    // No length of the file can be read without its units.
    if (code == CThermicaModel::kUnitsNotKnown) {
      const ScopedReaderLine atWord(line);
      ReportReaderError("Error: UNITS=" + written +
                        " are not known (the units are METER, CM and MM): the file is not "
                        "imported");
    }
    model_.SetUnits(code);
    ExpectInHeader(kSpace, "");
    Expect('=');
    model_.SetSpace(ExpectNumber());
  }

  void ParseMaterialBlock() {
    Accept();
    OneOrMore(IsMaterialItem, [&] {
      const int item = token_;
      if (!IsMaterialItem(item)) throw SyntaxError();
      const int line = scanner_.Line();
      KeywordAndEquals();
      if (item == kDName) {
        model_.SetMaterialsFile(Words(""));
        // Said at the item's line: reading the name moved the scan on.
        const ScopedReaderLine atItem(line);
        model_.FindMaterialsFile(model_.SourcePath());
      } else {
        // A default material or coating of the file: the import takes each
        // object's own, and has no place for a default.
        const std::string name = ExpectName();
        // Said at the item's line: reading its name moved the scan on.
        const ScopedReaderLine atItem(line);
        ThermicaProblem() << "error: " << KeywordText(item) << " = " << name
                          << " is not imported: an object takes only its own C_MATERIAL\n";
      }
    });
  }

  // "<" numbers ">": their text, "%g" each with one blank between, and, when
  // ids is given, the numbers as the key reads them.
  void IdPath(std::string& text, std::vector<int>* ids) {
    text.clear();
    if (ids != nullptr) ids->clear();
    Expect('<');
    for (;;) {
      // A number written in the "%g" form reads back as its value; any other
      // is read back from the text it is given.
      const std::size_t at = text.size();
      const bool general = token_ == kNumber && scanner_.NumberInGeneralForm();
      const double value = general ? scanner_.Value().number : 0.0;
      AppendNumber(text);
      if (ids != nullptr) {
        if (general) {
          ids->push_back(ThermicaIdOf(value));
        } else {
          AppendIdList(std::string_view(text).substr(at), *ids);
        }
      }
      if (token_ != ',') break;
      Accept();
      text += ' ';
    }
    Expect('>');
    ClearNamedPoints();
    if (pointNames_.bucket_count() > 64) {
      std::unordered_map<std::string, NamedPointSeen>().swap(pointNames_);
    } else if (!pointNames_.empty()) {
      pointNames_.clear();
    }
    // Clearing walks all the buckets, which never shrink: a table grown by
    // one large object is replaced, so that the objects after it do not pay
    // for its buckets.
    if (facets_.bucket_count() > 64) {
      std::unordered_map<std::string, Facet>().swap(facets_);
    } else if (!facets_.empty()) {
      facets_.clear();
    }
  }

  // The parsed object and its sections are reused from one object to the
  // next, in place, so that their lists keep their buffers: an object costs
  // the heap only what the model keeps of it. Every section is emptied,
  // the ones an object cut short by an error left too, so that no shape is
  // held beyond its object.
  void StartObject() {
    for (ThermicaSection& section : object_.sections) {
      section.parameters.clear();
      for (ThermicaShapeItem& item : section.items) {
        if (item.parameters.capacity() == 0) continue;
        item.parameters.clear();
        spareLists_.push_back(std::move(item.parameters));
      }
      section.items.clear();
    }
    object_.sectionCount = 0;
    object_.texts.clear();
  }
  // The next section of the object, empty; it counts once it is read whole.
  ThermicaSection& NextSection() {
    std::vector<ThermicaSection>& sections = object_.sections;
    if (object_.sectionCount == sections.size()) sections.emplace_back();
    return sections[object_.sectionCount];
  }

  void ParseObject() {
    StartObject();
    thermalGiven_.Clear();
    axisGiven_.Clear();
    infoGiven_.Clear();
    shapeGiven_.Clear();
    meshGiven_.Clear();
    thermalSections_ = 0;
    ThermicaParsedObject& object = object_;
    object.line = scanner_.Line();
    IdPath(object.idPath, &object.ids);
    ObjectName(object.line, object.name);
    // Until it is handed over, an error drops the object.
    errorObject_ = "<" + object.idPath + "> " + object.name;
    errorObjectKept_ = false;
    for (bool more = true; more;) {
      ThermicaSection& section = NextSection();
      switch (token_) {
        case kCopy: {
          Accept();
          Expect(kObject);
          Expect('=');
          std::string& source = copySource_;
          IdPath(source, nullptr);
          section.kind = ThermicaSection::kShapes;
          section.items.push_back({ThermicaShapeItem::kShape,
                                   {},
                                   ThermicaShapeRef("COPY", source, nullptr, nullptr, nullptr)});
          break;
        }
        case kAxis:
          Accept();
          section.kind = ThermicaSection::kAxis;
          OneOrMore(IsAxisItem, [&] { AxisItem(section.parameters); });
          break;
        case kTshape:
          Accept();
          section.kind = ThermicaSection::kShapes;
          OneOrMore(IsShapeItem, [&] { ShapeItem(section.items); });
          break;
        case kInfo:
          Accept();
          section.kind = ThermicaSection::kInformation;
          Expect(kColour);
          Expect('=');
          if (token_ == kNumber) {
            Add(section.parameters, KeywordText(kColour), "GREEN", ThermicaParameter::kName);
          } else if (IsColour(token_)) {
            Add(section.parameters, KeywordText(kColour), KeywordText(token_),
                ThermicaParameter::kName);
          } else {
            throw SyntaxError();
          }
          NameGivenAgain(infoGiven_, section.parameters, scanner_.Line(), "the $INFO");
          Accept();
          break;
        case kThermal:
          if (++thermalSections_ == 2) {
            ThermicaMessages() << "Warning: $THERMAL is given twice in the object <"
                               << object.idPath << "> " << object.name
                               << "; the values of both are read, and a value given in both "
                                  "keeps the one written last\n";
          }
          Accept();
          section.kind = ThermicaSection::kProperties;
          OneOrMore(IsThermalItem, [&] { ThermalItem(section.parameters); });
          break;
        case kCProperty:
          Accept();
          section.kind = ThermicaSection::kProperties;
          OneOrMore(IsPropertyItem, [&] { PropertyItem(section.parameters); });
          break;
        default:
          more = false;
          continue;
      }
      ++object.sectionCount;
    }
    // The line in one piece: the message stream takes it in one call.
    std::string& line = messageLine_;
    constexpr std::string_view kHead = "  object: ";
    constexpr std::string_view kBetween = " / ";
    line.resize(kHead.size() + object.idPath.size() + kBetween.size() + object.name.size() + 1);
    char* out = &line[0];
    for (const std::string_view piece : {kHead, std::string_view(object.idPath), kBetween,
                                         std::string_view(object.name)}) {
      std::memcpy(out, piece.data(), piece.size());
      out += piece.size();
    }
    *out = '\n';
    ThermicaMessageLine(line);
    // What the object's building reports names the object's header line;
    // then the line of the scan again.
    SetReaderLine(object.line);
    model_.AddParsedObject(object);
    SetReaderLine(scanner_.Line());
    // A token that begins no further object, nor the end, is a syntax error
    // that ends this object: it is kept as read.
    errorObjectKept_ = true;
    if (token_ == '<' || token_ == kEnd || token_ == kEndOfInput) errorObject_.clear();
  }

  void AxisItem(ThermicaParameterList& list) {
    const int item = token_;
    if (!IsAxisItem(item)) throw SyntaxError();
    const char* const keyword = KeywordText(item);
    const int line = scanner_.Line();
    KeywordAndEquals();
    if (IsAxisNumberItem(item)) {
      AddNumber(list, keyword);
    } else {
      AddTupleOrName(list, keyword);
      NameShortPoint(list, line);
      // A reference axis is one point: a second is named (the steps of
      // TRAX and the others are the object's to name, rotations add up).
      NameGivenAgain(axisGiven_, list, line, "the $AXIS");
    }
    list.back().line = line;
  }

  // "POINT / name" with one number, or one to three numbers in parentheses;
  // the point joins the named points, and is returned.
  CNamedPoint PointDefinition() {
    const int line = scanner_.Line();
    Expect(kPoint);
    Expect('/');
    const std::string name = ExpectName();
    double xyz[3] = {0.0, 0.0, 0.0};
    if (token_ == kNumber) {
      xyz[0] = ExpectNumber();
    } else {
      Expect('(');
      xyz[0] = ExpectNumber();
      for (int i = 1; i < 3 && token_ == ','; ++i) {
        Accept();
        xyz[i] = ExpectNumber();
      }
      Expect(')');
    }
    CNamedPoint point(name, xyz[0], xyz[1], xyz[2]);
    const auto first = pointNames_.emplace(name, NamedPointSeen{point, false});
    if (!first.second && !first.first->second.named) {
      first.first->second.named = true;
      const ScopedReaderLine atPoint(line);
      const CNamedPoint& used = first.first->second.point;
      ThermicaProblem() << "error: POINT/" << name << " is defined twice in the object <"
                        << object_.idPath << "> " << object_.name << "; the first definition, ("
                        << FormatString("%g,%g,%g", used.X(), used.Y(), used.Z())
                        << "), is used\n";
    }
    AddNamedPoint(point);
    return point;
  }

  void ShiftPoint(ThermicaParameterList& list) {
    const char* const keyword = KeywordText(token_);
    const int line = scanner_.Line();
    KeywordAndEquals();
    if (token_ == kPoint) {
      // "P1=POINT/Q(1,0,0)" names the point and gives it as P1 too: a shift
      // that lost it would take the origin in its place.
      const CNamedPoint point = PointDefinition();
      char text[3 * 32];
      char* out = text;
      const double xyz[3] = {point.X(), point.Y(), point.Z()};
      for (int k = 0; k < 3; ++k) {
        if (k > 0) *out++ = ' ';
        const std::to_chars_result result =
            std::to_chars(out, text + sizeof text, xyz[k], std::chars_format::general, 6);
        if (result.ec != std::errc()) throw SyntaxError();
        out = result.ptr;
      }
      Add(list, keyword, std::string_view(text, static_cast<std::size_t>(out - text)),
          ThermicaParameter::kTuple);
    } else {
      AddTuple(list, keyword);
      NameShortPoint(list, line);
    }
    list.back().line = line;
  }

  void ShapeParameter(ThermicaParameterList& list) {
    const int item = token_;
    if (!IsShapeParameter(item)) throw SyntaxError();
    const char* const keyword = KeywordText(item);
    const int line = scanner_.Line();
    KeywordAndEquals();
    if (item == kBase) {
      // A prism stands on a triangular facet of its object: the facet's
      // corners are the prism's P1 to P3. A base that names no such facet
      // gives nothing but the message, and the prism lacks its points.
      const std::string name = ExpectName();
      if (shapeGiven_.Again(keyword)) {
        const ScopedReaderLine atKeyword(line);
        ThermicaProblem() << "error: BASE is given twice in the shape of the object <"
                          << object_.idPath << "> " << object_.name
                          << "; the one written last, BASE=" << name << ", is kept\n";
      }
      const auto facet = facets_.find(name);
      if (facet == facets_.end()) {
        ThermicaProblem() << "error: prism base facet \"" << name << "\" not found\n";
      } else if (facet->second.count != 3) {
        ThermicaProblem() << "error: prism base facet \"" << name
                          << "\" is not a triangle; a prism base has three corners\n";
      } else {
        for (int k = 0; k < 3; ++k) {
          Add(list, KeywordText(kP1 + k), facet->second.corners[k].View(),
              ThermicaParameter::kTuple);
          NameGivenAgain(shapeGiven_, list, line, "the shape");
        }
      }
      return;
    }
    if (IsShapeNumberParameter(item)) {
      AddNumber(list, keyword);
    } else {
      AddTupleOrName(list, keyword);
      NameShortPoint(list, line);
    }
    NameGivenAgain(shapeGiven_, list, line, "the shape");
  }

  void ShapeItem(std::vector<ThermicaShapeItem>& items) {
    ThermicaShapeItem item;
    if (!spareLists_.empty()) {
      item.parameters = std::move(spareLists_.back());
      spareLists_.pop_back();
    }
    if (const char* type = ShapeTypeText(token_)) {
      Accept();
      std::string& name = shapeName_;
      name.assign("None");
      if (token_ == '/') {
        Accept();
        name.clear();
        if (IsWord(token_) || IsNamingKeyword()) {
          // A name after the slash is a name as written, whatever keyword
          // or number it spells.
          const std::string_view written = scanner_.TextView();
          name.assign(written.data(), written.size());
        } else {
          throw SyntaxError();
        }
        Accept();
        AsHostText(name);
      }
      // Name and parameters are read into scratch kept for its buffers; the
      // record takes them in one piece of memory, for as long as the model
      // lives.
      ThermicaParameterList& read = shapeParameters_;
      read.clear();
      shapeGiven_.Clear();
      meshGiven_.Clear();
      OneOrMore(IsShapeParameter, [&] { ShapeParameter(read); });
      item.tag = ThermicaShapeItem::kShape;
      item.shape =
          ThermicaShapeRef(type, name, read.data(), read.data() + read.size(), object_.texts.data());
    } else if (token_ == kMesh) {
      Accept();
      item.tag = ThermicaShapeItem::kMesh;
      OneOrMore(IsMeshParameter, [&] { MeshParameter(item.parameters); });
    } else if (token_ == kPoint) {
      PointDefinition();
    } else if (token_ == kArc) {
      ThermicaProblem() << "error: the ARC item is not imported: an arc is no radiation "
                           "primitive\n";
      Accept();
      ThermicaParameterList ignored;
      OneOrMore(IsShapeParameter, [&] { ShapeParameter(ignored); });
    } else if (token_ == kFacet) {
      Accept();
      Expect('/');
      std::string name = ExpectName();
      Facet facet;
      OneOrMore(IsOpenParenthesis, [&] {
        TupleText corner;
        Tuple(corner);
        if (facet.count < 3) facet.corners[facet.count] = corner;
        if (facet.count < 4) ++facet.count;  // more than three is all that counts
      });
      facets_[std::move(name)] = facet;  // a later facet of the name replaces it
    } else if (token_ == kShift) {
      Accept();
      if (IsAxisItem(token_)) {
        OneOrMore(IsAxisItem, [&] { AxisItem(item.parameters); });
      } else {
        if (!IsShiftPoint(token_)) throw SyntaxError();
        shiftGiven_.Clear();
        OneOrMore(IsShiftPoint, [&] {
          const int line = scanner_.Line();
          ShiftPoint(item.parameters);
          NameGivenAgain(shiftGiven_, item.parameters, line, "a SHIFT");
        });
      }
    } else {
      throw SyntaxError();
    }
    items.push_back(std::move(item));
  }

  void MeshParameter(ThermicaParameterList& list) {
    const int item = token_;
    if (!IsMeshParameter(item)) throw SyntaxError();
    const char* const keyword = KeywordText(item);
    const int line = scanner_.Line();
    KeywordAndEquals();
    if (item != kSide) {
      AddTupleOrNumber(list, keyword);
      if (item != kNameKeyword) NameFractionalCounts(list, line);
    } else {
      if (token_ != kPos && token_ != kNeg && token_ != kBoth && token_ != kNone)
        throw SyntaxError();
      Add(list, KeywordText(kSide), KeywordText(token_), ThermicaParameter::kName);
      Accept();
    }
    NameGivenAgain(meshGiven_, list, line, "the TMESH");
  }

  // A count of a mesh (NODE, ELEM) that is no whole number is cut to one:
  // said, with what it is read as.
  void NameFractionalCounts(const ThermicaParameterList& list, int line) {
    const std::string_view text = object_.Value(list.back());
    bool fractional = false;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = std::min(text.find(' ', at), text.size());
      const double value = std::strtod(std::string(text.substr(at, end - at)).c_str(), nullptr);
      fractional = fractional || value != std::trunc(value);
      at = end + 1;
    }
    if (!fractional) return;
    std::string read;
    for (const int count : ParseIdList(text))
      read += (read.empty() ? "" : ",") + std::to_string(count);
    const ScopedReaderLine atKeyword(line);
    const std::string written = list.back().kind == ThermicaParameter::kTuple
                                    ? TupleAsWritten(list)
                                    : std::string(text);
    ThermicaProblem() << "error: " << list.back().keyword << "=" << written
                      << " in the object <" << object_.idPath << "> " << object_.name
                      << " gives a count that is no whole number; it is read as (" << read
                      << ")\n";
  }

  void ThermalItem(ThermicaParameterList& list) {
    const int item = token_;
    if (IsThermalTupleItem(item)) {
      const char* const keyword = KeywordText(item);
      const int line = scanner_.Line();
      KeywordAndEquals();
      AddTupleOrNumber(list, keyword);
      // A surface has two sides: a third value of a value the import takes
      // is not read.
      NameGivenAgain(thermalGiven_, list, line, "the $THERMAL");
      if (list.back().kind == ThermicaParameter::kTuple && tupleCount_ == 0) {
        // "()" gives no value; the format reads it as 0.
        const ScopedReaderLine atKeyword(line);
        ThermicaMessages() << "Warning: " << keyword << "=() in the object <" << object_.idPath
                           << "> " << object_.name << " gives no value; it is read as 0\n";
      }
      const bool twoSides = item == kAlpha || item == kEpsilon || item == kSpeca || item == kSpece;
      if (twoSides && list.back().kind == ThermicaParameter::kTuple && tupleCount_ == 3) {
        const ScopedReaderLine atKeyword(line);
        const std::string_view values = object_.Value(list.back());
        ThermicaProblem() << "error: " << keyword << "=" << TupleAsWritten(list)
                          << " gives 3 values, and a surface has two sides (top, bottom): the "
                             "third, "
                          << values.substr(values.rfind(' ') + 1) << ", is not read\n";
      }
      return;
    }
    if (!IsThermalNumberItem(item)) throw SyntaxError();
    const char* const keyword = item == kTaua2   ? KeywordText(kTauadName)
                                : item == kTaue2 ? KeywordText(kTauedName)
                                                 : KeywordText(item);
    const int line = scanner_.Line();
    KeywordAndEquals();
    AddNumber(list, keyword);
    NameGivenAgain(thermalGiven_, list, line, "the $THERMAL");
  }

  void PropertyItem(ThermicaParameterList& list) {
    const int item = token_;
    if (!IsPropertyItem(item)) throw SyntaxError();
    const int line = scanner_.Line();
    KeywordAndEquals();
    if (item == kCMaterial) {
      AddName(list, KeywordText(kMaterialName));
    } else {
      // A coating is kept under its keyword, for the import to name.
      AddName(list, KeywordText(item));
    }
    NameGivenAgain(thermalGiven_, list, line, "the $C_PROPERTY", KeywordText(item));
  }

  // A facet of the object being read: its first three corners and how many
  // it has (4 standing for more than three).
  struct Facet {
    TupleText corners[3];
    int count = 0;
  };

  ThermicaScanner& scanner_;
  CThermicaModel& model_;
  int& warnings_;
  ThermicaParsedObject object_;
  ThermicaParameterList shapeParameters_;
  std::string shapeName_;
  std::string copySource_;
  std::string messageLine_;
  std::vector<ThermicaParameterList> spareLists_;
  // The facets of the current object by name, which a prism's base names.
  std::unordered_map<std::string, Facet> facets_;
  // The keywords given so far in the object's thermal values, its $INFO, the
  // shape being read, its mesh and the SHIFT being read.
  Given thermalGiven_;
  Given axisGiven_;
  Given infoGiven_;
  Given shapeGiven_;
  Given meshGiven_;
  Given shiftGiven_;
  int thermalSections_ = 0;
  // The object a syntax error falls in ("<ids> name"; empty for none), and
  // whether it was handed over before the error.
  std::string errorObject_;
  bool errorObjectKept_ = false;
  // The named points of the object by name: the first definition, which is
  // the one used.
  struct NamedPointSeen {
    CNamedPoint point;
    bool named;  // its second definition was named
  };
  std::unordered_map<std::string, NamedPointSeen> pointNames_;
  int token_ = kEndOfInput;
  // How many numbers the tuple read last holds.
  int tupleCount_ = 0;
  // The tokens accepted so far, and the count from which an error is
  // reported: an error is reported unless fewer than three tokens were
  // accepted since the last one.
  unsigned long accepted_ = 0;
  unsigned long reportFrom_ = 0;
};

}  // namespace

int thmk_parse(ThermicaScanner& scanner, CThermicaModel& model, int& warnings) {
  return Parser(scanner, model, warnings).Parse();
}

bool IsShapeTypeText(std::string_view text) {
  if (text == "COPY") return true;
  for (const auto& shape : kShapeTypes)
    if (text == shape.type) return true;
  return false;
}

}  // namespace Brenn
