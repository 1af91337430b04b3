// A file read for import: opened once, without waiting (a FIFO without a writer, a
// device that is not ready), kept only when it is a regular file, and read through
// that descriptor to its end. Whatever is renamed over its path while it is read,
// the reader reads the file that was opened and checked, never the newcomer.
//
// The object is the stream: `if (!in)` tells that the file did not open, as for an
// ifstream, and Failure says why. Seeking works as on any file.
#pragma once

#include <array>
#include <istream>
#include <streambuf>
#include <string>

namespace Brenn {

class InputFile : public std::istream {
 public:
  explicit InputFile(const std::string& path);
  ~InputFile() override;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool IsOpen() const { return buffer_.Descriptor() >= 0; }
  // Why the file did not open: what the path names instead ("a FIFO, not a regular
  // file") or the system's reason; empty when it opened.
  const std::string& Error() const { return error_; }
  // The path, ": " and Error, for a message that names the file that did not open.
  std::string Failure() const { return path_ + ": " + error_; }
  // The file's size when it was opened; -1 when it did not open.
  long long Size() const { return size_; }

 private:
  // Reads the descriptor a block at a time; seeks move the descriptor and drop the
  // block.
  class DescriptorBuffer : public std::streambuf {
   public:
    void Attach(int descriptor) { descriptor_ = descriptor; }
    int Descriptor() const { return descriptor_; }

   protected:
    int_type underflow() override;
    // A read of a block or more goes from the descriptor straight to the caller,
    // not through the block (a reader with its own buffer copies nothing twice).
    std::streamsize xsgetn(char_type* to, std::streamsize count) override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction,
                     std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

   private:
    int descriptor_ = -1;
    std::array<char, 65536> block_{};
  };

  std::string path_;
  std::string error_;
  long long size_ = -1;
  DescriptorBuffer buffer_;
};

}  // namespace Brenn
