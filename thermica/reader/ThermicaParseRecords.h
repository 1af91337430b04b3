// The records that the geometry-file parser builds, one parsed object at a
// time, for CThermicaModel::AddParsedObject.
//
// Lists hold their items in file order; the model walks them last-first, so
// that a keyword given twice keeps the value written last and transform steps
// come out last item first.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Brenn {

struct ThermicaParameter {
  enum Kind { kNumber = 1, kName = 2, kTuple = 3 };

  // A keyword text of the scanner's table (Thmk::KeywordText), so that a
  // parameter copies no keyword text, and keywords compare by address and
  // are put in order by rank (Thmk::KeywordRank).
  const char* keyword = "";
  // The value text: where it lies in the texts of its parsed object
  // (ThermicaParsedObject::Value), so that a value is written once, where the
  // parser reads it, and never copied into a string of its own.
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
  int kind = kNumber;
  // The line of a placement item ($AXIS or SHIFT, its points too) in the
  // file; 0 for others.
  int line = 0;
};

using ThermicaParameterList = std::vector<ThermicaParameter>;

// One parameter of a shape record: keyword, value text and kind, as read.
struct ThermicaShapeParameter {
  const char* keyword;
  std::string_view value;
  int kind;
};

// A shape of a "$TSHAPE" section, or the "COPY" shape of a "$COPY" section
// (type "COPY", name the id path text of the source). Never changed once
// made, it is shared by the objects built from it and by every "$COPY" of
// them: its type, name, parameters and their texts lie in one piece of memory
// with a count of its holders (ThermicaShapeRef).
class ThermicaShapeRecord {
 public:
  ThermicaShapeRecord(const ThermicaShapeRecord&) = delete;
  ThermicaShapeRecord& operator=(const ThermicaShapeRecord&) = delete;

  // A type text of static storage.
  std::string_view Type() const { return type_; }
  const char* TypeText() const { return type_; }
  std::string_view Name() const { return name_; }
  const ThermicaShapeParameter* begin() const { return Parameters(); }
  const ThermicaShapeParameter* end() const { return Parameters() + count_; }
  std::size_t size() const { return count_; }

 private:
  friend class ThermicaShapeRef;
  ThermicaShapeRecord() = default;
  ~ThermicaShapeRecord() = default;
  const ThermicaShapeParameter* Parameters() const {
    return reinterpret_cast<const ThermicaShapeParameter*>(this + 1);
  }

  std::atomic<std::uint32_t> holders_{1};
  std::uint32_t count_ = 0;
  const char* type_ = "";
  std::string_view name_;
};

// A holder of a shape record (or of none); copies share the record.
class ThermicaShapeRef {
 public:
  ThermicaShapeRef() = default;
  // A new record of the type (a text of static storage), the name and the
  // parameters [first, last), whose value texts lie in texts; all texts are
  // copied into it.
  ThermicaShapeRef(const char* type, std::string_view name, const ThermicaParameter* first,
                   const ThermicaParameter* last, const char* texts);
  ThermicaShapeRef(const ThermicaShapeRef& other) : record_(other.record_) { Hold(); }
  ThermicaShapeRef(ThermicaShapeRef&& other) noexcept : record_(other.record_) {
    other.record_ = nullptr;
  }
  ThermicaShapeRef& operator=(const ThermicaShapeRef& other) {
    if (record_ != other.record_) {
      Drop();
      record_ = other.record_;
      Hold();
    }
    return *this;
  }
  ThermicaShapeRef& operator=(ThermicaShapeRef&& other) noexcept {
    if (this != &other) {
      Drop();
      record_ = other.record_;
      other.record_ = nullptr;
    }
    return *this;
  }
  ~ThermicaShapeRef() { Drop(); }

  const ThermicaShapeRecord* get() const { return record_; }
  const ThermicaShapeRecord& operator*() const { return *record_; }
  const ThermicaShapeRecord* operator->() const { return record_; }
  explicit operator bool() const { return record_ != nullptr; }
  void reset() { Drop(); }

  friend bool operator==(const ThermicaShapeRef& a, const ThermicaShapeRef& b) {
    return a.record_ == b.record_;
  }
  friend bool operator!=(const ThermicaShapeRef& a, const ThermicaShapeRef& b) {
    return a.record_ != b.record_;
  }
  friend std::ostream& operator<<(std::ostream& out, const ThermicaShapeRef& ref) {
    return out << static_cast<const void*>(ref.record_);
  }

 private:
  void Hold() {
    if (record_ != nullptr) record_->holders_.fetch_add(1, std::memory_order_relaxed);
  }
  void Drop() {
    if (record_ != nullptr && record_->holders_.fetch_sub(1, std::memory_order_acq_rel) == 1)
      Free(record_);
    record_ = nullptr;
  }
  static void Free(ThermicaShapeRecord* record);

  ThermicaShapeRecord* record_ = nullptr;
};

struct ThermicaShapeItem {
  enum Tag { kSpecial = 1, kShape = 2, kMesh = 3 };

  int tag = kSpecial;
  // The items of a "SHIFT" (special) or the mesh parameters.
  ThermicaParameterList parameters;
  // The shape of a shape item; shared by the objects built from it and by
  // every "$COPY" of them, never changed once parsed.
  ThermicaShapeRef shape;
};

struct ThermicaSection {
  enum Kind { kAxis = 1, kInformation = 2, kShapes = 3, kProperties = 4 };

  int kind = kAxis;
  ThermicaParameterList parameters;      // axis, information and property sections
  std::vector<ThermicaShapeItem> items;  // shape sections
};

// Texts stored one after the other in one buffer that grows and is kept:
// a writer asks for room, writes into it and commits what it wrote.
class ThermicaTextPool {
 public:
  ThermicaTextPool() = default;
  ThermicaTextPool(const ThermicaTextPool&) = delete;
  ThermicaTextPool& operator=(const ThermicaTextPool&) = delete;
  ThermicaTextPool(ThermicaTextPool&&) = default;
  ThermicaTextPool& operator=(ThermicaTextPool&&) = default;

  void clear() { size_ = 0; }
  std::size_t size() const { return size_; }
  const char* data() const { return data_.get(); }
  // Room for at least bytes more at the end; valid until the next Room().
  char* Room(std::size_t bytes) {
    if (capacity_ - size_ < bytes) Grow(bytes);
    return data_.get() + size_;
  }
  // Takes the bytes written into the room as part of the texts.
  void Commit(std::size_t bytes) { size_ += bytes; }

 private:
  void Grow(std::size_t bytes) {
    std::size_t capacity = capacity_ < 256 ? 256 : 2 * capacity_;
    while (capacity - size_ < bytes) capacity *= 2;
    std::unique_ptr<char[]> grown(new char[capacity]);
    if (size_ > 0) std::memcpy(grown.get(), data_.get(), size_);
    data_ = std::move(grown);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

struct ThermicaParsedObject {
  std::string idPath;  // the numbers of the header, "%g" each, one blank between
  // The same numbers as the key reads them: each "%g" text cut toward zero
  // (AppendIdList).
  std::vector<int> ids;
  std::string name;
  // The sections read are the first sectionCount; the ones after them are
  // kept empty for their lists' buffers.
  std::vector<ThermicaSection> sections;
  std::size_t sectionCount = 0;
  int line = 0;  // of the header in the file
  // The value texts of the parameters, one after the other.
  ThermicaTextPool texts;

  std::string_view Value(const ThermicaParameter& parameter) const {
    return std::string_view(texts.data() + parameter.offset, parameter.length);
  }
};

}  // namespace Brenn
