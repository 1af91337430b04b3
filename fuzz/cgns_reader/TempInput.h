// A fuzz input written whole to a temporary file (the CGNS library opens files by
// name only), removed again when it goes.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>

class TempInput {
 public:
  TempInput(const uint8_t* data, std::size_t size) {
    const int fd = mkstemp(path_);
    if (fd < 0) return;
    std::size_t written = 0;
    while (written < size) {
      const ssize_t n = write(fd, data + written, size - written);
      if (n <= 0) break;
      written += static_cast<std::size_t>(n);
    }
    close(fd);
    made_ = true;
    whole_ = written == size;
  }
  ~TempInput() {
    if (made_) unlink(path_);
  }
  TempInput(const TempInput&) = delete;
  TempInput& operator=(const TempInput&) = delete;

  // Whether the file holds the whole input.
  bool Whole() const { return whole_; }
  const char* Path() const { return path_; }

 private:
  char path_[32] = "/tmp/fuzz_cgns_XXXXXX";
  bool made_ = false;
  bool whole_ = false;
};
