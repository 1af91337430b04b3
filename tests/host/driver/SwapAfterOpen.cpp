// Plays someone who renames another file over the one being imported, preloaded
// into vornhost: right after the $SWAP_AFTER_OPENS-th open of $SWAP_PATH that does
// not wait (O_NONBLOCK), $SWAP_FROM is renamed over $SWAP_PATH. A program that
// reads only what it opened and checked never sees the file renamed over it.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

int opens = 0;

using OpenFunction = int (*)(const char*, int, ...);

int Open(const char* path, int flags, mode_t mode) {
  const auto real = reinterpret_cast<OpenFunction>(::dlsym(RTLD_NEXT, "open"));
  const int fd = real(path, flags, mode);
  const char* watched = std::getenv("SWAP_PATH");
  const char* from = std::getenv("SWAP_FROM");
  const char* after = std::getenv("SWAP_AFTER_OPENS");
  if (fd >= 0 && (flags & O_NONBLOCK) != 0 && watched != nullptr && from != nullptr &&
      after != nullptr && std::strcmp(path, watched) == 0 && ++opens == std::atoi(after))
    ::rename(from, watched);
  return fd;
}

mode_t ModeOf(int flags, va_list arguments) {
  return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  return Open(path, flags, mode);
}

// The same function on a 64-bit system, under its other name.
extern "C" int open64(const char* path, int flags, ...) __attribute__((alias("open")));
