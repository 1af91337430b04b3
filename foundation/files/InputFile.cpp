/*
 * Serves a regular file as a std::istream over one descriptor. The constructor opens it, notes its
 * size, reports it to the current ReadFileWatch if there is one, and only then gives the
 * descriptor to the buffer, which the destructor relies on to close it. Reads arrive at underflow
 * and xsgetn, seeks at seekoff and seekpos.
 */
#include "foundation/files/InputFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "foundation/files/FileHandler.h"
#include "foundation/files/ReadFileWatch.h"

namespace Brenn {

InputFile::InputFile(const std::string& path) : std::istream(nullptr), path_(path) {
  const int fd = OpenRegularFileOrReason(path, error_);
  if (fd < 0) {
    setstate(std::ios_base::failbit);
    return;
  }
  struct stat info {};
  if (::fstat(fd, &info) == 0) size_ = static_cast<long long>(info.st_size);
  if (ReadFileWatch* watch = ReadFileWatch::Current()) watch->Add(path, fd);
  buffer_.Attach(fd);
  // The base starts without a buffer, because buffer_ is constructed after it, and is in a bad
  // state until rdbuf sets one and clears the state.
  rdbuf(&buffer_);
}

InputFile::~InputFile() {
  if (buffer_.Descriptor() >= 0) ::close(buffer_.Descriptor());
}

InputFile::DescriptorBuffer::int_type InputFile::DescriptorBuffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  ssize_t got = 0;
  // A read interrupted by a signal before it took a byte is repeated, not taken for the end of the
  // file.
  do {
    got = ::read(descriptor_, block_.data(), block_.size());
  } while (got < 0 && errno == EINTR);
  if (got <= 0) {
    setg(block_.data(), block_.data(), block_.data());
    return traits_type::eof();
  }
  setg(block_.data(), block_.data(), block_.data() + got);
  return traits_type::to_int_type(*gptr());
}

std::streamsize InputFile::DescriptorBuffer::xsgetn(char_type* to, std::streamsize count) {
  std::streamsize done = 0;
  while (done < count) {
    const std::streamsize buffered = egptr() - gptr();
    if (buffered > 0) {
      const std::streamsize take = std::min(buffered, count - done);
      std::memcpy(to + done, gptr(), static_cast<std::size_t>(take));
      gbump(static_cast<int>(take));
      done += take;
      continue;
    }
    // A rest smaller than the block is served by refilling it. Of 100000 bytes wanted with 10
    // buffered, 10 are copied and 99990 go to a direct read; if that gives 65536, the last 34454
    // come through the block.
    if (count - done < static_cast<std::streamsize>(block_.size())) {
      if (traits_type::eq_int_type(underflow(), traits_type::eof())) break;
      continue;
    }
    // Nothing is left in the block, which no put-back may then reach.
    setg(block_.data(), block_.data(), block_.data());
    ssize_t got = 0;
    do {
      got = ::read(descriptor_, to + done, static_cast<std::size_t>(count - done));
    } while (got < 0 && errno == EINTR);
    if (got <= 0) break;
    done += got;
  }
  return done;
}

InputFile::DescriptorBuffer::pos_type InputFile::DescriptorBuffer::seekoff(
    off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which) {
  if ((which & std::ios_base::in) == 0 || descriptor_ < 0) return pos_type(off_type(-1));
  // The descriptor stands after the block: the stream's position is the block's
  // unread part before it.
  const off_type unread = egptr() - gptr();
  off_type target = 0;
  if (direction == std::ios_base::cur) {
    const off_t here = ::lseek(descriptor_, 0, SEEK_CUR);
    if (here < 0) return pos_type(off_type(-1));
    target = off_type(here) - unread + offset;
    // A mere query of the position keeps the block: with the descriptor at 65536 and 65000 bytes
    // unread it answers 536.
    if (offset == 0) return pos_type(target);
  } else if (direction == std::ios_base::end) {
    const off_t end = ::lseek(descriptor_, 0, SEEK_END);
    if (end < 0) {
      // Where the descriptor stood is kept: nothing moved.
      return pos_type(off_type(-1));
    }
    target = off_type(end) + offset;
  } else {
    target = offset;
  }
  return seekpos(pos_type(target), which);
}

InputFile::DescriptorBuffer::pos_type InputFile::DescriptorBuffer::seekpos(
    pos_type position, std::ios_base::openmode which) {
  if ((which & std::ios_base::in) == 0 || descriptor_ < 0 || off_type(position) < 0)
    return pos_type(off_type(-1));
  const off_t at = ::lseek(descriptor_, static_cast<off_t>(off_type(position)), SEEK_SET);
  if (at < 0) return pos_type(off_type(-1));
  // The block holds bytes of the old position; emptied, it makes the next read start at the new
  // one.
  setg(block_.data(), block_.data(), block_.data());
  return pos_type(off_type(at));
}

}  // namespace Brenn
