// A read buffer over another stream buffer that knows the line it is in, so that
// an error found anywhere in a dataset can name its line without the readers
// counting lines themselves. Newlines are counted a block at a time, when a block
// has been consumed; the current line adds the newlines of the block read so far,
// counted on from where the last question left off, so that asking once a record
// costs the bytes read since rather than the whole block again.
// Seeking is passed on to the underlying buffer (the count is then taken again
// from the start, which only the read window does, once).
#pragma once

#include <array>
#include <cstddef>
#include <streambuf>
#include <string>

namespace Brenn {

class UnvLineCounter final : public std::streambuf {
 public:
  explicit UnvLineCounter(std::streambuf* source);
  UnvLineCounter(const UnvLineCounter&) = delete;
  UnvLineCounter& operator=(const UnvLineCounter&) = delete;

  // The number (from 1) of the line that the last character read belongs to; the
  // line just completed when the last character read was its line end; 1 before
  // anything was read.
  long long CurrentLine() const;
  // Takes the next line, without its line end, when the block read holds it whole
  // up to its LF: what reading it through the stream would give, without the
  // stream's per-line work, and counted as it is taken. False, with nothing taken,
  // when the line reaches past the block (the stream then reads it).
  bool TakeWholeLine(std::string& line);
  // The bytes of the source that follow the last character read; -1 when the source
  // cannot tell its size. A hint for sizing tables, never a bound on reading.
  long long RemainingBytes() const;
  // The offset in the source of the next character to read.
  long long Position() const { return blockStart_ + (gptr() - eback()); }
  // The text of the last line read (the line the last character read ends or
  // belongs to) without its line end, or its last kTail characters when it is
  // longer; for finding where a record that failed stands, not for reading data.
  std::string LastLine() const;

 protected:
  int_type underflow() override;
  pos_type seekoff(off_type offset, std::ios_base::seekdir direction,
                   std::ios_base::openmode which) override;
  pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

 private:
  // Counts the newlines of the consumed block into the total and remembers its last
  // character.
  void Retire();

  std::streambuf* source_;
  std::array<char, 65536> buffer_{};
  long long newlines_ = 0;  // newlines before the current block
  long long blockStart_ = 0;  // source offset of the current block's first character
  long long sourceEnd_ = -1;  // the source's size, when it can tell
  char lastRetired_ = '\n';
  // The last characters of the blocks before the current one, for LastLine.
  static constexpr std::size_t kTail = 80;
  std::array<char, kTail> tail_{};
  std::size_t tailSize_ = 0;
  // Keeps the last characters of [from, to) after those kept before.
  void KeepTail(const char* from, const char* to);
  // Counts the newlines of the block up to the last character read.
  void CountToRead() const;
  // Newlines of the current block before countedTo_ (within the block).
  mutable const char* countedTo_ = nullptr;
  mutable long long countedInBlock_ = 0;
};

}  // namespace Brenn
