// Plays someone who renames another file over a file a CGNS import reads, preloaded
// into vornhost: just before the $SWAP_BEFORE_OPEN-th open (open, open64, fopen,
// fopen64, by any process of the import) of a name that ends in the file name of
// $SWAP_PATH and does not hold $SWAP_SKIP_NAMES_WITH (the names of a program's own
// private folder, say), $SWAP_FROM is renamed over $SWAP_PATH. With $SWAP_TRACE set, each
// such open appends its name to the file $SWAP_TRACE, one a line, so that a test can
// count the opens there are to come before. With $SWAP_THEN_SIGNAL set, the process
// that makes that open then ends by that signal, as one killed by what it read there.
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "OpenInterposer.h"

namespace {

int opens = 0;

void BeforeOpen(const char* path) {
  const char* watched = std::getenv("SWAP_PATH");
  if (path == nullptr || watched == nullptr || !SameFileName(path, watched)) return;
  const char* skip = std::getenv("SWAP_SKIP_NAMES_WITH");
  if (skip != nullptr && *skip != '\0' && std::strstr(path, skip) != nullptr) return;
  if (const char* trace = std::getenv("SWAP_TRACE")) {
    const int fd = RealOpen(trace, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
      const std::size_t length = std::strlen(path);
      if (::write(fd, path, length) != static_cast<ssize_t>(length) || ::write(fd, "\n", 1) != 1) {
        // A line cut short shows in the count.
      }
      ::close(fd);
    }
  }
  const char* from = std::getenv("SWAP_FROM");
  const char* before = std::getenv("SWAP_BEFORE_OPEN");
  if (from != nullptr && before != nullptr && ++opens == std::atoi(before)) {
    ::rename(from, watched);
    if (const char* signal = std::getenv("SWAP_THEN_SIGNAL")) ::raise(std::atoi(signal));
  }
}

int Open(const char* path, int flags, mode_t mode) {
  BeforeOpen(path);
  return RealOpen(path, flags, mode);
}

using FopenFunction = FILE* (*)(const char*, const char*);

FILE* RealFopen(const char* name, const char* path, const char* how) {
  const auto real = reinterpret_cast<FopenFunction>(::dlsym(RTLD_NEXT, name));
  return real(path, how);
}

}  // namespace

extern "C" FILE* fopen(const char* path, const char* how) {
  BeforeOpen(path);
  return RealFopen("fopen", path, how);
}

extern "C" FILE* fopen64(const char* path, const char* how) {
  BeforeOpen(path);
  return RealFopen("fopen64", path, how);
}
