#include "foundation/files/PrivateFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "foundation/core/OutputFile.h"
#include "foundation/files/FileHandler.h"

namespace Brenn {

namespace fs = std::filesystem;

PrivateFolder::PrivateFolder(const std::string& prefix) {
  std::error_code error;
  fs::path parent = fs::temp_directory_path(error);
  if (error) parent = "/tmp";
  std::string pattern = (parent / (prefix + "XXXXXX")).string();
  // mkdtemp creates the folder exclusively, with mode 0700.
  if (::mkdtemp(&pattern[0]) == nullptr) {
    error_ = pattern + ": " + std::strerror(errno);
    return;
  }
  path_ = pattern;
}

PrivateFolder::~PrivateFolder() {
  if (path_.empty()) return;
  std::error_code error;
  fs::remove_all(path_, error);
}

bool CopyFileInto(const std::string& source, OutputFile& target, std::string& failure) {
  if (!target.IsOpen()) {
    failure = target.Failure();
    return false;
  }
  std::string why;
  const int fd = OpenRegularFileOrReason(source, why);
  if (fd < 0) {
    failure = source + ": " + why;
    target.Discard();
    return false;
  }
  char buffer[1 << 16];
  bool read = true;
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      failure = source + ": " + std::strerror(errno);
      read = false;
    }
    if (got <= 0) break;
    target.Stream().write(buffer, got);
  }
  ::close(fd);
  if (!read) {
    target.Discard();
    return false;
  }
  if (!target.Commit()) {
    failure = target.Failure();
    return false;
  }
  return true;
}

std::string ResolvedPath(const std::string& path) {
  if (path.empty()) return path;
  std::error_code error;
  fs::path resolved = fs::absolute(path, error);
  if (error) return path;
  // Follows the links of the last name (a dangling one too, to the place a
  // write through it would create); a chain longer than the system allows is
  // left where it stands.
  for (int hop = 0; hop < 40; ++hop) {
    const fs::file_status status = fs::symlink_status(resolved, error);
    if (error || !fs::is_symlink(status)) break;
    const fs::path next = fs::read_symlink(resolved, error);
    if (error) break;
    resolved = next.is_absolute() ? next : resolved.parent_path() / next;
  }
  const fs::path canonical = fs::weakly_canonical(resolved, error);
  return (error ? resolved.lexically_normal() : canonical).string();
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  if (::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0)
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  return ResolvedPath(a) == ResolvedPath(b);
}

}  // namespace Brenn
