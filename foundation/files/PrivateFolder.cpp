#include "foundation/files/PrivateFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "foundation/core/OutputFile.h"
#include "foundation/files/FileHandler.h"

namespace Brenn {

namespace fs = std::filesystem;

PrivateFolder::PrivateFolder(const std::string& prefix) {
  std::error_code error;
  fs::path parent = fs::temp_directory_path(error);
  if (error) parent = "/tmp";
  // The folders of this kind that killed processes left go first.
  RemoveStaleFolders(parent.string(), prefix);
  path_ = MakeProcessFolder(parent.string(), prefix, error_);
  if (path_.empty()) return;
  // Held while the folder lives, so that a process being stopped finds it.
  held_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

PrivateFolder::~PrivateFolder() {
  if (path_.empty()) return;
  std::error_code error;
  fs::remove_all(path_, error);
  if (held_ >= 0) ::close(held_);
}

std::string MakeProcessFolder(const std::string& parent, const std::string& prefix,
                              std::string& error) {
  std::string pattern = parent + "/" + prefix + std::to_string(::getpid()) + "-XXXXXX";
  // mkdtemp creates the folder exclusively, with mode 0700.
  if (::mkdtemp(&pattern[0]) == nullptr) {
    error = pattern + ": " + std::strerror(errno);
    return {};
  }
  error.clear();
  return pattern;
}

namespace {

// The process id in a name MakeProcessFolder gives with prefix; 0 when the name has
// another shape.
pid_t ProcessOfFolder(const std::string& name, const std::string& prefix) {
  if (name.compare(0, prefix.size(), prefix) != 0) return 0;
  std::size_t at = prefix.size();
  long long pid = 0;
  while (at < name.size() && std::isdigit(static_cast<unsigned char>(name[at])) != 0 &&
         pid < 1LL << 31)
    pid = pid * 10 + (name[at++] - '0');
  const bool shaped = at > prefix.size() && at + 7 == name.size() && name[at] == '-';
  return shaped && pid > 0 && pid < 1LL << 31 ? static_cast<pid_t>(pid) : 0;
}

// Whether the process ended and waits only for its parent to take its status.
bool Ended(pid_t pid) {
  const std::string status = ProcessStatus(pid);
  return !status.empty() && (status[0] == 'Z' || status[0] == 'X');
}

}  // namespace

bool IsProcessFolderName(const char* name, pid_t pid) {
  // "brenn-", a kind, "-", the process id, "-" and six characters.
  const std::size_t length = std::strlen(name);
  if (std::strncmp(name, "brenn-", 6) != 0 || length < 6 + 7) return false;
  const char* at = name + length - 7;
  if (*at != '-') return false;
  long long number = 0;
  long long scale = 1;
  while (--at > name + 6 && *at >= '0' && *at <= '9' && scale <= 1LL << 40) {
    number += (*at - '0') * scale;
    scale *= 10;
  }
  return *at == '-' && scale > 1 && number == pid;
}

std::string ProcessStatus(pid_t pid) {
  // The stream's own read, not an iterator over its buffer: the read of a process
  // that is ending can fail (ESRCH), which the buffer throws and the stream only
  // records.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(stat, text);
  // The name, in parentheses, may hold any character, a ")" too.
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos || close + 2 >= text.size()) return std::string();
  return text.substr(close + 2);
}

void RemoveStaleFolders(const std::string& parent, const std::string& prefix) {
  DIR* folder = ::opendir(parent.c_str());
  if (folder == nullptr) return;
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string name = entry->d_name;
    const pid_t pid = ProcessOfFolder(name, prefix);
    if (pid == 0 || pid == ::getpid()) continue;
    struct stat info {};
    if (::lstat((parent + "/" + name).c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::getuid())
      continue;
    // A process that runs, or that runs as another user (EPERM), keeps its folder;
    // one that ended and was not waited for yet does not.
    if ((::kill(pid, 0) == 0 || errno != ESRCH) && !Ended(pid)) continue;
    stale.push_back(parent + "/" + name);
  }
  ::closedir(folder);
  // remove_all removes links, never what they lead to.
  for (const std::string& path : stale) {
    std::error_code error;
    fs::remove_all(path, error);
  }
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
