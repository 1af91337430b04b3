// Plays someone who plants links, preloaded into vornhost: just before each of
// the first three files whose name holds $PLANT_LINK_NAMES_WITH (and is not
// that text alone) is created, a symbolic link to $PLANT_LINK_TO is put at
// that name, as if another user had guessed it. A program that creates its
// files exclusively and never through a link writes none of its bytes into
// $PLANT_LINK_TO.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "OpenInterposer.h"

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

int Open(const char* path, int flags, mode_t mode) {
  Plant(path, flags);
  return RealOpen(path, flags, mode);
}

}  // namespace
