/*
 * Keeps a set of distinct names by copying each into a block of characters and indexing the copies
 * in a linearly probed hash table. Insert makes room before Find looks for a slot, then Store
 * supplies the text pointer that marks the slot as taken. Contains and Prefetch handle an empty
 * table themselves, since Find needs at least one free slot to stop at.
 */
#include "tss/reader/NameSet.h"

#include <cstring>
#include <functional>

namespace Brenn {

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;

}  // namespace

std::size_t NameSet::Find(std::string_view name, std::size_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.text == nullptr) return i;
    if (slot.hash == static_cast<std::uint32_t>(hash) &&
        std::string_view(slot.text, slot.length) == name)
      return i;
  }
}

bool NameSet::Contains(std::string_view name) const {
  if (slots_.empty()) return false;
  return slots_[Find(name, std::hash<std::string_view>()(name))].text != nullptr;
}

void NameSet::Prefetch(std::string_view name) const {
  if (slots_.empty()) return;
  const std::size_t hash = std::hash<std::string_view>()(name);
  __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
}

bool NameSet::Insert(std::string_view name) {
  // Growing first keeps half the slots free, so Find's probe ends: with 64 slots, the 33rd name
  // gives 66 > 64 and doubles the table.
  if (2 * (size_ + 1) > slots_.size()) Grow();
  const std::size_t hash = std::hash<std::string_view>()(name);
  Slot& slot = slots_[Find(name, hash)];
  if (slot.text != nullptr) return false;
  slot.text = Store(name);
  slot.hash = static_cast<std::uint32_t>(hash);
  slot.length = static_cast<std::uint32_t>(name.size());
  ++size_;
  return true;
}

const char* NameSet::Store(std::string_view name) {
  // Even an empty first name gets a block, because a null pointer would mark its slot free.
  if (blocks_.empty() || blockSize_ - blockUsed_ < name.size()) {
    blockSize_ = name.size() > kBlockSize ? name.size() : kBlockSize;
    blocks_.push_back(std::make_unique<char[]>(blockSize_));
    blockUsed_ = 0;
  }
  char* const text = blocks_.back().get() + blockUsed_;
  if (!name.empty()) std::memcpy(text, name.data(), name.size());
  blockUsed_ += name.size();
  return text;
}

void NameSet::Grow() {
  std::vector<Slot> old(slots_.empty() ? 64 : 2 * slots_.size());
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.text == nullptr) continue;
    // Stored names are distinct, so the next free slot will do without comparing texts.
    std::size_t i = slot.hash & mask;
    while (slots_[i].text != nullptr) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

void NameSet::Clear() {
  slots_.clear();
  blocks_.clear();
  blockUsed_ = 0;
  blockSize_ = 0;
  size_ = 0;
}

}  // namespace Brenn
