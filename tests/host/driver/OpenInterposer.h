// The open and open64 of a library preloaded into vornhost by a test. The file that
// includes this defines Open(path, flags, mode), which does its part and calls
// RealOpen for the system's own. SameFileName tells whether a name opened is the
// file a test watches.
#pragma once

#include <dlfcn.h>
#include <fcntl.h>

#include <cstdarg>
#include <cstring>

namespace {

int Open(const char* path, int flags, mode_t mode);

using OpenFunction = int (*)(const char*, int, ...);

int RealOpen(const char* path, int flags, mode_t mode) {
  const auto real = reinterpret_cast<OpenFunction>(::dlsym(RTLD_NEXT, "open"));
  return real(path, flags, mode);
}

// Whether path ends in the file name of watched.
inline bool SameFileName(const char* path, const char* watched) {
  const char* name = std::strrchr(watched, '/');
  name = name != nullptr ? name + 1 : watched;
  const std::size_t length = std::strlen(path), nameLength = std::strlen(name);
  return length >= nameLength && std::strcmp(path + length - nameLength, name) == 0 &&
         (length == nameLength || path[length - nameLength - 1] == '/');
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
