// The in-memory form of a Thermica geometry file and the routine that reads
// one.
//
// How the file maps to the model:
// - "$DATA UNITS = ... SPACE = ..." sets the units code (2 metre, 3 cm, 4 mm)
//   and the space value;
// - "$D_PROPERTY D_NAME = file" reads the materials file beside the geometry
//   file at once (ThermicaMaterial records); D_MATERIAL, D_COATING and
//   D_BCOATING are accepted and ignored;
// - each object "<ids> name" with its sections becomes one CThermicaObject
//   per shape, keyed by its id path text ("1-2-", plus "-k-" for the k-th
//   shape from the end of an object with several shapes);
// - a "FACET" of three corners that a prism's "BASE" names gives the prism
//   its points P1 to P3;
// - "$TEXT" blocks, "ARC" items, other facets, "C_COATING" and "C_BCOATING"
//   are read and dropped.
// Problems are printed on the message stream (ThermicaMessages.h) and the
// read goes on; a read never throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "thermica/reader/ThermicaObject.h"
#include "thermica/reader/ThermicaParseRecords.h"

namespace Brenn {

class InputFile;

// One material of a materials file: a name and the nine values d0..d8 (see
// the materials reader for the lines they come from).
struct ThermicaMaterial {
  std::string name;
  double d[9] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  // Whether the file gives each value as a number (a value it does not is
  // named when read, and left unset).
  bool given[9] = {false, false, false, false, false, false, false, false, false};
  // The materials file and the line of the name.
  std::string file;
  int line = 0;
};

// What the values d0 to d8 of a material are, for messages.
inline constexpr const char* kThermicaMaterialFields[9] = {
    "solar absorptivity",       "infrared diffuse reflectivity", "infrared transmissivity",
    "line 6 value",             "solar diffuse reflectivity",    "solar transmissivity",
    "conductivity",             "specific heat",                 "density"};

// A value line of a materials file read by the geometry file's number rules
// (the same scanner): one number, read when the line gives one; problem says
// why it does not (a Fortran "D" exponent, a decimal comma, other text joined
// to the digits, no number). Words after a blank are not read: trailing holds
// them.
struct ThermicaValueLine {
  bool read = false;
  double value = 0.0;
  std::string problem;
  std::string trailing;
};
ThermicaValueLine ReadThermicaValueLine(const std::string& line);

// The objects of a model under their id path texts, in key order (byte-wise)
// when read. Objects stay where they were built, in blocks that never move,
// with a hash index on the keys; the key order is a list of positions, put in
// order once, when the objects are first read after an insertion.
class ThermicaObjects {
 public:
  using value_type = std::pair<std::string, CThermicaObject>;

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = ThermicaObjects::value_type;
    using difference_type = std::ptrdiff_t;
    using pointer = const value_type*;
    using reference = const value_type&;

    const_iterator() = default;
    reference operator*() const { return owner_->Entry(owner_->order_[rank_]); }
    pointer operator->() const { return &**this; }
    const_iterator& operator++() {
      ++rank_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++rank_;
      return before;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) {
      return a.rank_ == b.rank_;
    }
    friend bool operator!=(const const_iterator& a, const const_iterator& b) {
      return a.rank_ != b.rank_;
    }

   private:
    friend class ThermicaObjects;
    const_iterator(const ThermicaObjects* owner, std::size_t rank) : owner_(owner), rank_(rank) {}
    const ThermicaObjects* owner_ = nullptr;
    std::size_t rank_ = 0;
  };
  using iterator = const_iterator;

  ThermicaObjects() = default;
  ~ThermicaObjects() { clear(); }
  ThermicaObjects(const ThermicaObjects&) = delete;
  ThermicaObjects& operator=(const ThermicaObjects&) = delete;

  // Inserts the object unless the key is present; true when inserted. Key and
  // object are taken only when inserted.
  bool Insert(std::string&& key, CThermicaObject&& object);
  // The same with the key's hash from Prepare().
  bool Insert(std::string&& key, std::uint64_t hash, CThermicaObject&& object);
  // The hash of a key about to be inserted; starts loading its index slot.
  std::uint64_t Prepare(std::string_view key) const;
  // The object under the key, null when there is none.
  const CThermicaObject* Lookup(std::string_view key) const;
  // Empties the store and gives its memory back.
  void clear();
  // Empties the store and keeps the memory its objects took for the next
  // objects: the next model of about that size is built without touching
  // fresh memory. Memory held beyond what these objects took is given back.
  // An empty store keeps what it holds (emptying twice keeps the memory of the
  // objects emptied first).
  void Reuse();

  // Reading in key order.
  const_iterator begin() const {
    Sort();
    return const_iterator(this, 0);
  }
  const_iterator end() const { return const_iterator(this, size_); }
  const_iterator find(std::string_view key) const;
  // The object under the key; throws std::out_of_range when there is none.
  const CThermicaObject& at(std::string_view key) const;
  std::size_t count(std::string_view key) const { return Lookup(key) != nullptr ? 1 : 0; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // The memory of the tables of the objects built for this store; given back
  // by clear().
  ThermicaArena& Arena() { return arena_; }

 private:
  static constexpr std::size_t kBlock = 1024;
  struct alignas(value_type) Cell {
    unsigned char bytes[sizeof(value_type)];
  };

  const value_type& Entry(std::size_t position) const;
  // The slot of the key in the index: the one holding it, or the empty one
  // where it would go.
  std::size_t Slot(std::string_view key, std::uint64_t high) const;
  void Reindex();
  void Sort() const {
    if (!sorted_) SortNow();
  }
  void SortNow() const;

  ThermicaArena arena_;
  std::vector<std::unique_ptr<Cell[]>> blocks_;
  std::size_t size_ = 0;
  // Open addressing, a power of two in size and at most half full: per slot
  // the key's hash in the high half and the entry position + 1 in the low
  // half, 0 for an empty slot.
  std::vector<std::uint64_t> index_;
  // Positions in key order, and the rank in that order of each position.
  mutable std::vector<std::uint32_t> order_;
  mutable std::vector<std::uint32_t> rank_;
  mutable bool sorted_ = true;
};

class CThermicaModel {
 public:
  // kUnitsNotKnown: the file's UNITS word is none of these (reported).
  enum Units { kUnitsNotKnown = 0, kMeter = 2, kCentimeter = 3, kMillimeter = 4 };
  using Objects = ThermicaObjects;

  // The process-wide model that ReadThermicaFile fills and the importer reads.
  static CThermicaModel& Instance();

  CThermicaModel() = default;
  virtual ~CThermicaModel() = default;
  CThermicaModel(const CThermicaModel&) = delete;
  CThermicaModel& operator=(const CThermicaModel&) = delete;

  // Empties objects, materials and the materials-file name; units 2, space 1,
  // no repeated objects.
  // The memory the objects took is kept for the next read.
  void Clear();
  // Empties the model as Clear() does and gives the memory of its objects
  // back: what an importer does once it has taken what it needs.
  void Release();

  // Turns a parsed object into one object per shape (resolving "$COPY"
  // shapes against the objects read before) and inserts them.
  void AddParsedObject(ThermicaParsedObject& parsed);
  // Inserts a copy under its id path text unless that key is present; an
  // object whose key is present is dropped with a warning naming the key and
  // its header's line, and the object read first stays. True when inserted.
  bool AddObject(const CThermicaObject& object);
  bool AddObject(CThermicaObject&& object);

  // The objects in key order (byte-wise).
  const Objects& GetObjects() const { return objects_; }
  const std::vector<ThermicaMaterial>& GetMaterials() const { return materials_; }
  int GetUnits() const { return units_; }
  double GetSpace() const { return space_; }
  const std::string& GetMaterialsFile() const { return materialsFile_; }
  // The objects dropped because an object of their id path was read before.
  int RepeatedObjects() const { return repeated_; }

  void SetUnits(int units) { units_ = units; }
  void SetSpace(double space) { space_ = space; }
  void SetMaterialsFile(const std::string& name) { materialsFile_ = name; }

  // The path of the geometry file being read.
  const std::string& SourcePath() const { return sourcePath_; }
  void SetSourcePath(const std::string& path) { sourcePath_ = path; }

  // Reads the materials file named by the materials-file name from the
  // folder of the geometry file at path.
  void FindMaterialsFile(const std::string& path);
  // Reads the materials file named by the materials-file name, resolved
  // against folder (the current directory when empty): the name itself, the
  // name with ".sysmat", then the name as written with ".SYSMAT". Only a
  // regular file is taken. Progress and problems go to the log.
  void ReadMaterials(const std::string& folder = "");
  // Appends the materials of an open materials file to the model.
  // path names the file in messages.
  void ReadMaterialsFrom(std::istream& in, const std::string& path = "");

 private:
  // Warns that the object under key, read at line, is dropped for the one
  // read before it.
  void ReportRepeated(const std::string& key, int line);

  int units_ = kMeter;
  double space_ = 1.0;
  int repeated_ = 0;
  std::vector<ThermicaMaterial> materials_;
  // The index in materials_ of each material's name.
  std::unordered_map<std::string, std::size_t> materialIndex_;
  // The materials files read, by the path read.
  std::unordered_set<std::string> materialsFilesRead_;
  std::string materialsFile_;
  std::string sourcePath_;
  Objects objects_;
  // Scratch of AddParsedObject, kept for its buffer.
  std::vector<int> shapeNumbers_;
};

// Reads one line of a materials file (LF or CR LF) and counts it in counter.
// At the end of the input prints "Error reading materials file, line
// <counter>" on the message stream and returns false.
bool ReadMaterialsLine(std::istream& in, std::string& line, int& counter);

// How a read ended.
struct ThermicaReadResult {
  bool opened = false;
  // The parse stopped before the end of the file (the input ended while
  // skipping after a syntax error, or the input could not be read).
  bool stopped = false;
  // Syntax errors recovered from (complete error forms).
  int warnings = 0;
};

// Reads a geometry file into the process-wide model, which it empties first
// together with the named points. Messages go to the message stream.
ThermicaReadResult ReadThermicaFile(const std::string& path);
// The same on the file path opened in `in`, read from where it stands: the
// importer reads the descriptor it checked.
ThermicaReadResult ReadThermicaFile(const std::string& path, InputFile& in);
// The same over an open stream; path serves for messages and to find the
// materials file.
ThermicaReadResult ReadThermicaStream(std::istream& in, const std::string& path);

}  // namespace Brenn
