// Keeps two vornhost processes from working on one state file at once: a run
// that saves holds its state files locked from before it reads them until
// after it saved, so that a second run waits and then reads what the first
// saved, and no save loses another's work. The locks are files of their own
// in a folder that only the user can make and enter (.cache/vornhost/locks in
// the user's home, or VORNHOST_LOCKS), one for each file or folder guarded: a
// lock on the file or folder itself could be taken by any user who may read
// it, and would hold the owner's runs.
#pragma once

#include <string>
#include <vector>

namespace vornhost {

class StateLock {
 public:
  // Locks the files of `paths` that exist as regular files (each once, in one
  // order for every process, so that two runs never wait for each other in a
  // circle). Waits up to `seconds` for a lock that another process holds,
  // saying once on stderr that it waits; answers with `failure` naming the
  // file when the time is up or a file cannot be locked, holding nothing then.
  StateLock(const std::vector<std::string>& paths, int seconds, std::string& failure);
  ~StateLock();
  StateLock(const StateLock&) = delete;
  StateLock& operator=(const StateLock&) = delete;

 private:
  void ReleaseAll();
  // Each lock held: the lock file's descriptor and path.
  struct Held {
    int fd;
    std::string path;
  };
  std::vector<Held> held_;
};

// Keeps two vornhost processes working in one folder from writing and reading
// the plug-in's logs there at once: the plug-in writes its import and export
// logs under fixed names in the working folder, so that one process would read
// what the other's command wrote. Holds the working folder locked while it
// lives, waiting up to `seconds` for another process's lock and saying once on
// stderr that it waits; answers with `failure` when the time is up.
class FolderLock {
 public:
  FolderLock(int seconds, std::string& failure);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace vornhost
