// Plays someone who renames another file over the one being imported, preloaded
// into vornhost: right after the $SWAP_AFTER_OPENS-th open of $SWAP_PATH that does
// not wait (O_NONBLOCK), $SWAP_FROM is renamed over $SWAP_PATH. With $SWAP_ANY_OPEN
// set, every open counts of any name that ends in the file name of $SWAP_PATH
// (a file a library finds by a name of its own). With $SWAP_IN set, only the opens of
// the program of that file name count (the CGNS reader program, which the import
// starts with the same environment; vornhost itself, not the converters it runs). A
// program that reads only what it opened and checked never sees the file renamed
// over it. With $SWAP_IN_PLACE set, the file opened is written over in place with
// what $SWAP_FROM holds instead (and $SWAP_FROM removed), just before the first
// read through that open ($SWAP_IN_PLACE=open: at once): the same file, changed
// while it is read.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "OpenInterposer.h"

namespace {

int opens = 0;
// The open whose first read writes the file over, and the file's path.
int pendingFd = -1;
char pendingPath[4096];

// Writes what the file from holds over the file at path, in place, and removes from.
void WriteOver(const char* path, const char* from) {
  const int in = RealOpen(from, O_RDONLY, 0);
  const int out = RealOpen(path, O_WRONLY | O_TRUNC, 0);
  char block[65536];
  ssize_t got = 0;
  while (in >= 0 && out >= 0 && (got = ::read(in, block, sizeof block)) > 0)
    if (::write(out, block, static_cast<std::size_t>(got)) != got) break;
  if (in >= 0) ::close(in);
  if (out >= 0) ::close(out);
  ::unlink(from);
}

int Open(const char* path, int flags, mode_t mode) {
  const int fd = RealOpen(path, flags, mode);
  const char* watched = std::getenv("SWAP_PATH");
  const char* from = std::getenv("SWAP_FROM");
  const char* after = std::getenv("SWAP_AFTER_OPENS");
  const bool any = std::getenv("SWAP_ANY_OPEN") != nullptr;
  const char* in = std::getenv("SWAP_IN");
  if (in != nullptr && std::strcmp(in, program_invocation_short_name) != 0) return fd;
  if (fd >= 0 && watched != nullptr && from != nullptr && after != nullptr &&
      (any ? SameFileName(path, watched)
           : (flags & O_NONBLOCK) != 0 && std::strcmp(path, watched) == 0) &&
      ++opens == std::atoi(after)) {
    const char* inPlace = std::getenv("SWAP_IN_PLACE");
    if (inPlace != nullptr && std::strcmp(inPlace, "open") == 0) {
      WriteOver(path, from);
    } else if (inPlace != nullptr) {
      pendingFd = fd;
      ::snprintf(pendingPath, sizeof pendingPath, "%s", path);
    } else
      ::rename(from, watched);
  }
  return fd;
}

}  // namespace

extern "C" ssize_t read(int fd, void* into, size_t count) {
  using ReadFunction = ssize_t (*)(int, void*, size_t);
  static const auto real = reinterpret_cast<ReadFunction>(::dlsym(RTLD_NEXT, "read"));
  if (fd >= 0 && fd == pendingFd) {
    pendingFd = -1;
    WriteOver(pendingPath, std::getenv("SWAP_FROM"));
  }
  return real(fd, into, count);
}
