/*
 * Records the identity, size and modification time of files as they are added, and later compares
 * each with what its path leads to. The current watch is one static pointer, which Scope sets and
 * puts back, so that readers find it without being handed it.
 */
#include "foundation/files/ReadFileWatch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace Brenn {

namespace {

ReadFileWatch*& CurrentWatch() {
  static ReadFileWatch* current = nullptr;
  return current;
}

}  // namespace

void ReadFileWatch::Add(const std::string& name, const std::string& given, int fd) {
  // Looked for again from wherever the working folder is then.
  std::string path = given;
  char folder[PATH_MAX] = {};
  if (!path.empty() && path[0] != '/' && ::getcwd(folder, sizeof folder) != nullptr)
    path = std::string(folder) + "/" + path;
  for (const Seen& seen : seen_)
    if (seen.path == path) return;
  struct stat info {};
  // The descriptor is preferred to the path, which may lead to another file by now.
  if ((fd >= 0 ? ::fstat(fd, &info) : ::stat(path.c_str(), &info)) != 0) return;
  seen_.push_back({name, path, info.st_dev, info.st_ino, info.st_size, info.st_mtim});
}

std::string ReadFileWatch::Changed(std::string* what) const {
  for (const Seen& seen : seen_) {
    struct stat now {};
    const bool there = ::stat(seen.path.c_str(), &now) == 0 && now.st_dev == seen.device &&
                       now.st_ino == seen.inode;
    const bool same = there && now.st_size == seen.size &&
                      now.st_mtim.tv_sec == seen.modified.tv_sec &&
                      now.st_mtim.tv_nsec == seen.modified.tv_nsec;
    if (same) continue;
    if (what != nullptr)
      *what = there ? "was changed" : "was removed, or another was put in its place,";
    return seen.name;
  }
  return {};
}

ReadFileWatch* ReadFileWatch::Current() { return CurrentWatch(); }

// The previous watch is saved before it is replaced, so nested scopes must end in reverse order of
// their creation.
ReadFileWatch::Scope::Scope(ReadFileWatch& watch) : previous_(CurrentWatch()) {
  CurrentWatch() = &watch;
}

ReadFileWatch::Scope::~Scope() { CurrentWatch() = previous_; }

}  // namespace Brenn
