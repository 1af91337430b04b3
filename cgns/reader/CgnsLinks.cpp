#include "cgns/reader/CgnsLinks.h"

#include <cgns_io.h>
#include <cgnslib.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "cgns/reader/CgnsLog.h"
#include "foundation/files/FileHandler.h"
#include "foundation/files/PrivateFolder.h"
#include "foundation/services/MessageList.h"

namespace BrennVorn {

namespace {

// How many folders deep the imported file lies in the private folder: a relative
// link may climb as many folders above the file that links to it.
constexpr int kFoldersAbove = 8;
// The imported file's name there.
const char* const kImportedName = ".imported";

bool Unnamed(int fd) {
  struct stat info {};
  return fd >= 0 && ::fstat(fd, &info) == 0 && info.st_nlink == 0;
}

// Whether two descriptors hold one file.
bool SameFile(int a, int b) {
  struct stat first {}, second {};
  return ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

// The folder of a name ("" for a name without one).
std::string FolderOf(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

// The name relative reached from folder, its steps "." and ".." and repeated
// slashes taken as they read; false when it climbs above root (a prefix of folder).
bool Beside(const std::string& root, const std::string& folder, const std::string& relative,
            std::string& name) {
  std::vector<std::string> steps;
  std::string rest = folder.substr(root.size()) + "/" + relative;
  std::size_t at = 0;
  while (at <= rest.size()) {
    const std::size_t next = std::min(rest.find('/', at), rest.size());
    const std::string step = rest.substr(at, next - at);
    at = next + 1;
    if (step.empty() || step == ".") continue;
    if (step == "..") {
      if (steps.empty()) return false;
      steps.pop_back();
      continue;
    }
    steps.push_back(step);
  }
  if (steps.empty()) return false;
  name = root;
  for (const std::string& step : steps) name += "/" + step;
  return true;
}

// The private folder's parent: the system's folder for temporary files, when its
// name is short enough for the library's texts.
constexpr std::size_t kLongestTemporaryFolder = 48;
std::string TemporaryFolder() {
  const char* given = std::getenv("TMPDIR");
  if (given != nullptr && given[0] == '/' && std::strlen(given) <= kLongestTemporaryFolder)
    return given;
  return "/tmp";
}

// The start of the private folders' names.
const char* const kFolderPrefix = "brenn-cgns-";

// A process that only reads (see ReadInPrivateFolders) keeps its private folder from
// one read to the next, emptied after each: what it was made in, its path ("" while
// there is none), and whether a read works in it now.
struct KeptFolder {
  std::string parent;
  std::string path;
  bool taken = false;
};
KeptFolder& Kept() {
  static KeptFolder kept;
  return kept;
}

// Removes the kept folder with everything in it (remove_all removes links, never
// what they lead to).
void DropKeptFolder() {
  KeptFolder& kept = Kept();
  if (!kept.path.empty()) {
    std::error_code error;
    std::filesystem::remove_all(kept.path, error);
  }
  kept = KeptFolder{};
}

// The folder the imported file lies in, kFoldersAbove folders below folder.
std::string InnermostFolder(const std::string& folder) {
  std::string innermost = folder;
  for (int level = 0; level < kFoldersAbove; ++level) innermost += "/a";
  return innermost;
}

// What kind of file the library reads the file open at fd starts as: an ADF header,
// or the HDF5 signature at the start or at a power of two from 512.
enum class Kind { kNone, kAdf, kHdf5 };
Kind KindOf(int fd) {
  char head[24] = {};
  if (::pread(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head) &&
      std::memcmp(head + 4, "ADF Database Version", 20) == 0)
    return Kind::kAdf;
  struct stat info {};
  if (::fstat(fd, &info) != 0) return Kind::kNone;
  const bool hdf5 = CgnsHasHdf5Signature(info.st_size, [fd](std::int64_t offset, char* into) {
    return ::pread(fd, into, 8, static_cast<off_t>(offset)) == 8;
  });
  return hdf5 ? Kind::kHdf5 : Kind::kNone;
}

// The working folder the process had before the reading moved into its private
// folder; empty while it reads where it was started.
std::string& StartingFolder() {
  static std::string folder;
  return folder;
}

// The working folder as a path, to find files in it by a name that holds it.
std::string WorkingFolder() {
  if (!StartingFolder().empty()) return StartingFolder();
  std::vector<char> text(static_cast<std::size_t>(PATH_MAX) + 1);
  return ::getcwd(text.data(), text.size()) != nullptr ? std::string(text.data()) : std::string();
}

}  // namespace

CgnsLibraryName::CgnsLibraryName(const std::string& path) {
  // A name relative to the working folder the reading started in, wherever the
  // process works now (an earlier read of the process left its private folder).
  const std::string at = !path.empty() && path[0] != '/' && !StartingFolder().empty()
                             ? StartingFolder() + "/" + path
                             : path;
  const int fd = Brenn::OpenRegularFile(at, notRegular_);
  if (fd < 0) return;
  fd_ = fd;
  const std::string descriptor = "/proc/self/fd/" + std::to_string(fd);
  name_ = descriptor;
  workingFolder_ = WorkingFolder();
  // A process that only reads takes the folder its last read emptied, when it is
  // still there and where temporary files go now.
  const bool apart = !StartingFolder().empty();
  KeptFolder& kept = Kept();
  if (apart && !kept.taken && !kept.path.empty()) {
    struct stat innermost {};
    if (kept.parent == TemporaryFolder() &&
        ::lstat(InnermostFolder(kept.path).c_str(), &innermost) == 0 &&
        S_ISDIR(innermost.st_mode)) {
      folder_ = kept.path;
      kept.taken = keeps_ = true;
    } else {
      DropKeptFolder();
    }
  }
  std::string why;
  if (folder_.empty()) {
    // Folders left by an import that was killed go first.
    RemoveStaleCgnsFolders();
    folder_ = Brenn::MakeProcessFolder(TemporaryFolder(), kFolderPrefix, why);
    if (folder_.empty()) return;  // links are then refused
    if (apart && !kept.taken) {
      kept = KeptFolder{TemporaryFolder(), folder_, true};
      keeps_ = true;
    }
  }
  // A reading apart works in the private folder: a name the library tries in the
  // working folder finds nothing of anybody else's there.
  if (apart && ::chdir(folder_.c_str()) != 0) return;
  const std::string imported = InnermostFolder(folder_) + "/" + kImportedName;
  if (!MakeFolders(imported, why)) return;
  // The folders above the imported file stay with a kept folder.
  if (keeps_) made_.clear();
  if (::symlink(descriptor.c_str(), imported.c_str()) != 0) return;
  made_.push_back(imported);
  name_ = imported;
  held_[name_] = {fd_, path, path, false};
}

CgnsLibraryName::~CgnsLibraryName() {
  bool emptied = true;
  for (auto made = made_.rbegin(); made != made_.rend(); ++made)
    if (::unlink(made->c_str()) != 0 && ::rmdir(made->c_str()) != 0) emptied = false;
  if (keeps_) {
    // What this read made is gone: the next read finds the folder as this one
    // did. Otherwise the folder goes with everything in it.
    if (emptied)
      Kept().taken = false;
    else
      DropKeptFolder();
  } else if (!folder_.empty()) {
    ::rmdir(folder_.c_str());
  }
  if (!StartingFolder().empty() && ::chdir("/") != 0) {
    // Nothing is read by a name relative to the working folder any more.
  }
  for (const auto& held : held_)
    if (held.second.fd != fd_) ::close(held.second.fd);
  for (const Held& held : byName_) ::close(held.fd);
  if (fd_ >= 0) ::close(fd_);
}

void CgnsLibraryName::ReadInPrivateFolders() {
  StartingFolder().clear();
  StartingFolder() = WorkingFolder();
}

bool CgnsLibraryName::ImportedUnnamed() const { return Unnamed(fd_); }

std::string CgnsLibraryName::UnnamedLinked() const {
  for (const auto& held : held_)
    if (held.second.fd != fd_ && Unnamed(held.second.fd)) return held.second.path;
  for (const Held& held : byName_)
    if (Unnamed(held.fd)) return held.path;
  return {};
}

int CgnsLibraryName::Find(const std::string& fromPath, const std::string& linkFile,
                          Search search, std::string& found, std::string& opened,
                          std::string& why) const {
  // As the library searches: an absolute name alone; a relative one beside the
  // linking file, in the working folder, then along the folders of CGNS_LINK_PATH.
  // Each candidate with whether the library looks there.
  std::vector<std::pair<std::string, bool>> candidates;
  if (linkFile[0] == '/') {
    candidates.emplace_back(linkFile, true);
  } else {
    const std::size_t slash = fromPath.find_last_of('/');
    if (slash != std::string::npos)
      candidates.emplace_back(fromPath.substr(0, slash + 1) + linkFile, true);
    candidates.emplace_back(linkFile, search == Search::kEverywhere);
    if (const char* paths = std::getenv("CGNS_LINK_PATH"))
      for (const char* at = paths; *at != '\0';) {
        const char* end = std::strchr(at, ':');
        const std::string folder(at, end != nullptr ? end : at + std::strlen(at));
        // A folder named relative to the working folder is looked for in the
        // reader's own folder.
        if (!folder.empty())
          candidates.emplace_back(folder + "/" + linkFile,
                                  search == Search::kEverywhere ||
                                      (search == Search::kNotInWorkingFolder && folder[0] == '/'));
        at = end != nullptr ? end + 1 : at + folder.size();
      }
  }
  why.clear();
  // The first file there that the library would not look for: named when nothing
  // else is found.
  std::string passedOver;
  for (const auto& [candidate, looked] : candidates) {
    if (candidate.size() > CGIO_MAX_FILE_LENGTH) continue;
    // A relative name is taken from the working folder the search started in.
    const std::string at = candidate[0] == '/' || workingFolder_.empty()
                               ? candidate
                               : workingFolder_ + "/" + candidate;
    if (!looked) {
      if (passedOver.empty() && Brenn::FileExists(at)) {
        const bool inWorkingFolder = candidate == linkFile;
        passedOver = "lies at " + at +
                     (inWorkingFolder ? ", in the working folder" : ", along CGNS_LINK_PATH") +
                     (search == Search::kNotInWorkingFolder
                          ? ": the files that a file linked by its absolute name links to are "
                            "read only from beside it and along CGNS_LINK_PATH"
                          : ": the files that an HDF5 file linked by its absolute name links to "
                            "are read only from beside it");
      }
      continue;
    }
    // A link must not reach the descriptors the process holds open.
    if (CgnsNamesDescriptor(at)) {
      if (why.empty()) why = "names a file descriptor the program holds open";
      continue;
    }
    std::string notRegular;
    errno = 0;
    const int fd = Brenn::OpenRegularFile(at, notRegular);
    if (fd < 0) {
      const int error = errno;
      // What the first name that is there holds says why the link cannot be read.
      if (why.empty() && (error == ELOOP || Brenn::FileExists(at)))
        why = "(" + candidate + "): " +
              (!notRegular.empty() ? notRegular
               : error == ELOOP    ? std::string("a loop of links (") + std::strerror(ELOOP) + ")"
                                   : Brenn::OpenFailureReason(at));
      continue;
    }
    if (KindOf(fd) != Kind::kNone) {
      found = candidate;
      opened = at;
      return fd;
    }
    ::close(fd);
    if (why.empty()) why = "(" + candidate + "): neither an ADF nor an HDF5 file";
  }
  if (why.empty()) why = passedOver;
  return -1;
}

void CgnsLibraryName::HandBack(const Held& held) {
  struct stat read {};
  if (::fstat(held.fd, &read) == 0)
    CgnsHandBackOpenedByName(held.path, held.opened, static_cast<std::uint64_t>(read.st_dev),
                             static_cast<std::uint64_t>(read.st_ino));
}

bool CgnsLibraryName::MakeFolders(const std::string& name, std::string& why) {
  for (std::size_t slash = name.find('/', folder_.size() + 1); slash != std::string::npos;
       slash = name.find('/', slash + 1)) {
    const std::string folder = name.substr(0, slash);
    struct stat info {};
    if (::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
    if (::mkdir(folder.c_str(), 0700) != 0) {
      why = std::strerror(errno);
      return false;
    }
    made_.push_back(folder);
  }
  return true;
}

std::string CgnsLibraryName::Linked(const std::string& from, const std::string& linkFile,
                                    std::string& name) {
  const auto key = std::make_pair(from, linkFile);
  const auto given = given_.find(key);
  if (given != given_.end()) {
    name = given->second;
    return {};
  }
  const auto linking = held_.find(from);
  const std::string fromPath = linking != held_.end() ? linking->second.path : from;
  // As opening the linking file by its path finds it: beside that file, then in the
  // working folder, then along the library's search paths; each name is opened
  // without waiting, and the file found is held. A file the library opens by a name
  // of its own, while the reading works in its private folder, has no working
  // folder to search: an ADF file's links are found beside it and along the search
  // paths, an HDF5 file's (which the HDF5 library follows) beside it alone.
  Search search = Search::kEverywhere;
  if (linking == held_.end() && !folder_.empty() && !StartingFolder().empty()) {
    search = Search::kNotInWorkingFolder;
    for (const Held& held : byName_)
      if (held.opened == from && KindOf(held.fd) == Kind::kHdf5) search = Search::kBesideOnly;
  }
  std::string found, opened, why;
  const int fd = Find(fromPath, linkFile, search, found, opened, why);
  if (fd < 0)
    return "a node links to the file " + linkFile +
           (why.empty() ? ", which cannot be found"
            : why[0] == '(' ? " " + why
                            : ", which " + why);
  if (linkFile[0] == '/' || folder_.empty() || held_.count(from) == 0) {
    // Read by its name, as the library opens it: held, so that whether that name
    // still leads to the file found can be told once the file was read.
    if (folder_.empty() && linkFile[0] != '/') {
      ::close(fd);
      return "a node links to the file " + linkFile +
             ", and no private folder could be made to give it to the CGNS library";
    }
    byName_.push_back({fd, opened, opened, true});
    watch_.Add(opened, opened, fd);
    HandBack(byName_.back());
    name = opened;
  } else {
    std::string beside;
    if (!Beside(folder_, FolderOf(from), linkFile, beside)) {
      ::close(fd);
      return "a node links to the file " + linkFile + ", which lies more than " +
             std::to_string(kFoldersAbove) + " folders above the file imported";
    }
    const auto held = held_.find(beside);
    if (held != held_.end()) {
      const bool same = SameFile(held->second.fd, fd);
      ::close(fd);
      if (!same)
        return "links name two files by " + beside.substr(folder_.size() + 1) + ": " +
               held->second.path + " and " + found;
    } else {
      std::string why;
      if (!MakeFolders(beside, why) ||
          ::symlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), beside.c_str()) != 0) {
        if (why.empty()) why = std::strerror(errno);
        ::close(fd);
        return "a node links to the file " + linkFile + ", which cannot be given to the CGNS "
               "library: " + why;
      }
      made_.push_back(beside);
      held_[beside] = {fd, found, opened, KindOf(fd) == Kind::kHdf5};
      watch_.Add(found, opened, fd);
      if (held_[beside].byName) HandBack(held_[beside]);
    }
    name = beside;
  }
  given_[key] = name;
  found_.push_back({from == name_ ? std::string() : fromPath, linkFile,
                    CgnsCanonicalPath(opened)});
  return {};
}

std::string CgnsTemporaryFolderNote() {
  const char* given = std::getenv("TMPDIR");
  if (given == nullptr || given[0] == '\0' || TemporaryFolder() == given) return {};
  return FormatHostMessage(
      "the folder for temporary files TMPDIR names (%s) %s, so the CGNS reader works in a folder "
      "of its own under /tmp",
      given,
      given[0] != '/' ? "is not an absolute path"
                      : "is longer than the 48 characters the CGNS library's texts leave room for");
}

void RemoveKeptCgnsFolder() {
  if (!Kept().taken) DropKeptFolder();
}

void RemoveStaleCgnsFolders() { Brenn::RemoveStaleFolders(TemporaryFolder(), kFolderPrefix); }

std::string CgnsCanonicalPath(const std::string& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return path;
  std::string text = resolved;
  std::free(resolved);
  return text;
}

// Whether a folder, as resolved, is the folder of open descriptors of a process or
// of one of its threads (/proc/1234/fd, /proc/1234/task/1234/fd): a folder named
// "fd" of the process file system.
namespace {

bool IsDescriptorFolder(const std::string& folder) {
  if (folder.size() < 3 || folder.compare(folder.size() - 3, 3, "/fd") != 0) return false;
  struct statfs system {};
  return ::statfs(folder.c_str(), &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
}

}  // namespace

bool CgnsHasHdf5Signature(std::int64_t size,
                          const std::function<bool(std::int64_t offset, char* into)>& read) {
  static const char kSignature[8] = {'\x89', 'H', 'D', 'F', '\r', '\n', '\x1a', '\n'};
  for (std::int64_t offset = 0; offset + 8 <= size; offset = offset == 0 ? 512 : offset * 2) {
    char signature[8] = {};
    if (!read(offset, signature)) return false;
    if (std::memcmp(signature, kSignature, sizeof signature) == 0) return true;
  }
  return false;
}

// Whether a path leads to an open descriptor of a process rather than to a file in
// a folder, however it is spelt (/proc/self/fd/3, /proc/self/./fd/3, /dev/fd/3,
// /dev/stdin, /proc/1234/fd/3, or a link to one of them): the folder of each name
// the open would go through is resolved, and the last name's links are read, one
// by one, as the open follows them. Nothing is opened.
bool CgnsNamesDescriptor(const std::string& path) {
  std::string current = path;
  // The system follows no more links than this in one open.
  for (int hop = 0; hop <= 40; ++hop) {
    const std::size_t slash = current.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : current.substr(0, slash);
    const std::string name = slash == std::string::npos ? current : current.substr(slash + 1);
    char* resolved = ::realpath(folder.c_str(), nullptr);
    if (resolved == nullptr) return false;  // no such folder: nothing is opened there
    const std::string real = resolved;
    std::free(resolved);
    if (IsDescriptorFolder(real)) return true;
    const std::string full = (real == "/" ? "" : real) + "/" + name;
    struct stat info {};
    if (::lstat(full.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return false;
    std::vector<char> target(static_cast<std::size_t>(PATH_MAX) + 1);
    const ssize_t length = ::readlink(full.c_str(), target.data(), target.size() - 1);
    if (length <= 0) return false;
    const std::string text(target.data(), static_cast<std::size_t>(length));
    current = text[0] == '/' ? text : (real == "/" ? "" : real) + "/" + text;
  }
  // A loop of links (or a chain longer than an open follows): the open fails on it.
  return false;
}

}  // namespace BrennVorn
