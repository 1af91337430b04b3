// The names an ESARAD model file declares, each with its declared type and its
// current value list. The first entry is the model symbol, the name after
// BEGIN_MODEL, of type shell. Entries keep their insertion order; names are
// compared exactly. The table owns the stored value lists.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "esarad/reader/EsaradBlockList.h"
#include "esarad/reader/EsaradMessages.h"
#include "esarad/reader/EsaradValue.h"

namespace Brenn {

// A named group of primitives made from a shell symbol of two or more members.
struct EsaAssembly {
  std::string name;
  std::vector<std::string> memberNames;  // filled by the model
  std::vector<int> members;              // primitive indices, in list order
};

class CSymbolTable {
 public:
  struct Entry {
    std::string name;
    EsaValueList value;  // empty while the symbol has no value
    int type = kEsaNoType;
  };

  explicit CSymbolTable(EsaradMessages& messages = EsaradMessages::Standard());
  virtual ~CSymbolTable();
  CSymbolTable(const CSymbolTable&) = delete;
  CSymbolTable& operator=(const CSymbolTable&) = delete;

  // The program's table, used by CEsaradModel::ReadFile.
  static CSymbolTable& Global();

  // Enters name with type and no value; 1 when the name exists already. The
  // type kEsaNoType enters nothing.
  int Insert(std::string_view name, int type);
  // Starts loading the part of the name index where name would be entered or
  // found, so that an Insert or Find of it a little later need not wait for
  // memory: the index of a large model is far larger than the caches.
  void Prefetch(std::string_view name) const;
  // Gives the entry a new value: a number, or a list of the entry's own type,
  // takes the entry's type (the number itself unchanged). 1 when the entry is
  // missing or the value's type does not fit; the old value then stays.
  int Update(std::string_view name, EsaValueList value);
  // The entry, or null with a not-found message.
  Entry* Find(std::string_view name);
  // The entry, or null without a message.
  Entry* FindSilently(std::string_view name);
  // A copy of the entry's value; empty for a symbol without value, and with a
  // not-found message for an unknown name.
  EsaValueList Lookup(std::string_view name);
  // Removes the entry; an unknown name is ignored.
  void Remove(std::string_view name);
  // True when name is the first entry's and that entry is a shell.
  bool IsModelName(std::string_view name) const;
  // The model symbol's name; empty when the table has none.
  std::string ModelName() const {
    const Entry* front = Front();
    return front == nullptr ? std::string() : std::string(front->name);
  }
  // Adds the primitive index of every member of the model symbol's value.
  std::set<int>& Purge(std::set<int>& indices);
  // The same into a vector: the indices in ascending order without repeats.
  std::vector<int>& Purge(std::vector<int>& indices);
  // Appends one assembly per shell entry of two or more members, in table order.
  void MakeAssemblies(std::vector<EsaAssembly>& assemblies) const;
  // The live entries of the type that hold a value, in table order.
  std::vector<const Entry*> EntriesOfType(int type) const;
  // A diagnostic dump.
  void Print(std::ostream& out) const;
  void Clear();

  std::size_t Size() const { return live_; }

 private:
  // Eight bytes, so that a probe touches as few cache lines as it can.
  struct Slot {
    std::uint32_t hash = 0;   // the low bits of the name's hash
    std::uint32_t entry = 0;  // kFreeEntry, kRemovedEntry, or the entry's position
  };
  static constexpr std::uint32_t kFreeEntry = ~std::uint32_t{0};
  static constexpr std::uint32_t kRemovedEntry = kFreeEntry - 1;
  static constexpr std::size_t kFree = ~std::size_t{0};  // no slot

  // The slot of the live entry of that (already cut) name, or kFree.
  std::size_t FindSlot(std::string_view name, std::size_t hash) const;
  Entry* FindEntry(std::string_view name);
  // The hash of a name for the index.
  static std::size_t Hash(std::string_view name);
  // The first live entry, or null.
  const Entry* Front() const;
  void GrowIndex();

  EsaradMessages& messages_;
  // In insertion order; a removed entry stays as a hole (removed set), so that
  // entries never move and adding one allocates only when a block is full. The
  // flag takes the padding at the entry's end: an entry takes 96 bytes.
  struct Stored : Entry {
    bool removed = false;
  };
  // Entries never move, and a large table takes few allocations.
  EsaBlockList<Stored, 8> entries_;
  std::size_t live_ = 0;
  mutable std::size_t head_ = 0;  // no live entry before this position
  // Name to entry position, open addressing, at most half full (removed
  // slots included), so that large models do not search the whole list.
  std::vector<Slot> index_;
  std::size_t indexUsed_ = 0;
  // The entry found last: statements name the same symbol several times in a
  // row (declared, built, rotated, translated).
  Entry* last_ = nullptr;
  std::size_t lastPosition_ = 0;  // last_'s position in entries_, while last_ is set
};

}  // namespace Brenn
