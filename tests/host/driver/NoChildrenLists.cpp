// Plays a system that does not list each process's children, preloaded into
// vornhost: /proc/PID/task/TID/children cannot be reached, so that a stop
// finds the processes below vornhost among every process of the system.
#include <dlfcn.h>
#include <errno.h>
#include <unistd.h>

#include <cstring>

#include "OpenInterposer.h"

namespace {

bool IsChildrenList(const char* path) {
  const std::size_t length = path == nullptr ? 0 : std::strlen(path);
  return length >= 9 && std::strcmp(path + length - 9, "/children") == 0 &&
         std::strncmp(path, "/proc/", 6) == 0;
}

int Open(const char* path, int flags, mode_t mode) {
  if (IsChildrenList(path)) {
    errno = ENOENT;
    return -1;
  }
  return RealOpen(path, flags, mode);
}

}  // namespace

extern "C" int access(const char* path, int mode) {
  if (IsChildrenList(path)) {
    errno = ENOENT;
    return -1;
  }
  using AccessFunction = int (*)(const char*, int);
  return reinterpret_cast<AccessFunction>(::dlsym(RTLD_NEXT, "access"))(path, mode);
}
