// Folders where a file cannot be written as asked, for the tests of what
// vornhost and the plug-in do about it: a full folder, a link that another
// user planted, a folder that takes no new file. Each says when the machine
// cannot make it, so that a test can skip rather than pass unproven.
#pragma once

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/host/driver/VornhostRunner.h"

namespace vornhost_test {

// A user other than the one running the tests, in whose name links are
// planted.
constexpr uid_t kOtherUser = 65534;

// A link at `link` to `to`, given to `owner`: false where this process may not
// give a link away.
inline bool PlantLink(const std::string& to, const std::string& link, uid_t owner) {
  std::filesystem::create_symlink(to, link);
  return ::lchown(link.c_str(), owner, owner) == 0;
}

// A full folder, for the runs of one test: a small tmpfs that the earlier
// file fills, where one can be mounted; otherwise a file-size limit makes
// writes past two kilobytes fail the same way.
class SmallFolder {
 public:
  explicit SmallFolder(const ScratchDirectory& dir) : path_(dir.File("disk")) {
    std::filesystem::create_directory(path_);
    mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=24k") == 0;
  }
  ~SmallFolder() {
    if (mounted_) ::umount(path_.c_str());
  }
  SmallFolder(const SmallFolder&) = delete;
  SmallFolder& operator=(const SmallFolder&) = delete;

  const std::string& Path() const { return path_; }
  bool Mounted() const { return mounted_; }
  // The earlier file, which fills the folder's last page.
  static std::string Earlier() { return std::string(22000, 'x'); }

  // Runs vornhost in dir, or with `workingDirectory` given, there.
  Outcome Run(const ScratchDirectory& dir, const std::vector<std::string>& arguments,
              const std::string& workingDirectory = "") const {
    if (mounted_) return dir.Run(arguments, CleanEnvironment({}), workingDirectory);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);  // a write past it fails: EFBIG
    rlimit limited = saved;
    limited.rlim_cur = 2 * 1024;
    ::setrlimit(RLIMIT_FSIZE, &limited);
    const Outcome outcome = dir.Run(arguments, CleanEnvironment({}), workingDirectory);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    return outcome;
  }

 private:
  std::string path_;
  bool mounted_ = false;
};

// A folder in which no file can be created: one without write permission,
// or, for a user whom permissions do not stop, an empty file system mounted
// read-only. Usable() is false where neither can be made.
class ClosedFolder {
 public:
  explicit ClosedFolder(const ScratchDirectory& dir) : path_(dir.File("closed")) {
    std::filesystem::create_directory(path_);
    ::chmod(path_.c_str(), 0555);
    if (::access(path_.c_str(), W_OK) != 0) {
      usable_ = true;
      return;
    }
    mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", MS_RDONLY, "size=4k") == 0;
    usable_ = mounted_;
  }
  ~ClosedFolder() {
    if (mounted_) ::umount(path_.c_str());
    ::chmod(path_.c_str(), 0755);
  }
  ClosedFolder(const ClosedFolder&) = delete;
  ClosedFolder& operator=(const ClosedFolder&) = delete;

  const std::string& Path() const { return path_; }
  bool Usable() const { return usable_; }

 private:
  std::string path_;
  bool usable_ = false;
  bool mounted_ = false;
};

}  // namespace vornhost_test
