// The names a geometry file has given its records so far, for making every
// record's name unique. The names are copied into large blocks and found
// through an open-addressing table, so that adding a name allocates only when
// a block or the table is full.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace Brenn {

class NameSet {
 public:
  // Adds the name; false when it was there already.
  bool Insert(std::string_view name);
  bool Contains(std::string_view name) const;
  // Starts loading the table entry where name belongs, for an Insert or
  // Contains of the same name a little later; changes nothing.
  void Prefetch(std::string_view name) const;
  void Clear();
  std::size_t Size() const { return size_; }

 private:
  // A slot is free while text is null.
  struct Slot {
    const char* text = nullptr;
    std::uint32_t hash = 0;  // low bits of the name's hash
    std::uint32_t length = 0;
  };
  // The slot that holds name, or the free slot where it belongs.
  std::size_t Find(std::string_view name, std::size_t hash) const;
  const char* Store(std::string_view name);
  void Grow();

  std::vector<Slot> slots_;  // a power of two in size, at most half full
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t blockUsed_ = 0;
  std::size_t blockSize_ = 0;
  std::size_t size_ = 0;
};

}  // namespace Brenn
