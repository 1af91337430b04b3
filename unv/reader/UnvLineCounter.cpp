#include "unv/reader/UnvLineCounter.h"

#include <algorithm>
#include <cstring>

namespace Brenn {

UnvLineCounter::UnvLineCounter(std::streambuf* source) : source_(source) {
  setg(buffer_.data(), buffer_.data(), buffer_.data());
  // Where the source stands and how large it is, put back where it stood.
  const pos_type here = source_->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
  if (here == pos_type(off_type(-1))) return;
  const pos_type end = source_->pubseekoff(0, std::ios_base::end, std::ios_base::in);
  if (source_->pubseekpos(here, std::ios_base::in) != here) return;
  blockStart_ = off_type(here);
  if (end != pos_type(off_type(-1))) sourceEnd_ = off_type(end);
}

long long UnvLineCounter::RemainingBytes() const {
  return sourceEnd_ < 0 ? -1 : std::max(0LL, sourceEnd_ - Position());
}

void UnvLineCounter::CountToRead() const {
  // The block's start moves only with Retire and seeks, which reset the mark; a mark
  // outside the read part of the block is counted again from the start.
  if (countedTo_ == nullptr || countedTo_ < eback() || countedTo_ > gptr()) {
    countedTo_ = eback();
    countedInBlock_ = 0;
  }
  countedInBlock_ += std::count(countedTo_, static_cast<const char*>(gptr()), '\n');
  countedTo_ = gptr();
}

bool UnvLineCounter::TakeWholeLine(std::string& line) {
  const char* from = gptr();
  const auto* newline =
      static_cast<const char*>(std::memchr(from, '\n', static_cast<std::size_t>(egptr() - from)));
  if (newline == nullptr) return false;
  // Mostly the count stands where the last line taken ended.
  if (countedTo_ != from) CountToRead();
  const char* to = newline > from && newline[-1] == '\r' ? newline - 1 : newline;
  line.assign(from, to);
  gbump(static_cast<int>(newline + 1 - from));
  ++countedInBlock_;
  countedTo_ = gptr();
  return true;
}

long long UnvLineCounter::CurrentLine() const {
  CountToRead();
  const long long inBlock = countedInBlock_;
  const char last = gptr() > eback() ? gptr()[-1] : lastRetired_;
  // After a line end the line just completed is meant, not the next one.
  return newlines_ + inBlock + (last == '\n' ? 0 : 1);
}

void UnvLineCounter::KeepTail(const char* from, const char* to) {
  const std::size_t size = static_cast<std::size_t>(to - from);
  if (size >= kTail) {
    std::copy(to - kTail, to, tail_.begin());
    tailSize_ = kTail;
    return;
  }
  const std::size_t kept = std::min(tailSize_, kTail - size);
  std::copy(tail_.begin() + static_cast<std::ptrdiff_t>(tailSize_ - kept),
            tail_.begin() + static_cast<std::ptrdiff_t>(tailSize_), tail_.begin());
  std::copy(from, to, tail_.begin() + static_cast<std::ptrdiff_t>(kept));
  tailSize_ = kept + size;
}

std::string UnvLineCounter::LastLine() const {
  // Walks back from the last character read through the block, then through the
  // tail of the blocks before it, to the line end before the line.
  std::string reversed;
  bool atEnd = true;  // the last character read may be the line's own end
  const auto take = [&](char c) {
    if (atEnd) {
      atEnd = false;
      if (c == '\n') return true;
    }
    if (c == '\n' || reversed.size() == kTail) return false;
    reversed.push_back(c);
    return true;
  };
  bool more = true;
  for (const char* p = gptr(); more && p > eback();) more = take(*--p);
  for (std::size_t i = tailSize_; more && i > 0;) more = take(tail_[--i]);
  std::string line(reversed.rbegin(), reversed.rend());
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

void UnvLineCounter::Retire() {
  // What CurrentLine counted already is not counted again.
  const char* from = eback();
  if (countedTo_ != nullptr && countedTo_ >= eback() && countedTo_ <= egptr()) {
    newlines_ += countedInBlock_;
    from = countedTo_;
  }
  newlines_ += std::count(from, static_cast<const char*>(egptr()), '\n');
  if (egptr() > eback()) lastRetired_ = egptr()[-1];
  KeepTail(eback(), egptr());
  blockStart_ += egptr() - eback();
  setg(buffer_.data(), buffer_.data(), buffer_.data());
  countedTo_ = nullptr;
}

UnvLineCounter::int_type UnvLineCounter::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  Retire();
  std::streamsize got = source_->sgetn(buffer_.data(), buffer_.size());
  if (got <= 0) return traits_type::eof();
  // A DOS end-of-file byte that ends the file is no part of its text.
  if (sourceEnd_ >= 0 && blockStart_ + got == sourceEnd_ &&
      buffer_[static_cast<std::size_t>(got - 1)] == '\x1a')
    --got;
  if (got <= 0) return traits_type::eof();
  setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
  return traits_type::to_int_type(*gptr());
}

UnvLineCounter::pos_type UnvLineCounter::seekoff(off_type offset, std::ios_base::seekdir direction,
                                                 std::ios_base::openmode which) {
  if ((which & std::ios_base::in) == 0) return pos_type(off_type(-1));
  const pos_type sourceNow = source_->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
  if (sourceNow == pos_type(off_type(-1))) return sourceNow;
  const off_type here = off_type(sourceNow) - (egptr() - gptr());
  if (direction == std::ios_base::cur) {
    if (offset == 0) return pos_type(here);
    return seekpos(pos_type(here + offset), which);
  }
  if (direction == std::ios_base::beg) return seekpos(pos_type(offset), which);
  const pos_type end = source_->pubseekoff(offset, std::ios_base::end, std::ios_base::in);
  if (end == pos_type(off_type(-1))) return end;
  return seekpos(end, which);
}

UnvLineCounter::pos_type UnvLineCounter::seekpos(pos_type position, std::ios_base::openmode which) {
  if ((which & std::ios_base::in) == 0 || off_type(position) < 0) return pos_type(off_type(-1));
  if (source_->pubseekpos(0, std::ios_base::in) == pos_type(off_type(-1)))
    return pos_type(off_type(-1));
  // Count the lines before the new position again from the start.
  setg(buffer_.data(), buffer_.data(), buffer_.data());
  countedTo_ = nullptr;
  newlines_ = 0;
  lastRetired_ = '\n';
  tailSize_ = 0;
  blockStart_ = 0;
  off_type left = off_type(position);
  while (left > 0) {
    const std::streamsize want =
        static_cast<std::streamsize>(std::min<off_type>(left, off_type(buffer_.size())));
    const std::streamsize got = source_->sgetn(buffer_.data(), want);
    if (got <= 0) break;
    newlines_ += std::count(buffer_.data(), buffer_.data() + got, '\n');
    lastRetired_ = buffer_[static_cast<std::size_t>(got - 1)];
    KeepTail(buffer_.data(), buffer_.data() + got);
    blockStart_ += got;
    left -= got;
  }
  if (left > 0) {
    // Past the end: the stream is at its end, as a plain seek there would leave it.
    return source_->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
  }
  return position;
}

}  // namespace Brenn
