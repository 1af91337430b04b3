// Files that belong to one job and to nobody else.
//
// PrivateFolder is a folder of the job's own: created under the system's
// folder for temporary files with a name nobody else holds (one of
// MakeProcessFolder), readable and writable by this user alone, held open
// while it lives (see RemoveUnfinishedFiles), and removed with everything in it
// when the object goes. The folders of its kind that killed processes left
// there go when it is created. A job writes there what only its own programs read, so that no
// user's file of the same name is ever replaced.
//
// SameFile tells whether two paths name one file: by identity (device and
// inode, through links) where both exist, else by their resolved paths (links
// of the path followed as far as they lead), so that a file not yet written
// is recognised under every name it will have.
#pragma once

#include <sys/types.h>

#include <string>

namespace Brenn {

class OutputFile;

class PrivateFolder {
 public:
  // Creates the folder; its name starts with `prefix`. IsOpen tells whether
  // that worked, Error why not.
  explicit PrivateFolder(const std::string& prefix);
  // Removes the folder with everything in it.
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  bool IsOpen() const { return !path_.empty(); }
  const std::string& Path() const { return path_; }
  const std::string& Error() const { return error_; }
  // The path of the entry `name` of the folder.
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
  std::string error_;
  int held_ = -1;
};

// A private folder under parent for the running process alone: mode 0700, named
// prefix, this process's id, "-" and six characters nobody else holds, so that
// RemoveStaleFolders can tell whose it is once its process is gone. The path, or
// "" with error saying why it could not be made.
std::string MakeProcessFolder(const std::string& parent, const std::string& prefix,
                              std::string& error);

// Whether name (a folder's last name) has the shape MakeProcessFolder gives with
// a prefix "brenn-<kind>-" for process pid. Async-signal-safe.
bool IsProcessFolderName(const char* name, pid_t pid);

// Removes, with everything in them, the folders under parent that MakeProcessFolder
// made with prefix and that were left behind: those of this user whose process no
// longer runs (one killed while it worked). Anything else is left alone: a folder of
// another user, one whose process still runs, and whatever only looks like one (a
// link, a file, a name of another shape).
void RemoveStaleFolders(const std::string& parent, const std::string& prefix);

// What the system says of process pid after its name (/proc/PID/stat): its state
// (field 3) first, then the later fields, separated by blanks; "" when that cannot
// be read (no such process, or one whose end failed the read).
std::string ProcessStatus(pid_t pid);

// Copies the regular file `source` into `target` and commits it, so that the
// target appears whole or not at all. False, with `failure` naming the file
// and the reason, when the source cannot be read or the target not written.
bool CopyFileInto(const std::string& source, OutputFile& target, std::string& failure);

// The absolute path with every link of it followed (a dangling link to the
// place it names), lexically normal where the file does not exist.
std::string ResolvedPath(const std::string& path);

// Whether the two paths name one file (see above).
bool SameFile(const std::string& a, const std::string& b);

}  // namespace Brenn
