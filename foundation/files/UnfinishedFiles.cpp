#include "foundation/files/UnfinishedFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "foundation/core/OutputFile.h"
#include "foundation/files/FolderEntries.h"
#include "foundation/files/PrivateFolder.h"

namespace Brenn {

namespace {

// Folders nested deeper than this in a private folder are left (none are made).
constexpr int kDeepest = 8;

// Removes what the folder open at `fd` holds: files and links as they are,
// folders with their content.
void EmptyFolder(int fd, int depth) {
  // Removing entries while reading the folder may skip some: read again until
  // a pass removes nothing.
  for (bool removed = true; removed;) {
    removed = false;
    ::lseek(fd, 0, SEEK_SET);
    ForEachEntry(fd, [&](const char* name, unsigned char type) {
      if (::unlinkat(fd, name, 0) == 0) {
        removed = true;
        return;
      }
      if (type != DT_DIR && type != DT_UNKNOWN) return;
      if (depth >= kDeepest) return;
      const int inner = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (inner < 0) return;
      EmptyFolder(inner, depth + 1);
      ::close(inner);
      if (::unlinkat(fd, name, AT_REMOVEDIR) == 0) removed = true;
    });
  }
}

// The last name of a path.
const char* LastName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash == nullptr ? path : slash + 1;
}

// Whether the text ends with `end`.
bool EndsWith(const char* text, std::size_t length, const char* end) {
  const std::size_t size = std::strlen(end);
  return length >= size && std::memcmp(text + length - size, end, size) == 0;
}

// Removes the part file or private folder that descriptor `fd` holds, if it is one.
void RemoveHeld(int fd, const char* fdPath) {
  char path[4096];
  const ssize_t length = ::readlink(fdPath, path, sizeof path - 1);
  if (length <= 0 || path[0] != '/') return;
  path[length] = '\0';
  // A file removed already.
  if (EndsWith(path, static_cast<std::size_t>(length), " (deleted)")) return;
  struct stat held {};
  if (::fstat(fd, &held) != 0 || held.st_uid != ::geteuid()) return;
  const char* name = LastName(path);
  if (S_ISREG(held.st_mode)) {
    // A part file is held for writing; a reader may hold another's for a moment.
    const int mode = ::fcntl(fd, F_GETFL);
    if (mode < 0 || (mode & O_ACCMODE) == O_RDONLY || !IsPartFileName(name)) return;
    struct stat named {};
    if (::lstat(path, &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
      ::unlink(path);
    return;
  }
  if (!S_ISDIR(held.st_mode) || !IsProcessFolderName(name, ::getpid())) return;
  const int folder = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) return;
  struct stat opened {};
  if (::fstat(folder, &opened) == 0 && opened.st_dev == held.st_dev &&
      opened.st_ino == held.st_ino) {
    EmptyFolder(folder, 0);
    ::rmdir(path);
  }
  ::close(folder);
}

}  // namespace

void RemoveUnfinishedFiles() {
  const int descriptors = ::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptors < 0) return;
  ForEachEntry(descriptors, [&](const char* name, unsigned char) {
    int fd = 0;
    for (const char* digit = name; *digit != '\0'; ++digit) {
      if (*digit < '0' || *digit > '9' || fd > 1 << 24) return;
      fd = fd * 10 + (*digit - '0');
    }
    if (fd == descriptors) return;
    char fdPath[64] = "/proc/self/fd/";
    std::strncat(fdPath, name, sizeof fdPath - std::strlen(fdPath) - 1);
    RemoveHeld(fd, fdPath);
  });
  ::close(descriptors);
}

namespace {

// Removes the private folders of the processes in the folder `parent`.
void RemoveFoldersIn(const char* parent, const pid_t* pids, int count) {
  const int folder = ::open(parent, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  // Removing entries while reading the folder may skip some: read again until
  // a pass removes nothing.
  for (bool removed = true; removed;) {
    removed = false;
    ::lseek(folder, 0, SEEK_SET);
    ForEachEntry(folder, [&](const char* name, unsigned char type) {
      if (type != DT_DIR && type != DT_UNKNOWN) return;
      bool theirs = false;
      for (int index = 0; index < count && !theirs; ++index)
        theirs = IsProcessFolderName(name, pids[index]);
      if (!theirs) return;
      const int inner = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (inner < 0) return;
      struct stat info {};
      if (::fstat(inner, &info) == 0 && info.st_uid == ::geteuid()) {
        EmptyFolder(inner, 0);
        if (::unlinkat(folder, name, AT_REMOVEDIR) == 0) removed = true;
      }
      ::close(inner);
    });
  }
  ::close(folder);
}

}  // namespace

void RemoveFoldersOfProcesses(const pid_t* pids, int count) {
  if (count <= 0) return;
  // getenv only reads the environment.
  const char* given = std::getenv("TMPDIR");
  if (given != nullptr && given[0] == '/' && std::strcmp(given, "/tmp") != 0)
    RemoveFoldersIn(given, pids, count);
  RemoveFoldersIn("/tmp", pids, count);
}

}  // namespace Brenn
