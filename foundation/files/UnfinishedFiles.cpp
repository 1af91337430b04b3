#include "foundation/files/UnfinishedFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "foundation/core/OutputFile.h"
#include "foundation/files/PrivateFolder.h"

namespace Brenn {

namespace {

// Folders nested deeper than this in a private folder are left (none are made).
constexpr int kDeepest = 8;

// The entries of the folder open at `fd`, a buffer at a time, without the
// C library's directory streams (not async-signal-safe); calls `visit(name, type)`
// for each but "." and "..". False when the folder cannot be read.
template <typename Visit>
bool ForEachEntry(int fd, Visit visit) {
  alignas(8) char buffer[2048];
  for (;;) {
    const long count = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return false;
    if (count == 0) return true;
    for (long at = 0; at < count;) {
      struct Entry {
        ino64_t inode;
        off64_t offset;
        unsigned short length;
        unsigned char type;
        char name[1];
      };
      const Entry* entry = reinterpret_cast<const Entry*>(buffer + at);
      at += entry->length;
      const char* name = entry->name;
      if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
      visit(name, entry->type);
    }
  }
}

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

}  // namespace Brenn
