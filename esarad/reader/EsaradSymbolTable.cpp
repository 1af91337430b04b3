/*
 * Keeps named, typed symbols in a list in insertion order and finds them through an open-addressed
 * hash index whose slots hold list positions. Insert enters a name without a value and Update
 * fills the value in; Find, FindSilently and Lookup read it back through FindEntry, which tries
 * the entry found last and its successor before it hashes. Removal leaves a hole in the list and a
 * marker in the index, so the positions of other entries hold until Clear. Purge and IsModelName
 * work from the first live entry, the model symbol.
 */
#include "esarad/reader/EsaradSymbolTable.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <utility>

#include "esarad/reader/EsaradLimits.h"

namespace Brenn {

namespace {

// Names longer than an entry can hold are cut, in every operation alike.
std::string_view Key(std::string_view name) { return name.substr(0, kEsaMaxEntryNameLength); }

// name == key, with names of one length told apart by their last character
// first: the symbols looked up one after another (a union's members) mostly
// differ there.
bool SameName(const std::string& name, std::string_view key) {
  // The length test comes first, so that memcmp reads two ranges of one length; the empty test
  // keeps back() away from an empty string.
  return name.size() == key.size() &&
         (key.empty() ||
          (name.back() == key.back() && std::memcmp(name.data(), key.data(), key.size()) == 0));
}

}  // namespace

CSymbolTable::CSymbolTable(EsaradMessages& messages) : messages_(messages) {}

CSymbolTable::~CSymbolTable() = default;

// Built on the first call and shared from then on, so symbols stay in it from one use to the next
// until they are removed or Clear is called.
CSymbolTable& CSymbolTable::Global() {
  static CSymbolTable table;
  return table;
}

// Probes linearly from the hash's low bits. A free slot ends the search, while a removed one is
// passed over, because a name entered later in the same run may lie behind it. The loop relies on
// at least one free slot, which Insert's half-full limit provides.
std::size_t CSymbolTable::FindSlot(std::string_view name, std::size_t hash) const {
  if (index_.empty()) return kFree;
  const std::size_t mask = index_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = index_[i];
    if (slot.entry == kFreeEntry) return kFree;
    if (slot.entry != kRemovedEntry && slot.hash == static_cast<std::uint32_t>(hash) &&
        SameName(entries_[slot.entry].name, name))
      return i;
  }
}

// Doubles the index, starting at 1024 slots, so that its size stays a power of two and hash & mask
// selects a slot. Markers of removed entries are dropped here, which is why indexUsed_ is counted
// afresh.
void CSymbolTable::GrowIndex() {
  std::vector<Slot> old(index_.empty() ? 1024 : 2 * index_.size(), Slot{0, kFreeEntry});
  old.swap(index_);
  indexUsed_ = 0;
  const std::size_t mask = index_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.entry == kFreeEntry || slot.entry == kRemovedEntry) continue;
    // The stored 32 bits are enough to place the slot again without reading the name, as long as
    // the mask fits in 32 bits.
    std::size_t i = slot.hash & mask;
    while (index_[i].entry != kFreeEntry) i = (i + 1) & mask;
    index_[i] = slot;
    ++indexUsed_;
  }
}

std::size_t CSymbolTable::Hash(std::string_view name) {
  // Eight characters at a time, then the rest one by one (FNV-1a's prime).
  std::uint64_t hash = 0xcbf29ce484222325ull ^ name.size();
  const char* p = name.data();
  std::size_t n = name.size();
  for (; n >= 8; n -= 8, p += 8) {
    std::uint64_t word;
    // Copied rather than read through a cast pointer, since p need not be aligned for a 64-bit
    // word.
    std::memcpy(&word, p, sizeof word);
    hash = (hash ^ word) * 0x100000001b3ull;
    hash ^= hash >> 29;
  }
  for (; n > 0; --n, ++p) hash = (hash ^ static_cast<unsigned char>(*p)) * 0x100000001b3ull;
  // The index uses the low bits only, so the high half is folded into them at the end.
  hash *= 0x9E3779B97F4A7C15ull;
  return static_cast<std::size_t>(hash ^ (hash >> 32));
}

void CSymbolTable::Prefetch(std::string_view name) const {
  if (index_.empty()) return;
  const std::size_t mask = index_.size() - 1;
  __builtin_prefetch(&index_[Hash(Key(name)) & mask]);
}

// Takes a name already cut by Key. A non-null last_ refers to a live entry, because Remove and
// Clear reset it.
CSymbolTable::Entry* CSymbolTable::FindEntry(std::string_view name) {
  if (last_ != nullptr && SameName(last_->name, name)) return last_;
  // Live names are unique, so the entry after the last one found is the one
  // wanted when its name matches: unions list their members in the order they
  // were declared, and this saves a probe into a large index.
  const std::size_t next = lastPosition_ + 1;
  if (last_ != nullptr && next < entries_.size() && !entries_[next].removed &&
      SameName(entries_[next].name, name)) {
    lastPosition_ = next;
    last_ = &entries_[next];
    return last_;
  }
  const std::size_t slot = FindSlot(name, Hash(name));
  if (slot == kFree) return nullptr;
  lastPosition_ = index_[slot].entry;
  last_ = &entries_[lastPosition_];
  return last_;
}

// head_ only moves forward: holes are never filled and new entries go to the end, so leading holes
// are skipped once and not on each call.
const CSymbolTable::Entry* CSymbolTable::Front() const {
  while (head_ < entries_.size() && entries_[head_].removed) ++head_;
  return head_ < entries_.size() ? &entries_[head_] : nullptr;
}

int CSymbolTable::Insert(std::string_view name, int type) {
  if (type == kEsaNoType) return 0;
  const std::string_view key = Key(name);
  const std::size_t hash = Hash(key);
  // The cut name decides, so two names that differ only beyond the maximum length clash here.
  if (FindSlot(key, hash) != kFree) {
    messages_.Out("Error, entry " + std::string(name) + " already exists\n");
    return 1;
  }
  // Grown before the slot is chosen, because the mask changes with the size. With 1024 slots the
  // 512th use still fits (2 * 512 = 1024); the next one gives 1026 and doubles the index.
  if (2 * (indexUsed_ + 1) > index_.size()) GrowIndex();
  const std::size_t mask = index_.size() - 1;
  std::size_t i = hash & mask;
  while (index_[i].entry != kFreeEntry) i = (i + 1) & mask;
  // The position is the list's size before emplace_back, so this line must come first.
  index_[i] = Slot{static_cast<std::uint32_t>(hash), static_cast<std::uint32_t>(entries_.size())};
  ++indexUsed_;
  Stored& stored = entries_.emplace_back();
  stored.type = type;
  stored.name.assign(key.data(), key.size());
  // A declared name is usually given its value next.
  last_ = &stored;
  lastPosition_ = entries_.size() - 1;
  ++live_;
  return 0;
}

int CSymbolTable::Update(std::string_view name, EsaValueList value) {
  // An empty value is reported, yet gives 0 and leaves the entry as it was.
  if (value.empty()) {
    messages_.Out("Trying to update " + std::string(name) + " with NULL entry\n");
    return 0;
  }
  Entry* const found = FindEntry(Key(name));
  if (found == nullptr) {
    messages_.Out("Error, entry " + std::string(name) + " not found\n");
    return 1;
  }
  Entry& entry = *found;
  if (!IsNumeric(value) && value.front().type != entry.type) {
    messages_.Out("Error updating " + std::string(name) + ", incompatible type\n");
    return 1;
  }
  // Only the head is retagged, since the head gives a list its type: the integer 2 assigned to a
  // real symbol is stored as the real 2.
  value.front().type = entry.type;
  entry.value = std::move(value);
  return 0;
}

CSymbolTable::Entry* CSymbolTable::Find(std::string_view name) {
  Entry* const found = FindEntry(Key(name));
  if (found == nullptr) messages_.Out("Error, entry " + std::string(name) + " not found\n");
  return found;
}

CSymbolTable::Entry* CSymbolTable::FindSilently(std::string_view name) {
  return FindEntry(Key(name));
}

EsaValueList CSymbolTable::Lookup(std::string_view name) {
  const Entry* entry = Find(name);
  return entry ? entry->value : EsaValueList{};
}

void CSymbolTable::Remove(std::string_view name) {
  const std::string_view key = Key(name);
  // Goes straight to the index, because the slot itself has to be marked below.
  const std::size_t slot = FindSlot(key, Hash(key));
  if (slot == kFree) return;
  Stored& stored = entries_[index_[slot].entry];
  if (last_ == &stored) last_ = nullptr;
  static_cast<Entry&>(stored) = Entry();
  stored.removed = true;
  // A marker instead of a free slot keeps the probe runs through it unbroken. indexUsed_ stays as
  // it is, since the slot still counts as taken until GrowIndex.
  index_[slot].entry = kRemovedEntry;
  --live_;
}

bool CSymbolTable::IsModelName(std::string_view name) const {
  const Entry* front = Front();
  return front != nullptr && front->type == kEsaShell && front->name == Key(name);
}

std::set<int>& CSymbolTable::Purge(std::set<int>& indices) {
  std::vector<int> members;
  Purge(members);
  indices.insert(members.begin(), members.end());
  return indices;
}

// Indices the caller already had are sorted and merged too: 3, 1 with members 3, 4 becomes 1, 3,
// 4. After either warning the vector comes back untouched.
std::vector<int>& CSymbolTable::Purge(std::vector<int>& indices) {
  const Entry* front = Front();
  if (front == nullptr) {
    messages_.Out("Warning, symbol table empty, nothing to purge\n");
  } else if (front->type != kEsaShell) {
    messages_.Out("Warning, model name not found in symbol table, unable to purge\n");
  } else {
    const EsaValueList& members = front->value;
    indices.reserve(indices.size() + members.size());
    for (const EsaValue& member : members) indices.push_back(member.index);
    // Unions copy their members in list order, so the indices mostly come in
    // ascending order already.
    if (!std::is_sorted(indices.begin(), indices.end())) std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  }
  return indices;
}

void CSymbolTable::MakeAssemblies(std::vector<EsaAssembly>& assemblies) const {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Stored& stored = entries_[i];
    const Entry& entry = stored;
    if (stored.removed || entry.type != kEsaShell || entry.value.size() < 2) continue;
    EsaAssembly assembly;
    // HULL becomes ASY_HULL, while a name that already begins with ASY_ is kept, so the prefix is
    // not doubled.
    assembly.name = entry.name.compare(0, 4, "ASY_") == 0 ? entry.name : "ASY_" + entry.name;
    assembly.members.reserve(entry.value.size());
    for (const EsaValue& member : entry.value) assembly.members.push_back(member.index);
    assemblies.push_back(std::move(assembly));
  }
}

// The pointers lead into the table, which keeps ownership: Remove empties the entry behind one,
// and Clear ends them all.
std::vector<const CSymbolTable::Entry*> CSymbolTable::EntriesOfType(int type) const {
  std::vector<const Entry*> found;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Stored& stored = entries_[i];
    if (!stored.removed && stored.type == type && !stored.value.empty()) found.push_back(&stored);
  }
  return found;
}

void CSymbolTable::Print(std::ostream& out) const {
  out << "\nSymbol table\n";
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Stored& stored = entries_[i];
    if (stored.removed) continue;
    const Entry& entry = stored;
    out << "\tEntry name: " << entry.name << "\n";
    out << "\tEntry type: " << entry.type << "\n";
    if (entry.value.empty()) out << "\tNULL data\n";
    for (const EsaValue& node : entry.value)
      out << "\tData value: " << node.value << "\tIndex value: " << node.index
          << "\tEntryData: " << node.type << "\n";
    out << "\n\n";
  }
}

void CSymbolTable::Clear() {
  entries_.clear();
  live_ = 0;
  head_ = 0;
  index_.clear();
  indexUsed_ = 0;
  last_ = nullptr;
  lastPosition_ = 0;
}

}  // namespace Brenn
