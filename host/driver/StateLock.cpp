#include "host/driver/StateLock.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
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

// Where this user's locks live. Every vornhost of the user must find the same
// folder, or two of them would not exclude each other, and no other user may
// make it first: a fixed name in a folder everybody may write (/tmp) can be
// taken by another user before the owner's first run. The folder is
// .cache/vornhost/locks in the home the password database gives the
// effective user, which every session of the user shares: $HOME and
// $XDG_RUNTIME_DIR are not used, for they differ between a user's sessions
// (a runtime folder only exists while the user is logged in; sudo, cron and
// batch systems set $HOME as they please). VORNHOST_LOCKS names another folder
// (every vornhost that should exclude each other must then be given it); a
// user the password database does not know gets its $HOME. Answers "" with
// `failure` saying why when there is none.
std::string LockFolder(std::string& failure) {
  if (const char* chosen = std::getenv("VORNHOST_LOCKS"); chosen != nullptr && *chosen != '\0') {
    if (*chosen == '/') return chosen;
    failure = std::string("VORNHOST_LOCKS (") + chosen + ") does not name a folder from the root";
    return "";
  }
  std::vector<char> buffer(16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  std::string home;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_dir != nullptr) {
    home = found->pw_dir;
  } else if (const char* variable = std::getenv("HOME"); variable != nullptr) {
    home = variable;
  }
  if (home.empty() || home[0] != '/') {
    failure = "user " + std::to_string(::geteuid()) +
              " has no home folder to keep vornhost's locks in; VORNHOST_LOCKS names one";
    return "";
  }
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  return (home == "/" ? "" : home) + "/.cache/vornhost/locks";
}

// Makes the folder and each missing folder above it, none of them open to
// other users; false with errno set when one cannot be made.
bool MakeFolders(const std::string& folder) {
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

// A lock taken on a file or folder itself can be taken by any user who may read
// it, and would hold this user's runs: the locks are files of their own, in a
// folder that only this user can enter (LockFolder), one for each file or
// folder guarded. Answers the open lock file for the file of `device` and
// `inode`, its path in `path`, or -1 with `failure` saying why. A lock file
// goes with the lock (see Release): the files of the inodes a save leaves
// behind do not pile up.
int OpenLockFile(const char* kind, dev_t device, ino_t inode, std::string& path,
                 std::string& failure) {
  static std::string why;
  static const std::string folder = LockFolder(why);
  if (folder.empty()) {
    failure = why;
    return -1;
  }
  if (!MakeFolders(folder)) {
    failure = folder + ": cannot make the folder of vornhost's locks: " + std::strerror(errno) +
              " (VORNHOST_LOCKS names another)";
    return -1;
  }
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) {
    failure = folder + ": cannot use the folder of vornhost's locks: " + std::strerror(errno);
    return -1;
  }
  const char* unfit = !S_ISDIR(info.st_mode)       ? "is not a folder"
                      : info.st_uid != ::geteuid() ? "belongs to another user"
                      : (info.st_mode & 0077) != 0 ? "may be entered by other users"
                                                   : nullptr;
  if (unfit != nullptr) {
    failure = folder + ", where vornhost keeps its locks, " + unfit +
              ": other users could hold them; remove it, and vornhost makes it anew";
    return -1;
  }
  path = folder + "/" + kind + "-" + std::to_string(device) + "-" + std::to_string(inode);
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) failure = path + ": cannot open the lock file: " + std::strerror(errno);
  return fd;
}

// Whether the lock taken on fd is the lock of path: its holder removes a lock
// file before it lets go of it, and one that was opened before that holds
// nothing once it was removed.
bool LockStillNamed(int fd, const std::string& path) {
  struct stat held {};
  struct stat named {};
  return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// Lets go of a lock taken on fd, the lock file of path: removed first, while it
// is held, so that nobody locks it after.
void Release(int fd, const std::string& path) {
  ::unlink(path.c_str());
  ::close(fd);
}

// Whether the path still names the file of the target: a save replaces the
// file by another, and the lock of the replaced one guards nothing.
bool StillNamed(const Target& target) {
  struct stat named {};
  return ::stat(target.path.c_str(), &named) == 0 && named.st_dev == target.device &&
         named.st_ino == target.inode;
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
  for (Target target : targets) {
    bool said = false;
    for (;;) {
      std::string why;
      std::string lock;
      const int fd = OpenLockFile("state", target.device, target.inode, lock, why);
      if (fd < 0) {
        failure = target.path + ": cannot lock the state file: " + why;
        ReleaseAll();
        return;
      }
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        if (!LockStillNamed(fd, lock)) {
          ::close(fd);
          continue;
        }
        if (StillNamed(target)) {
          held_.push_back({fd, lock});
          break;
        }
        Release(fd, lock);
        // Gone or replaced by something else since: nothing to guard.
        if (!Identify(target.path, target)) break;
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
  for (const Held& held : held_) Release(held.fd, held.path);
  held_.clear();
}

FolderLock::FolderLock(int seconds, std::string& failure) {
  struct stat folder {};
  // A folder that cannot be read cannot be shared through its logs either.
  if (::stat(".", &folder) != 0) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  bool said = false;
  for (;;) {
    std::string why;
    fd_ = OpenLockFile("folder", folder.st_dev, folder.st_ino, path_, why);
    if (fd_ < 0) {
      failure = "cannot lock the working folder: " + why;
      return;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
      if (LockStillNamed(fd_, path_)) return;
      ::close(fd_);
      continue;
    }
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
    ::close(fd_);
    fd_ = -1;
    if (!said) {
      Err("vornhost: waiting for another vornhost writing its log in the working folder");
      said = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) Release(fd_, path_);
}

}  // namespace vornhost
