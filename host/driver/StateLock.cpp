#include "host/driver/StateLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <tuple>

#include "host/driver/EventPrinter.h"

namespace vornhost {
namespace {

struct Target {
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
};

// The file the path names now, when it is a regular file.
bool Identify(const std::string& path, Target& target) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  target = Target{path, info.st_dev, info.st_ino};
  return true;
}

// Opens the file without waiting (a FIFO put in its place opens at once) and
// without following it when it is no longer a regular file.
int OpenForLock(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

// Whether the descriptor still holds the file the path names: a save replaces
// the file by another, and the lock of the replaced one guards nothing.
bool StillNamed(int fd, const std::string& path) {
  struct stat held {};
  struct stat named {};
  return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

StateLock::StateLock(const std::vector<std::string>& paths, int seconds, std::string& failure) {
  std::vector<Target> targets;
  for (const std::string& path : paths) {
    Target target;
    if (path.empty() || !Identify(path, target)) continue;
    const bool known = std::any_of(targets.begin(), targets.end(), [&](const Target& t) {
      return t.device == target.device && t.inode == target.inode;
    });
    if (!known) targets.push_back(target);
  }
  std::sort(targets.begin(), targets.end(), [](const Target& a, const Target& b) {
    return std::tie(a.device, a.inode) < std::tie(b.device, b.inode);
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (const Target& target : targets) {
    bool said = false;
    for (;;) {
      const int fd = OpenForLock(target.path);
      if (fd < 0) {
        // Gone or replaced by something else since: nothing to guard.
        if (errno == ENOENT || errno == EINVAL) break;
        failure = target.path + ": cannot lock the state file: " + std::strerror(errno);
        ReleaseAll();
        return;
      }
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        if (StillNamed(fd, target.path)) {
          held_.push_back(fd);
          break;
        }
        ::close(fd);
        continue;
      }
      const int error = errno;
      ::close(fd);
      if (error != EWOULDBLOCK && error != EINTR) {
        failure = target.path + ": cannot lock the state file: " + std::strerror(error);
        ReleaseAll();
        return;
      }
      if (std::chrono::steady_clock::now() >= deadline) {
        failure = target.path + ": another vornhost is still working on this state file; gave up "
                  "after " + std::to_string(seconds) + " s (--lock-wait)";
        ReleaseAll();
        return;
      }
      if (!said) {
        Err("vornhost: " + target.path +
            ": waiting for another vornhost working on this state file");
        said = true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
}

StateLock::~StateLock() { ReleaseAll(); }

void StateLock::ReleaseAll() {
  for (int fd : held_) ::close(fd);
  held_.clear();
}

FolderLock::FolderLock(int seconds, std::string& failure) {
  fd_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened cannot be shared through its logs either.
  if (fd_ < 0) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  bool said = false;
  while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    if ((errno != EWOULDBLOCK && errno != EINTR) ||
        std::chrono::steady_clock::now() >= deadline) {
      failure = errno != EWOULDBLOCK && errno != EINTR
                    ? std::string("cannot lock the working folder: ") + std::strerror(errno)
                    : "another vornhost is still writing its log in the working folder; gave "
                      "up after " + std::to_string(seconds) + " s (--lock-wait)";
      ::close(fd_);
      fd_ = -1;
      return;
    }
    if (!said) {
      Err("vornhost: waiting for another vornhost writing its log in the working folder");
      said = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace vornhost
