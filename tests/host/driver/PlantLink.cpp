// Plays someone who plants links, preloaded into vornhost: just before each of
// the first three files whose name holds $PLANT_LINK_NAMES_WITH (and is not
// that text alone) is created, a symbolic link to $PLANT_LINK_TO is put at
// that name, as if another user had guessed it. A program that creates its
// files exclusively and never through a link writes none of its bytes into
// $PLANT_LINK_TO.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kPlants = 3;
int planted = 0;

void Plant(const char* path, int flags) {
  if ((flags & O_CREAT) == 0 || planted >= kPlants) return;
  const char* names = std::getenv("PLANT_LINK_NAMES_WITH");
  const char* to = std::getenv("PLANT_LINK_TO");
  if (names == nullptr || to == nullptr) return;
  const char* slash = std::strrchr(path, '/');
  const char* name = slash != nullptr ? slash + 1 : path;
  if (std::strstr(name, names) == nullptr || std::strcmp(name, names) == 0) return;
  if (::symlink(to, path) == 0) ++planted;
}

using OpenFunction = int (*)(const char*, int, ...);

int Open(const char* path, int flags, mode_t mode) {
  Plant(path, flags);
  const auto real = reinterpret_cast<OpenFunction>(::dlsym(RTLD_NEXT, "open"));
  return real(path, flags, mode);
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
