// Holds vornhost at the moment a file it wrote is about to take its place,
// preloaded: the first rename of a name that holds ".part" writes the file
// $HOLD_BEFORE_RENAME_MARK and then waits there until a signal ends the
// process, so that a test can stop it while its part file stands whole.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

extern "C" int rename(const char* from, const char* to) {
  const char* mark = std::getenv("HOLD_BEFORE_RENAME_MARK");
  if (mark != nullptr && std::strstr(from, ".part") != nullptr) {
    const int fd = ::open(mark, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
    for (;;) ::pause();
  }
  using RenameFunction = int (*)(const char*, const char*);
  const auto real = reinterpret_cast<RenameFunction>(::dlsym(RTLD_NEXT, "rename"));
  return real(from, to);
}
