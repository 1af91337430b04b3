// The check of an HDF5 file's root header before the library opens it reads each
// byte of the file once at the most, whatever blocks the header's continuations
// name: a block named again, or blocks that overlap, would have it read the file
// over and over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cgns/reader/CgnsStorageParts.h"

namespace {

using BrennVorn::cgns_storage::CheckHdf5RootBeforeOpen;

void Put(std::vector<unsigned char>& file, std::size_t at, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) file[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

// A continuation message of a version 1 header at `at`: the block at `block` of
// `length` bytes.
void PutContinuation(std::vector<unsigned char>& file, std::size_t at, std::uint64_t block,
                     std::uint64_t length) {
  Put(file, at, 0x10, 2);
  Put(file, at + 2, 16, 2);
  Put(file, at + 8, block, 8);
  Put(file, at + 16, length, 8);
}

// A file of `size` bytes: a version 0 superblock whose root group's version 1
// header (at 128) holds one continuation, to the block at 256 that runs to the
// file's end; `fill` writes the messages of that block.
std::vector<unsigned char> FileWithBlock(
    std::size_t size, void (*fill)(std::vector<unsigned char>&, std::size_t block)) {
  std::vector<unsigned char> file(size, 0);
  std::memcpy(file.data(), "\x89HDF\r\n\x1a\n", 8);
  file[13] = 8;  // addresses
  file[14] = 8;  // lengths
  Put(file, 64, 128, 8);
  file[128] = 1;
  Put(file, 128 + 8, 24, 4);
  PutContinuation(file, 128 + 16, 256, size - 256);
  fill(file, 256);
  return file;
}

TEST(CgnsHeaderReadTest, ContinuationsThatNameBlocksAgainReadTheFileOnce) {
  struct Case {
    const char* name;
    void (*fill)(std::vector<unsigned char>&, std::size_t block);
  };
  const Case cases[] = {
      {"a block that names itself",
       [](std::vector<unsigned char>& file, std::size_t block) {
         PutContinuation(file, block, block, file.size() - block);
       }},
      {"each message of a block names the block that starts after it",
       [](std::vector<unsigned char>& file, std::size_t block) {
         for (std::size_t at = block; at + 48 <= file.size(); at += 24)
           PutContinuation(file, at, at + 24, file.size() - at - 24);
       }},
  };
  const std::size_t size = 1 << 16;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<unsigned char> file = FileWithBlock(size, c.fill);
    std::uint64_t read = 0;
    const std::string fault = CheckHdf5RootBeforeOpen(
        [&](std::uint64_t at, void* into, std::size_t bytes) -> std::int64_t {
          if (at >= file.size()) return 0;
          const std::size_t got = std::min<std::size_t>(bytes, file.size() - at);
          std::memcpy(into, file.data() + at, got);
          read += got;
          return static_cast<std::int64_t>(got);
        },
        static_cast<std::int64_t>(file.size()));
    EXPECT_EQ("", fault);
    EXPECT_LE(read, 2 * size);
  }
}

}  // namespace
