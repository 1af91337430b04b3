// The in-memory result of reading an ESARAD model file: the shell primitives
// that the file defines and that its model symbol keeps, and the assemblies
// (named groups of primitives) made from shell symbols of several members.
//
// A read (ReadEsaradFile) empties the model and the symbol table, parses the
// file, builds the assemblies and then keeps only the primitives that the model
// symbol lists; a model symbol without members keeps every primitive.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <iterator>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "esarad/reader/EsaradBlockList.h"
#include "esarad/reader/EsaradInlineVector.h"
#include "esarad/reader/EsaradLimits.h"
#include "esarad/reader/EsaradMessages.h"
#include "esarad/reader/EsaradSymbolTable.h"

namespace Brenn {

class InputFile;

// Primitive type codes.
enum EsaPrimitiveType {
  kEsaBox = 1,
  kEsaCone = 2,
  kEsaCylinder = 3,
  kEsaDisc = 4,
  kEsaParaboloid = 5,
  kEsaQuadrilateral = 6,
  kEsaTrapezoid = 7,
  kEsaRectangle = 8,
  kEsaSphere = 9,
  kEsaTriangle = 10,
  kEsaTriangularPrism = 11
};

// Forms: dimensions given by points, or in the shell's own coordinate system.
enum EsaForm { kEsaPlainForm = 1, kEsaScsForm = 2 };

// One shell parameter as read: kind 1 integer, 2 real, 3 point; a number uses
// the first value; code is the parameter's code (nodes1 0 ... point6 33).
struct EsaParameter {
  std::array<double, 3> values{};
  int kind = kEsaReal;
  int code = 0;
};

// A transform step: kind 0 rotation (degrees), 1 translation; axis 1 X, 2 Y, 3 Z.
struct EsaStep {
  int kind = 0;
  int axis = 1;
  double value = 0.0;
};

// A run of records held by the model, read in place.
template <class T>
class EsaSpan {
 public:
  using value_type = T;
  using iterator = const T*;
  using const_iterator = const T*;

  EsaSpan() = default;
  EsaSpan(const T* data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  const T& front() const { return data_[0]; }
  const T& back() const { return data_[size_ - 1]; }

 private:
  const T* data_ = nullptr;
  std::size_t size_ = 0;
};

// A primitive's transform steps, as the model holds them.
using EsaStepList = EsaSpan<EsaStep>;

// A primitive's parameters, read from the model's compact form: per parameter
// a word of value count (16 bits), code (16 bits) and kind (32 bits), then its
// values, three for a point or a number given with more values, one otherwise
// (the others are then +0). Parameter codes are below 2^15.
class EsaParameterList {
 public:
  class Iterator {
   public:
    using value_type = EsaParameter;
    using reference = EsaParameter;
    using pointer = void;
    using difference_type = std::ptrdiff_t;
    using iterator_category = std::input_iterator_tag;

    Iterator(const std::uint64_t* word, std::size_t index) : word_(word), index_(index) {}
    EsaParameter operator*() const;
    Iterator& operator++() {
      word_ += 1 + Count(*word_);
      ++index_;
      return *this;
    }
    bool operator==(const Iterator& other) const { return index_ == other.index_; }
    bool operator!=(const Iterator& other) const { return index_ != other.index_; }

   private:
    const std::uint64_t* word_;
    std::size_t index_;
  };
  using value_type = EsaParameter;
  using iterator = Iterator;
  using const_iterator = Iterator;

  EsaParameterList() = default;
  EsaParameterList(const std::uint64_t* words, std::size_t size) : words_(words), size_(size) {}

  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  Iterator begin() const { return Iterator(words_, 0); }
  Iterator end() const { return Iterator(nullptr, size_); }
  EsaParameter operator[](std::size_t i) const;
  EsaParameter front() const { return *begin(); }

  // The words of a parameter, and their number.
  static std::size_t Words(const EsaParameter& parameter);
  static std::uint64_t* Encode(const EsaParameter& parameter, std::uint64_t* out);
  // The first word of a parameter of count values.
  static std::uint64_t Header(std::size_t count, int code, int kind) {
    return (static_cast<std::uint64_t>(count) << 48) |
           (static_cast<std::uint64_t>(static_cast<std::uint16_t>(code)) << 32) |
           static_cast<std::uint32_t>(kind);
  }

 private:
  static std::size_t Count(std::uint64_t word) { return static_cast<std::size_t>(word >> 48); }

  const std::uint64_t* words_ = nullptr;
  std::size_t size_ = 0;
};

// Optical set slots: ir_emiss, ir_refl, ir_transm, solar_absorb, solar_refl,
// solar_transm, ir_spec_refl, solar_spec_refl.
using EsaOpticalSet = std::array<double, 8>;

// The mark of a bulk value the file did not give.
constexpr double kEsaBulkNotSet = -10000.0;

// The shell attributes a shell constructor gathers before it adds a primitive.
struct EsaShellAttributes {
  std::array<double, 3> bulk{{-10000.0, -10000.0, -10000.0}};  // -10000 not set
  EsaOpticalSet opt1{};
  EsaOpticalSet opt2{};
  double thick = 0.0;
  int colour = 4;
  int nbase1 = 0;
  int nbase2 = 0;
  int ndelta1 = 1;
  int ndelta2 = 1;
  bool side1 = true;
  bool side2 = true;
  // The parameters as the model keeps them (see EsaParameterList), so that a
  // primitive takes them in one copy: the first parameterWords words of
  // words, which keeps its room from shell to shell.
  std::vector<std::uint64_t> words = std::vector<std::uint64_t>(64);
  std::size_t parameterWords = 0;
  std::uint32_t parameterCount = 0;

  // Appends a parameter of the kind and code with its values.
  void AddParameter(int kind, int code, const std::array<double, 3>& values) {
    EsaParameter parameter;
    parameter.kind = kind;
    parameter.code = code;
    parameter.values = values;
    EsaParameterList::Encode(parameter, Room(EsaParameterList::Words(parameter)));
  }
  // The same for a number alone: a point takes its other values as +0.
  void AddParameter(int kind, int code, double number) {
    const bool point = kind == kEsaPoint;
    std::uint64_t* const out = Room(point ? 4 : 2);
    out[0] = EsaParameterList::Header(point ? 3 : 1, code, kind);
    std::memcpy(&out[1], &number, sizeof number);
    if (point) out[2] = out[3] = 0;
  }

  // Back to the values above, keeping the parameters' storage.
  void Reset() {
    bulk = {{-10000.0, -10000.0, -10000.0}};
    opt1 = EsaOpticalSet{};
    opt2 = EsaOpticalSet{};
    thick = 0.0;
    colour = 4;
    nbase1 = 0;
    nbase2 = 0;
    ndelta1 = 1;
    ndelta2 = 1;
    side1 = true;
    side2 = true;
    parameterWords = 0;
    parameterCount = 0;
  }

 private:
  // Room for a parameter of n words after the others.
  std::uint64_t* Room(std::size_t n) {
    if (parameterWords + n > words.size()) words.resize(2 * (parameterWords + n));
    std::uint64_t* const out = words.data() + parameterWords;
    parameterWords += n;
    ++parameterCount;
    return out;
  }
};

// What the model keeps of a primitive besides its id and name. Copies share
// their source's record until one of them is transformed; parameters and steps
// live in blocks of the model and are read in place.
struct EsaPrimitiveRecord {
  const std::uint64_t* parameters = nullptr;  // see EsaParameterList; never changed once made
  EsaStep* steps = nullptr;
  std::uint32_t parameterCount = 0;
  std::uint32_t stepCount = 0;
  std::uint32_t stepCapacity = 0;  // steps this record may write in place
  std::uint32_t bulk = 0;          // into the model's bulk values; 0 not set
  std::uint32_t opt1 = 0;          // into the model's optical sets; 0 all zero
  std::uint32_t opt2 = 0;
  std::uint32_t nameOffset = 0;  // the name, in the model's record names
  std::uint32_t nameLength = 0;
  int line = 0;
  int nbase = 1;
  int ndelta = 1;
  int type = 0;
  double thick = 0.0;
  std::int8_t form = kEsaPlainForm;
  std::int8_t colour = 4;
  bool side1 = true;
  bool side2 = true;
};

class CEsaradModel;

// A primitive of a model as the model lists it: its id and name, and a view of
// the record the model keeps for it (and shares between copies). Valid while
// the model lives, until it is cleared or read again.
class CEsaradPrimitive {
 public:
  CEsaradPrimitive() = default;  // an empty primitive of type 0

  int GetId() const { return id_; }
  void SetId(int id) { id_ = id; }
  const std::string& GetName() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  // The file line where the primitive was made; 0 when unknown.
  int GetLine() const;
  int GetType() const;
  int GetForm() const;
  int GetColour() const;
  bool IsSide1Active() const;
  bool IsSide2Active() const;
  int GetNBase() const;
  int GetNDelta() const;
  EsaStepList GetSteps() const;
  EsaParameterList GetParameters() const;
  const std::array<double, 3>& GetBulk() const;
  // False when the file gave the shell no bulk: GetBulk then holds -10000s.
  bool HasBulk() const;
  const EsaOpticalSet& GetOpt1() const;
  const EsaOpticalSet& GetOpt2() const;
  double GetThick() const;
  // Parameter records, transform steps and the primitive itself: the cost of a copy.
  std::size_t CopyCost() const;

 private:
  friend class CEsaradModel;  // fills in the fields below
  const EsaPrimitiveRecord& Get() const;

  const CEsaradModel* model_ = nullptr;
  std::uint32_t record_ = 0;
  int id_ = 0;
  std::string name_;
};

class CEsaradModel {
 public:
  explicit CEsaradModel(EsaradMessages& messages = EsaradMessages::Standard());
  virtual ~CEsaradModel();

  // The program's model, read by the importer.
  static CEsaradModel& Global();

  // Reads the file into this model with the program's symbol table; 0 when read,
  // else the reader's failure code.
  int ReadFile(const std::string& path);
  // The same on the file path opened in `in`, read from where it stands.
  int ReadFile(const std::string& path, InputFile& in);

  // Appends a primitive with id = count + 1 carrying the attributes.
  void AddPrimitive(int type, int form, std::string_view name,
                    const EsaShellAttributes& attributes);
  // Appends a copy of the primitive at index named name_(k+1); returns its id,
  // or 0 (adding nothing) for an index outside the list.
  int CopyPrimitive(int index, std::string_view name, int k);
  // The same in two steps, for copies of one name: the name's number, then
  // the copy of the primitive at a valid index.
  std::uint32_t CopyName(std::string_view name);
  int CopyPrimitiveNamed(int index, std::uint32_t name, int k) {
    Slot& source = slots_[static_cast<std::size_t>(index)];
    source.shared = 1;
    const int origin = source.origin >= 0 ? source.origin : index;
    Slot& copy = slots_.emplace_back();
    copy.id = static_cast<int>(slots_.size());
    copy.record = source.record;
    copy.name = name;
    copy.suffix = k + 1;
    copy.shared = 1;
    copy.origin = origin;
    viewReady_ = false;
    return copy.id;
  }
  void TranslatePrimitive(int index, double dx, double dy, double dz);
  void RotatePrimitive(int index, double ax, double ay, double az);
  // The copy cost (see CEsaradPrimitive::CopyCost) of the primitive at a valid index.
  std::size_t CopyCost(int index) const {
    const EsaPrimitiveRecord& record = records_[slots_[static_cast<std::size_t>(index)].record];
    return 1 + record.parameterCount + record.stepCount;
  }

  // The primitives (see CEsaradPrimitive for how long they stay valid).
  std::vector<CEsaradPrimitive> GetPrimitives() const { return Primitives(); }
  // The primitives in order; valid until the model next changes.
  const std::vector<CEsaradPrimitive>& Primitives() const;
  std::size_t Size() const { return slots_.size(); }
  // The name of the primitive at a valid index; empty for another index.
  std::string NameAt(int index) const {
    return IsIndex(index) ? NameOf(slots_[static_cast<std::size_t>(index)]) : std::string();
  }
  // The primitive a valid index was copied from, through copies of copies; the
  // index itself for a primitive that is no copy (or an index out of range).
  int OriginOf(int index) const {
    if (!IsIndex(index)) return index;
    const int origin = slots_[static_cast<std::size_t>(index)].origin;
    return origin >= 0 ? origin : index;
  }
  bool IsIndex(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < slots_.size();
  }
  // Replaces the assemblies; their member names are those of the primitives at
  // their indices now.
  void SetAssemblies(std::vector<EsaAssembly> assemblies);
  // The assemblies; their member names are made when first asked for.
  const std::vector<EsaAssembly>& GetAssemblies() const;
  // The optical sets the file declares by name (OPTICAL name = [...] or
  // DEFINE_OPTICAL), in the order of their declarations, whether a shell
  // takes them or not.
  struct NamedOptical {
    std::string name;
    EsaOpticalSet set{};
  };
  void SetDeclaredOpticals(std::vector<NamedOptical> opticals) {
    declaredOpticals_ = std::move(opticals);
  }
  const std::vector<NamedOptical>& DeclaredOpticals() const { return declaredOpticals_; }
  // Keeps the primitives at the indices, in ascending order; an empty set keeps all.
  void KeepPrimitives(const std::set<int>& indices);
  // The same for indices in ascending order without repeats.
  void KeepPrimitives(const std::vector<int>& indices);
  void Print(std::ostream& out) const;
  void Clear();

 private:
  friend class CEsaradPrimitive;

  // Records of type T in blocks that never move, so that views into them stay
  // valid while more are added. The records are plain data, written once when
  // they are made: the blocks are not filled beforehand.
  template <class T>
  class Blocks {
    static_assert(std::is_trivially_copyable<T>::value && std::is_trivially_destructible<T>::value,
                  "records are plain data");

   public:
    // Room for n contiguous records, to be made in place.
    T* Allocate(std::size_t n) {
      if (n > room_) {
        const std::size_t size = n > kBlock ? n : kBlock;
        blocks_.emplace_back(static_cast<T*>(::operator new(size * sizeof(T))));
        next_ = blocks_.back().get();
        room_ = size;
      }
      T* const p = next_;
      next_ += n;
      room_ -= n;
      return p;
    }
    // Takes n more records right after end, when end is where the next
    // allocation would start and they fit.
    bool Extend(const T* end, std::size_t n) {
      if (end != next_ || n > room_) return false;
      next_ += n;
      room_ -= n;
      return true;
    }
    void Clear() {
      blocks_.clear();
      next_ = nullptr;
      room_ = 0;
    }

   private:
    static constexpr std::size_t kBlock = 65536 / sizeof(T);
    struct Free {
      void operator()(T* block) const { ::operator delete(block); }
    };
    std::vector<std::unique_ptr<T, Free>> blocks_;
    T* next_ = nullptr;
    std::size_t room_ = 0;
  };

  // One primitive of the list: its id, its name, and the record that holds
  // everything else. Copies share their source's record until one of them is
  // transformed, so a shell that unions copy once per level costs a slot per
  // copy, not a primitive.
  struct Slot {
    int id = 0;
    std::uint32_t record : 31;  // into records_
    std::uint32_t shared : 1;   // another slot may hold the same record
    std::uint32_t name = 0;     // into names_; kRecordName: the record's own name
    int suffix = 0;             // the name is names_[name] + "_" + suffix
    int origin = -1;            // a copy: the index of the primitive first copied
    Slot() : record(0), shared(0) {}
  };
  static constexpr std::uint32_t kRecordName = ~std::uint32_t{0};

  std::string NameOf(const Slot& slot) const;
  // The same into name, which keeps its storage.
  void NameOf(const Slot& slot, std::string& name) const;
  // The record of the slot at a valid index, made its own first.
  EsaPrimitiveRecord& OwnRecord(int index);
  // Appends one step per non-zero component, in the order X, Y, Z.
  void AddSteps(EsaPrimitiveRecord& record, int kind, double x, double y, double z);
  // The index of the value in the pool, which starts with its default value:
  // consecutive primitives mostly share their bulk and optical values.
  // last is the index this kind of value was given last.
  template <class T>
  static std::uint32_t Pooled(std::vector<T>& pool, const T& value, std::uint32_t& last);

  EsaradMessages& messages_;
  // Slots never move either: a growing list copies none of them.
  using SlotList = EsaBlockList<Slot, 12>;
  SlotList slots_;
  EsaBlockList<EsaPrimitiveRecord, 10> records_;  // never moved: no copies as it grows
  Blocks<std::uint64_t> parameters_;
  Blocks<EsaStep> steps_;
  std::vector<std::array<double, 3>> bulks_;
  std::vector<EsaOpticalSet> opticals_;
  std::vector<NamedOptical> declaredOpticals_;
  std::uint32_t lastBulk_ = 0;
  std::uint32_t lastOpt1_ = 0;
  std::uint32_t lastOpt2_ = 0;
  std::string recordNames_;         // the records' names, one after another
  std::vector<std::string> names_;  // the names that copies are named after
  mutable std::vector<EsaAssembly> assemblies_;
  // The assemblies' member names are those of the slots as they stood when the
  // assemblies were set: the first assemblySlotCount_ slots, kept aside in
  // assemblySlots_ once the list is replaced. Made only when the assemblies are read.
  mutable SlotList assemblySlots_;
  mutable bool assemblySlotsAside_ = false;
  std::size_t assemblySlotCount_ = 0;
  mutable bool memberNamesReady_ = true;
  // The primitives as CEsaradPrimitive objects, made when first asked for.
  mutable std::vector<CEsaradPrimitive> view_;
  mutable bool viewReady_ = true;
};

// Reads one file: empties model and table, parses, builds the assemblies and
// purges. Returns 0 when the file was accepted, 1 when the parse stopped at an
// unrecoverable error or a limit, 2 when the file could not be opened or
// scanned (the model is then empty).
int ReadEsaradFile(const std::string& path, CEsaradModel& model, CSymbolTable& table,
                   EsaradMessages& messages, const EsaradLimits& limits = EsaradLimits());
// The same on the file path opened in `in`, read from where it stands: the
// importer reads the descriptor it checked.
int ReadEsaradFile(const std::string& path, InputFile& in, CEsaradModel& model,
                   CSymbolTable& table, EsaradMessages& messages,
                   const EsaradLimits& limits = EsaradLimits());
// The same over a stream, for tests and the fuzz target.
int ReadEsaradStream(std::istream& in, CEsaradModel& model, CSymbolTable& table,
                     EsaradMessages& messages, const EsaradLimits& limits = EsaradLimits());

void BuildEsaradAssemblies(CEsaradModel& model, const CSymbolTable& table);
// Keeps in the model the optical sets the table declares by name.
void CollectEsaradOpticals(CEsaradModel& model, const CSymbolTable& table);
// Keeps the primitives the model symbol lists (all when it lists none); a
// warning at its line names each one left out.
void PurgeEsaradModel(CEsaradModel& model, CSymbolTable& table, EsaradMessages& messages);

}  // namespace Brenn
