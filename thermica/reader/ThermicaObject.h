// One shape of a Thermica geometry file, as the importer reads it: kind,
// name, id path, parameter tables and placement steps.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/geometry/Transform3x4.h"
#include "thermica/reader/ThermicaParseRecords.h"
#include "thermica/reader/ThermicaScanner.h"

namespace Brenn {

// One placement step: a rotation (degrees) or a translation (model length)
// about or along axis 1 (X), 2 (Y) or 3 (Z).
struct ThermicaStep {
  enum Kind { kRotation = 0, kTranslation = 1 };

  int kind = kRotation;
  int axis = 1;
  double value = 0.0;
};

// A "POINT" definition of the object being read.
class CNamedPoint {
 public:
  CNamedPoint() = default;
  CNamedPoint(std::string name, double x, double y, double z)
      : name_(std::move(name)), x_(x), y_(y), z_(z) {}
  virtual ~CNamedPoint() = default;
  CNamedPoint(const CNamedPoint&) = default;
  CNamedPoint& operator=(const CNamedPoint&) = default;

  const std::string& Name() const { return name_; }
  double X() const { return x_; }
  double Y() const { return y_; }
  double Z() const { return z_; }

 private:
  std::string name_;
  double x_ = 0.0;
  double y_ = 0.0;
  double z_ = 0.0;
};

// The process-wide list of named points, in definition order. It holds the
// points of the object being parsed: every id path empties it.
void ClearNamedPoints();
void AddNamedPoint(const CNamedPoint& point);
// The first point of that name (case counts). When there is none, prints
// "error: points "<name>" not found" on the message stream and sets found to
// false.
CNamedPoint FindNamedPoint(std::string_view name, bool& found);

// Shape kinds.
enum ThermicaKind {
  kThermicaNone = 0,
  kThermicaBox = 1,
  kThermicaCone = 2,
  kThermicaCylinder = 3,
  kThermicaDisc = 4,
  kThermicaParaboloid = 5,
  kThermicaQuadrangle = 6,
  kThermicaRectangle = 8,
  kThermicaSphere = 9,
  kThermicaTriangle = 10,
  kThermicaPrism = 11
};

// One keyword of a parameter table and its value text, both views: the
// keyword of a text of static storage (the scanner's keyword texts), the value
// of the text held with the object's table.
struct ThermicaEntry {
  std::string_view first;
  std::string_view second;

  friend bool operator==(const ThermicaEntry& a, const ThermicaEntry& b) {
    return a.first == b.first && a.second == b.second;
  }
  friend bool operator!=(const ThermicaEntry& a, const ThermicaEntry& b) { return !(a == b); }
  friend std::ostream& operator<<(std::ostream& out, const ThermicaEntry& entry) {
    return out << entry.first << '=' << entry.second;
  }
};

// One entry of a parameter table as held: the keyword (a text of static
// storage) and where the value text lies in the texts of the table.
struct ThermicaEntrySlot {
  const char* keyword;
  std::uint32_t offset;
  std::uint32_t length;
};

// Keyword to value text, in keyword order (byte-wise), each keyword once. An
// object's tables are views of its one entry array; a table built from a list
// holds its entries itself. Entries are read as ThermicaEntry values.
class ThermicaTable {
 public:
  using value_type = ThermicaEntry;

  class const_iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = ThermicaEntry;
    using difference_type = std::ptrdiff_t;
    using reference = ThermicaEntry;
    // What operator-> gives: the entry itself, for ->first and ->second.
    struct pointer {
      ThermicaEntry entry;
      const ThermicaEntry* operator->() const { return &entry; }
    };

    const_iterator() = default;
    const_iterator(const ThermicaEntrySlot* at, const char* text) : at_(at), text_(text) {}

    ThermicaEntry operator*() const {
      return {at_->keyword, std::string_view(text_ + at_->offset, at_->length)};
    }
    pointer operator->() const { return {**this}; }
    const_iterator& operator++() {
      ++at_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++at_;
      return before;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) {
      return a.at_ == b.at_;
    }
    friend bool operator!=(const const_iterator& a, const const_iterator& b) {
      return a.at_ != b.at_;
    }

   private:
    const ThermicaEntrySlot* at_ = nullptr;
    const char* text_ = nullptr;
  };
  using iterator = const_iterator;

  ThermicaTable() = default;
  // A view of entries held elsewhere, sorted by keyword, each keyword once;
  // their value texts lie in text.
  ThermicaTable(const ThermicaEntrySlot* first, const ThermicaEntrySlot* last, const char* text)
      : begin_(first), end_(last), text_(text) {}
  // A table of its own; the first value of a keyword given twice stays. The
  // keywords must outlive the table (literals).
  ThermicaTable(std::initializer_list<std::pair<const char*, const char*>> entries);
  ThermicaTable(const ThermicaTable& other) { *this = other; }
  ThermicaTable& operator=(const ThermicaTable& other);
  ThermicaTable(ThermicaTable&&) = default;
  ThermicaTable& operator=(ThermicaTable&&) = default;

  const_iterator find(std::string_view keyword) const;
  // The value of the keyword; throws std::out_of_range when it is not held.
  std::string_view at(std::string_view keyword) const;
  std::size_t count(std::string_view keyword) const { return find(keyword) != end() ? 1 : 0; }

  const_iterator begin() const { return const_iterator(begin_, text_); }
  const_iterator end() const { return const_iterator(end_, text_); }
  bool empty() const { return begin_ == end_; }
  std::size_t size() const { return static_cast<std::size_t>(end_ - begin_); }

  friend bool operator==(const ThermicaTable& a, const ThermicaTable& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }
  friend bool operator!=(const ThermicaTable& a, const ThermicaTable& b) { return !(a == b); }

 private:
  // Entries and value texts of a table built from a list; empty for a view (a
  // moved vector keeps its buffer, so the pointers stay valid across a move).
  std::vector<ThermicaEntrySlot> owned_;
  std::vector<char> ownedText_;
  const ThermicaEntrySlot* begin_ = nullptr;
  const ThermicaEntrySlot* end_ = nullptr;
  const char* text_ = nullptr;
};

// Memory for the data of the objects of one model, handed out in order from
// large blocks and given back all at once: a model's objects live and go
// together, and a heap call per object would cost more than reading it.
class ThermicaArena {
 public:
  ThermicaArena() = default;
  ~ThermicaArena() { Release(); }
  ThermicaArena(const ThermicaArena&) = delete;
  ThermicaArena& operator=(const ThermicaArena&) = delete;

  // Uninitialised room of that many bytes, aligned for a pointer.
  void* Allocate(std::size_t bytes);
  // Gives back every block; whatever was built in them must be gone.
  void Release();
  // Starts handing out room again from the first block; whatever was built in
  // the blocks must be gone. The blocks that were filled are kept for the
  // next model (reading it then touches no fresh memory); the others and the
  // large tables' own blocks are given back. With nothing handed out since the
  // last reuse, the arena stays as that reuse left it.
  void Reuse();

 private:
  static constexpr std::size_t kBlockBytes = 64 * 1024;
  // Blocks of raw memory (operator new) of kBlockBytes each; blocks_[filling_]
  // is being filled, the ones before it are full, the ones after it unused.
  std::vector<void*> blocks_;
  // Blocks of the large tables, one each.
  std::vector<void*> large_;
  std::size_t filling_ = 0;
  std::size_t used_ = 0;
  std::size_t capacity_ = 0;
};

// A read-only run of items held elsewhere (a vector converts to one).
template <typename T>
class ThermicaView {
 public:
  using value_type = T;
  using const_iterator = const T*;
  using iterator = const_iterator;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  ThermicaView() = default;
  ThermicaView(const T* first, const T* last) : begin_(first), end_(last) {}
  ThermicaView(const std::vector<T>& items)  // a vector is a run
      : begin_(items.data()), end_(items.data() + items.size()) {}

  const_iterator begin() const { return begin_; }
  const_iterator end() const { return end_; }
  const_reverse_iterator rbegin() const { return const_reverse_iterator(end_); }
  const_reverse_iterator rend() const { return const_reverse_iterator(begin_); }
  bool empty() const { return begin_ == end_; }
  std::size_t size() const { return static_cast<std::size_t>(end_ - begin_); }
  const T& operator[](std::size_t i) const { return begin_[i]; }

  friend bool operator==(ThermicaView a, ThermicaView b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }
  friend bool operator!=(ThermicaView a, ThermicaView b) { return !(a == b); }

 private:
  const T* begin_ = nullptr;
  const T* end_ = nullptr;
};

using ThermicaSteps = ThermicaView<ThermicaStep>;
using ThermicaIds = ThermicaView<int>;

// What an object holds beyond its fixed fields, in one piece of memory: its
// table entries, placement steps, id path, name and value texts. The piece
// lies in an arena (the objects of a model) or is the object's own (a copy).
class ThermicaObjectData {
 public:
  struct Sizes {
    std::size_t entries = 0;
    std::size_t steps = 0;
    std::size_t ids = 0;
    std::size_t text = 0;  // the name and the value texts
  };

  ThermicaObjectData() = default;
  ~ThermicaObjectData() { Reset(); }
  ThermicaObjectData(const ThermicaObjectData& other) { CopyFrom(other); }
  ThermicaObjectData& operator=(const ThermicaObjectData& other) {
    if (this != &other) {
      Reset();
      CopyFrom(other);
    }
    return *this;
  }
  ThermicaObjectData(ThermicaObjectData&& other) noexcept : state_(other.state_) {
    other.state_ = State();
  }
  ThermicaObjectData& operator=(ThermicaObjectData&& other) noexcept {
    if (this != &other) {
      Reset();
      state_ = other.state_;
      other.state_ = State();
    }
    return *this;
  }

  // Room for the sizes, from the arena or, when it is null, of its own; the
  // data must be empty. The parts are then filled, the name before any value
  // text, each part no further than its size.
  void Start(const Sizes& sizes, ThermicaArena* arena);
  void SetName(std::string_view name);
  // Room for a name of that size, to be written at the pointer returned.
  char* StartName(std::size_t size) {
    state_.name = static_cast<std::uint32_t>(size);
    state_.textUsed = size;
    return Text();
  }
  // The keyword must be a text of static storage.
  void AddEntry(const char* keyword, std::string_view value) {
    CopyText(Text() + state_.textUsed, value);
    new (EntriesBegin() + state_.entries)
        ThermicaEntrySlot{keyword, static_cast<std::uint32_t>(state_.textUsed),
                          static_cast<std::uint32_t>(value.size())};
    state_.textUsed += value.size();
    ++state_.entries;
  }
  void AddStep(const ThermicaStep& step) { StepsBegin()[state_.steps++] = step; }
  void AddId(int id) { IdsBegin()[state_.ids++] = id; }

  const ThermicaEntrySlot* Entries() const { return EntriesBegin(); }
  std::size_t EntryCount() const { return state_.entries; }
  // Where the value texts of the entries lie.
  const char* EntryText() const { return state_.block == nullptr ? nullptr : Text(); }
  ThermicaSteps Steps() const { return ThermicaSteps(StepsBegin(), StepsBegin() + state_.steps); }
  ThermicaIds Ids() const { return ThermicaIds(IdsBegin(), IdsBegin() + state_.ids); }
  std::string_view Name() const {
    return state_.block == nullptr ? std::string_view() : std::string_view(Text(), state_.name);
  }

 private:
  struct State {
    unsigned char* block = nullptr;
    // The room of the entries, steps and ids, and what each part holds.
    std::uint32_t roomEntries = 0;
    std::uint32_t roomSteps = 0;
    std::uint32_t roomIds = 0;
    std::uint32_t entries = 0;
    std::uint32_t steps = 0;
    std::uint32_t ids = 0;
    std::uint32_t name = 0;
    bool owned = false;
    std::size_t textUsed = 0;
  };

  // Copies the text to out; the short texts of the tables, most of them, in a
  // few moves without a call.
  static void CopyText(char* out, std::string_view text) {
    const char* from = text.data();
    const std::size_t n = text.size();
    if (n >= 8 && n <= 16) {
      std::memcpy(out, from, 8);
      std::memcpy(out + n - 8, from + n - 8, 8);
    } else if (n >= 4 && n < 8) {
      std::memcpy(out, from, 4);
      std::memcpy(out + n - 4, from + n - 4, 4);
    } else if (n > 16) {
      std::memcpy(out, from, n);
    } else {
      for (std::size_t i = 0; i < n; ++i) out[i] = from[i];
    }
  }

  ThermicaEntrySlot* EntriesBegin() const {
    return reinterpret_cast<ThermicaEntrySlot*>(state_.block);
  }
  ThermicaStep* StepsBegin() const {
    return reinterpret_cast<ThermicaStep*>(EntriesBegin() + state_.roomEntries);
  }
  int* IdsBegin() const { return reinterpret_cast<int*>(StepsBegin() + state_.roomSteps); }
  char* Text() const { return reinterpret_cast<char*>(IdsBegin() + state_.roomIds); }

  void Reset() {
    if (state_.owned) ::operator delete(state_.block);
    state_ = State();
  }
  void CopyFrom(const ThermicaObjectData& other);

  State state_;
};

class CThermicaObject {
 public:
  using Table = ThermicaTable;

  CThermicaObject() = default;
  virtual ~CThermicaObject() = default;
  CThermicaObject(const CThermicaObject&) = default;
  CThermicaObject& operator=(const CThermicaObject&) = default;
  CThermicaObject(CThermicaObject&&) = default;
  CThermicaObject& operator=(CThermicaObject&&) = default;

  int GetKind() const { return kind_; }
  std::string_view GetName() const { return data_.Name(); }
  // The line of the object's header in its file; 0 when unknown.
  int GetLine() const { return line_; }
  ThermicaIds GetIdPath() const { return data_.Ids(); }
  bool HasShape() const { return hasShape_; }
  // The tables and step runs are views of the object: they live as long as
  // it does.
  Table GetInfoParameters() const { return TableOf(kInfo); }
  Table GetThermalParameters() const { return TableOf(kThermal); }
  Table GetMeshParameters() const { return TableOf(kMesh); }
  Table GetShapeParameters() const { return TableOf(kShape); }
  // Steps in reverse file order (the last item of the file first).
  ThermicaSteps GetRotations() const {
    const ThermicaSteps steps = data_.Steps();
    return ThermicaSteps(steps.begin(), steps.begin() + rotations_);
  }
  ThermicaSteps GetTranslations() const {
    const ThermicaSteps steps = data_.Steps();
    return ThermicaSteps(steps.begin() + rotations_, steps.end());
  }
  // The parsed shape of the object; null when it has none.
  const ThermicaShapeRef& GetShapeRecord() const { return record_; }
  // The first placement item of the object that places it by reference axes
  // ("ORIGIN", "PX", "PY", "PZ", "DIRX", "DIRY" or "DIRZ", in "$AXIS" or a
  // "SHIFT"), which its steps do not hold: the keyword, null when it has
  // none, and its line in the file.
  const char* GetReferenceAxis() const { return referenceAxis_; }
  // Every reference-axis keyword the object gives, in the order of the
  // format's list ("ORIGIN, PX, DIRZ"); empty when it gives none.
  std::string GetReferenceAxes() const {
    std::string text;
    for (int k = 0; k <= Thmk::kDirz - Thmk::kOrigin; ++k)
      if ((referenceAxes_ >> k) & 1u) text += (text.empty() ? "" : ", ") +
                                              std::string(Thmk::KeywordText(Thmk::kOrigin + k));
    return text;
  }
  int GetReferenceAxisLine() const { return referenceAxisLine_; }
  // The motion of the object's "SHIFT" items, each applied after those written
  // before it, all inside the object's "$AXIS" placement: the identity when it
  // has none.
  const Transform3x4& GetShift() const { return shift_; }
  // A translation of the placement given twice ("$AXIS TRAX=1 TRAX=2"): what
  // was given and what is kept, and the line of the one kept; empty when none.
  const std::string& GetRepeatedAxis() const { return repeatedAxis_; }
  int GetRepeatedAxisLine() const { return repeatedAxisLine_; }
  // A "SHIFT" whose points make no motion (its P1, P2, P3 or T1, T2, T3 on
  // one line): why, and its line; empty when none. The object cannot be
  // placed where the file puts it.
  const std::string& GetShiftProblem() const { return shiftProblem_; }
  int GetShiftProblemLine() const { return shiftProblemLine_; }

  // Kind 2 (a name): the named point's coordinates, or empty with found =
  // false. Any other kind: the numbers of the text (split at blanks, 0.0 for
  // an unreadable piece), padded with zeros to at least three; found = true.
  std::vector<double> GetPoint(int kind, std::string_view text, bool& found) const;

  // Builds the object from the items of a parsed object whose numbers lie in
  // (lo, hi]; a split number other than 0 is appended to the id path. With
  // leadingShifts, the object also takes the "SHIFT" items numbered above hi
  // (written before its shape, the first of the object's shapes).
  // The object's data takes its memory from the arena when one is given (the
  // object must then go before the arena gives its memory back).
  static CThermicaObject Build(const ThermicaParsedObject& parsed, int lo, int hi, int splitNumber,
                               ThermicaArena* arena = nullptr, bool leadingShifts = false);
  // The same for an object that is not split, with the numbers of the parsed
  // id path already read (ids) and their text (IdPathText).
  static CThermicaObject Build(const ThermicaParsedObject& parsed, int lo, int hi,
                               const std::vector<int>& ids, std::string_view idText,
                               ThermicaArena* arena, bool leadingShifts = false);

 private:
  friend class ThermicaObjectBuilder;
  enum TableKind { kInfo = 0, kThermal = 1, kMesh = 2, kShape = 3, kTableCount = 4 };

  Table TableOf(int table) const {
    return Table(data_.Entries() + bounds_[table], data_.Entries() + bounds_[table + 1],
                 data_.EntryText());
  }

  int kind_ = kThermicaNone;
  int line_ = 0;
  // The data's steps are the rotations, then the translations.
  std::uint32_t rotations_ = 0;
  // The four tables one after the other in the data's entries, each in
  // keyword order: table t is entries [bounds_[t], bounds_[t + 1]). A table
  // holds each of its keywords, all fixed texts, at most once.
  std::uint16_t bounds_[kTableCount + 1] = {0, 0, 0, 0, 0};
  bool hasShape_ = false;
  std::uint8_t referenceAxes_ = 0;
  int referenceAxisLine_ = 0;
  const char* referenceAxis_ = nullptr;
  int repeatedAxisLine_ = 0;
  int shiftProblemLine_ = 0;
  std::string repeatedAxis_;
  std::string shiftProblem_;
  Transform3x4 shift_;
  ThermicaObjectData data_;
  ThermicaShapeRef record_;
};

// "%d-" for each number: {1, 2} gives "1-2-".
std::string IdPathText(ThermicaIds idPath);
// Appends the same text to text.
void AppendIdPathText(ThermicaIds idPath, std::string& text);
// The blank-separated numbers of the text, each read as a double and cut
// toward zero (0 for an unreadable piece; out-of-range values saturate).
std::vector<int> ParseIdList(std::string_view text);
// Appends the same numbers to ids.
void AppendIdList(std::string_view text, std::vector<int>& ids);
// A number of an id path as the list reads it: cut toward zero, saturated.
int ThermicaIdOf(double value);
// The mesh counts at positions 1, 2 and 3: the larger of the "NODE" and
// "ELEM" numbers there ("NODE" counts 1 when absent), at least 1.
int MeshCount1(const CThermicaObject::Table& mesh);
int MeshCount2(const CThermicaObject::Table& mesh);
int MeshCount3(const CThermicaObject::Table& mesh);
// The first number of "NAME", 0 when there is none.
int MeshLabel(const CThermicaObject::Table& table);
// Composes onto t a placement given by steps (an "$AXIS", or a "SHIFT" of axis
// items), held last file item first: the translation (of each axis the step
// written last), turned by t, then the turns in file order, each about t's own
// axis at that moment.
void ComposeAxisSteps(Transform3x4& t, ThermicaSteps translations, ThermicaSteps rotations);
// The colour code of a colour text (7, green, for an unknown text).
int ThermicaColourCode(std::string_view colour);

}  // namespace Brenn
