// Plays someone who renames another file over the one being imported, preloaded
// into vornhost: right after the $SWAP_AFTER_OPENS-th open of $SWAP_PATH that does
// not wait (O_NONBLOCK), $SWAP_FROM is renamed over $SWAP_PATH. With $SWAP_ANY_OPEN
// set, every open counts of any name that ends in the file name of $SWAP_PATH
// (a file a library finds by a name of its own). With $SWAP_IN set, only the opens of
// the program of that file name count (the CGNS reader program, which the import
// starts with the same environment). A program that reads only what it opened and
// checked never sees the file renamed over it.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "OpenInterposer.h"

namespace {

int opens = 0;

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
      ++opens == std::atoi(after))
    ::rename(from, watched);
  return fd;
}

}  // namespace
