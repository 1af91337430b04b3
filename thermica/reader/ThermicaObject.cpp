#include "thermica/reader/ThermicaObject.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <limits>
#include <stdexcept>

#include "foundation/core/GrowingReserve.h"
#include "foundation/core/ShortDecimal.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/core/TextUtils.h"
#include "foundation/geometry/Transform3x4.h"
#include "foundation/geometry/Vector.h"
#include "foundation/services/ReaderDiagnostics.h"
#include "thermica/reader/ThermicaFormat.h"
#include "thermica/reader/ThermicaMessages.h"
#include "thermica/reader/ThermicaScanner.h"

namespace Brenn {

namespace {

std::ostream* theMessages = nullptr;
int theProblems = 0;

// Hands each complete line to the log as a reader message: lines that report an
// error (a syntax error names its line itself) as errors, warnings as warnings,
// the rest as they are.
class LogLineBuffer : public std::streambuf {
 public:
  // Hands on a whole line that ends in its one line feed, as writing it
  // through the stream would, without the stream's work for a line that goes
  // to the log as it is.
  void WriteLine(const std::string& line) {
    if (line_.empty() && !line.empty() && line.back() == '\n' &&
        Plain(std::string_view(line.data(), line.size() - 1))) {
      WriteLog(line);
      return;
    }
    xsputn(line.data(), static_cast<std::streamsize>(line.size()));
  }

 protected:
  int overflow(int c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    const char ch = static_cast<char>(c);
    xsputn(&ch, 1);
    return c;
  }
  // Whole texts at once: each piece up to a line feed joins the line, and the
  // line feed hands the line on.
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    const char* end = s + n;
    while (s != end) {
      const char* feed =
          static_cast<const char*>(std::memchr(s, '\n', static_cast<std::size_t>(end - s)));
      if (feed == nullptr) {
        line_.append(s, end);
        break;
      }
      line_.append(s, feed);
      Flush();
      s = feed + 1;
    }
    return n;
  }

 private:
  // The line without its blanks in front.
  static std::string_view Text(std::string_view line) {
    const std::size_t start = line.find_first_not_of(' ');
    return start == std::string_view::npos ? std::string_view() : line.substr(start);
  }
  static bool StartsWith(std::string_view text, std::string_view head) {
    return text.substr(0, head.size()) == head;
  }
  static bool IsError(std::string_view text) {
    return StartsWith(text, "error") || StartsWith(text, "Error") || StartsWith(text, "Unable") ||
           StartsWith(text, "line ") || StartsWith(text, "Cannot");
  }
  static bool IsWarning(std::string_view text) { return StartsWith(text, "Warning"); }
  // A line that goes to the log as it is.
  static bool Plain(std::string_view line) {
    const std::string_view text = Text(line);
    return !IsError(text) && !IsWarning(text);
  }

  void Flush() {
    const std::string_view text = Text(line_);
    if (IsError(text)) {
      ReportReaderError(line_);
    } else if (IsWarning(text)) {
      ReportReaderWarning(line_);
    } else {
      line_ += '\n';
      WriteLog(line_);
    }
    line_.clear();
  }

  std::string line_;
};

LogLineBuffer& LogBuffer() {
  static LogLineBuffer buffer;
  return buffer;
}

std::ostream& LogStream() {
  static std::ostream stream(&LogBuffer());
  return stream;
}

std::vector<CNamedPoint>& NamedPoints() {
  static std::vector<CNamedPoint> points;
  return points;
}

// The double cut toward zero, saturated at the limits of int (0 for NaN).
int TruncateToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (value <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

// The point's coordinates "%g" each, a blank after each.
void AssignPointText(const CNamedPoint& point, std::string& text) {
  text.clear();
  for (double value : {point.X(), point.Y(), point.Z()}) {
    AppendThermicaNumberText(value, text);
    text += ' ';
  }
}

int AxisOf(char letter) { return letter == 'X' ? 1 : letter == 'Y' ? 2 : 3; }

int KindOfType(std::string_view typeText) {
  std::string type(typeText);
  ToLower(type);
  const auto has = [&type](const char* part) { return type.find(part) != std::string::npos; };
  if (has("rect")) return kThermicaRectangle;
  if (has("tri")) return kThermicaTriangle;
  if (has("quad") || has("trap")) return kThermicaQuadrangle;
  if (has("disc")) return kThermicaDisc;
  if (has("cone")) return kThermicaCone;
  if (has("cyl")) return kThermicaCylinder;
  if (has("sph")) return kThermicaSphere;
  if (has("para")) return kThermicaParaboloid;
  if (has("box")) return kThermicaBox;
  if (has("prism")) return kThermicaPrism;
  return kThermicaNone;
}

// Calls each(piece) for the blank-separated pieces of the text, in order,
// until each returns false.
template <typename Each>
void ForEachPiece(std::string_view text, Each each) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t next = text.find(' ', pos);
    if (next == std::string_view::npos) next = text.size();
    if (next > pos && !each(text.substr(pos, next - pos))) return;
    pos = next + 1;
  }
}

// A piece read as the C conversion does (leading part, 0.0 when there is
// none). The pieces are number texts, which the exact conversion reads alone;
// anything else goes through the C conversion.
double PieceValue(std::string_view piece) {
  const char* first = piece.data();
  const char* last = first + piece.size();
  if (first != last && ((*first >= '0' && *first <= '9') || *first == '-' || *first == '.')) {
    double value = 0.0;
    if (ReadShortDecimal(first, last, value)) return value;
    const std::from_chars_result result = std::from_chars(first, last, value);
    if (result.ec == std::errc() && result.ptr == last) return value;
  }
  return ToDouble(std::string(piece), 0.0);
}

// The number at position index (0-based) of the text, if it has one.
bool NumberAt(std::string_view text, std::size_t index, int& value) {
  std::size_t at = 0;
  bool found = false;
  ForEachPiece(text, [&](std::string_view piece) {
    if (at++ != index) return true;
    value = TruncateToInt(PieceValue(piece));
    found = true;
    return false;
  });
  return found;
}

// See CThermicaObject::GetPoint.
std::vector<double> PointOf(int kind, std::string_view text, bool& found) {
  if (kind == ThermicaParameter::kName) {
    const CNamedPoint point = FindNamedPoint(text, found);
    if (!found) return {};
    return {point.X(), point.Y(), point.Z()};
  }
  found = true;
  std::vector<double> values;
  values.reserve(3);
  ForEachPiece(text, [&values](std::string_view piece) {
    values.push_back(PieceValue(piece));
    return true;
  });
  if (values.size() < 3) values.resize(3, 0.0);
  return values;
}

// The coordinates of a tuple text (missing ones 0), without the heap.
CPoint TuplePoint(std::string_view text) {
  double xyz[3] = {0.0, 0.0, 0.0};
  std::size_t at = 0;
  ForEachPiece(text, [&](std::string_view piece) {
    xyz[at++] = PieceValue(piece);
    return at < 3;
  });
  return CPoint(xyz[0], xyz[1], xyz[2]);
}

int MeshCount(const CThermicaObject::Table& mesh, std::size_t index) {
  const auto node = mesh.find("NODE");
  const auto elem = mesh.find("ELEM");
  int count = 1;
  if (node != mesh.end()) NumberAt(node->second, index, count);
  int elements = 0;
  if (elem != mesh.end() && NumberAt(elem->second, index, elements))
    count = std::max(count, elements);
  return count > 0 ? count : 1;
}

}  // namespace

std::ostream& ThermicaMessages() { return theMessages ? *theMessages : LogStream(); }

void ThermicaMessageLine(const std::string& line) {
  if (theMessages != nullptr) {
    *theMessages << line;
  } else {
    LogBuffer().WriteLine(line);
  }
}

std::ostream& ThermicaProblem() {
  ++theProblems;
  return ThermicaMessages();
}

int ThermicaProblems() { return theProblems; }

void ResetThermicaProblems() { theProblems = 0; }

void SetThermicaMessages(std::ostream* out) { theMessages = out; }

void ClearNamedPoints() { NamedPoints().clear(); }

void AddNamedPoint(const CNamedPoint& point) { NamedPoints().push_back(point); }

CNamedPoint FindNamedPoint(std::string_view name, bool& found) {
  for (const CNamedPoint& point : NamedPoints()) {
    if (point.Name() == name) {
      found = true;
      return point;
    }
  }
  ThermicaProblem() << "error: points \"" << name << "\" not found\n";
  found = false;
  return CNamedPoint();
}

void AppendIdPathText(ThermicaIds idPath, std::string& text) {
  for (int id : idPath) {
    char digits[16];
    const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, id);
    text.append(digits, result.ptr);
    text += '-';
  }
}

std::string IdPathText(ThermicaIds idPath) {
  std::string text;
  AppendIdPathText(idPath, text);
  return text;
}

void AppendIdList(std::string_view text, std::vector<int>& ids) {
  ForEachPiece(text, [&ids](std::string_view piece) {
    ids.push_back(TruncateToInt(PieceValue(piece)));
    return true;
  });
}

int ThermicaIdOf(double value) { return TruncateToInt(value); }

std::vector<int> ParseIdList(std::string_view text) {
  std::vector<int> ids;
  ids.reserve(4);
  AppendIdList(text, ids);
  return ids;
}

ThermicaShapeRef::ThermicaShapeRef(const char* type, std::string_view name,
                                   const ThermicaParameter* first, const ThermicaParameter* last,
                                   const char* texts) {
  const std::size_t count = static_cast<std::size_t>(last - first);
  std::size_t text = name.size();
  for (const ThermicaParameter* parameter = first; parameter != last; ++parameter)
    text += parameter->length;
  void* block =
      ::operator new(sizeof(ThermicaShapeRecord) + count * sizeof(ThermicaShapeParameter) + text);
  ThermicaShapeRecord* record = new (block) ThermicaShapeRecord();
  ThermicaShapeParameter* held = reinterpret_cast<ThermicaShapeParameter*>(record + 1);
  char* chars = reinterpret_cast<char*>(held + count);
  const auto keep = [&chars](std::string_view value) {
    if (!value.empty()) std::memcpy(chars, value.data(), value.size());
    const std::string_view kept(chars, value.size());
    chars += value.size();
    return kept;
  };
  record->type_ = type;
  record->name_ = keep(name);
  for (const ThermicaParameter* parameter = first; parameter != last; ++parameter)
    new (held++) ThermicaShapeParameter{
        parameter->keyword,
        keep(std::string_view(texts + parameter->offset, parameter->length)), parameter->kind};
  record->count_ = static_cast<std::uint32_t>(count);
  record_ = record;
}

void ThermicaShapeRef::Free(ThermicaShapeRecord* record) {
  record->~ThermicaShapeRecord();
  ::operator delete(record);
}

void* ThermicaArena::Allocate(std::size_t bytes) {
  constexpr std::size_t kAlign = alignof(ThermicaEntrySlot);
  bytes = (bytes + kAlign - 1) / kAlign * kAlign;
  if (bytes > kBlockBytes / 4) {
    // A large table gets a block of its own.
    Brenn::ReserveGrowing(large_, large_.size() + 1);
    void* own = ::operator new(bytes);
    large_.push_back(own);
    return own;
  }
  if (used_ + bytes > capacity_) {
    // The next block: a kept one, or a new one. Nothing changes until it is
    // there, so a failed allocation leaves the arena as it was.
    const std::size_t next = capacity_ != 0 ? filling_ + 1 : filling_;
    if (next == blocks_.size()) {
      Brenn::ReserveGrowing(blocks_, blocks_.size() + 1);
      blocks_.push_back(::operator new(kBlockBytes));
    }
    filling_ = next;
    used_ = 0;
    capacity_ = kBlockBytes;
  }
  void* room = static_cast<unsigned char*>(blocks_[filling_]) + used_;
  used_ += bytes;
  return room;
}

void ThermicaArena::Release() {
  for (void* block : blocks_) ::operator delete(block);
  for (void* block : large_) ::operator delete(block);
  std::vector<void*>().swap(blocks_);
  std::vector<void*>().swap(large_);
  filling_ = 0;
  used_ = 0;
  capacity_ = 0;
}

void ThermicaArena::Reuse() {
  // Nothing handed out since the last reuse: what was kept then stays kept, so
  // that a model emptied twice before the next read still finds its memory.
  if (capacity_ == 0 && large_.empty()) return;
  for (void* block : large_) ::operator delete(block);
  large_.clear();
  const std::size_t filled = capacity_ == 0 ? 0 : filling_ + 1;
  for (std::size_t i = filled; i < blocks_.size(); ++i) ::operator delete(blocks_[i]);
  blocks_.resize(filled);
  filling_ = 0;
  used_ = 0;
  capacity_ = 0;
}

void ThermicaObjectData::Start(const Sizes& sizes, ThermicaArena* arena) {
  const std::size_t bytes = sizes.entries * sizeof(ThermicaEntrySlot) +
                            sizes.steps * sizeof(ThermicaStep) + sizes.ids * sizeof(int) +
                            sizes.text;
  if (bytes == 0) return;
  if (arena != nullptr) {
    state_.block = static_cast<unsigned char*>(arena->Allocate(bytes));
  } else {
    state_.block = static_cast<unsigned char*>(::operator new(bytes));
    state_.owned = true;
  }
  state_.roomEntries = static_cast<std::uint32_t>(sizes.entries);
  state_.roomSteps = static_cast<std::uint32_t>(sizes.steps);
  state_.roomIds = static_cast<std::uint32_t>(sizes.ids);
}

void ThermicaObjectData::SetName(std::string_view name) {
  char* const text = StartName(name.size());
  if (!name.empty()) std::memcpy(text, name.data(), name.size());
}

void ThermicaObjectData::CopyFrom(const ThermicaObjectData& other) {
  Sizes sizes;
  sizes.entries = other.state_.entries;
  sizes.steps = other.state_.steps;
  sizes.ids = other.state_.ids;
  sizes.text = other.state_.textUsed;
  Start(sizes, nullptr);
  SetName(other.Name());
  for (std::size_t i = 0; i < other.state_.entries; ++i) {
    const ThermicaEntrySlot& entry = other.Entries()[i];
    AddEntry(entry.keyword, std::string_view(other.Text() + entry.offset, entry.length));
  }
  for (const ThermicaStep& step : other.Steps()) AddStep(step);
  for (int id : other.Ids()) AddId(id);
}

namespace {

// The keyword (a zero-ended text) against the key, byte-wise as std::string_view
// compares: negative, zero or positive.
int CompareKeyword(const char* keyword, std::string_view key) {
  for (std::size_t i = 0;; ++i) {
    if (keyword[i] == '\0') return i < key.size() ? -1 : 0;
    if (i == key.size()) return 1;
    const unsigned char a = static_cast<unsigned char>(keyword[i]);
    const unsigned char b = static_cast<unsigned char>(key[i]);
    if (a != b) return a < b ? -1 : 1;
  }
}

// The first entry whose keyword is not before the key.
const ThermicaEntrySlot* LowerBound(const ThermicaEntrySlot* first, const ThermicaEntrySlot* last,
                                    std::string_view key) {
  return std::lower_bound(first, last, key, [](const ThermicaEntrySlot& entry, std::string_view k) {
    return CompareKeyword(entry.keyword, k) < 0;
  });
}

}  // namespace

ThermicaTable::ThermicaTable(std::initializer_list<std::pair<const char*, const char*>> entries) {
  owned_.reserve(entries.size());
  for (const auto& entry : entries) {
    const ThermicaEntrySlot* held = owned_.data();
    const ThermicaEntrySlot* at = LowerBound(held, held + owned_.size(), entry.first);
    if (at != held + owned_.size() && CompareKeyword(at->keyword, entry.first) == 0) continue;
    const std::string_view value = entry.second;
    owned_.insert(owned_.begin() + (at - held),
                  ThermicaEntrySlot{entry.first, static_cast<std::uint32_t>(ownedText_.size()),
                                    static_cast<std::uint32_t>(value.size())});
    ownedText_.insert(ownedText_.end(), value.begin(), value.end());
  }
  begin_ = owned_.data();
  end_ = owned_.data() + owned_.size();
  text_ = ownedText_.data();
}

ThermicaTable& ThermicaTable::operator=(const ThermicaTable& other) {
  if (this == &other) return *this;
  if (other.owned_.empty()) {
    owned_.clear();
    ownedText_.clear();
    begin_ = other.begin_;
    end_ = other.end_;
    text_ = other.text_;
  } else {
    owned_ = other.owned_;
    ownedText_ = other.ownedText_;
    begin_ = owned_.data();
    end_ = owned_.data() + owned_.size();
    text_ = ownedText_.data();
  }
  return *this;
}

ThermicaTable::const_iterator ThermicaTable::find(std::string_view keyword) const {
  const ThermicaEntrySlot* at = LowerBound(begin_, end_, keyword);
  if (at == end_ || CompareKeyword(at->keyword, keyword) != 0) at = end_;
  return const_iterator(at, text_);
}

std::string_view ThermicaTable::at(std::string_view keyword) const {
  const auto found = find(keyword);
  if (found == end()) throw std::out_of_range("ThermicaTable::at");
  return found->second;
}

int MeshCount1(const CThermicaObject::Table& mesh) { return MeshCount(mesh, 0); }
int MeshCount2(const CThermicaObject::Table& mesh) { return MeshCount(mesh, 1); }
int MeshCount3(const CThermicaObject::Table& mesh) { return MeshCount(mesh, 2); }

int MeshLabel(const CThermicaObject::Table& table) {
  const auto name = table.find("NAME");
  int label = 0;
  if (name != table.end()) NumberAt(name->second, 0, label);
  return label;
}

int ThermicaColourCode(std::string_view colour) {
  static const char* const kColours[] = {"BLUE",          "GRAY_BLUE",  "LIGHT_BLUE", "CYAN",
                                         "DARK_OLIVE",    "DARK_GREEN", "GREEN",      "YELLOW",
                                         "GOLDEN_ORANGE", "ORANGE",     "RED",        "MAGENTA",
                                         "LIGHT_MAGENTA", "PINK",       "WHITE"};
  const std::string text(colour);
  for (int i = 0; i < 15; ++i)
    if (StringsEqual(text, kColours[i], false)) return i + 1;
  return 7;
}

void ComposeAxisSteps(Transform3x4& t, ThermicaSteps translations, ThermicaSteps rotations) {
  double v[3] = {0.0, 0.0, 0.0};
  for (auto step = translations.rbegin(); step != translations.rend(); ++step)
    if (step->axis >= 1 && step->axis <= 3) v[step->axis - 1] = step->value;
  const CVector move = t.RotateVector(CVector(v[0], v[1], v[2]));
  t.Translate(move.X(), move.Y(), move.Z());
  for (auto step = rotations.rbegin(); step != rotations.rend(); ++step) {
    if (step->axis < 1 || step->axis > 3) continue;
    const int c = step->axis - 1;
    t.RotateAboutAxis(CVector(t.Rotation(0, c), t.Rotation(1, c), t.Rotation(2, c)), step->value);
  }
}

std::vector<double> CThermicaObject::GetPoint(int kind, std::string_view text, bool& found) const {
  return PointOf(kind, text, found);
}

// Builds objects through scratch tables, step lists, id path and name that
// keep their buffers from one object to the next, so that an object costs
// one piece of memory (of the arena, when building for a model).
class ThermicaObjectBuilder {
 public:
  static ThermicaObjectBuilder& Scratch() {
    static thread_local ThermicaObjectBuilder builder;
    return builder;
  }

  // ids and idText, when given, are the numbers of the parsed id path and
  // their text (IdPathText); they are read from the parsed object otherwise.
  CThermicaObject Build(const ThermicaParsedObject& parsed, int lo, int hi, int splitNumber,
                        ThermicaArena* arena, bool leadingShifts,
                        const std::vector<int>* ids = nullptr,
                        std::string_view idText = std::string_view());

 private:
  // A scratch table holds its entries by the rank of their keywords
  // (Thmk::KeywordRank): a keyword is found at once, and the entries held
  // are in keyword order. Keywords are the scanner's keyword texts, one
  // address per text; values are views of the parsed object's texts, which
  // outlive the build, or of a named point's text in pointTexts_.
  struct ScratchEntry {
    const char* keyword;
    std::string_view value;
    // Where a point's text starts in pointTexts_; kNoPoint for other values.
    std::size_t point;
  };
  static constexpr std::size_t kNoPoint = ~std::size_t(0);
  static constexpr std::size_t kRankWords = (Thmk::kTokenLimit + 63) / 64;
  struct ScratchTable {
    // Bit r set: entries[r] is held.
    std::uint64_t held[kRankWords] = {};
    ScratchEntry entries[Thmk::kTokenLimit];
    std::size_t count = 0;
    std::size_t text = 0;  // the size of the values held
  };

  static bool Held(const ScratchTable& scratch, int rank) {
    return (scratch.held[rank / 64] >> (rank % 64)) & 1u;
  }
  const ScratchEntry* Find(int table, const char* keyword) const {
    const ScratchTable& scratch = tables_[table];
    const int rank = Thmk::KeywordRank(keyword);
    return Held(scratch, rank) ? &scratch.entries[rank] : nullptr;
  }
  std::string_view Value(const ScratchEntry& entry) const {
    if (entry.point == kNoPoint) return entry.value;
    return std::string_view(pointTexts_).substr(entry.point, entry.value.size());
  }
  // Holds the entry unless the keyword is held: the first value stays. The
  // value must outlive the build.
  void Emplace(int table, const char* keyword, std::string_view value,
               std::size_t point = kNoPoint) {
    ScratchTable& scratch = tables_[table];
    const int rank = Thmk::KeywordRank(keyword);
    if (Held(scratch, rank)) return;
    scratch.held[rank / 64] |= std::uint64_t(1) << (rank % 64);
    scratch.entries[rank] = ScratchEntry{keyword, value, point};
    ++scratch.count;
    scratch.text += value.size();
  }
  // The parameters last first, so that a keyword given twice keeps the value
  // written last.
  void Fill(int table, const ThermicaParsedObject& parsed,
            const ThermicaParameterList& parameters) {
    for (auto p = parameters.rbegin(); p != parameters.rend(); ++p)
      Emplace(table, p->keyword, parsed.Value(*p));
  }
  // A placement item: translations and rotations into the step lists given,
  // shift points into the information table; reference points are resolved
  // only to report unknown names.
  void ReadTransform(const ThermicaParsedObject& parsed, const ThermicaParameter& parameter,
                     std::vector<ThermicaStep>& translations, std::vector<ThermicaStep>& rotations);
  // An item of an "$AXIS": a translation of an axis given before (items come
  // last first) is named, and the one met first, written last, is kept.
  void ReadAxisItem(const ThermicaParsedObject& parsed, const ThermicaParameter& parameter);
  // The items of one "SHIFT": its motion goes before those of the "SHIFT"s
  // met so far, which the file writes after it.
  void ReadShift(const ThermicaParsedObject& parsed, const ThermicaParameterList& items);
  // The rigid motion that takes the shift points P1, P2, P3 onto T1, T2, T3
  // (a translation alone when no point but P1 and T1 is given); false, with
  // shiftProblem_ said, when the points make none.
  bool ShiftMotion(const ThermicaParsedObject& parsed, const ThermicaParameterList& items,
                   Transform3x4& motion);
  void AddShape(const ThermicaShapeRecord& record);
  // Moves the scratch into the object: each table in keyword order.
  void Finish(CThermicaObject& object, ThermicaArena* arena);

  ScratchTable tables_[CThermicaObject::kTableCount];
  std::vector<ThermicaStep> rotations_;
  std::vector<ThermicaStep> translations_;
  // The reference-axis item met first in the file, and its line.
  const char* referenceAxis_ = nullptr;
  int referenceAxisLine_ = 0;
  // Every reference-axis item met, one bit each from "ORIGIN" on.
  std::uint8_t referenceAxes_ = 0;
  // The shifts met so far, composed; the steps of the "SHIFT" being read.
  Transform3x4 shift_;
  std::vector<ThermicaStep> shiftTranslations_;
  std::vector<ThermicaStep> shiftRotations_;
  // The "$AXIS" translations met, by axis: the value kept and its line.
  const ThermicaParameter* axisTranslation_[3] = {nullptr, nullptr, nullptr};
  std::string repeatedAxis_;
  int repeatedAxisLine_ = 0;
  std::string shiftProblem_;
  int shiftProblemLine_ = 0;
  // The type of the shape added last: a text of static storage (null for
  // none).
  const char* type_ = nullptr;
  // The kinds of the types seen so far, by the address of their texts: a
  // file has a few shape types, which come in turns.
  struct KnownKind {
    const char* data;
    std::size_t size;
    int kind;
  };
  KnownKind kinds_[16] = {};
  std::size_t kindCount_ = 0;
  // The type text's size and kind (none for null).
  KnownKind KnownType(const char* type);
  // The parts of the object's name: the parsed object's name, the id path
  // text, the shapes added.
  std::string_view objectName_;
  std::string_view idText_;
  struct ShapeName {
    const ThermicaShapeRecord* record;
    std::size_t typeSize;
  };
  std::vector<ShapeName> shapeNames_;
  // The id path: the one given, or the parsed one with the split number.
  const std::vector<int>* ids_ = nullptr;
  std::vector<int> splitIds_;
  std::string splitIdText_;
  std::string pointText_;
  // The texts of the named points held in the shape table, one after the
  // other.
  std::string pointTexts_;
};

void ThermicaObjectBuilder::ReadTransform(const ThermicaParsedObject& parsed,
                                          const ThermicaParameter& parameter,
                                          std::vector<ThermicaStep>& translations,
                                          std::vector<ThermicaStep>& rotations) {
  const std::string_view value = parsed.Value(parameter);
  switch (Thmk::KeywordToken(parameter.keyword)) {
    case Thmk::kTrax:
    case Thmk::kTray:
    case Thmk::kTraz:
      translations.push_back(
          {ThermicaStep::kTranslation, AxisOf(parameter.keyword[3]), PieceValue(value)});
      break;
    case Thmk::kRotx:
    case Thmk::kRoty:
    case Thmk::kRotz:
      rotations.push_back(
          {ThermicaStep::kRotation, AxisOf(parameter.keyword[3]), PieceValue(value)});
      break;
    case Thmk::kOrigin:
    case Thmk::kPx:
    case Thmk::kPy:
    case Thmk::kPz:
    case Thmk::kDirx:
    case Thmk::kDiry:
    case Thmk::kDirz: {
      // Reference axes are not part of the steps: the object keeps the item
      // that comes first in the file (items come last first), for the import
      // to name. An unknown point name is still worth a message.
      referenceAxis_ = parameter.keyword;
      referenceAxisLine_ = parameter.line;
      referenceAxes_ |= static_cast<std::uint8_t>(1u << (Thmk::KeywordToken(parameter.keyword) -
                                                         Thmk::kOrigin));
      bool found = false;
      PointOf(parameter.kind, value, found);
      if (!found) ThermicaProblem() << "error: point " << value << " is used but not defined\n";
      break;
    }
    case Thmk::kP1:
    case Thmk::kP2:
    case Thmk::kP3:
    case Thmk::kT1:
    case Thmk::kT2:
    case Thmk::kT3:
      Emplace(CThermicaObject::kInfo, parameter.keyword, value);
      break;
    default:
      break;
  }
}

void ThermicaObjectBuilder::ReadAxisItem(const ThermicaParsedObject& parsed,
                                         const ThermicaParameter& parameter) {
  const int token = Thmk::KeywordToken(parameter.keyword);
  if (token == Thmk::kTrax || token == Thmk::kTray || token == Thmk::kTraz) {
    const ThermicaParameter*& kept = axisTranslation_[AxisOf(parameter.keyword[3]) - 1];
    if (kept == nullptr) {
      kept = &parameter;
    } else if (repeatedAxis_.empty()) {
      // Items come last first: this one is written before the one kept.
      repeatedAxis_ = std::string(parameter.keyword) + " is given twice (" + parameter.keyword +
                      "=" + std::string(parsed.Value(parameter)) + ", then " + kept->keyword + "=" +
                      std::string(parsed.Value(*kept)) + "); the last is kept";
      repeatedAxisLine_ = kept->line;
    }
  }
  ReadTransform(parsed, parameter, translations_, rotations_);
}

void ThermicaObjectBuilder::ReadShift(const ThermicaParsedObject& parsed,
                                      const ThermicaParameterList& items) {
  shiftTranslations_.clear();
  shiftRotations_.clear();
  for (auto p = items.rbegin(); p != items.rend(); ++p)
    ReadTransform(parsed, *p, shiftTranslations_, shiftRotations_);
  Transform3x4 motion;
  if (!shiftTranslations_.empty() || !shiftRotations_.empty()) {
    ComposeAxisSteps(motion, shiftTranslations_, shiftRotations_);
  } else if (!ShiftMotion(parsed, items, motion)) {
    return;
  }
  // Met last first: this motion comes before the ones met so far.
  shift_.PostMultiply(motion);
}

bool ThermicaObjectBuilder::ShiftMotion(const ThermicaParsedObject& parsed,
                                        const ThermicaParameterList& items, Transform3x4& motion) {
  // The points of this "SHIFT", the one written last of each kept.
  const ThermicaParameter* given[6] = {};
  static const int kTokens[6] = {Thmk::kP1, Thmk::kP2, Thmk::kP3, Thmk::kT1, Thmk::kT2, Thmk::kT3};
  const int line = items.empty() ? 0 : items.begin()->line;
  for (auto item = items.rbegin(); item != items.rend(); ++item)
    for (int i = 0; i < 6; ++i)
      if (Thmk::KeywordToken(item->keyword) == kTokens[i] && given[i] == nullptr) given[i] = &*item;
  if (given[0] == nullptr && given[3] == nullptr) return false;
  // A point the SHIFT leaves out is the origin: said, since the motion
  // hangs on it.
  const bool frameGiven =
      given[1] != nullptr || given[2] != nullptr || given[4] != nullptr || given[5] != nullptr;
  std::string missing;
  for (int i = 0; i < 6; ++i)
    if (given[i] == nullptr && (frameGiven || i % 3 == 0))
      missing += std::string(missing.empty() ? "" : ", ") + Thmk::KeywordText(kTokens[i]);
  if (!missing.empty()) {
    const ScopedReaderLine atShift(line);
    ThermicaMessages() << "Warning: the SHIFT of the object " << parsed.name << " gives no "
                       << missing << "; each point it leaves out is taken as (0,0,0)\n";
  }
  CPoint at[6];
  for (int i = 0; i < 6; ++i)
    if (given[i] != nullptr) at[i] = TuplePoint(parsed.Value(*given[i]));
  const CPoint& p1 = at[0];
  const CPoint& t1 = at[3];
  if (given[1] == nullptr && given[2] == nullptr && given[4] == nullptr && given[5] == nullptr) {
    motion.SetTranslation(t1.X() - p1.X(), t1.Y() - p1.Y(), t1.Z() - p1.Z());
    return true;
  }
  // The frame of three points: its x along the first to the second, its z
  // across the plane of the three.
  const auto frame = [](const CPoint& a, const CPoint& b, const CPoint& c, Transform3x4& axes) {
    CVector x(a, b);
    CVector v(a, c);
    CVector z;
    x.Cross(v, z);
    const double scale = x.Length() * v.Length();
    if (scale == 0.0 || z.Length() <= 1e-9 * scale) return false;
    axes = Transform3x4::FromAxes(x, v);
    return true;
  };
  Transform3x4 from;
  Transform3x4 onto;
  const bool fromFrame = frame(p1, at[1], at[2], from);
  if (!fromFrame || !frame(t1, at[4], at[5], onto)) {
    if (shiftProblem_.empty()) {
      shiftProblem_ = std::string("its SHIFT points ") + (fromFrame ? "T1, T2, T3" : "P1, P2, P3") +
                      " lie on one line, so they make no motion";
      shiftProblemLine_ = line;
    }
    return false;
  }
  // R takes the frame of P onto the frame of T; P1 goes to T1.
  from.InvertRotation();
  motion = onto.MultiplyRotation(from);
  const CVector turned = motion.RotateVector(CVector(p1.X(), p1.Y(), p1.Z()));
  motion.SetTranslation(t1.X() - turned.X(), t1.Y() - turned.Y(), t1.Z() - turned.Z());
  return true;
}

void ThermicaObjectBuilder::AddShape(const ThermicaShapeRecord& record) {
  type_ = record.TypeText();
  shapeNames_.push_back({&record, KnownType(type_).size});
  for (const ThermicaShapeParameter* parameter = record.end(); parameter != record.begin();) {
    --parameter;
    if (parameter->kind != ThermicaParameter::kName) {
      Emplace(CThermicaObject::kShape, parameter->keyword, parameter->value);
      continue;
    }
    bool found = false;
    const CNamedPoint point = FindNamedPoint(parameter->value, found);
    if (found) {
      if (Find(CThermicaObject::kShape, parameter->keyword) != nullptr) continue;
      AssignPointText(point, pointText_);
      const std::size_t at = pointTexts_.size();
      pointTexts_ += pointText_;
      Emplace(CThermicaObject::kShape, parameter->keyword, pointText_, at);
    } else {
      ThermicaProblem() << "error: point " << parameter->value << " is used but not defined\n";
    }
  }
}

void ThermicaObjectBuilder::Finish(CThermicaObject& object, ThermicaArena* arena) {
  ThermicaObjectData::Sizes sizes;
  std::size_t nameSize = objectName_.size() + 1 + idText_.size();
  for (const ShapeName& shape : shapeNames_)
    nameSize += shape.typeSize + 1 + shape.record->Name().size();
  sizes.text = nameSize;
  for (const ScratchTable& scratch : tables_) {
    sizes.entries += scratch.count;
    sizes.text += scratch.text;
  }
  sizes.steps = rotations_.size() + translations_.size();
  sizes.ids = ids_->size();
  ThermicaObjectData& data = object.data_;
  data.Start(sizes, arena);
  char* name = data.StartName(nameSize);
  const auto put = [&name](std::string_view piece) {
    if (!piece.empty()) std::memcpy(name, piece.data(), piece.size());
    name += piece.size();
  };
  put(objectName_);
  *name++ = '-';
  put(idText_);
  for (const ShapeName& shape : shapeNames_) {
    put(std::string_view(shape.record->TypeText(), shape.typeSize));
    *name++ = '-';
    put(shape.record->Name());
  }
  shapeNames_.clear();
  for (int table = 0; table < CThermicaObject::kTableCount; ++table) {
    object.bounds_[table] = static_cast<std::uint16_t>(data.EntryCount());
    ScratchTable& scratch = tables_[table];
    if (scratch.count == 0) continue;
    // The entries held, by rank: in keyword order.
    for (std::size_t word = 0; word < kRankWords; ++word) {
      for (std::uint64_t bits = scratch.held[word]; bits != 0; bits &= bits - 1) {
        const ScratchEntry& entry = scratch.entries[word * 64 + __builtin_ctzll(bits)];
        data.AddEntry(entry.keyword, Value(entry));
      }
      scratch.held[word] = 0;
    }
    scratch.count = 0;
    scratch.text = 0;
  }
  pointTexts_.clear();
  object.bounds_[CThermicaObject::kTableCount] = static_cast<std::uint16_t>(data.EntryCount());

  for (const ThermicaStep& step : rotations_) data.AddStep(step);
  for (const ThermicaStep& step : translations_) data.AddStep(step);
  object.rotations_ = static_cast<std::uint32_t>(rotations_.size());
  rotations_.clear();
  translations_.clear();
  for (int id : *ids_) data.AddId(id);

  object.kind_ = KnownType(type_).kind;
  type_ = nullptr;
  object.referenceAxis_ = referenceAxis_;
  object.referenceAxisLine_ = referenceAxisLine_;
  object.referenceAxes_ = referenceAxes_;
  referenceAxes_ = 0;
  referenceAxis_ = nullptr;
  referenceAxisLine_ = 0;
  object.shift_ = shift_;
  shift_.SetIdentity();
  object.repeatedAxis_.swap(repeatedAxis_);
  object.repeatedAxisLine_ = repeatedAxisLine_;
  repeatedAxis_.clear();
  repeatedAxisLine_ = 0;
  for (const ThermicaParameter*& kept : axisTranslation_) kept = nullptr;
  object.shiftProblem_.swap(shiftProblem_);
  object.shiftProblemLine_ = shiftProblemLine_;
  shiftProblem_.clear();
  shiftProblemLine_ = 0;
}

ThermicaObjectBuilder::KnownKind ThermicaObjectBuilder::KnownType(const char* type) {
  // Type texts are of static storage: the same address is the same text.
  for (std::size_t i = 0; i < kindCount_; ++i)
    if (kinds_[i].data == type) return kinds_[i];
  const std::string_view text = type == nullptr ? std::string_view() : std::string_view(type);
  const KnownKind known{type, text.size(), KindOfType(text)};
  if (kindCount_ < std::size(kinds_)) kinds_[kindCount_++] = known;
  return known;
}

CThermicaObject ThermicaObjectBuilder::Build(const ThermicaParsedObject& parsed, int lo, int hi,
                                             int splitNumber, ThermicaArena* arena,
                                             bool leadingShifts, const std::vector<int>* ids,
                                             std::string_view idText) {
  CThermicaObject object;
  // The name is "<name>-<id path text>", then "<type>-<shape name>" for each
  // shape, written once the object's room is there.
  objectName_ = parsed.name;
  if (ids != nullptr && splitNumber == 0) {
    ids_ = ids;
    idText_ = idText;
  } else {
    splitIds_ = parsed.ids;
    if (splitNumber != 0) splitIds_.push_back(splitNumber);
    ids_ = &splitIds_;
    splitIdText_.clear();
    AppendIdPathText(splitIds_, splitIdText_);
    idText_ = splitIdText_;
  }
  object.line_ = parsed.line;

  int number = 0;
  for (auto section = parsed.sections.rend() - static_cast<std::ptrdiff_t>(parsed.sectionCount);
       section != parsed.sections.rend(); ++section) {
    switch (section->kind) {
      case ThermicaSection::kAxis:
        for (auto p = section->parameters.rbegin(); p != section->parameters.rend(); ++p)
          ReadAxisItem(parsed, *p);
        break;
      case ThermicaSection::kInformation:
        Fill(CThermicaObject::kInfo, parsed, section->parameters);
        break;
      case ThermicaSection::kShapes:
        object.hasShape_ = true;
        for (auto item = section->items.rbegin(); item != section->items.rend(); ++item, ++number) {
          if (number > hi && leadingShifts && item->tag == ThermicaShapeItem::kSpecial &&
              !item->parameters.empty()) {
            // A "SHIFT" written before the object's first shape places it.
            ReadShift(parsed, item->parameters);
            continue;
          }
          if (number > hi && leadingShifts && item->tag == ThermicaShapeItem::kMesh) {
            // A mesh belongs to the shape written before it.
            const ScopedReaderLine atHeader(parsed.line);
            ThermicaProblem() << "error: the TMESH written before the first shape of the object "
                              << parsed.name << " belongs to no shape; it is not read\n";
            continue;
          }
          if (number <= lo || number > hi) continue;
          if (item->tag == ThermicaShapeItem::kShape) {
            object.record_ = item->shape;
            AddShape(*item->shape);
            continue;
          }
          object.record_.reset();
          if (item->tag == ThermicaShapeItem::kMesh) {
            Fill(CThermicaObject::kMesh, parsed, item->parameters);
          } else if (!item->parameters.empty()) {
            ReadShift(parsed, item->parameters);
          }
        }
        break;
      default:
        Fill(CThermicaObject::kThermal, parsed, section->parameters);
        break;
    }
  }
  Finish(object, arena);
  return object;
}

CThermicaObject CThermicaObject::Build(const ThermicaParsedObject& parsed, int lo, int hi,
                                       int splitNumber, ThermicaArena* arena, bool leadingShifts) {
  return ThermicaObjectBuilder::Scratch().Build(parsed, lo, hi, splitNumber, arena, leadingShifts);
}

CThermicaObject CThermicaObject::Build(const ThermicaParsedObject& parsed, int lo, int hi,
                                       const std::vector<int>& ids, std::string_view idText,
                                       ThermicaArena* arena, bool leadingShifts) {
  return ThermicaObjectBuilder::Scratch().Build(parsed, lo, hi, 0, arena, leadingShifts, &ids,
                                                idText);
}

}  // namespace Brenn
