#include "tss/reader/TssModel.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <iostream>
#include <map>
#include <string_view>
#include <unordered_set>

#include "foundation/core/StringFunctions.h"
#include "foundation/expr/ExprEvaluator.h"
#include "foundation/files/InputFile.h"
#include "foundation/jexutl/UnvLines.h"
#include "foundation/services/MessageList.h"
#include "foundation/services/ReaderDiagnostics.h"
#include "tss/reader/KeywordParser.h"
#include "tss/reader/Placement.h"

namespace Brenn {

namespace {

struct RecordKeyword {
  std::string_view keyword;
  int32_t kind;
};

constexpr RecordKeyword kRecordKeywords[] = {
    {"box", kTssBox},
    {"cone", kTssCone},
    {"cylinder", kTssCylinder},
    {"disc", kTssDisc},
    {"disk", kTssDisc},
    {"paraboloid", kTssParaboloid},
    {"quadrilateral", kTssQuadrilateral},
    {"trapezoid", kTssTrapezoid},
    {"rectangle", kTssRectangle},
    {"sphere", kTssSphere},
    {"triangle", kTssTriangle},
    {"torus", kTssTorus},
    {"solid_cylinder", kTssSolidCylinder},
    {"brick", kTssBrick},
    {"polygon", kTssPolygon},
    {"assembly", kTssAssembly},
    {"end", kTssEnd},
    {"arc", kTssUnsupported},
    {"ellipse", kTssUnsupported},
    {"ellipsoid", kTssUnsupported},
    {"elliptic_cone", kTssUnsupported},
    {"hyperboloid", kTssUnsupported},
    {"line", kTssUnsupported},
    {"ogive", kTssUnsupported},
    {"point", kTssUnsupported},
    {"solid_sphere", kTssUnsupported},
    {"tetrahedron", kTssUnsupported},
    {"wedge", kTssUnsupported},
    {"non_ortho_brick", kTssUnsupported},
};

constexpr bool EveryRecordKeywordEndsInLetter() {
  for (const RecordKeyword& k : kRecordKeywords)
    if (k.keyword.empty() || k.keyword.back() < 'a' || k.keyword.back() > 'z') return false;
  return true;
}
static_assert(EveryRecordKeywordEndsInLetter(), "KindOf passes over words that end otherwise");

// The kinds that have a primitive list, in code order.
constexpr int32_t kListKinds[] = {
    kTssBox,           kTssCone,          kTssCylinder,  kTssDisc,   kTssParaboloid,
    kTssQuadrilateral, kTssTrapezoid,     kTssRectangle, kTssSphere, kTssTriangle,
    kTssTorus,         kTssSolidCylinder, kTssBrick,     kTssPolygon};

// The material every material file read starts with (lower case).
const char* const kDefaultMaterialName = "jex_default_mat";

// b is lower case.
bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char c = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    if (c != b[i]) return false;
  }
  return true;
}

// Removes every blank, carriage return and tab. With keepWords, blanks
// between double quotes stay (a quoted name may hold them), and one blank
// stays where blanks part two words ("active= BOTH sides= SINGLE"), so that a
// keyword after a word is still a word of its own.
void RemoveBlankCharacters(std::string& line, bool keepWords) {
  char* const data = line.data();
  const std::size_t size = line.size();
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  // Up to the first blank nothing moves: only the quotes are followed.
  std::size_t i = 0;
  bool quoted = false;
  for (; i < size && !blank(data[i]); ++i) quoted ^= data[i] == '"';
  if (i == size) return;
  std::size_t kept = i;
  bool gap = false;  // blanks passed over since the last character kept
  for (; i < size; ++i) {
    const char c = data[i];
    if (blank(c)) {
      if (keepWords && quoted && c == ' ') {
        data[kept++] = c;
      } else {
        gap = true;
      }
      continue;
    }
    if (gap) {
      if (keepWords && kept > 0 && IsWordCharacter(data[kept - 1]) && IsWordCharacter(c))
        data[kept++] = ' ';
      gap = false;
    }
    quoted ^= c == '"';
    data[kept++] = c;
  }
  line.resize(kept);
}

// A header's name: the word after the keyword, or, when it begins with a
// double quote, all up to the closing one (blanks included).
std::string_view HeaderName(const std::string& line, std::string_view keyword, TokenCursor& words) {
  std::size_t at = static_cast<std::size_t>(keyword.data() + keyword.size() - line.data());
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  if (at < line.size() && line[at] == '"') {
    const std::size_t close = line.find('"', at + 1);
    const std::size_t end = close == std::string::npos ? line.size() : close;
    std::string_view name = std::string_view(line).substr(at + 1, end - at - 1);
    while (!name.empty() && (name.back() == '\r' || name.back() == '\n')) name.remove_suffix(1);
    if (!name.empty()) return name;
  }
  return words.Next(kTssWordDelimiterSet);
}

// The record keywords grouped by their first letter, in table order within a
// group: most lines are body lines whose first word is no keyword at all.
struct KeywordsByLetter {
  std::vector<const RecordKeyword*> group[26];
  KeywordsByLetter() {
    for (const RecordKeyword& k : kRecordKeywords) group[k.keyword[0] - 'a'].push_back(&k);
  }
};

int32_t KindOf(std::string_view word) {
  // Every record keyword ends in a letter: a body line's first word mostly
  // ends in '=' and is passed over here.
  if (word.empty()) return -1;
  const char last = word.back();
  if (!((last >= 'a' && last <= 'z') || (last >= 'A' && last <= 'Z'))) return -1;
  static const KeywordsByLetter byLetter;
  char c = word[0];
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (c < 'a' || c > 'z') return -1;
  for (const RecordKeyword* k : byLetter.group[c - 'a'])
    if (SameNoCase(word, k->keyword)) return k->kind;
  return -1;
}

int32_t NextAssemblyId() {
  // Lives as long as the process: assemblies of later imports continue the
  // numbering.
  static std::atomic<int32_t> counter{0};
  return ++counter;
}

void LogOpenError(const char* format, const std::string& path) {
  LogError(FormatHostMessage(format, path.c_str()));
}

// Hands a record to onRecord with the file lines of its body lines
// (numbers[i] is the line of body line i).
template <class OnRecord>
bool OnNumberedRecord(OnRecord& onRecord, int32_t kind, const std::string& name, LineRange lines,
                      const std::vector<int>& numbers) {
  lines.numbers = numbers.data();
  return onRecord(kind, name, lines);
}

// The kind of a header whose keyword a tab, not a blank, parts from its name
// (its keyword and name, blank-parted, in text); -1 for any other line.
template <class HeaderKind>
int32_t TabBrokenHeaderKind(HeaderKind& headerKind, std::string_view first, const std::string& line,
                            std::string& text) {
  const std::size_t tab = first.find('\t');
  if (tab == std::string_view::npos || tab == 0) return -1;
  const int32_t kind = headerKind(first.substr(0, tab));
  if (kind < 0) return -1;
  std::string blanked = line;
  for (char& c : blanked)
    if (c == '\t') c = ' ';
  TokenCursor words(blanked);
  const std::string_view keyword = words.Next(kTssWordDelimiterSet);
  text.assign(keyword);
  const std::string_view name = HeaderName(blanked, keyword, words);
  if (!name.empty()) text.append(" ").append(name);
  return kind;
}

// Reads a record file line by line. headerKind(word) gives the kind of a
// header's first word (-1 for any other word). Lines before the first header go
// to preamble(word, rest), rest a TokenCursor after the word; every later line
// belongs to the record above it. Each complete record, the last one included,
// goes to onRecord(kind, name, lines), which returns false to stop the read;
// onHeader(name) learns each record's name as soon as its header is read.
// A header whose keyword a tab parts from its name is no header the format
// knows: it is named at its line, onBroken(kind, text) learns of it, and its lines up
// to the next header are skipped, so that they change no other record.
// The line buffers are reused from record to record.
template <class HeaderKind, class Preamble, class OnHeader, class OnRecord, class OnBroken>
void ReadRecords(std::istream& in, HeaderKind headerKind, Preamble preamble, bool removeBlanks,
                 bool keepWords, OnHeader onHeader, OnRecord onRecord, OnBroken onBroken) {
  bool inRecord = false;
  // Inside a record whose header is broken: its lines are skipped.
  bool skipping = false;
  std::string broken;
  int32_t kind = 0;
  std::string name;
  std::vector<std::string> body;
  // The file line of each body line, for messages about one of them.
  std::vector<int> bodyNumbers;
  std::size_t bodyLines = 0;
  int lineNumber = 0;
  int recordLine = 0;
  auto lines = [&body, &bodyLines] { return LineRange(body.data(), body.data() + bodyLines); };
  // Every line is read into the body slot after the record's lines, where a
  // body line stays: no line is copied or swapped into place.
  for (;;) {
    if (bodyLines == body.size()) body.emplace_back();
    std::string& line = body[bodyLines];
    if (UnvReadLine(in, line) != 0) break;
    ++lineNumber;
    TruncateAt(line, '#');
    if (line.empty()) continue;
    TokenCursor words(line);
    std::string_view first = words.Next(kTssWordDelimiterSet);
    // Tabs before the first word indent it, as blanks do: a header written
    // after a tab is a header.
    while (!first.empty() && first.front() == '\t') first.remove_prefix(1);
    const int32_t lineKind = headerKind(first);
    const int32_t brokenKind =
        lineKind < 0 ? TabBrokenHeaderKind(headerKind, first, line, broken) : -1;
    if (lineKind >= 0 || brokenKind >= 0) {
      // A record's messages name its header line.
      SetReaderLine(recordLine);
      if (inRecord && !skipping &&
          !OnNumberedRecord(onRecord, kind, name, lines(), bodyNumbers))
        return;
      bodyLines = 0;
      if (brokenKind >= 0) {
        SetReaderLine(lineNumber);
        ReportReaderError("Error: record \"" + broken +
                          "\" is not read: a tab, not a blank, follows its keyword" +
                          (inRecord ? "; its lines up to the next record are skipped" : ""));
        onBroken(brokenKind, broken);
        // Before the first record the lines after it are read as before it.
        if (inRecord) {
          skipping = true;
          recordLine = lineNumber;
        }
        continue;
      }
      inRecord = true;
      skipping = false;
      recordLine = lineNumber;
      kind = lineKind;
      name.assign(HeaderName(line, first, words));
      onHeader(name);
    } else if (!inRecord) {
      SetReaderLine(lineNumber);
      preamble(first, words);
    } else if (!skipping) {
      if (removeBlanks) RemoveBlankCharacters(line, keepWords);
      if (bodyLines >= bodyNumbers.size()) bodyNumbers.resize(bodyLines + 1);
      bodyNumbers[bodyLines++] = lineNumber;
    }
  }
  SetReaderLine(recordLine);
  if (inRecord && !skipping) OnNumberedRecord(onRecord, kind, name, lines(), bodyNumbers);
  SetReaderLine(0);
}

// Reads a material or optical file, whose records begin with either of two
// equivalent header keywords and whose lines before the first header mean
// nothing.
void ReadHeaderRecords(
    std::istream& in, const char* header, const char* otherHeader, bool removeBlanks,
    const std::function<void(const std::string&, LineRange)>& add) {
  ReadRecords(
      in,
      [header, otherHeader](std::string_view word) {
        return SameNoCase(word, header) || SameNoCase(word, otherHeader) ? 0 : -1;
      },
      [](std::string_view, TokenCursor&) {}, removeBlanks, false, [](const std::string&) {},
      [&add](int32_t, const std::string& name, LineRange lines) {
        add(name, lines);
        return true;
      },
      [](int32_t, const std::string&) {});
}

// Numbers the record after the last of the list (1 for an empty list) and
// appends it when it parses; a discarded record uses up no number. Records
// are found by name without regard to case (names holds the list's names in
// lower case), so a second record of a name is an error and is dropped (the
// first one stays).
template <class Record>
void AppendParsed(std::vector<Record>& list, std::unordered_set<std::string>& names,
                  const char* kind, const std::string& name, LineRange lines) {
  std::string lower = name;
  ToLower(lower);
  if (names.count(lower) != 0) {
    ReportReaderError(FormatHostMessage(
        "Error: %s %s is defined twice; the second definition is dropped\n", kind, name.c_str()));
    return;
  }
  Record record(list.empty() ? 1 : list.back().GetId() + 1, name);
  // The import's messages about the record name its header line.
  record.SetLine(CurrentReaderLine());
  if (record.Parse(lines) != 0) return;
  list.push_back(std::move(record));
  names.insert(std::move(lower));
}

// Names the file to the diagnostics; false, after logging message with the file
// and why, when it did not open as a regular file.
bool Opened(const Brenn::InputFile& in, const char* path, const char* message) {
  if (ReaderDiagnostics* diagnostics = ReaderDiagnostics::Current())
    diagnostics->SetFile(path != nullptr ? path : "");
  if (in) return true;
  LogOpenError(message, in.Failure());
  return false;
}

}  // namespace

struct tssModel::OpenAssembly {
  // What the records inside learn of it, shared by all of them.
  std::shared_ptr<const AssemblyContext> context;
  std::shared_ptr<const OpenAssembly> outer;
};

// ---------------------------------------------------------------------------
// Assemblies

struct tssAssembly::Access {
  static void OnTranslation(tssAssembly& a, const std::string& text) {
    ReadTranslation(text, a.translations_);
  }

  static void OnRotation(tssAssembly& a, const std::string& text) {
    PlacementStep step;
    if (!ReadRotationAxis(text, step)) return;
    const char slot = text[3];
    if (slot < '1' || slot > '3') {
      ReportReaderWarning("Warning: wrong coordinate system specification");
      return;
    }
    a.rotations_[static_cast<std::size_t>(slot - '1')] = step;
  }

  static void OnUnits(tssAssembly& a, const std::string& text) {
    a.unitsGiven_ = true;
    std::string word;
    if (ReadUnitsWord(text, a.units_, word)) {
      a.unitsFactor_ = TssUnitsCodeFactor(a.units_);
      return;
    }
    ReportReaderError(
        UnitsRefusal("assembly", a.name_, word, "is not imported with the primitives it holds"));
    a.unitsRefused_ = true;
  }

  // A mirrored assembly would put what it holds on the other side of its
  // plane: the reader does not mirror, so it imports none of it rather than
  // put it where the file does not.
  static void OnMirror(tssAssembly& a, const std::string& text) {
    if (!a.mirrored_)
      ReportReaderError("Error: assembly \"" + a.name_ + "\" is mirrored (" + text +
                        "); mirrored assemblies are not imported with the primitives they hold");
    a.mirrored_ = true;
  }

  static const std::vector<KeywordHandler<tssAssembly>>& Table() {
    static const std::vector<KeywordHandler<tssAssembly>> table = {
        {"tx", OnTranslation}, {"ty", OnTranslation}, {"tz", OnTranslation}, {"rot1", OnRotation},
        {"rot2", OnRotation},  {"rot3", OnRotation},  {"units", OnUnits},
        {"mirror", OnMirror, false, KeywordUse::kNamed},
    };
    return table;
  }

  static const Parser& LineParser() {
    static const Parser parser(KeywordsOf(Table()), true);
    return parser;
  }
};

tssAssembly::tssAssembly(const std::string& name) : id_(NextAssemblyId()), name_(name) {}

std::vector<std::pair<std::string, KeywordUse>> tssAssembly::Keywords() {
  return KeywordUses(Access::Table());
}

std::vector<std::pair<std::string, KeywordRepeat>> tssAssembly::Repeats() {
  return KeywordRepeats(Access::Table());
}

void tssAssembly::SetParent(int32_t, const std::string&, int32_t unitsCode) {
  parentUnits_ = unitsCode;
}

int32_t tssAssembly::Parse(const std::vector<std::string>& lines) {
  return Parse(LineRange(lines));
}

int32_t tssAssembly::Parse(LineRange lines) {
  KeywordScratch scratch;
  KeywordOccurrences seen;
  seen.kind = "assembly";
  seen.name = &name_;
  const std::size_t failures = EvalFailures();
  DispatchLines(Access::Table(), Access::LineParser(), *this, lines, scratch, true, &seen);
  valueFailed_ = EvalFailures() != failures;
  ScaleTranslations(translations_, unitsGiven_, unitsFactor_, parentUnits_);
  // An assembly without units of its own is in the units of the one around
  // it, and hands them on to what it holds, however deep.
  if (!unitsGiven_) {
    units_ = parentUnits_;
    unitsFactor_ = TssUnitsCodeFactor(parentUnits_);
  }
  return 0;
}

void tssAssembly::SetLevel(int32_t level) {
  for (PlacementStep& step : rotations_) step.level = level;
  for (PlacementStep& step : translations_) step.level = level;
}

// ---------------------------------------------------------------------------
// The model

tssModel::tssModel() : primitives_(std::size(kListKinds)) {
  ExprEvaluator::Instance().ClearVariables();
}

tssModel::~tssModel() {
  // Unlink the open assemblies one by one rather than by recursion.
  while (open_ != nullptr) open_ = open_->outer;
}

int32_t tssModel::RecordKind(const std::string& word) const { return KindOf(word); }

std::vector<tssPrimitive>* tssModel::ListOf(int32_t kind) {
  for (std::size_t i = 0; i < std::size(kListKinds); ++i)
    if (kListKinds[i] == kind) return &primitives_[i];
  return nullptr;
}

const std::vector<tssPrimitive>& tssModel::Primitives(int32_t kind) const {
  static const std::vector<tssPrimitive> kNone;
  const std::vector<tssPrimitive>* list = const_cast<tssModel*>(this)->ListOf(kind);
  return list != nullptr ? *list : kNone;
}

std::size_t tssModel::PrimitiveCount() const {
  std::size_t count = 0;
  for (const auto& list : primitives_) count += list.size();
  return count;
}

int32_t tssModel::ReadGeometryFile(const char* path) {
  Brenn::InputFile in(path != nullptr ? path : "");
  return ReadGeometryFile(path, in);
}

int32_t tssModel::ReadGeometryFile(const char* path, Brenn::InputFile& in) {
  if (!Opened(in, path, "Error opening file %s\n")) return 1;
  const int32_t result = ReadGeometry(in);
  if (result != 0)
    LogError(FormatHostMessage("Error reading file %s: assemblies nested deeper than %d levels\n",
                               path, static_cast<int>(kMaxAssemblyDepth)));
  return result;
}

int32_t tssModel::ReadGeometry(std::istream& in) {
  nextPrimitiveId_ = 1;
  dropped_ = 0;
  usedNames_.Clear();
  tooDeep_ = false;
  ExprEvaluator& evaluator = ExprEvaluator::Instance();
  // The line each variable was first defined at.
  std::map<std::string, int> definedAt;
  auto define = [&evaluator, &definedAt](std::string_view first, TokenCursor& words) {
    std::string definition(words.Next("\r\n"));
    if (first != "*define/global") {
      // Only a definition means something before the first record (the
      // keyword compared with its case).
      ReportReaderWarning("Warning: \"" + std::string(first) +
                          (definition.empty() ? "" : " " + definition) +
                          "\" stands before the first record and is no *define/global line; "
                          "it is not read");
      return;
    }
    RemoveCharsOf(definition, " \t\"");
    const std::size_t equals = definition.find('=');
    std::string name = definition.substr(0, equals == std::string::npos ? 0 : equals);
    for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    const std::size_t second = SecondDecimalPoint(definition);
    if (second != std::string::npos) {
      ReportReaderError("Error: Syntax error (a number with a second decimal point) in \"" +
                        definition + "\" at \"" + definition.substr(second) +
                        "\"; the variable is not defined");
      return;
    }
    double value = 0.0;
    int assigned = 0;
    if (evaluator.Evaluate(definition, value, assigned) == 0) {
      if (assigned == 0 || name.empty()) return;
      if (!std::isfinite(value)) {
        // A variable that overflows would give every value that reads it a non-number.
        evaluator.ClearVariable(name);
        ReportReaderError("Error: Value out of range (variable \"" + name +
                          "\" is not a finite number) in \"" + definition +
                          "\"; the variable is not defined");
        return;
      }
      const int line = CurrentReaderLine();
      const auto [at, firstTime] = definedAt.emplace(name, line);
      if (!firstTime)
        ReportReaderError("Error: variable \"" + name + "\" is defined a second time (first at line " +
                          std::to_string(at->second) +
                          "); the records after this line read the value given last");
      return;
    }
    std::string message;
    std::string token;
    evaluator.ErrorText(message, token);
    ReportReaderError(FormatHostMessage("Error: %s, %s\n", message.c_str(), token.c_str()));
  };
  auto create = [this](int32_t kind, const std::string& name, LineRange lines) {
    CreatePrimitive(kind, name, lines);
    return !tooDeep_;
  };
  // The name's place in the set of used names is loaded while the record's
  // body is read.
  auto header = [this](const std::string& name) { usedNames_.Prefetch(name); };
  // A broken primitive record is a primitive not imported.
  // A broken assembly or end record still opens or closes its assembly, so
  // that the records after it keep their nesting: those inside a broken
  // assembly are not imported (each is named), since its placement is not
  // read.
  auto brokenRecord = [this](int32_t kind, const std::string& text) {
    if (ListOf(kind) != nullptr) ++dropped_;
    if (kind == kTssEnd && open_ != nullptr) {
      open_ = open_->outer;
      --depth_;
    }
    if (kind != kTssAssembly) return;
    if (depth_ >= kMaxAssemblyDepth) {
      tooDeep_ = true;
      return;
    }
    const AssemblyContext* outer = open_ != nullptr ? open_->context.get() : nullptr;
    auto context = std::make_shared<AssemblyContext>();
    context->name = text;
    context->unitsCode = outer != nullptr ? outer->unitsCode : 0;
    context->refused = outer != nullptr && !outer->refused.empty()
                           ? outer->refused
                           : "the header of its assembly \"" + text + "\" is broken by a tab";
    context->innermost = outer != nullptr ? outer->innermost : nullptr;
    open_ = std::make_shared<OpenAssembly>(OpenAssembly{std::move(context), open_});
    ++depth_;
  };
  ReadRecords(in, KindOf, define, true, true, header, create, brokenRecord);
  // An assembly the file leaves open holds every record after it.
  if (!tooDeep_ && open_ != nullptr)
    ReportReaderWarning("Warning: assembly \"" + open_->context->name +
                        "\" is not closed by an end record; it holds every record after it");
  if (!tooDeep_) return 0;
  // A refused file leaves nothing half-read behind.
  for (auto& list : primitives_) list.clear();
  return 2;
}

void tssModel::CreatePrimitive(int32_t kind, const std::string& name,
                               const std::vector<std::string>& lines) {
  CreatePrimitive(kind, name, LineRange(lines));
}

void tssModel::CreatePrimitive(int32_t kind, const std::string& name, LineRange lines) {
  std::string unique = name;
  MakeUniqueName(unique, nextPrimitiveId_);
  // A name given twice is made unique: the host holds the record under a
  // name the file does not give, which is said (an end record's name is not
  // read).
  if (unique != name && ListOf(kind) != nullptr)
    ReportReaderWarning("Warning: the name \"" + name + "\" is given to an earlier record; " +
                        "this one is imported as \"" + unique + "\"");
  if (kind == kTssUnsupported) {
    ++dropped_;
    ReportReaderWarning(
        FormatHostMessage(" Warning: primitive %s is currently not supported\n", unique.c_str()));
    // Processed for its messages only.
    tssPrimitive(kTssUnsupported, 0, unique).ProcessLines(lines);
    return;
  }
  if (kind == kTssAssembly) {
    if (depth_ >= kMaxAssemblyDepth) {
      tooDeep_ = true;
      return;
    }
    tssAssembly assembly(unique);
    const AssemblyContext* outer = open_ != nullptr ? open_->context.get() : nullptr;
    if (outer != nullptr) assembly.SetParent(outer->id, outer->name, outer->unitsCode);
    assembly.Parse(lines);
    assembly.SetLevel(static_cast<int32_t>(depth_ + 1));
    auto context = std::make_shared<AssemblyContext>();
    context->id = assembly.GetId();
    context->name = assembly.GetName();
    context->unitsCode = assembly.GetUnits();
    if (assembly.UnitsRefused())
      context->refused = "the units of its assembly \"" + assembly.GetName() + "\" are not known";
    else if (outer != nullptr && !outer->refused.empty())
      context->refused = outer->refused;
    else if (assembly.Mirrored())
      context->refused = "its assembly \"" + assembly.GetName() + "\" is mirrored";
    else if (assembly.ValueFailed())
      context->refused =
          "a value of its assembly \"" + assembly.GetName() + "\" does not evaluate";
    context->innermost = std::make_shared<AssemblyFrame>(AssemblyFrame{
        assembly.GetTranslations(), assembly.GetRotations(),
        outer != nullptr ? outer->innermost : std::shared_ptr<const AssemblyFrame>()});
    open_ = std::make_shared<OpenAssembly>(OpenAssembly{std::move(context), open_});
    ++depth_;
    return;
  }
  if (kind == kTssEnd) {
    if (open_ == nullptr) {
      ReportReaderWarning("Warning: an end record closes no assembly; it is not read");
      return;
    }
    open_ = open_->outer;
    --depth_;
    return;
  }
  std::vector<tssPrimitive>* list = ListOf(kind);
  if (list == nullptr) return;
  tssPrimitive primitive(kind, nextPrimitiveId_++, unique);
  primitive.SetLine(CurrentReaderLine());
  if (open_ != nullptr && !open_->context->refused.empty()) {
    ReportReaderError("Error: primitive \"" + unique +
                      "\" is not imported: " + open_->context->refused);
    ++dropped_;
    return;
  }
  if (open_ != nullptr) primitive.SetAssembly(open_->context);
  if (primitive.ProcessLines(lines) == 0)
    list->push_back(std::move(primitive));
  else
    ++dropped_;
}

void tssModel::MakeUniqueName(std::string& name, int32_t number) {
  if (usedNames_.Insert(name)) return;
  name += "_" + std::to_string(number);
  usedNames_.Insert(name);
}

// ---------------------------------------------------------------------------
// Material and optical files

int32_t tssModel::ReadMaterialFile(const char* path) {
  Brenn::InputFile in(path != nullptr ? path : "");
  return ReadMaterialFile(path, in);
}

int32_t tssModel::ReadMaterialFile(const char* path, Brenn::InputFile& in) {
  tssMaterial defaults(materials_.empty() ? 1 : materials_.back().GetId() + 1,
                       kDefaultMaterialName);
  defaults.SetDefaults();
  materials_.push_back(defaults);
  materialNames_.insert(kDefaultMaterialName);
  if (!Opened(in, path, "Error opening material file %s\n")) return 1;
  ReadMaterials(in);
  return 0;
}

void tssModel::ReadMaterials(std::istream& in) {
  ReadHeaderRecords(in, "material", "edit/mat", false,
                    [this](const std::string& name, LineRange lines) {
                      AddMaterial(name, lines);
                    });
}

int32_t tssModel::ReadOpticalFile(const char* path) {
  Brenn::InputFile in(path != nullptr ? path : "");
  return ReadOpticalFile(path, in);
}

int32_t tssModel::ReadOpticalFile(const char* path, Brenn::InputFile& in) {
  if (!Opened(in, path, "Error opening optical file %s\n")) return 1;
  ReadOpticals(in);
  return 0;
}

void tssModel::ReadOpticals(std::istream& in) {
  ReadHeaderRecords(in, "property", "edit/optic", true,
                    [this](const std::string& name, LineRange lines) {
                      AddOptical(name, lines);
                    });
}

void tssModel::AddMaterial(const std::string& name, LineRange lines) {
  // A file record of the default material (a file this library wrote carries
  // it) takes the place of the default the read made itself.
  if (SameNoCase(name, kDefaultMaterialName)) {
    for (tssMaterial& earlier : materials_) {
      if (!SameNoCase(earlier.GetName(), kDefaultMaterialName) || !earlier.IsDefault()) continue;
      tssMaterial record(earlier.GetId(), name);
      record.SetLine(CurrentReaderLine());
      if (record.Parse(lines) == 0) earlier = std::move(record);
      return;
    }
  }
  AppendParsed(materials_, materialNames_, "material", name, lines);
}

void tssModel::AddOptical(const std::string& name, LineRange lines) {
  AppendParsed(opticals_, opticalNames_, "optical property", name, lines);
}

}  // namespace Brenn
