// A fuzz input written whole to a temporary file (the importers and the CGNS
// library open files by name only), removed again when it goes.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

class TempInput {
 public:
  // The file's name ends in suffix, since some importers tell formats by it.
  TempInput(const uint8_t* data, std::size_t size, const char* prefix = "/tmp/fuzz_XXXXXX",
            const char* suffix = "")
      : path_(std::string(prefix) + suffix) {
    const int fd = mkstemps(&path_[0], static_cast<int>(std::char_traits<char>::length(suffix)));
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
    if (made_) unlink(path_.c_str());
  }
  TempInput(const TempInput&) = delete;
  TempInput& operator=(const TempInput&) = delete;

  // Whether the file holds the whole input.
  bool Whole() const { return whole_; }
  const char* Path() const { return path_.c_str(); }

 private:
  std::string path_;
  bool made_ = false;
  bool whole_ = false;
};
